#pragma once

#include <QStringView>

#include <limits>

namespace tavlin {

// User-perceived characters (extended grapheme clusters) of text, counted up to one past
// `countAtMost`: a long text costs no more than the limit it is tested against.
qsizetype graphemeCount(QStringView text, qsizetype countAtMost = std::numeric_limits<qsizetype>::max() - 1);

// The first `count` user-perceived characters of text; all of it when it has no more. A cut never
// splits a letter from its accents.
QStringView leadingGraphemes(QStringView text, qsizetype count);

// Whether text has more than `limit` user-perceived characters.
inline bool exceedsGraphemes(QStringView text, qsizetype limit)
{
    return text.size() > limit && graphemeCount(text, limit) > limit;
}

} // namespace tavlin
