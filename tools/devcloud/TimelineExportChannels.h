#pragma once

#include "TimelineExportLevels.h"
#include "media/TimelineClipLevels.h"

#include <QList>

#include <optional>

// How a story's timelines lay out the channels of a piece's medium so that each sounds at the level
// the editor hears it.
namespace tavlin::devcloud {

// A level moved by `decibels` over [from, to] seconds of the mix: one held there where there was
// none; nothing where it is left as recorded.
std::optional<StretchLevel> shiftedLevel(std::optional<StretchLevel> level, double decibels, double from,
                                         double to);

// The channel counts of a medium's audio streams, in order, as its document described them: a
// camera's four mono tracks are four of one. One stream of all its channels where the document's
// blocks do not add up to them.
QList<int> soundStreams(const TimelineSource &source);

} // namespace tavlin::devcloud
