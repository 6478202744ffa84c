#pragma once

#include "core/Expected.h"
#include "core/JSONValue.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace tavlin {

// Why a call to the local engine failed. The last two cases are not the engine's: the sender's
// task was cancelled, or its payload could not be written as JSON.
struct SidecarFailure
{
    enum class Kind {
        notFound,
        launchFailed,
        commandTimedOut,
        protocolViolation,
        remote,
        notRunning,
        eof,
        cancelled,
        unencodable
    };
    Kind kind = Kind::notRunning;
    QString message;     // every case but notRunning, eof and cancelled
    QString code;        // remote only
    QString source = {}; // remote only: the source file the engine found at fault, when it names one

    static SidecarFailure notFound(QString message) { return {Kind::notFound, std::move(message), {}}; }
    static SidecarFailure launchFailed(QString message)
    {
        return {Kind::launchFailed, std::move(message), {}};
    }
    static SidecarFailure commandTimedOut(QString command)
    {
        return {Kind::commandTimedOut, std::move(command), {}};
    }
    static SidecarFailure protocolViolation(QString message)
    {
        return {Kind::protocolViolation, std::move(message), {}};
    }
    static SidecarFailure remote(QString code, QString message, QString source = {})
    {
        return {Kind::remote, std::move(message), std::move(code), std::move(source)};
    }
    static SidecarFailure notRunning() { return {Kind::notRunning, {}, {}}; }
    static SidecarFailure eof() { return {Kind::eof, {}, {}}; }
    static SidecarFailure cancelled() { return {Kind::cancelled, {}, {}}; }
    static SidecarFailure unencodable(QString message) { return {Kind::unencodable, std::move(message), {}}; }

    // The English text the model records in the engine's state; the window words the engine's state
    // itself.
    QString localizedDescription() const;
    // The case name with its quoted texts, for the log.
    QString logDescription() const;

    bool operator==(const SidecarFailure &) const = default;
};

// One message from the engine: the reply to a command, an event or an error.
struct SidecarEvent
{
    enum class Type { result, event, error };
    qint64 version = 1;
    std::optional<qint64> id;
    Type type = Type::result;
    JSONValue::Object payload;

    bool operator==(const SidecarEvent &) const = default;
};

template<class T> using SidecarResult = std::expected<T, SidecarFailure>;

// The engine version a reply to "ping" announces; none unless it is a result with "ok" true and a
// text "engineVersion".
std::optional<QString> pingEngineVersion(const SidecarEvent &reply);

// The client of the local engine process, as the model uses it.
class EngineSidecar
{
public:
    virtual ~EngineSidecar() = default;
    // Names this client in its lifecycle records on the event bus; null: it publishes none.
    virtual QUuid lifecycleID() const { return {}; }
    // Launches the engine; does nothing while it runs.
    virtual QCoro::Task<SidecarResult<void>> start() = 0;
    // Sends one command and waits for the message that answers it.
    virtual QCoro::Task<SidecarResult<SidecarEvent>> send(QString command, JSONValue::Object payload) = 0;
    // The same, failing with `cancelled` as soon as stop is requested.
    virtual QCoro::Task<SidecarResult<SidecarEvent>>
    sendCancellable(QString command, JSONValue::Object payload, std::stop_token stop)
    {
        if (stop.stop_requested())
            co_return std::unexpected(SidecarFailure::cancelled());
        co_return co_await send(std::move(command), std::move(payload));
    }
    // Ends the engine: closes its input, waits up to exitWait, then terminates and waits up to
    // terminateWait, then kills. Never fails.
    virtual QCoro::Task<void> stop(std::chrono::nanoseconds /*exitWait*/,
                                   std::chrono::nanoseconds /*terminateWait*/)
    {
        co_return;
    }
};

// Makes the engine client of one engine lifecycle; fails when the engine cannot be found.
using EngineSidecarFactory = std::function<SidecarResult<std::shared_ptr<EngineSidecar>>()>;

} // namespace tavlin
