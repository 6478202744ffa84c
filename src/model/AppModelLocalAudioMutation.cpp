// The owner token shared by the local-audio flows, and the bound-audio restore run under it.
#include "model/AppModelFlowStates.h"

namespace tavlin {

QCoro::Task<std::optional<bool>> AppModel::restoreBoundLocalAudioIfCurrent(
    QUuid projectID, QUuid fileID, std::optional<qint64> materialRevision, bool flag, std::stop_token stop)
{
    const LocalAudioMutationOwner owner = currentLocalAudioMutationOwner();
    if (owner.projectID != projectID || stop.stop_requested())
        co_return std::nullopt;
    QPointer<AppModel> self(this);
    const bool restored = co_await restoreBoundLocalAudio(projectID, fileID, materialRevision, flag, stop);
    // Superseded when any local-audio flow, the session or the selected project moved on meanwhile.
    if (!self || stop.stop_requested() || currentLocalAudioMutationOwner() != owner)
        co_return std::nullopt;
    co_return !restored;
}

} // namespace tavlin
