// The transcript review receipts file read back from arbitrary bytes: no crash, no receipt twice
// in what is read, and what is read writes out as a document that reads back the same.

#include "FuzzRequire.h"
#include "content/FileAudioTranscriptReviewReceiptStore.h"

#include <QByteArray>
#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using tavlin::fuzz::require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray document(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto receipts = tavlin::decodeAudioTranscriptReviewReceipts(document);
    if (!receipts) {
        require(receipts.error() == tavlin::AudioTranscriptReviewReceiptStoreError::corruptData);
        return 0;
    }
    QSet<QUuid> ids;
    for (const tavlin::AudioTranscriptReviewReceipt &receipt : *receipts)
        ids.insert(receipt.id);
    require(ids.size() == receipts->size());
    const auto again =
        tavlin::decodeAudioTranscriptReviewReceipts(tavlin::encodeAudioTranscriptReviewReceipts(*receipts));
    require(again && *again == *receipts);
    return 0;
}
