// The members of an event payload: found by their names and decoded from their bytes where they
// are asked for.

#include "api/operations/ScenarioEventPayloadBytes.h"

#include "api/RecordCoding.h"

#include <charconv>
#include <cmath>

namespace tavlin {

using namespace payload_bytes;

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

// A number with a fraction, as the JSON reader reads one that is not whole: a double straight from
// its text. None for anything else, and where the double is whole (which the reader holds apart).
std::optional<double> plainFraction(QByteArrayView text)
{
    // Up to 15 digits in all and 22 after the point, the digits and the power of ten are both
    // exact doubles, so their quotient is the correctly rounded value the full reading gives.
    const char *at = text.data();
    const char *const end = at + text.size();
    const bool negative = at != end && *at == '-';
    at += negative ? 1 : 0;
    std::uint64_t digits = 0;
    int count = 0;
    int afterPoint = -1;
    for (; at != end; ++at) {
        if (isJSONDigit(*at)) {
            digits = digits * 10 + std::uint64_t(*at - '0');
            ++count;
            afterPoint += afterPoint >= 0 ? 1 : 0;
        } else if (*at == '.' && afterPoint < 0) {
            afterPoint = 0;
        } else {
            break;
        }
        if (count > 15)
            break;
    }
    double number = 0;
    if (at == end && afterPoint > 0 && afterPoint <= 22 && count - afterPoint > 0) {
        number = double(digits) / payloadPowersOfTen[afterPoint];
        number = negative ? -number : number;
    } else {
        if (!text.contains('.') || text.contains('e') || text.contains('E'))
            return std::nullopt;
        const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc() || stop != text.data() + text.size())
            return std::nullopt;
    }
    if (std::trunc(number) == number)
        return std::nullopt;
    return number;
}

} // namespace

const ScenarioEventPayload::Slot *ScenarioEventPayload::slot(EventKey key) const
{
    if (m_count <= 0)
        return nullptr;
    const std::uint8_t index = m_known[std::size_t(key)];
    return index != 0 ? &slotAt(index - 1u) : nullptr;
}

const ScenarioEventPayload::Slot *ScenarioEventPayload::slotOf(std::uint32_t signature, auto sameKey) const
{
    if (m_count <= 0 || !m_indexUsed)
        return nullptr;
    for (std::size_t position = indexPosition(signature, indexSize); m_index[position] != 0;
         position = (position + 1) % indexSize) {
        const Slot &entry = slotAt(m_index[position] - 1u);
        if (entry.keySignature == signature && sameKey(entry.key))
            return &entry;
    }
    return nullptr;
}

template<class Key> const ScenarioEventPayload::Slot *ScenarioEventPayload::slot(Key key) const
{
    // Keys outside ASCII are never flat; only their low bytes make the signature.
    const auto sameKey = [&](QByteArrayView name) { return spells(name, key); };
    if constexpr (std::is_same_v<Key, QLatin1StringView>) {
        if (const std::optional<EventKey> known = eventKeyOf(key.data(), key.size()))
            return slot(*known);
        return slotOf(nameSignature(key.data(), key.size()), sameKey);
    } else {
        const auto *units = reinterpret_cast<const char16_t *>(key.constData());
        if (const std::optional<EventKey> known = eventKeyOf(units, key.size()))
            return slot(*known);
        return slotOf(nameSignature(units, key.size()), sameKey);
    }
}

namespace {

QString keyString(const QString &key)
{
    return key;
}

QString keyString(QLatin1StringView key)
{
    return QString(key);
}

QString keyString(EventKey key)
{
    return QString(eventKeyName(key));
}

} // namespace

QLatin1StringView eventKeyName(EventKey key)
{
    const std::string_view name = eventKeyNames[std::size_t(key)];
    return QLatin1StringView(name.data(), qsizetype(name.size()));
}

template<class Key> const JSONValue *ScenarioEventPayload::decodedMember(Key key) const
{
    if (m_object) {
        const auto found = m_object->find(keyString(key));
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
        else if (entry->value.front() == '"')
            entry->decoded.emplace(QString::fromUtf8(unescapedText(inner)));
        else if (const std::optional<qint64> integer = plainInteger(entry->value))
            entry->decoded.emplace(*integer);
        else if (const std::optional<double> fraction = plainFraction(entry->value))
            entry->decoded.emplace(*fraction);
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

const JSONValue *ScenarioEventPayload::member(EventKey key) const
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

std::optional<JSONValue::Kind> ScenarioEventPayload::kindOfObjectMember(EventKey key) const
{
    const JSONValue *value = member(key);
    return value ? std::optional(value->kind()) : std::nullopt;
}

template<class Key> std::optional<ScenarioEventPayload::Raw> ScenarioEventPayload::rawOf(Key key) const
{
    if (m_object) {
        const JSONValue *value = member(key);
        return value ? std::optional(Raw{value->kind(), {}}) : std::nullopt;
    }
    QByteArrayView value;
    if constexpr (std::is_same_v<Key, EventKey>) {
        value = viewOf(key).value;
    } else {
        const Slot *entry = slot(key);
        value = entry ? entry->value : QByteArrayView();
    }
    if (!value.data())
        return std::nullopt;
    return Raw{kindOfText(value), value};
}

std::optional<ScenarioEventPayload::Raw> ScenarioEventPayload::raw(const QString &key) const
{
    return rawOf<const QString &>(key);
}

std::optional<ScenarioEventPayload::Raw> ScenarioEventPayload::raw(QLatin1StringView key) const
{
    return rawOf(key);
}

std::optional<ScenarioEventPayload::Raw> ScenarioEventPayload::raw(EventKey key) const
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

std::optional<QUuid> ScenarioEventPayload::uuidOf(EventKey key) const
{
    return uuidFor(key);
}

template<class Key, class Text> bool ScenarioEventPayload::equalsString(Key key, Text text) const
{
    constexpr bool utf8 = std::is_same_v<Text, QByteArrayView>;
    if (!m_object) {
        const Slot *entry = slot(key);
        if (!entry)
            return false;
        const QByteArrayView raw = entry->value;
        if (raw.front() != '"')
            return false;
        const QByteArrayView inner = raw.sliced(1, raw.size() - 2);
        // A string without escapes is its bytes, which the scan found to be UTF-8: equal texts are
        // equal bytes. An ASCII string is also its text, one UTF-16 unit a byte. Any other is
        // decoded first.
        if constexpr (utf8) {
            if (entry->text != Slot::Text::other)
                return equalPayloadBytes(inner, text);
        } else if (entry->text == Slot::Text::plainASCII) {
            return spells(inner, text);
        }
    }
    const JSONValue *value = member(key);
    const QString *string = value ? value->asString() : nullptr;
    if constexpr (utf8)
        return string && *string == QString::fromUtf8(text);
    else
        return string && *string == text;
}

bool ScenarioEventPayload::stringEqualsUTF8(EventKey key, QByteArrayView text) const
{
    return equalsString(key, text);
}

bool ScenarioEventPayload::stringEquals(const QString &key, QStringView text) const
{
    return equalsString<const QString &>(key, text);
}

bool ScenarioEventPayload::stringEquals(QLatin1StringView key, QStringView text) const
{
    return equalsString(key, text);
}

bool ScenarioEventPayload::stringEquals(EventKey key, QStringView text) const
{
    return equalsString(key, text);
}

template<class Key> std::optional<QString> ScenarioEventPayload::trimmedText(Key key) const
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

ScenarioEventPayload::TrimmedUTF8 ScenarioEventPayload::trimmedUTF8(EventKey key) const
{
    if (m_object) {
        const JSONValue *value = member(key);
        const QString *string = value ? value->asString() : nullptr;
        return string ? TrimmedUTF8{true, {}, string->trimmed().toUtf8()} : TrimmedUTF8{};
    }
    const SlotView entry = viewOf(key);
    if (!entry.value.data() || entry.value.front() != '"')
        return {};
    // The scan found the bytes UTF-8: a string without escapes is trimmed where it stands, one
    // with escapes where it is written out.
    const QByteArrayView inner = entry.value.sliced(1, entry.value.size() - 2);
    if (entry.text != Slot::Text::other)
        return {true, trimmedUTF8Text(inner), {}};
    return {true, {}, unescapedTrimmedText(inner)};
}

std::optional<ScenarioEventPayload::PlainNumber> ScenarioEventPayload::otherPlainNumber(QByteArrayView text)
{
    // The same readings, in the same order, as the member's decoding.
    if (const std::optional<qint64> integer = plainInteger(text))
        return PlainNumber{true, *integer, 0};
    if (const std::optional<double> fraction = plainFraction(text))
        return PlainNumber{false, 0, *fraction};
    return std::nullopt;
}

ScenarioEventPayload::Token ScenarioEventPayload::plainToken(EventKey key, qsizetype maximumBytes,
                                                             QString &token) const
{
    if (m_object)
        return Token::unknown;
    const SlotView entry = viewOf(key);
    if (!entry.value.data() || entry.value.front() != '"')
        return Token::none;
    if (entry.text != Slot::Text::plainASCII)
        return Token::unknown;
    // Plain ASCII holds no control character, so a space is all there is to trim.
    const char *begin = entry.value.data() + 1;
    const char *end = entry.value.data() + entry.value.size() - 1;
    while (begin != end && *begin == ' ')
        ++begin;
    while (end != begin && end[-1] == ' ')
        --end;
    if (begin == end || end - begin > maximumBytes)
        return Token::none;
    for (const char *at = begin; at != end; ++at) {
        const char c = *at;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            return Token::none;
    }
    token = QString::fromLatin1(QByteArrayView(begin, end - begin));
    return Token::plain;
}

std::optional<QString> ScenarioEventPayload::trimmedString(QLatin1StringView key) const
{
    return trimmedText(key);
}

std::optional<QString> ScenarioEventPayload::trimmedString(EventKey key) const
{
    return trimmedText(key);
}

const JSONValue::Object &ScenarioEventPayload::object() const
{
    if (m_object)
        return *m_object;
    if (!m_tree) {
        // Made of the members as they were read; the names are plain ASCII.
        JSONValue::Object members;
        for (int index = 0; index < m_count; ++index) {
            const QByteArrayView name = slotAt(std::size_t(index)).key;
            members.emplace(QString::fromLatin1(name), *member(QLatin1StringView(name)));
        }
        m_tree.emplace(std::move(members));
    }
    return *m_tree->asObject();
}

} // namespace tavlin
