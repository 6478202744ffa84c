#pragma once

#include "api/GeneratedAPIPlans.h"
#include "content/AudioTranscript.h"

#include <QList>
#include <QVariantList>

namespace tavlin {

// The segments inside a plan item's time window: those overlapping it strictly (a segment that
// only touches an end of the window is left out), by start time. The window's own segment count
// is not used.
QList<AudioTranscriptSegment> audioStoryPlanWindowSegments(const GeneratedAPI::StoryPlanWindow &window,
                                                           const QList<AudioTranscriptSegment> &segments);

// The same as rows for AudioStoryPlanWindowView.qml: maps {"id": the segment's upper-case UUID,
// "text": its text}.
QVariantList audioStoryPlanWindowRows(const GeneratedAPI::StoryPlanWindow &window,
                                      const QList<AudioTranscriptSegment> &segments);

} // namespace tavlin
