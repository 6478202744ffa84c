// Property lists as the stores read them, binary or XML, from arbitrary bytes: no crash, and a
// tree of plain texts that parses writes out as a binary list that parses again.

#include "media/PropertyList.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Reads every node the way the stores do, to a bounded depth.
void walk(plist_t node, int depth)
{
    if (!node || depth > 64)
        return;
    (void)tavlin::dataValue(node);
    (void)tavlin::stringValue(node);
    (void)tavlin::integerValue(node);
    if (const auto items = tavlin::dictionaryItems(node)) {
        for (const auto &[key, value] : *items)
            walk(value, depth + 1);
    }
}

// An XML list of valid UTF-8 without control characters other than white space.
bool isPlainText(const QByteArray &bytes)
{
    if (!bytes.startsWith('<') || !bytes.isValidUtf8())
        return false;
    return std::none_of(bytes.cbegin(), bytes.cend(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r' && c != '\t';
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The stores refuse files above 16 MiB before parsing; inputs here are far smaller.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const tavlin::PropertyList list = tavlin::parsePropertyList(bytes);
    if (!list)
        return 0;
    walk(static_cast<plist_t>(list.get()), 0);
    // A list that holds only what the stores write (texts of valid UTF-8 without control
    // characters) must read back from its binary form; libplist keeps other bytes as they came
    // and may write what it cannot read.
    if (const auto binary = tavlin::binaryPropertyList(static_cast<plist_t>(list.get()))) {
        if (!tavlin::parsePropertyList(*binary) && isPlainText(bytes))
            std::abort();
    }
    return 0;
}
