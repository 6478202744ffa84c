/*
 * Checks speaker labels for length and compares them.
 */
#include "content/AudioTranscriptSpeakerLabel.h"

#include "api/TextPredicates.h"

namespace tavlin {

bool isAcceptableSpeakerLabel(const QString &label)
{
    const QString trimmed = trimmedSpeakerLabel(label);
    return !trimmed.isEmpty() && unicodeScalarCount(trimmed) <= maximumSpeakerLabelScalars;
}

bool isSpeakerLabelTooLong(const QString &label)
{
    return unicodeScalarCount(trimmedSpeakerLabel(label)) > maximumSpeakerLabelScalars;
}

// Neither trims nor folds case. A precomposed "é" equals "e" plus a combining accent; identical
// strings skip the normalization.
bool speakerLabelsEqual(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace tavlin
