#include "content/AudioTranscript.h"

namespace tavlin {

namespace {

bool canonicallyEqual(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool canonicallyEqual(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || canonicallyEqual(*a, *b);
}

} // namespace

bool operator==(const AudioTranscriptSegment &a, const AudioTranscriptSegment &b)
{
    return a.id == b.id && a.index == b.index && a.startTime == b.startTime && a.endTime == b.endTime &&
           canonicallyEqual(a.text, b.text) && canonicallyEqual(a.speaker, b.speaker);
}

bool operator==(const AudioTranscript &a, const AudioTranscript &b)
{
    if (a.fileID != b.fileID || a.durationSeconds != b.durationSeconds || a.segments != b.segments ||
        a.speakers.size() != b.speakers.size())
        return false;
    for (qsizetype i = 0; i < a.speakers.size(); ++i) {
        if (!canonicallyEqual(a.speakers[i], b.speakers[i]))
            return false;
    }
    return true;
}

} // namespace tavlin
