/*
 * Decides whether a text may stand in a stored snapshot, by its length, its control characters and
 * any path in it. The path search cuts the text into grapheme clusters and looks for a path
 * opening only where a token can begin. The snapshot text rule runs that search and then tests
 * some prefixes again on raw code units, while asset references follow a rule of their own.
 */
#include "media/TimelinePreviewSnapshotText.h"

#include "api/TextPredicates.h"

#include <QTextBoundaryFinder>

#include <vector>

namespace tavlin {

namespace {

// Counted in UTF-8 bytes, not characters: 200 three-byte characters make 600 bytes and are
// refused.
constexpr qsizetype longestText = 512;


bool isWhitespaceScalar(char32_t scalar)
{
    return QChar::isSpace(scalar);
}

char32_t firstScalar(QStringView text)
{
    char32_t first = 0;
    anyScalar(text, [&](char32_t scalar) {
        first = scalar;
        return true;
    });
    return first;
}

bool isWhitespaceCharacter(QStringView cluster)
{
    return !cluster.isEmpty() && isWhitespaceScalar(firstScalar(cluster));
}

// The one-unit size test makes a "/" with a combining mark a different character, since the two
// form one cluster.
bool isCharacter(QStringView cluster, char16_t c)
{
    return cluster.size() == 1 && cluster.front() == c;
}

bool isBoundary(QStringView cluster)
{
    if (isWhitespaceCharacter(cluster))
        return true;
    if (cluster.size() != 1)
        return false;
    switch (cluster.front().unicode()) {
    case u':':
    case u'=':
    case u'(':
    case u'[':
    case u'{':
    case u'<':
    case u'>':
    case u'|':
    case u'"':
    case u'\'':
        return true;
    default:
        return false;
    }
}

bool isASCIILetter(char32_t scalar)
{
    return (scalar >= U'A' && scalar <= U'Z') || (scalar >= U'a' && scalar <= U'z');
}

// A text never has more UTF-16 code units than UTF-8 bytes, so a long one is refused unencoded.
bool fitsUtf8Limit(QStringView text, qsizetype limit)
{
    return text.size() <= limit && text.toUtf8().size() <= limit;
}

bool hasSafeAssetRest(QStringView rest)
{
    return !rest.isEmpty() && !anyScalar(rest, [](char32_t scalar) {
        return scalar == U'/' || scalar == U'\\' || isWhitespaceScalar(scalar);
    });
}

} // namespace

bool containsLocalPath(QStringView text)
{
    if (text.isEmpty())
        return false;
    std::vector<QStringView> characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            characters.push_back(text.sliced(start, end - start));
        start = end;
    }
    const size_t count = characters.size();
    for (size_t i = 0; i < count; ++i) {
        // Only the first cluster of a token is tested: in "a/b" the slash follows "a" and is
        // skipped, in "x=/b" it follows "=" and counts.
        if (i > 0 && !isBoundary(characters[i - 1]))
            continue;
        const QStringView c = characters[i];
        if (isCharacter(c, u'/') && i + 1 < count && !isWhitespaceCharacter(characters[i + 1]))
            return true;
        if (isCharacter(c, u'\\') && i + 1 < count && isCharacter(characters[i + 1], u'\\'))
            return true;
        // For "C:/x" the letter is at i, the colon at i + 1 and the slash at i + 2; the size test
        // keeps both lookups in range.
        if (i + 2 < count && isCharacter(characters[i + 1], u':') &&
            (isCharacter(characters[i + 2], u'/') || isCharacter(characters[i + 2], u'\\')) &&
            isASCIILetter(firstScalar(c)))
            return true;
    }
    return false;
}

bool isSafeSnapshotText(const std::optional<QString> &text)
{
    if (!text)
        return true;
    const QString &value = *text;
    if (!fitsUtf8Limit(value, longestText) || containsControlCharacter(value))
        return false;
    if (value.toLower().contains(QLatin1String("file://")) || containsLocalPath(value))
        return false;
    // Catches what the cluster search lets pass: a lone "/", which has no cluster after it, or a
    // "/" carrying a combining mark.
    if (value.startsWith(u'/')) {
        const QStringView rest = QStringView(value).sliced(1);
        if (rest.isEmpty() || !isWhitespaceScalar(firstScalar(rest)))
            return false;
    }
    // The search misses "~/x", because "~" before the slash is no boundary.
    if (value.startsWith(QLatin1String("~/")) || value.startsWith(QLatin1String("\\\\")))
        return false;
    if (value.size() >= 3 && isASCIILetter(value[0].unicode()) && value[1] == u':' &&
        (value[2] == u'/' || value[2] == u'\\'))
        return false;
    return true;
}

bool isSafeAssetReference(const std::optional<QString> &value)
{
    if (!value)
        return true;
    static const QLatin1String scheme("asset://");
    if (!value->startsWith(scheme) || !fitsUtf8Limit(*value, longestText))
        return false;
    return hasSafeAssetRest(QStringView(*value).sliced(scheme.size())) && !containsControlCharacter(*value);
}

bool containsNonTokenCharacter(QStringView text)
{
    return anyScalar(text, [](char32_t scalar) {
        return !isAlphanumericScalar(scalar) && scalar != U'-' && scalar != U'_' && scalar != U'.';
    });
}

} // namespace tavlin
