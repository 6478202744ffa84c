// Derived reads over the prepared project XML, its upload receipt and the cloud's XML material.
#include "model/AppModelFlowStates.h"

#include "api/TextPredicates.h"

namespace tavlin {

namespace {

// These reads decide how far the local timeline and the cloud's XML can be treated as the same
// thing, and they change nothing. They build on each other: the prepared XML must belong to the
// selected project and the current timeline generation, the persisted receipt must match its input
// digest, and the receipt's storage digest must match the cloud material. The continuity and
// export answers add the timeline summary and, after a restoration, the stored selection evidence.
// The XML and summary checks read the committed materials unless a caller passes others in.
bool isXMLResolvedFor(const CurrentXMLMaterialHydrationState &xml, QUuid projectID)
{
    return xml.kind == CurrentXMLMaterialHydrationState::Kind::resolved && xml.projectID == projectID;
}

bool isImporting(TimelineImportPhase phase)
{
    return phase == TimelineImportPhase::readingXML || phase == TimelineImportPhase::parsing
           || phase == TimelineImportPhase::locatingMedia || phase == TimelineImportPhase::preparingAudio;
}

} // namespace

std::optional<ProjectMaterialsRevision> AppModel::materialsRevision() const
{
    return m_materials.committed.revision;
}

std::optional<PreparedProjectXML> AppModel::preparedProjectXML(QUuid projectID) const
{
    const auto &prepared = m_xml.prepared;
    // The generation check retires XML from an earlier timeline. XML prepared under generation 3
    // is withheld as soon as the counter reads 4, even though it is still stored and names the
    // right project.
    if (m_projects.selectedProjectID != projectID || !prepared || prepared->projectID != projectID
        || prepared->timelineGeneration != m_xml.timelineGeneration)
        return std::nullopt;
    return prepared;
}

std::optional<QByteArray> AppModel::currentPreparedProjectXMLData() const
{
    if (!m_projects.selectedProjectID)
        return std::nullopt;
    if (const auto prepared = preparedProjectXML(*m_projects.selectedProjectID))
        return prepared->data;
    return std::nullopt;
}

std::optional<QString> AppModel::currentPreparedProjectXMLInputSHA256() const
{
    if (!m_projects.selectedProjectID)
        return std::nullopt;
    if (const auto prepared = preparedProjectXML(*m_projects.selectedProjectID))
        return prepared->rawInputSHA256;
    return std::nullopt;
}

std::optional<ProjectXMLUploadReceipt> AppModel::persistedProjectXMLUploadReceipt(QUuid projectID) const
{
    // Going through the prepared XML applies the project and generation checks first. A receipt on
    // its own, with no current XML to compare it with, therefore counts as none.
    const auto prepared = preparedProjectXML(projectID);
    if (!prepared)
        return std::nullopt;
    if (!m_timeline.xmlReceipt || m_timeline.xmlReceipt->projectID != projectID)
        return std::nullopt;
    // The input digest has to be present and well formed before it is compared, so two missing or
    // malformed digests cannot pass as a match.
    if (!prepared->rawInputSHA256 || !isHexDigest(*prepared->rawInputSHA256))
        return std::nullopt;
    const auto &receipt = m_xml.persistedReceipt;
    // A receipt of a schema version other than 2 is treated like a missing one.
    if (!receipt || receipt->schemaVersion != 2 || !receipt->isValid() || receipt->projectID != projectID)
        return std::nullopt;
    // Both digests are lowered before comparison, so AB12 and ab12 would count as equal here; a
    // difference in letter case alone does not void a receipt.
    if (!receipt->inputSHA256 || receipt->inputSHA256->toLower() != prepared->rawInputSHA256->toLower())
        return std::nullopt;
    return receipt;
}

std::optional<ProjectXMLUploadReceipt>
AppModel::xmlUploadReceiptMatchesMaterials(QUuid projectID, QUuid fileID,
                                           const std::optional<ProjectMaterialsState> &materials) const
{
    // A caller can test materials that are not committed yet by passing them in; with none given,
    // the committed ones are used.
    const ProjectMaterialsState &m = materials ? *materials : m_materials.committed;
    if (!isXMLResolvedFor(m.xml, projectID) || m.xml.fileID != fileID)
        return std::nullopt;
    if (!m.xmlStorageSHA256 || !isHexDigest(*m.xmlStorageSHA256))
        return std::nullopt;
    const auto receipt = persistedProjectXMLUploadReceipt(projectID);
    // This closes the chain between the two sides. The persisted receipt already matches the local
    // input digest, and here its server digest must match the cloud's, so the receipt links the
    // prepared XML to the very file the cloud holds.
    if (!receipt || receipt->fileID != fileID || !receipt->serverStorageSHA256
        || receipt->serverStorageSHA256->toLower() != m.xmlStorageSHA256->toLower())
        return std::nullopt;
    return receipt;
}

bool AppModel::uploadReceiptMatchesCurrentXML(QUuid projectID, QUuid fileID,
                                              const std::optional<ProjectMaterialsState> &materials) const
{
    return xmlUploadReceiptMatchesMaterials(projectID, fileID, materials).has_value();
}

// No prepared XML means there is nothing to confirm, so the answer is false. Prepared XML with no
// cloud file to compare it with is unconfirmed by definition, and otherwise the receipt decides.
bool AppModel::hasUnconfirmedPreparedProjectXML(QUuid projectID, std::optional<QUuid> fileID,
                                                const std::optional<ProjectMaterialsState> &materials) const
{
    if (!preparedProjectXML(projectID))
        return false;
    if (!fileID)
        return true;
    return !uploadReceiptMatchesCurrentXML(projectID, *fileID, materials);
}

bool AppModel::summaryAgrees(QUuid projectID, QUuid fileID, QUuid contextID) const
{
    const auto &summary = m_materials.committed.timelineSummary;
    if (summary.kind != ProjectTimelineSummaryState::Kind::loaded || !summary.snapshot)
        return false;
    const auto &s = *summary.snapshot;
    return s.isValid() && s.projectID == projectID && s.fileID == fileID && s.contextID == contextID;
}

bool AppModel::timelineSummaryConfirmedByReceipt(QUuid projectID, QUuid fileID, QUuid contextID) const
{
    if (!uploadReceiptMatchesCurrentXML(projectID, fileID))
        return false;
    // A summary that is not loaded cannot contradict the receipt, so the receipt alone is enough.
    // Once one is loaded it must agree in project, file and context.
    if (m_materials.committed.timelineSummary.kind != ProjectTimelineSummaryState::Kind::loaded)
        return true;
    return summaryAgrees(projectID, fileID, contextID);
}

// Continuity needs a loaded preview, a revision and a resolved XML for the selected project. After
// that, either of two proofs will do: an upload receipt that matches the cloud XML, or evidence
// kept from a restored selection.
bool AppModel::hasExactLocalTimelineContinuity() const
{
    const auto &selected = m_projects.selectedProjectID;
    if (!selected || !m_timeline.previewState.loadedPreview())
        return false;
    const QUuid s = *selected;
    const auto &m = m_materials.committed;
    if (!m.revision || m.revision->projectID != s)
        return false;
    const qint64 revision = m.revision->revision;
    if (!isXMLResolvedFor(m.xml, s))
        return false;
    const QUuid f = m.xml.fileID;
    const QUuid c = m.xml.contextID;
    // Unconfirmed prepared XML ends the check before the restored evidence is considered.
    // Otherwise evidence about an earlier timeline could vouch for XML that the cloud does not
    // hold.
    if (hasUnconfirmedPreparedProjectXML(s, f))
        return false;
    if (timelineSummaryConfirmedByReceipt(s, f, c))
        return true;
    const auto &evidence = m_xml.restoredSelectionEvidence;
    // The evidence must be canonical and name the same file, context and revision as the
    // materials. Evidence recorded at revision 7 fails against materials at 8, even if file and
    // context are unchanged.
    if (!evidence || evidence->projectID != s || evidence->status != ProjectTimelineSelectionEvidenceStatus::canonical
        || evidence->canonicalFileID != f || evidence->canonicalContextID != c
        || evidence->canonicalMaterialRevision != revision || m_xml.restoredSummaryValidationFailed)
        return false;
    if (m.timelineSummary.kind != ProjectTimelineSummaryState::Kind::loaded)
        return true;
    return summaryAgrees(s, f, c);
}

// Continuity is sufficient by itself. Without it, the paths below all need a loaded summary that
// agrees, whereas continuity accepts one that has not been loaded.
bool AppModel::timelineVerifiedForExport() const
{
    if (hasExactLocalTimelineContinuity())
        return true;
    if (!m_projects.selectedProjectID)
        return false;
    const QUuid s = *m_projects.selectedProjectID;
    const auto &m = m_materials.committed;
    const bool resolved = isXMLResolvedFor(m.xml, s);
    const bool receiptMatches = resolved && uploadReceiptMatchesCurrentXML(s, m.xml.fileID);
    // Local XML that the receipt does not tie to the cloud file blocks the export here, before a
    // matching cloud summary can approve it. With no prepared XML the cloud's own material may
    // still be enough.
    if (preparedProjectXML(s) && !receiptMatches)
        return false;
    if (m.revision && m.revision->projectID == s && resolved && summaryAgrees(s, m.xml.fileID, m.xml.contextID)
        && !m_xml.restoredSummaryValidationFailed)
        return true;
    // A matching receipt makes up for a missing revision or a failed validation of the restored
    // summary, both of which rule out the branch above. The summary still has to agree.
    if (!receiptMatches)
        return false;
    return summaryAgrees(s, m.xml.fileID, m.xml.contextID);
}

std::optional<TimelinePreview> AppModel::currentTimelinePreview() const
{
    const auto *preview = m_timeline.previewState.loadedPreview();
    if (!m_projects.selectedProjectID || !preview)
        return std::nullopt;
    const QUuid s = *m_projects.selectedProjectID;
    const auto &prepared = m_xml.prepared;
    // The preview is shown if it is backed by prepared XML of this timeline generation, or else by
    // a restored preview identity whose summary validation has not failed. A loaded preview
    // without either backing is withheld.
    if (prepared && prepared->projectID == s && prepared->timelineGeneration == m_xml.timelineGeneration)
        return *preview;
    if (m_xml.restoredPreviewIdentity && m_xml.restoredPreviewIdentity->projectID == s
        && !m_xml.restoredSummaryValidationFailed)
        return *preview;
    return std::nullopt;
}

// This asks for less than the continuity check: it is enough that something local is tied to the
// selected project, whether or not it agrees with the cloud.
bool AppModel::hasKnownLocalTimelineBinding() const
{
    if (!m_projects.selectedProjectID)
        return false;
    const QUuid s = *m_projects.selectedProjectID;
    if (m_timeline.xmlReceipt && m_timeline.xmlReceipt->projectID == s)
        return true;
    using Restoration = LocalTimelineRestorationState::Kind;
    // These kinds count as a binding without a loaded preview, so a timeline that is being
    // restored, or whose restoration ran into trouble, is not mistaken for having none.
    switch (m_timeline.restorationState.kind) {
    case Restoration::restoring:
    case Restoration::relinkRequired:
    case Restoration::cloudValidationFailed:
    case Restoration::persistenceFailed:
        return true;
    default:
        break;
    }
    const bool loaded = m_timeline.previewState.loadedPreview() != nullptr;
    if (m_timeline.restorationState.kind == Restoration::ready && m_xml.prepared && m_xml.prepared->projectID == s
        && loaded)
        return true;
    // From here on the binding rests on restored or persisted records, which count while a preview
    // is loaded and the restored summary has not failed validation.
    if (m_xml.restoredSummaryValidationFailed || !loaded)
        return false;
    if (m_xml.restoredPreviewIdentity && m_xml.restoredPreviewIdentity->projectID == s)
        return true;
    if (m_xml.restoredSelectionEvidence && m_xml.restoredSelectionEvidence->projectID == s)
        return true;
    return persistedProjectXMLUploadReceipt(s).has_value();
}

bool AppModel::projectXMLSyncPending() const
{
    if (isImporting(m_timeline.importPhase))
        return true;
    if (m_xml.uploadState.kind == ProjectXMLUploadState::Kind::uploading)
        return true;
    // An idle cloud XML has not been resolved yet. With a preview and a valid receipt in hand
    // there is something to compare it with, so the sync is still pending; without them idle means
    // no work is outstanding.
    if (m_materials.committed.xml.kind == CurrentXMLMaterialHydrationState::Kind::idle)
        return m_timeline.previewState.loadedPreview() && m_projects.selectedProjectID
               && persistedProjectXMLUploadReceipt(*m_projects.selectedProjectID);
    return false;
}

bool AppModel::canStartProjectXMLUpload() const
{
    if (!m_projects.selectedProjectID)
        return false;
    const QUuid s = *m_projects.selectedProjectID;
    if (!m_timeline.xmlReceipt || m_timeline.xmlReceipt->projectID != s)
        return false;
    if (!m_xml.uploadCoordinator)
        return false;
    if (m_timeline.mediaSearchState.kind == LocalMediaSearchState::Kind::searching)
        return false;
    if (m_timeline.attachmentState.isBusy())
        return false;
    // Missing prepared XML does not prevent an upload if a rederiver exists, since the upload run
    // can reopen the source and prepare it again.
    if (!preparedProjectXML(s) && !m_timeline.locatorRederiver)
        return false;
    const auto &replacement = m_xml.replacementState;
    switch (replacement.kind) {
    case ProjectXMLReplacementState::Kind::none:
    case ProjectXMLReplacementState::Kind::replaced:
        break;
    // A confirmation covers the timeline it was given for. If the request names generation 3 and
    // the current one is 4, the user has agreed to a different replacement and the upload is
    // refused.
    case ProjectXMLReplacementState::Kind::confirmed:
        if (replacement.request.projectID != s
            || replacement.request.replacementTimelineGeneration != m_xml.timelineGeneration)
            return false;
        break;
    case ProjectXMLReplacementState::Kind::confirmationRequired:
        return false;
    }
    switch (m_xml.uploadState.kind) {
    case ProjectXMLUploadState::Kind::idle:
        return true;
    case ProjectXMLUploadState::Kind::failed:
        // A failed upload may be started again, except when the receipt could not be persisted.
        // Completed and running uploads are refused too, until the upload state changes.
        return m_xml.uploadState.failure != ProjectXMLUploadFailure::receiptPersistenceFailed;
    case ProjectXMLUploadState::Kind::completed:
    case ProjectXMLUploadState::Kind::uploading:
        return false;
    }
    return false;
}

bool AppModel::sourceEditReviewAllowed() const
{
    const auto &owner = m_projects.sourceEditReviewOwner;
    if (!owner || m_projects.selectedProjectID != owner->first)
        return false;
    // The owner pair names a project and a file, and the file that can be read now must match
    // both. This read uses the effective materials and not the committed ones.
    const auto identity = effectiveMaterials().audioReadDisposition.readableIdentity();
    return identity && identity->projectID == owner->first && identity->fileID == owner->second;
}

} // namespace tavlin
