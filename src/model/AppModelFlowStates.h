#pragma once

// The state of the model's flows, one record per flow, with the records their runs carry. Only the
// model's own sources and its white-box tests include this header; everyone else reads the model
// through its public surface in model/AppModel.h.

#include "model/AppModel.h"

#include <QFuture>

namespace tavlin {

struct AppModel::ShortGenerationFlow
{
    std::shared_ptr<AudioShortGenerationStore> store;
};

struct AppModel::NarrativeExportRequest
{
    Generation generation = 0;
    NarrativeFCPXMLExportOwner owner;
    AudioStorySummary summary;
    std::shared_ptr<NarrativeFCPXMLAPI> api;
    double fps = 0;
    double buffer = 0;
    bool allowStale = false;
    QList<qint64> omittedBeatPositions;
};

struct AppModel::NarrativeExportFlow
{
    std::shared_ptr<NarrativeFCPXMLAPI> api;
    std::optional<NarrativeExportRecoveryOptions> recoveryOptions;
};

struct AppModel::StoryMutationFlow
{
    std::shared_ptr<AudioStoryMutationAPI> api;
};

struct AppModel::TranscriptEditFlow
{
    std::shared_ptr<AudioTranscriptTextEditAPI> textEditAPI;
    std::shared_ptr<AudioTranscriptSpeakerEditAPI> speakerEditAPI;
};

// What one transcript edit took when it started; fixed for its whole run.
struct AppModel::TranscriptEditRun
{
    QUuid owner;
    QUuid projectID;
    QUuid fileID;
    qint64 expectedRevision = 0;
    Generation sessionGeneration = 0;
    Generation materialEpoch = 0;
    AudioStoryMutationMaterialOwner materialOwner;
    // The transcript the user edited.
    AudioTranscript baseline;
    std::optional<AudioTranscriptTextEditRequest> textEdit;
    std::optional<QList<AudioTranscriptSegment>> segments;
    TranscriptEditWrite write;
    // Trimmed; empty for the other edits.
    QString editText;
    // Trimmed; a speaker reassignment only.
    std::optional<QString> editSpeaker;
    QString token;
    std::shared_ptr<AudioTranscriptAPI> transcriptAPI;
    std::shared_ptr<ProjectCurrentMaterialsAPI> materialsAPI;
    std::shared_ptr<AudioQuotesAPI> quotesAPI;
    std::shared_ptr<AudioStoriesAPI> storiesAPI;
};

// What a revision refresh captured when it started.
struct AppModel::StoryRevisionRefreshRequest
{
    QUuid projectID;
    QUuid fileID;
    Generation generation = 0;
    Generation sessionGeneration = 0;
    std::shared_ptr<ProjectCurrentMaterialsAPI> materialsAPI;
    std::shared_ptr<AudioStoriesAPI> storiesAPI;
    std::optional<QUuid> selectedStoryID;
};

struct AppModel::ScenarioCompletionFlow
{
    AudioStoryCompletionRefreshState state;
    std::optional<ScenarioGenerationCompletionOwner> owner;
    TaskHandle task;
};

struct AppModel::IngestFlow
{
    std::shared_ptr<AudioProcessingIdentityStore> identityStore;
    std::shared_ptr<ProjectAudioArtifactFingerprintService> fingerprintService;
    // The least of the story flows that the story reset stops.
    TaskHandle storyAnalysisTask;
};

// What an upload, resume or recovery task captured when it started.
struct AppModel::AudioUploadContext
{
    QUuid operationID;
    Generation generation = 0;
    Generation sessionGeneration = 0;
    std::optional<AudioUploadCoordinator> coordinator;
};

struct AppModel::UploadFlow
{
    std::optional<AudioUploadCoordinator> coordinator;
    std::shared_ptr<AudioProcessingAPI> processingAPI;
    std::optional<AudioUploadCapability> capability;
    std::optional<AudioUploadFailure> failure;
    // The least of the story flows that the reset stops.
    TaskHandle exportStoryListRetryTask;
    Generation exportStoryListRetryGeneration = 0;
};

// The session flow's state.
struct AppModel::PendingUnauthorizedClear
{
    QUuid id;
    TaskHandle task;
};

struct AppModel::SessionFlow
{
    SessionState state = SessionState::loading();
    SessionTokenPersistence tokenPersistence = SessionTokenPersistence::memoryOnly;
    bool tokenKeychainLost = false;
    Generation generation = 0;
    std::optional<PendingUnauthorizedClear> pendingUnauthorizedClear;
    std::optional<QUuid> authenticatedUserID;
    bool canAnalyzeAudioStories = false;
    QList<GeneratedAPI::ProjectResponse> lastKnownGoodProjects;
    std::set<RecoveryPersistenceOwner> unavailableRecoveryPersistence;
    bool didStart = false;
};

struct AppModel::EmailVerificationAccount
{
    QUuid id;
    QString email;
    bool operator==(const EmailVerificationAccount &) const = default;
};

struct AppModel::AccountFlow
{
    std::optional<GeneratedAPI::UserResponse> user;
    Generation readGeneration = 0;
    DesktopEmailVerificationRequest request;
    std::optional<QUuid> operation;
    std::optional<EmailVerificationAccount> verificationAccount;
    std::optional<QDateTime> retryAfter;
};

struct AppModel::ProjectsFlow
{
    std::optional<QUuid> selectedProjectID;
    Generation mutationGeneration = 0;
    QSet<QUuid> pendingDeletionIDs;
    QHash<QUuid, TaskHandle> deletionTasks;
    QHash<QUuid, QUuid> deletionOperationIDs;
    ProjectCreationState creationState;
    std::optional<std::pair<QUuid, QUuid>> sourceEditReviewOwner;
    TaskHandle creationTask;
    Generation creationGeneration = 0;
    std::int64_t updaterProjectWrites = 0;
    // A creation whose reply was lost, with the projects known before it: the service may have
    // made the project, so the same creation asked again looks for it before sending it again.
    struct UnsettledCreation
    {
        QString title;
        QStringList keyPeople;
        AudioProjectType type = AudioProjectType::documentary;
        QSet<QUuid> knownIDs;
    };
    std::optional<UnsettledCreation> unsettledCreation;
};

struct AppModel::MaterialsFlow
{
    ProjectMaterialsState committed = ProjectMaterialsState::empty();
    std::optional<PendingProjectMaterialsTransaction> transaction;
};

struct AppModel::TimelineFlow
{
    std::optional<LocalTimelineXMLReceipt> xmlReceipt;
    LocalTimelineAttachmentState attachmentState;
    Generation attachmentGeneration = 0;
    LocalTimelineRestorationState restorationState;
    std::optional<LocalTimelinePersistenceFailure> persistenceFailure;
    TimelineImportPhase importPhase = TimelineImportPhase::idle;
    // How much of the chosen timeline the sanitising has read, in whole percent, while it runs.
    std::optional<int> readPercent;
    TimelinePreviewState previewState;
    LocalMediaSearchState mediaSearchState;
    std::shared_ptr<TimelineLocatorRederiver> locatorRederiver;
    QList<LocalMediaReference> mediaSources;
    QList<LocalMediaRootReference> mediaRoots;
    bool usesProjectTimelineLocatorRederiver = true;
    std::function<std::shared_ptr<TimelineLocatorRederiver>(QUuid)> projectLocatorRederiver;
    TimelineSanitizer sanitizer = defaultTimelineSanitizer();
    bool usesProjectTimelineSanitizer = true;
    std::function<std::optional<TimelineSanitizer>(QUuid)> projectSanitizer;
    LocalMediaResolver resolver = makeEphemeralLocalMediaStores();
    bool usesProjectLocalMediaResolver = true;
    std::function<std::optional<LocalMediaResolver>(QUuid)> projectResolver;
    std::shared_ptr<TimelinePreviewSnapshotStore> previewSnapshotStore;
    std::function<std::shared_ptr<TimelinePreviewSnapshotStore>(QUuid)> projectPreviewSnapshotStore;
    TaskHandle restoreTask;
    Generation restoreGeneration = 0;
    std::optional<TimelineRestoreAttempt> restoreAttempt;
};

// The project XML: prepared, uploaded, restored.
struct AppModel::ProjectXMLFlow
{
    Generation timelineGeneration = 0;
    std::optional<PreparedProjectXML> prepared;
    std::optional<ProjectXMLUploadReceipt> persistedReceipt;
    // Bytes the service holds whose confirmation failed; the next run of the same bytes confirms them.
    std::optional<ProjectXMLPendingConfirmation> pendingConfirmation;
    ProjectXMLUploadState uploadState;
    ProjectXMLReplacementState replacementState;
    std::optional<ProjectXMLReplacementCandidate> pendingReplacementCandidate;
    TaskHandle uploadTask;
    Generation uploadGeneration = 0;
    std::optional<TimelinePreviewSnapshotIdentity> restoredPreviewIdentity;
    std::optional<ProjectTimelineSelectionEvidence> restoredSelectionEvidence;
    bool restoredSummaryValidationFailed = false;
    // The end of the order in which the timeline summary's steps publish (TimelineSummaryTurn).
    QFuture<void> summarySteps;
    QHash<QUuid, ProjectLocalTimelineContinuity> continuityByProjectID;
    std::shared_ptr<ProjectXMLUploadCoordinator> uploadCoordinator;
};

struct AppModel::PortableXMLFlow
{
    std::shared_ptr<PortableXMLDownloadSession> session;
    PortableXMLDownloadSessionState state;
    std::optional<PortableXMLIdentity> identity;
    TaskHandle tokenTask;
    TaskHandle capabilityTask;
    std::optional<QUuid> tokenOperationID;
    std::optional<QUuid> capabilityOperationID;
};

// What the content flows publish about the open project's audio.
struct AppModel::ContentFlow
{
    AudioTranscriptState transcriptState;
    // Of the transcript's file only: cleared with a transcript of another file or none.
    AudioSpeakerNames speakerNames;
    Generation shortSourceGeneration = 0;
    LegacyAudioApprovalState legacyApprovalState;
    AudioMaterialSummaryState materialSummaryState;
    std::optional<QUuid> materialSummaryProjectID;
    AudioStoriesState storiesState;
    std::optional<QUuid> storiesProjectID;
    AudioStoryDetailState storyDetailState;
    std::optional<QUuid> storyMutationOwner;
    // Set and cleared together with storyMutationOwner.
    std::optional<AudioStoryMutationMaterialOwner> storyMutationMaterialOwner;
    NarrativeFCPXMLExportState narrativeExportState;
    ExistingAudioRecoveryState existingAudioRecoveryState;
    MaterialsRefreshReceipt refreshReceipt;
    std::optional<QUuid> refreshAttemptID;
    std::optional<qint64> refreshBaselineRevision;
    ProjectMaterialsGeneratorRecheckProvenance generatorRecheckProvenance;
    std::optional<GeneratorAvailabilityRecheckAttempt> activeGeneratorRecheckAttempt;
};

struct AppModel::EngineFlow
{
    EngineState state = EngineState::starting();
    EngineSidecarFactory factory;
    std::shared_ptr<EngineSidecar> sidecar;
    std::shared_ptr<EngineSidecar> mixdownSidecar;
    Generation lifecycleGeneration = 0;
    TaskHandle lifecycleTask;
};

struct AppModel::AudioFlow
{
    std::optional<AudioUploadLanguage> selectedUploadLanguage;
    std::optional<std::int64_t> mixdownEstimatedRemainingSeconds;
    // The file names of the sources a finished mix is silent for, with that mix's reference.
    std::optional<std::pair<ArtifactRef, QStringList>> mixdownSilentSources;
    TaskHandle mixdownTask;
    Generation mixdownGeneration = 0;
    TaskHandle cloudHydrationTask;
    Generation cloudHydrationGeneration = 0;
    std::optional<Generation> startedCloudHydrationGeneration;
    TaskHandle deduplicationTask;
    std::optional<QUuid> deduplicationOperationID;
    TaskHandle uploadTask;
    Generation uploadGeneration = 0;
    std::optional<QUuid> activeUploadOperationID;
    std::optional<Generation> activeUploadOperationGeneration;
    bool uploadNeedsConfirmation = false;
    std::shared_ptr<ProjectAudioDownloadCoordinator> downloadCoordinator;
    std::shared_ptr<ProjectAudioArtifactBindingStore> bindingStore;
    std::optional<QString> artifactDirectory;
    bool usesProjectAudioArtifactDirectory = true;
    std::function<std::optional<QString>(QUuid)> projectArtifactDirectory;
};

struct AppModel::RefreshFlow
{
    Generation contentReadGeneration = 0;
    TaskHandle existingRecoveryTask;
    Generation existingRecoveryGeneration = 0;
    TaskHandle legacyApprovalTask;
    Generation legacyApprovalGeneration = 0;
    TaskHandle shortsTask;
    Generation shortsGeneration = 0;
    TaskHandle narrativeExportTask;
    Generation narrativeExportGeneration = 0;
    // What the running narrative export was built against; cleared by its reset.
    std::optional<NarrativeFCPXMLExportOwner> narrativeExportOwner;
    TaskHandle storyRevisionTask;
    Generation storyRevisionGeneration = 0;
    Generation storyMaterialEpoch = 0;
    std::optional<AudioStoryRevisionEvidence> storyRevisionEvidence;
    AudioStoryRevisionGuardState storyRevisionGuardState;
    std::shared_ptr<ProjectCurrentMaterialsAPI> currentMaterialsAPI;
    std::shared_ptr<AudioTranscriptAPI> transcriptAPI;
    std::shared_ptr<AudioMaterialSummaryAPI> materialSummaryAPI;
};

struct AppModel::TimelineChoiceFlow
{
    Generation terminalGeneration = 0;
    std::optional<Generation> activeTerminalGeneration;
    // Restores the stored local audio binding, then refreshes the opened project's materials.
    TaskHandle projectMaterialsTask;
    // Stand-ins for the bodies of the attach and binding flows; none: they do nothing.
    std::function<QCoro::Task<void>(QUrl, std::stop_token)> chosenTimelineAttacher;
    std::function<QCoro::Task<std::optional<ProjectAudioArtifactBinding>>(QUuid)> bindingReader;
    std::function<QCoro::Task<bool>(QUuid, std::optional<QUuid>, bool)> boundLocalAudioRestorer;
};

// Materials gating and recovery
struct AppModel::MaterialsGatingFlow
{
    std::optional<MaterialsReconnectIntent> reconnectIntent;
    std::optional<MaterialsReconnectMixdownOwner> reconnectMixdownOwner;
    LocalAudioMixdownETAEstimator mixdownETAEstimator;
    TaskHandle playbackRecoveryTask;
    Generation playbackRecoveryGeneration = 0;
    Generation projectAudioDownloadGeneration = 0;
    // The running attach of a chosen timeline.
    TaskHandle timelinePreviewTask;
    TaskHandle localMediaRelativeResolutionTask;
    Generation localMediaSearchGeneration = 0;
    TaskHandle localMediaRelinkTask;
    Generation localMediaRelinkGeneration = 0;
    LocalMediaRelinkState localMediaRelinkState;
    std::optional<ProjectTimelineSummaryDraft> timelineSummaryDraft;
    // A prepared audio upload that has not been sent.
    bool hasAudioUploadCapability = false;
    MaterialsAudioDeduplicationState deduplicationState;
    // Checks the bound artifact of (project, file) against its binding; none: nothing to check.
    std::function<QCoro::Task<std::pair<LocalAudioPlaybackRecoveryFailure, std::optional<QUrl>>>(QUuid, QUuid)>
        boundLocalAudioVerifier;
};

struct AppModel::ContentReadArguments
{
    QUuid projectID;
    QUuid fileID;
    Generation uploadGeneration = 0;
    Generation sessionGeneration = 0;
    Generation hydrationGeneration = 0;
    qint64 materialRevision = 0;
};

// Story revision guard and guarded reads and writes
struct AppModel::StoryGuardFlow
{
    std::shared_ptr<AudioSpeakerIdentityAPI> speakerIdentityAPI;
    std::shared_ptr<AudioStoryPlanAPI> planAPI;
    std::shared_ptr<AudioStoryAlternativeAPI> alternativeAPI;
};

struct AppModel::PinsFlow
{
    std::shared_ptr<ProjectWorkspaceSummaryAPI> workspaceSummaryAPI;
    // Kept by the legacy approval flows; cleared when the pins approve the legacy audio.
    bool legacyApprovalRequiresScenarioGenerationBlock = false;
    std::optional<LegacyAudioApprovalContext> degradedLegacyApprovalContext;
    // The Shorts request's task and generation are m_refresh.shortsTask and shortsGeneration.
    AudioShortsGenerationState shortsState = AudioShortsGenerationState::idle;
};

struct AppModel::AudioShortsRequest
{
    QUuid projectID;
    QUuid fileID;
    Generation generation = 0;
    Generation sessionGeneration = 0;
    std::shared_ptr<AudioMaterialSummaryAPI> api;
};

struct AppModel::ReadsFlow
{
    AudioQuotesState quotesState;
    std::shared_ptr<AudioQuotesAPI> quotesAPI;
    std::shared_ptr<AudioStoriesAPI> storiesAPI;
    TaskHandle storyDetailTask;
    Generation storySelectionGeneration = 0;
    AudioStoryAnalysisState storyAnalysisState;
};

// What a detail read captured when its version was selected.
struct AppModel::AudioStorySelectionTicket
{
    QUuid storyID;
    QUuid projectID;
    AudioStorySummary entry;
    Generation uploadGeneration = 0;
    Generation selectionGeneration = 0;
    Generation sessionGeneration = 0;
    Generation contentReadGeneration = 0;
};

// What the export stage's list read captured when it started.
struct AppModel::ExportStoryListTicket
{
    QUuid projectID;
    ProjectMaterialsAudioReadIdentity identity;
    Generation readGeneration = 0;
    Generation sessionGeneration = 0;
    Generation contentReadGeneration = 0;
    std::shared_ptr<AudioStoriesAPI> api;
};

struct AppModel::LocalMediaFlow
{
    // The attached timeline's; set by the mapping's first pass, cleared when it fails.
    std::optional<TimelineLocalMediaCoordinator> coordinator;
    std::optional<QString> message;
    // A test's stand-in for the timeline mixdown start; none: the mixdown flow runs.
    std::function<void(TimelinePreview)> timelineAudioMixdownStarter;
};

struct AppModel::PersistenceFlow
{
    std::shared_ptr<ProjectTimelineSelectionEvidenceStore> evidenceStore;
    std::function<std::shared_ptr<ProjectTimelineSelectionEvidenceStore>(QUuid)> projectEvidenceStore;
    std::shared_ptr<ProjectTimelineSummaryStore> summaryStore;
};

// Timeline attach and preview
// What the attach flow hands from its sanitising to its preview stage.
struct AppModel::TimelineAttachment
{
    QUrl url;
    Generation generation = 0;
    std::optional<QUuid> project;
    QString name;
    SanitizedTimeline sanitized;
};

struct AppModel::ExistingAudioRecoveryFlow
{
    std::shared_ptr<ExistingProjectAudioAPI> api;
};

// Project XML upload flow
// What an upload run captured when it started.
struct AppModel::ProjectXMLUploadRun
{
    QUuid projectID;
    Generation timelineGeneration = 0;
    Generation uploadGeneration = 0;
    std::shared_ptr<ProjectXMLUploadCoordinator> coordinator;
    Generation hydrationGeneration = 0;
    XMLUploadBaseline baseline;
};

// One verification: the snapshot its guard compares with and what it found.
struct AppModel::LocalAudioVerificationRun
{
    LocalAudioMutationOwner owner;
    QUuid projectID;
    QUuid fileID;
    Generation sessionGeneration = 0;
    Generation hydrationGeneration = 0;
    Generation uploadGeneration = 0;
    std::optional<qint64> expectedRevision;
    std::optional<ProjectAudioArtifactBinding> binding;
    QUuid artifactID;
    QUrl fileURL;
    ProjectAudioArtifactBinding candidate;
    std::stop_token stop;
};

// What one hydration run carries from its start to its last step. The application of the
// reply fills the second group.
struct AppModel::AudioCloudHydrationRun
{
    QUuid projectID;
    Generation hydrationGeneration = 0;
    Generation sessionGeneration = 0;
    bool inPlaceRefresh = false;
    std::optional<QUuid> refreshAttemptID;
    std::optional<AuthoritativeRefreshMarker> authoritativeRefreshCompletion;
    Generation audioUploadGeneration = 0;
    Generation timelineGeneration = 0;
    std::optional<GeneratorAvailabilityRecheckAttempt> recheckAttempt;
    std::optional<qint64> refreshBaselineRevision;
    QString accessToken;

    std::optional<ProjectCurrentMaterials> currentMaterials;
    std::optional<ProjectAudioMaterial> pendingMaterial;
    std::optional<AudioProcessingIdentity> pendingProcessingIdentity;
    bool contentReadsDeferred = false;
};

// Local audio mixdown flow
// What a run captured when it started; every later write of the run is guarded by it.
struct AppModel::LocalAudioMixdownRun
{
    QUuid artifactID;
    ArtifactRef artifact;
    Generation generation = 0;
    QUuid projectID;
    Generation timelineGeneration = 0;
    std::optional<MaterialsReconnectMixdownOwner> reconnectOwner;
};

struct AppModel::HydrationSideStepsFlow
{
    std::shared_ptr<ProjectTimelineSummaryAPI> timelineSummaryAPI;
};

struct AppModel::CanonicalDownloadFlow
{
    TaskHandle task;
};

// What one download run captured at its start.
struct AppModel::CanonicalAudioDownloadRun
{
    std::shared_ptr<ProjectAudioDownloadCoordinator> coordinator;
    QUuid projectID;
    QUuid fileID;
    QString directory;
    Generation generation = 0;
    Generation sessionGeneration = 0;
};

struct AppModel::LegacyApprovalFlow
{
    std::shared_ptr<LegacyAudioApprovalAPI> api;
    std::shared_ptr<AudioTranscriptReviewReceiptStore> receiptStore;
    bool refreshInProgress = false;
};

// What an approval request task holds from its start.
struct AppModel::LegacyApprovalRequest
{
    std::shared_ptr<LegacyAudioApprovalAPI> api;
    std::shared_ptr<ProjectWorkspaceSummaryAPI> workspaceSummaryAPI;
    LegacyAudioApprovalContext context;
    Generation approvalGeneration = 0;
    Generation sessionGeneration = 0;
};

// The values an evaluation captures when it starts.
struct AppModel::LegacyApprovalEvaluation
{
    QUuid projectID;
    QUuid fileID;
    Generation approvalGeneration = 0;
    Generation sessionGeneration = 0;
    std::optional<Generation> hydrationGeneration;
    std::optional<qint64> materialRevision;
};

// Timeline attachment state and XML replacement
struct AppModel::AttachmentFlow
{
    std::optional<PendingTimelineSource> pendingSource;
};

struct AppModel::FlowStates
{
    ShortGenerationFlow shortGeneration;
    NarrativeExportFlow narrativeExport;
    StoryMutationFlow storyMutation;
    TranscriptEditFlow transcriptEdit;
    ScenarioCompletionFlow scenarioCompletion;
    IngestFlow ingest;
    UploadFlow upload;
    RefreshFlow refresh;
    TimelineChoiceFlow choice;
    MaterialsGatingFlow gating;
    StoryGuardFlow storyGuard;
    PinsFlow pins;
    ReadsFlow reads;
    LocalMediaFlow localMedia;
    PersistenceFlow persistence;
    ExistingAudioRecoveryFlow existingAudio;
    HydrationSideStepsFlow sideSteps;
    CanonicalDownloadFlow download;
    LegacyApprovalFlow legacyApproval;
    AttachmentFlow attach;
    SessionFlow session;
    AccountFlow account;
    ProjectsFlow projects;
    MaterialsFlow materials;
    ProjectXMLFlow xml;
    PortableXMLFlow portableXML;
    ContentFlow content;
    TimelineFlow timeline;
    EngineFlow engine;
    AudioFlow audio;
};

} // namespace tavlin
