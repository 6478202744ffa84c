/*
 * Picks the export frame rate and records its origin. exportFrameRate first works out the rate
 * that would hold without a selection, then decides whether the selected one replaces it.
 */
#include "content/ExportFrameRate.h"

#include "content/StandardFrameRate.h"

namespace tavlin {

namespace {

std::optional<double> snapped(std::optional<double> rate)
{
    // A rate that snaps to no standard one counts as missing, so the caller moves on to its next
    // source.
    return rate ? standardFrameRate(*rate) : std::nullopt;
}

// The rate of the source timeline, else of the project's valid summary; 25 without either.
ExportFrameRate timelineFrameRate(std::optional<double> sourceTimeline,
                                  const std::optional<ProjectTimelineSummarySnapshot> &summary,
                                  const std::optional<QUuid> &projectID)
{
    if (const auto rate = snapped(sourceTimeline))
        return {ExportFrameRateOrigin::sourceTimeline, *rate};
    // A summary of another project is ignored. One that is used reports the same origin as the
    // source timeline.
    if (summary && projectID && summary->projectID == *projectID && summary->isValid()) {
        if (const auto rate = standardFrameRate(summary->framesPerSecond))
            return {ExportFrameRateOrigin::sourceTimeline, *rate};
    }
    return {};
}

} // namespace

ExportFrameRate exportFrameRate(std::optional<double> selected, std::optional<double> sourceTimeline,
                                const std::optional<ProjectTimelineSummarySnapshot> &summary,
                                const std::optional<QUuid> &projectID, HeldExportFrameRate held)
{
    const ExportFrameRate otherwise = timelineFrameRate(sourceTimeline, summary, projectID);
    const std::optional<double> rate = snapped(selected);
    // A saved 25 with no timeline rate equals the default and keeps fallbackDefault, while a
    // chosen 25 becomes selectedOrSaved. Exact comparison works because both sides are snapped
    // rates or the default.
    if (!rate || (held == HeldExportFrameRate::saved && *rate == otherwise.framesPerSecond))
        return otherwise;
    return {ExportFrameRateOrigin::selectedOrSaved, *rate};
}

} // namespace tavlin
