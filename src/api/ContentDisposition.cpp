/*
 * Reads the file name out of a Content-Disposition header value and gives none as soon as
 * something is malformed. contentDispositionFilename splits the value at semicolons outside
 * quotes, requires the type attachment, and passes each file name parameter to the decoder for its
 * form. A damaged parameter rejects the whole header, even when the other form is readable.
 */
#include "api/ContentDisposition.h"

#include "core/HexDigit.h"

#include <QByteArray>
#include <QChar>
#include <QStringDecoder>

namespace tavlin {

namespace {

bool isHeaderSpace(QChar c)
{
    return c.unicode() == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHeaderSpace(text[begin]))
        ++begin;
    while (end > begin && isHeaderSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool isAsciiLetterOrDigit(char16_t u)
{
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

// Characters that may stand unescaped in an extended value. The percent sign, quotes and space are
// not among them.
bool isAttributeCharacter(char16_t u)
{
    return isAsciiLetterOrDigit(u) || QStringView(u"!#$&+-.^_`|~").contains(QChar(u));
}

} // namespace

QString headerValueText(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    // Bytes that are not valid UTF-8 are read as Latin-1, which cannot fail: a lone 0xE9 becomes
    // é.
    if (decoder.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

bool containsHeaderControlCharacter(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// Splits at semicolons outside quotes and keeps quotes and backslashes in the pieces, because
// decodeQuotedFilename needs them. For example, attachment; filename="a;b" gives two pieces, the
// second still holding "a;b" with its quotes and leading space.
std::optional<QStringList> splitHeaderParameters(QStringView text)
{
    QStringList pieces;
    QString piece;
    bool inQuotes = false;
    bool escaped = false;
    for (const QChar c : text) {
        if (!inQuotes) {
            if (c == u';') {
                pieces.append(piece);
                piece.clear();
                continue;
            }
            if (c == u'"')
                inQuotes = true;
        } else if (escaped) {
            // The character after a backslash is taken as it is, so an escaped quote does not end
            // the quoted part.
            escaped = false;
        } else if (c == u'\\') {
            escaped = true;
        } else if (c == u'"') {
            inQuotes = false;
        }
        piece.append(c);
    }
    if (inQuotes || escaped)
        return std::nullopt;
    // The last piece is appended even when empty, so a successful result has at least one element
    // and the caller can use first(). A trailing semicolon gives an empty last piece.
    pieces.append(piece);
    return pieces;
}

std::optional<QString> decodeQuotedFilename(QStringView value)
{
    // The size check keeps a single quote character from serving as both the opening and the
    // closing one.
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
        return std::nullopt;
    const QStringView inner = value.sliced(1, value.size() - 2);
    QString name;
    name.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        if (c != u'\\') {
            name.append(c);
            continue;
        }
        // A backslash right before the closing quote has nothing to escape.
        if (i + 1 == inner.size())
            return std::nullopt;
        const QChar next = inner[i + 1];
        if (next == u'\\' || next == u'"') {
            name.append(next);
            ++i;
        } else {
            // A backslash escapes only a backslash or a quote; before any other character it stays
            // in the name, so a\b is kept unchanged.
            name.append(c);
        }
    }
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

// Decodes charset'language'encoded text: UTF-8'en'na%C3%AFve.txt gives naïve.txt. The language may
// be empty, but both apostrophes must be there.
std::optional<QString> decodeExtendedFilename(QStringView value)
{
    const qsizetype first = value.indexOf(u'\'');
    if (first < 0)
        return std::nullopt;
    const qsizetype second = value.indexOf(u'\'', first + 1);
    if (second < 0)
        return std::nullopt;
    const QStringView charset = value.first(first);
    const QStringView language = value.sliced(first + 1, second - first - 1);
    const QStringView encoded = value.sliced(second + 1);
    if (charset.compare(u"UTF-8", Qt::CaseInsensitive) != 0 || containsNonLanguageTagCharacter(language))
        return std::nullopt;

    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char16_t u = encoded[i].unicode();
        if (u == u'%') {
            // Both digits must lie inside the text: for "%4" the size is 2 and i + 2 is 2, so it
            // is refused.
            if (i + 2 >= encoded.size())
                return std::nullopt;
            const int high = hexDigitValue(encoded[i + 1].unicode());
            const int low = hexDigitValue(encoded[i + 2].unicode());
            if (high < 0 || low < 0)
                return std::nullopt;
            // "%41" gives 4 * 16 + 1 = 65, the letter A. Bytes are collected first and decoded
            // together, since one character may span several escapes.
            bytes.append(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (isAttributeCharacter(u)) {
            bytes.append(static_cast<char>(u));
        } else {
            return std::nullopt;
        }
    }
    if (bytes.isEmpty())
        return std::nullopt;

    // Stateless, and a leading byte-order mark stays in the text: the bytes are read as they are.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString name = decoder.decode(bytes);
    // The control check is repeated on the decoded name because an escape such as %0A is harmless
    // text in the raw header and becomes a line feed only here.
    if (decoder.hasError() || name.isEmpty() || containsHeaderControlCharacter(name))
        return std::nullopt;
    return name;
}

bool containsNonLanguageTagCharacter(QStringView text)
{
    for (const QChar c : text) {
        if (!isAsciiLetterOrDigit(c.unicode()) && c != u'-')
            return true;
    }
    return false;
}

std::optional<QString> contentDispositionFilename(const std::optional<QString> &headerValue)
{
    if (!headerValue || headerValue->isEmpty() || containsHeaderControlCharacter(*headerValue))
        return std::nullopt;
    const std::optional<QStringList> pieces = splitHeaderParameters(*headerValue);
    if (!pieces)
        return std::nullopt;
    if (trimmed(pieces->first()).compare(u"attachment", Qt::CaseInsensitive) != 0)
        return std::nullopt;

    std::optional<QString> plain;
    std::optional<QString> extended;
    bool sawPlain = false;
    bool sawExtended = false;
    for (qsizetype i = 1; i < pieces->size(); ++i) {
        // Piece 0 is the disposition type, so parameters start at 1. The split is at the first
        // equals sign; later ones belong to the value.
        const QStringView piece = pieces->at(i);
        const qsizetype equals = piece.indexOf(u'=');
        if (equals < 0)
            return std::nullopt;
        const QString name = trimmed(piece.first(equals)).toString().toLower();
        const QStringView value = trimmed(piece.sliced(equals + 1));
        if (name.isEmpty() || value.isEmpty())
            return std::nullopt;
        if (name == u"filename") {
            // A repeated parameter makes the header ambiguous, so it gives no name at all instead
            // of picking one.
            if (sawPlain)
                return std::nullopt;
            sawPlain = true;
            plain = decodeQuotedFilename(value);
            if (!plain)
                return std::nullopt;
        } else if (name == u"filename*") {
            if (sawExtended || value.startsWith(u'"'))
                return std::nullopt;
            sawExtended = true;
            extended = decodeExtendedFilename(value);
            if (!extended)
                return std::nullopt;
        }
    }
    // The extended name wins whichever came first in the header. Other parameters are skipped once
    // they have a name and a value, and without a file name parameter the result is none.
    return extended ? extended : plain;
}

} // namespace tavlin
