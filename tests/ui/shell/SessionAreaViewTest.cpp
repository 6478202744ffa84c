/*
 * Shows the session area in a window of its own and checks the sign-in page, the connecting and
 * offline screens and the signed-in placeholder. Tests push state into the presenter, then read
 * texts, visibility and focus back from the QML items; in the other direction, clicks and key
 * presses on the items must reach the presenter, the stored defaults or the recorded calls. The
 * steps within a test build on each other, since locale, theme and error state carry over from one
 * step to the next.
 */
#include "platform/UserDefaults.h"
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/session/SessionAreaPresenter.h"
#include "ui/shell/MainWindow.h"
#include "ui/workspace/TavlinAppCommands.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace session_area_view_test {

using namespace tavlin;

namespace {

// The returnToSignIn lambda captures this, so a View must stay where it was built. calls stands
// before presenter to be alive whenever that lambda runs, and window stands last to be destroyed
// before the engine and the presenter.
struct View
{
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings{defaults};
    QStringList calls;
    SessionAreaPresenter presenter{settings, SessionActions{
                                                 .signIn = {},
                                                 .signOut = {},
                                                 .startSession = {},
                                                 .returnToSignIn = [this] { calls.append("returnToSignIn"); },
                                                 .openWebsiteURL = [](QUrl) { return false; },
                                             }};
    TavlinAppCommands commands{settings};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    // Creates the window from the presenter directly, without a content view around it. A false
    // result covers both a creation error, which is logged, and a window that is not exposed in
    // time.
    bool open()
    {
        QString error;
        window = ui::createMainWindow(engine, presenter, settings, commands, &error);
        if (!window) {
            qWarning() << error;
            return false;
        }
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }
    // Searches the QObject tree under the window by objectName and gives null when nothing
    // matches, so it must follow a successful open.
    QQuickItem *item(const char *name) const { return window->findChild<QQuickItem *>(QLatin1String(name)); }
    // A missing item reads as an empty string, so a comparison with an expected text fails instead
    // of crashing.
    QString text(const char *name) const
    {
        return item(name) ? item(name)->property("text").toString() : QString();
    }
};

} // namespace

class SessionAreaViewTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void signInPageFollowsLocaleAndTheme()
    {
        View view;
        view.presenter.setSessionTokenPersistence(SessionTokenPersistence::memoryOnly);
        // The unauthorized state is what brings up the expired-session message checked below.
        view.presenter.setSessionState(SessionState::unauthorized());
        QVERIFY(view.open());
        // Every one of these must exist as soon as the page opens, including the banners that are
        // still hidden, because the later checks dereference them to ask for visibility.
        for (const char *name : {"auth-sign-in-page", "auth-logo", "auth-title", "auth-card", "auth-email",
                                 "auth-password", "auth-forgot-password", "auth-submit",
                                 "auth-create-account-row", "auth-create-account", "auth-locale-toggle",
                                 "auth-theme-toggle", "auth-error-message", "auth-website-handoff-failure"}) {
            QQuickItem *found = view.item(name);
            QVERIFY2(found, name);
            QCOMPARE(found->property("Accessible.name"), QVariant()); // attached, not a property
        }
        QVERIFY(view.item("auth-error-message")->isVisible());
        QCOMPARE(view.text("auth-error-message-text"),
                 QStringLiteral("Your session has expired. Sign in again."));
        QVERIFY(!view.item("auth-website-handoff-failure")->isVisible());
        // Although tokens are kept in memory only, the notice about it stays hidden on the sign-in
        // page; gateScreensAndRows sees it on the connecting and signed-in screens.
        QVERIFY(!view.item("auth.temporary-session-notice")->isVisible());
        QVERIFY(!view.item("legacy-engine-footer")->isVisible());
        // Focus can arrive after the window is exposed, so this waits for it instead of reading it
        // once.
        QTRY_VERIFY(view.item("auth-email")->hasActiveFocus());
        QVERIFY(view.item("auth-focus-email"));

        QCOMPARE(view.text("auth-title"), QStringLiteral("Welcome back"));
        QCOMPARE(view.text("auth-submit"), QStringLiteral("Sign In"));
        auto *sessionArea = view.item("session-area");
        const QColor lightCanvas = sessionArea->property("color").value<QColor>();
        QCOMPARE(lightCanvas, QColor(0xfa, 0xf9, 0xf5));

        // The page starts in English, and one click switches it to Russian. The error already on
        // display must change language too, so its text has to follow the locale and not stay as
        // it was when the state was set. The toggle then names the language it would switch back
        // to.
        QMetaObject::invokeMethod(view.item("auth-locale-toggle"), "clicked");
        QCOMPARE(view.text("auth-title"), QStringLiteral("С возвращением"));
        QCOMPARE(view.text("auth-submit"), QStringLiteral("Войти"));
        QCOMPARE(view.text("auth-error-message-text"), QStringLiteral("Сессия завершилась. Войдите снова."));
        QCOMPARE(view.text("auth-locale-toggle"), QStringLiteral("English"));

        QMetaObject::invokeMethod(view.item("auth-theme-toggle"), "clicked");
        QCOMPARE(sessionArea->property("color").value<QColor>(), QColor(0x1f, 0x1f, 0x1e));
        // The theme must also be written to the defaults, not just applied to the page.
        QCOMPARE(view.defaults.string(TavlinPresentationSettings::themeKey), QStringLiteral("dark"));

        // Submitting empty fields shows both errors; the website failure shows its banner.
        QMetaObject::invokeMethod(view.item("auth-submit"), "clicked");
        // The expected text is Russian because the locale was toggled earlier in this test; moving
        // that step would change the strings expected here.
        QCOMPARE(view.text("auth-email-error"), QStringLiteral("Обязательное поле"));
        QVERIFY(view.item("auth-password-error")->isVisible());
        // The fixture's openWebsiteURL returns false, so following the link counts as a failed
        // handoff and brings up the banner.
        QMetaObject::invokeMethod(view.item("auth-forgot-password"), "clicked");
        QVERIFY(view.item("auth-website-handoff-failure")->isVisible());
        QVERIFY(view.item("auth-website-handoff-retry"));

        // Typing in the e-mail field reaches the presenter and clears only that error.
        view.item("auth-email")->forceActiveFocus();
        for (const char c : QByteArray("a@b.cd"))
            QTest::keyClick(view.window.get(), c);
        QCOMPARE(view.presenter.email(), QStringLiteral("a@b.cd"));
        QVERIFY(!view.item("auth-email-error")->isVisible());
        // The password is still empty, so its error has to survive the typing in the other field.
        QVERIFY(view.item("auth-password-error")->isVisible());
    }

    // Tab from the e-mail goes to the password, not to the links beside it, so typing both and
    // pressing Return signs in; Shift+Tab goes back.
    void tabGoesFromEmailToPassword()
    {
        View view;
        view.presenter.setSessionTokenPersistence(SessionTokenPersistence::memoryOnly);
        view.presenter.setSessionState(SessionState::unauthorized());
        QVERIFY(view.open());
        QTRY_VERIFY(view.item("auth-email")->hasActiveFocus());
        QTest::keyClick(view.window.get(), Qt::Key_Tab);
        QTRY_VERIFY(view.item("auth-password")->hasActiveFocus());
        // The keys are sent to the window and not to a named field, so the presenter's password
        // proves where Tab moved the focus.
        for (const char c : QByteArray("secret"))
            QTest::keyClick(view.window.get(), c);
        QCOMPARE(view.presenter.password(), QStringLiteral("secret"));
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are sent.
        QTest::keyClick(view.window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(view.item("auth-email")->hasActiveFocus());
    }

    void gateScreensAndRows()
    {
        View view;
        view.presenter.setSessionTokenPersistence(SessionTokenPersistence::memoryOnly);
        // One owner whose recovery storage is unavailable is enough to show the warning row
        // checked below.
        view.presenter.setUnavailableRecoveryPersistence({RecoveryPersistenceOwner::audioIdentity()});
        view.presenter.setSessionState(SessionState::loading());
        QVERIFY(view.open());
        QVERIFY(view.item("session-connecting"));
        QCOMPARE(view.text("session-connecting-text"), QStringLiteral("Connecting to Tavlin\u2026"));
        QVERIFY(view.item("legacy-engine-footer")->isVisible());
        QVERIFY(view.item("auth.temporary-session-notice")->isVisible());
        QVERIFY(view.item("local-recovery-persistence-unavailable")->isVisible());
        // No engine state has been set yet, so this is the presenter's initial text; the ready
        // state then puts its version, 2.0, into the line.
        QCOMPARE(view.text("legacy-engine-status"), QStringLiteral("Starting local engine"));
        view.presenter.setEngineState(EngineState::ready(QStringLiteral("2.0")));
        QCOMPARE(view.text("legacy-engine-status"), QStringLiteral("Local engine 2.0"));

        // Made with false, the offline state leads back to sign-in instead of starting the session
        // again.
        view.presenter.setSessionState(SessionState::offline(false));
        // The connecting screen has to leave the object tree, not merely become hidden. Its
        // removal may need the event loop, hence the retry.
        QTRY_VERIFY(!view.item("session-connecting"));
        QCOMPARE(view.text("session-title"), QStringLiteral("You\u2019re offline"));
        QCOMPARE(view.text("session-primary-action"), QStringLiteral("Back to Sign In"));
        QMetaObject::invokeMethod(view.item("session-primary-action"), "clicked");
        // This action is a plain callback and not a coroutine, and the call is expected to be in
        // the list as soon as the click returns.
        QCOMPARE(view.calls, QStringList{"returnToSignIn"});

        // An empty project list still counts as signed in. The engine footer goes away but remains
        // in the tree, as the next check dereferences it, and the temporary-session notice stays.
        view.presenter.setSessionState(SessionState::projects({}));
        QVERIFY(view.item("signed-in-content"));
        QVERIFY(!view.item("legacy-engine-footer")->isVisible());
        QVERIFY(view.item("auth.temporary-session-notice")->isVisible());
    }
};

TAVLIN_TEST(SessionAreaViewTest)

} // namespace session_area_view_test

#include "SessionAreaViewTest.moc"
