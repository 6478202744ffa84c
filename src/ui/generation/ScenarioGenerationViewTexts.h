#pragma once

// The progress overlay's and the XML timeline card's texts in English and Russian.

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

struct ScenarioGenerationViewTexts
{
    QString collapseTimeline;
    QString expandTimeline;
    QString fitTimeline;
    QString fitFullTimeline;
    QString zoomTimelineOut;
    QString zoomTimelineIn;
    QString previousCut;
    QString nextCut;
    QString waitingForConfirmedBeatRanges;
    QString modelNotes;
    QString generationStopped;
    QString lastConfirmedStage;
    QString generationStatus;
    QString xmlVisualizationUnavailable;
    QString itAppearsOnlyForA;
    // The timeline card's read-outs: the zoom at fit, "F 0…250 · 0.00…10.00s" and the ruler's "2.5s".
    QString fitZoom;
    QString framesPrefix;
    QString secondsSuffix;
    // The timeline's clips as the files stage counts them ("{count}"), of which the card draws the
    // ones that play ("{playing}").
    QString timelineClipsPlayingFormat;

    bool operator==(const ScenarioGenerationViewTexts &) const = default;

    QString timelineClipsPlayingText(qint64 count, qint64 playing) const;

    // The Russian texts for ru, the English ones otherwise.
    static const ScenarioGenerationViewTexts &of(TavlinPresentationLocale locale);
    static const ScenarioGenerationViewTexts &of(bool russian)
    {
        return of(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
    }
};

} // namespace tavlin
