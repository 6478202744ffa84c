#pragma once

#include "engine/ArtifactRef.h"

#include <QtGlobal>

#include <optional>

namespace tavlin {

// A coarse remaining time for one mixdown run, from the speed between two progress samples taken
// at least `minimumSampleInterval` apart. Armed for a run by setting `artifact` and `generation`
// with no samples; disarmed with all four optional fields absent.
struct LocalAudioMixdownETAEstimator
{
    struct Outcome
    {
        enum class Kind { noChange, noEstimate, estimate };
        Kind kind = Kind::noChange;
        qint64 seconds = 0; // estimate only

        static Outcome noChange() { return {Kind::noChange, 0}; }
        static Outcome noEstimate() { return {Kind::noEstimate, 0}; }
        static Outcome estimate(qint64 seconds) { return {Kind::estimate, seconds}; }

        bool operator==(const Outcome &) const = default;
    };

    double minimumSampleInterval = 0.5; // seconds
    std::optional<ArtifactRef> artifact;
    std::optional<quint64> generation;
    std::optional<double> previousProgress;
    std::optional<double> previousTime; // seconds on a monotonic clock

    // Feeds one progress event of the given run; `now` in seconds on the same clock.
    Outcome update(const ArtifactRef &eventArtifact, quint64 runGeneration, double progress, double now);

    // Rounded up to 5 s up to a minute, to 30 s up to ten minutes, to 60 s above; never below
    // that step.
    static qint64 roundedRemainingSeconds(double remaining);

    bool operator==(const LocalAudioMixdownETAEstimator &) const = default;
};

} // namespace tavlin
