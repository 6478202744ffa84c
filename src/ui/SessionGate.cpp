/*
 * Maps a session state, and whether a login is in flight, to what the session area shows. The
 * functions keep no state of their own, so the caller passes the same state and flag to each and
 * calls them in whatever order it likes. sessionAreaScreen picks the screen; signInPageMessage and
 * sessionGateMessage supply the message for the sign-in form and for the three problem screens.
 * These functions must agree on the cases, so a new session state has to be considered in each.
 */
#include "ui/SessionGate.h"

namespace tavlin {

// Loading alone is ambiguous, so the flag decides: with a login in flight the form stays up while
// its request runs, without one the connecting screen shows.
bool isSignInFormShown(const SessionState &state, bool isLoginInFlight)
{
    if (state.is<SessionState::SignedOut>() || state.is<SessionState::Unauthorized>())
        return true;
    return state.is<SessionState::Loading>() && isLoginInFlight;
}

// The sign-in test comes first because it claims Loading during a login; Loading without a login
// matches no test below and ends as `connecting`, as does every state not named here.
SessionAreaScreen sessionAreaScreen(const SessionState &state, bool isLoginInFlight)
{
    if (isSignInFormShown(state, isLoginInFlight))
        return SessionAreaScreen::signIn;
    if (state.is<SessionState::Projects>() || state.is<SessionState::Empty>())
        return SessionAreaScreen::signedInContent;
    if (state.is<SessionState::Offline>())
        return SessionAreaScreen::offline;
    if (state.is<SessionState::Failed>())
        return SessionAreaScreen::loadFailed;
    if (state.is<SessionState::AccessDenied>())
        return SessionAreaScreen::accountUnavailable;
    return SessionAreaScreen::connecting;
}

// Unauthorized has a fixed message, while SignedOut passes on whatever its own state carries.
std::optional<SignInMessage> signInPageMessage(const SessionState &state)
{
    if (state.is<SessionState::Unauthorized>())
        return SignInMessage::sessionExpired;
    if (const auto *signedOut = state.as<SessionState::SignedOut>())
        return signedOut->message;
    return std::nullopt;
}

// Has a value for exactly the states that sessionAreaScreen maps to `offline`, `loadFailed` and
// `accountUnavailable`; a change to one mapping needs the same change in the other.
std::optional<SessionGateMessage> sessionGateMessage(const SessionState &state, TavlinPresentationLocale locale)
{
    const bool ru = locale == TavlinPresentationLocale::ru;
    if (const auto *offline = state.as<SessionState::Offline>()) {
        // The values are positional: symbol name, title, explanation, action label. The label
        // depends on canRetrySession, so the action behind it must follow the same flag.
        return SessionGateMessage{
            QStringLiteral("wifi.slash"),
            ru ? QStringLiteral("Нет подключения") : QStringLiteral("You\u2019re offline"),
            ru ? QStringLiteral("Tavlin не удалось связаться с сервисом. Сохранённый сеанс не удалён.")
               : QStringLiteral("Tavlin could not reach the API. Your saved session was not removed."),
            offline->canRetrySession ? (ru ? QStringLiteral("Повторить") : QStringLiteral("Try Again"))
                                     : (ru ? QStringLiteral("Вернуться ко входу") : QStringLiteral("Back to Sign In")),
        };
    }
    if (const auto *failed = state.as<SessionState::Failed>()) {
        // The explanation comes from the state as it is; `locale` affects only the title and the
        // action label.
        return SessionGateMessage{
            QStringLiteral("exclamationmark.triangle"),
            ru ? QStringLiteral("Не удалось загрузить Tavlin") : QStringLiteral("Couldn\u2019t load Tavlin"),
            failed->message,
            ru ? QStringLiteral("Повторить") : QStringLiteral("Try Again"),
        };
    }
    if (state.is<SessionState::AccessDenied>()) {
        return SessionGateMessage{
            QStringLiteral("person.crop.circle.badge.xmark"),
            ru ? QStringLiteral("Аккаунт недоступен") : QStringLiteral("Account unavailable"),
            ru ? QStringLiteral("У этого аккаунта нет доступа к Tavlin. Выйдите, чтобы войти в другой аккаунт.")
               : QStringLiteral("This account cannot access Tavlin. Sign out to use another account."),
            ru ? QStringLiteral("Выйти") : QStringLiteral("Sign Out"),
        };
    }
    return std::nullopt;
}

QString sessionConnectingText(TavlinPresentationLocale locale)
{
    if (locale == TavlinPresentationLocale::ru)
        return QStringLiteral("Подключение к Tavlin\u2026");
    return QStringLiteral("Connecting to Tavlin\u2026");
}

// Loading counts only without a login in flight, the opposite of isSignInFormShown, so the footer
// and the sign-in form are never both shown.
bool showsLegacyEngineFooter(const SessionState &state, bool isLoginInFlight)
{
    if (state.is<SessionState::Offline>() || state.is<SessionState::Failed>() ||
        state.is<SessionState::AccessDenied>())
        return true;
    return state.is<SessionState::Loading>() && !isLoginInFlight;
}

QString recoveryPersistenceNotice(TavlinPresentationLocale locale)
{
    if (locale == TavlinPresentationLocale::ru)
        return QStringLiteral(
            "Данные восстановления не удалось сохранить на этом Mac. Текущая работа доступна; "
            "после перезапуска может потребоваться переподключить материалы.");
    return QStringLiteral("Recovery data could not be saved on this Mac. You can continue working; after "
                          "restarting you may need to reconnect your materials.");
}

LocalEngineStatus localEngineStatus(const EngineState &state, TavlinPresentationLocale locale)
{
    const bool ru = locale == TavlinPresentationLocale::ru;
    // The label ends in a space because the version is appended to it: version 1.2 reads "Local
    // engine 1.2".
    if (const auto *ready = state.as<EngineState::Ready>())
        return {LocalEngineStatus::Kind::ready,
                (ru ? QStringLiteral("Локальный движок ") : QStringLiteral("Local engine ")) + ready->version};
    if (state.is<EngineState::Failed>())
        return {LocalEngineStatus::Kind::unavailable,
                ru ? QStringLiteral("Локальный движок недоступен") : QStringLiteral("Local engine unavailable")};
    // Any state other than Ready or Failed is reported as starting.
    return {LocalEngineStatus::Kind::starting,
            ru ? QStringLiteral("Запуск локального движка") : QStringLiteral("Starting local engine")};
}

} // namespace tavlin
