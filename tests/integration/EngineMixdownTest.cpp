#include "TimelineMixing.h"
#include "media/LocalAudioMixdownCoordinator.h"
#include "support/SmallDisk.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>
#include <cstring>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace engine_mixdown_test {

namespace {

const QString artifact = QStringLiteral("artifact://mixdown/6f1c0b0e-8a1e-4f3b-9c55-2d7a1c9e0b42");

QString toolPath(const char *name)
{
    return QFileInfo(QStringLiteral(TAVLIN_ENGINE_PATH)).absolutePath() + QStringLiteral("/bin/") +
           QString::fromLatin1(name);
}

bool runTool(const char *name, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess tool;
    tool.start(toolPath(name), arguments);
    if (!tool.waitForFinished(tavlin::test::scaledMs(60000)) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return false;
    if (output)
        *output = tool.readAllStandardOutput();
    return true;
}

// A test tone made by ffmpeg's own generator; `filter` is a lavfi source graph.
bool makeTone(const QString &path, const QString &filter, const QStringList &options = {})
{
    return runTool("ffmpeg",
                   QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), filter} +
                       options + QStringList{path});
}

// The mixed file decoded to mono 16 kHz samples.
std::vector<float> decode(const QString &path)
{
    QByteArray raw;
    if (!runTool("ffmpeg",
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                  QStringLiteral("-f"), QStringLiteral("f32le"), QStringLiteral("-ac"), QStringLiteral("1"),
                  QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-")},
                 &raw))
        return {};
    std::vector<float> samples(size_t(raw.size()) / sizeof(float));
    std::memcpy(samples.data(), raw.constData(), samples.size() * sizeof(float));
    return samples;
}

struct Window
{
    double rms = 0;
    double frequency = 0; // from zero crossings
    double peak = 0;
};

Window measure(const std::vector<float> &samples, int fromMs, int toMs)
{
    Window window;
    const size_t from = size_t(fromMs) * 16, to = std::min(samples.size(), size_t(toMs) * 16);
    if (to <= from)
        return window;
    int crossings = 0;
    for (size_t index = from; index < to; ++index) {
        window.rms += double(samples[index]) * samples[index];
        window.peak = std::max(window.peak, double(std::fabs(samples[index])));
        if (index > from && (samples[index - 1] < 0) != (samples[index] < 0))
            ++crossings;
    }
    window.rms = std::sqrt(window.rms / double(to - from));
    window.frequency = crossings / 2.0 / ((to - from) / 16000.0);
    return window;
}

// Short bursts of 2 kHz (a Gaussian of 0.4 ms under a cosine) at the given seconds of a sound, as an
// ffmpeg expression: each peaks where it stands, to the sample, through resampling and codecs.
QString clicksAt(const QList<double> &times)
{
    QStringList terms;
    for (const double at : times)
        terms << QStringLiteral("0.6*exp(-((t-%1)/0.0004)^2)*cos(2*PI*2000*(t-%1))").arg(at, 0, 'f', 6);
    return terms.join(QLatin1Char('+'));
}

QJsonObject clip(const QString &source, int startMs, int offsetMs, int durationMs, int channel = 0)
{
    QJsonObject object{{QStringLiteral("source"), source},
                       {QStringLiteral("startMs"), startMs},
                       {QStringLiteral("offsetMs"), offsetMs},
                       {QStringLiteral("durationMs"), durationMs}};
    if (channel > 0)
        object.insert(QStringLiteral("sourceChannel"), channel);
    return object;
}

// A clip that plays sourceMs of its source in its duration.
QJsonObject retimed(const QString &source, int startMs, int offsetMs, int durationMs, double sourceMs)
{
    QJsonObject object = clip(source, startMs, offsetMs, durationMs);
    object.insert(QStringLiteral("sourceDurationMs"), sourceMs);
    return object;
}

QByteArray command(qint64 id, const QString &name, const QJsonObject &payload)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("version"), 1},
                                     {QStringLiteral("id"), id},
                                     {QStringLiteral("command"), name},
                                     {QStringLiteral("payload"), payload}})
               .toJson(QJsonDocument::Compact) +
           '\n';
}

QJsonObject mixdown(const QString &output, const QJsonArray &clips)
{
    return {{QStringLiteral("artifact"), artifact},
            {QStringLiteral("output"), output},
            {QStringLiteral("clips"), clips}};
}

// The processes of a group other than its leader, found through /proc.
QList<qint64> groupMembers(qint64 group)
{
    QList<qint64> members;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // Fields after the parenthesised name: state, ppid, pgrp.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields[2].toLongLong() == group && pid != group && fields[0] != "Z")
            members << pid;
    }
    return members;
}

// One engine process with every message it wrote, in order.
class Engine
{
public:
    // A file size limit makes every write past it fail, as a full disk would.
    explicit Engine(rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        if (fileSizeLimit != RLIM_INFINITY) {
            m_process.setChildProcessModifier([fileSizeLimit] {
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        }
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(TAVLIN_ENGINE_PATH), {QStringLiteral("serve")});
    }
    ~Engine()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(tavlin::test::scaledMs(5000));
        }
    }

    QProcess &process() { return m_process; }
    void send(const QByteArray &line) { m_process.write(line); }

    // The first message that `match` accepts; empty when none came in time or the engine ended.
    template<typename Match> QJsonObject waitFor(Match match, int timeoutMs = 30000)
    {
        QJsonObject found;
        [[maybe_unused]] const bool settled = QTest::qWaitFor(
            [&] {
                while (m_process.canReadLine())
                    m_messages << QJsonDocument::fromJson(m_process.readLine()).object();
                for (const QJsonObject &message : std::as_const(m_messages)) {
                    if (match(message)) {
                        found = message;
                        return true;
                    }
                }
                return m_process.state() == QProcess::NotRunning && !m_process.canReadLine();
            },
            timeoutMs);
        return found;
    }

    QJsonObject reply(qint64 id, int timeoutMs = 30000)
    {
        return waitFor(
            [id](const QJsonObject &message) {
                return message.value(QStringLiteral("type")) != QStringLiteral("event") &&
                       message.value(QStringLiteral("id")).toInteger(-1) == id;
            },
            timeoutMs);
    }

    QList<double> progress() const
    {
        QList<double> values;
        for (const QJsonObject &message : m_messages) {
            const QJsonObject payload = message.value(QStringLiteral("payload")).toObject();
            if (payload.value(QStringLiteral("name")) == QStringLiteral("audio.mixdown.progress") &&
                payload.value(QStringLiteral("artifact")) == artifact)
                values << payload.value(QStringLiteral("progress")).toDouble(-1);
        }
        return values;
    }

private:
    QProcess m_process;
    QList<QJsonObject> m_messages;
};

// The sources a successful mix says it is silent for, where their files hold no sound.
QStringList silentSources(const QJsonObject &reply)
{
    QStringList paths;
    for (const QJsonValue &path :
         reply.value(QStringLiteral("payload")).toObject().value(QStringLiteral("silentSources")).toArray())
        paths << path.toString();
    return paths;
}

QString code(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("payload")).toObject().value(QStringLiteral("code")).toString();
}

} // namespace

// Real mixdowns by the real engine and its toolchain, over short generated tones.
class EngineMixdownTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    QString m_mono;   // 3 s of 440 Hz at 44.1 kHz (ffmpeg's tones are at 1/8 of full scale)
    QString m_stereo; // 2 s at 48 kHz: 300 Hz on the left, 1000 Hz on the right
    QString m_loud;   // 2 s of 660 Hz near full scale
    QString m_long;   // 10 minutes of 220 Hz, for a mix that takes a while
    QString m_steps;  // 4 s whose second n sounds 300 + 200 n Hz
    QString m_clicks; // 1 s at 48 kHz, silent but for a burst at 0.5 s

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // Everything in the folder but the sources: what a mix left behind.
    QStringList leftovers(const QString &directory) const
    {
        return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                         QDir::NoDotAndDotDot);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_mono = path(QStringLiteral("mono.wav"));
        m_stereo = path(QStringLiteral("stereo.wav"));
        m_loud = path(QStringLiteral("loud.wav"));
        m_long = path(QStringLiteral("long.wav"));
        m_steps = path(QStringLiteral("steps.wav"));
        m_clicks = path(QStringLiteral("clicks.wav"));
        QVERIFY(makeTone(m_clicks, QStringLiteral("aevalsrc=%1:d=1:s=48000").arg(clicksAt({0.5}))));
        QVERIFY(makeTone(m_steps, QStringLiteral("aevalsrc=0.2*sin(2*PI*t*(300+200*floor(t))):d=4:s=48000")));
        QVERIFY(makeTone(m_mono, QStringLiteral("sine=f=440:d=3:sample_rate=44100")));
        QVERIFY(makeTone(
            m_stereo,
            QStringLiteral("sine=f=300:d=2:sample_rate=48000[l];sine=f=1000:d=2:sample_rate=48000[r];"
                           "[l][r]join=inputs=2:channel_layout=stereo")));
        QVERIFY(makeTone(m_loud, QStringLiteral("aevalsrc=0.9*sin(2*PI*660*t):d=2:s=16000")));
        QVERIFY(makeTone(m_long, QStringLiteral("sine=f=220:d=600:sample_rate=16000")));
        QDir(m_folder.path()).mkdir(QStringLiteral("out"));
    }

    void init()
    {
        for (const QString &name : leftovers(path(QStringLiteral("out"))))
            QFile::remove(path(QStringLiteral("out/") + name));
    }

    void mixesClipsWithGapsAndChosenChannels()
    {
        const QString output = path(QStringLiteral("out/mix.m4a"));
        Engine engine;
        engine.send(command(1, QStringLiteral("audio.mixdown"),
                            mixdown(output, {clip(m_mono, 0, 500, 1000),        // 440 Hz
                                             clip(m_stereo, 1500, 0, 1000, 2),  // right: 1000 Hz
                                             clip(m_stereo, 3000, 500, 500, 1), // left: 300 Hz
                                             clip(m_mono, 3800, 2900, 700)}))); // 100 ms, then silence
        const QJsonObject reply = engine.reply(1);
        QCOMPARE(reply.value(QStringLiteral("type")).toString(), QStringLiteral("result"));
        QCOMPARE(
            reply.value(QStringLiteral("payload")).toObject().value(QStringLiteral("artifact")).toString(),
            artifact);
        QCOMPARE(silentSources(reply), QStringList{m_mono}); // the last clip runs 600 ms past its end

        const QList<double> progress = engine.progress();
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.first(), 0.0);
        QCOMPARE(progress.last(), 1.0);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));

        QByteArray probe;
        QVERIFY(runTool("ffprobe",
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                         QStringLiteral("stream=codec_name,channels,sample_rate,duration_ts"),
                         QStringLiteral("-of"), QStringLiteral("json"), output},
                        &probe));
        const QJsonObject stream = QJsonDocument::fromJson(probe)
                                       .object()
                                       .value(QStringLiteral("streams"))
                                       .toArray()
                                       .first()
                                       .toObject();
        QCOMPARE(stream.value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
        QCOMPARE(stream.value(QStringLiteral("channels")).toInt(), 1);
        QCOMPARE(stream.value(QStringLiteral("sample_rate")).toString(), QStringLiteral("16000"));
        QCOMPARE(stream.value(QStringLiteral("duration_ts")).toInteger(), 4500 * 16);

        const std::vector<float> samples = decode(output);
        QVERIFY(samples.size() >= 4400 * 16);
        const Window first = measure(samples, 100, 900), gap = measure(samples, 1100, 1400),
                     right = measure(samples, 1600, 2400), quiet = measure(samples, 2600, 2900),
                     left = measure(samples, 3100, 3400), tail = measure(samples, 4000, 4450);
        QVERIFY2(first.rms > 0.05 && std::abs(first.frequency - 440) < 15,
                 qPrintable(QString::number(first.frequency)));
        QVERIFY2(right.rms > 0.05 && std::abs(right.frequency - 1000) < 25,
                 qPrintable(QString::number(right.frequency)));
        QVERIFY2(left.rms > 0.05 && std::abs(left.frequency - 300) < 15,
                 qPrintable(QString::number(left.frequency)));
        QVERIFY2(gap.rms < 0.005 && quiet.rms < 0.005,
                 qPrintable(QStringLiteral("%1 %2").arg(gap.rms).arg(quiet.rms)));
        QVERIFY2(tail.rms < 0.005, "a clip past its source's end is silence");

        QCOMPARE(leftovers(path(QStringLiteral("out"))), QStringList{QStringLiteral("mix.m4a")});
        QCOMPARE(QFileInfo(output).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
    }

    // Media whose sound does not start where their file does, and codecs whose frames need the ones
    // before them: each burst of the medium lands in the mix where the medium's own time puts it,
    // within a millisecond. A clip runs 1.5 s from its offset; a second clip of a plain WAV after it
    // shows that nothing after it moves.
    void placesEveryStreamWhereItsContainerStartsIt_data()
    {
        QTest::addColumn<QString>("medium");
        QTest::addColumn<QStringList>("make");   // ffmpeg's arguments after the sound's lavfi input
        QTest::addColumn<int>("rate");           // of the sound as generated
        QTest::addColumn<double>("soundStarts"); // where in the medium's time its sound begins
        QTest::addColumn<int>("offsetMs");
        QTest::addColumn<bool>("picture"); // a camera's file, its sound at soundStarts in its container
        // A camera file: its picture, and its sound as late as its container's timestamps say.
        const auto video = [](const QStringList &audio) {
            return QStringList{QStringLiteral("-map"),    QStringLiteral("0"),
                               QStringLiteral("-map"),    QStringLiteral("1"),
                               QStringLiteral("-c:v"),    QStringLiteral("libx264"),
                               QStringLiteral("-preset"), QStringLiteral("ultrafast")} +
                   audio;
        };
        // A camera's QuickTime whose sound starts two frames after its picture (an empty edit).
        const QStringList lateMov = video({QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"),
                                           QStringLiteral("-f"), QStringLiteral("mov")});
        // One with a timecode track and a first sound sample between frames.
        const QStringList timecodeMov =
            video({QStringLiteral("-c:a"), QStringLiteral("pcm_s24le"), QStringLiteral("-timecode"),
                   QStringLiteral("10:14:22:05"), QStringLiteral("-movie_timescale"), QStringLiteral("48000"),
                   QStringLiteral("-f"), QStringLiteral("mov")});
        for (const int offset : {0, 400, 2250}) {
            QTest::addRow("late QuickTime sound from %d ms", offset)
                << QStringLiteral("A014_C022_0315NX.mov") << lateMov << 48000 << 0.08 << offset << true;
            QTest::addRow("timecode QuickTime from %d ms", offset)
                << QStringLiteral("B003_C008_0315NX.mov") << timecodeMov << 48000 << 0.347208 << offset
                << true;
        }
        // An AVCHD transport stream: streams from about 1.48 s, its AC-3 sound 30 ms after its
        // picture, cut from its middle, its first second and its first frame.
        const QStringList transportStream = video(
            {QStringLiteral("-bf"), QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("ac3"),
             QStringLiteral("-b:a"), QStringLiteral("192k"), QStringLiteral("-f"), QStringLiteral("mpegts")});
        QTest::addRow("transport stream from its middle")
            << QStringLiteral("00012.MTS") << transportStream << 48000 << 0.03 << 2250 << true;
        QTest::addRow("transport stream from its first second")
            << QStringLiteral("00014.MTS") << transportStream << 48000 << 0.03 << 900 << true;
        QTest::addRow("transport stream from its first frame")
            << QStringLiteral("00013.MTS") << transportStream << 48000 << 0.03 << 0 << true;
        const QStringList mp3WithSeekTable{QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                                           QStringLiteral("-q:a"), QStringLiteral("4")};
        // Without the VBR header, the encoder's delay (576 + 529 decoder samples) is part of the
        // medium: nothing tells a player to skip it.
        const QStringList mp3WithoutSeekTable =
            mp3WithSeekTable + QStringList{QStringLiteral("-write_xing"), QStringLiteral("0")};
        const QStringList aac{QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                              QStringLiteral("128k")};
        for (const int offset : {0, 400, 2250}) {
            QTest::addRow("VBR MP3 with a seek table from %d ms", offset)
                << QStringLiteral("Отлив (VBR).mp3") << mp3WithSeekTable << 44100 << 0.0 << offset << false;
            QTest::addRow("VBR MP3 without one from %d ms", offset)
                << QStringLiteral("Утро_над_заливом_VBR.mp3") << mp3WithoutSeekTable << 44100
                << 1105 / 44100.0 << offset << false;
            QTest::addRow("AAC cue from %d ms", offset)
                << QStringLiteral("Тема_порта.m4a") << aac << 48000 << 0.0 << offset << false;
            QTest::addRow("44.1 kHz AAC with its priming edited out from %d ms", offset)
                << QStringLiteral("IMG_5731.MP4")
                << aac + QStringList{QStringLiteral("-f"), QStringLiteral("mp4")} << 44100 << 0.0 << offset
                << false;
        }
        QTest::addRow("96 kHz 24-bit WAV") << QStringLiteral("ZOOM0041.WAV")
                                           << QStringList{QStringLiteral("-c:a"), QStringLiteral("pcm_s24le")}
                                           << 96000 << 0.0 << 2250 << false;
        QTest::addRow("44.1 kHz 16-bit WAV")
            << QStringLiteral("Гимн_44k.wav")
            << QStringList{QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")} << 44100 << 0.0 << 2250
            << false;
        // A WAV shorter than the clip: what plays after its end is silence, and the next clip
        // starts on time.
        QTest::addRow("WAV shorter than its clip")
            << QStringLiteral("Атмосфера_порт.wav")
            << QStringList{QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-t"),
                           QStringLiteral("3.0")}
            << 48000 << 0.0 << 2250 << false;
    }

    void placesEveryStreamWhereItsContainerStartsIt()
    {
        QFETCH(QString, medium);
        QFETCH(QStringList, make);
        QFETCH(int, rate);
        QFETCH(double, soundStarts);
        QFETCH(int, offsetMs);
        QFETCH(bool, picture);
        // The bursts at uneven times of the sound as generated, from its first sample.
        const QList<double> bursts{0.5, 1.3, 2.71, 3.37, 3.96, 4.52};
        const QString source = path(medium);
        QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")};
        if (picture)
            arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                      << QStringLiteral("testsrc=s=160x90:r=25:d=6") << QStringLiteral("-itsoffset")
                      << QString::number(soundStarts, 'f', 6);
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("aevalsrc=%1:s=%2:d=5").arg(clicksAt(bursts)).arg(rate);
        QVERIFY2(runTool("ffmpeg", arguments + make + QStringList{source}), qPrintable(medium));

        const QString output = path(QStringLiteral("out/mix.m4a"));
        Engine engine;
        engine.send(
            command(1, QStringLiteral("audio.mixdown"),
                    mixdown(output, {clip(source, 0, offsetMs, 1500), clip(m_clicks, 1500, 0, 600)})));
        QCOMPARE(engine.reply(1, 60000).value(QStringLiteral("type")).toString(), QStringLiteral("result"));

        // Where the medium's time puts each burst, and the plain WAV's burst at 0.5 s into it.
        const double shortEnd = medium.startsWith(QStringLiteral("Атмосфера")) ? 3.0 : 1e9;
        QList<double> expected;
        for (const double at : bursts) {
            const double inClip = soundStarts + at - offsetMs / 1000.0;
            if (inClip > 0.02 && inClip < 1.48 && at < shortEnd)
                expected << inClip;
        }
        expected << 2.0;
        const QList<double> heard = tavlin::test::burstPeaks(decode(output));
        QString told;
        for (const double at : heard)
            told += QStringLiteral(" %1").arg(at, 0, 'f', 5);
        QVERIFY2(heard.size() == expected.size(), qPrintable(QStringLiteral("heard at") + told));
        for (qsizetype index = 0; index < heard.size(); ++index)
            QVERIFY2(std::abs(heard[index] - expected[index]) < 0.001,
                     qPrintable(QStringLiteral("burst %1 at %2 s, not %3 s; heard at%4")
                                    .arg(index)
                                    .arg(heard[index], 0, 'f', 5)
                                    .arg(expected[index], 0, 'f', 5)
                                    .arg(told)));
    }

    // A camera file of a picture, then a stereo track (300 Hz left, 1000 Hz right) and two mono
    // tracks (1500 Hz, 2100 Hz): its channels are numbered across the tracks, 1 to 4, and a clip
    // that names none sounds all four.
    void mixesTheChannelsOfEveryStream()
    {
        const QString camera = path(QStringLiteral("camera-tracks.mov"));
        QVERIFY(runTool("ffmpeg",
                        {QStringLiteral("-v"),
                         QStringLiteral("error"),
                         QStringLiteral("-y"),
                         QStringLiteral("-f"),
                         QStringLiteral("lavfi"),
                         QStringLiteral("-i"),
                         QStringLiteral("color=c=gray:s=64x36:r=25:d=2"),
                         QStringLiteral("-f"),
                         QStringLiteral("lavfi"),
                         QStringLiteral("-i"),
                         QStringLiteral("aevalsrc=0.125*sin(2*PI*300*t)|0.125*sin(2*PI*1000*t):s=48000:d=2"),
                         QStringLiteral("-f"),
                         QStringLiteral("lavfi"),
                         QStringLiteral("-i"),
                         QStringLiteral("sine=f=1500:d=2:sample_rate=48000"),
                         QStringLiteral("-f"),
                         QStringLiteral("lavfi"),
                         QStringLiteral("-i"),
                         QStringLiteral("sine=f=2100:d=2:sample_rate=48000"),
                         QStringLiteral("-map"),
                         QStringLiteral("0:v"),
                         QStringLiteral("-map"),
                         QStringLiteral("1:a"),
                         QStringLiteral("-map"),
                         QStringLiteral("2:a"),
                         QStringLiteral("-map"),
                         QStringLiteral("3:a"),
                         QStringLiteral("-c:v"),
                         QStringLiteral("mpeg4"),
                         QStringLiteral("-c:a"),
                         QStringLiteral("pcm_s24le"),
                         camera}));
        const QString output = path(QStringLiteral("out/tracks.m4a"));
        Engine engine;
        engine.send(command(1, QStringLiteral("audio.mixdown"),
                            mixdown(output, {clip(camera, 0, 0, 400, 2),     // 1000 Hz
                                             clip(camera, 500, 0, 400, 3),   // 1500 Hz
                                             clip(camera, 1000, 0, 400, 4),  // 2100 Hz
                                             clip(camera, 1500, 0, 400)}))); // all four
        const QJsonObject reply = engine.reply(1);
        QCOMPARE(reply.value(QStringLiteral("type")).toString(), QStringLiteral("result"));
        const std::vector<float> samples = decode(output);
        for (const auto &[from, frequency] :
             {std::pair{50, 1000.0}, std::pair{550, 1500.0}, std::pair{1050, 2100.0}}) {
            const Window heard = measure(samples, from, from + 300);
            QVERIFY2(
                heard.rms > 0.05 && std::abs(heard.frequency - frequency) < 30,
                qPrintable(
                    QStringLiteral("%1 Hz at %2 ms: %3 Hz").arg(frequency).arg(from).arg(heard.frequency)));
        }
        // Each of the four at a quarter of its amplitude: the sum's power is four sixteenths of one.
        const Window all = measure(samples, 1550, 1850);
        QVERIFY2(std::abs(all.rms - 0.125 / std::sqrt(2.0) / 2) < 0.01, qPrintable(QString::number(all.rms)));

        engine.send(command(2, QStringLiteral("audio.mixdown"),
                            mixdown(path(QStringLiteral("out/past.m4a")), {clip(camera, 0, 0, 400, 5)})));
        const QJsonObject past = engine.reply(2);
        QCOMPARE(past.value(QStringLiteral("type")).toString(), QStringLiteral("error"));
        QCOMPARE(engine_mixdown_test::code(past), QStringLiteral("source-channel-missing"));
    }

    // A clip played faster or slower than its source takes the stretch of the source it names and
    // keeps its pitch: the steps of the source fall where the speed puts them.
    void playsASourceFasterOrSlower()
    {
        const QString output = path(QStringLiteral("out/speed.m4a"));
        Engine engine;
        engine.send(
            command(5, QStringLiteral("audio.mixdown"),
                    mixdown(output, {retimed(m_steps, 0, 0, 1000, 2000),         // seconds 0 and 1
                                     retimed(m_steps, 1500, 2000, 2000, 1000),   // second 2, slowly
                                     retimed(m_steps, 4000, 1000, 400, 100)}))); // a tenth of second 1
        const QJsonObject reply = engine.reply(5);
        QCOMPARE(reply.value(QStringLiteral("type")).toString(), QStringLiteral("result"));
        QCOMPARE(silentSources(reply), QStringList()); // every clip is within its source
        const std::vector<float> samples = decode(output);
        QVERIFY(samples.size() >= 4350 * 16);
        struct Expected
        {
            int from, to;
            double frequency;
        };
        for (const Expected &e : {Expected{60, 440, 300}, Expected{560, 940, 500}, Expected{1600, 3400, 700},
                                  Expected{4060, 4340, 500}}) {
            const Window window = measure(samples, e.from, e.to);
            QVERIFY2(
                window.rms > 0.05 && std::abs(window.frequency - e.frequency) < e.frequency * 0.04,
                qPrintable(QStringLiteral("%1..%2 ms: %3 Hz").arg(e.from).arg(e.to).arg(window.frequency)));
        }
        QVERIFY(measure(samples, 1100, 1400).rms < 0.005);
        QVERIFY(measure(samples, 3600, 3900).rms < 0.005);
    }

    // A camera clip recorded without sound plays silence where it stands: the clips that sound are
    // mixed, and the mix keeps the timeline's length though the silent clip is last.
    void leavesOutClipsWhoseSourceHasNoSound()
    {
        const QString silentVideo = path(QStringLiteral("silent-camera.mov"));
        QVERIFY(makeTone(silentVideo, QStringLiteral("color=c=black:s=64x36:r=10:d=2"),
                         {QStringLiteral("-c:v"), QStringLiteral("mpeg4")}));
        const QString output = path(QStringLiteral("out/partly-silent.m4a"));
        Engine engine;
        engine.send(command(6, QStringLiteral("audio.mixdown"),
                            mixdown(output, {clip(m_mono, 0, 0, 1000), clip(silentVideo, 500, 0, 1000),
                                             clip(silentVideo, 2000, 0, 1000)})));
        const QJsonObject reply = engine.reply(6);
        QCOMPARE(reply.value(QStringLiteral("type")).toString(), QStringLiteral("result"));
        QCOMPARE(silentSources(reply), QStringList{silentVideo});
        const std::vector<float> samples = decode(output);
        QVERIFY2(samples.size() >= 2950 * 16, qPrintable(QString::number(samples.size())));
        QVERIFY(measure(samples, 100, 900).rms > 0.05);
        QVERIFY(measure(samples, 1100, 2900).rms < 0.005);
    }

    // A recording cut short (its header still promises all of it) plays what it holds, then silence,
    // as the editor plays a medium that has ended; a clip past its end is silence, and the mix is
    // made because another clip is heard.
    void playsWhatACutShortRecordingHolds()
    {
        const QString cut = path(QStringLiteral("cut-recorder.wav"));
        QVERIFY(QFile::copy(m_mono, cut));
        QVERIFY(QFile::resize(cut, 44 + 44100 * 2)); // the first second of 16-bit mono samples
        const QString output = path(QStringLiteral("out/cut-short.m4a"));
        Engine engine;
        engine.send(command(9, QStringLiteral("audio.mixdown"),
                            mixdown(output, {clip(cut, 0, 0, 2000), clip(cut, 2500, 1500, 500)})));
        const QJsonObject reply = engine.reply(9);
        QCOMPARE(reply.value(QStringLiteral("type")).toString(), QStringLiteral("result"));
        QCOMPARE(silentSources(reply), QStringList{cut});
        const std::vector<float> samples = decode(output);
        QVERIFY2(samples.size() >= 2950 * 16, qPrintable(QString::number(samples.size())));
        const Window held = measure(samples, 100, 900);
        QVERIFY2(held.rms > 0.05 && std::abs(held.frequency - 440) < 15,
                 qPrintable(QString::number(held.rms)));
        QVERIFY(measure(samples, 1100, 2900).rms < 0.005);
        QCOMPARE(leftovers(path(QStringLiteral("out"))), QStringList{QStringLiteral("cut-short.m4a")});
    }

    void overlapsAreSummedWithoutClipping()
    {
        const QString output = path(QStringLiteral("out/overlap.m4a"));
        Engine engine;
        // The two quiet clips play the same tone in phase where they overlap; so do the loud ones.
        engine.send(command(2, QStringLiteral("audio.mixdown"),
                            mixdown(output, {clip(m_mono, 0, 0, 1500), clip(m_mono, 1000, 1000, 1500),
                                             clip(m_loud, 3000, 0, 1000), clip(m_loud, 3000, 0, 1000)})));
        QCOMPARE(engine.reply(2).value(QStringLiteral("type")).toString(), QStringLiteral("result"));
        const std::vector<float> samples = decode(output);
        QVERIFY(samples.size() >= 4000 * 16);
        const Window alone = measure(samples, 200, 900), both = measure(samples, 1100, 1400),
                     loud = measure(samples, 3200, 3800);
        QVERIFY2(both.rms > alone.rms * 1.8,
                 qPrintable(QStringLiteral("%1 %2").arg(both.rms).arg(alone.rms)));
        QVERIFY2(loud.peak < 1.0 && loud.rms > 0.5,
                 qPrintable(QStringLiteral("%1 %2").arg(loud.peak).arg(loud.rms)));
    }

    // A timeline of many clips is mixed in stages; what is heard is the same: each short clip its own
    // tone where it stands, silence between them, a long bed under them summed across the stages'
    // seams, and an overlap at the end limited. Nothing of the stages is left behind.
    void mixesALongTimelineInStages()
    {
        const QString output = path(QStringLiteral("out/stages.m4a"));
        QJsonArray clips;
        constexpr int shortClips = 70;
        for (int index = 0; index < shortClips; ++index)
            clips.append(index % 2 ? clip(m_stereo, index * 500, (index * 70) % 1500, 250, 2) // 1000 Hz
                                   : clip(m_mono, index * 500, (index * 37) % 2500, 250));    // 440 Hz
        clips.append(clip(m_long, 6000, 1000, 20000)); // 220 Hz under the clips of 6 to 26 s
        clips.append(clip(m_loud, 35500, 0, 1000));
        clips.append(clip(m_loud, 35500, 0, 1000));
        Engine engine;
        engine.send(command(8, QStringLiteral("audio.mixdown"), mixdown(output, clips)));
        QCOMPARE(engine.reply(8, 120000).value(QStringLiteral("type")).toString(), QStringLiteral("result"));
        const QList<double> progress = engine.progress();
        QVERIFY(progress.size() > 2);
        QCOMPARE(progress.first(), 0.0);
        QCOMPARE(progress.last(), 1.0);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));

        QByteArray probe;
        QVERIFY(runTool("ffprobe",
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                         QStringLiteral("stream=duration_ts"), QStringLiteral("-of"), QStringLiteral("json"),
                         output},
                        &probe));
        QCOMPARE(QJsonDocument::fromJson(probe)
                     .object()
                     .value(QStringLiteral("streams"))
                     .toArray()
                     .first()
                     .toObject()
                     .value(QStringLiteral("duration_ts"))
                     .toInteger(),
                 36500 * 16);
        const std::vector<float> samples = decode(output);
        QVERIFY(samples.size() >= 36500 * 16);
        const double tone = 0.125 / std::sqrt(2.0); // the generated tones' level
        for (int index = 0; index < shortClips; ++index) {
            const int start = index * 500;
            const bool bed = start >= 6000 && start < 26000;
            const Window inside = measure(samples, start + 40, start + 210),
                         between = measure(samples, start + 310, start + 440);
            const QString where = QStringLiteral("clip %1: %2 rms, %3 Hz; after it %4 rms, %5 Hz")
                                      .arg(index)
                                      .arg(inside.rms)
                                      .arg(inside.frequency)
                                      .arg(between.rms)
                                      .arg(between.frequency);
            if (bed) {
                QVERIFY2(std::abs(inside.rms - tone * std::sqrt(2.0)) < tone * 0.2, qPrintable(where));
                QVERIFY2(std::abs(between.rms - tone) < tone * 0.15 && std::abs(between.frequency - 220) < 15,
                         qPrintable(where));
            } else {
                QVERIFY2(std::abs(inside.rms - tone) < tone * 0.15 &&
                             std::abs(inside.frequency - (index % 2 ? 1000 : 440)) < (index % 2 ? 40 : 20),
                         qPrintable(where));
                QVERIFY2(between.rms < 0.005, qPrintable(where));
            }
        }
        const Window loud = measure(samples, 35600, 36400);
        QVERIFY2(loud.peak < 1.0 && loud.rms > 0.5,
                 qPrintable(QStringLiteral("%1 %2").arg(loud.peak).arg(loud.rms)));
        QCOMPARE(leftovers(path(QStringLiteral("out"))), QStringList{QStringLiteral("stages.m4a")});
    }

    void refusesBadRequests_data()
    {
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("faulty"); // the source file the refusal names

        const QString output = path(QStringLiteral("out/bad.m4a"));
        const QString text = path(QStringLiteral("notes.txt"));
        QFile notes(text);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not audio\n");
        notes.close();

        QTest::newRow("missing source")
            << mixdown(output, {clip(m_mono, 0, 0, 500), clip(path(QStringLiteral("gone.wav")), 0, 0, 500)})
            << "source-missing" << path(QStringLiteral("gone.wav"));
        QTest::newRow("source not media")
            << mixdown(output, {clip(text, 0, 0, 500)}) << "source-unreadable" << text;
        QTest::newRow("source a folder")
            << mixdown(output, {clip(m_folder.path(), 0, 0, 500)}) << "source-unreadable" << m_folder.path();
        // A camera clip without sound: the engine says so, apart from an unreadable file.
        const QString silentVideo = path(QStringLiteral("silent.mov"));
        QVERIFY(makeTone(silentVideo, QStringLiteral("color=c=black:s=64x36:r=10:d=2"),
                         {QStringLiteral("-c:v"), QStringLiteral("mpeg4")}));
        QTest::newRow("source without audio")
            << mixdown(output, {clip(silentVideo, 0, 0, 500)}) << "source-without-audio" << QString();
        // Files found under the timeline's names that are not the media it was edited with.
        QTest::newRow("channel 3 of a two-channel file")
            << mixdown(output, {clip(m_mono, 0, 0, 500), clip(m_stereo, 500, 0, 500, 3)})
            << "source-channel-missing" << m_stereo;
        QTest::newRow("channel 2 of a mono file")
            << mixdown(output, {clip(m_stereo, 0, 0, 500, 1), clip(m_mono, 500, 0, 500, 2)})
            << "source-channel-missing" << m_mono;
        QTest::newRow("every clip starts past its file's end")
            << mixdown(output, {clip(m_stereo, 0, 2000, 500, 2), clip(m_mono, 800, 3500, 500)})
            << "source-without-audio" << QString();
        QTest::newRow("a picture-only file and a clip past its file's end")
            << mixdown(output, {clip(silentVideo, 0, 0, 500), clip(m_mono, 600, 3000, 400)})
            << "source-without-audio" << QString();
        const QString empty = path(QStringLiteral("empty.mov"));
        QVERIFY(QFile(empty).open(QIODevice::WriteOnly));
        QTest::newRow("zero-byte file") << mixdown(output, {clip(m_mono, 0, 0, 500), clip(empty, 0, 0, 500)})
                                        << "source-unreadable" << empty;
        // A camera file copied off its card before the recording ended: the index at its end is missing.
        const QString cut = path(QStringLiteral("cut-camera.mov"));
        QVERIFY(makeTone(cut, QStringLiteral("sine=f=440:d=2:sample_rate=48000"),
                         {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("color=c=gray:s=64x36:r=25:d=2"), QStringLiteral("-c:v"),
                          QStringLiteral("mpeg4")}));
        QVERIFY(QFile::resize(cut, QFileInfo(cut).size() / 2));
        QTest::newRow("camera file without its index")
            << mixdown(output, {clip(cut, 0, 0, 500)}) << "source-unreadable" << cut;
        const QString picture = path(QStringLiteral("still.mov"));
        QVERIFY(makeTone(picture, QStringLiteral("color=c=red:s=16x16:d=1"),
                         {QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
                          QStringLiteral("image2")}));
        QTest::newRow("a JPEG named .mov")
            << mixdown(output, {clip(picture, 0, 0, 500)}) << "source-without-audio" << QString();
        const QString misnamed = path(QStringLiteral("notes.mov"));
        QVERIFY(QFile::copy(text, misnamed));
        QTest::newRow("a text file named .mov")
            << mixdown(output, {clip(m_mono, 0, 0, 500), clip(misnamed, 0, 0, 500)}) << "source-unreadable"
            << misnamed;
        const QString dangling = path(QStringLiteral("dangling.wav"));
        QVERIFY(QFile::link(path(QStringLiteral("moved-away.wav")), dangling));
        QTest::newRow("dangling link")
            << mixdown(output, {clip(dangling, 0, 0, 500)}) << "source-missing" << dangling;
        if (::geteuid() != 0) {
            const QString locked = path(QStringLiteral("locked.wav"));
            QVERIFY(QFile::copy(m_mono, locked));
            QVERIFY(QFile::setPermissions(locked, QFile::WriteOwner));
            QTest::newRow("no permission")
                << mixdown(output, {clip(locked, 0, 0, 500)}) << "source-unreadable" << locked;
        }
        QJsonObject channelZero = clip(m_stereo, 0, 0, 500);
        channelZero.insert(QStringLiteral("sourceChannel"), 0);
        QTest::newRow("channel 0") << mixdown(output, {channelZero}) << "invalid-clip" << QString();
        QTest::newRow("zero duration")
            << mixdown(output, {clip(m_mono, 0, 0, 0)}) << "invalid-clip" << QString();
        QTest::newRow("negative start")
            << mixdown(output, {clip(m_mono, -1, 0, 500)}) << "invalid-clip" << QString();
        QJsonObject fractional = clip(m_mono, 0, 0, 500);
        fractional.insert(QStringLiteral("offsetMs"), 0.5);
        QTest::newRow("fractional offset") << mixdown(output, {fractional}) << "invalid-clip" << QString();
        QTest::newRow("no source taken")
            << mixdown(output, {retimed(m_mono, 0, 0, 500, 0)}) << "invalid-clip" << QString();
        QTest::newRow("a fraction of a millisecond of source")
            << mixdown(output, {retimed(m_mono, 0, 0, 500, 100.5)}) << "invalid-clip" << QString();
        QTest::newRow("more than 64 times faster")
            << mixdown(output, {retimed(m_mono, 0, 0, 10, 641)}) << "invalid-clip" << QString();
        QTest::newRow("more than 64 times slower")
            << mixdown(output, {retimed(m_mono, 0, 0, 641, 10)}) << "invalid-clip" << QString();
        QTest::newRow("relative source")
            << mixdown(output, {clip(QStringLiteral("mono.wav"), 0, 0, 500)}) << "invalid-clip" << QString();
        QTest::newRow("no clips") << mixdown(output, {}) << "invalid-payload" << QString();
        QTest::newRow("output folder missing")
            << mixdown(path(QStringLiteral("nowhere/bad.m4a")), {clip(m_mono, 0, 0, 500)})
            << "output-unwritable" << QString();
        QTest::newRow("relative output") << mixdown(QStringLiteral("bad.m4a"), {clip(m_mono, 0, 0, 500)})
                                         << "invalid-payload" << QString();
        QJsonObject noArtifact = mixdown(output, {clip(m_mono, 0, 0, 500)});
        noArtifact.insert(QStringLiteral("artifact"), QStringLiteral("artifact://"));
        QTest::newRow("empty artifact path") << noArtifact << "invalid-payload" << QString();
    }

    void refusesBadRequests()
    {
        QFETCH(QJsonObject, payload);
        QFETCH(QString, code);
        QFETCH(QString, faulty);
        Engine engine;
        engine.send(command(3, QStringLiteral("audio.mixdown"), payload));
        const QJsonObject reply = engine.reply(3);
        QCOMPARE(reply.value(QStringLiteral("type")).toString(), QStringLiteral("error"));
        QCOMPARE(engine_mixdown_test::code(reply), code);
        // The editor is told which file to put back.
        const QJsonObject error = reply.value(QStringLiteral("payload")).toObject();
        QCOMPARE(error.value(QStringLiteral("source")).toString(), faulty);
        QCOMPARE(error.contains(QStringLiteral("source")), !faulty.isEmpty());
        QVERIFY(leftovers(path(QStringLiteral("out"))).isEmpty());
        engine.send(command(4, QStringLiteral("ping"), {}));
        QCOMPARE(engine.reply(4).value(QStringLiteral("type")).toString(), QStringLiteral("result"));
    }

    // A full disk under the output is said in the words the application tells apart, and the
    // partial file goes.
    void namesAFullDisk()
    {
        tavlin::test::SmallDisk disk(8192);
        if (!disk.isMounted())
            QSKIP("mounting a small file system needs root");
        Engine engine;
        engine.send(
            command(9, QStringLiteral("audio.mixdown"),
                    mixdown(disk.filePath(QStringLiteral("full.m4a")), {clip(m_long, 0, 0, 60'000)})));
        const QJsonObject reply = engine.reply(9);
        QVERIFY2(code(reply) == QStringLiteral("output-unwritable"),
                 QJsonDocument(reply).toJson(QJsonDocument::Compact).constData());
        const QString message =
            reply.value(QStringLiteral("payload")).toObject().value(QStringLiteral("message")).toString();
        QVERIFY2(tavlin::LocalAudioMixdownCoordinator::isDiskFull(
                     tavlin::SidecarFailure::remote(code(reply), message)),
                 qPrintable(message));
        QVERIFY(leftovers(disk.path()).isEmpty());
    }

    // A partial file of the same output whose lock another writer holds is neither taken over nor
    // removed.
    void refusesAnOutputThatIsBeingWritten()
    {
        const QString partial = path(QStringLiteral("out/.busy.m4a.partial"));
        QFile other(partial);
        QVERIFY(other.open(QIODevice::WriteOnly));
        QCOMPARE(other.write("other"), 5);
        QVERIFY(other.flush());
        QCOMPARE(::flock(other.handle(), LOCK_EX | LOCK_NB), 0);
        Engine engine;
        engine.send(command(8, QStringLiteral("audio.mixdown"),
                            mixdown(path(QStringLiteral("out/busy.m4a")), {clip(m_mono, 0, 0, 500)})));
        const QJsonObject reply = engine.reply(8);
        QCOMPARE(code(reply), QStringLiteral("output-unwritable"));
        QCOMPARE(leftovers(path(QStringLiteral("out"))), QStringList{QStringLiteral(".busy.m4a.partial")});
        other.close();
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("other"));
    }

    // The partial a killed engine left holds no lock: the next run for that output takes it over,
    // and the mix ends in place with nothing left beside it.
    void takesOverTheUnlockedPartialOfAKilledEngine()
    {
        QFile left(path(QStringLiteral("out/.again.m4a.partial")));
        QVERIFY(left.open(QIODevice::WriteOnly));
        QCOMPARE(left.write(QByteArray(100000, 'x')), 100000);
        left.close();
        const QString output = path(QStringLiteral("out/again.m4a"));
        Engine engine;
        engine.send(command(9, QStringLiteral("audio.mixdown"), mixdown(output, {clip(m_mono, 0, 0, 500)})));
        QCOMPARE(engine.reply(9).value(QStringLiteral("type")).toString(), QStringLiteral("result"));
        QCOMPARE(leftovers(path(QStringLiteral("out"))), QStringList{QStringLiteral("again.m4a")});
        QVERIFY(!decode(output).empty());
    }

    // Under a file-size limit (ulimit -f) the write past it fails rather than killing ffmpeg: the
    // limit is named in the words the application tells apart, and nothing is left, in one pass
    // or in the parts of a staged mix.
    void failedWriteLeavesNothing_data()
    {
        QTest::addColumn<int>("clips");
        QTest::newRow("one pass") << 1;
        QTest::newRow("in stages") << 40;
    }
    void failedWriteLeavesNothing()
    {
        QFETCH(int, clips);
        const QString output = path(QStringLiteral("out/full.m4a"));
        QJsonArray cut;
        for (int index = 0; index < clips; ++index)
            cut.append(clip(m_long, index * 60'000 / clips, index * 1'000, 60'000 / clips));
        Engine engine(16384);
        engine.send(command(7, QStringLiteral("audio.mixdown"), mixdown(output, cut)));
        const QJsonObject reply = engine.reply(7);
        QCOMPARE(reply.value(QStringLiteral("type")).toString(), QStringLiteral("error"));
        QVERIFY2(code(reply) == QStringLiteral("output-too-large"),
                 QJsonDocument(reply).toJson(QJsonDocument::Compact).constData());
        const QString message =
            reply.value(QStringLiteral("payload")).toObject().value(QStringLiteral("message")).toString();
        QVERIFY(tavlin::LocalAudioMixdownCoordinator::passesFileSizeLimit(
            tavlin::SidecarFailure::remote(code(reply), message)));
        QVERIFY(leftovers(path(QStringLiteral("out"))).isEmpty());
        // The engine itself lives on.
        engine.send(command(8, QStringLiteral("ping"), {}));
        QCOMPARE(engine.reply(8).value(QStringLiteral("type")).toString(), QStringLiteral("result"));
    }

    // However the engine is ended mid-mix, no ffmpeg of its group and no output remain.
    void endingMidMixLeavesNothing_data()
    {
        QTest::addColumn<int>("how");    // 0: end of input, else a signal
        QTest::addColumn<bool>("group"); // the signal goes to the whole group, as a stop sends it
        QTest::newRow("end of input") << 0 << false;
        QTest::newRow("terminate the engine") << int(SIGTERM) << false;
        QTest::newRow("terminate the group") << int(SIGTERM) << true;
        QTest::newRow("kill the engine") << int(SIGKILL) << false;
    }

    void endingMidMixLeavesNothing()
    {
        QFETCH(int, how);
        QFETCH(bool, group);
        const QString output = path(QStringLiteral("out/long.m4a"));
        Engine engine;
        const qint64 engineGroup = engine
                                       .waitFor([](const QJsonObject &message) {
                                           return message.value(QStringLiteral("payload"))
                                               .toObject()
                                               .contains(QStringLiteral("processGroupID"));
                                       })
                                       .value(QStringLiteral("payload"))
                                       .toObject()
                                       .value(QStringLiteral("processGroupID"))
                                       .toInteger();
        QCOMPARE(engineGroup, engine.process().processId());
        engine.send(command(5, QStringLiteral("audio.mixdown"),
                            mixdown(output, {clip(m_long, 0, 0, 600000), clip(m_long, 300000, 0, 600000)})));
        QVERIFY(!engine
                     .waitFor([](const QJsonObject &message) {
                         return message.value(QStringLiteral("payload"))
                                    .toObject()
                                    .value(QStringLiteral("progress"))
                                    .toDouble() > 0;
                     })
                     .isEmpty());
        QVERIFY(!groupMembers(engineGroup).isEmpty());

        // Commands run side by side: a ping is answered while the mix goes on.
        engine.send(command(6, QStringLiteral("ping"), {}));
        QCOMPARE(engine.reply(6, 5000).value(QStringLiteral("type")).toString(), QStringLiteral("result"));

        if (how == 0)
            engine.process().closeWriteChannel();
        else
            ::kill(group ? -pid_t(engineGroup) : pid_t(engineGroup), how);
        QVERIFY(engine.process().waitForFinished(tavlin::test::scaledMs(5000)));
        QTRY_VERIFY_WITH_TIMEOUT(groupMembers(engineGroup).isEmpty(), 3000);
        QVERIFY(!QFileInfo::exists(output));
        if (how == 0)
            QCOMPARE(code(engine.reply(5, 1000)), QStringLiteral("cancelled"));
        // A killed engine cannot clean up; its partial file is named after the output, so whoever
        // asked for that output can find it.
        QCOMPARE(leftovers(path(QStringLiteral("out"))),
                 how == SIGKILL ? QStringList{QStringLiteral(".long.m4a.partial")} : QStringList());
    }
};

TAVLIN_TEST(EngineMixdownTest)

} // namespace engine_mixdown_test

#include "EngineMixdownTest.moc"
#include "support/TestTime.h"
