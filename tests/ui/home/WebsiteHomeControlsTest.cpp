/*
 * Checks the small controls of the website home page, each loaded from a short QML snippet into a
 * real window: hover buttons, the menu, the sort and layout choices, the operation indicator and
 * the create button. A snippet keeps its state in properties of a host item, and the control's
 * signal handlers write to them. A test clicks or emits a signal and then reads the host. Checks
 * made without waiting show what happens within the call, and the QTRY ones allow for work done
 * later in the event loop.
 */
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

namespace website_home_controls_test {

using namespace Qt::StringLiterals;

namespace {

// Holds one snippet with its engine and window. Root is null when the snippet fails to load, so
// tests check it first and print error.
struct Scene
{
    // The body goes inside an item with the id host, so it can declare properties and refer to
    // them as host.name. The item starts at the window's origin and has its size, so positions in
    // a snippet are also window positions.
    explicit Scene(const QByteArray &body)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Tavlin.Ui\nItem {\n id: host\n width: 400\n height: 300\n" +
                              body + "\n}\n",
                          QUrl());
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        error = component.errorString();
        window.resize(400, 300);
        if (root)
            root->setParentItem(window.contentItem());
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }
    QQuickItem *item(const QString &name) const
    {
        return tavlin::test::findQuickItem(window.contentItem(), name);
    }
    QVariant host(const char *name) const { return root->property(name); }
    // Sends a real mouse click to the item's centre, so a disabled control is tested through event
    // delivery. Because of the wait, events already queued are handled before the click.
    void click(const QString &name)
    {
        QTest::qWait(20); // lets a popup that just opened lay its rows out
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        QTest::mouseClick(&window, Qt::LeftButton, {},
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }

    QQmlEngine engine;
    QQuickWindow window;
    // Destroyed before the window and the engine declared above it, which its items still use
    // until then.
    std::unique_ptr<QQuickItem> root;
    QString error;
    bool exposed = false;
};

} // namespace

class WebsiteHomeControlsTest : public tavlin::test::QmlTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void aButtonItsOwnClickDisablesFinishesTheTurnFirst_data()
    {
        // With deferral the button is still enabled right after its own click and turns off once
        // the event loop runs. Without it, the button is already off when the click returns.
        QTest::addColumn<bool>("defers");
        QTest::newRow("deferred") << true;
        QTest::newRow("at once") << false;
    }
    void aButtonItsOwnClickDisablesFinishesTheTurnFirst()
    {
        QFETCH(bool, defers);
        Scene scene(QByteArray(R"(
    property bool on: true
    property int runs: 0
    TavlinHoverButtonControl {
        width: 100; height: 40
        title: "Run"; identifier: "run"
        isEnabled: host.on
        defersEnabledUpdates: )") +
                    (defers ? "true" : "false") + R"(
        onActivated: { host.runs += 1; host.on = false }
    })");
        QVERIFY2(scene.root, qPrintable(scene.error));
        // Emits the signal directly because the click helper runs the event loop first and last,
        // and the two cases have to be told apart before any event is handled.
        QMetaObject::invokeMethod(scene.item(u"run"_s), "clicked");
        QCOMPARE(scene.host("runs").toInt(), 1);
        QCOMPARE(scene.item(u"run"_s)->isEnabled(), defers);
        QTRY_VERIFY(!scene.item(u"run"_s)->isEnabled());
        scene.click(u"run"_s); // a disabled button runs nothing
        QCOMPARE(scene.host("runs").toInt(), 1);
    }

    void hoverEndsWhenTheButtonIsRetargeted()
    {
        Scene scene(R"(
    property string name: "first"
    property var reports: []
    TavlinHoverButtonControl {
        width: 100; height: 40
        title: "Row"; identifier: host.name
        onHoverReported: hovering => host.reports = host.reports.concat([hovering])
    })");
        QVERIFY2(scene.root, qPrintable(scene.error));
        // This is the middle of the 100 x 40 button, and the pointer stays there for the rest of
        // the test.
        QTest::mouseMove(&scene.window, QPoint(50, 20));
        QTRY_COMPARE(scene.host("reports").toList().size(), 1);
        // The button now stands for another row, though the pointer has not moved. The old hover
        // has to be closed at once, so the reports go from true to true, false.
        scene.root->setProperty("name", u"second"_s);
        QCOMPARE(scene.host("reports").toList(), (QVariantList{true, false}));
    }

    // An entry with children opens them in place of the list, and one without children is chosen
    // and closes the menu. Each row is found under the menu's identifier followed by the entry's
    // id.
    void menusRunTheirEntries()
    {
        Scene scene(R"(
    property var chosen: []
    WebsiteHomeMenuControl {
        width: 24; height: 24
        title: "Actions"; identifier: "menu"
        items: [
            { "id": "move", "title": "Move", "enabled": true, "destructive": false, "children": [
                { "id": "a", "title": "A", "enabled": true, "destructive": false, "children": [] },
                { "id": "b", "title": "B", "enabled": false, "destructive": false, "children": [] } ] },
            { "id": "delete", "title": "Delete", "enabled": true, "destructive": true, "children": [] } ]
        onChosen: id => host.chosen = host.chosen.concat([id])
    })");
        QVERIFY2(scene.root, qPrintable(scene.error));
        scene.click(u"menu"_s);
        QTRY_VERIFY(scene.item(u"menu-delete"_s));
        scene.click(u"menu-delete"_s);
        QCOMPARE(scene.host("chosen").toList(), QVariantList{u"delete"_s});
        // Waits until the menu is closed, so that the next click opens it afresh.
        QTRY_VERIFY(!scene.item(u"menu-delete"_s));

        scene.click(u"menu"_s);
        QTRY_VERIFY(scene.item(u"menu-move"_s));
        scene.click(u"menu-move"_s); // opens its entries and chooses nothing
        QTRY_VERIFY(scene.item(u"menu-a"_s));
        QCOMPARE(scene.host("chosen").toList().size(), 1);
        scene.click(u"menu-b"_s); // disabled
        QCOMPARE(scene.host("chosen").toList().size(), 1);
        // The disabled entry has left the menu open, so its back row can still be clicked. It
        // leads to the first list, where Move opens the same entries again.
        scene.click(u"menu-back"_s);
        QTRY_VERIFY(scene.item(u"menu-move"_s));
        scene.click(u"menu-move"_s);
        QTRY_VERIFY(scene.item(u"menu-a"_s));
        scene.click(u"menu-a"_s);
        // Only entries without children that were enabled appear, in the order of the clicks.
        QCOMPARE(scene.host("chosen").toList(), (QVariantList{u"delete"_s, u"a"_s}));
    }

    // The controls do not keep the choice themselves: they report it, the host stores it, and the
    // selection binding brings it back.
    void toolbarControlsReportTheirChoice()
    {
        Scene scene(R"(
    property string sort: "created"
    property string layout: "grid"
    WebsiteHomeSortControl {
        width: 150; height: 28
        selection: host.sort
        createdTitle: "Newest"; nameTitle: "Name"
        onChosen: value => host.sort = value
    }
    WebsiteHomeLayoutControl {
        y: 40; width: 80; height: 28
        selection: host.layout
        gridTitle: "Grid"; listTitle: "List"
        onChosen: value => host.layout = value
    })");
        QVERIFY2(scene.root, qPrintable(scene.error));
        QQuickItem *sort = scene.item(u"home-sort"_s);
        QCOMPARE(sort->property("count").toInt(), 2);
        // Emits the signal with the second index instead of opening the list. The index is turned
        // into the value name, and currentIndex then follows the host's selection.
        QMetaObject::invokeMethod(sort, "activated", Q_ARG(int, 1));
        QCOMPARE(scene.host("sort").toString(), u"name"_s);
        QCOMPARE(sort->property("currentIndex").toInt(), 1);
        scene.click(u"home-layout-list"_s);
        QCOMPARE(scene.host("layout").toString(), u"list"_s);
    }

    void theOperationCapsuleFollowsReducedMotion_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("reduced") << true;
        QTest::newRow("animated") << false;
    }
    void theOperationCapsuleFollowsReducedMotion()
    {
        QFETCH(bool, reduced);
        Scene scene(QByteArray(R"(
    WebsiteHomeProjectOperationIndicator {
        projectKey: "abc"; text: "Opening"; identifierPrefix: "home-project-opening"
        reducesMotion: )") +
                    (reduced ? "true" : "false") + "\n    }");
        QVERIFY2(scene.root, qPrintable(scene.error));
        QVERIFY(scene.item(u"home-project-opening-abc"_s));
        // The indicator uses a differently named item for each mode, with the project key at the
        // end, so the name shows which one was built.
        QVERIFY(scene.item(reduced ? u"home-project-loading-motion-static-abc"_s
                                   : u"home-project-loading-motion-animated-abc"_s));
    }

    void aDisabledCreateButtonDoesNothing()
    {
        Scene scene(R"(
    property int runs: 0
    ProjectCreationButtonControl {
        title: "Create project"; identifier: "home-empty-create-project"
        enabled: false
        onActivated: host.runs += 1
    })");
        QVERIFY2(scene.root, qPrintable(scene.error));
        // The helper fails the test when the button is missing, so a count of zero means that the
        // click was ignored.
        scene.click(u"home-empty-create-project"_s);
        QCOMPARE(scene.host("runs").toInt(), 0);
    }
};

TAVLIN_TEST(WebsiteHomeControlsTest)

} // namespace website_home_controls_test

#include "WebsiteHomeControlsTest.moc"
