#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The plan studio's texts in one language: the card, its rows and the moment search.
struct AudioStoryPlanStudioCatalog
{
    QString title;
    QString modeLabel;
    QString modeOff;
    QString modeGuide;
    QString modeStrict;
    QString modeHelp;
    QString manualOnly;
    QString conflicted;
    QString unresolvedWrite;
    QString loadFailed;
    QString refresh;
    QString building;
    QString disabled;
    QString tooShort;
    QString hint;
    QString addMoment;
    QString searchPlaceholder;
    QString inPlanBadge;
    QString restoreBadge;
    QString excludeAction;
    QString includeAction;
    QString moveHere;
    QString moveUpButton;
    QString moveDownButton;
    QString moveUpAction; // the row's accessible actions
    QString moveDownAction;
    QString inPlanCountFormat; // %1 in the plan, %2 in all
    QString quotesCountFormat; // %1 quotes in the item's window

    bool operator==(const AudioStoryPlanStudioCatalog &) const = default;

    QString inPlanCount(qsizetype inPlan, qsizetype total) const;
    QString quotesCount(qint64 count) const;

    // The Russian texts for `ru`, the English ones otherwise.
    static const AudioStoryPlanStudioCatalog &catalog(TavlinPresentationLocale locale);
};

} // namespace tavlin
