#include "core/Graphemes.h"

#include <QTextBoundaryFinder>

namespace tavlin {

qsizetype graphemeCount(QStringView text, qsizetype countAtMost)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (count <= countAtMost && finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace tavlin
