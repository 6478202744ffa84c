// Applying the service's current XML file to the open project: the XML facet, the project XML
// upload state, the attached timeline's selection evidence and preview identity, and the timeline
// summary. Runs synchronously inside the hydration's materials transaction.
#include "model/AppModelFlowStates.h"

#include "api/TextPredicates.h"
#include "model/TimelineSummaryTurn.h"

namespace tavlin {

namespace {

using EvidenceStatus = ProjectTimelineSelectionEvidenceStatus;

bool isCanonical(const std::optional<ProjectTimelineSelectionEvidence> &evidence)
{
    return evidence && evidence->status == EvidenceStatus::canonical;
}

} // namespace

// Compares against the XML now in the materials, so it has to be asked before a new XML state is
// published.
bool AppModel::xmlHydrationMatchesUploadReceipt(QUuid projectID) const
{
    const ProjectMaterialsState materials = effectiveMaterials();
    if (materials.xml.kind != CurrentXMLMaterialHydrationState::Kind::resolved ||
        materials.xml.projectID != projectID)
        return false;
    return uploadReceiptMatchesCurrentXML(projectID, materials.xml.fileID, materials);
}

// A late answer is dropped whole: the project must still be selected and each generation that was
// passed must still be current. A generation left out is not checked. For example, an answer for
// timeline generation 3 changes nothing once the timeline is at 4.
void AppModel::applyCurrentXMLMaterial(const CurrentXMLMaterialIdentity &xml, QUuid projectID,
                                       std::optional<Generation> expectedTimelineGeneration,
                                       std::optional<Generation> expectedHydrationGeneration,
                                       std::optional<Generation> expectedSessionGeneration)
{
    if (m_projects.selectedProjectID != projectID)
        return;
    if ((expectedTimelineGeneration && *expectedTimelineGeneration != m_xml.timelineGeneration) ||
        (expectedHydrationGeneration && *expectedHydrationGeneration != m_audio.cloudHydrationGeneration) ||
        (expectedSessionGeneration && *expectedSessionGeneration != m_session.generation))
        return;

    // The edit borrows state and digest by reference, so it must run before publishXML returns.
    const auto publishXML = [this](CurrentXMLMaterialHydrationState state, std::optional<QString> digest) {
        publishMaterials(
            [&state, &digest](ProjectMaterialsState::Draft &draft) { draft.setXMLHydration(state, digest); });
    };

    switch (xml.state) {
    case CurrentMaterialIdentityState::empty: {
        // Only an upload that the shown XML confirmed is taken back.
        const bool hadMatchingXML = xmlHydrationMatchesUploadReceipt(projectID);
        // From here the XML is no longer resolved, so a receipt match could not be found any more;
        // hence it was read first.
        publishXML(CurrentXMLMaterialHydrationState::empty(), std::nullopt);
        if (hadMatchingXML)
            reconcileXMLUploadWithMaterials(projectID, effectiveMaterials());
        startXMLTimelineSummary(projectID, std::nullopt, false);
        break;
    }
    case CurrentMaterialIdentityState::unresolved:
        publishXML(CurrentXMLMaterialHydrationState::unresolved(), std::nullopt);
        startXMLTimelineSummary(projectID, std::nullopt, false);
        break;
    case CurrentMaterialIdentityState::resolved:
        // A resolved answer without both IDs is published as failed. This path leaves the function
        // early, so the export is reset here without asking who owns it.
        if (!xml.fileID || !xml.contextID) {
            publishXML(CurrentXMLMaterialHydrationState::failed(), std::nullopt);
            startXMLTimelineSummary(projectID, std::nullopt, false);
            resetNarrativeExport(true);
            return;
        }
        applyResolvedXMLMaterial(xml, projectID, *xml.fileID, *xml.contextID);
        break;
    }

    // Judged last, against the state left by whichever branch ran above.
    const auto &owner = m_refresh.narrativeExportOwner;
    if (owner && !isNarrativeExportOwnerCurrent(*owner))
        resetNarrativeExport(true);
}

// Evidence, receipt and demotions are settled before the new XML is published; reconciling the
// upload, the summary and the final evidence record follow. Only a stored receipt with the same
// file and digest makes this function record canonical evidence; resolved XML alone does not.
void AppModel::applyResolvedXMLMaterial(const CurrentXMLMaterialIdentity &xml, QUuid projectID, QUuid fileID,
                                        QUuid contextID)
{
    std::optional<qint64> materialRevision;
    if (const auto revision = effectiveMaterials().revision; revision && revision->projectID == projectID)
        materialRevision = revision->revision;

    // Every decision below reads the evidence as found here, whatever the demotions write.
    const std::optional<ProjectTimelineSelectionEvidence> evidence = xmlHydrationSelectionEvidence(projectID);

    // The service's digest counts only in its exact form; the stored receipt's is compared lowered.
    std::optional<ProjectXMLUploadReceipt> matchedReceipt;
    if (xml.storageSha256 && isHexDigest(*xml.storageSha256)) {
        auto receipt = persistedProjectXMLUploadReceipt(projectID);
        if (receipt && receipt->fileID == fileID && receipt->serverStorageSHA256 &&
            receipt->serverStorageSHA256->toLower() == xml.storageSha256->toLower())
            matchedReceipt = std::move(receipt);
    }
    // Not the opposite of matchedReceipt: with a stored receipt for another file or digest there
    // is no match, yet none is missing, and the completed upload is not reset below.
    const bool persistedReceiptMissing = !persistedProjectXMLUploadReceipt(projectID);

    bool evidenceDemoted = false;
    // File and context must both match. The flag keeps the upload reset below from running in the
    // same pass as this demotion.
    if (isCanonical(evidence) &&
        (evidence->canonicalFileID != fileID || evidence->canonicalContextID != contextID)) {
        demoteCanonicalSelectionEvidence(evidence, projectID);
        evidenceDemoted = true;
    }
    if (isCanonical(evidence) && hasUnconfirmedPreparedProjectXML(projectID, fileID, effectiveMaterials()))
        demoteCanonicalSelectionEvidence(evidence, projectID);

    const bool previewLoaded = m_timeline.previewState.loadedPreview() != nullptr;
    const auto &previewIdentity = m_xml.restoredPreviewIdentity;
    // A preview identity restored for another file or context is forgotten unless the evidence is
    // canonical. If there was no evidence at all but a preview is loaded, the selection is
    // recorded as provisional.
    if (previewIdentity && previewIdentity->projectID == projectID &&
        (previewIdentity->fileID != fileID || previewIdentity->contextID != contextID) &&
        !isCanonical(evidence)) {
        m_xml.restoredPreviewIdentity.reset();
        if (!evidence && previewLoaded)
            recordTimelineSelectionEvidence(projectID, EvidenceStatus::provisional);
    }

    // Same file and context but another revision: evidence canonical at 5 with 6 now current
    // becomes provisional. With a matching receipt it is recorded as canonical again, at 6,
    // further down. Having no current revision also counts as a difference.
    if (isCanonical(evidence) && evidence->projectID == projectID && evidence->canonicalFileID == fileID &&
        evidence->canonicalContextID == contextID && evidence->canonicalMaterialRevision != materialRevision)
        demoteRevisionStaleSelectionEvidence(*evidence, projectID);

    // Concerns a completed upload that no stored receipt backs; provisional evidence, or a
    // demotion made just above, holds the reset back.
    if (!matchedReceipt && persistedReceiptMissing &&
        m_xml.uploadState.kind == ProjectXMLUploadState::Kind::completed && !evidenceDemoted &&
        (!evidence || evidence->status != EvidenceStatus::provisional))
        resetProjectXMLUploadUnlessCurrent(fileID);

    const auto resolved =
        CurrentXMLMaterialHydrationState::resolved(projectID, fileID, contextID, xml.lifecycleStatus);
    const std::optional<QString> digest = xml.storageSha256;
    publishMaterials([&resolved, &digest](ProjectMaterialsState::Draft &draft) {
        draft.setXMLHydration(resolved, digest);
    });
    // Reads the materials after the publish, so the upload state is compared with the new XML.
    reconcileXMLUploadWithMaterials(projectID, effectiveMaterials());
    startXMLTimelineSummary(projectID, TimelinePreviewSnapshotIdentity{projectID, fileID, contextID},
                            matchedReceipt.has_value());
    if (matchedReceipt) {
        persistTimelinePreviewSnapshot(projectID, fileID, contextID);
        recordTimelineSelectionEvidence(projectID, EvidenceStatus::canonical, fileID, contextID,
                                        materialRevision);
    } else if (!evidence && previewLoaded) {
        // The evidence is still the value read at the start, so this can repeat the provisional
        // record made above.
        recordTimelineSelectionEvidence(projectID, EvidenceStatus::provisional);
    }
}

// Restored evidence for this project wins over the store. A read error or a record for another
// project sets the restoration state and then comes back empty, so the caller goes on as if there
// were no evidence.
std::optional<ProjectTimelineSelectionEvidence> AppModel::xmlHydrationSelectionEvidence(QUuid projectID)
{
    const auto &restored = m_xml.restoredSelectionEvidence;
    if (restored && restored->projectID == projectID)
        return restored;
    if (!m_persistence.evidenceStore)
        return std::nullopt;
    auto stored = m_persistence.evidenceStore->timelineSelectionEvidence(projectID);
    if (!stored) {
        setLocalTimelineRestorationState(stored.error() == TimelinePreviewSnapshotStoreError::invalidData
                                             ? LocalTimelinePersistenceFailure::evidenceCorrupt
                                             : LocalTimelinePersistenceFailure::evidenceReadbackFailed,
                                         projectID, std::nullopt);
        return std::nullopt;
    }
    // An empty entry is no error and falls through to the return.
    if (*stored && (*stored)->projectID != projectID) {
        setLocalTimelineRestorationState(LocalTimelinePersistenceFailure::evidenceProjectMismatch, projectID,
                                         std::nullopt);
        return std::nullopt;
    }
    return std::move(*stored);
}

// The provisional replacement is written first and adopted in memory only once that succeeded, so
// after a failure this function leaves m_xml.restoredSelectionEvidence as it was. A replacement
// that cannot be made is reported as a failed save.
void AppModel::demoteRevisionStaleSelectionEvidence(const ProjectTimelineSelectionEvidence &evidence,
                                                    QUuid projectID)
{
    const auto replacement =
        ProjectTimelineSelectionEvidence::make(projectID, evidence.response, EvidenceStatus::provisional);
    const std::optional<LocalTimelinePersistenceFailure> failure =
        replacement ? writeSelectionEvidence(*replacement, false)
                    : LocalTimelinePersistenceFailure::evidenceSaveFailed;
    if (failure) {
        setLocalTimelineRestorationState(*failure, projectID, std::nullopt);
        return;
    }
    m_xml.restoredSelectionEvidence = *replacement;
}

void AppModel::startXMLTimelineSummary(QUuid projectID,
                                       std::optional<TimelinePreviewSnapshotIdentity> resolvedXML,
                                       bool receiptMatched)
{
    // The summary store answers asynchronously. A summary whose hydration, project or session moved
    // on before it started is left to the newer one.
    QPointer<AppModel> self(this);
    // Captured before the task starts and compared when it runs: a summary begun under hydration 3
    // quits if 4 has started.
    const Generation hydration = m_audio.cloudHydrationGeneration;
    const Generation session = m_session.generation;
    // The step's turn is taken now, so it publishes before the steps this hydration starts after it.
    auto turn = std::make_shared<TimelineSummaryTurn>(m_xml.summarySteps);
    startNamedTask(std::nullopt, std::nullopt,
                   [self, projectID, resolvedXML, receiptMatched, hydration, session,
                    turn](std::stop_token stop) -> QCoro::Task<void> {
                       // The pointer is tested first, because the comparisons after it read
                       // members of a model that may be gone.
                       if (!self || stop.stop_requested() ||
                           self->m_audio.cloudHydrationGeneration != hydration ||
                           !self->isSummaryResultCurrent(projectID, session))
                           co_return;
                       // Resolved XML leads to that file's summary; empty, unresolved and failed
                       // XML fall back to the stored one.
                       if (resolvedXML)
                           co_await self->resolveTimelineSummary(
                               projectID, resolvedXML->fileID, resolvedXML->contextID, receiptMatched, turn);
                       else
                           co_await self->restoreStoredTimelineSummary(projectID, turn);
                   });
}

} // namespace tavlin
