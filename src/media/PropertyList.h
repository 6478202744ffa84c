#pragma once

#include <QByteArray>
#include <QString>

#include <plist/plist.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Thin helpers over libplist for the stores' property-list files. Only the stores' sources
// include this header: libplist stays private to the core library.
namespace tavlin {

struct PropertyListDeleter
{
    void operator()(void *node) const { plist_free(static_cast<plist_t>(node)); }
};

// Owns one node tree.
using PropertyList = std::unique_ptr<void, PropertyListDeleter>;

// A binary or XML property list; null when the bytes are neither. Callers bound the size first.
PropertyList parsePropertyList(const QByteArray &bytes);
// The tree as a binary property list; nothing when it cannot be serialised.
std::optional<QByteArray> binaryPropertyList(plist_t root);

// The items of a dictionary node in the tree's order; nothing for any other node.
std::optional<std::vector<std::pair<QString, plist_t>>> dictionaryItems(plist_t node);
std::optional<QByteArray> dataValue(plist_t node);
std::optional<QString> stringValue(plist_t node);
// libplist keeps every integer as 64 unsigned bits; negative values come back wrapped.
std::optional<std::uint64_t> integerValue(plist_t node);

plist_t newDataNode(const QByteArray &bytes);
// Nothing for a text holding U+0000, which the format's C strings cannot carry.
plist_t newStringNode(const QString &text);
// False when the key holds U+0000; the value is freed then.
bool setDictionaryItem(plist_t dictionary, const QString &key, plist_t value);

} // namespace tavlin
