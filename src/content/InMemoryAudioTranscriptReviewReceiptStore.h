#pragma once

#include "content/AudioTranscriptReviewReceiptStore.h"

#include <QList>

#include <mutex>

namespace tavlin {

// Receipts kept for the life of the store; nothing is persisted. Only consumeReceipt fails.
class InMemoryAudioTranscriptReviewReceiptStore final : public AudioTranscriptReviewReceiptStore
{
public:
    InMemoryAudioTranscriptReviewReceiptStore() = default;
    explicit InMemoryAudioTranscriptReviewReceiptStore(QList<AudioTranscriptReviewReceipt> receipts);

    QCoro::Task<Result<std::optional<AudioTranscriptReviewReceipt>>> receipt(QUuid projectID,
                                                                             QUuid fileID) override;
    QCoro::Task<Result<bool>> hasReceipt(QUuid projectID) override;
    QCoro::Task<Result<AudioTranscriptReviewReceipt>> recordReceipt(QUuid projectID, QUuid fileID) override;
    QCoro::Task<Result<void>> consumeReceipt(AudioTranscriptReviewReceipt receipt) override;

    // The stored receipts in list order.
    QList<AudioTranscriptReviewReceipt> receipts() const;

private:
    mutable std::mutex m_mutex;
    QList<AudioTranscriptReviewReceipt> m_receipts;
};

} // namespace tavlin
