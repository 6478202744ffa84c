/*
 * Keeps one version's plan, journal and status flags current while reads and writes run as
 * coroutines. The three operations share a pattern: set flags, publish, await the caller's
 * function, then check that the store still exists and the reply is still wanted before touching a
 * member. The epoch and the read IDs make up that check. State changes end in publishChanges(),
 * which tells the views.
 */
#include "ui/plan/AudioStoryPlanVersionStore.h"

#include <QPointer>

namespace tavlin {

AudioStoryPlanVersionStore::AudioStoryPlanVersionStore(QObject *parent) : QObject(parent)
{
}

AudioStoryPlanVersionStore::~AudioStoryPlanVersionStore() = default;

bool AudioStoryPlanVersionStore::isNotFound(const Failure &failure)
{
    const APICallError *call = failure.callError();
    const APIError *api = call ? call->apiError() : nullptr;
    return api && *api == APIError::httpStatus(404);
}

bool AudioStoryPlanVersionStore::isConflict(const Failure &failure)
{
    // A mutation failure settles the question alone: any value other than conflict is false, and
    // the call error is not consulted.
    if (const AudioStoryMutationFailure *refused = failure.failure())
        return *refused == AudioStoryMutationFailure::conflict;
    const APICallError *call = failure.callError();
    return call && (call->get<MaterialRevisionConflict>() || call->get<MaterialRevisionConflictError>());
}

void AudioStoryPlanVersionStore::bind(QUuid storyID)
{
    // m_storyID starts out empty and an empty optional equals no ID, so the first bind always goes
    // through.
    if (m_storyID == storyID)
        return;
    // Comes first so that replies for the old version fail their epoch check. If work was running,
    // this already publishes once, with the old documents still in place.
    invalidate();
    m_storyID = storyID;
    m_plan.reset();
    m_drops.reset();
    m_loadFailed = false;
    m_planUnavailable = false;
    m_dropsUnavailable = false;
    m_dropsFailed = false;
    m_writeFailed = false;
    m_conflict = false;
    publishChanges();
}

void AudioStoryPlanVersionStore::invalidate()
{
    m_epoch = QUuid::createUuid();
    m_planReadID.reset();
    m_dropsReadID.reset();
    // Disowned operations return without clearing their flags, so the flags are cleared here.
    // Whether one was set has to be noted beforehand.
    const bool wasActive = m_isLoading || m_dropsLoading || m_isWriting;
    m_isLoading = false;
    m_dropsLoading = false;
    m_isWriting = false;
    if (wasActive)
        publishChanges();
}

QCoro::Task<void> AudioStoryPlanVersionStore::loadPlan(PlanLoader loader, std::stop_token stop)
{
    // An empty loader leaves before a flag is set; otherwise isLoading would stay true with no
    // reply to end it.
    if (!loader)
        co_return;
    const QUuid epoch = m_epoch;
    const QUuid readID = QUuid::createUuid();
    // If a second read starts while this one waits, it overwrites the ID. The first reply then no
    // longer matches, even when it arrives last.
    m_planReadID = readID;
    m_isLoading = true;
    m_loadFailed = false;
    m_planUnavailable = false;
    publishChanges();

    // The store can be destroyed during the await, so no member may be used after it until this
    // pointer has been checked.
    QPointer<AudioStoryPlanVersionStore> self(this);
    QCoro::Task<std::expected<GeneratedAPI::StoryPlanResponse, Failure>> read = loader(stop);
    std::expected<GeneratedAPI::StoryPlanResponse, Failure> reply = co_await std::move(read);
    // A superseded read changes nothing, not even the loading flag: that belongs to the newer read.
    if (!self || m_epoch != epoch || m_planReadID != readID)
        co_return;

    if (reply) {
        // A reply that arrives after a stop request is not stored, yet the loading flag below is
        // still cleared because this is the newest read.
        if (!stop.stop_requested()) {
            m_plan = std::move(*reply);
            // Reading the plan again is how the user acknowledges that the material moved.
            m_conflict = false;
        }
    } else if (!reply.error().isCancelled()) {
        // A 404 marks the plan unavailable and removes it; another error sets loadFailed and keeps
        // the last plan. A cancelled read sets neither flag.
        m_planUnavailable = isNotFound(reply.error());
        m_loadFailed = !m_planUnavailable;
        if (m_planUnavailable)
            m_plan.reset();
    }
    m_isLoading = false;
    publishChanges();
}

QCoro::Task<void> AudioStoryPlanVersionStore::loadDrops(DropsLoader loader, bool force, std::stop_token stop)
{
    if (!loader)
        co_return;
    // A forced read starts even while another is running and supersedes it through the new read
    // ID.
    if (!force && (m_dropsLoading || m_drops))
        co_return;
    const QUuid epoch = m_epoch;
    const QUuid readID = QUuid::createUuid();
    m_dropsReadID = readID;
    m_dropsLoading = true;
    m_dropsFailed = false;
    m_dropsUnavailable = false;
    publishChanges();

    QPointer<AudioStoryPlanVersionStore> self(this);
    QCoro::Task<std::expected<GeneratedAPI::PreLlmDropsResponse, Failure>> read = loader(stop);
    std::expected<GeneratedAPI::PreLlmDropsResponse, Failure> reply = co_await std::move(read);
    // The journal has its own read ID, so plan reads and journal reads never supersede each other.
    if (!self || m_epoch != epoch || m_dropsReadID != readID)
        co_return;

    if (reply) {
        if (!stop.stop_requested())
            m_drops = std::move(*reply);
    } else if (!reply.error().isCancelled()) {
        m_dropsUnavailable = isNotFound(reply.error());
        m_dropsFailed = !m_dropsUnavailable;
        if (m_dropsUnavailable)
            m_drops.reset();
    }
    m_dropsLoading = false;
    publishChanges();
}

QCoro::Task<bool> AudioStoryPlanVersionStore::performWrite(WriteAction action, std::stop_token stop)
{
    // Refusal comes before the outcome flags are reset, so it does not disturb the state of the
    // running write.
    if (m_isWriting || !action)
        co_return false;
    const QUuid epoch = m_epoch;
    m_isWriting = true;
    m_writeFailed = false;
    m_conflict = false;
    publishChanges();

    QPointer<AudioStoryPlanVersionStore> self(this);
    QCoro::Task<std::expected<void, Failure>> write = action(stop);
    const std::expected<void, Failure> result = co_await std::move(write);
    // A disowned write returns false even if it succeeded. It leaves isWriting alone, since
    // invalidate() has cleared it and a newer write may have set it again.
    if (!self || m_epoch != epoch)
        co_return false;

    m_isWriting = false;
    if (result) {
        publishChanges();
        // A success after a stop request returns false without setting a failure flag.
        co_return !stop.stop_requested();
    }
    // A cancelled write may or may not have reached the service: it counts as failed, not retried.
    m_conflict = isConflict(result.error());
    m_writeFailed = !m_conflict;
    publishChanges();
    co_return false;
}

void AudioStoryPlanVersionStore::publishChanges()
{
    if (m_published.hasPlan.update(hasPlan()))
        Q_EMIT hasPlanChanged();
    if (m_published.hasDrops.update(hasDrops()))
        Q_EMIT hasDropsChanged();
    if (m_published.isLoading.update(isLoading()))
        Q_EMIT isLoadingChanged();
    if (m_published.dropsLoading.update(dropsLoading()))
        Q_EMIT dropsLoadingChanged();
    if (m_published.isWriting.update(isWriting()))
        Q_EMIT isWritingChanged();
    if (m_published.planUnavailable.update(planUnavailable()))
        Q_EMIT planUnavailableChanged();
    if (m_published.dropsUnavailable.update(dropsUnavailable()))
        Q_EMIT dropsUnavailableChanged();
    if (m_published.loadFailed.update(loadFailed()))
        Q_EMIT loadFailedChanged();
    if (m_published.dropsFailed.update(dropsFailed()))
        Q_EMIT dropsFailedChanged();
    if (m_published.writeFailed.update(writeFailed()))
        Q_EMIT writeFailedChanged();
    if (m_published.conflict.update(conflict()))
        Q_EMIT conflictChanged();
    // Sent even when no property differs: a new plan that replaces an old one leaves hasPlan true,
    // and this signal alone announces it.
    Q_EMIT changed();
}

} // namespace tavlin
