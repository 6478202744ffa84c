#pragma once

// The Versions stage's own texts in English and Russian, beside its catalog.

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

struct ScriptsStageTexts
{
    QString emotionalScoresAreNotCalculated;

    bool operator==(const ScriptsStageTexts &) const = default;

    // The Russian texts for ru, the English ones otherwise.
    static const ScriptsStageTexts &of(TavlinPresentationLocale locale);
    static const ScriptsStageTexts &of(bool russian)
    {
        return of(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
    }
};

} // namespace tavlin
