/*
 * Converts between frame counts and labels of hours, minutes, seconds and frames, with or without
 * drop-frame numbering. labelOf and frameOf are the two directions and must be given the same base
 * and dropFrame to match; framesPerDay, clockLabel and frameAt build on them. A timecode made from
 * a preview response has its drop-frame flag settled against the rate first. Bases below 1 are
 * raised to 1, so no division is by zero.
 */
#include "content/SequenceTimecode.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

bool SequenceTimecode::countsDropFrame(double fps)
{
    const qint64 base = std::llround(fps);
    // 29.97 rounds to 30 and lies 0.00003 from 30000/1001, so it counts; 30.0 lies 0.03 away and
    // does not.
    return (base == 30 || base == 60) && std::abs(fps - double(base) * 1000.0 / 1001.0) < 0.01;
}

bool SequenceTimecode::labelsDropFrame(double fps)
{
    const double base = std::round(fps);
    return countsDropFrame(fps) || ((base == 30 || base == 60) && std::abs(fps - base) < 1e-6);
}

SequenceTimecode::Label SequenceTimecode::labelOf(qint64 frame, qint64 base, bool dropFrame)
{
    base = std::max<qint64>(1, base);
    frame = std::max<qint64>(0, frame);
    if (dropFrame && (base == 30 || base == 60)) {
        // At base 30, 2 numbers are dropped in a minute, which leaves 1798 frames in a dropping
        // minute and 17982 in ten minutes. Frame 1800 gets 2 added, becomes 1802 and is labelled
        // 00:01:00;02.
        const qint64 dropped = base / 15;
        const qint64 perTenMinutes = base * 600 - dropped * 9;
        const qint64 perMinute = base * 60 - dropped;
        const qint64 tens = frame / perTenMinutes;
        const qint64 rest = frame % perTenMinutes;
        frame += dropped * 9 * tens + (rest > dropped ? dropped * ((rest - dropped) / perMinute) : 0);
    }
    return {frame / (base * 3600), frame / (base * 60) % 60, frame / base % 60, frame % base};
}

qint64 SequenceTimecode::frameOf(const Label &label, qint64 base, bool dropFrame)
{
    base = std::max<qint64>(1, base);
    const qint64 totalMinutes = label.hours * 60 + label.minutes;
    qint64 count = (totalMinutes * 60 + label.seconds) * base + std::clamp<qint64>(label.frames, 0, base - 1);
    // Takes the skipped numbers off again for every minute passed but the tenths: ten minutes at
    // base 30 are 18000 - 2 * (10 - 1) = 17982 frames.
    if (dropFrame && (base == 30 || base == 60))
        count -= base / 15 * (totalMinutes - totalMinutes / 10);
    return std::max<qint64>(0, count);
}

qint64 SequenceTimecode::framesPerDay(qint64 base, bool dropFrame)
{
    return frameOf(Label{24, 0, 0, 0}, base, dropFrame);
}

QString SequenceTimecode::text(const Label &label, bool dropFrame)
{
    return QString::asprintf("%02lld:%02lld:%02lld%c%02lld", label.hours, label.minutes, label.seconds,
                             dropFrame ? ';' : ':', label.frames);
}

std::optional<SequenceTimecode> SequenceTimecode::of(const TimelinePreviewResponse &response)
{
    if (!response.sequenceTimecodeFrame || *response.sequenceTimecodeFrame < 0 || response.timebase < 1 ||
        response.timebase > 1000)
        return std::nullopt;
    const double fps = response.fps.value_or(response.ntsc ? double(response.timebase) * 1000.0 / 1001.0
                                                           : double(response.timebase));
    // A drop-frame flag at a rate that cannot count so, such as 25, is ignored, and the label is
    // counted without skips.
    return SequenceTimecode{*response.sequenceTimecodeFrame, response.timebase,
                            response.sequenceTimecodeDropFrame.value_or(false) && countsDropFrame(fps)};
}

SequenceTimecode::Label SequenceTimecode::clockLabel() const
{
    // At 25 a day has 2160000 frames, so frame 2160000 reads 00:00:00:00 again.
    return labelOf(std::max<qint64>(0, frame) % framesPerDay(timebase, dropFrame), timebase, dropFrame);
}

double SequenceTimecode::labelSeconds() const
{
    const Label parts = label();
    return double((parts.hours * 60 + parts.minutes) * 60 + parts.seconds) +
           double(parts.frames) / double(std::max<qint64>(1, timebase));
}

qint64 SequenceTimecode::frameAt(double fps, bool countsDrop) const
{
    Label parts = label();
    const qint64 base = std::max<qint64>(1, std::llround(fps));
    const qint64 from = std::max<qint64>(1, timebase);
    // The label's frames at the other rate, nearest and halves up, rounded once: one that comes to
    // a whole second (59 of 60 at 25) is the next second's first frame.
    const qint64 into = (2 * parts.frames * base + from) / (2 * from);
    // The scaled frames are added after frameOf, not passed in the label, because frameOf would
    // clamp a full second of them to base - 1.
    parts.frames = 0;
    return frameOf(parts, base, countsDrop) + into;
}

} // namespace tavlin
