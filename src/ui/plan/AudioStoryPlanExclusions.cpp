/*
 * Turns a flat journal of drop records into ordered groups, one per reason, picks the group to
 * show, and decides which records get an override control. The functions share no state: the
 * groups built by the first are the input of the second, and the third judges one record on its
 * own.
 */
#include "ui/plan/AudioStoryPlanExclusions.h"

#include <algorithm>

namespace tavlin {

QList<AudioStoryDropGroup> audioStoryDropGroups(const std::optional<GeneratedAPI::PreLlmDropsResponse> &drops)
{
    QList<AudioStoryDropGroup> groups;
    if (!drops || !drops->records)
        return groups;
    // Maps a reason key to its group's index, so a record finds its group without a scan. The
    // indexes hold while groups only grows, and no longer hold once the sort below reorders it.
    QHash<QString, qsizetype> positions;
    for (const GeneratedAPI::PreLlmDropRecordResponse &record : *drops->records) {
        const auto found = positions.constFind(record.reasonKey);
        if (found != positions.constEnd()) {
            groups[*found].records.append(record);
            continue;
        }
        positions.insert(record.reasonKey, groups.size());
        groups.append({record.reasonKey, {record}});
    }
    // With 1 "noise", 3 "too_long" and 1 "logistics" record, the order is too_long, logistics,
    // noise.
    std::ranges::stable_sort(groups, [](const AudioStoryDropGroup &a, const AudioStoryDropGroup &b) {
        if (a.records.size() != b.records.size())
            return a.records.size() > b.records.size();
        return a.key < b.key; // QString compares UTF-16 code units; keys are ASCII words
    });
    return groups;
}

std::optional<AudioStoryDropGroup> selectedAudioStoryDropGroup(const QList<AudioStoryDropGroup> &groups,
                                                               const std::optional<QString> &selectedReason)
{
    if (groups.isEmpty())
        return std::nullopt;
    if (selectedReason) {
        const auto chosen = std::ranges::find(groups, *selectedReason, &AudioStoryDropGroup::key);
        if (chosen != groups.end())
            return *chosen;
    }
    return groups.first();
}

bool hasExclusionOverrideControl(const GeneratedAPI::PreLlmDropRecordResponse &record)
{
    if (!record.segmentId)
        return false;
    if (record.reasonKey == u"speaker_not_selected" || record.reasonKey == u"moment_excluded_by_user")
        return false;
    return record.canOverride || record.overrideActive;
}

} // namespace tavlin
