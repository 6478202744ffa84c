/*
 * Translates a failed generation into the overlay value that the overlay presenter draws, copying
 * the host's fields and fixing the flags of the settled form.
 */
#include "ui/generation/ScenarioGenerationFailureInspection.h"

#include "ui/generation/ScenarioGenerationStatusTexts.h"

namespace tavlin {

ScenarioGenerationOverlay ScenarioGenerationFailureInspection::overlay() const
{
    ScenarioGenerationOverlay made;
    made.progress = progress;
    made.timeline = timeline;
    made.timelineClipCount = timelineClipCount;
    made.strings = strings;
    made.showsTimeline = true;
    made.showsCancel = false;
    made.isSettled = true;
    made.settlesThoughtsImmediately = settlesThoughtsImmediately;
    made.settledMessage = message;
    // Without a diagnostic the detail stays unset, and the presenter's showsSupportDetail() is
    // then false.
    if (diagnostic)
        made.settledSupportDetail = generationSupportDetail(*diagnostic, strings);
    made.retryTitle = retryTitle;
    made.retryEnabled = retryEnabled;
    made.thoughts = thoughts;
    made.retry = retry;
    made.cancel = [] {};
    return made;
}

} // namespace tavlin
