#pragma once

#include "api/Locale.h"
#include "core/Expected.h"
#include "engine/JSONValue.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace tavlin {

// Why a call to the local engine failed.
struct SidecarFailure
{
    enum class Kind { notFound, launchFailed, commandTimedOut, protocolViolation, remote, notRunning, eof };
    Kind kind = Kind::notRunning;
    QString message; // notFound, launchFailed, commandTimedOut, protocolViolation, remote
    QString code;    // remote only

    static SidecarFailure notFound(QString message) { return {Kind::notFound, std::move(message), {}}; }
    static SidecarFailure launchFailed(QString message) { return {Kind::launchFailed, std::move(message), {}}; }
    static SidecarFailure commandTimedOut(QString command) { return {Kind::commandTimedOut, std::move(command), {}}; }
    static SidecarFailure protocolViolation(QString message)
    {
        return {Kind::protocolViolation, std::move(message), {}};
    }
    static SidecarFailure remote(QString code, QString message) { return {Kind::remote, std::move(message), std::move(code)}; }
    static SidecarFailure notRunning() { return {Kind::notRunning, {}, {}}; }
    static SidecarFailure eof() { return {Kind::eof, {}, {}}; }

    QString localizedDescription(Locale locale = Locale::english) const;

    bool operator==(const SidecarFailure &) const = default;
};

// One message from the engine: the reply to a command, an event or an error.
struct SidecarEvent
{
    enum class Type { result, event, error };
    int version = 1;
    std::optional<qint64> id;
    Type type = Type::result;
    JSONValue::Object payload;

    bool operator==(const SidecarEvent &) const = default;
};

template<class T> using SidecarResult = std::expected<T, SidecarFailure>;

// The client of the local engine process, as the model uses it.
class EngineSidecar
{
public:
    virtual ~EngineSidecar() = default;
    // Launches the engine; does nothing while it runs.
    virtual QCoro::Task<SidecarResult<void>> start() = 0;
    // Sends one command and waits for the message that answers it.
    virtual QCoro::Task<SidecarResult<SidecarEvent>> send(QString command, JSONValue::Object payload) = 0;
};

// Makes the engine client of one engine lifecycle; fails when the engine cannot be found.
using EngineSidecarFactory = std::function<SidecarResult<std::shared_ptr<EngineSidecar>>()>;

} // namespace tavlin
