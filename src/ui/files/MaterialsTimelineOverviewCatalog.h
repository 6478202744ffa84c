#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The timeline overview's texts in one language: the card, its canvas and the local overview block.
struct MaterialsTimelineOverviewCatalog
{
    QString title;
    QString zoom;
    QString zoomFit;
    QString tracksWord;
    QString clipsWord;
    QString unnamedClip;
    QString secondsUnit;
    QString sourceFrom; // followed by where the selected clip starts in its medium
    QString noSourceTimecode; // a clip from the start of a medium without timecode, or of none
    QString hint;
    QString note;
    // The note once every source of the timeline was found on this computer: the overview still
    // confirms nothing, but the files stage has.
    QString noteSourcesFound;
    QString omittedClips; // followed by the count and "."
    QString noTimeScale;
    QString noStructure;
    QString canvasLabel;
    QString emptyTrackRegion;
    QString readingXML;
    QString previewUnavailable;
    QString tracksHeading; // followed by each track's label and what the editor set for it
    QString channelWord;   // followed by the channel's number
    QString switchedOff;   // a track or clip the editor switched off
    QString partlySwitchedOff;
    QString soundOff;  // a picture clip or track that plays with its sound off
    QString angleWord; // followed by the multicam angle's name
    QString speedWord; // followed by the speed in percent

    bool operator==(const MaterialsTimelineOverviewCatalog &) const = default;

    // The Russian texts for `ru`, the English ones otherwise.
    static const MaterialsTimelineOverviewCatalog &catalog(TavlinPresentationLocale locale);
};

} // namespace tavlin
