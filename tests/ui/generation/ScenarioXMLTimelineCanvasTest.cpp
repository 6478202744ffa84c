/*
 * Checks how a timeline becomes bars on a canvas and ticks on a ruler, in three stages. Small
 * builders make a layout and wrap it in a viewport with zoom, focus, beats and incisions. The
 * geometry and colours are then compared as plain values, and finally the canvas and ruler are
 * painted into images whose pixels are sampled. Horizontal positions share one mapping: a gutter
 * on the left, then the visible frames spread over the remaining width.
 */
#include "ui/generation/ScenarioXMLTimelineCanvas.h"
#include "ScenarioXMLTimelineFixtures.h"
#include "support/TestRegistry.h"
#include "ui/generation/ScenarioGenerationColors.h"
#include "ui/generation/ScenarioXMLTimelineRuler.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace scenario_xml_timeline_canvas_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// Puts the clip on track 0, so clips in these tests get different rows through their type, not
// their track number.
TimelinePreviewClip clip(qint64 index, QString type, qint64 start, qint64 end)
{
    return test::timelineClip(index, std::move(type), 0, start, end);
}

// Takes seconds, while clips and incisions take frames.
ScenarioGenerationBeat beat(double start, double end)
{
    return test::generationBeat(0, start, end);
}

ScenarioXMLTimelineLayout layout(qint64 durationFrames, QList<TimelinePreviewClip> clips)
{
    TimelinePreviewResponse response;
    // With 25 frames per second, 1000 frames last 40 seconds, and a beat from 4 to 8 seconds
    // covers frames 100 to 200.
    response.timebase = 25;
    response.durationFrames = durationFrames;
    response.clips = std::move(clips);
    return ScenarioXMLTimelineLayout(response);
}

// The defaults show the whole timeline without focus, incisions or beats, so a test names just
// what it varies.
ScenarioXMLTimelineCanvasContent content(const ScenarioXMLTimelineLayout &timeline, double zoom = 1,
                                         std::optional<qint64> focus = std::nullopt,
                                         QList<ScenarioXMLTimelineBeatIncision> incisions = {},
                                         ScenarioGenerationBeatList beats = {})
{
    return {ScenarioXMLTimelineViewport(timeline, zoom, focus), std::move(beats), std::move(incisions), 1};
}

QImage render(const ScenarioXMLTimelineCanvasContent &content, QSize size, bool dark = false)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Starting from transparent means that any alpha found
    // later was painted by draw().
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ScenarioXMLTimelineCanvas::draw(painter, content, size, dark);
    // Painting has to be finished before the image is handed out and read.
    painter.end();
    return image;
}

// Whether the pixel is mostly the accent colour (red well above blue).
bool isAccent(QRgb pixel)
{
    // The alpha limit leaves out untouched and faint pixels. Grey has equal red and blue, so it
    // fails the second test, while red 200 with blue 90 passes with a difference of 110.
    return qAlpha(pixel) > 100 && qRed(pixel) - qBlue(pixel) > 60;
}

} // namespace

// Needs no QML scene, since drawing goes straight into a QImage; a plain QObject is enough as
// base.
class ScenarioXMLTimelineCanvasTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void gutter_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("gutter");
        QTest::newRow("narrow") << 400.0 << 34.0;
        // 39 is 7.5% of 520. The same share would give 30 at width 400 and 60 at 800, so the rows
        // around this one show the lower limit 34 and the upper limit 48.
        QTest::newRow("proportional") << 520.0 << 39.0;
        QTest::newRow("wide") << 800.0 << 48.0;
        QTest::newRow("zero") << 0.0 << 34.0;
        // Comparisons with NaN are false, so a careless clamp could let it through; the result has
        // to be the lower limit.
        QTest::newRow("not a number") << std::nan("") << 34.0;
    }
    void gutter()
    {
        QFETCH(double, width);
        QFETCH(double, gutter);
        QCOMPARE(timelineGutterWidth(width), gutter);
    }

    void bars()
    {
        // At width 800 the gutter takes 48 and leaves 752 for the frames. A clip over the full
        // length is drawn 751 wide, one less than its span.
        const ScenarioXMLTimelineLayout whole = layout(1000, {clip(0, u"video"_s, 0, 1000)});
        QCOMPARE(ScenarioXMLTimelineCanvas::drawItems(content(whole), {800, 60}).first().rect,
                 QRectF(48, 4, 751, 15));

        // One frame of 10000 would be about 0.08 wide on 752, too thin to see, so the bar is
        // widened to 2. The audio clip starts at 0.7 of the length and lies one row down, 22 below
        // the first.
        const ScenarioXMLTimelineLayout thin =
            layout(10000, {clip(0, u"video"_s, 5000, 5001), clip(1, u"audio"_s, 7000, 7000)});
        const QList<ScenarioXMLTimelineDrawItem> items =
            ScenarioXMLTimelineCanvas::drawItems(content(thin), {800, 60});
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].rect.width(), 2.0);
        QCOMPARE(items[1].rect, QRectF(48 + 0.7 * 752, 26, 2, 15)); // an empty clip counts one frame, row 1
        QCOMPARE(items[1].trackLabel, u"A1");
        QCOMPARE(items[1].endFrames, 7000); // as stored

        // Zoomed to 500…1000, a clip that a long earlier clip keeps in the clip window is not drawn.
        const ScenarioXMLTimelineLayout longFirst =
            layout(1000, {clip(0, u"audio"_s, 0, 1000), clip(1, u"video"_s, 100, 200),
                          clip(2, u"video"_s, 700, 800)});
        QList<qint64> drawn;
        // Zoom 2 shows 500 of the 1000 frames. Centred on 900 they would run past the end, so the
        // window is held at 500 to 1000. Clip 0 reaches into it, clip 1 ends at 200 and must be
        // missing although it stands between two drawn clips.
        for (const auto &item : ScenarioXMLTimelineCanvas::drawItems(content(longFirst, 2, 900), {800, 60}))
            drawn.append(item.clipIndex);
        QCOMPARE(drawn, (QList<qint64>{0, 2}));
    }

    void itemsCarryTheirIncisions()
    {
        const ScenarioXMLTimelineLayout timeline =
            layout(1000, {clip(4, u"video"_s, 0, 500), clip(5, u"video"_s, 500, 1000)});
        // An incision gives its number, its frame range and the clips it touches. The first names
        // clip 4 twice; the second crosses the border at frame 500 and names both clips.
        const QList<ScenarioXMLTimelineBeatIncision> incisions{{1, 100, 200, {4, 4}}, {2, 450, 550, {4, 5}}};
        const ScenarioGenerationBeatList beats{beat(4, 8)}; // frames 100 to 200
        const QList<ScenarioXMLTimelineDrawItem> items = ScenarioXMLTimelineCanvas::drawItems(
            content(timeline, 1, std::nullopt, incisions, beats), {800, 60});
        QCOMPARE(items[0].incisions, (QList<ScenarioXMLTimelineClipIncision>{
                                         {1, 100, 200}, {2, 450, 550}})); // listed twice, once here
        // The range stays whole: it still starts at 450 although this clip starts at 500.
        QCOMPARE(items[1].incisions, (QList<ScenarioXMLTimelineClipIncision>{{2, 450, 550}}));
        // The beat covers frames 100 to 200, inside the first clip, so the second is not selected.
        QVERIFY(items[0].selected);
        QVERIFY(!items[1].selected);
        QCOMPARE(items[0].startSeconds, 0.0);
        // 1000 frames divided by 25 per second.
        QCOMPARE(items[1].endSeconds, 40.0);
    }

    // The indexes are fixed numbers so that a change in how text is turned into a colour shows up
    // here, as it would recolour sources people already know.
    void sourceColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("A") << u"A"_s << 10;
        QTest::newRow("AB") << u"AB"_s << 2;
        QTest::newRow("wrapping") << u"Interview.mov"_s << 7;
        // This row and the next look the same on screen but differ in code points. Their different
        // indexes show that the text is used as stored, without Unicode normalization.
        QTest::newRow("composed") << u"\u00e9"_s << 2;
        QTest::newRow("decomposed") << u"e\u0301"_s << 6;
    }
    void sourceColours()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        TimelinePreviewClip named = clip(0, u"video"_s, 0, 1);
        named.name = text;
        QCOMPARE(ScenarioXMLTimelineCanvas::sourceColor(named),
                 ScenarioXMLTimelineDrawColor::source(index, false));
    }

    void sourceReferenceAndTrackKind()
    {
        TimelinePreviewClip referenced = clip(0, u"video"_s, 0, 1);
        referenced.name = u"A"_s;
        referenced.sourceFile = u"A"_s;
        // Assigning an empty string still gives the optional a value. It wins over the name and
        // the source file: "A" would give index 10, but the result is 0, as for empty text.
        referenced.fileRefID = QString(); // present though empty
        QCOMPARE(ScenarioXMLTimelineCanvas::sourceColor(referenced).index, 0);

        // Case does not matter and "audio" may stand anywhere in the type, but the whole word is
        // needed: "aud" below is not enough.
        for (const QString &type : {u"Audio"_s, u"AUDIO"_s, u"stereo audio"_s})
            QVERIFY(ScenarioXMLTimelineCanvas::sourceColor(clip(0, type, 0, 1)).isAudio);
        for (const QString &type : {u"video"_s, u"aud"_s})
            QVERIFY(!ScenarioXMLTimelineCanvas::sourceColor(clip(0, type, 0, 1)).isAudio);
        // Audio and video fills have their own opacity, checked here once in the light and once in
        // the dark theme. The expected alpha is a float because QCOMPARE wants both sides to have
        // the same type.
        QCOMPARE(
            ScenarioXMLTimelineCanvas::fill(ScenarioXMLTimelineDrawColor::source(0, true), false).alphaF(),
            0.76f);
        QCOMPARE(ScenarioXMLTimelineCanvas::fill(ScenarioXMLTimelineDrawColor::source(0, false), true),
                 withOpacity(QColor(0xC0, 0x89, 0x4A), 0.62));
    }

    void drawing()
    {
        const QSize size(800, 60);
        const ScenarioXMLTimelineLayout timeline = layout(1000, {clip(0, u"video"_s, 0, 1000)});
        // The bar's source colour in the middle of its row.
        const QImage plain = render(content(timeline), size);
        // The bar covers x 48 to 799 and y 4 to 19, so this point lies well inside it, away from
        // the edges.
        const QColor bar = plain.pixelColor(300, 12);
        const QColor expected = ScenarioXMLTimelineCanvas::fill(
            ScenarioXMLTimelineCanvas::sourceColor(timeline.clips().first()), false);
        // Premultiplied storage rounds the channels of a translucent colour, so an exact match
        // cannot be expected.
        QVERIFY2(std::abs(bar.red() - expected.red()) < 8 && std::abs(bar.blue() - expected.blue()) < 8 &&
                     bar.alpha() > 150,
                 qPrintable(bar.name(QColor::HexArgb) + u" "_s + expected.name(QColor::HexArgb)));

        // An incision over frames 500 to 600 tints that part of the bar; the focus line marks frame 250.
        const QImage cut = render(content(timeline, 1, 250, {{1, 500, 600, {0}}}), size);
        // Frame 550 is the middle of the incision. Frame 300, sampled next, lies outside both the
        // incision and the focus line, so that pixel must not change at all.
        QVERIFY(cut.pixelColor(48 + 0.55 * 752, 12) != plain.pixelColor(48 + 0.55 * 752, 12));
        QCOMPARE(cut.pixelColor(48 + 0.3 * 752, 12), plain.pixelColor(48 + 0.3 * 752, 12));
        // Frame 250 is a quarter of 1000, and a quarter of 752 is 188. The height 40 is below the
        // bar, where the line is not mixed with the bar's colour.
        QVERIFY(isAccent(cut.pixel(48 + 188, 40)));
        QVERIFY(!isAccent(plain.pixel(48 + 188, 40)));

        // Without a focus the line follows the latest timed beat; before the window it sits at the gutter.
        const QImage followed =
            render(content(timeline, 1, std::nullopt, {}, {beat(30, 30), beat(10, 10.08)}), size);
        QVERIFY(isAccent(followed.pixel(48 + 188, 40)));
        const QImage before = render(content(timeline, 2, -500), size);
        QVERIFY(isAccent(before.pixel(48, 40)));
    }

    void rulerMapsLikeTheCanvas()
    {
        // 240 frames are 9.6 seconds, and five ticks divide them into steps of 60 frames or 2.4
        // seconds. At width 300 the gutter is at its lower limit, so the first tick stands at 34
        // and the last on the right edge.
        const ScenarioXMLTimelineViewport viewport(layout(240, {}), 1);
        QCOMPARE(ScenarioXMLTimelineRuler::tickX(viewport, viewport.rulerTickFrames().front(), 300), 34.0);
        QCOMPARE(ScenarioXMLTimelineRuler::tickX(viewport, viewport.rulerTickFrames().back(), 300), 300.0);
        QCOMPARE(ScenarioXMLTimelineRuler::accessibilityValue(viewport), u"0.0s, 2.4s, 4.8s, 7.2s, 9.6s");
    }

    // Each tick ends above its label, which lies whole inside the strip; at the card's 20 points the
    // tick is still a visible line, and it is drawn where the geometry says.
    void rulerTicksStandAboveTheirLabels_data()
    {
        QTest::addColumn<double>("height");
        QTest::newRow("the card's strip") << 20.0;
        QTest::newRow("taller") << 28.0;
        // Below the card's height the tick may become shorter than 4, but the order and the bounds
        // must still hold.
        QTest::newRow("lower") << 16.0;
    }
    void rulerTicksStandAboveTheirLabels()
    {
        QFETCH(double, height);
        const ScenarioXMLTimelineViewport viewport(layout(240, {}), 1);
        const QSizeF size(300, height);
        const QFontMetricsF metrics(ScenarioXMLTimelineRuler::labelFont());
        for (const qint64 tick : viewport.rulerTickFrames()) {
            const double x = ScenarioXMLTimelineRuler::tickX(viewport, tick, size.width());
            const QLineF line = ScenarioXMLTimelineRuler::tickLine(x, size, metrics);
            const QRectF label =
                ScenarioXMLTimelineRuler::labelRect(viewport.rulerTickLabel(tick), x, size, metrics);
            // The y axis points down, so the larger y is the lower end of the tick, whichever way
            // the line was built.
            QVERIFY2(
                std::max(line.y1(), line.y2()) < label.top(),
                qPrintable(u"the tick at %1 reaches %2, its label starts at %3"_s.arg(x).arg(line.y2()).arg(
                    label.top())));
            // The last tick stands at the right edge itself, so its label cannot be centred under
            // it and must move inward. The 0.01 allows for rounding in the text width.
            QVERIFY(label.left() >= 0 && label.right() <= size.width() + 0.01);
            QVERIFY(label.bottom() <= height);
            if (height >= 20)
                QVERIFY(line.y2() - line.y1() >= 4);
        }

        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ScenarioXMLTimelineRuler::draw(painter, viewport, size, false);
        painter.end();
        // The third of five ticks is frame 120, at x 167, far from both ends.
        const qint64 middle = viewport.rulerTickFrames()[2];
        const double x = ScenarioXMLTimelineRuler::tickX(viewport, middle, size.width());
        const QLineF line = ScenarioXMLTimelineRuler::tickLine(x, size, metrics);
        // Halfway down the tick is still above the label, so paint found here comes from the line
        // and not from the text.
        QVERIFY(qAlpha(image.pixel(int(x), int((line.y1() + line.y2()) / 2))) > 0);
    }
};

TAVLIN_TEST(ScenarioXMLTimelineCanvasTest)

} // namespace scenario_xml_timeline_canvas_test

#include "ScenarioXMLTimelineCanvasTest.moc"
