// The workspace snapshot: one value that says where the selected project stands.
#include "model/AppModelFlowStates.h"

#include "api/TextPredicates.h"

namespace tavlin {

namespace {

// Being resolved is not enough: the state also carries the project it was resolved for, which may
// differ from the one asked about.
bool isResolvedFor(const CurrentXMLMaterialHydrationState &xml, QUuid projectID)
{
    return xml.kind == CurrentXMLMaterialHydrationState::Kind::resolved && xml.projectID == projectID;
}

// Approved and unavailable both become none, the one value under which generatorAvailabilityAction
// offers a retry or recheck. Only blocked carries its error along.
ProjectMaterialsGeneratorLocalApproval localApproval(const LegacyAudioApprovalState &state)
{
    using From = LegacyAudioApprovalState::Kind;
    using To = ProjectMaterialsGeneratorLocalApproval::Kind;
    switch (state.kind) {
    case From::reviewRequired:
        return {To::reviewRequired, {}};
    case From::blocked:
        return {To::blocked, state.error};
    case From::checking:
        return {To::checking, {}};
    case From::approving:
        return {To::approving, {}};
    case From::approved:
    case From::unavailable:
        break;
    }
    return {To::none, {}};
}

} // namespace

bool containsStory(QUuid storyID, const std::optional<QList<AudioStorySummary>> &stories)
{
    return stories && std::any_of(stories->begin(), stories->end(), [&](const auto &s) { return s.id == storyID; });
}

// Resolved XML counts as confirmed only when an upload receipt matches its file; the IDs returned
// are the receipt's. XML resolved for a project other than the selected one gives nothing.
std::optional<ProjectXMLFileIdentity>
AppModel::confirmedProjectXMLFileIdentity(const CurrentXMLMaterialHydrationState &xml) const
{
    if (!m_projects.selectedProjectID || !isResolvedFor(xml, *m_projects.selectedProjectID))
        return std::nullopt;
    if (const auto receipt = xmlUploadReceiptMatchesMaterials(*m_projects.selectedProjectID, xml.fileID))
        return ProjectXMLFileIdentity{receipt->projectID, receipt->fileID};
    return std::nullopt;
}

// Needs no receipt, unlike confirmedProjectXMLFileIdentity, and does not look at the selection:
// the IDs are those in the XML state. The identity is withheld while a prepared XML for that
// project and file is unconfirmed.
std::optional<AppModel::CanonicalXMLIdentity>
AppModel::canonicalXMLIdentity(const CurrentXMLMaterialHydrationState &xml) const
{
    if (xml.kind != CurrentXMLMaterialHydrationState::Kind::resolved
        || hasUnconfirmedPreparedProjectXML(xml.projectID, xml.fileID))
        return std::nullopt;
    return CanonicalXMLIdentity{xml.projectID, xml.fileID, xml.contextID};
}

// Four cloud states count as naming audio. In these the selected project is returned, which is
// itself empty when nothing is selected; other states give nothing.
std::optional<QUuid> AppModel::canonicalAudioProjectID(const AudioCloudHydrationState &cloudHydration) const
{
    using Kind = AudioCloudHydrationState::Kind;
    switch (cloudHydration.kind) {
    case Kind::processing:
    case Kind::ready:
    case Kind::degraded:
    case Kind::syncing:
        return m_projects.selectedProjectID;
    default:
        return std::nullopt;
    }
}

// Works as a filter: the given ID comes back only if the loaded transcript is for that very file,
// so a transcript left from earlier audio counts as none.
std::optional<QUuid> AppModel::loadedTranscriptFileID(std::optional<QUuid> fileID) const
{
    const auto &state = m_content.transcriptState;
    if (!fileID || state.kind != AudioTranscriptState::Kind::loaded || !state.transcript
        || state.transcript->fileID != *fileID)
        return std::nullopt;
    return fileID;
}

// Returns the summary's own file without comparing it to the readable audio, as
// loadedTranscriptFileID does, so a reader of the snapshot has to compare. A loaded summary
// without content counts as not loaded.
std::optional<QUuid> AppModel::loadedMaterialSummaryFileID() const
{
    const auto &state = m_content.materialSummaryState;
    if (state.kind != AudioMaterialSummaryState::Kind::loaded || !state.summary || !state.summary->hasContent())
        return std::nullopt;
    return state.summary->fileID;
}

std::optional<AudioStoryDetail> AppModel::loadedStoryDetail() const
{
    const auto &state = m_content.storyDetailState;
    if (state.kind != AudioStoryDetailState::Kind::loaded)
        return std::nullopt;
    return state.detail;
}

// An attachment belongs to one project; if another is selected, its progress or failure is shown
// as idle.
ProjectMaterialsTimelineOperation AppModel::localTimelineOperation() const
{
    const auto &state = m_timeline.attachmentState;
    if (!m_projects.selectedProjectID || state.kind == LocalTimelineAttachmentState::Kind::idle
        || state.projectID != *m_projects.selectedProjectID)
        return ProjectMaterialsTimelineOperation::idle;
    using Kind = LocalTimelineAttachmentState::Kind;
    switch (state.kind) {
    case Kind::selecting:
        return ProjectMaterialsTimelineOperation::selecting;
    case Kind::preparing:
        return ProjectMaterialsTimelineOperation::preparing;
    case Kind::cloudVerifying:
        return ProjectMaterialsTimelineOperation::cloudVerifying;
    case Kind::localReady:
        return ProjectMaterialsTimelineOperation::localReady;
    case Kind::cloudVerificationFailed:
        return ProjectMaterialsTimelineOperation::cloudVerificationFailed;
    case Kind::failed:
        return ProjectMaterialsTimelineOperation::failed;
    case Kind::idle:
        break;
    }
    return ProjectMaterialsTimelineOperation::idle;
}

// Only gathers inputs; the decision lies in fromInput. It reads the committed materials itself, so
// its result agrees with the snapshot's copy only while nothing is published between the two
// reads.
CrossDeviceContinuityProjection AppModel::crossDeviceContinuityProjection() const
{
    const auto &m = m_materials.committed;
    const auto &restoration = m_timeline.restorationState;
    CrossDeviceContinuityInput input;
    input.selectedProjectID = m_projects.selectedProjectID;
    input.sessionState = m_session.state;
    input.cloudHydrationState = m.cloudHydration;
    input.currentXMLMaterialState = m.xml;
    input.projectTimelineSummaryState = m.timelineSummary;
    input.timelineState = m_timeline.previewState;
    input.localMediaSources = m_timeline.mediaSources;
    input.audioDownloadState = m.download;
    input.localAudioPlaybackRecoveryState = m.playbackRecovery;
    input.hasExactLocalAudioBinding = hasExactLocalAudioBinding();
    input.hasExactLocalTimelineContinuity = hasExactLocalTimelineContinuity();
    input.hasKnownLocalTimelineBinding = hasKnownLocalTimelineBinding();
    input.localTimelineRestorationPending = restoration.kind == LocalTimelineRestorationState::Kind::restoring;
    // The failure is handed over only while restoration is in that state, so a cloudFailure value
    // left from earlier does not reach the projection.
    if (restoration.kind == LocalTimelineRestorationState::Kind::cloudValidationFailed)
        input.localTimelineCloudValidationFailure = restoration.cloudFailure;
    return CrossDeviceContinuityProjection::fromInput(input);
}

// Without an XML receipt for the selected project there is no local timeline to verify, so the
// result is empty and not a failure. makeLocalTimelineReceipt then yields no receipt either.
std::optional<AppModel::LocalTimelineVerification>
AppModel::localTimelineCloudVerification(const ProjectMaterialsState &materials) const
{
    const auto &selected = m_projects.selectedProjectID;
    if (!selected || !m_timeline.xmlReceipt || m_timeline.xmlReceipt->projectID != *selected)
        return std::nullopt;
    return deriveLocalTimelineCloudVerification(*selected, materials);
}

// The tests run in order of precedence: a matching receipt, then a completed upload, then a
// candidate. The candidate is reported only if an upload can start; otherwise the reason why it
// cannot start replaces it. The flag returned beside the verification says whether an upload may
// be started.
AppModel::LocalTimelineVerification AppModel::deriveLocalTimelineCloudVerification(QUuid projectID,
                                                                                   const ProjectMaterialsState &m) const
{
    using Verification = ProjectMaterialsLocalTimelineReceipt::CloudVerification;
    using Reason = ProjectMaterialsLocalTimelineReceipt::UploadUnavailableReason;
    if (isResolvedFor(m.xml, projectID) && xmlUploadReceiptMatchesMaterials(projectID, m.xml.fileID, m))
        return {Verification::of(Verification::Kind::confirmed), false};
    if (m_xml.uploadState.kind == ProjectXMLUploadState::Kind::completed)
        return {Verification::of(Verification::Kind::awaitingCloudConfirmation), false};

    Verification candidate;
    // A recorded validation failure comes first, so it outranks a running upload, which is tested
    // only in the last branch.
    if (m_timeline.restorationState.kind == LocalTimelineRestorationState::Kind::cloudValidationFailed) {
        candidate = Verification::failedWith(m_timeline.restorationState.cloudFailure);
    } else if (m.xml.kind == CurrentXMLMaterialHydrationState::Kind::empty && persistedProjectXMLUploadReceipt(projectID)) {
        // The cloud reports no XML although a stored receipt says one was uploaded; empty XML
        // without such a receipt goes on to the last branch.
        candidate = Verification::of(Verification::Kind::missingFromCloud);
    } else {
        const auto &attachment = m_timeline.attachmentState;
        // Returns at once, without asking whether an upload can start. A cloud check that runs for
        // another project does not count.
        if (m_xml.uploadState.kind == ProjectXMLUploadState::Kind::uploading
            || (attachment.kind == LocalTimelineAttachmentState::Kind::cloudVerifying && attachment.projectID == projectID))
            return {Verification::of(Verification::Kind::verifying), false};
        candidate = Verification::of(Verification::Kind::unconfirmed);
    }
    // With empty XML, a stored receipt and an upload that can start, the result is
    // missingFromCloud with true; if the upload cannot start, one of the reasons below is given
    // with false.
    if (canStartProjectXMLUpload())
        return {candidate, true};
    // The specific failure is tested before the general busy state, so it still shows while a
    // media search runs.
    if (m_xml.uploadState.kind == ProjectXMLUploadState::Kind::failed
        && m_xml.uploadState.failure == ProjectXMLUploadFailure::receiptPersistenceFailed)
        return {Verification::uploadUnavailable(Reason::safeRetryUnavailable), false};
    if (m_timeline.attachmentState.isBusy() || m_timeline.mediaSearchState.kind == LocalMediaSearchState::Kind::searching)
        return {Verification::uploadUnavailable(Reason::localOperationInProgress), false};
    return {Verification::uploadUnavailable(Reason::localPreparationUnavailable), false};
}

std::optional<ProjectMaterialsLocalTimelineReceipt>
AppModel::makeLocalTimelineReceipt(const std::optional<LocalTimelineVerification> &verification) const
{
    const auto &selected = m_projects.selectedProjectID;
    const auto &receipt = m_timeline.xmlReceipt;
    if (!selected || !receipt || receipt->projectID != *selected || !verification)
        return std::nullopt;
    // Any provenance other than restored is shown as selected.
    return ProjectMaterialsLocalTimelineReceipt{
        *selected, m_xml.timelineGeneration,
        receipt->provenance == LocalTimelineXMLReceipt::Provenance::restored
            ? ProjectMaterialsLocalTimelineReceipt::Provenance::restored
            : ProjectMaterialsLocalTimelineReceipt::Provenance::selected,
        verification->verification, receipt->filename};
}

// Gives a baseline only when all the evidence agrees: the selection, the revision, finished
// processing, ready cloud audio and the loaded transcript must fit the given project and file. If
// one is off, generatorRecheckProvenance answers unavailable and no recheck is offered.
std::optional<ProjectMaterialsGeneratorRecheckBaseline>
AppModel::transcriptReadinessBaseline(QUuid projectID, QUuid fileID, qint64 materialRevision,
                                      ProjectMaterialsGeneratorMissingPrerequisite terminal) const
{
    const ProjectMaterialsState e = effectiveMaterials();
    if (m_projects.selectedProjectID != projectID)
        return std::nullopt;
    // The caller takes materialRevision from its own materials while this reads
    // effectiveMaterials(): revision 4 passed in with 5 in effect gives nothing.
    if (!e.revision || e.revision->projectID != projectID || e.revision->revision != materialRevision)
        return std::nullopt;
    if (e.processingProjectID != projectID || e.processing.kind != AudioProcessingState::Kind::ready)
        return std::nullopt;
    if (e.cloudHydration.kind != AudioCloudHydrationState::Kind::ready || e.cloudHydration.fileID != fileID)
        return std::nullopt;
    if (!loadedTranscriptFileID(fileID))
        return std::nullopt;
    return ProjectMaterialsGeneratorRecheckBaseline{projectID, fileID, materialRevision, terminal};
}

// A stored result is kept as long as it concerns the same baseline, so a stored kind other than
// eligible keeps the recheck from being offered again. Another baseline counts as eligible afresh;
// the stored value itself is not changed here.
ProjectMaterialsGeneratorRecheckProvenance
AppModel::generatorRecheckProvenance(const std::optional<ProjectMaterialsGeneratorRecheckBaseline> &baseline) const
{
    using Kind = ProjectMaterialsGeneratorRecheckProvenance::Kind;
    if (!baseline)
        return ProjectMaterialsGeneratorRecheckProvenance::unavailable();
    const auto &stored = m_content.generatorRecheckProvenance;
    if (stored.kind != Kind::unavailable && stored.baseline == *baseline)
        return stored;
    return ProjectMaterialsGeneratorRecheckProvenance::of(Kind::eligible, *baseline);
}

// Local approval is settled first, and only a blocked capability can lead to an action. Missing
// prerequisites also need an eligible provenance, while service and connection trouble can be
// retried whatever the provenance.
ProjectMaterialsGeneratorAvailabilityAction
AppModel::generatorAvailabilityAction(const ProjectMaterialsGeneratorLocalApproval &localApproval,
                                      const AudioWorkspaceGeneratorCapability &capability,
                                      const ProjectMaterialsGeneratorRecheckProvenance &recheckProvenance)
{
    using Action = ProjectMaterialsGeneratorAvailabilityAction;
    using Availability = ScenarioGenerationAvailabilityState::Kind;
    if (localApproval.kind != ProjectMaterialsGeneratorLocalApproval::Kind::none)
        return Action::none;
    if (capability.kind != AudioWorkspaceGeneratorCapability::Kind::blocked)
        return Action::none;
    switch (capability.availability.kind) {
    case Availability::idle:
    case Availability::loading:
    case Availability::available:
        return Action::none;
    case Availability::missingApprovedSyncRun:
    case Availability::missingApprovedAudioSelects:
        return recheckProvenance.kind == ProjectMaterialsGeneratorRecheckProvenance::Kind::eligible
                   ? Action::recheckMissingPrerequisite
                   : Action::none;
    case Availability::serviceDisabled:
    case Availability::connectionUnavailable:
    case Availability::invalidServerState:
        return Action::retryFailure;
    }
    return Action::none;
}

// Order matters: the local approval settles the in-progress flag, which the capability reads, and
// the action is derived from approval, capability and recheck provenance once these are set.
ProjectMaterialsGeneratorProjection AppModel::makeGeneratorProjection(const ProjectMaterialsState &m,
                                                                     bool transcriptReady) const
{
    using Capability = AudioWorkspaceGeneratorCapability;
    using Availability = ScenarioGenerationAvailabilityState::Kind;
    ProjectMaterialsGeneratorProjection p;
    const auto &selected = m_projects.selectedProjectID;
    const auto r = m.audioReadDisposition.readableIdentity();
    const std::optional<QUuid> rf = r ? std::optional(r->fileID) : std::nullopt;

    p.localApproval = localApproval(m_content.legacyApprovalState);
    p.transcriptApprovalActionAvailable = m_content.legacyApprovalState.kind == LegacyAudioApprovalState::Kind::reviewRequired;
    p.transcriptApprovalOperationInProgress = p.localApproval.kind == ProjectMaterialsGeneratorLocalApproval::Kind::checking
                                              || p.localApproval.kind == ProjectMaterialsGeneratorLocalApproval::Kind::approving;

    using Disposition = ProjectMaterialsAudioReadDisposition::Kind;
    // Local audio is given without a material revision, so a reader cannot match it to a cloud
    // revision. With neither disposition, or no readable identity, the provenance keeps its
    // default.
    if (m.audioReadDisposition.kind == Disposition::cloudCurrent && r)
        p.provenance = {ProjectMaterialsGeneratorProvenance::Kind::cloudCurrent, r->projectID, r->fileID, r->materialRevision};
    else if (m.audioReadDisposition.kind == Disposition::exactLocalAddressable && r)
        p.provenance = {ProjectMaterialsGeneratorProvenance::Kind::exactLocalAudio, r->projectID, r->fileID, std::nullopt};

    const auto availability = m.scenarioGenerationAvailability;
    // Loading wins over the other outcomes, even over missing audio, so a passing state is not
    // shown as blocked while one of these four activities runs.
    if (m_composer->isAuthoritativeRefreshInProgress() || availability.kind == Availability::loading
        || p.transcriptApprovalOperationInProgress
        || m_content.generatorRecheckProvenance.kind == ProjectMaterialsGeneratorRecheckProvenance::Kind::checking) {
        p.capability = Capability::of(Capability::Kind::loading);
        p.isPending = true;
    } else if (!r) {
        p.capability = Capability::of(Capability::Kind::blockedByTranscript);
    } else if (r->projectID == selected && transcriptReady) {
        // An idle availability is blocked too, but generatorAvailabilityAction maps it to no
        // action.
        p.capability = availability.kind == Availability::available ? Capability::of(Capability::Kind::ready)
                                                                    : Capability::blocked(availability);
    } else {
        p.capability = Capability::of(Capability::Kind::blockedByTranscript);
    }

    std::optional<ProjectMaterialsGeneratorRecheckBaseline> baseline;
    if (selected && rf && m.revision && m.revision->projectID == *selected) {
        if (availability.kind == Availability::missingApprovedSyncRun)
            baseline = transcriptReadinessBaseline(*selected, *rf, m.revision->revision,
                                                   ProjectMaterialsGeneratorMissingPrerequisite::missingApprovedSyncRun);
        else if (availability.kind == Availability::missingApprovedAudioSelects)
            baseline = transcriptReadinessBaseline(*selected, *rf, m.revision->revision,
                                                   ProjectMaterialsGeneratorMissingPrerequisite::missingApprovedAudioSelects);
    }
    p.recheckProvenance = generatorRecheckProvenance(baseline);
    p.availabilityAction = generatorAvailabilityAction(p.localApproval, p.capability, p.recheckProvenance);
    p.transcriptReady = transcriptReady;

    const auto &stories = m_content.storiesState;
    const std::optional<QList<AudioStorySummary>> list =
        stories.kind == AudioStoriesState::Kind::loaded ? std::optional(stories.stories) : std::nullopt;
    const auto detail = loadedStoryDetail();
    // A loaded story alone is not enough: it must be for the readable audio and be in the selected
    // project's list, so a story left over from other audio or gone from the list does not count.
    p.versionsReady = list && m_content.storiesProjectID == selected && detail && rf && detail->fileID == *rf
                      && containsStory(detail->id, list);
    p.executionReady = p.capability.kind == Capability::Kind::ready && m_composer->isGenerationReady();
    return p;
}

// Builds the snapshot once and keeps it in m_cachedSnapshot. A change to a state read below needs
// that cache emptied, or callers go on getting the earlier value. Many fields are recorded with
// the project or file they belong to, so a reader can compare them before combining them.
AudioWorkspaceSnapshot AppModel::makeAudioWorkspaceSnapshot() const
{
    if (m_cachedSnapshot)
        return *m_cachedSnapshot;
    // Called for real builds only, after the cache check, so cache hits do not reach it.
    if (m_snapshotBuildObserver)
        m_snapshotBuildObserver();

    // Copied after the observer has run, so the fields taken from m come from one state even if a
    // call below were to publish.
    const ProjectMaterialsState m = m_materials.committed;
    const auto &selected = m_projects.selectedProjectID;
    const auto x = confirmedProjectXMLFileIdentity(m.xml);
    const auto c = canonicalXMLIdentity(m.xml);
    const auto r = m.audioReadDisposition.readableIdentity();
    const std::optional<QUuid> rf = r ? std::optional(r->fileID) : std::nullopt;
    const auto &owner = m.mixdownOwnership;
    const auto &stories = m_content.storiesState;
    const std::optional<QList<AudioStorySummary>> list =
        stories.kind == AudioStoriesState::Kind::loaded ? std::optional(stories.stories) : std::nullopt;
    const auto detail = loadedStoryDetail();
    // A revision of another project is dropped; for example, revision 9 of project A gives no
    // value while B is selected.
    const std::optional<qint64> revisionOfSelected =
        m.revision && m.revision->projectID == selected ? std::optional(m.revision->revision) : std::nullopt;

    AudioWorkspaceSnapshot s;
    s.selectedProjectID = selected;
    s.timelineGeneration = m_xml.timelineGeneration;
    if (x) {
        s.projectXMLProjectID = x->projectID;
        s.projectXMLFileID = x->fileID;
        // The generation comes from the prepared XML, so it stays unset for a confirmed file with
        // nothing prepared. It can differ from the current timelineGeneration recorded above.
        if (m_xml.prepared)
            s.projectXMLTimelineGeneration = m_xml.prepared->timelineGeneration;
    }
    if (owner) {
        s.audioProjectID = owner->projectID;
        s.audioTimelineGeneration = owner->timelineGeneration;
        s.audioArtifactFileID = owner->fileID;
        s.audioArtifactMaterialRevision = owner->materialRevision;
    }
    s.audioFileID = rf;
    if (m.processing.kind == AudioProcessingState::Kind::ready)
        s.processingReadyFileID = rf;
    s.transcriptFileID = loadedTranscriptFileID(rf);
    // The list is tied to the readable audio's file only if it was loaded for the selected
    // project; the story IDs below are recorded without that check.
    if (list && m_content.storiesProjectID == selected)
        s.storiesFileID = rf;
    if (list) {
        for (const auto &story : *list)
            s.loadedStoryIDs.insert(story.id);
    }
    if (detail) {
        s.selectedStoryFileID = detail->fileID;
        s.selectedStoryID = detail->id;
    }
    s.processingProjectID = m.processingProjectID;
    s.materialSummaryProjectID = m_content.materialSummaryProjectID;
    s.materialSummaryFileID = loadedMaterialSummaryFileID();
    s.canonicalAudioProjectID = canonicalAudioProjectID(m.cloudHydration);
    // Guarded by the project ID, so a canonical file is not given without its project.
    if (s.canonicalAudioProjectID)
        s.canonicalAudioFileID = cloudHydrationFileID(m.cloudHydration);
    if (c) {
        s.canonicalXMLProjectID = c->projectID;
        s.canonicalXMLFileID = c->fileID;
        s.canonicalXMLContextID = c->contextID;
    }
    // Audio and XML share the one revision, since it is kept with a project and not with a file.
    s.canonicalAudioMaterialRevision = revisionOfSelected;
    s.canonicalXMLMaterialRevision = revisionOfSelected;
    s.scenarioGenerationAvailability = m.scenarioGenerationAvailability;
    s.isScenarioGenerationPending = m_composer->state().kind == ScenarioComposerState::Kind::generating;
    // An empty source list needs no relink, as any_of is false for it.
    s.localMediaNeedsRelink = std::any_of(m_timeline.mediaSources.begin(), m_timeline.mediaSources.end(),
                                          [](const auto &source) { return source.state != LocalMediaAvailability::available; });

    auto &p = s.materials;
    p.projectID = selected;
    p.continuity = crossDeviceContinuityProjection();
    p.audioReadDisposition = m.audioReadDisposition;
    p.cloudHydrationState = m.cloudHydration;
    p.audioMaterialLifecycle = m.lifecycle;
    p.projectAudioDownloadState = m.download;
    p.localPlaybackRecoveryState = m.playbackRecovery;
    p.timelineState = m_timeline.previewState;
    p.timelineSummaryState = m.timelineSummary;
    p.timelineVerificationPending = projectXMLSyncPending();
    // Read from the transcript file set above, so readiness means a transcript for the readable
    // audio; makeGeneratorProjection is handed the same answer.
    p.transcriptReady = s.transcriptFileID.has_value();
    p.portableXMLState = currentPortableXMLDownloadState();
    p.hasKnownLocalTimelineBinding = hasKnownLocalTimelineBinding();
    p.localTimelineRestorationPending = m_timeline.restorationState.kind == LocalTimelineRestorationState::Kind::restoring;
    p.localAudioProvenance = m.localProvenance;
    p.refreshReceipt = m_content.refreshReceipt;
    p.canStartAudioDownload = canStartAudioDownload();
    p.hasResolvedCloudAudioIdentity = hasResolvedCloudAudioIdentity();
    p.existingAudioRecoveryAvailable = m_content.existingAudioRecoveryState.kind != ExistingAudioRecoveryState::Kind::unavailable;
    // Kept as one value for both fields below, so the receipt's verification and the upload
    // permission cannot disagree.
    const auto verification = localTimelineCloudVerification(m);
    p.localTimelineReceipt = makeLocalTimelineReceipt(verification);
    p.canUploadPreparedTimeline = verification && verification->canStartUpload;
    p.localTimelineOperation = localTimelineOperation();
    p.generator = makeGeneratorProjection(m, p.transcriptReady);
    p.localMediaSources = m_timeline.mediaSources;
    p.protectedLocalAudioReplacement = protectedLocalAudioReplacement();

    m_cachedSnapshot = s;
    return s;
}

} // namespace tavlin
