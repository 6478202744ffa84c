/*
 * Works out which plan items the received beats cover and shapes the items into display rows.
 * storyPlanPendingRows gets the set of covered ids once from coveredItemIDs, then builds one row
 * per item in the given order. Spans with a missing or non-finite time are dropped by finiteSpan
 * before covers compares anything.
 */
#include "ui/plan/AudioStoryPlanPending.h"

#include "ui/plan/StoryPlanRoleTitle.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavlin {

namespace {

struct Span
{
    double start = 0;
    double end = 0;
};

std::optional<Span> finiteSpan(const std::optional<double> &start, const std::optional<double> &end)
{
    if (!start || !end || !std::isfinite(*start) || !std::isfinite(*end))
        return std::nullopt;
    return Span{*start, *end};
}

bool covers(const Span &beat, const Span &item)
{
    const double length = item.end - item.start;
    if (length > 0) {
        // An item from 10 to 20 and a beat from 4 to 15 overlap by 15 - 10 = 5, and 5 / 10 = 0.5
        // just counts. Spans that don't meet give a negative difference, which max raises to 0.
        const double overlap = std::max(0.0, std::min(beat.end, item.end) - std::max(item.start, beat.start));
        return overlap / length >= 0.5;
    }
    return beat.start <= item.start && item.start <= beat.end;
}

} // namespace

QSet<QString> coveredItemIDs(const QList<GeneratedAPI::StoryPlanStreamItem> &items,
                             const ScenarioGenerationBeatList &beats)
{
    QList<Span> beatSpans;
    beatSpans.reserve(beats.size());
    for (const ScenarioGenerationBeat &beat : beats)
        if (const auto span = finiteSpan(beat.startTime, beat.endTime))
            beatSpans.append(*span);

    QSet<QString> covered;
    if (beatSpans.isEmpty())
        return covered;
    for (const GeneratedAPI::StoryPlanStreamItem &item : items) {
        const auto span = finiteSpan(item.startTime, item.endTime);
        // Beats are tested one at a time and their overlaps are not added up: two beats that each
        // hold 0.4 of an item leave it uncovered.
        if (span && std::ranges::any_of(beatSpans, [&](const Span &beat) { return covers(beat, *span); }))
            covered.insert(item.id);
    }
    return covered;
}

double storyPlanPendingContentHeight(qsizetype itemCount)
{
    // Five items give 210; six would give 252 and are held at 240. A negative count gives 0.
    return std::min(42.0 * double(std::max<qsizetype>(itemCount, 0)), 240.0);
}

QList<AudioStoryPlanPendingRow> storyPlanPendingRows(const QList<GeneratedAPI::StoryPlanStreamItem> &items,
                                                     const ScenarioGenerationBeatList &beats,
                                                     TavlinPresentationLocale locale)
{
    const QSet<QString> covered = coveredItemIDs(items, beats);
    const bool russian = locale == TavlinPresentationLocale::ru;
    QList<AudioStoryPlanPendingRow> rows;
    rows.reserve(items.size());
    for (const GeneratedAPI::StoryPlanStreamItem &item : items)
        rows.append({item.id, item.title.value_or(item.quote), storyPlanRoleTitle(item.role, russian),
                     covered.contains(item.id)});
    return rows;
}

} // namespace tavlin
