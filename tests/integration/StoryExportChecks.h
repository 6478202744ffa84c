#pragma once

#include "FixtureRoadMedia.h"
#include "content/TimelineDeliveryTarget.h"
#include "support/EditorPlays.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

namespace tavlin::test {

// Checks a story's timeline as the editor receives it: the client's delivery check passes; a FCPXML
// document is valid against the shared definition of its version where there is one; every media
// reference is a file of mediaFolder that the original timeline names; and every clip takes a range
// that lies inside its source. Empty when it holds, else what failed.
QString exportedTimelineFault(const QByteArray &document, TimelineDeliveryTarget target,
                              const QString &mediaFolder, const QList<ReferencedMedia> &media);

// Checks that every timecode of an XMEML timeline reads as its frame count says, as a reader that
// takes the count places a medium: its label is the count's label at its rate and counting, a time
// of day (the count below a day's frames). Empty when it holds (and for FCPXML, which writes times
// alone), else which does not.
QString timecodeLabelFault(const QByteArray &document);

// Checks that a story's timeline names each medium's own timecode the table tells at its own rate:
// XMEML writes it with the medium's file at that rate, its label and count; FCPXML starts the
// medium's asset at that label of its own frames, the asset's format at that rate. A medium the
// timeline does not name is not checked. Empty when it holds, else what differs.
QString mediumTimecodeFault(const QByteArray &document, TimelineDeliveryTarget target,
                            const QList<MediumTimecode> &timecodes);

// Checks that an edit list at `fps` frames a second names every event as a reader takes it: its
// out less its in, the same in its source and on the record, and more than nothing, every label a
// timecode of the list's rate. Events of motion (an M2 line) are not checked. Empty when it holds,
// else which event does not.
QString editListLengthFault(const QByteArray &edl, double fps);

// Checks that an edit list at `fps` frames a second reads as a reader lays its events one after
// another: in the order of their record (a sequence that runs past midnight counted on past
// 24:00:00:00), every motion line in the form a reader takes (its speed, then its entry point with
// colons). Empty when it holds, else the line it refuses.
QString editListOrderFault(const QByteArray &edl, double fps);

// Checks that an edit list at `fps` frames a second reads in a reader of edit lists, each event on
// its frames, channels and length: before its first event only its title and how it counts ("FCM:
// DROP FRAME" only at 29.97 and 59.94); every numbered line a cut of eight fields whose labels are
// timecodes of the list's one rate (frames below it, drop frame only where it counts drop frame,
// no label the count skips); a channel field a reader knows ("V", "A", "A2", "AA", "B", "A2/V",
// "AA/V", an event a channel such as "A3", "NONE" with its channels on an "AUD" line, which a
// reader passes over); source and record as long, unless a motion line (in the form a reader takes)
// or a freeze frame says otherwise; and, each event laid on the tracks its field names (the pairs on
// A1 and A2 as the codes say, any other code a track of its own name, so that every "NONE" shares
// one) after what each already holds, no record that starts before a track it takes is free. Empty
// when it holds, else the line it refuses.
QString editListTrackFault(const QByteArray &edl, double fps);

// A stretch of the mix that a beat quotes, in seconds.
struct QuotedStretch
{
    double start = 0;
    double end = 0;
};

// Checks by ear that the story's timeline plays what its beats quote: beat after beat, every point
// of the exported mix sounds the tones that the original mix sounds at the quoted point (the export
// plays one of the clips the original stacks there, so its tones are among the original's), and
// where it plays every tone the mix does there, at the mix's level within two decibels. Each
// beat takes its stretch with buffer seconds of head and tail, within the mix, shortened where a
// neighbouring beat's head or tail meets it or where they would reach speech (the transcript's
// segments) that no beat quotes. It leaves out of a beat what the export leaves out: where no clip
// plays (played: where the mix plays one, in seconds of the mix, in time order; none given: every
// point) and where the mix is silent to the encoder's noise (a clip the editor silenced), but keeps
// a clip however quietly it sounds (a bed far down, the start of a fade in). A sliver of
// another clip left out at a beat's edge may move what follows by up to a third of a second, and
// shortens the export by what lies between the beat's edge and a cut of the original (cuts: where
// its clips start and end, in seconds of the mix) no further in than that. mediaCount is the number
// of media writeMedia wrote. checked receives the number of points compared. Empty when it holds,
// else what failed.
QString soundFault(const std::vector<float> &original, const std::vector<float> &exported,
                   const QList<QuotedStretch> &beats, const QList<QuotedStretch> &speech, double buffer,
                   qsizetype mediaCount, const QList<double> &cuts, const QList<QuotedStretch> &played,
                   int *checked);

} // namespace tavlin::test
