#pragma once

#include "api/TimelinePreviewResponse.h"

#include <QString>

#include <optional>

namespace tavlin {

// The first timecode of an editor's sequence as the editor reads it: a label of hours, minutes,
// seconds and frames, counted at the sequence's own rate, drop-frame or not. Drop-frame counting
// skips the first two numbers of every minute but each tenth (four at 59.94), so that the label
// keeps pace with the clock; it exists only for the NTSC rates of 30 and 60 frames a second.
struct SequenceTimecode
{
    qint64 frame = 0;     // at the sequence's own rate
    qint64 timebase = 25; // the sequence's frames a second, rounded
    bool dropFrame = false;

    struct Label
    {
        qint64 hours = 0;
        qint64 minutes = 0;
        qint64 seconds = 0;
        qint64 frames = 0;

        bool operator==(const Label &) const = default;
    };

    // Whether a frame rate counts drop-frame when its sequence asks for it: 29.97 and 59.94.
    static bool countsDropFrame(double fps);
    // Whether a medium's own clock at that rate can label drop-frame where the medium says so: those
    // and a camera at a whole 30 or 60, whose labels skip as theirs do.
    static bool labelsDropFrame(double fps);
    // The label of a frame count at a rate of `base` frames a second.
    static Label labelOf(qint64 frame, qint64 base, bool dropFrame);
    // The frame count of a label at that rate; frames beyond the rate's last are its last.
    static qint64 frameOf(const Label &label, qint64 base, bool dropFrame);
    // The frames of a day at that rate: a label of the time of day counts them modulo this.
    static qint64 framesPerDay(qint64 base, bool dropFrame);
    // "HH:MM:SS:FF", with ";" before the frames when drop-frame; hours do not wrap.
    static QString text(const Label &label, bool dropFrame);

    // The start of a timeline preview, when the reading gave one.
    static std::optional<SequenceTimecode> of(const TimelinePreviewResponse &response);

    Label label() const { return labelOf(frame, timebase, dropFrame); }
    // The label on a clock of 24 hours, as a camera's timecode runs on past midnight.
    Label clockLabel() const;
    // The label in seconds of the timecode's clock: what an editor's ruler shows at the start.
    double labelSeconds() const;
    // The same label counted at another rate: its frames scaled to the nearest of that rate.
    qint64 frameAt(double fps, bool countsDrop) const;

    bool operator==(const SequenceTimecode &) const = default;
};

} // namespace tavlin
