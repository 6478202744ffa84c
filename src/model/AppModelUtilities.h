#pragma once

// Small checks and conversions the model's flows share.

#include "api/APIError.h"
#include "api/RecordCoding.h"
#include "core/JSONValue.h"

#include <QStringList>
#include <QStringView>

#include <expected>

namespace tavlin {

// Every character a hexadecimal digit and none upper-case; true for the empty text.
bool isHexDigitString(QStringView text);
// Some UTF-8 byte outside "0"–"9" and "a"–"f"; false for the empty text.
bool containsNonLowercaseHexByte(QStringView text);
// Ascending by plain text comparison.
void sortStrings(QStringList &texts);

// Reads a loosely typed JSON object as a record; any failure is invalidResponse.
template<typename T> std::expected<T, APIError> encodeJSONObject(const JSONValue::Object &object)
{
    const JSONValue value(object);
    if (!value.isEncodable())
        return std::unexpected(APIError::invalidResponse);
    auto decoded = coding::decode<T>(value);
    if (!decoded)
        return std::unexpected(APIError::invalidResponse);
    return std::move(*decoded);
}

} // namespace tavlin
