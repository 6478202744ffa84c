/*
 * Turns snapshots of the project's materials, timeline preview and audio into what the files stage
 * shows: its section, texts, chips, button capabilities and progress values. Every function works
 * from its arguments and keeps nothing between calls, so none has to be called before another. The
 * import predicates build on one another and feed materialsWorkflowState and
 * materialsContinuityCapabilities, which gather the flags that materialsPrimaryActionTitle later
 * consults. The phase held by a workflow presentation drives the glyph, progress, accessory and
 * label of the current step. Optional results mean that there is nothing to show, and most numeric
 * helpers check for values that are not finite before they convert to integers.
 */
#include "ui/files/MaterialsStagePresentation.h"

#include "content/ProjectMaterialsPresence.h"
#include "core/InternetDateTime.h"
#include "core/RoundedWholeSeconds.h"
#include "media/TimelinePreviewMixdown.h"
#include "ui/files/AudioUploadLanguageOption.h"
#include "ui/files/MaterialsStageTexts.h"
#include "ui/files/MaterialsTexts.h"
#include "ui/presentation/TavlinCatalogRecords.h"
#include "ui/presentation/TavlinSizeLimitTexts.h"
#include "ui/presentation/TavlinTimelineRefusalTexts.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

using L = TavlinPresentationLocale;
using Kind = MaterialsWorkflowPhase::Kind;
using Operation = ProjectMaterialsTimelineOperation;

// The operations that count as under way. materialsStageSection and
// materialsContinuityCapabilities share this list, so a new running operation has to be added here
// for both to notice it.
bool isRunning(Operation operation)
{
    return operation == Operation::selecting || operation == Operation::preparing ||
           operation == Operation::cloudVerifying;
}

QString uuidText(const QUuid &id)
{
    // QUuid writes lowercase hex digits, so the text is raised to uppercase to give identities one
    // fixed spelling.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Seconds rounded half away from zero; none when not finite, negative or beyond 64 bits.
std::optional<std::int64_t> wholeSeconds(double seconds)
{
    // The finiteness test is needed beside the sign test because a NaN compares false with 0 and
    // would otherwise pass.
    if (!std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    const double rounded = std::round(seconds);
    // The bound is 2^63, which a double holds exactly, while the largest 64-bit integer has no
    // exact double. Comparing with >= keeps out 2^63 itself, whose conversion to int64 would be
    // undefined.
    if (rounded >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

} // namespace

// The materials decide first, so a loading or failed timeline preview does not displace the
// workflow while materials or an operation exist. The preview state matters only when there are
// neither.
MaterialsStageSection materialsStageSection(const ProjectMaterialsTransactionSnapshot &materials,
                                            const TimelinePreviewState &timelineState)
{
    if (hasMaterialsOrTimelineOperation(materials)) {
        // A running operation gets a section of its own only while nothing else vouches for
        // materials; once there is evidence, the workflow stays on screen during the operation.
        if (isRunning(materials.localTimelineOperation) && !hasMaterialEvidence(materials))
            return MaterialsStageSection::localOperation;
        return MaterialsStageSection::workflow;
    }
    switch (timelineState.kind) {
    case TimelinePreviewState::Kind::idle:
        return MaterialsStageSection::empty;
    case TimelinePreviewState::Kind::loading:
        return MaterialsStageSection::loading;
    case TimelinePreviewState::Kind::loaded:
        return MaterialsStageSection::loaded;
    // Every kind not listed above is treated as a failure. timelineImportError returns no card for
    // the same three kinds, idle, loading and loaded, so a new kind that is no failure must be
    // added in both places.
    default:
        return MaterialsStageSection::error;
    }
}

QString materialsStageTitle(TavlinPresentationLocale l)
{
    return MaterialsStageTexts::of(l).prepareMaterials;
}

QString materialsStageDescription(bool showsMaterialsWorkflow, TavlinPresentationLocale l)
{
    if (showsMaterialsWorkflow)
        return MaterialsStageTexts::of(l).cloudProjectLocalFilesOn;
    return MaterialsStageTexts::of(l).addATimelineTavlinWill;
}

std::optional<MaterialsTimelineImportError> timelineImportError(const TimelinePreviewState &state,
                                                                const TavlinMaterialsCatalog &s,
                                                                TavlinPresentationLocale locale)
{
    using K = TimelinePreviewState::Kind;
    // Cards built here offer another timeline as their button; a failure that needs a different
    // button has to build its card directly.
    const auto card = [&](const QString &title, const QString &body) {
        return MaterialsTimelineImportError{title, body, s.tryAnotherTimeline};
    };
    switch (state.kind) {
    case K::idle:
    case K::loading:
    case K::loaded:
        return std::nullopt;
    case K::invalidFile:
        // The most specific reason known is told, and the first one present wins: size, then
        // markup, then locator place, then the general text. A state with both a size limit and a
        // markup limit therefore mentions only the size.
        if (state.sizeLimit)
            return card(sizeLimitTitle(SizeLimitedInput::timeline, locale),
                        sizeLimitMessage(SizeLimitedInput::timeline, *state.sizeLimit, locale));
        if (state.markupLimit)
            return card(s.unsupportedTimelineTitle, timelineMarkupLimitMessage(*state.markupLimit, locale));
        if (state.locatorPlace)
            return card(s.unsupportedTimelineTitle, timelineLocatorPlaceMessage(*state.locatorPlace, locale));
        return card(s.unsupportedTimelineTitle, s.unsupportedTimelineBody);
    case K::server:
        return card(s.serverErrorTitle, s.serverErrorBody);
    case K::unauthorized:
        return card(s.sessionExpiredTitle, s.sessionExpiredBody);
    case K::forbidden:
        return card(s.accessDeniedTitle, s.accessDeniedBody);
    case K::rateLimited:
        return card(s.rateLimitedTitle, s.rateLimitedBody);
    case K::validation:
        return card(s.timelineRejectedTitle, s.timelineRejectedBody);
    case K::offline:
        return card(s.offlineTitle, s.offlineBody);
    case K::timedOut:
        // A timeout says nothing against the timeline itself, so this card offers a retry in place
        // of another timeline.
        return MaterialsTimelineImportError{s.timelineTimeoutTitle, s.timelineTimeoutBody, s.retry};
    // Leaves the switch for the general unavailable card, which also catches a value that matches
    // no case.
    case K::contractUnavailable:
        break;
    }
    return card(s.unavailableTitle, s.unavailableBody);
}

QString timelineImportPhaseText(TimelineImportPhase phase, const TavlinMaterialsCatalog &s,
                                std::optional<int> readPercent)
{
    switch (phase) {
    case TimelineImportPhase::idle:
        return s.chooseTimeline;
    case TimelineImportPhase::readingXML:
        // The test is for presence, not for a nonzero value, so a known 0 percent shows the
        // progress text. In the other phases the percentage is ignored.
        return readPercent ? s.readingXMLProgressText(*readPercent) : s.readingXML;
    case TimelineImportPhase::parsing:
        return s.parsingTimeline;
    case TimelineImportPhase::locatingMedia:
        return s.locatingMedia;
    case TimelineImportPhase::preparingAudio:
        return s.preparingAudio;
    case TimelineImportPhase::ready:
        return s.timelineReady;
    // A failed phase ends with the same sentence as the body of the rejected timeline card.
    case TimelineImportPhase::failed:
        break;
    }
    return s.timelineRejectedBody;
}

QString materialsTimelineOverviewIdentity(std::uint64_t sessionGeneration,
                                          const std::optional<QUuid> &projectID,
                                          std::uint64_t timelineGeneration,
                                          const std::optional<QByteArray> &preparedXML,
                                          const std::optional<QString> &preparedXMLSHA256,
                                          const std::optional<PortableXMLArtifactRecord> &record)
{
    // The digest counts only together with the prepared bytes it belongs to. A digest left without
    // its XML yields the fixed word, so it cannot pose as prepared content.
    const QString digest = preparedXML && preparedXMLSHA256 ? *preparedXMLSHA256 : QStringLiteral("snapshot");
    // Missing parts get a placeholder so that each part keeps its position. With session 3,
    // timeline 5 and nothing else present, the result is "3-none-5-snapshot-none--1-none", where
    // the double hyphen is the separator followed by the revision -1.
    const QStringList parts{
        QString::number(sessionGeneration),
        projectID ? uuidText(*projectID) : QStringLiteral("none"),
        QString::number(timelineGeneration),
        digest,
        record ? uuidText(record->identity.contextID) : QStringLiteral("none"),
        record ? QString::number(record->identity.materialRevision) : QStringLiteral("-1"),
        record ? record->sha256 : QStringLiteral("none"),
    };
    return parts.join(u'-');
}

std::optional<MaterialsLocalXMLOperationCard>
localXMLOperationCard(ProjectMaterialsTimelineOperation operation, TavlinPresentationLocale l,
                      std::optional<int> readPercent)
{
    switch (operation) {
    case Operation::selecting:
        // Selecting waits for the user rather than for work, so this card is the one that is not
        // marked busy.
        return MaterialsLocalXMLOperationCard{MaterialsStageTexts::of(l).selectAnXMLTimelineOn, false};
    case Operation::preparing:
        // Without a percentage the card falls back to the plain saving text and stays busy. The
        // percentage is not used for selecting or cloud checking.
        if (readPercent)
            return MaterialsLocalXMLOperationCard{
                fillPlaceholders(MaterialsStageTexts::of(l).savingXMLProgress,
                                 {{QStringLiteral("{progress}"), QString::number(*readPercent)}}),
                true};
        return MaterialsLocalXMLOperationCard{MaterialsStageTexts::of(l).savingXMLOnThisComputer, true};
    case Operation::cloudVerifying:
        return MaterialsLocalXMLOperationCard{MaterialsStageTexts::of(l).checkingTheXMLCloudCopy, true};
    default:
        return std::nullopt;
    }
}

QList<MaterialsLocationFactChip> materialsLocationFacts(const MaterialsContinuitySurfaceModel &surface,
                                                        bool hasCloudXMLCopy, TavlinPresentationLocale l)
{
    const bool audio = surface.hasExactLocalAudio();
    const bool xml = surface.hasExactLocalTimeline();
    // Weaker evidence of a local XML: a receipt or a known binding, counted only while the exact
    // local timeline is not established.
    const bool provisional =
        !xml && (surface.hasProjectTimelineReceipt() || surface.hasKnownLocalTimelineBinding);
    // The cloud chip opens the row whatever the local facts are, so the list is never empty.
    QList<MaterialsLocationFactChip> chips{{MaterialsStageTexts::of(l).cloud, QStringLiteral("cloud.fill"),
                                            QStringLiteral("audio-materials-location-cloud"), true}};
    if (audio)
        chips.append({MaterialsStageTexts::of(l).audioOnThisComputer, QStringLiteral("waveform"),
                      QStringLiteral("audio-materials-location-audio"), true});
    // At most one XML chip appears, the strongest fact first: an exact local file, then a
    // downloaded cloud copy, then an unconfirmed selection. With both a cloud copy and a
    // provisional selection, only the cloud copy is shown.
    if (xml)
        chips.append({MaterialsStageTexts::of(l).xmlOnThisComputer, QStringLiteral("doc.text"),
                      QStringLiteral("audio-materials-location-xml"), true});
    else if (hasCloudXMLCopy)
        chips.append({MaterialsStageTexts::of(l).cloudXMLCopyOnThis, QStringLiteral("doc.text"),
                      QStringLiteral("audio-materials-location-xml-downloaded"), true});
    else if (provisional)
        chips.append({MaterialsStageTexts::of(l).xmlSelectedOnThisComputer,
                      QStringLiteral("doc.badge.ellipsis"),
                      QStringLiteral("audio-materials-location-xml-provisional"), false});
    // A downloaded cloud copy is not a local binding, so it does not suppress this chip. With a
    // cloud copy as the only fact, the row reads cloud, downloaded XML, no verified binding.
    if (!audio && !xml && !provisional)
        chips.append({MaterialsStageTexts::of(l).noVerifiedLocalBinding, QStringLiteral("laptopcomputer"),
                      QStringLiteral("audio-materials-location-none"), false});
    return chips;
}

QString materialsLocationFactsLabel(TavlinPresentationLocale l)
{
    return MaterialsStageTexts::of(l).cloudAndThisComputerFacts;
}

bool canRequestMediaImportForCurrentProject(const MaterialsStageState &state)
{
    return state.selectedProjectID && state.sessionShowsProjects &&
           state.timelineState.kind != TimelinePreviewState::Kind::loading;
}

bool canStartTimelineImport(const MaterialsStageState &state, const MaterialsImportOwnerState &owner)
{
    // The three owner flags cover successive stages of one import, from the intent through the
    // picker session to the pending submission, and any of them being set keeps a second import
    // from starting.
    return canRequestMediaImportForCurrentProject(state) && !owner.hasActiveIntent &&
           !owner.hasActiveSession && !owner.isSubmissionPending;
}

bool canRequestTimelineImportForCurrentProject(const MaterialsStageState &state,
                                               const MaterialsImportOwnerState &owner)
{
    // This checks for a busy attachment where canStartTimelineImport checks for a loading preview.
    // A loading preview therefore does not block this request, and a busy attachment does not
    // block the other one.
    return state.selectedProjectID && state.sessionShowsProjects && !state.timelineAttachmentBusy &&
           !owner.hasActiveIntent && !owner.hasActiveSession && !owner.isSubmissionPending;
}

bool canStartAudioUpload(const MaterialsStageState &state)
{
    // All four conditions are required: a finished mix, a project, a chosen language and a mix
    // marked as uploadable. With the language picker still on its "choose" entry the upload stays
    // unavailable.
    return state.mixdown.readyArtifact() && state.selectedProjectID && state.selectedAudioUploadLanguage &&
           state.localMixdownUploadable;
}

namespace {

bool canRequestMediaImport(const MaterialsStageState &state, const MaterialsImportOwnerState &owner)
{
    // A media search in progress blocks a media import but not canStartTimelineImport, which is
    // why the search state is tested here.
    return canStartTimelineImport(state, owner) &&
           state.localMediaSearchState.kind != LocalMediaSearchState::Kind::searching;
}

} // namespace

MaterialsWorkflowState materialsWorkflowState(const MaterialsStageState &state,
                                              const MaterialsImportOwnerState &owner, bool skipXMLUploadCheck)
{
    MaterialsWorkflowState result;
    // The partition comes first because its found and missing lists are also inputs of the
    // presentation below.
    result.media = partitionByFlag(state.localMediaSources);

    // A reference into the result, so these assignments fill the returned value directly.
    // blocksAllActions is not set here; materialsContinuityCapabilities derives it from the
    // running operation.
    MaterialsWorkflowActionCapabilities &c = result.capabilities;
    c.canStartMixdown = state.canStartMixdownOfLoadedTimeline;
    c.canStartAudioUpload = canStartAudioUpload(state);
    c.canRequestTimelineImport = canRequestTimelineImportForCurrentProject(state, owner);
    c.canRequestMediaImport = canRequestMediaImport(state, owner);
    c.canDownloadPortableXML = state.canDownloadPortableXML;
    c.canUploadPreparedTimeline = state.workspace.materials.canUploadPreparedTimeline;
    // Recovery is allowed in every state except unavailable, so a recovery list that is loading or
    // has failed does not withdraw the action.
    c.canRecoverExistingAudio =
        state.existingAudioRecovery.kind != ExistingAudioRecoveryState::Kind::unavailable;

    MaterialsWorkflowInputs in;
    in.resolvedSources = result.media.resolved;
    in.unresolvedSources = result.media.unresolved;
    in.mediaSearch = state.localMediaSearchState;
    in.xmlUpload = state.projectXMLUploadState;
    // This flag and the mixdown flag are taken from the capabilities just computed, so the step
    // that is presented and the button that is enabled rest on the same values.
    in.canUploadPreparedTimeline = c.canUploadPreparedTimeline;
    in.canStartMixdown = c.canStartMixdown;
    in.mixdownBlock = state.mixdownBlockOfLoadedTimeline;
    in.mixdown = state.mixdown;
    in.upload = state.upload;
    in.processing = state.processing;
    in.uploadFailure = state.audioUploadFailure;
    in.transcript = state.transcript;
    in.transcriptFileID = state.transcriptFileID;
    in.cloudHydration = state.cloudHydration;
    in.download = state.download;
    in.playbackRecovery = state.playbackRecovery;
    in.selectedProjectID = state.selectedProjectID;
    in.exactTimeline = state.hasExactLocalTimelineContinuity;
    in.skipXMLUploadCheck = skipXMLUploadCheck;
    result.presentation = MaterialsWorkflowPresentation::make(in);
    return result;
}

MaterialsWorkflowActionCapabilities materialsContinuityCapabilities(const MaterialsStageState &state,
                                                                    const MaterialsImportOwnerState &owner)
{
    MaterialsWorkflowActionCapabilities c;
    // One flag covers all actions while a local XML operation runs; the individual capabilities
    // below are filled in regardless of it.
    c.blocksAllActions = isRunning(state.workspace.materials.localTimelineOperation);
    c.canRequestTimelineImport = canRequestTimelineImportForCurrentProject(state, owner);
    c.canRequestMediaImport = canRequestMediaImport(state, owner);
    c.canDownloadPortableXML = state.canDownloadPortableXML;
    c.canUploadPreparedTimeline = state.workspace.materials.canUploadPreparedTimeline;
    // Recovery, mixing and upload are granted here without consulting the state. Their actual
    // conditions are evaluated in materialsWorkflowState.
    c.canRecoverExistingAudio = true;
    c.canStartMixdown = true;
    c.canStartAudioUpload = true;
    return c;
}

std::optional<QString> materialsPrimaryActionTitle(const MaterialsWorkflowPresentation &presentation,
                                                   const MaterialsWorkflowActionCapabilities &capabilities,
                                                   TavlinPresentationLocale l)
{
    // The presence test must stand first, since the action is dereferenced right after it. A
    // forbidden action gives no title at all, not a title for a disabled button.
    if (!presentation.primaryAction || !capabilities.permits(*presentation.primaryAction))
        return std::nullopt;
    return materialsActionTitle(*presentation.primaryAction, l);
}

TavlinWebsiteIconRole materialsStepGlyph(const MaterialsWorkflowPhase &phase)
{
    using R = TavlinWebsiteIconRole;
    switch (phase.kind) {
    case Kind::cloudSyncFailed:
    case Kind::syncingCloud:
        return R::archiveRestore;
    case Kind::needsMedia:
    case Kind::locatingMedia:
        return R::folderOpen;
    case Kind::preparingTimeline:
    case Kind::timelineUploadNeeded:
    case Kind::timelinePreparationFailed:
        return R::fileCode;
    case Kind::uploadFailed:
    case Kind::readyToAnalyze:
    case Kind::uploading:
        return R::upload;
    case Kind::processing:
    case Kind::processingFailed:
        return R::fileText;
    case Kind::complete:
        return R::checkCircle2;
    // Phases without a glyph of their own, such as mixing or downloading cloud audio, show the
    // audio file.
    default:
        return R::fileAudio;
    }
}

MaterialsStepProgress materialsStepProgress(const MaterialsWorkflowPhase &phase,
                                            std::optional<std::int64_t> remainingSeconds,
                                            const TavlinMaterialsCatalog &strings)
{
    using P = MaterialsStepProgress::Kind;
    switch (phase.kind) {
    case Kind::locatingMedia:
        // The bar carries raw counts, so 3 of 8 sources gives value 3 and total 8. The total is
        // raised to at least 1 so that an empty list gives 0 of 1 and not a division by zero when
        // the bar is drawn.
        return {P::bar, double(phase.current), double(std::max<std::int64_t>(phase.total, 1)), std::nullopt};
    case Kind::mixing:
        // Without a usable figure the step turns into a spinner and the remaining time is dropped,
        // even if the caller passed one.
        if (const std::optional<double> progress = phase.usableMixingProgress()) {
            std::optional<QString> remaining;
            if (remainingSeconds)
                remaining = mixdownRemainingTimeText(*remainingSeconds, strings);
            return {P::bar, *progress, 1, remaining};
        }
        return {P::spinner, 0, 1, std::nullopt};
    case Kind::downloadingCloudAudio: {
        const ProjectAudioDownloadProgress &p = phase.downloadProgress;
        // An unknown or nonpositive total gives no meaningful fraction, so the download shows a
        // spinner. The test also keeps the division below from dividing by zero.
        if (!p.totalBytes || *p.totalBytes <= 0)
            return {P::spinner, 0, 1, std::nullopt};
        double fraction = double(p.receivedBytes) / double(*p.totalBytes);
        // More bytes than announced must not overfill the bar: 1200 of 1000 gives 1.2 and is cut
        // to 1. NaN is replaced first because clamp only compares and would pass it through.
        fraction = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
        return {P::bar, fraction, 1, std::nullopt};
    }
    case Kind::syncingCloud:
    case Kind::preparingTimeline:
    case Kind::uploading:
    case Kind::processing:
    case Kind::recoveringLocalPlayback:
        return {P::spinner, 0, 1, std::nullopt};
    default:
        return {};
    }
}

MaterialsStepAccessory materialsStepAccessory(const MaterialsWorkflowPhase &phase, TavlinPresentationLocale l)
{
    using A = MaterialsStepAccessory::Kind;
    switch (phase.kind) {
    // Processing is left out although it also shows a spinner, so that step offers no cancel.
    case Kind::locatingMedia:
    case Kind::mixing:
    case Kind::uploading:
        return {A::cancel, MaterialsStageTexts::of(l).cancel};
    case Kind::uploadFailed:
    case Kind::processingFailed:
        return {A::caption, MaterialsStageTexts::of(l).theLocalAudioFileIs};
    default:
        return {};
    }
}

QStringList completedStepChips(bool mediaComplete, bool localAudioComplete, std::int64_t resolvedCount,
                               TavlinPresentationLocale l)
{
    // This chip does not depend on any flag, so the caller should ask for chips only once a
    // timeline has been added. The resolved count is read only when the media is complete.
    QStringList chips{MaterialsStageTexts::of(l).timelineAdded};
    if (mediaComplete)
        chips.append(allSourcesFoundText(resolvedCount, l));
    if (localAudioComplete)
        chips.append(MaterialsStageTexts::of(l).audioMixedLocally);
    return chips;
}

QString materialsCurrentStepLabel(const MaterialsWorkflowPhase &phase, TavlinPresentationLocale l)
{
    // The separator is written even if the message is empty, in which case the label ends with ".
    // ".
    return materialsStepTitle(phase, l) + QStringLiteral(". ") + materialsFailureMessage(phase, l);
}

MaterialsAudioPlaybackOwner::LoadState
materialsAudioPlayerLoadState(const MaterialsAudioArtifactIdentity &identity,
                              MaterialsAudioPlaybackOwner::LoadState owner)
{
    using S = MaterialsAudioPlaybackOwner::LoadState;
    // Both the playback flag and a file address are required, and without them the owner's state
    // is ignored, even if it still reports a loaded player.
    if (!identity.hasAuthoritativeLocalPlayback || !identity.fileURL)
        return S::idle;
    // An artifact whose owner has not started yet is shown as loading, which keeps idle free to
    // mean that there is nothing to play.
    return owner == S::idle ? S::loading : owner;
}

double materialsPlaybackProgress(double currentTime, double duration)
{
    // The comparison also sends a NaN duration to 0. A time past the end gives more than 1, for
    // example 12 over 10 gives 1.2, so callers that need a limit must apply it.
    return duration > 0 ? currentTime / duration : 0;
}

std::optional<double> materialsSeekTime(double fraction, double duration)
{
    // Clamping would let NaN through and seek to an undefined time, so such a fraction is refused
    // beforehand. With a duration of 80, a fraction of 0.25 gives 20 and 1.5 gives 80.
    if (!std::isfinite(fraction))
        return std::nullopt;
    return std::clamp(fraction, 0.0, 1.0) * duration;
}

QString materialsPlaybackClockText(double seconds)
{
    // The upper limit lies just below 2^63, which keeps the conversion to a 64-bit integer in
    // range.
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= 9.2e18)
        return QStringLiteral("0:00");
    // Rounding down keeps the clock from running ahead: 59.9 shows "0:59". Minutes are not split
    // into hours, so 3725 shows "62:05".
    const auto whole = static_cast<long long>(std::floor(seconds));
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}

QString materialsPlaybackDurationText(double seconds)
{
    // A mix of 59.5 seconds rounds to 60 and reads "1:00", where the running clock would still say
    // "0:59". If no rounded value is available, the raw one goes to the clock function, which
    // handles the values it cannot show.
    const std::optional<qint64> whole =
        roundedWholeSeconds(seconds, WholeSecondsRoundingRule::toNearestOrAwayFromZero);
    return whole ? materialsPlaybackClockText(double(*whole)) : materialsPlaybackClockText(seconds);
}

QString materialsWaveformTintHex(TavlinTheme theme)
{
    return theme == TavlinTheme::dark ? QStringLiteral("#83c5b7") : QStringLiteral("#386f63");
}

QString existingAudioRecoveryRowTitle(const ExistingAudioRecoveryCandidate &candidate,
                                      TavlinPresentationLocale l)
{
    return MaterialsStageTexts::of(l).cloudMetadata + candidate.displayName();
}

QString existingAudioRecoveryMetadataLine(const ExistingAudioRecoveryCandidate &candidate,
                                          TavlinPresentationLocale l, const QTimeZone &zone)
{
    QStringList parts;
    // Lowercasing makes the comparisons independent of the letter case in the candidate. A status
    // outside the groups still adds a part, so the line always begins with a status.
    const QString status = candidate.status.toLower();
    if (status == u"completed" || status == u"ready")
        parts.append(MaterialsStageTexts::of(l).ready);
    else if (status == u"processing" || status == u"running" || status == u"pending")
        parts.append(MaterialsStageTexts::of(l).processing);
    else if (status == u"failed")
        parts.append(MaterialsStageTexts::of(l).processingFailed);
    else
        parts.append(MaterialsStageTexts::of(l).statusUnknown);

    if (candidate.durationSeconds) {
        // A duration that is negative, not finite or too large leaves its part out and does not
        // show a false zero. Hours are not split off: 3725.5 rounds to 3726 and reads "62:06".
        if (const std::optional<std::int64_t> seconds = wholeSeconds(*candidate.durationSeconds))
            parts.append(QString::asprintf("%lld:%02lld", static_cast<long long>(*seconds / 60),
                                           static_cast<long long>(*seconds % 60)));
    }
    parts.append(byteCountText(candidate.sizeBytes, l));

    // The internet date-time form without fractional seconds.
    const std::optional<QDateTime> created =
        candidate.createdAt.contains(u'.') ? std::nullopt : parseInternetDateTime(candidate.createdAt);
    // A date that cannot be read drops only this last part; the status and size remain.
    if (created) {
        // The conversion changes the zone in which the moment is written, not the moment itself.
        parts.append(recoveryCreatedText(created->toTimeZone(zone), l));
    }
    return parts.join(QStringLiteral(" · "));
}

QString existingAudioRecoveryFailureText(ExistingAudioRecoveryFailure failure, TavlinPresentationLocale l)
{
    switch (failure) {
    case ExistingAudioRecoveryFailure::authenticationRequired:
        return MaterialsStageTexts::of(l).yourSessionExpiredSignIn;
    case ExistingAudioRecoveryFailure::connectionUnavailable:
        return MaterialsStageTexts::of(l).couldNotLoadThisProjects;
    case ExistingAudioRecoveryFailure::invalidServerState:
        return MaterialsStageTexts::of(l).theServiceReturnedIncompleteOr;
    // Leaves the switch for the text about a changed list, which also serves a value that matches
    // no case.
    case ExistingAudioRecoveryFailure::staleSelection:
        break;
    }
    return MaterialsStageTexts::of(l).theListChangedRefreshIt;
}

QString sampleRateText(std::int64_t hertz)
{
    if (hertz < 1000)
        return QString::number(hertz) + QStringLiteral(" Hz");
    // Whole kilohertz are handled apart so that 48000 reads "48 kHz" and not "48.0 kHz". Other
    // rates keep one decimal: 44100 reads "44.1 kHz" and 11025 reads "11.0 kHz".
    if (hertz % 1000 == 0)
        return QString::number(hertz / 1000) + QStringLiteral(" kHz");
    return QString::asprintf("%.1f kHz", double(hertz) / 1000);
}

std::optional<TimelinePreviewSourceFile> materialsAudioFactSource(const TimelinePreviewResponse &response)
{
    for (const TimelinePreviewSourceFile &file : response.sourceFiles) {
        // One known value is enough, so a file with channels but no sample rate is chosen even if
        // a later file has both. The values of different files are never combined.
        if (file.audioSampleRate > 0 || file.audioChannelCount > 0)
            return file;
    }
    return std::nullopt;
}

QStringList materialsAudioFactChips(const std::optional<TimelinePreviewSourceFile> &source,
                                    const TavlinMaterialsCatalog &strings)
{
    QStringList chips;
    if (!source)
        return chips;
    if (source->audioSampleRate >= 1)
        chips.append(sampleRateText(source->audioSampleRate));
    // Each fact is tested on its own, so the result may hold a single chip. A count of 1 is
    // labelled mono and any larger count stereo.
    if (source->audioChannelCount >= 1)
        chips.append(source->audioChannelCount == 1 ? strings.mono : strings.stereo);
    return chips;
}

QString timelineDurationText(std::optional<double> seconds, const QString &fallback)
{
    // A missing value and one that wholeSeconds refuses both end up as none, so a single test
    // below covers every use of the fallback.
    const std::optional<std::int64_t> whole = seconds ? wholeSeconds(*seconds) : std::nullopt;
    if (!whole)
        return fallback;
    const long long s = *whole;
    // The middle term removes the minutes already counted as hours. For 3725.5, rounded to 3726,
    // it is 62 - 60 = 2, which gives "1:02:06".
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, s / 60 - s / 3600 * 60, s % 60);
}

QString materialsMediaSummary(const TavlinMaterialsCatalog &strings, std::int64_t found, std::int64_t missing)
{
    // Works on a copy of the catalog's format, and the placeholders may stand in any order a
    // language needs. With 3 found and 2 missing, the total is filled in as 5.
    QString text = strings.mediaSummaryFormat;
    text.replace(QStringLiteral("{found}"), QString::number(found));
    text.replace(QStringLiteral("{total}"), QString::number(found + missing));
    text.replace(QStringLiteral("{missing}"), QString::number(missing));
    return text;
}

std::optional<AudioTranscript> currentTranscript(const AudioTranscriptState &state)
{
    if (state.kind != AudioTranscriptState::Kind::loaded)
        return std::nullopt;
    return state.transcript;
}

std::optional<LocalAudioMixdownArtifact> currentLocalMixdownArtifact(const LocalAudioMixdownState &mixdown)
{
    // The artifact is copied out of the state, so the result stays valid after the mixdown state
    // changes.
    if (const LocalAudioMixdownArtifact *artifact = mixdown.readyArtifact())
        return *artifact;
    return std::nullopt;
}

QList<MaterialsLanguageOption> materialsLanguagePickerOptions(const TavlinMaterialsCatalog &strings)
{
    // The first entry carries no language, which lets the picker show that a choice is still open.
    // The remaining entries keep the order in which uploadLanguageOptions supplies them.
    QList<MaterialsLanguageOption> options{{std::nullopt, strings.chooseLanguage}};
    for (const AudioUploadLanguageOption &option : uploadLanguageOptions(strings))
        options.append({option.language, option.title});
    return options;
}

} // namespace tavlin
