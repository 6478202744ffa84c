/*
 * Parses timeline bytes into a libxml2 tree and holds it in a movable owner that frees it. Both
 * parse overloads use the same options and report failure as invalidXML. The one that takes names
 * replaces the parser's element callback, so unwanted attributes are dropped before nodes are made
 * for them; that callback finds the names through the parser context's _private field.
 */
#include "media/TimelineXMLDocument.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace tavlin {

namespace {

// No XML_PARSE_NOENT, XML_PARSE_DTDLOAD or XML_PARSE_DTDATTR: nothing is fetched or expanded.
// No XML_PARSE_HUGE: libxml2's limits on depth and node size stay in force.
constexpr int parseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING
#ifdef XML_PARSE_NO_XXE
                             | XML_PARSE_NO_XXE
#endif
    ;

// Lives on the stack of parse while the parser runs. The names are borrowed, and the vector is
// cleared for each element but keeps its capacity.
struct KeptAttributes
{
    std::span<const std::string_view> names;
    std::vector<const xmlChar *> kept; // five pointers an attribute, as the parser gives them
};

// Builds the element as the tree builder does, from the attributes kept alone.
void startKeepingAttributes(void *context, const xmlChar *localName, const xmlChar *prefix,
                            const xmlChar *uri, int namespaceCount, const xmlChar **namespaces,
                            int attributeCount, int defaultedCount, const xmlChar **attributes)
{
    auto *keeping = static_cast<KeptAttributes *>(static_cast<xmlParserCtxtPtr>(context)->_private);
    keeping->kept.clear();
    int keptDefaulted = 0;
    for (int index = 0; index < attributeCount; ++index) {
        // Each attribute is local name, prefix, namespace, value start and value end, so index 2
        // begins at pointer 10.
        const xmlChar *const *attribute = attributes + std::size_t(index) * 5;
        const char *name = reinterpret_cast<const char *>(attribute[0]);
        bool asked = false;
        for (const std::string_view &each : keeping->names) {
            // The views need not end in a null, hence the bounded comparison. Asked for "id", an
            // attribute "idref" matches two characters but has 'r' where the end should be, and is
            // dropped.
            if (!each.empty() && each.front() == name[0] &&
                std::strncmp(each.data(), name, each.size()) == 0 && name[each.size()] == '\0') {
                asked = true;
                break;
            }
        }
        if (!asked)
            continue;
        keeping->kept.insert(keeping->kept.end(), attribute, attribute + 5);
        // The parser puts defaulted attributes last: of 5 with 2 defaulted, indexes 3 and 4 count.
        // Keeping the order leaves them last in the shorter array too.
        keptDefaulted += index >= attributeCount - defaultedCount ? 1 : 0;
    }
    xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces,
                          int(keeping->kept.size() / 5), keptDefaulted, keeping->kept.data());
}

} // namespace

int timelineParseOptions()
{
    return parseOptions;
}

std::expected<TimelineXMLDocument, TimelineSanitizerError> TimelineXMLDocument::parse(const QByteArray &bytes)
{
    // libxml2 takes the length as an int, so a larger size would not survive the cast.
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int>::max())
        return std::unexpected(TimelineSanitizerError::invalidXML);
    xmlDocPtr document =
        xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr, parseOptions);
    if (!document)
        return std::unexpected(TimelineSanitizerError::invalidXML);
    return TimelineXMLDocument(document);
}

std::expected<TimelineXMLDocument, TimelineSanitizerError>
TimelineXMLDocument::parse(const QByteArray &bytes, std::span<const std::string_view> keptAttributes)
{
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int>::max())
        return std::unexpected(TimelineSanitizerError::invalidXML);
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(
        xmlCreateMemoryParserCtxt(bytes.constData(), static_cast<int>(bytes.size())), &xmlFreeParserCtxt);
    if (!parser || !parser->sax)
        return std::unexpected(TimelineSanitizerError::invalidXML);
    // Options go first, since applying them can change the parser's handlers. The handler table
    // belongs to this context, so other parsers keep theirs.
    xmlCtxtUseOptions(parser.get(), parseOptions);
    KeptAttributes keeping{keptAttributes, {}};
    parser->_private = &keeping;
    parser->sax->startElementNs = startKeepingAttributes;
    xmlParseDocument(parser.get());
    // Freeing the context does not free its document, so the tree is taken out and owned here from
    // now on.
    xmlDocPtr document = std::exchange(parser->myDoc, nullptr);
    if (!document)
        return std::unexpected(TimelineSanitizerError::invalidXML);
    // Malformed input, such as an element never closed, can still leave a partial tree, which must
    // be freed by hand.
    if (!parser->wellFormed) {
        xmlFreeDoc(document);
        return std::unexpected(TimelineSanitizerError::invalidXML);
    }
    return TimelineXMLDocument(document);
}

TimelineXMLDocument::TimelineXMLDocument(TimelineXMLDocument &&other) noexcept
    : m_document(std::exchange(other.m_document, nullptr))
{
}

TimelineXMLDocument &TimelineXMLDocument::operator=(TimelineXMLDocument &&other) noexcept
{
    // Without this test a self-move would free the tree and then store the freed pointer again.
    if (this != &other) {
        if (m_document)
            xmlFreeDoc(m_document);
        m_document = std::exchange(other.m_document, nullptr);
    }
    return *this;
}

TimelineXMLDocument::~TimelineXMLDocument()
{
    if (m_document)
        xmlFreeDoc(m_document);
}

QByteArray TimelineXMLDocument::serialized() const
{
    xmlChar *text = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(m_document, &text, &size, "UTF-8");
    // Copies the text, so libxml2's buffer can be released next. If nothing was written, the
    // pointer is null, the size 0 and the result empty.
    QByteArray bytes(reinterpret_cast<const char *>(text), size);
    xmlFree(text);
    return bytes;
}

} // namespace tavlin
