// Recording the loaded preview as the open project's timeline selection evidence, and demoting
// canonical evidence to provisional; every write is read back before it is kept in memory.
#include "model/AppModelFlowStates.h"

namespace tavlin {

// Saves the evidence, reads it back and compares it with what was written. An empty result means
// success. The flag decides just how a failing read is reported: as a save failure or as a
// readback failure.
std::optional<LocalTimelinePersistenceFailure>
AppModel::writeSelectionEvidence(const ProjectTimelineSelectionEvidence &evidence,
                                 bool readErrorIsSaveFailure)
{
    ProjectTimelineSelectionEvidenceStore *store = m_persistence.evidenceStore.get();
    // A missing store is reported in the same way as a failed save.
    if (!store || !store->saveTimelineSelectionEvidence(evidence))
        return LocalTimelinePersistenceFailure::evidenceSaveFailed;
    const auto readBack = store->timelineSelectionEvidence(evidence.projectID);
    if (!readBack)
        return readErrorIsSaveFailure ? LocalTimelinePersistenceFailure::evidenceSaveFailed
                                      : LocalTimelinePersistenceFailure::evidenceReadbackFailed;
    // The read worked but found nothing or something else, for example provisional evidence after
    // canonical was written. This is a readback failure whatever the flag says.
    if (!*readBack || **readBack != evidence)
        return LocalTimelinePersistenceFailure::evidenceReadbackFailed;
    return std::nullopt;
}

// Does nothing unless the given project is the open one, a preview is loaded and a store exists.
// Failures are shown through the local timeline restoration state, as there is no return value.
void AppModel::recordTimelineSelectionEvidence(QUuid projectID, ProjectTimelineSelectionEvidenceStatus status,
                                               std::optional<QUuid> canonicalFileID,
                                               std::optional<QUuid> canonicalContextID,
                                               std::optional<qint64> canonicalMaterialRevision)
{
    if (m_projects.selectedProjectID != projectID)
        return;
    const TimelinePreview *preview = m_timeline.previewState.loadedPreview();
    if (!preview || !m_persistence.evidenceStore)
        return;
    auto evidence = ProjectTimelineSelectionEvidence::make(
        projectID, TimelinePreviewSnapshotResponse::fromResponse(preview->response), status, canonicalFileID,
        canonicalContextID, canonicalMaterialRevision);
    // Evidence that cannot be built from these arguments is reported as a save failure, and
    // nothing is written.
    if (!evidence) {
        setLocalTimelineRestorationState(LocalTimelinePersistenceFailure::evidenceSaveFailed, projectID,
                                         std::nullopt);
        return;
    }
    if (const auto failure = writeSelectionEvidence(*evidence, false)) {
        setLocalTimelineRestorationState(*failure, projectID, std::nullopt);
        return;
    }
    // Memory follows the store: after a failed write the method has already returned, and the
    // earlier evidence in memory is kept.
    m_xml.restoredSelectionEvidence = std::move(*evidence);
}

// Looks for evidence in three places in order: the argument, memory for this project, then the
// store. It returns true only after the provisional version has been written and verified, so
// false also covers evidence that was absent or already provisional.
bool AppModel::demoteCanonicalSelectionEvidence(std::optional<ProjectTimelineSelectionEvidence> evidence,
                                                QUuid projectID)
{
    if (m_projects.selectedProjectID != projectID)
        return false;
    if (!evidence && m_xml.restoredSelectionEvidence &&
        m_xml.restoredSelectionEvidence->projectID == projectID)
        evidence = m_xml.restoredSelectionEvidence;
    if (!evidence && m_persistence.evidenceStore) {
        auto stored = m_persistence.evidenceStore->timelineSelectionEvidence(projectID);
        // A failing read is published, with corrupt data told apart from other errors. A read that
        // simply finds nothing passes on and ends in a quiet false below.
        if (!stored) {
            setLocalTimelineRestorationState(stored.error() == TimelinePreviewSnapshotStoreError::invalidData
                                                 ? LocalTimelinePersistenceFailure::evidenceCorrupt
                                                 : LocalTimelinePersistenceFailure::evidenceReadbackFailed,
                                             projectID, std::nullopt);
            return false;
        }
        evidence = std::move(*stored);
    }
    if (!evidence || evidence->projectID != projectID ||
        evidence->status != ProjectTimelineSelectionEvidenceStatus::canonical)
        return false;

    // The response is carried over unchanged, while the canonical file, context and revision are
    // not passed on.
    auto demoted = ProjectTimelineSelectionEvidence::make(
        projectID, evidence->response, ProjectTimelineSelectionEvidenceStatus::provisional);
    // The failure is preset so that evidence that could not be built is reported as a save failure
    // without touching the store. A successful write replaces it with an empty value.
    std::optional<LocalTimelinePersistenceFailure> failure =
        LocalTimelinePersistenceFailure::evidenceSaveFailed;
    if (demoted)
        failure = writeSelectionEvidence(*demoted, true);
    if (failure) {
        setLocalTimelineRestorationState(*failure, projectID, std::nullopt);
        return false;
    }
    m_xml.restoredSelectionEvidence = std::move(*demoted);
    return true;
}

} // namespace tavlin
