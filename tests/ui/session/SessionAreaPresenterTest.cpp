/*
 * Drives a SessionAreaPresenter through session states and user actions and checks the screen,
 * texts, focus and calls that result. Most tests use Fixture, which joins the presenter to a
 * FakeModel that records each action and can publish states back, as a real model would. A sign-in
 * is held open in the fake until the test emits Release::released, so the time during the request
 * can be examined step by step. Results that arrive through the event loop are awaited with the
 * QTRY macros, the others are compared at once.
 */
#include "ui/session/SessionAreaPresenter.h"
#include "api/APIError.h"
#include "platform/UserDefaults.h"
#include "support/APIErrorText.h"
#include "support/TestRegistry.h"
#include "ui/common/WebsiteHandoffOwner.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/session/SessionGate.h"

#include <QCoro/QCoroSignal>
#include <QSignalSpy>
#include <QTest>

namespace session_area_presenter_test {

using namespace tavlin;

namespace {

// Lets a test decide when a fake model operation returns.
class Release : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void released();
};

// Stands behind the presenter's actions: records what was asked and answers as the test has set it
// up. The lambdas from actions() capture this, so the object must stay in place while the
// presenter can call them.
struct FakeModel
{
    QStringList calls;
    QList<std::pair<QString, QString>> signIns;
    QList<QUrl> openedURLs;
    bool browserAccepts = true;
    Release release;
    // Has to be set before a sign-in starts, since the signIn action publishes its states through
    // it.
    SessionAreaPresenter *presenter = nullptr;
    // When empty, a released sign-in ends without publishing anything and the session stays in
    // loading.
    std::optional<SessionState> stateAfterSignIn;

    SessionActions actions()
    {
        return SessionActions{
            .signIn = [this](QString email, QString password) -> QCoro::Task<void> {
                // Recording the credentials and publishing loading come before the first
                // suspension, so a test can check both right after submitSignIn().
                signIns.append({email, password});
                presenter->setSessionState(SessionState::loading());
                // A signal is not remembered: an emission before this point would be missed, so
                // tests emit only after submitting.
                co_await qCoro(&release, &Release::released);
                if (stateAfterSignIn)
                    presenter->setSessionState(*stateAfterSignIn);
            },
            .signOut = [this]() -> QCoro::Task<void> {
                calls.append(QStringLiteral("signOut"));
                co_return;
            },
            .startSession = [this]() -> QCoro::Task<void> {
                calls.append(QStringLiteral("startSession"));
                co_return;
            },
            .returnToSignIn = [this] { calls.append(QStringLiteral("returnToSignIn")); },
            .openWebsiteURL =
                [this](QUrl address) {
                    // The address is recorded even when the browser refuses it, so tests can count
                    // failed attempts too.
                    openedURLs.append(address);
                    return browserAccepts;
                },
        };
    }
};

// Member order matters: settings needs defaults, and presenter needs settings and the model's
// actions. Destruction runs backwards, so the presenter goes first. The model gets its pointer to
// the presenter in the constructor body, once both exist.
struct Fixture
{
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings{defaults};
    FakeModel model;
    SessionAreaPresenter presenter{settings, model.actions()};

    Fixture() { model.presenter = &presenter; }
};

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data, if there is one. As the Q_OBJECT classes are defined in a .cpp, the moc output has
// to be included at the end.
class SessionAreaPresenterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void choosesWhatTheAreaShows_data()
    {
        QTest::addColumn<SessionState>("state");
        QTest::addColumn<bool>("inFlight");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("footer");
        QTest::addColumn<bool>("temporaryNotice"); // with memory-only persistence
        QTest::addColumn<QString>("message");
        // The sign-in form carries neither the footer nor the notices, even though the test sets
        // memory-only persistence for each row.
        QTest::newRow("signed out") << SessionState::signedOut() << false << "signIn" << false << false << "";
        QTest::newRow("signed out with message")
            << SessionState::signedOut(SignInMessage::rateLimited) << false << "signIn" << false << false
            << "Too many sign-in attempts. Please try again later.";
        QTest::newRow("unauthorized") << SessionState::unauthorized() << false << "signIn" << false << false
                                      << "Your session has expired. Sign in again.";
        QTest::newRow("loading at start")
            << SessionState::loading() << false << "connecting" << true << true << "";
        // Same state as the row above; only the running sign-in differs, and it keeps the form on
        // screen instead of the connecting view.
        QTest::newRow("loading while signing in")
            << SessionState::loading() << true << "signIn" << false << false << "";
        QTest::newRow("projects") << SessionState::projects({}) << false << "signedInContent" << false << true
                                  << "";
        QTest::newRow("empty") << SessionState::empty() << false << "signedInContent" << false << true << "";
        QTest::newRow("offline") << SessionState::offline(true) << false << "offline" << true << true << "";
        // The text of a failed state does not appear as the form's message; the gate shows it
        // through gateBody().
        QTest::newRow("failed") << SessionState::failed("x") << false << "loadFailed" << true << true << "";
        QTest::newRow("access denied")
            << SessionState::accessDenied() << false << "accountUnavailable" << true << true << "";
    }
    void choosesWhatTheAreaShows()
    {
        QFETCH(SessionState, state);
        QFETCH(bool, inFlight);
        QFETCH(QString, screen);
        QFETCH(bool, footer);
        QFETCH(bool, temporaryNotice);
        QFETCH(QString, message);
        Fixture f;
        // Both reasons for a notice are set for every row, so whether the notices show depends on
        // the state alone.
        f.presenter.setSessionTokenPersistence(SessionTokenPersistence::memoryOnly);
        f.presenter.setUnavailableRecoveryPersistence({RecoveryPersistenceOwner::audioIdentity()});
        // A running sign-in cannot be set from outside, so this branch submits a valid form. The
        // state column is then only an expectation, met by the loading that the fake publishes.
        if (inFlight) {
            f.presenter.setSessionState(SessionState::signedOut());
            f.presenter.setEmail(QStringLiteral("a@b.cd"));
            f.presenter.setPassword(QStringLiteral("12345678"));
            f.presenter.submitSignIn(); // the fake model publishes loading
        } else {
            f.presenter.setSessionState(state);
        }
        QCOMPARE(f.presenter.sessionState(), state);
        QCOMPARE(f.presenter.screenName(), screen);
        QCOMPARE(f.presenter.showsLegacyEngineFooter(), footer);
        QCOMPARE(f.presenter.showsTemporarySessionNotice(), temporaryNotice);
        // Shares the column with the temporary session notice, because both are expected on the
        // same screens.
        QCOMPARE(f.presenter.showsRecoveryNotice(), temporaryNotice);
        QCOMPARE(f.presenter.messageText(), message);
        // Lets go of the sign-in that the inFlight row left waiting; in the other rows nothing
        // awaits the signal.
        Q_EMIT f.model.release.released();
    }

    void apiErrorTextsInBothLanguages_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<QString>("english");
        for (const test::APIErrorCase &row : test::apiErrorCases())
            QTest::newRow(row.row) << row.error << row.english;
    }

    void apiErrorTextsInBothLanguages()
    {
        QFETCH(APIError, error);
        QFETCH(QString, english);
        QCOMPARE(apiFailureText(error, TavlinPresentationLocale::en), english);
        const QString russian = apiFailureText(error, TavlinPresentationLocale::ru);
        QVERIFY(!russian.isEmpty());
        QVERIFY(russian != english);
        // The code must survive translation and end its sentence: for 502 the Russian text has to
        // contain "502.".
        if (error.kind == APIError::Kind::httpStatus)
            QVERIFY(russian.contains(QString::number(error.statusCode) + u'.'));
        // The model records the English text; the gate words it in Russian.
        QCOMPARE(sessionFailureText(english, TavlinPresentationLocale::ru), russian);
    }

    // Walks one presenter through the gate's states. The calls list is never cleared, so the later
    // comparison covers the order of every button press made so far.
    void gateTextsAndButtons()
    {
        Fixture f;
        // The flag decides what the button offers: false leads back to the form, true offers
        // another try.
        f.presenter.setSessionState(SessionState::offline(false));
        QCOMPARE(f.presenter.gateTitle(), QStringLiteral("You\u2019re offline"));
        QCOMPARE(f.presenter.gateButtonTitle(), QStringLiteral("Back to Sign In"));
        f.presenter.sessionPrimaryAction();
        // Can be compared without waiting, because returnToSignIn is a plain function and not a
        // coroutine.
        QCOMPARE(f.model.calls, QStringList{"returnToSignIn"});

        f.presenter.setSessionState(SessionState::offline(true));
        QCOMPARE(f.presenter.gateButtonTitle(), QStringLiteral("Try Again"));
        f.presenter.sessionPrimaryAction();
        f.presenter.setSessionState(
            SessionState::failed(QStringLiteral("The saved session could not be read securely.")));
        QCOMPARE(f.presenter.gateBody(), QStringLiteral("The saved session could not be read securely."));
        f.presenter.sessionPrimaryAction();
        f.presenter.sessionPrimaryAction(); // each press starts its own task
        f.presenter.setSessionState(SessionState::accessDenied());
        QCOMPARE(f.presenter.gateButtonTitle(), QStringLiteral("Sign Out"));
        f.presenter.sessionPrimaryAction();
        // The three startSession entries are one press while offline and two while failed; signOut
        // comes from the access denied gate.
        QTRY_COMPARE(f.model.calls, (QStringList{"returnToSignIn", "startSession", "startSession",
                                                 "startSession", "signOut"}));

        // The gate and the notices follow the locale.
        f.settings.setLocale(TavlinPresentationLocale::ru);
        // No state was set since the locale changed: the access denied gate is worded anew when it
        // is read.
        QCOMPARE(f.presenter.gateTitle(), QStringLiteral("Аккаунт недоступен"));
        QCOMPARE(f.presenter.gateButtonTitle(), QStringLiteral("Выйти"));
        QCOMPARE(f.presenter.connectingText(), QStringLiteral("Подключение к Tavlin\u2026"));
        // The state still carries the English sentence, and the gate finds the Russian wording for
        // it. The same has to work for an HTTP error, where the status code is carried over from
        // the English text.
        f.presenter.setSessionState(
            SessionState::failed(QStringLiteral("The saved session could not be read securely.")));
        QCOMPARE(f.presenter.gateBody(), QStringLiteral("Сохранённый сеанс не удалось безопасно прочитать."));
        f.presenter.setSessionState(SessionState::failed(APIError::httpStatus(502).errorDescription()));
        QCOMPARE(f.presenter.gateBody(), QStringLiteral("Сервер вернул HTTP 502."));
        // A text with no known translation is shown as it is, not replaced or left blank.
        f.presenter.setSessionState(SessionState::failed(QStringLiteral("Something else")));
        QCOMPARE(f.presenter.gateBody(), QStringLiteral("Something else"));
        QVERIFY(f.presenter.recoveryNoticeText().startsWith(QStringLiteral("Данные восстановления")));
        QCOMPARE(f.presenter.temporarySessionNoticeText(),
                 QStringLiteral("В этой сборке сессия временная. После выхода из Tavlin войдите снова."));
        // A build that keeps sessions says why this one is not kept when the keyring failed it.
        f.presenter.setSessionTokenKeychainLost(true);
        QVERIFY(
            f.presenter.temporarySessionNoticeText().startsWith(QStringLiteral("Связка ключей недоступна")));
        f.settings.setLocale(TavlinPresentationLocale::en);
        QVERIFY(f.presenter.temporarySessionNoticeText().startsWith(
            QStringLiteral("The keyring is not available")));
        // The keyring wording replaces the one about the build and is not added to it.
        QVERIFY(!f.presenter.temporarySessionNoticeText().contains(QStringLiteral("build")));
    }

    void invalidSubmitShowsErrorsAndFocusesFirstFieldInError()
    {
        Fixture f;
        f.presenter.setSessionState(SessionState::signedOut());
        // Both fields are empty, so both get an error at once, while focus goes to the first of
        // them.
        f.presenter.submitSignIn();
        QCOMPARE(f.presenter.emailErrorText(), QStringLiteral("Required"));
        QCOMPARE(f.presenter.passwordErrorText(), QStringLiteral("Required"));
        QCOMPARE(f.presenter.signInFocus(), SignInFocusField::email);

        f.presenter.setEmail(QStringLiteral("a@b.cd")); // clears only its own error
        QCOMPARE(f.presenter.signInEmailError(), std::nullopt);
        QCOMPARE(f.presenter.signInPasswordError(), TavlinSignInValidationError::required);
        // Seven characters, one short of the minimum. The e-mail is valid by now, so focus moves
        // on to the password.
        f.presenter.setPassword(QStringLiteral("1234567"));
        f.presenter.submitSignIn();
        QCOMPARE(f.presenter.passwordErrorText(), QStringLiteral("Minimum 8 characters"));
        QCOMPARE(f.presenter.signInFocus(), SignInFocusField::password);
        f.settings.setLocale(TavlinPresentationLocale::ru);
        // The presenter keeps the kind of error and not its text, so the wording follows the
        // locale without another submit.
        QCOMPARE(f.presenter.passwordErrorText(), QStringLiteral("Минимум 8 символов"));
        // Neither submit got past validation, so the model was never asked to sign in.
        QVERIFY(f.model.signIns.isEmpty());
    }

    void failedSignInKeepsTheFormAndRefocusesThePassword()
    {
        Fixture f;
        f.presenter.setSessionState(SessionState::signedOut());
        QTRY_COMPARE(f.presenter.signInFocus(), SignInFocusField::email); // initial focus, deferred
        QVERIFY(f.presenter.hasAppliedInitialSignInFocus());
        // The leading space is not trimmed but makes the address invalid, so this submit ends
        // before it reaches the model.
        f.presenter.setEmail(QStringLiteral(" a@b.cd"));
        f.presenter.setPassword(QStringLiteral("12345678"));
        f.presenter.submitSignIn();
        QCOMPARE(f.presenter.signInEmailError(), TavlinSignInValidationError::invalidEmail);

        f.presenter.setEmail(QStringLiteral("A@b.cd"));
        // Only the e-mail was corrected. The password typed earlier is still there, because a
        // submit that fails validation does not clear it.
        f.presenter.submitSignIn();
        // The capital letter shows that the address is passed on as typed.
        QCOMPARE(f.model.signIns, (QList<std::pair<QString, QString>>{{"A@b.cd", "12345678"}}));
        // Once a request has started, the password is emptied, focus is dropped and the form stays
        // on screen with a changed button title.
        QCOMPARE(f.presenter.password(), QString());
        QVERIFY(f.presenter.isLoginInFlight());
        QCOMPARE(f.presenter.signInFocus(), std::nullopt);
        QCOMPARE(f.presenter.submitTitle(), QStringLiteral("Signing in..."));
        QCOMPARE(f.presenter.screenName(), QStringLiteral("signIn"));

        // Fills in the emptied password again, so that a missing password cannot be what stops the
        // second submit.
        f.presenter.setPassword(QStringLiteral("12345678"));
        f.presenter.submitSignIn(); // ignored while one runs
        QCOMPARE(f.model.signIns.size(), 1);

        // Must be set before the release, since the fake reads it as soon as it resumes.
        f.model.stateAfterSignIn = SessionState::signedOut(SignInMessage::invalidCredentials);
        Q_EMIT f.model.release.released();
        QTRY_VERIFY(!f.presenter.isLoginInFlight());
        QCOMPARE(f.presenter.messageText(), QStringLiteral("Invalid email or password."));
        // After a refusal the address is kept and only the password has to be typed again, which
        // is why focus goes there.
        QCOMPARE(f.presenter.email(), QStringLiteral("A@b.cd"));
        QTRY_COMPARE(f.presenter.signInFocus(), SignInFocusField::password);
        QVERIFY(f.presenter.hasAppliedInitialSignInFocus());
    }

    void initialFocusReturnsAfterSignInAndSignOut()
    {
        Fixture f;
        f.presenter.setSessionState(SessionState::signedOut());
        // The flag is set at once, while the focus itself arrives later through the event loop;
        // the end of this test waits for it.
        QVERIFY(f.presenter.hasAppliedInitialSignInFocus());
        f.presenter.setEmail(QStringLiteral("a@b.cd"));
        f.presenter.setPassword(QStringLiteral("12345678"));
        f.presenter.submitSignIn();
        f.presenter.applyInitialSignInFocus(); // shown again mid-request: nothing changes
        f.model.stateAfterSignIn = SessionState::projects({});
        Q_EMIT f.model.release.released();
        QTRY_VERIFY(!f.presenter.isLoginInFlight());
        QCOMPARE(f.presenter.screenName(), QStringLiteral("signedInContent"));
        // Leaving the form by signing in resets the flag, which is what lets the next signed-out
        // state focus the e-mail field again.
        QVERIFY(!f.presenter.hasAppliedInitialSignInFocus());
        // Runs the event loop once, so that a focus change still queued would take effect before
        // the check that there is none.
        QTest::qWait(0);
        QCOMPARE(f.presenter.signInFocus(), std::nullopt);

        f.presenter.setSessionState(SessionState::signedOut());
        QVERIFY(f.presenter.hasAppliedInitialSignInFocus());
        QTRY_COMPARE(f.presenter.signInFocus(), SignInFocusField::email);
        QCOMPARE(f.presenter.focusMarkerIdentifier(), QStringLiteral("auth-focus-email"));
    }

    void websiteHandoffFailureIsShownUntilAnOpenSucceeds()
    {
        Fixture f;
        f.model.browserAccepts = false;
        f.presenter.openCreateAccountPage();
        QCOMPARE(f.model.openedURLs.size(), 1);
        // Only the path is compared, so the test does not depend on which host the pages are on.
        QCOMPARE(f.model.openedURLs.first().path(), QStringLiteral("/signup"));
        QCOMPARE(
            f.presenter.handoffFailureText(),
            QStringLiteral("The secure website did not open. Check your default browser and try again."));
        f.model.browserAccepts = true;
        // A different page is opened on purpose: success with one page also clears the failure
        // left by another.
        f.presenter.openForgotPasswordPage();
        QCOMPARE(f.presenter.handoffFailureText(), QString());
    }

    void togglesFollowTheSettingsAndPersist()
    {
        VolatileUserDefaults defaults;
        // Neither stored value is accepted: "Dark" differs from "dark" by its capital, and "ru-RU"
        // is not shortened to "ru". Theme and locale therefore start from their defaults.
        defaults.setValue(TavlinPresentationSettings::themeKey, QStringLiteral("Dark"));
        defaults.setValue(TavlinPresentationSettings::localeKey, QStringLiteral("ru-RU"));
        TavlinPresentationSettings settings(defaults, TavlinTheme::dark);
        QCOMPARE(settings.theme(), TavlinTheme::dark); // unknown text: the fallback
        QCOMPARE(settings.locale(), TavlinPresentationLocale::en);
        // Empty actions are enough, because the test toggles the settings directly and calls no
        // session action.
        SessionAreaPresenter presenter(settings, SessionActions{});
        QSignalSpy changes(&presenter, &SessionAreaPresenter::changed);
        // Labels and symbol describe what a press leads to and not what is in force: the dark
        // theme offers the light one, and English offers Russian under its own name.
        QCOMPARE(presenter.themeToggleLabel(), QStringLiteral("Light theme"));
        QCOMPARE(presenter.themeToggleSymbol(), QStringLiteral("sun.max"));
        QCOMPARE(presenter.localeToggleLabel(), QStringLiteral("Русский"));

        settings.toggleTheme();
        settings.toggleLocale();
        // One signal for each toggle, so a view that listens to the presenter need not watch the
        // settings itself.
        QCOMPARE(changes.size(), 2);
        // Both toggles show here: the theme is now light, so the label offers the dark one, and it
        // does so in Russian.
        QCOMPARE(presenter.themeToggleLabel(), QStringLiteral("Тёмная тема"));
        QCOMPARE(presenter.themeToggleSymbol(), QStringLiteral("moon"));
        QCOMPARE(presenter.localeToggleLabel(), QStringLiteral("English"));
        // The toggles have overwritten the two unaccepted values with the spelling that can be
        // read back.
        QCOMPARE(defaults.string(TavlinPresentationSettings::themeKey), QStringLiteral("light"));
        QCOMPARE(defaults.string(TavlinPresentationSettings::localeKey), QStringLiteral("ru"));
        QCOMPARE(settings.colors().canvas, QColor(0xfa, 0xf9, 0xf5));
        settings.toggleTheme();
        QCOMPARE(settings.colors().canvas, QColor(0x1f, 0x1f, 0x1e));
    }

    void engineStatusRow_data()
    {
        QTest::addColumn<EngineState>("state");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("starting") << EngineState::starting() << "starting"
                                  << "Starting local engine";
        QTest::newRow("ready") << EngineState::ready("1.2") << "ready"
                               << "Local engine 1.2";
        // The status is called "unavailable" and the row leaves out the reason "boom", whereas a
        // ready engine shows its version.
        QTest::newRow("failed") << EngineState::failed("boom") << "unavailable"
                                << "Local engine unavailable";
    }
    void engineStatusRow()
    {
        QFETCH(EngineState, state);
        QFETCH(QString, status);
        QFETCH(QString, text);
        Fixture f;
        f.presenter.setEngineState(state);
        QCOMPARE(f.presenter.engineStatusName(), status);
        QCOMPARE(f.presenter.engineStatusText(), text);
    }
};

TAVLIN_TEST(SessionAreaPresenterTest)

} // namespace session_area_presenter_test

#include "SessionAreaPresenterTest.moc"
