// Mapping an attached timeline's sources to files on this machine: the exact paths, the
// timeline's own folder, then the project's media roots.
#include "model/AppModelFlowStates.h"

#include "media/LocalMediaChangedSources.h"
#include "platform/LogCategories.h"

#include <algorithm>

namespace tavlin {

namespace {

using LoadOutcome = std::expected<TimelineLocalMediaLoad, LocalMediaFailure>;

const QString mappingFailedMessage = QStringLiteral("Tavlin could not prepare the timeline media list.");

qint64 resolvedCount(const QList<LocalMediaReference> &sources)
{
    return std::count_if(sources.begin(), sources.end(), [](const LocalMediaReference &source) {
        return source.state == LocalMediaAvailability::available;
    });
}

// An empty list has nothing unresolved, as 0 equals 0, so a timeline without sources starts no
// search.
bool hasUnresolved(const QList<LocalMediaReference> &sources)
{
    return resolvedCount(sources) != sources.size();
}

} // namespace

// Runs three steps in order: rebinding changed files, resolving exact paths, then reading the
// media roots. A failure of either of the last two is returned as the whole result, and a stop is
// looked for between steps.
QCoro::Task<std::expected<TimelineLocalMediaLoad, LocalMediaFailure>>
loadTimelineLocalMedia(TimelineLocalMediaCoordinator coordinator, WorkProgress progress, std::stop_token stop)
{
    // A file changed where it was found for an earlier choice of this timeline is taken there.
    auto rebinding =
        rebindChangedSources(coordinator.resolver, coordinator.sourceNames.keys(), stop, progress);
    // Awaited to its end before the exact paths are resolved; no result of it is looked at, so it
    // cannot fail the load by itself.
    co_await std::move(rebinding);
    if (stop.stop_requested())
        co_return std::unexpected(LocalMediaFailure(cancelled));
    auto sources = co_await coordinator.resolveExactPaths(stop, progress);
    if (!sources)
        co_return std::unexpected(sources.error());
    if (stop.stop_requested())
        co_return std::unexpected(LocalMediaFailure(cancelled));
    // If the roots cannot be read, the sources already resolved are dropped with them; the caller
    // gets both or neither.
    auto roots = co_await coordinator.resolver.mediaRootReferences(stop);
    if (!roots)
        co_return std::unexpected(roots.error());
    co_return TimelineLocalMediaLoad{std::move(*sources), std::move(*roots)};
}

QCoro::Task<std::expected<TimelineLocalMediaLoad, LocalMediaFailure>>
loadTimelineLocalMedia(TimelineLocalMediaCoordinator coordinator, std::stop_token stop)
{
    return loadTimelineLocalMedia(std::move(coordinator), WorkProgress(), std::move(stop));
}

// The error side carries only a cancellation or time-out. A mapping that fails is published by
// failLocalMediaMapping and still returns success, as does one whose timeline has been replaced.
QCoro::Task<std::expected<void, TimelineOperationTimeoutError>>
AppModel::mapTimelineLocalMedia(QHash<QString, QString> locators, QUrl timelineURL, Generation generation,
                                std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const auto stopped = std::unexpected(TimelineOperationTimeoutError::cancelled);

    auto made = TimelineLocalMediaCoordinator::make(locators, m_timeline.resolver);
    if (!made) {
        failLocalMediaMapping(generation);
        co_return {};
    }
    const TimelineLocalMediaCoordinator coordinator = std::move(*made);

    TimeoutBody timer = timelinePreparationTimer(m_clocks.timelinePreparationTimeout,
                                                 TimelinePreparationBoundary::localMediaLoad);
    // The load function and coordinator are captured by copy, so the operation does not reach into
    // the model while it runs.
    ProgressingOperation<LoadOutcome> operation = [load = m_clocks.timelineLocalMediaLoadOperation,
                                                   coordinator](WorkProgress progress, std::stop_token s) {
        return load(coordinator, std::move(progress), std::move(s));
    };
    auto first = co_await withTimelineIdleTimeout<LoadOutcome>(stop, std::move(timer), std::move(operation));
    if (!self)
        co_return stopped;
    if (!first)
        co_return std::unexpected(first.error());
    // Two results are nested: the outer one tells of the time-out, the inner one of the load. A
    // cancellation found in the inner one is turned into the outer kind, so callers see a single
    // form.
    if (!*first) {
        if ((*first).error().isCancelled())
            co_return stopped;
        failLocalMediaMapping(generation);
        co_return {};
    }
    // Another timeline was attached during the load, so nothing may be published over it.
    if (m_xml.timelineGeneration != generation)
        co_return {};

    TimelineLocalMediaLoad loaded = std::move(**first);
    // Read before the roots are moved out below; the last pass depends on it.
    const bool hasRoots = !loaded.roots.isEmpty();
    // Must be set before the searches below: startLocalMediaRelativeResolution reports the
    // timeline as unavailable when there is no coordinator.
    m_localMedia.coordinator = coordinator;
    publish(m_timeline.mediaSources, std::move(loaded.sources));
    publish(m_timeline.mediaRoots, std::move(loaded.roots));
    publish(m_localMedia.message, std::optional<QString>());
    qCInfo(lcApp, "local media exact-path pass resolved=%lld total=%lld",
           static_cast<long long>(resolvedCount(m_timeline.mediaSources)),
           static_cast<long long>(m_timeline.mediaSources.size()));

    if (hasUnresolved(m_timeline.mediaSources)) {
        const auto neighbours = startLocalMediaRelativeResolution(
            [timelineURL](TimelineLocalMediaCoordinator c, TimelineLocalMediaCoordinator::Progress progress,
                          WorkProgress steps, std::stop_token s) {
                return c.resolveTimelineNeighbors(timelineURL, std::move(progress), std::move(s),
                                                  std::move(steps));
            });
        // No handle means that no search was started, so there is nothing to wait for.
        if (neighbours)
            co_await neighbours->waitForFinished();
        if (!self || stop.stop_requested())
            co_return stopped;
        // The wait may have outlasted the timeline; going on would search the roots for another
        // one's sources.
        if (m_xml.timelineGeneration != generation)
            co_return {};
        qCInfo(lcApp, "local media timeline-neighbor pass resolved=%lld total=%lld",
               static_cast<long long>(resolvedCount(m_timeline.mediaSources)),
               static_cast<long long>(m_timeline.mediaSources.size()));
        // Without this exit the pass over the roots would start a new search straight after one
        // was cancelled.
        if (m_timeline.mediaSearchState.kind == LocalMediaSearchState::Kind::cancelled)
            co_return {};
    }

    // Only what the neighbour pass left unresolved is worth a second search, and only if the first
    // load found roots.
    if (hasRoots && hasUnresolved(m_timeline.mediaSources)) {
        const auto roots = startLocalMediaRelativeResolution(
            [](TimelineLocalMediaCoordinator c, TimelineLocalMediaCoordinator::Progress progress,
               WorkProgress steps, std::stop_token s) {
                return c.resolveInMediaRoots(std::move(progress), std::move(s), std::move(steps));
            });
        if (roots)
            co_await roots->waitForFinished();
        if (!self || stop.stop_requested())
            co_return stopped;
    }
    co_return {};
}

// Empties the lists and drops the coordinator, so a later search cannot run on a failed mapping.
// The generation test keeps an old mapping's failure from wiping the media of a newer timeline;
// only the log line is written regardless.
void AppModel::failLocalMediaMapping(Generation generation)
{
    if (m_xml.timelineGeneration == generation) {
        m_localMedia.coordinator.reset();
        publish(m_timeline.mediaSources, QList<LocalMediaReference>{});
        publish(m_timeline.mediaRoots, QList<LocalMediaRootReference>{});
        publish(m_timeline.mediaSearchState, LocalMediaSearchState::idle());
        publish(m_localMedia.message, std::optional(mappingFailedMessage));
    }
    qCInfo(lcApp, "local media mapping failed");
}

} // namespace tavlin
