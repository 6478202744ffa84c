#include "media/TimelineSanitizer.h"

#include "core/SHA256Digest.h"
#include "media/LocalLocatorRecognition.h"
#include "media/TimelineAssetIdentityDeriver.h"
#include "media/TimelineCleanupPasses.h"
#include "media/TimelineMarkupScreen.h"
#include "media/TimelineXMLDocument.h"
#include "media/XMLMemoryReader.h"

#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlin {

namespace {

using Failure = TimelineSanitizerFailure;
using Error = TimelineSanitizerError;

std::unexpected<Failure> refused(Error error)
{
    return std::unexpected(Failure(error));
}

const xmlChar *xmlText(const char *text)
{
    return reinterpret_cast<const xmlChar *>(text);
}

QByteArrayView bytesOf(const xmlChar *text)
{
    return text ? QByteArrayView(xmlChars(text)) : QByteArrayView();
}

bool isNamed(const xmlChar *name, std::string_view wanted)
{
    return name && std::string_view(xmlChars(name)) == wanted;
}

// hasLocalNameIgnoringCase for a name the parser gives, answered at once when it is ASCII.
bool isLocalNamed(QByteArrayView name, std::string_view lowerCaseWanted)
{
    bool ascii = true;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (!ascii || std::memchr(name.data(), ':', static_cast<std::size_t>(name.size())))
        return hasLocalNameIgnoringCase(
            name, QLatin1StringView(lowerCaseWanted.data(), qsizetype(lowerCaseWanted.size())));
    if (name.size() != qsizetype(lowerCaseWanted.size()))
        return false;
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char c = name[at];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != lowerCaseWanted[std::size_t(at)])
            return false;
    }
    return true;
}

// The cleaned bytes, written through a cursor into room reserved ahead, so appending costs a copy
// and no checks beyond the room left.
class OutputBytes
{
public:
    void reserve(qsizetype size) { grow(size); }
    qsizetype size() const { return m_used; }
    QByteArrayView view() const { return QByteArrayView(m_data, m_used); }

    OutputBytes &append(char c)
    {
        if (m_used == m_capacity)
            grow(1);
        m_data[m_used++] = c;
        return *this;
    }
    OutputBytes &append(QByteArrayView text)
    {
        const qsizetype size = text.size();
        if (m_capacity - m_used < size)
            grow(size);
        if (size > 0)
            std::memcpy(m_data + m_used, text.data(), static_cast<std::size_t>(size));
        m_used += size;
        return *this;
    }

    // The bytes written; the writer is empty afterwards.
    QByteArray take()
    {
        m_bytes.resize(m_used);
        QByteArray bytes = std::move(m_bytes);
        *this = OutputBytes();
        return bytes;
    }

private:
    void grow(qsizetype needed)
    {
        const qsizetype capacity = std::max({m_used + needed, 2 * m_capacity, qsizetype(4096)});
        m_bytes.resize(capacity);
        m_data = m_bytes.data();
        m_capacity = capacity;
    }

    QByteArray m_bytes; // sized to the room; only the first m_used bytes are written
    char *m_data = nullptr;
    qsizetype m_capacity = 0;
    qsizetype m_used = 0;
};

// What a byte of a value asks for: a reference in text (bit 0) or in an attribute value (bit 1),
// or a look by the locator rules (bit 2).
constexpr quint8 escapedInText = 1;
constexpr quint8 escapedInAttribute = 2;
constexpr quint8 tellsOfLocator = 4;
constexpr std::array<quint8, 256> byteClasses = [] {
    std::array<quint8, 256> classes{};
    for (const char c : {'<', '>', '&', '\r'})
        classes[static_cast<unsigned char>(c)] = escapedInText | escapedInAttribute;
    for (const char c : {'\n', '\t', '"'})
        classes[static_cast<unsigned char>(c)] = escapedInAttribute;
    for (int byte = 0; byte < 256; ++byte) {
        if (isLocatorTellingByte(static_cast<unsigned char>(byte)))
            classes[byte] |= tellsOfLocator;
    }
    return classes;
}();

quint8 classesOf(QByteArrayView value)
{
    const auto *data = reinterpret_cast<const unsigned char *>(value.data());
    const qsizetype size = value.size();
    // Four lookups at a time, which do not wait for one another.
    quint8 seen[4] = {};
    qsizetype at = 0;
    for (; at + 4 <= size; at += 4) {
        seen[0] |= byteClasses[data[at]];
        seen[1] |= byteClasses[data[at + 1]];
        seen[2] |= byteClasses[data[at + 2]];
        seen[3] |= byteClasses[data[at + 3]];
    }
    for (; at < size; ++at)
        seen[0] |= byteClasses[data[at]];
    return quint8(seen[0] | seen[1] | seen[2] | seen[3]);
}

// Escaping as libxml2's serialiser writes a document to UTF-8.
void appendEscaped(OutputBytes &out, QByteArrayView text, bool inAttribute)
{
    const quint8 mask = inAttribute ? escapedInAttribute : escapedInText;
    const char *data = text.data();
    qsizetype run = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!(byteClasses[static_cast<unsigned char>(data[at])] & mask))
            continue;
        const char *replacement = nullptr;
        switch (data[at]) {
        case '<':
            replacement = "&lt;";
            break;
        case '>':
            replacement = "&gt;";
            break;
        case '&':
            replacement = "&amp;";
            break;
        case '\r':
            replacement = "&#13;";
            break;
        case '\n':
            replacement = inAttribute ? "&#10;" : nullptr;
            break;
        case '\t':
            replacement = inAttribute ? "&#9;" : nullptr;
            break;
        case '"':
            replacement = inAttribute ? "&quot;" : nullptr;
            break;
        default:
            break;
        }
        out.append(text.sliced(run, at - run));
        out.append(replacement);
        run = at + 1;
    }
    out.append(text.sliced(run));
}

// A namespace name as libxml2 writes it: in double quotes, in single quotes when it holds a double
// quote, and with &quot; when it holds both. Nothing else is escaped.
void appendQuoted(OutputBytes &out, QByteArrayView text)
{
    if (!text.contains('"')) {
        out.append('"').append(text).append('"');
    } else if (!text.contains('\'')) {
        out.append('\'').append(text).append('\'');
    } else {
        out.append('"');
        for (const char c : text) {
            if (c == '"')
                out.append("&quot;");
            else
                out.append(c);
        }
        out.append('"');
    }
}

// A CDATA section; a "]]>" inside is split over two sections.
void appendCData(OutputBytes &out, QByteArrayView content)
{
    if (content.isEmpty()) {
        out.append("<![CDATA[]]>");
        return;
    }
    qsizetype start = 0;
    qsizetype end = 0;
    while (end < content.size()) {
        if (content[end] == ']' && end + 2 < content.size() && content[end + 1] == ']' &&
            content[end + 2] == '>') {
            end += 2;
            out.append("<![CDATA[").append(content.sliced(start, end - start)).append("]]>");
            start = end;
        }
        ++end;
    }
    if (start != end)
        out.append("<![CDATA[").append(content.sliced(start, end - start)).append("]]>");
}

// How a value stands in the output.
enum class ValueForm {
    text,
    attribute,
    namespaceName,
    cdata,
    instruction,
};

void appendValue(OutputBytes &out, QByteArrayView value, ValueForm form)
{
    switch (form) {
    case ValueForm::text:
        appendEscaped(out, value, false);
        return;
    case ValueForm::attribute:
        appendEscaped(out, value, true);
        return;
    case ValueForm::namespaceName:
        appendQuoted(out, value);
        return;
    case ValueForm::cdata:
        appendCData(out, value);
        return;
    case ValueForm::instruction:
        out.append(value);
        return;
    }
}

// SAX2 hands attribute values over with entities unreplaced, where a "&" of the text stands as
// "&#38;"; the screen lets no other reference through.
std::optional<QByteArrayView> attributeValue(const xmlChar *begin, const xmlChar *end, QByteArray &scratch)
{
    const QByteArrayView raw(xmlChars(begin), end - begin);
    if (raw.isEmpty() || !std::memchr(raw.data(), '&', static_cast<std::size_t>(raw.size())))
        return raw;
    static constexpr QByteArrayView escapedAmpersand("&#38;");
    scratch.clear();
    for (qsizetype at = 0; at < raw.size();) {
        if (raw[at] != '&') {
            scratch.append(raw[at++]);
            continue;
        }
        if (!raw.sliced(at).startsWith(escapedAmpersand))
            return std::nullopt;
        scratch.append('&');
        at += escapedAmpersand.size();
    }
    return QByteArrayView(scratch);
}

// A subtree built as a small libxml2 tree, node for node as the parser's own tree builder would.
class Subtree
{
public:
    Subtree()
        : m_document(TimelineXMLDocument::adopt(xmlNewDoc(xmlText("1.0")))),
          m_parent(reinterpret_cast<xmlNodePtr>(m_document.get()))
    {
    }
    Subtree(const Subtree &) = delete;
    Subtree &operator=(const Subtree &) = delete;
    ~Subtree()
    {
        for (const xmlNsPtr ns : m_borrowed)
            xmlFreeNs(ns);
    }

    TimelineXMLDocument &document() { return m_document; }
    bool isComplete() const { return m_depth == 0; }

    bool start(const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri, int namespaceCount,
               const xmlChar **namespaces, int attributeCount, const xmlChar **attributes,
               QByteArray &scratch)
    {
        const xmlNodePtr node =
            xmlNewDocNode(m_document.get(), nullptr, name(localName, prefix, uri), nullptr);
        xmlAddChild(m_parent, node);
        m_parent = node;
        ++m_depth;
        for (int index = 0; index < namespaceCount; ++index)
            xmlNewNs(node, namespaces[2 * index + 1], namespaces[2 * index]);
        if (uri)
            xmlSetNs(node, namespaceFor(node, prefix, uri));
        for (int index = 0; index < attributeCount; ++index) {
            const xmlChar **attribute = attributes + 5 * index;
            const auto value = attributeValue(attribute[3], attribute[4], scratch);
            if (!value)
                return false;
            const QByteArray text = value->toByteArray();
            const xmlNsPtr ns = attribute[2] ? namespaceFor(node, attribute[1], attribute[2]) : nullptr;
            xmlNewNsProp(node, ns, name(attribute[0], attribute[1], attribute[2]), xmlText(text.constData()));
        }
        return true;
    }

    void end()
    {
        m_parent = m_parent->parent;
        --m_depth;
    }

    void text(const xmlChar *text, int length)
    {
        xmlAddChild(m_parent, xmlNewDocTextLen(m_document.get(), text, length));
    }

    void cdata(const xmlChar *text, int length)
    {
        if (m_parent->last && m_parent->last->type == XML_CDATA_SECTION_NODE)
            xmlNodeAddContentLen(m_parent->last, text, length);
        else
            xmlAddChild(m_parent, xmlNewCDataBlock(m_document.get(), text, length));
    }

    void comment(const xmlChar *text) { xmlAddChild(m_parent, xmlNewDocComment(m_document.get(), text)); }

    void instruction(const xmlChar *target, const xmlChar *data)
    {
        xmlAddChild(m_parent, xmlNewDocPI(m_document.get(), target, data));
    }

private:
    // An unbound prefix stays part of the name, as the parser's tree builder keeps it.
    const xmlChar *name(const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri)
    {
        if (!prefix || uri)
            return localName;
        m_name = QByteArray(xmlChars(prefix)) + ':' + xmlChars(localName);
        return xmlText(m_name.constData());
    }

    xmlNsPtr namespaceFor(xmlNodePtr node, const xmlChar *prefix, const xmlChar *uri)
    {
        const xmlNsPtr found = xmlSearchNs(m_document.get(), node, prefix);
        if (found && xmlStrEqual(found->href, uri))
            return found;
        // Declared above the subtree.
        const xmlNsPtr borrowed = xmlNewNs(nullptr, uri, prefix);
        m_borrowed.push_back(borrowed);
        return borrowed;
    }

    TimelineXMLDocument m_document;
    xmlNodePtr m_parent;
    int m_depth = 0;
    QByteArray m_name;
    std::vector<xmlNsPtr> m_borrowed;
};

QByteArray ownedBytes(xmlChar *text)
{
    QByteArray bytes(xmlChars(text));
    xmlFree(text);
    return bytes;
}

struct TimelineStreamRewrite
{
    QByteArray xml;
    QHash<QString, QString> locatorByAssetID;
};

enum class Mode {
    rewrite, // first reading: replace, clean and write
    check,   // the final check of the written bytes
};

// The two orders in which media references are handled: every pathurl, then every src.
enum class Phase {
    pathURL,
    source,
};

struct Replacement
{
    QByteArray identity;
    QString locator;
    Phase phase = Phase::pathURL;
    qint64 order = 0; // within the phase, in document order
};

// A value written as it stood that becomes an identity if a later media reference turns out to
// have exactly that raw value.
struct PendingValue
{
    qsizetype offset = 0;
    qsizetype length = 0;
    QByteArray value;
    ValueForm form = ValueForm::text;
    bool refusedUnlessReplaced = false;
    bool emptiedUnlessReplaced = false; // instead of refused
    std::optional<TimelineValuePlace> place;
};

// An element whose start tag was read: its name, and whether its start tag still lacks its ">".
struct OpenElement
{
    const xmlChar *prefix = nullptr;
    const xmlChar *name = nullptr;
    bool startTagOpen = true;
};

// Where a value is written.
struct ValueSite
{
    const OpenElement *element = nullptr; // none outside the root
    const xmlChar *attributePrefix = nullptr;
    const xmlChar *attribute = nullptr; // none for text
    bool locationOption = false;        // the value of an import option whose key names a location
};

QString placeName(const xmlChar *prefix, const xmlChar *name)
{
    const QString local = QString::fromUtf8(xmlChars(name));
    return prefix ? QString::fromUtf8(xmlChars(prefix)) + u':' + local : local;
}

std::optional<TimelineValuePlace> placeOf(const ValueSite &site)
{
    if (!site.element)
        return std::nullopt;
    TimelineValuePlace place{placeName(site.element->prefix, site.element->name), std::nullopt};
    if (site.attribute)
        place.attribute = placeName(site.attributePrefix, site.attribute);
    return place;
}

// Elements whose every value is annotation nothing else in the timeline depends on: metadata,
// effect parameters, import options, XMEML comments (a clip's and a marker's). A value there that names a
// file is emptied.
bool emptiesValuesWithin(QByteArrayView localName)
{
    return isLocalNamed(localName, "metadata") || isLocalNamed(localName, "param") ||
           isLocalNamed(localName, "parameter") || isLocalNamed(localName, "import-options") ||
           isLocalNamed(localName, "comments") || isLocalNamed(localName, "comment");
}

// Single attributes of the same kind elsewhere: a marker's note, the uid of an effect that is a
// path to a template of the user's own.
bool emptiesAttribute(QByteArrayView elementName, QByteArrayView attributeName)
{
    return isLocalNamed(attributeName, "note") ||
           (isLocalNamed(elementName, "effect") && isLocalNamed(attributeName, "uid"));
}

// Attributes that hold a path or an address by their name, where a relative path names a file.
// Only ASCII letters lower-case to the wanted names, so the bytes of the local name are compared.
bool expectsPath(QByteArrayView attributeName)
{
    qsizetype start = attributeName.size();
    while (start > 0 && attributeName[start - 1] != ':')
        --start;
    const QByteArrayView local = attributeName.sliced(start);
    const auto is = [&local](std::string_view wanted) {
        if (local.size() != qsizetype(wanted.size()))
            return false;
        for (std::size_t at = 0; at < wanted.size(); ++at) {
            const char c = local[qsizetype(at)];
            if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != wanted[at])
                return false;
        }
        return true;
    };
    return is("src") || is("url") || is("location");
}

class TimelineStream
{
public:
    TimelineStream(Mode mode, const TimelineAssetIdentityGenerator *generator, const std::stop_token &stop)
        : m_mode(mode), m_generator(generator), m_stop(stop)
    {
    }

    void expectRoot(QByteArrayView name, const std::optional<QString> &documentTypeName)
    {
        m_expectedRoot = name.toByteArray();
        if (documentTypeName)
            m_documentTypeName = documentTypeName->toUtf8();
    }

    void reserve(qsizetype size) { m_out.reserve(size); }

    // Every few thousand parser events, how many of the document's bytes the parser has read.
    void reportTo(const WorkProgress &progress) { m_progress = &progress; }

    // The absolute folder that holds the document, which relative media references are read against.
    void readRelativeTo(const QString &folder) { m_documentFolder = folder; }

    // Runs the parser over the bytes; false when they are not a well-formed document. With
    // consuming, bytes nothing else holds are spent as they are read.
    bool parse(QByteArray &bytes, bool consuming = false);

    std::expected<TimelineStreamRewrite, Failure> rewriteResult();
    std::expected<void, Failure> checkResult() const;
    // Why the parser's reading failed: a bound of the reading, or the document itself.
    Failure documentFailure() const
    {
        return m_limit ? Failure::overLimit(m_limit->bound, m_limit->limit) : Failure(Error::invalidXML);
    }

private:
    static TimelineStream *self(void *context) { return static_cast<TimelineStream *>(context); }

    // Runs one parser event, unless the reading already ended, and stops the parser after it if the
    // event ended it.
    template<class Event> static void handle(void *context, Event event)
    {
        TimelineStream *stream = self(context);
        if (stream->isHalted())
            return;
        if (stream->m_stop.stop_requested())
            stream->cancel();
        else
            event(*stream);
        stream->stopIfHalted();
        if (stream->m_progress && ++stream->m_events % progressStride == 0 && stream->m_parser)
            stream->m_progress->report({xmlByteConsumed(stream->m_parser), stream->m_inputSize});
    }

    static constexpr std::uint64_t progressStride = 4096;

    static void onStartDocument(void *context);
    static void onStartElement(void *context, const xmlChar *localName, const xmlChar *prefix,
                               const xmlChar *uri, int namespaceCount, const xmlChar **namespaces,
                               int attributeCount, int defaultedCount, const xmlChar **attributes);
    static void onEndElement(void *context, const xmlChar *localName, const xmlChar *prefix,
                             const xmlChar *uri);
    static void onCharacters(void *context, const xmlChar *text, int length);
    static void onCData(void *context, const xmlChar *text, int length);
    static void onComment(void *context, const xmlChar *text);
    static void onInstruction(void *context, const xmlChar *target, const xmlChar *data);
    static void onInternalSubset(void *context, const xmlChar *name, const xmlChar *publicID,
                                 const xmlChar *systemID);
    static void onElementDeclaration(void *context, const xmlChar *, int, xmlElementContentPtr);
    static void onAttributeDeclaration(void *context, const xmlChar *, const xmlChar *, int, int,
                                       const xmlChar *, xmlEnumerationPtr values);
    static void onEntityDeclaration(void *context, const xmlChar *, int, const xmlChar *, const xmlChar *,
                                    xmlChar *);
    static void onNotationDeclaration(void *context, const xmlChar *, const xmlChar *, const xmlChar *);
    static void onUnparsedEntityDeclaration(void *context, const xmlChar *, const xmlChar *, const xmlChar *,
                                            const xmlChar *);
    static void onStructuredError(void *, xmlErrorPtr) {}

    bool writes() const { return m_mode == Mode::rewrite; }
    bool inSubset() const { return m_parser && m_parser->inSubset != 0; }

    void startElement(const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri, int namespaceCount,
                      const xmlChar **namespaces, int attributeCount, const xmlChar **attributes);
    void endElement(const xmlChar *localName, const xmlChar *prefix);
    void flushRuns();
    void finishSubtree();
    void replay(xmlNodePtr node);
    void replaceMediaReferences(xmlDocPtr document);
    std::optional<QByteArray> mediaReference(QByteArrayView raw, Phase phase);
    std::expected<TimelineAssetIdentityDeriver *, Error> keyedDeriver();

    // The output side: one call per node of the cleaned document.
    void openParent();
    void beginStartTag(const xmlChar *prefix, const xmlChar *localName);
    void writeNamespace(const xmlChar *prefix, const xmlChar *href);
    void writeAttribute(const xmlChar *prefix, const xmlChar *localName, QByteArrayView value,
                        bool locationOption = false);
    void writeEndTag(QByteArrayView prefix, QByteArrayView localName);
    void writeText(QByteArrayView text);
    void writeCData(QByteArrayView text);
    void writeInstruction(const xmlChar *target, const xmlChar *data);
    void writeChecked(QByteArrayView value, ValueForm form, const ValueSite &site);
    ValueSite textSite() const;
    bool emptiesValueAt(const ValueSite &site) const;

    void refuse(Error error, std::optional<TimelineValuePlace> place = std::nullopt)
    {
        if (!m_passError) {
            m_passError = error;
            m_passErrorPlace = std::move(place);
        }
    }
    Failure passFailure() const
    {
        return m_passErrorPlace ? Failure::locatorAt(*m_passErrorPlace) : Failure(*m_passError);
    }
    void refuseMedia(Phase phase, Error error)
    {
        auto &slot = m_mediaError[phase == Phase::pathURL ? 0 : 1];
        if (!slot)
            slot = error;
    }
    // Stopping frees the parser's input, so it waits until the event's values are no longer read.
    void cancel() { m_cancelled = true; }
    void refuseDocument() { m_documentRefused = true; }
    void refuseOverLimit(TimelineMarkupBound bound, qint64 limit)
    {
        m_limit = TimelineMarkupLimitExceeded{bound, limit};
        refuseDocument();
    }

    bool isHalted() const { return m_cancelled || m_documentRefused; }
    void stopIfHalted()
    {
        if (isHalted() && m_parser && !m_stopped) {
            m_stopped = true;
            xmlStopParser(m_parser);
        }
    }

    const Mode m_mode;
    const TimelineAssetIdentityGenerator *m_generator;
    std::stop_token m_stop;
    const WorkProgress *m_progress = nullptr;
    std::uint64_t m_events = 0;
    std::int64_t m_inputSize = 0;
    xmlParserCtxtPtr m_parser = nullptr;

    QByteArray m_expectedRoot;
    QByteArray m_documentTypeName;
    bool m_sawRoot = false;
    bool m_documentRefused = false;
    bool m_cancelled = false;
    bool m_stopped = false;
    bool m_sawSubset = false;
    QByteArray m_subsetName;
    bool m_subsetHasIdentifiers = false;
    bool m_subsetHasDeclarations = false;

    OutputBytes m_out;
    std::vector<OpenElement> m_openTags;
    int m_depth = 0; // elements open in the source
    std::optional<TimelineMarkupLimitExceeded> m_limit;
    std::optional<TimelineValuePlace> m_passErrorPlace;
    std::string m_text; // keeps its room between nodes
    std::string m_cdata;
    bool m_inCData = false;
    QByteArray m_scratch;
    std::unique_ptr<Subtree> m_subtree;
    const xmlChar *m_unbuiltBookmark = nullptr; // the open bookmark while it holds no element

    std::optional<TimelineAssetIdentityDeriver> m_deriver;
    std::optional<Error> m_keyError;
    QHash<QByteArray, Replacement> m_replacing;
    qint64 m_pathURLCount = 0;
    qint64 m_sourceCount = 0;
    std::array<std::optional<Error>, 2> m_mediaError;
    std::optional<Error> m_passError;
    std::vector<PendingValue> m_pending;
    QString m_documentFolder;
    int m_checkedPathURLs = 0; // open pathurl elements while the written bytes are checked
};

bool TimelineStream::parse(QByteArray &bytes, bool consuming)
{
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startDocument = onStartDocument;
    handler.startElementNs = onStartElement;
    handler.endElementNs = onEndElement;
    handler.characters = onCharacters;
    handler.ignorableWhitespace = onCharacters;
    handler.cdataBlock = onCData;
    handler.comment = onComment;
    handler.processingInstruction = onInstruction;
    handler.internalSubset = onInternalSubset;
    handler.elementDecl = onElementDeclaration;
    handler.attributeDecl = onAttributeDeclaration;
    handler.entityDecl = onEntityDeclaration;
    handler.notationDecl = onNotationDeclaration;
    handler.unparsedEntityDecl = onUnparsedEntityDeclaration;
    handler.serror = onStructuredError;

    if (bytes.isEmpty())
        return false;
    m_inputSize = bytes.size();
    // Pulled through the parser's own buffer, which it refills from the bytes and keeps small.
    const auto wellFormed = consuming ? parseXMLConsuming(bytes, &handler, this, &m_parser)
                                      : parseXMLFromMemory(bytes, &handler, this, &m_parser);
    return wellFormed.value_or(false) && !m_cancelled && !m_documentRefused;
}

void TimelineStream::onStartDocument(void *context)
{
    TimelineStream *stream = self(context);
    if (!stream->writes())
        return;
    const xmlParserCtxtPtr parser = stream->m_parser;
    OutputBytes &out = stream->m_out;
    out.append("<?xml version=");
    appendQuoted(out, parser->version ? bytesOf(parser->version) : QByteArrayView("1.0"));
    out.append(" encoding=\"UTF-8\"");
    if (parser->standalone == 0)
        out.append(" standalone=\"no\"");
    else if (parser->standalone == 1)
        out.append(" standalone=\"yes\"");
    out.append("?>");
    // The one bare document type declaration goes back on its own line.
    if (!stream->m_documentTypeName.isEmpty())
        out.append("\n<!DOCTYPE ").append(stream->m_documentTypeName).append(">\n");
    out.append('\n');
}

void TimelineStream::onStartElement(void *context, const xmlChar *localName, const xmlChar *prefix,
                                    const xmlChar *uri, int namespaceCount, const xmlChar **namespaces,
                                    int attributeCount, int defaultedCount, const xmlChar **attributes)
{
    // Attributes defaulted from a document type are not part of the document.
    handle(context, [&](TimelineStream &stream) {
        stream.startElement(localName, prefix, uri, namespaceCount, namespaces,
                            attributeCount - defaultedCount, attributes);
    });
}

void TimelineStream::onEndElement(void *context, const xmlChar *localName, const xmlChar *prefix,
                                  const xmlChar *)
{
    handle(context, [&](TimelineStream &stream) { stream.endElement(localName, prefix); });
}

void TimelineStream::onCharacters(void *context, const xmlChar *text, int length)
{
    handle(context, [&](TimelineStream &stream) {
        if (stream.m_unbuiltBookmark)
            return;
        if (stream.m_subtree) {
            stream.m_subtree->text(text, length);
            return;
        }
        if (stream.m_inCData)
            stream.flushRuns();
        stream.m_text.append(xmlChars(text), static_cast<std::size_t>(length));
    });
}

void TimelineStream::onCData(void *context, const xmlChar *text, int length)
{
    handle(context, [&](TimelineStream &stream) {
        if (stream.m_unbuiltBookmark)
            return;
        if (stream.m_subtree) {
            stream.m_subtree->cdata(text, length);
            return;
        }
        if (!stream.m_text.empty())
            stream.flushRuns();
        // Adjacent sections make one node.
        stream.m_cdata.append(xmlChars(text), static_cast<std::size_t>(length));
        stream.m_inCData = true;
    });
}

void TimelineStream::onComment(void *context, const xmlChar *text)
{
    handle(context, [&](TimelineStream &stream) {
        if (stream.inSubset()) {
            stream.m_subsetHasDeclarations = true;
            return;
        }
        stream.flushRuns();
        // Comments are left out everywhere but in subtrees still to be judged.
        if (stream.m_subtree)
            stream.m_subtree->comment(text);
    });
}

void TimelineStream::onInstruction(void *context, const xmlChar *target, const xmlChar *data)
{
    handle(context, [&](TimelineStream &stream) {
        if (stream.inSubset()) {
            stream.m_subsetHasDeclarations = true;
            return;
        }
        stream.flushRuns();
        if (stream.m_unbuiltBookmark)
            return;
        if (stream.m_subtree)
            stream.m_subtree->instruction(target, data);
        else
            stream.writeInstruction(target, data);
    });
}

void TimelineStream::onInternalSubset(void *context, const xmlChar *name, const xmlChar *publicID,
                                      const xmlChar *systemID)
{
    TimelineStream *stream = self(context);
    stream->m_sawSubset = true;
    stream->m_subsetName = bytesOf(name).toByteArray();
    stream->m_subsetHasIdentifiers = publicID || systemID;
}

void TimelineStream::onElementDeclaration(void *context, const xmlChar *, int, xmlElementContentPtr)
{
    self(context)->m_subsetHasDeclarations = true;
}

void TimelineStream::onAttributeDeclaration(void *context, const xmlChar *, const xmlChar *, int, int,
                                            const xmlChar *, xmlEnumerationPtr values)
{
    if (values)
        xmlFreeEnumeration(values);
    self(context)->m_subsetHasDeclarations = true;
}

void TimelineStream::onEntityDeclaration(void *context, const xmlChar *, int, const xmlChar *,
                                         const xmlChar *, xmlChar *)
{
    self(context)->m_subsetHasDeclarations = true;
}

void TimelineStream::onNotationDeclaration(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
{
    self(context)->m_subsetHasDeclarations = true;
}

void TimelineStream::onUnparsedEntityDeclaration(void *context, const xmlChar *, const xmlChar *,
                                                 const xmlChar *, const xmlChar *)
{
    self(context)->m_subsetHasDeclarations = true;
}

void TimelineStream::startElement(const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri,
                                  int namespaceCount, const xmlChar **namespaces, int attributeCount,
                                  const xmlChar **attributes)
{
    flushRuns();
    if (++m_depth > largestTimelineNesting) {
        refuseOverLimit(TimelineMarkupBound::nestingDepth, largestTimelineNesting);
        return;
    }
    if (m_unbuiltBookmark) {
        m_subtree = std::make_unique<Subtree>();
        m_subtree->start(m_unbuiltBookmark, nullptr, nullptr, 0, nullptr, 0, nullptr, m_scratch);
        m_unbuiltBookmark = nullptr;
    }
    if (m_subtree) {
        if (!m_subtree->start(localName, prefix, uri, namespaceCount, namespaces, attributeCount, attributes,
                              m_scratch))
            refuseDocument();
        return;
    }
    const QByteArrayView local = bytesOf(localName);
    const bool plain = !prefix && !uri;
    if (!m_sawRoot) {
        m_sawRoot = true;
        // A default namespace does not change the root's name.
        if (writes() && (prefix || local != QByteArrayView(m_expectedRoot)))
            refuseDocument();
    }

    // Subtrees whose handling depends on their whole content.
    const bool isPathURL = plain && local == "pathurl";
    if (isLocalNamed(local, "bookmark")) {
        // Goes with everything in it; only elements inside can matter (media references), so the
        // subtree is built when the first one starts.
        for (int index = 0; index < attributeCount; ++index) {
            const xmlChar **attribute = attributes + 5 * index;
            if (!attributeValue(attribute[3], attribute[4], m_scratch)) {
                refuseDocument();
                return;
            }
        }
        m_unbuiltBookmark = localName;
        return;
    }
    if (!writes() && isPathURL)
        ++m_checkedPathURLs;
    if ((writes() && isPathURL) || isLocalNamed(local, "note")) {
        m_subtree = std::make_unique<Subtree>();
        if (!m_subtree->start(localName, prefix, uri, namespaceCount, namespaces, attributeCount, attributes,
                              m_scratch))
            refuseDocument();
        return;
    }

    const bool isMediaElement = plain && (local == "asset" || local == "media-rep");
    const bool isLibrary = isLocalNamed(local, "library");
    // An import option's value is a path when its key names a location.
    bool optionNamesLocation = false;
    if (!local.isEmpty() && (local.back() | 0x20) == 'n' && isLocalNamed(local, "option")) {
        for (int index = 0; index < attributeCount; ++index) {
            const xmlChar **attribute = attributes + 5 * index;
            if (isLocalNamed(bytesOf(attribute[0]), "key") &&
                QByteArrayView(xmlChars(attribute[3]), attribute[4] - attribute[3]).contains("location"))
                optionNamesLocation = true;
        }
    }
    beginStartTag(prefix, localName);
    for (int index = 0; index < namespaceCount; ++index)
        writeNamespace(namespaces[2 * index], namespaces[2 * index + 1]);
    for (int index = 0; index < attributeCount; ++index) {
        const xmlChar **attribute = attributes + 5 * index;
        const QByteArrayView attributeLocal = bytesOf(attribute[0]);
        if (isLibrary && isLocalNamed(attributeLocal, "location"))
            continue;
        const auto value = attributeValue(attribute[3], attribute[4], m_scratch);
        if (!value) {
            refuseDocument();
            return;
        }
        if (isMediaElement && !attribute[1] && attributeLocal == "src" && !writes()) {
            if (isPrivateMediaLocatorInUtf8(*value))
                refuse(Error::residualLocalLocator);
        } else if (isMediaElement && !attribute[1] && attributeLocal == "src" && !value->isEmpty()) {
            if (const auto identity = mediaReference(*value, Phase::source)) {
                writeAttribute(attribute[1], attribute[0], *identity);
                continue;
            }
        }
        writeAttribute(attribute[1], attribute[0], *value,
                       optionNamesLocation && isLocalNamed(attributeLocal, "value"));
    }
}

void TimelineStream::endElement(const xmlChar *localName, const xmlChar *prefix)
{
    flushRuns();
    --m_depth;
    if (m_unbuiltBookmark) {
        m_unbuiltBookmark = nullptr;
        return;
    }
    if (m_subtree) {
        m_subtree->end();
        if (m_subtree->isComplete())
            finishSubtree();
        return;
    }
    if (!writes() && m_checkedPathURLs > 0 && !prefix && isNamed(localName, "pathurl"))
        --m_checkedPathURLs;
    writeEndTag(bytesOf(prefix), bytesOf(localName));
}

// Ends the text or CDATA node being gathered: the parser may hand one over in several pieces.
void TimelineStream::flushRuns()
{
    if (!m_text.empty()) {
        writeText(QByteArrayView(m_text.data(), qsizetype(m_text.size())));
        m_text.clear();
    }
    if (m_inCData) {
        writeCData(QByteArrayView(m_cdata.data(), qsizetype(m_cdata.size())));
        m_cdata.clear();
        m_inCData = false;
    }
}

// The clean-up passes of a whole document, on one subtree, in the same order: media references
// first, then bookmarks, then comments, library locations and notes, and the rest is written.
void TimelineStream::finishSubtree()
{
    const std::unique_ptr<Subtree> subtree = std::move(m_subtree);
    TimelineXMLDocument &document = subtree->document();
    if (writes())
        replaceMediaReferences(document.get());
    if (m_cancelled)
        return;
    removeBookmarkElements(document);
    if (const auto stripped = stripLocationData(document); !stripped)
        refuse(stripped.error());
    for (xmlNodePtr node = document.get()->children; node; node = node->next)
        replay(node);
}

void TimelineStream::replay(xmlNodePtr node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE: {
        beginStartTag(node->ns ? node->ns->prefix : nullptr, node->name);
        for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next)
            writeNamespace(ns->prefix, ns->href);
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
            const QByteArray value = ownedBytes(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute)));
            writeAttribute(attribute->ns ? attribute->ns->prefix : nullptr, attribute->name, value);
        }
        for (xmlNodePtr child = node->children; child; child = child->next)
            replay(child);
        writeEndTag(node->ns ? bytesOf(node->ns->prefix) : QByteArrayView(), bytesOf(node->name));
        return;
    }
    case XML_TEXT_NODE:
        writeText(bytesOf(node->content));
        return;
    case XML_CDATA_SECTION_NODE:
        writeCData(bytesOf(node->content));
        return;
    case XML_PI_NODE:
        writeInstruction(node->name, node->content);
        return;
    default:
        return;
    }
}

// Elements as an XPath name test without a prefix sees them: no namespace, exact name.
bool isPlainElement(xmlNodePtr node, std::string_view name)
{
    return node->type == XML_ELEMENT_NODE && !node->ns && isNamed(node->name, name);
}

// Calls visit on every element in document order; visit returns whether to descend into it.
template<class Visit> void walkElements(xmlDocPtr document, Visit visit)
{
    std::vector<xmlNodePtr> stack;
    for (xmlNodePtr child = document->last; child; child = child->prev)
        stack.push_back(child);
    while (!stack.empty()) {
        const xmlNodePtr node = stack.back();
        stack.pop_back();
        if (node->type != XML_ELEMENT_NODE || !visit(node))
            continue;
        for (xmlNodePtr child = node->last; child; child = child->prev)
            stack.push_back(child);
    }
}

void TimelineStream::replaceMediaReferences(xmlDocPtr document)
{
    walkElements(document, [&](xmlNodePtr node) {
        if (m_cancelled || !isPlainElement(node, "pathurl"))
            return !m_cancelled;
        const QByteArray raw = ownedBytes(xmlNodeGetContent(node));
        if (raw.isEmpty())
            return true;
        const auto identity = mediaReference(raw, Phase::pathURL);
        if (!identity)
            return true;
        // The whole content goes, nested elements included.
        xmlNodeSetContent(node, nullptr);
        xmlNodeAddContentLen(node, xmlText(identity->constData()), static_cast<int>(identity->size()));
        return false;
    });
    walkElements(document, [&](xmlNodePtr node) {
        if (m_cancelled)
            return false;
        if (!isPlainElement(node, "asset") && !isPlainElement(node, "media-rep"))
            return true;
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
            if (attribute->ns || !isNamed(attribute->name, "src"))
                continue;
            const QByteArray raw = ownedBytes(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute)));
            if (raw.isEmpty())
                continue;
            if (const auto identity = mediaReference(raw, Phase::source))
                xmlSetNsProp(node, nullptr, attribute->name, xmlText(identity->constData()));
        }
        return true;
    });
}

std::expected<TimelineAssetIdentityDeriver *, Error> TimelineStream::keyedDeriver()
{
    // The key is read once, on the first local locator, so a timeline without any never touches it.
    if (!m_deriver && !m_keyError) {
        const auto key = m_generator->identityKey();
        if (key)
            m_deriver.emplace(m_generator->scopeID, *key);
        else
            m_keyError = Error::identityUnavailable;
    }
    if (m_keyError)
        return std::unexpected(*m_keyError);
    return &*m_deriver;
}

// The identity that replaces a media reference's raw value; nothing when it holds no local locator
// or cannot be replaced (the failure is kept for the end).
std::optional<QByteArray> TimelineStream::mediaReference(QByteArrayView raw, Phase phase)
{
    if (m_stop.stop_requested()) {
        cancel();
        return std::nullopt;
    }
    const qint64 order = phase == Phase::pathURL ? m_pathURLCount++ : m_sourceCount++;
    const QByteArray key = raw.toByteArray();
    if (const auto known = m_replacing.find(key); known != m_replacing.end()) {
        // In the handling order every pathurl comes before every src.
        if (phase == Phase::pathURL && known->phase == Phase::source) {
            known->phase = Phase::pathURL;
            known->order = order;
        }
        return known->identity;
    }
    auto locator = localLocatorInUtf8(raw);
    const bool unlisted = locator && !*locator;
    if (unlisted) {
        // A relative path or another scheme's address leaves no more than an absolute path does;
        // what the document's folder resolves stays on this machine as the path it names.
        locator = unlistedMediaLocatorInUtf8(raw);
        if (locator && *locator) {
            if (auto resolved = resolvedRelativeLocator(**locator, m_documentFolder))
                *locator = std::move(resolved);
        }
    }
    if (!locator) {
        refuseMedia(phase, locator.error());
        return std::nullopt;
    }
    if (!*locator)
        return std::nullopt;
    const auto deriver = keyedDeriver();
    if (!deriver) {
        refuseMedia(phase, deriver.error());
        return std::nullopt;
    }
    auto normalized = TimelineAssetIdentityGenerator::normalizedLocator(**locator);
    // A path no folder resolved, or another scheme's address, is named by its own text.
    if (!normalized && unlisted)
        normalized = (*locator)->normalized(QString::NormalizationForm_C);
    if (!normalized) {
        refuseMedia(phase, Error::identityUnavailable);
        return std::nullopt;
    }
    const QByteArray text = (*deriver)->assetID(normalized->toUtf8()).rawValue.toLatin1();
    m_replacing.insert(key, Replacement{text, **locator, phase, order});
    return text;
}

void TimelineStream::openParent()
{
    if (!m_openTags.empty() && m_openTags.back().startTagOpen) {
        if (writes())
            m_out.append('>');
        m_openTags.back().startTagOpen = false;
    }
}

void TimelineStream::beginStartTag(const xmlChar *prefix, const xmlChar *localName)
{
    openParent();
    if (writes()) {
        m_out.append('<');
        if (prefix)
            m_out.append(xmlChars(prefix)).append(':');
        m_out.append(xmlChars(localName));
    }
    m_openTags.push_back({prefix, localName, true});
}

void TimelineStream::writeNamespace(const xmlChar *prefix, const xmlChar *href)
{
    if (!href || isNamed(prefix, "xml"))
        return;
    if (writes()) {
        m_out.append(" xmlns");
        if (prefix)
            m_out.append(':').append(xmlChars(prefix));
        m_out.append('=');
    }
    static const xmlChar *const xmlns = xmlText("xmlns");
    const ValueSite site{&m_openTags.back(), prefix ? xmlns : nullptr, prefix ? prefix : xmlns, false};
    writeChecked(bytesOf(href), ValueForm::namespaceName, site);
}

void TimelineStream::writeAttribute(const xmlChar *prefix, const xmlChar *localName, QByteArrayView value,
                                    bool locationOption)
{
    if (writes()) {
        m_out.append(' ');
        if (prefix)
            m_out.append(xmlChars(prefix)).append(':');
        m_out.append(xmlChars(localName)).append("=\"");
    }
    writeChecked(value, ValueForm::attribute, {&m_openTags.back(), prefix, localName, locationOption});
    if (writes())
        m_out.append('"');
}

void TimelineStream::writeEndTag(QByteArrayView prefix, QByteArrayView localName)
{
    const bool empty = m_openTags.back().startTagOpen;
    m_openTags.pop_back();
    if (!writes())
        return;
    if (empty) {
        m_out.append("/>");
    } else {
        m_out.append("</");
        if (!prefix.isEmpty())
            m_out.append(prefix).append(':');
        m_out.append(localName).append('>');
    }
    if (m_openTags.empty())
        m_out.append('\n');
}

// Whether a value that names a file is emptied rather than refusing the timeline: an attribute
// of that kind, or any value within an element of annotation.
bool TimelineStream::emptiesValueAt(const ValueSite &site) const
{
    if (!site.element)
        return false;
    if (site.attribute && emptiesAttribute(bytesOf(site.element->name), bytesOf(site.attribute)))
        return true;
    return std::ranges::any_of(
        m_openTags, [](const OpenElement &open) { return emptiesValuesWithin(bytesOf(open.name)); });
}

// A text's site is the element that holds it.
ValueSite TimelineStream::textSite() const
{
    if (m_openTags.empty())
        return {};
    return {&m_openTags.back(), nullptr, nullptr, false};
}

void TimelineStream::writeText(QByteArrayView text)
{
    openParent();
    writeChecked(text, ValueForm::text, textSite());
}

void TimelineStream::writeCData(QByteArrayView text)
{
    openParent();
    writeChecked(text, ValueForm::cdata, textSite());
}

void TimelineStream::writeInstruction(const xmlChar *target, const xmlChar *data)
{
    openParent();
    if (writes())
        m_out.append("<?").append(xmlChars(target));
    if (data) {
        if (writes())
            m_out.append(' ');
        writeChecked(bytesOf(data), ValueForm::instruction, {});
    }
    if (writes()) {
        m_out.append("?>");
        if (m_openTags.empty())
            m_out.append('\n');
    }
}

// Whether a value names a file: by the wider rule of values, where a relative path also does when a
// path is expected; a namespace name, an identifier rather than an address, by the local rule.
std::expected<bool, Error> namesFile(QByteArrayView value, ValueForm form, const ValueSite &site)
{
    if (form == ValueForm::namespaceName)
        return containsLocalLocatorInUtf8(value);
    const auto found = containsPrivateLocatorInUtf8(value);
    if (!found || *found)
        return found;
    // The replaced media references hold asset identities: answered without the media rule.
    static constexpr QByteArrayView assetScheme("asset://");
    const bool pathExpected = site.locationOption || (site.attribute && expectsPath(bytesOf(site.attribute)));
    return pathExpected &&
           !(value.startsWith(assetScheme) &&
             std::ranges::none_of(value, [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); })) &&
           isPrivateMediaLocatorInUtf8(value);
}

// Writes a value of the cleaned document after proving it free of local locators. A value that is
// exactly a replaced raw value becomes its identity, also when that media reference comes later.
// Any other value that names a file is emptied where its site allows, and otherwise refuses the
// timeline with its place.
void TimelineStream::writeChecked(QByteArrayView value, ValueForm form, const ValueSite &site)
{
    if (!writes() && m_checkedPathURLs > 0 && form == ValueForm::text && isPrivateMediaLocatorInUtf8(value))
        refuse(Error::residualLocalLocator, placeOf(site));
    const quint8 classes = classesOf(value);
    // A value without any of the bytes a path needs is no relative path either, but for a location.
    if (value.isEmpty() || m_cancelled || (!(classes & tellsOfLocator) && !site.locationOption)) {
        if (!writes())
            return;
        // Most values need neither the locator rules nor a single reference.
        if ((form == ValueForm::text && !(classes & escapedInText)) ||
            (form == ValueForm::attribute && !(classes & escapedInAttribute)))
            m_out.append(value);
        else
            appendValue(m_out, value, form);
        return;
    }
    if (!writes()) {
        const auto found = namesFile(value, form, site);
        if (!found || *found)
            refuse(Error::residualLocalLocator, placeOf(site));
        return;
    }
    // A value that names a file may be the raw value of a media reference, replaced now or later;
    // one that stays unreplaced is emptied or refused at the end.
    const auto found = namesFile(value, form, site);
    if (found && !*found) {
        appendValue(m_out, value, form);
        return;
    }
    const auto known = m_replacing.constFind(value.toByteArray());
    if (known != m_replacing.constEnd()) {
        appendValue(m_out, known->identity, form);
        return;
    }
    const qsizetype offset = m_out.size();
    appendValue(m_out, value, form);
    m_pending.push_back({offset, m_out.size() - offset, value.toByteArray(), form, true,
                         form != ValueForm::namespaceName && emptiesValueAt(site), placeOf(site)});
}

std::expected<TimelineStreamRewrite, Failure> TimelineStream::rewriteResult()
{
    if (m_cancelled)
        return std::unexpected(Failure(cancelled));
    if (m_documentRefused || !m_sawRoot)
        return std::unexpected(documentFailure());
    if (m_sawSubset) {
        if (m_documentTypeName.isEmpty() || m_subsetName != m_documentTypeName || m_subsetHasIdentifiers ||
            m_subsetHasDeclarations || m_expectedRoot != m_documentTypeName)
            return std::unexpected(Error::invalidXML);
    } else if (!m_documentTypeName.isEmpty()) {
        return std::unexpected(Error::invalidXML);
    }
    for (const auto &error : m_mediaError) {
        if (error)
            return std::unexpected(*error);
    }

    // Values that waited for a later media reference.
    QByteArray xml;
    if (!m_pending.empty()) {
        OutputBytes filled;
        filled.reserve(m_out.size());
        const QByteArrayView written = m_out.view();
        qsizetype copied = 0;
        for (const PendingValue &pending : m_pending) {
            const auto known = m_replacing.constFind(pending.value);
            const bool emptied = known == m_replacing.constEnd() && pending.refusedUnlessReplaced &&
                                 pending.emptiedUnlessReplaced;
            if (known == m_replacing.constEnd() && !emptied) {
                if (pending.refusedUnlessReplaced)
                    refuse(Error::residualLocalLocator, pending.place);
                continue;
            }
            filled.append(written.sliced(copied, pending.offset - copied));
            appendValue(filled, emptied ? QByteArrayView() : QByteArrayView(known->identity), pending.form);
            copied = pending.offset + pending.length;
        }
        filled.append(written.sliced(copied));
        m_out = OutputBytes();
        xml = filled.take();
    } else {
        xml = m_out.take();
    }
    if (m_passError)
        return std::unexpected(passFailure());
    if (m_stop.stop_requested())
        return std::unexpected(Failure(cancelled));

    // A later derivation of one identity overwrites an earlier one, in the handling order.
    QHash<QByteArray, const Replacement *> latest;
    for (const Replacement &replacement : std::as_const(m_replacing)) {
        const Replacement *&slot = latest[replacement.identity];
        if (!slot || std::pair(slot->phase, slot->order) < std::pair(replacement.phase, replacement.order))
            slot = &replacement;
    }
    TimelineStreamRewrite result;
    result.xml = std::move(xml);
    result.locatorByAssetID.reserve(latest.size());
    for (auto entry = latest.cbegin(); entry != latest.cend(); ++entry)
        result.locatorByAssetID.insert(QString::fromUtf8(entry.key()), entry.value()->locator);
    return result;
}

std::expected<void, Failure> TimelineStream::checkResult() const
{
    if (m_cancelled)
        return std::unexpected(Failure(cancelled));
    if (m_documentRefused)
        return std::unexpected(documentFailure());
    if (m_passError)
        return std::unexpected(passFailure());
    return {};
}

// One pass of libxml2's SAX2 parser over a screened timeline that writes the cleaned copy as it
// reads, byte for byte what serialising the cleaned document tree gives, the bare document type
// line included. Subtrees whose handling depends on their whole content (pathurl, note, bookmark)
// are built as small trees and go through the same clean-up passes; a bookmark that holds only
// text is dropped without one. The source's memory is given back as the parser reads it, so the
// source and the output together stay about one document large, and the values that waited are
// filled in afterwards (which copies the output once).
std::expected<TimelineStreamRewrite, TimelineSanitizerFailure>
rewriteTimelineStream(QByteArray bytes, TimelineDialect dialect,
                      const std::optional<QString> &documentTypeName,
                      const TimelineAssetIdentityGenerator &generator, const QString &documentFolder,
                      const std::stop_token &stop, const WorkProgress &progress)
{
    TimelineStream stream(Mode::rewrite, &generator, stop);
    stream.reportTo(progress);
    stream.readRelativeTo(documentFolder);
    stream.expectRoot(dialect == TimelineDialect::xmeml ? QByteArrayView("xmeml") : QByteArrayView("fcpxml"),
                      documentTypeName);
    stream.reserve(bytes.size() + 4096);
    const bool wellFormed = stream.parse(bytes, true);
    bytes = QByteArray();
    if (!wellFormed) {
        if (stop.stop_requested())
            return std::unexpected(Failure(cancelled));
        return std::unexpected(stream.documentFailure());
    }
    return stream.rewriteResult();
}

// The final check of the bytes that leave: they must parse, and once bookmarks, comments, library
// locations and notes naming local files are set aside, no value may hold a local locator.
std::expected<void, TimelineSanitizerFailure>
checkCleanedTimelineStream(QByteArray &xml, const std::stop_token &stop, const WorkProgress &progress)
{
    TimelineStream stream(Mode::check, nullptr, stop);
    stream.reportTo(progress);
    if (!stream.parse(xml)) {
        if (stop.stop_requested())
            return std::unexpected(Failure(cancelled));
        return std::unexpected(stream.documentFailure());
    }
    return stream.checkResult();
}

// The screen, the rewrite and the final check each read the whole document once.
constexpr std::int64_t timelineSanitizerPasses = 3;

// The progress of one of the passes over the document as thousandths of all three.
WorkProgress passProgress(const WorkProgress &whole, std::int64_t pass)
{
    if (!whole)
        return {};
    return WorkProgress([whole, pass](WorkAmount amount) {
        constexpr std::int64_t share = 1000;
        const std::int64_t done =
            amount.total > 0 ? std::clamp<std::int64_t>(amount.done * share / amount.total, 0, share) : 0;
        whole.report({pass * share + done, timelineSanitizerPasses * share});
    });
}

} // namespace

std::expected<SanitizedTimeline, TimelineSanitizerFailure>
TimelineSanitizer::sanitize(const QString &path, std::stop_token stop, const WorkProgress &progress) const
{
    if (stop.stop_requested())
        return std::unexpected(Failure(cancelled));

    QStringView trimmedPath(path);
    while (trimmedPath.size() > 1 && trimmedPath.endsWith(u'/'))
        trimmedPath.chop(1);
    const QStringView lastComponent = trimmedPath.sliced(trimmedPath.lastIndexOf(u'/') + 1);
    const qsizetype dot = lastComponent.lastIndexOf(u'.');
    const QString extension = dot > 0 ? lastComponent.sliced(dot + 1).toString().toLower() : QString();

    std::expected<QByteArray, Failure> bytes = refused(Error::unsupportedFile);
    QString cloudFilename;
    TimelineDialect dialect = TimelineDialect::fcpxml;
    // Reading moves on a chunk at a time; how far is not known before the file is open.
    const TimelineFileReadObserver observer =
        [this, &progress](const QString &read,
                          qint64 bytesRead) -> std::expected<void, TimelineReadObserverError> {
        progress.report({0, timelineSanitizerPasses * 1000});
        if (fileReadObserver)
            return fileReadObserver(read, bytesRead);
        return {};
    };
    if (extension == u"fcpxml" || extension == u"xml") {
        bytes = readTimelineFile(path, stop, observer);
        cloudFilename = lastComponent.toString();
        if (extension == u"xml")
            dialect = TimelineDialect::xmeml;
    } else if (extension == u"fcpxmld") {
        bytes = readTimelineBundle(path, stop, observer);
        cloudFilename = lastComponent.first(dot).toString() + QStringLiteral(".fcpxml");
    } else {
        return refused(Error::unsupportedFile);
    }
    if (!bytes)
        return std::unexpected(bytes.error());
    if (stop.stop_requested())
        return std::unexpected(Failure(cancelled));

    SHA256Digest digest;
    updateDigest(digest, *bytes);
    const QString rawInputSHA256 = sha256HexString(digest.finish());
    // Relative media references are relative to the document: the file's folder, or the bundle.
    const QFileInfo document(trimmedPath.toString());
    const QString documentFolder =
        extension == u"fcpxmld" ? document.absoluteFilePath() : document.absolutePath();
    return rewrite(std::move(*bytes), dialect, rawInputSHA256, cloudFilename, stop, documentFolder, progress);
}

std::expected<SanitizedTimeline, TimelineSanitizerFailure>
TimelineSanitizer::rewrite(QByteArray bytes, TimelineDialect dialect, const QString &rawInputSHA256,
                           const QString &cloudFilename, std::stop_token stop, const QString &documentFolder,
                           const WorkProgress &progress) const
{
    if (stop.stop_requested())
        return std::unexpected(Failure(cancelled));
    if (bytes.isEmpty() || bytes.size() > largestTimelineDocumentSize)
        return refused(Error::invalidXML);

    std::optional<QString> documentTypeName;
    {
        const auto text = decodeTimelineText(bytes);
        if (!text)
            return refused(text.error());
        if (stop.stop_requested())
            return std::unexpected(Failure(cancelled));
        const auto screened = screenTimelineMarkup(*text, stop, passProgress(progress, 0));
        if (!screened)
            return std::unexpected(screened.error());
        documentTypeName = *screened;
    }
    if (stop.stop_requested())
        return std::unexpected(Failure(cancelled));

    // One reading writes the cleaned copy; the bytes that leave are then read once more and must
    // pass every clean-up pass unchanged.
    auto rewritten = rewriteTimelineStream(std::move(bytes), dialect, documentTypeName, identityGenerator,
                                           documentFolder, stop, passProgress(progress, 1));
    if (!rewritten)
        return std::unexpected(rewritten.error());
    QByteArray xml = std::move(rewritten->xml);
    if (const auto checked = checkCleanedTimelineStream(xml, stop, passProgress(progress, 2)); !checked)
        return std::unexpected(checked.error());
    // A stop that came after the last check point still ends the call without a result.
    if (stop.stop_requested())
        return std::unexpected(Failure(cancelled));

    return SanitizedTimeline{
        .xml = std::move(xml),
        .locatorByAssetID = std::move(rewritten->locatorByAssetID),
        .cloudFilename = cloudFilename,
        .rawInputSHA256 = rawInputSHA256,
    };
}

TimelineSanitizer defaultTimelineSanitizer()
{
    return {defaultTimelineAssetIdentityGenerator(), {}};
}

} // namespace tavlin
