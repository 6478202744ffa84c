#pragma once

#include "media/TimelineXMLDocument.h"

#include <libxml/parser.h>
#include <libxml/xmlstring.h>

#include <QByteArray>

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <optional>

namespace tavlin {

// Hands a libxml2 parser the bytes of a buffer in the pieces it asks for.
struct XMLMemoryReader
{
    const char *data = nullptr;
    qsizetype size = 0;
    qsizetype offset = 0;

    static int read(void *context, char *buffer, int length)
    {
        auto *reader = static_cast<XMLMemoryReader *>(context);
        const qsizetype count = std::min<qsizetype>(length, reader->size - reader->offset);
        std::memcpy(buffer, reader->data + reader->offset, static_cast<std::size_t>(count));
        reader->offset += count;
        return static_cast<int>(count);
    }
    static int close(void *) { return 0; }
};

inline const char *xmlChars(const xmlChar *text)
{
    return reinterpret_cast<const char *>(text);
}

// Streams the bytes through a SAX2 handler with the timeline parse options. *parser holds the
// parser while it runs, so the handlers can stop it, and is none again afterwards. None when no
// parser could be made; otherwise whether the document was read whole and well-formed.
inline std::optional<bool> parseXMLFromMemory(const QByteArray &bytes, xmlSAXHandler *handler, void *userData,
                                              xmlParserCtxtPtr *parser)
{
    XMLMemoryReader reader{bytes.constData(), bytes.size(), 0};
    *parser = xmlCreateIOParserCtxt(handler, userData, XMLMemoryReader::read, XMLMemoryReader::close, &reader,
                                    XML_CHAR_ENCODING_NONE);
    if (!*parser)
        return std::nullopt;
    xmlCtxtUseOptions(*parser, timelineParseOptions());
    const bool wellFormed = xmlParseDocument(*parser) == 0 && (*parser)->wellFormed;
    xmlFreeParserCtxt(*parser);
    *parser = nullptr;
    return wellFormed;
}

} // namespace tavlin
