// Choosing, attaching, rejecting and removing the open project's timeline, and the start of a
// reconnect of a cloud project's timeline to its audio.
#include "model/AppModelFlowStates.h"

#include <QFileInfo>

namespace tavlin {

namespace {

// Stands in for a rejection message that is empty or holds only white space.
const QString couldNotOpenTimelineText = QStringLiteral("Tavlin could not open this timeline.");

} // namespace

// Starts a selection only with an open project, in the projects session state and while no
// attachment is busy. On false nothing has been changed, so the caller can simply drop the
// request.
bool AppModel::beginTimelineChoice()
{
    const std::optional<QUuid> selected = m_projects.selectedProjectID;
    if (!selected || !m_session.state.is<SessionState::Projects>() || m_timeline.attachmentState.isBusy())
        return false;
    beginLocalTimelineSelection(*selected);
    return true;
}

// Finds the local mix that may survive a change of timeline. Each test rules out one reason why
// the mix no longer fits; only a mix that passes them all is returned, together with its
// ownership.
std::optional<PreservedReadyLocalAudioBinding> AppModel::preservedReadyLocalAudio() const
{
    const std::optional<QUuid> &selected = m_projects.selectedProjectID;
    if (!selected)
        return std::nullopt;
    const ProjectMaterialsState &m = m_materials.committed;
    const LocalAudioMixdownArtifact *artifact = m.mixdown.readyArtifact();
    if (!artifact || m.playbackRecovery.kind != LocalAudioPlaybackRecoveryState::Kind::ready)
        return std::nullopt;
    if (!m.mixdownOwnership || m.mixdownOwnership->projectID != *selected)
        return std::nullopt;
    // The state can still say ready after the file was deleted, so the disk is asked too. A URL
    // that is not a local file gives an empty path and fails as well.
    const QString path = artifact->outputURL.toLocalFile();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    const AudioWorkspaceSnapshot snapshot = makeAudioWorkspaceSnapshot();
    // Missing canonical IDs are no objection; only a contradicting one is. With no canonical file
    // ID the mix is kept, but if that ID names one file and the ownership another, the mix is
    // dropped.
    if (snapshot.canonicalAudioProjectID && *snapshot.canonicalAudioProjectID != *selected)
        return std::nullopt;
    if (snapshot.canonicalAudioFileID && snapshot.canonicalAudioFileID != m.mixdownOwnership->fileID)
        return std::nullopt;
    return PreservedReadyLocalAudioBinding{*m.mixdownOwnership, *artifact};
}

bool AppModel::isReconnectAudioHydrated() const
{
    const auto &intent = m_gating.reconnectIntent;
    if (!intent || m_projects.selectedProjectID != intent->projectID)
        return false;
    // Comparing with a ready state built for the intent's file, rather than testing the kind
    // alone, ties the answer to the audio the reconnect was started for.
    return m_materials.committed.cloudHydration == AudioCloudHydrationState::ready(intent->audioFileID);
}

// Clears the previous timeline synchronously and only then starts the task that attaches the new
// file, so the task begins on state that is already reset.
void AppModel::attachChosenTimeline(QUrl url)
{
    publish(m_audio.selectedUploadLanguage, std::nullopt);
    ++m_choice.terminalGeneration;
    m_choice.activeTerminalGeneration.reset();
    if (const auto selected = m_projects.selectedProjectID)
        beginLocalTimelineSelection(*selected);

    // These three facts must be read before the stop and the reset below, which act on the very
    // state they describe.
    const std::optional<PreservedReadyLocalAudioBinding> preserved = preservedReadyLocalAudio();
    const bool hydrated = isReconnectAudioHydrated();
    const bool cloudAudio = isAudioUploadSettled();
    // Audio already with the service keeps its upload; otherwise only a kept mix does.
    const bool audioElsewhere = cloudAudio || hydrated;
    const bool forgetLocalAudio = audioElsewhere ? false : !preserved.has_value();
    const bool keepUpload = audioElsewhere ? true : preserved.has_value();
    // Forgetting the local audio and keeping the upload are opposites in each case. With audio at
    // the service the two are false and true; with only a preserved mix also false and true; with
    // neither they are true and false.
    stopLocalAudioMixdown(true, forgetLocalAudio, keepUpload, preserved.has_value());
    resetLocalTimelineState(false, true);
    // The reset works on the timeline state as a whole, so the preserved mix is written back
    // afterwards, provided its project is still the open one.
    if (preserved && m_projects.selectedProjectID == preserved->ownership.projectID) {
        const PreservedReadyLocalAudioBinding binding = *preserved;
        publishMaterials([binding](ProjectMaterialsState::Draft &draft) {
            applyPreservedReadyLocalAudioBinding(draft, binding);
        });
    }
    m_gating.timelineSummaryDraft.reset();

    // The task may start after the model is gone, hence the guarded pointer in place of a captured
    // this.
    QPointer<AppModel> self(this);
    m_gating.timelinePreviewTask =
        startNamedTask(std::nullopt, std::nullopt, [self, url](std::stop_token stop) -> QCoro::Task<void> {
            if (!self)
                co_return;
            co_await self->attachChosenTimelineFile(url, stop);
        });
}

void AppModel::rejectChosenTimeline(QString message)
{
    publish(m_audio.selectedUploadLanguage, std::nullopt);
    resetNarrativeExport(true);
    clearPreparedProjectXML();
    // An attach still running becomes stale, so its late result cannot replace the failure
    // published below.
    ++m_xml.timelineGeneration;
    publish(m_timeline.importPhase, TimelineImportPhase::failed);
    // A blank text would leave the user with an empty failure.
    publish(m_timeline.previewState, TimelinePreviewState::invalidFile(
                                         message.trimmed().isEmpty() ? couldNotOpenTimelineText : message));
    // No generation belongs to a rejected file, so the reconnect is ended by force.
    failMaterialsReconnect(std::nullopt, true);
}

// Gives the cloud audio file whose playback was put on hold by beginMaterialsReconnect. Both the
// hold and ready cloud audio are required; otherwise there is nothing to return to.
std::optional<QUuid> AppModel::reconnectingAudioFileID() const
{
    const ProjectMaterialsState &m = m_materials.committed;
    if (m.playbackRecovery.kind != LocalAudioPlaybackRecoveryState::Kind::reconnectingTimeline ||
        m.cloudHydration.kind != AudioCloudHydrationState::Kind::ready)
        return std::nullopt;
    return m.cloudHydration.fileID;
}

void AppModel::endTimelineChoiceWithoutFile()
{
    const auto attachment = currentLocalTimelineAttachment();
    if (!attachment || m_projects.selectedProjectID != attachment->first)
        return;
    const QUuid projectID = attachment->first;
    // The generations match only after attachTimeline has claimed the intent, so an intent that is
    // still waiting for a file does not stop the clean-up.
    const auto &intent = m_gating.reconnectIntent;
    if (intent && intent->projectID == projectID && intent->timelineGeneration == m_xml.timelineGeneration &&
        m_timeline.previewState.kind == TimelinePreviewState::Kind::loading)
        return; // a reconnect is loading its timeline
    // Looked up before the intent is reset and the attachment interrupted, because the answer
    // depends on the playback state at this moment.
    const std::optional<QUuid> fileID = reconnectingAudioFileID();
    m_gating.reconnectIntent.reset();
    interruptLocalTimelineAttachment(attachment->second, false);
    if (!fileID)
        return;
    // Playback that was held for the reconnect has to be started up again, since no timeline will
    // arrive to do it.
    QPointer<AppModel> self(this);
    startNamedTask(std::nullopt, std::nullopt, TaskIsolation::mainThread,
                   [self, projectID, fileID](std::stop_token stop) -> QCoro::Task<void> {
                       if (!self)
                           co_return;
                       co_await self->recoverLocalAudioPlayback(projectID, fileID, stop);
                   });
}

// Unlike the choice of a new timeline, removal also deletes the project's continuity entry, so the
// removed timeline is no longer remembered there.
void AppModel::clearSelectedProjectTimeline()
{
    ++m_choice.terminalGeneration;
    m_choice.activeTerminalGeneration.reset();
    if (const auto selected = m_projects.selectedProjectID)
        m_xml.continuityByProjectID.remove(*selected);
    resetLocalTimelineState(true, true);
}

// Records what the reconnect is for, so that a timeline attached later can be joined to the same
// audio. It returns false, with nothing changed, unless a project is open and its cloud audio is
// ready.
bool AppModel::beginMaterialsReconnect()
{
    const std::optional<QUuid> selected = m_projects.selectedProjectID;
    if (!selected)
        return false;
    // Held as a copy because the calls below can publish new materials while the file ID is still
    // needed.
    const AudioCloudHydrationState hydration = m_materials.committed.cloudHydration;
    if (hydration.kind != AudioCloudHydrationState::Kind::ready)
        return false;
    const bool keep = reconcileMixdownWithMaterials();
    if (m_gating.reconnectMixdownOwner)
        stopLocalAudioMixdown(true, false, true, keep);
    const std::optional<CanonicalXMLReconnectIdentity> xml = canonicalXMLReconnectIdentity(*selected);
    // The intent starts without a timeline generation; attachTimeline writes it once a file is
    // being attached.
    MaterialsReconnectIntent intent{*selected, hydration.fileID, m_audio.cloudHydrationGeneration, {}, {}, {},
                                    {}};
    if (xml) {
        intent.canonicalXMLFileID = xml->fileID;
        intent.canonicalXMLContextID = xml->contextID;
        intent.canonicalXMLStorageSHA256 = xml->storageSHA256;
    }
    m_gating.reconnectIntent = std::move(intent);
    // Without a matching mix there is nothing to play yet. A running recovery is cancelled and its
    // generation moved on before the reconnecting state is published, the state
    // reconnectingAudioFileID looks for.
    if (!keep) {
        m_gating.playbackRecoveryTask.cancel();
        m_gating.playbackRecoveryTask = {};
        ++m_gating.playbackRecoveryGeneration;
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.setPlaybackRecovery(LocalAudioPlaybackRecoveryState::reconnectingTimeline());
        });
    }
    return true;
}

std::optional<AppModel::CanonicalXMLReconnectIdentity>
AppModel::canonicalXMLReconnectIdentity(QUuid projectID) const
{
    // The cloud XML is named only while no local timeline is in the model.
    if (m_timeline.previewState.kind != TimelinePreviewState::Kind::idle)
        return std::nullopt;
    const ProjectMaterialsState &m = m_materials.committed;
    if (m.xml.kind != CurrentXMLMaterialHydrationState::Kind::resolved || m.xml.projectID != projectID)
        return std::nullopt;
    return CanonicalXMLReconnectIdentity{m.xml.fileID, m.xml.contextID, m.xmlStorageSHA256};
}

// Changes nothing despite its name: it only answers whether a valid local mix exists for the open
// project and its cloud audio file.
bool AppModel::reconcileMixdownWithMaterials() const
{
    const std::optional<QUuid> &selected = m_projects.selectedProjectID;
    const AudioCloudHydrationState &hydration = m_materials.committed.cloudHydration;
    if (!selected || hydration.kind != AudioCloudHydrationState::Kind::ready)
        return false;
    return validMixdownArtifact(*selected, hydration.fileID).has_value();
}

// Without a generation the call has an effect only when forced. The 0 passed on then merely fills
// the argument.
void AppModel::failMaterialsReconnect(std::optional<Generation> timelineGeneration, bool force)
{
    if (!force && !timelineGeneration)
        return;
    cancelMaterialsReconnect(timelineGeneration.value_or(0), force);
}

QCoro::Task<void> AppModel::attachChosenTimelineFile(QUrl url, std::stop_token stop)
{
    if (!m_choice.chosenTimelineAttacher) {
        co_await attachTimeline(std::move(url), std::move(stop));
        co_return;
    }
    // The local copy keeps the callable alive while its coroutine is suspended, even if the member
    // is replaced meanwhile.
    const auto attacher = m_choice.chosenTimelineAttacher;
    co_await attacher(std::move(url), std::move(stop));
}

} // namespace tavlin
