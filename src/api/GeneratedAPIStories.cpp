/*
 * Converts the two story records that keep unknown JSON members, and instantiates the generic
 * coders for the other story records. decodeOpen sorts members into own fields and extras,
 * encodeOpen merges them again, and both take the own fields from the record's fields(), so a
 * field added there is handled on both paths without a change here.
 */
#include "api/GeneratedAPIStories.h"

template struct tavlin::coding::Coder<tavlin::GeneratedAPI::TargetRaisedForPlan>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryVersionResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryBeatResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryVersionDetailResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::BeatInsertRequest>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::BeatReplaceRequest>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::BeatReorderRequest>;

namespace tavlin::coding {

namespace {

// Folds || over fields() with an exact, case-sensitive match: "Reason" is not an own key and would
// be kept as an extra.
template<typename T> bool isOwnKey(const QString &key)
{
    return std::apply([&](const auto &...field) { return ((key == QLatin1StringView(field.key)) || ...); },
                      T::fields());
}

// Open objects: the own keys follow their rules, every other member is kept as it came.
template<typename T> Result<T> decodeOpen(const JSONValue &value)
{
    Result<const JSONValue::Object *> object = decodeObject(value);
    if (!object)
        return std::unexpected(std::move(object.error()));
    T record{};
    for (const auto &[key, member] : **object) {
        // A bad value under an own key is not saved here; it is left for the field rules to
        // reject.
        if (!isOwnKey<T>(key))
            record.additionalProperties.insert(key, member);
    }
    std::optional<CodingError> failure;
    // The && fold stops at the first field that fails, so one error is reported: if "requested"
    // and "reason" are both bad, just "requested" is.
    std::apply([&](const auto &...field) { (detail::decodeField(field, **object, record, failure) && ...); },
               T::fields());
    if (failure)
        return std::unexpected(std::move(*failure));
    return record;
}

// The kept members first; a present own field is written over a member of the same key.
template<typename T> Result<JSONValue> encodeOpen(const T &record)
{
    JSONValue::Object object;
    for (auto it = record.additionalProperties.cbegin(); it != record.additionalProperties.cend(); ++it) {
        Result<JSONValue> encoded = encodeUntyped(it.value());
        // The error gets the map key, since the value alone does not show which member failed.
        if (!encoded)
            return std::unexpected(atMapKey(std::move(encoded.error()), it.key()));
        // Own keys get here only if a caller put them in additionalProperties, as decodeOpen
        // filters them out.
        object.insert_or_assign(it.key(), std::move(*encoded));
    }
    std::optional<CodingError> failure;
    std::apply([&](const auto &...field) { (detail::encodeField(field, record, object, failure) && ...); },
               T::fields());
    if (failure)
        return std::unexpected(std::move(*failure));
    return JSONValue(std::move(object));
}

} // namespace

Result<GeneratedAPI::TargetSecondsClamped>
Coder<GeneratedAPI::TargetSecondsClamped>::decode(const JSONValue &value)
{
    return decodeOpen<GeneratedAPI::TargetSecondsClamped>(value);
}

Result<JSONValue>
Coder<GeneratedAPI::TargetSecondsClamped>::encode(const GeneratedAPI::TargetSecondsClamped &record)
{
    return encodeOpen(record);
}

Result<GeneratedAPI::DegradationMetaResponse>
Coder<GeneratedAPI::DegradationMetaResponse>::decode(const JSONValue &value)
{
    return decodeOpen<GeneratedAPI::DegradationMetaResponse>(value);
}

Result<JSONValue>
Coder<GeneratedAPI::DegradationMetaResponse>::encode(const GeneratedAPI::DegradationMetaResponse &record)
{
    return encodeOpen(record);
}

} // namespace tavlin::coding
