// Whether the legacy transcript of the open project must be approved before stories are generated.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "api/operations/LegacyAudioApprovalOperations.h"
#include "api/operations/WorkspaceOperations.h"
#include "platform/LogCategories.h"

namespace tavlin {

namespace {

using State = LegacyAudioApprovalState;
using ServiceError = LegacyAudioApprovalServiceError;
using Availability = ScenarioGenerationAvailabilityState;

// Only rate limits and transport errors read as a connection problem. Unauthorized and forbidden
// are dealt with by the failure handler before it calls this, so they do not reach the default
// there.
ServiceError errorForAPIFailure(const APIError &error)
{
    switch (error.kind) {
    case APIError::Kind::rateLimited:
    case APIError::Kind::transport:
        return ServiceError::of(ServiceError::Kind::connectionUnavailable);
    default:
        return ServiceError::of(ServiceError::Kind::invalidServerState);
    }
}

} // namespace

// Starts an evaluation of its own, outside a hydration run. It does nothing unless a project is
// selected, its cloud audio is ready and the transcript is loaded.
void AppModel::refreshLegacyAudioApproval()
{
    if (!m_projects.selectedProjectID)
        return;
    const AudioCloudHydrationState &hydration = materials().cloudHydration;
    if (hydration.kind != AudioCloudHydrationState::Kind::ready)
        return;
    if (m_content.transcriptState.kind != AudioTranscriptState::Kind::loaded)
        return;
    const QUuid projectID = *m_projects.selectedProjectID;
    // hydration refers into the model's state, so the ID is copied out before the evaluation below
    // publishes anything.
    const QUuid fileID = hydration.fileID;
    const Generation generation = evaluateLegacyAudioApproval(fileID);
    const Generation sessionGeneration = m_session.generation;
    // Set after evaluateLegacyAudioApproval, because the cancellation in there publishes false.
    publish(m_legacyApproval.refreshInProgress, true);
    QPointer<AppModel> self(this);
    // The two empty values mean that this evaluation is tied to no hydration generation and no
    // material revision.
    m_refresh.legacyApprovalTask = startNamedTask(
        std::nullopt, std::nullopt,
        [self, projectID, fileID, generation, sessionGeneration](std::stop_token stop) -> QCoro::Task<void> {
            if (!self)
                co_return;
            co_await self->performLegacyAudioApprovalEvaluation(
                projectID, fileID, generation, sessionGeneration, std::nullopt, std::nullopt, stop);
            // Only the newest run may clear the flag. If run 5 ends after a refresh has started
            // run 6, the generations differ and the flag of run 6 stays up.
            if (self && self->m_refresh.legacyApprovalGeneration == generation)
                self->publish(self->m_legacyApproval.refreshInProgress, false);
        });
}

// Cancels the running evaluation or request, publishes a provisional state and returns the
// generation that the next task must carry. Each return reads the counter after the cancellation
// has raised it.
AppModel::Generation AppModel::evaluateLegacyAudioApproval(QUuid fileID)
{
    cancelLegacyAudioApproval(false);
    if (!m_legacyApproval.api) {
        settleLegacyAudioApprovalWithoutService();
        return m_refresh.legacyApprovalGeneration;
    }
    // A transcript already pinned as degraded keeps its pin and its shown state instead of going
    // back to checking.
    if (m_projects.selectedProjectID &&
        matchesDegradedLegacyAudioApprovalContext(*m_projects.selectedProjectID, fileID))
        return m_refresh.legacyApprovalGeneration;
    m_pins.degradedLegacyApprovalContext.reset();
    publishCheckingOrMaterialsApproval();
    return m_refresh.legacyApprovalGeneration;
}

// With a source edit review open, generation must stay blocked although nobody can be asked, so
// the state is blocked with serviceUnavailable. Without one, the block is lifted and the approval
// is simply unavailable.
void AppModel::settleLegacyAudioApprovalWithoutService()
{
    const bool reviewOpen = sourceEditReviewAllowed();
    m_pins.legacyApprovalRequiresScenarioGenerationBlock = reviewOpen;
    m_pins.degradedLegacyApprovalContext.reset();
    setLegacyAudioApprovalState(reviewOpen
                                    ? State::blocked(ServiceError::of(ServiceError::Kind::serviceUnavailable))
                                    : State::of(State::Kind::unavailable));
}

// Pins that the materials already report as available are shown as approved at once, but never
// while a source edit review is open. In the other cases the state is checking until an evaluation
// settles it.
void AppModel::publishCheckingOrMaterialsApproval()
{
    const ProjectMaterialsState materials = effectiveMaterials();
    if (!sourceEditReviewAllowed() &&
        materials.scenarioGenerationAvailability.kind == Availability::Kind::available &&
        materials.scenarioGenerationPins)
        setLegacyAudioApprovalState(State::approved(*materials.scenarioGenerationPins));
    else
        setLegacyAudioApprovalState(State::of(State::Kind::checking));
}

// Passes on the values recorded at the start, so each test after a suspension compares the model
// with the same starting point.
bool AppModel::isLegacyAudioApprovalEvaluationCurrent(const LegacyApprovalEvaluation &evaluation,
                                                      const std::stop_token &stop) const
{
    return isLegacyAudioApprovalCurrent(evaluation.projectID, evaluation.fileID,
                                        evaluation.approvalGeneration, evaluation.sessionGeneration,
                                        evaluation.hydrationGeneration, evaluation.materialRevision, stop);
}

// Reads the local receipt, then the token, then the service's review, and publishes the outcome.
// Within the loop a break leads to the failure handler, while co_return means that the outcome is
// published, the run is superseded or the model is gone.
QCoro::Task<void>
AppModel::performLegacyAudioApprovalEvaluation(QUuid projectID, QUuid fileID, Generation approvalGeneration,
                                               Generation sessionGeneration,
                                               std::optional<Generation> hydrationGeneration,
                                               std::optional<qint64> materialRevision, std::stop_token stop)
{
    const LegacyApprovalEvaluation evaluation{
        projectID, fileID, approvalGeneration, sessionGeneration, hydrationGeneration, materialRevision};
    QPointer<AppModel> self(this);
    if (!isLegacyAudioApprovalEvaluationCurrent(evaluation, stop))
        co_return;
    if (!m_legacyApproval.api) {
        settleLegacyAudioApprovalWithoutService();
        co_return;
    }
    if (!matchesDegradedLegacyAudioApprovalContext(projectID, fileID)) {
        m_pins.degradedLegacyApprovalContext.reset();
        publishCheckingOrMaterialsApproval();
    }
    // These shared copies live in the coroutine frame, so the stores and the API outlast the model
    // if it is destroyed during an await.
    const std::shared_ptr<LegacyAudioApprovalAPI> api = m_legacyApproval.api;
    const std::shared_ptr<AudioTranscriptReviewReceiptStore> receiptStore = m_legacyApproval.receiptStore;
    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    const auto owner = std::pair{projectID, fileID};

    // Stays empty when the token store cannot be read; the handler then has neither a service
    // error nor an API error to go by.
    std::optional<LegacyAudioApprovalFailure> failure;
    do {
        auto receipt = co_await receiptStore->receipt(projectID, fileID);
        if (!self)
            co_return;
        if (!receipt) {
            // An unreadable receipt is treated like a present one: the review is marked open and
            // generation blocked, since an edit cannot be ruled out. The break is taken for a
            // superseded run too, because the handler tests that again.
            if (isLegacyAudioApprovalEvaluationCurrent(evaluation, stop)) {
                m_projects.sourceEditReviewOwner = owner;
                m_pins.legacyApprovalRequiresScenarioGenerationBlock = true;
            }
            failure = receipt.error();
            break;
        }
        if (!isLegacyAudioApprovalEvaluationCurrent(evaluation, stop))
            co_return;
        // A receipt blocks generation before the service is asked, so the block already holds
        // during the requests that follow.
        if (*receipt) {
            m_projects.sourceEditReviewOwner = owner;
            m_pins.legacyApprovalRequiresScenarioGenerationBlock = true;
            setLegacyAudioApprovalState(State::of(State::Kind::checking));
            refreshAudioContentState(std::nullopt);
        } else if (m_projects.sourceEditReviewOwner == owner) {
            m_projects.sourceEditReviewOwner.reset();
        }

        auto stored = co_await tokenStore->read();
        if (!self)
            co_return;
        if (!stored)
            break; // neither the service's nor the API's failure
        // No token and an empty token are the same case, and the handler answers both by clearing
        // the session.
        if (!*stored || (*stored)->isEmpty()) {
            failure = ServiceError::of(ServiceError::Kind::authenticationRequired);
            break;
        }
        const QString token = **stored;

        auto review = co_await api->legacyAudioApprovalReview(projectID, fileID, token, stop);
        if (!self)
            co_return;
        if (!review) {
            failure = std::move(review.error());
            break;
        }
        if (stop.stop_requested() || !isLegacyAudioApprovalEvaluationCurrent(evaluation, stop))
            co_return;

        // Taken after the last await of the loop. The branches below do not suspend, so the value
        // matches the state they start from.
        const bool reviewOpen = sourceEditReviewAllowed();
        if (const auto *required = review->get<LegacyAudioApprovalReview::Required>()) {
            const LegacyAudioApprovalContext &context = required->context;
            // A review that names another project or file is not shown; it counts as an invalid
            // server state.
            if (context.projectID != projectID || context.fileID != fileID) {
                failure = ServiceError::of(ServiceError::Kind::invalidServerState);
                break;
            }
            const ProjectMaterialsState materials = effectiveMaterials();
            m_pins.degradedLegacyApprovalContext.reset();
            // Available pins outweigh the request for a review only when no source edit is
            // involved, neither locally nor in the returned context. With a sourceEditReceipt in
            // the context, the review is required even if pins exist.
            if (!reviewOpen && !context.sourceEditReceipt &&
                materials.scenarioGenerationAvailability.kind == Availability::Kind::available &&
                materials.scenarioGenerationPins) {
                m_pins.legacyApprovalRequiresScenarioGenerationBlock = false;
                setLegacyAudioApprovalState(State::approved(*materials.scenarioGenerationPins));
            } else {
                m_pins.legacyApprovalRequiresScenarioGenerationBlock = true;
                setLegacyAudioApprovalState(State::reviewRequired(context));
            }
            refreshAudioContentState(std::nullopt);
        } else if (const auto *approved = review->get<LegacyAudioApprovalReview::AlreadyApproved>()) {
            // An approval cannot cover an edit that is still under review, so it is reported as
            // stale instead of being published.
            if (reviewOpen) {
                failure = ServiceError::of(ServiceError::Kind::staleState);
                break;
            }
            const ScenarioGenerationPins pins = approved->pins;
            m_pins.degradedLegacyApprovalContext.reset();
            m_pins.legacyApprovalRequiresScenarioGenerationBlock = false;
            setLegacyAudioApprovalState(State::approved(pins));
            publishScenarioGeneration(pins, Availability::of(Availability::Kind::available));
            // The publication may have answered with a reset of its own.
            if (!sourceEditReviewAllowed() &&
                m_content.legacyApprovalState.kind != State::Kind::unavailable) {
                m_pins.legacyApprovalRequiresScenarioGenerationBlock = false;
                m_pins.degradedLegacyApprovalContext.reset();
                setLegacyAudioApprovalState(State::approved(pins));
            }
            refreshAudioContentState(std::nullopt);
        } else if (const auto *disabled = review->get<LegacyAudioApprovalReview::ServiceDisabled>()) {
            // The block flag is lowered here because the published availability itself carries the
            // blocker and keeps generation unavailable.
            const ScenarioGenerationServiceBlocker blocker = disabled->blocker;
            m_pins.degradedLegacyApprovalContext.reset();
            m_pins.legacyApprovalRequiresScenarioGenerationBlock = false;
            setLegacyAudioApprovalState(State::blocked(ServiceError::serviceDisabled(blocker)));
            publishScenarioGeneration(std::nullopt, Availability::serviceDisabled(blocker));
            refreshAudioContentState(std::nullopt);
        } else {
            // The remaining outcome has no approval to offer. With a review open it becomes a
            // failure, otherwise the approval is unavailable and nothing is blocked.
            if (reviewOpen) {
                failure = ServiceError::of(ServiceError::Kind::serviceUnavailable);
                break;
            }
            m_pins.degradedLegacyApprovalContext.reset();
            m_pins.legacyApprovalRequiresScenarioGenerationBlock = false;
            setLegacyAudioApprovalState(State::of(State::Kind::unavailable));
        }
        co_return;
    } while (false);

    // Every break above ends here, with or without a failure recorded.
    co_await failLegacyAudioApprovalEvaluation(evaluation, std::move(failure), stop);
}

// The order matters: cancelled and superseded runs publish nothing, a lost sign-in clears the
// session, forbidden denies access, and only then may pins settle the state. What is left is shown
// as blocked.
QCoro::Task<void>
AppModel::failLegacyAudioApprovalEvaluation(LegacyApprovalEvaluation evaluation,
                                            std::optional<LegacyAudioApprovalFailure> failure,
                                            std::stop_token stop)
{
    if (failure && failure->isCancelled())
        co_return;
    if (!isLegacyAudioApprovalEvaluationCurrent(evaluation, stop))
        co_return;
    const APIError *apiError = failure && failure->callError() ? failure->callError()->apiError() : nullptr;
    const ServiceError *serviceError = failure ? failure->serviceError() : nullptr;
    if ((serviceError && serviceError->kind == ServiceError::Kind::authenticationRequired) ||
        (apiError && apiError->kind == APIError::Kind::unauthorized)) {
        co_await scheduleUnauthorizedSessionClear(evaluation.sessionGeneration, false);
        co_return;
    }
    if (apiError && apiError->kind == APIError::Kind::forbidden) {
        failLegacyApprovalOnInvalidServerState(std::nullopt);
        co_return;
    }
    // When the pins settle the state, the failure is not shown over it.
    if (settleLegacyAudioApprovalFromPins())
        co_return;
    // The pin goes before the match below is tested; otherwise a stale or unbound source would
    // still be shown as a degraded transcript.
    if (serviceError && (serviceError->kind == ServiceError::Kind::staleState ||
                         serviceError->kind == ServiceError::Kind::sourceBindingInvalid))
        m_pins.degradedLegacyApprovalContext.reset();
    // The default covers a failed token read and a receipt store error. A pinned degraded context
    // comes first, then the service's own error, then the mapped API error: a transport failure on
    // a pinned transcript still shows degradedTranscript.
    ServiceError shown = ServiceError::of(ServiceError::Kind::connectionUnavailable);
    if (matchesDegradedLegacyAudioApprovalContext(evaluation.projectID, evaluation.fileID))
        shown = ServiceError::of(ServiceError::Kind::degradedTranscript);
    else if (serviceError)
        shown = *serviceError;
    else if (apiError)
        shown = errorForAPIFailure(*apiError);
    setLegacyAudioApprovalState(State::blocked(shown));
}

// Fails the hydration, withdraws the approval and the generation pins, and denies access last. A
// marker forces the content refresh; without one it is skipped while the transcript is loading or
// the composer's transport is abandoned.
void AppModel::failLegacyApprovalOnInvalidServerState(std::optional<AuthoritativeRefreshMarker> marker)
{
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.cloudHydration =
            AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState);
    });
    setLegacyAudioApprovalState(State::of(State::Kind::unavailable));
    publishScenarioGeneration(std::nullopt, Availability::of(Availability::Kind::invalidServerState));
    if (marker)
        refreshAudioContentState(marker);
    else if (m_content.transcriptState.kind != AudioTranscriptState::Kind::loading &&
             !isComposerTransportAbandonedForCurrentContext())
        refreshAudioContentState(std::nullopt);
    setSessionState(SessionState::accessDenied());
}

// Raising the generation makes a task that still finishes fail its currency test, even if it
// ignores the stop. With resetState false, a settled state such as blocked stays; checking is
// reset regardless, as the task that would have settled it is gone.
void AppModel::cancelLegacyAudioApproval(bool resetState)
{
    // Noted before anything is published, so the decision below rests on the state at the time of
    // the call.
    const State::Kind noted = m_content.legacyApprovalState.kind;
    m_refresh.legacyApprovalTask.cancel();
    m_refresh.legacyApprovalTask = {};
    ++m_refresh.legacyApprovalGeneration; // unsigned: wraps to 0 after the largest value
    publish(m_legacyApproval.refreshInProgress, false);
    if (resetState || noted == State::Kind::checking) {
        setLegacyAudioApprovalState(State::of(State::Kind::unavailable));
        m_pins.legacyApprovalRequiresScenarioGenerationBlock = false;
        m_pins.degradedLegacyApprovalContext.reset();
    }
}

} // namespace tavlin
