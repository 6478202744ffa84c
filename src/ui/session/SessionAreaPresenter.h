/*
 * Declares the object that QML binds to for the session area. Published model values enter through
 * the setters and user actions through the invokable methods, and both show up again as read-only
 * text, flags and names. The stored state is small: session, token and engine values, the sign-in
 * form's fields and the login flag. The properties are either those fields or getters beside them.
 * PublishedValues remembers what bindings last heard, so a change of one input can be announced
 * per property. Enums stay on the C++ side, while QML gets strings.
 */
#pragma once

#include "api/TavlinRuntimeIdentity.h"
#include "core/PublishedValue.h"
#include "model/AppModelStates.h"
#include "session/SessionState.h"
#include "ui/common/TavlinAuthWebsiteHandoff.h"
#include "ui/session/SessionActions.h"
#include "ui/session/SessionGate.h"
#include "ui/session/SignInValidation.h"
#include "ui/session/TavlinAuthCatalog.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>
#include <set>

namespace tavlin {

// Forward declarations are enough here: the header keeps a reference and a pointer to these types
// and returns references, none of which need the complete type.
class TavlinPresentationSettings;
template<class Page> class WebsiteHandoffOwner;
using AuthWebsiteHandoffOwner = WebsiteHandoffOwner<TavlinAuthWebsiteHandoff>;

// Has no value for "nothing focused"; that case is an empty std::optional wherever focus is stored
// or passed.
enum class SignInFocusField { email, password };

// The root content view's session area: what it shows for the model's session state, the sign-in
// form's state and actions, and the rows under the gate. The model's published values arrive through
// the setters; the view binds to the properties, which all change with `changed()`.
class SessionAreaPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")

    Q_PROPERTY(QString screen READ screenName NOTIFY screenChanged)
    Q_PROPERTY(bool isSignInFormShown READ isSignInFormShown NOTIFY isSignInFormShownChanged)
    Q_PROPERTY(tavlin::TavlinAuthCatalog authCatalog READ authCatalog NOTIFY authCatalogChanged)
    Q_PROPERTY(QString themeToggleLabel READ themeToggleLabel NOTIFY themeToggleLabelChanged)
    Q_PROPERTY(QString themeToggleSymbol READ themeToggleSymbol NOTIFY themeToggleSymbolChanged)
    Q_PROPERTY(QString localeToggleLabel READ localeToggleLabel NOTIFY localeToggleLabelChanged)

    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString emailErrorText READ emailErrorText NOTIFY emailErrorTextChanged)
    Q_PROPERTY(QString passwordErrorText READ passwordErrorText NOTIFY passwordErrorTextChanged)
    Q_PROPERTY(QString messageText READ messageText NOTIFY messageTextChanged)
    Q_PROPERTY(QString handoffFailureText READ handoffFailureText NOTIFY handoffFailureTextChanged)
    Q_PROPERTY(bool isLoginInFlight READ isLoginInFlight NOTIFY isLoginInFlightChanged)
    Q_PROPERTY(QString submitTitle READ submitTitle NOTIFY submitTitleChanged)
    Q_PROPERTY(QString signInFocus READ signInFocusName NOTIFY signInFocusChanged)
    Q_PROPERTY(QString focusMarkerIdentifier READ focusMarkerIdentifier NOTIFY signInFocusChanged)

    Q_PROPERTY(QString connectingText READ connectingText NOTIFY connectingTextChanged)
    Q_PROPERTY(QString gateSymbol READ gateSymbol NOTIFY gateSymbolChanged)
    Q_PROPERTY(QString gateTitle READ gateTitle NOTIFY gateTitleChanged)
    Q_PROPERTY(QString gateBody READ gateBody NOTIFY gateBodyChanged)
    Q_PROPERTY(QString gateButtonTitle READ gateButtonTitle NOTIFY gateButtonTitleChanged)

    Q_PROPERTY(bool showsTemporarySessionNotice READ showsTemporarySessionNotice NOTIFY
                   showsTemporarySessionNoticeChanged)
    Q_PROPERTY(QString temporarySessionNoticeText READ temporarySessionNoticeText NOTIFY
                   temporarySessionNoticeTextChanged)
    Q_PROPERTY(bool showsRecoveryNotice READ showsRecoveryNotice NOTIFY showsRecoveryNoticeChanged)
    Q_PROPERTY(QString recoveryNoticeText READ recoveryNoticeText NOTIFY recoveryNoticeTextChanged)
    Q_PROPERTY(
        bool showsLegacyEngineFooter READ showsLegacyEngineFooter NOTIFY showsLegacyEngineFooterChanged)
    Q_PROPERTY(QString engineStatus READ engineStatusName NOTIFY engineStatusChanged)
    Q_PROPERTY(QString engineStatusText READ engineStatusText NOTIFY engineStatusTextChanged)

public:
    // settings must outlive the presenter.
    SessionAreaPresenter(TavlinPresentationSettings &settings, SessionActions actions,
                         QObject *parent = nullptr);
    ~SessionAreaPresenter() override;

    // The model's published values.
    void setSessionState(SessionState state);
    // Says where the token is kept. It arrives separately from the keychain-lost flag, because the
    // sign-in catalog has a different notice for each of the two causes of a session that does not
    // last.
    void setSessionTokenPersistence(SessionTokenPersistence persistence);
    // Whether the token is kept in memory because the keyring could not be used.
    void setSessionTokenKeychainLost(bool lost);
    // The owners themselves are not stored. The field behind this setter is a single flag, so the
    // recovery notice cannot tell which owner is affected.
    void setUnavailableRecoveryPersistence(const std::set<RecoveryPersistenceOwner> &owners);
    void setEngineState(EngineState state);

    // The reference points into the presenter and shows the new state after the next
    // setSessionState(); copy it to keep an older one.
    const SessionState &sessionState() const { return m_sessionState; }
    TavlinPresentationSettings &presentationSettings() const { return m_settings; }
    // Needs m_authWebsiteHandoff to be set, since the pointer starts as nullptr and is
    // dereferenced here without a check.
    AuthWebsiteHandoffOwner &authWebsiteHandoff() const { return *m_authWebsiteHandoff; }

    // The enum form for C++ callers. The QML property `screen` reads screenName() instead, so a
    // new enum value also needs a name there and a matching case in the view.
    SessionAreaScreen screen() const;
    QString screenName() const;
    bool isSignInFormShown() const;
    // Not a property: QML sees the message as finished text through messageText. An empty optional
    // means that the session state gives the form nothing to report.
    std::optional<SignInMessage> signInPageMessage() const;
    TavlinAuthCatalog authCatalog() const;
    QString themeToggleLabel() const;
    QString themeToggleSymbol() const;
    QString localeToggleLabel() const;

    QString email() const { return m_email; }
    QString password() const { return m_password; }
    // A change of a field's text clears that field's error.
    void setEmail(const QString &email);
    void setPassword(const QString &password);
    // The error as an enum, for C++ callers; QML reads emailErrorText. The same split applies to
    // the password.
    std::optional<TavlinSignInValidationError> signInEmailError() const { return m_signInEmailError; }
    std::optional<TavlinSignInValidationError> signInPasswordError() const { return m_signInPasswordError; }
    QString emailErrorText() const;
    QString passwordErrorText() const;
    QString messageText() const;
    QString handoffFailureText() const;
    bool isLoginInFlight() const { return m_isLoginInFlight; }
    bool hasAppliedInitialSignInFocus() const { return m_hasAppliedInitialSignInFocus; }
    QString submitTitle() const;
    // The typed counterpart of signInFocusName(), which QML reads as `signInFocus`.
    std::optional<SignInFocusField> signInFocus() const { return m_signInFocus; }
    QString signInFocusName() const;
    QString focusMarkerIdentifier() const;

    QString connectingText() const;
    QString gateSymbol() const;
    QString gateTitle() const;
    QString gateBody() const;
    QString gateButtonTitle() const;

    bool showsTemporarySessionNotice() const;
    QString temporarySessionNoticeText() const;
    bool showsRecoveryNotice() const;
    QString recoveryNoticeText() const;
    bool showsLegacyEngineFooter() const;
    QString engineStatusName() const;
    QString engineStatusText() const;

    Q_INVOKABLE void submitSignIn();
    // Return in the e-mail field.
    Q_INVOKABLE void focusPasswordField();
    // A field gained or lost keyboard focus in the view ("email" or "password").
    Q_INVOKABLE void fieldFocusChanged(const QString &field, bool hasFocus);
    Q_INVOKABLE void applyInitialSignInFocus();
    Q_INVOKABLE void resetInitialSignInFocus();
    Q_INVOKABLE void openForgotPasswordPage();
    Q_INVOKABLE void openCreateAccountPage();
    // Takes the page as an enum and is not invokable, so QML goes through the two argument-free
    // methods above.
    void openAuthWebsitePage(TavlinAuthWebsiteHandoff page);
    Q_INVOKABLE void retryAuthWebsiteHandoff();

    // The gate's one button, for whichever message screen is shown.
    Q_INVOKABLE void sessionPrimaryAction();
    // This and the next two methods are not invokable. QML has one entry for the gate's button,
    // sessionPrimaryAction(), so the view does not have to know which action belongs to the
    // screen.
    void retrySession();
    // The argument has the same name as the flag in SessionState::Offline that picks the button's
    // title. Both must come from the same state, or a button reading "Back to Sign In" would act
    // as a retry.
    void offlineSessionAction(bool canRetrySession);
    void signOutFromGate();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    // One entry for each property except signInFocus and focusMarkerIdentifier, which share
    // signInFocusChanged(). A new property needs its Q_PROPERTY line, a getter, a signal, an entry
    // here and its place in publishChanges(); without the last, bindings keep showing the old
    // value.
    struct PublishedValues
    {
        PublishedValue<QString> screen;
        PublishedValue<bool> isSignInFormShown;
        // Relies on the catalog's own ==, which compares text by text, so a switch of language
        // counts as a change while an equal catalog does not.
        PublishedValue<tavlin::TavlinAuthCatalog> authCatalog;
        PublishedValue<QString> themeToggleLabel;
        PublishedValue<QString> themeToggleSymbol;
        PublishedValue<QString> localeToggleLabel;
        PublishedValue<QString> email;
        PublishedValue<QString> password;
        PublishedValue<QString> emailErrorText;
        PublishedValue<QString> passwordErrorText;
        PublishedValue<QString> messageText;
        PublishedValue<QString> handoffFailureText;
        PublishedValue<bool> isLoginInFlight;
        PublishedValue<QString> submitTitle;
        PublishedValue<QString> connectingText;
        PublishedValue<QString> gateSymbol;
        PublishedValue<QString> gateTitle;
        PublishedValue<QString> gateBody;
        PublishedValue<QString> gateButtonTitle;
        PublishedValue<bool> showsTemporarySessionNotice;
        PublishedValue<QString> temporarySessionNoticeText;
        PublishedValue<bool> showsRecoveryNotice;
        PublishedValue<QString> recoveryNoticeText;
        PublishedValue<bool> showsLegacyEngineFooter;
        PublishedValue<QString> engineStatus;
        PublishedValue<QString> engineStatusText;
    };
    // Not a source of truth: the getters do not read it. It only records what bindings were told.
    PublishedValues m_published;

Q_SIGNALS:
    // No property names this as its NOTIFY signal. Bindings wake on the individual signals below,
    // and this one serves a listener that wants a single signal for the whole presenter.
    void changed();
    void screenChanged();
    void isSignInFormShownChanged();
    void authCatalogChanged();
    void themeToggleLabelChanged();
    void themeToggleSymbolChanged();
    void localeToggleLabelChanged();
    void emailChanged();
    void passwordChanged();
    void emailErrorTextChanged();
    void passwordErrorTextChanged();
    void messageTextChanged();
    void handoffFailureTextChanged();
    void isLoginInFlightChanged();
    void submitTitleChanged();
    void connectingTextChanged();
    void gateSymbolChanged();
    void gateTitleChanged();
    void gateBodyChanged();
    void gateButtonTitleChanged();
    void showsTemporarySessionNoticeChanged();
    void temporarySessionNoticeTextChanged();
    void showsRecoveryNoticeChanged();
    void recoveryNoticeTextChanged();
    void showsLegacyEngineFooterChanged();
    void engineStatusChanged();
    void engineStatusTextChanged();
    // Notifies two properties, signInFocus and focusMarkerIdentifier, so both are read again when
    // the focus moves.
    void signInFocusChanged();

private:
    // An empty optional clears the focus. setSignInFocusLater() takes a plain value, so it can
    // move the focus but not clear it.
    void setSignInFocus(std::optional<SignInFocusField> focus);
    void setSignInFocusLater(SignInFocusField focus);
    void finishSignIn();

    TavlinPresentationSettings &m_settings;
    SessionActions m_actions;
    AuthWebsiteHandoffOwner *m_authWebsiteHandoff = nullptr;

    // With this start value and no login in flight, sessionAreaScreen() gives `connecting`, and
    // the engine footer shows below it.
    SessionState m_sessionState = SessionState::loading();
    SessionTokenPersistence m_sessionTokenPersistence = SessionTokenPersistence::keychain;
    bool m_sessionTokenKeychainLost = false;
    bool m_hasUnavailableRecoveryPersistence = false;
    // Read by localEngineStatus() as "Starting local engine" until another state is set.
    EngineState m_engineState = EngineState::starting();

    QString m_email;
    QString m_password;
    // Empty means no error to show. Both errors can be set together, because validateSignIn()
    // judges the two fields independently.
    std::optional<TavlinSignInValidationError> m_signInEmailError;
    std::optional<TavlinSignInValidationError> m_signInPasswordError;
    // Decides what a loading session means: with true the sign-in form stays up, with false the
    // connecting screen replaces it.
    bool m_isLoginInFlight = false;
    // Has a C++ getter but no property, so bindings cannot depend on it.
    bool m_hasAppliedInitialSignInFocus = false;
    std::optional<SignInFocusField> m_signInFocus;
};

} // namespace tavlin
