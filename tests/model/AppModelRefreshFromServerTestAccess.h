#pragma once

#include "model/AppModelFlowStates.h"

namespace tavlin {

// Arranges and reads the state of the user's refresh, the generator recheck and the upload
// reconcile.
struct AppModelRefreshFromServerTestAccess
{
    static auto &content(AppModel &model) { return model.m_content; }
    static auto &audio(AppModel &model) { return model.m_audio; }
    static auto &upload(AppModel &model) { return model.m_upload; }
    static void settle(AppModel &model, ProjectMaterialsGeneratorMissingPrerequisite missing,
                       std::optional<QUuid> projectID, std::optional<QUuid> fileID,
                       std::optional<qint64> materialRevision, std::optional<QUuid> attemptID)
    {
        model.settleGeneratorAvailabilityRecheck(missing, projectID, fileID, materialRevision, attemptID);
    }
    static void reconcileUpload(AppModel &model, bool keepProcessingAudio)
    {
        model.reconcileAudioUploadForRefresh(keepProcessingAudio);
    }
};

} // namespace tavlin
