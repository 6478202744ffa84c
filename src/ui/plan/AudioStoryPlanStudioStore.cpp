/*
 * Keeps one file's plan preview and the flags around it in step with asynchronous reads and
 * writes. A load reads, builds once if needed and polls; the edits work out a complete new id list
 * from the current preview and pass it to save(), which may continue into load() for polling. Each
 * of these coroutines remembers the epoch it started in and compares it after every await, because
 * the store may have been cancelled, rebound or destroyed meanwhile. State changes reach the
 * bindings through publishChanges().
 */
#include "ui/plan/AudioStoryPlanStudioStore.h"

#include "api/APICallError.h"
#include "core/LinkedStopSource.h"
#include "core/Sleep.h"

#include <QPointer>
#include <QSet>

#include <utility>

namespace tavlin {

namespace {

// Stopped when either token is: a load stops with its task or when its epoch is disowned.
class EitherStop
{
public:
    // m_source has to be declared before m_link: if the second token is already stopped, the
    // stop_callback runs inside its own constructor and needs the source by then.
    EitherStop(const std::stop_token &first, const std::stop_token &second)
        : m_source(first), m_link(second, Forward{m_source})
    {
    }
    std::stop_token token() const { return m_source.get_token(); }

private:
    struct Forward
    {
        std::stop_source target;
        void operator()() const noexcept
        {
            // The call operator is const but request_stop() is not, so it goes through a copy;
            // copies of a stop_source share one stop state.
            std::stop_source source = target;
            source.request_stop();
        }
    };

    LinkedStopSource m_source;
    std::stop_callback<Forward> m_link;
};

// A mutation failure decides alone; the call error is looked at only when there is none.
bool isConflict(const AudioStoryPlanStudioError &error)
{
    if (const AudioStoryMutationFailure *failure = error.failure())
        return *failure == AudioStoryMutationFailure::conflict;
    if (const APICallError *call = error.callError())
        return call->get<MaterialRevisionConflict>() || call->get<MaterialRevisionConflictError>();
    return false;
}

QList<QUuid> listOrEmpty(const std::optional<QList<QUuid>> &list)
{
    return list ? *list : QList<QUuid>();
}

} // namespace

bool AudioStoryPlanStudioStore::isTerminalStatus(const QString &status)
{
    return status == statusReady || status == statusDisabled || status == statusTooShort;
}

bool AudioStoryPlanStudioStore::isPendingStatus(const QString &status)
{
    return status == statusNone || status == statusBuilding;
}

AudioStoryPlanStudioStore::AudioStoryPlanStudioStore(QObject *parent)
    : AudioStoryPlanStudioStore(defaultPollInterval, parent)
{
}

AudioStoryPlanStudioStore::AudioStoryPlanStudioStore(std::chrono::milliseconds pollInterval, QObject *parent)
    : QObject(parent), m_pollInterval(pollInterval)
{
}

AudioStoryPlanStudioStore::~AudioStoryPlanStudioStore()
{
    // Waiting loads resume later through the event loop and find the store gone.
    if (m_loadingTask)
        m_loadingTask->cancel();
    // Reaches loads that have no handle in m_loadingTask, such as one save() started for polling.
    m_epochStop.request_stop();
}

QString AudioStoryPlanStudioStore::previewStatus() const
{
    return m_preview ? m_preview->status : QString();
}

QList<AudioStoryPlanStudioStore::Item> AudioStoryPlanStudioStore::items() const
{
    if (!m_preview || !m_preview->plan || !m_preview->plan->items)
        return {};
    return *m_preview->plan->items;
}

bool AudioStoryPlanStudioStore::canEdit() const
{
    // After a failure or conflict, edits stay refused until load() or a rebind clears the flag.
    // The material revision is required because save() sends it along.
    return !m_isSaving && !m_isLoading && !m_failed && !m_conflicted && m_preview &&
           m_preview->materialRevision.has_value() && m_preview->prefs.has_value();
}

bool AudioStoryPlanStudioStore::isBuilding() const
{
    return m_isLoading && m_preview && isPendingStatus(m_preview->status);
}

// Which items are removed is taken from the preferences, not from the items' own flags. With items
// A, B, C and B in the removed list the result is A, C. Items without a segment id are skipped.
QList<QUuid> AudioStoryPlanStudioStore::visibleOrder(const Preview &preview)
{
    QList<QUuid> order;
    if (!preview.plan || !preview.plan->items)
        return order;
    const QList<QUuid> removed =
        preview.prefs ? listOrEmpty(preview.prefs->removedSegmentIds) : QList<QUuid>();
    for (const Item &item : *preview.plan->items) {
        if (item.segmentId && !removed.contains(*item.segmentId))
            order.append(*item.segmentId);
    }
    return order;
}

void AudioStoryPlanStudioStore::clearForRebind()
{
    m_preview.reset();
    m_failed = false;
    m_conflicted = false;
    m_unresolvedWrite = false;
    publishChanges();
}

void AudioStoryPlanStudioStore::bind(const AudioGeneratorPlanOwner &owner)
{
    if (m_owner == owner)
        return;
    // Replaces the epoch, so a reply still on its way for the previous owner fails its epoch check
    // and cannot fill the cleared store.
    cancel();
    m_owner = owner;
    m_fileID = owner.fileID;
    clearForRebind();
}

void AudioStoryPlanStudioStore::bind(QUuid fileID)
{
    if (m_fileID == fileID)
        return;
    cancel();
    m_fileID = fileID;
    clearForRebind();
}

void AudioStoryPlanStudioStore::cancel()
{
    if (m_loadingTask) {
        m_loadingTask->cancel();
        m_loadingTask.reset();
    }
    // Comes before the stop request, which runs its callbacks synchronously: whatever they resume
    // already finds itself disowned.
    m_epoch = QUuid::createUuid();
    m_epochStop.request_stop();
    // A stopped source stays stopped, so later loads need a fresh one. Disowned loads keep their
    // tokens to the old state.
    m_epochStop = std::stop_source();
    const bool running = m_isLoading || m_isSaving;
    // Disowned work no longer touches these flags, so they are cleared here; left set, they would
    // block every later load and edit.
    m_isLoading = false;
    m_isSaving = false;
    if (running)
        publishChanges();
}

void AudioStoryPlanStudioStore::setPreview(Preview preview)
{
    m_preview = std::move(preview);
    publishChanges();
}

void AudioStoryPlanStudioStore::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    publishChanges();
}

void AudioStoryPlanStudioStore::setSaving(bool saving)
{
    if (m_isSaving == saving)
        return;
    m_isSaving = saving;
    publishChanges();
}

void AudioStoryPlanStudioStore::loadIfNeeded(Load load)
{
    // m_loadingTask is tested as well because a task that has not started yet has not set
    // m_isLoading.
    if (m_preview || m_isLoading || m_isSaving || m_failed || m_conflicted || m_loadingTask)
        return;
    const QUuid epoch = m_epoch;
    QPointer<AudioStoryPlanStudioStore> self(this);
    m_loadingTask = startNamedTask(std::nullopt, std::nullopt,
                                   [self, epoch, load](std::stop_token stop) -> QCoro::Task<void> {
                                       // Disowned before it started: nothing to read for.
                                       if (!self || self->m_epoch != epoch || stop.stop_requested())
                                           co_return;
                                       QCoro::Task<void> loading = self->load(load, stop);
                                       co_await std::move(loading);
                                       // Without the epoch check a disowned task could drop the
                                       // handle of a newer load.
                                       if (self && self->m_epoch == epoch)
                                           self->m_loadingTask.reset();
                                   });
}

QCoro::Task<void> AudioStoryPlanStudioStore::load(Load load, std::stop_token stop)
{
    if (m_isSaving || m_isLoading || !load)
        co_return;
    QPointer<AudioStoryPlanStudioStore> self(this);
    const QUuid epoch = m_epoch;
    // Set before the first await, so a second load or an edit arriving meanwhile is turned away.
    m_isLoading = true;
    m_failed = false;
    m_conflicted = false;
    publishChanges();

    const EitherStop loadStop(stop, m_epochStop.get_token());
    // self is tested first, since after an await the store may no longer exist.
    const auto isCurrent = [&] { return self && self->m_epoch == epoch; };
    // After every reply and every wait: a disowned or cancelled load drops what it got.
    const auto stillWanted = [&] {
        // The caller's token is enough here: the epoch's own token is stopped only when the epoch
        // is replaced or the store destroyed, and isCurrent() covers both.
        if (isCurrent() && !stop.stop_requested())
            return true;
        // Stopped by its own task while the epoch still holds: nobody else will clear the loading
        // flag.
        if (isCurrent())
            setLoading(false);
        return false;
    };
    const auto fail = [&](const AudioStoryPlanStudioError &error) {
        if (!isCurrent())
            return;
        // A cancelled read is no failure, so it does not block a later loadIfNeeded().
        if (!error.isCancelled())
            m_failed = true;
        m_isLoading = false;
        publishChanges();
    };

    // load is the parameter here, the host's function, and hides the method of the same name.
    QCoro::Task<AudioStoryPlanPreviewResult> reading = load(false, loadStop.token());
    AudioStoryPlanPreviewResult reply = co_await std::move(reading);
    if (!stillWanted())
        co_return;
    if (!reply) {
        fail(reply.error());
        co_return;
    }
    // The "none" preview is shown while the build request runs, which makes isBuilding() true. The
    // build is requested once; if its reply is "none" again, the loop below polls it like
    // "building".
    if (reply->status == statusNone) {
        setPreview(*reply);
        QCoro::Task<AudioStoryPlanPreviewResult> building = load(true, loadStop.token());
        reply = co_await std::move(building);
        if (!stillWanted())
            co_return;
        if (!reply) {
            fail(reply.error());
            co_return;
        }
    }

    // The first pass judges the reply already in hand, so a limit of 60 allows 60 pauses and 61
    // judged replies. At the default 2000 ms that is 120 seconds of waiting, plus the time of the
    // reads, before the load fails.
    for (int polls = 0;; ++polls) {
        const QString status = reply->status;
        setPreview(*reply);
        if (isTerminalStatus(status)) {
            // A terminal preview also settles an earlier write whose outcome was still open.
            m_unresolvedWrite = false;
            m_isLoading = false;
            publishChanges();
            co_return;
        }
        // A status that is neither terminal nor pending fails at once instead of being polled. The
        // preview just received stays in place.
        if (!isPendingStatus(status) || polls == pollLimit) {
            m_failed = true;
            m_isLoading = false;
            publishChanges();
            co_return;
        }
        QCoro::Task<Cancellable<void>> pausing = sleepFor(m_pollInterval, loadStop.token());
        const Cancellable<void> paused = co_await std::move(pausing);
        if (!stillWanted())
            co_return;
        if (!paused) {
            fail(APICallError(Cancelled{}));
            co_return;
        }
        QCoro::Task<AudioStoryPlanPreviewResult> polling = load(false, loadStop.token());
        reply = co_await std::move(polling);
        if (!stillWanted())
            co_return;
        if (!reply) {
            fail(reply.error());
            co_return;
        }
    }
}

void AudioStoryPlanStudioStore::perform(Action action)
{
    const QUuid epoch = m_epoch;
    QPointer<AudioStoryPlanStudioStore> self(this);
    // The handle is not stored, so cancel() affects this task through the epoch and not through
    // its stop token.
    startNamedTask(std::nullopt, std::nullopt,
                   [self, epoch, action](std::stop_token stop) -> QCoro::Task<void> {
                       if (!self || self->m_epoch != epoch || !action)
                           co_return;
                       QCoro::Task<void> acting = action(*self, stop);
                       co_await std::move(acting);
                   });
}

QCoro::Task<void> AudioStoryPlanStudioStore::save(Request request, Load load, Save save, std::stop_token stop)
{
    if (!canEdit() || !m_preview || !m_preview->materialRevision || !save)
        co_return;
    QPointer<AudioStoryPlanStudioStore> self(this);
    const QUuid epoch = m_epoch;
    // Copied before the await, so the write names the revision the edit was computed from.
    const qint64 revision = *m_preview->materialRevision;
    m_isSaving = true;
    // Stays true after an error, a conflict or a cancel; only a terminal preview or a rebind
    // clears it.
    m_unresolvedWrite = true;
    m_failed = false;
    m_conflicted = false;
    publishChanges();

    // A write once sent is not abandoned with the epoch: only the caller's task stops it.
    QCoro::Task<AudioStoryPlanPreviewResult> sending = save(std::move(request), revision, stop);
    AudioStoryPlanPreviewResult reply = co_await std::move(sending);
    // cancel() has already reset the flags for a disowned save, so there is nothing to tidy up
    // here.
    if (!self || m_epoch != epoch)
        co_return;
    if (!reply) {
        m_conflicted = isConflict(reply.error());
        m_failed = !m_conflicted;
        m_isSaving = false;
        publishChanges();
        co_return;
    }
    // The reply is dropped and m_unresolvedWrite stays true, since the preview still shows the
    // state before the write.
    if (stop.stop_requested()) {
        setSaving(false);
        co_return;
    }
    const QString status = reply->status;
    m_unresolvedWrite = !isTerminalStatus(status);
    setPreview(*reply);
    if (isPendingStatus(status) && load) {
        // load() returns at once while m_isSaving is set, so without this the polling would never
        // start.
        setSaving(false);
        QCoro::Task<void> polling = this->load(std::move(load), stop);
        co_await std::move(polling);
        if (self && m_epoch == epoch)
            setSaving(false);
        co_return;
    }
    setSaving(false);
}

QCoro::Task<void> AudioStoryPlanStudioStore::toggleRemoved(Item item, Load load, Save save,
                                                           std::stop_token stop)
{
    if (!item.segmentId)
        co_return;
    const QUuid id = *item.segmentId;
    // The request carries the whole list, so the edit starts from the stored one.
    QList<QUuid> removed =
        m_preview && m_preview->prefs ? listOrEmpty(m_preview->prefs->removedSegmentIds) : QList<QUuid>();
    if (removed.contains(id))
        removed.removeAll(id);
    else
        removed.append(id);
    // Checked after the change: with 50 removed, excluding another gives 51 and sends nothing,
    // while including one again gives 49 and is sent.
    if (removed.size() > maxRemovedSegments)
        co_return;
    Request request;
    request.removedSegmentIds = std::move(removed);
    QCoro::Task<void> saving = this->save(std::move(request), std::move(load), std::move(save), stop);
    co_await std::move(saving);
}

QCoro::Task<void> AudioStoryPlanStudioStore::move(Item item, int offset, Load load, Save save,
                                                  std::stop_token stop)
{
    if (!item.segmentId || !m_preview)
        co_return;
    QList<QUuid> order = visibleOrder(*m_preview);
    const qsizetype position = order.indexOf(*item.segmentId);
    if (position < 0)
        co_return;
    // In A, B, C an offset of -1 for B gives target 0 and the order B, A, C. A target beyond
    // either end sends nothing.
    const qsizetype target = position + offset;
    if (target < 0 || target >= order.size() || order.size() > maxOrderedSegments)
        co_return;
    order.swapItemsAt(position, target);
    Request request;
    request.orderedSegmentIds = std::move(order);
    QCoro::Task<void> saving = this->save(std::move(request), std::move(load), std::move(save), stop);
    co_await std::move(saving);
}

QCoro::Task<void> AudioStoryPlanStudioStore::move(QUuid segmentID, QUuid relativeTo, bool after, Load load,
                                                  Save save, std::stop_token stop)
{
    // canEdit() also guarantees the preview that is dereferenced next.
    if (!canEdit() || segmentID == relativeTo)
        co_return;
    const QList<QUuid> order = visibleOrder(*m_preview);
    // A repeated id would make its position ambiguous, so an order with duplicates is not
    // rearranged.
    const QSet<QUuid> distinct(order.cbegin(), order.cend());
    if (order.size() > maxOrderedSegments || distinct.size() != order.size() ||
        !distinct.contains(segmentID) || !distinct.contains(relativeTo))
        co_return;
    QList<QUuid> moved = order;
    moved.removeOne(segmentID);
    // Looked up after the removal because the indexes have shifted. Moving A after C in A, B, C, D
    // leaves B, C, D with C at 1, so A goes in at 2: B, C, A, D. The old index of C, 2, would have
    // put A behind D.
    const qsizetype target = moved.indexOf(relativeTo);
    moved.insert(after ? target + 1 : target, segmentID);
    // Dropping a moment where it already is, such as A before B in A, B, sends no update.
    if (moved == order)
        co_return;
    Request request;
    request.orderedSegmentIds = std::move(moved);
    QCoro::Task<void> saving = this->save(std::move(request), std::move(load), std::move(save), stop);
    co_await std::move(saving);
}

QCoro::Task<void> AudioStoryPlanStudioStore::add(QUuid segmentID, Load load, Save save, std::stop_token stop)
{
    const std::optional<GeneratedAPI::StoryPlanPrefsResponse> prefs =
        m_preview ? m_preview->prefs : std::optional<GeneratedAPI::StoryPlanPrefsResponse>();
    Request request;
    const QList<Item> planItems = items();
    const auto inPlan = std::find_if(planItems.cbegin(), planItems.cend(),
                                     [&](const Item &item) { return item.segmentId == segmentID; });
    if (inPlan != planItems.cend()) {
        QList<QUuid> removed = prefs ? listOrEmpty(prefs->removedSegmentIds) : QList<QUuid>();
        // An item counts as removed if either the preferences or its own flag says so; otherwise
        // it is already in the plan and there is nothing to do.
        if (!removed.contains(segmentID) && !inPlan->removed)
            co_return;
        removed.removeAll(segmentID);
        request.removedSegmentIds = std::move(removed);
    } else {
        QList<QUuid> added = prefs ? listOrEmpty(prefs->addedSegmentIds) : QList<QUuid>();
        // Checked before appending, hence >=: with 24 added the new one becomes the 25th and is
        // sent, with 25 nothing is.
        if (added.contains(segmentID) || added.size() >= maxAddedSegments)
            co_return;
        added.append(segmentID);
        request.addedSegmentIds = std::move(added);
    }
    QCoro::Task<void> saving = this->save(std::move(request), std::move(load), std::move(save), stop);
    co_await std::move(saving);
}

// canEdit and isBuilding depend on several fields, so every property is compared here. Callers set
// all related fields first, because signal handlers run during the emit and would otherwise see a
// half-made change.
void AudioStoryPlanStudioStore::publishChanges()
{
    if (m_published.hasPreview.update(hasPreview()))
        Q_EMIT hasPreviewChanged();
    if (m_published.previewStatus.update(previewStatus()))
        Q_EMIT previewStatusChanged();
    if (m_published.isLoading.update(isLoading()))
        Q_EMIT isLoadingChanged();
    if (m_published.isSaving.update(isSaving()))
        Q_EMIT isSavingChanged();
    if (m_published.failed.update(failed()))
        Q_EMIT failedChanged();
    if (m_published.conflicted.update(conflicted()))
        Q_EMIT conflictedChanged();
    if (m_published.unresolvedWrite.update(unresolvedWrite()))
        Q_EMIT unresolvedWriteChanged();
    if (m_published.canEdit.update(canEdit()))
        Q_EMIT canEditChanged();
    if (m_published.isBuilding.update(isBuilding()))
        Q_EMIT isBuildingChanged();
    // Emitted even if no property differs: a new preview with the same status can still hold other
    // items.
    Q_EMIT changed();
}

} // namespace tavlin
