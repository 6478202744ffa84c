/*
 * Checks how the audio streams of a source are read from a probe report and then addressed in the
 * filter graph. probedSource turns the report into a SourceSound, a list of channel counts in
 * stream order, and the time at which the sound ends. planMixdown takes such a sound and picks one
 * channel, or mixes all of them to mono, by stream position and by channel within that stream. The
 * last case carries the same selection through the passes of a staged mix.
 */
#include "MixdownPlan.h"

#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace mixdown_streams_test {

using namespace tavlin::engine;

// The channel counts from 1 across all streams of the source; without a value the whole sound is
// mixed to mono.
MixdownRequest oneClip(std::optional<int> channel)
{
    MixdownClip clip;
    clip.source = QStringLiteral("/media/C0042.MXF");
    clip.durationMs = 2000;
    clip.sourceChannel = channel;
    MixdownRequest request;
    request.artifact = QStringLiteral("artifact://mixdown/x");
    request.output = QStringLiteral("/out.m4a");
    request.clips = {clip};
    return request;
}

// Where the graph reads the clip's input from, up to the format conversion.
QString selection(const MixdownRequest &request, const SourceSound &sound)
{
    // Cutting at the resampler leaves only the stream labels, amerge and pan, so later changes
    // further down the graph do not disturb these cases. If no resampler is found, left gets -1
    // and returns the whole graph, which then fails the comparison.
    const QString graph =
        planMixdown(request, {sound}, QStringLiteral("-"), QStringLiteral("/tmp/x")).filterGraph;
    return graph.left(graph.indexOf(QStringLiteral(",aresample")));
}

// Cameras and recorders that write their sound as several streams: the channels are numbered across
// the streams in their order, as the editors number them.
class MixdownStreamsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryAudioStreamOfTheProbe_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<std::vector<int>>("streams");
        QTest::addColumn<int>("channels");
        QTest::newRow("one stereo stream")
            << QByteArray(R"({"streams":[{"index":1,"channels":2}]})") << std::vector<int>{2} << 2;
        QTest::newRow("a camera's four mono tracks")
            << QByteArray(R"({"programs":[],"streams":[{"index":1,"channels":1},{"index":2,"channels":1},)"
                          R"({"index":3,"channels":1},{"index":4,"channels":1}]})")
            << std::vector<int>{1, 1, 1, 1} << 4;
        // The streams have no index here: their order in the report is what numbers them.
        QTest::newRow("a stereo stream, then two mono")
            << QByteArray(R"({"streams":[{"channels":2},{"channels":1},{"channels":1}]})")
            << std::vector<int>{2, 1, 1} << 4;
        QTest::newRow("no sound") << QByteArray(R"({"programs":[],"streams":[]})") << std::vector<int>{} << 0;
        // A missing or negative count becomes 0 instead of being removed. Dropping the entry would
        // shift the streams behind it, and the graph would then read the wrong one.
        QTest::newRow("a stream that names no channels keeps its place")
            << QByteArray(R"({"streams":[{"channels":1},{},{"channels":-3},{"channels":2}]})")
            << std::vector<int>{1, 0, 0, 2} << 3;
        // The sum stops at the largest int instead of overflowing into a negative count.
        QTest::newRow("counts past what an int holds")
            << QByteArray(R"({"streams":[{"channels":2147483647},{"channels":2147483647}]})")
            << std::vector<int>{2147483647, 2147483647} << 2147483647;
        // An unreadable report gives an empty sound, the same as a report without streams.
        QTest::newRow("not JSON") << QByteArray("streams: 4") << std::vector<int>{} << 0;
    }
    void readsEveryAudioStreamOfTheProbe()
    {
        QFETCH(QByteArray, report);
        QFETCH(std::vector<int>, streams);
        QFETCH(int, channels);
        const SourceSound sound = probedSource(report).sound;
        QCOMPARE(sound.streams, streams);
        QCOMPARE(sound.channels(), channels);
    }

    // Where a source's sound ends, read from the same report: the latest end of its streams in the
    // medium's time, none where a stream does not say or says what no file holds.
    void readsWhereTheSoundEnds_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<double>("soundMs"); // -1: none
        QTest::newRow("a recorder's WAV")
            << QByteArray(R"({"streams":[{"channels":2,"duration":"12.500000"}]})") << 12500.0;
        // The stream's start counts from the container's: 1.48 - 1.40 = 0.08 s, plus 4 s of sound,
        // ends at 4080 ms.
        QTest::newRow("sound 80 ms after the picture, in a file that starts late")
            << QByteArray(R"({"streams":[{"start_time":"1.480000","duration":"4.000000"}],)"
                          R"("format":{"start_time":"1.400000"}})")
            << 4080.0;
        QTest::newRow("the longer of two tracks")
            << QByteArray(R"({"streams":[{"duration":"3.0"},{"duration":"3.25"}]})") << 3250.0;
        // One unknown end makes the whole answer unknown, as the silent track might be the longer
        // one; 3000 ms would be a guess.
        QTest::newRow("a track that does not say")
            << QByteArray(R"({"streams":[{"duration":"3.0"},{"duration":"N/A"}]})") << -1.0;
        QTest::newRow("no sound") << QByteArray(R"({"streams":[]})") << -1.0;
        QTest::newRow("a negative length") << QByteArray(R"({"streams":[{"duration":"-1"}]})") << -1.0;
        // 1e307 seconds is a finite double, but times 1000 it overflows to infinity, so the check
        // has to cover the converted value too.
        QTest::newRow("a length past any number of milliseconds")
            << QByteArray(R"({"streams":[{"duration":"1e307"}]})") << -1.0;
    }
    void readsWhereTheSoundEnds()
    {
        QFETCH(QByteArray, report);
        QFETCH(double, soundMs);
        const std::optional<double> read = probedSource(report).soundMs;
        // Any negative expectation stands for no value. The others allow a tiny difference, since
        // decimal seconds are not exact in binary.
        if (soundMs < 0)
            QVERIFY2(!read, qPrintable(QString::number(read.value_or(0))));
        else
            QVERIFY2(read && qAbs(*read - soundMs) < 1e-6, qPrintable(QString::number(read.value_or(-1))));
    }

    void picksTheChannelFromItsStream_data()
    {
        QTest::addColumn<std::vector<int>>("streams");
        QTest::addColumn<std::optional<int>>("channel");
        QTest::addColumn<QString>("selection");
        // One stream reads exactly as a single-stream source always has.
        QTest::newRow("one stream, its second channel")
            << std::vector<int>{2} << std::optional<int>(2) << QStringLiteral("[0:a:0]pan=mono|c0=c1");
        // In ffmpeg's pan, the less-than sign scales the gains so that they add up to 1, here a
        // quarter for each channel, which keeps the sum from growing with the number of channels.
        // A single channel is taken with a plain equals sign.
        QTest::newRow("one stream, whole") << std::vector<int>{4} << std::optional<int>()
                                           << QStringLiteral("[0:a:0]pan=mono|c0<c0+c1+c2+c3");
        QTest::newRow("one mono stream, whole")
            << std::vector<int>{1} << std::optional<int>() << QStringLiteral("[0:a:0]pan=mono|c0=c0");
        QTest::newRow("a camera's lavalier on its second track")
            << std::vector<int>{1, 1, 1, 1} << std::optional<int>(2)
            << QStringLiteral("[0:a:1]pan=mono|c0=c0");
        QTest::newRow("a camera's last track") << std::vector<int>{1, 1, 1, 1} << std::optional<int>(4)
                                               << QStringLiteral("[0:a:3]pan=mono|c0=c0");
        // Channel 3 lies past the first stream's one channel, which leaves 2: the second channel
        // of stream 1, and pan counts that from 0 as c1.
        QTest::newRow("the right of a stereo stream after a mono one")
            << std::vector<int>{1, 2} << std::optional<int>(3) << QStringLiteral("[0:a:1]pan=mono|c0=c1");
        QTest::newRow("a mono track after a stereo one")
            << std::vector<int>{2, 1, 1} << std::optional<int>(3) << QStringLiteral("[0:a:1]pan=mono|c0=c0");
        // The empty stream adds no channel but keeps its number, so channel 2 is found in stream
        // 2, not 1.
        QTest::newRow("past an empty stream")
            << std::vector<int>{1, 0, 1} << std::optional<int>(2) << QStringLiteral("[0:a:2]pan=mono|c0=c0");
        QTest::newRow("every track of a camera, evenly")
            << std::vector<int>{1, 1, 1, 1} << std::optional<int>()
            << QStringLiteral("[0:a:0][0:a:1][0:a:2][0:a:3]amerge=inputs=4,pan=mono|c0<c0+c1+c2+c3");
        // amerge gets only the streams that have channels: two inputs, whose 2 + 1 channels become
        // c0 to c2.
        QTest::newRow("every channel of a stereo and a mono stream")
            << std::vector<int>{2, 0, 1} << std::optional<int>()
            << QStringLiteral("[0:a:0][0:a:2]amerge=inputs=2,pan=mono|c0<c0+c1+c2");
    }
    void picksTheChannelFromItsStream()
    {
        QFETCH(std::vector<int>, streams);
        QFETCH(std::optional<int>, channel);
        QFETCH(QString, selection);
        // The fetched variable selection hides the function of that name, hence the qualified
        // call.
        QCOMPARE(mixdown_streams_test::selection(oneClip(channel), SourceSound(streams)), selection);
    }

    // A staged mix reads each clip's streams the same way, its own input by its own index.
    void stagesReadTheStreamsOfEachClip()
    {
        MixdownRequest request;
        request.artifact = QStringLiteral("artifact://mixdown/x");
        request.output = QStringLiteral("/out.m4a");
        // The bound is included, so there is one clip more than a stage holds: two parts and the
        // final pass make the three passes expected below.
        for (size_t k = 0; k <= clipsPerStage; ++k) {
            MixdownClip clip;
            clip.source = k % 2 ? QStringLiteral("/media/recorder.mov") : QStringLiteral("/media/camera.mxf");
            clip.startMs = qint64(k) * 1000;
            clip.durationMs = 1000;
            // Odd clips take the recorder's fifth channel, even ones the whole camera sound, so
            // neighbouring inputs of a pass need different selections.
            if (k % 2)
                clip.sourceChannel = 5;
            request.clips.push_back(clip);
        }
        // The sounds stand in the order in which the clips first name their sources: camera, then
        // recorder.
        const std::vector<MixdownPlan> passes = planStagedMixdown(
            request,
            {SourceSound(std::vector<int>{1, 1, 1, 1}), SourceSound(std::vector<int>{1, 1, 1, 1, 1})},
            QStringLiteral("pipe:0"), QStringLiteral("/parts"), QStringLiteral("/tmp/x"));
        QCOMPARE(passes.size(), size_t(3));
        QVERIFY(passes[0].filterGraph.contains(
            QStringLiteral("[0:a:0][0:a:1][0:a:2][0:a:3]amerge=inputs=4,pan=mono|c0<c0+c1+c2+c3")));
        QVERIFY(passes[0].filterGraph.contains(QStringLiteral("[1:a:4]pan=mono|c0=c0")));
        // The second pass holds only the leftover clip, and its inputs count from 0 again. That
        // clip is a camera clip only while clipsPerStage is even; an odd value would put the
        // recorder here.
        QVERIFY(passes[1].filterGraph.startsWith(
            QStringLiteral("[0:a:0][0:a:1][0:a:2][0:a:3]amerge=inputs=4,pan=mono")));
        // The final pass reads the parts already mixed, so it trims their one stream directly,
        // with no channel selection.
        QVERIFY(passes[2].filterGraph.startsWith(QStringLiteral("[0:a:0]atrim=")));
    }
};

TAVLIN_TEST(MixdownStreamsTest)

} // namespace mixdown_streams_test

#include "MixdownStreamsTest.moc"
