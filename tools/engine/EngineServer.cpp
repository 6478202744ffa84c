/*
 * Turns bytes from standard input into commands and answers them from the event loop. A detached
 * thread blocks in read and posts each chunk to that loop, where receive joins chunks into lines
 * and handleLine answers at once or starts a mixdown job that replies later. Signals take a
 * similar road: the handler only writes the signal number to a pipe, and a notifier picks it up in
 * the loop. End of input, a signal and destruction all go through abortJobs, so running jobs get
 * to reply and clean up.
 */
#include "EngineServer.h"

#include "EngineLog.h"
#include "EngineWire.h"
#include "MixdownJob.h"
#include "MixdownPlan.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#ifndef TAVLIN_ENGINE_VERSION
#define TAVLIN_ENGINE_VERSION "0.0.0"
#endif

namespace tavlin::engine {

namespace {

// A line longer than this is refused without being kept in memory.
constexpr qsizetype maximumLineBytes = qsizetype(64) << 20;

// Global because the signal handler receives no context pointer; index 0 is the read end, 1 the
// write end.
int signalPipe[2] = {-1, -1};

void forwardSignal(int signal)
{
    // The write may change errno, which the interrupted code might be about to read.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
    errno = saved;
}

} // namespace

EngineServer::EngineServer(QString toolDirectory, QObject *parent)
    : QObject(parent), m_toolDirectory(std::move(toolDirectory))
{
}

EngineServer::~EngineServer()
{
    abortJobs();
}

bool EngineServer::start()
{
    // Non-blocking, so a full pipe cannot stall the handler; close-on-exec keeps both ends out of
    // the programs the jobs run.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_signalNotifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, &EngineServer::onSignal);
    struct sigaction action
    {
    };
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);

    // Children run in the engine's own group; announcing someone else's group would let a stop
    // signal the application itself.
    if (::getpgrp() == ::getpid()) {
        writeLine(eventLine({{QStringLiteral("name"), QStringLiteral("sidecar.process-group")},
                             {QStringLiteral("processGroupID"), qint64(::getpgrp())}}));
    } else {
        qCWarning(engineLog, "the engine does not lead its process group; none is announced");
    }

    // Blocking reads on their own thread work for any kind of standard input (pipe, file, terminal).
    QPointer<EngineServer> self(this);
    // The thread can outlive the server, so it posts to the application object, and the weak
    // pointer is tested only in the event loop.
    std::thread([self] {
        char chunk[65536];
        for (;;) {
            const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (count < 0 && errno == EINTR)
                continue;
            // End of input and a read error both become an empty chunk, which receive takes as the
            // end.
            const QByteArray bytes = count > 0 ? QByteArray(chunk, count) : QByteArray();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, bytes] {
                    if (self)
                        self->receive(bytes);
                },
                Qt::QueuedConnection);
            if (count <= 0)
                return;
        }
    }).detach();
    return true;
}

void EngineServer::receive(const QByteArray &chunk)
{
    if (chunk.isEmpty()) {
        // The end of input is the application's request to end.
        qCDebug(engineLog, "end of input");
        abortJobs();
        QCoreApplication::exit(0);
        return;
    }
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = chunk.indexOf('\n', from);
        // From an empty buffer, "ab\ncd" has "ab" handled in the first pass, while "cd" is kept
        // until a later chunk brings its newline.
        if (end < 0) {
            if (!m_discardingLine)
                m_buffer.append(chunk.constData() + from, chunk.size() - from);
            if (m_buffer.size() > maximumLineBytes) {
                m_buffer.clear();
                // Gives one error per oversized line: while discarding, the buffer stays empty and
                // cannot pass the limit again.
                m_discardingLine = true;
                writeLine(errorLine(std::nullopt, {QStringLiteral("invalid-request"),
                                                   QStringLiteral("the line is too long")}));
            }
            return;
        }
        if (m_discardingLine) {
            m_discardingLine = false;
        } else {
            m_buffer.append(chunk.constData() + from, end - from);
            // Empty lines get no reply.
            if (!m_buffer.isEmpty())
                handleLine(m_buffer);
        }
        m_buffer.clear();
        from = end + 1;
    }
}

void EngineServer::handleLine(const QByteArray &line)
{
    const auto command = parseCommandLine(line);
    if (!command) {
        writeLine(errorLine(command.error().id, command.error().error));
        return;
    }
    if (command->command == QLatin1String("ping")) {
        writeLine(resultLine(command->id,
                             {{QStringLiteral("ok"), true},
                              {QStringLiteral("engineVersion"), QStringLiteral(TAVLIN_ENGINE_VERSION)}}));
        return;
    }
    if (command->command == QLatin1String("audio.mixdown")) {
        auto request = parseMixdownRequest(command->payload);
        if (!request) {
            writeLine(errorLine(command->id, request.error()));
            return;
        }
        auto *job = new MixdownJob(command->id, std::move(*request), m_toolDirectory, this);
        m_jobs.insert(job);
        // Connected before start, which can fail and emit finished before it returns. The job is
        // still running its own code when it emits, hence deleteLater.
        connect(job, &MixdownJob::finished, this, [this, job] {
            m_jobs.erase(job);
            job->deleteLater();
        });
        job->start();
        return;
    }
    writeLine(errorLine(command->id, {QStringLiteral("unknown-command"), QStringLiteral("unknown command")}));
}

void EngineServer::onSignal()
{
    unsigned char number = 0;
    if (::read(signalPipe[0], &number, 1) != 1)
        return;
    qCDebug(engineLog, "signal %d: ending", int(number));
    // Jobs end first, because the signal is then raised again with its default action, which
    // terminates the process and lets the parent see which signal it was.
    abortJobs();
    ::signal(number, SIG_DFL);
    ::raise(number);
}

void EngineServer::abortJobs()
{
    // A job leaves the set when it finishes, so take a copy first.
    const std::set<MixdownJob *> jobs = m_jobs;
    for (MixdownJob *job : jobs)
        job->abort({QStringLiteral("cancelled"), QStringLiteral("the engine is ending")});
}

} // namespace tavlin::engine
