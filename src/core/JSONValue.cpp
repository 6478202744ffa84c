#include "core/JSONValue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tavlin {

namespace {

constexpr double twoTo63 = 9223372036854775808.0;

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
    const qint64 integer = ai ? *ai : *bi;
    const double d = ai ? std::get<double>(b) : std::get<double>(a);
    return isWholeInInt64Range(d) && qint64(d) == integer;
}

} // namespace

JSONValue::JSONValue(double number)
{
    if (isWholeInInt64Range(number))
        m_value = qint64(number);
    else
        m_value = number;
}

JSONValue::Kind JSONValue::kind() const
{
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
    const auto number = [](const JSONValue &v) -> std::variant<double, qint64> {
        if (const qint64 *i = std::get_if<qint64>(&v.m_value))
            return *i;
        return std::get<double>(v.m_value);
    };
    return numbersEqual(number(a), number(b));
}

// Reading

class JSONReader
{
public:
    explicit JSONReader(QByteArrayView text)
        : m_begin(text.data()), m_p(m_begin), m_end(m_begin + text.size())
    {
    }

    std::expected<JSONValue, JSONError> read()
    {
        JSONValue result;
        skipSpace();
        if (!value(result, 0))
            return std::unexpected(m_error);
        skipSpace();
        if (m_p != m_end) {
            fail("unexpected data after the value");
            return std::unexpected(m_error);
        }
        return result;
    }

private:
    bool fail(const char *reason)
    {
        m_error.description = QStringLiteral("invalid JSON at offset %1: %2")
                                  .arg(qint64(m_p - m_begin))
                                  .arg(QLatin1StringView(reason));
        return false;
    }

    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    bool literal(const char *word, JSONValue result, JSONValue &out)
    {
        const qsizetype length = qsizetype(std::char_traits<char>::length(word));
        if (m_end - m_p < length || std::char_traits<char>::compare(m_p, word, size_t(length)) != 0)
            return fail("invalid literal");
        m_p += length;
        out = std::move(result);
        return true;
    }

    bool value(JSONValue &out, int depth)
    {
        if (m_p == m_end)
            return fail("unexpected end of text");
        switch (*m_p) {
        case '{':
            return object(out, depth + 1);
        case '[':
            return array(out, depth + 1);
        case '"': {
            QString text;
            if (!string(text))
                return false;
            out = JSONValue(std::move(text));
            return true;
        }
        case 't':
            return literal("true", JSONValue(true), out);
        case 'f':
            return literal("false", JSONValue(false), out);
        case 'n':
            return literal("null", JSONValue(), out);
        default:
            return number(out);
        }
    }

    bool object(JSONValue &out, int depth)
    {
        if (depth > JSONValue::maximumDepth)
            return fail("nesting too deep");
        ++m_p;
        JSONValue::Object members;
        skipSpace();
        if (m_p != m_end && *m_p == '}') {
            ++m_p;
            out = JSONValue(std::move(members));
            return true;
        }
        while (true) {
            skipSpace();
            if (m_p == m_end || *m_p != '"')
                return fail("expected a member name");
            const char *keyStart = m_p;
            QString key;
            if (!string(key))
                return false;
            auto [slot, inserted] = members.try_emplace(std::move(key));
            if (!inserted) {
                m_p = keyStart;
                return fail("duplicate member name");
            }
            skipSpace();
            if (m_p == m_end || *m_p != ':')
                return fail("expected ':'");
            ++m_p;
            skipSpace();
            if (!value(slot->second, depth))
                return false;
            skipSpace();
            if (m_p != m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            if (m_p != m_end && *m_p == '}') {
                ++m_p;
                out = JSONValue(std::move(members));
                return true;
            }
            return fail("expected ',' or '}'");
        }
    }

    bool array(JSONValue &out, int depth)
    {
        if (depth > JSONValue::maximumDepth)
            return fail("nesting too deep");
        ++m_p;
        JSONValue::Array elements;
        skipSpace();
        if (m_p != m_end && *m_p == ']') {
            ++m_p;
            out = JSONValue(std::move(elements));
            return true;
        }
        while (true) {
            skipSpace();
            elements.emplace_back();
            if (!value(elements.back(), depth))
                return false;
            skipSpace();
            if (m_p != m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            if (m_p != m_end && *m_p == ']') {
                ++m_p;
                out = JSONValue(std::move(elements));
                return true;
            }
            return fail("expected ',' or ']'");
        }
    }

    // Length of the well-formed UTF-8 sequence of two to four bytes at m_p, or 0.
    int multibyteLength() const
    {
        const auto byte = [this](qsizetype i) { return m_end - m_p > i ? quint8(m_p[i]) : 0; };
        const auto continuation = [&](qsizetype i, quint8 low = 0x80, quint8 high = 0xBF) {
            const quint8 b = byte(i);
            return b >= low && b <= high;
        };
        const quint8 lead = byte(0);
        if (lead >= 0xC2 && lead <= 0xDF)
            return continuation(1) ? 2 : 0;
        if (lead >= 0xE0 && lead <= 0xEF) {
            const quint8 low = lead == 0xE0 ? 0xA0 : 0x80;
            const quint8 high = lead == 0xED ? 0x9F : 0xBF; // no encoded surrogates
            return continuation(1, low, high) && continuation(2) ? 3 : 0;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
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
            unit = char16_t(unit * 16 + digit);
        }
        return true;
    }

    bool escape(QString &text)
    {
        ++m_p; // the backslash
        if (m_p == m_end)
            return fail("truncated escape");
        const char c = *m_p++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            text.append(QLatin1Char(c));
            return true;
        case 'b':
            text.append(u'\b');
            return true;
        case 'f':
            text.append(u'\f');
            return true;
        case 'n':
            text.append(u'\n');
            return true;
        case 'r':
            text.append(u'\r');
            return true;
        case 't':
            text.append(u'\t');
            return true;
        case 'u':
            break;
        default:
            --m_p;
            return fail("invalid escape");
        }
        char16_t unit = 0;
        if (!hex4(unit))
            return false;
        if (QChar::isLowSurrogate(unit))
            return fail("unpaired surrogate");
        if (!QChar::isHighSurrogate(unit)) {
            text.append(QChar(unit));
            return true;
        }
        char16_t low = 0;
        if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
            return fail("unpaired surrogate");
        m_p += 2;
        if (!hex4(low))
            return false;
        if (!QChar::isLowSurrogate(low))
            return fail("unpaired surrogate");
        text.append(QChar(unit));
        text.append(QChar(low));
        return true;
    }

    bool string(QString &text)
    {
        ++m_p; // the opening quote
        const char *run = m_p;
        bool ascii = true; // whether the run holds only ASCII, which converts without decoding
        const auto flush = [&] {
            if (m_p == run)
                return;
            const qsizetype length = m_p - run;
            if (text.isEmpty())
                text = ascii ? QString::fromLatin1(run, length) : QString::fromUtf8(run, length);
            else if (ascii)
                text.append(QLatin1StringView(run, length));
            else
                text.append(QString::fromUtf8(run, length));
            ascii = true;
        };
        while (true) {
            if (m_p == m_end)
                return fail("unterminated string");
            const quint8 c = quint8(*m_p);
            if (c == '"') {
                flush();
                ++m_p;
                return true;
            }
            if (c == '\\') {
                flush();
                if (!escape(text))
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

    bool number(JSONValue &out)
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
        if (first == count) {
            out = JSONValue(qint64(0));
            return true;
        }
        qsizetype last = count - 1;
        while (digitAt(last) == '0')
            --last;
        const qint64 topPower = qint64(whole.size()) - 1 - first + exponent;
        const qint64 lowestPower = qint64(whole.size()) - 1 - last + exponent;
        if (lowestPower >= 0 && topPower <= 18) {
            // At most 19 digits: fits an unsigned 64-bit value.
            quint64 magnitude = 0;
            for (qint64 power = topPower, i = first; power >= 0; --power, ++i)
                magnitude = magnitude * 10 + quint64(i <= last ? digitAt(i) - '0' : 0);
            if (!negative && magnitude <= quint64(std::numeric_limits<qint64>::max())) {
                out = JSONValue(qint64(magnitude));
                return true;
            }
            if (negative && magnitude <= quint64(std::numeric_limits<qint64>::max()) + 1) {
                out = JSONValue(qint64(0 - magnitude));
                return true;
            }
        }
        double d = 0;
        const auto [end, error] = std::from_chars(start, m_p, d);
        if (error == std::errc::result_out_of_range) {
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
        out = JSONValue(JSONValue::Exact{d});
        return true;
    }

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    JSONError m_error;
};

std::expected<JSONValue, JSONError> JSONValue::fromJson(QByteArrayView text)
{
    return JSONReader(text).read();
}

// Writing

namespace {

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
        if (!std::isfinite(d))
            return false;
        // A whole double in the integer range (read from a text such as "7440737095500000002.7")
        // is written with every digit: its shortest form would read back as the integer it
        // spells, which can be another number.
        if (isWholeInInt64Range(d)) {
            out.append(QByteArray::number(qint64(d)));
            return true;
        }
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
