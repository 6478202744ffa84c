/*
 * Checks the geometry of two export layouts and the pixels of the connector editor icons without
 * opening a window. The layouts see their children as functions from an offered size to a taken
 * size, so measured sizes and placements can be compared as plain numbers. The icons are painted
 * into an image and sampled at chosen points, once per theme.
 */
#include "support/TestRegistry.h"
#include "ui/common/ConnectorEditorIcon.h"
#include "ui/export/AudioExportSettingsFlowLayout.h"
#include "ui/export/AudioExportSummaryLayout.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <limits>

namespace audio_export_layouts_test {

using namespace tavlin;

namespace {

using Subviews = std::vector<AudioWorkspaceLayoutSubview>;

// A child of a fixed ideal width that takes any width it is offered, at a fixed height.
AudioWorkspaceLayoutSubview child(double idealWidth, double height)
{
    // An absent width asks for the ideal one. Offered 150, child(400, 30) reports 150 by 30;
    // offered nothing, it reports 400 by 30. The offered height is ignored.
    return [idealWidth, height](std::optional<double> width, std::optional<double>) {
        return QSizeF(width.value_or(idealWidth), height);
    };
}

// Allows 3 steps per channel for blending and rounding. Alpha is not compared, but an unpainted
// pixel reads as 0, 0, 0, which is further than that from the colours expected in these tests.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
}

// At the default size one grid unit is one pixel, so the points in the icon table are grid
// coordinates.
QImage icon(LocalConnectorHost host, TavlinTheme theme, int size = 48)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawConnectorEditorIcon(painter, QSizeF(size, size), host, TavlinThemePalette::palette(theme));
    return image;
}

} // namespace

class AudioExportLayoutsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theSummaryTakesExactlyTwoColumns()
    {
        const AudioExportSummaryLayout layout;
        // One child and three children both give a zero size and no placements, even with ample
        // width.
        for (const Subviews &subviews :
             {Subviews{child(100, 20)}, Subviews{child(1, 1), child(1, 1), child(1, 1)}}) {
            QCOMPARE(layout.sizeThatFits(800.0, subviews), QSizeF(0, 0));
            QVERIFY(layout.placeSubviews(QRectF(0, 0, 800, 100), subviews).empty());
        }
    }

    // The first child is 50 high and the second 30. Side by side the height is the taller one, 50;
    // stacked it is 50 + 16 + 30 = 96.
    void theSummaryStandsSideBySideFromItsThreshold_data()
    {
        QTest::addColumn<std::optional<double>>("width");
        QTest::addColumn<double>("secondIdeal");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<double>("secondWidth");
        QTest::addColumn<QSizeF>("size");
        const double infinity = std::numeric_limits<double>::infinity();
        // Threshold: 380 + 24 + the second column's ideal width clamped to 240...380.
        QTest::newRow("exactly the threshold")
            << std::optional(644.0) << 200.0 << true << 240.0 << QSizeF(644, 50);
        // An ideal of 200 counts as 240, so the threshold is 380 + 24 + 240 = 644 and 643 stacks
        // the columns at full width.
        QTest::newRow("just below it") << std::optional(643.0) << 200.0 << false << 643.0 << QSizeF(643, 96);
        // An ideal of 500 counts as 380, which moves the threshold to 784, one more than offered.
        QTest::newRow("wide second column")
            << std::optional(783.0) << 500.0 << false << 783.0 << QSizeF(783, 96);
        // Infinity does not clamp to the upper bound of 380: it falls back to 240, so 700 is wide
        // enough.
        QTest::newRow("infinite ideal reads 240")
            << std::optional(700.0) << infinity << true << 240.0 << QSizeF(700, 50);
        // The second column keeps its ideal of 300, and 380 + 24 + 300 = 704 fits into 760.
        QTest::newRow("no width offers 760")
            << std::optional<double>() << 300.0 << true << 300.0 << QSizeF(760, 50);
    }
    void theSummaryStandsSideBySideFromItsThreshold()
    {
        QFETCH(std::optional<double>, width);
        QFETCH(double, secondIdeal);
        QFETCH(bool, sideBySide);
        QFETCH(double, secondWidth);
        QFETCH(QSizeF, size);
        const AudioExportSummaryLayout layout;
        const Subviews subviews{child(500, 50), child(secondIdeal, 30)};
        QCOMPARE(layout.sizeThatFits(width, subviews), size);

        // The origin is off zero so that a placement which forgets to add it fails.
        const QRectF bounds(10, 5, size.width(), size.height());
        const auto placed = layout.placeSubviews(bounds, subviews);
        QCOMPARE(placed.size(), std::size_t(2));
        QCOMPARE(placed[0].origin, QPointF(10, 5));
        QCOMPARE(placed[1].proposal.width(), secondWidth);
        QCOMPARE(layout.measure(bounds.width(), subviews).sideBySide, sideBySide);
        if (sideBySide) {
            // The first column takes what remains: at 644 that is 644 - 24 - 240 = 380, and at 760
            // with a second column of 300 it is 436.
            QCOMPARE(placed[0].proposal.width(), size.width() - 24 - secondWidth);
            // The second column is flush with the right edge. For QRectF, right() is exactly x
            // plus width, so at 644 this is 654 - 240 = 414.
            QCOMPARE(placed[1].origin, QPointF(bounds.right() - secondWidth, 5));
        } else {
            QCOMPARE(placed[0].proposal.width(), size.width());
            QCOMPARE(placed[1].origin, QPointF(10, 5 + 50 + 16));
        }
    }

    void theFlowWrapsOnlyPastTheRowWidth()
    {
        const AudioExportSettingsFlowLayout layout{20, 12};
        // 100 + 20 + 80 ends exactly at 200: it stays in the row.
        const auto bounded = layout.arrange(200.0, {child(100, 30), child(80, 20), child(50, 10)});
        // The third child would end at 200 + 20 + 50 = 270, so it wraps. Its row starts below the
        // tallest child of the first, at 30 + 12 = 42, and the total height is 42 + 10 = 52.
        QCOMPARE(bounded.frames, (std::vector<QRectF>{{0, 0, 100, 30}, {120, 0, 80, 20}, {0, 42, 50, 10}}));
        QCOMPARE(bounded.size, QSizeF(200, 52));

        // Unbounded: one row, as wide as its last child's right edge.
        const auto unbounded = layout.arrange(std::nullopt, {child(100, 30), child(80, 20), child(50, 10)});
        QCOMPARE(unbounded.frames.back(), QRectF(220, 0, 50, 10));
        QCOMPARE(unbounded.size, QSizeF(270, 30));
    }

    // The wide child is offered the row's 150 and takes that instead of its ideal 400. It starts
    // at the top with no empty row before it, and the next child wraps because 150 + 20 + 40
    // exceeds 150.
    void aChildWiderThanTheRowGetsItAlone()
    {
        const AudioExportSettingsFlowLayout layout{20, 12};
        const auto arranged = layout.arrange(150.0, {child(400, 30), child(40, 10)});
        QCOMPARE(arranged.frames, (std::vector<QRectF>{{0, 0, 150, 30}, {0, 42, 40, 10}}));
    }

    void anEmptyFlow()
    {
        const AudioExportSettingsFlowLayout layout{20, 12};
        // An empty flow keeps the width it was offered but has no height; with no offer it has
        // neither.
        QCOMPARE(layout.arrange(300.0, {}).size, QSizeF(300, 0));
        QCOMPARE(layout.arrange(std::nullopt, {}).size, QSizeF(0, 0));
    }

    void theEditorIconsDrawTheirGlyphsInThePaletteOfTheirScheme_data()
    {
        QTest::addColumn<LocalConnectorHost>("host");
        QTest::addColumn<TavlinTheme>("theme");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("light");
        QTest::addColumn<QString>("dark");
        using H = LocalConnectorHost;
        // Each row carries both colours, and the test picks the one for its theme. The scheme
        // suffix keeps the row names distinct.
        for (const TavlinTheme theme : {TavlinTheme::light, TavlinTheme::dark}) {
            const QByteArray scheme = theme == TavlinTheme::dark ? " dark" : " light";
            QTest::newRow("tile" + scheme) << H::resolve << theme << QPoint(3, 24) << "#f0eee7"
                                           << "#34332f";
            QTest::newRow("resolve centre" + scheme) << H::resolve << theme << QPoint(24, 24) << "#1f1e1d"
                                                     << "#f8f8f4";
            // Relative to the centre at 24, 24 this point is (-2, -11). Turned by 120 degrees it
            // becomes about (10.5, 3.8), which gives the point 34, 28 of the row that follows.
            QTest::newRow("resolve first petal" + scheme)
                << H::resolve << theme << QPoint(22, 13) << "#ab5133"
                << "#d97757";
            // The first petal's point turned a third of a circle clockwise.
            QTest::newRow("resolve second petal" + scheme)
                << H::resolve << theme << QPoint(34, 28) << "#487463"
                << "#8fbcab";
            QTest::newRow("final cut arm" + scheme) << H::finalCut << theme << QPoint(19, 13) << "#1f1e1d"
                                                    << "#f8f8f4";
            QTest::newRow("final cut stripe" + scheme) << H::finalCut << theme << QPoint(25, 13) << "#faf9f5"
                                                       << "#1f1f1e";
            QTest::newRow("final cut first band" + scheme)
                << H::finalCut << theme << QPoint(20, 38) << "#8c6139"
                << "#d6a25a";
            QTest::newRow("final cut second band" + scheme)
                << H::finalCut << theme << QPoint(31, 38) << "#487463"
                << "#8fbcab";
            QTest::newRow("premiere inner tile" + scheme)
                << H::premiere << theme << QPoint(9, 24) << "#f7ece6"
                << "#3a241c";
        }
    }
    void theEditorIconsDrawTheirGlyphsInThePaletteOfTheirScheme()
    {
        QFETCH(LocalConnectorHost, host);
        QFETCH(TavlinTheme, theme);
        QFETCH(QPoint, point);
        QFETCH(QString, light);
        QFETCH(QString, dark);
        const QColor expected = colorFromHex(theme == TavlinTheme::dark ? dark : light);
        const QColor drawn = icon(host, theme).pixelColor(point);
        // The text shows both colours on failure, since the bare condition would not tell how far
        // apart they are.
        QVERIFY2(near(drawn, expected), qPrintable(drawn.name() + u" != "_qs + expected.name()));
    }

    // Pixel 48, 48 of a 96-pixel icon is grid point 24, 24, the centre tested above. A glyph drawn
    // at a fixed 48 pixels would not reach it.
    void theGlyphGridFollowsTheSize()
    {
        // The same point of the 48-unit grid at twice the size.
        QVERIFY(near(icon(LocalConnectorHost::resolve, TavlinTheme::light, 96).pixelColor(48, 48),
                     colorFromHex(u"#1f1e1d")));
    }
};

TAVLIN_TEST(AudioExportLayoutsTest)

} // namespace audio_export_layouts_test

#include "AudioExportLayoutsTest.moc"
