// The end of a timeline attachment: a failed or replaced reconnect is dropped, the local
// timeline is remembered per project, and the chosen source is committed for relaunch.
#include "model/AppModelFlowStates.h"

#include <QPointer>

namespace tavlin {

void AppModel::stopReconnectMixdown(const MaterialsReconnectIntent &intent)
{
    // A mixdown that another flow started is left running.
    if (!m_gating.reconnectMixdownOwner || m_gating.reconnectMixdownOwner->intent != intent)
        return;
    resetMixdown();
    publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.clearLocalMixdown(false, false); });
}

void AppModel::cancelMaterialsReconnect(Generation timelineGeneration, bool force)
{
    const std::optional<MaterialsReconnectIntent> intent = m_gating.reconnectIntent;
    if (!intent || (!force && intent->timelineGeneration != std::optional(timelineGeneration)))
        return;
    stopReconnectMixdown(*intent);
    m_gating.reconnectIntent.reset();
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.setPlaybackRecovery(LocalAudioPlaybackRecoveryState::failed(
            LocalAudioPlaybackRecoveryFailure::timelineReconnectFailed));
    });
}

void AppModel::rememberLocalTimelineContinuity(const LocalTimelineXMLReceipt &receipt,
                                               const PreparedProjectXML &preparedXML)
{
    if (preparedXML.projectID != receipt.projectID)
        return;
    m_xml.continuityByProjectID.insert(receipt.projectID,
                                       ProjectLocalTimelineContinuity{receipt, preparedXML});
}

QCoro::Task<std::expected<void, TimelineLocatorRederivationFailure>>
AppModel::commitPendingTimelineSource(QUuid projectID, Generation generation)
{
    using Failure = TimelineLocatorRederivationFailure;
    const auto persistenceFailed =
        std::unexpected(Failure(TimelineLocatorRederivationError::persistenceFailed));
    const auto pending = m_attach.pendingSource;
    if (!pending || pending->projectID != projectID || pending->generation != generation)
        co_return {};
    if (m_projects.selectedProjectID != projectID || m_xml.timelineGeneration != generation)
        co_return {};

    QPointer<AppModel> self(this);
    const auto stillCurrent = [self, projectID, generation] {
        return self && self->m_projects.selectedProjectID == projectID &&
               self->m_xml.timelineGeneration == generation;
    };
    const std::shared_ptr<TimelineLocatorRederiver> rederiver = pending->rederiver;
    if (!rederiver || !rederiver->store)
        co_return persistenceFailed;
    const std::shared_ptr<TimelineSourceBookmarkStore> store = rederiver->store;
    // Tasks are named before they are awaited: GCC 12 destroys a temporary argument inside a
    // co_await expression twice.
    QCoro::Task<TimelineSourceBookmarkStore::Result<void>> saving = store->save(pending->source.bookmark);
    const auto saved = co_await std::move(saving);
    if (!saved)
        co_return persistenceFailed;
    if (!stillCurrent())
        co_return std::unexpected(Failure(Cancelled{}));
    auto loading = rederiver->loadSourceBookmark();
    const auto loaded = co_await std::move(loading);
    // Bytes other than the ones saved would restore some other source after a relaunch.
    if (!loaded || !*loaded || (*loaded)->isEmpty() || **loaded != pending->source.bookmark)
        co_return persistenceFailed;
    if (!stillCurrent())
        co_return std::unexpected(Failure(Cancelled{}));

    m_attach.pendingSource.reset();
    if (m_timeline.xmlReceipt && m_xml.prepared)
        rememberLocalTimelineContinuity(*m_timeline.xmlReceipt, *m_xml.prepared);
    demoteCanonicalSelectionEvidence(std::nullopt, projectID);
    recordTimelineSelectionEvidence(projectID, ProjectTimelineSelectionEvidenceStatus::provisional);
    co_return {};
}

} // namespace tavlin
