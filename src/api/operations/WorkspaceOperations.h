#pragma once

#include "core/Expected.h"

#include "api/APIClient.h"
#include "api/APIClientProtocol.h"
#include "api/GeneratedAPIWorkspace.h"
#include "api/operations/ScenarioGenerationPinReadiness.h"
#include "content/AudioTranscriptReviewReceiptStore.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <optional>
#include <stop_token>
#include <variant>

namespace tavlin {

// Why the generation pins could not be read: a failed cloud call or a failed receipt read.
struct ScenarioGenerationPinsError
{
    std::variant<APICallError, AudioTranscriptReviewReceiptStoreError> value;

    ScenarioGenerationPinsError(APICallError error) : value(std::move(error)) {}
    ScenarioGenerationPinsError(APIError error) : value(APICallError(error)) {}
    ScenarioGenerationPinsError(AudioTranscriptReviewReceiptStoreError error) : value(error) {}

    const APICallError *callError() const { return std::get_if<APICallError>(&value); }
    const AudioTranscriptReviewReceiptStoreError *storeError() const
    {
        return std::get_if<AudioTranscriptReviewReceiptStoreError>(&value);
    }

    friend bool operator==(const ScenarioGenerationPinsError &,
                           const ScenarioGenerationPinsError &) = default;
};

template<class T> using ScenarioGenerationPinsOutcome = std::expected<T, ScenarioGenerationPinsError>;

// The summary as the service sent it; the caller compares its project.
QCoro::Task<APICallOutcome<GeneratedAPI::ProjectWorkspaceSummary>>
workspaceSummary(APIClient client, QUuid projectID, QString token, std::stop_token stop);

// Whether story generation may start and with which approved versions. A transcript review
// that no approval has taken up yet (a stored receipt for the current audio file) holds the
// pins back with contractUnavailable; an approval that contradicts itself or the capabilities
// is invalidResponse.
QCoro::Task<ScenarioGenerationPinsOutcome<ScenarioGenerationPinReadiness>>
scenarioGenerationPins(APIClient client, QUuid projectID, QString token, std::stop_token stop);

// The capability a generation or an approval needs and the service has switched off; none
// when approved-version publishing and result writing are both on.
std::optional<ScenarioGenerationServiceBlocker>
serviceBlocker(const GeneratedAPI::WorkspaceCapabilities &capabilities);

class ProjectWorkspaceSummaryAPI
{
public:
    virtual ~ProjectWorkspaceSummaryAPI() = default;
    virtual QCoro::Task<APICallOutcome<GeneratedAPI::ProjectWorkspaceSummary>>
    workspaceSummary(QUuid projectID, QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<ScenarioGenerationPinsOutcome<ScenarioGenerationPinReadiness>>
    scenarioGenerationPins(QUuid projectID, QString token, std::stop_token stop) = 0;
};

class LiveProjectWorkspaceSummaryAPI final : public ProjectWorkspaceSummaryAPI
{
public:
    explicit LiveProjectWorkspaceSummaryAPI(APIClient client) : m_client(std::move(client)) {}
    QCoro::Task<APICallOutcome<GeneratedAPI::ProjectWorkspaceSummary>>
    workspaceSummary(QUuid projectID, QString token, std::stop_token stop) override;
    QCoro::Task<ScenarioGenerationPinsOutcome<ScenarioGenerationPinReadiness>>
    scenarioGenerationPins(QUuid projectID, QString token, std::stop_token stop) override;

private:
    APIClient m_client;
};

} // namespace tavlin
