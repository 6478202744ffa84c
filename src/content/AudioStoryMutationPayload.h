#pragma once

#include "content/AudioStoryDetail.h"
#include "content/AudioStorySummary.h"

#include <QUuid>

#include <variant>

namespace tavlin {

// What a story write changed: the renamed version, the version after a beat edit, or the id of
// the deleted version.
struct AudioStoryMutationPayload
{
    struct DeletedStory
    {
        QUuid storyID;

        bool operator==(const DeletedStory &) const = default;
    };

    std::variant<AudioStorySummary, AudioStoryDetail, DeletedStory> value;

    static AudioStoryMutationPayload summary(AudioStorySummary summary) { return {std::move(summary)}; }
    static AudioStoryMutationPayload detail(AudioStoryDetail detail) { return {std::move(detail)}; }
    static AudioStoryMutationPayload deletedStory(QUuid storyID) { return {DeletedStory{storyID}}; }

    const AudioStorySummary *asSummary() const { return std::get_if<AudioStorySummary>(&value); }
    const AudioStoryDetail *asDetail() const { return std::get_if<AudioStoryDetail>(&value); }
    const DeletedStory *asDeletedStory() const { return std::get_if<DeletedStory>(&value); }

    bool operator==(const AudioStoryMutationPayload &) const = default;
};

} // namespace tavlin
