#pragma once

// The settings screen's own texts in English and Russian, beside its tables.

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

struct WebsiteSettingsViewTexts
{
    QString premiereProDaVinciResolveAnd;
    QString tavlinAccount;
    QString yourProfileEmailAndAccount;
    QString servicesAndSupport;
    QString getHelpFromTheTavlin;

    bool operator==(const WebsiteSettingsViewTexts &) const = default;

    // The Russian texts for ru, the English ones otherwise.
    static const WebsiteSettingsViewTexts &of(TavlinPresentationLocale locale);
    static const WebsiteSettingsViewTexts &of(bool russian)
    {
        return of(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
    }
};

} // namespace tavlin
