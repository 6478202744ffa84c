#pragma once

#include <libxml/xmlstring.h>

#include <QtGlobal>

#include <algorithm>
#include <cstring>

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

} // namespace tavlin
