/*
 * Turns an approval request into JSON and back by walking its field list, and holds the
 * instantiated coders of the two replies. Both directions stop at the first field that fails and
 * return its error in place of a result.
 */
#include "api/GeneratedAPIApproval.h"

template struct tavlin::coding::Coder<tavlin::GeneratedAPI::PreflightResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ApprovalResponse>;

namespace tavlin::coding {

using GeneratedAPI::ApprovalRequest;

Result<ApprovalRequest> Coder<ApprovalRequest>::decode(const JSONValue &value)
{
    Result<const JSONValue::Object *> object = decodeObject(value);
    if (!object)
        return std::unexpected(std::move(object.error()));
    ApprovalRequest request;
    std::optional<CodingError> failure;
    // The && fold runs in list order and ends at the first false; a half-filled request is then
    // dropped.
    std::apply([&](const auto &...field) { (detail::decodeField(field, **object, request, failure) && ...); },
               ApprovalRequest::fields());
    if (failure)
        return std::unexpected(std::move(*failure));
    return request;
}

Result<JSONValue> Coder<ApprovalRequest>::encode(const ApprovalRequest &request)
{
    JSONValue::Object object;
    std::optional<CodingError> failure;
    std::apply([&](const auto &...field) { (detail::encodeField(field, request, object, failure) && ...); },
               ApprovalRequest::fields());
    if (failure)
        return std::unexpected(std::move(*failure));
    // try_emplace leaves a key already written alone, so a set ID survives and just an unset one
    // becomes null.
    object.try_emplace(QStringLiteral("expected_approved_sync_run_id"), nullptr);
    object.try_emplace(QStringLiteral("expected_approved_audio_selects_version_id"), nullptr);
    return JSONValue(std::move(object));
}

} // namespace tavlin::coding
