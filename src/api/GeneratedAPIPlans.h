/*
 * Models story plan data as value records, each exposing a fields() tuple of JSON keys, presence
 * rules and member pointers for its coder. Rows come in three forms, for the preview, a finished
 * version and the live stream; they repeat the same core members but are unrelated types, so a
 * change to the common part is made three times. Preferences come in two forms: the response fills
 * in a mode and an enabled flag, the update request leaves them unset. The enclosing records hold
 * the rows in optional lists.
 */
#pragma once

#include "api/RecordCoding.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

// Story plans: the preview of the next generation's plan with the saved preferences, the plan a
// generated version followed, and the rows streamed while a generation runs. A row's id is the
// service's own text, not a UUID.
namespace tavlin::GeneratedAPI {

// Used by all three row types. Its times are plain doubles while a row's own are optional, so a
// row can carry a window and have no times itself.
struct StoryPlanWindow
{
    double startTime = 0;
    double endTime = 0;
    qint64 segments = 0;

    bool operator==(const StoryPlanWindow &) const = default;
    static constexpr auto fields()
    {
        using R = StoryPlanWindow;
        return std::tuple{
            coding::required("start_time", &R::startTime),
            coding::required("end_time", &R::endTime),
            coding::required("segments", &R::segments),
        };
    }
};

struct StoryPlanPreviewItemResponse
{
    QString id;
    QString role;
    QString quote;
    std::optional<QString> title;
    QString speaker;
    // Set independently of endTime, so code that computes a length has to test both. With 12.5 and
    // 20.0 that length is 7.5.
    std::optional<double> startTime;
    std::optional<double> endTime;
    std::optional<QUuid> segmentId;
    std::optional<StoryPlanWindow> window;
    // Removal is a flag on the row and not its absence, so the size of items can exceed the number
    // of rows still in the plan: five rows with two flagged leave three.
    bool removed = false;
    bool userFinale = false;
    bool userAdded = false;

    bool operator==(const StoryPlanPreviewItemResponse &) const = default;
    static constexpr auto fields()
    {
        using R = StoryPlanPreviewItemResponse;
        return std::tuple{
            coding::required("id", &R::id),
            coding::required("role", &R::role),
            coding::required("quote", &R::quote),
            coding::optional("title", &R::title),
            coding::withDefault("speaker", &R::speaker, ""),
            coding::optional("start_time", &R::startTime),
            coding::optional("end_time", &R::endTime),
            coding::optional("segment_id", &R::segmentId),
            coding::optional("window", &R::window),
            coding::withDefault("removed", &R::removed, false),
            coding::withDefault("user_finale", &R::userFinale, false),
            coding::withDefault("user_added", &R::userAdded, false),
        };
    }
};

struct StoryPlanPreviewPlan
{
    // Text, like the rows' id, and not comparable with their segmentId, which is a QUuid. Nothing
    // here checks that items contains a row with this id, so a lookup has to allow for a miss.
    std::optional<QString> openingId;
    std::optional<QString> destinationId;
    std::optional<QList<StoryPlanPreviewItemResponse>> items;

    bool operator==(const StoryPlanPreviewPlan &) const = default;
    static constexpr auto fields()
    {
        using R = StoryPlanPreviewPlan;
        return std::tuple{
            coding::optional("opening_id", &R::openingId),
            coding::optional("destination_id", &R::destinationId),
            coding::optional("items", &R::items),
        };
    }
};

// Compared to find unsaved changes: lists in order, and an absent list differs from an empty one.
struct StoryPlanPrefsResponse
{
    // Order counts even for removed ids: {A, B} and {B, A} hold the same segments yet compare as a
    // change.
    std::optional<QList<QUuid>> removedSegmentIds;
    std::optional<QList<QUuid>> orderedSegmentIds;
    std::optional<QList<QUuid>> addedSegmentIds;
    std::optional<QUuid> finaleSegmentId;
    // The default here and in fields() must stay the same text. A record started in code and one
    // decoded from {} are equal, with "guide", enabled true and four unset optionals; changing
    // just one place would show an unsaved change that nobody made.
    QString mode = QStringLiteral("guide");
    bool enabled = true;

    bool operator==(const StoryPlanPrefsResponse &) const = default;
    static constexpr auto fields()
    {
        using R = StoryPlanPrefsResponse;
        return std::tuple{
            coding::optional("removed_segment_ids", &R::removedSegmentIds),
            coding::optional("ordered_segment_ids", &R::orderedSegmentIds),
            coding::optional("added_segment_ids", &R::addedSegmentIds),
            coding::optional("finale_segment_id", &R::finaleSegmentId),
            coding::withDefault("mode", &R::mode, "guide"),
            coding::withDefault("enabled", &R::enabled, true),
        };
    }
};

// Carries the same keys as the preferences response, but without defaults. An update that sets
// only finaleSegmentId leaves mode and enabled empty; with the response type it would also state
// "guide" and true, whatever was saved.
struct StoryPlanPrefsUpdateRequest
{
    // Unset and empty are two different values: nullopt gives no list at all, while an engaged
    // empty list says that there are no ids.
    std::optional<QList<QUuid>> removedSegmentIds;
    std::optional<QList<QUuid>> orderedSegmentIds;
    std::optional<QList<QUuid>> addedSegmentIds;
    std::optional<QUuid> finaleSegmentId;
    std::optional<QString> mode;
    std::optional<bool> enabled;

    bool operator==(const StoryPlanPrefsUpdateRequest &) const = default;
    static constexpr auto fields()
    {
        using R = StoryPlanPrefsUpdateRequest;
        return std::tuple{
            coding::optional("removed_segment_ids", &R::removedSegmentIds),
            coding::optional("ordered_segment_ids", &R::orderedSegmentIds),
            coding::optional("added_segment_ids", &R::addedSegmentIds),
            coding::optional("finale_segment_id", &R::finaleSegmentId),
            coding::optional("mode", &R::mode),
            coding::optional("enabled", &R::enabled),
        };
    }
};

// Only "status" is required. Plan and preferences are independent optionals, so preferences can
// arrive without a plan; check each before use.
struct StoryPlanPreviewResponse
{
    QString status;
    std::optional<QString> builtAt;
    std::optional<StoryPlanPreviewPlan> plan;
    std::optional<StoryPlanPrefsResponse> prefs;
    std::optional<qint64> materialRevision;

    bool operator==(const StoryPlanPreviewResponse &) const = default;
    static constexpr auto fields()
    {
        using R = StoryPlanPreviewResponse;
        return std::tuple{
            coding::required("status", &R::status),
            coding::optional("built_at", &R::builtAt),
            coding::optional("plan", &R::plan),
            coding::optional("prefs", &R::prefs),
            coding::optional("material_revision", &R::materialRevision),
        };
    }
};

// Adds to the core row what became of it in the version: coverage flags, missing segments and
// override state. It has no removed or user-added flags, so it cannot stand in for a preview row.
struct StoryPlanItemResponse
{
    QString id;
    QString role;
    QString quote;
    std::optional<QString> title;
    QString speaker;
    bool covered = false;
    bool reachable = false;
    bool reanchored = false;
    std::optional<QUuid> segmentId;
    std::optional<double> startTime;
    std::optional<double> endTime;
    std::optional<StoryPlanWindow> window;
    qint64 windowMissingSegments = 0;
    bool overrideActive = false;
    // Independent of overrideActive as far as this record goes: all four combinations can be held,
    // so an active override does not imply this flag.
    bool canOverride = false;

    bool operator==(const StoryPlanItemResponse &) const = default;
    static constexpr auto fields()
    {
        using R = StoryPlanItemResponse;
        return std::tuple{
            coding::required("id", &R::id),
            coding::required("role", &R::role),
            coding::required("quote", &R::quote),
            coding::optional("title", &R::title),
            coding::withDefault("speaker", &R::speaker, ""),
            coding::withDefault("covered", &R::covered, false),
            coding::withDefault("reachable", &R::reachable, false),
            coding::withDefault("reanchored", &R::reanchored, false),
            coding::optional("segment_id", &R::segmentId),
            coding::optional("start_time", &R::startTime),
            coding::optional("end_time", &R::endTime),
            coding::optional("window", &R::window),
            coding::withDefault("window_missing_segments", &R::windowMissingSegments, 0),
            coding::withDefault("override_active", &R::overrideActive, false),
            coding::withDefault("can_override", &R::canOverride, false),
        };
    }
};

// The three coverage flags after the counts are absent, false or true: three different values.
struct StoryPlanResponse
{
    QUuid storyVersionId;
    qint64 schemaVersion = 0;
    // A count here, but a bool in StoryPlanItemResponse under the same key "covered"; the two are
    // not interchangeable.
    qint64 covered = 0;
    // Sent as a number and not derived from items. With 7 here and items unset the record is still
    // valid, so do not index the list by it.
    qint64 itemsTotal = 0;
    qint64 itemsReachable = 0;
    bool destinationDroppedIncomplete = false;
    // A bare test of the optional asks whether it is set, so a held false passes it. Compare with
    // true, or use value_or(false) where absent and false may be treated alike.
    std::optional<bool> openingCovered;
    std::optional<bool> destinationCoveredAnywhere;
    std::optional<bool> destinationByLastBeat;
    std::optional<QList<StoryPlanItemResponse>> items;

    bool operator==(const StoryPlanResponse &) const = default;
    static constexpr auto fields()
    {
        using R = StoryPlanResponse;
        return std::tuple{
            coding::required("story_version_id", &R::storyVersionId),
            coding::required("schema_version", &R::schemaVersion),
            coding::withDefault("covered", &R::covered, 0),
            coding::withDefault("items_total", &R::itemsTotal, 0),
            coding::withDefault("items_reachable", &R::itemsReachable, 0),
            coding::withDefault("destination_dropped_incomplete", &R::destinationDroppedIncomplete, false),
            coding::optional("opening_covered", &R::openingCovered),
            coding::optional("destination_covered_anywhere", &R::destinationCoveredAnywhere),
            coding::optional("destination_by_last_beat", &R::destinationByLastBeat),
            coding::optional("items", &R::items),
        };
    }
};

// A shorter row than the others: it has no segmentId and no coverage or edit flags, so those
// cannot be read from the stream.
struct StoryPlanStreamItem
{
    QString id;
    QString role;
    QString quote;
    std::optional<QString> title;
    QString speaker;
    std::optional<double> startTime;
    std::optional<double> endTime;
    std::optional<StoryPlanWindow> window;

    bool operator==(const StoryPlanStreamItem &) const = default;
    static constexpr auto fields()
    {
        using R = StoryPlanStreamItem;
        return std::tuple{
            coding::required("id", &R::id),
            coding::required("role", &R::role),
            coding::required("quote", &R::quote),
            coding::optional("title", &R::title),
            coding::withDefault("speaker", &R::speaker, ""),
            coding::optional("start_time", &R::startTime),
            coding::optional("end_time", &R::endTime),
            coding::optional("window", &R::window),
        };
    }
};

// The data of a "story_plan" event; the stream client decodes it only for events of that name.
struct StoryPlanStreamEvent
{
    QString type = QStringLiteral("story_plan");
    std::optional<QList<StoryPlanStreamItem>> items;

    bool operator==(const StoryPlanStreamEvent &) const = default;
    static constexpr auto fields()
    {
        using R = StoryPlanStreamEvent;
        return std::tuple{
            coding::withDefault("type", &R::type, "story_plan"),
            coding::optional("items", &R::items),
        };
    }
};

} // namespace tavlin::GeneratedAPI

// Instantiated once, in GeneratedAPIPlans.cpp.
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanWindow>;
// A new record needs a line here and one in the .cpp. Without the extern line, each including file
// that uses the coder instantiates it for itself.
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanPreviewItemResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanPreviewPlan>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanPrefsResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanPrefsUpdateRequest>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanPreviewResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanItemResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanStreamItem>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanStreamEvent>;
