#include "api/operations/ScenarioEventPayload.h"

#include "api/RecordCoding.h"
#include "core/HexDigit.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavlin {

namespace {

// Digits of a number the flat road takes: below this no value overflows a double, so the JSON
// reader accepts every number it lets through.
constexpr int maximumFlatWholeDigits = 200;
constexpr int maximumFlatExponentDigits = 2;

constexpr std::uint64_t everyByte(std::uint8_t b)
{
    return 0x0101010101010101ULL * b;
}

// The first byte at or after p that ends a plain run of string text: a quote, a backslash, a
// control character or a byte outside ASCII; end when there is none.
const char *skipPlainText(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // A signed comparison: bytes from 0x80 on are negative, so below a space too.
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), _mm_cmplt_epi8(v, space));
        if (const int mask = _mm_movemask_epi8(special))
            return p + std::countr_zero(unsigned(mask));
        p += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t high = everyByte(0x80);
        // The lowest byte flagged is exact: a borrow only runs upwards from a byte that matched.
        const auto zeroIn = [](std::uint64_t x) { return (x - everyByte(0x01)) & ~x & high; };
        while (end - p >= 8) {
            std::uint64_t v;
            std::memcpy(&v, p, sizeof v);
            const std::uint64_t special = zeroIn(v ^ everyByte('"')) | zeroIn(v ^ everyByte('\\')) |
                                          ((v - everyByte(0x20)) & ~v & high) | (v & high);
            if (special)
                return p + std::countr_zero(special) / 8;
            p += 8;
        }
    }
    while (p != end) {
        const auto c = std::uint8_t(*p);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
            return p;
        ++p;
    }
    return end;
}

// A name's length with its first, middle and last characters in one word: names that differ in
// any of them never need comparing character for character. Takes bytes and UTF-16 units.
template<class Unit> Q_ALWAYS_INLINE std::uint32_t nameSignature(const Unit *name, qsizetype size)
{
    if (size == 0)
        return 0;
    const auto unit = [&](qsizetype i) { return std::uint32_t(std::make_unsigned_t<Unit>(name[i])) & 0xFF; };
    return std::uint32_t(std::min<qsizetype>(size, 0xFF)) << 24 | unit(0) << 16 | unit(size / 2) << 8 |
           unit(size - 1);
}

std::size_t indexPosition(std::uint32_t signature, std::size_t size)
{
    return std::size_t((signature * 0x9E3779B1u) >> 24) % size;
}

bool isJSONSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isJSONDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The UUID spelt by 36 ASCII characters, as coding::uuidFromText reads it: hyphens at 8, 13, 18
// and 23, hex digits of either case elsewhere.
std::optional<QUuid> uuidFromASCII(QByteArrayView text)
{
    std::array<char, 16> bytes;
    std::size_t next = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[next++] = char(high * 16 + low);
        i += 2;
    }
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

// The flat scan over one text: every function returns false where the text is either not flat or
// not valid, and leaves the decision to the JSON reader.
class FlatScanner
{
public:
    FlatScanner(const char *begin, const char *end) : p(begin), m_end(end) {}

    void skipSpace()
    {
        // The service writes compact JSON: mostly there is nothing to skip.
        while (p != m_end && std::uint8_t(*p) <= ' ' && isJSONSpace(*p))
            ++p;
    }
    bool at(char c) const { return p != m_end && *p == c; }
    bool atEnd() const { return p == m_end; }

    // A member name: plain ASCII without escapes. p is on the opening quote.
    bool name(QByteArrayView &key)
    {
        const char *start = ++p;
        p = skipPlainText(p, m_end);
        if (p == m_end || *p != '"')
            return false;
        key = QByteArrayView(start, p - start);
        ++p;
        return std::memchr(key.data(), 0x7F, size_t(key.size())) == nullptr;
    }

    bool value()
    {
        if (p == m_end)
            return false;
        switch (*p) {
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    const char *p;
    // Of the last string read: whether it held an escape, and whether only ASCII.
    bool escaped = false;
    bool ascii = true;

private:
    bool literal(const char *word)
    {
        const auto length = qsizetype(std::strlen(word));
        if (m_end - p < length || std::memcmp(p, word, size_t(length)) != 0)
            return false;
        p += length;
        return true;
    }

    bool hex4(char16_t &unit)
    {
        if (m_end - p < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigitValue(*p++);
            if (digit < 0)
                return false;
            unit = char16_t(unit * 16 + digit);
        }
        return true;
    }

    bool escape()
    {
        ++p; // the backslash
        if (p == m_end)
            return false;
        const char c = *p++;
        if (c != '\0' && std::strchr("\"\\/bfnrt", c))
            return true;
        if (c != 'u')
            return false;
        char16_t unit = 0;
        if (!hex4(unit) || QChar::isLowSurrogate(unit))
            return false;
        if (!QChar::isHighSurrogate(unit))
            return true;
        if (m_end - p < 2 || p[0] != '\\' || p[1] != 'u')
            return false;
        p += 2;
        return hex4(unit) && QChar::isLowSurrogate(unit);
    }

    // Strict UTF-8 of two to four bytes at p, no encoded surrogates, nothing above U+10FFFF.
    bool multibyte()
    {
        const auto byte = [this](qsizetype i) { return m_end - p > i ? std::uint8_t(p[i]) : 0; };
        const auto continuation = [&](qsizetype i, std::uint8_t low = 0x80, std::uint8_t high = 0xBF) {
            const std::uint8_t b = byte(i);
            return b >= low && b <= high;
        };
        const std::uint8_t lead = byte(0);
        int length = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = continuation(1) ? 2 : 0;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length =
                continuation(1, lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) && continuation(2)
                    ? 3
                    : 0;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = continuation(1, lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) &&
                             continuation(2) && continuation(3)
                         ? 4
                         : 0;
        p += length;
        return length != 0;
    }

    bool string()
    {
        ++p; // the opening quote
        escaped = false;
        ascii = true;
        while (true) {
            p = skipPlainText(p, m_end);
            if (p == m_end)
                return false;
            const auto c = std::uint8_t(*p);
            if (c == '"') {
                ++p;
                return true;
            }
            if (c == '\\') {
                escaped = true;
                if (!escape())
                    return false;
            } else if (c < 0x20) {
                return false;
            } else {
                ascii = false;
                if (!multibyte())
                    return false;
            }
        }
    }

    int digits()
    {
        const char *from = p;
        while (p != m_end && isJSONDigit(*p))
            ++p;
        return int(std::min<qsizetype>(p - from, 1 << 20));
    }

    bool number()
    {
        if (at('-'))
            ++p;
        if (p == m_end || !isJSONDigit(*p))
            return false;
        const bool leadingZero = *p == '0';
        const int whole = digits();
        if (whole > maximumFlatWholeDigits || (leadingZero && whole > 1))
            return false;
        if (at('.')) {
            ++p;
            if (digits() == 0)
                return false;
        }
        if (at('e') || at('E')) {
            ++p;
            if (at('+') || at('-'))
                ++p;
            const int exponent = digits();
            if (exponent == 0 || exponent > maximumFlatExponentDigits)
                return false;
        }
        return true;
    }

    const char *m_end;
};

} // namespace

bool ScenarioEventPayload::scanFlat(QByteArrayView text)
{
    m_text = text;
    m_object = nullptr;
    m_tree.reset();
    m_count = -1;
    m_index.fill(0);
    FlatScanner scan(text.data(), text.data() + text.size());
    scan.skipSpace();
    if (!scan.at('{'))
        return false;
    ++scan.p;
    scan.skipSpace();
    int count = 0;
    if (scan.at('}')) {
        ++scan.p;
    } else {
        while (true) {
            if (!scan.at('"') || count == maximumFlatMembers)
                return false;
            Slot &entry = m_slots[std::size_t(count)];
            if (!scan.name(entry.key))
                return false;
            entry.keySignature = nameSignature(entry.key.data(), entry.key.size());
            std::size_t position = indexPosition(entry.keySignature, indexSize);
            for (; m_index[position] != 0; position = (position + 1) % indexSize) {
                const Slot &other = m_slots[m_index[position] - 1u];
                if (other.keySignature == entry.keySignature && equalPayloadBytes(other.key, entry.key))
                    return false; // a duplicate is refused, by the JSON reader
            }
            m_index[position] = std::uint8_t(count + 1);
            scan.skipSpace();
            if (!scan.at(':'))
                return false;
            ++scan.p;
            scan.skipSpace();
            const char *valueStart = scan.p;
            if (!scan.value())
                return false;
            entry.value = QByteArrayView(valueStart, scan.p - valueStart);
            entry.text = Slot::Text::other;
            if (*valueStart == '"' && !scan.escaped)
                entry.text = scan.ascii ? Slot::Text::plainASCII : Slot::Text::plain;
            entry.decoded.reset();
            ++count;
            scan.skipSpace();
            if (scan.at(',')) {
                ++scan.p;
                scan.skipSpace();
                continue;
            }
            if (!scan.at('}'))
                return false;
            ++scan.p;
            break;
        }
    }
    scan.skipSpace();
    if (!scan.atEnd())
        return false;
    m_count = count;
    return true;
}

bool ScenarioEventPayload::read(QByteArrayView text)
{
    if (scanFlat(text))
        return true;
    std::expected<JSONValue, JSONError> parsed = JSONValue::fromJson(text);
    if (!parsed || !parsed->asObject())
        return false;
    m_tree = std::move(*parsed);
    m_object = m_tree->asObject();
    return true;
}

namespace {

bool spells(QByteArrayView name, QLatin1StringView key)
{
    return equalPayloadBytes(name, QByteArrayView(key.data(), key.size()));
}

// Whether the bytes spell the text, one UTF-16 unit a byte, as ASCII bytes spell their text.
bool spells(QByteArrayView name, QStringView key)
{
    if (name.size() != key.size())
        return false;
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (char16_t(std::uint8_t(name[at])) != key[at].unicode())
            return false;
    }
    return true;
}

bool isASCIISpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A plain whole number the JSON reader holds as an integer: an optional minus and at most 18
// digits, so it cannot overflow. Anything else (fractions, exponents, longer numbers) is none.
std::optional<qint64> plainInteger(QByteArrayView text)
{
    const bool negative = text.startsWith('-');
    const QByteArrayView digits = negative ? text.sliced(1) : text;
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : digits) {
        if (!isJSONDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

} // namespace

const ScenarioEventPayload::Slot *ScenarioEventPayload::slotOf(std::uint32_t signature, auto sameKey) const
{
    if (m_count <= 0)
        return nullptr;
    for (std::size_t position = indexPosition(signature, indexSize); m_index[position] != 0;
         position = (position + 1) % indexSize) {
        const Slot &entry = m_slots[m_index[position] - 1u];
        if (entry.keySignature == signature && sameKey(entry.key))
            return &entry;
    }
    return nullptr;
}

template<class Key> const ScenarioEventPayload::Slot *ScenarioEventPayload::slot(Key key) const
{
    // Keys outside ASCII are never flat; only their low bytes make the signature.
    const auto sameKey = [&](QByteArrayView name) { return spells(name, key); };
    if constexpr (std::is_same_v<Key, QLatin1StringView>)
        return slotOf(nameSignature(key.data(), key.size()), sameKey);
    else
        return slotOf(nameSignature(reinterpret_cast<const char16_t *>(key.constData()), key.size()),
                      sameKey);
}

template<class Key> const JSONValue *ScenarioEventPayload::decodedMember(Key key) const
{
    if (m_object) {
        const auto found = m_object->find(QString(key));
        return found == m_object->end() ? nullptr : &found->second;
    }
    const Slot *entry = slot(key);
    if (!entry)
        return nullptr;
    if (!entry->decoded) {
        // A string without escapes is its bytes, which the scan found to be UTF-8.
        const QByteArrayView inner = entry->value.sliced(1, std::max<qsizetype>(0, entry->value.size() - 2));
        if (entry->text == Slot::Text::plainASCII)
            entry->decoded.emplace(QString::fromLatin1(inner));
        else if (entry->text == Slot::Text::plain)
            entry->decoded.emplace(QString::fromUtf8(inner));
        else if (const std::optional<qint64> integer = plainInteger(entry->value))
            entry->decoded.emplace(*integer);
        else
            entry->decoded.emplace(std::move(*JSONValue::fromJson(entry->value))); // the scan accepted it
    }
    return &*entry->decoded;
}

const JSONValue *ScenarioEventPayload::member(const QString &key) const
{
    return decodedMember<const QString &>(key);
}

const JSONValue *ScenarioEventPayload::member(QLatin1StringView key) const
{
    return decodedMember(key);
}

std::optional<JSONValue::Kind> ScenarioEventPayload::kindOf(const QString &key) const
{
    const std::optional<Raw> found = raw(key);
    return found ? std::optional(found->kind) : std::nullopt;
}

std::optional<JSONValue::Kind> ScenarioEventPayload::kindOf(QLatin1StringView key) const
{
    const std::optional<Raw> found = raw(key);
    return found ? std::optional(found->kind) : std::nullopt;
}

template<class Key> std::optional<ScenarioEventPayload::Raw> ScenarioEventPayload::rawOf(Key key) const
{
    if (m_object) {
        const JSONValue *value = member(key);
        return value ? std::optional(Raw{value->kind(), {}}) : std::nullopt;
    }
    const Slot *entry = slot(key);
    if (!entry)
        return std::nullopt;
    const auto kind = [&] {
        switch (entry->value.front()) {
        case '"':
            return JSONValue::Kind::string;
        case 't':
        case 'f':
            return JSONValue::Kind::boolean;
        case 'n':
            return JSONValue::Kind::null;
        default:
            return JSONValue::Kind::number;
        }
    };
    return Raw{kind(), entry->value};
}

std::optional<ScenarioEventPayload::Raw> ScenarioEventPayload::raw(const QString &key) const
{
    return rawOf<const QString &>(key);
}

std::optional<ScenarioEventPayload::Raw> ScenarioEventPayload::raw(QLatin1StringView key) const
{
    return rawOf(key);
}

template<class Key> std::optional<QUuid> ScenarioEventPayload::uuidFor(Key key) const
{
    if (!m_object) {
        const Slot *entry = slot(key);
        if (!entry)
            return std::nullopt;
        // A string without escapes spells its text byte for byte; a byte outside ASCII makes it
        // no UUID either way.
        const QByteArrayView raw = entry->value;
        if (raw.size() == 38 && entry->text == Slot::Text::plainASCII)
            return uuidFromASCII(raw.sliced(1, 36));
    }
    const JSONValue *value = member(key);
    const QString *text = value ? value->asString() : nullptr;
    return text ? coding::uuidFromText(*text) : std::nullopt;
}

std::optional<QUuid> ScenarioEventPayload::uuidOf(const QString &key) const
{
    return uuidFor<const QString &>(key);
}

std::optional<QUuid> ScenarioEventPayload::uuidOf(QLatin1StringView key) const
{
    return uuidFor(key);
}

template<class Key> bool ScenarioEventPayload::equalsString(Key key, QStringView text) const
{
    if (!m_object) {
        const Slot *entry = slot(key);
        if (!entry)
            return false;
        const QByteArrayView raw = entry->value;
        if (raw.front() != '"')
            return false;
        // An ASCII string is its bytes, one UTF-16 unit each; any other is decoded first.
        if (entry->text == Slot::Text::plainASCII)
            return spells(raw.sliced(1, raw.size() - 2), text);
    }
    const JSONValue *value = member(key);
    const QString *string = value ? value->asString() : nullptr;
    return string && *string == text;
}

bool ScenarioEventPayload::stringEquals(const QString &key, QStringView text) const
{
    return equalsString<const QString &>(key, text);
}

bool ScenarioEventPayload::stringEquals(QLatin1StringView key, QStringView text) const
{
    return equalsString(key, text);
}

std::optional<QString> ScenarioEventPayload::trimmedString(QLatin1StringView key) const
{
    if (!m_object) {
        const Slot *entry = slot(key);
        if (!entry)
            return std::nullopt;
        // Trimmed as bytes, then decoded once: in ASCII the white space is these six bytes.
        if (entry->text == Slot::Text::plainASCII) {
            const char *begin = entry->value.data() + 1;
            const char *end = entry->value.data() + entry->value.size() - 1;
            while (begin != end && isASCIISpace(*begin))
                ++begin;
            while (end != begin && isASCIISpace(end[-1]))
                --end;
            return QString::fromLatin1(QByteArrayView(begin, end - begin));
        }
    }
    const JSONValue *value = member(key);
    const QString *string = value ? value->asString() : nullptr;
    return string ? std::optional(string->trimmed()) : std::nullopt;
}

const JSONValue::Object &ScenarioEventPayload::object() const
{
    if (m_object)
        return *m_object;
    if (!m_tree)
        m_tree = *JSONValue::fromJson(m_text); // the scan accepted it
    return *m_tree->asObject();
}

} // namespace tavlin
