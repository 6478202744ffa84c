#pragma once

#include "content/AudioSpeakerNames.h"
#include "content/AudioStoryDetail.h"
#include "content/SequenceTimecode.h"

#include <QList>
#include <QString>

namespace tavlin {

// HH:MM:SS:FF. The rate snaps to a standard one (25 when it does not) and is taken exactly
// (30000/1001 for 29.97); the time counts as its nearest frame of that rate, numbered within each
// second against the rate rounded to a whole number, without dropped frame numbers. Hours do not
// wrap. A negative, NaN or out-of-range time reads as the start. With the sequence's start the
// count begins at that label and reads the time of day, wrapping at midnight; a drop-frame start
// at 29.97 or 59.94 counts drop-frame and reads HH:MM:SS;FF.
QString exportTimecode(double seconds, double fps,
                       const std::optional<SequenceTimecode> &start = std::nullopt);

// M:SS of the seconds rounded to the nearest whole second; "—" for NaN, infinite or negative.
QString exportDurationText(double seconds);

// The texts below name each beat's speaker by names.

// "IN - OUT | speaker | text", the text cut to 120 characters.
QString beatTimecodeLine(const AudioStoryBeat &beat, double fps,
                         const std::optional<SequenceTimecode> &start = std::nullopt,
                         const AudioSpeakerNames &names = {});

// Number (index + 1), speaker, text cut to 80 characters, IN, OUT and duration, tab-separated.
QString timecodeTableRow(qsizetype index, const AudioStoryBeat &beat, double fps,
                         const std::optional<SequenceTimecode> &start = std::nullopt,
                         const AudioSpeakerNames &names = {});

// The header row and one row per beat, joined with line feeds, none after the last.
QString timecodeTable(const QList<AudioStoryBeat> &beats, double fps,
                      const std::optional<SequenceTimecode> &start = std::nullopt,
                      const AudioSpeakerNames &names = {});

} // namespace tavlin
