// Construction, published writes and their observers, activity checks.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "content/AudioExportController.h"
#include "content/AudioShortGenerationStore.h"
#include "content/InMemoryAudioTranscriptReviewReceiptStore.h"
#include "media/ProjectAudioArtifactFingerprintService.h"
#include "model/ProjectStorageHygiene.h"
#include "model/WebsiteHomeController.h"
#include "platform/LogCategories.h"

namespace tavlin {

// The flow members are references into the object m_flowStates owns. Members are initialised in
// the order the class declares them, and m_flowStates is declared first, so the object exists
// before a reference binds to it. Moving its declaration below the references would make them bind
// through an unset pointer.
AppModel::AppModel(AppModelDependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_flowStates(std::make_unique<FlowStates>())
    , m_shortGeneration(m_flowStates->shortGeneration)
    , m_narrativeExport(m_flowStates->narrativeExport)
    , m_storyMutation(m_flowStates->storyMutation)
    , m_transcriptEdit(m_flowStates->transcriptEdit)
    , m_scenarioCompletion(m_flowStates->scenarioCompletion)
    , m_ingest(m_flowStates->ingest)
    , m_upload(m_flowStates->upload)
    , m_refresh(m_flowStates->refresh)
    , m_choice(m_flowStates->choice)
    , m_gating(m_flowStates->gating)
    , m_storyGuard(m_flowStates->storyGuard)
    , m_pins(m_flowStates->pins)
    , m_reads(m_flowStates->reads)
    , m_localMedia(m_flowStates->localMedia)
    , m_persistence(m_flowStates->persistence)
    , m_existingAudio(m_flowStates->existingAudio)
    , m_sideSteps(m_flowStates->sideSteps)
    , m_download(m_flowStates->download)
    , m_legacyApproval(m_flowStates->legacyApproval)
    , m_apiClient(std::move(dependencies.apiClient))
    , m_tokenStore(std::move(dependencies.tokenStore))
    , m_projectStorageHygiene(std::move(dependencies.projectStorageHygiene))
    , m_websiteHomeAPI(std::move(dependencies.websiteHomeAPI))
    , m_websiteHome(std::move(dependencies.websiteHome))
    , m_attach(m_flowStates->attach)
    , m_clocks(AppModelClocks::withDefaults(std::move(dependencies.clocks)))
    , m_session(m_flowStates->session)
    , m_account(m_flowStates->account)
    , m_projects(m_flowStates->projects)
    , m_materials(m_flowStates->materials)
    , m_xml(m_flowStates->xml)
    , m_portableXML(m_flowStates->portableXML)
    , m_content(m_flowStates->content)
    , m_timeline(m_flowStates->timeline)
    , m_engine(m_flowStates->engine)
    , m_audio(m_flowStates->audio)
{
    // Q_ASSERT is compiled out where QT_NO_DEBUG is defined, so callers have to supply both
    // objects themselves.
    Q_ASSERT(m_apiClient && m_tokenStore);
    // First: resets that run during construction reach the export controller.
    m_narrativeExport.api = std::move(dependencies.narrativeFCPXMLAPI);
    // Uses the member, not the dependency: the initialiser list has already moved the token store
    // out of dependencies, which leaves that pointer null. The same holds for the Shorts store
    // further down.
    m_audioExport = new AudioExportController(std::move(dependencies.audioExportAPI), m_tokenStore, this);
    m_session.tokenPersistence = dependencies.sessionTokenPersistence;
    // An empty factory is replaced here, so the engine flow does not need a fallback of its own.
    m_engine.factory = dependencies.engineSidecarFactory ? std::move(dependencies.engineSidecarFactory)
                                                         : defaultEngineSidecarFactory();
    m_composer = new ScenarioComposer(
        std::move(dependencies.scenarioGenerationService),
        ScenarioGenerationEventConsumer{std::move(dependencies.scenarioGenerationRecoveryPolicy)}, ScenarioDraft{}, this);
    m_composer->setDraftStore(std::move(dependencies.scenarioDraftStore));
    // A composer change does not pass through publish(), so the cached workspace snapshot is
    // dropped here; otherwise the next reader would get one built from the composer's old state.
    // This handler does not emit changed().
    connect(m_composer, &ScenarioComposer::changed, this, [this] { m_cachedSnapshot.reset(); });
    installScenarioComposerHandlers();
    m_snapshotBuildObserver = std::move(dependencies.audioWorkspaceSnapshotBuildObserver);
    m_xml.uploadCoordinator = std::move(dependencies.projectXMLUploadCoordinator);
    m_audio.downloadCoordinator = std::move(dependencies.projectAudioDownloadCoordinator);
    m_audio.bindingStore = std::move(dependencies.projectAudioArtifactBindingStore);
    // A fixed folder clears the flag that stands for per-project folders; without one, the flag
    // keeps its default. The per-project factory is stored in both cases. The sanitizer, the
    // resolver and the locator re-deriver below follow the same pattern, so a change to one
    // usually concerns all four.
    if (dependencies.audioArtifactDirectory) {
        m_audio.artifactDirectory = std::move(dependencies.audioArtifactDirectory);
        m_audio.usesProjectAudioArtifactDirectory = false;
    }
    m_audio.projectArtifactDirectory = std::move(dependencies.projectAudioArtifactDirectory);
    m_timeline.projectLocatorRederiver = std::move(dependencies.projectTimelineLocatorRederiver);
    if (dependencies.timelineSanitizer) {
        m_timeline.sanitizer = std::move(*dependencies.timelineSanitizer);
        m_timeline.usesProjectTimelineSanitizer = false;
    }
    m_timeline.projectSanitizer = std::move(dependencies.projectTimelineSanitizer);
    if (dependencies.localMediaResolver) {
        m_timeline.resolver = std::move(*dependencies.localMediaResolver);
        m_timeline.usesProjectLocalMediaResolver = false;
    }
    m_timeline.projectResolver = std::move(dependencies.projectLocalMediaResolver);
    m_timeline.projectPreviewSnapshotStore = std::move(dependencies.projectTimelinePreviewSnapshotStore);
    if (dependencies.timelineLocatorRederiver) {
        m_timeline.locatorRederiver = std::move(dependencies.timelineLocatorRederiver);
        m_timeline.usesProjectTimelineLocatorRederiver = false;
    }
    // From here on, most services are stored as given, null included. An absent service is an
    // allowed configuration, and the field comments of AppModelDependencies tell what many of them
    // switch off when missing.
    m_refresh.currentMaterialsAPI = std::move(dependencies.projectCurrentMaterialsAPI);
    m_refresh.transcriptAPI = std::move(dependencies.audioTranscriptAPI);
    m_refresh.materialSummaryAPI = std::move(dependencies.audioMaterialSummaryAPI);
    m_reads.quotesAPI = std::move(dependencies.audioQuotesAPI);
    m_reads.storiesAPI = std::move(dependencies.audioStoriesAPI);
    m_pins.workspaceSummaryAPI = std::move(dependencies.projectWorkspaceSummaryAPI);
    m_persistence.projectEvidenceStore = std::move(dependencies.projectTimelineSelectionEvidenceStore);
    m_persistence.summaryStore = std::move(dependencies.projectTimelineSummaryStore);
    m_ingest.identityStore = std::move(dependencies.audioProcessingIdentityStore);
    // Made here when none is given, so the ingest flow has a fingerprint service either way.
    m_ingest.fingerprintService = dependencies.projectAudioArtifactFingerprintService
                                      ? std::move(dependencies.projectAudioArtifactFingerprintService)
                                      : std::make_shared<ProjectAudioArtifactFingerprintService>();
    m_upload.coordinator = std::move(dependencies.audioUploadCoordinator);
    m_upload.processingAPI = std::move(dependencies.audioProcessingAPI);
    m_existingAudio.api = std::move(dependencies.existingProjectAudioAPI);
    m_sideSteps.timelineSummaryAPI = std::move(dependencies.projectTimelineSummaryAPI);
    m_legacyApproval.api = std::move(dependencies.legacyAudioApprovalAPI);
    m_storyGuard.speakerIdentityAPI = std::move(dependencies.audioSpeakerIdentityAPI);
    m_storyGuard.planAPI = std::move(dependencies.audioStoryPlanAPI);
    m_storyGuard.alternativeAPI = std::move(dependencies.audioStoryAlternativeAPI);
    m_transcriptEdit.textEditAPI = std::move(dependencies.audioTranscriptTextEditAPI);
    m_transcriptEdit.speakerEditAPI = std::move(dependencies.audioTranscriptSpeakerEditAPI);
    m_storyMutation.api = std::move(dependencies.audioStoryMutationAPI);
    // Without the API the store stays null, which is why setAudioTranscriptState tests it before
    // use.
    if (dependencies.audioShortGenerationAPI)
        m_shortGeneration.store = std::make_shared<AudioShortGenerationStore>(
            std::move(dependencies.audioShortGenerationAPI), m_tokenStore);
    m_legacyApproval.receiptStore = dependencies.transcriptReviewReceiptStore
                                        ? std::move(dependencies.transcriptReviewReceiptStore)
                                        : std::make_shared<InMemoryAudioTranscriptReviewReceiptStore>();
    // The assignment inside the condition is intended: it stores the session and then tests the
    // stored pointer.
    if ((m_portableXML.session = std::move(dependencies.portableXMLDownloadSession))) {
        QPointer<AppModel> self(this);
        // The session is shared and may outlive the model. The callback therefore captures a
        // QPointer, which becomes null when the model is destroyed, and a later state change is
        // then ignored.
        m_portableXML.session->setOnStateChange([self](const PortableXMLDownloadSessionState &state) {
            if (self)
                self->publish(self->m_portableXML.state, state);
        });
    }
}

AppModel::~AppModel()
{
    // Tasks hold the model weakly; stopping them keeps them from starting new work.
    for (const TaskHandle &task : std::as_const(m_projects.deletionTasks))
        task.cancel();
    m_projects.creationTask.cancel();
    m_engine.lifecycleTask.cancel();
    m_audio.mixdownTask.cancel();
}

void AppModel::setSessionState(SessionState state)
{
    // Written directly and not through publish(), so that the remembered project list is brought
    // up to date before changed() goes out. Handlers would otherwise see the new session state
    // beside the old list.
    m_session.state = std::move(state);
    clearSessionProjects();
    announceChange();
}

// Derives the remembered list from the session state just written. A state with projects replaces
// the list, and signed out, empty or unauthorized clears it. In every other state the list stays,
// so after three projects were loaded those three remain available until one of the named states
// arrives.
void AppModel::clearSessionProjects()
{
    const SessionState &state = m_session.state;
    if (const auto *projects = state.as<SessionState::Projects>())
        m_session.lastKnownGoodProjects = projects->projects;
    else if (state.is<SessionState::SignedOut>() || state.is<SessionState::Empty>()
             || state.is<SessionState::Unauthorized>())
        m_session.lastKnownGoodProjects.clear();
}

void AppModel::setSelectedProjectID(std::optional<QUuid> projectID)
{
    // Taken before the overwrite because the attachment reset needs to know which project was
    // left. That reset runs after changed(), so handlers of this signal see the new project ID
    // before the old project's timeline attachment has been reset. Both steps also run when the
    // same ID is set again.
    const std::optional<QUuid> previous = m_projects.selectedProjectID;
    m_projects.selectedProjectID = projectID;
    announceChange();
    resetLocalTimelineAttachment(previous);
}

void AppModel::setEngineState(EngineState state)
{
    publish(m_engine.state, std::move(state));
}

void AppModel::setAudioTranscriptState(AudioTranscriptState state)
{
    // Copied before the publish below, which overwrites the field and empties the argument; the
    // comparison afterwards needs the old value.
    const AudioTranscriptState previous = m_content.transcriptState;
    // Names stay only with a transcript of their own file.
    if (!state.transcript || state.transcript->fileID != m_content.speakerNames.fileID())
        setAudioSpeakerNames({});
    // Names of another file are cleared before this line, so handlers do not see the new
    // transcript with them. A write that clears names emits changed() twice, once for the names
    // and once for the transcript.
    publish(m_content.transcriptState, std::move(state));
    // An equal transcript is still announced, but it leaves the Short source generation and the
    // Shorts store alone, so a repeated write does not discard a selection.
    if (previous != m_content.transcriptState) {
        ++m_content.shortSourceGeneration; // a Short selection of the old transcript is stale
        if (m_shortGeneration.store)
            m_shortGeneration.store->reconcile(std::nullopt);
    }
}

void AppModel::setAudioSpeakerNames(AudioSpeakerNames names)
{
    publish(m_content.speakerNames, std::move(names));
}

void AppModel::setLegacyAudioApprovalState(LegacyAudioApprovalState state)
{
    const LegacyAudioApprovalState::Kind previous = m_content.legacyApprovalState.kind;
    // Compared before the publish, since the argument is moved from there. The whole state is
    // compared and not just its kind, so the log can show a line such as from=approved
    // to=approved.
    const bool changedValue = !(m_content.legacyApprovalState == state);
    publish(m_content.legacyApprovalState, std::move(state));
    // The composer is told after changed() has gone out, and also when the value is equal. It gets
    // the stored field because the argument has been moved from.
    m_composer->updateLegacyAudioApprovalState(m_content.legacyApprovalState);
    if (changedValue)
        qCInfo(lcApp, "legacy audio approval transition from=%s to=%s", logName(previous),
               logName(m_content.legacyApprovalState.kind));
}

const char *logName(LegacyAudioApprovalState::Kind kind)
{
    // There is no default case, so compilers that check enum switches can warn when a new kind
    // lacks a name here.
    switch (kind) {
    case LegacyAudioApprovalState::Kind::reviewRequired:
        return "review_required";
    case LegacyAudioApprovalState::Kind::approved:
        return "approved";
    case LegacyAudioApprovalState::Kind::blocked:
        return "blocked";
    case LegacyAudioApprovalState::Kind::unavailable:
        return "unavailable";
    case LegacyAudioApprovalState::Kind::checking:
        return "checking";
    case LegacyAudioApprovalState::Kind::approving:
        return "approving";
    }
    // Reached just for a value outside the listed kinds; it keeps the function from ending without
    // a result.
    return "unavailable";
}

bool AppModel::isActiveAudioUploadOperation() const
{
    // An operation counts while its ID and generation are both set and the generation is still the
    // current one. If it began under generation 4 and uploadGeneration has since moved to 5, it is
    // no longer active, even if its ID has not been cleared yet.
    return m_audio.activeUploadOperationID && m_audio.activeUploadOperationGeneration
           && *m_audio.activeUploadOperationGeneration == m_audio.uploadGeneration;
}

bool AppModel::hasUpdateBlockingWork() const
{
    // Narrower than hasActiveProjectOperation: a running media search or an import phase does not
    // count by itself here. Deletions are judged by the pending IDs, while the other check looks
    // at the deletion tasks.
    if (m_projects.creationState.kind == ProjectCreationState::Kind::creating || !m_projects.pendingDeletionIDs.isEmpty()
        || m_content.storyMutationOwner || m_timeline.attachmentState.isBusy() || isActiveAudioUploadOperation())
        return true;
    return hasRunningAudioOrExportWork();
}

// A mixdown, a legacy approval, a project XML upload or a timeline export in progress.
bool AppModel::hasRunningAudioOrExportWork() const
{
    using Mixdown = LocalAudioMixdownState::Kind;
    // Reads the effective materials, so a mixdown that so far exists just in an open transaction's
    // draft already counts as running.
    const auto mixdown = effectiveMaterials().mixdown.kind;
    return mixdown == Mixdown::mixing || mixdown == Mixdown::preparing
           || m_content.legacyApprovalState.kind == LegacyAudioApprovalState::Kind::approving
           || m_xml.uploadState.kind == ProjectXMLUploadState::Kind::uploading
           || m_content.narrativeExportState.kind == NarrativeFCPXMLExportState::Kind::loading;
}

bool AppModel::hasActiveProjectOperation() const
{
    if (m_projects.updaterProjectWrites > 0 || m_projects.creationState.kind == ProjectCreationState::Kind::creating
        || !m_projects.deletionTasks.isEmpty() || m_content.storyMutationOwner || m_timeline.attachmentState.isBusy()
        || isActiveAudioUploadOperation() || m_timeline.mediaSearchState.kind == LocalMediaSearchState::Kind::searching)
        return true;
    // These four phases count as work in progress. A phase added to the enum falls into the
    // default and counts as idle until it is listed here.
    switch (m_timeline.importPhase) {
    case TimelineImportPhase::readingXML:
    case TimelineImportPhase::parsing:
    case TimelineImportPhase::locatingMedia:
    case TimelineImportPhase::preparingAudio:
        return true;
    default:
        break;
    }
    // The upload state is tested in addition to the operation check above, so materials that show
    // an upload in progress count even when no current operation owns it.
    return hasRunningAudioOrExportWork() || effectiveMaterials().upload.kind == AudioUploadState::Kind::uploading;
}

} // namespace tavlin
