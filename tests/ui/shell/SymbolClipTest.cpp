/*
 * Renders rows of symbols or outlines in a scrolled, clipping view and counts dark pixels to prove
 * that nothing is drawn outside it. Each data row supplies QML text for one item, which is
 * repeated in a column, shown in a real window and grabbed as an image. The image is then read as
 * three bands: the view in the middle must contain ink, and the bands above and below must contain
 * none.
 */
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <memory>

namespace tavlin_symbol_clip_test {

using namespace tavlin;

// Dark pixels of the grabbed window inside `band` (rows top..bottom-1).
int inkIn(const QImage &image, int top, int bottom)
{
    // White has a grey value of 255 and black 0, so with the limit of 160 a faint antialiased edge
    // is not counted. The band is cut to the image, which means a null image gives 0, the same as
    // a clean band; callers therefore check for a null image first.
    int ink = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
    return ink;
}

// A white page with a view from y 100 to 200 holding a column of `row`s 16 apart, scrolled so rows lie
// above and below it; the grabbed window, or a null image (with the failure) when it cannot be made.
QImage grabScrolledColumn(const QByteArray &row, QString *error)
{
    // Rows 24 high and 16 apart start every 40, so 30 of them take 1184 of the 1200 content
    // height. Scrolled to 500, row 10 at 400 would land at window y 0, row 12 at 480 spans 80 to
    // 104 across the view's top edge, and row 15 at 600 would start at 200, just below it.
    // Unclipped drawing would thus leave ink in both outer bands. The row text must close its own
    // braces, as the four added here close the enclosing items.
    const QByteArray source = "import QtQuick\nimport Tavlin.Ui\n"
                              "Rectangle { width: 120; height: 300; color: \"white\"\n"
                              "  Flickable { objectName: \"view\"; x: 10; y: 100; width: 100; height: 100;"
                              " clip: true; contentHeight: 1200; contentY: 500\n"
                              "    Column { spacing: 16\n"
                              "      Repeater { model: 30\n"
                              "        " +
                              row + " } } } }\n";
    // Declared first so that it is destroyed last, after the component, the root item and the
    // window.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(source, QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
    if (!root) {
        *error = component.errorString();
        return {};
    }
    QQuickWindow window;
    window.resize(120, 300);
    // This sets the visual parent alone; the unique_ptr still owns the item.
    root->setParentItem(window.contentItem());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        *error = QStringLiteral("the window was not exposed");
        return {};
    }
    return window.grabWindow();
}

class SymbolClipTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    // A symbol scrolled out of a clipping view is not drawn outside the view, above or below it,
    // while the symbols scrolled into it are.
    void symbolsScrolledAwayStayInsideTheirView_data()
    {
        // Each entry is an unclosed QML object, which the test completes with size, tint and the
        // closing brace. The added text begins with a semicolon, so every entry has to end in a
        // property.
        QTest::addColumn<QByteArray>("symbol");
        QTest::newRow("shared glyph") << QByteArray("SymbolGlyph { symbol: \"chevron.left\"");
        QTest::newRow("versions") << QByteArray("AudioVersionsSymbol { symbol: \"plus\"");
        QTest::newRow("alternative") << QByteArray("AudioStoryAlternativeSymbol { objectName: \"sparkles\"");
        QTest::newRow("generation") << QByteArray(
            "ScenarioGenerationSymbol { symbol: \"exclamationmark.triangle\"");
        QTest::newRow("transcript") << QByteArray("AudioTranscriptSymbol { symbol: \"play.fill\"");
        QTest::newRow("speaker identity")
            << QByteArray("AudioSpeakerIdentitySymbol { symbol: \"checkmark.circle.fill\"");
        QTest::newRow("plan pending") << QByteArray("AudioStoryPlanPendingSymbol { symbol: \"circle\"");
        QTest::newRow("plan studio") << QByteArray("AudioStoryPlanStudioSymbol { symbol: \"checklist\"");
        QTest::newRow("compose") << QByteArray("ScenarioComposeSymbol { symbol: \"hourglass\"");
        QTest::newRow("export") << QByteArray(
            "AudioExportSymbol { symbol: \"externaldrive.badge.checkmark\"");
        QTest::newRow("quote discovery")
            << QByteArray("AudioStoryQuoteDiscoverySymbol { symbol: \"text.badge.minus\"");
        QTest::newRow("timeline") << QByteArray("MaterialsTimelineSymbol { symbol: \"rectangle.split.3x1\"");
    }
    void symbolsScrolledAwayStayInsideTheirView()
    {
        QFETCH(QByteArray, symbol);
        QString error;
        const QImage image = grabScrolledColumn(symbol + "; size: 24; tint: \"black\" }", &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        // The bands are counted in image pixels, so they match the page's coordinates only while
        // the grab has one pixel per unit; a scaled display stops here.
        QCOMPARE(image.size(), QSize(120, 300));
        // Without this check a symbol that draws nothing would pass the two checks for empty
        // bands.
        QVERIFY(inkIn(image, 100, 200) > 0);
        QCOMPARE(inkIn(image, 0, 100), 0);
        QCOMPARE(inkIn(image, 200, 300), 0);
    }

    // The dashed outlines of drop zones and placeholders, and the call to action's glow, behave the
    // same in a scrolled page.
    void outlinesScrolledAwayStayInsideTheirView_data()
    {
        // These entries are complete objects with their own closing brace and go into the page
        // unchanged. They share the height of 24, so the rows fall at the same places as the
        // symbols do.
        QTest::addColumn<QByteArray>("outline");
        QTest::newRow("dashed outline")
            << QByteArray("DashedOutline { width: 100; height: 24; color: \"black\"; radius: 6 }");
        QTest::newRow("conical ring") << QByteArray("ConicalRing { width: 100; height: 24; lineWidth: 4; "
                                                    "outset: 2; colors: [\"black\", \"black\"] }");
        QTest::newRow("plan insertion slot")
            << QByteArray("AudioStoryPlanStudioInsertionSlot { width: 100; height: 24; accent: \"black\" }");
    }
    void outlinesScrolledAwayStayInsideTheirView()
    {
        QFETCH(QByteArray, outline);
        QString error;
        const QImage image = grabScrolledColumn(outline, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        // Proves that the outline is drawn at all before the outer bands are expected to be empty.
        QVERIFY(inkIn(image, 100, 200) > 0);
        QCOMPARE(inkIn(image, 0, 100), 0);
        QCOMPARE(inkIn(image, 200, 300), 0);
    }
};

TAVLIN_TEST(SymbolClipTest)

} // namespace tavlin_symbol_clip_test

#include "SymbolClipTest.moc"
