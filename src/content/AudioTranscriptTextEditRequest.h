#pragma once

#include "content/AudioTranscript.h"

#include <QString>
#include <QStringView>
#include <QUuid>

namespace tavlin {

// One segment text edit as the sheet hands it to the model's transcript write.
struct AudioTranscriptTextEditRequest
{
    QUuid fileID;                           // the file of the transcript the edit was opened on
    AudioTranscriptSegment originalSegment; // as it was when the edit was opened
    QString text;                           // already trimmed
    qint64 expectedMaterialRevision = 0;    // the guard's revision when Save was pressed; never sent

    friend bool operator==(const AudioTranscriptTextEditRequest &,
                           const AudioTranscriptTextEditRequest &) = default;
};

inline constexpr qsizetype maximumTranscriptSegmentTextScalars = 10'000;

// The text as it is sent: without white space and line breaks at either end.
QString trimmedSegmentText(const QString &text);

// Whether the trimmed text may be sent: not empty and at most 10,000 Unicode scalars.
bool isAcceptableSegmentText(const QString &text);

} // namespace tavlin
