// Resets of neighbouring flows that the session and project flows run.
#include "model/AppModelFlowStates.h"

#include "media/TimelinePreviewSnapshotStore.h"

namespace tavlin {

void AppModel::refreshCurrentMaterialsReset()
{
    resetCloudMaterialsState(true, std::nullopt);
    // Emptied along with the cloud state, so a generation recorded as started for the previous
    // project does not remain on record for the next one.
    m_audio.startedCloudHydrationGeneration.reset();
}

void AppModel::resetStoryStateForAudioChange()
{
    resetStoryStateForAudioChange(true, true);
}

void AppModel::clearPreparedProjectXML()
{
    resetProjectXMLPreparation(true, true);
}

void AppModel::applyResolvedCloudAudioIdentity(bool clearsUploadLanguage)
{
    resetAudioUpload(false, false, clearsUploadLanguage, true);
}

// Ends the running mixdown: a later result of it is no longer current. Callers publish the materials.
void AppModel::resetMixdown()
{
    m_audio.mixdownTask.cancel();
    m_audio.mixdownTask = {};
    ++m_audio.mixdownGeneration;
    m_gating.reconnectMixdownOwner.reset();
    clearMixdownEstimate();
}

// The mixdown ownership goes in both cases; the recovery state and provenance go only with the
// flag. All changes sit in one draft, so they are published together.
void AppModel::resetLocalAudioMaterials(bool resetsLocalAudio)
{
    publishMaterials([resetsLocalAudio](ProjectMaterialsState::Draft &draft) {
        draft.setMixdownOwnership(std::nullopt);
        if (resetsLocalAudio) {
            draft.playbackRecovery = LocalAudioPlaybackRecoveryState::unavailable();
            draft.localProvenance = MaterialsLocalAudioProvenance::unknown;
        }
    });
}

// With closing false, the recovery state and provenance keep the values they had, and the caller
// has to deal with them: openProject sets the provenance to unknown before it gets here.
void AppModel::publishLocalAudioReset(bool closing)
{
    publishMaterials([closing](ProjectMaterialsState::Draft &draft) {
        draft.mixdown = LocalAudioMixdownState::idle();
        draft.mixdownOwnership.reset();
        draft.exactWaveformIdentity.reset();
        if (closing) {
            draft.playbackRecovery = LocalAudioPlaybackRecoveryState::unavailable();
            draft.localProvenance = MaterialsLocalAudioProvenance::unknown;
        }
    });
}

void AppModel::clearLocalTimelineSelection()
{
    m_timeline.restoreTask.cancel();
    m_timeline.restoreTask = {};
    m_timeline.restoreAttempt.reset();
    // Cancelling may come too late for work that is about to finish, so the three counters move on
    // as well: a result that carries a number from before this point no longer matches.
    ++m_timeline.restoreGeneration;
    ++m_xml.timelineGeneration;
    ++m_timeline.attachmentGeneration;
    publish(m_timeline.attachmentState, LocalTimelineAttachmentState::idle());
    publish(m_timeline.restorationState, LocalTimelineRestorationState::idle());
    publish(m_timeline.mediaSearchState, LocalMediaSearchState::idle());
    m_xml.restoredPreviewIdentity.reset();
    m_xml.prepared.reset();
    publish(m_timeline.previewState, TimelinePreviewState::idle());
    publish(m_timeline.importPhase, TimelineImportPhase::idle);
    publish(m_timeline.xmlReceipt, std::nullopt);
}

// Rebinds the per-project stores to the given project, or to fallbacks and empty values when there
// is none. Nothing bound to the previous project may be left behind in a store that is managed per
// project.
void AppModel::configureProjectStores(std::optional<QUuid> projectID)
{
    // Evidence survives only if it names the project being opened. With evidence for A, opening B
    // or passing no project clears it. The order of the tests matters, since the last one
    // dereferences both optionals.
    if (!projectID || !m_xml.restoredSelectionEvidence || m_xml.restoredSelectionEvidence->projectID != *projectID)
        m_xml.restoredSelectionEvidence.reset();
    publish(m_timeline.mediaRoots, QList<LocalMediaRootReference>{});
    // With the flag off, the resolver already in place is kept across projects. The sanitizer, the
    // rederiver and the artifact directory follow the same scheme.
    if (m_timeline.usesProjectLocalMediaResolver) {
        std::optional<LocalMediaResolver> own;
        if (projectID && m_timeline.projectResolver)
            own = m_timeline.projectResolver(*projectID);
        // A missing project, a missing factory and a factory that returns nothing all end in the
        // fallback, so the previous project's resolver is replaced in each case.
        m_timeline.resolver = own ? std::move(*own) : makeEphemeralLocalMediaStores();
    }
    if (m_timeline.usesProjectTimelineSanitizer) {
        std::optional<TimelineSanitizer> own;
        if (projectID && m_timeline.projectSanitizer)
            own = m_timeline.projectSanitizer(*projectID);
        // Identities from the fallback are stable only for the life of that sanitizer.
        m_timeline.sanitizer = own ? std::move(*own) : defaultTimelineSanitizer();
    }
    if (m_timeline.usesProjectTimelineLocatorRederiver) {
        // There is no fallback here, so the old value is cleared first and stays empty unless the
        // factory supplies a new one.
        m_timeline.locatorRederiver.reset();
        if (projectID && m_timeline.projectLocatorRederiver)
            m_timeline.locatorRederiver = m_timeline.projectLocatorRederiver(*projectID);
    }
    m_timeline.previewSnapshotStore =
        projectID && m_timeline.projectPreviewSnapshotStore ? m_timeline.projectPreviewSnapshotStore(*projectID) : nullptr;
    m_persistence.evidenceStore =
        projectID && m_persistence.projectEvidenceStore ? m_persistence.projectEvidenceStore(*projectID) : nullptr;
    if (m_audio.usesProjectAudioArtifactDirectory) {
        // While this is empty, startLocalAudioPlaybackRecovery does not start a task and reports
        // bindingUnavailable.
        m_audio.artifactDirectory.reset();
        if (projectID && m_audio.projectArtifactDirectory)
            m_audio.artifactDirectory = m_audio.projectArtifactDirectory(*projectID);
    }
    // These two come last so that they run with the stores of the new project already bound.
    rehydrateProjectXMLUploadReceipt(projectID);
    restoreLocalTimelineContinuity(projectID);
}

// The flag only reaches publishLocalAudioReset. openProject passes true when the session has no
// project list and false when it switches projects.
void AppModel::resetProjectLocalWork(bool closing)
{
    clearPreparedProjectXML();
    applyResolvedCloudAudioIdentity(true);
    applyResolvedCloudAudioIdentity(false);
    // The mixdown task is ended before the idle state is published, because resetMixdown itself
    // leaves the mixdown and its ownership in the materials untouched.
    resetMixdown();
    publishLocalAudioReset(closing);
    clearLocalTimelineSelection();
}

} // namespace tavlin
