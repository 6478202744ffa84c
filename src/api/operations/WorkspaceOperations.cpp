/*
 * Reads a project's workspace summary and works out from it whether story generation may start.
 * The pins call fetches the summary first, then asks the receipt store, fetches the materials only
 * if that store holds something for the project, and last judges capabilities and approvals. The
 * first check that fails ends the call, so the order of the checks decides which answer the caller
 * sees. The Live methods hand their stored client to the free functions and add no logic.
 */
#include "api/operations/WorkspaceOperations.h"

#include "api/APIRequestFrame.h"
#include "api/operations/MaterialsOperations.h"

namespace tavlin {

// When both switches are off the combined value is returned, so a single blocker names everything
// that is off. Pin off with writes on gives approvedVersionCapability; pin on with writes off
// gives resultWriteCapability.
std::optional<ScenarioGenerationServiceBlocker>
serviceBlocker(const GeneratedAPI::WorkspaceCapabilities &capabilities)
{
    using B = ScenarioGenerationServiceBlocker;
    if (!capabilities.approvedDownstreamPin)
        return capabilities.downstreamAudioWrites ? B::approvedVersionCapability
                                                  : B::approvedVersionAndResultWriteCapabilities;
    if (!capabilities.downstreamAudioWrites)
        return B::resultWriteCapability;
    return std::nullopt;
}

QCoro::Task<APICallOutcome<GeneratedAPI::ProjectWorkspaceSummary>>
workspaceSummary(APIClient client, QUuid projectID, QString token, std::stop_token stop)
{
    APIRequestSpec spec;
    spec.operation = APIOperation::workspaceSummary;
    spec.pathParameters = {{QStringLiteral("project_id"), pathUUID(projectID)}};
    spec.token = std::move(token);
    auto result = co_await performRequest<GeneratedAPI::ProjectWorkspaceSummary>(client, std::move(spec),
                                                                                 std::move(stop));
    if (!result)
        co_return std::unexpected(std::move(result.error()));
    co_return std::move(result->body);
}

QCoro::Task<ScenarioGenerationPinsOutcome<ScenarioGenerationPinReadiness>>
scenarioGenerationPins(APIClient client, QUuid projectID, QString token, std::stop_token stop)
{
    using Readiness = ScenarioGenerationPinReadiness;
    // token and stop are copied, not moved, because currentMaterials may need them again below.
    auto summary = co_await workspaceSummary(client, projectID, token, stop);
    if (!summary)
        co_return std::unexpected(std::move(summary.error()));
    // workspaceSummary does not compare projects, so a reply for another project has to be stopped
    // here.
    if (summary->projectId != projectID)
        co_return std::unexpected(APIError::invalidResponse);

    // A client without a store fails here even when the service is switched off, since
    // capabilities are judged later.
    if (!client.transcriptReviewReceiptStore)
        co_return std::unexpected(AudioTranscriptReviewReceiptStoreError::unavailable);
    AudioTranscriptReviewReceiptStore &store = *client.transcriptReviewReceiptStore;
    auto anyReceipt = co_await store.hasReceipt(projectID);
    if (!anyReceipt)
        co_return std::unexpected(anyReceipt.error());
    // hasReceipt asks about the whole project; the extra materials request, which tells the
    // current audio file, is made only after a yes.
    if (*anyReceipt) {
        auto materials = co_await currentMaterials(client, projectID, token, stop);
        if (!materials)
            co_return std::unexpected(std::move(materials.error()));
        // With no current audio file there is nothing to match a receipt against, so the checks go
        // on.
        if (const auto audioFileID = materials->audio.fileID) {
            auto receipt = co_await store.receipt(projectID, *audioFileID);
            if (!receipt)
                co_return std::unexpected(receipt.error());
            // A review that no approval has taken up yet: the summary's pins predate it.
            if (*receipt)
                co_return std::unexpected(APIError::contractUnavailable);
        }
    }

    const auto &capabilities = summary->capabilities;
    // Judged before the approvals: with writes off and no sync run the answer is serviceDisabled,
    // not missingApprovedSyncRun.
    if (const auto blocker = serviceBlocker(capabilities))
        co_return Readiness::serviceDisabled(*blocker);
    if (!summary->approvedSyncRun)
        co_return Readiness::missingApprovedSyncRun();
    if (!capabilities.projectTranscriptRead || !capabilities.audioSelects ||
        summary->approvedSyncRun->reviewState != u"approved")
        co_return std::unexpected(APIError::invalidResponse);
    if (!summary->approvedAudioSelects)
        co_return Readiness::missingApprovedAudioSelects();
    const auto &selects = *summary->approvedAudioSelects;
    // A revision of 0 is refused just like an outdated selection; 1 is the lowest that passes.
    if (selects.outdated || selects.projectTranscriptRevision < 1)
        co_return std::unexpected(APIError::invalidResponse);
    co_return Readiness::available({summary->approvedSyncRun->id, selects.projectTranscriptId,
                                    selects.projectTranscriptRevision, selects.id});
}

QCoro::Task<APICallOutcome<GeneratedAPI::ProjectWorkspaceSummary>>
LiveProjectWorkspaceSummaryAPI::workspaceSummary(QUuid projectID, QString token, std::stop_token stop)
{
    // The tavlin:: qualifier is needed, as the bare name would find this member first. The client
    // goes by value, so the task works on its own copy.
    return tavlin::workspaceSummary(m_client, projectID, std::move(token), std::move(stop));
}

QCoro::Task<ScenarioGenerationPinsOutcome<ScenarioGenerationPinReadiness>>
LiveProjectWorkspaceSummaryAPI::scenarioGenerationPins(QUuid projectID, QString token, std::stop_token stop)
{
    return tavlin::scenarioGenerationPins(m_client, projectID, std::move(token), std::move(stop));
}

} // namespace tavlin
