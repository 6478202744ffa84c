/*
 * Answers the files stage from the application model. state() gathers everything the stage shows
 * into one value, while the other methods hand a single request on to the model. The model's
 * change signal is passed on as the source's own, which tells a listener to call state() again.
 * Each entry point tests the weak model pointer first, because the model may be destroyed before
 * this object. Inside state() the order counts: the mixdown verdict is worked out from the
 * timeline, media sources and search state stored in the snapshot before it.
 */
#include "app/AppModelMaterialsSeam.h"

#include "media/TimelinePreviewMixdown.h"
#include "model/AppModel.h"

namespace tavlin {

AppModelMaterialsSeam::AppModelMaterialsSeam(AppModel *model, QObject *parent)
    : MaterialsSource(parent), m_model(model)
{
    // A null model is accepted and simply leaves nothing to connect. Otherwise Qt drops the
    // connection when either object is destroyed, so no disconnect is needed.
    if (model)
        connect(model, &AppModel::changed, this, &MaterialsSource::changed);
}

MaterialsStageState AppModelMaterialsSeam::state() const
{
    if (!m_model)
        return {};
    const AppModel &model = *m_model;
    MaterialsStageState s;
    s.workspace = model.makeAudioWorkspaceSnapshot();
    s.selectedProjectID = model.selectedProjectID();
    s.sessionShowsProjects = model.sessionState().is<SessionState::Projects>();
    s.sessionGeneration = model.sessionGeneration();
    s.timelineState = model.timelineState();
    s.timelineImportPhase = model.timelineImportPhase();
    s.timelineReadPercent = model.timelineReadPercent();
    s.timelineAttachmentBusy = model.localTimelineAttachmentState().isBusy();
    s.currentTimelinePreview = model.currentTimelinePreview();
    s.preparedProjectXML = model.currentPreparedProjectXMLData();
    // The hash is asked for only when there is XML data, so the snapshot does not carry a hash
    // without the document it belongs to.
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
    // Asked of the model itself, unlike the neighbouring fields, which are copied from its
    // materials state.
    s.silentMixSources = model.silentSourcesOfReadyMixdown();
    s.upload = m.upload;
    s.processing = m.processing;
    s.cloudHydration = m.cloudHydration;
    s.download = m.download;
    s.playbackRecovery = m.playbackRecovery;
    s.audioUploadFailure = model.audioUploadFailure();
    const AudioTranscriptState &transcript = model.audioTranscriptState();
    s.transcript = transcript.kind;
    // Both tests are needed: the kind must say loaded and the transcript must be there before it
    // is dereferenced. Otherwise the file ID keeps its default.
    if (transcript.kind == AudioTranscriptState::Kind::loaded && transcript.transcript)
        s.transcriptFileID = transcript.transcript->fileID;
    s.existingAudioRecovery = model.existingAudioRecoveryState();
    s.canStartLocalAudioMixdown = model.canStartLocalAudioMixdown();
    // Without a loaded preview the whole block is skipped, and the two mixdown fields it sets keep
    // their defaults. The preview is read from the snapshot's own copy of the timeline state, so
    // the verdict fits the timeline that is handed out with it.
    if (const TimelinePreview *preview = s.timelineState.loadedPreview()) {
        const auto clips = audioMixdownClips(*preview);
        // The test of clips must come first, as it guards the dereference that follows.
        s.canStartMixdownOfLoadedTimeline = clips && model.canStartLocalAudioMixdown(*clips);
        // A running media search may still find what the plan lacks.
        const bool searching = s.localMediaSearchState.kind == LocalMediaSearchState::Kind::searching;
        // With no clips the answer is noUsableAudio, even while a search is running. With clips
        // that can be mixed, no block is set. With clips that cannot be mixed, a running search
        // still leaves the block unset, and only after it ends is a reason given.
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
    // Uploading needs both a finished mixdown and a selected project. If either is lacking the
    // model is not asked, and the field keeps its default.
    if (const LocalAudioMixdownArtifact *artifact = m.mixdown.readyArtifact();
        artifact && s.selectedProjectID)
        s.localMixdownUploadable = model.canStartAudioUpload(*artifact, *s.selectedProjectID);
    s.audioMixdownEstimatedRemainingSeconds = model.audioMixdownEstimatedRemainingSeconds();
    s.localTimelineXMLReceipt = model.localTimelineXMLReceipt();
    return s;
}

void AppModelMaterialsSeam::refreshMaterialsFromServer()
{
    if (m_model)
        m_model->refreshMaterialsFromServer();
}

void AppModelMaterialsSeam::startExistingAudioRecovery()
{
    if (m_model)
        m_model->startExistingAudioRecovery();
}

void AppModelMaterialsSeam::cancelExistingAudioRecovery(bool resetState)
{
    if (m_model)
        m_model->cancelExistingAudioRecovery(resetState);
}

void AppModelMaterialsSeam::chooseExistingAudio(QUuid fileID)
{
    if (m_model)
        m_model->chooseExistingAudioRecoveryCandidate(fileID);
}

void AppModelMaterialsSeam::returnToSignIn()
{
    if (m_model)
        m_model->returnToSignIn();
}

void AppModelMaterialsSeam::uploadProjectXML()
{
    if (m_model)
        m_model->uploadProjectXML();
}

void AppModelMaterialsSeam::confirmProjectXMLReplacement()
{
    if (m_model)
        m_model->confirmProjectXMLReplacement();
}

void AppModelMaterialsSeam::keepCurrentProjectXML()
{
    if (m_model)
        m_model->keepCurrentProjectXML();
}

void AppModelMaterialsSeam::startTimelineAudioMixdown(TimelinePreview preview)
{
    // The preview arrives by value and is moved on, so the model can take it over without a
    // further copy.
    if (m_model)
        m_model->startTimelineAudioMixdown(std::move(preview));
}

void AppModelMaterialsSeam::startAudioUpload(LocalAudioMixdownArtifact artifact, QUuid projectID,
                                             std::optional<double> frameRate)
{
    if (m_model)
        m_model->startAudioUpload(std::move(artifact), projectID, frameRate);
}

void AppModelMaterialsSeam::resumeAudioUpload()
{
    if (m_model)
        m_model->resumeAudioUpload();
}

void AppModelMaterialsSeam::resetAudioUpload(bool resetUpload, bool forgetIdentity, bool clearLanguage,
                                             bool keepResolvedAudio)
{
    if (m_model)
        m_model->resetAudioUpload(resetUpload, forgetIdentity, clearLanguage, keepResolvedAudio);
}

void AppModelMaterialsSeam::startCanonicalAudioDownload()
{
    if (m_model)
        m_model->startCanonicalAudioDownload();
}

void AppModelMaterialsSeam::startPortableXMLTokenRequest()
{
    if (m_model)
        m_model->startPortableXMLTokenRequest();
}

void AppModelMaterialsSeam::startLocalAudioPlaybackRecovery()
{
    if (m_model)
        m_model->startLocalAudioPlaybackRecovery();
}

bool AppModelMaterialsSeam::beginTimelineChoice()
{
    // False has two sources here: the model declined, or it no longer exists. The caller cannot
    // tell them apart.
    return m_model && m_model->beginTimelineChoice();
}

void AppModelMaterialsSeam::beginMaterialsReconnect()
{
    if (m_model)
        m_model->beginMaterialsReconnect();
}

void AppModelMaterialsSeam::attachTimeline(QUrl url)
{
    if (m_model)
        m_model->attachChosenTimeline(std::move(url));
}

void AppModelMaterialsSeam::rejectTimeline(QString message)
{
    if (m_model)
        m_model->rejectChosenTimeline(std::move(message));
}

void AppModelMaterialsSeam::cancelLocalTimelineSelection()
{
    if (m_model)
        m_model->clearSelectedProjectTimeline();
}

void AppModelMaterialsSeam::stopLocalMediaSearch()
{
    if (m_model)
        m_model->stopLocalMediaSearch();
}

void AppModelMaterialsSeam::cancelLocalMixdown()
{
    // Three of the flags are fixed; the third follows the upload, and is true only if the model
    // reports it settled at the moment of the call. Check the parameter order in the model before
    // changing any of them, since four bare booleans are easy to swap.
    if (m_model)
        m_model->stopLocalAudioMixdown(true, true, m_model->isAudioUploadSettled(), false);
}

void AppModelMaterialsSeam::selectAudioUploadLanguage(std::optional<AudioUploadLanguage> language)
{
    if (m_model)
        m_model->setSelectedAudioUploadLanguage(language);
}

QCoro::Task<std::optional<QByteArray>>
AppModelMaterialsSeam::openPortableXMLArtifact(PortableXMLArtifactRecord record)
{
    // A local weak copy is used so that the coroutine does not depend on this object after it
    // suspends. QCoro tasks run at once up to their first suspension, so the member is read while
    // the caller still has the seam.
    const QPointer<AppModel> model = m_model;
    if (!model)
        co_return std::nullopt;
    const auto result = co_await model->openPortableXMLArtifact(std::move(record));
    // The result has two layers, the outcome of opening and the optional bytes within it. A failed
    // open and a successful one without bytes both end as nullopt, so the reason for a failure
    // stops here.
    co_return result ? *result : std::nullopt;
}

} // namespace tavlin
