/*
 * Checks how a clip's gain points and fades travel from the JSON request into the ffmpeg filter
 * graph. The cases build a request around a single 4000 ms clip, parse it with parseMixdownRequest
 * and, where it is accepted, pass the result to planMixdown and search the graph's text. Refusals
 * end at the parser and are told by their error code. The expected sample positions rest on 16
 * samples per millisecond, so another rate would change those strings.
 */
#include "MixdownPlan.h"

#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace mixdown_level_test {

using namespace tavlin::engine;

// Keys in extra replace the clip's defaults of the same name, since insert overwrites. They land
// inside the clip, not at the top level of the request.
QJsonObject request(const QJsonObject &extra)
{
    QJsonObject clip{{QStringLiteral("source"), QStringLiteral("/media/a.wav")},
                     {QStringLiteral("startMs"), 0},
                     {QStringLiteral("offsetMs"), 0},
                     {QStringLiteral("durationMs"), 4000}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        clip.insert(it.key(), it.value());
    return {{QStringLiteral("artifact"), QStringLiteral("artifact://mixdown/x")},
            {QStringLiteral("output"), QStringLiteral("/out.m4a")},
            {QStringLiteral("clips"), QJsonArray{clip}}};
}

// Both arguments are raw JSON values rather than numbers, so that rows can pass text or a
// fractional time and let the parser meet them.
QJsonObject point(QJsonValue at, QJsonValue decibels)
{
    return {{QStringLiteral("atMs"), at}, {QStringLiteral("dB"), decibels}};
}

class MixdownLevelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row spoils one thing in an otherwise valid clip. The time limits are tested one step
    // outside: 4001 ms against a clip of 4000 ms, for a gain point as well as for a fade.
    void refusesALevelItCannotFollow_data()
    {
        QTest::addColumn<QJsonObject>("level");
        QTest::newRow("gain not a list") << QJsonObject{{QStringLiteral("gain"), -20}};
        QTest::newRow("no points") << QJsonObject{{QStringLiteral("gain"), QJsonArray{}}};
        QTest::newRow("a point past the clip")
            << QJsonObject{{QStringLiteral("gain"), QJsonArray{point(4001, 0)}}};
        QTest::newRow("points out of order")
            << QJsonObject{{QStringLiteral("gain"), QJsonArray{point(2000, 0), point(1000, -6)}}};
        QTest::newRow("a level above +24 dB")
            << QJsonObject{{QStringLiteral("gain"), QJsonArray{point(0, 30)}}};
        QTest::newRow("decibels as text")
            << QJsonObject{{QStringLiteral("gain"), QJsonArray{point(0, QStringLiteral("-20dB"))}}};
        QTest::newRow("a fractional time")
            << QJsonObject{{QStringLiteral("gain"), QJsonArray{point(0.5, 0)}}};
        QTest::newRow("a fade longer than the clip") << QJsonObject{{QStringLiteral("fadeInMs"), 4001}};
        QTest::newRow("a negative fade") << QJsonObject{{QStringLiteral("fadeOutMs"), -1}};
        QTest::newRow("a fade curve it does not know") << QJsonObject{
            {QStringLiteral("fadeInMs"), 500}, {QStringLiteral("fadeInCurve"), QStringLiteral("log")}};
        QTest::newRow("a fade curve not named")
            << QJsonObject{{QStringLiteral("fadeOutMs"), 500}, {QStringLiteral("fadeOutCurve"), 2}};
        QJsonArray many;
        // The loop includes its upper bound, so the list gets maximumGainPoints + 1 entries, one
        // more than the limit.
        for (int k = 0; k <= int(maximumGainPoints); ++k)
            many.append(point(0, 0));
        QTest::newRow("more points than it follows") << QJsonObject{{QStringLiteral("gain"), many}};
    }
    void refusesALevelItCannotFollow()
    {
        QFETCH(QJsonObject, level);
        const auto parsed = parseMixdownRequest(request(level));
        QVERIFY(!parsed);
        // The code is the same for all rows, so a failure here does not tell which rule refused
        // the level; the row's name does.
        QCOMPARE(parsed.error().code, QStringLiteral("invalid-clip"));
    }

    // A clip without a level is mixed as before; a held level is one gain, a curve an expression of
    // the clip's time, fades run over the clip's first and last samples.
    void appliesTheLevelToItsClipAlone()
    {
        const auto plain = parseMixdownRequest(request({}));
        QVERIFY(plain);
        const QString plainGraph =
            planMixdown(*plain, {1}, QStringLiteral("-"), QStringLiteral("/tmp/x")).filterGraph;
        // Without a level neither filter may appear at all, not even as a neutral 0 dB gain.
        QVERIFY(!plainGraph.contains(QStringLiteral("volume")));
        QVERIFY(!plainGraph.contains(QStringLiteral("afade")));

        const auto held = parseMixdownRequest(request({{QStringLiteral("gain"), QJsonArray{point(0, -20)}}}));
        QVERIFY(held);
        // Parsing keeps the point as given, in milliseconds and decibels; the conversion to filter
        // text happens only in the plan.
        QCOMPARE(held->clips.front().gain, (std::vector<MixdownGainPoint>{{0, -20}}));
        QVERIFY(planMixdown(*held, {1}, QStringLiteral("-"), QStringLiteral("/tmp/x"))
                    .filterGraph.contains(QStringLiteral("volume=volume=-20.000000dB")));

        // The level falls from 0 to -20 dB over the first second, holds until 3000 ms and is back
        // at 0 dB when the clip ends at 4000 ms. The fades are set beside it to show that both
        // kinds of filter end up in one graph.
        const auto curve = parseMixdownRequest(
            request({{QStringLiteral("gain"),
                      QJsonArray{point(0, 0), point(1000, -20), point(3000, -20), point(4000, 0)}},
                     {QStringLiteral("fadeInMs"), 500},
                     {QStringLiteral("fadeOutMs"), 250}}));
        QVERIFY(curve);
        const QString graph =
            planMixdown(*curve, {1}, QStringLiteral("-"), QStringLiteral("/tmp/x")).filterGraph;
        // By default ffmpeg's volume filter evaluates its expression once, which would freeze the
        // curve at its first value; eval=frame has it worked out anew for every frame.
        QVERIFY2(graph.contains(QStringLiteral("eval=frame")), qPrintable(graph));
        // Fades are given in samples: 500 ms * 16 = 8000. The fade out starts at (4000 - 250) * 16
        // = 60000 and lasts 250 * 16 = 4000 samples, which ends it exactly on the clip's last
        // sample.
        QVERIFY2(graph.contains(QStringLiteral("afade=t=in:ss=0:ns=8000")), qPrintable(graph));
        QVERIFY2(graph.contains(QStringLiteral("afade=t=out:ss=60000:ns=4000:curve=tri")), qPrintable(graph));
    }

    // Each fade runs along the curve it names, a straight line where it names none; a fade out runs
    // its curve backwards from the full level.
    void fadesAlongTheirCurves_data()
    {
        // A row pairs the curve's JSON value with the enumerator the parser should give and the
        // name ffmpeg's afade uses for it.
        QTest::addColumn<QJsonValue>("curve");
        QTest::addColumn<MixdownFadeCurve>("parsed");
        QTest::addColumn<QString>("filter");
        QTest::newRow("none") << QJsonValue() << MixdownFadeCurve::linear << QStringLiteral("tri");
        QTest::newRow("linear") << QJsonValue(QStringLiteral("linear")) << MixdownFadeCurve::linear
                                << QStringLiteral("tri");
        QTest::newRow("quadratic") << QJsonValue(QStringLiteral("quadratic")) << MixdownFadeCurve::quadratic
                                   << QStringLiteral("qua");
        QTest::newRow("inverted quadratic") << QJsonValue(QStringLiteral("invertedQuadratic"))
                                            << MixdownFadeCurve::invertedQuadratic << QStringLiteral("ipar");
        QTest::newRow("s-curve") << QJsonValue(QStringLiteral("sCurve")) << MixdownFadeCurve::sCurve
                                 << QStringLiteral("hsin");
        QTest::newRow("equal power") << QJsonValue(QStringLiteral("equalPower"))
                                     << MixdownFadeCurve::equalPower << QStringLiteral("qsin");
    }
    void fadesAlongTheirCurves()
    {
        QFETCH(QJsonValue, curve);
        QFETCH(MixdownFadeCurve, parsed);
        QFETCH(QString, filter);
        QJsonObject level{{QStringLiteral("fadeInMs"), 500}, {QStringLiteral("fadeOutMs"), 250}};
        if (!curve.isUndefined()) {
            level.insert(QStringLiteral("fadeOutCurve"), curve);
            // The other end's curve stays its own.
            level.insert(QStringLiteral("fadeInCurve"), QStringLiteral("linear"));
        }
        // The qualified name is needed: the variable being declared is also called request and
        // already hides the function within its own initializer.
        const auto request = parseMixdownRequest(mixdown_level_test::request(level));
        QVERIFY(request);
        // The parsed value is compared before the graph, so a failure shows whether the parser or
        // the planner has the curve wrong.
        QCOMPARE(request->clips.front().fadeOutCurve, parsed);
        QCOMPARE(request->clips.front().fadeInCurve, MixdownFadeCurve::linear);
        const QString graph =
            planMixdown(*request, {1}, QStringLiteral("-"), QStringLiteral("/tmp/x")).filterGraph;
        // The fade in stays tri in every row, which would catch the fade out's curve being applied
        // to both ends.
        QVERIFY2(graph.contains(QStringLiteral("afade=t=in:ss=0:ns=8000:curve=tri")), qPrintable(graph));
        QVERIFY2(graph.contains(QStringLiteral("afade=t=out:ss=60000:ns=4000:curve=") + filter),
                 qPrintable(graph));
    }
};

TAVLIN_TEST(MixdownLevelTest)

} // namespace mixdown_level_test

#include "MixdownLevelTest.moc"
