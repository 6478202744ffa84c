#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <expected>
#include <memory>
#include <optional>
#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace tavlin {

// One launched engine process with its three pipes, read on the calling thread's event loop
// without blocking. The child leads a process group of its own.
class SidecarProcess : public QObject
{
    Q_OBJECT

public:
    // Fails with the platform's description of the error.
    static std::expected<std::unique_ptr<SidecarProcess>, QString> launch(const QString &executable,
                                                                          const QStringList &arguments);
    ~SidecarProcess() override;

    pid_t pid() const { return m_pid; }
    // Reaps the child when it has ended.
    bool isRunning();
    std::optional<int> terminationStatus() const { return m_status; }

    bool hasInput() const { return m_stdin >= 0; }
    // Writes the whole line or fails with the platform's description of the write error.
    std::expected<void, QString> write(const QByteArray &line);
    void closeInput();
    // Stops delivering standard output and standard error.
    void detachReaders();

Q_SIGNALS:
    // Bytes read from standard output; an empty chunk is the end of output, delivered once.
    void stdoutChunk(const QByteArray &bytes);
    // Emitted once, queued, after the child has been reaped.
    void exited(int pid, int status);

private:
    SidecarProcess() = default;
    void readStdout();
    void readStderr();
    void reap(int waitStatus);
    void closeStdout();
    void closeStderr();

    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    int m_stderr = -1;
    int m_pidfd = -1;
    std::optional<int> m_status;
    QSocketNotifier *m_stdoutNotifier = nullptr;
    QSocketNotifier *m_stderrNotifier = nullptr;
    QSocketNotifier *m_exitNotifier = nullptr;
    QTimer *m_exitPoll = nullptr;
};

} // namespace tavlin
