/*
 * Parses a JSON text in one recursive pass into a flat vector of nodes in text order, then answers
 * queries by stepping through node indexes. A container's node comes before its contents and
 * records the index just past them, so a whole subtree is skipped in one step. Each member is a
 * name node followed directly by the nodes of its value. Strings without escapes are offsets into
 * the source, the others offsets into one shared buffer of resolved text. Reading stops at the
 * first error, and a document is handed out only when the whole text was read.
 */
#include "core/JSONDocument.h"

#include <QHashFunctions>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_set>

namespace tavlin {

namespace {

// Whether none of the eight bytes ends a plain run of a text: a quote, a backslash, a control
// character or a byte of a multibyte sequence.
bool plainTextWord(const char *bytes)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    quint64 word;
    // Copied instead of cast, since the bytes may lie at any alignment.
    std::memcpy(&word, bytes, sizeof word);
    // Nonzero exactly when some byte of v is zero. A borrow may also mark a byte above the zero
    // one, which does not change the answer.
    const auto hasZero = [](quint64 v) { return (v - ones) & ~v & highs; };
    // Taking 0x20 from a smaller byte borrows into its top bit; ~word drops bytes that had that
    // bit already.
    const quint64 control = (word - ones * 0x20) & ~word & highs;
    // The XOR turns a byte equal to the quote or the backslash into zero, which hasZero then
    // finds.
    return (control | hasZero(word ^ (ones * '"')) | hasZero(word ^ (ones * '\\')) | (word & highs)) == 0;
}

// Writes one to four bytes with six bits of the value in each continuation byte. U+00E9 takes the
// two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9. Surrogates are not checked for here;
// escape() pairs or refuses them before it calls this.
void appendUTF8(std::string &out, char32_t scalar)
{
    if (scalar < 0x80) {
        out.push_back(char(scalar));
    } else if (scalar < 0x800) {
        out.push_back(char(0xC0 | (scalar >> 6)));
        out.push_back(char(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        out.push_back(char(0xE0 | (scalar >> 12)));
        out.push_back(char(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(char(0x80 | (scalar & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (scalar >> 18)));
        out.push_back(char(0x80 | ((scalar >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(char(0x80 | (scalar & 0x3F)));
    }
}

// Objects with more members than this find a repeated name through a hash set.
constexpr qsizetype linearKeySearch = 16;

} // namespace

// Moves the cursor m_p through the text while appending nodes to the document. A parsing method
// that succeeds leaves m_p just past what it read; one that fails has stored the error and returns
// false, which its callers pass straight up.
class JSONDocumentReader
{
public:
    JSONDocumentReader(QByteArrayView text, JSONDocument &document)
        : m_begin(text.data()), m_p(m_begin), m_end(m_begin + text.size()), m_document(document)
    {
        m_document.m_source = text;
        // A starting capacity only, to save reallocations; the vector grows past it for denser
        // texts.
        m_document.m_nodes.reserve(size_t(text.size() / 8 + 1));
    }

    std::expected<void, JSONError> read()
    {
        skipSpace();
        if (!value(0))
            return std::unexpected(m_error);
        skipSpace();
        // A second value is refused: "1 2" fails at offset 2.
        if (m_p != m_end) {
            fail("unexpected data after the value");
            return std::unexpected(m_error);
        }
        return {};
    }

private:
    using Node = JSONDocument::Node;
    using Kind = JSONValue::Kind;

    // Reports the offset where m_p stands now, so callers that want the start of a token named
    // move m_p back first.
    bool fail(const char *reason)
    {
        m_error.description = QStringLiteral("invalid JSON at offset %1: %2")
                                  .arg(qint64(m_p - m_begin))
                                  .arg(QLatin1StringView(reason));
        return false;
    }

    // The reference holds only until the next push, which may reallocate the vector.
    Node &push(Kind kind)
    {
        Node &node = m_document.m_nodes.emplace_back();
        node.kind = kind;
        return node;
    }

    // Completes the container node at `index` once everything inside it was read.
    bool closeContainer(size_t index, qsizetype count)
    {
        // Found again by index because the nodes pushed for the contents may have moved this one.
        Node &node = m_document.m_nodes[index];
        node.size = count;
        node.next = qsizetype(m_document.m_nodes.size());
        return true;
    }

    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    // Compares only the length of the word, so "truex" passes here and is refused by the caller,
    // which finds neither a separator, a closing bracket nor the end.
    bool literal(const char *word, Kind kind, bool flag)
    {
        const qsizetype length = qsizetype(std::char_traits<char>::length(word));
        if (m_end - m_p < length || std::char_traits<char>::compare(m_p, word, size_t(length)) != 0)
            return fail("invalid literal");
        m_p += length;
        push(kind).flag = flag;
        return true;
    }

    // Picks the parser by the first byte, so the caller must have skipped whitespace. depth counts
    // the containers already open. A byte that starts no value goes to number(), which reports it
    // as unexpected.
    bool value(int depth)
    {
        if (m_p == m_end)
            return fail("unexpected end of text");
        switch (*m_p) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"':
            return string();
        case 't':
            return literal("true", Kind::boolean, true);
        case 'f':
            return literal("false", Kind::boolean, false);
        case 'n':
            return literal("null", Kind::null, false);
        default:
            return number();
        }
    }

    QByteArrayView keyText(qsizetype index) const
    {
        return m_document.text(m_document.m_nodes[size_t(index)]);
    }

    // The set holds node indexes and fetches the text on each call. Stored views could dangle,
    // because m_unescaped may move as later strings are added.
    struct KeyHash
    {
        const JSONDocumentReader *reader;
        size_t operator()(qsizetype index) const { return qHash(reader->keyText(index)); }
    };
    struct KeyEqual
    {
        const JSONDocumentReader *reader;
        bool operator()(qsizetype a, qsizetype b) const { return reader->keyText(a) == reader->keyText(b); }
    };
    using KeySet = std::unordered_set<qsizetype, KeyHash, KeyEqual>;

    // Whether the key just read repeats one of the object's keys from `first` on.
    bool repeatsKey(size_t first, std::unique_ptr<KeySet> &large)
    {
        // string() has just pushed the name, so it is the last node.
        const qsizetype key = qsizetype(m_document.m_nodes.size()) - 1;
        // Once the set exists, m_keys is no longer used for this object; insert reports a repeat
        // by inserting nothing.
        if (large)
            return !large->insert(key).second;
        const QByteArrayView text = keyText(key);
        for (size_t i = first; i < m_keys.size(); ++i)
            if (keyText(m_keys[i]) == text)
                return true;
        m_keys.push_back(key);
        // At the seventeenth distinct name all of them move into the set, which keeps objects with
        // many members from costing quadratic time.
        if (qsizetype(m_keys.size() - first) > linearKeySearch) {
            large = std::make_unique<KeySet>(0, KeyHash{this}, KeyEqual{this});
            large->insert(m_keys.begin() + qsizetype(first), m_keys.end());
            m_keys.resize(first);
        }
        return false;
    }

    bool object(int depth)
    {
        // depth already includes this object. The limit also bounds the recursion through value(),
        // and so the stack.
        if (depth > JSONValue::maximumDepth)
            return fail("nesting too deep");
        ++m_p;
        const size_t index = m_document.m_nodes.size();
        push(Kind::object);
        const auto close = [&](qsizetype members) { return closeContainer(index, members); };
        skipSpace();
        if (m_p != m_end && *m_p == '}') {
            ++m_p;
            return close(0);
        }
        // Open objects share m_keys as a stack: names of the enclosing objects lie below firstKey,
        // this object's lie above it and are dropped when it closes.
        const size_t firstKey = m_keys.size();
        std::unique_ptr<KeySet> large;
        qsizetype members = 0;
        while (true) {
            skipSpace();
            if (m_p == m_end || *m_p != '"')
                return fail("expected a member name");
            const char *keyStart = m_p;
            if (!string())
                return false;
            if (repeatsKey(firstKey, large)) {
                // Names the opening quote of the second occurrence in the error.
                m_p = keyStart;
                return fail("duplicate member name");
            }
            ++members;
            skipSpace();
            if (m_p == m_end || *m_p != ':')
                return fail("expected ':'");
            ++m_p;
            skipSpace();
            if (!value(depth))
                return false;
            skipSpace();
            // The loop then demands another name, so a comma before the closing brace is refused.
            if (m_p != m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            if (m_p != m_end && *m_p == '}') {
                ++m_p;
                m_keys.resize(firstKey);
                return close(members);
            }
            return fail("expected ',' or '}'");
        }
    }

    bool array(int depth)
    {
        if (depth > JSONValue::maximumDepth)
            return fail("nesting too deep");
        ++m_p;
        const size_t index = m_document.m_nodes.size();
        push(Kind::array);
        const auto close = [&](qsizetype elements) { return closeContainer(index, elements); };
        skipSpace();
        if (m_p != m_end && *m_p == ']') {
            ++m_p;
            return close(0);
        }
        qsizetype elements = 0;
        while (true) {
            skipSpace();
            // After a comma an element must follow: "[1,]" gets here at the bracket and fails as
            // an unexpected character.
            if (!value(depth))
                return false;
            ++elements;
            skipSpace();
            if (m_p != m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            if (m_p != m_end && *m_p == ']') {
                ++m_p;
                return close(elements);
            }
            return fail("expected ',' or ']'");
        }
    }

    // Length of the well-formed UTF-8 sequence of two to four bytes at m_p, or 0.
    int multibyteLength() const
    {
        // Past the end this gives 0, which fits no lead or continuation range, so a cut-off
        // sequence is refused without reading beyond the text.
        const auto byte = [this](qsizetype i) { return m_end - m_p > i ? quint8(m_p[i]) : 0; };
        const auto continuation = [&](qsizetype i, quint8 low = 0x80, quint8 high = 0xBF) {
            const quint8 b = byte(i);
            return b >= low && b <= high;
        };
        const quint8 lead = byte(0);
        // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
        if (lead >= 0xC2 && lead <= 0xDF)
            return continuation(1) ? 2 : 0;
        if (lead >= 0xE0 && lead <= 0xEF) {
            // After 0xE0 a second byte below 0xA0 would be an overlong form of a value under
            // U+0800.
            const quint8 low = lead == 0xE0 ? 0xA0 : 0x80;
            const quint8 high = lead == 0xED ? 0x9F : 0xBF; // no encoded surrogates
            return continuation(1, low, high) && continuation(2) ? 3 : 0;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            // After 0xF0 a second byte below 0x90 would be an overlong form of a value under
            // U+10000.
            const quint8 low = lead == 0xF0 ? 0x90 : 0x80;
            const quint8 high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
            return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
        }
        return 0;
    }

    bool hex4(char16_t &unit)
    {
        if (m_end - m_p < 4)
            return fail("truncated escape");
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_p++;
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return fail("invalid escape");
            // The digits 00e9 give 0, 0, 14 and then 14 * 16 + 9 = 233. Four digits cannot exceed
            // 16 bits.
            unit = char16_t(unit * 16 + digit);
        }
        return true;
    }

    // Appends the escape at m_p, resolved, to the document's unescaped texts.
    bool escape(bool &ascii)
    {
        std::string &out = m_document.m_unescaped;
        ++m_p; // the backslash
        if (m_p == m_end)
            return fail("truncated escape");
        const char c = *m_p++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out.push_back(c);
            return true;
        case 'b':
            out.push_back('\b');
            return true;
        case 'f':
            out.push_back('\f');
            return true;
        case 'n':
            out.push_back('\n');
            return true;
        case 'r':
            out.push_back('\r');
            return true;
        case 't':
            out.push_back('\t');
            return true;
        case 'u':
            break;
        default:
            // Steps back so that the error offset names the unknown letter.
            --m_p;
            return fail("invalid escape");
        }
        char16_t unit = 0;
        if (!hex4(unit))
            return false;
        // A low surrogate is valid only directly after a high one, and that pair is consumed
        // together below.
        if (QChar::isLowSurrogate(unit))
            return fail("unpaired surrogate");
        if (!QChar::isHighSurrogate(unit)) {
            // The flag describes the resolved text: an escaped 0041 keeps it ASCII, an escaped
            // 00e9 does not.
            ascii = ascii && unit < 0x80;
            appendUTF8(out, unit);
            return true;
        }
        char16_t low = 0;
        // The second half must be an escape too, with nothing between them. D83D followed by DE00
        // combines to U+1F600.
        if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
            return fail("unpaired surrogate");
        m_p += 2;
        if (!hex4(low))
            return false;
        if (!QChar::isLowSurrogate(low))
            return fail("unpaired surrogate");
        ascii = false;
        appendUTF8(out, QChar::surrogateToUcs4(unit, low));
        return true;
    }

    // Reads a name or a value through its closing quote and pushes one node. Until an escape
    // appears nothing is copied. From then on the plain runs and the resolved escapes go to
    // m_unescaped in turn: ab, an escaped newline and cd end as five bytes there.
    bool string()
    {
        ++m_p; // the opening quote
        const char *start = m_p;
        const char *run = m_p; // start of the bytes not yet copied, once an escape was seen
        bool ascii = true;
        bool escaped = false;
        size_t unescapedStart = 0;
        std::string &unescaped = m_document.m_unescaped;
        while (true) {
            // Skips plain ASCII eight bytes at a time. A word with a special byte, or a tail
            // shorter than eight, is handled one step at a time below.
            while (m_end - m_p >= 8 && plainTextWord(m_p))
                m_p += 8;
            if (m_p == m_end)
                return fail("unterminated string");
            const quint8 c = quint8(*m_p);
            if (c == '"') {
                Node &node = push(Kind::string);
                if (escaped) {
                    // Adds the bytes since the last escape, which no escape has flushed yet.
                    unescaped.append(run, size_t(m_p - run));
                    node.flags = JSONDocument::unescaped;
                    // An offset stays right when the buffer reallocates; a pointer would not.
                    node.offset = qsizetype(unescapedStart);
                    node.size = qsizetype(unescaped.size() - unescapedStart);
                } else {
                    node.offset = start - m_begin;
                    node.size = m_p - start;
                }
                if (ascii)
                    node.flags |= JSONDocument::ascii;
                ++m_p;
                return true;
            }
            if (c == '\\') {
                if (!escaped) {
                    escaped = true;
                    // The buffer already holds the resolved texts of earlier strings, so this one
                    // begins at its present end.
                    unescapedStart = unescaped.size();
                }
                // The pending run must go in before the escape, or the text would come out in the
                // wrong order.
                unescaped.append(run, size_t(m_p - run));
                if (!escape(ascii))
                    return false;
                run = m_p;
            } else if (c < 0x20) {
                return fail("control character in string");
            } else if (c < 0x80) {
                ++m_p;
            } else {
                const int length = multibyteLength();
                if (length == 0)
                    return fail("invalid UTF-8");
                m_p += length;
                ascii = false;
            }
        }
    }

    // The flag tells readers that the union holds a qint64 and not a double.
    bool integer(qint64 value)
    {
        Node &node = push(Kind::number);
        node.flags = JSONDocument::integer;
        node.integer = value;
        return true;
    }

    // Checks the grammar first, then stores a value that is whole and fits as a qint64, however it
    // is written: 1.50e2 becomes the integer 150. The rest become doubles.
    bool number()
    {
        const char *start = m_p;
        const auto digits = [this] {
            const char *from = m_p;
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            return QByteArrayView(from, m_p - from);
        };
        const bool negative = m_p != m_end && *m_p == '-';
        if (negative)
            ++m_p;
        const QByteArrayView whole = digits();
        if (whole.isEmpty())
            return fail(negative ? "invalid number" : "unexpected character");
        // A single 0 may stand before a fraction or exponent, but 01 is refused.
        if (whole.size() > 1 && whole.front() == '0')
            return fail("leading zero in number");
        QByteArrayView fraction;
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            fraction = digits();
            if (fraction.isEmpty())
                return fail("invalid number");
        }
        qint64 exponent = 0;
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            bool negativeExponent = false;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                negativeExponent = *m_p++ == '-';
            const QByteArrayView exponentDigits = digits();
            if (exponentDigits.isEmpty())
                return fail("invalid number");
            // Saturate: beyond this the value is out of every range anyway.
            for (char c : exponentDigits)
                exponent = std::min<qint64>(exponent * 10 + (c - '0'), 1'000'000'000);
            if (negativeExponent)
                exponent = -exponent;
        }

        // Digit i of whole+fraction stands for 10^(whole.size() - 1 - i + exponent).
        const qsizetype count = whole.size() + fraction.size();
        const auto digitAt = [&](qsizetype i) {
            return i < whole.size() ? whole[i] : fraction[i - whole.size()];
        };
        qsizetype first = 0;
        while (first < count && digitAt(first) == '0')
            ++first;
        // Zero is an integer whatever its sign or exponent: -0.0 and 0e99 both give 0.
        if (first == count)
            return integer(0);
        qsizetype last = count - 1;
        // Stops at the latest at first, which is known to be a nonzero digit.
        while (digitAt(last) == '0')
            --last;
        // The powers of ten of the first and last nonzero digits. For 1.50e2 the digits are 150,
        // first is 0 and last is 1, so the powers are 2 and 1. A lowest power below zero means the
        // value is not whole.
        const qint64 topPower = qint64(whole.size()) - 1 - first + exponent;
        const qint64 lowestPower = qint64(whole.size()) - 1 - last + exponent;
        if (lowestPower >= 0 && topPower <= 18) {
            // At most 19 digits: fits an unsigned 64-bit value.
            quint64 magnitude = 0;
            // Places after the last nonzero digit count as 0, including those only the exponent
            // supplies. For 1.50e2 magnitude runs 1, 15, 150.
            for (qint64 power = topPower, i = first; power >= 0; --power, ++i)
                magnitude = magnitude * 10 + quint64(i <= last ? digitAt(i) - '0' : 0);
            if (!negative && magnitude <= quint64(std::numeric_limits<qint64>::max()))
                return integer(qint64(magnitude));
            // The negative range reaches one further than the positive. Subtracting in unsigned
            // arithmetic yields the lowest qint64 without overflowing a signed value.
            if (negative && magnitude <= quint64(std::numeric_limits<qint64>::max()) + 1)
                return integer(qint64(0 - magnitude));
        }
        double d = 0;
        // Reads the same bytes again from the sign on, independent of the locale.
        const auto [end, error] = std::from_chars(start, m_p, d);
        if (error == std::errc::result_out_of_range) {
            // The top power tells the two cases apart: 1e400 is too large and refused, 1e-400 is
            // too small and becomes zero.
            if (topPower >= 0) {
                m_p = start;
                return fail("number out of range");
            }
            // Too small for a double: zero, and never a negative zero, which would write as "-0".
            d = 0.0;
        } else if (error != std::errc() || end != m_p) {
            m_p = start;
            return fail("invalid number");
        }
        push(Kind::number).number = d;
        return true;
    }

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    JSONDocument &m_document;
    std::vector<qsizetype> m_keys; // key nodes of the open objects that search them in turn
    JSONError m_error;
};

// Nodes hold offsets and indexes, so moving the finished document to the caller leaves them right,
// even when m_unescaped is short enough to sit inside the string object. On failure the partly
// filled document is dropped.
std::expected<JSONDocument, JSONError> JSONDocument::parse(QByteArrayView text)
{
    JSONDocument document;
    if (auto read = JSONDocumentReader(text, document).read(); !read)
        return std::unexpected(std::move(read.error()));
    return document;
}

// The top-level value is pushed first, so it is node 0. The view keeps this document's address, so
// take views only once the document is where it will stay.
JSONView JSONDocument::root() const
{
    return {this, 0};
}

// Views

std::optional<bool> JSONView::asBool() const
{
    if (kind() != Kind::boolean)
        return std::nullopt;
    return node().flag;
}

std::optional<double> JSONView::asNumber() const
{
    const JSONDocument::Node &n = node();
    if (n.kind != Kind::number)
        return std::nullopt;
    // Integers beyond 2^53 may be rounded here; asInteger() gives them exactly.
    return n.flags & JSONDocument::integer ? double(n.integer) : n.number;
}

std::optional<qint64> JSONView::asInteger() const
{
    // A double here is out of range, not whole, or rounded from a literal that was not whole.
    const JSONDocument::Node &n = node();
    // 1.5 and 1e19 were stored as doubles and give none, while 1.0 was stored as an integer and
    // gives 1.
    if (n.kind != Kind::number || !(n.flags & JSONDocument::integer))
        return std::nullopt;
    return n.integer;
}

std::optional<QByteArrayView> JSONView::utf8() const
{
    if (!isString())
        return std::nullopt;
    return m_document->text(node());
}

QString JSONView::toString() const
{
    const JSONDocument::Node &n = node();
    if (n.kind != Kind::string)
        return {};
    const QByteArrayView bytes = m_document->text(n);
    // For ASCII bytes both conversions give the same text, and the Latin-1 one has no sequences to
    // decode.
    return n.flags & JSONDocument::ascii ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
}

qsizetype JSONView::size() const
{
    const Kind k = kind();
    // The kind is tested first because a string's node keeps its byte length in the same field.
    return k == Kind::object || k == Kind::array ? node().size : 0;
}

// A scalar or string takes one node; a container jumps to its stored end. For [1,2] at node 0 that
// is 3.
qsizetype JSONView::after() const
{
    const Kind k = kind();
    return k == Kind::object || k == Kind::array ? node().next : m_index + 1;
}

// The iterators stand on name nodes. Stepping over the last value lands exactly on node().next,
// the end. That index may be one past the last node, so the end must not be dereferenced.
JSONView::Range<JSONView::MemberIterator> JSONView::members() const
{
    if (kind() != Kind::object)
        return {MemberIterator(*this), MemberIterator(*this)};
    return {MemberIterator(at(m_index + 1)), MemberIterator(at(node().next))};
}

JSONView::Range<JSONView::ElementIterator> JSONView::elements() const
{
    if (kind() != Kind::array)
        return {ElementIterator(*this), ElementIterator(*this)};
    return {ElementIterator(at(m_index + 1)), ElementIterator(at(node().next))};
}

// Tries each member at most once, from the cursor to the end and then from the first one on,
// stepping over each value with after().
std::optional<JSONView> JSONView::member(QLatin1StringView key, MemberCursor &cursor) const
{
    if (kind() != Kind::object)
        return std::nullopt;
    const qsizetype count = node().size;
    // An empty object has no name node, so the node after it belongs to something else or does not
    // exist.
    if (count == 0)
        return std::nullopt;
    // Names are compared as UTF-8; a Latin-1 name beyond ASCII is converted first.
    QByteArray converted;
    QByteArrayView name(key.data(), key.size());
    if (std::any_of(key.begin(), key.end(), [](char c) { return quint8(c) >= 0x80; })) {
        converted = QString(key).toUtf8();
        name = converted;
    }
    const qsizetype firstKey = m_index + 1;
    // Starts over for an unused cursor or one outside this object's nodes. Only the range is
    // tested, so a cursor must be kept to one object.
    if (cursor.keyNode <= m_index || cursor.keyNode >= node().next || cursor.position >= count)
        cursor = {0, firstKey};
    qsizetype position = cursor.position;
    qsizetype keyNode = cursor.keyNode;
    for (qsizetype step = 0; step < count; ++step) {
        const qsizetype valueNode = keyNode + 1;
        const qsizetype nextKey = at(valueNode).after();
        const bool found = m_document->text(m_document->m_nodes[size_t(keyNode)]) == name;
        ++position;
        keyNode = nextKey;
        // Wraps to the first member. With a, b and c, finding b leaves the cursor at c, and a
        // search for a then tries c and a.
        if (position == count) {
            position = 0;
            keyNode = firstKey;
        }
        if (found) {
            // Set only on a hit, so a miss leaves the cursor where the search began.
            cursor = {position, keyNode};
            return at(valueNode);
        }
    }
    return std::nullopt;
}

// Copies the value and everything inside it, so the result does not depend on the document. The
// recursion is bounded by the nesting limit kept while reading.
JSONValue JSONView::toValue() const
{
    const JSONDocument::Node &n = node();
    switch (n.kind) {
    case Kind::null:
        return JSONValue();
    case Kind::boolean:
        return JSONValue(n.flag);
    case Kind::number:
        if (n.flags & JSONDocument::integer)
            return JSONValue(n.integer);
        return JSONValue(JSONValue::Exact{n.number});
    case Kind::string:
        return JSONValue(toString());
    case Kind::array: {
        JSONValue::Array elements;
        elements.reserve(size_t(n.size));
        for (const JSONView element : this->elements())
            elements.push_back(element.toValue());
        return JSONValue(std::move(elements));
    }
    case Kind::object: {
        JSONValue::Object members;
        // Names are unique because the reader refuses repeats, so try_emplace drops no member.
        for (const Member member : this->members())
            members.try_emplace(member.key().toString(), member.value().toValue());
        return JSONValue(std::move(members));
    }
    }
    return JSONValue();
}

} // namespace tavlin
