#pragma once

#include "ui/session/SessionAreaPresenter.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QUrl>

namespace tavlin::test {

// The session area's operations of a window test: signing out, starting the session and
// returning to sign-in are recorded by name in calls, which must outlive them; signing in does
// nothing and no address opens.
inline SessionActions recordingSessionActions(QStringList &calls)
{
    return SessionActions{
        .signIn = {},
        .signOut = [&calls]() -> QCoro::Task<void> {
            calls.append(QStringLiteral("signOut"));
            co_return;
        },
        .startSession = [&calls]() -> QCoro::Task<void> {
            calls.append(QStringLiteral("startSession"));
            co_return;
        },
        .returnToSignIn = [&calls] { calls.append(QStringLiteral("returnToSignIn")); },
        .openWebsiteURL = [](QUrl) { return false; },
    };
}

} // namespace tavlin::test
