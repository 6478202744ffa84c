#pragma once

// The window's own messages in English and Russian.

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

struct ContentViewTexts
{
    QString exportSettingsWereNotSaved;

    bool operator==(const ContentViewTexts &) const = default;

    // The Russian texts for ru, the English ones otherwise.
    static const ContentViewTexts &of(TavlinPresentationLocale locale);
    static const ContentViewTexts &of(bool russian)
    {
        return of(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
    }
};

} // namespace tavlin
