/*
 * Answers each receipt operation with the same error, without suspending or looking at its
 * arguments. Because lookups return an error and not an empty optional or false, a caller can tell
 * a store that cannot answer from one that holds no receipt.
 */
#include "content/UnavailableAudioTranscriptReviewReceiptStore.h"

namespace tavlin {

namespace {
// Shared by the four operations so that they fail alike.
constexpr auto storeUnavailable = AudioTranscriptReviewReceiptStoreError::unavailable;
}

QCoro::Task<AudioTranscriptReviewReceiptStore::Result<std::optional<AudioTranscriptReviewReceipt>>>
UnavailableAudioTranscriptReviewReceiptStore::receipt(QUuid, QUuid)
{
    co_return std::unexpected(storeUnavailable);
}

QCoro::Task<AudioTranscriptReviewReceiptStore::Result<bool>>
UnavailableAudioTranscriptReviewReceiptStore::hasReceipt(QUuid)
{
    co_return std::unexpected(storeUnavailable);
}

QCoro::Task<AudioTranscriptReviewReceiptStore::Result<AudioTranscriptReviewReceipt>>
UnavailableAudioTranscriptReviewReceiptStore::recordReceipt(QUuid, QUuid)
{
    co_return std::unexpected(storeUnavailable);
}

QCoro::Task<AudioTranscriptReviewReceiptStore::Result<void>>
UnavailableAudioTranscriptReviewReceiptStore::consumeReceipt(AudioTranscriptReviewReceipt)
{
    co_return std::unexpected(storeUnavailable);
}

} // namespace tavlin
