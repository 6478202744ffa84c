/*
 * Keeps one decoded waveform and at most one current decode, and answers requests for different
 * peak counts from them. A request is served from the stored waveform, joins a suitable decode, or
 * replaces the current decode with a new one. Callers then wait in awaitDecode, where the first to
 * resume with a valid result stores it for the rest. Evicting drops both entries by project and
 * file, and a decode dropped that way no longer fills the cache. The state has no lock, so calls
 * and resumptions must not run concurrently.
 */
#include "engine/ExactLocalAudioWaveformCache.h"

#include <utility>

namespace tavlin {

namespace {

// Smallest count asked of the loader. A request for 100 peaks decodes 256, so a later one for 200
// needs no new decode; a request for 1000 decodes 1000.
constexpr qint64 sharedDecodePeakCount = 256;

// Without a fileID, every file of the project matches.
bool belongsTo(const ExactLocalAudioWaveformIdentity &identity, const QUuid &projectID,
               const std::optional<QUuid> &fileID)
{
    return identity.projectID == projectID && (!fileID || identity.fileID == *fileID);
}

} // namespace

struct ExactLocalAudioWaveformCache::State
{
    std::optional<CachedWaveform> cached;
    std::optional<InFlightDecode> inFlight;

    // Callers already waiting hold their own copy of the decode. They notice the drop when its
    // token no longer matches the one in the state.
    void dropInFlight()
    {
        if (inFlight)
            inFlight->task.cancel();
        inFlight.reset();
    }
};

ExactLocalAudioWaveformCache::ExactLocalAudioWaveformCache() : m_state(std::make_shared<State>())
{
}

// A decode still running is not cancelled; its result reaches nobody.
ExactLocalAudioWaveformCache::~ExactLocalAudioWaveformCache() = default;

std::optional<ExactLocalAudioWaveformCache::CachedWaveform> ExactLocalAudioWaveformCache::cached() const
{
    return m_state->cached;
}

std::optional<ExactLocalAudioWaveformCache::InFlightDecode> ExactLocalAudioWaveformCache::inFlight() const
{
    return m_state->inFlight;
}

QCoro::Task<LocalAudioWaveformResult>
ExactLocalAudioWaveformCache::waveform(ExactLocalAudioWaveformIdentity identity, qint64 peakCount,
                                       LocalAudioWaveformLoader loader)
{
    // The coroutine keeps its own reference, so the state outlives the cache object if that is
    // destroyed during the wait.
    const std::shared_ptr<State> state = m_state;
    // Refused before the state is touched, so a bad request does not disturb a running decode.
    if (peakCount < 1 || !identity.fileURL.isLocalFile())
        co_return std::unexpected(LocalAudioWaveformError::invalidRequest);

    if (state->cached && state->cached->identity == identity &&
        qint64(state->cached->waveform.peaks.size()) >= peakCount)
        co_return state->cached->waveform.downsampled(peakCount);

    const qint64 target = peakCount <= sharedDecodePeakCount ? sharedDecodePeakCount : peakCount;
    // A running decode of 256 peaks serves requests for 100 or 256. One for 300 does not join it
    // but cancels it and starts a decode of 300.
    if (state->inFlight && state->inFlight->identity == identity && state->inFlight->peakCount >= target) {
        // Copied because the entry in the state may be reset or replaced during the wait.
        InFlightDecode joined = *state->inFlight;
        co_return co_await awaitDecode(state, std::move(joined), std::move(identity), peakCount);
    }

    state->dropInFlight();
    // A waveform of the same file with too few peaks stays until the new result replaces it.
    if (state->cached && state->cached->identity != identity)
        state->cached.reset();

    // Shared by the task and all its waiters. It stays empty if the task ends before storing a
    // result, which awaitDecode reports as cancelled.
    auto result = std::make_shared<std::optional<LocalAudioWaveformResult>>();
    TaskHandle task = launchTask("exactWaveformDecode",
                                 [loader = std::move(loader), fileURL = identity.fileURL, target,
                                  result](std::stop_token stop) -> QCoro::Task<void> {
                                     LocalAudioWaveformResult loaded =
                                         co_await loader(fileURL, target, std::move(stop));
                                     result->emplace(std::move(loaded));
                                 });
    // Recorded before waiting so that later requests can join. The fresh token tells this decode
    // from another of the same identity, for example one started after an eviction.
    state->inFlight =
        InFlightDecode{identity, target, QUuid::createUuid(), std::move(task), std::move(result)};
    InFlightDecode started = *state->inFlight;
    co_return co_await awaitDecode(state, std::move(started), std::move(identity), peakCount);
}

// The stored waveform must be checked before the token. If callers wanting 100 and 200 peaks share
// a decode of 256, the first stores it and clears inFlight; the second would then fail the token
// test, but is served from the cache first.
QCoro::Task<LocalAudioWaveformResult>
ExactLocalAudioWaveformCache::awaitDecode(std::shared_ptr<State> state, InFlightDecode decode,
                                          ExactLocalAudioWaveformIdentity identity, qint64 peakCount)
{
    co_await decode.task.waitForFinished();
    if (!decode.result || !decode.result->has_value())
        co_return std::unexpected(cancelled);
    const LocalAudioWaveformResult &result = **decode.result;
    if (!result)
        co_return std::unexpected(result.error());

    // Another caller of the same decode may have stored it already.
    if (state->cached && state->cached->identity == identity &&
        qint64(state->cached->waveform.peaks.size()) >= peakCount)
        co_return state->cached->waveform.downsampled(peakCount);
    // Replaced or evicted while it ran.
    if (!state->inFlight || state->inFlight->token != decode.token || state->inFlight->identity != identity)
        co_return std::unexpected(cancelled);
    // Checked against the count asked of the loader, not this caller's smaller one. Clearing
    // inFlight on failure lets the next request decode afresh.
    if (!isExactWaveformValid(*result, decode.peakCount)) {
        state->inFlight.reset();
        co_return std::unexpected(LocalAudioWaveformError::invalidRequest);
    }
    // Stored with all its peaks; only the returned copy is reduced to the caller's count.
    state->cached = CachedWaveform{identity, *result};
    state->inFlight.reset();
    co_return result->downsampled(peakCount);
}

void ExactLocalAudioWaveformCache::evict(std::optional<QUuid> projectID, std::optional<QUuid> fileID)
{
    State &state = *m_state;
    // Without a project everything goes, even if a fileID is given.
    if (!projectID) {
        state.dropInFlight();
        state.cached.reset();
        return;
    }
    if (state.cached && belongsTo(state.cached->identity, *projectID, fileID))
        state.cached.reset();
    if (state.inFlight && belongsTo(state.inFlight->identity, *projectID, fileID))
        state.dropInFlight();
}

// The reverse of evict: drops what does not match. Without a project nothing is kept; with a
// project but no file, any file of that project is.
void ExactLocalAudioWaveformCache::retainOnly(std::optional<QUuid> projectID, std::optional<QUuid> fileID)
{
    State &state = *m_state;
    if (state.cached && !(projectID && belongsTo(state.cached->identity, *projectID, fileID)))
        state.cached.reset();
    if (state.inFlight && !(projectID && belongsTo(state.inFlight->identity, *projectID, fileID)))
        state.dropInFlight();
}

} // namespace tavlin
