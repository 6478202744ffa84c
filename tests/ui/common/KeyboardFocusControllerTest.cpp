/*
 * Checks how keyboard focus moves and is shown in a live QML window: which keys press a control,
 * where Tab goes, where the focus ring is drawn and what happens when the focused control
 * disappears. Scene loads a QML snippet, gives its window to the controller and waits for
 * activation, and a test stops when ok stayed false. Tests send key and mouse events to the
 * window, then compare the focused item, the controller's ring and clip rectangles, and counters
 * kept on the scene's root. Results that may arrive later are polled with QTRY; a short wait comes
 * before checking that nothing more happened.
 */
#include "ui/common/KeyboardFocusController.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <memory>

namespace keyboard_focus_controller_test {

using namespace tavlin;

namespace {

// A window holding the QML scene, with the controller watching it.
struct Scene
{
    // The imports are put in front here, so a snippet starts directly with its root item. A
    // snippet that fails to load leaves root null, ok false and the reason in error.
    explicit Scene(const QByteArray &qml, QSize size = {400, 400})
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Controls.Basic\nimport Tavlin.Ui\n" + qml, QUrl());
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        error = component.errorString();
        if (!root)
            return;
        window.resize(size);
        root->setParentItem(window.contentItem());
        // Attached before the window is shown, so the controller is already watching when the
        // first item gets focus.
        controller.setWindow(&window);
        window.show();
        window.requestActivate();
        ok = QTest::qWaitForWindowActive(&window);
    }
    // The item of that name in the scene's item tree (delegates included).
    QQuickItem *item(const char *name) const
    {
        // Searches below the scene's root only. The content of an open popup hangs elsewhere in
        // the window and comes back as null, so such items need a search from the window's content
        // item.
        return test::findQuickItem(root.get(), QString::fromLatin1(name));
    }
    // A property the root doesn't have reads as 0 too, so a misspelt counter looks like one that
    // never moved.
    int count(const char *name) const { return root->property(name).toInt(); }
    QQuickItem *focused() const { return window.activeFocusItem(); }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    // Declared after the window and the items, so it is destroyed before them.
    KeyboardFocusController controller;
    QString error;
    bool ok = false;
};

// Each button and the check box count their own clicks on the root item. The shortcut on Return
// competes with the focused control for the same key, and its counter shows when it won.
const QByteArray buttons = R"(
Item {
    width: 400; height: 400
    property int first: 0
    property int second: 0
    property int toggled: 0
    property int shortcut: 0
    Column {
        Button { objectName: "first"; text: "First"; onClicked: parent.parent.first++ }
        Button { objectName: "second"; text: "Second"; onClicked: parent.parent.second++ }
        CheckBox { objectName: "check"; text: "Check"; onClicked: parent.parent.toggled++ }
        TextField { objectName: "field"; width: 200 }
    }
    Shortcut { sequence: "Return"; onActivated: parent.shortcut++ }
}
)";

// Relative luminance and contrast as the accessibility guidelines define them.
double luminance(const QColor &color)
{
    // Undoes the gamma curve of one channel given from 0 to 1, with a straight line for the
    // darkest values: 0.02 becomes 0.02 / 12.92, about 0.0015, while 1 stays 1.
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// The lighter colour goes on top whatever the argument order, so the result is at least 1. White
// on black gives (1 + 0.05) / (0 + 0.05) = 21, and the added 0.05 also keeps black from dividing
// by zero.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class KeyboardFocusControllerTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    // Return and keypad Enter press the focused button as Space does, ahead of a shortcut on Return;
    // a text field keeps Return to itself, as before.
    void returnEnterAndSpacePressTheFocusedButton_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("counter");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("button, Return")
            << QByteArray("first") << QByteArray("first") << int(Qt::Key_Return) << int(Qt::NoModifier);
        // The keypad's key is Key_Enter with the keypad modifier, distinct from Key_Return, so it
        // needs its own row.
        QTest::newRow("button, keypad Enter")
            << QByteArray("second") << QByteArray("second") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("button, Space")
            << QByteArray("first") << QByteArray("first") << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("check box, Return")
            << QByteArray("check") << QByteArray("toggled") << int(Qt::Key_Return) << int(Qt::NoModifier);
        // An empty counter means that nothing may be counted: the field has no click counter, and
        // the shortcut must not run either.
        QTest::newRow("text field, Return")
            << QByteArray("field") << QByteArray() << int(Qt::Key_Return) << int(Qt::NoModifier);
    }

    void returnEnterAndSpacePressTheFocusedButton()
    {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, counter);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Scene scene(buttons);
        QVERIFY2(scene.ok, qPrintable(scene.error));
        scene.item(target.constData())->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&scene.window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (!counter.isEmpty())
            QTRY_COMPARE(scene.count(counter.constData()), 1);
        // Exactly once, and nothing else ran.
        QTest::qWait(20);
        // The polling check passes as soon as the count reaches 1. Looking again after the wait
        // catches a key that pressed the button twice, for example once on press and once on
        // release.
        if (!counter.isEmpty())
            QCOMPARE(scene.count(counter.constData()), 1);
        int others = 0;
        // Adds up all counters but the expected one. The comparison is by content, and for the
        // text field's empty counter no name matches, so all four must be 0.
        for (const char *name : {"first", "second", "toggled", "shortcut"})
            others += name == counter ? 0 : scene.count(name);
        QCOMPARE(others, 0);
    }

    // The ring shows around the control Tab reached, and goes away with a click until Tab comes back.
    void theRingFollowsKeyboardFocusOnly()
    {
        Scene scene(buttons);
        QVERIFY2(scene.ok, qPrintable(scene.error));
        QVERIFY(!scene.controller.ringVisible());
        QTest::keyClick(&scene.window, Qt::Key_Tab);
        QTRY_VERIFY(scene.controller.ringVisible());
        QQuickItem *focused = scene.focused();
        QVERIFY(focused);
        QCOMPARE(scene.controller.target(), focused);
        // The ring is given in window coordinates, so the control's own rectangle is mapped there
        // before it is grown by the outset on all four sides.
        const QRectF frame = focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
        const qreal outset = KeyboardFocusController::ringOutset;
        QCOMPARE(scene.controller.ringRect(), frame.adjusted(-outset, -outset, outset, outset));

        QQuickItem *second = scene.item("second");
        // The click goes to the middle of the second button, mapped to window coordinates because
        // that is what the test event expects.
        QTest::mouseClick(&scene.window, Qt::LeftButton, {},
                          second->mapToScene(QPointF(second->width() / 2, second->height() / 2)).toPoint());
        QTRY_VERIFY(!scene.controller.ringVisible());
        QTest::keyClick(&scene.window, Qt::Key_Tab);
        QTRY_VERIFY(scene.controller.ringVisible());
    }

    // A control scrolled out of its view comes into view when Tab reaches it; the ring is cut to the view.
    void tabBringsAControlIntoViewAndTheRingStaysInIt()
    {
        // The view covers window rows 50 to 150 and the bar rows 110 to 150, so only rows 50 to
        // 110 are really free. The bottom button starts 600 down the content, so it can't be seen
        // without scrolling.
        Scene scene(R"(
Item {
    width: 300; height: 300
    Flickable {
        objectName: "view"
        y: 50; width: 300; height: 100
        clip: true
        contentHeight: 800
        Button { objectName: "top"; text: "Top" }
        Button { objectName: "bottom"; y: 600; text: "Bottom" }
    }
    // A bar laid over the view's bottom edge, as the workspace's next-step bar is.
    Rectangle {
        objectName: "bar"
        readonly property bool keyboardFocusObscures: true
        y: 110; width: 300; height: 40
    }
}
)");
        QVERIFY2(scene.ok, qPrintable(scene.error));
        scene.item("top")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&scene.window, Qt::Key_Tab);
        QTRY_COMPARE(scene.focused(), scene.item("bottom"));
        QQuickItem *view = scene.item("view");
        QQuickItem *bottom = scene.item("bottom");
        QTRY_VERIFY(scene.controller.ringVisible());
        // Measured against the view and not its moving content, so the scroll position counts:
        // unscrolled, the top would be 600, far outside the view's height of 100.
        const QRectF shown = bottom->mapRectToItem(view, QRectF(0, 0, bottom->width(), bottom->height()));
        QVERIFY2(shown.top() >= 0 && shown.bottom() <= view->height(),
                 qPrintable(QStringLiteral("at %1..%2").arg(shown.top()).arg(shown.bottom())));
        // Clear of the bar, and the ring too.
        const qreal barTop = scene.item("bar")->y();
        // The root sits at the window's origin, so the bar's y of 110 can be compared directly
        // with a window position. Being inside the view is not enough, since a button ending at
        // row 150 would lie under the bar.
        QVERIFY2(bottom->mapToScene(QPointF(0, bottom->height())).y() <= barTop,
                 qPrintable(
                     QStringLiteral("ends at %1").arg(bottom->mapToScene(QPointF(0, bottom->height())).y())));
        // The clip may pass the bar's top by the outset, which leaves room for the ring's lower
        // edge around a control that ends right at the bar.
        QVERIFY(scene.controller.clipRect().bottom() <= barTop + KeyboardFocusController::ringOutset);
        const QRectF viewFrame = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
        const qreal outset = KeyboardFocusController::ringOutset;
        QVERIFY(viewFrame.adjusted(-outset, -outset, outset, outset).contains(scene.controller.clipRect()));
    }

    // A bar hides only what it is painted over: a control under it is cut at its top, one painted over it
    // (a rail widened over the bar, a later sibling, a higher z, a popup) is shown whole and wears the
    // whole ring.
    void aBarHidesOnlyWhatItIsPaintedOver_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<bool>("whole");
        // The rows differ in what decides the painting order. The raised button comes before the
        // bar in the same parent, so only its z lifts it; the rail is in a column that comes after
        // the bar's parent; the menu item belongs to a popup, drawn above the scene.
        QTest::newRow("under the bar") << QByteArray("under") << false;
        QTest::newRow("a rail painted later") << QByteArray("rail") << true;
        QTest::newRow("a higher z") << QByteArray("raised") << true;
        QTest::newRow("inside a popup") << QByteArray("menuItem") << true;
    }
    void aBarHidesOnlyWhatItIsPaintedOver()
    {
        QFETCH(QByteArray, control);
        QFETCH(bool, whole);
        // The controls start near row 230 and the bar at row 250, so each of them has a part above
        // the bar and a part in its rows. A control that ended above 250 would prove nothing.
        Scene scene(R"(
Item {
    width: 600; height: 300
    Item {
        width: 600; height: 300
        Button { objectName: "under"; x: 10; y: 230; text: "Under" }
        Button { objectName: "raised"; x: 130; y: 230; z: 2; text: "Raised" }
        Rectangle {
            objectName: "bar"
            readonly property bool keyboardFocusObscures: true
            y: 250; width: 600; height: 50
        }
    }
    Column {
        x: 250; y: 230
        Button { objectName: "rail"; text: "Rail" }
    }
    Popup {
        objectName: "menu"
        x: 400; y: 230
        visible: true
        Button { objectName: "menuItem"; text: "Item" }
    }
}
)",
                    {600, 300});
        QVERIFY2(scene.ok, qPrintable(scene.error));
        QQuickItem *item = scene.item(control.constData());
        if (!item) {
            // The popup's content lives under the window's overlay.
            item = test::findQuickItem(scene.window.contentItem(), QString::fromLatin1(control));
        }
        QVERIFY(item);
        QTRY_VERIFY(item->isVisible());
        const QRectF frame = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        QVERIFY(frame.bottom() > 250); // it reaches into the bar's rows
        const QRectF shown = visibleFrameInWindow(item);
        if (whole) {
            // Nothing is cut away: the visible part is the full mapped rectangle, including the
            // rows it shares with the bar.
            QCOMPARE(shown, frame);
        } else {
            QVERIFY(!shown.isEmpty());
            // The part above the bar remains, from the button's top down to exactly row 250.
            QCOMPARE(shown.bottom(), 250.0);
        }
        QTest::keyClick(&scene.window, Qt::Key_Tab); // the keyboard takes over: rings show
        item->forceActiveFocus(Qt::TabFocusReason);
        // The ring rectangle goes round the full control even when the bar covers part of it.
        // Cutting is left to the clip rectangle, checked next.
        QTRY_VERIFY(scene.controller.ringVisible() && scene.controller.ringRect().contains(frame));
        // For the button under the bar the clip must end no lower than 250 plus the outset. For
        // the others it must reach further, or the ring's lower edge would be lost.
        QCOMPARE(scene.controller.clipRect().bottom() > 250 + KeyboardFocusController::ringOutset, whole);
    }

    // Inside a dialog drawn over the window, Tab and Shift+Tab go round the dialog's controls and never
    // reach what it covers; nor does the ring go to a control hidden under it.
    void tabStaysInsideAFence_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("Tab past the last") << QByteArray("inside-2") << false << QByteArray("inside-1");
        QTest::newRow("Shift+Tab before the first")
            << QByteArray("inside-1") << true << QByteArray("inside-2");
        QTest::newRow("Tab within") << QByteArray("inside-1") << false << QByteArray("inside-2");
    }

    void tabStaysInsideAFence()
    {
        QFETCH(QByteArray, from);
        QFETCH(bool, backward);
        QFETCH(QByteArray, to);
        // The fence is the column with keyboardFocusFence set. Focusable buttons stand before and
        // after it, so plain tab order would leave it in both directions: Tab from inside-2 to
        // "after", Shift+Tab from inside-1 to behind-2. The backdrop takes no focus and so is no
        // stop of its own.
        Scene scene(R"(
Item {
    width: 400; height: 400
    Column {
        Button { objectName: "behind-1"; text: "Behind" }
        Button { objectName: "behind-2"; text: "Behind" }
    }
    Item {
        anchors.fill: parent
        Button { objectName: "backdrop"; anchors.fill: parent; focusPolicy: Qt.NoFocus }
        Column {
            readonly property bool keyboardFocusFence: true
            x: 100; y: 100
            Button { objectName: "inside-1"; text: "One" }
            Button { objectName: "inside-2"; text: "Two" }
        }
    }
    Button { objectName: "after"; y: 380; text: "After" }
}
)");
        QVERIFY2(scene.ok, qPrintable(scene.error));
        scene.item(from.constData())->forceActiveFocus(Qt::TabFocusReason);
        // Shift+Tab reaches a window as Key_Backtab with Shift held, not as Key_Tab, so the test
        // sends it that way.
        if (backward)
            QTest::keyClick(&scene.window, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(&scene.window, Qt::Key_Tab);
        QTRY_COMPARE(scene.focused(), scene.item(to.constData()));
    }

    // A control hidden while it holds focus gives it up: Space and Return no longer press what is not shown.
    void aHiddenControlLetsGoOfTheKeys()
    {
        // The property hides the item around the button, not the button itself, so the controller
        // has to notice visibility lost through a parent.
        Scene scene(R"(
Item {
    width: 300; height: 300
    property int pressed: 0
    property alias cardShown: card.visible
    Item {
        id: card
        Button { objectName: "card"; text: "Card"; onClicked: parent.parent.pressed++ }
    }
}
)");
        QVERIFY2(scene.ok, qPrintable(scene.error));
        QQuickItem *card = scene.item("card");
        card->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&scene.window, Qt::Key_Space);
        // Shows first that Space does press the button while it is visible; otherwise the
        // unchanged count at the end would mean nothing.
        QTRY_COMPARE(scene.count("pressed"), 1);
        scene.root->setProperty("cardShown", false);
        QTRY_VERIFY(!card->hasActiveFocus());
        QTest::keyClick(&scene.window, Qt::Key_Space);
        QTest::keyClick(&scene.window, Qt::Key_Return);
        // Gives a late press time to arrive before the count is compared, since an immediate check
        // could pass too early.
        QTest::qWait(20);
        QCOMPARE(scene.count("pressed"), 1);
    }

    // A focused control that is hidden or goes away hands the focus to the control after it, where the
    // keyboard was; the last one to the control before it. Never back to the window's first control.
    void aControlThatGoesHandsFocusOnInPlace_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("hidden") << false;
        QTest::newRow("removed") << true;
    }
    void aControlThatGoesHandsFocusOnInPlace()
    {
        QFETCH(bool, removed);
        // Tab order is back, upload, made, mix, last. Clearing uploadShown hides an item that goes
        // on existing, while clearing uploadMade empties the Repeater and destroys its button, so
        // the two rows cover both ways to lose a control.
        Scene scene(R"(
Item {
    width: 300; height: 400
    property bool uploadShown: true
    property bool uploadMade: true
    property bool lastShown: true
    Column {
        Button { objectName: "back"; text: "Back to projects" }
        Item { width: 1; height: 40 }
        Button { objectName: "upload"; text: "Upload XML"; visible: parent.parent.uploadShown }
        Repeater {
            model: parent.parent.uploadMade ? 1 : 0
            Button { objectName: "made"; text: "Upload" }
        }
        Button { objectName: "mix"; text: "Mix" }
        Button { objectName: "last"; text: "Last"; visible: parent.parent.lastShown }
    }
}
)");
        QVERIFY2(scene.ok, qPrintable(scene.error));
        const char *going = removed ? "made" : "upload";
        QQuickItem *control = scene.item(going);
        QVERIFY(control);
        control->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(scene.focused(), control);
        // In the removed row this destroys the button, so control must not be used from here on.
        // Items are looked up by name again instead.
        scene.root->setProperty(removed ? "uploadMade" : "uploadShown", false);
        // Hiding upload passes the focus to made, the next one in order. Removing made passes it
        // to mix.
        QTRY_COMPARE(scene.focused(), scene.item(removed ? "mix" : "made"));
        if (!removed) {
            scene.root->setProperty("uploadMade", false);
            // The hidden row goes on to remove made as well, so the focus moves a second time and
            // both rows continue from mix.
            QTRY_COMPARE(scene.focused(), scene.item("mix"));
        }

        // The last control hands it back to the one before it.
        scene.item("last")->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(scene.focused(), scene.item("last"));
        scene.root->setProperty("lastShown", false);
        QTRY_COMPARE(scene.focused(), scene.item("mix"));
        QTest::keyClick(&scene.window, Qt::Key_Backtab, Qt::ShiftModifier);
        // Shift+Tab from mix shows that tab order goes on from the new place. In the removed row
        // upload is still visible and comes next; in the hidden row upload and made are both gone,
        // so it is back.
        QTRY_COMPARE(scene.focused(), scene.item(removed ? "upload" : "back"));
    }

    // A dialog taken out of the window with the focus in its field (as a created project's dialog goes) takes
    // its ring along, and Tab still works: the window's content holds the focus.
    void aRemovedDialogTakesItsRingAndLeavesTabWorking()
    {
        // Clearing presented does two things at once: it hides the dialog's outer item and empties
        // the Repeater, which destroys the focused field inside it. The Flickable puts the field
        // in a scrolling view, as in a longer dialog.
        Scene scene(R"(
Item {
    width: 300; height: 300
    property bool presented: true
    Button { objectName: "behind"; text: "Behind" }
    Item {
        anchors.fill: parent
        visible: parent.presented
        Repeater {
            model: parent.parent.presented ? 1 : 0
            Item {
                width: 300; height: 300
                Flickable {
                    anchors.fill: parent
                    contentHeight: 400
                    Column {
                        y: 100
                        TextField { objectName: "title"; width: 200 }
                    }
                }
            }
        }
    }
}
)");
        QVERIFY2(scene.ok, qPrintable(scene.error));
        QTRY_VERIFY(scene.item("title"));
        scene.item("title")->forceActiveFocus(Qt::TabFocusReason);
        // Tab and back again returns to the field by key presses, so the ring is showing before
        // the dialog is taken away.
        QTest::keyClick(&scene.window, Qt::Key_Tab);
        QTest::keyClick(&scene.window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(scene.focused(), scene.item("title"));
        QTRY_VERIFY(scene.controller.ringVisible());
        scene.root->setProperty("presented", false);
        QTRY_VERIFY(!scene.controller.ringVisible());
        // Some item must hold the focus after the field is destroyed, or the next Tab would have
        // no place to start from.
        QTRY_VERIFY(scene.window.activeFocusItem());
        QTest::keyClick(&scene.window, Qt::Key_Tab);
        // The button behind is the one control left, and reaching it by Tab must bring the ring
        // back.
        QTRY_COMPARE(scene.focused(), scene.item("behind"));
        QTRY_VERIFY(scene.controller.ringVisible());
    }

    // The ring is seen on every surface of both themes.
    void theRingStandsOutInBothThemes_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("light") << int(TavlinTheme::light);
        QTest::newRow("dark") << int(TavlinTheme::dark);
    }

    void theRingStandsOutInBothThemes()
    {
        QFETCH(int, theme);
        const auto chosen = TavlinTheme(theme);
        const TavlinThemePalette &palette = TavlinThemePalette::palette(chosen);
        const QColor ring = keyboardFocusRingColor(chosen);
        // Compares the ring with each of the four background colours of the chosen theme and asks
        // for a ratio of at least 3. A failure names the background by its hex text.
        for (const QString &surface : {palette.canvas, palette.surface, palette.elevated, palette.hover})
            QVERIFY2(contrast(ring, colorFromHex(surface)) >= 3.0, qPrintable(surface));
    }
};

TAVLIN_TEST(KeyboardFocusControllerTest)

} // namespace keyboard_focus_controller_test

#include "KeyboardFocusControllerTest.moc"
