// The audio and timeline peer cards of the materials surface model, and the timeline card's texts.
#include "ui/files/MaterialsContinuitySurfaceModel.h"

#include "ui/files/MaterialsStageTexts.h"
#include "ui/files/MaterialsTexts.h"
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"

namespace tavlin {

namespace {

using L = TavlinPresentationLocale;
using A = MaterialsWorkflowAction;
using Mark = MaterialsPeerCardStatusMark;
using Availability = ProjectTimelineLocalAvailability;
using XMLNeed = ProjectMaterialFactsXMLNeed;
using Verification = ProjectMaterialsLocalTimelineReceipt::CloudVerification;

// Folds the decision's timeline roles into the distinctions the timeline card needs: a plain
// reconnect, a reconnect of a changed timeline, or neither.
enum class TimelineRole { none, reconnect, reconnectChanged };

TimelineRole timelineRole(const ProjectMaterialFactsDecision &d)
{
    switch (d.timelineRole) {
    case ProjectMaterialActionRole::repairLocalMediaOrReconnectTimeline:
        return TimelineRole::reconnect;
    case ProjectMaterialActionRole::reconnectChangedTimeline:
        return TimelineRole::reconnectChanged;
    // Roles that have nothing to do with reconnecting end here, and so would a role added later,
    // without a compiler warning.
    default:
        return TimelineRole::none;
    }
}

// Builds a card control, or nothing when there is no action or the capabilities do not permit it.
// A forbidden action therefore leaves the slot empty; no control marked as disabled is produced.
std::optional<MaterialsWorkflowActionControl> guarded(std::optional<A> action, const QString &title,
                                                      const MaterialsWorkflowActionCapabilities &capabilities)
{
    if (!action || !capabilities.permits(*action))
        return std::nullopt;
    return MaterialsWorkflowActionControl{*action, title};
}

// The audio need alone picks the button, except for refresh, where the primary action has a say
// too. An empty result leaves the audio card without a button.
std::optional<A> audioAction(const ProjectMaterialFactsDecision &d)
{
    using Need = ProjectMaterialFactsAudioNeed;
    switch (d.audioNeed) {
    case Need::none:
        return std::nullopt;
    case Need::downloadCloudAudio:
        return A::downloadCloudAudio;
    case Need::recoverLocalPlayback:
        return A::recoverLocalPlayback;
    case Need::recoverExistingAudio:
        return A::recoverExistingAudio;
    case Need::refresh:
        // If the project as a whole is to be refreshed, the audio card offers that same action, so
        // the card and the primary action agree.
        return d.primaryAction == ProjectMaterialFactsAction::refreshProjectMaterials
                   ? A::refreshProjectMaterials
                   : A::refreshCloudAudio;
    case Need::signIn:
        return A::showSignIn;
    }
    // Reached only by a value outside the cases above. The switch has no default, which lets the
    // compiler warn when a new need is left unhandled.
    return std::nullopt;
}

// Pending and complete share one identifier, so code that has to tell them apart must look at the
// status mark.
QString cardStatusIdentifier(Mark mark)
{
    switch (mark) {
    case Mark::localReceipt:
        return QStringLiteral("audio-materials-local-xml-receipt");
    case Mark::sourceRelink:
        return QStringLiteral("audio-materials-xml-source-relink");
    case Mark::pending:
    case Mark::complete:
        break;
    }
    return QStringLiteral("audio-materials-cloud-xml");
}

// Puts a line break in only when both parts are present; with neither, the result is an empty
// string. Calls are nested to join three parts, and an inner result is a plain string, so it
// counts as present even when it is empty.
QString joinedLines(const std::optional<QString> &first, const std::optional<QString> &second)
{
    if (first && second)
        return *first + QStringLiteral("\n") + *second;
    return first.value_or(second.value_or(QString()));
}

QString sourceFolderNotNeeded(L l)
{
    return MaterialsStageTexts::of(l).theSourceFolderIsNot;
}

QString timelineAvailableInCloud(L l)
{
    return MaterialsStageTexts::of(l).timelineAvailableInCloud;
}

// Words the portable XML fact for the card's body. Kinds without a text of their own leave the
// switch and get the closing sentence about the local XML state.
QString xmlLine(const ProjectPortableXMLFact &fact, L l)
{
    using Kind = ProjectPortableXMLFact::Kind;
    switch (fact.kind) {
    case Kind::failed:
        // A failed fact may come without its failure; it then gets the same closing text as a fact
        // of kind none.
        if (fact.failure)
            return portableXMLFailureText(*fact.failure, l);
        break;
    case Kind::downloading:
        return MaterialsStageTexts::of(l).savingXMLInThisComputers;
    case Kind::verifying:
        return MaterialsStageTexts::of(l).verifyingTheSavedXMLOn;
    case Kind::available:
        return MaterialsStageTexts::of(l).xmlIsAvailableInThe;
    case Kind::ready:
        return MaterialsStageTexts::of(l).theCloudXMLCopyIs;
    case Kind::none:
        break;
    }
    return MaterialsStageTexts::of(l).theLocalXMLStateIs;
}

} // namespace

// Any kind but audio reads as "timeline". The view points at a string literal, so it never
// dangles.
QLatin1StringView rawValue(MaterialsPeerCardKind kind)
{
    return kind == MaterialsPeerCardKind::audio ? QLatin1StringView("audio") : QLatin1StringView("timeline");
}

// Gives the action that answers the current portable XML need. The three download needs lead to
// one action; what sets a retry apart for the user is the title, which timelineCardActionTitle()
// takes from the session's failure.
std::optional<A> MaterialsContinuitySurfaceModel::portableXMLAction() const
{
    switch (panelDecision().portableXMLNeed) {
    case XMLNeed::download:
    case XMLNeed::retryDownload:
    case XMLNeed::retryDownloadAfterStorageFailure:
        return A::downloadPortableXML;
    case XMLNeed::refreshProjectMaterials:
        return A::refreshProjectMaterials;
    case XMLNeed::reconnectTimeline:
        return A::reconnectTimeline;
    case XMLNeed::signIn:
        return A::showSignIn;
    case XMLNeed::none:
    // While the XML is in progress there is nothing to press, just as when nothing is needed.
    case XMLNeed::inProgress:
        break;
    }
    return std::nullopt;
}

// Says which reconnect to offer, judged by the decision's role and not by the portable XML need.
std::optional<A> MaterialsContinuitySurfaceModel::timelineReconnectAction() const
{
    switch (timelineRole(panelDecision())) {
    case TimelineRole::reconnect:
        // The timeline itself is already loaded and its media are what is missing, so connecting
        // the timeline again is not offered. peerCards() applies the same condition to its own
        // choice.
        if (facts.localTimelineLoaded && facts.localMediaNeedsRelink)
            return std::nullopt;
        return A::reconnectTimeline;
    case TimelineRole::reconnectChanged:
        return A::reconnectChangedTimeline;
    case TimelineRole::none:
        break;
    }
    // Without a reconnect role a plain reconnect is still offered; the relink case above is the
    // one that gives no action.
    return A::reconnectTimeline;
}

// Combines the cloud's timeline summary with the exact local link. A summary is handed on only for
// the loaded and previouslyConnected kinds, and even there it can be empty.
MaterialsContinuityTimelineStatus MaterialsContinuitySurfaceModel::timelineStatus() const
{
    using Kind = MaterialsContinuityTimelineStatus::Kind;
    using Summary = ProjectTimelineSummaryState::Kind;
    // A pending verification outranks whatever the summary says, so a loaded summary and an exact
    // link still report verificationPending.
    if (timelineVerificationPending)
        return {Kind::verificationPending, std::nullopt, false};
    const bool exact = projection.hasExactLocalTimelineContinuity;
    const std::optional<ProjectTimelineSummarySnapshot> &summary = timelineSummaryState.snapshot;
    switch (timelineSummaryState.kind) {
    case Summary::loaded:
        return {exact ? Kind::linked : Kind::cloudSummaryOnly, summary, false};
    case Summary::previouslyConnected:
        return {exact ? Kind::linked : Kind::previouslyConnected, summary, false};
    case Summary::idle:
        // With an exact link but no summary fetched, the timeline still counts as linked; without
        // the link nothing can be said about it.
        return {exact ? Kind::linkedWithoutSummary : Kind::unresolved, std::nullopt, false};
    case Summary::unresolved:
        return {Kind::unresolved, std::nullopt, false};
    case Summary::reconnectRequired:
        break;
    }
    // An exact link does not soften this result: when the summary asks for a reconnect, the local
    // state is not consulted.
    return {Kind::reconnectRequired, std::nullopt, false};
}

// Chooses the timeline card's sentence and mark by the first case that matches: an unlinked
// receipt, a linked timeline with missing media, the cloud status, and last a known local timeline
// that is not linked. peerCards() may replace the body but keeps the mark, and button titles
// depend on that mark.
MaterialsTimelineCardContent
MaterialsContinuitySurfaceModel::timelineCardContent(TavlinPresentationLocale l) const
{
    const bool exact = projection.hasExactLocalTimelineContinuity;
    // A receipt speaks for itself only until the exact link exists; from then on the linked cases
    // below describe the timeline. The dereference relies on hasProjectTimelineReceipt() being
    // true only while localTimelineReceipt is set.
    if (hasProjectTimelineReceipt() && !exact) {
        const ProjectMaterialsLocalTimelineReceipt &receipt = *localTimelineReceipt;
        // A ready hydration is not enough: the cloud audio's identity must be resolved too before
        // the text mentions that audio is ready.
        const bool audioReady = hasResolvedCloudAudioIdentity &&
                                cloudHydrationState.kind == AudioCloudHydrationState::Kind::ready;
        const QString body =
            joinedLines(joinedLines(localTimelineVerificationText(receipt.cloudVerification, audioReady, l),
                                    timelineSourceLines(receipt.filename, loadedSequenceName(), l)),
                        mediaFoundLine(l));
        // Only a confirmed cloud verification completes the card. A receipt whose upload failed or
        // is still being verified keeps the localReceipt mark, which also changes the reconnect
        // button's title.
        return {body, receipt.cloudVerification.kind == Verification::Kind::confirmed ? Mark::complete
                                                                                      : Mark::localReceipt};
    }
    // Has to come before the next test, which accepts every exact link and would lose the
    // sourceRelink mark.
    if (exact && localMediaNeedsRelink)
        return {timelineAvailableInCloud(l) + QStringLiteral(". ") + sourceFolderNotNeeded(l),
                Mark::sourceRelink};
    // Passed over only for a known local timeline that has no exact link and no verification
    // pending; that one is described by the saved-selection texts at the end.
    if (exact || !facts.timeline.knownLocal || timelineVerificationPending) {
        using Kind = MaterialsContinuityTimelineStatus::Kind;
        const MaterialsContinuityTimelineStatus status = timelineStatus();
        // An absent summary becomes a default one, so the cases below can read it without
        // checking.
        const ProjectTimelineSummarySnapshot summary =
            status.summary.value_or(ProjectTimelineSummarySnapshot{});
        switch (status.kind) {
        case Kind::linked: {
            const std::optional<QString> filename =
                localTimelineReceipt ? localTimelineReceipt->filename : std::optional<QString>();
            // The summary's name stands in for a sequence name it cannot hold (one with a slash,
            // stored as the file's name); the card names the sequence as the editor did.
            const QString sequence = loadedSequenceName().value_or(summary.displayName);
            return {joinedLines(joinedLines(timelineSourceLines(filename, sequence, l),
                                            timelineSummaryLine(summary, l)),
                                mediaFoundLine(l)),
                    Mark::complete};
        }
        case Kind::cloudSummaryOnly:
            return {timelineSummaryLine(summary, l) + QStringLiteral(". ") +
                        MaterialsStageTexts::of(l).theTimelineSummaryIsAvailable,
                    Mark::pending};
        case Kind::previouslyConnected:
            return {timelineSummaryLine(summary, l) + QStringLiteral(". ") +
                        MaterialsStageTexts::of(l).theCloudVersionIsCurrently,
                    Mark::pending};
        case Kind::verificationPending:
            return {MaterialsStageTexts::of(l).theXMLIsSelectedAnd, Mark::pending};
        case Kind::linkedWithoutSummary:
            return {MaterialsStageTexts::of(l).theExactXMLBindingIs, Mark::complete};
        case Kind::reconnectRequired:
            return {MaterialsStageTexts::of(l).theTimelineIsInThe, Mark::pending};
        case Kind::unresolved:
            break;
        }
        return {MaterialsStageTexts::of(l).tavlinWillNotChooseXML, Mark::pending};
    }
    // The closing sentence is kept for a timeline that requires a relink and is not loaded. If it
    // has been loaded after all, or requires no relink, the text speaks of the saved selection
    // instead, and of checking it while restoration is pending.
    if (!facts.timeline.isKnownLocal(Availability::relinkRequired) || facts.localTimelineLoaded) {
        if (localTimelineRestorationPending)
            return {MaterialsStageTexts::of(l).checkingTheSavedLocalSelection, Mark::pending};
        return {MaterialsStageTexts::of(l).theLocalSelectionIsSaved, Mark::pending};
    }
    return {MaterialsStageTexts::of(l).theSavedLocalTimelineIs, Mark::pending};
}

// Builds both cards from one decision, audio first, in the order of allMaterialsPeerCardKinds. The
// timeline card's buttons, activity and body are settled separately, each by its own order of
// precedence, so a change to one does not carry over to the others.
QList<MaterialsPeerCard>
MaterialsContinuitySurfaceModel::peerCards(TavlinPresentationLocale l,
                                           const MaterialsWorkflowActionCapabilities &caps) const
{
    const ProjectMaterialFactsDecision d = panelDecision();
    const TimelineRole role = timelineRole(d);

    MaterialsPeerCard audio;
    audio.kind = MaterialsPeerCardKind::audio;
    audio.title = MaterialsStageTexts::of(l).audio;
    const MaterialsAudioCardContent audioContent = audioCardContent(l);
    audio.body = audioContent.body;
    audio.statusMark = audioContent.isExactLocal ? Mark::complete : Mark::pending;
    // The title lookup dereferences the action, so the check must come before guarded(), although
    // guarded() accepts an empty action.
    if (const std::optional<A> action = audioAction(d))
        audio.actionControl = guarded(action, materialsActionTitle(*action, l), caps);
    if (audioDownloadState.kind == ProjectAudioDownloadState::Kind::downloading) {
        audio.progress = audioDownloadState.progress;
        audio.activity = MaterialsPeerCardActivity::audioDownload;
    }
    audio.statusIdentifier = QStringLiteral("audio-materials-cloud-audio");

    // With no local timeline known, a reconnect role and a cloud that is not ready, the portable
    // XML is left out of the card and the body falls back to timelineCardContent().
    const bool suppressedXML = !facts.timeline.knownLocal && role == TimelineRole::reconnect &&
                               facts.cloud != ProjectMaterialCloudFact::ready;
    // The portable XML matters while no local timeline is known, or when the known one requires a
    // relink. A local timeline in any other state hides the XML texts and activity.
    const bool considersXML = (!facts.timeline.knownLocal && !suppressedXML) ||
                              facts.timeline.isKnownLocal(Availability::relinkRequired);
    // Also empty when there is no download session, so the tests on it below cover both conditions
    // at once.
    const std::optional<PortableXMLDownloadSessionState> consideredXML =
        considersXML ? portableXMLState : std::nullopt;

    // The first match wins. A prepared upload goes ahead of any reconnect, and a plain reconnect
    // is tested before the primary action, so it is offered even when that action is none. A
    // changed timeline's reconnect comes after that test and is dropped in the same situation.
    std::optional<A> timelineAction;
    if (d.primaryAction == ProjectMaterialFactsAction::uploadPreparedTimeline)
        timelineAction = A::uploadPreparedTimeline;
    else if (d.portableXMLNeed == XMLNeed::reconnectTimeline)
        timelineAction = A::reconnectTimeline;
    else if (role == TimelineRole::reconnect && !(facts.localTimelineLoaded && facts.localMediaNeedsRelink))
        timelineAction = A::reconnectTimeline;
    else if (d.primaryAction == ProjectMaterialFactsAction::none)
        timelineAction = std::nullopt;
    else if (role == TimelineRole::reconnectChanged)
        timelineAction = A::reconnectChangedTimeline;
    else
        timelineAction = portableXMLAction();

    const MaterialsTimelineCardContent content = timelineCardContent(l);
    MaterialsPeerCard timeline;
    timeline.kind = MaterialsPeerCardKind::timeline;
    timeline.title = MaterialsStageTexts::of(l).xmlTimeline;
    timeline.statusMark = content.statusMark;

    std::optional<A> main = timelineAction;
    std::optional<A> second;
    // An open XML need takes the main button and moves a different timeline action to the second.
    // With retryDownload and a reconnect role, for example, main becomes downloadPortableXML and
    // second reconnectTimeline. With the need reconnectTimeline and no prepared upload both are
    // the same action, and the second slot stays empty.
    if (d.portableXMLNeed != XMLNeed::none && d.portableXMLNeed != XMLNeed::inProgress) {
        main = portableXMLAction();
        if (timelineAction && timelineAction != main)
            second = timelineAction;
    }
    // Each slot is checked against the capabilities on its own: if the main action is not
    // permitted, the second one stays where it is and is not moved up.
    const auto slot = [&](std::optional<A> action) -> std::optional<MaterialsWorkflowActionControl> {
        if (!action)
            return std::nullopt;
        return guarded(action, timelineCardActionTitle(*action, *this, l, content.statusMark), caps);
    };
    timeline.actionControl = slot(main);
    timeline.secondaryActionControl = slot(second);

    using Operation = ProjectMaterialsTimelineOperation;
    // A running operation takes over both the activity and the body, while the mark and the
    // buttons stay as computed above.
    const bool operationRunning =
        localTimelineOperation == Operation::preparing || localTimelineOperation == Operation::cloudVerifying;
    if (operationRunning)
        timeline.activity = MaterialsPeerCardActivity::timelinePreparation;
    else if (localTimelineReceipt &&
             localTimelineReceipt->cloudVerification.kind == Verification::Kind::verifying)
        timeline.activity = MaterialsPeerCardActivity::timelineVerification;
    else if (!hasProjectTimelineReceipt() && timelineVerificationPending)
        timeline.activity = MaterialsPeerCardActivity::timelineVerification;
    else if (consideredXML && (facts.portableXML.kind == ProjectPortableXMLFact::Kind::verifying ||
                               facts.portableXML.kind == ProjectPortableXMLFact::Kind::downloading))
        timeline.activity = MaterialsPeerCardActivity::portableXML;
    // Taken from the content's mark and not from the activity, so it does not change just because
    // an operation starts.
    timeline.statusIdentifier = cardStatusIdentifier(content.statusMark);

    const bool markLinked = content.statusMark == Mark::sourceRelink || content.statusMark == Mark::complete;
    // The body goes from the most immediate news to the least: a running operation, a receipt, the
    // portable XML, a pending verification, then the linked or known timeline. Failure and waiting
    // texts come last, so a cloud failure does not displace what is known about a local timeline.
    if (operationRunning) {
        timeline.body = MaterialsStageTexts::of(l).theFileWasAcceptedXML;
    } else if (hasProjectTimelineReceipt() || suppressedXML) {
        timeline.body = content.body;
    } else if (consideredXML) {
        timeline.body = xmlLine(facts.portableXML, l);
        // Connecting a timeline is mentioned as a separate way forward only when the reconnect
        // comes from the role. If the XML need itself asks for it, the hint is left out.
        if (timelineAction == A::reconnectTimeline && d.portableXMLNeed != XMLNeed::reconnectTimeline)
            timeline.body += QStringLiteral(" ") + MaterialsStageTexts::of(l).youCanIndependentlyConnectA;
    } else if (timelineVerificationPending) {
        timeline.body = content.body;
    } else if (markLinked && projection.cloudWorkspaceReady) {
        timeline.body = timelineAvailableInCloud(l) + QStringLiteral(". ") + content.body;
    } else if (markLinked || hasKnownLocalTimelineBinding || projection.cloudWorkspaceReady) {
        timeline.body = content.body;
    } else if (d.cloudFailure) {
        timeline.body = timelineBindingFailureText(*d.cloudFailure, l);
    } else if (cloudHydrationState.kind == AudioCloudHydrationState::Kind::degraded ||
               cloudHydrationState.kind == AudioCloudHydrationState::Kind::failed) {
        timeline.body = MaterialsStageTexts::of(l).cloudXMLTimelineStatusWas;
    } else {
        // Nothing is known and nothing has failed, so the card says that the status is still on
        // its way.
        timeline.body = MaterialsStageTexts::of(l).receivingCloudXMLTimelineStatus;
    }
    return {audio, timeline};
}

// Starts from the common action titles and replaces them where the card's mark or the last
// download failure calls for a more exact one. Both timeline slots use it with the same mark.
QString timelineCardActionTitle(MaterialsWorkflowAction action, const MaterialsContinuitySurfaceModel &model,
                                TavlinPresentationLocale l, MaterialsPeerCardStatusMark statusMark)
{
    // While the card is pending or holds only a local receipt, the button speaks of connecting;
    // with the sourceRelink or complete mark the common title is used.
    if (action == A::reconnectTimeline && (statusMark == Mark::pending || statusMark == Mark::localReceipt))
        return MaterialsStageTexts::of(l).connectXML;
    const std::optional<PortableXMLDownloadSessionState> &xml = model.portableXMLState;
    // The failure is read only when the session's kind is failed. Integrity and connection
    // failures name the download as the thing to retry, a storage failure names the saving, and
    // other failures keep the common title.
    if (action == A::downloadPortableXML && xml &&
        xml->kind == PortableXMLDownloadSessionState::Kind::failed) {
        using F = PortableXMLArtifactFailure::Kind;
        if (xml->failure.kind == F::integrityFailure || xml->failure.kind == F::connectionUnavailable)
            return MaterialsStageTexts::of(l).retryXMLDownload;
        if (xml->failure.kind == F::storageUnavailable)
            return MaterialsStageTexts::of(l).retrySavingXML;
    }
    return materialsActionTitle(action, l);
}

// Words how far a locally saved XML has come in the cloud. audioReady puts a sentence in front of
// most results, but not of the uploadUnavailable ones.
QString localTimelineVerificationText(const Verification &verification, bool audioReady,
                                      TavlinPresentationLocale l)
{
    const QString readyPrefix = MaterialsStageTexts::of(l).audioIsReadyIndependently;
    // The prefix is joined without a separator, so the prefix text has to bring its own closing
    // space.
    const auto withAudio = [&](const QString &text) { return audioReady ? readyPrefix + text : text; };
    using Kind = Verification::Kind;
    using Reason = ProjectMaterialsLocalTimelineReceipt::UploadUnavailableReason;
    switch (verification.kind) {
    case Kind::failed:
        return withAudio(MaterialsStageTexts::of(l).localXMLIsSavedOn);
    case Kind::uploadUnavailable:
        // The reason is read for this kind alone. An operation in progress, like any reason not
        // listed, gets the text after the inner switch.
        switch (verification.reason) {
        case Reason::localPreparationUnavailable:
            return MaterialsStageTexts::of(l).localXMLIsSavedBut;
        case Reason::safeRetryUnavailable:
            return MaterialsStageTexts::of(l).localXMLIsSavedBut2;
        case Reason::localOperationInProgress:
            break;
        }
        return MaterialsStageTexts::of(l).localXMLIsSavedFinish;
    case Kind::confirmed:
        return withAudio(MaterialsStageTexts::of(l).localXMLOnThisComputer);
    case Kind::unconfirmed:
        return withAudio(MaterialsStageTexts::of(l).xmlIsSavedOnThis);
    case Kind::verifying:
        return withAudio(MaterialsStageTexts::of(l).xmlIsSavedOnThis2);
    case Kind::awaitingCloudConfirmation:
        return withAudio(MaterialsStageTexts::of(l).xmlWasUploadedAwaitingConfirmation);
    case Kind::missingFromCloud:
        break;
    }
    return withAudio(MaterialsStageTexts::of(l).localXMLIsSavedOn2);
}

// Gives one line for a file name or a sequence name, two lines for both, and no value for neither.
std::optional<QString> timelineSourceLines(const std::optional<QString> &filename,
                                           const std::optional<QString> &sequenceName,
                                           TavlinPresentationLocale l)
{
    std::optional<QString> fileLine;
    if (filename)
        fileLine = MaterialsStageTexts::of(l).file + QStringLiteral(": ") + *filename;
    std::optional<QString> sequence;
    if (sequenceName)
        sequence = sequenceLine(*sequenceName, l);
    // Returning joinedLines() here would give an empty string that counts as present, and the
    // caller would add a line break with nothing after it.
    if (!fileLine && !sequence)
        return std::nullopt;
    return joinedLines(fileLine, sequence);
}

QString sequenceLine(const QString &name, TavlinPresentationLocale l)
{
    return MaterialsStageTexts::of(l).sequence + QStringLiteral(": ") + name;
}

// Gives each failure kind its text; kinds that share a sentence are grouped.
QString portableXMLFailureText(const PortableXMLArtifactFailure &failure, TavlinPresentationLocale l)
{
    using F = PortableXMLArtifactFailure::Kind;
    switch (failure.kind) {
    case F::materialNotCurrent:
    case F::materialRevisionChanged:
        return MaterialsStageTexts::of(l).theXMLMaterialsChangedRefresh;
    case F::authenticationRequired:
        return MaterialsStageTexts::of(l).signInToTavlinTo;
    case F::conflict:
        return MaterialsStageTexts::of(l).theXMLVersionChangedRefresh;
    case F::sourceUnavailable:
        return MaterialsStageTexts::of(l).theCloudXMLSourceIs;
    case F::privacyViolation:
        return MaterialsStageTexts::of(l).theCloudXMLCopyWas;
    case F::locatorViolation:
        return MaterialsStageTexts::of(l).theCloudXMLContainsA;
    case F::malformedXML:
        return MaterialsStageTexts::of(l).theCloudXMLIsMalformed;
    case F::invalidResponse:
        return MaterialsStageTexts::of(l).theCloudXMLCouldNot;
    case F::metadataUnavailable:
        return MaterialsStageTexts::of(l).couldNotObtainTheXML;
    case F::integrityFailure:
        return MaterialsStageTexts::of(l).theXMLIntegrityCheckFailed;
    case F::connectionUnavailable:
        return MaterialsStageTexts::of(l).theCloudConnectionIsUnavailable;
    case F::storageUnavailable:
        return MaterialsStageTexts::of(l).xmlCouldNotBeSaved;
    case F::notFound:
    case F::sourcePermanentlyUnavailable:
    case F::portableArtifactInvalid:
    case F::downloadUnavailable:
        // These kinds share the closing text with any kind not listed above.
        break;
    }
    return MaterialsStageTexts::of(l).cloudXMLIsUnavailableConnect;
}

// Words a cloud failure for the timeline card. peerCards() uses it only when no receipt, XML
// session, link or known local binding has supplied a body.
QString timelineBindingFailureText(AudioCloudHydrationFailure failure, TavlinPresentationLocale l)
{
    switch (failure) {
    case AudioCloudHydrationFailure::authenticationRequired:
        return MaterialsStageTexts::of(l).signInToConfirmThe;
    case AudioCloudHydrationFailure::connectionUnavailable:
        return MaterialsStageTexts::of(l).projectXMLCouldNotBe;
    case AudioCloudHydrationFailure::unresolvedMaterials:
        return MaterialsStageTexts::of(l).theExactProjectXMLBinding;
    case AudioCloudHydrationFailure::invalidServerState:
        break;
    }
    return MaterialsStageTexts::of(l).theCloudXMLResponseIs;
}

} // namespace tavlin
