#pragma once

#include "content/ExportFrameRate.h"
#include "ui/export/AudioExportStageValues.h"

#include <array>

namespace tavlin {

// Whether the selected story's narrative timeline can be prepared for the chosen editor now, or
// what must happen first.
enum class AudioExportAvailability {
    available,
    createStoryFirst,
    capabilityUnavailable,
    timelineReconnectRequired
};

// Every frame rate of the export stage is one of these, in the picker's order.
inline constexpr std::array<double, 8> standardExportFrameRates{23.976, 24, 25, 29.97, 30, 50, 59.94, 60};

// The rate every export of the stage uses and where it came from: the chosen or saved rate, the
// loaded preview's rate, then the loaded timeline summary of the selected project; 25 otherwise.
ExportFrameRate resolvedExportFrameRate(const AudioExportStageValues &values);

// A narrative export ready for the chosen editor is available whatever else holds; otherwise the
// story detail, the export service and the timeline check decide, in that order.
AudioExportAvailability exportAvailability(const AudioExportStageValues &values);

// The story is ready, an editor is chosen for this project and the export is available.
bool canPrepareExport(const AudioExportStageValues &values);

// The narrative timeline is ready for an editor other than the chosen one (the user chose another
// after preparing it), so the chosen editor's timeline is still to be prepared.
bool isPreparedForAnotherEditor(const AudioExportStageValues &values);

} // namespace tavlin
