#pragma once

#include "media/TimelineAudioMixdownClip.h"

#include <QList>

#include <utility>

namespace tavlin {

// Where a mix plays sound: the stretches, in seconds of the mix (the sequence's, from its first
// frame), of its clips that the editor did not hold at the floor of the level controls (-96 dB) all
// through, at the levels the timeline sets (withClipLevels). In time order, stretches that meet
// (to the plan's millisecond) merged.
QList<std::pair<double, double>> heardSpans(const QList<TimelineAudioMixdownClip> &levelled);

// Whether any of `heard` (as heardSpans gives them) sounds inside [from, to).
bool heardWithin(const QList<std::pair<double, double>> &heard, double from, double to);

} // namespace tavlin
