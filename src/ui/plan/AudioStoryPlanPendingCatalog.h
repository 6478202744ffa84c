#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The list's texts in one language.
struct AudioStoryPlanPendingCatalog
{
    QString title;
    QString expanded; // the header's accessibility value
    QString collapsed;
    QString countPrefix; // the item count is shown between these two
    QString countSuffix;

    bool operator==(const AudioStoryPlanPendingCatalog &) const = default;

    QString countText(qsizetype count) const;

    // The Russian texts for `ru`, the English ones otherwise.
    static const AudioStoryPlanPendingCatalog &catalog(TavlinPresentationLocale locale);
};

} // namespace tavlin
