#include "MixdownJob.h"

#include "EngineLog.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace tavlin::engine {

namespace {

constexpr qsizetype errorTailLimit = 8192;
constexpr size_t probesAtOnce = 4;
// A clip that takes less than this past its file's end is not said to lack sound: rounding and a
// codec's priming shift a file's end by a few milliseconds.
constexpr double shortfallHeardMs = 100;

// A failure of one source file names it, so that the editor knows which file to put back.
EngineError error(const char *code, const QString &message, const QString &source = {})
{
    return {QString::fromLatin1(code), message, source};
}

// A full disk (or a spent quota) under the output, in the one wording the application tells
// apart from the other output failures, whatever the system's language.
EngineError noSpaceLeft()
{
    return error("output-unwritable", QStringLiteral("no space left on the output's device"));
}

// Tells a missing source from one that cannot be opened as a regular file.
std::optional<EngineError> checkSource(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return error("source-missing", QStringLiteral("a clip's source file does not exist"), path);
        return error("source-unreadable",
                     QStringLiteral("a clip's source file cannot be opened: %1")
                         .arg(QString::fromLocal8Bit(std::strerror(errno))),
                     path);
    }
    struct stat status;
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    if (!regular)
        return error("source-unreadable", QStringLiteral("a clip's source is not a regular file"), path);
    return std::nullopt;
}

// A folder of files, if it is this user's own folder: never what a link points at.
void removeFolder(const QString &path)
{
    const QByteArray folder = QFile::encodeName(path);
    struct stat status;
    if (::lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return;
    const QDir parts(path);
    for (const QString &name :
         parts.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        ::unlink(QFile::encodeName(parts.filePath(name)).constData());
    ::rmdir(folder.constData());
}

void syncDirectory(const QString &directory)
{
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The output passed the file-size limit the engine runs under (ulimit -f), told apart as a full
// disk is.
EngineError fileSizeLimitPassed()
{
    return error("output-too-large", QStringLiteral("the output passes the file-size limit"));
}

// Whether the open file has reached the process's file-size limit.
bool reachesFileSizeLimit(int fd)
{
    rlimit limit{};
    struct stat status;
    return fd >= 0 && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
           ::fstat(fd, &status) == 0 && rlim_t(status.st_size) >= limit.rlim_cur;
}

} // namespace

MixdownJob::MixdownJob(qint64 id, MixdownRequest request, QString toolDirectory, QObject *parent)
    : QObject(parent), m_id(id), m_request(std::move(request)), m_toolDirectory(std::move(toolDirectory))
{
}

MixdownJob::~MixdownJob()
{
    killChildren();
    removeTemporary();
}

// The parts of a staged mix: a folder beside the output named after it, taken only while the job
// holds the output's partial file, so what is found there is a killed engine's and is cleared.
bool MixdownJob::makePartFolder()
{
    const QFileInfo output(m_request.output);
    const QString folder =
        output.absolutePath() + QStringLiteral("/.") + output.fileName() + QStringLiteral(".parts");
    removeFolder(folder);
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        return false;
    m_partFolder = folder;
    return true;
}

void MixdownJob::removePartFolder()
{
    if (!m_partFolder.isEmpty())
        removeFolder(m_partFolder);
    m_partFolder.clear();
}

void MixdownJob::killChildren()
{
    std::vector<std::unique_ptr<QProcess>> children = std::move(m_probes);
    m_probes.clear();
    if (m_process)
        children.push_back(std::move(m_process));
    for (const std::unique_ptr<QProcess> &child : children) {
        child->disconnect(this);
        child->kill();
    }
    for (std::unique_ptr<QProcess> &child : children) {
        child->waitForFinished(2000);
        child.release()->deleteLater();
    }
}

std::unique_ptr<QProcess> MixdownJob::makeProcess()
{
    auto process = std::make_unique<QProcess>();
    const pid_t engine = ::getpid();
    // The child stays in the engine's process group; it also dies with the engine if the engine is
    // killed on its own.
    process->setChildProcessModifier([engine] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != engine)
            ::_exit(127);
        ::signal(SIGPIPE, SIG_DFL);
        // A file-size limit fails the write that passes it (EFBIG), which ffmpeg reports and
        // ends on, rather than killing it with its output half written.
        ::signal(SIGXFSZ, SIG_IGN);
    });
    return process;
}

void MixdownJob::start()
{
    const QString ffmpeg = m_toolDirectory + QStringLiteral("/bin/ffmpeg");
    const QString ffprobe = m_toolDirectory + QStringLiteral("/bin/ffprobe");
    if (!QFileInfo(ffmpeg).isExecutable() || !QFileInfo(ffprobe).isExecutable())
        return fail(error("toolchain-missing",
                          QStringLiteral("bin/ffmpeg or bin/ffprobe is missing beside the engine")));

    m_sources = m_request.sources();
    for (const QString &source : m_sources) {
        if (const auto problem = checkSource(source))
            return fail(*problem);
    }

    const QFileInfo output(m_request.output);
    struct stat status;
    const QByteArray directory = QFile::encodeName(output.absolutePath());
    if (::stat(directory.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return fail(error("output-unwritable", QStringLiteral("the output's folder does not exist")));
    // The partial file is named after the output, so whoever asked for this output can tell a
    // left-over of a killed engine from a file that is still being written: the engine holds a lock
    // on it for as long as it lives.
    const QByteArray partial = directory + "/." + QFile::encodeName(output.fileName()) + ".partial";
    const auto busy = [this] {
        fail(error("output-unwritable", QStringLiteral("the output is already being written")));
    };
    int fd = ::open(partial.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool created = fd >= 0;
    if (fd < 0 && errno == EEXIST) {
        // A partial nobody holds the lock of is a killed engine's: this user's own regular file is
        // taken over, anything else is left alone.
        fd = ::open(partial.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        struct stat found;
        if (fd >= 0 && (::fstat(fd, &found) != 0 || !S_ISREG(found.st_mode) || found.st_uid != ::geteuid() ||
                        found.st_nlink != 1)) {
            ::close(fd);
            return busy();
        }
        if (fd < 0)
            return busy();
    }
    if (fd < 0 && (errno == ENOSPC || errno == EDQUOT))
        return fail(noSpaceLeft());
    if (fd < 0)
        return fail(error("output-unwritable", QStringLiteral("the output's folder is not writable: %1")
                                                   .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    // Only a locked partial is this job's to write and to remove.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || (!created && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return busy();
    }
    m_temporaryFd = fd;
    m_temporaryPath = QFile::decodeName(partial);
    m_probedSources.assign(m_sources.size(), ProbedSource());
    probeMore();
}

void MixdownJob::probeMore()
{
    while (m_probes.size() < probesAtOnce && m_nextProbe < m_sources.size()) {
        const size_t index = m_nextProbe++;
        auto probe = makeProcess();
        QProcess *raw = probe.get();
        connect(raw, &QProcess::finished, this,
                [this, raw, index](int exitCode, QProcess::ExitStatus status) {
                    onProbeFinished(raw, index, exitCode, status);
                });
        connect(raw, &QProcess::errorOccurred, this, [this](QProcess::ProcessError failure) {
            if (failure == QProcess::FailedToStart)
                fail(error("toolchain-missing", QStringLiteral("bin/ffprobe could not be started")));
        });
        m_probes.push_back(std::move(probe));
        raw->start(m_toolDirectory + QStringLiteral("/bin/ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-protocol_whitelist"),
                    QStringLiteral("file"), QStringLiteral("-select_streams"), QStringLiteral("a"),
                    QStringLiteral("-show_entries"),
                    QStringLiteral("stream=channels,codec_name,start_time,duration:format=start_time"),
                    QStringLiteral("-of"), QStringLiteral("json"),
                    QStringLiteral("file:") + m_sources[index]});
        if (m_done)
            return;
    }
    if (m_probed == m_sources.size())
        startMix();
}

void MixdownJob::onProbeFinished(QProcess *probe, size_t index, int exitCode, QProcess::ExitStatus status)
{
    const auto found =
        std::find_if(m_probes.begin(), m_probes.end(),
                     [probe](const std::unique_ptr<QProcess> &running) { return running.get() == probe; });
    if (found == m_probes.end())
        return;
    found->release()->deleteLater();
    m_probes.erase(found);
    const QByteArray output = probe->readAllStandardOutput();
    if (status != QProcess::NormalExit || exitCode != 0) {
        qCDebug(engineLog, "ffprobe failed: %s", probe->readAllStandardError().constData());
        return fail(error("source-unreadable", QStringLiteral("a clip's source cannot be read as media"),
                          m_sources[index]));
    }
    // A source without sound (a camera clip recorded without it) plays silence: its clips are left
    // out of the mix, which fails only when no clip sounds at all.
    m_probedSources[index] = probedSource(output);
    ++m_probed;
    probeMore();
}

void MixdownJob::startMix()
{
    QHash<QString, ProbedSource> probedBySource;
    for (size_t index = 0; index < m_sources.size(); ++index)
        probedBySource.insert(m_sources[index], m_probedSources[index]);
    MixdownRequest sounding = m_request;
    sounding.minimumMs = m_request.totalMs();
    sounding.clips.clear();
    bool anyHeard = false;
    m_silentSources.clear();
    const auto lacksSound = [this](const QString &source) {
        if (!m_silentSources.contains(source))
            m_silentSources.append(source);
    };
    for (size_t index = 0; index < m_request.clips.size(); ++index) {
        const MixdownClip &clip = m_request.clips[index];
        // Its channels are numbered across every audio stream of its source, in stream order.
        const ProbedSource probed = probedBySource.value(clip.source);
        const int channels = probed.sound.channels();
        if (channels < 1) {
            lacksSound(clip.source);
            continue;
        }
        // The file found has fewer channels than the timeline takes from it: another recording than
        // the one that was edited, so the mix would lose a voice the editor hears.
        if (clip.sourceChannel && *clip.sourceChannel > channels)
            return fail(error("source-channel-missing",
                              QStringLiteral("clip %1: its source has only %2 channels, not channel %3")
                                  .arg(index)
                                  .arg(channels)
                                  .arg(*clip.sourceChannel),
                              clip.source));
        // A clip that starts where its file has already ended plays silence.
        const std::optional<double> &soundMs = probed.soundMs;
        if (!soundMs || double(clip.offsetMs) < *soundMs)
            anyHeard = true;
        const qint64 takenMs = clip.sourceDurationMs.value_or(clip.durationMs);
        if (soundMs && double(clip.offsetMs + takenMs) > *soundMs + shortfallHeardMs)
            lacksSound(clip.source);
        sounding.clips.push_back(clip);
        sounding.clips.back().seekPrerollMs = probed.seekPrerollMs;
        sounding.clips.back().mediumStartUs = probed.mediumStartUs;
    }
    // A mix of nothing but silence is no mix of the timeline.
    if (!anyHeard)
        return fail(
            error("source-without-audio", QStringLiteral("no clip's source has audio where it plays")));
    std::vector<SourceSound> soundingSounds;
    for (const QString &source : sounding.sources())
        soundingSounds.push_back(probedBySource.value(source).sound);

    // The graph grows with the clips, past what one argument may hold: ffmpeg reads it from its input.
    if (sounding.clips.size() > clipsPerStage) {
        if (!makePartFolder()) {
            const int failure = errno;
            if (failure == ENOSPC || failure == EDQUOT)
                return fail(noSpaceLeft());
            return fail(error("output-unwritable", QStringLiteral("the output's folder is not writable: %1")
                                                       .arg(QString::fromLocal8Bit(std::strerror(failure)))));
        }
        m_passes = planStagedMixdown(sounding, soundingSounds, QStringLiteral("pipe:0"), m_partFolder,
                                     m_temporaryPath);
    } else {
        m_passes = {planMixdown(sounding, soundingSounds, QStringLiteral("pipe:0"), m_temporaryPath)};
    }
    qCDebug(engineLog, "mixing %zu clips in %d lanes and %zu passes, %zu without sound left out",
            sounding.clips.size(), m_passes.back().laneCount, m_passes.size(),
            m_request.clips.size() - sounding.clips.size());
    publishProgress(0);
    m_pass = 0;
    runPass();
}

void MixdownJob::runPass()
{
    const MixdownPlan &plan = m_passes[m_pass];
    // Progress counts the samples each pass writes; the final pass of a staged mix only sums and
    // encodes, and counts as a quarter of its length.
    double work = 0;
    for (size_t pass = 0; pass < m_passes.size(); ++pass)
        work += double(m_passes[pass].totalSamples) / (pass > 0 && pass + 1 == m_passes.size() ? 4 : 1);
    m_passWork =
        work > 0 ? double(plan.totalSamples) / (m_pass > 0 && m_pass + 1 == m_passes.size() ? 4 : 1) / work
                 : 1;

    m_process = makeProcess();
    m_progress = MixdownProgressReader(plan.totalSamples * 1000 / (outputSampleRate / 1000));
    connect(m_process.get(), &QProcess::readyReadStandardOutput, this, &MixdownJob::onMixOutput);
    connect(m_process.get(), &QProcess::readyReadStandardError, this, [this] {
        m_errorTail += m_process->readAllStandardError();
        if (m_errorTail.size() > errorTailLimit)
            m_errorTail = m_errorTail.right(errorTailLimit);
    });
    connect(m_process.get(), &QProcess::finished, this, &MixdownJob::onMixFinished);
    connect(m_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError failure) {
        if (failure == QProcess::FailedToStart)
            fail(error("toolchain-missing", QStringLiteral("bin/ffmpeg could not be started")));
    });
    connect(m_process.get(), &QProcess::started, this, [this, graph = plan.filterGraph.toUtf8()] {
        m_process->write(graph);
        m_process->closeWriteChannel();
    });
    m_process->start(m_toolDirectory + QStringLiteral("/bin/ffmpeg"), plan.arguments);
}

void MixdownJob::onMixOutput()
{
    for (const double fraction : m_progress.take(m_process->readAllStandardOutput()))
        publishProgress(std::min(m_workDone + fraction * m_passWork, 0.999));
}

void MixdownJob::publishProgress(double progress)
{
    // About two hundred events at most, and always the first and the last.
    if (m_lastProgress >= 0 && progress < 1 && progress < m_lastProgress + 0.005)
        return;
    m_lastProgress = progress;
    writeLine(eventLine({{QStringLiteral("name"), QStringLiteral("audio.mixdown.progress")},
                         {QStringLiteral("artifact"), m_request.artifact},
                         {QStringLiteral("progress"), progress}}));
}

void MixdownJob::onMixFinished(int exitCode, QProcess::ExitStatus status)
{
    m_errorTail += m_process->readAllStandardError();
    m_process.release()->deleteLater();
    if (status == QProcess::NormalExit && exitCode == 0) {
        if (++m_pass < m_passes.size()) {
            m_workDone += m_passWork;
            return runPass();
        }
        return succeed();
    }
    qCDebug(engineLog, "ffmpeg failed: %s", m_errorTail.constData());
    if (m_errorTail.contains("No space left on device"))
        return fail(noSpaceLeft());
    if (m_errorTail.contains("File too large") || reachesFileSizeLimit(m_temporaryFd))
        return fail(fileSizeLimitPassed());
    if (status != QProcess::NormalExit)
        return fail(error("mix-failed", QStringLiteral("ffmpeg ended abnormally")));
    return fail(error("mix-failed", QStringLiteral("ffmpeg ended with status %1").arg(exitCode)));
}

void MixdownJob::succeed()
{
    if (::fsync(m_temporaryFd) != 0) {
        if (errno == ENOSPC || errno == EDQUOT)
            return fail(noSpaceLeft());
        return fail(error("output-unwritable", QStringLiteral("the output could not be written: %1")
                                                   .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    }
    const QByteArray target = QFile::encodeName(m_request.output);
    if (::rename(QFile::encodeName(m_temporaryPath).constData(), target.constData()) != 0) {
        return fail(error("output-unwritable", QStringLiteral("the output could not be put in place: %1")
                                                   .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    }
    m_temporaryPath.clear();
    syncDirectory(QFileInfo(m_request.output).absolutePath());
    publishProgress(1);
    QJsonObject payload{{QStringLiteral("artifact"), m_request.artifact}};
    // Said with the result, so the editor learns that the mix is silent where the timeline sounds.
    if (!m_silentSources.isEmpty())
        payload.insert(QStringLiteral("silentSources"), QJsonArray::fromStringList(m_silentSources));
    finish(resultLine(m_id, payload));
}

void MixdownJob::fail(const EngineError &error)
{
    killChildren();
    removeTemporary();
    finish(errorLine(m_id, error));
}

void MixdownJob::abort(const EngineError &reason)
{
    if (!m_done)
        fail(reason);
}

void MixdownJob::finish(const QByteArray &reply)
{
    if (m_done)
        return;
    m_done = true;
    removeTemporary();
    writeLine(reply);
    Q_EMIT finished();
}

void MixdownJob::removeTemporary()
{
    removePartFolder();
    // Removed before its lock goes with the descriptor, so nobody else can take it for a left-over.
    if (!m_temporaryPath.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporaryPath).constData());
        m_temporaryPath.clear();
    }
    if (m_temporaryFd >= 0) {
        ::close(m_temporaryFd);
        m_temporaryFd = -1;
    }
}

} // namespace tavlin::engine
