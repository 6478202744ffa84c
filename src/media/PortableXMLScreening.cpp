/*
 * Screens the bytes of a portable XML document for well-formedness, private data and asset
 * locators. validatePortableXML checks the encoding, cuts out a bare document type declaration and
 * feeds the remaining two pieces to libxml2's SAX parser. The delegate's callbacks collect text
 * per element and turn on flags, and outcome() ranks those flags into one verdict when the parse
 * is over. Collected text goes through decodedVariants first, so that percent-encoded content is
 * scanned in its decoded forms as well.
 */
#include "media/PortableXMLScreening.h"

#include "media/PortableXMLArtifact.h"
#include "media/TimelineMarkupScreen.h"
#include "media/XMLMemoryReader.h"

#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <vector>

namespace tavlin {

namespace {

using Kind = ProjectXMLDownloadError::Kind;

std::unexpected<ProjectXMLDownloadError> invalidXML()
{
    return std::unexpected(ProjectXMLDownloadError(Kind::invalidXML));
}

// One scalar of text that is already known to be valid UTF-8.
char32_t scalarAt(QByteArrayView bytes, qsizetype at, qsizetype &length)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    // The lead byte tells the length, and the mask below keeps its payload bits. For E2 82 AC the
    // length is 3 and the mask 0x0F, which leaves 2; adding six bits from each following byte
    // gives 0x82 and then 0x20AC.
    length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t scalar = lead & (0x7F >> length);
    for (qsizetype i = 1; i < length && at + i < bytes.size(); ++i)
        scalar = (scalar << 6) | (byte(at + i) & 0x3F);
    return scalar;
}

// Steps by whole scalars because QChar::isSpace also knows white space outside ASCII; U+00A0, for
// example, moves the position by two bytes.
qsizetype skipWhitespace(QByteArrayView bytes, qsizetype at, qsizetype end)
{
    while (at < end) {
        qsizetype length = 1;
        if (!QChar::isSpace(scalarAt(bytes, at, length)))
            break;
        at += length;
    }
    return at;
}

// Folds ASCII letters of the text only, so lowerPrefix must be given in lower case. The length
// test comes first and keeps the index inside the view.
bool startsWithFolded(QByteArrayView bytes, qsizetype at, QByteArrayView lowerPrefix)
{
    if (bytes.size() - at < lowerPrefix.size())
        return false;
    for (qsizetype i = 0; i < lowerPrefix.size(); ++i) {
        char c = bytes[at + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerPrefix[i])
            return false;
    }
    return true;
}

// Half-open: "<!DOCTYPE xmeml>" at the start of a text gives begin 0 and end 16.
struct ByteRange
{
    qsizetype begin = 0;
    qsizetype end = 0; // past the ">"
};

// Document type declarations outside comments; an entity declaration anywhere outside a comment,
// or an unterminated comment or declaration, refuses the text.
std::expected<std::vector<ByteRange>, ProjectXMLDownloadError> doctypeDeclarationRanges(QByteArrayView bytes)
{
    std::vector<ByteRange> ranges;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype open = bytes.indexOf('<', at);
        if (open < 0)
            break;
        at = open;
        if (bytes.sliced(at).startsWith("<!--")) {
            // The search starts behind the opening mark, so that the dashes of "<!-->" do not
            // serve as its end as well.
            const qsizetype close = bytes.indexOf("-->", at + 4);
            if (close < 0)
                return invalidXML();
            at = close + 3;
        } else if (startsWithFolded(bytes, at, "<!entity")) {
            return invalidXML();
        } else if (startsWithFolded(bytes, at, "<!doctype")) {
            const qsizetype close = bytes.indexOf('>', at);
            if (close < 0)
                return invalidXML();
            ranges.push_back({at, close + 1});
            at = close + 1;
        } else {
            // Steps past this "<" so that the next search finds a new one.
            ++at;
        }
    }
    return ranges;
}

// Only white space, one leading XML declaration and comments may come before the declaration.
bool isDoctypeInProlog(QByteArrayView prolog)
{
    bool seenItem = false;
    qsizetype at = 0;
    while (at < prolog.size()) {
        const qsizetype next = skipWhitespace(prolog, at, prolog.size());
        if (next != at) {
            at = next;
            continue;
        }
        if (prolog.sliced(at).startsWith("<?xml")) {
            // An XML declaration counts only as the first item. After a comment or another
            // declaration it makes the prolog invalid; white space does not set the flag.
            if (seenItem)
                return false;
            const qsizetype close = prolog.indexOf("?>", at);
            if (close < 0)
                return false;
            at = close + 2;
        } else if (prolog.sliced(at).startsWith("<!--")) {
            const qsizetype close = prolog.indexOf("-->", at + 4);
            if (close < 0)
                return false;
            at = close + 3;
        } else {
            return false;
        }
        seenItem = true;
    }
    return true;
}

// The text split around its one bare document type declaration, which the parser never sees.
std::expected<std::pair<QByteArrayView, QByteArrayView>, ProjectXMLDownloadError>
strippingValidatedDoctype(QByteArrayView text, QByteArrayView expectedRoot)
{
    // The byte order mark is dropped first, since the prolog check would take it for foreign text.
    // The returned views point into the caller's bytes, which must stay alive until the parse
    // ends.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    const auto ranges = doctypeDeclarationRanges(text);
    if (!ranges)
        return std::unexpected(ranges.error());
    if (ranges->empty())
        return std::pair{text, QByteArrayView()};
    if (ranges->size() > 1)
        return invalidXML();
    const ByteRange declaration = ranges->front();
    // The shortest declaration has 9 characters of keyword, at least one more and the ">", which
    // makes 11. The test also keeps the slice below from getting a negative length.
    if (!isDoctypeInProlog(text.first(declaration.begin)) || declaration.end - declaration.begin < 11)
        return invalidXML();
    // What stands between keyword and ">" must be the root name alone. "<!DOCTYPE fcpxml>" is 17
    // bytes long, so 7 are taken and " fcpxml" is trimmed to a match; a system identifier or an
    // internal subset leaves extra text and is refused.
    const QByteArrayView name = text.sliced(declaration.begin + 9, declaration.end - declaration.begin - 10);
    if (QString::fromUtf8(name).trimmed() != QString::fromUtf8(expectedRoot))
        return invalidXML();
    const qsizetype after = skipWhitespace(text, declaration.end, text.size());
    // With the declaration cut out, an XML declaration behind it could move to the start of the
    // text, and the parser would accept an order that the original does not allow.
    if (text.sliced(after).startsWith("<?xml"))
        return invalidXML();
    return std::pair{text.first(declaration.begin), text.sliced(declaration.end)};
}

// Decodes one layer of percent escapes: "a%2Fb" becomes "a/b". Returns nullopt when a "%" lacks
// its two hexadecimal digits or the decoded bytes are not UTF-8, which ends the rounds in
// decodedVariants.
std::optional<QString> screeningPercentDecoded(const QString &text)
{
    if (!text.contains(u'%'))
        return text;
    const QByteArray utf8 = text.toUtf8();
    QByteArray decoded;
    decoded.reserve(utf8.size());
    for (qsizetype at = 0; at < utf8.size(); ++at) {
        if (utf8[at] != '%') {
            decoded.append(utf8[at]);
            continue;
        }
        if (at + 2 >= utf8.size() || !std::isxdigit(static_cast<unsigned char>(utf8[at + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(utf8[at + 2])))
            return std::nullopt;
        decoded.append(static_cast<char>(QByteArray(utf8.constData() + at + 1, 2).toInt(nullptr, 16)));
        at += 2;
    }
    // Escapes can spell any byte, so the result has to be checked again even though the input was
    // valid text.
    if (!isValidUtf8(decoded))
        return std::nullopt;
    return QString::fromUtf8(decoded);
}

// A credential query parameter: "name=" at the start or after white space, "?" or "&". Written
// by hand so that a long run of "x-amz-" names stays linear.
bool containsCredentialParameter(const QString &lower)
{
    static const QLatin1String names[] = {QLatin1String("token="),      QLatin1String("signature="),
                                          QLatin1String("sig="),        QLatin1String("access_token="),
                                          QLatin1String("credential="), QLatin1String("password="),
                                          QLatin1String("secret=")};
    static const QLatin1String amazon("x-amz-");
    qsizetype runEnd = -1; // end of the last run of characters other than "=" and white space
    for (qsizetype at = 0; at < lower.size(); ++at) {
        // A name counts only at a boundary, so "design=" is not taken for "sig=" or any other
        // listed name.
        if (at > 0 && !(lower[at - 1].isSpace() || lower[at - 1] == u'?' || lower[at - 1] == u'&'))
            continue;
        const QStringView rest = QStringView(lower).sliced(at);
        for (const auto &name : names) {
            if (rest.startsWith(name))
                return true;
        }
        if (!rest.startsWith(amazon))
            continue;
        const qsizetype start = at + amazon.size();
        // A run that still covers this name is reused instead of scanned again. In
        // "x-amz-a&x-amz-b c" the first name finds the run's end at 15; the second starts its own
        // part at 14 and keeps that end. The character there is a space, so neither is a
        // parameter.
        if (start >= runEnd) {
            runEnd = start;
            while (runEnd < lower.size() && lower[runEnd] != u'=' && !lower[runEnd].isSpace())
                ++runEnd;
        }
        // At least one character must stand between the prefix and "=": "x-amz-date=" matches,
        // "x-amz-=" does not.
        if (runEnd > start && runEnd < lower.size() && lower[runEnd] == u'=')
            return true;
    }
    return false;
}

bool allVariantsPassPrivacyScan(const QStringList &variants)
{
    return std::all_of(variants.cbegin(), variants.cend(),
                       [](const QString &v) { return passesPrivacyScan(v); });
}

// One failing variant is enough to refuse the text: "%2Fusers%2Fa" passes as written, but its
// decoded form "/users/a" does not.
bool textPassesPrivacyScan(const QString &text)
{
    return allVariantsPassPrivacyScan(decodedVariants(text));
}

// Reduces a qualified name to the part behind its last colon, so "a:asset" is treated as "asset".
QByteArrayView localName(QByteArrayView name)
{
    const qsizetype colon = name.lastIndexOf(':');
    return colon < 0 ? name : name.sliced(colon + 1);
}

QByteArrayView screeningBytesOf(const xmlChar *text)
{
    return text ? QByteArrayView(reinterpret_cast<const char *>(text)) : QByteArrayView();
}

// The two pieces of the text around a removed declaration, fed to the parser in turn.
struct SegmentReader
{
    QByteArrayView segments[2];
    int current = 0;
    qsizetype offset = 0;

    static int read(void *context, char *buffer, int length)
    {
        auto *reader = static_cast<SegmentReader *>(context);
        // Moves over used-up and empty pieces before copying, because a return value of 0 tells
        // libxml2 that the input has ended. An empty first piece must not look like the end of the
        // document.
        while (reader->current < 2 && reader->offset >= reader->segments[reader->current].size()) {
            ++reader->current;
            reader->offset = 0;
        }
        if (reader->current >= 2)
            return 0;
        const QByteArrayView segment = reader->segments[reader->current];
        const qsizetype count = std::min<qsizetype>(length, segment.size() - reader->offset);
        std::memcpy(buffer, segment.data() + reader->offset, static_cast<std::size_t>(count));
        reader->offset += count;
        return static_cast<int>(count);
    }
    static int close(void *) { return 0; }
};

// What one parse saw; flags only ever turn on.
class PortableXMLParserDelegate
{
public:
    PortableXMLParserDelegate(QByteArray expectedRoot, QString dialect)
        : m_expectedRoot(std::move(expectedRoot)),
          m_fcpxml(dialect == QLatin1String(portableXMLDialectFCPXML)),
          m_xmeml(dialect == QLatin1String(portableXMLDialectXMEML))
    {
    }

    bool parse(const SegmentReader &input);

    std::expected<void, ProjectXMLDownloadError> outcome(bool parsed) const
    {
        // The order sets the verdict when several rules are broken. Malformed text or a wrong root
        // wins, then privacy, then locators. m_parseError comes last: it marks limits and refused
        // entities, so a well-formed document with private data and an overlong text is reported
        // as a privacy violation.
        if (!parsed || !m_rootName || *m_rootName != m_expectedRoot)
            return invalidXML();
        if (m_privacyViolation)
            return std::unexpected(ProjectXMLDownloadError(Kind::privacyViolation));
        if (m_locatorViolation)
            return std::unexpected(ProjectXMLDownloadError(Kind::locatorViolation));
        if (m_parseError)
            return invalidXML();
        return {};
    }

private:
    struct TextBuffer
    {
        QByteArray text;
        bool overflowed = false;
    };

    static PortableXMLParserDelegate *self(void *context)
    {
        return static_cast<PortableXMLParserDelegate *>(context);
    }

    static void onStartElement(void *context, const xmlChar *name, const xmlChar *, const xmlChar *,
                               int namespaceCount, const xmlChar **namespaces, int attributeCount, int,
                               const xmlChar **attributes)
    {
        self(context)->startElement(localName(screeningBytesOf(name)), namespaceCount, namespaces,
                                    attributeCount, attributes);
    }
    static void onEndElement(void *context, const xmlChar *name, const xmlChar *, const xmlChar *)
    {
        self(context)->endElement(localName(screeningBytesOf(name)));
    }
    static void onText(void *context, const xmlChar *text, int length)
    {
        self(context)->appendText(QByteArrayView(reinterpret_cast<const char *>(text), length));
    }
    // Comments and processing instructions are not shown as content but travel with the file, so
    // they are scanned like element text.
    static void onComment(void *context, const xmlChar *text) { self(context)->scan(screeningBytesOf(text)); }
    static void onInstruction(void *context, const xmlChar *target, const xmlChar *data)
    {
        self(context)->scan(screeningBytesOf(target));
        if (data)
            self(context)->scan(screeningBytesOf(data));
    }
    // Supplies no input for an external entity and remembers the request, which makes outcome()
    // refuse the document unless an earlier rule applies.
    static xmlParserInputPtr onResolveEntity(void *context, const xmlChar *, const xmlChar *)
    {
        self(context)->m_parseError = true;
        return nullptr;
    }
    // Takes the parser's error reports and drops them; parse() judges by the return value and the
    // wellFormed flag.
    static void onStructuredError(void *, xmlErrorPtr) {}

    void scan(QByteArrayView utf8)
    {
        if (!utf8.isEmpty() && !textPassesPrivacyScan(QString::fromUtf8(utf8)))
            m_privacyViolation = true;
    }

    static bool boundedAppend(QByteArray &current, QByteArrayView added)
    {
        // Compares with the room that is left instead of adding the two sizes, so the sum can't
        // overflow. On false the current text is unchanged.
        if (current.size() > maximumPortableXMLTextBytes ||
            added.size() > maximumPortableXMLTextBytes - current.size())
            return false;
        current.append(added);
        return true;
    }

    // An empty or blank locator is allowed; anything else must have the opaque asset form.
    void checkLocator(const QString &value)
    {
        const QString trimmed = value.trimmed();
        if (!trimmed.isEmpty() && !isOpaqueAssetLocator(trimmed))
            m_locatorViolation = true;
    }

    void startElement(QByteArrayView name, int namespaceCount, const xmlChar **namespaces, int attributeCount,
                      const xmlChar **attributes)
    {
        // One buffer stands for one open element, so the size of the vector is the depth. Elements
        // beyond the limit get no buffer and are counted instead, which lets endElement match
        // their closing tags.
        if (m_buffers.size() >= static_cast<std::size_t>(maximumPortableXMLOpenElements)) {
            m_parseError = true;
            ++m_ignoredDepth;
            return;
        }
        // A bookmark element is refused by its name alone, in either dialect and whatever it
        // contains.
        if (QString::fromUtf8(name).compare(QLatin1String("bookmark"), Qt::CaseInsensitive) == 0)
            m_privacyViolation = true;
        if (!m_rootName) {
            m_rootName = name.toByteArray();
            if (*m_rootName != m_expectedRoot)
                m_parseError = true;
        }
        // Namespace declarations are attributes of the document too.
        for (int index = 0; index < namespaceCount; ++index)
            scan(screeningBytesOf(namespaces[2 * index + 1]));
        const bool carriesSource = m_fcpxml && (name == "asset" || name == "media-rep");
        for (int index = 0; index < attributeCount; ++index) {
            // SAX2 gives five pointers per attribute: local name, prefix, URI, and the start and
            // end of the value. The value has no terminating zero, so both ends are needed.
            const xmlChar **attribute = attributes + 5 * index;
            const QString value = saxAttributeText(attribute[3], attribute[4]);
            if (!textPassesPrivacyScan(value))
                m_privacyViolation = true;
            if (carriesSource && localName(screeningBytesOf(attribute[0])) == "src")
                checkLocator(value);
        }
        // The locator is the element's text, which may arrive in several callbacks, so it is
        // collected here and checked at the closing tag.
        if (m_xmeml && name == "pathurl") {
            ++m_pathURLDepth;
            m_pathURLValue.clear();
        }
        m_buffers.push_back({});
    }

    void appendText(QByteArrayView text)
    {
        if (m_pathURLDepth > 0 && !boundedAppend(m_pathURLValue, text)) {
            m_parseError = true;
            return;
        }
        // Text outside the root element has no buffer to go to.
        if (m_buffers.empty())
            return;
        TextBuffer &buffer = m_buffers.back();
        if (buffer.overflowed)
            return;
        // An overlong text is dropped to free its memory, and the flag makes later pieces of the
        // same element skip the buffer. The parse goes on, so other violations can still be found.
        if (!boundedAppend(buffer.text, text)) {
            m_parseError = true;
            buffer.overflowed = true;
            buffer.text.clear();
        }
    }

    void endElement(QByteArrayView name)
    {
        // Ignored elements are the innermost ones, so their closing tags come first and must not
        // take a buffer from an element that was recorded.
        if (m_ignoredDepth > 0) {
            --m_ignoredDepth;
            return;
        }
        if (m_xmeml && name == "pathurl" && m_pathURLDepth > 0) {
            checkLocator(QString::fromUtf8(m_pathURLValue));
            if (--m_pathURLDepth == 0)
                m_pathURLValue.clear();
        }
        if (m_buffers.empty())
            return;
        const TextBuffer buffer = std::move(m_buffers.back());
        m_buffers.pop_back();
        // Scanning waits for the closing tag so that a private path split over several callbacks
        // is seen whole. Text around child elements is joined: in "a<b>c</b>d" the child is
        // scanned as "c" and its parent as "ad".
        scan(buffer.text);
    }

    const QByteArray m_expectedRoot;
    const bool m_fcpxml;
    const bool m_xmeml;
    std::optional<QByteArray> m_rootName;
    bool m_parseError = false;
    bool m_privacyViolation = false;
    bool m_locatorViolation = false;
    int m_pathURLDepth = 0;
    QByteArray m_pathURLValue;
    std::vector<TextBuffer> m_buffers;
    qsizetype m_ignoredDepth = 0;
};

// Nothing is fetched, no entity is substituted and the declared encoding is ignored: the bytes
// were checked as UTF-8. Depth and size limits are the screen's own.
constexpr int screeningParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                      XML_PARSE_HUGE | XML_PARSE_IGNORE_ENC
#ifdef XML_PARSE_NO_XXE
                                      | XML_PARSE_NO_XXE
#endif
    ;

bool PortableXMLParserDelegate::parse(const SegmentReader &input)
{
    xmlSAXHandler handler;
    // Callbacks that are not set below stay null. The magic number then tells libxml2 to use the
    // namespace-aware element callbacks.
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = onStartElement;
    handler.endElementNs = onEndElement;
    handler.characters = onText;
    // White space, CDATA and ordinary text share one callback, so a value written partly as CDATA
    // is collected as a single text.
    handler.ignorableWhitespace = onText;
    handler.cdataBlock = onText;
    handler.comment = onComment;
    handler.processingInstruction = onInstruction;
    handler.resolveEntity = onResolveEntity;
    handler.serror = onStructuredError;

    // Reading moves the position, so a copy is used and the input stays as it was. The copy has to
    // live until the parser context is freed.
    SegmentReader reader = input;
    xmlParserCtxtPtr parser = xmlCreateIOParserCtxt(&handler, this, SegmentReader::read, SegmentReader::close,
                                                    &reader, XML_CHAR_ENCODING_UTF8);
    if (!parser)
        return false;
    // Must come before the parse, since the options govern how the document is read.
    xmlCtxtUseOptions(parser, screeningParseOptions);
    const bool parsed = xmlParseDocument(parser) == 0 && parser->wellFormed;
    xmlFreeParserCtxt(parser);
    return parsed;
}

} // namespace

// Starts with the compatibility-normalised text and decodes up to five times, normalising each
// result, which gives at most six variants. "%252Fusers%252F" yields "%2Fusers%2F" and then
// "/users/". The loop ends early when a round changes nothing or an escape can't be decoded.
QStringList decodedVariants(const QString &text)
{
    QStringList variants{text.normalized(QString::NormalizationForm_KC)};
    for (int round = 0; round < 5; ++round) {
        const auto decoded = screeningPercentDecoded(variants.last());
        if (!decoded || *decoded == variants.last())
            break;
        variants.append(decoded->normalized(QString::NormalizationForm_KC));
    }
    return variants;
}

bool passesPrivacyScan(const QString &text)
{
    // Absolute, network, drive-letter and UNC paths after a boundary; user, volume and private
    // folders; file-sharing URLs; bearer credentials; URLs with a user and password.
    static const QRegularExpression privateLocator(
        QStringLiteral(R"((?:^|[\s"'(=])(?:/(?!/|\s|$)|//|[a-z]:[\\/]|\\\\))"
                       R"(|/users/|/volumes/|/private/|(?:file|smb|afp|nfs)://)"
                       R"(|(?:^|authorization:\s*)bearer\s+[a-z0-9._~+/=\-]+)"
                       R"(|https?://[^\s/:@]+:[^\s/@]+@)"),
        QRegularExpression::UseUnicodePropertiesOption);
    // The pattern and the parameter names are written in lower case, so the text is lowered once
    // for both; "/Users/" would otherwise go unnoticed.
    const QString lower = text.toLower();
    return !privateLocator.match(lower).hasMatch() && !containsCredentialParameter(lower);
}

bool isOpaqueAssetLocator(const QString &trimmed)
{
    static const QLatin1String scheme("asset://");
    if (!trimmed.startsWith(scheme) || trimmed.size() != scheme.size() + 32)
        return false;
    for (const QChar c : QStringView(trimmed).sliced(scheme.size())) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return textPassesPrivacyScan(trimmed);
}

std::expected<void, ProjectXMLDownloadError> validatePortableXML(QByteArrayView bytes, const QString &dialect)
{
    // Comes before everything else because scalarAt relies on valid UTF-8 and the parser is told
    // to ignore the declared encoding.
    if (bytes.isEmpty() || !isValidUtf8(bytes) || bytes.contains('\0'))
        return invalidXML();
    // Any dialect other than fcpxml is held to the xmeml root, so callers pass the normalised
    // name.
    const QByteArray expectedRoot =
        dialect == QLatin1String(portableXMLDialectFCPXML) ? QByteArray("fcpxml") : QByteArray("xmeml");
    const auto stripped = strippingValidatedDoctype(bytes, expectedRoot);
    if (!stripped)
        return std::unexpected(stripped.error());
    if (stripped->first.size() + stripped->second.size() > std::numeric_limits<int>::max())
        return invalidXML();
    PortableXMLParserDelegate delegate(expectedRoot, dialect);
    // The pieces are parsed as one continuous text. The delegate serves a single parse, because
    // its flags are not reset.
    const bool parsed = delegate.parse(SegmentReader{{stripped->first, stripped->second}});
    return delegate.outcome(parsed);
}

} // namespace tavlin
