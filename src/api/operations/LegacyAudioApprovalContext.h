#pragma once

#include "content/AudioTranscriptReviewReceiptStore.h"

#include <QUuid>

#include <optional>

namespace tavlin {

// What the user reviewed before approving: the file's content revision, the approved versions
// the service held, and the transcript review receipt stored at the time.
struct LegacyAudioApprovalContext
{
    QUuid projectID;
    QUuid fileID;
    qint64 contentRevision = 0; // 1 or more
    std::optional<QUuid> expectedApprovedSyncRunID;
    std::optional<QUuid> expectedApprovedAudioSelectsVersionID;
    std::optional<AudioTranscriptReviewReceipt> sourceEditReceipt;

    bool operator==(const LegacyAudioApprovalContext &) const = default;
};

} // namespace tavlin
