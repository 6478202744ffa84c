/*
 * Keeps the receipts in a plain list behind one mutex, which each method holds from its first line
 * to its return. The coroutines have no co_await in their bodies, so the lock is not held across a
 * suspension there; adding one would change that.
 */
#include "content/InMemoryAudioTranscriptReviewReceiptStore.h"

#include <algorithm>

namespace tavlin {

// The list is taken as given, without a check for repeated pairs.
InMemoryAudioTranscriptReviewReceiptStore::InMemoryAudioTranscriptReviewReceiptStore(
    QList<AudioTranscriptReviewReceipt> receipts)
    : m_receipts(std::move(receipts))
{
}

QCoro::Task<AudioTranscriptReviewReceiptStore::Result<std::optional<AudioTranscriptReviewReceipt>>>
InMemoryAudioTranscriptReviewReceiptStore::receipt(QUuid projectID, QUuid fileID)
{
    const std::lock_guard lock(m_mutex);
    const auto found = std::ranges::find_if(m_receipts, [&](const AudioTranscriptReviewReceipt &r) {
        return r.projectID == projectID && r.fileID == fileID;
    });
    co_return found == m_receipts.cend() ? std::nullopt : std::optional(*found);
}

QCoro::Task<AudioTranscriptReviewReceiptStore::Result<bool>>
InMemoryAudioTranscriptReviewReceiptStore::hasReceipt(QUuid projectID)
{
    const std::lock_guard lock(m_mutex);
    co_return std::ranges::any_of(
        m_receipts, [&](const AudioTranscriptReviewReceipt &r) { return r.projectID == projectID; });
}

QCoro::Task<AudioTranscriptReviewReceiptStore::Result<AudioTranscriptReviewReceipt>>
InMemoryAudioTranscriptReviewReceiptStore::recordReceipt(QUuid projectID, QUuid fileID)
{
    const std::lock_guard lock(m_mutex);
    const AudioTranscriptReviewReceipt recorded{projectID, fileID, QUuid::createUuid()};
    // Dropping the pair's old receipt first keeps one receipt for each recorded pair; the new one
    // goes to the end.
    m_receipts.removeIf([&](const AudioTranscriptReviewReceipt &r) {
        return r.projectID == projectID && r.fileID == fileID;
    });
    m_receipts.append(recorded);
    co_return recorded;
}

QCoro::Task<AudioTranscriptReviewReceiptStore::Result<void>>
InMemoryAudioTranscriptReviewReceiptStore::consumeReceipt(AudioTranscriptReviewReceipt receipt)
{
    const std::lock_guard lock(m_mutex);
    // With no equal receipt the list stays as it was.
    if (!m_receipts.removeOne(receipt))
        co_return std::unexpected(AudioTranscriptReviewReceiptStoreError::receiptChanged);
    co_return {};
}

QList<AudioTranscriptReviewReceipt> InMemoryAudioTranscriptReviewReceiptStore::receipts() const
{
    const std::lock_guard lock(m_mutex);
    // Returns a copy made under the lock, so later changes do not show in it.
    return m_receipts;
}

} // namespace tavlin
