#pragma once

#include "api/ProjectTimelineSummarySnapshot.h"

#include <QUuid>

#include <optional>

namespace tavlin {

// Where the export frame rate came from.
enum class ExportFrameRateOrigin { selectedOrSaved, sourceTimeline, fallbackDefault };

// How the workspace came to hold a frame rate: the user chose it, or it was read back from the
// project's saved settings.
enum class HeldExportFrameRate { chosen, saved };

// The frame rate every export of the stage uses; always one of the standard rates.
struct ExportFrameRate
{
    ExportFrameRateOrigin origin = ExportFrameRateOrigin::fallbackDefault;
    double framesPerSecond = 25;

    bool operator==(const ExportFrameRate &) const = default;
};

// The first of these that snaps to a standard rate: the selected rate, the source timeline's
// rate, and the frame rate of a valid timeline summary of the given project; 25 otherwise. A saved
// rate that is the one the stage would take without it keeps that one's origin: choosing an editor
// saves the rate in force with it, which reading it back does not make the user's choice.
ExportFrameRate exportFrameRate(std::optional<double> selected, std::optional<double> sourceTimeline,
                                const std::optional<ProjectTimelineSummarySnapshot> &summary,
                                const std::optional<QUuid> &projectID,
                                HeldExportFrameRate held = HeldExportFrameRate::chosen);

} // namespace tavlin
