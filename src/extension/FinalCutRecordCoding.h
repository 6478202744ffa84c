#pragma once

#include "api/RecordCoding.h"
#include "connectors/ExchangeRecordCoding.h"
#include "core/JSONValue.h"
#include "extension/FinalCutExchangeError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// Reading and writing the exchange records, and the forms of their identifiers and digests.
namespace tavlin::fcp {

// 36 characters, 8-4-4-4-12 lower-case hexadecimal digits with hyphens; upper case, braces and
// other spellings of a UUID are refused.
bool isCanonicalLowercaseUUID(QStringView text);
// Only the characters 0-9 and a-f.
bool isLowercaseHex(QStringView text);
// A digest field: exactly 64 characters that pass isLowercaseHex.
bool isDigestText(QStringView text);
// SHA-256 of the bytes as 64 lower-case hexadecimal characters.
QString payloadDigest(QByteArrayView bytes);
// A fresh random UUID in canonical lower-case form.
QString newLowercaseUUID();

// The parsed record when it is a JSON object whose every key is in `allowedKeys`: the parser's
// error for text that is not JSON, invalidJob for another value or a foreign key. Missing keys
// are left to the decoder.
FinalCutResult<JSONValue> parseStrictRecordObject(QByteArrayView bytes, const QList<QString> &allowedKeys);

// Parses the record strictly, then decodes it; a missing required key or a value of the wrong
// type is the decoder's error, an optional key may be absent or null.
template<coding::Record T>
FinalCutResult<T> decodeStrictRecord(QByteArrayView bytes, const QList<QString> &allowedKeys)
{
    FinalCutResult<JSONValue> object = parseStrictRecordObject(bytes, allowedKeys);
    if (!object)
        return std::unexpected(std::move(object.error()));
    coding::Result<T> record = coding::decode<T>(*object);
    if (!record)
        return std::unexpected(FinalCutExchangeFailure(std::move(record.error())));
    return std::move(*record);
}

template<coding::Record T> FinalCutResult<T> decodeStrictRecord(QByteArrayView bytes)
{
    static const QList<QString> keys = exchangeRecordKeys<T>();
    return decodeStrictRecord<T>(bytes, keys);
}

// The record as compact UTF-8 JSON, empty optional fields left out.
template<coding::Record T> QByteArray encodeRecord(const T &record)
{
    // The records hold texts, whole numbers and lists of texts, so encoding cannot fail.
    const coding::Result<QByteArray> json = coding::encodeJSON(record);
    return json ? *json : QByteArray();
}

} // namespace tavlin::fcp
