#pragma once

#include "content/AudioTranscriptReviewReceiptStore.h"

namespace tavlin {

// Used when there is no folder to keep receipts in: every call fails with unavailable.
class UnavailableAudioTranscriptReviewReceiptStore final : public AudioTranscriptReviewReceiptStore
{
public:
    QCoro::Task<Result<std::optional<AudioTranscriptReviewReceipt>>> receipt(QUuid projectID,
                                                                             QUuid fileID) override;
    QCoro::Task<Result<bool>> hasReceipt(QUuid projectID) override;
    QCoro::Task<Result<AudioTranscriptReviewReceipt>> recordReceipt(QUuid projectID, QUuid fileID) override;
    QCoro::Task<Result<void>> consumeReceipt(AudioTranscriptReviewReceipt receipt) override;
};

} // namespace tavlin
