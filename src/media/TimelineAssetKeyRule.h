#pragma once

#include <QString>

namespace tavlin {

inline constexpr qsizetype largestTimelineAssetKeyBytes = 512;

// True when any Unicode scalar of the text is whitespace or a line break (the separator
// categories, U+0009 to U+000D and U+0085).
bool containsWhitespaceOrNewline(const QString &text);

// An asset identity text that may be used as a key: "asset://" and at least one more character,
// at most 512 UTF-8 bytes, no whitespace or line break.
bool followsTimelineAssetKeyRule(const QString &text);

} // namespace tavlin
