#pragma once

#include <QString>
#include <QUuid>

namespace tavlin {

// What the service confirmed for one segment text edit.
struct AudioTranscriptTextEditReceipt
{
    QUuid segmentID;
    QString text;             // the text the service stored, equal to the text sent
    qint64 updatedQuotes = 0; // never negative

    friend bool operator==(const AudioTranscriptTextEditReceipt &,
                           const AudioTranscriptTextEditReceipt &) = default;
};

} // namespace tavlin
