#pragma once

#include "core/Expected.h"

#include <QUuid>

#include <QCoro/QCoroTask>

#include <expected>
#include <optional>

namespace tavlin {

// The user reviewed, by editing it, the transcript of one cloud audio file; id tells one review
// of the same file from the next.
struct AudioTranscriptReviewReceipt
{
    QUuid projectID;
    QUuid fileID;
    QUuid id;

    bool operator==(const AudioTranscriptReviewReceipt &) const = default;
};

// Carries no text: callers word it.
enum class AudioTranscriptReviewReceiptStoreError { unavailable, corruptData, receiptChanged };

// Receipts of reviewed transcripts, at most one per project and file. An approval consumes the
// receipt it was based on, so one review backs at most one approval.
class AudioTranscriptReviewReceiptStore
{
public:
    template<typename T> using Result = std::expected<T, AudioTranscriptReviewReceiptStoreError>;

    virtual ~AudioTranscriptReviewReceiptStore() = default;

    // The first receipt for the project and file.
    virtual QCoro::Task<Result<std::optional<AudioTranscriptReviewReceipt>>> receipt(QUuid projectID,
                                                                                     QUuid fileID) = 0;
    // Whether any file of the project has a receipt.
    virtual QCoro::Task<Result<bool>> hasReceipt(QUuid projectID) = 0;
    // Replaces the receipt for the project and file with a new one at the end of the list.
    virtual QCoro::Task<Result<AudioTranscriptReviewReceipt>> recordReceipt(QUuid projectID,
                                                                            QUuid fileID) = 0;
    // Removes that very receipt; receiptChanged, and nothing removed, when it is not stored.
    virtual QCoro::Task<Result<void>> consumeReceipt(AudioTranscriptReviewReceipt receipt) = 0;
};

} // namespace tavlin
