#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <set>

class QSocketNotifier;

namespace tavlin::engine {

class MixdownJob;

// `engine serve`: commands arrive as JSON lines on standard input and are answered on standard
// output. Commands run concurrently, so a ping is answered while a mixdown is still going on.
// The end of input, or a terminate, interrupt or hang-up signal, ends every running job, its
// children and temporaries included, and then the engine.
class EngineServer : public QObject
{
    Q_OBJECT

public:
    explicit EngineServer(QString toolDirectory, QObject *parent = nullptr);
    ~EngineServer() override;

    // Installs the signal handlers, announces the process group and starts reading.
    bool start();

private:
    void receive(const QByteArray &chunk);
    void handleLine(const QByteArray &line);
    void onSignal();
    void abortJobs();

    QString m_toolDirectory;
    QByteArray m_buffer;
    bool m_discardingLine = false;
    std::set<MixdownJob *> m_jobs;
    QSocketNotifier *m_signalNotifier = nullptr;
};

} // namespace tavlin::engine
