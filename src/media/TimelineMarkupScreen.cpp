/*
 * Turns a timeline's bytes into UTF-8 and then screens that text in place, without building a
 * tree. Decoding comes first because the screen compares the XML declaration with the encoding the
 * bytes were read in. The screen makes two passes: a walk over the prolog finds the one document
 * type declaration that is allowed, and a scan from byte 0 applies the limits and accepts a
 * doctype only at the offset the walk recorded. Both passes work with byte offsets into the same
 * UTF-8 array, which must stay unchanged during the call. The first breach ends the work with its
 * error.
 */
#include "media/TimelineMarkupScreen.h"

#include <QRegularExpression>
#include <QStringList>

#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tavlin {

// The public header spells the number out without including libxml2; a library built with another
// limit stops the build here, so the two cannot drift apart.
static_assert(largestTextNodeSize == XML_MAX_TEXT_LENGTH, "the bound of one text is the parser's own");

namespace {

using Error = TimelineSanitizerError;

constexpr std::string_view declarationStart = "<?xml";
constexpr std::string_view instructionStart = "<?";
constexpr std::string_view instructionEnd = "?>";
constexpr std::string_view commentStart = "<!--";
constexpr std::string_view commentEnd = "-->";
constexpr std::string_view cdataStart = "<![CDATA[";
constexpr std::string_view cdataEnd = "]]>";
constexpr std::string_view doctypeKeyword = "<!DOCTYPE";
constexpr std::string_view entityKeyword = "<!ENTITY";

bool isScreenSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Needs at <= text.size(): the subtraction is unsigned and would wrap for a larger offset. Only
// ASCII letters are folded, so the result does not depend on the locale.
bool hasPrefixIgnoringAsciiCase(std::string_view text, std::size_t at, std::string_view prefix)
{
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t k = 0; k < prefix.size(); ++k) {
        if (asciiLower(text[at + k]) != asciiLower(prefix[k]))
            return false;
    }
    return true;
}

// An offset equal to the size is fine and matches nothing, which the prolog walk relies on at the
// end of the text; substr throws for a larger one.
bool hasPrefix(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.substr(at).starts_with(prefix);
}

// Whether a declaration keyword that could bring in a document type or entities hides in a span.
bool containsDeclarationKeyword(std::string_view span)
{
    // The search resumes one byte after each "<", not after a whole construct, so "<<!ENTITY" is
    // still caught at its second "<".
    for (std::size_t at = span.find('<'); at != std::string_view::npos; at = span.find('<', at + 1)) {
        if (hasPrefixIgnoringAsciiCase(span, at, doctypeKeyword) ||
            hasPrefixIgnoringAsciiCase(span, at, entityKeyword))
            return true;
    }
    return false;
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A plain "UTF-16" label leaves the byte order open and so agrees with either mark, while
// "UTF-16LE" must match the order actually read. A UTF-8 label on text that came in as UTF-16 is
// refused.
bool acceptsDeclaredEncoding(TimelineTextEncoding encoding, const QString &name)
{
    const auto is = [&name](QLatin1StringView accepted) {
        return name.compare(accepted, Qt::CaseInsensitive) == 0;
    };
    switch (encoding) {
    case TimelineTextEncoding::utf8:
        return is(QLatin1StringView("UTF-8"));
    case TimelineTextEncoding::utf16LittleEndian:
        return is(QLatin1StringView("UTF-16")) || is(QLatin1StringView("UTF-16LE"));
    case TimelineTextEncoding::utf16BigEndian:
        return is(QLatin1StringView("UTF-16")) || is(QLatin1StringView("UTF-16BE"));
    }
    return false;
}

// A declaration that never mentions "encoding" passes. Once the word appears it must be in the
// form the pattern reads, so encoding=UTF-8 without quotes is refused rather than ignored.
bool checkDeclaredEncoding(std::string_view declaration, TimelineTextEncoding encoding)
{
    const QString text = fromUtf8(declaration);
    if (!text.contains(QLatin1StringView("encoding"), Qt::CaseInsensitive))
        return true;
    // Compiled once and shared by later calls. The \1 makes the closing quote the same character
    // as the opening one, and the name is the second capture: encoding='utf-8' gives utf-8.
    static const QRegularExpression pattern(
        QStringLiteral("(?i)\\bencoding\\s*=\\s*(['\\\"])([A-Za-z0-9._-]+)\\1"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() && acceptsDeclaredEncoding(encoding, match.captured(2));
}

// Holds offsets rather than pointers. The scan compares start with its own position to recognise
// this declaration, and jumps to end to pass it.
struct Doctype
{
    QString name;
    std::size_t start = 0; // the "<" of "<!DOCTYPE"
    std::size_t end = 0;   // just after its ">"
};

std::size_t skipScreenSpace(std::string_view text, std::size_t at)
{
    while (at < text.size() && isScreenSpace(text[at]))
        ++at;
    return at;
}

// The prolog after the XML declaration: comments, processing instructions other than a second
// declaration, and at most one bare document type declaration, then the root's "<".
std::expected<std::optional<Doctype>, Error> walkProlog(std::string_view text, std::size_t at)
{
    std::optional<Doctype> doctype;
    // Each branch either moves at past one complete construct or refuses the text, so the loop
    // always advances until something else, normally the root's tag, breaks it.
    while (true) {
        at = skipScreenSpace(text, at);
        if (hasPrefix(text, at, commentStart)) {
            const std::size_t end = text.find(commentEnd, at);
            if (end == std::string_view::npos)
                return std::unexpected(Error::invalidXML);
            at = end + commentEnd.size();
        } else if (hasPrefix(text, at, instructionStart)) {
            // This is a prefix test in any letter case, so besides a second declaration it refuses
            // every prolog instruction whose target begins with "xml", such as "<?xml-stylesheet".
            if (hasPrefixIgnoringAsciiCase(text, at, declarationStart))
                return std::unexpected(Error::invalidXML);
            const std::size_t end = text.find(instructionEnd, at);
            if (end == std::string_view::npos)
                return std::unexpected(Error::invalidXML);
            // Matches upper case only. A "<!doctype" in other letter case leaves the loop as if it
            // were the root, and no doctype is returned; the scan then refuses it, because it
            // matches the keyword in any case and finds no recorded offset.
            at = end + instructionEnd.size();
        } else if (hasPrefix(text, at, doctypeKeyword)) {
            const std::size_t afterKeyword = at + doctypeKeyword.size();
            if (doctype || afterKeyword >= text.size() || !isScreenSpace(text[afterKeyword]))
                return std::unexpected(Error::invalidXML);
            // The first ">" is enough because only a bare name may stand before it. With an
            // internal subset, "<!DOCTYPE fcpxml [<!ENTITY a 'b'>" yields the name "fcpxml
            // [<!ENTITY a 'b'", which the comparison below refuses; a system or public identifier
            // fails the same way.
            const std::size_t close = text.find('>', afterKeyword + 1);
            if (close == std::string_view::npos)
                return std::unexpected(Error::invalidXML);
            const QString name = fromUtf8(text.substr(afterKeyword, close - afterKeyword)).trimmed();
            if (name != QLatin1StringView("fcpxml") && name != QLatin1StringView("xmeml"))
                return std::unexpected(Error::invalidXML);
            doctype = Doctype{name, at, close + 1};
            at = close + 1;
        } else {
            break;
        }
    }
    at = skipScreenSpace(text, at);
    // Refuses an empty text, one that ends with the prolog, and stray characters before the root.
    if (at >= text.size() || text[at] != '<')
        return std::unexpected(Error::invalidXML);
    return doctype;
}

// "<?xml" opens the declaration only as the whole target: "<?xml0000?>" is another instruction, which
// the prolog walk then refuses.
bool startsWithDeclaration(std::string_view text)
{
    if (!text.starts_with(declarationStart))
        return false;
    const std::size_t after = declarationStart.size();
    return after < text.size() && (isScreenSpace(text[after]) || hasPrefix(text, after, instructionEnd));
}

// Names are case-sensitive, as in XML. Since no declaration of an entity gets through the screen,
// these five are the only named references that can have a meaning.
bool isPredefinedEntity(std::string_view name)
{
    return name == "amp" || name == "lt" || name == "gt" || name == "apos" || name == "quot";
}

// The most attributes the start tag at text[at] can give the parser: every "=" outside its quoted
// values, up to its ">" or the next "<", which neither a name nor a value may hold. A value opens at
// a quote after "=" as the parser opens it, so a quoted ">" or "=" neither ends the tag nor counts;
// wherever the parser gives up on a malformed tag, it has read no more attributes than counted
// here. Counting stops past the limit.
qint64 startTagAttributeBound(std::string_view text, std::size_t at, qint64 limit)
{
    const std::size_t size = text.size();
    qint64 count = 0;
    // The count stops at limit + 1, enough for the caller to see the breach. For <a b="x>y" c='1'>
    // the first "=" counts one, its value is skipped together with the ">", the second counts two,
    // and the final ">" ends the loop with 2.
    for (std::size_t k = at + 1; k < size && count <= limit; ++k) {
        const char c = text[k];
        if (c == '>' || c == '<')
            break;
        if (c != '=')
            continue;
        ++count;
        std::size_t value = k + 1;
        while (value < size && isScreenSpace(text[value]))
            ++value;
        if (value >= size || (text[value] != '"' && text[value] != '\'')) {
            // Steps back one so that the loop's increment lands on the character at value and
            // examines it: in "a==" the second "=" is counted too, and a ">" there still ends the
            // tag.
            k = value - 1;
            continue;
        }
        const char *begin = text.data() + value + 1;
        const std::size_t rest = size - value - 1;
        const void *close = std::memchr(begin, text[value], rest);
        const std::size_t length = close ? std::size_t(static_cast<const char *>(close) - begin) : rest;
        // A value that never closes, or that holds a "<", is malformed, so no later "=" can belong
        // to an attribute of this tag.
        if (!close || std::memchr(begin, '<', length))
            break;
        // This is the closing quote itself; the loop's increment moves past it.
        k = value + 1 + length;
    }
    return count;
}

// Whether more than limit bytes of the text are c.
bool holdsMoreThan(std::string_view text, char c, qint64 limit)
{
    qint64 count = 0;
    const char *const end = text.data() + text.size();
    for (const char *from = text.data();
         (from = static_cast<const char *>(std::memchr(from, c, std::size_t(end - from)))); ++from) {
        if (++count > limit)
            return true;
    }
    return false;
}

// Just after the ">" that ends the tag at text[at], its quoted values skipped; at the next "<"
// where the tag is malformed.
std::size_t tagEnd(std::string_view text, std::size_t at)
{
    // Unlike the attribute count, this treats a quote anywhere in the tag as opening a value. An
    // unclosed quote with no "<" after it makes the tag run to the end of the text.
    const std::size_t size = text.size();
    for (std::size_t k = at + 1; k < size; ++k) {
        const char c = text[k];
        if (c == '>')
            return k + 1;
        if (c == '<')
            return k;
        if (c != '"' && c != '\'')
            continue;
        const std::size_t close = text.find(c, k + 1);
        const std::size_t valueEnd = close == std::string_view::npos ? size : close;
        if (const void *open = std::memchr(text.data() + k + 1, '<', valueEnd - k - 1))
            return std::size_t(static_cast<const char *>(open) - text.data());
        if (close == std::string_view::npos)
            return size;
        k = close;
    }
    return size;
}

// Whether a start or end tag stands at or after from, comments and processing instructions
// skipped: text after the root's end tag is blank space the parser passes over, no text.
bool tagFollows(std::string_view text, std::size_t from)
{
    for (std::size_t at = text.find('<', from); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const bool comment = hasPrefix(text, at, commentStart);
        if (!comment && !hasPrefix(text, at, instructionStart))
            return true;
        at = text.find(comment ? commentEnd : instructionEnd, at + 2);
        if (at == std::string_view::npos)
            return false;
    }
    return false;
}

// The whole text again, declaration and prolog included: comments, CDATA sections and processing
// instructions must end, only the prolog's own document type declaration may appear, start tags
// stay within the attribute bounds and texts within the text bound.
std::expected<void, TimelineSanitizerFailure> scanMarkup(std::string_view text,
                                                         const std::optional<Doctype> &doctype,
                                                         const std::stop_token &stop,
                                                         const WorkProgress &progress)
{
    // The stop is read, and progress reported, once a mebibyte.
    constexpr std::size_t stopStride = 1 << 20;
    // Compared with the scan's position, which can jump far in one step, so checks come at least a
    // mebibyte apart, not exactly at each multiple. A text shorter than that is scanned without a
    // check or a report.
    std::size_t nextStopCheck = stopStride;
    qint64 attributes = 0;
    qint64 elements = 0;
    // The parser joins the character data between two tags, comments or processing instructions
    // into one text, CDATA sections and references included. A text starts at the end of the
    // markup before it; for a tag that end is looked for only when the text could be too long.
    constexpr std::size_t npos = std::string_view::npos;
    std::size_t textFrom = npos; // none before the root's start tag
    std::size_t tagBefore = npos;
    // Measures first from the "<" of the tag before the text, which can only overstate the length,
    // so most texts pass without a search for the tag's end. If 10,000,050 bytes lie between two
    // "<" and the tag takes 60 of them, the first test fails, but the text proper is 9,999,990
    // bytes and within the bound.
    const auto textOverBound = [&](std::size_t end, bool atTag) {
        if (textFrom == npos || end - textFrom <= std::size_t(largestTextNodeSize))
            return false;
        // Capped at end so that the subtraction below cannot wrap. Clearing tagBefore afterwards
        // marks textFrom as exact.
        if (tagBefore != npos)
            textFrom = std::min(tagEnd(text, tagBefore), end);
        tagBefore = npos;
        return end - textFrom > std::size_t(largestTextNodeSize) && (atTag || tagFollows(text, end));
    };
    const auto textBound = [] {
        return TimelineSanitizerFailure::overLimit(TimelineMarkupBound::textSize, largestTextNodeSize);
    };
    // A comment or instruction splits the text, so 6,000,000 bytes on either side of one pass as
    // two texts. Before the first tag textFrom stays npos, which keeps the prolog out of the
    // measure.
    const auto textAfter = [&](std::size_t end) {
        if (textFrom != npos)
            textFrom = end;
        tagBefore = npos;
    };
    // Each attribute holds an "=": with no more of them in the whole text than the bound in all,
    // tags are counted only where they could go over the bound of one. (Each attribute takes at
    // least four bytes, so a shorter text cannot go over.)
    const bool countsEveryTag = qint64(text.size() / 4) > largestAttributeCountInDocument &&
                                holdsMoreThan(text, '=', largestAttributeCountInDocument);
    // Only "<" and "&" start anything, so the scan moves from one to the next.
    std::size_t at = 0;
    std::size_t nextMarkup = text.find('<');
    std::size_t nextReference = text.find('&');
    while (at < text.size()) {
        if (at >= nextStopCheck) {
            if (stop.stop_requested())
                return std::unexpected(TimelineSanitizerFailure(cancelled));
            progress.report({std::int64_t(at), std::int64_t(text.size())});
            nextStopCheck = at + stopStride;
        }
        // Each position is searched for again only after the scan has passed it. Searching for
        // both at every step would run over the same stretch again and again when one of them is
        // rare, and npos, being the largest value, is never searched again.
        if (nextMarkup < at)
            nextMarkup = text.find('<', at);
        if (nextReference < at)
            nextReference = text.find('&', at);
        // Since npos is the largest value, the smaller of the two is whichever exists, and npos
        // only when neither does.
        at = std::min(nextMarkup, nextReference);
        if (at == std::string_view::npos)
            break;
        const char c = text[at];
        if (c == '<') {
            // Tested before anything else because "<" and "&" inside a CDATA section are plain
            // characters. The text measure is left running, so the section's bytes count towards
            // the text around it.
            if (hasPrefix(text, at, cdataStart)) {
                const std::size_t end = text.find(cdataEnd, at + cdataStart.size());
                if (end == std::string_view::npos)
                    return std::unexpected(Error::invalidXML);
                at = end + cdataEnd.size();
                continue;
            }
            const bool comment = hasPrefix(text, at, commentStart);
            const bool instruction = !comment && hasPrefix(text, at, instructionStart);
            // Has to run before the branches below, which move textFrom or at and so lose where
            // this text began and ended.
            if (textOverBound(at, !comment && !instruction))
                return std::unexpected(textBound());
            if (comment) {
                const std::size_t end = text.find(commentEnd, at + commentStart.size());
                if (end == std::string_view::npos)
                    return std::unexpected(Error::invalidXML);
                const std::size_t inner = at + commentStart.size();
                // The prolog walk passes over comments without looking inside, so this is where
                // "<!-- <!DOCTYPE x> -->" is refused, in the prolog as well as in the body.
                if (containsDeclarationKeyword(text.substr(inner, end - inner)))
                    return std::unexpected(Error::invalidXML);
                at = end + commentEnd.size();
                textAfter(at);
            } else if (instruction) {
                const std::size_t end = text.find(instructionEnd, at + instructionStart.size());
                if (end == std::string_view::npos)
                    return std::unexpected(Error::invalidXML);
                const std::size_t after = end + instructionEnd.size();
                if (containsDeclarationKeyword(text.substr(at, after - at)))
                    return std::unexpected(Error::invalidXML);
                at = after;
                textAfter(at);
            } else if (hasPrefixIgnoringAsciiCase(text, at, doctypeKeyword)) {
                // Only the declaration the prolog walk accepted starts at this offset; one in the
                // body, or in a text where the walk found none, is refused.
                if (!doctype || doctype->start != at)
                    return std::unexpected(Error::invalidXML);
                at = doctype->end;
            } else if (hasPrefixIgnoringAsciiCase(text, at, entityKeyword)) {
                return std::unexpected(Error::invalidXML);
            } else {
                // Provisional: the text really starts after this tag's ">", which textOverBound
                // looks up through tagBefore if the length calls for it.
                textFrom = at;
                tagBefore = at;
                // A start tag ends before the next "<", and each of its attributes takes at least
                // four bytes (name, "=" and two quotes).
                const std::size_t next = text.find('<', at + 1);
                // Hands the search just made to the main loop, which would otherwise repeat it on
                // the next round.
                nextMarkup = next;
                const std::size_t span = (next == std::string_view::npos ? text.size() : next) - at;
                const bool startTag =
                    at + 1 < text.size() && text[at + 1] != '!' && text[at + 1] != '?' && text[at + 1] != '/';
                if (startTag && ++elements > largestElementCountInDocument)
                    return std::unexpected(TimelineSanitizerFailure::overLimit(
                        TimelineMarkupBound::elementsInDocument, largestElementCountInDocument));
                // The span up to the next "<" is at least as long as the tag. At 1,027 bytes it
                // allows 256 attributes at most, so the tag need not be read; at 1,028 it could
                // hold 257 and is counted.
                if (startTag && (countsEveryTag || qint64(span / 4) > largestAttributeCountPerElement)) {
                    const qint64 inTag = startTagAttributeBound(text, at, largestAttributeCountPerElement);
                    if (inTag > largestAttributeCountPerElement)
                        return std::unexpected(TimelineSanitizerFailure::overLimit(
                            TimelineMarkupBound::attributesPerElement, largestAttributeCountPerElement));
                    attributes += inTag;
                    if (attributes > largestAttributeCountInDocument)
                        return std::unexpected(TimelineSanitizerFailure::overLimit(
                            TimelineMarkupBound::attributesInDocument, largestAttributeCountInDocument));
                }
                // Moves past the "<" only, not the whole tag, so that references inside attribute
                // values are still met and checked.
                ++at;
            }
        } else if (c == '&') {
            const std::size_t semicolon = text.find(';', at + 1);
            if (semicolon == std::string_view::npos)
                return std::unexpected(Error::invalidXML);
            const std::string_view name = text.substr(at + 1, semicolon - at - 1);
            if (!name.starts_with('#') && !isPredefinedEntity(name))
                return std::unexpected(Error::invalidXML);
            at = semicolon + 1;
        }
    }
    return {};
}

// Expects a scalar value, not a surrogate, up to 0x10FFFF; the caller's pairing ensures both. For
// example 0x20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(QByteArray &out, char32_t scalar)
{
    if (scalar < 0x80) {
        out.append(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        out.append(static_cast<char>(0xC0 | (scalar >> 6)));
        out.append(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        out.append(static_cast<char>(0xE0 | (scalar >> 12)));
        out.append(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (scalar >> 18)));
        out.append(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

// Strict: an odd byte count or a surrogate without its partner gives nullopt, and no replacement
// character is ever put in. The byte-order mark must already be removed, or it would be decoded as
// text.
std::optional<QByteArray> utf16ToUtf8(QByteArrayView bytes, bool littleEndian)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const auto unit = [&bytes, littleEndian](qsizetype index) -> char16_t {
        // The cast to unsigned char matters: a plain char of 0x80 or more may be negative, and its
        // sign bits would spoil the combined unit.
        const auto first = static_cast<unsigned char>(bytes[2 * index]);
        const auto second = static_cast<unsigned char>(bytes[2 * index + 1]);
        return littleEndian ? static_cast<char16_t>(first | (second << 8))
                            : static_cast<char16_t>((first << 8) | second);
    };
    const qsizetype units = bytes.size() / 2;
    QByteArray out;
    // A first guess, not a bound: units from 0x800 up take three bytes each, and the array grows
    // when needed.
    out.reserve(units * 3 / 2 + 1);
    for (qsizetype k = 0; k < units; ++k) {
        const char16_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (k + 1 >= units)
                return std::nullopt;
            const char16_t low = unit(k + 1);
            if (low < 0xDC00 || low > 0xDFFF)
                return std::nullopt;
            // Each surrogate carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The low unit is then skipped, or the next round would refuse it as
            // unpaired.
            appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
            ++k;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return std::nullopt;
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype k = 0;
    while (k < size) {
        // Runs of ASCII eight bytes at a time.
        while (size - k >= 8) {
            quint64 word;
            // Copied rather than read through a cast pointer, as data + k need not be aligned. The
            // mask tests the top bit of all eight bytes, so the machine's byte order makes no
            // difference.
            std::memcpy(&word, data + k, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            k += 8;
        }
        if (k >= size)
            break;
        const unsigned char lead = data[k];
        if (lead < 0x80) {
            ++k;
            continue;
        }
        qsizetype length = 0;
        // The range for the second byte only; later ones always span 80 to BF. E0 and F0 raise the
        // lower end to shut out overlong forms, ED lowers the upper end to shut out surrogates (ED
        // A0 80 would be U+D800), and F4 does so to stop at U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead == 0xE0) {
            length = 3;
            low = 0xA0;
        } else if (lead >= 0xE1 && lead <= 0xEC) {
            length = 3;
        } else if (lead == 0xED) {
            length = 3;
            high = 0x9F;
        } else if (lead >= 0xEE && lead <= 0xEF) {
            length = 3;
        } else if (lead == 0xF0) {
            length = 4;
            low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            length = 4;
        } else if (lead == 0xF4) {
            length = 4;
            high = 0x8F;
        } else {
            // Reached by a continuation byte with no lead, by C0 and C1, which could only start
            // overlong forms, and by F5 and above.
            return false;
        }
        // Must come before the bytes after the lead are read; a sequence cut off by the end of the
        // input is invalid.
        if (size - k < length)
            return false;
        if (data[k + 1] < low || data[k + 1] > high)
            return false;
        for (qsizetype n = 2; n < length; ++n) {
            if (data[k + n] < 0x80 || data[k + n] > 0xBF)
                return false;
        }
        k += length;
    }
    return true;
}

std::expected<TimelineText, TimelineSanitizerError> decodeTimelineText(const QByteArray &bytes)
{
    const auto byteAt = [&bytes](qsizetype index) { return static_cast<unsigned char>(bytes[index]); };
    if (bytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) {
        // The mark is dropped because the screen looks for the XML declaration at byte 0.
        QByteArray rest = bytes.sliced(3);
        if (!isValidUtf8(rest))
            return std::unexpected(Error::invalidXML);
        return TimelineText{std::move(rest), TimelineTextEncoding::utf8};
    }
    if (bytes.size() >= 2 &&
        ((byteAt(0) == 0xFF && byteAt(1) == 0xFE) || (byteAt(0) == 0xFE && byteAt(1) == 0xFF))) {
        const bool littleEndian = byteAt(0) == 0xFF;
        auto text = utf16ToUtf8(QByteArrayView(bytes).sliced(2), littleEndian);
        if (!text)
            return std::unexpected(Error::invalidXML);
        return TimelineText{std::move(*text), littleEndian ? TimelineTextEncoding::utf16LittleEndian
                                                           : TimelineTextEncoding::utf16BigEndian};
    }
    // Without a mark the bytes are taken as UTF-8 and kept unchanged, so a declaration that names
    // UTF-16 is refused later by the screen.
    if (!isValidUtf8(bytes))
        return std::unexpected(Error::invalidXML);
    return TimelineText{bytes, TimelineTextEncoding::utf8};
}

std::expected<std::optional<QString>, TimelineSanitizerFailure>
screenTimelineMarkup(const TimelineText &text, std::stop_token stop, const WorkProgress &progress)
{
    const std::string_view utf8(text.utf8.constData(), static_cast<std::size_t>(text.utf8.size()));
    // Stays 0 when there is no declaration, so the prolog walk starts at the first byte.
    std::size_t afterDeclaration = 0;
    if (startsWithDeclaration(utf8)) {
        const std::size_t end = utf8.find(instructionEnd);
        if (end == std::string_view::npos)
            return std::unexpected(Error::invalidXML);
        afterDeclaration = end + instructionEnd.size();
        if (!checkDeclaredEncoding(utf8.substr(0, afterDeclaration), text.encoding))
            return std::unexpected(Error::invalidXML);
    }
    const auto doctype = walkProlog(utf8, afterDeclaration);
    if (!doctype)
        return std::unexpected(doctype.error());
    // Goes over the whole text from byte 0, not from where the walk stopped, since the walk does
    // not look inside the prolog's comments and instructions.
    const auto scanned = scanMarkup(utf8, *doctype, stop, progress);
    if (!scanned)
        return std::unexpected(scanned.error());
    // An empty optional is a success that means no document type was declared; failures travel as
    // the unexpected value.
    if (!*doctype)
        return std::optional<QString>();
    return std::optional<QString>((*doctype)->name);
}

} // namespace tavlin
