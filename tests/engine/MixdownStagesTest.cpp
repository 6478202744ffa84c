#include "MixdownPlan.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace mixdown_stages_test {

using namespace tavlin::engine;

MixdownClip clip(qint64 startMs, qint64 durationMs)
{
    MixdownClip made;
    made.source = QStringLiteral("/media/a.wav");
    made.startMs = startMs;
    made.durationMs = durationMs;
    return made;
}

qsizetype inputs(const MixdownPlan &pass)
{
    return pass.arguments.count(QStringLiteral("-i"));
}

class MixdownStagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every pass of a staged mix holds at most one stage of clips; the final pass sums the parts
    // and limits them wherever two clips overlap, though that is within one part, and nowhere else.
    // What the probe tells of a source decides where its clips are opened: PCM at the clip's own
    // offset, a compressed sound half a second earlier (never before the medium's start), a medium
    // whose time starts later in its container from that start.
    void opensEachSourceWhereItsClipsPlayFrom_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<qint64>("offsetMs");
        QTest::addColumn<QStringList>("opened"); // the input's options before its -i
        const QByteArray wav = R"({"streams":[{"codec_name":"pcm_s24le","channels":2}],"format":{}})";
        const QByteArray mp3 =
            R"({"streams":[{"codec_name":"mp3","channels":2}],"format":{"start_time":"0.025057"}})";
        const QByteArray mts =
            R"({"streams":[{"codec_name":"ac3","channels":2}],"format":{"start_time":"1.480000"}})";
        const QByteArray strange =
            R"({"streams":[{"codec_name":"aac","channels":1}],"format":{"start_time":"N/A"}})";
        QTest::newRow("WAV") << wav << qint64(1250) << QStringList{"-ss", "1.250", "-t", "1.500"};
        QTest::newRow("WAV from its start") << wav << qint64(0) << QStringList{"-ss", "0.000", "-t", "1.500"};
        QTest::newRow("MP3 after its encoder's delay")
            << mp3 << qint64(1250) << QStringList{"-seek_timestamp", "1", "-ss", "0.775056", "-t", "2.000"};
        QTest::newRow("MP3 near its start")
            << mp3 << qint64(200) << QStringList{"-seek_timestamp", "1", "-ss", "0.025056", "-t", "1.700"};
        QTest::newRow("transport stream")
            << mts << qint64(2250) << QStringList{"-seek_timestamp", "1", "-ss", "3.229999", "-t", "2.000"};
        QTest::newRow("no start told")
            << strange << qint64(600) << QStringList{"-ss", "0.100", "-t", "2.000"};
    }

    void opensEachSourceWhereItsClipsPlayFrom()
    {
        QFETCH(QByteArray, report);
        QFETCH(qint64, offsetMs);
        QFETCH(QStringList, opened);
        MixdownClip played = clip(0, 1500);
        played.offsetMs = offsetMs;
        const ProbedSource probed = probedSource(report);
        played.seekPrerollMs = probed.seekPrerollMs;
        played.mediumStartUs = probed.mediumStartUs;
        MixdownRequest request;
        request.clips = {played};
        const MixdownPlan plan = planMixdown(request, {2}, QStringLiteral("-"), QStringLiteral("/tmp/x"));
        const qsizetype input = plan.arguments.indexOf(QStringLiteral("-i"));
        const qsizetype from = plan.arguments.indexOf(QStringLiteral("file")) + 1;
        QCOMPARE(plan.arguments.mid(from, input - from), opened);
        // The preroll is cut off again before anything counts the clip's samples.
        const qint64 preroll = std::min(played.seekPrerollMs, offsetMs);
        QCOMPARE(plan.filterGraph.contains(QStringLiteral("atrim=start_sample=%1,").arg(preroll * 16)),
                 preroll > 0);
    }

    void stagesKeepEachPassSmallAndLimitWhereClipsOverlap_data()
    {
        QTest::addColumn<int>("overlap"); // -1: none, else the clip that starts 100 ms early
        QTest::addColumn<bool>("bed");    // a clip under all the others
        QTest::newRow("clips end to end") << -1 << false;
        QTest::newRow("an overlap within one part") << 5 << false;
        QTest::newRow("an overlap across two parts") << int(clipsPerStage) << false;
        QTest::newRow("a bed under every part") << -1 << true;
    }
    void stagesKeepEachPassSmallAndLimitWhereClipsOverlap()
    {
        QFETCH(int, overlap);
        QFETCH(bool, bed);
        MixdownRequest request;
        request.output = QStringLiteral("/out.m4a");
        const int count = int(clipsPerStage) * 2 + 7;
        for (int index = 0; index < count; ++index)
            request.clips.push_back(clip(index * 1000 - (index == overlap ? 100 : 0), 1000));
        if (bed)
            request.clips.push_back(clip(0, count * 1000));
        const bool overlapping = overlap >= 0 || bed;

        const std::vector<MixdownPlan> passes =
            planStagedMixdown(request, {1}, QStringLiteral("pipe:0"), QStringLiteral("/parts"),
                              QStringLiteral("/.out.m4a.partial"));
        QCOMPARE(passes.size(), size_t(4));
        qsizetype clipsMixed = 0;
        for (size_t pass = 0; pass + 1 < passes.size(); ++pass) {
            QVERIFY(inputs(passes[pass]) <= qsizetype(clipsPerStage));
            clipsMixed += inputs(passes[pass]);
            QVERIFY(passes[pass].arguments.endsWith(QStringLiteral("file:/parts/part-%1.f32").arg(pass)));
            QVERIFY(!passes[pass].filterGraph.contains(QStringLiteral("alimiter")));
        }
        QCOMPARE(clipsMixed, qsizetype(request.clips.size()));
        const MixdownPlan &final = passes.back();
        QCOMPARE(inputs(final), qsizetype(3));
        QCOMPARE(final.totalSamples, request.totalMs() * outputSampleRate / 1000);
        QCOMPARE(final.filterGraph.contains(QStringLiteral("alimiter")), overlapping);
        QCOMPARE(final.laneCount > 1, overlapping);
        QVERIFY(final.arguments.endsWith(QStringLiteral("file:/.out.m4a.partial")));
    }
};

TAVLIN_TEST(MixdownStagesTest)

} // namespace mixdown_stages_test

#include "MixdownStagesTest.moc"
