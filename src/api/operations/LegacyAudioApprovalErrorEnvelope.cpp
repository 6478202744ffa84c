/*
 * Reads the body of a refused approval in two steps. decode walks from the root object to detail
 * and on to detail.code, stopping at the first misfit with a coding error, and failureCode then
 * looks only at which alternative was stored.
 */
#include "api/operations/LegacyAudioApprovalErrorEnvelope.h"

namespace tavlin {

coding::Result<LegacyAudioApprovalErrorEnvelope> LegacyAudioApprovalErrorEnvelope::decode(QByteArrayView body)
{
    using Envelope = LegacyAudioApprovalErrorEnvelope;
    const coding::Result<JSONValue> parsed = coding::parse(body);
    if (!parsed)
        return std::unexpected(parsed.error());
    const coding::Result<const JSONValue::Object *> root = coding::decodeObject(*parsed);
    if (!root)
        return std::unexpected(root.error());
    const auto detail = (*root)->find(QStringLiteral("detail"));
    if (detail == (*root)->end())
        return std::unexpected(coding::CodingError{QStringLiteral("detail"), QStringLiteral("missing")});
    // A string detail ends the decoding here: {"detail": "Not ready"} becomes a Message, for which
    // failureCode returns nullopt.
    if (const QString *message = detail->second.asString())
        return Envelope{Detail{Detail::Message{*message}}};
    const JSONValue::Object *object = detail->second.asObject();
    if (!object)
        return std::unexpected(
            coding::CodingError{QStringLiteral("detail"), QStringLiteral("neither a string nor an object")});
    const auto code = object->find(QStringLiteral("code"));
    if (code == object->end())
        return std::unexpected(coding::CodingError{QStringLiteral("detail.code"), QStringLiteral("missing")});
    const QString *text = code->second.asString();
    if (!text)
        return std::unexpected(
            coding::CodingError{QStringLiteral("detail.code"), QStringLiteral("not a string")});
    // Other keys beside code are ignored, and an unknown code still decodes;
    // LegacyAudioApprovalServiceError::fromFailureCode decides what it means.
    return Envelope{Detail{Detail::Code{*text}}};
}

std::optional<QString> LegacyAudioApprovalErrorEnvelope::failureCode() const
{
    if (const auto *code = std::get_if<Detail::Code>(&detail.value))
        return code->code;
    return std::nullopt;
}

} // namespace tavlin
