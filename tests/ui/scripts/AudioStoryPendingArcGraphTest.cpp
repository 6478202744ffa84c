/*
 * Checks the pending story arc from plain data up to the QML view. The unnamed namespace builds
 * beats, progress and transcripts, which feed the pure functions first: phase and counts, beat
 * placement, the curve, marker style and timing, and the backdrop. The row model is then checked
 * for keeping its rows' identities, and the last two tests push changes into a presenter and read
 * the resulting items by object name. In those two the presenter is declared before the view, so
 * it outlives the items that refer to it.
 */
#include "ui/scripts/AudioStoryPendingArcGraph.h"
#include "content/ScenarioPendingArcPresentation.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/scripts/AudioStoryPendingArcGraphPresenter.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <limits>
#include <optional>

namespace audio_story_pending_arc_graph_test {

using namespace tavlin;
using namespace Qt::StringLiterals;
using Phase = ScenarioPendingArcPresentation::Phase;

namespace {

// Used as input and never as an expected value, because NaN does not compare equal to itself.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// With the defaults a beat has a position and nothing else, so beat(3) is untimed and without a
// tier. An empty pair of braces skips the tier when just the times matter.
ScenarioGenerationBeat beat(int position, std::optional<QString> tier = std::nullopt,
                            std::optional<double> start = std::nullopt,
                            std::optional<double> end = std::nullopt)
{
    ScenarioGenerationBeat b;
    b.position = position;
    b.emotionTier = std::move(tier);
    b.startTime = start;
    b.endTime = end;
    return b;
}

// Beats keep the order of the list, which therefore stands for their order of arrival and not of
// position.
ScenarioGenerationProgress progress(const QList<ScenarioGenerationBeat> &beats,
                                    std::optional<ScenarioGenerationProgressStage> stage = std::nullopt)
{
    ScenarioGenerationProgress p;
    for (const ScenarioGenerationBeat &b : beats)
        p.beats.append(b);
    p.stage = stage;
    return p;
}

// Segments carry just their index, since the presentation tests compare their number. A count of 0
// still gives a loaded transcript, which is a different state from one that is idle or loading.
AudioTranscriptState transcript(int segmentCount)
{
    AudioTranscript t;
    for (int i = 0; i < segmentCount; ++i) {
        AudioTranscriptSegment segment;
        segment.index = i;
        t.segments.append(segment);
    }
    return AudioTranscriptState::loaded(t);
}

// Turns one member of every point into a double, so that integer positions and fractions can be
// compared with the same type of column.
template<class F> QList<double> field(const QList<AudioStoryArcPendingPoint> &points, F f)
{
    QList<double> values;
    for (const AudioStoryArcPendingPoint &point : points)
        values.append(double(f(point)));
    return values;
}

// The sizes are compared first because the loop indexes both lists by the length of the first. The
// tolerance is absolute, so it also works where the expected value is 0.
bool fuzzyEqual(const QList<double> &a, const QList<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (std::abs(a[i] - b[i]) > 1e-9)
            return false;
    }
    return true;
}

// Supplies the failure message for the QVERIFY2 calls, which would otherwise not show the computed
// numbers.
QString describe(const QList<double> &values)
{
    QStringList parts;
    for (const double v : values)
        parts.append(QString::number(v));
    return parts.join(u", "_s);
}

} // namespace

// Qt Test runs the private slots as tests, and a slot with a _data twin runs once for each row of
// that twin. The class is declared in a source file, so the .moc file has to be included at the
// end.
class AudioStoryPendingArcGraphTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void presentation_data()
    {
        // The columns are two inputs, the transcript and the progress split into beats and stage,
        // followed by the expected counts and phase. In these rows no beats means searching
        // whatever the stage, beats with the finalizing stage mean settling, and beats with
        // another stage or none mean receiving.
        QTest::addColumn<AudioTranscriptState>("transcriptState");
        QTest::addColumn<QList<ScenarioGenerationBeat>>("beats");
        QTest::addColumn<std::optional<ScenarioGenerationProgressStage>>("stage");
        QTest::addColumn<int>("segments");
        QTest::addColumn<int>("skeleton");
        QTest::addColumn<Phase>("phase");
        using Stage = ScenarioGenerationProgressStage;
        const QList<ScenarioGenerationBeat> none;
        const QList<ScenarioGenerationBeat> two{beat(0), beat(1)};
        // Loading holds no transcript, so its segment count is 0, yet beats that have already come
        // still move the phase on to receiving.
        const AudioTranscriptState loading{AudioTranscriptState::Kind::loading, std::nullopt};
        // A finalizing stage without beats is still searching.
        QTest::newRow("idle") << AudioTranscriptState{} << none << std::optional(Stage::finalizing) << 0 << 3
                              << Phase::searching;
        QTest::newRow("loading") << loading << two << std::optional(Stage::writing) << 0 << 3
                                 << Phase::receiving;
        QTest::newRow("empty transcript")
            << transcript(0) << two << std::optional<Stage>() << 0 << 3 << Phase::receiving;
        QTest::newRow("48 segments") << transcript(48) << two << std::optional(Stage::finalizing) << 48 << 3
                                     << Phase::settling;
        // The skeleton grows with the transcript but far more slowly: 3 for 0 and for 48 segments,
        // 5 for 97 and 7 for 1000.
        QTest::newRow("97 segments") << transcript(97) << none << std::optional<Stage>() << 97 << 5
                                     << Phase::searching;
        QTest::newRow("1000 segments")
            << transcript(1000) << two << std::optional(Stage::selecting) << 1000 << 7 << Phase::receiving;
    }
    void presentation()
    {
        QFETCH(AudioTranscriptState, transcriptState);
        QFETCH(QList<ScenarioGenerationBeat>, beats);
        QFETCH(std::optional<ScenarioGenerationProgressStage>, stage);
        QFETCH(int, segments);
        QFETCH(int, skeleton);
        QFETCH(Phase, phase);
        const auto p = ScenarioPendingArcPresentation::from(transcriptState, progress(beats, stage));
        // The extra parentheses keep the commas of the braced value from splitting the macro's
        // arguments. The third member is the number of beats, whatever the phase.
        QCOMPARE(p, (ScenarioPendingArcPresentation{segments, skeleton, beats.size(), phase}));
        QCOMPARE(pendingArcPhaseFromRawValue(QString(rawValue(phase))), phase);
        // An unknown raw value gives no phase instead of falling back to a default one.
        QCOMPARE(pendingArcPhaseFromRawValue(u"Searching"), std::nullopt);
    }

    void pendingLayout_data()
    {
        // Expected lists are in order of position, not of arrival. A timed beat stands at its
        // midpoint divided by the duration, an untimed one at index / (count - 1). The height is
        // 0.2 for high, 0.5 for medium and 0.8 for low, measured from the top.
        QTest::addColumn<QList<ScenarioGenerationBeat>>("beats");
        QTest::addColumn<std::optional<double>>("duration");
        QTest::addColumn<QList<double>>("positions");
        QTest::addColumn<QList<double>>("xs");
        QTest::addColumn<QList<double>>("ys");
        QTest::addColumn<int>("tiered");
        const std::optional<double> noDuration;
        const auto d = [](double v) { return std::optional<double>(v); };

        QTest::newRow("none") << QList<ScenarioGenerationBeat>{} << d(200) << QList<double>{}
                              << QList<double>{} << QList<double>{} << 0;
        // A single untimed beat has no span to divide, since count - 1 is 0, and goes to the
        // centre.
        QTest::newRow("one untimed") << QList{beat(3)} << d(200) << QList<double>{3} << QList<double>{0.5}
                                     << QList<double>{0.5} << 0;
        // The midpoint of 30 and 50 is 40, and 40 / 200 gives 0.2. Medium has the same height as
        // no tier at all, so the count of 1 is what shows that the tier was recognised.
        QTest::newRow("one timed") << QList{beat(3, u"medium"_s, 30, 50)} << d(200) << QList<double>{3}
                                   << QList<double>{0.2} << QList<double>{0.5} << 1;
        // An unknown tier such as calm is drawn at the middle height and is not counted as tiered.
        QTest::newRow("two without tiers")
            << QList{beat(0), beat(1, u"calm"_s)} << noDuration << QList<double>{0, 1} << QList<double>{0, 1}
            << QList<double>{0.5, 0.5} << 0;
        QTest::newRow("tiers in any case")
            << QList{beat(0, u"HIGH"_s), beat(1, u"Low"_s), beat(2, u"mEdium"_s)} << noDuration
            << QList<double>{0, 1, 2} << QList<double>{0, 0.5, 1} << QList<double>{0.2, 0.8, 0.5} << 3;
        // The second midpoint is 225, and 225 / 200 = 1.125 is held at 1 so the dot stays inside
        // the plot.
        QTest::newRow("beyond the duration")
            << QList{beat(0, {}, 30, 50), beat(1, {}, 190, 260)} << d(200) << QList<double>{0, 1}
            << QList<double>{0.2, 1} << QList<double>{0.5, 0.5} << 0;
        // Untimed beats keep their index place beside timed ones.
        QTest::newRow("mixed timing")
            << QList{beat(0, {}, 30, 50), beat(1), beat(2)} << d(200) << QList<double>{0, 1, 2}
            << QList<double>{0.2, 0.5, 1} << QList<double>{0.5, 0.5, 0.5} << 0;
        // A duration that is absent, not finite or not above zero cannot scale a time, so the
        // whole list falls back to index places. The last beat shows it: its midpoint of 15 is the
        // earliest, yet it stands at 1.
        for (const auto &[name, duration] :
             {std::pair("zero duration", d(0)), std::pair("negative", d(-5)),
              std::pair("infinite", d(infinity)), std::pair("NaN", d(notANumber)),
              std::pair("no transcript", noDuration)}) {
            QTest::newRow(name) << QList{beat(0, {}, 30, 50), beat(1, {}, 60, 70), beat(2, {}, 10, 20)}
                                << duration << QList<double>{0, 1, 2} << QList<double>{0, 0.5, 1}
                                << QList<double>{0.5, 0.5, 0.5} << 0;
        }
        // A beat with a start and an end counts as timed even when the midpoint is NaN. It lands
        // at 0 and not at the 0.5 of a single untimed beat, so no NaN reaches the drawing.
        QTest::newRow("NaN midpoint") << QList{beat(0, {}, notANumber, 50)} << d(200) << QList<double>{0}
                                      << QList<double>{0} << QList<double>{0.5} << 0;
        // Sorting carries the tier along with its beat: position 5 came first but takes the middle
        // place, with its height of 0.2.
        QTest::newRow("arrival order 5, 2, 9")
            << QList{beat(5, u"high"_s), beat(2), beat(9, u"low"_s)} << noDuration << QList<double>{2, 5, 9}
            << QList<double>{0, 0.5, 1} << QList<double>{0.5, 0.2, 0.8} << 2;
        // Positions may repeat, and both beats are kept. The sort has to be stable, or the high
        // and the low beat at position 4 could swap and their dots would jump.
        QTest::newRow("same position keeps arrival order")
            << QList{beat(4, u"high"_s), beat(1), beat(4, u"low"_s)} << noDuration << QList<double>{1, 4, 4}
            << QList<double>{0, 0.5, 1} << QList<double>{0.5, 0.2, 0.8} << 2;
    }
    void pendingLayout()
    {
        QFETCH(QList<ScenarioGenerationBeat>, beats);
        QFETCH(std::optional<double>, duration);
        QFETCH(QList<double>, positions);
        QFETCH(QList<double>, xs);
        QFETCH(QList<double>, ys);
        QFETCH(int, tiered);
        const auto layout = ScenarioPendingArcGraph::pendingLayout(progress(beats).beats, duration);
        // Positions and heights are compared exactly, while the x fractions come from divisions
        // and are compared with a tolerance.
        QCOMPARE(field(layout.points, [](const auto &p) { return p.position; }), positions);
        const auto actualXs = field(layout.points, [](const auto &p) { return p.xFraction; });
        QVERIFY2(fuzzyEqual(actualXs, xs), qPrintable(describe(actualXs)));
        QCOMPARE(field(layout.points, [](const auto &p) { return p.yFraction; }), ys);
        QCOMPARE(layout.tieredBeatCount, tiered);
        // The search markers give way at the second tiered beat, whereas the curve needs just two
        // points of whatever tier. With two untiered beats both are therefore shown.
        QCOMPARE(ScenarioPendingArcGraph::showsSearchMarkers(layout), tiered < 2);
        QCOMPARE(ScenarioPendingArcGraph::showsCurve(layout), positions.size() >= 2);
    }

    void curveFollowsTimeNotPosition()
    {
        // Position 2 lies later in the material than position 5: the curve runs 5, 2, 9 from left to right.
        const auto layout = ScenarioPendingArcGraph::pendingLayout(
            progress({beat(5, u"high"_s, 10, 30), beat(2, u"low"_s, 90, 110), beat(9, {}, 180, 200)}).beats,
            200);
        // The insets are 14 at the left and right and 9 at the top and bottom: 228 - 28 = 200 and
        // 132 - 18 = 114.
        const QSizeF size(228, 132); // a plot of 200 × 114
        QCOMPARE(ScenarioPendingArcGraph::plotSize(size), QSizeF(200, 114));
        const QPainterPath path = ScenarioPendingArcGraph::curvePath(layout.points, size);
        QCOMPARE(path.elementCount(), 7); // a move and two cubics of three elements each
        // A path element converts to a point, which makes the end points and the control points of
        // the cubics comparable alike.
        const auto at = [&](int i) { return QPointF(path.elementAt(i)); };
        // The midpoints 20, 100 and 190 over a duration of 200 give the fractions 0.1, 0.5 and
        // 0.95. The first dot is therefore at (34, 31.8), the second at (114, 100.2) and the third
        // at (204, 66).
        const QPointF first(14 + 0.1 * 200, 9 + 0.2 * 114);
        const QPointF second(14 + 0.5 * 200, 9 + 0.8 * 114);
        const QPointF third(14 + 0.95 * 200, 9 + 0.5 * 114);
        QCOMPARE(at(0), first);
        // Both control points sit half-way across, at the heights of the dots they leave and reach.
        QCOMPARE(at(1), QPointF((first.x() + second.x()) / 2, first.y()));
        // Both control points are at x = 74, the middle of 34 and 114. Because each has the height
        // of its own dot, the curve leaves and reaches the dots level.
        QCOMPARE(at(2), QPointF((first.x() + second.x()) / 2, second.y()));
        QCOMPARE(at(3), second);
        QCOMPARE(at(6), third);

        // One point makes no line, and the path is empty instead of holding a lone move.
        QVERIFY(ScenarioPendingArcGraph::curvePath(layout.points.mid(0, 1), size).isEmpty());
        // A graph narrower and lower than its insets has a plot of zero size.
        QCOMPARE(ScenarioPendingArcGraph::plotSize({20, 10}), QSizeF(0, 0));
        // With a plot of zero size the fractions have no effect, so the dot falls on the corner of
        // the insets.
        QCOMPARE(ScenarioPendingArcGraph::place(layout.points[0], {20, 10}), QPointF(14, 9));
    }

    void markerStyle_data()
    {
        // Opacities and scales are listed for the three dots from first to last. The moving rows
        // fit p = 0.5 + 0.5 · sin(2π · cycle), which gives 1 at a cycle of 0.25 and 0 at 0.75,
        // with values running in a straight line between those two ends.
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<double>("cycle");
        QTest::addColumn<QList<double>>("opacities");
        QTest::addColumn<QList<double>>("scales");
        // Reduced motion is still in every phase.
        for (const Phase phase : {Phase::searching, Phase::receiving, Phase::settling}) {
            // The row name is formatted in the manner of printf, so the raw value's data has to
            // end with a null character.
            QTest::addRow("reduced %s", rawValue(phase).data())
                << phase << true << 0.25 << QList<double>{0.72, 1, 0.72} << QList<double>{0.94, 1, 0.94};
        }
        // 0.25 is the still value of an inactive generation: p = 1.
        QTest::newRow("searching p=1") << Phase::searching << false << 0.25 << QList<double>{0.76, 0.96, 0.76}
                                       << QList<double>{0.98, 1.12, 0.98};
        // While receiving, the middle dot is dim when the outer two are bright, the reverse of
        // searching, and the scales are equal.
        QTest::newRow("receiving p=1") << Phase::receiving << false << 0.25 << QList<double>{0.96, 0.76, 0.96}
                                       << QList<double>{1.02, 1.02, 1.02};
        QTest::newRow("settling p=1") << Phase::settling << false << 0.25 << QList<double>{0.98, 0.98, 0.98}
                                      << QList<double>{1.02, 1.02, 1.02};
        QTest::newRow("searching p=0") << Phase::searching << false << 0.75 << QList<double>{0.34, 0.62, 0.34}
                                       << QList<double>{0.86, 0.92, 0.86};
        // A negative cycle freezes at the middle value; a cycle past 1 counts as 1.
        QTest::newRow("negative cycle") << Phase::searching << false << -0.3
                                        << QList<double>{0.55, 0.79, 0.55} << QList<double>{0.92, 1.02, 0.92};
        // A cycle of 1 is a full turn, where the sine is 0 and p is 0.5. Taken as 1.7 it would
        // give a p near 0.02 and visibly dimmer dots.
        QTest::newRow("cycle past one") << Phase::settling << false << 1.7 << QList<double>{0.9, 0.9, 0.9}
                                        << QList<double>{0.99, 0.99, 0.99};
    }
    void markerStyle()
    {
        QFETCH(Phase, phase);
        QFETCH(bool, reduceMotion);
        QFETCH(double, cycle);
        QFETCH(QList<double>, opacities);
        QFETCH(QList<double>, scales);
        const auto style = ScenarioPendingArcSearchMarkers::markerStyle(phase, reduceMotion, cycle);
        // Copied into lists so that the comparison and the failure message can use the shared
        // helpers.
        const QList<double> actualOpacities(style.opacities.begin(), style.opacities.end());
        const QList<double> actualScales(style.scales.begin(), style.scales.end());
        QVERIFY2(fuzzyEqual(actualOpacities, opacities), qPrintable(describe(actualOpacities)));
        QVERIFY2(fuzzyEqual(actualScales, scales), qPrintable(describe(actualScales)));
    }

    void markerTimeline()
    {
        using namespace ScenarioPendingArcSearchMarkers;
        // A turn lasts 8 seconds: 4 / 8 is 0.5, and 8002 seconds leave a remainder of 2, which
        // gives 0.25.
        QCOMPARE(cycle(4), 0.5);
        QCOMPARE(cycle(8 * 1000 + 2), 0.25);
        QCOMPARE(cycle(-2), -0.25); // before the reference date the sign stays, and the markers freeze
        // The argument is in milliseconds and the result in seconds, counted from the reference
        // date: 1500 ms after it is 1.5.
        QCOMPARE(secondsSinceReferenceDate(978307200000 + 1500), 1.5);
        QVERIFY(animates(false, true));
        QVERIFY(!animates(true, true));
        QVERIFY(!animates(false, false));

        const QSizeF size(200, 100);
        const QList<QPointF> still = wavePoints(size, 0.4, false);
        // 65 points make 64 equal steps, so index 16 is u = 16 / 64 = 0.25. A still wave has the
        // same number of points, all at half the height.
        QCOMPARE(still.size(), 65);
        for (const QPointF &point : still)
            QCOMPARE(point.y(), 50.0);
        const QList<QPointF> moving = wavePoints(size, 0.4, true);
        QCOMPARE(moving.first(), QPointF(0, 50));
        QCOMPARE(moving.last().x(), 200.0);
        // The moving wave also ends at the middle height, but the computed end may differ from 50
        // by a rounding error.
        QVERIFY(std::abs(moving.last().y() - 50) < 1e-9);
        QVERIFY(std::abs(moving[16].y() - 50) > 1); // u = 0.25 swings away from the middle
        QCOMPARE(waveOpacity(Phase::searching), 0.3);
        QCOMPARE(waveOpacity(Phase::settling), 0.52);
        // The spacing does not grow in proportion: four times the width gives less than three
        // times the spacing.
        QCOMPARE(dotSpacing(100), 18.0);
        QCOMPARE(dotSpacing(400), 50.0);
        QCOMPARE(accessibilityLabel(Phase::searching),
                 u"Finding story moments; no story results received yet"_s);
        QCOMPARE(accessibilityLabel(Phase::receiving), u"Story moments are being received"_s);
        QCOMPARE(accessibilityLabel(Phase::settling), u"The story arc is settling"_s);
    }

    void gridColoursFollowTheAppearance()
    {
        // The expected colours are exact for both themes, so a swap of grid and baseline or of
        // light and dark fails here.
        QCOMPARE(ScenarioPendingArcGraph::gridColor(TavlinTheme::dark), QColor(0x6F, 0x71, 0x69));
        QCOMPARE(ScenarioPendingArcGraph::baselineColor(TavlinTheme::dark), QColor(0x94, 0x8F, 0x86));
        QCOMPARE(ScenarioPendingArcGraph::gridColor(TavlinTheme::light), QColor(0xB7, 0xB4, 0xAA));
        QCOMPARE(ScenarioPendingArcGraph::baselineColor(TavlinTheme::light), QColor(0x73, 0x72, 0x6C));

        // The grid lies a quarter, half and three quarters down the plot, the baseline 9 above the bottom.
        QImage image(228, 132, QImage::Format_ARGB32);
        // A new QImage has undefined contents, and the scan below relies on a known background.
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read.
            ScenarioPendingArcGraph::drawBackdrop(painter, {}, QSizeF(228, 132), TavlinTheme::dark);
        }
        // A row counts as drawn as soon as one of its pixels is no longer opaque white, which also
        // catches faint antialiased lines.
        const auto touched = [&](int y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
            }
            return false;
        };
        // The lines lie at 9 + 114 / 4 = 37.5, at 66, at 94.5 and at 132 - 9 = 123. A thin line on
        // a pixel boundary may colour the row above it, so either of the two rows will do.
        for (const int y : {37, 66, 94, 123})
            QVERIFY2(touched(y) || touched(y - 1), qPrintable(QString::number(y)));
        // Rows between the lines must stay white, since a filled background would also satisfy the
        // loop above.
        QVERIFY(!touched(20));
        QVERIFY(!touched(80));
    }

    void pointModelKeepsIdentities()
    {
        AudioStoryPendingArcPointListModel model;
        using Row = AudioStoryPendingArcPointListModel::Row;
        // Set before the signals are connected, so these first two insertions are not among the
        // recorded events.
        model.setRows({{2, {1, 1}}, {5, {2, 2}}});
        QList<QString> events;
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int first) { events.append(u"insert %1"_s.arg(first)); });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex &, int first) { events.append(u"remove %1"_s.arg(first)); });
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex &index) { events.append(u"change %1"_s.arg(index.row())); });
        model.setRows({{1, {0, 0}}, {5, {3, 3}}, {9, {4, 4}}});
        // The rows 2, 5 become 1, 2, 5 after the insertion at 0 and 1, 5 after the removal at 1.
        // Row 5 is then changed in place, and 9 is added at 2. A reset would destroy the delegate
        // of row 5 and with it the dot's movement.
        QCOMPARE(events, (QList<QString>{u"insert 0"_s, u"remove 1"_s, u"change 1"_s, u"insert 2"_s}));
        QCOMPARE(model.rows(), (QList<Row>{{1, {0, 0}}, {5, {3, 3}}, {9, {4, 4}}}));
        QCOMPARE(model.data(model.index(2), AudioStoryPendingArcPointListModel::identifierRole).toString(),
                 u"audio-story-arc-pending-point-9"_s);
    }

    void graphView()
    {
        AudioStoryPendingArcGraphPresenter presenter;
        presenter.setIsActiveGeneration(true);
        presenter.setDurationSeconds(ScenarioPendingArcGraph::durationSeconds(AudioTranscriptState{}));
        test::QuickViewWindow view({480, 200});
        // The width of 428 leaves a plot of 400, which makes the expected places below easy to
        // follow.
        QVERIFY2(
            view.show("AudioStoryPendingArcGraph", {{u"presenter"_s, QVariant::fromValue(&presenter)}}, 428),
            qPrintable(view.error()));
        const auto item = [&](const QString &name) { return view.item(name); };

        QVERIFY(item(u"audio-versions-story-arc-pending"_s));
        QCOMPARE(view.root->height(), 132.0);
        // The view reports its width back to the presenter, which needs it to turn fractions into
        // places.
        QCOMPARE(presenter.graphWidth(), 428.0);
        QQuickItem *markers = item(u"audio-story-arc-pending-search-markers"_s);
        QVERIFY(markers);
        QCOMPARE(markers->property("accessibilityLabel").toString(),
                 u"Finding story moments; no story results received yet"_s);
        QCOMPARE(markers->width(), 400.0);
        QCOMPARE(markers->height(), 114.0);
        QVERIFY(markers->property("isVisible").toBool());
        QVERIFY(markers->findChild<QObject *>(u"audio-story-arc-pending-search-timeline"_s)
                    ->property("running")
                    .toBool());
        QCOMPARE(presenter.pointModel()->rowCount(), 0);

        // Beats arrive out of order; the dots are named by position and stand where the layout puts them.
        presenter.setProgress(progress({beat(5), beat(2), beat(9)}));
        QCOMPARE(item(u"audio-story-arc-pending-search-markers"_s)->property("accessibilityLabel").toString(),
                 u"Story moments are being received"_s);
        // The pointers are kept to prove later that the same item was moved and not replaced.
        QQuickItem *two = item(u"audio-story-arc-pending-point-2"_s);
        QQuickItem *five = item(u"audio-story-arc-pending-point-5"_s);
        QQuickItem *nine = item(u"audio-story-arc-pending-point-9"_s);
        QVERIFY(two && five && nine);
        // Centres are compared in window coordinates, so the size of a dot and the nesting of its
        // parents do not matter.
        const auto centre = [](QQuickItem *probe) {
            return probe->mapToItem(probe->window()->contentItem(),
                                    QPointF(probe->width() / 2, probe->height() / 2));
        };
        const auto near = [](QPointF a, QPointF b) { return QLineF(a, b).length() < 1e-3; };
        // Three untimed beats stand at 0, 0.5 and 1, so position 9 is at 14 + 400 and position 5
        // at 14 + 200, both at the middle height 9 + 57 = 66. The checks are repeated because the
        // dots may still be on their way.
        QTRY_VERIFY(near(centre(nine), {14 + 400, 66}));
        QTRY_VERIFY(near(centre(five), {14 + 200, 66}));
        QVERIFY(item(u"audio-story-arc-pending-search-markers"_s)->isVisible());

        // The next beat keeps the existing dots and moves them; two known tiers remove the markers.
        presenter.setProgress(progress({beat(5, u"high"_s), beat(2), beat(9, u"low"_s), beat(11)},
                                       ScenarioGenerationProgressStage::finalizing));
        QCOMPARE(item(u"audio-story-arc-pending-point-5"_s), five);
        // Position 5 is now the second of four, at 1 / 3 of the width, and its high tier lifts it
        // to 9 + 22.8.
        QTRY_VERIFY(near(centre(five), {14 + 400.0 / 3, 9 + 0.2 * 114}));
        QVERIFY(!markers->isVisible());
        QVERIFY(!markers->property("isVisible").toBool());
        // Hidden markers cost nothing: their timeline is paused.
        QVERIFY(!markers->findChild<QObject *>(u"audio-story-arc-pending-search-timeline"_s)
                     ->property("running")
                     .toBool());
        QVERIFY(item(u"audio-story-arc-pending-point-11"_s));
        // The opacity belongs to the parent of the named item and is polled until the new dot has
        // fully appeared.
        QTRY_COMPARE(item(u"audio-story-arc-pending-point-11"_s)->parentItem()->opacity(), 1.0);
    }

    void markersMotion()
    {
        AudioStoryPendingArcGraphPresenter presenter;
        presenter.setIsActiveGeneration(true);
        // Neither beat has a tier, so the markers stay visible even in the finalizing stage.
        presenter.setProgress(progress({beat(0), beat(1)}, ScenarioGenerationProgressStage::finalizing));
        test::QuickViewWindow view({480, 200});
        QVERIFY2(
            view.show("AudioStoryPendingArcGraph", {{u"presenter"_s, QVariant::fromValue(&presenter)}}, 428),
            qPrintable(view.error()));
        // The items are looked up again on every call, so no check holds on to an item that a
        // change of state has replaced.
        const auto markers = [&] { return view.item(u"audio-story-arc-pending-search-markers"_s); };
        const auto wave = [&] { return view.item(u"audio-story-arc-pending-search-wave"_s); };
        const auto dot = [&](int i) { return view.item(u"audio-story-arc-pending-search-dot-%1"_s.arg(i)); };
        QVERIFY(markers());
        QCOMPARE(markers()->property("accessibilityLabel").toString(), u"The story arc is settling"_s);
        QCOMPARE(wave()->property("strokeOpacity").toDouble(), 0.52);
        QVERIFY(presenter.markersAnimate());
        QVERIFY(wave()->property("animating").toBool());
        const double firstCycle = markers()->property("cycle").toDouble();
        QTRY_VERIFY(markers()->property("cycle").toDouble() != firstCycle); // the timeline ticks

        // The override stills the markers while the dots keep animating.
        presenter.setReduceMotionOverride(true);
        QVERIFY(!wave()->property("animating").toBool());
        // These are the values of the reduced rows in markerStyle_data: 0.72 for an outer dot and
        // a scale of 1 for the middle one.
        QCOMPARE(dot(0)->opacity(), 0.72);
        QCOMPARE(dot(1)->scale(), 1.0);
        QVERIFY(presenter.dotsAnimate());

        // A generation that is no longer running draws still markers at p = 1.
        presenter.setReduceMotionOverride(std::nullopt);
        // The override is cleared first, because with it in place the dots would show the reduced
        // values and not those of p = 1.
        presenter.setIsActiveGeneration(false);
        presenter.setProgress(progress({}));
        QCOMPARE(wave()->property("strokeOpacity").toDouble(), 0.3);
        QVERIFY(!wave()->property("animating").toBool());
        // Without beats the phase is searching again, and the cycle is held at 0.25. The item
        // properties are compared with a wider tolerance than the pure functions.
        QVERIFY(std::abs(dot(0)->opacity() - 0.76) < 1e-6);
        QVERIFY(std::abs(dot(1)->opacity() - 0.96) < 1e-6);
        QVERIFY(std::abs(dot(2)->opacity() - 0.76) < 1e-6);

        // The environment's setting stills both.
        presenter.setIsActiveGeneration(true);
        // Unlike the override, this setting also reaches the dots, so both answers turn false
        // although the generation is active.
        presenter.setReduceMotion(true);
        QVERIFY(!presenter.markersAnimate());
        QVERIFY(!presenter.dotsAnimate());
        QCOMPARE(dot(0)->opacity(), 0.72);
        presenter.setThemeRawValue(u"dark"_s);
        QCOMPARE(presenter.theme(), TavlinTheme::dark);
    }
};

TAVLIN_TEST(AudioStoryPendingArcGraphTest)

} // namespace audio_story_pending_arc_graph_test

#include "AudioStoryPendingArcGraphTest.moc"
