#include "media/TimelineXMLDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <limits>
#include <utility>

namespace tavlin {

namespace {

// No XML_PARSE_NOENT, XML_PARSE_DTDLOAD or XML_PARSE_DTDATTR: nothing is fetched or expanded.
// No XML_PARSE_HUGE: libxml2's limits on depth and node size stay in force.
constexpr int parseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING
#ifdef XML_PARSE_NO_XXE
                             | XML_PARSE_NO_XXE
#endif
    ;

} // namespace

int timelineParseOptions()
{
    return parseOptions;
}

std::expected<TimelineXMLDocument, TimelineSanitizerError> TimelineXMLDocument::parse(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int>::max())
        return std::unexpected(TimelineSanitizerError::invalidXML);
    xmlDocPtr document =
        xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr, parseOptions);
    if (!document)
        return std::unexpected(TimelineSanitizerError::invalidXML);
    return TimelineXMLDocument(document);
}

TimelineXMLDocument::TimelineXMLDocument(TimelineXMLDocument &&other) noexcept
    : m_document(std::exchange(other.m_document, nullptr))
{
}

TimelineXMLDocument &TimelineXMLDocument::operator=(TimelineXMLDocument &&other) noexcept
{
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
    QByteArray bytes(reinterpret_cast<const char *>(text), size);
    xmlFree(text);
    return bytes;
}

} // namespace tavlin
