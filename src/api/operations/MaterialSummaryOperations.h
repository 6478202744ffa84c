#pragma once

#include "core/Expected.h"

#include "api/APICallError.h"
#include "api/APIClient.h"
#include "api/APIClientProtocol.h"
#include "api/GeneratedAPISummaries.h"
#include "content/AudioMaterialSummary.h"
#include "content/AudioStorySummaryAccepted.h"
#include "content/AudioStorySummaryRequestReceipt.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <optional>
#include <stop_token>

namespace tavlin {

// The application's summary of the service's record: the findings copied as they are, missing
// lists and maps empty, a missing candidate list absent, no expected source revision.
AudioMaterialSummary materialSummary(const GeneratedAPI::StorySummaryResponse &record);

// The summary of a file; none when the service has none (a JSON null). A summary of another
// file is invalidResponse.
QCoro::Task<APICallOutcome<std::optional<AudioMaterialSummary>>>
storySummary(APIClient client, QUuid projectID, QUuid fileID, QString token, std::stop_token stop);

// Asks the service to build a summary in the background. The only type is "shorts"; any other
// is refused with validation before anything else. A reply for another type is invalidResponse.
QCoro::Task<APICallOutcome<AudioStorySummaryAccepted>> requestStorySummary(APIClient client, QUuid projectID,
                                                                           QUuid fileID, QString type,
                                                                           QString token,
                                                                           std::stop_token stop);

// Where a summary request stands. The documented refusals arrive as
// AudioStorySummaryRequestFailure. A reply for another request, of another type, with a
// revision of 0 or less, an unknown status, a summary of another file, or completed without a
// summary is invalidResponse.
QCoro::Task<APICallOutcome<AudioStorySummaryRequestReceipt>>
storySummaryRequest(APIClient client, QUuid projectID, QUuid fileID, QUuid requestID, QString token,
                    std::stop_token stop);

class AudioMaterialSummaryAPI
{
public:
    virtual ~AudioMaterialSummaryAPI() = default;
    virtual QCoro::Task<APICallOutcome<std::optional<AudioMaterialSummary>>>
    storySummary(QUuid projectID, QUuid fileID, QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<AudioStorySummaryAccepted>>
    requestStorySummary(QUuid projectID, QUuid fileID, QString type, QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<AudioStorySummaryRequestReceipt>>
    storySummaryRequest(QUuid projectID, QUuid fileID, QUuid requestID, QString token,
                        std::stop_token stop) = 0;
};

class LiveAudioMaterialSummaryAPI final : public AudioMaterialSummaryAPI
{
public:
    explicit LiveAudioMaterialSummaryAPI(APIClient client) : m_client(std::move(client)) {}

    QCoro::Task<APICallOutcome<std::optional<AudioMaterialSummary>>>
    storySummary(QUuid projectID, QUuid fileID, QString token, std::stop_token stop) override;
    QCoro::Task<APICallOutcome<AudioStorySummaryAccepted>> requestStorySummary(QUuid projectID, QUuid fileID,
                                                                               QString type, QString token,
                                                                               std::stop_token stop) override;
    QCoro::Task<APICallOutcome<AudioStorySummaryRequestReceipt>>
    storySummaryRequest(QUuid projectID, QUuid fileID, QUuid requestID, QString token,
                        std::stop_token stop) override;

private:
    APIClient m_client;
};

} // namespace tavlin
