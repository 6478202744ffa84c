#pragma once

#include <QtGlobal>

#include <optional>

namespace tavlin {

// A frame rate as an exact ratio, frames per second: 30000/1001 for 29.97, 25/1 for 25. Times
// that arrive as seconds are counted in whole frames of this rate once, at the nearest frame,
// so that a frame's own start (9.009 s at 29.97 is frame 270) never reads as the frame before.
struct FrameRate
{
    qint64 frames = 25;
    qint64 seconds = 1;

    // The exact ratio of a rate given in decimals: the NTSC rates (23.976, 29.97, 47.952, 59.94,
    // 119.88) are n × 1000/1001, a whole rate is itself; any other rate to a thousandth. A rate
    // that is not a positive number reads as 25.
    static FrameRate of(double fps);

    // The whole number of frames a second that timecode labels count by (30 for 29.97).
    qint64 timebase() const;
    double framesPerSecond() const { return double(frames) / double(seconds); }
    // The frame nearest to a time in seconds; none for a time that is negative, not finite or
    // beyond 2^62 frames.
    std::optional<qint64> nearestFrame(double time) const;
    // The start of a frame in seconds.
    double secondsOf(qint64 frame) const;

    bool operator==(const FrameRate &) const = default;
};

} // namespace tavlin
