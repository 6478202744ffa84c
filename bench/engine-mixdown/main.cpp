// bench-engine-mixdown [ENGINE] [SEED] [ROUNDS]: mixes with the engine a timeline shaped like an
// interview edit, drawn from SEED (default 59) so that runs compare, and the same timeline with one
// hand-written ffmpeg command; each side ROUNDS times in alternation (default 3), the fastest run
// of each counting. The bar: the engine within 1.1 times the hand-written command on the 60-minute
// timeline, and its peak memory flat in the length.
//
// The input: twelve media generated once, sound-like rather than tones (pink noise band-passed
// and gated into syllables and phrases, with room noise under it; music of chords, tremolo and
// hi-hat bursts), in the containers editors hand over: two camera MOVs with PCM (24- and 16-bit)
// and a small video track, a camera MP4 and a phone MP4 with AAC (the phone's mono at 44.1 kHz),
// three 4-channel 24-bit WAV takes of a recorder (two lavaliers, boom, mix), a mono 16-bit
// 44.1 kHz archive WAV, a stereo room tone, two MP3 and one AAC music cue; their names hold
// spaces, Cyrillic, accents, quotes, brackets and punctuation. The timeline has five tracks:
// dialogue of cuts from a second to a minute (mostly a few seconds) from the recorder's
// lavaliers and the cameras, with straight cuts, crossfades, short fades and gaps; a second
// voice overlapping it in split edits; B-roll sound from the handheld cameras, now and then
// retimed; music cues under it all with fades and ducking keyframes; room tone over stretches.
// Clips carry no level, one level or a keyframed one. That is about 500 clips in the hour.
//
// The hand-written command is what someone writing the mix by hand would run: every clip its own
// seeked and cut input, panned to mono, resampled, levelled and faded on its own samples, the
// clips of each track in A/B rolls joined with the silence between them, the rolls summed, and
// the engine's limiter and encoder after it. ffmpeg's filter scheduler looks over every filter of
// the graph for each step, so that one command's time grows with the clip count times the length:
// over hundreds of clips the ratio flatters whatever splits the work, and the rows by length below
// show how the engine itself grows.
//
// It then prints the engine's peak memory (engine and its largest child) over the 15-, 30- and
// 60-minute timelines of the same seed, whose clip counts grow with their length. Last, the
// timeline it was first measured on, kept as rows of their own: eight clips of pure tones laid
// end to end (one overlap, one gap, a stereo channel pick), against its own hand-written command.
#include "../SoundLike.h"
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

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

using tavlin::bench::decimal;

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

// The bench's generator, with a level as an editor sets it, in tenths of a decibel.
class Random : public tavlin::bench::SeededRandom
{
public:
    using SeededRandom::SeededRandom;
    double decibels(int low, int high) { return double(between(low * 10, high * 10)) / 10; }
};

enum class Curve { linear, quadratic, invertedQuadratic, sCurve, equalPower };

const char *curveName(Curve curve)
{
    switch (curve) {
    case Curve::linear:
        break;
    case Curve::quadratic:
        return "quadratic";
    case Curve::invertedQuadratic:
        return "invertedQuadratic";
    case Curve::sCurve:
        return "sCurve";
    case Curve::equalPower:
        return "equalPower";
    }
    return "linear";
}

// The fade filter's name for the same curve.
const char *fadeFilterCurve(Curve curve)
{
    switch (curve) {
    case Curve::linear:
        break;
    case Curve::quadratic:
        return "qua";
    case Curve::invertedQuadratic:
        return "ipar";
    case Curve::sCurve:
        return "hsin";
    case Curve::equalPower:
        return "qsin";
    }
    return "tri";
}

struct GainPoint
{
    qint64 atMs;
    double decibels;
};

struct Clip
{
    int source = 0;
    qint64 startMs = 0, offsetMs = 0, durationMs = 0;
    int channel = 0; // 0: all channels
    int track = 0;
    std::optional<qint64> sourceDurationMs = {}; // retimed
    std::vector<GainPoint> gain = {};
    qint64 fadeInMs = 0, fadeOutMs = 0;
    Curve fadeInCurve = Curve::linear, fadeOutCurve = Curve::linear;

    qint64 endMs() const { return startMs + durationMs; }
    qint64 sourceMs() const { return sourceDurationMs.value_or(durationMs); }
};

struct Medium
{
    QString path;
    int channels;
    qint64 lengthMs;
};

// The timeline the bench was first measured on: eight tone clips laid end to end over `minutes`,
// with one overlap, one gap and a stereo channel pick.
constexpr int toneClipCount = 8;
constexpr qint64 toneSourceLeadMs = 5000;

std::vector<Clip> toneTimeline(int minutes)
{
    const qint64 length = qint64(minutes) * 60000 / toneClipCount;
    std::vector<Clip> clips;
    for (int index = 0; index < toneClipCount; ++index) {
        Clip clip{.source = index,
                  .startMs = index * length,
                  .offsetMs = toneSourceLeadMs,
                  .durationMs = length,
                  .channel = index % 2 ? 2 : 0};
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

bool generateTones(const QTemporaryDir &folder, std::vector<Medium> &media)
{
    // Long enough for the 60-minute timeline; odd ones stereo with a second tone on the right.
    const qint64 sourceSeconds = 60 * 60 / toneClipCount + 10 + toneSourceLeadMs / 1000;
    for (int index = 0; index < toneClipCount; ++index) {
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
            return false;
        }
        media.push_back({path, index % 2 ? 2 : 1, sourceSeconds * 1000});
    }
    return true;
}

// Where each medium of the interview edit stands in `media`.
enum MediumIndex {
    cameraA,
    cameraB,
    cameraC,
    phone,
    takeOne,
    takeTwo,
    takeThree,
    archive,
    roomTone,
    musicOne,
    musicTwo,
    musicThree,
    mediumCount
};

struct MediumSpec
{
    const char *name;
    int rate, channels;
    qint64 seconds;
    const char *codec; // the audio encoder and its options, blank-separated
    const char *format;
    int videoRate; // 0: sound only
};

// Names as they come off cards and out of editors' bins.
constexpr MediumSpec mediumSpecs[mediumCount] = {
    {"A-cam_0412 Интервью.mov", 48000, 2, 25 * 60, "pcm_s24le", "mov", 25},
    {"B-cam wide — Zoë's take.mov", 48000, 2, 25 * 60, "pcm_s16le", "mov", 25},
    {"C-cam handheld (2) [B-roll].mp4", 48000, 2, 18 * 60, "aac -b:a 192k", "mp4", 25},
    {"phone vlog, café \"été\".mp4", 44100, 1, 8 * 60, "aac -b:a 96k", "mp4", 30},
    {"Рекордер T01 [lav1, lav2, boom, mix].wav", 48000, 4, 20 * 60, "pcm_s24le", "wav", 0},
    {"Рекордер T02 [lav1, lav2, boom, mix].wav", 48000, 4, 20 * 60, "pcm_s24le", "wav", 0},
    {"recorder T03 #2 & room; Ålesund.wav", 48000, 4, 15 * 60, "pcm_s24le", "wav", 0},
    {"archive interview 1998 (mono) ¼.wav", 44100, 1, 10 * 60, "pcm_s16le", "wav", 0},
    {"room tone – salle d'attente.wav", 48000, 2, 2 * 60, "pcm_s24le", "wav", 0},
    {"Музыка cue 1 – Восход.mp3", 44100, 2, 4 * 60, "libmp3lame -b:a 256k", "mp3", 0},
    {"music cue 2; ending (soft) = 90bpm.m4a", 48000, 2, 210, "aac -b:a 256k", "mp4", 0},
    {"Piste 3 · déjà vu.mp3", 44100, 2, 5 * 60, "libmp3lame -b:a 192k", "mp3", 0},
};

QStringList generation(Random &random, const MediumSpec &spec, const QString &path)
{
    QString sound;
    const int index = int(&spec - mediumSpecs);
    if (index >= musicOne) {
        sound = tavlin::bench::musicSound(random, spec.rate, spec.seconds);
    } else if (spec.channels == 4) {
        // Two lavaliers, the boom (quieter, both voices) and the recorder's own mix.
        for (int channel = 0; channel < 4; ++channel)
            sound += tavlin::bench::voiceSound(random, spec.rate, spec.seconds, channel == 2 ? 0.35 : 0.7) +
                     QStringLiteral("[v%1];").arg(channel);
        sound += QStringLiteral("[v0][v1][v2][v3]join=inputs=4:channel_layout=4.0");
    } else {
        sound = tavlin::bench::voiceSound(random, spec.rate, spec.seconds, 0.6);
        if (spec.channels == 2)
            sound += QStringLiteral(",pan=stereo|c0=c0|c1=0.9*c0");
    }
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")};
    if (spec.videoRate)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("color=c=0x%1:s=64x36:r=%2:d=%3")
                         .arg(0x204060 + random.below(0x8080), 6, 16, QLatin1Char('0'))
                         .arg(spec.videoRate)
                         .arg(spec.seconds);
    arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i") << sound;
    if (spec.videoRate)
        arguments << QStringLiteral("-map") << QStringLiteral("0:v") << QStringLiteral("-map")
                  << QStringLiteral("1:a") << QStringLiteral("-c:v") << QStringLiteral("mpeg4")
                  << QStringLiteral("-q:v") << QStringLiteral("20");
    arguments << QStringLiteral("-c:a") << QString::fromLatin1(spec.codec).split(QLatin1Char(' '))
              << QStringLiteral("-ar") << QString::number(spec.rate) << QStringLiteral("-f")
              << QString::fromLatin1(spec.format) << path;
    return arguments;
}

// Generates the media two at a time.
bool generateMedia(Random &random, const QTemporaryDir &folder, std::vector<Medium> &media)
{
    std::vector<QStringList> commands;
    for (const MediumSpec &spec : mediumSpecs) {
        const QString path = folder.filePath(QString::fromUtf8(spec.name));
        commands.push_back(generation(random, spec, path));
        media.push_back({path, spec.channels, spec.seconds * 1000});
    }
    std::vector<std::unique_ptr<QProcess>> running;
    size_t next = 0;
    bool ok = true;
    while (ok && (next < commands.size() || !running.empty())) {
        while (running.size() < 2 && next < commands.size()) {
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(tool("ffmpeg"), commands[next++]);
            running.push_back(std::move(process));
        }
        running.front()->waitForFinished(-1);
        ok = running.front()->exitStatus() == QProcess::NormalExit && running.front()->exitCode() == 0;
        running.erase(running.begin());
    }
    for (const auto &process : running)
        process->waitForFinished(-1);
    if (!ok)
        std::fprintf(stderr, "could not generate the media\n");
    return ok;
}

// Mostly a few seconds, some a second or less than two, some up to a minute.
qint64 dialogueLength(Random &random)
{
    const qint64 roll = random.below(100);
    return roll < 15   ? random.between(800, 2000)
           : roll < 80 ? random.between(2000, 12000)
           : roll < 97 ? random.between(12000, 35000)
                       : random.between(35000, 60000);
}

// No level, the one level the editor set, or a keyframed one of a few points.
void level(Random &random, Clip &clip, int low, int high)
{
    const qint64 roll = random.below(100);
    if (roll < 25)
        return;
    if (roll < 80 || clip.durationMs < 1000) {
        clip.gain.push_back({0, random.decibels(low, high)});
        return;
    }
    const int points = int(random.between(2, 6));
    std::vector<qint64> times;
    for (int point = 0; point < points; ++point)
        times.push_back(random.between(0, clip.durationMs));
    std::sort(times.begin(), times.end());
    for (const qint64 at : times)
        clip.gain.push_back({at, random.decibels(low - 10, high)});
}

Clip cut(Random &random, const std::vector<Medium> &media, int source, int channel, int track, qint64 startMs,
         qint64 durationMs)
{
    Clip clip{.source = source,
              .startMs = startMs,
              .offsetMs = 0,
              .durationMs = durationMs,
              .channel = channel,
              .track = track};
    const qint64 room = media[size_t(source)].lengthMs - durationMs * 2 - 100;
    clip.offsetMs = room > 0 ? random.between(0, room) : 0;
    return clip;
}

// An interview edit of `minutes`: see the header.
std::vector<Clip> interviewTimeline(std::uint64_t seed, int minutes, const std::vector<Medium> &media)
{
    Random random(seed * 1000 + std::uint64_t(minutes));
    const qint64 total = qint64(minutes) * 60000;
    std::vector<Clip> dialogue, voices, broll, music, room;

    // Dialogue, and the second voice that overlaps it in split edits.
    qint64 at = random.between(1500, 4000);
    qint64 fadeIn = 0;
    Curve fadeInCurve = Curve::linear;
    while (at < total - 1000) {
        const qint64 duration = std::min(std::max(dialogueLength(random), 2 * fadeIn + 200), total - at);
        const qint64 roll = random.below(100);
        const int take = takeOne + int(random.below(3));
        Clip clip = roll < 50   ? cut(random, media, take, 1 + int(random.below(2)), 0, at, duration)
                    : roll < 55 ? cut(random, media, take, 3, 0, at, duration)
                    : roll < 80 ? cut(random, media, cameraA + int(random.below(2)), 0, 0, at, duration)
                    : roll < 90 ? cut(random, media, cameraA + int(random.below(2)), 1, 0, at, duration)
                    : roll < 95 ? cut(random, media, cameraC, 0, 0, at, duration)
                                : cut(random, media, archive, 0, 0, at, duration);
        level(random, clip, -9, 7);
        clip.fadeInMs = std::min(fadeIn, duration);
        clip.fadeInCurve = fadeInCurve;
        fadeIn = 0;
        if (!clip.fadeInMs && random.percent(20))
            clip.fadeInMs = random.between(10, 40);
        const qint64 edit = random.below(100);
        if (edit < 14 && duration > 1000) { // a crossfade into the next clip
            const qint64 overlap = std::min(random.between(200, 1500), duration / 2);
            clip.fadeOutMs = overlap;
            clip.fadeOutCurve = fadeInCurve = random.percent(70) ? Curve::equalPower : Curve::linear;
            fadeIn = overlap;
            at = clip.endMs() - overlap;
        } else if (edit < 28) { // a pause
            if (random.percent(40))
                clip.fadeOutMs = random.between(20, 300);
            at = clip.endMs() + random.between(300, 3000);
        } else {
            if (random.percent(15))
                clip.fadeOutMs = random.between(10, 40);
            at = clip.endMs();
        }
        if (random.percent(12) && total - clip.endMs() >= 1000) {
            const qint64 from = std::max(clip.startMs, clip.endMs() - random.between(500, 3000));
            const qint64 length = std::min(random.between(1000, 6000), total - from);
            Clip voice = random.percent(70)
                             ? cut(random, media, take, clip.channel == 1 ? 2 : 1, 1, from, length)
                             : cut(random, media, cameraB, 0, 1, from, length);
            voice.gain.push_back({0, random.decibels(-6, 4)});
            voice.fadeInMs = random.between(20, std::min<qint64>(100, length / 2));
            voice.fadeOutMs = random.between(20, std::min<qint64>(100, length / 2));
            voices.push_back(voice);
        }
        dialogue.push_back(clip);
    }

    // B-roll sound, now and then retimed.
    for (at = random.between(10000, 60000); at < total - 2000; at += random.between(15000, 90000)) {
        const qint64 duration = std::min(random.between(2000, 10000), total - at);
        const qint64 roll = random.below(100);
        Clip clip = cut(random, media, roll < 55 ? cameraC : roll < 85 ? phone : cameraB, 0, 2, at, duration);
        if (random.percent(6)) {
            constexpr double speeds[] = {0.5, 0.8, 1.25, 2};
            clip.sourceDurationMs = qint64(double(duration) * speeds[random.below(4)]);
        }
        clip.gain.push_back({0, random.decibels(-14, -6)});
        clip.fadeInMs = random.between(80, 500);
        clip.fadeOutMs = random.between(80, 500);
        clip.fadeInCurve = clip.fadeOutCurve = Curve::sCurve;
        broll.push_back(clip);
        at += duration;
    }

    // Music cues under it, ducked under the voices.
    for (at = random.percent(30) ? 0 : random.between(0, 20000); at < total - 5000;
         at += random.between(20000, 300000)) {
        const int source = musicOne + int(random.below(3));
        const qint64 duration =
            std::min({random.between(60000, 240000), media[size_t(source)].lengthMs - 2000, total - at});
        Clip clip = cut(random, media, source, 0, 3, at, duration);
        clip.offsetMs = random.between(0, media[size_t(source)].lengthMs - duration - 1000);
        if (random.percent(80))
            clip.fadeInMs = std::min(random.between(500, 4000), duration / 2);
        clip.fadeOutMs = std::min(random.between(1000, 6000), duration / 2);
        clip.fadeInCurve = random.percent(50) ? Curve::quadratic : Curve::linear;
        clip.fadeOutCurve = random.percent(50) ? Curve::invertedQuadratic : Curve::sCurve;
        const double base = random.decibels(-18, -10);
        if (random.percent(70)) {
            for (qint64 point = 0; point < clip.durationMs; point += random.between(8000, 30000)) {
                clip.gain.push_back({point, base});
                const qint64 dip = point + random.between(1000, 3000);
                if (dip < clip.durationMs)
                    clip.gain.push_back({dip, base - random.decibels(6, 12)});
            }
        } else {
            clip.gain.push_back({0, base});
        }
        music.push_back(clip);
        at += duration;
    }

    // Room tone over stretches.
    for (at = random.between(0, 30000); at < total - 5000; at += random.between(30000, 200000)) {
        const qint64 duration =
            std::min({random.between(20000, 110000), media[roomTone].lengthMs - 5000, total - at});
        Clip clip = cut(random, media, roomTone, 0, 4, at, duration);
        clip.offsetMs = random.between(0, media[roomTone].lengthMs - duration - 1000);
        clip.gain.push_back({0, random.decibels(-26, -18)});
        clip.fadeInMs = random.between(200, 1000);
        clip.fadeOutMs = random.between(200, 1000);
        clip.fadeInCurve = clip.fadeOutCurve = Curve::sCurve;
        room.push_back(clip);
        at += duration;
    }

    // Track by track, as an editor's export lists them.
    std::vector<Clip> clips;
    for (std::vector<Clip> *track : {&dialogue, &voices, &broll, &music, &room})
        clips.insert(clips.end(), track->begin(), track->end());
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

QJsonObject engineClip(const std::vector<Medium> &media, const Clip &clip)
{
    QJsonObject object{{QStringLiteral("source"), media[size_t(clip.source)].path},
                       {QStringLiteral("startMs"), double(clip.startMs)},
                       {QStringLiteral("offsetMs"), double(clip.offsetMs)},
                       {QStringLiteral("durationMs"), double(clip.durationMs)}};
    if (clip.channel)
        object.insert(QStringLiteral("sourceChannel"), clip.channel);
    if (clip.sourceDurationMs)
        object.insert(QStringLiteral("sourceDurationMs"), double(*clip.sourceDurationMs));
    if (!clip.gain.empty()) {
        QJsonArray points;
        for (const GainPoint &point : clip.gain)
            points.append(QJsonObject{{QStringLiteral("atMs"), double(point.atMs)},
                                      {QStringLiteral("dB"), point.decibels}});
        object.insert(QStringLiteral("gain"), points);
    }
    if (clip.fadeInMs) {
        object.insert(QStringLiteral("fadeInMs"), double(clip.fadeInMs));
        object.insert(QStringLiteral("fadeInCurve"), QString::fromLatin1(curveName(clip.fadeInCurve)));
    }
    if (clip.fadeOutMs) {
        object.insert(QStringLiteral("fadeOutMs"), double(clip.fadeOutMs));
        object.insert(QStringLiteral("fadeOutCurve"), QString::fromLatin1(curveName(clip.fadeOutCurve)));
    }
    return object;
}

// With `measureMemory` the engine and its children are sampled every 20 ms; the timed runs leave
// that out so both sides of the comparison run undisturbed.
EngineRun runEngine(const QString &engine, const std::vector<Medium> &media, const std::vector<Clip> &clips,
                    const QString &output, bool measureMemory)
{
    QJsonArray array;
    for (const Clip &clip : clips)
        array.append(engineClip(media, clip));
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
                if (!result.ok)
                    std::fprintf(stderr, "engine: %s\n",
                                 QJsonDocument(message).toJson(QJsonDocument::Compact).constData());
                done = true;
            }
        }
        if (done)
            break;
        if (process.state() == QProcess::NotRunning) {
            std::fprintf(stderr, "the engine ended without a reply (exit status %d, %s)\n",
                         process.exitCode(),
                         process.exitStatus() == QProcess::NormalExit ? "normal exit" : "crashed");
            break;
        }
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

QStringList encoderArguments(const QString &output)
{
    return {QStringLiteral("-map"),
            QStringLiteral("[out]"),
            QStringLiteral("-c:a"),
            QStringLiteral("aac"),
            QStringLiteral("-b:a"),
            QStringLiteral("48000"),
            QStringLiteral("-ar"),
            QStringLiteral("16000"),
            QStringLiteral("-ac"),
            QStringLiteral("1"),
            QStringLiteral("-f"),
            QStringLiteral("ipod"),
            output};
}

double timed(const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    if (!run(tool("ffmpeg"), arguments))
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

// The tone timeline's own hand-written command: every clip delayed to its start and all of them
// summed, then the same limiter and encoder.
double runHandWrittenTones(const std::vector<Medium> &media, const std::vector<Clip> &clips,
                           const QString &output)
{
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                          QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")};
    QString graph;
    qint64 total = 0;
    for (size_t index = 0; index < clips.size(); ++index) {
        const Clip &clip = clips[index];
        total = std::max(total, clip.endMs());
        arguments << QStringLiteral("-ss") << QString::number(clip.offsetMs / 1000.0, 'f', 3)
                  << QStringLiteral("-t") << QString::number(clip.durationMs / 1000.0, 'f', 3)
                  << QStringLiteral("-i") << media[size_t(clip.source)].path;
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
    arguments << QStringLiteral("-filter_complex") << graph << encoderArguments(output);
    return timed(arguments);
}

// The clip's level in decibels at t, seconds from its start: held before the first point and after
// the last, in straight lines between them.
QString handWrittenLevel(const std::vector<GainPoint> &gain)
{
    const auto seconds = [](qint64 ms) { return decimal(double(ms) / 1000); };
    QString expression =
        QStringLiteral("if(lt(t,%1),%2,").arg(seconds(gain.front().atMs), decimal(gain.front().decibels, 2));
    int open = 1;
    for (size_t point = 0; point + 1 < gain.size(); ++point) {
        const GainPoint &a = gain[point], &b = gain[point + 1];
        if (b.atMs == a.atMs)
            continue;
        expression += QStringLiteral("if(lt(t,%1),%2+(%3)*(t-%4)/%5,")
                          .arg(seconds(b.atMs), decimal(a.decibels, 2), decimal(b.decibels - a.decibels, 2),
                               seconds(a.atMs), seconds(b.atMs - a.atMs));
        ++open;
    }
    return expression + decimal(gain.back().decibels, 2) + QString(open, QLatin1Char(')'));
}

// The interview timeline by hand: each track in A/B rolls (a clip goes to the first roll of its
// track that is free by its start), each clip cut, panned, resampled, levelled and faded, a roll's
// clips padded to the next one and joined, the rolls summed, then the engine's limiter and encoder.
double runHandWritten(const std::vector<Medium> &media, const std::vector<Clip> &clips, const QString &script,
                      const QString &output)
{
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                          QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")};
    qint64 total = 0;
    for (const Clip &clip : clips) {
        total = std::max(total, clip.endMs());
        arguments << QStringLiteral("-ss") << decimal(double(clip.offsetMs) / 1000) << QStringLiteral("-t")
                  << decimal(double(clip.sourceMs()) / 1000) << QStringLiteral("-i")
                  << QStringLiteral("file:") + media[size_t(clip.source)].path;
    }
    std::map<int, std::vector<std::vector<size_t>>> rolls; // by track
    std::vector<size_t> order(clips.size());
    for (size_t index = 0; index < clips.size(); ++index)
        order[index] = index;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return clips[a].startMs < clips[b].startMs; });
    for (const size_t index : order) {
        auto &track = rolls[clips[index].track];
        auto roll = std::find_if(track.begin(), track.end(), [&](const std::vector<size_t> &clipsOfRoll) {
            return clips[clipsOfRoll.back()].endMs() <= clips[index].startMs;
        });
        if (roll == track.end())
            track.emplace_back(1, index);
        else
            roll->push_back(index);
    }

    QString graph;
    int rollCount = 0;
    for (const auto &[track, trackRolls] : rolls) {
        for (const std::vector<size_t> &roll : trackRolls) {
            for (size_t position = 0; position < roll.size(); ++position) {
                const Clip &clip = clips[roll[position]];
                const int channels = media[size_t(clip.source)].channels;
                QString chain = clip.channel    ? QStringLiteral("pan=mono|c0=c%1").arg(clip.channel - 1)
                                : channels == 1 ? QStringLiteral("pan=mono|c0=c0")
                                : channels == 2 ? QStringLiteral("pan=mono|c0<c0+c1")
                                                : QStringLiteral("pan=mono|c0<c0+c1+c2+c3");
                chain += QStringLiteral(",aresample=16000");
                if (clip.sourceDurationMs) {
                    // The filter takes 0.5 to 100; a slower clip takes two.
                    double factor = double(*clip.sourceDurationMs) / double(clip.durationMs);
                    for (; factor < 0.5; factor /= 0.5)
                        chain += QStringLiteral(",atempo=0.5");
                    chain += QStringLiteral(",atempo=%1").arg(decimal(factor, 9));
                }
                chain += QStringLiteral(",atrim=end_sample=%1,asetpts=N/SR/TB").arg(clip.durationMs * 16);
                if (clip.gain.size() == 1)
                    chain += QStringLiteral(",volume=%1dB").arg(decimal(clip.gain.front().decibels, 2));
                else if (clip.gain.size() > 1)
                    chain += QStringLiteral(",volume='pow(10,(%1)/20)':eval=frame")
                                 .arg(handWrittenLevel(clip.gain));
                if (clip.fadeInMs)
                    chain += QStringLiteral(",afade=t=in:ns=%1:curve=%2")
                                 .arg(clip.fadeInMs * 16)
                                 .arg(QLatin1String(fadeFilterCurve(clip.fadeInCurve)));
                if (clip.fadeOutMs)
                    chain += QStringLiteral(",afade=t=out:ss=%1:ns=%2:curve=%3")
                                 .arg((clip.durationMs - clip.fadeOutMs) * 16)
                                 .arg(clip.fadeOutMs * 16)
                                 .arg(QLatin1String(fadeFilterCurve(clip.fadeOutCurve)));
                const qint64 span = position + 1 < roll.size()
                                        ? clips[roll[position + 1]].startMs - clip.startMs
                                        : clip.durationMs;
                graph += QStringLiteral("[%1:a]%2,apad=whole_len=%3[c%1];\n")
                             .arg(roll[position])
                             .arg(chain)
                             .arg(span * 16);
            }
            for (const size_t index : roll)
                graph += QStringLiteral("[c%1]").arg(index);
            graph += QStringLiteral("concat=n=%1:v=0:a=1,adelay=delays=%2S:all=1[r%3];\n")
                         .arg(roll.size())
                         .arg(clips[roll.front()].startMs * 16)
                         .arg(rollCount++);
        }
    }
    for (int roll = 0; roll < rollCount; ++roll)
        graph += QStringLiteral("[r%1]").arg(roll);
    graph +=
        QStringLiteral("amix=inputs=%1:duration=longest:dropout_transition=0:normalize=0,"
                       "alimiter=level=0:latency=1:limit=0.891,apad=whole_len=%2,atrim=end_sample=%2[out]\n")
            .arg(rollCount)
            .arg(total * 16);
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(graph.toUtf8()) < 0)
        return -1;
    file.close();
    arguments << QStringLiteral("-filter_complex_script") << script
              << encoderArguments(QStringLiteral("file:") + output);
    return timed(arguments);
}

struct Comparison
{
    double engine = 1e9, handWritten = 1e9;
    bool ok = true;
    double ratio() const { return engine / handWritten; }
};

// Each side `rounds` times in alternation; the fastest run of each counts, as the machine is shared.
template<typename HandWritten>
Comparison compare(const QString &engine, const std::vector<Medium> &media, const std::vector<Clip> &clips,
                   const QTemporaryDir &folder, int rounds, HandWritten handWritten)
{
    Comparison best;
    for (int round = 0; round < rounds; ++round) {
        const EngineRun mixed =
            runEngine(engine, media, clips, folder.filePath(QStringLiteral("engine.m4a")), false);
        if (!mixed.ok) {
            std::fprintf(stderr, "the engine's mix failed\n");
            best.ok = false;
            return best;
        }
        const double hand = handWritten(folder.filePath(QStringLiteral("hand.m4a")));
        if (hand < 0) {
            std::fprintf(stderr, "the hand-written mix failed\n");
            best.ok = false;
            return best;
        }
        std::printf("  round %d: engine %.2f s, hand-written ffmpeg %.2f s\n", round + 1, mixed.seconds,
                    hand);
        std::fflush(stdout);
        best.engine = std::min(best.engine, mixed.seconds);
        best.handWritten = std::min(best.handWritten, hand);
    }
    return best;
}

bool printMemory(const QString &engine, const std::vector<Medium> &media, const QTemporaryDir &folder,
                 const std::function<std::vector<Clip>(int)> &timeline)
{
    std::printf("%-10s %7s %10s %14s %18s %12s\n", "timeline", "clips", "wall s", "engine peak",
                "largest child peak", "sum");
    for (const int minutes : {15, 30, 60}) {
        const std::vector<Clip> clips = timeline(minutes);
        const EngineRun mixed =
            runEngine(engine, media, clips, folder.filePath(QStringLiteral("memory.m4a")), true);
        if (!mixed.ok) {
            std::fprintf(stderr, "the %d-minute mix failed\n", minutes);
            return false;
        }
        std::printf("%3d min    %7zu %10.2f %10lld KiB %14lld KiB %8lld KiB\n", minutes, clips.size(),
                    mixed.seconds, mixed.engineKiB, mixed.childKiB, mixed.engineKiB + mixed.childKiB);
        std::fflush(stdout);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // An empty ENGINE is the one built beside the bench, so that SEED can be given alone.
    const QString engine =
        argc > 1 && *argv[1] ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TAVLIN_ENGINE_PATH);
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 59;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;

    std::printf("generating %d media...\n", int(mediumCount));
    std::fflush(stdout);
    QElapsedTimer generationTimer;
    generationTimer.start();
    Random random(seed);
    std::vector<Medium> media;
    if (!generateMedia(random, folder, media))
        return 1;
    std::printf("generated in %.1f s\n", double(generationTimer.elapsed()) / 1000);

    const auto interview = [&](int minutes) { return interviewTimeline(seed, minutes, media); };
    const std::vector<Clip> hour = interview(60);
    std::map<int, int> perTrack;
    for (const Clip &clip : hour)
        ++perTrack[clip.track];
    std::printf("60-minute interview edit, seed %llu: %zu clips (dialogue %d, second voice %d, B-roll %d, "
                "music %d, room tone %d)\n",
                static_cast<unsigned long long>(seed), hour.size(), perTrack[0], perTrack[1], perTrack[2],
                perTrack[3], perTrack[4]);
    std::fflush(stdout);
    const QString script = folder.filePath(QStringLiteral("hand-written graph.txt"));
    const Comparison edit = compare(engine, media, hour, folder, rounds, [&](const QString &output) {
        return runHandWritten(media, hour, script, output);
    });
    if (!edit.ok)
        return 1;
    std::printf(
        "60-minute interview edit, %zu clips: engine %.2f s, hand-written ffmpeg %.2f s, ratio engine / "
        "hand-written ffmpeg %.3f (limit 1.1) %s\n",
        hour.size(), edit.engine, edit.handWritten, edit.ratio(), edit.ratio() <= 1.1 ? "OK" : "TOO SLOW");
    std::fflush(stdout);
    if (!printMemory(engine, media, folder, interview))
        return 1;

    // The tone timeline, as first measured.
    std::vector<Medium> tones;
    if (!generateTones(folder, tones))
        return 1;
    const std::vector<Clip> toneHour = toneTimeline(60);
    const Comparison tone = compare(engine, tones, toneHour, folder, rounds, [&](const QString &output) {
        return runHandWrittenTones(tones, toneHour, output);
    });
    if (!tone.ok)
        return 1;
    std::printf("60-minute tone timeline, 8 clips: engine %.2f s, hand-written ffmpeg %.2f s, ratio %.3f\n",
                tone.engine, tone.handWritten, tone.ratio());
    if (!printMemory(engine, tones, folder, toneTimeline))
        return 1;
    return edit.ratio() <= 1.1 ? 0 : 2;
}
