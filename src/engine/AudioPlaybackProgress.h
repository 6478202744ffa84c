#pragma once

#include "engine/AudioPlaybackScheduler.h"
#include "engine/AudioPlaybackTransitionPolicy.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stop_token>

namespace tavlin {

// What a playback owner's player says at one moment.
struct AudioPlaybackSample
{
    bool playing = false;
    double time = 0;
    double duration = 0;
    // How near its length the last playing position must be for an unexplained stop to count as
    // the end; none: never.
    std::optional<double> lastPositionWindow;
};

// The owner behind one progress loop. Every call but isFollowing is made only right after
// isFollowing held, without a suspension in between.
struct AudioPlaybackProgressOwner
{
    // Still the same playback, playing, with its player.
    std::function<bool()> isFollowing;
    std::function<AudioPlaybackTransitionPolicy &()> policy;
    std::function<AudioPlaybackSample()> sample;
    // Publishes the position and tells the observer.
    std::function<void()> publish;
    // Pauses and settles once a stop has been decided.
    std::function<void()> settle;
};

// Follows a playing player: samples it every tenth of a second, gives a stop a grace period, then
// resumes following, or settles at the end or where it stopped.
QCoro::Task<void> followPlaybackProgress(AudioPlaybackProgressOwner owner,
                                         AudioPlaybackScheduler::SleepOperation sleep, std::stop_token stop);

} // namespace tavlin
