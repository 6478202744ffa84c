#pragma once

// What the version plan view may ask of the model: the plan a story version followed, the quotes
// dropped before its generation, and the include override of one dropped quote's segment.

#include "model/AppModelRevisionGuarded.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tavlin {

namespace GeneratedAPI {
struct StoryPlanResponse;
struct PreLlmDropsResponse;
} // namespace GeneratedAPI

// Each action holds the model weakly; once it is gone they end in a cancellation.
struct AudioStoryPlanActions
{
    std::function<QCoro::Task<std::expected<GeneratedAPI::StoryPlanResponse, RevisionGuardedReadError>>(
        QUuid fileID, QUuid storyID, std::stop_token stop)>
        load;
    std::function<QCoro::Task<std::expected<GeneratedAPI::PreLlmDropsResponse, RevisionGuardedReadError>>(
        QUuid fileID, QUuid storyID, std::stop_token stop)>
        drops;
    // included: true returns the quote to the next generation, false takes it out again.
    std::function<QCoro::Task<std::expected<void, AudioStoryMutationFailure>>(
        QUuid fileID, QUuid segmentID, std::optional<QString> sourceReasonKey, bool included,
        std::stop_token stop)>
        include;
};

} // namespace tavlin
