/*
 * Defines nine JSON bodies as comparable value structs, with fields() as the single table from
 * which a coder reads and writes them. Several members have a default stated twice, in the member
 * initializer and in the withDefault entry; the two must agree so that a record built in code
 * equals one filled from defaults. PreLlmDropsResponse can hold a list of
 * PreLlmDropRecordResponse, and StoryGenerationConflictResponse wraps
 * StoryGenerationConflictDetail, so each inner type precedes its user. Optional members keep "not
 * given" apart from an empty or zero value.
 */
#pragma once

#include "api/RecordCoding.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <tuple>

// Bodies of segment inserts, include overrides, the pre-generation drop journal, the story and
// Short generation streams, and the refusal to open such a stream.
namespace tavlin::GeneratedAPI {

struct BeatFromSegmentRequest
{
    QUuid segmentId;
    // Required in fields(), so the 0 is just a starting value and the caller has to choose the
    // position; the type is signed and does not itself rule out negatives.
    qint64 position = 0;
    // Unlike the two members above, this has a default on the wire, so a caller that leaves it
    // alone asks for false.
    bool moment = false;

    bool operator==(const BeatFromSegmentRequest &) const = default;
    static constexpr auto fields()
    {
        using R = BeatFromSegmentRequest;
        return std::tuple{
            coding::required("segment_id", &R::segmentId),
            coding::required("position", &R::position),
            coding::withDefault("moment", &R::moment, false),
        };
    }
};

struct IncludeOverrideCreateRequest
{
    QUuid segmentId;
    // Left unset, the key is omitted and the body carries the segment ID alone.
    std::optional<QString> sourceReasonKey;

    bool operator==(const IncludeOverrideCreateRequest &) const = default;
    static constexpr auto fields()
    {
        using R = IncludeOverrideCreateRequest;
        return std::tuple{
            coding::required("segment_id", &R::segmentId),
            coding::optional("source_reason_key", &R::sourceReasonKey),
        };
    }
};

struct IncludeOverrideResponse
{
    QUuid segmentId;
    QString createdAt;
    // The key is optional in the reply too, so code that matches an override to a drop by reason
    // must cope with its absence and can fall back on segmentId.
    std::optional<QString> sourceReasonKey;

    bool operator==(const IncludeOverrideResponse &) const = default;
    static constexpr auto fields()
    {
        using R = IncludeOverrideResponse;
        return std::tuple{
            coding::required("segment_id", &R::segmentId),
            coding::required("created_at", &R::createdAt),
            coding::optional("source_reason_key", &R::sourceReasonKey),
        };
    }
};

struct PreLlmDropRecordResponse
{
    QString stage;
    QString rule;
    QString reasonKey;
    QString category;
    QString labelEn;
    // A drop need not name a segment: this, the speaker and both times are optional. Code that
    // offers an override for the record should test this before building a request, whose segment
    // ID is required.
    std::optional<QUuid> segmentId;
    std::optional<QString> speaker;
    // Start and end are separate optionals, so one being set does not prove the other is; test
    // both before computing a length.
    std::optional<double> startTime;
    std::optional<double> endTime;
    QString textPreview;
    // The two flags are independent values, each false by default. Neither is worked out from the
    // other here, so a reader has to look at both.
    bool overrideActive = false;
    bool canOverride = false;

    bool operator==(const PreLlmDropRecordResponse &) const = default;
    static constexpr auto fields()
    {
        using R = PreLlmDropRecordResponse;
        return std::tuple{
            coding::required("stage", &R::stage),
            coding::required("rule", &R::rule),
            coding::required("reason_key", &R::reasonKey),
            coding::required("category", &R::category),
            coding::required("label_en", &R::labelEn),
            coding::optional("segment_id", &R::segmentId),
            coding::optional("speaker", &R::speaker),
            coding::optional("start_time", &R::startTime),
            coding::optional("end_time", &R::endTime),
            coding::required("text_preview", &R::textPreview),
            coding::withDefault("override_active", &R::overrideActive, false),
            coding::withDefault("can_override", &R::canOverride, false),
        };
    }
};

struct PreLlmDropsResponse
{
    QUuid storyVersionId;
    QString generatedAt;
    // The counts are read as given and not computed from records, so they can be used even when
    // that list is unset. All three default to 0, which makes a zero indistinguishable from a
    // count that was not sent.
    qint64 totalDropped = 0;
    // Look up a stage with value() or find(): the non-const operator[] of QMap inserts a zero
    // entry for an unknown key, which would change the record and its equality.
    std::optional<QMap<QString, qint64>> byStage;
    qint64 recordsStored = 0;
    qint64 truncated = 0; // records left out of the journal, a count
    std::optional<QString> ledgerScope;
    // An unset list and an empty one compare unequal, so two journals without records can still
    // differ.
    std::optional<QList<PreLlmDropRecordResponse>> records;

    bool operator==(const PreLlmDropsResponse &) const = default;
    static constexpr auto fields()
    {
        using R = PreLlmDropsResponse;
        return std::tuple{
            coding::required("story_version_id", &R::storyVersionId),
            coding::required("generated_at", &R::generatedAt),
            coding::withDefault("total_dropped", &R::totalDropped, 0),
            coding::optional("by_stage", &R::byStage),
            coding::withDefault("records_stored", &R::recordsStored, 0),
            coding::withDefault("truncated", &R::truncated, 0),
            coding::optional("ledger_scope", &R::ledgerScope),
            coding::optional("records", &R::records),
        };
    }
};

// An absent list or map is left out of the body; a present one is sent even when empty.
struct StoryGenerateRequest
{
    // A plain string with a default here, but an optional in StoryShortGenerateRequest, so code
    // shared by both requests has to treat the two differently.
    QString direction;
    std::optional<QString> customFocus;
    // The initializer is a QString while the constexpr list below gives the same word as a
    // character literal; changing the default means editing both. The same holds for filmLength,
    // dialogueDensity and focusStrength.
    QString mode = QStringLiteral("chronological");
    QString title;
    std::optional<QString> projectType;
    // Names those to include, whereas the Short request lists speakers to exclude; a list passed
    // from one to the other would have its meaning reversed.
    std::optional<QStringList> includeSpeakers;
    std::optional<QStringList> themes;
    // These choices are text and not enums, so the compiler does not catch a misspelt word.
    QString filmLength = QStringLiteral("medium");
    bool guaranteeSpeakers = false;
    QString dialogueDensity = QStringLiteral("balanced");
    std::optional<QStringList> focusAreas;
    std::optional<QStringList> exclusions;
    std::optional<QString> primaryTheme;
    // Both key and value are strings, so a numeric emphasis has to be turned into text before it
    // is stored.
    std::optional<QMap<QString, QString>> motifEmphasis;
    std::optional<QStringList> motifs;
    std::optional<QStringList> momentsInclude;
    std::optional<QStringList> momentsExclude;
    // Start and end of the range are separate optionals, so a request can carry either one alone.
    std::optional<QString> momentStart;
    std::optional<QString> momentEnd;
    bool useOnlyManualSelection = false;
    QString focusStrength = QStringLiteral("moderate");
    bool maintainChronologicalOrder = false;
    // A fractional number with no default, so an unset length stays unset; the Short request uses
    // whole seconds and a default instead.
    std::optional<double> targetSeconds;

    bool operator==(const StoryGenerateRequest &) const = default;
    static constexpr auto fields()
    {
        using R = StoryGenerateRequest;
        // Every member of the struct has an entry here; one added above and forgotten here would
        // change equality but not be sent.
        return std::tuple{
            coding::withDefault("direction", &R::direction, ""),
            coding::optional("custom_focus", &R::customFocus),
            coding::withDefault("mode", &R::mode, "chronological"),
            coding::withDefault("title", &R::title, ""),
            coding::optional("project_type", &R::projectType),
            coding::optional("include_speakers", &R::includeSpeakers),
            coding::optional("themes", &R::themes),
            coding::withDefault("film_length", &R::filmLength, "medium"),
            coding::withDefault("guarantee_speakers", &R::guaranteeSpeakers, false),
            coding::withDefault("dialogue_density", &R::dialogueDensity, "balanced"),
            coding::optional("focus_areas", &R::focusAreas),
            coding::optional("exclusions", &R::exclusions),
            coding::optional("primary_theme", &R::primaryTheme),
            coding::optional("motif_emphasis", &R::motifEmphasis),
            coding::optional("motifs", &R::motifs),
            coding::optional("moments_include", &R::momentsInclude),
            coding::optional("moments_exclude", &R::momentsExclude),
            coding::optional("moment_start", &R::momentStart),
            coding::optional("moment_end", &R::momentEnd),
            coding::withDefault("use_only_manual_selection", &R::useOnlyManualSelection, false),
            coding::withDefault("focus_strength", &R::focusStrength, "moderate"),
            coding::withDefault("maintain_chronological_order", &R::maintainChronologicalOrder, false),
            coding::optional("target_seconds", &R::targetSeconds),
        };
    }
};

struct StoryShortGenerateRequest
{
    // A number and not a UUID, unlike the segment and version IDs in this group. It is required,
    // so the initial 0 is to be replaced by the caller.
    qint64 shortId = 0;
    std::optional<QString> shortCategory;
    // The 30 appears again in fields(). A request built with just shortId = 4 therefore holds 4
    // and 30, with its five optionals unset.
    qint64 targetDurationSeconds = 30;
    // Unset leaves the key out, while an empty list is a set value and unequal to it.
    std::optional<QStringList> excludedSpeakers;
    std::optional<QString> direction;
    std::optional<QString> title;
    std::optional<QString> projectType;

    bool operator==(const StoryShortGenerateRequest &) const = default;
    static constexpr auto fields()
    {
        using R = StoryShortGenerateRequest;
        return std::tuple{
            coding::required("short_id", &R::shortId),
            coding::optional("short_category", &R::shortCategory),
            coding::withDefault("target_duration_seconds", &R::targetDurationSeconds, 30),
            coding::optional("excluded_speakers", &R::excludedSpeakers),
            coding::optional("direction", &R::direction),
            coding::optional("title", &R::title),
            coding::optional("project_type", &R::projectType),
        };
    }
};

// Holds a code for programs to branch on and no message text, so wording for the user has to come
// from elsewhere.
struct StoryGenerationConflictDetail
{
    QString code;

    bool operator==(const StoryGenerationConflictDetail &) const = default;
    static constexpr auto fields()
    {
        // Even one entry is wrapped in a tuple so that the same std::apply walk fits records of
        // any size.
        return std::tuple{
            coding::required("code", &StoryGenerationConflictDetail::code),
        };
    }
};

struct StoryGenerationConflictResponse
{
    // The nesting follows the JSON, where the code sits one level down: {"detail": {"code": "x"}}
    // is read as detail.code == "x". Decoding the inner type straight from the outer object would
    // look for "code" at the wrong level.
    StoryGenerationConflictDetail detail;

    bool operator==(const StoryGenerationConflictResponse &) const = default;
    static constexpr auto fields()
    {
        return std::tuple{
            coding::required("detail", &StoryGenerationConflictResponse::detail),
        };
    }
};

} // namespace tavlin::GeneratedAPI

// Instantiated once, in GeneratedAPIGeneration.cpp.
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::BeatFromSegmentRequest>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::IncludeOverrideCreateRequest>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::IncludeOverrideResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::PreLlmDropRecordResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::PreLlmDropsResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryGenerateRequest>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryShortGenerateRequest>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryGenerationConflictDetail>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryGenerationConflictResponse>;
