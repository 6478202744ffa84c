#pragma once

#include <cmath>
#include <optional>

// How a medium's own timecode counts, the one rule of the files stage's overview and of the
// stand-in service's preview and exports: at the rate its own timecode names (an XMEML file's
// timecode, a sound file's own format), else at its picture's rate, else, for a sound file that
// names none, at the rate of the camera it is jam-synced to, else at the sequence's; drop-frame where
// the medium (or the clip that plays it) says so, else where that camera does, else where the
// sequence does, and only at a rate that counts drop-frame (29.97, 59.94). A clock of a whole 30 or
// 60 frames a second (a camera at 30 whose timecode says it drops frames) labels drop-frame only
// where the medium says so itself (countsOwnDropFrame): its labels skip as a 29.97 camera's do while
// its frames run at the whole rate. A still has no timecode.
// Header only: the stand-in compiles it with its own exact frames.
namespace tavlin::medium_timecode {

// The frame (or rate) the timecode counts: the first that the medium's facts give.
template<class Frame>
Frame countedFrame(const std::optional<Frame> &ownTimecode, const std::optional<Frame> &picture,
                   const std::optional<Frame> &jamSyncedCamera, const Frame &sequence)
{
    if (ownTimecode)
        return *ownTimecode;
    if (picture)
        return *picture;
    return jamSyncedCamera ? *jamSyncedCamera : sequence;
}

// Drop-frame counting exists for the NTSC rates of 30 and 60 frames a second.
inline bool rateCountsDropFrame(double fps)
{
    const double base = std::round(fps);
    return (base == 30 || base == 60) && std::abs(fps - base * 1000.0 / 1001.0) < 0.01;
}

// The whole rates whose labels a medium may count drop-frame, as it says (30 and 60).
inline bool wholeRateLabelsDropFrame(double fps)
{
    const double base = std::round(fps);
    return (base == 30 || base == 60) && std::abs(fps - base) < 1e-6;
}

inline bool countsDropFrame(double fps, std::optional<bool> medium, std::optional<bool> jamSyncedCamera,
                            bool sequence)
{
    return rateCountsDropFrame(fps) && medium.value_or(jamSyncedCamera.value_or(sequence));
}

// The same of a medium's own clock at `ownFPS`, the rate its own timecode counts at: at a whole 30
// or 60 it labels drop-frame where the medium says so. A label at another rate than the medium's
// own (an edit list's) follows countsDropFrame.
inline bool countsOwnDropFrame(double ownFPS, std::optional<bool> medium, std::optional<bool> jamSyncedCamera,
                               bool sequence)
{
    if (wholeRateLabelsDropFrame(ownFPS))
        return medium.value_or(false);
    return countsDropFrame(ownFPS, medium, jamSyncedCamera, sequence);
}

// Whether a sound plays jam-synced with a camera: at an instant both play, the sound's own time and
// the camera's differ by less than half a frame of the camera (both in seconds).
inline bool playsInSync(double soundTime, double cameraTime, double cameraFrame)
{
    const double apart = soundTime - cameraTime;
    return cameraFrame > 0 && 2 * std::abs(apart) < cameraFrame;
}

} // namespace tavlin::medium_timecode
