/*
 * Checks the story arc chart from its pure calculations up to the live QML deck. Helpers build a
 * predictable model whose beat ids follow from the index, and the tests compare phrases, labels,
 * geometry, act boundaries, curve points, hit zones and accessibility texts with hand-computed
 * values. The drawing test paints curves into a transparent image and probes single pixels. The
 * last two tests drive an AudioStoryArcDeckPresenter: one measures colour contrast, the other
 * loads the deck in a window and follows hover, activation, Tab and highlight from the items to
 * the presenter's signals and back. In that last test the steps build on each other, so their
 * order matters.
 */
#include "ui/scripts/AudioStoryArcChart.h"
#include "support/ContrastRatio.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"
#include "ui/scripts/AudioStoryArcDeckPresenter.h"

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <limits>
#include <optional>

namespace audio_story_arc_chart_test {

using namespace tavlin;
using namespace Qt::StringLiterals;
using Kind = AudioStoryArcRoleCategory::Kind;

namespace {

// Pads the index with zeros to the 12 decimal digits of the last UUID group, so 9 gives
// ...000000000009. The id depends on the index alone, which lets a test name a beat without
// keeping the model, or name one that the model does not hold.
QUuid beatID(int i)
{
    return QUuid::fromString(u"cccccccc-0000-4000-8000-%1"_s.arg(i, 12, 10, QChar(u'0')));
}

// A ready model of n beats spread evenly, every third one peak; speakers Anna and Bob alternate.
AudioStoryArcModel model(int n, bool rangeGeneration = false)
{
    AudioStoryArcModel m;
    m.phase = AudioStoryArcPhase::ready;
    m.isRangeGeneration = rangeGeneration;
    for (int i = 0; i < n; ++i) {
        AudioStoryBeat beat;
        beat.id = beatID(i);
        beat.position = i;
        beat.text = u"Beat %1 text"_s.arg(i);
        beat.speaker = i % 2 ? u"Bob"_s : u"Anna"_s;
        beat.score = 0.85;
        m.beats.append(beat);
        // A single beat sits in the middle, because i / (n - 1) would be 0 / 0 for it. Three beats
        // land at 0, 0.5 and 1, eight at k / 7.
        const double x = n == 1 ? 0.5 : double(i) / (n - 1);
        // The third value cycles through 0.2, 0.3 and 0.4, or stays at 0.5 for a range generation.
        // Categories and the 0.85 score are filled in for a range generation too, so the neutral
        // mode is tested with data that it has to leave out.
        m.points.append({beat, x, rangeGeneration ? 0.5 : 0.2 + 0.1 * (i % 3),
                         AudioStoryArcRoleCategory{i % 3 == 0 ? Kind::peak : Kind::tension, {}}});
        m.speakerBands.append({beat.id, beat.speaker, x, n ? 1.0 / n : 0});
    }
    if (n > 0) {
        m.speakers = n > 1 ? QStringList{u"Anna"_s, u"Bob"_s} : QStringList{u"Anna"_s};
        // Beat 0 is a peak in this model, since 0 % 3 == 0.
        m.labelCandidateID = beatID(0);
    }
    return m;
}

// Drops the y values, so a test can compare horizontal places of points whose heights differ.
QList<double> xs(const QList<QPointF> &points)
{
    QList<double> result;
    for (const QPointF &p : points)
        result.append(p.x());
    return result;
}

} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills a table first,
// and the slot of the same name without the suffix then runs once per row. The class is defined in
// a .cpp file, so the generated moc code has to be included after it.
class AudioStoryArcChartTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void countPhrases_data()
    {
        // Each value streamed into a row must have exactly the type of its column, otherwise Qt
        // Test aborts. That is why the counts below are wrapped in qint64 instead of being plain
        // int literals.
        QTest::addColumn<qint64>("count");
        QTest::addColumn<CountPhraseKind>("kind");
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::addColumn<QString>("text");
        const auto en = TavlinPresentationLocale::en;
        const auto ru = TavlinPresentationLocale::ru;
        const auto segments = CountPhraseKind::segments;
        QTest::newRow("en 1") << qint64(1) << segments << en << u"1 segment"_s;
        // English uses the singular for 1 only; zero takes the plural.
        QTest::newRow("en 0") << qint64(0) << segments << en << u"0 segments"_s;
        QTest::newRow("en speakers") << qint64(2) << CountPhraseKind::speakers << en << u"2 speakers"_s;
        // The Russian rows cover three forms: one for 1 and 21, one for 3, and one for 5 and the
        // teens.
        QTest::newRow("ru 1") << qint64(1) << segments << ru << u"1 сегмент"_s;
        QTest::newRow("ru 3") << qint64(3) << segments << ru << u"3 сегмента"_s;
        QTest::newRow("ru 5") << qint64(5) << segments << ru << u"5 сегментов"_s;
        QTest::newRow("ru 11") << qint64(11) << segments << ru << u"11 сегментов"_s;
        QTest::newRow("ru 12") << qint64(12) << segments << ru << u"12 сегментов"_s;
        QTest::newRow("ru 21") << qint64(21) << segments << ru << u"21 сегмент"_s;
        // The last two digits decide before the last one: 112 ends in 2, but 12 puts it with the
        // teens, so it does not take the form used for 2 or 22.
        QTest::newRow("ru 112") << qint64(112) << segments << ru << u"112 сегментов"_s;
        // A negative count keeps its sign and takes the form of its absolute value, here that of
        // 22.
        QTest::newRow("ru -22") << qint64(-22) << CountPhraseKind::speakers << ru << u"-22 спикера"_s;
        QTest::newRow("en one track") << qint64(1) << CountPhraseKind::tracks << en << u"1 track"_s;
        QTest::newRow("en clips") << qint64(3) << CountPhraseKind::clips << en << u"3 clips"_s;
        QTest::newRow("en one source") << qint64(1) << CountPhraseKind::sources << en << u"1 source"_s;
        QTest::newRow("ru 2 tracks") << qint64(2) << CountPhraseKind::tracks << ru << u"2 дорожки"_s;
        QTest::newRow("ru 21 clips") << qint64(21) << CountPhraseKind::clips << ru << u"21 клип"_s;
        QTest::newRow("ru 12 sources") << qint64(12) << CountPhraseKind::sources << ru << u"12 источников"_s;
        // The smallest qint64 has no positive counterpart in the same type, so plain negation
        // would overflow. Its digits end in 08, which calls for the form used with 5.
        QTest::newRow("ru min") << std::numeric_limits<qint64>::min() << segments << ru
                                << u"-9223372036854775808 сегментов"_s;
    }
    void countPhrases()
    {
        QFETCH(qint64, count);
        QFETCH(CountPhraseKind, kind);
        QFETCH(TavlinPresentationLocale, locale);
        QFETCH(QString, text);
        QCOMPARE(countPhrase(count, kind, locale), text);
    }

    void labels()
    {
        const auto en = TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::en);
        const auto ru = TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::ru);
        // The index is zero-based and the label counts from one, so 2 becomes Segment 3.
        QCOMPARE(numberedItemLabel(2, u"Anna"_s, {Kind::peak, {}}, en), u"Segment 3, Anna, Peak"_s);
        // A part with nothing to say is left out together with its comma: an absent speaker here,
        // an empty speaker name in the next check, and the unscored role in both places where it
        // is used.
        QCOMPARE(numberedItemLabel(0, std::nullopt, {Kind::unscored, {}}, en), u"Segment 1"_s);
        QCOMPARE(numberedItemLabel(0, u""_s, {Kind::quiet, {}}, ru), u"Фрагмент 1, Тишина"_s);
        // Adding one to the largest qint64 overflows a signed 64-bit number, so the expected
        // 9223372036854775808 holds only if the label counts in a wider or unsigned type.
        QCOMPARE(numberedItemLabel(std::numeric_limits<qint64>::max(), u"Bob"_s, {Kind::unscored, {}}, en),
                 u"Segment 9223372036854775808, Bob"_s);
        // A role that has no title of its own keeps its raw name in the text, in either language.
        QCOMPARE(roleTitle(AudioStoryArcRoleCategory::unknown(u"twist"_s), en), u"Unknown role: twist"_s);
        QCOMPARE(roleTitle(AudioStoryArcRoleCategory::unknown(u"twist"_s), ru), u"Неизвестная роль: twist"_s);
        // Beat roles of the service that the arc does not score are named, not unknown.
        QCOMPARE(roleTitle(AudioStoryArcRoleCategory::unknown(u"development"_s), en), u"Development"_s);
        QCOMPARE(roleTitle(AudioStoryArcRoleCategory::unknown(u"development"_s), ru), u"Развитие"_s);
        QCOMPARE(roleTitle(AudioStoryArcRoleCategory::unknown(u"setup"_s), en), u"Setup"_s);
        QCOMPARE(roleTitle(AudioStoryArcRoleCategory::unknown(u"origin"_s), ru), u"Начало"_s);
        QCOMPARE(numberedItemLabel(4, u"Tom"_s, AudioStoryArcRoleCategory::unknown(u"development"_s), en),
                 u"Segment 5, Tom, Development"_s);
    }

    void geometry()
    {
        const AudioStoryArcGeometry normal{400};
        // The plot leaves 14 on each side, 400 - 28 = 372, and runs from y = 10 down to the
        // baseline at 126, which makes it 116 high.
        QCOMPARE(normal.plotWidth(), 372.0);
        QCOMPARE(normal.baselineY(), 126.0);
        QCOMPARE(normal.plotHeight(), 116.0);
        // Fractions map into the plot with y growing downwards: 14 + 0.5 * 372 = 200, and a
        // vertical fraction of 1 lies on the baseline.
        QCOMPARE(normal.position(0.5, 1), QPointF(200, 126));
        QCOMPARE(normal.position(0, 0), QPointF(14, 10));

        // Narrower than the margins: no plot width, every point at x = 14; the probe stays 1 wide.
        const AudioStoryArcGeometry narrow{20};
        QCOMPARE(narrow.plotWidth(), 0.0);
        QCOMPARE(xs(AudioStoryArcDeck::positions(model(3), narrow)), (QList<double>{14, 14, 14}));
        // With 40 as the second argument the plot height stops at 1 and does not go negative; the
        // baseline then lies at 10 + 1 = 11.
        QCOMPARE(AudioStoryArcGeometry(400, 40).baselineY(), 11.0);
        QCOMPARE(AudioStoryArcGeometry(400, 40).plotHeight(), 1.0);
    }

    void acts_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("range");
        QTest::addColumn<QList<double>>("boundaries");
        // A range generation has no acts, however many points it holds.
        QTest::newRow("range generation") << 8 << true << QList<double>{};
        QTest::newRow("two points") << 2 << false << QList<double>{};
        // i = 0: the first boundary falls back to 0.25; j = 2: between x1 = 0.5 and x2 = 1.
        QTest::newRow("three points") << 3 << false << QList<double>{0.25, 0.75};
        // x = k / 7; i = 2, j = 6.
        QTest::newRow("eight points") << 8 << false << QList<double>{1.5 / 7, 5.5 / 7};
    }
    void acts()
    {
        QFETCH(int, points);
        QFETCH(bool, range);
        QFETCH(QList<double>, boundaries);
        const QList<double> found = AudioStoryArcDeck::actBoundaryFractions(model(points, range));
        // The sizes have to match before the loop, which uses one index for both lists; a failed
        // QCOMPARE leaves the function here.
        QCOMPARE(found.size(), boundaries.size());
        for (qsizetype k = 0; k < found.size(); ++k)
            QVERIFY2(qFuzzyCompare(found[k], boundaries[k]), qPrintable(QString::number(found[k])));
        // Two boundaries split 0 to 1 into three acts, 0 to 0.2, 0.2 to 0.6 and 0.6 to 1, with
        // centres at 0.1, 0.4 and 0.8. Without boundaries the result is empty, not one centre at
        // 0.5.
        QCOMPARE(AudioStoryArcDeck::actCentreFractions({0.2, 0.6}), (QList<double>{0.1, 0.4, 0.8}));
        QVERIFY(AudioStoryArcDeck::actCentreFractions({}).isEmpty());
    }

    void smoothedPath()
    {
        QVERIFY(AudioStoryArcCurve::smoothedPath({}).isEmpty());
        const QPainterPath one = AudioStoryArcCurve::smoothedPath({{5, 5}});
        // A lone point gives just a move, so there is no segment to stroke.
        QCOMPARE(one.elementCount(), 1);
        QCOMPARE(one.elementAt(0).type, QPainterPath::MoveToElement);
        const QPainterPath two = AudioStoryArcCurve::smoothedPath({{0, 0}, {10, 20}});
        QCOMPARE(two.elementCount(), 2);
        // Two points are joined by a straight line; cubic segments start with the third point.
        QCOMPARE(two.elementAt(1).type, QPainterPath::LineToElement);

        // Tangents clamp at both ends: the first segment's C1 uses P0 for P-1, the last's C2 uses P2 for P3.
        const QPainterPath three = AudioStoryArcCurve::smoothedPath({{0, 0}, {10, 20}, {30, 0}});
        // One move plus two cubic segments. QPainterPath stores a cubic as three elements, the two
        // control points and the end point, so elements 1 to 3 are the first segment and 4 to 6
        // the second.
        QCOMPARE(three.elementCount(), 7);
        const auto point = [&](int i) { return QPointF(three.elementAt(i)); };
        QCOMPARE(point(1), QPointF(3.5, 7));   // P0 + 0.35 (P1 - P0)
        // The control point may fall outside its segment: 10 - 0.35 * 30 = -0.5 lies left of P0.
        // The test expects this value as it is, without clamping.
        QCOMPARE(point(2), QPointF(-0.5, 20)); // P1 - 0.35 (P2 - P0)
        QCOMPARE(point(3), QPointF(10, 20));
        QCOMPARE(point(4), QPointF(20.5, 20)); // P1 + 0.35 (P2 - P0)
        QCOMPARE(point(5), QPointF(23, 7));    // P2 - 0.35 (P2 - P1)
        QCOMPARE(point(6), QPointF(30, 0));
    }

    void hitZones()
    {
        const auto zones = AudioStoryArcDeck::hitZones({{20, 0}, {60, 0}, {100, 0}}, 300);
        // Zones meet halfway between neighbouring points, at 40 and 80. The first reaches back to
        // 0 and the last on to the full width, 300 - 80 = 220, so the zones leave no gap.
        QCOMPARE(zones, (QList<AudioStoryArcHitZone>{{0, 40}, {40, 40}, {80, 220}}));
        QCOMPARE(AudioStoryArcDeck::hitZones({{14, 0}}, 200), (QList<AudioStoryArcHitZone>{{0, 200}}));
        // Two points at the same x meet at 14. With a total width of 0 the last zone would be -14
        // wide, so its width is held at 0.
        QCOMPARE(AudioStoryArcDeck::hitZones({{14, 0}, {14, 0}}, 0),
                 (QList<AudioStoryArcHitZone>{{0, 14}, {14, 0}}));

        const AudioStoryArcModel m = model(3);
        QCOMPARE(AudioStoryArcDeck::nextBeatIdentifier(m, beatID(0)), u"audio-story-arc-beat-1"_s);
        // No next beat follows the last one, and an id that the model does not hold gives the same
        // empty result.
        QCOMPARE(AudioStoryArcDeck::nextBeatIdentifier(m, beatID(2)), std::nullopt);
        QCOMPARE(AudioStoryArcDeck::nextBeatIdentifier(m, beatID(9)), std::nullopt);
    }

    void accessibilityValues_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("semantic");
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::addColumn<QString>("value");
        const auto en = TavlinPresentationLocale::en;
        QTest::newRow("selected 0.85") << 0.85 << true << true << en << u"Selected, score 85"_s;
        QTest::newRow("score 1") << 1.0 << false << true << en << u"Not selected, score 100"_s;
        // The score is shown as a rounded percentage: 0.4 becomes 0.
        QTest::newRow("score 0.004") << 0.004 << false << true << en << u"Not selected, score 0"_s;
        // 0.125 is exact in binary, so 12.5 is a true tie. Rounding half to even would give 12
        // here.
        QTest::newRow("half rounds up") << 0.125 << false << true << en << u"Not selected, score 13"_s;
        // Without the semantic arc the value speaks of the selection alone, even though the point
        // carries a score.
        QTest::newRow("neutral") << 0.85 << true << false << en << u"Selected"_s;
        // NaN has no integer value and converting it is undefined in C++, so it has to be caught
        // before the conversion; it reads as 0.
        QTest::newRow("not a number") << std::nan("") << false << true << en << u"Not selected, score 0"_s;
        QTest::newRow("ru") << 0.5 << false << true << TavlinPresentationLocale::ru
                            << u"Не выбрано, оценка 50"_s;
    }
    void accessibilityValues()
    {
        QFETCH(double, score);
        QFETCH(bool, selected);
        QFETCH(bool, semantic);
        QFETCH(TavlinPresentationLocale, locale);
        QFETCH(QString, value);
        AudioStoryArcPoint point;
        point.beat.score = score;
        QCOMPARE(AudioStoryArcDeck::accessibilityValue(point, selected, semantic,
                                                       TavlinVersionsCatalog::forLocale(locale)),
                 value);
    }

    void calloutAndReveal()
    {
        // The centre stays at least 110 from both edges, so at a width of 400 it ranges from 110
        // to 290.
        QCOMPARE(AudioStoryArcDeck::calloutCentreX(14, 400), 110.0);
        QCOMPARE(AudioStoryArcDeck::calloutCentreX(200, 400), 200.0);
        QCOMPARE(AudioStoryArcDeck::calloutCentreX(386, 400), 290.0);
        // At a width of 200 the limits cross, since 200 - 110 = 90 is below 110. The left limit
        // wins, so the order in which the two limits are applied matters.
        QCOMPARE(AudioStoryArcDeck::calloutCentreX(150, 200), 110.0);

        using AudioStoryArcDeck::effectiveRevealFraction;
        // The given fraction counts only while the reveal animates, that is for 1 to 32 beats with
        // the flag off. In the other cases the result is 1 and the chart shows in full at once.
        // The limit of 32 is inclusive.
        QCOMPARE(effectiveRevealFraction(0, false, 0.3), 1.0);
        QCOMPARE(effectiveRevealFraction(32, false, 0.3), 0.3);
        QCOMPARE(effectiveRevealFraction(33, false, 0.3), 1.0);
        QCOMPARE(effectiveRevealFraction(5, true, 0.3), 1.0);
        // These checks use the same limits as the fraction above. If the two functions disagreed,
        // a chart could wait at a partial reveal for an animation that does not run.
        QVERIFY(AudioStoryArcDeck::animatesReveal(32, false));
        QVERIFY(!AudioStoryArcDeck::animatesReveal(33, false));
        QVERIFY(!AudioStoryArcDeck::animatesReveal(0, false));
        QVERIFY(!AudioStoryArcDeck::animatesReveal(1, true));
    }

    // The drawn layer: a baseline and a curve with scores, a dash per beat without, cut at the edges.
    void drawing()
    {
        // A new QImage holds undefined pixels, so it is cleared to transparent first. After that,
        // an alpha above 0 means that the curve painted there.
        const auto render = [](const AudioStoryArcCurve &curve) {
            QImage image(curve.size.toSize(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            curve.draw(painter);
            return image;
        };
        const auto alpha = [](const QImage &image, int x, int y) { return qAlpha(image.pixel(x, y)); };

        const AudioStoryArcCurve semantic = AudioStoryArcDeck::curve(model(3), 200, TavlinTheme::dark);
        QVERIFY(semantic.hasSemanticArc);
        const QImage drawn = render(semantic);
        QVERIFY(alpha(drawn, 100, 126) > 0); // baseline
        // At a width of 200 the middle beat is at x = 14 + 0.5 * 172 = 100 and y = 10 + 0.3 * 116
        // = 44.8. The probe at y = 100 therefore lies between the curve and the baseline at 126.
        QVERIFY(alpha(drawn, 100, 100) > 0); // area under the curve

        AudioStoryArcModel range = model(2, true);
        range.points[0].xFraction = 0;
        const AudioStoryArcCurve neutral = AudioStoryArcDeck::curve(range, 200, TavlinTheme::light);
        QVERIFY(!neutral.hasSemanticArc);
        QVERIFY(neutral.actBoundaryFractions.isEmpty());
        const QImage dashes = render(neutral);
        QCOMPARE(alpha(dashes, 100, 126), 0); // no baseline
        // The middle line is y = 10 + 0.5 * 116 = 68, from the constant 0.5 that the model helper
        // gives a range generation.
        QVERIFY(alpha(dashes, 10, 68) > 0);   // the first dash from x = 7 to 21 on the middle line
        QCOMPARE(alpha(dashes, 100, 68), 0);
        QVERIFY(alpha(dashes, 199, 68) > 0); // the last dash cut at the right edge

        // Only the guides without points.
        const QImage empty = render(AudioStoryArcDeck::curve(model(0), 200, TavlinTheme::light));
        QCOMPARE(alpha(empty, 100, 126), 0);
        QCOMPARE(alpha(empty, 10, 68), 0);
        // Curves compare by content: two built from equal input are equal, and the theme alone is
        // enough to make them differ.
        QCOMPARE(semantic, AudioStoryArcDeck::curve(model(3), 200, TavlinTheme::dark));
        QVERIFY(!(semantic == AudioStoryArcDeck::curve(model(3), 200, TavlinTheme::light)));
    }

    // Each role's name (the chart's label and the callout's role) reads on the deck in both themes.
    void roleNamesReadOnTheDeck()
    {
        AudioStoryArcDeckPresenter presenter;
        const auto categories = AudioStoryArcRoleCategory::allCases();
        // One beat for each category, so index i names the category, its beat and its id in the
        // loops below.
        AudioStoryArcModel m = model(int(categories.size()));
        for (std::size_t i = 0; i < categories.size(); ++i)
            m.points[qsizetype(i)].category = categories[i];
        presenter.setModel(m);
        for (const TavlinTheme theme : {TavlinTheme::light, TavlinTheme::dark}) {
            presenter.setThemeRawValue(rawValue(theme));
            const TavlinPaletteColors colors = TavlinPaletteColors::from(TavlinThemePalette::palette(theme));
            for (std::size_t i = 0; i < categories.size(); ++i) {
                // The callout describes the highlighted beat, so the highlight has to move before
                // the role colour is read.
                presenter.setHighlightedBeatID(beatID(int(i)));
                const QColor label =
                    presenter.beats().at(qsizetype(i)).toMap().value(u"labelColor"_s).value<QColor>();
                const QColor role = presenter.callout().value(u"roleColor"_s).value<QColor>();
                // Once both colours are known to be equal, the contrast check below on the label
                // covers the callout's role as well.
                QCOMPARE(role, label);
                // 4.5 to 1 is the WCAG AA minimum for normal text. Both grounds are checked, as a
                // colour may pass on one and fail on the other.
                for (const QColor &ground : {colors.canvas, colors.surface})
                    QVERIFY2(test::contrastRatio(label, ground) >= 4.5,
                             qPrintable(u"%1 %2: %3 on %4"_s.arg(rawValue(theme))
                                            .arg(i)
                                            .arg(label.name(), ground.name())));
            }
        }
    }

    void deckView()
    {
        // Declared before the window, so it is destroyed after it and outlives the QML items that
        // use it.
        AudioStoryArcDeckPresenter presenter;
        AudioStoryArcModel m = model(3);
        m.speakers = {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s};
        m.omittedSpeakerCount = 2;
        presenter.setModel(m);
        std::optional<QUuid> selected;
        QList<std::pair<QUuid, bool>> focus;
        // The test plays the presenter's owner: it takes the id from the signal and writes it back
        // as the selection. The later checks for a selected beat depend on this write.
        QObject::connect(&presenter, &AudioStoryArcDeckPresenter::selectionWritten, &presenter,
                         [&](const QUuid &id) {
                             selected = id;
                             presenter.setSelectedBeatID(id);
                         });
        QObject::connect(&presenter, &AudioStoryArcDeckPresenter::chartFocusChanged, &presenter,
                         [&](const QUuid &id, bool flag) {
                             focus.append({id, flag});
                         });

        test::QuickViewWindow view({600, 400});
        {
            // Compiling a tiny component first makes a failed import or type lookup show up with
            // the QML error text, before the window is involved. The block ends the component's
            // life before the view loads the deck.
            view.engine.addImportPath(u"qrc:/qt/qml"_s);
            QQmlComponent component(&view.engine);
            component.setData("import Tavlin.Ui\nAudioStoryArcDeck {}\n", QUrl());
            QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        }
        QVERIFY2(view.show("AudioStoryArcDeck", {{u"presenter"_s, QVariant::fromValue(&presenter)}}, 600),
                 qPrintable(view.error()));
        // Looks the item up by name at each call. A null result means that no such item exists,
        // which differs from an item that exists but is hidden.
        const auto item = [&](const QString &name) { return view.item(name); };

        QVERIFY(item(u"audio-story-arc-baseline-frame"_s));
        // Three beats give the boundaries 0.25 and 0.75, hence a third act.
        QVERIFY(item(u"audio-story-arc-act-3"_s));
        QVERIFY(!item(u"audio-story-arc-neutral-label"_s)->isVisible());
        QCOMPARE(item(u"audio-story-arc-omitted-speakers"_s)->property("text").toString(), u"+2"_s);
        QCOMPARE(presenter.countText(), u"3 segments"_s);

        QQuickItem *first = item(u"audio-story-arc-beat-0"_s);
        QQuickItem *last = item(u"audio-story-arc-beat-2"_s);
        QVERIFY(first && last);
        // The first zone starts at the chart's left edge and the last ends at its right edge, as
        // in the hit zone test.
        QCOMPARE(first->x(), 0.0);
        QCOMPARE(last->x() + last->width(), presenter.chartWidth());
        QCOMPARE(first->property("title").toString(), u"Segment 1, Anna, Peak"_s);

        // The pointer over the middle zone reports a hover of the middle beat.
        QList<std::pair<QUuid, bool>> hover;
        QObject::connect(&presenter, &AudioStoryArcDeckPresenter::chartHoverChanged, &presenter,
                         [&](const QUuid &id, bool flag) {
                             hover.append({id, flag});
                         });
        QQuickItem *middle = item(u"audio-story-arc-beat-1"_s);
        // The move takes window coordinates, so the point is mapped from the item to the scene.
        // The hover may arrive only after events are processed, hence the retrying check below.
        QTest::mouseMove(&view.window, middle->mapToScene({middle->width() / 2, 20}).toPoint());
        QTRY_VERIFY(!hover.isEmpty());
        QCOMPARE(hover.last(), std::pair(beatID(1), true));

        // Activation writes the selection; Tab walks the beats and stops at the last one.
        QMetaObject::invokeMethod(first, "activated");
        // No waiting is needed here: signals between objects of one thread call their receivers
        // directly, so the handler has run by the time the invocation returns.
        QCOMPARE(selected, beatID(0));
        QCOMPARE(first->property("accessibilityValueDescription").toString(), u"Selected, score 85"_s);
        // Tab moves on from the item that has the focus, so the first beat must take it before the
        // key is sent.
        first->forceActiveFocus();
        QTest::keyClick(&view.window, Qt::Key_Tab);
        QVERIFY(item(u"audio-story-arc-beat-1"_s)->hasActiveFocus());
        QCOMPARE(focus.last(), std::pair(beatID(1), true));
        // An empty identifier ends the chain, matching the empty result of nextBeatIdentifier for
        // the last beat.
        QCOMPARE(last->property("nextKeyViewIdentifier").toString(), QString());

        // The highlight shows the callout; a range generation switches to neutral mode.
        QVERIFY(!item(u"audio-story-arc-callout"_s)->isVisible());
        presenter.setHighlightedBeatID(beatID(2));
        QVERIFY(item(u"audio-story-arc-callout"_s)->isVisible());
        QCOMPARE(presenter.callout().value(u"number"_s).toString(), u"#3"_s);
        QCOMPARE(presenter.callout().value(u"score"_s).toString(), u"85"_s);

        presenter.setStrings(TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::ru));
        // The new model may rebuild the beat items, so from here on they are looked up by name
        // again instead of through the earlier pointers.
        presenter.setModel(model(3, true));
        QVERIFY(item(u"audio-story-arc-neutral-label"_s)->isVisible());
        QCOMPARE(item(u"audio-story-arc-neutral-label"_s)->property("text").toString(),
                 u"Эмоциональная оценка для этой версии не рассчитывается."_s);
        // The acts are gone altogether, while the labels for neutral mode and omitted speakers
        // stay in the scene and change only their visibility.
        QVERIFY(!item(u"audio-story-arc-act-1"_s));
        QVERIFY(presenter.roleLegend().isEmpty());
        QVERIFY(presenter.peakText().isEmpty());
        QCOMPARE(presenter.callout().value(u"role"_s).toString(), QString());
        QCOMPARE(presenter.callout().value(u"score"_s).toString(), QString());
        // Beat 0 is still selected after the model change, as the ids are the same. Its score of
        // 0.85 is no longer mentioned.
        QCOMPARE(item(u"audio-story-arc-beat-0"_s)->property("accessibilityValueDescription").toString(),
                 u"Выбрано"_s);
        // This model sets no omitted speaker count, so the label that read +2 is hidden.
        QVERIFY(!item(u"audio-story-arc-omitted-speakers"_s)->isVisible());
    }
};

TAVLIN_TEST(AudioStoryArcChartTest)

} // namespace audio_story_arc_chart_test

#include "AudioStoryArcChartTest.moc"
