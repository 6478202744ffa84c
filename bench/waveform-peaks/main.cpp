// bench-waveform-peaks --generate-minutes N OUT [--seed S]: writes an N-minute interview mix drawn
// from S (default 71) as the engine writes its output (AAC-LC, mono, 16 kHz, .m4a), with the
// system ffmpeg.
// bench-waveform-peaks FILE [PEAKS]: decodes FILE to exact peaks and runs
// `ffmpeg -v error -i FILE -f null -` on it, three times each in alternation (the fastest run of
// each counts, as the machine is shared); prints both times, their ratio and the resident memory
// before and during the decoding.
#include "../SoundLike.h"
#include "engine/LocalAudioWaveform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <unistd.h>

using namespace tavlin;

namespace {

bool run(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("ffmpeg"), arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Resident memory of this process, in KiB.
qint64 residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The stretches of [from, to) seconds as one expression of t: 1 inside them, 0 elsewhere. ffmpeg's
// expressions nest at most about a hundred deep, and a chain of sums nests one a term, so the terms
// are summed as a balanced tree.
class Stretches
{
public:
    void add(double from, double to)
    {
        m_terms.push_back(
            QStringLiteral("between(t,%1,%2)").arg(tavlin::bench::decimal(from), tavlin::bench::decimal(to)));
    }
    QString expression() const { return m_terms.isEmpty() ? QStringLiteral("0") : sum(0, m_terms.size()); }

private:
    QString sum(qsizetype from, qsizetype to) const
    {
        if (to - from == 1)
            return m_terms[from];
        const qsizetype middle = from + (to - from) / 2;
        return QStringLiteral("(%1+%2)").arg(sum(from, middle), sum(middle, to));
    }

    QStringList m_terms;
};

// An interview as the engine writes its mix: the interviewer's questions of one to eight seconds,
// the guest's answers of a few seconds to over a minute, pauses of their own between turns, now
// and then the two over each other, room tone throughout, and music under the opening, between a
// few answers and at the end; each voice's syllables and phrases of its own.
int generate(int minutes, std::uint64_t seed, const QString &output)
{
    tavlin::bench::SeededRandom random(seed);
    const qint64 seconds = qint64(minutes) * 60;
    const double end = double(seconds);
    Stretches interviewer, guest, music;
    double at = 3 + random.uniform() * 6;
    music.add(0, at + 1.5);
    while (at < end - 15) {
        const double question = 1 + random.uniform() * 7;
        interviewer.add(at, at + question);
        // The guest starts before the question ends one time in eight.
        at +=
            random.percent(12) ? question - 0.4 * random.uniform() : question + 0.25 + random.uniform() * 1.6;
        const double answer = random.percent(20) ? 30 + random.uniform() * 60 : 2 + random.uniform() * 28;
        const double answered = std::min(at + answer, end - 12);
        if (answered <= at)
            break;
        guest.add(at, answered);
        at = answered + 0.3 + random.uniform() * 2.2;
        if (random.percent(8)) {
            const double bed = 4 + random.uniform() * 10;
            music.add(answered - 1, at + bed);
            at += bed;
        }
    }
    music.add(end - 12, end);

    const QString graph =
        tavlin::bench::voiceSound(random, 16000, seconds, 0.5) +
        QStringLiteral(",volume='%1':eval=frame[interviewer];").arg(interviewer.expression()) +
        tavlin::bench::voiceSound(random, 16000, seconds, 0.7) +
        QStringLiteral(",volume='%1':eval=frame[guest];").arg(guest.expression()) +
        tavlin::bench::musicSound(random, 16000, seconds, QStringLiteral("music")) +
        QStringLiteral(",pan=mono|c0=0.5*c0+0.5*c1,volume='0.6*min(1,%1)':eval=frame[music];")
            .arg(music.expression()) +
        QStringLiteral("anoisesrc=color=brown:seed=%1:sample_rate=16000:amplitude=0.01:duration=%2[room];"
                       "[interviewer][guest][music][room]amix=inputs=4:normalize=0[mix]")
            .arg(random.below(1 << 30))
            .arg(seconds);
    const bool made = run({"-v", "error", "-y", "-filter_complex", graph, "-map", "[mix]", "-c:a", "aac",
                           "-b:a", "48000", "-ar", "16000", "-ac", "1", "-f", "ipod", output});
    if (!made) {
        std::fprintf(stderr, "ffmpeg could not write %s\n", qPrintable(output));
        return 1;
    }
    std::printf("wrote %s (%d min, seed %llu)\n", qPrintable(output), minutes,
                static_cast<unsigned long long>(seed));
    return 0;
}

struct Decoded
{
    double seconds = -1;
    qint64 residentBeforeKiB = 0;
    qint64 residentPeakKiB = 0;
    LocalAudioWaveformResult result;
};

Decoded decode(const QString &path, qint64 peakCount)
{
    Decoded decoded;
    decoded.residentBeforeKiB = residentKiB();
    std::atomic<bool> done = false;
    std::atomic<qint64> peak = decoded.residentBeforeKiB;
    std::thread sampler([&] {
        while (!done.load()) {
            peak.store(std::max(peak.load(), residentKiB()));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    QElapsedTimer timer;
    timer.start();
    decoded.result = decodeExactLocalAudioWaveform(QUrl::fromLocalFile(path), peakCount);
    decoded.seconds = timer.nsecsElapsed() / 1e9;
    done.store(true);
    sampler.join();
    decoded.residentPeakKiB = std::max(peak.load(), residentKiB());
    return decoded;
}

double ffmpegToNowhere(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    if (!run({"-v", "error", "-i", path, "-f", "null", "-"}))
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if ((arguments.size() == 3 || (arguments.size() == 5 && arguments[3] == QLatin1String("--seed"))) &&
        arguments[0] == QLatin1String("--generate-minutes"))
        return generate(arguments[1].toInt(), arguments.size() == 5 ? arguments[4].toULongLong() : 71,
                        arguments[2]);
    if (arguments.isEmpty() || arguments[0].startsWith(QLatin1String("--"))) {
        std::fprintf(stderr,
                     "usage: bench-waveform-peaks --generate-minutes N OUT [--seed S] | FILE [PEAKS]\n");
        return 64;
    }
    const QString path = arguments[0];
    const qint64 peakCount = arguments.size() > 1 ? arguments[1].toLongLong() : 256;

    double peaksBest = 1e9, ffmpegBest = 1e9;
    qint64 residentBefore = 0, residentPeak = 0;
    for (int round = 0; round < 3; ++round) {
        const Decoded decoded = decode(path, peakCount);
        const double ffmpeg = ffmpegToNowhere(path);
        if (!decoded.result || ffmpeg < 0) {
            std::fprintf(stderr, "%s\n", decoded.result ? "ffmpeg failed" : "the waveform decoding failed");
            return 1;
        }
        if (round == 0) {
            std::printf("duration %.3f s, %zu peaks\n", decoded.result->duration,
                        decoded.result->peaks.size());
            residentBefore = decoded.residentBeforeKiB;
        }
        residentPeak = std::max(residentPeak, decoded.residentPeakKiB);
        std::printf("round %d: exact peaks %.2f s, ffmpeg -f null %.2f s\n", round + 1, decoded.seconds,
                    ffmpeg);
        std::fflush(stdout);
        peaksBest = std::min(peaksBest, decoded.seconds);
        ffmpegBest = std::min(ffmpegBest, ffmpeg);
    }
    const double ratio = peaksBest / ffmpegBest;
    std::printf(
        "exact peaks %.2f s, ffmpeg -f null %.2f s, ratio exact peaks / ffmpeg -f null %.3f (limit 1.2) %s\n",
        peaksBest, ffmpegBest, ratio, ratio <= 1.2 ? "OK" : "TOO SLOW");
    std::printf(
        "resident memory: %lld KiB before the first decoding, %lld KiB at most during three (+%lld KiB)\n",
        residentBefore, residentPeak, residentPeak - residentBefore);
    return ratio <= 1.2 ? 0 : 2;
}
