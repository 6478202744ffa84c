// What an attached timeline leaves behind that must follow the cloud's view of the project: the
// timeline summary, the preview snapshot (read back after saving), the upload state with its
// receipt, and the pending reconnect.
#include "model/AppModelFlowStates.h"

#include "media/ProjectTimelineSummaryStore.h"
#include "media/TimelinePreviewLocalPathRedaction.h"
#include "media/TimelinePreviewSnapshotStore.h"
#include "model/LocalTimelinePersistenceOperationError.h"
#include "model/TimelineSummaryTurn.h"
#include "platform/LogCategories.h"

#include <QPointer>

#include <variant>

namespace tavlin {

namespace {

using SnapshotWriteError =
    std::variant<TimelinePreviewSnapshotStoreError, LocalTimelinePersistenceOperationError>;

// The fingerprint is taken first because the payload is then moved into the snapshot. A payload
// that yields no fingerprint is reported as invalidData, and validate() can still refuse the
// finished pair with its own error.
std::expected<TimelinePreviewSnapshot, SnapshotWriteError>
makePreviewSnapshot(TimelinePreviewSnapshotPayload payload)
{
    const coding::Result<QString> fingerprint = payload.fingerprint();
    if (!fingerprint)
        return std::unexpected(TimelinePreviewSnapshotStoreError::invalidData);
    TimelinePreviewSnapshot snapshot{std::move(payload), *fingerprint};
    if (const auto valid = snapshot.validate(); !valid)
        return std::unexpected(valid.error());
    return snapshot;
}

// A save that reports success is not enough: the snapshot is loaded again by its project id and
// must equal the one handed in.
std::expected<void, SnapshotWriteError> saveAndReadBack(TimelinePreviewSnapshotStore &store,
                                                        const TimelinePreviewSnapshot &snapshot)
{
    if (const auto saved = store.saveSnapshot(snapshot); !saved)
        return std::unexpected(saved.error());
    const auto readBack = store.loadSnapshot(snapshot.payload.projectID);
    // Three outcomes count as a mismatch: the load failed, it found nothing, or it found a
    // snapshot that differs.
    if (!readBack || !*readBack || **readBack != snapshot)
        return std::unexpected(LocalTimelinePersistenceOperationError::readbackMismatch);
    return {};
}

// The three ids come from the caller and not from the draft, which ties the summary to the file
// and context it is being resolved for. The remaining fields are copied unchanged.
ProjectTimelineSummarySnapshot summaryFromDraft(const ProjectTimelineSummaryDraft &draft, QUuid projectID,
                                                QUuid fileID, QUuid contextID)
{
    ProjectTimelineSummarySnapshot snapshot;
    snapshot.formatVersion = 1;
    snapshot.projectID = projectID;
    snapshot.fileID = fileID;
    snapshot.contextID = contextID;
    snapshot.displayName = draft.displayName;
    snapshot.dialect = draft.dialect;
    snapshot.durationSeconds = draft.durationSeconds;
    snapshot.framesPerSecond = draft.framesPerSecond;
    snapshot.clipCount = draft.clipCount;
    snapshot.sourceCount = draft.sourceCount;
    snapshot.resolvedMediaCount = draft.resolvedMediaCount;
    snapshot.missingMediaCount = draft.missingMediaCount;
    snapshot.warningCount = draft.warningCount;
    return snapshot;
}

} // namespace

// Both parts are needed: the same project can be selected again in a later session, and the
// selection can change within one session.
bool AppModel::isSummaryResultCurrent(QUuid projectID, Generation sessionGeneration) const
{
    return m_projects.selectedProjectID == projectID && m_session.generation == sessionGeneration;
}

// The flag is set before the state is published, so whatever runs on that publish finds the two in
// agreement.
void AppModel::publishTimelineSummary(ProjectTimelineSummaryState state, bool validationFailed)
{
    m_xml.restoredSummaryValidationFailed = validationFailed;
    publishMaterials(
        [state = std::move(state)](ProjectMaterialsState::Draft &draft) { draft.timelineSummary = state; });
}

// Returns the turn once the earlier steps have ended, or an empty pointer when the result would no
// longer be wanted. The caller holds the turn for the rest of its body, which keeps later steps
// waiting until it is done.
QCoro::Task<std::shared_ptr<TimelineSummaryTurn>>
AppModel::takeTimelineSummaryTurn(QUuid projectID, std::shared_ptr<TimelineSummaryTurn> turn)
{
    // A caller that already holds a turn passes it in and keeps that place in the order. Otherwise
    // a new one is opened here, before any suspension.
    std::shared_ptr<TimelineSummaryTurn> held =
        turn ? std::move(turn) : std::make_shared<TimelineSummaryTurn>(m_xml.summarySteps);
    if (!held->mustWait())
        co_return held;
    QPointer<AppModel> self(this);
    const Generation session = m_session.generation;
    auto earlier = held->earlierStepsEnded();
    co_await std::move(earlier);
    // The wait may outlast the model, the selection or the session. The empty pointer tells the
    // caller to stop before it touches a member.
    if (!self || !isSummaryResultCurrent(projectID, session))
        co_return std::shared_ptr<TimelineSummaryTurn>();
    co_return held;
}

// Shows what the store still holds for the project as previouslyConnected. No file or context id
// is known at this point, so only the project and the record's own validity are checked, while
// resolveTimelineSummary compares all the ids. A record that fails the checks is deleted.
QCoro::Task<void> AppModel::restoreStoredTimelineSummary(QUuid projectID,
                                                         std::shared_ptr<TimelineSummaryTurn> turn)
{
    // The steps of one choice publish in the order they started, so the last word is the latest.
    // The turn is a local: it passes on when the body ends, not when the task is let go of.
    QPointer<AppModel> self(this);
    const Generation session = m_session.generation;
    auto taking = takeTimelineSummaryTurn(projectID, std::move(turn));
    const std::shared_ptr<TimelineSummaryTurn> held = co_await std::move(taking);
    if (!held)
        co_return;
    // The local copy keeps the store alive across the suspensions below. The reading and the
    // deletion run to their end even if the model goes away, and just the publishing depends on
    // it.
    const std::shared_ptr<ProjectTimelineSummaryStore> store = m_persistence.summaryStore;
    if (!store) {
        publishTimelineSummary(ProjectTimelineSummaryState::unresolved(), false);
        co_return;
    }
    auto reading = store->timelineSummary(projectID);
    const auto stored = co_await std::move(reading);
    if (stored && *stored && (*stored)->projectID == projectID && (*stored)->isValid()) {
        if (self && self->isSummaryResultCurrent(projectID, session))
            self->publishTimelineSummary(ProjectTimelineSummaryState::previouslyConnected(**stored), false);
        co_return;
    }
    // The result wraps an optional. A failed read and a record that did not pass the checks above
    // both give true, so the entry is deleted and the validation flag is raised. A successful read
    // that found nothing gives false, so a project without a summary is not reported as a failed
    // validation.
    const bool discard = !stored || *stored;
    if (discard) {
        auto deleting = store->deleteTimelineSummary(projectID);
        co_await std::move(deleting);
    }
    if (self && self->isSummaryResultCurrent(projectID, session))
        self->publishTimelineSummary(ProjectTimelineSummaryState::unresolved(), discard);
}

// Settles the summary against a known file and context. With persistLocalDraft and a draft of this
// project, the draft is saved and shown; otherwise the stored summary is shown if it matches. What
// cannot be matched ends in reconnectRequired.
QCoro::Task<void> AppModel::resolveTimelineSummary(QUuid projectID, QUuid fileID, QUuid contextID,
                                                   bool persistLocalDraft,
                                                   std::shared_ptr<TimelineSummaryTurn> turn)
{
    QPointer<AppModel> self(this);
    const Generation session = m_session.generation;
    auto taking = takeTimelineSummaryTurn(projectID, std::move(turn));
    const std::shared_ptr<TimelineSummaryTurn> held = co_await std::move(taking);
    if (!held)
        co_return;
    const std::shared_ptr<ProjectTimelineSummaryStore> store = m_persistence.summaryStore;
    if (!store) {
        publishTimelineSummary(ProjectTimelineSummaryState::reconnectRequired(), false);
        co_return;
    }
    // This refers to the model's own draft, so its values are copied into the snapshot before the
    // save suspends.
    const auto &draft = m_gating.timelineSummaryDraft;
    if (persistLocalDraft && draft && draft->projectID == projectID) {
        ProjectTimelineSummarySnapshot snapshot = summaryFromDraft(*draft, projectID, fileID, contextID);
        // Named before it is awaited: GCC 12 destroys a temporary argument inside a co_await twice.
        auto saving = store->saveTimelineSummary(snapshot);
        const auto saved = co_await std::move(saving);
        if (!self || !self->isSummaryResultCurrent(projectID, session))
            co_return;
        const RecoveryPersistenceOwner owner = RecoveryPersistenceOwner::timelineSummary(projectID);
        // The set is edited as a copy and published further down if it differs. A save that worked
        // removes this project's owner, an unavailable store adds it, and any other error ends the
        // method with reconnectRequired and the validation flag raised.
        std::set<RecoveryPersistenceOwner> unavailable = self->m_session.unavailableRecoveryPersistence;
        if (saved)
            unavailable.erase(owner);
        else if (saved.error().kind == AudioProcessingIdentityStoreError::Kind::persistenceUnavailable)
            unavailable.insert(owner);
        else {
            self->publishTimelineSummary(ProjectTimelineSummaryState::reconnectRequired(), true);
            co_return;
        }
        if (unavailable != self->m_session.unavailableRecoveryPersistence)
            self->publish(self->m_session.unavailableRecoveryPersistence, std::move(unavailable));
        // The summary is shown even when the keychain refused it: it only will not survive a relaunch.
        self->publishTimelineSummary(ProjectTimelineSummaryState::loaded(std::move(snapshot)), false);
        co_return;
    }

    auto reading = store->timelineSummary(projectID);
    const auto stored = co_await std::move(reading);
    if (stored && *stored) {
        const ProjectTimelineSummarySnapshot &s = **stored;
        // A summary of the right project but of another file or context is not shown as loaded. It
        // falls through to the deletion below, as an invalid one does.
        if (s.projectID == projectID && s.fileID == fileID && s.contextID == contextID && s.isValid()) {
            if (self && self->isSummaryResultCurrent(projectID, session))
                self->publishTimelineSummary(ProjectTimelineSummaryState::loaded(s), false);
            co_return;
        }
    }
    const bool discard = !stored || *stored;
    if (discard) {
        auto deleting = store->deleteTimelineSummary(projectID);
        co_await std::move(deleting);
    }
    if (self && self->isSummaryResultCurrent(projectID, session))
        self->publishTimelineSummary(ProjectTimelineSummaryState::reconnectRequired(), discard);
}

// Runs without suspending, so the preview, the store and the selection cannot be swapped by an
// awaited step midway. It does nothing unless the project is still selected and a preview is
// loaded.
void AppModel::persistTimelinePreviewSnapshot(QUuid projectID, QUuid fileID, QUuid contextID)
{
    const TimelinePreview *preview = m_timeline.previewState.loadedPreview();
    TimelinePreviewSnapshotStore *store = m_timeline.previewSnapshotStore.get();
    if (m_projects.selectedProjectID != projectID || !preview || !store)
        return;
    // Local paths are redacted before makePreviewSnapshot takes the fingerprint, so the
    // fingerprint describes the stored form and not the response held in memory.
    TimelinePreviewSnapshotPayload payload{
        1, projectID, fileID, contextID,
        redactLocalPaths(TimelinePreviewSnapshotResponse::fromResponse(preview->response))};
    std::expected<void, SnapshotWriteError> written;
    if (auto snapshot = makePreviewSnapshot(std::move(payload)))
        written = saveAndReadBack(*store, *snapshot);
    else
        written = std::unexpected(snapshot.error());
    // The identity is recorded after the read-back has matched. A failure leaves the earlier
    // identity in place and is reported through the restoration state.
    if (written) {
        m_xml.restoredPreviewIdentity = TimelinePreviewSnapshotIdentity{projectID, fileID, contextID};
        return;
    }
    // The type held by the variant picks the message: saveAndReadBack reports a mismatch as an
    // operation error, and a refused save as a store error.
    const bool mismatch = std::holds_alternative<LocalTimelinePersistenceOperationError>(written.error());
    setLocalTimelineRestorationState(mismatch ? LocalTimelinePersistenceFailure::snapshotReadbackFailed
                                              : LocalTimelinePersistenceFailure::snapshotSaveFailed,
                                     projectID, std::nullopt);
}

std::optional<QUuid> AppModel::completedProjectXMLUploadFileID() const
{
    if (m_xml.uploadState.kind != ProjectXMLUploadState::Kind::completed)
        return std::nullopt;
    return m_xml.uploadState.completed.fileID;
}

// Leaves a completed upload alone if it is of exactly this file. An empty id forces the reset: it
// is tested first because two empty optionals would otherwise compare equal.
void AppModel::resetProjectXMLUploadUnlessCurrent(std::optional<QUuid> fileID)
{
    if (fileID && fileID == completedProjectXMLUploadFileID())
        return;
    // With no upload and nothing prepared there is nothing to drop, so the generation stays as it
    // is and nothing is published.
    if (m_xml.uploadState.kind == ProjectXMLUploadState::Kind::idle && !m_xml.prepared)
        return;
    m_xml.uploadTask.cancel();
    m_xml.uploadTask = {};
    // Raised along with the cancellation, so work that carries the old number can be told from
    // work started afterwards.
    ++m_xml.uploadGeneration;
    publish(m_xml.uploadState, ProjectXMLUploadState::idle());
    publish(m_xml.replacementState, ProjectXMLReplacementState{});
    m_xml.pendingReplacementCandidate.reset();
    m_xml.prepared.reset();
}

// Refuses in two ways. An intent for another project or timeline generation is left in place and
// merely not returned. One that fits those but no longer fits the hydrated audio or the XML is
// discarded, together with its mixdown.
std::optional<MaterialsReconnectIntent> AppModel::validMaterialsReconnectIntent(Generation timelineGeneration)
{
    const std::optional<MaterialsReconnectIntent> intent = m_gating.reconnectIntent;
    if (!intent || intent->projectID != m_projects.selectedProjectID ||
        intent->timelineGeneration != std::optional(timelineGeneration))
        return std::nullopt;
    const AudioCloudHydrationState &hydration = m_materials.committed.cloudHydration;
    if (intent->hydrationGeneration != m_audio.cloudHydrationGeneration ||
        hydration.kind != AudioCloudHydrationState::Kind::ready || hydration.fileID != intent->audioFileID ||
        !reconnectIntentMatchesCurrentXML(*intent)) {
        discardMaterialsReconnectIntent(*intent);
        return std::nullopt;
    }
    return intent;
}

// An intent that names no XML matches whatever XML is current. One that names a file must also
// name its context; having one id without the other is a mismatch.
bool AppModel::reconnectIntentMatchesCurrentXML(const MaterialsReconnectIntent &intent) const
{
    const bool namesFile = intent.canonicalXMLFileID.has_value();
    if (namesFile != intent.canonicalXMLContextID.has_value())
        return false;
    if (!namesFile)
        return true;
    const ProjectMaterialsState &m = m_materials.committed;
    switch (m.xml.kind) {
    case CurrentXMLMaterialHydrationState::Kind::resolved: {
        // Digests are compared without regard to letter case, so "AB12" equals "ab12". Two absent
        // digests match, but an absent one does not match a present one.
        const auto lower = [](const std::optional<QString> &text) {
            return text ? std::optional(text->toLower()) : std::nullopt;
        };
        return m.xml.projectID == intent.projectID && m.xml.fileID == *intent.canonicalXMLFileID &&
               m.xml.contextID == *intent.canonicalXMLContextID &&
               lower(m.xmlStorageSHA256) == lower(intent.canonicalXMLStorageSHA256);
    }
    // Idle offers no hydrated file to compare with, so a prepared XML for the intent's project is
    // accepted in its place.
    case CurrentXMLMaterialHydrationState::Kind::idle:
        return preparedProjectXML(intent.projectID).has_value();
    case CurrentXMLMaterialHydrationState::Kind::empty:
    case CurrentXMLMaterialHydrationState::Kind::unresolved:
    case CurrentXMLMaterialHydrationState::Kind::failed:
        return false;
    }
    return false;
}

// Compared with the stored intent first, so a call holding an older copy can neither stop the
// mixdown of a newer intent nor clear it.
void AppModel::discardMaterialsReconnectIntent(const MaterialsReconnectIntent &intent)
{
    if (m_gating.reconnectIntent != intent)
        return;
    stopReconnectMixdown(intent);
    m_gating.reconnectIntent.reset();
}

// Everything is cleared before the conditions are tested. Each early return therefore leaves an
// idle upload with no receipt, not that of the previous project.
void AppModel::rehydrateProjectXMLUploadReceipt(std::optional<QUuid> projectID)
{
    m_xml.persistedReceipt.reset();
    publish(m_xml.replacementState, ProjectXMLReplacementState{});
    m_xml.pendingReplacementCandidate.reset();
    publish(m_xml.uploadState, ProjectXMLUploadState::idle());
    if (!projectID || projectID != m_projects.selectedProjectID || !m_xml.uploadCoordinator)
        return;
    auto receipt = m_xml.uploadCoordinator->storedReceipt(*projectID);
    if (!receipt) {
        qCInfo(lcApp, "project XML upload receipt could not be rehydrated");
        return;
    }
    m_xml.persistedReceipt = std::move(*receipt);
}

} // namespace tavlin
