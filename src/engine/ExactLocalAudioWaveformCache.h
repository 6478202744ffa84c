#pragma once

#include "core/Expected.h"
#include "core/TaskLauncher.h"
#include "engine/ExactLocalAudioWaveformIdentity.h"
#include "engine/LocalAudioWaveform.h"

#include <QCoro/QCoroTask>
#include <QUuid>

#include <memory>
#include <optional>

namespace tavlin {

// One window's exact waveforms: at most one finished waveform and at most one decode in
// progress. Requests for the same file share a decode (one of 256 peaks serves every count up
// to 256); a request for another file or for more peaks cancels the decode that is no longer
// wanted. Used from the main thread only, which serialises its calls; an awaiting request
// lets the others run.
class ExactLocalAudioWaveformCache
{
public:
    struct CachedWaveform
    {
        ExactLocalAudioWaveformIdentity identity;
        LocalAudioWaveform waveform;

        bool operator==(const CachedWaveform &) const = default;
    };

    struct InFlightDecode
    {
        ExactLocalAudioWaveformIdentity identity;
        qint64 peakCount = 0; // the decode's target
        QUuid token;          // new for every decode
        TaskHandle task;
        // Set when the loader has returned; empty if the task ended without running it.
        std::shared_ptr<const std::optional<LocalAudioWaveformResult>> result;
    };

    ExactLocalAudioWaveformCache();
    ~ExactLocalAudioWaveformCache();
    ExactLocalAudioWaveformCache(const ExactLocalAudioWaveformCache &) = delete;
    ExactLocalAudioWaveformCache &operator=(const ExactLocalAudioWaveformCache &) = delete;

    std::optional<CachedWaveform> cached() const;
    std::optional<InFlightDecode> inFlight() const;

    // Exactly `peakCount` peaks of the file and its duration. Fails with `invalidRequest`,
    // the loader's failure, or `Cancelled` when the decode was replaced or evicted meanwhile.
    // A failed decode stays in flight: the next request it can serve gets the same failure
    // without reading the file again.
    QCoro::Task<LocalAudioWaveformResult> waveform(ExactLocalAudioWaveformIdentity identity, qint64 peakCount,
                                                   LocalAudioWaveformLoader loader);

    // Drops (and cancels) what belongs to the project, and to the file when one is given; no
    // project: everything.
    void evict(std::optional<QUuid> projectID, std::optional<QUuid> fileID);
    // The complement: keeps only what belongs to the project (and the file when given); no
    // project: drops everything.
    void retainOnly(std::optional<QUuid> projectID, std::optional<QUuid> fileID);

private:
    struct State;

    // Touches only the shared state after its wait, so it may outlive the cache.
    static QCoro::Task<LocalAudioWaveformResult> awaitDecode(std::shared_ptr<State> state,
                                                             InFlightDecode decode,
                                                             ExactLocalAudioWaveformIdentity identity,
                                                             qint64 peakCount);

    std::shared_ptr<State> m_state;
};

} // namespace tavlin
