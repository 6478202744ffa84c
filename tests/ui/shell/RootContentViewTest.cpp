/*
 * Builds the main window around the root content view and checks which screen each session state
 * and route puts on it. A fixture wires volatile defaults, settings, session area and content view
 * together. Each window test sets the session state before opening the window, then finds items by
 * object name. Clicks and sidebar rows travel from the QML items into the presenters and end
 * either as a new route or as a name in the list of recorded calls. The last test needs no window
 * and measures one QML caption by itself.
 */
#include "RecordingSessionActions.h"
#include "platform/UserDefaults.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/TestRegistry.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/session/SessionAreaPresenter.h"
#include "ui/settings/DesktopSettingsRuntime.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/TavlinWebsiteShellPresenter.h"
#include "ui/workspace/TavlinAppCommands.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace root_content_view_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// Declaration order matters, because each member is built from earlier ones and destruction runs
// backwards. The recording lambdas keep a reference to calls, so it precedes area, and window
// comes last so that it is destroyed before the engine, the commands and the views it was made
// from.
struct Window
{
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings{defaults, TavlinTheme::light};
    QStringList calls;
    SessionAreaPresenter area{settings, test::recordingSessionActions(calls)};
    DesktopSettingsRuntime desktopSettings{DesktopApplicationBundle{}, DesktopSettingsRuntimeOperations{}};
    ContentView view{area, ContentViewActions{}, TavlinWebsiteRoute::home(),
                     ContentViewOwners{nullptr, &desktopSettings, nullptr}};
    TavlinAppCommands commands{settings};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    // Returns false both when the window cannot be created, after logging the reason, and when it
    // is not exposed before the wait times out. The item lookups below dereference window, so they
    // need a successful open first.
    bool open()
    {
        QString error;
        window = ui::createMainWindow(engine, view, commands, &error);
        if (!window) {
            qWarning() << error;
            return false;
        }
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }
    QQuickItem *item(const QString &name) const { return test::findQuickItem(window->contentItem(), name); }
    // QQuickItem::isVisible also takes the ancestors into account, so a negated check passes for
    // an item that is missing, hidden itself or inside a hidden parent.
    bool isShown(const QString &name) const { return item(name) && item(name)->isVisible(); }
    bool isActive(const QString &loader) const
    {
        return item(loader) && item(loader)->property("active").toBool();
    }
};

} // namespace

class RootContentViewTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void signedOutShowsTheGateWithoutTheSidebar()
    {
        Window w;
        w.area.setSessionState(SessionState::signedOut());
        QVERIFY(w.open());
        QCOMPARE(w.window->minimumSize(), QSize(860, 600));
        QVERIFY(w.isShown(u"auth-sign-in-page"_s));
        QVERIFY(!w.isShown(u"tavlin-website-shell"_s));
        QVERIFY(!w.isShown(u"tavlin-sidebar"_s));

        // The offline state made with true offers starting the session again from its primary
        // button, so the click must record startSession.
        w.area.setSessionState(SessionState::offline(true));
        QTRY_VERIFY(w.isShown(u"session-primary-action"_s));
        QVERIFY(!w.isShown(u"tavlin-sidebar"_s));
        QMetaObject::invokeMethod(w.item(u"session-primary-action"_s), "clicked");
        // The whole list is compared, so a second or different recorded call fails here too.
        QTRY_COMPARE(w.calls, QStringList{u"startSession"_s});
    }

    void signedInShowsTheShellAroundTheRoute()
    {
        Window w;
        // An empty session state counts as signed in: the shell and the home route appear without
        // any project.
        w.area.setSessionState(SessionState::empty());
        QVERIFY(w.open());
        QVERIFY(w.isShown(u"tavlin-website-shell"_s));
        QVERIFY(w.isShown(u"tavlin-sidebar"_s));
        QVERIFY(w.isShown(u"signed-in-content"_s));
        QVERIFY(w.isActive(u"website-route-home"_s));
        // One route loader is active at a time; an active one among these would mean that the page
        // of an unselected route is loaded.
        for (const QString &other :
             {u"website-route-settings"_s, u"website-route-help"_s, u"website-route-project"_s})
            QVERIFY2(!w.isActive(other), qPrintable(other));

        // A sidebar row routes through the root view; a project route has no sidebar destination.
        auto *shell = w.item(u"tavlin-website-shell"_s);
        auto *presenter = shell->property("presenter").value<TavlinWebsiteShellPresenter *>();
        QVERIFY(presenter);
        presenter->activateRow(u"tavlin-sidebar-help"_s);
        QCOMPARE(w.view.websiteRoute()->route(), TavlinWebsiteRoute::help());
        QVERIFY(w.isActive(u"website-route-help"_s));
        QCOMPARE(presenter->activeDestinationText(), u"help"_s);
        // A random id is enough, as the test checks that the project loader becomes active and not
        // what the project contains.
        w.view.websiteRoute()->setRoute(TavlinWebsiteRoute::project(QUuid::createUuid()));
        QVERIFY(w.isActive(u"website-route-project"_s));
        QCOMPARE(presenter->activeDestinationText(), QString());

        // The theme recolours the window at once.
        w.settings.setTheme(TavlinTheme::dark);
        // A plain compare without a retry, so the colour has to change within setTheme itself.
        QCOMPARE(w.window->color(), QColor(u"#1f1f1e"_s));

        // Sign-out goes to the model; the session state, not the shell, ends the signed-in screen.
        presenter->activateRow(u"tavlin-sidebar-sign-out"_s);
        QTRY_COMPARE(w.calls, QStringList{u"signOut"_s});
        QVERIFY(w.isShown(u"tavlin-sidebar"_s));
        w.area.setSessionState(SessionState::signedOut());
        QTRY_VERIFY(w.isShown(u"auth-sign-in-page"_s));
        QVERIFY(!w.isShown(u"tavlin-sidebar"_s));
    }

    void theEmptyStateCaptionWrapsAtItsWidth()
    {
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine);
        component.setData("import Tavlin.Ui\nWebsiteEmptyStateMessage {}\n", QUrl());
        std::unique_ptr<QObject> object(component.createWithInitialProperties({
            {u"role"_s, u"folder"_s},
            {u"title"_s, u"No matching projects"_s},
            {u"message"_s, u"Short."_s},
        }));
        auto *block = qobject_cast<QQuickItem *>(object.get());
        QVERIFY2(block, qPrintable(component.errorString()));
        auto *caption = test::findQuickItem(block, u"empty-state-message"_s);
        QVERIFY(caption);
        // The short caption takes less than the 320 limit, which proves that the width follows the
        // text until it has to wrap.
        QVERIFY(caption->width() < 320);
        QCOMPARE(caption->property("lineCount").toInt(), 1);

        // Eight repeats of a 29-character sentence give 232 characters, too long for one line of
        // 320, so the width stops at exactly 320 and the line count grows.
        block->setProperty("message", QString(u"Try a different search term. "_s.repeated(8)));
        QCOMPARE(caption->width(), 320.0);
        QVERIFY(caption->property("lineCount").toInt() > 1);
        QCOMPARE(caption->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
    }
};

TAVLIN_TEST(RootContentViewTest)

} // namespace root_content_view_test

#include "RootContentViewTest.moc"
