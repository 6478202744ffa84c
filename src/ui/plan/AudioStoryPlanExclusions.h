#pragma once

#include "api/GeneratedAPIGeneration.h"
#include "ui/plan/AudioStoryPlanExclusionsCatalog.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tavlin {

// The drop records of one reason, in the journal's order.
struct AudioStoryDropGroup
{
    QString key;
    QList<GeneratedAPI::PreLlmDropRecordResponse> records;

    bool operator==(const AudioStoryDropGroup &) const = default;
};

// The journal's records grouped by exact reason key: the larger groups first, equal sizes by key
// (code point by code point). No journal or no record list gives no group.
QList<AudioStoryDropGroup>
audioStoryDropGroups(const std::optional<GeneratedAPI::PreLlmDropsResponse> &drops);

// The group shown: the chosen reason while a group has it, else the first group. The choice is
// kept by the caller even while it matches nothing, so it comes back with a later journal.
std::optional<AudioStoryDropGroup> selectedAudioStoryDropGroup(const QList<AudioStoryDropGroup> &groups,
                                                               const std::optional<QString> &selectedReason);

// Whether a record offers the next-generation override: it names a segment, its reason is not one
// the user's own settings decide (a deselected speaker, an excluded moment), and the service allows
// an override or one is in force.
bool hasExclusionOverrideControl(const GeneratedAPI::PreLlmDropRecordResponse &record);

} // namespace tavlin
