#pragma once

#include "core/Expected.h"
#include "core/OneShot.h"
#include "engine/EngineSidecar.h"
#include "engine/SidecarLifecycleEvent.h"

#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace tavlin {

class SidecarProcess;

// Finds the engine executable in the resources folder, or fails with the refusal's message.
using EngineExecutableResolver = std::function<std::expected<QString, QString>(
    const QProcessEnvironment &environment, const QString &resourcesDirectory)>;

// The client of the local engine: launches it on demand, writes commands as JSON lines, matches
// replies to their senders with a reply deadline, publishes everything it reads and its own
// lifecycle records on the event bus, and stops it. Lives on the main thread.
class Sidecar final : public QObject, public EngineSidecar
{
    Q_OBJECT

public:
    // Without an executable, the resolver finds it under the resources folder.
    static SidecarResult<std::shared_ptr<Sidecar>>
    create(std::optional<QString> executable, QStringList arguments, std::chrono::nanoseconds commandDeadline,
           QProcessEnvironment environment = {}, std::optional<QString> resourcesDirectory = {},
           EngineExecutableResolver resolver = {});
    ~Sidecar() override;

    QUuid lifecycleID() const override { return m_lifecycleID; }
    QString executablePath() const { return m_executable; }

    // Launches the engine unless it runs.
    SidecarResult<void> launch();
    QCoro::Task<SidecarResult<void>> start() override;
    QCoro::Task<SidecarResult<SidecarEvent>> send(QString command, JSONValue::Object payload) override;
    QCoro::Task<SidecarResult<SidecarEvent>> sendCancellable(QString command, JSONValue::Object payload,
                                                             std::stop_token stop) override;
    QCoro::Task<void> stop(std::chrono::nanoseconds exitWait,
                           std::chrono::nanoseconds terminateWait) override;

    // The running engine's process id and its announced group, for diagnostics and tests.
    std::optional<qint64> processID() const;
    std::optional<qint32> engineProcessGroupID() const { return m_engineProcessGroupID; }

private:
    using Completion = OneShot<SidecarResult<SidecarEvent>>;

    Sidecar(QString executable, QStringList arguments, std::chrono::nanoseconds commandDeadline);

    void receiveStdoutChunk(const QByteArray &bytes, quint64 generation);
    void consumeStdoutChunk(const QByteArray &bytes);
    void handleResponseLine(QByteArrayView line);
    void cancelRequest(qint64 id);
    void armCommandDeadline(qint64 id, const QString &command);
    void disarmCommandDeadline(qint64 id);
    QCoro::Task<void> expireCommand(qint64 id, QString command);
    QCoro::Task<void> processDidExit(int pid, int status);
    SidecarEvent makeLifecycleEvent(SidecarLifecyclePhase phase, std::optional<qint32> status) const;
    void recordProtocolViolation(const SidecarFailure &failure);
    void failPendingRequests(const SidecarFailure &failure);
    std::vector<qint64> groupSet(qint64 pid) const;
    QCoro::Task<bool> waitForExit(std::shared_ptr<SidecarProcess> process, std::vector<qint64> groups,
                                  std::chrono::nanoseconds timeout);
    void finishStop(const std::shared_ptr<SidecarProcess> &remembered);
    void clearPipeHandles();

    const QUuid m_lifecycleID = QUuid::createUuid();
    const QString m_executable;
    const QStringList m_arguments;
    const std::chrono::nanoseconds m_commandDeadline;

    std::shared_ptr<SidecarProcess> m_process;
    std::optional<qint32> m_engineProcessGroupID;
    QByteArray m_stdoutBuffer;
    qsizetype m_scanFrom = 0;
    std::map<qint64, Completion> m_pending;
    std::map<qint64, std::unique_ptr<QTimer>> m_commandDeadlineTasks;
    qint64 m_nextRequestID = 1;
    bool m_sawEOF = false;
    std::optional<SidecarFailure> m_terminalFailure;
    bool m_expectedShutdown = false;
    bool m_isResettingTimedOutTransport = false;
    qint64 m_stoppingCount = 0;
    quint64 m_transportGeneration = 0;
};

} // namespace tavlin
