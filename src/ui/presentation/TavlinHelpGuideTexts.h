#pragma once

// The help guide's section texts in English and Russian.

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

struct TavlinHelpGuideTexts
{
    QString readMore;
    QString whatStaysOnYourComputer;
    QString videoAndSourceFilesStay;

    bool operator==(const TavlinHelpGuideTexts &) const = default;

    // The Russian texts for ru, the English ones otherwise.
    static const TavlinHelpGuideTexts &of(TavlinPresentationLocale locale);
    static const TavlinHelpGuideTexts &of(bool russian)
    {
        return of(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
    }
};

} // namespace tavlin
