/*
 * Counts and cuts text by walking grapheme boundaries, stopping once the limit is settled.
 */
#include "core/Graphemes.h"

#include <QTextBoundaryFinder>

namespace tavlin {

qsizetype graphemeCount(QStringView text, qsizetype countAtMost)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    // With countAtMost 3, a text of ten letters stops at 4, enough to show the excess.
    while (count <= countAtMost && finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QStringView leadingGraphemes(QStringView text, qsizetype count)
{
    // A grapheme takes at least one UTF-16 unit.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.first(end);
}

} // namespace tavlin
