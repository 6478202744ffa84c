/*
 * Starts a child process on three pipes and turns its output and exit into Qt signals. launch()
 * creates the pipes, spawns the child, keeps the parent's ends and registers notifiers, after
 * which the event loop drives readStdout(), readStderr() and the exit check. The exit can be
 * noticed by a notifier, a timer or isRunning(); these meet in reap(), where m_status ensures that
 * only the first counts. Output and exit are separate: the end of one does not imply the other,
 * and they can arrive in either order.
 */
#include "engine/SidecarProcess.h"

#include "platform/LogCategories.h"

#include <QFile>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace tavlin {

namespace {

QString lastError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    // Resetting to -1 makes a second close of the same variable do nothing, which the close
    // functions and the destructor rely on.
    fd = -1;
}

// Reads everything available now; sets atEnd when the writer has closed the pipe.
QByteArray readAvailable(int fd, bool &atEnd)
{
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count > 0) {
            bytes.append(chunk, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // A return of 0 means every writer has closed the pipe; a read error other than "nothing
        // available yet" is also treated as the end.
        atEnd = count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        return bytes;
    }
}

} // namespace

std::expected<std::unique_ptr<SidecarProcess>, QString> SidecarProcess::launch(const QString &executable,
                                                                               const QStringList &arguments)
{
    // A closed pipe must be a write error, never the application's death.
    static std::once_flag ignorePipeSignal;
    std::call_once(ignorePipeSignal, [] { ::signal(SIGPIPE, SIG_IGN); });

    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    auto closeAll = [&] {
        for (int *fd : {&in[0], &in[1], &out[0], &out[1], &err[0], &err[1]})
            closeFd(*fd);
    };
    // Close-on-exec keeps these descriptors out of other children, where a stray copy of a write
    // end would hold back the end of file; the dup2 copies made for this child do not carry the
    // flag.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        // Saved first, as close() may overwrite errno.
        const int error = errno;
        closeAll();
        return std::unexpected(lastError(error));
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // Ignored signals and the signal mask are inherited across exec, so without this reset the
    // child would also ignore SIGPIPE.
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD})
        sigaddset(&defaults, signal);
    sigset_t noMask;
    sigemptyset(&noMask);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &noMask);
    // The engine and its own children form a group that a stop can signal without reaching us.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const QByteArray path = QFile::encodeName(executable);
    std::vector<QByteArray> argumentBytes;
    argumentBytes.push_back(path);
    for (const QString &argument : arguments)
        argumentBytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        closeAll();
        return std::unexpected(lastError(spawned));
    }
    // The parent must drop its copies of the child's ends: with out[1] still open here, reading
    // out[0] would never reach the end of file.
    closeFd(in[0]);
    closeFd(out[1]);
    closeFd(err[1]);

    std::unique_ptr<SidecarProcess> process(new SidecarProcess);
    process->m_pid = pid;
    process->m_stdin = in[1];
    process->m_stdout = out[0];
    process->m_stderr = err[0];
    for (const int fd : {in[1], out[0], err[0]})
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

    SidecarProcess *self = process.get();
    self->m_stdoutNotifier = new QSocketNotifier(self->m_stdout, QSocketNotifier::Read, self);
    connect(self->m_stdoutNotifier, &QSocketNotifier::activated, self, &SidecarProcess::readStdout);
    self->m_stderrNotifier = new QSocketNotifier(self->m_stderr, QSocketNotifier::Read, self);
    connect(self->m_stderrNotifier, &QSocketNotifier::activated, self, &SidecarProcess::readStderr);

    // A pidfd becomes readable when the process ends. Where the call fails, a timer asks every 25
    // milliseconds instead; WNOHANG makes either check return at once while the child still runs.
    self->m_pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    auto poll = [self] {
        int waitStatus = 0;
        if (::waitpid(self->m_pid, &waitStatus, WNOHANG) == self->m_pid)
            self->reap(waitStatus);
    };
    if (self->m_pidfd >= 0) {
        ::fcntl(self->m_pidfd, F_SETFD, FD_CLOEXEC);
        self->m_exitNotifier = new QSocketNotifier(self->m_pidfd, QSocketNotifier::Read, self);
        connect(self->m_exitNotifier, &QSocketNotifier::activated, self, poll);
    } else {
        self->m_exitPoll = new QTimer(self);
        self->m_exitPoll->setInterval(25);
        connect(self->m_exitPoll, &QTimer::timeout, self, poll);
        self->m_exitPoll->start();
    }
    return process;
}

// Neither signals nor waits for the child, so a stop has to be arranged before this.
SidecarProcess::~SidecarProcess()
{
    closeFd(m_stdin);
    closeStdout();
    closeStderr();
    closeFd(m_pidfd);
}

bool SidecarProcess::isRunning()
{
    if (m_status)
        return false;
    int waitStatus = 0;
    const pid_t reaped = ::waitpid(m_pid, &waitStatus, WNOHANG);
    if (reaped == m_pid) {
        reap(waitStatus);
        return false;
    }
    // ECHILD: someone else reaped it; it has ended all the same.
    if (reaped < 0 && errno == ECHILD) {
        // The real exit status went to the other waiter, so 0 is recorded in its place.
        reap(0);
        return false;
    }
    return true;
}

void SidecarProcess::reap(int waitStatus)
{
    if (m_status)
        return;
    // The signal number and the exit code share one value: a child killed by SIGKILL and one that
    // exits with 9 both give 9.
    m_status = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
    if (m_exitNotifier)
        m_exitNotifier->setEnabled(false);
    if (m_exitPoll)
        m_exitPoll->stop();
    // Queued so that isRunning() returns before any handler of exited() runs.
    QMetaObject::invokeMethod(
        this, [this, pid = int(m_pid), status = *m_status] { Q_EMIT exited(pid, status); },
        Qt::QueuedConnection);
}

std::expected<void, QString> SidecarProcess::write(const QByteArray &line)
{
    if (m_stdin < 0)
        return std::unexpected(lastError(EBADF));
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t count = ::write(m_stdin, line.constData() + written, size_t(line.size() - written));
        if (count >= 0) {
            written += count;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return std::unexpected(lastError(errno));
        // A full pipe: wait briefly for the engine to read rather than split the line.
        pollfd ready{m_stdin, POLLOUT, 0};
        // The limit of one second applies to each wait, not to the whole line, and the calling
        // thread blocks meanwhile. Running out of it is reported as EAGAIN.
        if (::poll(&ready, 1, 1000) <= 0)
            return std::unexpected(lastError(EAGAIN));
    }
    return {};
}

void SidecarProcess::closeInput()
{
    closeFd(m_stdin);
}

void SidecarProcess::detachReaders()
{
    closeStdout();
    closeStderr();
}

void SidecarProcess::closeStdout()
{
    // The notifier goes before the descriptor, since a closed number can be reused by another file
    // while still being watched.
    delete m_stdoutNotifier;
    m_stdoutNotifier = nullptr;
    closeFd(m_stdout);
}

void SidecarProcess::closeStderr()
{
    delete m_stderrNotifier;
    m_stderrNotifier = nullptr;
    closeFd(m_stderr);
}

void SidecarProcess::readStdout()
{
    // The pipe is closed before emitting, so no later read can report the end again. If the last
    // read finds "abc" and the end together, two signals follow: "abc", then the empty chunk.
    bool atEnd = false;
    const QByteArray bytes = readAvailable(m_stdout, atEnd);
    if (atEnd)
        closeStdout();
    // Whoever handles a chunk may detach the readers; this object outlives the emission.
    if (!bytes.isEmpty())
        Q_EMIT stdoutChunk(bytes);
    if (atEnd)
        Q_EMIT stdoutChunk(QByteArray());
}

void SidecarProcess::readStderr()
{
    bool atEnd = false;
    const QByteArray bytes = readAvailable(m_stderr, atEnd);
    if (atEnd)
        closeStderr();
    if (bytes.isEmpty())
        return;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // It may name media files: debug level only.
    if (!decoder.hasError())
        qCDebug(lcEngine, "%s", qUtf8Printable(text));
}

} // namespace tavlin
