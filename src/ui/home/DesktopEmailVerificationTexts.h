#pragma once

// The e-mail verification banner's texts in English and Russian.

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

struct DesktopEmailVerificationTexts
{
    QString verifyYourEmail;
    QString requestSentCheckYourInbox;
    QString couldNotConfirmDeliveryYou;
    QString openTheLinkInYour;
    QString sendEmail;

    bool operator==(const DesktopEmailVerificationTexts &) const = default;

    // The Russian texts for ru, the English ones otherwise.
    static const DesktopEmailVerificationTexts &of(TavlinPresentationLocale locale);
    static const DesktopEmailVerificationTexts &of(bool russian)
    {
        return of(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
    }
};

} // namespace tavlin
