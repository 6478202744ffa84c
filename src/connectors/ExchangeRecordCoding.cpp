#include "connectors/ExchangeRecordCoding.h"

namespace tavlin {

QByteArray exchangeJSONText(const JSONValue &value)
{
    std::expected<QByteArray, JSONError> json = value.toJson();
    if (!json)
        return {};
    // In compact JSON a "/" can only stand inside a string (a key or a value).
    return json->replace('/', QByteArrayView("\\/"));
}

} // namespace tavlin
