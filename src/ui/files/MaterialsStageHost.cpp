#include "ui/files/MaterialsStageHost.h"

#include "ui/common/FileDialogFolders.h"

#include "media/TimelinePreviewMixdown.h"
#include "model/AppModel.h"

namespace tavlin {

namespace {

MaterialsAudioArtifactIdentity presentedArtifactIdentity(const AppModel &model,
                                                         const AudioWorkspaceSnapshot &snapshot)
{
    const ProjectMaterialsState &materials = model.materials();
    std::optional<LocalAudioMixdownArtifact> mixdown;
    if (const LocalAudioMixdownArtifact *artifact = materials.mixdown.readyArtifact())
        mixdown = *artifact;
    return MaterialsAudioArtifactIdentity::of(snapshot, mixdown, materials.playbackRecovery, true, true);
}

} // namespace

MaterialsStageState MaterialsStageState::read(const AppModel &model)
{
    MaterialsStageState s;
    s.workspace = model.makeAudioWorkspaceSnapshot();
    s.selectedProjectID = model.selectedProjectID();
    s.sessionShowsProjects = model.sessionState().is<SessionState::Projects>();
    s.sessionGeneration = model.sessionGeneration();
    s.timelineState = model.timelineState();
    s.timelineImportPhase = model.timelineImportPhase();
    s.timelineAttachmentBusy = model.localTimelineAttachmentState().isBusy();
    s.currentTimelinePreview = model.currentTimelinePreview();
    s.preparedProjectXML = model.currentPreparedProjectXMLData();
    if (s.preparedProjectXML)
        s.preparedProjectXMLSHA256 = model.currentPreparedProjectXMLInputSHA256();
    s.portableXMLArtifact = model.portableXMLArtifactForSelectedProject();
    s.canDownloadPortableXML = model.canRequestPortableXMLDownload();
    s.localMediaSources = model.localMediaSources();
    s.localMediaSearchState = model.localMediaSearchState();
    s.projectXMLUploadState = model.projectXMLUploadState();
    s.projectXMLReplacementState = model.projectXMLReplacementState();
    const ProjectMaterialsState &m = model.materials();
    s.mixdown = m.mixdown;
    s.upload = m.upload;
    s.processing = m.processing;
    s.cloudHydration = m.cloudHydration;
    s.download = m.download;
    s.playbackRecovery = m.playbackRecovery;
    s.audioUploadFailure = model.audioUploadFailure();
    const AudioTranscriptState &transcript = model.audioTranscriptState();
    s.transcript = transcript.kind;
    if (transcript.kind == AudioTranscriptState::Kind::loaded && transcript.transcript)
        s.transcriptFileID = transcript.transcript->fileID;
    s.existingAudioRecovery = model.existingAudioRecoveryState();
    s.canStartLocalAudioMixdown = model.canStartLocalAudioMixdown();
    if (const TimelinePreview *preview = s.timelineState.loadedPreview()) {
        const auto clips = audioMixdownClips(*preview);
        s.canStartMixdownOfLoadedTimeline = clips && model.canStartLocalAudioMixdown(*clips);
        // A running media search may still find what the plan lacks.
        const bool searching = s.localMediaSearchState.kind == LocalMediaSearchState::Kind::searching;
        if (!clips)
            s.mixdownBlockOfLoadedTimeline = LocalAudioMixdownBlock::noUsableAudio;
        else if (!s.canStartMixdownOfLoadedTimeline && !searching)
            // Sources that serve the plan leave only the engine or the audio folder.
            s.mixdownBlockOfLoadedTimeline = mixdownSourcesBlock(*clips, s.localMediaSources)
                                                 .value_or(LocalAudioMixdownBlock::engineUnavailable);
    }
    // Sources that turned out to hold no audio cannot be mixed again until the timeline changes.
    if (m.mixdown.kind == LocalAudioMixdownState::Kind::failed && m.mixdown.sourcesWithoutAudio)
        s.mixdownBlockOfLoadedTimeline = LocalAudioMixdownBlock::noUsableAudio;
    s.hasExactLocalTimelineContinuity = model.hasExactLocalTimelineContinuity();
    s.selectedAudioUploadLanguage = model.selectedAudioUploadLanguage();
    if (const LocalAudioMixdownArtifact *artifact = m.mixdown.readyArtifact();
        artifact && s.selectedProjectID)
        s.localMixdownUploadable = model.canStartAudioUpload(*artifact, *s.selectedProjectID);
    s.audioMixdownEstimatedRemainingSeconds = model.audioMixdownEstimatedRemainingSeconds();
    s.localTimelineXMLReceipt = model.localTimelineXMLReceipt();
    return s;
}

MaterialsStageOperations MaterialsStageOperations::of(AppModel &model)
{
    QPointer<AppModel> m(&model);
    const auto on = [m](auto operation) {
        return [m, operation](auto &&...args) {
            if (m)
                operation(*m, std::forward<decltype(args)>(args)...);
        };
    };
    MaterialsStageOperations ops;
    ops.refreshMaterialsFromServer = on([](AppModel &a) { a.refreshMaterialsFromServer(); });
    ops.startExistingAudioRecovery = on([](AppModel &a) { a.startExistingAudioRecovery(); });
    ops.cancelExistingAudioRecovery =
        on([](AppModel &a, bool reset) { a.cancelExistingAudioRecovery(reset); });
    ops.chooseExistingAudio =
        on([](AppModel &a, QUuid fileID) { a.chooseExistingAudioRecoveryCandidate(fileID); });
    ops.returnToSignIn = on([](AppModel &a) { a.returnToSignIn(); });
    ops.uploadProjectXML = on([](AppModel &a) { a.uploadProjectXML(); });
    ops.confirmProjectXMLReplacement = on([](AppModel &a) { a.confirmProjectXMLReplacement(); });
    ops.keepCurrentProjectXML = on([](AppModel &a) { a.keepCurrentProjectXML(); });
    ops.startTimelineAudioMixdown =
        on([](AppModel &a, TimelinePreview preview) { a.startTimelineAudioMixdown(std::move(preview)); });
    ops.startAudioUpload = on([](AppModel &a, LocalAudioMixdownArtifact artifact, QUuid projectID,
                                 std::optional<double> frameRate) {
        a.startAudioUpload(std::move(artifact), projectID, frameRate);
    });
    ops.resumeAudioUpload = on([](AppModel &a) { a.resumeAudioUpload(); });
    ops.resetAudioUpload = on(
        [](AppModel &a, bool resetUpload, bool forgetIdentity, bool clearLanguage, bool keepResolvedAudio) {
            a.resetAudioUpload(resetUpload, forgetIdentity, clearLanguage, keepResolvedAudio);
        });
    ops.startCanonicalAudioDownload = on([](AppModel &a) { a.startCanonicalAudioDownload(); });
    ops.startPortableXMLTokenRequest = on([](AppModel &a) { a.startPortableXMLTokenRequest(); });
    ops.startLocalAudioPlaybackRecovery = on([](AppModel &a) { a.startLocalAudioPlaybackRecovery(); });
    ops.beginTimelineChoice = [m] { return m && m->beginTimelineChoice(); };
    ops.beginMaterialsReconnect = on([](AppModel &a) { a.beginMaterialsReconnect(); });
    ops.attachTimeline = on([](AppModel &a, QUrl url) {
        // A dropped timeline is where its deliveries are saved, as one chosen in the open panel is.
        if (url.isLocalFile())
            FileDialogFolders::rememberTimeline(url.toLocalFile());
        a.attachChosenTimeline(std::move(url));
    });
    ops.rejectTimeline = on([](AppModel &a, QString message) { a.rejectChosenTimeline(std::move(message)); });
    ops.cancelLocalTimelineSelection = on([](AppModel &a) { a.clearSelectedProjectTimeline(); });
    ops.stopLocalMediaSearch = on([](AppModel &a) { a.stopLocalMediaSearch(); });
    // An upload that the cloud already settled keeps its state; any other is reset with the mix.
    ops.cancelLocalMixdown =
        on([](AppModel &a) { a.stopLocalAudioMixdown(true, true, a.isAudioUploadSettled(), false); });
    ops.selectAudioUploadLanguage = on([](AppModel &a, std::optional<AudioUploadLanguage> language) {
        a.setSelectedAudioUploadLanguage(language);
    });
    ops.openPortableXMLArtifact =
        [m](PortableXMLArtifactRecord record) -> QCoro::Task<std::optional<QByteArray>> {
        if (!m)
            co_return std::nullopt;
        const auto result = co_await m->openPortableXMLArtifact(std::move(record));
        co_return result ? *result : std::nullopt;
    };
    return ops;
}

MaterialsStageHost::MaterialsStageHost(AppModel &model, MaterialsStageOwners owners, QObject *parent)
    : QObject(parent), m_model(&model),
      m_presenter(new MaterialsStagePresenter(owners, MaterialsStageOperations::of(model), this)),
      m_artifactIdentity(presentedArtifactIdentity), m_turn(this, [this] { refresh(); })
{
    connect(&model, &AppModel::changed, this, &MaterialsStageHost::requestRefresh);
    connect(&m_unmixableSounds, &MaterialsUnmixableSoundsReader::read, this,
            &MaterialsStageHost::requestRefresh);
    refresh();
}

void MaterialsStageHost::setArtifactIdentityProvider(ArtifactIdentityProvider provider)
{
    m_artifactIdentity = provider ? std::move(provider) : ArtifactIdentityProvider(presentedArtifactIdentity);
    refresh();
}

void MaterialsStageHost::refresh()
{
    m_turn.markRun();
    if (!m_model)
        return;
    MaterialsStageState state = MaterialsStageState::read(*m_model);
    state.audioArtifactIdentity = m_artifactIdentity(*m_model, state.workspace);
    state.unmixableSounds = m_unmixableSounds.sounds(
        state.preparedProjectXML ? state.preparedProjectXMLSHA256 : std::nullopt, state.preparedProjectXML);
    m_presenter->setState(std::move(state));
}

} // namespace tavlin
