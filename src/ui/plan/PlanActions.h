#pragma once

#include "api/GeneratedAPIPlans.h"
#include "content/AudioStoryMutationFailure.h"
#include "ui/plan/AudioStoryPlanStudioStore.h"

#include <QCoro/QCoroTask>
#include <QUuid>

#include <expected>
#include <stop_token>

namespace tavlin {

// What the story plan parts ask of the application: the preview read of a file (build asks the
// service to build it) and the revision-guarded write of its preferences. Both refuse with
// guardUnavailable when the application has no plan service.
class PlanActions
{
public:
    using Written = std::expected<GeneratedAPI::StoryPlanPreviewResponse, AudioStoryMutationFailure>;

    virtual ~PlanActions() = default;

    virtual QCoro::Task<AudioStoryPlanPreviewResult> loadStoryPlanPreview(QUuid fileID, bool build,
                                                                          std::stop_token stop) = 0;
    virtual QCoro::Task<Written> saveStoryPlanPrefs(QUuid fileID, qint64 expectedRevision,
                                                    GeneratedAPI::StoryPlanPrefsUpdateRequest request,
                                                    std::stop_token stop) = 0;
};

} // namespace tavlin
