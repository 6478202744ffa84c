#pragma once

#include <QString>

namespace tavlin {

// The longest speaker label, counted in Unicode scalars after trimming.
inline constexpr qsizetype maximumSpeakerLabelScalars = 200;

// Trims category Z, tab, U+000A to U+000D and U+0085 at both ends (exactly QChar::isSpace).
inline QString trimmedSpeakerLabel(const QString &label)
{
    return label.trimmed();
}

// Not empty after trimming and at most 200 Unicode scalars long once trimmed.
bool isAcceptableSpeakerLabel(const QString &label);

// The trimmed label is longer than 200 Unicode scalars.
bool isSpeakerLabelTooLong(const QString &label);

// Labels compare as texts do in transcripts: by canonical equivalence.
bool speakerLabelsEqual(const QString &a, const QString &b);

} // namespace tavlin
