#pragma once

#include "api/APICallError.h"
#include "ui/plan/PlanActions.h"
#include "ui/plan/PlanSource.h"

#include <QList>

#include <functional>
#include <utility>

namespace tavlin::test {

// The story plan's seam as a value the test sets: the owner, and the operations, which are
// recorded and answered by the handlers (a cancellation without one). `publish()` announces a
// change.
class FakePlanSeam final : public PlanSource, public PlanActions
{
public:
    using Load = std::function<QCoro::Task<AudioStoryPlanPreviewResult>(QUuid fileID, bool build,
                                                                        std::stop_token stop)>;
    using Save = std::function<QCoro::Task<Written>(QUuid fileID, qint64 expectedRevision,
                                                    GeneratedAPI::StoryPlanPrefsUpdateRequest request,
                                                    std::stop_token stop)>;

    void publish() { Q_EMIT changed(); }

    AudioGeneratorPlanOwner currentOwner() const override
    {
        return owner ? owner() : AudioGeneratorPlanOwner{};
    }
    QCoro::Task<AudioStoryPlanPreviewResult> loadStoryPlanPreview(QUuid fileID, bool build,
                                                                  std::stop_token stop) override
    {
        loads.append({fileID, build});
        if (onLoad)
            return onLoad(fileID, build, stop);
        return cancelledLoad();
    }
    QCoro::Task<Written> saveStoryPlanPrefs(QUuid fileID, qint64 expectedRevision,
                                            GeneratedAPI::StoryPlanPrefsUpdateRequest request,
                                            std::stop_token stop) override
    {
        saves.append({fileID, expectedRevision});
        if (onSave)
            return onSave(fileID, expectedRevision, std::move(request), stop);
        return cancelledSave();
    }

    // The owner is read when asked, so a test can tie it to a snapshot it edits.
    std::function<AudioGeneratorPlanOwner()> owner;
    Load onLoad;
    Save onSave;
    QList<std::pair<QUuid, bool>> loads;
    QList<std::pair<QUuid, qint64>> saves;

private:
    static QCoro::Task<AudioStoryPlanPreviewResult> cancelledLoad()
    {
        co_return AudioStoryPlanPreviewResult(std::unexpect,
                                              AudioStoryPlanStudioError(APICallError(Cancelled{})));
    }
    static QCoro::Task<Written> cancelledSave()
    {
        co_return Written(std::unexpect, AudioStoryMutationFailure::cancelled);
    }
};

} // namespace tavlin::test
