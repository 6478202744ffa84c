#pragma once

#include "TimelineExportLevels.h"
#include "media/TimelineClipLevels.h"

#include <optional>

// How a story's timelines lay out the channels of a piece's medium so that each sounds at the level
// the editor hears it.
namespace tavlin::devcloud {

// A level moved by `decibels` over [from, to] seconds of the mix: one held there where there was
// none; nothing where it is left as recorded.
std::optional<StretchLevel> shiftedLevel(std::optional<StretchLevel> level, double decibels, double from,
                                         double to);

} // namespace tavlin::devcloud
