/*
 * Checks the logo mark twice: first its geometry as numbers, then the QML item as drawn pixels.
 * The geometry test fixes the 28.4 by 40 frame, and the view test relies on the same frame when it
 * works out where the canvas sits and which pixels to sample. The view test has to show the window
 * and wait for its exposure before it grabs an image.
 */
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/common/TavlinLogoMarkGeometry.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

namespace tavlin_logo_mark_test {

using namespace tavlin;

class TavlinLogoMarkTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void bandsFillTheFrameEdgeToEdge()
    {
        // The width follows from the height: 28.4 / 40 gives a ratio of 0.71.
        const qreal width = TavlinLogoMarkGeometry::widthFor(40);
        QCOMPARE(width, 28.4);
        QRectF covered;
        // The union starts from a null rectangle, which adds nothing, so the result is the outer
        // extent of the bands alone.
        for (const QPolygonF &band : TavlinLogoMarkGeometry::bandsIn(QSizeF(width, 40))) {
            QCOMPARE(band.size(), 4);
            covered |= band.boundingRect();
        }
        QCOMPARE(covered, QRectF(0, 0, width, 40));
    }

    // Drawn at its size whatever space it is given, in its one colour, and silent to assistive
    // technology.
    void viewDrawsTheMarkAtItsSize()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Tavlin.Ui\n"
                          "Rectangle { width: 60; height: 60; color: \"white\"\n"
                          "  readonly property bool markIsIgnored: mark.Accessible.ignored\n"
                          "  TavlinLogoMark { id: mark; objectName: \"mark\"; anchors.fill: parent; size: 40;"
                          " color: \"black\" } }",
                          QUrl());
        // Ownership stays with this pointer, since setParentItem below sets only the visual
        // parent. The window is declared later and so is destroyed first, and the engine outlives
        // both.
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(60, 60);
        root->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *mark = root->findChild<QQuickItem *>(QStringLiteral("mark"));
        QVERIFY(mark);
        QCOMPARE(mark->implicitWidth(), 28.4);
        QCOMPARE(mark->implicitHeight(), 40.0);
        QVERIFY(root->property("markIsIgnored").toBool());
        auto *canvas = mark->findChild<QQuickItem *>(QStringLiteral("tavlin-logo-mark-canvas"));
        QVERIFY(canvas);
        QCOMPARE(canvas->size(), QSizeF(28.4, 40));
        // The item fills the 60 by 60 root, and the canvas is centred in it: (60 - 28.4) / 2 =
        // 15.8 and (60 - 40) / 2 = 10.
        QCOMPARE(canvas->mapToScene(QPointF(0, 0)), QPointF(15.8, 10));

        const QImage image = window.grabWindow();
        // Takes a point in the mark's own frame and shifts it by the canvas origin. The point (14,
        // 3) becomes (29.8, 13) and rounds to pixel (30, 13), so window units and image pixels
        // must match one to one.
        const auto ink = [&](qreal x, qreal y) {
            return qGray(image.pixel(QPointF(15.8 + x, 10 + y).toPoint())) < 128;
        };
        QVERIFY(ink(14, 3));  // the bar across the top
        QVERIFY(ink(14, 38)); // the foot of the stem
        QVERIFY(!ink(2, 38)); // beside the stem
        QVERIFY(!ink(26, 38));
        QVERIFY(qGray(image.pixel(5, 5)) > 128); // outside the frame
    }
};

TAVLIN_TEST(TavlinLogoMarkTest)

} // namespace tavlin_logo_mark_test

#include "TavlinLogoMarkTest.moc"
