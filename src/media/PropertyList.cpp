#include "media/PropertyList.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace tavlin {

namespace {

constexpr char binaryMagic[] = "bplist00";

struct MallocDeleter
{
    void operator()(char *bytes) const { std::free(bytes); }
};

} // namespace

PropertyList parsePropertyList(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<std::int32_t>::max())
        return {};
    plist_t root = nullptr;
    const auto length = static_cast<std::uint32_t>(bytes.size());
    if (bytes.startsWith(binaryMagic))
        plist_from_bin(bytes.constData(), length, &root);
    else
        plist_from_xml(bytes.constData(), length, &root);
    return PropertyList(root);
}

std::optional<QByteArray> binaryPropertyList(plist_t root)
{
    char *raw = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &raw, &length);
    if (!raw)
        return std::nullopt;
    const std::unique_ptr<char, MallocDeleter> owned(raw);
    return QByteArray(raw, qsizetype(length));
}

std::optional<std::vector<std::pair<QString, plist_t>>> dictionaryItems(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_DICT)
        return std::nullopt;
    std::vector<std::pair<QString, plist_t>> items;
    items.reserve(plist_dict_get_size(node));
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    if (!iterator)
        return std::nullopt;
    for (;;) {
        char *key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator, &key, &value);
        if (!key)
            break;
        const std::unique_ptr<char, MallocDeleter> ownedKey(key);
        items.emplace_back(QString::fromUtf8(key), value);
    }
    std::free(iterator);
    return items;
}

std::optional<QByteArray> dataValue(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_DATA)
        return std::nullopt;
    char *raw = nullptr;
    std::uint64_t length = 0;
    plist_get_data_val(node, &raw, &length);
    const std::unique_ptr<char, MallocDeleter> owned(raw);
    if (length > std::uint64_t(std::numeric_limits<qsizetype>::max()) || (!raw && length > 0))
        return std::nullopt;
    return QByteArray(raw, qsizetype(length));
}

std::optional<QString> stringValue(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    // Read in place: libplist's copying reader asserts when the text holds a NUL byte, which a
    // damaged or crafted file can put there. Such a text is no valid value.
    std::uint64_t length = 0;
    const char *raw = plist_get_string_ptr(node, &length);
    if (!raw || length > std::uint64_t(std::numeric_limits<qsizetype>::max()) ||
        std::memchr(raw, '\0', std::size_t(length)))
        return std::nullopt;
    return QString::fromUtf8(raw, qsizetype(length));
}

std::optional<std::uint64_t> integerValue(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_UINT)
        return std::nullopt;
    std::uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return value;
}

plist_t newDataNode(const QByteArray &bytes)
{
    return plist_new_data(bytes.constData(), std::uint64_t(bytes.size()));
}

plist_t newStringNode(const QString &text)
{
    if (text.contains(QChar(u'\0')))
        return nullptr;
    return plist_new_string(text.toUtf8().constData());
}

bool setDictionaryItem(plist_t dictionary, const QString &key, plist_t value)
{
    if (!value)
        return false;
    if (key.contains(QChar(u'\0'))) {
        plist_free(value);
        return false;
    }
    plist_dict_set_item(dictionary, key.toUtf8().constData(), value);
    return true;
}

} // namespace tavlin
