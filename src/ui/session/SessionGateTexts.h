#pragma once

// The session gate's texts in English and Russian: how the service's failures read at sign-in and
// while a saved session is restored.

#include "api/APIError.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

struct SessionGateTexts
{
    QString youreOffline;
    QString tavlinCouldNotReachThe;
    QString tryAgain;
    QString backToSignIn;
    QString couldntLoadTavlin;
    QString accountUnavailable;
    QString thisAccountCannotAccessTavlin;
    QString signOut;
    QString localEngine;
    QString localEngineUnavailable;
    QString startingLocalEngine;

    bool operator==(const SessionGateTexts &) const = default;

    // The Russian texts for ru, the English ones otherwise.
    static const SessionGateTexts &of(TavlinPresentationLocale locale);
    static const SessionGateTexts &of(bool russian)
    {
        return of(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
    }
};

QString sessionConnectingText(TavlinPresentationLocale locale);
// A service failure in the chosen language; in English its own description.
QString apiFailureText(const APIError &error, TavlinPresentationLocale locale);
// The model's failure text in the locale; a text it does not know stays as it is.
QString sessionFailureText(const QString &message, TavlinPresentationLocale locale);
QString recoveryPersistenceNotice(TavlinPresentationLocale locale);

} // namespace tavlin
