/*
 * Defines the value records for story versions and for the requests that edit their beats. The
 * plain records list JSON keys, rules and member pointers in fields() and use the generic coder;
 * two metadata records are open objects with coder specializations of their own, declared before
 * the records that contain them. A version and its detail are separate types built from one shared
 * field list, to which the detail adds its beats. Version equality reaches down through nested
 * records and maps, so a difference in an unknown metadata member makes two versions unequal.
 */
#pragma once

#include "api/RecordCoding.h"
#include "core/JSONValue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <initializer_list>
#include <optional>
#include <tuple>

// Story versions with their beats and generation metadata, and the bodies of the beat writes.
namespace tavlin::GeneratedAPI {

// An open object: members other than its own keys are kept in additionalProperties and written
// back first on encoding, with the own fields over them.
struct TargetSecondsClamped
{
    double requested = 0;
    double available = 0;
    QString reason;
    // Not listed in fields(), since that would make it a JSON member of its own. From
    // {"requested":90,"available":60,"reason":"r","note":1} it receives "note" alone, and encoding
    // gives back the same four members.
    QMap<QString, JSONValue> additionalProperties;

    bool operator==(const TargetSecondsClamped &) const = default;
    // The own keys only.
    static constexpr auto fields()
    {
        using R = TargetSecondsClamped;
        return std::tuple{
            coding::required("requested", &R::requested),
            coding::required("available", &R::available),
            coding::required("reason", &R::reason),
        };
    }
};

// An open object, like TargetSecondsClamped.
struct DegradationMetaResponse
{
    // Extras are kept per level: an unknown member inside "target_seconds_clamped" belongs in the
    // nested record's map, one beside it in this record's map.
    std::optional<TargetSecondsClamped> targetSecondsClamped;
    QMap<QString, JSONValue> additionalProperties;

    bool operator==(const DegradationMetaResponse &) const = default;
    // The own keys only.
    static constexpr auto fields()
    {
        using R = DegradationMetaResponse;
        return std::tuple{
            coding::optional("target_seconds_clamped", &R::targetSecondsClamped),
        };
    }
};

} // namespace tavlin::GeneratedAPI

namespace tavlin::coding {

// The open objects decode and encode their own fields() as any record, plus the kept members.
template<> struct Coder<GeneratedAPI::TargetSecondsClamped>
{
    // A full specialization replaces the generic coder and has to be declared before anything
    // instantiates Coder for this type. Its members are ordinary functions, not templates, so
    // their bodies stand in the .cpp; a non-inline body in this header would be defined again by
    // each including file.
    static Result<GeneratedAPI::TargetSecondsClamped> decode(const JSONValue &value);
    static Result<JSONValue> encode(const GeneratedAPI::TargetSecondsClamped &record);
};

template<> struct Coder<GeneratedAPI::DegradationMetaResponse>
{
    static Result<GeneratedAPI::DegradationMetaResponse> decode(const JSONValue &value);
    static Result<JSONValue> encode(const GeneratedAPI::DegradationMetaResponse &record);
};

} // namespace tavlin::coding

namespace tavlin::GeneratedAPI {

// A closed record: unlike the metadata above it has no map, so members other than "from" and "to"
// have no place to be kept.
struct TargetRaisedForPlan
{
    double from = 0;
    double to = 0;

    bool operator==(const TargetRaisedForPlan &) const = default;
    static constexpr auto fields()
    {
        using R = TargetRaisedForPlan;
        return std::tuple{
            coding::required("from", &R::from),
            coding::required("to", &R::to),
        };
    }
};

namespace detail {

// The fields a version shares with its detail, which is a type of its own.
template<typename R> constexpr auto storyVersionFields()
{
    // Both version structs must have a member of every name listed, or taking its address through
    // R fails to compile. A shared field is therefore added to the two structs and once here. A
    // field given to one struct alone belongs in that struct's own fields(), as "beats" does.
    return std::tuple{
        coding::required("id", &R::id),
        coding::required("file_id", &R::fileId),
        coding::optional("sync_run_id", &R::syncRunId),
        coding::required("mode", &R::mode),
        coding::required("title", &R::title),
        coding::nullable("description", &R::description),
        coding::optional("narrative_spine", &R::narrativeSpine),
        coding::required("total_duration", &R::totalDuration),
        coding::required("beats_count", &R::beatsCount),
        coding::withDefault("is_short", &R::isShort, false),
        coding::optional("short_category", &R::shortCategory),
        coding::required("created_at", &R::createdAt),
        coding::optional("degradation_meta", &R::degradationMeta),
        coding::optional("quality_meta", &R::qualityMeta),
        coding::optional("generator_meta", &R::generatorMeta),
        coding::optional("analysis_insights", &R::analysisInsights),
        coding::optional("source_revision", &R::sourceRevision),
        coding::withDefault("is_stale", &R::isStale, false),
        coding::optional("current_material_revision", &R::currentMaterialRevision),
        coding::optional("target_raised_for_plan", &R::targetRaisedForPlan),
    };
}

} // namespace detail

struct StoryVersionResponse
{
    QUuid id;
    QUuid fileId;
    std::optional<QUuid> syncRunId;
    QString mode;
    QString title;
    // Stored like the optional members but listed as nullable in storyVersionFields(), so the
    // struct alone does not show which JSON rule applies.
    std::optional<QString> description;
    std::optional<QString> narrativeSpine;
    double totalDuration = 0;
    qint64 beatsCount = 0;
    bool isShort = false;
    std::optional<QString> shortCategory;
    QString createdAt;
    std::optional<DegradationMetaResponse> degradationMeta;
    // Two levels of absence: the map can be unset, or set and empty, and these compare unequal.
    // The values are untyped JSONValue, so a reader has to check the kind of each entry.
    std::optional<QMap<QString, JSONValue>> qualityMeta;
    std::optional<QMap<QString, JSONValue>> generatorMeta;
    std::optional<QMap<QString, JSONValue>> analysisInsights;
    std::optional<qint64> sourceRevision;
    bool isStale = false;
    // Optional on its own, as sourceRevision is, so a comparison of the two needs both to be set.
    // Nothing here derives isStale from them; it is taken as sent, and is false when the key is
    // missing.
    std::optional<qint64> currentMaterialRevision;
    std::optional<TargetRaisedForPlan> targetRaisedForPlan;

    bool operator==(const StoryVersionResponse &) const = default;
    static constexpr auto fields() { return detail::storyVersionFields<StoryVersionResponse>(); }
};

// A null "reason" is a value: the JSONValue null case.
struct StoryBeatResponse
{
    QUuid id;
    qint64 position = 0;
    QString role;
    std::optional<QUuid> quoteId;
    QString text;
    std::optional<QString> speaker;
    double startTime = 0;
    double endTime = 0;
    double score = 0;
    JSONValue reason;
    std::optional<QString> speakerRole;
    std::optional<double> speakerRoleConfidence;
    std::optional<QString> segmentType;
    std::optional<double> segmentTypeConfidence;
    std::optional<QString> emotionTier;
    std::optional<QString> narrativeRole;
    std::optional<QString> arcState;
    std::optional<QString> storyContext;
    std::optional<QString> perspectiveType;
    std::optional<QString> emotionalArc;
    std::optional<QString> thematicElement;
    std::optional<QString> rationale;
    // Unlike reason, this is an optional around a JSONValue: unset and set to a JSON null are
    // different C++ values, so test the optional before looking at the kind of the value.
    std::optional<JSONValue> rationaleTypes;
    std::optional<double> semanticScore;
    std::optional<double> emotionalScore;
    std::optional<double> roleWeight;
    std::optional<double> segmentTypeWeight;
    std::optional<double> narrativeRelevance;
    std::optional<qint64> alternativesCount;
    std::optional<QMap<QString, JSONValue>> flags;

    bool operator==(const StoryBeatResponse &) const = default;
    static constexpr auto fields()
    {
        using R = StoryBeatResponse;
        return std::tuple{
            coding::required("id", &R::id),
            coding::required("position", &R::position),
            coding::required("role", &R::role),
            coding::nullable("quote_id", &R::quoteId),
            coding::required("text", &R::text),
            coding::nullable("speaker", &R::speaker),
            coding::required("start_time", &R::startTime),
            coding::required("end_time", &R::endTime),
            coding::required("score", &R::score),
            coding::required("reason", &R::reason),
            coding::optional("speaker_role", &R::speakerRole),
            coding::optional("speaker_role_confidence", &R::speakerRoleConfidence),
            coding::optional("segment_type", &R::segmentType),
            coding::optional("segment_type_confidence", &R::segmentTypeConfidence),
            coding::optional("emotion_tier", &R::emotionTier),
            coding::optional("narrative_role", &R::narrativeRole),
            coding::optional("arc_state", &R::arcState),
            coding::optional("story_context", &R::storyContext),
            coding::optional("perspective_type", &R::perspectiveType),
            coding::optional("emotional_arc", &R::emotionalArc),
            coding::optional("thematic_element", &R::thematicElement),
            coding::optional("rationale", &R::rationale),
            coding::optional("rationale_types", &R::rationaleTypes),
            coding::optional("semantic_score", &R::semanticScore),
            coding::optional("emotional_score", &R::emotionalScore),
            coding::optional("role_weight", &R::roleWeight),
            coding::optional("segment_type_weight", &R::segmentTypeWeight),
            coding::optional("narrative_relevance", &R::narrativeRelevance),
            coding::optional("alternatives_count", &R::alternativesCount),
            coding::optional("flags", &R::flags),
        };
    }
};

struct StoryVersionDetailResponse
{
    QUuid id;
    QUuid fileId;
    std::optional<QUuid> syncRunId;
    QString mode;
    QString title;
    std::optional<QString> description;
    std::optional<QString> narrativeSpine;
    double totalDuration = 0;
    qint64 beatsCount = 0;
    bool isShort = false;
    std::optional<QString> shortCategory;
    QString createdAt;
    std::optional<DegradationMetaResponse> degradationMeta;
    std::optional<QMap<QString, JSONValue>> qualityMeta;
    std::optional<QMap<QString, JSONValue>> generatorMeta;
    std::optional<QMap<QString, JSONValue>> analysisInsights;
    std::optional<qint64> sourceRevision;
    bool isStale = false;
    std::optional<qint64> currentMaterialRevision;
    std::optional<TargetRaisedForPlan> targetRaisedForPlan;
    // Held apart from beatsCount and not checked against it, so loop over this list and not up to
    // the count. Each beat also carries its own position; this type does not promise that the list
    // is sorted by it.
    QList<StoryBeatResponse> beats;

    bool operator==(const StoryVersionDetailResponse &) const = default;
    static constexpr auto fields()
    {
        using R = StoryVersionDetailResponse;
        // tuple_cat keeps the order, so "beats" follows the shared fields. The inner braces make a
        // one-element tuple, because tuple_cat takes tuples and not a bare field.
        return std::tuple_cat(detail::storyVersionFields<R>(),
                              std::tuple{coding::required("beats", &R::beats)});
    }
};

// No range is checked here: a position past the end of the story, or a negative one, can be held
// as given, so the caller picks a valid one.
struct BeatInsertRequest
{
    QUuid quoteId;
    qint64 position = 0;

    bool operator==(const BeatInsertRequest &) const = default;
    static constexpr auto fields()
    {
        using R = BeatInsertRequest;
        return std::tuple{
            coding::required("quote_id", &R::quoteId),
            coding::required("position", &R::position),
        };
    }
};

// The body names just the new quote; which beat it replaces has to be told outside this record.
struct BeatReplaceRequest
{
    QUuid quoteId;

    bool operator==(const BeatReplaceRequest &) const = default;
    static constexpr auto fields()
    {
        return std::tuple{
            coding::required("quote_id", &BeatReplaceRequest::quoteId),
        };
    }
};

// "deleted_ids" is always written, empty or not.
struct BeatReorderRequest
{
    // Order is part of the value: {A, B} and {B, A} are different requests, also to operator==.
    QList<QUuid> beatIds;
    // Nothing here compares it with beatIds, so whoever fills the record decides whether an id may
    // stand in both.
    QList<QUuid> deletedIds;

    bool operator==(const BeatReorderRequest &) const = default;
    static constexpr auto fields()
    {
        using R = BeatReorderRequest;
        return std::tuple{
            coding::required("beat_ids", &R::beatIds),
            // An empty initializer list: the default must be a literal value.
            coding::withDefault("deleted_ids", &R::deletedIds, std::initializer_list<QUuid>{}),
        };
    }
};

} // namespace tavlin::GeneratedAPI

// Instantiated once, in GeneratedAPIStories.cpp.
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::TargetRaisedForPlan>;
// The open records have no line in this list: a full specialization is not instantiated from the
// template.
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryVersionResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryBeatResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryVersionDetailResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::BeatInsertRequest>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::BeatReplaceRequest>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::BeatReorderRequest>;
