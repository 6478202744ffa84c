/*
 * Holds a JSON value as one variant and converts it to and from text. A number has two forms
 * behind a single kind, qint64 and double, and comparing, reading and writing each take both into
 * account. Parsing is handed to JSONDocument, while toJson() walks the value recursively with
 * write() and fails at the first number that is not finite. isEncodable() makes the same walk
 * without producing text, so the two must agree on what can be written.
 */
#include "core/JSONValue.h"

#include "core/JSONDocument.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tavlin {

namespace {

// 2^63 is exact as a double, while the largest qint64, 2^63 - 1, is not; hence the strict upper
// bound below.
constexpr double twoTo63 = 9223372036854775808.0;

// True exactly when the cast to qint64 is defined and loses nothing. NaN fails the comparisons,
// and -2^63 itself is accepted.
bool isWholeInInt64Range(double d)
{
    return d >= -twoTo63 && d < twoTo63 && std::trunc(d) == d;
}

bool numbersEqual(const std::variant<double, qint64> &a, const std::variant<double, qint64> &b)
{
    const qint64 *ai = std::get_if<qint64>(&a);
    const qint64 *bi = std::get_if<qint64>(&b);
    if (ai && bi)
        return *ai == *bi;
    if (!ai && !bi)
        return std::get<double>(a) == std::get<double>(b);
    // With mixed forms the double is converted, not the integer: 9007199254740993 as a double
    // would round to 9007199254740992 and wrongly equal it.
    const qint64 integer = ai ? *ai : *bi;
    const double d = ai ? std::get<double>(b) : std::get<double>(a);
    return isWholeInInt64Range(d) && qint64(d) == integer;
}

} // namespace

JSONValue::JSONValue(double number)
{
    // 3.0 is held as the integer 3 and 2.5 as a double; NaN and the infinities also stay doubles.
    if (isWholeInInt64Range(number))
        m_value = qint64(number);
    else
        m_value = number;
}

JSONValue::Kind JSONValue::kind() const
{
    // The indexes follow the order of the alternatives in m_value, so reordering the variant means
    // changing this switch too.
    switch (m_value.index()) {
    case 0:
        return Kind::null;
    case 1:
        return Kind::object;
    case 2:
        return Kind::array;
    case 3:
        return Kind::string;
    case 4:
    case 5:
        return Kind::number;
    default:
        return Kind::boolean;
    }
}

std::optional<bool> JSONValue::asBool() const
{
    if (const bool *flag = std::get_if<bool>(&m_value))
        return *flag;
    return std::nullopt;
}

std::optional<double> JSONValue::asNumber() const
{
    if (const double *d = std::get_if<double>(&m_value))
        return *d;
    // Rounds beyond 2^53, where not every integer has a double; asInteger() keeps the exact value.
    if (const qint64 *i = std::get_if<qint64>(&m_value))
        return double(*i);
    return std::nullopt;
}

std::optional<qint64> JSONValue::asInteger() const
{
    // A double here is out of range, not whole, or rounded from a literal that was not whole.
    if (const qint64 *i = std::get_if<qint64>(&m_value))
        return *i;
    return std::nullopt;
}

bool operator==(const JSONValue &a, const JSONValue &b)
{
    // Once the kinds match, the accessors dereferenced below cannot come back empty.
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JSONValue::Kind::null:
        return true;
    case JSONValue::Kind::object:
        return *a.asObject() == *b.asObject();
    case JSONValue::Kind::array:
        return *a.asArray() == *b.asArray();
    case JSONValue::Kind::string:
        return *a.asString() == *b.asString();
    case JSONValue::Kind::boolean:
        return *a.asBool() == *b.asBool();
    case JSONValue::Kind::number:
        break;
    }
    // Reads the variant directly, because asNumber() would round large integers before they are
    // compared.
    const auto number = [](const JSONValue &v) -> std::variant<double, qint64> {
        if (const qint64 *i = std::get_if<qint64>(&v.m_value))
            return *i;
        return std::get<double>(v.m_value);
    };
    return numbersEqual(number(a), number(b));
}

std::expected<JSONValue, JSONError> JSONValue::fromJson(QByteArrayView text)
{
    std::expected<JSONDocument, JSONError> document = JSONDocument::parse(text);
    if (!document)
        return std::unexpected(std::move(document.error()));
    return document->root().toValue();
}

// Writing

namespace {

// Escaping byte by byte works on UTF-8 because the bytes of a multi-byte character are all 0x80 or
// higher and so match no case here.
void writeString(const QString &text, QByteArray &out)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    for (char c : utf8) {
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default:
            // Where char is signed, a byte such as 0xC3 is negative, and without the cast it would
            // pass for a control character. 0x1F gives the hex digits 1 and f.
            if (quint8(c) < 0x20) {
                out.append("\\u00");
                out.append(hex[quint8(c) >> 4]);
                out.append(hex[quint8(c) & 0xF]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

// On failure, out keeps the text written so far; the caller has to discard it.
bool write(const JSONValue &value, QByteArray &out)
{
    switch (value.kind()) {
    case JSONValue::Kind::null:
        out.append("null");
        return true;
    case JSONValue::Kind::boolean:
        out.append(*value.asBool() ? "true" : "false");
        return true;
    case JSONValue::Kind::string:
        writeString(*value.asString(), out);
        return true;
    case JSONValue::Kind::number: {
        if (const std::optional<qint64> integer = value.asInteger()) {
            out.append(QByteArray::number(*integer));
            return true;
        }
        const double d = *value.asNumber();
        // to_chars would spell these as inf or nan, which JSON does not have.
        if (!std::isfinite(d))
            return false;
        // A whole double in the integer range (read from a text such as "7440737095500000002.7")
        // is written with every digit: its shortest form would read back as the integer it
        // spells, which can be another number.
        if (isWholeInInt64Range(d)) {
            out.append(QByteArray::number(qint64(d)));
            return true;
        }
        // The shortest form of a double takes at most 24 characters, as in
        // -2.2250738585072014e-308, so the conversion cannot run out of room.
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
        out.append(buffer, result.ptr - buffer);
        return true;
    }
    case JSONValue::Kind::array: {
        out.append('[');
        bool first = true;
        for (const JSONValue &element : *value.asArray()) {
            if (!first)
                out.append(',');
            first = false;
            if (!write(element, out))
                return false;
        }
        out.append(']');
        return true;
    }
    case JSONValue::Kind::object: {
        out.append('{');
        bool first = true;
        // Members come out in the map's key order, whatever order they were inserted in.
        for (const auto &[key, member] : *value.asObject()) {
            if (!first)
                out.append(',');
            first = false;
            writeString(key, out);
            out.append(':');
            if (!write(member, out))
                return false;
        }
        out.append('}');
        return true;
    }
    }
    return false;
}

} // namespace

std::expected<QByteArray, JSONError> JSONValue::toJson() const
{
    QByteArray out;
    if (!write(*this, out))
        return std::unexpected(JSONError{QStringLiteral("a number that is not finite cannot be written")});
    return out;
}

bool JSONValue::isEncodable() const
{
    // Only numbers can fail, so an empty container is encodable and other kinds need no look
    // inside.
    switch (kind()) {
    case Kind::number:
        return std::isfinite(*asNumber());
    case Kind::array:
        for (const JSONValue &element : *asArray())
            if (!element.isEncodable())
                return false;
        return true;
    case Kind::object:
        for (const auto &[key, member] : *asObject())
            if (!member.isEncodable())
                return false;
        return true;
    default:
        return true;
    }
}

} // namespace tavlin
