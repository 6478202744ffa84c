#pragma once

// Small builders shared by the wire record tests.

#include "api/RecordCoding.h"
#include "core/JSONValue.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace tavlin::test {

inline JSONValue::Object with(JSONValue::Object object, const QString &key, JSONValue value)
{
    object.insert_or_assign(key, std::move(value));
    return object;
}

inline JSONValue::Object without(JSONValue::Object object, const QString &key)
{
    object.erase(key);
    return object;
}

inline QByteArray text(const JSONValue &value)
{
    return value.toJson().value();
}

// "" when the text decodes as R, else "<path> | <reason>" of the first failure.
template<typename R>
QString failureOf(const QByteArray &json)
{
    const coding::Result<R> decoded = coding::decodeJSON<R>(json);
    return decoded ? QString() : decoded.error().path + QStringLiteral(" | ") + decoded.error().reason;
}

// Record tests name the record of a table row; each maps its names to failureOf<R>.
using FailureDecoders = QHash<QString, QString (*)(const QByteArray &)>;

inline QString failureDecoding(const FailureDecoders &decoders, const QString &record, const QByteArray &json)
{
    const auto decoder = decoders.value(record);
    return decoder ? decoder(json) : QStringLiteral("unknown record");
}

// The members of an encoded record; empty when encoding fails.
template<typename R>
JSONValue::Object encodedObject(const R &record)
{
    const coding::Result<JSONValue> encoded = coding::encode(record);
    if (!encoded || !encoded->asObject())
        return {};
    return *encoded->asObject();
}

} // namespace tavlin::test
