// The workspace summary read that yields the generation pins of the current cloud audio.
#include "model/AppModelFlowStates.h"

#include "api/operations/WorkspaceOperations.h"
#include "platform/LogCategories.h"

namespace tavlin {

namespace {

using Availability = ScenarioGenerationAvailabilityState;

// Each value leads to a different reaction in hydrateScenarioIdentity: clearing the session,
// denying access, reporting a lost connection or reporting an invalid server state.
enum class PinsFailure { unauthorized, forbidden, transient, invalidServerState };

PinsFailure classify(const APIError &error)
{
    switch (error.kind) {
    case APIError::Kind::unauthorized:
        return PinsFailure::unauthorized;
    case APIError::Kind::forbidden:
        return PinsFailure::forbidden;
    case APIError::Kind::rateLimited:
    case APIError::Kind::transport:
        return PinsFailure::transient;
    // Every kind not named above lands here, for example a decoding or validation error, and so
    // would a kind added later.
    default:
        return PinsFailure::invalidServerState;
    }
}

} // namespace

// Pins and availability change in one draft, so they are published together. Passing no pins
// removes the earlier ones, which keeps stale pins from standing beside a failure state.
void AppModel::publishScenarioGeneration(std::optional<ScenarioGenerationPins> pins,
                                         ScenarioGenerationAvailabilityState availability)
{
    publishMaterials([&pins, &availability](ProjectMaterialsState::Draft &draft) {
        draft.scenarioGenerationPins = pins;
        draft.scenarioGenerationAvailability = availability;
    });
}

void AppModel::refreshScenarioContent()
{
    // While the transcript loads, its read rebuilds the content state when it ends.
    if (m_content.transcriptState.kind == AudioTranscriptState::Kind::loading)
        return;
    // The rebuild is also skipped when the composer's transport has been abandoned for the current
    // context.
    if (!isComposerTransportAbandonedForCurrentContext())
        refreshAudioContentState(std::nullopt);
}

// Reads the pins for one project and file and publishes either their readiness or a failure state.
// The caller passes the generations and material revision its work began with; each result is
// checked against them after the suspension, so a reply for replaced audio or an ended session is
// dropped.
QCoro::Task<void> AppModel::hydrateScenarioIdentity(
    QUuid projectID, QUuid fileID, QString token, Generation audioUploadGeneration,
    Generation sessionGeneration, Generation audioCloudHydrationGeneration, qint64 materialRevision,
    std::stop_token stop, std::optional<GeneratorAvailabilityRecheckAttempt> recheckAttempt)
{
    const ContentReadArguments read{
        projectID,       fileID, audioUploadGeneration, sessionGeneration, audioCloudHydrationGeneration,
        materialRevision};
    if (!isContentReadCurrent(read, std::nullopt, stop))
        co_return;
    const auto api = m_pins.workspaceSummaryAPI;
    if (!api) {
        // Without an API, a loading state would have nothing to end it, so it is turned back to
        // idle. Any other availability is left as it is.
        if (effectiveMaterials().scenarioGenerationAvailability.kind == Availability::Kind::loading)
            publishScenarioGeneration(std::nullopt, Availability::of(Availability::Kind::idle));
        refreshScenarioContent();
        co_return;
    }
    // While the legacy approval block is set, the present availability stays visible during the
    // read instead of being replaced by loading.
    if (!m_pins.legacyApprovalRequiresScenarioGenerationBlock)
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.scenarioGenerationAvailability = Availability::of(Availability::Kind::loading);
        });

    QPointer<AppModel> self(this);
    auto reply = co_await api->scenarioGenerationPins(projectID, token, stop);
    if (!self || stop.stop_requested())
        co_return;
    if (reply) {
        if (!isContentReadCurrent(read, std::nullopt, stop))
            co_return;
        // Just the attempt's ID is handed on. An ordinary read without a recheck passes an empty
        // optional.
        applyScenarioGenerationPinReadiness(
            *reply, read, recheckAttempt ? std::optional(recheckAttempt->id) : std::nullopt);
        co_return;
    }

    const ScenarioGenerationPinsError &error = reply.error();
    const APICallError *call = error.callError();
    // A cancelled call says nothing about the server, so the availability is not changed.
    if (call && call->isCancelled())
        co_return;
    if (!isContentReadCurrent(read, std::nullopt, stop))
        co_return;
    const APIError *apiError = call ? call->apiError() : nullptr;
    // An error that carries no APIError counts as transient. A decoding APIError, by contrast,
    // goes through classify and becomes invalidServerState.
    const PinsFailure failure = apiError ? classify(*apiError) : PinsFailure::transient;
    switch (failure) {
    case PinsFailure::unauthorized:
        co_await scheduleUnauthorizedSessionClear(sessionGeneration, false);
        co_return;
    case PinsFailure::forbidden:
        applyWorkspaceAccessDenied();
        co_return;
    case PinsFailure::transient:
        publishScenarioGeneration(std::nullopt, Availability::of(Availability::Kind::connectionUnavailable));
        // The content is rebuilt here only if the composer did not take on the transient block for
        // this project and file.
        if (!markComposerTransientReadinessBlocked(projectID, fileID))
            refreshScenarioContent();
        break;
    case PinsFailure::invalidServerState:
        publishScenarioGeneration(std::nullopt, Availability::of(Availability::Kind::invalidServerState));
        refreshScenarioContent();
        break;
    }
    // Reached by the transient and invalid server state cases; the other two have already
    // returned.
    qCInfo(lcApp, "scenario identity hydration failed");
}

// Translates a successful reply into the availability state. Each case publishes its result first
// and then falls out of the switch to the shared content refresh, which therefore works with the
// new values.
void AppModel::applyScenarioGenerationPinReadiness(const ScenarioGenerationPinReadiness &readiness,
                                                   const ContentReadArguments &read,
                                                   std::optional<QUuid> recheckAttemptID)
{
    using Kind = ScenarioGenerationPinReadiness::Kind;
    using Missing = ProjectMaterialsGeneratorMissingPrerequisite;
    switch (readiness.kind) {
    case Kind::available: {
        // An available reply without pins is published with default-constructed pins, not with an
        // empty optional.
        const ScenarioGenerationPins pins = readiness.pins.value_or(ScenarioGenerationPins{});
        publishScenarioGeneration(pins, Availability::of(Availability::Kind::available));
        // A source-edit review of this audio keeps the approval in the review's hands.
        if (!sourceEditReviewAllowed() &&
            m_content.legacyApprovalState.kind != LegacyAudioApprovalState::Kind::unavailable) {
            // The block and the degraded context are lifted before the approval is set. The
            // approval then carries the same pins as the published materials. An approval state of
            // unavailable skips this whole step and stays unavailable.
            m_pins.legacyApprovalRequiresScenarioGenerationBlock = false;
            m_pins.degradedLegacyApprovalContext.reset();
            LegacyAudioApprovalState approved =
                LegacyAudioApprovalState::of(LegacyAudioApprovalState::Kind::approved);
            approved.pins = pins;
            setLegacyAudioApprovalState(std::move(approved));
        }
        break;
    }
    case Kind::serviceDisabled:
        publishScenarioGeneration(std::nullopt,
                                  Availability::serviceDisabled(readiness.blocker.value_or(
                                      ScenarioGenerationServiceBlocker::approvedVersionCapability)));
        break;
    case Kind::missingApprovedSyncRun:
        publishScenarioGeneration(std::nullopt, Availability::of(Availability::Kind::missingApprovedSyncRun));
        // The recheck is settled with the IDs and material revision of the read, not with current
        // values, so the answer is tied to the materials it was asked about.
        settleGeneratorAvailabilityRecheck(Missing::missingApprovedSyncRun, read.projectID, read.fileID,
                                           read.materialRevision, recheckAttemptID);
        break;
    case Kind::missingApprovedAudioSelects:
        publishScenarioGeneration(std::nullopt,
                                  Availability::of(Availability::Kind::missingApprovedAudioSelects));
        settleGeneratorAvailabilityRecheck(Missing::missingApprovedAudioSelects, read.projectID, read.fileID,
                                           read.materialRevision, recheckAttemptID);
        break;
    }
    refreshScenarioContent();
}

// Approval, pins and availability are withdrawn and the content rebuilt before the session state
// changes, so the denied state is set on a model that no longer offers generation.
void AppModel::applyWorkspaceAccessDenied()
{
    setLegacyAudioApprovalState(LegacyAudioApprovalState::of(LegacyAudioApprovalState::Kind::unavailable));
    publishScenarioGeneration(std::nullopt, Availability::of(Availability::Kind::invalidServerState));
    refreshScenarioContent();
    setSessionState(SessionState::accessDenied());
}

} // namespace tavlin
