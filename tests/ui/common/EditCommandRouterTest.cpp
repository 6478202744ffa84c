/*
 * Runs the edit commands (copy, cut, paste, undo, redo, select all) against a live QML window and
 * checks both what the router reports as possible and what each command does. Window loads the
 * shared scene, attaches the router and waits for activation, and a test gives up at once when ok
 * stayed false. Tests then focus an item, wait until the router's editor follows, and compare
 * abilities, item properties and clipboard text. The clipboard outlives a single window, so it is
 * cleared or filled before a test relies on it. The shortcut text test needs no window.
 */
#include "ui/common/EditCommandRouter.h"
#include "support/HangWatchdog.h"
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

namespace edit_command_router_test {

using namespace tavlin;

namespace {

// The two undo targets report opposite abilities on purpose: history can only undo, later can only
// redo. Reading canUndo and canRedo therefore tells which of them the router is asking. The undone
// and redone counters sit on the root item, which is the parent of both targets, and show that a
// request arrived.
const QByteArray scene = R"(
import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui
Item {
    width: 400; height: 300
    property int undone: 0
    property int redone: 0
    property alias historyVisible: history.visible
    property alias laterVisible: later.visible
    Column {
        TextField { objectName: "name"; width: 200; text: "Anna Petrova" }
        TextField { objectName: "locked"; width: 200; text: "Fixed"; readOnly: true }
        TextField { objectName: "secret"; width: 200; text: "hunter2"; echoMode: TextInput.Password }
        Button { objectName: "button"; text: "Button" }
        ScrollView {
            width: 300; height: 80
            TextArea { objectName: "notes"; text: "We met in the spring.\nNobody expected it."; wrapMode: TextEdit.Wrap }
        }
    }
    EditUndoTarget {
        id: history
        objectName: "history"
        canUndo: true
        canRedo: false
        onUndoRequested: parent.undone++
        onRedoRequested: parent.redone++
    }
    EditUndoTarget {
        id: later
        objectName: "later"
        visible: false
        canUndo: false
        canRedo: true
    }
}
)";

// Members are destroyed in reverse order of declaration, so the router goes first, then the items,
// then the window and the engine that made them. Keep that order when adding members.
struct Window
{
    Window()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(scene, QUrl());
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        // Read before the null check, so that a scene that fails to load leaves its message for
        // the QVERIFY2 in the test. The early return keeps ok false.
        error = component.errorString();
        if (!root)
            return;
        window.resize(400, 300);
        root->setParentItem(window.contentItem());
        // The router is attached before the window is shown and activated, so it is in place when
        // the first focus change comes.
        router.setWindow(&window);
        window.show();
        window.requestActivate();
        ok = QTest::qWaitForWindowActive(&window);
    }
    // Gives null for a name the scene doesn't have, and callers use the result unchecked, so names
    // must match the objectName values above.
    QQuickItem *item(const char *name) const { return root->findChild<QQuickItem *>(QLatin1String(name)); }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    EditCommandRouter router;
    QString error;
    bool ok = false;
};

} // namespace

class EditCommandRouterTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    // The commands act on the focused field, also after focus went elsewhere without reaching another
    // field (a menu opening over it), and with the selection it had.
    void commandsActOnTheFocusedField()
    {
        Window w;
        QVERIFY2(w.ok, qPrintable(w.error));
        QQuickItem *name = w.item("name");
        name->forceActiveFocus();
        QTRY_COMPARE(w.router.editor(), name);
        QVERIFY(!w.router.canCopy());
        QVERIFY(w.router.canSelectAll());
        // Positions 0 to 4 cover "Anna" in "Anna Petrova". The cut below therefore leaves "
        // Petrova" with its leading space.
        QMetaObject::invokeMethod(name, "select", Q_ARG(int, 0), Q_ARG(int, 4));
        QTRY_VERIFY(w.router.canCopy());
        QVERIFY(w.router.canCut());

        // Emptied first, so that "Anna" can only have come from the copy that follows.
        QGuiApplication::clipboard()->clear();
        w.router.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Anna"));
        w.router.cut();
        QCOMPARE(name->property("text").toString(), QStringLiteral(" Petrova"));
        QTRY_VERIFY(w.router.canUndo());
        w.router.undo();
        QCOMPARE(name->property("text").toString(), QStringLiteral("Anna Petrova"));
        QTRY_VERIFY(w.router.canRedo());
        w.router.redo();
        QCOMPARE(name->property("text").toString(), QStringLiteral(" Petrova"));
        w.router.selectAll();
        QCOMPARE(name->property("selectedText").toString(), QStringLiteral(" Petrova"));
        QGuiApplication::clipboard()->setText(QStringLiteral("Tom"));
        QTRY_VERIFY(w.router.canPaste());
        // The whole text is still selected from selectAll, so the paste replaces it and leaves
        // "Tom" rather than adding to " Petrova".
        w.router.paste();
        QCOMPARE(name->property("text").toString(), QStringLiteral("Tom"));
    }

    // A text area's whole text selected (by its key or by the command), then replaced by typing or removed,
    // the first edit of its history: the menu reads every ability whenever the router signals, also in the
    // middle of that edit, and the window stays live. Copy and Cut follow the selection.
    void replacingATextAreasSelectionKeepsTheWindowLive_data()
    {
        QTest::addColumn<bool>("byCommand");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("after");
        QTest::newRow("Ctrl+A, a letter") << false << int(Qt::Key_X) << QStringLiteral("x");
        QTest::newRow("Select All, a letter") << true << int(Qt::Key_X) << QStringLiteral("x");
        QTest::newRow("Ctrl+A, Delete") << false << int(Qt::Key_Delete) << QString();
        QTest::newRow("Select All, Backspace") << true << int(Qt::Key_Backspace) << QString();
    }
    void replacingATextAreasSelectionKeepsTheWindowLive()
    {
        QFETCH(bool, byCommand);
        QFETCH(int, key);
        QFETCH(QString, after);
        Window w;
        QVERIFY2(w.ok, qPrintable(w.error));
        QQuickItem *notes = w.item("notes");
        const QString text = notes->property("text").toString();
        bool copies = false;
        bool cuts = false;
        bool selectsAll = false;
        // Reads the abilities from inside the signal, as a menu would, which is what could recurse
        // or stall in the middle of an edit. The flags hold what the last signal saw, so the
        // checks below also prove that a signal came after the state changed. With notes as the
        // context, the connection ends with that item.
        QObject::connect(&w.router, &EditCommandRouter::changed, notes, [&] {
            copies = w.router.canCopy();
            cuts = w.router.canCut();
            selectsAll = w.router.canSelectAll();
        });
        notes->forceActiveFocus();
        QTRY_COMPARE(w.router.editor(), notes);
        QVERIFY(!copies);
        // Stays in scope to the end of the method, so the typing and the undo run under it as well
        // as the selecting.
        test::HangWatchdog watchdog("replacing a text area's selection", std::chrono::seconds(20));
        if (byCommand)
            w.router.selectAll();
        else
            QTest::keyClick(&w.window, Qt::Key_A, Qt::ControlModifier);
        // A text area separates paragraphs in selectedText with U+2029 but in text with a newline,
        // so the two-line text would never compare equal without the replacement.
        QTRY_COMPARE(notes->property("selectedText").toString().replace(QChar(0x2029), u'\n'), text);
        QVERIFY(copies && cuts && selectsAll);
        QTest::keyClick(&w.window, Qt::Key(key));
        QTRY_COMPARE(notes->property("text").toString(), after);
        QVERIFY(!copies && !cuts);
        // Select All needs some text: after typing "x" it is still offered, after Delete or
        // Backspace emptied the area it is not.
        QCOMPARE(selectsAll, !after.isEmpty());
        QVERIFY(w.router.canUndo());
        w.router.undo();
        QTRY_COMPARE(notes->property("text").toString(), text);
    }

    // A read-only field can be copied from but not changed; a password field gives nothing away.
    void lockedAndSecretFieldsKeepTheirText_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<bool>("copies");
        QTest::addColumn<bool>("changes");
        // Cut needs both columns, since it copies and then changes. It is refused in both rows:
        // the read-only field fails on changes, the password field on copies.
        QTest::newRow("read-only") << QByteArray("locked") << true << false;
        QTest::newRow("password") << QByteArray("secret") << false << true;
    }

    void lockedAndSecretFieldsKeepTheirText()
    {
        QFETCH(QByteArray, field);
        QFETCH(bool, copies);
        QFETCH(bool, changes);
        Window w;
        QVERIFY2(w.ok, qPrintable(w.error));
        QQuickItem *item = w.item(field.constData());
        item->forceActiveFocus();
        // Selects through the item itself, so a refused copy comes from the kind of field and not
        // from an empty selection.
        QMetaObject::invokeMethod(item, "selectAll");
        QTRY_COMPARE(w.router.editor(), item);
        QCOMPARE(w.router.canCopy(), copies);
        QCOMPARE(w.router.canCut(), copies && changes);
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        QCOMPARE(w.router.canPaste(), changes);
        const QString before = item->property("text").toString();
        w.router.cut();
        if (!changes)
            QCOMPARE(item->property("text").toString(), before);
    }

    // Away from the fields, Undo and Redo go to the editor with a history of its own that was shown last.
    void undoAndRedoGoToTheShownHistory()
    {
        Window w;
        QVERIFY2(w.ok, qPrintable(w.error));
        w.item("button")->forceActiveFocus();
        // A button is no text field, so there is no editor and the abilities come from the undo
        // target that is shown.
        QTRY_COMPARE(w.router.editor(), nullptr);
        QVERIFY(w.router.canUndo());
        QVERIFY(!w.router.canRedo());
        QVERIFY(!w.router.canCopy());
        w.router.undo();
        QCOMPARE(w.root->property("undone").toInt(), 1);

        // The later one is shown: it takes the commands.
        w.root->setProperty("laterVisible", true);
        // The answers swap because later reports the reverse of history. Hiding it again must
        // bring history back, not leave the router without a target.
        QTRY_VERIFY(!w.router.canUndo());
        QVERIFY(w.router.canRedo());
        w.root->setProperty("laterVisible", false);
        QTRY_VERIFY(w.router.canUndo());
        w.root->setProperty("historyVisible", false);
        QTRY_VERIFY(!w.router.canUndo());
        // With both targets hidden the command has nowhere to go and must do nothing, so the
        // counter stays at 1 from the earlier undo.
        w.router.undo();
        QCOMPARE(w.root->property("undone").toInt(), 1);
    }

    // What a menu shows beside an item: the key sequence in the platform's own words.
    void shortcutTextsAreNative_data()
    {
        QTest::addColumn<QVariant>("shortcut");
        QTest::addColumn<QString>("text");
        // The shortcut may be given as text, as the number of a standard key or not at all. The
        // variant's type tells them apart, and an invalid one gives an empty text.
        QTest::newRow("text") << QVariant(QStringLiteral("Ctrl+Q"))
                              << QKeySequence(Qt::CTRL | Qt::Key_Q).toString(QKeySequence::NativeText);
        QTest::newRow("standard key") << QVariant(int(QKeySequence::Copy))
                                      << QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText);
        QTest::newRow("none") << QVariant() << QString();
    }

    void shortcutTextsAreNative()
    {
        QFETCH(QVariant, shortcut);
        QFETCH(QString, text);
        QCOMPARE(KeySequenceText::nativeText(shortcut), text);
        // Expected and actual text come from the same Qt conversion, so two empty strings would
        // compare equal. This makes sure a given shortcut has something to show.
        if (shortcut.isValid())
            QVERIFY(!text.isEmpty());
    }
};

TAVLIN_TEST(EditCommandRouterTest)

} // namespace edit_command_router_test

#include "EditCommandRouterTest.moc"
