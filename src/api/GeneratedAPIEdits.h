/*
 * Gives seven JSON bodies a plain struct each, with fields() pairing every wire key with a member
 * and a presence rule. A coder walks that one list, so the key text and the rule are settled
 * there, while operator== compares the members themselves. A member left out of fields() would
 * still take part in comparison but would not travel. SpeakerIdentityBatch holds a list of
 * SpeakerIdentityChange, which is why the change is declared first.
 */
#pragma once

#include "api/PatchField.h"
#include "api/RecordCoding.h"
#include "core/JSONValue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

// Bodies of the story analysis, the transcript edits, the speaker identity save and the search
// for an alternative quote.
namespace tavlin::GeneratedAPI {

struct StoryAnalysisResponse
{
    QString status;
    // An unset optional and a set but empty map are unequal under operator==, so a caller that
    // treats both as "no insights" has to test for both.
    std::optional<QMap<QString, JSONValue>> insights;

    bool operator==(const StoryAnalysisResponse &) const = default;
    static constexpr auto fields()
    {
        using R = StoryAnalysisResponse;
        return std::tuple{
            coding::required("status", &R::status),
            coding::optional("insights", &R::insights),
        };
    }
};

struct SegmentTextEditRequest
{
    QString text;

    bool operator==(const SegmentTextEditRequest &) const = default;
    static constexpr auto fields()
    {
        // A lone field still goes in a tuple, since std::apply needs one to unpack.
        return std::tuple{coding::required("text", &SegmentTextEditRequest::text)};
    }
};

struct SegmentReassignRequest
{
    // Order counts in comparison: the same two IDs listed the other way round make an unequal
    // request.
    QList<QUuid> segmentIds;
    QString targetSpeaker;

    bool operator==(const SegmentReassignRequest &) const = default;
    static constexpr auto fields()
    {
        using R = SegmentReassignRequest;
        return std::tuple{
            coding::required("segment_ids", &R::segmentIds),
            coding::required("target_speaker", &R::targetSpeaker),
        };
    }
};

// The identifier comes last, after the three optional texts.
struct SpeakerIdentityChange
{
    std::optional<QString> displayName;
    std::optional<QString> roleCode;
    std::optional<QString> context;
    // In a positional brace list the ID is the fourth value, so moving this member changes what
    // such a list means.
    QUuid id;

    bool operator==(const SpeakerIdentityChange &) const = default;
    static constexpr auto fields()
    {
        using R = SpeakerIdentityChange;
        return std::tuple{
            coding::optional("display_name", &R::displayName),
            coding::optional("role_code", &R::roleCode),
            coding::optional("context", &R::context),
            coding::required("id", &R::id),
        };
    }
};

struct SpeakerIdentityBatch
{
    qint64 expectedSourceRevision = 0;
    // The PatchField type goes with coding::patch in the list below, as std::optional goes with
    // coding::optional; change the two together.
    PatchField<QString> expectedSourceToken;
    QList<SpeakerIdentityChange> speakers;

    bool operator==(const SpeakerIdentityBatch &) const = default;
    static constexpr auto fields()
    {
        using R = SpeakerIdentityBatch;
        return std::tuple{
            coding::required("expected_source_revision", &R::expectedSourceRevision),
            coding::patch("expected_source_token", &R::expectedSourceToken),
            coding::required("speakers", &R::speakers),
        };
    }
};

struct FindAlternativeRequest
{
    // Being a plain QString, this cannot record whether a hint was given or the default from
    // fields() was taken.
    QString hint;

    bool operator==(const FindAlternativeRequest &) const = default;
    static constexpr auto fields()
    {
        return std::tuple{coding::withDefault("hint", &FindAlternativeRequest::hint, "")};
    }
};

struct FindAlternativeResponse
{
    QUuid quoteId;
    QString text;
    std::optional<QString> speaker;
    // The three doubles are compared exactly, so 0.3 and the sum 0.1 + 0.2 count as different and
    // make two otherwise equal answers unequal.
    double startTime = 0;
    double endTime = 0;
    double score = 0;
    QString explanation;

    bool operator==(const FindAlternativeResponse &) const = default;
    static constexpr auto fields()
    {
        using R = FindAlternativeResponse;
        // Two entries share a row here; the tuple order runs left to right, then down.
        return std::tuple{
            coding::required("quote_id", &R::quoteId),        coding::required("text", &R::text),
            coding::nullable("speaker", &R::speaker),         coding::required("start_time", &R::startTime),
            coding::required("end_time", &R::endTime),        coding::required("score", &R::score),
            coding::required("explanation", &R::explanation),
        };
    }
};

} // namespace tavlin::GeneratedAPI

// Instantiated once, in GeneratedAPIEdits.cpp.
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryAnalysisResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::SegmentTextEditRequest>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::SegmentReassignRequest>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::SpeakerIdentityChange>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::SpeakerIdentityBatch>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::FindAlternativeRequest>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::FindAlternativeResponse>;
