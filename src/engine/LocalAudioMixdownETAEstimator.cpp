/*
 * Estimates the time left in a run from the speed between a stored progress sample and a newer
 * one. An event must belong to the armed run and hold valid numbers before it is compared with the
 * stored sample, which only an advance over a long enough interval replaces.
 */
#include "engine/LocalAudioMixdownETAEstimator.h"

#include <cmath>
#include <limits>

namespace tavlin {

namespace {

constexpr double longestEstimate = 86'400;

} // namespace

LocalAudioMixdownETAEstimator::Outcome LocalAudioMixdownETAEstimator::update(const ArtifactRef &eventArtifact,
                                                                             quint64 runGeneration,
                                                                             double progress, double now)
{
    if (!artifact || !(*artifact == eventArtifact) || !generation || *generation != runGeneration)
        return Outcome::noChange();
    // Written as a negated range so that NaN, which fails both comparisons, is turned away too.
    if (!(progress >= 0 && progress <= 1) || !std::isfinite(now))
        return Outcome::noEstimate();
    if (!previousProgress || !previousTime) {
        previousProgress = progress;
        previousTime = now;
        return Outcome::noEstimate();
    }

    // A sample too close to the stored one, or one that does not advance, leaves the stored one:
    // later samples are measured against it.
    const double elapsed = now - *previousTime;
    if (!std::isfinite(elapsed) || !(elapsed >= minimumSampleInterval))
        return Outcome::noEstimate();
    const double advance = progress - *previousProgress;
    if (!std::isfinite(advance) || !(advance > 0))
        return Outcome::noEstimate();
    previousProgress = progress;
    previousTime = now;

    // From 0.2 at 10 s to 0.3 at 12 s the speed is 0.05 per second, so 0.7 takes 14 s, reported as
    // 15.
    const double speed = advance / elapsed;
    if (!std::isfinite(speed) || !(speed > 0))
        return Outcome::noEstimate();
    const double remaining = (1 - progress) / speed;
    if (!std::isfinite(remaining) || !(remaining > 0) || remaining > longestEstimate)
        return Outcome::noEstimate();
    return Outcome::estimate(roundedRemainingSeconds(remaining));
}

qint64 LocalAudioMixdownETAEstimator::roundedRemainingSeconds(double remaining)
{
    const double step = remaining <= 60 ? 5 : remaining <= 600 ? 30 : 60;
    // One nanosecond less keeps an exact multiple of the step where it is.
    double value = remaining - 0.000000001;
    if (!(value > 0))
        value = 0;
    // The outer maximum lifts a remaining time of zero to one step.
    const double rounded = std::max(std::ceil(value / step) * step, step);
    // The bound is 2^63, the first double that qint64 cannot hold.
    if (!(rounded < 9'223'372'036'854'775'808.0))
        return std::numeric_limits<qint64>::max();
    return qint64(rounded);
}

} // namespace tavlin
