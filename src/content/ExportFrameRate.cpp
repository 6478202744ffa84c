#include "content/ExportFrameRate.h"

#include "content/StandardFrameRate.h"

namespace tavlin {

namespace {

std::optional<double> snapped(std::optional<double> rate)
{
    return rate ? standardFrameRate(*rate) : std::nullopt;
}

} // namespace

ExportFrameRate exportFrameRate(std::optional<double> selected, std::optional<double> sourceTimeline,
                                const std::optional<ProjectTimelineSummarySnapshot> &summary,
                                const std::optional<QUuid> &projectID)
{
    if (const auto rate = snapped(selected))
        return {ExportFrameRateOrigin::selectedOrSaved, *rate};
    if (const auto rate = snapped(sourceTimeline))
        return {ExportFrameRateOrigin::sourceTimeline, *rate};
    if (summary && projectID && summary->projectID == *projectID && summary->isValid()) {
        if (const auto rate = standardFrameRate(summary->framesPerSecond))
            return {ExportFrameRateOrigin::sourceTimeline, *rate};
    }
    return {};
}

} // namespace tavlin
