/*
 * Builders for the clips and beats that the timeline tests feed to layouts and viewports. Clips
 * are placed in frames and beats in seconds; neither builder checks its values, so reversed,
 * negative or missing times go through as given.
 */
#pragma once

#include "api/TimelinePreviewResponse.h"
#include "content/ScenarioGenerationProgress.h"

#include <QString>

#include <optional>

namespace tavlin::test {

// A clip of an editor timeline preview, named "Clip <index>" unless a name is given.
inline TimelinePreviewClip timelineClip(qint64 index, QString type, qint64 track, qint64 start, qint64 end,
                                        QString name = {})
{
    TimelinePreviewClip made;
    made.index = index;
    // An empty name counts as no name, so a clip without one cannot be made here.
    made.name = name.isEmpty() ? QStringLiteral("Clip ") + QString::number(index) : std::move(name);
    made.trackType = std::move(type);
    made.trackIndex = track;
    made.startFrames = start;
    made.endFrames = end;
    return made;
}

inline ScenarioGenerationBeat generationBeat(int position, std::optional<double> start,
                                             std::optional<double> end)
{
    ScenarioGenerationBeat made;
    made.position = position;
    made.startTime = start;
    made.endTime = end;
    return made;
}

} // namespace tavlin::test
