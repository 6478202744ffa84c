#pragma once

#include "core/JSONValue.h"

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace tavlin {

class JSONView;

// A JSON text read once into a flat list of nodes, for readers that take their values straight
// from the text instead of from a tree of JSONValue. It accepts and refuses exactly what
// JSONValue::fromJson does, with the same errors. Texts without escapes stay in the bytes read,
// so the bytes must outlive the document and every view into it.
class JSONDocument
{
public:
    static std::expected<JSONDocument, JSONError> parse(QByteArrayView text);

    JSONView root() const;

private:
    friend class JSONView;
    friend class JSONDocumentReader;

    enum Flag : std::uint8_t {
        integer = 1,   // a number held as qint64
        unescaped = 2, // a text whose bytes are in m_unescaped, not in the source
        ascii = 4,     // a text of ASCII bytes only
    };

    struct Node
    {
        JSONValue::Kind kind = JSONValue::Kind::null;
        std::uint8_t flags = 0;
        // Containers: the number of members or elements. Texts: the length in UTF-8 bytes.
        qsizetype size = 0;
        union {
            qint64 integer = 0;
            double number;
            qsizetype offset; // texts
            qsizetype next;   // containers: the node after the last one inside
            bool flag;
        };
    };

    QByteArrayView text(const Node &node) const
    {
        const char *base = node.flags & unescaped ? m_unescaped.data() : m_source.data();
        return {base + node.offset, node.size};
    }

    QByteArrayView m_source;
    std::string m_unescaped;
    std::vector<Node> m_nodes;
};

// One value of a JSONDocument. Cheap to copy; valid while its document lives.
class JSONView
{
public:
    using Kind = JSONValue::Kind;

    Kind kind() const { return node().kind; }
    bool isNull() const { return kind() == Kind::null; }
    bool isString() const { return kind() == Kind::string; }

    std::optional<bool> asBool() const;
    std::optional<double> asNumber() const;
    std::optional<qint64> asInteger() const;
    // The text's UTF-8 bytes (escapes resolved), or none for any other kind.
    std::optional<QByteArrayView> utf8() const;
    // The text, or an empty one for any other kind.
    QString toString() const;

    // Members of an object or elements of an array; 0 for any other kind.
    qsizetype size() const;

    // The value as a tree.
    JSONValue toValue() const;

    class Member;
    class MemberIterator;
    class ElementIterator;
    template<class Iterator> struct Range
    {
        Iterator first;
        Iterator last;
        Iterator begin() const { return first; }
        Iterator end() const { return last; }
    };
    // In the order of the text; empty for a value that is not an object or an array.
    Range<MemberIterator> members() const;
    Range<ElementIterator> elements() const;

    // Where the next search of an object's members starts: just after the member found last.
    struct MemberCursor
    {
        qsizetype position = 0; // of the member in the object
        qsizetype keyNode = 0;  // its name's node; 0 before the first search
    };
    // The member named `key` (Latin-1) of an object, or none. The search starts at the cursor and
    // wraps, so members read in the order they were written are found in one step each.
    std::optional<JSONView> member(QLatin1StringView key, MemberCursor &cursor) const;
    std::optional<JSONView> member(QLatin1StringView key) const
    {
        MemberCursor cursor;
        return member(key, cursor);
    }

private:
    friend class JSONDocument;
    JSONView(const JSONDocument *document, qsizetype index) : m_document(document), m_index(index) {}

    const JSONDocument::Node &node() const { return m_document->m_nodes[size_t(m_index)]; }
    qsizetype after() const; // the node after this value and everything inside it
    JSONView at(qsizetype index) const { return {m_document, index}; }

    const JSONDocument *m_document = nullptr;
    qsizetype m_index = 0;
};

class JSONView::Member
{
public:
    JSONView key() const { return m_key; }
    JSONView value() const { return m_key.at(m_key.m_index + 1); }

private:
    friend class JSONView::MemberIterator;
    explicit Member(JSONView key) : m_key(key) {}
    JSONView m_key;
};

class JSONView::MemberIterator
{
public:
    Member operator*() const { return Member(m_key); }
    MemberIterator &operator++()
    {
        m_key = m_key.at(m_key.at(m_key.m_index + 1).after());
        return *this;
    }
    bool operator==(const MemberIterator &other) const { return m_key.m_index == other.m_key.m_index; }

private:
    friend class JSONView;
    explicit MemberIterator(JSONView key) : m_key(key) {}
    JSONView m_key;
};

class JSONView::ElementIterator
{
public:
    JSONView operator*() const { return m_element; }
    ElementIterator &operator++()
    {
        m_element = m_element.at(m_element.after());
        return *this;
    }
    bool operator==(const ElementIterator &other) const
    {
        return m_element.m_index == other.m_element.m_index;
    }

private:
    friend class JSONView;
    explicit ElementIterator(JSONView element) : m_element(element) {}
    JSONView m_element;
};

} // namespace tavlin
