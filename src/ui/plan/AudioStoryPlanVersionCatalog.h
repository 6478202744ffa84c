#pragma once

#include "ui/plan/AudioStoryPlanVersionItems.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The version plan section's texts in one language.
struct AudioStoryPlanVersionCatalog
{
    QString title;
    QString expanded; // the plan toggle's accessibility value
    QString collapsed;
    QString failure;
    QString refreshPlan;
    QString unavailable;
    QString noPlan;
    QString saving;
    QString conflict;
    QString quotesSuffix; // after a window's segment count
    QString remove;
    QString removeHelp;
    QString includeNext;
    QString includeNextHelp;
    QString addPrefix; // the missing segment count goes between these two
    QString addSuffix;
    QString toStory;

    bool operator==(const AudioStoryPlanVersionCatalog &) const = default;

    // "covered / total".
    static QString coverageText(const AudioStoryPlanVersionCoverage &coverage);
    QString quotesText(qint64 segments) const;
    // The button of an item action (empty for none) and its tool tip and accessibility label.
    QString actionText(AudioStoryPlanItemAction action, qint64 windowMissingSegments) const;
    QString actionHelp(AudioStoryPlanItemAction action) const;

    // The Russian texts for `ru`, the English ones otherwise.
    static const AudioStoryPlanVersionCatalog &catalog(TavlinPresentationLocale locale);
};

} // namespace tavlin
