#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <concepts>
#include <cstddef>
#include <expected>
#include <limits>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace tavlin {

struct JSONError
{
    QString description;

    bool operator==(const JSONError &) const = default;
};

// An untyped JSON value. A number is a double to its readers; a whole number in the signed
// 64-bit range is held exactly as an integer (so large integers read back without rounding,
// and -0 is held as 0).
class JSONValue
{
public:
    using Object = std::map<QString, JSONValue>;
    using Array = std::vector<JSONValue>;

    enum class Kind { object, array, string, number, boolean, null };

    // Nesting deeper than this is refused when reading.
    static constexpr int maximumDepth = 512;

    JSONValue() = default;
    JSONValue(std::nullptr_t) {}
    JSONValue(Object object) : m_value(std::move(object)) {}
    JSONValue(Array array) : m_value(std::move(array)) {}
    JSONValue(QString text) : m_value(std::move(text)) {}
    JSONValue(const char *utf8) : m_value(QString::fromUtf8(utf8)) {}
    JSONValue(double number);
    template<typename T>
    requires std::same_as<T, bool> JSONValue(T flag) : m_value(flag) {}
    template<std::integral T>
    requires(!std::same_as<T, bool>) JSONValue(T number)
    {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(qint64)) {
            if (number > quint64(std::numeric_limits<qint64>::max())) {
                m_value = double(number);
                return;
            }
        }
        m_value = qint64(number);
    }

    Kind kind() const;
    bool isNull() const { return std::holds_alternative<std::nullptr_t>(m_value); }

    const Object *asObject() const { return std::get_if<Object>(&m_value); }
    const Array *asArray() const { return std::get_if<Array>(&m_value); }
    const QString *asString() const { return std::get_if<QString>(&m_value); }
    std::optional<bool> asBool() const;
    std::optional<double> asNumber() const;
    // The number's exact value when it is a whole number in the signed 64-bit range.
    std::optional<qint64> asInteger() const;

    // Strict RFC 8259 text: any value at the top, UTF-8 only, no duplicate keys, numbers that
    // overflow a double refused.
    static std::expected<JSONValue, JSONError> fromJson(QByteArrayView text);
    // Compact UTF-8 text; fails on a number that is not finite.
    std::expected<QByteArray, JSONError> toJson() const;
    // Whether every number inside is finite, that is whether toJson() succeeds.
    bool isEncodable() const;

    friend bool operator==(const JSONValue &a, const JSONValue &b);

private:
    friend class JSONView;
    struct Exact
    {
        double value;
    };
    explicit JSONValue(Exact number) : m_value(number.value) {}

    std::variant<std::nullptr_t, Object, Array, QString, double, qint64, bool> m_value;
};

} // namespace tavlin
