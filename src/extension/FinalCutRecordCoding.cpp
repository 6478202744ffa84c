/*
 * Checks the text forms of identifiers and digests, produces new ones, and screens a record's keys
 * before it is decoded. What payloadDigest and newLowercaseUUID return has the form that the
 * checks here accept.
 */
#include "extension/FinalCutRecordCoding.h"

#include "connectors/ExchangeRules.h"
#include "core/SHA256Digest.h"

#include <QUuid>

#include <algorithm>

namespace tavlin::fcp {

bool isCanonicalLowercaseUUID(QStringView text)
{
    // The qualified name is needed: without it the call would find this function first and recurse
    // without end.
    return tavlin::isCanonicalLowercaseUUID(text);
}

bool isLowercaseHex(QStringView text)
{
    // Empty text passes, so a caller that needs digits must check the length too, as isDigestText
    // does.
    return std::all_of(text.begin(), text.end(), [](QChar character) {
        return (character >= u'0' && character <= u'9') || (character >= u'a' && character <= u'f');
    });
}

bool isDigestText(QStringView text)
{
    // Hexadecimal characters are one UTF-8 byte each, so 64 characters are 64 bytes.
    return text.size() == 64 && isLowercaseHex(text);
}

QString payloadDigest(QByteArrayView bytes)
{
    SHA256Digest digest;
    digest.update(bytes);
    return sha256HexString(digest.finish());
}

QString newLowercaseUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

FinalCutResult<JSONValue> parseStrictRecordObject(QByteArrayView bytes, const QList<QString> &allowedKeys)
{
    coding::Result<JSONValue> value = coding::parse(bytes);
    if (!value)
        return std::unexpected(FinalCutExchangeFailure(std::move(value.error())));
    const JSONValue::Object *object = value->asObject();
    if (!object)
        return std::unexpected(FinalCutExchangeError::invalidJob);
    // Only foreign keys are caught here, at the top level; the types of the values are not looked
    // at.
    for (const auto &[key, member] : *object) {
        if (!allowedKeys.contains(key))
            return std::unexpected(FinalCutExchangeError::invalidJob);
    }
    return std::move(*value);
}

} // namespace tavlin::fcp
