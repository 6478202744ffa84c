#pragma once

#include "api/GeneratedAPIPlans.h"
#include "content/ScenarioGenerationProgress.h"
#include "ui/plan/AudioStoryPlanPendingCatalog.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QList>
#include <QSet>
#include <QString>

namespace tavlin {

// The ids of the plan items that a received beat covers. An item is covered by the first beat,
// in order, that overlaps at least half of its span, or, for an item of no length (or an inverted
// span), whose span holds the item's start. Items and beats without two finite times take no part.
QSet<QString> coveredItemIDs(const QList<GeneratedAPI::StoryPlanStreamItem> &items,
                             const ScenarioGenerationBeatList &beats);

// Height of the open list: 42 per item, at most 240.
double storyPlanPendingContentHeight(qsizetype itemCount);

// One line of the open list.
struct AudioStoryPlanPendingRow
{
    QString id;
    QString text; // the title when the item has one, even an empty one; else the quote
    QString roleTitle;
    bool covered = false;

    bool operator==(const AudioStoryPlanPendingRow &) const = default;
};

QList<AudioStoryPlanPendingRow> storyPlanPendingRows(const QList<GeneratedAPI::StoryPlanStreamItem> &items,
                                                     const ScenarioGenerationBeatList &beats,
                                                     TavlinPresentationLocale locale);

} // namespace tavlin
