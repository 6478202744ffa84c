/*
 * Checks how audio files are reduced to a fixed number of peak magnitudes, and how such peaks are
 * validated and downsampled. The decoding tests put small files into a temporary directory, decode
 * them and compare peaks, duration or error with values worked out by hand. WAV files are built
 * byte by byte, so their samples are known exactly, while the compressed ones come from an FFmpeg
 * run. In the table-driven cases a _data slot fills the rows and the slot of the same name runs
 * once for each row.
 */
#include "engine/LocalAudioWaveform.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace local_audio_waveform_test {

using namespace tavlin;

namespace {

using Peaks = std::vector<float>;

// A WAV file of 32-bit float samples (interleaved), or of 16-bit samples when `sixteenBit`.
void writeWav(const QString &path, int channels, int rate, const std::vector<float> &samples,
              bool sixteenBit = false)
{
    // Sizes are counted in whole frames, but the loop below writes every sample, so the sample
    // count must be a multiple of channels or the header would disagree with the data.
    const int bytesPerSample = sixteenBit ? 2 : 4;
    const qint64 frames = qint64(samples.size()) / channels;
    const auto dataBytes = quint32(frames * channels * bytesPerSample);
    QByteArray bytes;
    auto put32 = [&](quint32 value) { bytes.append(reinterpret_cast<const char *>(&value), 4); };
    auto put16 = [&](quint16 value) { bytes.append(reinterpret_cast<const char *>(&value), 2); };
    bytes.append("RIFF");
    // The RIFF size leaves out its own eight-byte header: 4 bytes of WAVE, 24 of the fmt chunk and
    // 8 of the data chunk's header make 36. Ten mono float samples give 36 + 40 = 76.
    put32(36 + dataBytes);
    bytes.append("WAVEfmt ");
    put32(16);
    // Format code 1 is integer PCM and 3 is IEEE float; with the wrong one the sample bytes would
    // be misread.
    put16(sixteenBit ? 1 : 3);
    put16(quint16(channels));
    put32(quint32(rate));
    // Bytes per second, then bytes per frame: two float channels at 1000 Hz give 8000 and 8.
    put32(quint32(rate * channels * bytesPerSample));
    put16(quint16(channels * bytesPerSample));
    put16(quint16(bytesPerSample * 8));
    bytes.append("data");
    put32(dataBytes);
    // Sixteen-bit input must lie in -1...1: 0.3 becomes 9830 and -1 becomes -32767, while a larger
    // magnitude would not fit.
    for (float sample : samples) {
        if (sixteenBit)
            put16(quint16(qint16(std::lround(sample * 32767))));
        else
            bytes.append(reinterpret_cast<const char *>(&sample), 4);
    }
    QFile file(path);
    // QVERIFY returns from this helper only, so the calling test goes on, though it is already
    // marked as failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The engine's output format: AAC-LC, mono, 16 kHz, in an MPEG-4 file.
bool makeEngineLikeFile(const QString &path, const QString &source, const QString &seconds)
{
    // The options are appended with a colon, so the source must already carry one of its own, as
    // in sine=frequency=440:sample_rate=16000:duration=10.
    return test::runBuiltFFmpeg({"-f", "lavfi", "-i", source + ":sample_rate=16000:duration=" + seconds,
                                 "-ac", "1", "-ar", "16000", "-c:a", "aac", "-profile:a", "aac_low", path});
}

LocalAudioWaveformResult decode(const QString &path, qint64 peakCount)
{
    return decodeExactLocalAudioWaveform(QUrl::fromLocalFile(path), peakCount);
}

// Sizes are compared first because the loop indexes both vectors by the length of the first. A
// tolerance of 0 demands equal values.
void comparePeaks(const Peaks &actual, const Peaks &expected, float tolerance = 0)
{
    QCOMPARE(actual.size(), expected.size());
    for (std::size_t index = 0; index < actual.size(); ++index) {
        if (std::abs(actual[index] - expected[index]) > tolerance)
            QFAIL(qPrintable(QStringLiteral("peak %1: %2, expected %3")
                                 .arg(index)
                                 .arg(actual[index])
                                 .arg(expected[index])));
    }
}

} // namespace

// One directory lasts for the whole class, so files outlive the row that wrote them and need
// distinct names unless each row writes them again.
class LocalAudioWaveformTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Output i takes the largest input from 10 * i / 4 up to, but not including, 10 * (i + 1) / 4,
    // in integer division. The widths are thus uneven: output 1 covers 0.2, 0.3 and 0.8 and gives
    // 0.8, while output 2 covers 0.4 and 0.5 and gives 0.5.
    void downsamples_data()
    {
        QTest::addColumn<Peaks>("peaks");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<Peaks>("expected");
        const Peaks ten{0.1f, 0.9f, 0.2f, 0.3f, 0.8f, 0.4f, 0.5f, 0.7f, 0.6f, 0.0f};
        QTest::newRow("same count is unchanged") << ten << qint64(10) << ten;
        QTest::newRow("none") << ten << qint64(0) << Peaks{};
        // Outputs cover [0, 2), [2, 5), [5, 7) and [7, 10).
        QTest::newRow("ten to four") << ten << qint64(4) << Peaks{0.9f, 0.8f, 0.5f, 0.7f};
        QTest::newRow("to one") << ten << qint64(1) << Peaks{0.9f};
    }
    void downsamples()
    {
        QFETCH(Peaks, peaks);
        QFETCH(qint64, count);
        QFETCH(Peaks, expected);
        const LocalAudioWaveform reduced = LocalAudioWaveform{peaks, 12.5}.downsampled(count);
        QCOMPARE(reduced.peaks, expected);
        // Fewer peaks still describe the same stretch of audio, so the duration must come through
        // unchanged.
        QCOMPARE(reduced.duration, 12.5);
    }

    // The input rises steadily, so the maximum of a span is its last element and a dropped input
    // would show. Output 14 starts at 256 * 14 / 240 = 14 and ends before 16, so it must equal
    // input 15.
    void downsamplesTheTranscriptCount()
    {
        LocalAudioWaveform waveform{Peaks(256, 0.0f), 3};
        for (std::size_t index = 0; index < 256; ++index)
            waveform.peaks[index] = float(index) / 255;
        const LocalAudioWaveform reduced = waveform.downsampled(240);
        QCOMPARE(reduced.peaks.size(), std::size_t(240));
        // Every 15th output, from 14 on, spans two inputs and takes the later, larger one.
        int spanning = 0;
        for (std::size_t index = 0; index < 240; ++index) {
            const std::size_t first = 256 * index / 240;
            const bool spans = index % 15 == 14;
            spanning += spans;
            QCOMPARE(reduced.peaks[index], waveform.peaks[first + (spans ? 1 : 0)]);
        }
        // 240 outputs hold 16 groups of 15, and 256 inputs are 16 more than the outputs, so these
        // double spans account for every input.
        QCOMPARE(spanning, 16);
    }

    // Each invalid row departs from the valid one in a single respect, so a failure points at one
    // rule. The required count is fixed at 3 in the test below.
    void validity_data()
    {
        QTest::addColumn<Peaks>("peaks");
        QTest::addColumn<double>("duration");
        QTest::addColumn<bool>("valid");
        constexpr double infinity = std::numeric_limits<double>::infinity();
        constexpr float nan = std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("valid") << Peaks{0, 0.5f, 1} << 2.0 << true;
        QTest::newRow("negative zero is not negative") << Peaks{-0.0f, 0.5f, 1} << 2.0 << true;
        QTest::newRow("one peak too few") << Peaks{0.5f, 1} << 2.0 << false;
        QTest::newRow("one peak too many") << Peaks{0, 0, 0.5f, 1} << 2.0 << false;
        // The literal rounds to the nearest float above 1, so the upper limit admits no rounding
        // slack.
        QTest::newRow("above one") << Peaks{0, 0.5f, 1.0000001f} << 2.0 << false;
        QTest::newRow("negative") << Peaks{-0.01f, 0.5f, 1} << 2.0 << false;
        QTest::newRow("not a number") << Peaks{nan, 0.5f, 1} << 2.0 << false;
        QTest::newRow("zero duration") << Peaks{0, 0.5f, 1} << 0.0 << false;
        QTest::newRow("infinite duration") << Peaks{0, 0.5f, 1} << infinity << false;
        QTest::newRow("no duration") << Peaks{0, 0.5f, 1} << double(nan) << false;
    }
    void validity()
    {
        QFETCH(Peaks, peaks);
        QFETCH(double, duration);
        QFETCH(bool, valid);
        QCOMPARE(isExactWaveformValid(LocalAudioWaveform{peaks, duration}, 3), valid);
    }

    // Samples with known magnitudes, in each sample layout the decoder may deliver.
    void peaksOfKnownSamples_data()
    {
        // Frame f of n belongs to bucket f * peakCount / n, rounded down, and the results are
        // scaled so that the loudest is 1. With 3 frames and 8 buckets the frames land in 0, 2 and
        // 5, and 0.25, 0.125 and 0.5 become 0.5, 0.25 and 1.
        QTest::addColumn<int>("channels");
        QTest::addColumn<Peaks>("samples");
        QTest::addColumn<bool>("sixteenBit");
        QTest::addColumn<qint64>("peakCount");
        QTest::addColumn<Peaks>("expected");
        // Frames 0...9 fall into buckets 0,0,0,1,1,2,2,2,3,3; magnitudes count, not signs.
        const Peaks ten{0.1f, -0.3f, 0.2f, 0.5f, -0.4f, 0.6f, -0.8f, 0.7f, 0.9f, -1.0f};
        QTest::newRow("ten frames, four buckets")
            << 1 << ten << false << qint64(4) << Peaks{0.3f, 0.5f, 0.8f, 1};
        QTest::newRow("sixteen-bit samples") << 1 << ten << true << qint64(4) << Peaks{0.3f, 0.5f, 0.8f, 1};
        // Fewer frames than peaks: buckets 0, 2 and 5; the loudest is 1 after normalising.
        QTest::newRow("shorter than one bucket")
            << 1 << Peaks{0.25f, -0.125f, 0.5f} << false << qint64(8) << Peaks{0.5f, 0, 0.25f, 0, 0, 1, 0, 0};
        // The larger magnitude of the two channels, per bucket.
        QTest::newRow("two channels") << 2 << Peaks{0.2f, -0.4f, 0.1f, 0.2f, 0.2f, -0.8f, 0.1f, 0.3f} << false
                                      << qint64(2) << Peaks{0.5f, 1};
        // With nothing louder than 0 there is no peak to scale by; the result must be zeros, not
        // the NaN of 0 / 0.
        QTest::newRow("silence") << 2 << Peaks(2000, 0.0f) << false << qint64(16) << Peaks(16, 0.0f);
    }
    void peaksOfKnownSamples()
    {
        QFETCH(int, channels);
        QFETCH(Peaks, samples);
        QFETCH(bool, sixteenBit);
        QFETCH(qint64, peakCount);
        QFETCH(Peaks, expected);
        const QString file = path(QStringLiteral("known-%1.wav").arg(QTest::currentDataTag()));
        writeWav(file, channels, 1000, samples, sixteenBit);
        const LocalAudioWaveformResult waveform = decode(file, peakCount);
        QVERIFY(waveform);
        // Rounding to sixteen bits moves a sample by at most half of 1 / 32767, about 0.000015,
        // well inside the tolerance.
        comparePeaks(waveform->peaks, expected, sixteenBit ? 1e-4f : 0);
        // Duration counts frames, not samples: the eight samples of the two-channel row are four
        // frames, or 0.004 s at 1000 Hz.
        QCOMPARE(waveform->duration, double(samples.size() / std::size_t(channels)) / 1000);
        QVERIFY(isExactWaveformValid(*waveform, peakCount));
    }

    // The engine's files: the duration leaves out the encoder's priming and padding, as the
    // player does, and a steady tone fills every bucket.
    void engineOutputFile_data()
    {
        // At 16 kHz, 2.53 s is 40480 samples, or about 39.5 AAC frames of 1024, so the last frame
        // holds padding that must not be counted.
        QTest::addColumn<QString>("seconds");
        QTest::newRow("10 s") << QStringLiteral("10");
        QTest::newRow("not a whole number of codec frames") << QStringLiteral("2.53");
    }
    void engineOutputFile()
    {
        QFETCH(QString, seconds);
        const QString file = path(QStringLiteral("tone-%1.m4a").arg(seconds));
        QVERIFY(makeEngineLikeFile(file, QStringLiteral("sine=frequency=440"), seconds));
        const LocalAudioWaveformResult waveform = decode(file, 256);
        QVERIFY(waveform);
        // QCOMPARE allows doubles only a tiny relative error, so even one extra sample, 1 / 16000
        // s, would fail.
        QCOMPARE(waveform->duration, seconds.toDouble());
        QVERIFY(isExactWaveformValid(*waveform, 256));
        // The codec's quantisation moves a steady tone's peaks by a few per cent.
        for (std::size_t index = 1; index < 256; ++index)
            QVERIFY2(waveform->peaks[index] > 0.75f, qPrintable(QString::number(index)));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("peakCount");
        QTest::addColumn<LocalAudioWaveformFailure>("expected");
        // The column's type can also hold a cancellation, so each plain error is wrapped to match
        // the declared column type.
        const auto failure = [](LocalAudioWaveformError error) { return LocalAudioWaveformFailure(error); };
        // The file itself decodes, which leaves the count of 0 as the only ground for refusal.
        QTest::newRow("no peaks") << "valid.wav" << qint64(0)
                                  << failure(LocalAudioWaveformError::invalidRequest);
        QTest::newRow("missing") << "missing.wav" << qint64(8)
                                 << failure(LocalAudioWaveformError::unavailable);
        QTest::newRow("folder") << "folder" << qint64(8) << failure(LocalAudioWaveformError::unavailable);
        QTest::newRow("symbolic link to a valid file")
            << "link.wav" << qint64(8) << failure(LocalAudioWaveformError::unavailable);
        QTest::newRow("text") << "notes.txt" << qint64(8) << failure(LocalAudioWaveformError::unreadable);
        QTest::newRow("empty file") << "nothing.wav" << qint64(8)
                                    << failure(LocalAudioWaveformError::unreadable);
        QTest::newRow("corrupt") << "corrupt.m4a" << qint64(8)
                                 << failure(LocalAudioWaveformError::unreadable);
        QTest::newRow("no frames") << "no-frames.wav" << qint64(8) << failure(LocalAudioWaveformError::empty);
    }
    void failures()
    {
        QFETCH(QString, name);
        QFETCH(qint64, peakCount);
        QFETCH(LocalAudioWaveformFailure, expected);
        // The files are made anew for every row. From the second row on the folder and the link
        // already exist, so the results of mkpath and link are not checked.
        const QString valid = path(QStringLiteral("valid.wav"));
        writeWav(valid, 1, 1000, Peaks(100, 0.5f));
        QDir(m_dir.path()).mkpath(QStringLiteral("folder"));
        QFile::link(valid, path(QStringLiteral("link.wav")));
        QFile notes(path(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not audio at all, only words\n");
        notes.close();
        // The temporary QFile closes at the end of the statement and leaves a file of zero bytes.
        QFile(path(QStringLiteral("nothing.wav"))).open(QIODevice::WriteOnly);
        // The header is complete and announces 0 bytes of data, which must be told apart from a
        // file that cannot be read.
        writeWav(path(QStringLiteral("no-frames.wav")), 1, 1000, {});
        // An MPEG-4 file cut before its index.
        QFile corrupt(path(QStringLiteral("corrupt.m4a")));
        QVERIFY(corrupt.open(QIODevice::WriteOnly));
        corrupt.write(QByteArray::fromHex("0000001c667479704d344120000002004d3441206973") +
                      QByteArray(4000, '\x5a'));
        // Closing flushes QFile's buffer; before that the decoder could see a shorter file.
        corrupt.close();

        const LocalAudioWaveformResult result = decode(path(name), peakCount);
        // This check must come first, since error() may be called only on a result without a
        // value.
        QVERIFY(!result);
        QCOMPARE(result.error(), expected);
    }

    void refusesWhatIsNotALocalFile()
    {
        const auto result =
            decodeExactLocalAudioWaveform(QUrl(QStringLiteral("https://example.com/a.m4a")), 8);
        QVERIFY(!result);
        QCOMPARE(result.error(), LocalAudioWaveformFailure(LocalAudioWaveformError::invalidRequest));
    }

    void cancelledDecodingProducesNoWaveform()
    {
        const QString file = path(QStringLiteral("cancelled.wav"));
        writeWav(file, 1, 1000, Peaks(5000, 0.5f));
        // The stop is requested before decoding begins, so the outcome does not depend on timing.
        std::stop_source stop;
        stop.request_stop();
        const auto decoded = decodeExactLocalAudioWaveform(QUrl::fromLocalFile(file), 8, stop.get_token());
        QVERIFY(!decoded);
        QCOMPARE(decoded.error(), LocalAudioWaveformFailure(cancelled));

        // The same through the default loader, off this thread.
        const auto loaded =
            QCoro::waitFor(loadExactLocalAudioWaveform(QUrl::fromLocalFile(file), 8, stop.get_token()));
        QVERIFY(!loaded);
        QCOMPARE(loaded.error(), LocalAudioWaveformFailure(cancelled));
        // An empty token can never request a stop, so the same file now decodes. Its samples are
        // all 0.5, and scaling by the loudest turns each of the eight peaks into 1.
        const auto finished = QCoro::waitFor(loadExactLocalAudioWaveform(QUrl::fromLocalFile(file), 8, {}));
        QVERIFY(finished);
        QCOMPARE(finished->peaks, Peaks(8, 1.0f));
    }
};

TAVLIN_TEST(LocalAudioWaveformTest)

} // namespace local_audio_waveform_test

#include "LocalAudioWaveformTest.moc"
