/*
 * Copies what is shown of a preview into counts and plain lists. Names keep the response's order
 * and duplicates, so each name list is as long as its count. Only an absent sequence name becomes
 * "Untitled sequence"; an empty one stays empty, because value_or tests for presence alone.
 */
#include "media/TimelinePreviewPresentation.h"

namespace tavlin {

TimelinePreviewPresentation TimelinePreviewPresentation::fromResponse(const TimelinePreviewResponse &response)
{
    TimelinePreviewPresentation presentation;
    presentation.sequenceName = response.sequenceName.value_or(QStringLiteral("Untitled sequence"));
    presentation.durationSeconds = response.durationSeconds;
    presentation.fps = response.fps;
    presentation.clipCount = response.clips.size();
    presentation.sourceCount = response.sourceFiles.size();
    presentation.clipNames.reserve(response.clips.size());
    for (const TimelinePreviewClip &clip : response.clips)
        presentation.clipNames.append(clip.name);
    presentation.sourceNames.reserve(response.sourceFiles.size());
    for (const TimelinePreviewSourceFile &source : response.sourceFiles)
        presentation.sourceNames.append(source.name);
    presentation.warningMessages = response.parseWarnings;
    return presentation;
}

} // namespace tavlin
