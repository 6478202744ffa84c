/*
 * Maps the session state and the login flag to a screen, a message and a footer, and the engine
 * state to a status line. The functions keep no state, so equal arguments give equal results.
 * sessionAreaScreen() builds on isSignInFormShown(), while the others test the state types
 * themselves. Offline, Failed and AccessDenied therefore appear in three functions that must
 * agree: each has a screen, a message and the footer.
 */
#include "ui/session/SessionGate.h"

#include "api/APIError.h"
#include "ui/session/SessionGateTexts.h"

namespace tavlin {

bool isSignInFormShown(const SessionState &state, bool isLoginInFlight)
{
    if (state.is<SessionState::SignedOut>() || state.is<SessionState::Unauthorized>())
        return true;
    // Loading alone is ambiguous. With a login in flight the form stays, so the user does not lose
    // it mid-request; without one this is false and the connecting screen is chosen.
    return state.is<SessionState::Loading>() && isLoginInFlight;
}

SessionAreaScreen sessionAreaScreen(const SessionState &state, bool isLoginInFlight)
{
    // Must come first: Loading with a login in flight has to end here, or it would fall through to
    // `connecting` at the end.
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
    // Reached by Loading without a login in flight, and by any state type that the tests above do
    // not name.
    return SessionAreaScreen::connecting;
}

std::optional<SignInMessage> signInPageMessage(const SessionState &state)
{
    if (state.is<SessionState::Unauthorized>())
        return SignInMessage::sessionExpired;
    if (const auto *signedOut = state.as<SessionState::SignedOut>())
        return signedOut->message;
    return std::nullopt;
}

std::optional<SessionGateMessage> sessionGateMessage(const SessionState &state,
                                                     TavlinPresentationLocale locale)
{
    const bool ru = locale == TavlinPresentationLocale::ru;
    if (const auto *offline = state.as<SessionState::Offline>()) {
        // Symbol, title and body are fixed; just the button varies. canRetrySession true gives
        // "Try Again", false gives "Back to Sign In".
        return SessionGateMessage{
            QStringLiteral("wifi.slash"),
            SessionGateTexts::of(ru).youreOffline,
            SessionGateTexts::of(ru).tavlinCouldNotReachThe,
            offline->canRetrySession ? SessionGateTexts::of(ru).tryAgain
                                     : SessionGateTexts::of(ru).backToSignIn,
        };
    }
    if (const auto *failed = state.as<SessionState::Failed>()) {
        // The body is the one text here that comes from the state, so it goes through
        // sessionFailureText() to be translated where it is known.
        return SessionGateMessage{
            QStringLiteral("exclamationmark.triangle"),
            SessionGateTexts::of(ru).couldntLoadTavlin,
            sessionFailureText(failed->message, locale),
            SessionGateTexts::of(ru).tryAgain,
        };
    }
    if (state.is<SessionState::AccessDenied>()) {
        return SessionGateMessage{
            QStringLiteral("person.crop.circle.badge.xmark"),
            SessionGateTexts::of(ru).accountUnavailable,
            SessionGateTexts::of(ru).thisAccountCannotAccessTavlin,
            SessionGateTexts::of(ru).signOut,
        };
    }
    // The connecting screen also ends here; its text comes from sessionConnectingText().
    return std::nullopt;
}

bool showsLegacyEngineFooter(const SessionState &state, bool isLoginInFlight)
{
    if (state.is<SessionState::Offline>() || state.is<SessionState::Failed>() ||
        state.is<SessionState::AccessDenied>())
        return true;
    // The exact opposite of the Loading case in isSignInFormShown(), so the footer and the form
    // are not shown together.
    return state.is<SessionState::Loading>() && !isLoginInFlight;
}

LocalEngineStatus localEngineStatus(const EngineState &state, TavlinPresentationLocale locale)
{
    const bool ru = locale == TavlinPresentationLocale::ru;
    // The localEngine text ends in a space, so version 1.2 reads "Local engine 1.2".
    if (const auto *ready = state.as<EngineState::Ready>())
        return {LocalEngineStatus::Kind::ready, SessionGateTexts::of(ru).localEngine + ready->version};
    if (state.is<EngineState::Failed>())
        return {LocalEngineStatus::Kind::unavailable, SessionGateTexts::of(ru).localEngineUnavailable};
    return {LocalEngineStatus::Kind::starting, SessionGateTexts::of(ru).startingLocalEngine};
}

} // namespace tavlin
