/*
 * Runs one engine process at a time and pairs its JSON-line replies with waiting senders. A send
 * launches the engine if needed, stores a completion in the pending map under its request id,
 * writes the line and suspends; output is cut into lines, and a reply takes its entry out and
 * completes it. A reply, a cancellation, a deadline and a failure all remove the entry before
 * completing it, so no sender is answered twice. Coroutines here can outlive the object or its
 * process, so they check a QPointer or the remembered process after waiting, before touching
 * members.
 */
#include "engine/Sidecar.h"

#include "core/Sleep.h"
#include "core/StopSignal.h"
#include "core/TaskLauncher.h"
#include "engine/EventBus.h"
#include "engine/SidecarCommand.h"
#include "engine/SidecarEventCoding.h"
#include "engine/SidecarProcess.h"
#include "platform/LogCategories.h"

#include <QTimer>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace tavlin {

namespace {

using namespace std::chrono_literals;

constexpr auto exitPollInterval = 25ms;
constexpr auto endOfOutputPollInterval = 10ms;
constexpr auto endOfOutputWait = 250ms;
constexpr auto leftoverGroupTerminateWait = 250ms;
constexpr auto killWait = 1s;

// Signal 0 delivers nothing and only probes the group, which a negative pid addresses. EPERM means
// the group exists but may not be signalled, so it counts as alive. Group 0 must be refused, as
// kill(0, ...) addresses the caller's own group.
bool isGroupAlive(qint64 group)
{
    if (group <= 0)
        return false;
    return ::kill(pid_t(-group), 0) == 0 || errno == EPERM;
}

bool anyGroupAlive(const std::vector<qint64> &groups)
{
    return std::any_of(groups.begin(), groups.end(), isGroupAlive);
}

// A null process signals the groups alone. The direct signal reaches an engine that belongs to
// none of the listed groups.
void signalProcessGroups(const std::shared_ptr<SidecarProcess> &process, const std::vector<qint64> &groups,
                         int signal)
{
    for (const qint64 group : groups) {
        if (group > 0)
            ::kill(pid_t(-group), signal);
    }
    if (process && process->isRunning())
        ::kill(process->pid(), signal);
}

QCoro::Task<void> pause(std::chrono::milliseconds duration)
{
    // Nothing cancels these waits: an early end is ignored by the loops that call this.
    co_await sleepFor(duration, std::stop_token());
}

} // namespace

Sidecar::Sidecar(QString executable, QStringList arguments, std::chrono::nanoseconds commandDeadline)
    : m_executable(std::move(executable)), m_arguments(std::move(arguments)),
      m_commandDeadline(commandDeadline)
{
}

SidecarResult<std::shared_ptr<Sidecar>>
Sidecar::create(std::optional<QString> executable, QStringList arguments,
                std::chrono::nanoseconds commandDeadline, QProcessEnvironment environment,
                std::optional<QString> resourcesDirectory, EngineExecutableResolver resolver)
{
    if (!executable) {
        if (!resourcesDirectory)
            return std::unexpected(
                SidecarFailure::notFound(QStringLiteral("application resources are unavailable")));
        if (!resolver)
            return std::unexpected(
                SidecarFailure::notFound(QStringLiteral("bundled toolchain is unavailable")));
        auto resolved = resolver(environment, *resourcesDirectory);
        if (!resolved)
            return std::unexpected(SidecarFailure::notFound(resolved.error()));
        executable = *resolved;
    }
    // The constructor is private, so make_shared could not call it.
    return std::shared_ptr<Sidecar>(new Sidecar(*executable, std::move(arguments), commandDeadline));
}

Sidecar::~Sidecar()
{
    // Releasing the client does not stop its engine; nobody may wait on it any longer, though.
    m_commandDeadlineTasks.clear();
    for (auto &[id, completion] : std::exchange(m_pending, {}))
        completion.set(std::unexpected(SidecarFailure::eof()));
}

// Still answers for an engine that has exited, until the cleanup drops m_process.
std::optional<qint64> Sidecar::processID() const
{
    if (!m_process)
        return std::nullopt;
    return m_process->pid();
}

SidecarResult<void> Sidecar::launch()
{
    // A protocol violation is permanent: m_terminalFailure is never reset, so this client refuses
    // every later launch with the same failure.
    if (m_terminalFailure)
        return std::unexpected(*m_terminalFailure);
    if (m_isResettingTimedOutTransport || m_stoppingCount != 0)
        return std::unexpected(SidecarFailure::notRunning());
    if (m_process) {
        if (m_process->isRunning())
            return {};
        // The engine has exited but its cleanup has not finished. Replacing m_process here would
        // make processDidExit miss the old pid and skip that cleanup.
        return std::unexpected(SidecarFailure::eof());
    }

    // The stdout handler below captures this number, so chunks from an earlier process no longer
    // match and are dropped.
    ++m_transportGeneration;
    m_expectedShutdown = false;
    m_engineProcessGroupID.reset();

    auto launched = SidecarProcess::launch(m_executable, m_arguments);
    if (!launched)
        return std::unexpected(SidecarFailure::launchFailed(launched.error()));

    m_process = std::shared_ptr<SidecarProcess>(launched->release());
    const quint64 generation = m_transportGeneration;
    connect(m_process.get(), &SidecarProcess::stdoutChunk, this,
            [this, generation](const QByteArray &bytes) { receiveStdoutChunk(bytes, generation); });
    QPointer<Sidecar> self(this);
    connect(m_process.get(), &SidecarProcess::exited, this, [self](int pid, int status) {
        launchTask("engine exit", [self, pid, status](std::stop_token) -> QCoro::Task<void> {
            if (self)
                co_await self->processDidExit(pid, status);
        });
    });
    // Half a line left by the previous process would otherwise be glued to the first line of this
    // one.
    m_stdoutBuffer.clear();
    m_scanFrom = 0;
    m_sawEOF = false;
    return {};
}

QCoro::Task<SidecarResult<void>> Sidecar::start()
{
    co_return launch();
}

QCoro::Task<SidecarResult<SidecarEvent>> Sidecar::send(QString command, JSONValue::Object payload)
{
    co_return co_await sendCancellable(std::move(command), std::move(payload), std::stop_token());
}

QCoro::Task<SidecarResult<SidecarEvent>> Sidecar::sendCancellable(QString command, JSONValue::Object payload,
                                                                  std::stop_token stop)
{
    if (stop.stop_requested())
        co_return std::unexpected(SidecarFailure::cancelled());
    if (m_isResettingTimedOutTransport || m_stoppingCount != 0)
        co_return std::unexpected(SidecarFailure::notRunning());
    if (auto started = launch(); !started)
        co_return std::unexpected(started.error());
    // Nothing can answer once the output has ended, even before the exit is handled.
    if (m_sawEOF)
        co_return std::unexpected(SidecarFailure::eof());
    if (!m_process || !m_process->isRunning() || !m_process->hasInput())
        co_return std::unexpected(SidecarFailure::notRunning());

    // The id is used up even when encoding or writing fails, so ids may have gaps but do not
    // repeat. The leading 1 is the protocol version that handleResponseLine also demands of
    // replies.
    const qint64 id = m_nextRequestID++;
    const SidecarCommand sidecarCommand{1, id, command, std::move(payload)};
    const auto line = sidecarCommand.toJsonLine();
    if (!line)
        co_return std::unexpected(SidecarFailure::unencodable(line.error().description));

    Completion completion;
    // Registered before the write, so the entry is there whenever the reply arrives; a failed
    // write takes it out again. Setting the map's copy ends the wait on the local one at the end
    // of this method.
    m_pending.emplace(id, completion);
    if (auto written = m_process->write(*line); !written) {
        m_pending.erase(id);
        co_return std::unexpected(SidecarFailure::launchFailed(written.error()));
    }
    armCommandDeadline(id, command);

    QPointer<Sidecar> self(this);
    StopSignal stopSignal(stop);
    connect(&stopSignal, &StopSignal::stopRequested, &stopSignal, [self, id] {
        if (self)
            self->cancelRequest(id);
    });
    co_return co_await completion.wait();
}

// An empty chunk stands for the end of output. m_sawEOF lets it count once per launch, so a single
// eof record is published, and it makes later sends fail at once.
void Sidecar::receiveStdoutChunk(const QByteArray &bytes, quint64 generation)
{
    if (generation != m_transportGeneration)
        return;
    if (!bytes.isEmpty()) {
        consumeStdoutChunk(bytes);
        return;
    }
    if (m_sawEOF)
        return;
    m_sawEOF = true;
    failPendingRequests(SidecarFailure::eof());
    EventBus::shared().publish(makeLifecycleEvent(SidecarLifecyclePhase::eof, std::nullopt));
}

void Sidecar::consumeStdoutChunk(const QByteArray &bytes)
{
    m_stdoutBuffer.append(bytes);
    // Only new bytes are searched, so a long line arriving in many chunks costs linear time.
    qsizetype lineStart = 0;
    // Example: the chunk {"a":1}\n{"b has its newline at index 7, so bytes 0 to 6 are handled and
    // lineStart becomes 8. The three bytes left stay in the buffer, and m_scanFrom becomes 3,
    // where the next chunk will begin.
    for (;;) {
        const qsizetype end = m_stdoutBuffer.indexOf('\n', m_scanFrom);
        if (end < 0)
            break;
        if (end > lineStart)
            handleResponseLine(QByteArrayView(m_stdoutBuffer).sliced(lineStart, end - lineStart));
        lineStart = end + 1;
        m_scanFrom = lineStart;
    }
    // The lines handed out above are views into this buffer, so it is trimmed only after all of
    // them have been handled.
    m_stdoutBuffer.remove(0, lineStart);
    m_scanFrom = m_stdoutBuffer.size();
}

void Sidecar::handleResponseLine(QByteArrayView line)
{
    auto decoded = decodeSidecarEvent(line);
    if (!decoded) {
        recordProtocolViolation(SidecarFailure::protocolViolation(QStringLiteral("invalid JSONL response: ") +
                                                                  decoded.error().description));
        return;
    }
    SidecarEvent event = std::move(*decoded);
    if (event.version != 1) {
        recordProtocolViolation(SidecarFailure::protocolViolation(
            QStringLiteral("unsupported response version: %1").arg(event.version)));
        return;
    }
    const bool isReply = event.type == SidecarEvent::Type::result || event.type == SidecarEvent::Type::error;
    if (isReply && !event.id) {
        recordProtocolViolation(
            SidecarFailure::protocolViolation(QStringLiteral("response is missing a request id")));
        return;
    }
    if (isReply) {
        // A reply whose request was cancelled or failed earlier finds no entry; it completes
        // nobody but is still published below.
        if (auto node = m_pending.extract(*event.id)) {
            disarmCommandDeadline(*event.id);
            if (auto remote = sidecarRemoteError(event))
                node.mapped().set(
                    std::unexpected(SidecarFailure::remote(remote->code, remote->message, remote->source)));
            else
                node.mapped().set(event);
        }
    }
    if (const auto group = sidecarProcessGroupID(event)) {
        // Our own group would make a stop signal the application itself.
        if (*group == ::getpgrp())
            qCWarning(lcEngine, "the engine announced the application's own process group; ignored");
        else
            m_engineProcessGroupID = group;
    }
    EventBus::shared().publish(event);
}

// Ends only the sender's wait. Nothing is written to the engine, which may go on with the command.
void Sidecar::cancelRequest(qint64 id)
{
    auto node = m_pending.extract(id);
    if (!node)
        return;
    disarmCommandDeadline(id);
    node.mapped().set(std::unexpected(SidecarFailure::cancelled()));
}

// A mixdown gets no deadline: its sender waits for a reply, a cancellation or the end of the
// engine.
void Sidecar::armCommandDeadline(qint64 id, const QString &command)
{
    if (command == QLatin1String("audio.mixdown"))
        return;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QPointer<Sidecar> self(this);
    connect(timer.get(), &QTimer::timeout, this, [self, id, command] {
        launchTask("engine command deadline", [self, id, command](std::stop_token) -> QCoro::Task<void> {
            if (self)
                co_await self->expireCommand(id, command);
        });
    });
    // The cast drops fractions of a millisecond: 1,500,900,000 ns becomes 1500 ms, and a deadline
    // under 1 ms becomes 0.
    timer->start(std::chrono::duration_cast<std::chrono::milliseconds>(m_commandDeadline));
    m_commandDeadlineTasks[id] = std::move(timer);
}

void Sidecar::disarmCommandDeadline(qint64 id)
{
    m_commandDeadlineTasks.erase(id);
}

// One overdue command costs the whole engine, so every other request fails with it. If the reply
// came first, the entry is gone and nothing is stopped.
QCoro::Task<void> Sidecar::expireCommand(qint64 id, QString command)
{
    auto timedOut = m_pending.extract(id);
    if (!timedOut)
        co_return;
    disarmCommandDeadline(id);
    // Taken out before the stop, which would otherwise fail them while launches are still refused.
    // Completed after it, they can be sent again unless another stop is running. Held locally,
    // they are also answered if the client is destroyed meanwhile.
    auto others = std::exchange(m_pending, {});
    m_commandDeadlineTasks.clear();

    QPointer<Sidecar> self(this);
    m_isResettingTimedOutTransport = true;
    // At worst about 1.3 s: 50 ms after closing the input, 250 ms after SIGTERM and 1 s after
    // SIGKILL.
    co_await stop(50ms, 250ms);
    if (self)
        m_isResettingTimedOutTransport = false;
    timedOut.mapped().set(std::unexpected(SidecarFailure::commandTimedOut(command)));
    for (auto &[otherID, completion] : others)
        completion.set(std::unexpected(SidecarFailure::eof()));
}

QCoro::Task<void> Sidecar::processDidExit(int pid, int status)
{
    if (!m_process || m_process->pid() != pid)
        co_return;
    QPointer<Sidecar> self(this);
    const std::shared_ptr<SidecarProcess> remembered = m_process;
    // The exit can be noticed before the last output has been read, so replies still in the pipe
    // get up to 250 ms to reach their senders.
    const auto waitUntil = std::chrono::steady_clock::now() + endOfOutputWait;
    while (!m_sawEOF && std::chrono::steady_clock::now() < waitUntil) {
        co_await pause(endOfOutputPollInterval);
        if (!self)
            co_return;
    }
    // A stop may have dropped this process during the wait and a new one may be running; its
    // senders must not fail for the old exit.
    if (m_process != remembered)
        co_return;
    // Also senders that came after the end of output: nothing will answer them.
    failPendingRequests(SidecarFailure::eof());
    // Built before the waits below, so it keeps the shutdown flag as it stands now. It is
    // published last, when m_process no longer holds this engine and an observer may launch again.
    const SidecarEvent record = makeLifecycleEvent(SidecarLifecyclePhase::processExited, status);
    clearPipeHandles();

    // Child processes can outlive the engine in its groups. The engine itself has exited, hence
    // the null process in the calls below.
    const std::vector<qint64> groups = groupSet(pid);
    if (anyGroupAlive(groups)) {
        signalProcessGroups(nullptr, groups, SIGTERM);
        const bool gone = co_await waitForExit(nullptr, groups, leftoverGroupTerminateWait);
        if (!self)
            co_return;
        if (!gone) {
            signalProcessGroups(nullptr, groups, SIGKILL);
            co_await waitForExit(nullptr, groups, killWait);
            if (!self)
                co_return;
        }
    }
    if (m_process && m_process->pid() == pid)
        m_process.reset();
    EventBus::shared().publish(record);
}

SidecarEvent Sidecar::makeLifecycleEvent(SidecarLifecyclePhase phase, std::optional<qint32> status) const
{
    return SidecarLifecycleEvent::record(m_lifecycleID, phase, m_expectedShutdown, status);
}

// The first violation wins; later ones change nothing. m_process stays set, so that processDidExit
// can still recognise the exit and clean up.
void Sidecar::recordProtocolViolation(const SidecarFailure &failure)
{
    if (m_terminalFailure)
        return;
    m_terminalFailure = failure;
    qCCritical(lcEngine, "sidecar protocol violation: %s", qUtf8Printable(failure.logDescription()));
    failPendingRequests(failure);
    if (m_process) {
        m_process->closeInput();
        signalProcessGroups(m_process, groupSet(m_process->pid()), SIGTERM);
    }
}

void Sidecar::failPendingRequests(const SidecarFailure &failure)
{
    // The map is emptied first, so whatever a completion sets off finds no stale entries and may
    // add new ones.
    auto taken = std::exchange(m_pending, {});
    m_commandDeadlineTasks.clear();
    for (auto &[id, completion] : taken)
        completion.set(std::unexpected(failure));
}

// The engine's pid also serves as a group id. With pid 500 and announced group 512 the result is
// 500 and 512; with announced group 500 it is 500 alone.
std::vector<qint64> Sidecar::groupSet(qint64 pid) const
{
    std::vector<qint64> groups{pid};
    if (m_engineProcessGroupID && *m_engineProcessGroupID != pid)
        groups.push_back(*m_engineProcessGroupID);
    return groups;
}

// Uses no members and takes its arguments by value, so it can run on after the client is
// destroyed. It checks once more at the deadline, so an exit during the last pause still counts.
QCoro::Task<bool> Sidecar::waitForExit(std::shared_ptr<SidecarProcess> process, std::vector<qint64> groups,
                                       std::chrono::nanoseconds timeout)
{
    auto gone = [&] { return (!process || !process->isRunning()) && !anyGroupAlive(groups); };
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!gone()) {
        if (std::chrono::steady_clock::now() >= deadline)
            co_return gone();
        co_await pause(exitPollInterval);
    }
    co_return true;
}

QCoro::Task<void> Sidecar::stop(std::chrono::nanoseconds exitWait, std::chrono::nanoseconds terminateWait)
{
    // A count, not a flag, because stops can overlap: launches stay refused until the last one has
    // finished.
    ++m_stoppingCount;
    m_expectedShutdown = true;
    if (!m_process) {
        clearPipeHandles();
        --m_stoppingCount;
        co_return;
    }
    QPointer<Sidecar> self(this);
    const std::shared_ptr<SidecarProcess> remembered = m_process;
    const std::vector<qint64> groups = groupSet(remembered->pid());
    remembered->closeInput();

    bool gone = co_await waitForExit(remembered, groups, exitWait);
    if (!gone) {
        signalProcessGroups(remembered, groups, SIGTERM);
        gone = co_await waitForExit(remembered, groups, terminateWait);
    }
    if (!gone) {
        signalProcessGroups(remembered, groups, SIGKILL);
        co_await waitForExit(remembered, groups, killWait);
    }
    // The engine is brought down even if the client was destroyed during the waits; only the
    // bookkeeping below needs the object.
    if (!self)
        co_return;
    finishStop(remembered);
    --m_stoppingCount;
}

void Sidecar::finishStop(const std::shared_ptr<SidecarProcess> &remembered)
{
    // Of several overlapping stops the first does this cleanup. The others, or a stop overtaken by
    // processDidExit, find the process gone or replaced and must leave the new state alone.
    if (!m_process || m_process != remembered)
        return;
    m_process.reset();
    // Chunks still on their way from the stopped engine now carry an old number and are ignored.
    ++m_transportGeneration;
    failPendingRequests(SidecarFailure::eof());
    m_engineProcessGroupID.reset();
    clearPipeHandles();
}

void Sidecar::clearPipeHandles()
{
    if (m_process) {
        m_process->detachReaders();
        m_process->closeInput();
    }
}

} // namespace tavlin
