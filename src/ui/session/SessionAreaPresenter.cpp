/*
 * Holds the state behind the sign-in form and the session gate and derives the texts, symbols and
 * flags shown there from it. Setters and settings changes lead to publishChanges, which recomputes
 * the derived values and emits the signals of those that differ. Submitting validates the fields,
 * runs the sign-in as a task and ends in finishSignIn, while the session state itself arrives
 * separately through setSessionState. Keyboard focus is kept apart from the published values and
 * has its own signal. Errors are stored as codes and translated on reading, so a change of
 * language also changes messages already on screen.
 */
#include "ui/session/SessionAreaPresenter.h"

#include "core/TaskLauncher.h"
#include "ui/common/WebsiteHandoffOwner.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinPresentationStrings.h"

#include <QPointer>
#include <QTimer>

namespace tavlin {
namespace {

// Runs an action that may be missing (a presenter built without a model) as a task.
void startUnnamedTask(std::function<QCoro::Task<void>()> operation)
{
    // Calling an empty std::function throws, so a missing action ends here without starting a
    // task.
    if (!operation)
        return;
    // The task works on its own copy of the operation and does not refer to the presenter.
    launchTask(nullptr, [operation](std::stop_token) -> QCoro::Task<void> { co_await operation(); });
}

} // namespace

SessionAreaPresenter::SessionAreaPresenter(TavlinPresentationSettings &settings, SessionActions actions,
                                           QObject *parent)
    : QObject(parent), m_settings(settings), m_actions(std::move(actions))
{
    AuthWebsiteHandoffOwner::Opener opener;
    // The opener stays empty when the action is missing. Wrapping the empty action would give an
    // opener that looks usable and throws when called.
    if (m_actions.openWebsiteURL)
        opener = [open = m_actions.openWebsiteURL](const QUrl &address) { return open(address); };
    m_authWebsiteHandoff = new AuthWebsiteHandoffOwner({}, std::move(opener), this);
    connect(m_authWebsiteHandoff, &WebsiteHandoffNotifier::failureChanged, this,
            &SessionAreaPresenter::publishChanges);
    connect(&m_settings, &TavlinPresentationSettings::localeChanged, this,
            &SessionAreaPresenter::publishChanges);
    connect(&m_settings, &TavlinPresentationSettings::themeChanged, this,
            &SessionAreaPresenter::publishChanges);
}

SessionAreaPresenter::~SessionAreaPresenter() = default;

// Takes a new session state and handles the form appearing or disappearing with it. The form's
// visibility is read before and after the assignment, since only the pair shows a transition.
void SessionAreaPresenter::setSessionState(SessionState state)
{
    if (state == m_sessionState)
        return;
    const bool wasShown = isSignInFormShown();
    m_sessionState = std::move(state);
    const bool shown = isSignInFormShown();
    // Runs after the assignment because the reset looks at the new state, not at the one being
    // left.
    if (wasShown && !shown)
        resetInitialSignInFocus();
    publishChanges();
    // Comes after publishing, so listeners have already been told that the form is shown when its
    // focus is requested.
    if (!wasShown && shown)
        applyInitialSignInFocus();
}

void SessionAreaPresenter::setSessionTokenPersistence(SessionTokenPersistence persistence)
{
    if (persistence == m_sessionTokenPersistence)
        return;
    m_sessionTokenPersistence = persistence;
    publishChanges();
}

void SessionAreaPresenter::setSessionTokenKeychainLost(bool lost)
{
    if (lost == m_sessionTokenKeychainLost)
        return;
    m_sessionTokenKeychainLost = lost;
    publishChanges();
}

void SessionAreaPresenter::setUnavailableRecoveryPersistence(const std::set<RecoveryPersistenceOwner> &owners)
{
    // Only whether the set is empty matters here. Going from one owner to two compares false with
    // false and publishes nothing; going from one to none compares true with false and publishes.
    if (owners.empty() != !m_hasUnavailableRecoveryPersistence) {
        m_hasUnavailableRecoveryPersistence = !owners.empty();
        publishChanges();
    }
}

void SessionAreaPresenter::setEngineState(EngineState state)
{
    if (state == m_engineState)
        return;
    m_engineState = std::move(state);
    publishChanges();
}

SessionAreaScreen SessionAreaPresenter::screen() const
{
    return sessionAreaScreen(m_sessionState, m_isLoginInFlight);
}

QString SessionAreaPresenter::screenName() const
{
    switch (screen()) {
    case SessionAreaScreen::signIn:
        return QStringLiteral("signIn");
    case SessionAreaScreen::signedInContent:
        return QStringLiteral("signedInContent");
    case SessionAreaScreen::connecting:
        return QStringLiteral("connecting");
    case SessionAreaScreen::offline:
        return QStringLiteral("offline");
    case SessionAreaScreen::loadFailed:
        return QStringLiteral("loadFailed");
    case SessionAreaScreen::accountUnavailable:
        return QStringLiteral("accountUnavailable");
    }
    // The switch covers the enumerators by name, so this line is reached only by a value outside
    // them.
    return QStringLiteral("connecting");
}

bool SessionAreaPresenter::isSignInFormShown() const
{
    return tavlin::isSignInFormShown(m_sessionState, m_isLoginInFlight);
}

std::optional<SignInMessage> SessionAreaPresenter::signInPageMessage() const
{
    return tavlin::signInPageMessage(m_sessionState);
}

TavlinAuthCatalog SessionAreaPresenter::authCatalog() const
{
    return TavlinAuthCatalog::catalog(m_settings.locale());
}

// The label names the theme the toggle leads to, not the current one: in the dark theme it offers
// the light one. themeToggleSymbol follows the same rule with the sun.
QString SessionAreaPresenter::themeToggleLabel() const
{
    const TavlinNavigationCatalog &navigation =
        TavlinPresentationStrings::strings(m_settings.locale()).navigation;
    return m_settings.theme() == TavlinTheme::dark ? navigation.lightTheme : navigation.darkTheme;
}

QString SessionAreaPresenter::themeToggleSymbol() const
{
    return m_settings.theme() == TavlinTheme::dark ? QStringLiteral("sun.max") : QStringLiteral("moon");
}

QString SessionAreaPresenter::localeToggleLabel() const
{
    return TavlinPresentationStrings::strings(m_settings.locale()).navigation.localeAction;
}

void SessionAreaPresenter::setEmail(const QString &email)
{
    // An unchanged value returns early and keeps the error, so a field that merely writes back its
    // own text does not wipe the message.
    if (email == m_email)
        return;
    m_email = email;
    // Editing clears this field's error only; the password's error stays until that field changes
    // or the form is submitted again.
    m_signInEmailError.reset();
    publishChanges();
}

void SessionAreaPresenter::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    m_password = password;
    m_signInPasswordError.reset();
    publishChanges();
}

QString SessionAreaPresenter::emailErrorText() const
{
    // Translated at each call from the stored code, so no text in an old language is kept.
    return m_signInEmailError ? authCatalog().text(*m_signInEmailError) : QString();
}

QString SessionAreaPresenter::passwordErrorText() const
{
    return m_signInPasswordError ? authCatalog().text(*m_signInPasswordError) : QString();
}

QString SessionAreaPresenter::messageText() const
{
    const auto message = signInPageMessage();
    return message ? authCatalog().text(*message) : QString();
}

QString SessionAreaPresenter::handoffFailureText() const
{
    return m_authWebsiteHandoff->failure() ? authCatalog().websiteHandoffFailure : QString();
}

QString SessionAreaPresenter::submitTitle() const
{
    const TavlinAuthCatalog catalog = authCatalog();
    return m_isLoginInFlight ? catalog.submitting : catalog.submit;
}

// Empty when neither field has the focus. Focus changes are announced by setSignInFocus, not by
// publishChanges.
QString SessionAreaPresenter::signInFocusName() const
{
    if (!m_signInFocus)
        return {};
    return *m_signInFocus == SignInFocusField::email ? QStringLiteral("email") : QStringLiteral("password");
}

QString SessionAreaPresenter::focusMarkerIdentifier() const
{
    if (!m_signInFocus)
        return {};
    return *m_signInFocus == SignInFocusField::email ? QStringLiteral("auth-focus-email")
                                                     : QStringLiteral("auth-focus-password");
}

QString SessionAreaPresenter::connectingText() const
{
    return sessionConnectingText(m_settings.locale());
}

QString SessionAreaPresenter::gateSymbol() const
{
    // The gate's four getters each ask for the message anew from state and locale. A state without
    // a gate message gives an empty string in all four.
    const auto message = sessionGateMessage(m_sessionState, m_settings.locale());
    return message ? message->symbol : QString();
}

QString SessionAreaPresenter::gateTitle() const
{
    const auto message = sessionGateMessage(m_sessionState, m_settings.locale());
    return message ? message->title : QString();
}

QString SessionAreaPresenter::gateBody() const
{
    const auto message = sessionGateMessage(m_sessionState, m_settings.locale());
    return message ? message->body : QString();
}

QString SessionAreaPresenter::gateButtonTitle() const
{
    const auto message = sessionGateMessage(m_sessionState, m_settings.locale());
    return message ? message->buttonTitle : QString();
}

bool SessionAreaPresenter::showsTemporarySessionNotice() const
{
    // Held back while the form is shown, even if the token is already known to be kept in memory
    // only.
    return m_sessionTokenPersistence == SessionTokenPersistence::memoryOnly && !isSignInFormShown();
}

QString SessionAreaPresenter::temporarySessionNoticeText() const
{
    const TavlinAuthCatalog catalog = authCatalog();
    // Chooses the wording only; whether the notice appears is decided by
    // showsTemporarySessionNotice, and a lost keychain alone does not show it.
    return m_sessionTokenKeychainLost ? catalog.keyringUnavailableSessionNotice
                                      : catalog.temporarySessionNotice;
}

bool SessionAreaPresenter::showsRecoveryNotice() const
{
    return m_hasUnavailableRecoveryPersistence && !isSignInFormShown();
}

QString SessionAreaPresenter::recoveryNoticeText() const
{
    return recoveryPersistenceNotice(m_settings.locale());
}

bool SessionAreaPresenter::showsLegacyEngineFooter() const
{
    return tavlin::showsLegacyEngineFooter(m_sessionState, m_isLoginInFlight);
}

QString SessionAreaPresenter::engineStatusName() const
{
    switch (localEngineStatus(m_engineState, m_settings.locale()).kind) {
    case LocalEngineStatus::Kind::ready:
        return QStringLiteral("ready");
    case LocalEngineStatus::Kind::unavailable:
        return QStringLiteral("unavailable");
    case LocalEngineStatus::Kind::starting:
        // Starting shares the return below with any value outside the enumeration.
        break;
    }
    return QStringLiteral("starting");
}

QString SessionAreaPresenter::engineStatusText() const
{
    return localEngineStatus(m_engineState, m_settings.locale()).text;
}

void SessionAreaPresenter::submitSignIn()
{
    // A second submit while the first is running, such as a repeated Enter, must not start another
    // sign-in.
    if (m_isLoginInFlight)
        return;
    const SignInValidation validation = validateSignIn(m_email, m_password);
    // Both errors are overwritten, also with none, so a field corrected since the last attempt
    // loses its old message.
    m_signInEmailError = validation.emailError;
    m_signInPasswordError = validation.passwordError;
    if (validation.emailError || validation.passwordError) {
        publishChanges();
        // The first wrong field gets the focus: with both wrong it is the email, with only the
        // password wrong it is the password.
        setSignInFocus(validation.emailError ? SignInFocusField::email : SignInFocusField::password);
        return;
    }
    // The password moves out of the member into the task, and the publish below announces the
    // emptied field. The email stays, so after a failed attempt only the password has to be typed
    // again.
    const QString password = std::exchange(m_password, QString());
    // Set before publishing, so the submit title and the screen already reflect the running
    // sign-in.
    m_isLoginInFlight = true;
    publishChanges();
    setSignInFocus(std::nullopt);

    // Copied out because the presenter may be destroyed while the task is suspended, and m_actions
    // would go with it.
    auto signIn = m_actions.signIn;
    launchTask(nullptr,
               [self = QPointer(this), signIn, email = validation.email,
                password](std::stop_token) -> QCoro::Task<void> {
                   // The email passed on is the one validation returned, not the field's raw text.
                   // Without an action the task goes straight to finishing, so the form does not
                   // stay in its submitting state.
                   if (signIn)
                       co_await signIn(email, password);
                   // The guarded pointer is null if the presenter was destroyed during the
                   // sign-in; there is then nothing left to update.
                   if (self)
                       self->finishSignIn();
               });
}

// Ends the submitting state once the sign-in action has returned. It is given no result: the
// outcome is read from the session state.
void SessionAreaPresenter::finishSignIn()
{
    // Read while the flag is still set, because visibility depends on the flag as well as the
    // state, and clearing it can hide the form without a call to setSessionState.
    const bool wasShown = isSignInFormShown();
    m_isLoginInFlight = false;
    if (wasShown && !isSignInFormShown())
        resetInitialSignInFocus();
    publishChanges();
    // Still signed out means the attempt did not succeed. The password was emptied on submit, so
    // the focus goes there and not to the email.
    if (m_sessionState.is<SessionState::SignedOut>())
        setSignInFocusLater(SignInFocusField::password);
}

void SessionAreaPresenter::focusPasswordField()
{
    setSignInFocus(SignInFocusField::password);
}

void SessionAreaPresenter::fieldFocusChanged(const QString &field, bool hasFocus)
{
    // Names other than the two fields are ignored and leave the focus as it is.
    std::optional<SignInFocusField> which;
    if (field == u"email")
        which = SignInFocusField::email;
    else if (field == u"password")
        which = SignInFocusField::password;
    else
        return;
    // A loss counts only if the field still holds the focus here. Moving from email to password
    // may report the password's gain first; the email's later loss then finds the password
    // recorded and leaves it alone.
    if (hasFocus)
        setSignInFocus(which);
    else if (m_signInFocus == which)
        setSignInFocus(std::nullopt);
}

void SessionAreaPresenter::applyInitialSignInFocus()
{
    // The first focus is given once per appearance of the form, so later updates do not pull the
    // cursor away from where the user is typing.
    if (m_hasAppliedInitialSignInFocus || m_isLoginInFlight)
        return;
    m_hasAppliedInitialSignInFocus = true;
    setSignInFocusLater(SignInFocusField::email);
}

void SessionAreaPresenter::resetInitialSignInFocus()
{
    // The mark is cleared only when the session has really left the signed-out state. If the form
    // disappears while still signed out, it keeps the mark and does not jump back to the email on
    // return.
    if (!m_sessionState.is<SessionState::SignedOut>())
        m_hasAppliedInitialSignInFocus = false;
}

void SessionAreaPresenter::openForgotPasswordPage()
{
    openAuthWebsitePage(TavlinAuthWebsiteHandoff::forgotPassword);
}

void SessionAreaPresenter::openCreateAccountPage()
{
    openAuthWebsitePage(TavlinAuthWebsiteHandoff::createAccount);
}

void SessionAreaPresenter::openAuthWebsitePage(TavlinAuthWebsiteHandoff page)
{
    m_authWebsiteHandoff->open(page);
}

void SessionAreaPresenter::retryAuthWebsiteHandoff()
{
    m_authWebsiteHandoff->retry();
}

// One gate button serves three states, and the session state picks its action. In the remaining
// states a press does nothing.
void SessionAreaPresenter::sessionPrimaryAction()
{
    if (const auto *offline = m_sessionState.as<SessionState::Offline>())
        offlineSessionAction(offline->canRetrySession);
    else if (m_sessionState.is<SessionState::Failed>())
        retrySession();
    else if (m_sessionState.is<SessionState::AccessDenied>())
        signOutFromGate();
}

void SessionAreaPresenter::retrySession()
{
    // The session state is not touched here; the result of the retry comes back through
    // setSessionState.
    startUnnamedTask(m_actions.startSession);
}

void SessionAreaPresenter::offlineSessionAction(bool canRetrySession)
{
    // An offline session that can be retried is started again; otherwise the button leads back to
    // the sign-in form, or does nothing if that action is missing.
    if (canRetrySession)
        retrySession();
    else if (m_actions.returnToSignIn)
        m_actions.returnToSignIn();
}

void SessionAreaPresenter::signOutFromGate()
{
    startUnnamedTask(m_actions.signOut);
}

void SessionAreaPresenter::setSignInFocus(std::optional<SignInFocusField> focus)
{
    // Asking for the focus already recorded emits nothing, which also ends the echo when a view
    // reports back the focus it was just given.
    if (focus == m_signInFocus)
        return;
    m_signInFocus = focus;
    Q_EMIT signInFocusChanged();
}

void SessionAreaPresenter::setSignInFocusLater(SignInFocusField focus)
{
    // A focus that arrives after the form went away or a sign-in started is stale.
    QTimer::singleShot(0, this, [this, focus] {
        if (isSignInFormShown() && !m_isLoginInFlight)
            setSignInFocus(focus);
    });
}

// Compares each property's present value with the one last published. Setters therefore need not
// know which properties depend on a field, but they must store the new value before calling. A new
// derived property needs its own pair of lines here, or its bindings stay on the old value.
void SessionAreaPresenter::publishChanges()
{
    if (m_published.screen.update(screenName()))
        Q_EMIT screenChanged();
    if (m_published.isSignInFormShown.update(isSignInFormShown()))
        Q_EMIT isSignInFormShownChanged();
    if (m_published.authCatalog.update(authCatalog()))
        Q_EMIT authCatalogChanged();
    if (m_published.themeToggleLabel.update(themeToggleLabel()))
        Q_EMIT themeToggleLabelChanged();
    if (m_published.themeToggleSymbol.update(themeToggleSymbol()))
        Q_EMIT themeToggleSymbolChanged();
    if (m_published.localeToggleLabel.update(localeToggleLabel()))
        Q_EMIT localeToggleLabelChanged();
    if (m_published.email.update(email()))
        Q_EMIT emailChanged();
    if (m_published.password.update(password()))
        Q_EMIT passwordChanged();
    if (m_published.emailErrorText.update(emailErrorText()))
        Q_EMIT emailErrorTextChanged();
    if (m_published.passwordErrorText.update(passwordErrorText()))
        Q_EMIT passwordErrorTextChanged();
    if (m_published.messageText.update(messageText()))
        Q_EMIT messageTextChanged();
    if (m_published.handoffFailureText.update(handoffFailureText()))
        Q_EMIT handoffFailureTextChanged();
    if (m_published.isLoginInFlight.update(isLoginInFlight()))
        Q_EMIT isLoginInFlightChanged();
    if (m_published.submitTitle.update(submitTitle()))
        Q_EMIT submitTitleChanged();
    if (m_published.connectingText.update(connectingText()))
        Q_EMIT connectingTextChanged();
    if (m_published.gateSymbol.update(gateSymbol()))
        Q_EMIT gateSymbolChanged();
    if (m_published.gateTitle.update(gateTitle()))
        Q_EMIT gateTitleChanged();
    if (m_published.gateBody.update(gateBody()))
        Q_EMIT gateBodyChanged();
    if (m_published.gateButtonTitle.update(gateButtonTitle()))
        Q_EMIT gateButtonTitleChanged();
    if (m_published.showsTemporarySessionNotice.update(showsTemporarySessionNotice()))
        Q_EMIT showsTemporarySessionNoticeChanged();
    if (m_published.temporarySessionNoticeText.update(temporarySessionNoticeText()))
        Q_EMIT temporarySessionNoticeTextChanged();
    if (m_published.showsRecoveryNotice.update(showsRecoveryNotice()))
        Q_EMIT showsRecoveryNoticeChanged();
    if (m_published.recoveryNoticeText.update(recoveryNoticeText()))
        Q_EMIT recoveryNoticeTextChanged();
    if (m_published.showsLegacyEngineFooter.update(showsLegacyEngineFooter()))
        Q_EMIT showsLegacyEngineFooterChanged();
    if (m_published.engineStatus.update(engineStatusName()))
        Q_EMIT engineStatusChanged();
    if (m_published.engineStatusText.update(engineStatusText()))
        Q_EMIT engineStatusTextChanged();
    // Emitted on each call, even when no property differed, and after the single signals.
    Q_EMIT changed();
}

} // namespace tavlin
