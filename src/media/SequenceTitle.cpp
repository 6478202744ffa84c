/*
 * Looks for path markers in the trimmed name and, on a match, splits the name at slashes and keeps
 * the last non-empty piece.
 */
#include "media/SequenceTitle.h"

#include <QStringList>

namespace tavlin {

namespace {

bool isWrittenAsPath(QStringView name)
{
    const QStringView text = name.trimmed();
    if (text.startsWith(u'/') || text.contains(u'\\') || text.startsWith(u"~/"))
        return true;
    if (text.startsWith(u"file:", Qt::CaseInsensitive))
        return true;
    // A drive: "C:/…".
    return text.size() >= 3 && text[0].isLetter() && text[0].unicode() < 0x80 && text[1] == u':' &&
           text[2] == u'/';
}

} // namespace

QString sequenceTitle(QStringView name)
{
    if (!isWrittenAsPath(name))
        return name.toString();
    // Backslashes become slashes first so that one split serves both: "D:\Cuts\Day 1\" gives "Day
    // 1".
    QString path = name.toString();
    path.replace(u'\\', u'/');
    const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

} // namespace tavlin
