// The model's reads of its flows' state, and the checks against it that the header declares.
#include "model/AppModelFlowStates.h"

namespace tavlin {

// Binds to the live member, so a caller holding this reference sees later changes to the engine
// state. Take a copy when a before-and-after comparison is needed. The other accessors here that
// return a const reference behave the same way.
auto AppModel::engineState() const -> const EngineState &
{
    return m_engine.state;
}

// Returned by value, so the result is a snapshot that does not follow later changes to the
// session.
auto AppModel::sessionTokenPersistence() const -> SessionTokenPersistence
{
    return m_session.tokenPersistence;
}

bool AppModel::isSessionTokenKeychainLost() const
{
    return m_session.tokenKeychainLost;
}

auto AppModel::sessionState() const -> const SessionState &
{
    return m_session.state;
}

// The reference is to the live set. Code that loops over it while calling anything that may add or
// remove an ID must loop over a copy, because changing a QSet invalidates its iterators. The copy
// is cheap, since Qt containers share their data until one side is modified.
auto AppModel::pendingProjectDeletionIDs() const -> const QSet<QUuid> &
{
    return m_projects.pendingDeletionIDs;
}

auto AppModel::projectCreationState() const -> const ProjectCreationState &
{
    return m_projects.creationState;
}

// An empty optional means no project ID is stored. Test it before dereferencing, and copy the ID
// if it has to outlive a change of selection.
auto AppModel::selectedProjectID() const -> const std::optional<QUuid> &
{
    return m_projects.selectedProjectID;
}

auto AppModel::selectedAudioUploadLanguage() const -> const std::optional<AudioUploadLanguage> &
{
    return m_audio.selectedUploadLanguage;
}

// Reads a stored flag and works nothing out here, so the answer is as recent as the last write to
// m_session.
auto AppModel::canAnalyzeAudioStories() const -> bool
{
    return m_session.canAnalyzeAudioStories;
}

auto AppModel::updaterProjectWrites() const -> std::int64_t
{
    return m_projects.updaterProjectWrites;
}

auto AppModel::desktopAccountUser() const -> const std::optional<GeneratedAPI::UserResponse> &
{
    return m_account.user;
}

auto AppModel::emailVerificationRequest() const -> const DesktopEmailVerificationRequest &
{
    return m_account.request;
}

auto AppModel::unavailableRecoveryPersistence() const -> const std::set<RecoveryPersistenceOwner> &
{
    return m_session.unavailableRecoveryPersistence;
}

// Hands out the committed materials. A transaction still in progress is held in a separate member
// and read through pendingMaterialsTransaction(), so the two can differ while one is pending.
// silentSourcesOfReadyMixdown() starts from this committed view.
auto AppModel::materials() const -> const ProjectMaterialsState &
{
    return m_materials.committed;
}

auto AppModel::localTimelineXMLReceipt() const -> const std::optional<LocalTimelineXMLReceipt> &
{
    return m_timeline.xmlReceipt;
}

auto AppModel::localTimelineAttachmentState() const -> const LocalTimelineAttachmentState &
{
    return m_timeline.attachmentState;
}

auto AppModel::localTimelineRestorationState() const -> const LocalTimelineRestorationState &
{
    return m_timeline.restorationState;
}

auto AppModel::localTimelinePersistenceFailure() const
    -> const std::optional<LocalTimelinePersistenceFailure> &
{
    return m_timeline.persistenceFailure;
}

auto AppModel::timelineImportPhase() const -> TimelineImportPhase
{
    return m_timeline.importPhase;
}

// An empty result and 0 are different answers: empty means no percentage is stored, while 0 is a
// stored percentage. Test with has_value() rather than comparing the number.
std::optional<int> AppModel::timelineReadPercent() const
{
    return m_timeline.readPercent;
}

auto AppModel::timelineState() const -> const TimelinePreviewState &
{
    return m_timeline.previewState;
}

auto AppModel::localMediaSearchState() const -> const LocalMediaSearchState &
{
    return m_timeline.mediaSearchState;
}

auto AppModel::projectXMLUploadState() const -> const ProjectXMLUploadState &
{
    return m_xml.uploadState;
}

auto AppModel::projectXMLReplacementState() const -> const ProjectXMLReplacementState &
{
    return m_xml.replacementState;
}

auto AppModel::portableXMLDownloadState() const -> const PortableXMLDownloadSessionState &
{
    return m_portableXML.state;
}

auto AppModel::audioTranscriptState() const -> const AudioTranscriptState &
{
    return m_content.transcriptState;
}

auto AppModel::audioSpeakerNames() const -> const AudioSpeakerNames &
{
    return m_content.speakerNames;
}

auto AppModel::legacyAudioApprovalState() const -> const LegacyAudioApprovalState &
{
    return m_content.legacyApprovalState;
}

auto AppModel::audioMaterialSummaryState() const -> const AudioMaterialSummaryState &
{
    return m_content.materialSummaryState;
}

auto AppModel::audioStoriesState() const -> const AudioStoriesState &
{
    return m_content.storiesState;
}

auto AppModel::audioStoryDetailState() const -> const AudioStoryDetailState &
{
    return m_content.storyDetailState;
}

auto AppModel::narrativeFCPXMLExportState() const -> const NarrativeFCPXMLExportState &
{
    return m_content.narrativeExportState;
}

auto AppModel::existingAudioRecoveryState() const -> const ExistingAudioRecoveryState &
{
    return m_content.existingAudioRecoveryState;
}

auto AppModel::materialsRefreshReceipt() const -> const MaterialsRefreshReceipt &
{
    return m_content.refreshReceipt;
}

auto AppModel::audioShortSourceGeneration() const -> Generation
{
    return m_content.shortSourceGeneration;
}

auto AppModel::audioArtifactDirectory() const -> const std::optional<QString> &
{
    return m_audio.artifactDirectory;
}

auto AppModel::timelineSanitizer() const -> const TimelineSanitizer &
{
    return m_timeline.sanitizer;
}

auto AppModel::localMediaResolver() const -> const LocalMediaResolver &
{
    return m_timeline.resolver;
}

// Lends a raw pointer while ownership stays with the smart pointer in m_timeline. It is null when
// no store is held, so check it before use; never delete it or keep it beyond the life of the
// store.
auto AppModel::timelinePreviewSnapshotStore() const -> TimelinePreviewSnapshotStore *
{
    return m_timeline.previewSnapshotStore.get();
}

// The same value that isCurrentSession() and isCurrentCreation() compare against. Work that
// finishes later can keep a copy from its start and pass it back to learn whether the session has
// moved on.
auto AppModel::sessionGeneration() const -> Generation
{
    return m_session.generation;
}

// This list is kept with the session state and not in m_projects, so code that resets or replaces
// m_session affects it too.
auto AppModel::lastKnownGoodProjects() const -> const QList<GeneratedAPI::ProjectResponse> &
{
    return m_session.lastKnownGoodProjects;
}

auto AppModel::authenticatedUserID() const -> const std::optional<QUuid> &
{
    return m_session.authenticatedUserID;
}

// Tells whether a clear is pending without exposing its contents. The presence of the optional is
// the whole signal, so resetting it is what turns this false.
auto AppModel::hasPendingUnauthorizedSessionClear() const -> bool
{
    return m_session.pendingUnauthorizedClear.has_value();
}

auto AppModel::pendingMaterialsTransaction() const
    -> const std::optional<PendingProjectMaterialsTransaction> &
{
    return m_materials.transaction;
}

// Returns a copy of the handle, unlike accessors such as audioUploadTask() that return a
// reference. A caller's copy does not change when the model later stores a different task.
auto AppModel::portableXMLCapabilityTask() const -> TaskHandle
{
    return m_portableXML.capabilityTask;
}

// Returning the shared pointer by reference adds no owner. Copy it to keep the session alive
// across a call that might replace or reset the member, and check it for null first.
auto AppModel::portableXMLDownloadSession() const -> const std::shared_ptr<PortableXMLDownloadSession> &
{
    return m_portableXML.session;
}

auto AppModel::localMediaSources() const -> const QList<LocalMediaReference> &
{
    return m_timeline.mediaSources;
}

auto AppModel::projectCreationTask() const -> TaskHandle
{
    return m_projects.creationTask;
}

auto AppModel::engineLifecycleGeneration() const -> Generation
{
    return m_engine.lifecycleGeneration;
}

auto AppModel::didStart() const -> bool
{
    return m_session.didStart;
}

// A one-way latch: it sets the flag and takes no argument to clear it, so calling it again changes
// nothing. didStart() reads the same flag.
auto AppModel::setDidStart() -> void
{
    m_session.didStart = true;
}

// As with the download session, the reference does not extend the sidecar's life. Copy the shared
// pointer before work during which the model could drop it.
auto AppModel::sidecar() const -> const std::shared_ptr<EngineSidecar> &
{
    return m_engine.sidecar;
}

auto AppModel::materialsAudioDeduplicationState() const -> const MaterialsAudioDeduplicationState &
{
    return m_gating.deduplicationState;
}

auto AppModel::materialsReconnectIntent() const -> const std::optional<MaterialsReconnectIntent> &
{
    return m_gating.reconnectIntent;
}

auto AppModel::materialsReconnectMixdownOwner() const -> const std::optional<MaterialsReconnectMixdownOwner> &
{
    return m_gating.reconnectMixdownOwner;
}

auto AppModel::audioMixdownETAEstimator() const -> const LocalAudioMixdownETAEstimator &
{
    return m_gating.mixdownETAEstimator;
}

auto AppModel::audioMixdownEstimatedRemainingSeconds() const -> const std::optional<std::int64_t> &
{
    return m_audio.mixdownEstimatedRemainingSeconds;
}

// The stored pair ties a list of silent sources to the artifact it was measured on, and the list
// is returned only if that artifact equals the ready one. With artifact A ready and a pair (A, [x,
// y]), the result is [x, y]; once B is ready and the pair still names A, the result is empty. An
// empty list can therefore mean no ready mixdown, no recorded pair, a pair for another artifact,
// or a recorded list with no entries.
QStringList AppModel::silentSourcesOfReadyMixdown() const
{
    const LocalAudioMixdownArtifact *ready = materials().mixdown.readyArtifact();
    // The order matters: the null test and the optional test must come before the comparison,
    // which dereferences both. Short-circuiting stops at the first failure.
    if (!ready || !m_audio.mixdownSilentSources || !(m_audio.mixdownSilentSources->first == ready->artifact))
        return {};
    return m_audio.mixdownSilentSources->second;
}

auto AppModel::audioMixdownGeneration() const -> Generation
{
    return m_audio.mixdownGeneration;
}

// This counter lives in m_xml, whereas timelineRestoreGeneration() reads a different one from
// m_timeline. The two are not interchangeable when checking whether a result is stale.
auto AppModel::timelineGeneration() const -> Generation
{
    return m_xml.timelineGeneration;
}

auto AppModel::localAudioPlaybackRecoveryGeneration() const -> Generation
{
    return m_gating.playbackRecoveryGeneration;
}

auto AppModel::projectAudioDownloadGeneration() const -> Generation
{
    return m_gating.projectAudioDownloadGeneration;
}

auto AppModel::localMediaSearchGeneration() const -> Generation
{
    return m_gating.localMediaSearchGeneration;
}

auto AppModel::localMediaRelinkState() const -> const LocalMediaRelinkState &
{
    return m_gating.localMediaRelinkState;
}

auto AppModel::audioContentReadGeneration() const -> Generation
{
    return m_refresh.contentReadGeneration;
}

auto AppModel::audioCloudHydrationGeneration() const -> Generation
{
    return m_audio.cloudHydrationGeneration;
}

auto AppModel::audioUploadGeneration() const -> Generation
{
    return m_audio.uploadGeneration;
}

auto AppModel::audioCloudHydrationTask() const -> const TaskHandle &
{
    return m_audio.cloudHydrationTask;
}

auto AppModel::audioMaterialSummaryProjectID() const -> const std::optional<QUuid> &
{
    return m_content.materialSummaryProjectID;
}

auto AppModel::audioStoryRevisionGuardState() const -> const AudioStoryRevisionGuardState &
{
    return m_refresh.storyRevisionGuardState;
}

auto AppModel::audioStoryRevisionEvidence() const -> const std::optional<AudioStoryRevisionEvidence> &
{
    return m_refresh.storyRevisionEvidence;
}

// Despite the similar name, this returns a borrowed store pointer and not a Generation. The
// counter for shorts is audioShortsGenerationGeneration(). The pointer is null when no store is
// held.
auto AppModel::audioShortGeneration() const -> AudioShortGenerationStore *
{
    return m_shortGeneration.store.get();
}

// The narrative export is spread over several groups: its state is in m_content, its owner, task
// and generation are in m_refresh, and its recovery options and API are in m_narrativeExport. A
// change that resets an export has to consider all of them.
auto AppModel::narrativeFCPXMLExportOwner() const -> const std::optional<NarrativeFCPXMLExportOwner> &
{
    return m_refresh.narrativeExportOwner;
}

auto AppModel::narrativeExportRecoveryOptions() const -> const std::optional<NarrativeExportRecoveryOptions> &
{
    return m_narrativeExport.recoveryOptions;
}

auto AppModel::narrativeFCPXMLExportTask() const -> const TaskHandle &
{
    return m_refresh.narrativeExportTask;
}

auto AppModel::audioStoryMutationOwner() const -> const std::optional<QUuid> &
{
    return m_content.storyMutationOwner;
}

auto AppModel::audioStoryMutationMaterialOwner() const
    -> const std::optional<AudioStoryMutationMaterialOwner> &
{
    return m_content.storyMutationMaterialOwner;
}

auto AppModel::audioStoryMaterialEpoch() const -> Generation
{
    return m_refresh.storyMaterialEpoch;
}

auto AppModel::audioStoryRevisionRefreshGeneration() const -> Generation
{
    return m_refresh.storyRevisionGeneration;
}

auto AppModel::audioStoryRevisionRefreshTask() const -> const TaskHandle &
{
    return m_refresh.storyRevisionTask;
}

auto AppModel::audioStoryCompletionRefreshState() const -> const AudioStoryCompletionRefreshState &
{
    return m_scenarioCompletion.state;
}

auto AppModel::scenarioGenerationCompletionOwner() const
    -> const std::optional<ScenarioGenerationCompletionOwner> &
{
    return m_scenarioCompletion.owner;
}

auto AppModel::scenarioGenerationCompletionTask() const -> const TaskHandle &
{
    return m_scenarioCompletion.task;
}

auto AppModel::audioQuotesState() const -> const AudioQuotesState &
{
    return m_reads.quotesState;
}

auto AppModel::audioStoriesProjectID() const -> const std::optional<QUuid> &
{
    return m_content.storiesProjectID;
}

auto AppModel::audioStorySelectionGeneration() const -> Generation
{
    return m_reads.storySelectionGeneration;
}

auto AppModel::audioStoryDetailTask() const -> const TaskHandle &
{
    return m_reads.storyDetailTask;
}

auto AppModel::exportStoryListRetryTask() const -> const TaskHandle &
{
    return m_upload.exportStoryListRetryTask;
}

auto AppModel::exportStoryListRetryGeneration() const -> Generation
{
    return m_upload.exportStoryListRetryGeneration;
}

auto AppModel::narrativeFCPXMLExportGeneration() const -> Generation
{
    return m_refresh.narrativeExportGeneration;
}

// The analysis state is read from m_reads, but the matching task comes from m_ingest, so resetting
// one group leaves the other untouched.
auto AppModel::audioStoryAnalysisState() const -> const AudioStoryAnalysisState &
{
    return m_reads.storyAnalysisState;
}

auto AppModel::audioStoryAnalysisTask() const -> const TaskHandle &
{
    return m_ingest.storyAnalysisTask;
}

auto AppModel::scenarioGenerationTerminalGeneration() const -> Generation
{
    return m_choice.terminalGeneration;
}

// Empty when no generation is marked active. Comparing the optional directly with
// scenarioGenerationTerminalGeneration() is well defined, because an empty optional never equals a
// value.
auto AppModel::activeScenarioGenerationTerminalGeneration() const -> const std::optional<Generation> &
{
    return m_choice.activeTerminalGeneration;
}

auto AppModel::timelinePreviewTask() const -> const TaskHandle &
{
    return m_gating.timelinePreviewTask;
}

auto AppModel::timelineRestoreTask() const -> const TaskHandle &
{
    return m_timeline.restoreTask;
}

auto AppModel::timelineRestoreGeneration() const -> Generation
{
    return m_timeline.restoreGeneration;
}

auto AppModel::timelineRestoreAttempt() const -> const std::optional<TimelineRestoreAttempt> &
{
    return m_timeline.restoreAttempt;
}

auto AppModel::projectMaterialsTask() const -> const TaskHandle &
{
    return m_choice.projectMaterialsTask;
}

auto AppModel::pendingProjectXMLReplacementCandidate() const
    -> const std::optional<ProjectXMLReplacementCandidate> &
{
    return m_xml.pendingReplacementCandidate;
}

auto AppModel::pendingTimelineSource() const -> const std::optional<PendingTimelineSource> &
{
    return m_attach.pendingSource;
}

auto AppModel::projectTimelineSummaryDraft() const -> const std::optional<ProjectTimelineSummaryDraft> &
{
    return m_gating.timelineSummaryDraft;
}

auto AppModel::legacyAudioApprovalRequiresScenarioGenerationBlock() const -> bool
{
    return m_pins.legacyApprovalRequiresScenarioGenerationBlock;
}

auto AppModel::degradedLegacyAudioApprovalContext() const -> const std::optional<LegacyAudioApprovalContext> &
{
    return m_pins.degradedLegacyApprovalContext;
}

// The state comes from m_pins, while the generation and task for the same work are in m_refresh.
// It is returned by value, so read it again after anything that may change it.
auto AppModel::audioShortsGenerationState() const -> AudioShortsGenerationState
{
    return m_pins.shortsState;
}

auto AppModel::audioShortsGenerationGeneration() const -> Generation
{
    return m_refresh.shortsGeneration;
}

auto AppModel::audioShortsGenerationTask() const -> const TaskHandle &
{
    return m_refresh.shortsTask;
}

// Borrowed pointer, null when no store is held. projectTimelineSummaryStore() follows the same
// rule, and the two stores are held separately, so one being present says nothing about the other.
auto AppModel::timelineSelectionEvidenceStore() const -> ProjectTimelineSelectionEvidenceStore *
{
    return m_persistence.evidenceStore.get();
}

auto AppModel::projectTimelineSummaryStore() const -> ProjectTimelineSummaryStore *
{
    return m_persistence.summaryStore.get();
}

auto AppModel::restoredTimelineSelectionEvidence() const
    -> const std::optional<ProjectTimelineSelectionEvidence> &
{
    return m_xml.restoredSelectionEvidence;
}

auto AppModel::restoredTimelinePreviewIdentity() const
    -> const std::optional<TimelinePreviewSnapshotIdentity> &
{
    return m_xml.restoredPreviewIdentity;
}

auto AppModel::restoredTimelineSummaryValidationFailed() const -> bool
{
    return m_xml.restoredSummaryValidationFailed;
}

// A project with no entry is simply absent from the hash. Use contains() or constFind() when that
// differs from a default-constructed continuity, since value() returns a default for a missing
// key. References and iterators into the hash must not be held across a change to it.
auto AppModel::localTimelineContinuityByProjectID() const
    -> const QHash<QUuid, ProjectLocalTimelineContinuity> &
{
    return m_xml.continuityByProjectID;
}

auto AppModel::localMediaRoots() const -> const QList<LocalMediaRootReference> &
{
    return m_timeline.mediaRoots;
}

auto AppModel::localMediaMessage() const -> const std::optional<QString> &
{
    return m_localMedia.message;
}

auto AppModel::localMediaCoordinator() const -> const std::optional<TimelineLocalMediaCoordinator> &
{
    return m_localMedia.coordinator;
}

auto AppModel::localMediaRelinkTask() const -> const TaskHandle &
{
    return m_gating.localMediaRelinkTask;
}

auto AppModel::localMediaRelinkGeneration() const -> Generation
{
    return m_gating.localMediaRelinkGeneration;
}

auto AppModel::localMediaRelativeResolutionTask() const -> const TaskHandle &
{
    return m_gating.localMediaRelativeResolutionTask;
}

auto AppModel::audioProcessingIdentityStore() const -> AudioProcessingIdentityStore *
{
    return m_ingest.identityStore.get();
}

auto AppModel::audioUploadFailure() const -> const std::optional<AudioUploadFailure> &
{
    return m_upload.failure;
}

auto AppModel::audioUploadCapability() const -> const std::optional<AudioUploadCapability> &
{
    return m_upload.capability;
}

auto AppModel::audioUploadNeedsConfirmation() const -> bool
{
    return m_audio.uploadNeedsConfirmation;
}

auto AppModel::activeAudioUploadOperationID() const -> const std::optional<QUuid> &
{
    return m_audio.activeUploadOperationID;
}

auto AppModel::audioUploadTask() const -> const TaskHandle &
{
    return m_audio.uploadTask;
}

// Exposes just the presence of the coordinator, so callers can test for it without reaching the
// object itself.
auto AppModel::hasAudioUploadCoordinator() const -> bool
{
    return m_upload.coordinator.has_value();
}

auto AppModel::portableXMLTokenTask() const -> const TaskHandle &
{
    return m_portableXML.tokenTask;
}

auto AppModel::localAudioPlaybackRecoveryTask() const -> const TaskHandle &
{
    return m_gating.playbackRecoveryTask;
}

auto AppModel::audioMixdownTask() const -> const TaskHandle &
{
    return m_audio.mixdownTask;
}

auto AppModel::projectXMLUploadTask() const -> const TaskHandle &
{
    return m_xml.uploadTask;
}

auto AppModel::projectXMLUploadGeneration() const -> Generation
{
    return m_xml.uploadGeneration;
}

// The handle is in m_download, but the matching generation, projectAudioDownloadGeneration(), is
// in m_gating. Code that replaces this task has to deal with both groups.
auto AppModel::projectAudioDownloadTask() const -> TaskHandle
{
    return m_download.task;
}

auto AppModel::legacyAudioApprovalRefreshInProgress() const -> bool
{
    return m_legacyApproval.refreshInProgress;
}

// Tests for equality, not order, so a generation from any other session fails. With the session at
// 5, a kept value of 5 passes and 4 does not.
auto AppModel::isCurrentSession(Generation generation) const -> bool
{
    return generation == m_session.generation;
}

// Both counters must match, because a creation can be out of date in two ways: another creation
// has replaced it, or the session has changed underneath it. With creation at 3 and session at 7,
// (3, 7) passes, while (2, 7) and (3, 6) both fail.
auto AppModel::isCurrentCreation(Generation creation, Generation session) const -> bool
{
    return creation == m_projects.creationGeneration && session == m_session.generation;
}

// Reports whether an API object is set, which says nothing about whether a request through it
// would succeed.
auto AppModel::hasNarrativeFCPXMLAPI() const -> bool
{
    return m_narrativeExport.api != nullptr;
}
} // namespace tavlin
