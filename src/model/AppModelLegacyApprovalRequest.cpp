// The approval of a reviewed legacy transcript as generator input.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "api/operations/LegacyAudioApprovalOperations.h"
#include "api/operations/WorkspaceOperations.h"
#include "core/TaskLauncher.h"
#include "platform/LogCategories.h"

namespace tavlin {

namespace {

using State = LegacyAudioApprovalState;
using ServiceError = LegacyAudioApprovalServiceError;
using Availability = ScenarioGenerationAvailabilityState;

// Expects one of the two errors to be set: what is not a store error is dereferenced as a call
// error.
LegacyAudioApprovalFailure failureOf(const ScenarioGenerationPinsError &error)
{
    if (const AudioTranscriptReviewReceiptStoreError *store = error.storeError())
        return *store;
    return *error.callError();
}

} // namespace

// Starts the approval of exactly the context that was reviewed. In a state other than
// reviewRequired the call does nothing, so a second request made during approving is ignored.
void AppModel::requestLegacyAudioApproval()
{
    const State &state = m_content.legacyApprovalState;
    if (state.kind != State::Kind::reviewRequired || !state.context)
        return;
    // Copied because state refers to the member that is replaced below.
    const LegacyAudioApprovalContext context = *state.context;
    const AudioCloudHydrationState &hydration = materials().cloudHydration;
    // The context, the selected project, the ready audio and the loaded transcript must all agree.
    // A loaded transcript of another file, for example, blocks the approval as partialTranscript
    // and sends nothing.
    const bool matches = m_legacyApproval.api && m_pins.workspaceSummaryAPI &&
                         m_projects.selectedProjectID == context.projectID &&
                         hydration.kind == AudioCloudHydrationState::Kind::ready &&
                         hydration.fileID == context.fileID &&
                         m_content.transcriptState.kind == AudioTranscriptState::Kind::loaded &&
                         m_content.transcriptState.transcript &&
                         m_content.transcriptState.transcript->fileID == context.fileID;
    if (!matches) {
        setLegacyAudioApprovalState(State::blocked(ServiceError::of(ServiceError::Kind::partialTranscript)));
        refreshAudioContentState(std::nullopt);
        return;
    }
    // Comes before the request is built, so that the request records the raised generation. The
    // other way round it would be out of date from the start.
    cancelLegacyAudioApproval(false);
    LegacyApprovalRequest request{m_legacyApproval.api, m_pins.workspaceSummaryAPI, context,
                                  m_refresh.legacyApprovalGeneration, m_session.generation};
    setLegacyAudioApprovalState(State::of(State::Kind::approving));
    qCInfo(lcApp, "legacy audio approval request result=started");
    QPointer<AppModel> self(this);
    m_refresh.legacyApprovalTask =
        startNamedTask(std::nullopt, std::nullopt, [self, request](std::stop_token stop) {
            // The callee takes its arguments by value, so they live in its own coroutine frame and
            // do not depend on this lambda.
            return performLegacyAudioApprovalRequest(self, request, std::move(stop));
        });
}

// Tests the request without a hydration generation or a material revision, since it records
// neither.
bool AppModel::isLegacyAudioApprovalRequestCurrent(const LegacyApprovalRequest &request,
                                                   const std::stop_token &stop) const
{
    return isLegacyAudioApprovalCurrent(request.context.projectID, request.context.fileID,
                                        request.approvalGeneration, request.sessionGeneration, std::nullopt,
                                        std::nullopt, stop);
}

// Approves, then confirms the result: no receipt may be left, the workspace summary must report
// the same pins, and there must still be no receipt. It runs without this, so the model is reached
// only through the pointer tested after each await.
QCoro::Task<void> AppModel::performLegacyAudioApprovalRequest(QPointer<AppModel> model,
                                                              LegacyApprovalRequest request,
                                                              std::stop_token stop)
{
    if (!model)
        co_return;
    const std::shared_ptr<TokenStore> tokenStore = model->m_tokenStore;
    const std::shared_ptr<AudioTranscriptReviewReceiptStore> receiptStore =
        model->m_legacyApproval.receiptStore;
    const QUuid projectID = request.context.projectID;
    const QUuid fileID = request.context.fileID;

    std::optional<LegacyAudioApprovalFailure> failure;
    do {
        auto stored = co_await tokenStore->read();
        if (!model)
            co_return;
        if (!stored)
            break; // neither the service's nor the API's failure
        if (!*stored || (*stored)->isEmpty()) {
            failure = ServiceError::of(ServiceError::Kind::authenticationRequired);
            break;
        }
        const QString token = **stored;

        auto approval = co_await request.api->approveLegacyAudio(request.context, token, stop);
        if (!model)
            co_return;
        if (!approval) {
            failure = std::move(approval.error());
            break;
        }
        const ScenarioGenerationPins pins = *approval;
        // A stop that arrives after the service has approved is still treated as a cancellation,
        // and the pins are not published.
        if (stop.stop_requested()) {
            failure = APICallError(cancelled);
            break;
        }

        // The approval consumed the receipt it was given: one found now is a newer edit.
        auto receipt = co_await receiptStore->receipt(projectID, fileID);
        if (!model)
            co_return;
        if (!receipt) {
            failure = receipt.error();
            break;
        }
        if (*receipt) {
            failure = ServiceError::of(ServiceError::Kind::staleState);
            break;
        }
        if (!model->isLegacyAudioApprovalRequestCurrent(request, stop))
            co_return;
        // With no receipt left, no source edit is waiting for review, so its owner is released
        // before the pins are confirmed.
        model->m_projects.sourceEditReviewOwner.reset();

        auto readiness = co_await request.workspaceSummaryAPI->scenarioGenerationPins(projectID, token, stop);
        if (!model)
            co_return;
        if (stop.stop_requested()) {
            failure = APICallError(cancelled);
            break;
        }
        if (!model->isLegacyAudioApprovalRequestCurrent(request, stop))
            co_return;
        if (!readiness) {
            failure = failureOf(readiness.error());
            break;
        }
        // Being available is not enough. If the approval returned one set of pins and the summary
        // reports another, the two answers contradict each other and neither is published.
        if (readiness->kind != ScenarioGenerationPinReadiness::Kind::available || readiness->pins != pins) {
            failure = ServiceError::of(ServiceError::Kind::invalidServerState);
            break;
        }

        // Asked a second time because an edit may have been stored while the summary was being
        // read. The first check cannot see it, and the old approval would otherwise be shown for
        // the new text.
        auto again = co_await receiptStore->receipt(projectID, fileID);
        if (!model)
            co_return;
        if (!again) {
            failure = again.error();
            break;
        }
        if (*again) {
            failure = ServiceError::of(ServiceError::Kind::staleState);
            break;
        }
        if (!model->isLegacyAudioApprovalRequestCurrent(request, stop))
            co_return;
        model->approveLegacyAudioApprovalRequest(request, pins);
        co_return;
    } while (false);

    // Each break follows a test of model with no suspension in between, so the pointer is still
    // valid here.
    co_await model->failLegacyAudioApprovalRequest(std::move(request), std::move(failure), std::move(stop));
}

// Sets the approved state, publishes the pins, then sets the state again if the publication
// changed it. An open review or an unavailable state found afterwards is respected and not
// overwritten.
void AppModel::approveLegacyAudioApprovalRequest(const LegacyApprovalRequest &request,
                                                 const ScenarioGenerationPins &pins)
{
    Q_UNUSED(request);
    m_pins.degradedLegacyApprovalContext.reset();
    setLegacyAudioApprovalState(State::approved(pins));
    qCInfo(lcApp, "legacy audio approval request result=approved");
    m_pins.legacyApprovalRequiresScenarioGenerationBlock = false;
    publishScenarioGeneration(pins, Availability::of(Availability::Kind::available));
    // The publication may have answered with a reset of its own.
    if (!sourceEditReviewAllowed() && m_content.legacyApprovalState.kind != State::Kind::unavailable) {
        m_pins.legacyApprovalRequiresScenarioGenerationBlock = false;
        m_pins.degradedLegacyApprovalContext.reset();
        setLegacyAudioApprovalState(State::approved(pins));
    }
    refreshAudioContentState(std::nullopt);
}

// A cancellation is only logged and a superseded request ends silently. A missing or refused
// sign-in clears the session; the other failures replace approving with a blocked state, except
// forbidden, which denies access.
QCoro::Task<void> AppModel::failLegacyAudioApprovalRequest(LegacyApprovalRequest request,
                                                           std::optional<LegacyAudioApprovalFailure> failure,
                                                           std::stop_token stop)
{
    if (failure && failure->isCancelled()) {
        qCInfo(lcApp, "legacy audio approval request result=cancelled");
        co_return;
    }
    if (!isLegacyAudioApprovalRequestCurrent(request, stop))
        co_return;
    const ServiceError *serviceError = failure ? failure->serviceError() : nullptr;
    // Null for an empty failure, a service error and a store error alike, so the last branch below
    // takes whatever is neither a service nor an API error.
    const APIError *apiError = failure && failure->callError() ? failure->callError()->apiError() : nullptr;
    if ((serviceError && serviceError->kind == ServiceError::Kind::authenticationRequired) ||
        (apiError && apiError->kind == APIError::Kind::unauthorized)) {
        co_await scheduleUnauthorizedSessionClear(request.sessionGeneration, false);
        co_return;
    }
    if (serviceError) {
        // Remembering the context lets later evaluations of the same project and file keep showing
        // the degraded transcript instead of checking again.
        if (serviceError->kind == ServiceError::Kind::degradedTranscript)
            m_pins.degradedLegacyApprovalContext = request.context;
        setLegacyAudioApprovalState(State::blocked(*serviceError));
        qCInfo(lcApp, "legacy audio approval request result=blocked reason=%s", serviceError->reasonCode());
    } else if (apiError) {
        // Leaves at once, because the called method decides about the content refresh itself and
        // the one at the end must not follow it.
        if (apiError->kind == APIError::Kind::forbidden) {
            failLegacyApprovalOnInvalidServerState(std::nullopt);
            co_return;
        }
        const bool transient =
            apiError->kind == APIError::Kind::rateLimited || apiError->kind == APIError::Kind::transport;
        setLegacyAudioApprovalState(State::blocked(ServiceError::of(
            transient ? ServiceError::Kind::connectionUnavailable : ServiceError::Kind::invalidServerState)));
        qCInfo(lcApp, "legacy audio approval request result=blocked reason=api_failure");
    } else {
        // Reached, for example, when the token store or the receipt store could not be read.
        setLegacyAudioApprovalState(
            State::blocked(ServiceError::of(ServiceError::Kind::connectionUnavailable)));
        qCInfo(lcApp, "legacy audio approval request result=blocked reason=unexpected_failure");
    }
    refreshAudioContentState(std::nullopt);
}

} // namespace tavlin
