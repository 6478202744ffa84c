// bench-waveform-peaks --generate-minutes N OUT: writes an N-minute tone-and-noise file like the
// engine's output (AAC-LC, mono, 16 kHz, .m4a) with the system ffmpeg.
// bench-waveform-peaks FILE [PEAKS]: decodes FILE to exact peaks and runs
// `ffmpeg -v error -i FILE -f null -` on it, three times each in alternation (the fastest run of
// each counts, as the machine is shared); prints both times, their ratio and the resident memory
// before and during the decoding.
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

int generate(int minutes, const QString &output)
{
    const QString seconds = QString::number(qint64(minutes) * 60);
    // A tone that swells and fades every 37 s, over quiet noise.
    const bool made =
        run({"-v",
             "error",
             "-y",
             "-f",
             "lavfi",
             "-i",
             "sine=frequency=220:sample_rate=16000:duration=" + seconds,
             "-f",
             "lavfi",
             "-i",
             "anoisesrc=sample_rate=16000:amplitude=0.05:duration=" + seconds,
             "-filter_complex",
             "[0]volume='0.3+0.6*abs(sin(t*PI/37))':eval=frame[tone];[tone][1]amix=inputs=2:normalize=0",
             "-c:a",
             "aac",
             "-b:a",
             "48000",
             "-ar",
             "16000",
             "-ac",
             "1",
             "-f",
             "ipod",
             output});
    if (!made) {
        std::fprintf(stderr, "ffmpeg could not write %s\n", qPrintable(output));
        return 1;
    }
    std::printf("wrote %s (%d min)\n", qPrintable(output), minutes);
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
    if (arguments.size() == 3 && arguments[0] == QLatin1String("--generate-minutes"))
        return generate(arguments[1].toInt(), arguments[2]);
    if (arguments.isEmpty() || arguments[0].startsWith(QLatin1String("--"))) {
        std::fprintf(stderr, "usage: bench-waveform-peaks --generate-minutes N OUT | FILE [PEAKS]\n");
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
