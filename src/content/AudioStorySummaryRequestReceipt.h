#pragma once

#include "content/AudioMaterialSummary.h"

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace tavlin {

enum class AudioStorySummaryRequestStatus { processing, completed };

// Exact, case-sensitive; none for any other word.
inline std::optional<AudioStorySummaryRequestStatus> audioStorySummaryRequestStatus(QStringView text)
{
    if (text == u"processing")
        return AudioStorySummaryRequestStatus::processing;
    if (text == u"completed")
        return AudioStorySummaryRequestStatus::completed;
    return std::nullopt;
}

// Where a background summary request stands. A completed receipt always carries its summary.
struct AudioStorySummaryRequestReceipt
{
    QUuid requestID;
    QString type;
    AudioStorySummaryRequestStatus status = AudioStorySummaryRequestStatus::processing;
    qint64 sourceRevision = 0; // greater than 0
    std::optional<AudioMaterialSummary> summary;

    friend bool operator==(const AudioStorySummaryRequestReceipt &,
                           const AudioStorySummaryRequestReceipt &) = default;
};

} // namespace tavlin
