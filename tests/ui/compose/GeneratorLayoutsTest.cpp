/*
 * Checks the generator's layouts in two ways. The two layout values are measured and then placed
 * with children given as plain functions from an offered width to a size, so breakpoints and
 * positions can be compared as numbers without any window. The scroll action and the choice card
 * are built from QML in an engine instead, because their results depend on real items: content
 * positions, wrapped lines and font size. In the breakpoint tests the bounds handed to placement
 * equal the size just measured, so measuring and placing must agree.
 */
#include "ui/compose/GeneratorLayouts.h"
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/common/AudioWorkspaceControls.h"
#include "ui/compose/GeneratorLayoutItems.h"
#include "ui/compose/ScenarioComposeParametersSection.h"
#include "ui/presentation/TavlinLabelTexts.h"

#include <QFont>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace generator_layouts_test {

using namespace tavlin;

namespace {

using Subviews = std::vector<AudioWorkspaceLayoutSubview>;

// Children whose height depends on the width they are offered: heightAt(width).
Subviews columns(std::function<double(double)> first, std::function<double(double)> second)
{
    Subviews subviews;
    // Each closure keeps its own copy of the height function, so the subviews stay usable after
    // this function and its parameters are gone.
    for (auto height : {first, second})
        subviews.push_back([height](std::optional<double> width, std::optional<double>) {
            // A child asked without a width measures itself at 300.
            const double w = width.value_or(300);
            return QSizeF(w, height(w));
        });
    return subviews;
}

// Children that ignore the offered width when choosing a height, so a sum or a maximum in an
// expected size can be traced to single children.
Subviews fixedHeights(QList<double> heights)
{
    Subviews subviews;
    for (const double h : heights)
        subviews.push_back([h](std::optional<double> width, std::optional<double>) {
            return QSizeF(width.value_or(100), h);
        });
    return subviews;
}

} // namespace

class GeneratorLayoutsTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    // With a spacing of 16, a width of 1020 leaves 1004 for the columns: 43% gives the first
    // 431.72, 57% gives the second 572.28, and the second starts at 431.72 + 16 = 447.72. One
    // point less stacks them at full width, the second at y = 1019 + 16 = 1035. Without an offer
    // the layout assumes 1100, so 1084 is shared as 466.12 and 617.88.
    void columnsSitSideBySideFrom1020Points_data()
    {
        QTest::addColumn<std::optional<double>>("offered");
        QTest::addColumn<double>("firstWidth");
        QTest::addColumn<double>("secondX");
        QTest::addColumn<double>("secondY");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("1020: wide") << std::optional<double>(1020) << 431.72 << 447.72 << 0.0
                                    << QSizeF(1020, 572.28);
        QTest::newRow("1019: stacked")
            << std::optional<double>(1019) << 1019.0 << 0.0 << 1035.0 << QSizeF(1019, 1019 + 16 + 1019);
        QTest::newRow("no width: 1100")
            << std::optional<double>() << 466.12 << 482.12 << 0.0 << QSizeF(1100, 617.88);
    }
    void columnsSitSideBySideFrom1020Points()
    {
        QFETCH(std::optional<double>, offered);
        QFETCH(double, firstWidth);
        QFETCH(double, secondX);
        QFETCH(double, secondY);
        QFETCH(QSizeF, size);
        // A column as tall as it is wide, so the taller column decides the wide height.
        const Subviews subviews = columns([](double w) { return w; }, [](double w) { return w; });
        const GeneratorColumns layout{16};
        const QSizeF fitted = layout.sizeThatFits(offered, subviews);
        QCOMPARE(fitted.width(), size.width());
        QVERIFY(qFuzzyCompare(fitted.height(), size.height()));
        // Placement gets the fitted size as its bounds, so the column widths are derived a second
        // time and must match the measured ones.
        const auto placed = layout.placeSubviews(QRectF(0, 0, fitted.width(), fitted.height()), subviews);
        // The count is checked first because a failed check leaves the test here, before the
        // indexing below.
        QCOMPARE(placed.size(), std::size_t(2));
        QVERIFY(qFuzzyCompare(placed[0].proposal.width(), firstWidth));
        // qFuzzyCompare is relative and unreliable near zero, and the expected x or y is 0 in some
        // rows; adding 1 to both sides keeps the comparison meaningful.
        QVERIFY(qFuzzyCompare(placed[1].origin.x() + 1, secondX + 1));
        QVERIFY(qFuzzyCompare(placed[1].origin.y() + 1, secondY + 1));
    }

    void columnsNeedExactlyTwoChildren()
    {
        const GeneratorColumns layout{16};
        // One child and three children are both refused: the size is empty and nothing is placed,
        // even at a width that would suit two columns.
        for (const Subviews &subviews : {fixedHeights({40}), fixedHeights({40, 50, 60})}) {
            QCOMPARE(layout.sizeThatFits(1200, subviews), QSizeF(0, 0));
            QVERIFY(layout.placeSubviews(QRectF(0, 0, 1200, 100), subviews).empty());
        }
    }

    // At 820 the row keeps a gap of 20, so each control gets (820 - 20) / 2 = 400 and the second
    // starts at 420; the taller child sets the height of 70. At 819 the controls stack with a gap
    // of 12, so the second starts at 40 + 12 = 52.
    void controlsShareTheRowFrom820Points()
    {
        const GeneratorControlsLayout layout;
        const Subviews subviews = fixedHeights({40, 70});
        QCOMPARE(layout.sizeThatFits(820, subviews), QSizeF(820, 70));
        auto placed = layout.placeSubviews(QRectF(0, 0, 820, 70), subviews);
        QCOMPARE(placed[0].proposal.width(), 400.0);
        QCOMPARE(placed[1].origin, QPointF(420, 0));

        QCOMPARE(layout.sizeThatFits(819, subviews), QSizeF(819, 40 + 70 + 12));
        placed = layout.placeSubviews(QRectF(0, 0, 819, 122), subviews);
        QCOMPARE(placed[0].proposal.width(), 819.0);
        QCOMPARE(placed[1].origin, QPointF(0, 52));

        QCOMPARE(layout.sizeThatFits(std::nullopt, subviews), QSizeF(1000, 70)); // wide without an offer
    }

    void scrollBringsTheIdentityToTheTop()
    {
        QQmlEngine engine;
        // Lets the engine resolve the Tavlin.Ui import from the resources.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        // The children add up to 500 + 100 + 150 + 50 = 800 in a viewport of 200, so contentY can
        // reach 600 at most. The material item starts at 500 and can reach the top; the
        // fine-tuning item starts at 750 and cannot.
        component.setData(R"(
import QtQuick
import Tavlin.Ui
Flickable {
    id: flick
    width: 300; height: 200
    contentHeight: column.height
    property alias action: scroller
    GeneratorScrollAction { id: scroller; flickable: flick }
    Column {
        id: column
        width: 300
        Rectangle { width: 300; height: 500 }
        Item { objectName: "generator-material"; width: 300; height: 100 }
        Rectangle { width: 300; height: 150 }
        Item { objectName: "generator-fine-tuning"; width: 300; height: 50 }
    }
})",
                          QUrl());
        // Declared after the engine and the component, so the created tree is destroyed before
        // them.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *flickable = qobject_cast<QQuickItem *>(root.get());
        auto *scroller = root->property("action").value<GeneratorScrollAction *>();
        QVERIFY(scroller->scrollTo(QStringLiteral("generator-material")));
        QCOMPARE(flickable->property("contentY").toReal(), 500.0);
        // The last item cannot reach the top: the content ends first.
        QVERIFY(scroller->scrollTo(QStringLiteral("generator-fine-tuning")));
        QCOMPARE(flickable->property("contentY").toReal(), 800.0 - 200.0);
        // An identity that no item carries is reported as false, and the position stays at the 600
        // of the previous scroll.
        QVERIFY(!scroller->scrollTo(QStringLiteral("generator-plan")));
        QCOMPARE(flickable->property("contentY").toReal(), 600.0);
    }

    // A choice card's title wraps between words; a single word wider than the card is set smaller
    // rather than running under the check circle.
    void aChoiceTitleStaysInsideItsCard_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("lines");
        QTest::newRow("one long word") << u"Сбалансированная"_s << 160.0 << 1;
        QTest::newRow("two words wrap") << u"Меньше речи"_s << 110.0 << 2;
        QTest::newRow("fits") << u"Balanced"_s << 160.0 << 1;
        // "Short 6–" would fit the first line; the range goes down whole.
        QTest::newRow("a range stays whole") << u"Short 6–8 min"_s << 96.0 << 2;
    }
    void aChoiceTitleStaysInsideItsCard()
    {
        QFETCH(QString, title);
        QFETCH(qreal, width);
        QFETCH(int, lines);
        QQuickWindow window;
        window.resize(400, 200);
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine);
        component.setData("import Tavlin.Ui\nGeneratorChoiceCard {}\n", QUrl());
        const QVariantMap choice =
            ScenarioChoiceCard{title, std::nullopt, true, u"card"_s, u"card"_s, true}.toVariant();
        std::unique_ptr<QObject> object(component.createWithInitialProperties({{u"choice"_s, choice}}));
        auto *card = qobject_cast<QQuickItem *>(object.get());
        QVERIFY2(card, qPrintable(component.errorString()));
        // This sets only the visual parent; the unique_ptr still owns the card and, declared last,
        // deletes it before the engine and the window.
        card->setParentItem(window.contentItem());
        card->setWidth(width);
        window.show();
        // The checks below read laid-out text, so the window has to be on screen first; the
        // retrying macros then allow for layout that settles in later event loop turns.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *text = card->findChild<QQuickItem *>(u"generator-choice-card-title"_s);
        QVERIFY(text);
        QTRY_VERIFY(text->width() > 0);
        QTRY_COMPARE(text->property("lineCount").toInt(), lines);
        // The card shows the title as keepingNumberRangesWhole returns it, which is what sends
        // "6–8" to the second line as one piece.
        QCOMPARE(text->property("text").toString(), keepingNumberRangesWhole(title));
        // Only a word that cannot fit is set smaller.
        QCOMPARE(text->property("font").value<QFont>().pixelSize() < 13, title == u"Сбалансированная"_s);
        // Half a pixel of tolerance absorbs rounding in the text's measured width; on failure the
        // message gives both widths.
        QTRY_VERIFY2(
            text->property("contentWidth").toReal() <= text->width() + 0.5,
            qPrintable(u"%1 in %2"_s.arg(text->property("contentWidth").toReal()).arg(text->width())));
    }
};

TAVLIN_TEST(GeneratorLayoutsTest)

} // namespace generator_layouts_test

#include "GeneratorLayoutsTest.moc"
