#pragma once

// The help screen's own texts in English and Russian, beside its catalog (TavlinHelpCatalog).

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

struct WebsiteHelpScreenTexts
{
    QString theHelpLibraryCouldNot;
    QString allHelp;
    QString helpContents;
    QString guidesHeading;
    QString guides;
    QString readGuide;
    QString nextGuide;

    QString helpCategory;

    bool operator==(const WebsiteHelpScreenTexts &) const = default;

    // The Russian texts for ru, the English ones otherwise.
    static const WebsiteHelpScreenTexts &of(TavlinPresentationLocale locale);
    static const WebsiteHelpScreenTexts &of(bool russian)
    {
        return of(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
    }
};

} // namespace tavlin
