#pragma once

#include "EngineWire.h"
#include "MixdownPlan.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tavlin::engine {

// One "audio.mixdown" command: probes the distinct sources with ffprobe, mixes every clip in one
// ffmpeg run (a long timeline in stages, through parts in a folder beside the output) into a
// temporary file beside the output and renames it into place on success. It
// writes its own progress events and its one reply, then emits `finished`.
class MixdownJob : public QObject
{
    Q_OBJECT

public:
    MixdownJob(qint64 id, MixdownRequest request, QString toolDirectory, QObject *parent = nullptr);
    ~MixdownJob() override;

    void start();
    // Ends the job at once: its child is killed, its temporary removed and the command answered.
    void abort(const EngineError &reason);

Q_SIGNALS:
    void finished();

private:
    void probeMore();
    void onProbeFinished(QProcess *probe, size_t index, int exitCode, QProcess::ExitStatus status);
    void killChildren();
    void startMix();
    void runPass();
    bool makePartFolder();
    void removePartFolder();
    void onMixOutput();
    void onMixFinished(int exitCode, QProcess::ExitStatus status);
    void publishProgress(double progress);
    void succeed();
    void fail(const EngineError &error);
    void finish(const QByteArray &reply);
    void removeTemporary();
    std::unique_ptr<QProcess> makeProcess();

    qint64 m_id;
    MixdownRequest m_request;
    QString m_toolDirectory;
    std::vector<QString> m_sources;
    std::vector<ProbedSource> m_probedSources; // no streams until its source is probed
    // The sources whose clips the mix sounds in part or not at all, for want of sound in the file.
    QStringList m_silentSources;
    size_t m_nextProbe = 0;
    size_t m_probed = 0;
    std::vector<std::unique_ptr<QProcess>> m_probes; // running
    std::unique_ptr<QProcess> m_process;             // the running pass of the mix
    std::vector<MixdownPlan> m_passes;
    size_t m_pass = 0;
    // The share of the work done before the running pass, and the running pass's own.
    double m_workDone = 0, m_passWork = 1;
    QString m_partFolder;
    MixdownProgressReader m_progress{0};
    QByteArray m_errorTail;
    QString m_temporaryPath;
    int m_temporaryFd = -1;
    double m_lastProgress = -1;
    bool m_done = false;
};

} // namespace tavlin::engine
