/*
 * Builds timeline file names from free text under a limit of 255 UTF-8 bytes. safeTimelineFilename
 * takes the last path piece, drops one timeline ending, has safeFilenameWords clean and shorten
 * the stem, and adds the target's extension. filenameWithin does no cleaning and shortens a stem
 * only to make room for a suffix. Both cut through leadingCharacters, which watches grapheme
 * clusters and bytes together.
 */
#include "content/TimelineFilename.h"

#include "api/TextPredicates.h"

#include <QChar>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace tavlin {

namespace {

constexpr int maximumCharacters = 100;
// The longest file name most file systems take.
constexpr qsizetype maximumFilenameBytes = 255;

bool isKeptScalar(char32_t scalar)
{
    return scalar == U' ' || scalar == U'-' || scalar == U'_' || isAlphanumericScalar(scalar);
}

// Unpaired surrogates are not kept, so the result is valid UTF-16.
QString spacesForForeignScalars(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is judged as one scalar and kept or replaced whole. Stepping past its
        // low half keeps that half from adding a second space.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (isKeptScalar(QChar::surrogateToUcs4(text[i], text[i + 1])))
                result.append(text.sliced(i, 2));
            else
                result.append(u' ');
            ++i;
        } else if (!text[i].isSurrogate() && isKeptScalar(text[i].unicode())) {
            result.append(text[i]);
        } else {
            result.append(u' ');
        }
    }
    return result;
}

qsizetype utf8Size(QStringView text)
{
    qsizetype bytes = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // For example "é" counts 2 and "€" counts 3.
        bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : c.isSurrogate() ? 2 : 3; // a pair makes 4
    }
    return bytes;
}

// The first maximumCharacters grapheme clusters that fit byteBudget.
QStringView leadingCharacters(QStringView text, qsizetype byteBudget)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text.constData(), text.size());
    qsizetype end = 0;
    qsizetype bytes = 0;
    for (int count = 0; count < maximumCharacters; ++count) {
        const qsizetype next = clusters.toNextBoundary();
        if (next < 0)
            break;
        bytes += utf8Size(text.sliced(end, next - end));
        // end moves only once a cluster is known to fit, so a base letter and its combining marks
        // are kept or dropped together.
        if (bytes > byteBudget)
            break;
        end = next;
    }
    return text.first(end);
}

} // namespace

std::optional<QString> lastPathPiece(QStringView name)
{
    QString path = name.toString();
    path.replace(u'\\', u'/');
    // Skipping empty pieces makes "a\b/" give "b", while "//" leaves no piece at all.
    const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.last();
}

QString safeFilenameWords(QStringView stem, qsizetype extensionSize)
{
    // Only letters, marks, digits, "-", "_" and single inner spaces are left, so there is
    // no dot or outer space to trim.
    const QString words = spacesForForeignScalars(stem).split(u' ', Qt::SkipEmptyParts).join(u' ');
    // "fcpxml" leaves 255 - 1 - 6 = 248 bytes for the stem, "xml" leaves 251.
    return leadingCharacters(words, maximumFilenameBytes - 1 - extensionSize).toString();
}

QString filenameWithin(QStringView stem, const QString &suffix)
{
    // "-Premiere.xml" takes 13 bytes and leaves 242. A suffix over 255 bytes makes the budget
    // negative, so the stem vanishes and the suffix is returned whole.
    const qsizetype budget = maximumFilenameBytes - utf8Size(suffix);
    if (utf8Size(stem) <= budget)
        return stem.toString() + suffix;
    QStringView kept = leadingCharacters(stem, budget);
    while (kept.endsWith(u' '))
        kept.chop(1);
    return kept.toString() + suffix;
}

std::expected<QString, FCPXMLDeliveryError> safeTimelineFilename(QStringView name,
                                                                 TimelineDeliveryTarget target)
{
    const std::optional<QString> piece = lastPathPiece(name);
    if (!piece)
        return std::unexpected(FCPXMLDeliveryError::invalidFilename);
    QStringView stem = *piece;
    // The ending goes before cleaning, which would turn its dot into a space. For finalCut,
    // "Cuts/Day 1: intro.XML" becomes "Day 1: intro" here and "Day 1 intro.fcpxml" at the end.
    if (stem.endsWith(QLatin1StringView(".fcpxml"), Qt::CaseInsensitive))
        stem.chop(7);
    else if (stem.endsWith(QLatin1StringView(".xml"), Qt::CaseInsensitive))
        stem.chop(4);

    const QLatin1StringView extension = timelineFileExtension(target);
    const QString kept = safeFilenameWords(stem, extension.size());
    if (kept.isEmpty())
        return std::unexpected(FCPXMLDeliveryError::invalidFilename);
    return kept + u'.' + extension;
}

} // namespace tavlin
