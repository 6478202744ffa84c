// bench-engine-mixdown [engine]: mixes an 8-clip timeline of tones of 15, 30 and 60 minutes with the
// engine, and the 60-minute one also with one hand-written ffmpeg command over the same inputs.
// Prints the wall times, their ratio and the engine's peak memory (engine and its ffmpeg).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <map>

namespace {

QString tool(const char *name)
{
    return QFileInfo(QStringLiteral(TAVLIN_ENGINE_PATH)).absolutePath() + QStringLiteral("/bin/") +
           QString::fromLatin1(name);
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

struct Clip
{
    int source;
    qint64 startMs, offsetMs, durationMs;
    int channel; // 0: all channels
};

constexpr int clipCount = 8;
constexpr qint64 sourceLeadMs = 5000;

// Eight clips laid end to end over `minutes`, with one overlap, one gap and a stereo channel pick.
std::vector<Clip> timeline(int minutes)
{
    const qint64 length = qint64(minutes) * 60000 / clipCount;
    std::vector<Clip> clips;
    for (int index = 0; index < clipCount; ++index) {
        Clip clip{index, index * length, sourceLeadMs, length, index % 2 ? 2 : 0};
        if (index == 3) { // starts 4 s early: overlaps clip 2
            clip.startMs -= 4000;
            clip.durationMs += 4000;
        }
        if (index == 5) // ends 3 s early: a gap before clip 6
            clip.durationMs -= 3000;
        clips.push_back(clip);
    }
    return clips;
}

// Peak resident memory of the engine and of each process it started, from their own high-water marks.
class EngineMemory
{
public:
    explicit EngineMemory(qint64 engine) : m_engine(engine) {}

    void sample()
    {
        read(m_engine);
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(m_engine));
        if (children.open(QIODevice::ReadOnly)) {
            for (const QByteArray &child : children.readAll().split(' '))
                if (!child.trimmed().isEmpty())
                    read(child.trimmed().toLongLong());
        }
    }
    qint64 engineKiB() const { return m_peaks.contains(m_engine) ? m_peaks.at(m_engine) : 0; }
    qint64 largestChildKiB() const
    {
        qint64 largest = 0;
        for (const auto &[pid, peak] : m_peaks)
            if (pid != m_engine)
                largest = std::max(largest, peak);
        return largest;
    }

private:
    void read(qint64 pid)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                m_peaks[pid] = std::max(m_peaks[pid], line.mid(6).trimmed().split(' ').first().toLongLong());
        }
    }

    qint64 m_engine;
    std::map<qint64, qint64> m_peaks;
};

struct EngineRun
{
    double seconds = 0;
    qint64 engineKiB = 0, childKiB = 0;
    bool ok = false;
};

// With `measureMemory` the engine and its children are sampled every 20 ms; the timed runs leave
// that out so both sides of the comparison run undisturbed.
EngineRun runEngine(const QString &engine, const std::vector<QString> &sources,
                    const std::vector<Clip> &clips, const QString &output, bool measureMemory)
{
    QJsonArray array;
    for (const Clip &clip : clips) {
        QJsonObject object{{QStringLiteral("source"), sources[size_t(clip.source)]},
                           {QStringLiteral("startMs"), double(clip.startMs)},
                           {QStringLiteral("offsetMs"), double(clip.offsetMs)},
                           {QStringLiteral("durationMs"), double(clip.durationMs)}};
        if (clip.channel)
            object.insert(QStringLiteral("sourceChannel"), clip.channel);
        array.append(object);
    }
    const QJsonObject command{
        {QStringLiteral("version"), 1},
        {QStringLiteral("id"), 1},
        {QStringLiteral("command"), QStringLiteral("audio.mixdown")},
        {QStringLiteral("payload"),
         QJsonObject{{QStringLiteral("artifact"),
                      QStringLiteral("artifact://mixdown/00000000-0000-4000-8000-000000000001")},
                     {QStringLiteral("output"), output},
                     {QStringLiteral("clips"), array}}}};

    EngineRun result;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(engine, {QStringLiteral("serve")});
    if (!process.waitForStarted())
        return result;
    process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    EngineMemory memory(process.processId());
    for (;;) {
        if (measureMemory)
            memory.sample();
        process.waitForReadyRead(measureMemory ? 20 : -1);
        bool done = false;
        while (process.canReadLine()) {
            const QJsonObject message = QJsonDocument::fromJson(process.readLine()).object();
            if (message.value(QStringLiteral("id")).toInteger() == 1) {
                result.ok = message.value(QStringLiteral("type")) == QStringLiteral("result");
                done = true;
            }
        }
        if (done || process.state() == QProcess::NotRunning)
            break;
    }
    result.seconds = double(timer.nsecsElapsed()) / 1e9;
    if (measureMemory)
        memory.sample();
    process.closeWriteChannel();
    process.waitForFinished(5000);
    result.engineKiB = memory.engineKiB();
    result.childKiB = memory.largestChildKiB();
    return result;
}

// The same mix as one ffmpeg command written by hand: every clip delayed to its start and all of
// them summed, then the same limiter and encoder.
double runHandWritten(const std::vector<QString> &sources, const std::vector<Clip> &clips,
                      const QString &output)
{
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                          QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")};
    QString graph;
    qint64 total = 0;
    for (size_t index = 0; index < clips.size(); ++index) {
        const Clip &clip = clips[index];
        total = std::max(total, clip.startMs + clip.durationMs);
        arguments << QStringLiteral("-ss") << QString::number(clip.offsetMs / 1000.0, 'f', 3)
                  << QStringLiteral("-t") << QString::number(clip.durationMs / 1000.0, 'f', 3)
                  << QStringLiteral("-i") << sources[size_t(clip.source)];
        const QString pan = clip.channel ? QStringLiteral("pan=mono|c0=c%1").arg(clip.channel - 1)
                                         : QStringLiteral("pan=mono|c0=c0");
        graph += QStringLiteral("[%1:a]%2,aresample=16000,adelay=delays=%3S:all=1[c%1];")
                     .arg(index)
                     .arg(pan)
                     .arg(clip.startMs * 16);
    }
    for (size_t index = 0; index < clips.size(); ++index)
        graph += QStringLiteral("[c%1]").arg(index);
    graph +=
        QStringLiteral("amix=inputs=%1:duration=longest:dropout_transition=0:normalize=0,"
                       "alimiter=level=0:latency=1:limit=0.891,apad=whole_len=%2,atrim=end_sample=%2[out]")
            .arg(clips.size())
            .arg(total * 16);
    arguments << QStringLiteral("-filter_complex") << graph << QStringLiteral("-map")
              << QStringLiteral("[out]") << QStringLiteral("-c:a") << QStringLiteral("aac")
              << QStringLiteral("-b:a") << QStringLiteral("48000") << QStringLiteral("-ar")
              << QStringLiteral("16000") << QStringLiteral("-ac") << QStringLiteral("1")
              << QStringLiteral("-f") << QStringLiteral("ipod") << output;
    QElapsedTimer timer;
    timer.start();
    if (!run(tool("ffmpeg"), arguments))
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QString engine = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TAVLIN_ENGINE_PATH);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;

    // Sources long enough for the 60-minute timeline; odd ones stereo with a second tone on the right.
    const qint64 sourceSeconds = 60 * 60 / clipCount + 10 + sourceLeadMs / 1000;
    std::vector<QString> sources;
    std::printf("generating %d sources of %lld s...\n", clipCount, sourceSeconds);
    std::fflush(stdout);
    for (int index = 0; index < clipCount; ++index) {
        const QString path = folder.filePath(QStringLiteral("source-%1.wav").arg(index));
        const int frequency = 200 + 90 * index;
        const QString filter =
            index % 2
                ? QStringLiteral("sine=f=%1:d=%2:sample_rate=48000[l];sine=f=%3:d=%2:sample_rate=48000[r];"
                                 "[l][r]join=inputs=2:channel_layout=stereo")
                      .arg(frequency)
                      .arg(sourceSeconds)
                      .arg(frequency * 2)
                : QStringLiteral("sine=f=%1:d=%2:sample_rate=44100").arg(frequency).arg(sourceSeconds);
        if (!run(tool("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), filter, path})) {
            std::fprintf(stderr, "could not generate %s\n", qPrintable(path));
            return 1;
        }
        sources.push_back(path);
    }

    // The 60-minute comparison, each side three times in alternation; the fastest run of each counts,
    // as the machine is shared.
    const std::vector<Clip> hour = timeline(60);
    double engineBest = 1e9, ffmpegBest = 1e9;
    for (int round = 0; round < 3; ++round) {
        const double handWritten = runHandWritten(sources, hour, folder.filePath(QStringLiteral("hand.m4a")));
        const EngineRun mixed =
            runEngine(engine, sources, hour, folder.filePath(QStringLiteral("engine.m4a")), false);
        if (handWritten < 0 || !mixed.ok) {
            std::fprintf(stderr, "a mix failed\n");
            return 1;
        }
        std::printf("round %d: engine %.2f s, hand-written ffmpeg %.2f s\n", round + 1, mixed.seconds,
                    handWritten);
        std::fflush(stdout);
        engineBest = std::min(engineBest, mixed.seconds);
        ffmpegBest = std::min(ffmpegBest, handWritten);
    }
    const double ratio = engineBest / ffmpegBest;
    std::printf(
        "60-minute timeline, 8 clips: engine %.2f s, hand-written ffmpeg %.2f s, ratio engine / hand-written "
        "ffmpeg %.3f (limit 1.1) %s\n",
        engineBest, ffmpegBest, ratio, ratio <= 1.1 ? "OK" : "TOO SLOW");

    std::printf("%-10s %10s %14s %18s %12s\n", "timeline", "wall s", "engine peak", "largest child peak",
                "sum");
    for (const int minutes : {15, 30, 60}) {
        const EngineRun mixed = runEngine(engine, sources, timeline(minutes),
                                          folder.filePath(QStringLiteral("memory.m4a")), true);
        if (!mixed.ok) {
            std::fprintf(stderr, "the %d-minute mix failed\n", minutes);
            return 1;
        }
        std::printf("%3d min    %10.2f %10lld KiB %14lld KiB %8lld KiB\n", minutes, mixed.seconds,
                    mixed.engineKiB, mixed.childKiB, mixed.engineKiB + mixed.childKiB);
        std::fflush(stdout);
    }
    return ratio <= 1.1 ? 0 : 2;
}
