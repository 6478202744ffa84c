// The attachment of a timeline to the open project and its restoration after a relaunch.
#include "model/AppModelFlowStates.h"

namespace tavlin {

// Moves the timeline attachment of the open project through its states and publishes why a
// restoration failed. A selection opens an attachment under a new generation, and the later steps
// carry that generation on, so an unforced interruption meant for an older one is ignored. Steps
// and reports for a project that is no longer selected are dropped. A change of project also
// raises the generation and returns to idle, while the portable XML session is reset in either
// case.
void AppModel::resetLocalTimelineAttachment(std::optional<QUuid> previous)
{
    if (previous != m_projects.selectedProjectID) {
        ++m_timeline.attachmentGeneration;
        publish(m_timeline.attachmentState, LocalTimelineAttachmentState::idle());
        publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.exactWaveformIdentity.reset(); });
    }
    resetPortableXMLSession();
}

// Repeating the call for a project that is already selecting returns the running generation. With
// the counter at 4 the first call gives 5 and a repeat gives 5 again; once preparing has begun, a
// new selection gives 6.
AppModel::Generation AppModel::beginLocalTimelineSelection(QUuid projectID)
{
    const auto &state = m_timeline.attachmentState;
    if (state.kind == LocalTimelineAttachmentState::Kind::selecting && state.projectID == projectID)
        return state.generation;
    const Generation generation = ++m_timeline.attachmentGeneration;
    publish(m_timeline.attachmentState, LocalTimelineAttachmentState::make(LocalTimelineAttachmentState::Kind::selecting,
                                                                           projectID, generation));
    return generation;
}

// Returns copies, so the pair stays valid when a later publication replaces the attachment state.
std::optional<std::pair<QUuid, AppModel::Generation>> AppModel::currentLocalTimelineAttachment() const
{
    const auto &state = m_timeline.attachmentState;
    if (state.kind == LocalTimelineAttachmentState::Kind::idle)
        return std::nullopt;
    return std::pair{state.projectID, Generation(state.generation)};
}

// Has no effect while idle, so a selection for the same project must come first. Calling it again
// with another phase republishes preparing under the same generation.
void AppModel::beginLocalTimelineAttachment(QUuid projectID, TimelineImportPhase phase)
{
    const auto current = currentLocalTimelineAttachment();
    if (!current || current->first != projectID || m_projects.selectedProjectID != projectID)
        return;
    publish(m_timeline.attachmentState, LocalTimelineAttachmentState::make(LocalTimelineAttachmentState::Kind::preparing,
                                                                           projectID, current->second, phase));
}

void AppModel::finishLocalTimelineAttachment(QUuid projectID, LocalTimelineAttachmentState::Kind outcome)
{
    // The outcome is checked only in builds with Qt assertions enabled; elsewhere the given kind
    // is published as it is.
    Q_ASSERT(outcome == LocalTimelineAttachmentState::Kind::localReady
             || outcome == LocalTimelineAttachmentState::Kind::cloudVerifying
             || outcome == LocalTimelineAttachmentState::Kind::cloudVerificationFailed
             || outcome == LocalTimelineAttachmentState::Kind::failed);
    const auto current = currentLocalTimelineAttachment();
    if (!current || current->first != projectID || m_projects.selectedProjectID != projectID)
        return;
    publish(m_timeline.attachmentState, LocalTimelineAttachmentState::make(outcome, projectID, current->second));
}

void AppModel::interruptLocalTimelineAttachment(Generation generation, bool force)
{
    const auto current = currentLocalTimelineAttachment();
    if (!current || m_projects.selectedProjectID != current->first)
        return;
    // An interruption for generation 4 does not touch an attachment at 5 unless force is set. The
    // selected project has to match even then.
    if (!force && generation != current->second)
        return;
    using Kind = LocalTimelineAttachmentState::Kind;
    switch (m_timeline.attachmentState.kind) {
    // Nothing has been prepared yet, so an interrupted selection returns to idle instead of
    // showing a failure.
    case Kind::selecting:
        publish(m_timeline.attachmentState, LocalTimelineAttachmentState::idle());
        break;
    case Kind::preparing:
    case Kind::cloudVerifying: {
        // With a receipt for this project the interruption ends as cloudVerificationFailed,
        // without one as failed. A receipt of another project counts as none.
        const bool hasReceipt = m_timeline.xmlReceipt && m_timeline.xmlReceipt->projectID == current->first;
        publish(m_timeline.attachmentState,
                LocalTimelineAttachmentState::make(hasReceipt ? Kind::cloudVerificationFailed : Kind::failed,
                                                   current->first, current->second));
        break;
    }
    // Settled states stay, so a late interruption does not overwrite a result.
    case Kind::idle:
    case Kind::localReady:
    case Kind::cloudVerificationFailed:
    case Kind::failed:
        break;
    }
}

// A report without an attempt needs only the selected project to match. One with an attempt must
// also come from the current, unstopped restoration.
void AppModel::setLocalTimelineRestorationState(LocalTimelinePersistenceFailure failure, QUuid projectID,
                                                std::optional<TimelineRestoreAttempt> attempt, std::stop_token stop)
{
    if (m_projects.selectedProjectID != projectID)
        return;
    if (attempt && !isCurrentTimelineRestoreAttempt(*attempt, stop))
        return;
    publish(m_timeline.persistenceFailure, failure);
    publish(m_timeline.restorationState, LocalTimelineRestorationState::persistenceFailed(projectID, failure));
}

bool AppModel::isCurrentTimelineRestoreAttempt(const TimelineRestoreAttempt &attempt, std::stop_token stop) const
{
    // A finished task counts as outdated even when the attempt still matches, so such reports have
    // to be made while restoreTask is running.
    if (stop.stop_requested() || m_timeline.restoreTask.isFinished())
        return false;
    if (m_timeline.restoreAttempt != attempt)
        return false;
    return m_projects.selectedProjectID == attempt.projectID;
}

// Applies only when a receipt for this project is held. Unlike setLocalTimelineRestorationState,
// it leaves persistenceFailure unchanged.
void AppModel::reportLocalTimelineCloudValidationFailure(AudioCloudHydrationFailure failure, QUuid projectID)
{
    if (m_projects.selectedProjectID != projectID)
        return;
    if (!m_timeline.xmlReceipt || m_timeline.xmlReceipt->projectID != projectID)
        return;
    publish(m_timeline.restorationState, LocalTimelineRestorationState::cloudValidationFailed(projectID, failure));
}

} // namespace tavlin
