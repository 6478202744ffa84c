#pragma once

#include "api/APIClientProtocol.h"
#include "api/GeneratedAPIAccount.h"
#include "api/TavlinRuntimeIdentity.h"
#include "content/AppModelContentStates.h"
#include "content/AppModelRecords.h"
#include "content/AppModelRefreshStates.h"
#include "content/AudioSpeakerIdentity.h"
#include "content/AudioSpeakerNames.h"
#include "content/AudioWorkspaceSnapshot.h"
#include "content/LocalTimelineXMLReceipt.h"
#include "content/ScenarioComposer.h"
#include "core/TaskLauncher.h"
#include "engine/EngineSidecar.h"
#include "media/LocalMediaResolver.h"
#include "media/LocalMediaSearchState.h"
#include "media/PortableXMLDownloadSession.h"
#include "media/ProjectXMLUpload.h"
#include "media/TimelineAudioMixdownClip.h"
#include "media/TimelineLocalMediaCoordinator.h"
#include "media/TimelineLocatorRederiver.h"
#include "media/TimelinePreviewState.h"
#include "media/TimelineSanitizer.h"
#include "model/AppModelClocks.h"
#include "model/AppModelRevisionGuarded.h"
#include "model/AudioStoryPlanActions.h"
#include "model/AudioUploadLanguage.h"
#include "model/AppModelTranscriptEdit.h"
#include "model/AppModelStates.h"
#include "model/DesktopEmailVerificationRequest.h"
#include "model/LocalTimelineState.h"
#include "model/ProjectCreationState.h"
#include "model/ProjectMaterialsPublication.h"
// Refresh, content reads, timeline choice
#include "model/LocalAudioFact.h"
// Materials gating and recovery
#include "engine/LocalAudioMixdownETAEstimator.h"
#include "model/LocalAudioMutationOwner.h"
// Local audio verification and playback recovery
#include "model/LocalAudioPlaybackRecoveryTarget.h"
#include "model/ProjectMaterialsAudioArtifacts.h"
#include "model/ProjectTimelineSelectionEvidence.h"
#include "model/WebsiteHomeFailure.h"
#include "session/SessionState.h"
// Scenario identity and Shorts candidates
#include "api/operations/ScenarioGenerationPinReadiness.h"
// Selection evidence, source commit and attachment persistence
#include "core/Expected.h"
#include "media/TimelineLocatorRederivationError.h"
#include "model/ProjectTimelineSelectionEvidenceStore.h"
// Audio upload start and resume
#include "media/AudioProcessingIdentity.h"
#include "media/AudioUploadCoordinator.h"
#include "media/AudioUploadFailure.h"
// Processing observation and job tracking
#include "api/operations/AudioProcessingSnapshot.h"
// Canonical audio download and kept resolved audio
#include "media/ProjectAudioDownloadProgress.h"
// Story selection, analysis and the export's story
#include "content/AudioStoryAnalysisState.h"
#include "content/ExportLocatorRederivationFailure.h"
// Short generation owner and callbacks
#include "content/AudioShortGeneration.h"
// Story mutations
#include "content/AudioStoryMutation.h"
#include "content/AudioStoryMutationResponse.h"
#include "content/AudioStoryMutationSuccess.h"
// Revision and completion refreshes
#include "content/AudioStoryCompletionRefreshState.h"
#include "model/AudioStoryRefreshActions.h"
#include "model/ScenarioGenerationCompletionOwner.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace tavlin {

class ProjectAudioArtifactBindingStore;
class ProjectAudioDownloadCoordinator;
class ProjectStorageHygiene;
class ScenarioDraftStore;
class TimelinePreviewSnapshotStore;
class TimelineSummaryTurn;
class TokenStore;
class WebsiteHomeAPI;
class WebsiteHomeController;
// Refresh, content reads, timeline choice
class AudioMaterialSummaryAPI;
class AudioTranscriptAPI;
class ProjectCurrentMaterialsAPI;
// Quotes, story list, guards
class AudioQuotesAPI;
class AudioStoriesAPI;
class AudioSpeakerIdentityAPI;
class AudioStoryPlanAPI;
class AudioStoryAlternativeAPI;
struct AudioStoryAlternativeCandidate;
class AudioStoryMutationAPI;
class AudioShortGenerationAPI;
class AudioShortGenerationStore;
class NarrativeFCPXMLAPI;
class AudioExportAPI;
class AudioExportController;
struct ProjectCurrentMaterials;
namespace GeneratedAPI {
struct StoryPlanPreviewResponse;
struct StoryPlanPrefsUpdateRequest;
} // namespace GeneratedAPI
// Scenario identity and Shorts candidates
class ProjectWorkspaceSummaryAPI;
// Selection evidence, source commit and attachment persistence
class ProjectTimelineSummaryStore;
// Post-upload identity, reconnected content, story reset
class AudioProcessingIdentityStore;
class ProjectAudioArtifactFingerprintService;
// Audio upload start and resume
class AudioProcessingAPI;
// Portable XML token and existing-audio recovery
class ExistingProjectAudioAPI;
struct AudioProcessingSnapshot;
// Cloud audio lifecycle and hydration side steps
class ProjectTimelineSummaryAPI;
class LegacyAudioApprovalAPI;
struct LegacyAudioApprovalFailure;
class AudioTranscriptReviewReceiptStore;
class SidecarEventStream;
// Local audio mixdown flow
struct LocalAudioMixdownCoordinator;

// Materials gating and recovery
// The reconnect on whose behalf a local mixdown runs.
struct MaterialsReconnectMixdownOwner
{
    MaterialsReconnectIntent intent;
    quint64 sessionGeneration = 0;
    quint64 timelineGeneration = 0;

    bool operator==(const MaterialsReconnectMixdownOwner &) const = default;
};

// Everything the model is given at construction.
// The engine client of each lifecycle: the verified engine of the application's resources,
// started with "serve" and a 30-second reply deadline.
EngineSidecarFactory defaultEngineSidecarFactory();

struct AppModelDependencies
{
    std::shared_ptr<APIClientProtocol> apiClient;
    std::shared_ptr<TokenStore> tokenStore;
    // Where the runtime identity keeps the session token at start.
    SessionTokenPersistence sessionTokenPersistence = SessionTokenPersistence::memoryOnly;
    std::shared_ptr<ProjectStorageHygiene> projectStorageHygiene;
    // The home and project face of the API client, when the client has one.
    std::shared_ptr<WebsiteHomeAPI> websiteHomeAPI;
    std::shared_ptr<WebsiteHomeController> websiteHome;
    // Makes the engine client of each engine lifecycle; none: defaultEngineSidecarFactory().
    EngineSidecarFactory engineSidecarFactory;
    AppModelClocks clocks;
    std::shared_ptr<ProjectXMLUploadCoordinator> projectXMLUploadCoordinator;
    std::shared_ptr<PortableXMLDownloadSession> portableXMLDownloadSession;
    // A fixed re-deriver for every project; none: each project gets its own when it opens.
    std::shared_ptr<TimelineLocatorRederiver> timelineLocatorRederiver;
    std::shared_ptr<ProjectAudioDownloadCoordinator> projectAudioDownloadCoordinator;
    std::shared_ptr<ProjectAudioArtifactBindingStore> projectAudioArtifactBindingStore;
    // A fixed audio artifact folder for every project; none: each project's own from the factory.
    std::optional<QString> audioArtifactDirectory;
    std::function<std::optional<QString>(QUuid)> projectAudioArtifactDirectory;
    std::function<std::shared_ptr<TimelineLocatorRederiver>(QUuid)> projectTimelineLocatorRederiver;
    // A fixed sanitizer for every project; none: each project's own from the factory.
    std::optional<TimelineSanitizer> timelineSanitizer;
    std::function<std::optional<TimelineSanitizer>(QUuid)> projectTimelineSanitizer;
    // A fixed resolver for every project; none: each project's own from the factory.
    std::optional<LocalMediaResolver> localMediaResolver;
    std::function<std::optional<LocalMediaResolver>(QUuid)> projectLocalMediaResolver;
    std::function<std::shared_ptr<TimelinePreviewSnapshotStore>(QUuid)> projectTimelinePreviewSnapshotStore;
    // The story generation service behind the composer; none: generation is unavailable.
    std::shared_ptr<ScenarioGenerationService> scenarioGenerationService;
    // How the composer's generations wait out lost connections and generations already running.
    ScenarioGenerationRecoveryPolicy scenarioGenerationRecoveryPolicy = ScenarioGenerationRecoveryPolicy::live();
    // Where each project's story settings are kept; none: in memory for the life of the model.
    std::shared_ptr<ScenarioDraftStore> scenarioDraftStore;
    // Called once per rebuild of the workspace snapshot.
    std::function<void()> audioWorkspaceSnapshotBuildObserver;
    // Refresh, content reads, timeline choice
    std::shared_ptr<ProjectCurrentMaterialsAPI> projectCurrentMaterialsAPI;
    std::shared_ptr<AudioTranscriptAPI> audioTranscriptAPI;
    std::shared_ptr<AudioMaterialSummaryAPI> audioMaterialSummaryAPI;
    // Quotes, story list, guards
    std::shared_ptr<AudioQuotesAPI> audioQuotesAPI;
    std::shared_ptr<AudioStoriesAPI> audioStoriesAPI;
    // Scenario identity and Shorts candidates
    std::shared_ptr<ProjectWorkspaceSummaryAPI> projectWorkspaceSummaryAPI;
    // Selection evidence, source commit and attachment persistence
    // The open project's evidence store, made at every project switch; none: no store.
    std::function<std::shared_ptr<ProjectTimelineSelectionEvidenceStore>(QUuid)> projectTimelineSelectionEvidenceStore;
    std::shared_ptr<ProjectTimelineSummaryStore> projectTimelineSummaryStore;
    // Post-upload identity, reconnected content, story reset
    std::shared_ptr<AudioProcessingIdentityStore> audioProcessingIdentityStore;
    // None: the model makes its own.
    std::shared_ptr<ProjectAudioArtifactFingerprintService> projectAudioArtifactFingerprintService;
    // Audio upload start and resume
    // None: no audio upload can start or resume.
    std::optional<AudioUploadCoordinator> audioUploadCoordinator;
    // None: the processing of a confirmed upload is not followed.
    std::shared_ptr<AudioProcessingAPI> audioProcessingAPI;
    // Portable XML token and existing-audio recovery
    // None: existing audio cannot be recovered.
    std::shared_ptr<ExistingProjectAudioAPI> existingProjectAudioAPI;
    // Cloud audio lifecycle and hydration side steps
    // None: the hydration never reads a timeline summary from the service.
    std::shared_ptr<ProjectTimelineSummaryAPI> projectTimelineSummaryAPI;
    // Legacy audio approval
    // None: no approval service is configured.
    std::shared_ptr<LegacyAudioApprovalAPI> legacyAudioApprovalAPI;
    // Story revision guard and guarded reads and writes
    // None: the speaker identity review is never offered.
    std::shared_ptr<AudioSpeakerIdentityAPI> audioSpeakerIdentityAPI;
    // None: every plan read and write is refused before a request.
    std::shared_ptr<AudioStoryPlanAPI> audioStoryPlanAPI;
    // None: no alternative is ever asked for a beat.
    std::shared_ptr<AudioStoryAlternativeAPI> audioStoryAlternativeAPI;
    // Story mutations
    // None: every story edit is refused before a request.
    std::shared_ptr<AudioStoryMutationAPI> audioStoryMutationAPI;
    // Transcript edits
    // None: no segment text edit is ever sent.
    std::shared_ptr<AudioTranscriptTextEditAPI> audioTranscriptTextEditAPI;
    // None: no speaker reassignment is ever sent.
    std::shared_ptr<AudioTranscriptSpeakerEditAPI> audioTranscriptSpeakerEditAPI;
    // Short generation owner and callbacks
    // None: the model has no Shorts store and no Short is ever offered.
    std::shared_ptr<AudioShortGenerationAPI> audioShortGenerationAPI;
    // Timeline export; none: no narrative export starts and export settings are not configured.
    std::shared_ptr<NarrativeFCPXMLAPI> narrativeFCPXMLAPI;
    std::shared_ptr<AudioExportAPI> audioExportAPI;
    // Shared with the API client, which consumes receipts after approvals; none: an empty
    // in-memory store.
    std::shared_ptr<AudioTranscriptReviewReceiptStore> transcriptReviewReceiptStore;
};

// The one central model: owns the session, the open project and every flow's state.
// Main thread only. Published fields share the notify signal changed(), emitted after
// every write, equal or not.
class AppModel : public QObject
{
    Q_OBJECT

    // The flows' state, in model/AppModelFlowStates.h: only the flow sources and their tests read it.
    struct FlowStates;
    std::unique_ptr<FlowStates> m_flowStates;

public:
    using Generation = std::uint64_t;
    using EngineState = tavlin::EngineState;
    using RecoveryPersistenceOwner = tavlin::RecoveryPersistenceOwner;

    explicit AppModel(AppModelDependencies dependencies, QObject *parent = nullptr);
    ~AppModel() override;

    // Published state.
    const EngineState &engineState() const;
    SessionTokenPersistence sessionTokenPersistence() const;
    // The token is kept in memory because the keyring could not be used, not because of the build.
    bool isSessionTokenKeychainLost() const;
    const SessionState &sessionState() const;
    const QSet<QUuid> &pendingProjectDeletionIDs() const;
    const ProjectCreationState &projectCreationState() const;
    const std::optional<QUuid> &selectedProjectID() const;
    const std::optional<AudioUploadLanguage> &selectedAudioUploadLanguage() const;
    bool canAnalyzeAudioStories() const;
    std::int64_t updaterProjectWrites() const;
    const std::optional<GeneratedAPI::UserResponse> &desktopAccountUser() const;
    const DesktopEmailVerificationRequest &emailVerificationRequest() const;
    const std::set<RecoveryPersistenceOwner> &unavailableRecoveryPersistence() const;

    const ProjectMaterialsState &materials() const;
    const std::optional<LocalTimelineXMLReceipt> &localTimelineXMLReceipt() const;
    const LocalTimelineAttachmentState &localTimelineAttachmentState() const;
    const LocalTimelineRestorationState &localTimelineRestorationState() const;
    const std::optional<LocalTimelinePersistenceFailure> &localTimelinePersistenceFailure() const;
    TimelineImportPhase timelineImportPhase() const;
    // How much of the chosen timeline its sanitising has read, in whole percent; none when it
    // does not run or has reported nothing yet.
    std::optional<int> timelineReadPercent() const;
    const TimelinePreviewState &timelineState() const;
    const LocalMediaSearchState &localMediaSearchState() const;
    const ProjectXMLUploadState &projectXMLUploadState() const;
    const ProjectXMLReplacementState &projectXMLReplacementState() const;
    const PortableXMLDownloadSessionState &portableXMLDownloadState() const;
    const AudioTranscriptState &audioTranscriptState() const;
    // The speaker identities of the loaded transcript's file, by which every view names and
    // colours its speakers; empty without a transcript or while the service gives none.
    const AudioSpeakerNames &audioSpeakerNames() const;
    const LegacyAudioApprovalState &legacyAudioApprovalState() const;
    const AudioMaterialSummaryState &audioMaterialSummaryState() const;
    const AudioStoriesState &audioStoriesState() const;
    const AudioStoryDetailState &audioStoryDetailState() const;
    const NarrativeFCPXMLExportState &narrativeFCPXMLExportState() const;
    const ExistingAudioRecoveryState &existingAudioRecoveryState() const;
    const MaterialsRefreshReceipt &materialsRefreshReceipt() const;
    Generation audioShortSourceGeneration() const;

    // Plain state that flows and tests read.
    // The open project's own stores (rebound whenever the open project changes).
    const std::optional<QString> &audioArtifactDirectory() const;
    const TimelineSanitizer &timelineSanitizer() const;
    const LocalMediaResolver &localMediaResolver() const;
    TimelinePreviewSnapshotStore *timelinePreviewSnapshotStore() const;
    Generation sessionGeneration() const;
    const QList<GeneratedAPI::ProjectResponse> &lastKnownGoodProjects() const;
    const std::optional<QUuid> &authenticatedUserID() const;
    bool hasPendingUnauthorizedSessionClear() const;
    WebsiteHomeController *websiteHome() const { return m_websiteHome.get(); }

    // Materials: every reader uses effectiveMaterials, which sees an open transaction's draft.
    ProjectMaterialsState effectiveMaterials() const;
    void publishMaterials(const MaterialsMutation &mutation);
    bool beginMaterialsTransaction(QUuid projectID, Generation hydrationGeneration);
    void commitMaterialsTransaction(QUuid projectID, Generation hydrationGeneration);
    bool finishMaterialsTransaction(QUuid projectID, Generation hydrationGeneration);
    const std::optional<PendingProjectMaterialsTransaction> &pendingMaterialsTransaction() const;

    // The timeline attachment of the open project and its restoration.
    Generation beginLocalTimelineSelection(QUuid projectID);
    std::optional<std::pair<QUuid, Generation>> currentLocalTimelineAttachment() const;
    void beginLocalTimelineAttachment(QUuid projectID, TimelineImportPhase phase);
    // outcome: localReady, cloudVerifying, cloudVerificationFailed or failed.
    void finishLocalTimelineAttachment(QUuid projectID, LocalTimelineAttachmentState::Kind outcome);
    void interruptLocalTimelineAttachment(Generation generation, bool force);
    void setLocalTimelineRestorationState(LocalTimelinePersistenceFailure failure, QUuid projectID,
                                          std::optional<TimelineRestoreAttempt> attempt, std::stop_token stop = {});
    bool isCurrentTimelineRestoreAttempt(const TimelineRestoreAttempt &attempt, std::stop_token stop = {}) const;
    void reportLocalTimelineCloudValidationFailure(AudioCloudHydrationFailure failure, QUuid projectID);

    // The prepared project XML, its upload receipt and what the cloud holds (derived reads).
    std::optional<PreparedProjectXML> preparedProjectXML(QUuid projectID) const;
    std::optional<QByteArray> currentPreparedProjectXMLData() const;
    std::optional<QString> currentPreparedProjectXMLInputSHA256() const;
    std::optional<ProjectXMLUploadReceipt> persistedProjectXMLUploadReceipt(QUuid projectID) const;
    std::optional<ProjectXMLUploadReceipt>
    xmlUploadReceiptMatchesMaterials(QUuid projectID, QUuid fileID,
                                     const std::optional<ProjectMaterialsState> &materials = std::nullopt) const;
    bool uploadReceiptMatchesCurrentXML(QUuid projectID, QUuid fileID,
                                        const std::optional<ProjectMaterialsState> &materials = std::nullopt) const;
    bool hasUnconfirmedPreparedProjectXML(QUuid projectID, std::optional<QUuid> fileID,
                                          const std::optional<ProjectMaterialsState> &materials = std::nullopt) const;
    bool timelineSummaryConfirmedByReceipt(QUuid projectID, QUuid fileID, QUuid contextID) const;
    bool hasExactLocalTimelineContinuity() const;
    bool timelineVerifiedForExport() const;
    std::optional<TimelinePreview> currentTimelinePreview() const;
    bool hasKnownLocalTimelineBinding() const;
    bool projectXMLSyncPending() const;
    bool canStartProjectXMLUpload() const;
    std::optional<ProjectMaterialsRevision> materialsRevision() const;

    // The local mixdown and the resolved cloud audio.
    std::optional<LocalAudioMixdownArtifact>
    validMixdownArtifact(QUuid projectID, std::optional<QUuid> fileID,
                         const std::optional<ProjectMaterialsState> &materials = std::nullopt) const;
    bool hasExactLocalAudioBinding() const;
    bool mixdownHasExactWaveform(QUuid projectID, QUuid fileID,
                                 const std::optional<ProjectMaterialsState> &materials = std::nullopt) const;
    std::optional<QUuid> resolvedCloudAudioFileID() const;
    bool hasResolvedCloudAudioIdentity() const { return resolvedCloudAudioFileID().has_value(); }
    bool canStartAudioDownload() const;

    // The portable XML of the open project.
    std::optional<PortableXMLIdentity> currentPortableXMLIdentity() const;
    std::optional<PortableXMLDownloadSessionState> currentPortableXMLDownloadState() const;
    std::optional<PortableXMLArtifactRecord> portableXMLArtifactForSelectedProject() const;
    bool canRequestPortableXMLDownload() const;
    QCoro::Task<std::expected<std::optional<QByteArray>, PortableXMLArtifactFailure>>
    openPortableXMLArtifact(PortableXMLArtifactRecord record);
    void startPortableXMLCapabilityCheck(std::shared_ptr<PortableXMLDownloadSession> session);
    TaskHandle portableXMLCapabilityTask() const;
    // The download session of the service's portable XML; none under a test harness.
    const std::shared_ptr<PortableXMLDownloadSession> &portableXMLDownloadSession() const;

    // Gates.
    bool sourceEditReviewAllowed() const;

    // The workspace snapshot every stage reads; cached until the next published change.
    AudioWorkspaceSnapshot makeAudioWorkspaceSnapshot() const;
    std::optional<ProjectXMLFileIdentity> confirmedProjectXMLFileIdentity(const CurrentXMLMaterialHydrationState &xml) const;
    struct CanonicalXMLIdentity
    {
        QUuid projectID, fileID, contextID;
    };
    std::optional<CanonicalXMLIdentity> canonicalXMLIdentity(const CurrentXMLMaterialHydrationState &xml) const;
    std::optional<QUuid> canonicalAudioProjectID(const AudioCloudHydrationState &cloudHydration) const;
    std::optional<QUuid> loadedTranscriptFileID(std::optional<QUuid> fileID) const;
    std::optional<QUuid> loadedMaterialSummaryFileID() const;
    std::optional<AudioStoryDetail> loadedStoryDetail() const;
    ProjectMaterialsTimelineOperation localTimelineOperation() const;
    CrossDeviceContinuityProjection crossDeviceContinuityProjection() const;
    struct LocalTimelineVerification
    {
        ProjectMaterialsLocalTimelineReceipt::CloudVerification verification;
        bool canStartUpload = false;
    };
    std::optional<LocalTimelineVerification> localTimelineCloudVerification(const ProjectMaterialsState &materials) const;
    LocalTimelineVerification deriveLocalTimelineCloudVerification(QUuid projectID,
                                                                   const ProjectMaterialsState &materials) const;
    std::optional<ProjectMaterialsLocalTimelineReceipt>
    makeLocalTimelineReceipt(const std::optional<LocalTimelineVerification> &verification) const;
    std::optional<ProjectMaterialsGeneratorRecheckBaseline>
    transcriptReadinessBaseline(QUuid projectID, QUuid fileID, qint64 materialRevision,
                                ProjectMaterialsGeneratorMissingPrerequisite terminal) const;
    ProjectMaterialsGeneratorRecheckProvenance
    generatorRecheckProvenance(const std::optional<ProjectMaterialsGeneratorRecheckBaseline> &baseline) const;
    static ProjectMaterialsGeneratorAvailabilityAction
    generatorAvailabilityAction(const ProjectMaterialsGeneratorLocalApproval &localApproval,
                                const AudioWorkspaceGeneratorCapability &capability,
                                const ProjectMaterialsGeneratorRecheckProvenance &recheckProvenance);

    ScenarioComposer &scenarioComposer() const { return *m_composer; }
    const QList<LocalMediaReference> &localMediaSources() const;

    // Session (start, sign-in, sign-out, the unauthorized clear).
    QCoro::Task<void> startSession();
    Generation resetSessionBoundState(bool discardingLocalWork);
    QCoro::Task<void> publishSessionTokenPersistence();
    QCoro::Task<void> deduplicateManagedAudio(Generation sessionGeneration);
    void resetPortableXMLDownloadSession();
    QCoro::Task<void> signIn(QString email, QString password);
    QCoro::Task<void> signOut();
    void returnToSignIn();
    QCoro::Task<void> handleUnauthorizedResponse(Generation sessionGeneration);
    QCoro::Task<void> scheduleUnauthorizedSessionClear(Generation sessionGeneration, bool preservesLocalAudio);

    // Account and e-mail verification.
    QCoro::Task<void> refreshDesktopAccount(std::stop_token stop = {});
    QCoro::Task<void> resendEmailVerification(QDateTime now, std::stop_token stop = {});

    // Projects.
    QCoro::Task<void> loadProjects(QString token, Generation sessionGeneration);
    void createProject(QString title, QString keyPeople, AudioProjectType type);
    void cancelProjectCreation();
    void resetProjectCreation(bool publishing);
    void acknowledgeProjectCreation();
    bool canCreateProject() const;
    void openProject(std::optional<QUuid> projectID);
    std::optional<GeneratedAPI::ProjectResponse> sessionProject(QUuid id) const;
    // Deletes the project on the service; deleted runs once, after a successful deletion.
    QCoro::Task<std::expected<QUuid, WebsiteHomeFailure>> deleteProject(QUuid projectID,
                                                                       std::function<void(QUuid)> deleted = {});
    QCoro::Task<std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure>> renameProject(QUuid projectID,
                                                                                               QString title);
    // The task of the running creation, for callers that wait for its end.
    TaskHandle projectCreationTask() const;

    // The local engine: one client per engine lifecycle, started and pinged once.
    QCoro::Task<void> startEngine();
    // Ends the engine lifecycle when the window goes: every flow that needs the engine is
    // reset, then the engine process is stopped.
    QCoro::Task<void> stopEngine();
    // Watches the bus for an unexpected stop of this client while it is the model's engine.
    void observeEngineLifecycle(const std::shared_ptr<EngineSidecar> &client);
    // Picks up an upload whose confirmation was pending when the application last quit; true
    // when a recovery was started.
    QCoro::Task<bool> restoreStoredProcessingIdentity(QString token, QList<GeneratedAPI::ProjectResponse> projects,
                                                      Generation sessionGeneration);
    Generation engineLifecycleGeneration() const;
    // True once the window's start-up has started the session in this process; never reset.
    bool didStart() const;
    void setDidStart();
    const std::shared_ptr<EngineSidecar> &sidecar() const;
    const AppModelClocks &clocks() const { return m_clocks; }

    // Published writes; each runs the field's observer where it has one.
    void setSessionState(SessionState state);
    void setSelectedProjectID(std::optional<QUuid> projectID);
    void setEngineState(EngineState state);
    // The only writers of these two: each runs its observer.
    void setAudioTranscriptState(AudioTranscriptState state);
    void setLegacyAudioApprovalState(LegacyAudioApprovalState state);

    // Activity checks.
    // True while the model runs work that an update must not interrupt.
    bool hasUpdateBlockingWork() const;
    bool hasActiveProjectOperation() const;
    bool isActiveAudioUploadOperation() const;

    // Materials gating and recovery
    bool canStartLocalAudioMixdown() const;
    // Reads the effective materials, unlike the other gates.
    bool isAudioUploadSettled() const;
    bool protectedLocalAudioReplacement() const;
    bool isProtectedLocalAudioReplacement(QUuid projectID, QUuid fileID, std::optional<qint64> materialRevision,
                                          const std::optional<ProjectMaterialsState> &materials = std::nullopt) const;
    // A mixdown's output file is named by a UUID and referenced as "mixdown/<lower-case UUID>".
    static std::optional<QUuid> mixdownArtifactID(const std::optional<LocalAudioMixdownArtifact> &artifact);
    // The managed file of a binding: "<lower-case artifact id>.m4a" in its owner project's folder.
    std::optional<QUrl> managedAudioArtifactURL(const ProjectAudioArtifactBinding &binding,
                                                const std::optional<QString> &folder = std::nullopt) const;
    bool isExactWaveformIdentityCurrent(const ExactLocalAudioWaveformIdentity &identity) const;
    std::optional<ExactLocalAudioWaveformIdentity> exactWaveformIdentityOfMaterials() const;
    void publishExactWaveformIdentity(QUuid projectID, QUuid fileID, const LocalAudioMixdownArtifact &artifact,
                                      const ProjectAudioArtifactBinding &binding);
    ProjectAudioDownloadState canonicalAudioDownloadBaseline(std::optional<QUuid> fileID) const;
    LocalAudioMutationOwner currentLocalAudioMutationOwner() const;
    // Checks the bound local audio of one cloud file and publishes the playback recovery outcome.
    QCoro::Task<void> recoverLocalAudioPlayback(std::optional<QUuid> projectID, std::optional<QUuid> fileID,
                                                std::stop_token stop = {});
    void cancelLocalAudioPlaybackRecovery(bool markUnavailable);
    void stopLocalAudioMixdown(bool resetMaterials, bool forgetLocalAudio, bool keepUpload, bool keepReadyAudio);
    void resetLocalTimelineState(bool clearSelection, bool cancelRestore);
    const MaterialsAudioDeduplicationState &materialsAudioDeduplicationState() const;
    // Logs a finished deduplication and reconciles the local binding with its counts.
    QCoro::Task<void> reportManagedAudioDeduplication(ProjectAudioArtifactDeduplicationState outcome);
    const std::optional<MaterialsReconnectIntent> &materialsReconnectIntent() const;
    const std::optional<MaterialsReconnectMixdownOwner> &materialsReconnectMixdownOwner() const;
    const LocalAudioMixdownETAEstimator &audioMixdownETAEstimator() const;
    const std::optional<std::int64_t> &audioMixdownEstimatedRemainingSeconds() const;
    // The file names of the sources whose clips the ready mix sounds in part or not at all, for
    // want of sound in the files found; empty when there is no ready mix of this run.
    QStringList silentSourcesOfReadyMixdown() const;
    Generation audioMixdownGeneration() const;
    Generation timelineGeneration() const;
    Generation localAudioPlaybackRecoveryGeneration() const;
    Generation projectAudioDownloadGeneration() const;
    Generation localMediaSearchGeneration() const;
    const LocalMediaRelinkState &localMediaRelinkState() const;

    // Local audio mutation owner
    // Restores the bound local audio of (project, file) under the owner taken at the start:
    // none when the selected project is another one, the run was superseded or stop was
    // requested; otherwise true when the bound audio was NOT restored (the caller falls back).
    QCoro::Task<std::optional<bool>> restoreBoundLocalAudioIfCurrent(QUuid projectID, QUuid fileID,
                                                                     std::optional<qint64> materialRevision,
                                                                     bool flag, std::stop_token stop = {});

    // Refresh, content reads, timeline choice
    // Stops every flow that reads or acts on the cloud's view of the open project; with
    // clearMaterials it also forgets that view.
    void resetCloudMaterialsState(bool clearMaterials, std::optional<QUuid> refreshAttemptID);
    // passedGeneration: the material revision the refresh started from, when it has one.
    void startAuthoritativeMaterialsRefresh(QUuid projectID, bool keepCurrentMaterials,
                                            std::optional<QUuid> refreshAttemptID,
                                            std::optional<qint64> passedGeneration,
                                            std::optional<GeneratorAvailabilityRecheckAttempt> recheckAttempt);
    // Revision-guarded reads: applied only while the read's identity and generations are current.
    // stop is the token of the task that started the read.
    QCoro::Task<void> loadAudioTranscript(QUuid projectID, QUuid fileID, QString token,
                                          Generation audioUploadGeneration, Generation sessionGeneration,
                                          Generation audioCloudHydrationGeneration, qint64 materialRevision,
                                          Generation authoritativeRefreshGeneration,
                                          bool belongsToAuthoritativeRefresh, std::stop_token stop = {});
    QCoro::Task<void> loadAudioMaterialSummary(QUuid projectID, QUuid fileID, QString token,
                                               Generation audioUploadGeneration, Generation sessionGeneration,
                                               Generation audioCloudHydrationGeneration, qint64 materialRevision,
                                               std::stop_token stop = {});
    Generation audioContentReadGeneration() const;
    Generation audioCloudHydrationGeneration() const;
    Generation audioUploadGeneration() const;
    const TaskHandle &audioCloudHydrationTask() const;
    const std::optional<QUuid> &audioMaterialSummaryProjectID() const;
    const AudioStoryRevisionGuardState &audioStoryRevisionGuardState() const;
    const std::optional<AudioStoryRevisionEvidence> &audioStoryRevisionEvidence() const;

    // Short generation owner and callbacks
    // The Shorts store the model was given; none: no Short is offered.
    AudioShortGenerationStore *audioShortGeneration() const;
    // The owner of a Short that could be requested now; none while anything it needs is missing.
    std::optional<AudioShortGenerationOwner> makeShortGenerationOwner() const;
    // Hands the chosen moment to the Shorts store; true when the store keeps it.
    bool selectShortCandidate(const AudioShortCandidate &candidate);
    bool isShortGenerationOwnerCurrent(const AudioShortGenerationOwner &owner) const;
    // Confirms with the service that storyID is a Short of the owner's file, then lists the file's
    // versions and selects it. False, publishing nothing, on any failure or once the owner is stale.
    QCoro::Task<bool> openGeneratedShort(AudioShortGenerationOwner owner, QUuid storyID, std::stop_token stop = {});
    // Starts the single session clear while the owner is still current.
    void reportShortGenerationUnauthorized(const AudioShortGenerationOwner &owner);
    // The three calls above for the Shorts store, holding the model weakly.
    AudioShortGenerationCallbacks makeShortGenerationCallbacks();

private:
    struct ShortGenerationFlow;
    ShortGenerationFlow &m_shortGeneration;

public:
    // Narrative timeline export
    // Fetches the story as a timeline for the editor and publishes the outcome in
    // narrativeFCPXMLExportState. fps none: the source timeline's rate; buffer none: 0.5.
    void exportNarrativeTimeline(QUuid storyID, TimelineDeliveryTarget target, std::optional<double> fps,
                                 std::optional<double> buffer, bool allowStale, QList<qint64> omittedBeatPositions);
    // The user's answer to a repairable refusal; does nothing unless the choice fits the refusal.
    void retryNarrativeExport(bool acceptStaleSource, bool omitIncompleteBeats);
    const std::optional<NarrativeFCPXMLExportOwner> &narrativeFCPXMLExportOwner() const;
    const std::optional<NarrativeExportRecoveryOptions> &narrativeExportRecoveryOptions() const;
    const TaskHandle &narrativeFCPXMLExportTask() const;
    // The export settings and side files of the export stage; always present.
    AudioExportController &audioExport() const { return *m_audioExport; }

private:
    struct NarrativeExportRequest;
    struct NarrativeExportFlow;
    NarrativeExportFlow &m_narrativeExport;
    AudioExportController *m_audioExport = nullptr;
    std::optional<NarrativeFCPXMLExportOwner> makeNarrativeExportOwner(QUuid projectID, QUuid audioFileID,
                                                                       QUuid storyID,
                                                                       TimelineDeliveryTarget target) const;
    std::optional<double> sourceTimelineFrameRate() const;
    void abandonStaleNarrativeExport();
    QCoro::Task<void> runNarrativeExport(NarrativeExportRequest request, std::stop_token stop);

public:
    // Story revision guard, material owner and guarded reads and writes
    // The write token of the one revision-guarded write in flight, and what it stands on.
    const std::optional<QUuid> &audioStoryMutationOwner() const;
    const std::optional<AudioStoryMutationMaterialOwner> &audioStoryMutationMaterialOwner() const;
    Generation audioStoryMaterialEpoch() const;
    Generation audioStoryRevisionRefreshGeneration() const;
    // Whether a write that took `owner` with these captured values may still change the model.
    bool isStoryMutationMaterialOwnerCurrent(QUuid owner, QUuid projectID, Generation sessionGeneration,
                                             Generation materialEpoch,
                                             const AudioStoryMutationMaterialOwner &materialOwner) const;
    // What a story write took with the write token: the token, and the session and material epoch
    // it stays current against.
    struct StoryMutationOwnership
    {
        QUuid owner;
        Generation sessionGeneration = 0;
        Generation materialEpoch = 0;
    };
    // Takes the single write token for a write on materialOwner at revision: the export is reset
    // and the guard shows the write.
    StoryMutationOwnership takeStoryMutationOwner(qint64 revision, AudioStoryMutationMaterialOwner materialOwner);
    // Clears the write token and the material owner while `owner` still holds them.
    void releaseStoryMutationOwner(QUuid owner);
    // Stores the revision a reply reported for the selected project; a negative one marks it
    // unusable. force: the write in flight records its own result.
    void recordMaterialRevisionEvidence(QUuid projectID, qint64 revision, bool force);
    // The project's materials, XML or story list changed under the story views.
    void beginStoryRevisionRecovery(QUuid projectID);
    // The project's audio or current materials changed: no write may stand on what was before.
    void resetStoryRevisionGuard();
    // The user's acknowledgement of a conflict: back to available at the reloaded revision.
    void restoreStoryRevisionGuard();
    // What a story-side read or write on fileID would stand on now; none: the materials allow none.
    std::optional<AudioStoryMutationMaterialOwner> currentStoryMutationMaterialOwner(QUuid projectID, QUuid fileID,
                                                                                     qint64 expectedRevision) const;
    // The story version whose detail is loaded.
    std::optional<QUuid> selectedStoryID() const;
    // The file whose speakers may be reviewed now.
    std::optional<AudioSpeakerIdentityContext> speakerIdentityContext() const;
    // Whether freshly read current materials still describe the audio file of a story flow.
    bool currentMaterialsMatchAudioFile(const ProjectCurrentMaterials &current, QUuid projectID, QUuid fileID) const;
    // Reads the materials, the story list and the selected story again for a write that still holds
    // its token, and republishes them with the revision evidence and the guard.
    QCoro::Task<AudioStoryReloadOutcome>
    reloadStoriesAfterConflict(QUuid projectID, QUuid fileID, std::optional<QUuid> storyID, QString token, QUuid owner,
                               Generation sessionGeneration, Generation materialEpoch,
                               AudioStoryMutationMaterialOwner materialOwner, qint64 minimumRevision,
                               bool showsConflict, std::stop_token stop = {});
    // Asks the service for the project's current materials again when a story flow finds no
    // readable material identity.
    void refreshStoryMaterialsAuthoritatively();
    // One cloud write of story material under the revision guard; at most one runs at a time.
    // expectedRevision: the revision the caller prepared its change against, if it names one.
    template<class T>
    QCoro::Task<std::expected<T, AudioStoryMutationFailure>>
    performRevisionGuardedWrite(QUuid fileID, std::optional<qint64> expectedRevision, bool allowsMissingRevision,
                                RevisionGuardedWriteOperation<T> write, std::stop_token stop = {});
    // One read of content bound to the material revision; a late answer becomes a cancellation.
    // expectedStoryID: the story version the content belongs to, which must stay on screen.
    template<class T>
    QCoro::Task<std::expected<T, RevisionGuardedReadError>>
    performRevisionGuardedRead(QUuid fileID, std::optional<QUuid> expectedStoryID,
                               RevisionGuardedReadOperation<T> operation, std::stop_token stop = {});

    // The story plan: its preview (build asks the service to build it), a version's plan and its
    // dropped quotes, and the two guarded plan writes.
    QCoro::Task<std::expected<GeneratedAPI::StoryPlanPreviewResponse, RevisionGuardedReadError>>
    loadStoryPlanPreview(QUuid fileID, bool build, std::stop_token stop = {});
    QCoro::Task<std::expected<GeneratedAPI::StoryPlanResponse, RevisionGuardedReadError>>
    loadVersionStoryPlan(QUuid fileID, QUuid storyID, std::stop_token stop = {});
    QCoro::Task<std::expected<GeneratedAPI::PreLlmDropsResponse, RevisionGuardedReadError>>
    loadPreLlmDrops(QUuid fileID, QUuid storyID, std::stop_token stop = {});
    QCoro::Task<std::expected<GeneratedAPI::StoryPlanPreviewResponse, AudioStoryMutationFailure>>
    saveStoryPlanPrefs(QUuid fileID, qint64 expectedRevision, GeneratedAPI::StoryPlanPrefsUpdateRequest prefs,
                       std::stop_token stop = {});
    QCoro::Task<std::expected<void, AudioStoryMutationFailure>>
    setStoryPlanIncludeOverride(QUuid fileID, QUuid segmentID, std::optional<QString> sourceReasonKey, bool included,
                                std::stop_token stop = {});
    // The version plan view's actions, holding the model weakly.
    AudioStoryPlanActions makeAudioStoryPlanActions();
    // Asks the service for another quote for one beat of the story on screen, under the guard.
    QCoro::Task<std::expected<AudioStoryAlternativeCandidate, AudioStoryMutationFailure>>
    findStoryBeatAlternative(QUuid fileID, QUuid storyID, QUuid beatID, QString hint, std::stop_token stop = {});
    // Story mutations
    using StoryMutationResult = std::expected<AudioStoryMutationSuccess, AudioStoryMutationFailure>;
    using StoryMutationWrite = std::function<QCoro::Task<StoryMutationResult>(AudioStoryMutation)>;
    // Whether a write reply is the kind of payload the mutation calls for, about the same story
    // (a deletion names the story alone).
    static bool storyMutationPayloadMatches(const AudioStoryMutation &mutation,
                                            const AudioStoryMutationPayload &payload);
    // Folds a confirmed write reply into the story list and the shown detail. False, changing
    // nothing, when the list on screen is not the project's or the reply does not answer the
    // mutation.
    bool applyStoryMutationPayload(const AudioStoryMutationResponse &response, const AudioStoryMutation &mutation,
                                   QUuid projectID);
    // Sends one story edit under the revision guard, at most once. The reply is applied when the
    // service confirms the next revision; otherwise the story state is read again.
    QCoro::Task<StoryMutationResult> applyStoryMutation(AudioStoryMutation mutation, std::stop_token stop = {});
    // applyStoryMutation for the scripts stage and the alternative sheet, holding the model weakly.
    StoryMutationWrite makeStoryMutationWrite();

private:
    struct StoryMutationFlow;
    StoryMutationFlow &m_storyMutation;

public:
    // Transcript edits and the speaker identity actions
    // One transcript edit under the story revision guard: a segment text edit (textEdit), a
    // speaker reassignment (targetSpeaker with segments), or a write the caller supplies (write).
    // The transcript is read again before the write and the story material after it; the result
    // is the transcript read back, once it shows the edit.
    QCoro::Task<TranscriptEditResult>
    submitTranscriptEdit(QUuid fileID, qint64 expectedMaterialRevision,
                         std::optional<AudioTranscriptTextEditRequest> textEdit,
                         std::optional<QString> targetSpeaker,
                         std::optional<QList<AudioTranscriptSegment>> segments, TranscriptEditWrite write,
                         std::stop_token stop = {});
    QCoro::Task<TranscriptEditResult> editTranscriptText(AudioTranscriptTextEditRequest request,
                                                         std::stop_token stop = {});
    // The request's segment first, then its additional segments.
    QCoro::Task<TranscriptEditResult> reassignTranscriptSpeaker(AudioTranscriptSpeakerEditRequest request,
                                                                std::stop_token stop = {});
    // The transcript stage's edits, holding the model weakly.
    AudioTranscriptEditActions makeAudioTranscriptEditActions();

    // The speaker identity review's actions. Read and identify run under the revision-guarded
    // read and fail with the cancellation when the context is no longer the one on screen; a save
    // is a transcript edit with a write of its own.
    QCoro::Task<AudioSpeakerIdentityActionResult<AudioSpeakerIdentityEnvelope>>
    readSpeakerIdentities(AudioSpeakerIdentityContext context, std::stop_token stop = {});
    QCoro::Task<AudioSpeakerIdentityActionResult<AudioSpeakerIdentityProposals>>
    identifySpeakers(AudioSpeakerIdentityContext context, qint64 sourceRevision, std::stop_token stop = {});
    QCoro::Task<AudioSpeakerIdentityActionResult<AudioSpeakerIdentityEnvelope>>
    saveSpeakerIdentities(AudioSpeakerIdentityContext context, qint64 sourceRevision,
                          QList<AudioSpeakerIdentityChange> changes, std::optional<QString> sourceToken);
    // The three calls above for the review, holding the model weakly.
    AudioSpeakerIdentityActions makeAudioSpeakerIdentityActions();

private:
    struct TranscriptEditFlow;
    TranscriptEditFlow &m_transcriptEdit;
    friend struct AppModelTranscriptEditTestAccess;
    struct TranscriptEditRun;
    // What the refresh after an edit read side by side.
    struct TranscriptEditReads;
    // The edit still owns story writes for its project, session and material epoch, and its task
    // was not cancelled.
    bool isTranscriptEditCurrent(const TranscriptEditRun &run, const std::stop_token &stop) const;
    // The same, with the model's present session generation and whether or not it was cancelled.
    bool isTranscriptEditCurrentInSession(const TranscriptEditRun &run) const;
    // Every way out of an edit that took the write ownership gives it back here.
    TranscriptEditResult endTranscriptEdit(const TranscriptEditRun &run, TranscriptEditResult result);
    // Clears the revision evidence and marks the guard unavailable for the edit's project.
    void publishTranscriptEditUnavailable(const TranscriptEditRun &run);
    QCoro::Task<TranscriptEditResult> continueTranscriptEdit(TranscriptEditRun run, std::stop_token stop);
    QCoro::Task<TranscriptEditResult> sendTranscriptEdit(TranscriptEditRun run, std::stop_token stop);
    // An await of the edit failed; error: none when it was not the service's (a local store's).
    QCoro::Task<TranscriptEditResult> failTranscriptEdit(TranscriptEditRun run,
                                                         std::optional<APICallError> error,
                                                         std::stop_token stop);
    // The edit request itself failed: refused sign-ins end the edit, anything else is recorded
    // and the story material is refreshed anyway.
    QCoro::Task<TranscriptEditResult> classifyTranscriptEditFailure(TranscriptEditRun run, APICallError error,
                                                                    std::stop_token stop);
    QCoro::Task<TranscriptEditResult> refreshAfterTranscriptEdit(TranscriptEditRun run,
                                                                 TranscriptEditOutcome outcome,
                                                                 std::stop_token stop);
    QCoro::Task<TranscriptEditResult> publishTranscriptEditRefresh(TranscriptEditRun run,
                                                                   TranscriptEditOutcome outcome,
                                                                   std::shared_ptr<TranscriptEditReads> reads,
                                                                   std::stop_token stop);
    TranscriptEditResult transcriptEditVerdict(const TranscriptEditRun &run,
                                               const TranscriptEditOutcome &outcome,
                                               const AudioTranscript &refreshed) const;

public:
    // The story revision refresh and the refresh after a generation completed
    // Reads the selected project's materials, story list and shown version again and republishes
    // them with the guard at the service's revision, or marks the guard unavailable. Refused while
    // a story write is in flight; without an upload being processed the materials are reloaded
    // instead.
    void refreshStoryRevision();
    // The last started revision refresh; kept after it ends until the next start or a guard reset.
    const TaskHandle &audioStoryRevisionRefreshTask() const;
    // The story list refresh after a generation finished, as the scripts stage shows it.
    const AudioStoryCompletionRefreshState &audioStoryCompletionRefreshState() const;
    const std::optional<ScenarioGenerationCompletionOwner> &scenarioGenerationCompletionOwner() const;
    const TaskHandle &scenarioGenerationCompletionTask() const;
    // Polls the owner's story list until the generated version is listed, then selects it. It
    // neither cancels a running refresh nor stores the owner: its callers do.
    void startScenarioCompletionRefresh(ScenarioGenerationCompletionOwner owner);
    // A generation starts or the audio changed: no refresh, no owner, nothing to show.
    void cancelScenarioCompletionRefresh();
    // Starts over with the stored owner while the state offers a retry for the owner's story.
    void retryScenarioCompletionRefresh();
    bool isScenarioCompletionOwnerCurrent(const ScenarioGenerationCompletionOwner &owner) const;
    // Whether the loaded story list holds the generated version of the result's file.
    bool audioStoriesContainGeneratedStory(const ScenarioGenerationResult &result) const;
    // The composer's handlers: a finished generation of the armed run starts the list refresh;
    // a starting one cancels it and arms the next completion.
    void handleScenarioGenerationCompletion(ScenarioGenerationResult result);
    void handleScenarioGenerationStart();
    // The scripts stage's guard and retry actions, holding the model weakly.
    AudioStoryRefreshActions makeAudioStoryRefreshActions();

private:
    struct StoryRevisionRefreshRequest;
    enum class StoryRevisionRefreshFailure { cancelled, unauthorized, other };
    struct ScenarioCompletionFlow;
    ScenarioCompletionFlow &m_scenarioCompletion;
    void installScenarioComposerHandlers();
    QCoro::Task<void> runStoryRevisionRefresh(StoryRevisionRefreshRequest request, std::stop_token stop);
    bool isStoryRevisionRefreshCurrent(QUuid projectID, QUuid fileID, Generation generation,
                                       Generation sessionGeneration, const std::stop_token &stop) const;
    QCoro::Task<void> handleStoryRevisionRefreshFailure(StoryRevisionRefreshRequest request,
                                                        StoryRevisionRefreshFailure failure, std::stop_token stop);
    void publishStoryRevisionRefreshUnavailable(QUuid projectID);
    QCoro::Task<void> runScenarioCompletionRefresh(ScenarioGenerationCompletionOwner owner, std::stop_token stop);

public:
    // Quotes, story list, guards
    // The quotes of the current cloud audio, under the same guard as the transcript read.
    QCoro::Task<void> loadAudioQuotes(QUuid projectID, QUuid fileID, QString token, Generation audioUploadGeneration,
                                      Generation sessionGeneration, Generation audioCloudHydrationGeneration,
                                      qint64 materialRevision, std::stop_token stop = {});
    const AudioQuotesState &audioQuotesState() const;
    const std::optional<QUuid> &audioStoriesProjectID() const;
    Generation audioStorySelectionGeneration() const;
    const TaskHandle &audioStoryDetailTask() const;
    // The selected story of the published list of (project, file), while its detail is shown or loading.
    std::optional<QUuid> preservedAudioStorySelection(QUuid projectID, QUuid fileID) const;
    // Shows one version of the published list and reads its detail; nothing when it is not listed
    // for the selected project.
    void selectAudioStory(QUuid storyID);
    // Makes sure the export stage has a version: the newest when none listed is shown; with retry
    // also a version whose detail failed, or the list again when it failed.
    void ensureExportStorySelection(bool retry);
    // Reads the story list of the readable audio again, or refreshes the materials when there is none.
    void retryExportStoryList();
    const TaskHandle &exportStoryListRetryTask() const;
    Generation exportStoryListRetryGeneration() const;
    Generation narrativeFCPXMLExportGeneration() const;
    // The analysis panel of the shown version.
    const AudioStoryAnalysisState &audioStoryAnalysisState() const;
    const TaskHandle &audioStoryAnalysisTask() const;
    // Shows the insights the detail carries, unless forced; otherwise asks the service.
    void loadStoryAnalysis(AudioStoryDetail detail, QUuid projectID, QString token,
                           Generation uploadGeneration, bool force);
    // The panel's retry: always asks the service, with a freshly read token.
    void retryStoryAnalysis();
    // The export's document with the local media locators of the attached timeline's source put
    // back; refused while the loaded timeline is not the project's confirmed XML, and cancelled
    // when the project, the timeline or the source changed meanwhile.
    QCoro::Task<std::expected<QByteArray, ExportLocatorRederivationFailure>>
    rederiveTimelineLocators(QByteArray document, std::stop_token stop = {});
    // Whether a flow's result may still be applied; none of these changes anything.
    bool isAudioTranscriptLoaded(QUuid projectID, QUuid fileID) const;
    bool isContentRevisionCurrent(qint64 contentRevision, const ProjectMaterialsState &materials, QUuid projectID,
                                  QUuid fileID) const;
    // An absent hydration generation or content revision skips that test. stop: the caller's task.
    bool isLegacyAudioApprovalCurrent(QUuid projectID, QUuid fileID, Generation approvalGeneration,
                                      Generation sessionGeneration, std::optional<Generation> hydrationGeneration,
                                      std::optional<qint64> contentRevision, const std::stop_token &stop = {}) const;
    bool matchesDegradedLegacyAudioApprovalContext(QUuid projectID, QUuid fileID) const;
    // Approves when the service already reports generation available with pins; true when it did.
    bool settleLegacyAudioApprovalFromPins();

    // Choosing a timeline for the open project (the files stage drives these in this order:
    // beginTimelineChoice, beginMaterialsReconnect, then attach, reject or end without a file).
    bool beginTimelineChoice();
    void attachChosenTimeline(QUrl url);
    void rejectChosenTimeline(QString message);
    void endTimelineChoiceWithoutFile();
    void clearSelectedProjectTimeline();
    // The ready local mix that an attach keeps across the change of timeline.
    std::optional<PreservedReadyLocalAudioBinding> preservedReadyLocalAudio() const;
    bool isReconnectAudioHydrated() const;
    std::optional<QUuid> reconnectingAudioFileID() const;
    // Records the intent to reconnect the timeline of a project whose audio lives in the cloud.
    bool beginMaterialsReconnect();
    struct CanonicalXMLReconnectIdentity
    {
        QUuid fileID;
        QUuid contextID;
        std::optional<QString> storageSHA256;
        bool operator==(const CanonicalXMLReconnectIdentity &) const = default;
    };
    std::optional<CanonicalXMLReconnectIdentity> canonicalXMLReconnectIdentity(QUuid projectID) const;
    Generation scenarioGenerationTerminalGeneration() const;
    const std::optional<Generation> &activeScenarioGenerationTerminalGeneration() const;
    const TaskHandle &timelinePreviewTask() const;
    // What this machine knew about a project before the last quit: its timeline and its bound
    // local audio.
    TaskHandle startTimelineRestore(QUuid projectID);
    QCoro::Task<void> restoreLocalAudioBinding(QUuid projectID, std::stop_token stop = {});
    const TaskHandle &timelineRestoreTask() const;
    Generation timelineRestoreGeneration() const;
    const std::optional<TimelineRestoreAttempt> &timelineRestoreAttempt() const;
    const TaskHandle &projectMaterialsTask() const;

    // Timeline attachment state and XML replacement
    // The cloud XML of the open project that a newly attached timeline would replace.
    std::optional<ProjectXMLReplacementCandidate> currentProjectXMLReplacementCandidate() const;
    // Ends the previous preparation: the running XML upload always; the upload state and an
    // attachment in progress with resetUploadState; the prepared XML, the replacement and the
    // pending source with clearPreparedXML.
    void resetProjectXMLPreparation(bool resetUploadState, bool clearPreparedXML);
    // Asks for confirmation unless the cloud XML is this machine's own last upload.
    void evaluateProjectXMLReplacement(QUuid projectID, QString replacementName, Generation timelineGeneration);
    // Keeps the upload state in step with the cloud XML of the materials (the published ones
    // when none are given).
    void reconcileXMLUploadWithMaterials(QUuid projectID,
                                         const std::optional<ProjectMaterialsState> &materials = std::nullopt);
    const std::optional<ProjectXMLReplacementCandidate> &pendingProjectXMLReplacementCandidate() const;
    // A chosen timeline's source, kept until the attachment commits it.
    struct PendingTimelineSource
    {
        QUuid projectID;
        Generation generation = 0;
        TimelineLocatorRederiver::PreparedSource source;
        std::shared_ptr<TimelineLocatorRederiver> rederiver;

        bool operator==(const PendingTimelineSource &) const = default;
    };
    const std::optional<PendingTimelineSource> &pendingTimelineSource() const;
    // Condenses a loaded preview and the local media into the project's summary draft, or
    // drops the draft when any figure is out of range. Its clips are those the overview draws of
    // the timeline when given, else the preview's.
    void makeProjectTimelineSummaryDraft(const TimelinePreviewResponse &response, const QString &filename,
                                         std::optional<qint64> drawnClips = std::nullopt);
    const std::optional<ProjectTimelineSummaryDraft> &projectTimelineSummaryDraft() const;

    // Scenario identity and Shorts candidates
    // Reads the workspace summary of the current cloud audio into the generation pins and the
    // generator's availability; a revision-guarded read like the transcript read. recheckAttempt:
    // the generator recheck that the hydration run serves, settled by a missing prerequisite.
    QCoro::Task<void> hydrateScenarioIdentity(QUuid projectID, QUuid fileID, QString token,
                                              Generation audioUploadGeneration, Generation sessionGeneration,
                                              Generation audioCloudHydrationGeneration, qint64 materialRevision,
                                              std::stop_token stop = {},
                                              std::optional<GeneratorAvailabilityRecheckAttempt> recheckAttempt =
                                                  std::nullopt);
    // The answer to an access-denied reply of the workspace.
    void applyWorkspaceAccessDenied();
    bool legacyAudioApprovalRequiresScenarioGenerationBlock() const;
    const std::optional<LegacyAudioApprovalContext> &degradedLegacyAudioApprovalContext() const;
    // Asks the service for new Short candidates of the selected project's audio and merges them
    // into the material summary.
    void generateAudioShorts();
    bool isAudioShortsGenerationCurrent(QUuid projectID, QUuid fileID, Generation generation,
                                        Generation sessionGeneration) const;
    AudioShortsGenerationState audioShortsGenerationState() const;
    Generation audioShortsGenerationGeneration() const;
    const TaskHandle &audioShortsGenerationTask() const;

    // Selection evidence, source commit and attachment persistence
    ProjectTimelineSelectionEvidenceStore *timelineSelectionEvidenceStore() const;
    ProjectTimelineSummaryStore *projectTimelineSummaryStore() const;
    const std::optional<ProjectTimelineSelectionEvidence> &restoredTimelineSelectionEvidence() const;
    const std::optional<TimelinePreviewSnapshotIdentity> &restoredTimelinePreviewIdentity() const;
    bool restoredTimelineSummaryValidationFailed() const;
    const QHash<QUuid, ProjectLocalTimelineContinuity> &localTimelineContinuityByProjectID() const;
    // Turns the loaded preview into the project's evidence, written and read back; failures go to
    // the published persistence failure.
    void recordTimelineSelectionEvidence(QUuid projectID, ProjectTimelineSelectionEvidenceStatus status,
                                         std::optional<QUuid> canonicalFileID = std::nullopt,
                                         std::optional<QUuid> canonicalContextID = std::nullopt,
                                         std::optional<qint64> canonicalMaterialRevision = std::nullopt);
    // Rewrites the project's canonical evidence (the given one, else the one in memory, else the
    // stored one) as provisional; true when the demoted evidence was written and read back.
    bool demoteCanonicalSelectionEvidence(std::optional<ProjectTimelineSelectionEvidence> evidence, QUuid projectID);
    // Drops the pending reconnect (force: whatever timeline it belongs to) and the mixdown it owns.
    void cancelMaterialsReconnect(Generation timelineGeneration, bool force);
    void rememberLocalTimelineContinuity(const LocalTimelineXMLReceipt &receipt, const PreparedProjectXML &preparedXML);
    // Saves the pending source's bookmark and reads it back, then records the timeline as chosen
    // here. A stale call does nothing; a change of project or timeline on the way is Cancelled.
    QCoro::Task<std::expected<void, TimelineLocatorRederivationFailure>>
    commitPendingTimelineSource(QUuid projectID, Generation generation);

    // The project's timeline summary from the summary store. Both publish nothing when the
    // selected project or the session changes while the store answers. They publish in their turn
    // among the summary's steps: the one given (taken when the step was started) or a new one.
    // Takes the step's turn (a new one when none is given) once the steps started before it have ended;
    // nothing when the model or the project's session went meanwhile.
    QCoro::Task<std::shared_ptr<TimelineSummaryTurn>> takeTimelineSummaryTurn(QUuid projectID,
                                                                             std::shared_ptr<TimelineSummaryTurn> turn);
    QCoro::Task<void> restoreStoredTimelineSummary(QUuid projectID, std::shared_ptr<TimelineSummaryTurn> turn = {});
    QCoro::Task<void> resolveTimelineSummary(QUuid projectID, QUuid fileID, QUuid contextID, bool persistLocalDraft,
                                             std::shared_ptr<TimelineSummaryTurn> turn = {});
    // Saves the loaded preview as the project's snapshot of (file, context) and reads it back.
    void persistTimelinePreviewSnapshot(QUuid projectID, QUuid fileID, QUuid contextID);
    // Drops the local upload state unless the cloud still holds this machine's upload of fileID.
    void resetProjectXMLUploadUnlessCurrent(std::optional<QUuid> fileID);
    std::optional<QUuid> completedProjectXMLUploadFileID() const;
    // The pending reconnect of the given timeline while it still fits the cloud; a stale one of
    // the selected project's timeline is discarded.
    std::optional<MaterialsReconnectIntent> validMaterialsReconnectIntent(Generation timelineGeneration);
    bool reconnectIntentMatchesCurrentXML(const MaterialsReconnectIntent &intent) const;
    void discardMaterialsReconnectIntent(const MaterialsReconnectIntent &intent);

    // Local media relink, resolution and mapping
    const QList<LocalMediaRootReference> &localMediaRoots() const;
    const std::optional<QString> &localMediaMessage() const;
    const std::optional<TimelineLocalMediaCoordinator> &localMediaCoordinator() const;
    const TaskHandle &localMediaRelinkTask() const;
    Generation localMediaRelinkGeneration() const;
    const TaskHandle &localMediaRelativeResolutionTask() const;
    // Finds the timeline's sources on this machine: the exact paths, then the timeline's folder,
    // then the project's media roots. Fails only with the time-out of the first pass or the
    // cancellation; every other failure is published as the local media state.
    QCoro::Task<std::expected<void, TimelineOperationTimeoutError>>
    mapTimelineLocalMedia(QHash<QString, QString> locators, QUrl timelineURL, Generation generation,
                          std::stop_token stop = {});
    // Binds one source to a file the user chose; none when no timeline media list exists.
    std::optional<TaskHandle> relinkLocalMedia(TimelineAssetID assetID, QUrl url);
    // A search for the missing sources; its result is the timeline's sources. It reports how far it
    // has come both ways: for the search's line, and as the steps that keep its time-out away.
    using LocalMediaSearchOperation =
        std::function<QCoro::Task<std::expected<QList<LocalMediaReference>, LocalMediaFailure>>(
            TimelineLocalMediaCoordinator, TimelineLocalMediaCoordinator::Progress, WorkProgress,
            std::stop_token)>;
    // None when no timeline media list exists.
    std::optional<TaskHandle> startLocalMediaRelativeResolution(LocalMediaSearchOperation search);
    // The folder chooser's searches: add the folder as a media root, or re-point a stored one.
    static LocalMediaSearchOperation searchNewMediaFolder(QUrl folder);
    static LocalMediaSearchOperation searchReplacedMediaRoot(LocalMediaRootID rootID, QUrl folder);
    // The sources read again where they were found, then the missing ones in the media folders.
    static LocalMediaSearchOperation searchFoundMediaAgain();
    void cancelLocalMediaRelativeResolution(LocalMediaSearchState publishing);
    // Callable from any thread; applied on the main thread while that search still runs.
    void reportRelativeResolutionProgress(LocalMediaSearchProgress progress, Generation timelineGeneration,
                                          Generation searchGeneration);
    void refreshProjectTimelineSummaryDraft();
    void resumeMaterialsReconnectAfterLocalMediaChange();
    // False when no reconnect intent of that timeline generation is valid.
    bool resumeMaterialsReconnect(TimelinePreview preview, Generation timelineGeneration);

    // Post-upload identity, reconnected content, story reset
    // Records which cloud file is processed from which local artifact and binds the artifact to
    // that file; never fails. stop: the task that awaits it.
    QCoro::Task<void> retainPostUploadAudioIdentity(QUuid projectID, QUuid fileID,
                                                    std::optional<LocalAudioMixdownArtifact> artifact,
                                                    std::stop_token stop = {});
    // Ends the active upload operation while its identifier and generation still match.
    void finishAudioUploadOperation(QUuid operationID, Generation generation);
    // The resolved cloud audio that an upload reset may keep: only while it is being processed.
    static std::optional<ResolvedCloudAudioIdentity> preservedProcessingCloudIdentity(bool preserve,
                                                                                     const ProjectMaterialsState &materials);
    // Never fails; a failure is only logged.
    QCoro::Task<void> removeConfirmedAudioProcessingIdentity();
    // Reads the cloud content of a reconnected file again once its reconnect mixdown finished.
    QCoro::Task<void> refreshReconnectedAudioContent(MaterialsReconnectIntent intent, Generation mixdownGeneration,
                                                     Generation timelineGeneration, std::stop_token stop = {});
    // Drops everything derived from the project's cloud audio and the tasks that could write it.
    void resetStoryStateForAudioChange(bool resetsRevisionGuard, bool clearsAnalysisAvailability);
    enum class ComposerContextMode { ordinary, refreshCompletion, authoritative };
    // True when the composer took the context. ordinary: no completion, refused while a refresh is open;
    // authoritative: completes the refresh, or publishes when none is open; refreshCompletion: only completes an
    // open refresh.
    bool applyComposerContext(std::optional<ScenarioTranscriptContext> context,
                              std::optional<Generation> refreshGeneration, ComposerContextMode mode);
    AudioProcessingIdentityStore *audioProcessingIdentityStore() const;

private:
    struct IngestFlow;
    IngestFlow &m_ingest;
    friend struct AppModelIngestTestAccess;

public:

    // Audio upload start and resume
    // Whether a ready local mix of the selected project may be uploaded now.
    bool canStartAudioUpload(const LocalAudioMixdownArtifact &artifact, QUuid projectID) const;
    void startAudioUpload(LocalAudioMixdownArtifact artifact, QUuid projectID, std::optional<double> framerate);
    // language: the raw value of an AudioUploadLanguage.
    void beginAudioUpload(LocalAudioMixdownArtifact artifact, QUuid projectID, QString language,
                          std::optional<double> framerate);
    void resumeAudioUpload();
    void resumeUnconfirmedAudioUpload();
    // The wide reset of the upload and of everything derived from the project's cloud audio.
    void resetAudioUpload(bool resetUploadMaterials, bool forgetProcessingIdentity, bool clearLanguage,
                          bool keepResolvedAudio);
    const std::optional<AudioUploadFailure> &audioUploadFailure() const;
    const std::optional<AudioUploadCapability> &audioUploadCapability() const;
    bool audioUploadNeedsConfirmation() const;
    const std::optional<QUuid> &activeAudioUploadOperationID() const;
    const TaskHandle &audioUploadTask() const;
    bool hasAudioUploadCoordinator() const;

private:
    struct AudioUploadContext;
    struct UploadFlow;
    UploadFlow &m_upload;
    friend struct AppModelUploadTestAccess;
    bool isAudioUploadCurrent(const AudioUploadContext &context) const;
    bool isAudioUploadCurrentInSession(const AudioUploadContext &context) const;
    void setAudioUploadCapability(std::optional<AudioUploadCapability> capability);
    void publishAudioUploadState(AudioUploadState state);
    void publishAudioUploadFailure(std::optional<AudioUploadFailure> failure);
    AudioUploadContext openAudioUploadOperation();
    QCoro::Task<void> runAudioUpload(QPointer<AppModel> model, AudioUploadContext context,
                                     LocalAudioMixdownArtifact artifact, QUuid projectID, QString language,
                                     std::optional<double> framerate, std::stop_token stop);
    QCoro::Task<void> transferAndConfirmAudioUpload(QPointer<AppModel> model, AudioUploadCapability capability,
                                                    QString token, AudioUploadContext context, std::stop_token stop);
    QCoro::Task<void> failAudioUploadTransfer(QPointer<AppModel> model, AudioUploadCapability capability,
                                              QString token, AudioUploadContext context, PresignedTransferError error);
    QCoro::Task<void> runAudioUploadResume(QPointer<AppModel> model, AudioUploadContext context,
                                           AudioUploadCapability capability, std::stop_token stop);
    // Reads the file's latest job once and, while the answer still belongs to the current upload,
    // takes the job up and observes it to its end. True when it was taken up.
    QCoro::Task<bool> trackAudioProcessing(QUuid projectID, QUuid fileID, QString token, Generation uploadGeneration,
                                           Generation sessionGeneration, std::stop_token stop = {});
    // Follows one cloud file's processing job until it ends, folding every answer into the
    // materials. initialSnapshot, when given, stands in for the first read.
    QCoro::Task<void> observeAudioProcessing(std::shared_ptr<AudioProcessingAPI> api, QUuid projectID, QUuid fileID,
                                             QString token, Generation uploadGeneration,
                                             Generation sessionGeneration,
                                             std::optional<AudioProcessingSnapshot> initialSnapshot,
                                             Generation hydrationGeneration, bool skipsContentReads,
                                             std::optional<AuthoritativeRefreshMarker> authoritativeCompletion,
                                             std::stop_token stop);
    // The task body of a resumed upload whose confirmation is pending, for the stored identity.
    QCoro::Task<void> runProcessingConfirmation(QUuid operationID, Generation uploadGeneration,
                                                AudioProcessingIdentity identity, Generation sessionGeneration,
                                                std::stop_token stop);

public:
    // Timeline attach and preview
    // Sanitises the chosen timeline, keeps it for relaunch and asks the service for its preview;
    // every outcome is published. stop: the task that runs it.
    QCoro::Task<void> attachTimeline(QUrl url, std::stop_token stop = {});

    // Portable XML token and existing-audio recovery
    // Reads the session token and hands it to the portable XML download session.
    void startPortableXMLTokenRequest();
    const TaskHandle &portableXMLTokenTask() const;
    // Offered while the committed cloud hydration failed with unresolved or invalid materials.
    bool isExistingAudioRecoveryOffered() const;
    void startExistingAudioRecovery();
    void cancelExistingAudioRecovery(bool resetAvailability);
    void chooseExistingAudioRecoveryCandidate(QUuid fileID);

    // Local audio verification and playback recovery
    // The files stage's "recover local playback": verifies the bound audio of the ready cloud
    // file again and otherwise recovers from the bound artifact.
    void startLocalAudioPlaybackRecovery();
    const TaskHandle &localAudioPlaybackRecoveryTask() const;

    // Local audio mixdown flow
    // Mixes the preview's audio clips; a preview without a usable plan fails the mixdown.
    void startTimelineAudioMixdown(TimelinePreview preview);
    // Starts a run from idle or failed; a refused start publishes the mixdown as failed.
    void startLocalAudioMixdown(QList<TimelineAudioMixdownClip> clips);
    // Engine, resolver and folder configured, a project selected, no media search running, and
    // every asset of the plan available exactly once among the local media sources.
    bool canStartLocalAudioMixdown(const QList<TimelineAudioMixdownClip> &clips) const;
    const TaskHandle &audioMixdownTask() const;

    // Project XML upload flow
    // The cloud XML of the open project as the materials show it: set only while the materials
    // resolve an XML file (the digest may still be absent then).
    struct XMLUploadBaseline
    {
        std::optional<QUuid> fileID;
        std::optional<QString> storageSHA256;

        bool operator==(const XMLUploadBaseline &) const = default;
    };
    // Starts the upload of the open project's XML, or refuses; waits while a replacement awaits
    // the user's answer.
    void uploadProjectXML();
    void confirmProjectXMLReplacement();
    // Drops the newly attached timeline, puts back the one remembered for the project and
    // refreshes the cloud materials.
    void keepCurrentProjectXML();
    XMLUploadBaseline currentXMLUploadBaseline() const;
    bool isProjectXMLBaselineCurrent(QUuid projectID, std::optional<QUuid> fileID,
                                     std::optional<QString> storageSHA256, Generation hydrationGeneration) const;
    // The cloud materials refresh after an upload or a declined replacement; nothing without the
    // current-materials service.
    void beginAuthoritativeMaterialsRefresh(QUuid projectID);
    const TaskHandle &projectXMLUploadTask() const;
    Generation projectXMLUploadGeneration() const;



    // Cloud audio lifecycle and hydration side steps
    // The download facet of a cloud file: ready while a valid local mixdown of it stands in for
    // the cloud copy, else the canonical download's state.
    ProjectAudioDownloadState resolvedAudioDownloadState(QUuid projectID, QUuid fileID) const;

    // Canonical audio download and kept resolved audio
    // Downloads the selected project's resolved cloud audio into the managed folder, binds it
    // to its cloud file and publishes it as the ready local audio; refused while one runs.
    void startCanonicalAudioDownload();
    // Stops the running download and invalidates its results; resetCloudIdentity also forgets
    // the resolved cloud audio.
    void cancelProjectAudioDownload(bool resetCloudIdentity);
    TaskHandle projectAudioDownloadTask() const;



    // Refresh from the server and generator availability recheck
    // The files stage's refresh of the open project's cloud materials, with its own receipt;
    // nothing without a selected project or while a refresh runs.
    void refreshMaterialsFromServer();
    // Records a recheck of the generator's missing prerequisite when the workspace offers one;
    // none when no recheck may start.
    std::optional<GeneratorAvailabilityRecheckAttempt> startGeneratorAvailabilityRecheck();
    // Abandons the running recheck attempt unless it is the one to keep.
    void cancelGeneratorAvailabilityRecheck(std::optional<GeneratorAvailabilityRecheckAttempt> keeping);

    Q_PROPERTY(bool legacyAudioApprovalRefreshInProgress READ legacyAudioApprovalRefreshInProgress NOTIFY changed)
    // True while the approval panel's own evaluation runs.
    bool legacyAudioApprovalRefreshInProgress() const;
    // The panel's refresh: evaluates the selected project's cloud audio file once more.
    void refreshLegacyAudioApproval();
    // The panel's approve action; only while a review is required for what is still shown.
    void requestLegacyAudioApproval();

    // Files stage
    // The transcription language the audio upload sends; none until the user chooses.
    void setSelectedAudioUploadLanguage(std::optional<AudioUploadLanguage> language);
    // Ends the running media-folder search as cancelled and says so in the media message.
    void stopLocalMediaSearch();

    // The root view's picker outcomes
    // A media panel of the files stage failed: the relink of assetID (none: the media folder
    // search) is published as failed, and the message is shown.
    void reportLocalMediaPickerFailure(std::optional<TimelineAssetID> assetID, QString message);

Q_SIGNALS:
    void changed();

private:
    bool hasRunningAudioOrExportWork() const;
    // Tests arrange the state that flows of other parts of the application write.
    friend struct AppModelTestAccess;

    struct PendingUnauthorizedClear;
    struct SessionFlow;
    struct EmailVerificationAccount;
    struct AccountFlow;
    struct ProjectsFlow;
    struct MaterialsFlow;
    struct TimelineFlow;
    struct ProjectXMLFlow;
    struct PortableXMLFlow;
    struct ContentFlow;
    struct EngineFlow;
    QCoro::Task<void> watchEngineLifecycle(std::shared_ptr<SidecarEventStream> events, QUuid lifecycleID,
                                           std::stop_token stop);
    // Asks the processing tracking to take up the stored identity's file with a token the
    // caller already holds; always ends the upload operation it was started for. When the job is
    // not taken up the upload pauses with its confirmation pending (and, for a restore, the
    // hydration fails as unavailable).
    QCoro::Task<void> runProcessingConfirmationWithToken(QUuid operationID, Generation uploadGeneration,
                                                         AudioProcessingIdentity identity, QString token,
                                                         Generation sessionGeneration, bool failsHydration,
                                                         std::stop_token stop);
    struct AudioFlow;

    // Refresh, content reads, timeline choice
    friend struct AppModelRefreshTestAccess;
    struct RefreshFlow;
    RefreshFlow &m_refresh;
    friend struct AppModelTimelineChoiceTestAccess;
    struct TimelineChoiceFlow;
    TimelineChoiceFlow &m_choice;
    QCoro::Task<void> attachChosenTimelineFile(QUrl url, std::stop_token stop);
    void failMaterialsReconnect(std::optional<Generation> timelineGeneration, bool force);
    bool reconcileMixdownWithMaterials() const;
    QCoro::Task<void> runTimelineRestore(TimelineRestoreAttempt attempt, std::stop_token stop);
    QCoro::Task<std::optional<ProjectAudioArtifactBinding>> readProjectAudioArtifactBinding(QUuid projectID);
    QCoro::Task<bool> restoreBoundLocalAudio(QUuid projectID, std::optional<QUuid> fileID,
                                             std::optional<qint64> materialRevision, bool flag,
                                             std::stop_token stop = {});
    void startProjectMaterialsTask(QUuid projectID);

    struct MaterialsGatingFlow;
    friend struct AppModelMaterialsTestAccess;
    MaterialsGatingFlow &m_gating;
    void clearMixdownEstimate();
    void cancelTimelineRestore();
    void cancelLocalMediaRelink(bool publishIdle);
    // After a managed-audio deduplication (copies and bindings it handled) or a hydration
    // (fromHydration): checks that the ready mixdown still is its binding's file and resets local
    // playback when verification cannot restore it. Never fails.
    QCoro::Task<void> reconcileManagedAudioDeduplication(qint64 copies, qint64 bindings, bool fromHydration,
                                                         std::stop_token stop = {});
    struct ContentReadArguments;
    bool isContentReadCurrent(const ContentReadArguments &read, std::optional<Generation> contentReadGeneration,
                              const std::stop_token &stop) const;
    void failTranscriptRead(const ContentReadArguments &read, const APIError &error,
                            std::optional<AuthoritativeRefreshMarker> marker);
    // The file's speaker identities as names; none when the application has no identity service
    // or the service did not answer with a valid envelope of that file.
    QCoro::Task<std::optional<AudioSpeakerNames>> readAudioSpeakerNames(QUuid projectID, QUuid fileID,
                                                                        QString token, std::stop_token stop);
    void setAudioSpeakerNames(AudioSpeakerNames names);
    void closeMaterialSummaryRead();
    // The least of the neighbouring flows that the refresh and the reads stop or call.
    void finishMaterialsRefresh(std::optional<QUuid> except);
    void setMaterialsRefreshReceipt(MaterialsRefreshReceipt receipt);
    void beginGeneratorAvailabilityRecheck(std::optional<GeneratorAvailabilityRecheckAttempt> attempt);
    void cancelLegacyAudioApproval(bool resetState);
    // The synchronous first step of every evaluation; returns the generation the rest must carry.
    Generation evaluateLegacyAudioApproval(QUuid fileID);
    void failLegacyApprovalOnInvalidServerState(std::optional<AuthoritativeRefreshMarker> marker);
    // Publishes every outcome itself. An absent hydration generation or material revision skips
    // that currency test; stop: the caller's task.
    QCoro::Task<void> performLegacyAudioApprovalEvaluation(QUuid projectID, QUuid fileID, Generation approvalGeneration,
                                                           Generation sessionGeneration,
                                                           std::optional<Generation> hydrationGeneration,
                                                           std::optional<qint64> materialRevision,
                                                           std::stop_token stop = {});
    // The story versions of the current audio; the last step of the transcript read.
    QCoro::Task<void> readAudioStories(QUuid projectID, QUuid fileID, QString token, Generation uploadGeneration,
                                       Generation sessionGeneration, Generation cloudHydrationGeneration,
                                       qint64 materialRevision, std::stop_token stop);
    void refreshAudioContentState(std::optional<AuthoritativeRefreshMarker> marker);
    void reconcileAudioUploadForRefresh(bool keepProcessingAudio);
    void cancelAudioShortsGeneration(bool resetState);
    void resetNarrativeExport(bool publishIdle);

    struct StoryGuardFlow;
    StoryGuardFlow &m_storyGuard;
    QCoro::Task<std::expected<void, AudioStoryMutationFailure>>
    runRevisionGuardedWrite(QUuid fileID, std::optional<qint64> expectedRevision, bool allowsMissingRevision,
                            ErasedRevisionGuardedWrite write, std::stop_token stop);
    QCoro::Task<std::expected<void, RevisionGuardedReadError>>
    runRevisionGuardedRead(QUuid fileID, std::optional<QUuid> expectedStoryID, ErasedRevisionGuardedRead operation,
                           std::stop_token stop);
    // A plan preview, with its revision when it had to be confirmed against the current materials.
    using StoryPlanPreviewConfirmation =
        std::expected<std::pair<GeneratedAPI::StoryPlanPreviewResponse, std::optional<qint64>>,
                      AudioStoryMutationFailure>;
    QCoro::Task<APICallOutcome<StoryPlanPreviewConfirmation>>
    readConfirmedStoryPlanPreview(std::shared_ptr<AudioStoryPlanAPI> api, QUuid projectID, QUuid fileID, bool build,
                                  QString token, std::stop_token stop);
    bool markComposerTransientReadinessBlocked(QUuid projectID, QUuid fileID);
    bool isComposerTransportAbandonedForCurrentContext() const;

    // Scenario identity and Shorts candidates
    friend struct AppModelPinsTestAccess;
    struct PinsFlow;
    PinsFlow &m_pins;
    void publishScenarioGeneration(std::optional<ScenarioGenerationPins> pins,
                                   ScenarioGenerationAvailabilityState availability);
    void refreshScenarioContent();
    void applyScenarioGenerationPinReadiness(const ScenarioGenerationPinReadiness &readiness,
                                             const ContentReadArguments &read,
                                             std::optional<QUuid> recheckAttemptID = std::nullopt);
    struct AudioShortsRequest;
    QCoro::Task<void> runAudioShortsGeneration(AudioShortsRequest request, std::stop_token stop);
    void failAudioShortsGeneration(const AudioShortsRequest &request);
    void mergeShortsCandidates(const AudioShortsRequest &request, AudioMaterialSummary summary);

    // Quotes, story list, guards
    friend struct AppModelReadsTestAccess;
    struct ReadsFlow;
    ReadsFlow &m_reads;
    struct AudioStorySelectionTicket;
    bool isAudioStorySelectionCurrent(const AudioStorySelectionTicket &ticket,
                                      const std::stop_token &stop) const;
    QCoro::Task<void> loadAudioStoryDetail(AudioStorySelectionTicket ticket, std::stop_token stop);
    struct ExportStoryListTicket;
    bool isExportStoryListReadCurrent(const ExportStoryListTicket &ticket, const std::stop_token &stop) const;
    QCoro::Task<void> readExportStoryList(ExportStoryListTicket ticket, std::stop_token stop);
    // Publishes loading and starts the analysis read of detail; unavailable without a service.
    void startStoryAnalysis(AudioStoryDetail detail, QUuid projectID, QString token,
                            Generation uploadGeneration);
    QCoro::Task<void> runStoryAnalysis(std::shared_ptr<AudioStoriesAPI> api, QUuid projectID,
                                       AudioStoryDetail detail, QString token, Generation uploadGeneration,
                                       Generation sessionGeneration, std::stop_token stop);
    bool isStoryAnalysisCurrent(QUuid projectID, const AudioStoryDetail &detail, Generation uploadGeneration,
                                Generation sessionGeneration) const;

    // Local media relink, resolution and mapping
    friend struct AppModelLocalMediaTestAccess;
    struct LocalMediaFlow;
    LocalMediaFlow &m_localMedia;
    QCoro::Task<void> runLocalMediaRelink(TimelineLocalMediaCoordinator coordinator, TimelineAssetID assetID,
                                          QUrl url, Generation timelineGeneration,
                                          Generation relinkGeneration, std::stop_token stop);
    QCoro::Task<void> runLocalMediaRelativeResolution(LocalMediaSearchOperation search,
                                                      TimelineLocalMediaCoordinator coordinator,
                                                      Generation timelineGeneration,
                                                      Generation searchGeneration, std::stop_token stop);
    // Shows the sanitising's progress of this timeline generation while `reading` holds; callable
    // from any thread.
    WorkProgress timelineReadProgress(Generation generation, std::shared_ptr<std::atomic<bool>> reading);
    static void postRelativeResolutionProgress(QPointer<AppModel> model, LocalMediaSearchProgress progress,
                                               Generation timelineGeneration, Generation searchGeneration);
    void failLocalMediaMapping(Generation generation);
    void startReconnectMixdown(const TimelinePreview &preview);
    // Needs both canonical XML identifiers of the intent.
    void startTimelineSummaryResolution(MaterialsReconnectIntent intent, bool persistLocalDraft);

    // Timeline restore after relaunch
    // Every step runs only while the attempt is current; each path ends with finishTimelineRestore.
    void finishTimelineRestore(const TimelineRestoreAttempt &attempt);
    // The placeholder media list of a restored preview, before any relink.
    void presentRestoredLocalMedia(const TimelinePreview &preview);
    QCoro::Task<void> restoreTimelineFromSnapshot(TimelinePreviewSnapshot snapshot,
                                                  std::optional<ProjectTimelineSelectionEvidence> evidence,
                                                  QUuid projectID, TimelineRestoreAttempt attempt,
                                                  std::stop_token stop);
    QCoro::Task<void> restoreTimelineFromEvidence(ProjectTimelineSelectionEvidence evidence, QUuid projectID,
                                                  TimelineRestoreAttempt attempt, std::stop_token stop);
    QCoro::Task<void> restoreTimelineFromStoredSource(QUuid projectID, TimelineRestoreAttempt attempt,
                                                      std::stop_token stop);
    QCoro::Task<void> restoreLocalTimelineReceipt(QUuid projectID, TimelineRestoreAttempt attempt,
                                                  std::stop_token stop);
    QCoro::Task<void> restoreTimelineFromSourceBookmark(QByteArray bookmark,
                                                        std::shared_ptr<TimelineLocatorRederiver> rederiver,
                                                        QUuid projectID, TimelineRestoreAttempt attempt,
                                                        std::stop_token stop);
    QCoro::Task<void> relinkRestoredLocalMedia(TimelinePreview preview,
                                               std::optional<TimelinePreviewSnapshotIdentity> expectedIdentity,
                                               TimelineRestoreAttempt attempt, std::stop_token stop);
    // The current rederiver's sanitised timeline; none when it fails or none is set.
    QCoro::Task<std::optional<SanitizedTimeline>> reopenRestoredTimelineSource(std::stop_token stop);
    void applyRestoredTimelineXML(QUuid projectID, const SanitizedTimeline &timeline, bool useContinuity);

    // Selection evidence, source commit and attachment persistence
    friend struct AppModelPersistenceTestAccess;
    struct PersistenceFlow;
    PersistenceFlow &m_persistence;
    // Saves the evidence and reads it back; the failure to report, if any.
    std::optional<LocalTimelinePersistenceFailure>
    writeSelectionEvidence(const ProjectTimelineSelectionEvidence &evidence, bool readErrorIsSaveFailure);
    void stopReconnectMixdown(const MaterialsReconnectIntent &intent);
    bool isSummaryResultCurrent(QUuid projectID, Generation sessionGeneration) const;
    void publishTimelineSummary(ProjectTimelineSummaryState state, bool validationFailed);

    struct TimelineAttachment;
    using TimelinePreviewFetch = std::expected<TimelinePreviewResponse, APICallError>;
    QCoro::Task<void> previewAttachedTimeline(TimelineAttachment attachment, std::stop_token stop);
    QCoro::Task<std::expected<TimelinePreviewFetch, TimelineOperationTimeoutError>>
    fetchTimelinePreviewWithTimeout(QByteArray xml, QString filename, QString token, std::stop_token stop);

    // Portable XML token and existing-audio recovery
    friend struct AppModelRecoveryTestAccess;
    struct ExistingAudioRecoveryFlow;
    ExistingAudioRecoveryFlow &m_existingAudio;
    // Releases an owned operation's fields only while they still name operationID; the task is
    // released, not cancelled.
    static void clearOperationIfCurrent(QUuid operationID, std::optional<QUuid> &operationIDField,
                                        TaskHandle &taskField);
    QCoro::Task<void> runPortableXMLTokenRequest(QUuid operationID, PortableXMLIdentity identity,
                                                 std::shared_ptr<PortableXMLDownloadSession> session,
                                                 std::stop_token stop);
    void stopExistingAudioRecoveryTask();
    void publishExistingAudioRecoveryState(ExistingAudioRecoveryState state);
    QCoro::Task<void> runExistingAudioCandidateListing(QUuid projectID, Generation generation,
                                                       Generation sessionGeneration,
                                                       std::shared_ptr<ExistingProjectAudioAPI> api,
                                                       std::stop_token stop);
    QCoro::Task<void> runExistingAudioCandidateConfirmation(QUuid projectID, QUuid fileID, Generation generation,
                                                            Generation sessionGeneration,
                                                            Generation hydrationGeneration,
                                                            Generation uploadGeneration,
                                                            std::shared_ptr<AudioProcessingAPI> processingAPI,
                                                            std::shared_ptr<AudioProcessingIdentityStore> identityStore,
                                                            std::stop_token stop);
    // The session token for a recovery task; none when the task ends (a failure is published).
    QCoro::Task<std::optional<QString>> readExistingAudioRecoveryToken(QUuid projectID, Generation generation,
                                                                       Generation sessionGeneration, bool confirming,
                                                                       std::stop_token stop);
    // The one place each recovery task turns a failure into its state; no error: a local store failed.
    QCoro::Task<void> failExistingAudioRecovery(std::optional<APICallError> error, QUuid projectID,
                                                Generation generation, Generation sessionGeneration, bool confirming,
                                                std::stop_token stop);
    // The processing state of a job answer (processingState of model/AudioProcessingStatus.h).
    static AudioProcessingState processingStatusMessage(const AudioProcessingSnapshot &snapshot);

    // XML material hydration
    friend struct AppModelXMLHydrationTestAccess;
    // Brings the XML facet and the attached timeline's evidence, preview identity, upload state and
    // summary into line with the service's current XML; runs inside the hydration's transaction.
    // An absent expected generation is not compared.
    void applyCurrentXMLMaterial(const CurrentXMLMaterialIdentity &xml, QUuid projectID,
                                 std::optional<Generation> expectedTimelineGeneration,
                                 std::optional<Generation> expectedHydrationGeneration,
                                 std::optional<Generation> expectedSessionGeneration);
    // Whether the shown XML is resolved for the project and named by its stored upload receipt.
    bool xmlHydrationMatchesUploadReceipt(QUuid projectID) const;
    bool isNarrativeExportOwnerCurrent(const NarrativeFCPXMLExportOwner &owner) const;
    void applyResolvedXMLMaterial(const CurrentXMLMaterialIdentity &xml, QUuid projectID, QUuid fileID,
                                  QUuid contextID);
    // The project's evidence in memory, else the stored one; a store failure is reported and reads as none.
    std::optional<ProjectTimelineSelectionEvidence> xmlHydrationSelectionEvidence(QUuid projectID);
    void demoteRevisionStaleSelectionEvidence(const ProjectTimelineSelectionEvidence &evidence, QUuid projectID);
    // Settles the timeline summary for the resolved XML, or restores the stored one without it.
    void startXMLTimelineSummary(QUuid projectID, std::optional<TimelinePreviewSnapshotIdentity> resolvedXML,
                                 bool receiptMatched);

    struct ProjectXMLUploadRun;
    QCoro::Task<void> runProjectXMLUpload(QPointer<AppModel> model, ProjectXMLUploadRun run, std::stop_token stop);
    std::expected<void, ProjectXMLUploadError>
    commitProjectXMLUploadReceipt(ProjectXMLUploadReceipt receipt, const ProjectXMLUploadRun &run,
                                  std::stop_token stop);
    // Ends a current run: idle when cancelled (no failure), else the failure.
    void failProjectXMLUpload(const ProjectXMLUploadRun &run, std::optional<ProjectXMLUploadFailure> failure);
    // Re-publishes the local timeline remembered for the project during this launch.
    void restoreLocalTimelineContinuity(std::optional<QUuid> projectID);

    // Local audio verification and playback recovery
    friend struct AppModelLocalAudioVerificationTestAccess;
    // Checks the file bound to (project, file) by owner, existence, size and SHA-256, keeps or
    // migrates its binding to the expected material revision and restores it as the project's
    // ready local audio; invalidates local playback of a missing or unusable file. True only when
    // the audio was restored. A nil revision lets the model choose.
    QCoro::Task<bool> verifyBoundLocalAudio(QUuid projectID, QUuid fileID, std::optional<qint64> materialRevision,
                                            std::stop_token stop = {});
    // The same check under the local audio mutation owner: none when superseded, otherwise true
    // when the bound audio was NOT restored.
    QCoro::Task<std::optional<bool>> verifyBoundLocalAudioIfOwnerCurrent(QUuid projectID, QUuid fileID,
                                                                         std::optional<qint64> materialRevision,
                                                                         std::stop_token stop = {});
    // Resets the local mixdown of (project, file) and records why playback needs recovery.
    void invalidateLocalPlayback(QUuid projectID, QUuid fileID, QUrl artifactURL,
                                 LocalAudioPlaybackRecoveryState recoveryState);
    // The file of the published cloud hydration while it is ready; none otherwise.
    std::optional<QUuid> cloudReadyAudioFileID() const;
    // Why local playback of (project, file) cannot be recovered from its binding, and the file
    // examined; bindingUnavailable when nothing names a usable artifact.
    QCoro::Task<LocalAudioPlaybackRecoveryTarget> boundLocalAudioRecoveryTarget(QUuid projectID, QUuid fileID);
    // After a hydration resolved (project, file, revision): keeps a ready mixdown that is provably
    // that file's local copy, or resets local playback. Never fails.
    QCoro::Task<void> reconcileLocalAudioAfterHydration(QUuid projectID, QUuid fileID, qint64 materialRevision,
                                                        bool usesCurrentMaterialsRevision, std::stop_token stop = {});
    bool isLocalAudioReconciliationCurrent(const LocalAudioMutationOwner &owner, const ProjectMaterialsState &materials,
                                           const std::stop_token &stop) const;
    QCoro::Task<void> runLocalAudioPlaybackRecovery(QUuid projectID, QUuid fileID, Generation generation,
                                                    Generation sessionGeneration, std::stop_token stop);
    struct LocalAudioVerificationRun;
    bool isLocalAudioVerificationCurrent(const LocalAudioVerificationRun &run) const;
    // Keeps, migrates or writes the binding of a fingerprinted file, then restores it.
    QCoro::Task<bool> retainVerifiedLocalAudioBinding(LocalAudioVerificationRun run);
    bool restoreVerifiedLocalAudio(const LocalAudioVerificationRun &run, const ProjectAudioArtifactBinding &binding);

    // Cloud audio hydration run
    friend struct AppModelCloudHydrationTestAccess;
    struct AudioCloudHydrationRun;
    // The generation counter a materials flow is current against.
    enum class MaterialsFlowGeneration { audioCloudHydration, existingAudioRecovery };
    // The flow's generation, the session and the selected project are still those it started
    // with, and its task (stop) has not been cancelled.
    bool isMaterialsFlowCurrent(QUuid projectID, Generation generation, Generation sessionGeneration,
                                MaterialsFlowGeneration generationField,
                                const std::stop_token &stop = {}) const;
    // Reads the token and starts the run for hydrationGeneration once; every failure before the
    // fetch is settled here. stop: the starter's task.
    QCoro::Task<void> startAudioCloudHydration(
        QUuid projectID, Generation hydrationGeneration, Generation sessionGeneration, bool inPlaceRefresh,
        std::optional<QUuid> refreshAttemptID,
        std::optional<AuthoritativeRefreshMarker> authoritativeRefreshCompletion,
        Generation audioUploadGeneration, std::optional<qint64> refreshBaselineRevision,
        std::optional<GeneratorAvailabilityRecheckAttempt> recheckAttempt, std::stop_token stop);
    // Fetches the project's current materials under the hydration time-out and applies them;
    // a failure is mapped once by failAudioCloudHydration. stop: the run's task.
    QCoro::Task<void> runAudioCloudHydration(
        QUuid projectID, Generation hydrationGeneration, std::shared_ptr<ProjectCurrentMaterialsAPI> api,
        QString accessToken, Generation sessionGeneration, std::optional<QUuid> refreshAttemptID,
        bool inPlaceRefresh, std::optional<AuthoritativeRefreshMarker> authoritativeRefreshCompletion,
        Generation timelineGeneration, Generation audioUploadGeneration,
        std::optional<GeneratorAvailabilityRecheckAttempt> recheckAttempt,
        std::optional<qint64> refreshBaselineRevision, std::stop_token stop);
    // The one handling of a failed fetch (or of the application's first cancellation check);
    // failure: none for a cancellation, which ends the run silently.
    QCoro::Task<void> failAudioCloudHydration(AudioCloudHydrationRun run,
                                              std::optional<AudioCloudHydrationFailure> failure,
                                              std::stop_token stop);
    // A failed hydration shows on the XML and the summary unless it only re-read materials that
    // are shown and no local timeline work is unsettled.
    void resetHydrationXMLAndSummary(bool inPlaceRefresh);
    // Applies a successful reply (run.currentMaterials) inside the run's materials transaction.
    QCoro::Task<void> applyCurrentMaterials(AudioCloudHydrationRun run, std::stop_token stop);
    // The last steps of a run that applied its reply: processing hand-over and the receipt.
    QCoro::Task<void> finishAudioCloudHydration(AudioCloudHydrationRun run, std::stop_token stop);
    // Settles the refresh attempt attemptID with receipt while that attempt is the running one.
    void setMaterialsRefreshReceipt(std::optional<QUuid> attemptID, MaterialsRefreshReceipt receipt);

    struct LocalAudioMixdownRun;
    // The owner of a run that reconnects the selected project's timeline to its cloud audio.
    std::optional<MaterialsReconnectMixdownOwner> makeReconnectMixdownOwner(QUuid projectID,
                                                                            Generation timelineGeneration) const;
    bool isLocalAudioMixdownCurrent(Generation generation, QUuid projectID, Generation timelineGeneration,
                                    const std::optional<MaterialsReconnectMixdownOwner> &reconnectOwner) const;
    QCoro::Task<void> runLocalAudioMixdown(QPointer<AppModel> model, LocalAudioMixdownCoordinator coordinator,
                                           QList<TimelineAudioMixdownClip> clips, LocalAudioMixdownRun run,
                                           std::stop_token stop);
    static QCoro::Task<void> observeLocalAudioMixdownProgress(std::shared_ptr<SidecarEventStream> events,
                                                              QPointer<AppModel> model, LocalAudioMixdownRun run,
                                                              std::stop_token stop);

    // Processing status and processed identity
    friend struct AppModelProcessingStatusTestAccess;
    // Publishes what the service's lifecycle of the material says about its processing: upload,
    // lifecycle, processing owner and processing state, one publication each. Callers have
    // checked currency.
    void publishAudioMaterialProcessing(const ProjectAudioMaterial &material);
    // The stored processing identity when it belongs to projectID; an unreadable one is removed.
    QCoro::Task<std::optional<AudioProcessingIdentity>> loadValidatedProcessingIdentity(QUuid projectID);
    // Whether work for the processing of fileID, captured with these generations, is still wanted.
    // ignoresHydrationGeneration waives the hydration generation; stop: the asking task.
    bool isAudioProcessingStillCurrent(QUuid projectID, QUuid fileID, Generation uploadGeneration,
                                       Generation sessionGeneration, Generation hydrationGeneration,
                                       bool ignoresHydrationGeneration, const std::stop_token &stop = {}) const;
    // Settles the material revision the processed file belongs to and publishes the resolved
    // cloud audio; none when the work went stale or the file could not be confirmed.
    QCoro::Task<std::optional<qint64>> resolveProcessedAudioIdentity(QUuid projectID, QUuid fileID, QString token,
                                                                     Generation uploadGeneration,
                                                                     Generation sessionGeneration,
                                                                     Generation hydrationGeneration,
                                                                     bool ignoresHydrationGeneration,
                                                                     std::stop_token stop);

    // Processing observation and job tracking
    // Re-reads the summary, transcript, quotes and (when asked) the scenario identity of a file
    // whose materials have just become usable, while they still name it under materialRevision.
    QCoro::Task<void> refreshContentAfterMaterialsReady(QUuid projectID, QUuid fileID, QString token,
                                                        Generation uploadGeneration, Generation sessionGeneration,
                                                        Generation hydrationGeneration, qint64 materialRevision,
                                                        std::optional<AuthoritativeRefreshMarker> authoritativeCompletion,
                                                        bool hydratesScenarioIdentity, std::stop_token stop = {});
    // Whether a job answer read by the tracking still belongs to the current upload.
    bool isProcessingStartCurrent(QUuid projectID, QUuid fileID, Generation uploadGeneration,
                                  Generation sessionGeneration, Generation hydrationGeneration,
                                  bool holdsStoredIdentity, const std::stop_token &stop) const;
    // Makes the job's file the upload and processing owner, its answer the processing state and
    // the hydration `processing`, ending any pending upload capability or confirmation.
    void takeUpAudioProcessingJob(QUuid projectID, QUuid fileID, const AudioProcessingSnapshot &snapshot);
    // The observation's end on a completed job: confirm the file, mark it ready, re-read its content.
    QCoro::Task<void> confirmProcessedAudio(QUuid projectID, QUuid fileID, QString token, Generation uploadGeneration,
                                            Generation sessionGeneration, Generation hydrationGeneration,
                                            bool skipsContentReads,
                                            std::optional<AuthoritativeRefreshMarker> authoritativeCompletion,
                                            std::stop_token stop);
    // The observation's end on a degraded, failed or unreadable job.
    void endAudioProcessingByStatus(const JobRunStatus &status, QUuid projectID, QUuid fileID,
                                    Generation sessionGeneration,
                                    const std::optional<AuthoritativeRefreshMarker> &authoritativeCompletion,
                                    const std::function<bool()> &isCurrent);
    friend struct AppModelProcessingObservationTestAccess;

    // Cloud audio lifecycle and hydration side steps
    friend struct AppModelCloudAudioLifecycleTestAccess;
    struct HydrationSideStepsFlow;
    HydrationSideStepsFlow &m_sideSteps;
    // Applies the service's lifecycle of the project's cloud audio file to the materials,
    // reconciles the local audio with it and re-reads its content once readable; true only for
    // a ready file whose content refresh was awaited by a still current hydration.
    QCoro::Task<bool> applyCloudAudioMaterial(ProjectAudioMaterial material, qint64 materialRevision, QString token,
                                              Generation uploadGeneration, Generation hydrationGeneration,
                                              Generation sessionGeneration,
                                              std::optional<AuthoritativeRefreshMarker> authoritativeCompletion,
                                              std::stop_token stop = {});
    // Turns a generator availability still loading at the end of a hydration pass into a
    // definite blocked state from the cloud hydration facet.
    void settleLoadingGeneratorAvailability(std::optional<AuthoritativeRefreshMarker> authoritativeCompletion);
    // Reads, keeps and publishes the timeline summary of the current XML while the materials
    // ask for a reconnect of it; silent on every failure.
    QCoro::Task<void> hydrateTimelineSummary(CurrentXMLMaterialIdentity xml, QUuid projectID, QString token,
                                             Generation hydrationGeneration, Generation sessionGeneration,
                                             std::stop_token stop = {});
    // Takes up the processing of a stored identity's file: checks the bound local audio, reads
    // the latest job once and hands over to the processing observation.
    QCoro::Task<void> resumeAudioProcessing(AudioProcessingIdentity identity, QString token,
                                            Generation uploadGeneration, Generation hydrationGeneration,
                                            Generation sessionGeneration, std::stop_token stop = {});

    // Canonical audio download and kept resolved audio
    friend struct AppModelCanonicalDownloadTestAccess;
    struct CanonicalDownloadFlow;
    CanonicalDownloadFlow &m_download;
    struct CanonicalAudioDownloadRun;
    bool isCanonicalAudioDownloadCurrent(QUuid projectID, QUuid fileID, Generation generation,
                                         Generation sessionGeneration, const std::stop_token &stop = {}) const;
    QCoro::Task<void> runCanonicalAudioDownload(QPointer<AppModel> model, CanonicalAudioDownloadRun run,
                                                std::stop_token stop);
    // Called by the transfer for every progress report; publishes on the main thread later.
    static void reportCanonicalAudioDownloadProgress(QPointer<AppModel> model, CanonicalAudioDownloadRun run,
                                                     ProjectAudioDownloadProgress progress);
    void publishCanonicalAudioDownloadProgress(const CanonicalAudioDownloadRun &run,
                                               ProjectAudioDownloadProgress progress);
    // After an in-place refresh that resolved no usable audio: keeps the cloud audio resolved
    // earlier when it is still the project's, re-verifying its bound local copy, and answers its
    // file; none when nothing was kept or the refresh was superseded. stop: the run's task.
    QCoro::Task<std::optional<QUuid>> keepResolvedCloudAudio(QUuid projectID, qint64 materialRevision,
                                                             std::stop_token stop = {});

    // Application of current materials and final steps
    friend struct AppModelCurrentMaterialsApplicationTestAccess;
    // Where every branch of an applied reply ends: settles the availability and the content when
    // nothing is pending, commits the run's transaction, re-examines the managed copies, runs the
    // deferred content reads and the timeline summary, then the final steps. A stale run ends
    // here with its transaction discarded.
    QCoro::Task<void> settleAudioCloudHydration(AudioCloudHydrationRun run, std::stop_token stop);
    // The four content reads of expectedFileID, run only while the effective materials make
    // exactly that file readable at the run's material revision and the run is current.
    QCoro::Task<void> readHydratedAudioContent(AudioCloudHydrationRun run, QUuid expectedFileID,
                                               std::stop_token stop);
    // The readable file of the effective materials when it belongs to the run's project and
    // material revision.
    std::optional<QUuid> hydratedReadableFileID(const AudioCloudHydrationRun &run) const;
    // A reply that names another project: shown as an invalid server state, never applied.
    void applyCurrentMaterialsProjectMismatch(const AudioCloudHydrationRun &run);
    // Cancels a running existing-audio recovery and makes it unavailable.
    void closeExistingAudioRecovery();
    // Recovery from the project's cloud files is offered when the service is configured.
    void offerExistingAudioRecovery();
    // The resolved cloud audio the story writes stand on; replacing or dropping it invalidates
    // every story write in flight.
    void adoptResolvedCloudAudioIdentity(ResolvedCloudAudioIdentity identity);
    void dropResolvedCloudAudioIdentity(QUuid projectID, bool keepsEvidence);

    // In-place refresh audio and deduplication reconciliation
    friend struct AppModelInPlaceRefreshAudioTestAccess;
    // Continues an in-place refresh whose reply named no usable audio (resolution unresolved or
    // invalid) once the run's transaction is committed; keptFileID is the cloud audio that an
    // earlier run resolved and that was kept. Ends in the settlement tail, or ends the run
    // silently when it is superseded.
    QCoro::Task<void> continueInPlaceUnresolvedAudio(AudioCloudHydrationRun run,
                                                     ProjectAudioMaterialResolution::Kind resolution,
                                                     std::optional<QUuid> keptFileID, std::stop_token stop);
    // Continues a run that resolved material, after the local audio reconciliation: applies its
    // processing status, hydrates the scenario identity of a ready file and ends in the
    // settlement tail.
    QCoro::Task<void> continueResolvedAudioMaterial(AudioCloudHydrationRun run, ProjectAudioMaterial material,
                                                    std::stop_token stop);
    // Whether the scenario identity hydration waits for a composer that abandoned its transport
    // for exactly this file while its transcript is unavailable.
    bool isScenarioIdentityHeldForAbandonedTransport(const ProjectAudioMaterial &material) const;
    // The ready mixdown, the owner and the task are still those the reconciliation started with.
    bool isDeduplicationMixdownCurrent(const LocalAudioMutationOwner &owner, const LocalAudioMixdownArtifact &artifact,
                                       const std::stop_token &stop) const;

    // Refresh from the server and generator availability recheck
    friend struct AppModelRefreshFromServerTestAccess;
    // A read that found a generator prerequisite missing moves the recheck provenance on;
    // attemptID: the recheck attempt the read serves, if any.
    void settleGeneratorAvailabilityRecheck(ProjectMaterialsGeneratorMissingPrerequisite missing,
                                            std::optional<QUuid> projectID, std::optional<QUuid> fileID,
                                            std::optional<qint64> materialRevision,
                                            std::optional<QUuid> attemptID);

    friend struct AppModelAudioContentStateTestAccess;

    // Legacy audio approval
    friend struct AppModelLegacyApprovalTestAccess;
    struct LegacyApprovalFlow;
    LegacyApprovalFlow &m_legacyApproval;
    struct LegacyApprovalRequest;
    struct LegacyApprovalEvaluation;
    static QCoro::Task<void> performLegacyAudioApprovalRequest(QPointer<AppModel> model,
                                                               LegacyApprovalRequest request, std::stop_token stop);
    bool isLegacyAudioApprovalRequestCurrent(const LegacyApprovalRequest &request, const std::stop_token &stop) const;
    // failure: none for one that is neither the service's, the API's nor the receipt store's.
    QCoro::Task<void> failLegacyAudioApprovalRequest(LegacyApprovalRequest request,
                                                     std::optional<LegacyAudioApprovalFailure> failure,
                                                     std::stop_token stop);
    void approveLegacyAudioApprovalRequest(const LegacyApprovalRequest &request, const ScenarioGenerationPins &pins);
    bool isLegacyAudioApprovalEvaluationCurrent(const LegacyApprovalEvaluation &evaluation,
                                                const std::stop_token &stop) const;
    QCoro::Task<void> failLegacyAudioApprovalEvaluation(LegacyApprovalEvaluation evaluation,
                                                        std::optional<LegacyAudioApprovalFailure> failure,
                                                        std::stop_token stop);
    // The evaluation's "approved(pins) or checking" step; the materials' pins when no review is open.
    void publishCheckingOrMaterialsApproval();
    // The state without an approval service: blocked while a review is open, unavailable otherwise.
    void settleLegacyAudioApprovalWithoutService();

    // Every published change empties the snapshot cache first.
    void announceChange()
    {
        m_cachedSnapshot.reset();
        Q_EMIT changed();
    }

    // Published writes of fields without an observer.
    template<class Field, class Value> void publish(Field &field, Value value)
    {
        field = std::move(value);
        announceChange();
    }

    // Observers.
    void clearSessionProjects();
    void resetLocalTimelineAttachment(std::optional<QUuid> previous);
    void resetPortableXMLSession();
    MaterialsPublicationContext materialsContext() const;
    void applyMaterialsCommit(MaterialsCommit commit);
    QCoro::Task<void> runPortableXMLCapabilityCheck(QUuid operationID,
                                                    std::shared_ptr<PortableXMLDownloadSession> session,
                                                    std::stop_token stop);
    bool summaryAgrees(QUuid projectID, QUuid fileID, QUuid contextID) const;

    // Session helpers.
    bool isCurrentSession(Generation generation) const;
    QCoro::Task<void> awaitPendingUnauthorizedClear();
    void discardLocalWork(bool resetsLocalAudio);
    QCoro::Task<void> clearExpiredSession(Generation sessionGeneration, bool preservesLocalAudio);
    QCoro::Task<void> removeSessionToken(Generation g, SessionState removedState, QString failureText,
                                         const char *removedLog, const char *failedLog);
    static SignInMessage signInMessage(const APIError &error);

    // Projects helpers.
    QCoro::Task<void> refreshChosenProject(QString token, Generation sessionGeneration,
                                           std::optional<QUuid> chosen,
                                           QList<GeneratedAPI::ProjectResponse> projects);
    // The hydration of the project a list load chose, with the token the load holds.
    void startListedProjectHydration(QUuid projectID, QString token, Generation sessionGeneration);
    void switchProject(std::optional<QUuid> chosen, std::optional<QUuid> previous);
    QCoro::Task<void> runProjectCreation(Generation creation, Generation session, QString title,
                                         QStringList keyPeople, AudioProjectType type, std::stop_token stop);
    void finishProjectDeletion(QUuid projectID, QUuid operationID);
    QCoro::Task<std::expected<QString, WebsiteHomeFailure>> readTokenForProjectWrite(Generation g);
    bool isCurrentCreation(Generation creation, Generation session) const;

    // Neighbouring flows the session and project flows reset or start.
    void refreshCurrentMaterialsReset();
    void resetStoryStateForAudioChange();
    void cancelMaterialsAudioDeduplication();
    void clearPreparedProjectXML();
    void applyResolvedCloudAudioIdentity(bool clearsUploadLanguage);
    void resetMixdown();
    void resetLocalAudioMaterials(bool resetsLocalAudio);
    void publishLocalAudioReset(bool closing);
    void clearLocalTimelineSelection();
    void configureProjectStores(std::optional<QUuid> projectID);
    void rehydrateProjectXMLUploadReceipt(std::optional<QUuid> projectID);
    void resetProjectLocalWork(bool closing);

    std::shared_ptr<APIClientProtocol> m_apiClient;
    std::shared_ptr<TokenStore> m_tokenStore;
    std::shared_ptr<ProjectStorageHygiene> m_projectStorageHygiene;
    std::shared_ptr<WebsiteHomeAPI> m_websiteHomeAPI;
    std::shared_ptr<WebsiteHomeController> m_websiteHome;
    struct AttachmentFlow;
    AttachmentFlow &m_attach;
    friend struct AppModelAttachmentTestAccess;
    AppModelClocks m_clocks;

    SessionFlow &m_session;
    AccountFlow &m_account;
    ProjectsFlow &m_projects;
    ScenarioComposer *m_composer = nullptr; // owned
    std::function<void()> m_snapshotBuildObserver;
    mutable std::optional<AudioWorkspaceSnapshot> m_cachedSnapshot;
    ProjectMaterialsGeneratorProjection makeGeneratorProjection(const ProjectMaterialsState &m, bool transcriptReady) const;
    MaterialsFlow &m_materials;
    ProjectXMLFlow &m_xml;
    PortableXMLFlow &m_portableXML;
    ContentFlow &m_content;
    TimelineFlow &m_timeline;
    EngineFlow &m_engine;
    AudioFlow &m_audio;

public:
    // The export stage
    // Whether the model was given the narrative timeline export service.
    bool hasNarrativeFCPXMLAPI() const;
    // The stage's cancel of a narrative export (publishIdle true) or reset before a new one.
    void cancelNarrativeExport(bool publishIdle) { resetNarrativeExport(publishIdle); }
};

} // namespace tavlin
