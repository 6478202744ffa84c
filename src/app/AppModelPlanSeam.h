#pragma once

#include "ui/plan/PlanActions.h"
#include "ui/plan/PlanSource.h"

#include <QPointer>

namespace tavlin {

class AppModel;

// The story plan's seam over the model, holding it weakly: once the model is gone the owner is
// empty and both operations end in a cancellation.
class AppModelPlanSeam final : public PlanSource, public PlanActions
{
    Q_OBJECT

public:
    explicit AppModelPlanSeam(AppModel &model, QObject *parent = nullptr);

    AudioGeneratorPlanOwner currentOwner() const override;
    QCoro::Task<AudioStoryPlanPreviewResult> loadStoryPlanPreview(QUuid fileID, bool build,
                                                                  std::stop_token stop) override;
    QCoro::Task<Written> saveStoryPlanPrefs(QUuid fileID, qint64 expectedRevision,
                                            GeneratedAPI::StoryPlanPrefsUpdateRequest request,
                                            std::stop_token stop) override;

private:
    QPointer<AppModel> m_model;
};

} // namespace tavlin
