#pragma once

#include "media/TimelineXMLDocument.h"

#include <libxml/parser.h>
#include <libxml/xmlstring.h>

#include <QByteArray>
#include <QString>

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include <sys/mman.h>
#include <unistd.h>

namespace tavlin {

// Hands a libxml2 parser the bytes of a buffer in the pieces it asks for. A reader that owns its
// buffer alone may give the memory of the bytes already handed over back to the system as it goes
// (the parser keeps its own copy of what it has read); those bytes read as zeros afterwards.
struct XMLMemoryReader
{
    const char *data = nullptr;
    qsizetype size = 0;
    qsizetype offset = 0;
    bool releasesConsumed = false;
    qsizetype released = 0; // bytes from the start whose whole pages were given back

    static int read(void *context, char *buffer, int length)
    {
        auto *reader = static_cast<XMLMemoryReader *>(context);
        const qsizetype count = std::min<qsizetype>(length, reader->size - reader->offset);
        std::memcpy(buffer, reader->data + reader->offset, static_cast<std::size_t>(count));
        reader->offset += count;
        if (reader->releasesConsumed && reader->offset - reader->released >= releaseStep)
            reader->releaseConsumed();
        return static_cast<int>(count);
    }
    static int close(void *) { return 0; }

private:
    static constexpr qsizetype releaseStep = 1 << 20;

    void releaseConsumed()
    {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const auto start = reinterpret_cast<std::uintptr_t>(data + released);
        const auto end = reinterpret_cast<std::uintptr_t>(data + offset);
        const std::uintptr_t first = (start + page - 1) / page * page;
        const std::uintptr_t last = end / page * page;
        if (last > first)
            ::madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED);
        released = offset;
    }
};

inline const char *xmlChars(const xmlChar *text)
{
    return reinterpret_cast<const char *>(text);
}

// An attribute value as SAX2 hands it over, between begin and end: with entities unreplaced, a "&"
// of the value stands as "&#38;".
inline QString saxAttributeText(const xmlChar *begin, const xmlChar *end)
{
    QByteArray raw(xmlChars(begin), end - begin);
    raw.replace("&#38;", "&");
    return QString::fromUtf8(raw);
}

inline std::optional<bool> parseXMLFromReader(XMLMemoryReader &reader, xmlSAXHandler *handler, void *userData,
                                              xmlParserCtxtPtr *parser)
{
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

// Streams the bytes through a SAX2 handler with the timeline parse options. *parser holds the
// parser while it runs, so the handlers can stop it, and is none again afterwards. None when no
// parser could be made; otherwise whether the document was read whole and well-formed.
inline std::optional<bool> parseXMLFromMemory(const QByteArray &bytes, xmlSAXHandler *handler, void *userData,
                                              xmlParserCtxtPtr *parser)
{
    XMLMemoryReader reader{bytes.constData(), bytes.size(), 0};
    return parseXMLFromReader(reader, handler, userData, parser);
}

// The same over the bytes of a buffer nothing else holds, whose memory is given back as it is read:
// the bytes are spent afterwards. A shared buffer is only read.
inline std::optional<bool> parseXMLConsuming(QByteArray &bytes, xmlSAXHandler *handler, void *userData,
                                             xmlParserCtxtPtr *parser)
{
    XMLMemoryReader reader{bytes.constData(), bytes.size(), 0};
    reader.releasesConsumed = bytes.isDetached();
    return parseXMLFromReader(reader, handler, userData, parser);
}

} // namespace tavlin
