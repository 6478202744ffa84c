#include "media/PropertyList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace tavlin {

namespace {

constexpr char binaryMagic[] = "bplist00";

struct MallocDeleter
{
    void operator()(char *bytes) const { std::free(bytes); }
};

// The deepest nesting of arrays and dictionaries read. libplist parses and frees a tree
// recursively, so a deeper list would overflow the reading thread's stack; the stores' lists nest
// a few levels.
constexpr int deepestPropertyListNesting = 256;

// A big-endian unsigned integer of `size` bytes at `at`.
std::uint64_t bigEndian(const unsigned char *at, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t index = 0; index < size; ++index)
        value = value << 8 | at[index];
    return value;
}

// A binary list's objects as libplist finds them: through the offset table, each object's marker
// followed by its length (in the marker, or as an integer object of 2^n bytes of which the parser
// reads the last eight at most).
class BinaryListObjects
{
public:
    struct Object
    {
        unsigned kind = 0;        // the marker's high half
        std::uint64_t start = 0;  // the first byte after the marker and the length
        std::uint64_t length = 0; // as the marker says: characters, entries or bytes
    };

    explicit BinaryListObjects(const QByteArray &bytes)
        : m_data(reinterpret_cast<const unsigned char *>(bytes.constData())),
          m_size(std::size_t(bytes.size()))
    {
        if (m_size < headerSize + trailerSize)
            return;
        const unsigned char *trailer = m_data + m_size - trailerSize;
        m_offsetSize = trailer[6];
        m_referenceSize = trailer[7];
        m_count = bigEndian(trailer + 8, 8);
        m_top = bigEndian(trailer + 16, 8);
        m_table = bigEndian(trailer + 24, 8);
        m_end = m_size - trailerSize;
        m_valid = m_offsetSize >= 1 && m_offsetSize <= 8 && m_referenceSize >= 1 && m_referenceSize <= 8 &&
                  m_table <= m_end && m_count <= (m_end - m_table) / m_offsetSize;
    }

    // False when the parser would refuse the list as a whole before reading an object.
    bool isValid() const { return m_valid; }
    std::uint64_t count() const { return m_count; }
    std::uint64_t top() const { return m_top; }
    const unsigned char *data() const { return m_data; }
    std::size_t end() const { return m_end; }

    // Nothing for an index or an object the parser would refuse.
    std::optional<Object> object(std::uint64_t index) const
    {
        if (!m_valid || index >= m_count)
            return std::nullopt;
        const std::uint64_t offset = bigEndian(m_data + m_table + index * m_offsetSize, m_offsetSize);
        if (offset < headerSize || offset >= m_end)
            return std::nullopt;
        const unsigned char marker = m_data[offset];
        Object found{unsigned(marker >> 4), offset + 1, marker & 0x0fu};
        if (found.length == 0x0f && (found.kind == 0x5 || found.kind == 0x6 || found.kind >= 0xa)) {
            const std::uint64_t at = found.start;
            if (at >= m_end || (m_data[at] & 0xf0) != 0x10)
                return std::nullopt;
            const std::size_t lengthSize = std::size_t(1) << (m_data[at] & 0x0f);
            if (lengthSize > m_end - at - 1)
                return std::nullopt;
            const std::size_t read = std::min<std::size_t>(lengthSize, 8);
            found.length = bigEndian(m_data + at + 1 + (lengthSize - read), read);
            found.start = at + 1 + lengthSize;
        }
        return found;
    }

    // The references of an array, a set or a dictionary (keys, then values); nothing for another
    // object or one that runs past the objects.
    std::optional<std::uint64_t> referenceCount(const Object &object) const
    {
        if (object.kind != 0xa && object.kind != 0xc && object.kind != 0xd)
            return std::nullopt;
        const std::uint64_t room = (m_end - object.start) / m_referenceSize;
        if (object.length > room || (object.kind == 0xd && object.length > room / 2))
            return std::nullopt;
        return object.kind == 0xd ? 2 * object.length : object.length;
    }
    std::uint64_t reference(const Object &object, std::uint64_t position) const
    {
        return bigEndian(m_data + object.start + position * m_referenceSize, m_referenceSize);
    }

private:
    static constexpr std::size_t headerSize = sizeof(binaryMagic) - 1;
    static constexpr std::size_t trailerSize = 32;

    const unsigned char *m_data;
    std::size_t m_size;
    std::size_t m_offsetSize = 0;
    std::size_t m_referenceSize = 0;
    std::uint64_t m_count = 0;
    std::uint64_t m_top = 0;
    std::uint64_t m_table = 0;
    std::size_t m_end = 0;
    bool m_valid = false;
};

// Whether a text object holds a NUL character. libplist reads keys only through a copy that
// asserts on one, so such a list would end the program on its first dictionary key; a text with a
// NUL is no valid value either. Texts that together run longer than the list overlap, which no
// writer does: the list is refused then too, so that the check stays linear in its size.
bool holdsNulText(const BinaryListObjects &objects)
{
    const unsigned char *data = objects.data();
    std::uint64_t unscanned = objects.end();
    for (std::uint64_t index = 0; index < objects.count(); ++index) {
        const auto object = objects.object(index);
        if (!object || (object->kind != 0x5 && object->kind != 0x6)) // ASCII and UTF-16 texts
            continue;
        const std::uint64_t unit = object->kind == 0x6 ? 2 : 1;
        if (object->length > (objects.end() - object->start) / unit)
            continue;
        const std::uint64_t bytes = object->length * unit;
        if (bytes > unscanned)
            return true;
        unscanned -= bytes;
        for (std::uint64_t at = object->start; at < object->start + bytes; at += unit) {
            if (data[at] == 0 && (unit == 1 || data[at + 1] == 0))
                return true;
        }
    }
    return false;
}

// Whether the tree from the top object nests deeper than deepestPropertyListNesting, or holds more nodes than
// the list has bytes. libplist builds a node for every reference, so a list whose containers
// refer to one another repeatedly grows exponentially as a tree: a few hundred bytes make
// billions of nodes. Writers share only texts and numbers, so a tree they wrote has at most one
// node per reference. The walk stops at either bound, so it takes at most that many steps;
// references the parser would refuse are left to it.
bool growsTooLarge(const BinaryListObjects &objects)
{
    struct Level
    {
        BinaryListObjects::Object container;
        std::uint64_t references = 0;
        std::uint64_t next = 0;
    };
    std::vector<Level> path;
    std::uint64_t nodes = 0;
    const auto enter = [&](std::uint64_t index) {
        ++nodes;
        const auto object = objects.object(index);
        if (!object)
            return true;
        const auto references = objects.referenceCount(*object);
        if (!references || *references == 0)
            return true;
        if (path.size() >= std::size_t(deepestPropertyListNesting))
            return false;
        path.push_back({*object, *references, 0});
        return true;
    };
    if (!enter(objects.top()))
        return true;
    while (!path.empty()) {
        if (nodes > objects.end())
            return true;
        Level &level = path.back();
        if (level.next == level.references) {
            path.pop_back();
            continue;
        }
        const std::uint64_t child = objects.reference(level.container, level.next++);
        if (!enter(child))
            return true;
    }
    return false;
}

// Whether the elements of an XML list nest deeper than deepestPropertyListNesting. Counted over the tags as
// they stand, so markup inside a comment or a character-data section counts too.
bool nestsTooDeep(const QByteArray &bytes)
{
    int depth = 0;
    qsizetype tagEnd = -1;
    for (qsizetype at = bytes.indexOf('<'); at >= 0; at = bytes.indexOf('<', at + 1)) {
        const QByteArrayView rest = QByteArrayView(bytes).sliced(at + 1);
        const bool closing = rest.startsWith('/');
        const QByteArrayView name = closing ? rest.sliced(1) : rest;
        qsizetype nameLength = 0;
        if (name.startsWith("array"))
            nameLength = 5;
        else if (name.startsWith("dict"))
            nameLength = 4;
        else
            continue;
        const char after = name.size() > nameLength ? name[nameLength] : '\0';
        if (after != '>' && after != '/' && after != ' ' && after != '\t' && after != '\n' && after != '\r')
            continue;
        if (closing) {
            --depth;
            continue;
        }
        if (tagEnd < at)
            tagEnd = bytes.indexOf('>', at);
        if (tagEnd < 0)
            return false; // no tag is complete from here on
        if (bytes[tagEnd - 1] == '/')
            continue;
        if (++depth > deepestPropertyListNesting)
            return true;
    }
    return false;
}

} // namespace

PropertyList parsePropertyList(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<std::int32_t>::max())
        return {};
    plist_t root = nullptr;
    const auto length = static_cast<std::uint32_t>(bytes.size());
    if (bytes.startsWith(binaryMagic)) {
        const BinaryListObjects objects(bytes);
        if (objects.isValid() && (holdsNulText(objects) || growsTooLarge(objects)))
            return {};
        plist_from_bin(bytes.constData(), length, &root);
    } else {
        if (nestsTooDeep(bytes))
            return {};
        plist_from_xml(bytes.constData(), length, &root);
    }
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
