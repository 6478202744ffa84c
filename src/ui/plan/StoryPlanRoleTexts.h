#pragma once

// The plan roles' titles in English and Russian.

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

struct StoryPlanRoleTexts
{
    QString opening;
    QString body;
    QString ending;
    QString moment;

    bool operator==(const StoryPlanRoleTexts &) const = default;

    // The Russian texts for ru, the English ones otherwise.
    static const StoryPlanRoleTexts &of(TavlinPresentationLocale locale);
    static const StoryPlanRoleTexts &of(bool russian)
    {
        return of(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
    }
};

} // namespace tavlin
