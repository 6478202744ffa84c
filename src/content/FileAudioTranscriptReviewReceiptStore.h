#pragma once

#include "content/AudioTranscriptReviewReceiptStore.h"

#include <QList>
#include <QString>
#include <QThreadPool>

namespace tavlin {

// The receipts file's document and its reading back: every receipt, or corruptData for a document
// that is not one, or that holds a receipt twice (one pair of project and file, or one id).
QByteArray encodeAudioTranscriptReviewReceipts(const QList<AudioTranscriptReviewReceipt> &receipts);
AudioTranscriptReviewReceiptStore::Result<QList<AudioTranscriptReviewReceipt>>
decodeAudioTranscriptReviewReceipts(const QByteArray &document);

// "receipts.json" in its folder: {"version": 1, "receipts": [{"projectID", "fileID", "id"}]}.
// Every call takes an exclusive flock on "receipts.lock" beside it for the whole read, change and
// write, so stores of several processes on one folder never interleave. Calls on one store run
// one at a time, in order, on the store's own worker thread; nothing is cached between calls.
// A damaged file is never repaired: every call fails with corruptData while it stays damaged.
class FileAudioTranscriptReviewReceiptStore final : public AudioTranscriptReviewReceiptStore
{
public:
    static constexpr QLatin1StringView receiptsFileName{"receipts.json"};
    static constexpr QLatin1StringView lockFileName{"receipts.lock"};

    // An absolute folder path; any other is kept and fails every call with unavailable.
    explicit FileAudioTranscriptReviewReceiptStore(const QString &directoryURL);
    ~FileAudioTranscriptReviewReceiptStore() override;

    const QString &directoryURL() const { return m_directoryURL; }

    QCoro::Task<Result<std::optional<AudioTranscriptReviewReceipt>>> receipt(QUuid projectID,
                                                                             QUuid fileID) override;
    QCoro::Task<Result<bool>> hasReceipt(QUuid projectID) override;
    QCoro::Task<Result<AudioTranscriptReviewReceipt>> recordReceipt(QUuid projectID, QUuid fileID) override;
    QCoro::Task<Result<void>> consumeReceipt(AudioTranscriptReviewReceipt receipt) override;

private:
    QString m_directoryURL;
    QThreadPool m_worker;
};

} // namespace tavlin
