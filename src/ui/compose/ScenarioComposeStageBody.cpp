/*
 * Turns a workspace snapshot into either the story settings or a panel that explains why they are
 * not shown. composeStageBody derives the stage status and the generator projection from one
 * snapshot and tests them in order, and the first match decides. The panel's text comes from the
 * generator's capability, the local approval or the stage's prerequisite, while basePanel fills
 * the titles they share. Nothing is kept between calls, so a caller has to ask again after a
 * change.
 */
#include "ui/compose/ScenarioComposeStageBody.h"

#include "content/AudioWorkspaceGeneratorProjection.h"
#include "content/AudioWorkspaceStageStatus.h"
#include "ui/presentation/LegacyAudioApprovalCopy.h"
#include "ui/presentation/TavlinPresentationStrings.h"

namespace tavlin {

namespace {

using Capability = AudioWorkspaceGeneratorCapability::Kind;
using Availability = ScenarioGenerationAvailabilityState::Kind;
using Approval = ProjectMaterialsGeneratorLocalApproval::Kind;
using Action = ProjectMaterialsGeneratorAvailabilityAction;
using ErrorKind = LegacyAudioApprovalServiceError::Kind;

// The availability counts only under a blocked capability: a loading capability that carries
// missingApprovedSyncRun gives false here.
bool isBlocked(const AudioWorkspaceGeneratorCapability &capability, Availability availability)
{
    return capability.kind == Capability::blocked && capability.availability.kind == availability;
}

// Fills the titles of all three buttons whatever the case. The message stays empty and the show
// flags stay false until the caller sets them.
ScenarioComposeAvailabilityPanel basePanel(TavlinPresentationLocale locale)
{
    const TavlinPresentationStrings &strings = TavlinPresentationStrings::forLocale(locale);
    ScenarioComposeAvailabilityPanel panel;
    panel.title = strings.workspace.studio;
    panel.transcriptTitle = strings.workspace.transcript;
    panel.retryTitle = strings.studio.availabilityRefresh;
    panel.recheckTitle = LegacyAudioApprovalCopy(locale == TavlinPresentationLocale::ru).refreshAction;
    return panel;
}

} // namespace

// The three button titles are left out, because the host hands them to its button coordinators and
// not through this map. The keys are plain strings, so a renamed key has to be renamed wherever
// the map is read.
QVariantMap ScenarioComposeAvailabilityPanel::toVariant() const
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("message"), message},
            {QStringLiteral("showsProgress"), showsProgress},
            {QStringLiteral("showsOpenTranscript"), showsOpenTranscript},
            {QStringLiteral("showsRetry"), showsRetry},
            {QStringLiteral("showsRecheck"), showsRecheck}};
}

// Every case that finds no text of its own ends at the general unavailable status in the last
// line, so the message is chosen even for a combination the switches do not name.
ScenarioGeneratorAvailabilityStatus
generatorAvailabilityStatus(const ProjectMaterialsGeneratorProjection &projection,
                            const TavlinStudioCatalog &strings)
{
    const AudioWorkspaceGeneratorCapability &capability = projection.capability;
    if (capability.kind == Capability::loading)
        return {strings.availabilityCheckingStatus, true};
    // Only a blocked capability has its availability examined; any other kind that is not loading
    // gets the general text.
    if (capability.kind != Capability::blocked)
        return {strings.unavailableStatus, false};
    const ScenarioGenerationAvailabilityState &availability = capability.availability;
    switch (availability.kind) {
    case Availability::serviceDisabled:
        // The blocker tells which service capability is off and so which text fits. The break
        // after this inner switch sends a value outside the three to the general text.
        switch (availability.blocker) {
        case ScenarioGenerationServiceBlocker::approvedVersionCapability:
            return {strings.availabilityApprovedVersionDisabledStatus, false};
        case ScenarioGenerationServiceBlocker::resultWriteCapability:
            return {strings.availabilityResultWriteDisabledStatus, false};
        case ScenarioGenerationServiceBlocker::approvedVersionAndResultWriteCapabilities:
            return {strings.availabilityServiceDisabledStatus, false};
        }
        break;
    case Availability::loading:
        return {strings.availabilityCheckingStatus, true};
    case Availability::missingApprovedSyncRun:
        // The message keeps naming the missing approval while the indicator follows the running
        // operation: with an approval in progress the same text appears with progress beside it.
        return {strings.availabilityMissingSyncStatus, projection.transcriptApprovalOperationInProgress};
    case Availability::missingApprovedAudioSelects:
        return {strings.availabilityMissingSelectsStatus, projection.transcriptApprovalOperationInProgress};
    case Availability::connectionUnavailable:
        return {strings.availabilityConnectionStatus, false};
    case Availability::invalidServerState:
        return {strings.availabilityInvalidStatus, false};
    // Neither kind gives a reason for the block, so both use the general text.
    case Availability::idle:
    case Availability::available:
        break;
    }
    return {strings.unavailableStatus, false};
}

std::optional<ScenarioComposeAvailabilityPanel>
generatorAvailabilityPanel(const ProjectMaterialsGeneratorLocalApproval &localApproval,
                           TavlinPresentationLocale locale)
{
    const LegacyAudioApprovalCopy copy(locale == TavlinPresentationLocale::ru);
    ScenarioComposeAvailabilityPanel panel = basePanel(locale);
    switch (localApproval.kind) {
    case Approval::none:
        return std::nullopt;
    case Approval::checking:
        panel.message = copy.checking;
        panel.showsProgress = true;
        break;
    case Approval::approving:
        panel.message = copy.approving;
        panel.showsProgress = true;
        break;
    case Approval::reviewRequired:
        panel.message = copy.explanation;
        panel.showsOpenTranscript = true;
        break;
    case Approval::blocked: {
        // A blocked approval may come without an error. It is then treated as invalidServerState,
        // which yields a message but no recheck button, as that kind is not among the three tested
        // below.
        const LegacyAudioApprovalServiceError error =
            localApproval.error.value_or(LegacyAudioApprovalServiceError::of(ErrorKind::invalidServerState));
        panel.message = copy.message(error);
        // Only these three kinds offer a recheck; any other error shows its message alone.
        panel.showsRecheck = error.kind == ErrorKind::connectionUnavailable ||
                             error.kind == ErrorKind::notCompleted ||
                             error.kind == ErrorKind::serviceUnavailable;
        break;
    }
    }
    return panel;
}

ScenarioComposeAvailabilityPanel
composeAvailabilityPanel(const QString &message, bool showsProgress, bool offersTranscript, bool offersRetry,
                         const ProjectMaterialsGeneratorProjection &projection,
                         TavlinPresentationLocale locale)
{
    ScenarioComposeAvailabilityPanel panel = basePanel(locale);
    panel.message = message;
    panel.showsProgress = showsProgress;
    // The caller's true skips the pending and loading tests, which limit only the projection's own
    // offer. With offersTranscript false, an available approval action, nothing pending and a
    // blocked capability, the button shows; with isPending true it does not.
    panel.showsOpenTranscript =
        offersTranscript || (projection.transcriptApprovalActionAvailable && !projection.isPending &&
                             projection.capability.kind != Capability::loading);
    panel.showsRetry = offersRetry;
    return panel;
}

// The order of the tests is the rule here: each one relies on the earlier ones having failed, so
// moving one changes which message wins when several apply.
ScenarioComposeStageBody composeStageBody(const AudioWorkspaceSnapshot &snapshot,
                                          TavlinPresentationLocale locale)
{
    using Kind = ScenarioComposeStageBody::Kind;
    const AudioWorkspaceStageStatus status = stageStatus(snapshot, AudioWorkspaceStage::compose);
    const ProjectMaterialsGeneratorProjection projection = generatorProjection(snapshot);
    const TavlinPresentationStrings &strings = TavlinPresentationStrings::forLocale(locale);
    const AudioWorkspaceGeneratorCapability &capability = projection.capability;
    const bool offersRetry = projection.availabilityAction != Action::none;
    // Captures by reference, which is sound because the lambda is used only inside this call. The
    // transcript and retry offers are passed in, as they differ between the cases.
    const auto availability = [&](bool offersTranscript, bool retry) {
        const ScenarioGeneratorAvailabilityStatus generator =
            generatorAvailabilityStatus(projection, strings.studio);
        return ScenarioComposeStageBody{
            Kind::availability, composeAvailabilityPanel(generator.message, generator.showsProgress,
                                                         offersTranscript, retry, projection, locale)};
    };

    // With none ruled out, generatorAvailabilityPanel returns a value for the named kinds, so this
    // body has its panel.
    if (projection.localApproval.kind != Approval::none)
        return {Kind::localApproval, generatorAvailabilityPanel(projection.localApproval, locale)};
    // Passing false hides the transcript button altogether, because the panel's own rule also
    // withholds it while the generator is pending or loading.
    if (projection.isPending || capability.kind == Capability::loading)
        return availability(false, offersRetry);
    // Tested before reachability, so a missing approval is named by its own text and can offer a
    // retry, which the prerequisite branch below does not.
    if (isBlocked(capability, Availability::missingApprovedSyncRun) ||
        isBlocked(capability, Availability::missingApprovedAudioSelects))
        return availability(projection.transcriptApprovalActionAvailable, offersRetry);
    if (!status.isReachable) {
        // A prerequisite without a text gives an empty message. The transcript button is asked for
        // only when the transcript has to be loaded first.
        const int reason = prerequisiteCode(status.prerequisite);
        return {Kind::availability,
                composeAvailabilityPanel(
                    strings.workspace.prerequisiteText(reason).value_or(QString()), false,
                    status.prerequisite == AudioWorkspaceStagePrerequisite::loadTranscriptFirst, false,
                    projection, locale)};
    }
    if (capability.kind != Capability::ready)
        return availability(projection.transcriptApprovalActionAvailable, offersRetry);
    // The capability is ready here but cannot execute. No retry is offered, though the transcript
    // button can still appear through the projection's own offer.
    if (!projection.executionReady)
        return {Kind::availability,
                composeAvailabilityPanel(strings.studio.availabilityExecutionUnavailableStatus, false, false,
                                         false, projection, locale)};
    return {Kind::stage, std::nullopt};
}

} // namespace tavlin
