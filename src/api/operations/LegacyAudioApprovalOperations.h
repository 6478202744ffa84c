#pragma once

#include "core/Expected.h"

#include "api/APIClient.h"
#include "api/APIClientProtocol.h"
#include "api/GeneratedAPIApproval.h"
#include "api/operations/LegacyAudioApprovalContext.h"
#include "api/operations/LegacyAudioApprovalReview.h"
#include "api/operations/LegacyAudioApprovalServiceError.h"
#include "content/AudioTranscriptReviewReceiptStore.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <stop_token>
#include <variant>

namespace tavlin {

// Why a review or an approval ended without a result: the service's refusal, a failure of a
// cloud call (request frame, a 403, the reads of the review, cancellation) or of the receipt
// store.
struct LegacyAudioApprovalFailure
{
    std::variant<LegacyAudioApprovalServiceError, APICallError, AudioTranscriptReviewReceiptStoreError> value;

    LegacyAudioApprovalFailure(LegacyAudioApprovalServiceError error) : value(error) {}
    LegacyAudioApprovalFailure(LegacyAudioApprovalServiceError::Kind kind)
        : value(LegacyAudioApprovalServiceError::of(kind))
    {
    }
    LegacyAudioApprovalFailure(APICallError error) : value(std::move(error)) {}
    LegacyAudioApprovalFailure(APIError error) : value(APICallError(error)) {}
    LegacyAudioApprovalFailure(AudioTranscriptReviewReceiptStoreError error) : value(error) {}

    const LegacyAudioApprovalServiceError *serviceError() const
    {
        return std::get_if<LegacyAudioApprovalServiceError>(&value);
    }
    const APICallError *callError() const { return std::get_if<APICallError>(&value); }
    const AudioTranscriptReviewReceiptStoreError *storeError() const
    {
        return std::get_if<AudioTranscriptReviewReceiptStoreError>(&value);
    }
    bool isCancelled() const { return callError() && callError()->isCancelled(); }

    friend bool operator==(const LegacyAudioApprovalFailure &, const LegacyAudioApprovalFailure &) = default;
};

template<class T> using LegacyAudioApprovalOutcome = std::expected<T, LegacyAudioApprovalFailure>;

// Whether the file's completed transcript needs approval as generator input, is already
// approved, or cannot be approved on this service; when needed, what the approval must rest on.
QCoro::Task<LegacyAudioApprovalOutcome<LegacyAudioApprovalReview>>
legacyAudioApprovalReview(APIClient client, QUuid projectID, QUuid fileID, QString token,
                          std::stop_token stop);

// The service's answer whether the context's file revision can be approved, as decoded; the
// review checks it.
QCoro::Task<LegacyAudioApprovalOutcome<GeneratedAPI::PreflightResponse>>
legacyAudioApprovalPreflight(APIClient client, LegacyAudioApprovalContext context, QString token,
                             std::stop_token stop);

// Approves under the guards of a reviewed context: nothing is sent when the stored review
// receipt changed since; after the service approved, the receipt is consumed. When the reply is
// lost or unreadable, the service's approval is read back: approved versions current for the
// context's file revision count as the approval, and its failure stands otherwise.
QCoro::Task<LegacyAudioApprovalOutcome<ScenarioGenerationPins>>
approveLegacyAudio(APIClient client, LegacyAudioApprovalContext context, QString token, std::stop_token stop);

class LegacyAudioApprovalAPI
{
public:
    virtual ~LegacyAudioApprovalAPI() = default;
    virtual QCoro::Task<LegacyAudioApprovalOutcome<LegacyAudioApprovalReview>>
    legacyAudioApprovalReview(QUuid projectID, QUuid fileID, QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<LegacyAudioApprovalOutcome<ScenarioGenerationPins>>
    approveLegacyAudio(LegacyAudioApprovalContext context, QString token, std::stop_token stop) = 0;
};

class LiveLegacyAudioApprovalAPI final : public LegacyAudioApprovalAPI
{
public:
    explicit LiveLegacyAudioApprovalAPI(APIClient client) : m_client(std::move(client)) {}
    QCoro::Task<LegacyAudioApprovalOutcome<LegacyAudioApprovalReview>>
    legacyAudioApprovalReview(QUuid projectID, QUuid fileID, QString token, std::stop_token stop) override;
    QCoro::Task<LegacyAudioApprovalOutcome<ScenarioGenerationPins>>
    approveLegacyAudio(LegacyAudioApprovalContext context, QString token, std::stop_token stop) override;

private:
    APIClient m_client;
};

} // namespace tavlin
