#pragma once

#include "api/TimelinePreviewResponse.h"
#include "support/EditorPlays.h"

#include <QHash>
#include <QString>
#include <QStringList>

// What the overview's inspector says of where each clip plays its medium, as one reading of a
// timeline gives it (the files stage's local reading or the service's preview): the facts of one
// cut read in either dialect must agree clip for clip.
namespace tavlin::test {

// By "medium @ first frame on the sequence" (the medium by its name without an extension, as
// either dialect names it): "timecode label · speed · angle", the label as the inspector writes it
// ("none" where the medium has no timecode), the speed in percent where it is not 100.
struct ClipSourceFacts
{
    QHash<QString, QString> byClip;
    QStringList contradictions; // one medium at one frame said two ways by the same reading
    // By the same key, the clip's in point as the reading lists it, of a medium with a timecode of
    // its own: the service's preview counts it in the sequence's frames from either dialect.
    QHash<QString, qint64> inFrames{};
};
ClipSourceFacts clipSourceFacts(const TimelinePreviewResponse &response);

// Where two readings of one cut disagree, for every clip both place; `compared` counts those. A
// medium that one document gives no timecode is compared by its speed and angle (the table of the
// editor's timecodes tells which media must have one).
QStringList sourceFactDisagreements(const ClipSourceFacts &one, const ClipSourceFacts &other, int *compared);

// Where two previews of one cut list a clip's in point on different frames of the sequence, for
// every clip of a medium with a timecode that both place.
QStringList inPointDisagreements(const ClipSourceFacts &one, const ClipSourceFacts &other);

// One cut saved in both dialects (the documents' paths), with the own timecodes of its media that
// the editor's table tells: the structures of both dialects, and the overview's cuts whose
// inspector once said otherwise (a 59.94 drop-frame camera whose clips alone say so, with a photo;
// a multicam of two cameras and a recorder jam-synced to them; an answer from a nested sequence, a
// compound in Final Cut's dialect; a dissolve into an answer at 200 %, which Final Cut's overview draws
// from the preview; sound connected lanes beneath a storyline; a replay at 50 % of a conformed
// 23.976 camera in a 59.94 sequence, whose conform leaves its speed alone; a recorder on a clock of
// its own whose split edit meets the camera time of the shot before).
struct SameCut
{
    QString finalCut;
    QString xmeml;
    QList<MediumTimecode> timecodes;
};
QList<SameCut> sameCutsOfTheOverview();

// Where a reading counts a medium's own timecode otherwise than the editor's table says (its rate
// and whether it drops frames); `told` counts the clips of the media the table tells.
QStringList timecodeRateFaults(const TimelinePreviewResponse &response,
                               const QList<MediumTimecode> &timecodes, int *told);

} // namespace tavlin::test
