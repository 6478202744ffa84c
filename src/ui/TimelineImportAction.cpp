/*
 * Maps the preview's kind to a title in the given locale and a start permission; loading keeps the
 * replacement wording but blocks starting, while the default branch allows it.
 */
#include "ui/TimelineImportAction.h"

#include "ui/TimelineImportCatalog.h"

namespace tavlin {

TimelineImportAction timelineImportAction(const TimelinePreviewState &state, TavlinPresentationLocale locale)
{
    const auto &catalog = TimelineImportCatalog::catalog(locale);
    switch (state.kind) {
    case TimelinePreviewState::Kind::idle:
        return {catalog.chooseTimeline, true};
    case TimelinePreviewState::Kind::loading:
        return {catalog.chooseAnotherTimeline, false};
    default:
        return {catalog.chooseAnotherTimeline, true};
    }
}

} // namespace tavlin
