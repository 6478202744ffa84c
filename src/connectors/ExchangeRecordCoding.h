#pragma once

#include "api/RecordCoding.h"
#include "connectors/LocalConnectorError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <expected>
#include <tuple>
#include <variant>

// Reading and writing the exchange records (LocalConnectorConnection, LocalConnectorChallenge,
// LocalConnectorHeartbeat, ConnectorPresentation, LocalConnectorRequest, LocalConnectorReceipt).
// A required key that is missing, null or of the wrong JSON type makes a record unreadable; an
// optional key that is missing or null is absent. Written records are compact UTF-8 JSON with
// "/" escaped as "\/", absent optional fields left out, and keys in sorted order.
namespace tavlin {

// Why a record read with the key check failed: invalidRequest for a key outside the record,
// otherwise the JSON parser's or the decoder's own error.
using ExchangeRecordFailure = std::variant<LocalConnectorError, coding::CodingError>;

// Compact JSON of the value with "/" inside strings written as "\/". Object keys come out sorted.
QByteArray exchangeJSONText(const JSONValue &value);

// The record's JSON keys in declaration order.
template<coding::Record T> QList<QString> exchangeRecordKeys()
{
    return std::apply([](const auto &...field) { return QList<QString>{QString::fromLatin1(field.key)...}; },
                      T::fields());
}

// Whether the value is a JSON object whose every key is one of the record's keys (missing keys
// are left to the decoder).
template<coding::Record T> bool hasOnlyRecordKeys(const JSONValue &value)
{
    const JSONValue::Object *object = value.asObject();
    if (!object)
        return false;
    const QList<QString> keys = exchangeRecordKeys<T>();
    for (const auto &[key, member] : *object) {
        if (!keys.contains(key))
            return false;
    }
    return true;
}

// Parses and decodes a record; keys the record does not have are ignored.
template<coding::Record T> coding::Result<T> decodeExchangeRecord(QByteArrayView json)
{
    return coding::decodeJSON<T>(json);
}

// Parses the JSON, refuses an object with a key outside the record (invalidRequest), then
// decodes. A value that is not an object is left to the decoder, which refuses it.
template<coding::Record T>
std::expected<T, ExchangeRecordFailure> decodeExchangeRecordStrictly(QByteArrayView json)
{
    coding::Result<JSONValue> value = coding::parse(json);
    if (!value)
        return std::unexpected(ExchangeRecordFailure(std::move(value.error())));
    if (value->asObject() && !hasOnlyRecordKeys<T>(*value))
        return std::unexpected(ExchangeRecordFailure(LocalConnectorError::invalidRequest));
    coding::Result<T> record = coding::decode<T>(*value);
    if (!record)
        return std::unexpected(ExchangeRecordFailure(std::move(record.error())));
    return std::move(*record);
}

// The record's bytes as the application writes them.
template<coding::Record T> QByteArray encodeExchangeRecord(const T &record)
{
    // Exchange records hold texts and whole numbers only, so encoding cannot fail.
    const coding::Result<JSONValue> value = coding::encode(record);
    return value ? exchangeJSONText(*value) : QByteArray();
}

} // namespace tavlin
