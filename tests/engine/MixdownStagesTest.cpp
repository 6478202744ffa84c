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
