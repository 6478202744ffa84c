#pragma once

#include "ui/generation/ScenarioXMLTimelineViewport.h"

#include <QHashFunctions>
#include <QList>
#include <QRectF>
#include <QString>

namespace tavlin {

// How a clip bar is filled: by its source (a palette colour, stronger on audio tracks), or in one
// of the two plain looks.
struct ScenarioXMLTimelineDrawColor
{
    enum class Kind { selected, source, unrevealed };

    Kind kind = Kind::source;
    int index = 0; // source only: the palette entry
    bool isAudio = false;

    static ScenarioXMLTimelineDrawColor source(int index, bool isAudio)
    {
        return {Kind::source, index, isAudio};
    }

    friend bool operator==(const ScenarioXMLTimelineDrawColor &a, const ScenarioXMLTimelineDrawColor &b)
    {
        return a.kind == b.kind && (a.kind != Kind::source || (a.index == b.index && a.isAudio == b.isAudio));
    }
    friend size_t qHash(const ScenarioXMLTimelineDrawColor &color, size_t seed = 0)
    {
        if (color.kind != Kind::source)
            return qHashMulti(seed, int(color.kind));
        return qHashMulti(seed, int(color.kind), color.index, color.isAudio);
    }
};

// One beat incision as a clip carries it.
struct ScenarioXMLTimelineClipIncision
{
    qint64 beatPosition = 0;
    qint64 startFrame = 0;
    qint64 endFrame = 0;

    bool operator==(const ScenarioXMLTimelineClipIncision &) const = default;
};

// Everything the canvas draws for one clip.
struct ScenarioXMLTimelineDrawItem
{
    qint64 clipIndex = 0;
    QString label;
    QString trackLabel;
    qint64 startFrames = 0; // as stored in the clip, not cut to the window
    qint64 endFrames = 0;
    double startSeconds = 0; // 0 and 0 when the clip has no seconds
    double endSeconds = 0;
    QRectF rect;
    int row = 0;
    bool selected = false; // a timed beat overlaps the clip's seconds
    ScenarioXMLTimelineDrawColor color;
    QList<ScenarioXMLTimelineClipIncision> incisions;

    bool operator==(const ScenarioXMLTimelineDrawItem &) const = default;
};

// What the canvas draws: the viewport of the card's layout, the beats received so far and their
// incisions into the visible clips.
struct ScenarioXMLTimelineCanvasContent
{
    ScenarioXMLTimelineViewport viewport;
    ScenarioGenerationBeatList beats;
    QList<ScenarioXMLTimelineBeatIncision> incisions;
    double reveal = 1; // carried for the card; the drawing does not depend on it

    bool operator==(const ScenarioXMLTimelineCanvasContent &) const = default;
};

// The label gutter for a canvas or ruler width: 7.5 % of it, within 34 to 48.
double timelineGutterWidth(double width);

} // namespace tavlin
