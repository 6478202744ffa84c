/*
 * Trims segment text and judges it by the trimmed form, so white space at the ends never counts
 * towards the limit.
 */
#include "content/AudioTranscriptTextEditRequest.h"

#include "api/TextPredicates.h"

namespace tavlin {

QString trimmedSegmentText(const QString &text)
{
    return text.trimmed();
}

bool isAcceptableSegmentText(const QString &text)
{
    const QString trimmed = trimmedSegmentText(text);
    return !trimmed.isEmpty() && unicodeScalarCount(trimmed) <= maximumTranscriptSegmentTextScalars;
}

} // namespace tavlin
