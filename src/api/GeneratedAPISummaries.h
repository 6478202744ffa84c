/*
 * Plain value records for the quote and summary replies, each describing its own JSON form. A
 * record's fields() pairs JSON keys with member pointers and marks each key as required, nullable
 * or optional, and Coder is instantiated over the record. A required or nullable key must be
 * there, the latter possibly holding null, while an optional key may be absent. Beyond that table
 * the records offer only a member-wise comparison. SummaryRequestResponse holds a
 * StorySummaryResponse by value, so that one has to be declared first.
 */
#pragma once

#include "api/RecordCoding.h"
#include "core/JSONValue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

// Replies of the quote list and of the material summary exchanges of a file.
namespace tavlin::GeneratedAPI {

// Every key must be present, also those whose value may be null.
struct QuoteResponse
{
    QUuid id;
    QUuid fileId;
    QString text;
    // An empty optional stands for a null value, which is not the same as an empty string: the
    // comparison tells the two apart.
    std::optional<QString> speaker;
    std::optional<QString> spokenBy;
    std::optional<QString> wordsBy;
    std::optional<QString> quotedAuthor;
    bool readAloud = false;
    double startTime = 0;
    double endTime = 0;
    double score = 0;
    std::optional<QMap<QString, JSONValue>> scoreBreakdown;
    std::optional<QString> explanation;
    qint64 rank = 0;
    bool pinned = false;
    bool excluded = false;
    // Kept as the service's text and not parsed, so the same moment written with Z and with +00:00
    // compares as different.
    QString createdAt;

    // Compares member by member, the doubles exactly, so a score of 0.3 differs from one computed
    // as 0.1 + 0.2.
    bool operator==(const QuoteResponse &) const = default;
    static constexpr auto fields()
    {
        using R = QuoteResponse;
        // The strings are the wire contract, file_id for fileId for example; a member can be
        // renamed as long as its string stays. A new member without an entry here would take part
        // in the comparison but not in this table.
        return std::tuple{
            coding::required("id", &R::id),
            coding::required("file_id", &R::fileId),
            coding::required("text", &R::text),
            coding::nullable("speaker", &R::speaker),
            coding::nullable("spoken_by", &R::spokenBy),
            coding::nullable("words_by", &R::wordsBy),
            coding::nullable("quoted_author", &R::quotedAuthor),
            coding::required("read_aloud", &R::readAloud),
            coding::required("start_time", &R::startTime),
            coding::required("end_time", &R::endTime),
            coding::required("score", &R::score),
            coding::nullable("score_breakdown", &R::scoreBreakdown),
            coding::nullable("explanation", &R::explanation),
            coding::required("rank", &R::rank),
            coding::required("pinned", &R::pinned),
            coding::required("excluded", &R::excluded),
            coding::required("created_at", &R::createdAt),
        };
    }
};

// The untyped findings keep the service's shape; the summary model reads them loosely.
struct StorySummaryResponse
{
    QUuid id;
    QUuid fileId;
    // From here to shortsCandidates the members are optional, so a summary with only id, file_id,
    // created_at and updated_at still decodes. An absent list is an empty optional and differs
    // from a present list with no elements, so a reader has to check before dereferencing.
    std::optional<QString> projectType;
    std::optional<QString> emotionalTone;
    std::optional<QString> mood;
    std::optional<QList<JSONValue>> themes;
    std::optional<QList<JSONValue>> motifs;
    std::optional<QString> fullSummary;
    std::optional<QMap<QString, JSONValue>> heardSummary;
    std::optional<QList<JSONValue>> narrativePatterns;
    std::optional<QList<JSONValue>> standoutMoments;
    std::optional<QMap<QString, JSONValue>> speakerContributions;
    std::optional<QString> suggestedNarrativeDirection;
    std::optional<QString> suggestedStyle;
    std::optional<QString> narrativeSpine;
    std::optional<QList<JSONValue>> specificityHighlights;
    std::optional<QList<JSONValue>> showVsTellMoments;
    std::optional<QList<JSONValue>> emotionalIntensityMap;
    std::optional<QList<JSONValue>> plantPayoffOpportunities;
    std::optional<QList<JSONValue>> voiceTextures;
    std::optional<QList<JSONValue>> hookCandidates;
    std::optional<QList<JSONValue>> shortsCandidates;
    QString createdAt;
    QString updatedAt;

    bool operator==(const StorySummaryResponse &) const = default;
    static constexpr auto fields()
    {
        using R = StorySummaryResponse;
        return std::tuple{
            coding::required("id", &R::id),
            coding::required("file_id", &R::fileId),
            coding::optional("project_type", &R::projectType),
            coding::optional("emotional_tone", &R::emotionalTone),
            coding::optional("mood", &R::mood),
            coding::optional("themes", &R::themes),
            coding::optional("motifs", &R::motifs),
            coding::optional("full_summary", &R::fullSummary),
            coding::optional("heard_summary", &R::heardSummary),
            coding::optional("narrative_patterns", &R::narrativePatterns),
            coding::optional("standout_moments", &R::standoutMoments),
            coding::optional("speaker_contributions", &R::speakerContributions),
            coding::optional("suggested_narrative_direction", &R::suggestedNarrativeDirection),
            coding::optional("suggested_style", &R::suggestedStyle),
            coding::optional("narrative_spine", &R::narrativeSpine),
            coding::optional("specificity_highlights", &R::specificityHighlights),
            coding::optional("show_vs_tell_moments", &R::showVsTellMoments),
            coding::optional("emotional_intensity_map", &R::emotionalIntensityMap),
            coding::optional("plant_payoff_opportunities", &R::plantPayoffOpportunities),
            coding::optional("voice_textures", &R::voiceTextures),
            coding::optional("hook_candidates", &R::hookCandidates),
            coding::optional("shorts_candidates", &R::shortsCandidates),
            coding::required("created_at", &R::createdAt),
            coding::required("updated_at", &R::updatedAt),
        };
    }
};

// Gives the id and status of a summary request but carries no summary. Its request_id has the same
// key and type as in SummaryRequestResponse, so the two replies can be matched by it.
struct StorySummaryAcceptedResponse
{
    QString type;
    QString status;
    QUuid requestId;

    bool operator==(const StorySummaryAcceptedResponse &) const = default;
    static constexpr auto fields()
    {
        using R = StorySummaryAcceptedResponse;
        return std::tuple{
            coding::required("type", &R::type),
            coding::required("status", &R::status),
            coding::required("request_id", &R::requestId),
        };
    }
};

// `summary` is there once the request has completed.
struct SummaryRequestResponse
{
    QUuid requestId;
    QString type;
    QString status;
    qint64 sourceRevision = 0;
    // Held by value, so the record owns the whole summary. When it is present, the keys that
    // StorySummaryResponse requires must be present inside it.
    std::optional<StorySummaryResponse> summary;

    bool operator==(const SummaryRequestResponse &) const = default;
    static constexpr auto fields()
    {
        using R = SummaryRequestResponse;
        return std::tuple{
            coding::required("request_id", &R::requestId),
            coding::required("type", &R::type),
            coding::required("status", &R::status),
            coding::required("source_revision", &R::sourceRevision),
            coding::optional("summary", &R::summary),
        };
    }
};

} // namespace tavlin::GeneratedAPI

// Instantiated once, in GeneratedAPISummaries.cpp.
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::QuoteResponse>;
// Each extern line pairs with one explicit instantiation in the .cpp; a new record listed here
// needs its counterpart there to link.
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StorySummaryResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StorySummaryAcceptedResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::SummaryRequestResponse>;
