#pragma once

#include "api/APIError.h"
#include "model/AppModelStates.h"
#include "session/SessionState.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/session/SessionGateTexts.h"

#include <QString>

#include <optional>

namespace tavlin {

// What the session area shows in place of the window's content.
enum class SessionAreaScreen { signIn, signedInContent, connecting, offline, loadFailed, accountUnavailable };

// One of the gate's full-window messages.
struct SessionGateMessage
{
    QString symbol;
    QString title;
    QString body;
    QString buttonTitle;

    bool operator==(const SessionGateMessage &) const = default;
};

// The sign-in form stays on screen while a sign-in started from it is loading.
bool isSignInFormShown(const SessionState &state, bool isLoginInFlight);
SessionAreaScreen sessionAreaScreen(const SessionState &state, bool isLoginInFlight);
// `unauthorized` reads as an expired session.
std::optional<SignInMessage> signInPageMessage(const SessionState &state);
// For offline, failed and account-unavailable; none otherwise.
std::optional<SessionGateMessage> sessionGateMessage(const SessionState &state,
                                                     TavlinPresentationLocale locale);
// True while the gate shows one of its own screens.
bool showsLegacyEngineFooter(const SessionState &state, bool isLoginInFlight);

struct LocalEngineStatus
{
    enum class Kind { starting, ready, unavailable };
    Kind kind = Kind::starting;
    QString text;

    bool operator==(const LocalEngineStatus &) const = default;
};

// The failure text of a failed engine stays in the model.
LocalEngineStatus localEngineStatus(const EngineState &state, TavlinPresentationLocale locale);

} // namespace tavlin
