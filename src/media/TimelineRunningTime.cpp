/*
 * Runs the full overview parser over the document and keeps only the duration; a failed parse
 * gives nullopt.
 */
#include "media/TimelineRunningTime.h"

#include "media/MaterialsLocalXMLOverviewParser.h"

namespace tavlin {

std::optional<double> timelineRunningSeconds(const QByteArray &xml)
{
    const auto overview = MaterialsLocalXMLOverviewParser::parse(xml);
    if (!overview)
        return std::nullopt;
    return overview->durationSeconds;
}

} // namespace tavlin
