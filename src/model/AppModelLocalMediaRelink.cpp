// Relinking one source of the attached timeline, the folder searches for the missing ones, and
// what both do after a success.
#include "model/AppModelFlowStates.h"

#include "media/LocalAudioMixdownBlock.h"
#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/TimelinePreviewMixdown.h"
#include "model/TimelineSummaryTurn.h"
#include "platform/LogCategories.h"

#include <algorithm>

namespace tavlin {

namespace {

using SourcesOutcome = std::expected<QList<LocalMediaReference>, LocalMediaFailure>;
using ResolutionOutcome = std::expected<TimelineLocalMediaLoad, LocalMediaFailure>;

const QString relinkFailedMessage =
    QStringLiteral("Tavlin could not retain access to the selected media file.");
const QString sourcesMissingMessage = QStringLiteral("Some timeline media still needs to be located.");
const QString searchTimedOutMessage = QStringLiteral("Media folder search timed out. Try again.");
const QString searchFailedMessage = QStringLiteral("Tavlin could not search the selected media folder.");
const QString timelineUnavailableMessage =
    QStringLiteral("The timeline file cannot be read again, so its media cannot be looked for. "
                   "Choose the timeline again.");
const QString importedTimelineName = QStringLiteral("Imported timeline");

QCoro::Task<std::expected<LocalMediaReference, LocalMediaFailure>>
bindRelinkedFile(TimelineLocalMediaCoordinator coordinator, TimelineAssetID assetID, QUrl url,
                 std::stop_token stop)
{
    // An asset the timeline does not name is refused before the resolver is asked to bind a file
    // to it.
    if (!coordinator.sourceNames.contains(assetID))
        co_return std::unexpected(LocalMediaFailure(LocalMediaResolutionError::invalidAssetID));
    co_return co_await coordinator.resolver.bindChosenFile(std::move(url), std::move(assetID),
                                                           std::move(stop));
}

// The search, then the project's media roots as they stand after it. Each report of the search's
// progress is a step too.
QCoro::Task<ResolutionOutcome> resolveRelatively(AppModel::LocalMediaSearchOperation search,
                                                 TimelineLocalMediaCoordinator coordinator,
                                                 TimelineLocalMediaCoordinator::Progress progress,
                                                 WorkProgress steps, std::stop_token stop)
{
    // Wraps the caller's progress so that each report also counts as a step, which keeps a long
    // walk from timing out while it moves. A report of 120 visited entries becomes the step {120,
    // 0}. The caller's function may be empty, hence the test.
    TimelineLocalMediaCoordinator::Progress stepping = [progress = std::move(progress),
                                                        steps](LocalMediaSearchProgress report) {
        steps.report({report.visitedEntries, 0});
        if (progress)
            progress(report);
    };
    SourcesOutcome sources = co_await search(coordinator, std::move(stepping), steps, stop);
    if (!sources)
        co_return std::unexpected(sources.error());
    if (stop.stop_requested())
        co_return std::unexpected(LocalMediaFailure(cancelled));
    // Read after the search because the search itself may add or replace a root.
    auto roots = co_await coordinator.resolver.mediaRootReferences(stop);
    if (!roots)
        co_return std::unexpected(roots.error());
    co_return TimelineLocalMediaLoad{std::move(*sources), std::move(*roots)};
}

// The folder becomes a media root before it is searched. Nothing here takes it back, so it stays a
// root even when the search then fails or finds nothing.
QCoro::Task<SourcesOutcome> searchAddedFolder(TimelineLocalMediaCoordinator coordinator, QUrl folder,
                                              TimelineLocalMediaCoordinator::Progress progress,
                                              WorkProgress steps, std::stop_token stop)
{
    // stop is copied here and moved only at its last use below.
    auto added = co_await coordinator.resolver.addMediaRoot(std::move(folder), stop);
    if (!added)
        co_return std::unexpected(added.error());
    co_return co_await coordinator.resolveInMediaRoots(std::move(progress), std::move(stop),
                                                       std::move(steps));
}

// Like searchAddedFolder, but the folder takes the place of an existing root. If the replacement
// fails, no search is made.
QCoro::Task<SourcesOutcome> searchReplacedFolder(TimelineLocalMediaCoordinator coordinator,
                                                 LocalMediaRootID rootID, QUrl folder,
                                                 TimelineLocalMediaCoordinator::Progress progress,
                                                 WorkProgress steps, std::stop_token stop)
{
    auto replaced =
        co_await coordinator.resolver.replaceMediaRoot(std::move(rootID), std::move(folder), stop);
    if (!replaced)
        co_return std::unexpected(replaced.error());
    co_return co_await coordinator.resolveInMediaRoots(std::move(progress), std::move(stop),
                                                       std::move(steps));
}

bool isAvailable(const LocalMediaReference &source)
{
    return source.state == LocalMediaAvailability::available;
}

} // namespace

// Ends any earlier relink and the running folder search, then starts the relink as a task. Without
// a coordinator it returns nothing, though the earlier relink has already been cancelled.
std::optional<TaskHandle> AppModel::relinkLocalMedia(TimelineAssetID assetID, QUrl url)
{
    cancelLocalMediaRelink(true);
    if (!m_localMedia.coordinator)
        return std::nullopt;
    const Generation timeline = m_xml.timelineGeneration;
    // Read after the cancel above, so the new run carries the number as that call left it.
    const Generation relink = m_gating.localMediaRelinkGeneration;
    // A finished search replaces the whole source list and could undo the relinked entry, so it is
    // cancelled and its generation retired first.
    cancelLocalMediaRelativeResolution(LocalMediaSearchState::idle());
    publish(m_gating.localMediaRelinkState, LocalMediaRelinkState::relinking(assetID));

    QPointer<AppModel> self(this);
    // The task gets its own copy of the coordinator, so a later reset of the model's field does
    // not affect it.
    m_gating.localMediaRelinkTask = startNamedTask(
        std::nullopt, std::nullopt,
        [self, coordinator = *m_localMedia.coordinator, assetID, url, timeline,
         relink](std::stop_token stop) -> QCoro::Task<void> {
            if (!self)
                co_return;
            co_await self->runLocalMediaRelink(coordinator, assetID, url, timeline, relink, stop);
        });
    return m_gating.localMediaRelinkTask;
}

// Binds the chosen file under a time-out, then sorts the outcome: cancelled and stale runs leave
// without a trace, failures are shown, and a success replaces the one source in the list.
QCoro::Task<void> AppModel::runLocalMediaRelink(TimelineLocalMediaCoordinator coordinator,
                                                TimelineAssetID assetID, QUrl url,
                                                Generation timelineGeneration, Generation relinkGeneration,
                                                std::stop_token stop)
{
    QPointer<AppModel> self(this);
    using Bound = std::expected<LocalMediaReference, LocalMediaFailure>;
    TimedOperation<Bound> operation = [coordinator, assetID, url](std::stop_token s) {
        return bindRelinkedFile(coordinator, assetID, url, std::move(s));
    };
    const auto result = co_await withTimelineOperationTimeout<Bound>(stop, m_clocks.timelineOperationTimeout,
                                                                     std::nullopt, std::move(operation));
    if (!self || stop.stop_requested())
        co_return;
    // A cancelled run publishes nothing and leaves the state to whoever cancelled it. A time-out
    // is not caught here and goes on to the failure branch.
    if (!result && result.error() == TimelineOperationTimeoutError::cancelled)
        co_return;
    if (result && !*result && (*result).error().isCancelled())
        co_return;
    // If relink 3 finishes when the generation is already 4, it must neither clear the task handle
    // of 4 nor publish over its state.
    if (timelineGeneration != m_xml.timelineGeneration ||
        relinkGeneration != m_gating.localMediaRelinkGeneration)
        co_return;

    // A time-out and a failed binding share one state and one message. The outer result is tested
    // first, since the inner one exists only when the outer succeeded.
    if (!result || !*result) {
        m_gating.localMediaRelinkTask = {};
        publish(m_gating.localMediaRelinkState, LocalMediaRelinkState::failed(assetID));
        publish(m_localMedia.message, std::optional(relinkFailedMessage));
        qCInfo(lcApp, "local media relink failed");
        co_return;
    }

    const LocalMediaReference &relinked = **result;
    // Starts from the list as it is now, not as it was when the relink began, so changes to other
    // sources are kept.
    QList<LocalMediaReference> sources = m_timeline.mediaSources;
    const auto found = std::find_if(sources.begin(), sources.end(), [&](const LocalMediaReference &source) {
        return source.assetID == relinked.assetID;
    });
    m_gating.localMediaRelinkTask = {};
    if (found == sources.end()) {
        // The list no longer holds the source: nothing to show, but the relink has ended.
        publish(m_gating.localMediaRelinkState, LocalMediaRelinkState::idle());
        co_return;
    }
    *found = relinked;
    publish(m_timeline.mediaSources, std::move(sources));
    publish(m_gating.localMediaRelinkState, LocalMediaRelinkState::idle());
    publish(m_localMedia.message, std::optional<QString>());
    refreshProjectTimelineSummaryDraft();
    // Has to follow the publication of the sources, because the mixdown it may start is judged
    // against that list.
    resumeMaterialsReconnectAfterLocalMediaChange();
}

// Starts any of the folder searches; they differ only in the function passed in. One search runs
// at a time, as a new call cancels the last one and retires its generation.
std::optional<TaskHandle> AppModel::startLocalMediaRelativeResolution(LocalMediaSearchOperation search)
{
    m_gating.localMediaRelativeResolutionTask.cancel();
    // The new number is the one captured: from 4 it becomes 5, and a late result of search 4 is
    // dropped. It is raised before the coordinator test, so an old search cannot cover the failure
    // published there either.
    const Generation searchGeneration = ++m_gating.localMediaSearchGeneration;
    const Generation timeline = m_xml.timelineGeneration;
    if (!m_localMedia.coordinator) {
        // A restored timeline whose file cannot be read again names its media but not where they
        // were: the editor is told to choose the timeline again, where a search would do nothing.
        publish(m_timeline.mediaSearchState,
                LocalMediaSearchState::failed(LocalMediaSearchFailure::timelineUnavailable));
        publish(m_localMedia.message, std::optional(timelineUnavailableMessage));
        qCInfo(lcApp, "media folder search without a readable timeline");
        return std::nullopt;
    }

    // Every source that is not available counts as missing. With 10 sources and 7 available, the
    // first state shown is {0, 3, 0}.
    const auto missing =
        std::count_if(m_timeline.mediaSources.begin(), m_timeline.mediaSources.end(),
                      [](const LocalMediaReference &source) { return !isAvailable(source); });
    // Published before the task starts, since progress reports are accepted only while the state
    // is searching.
    publish(m_timeline.mediaSearchState, LocalMediaSearchState::searching({0, missing, 0}));
    publish(m_localMedia.message, std::optional<QString>());

    QPointer<AppModel> self(this);
    m_gating.localMediaRelativeResolutionTask =
        startNamedTask(std::nullopt, std::nullopt,
                       [self, search = std::move(search), coordinator = *m_localMedia.coordinator, timeline,
                        searchGeneration](std::stop_token stop) -> QCoro::Task<void> {
                           if (!self)
                               co_return;
                           co_await self->runLocalMediaRelativeResolution(search, coordinator, timeline,
                                                                          searchGeneration, stop);
                       });
    return m_gating.localMediaRelativeResolutionTask;
}

// Runs one search under the idle time-out and publishes its outcome, provided that both the
// timeline and the search are still the ones it was started for.
QCoro::Task<void> AppModel::runLocalMediaRelativeResolution(LocalMediaSearchOperation search,
                                                            TimelineLocalMediaCoordinator coordinator,
                                                            Generation timelineGeneration,
                                                            Generation searchGeneration, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    // Reports are posted as tasks with both generations attached, so each is checked when it
    // arrives rather than when it was sent.
    TimelineLocalMediaCoordinator::Progress progress = [self, timelineGeneration,
                                                        searchGeneration](LocalMediaSearchProgress report) {
        postRelativeResolutionProgress(self, report, timelineGeneration, searchGeneration);
    };
    // One time-out for the whole search (adding the folder, the walk and the roots), begun anew
    // whenever the search moves on.
    TimeoutBody timer = timelinePreparationTimer(m_clocks.timelinePreparationTimeout,
                                                 TimelinePreparationBoundary::storedRootResolution);
    // The search function, coordinator and progress are copied into the operation, which therefore
    // does not touch the model directly.
    ProgressingOperation<ResolutionOutcome> operation = [search, coordinator, progress](WorkProgress steps,
                                                                                        std::stop_token s) {
        return resolveRelatively(search, coordinator, progress, std::move(steps), std::move(s));
    };
    auto result =
        co_await withTimelineIdleTimeout<ResolutionOutcome>(stop, std::move(timer), std::move(operation));
    if (!self || stop.stop_requested())
        co_return;
    // Whoever cancels also publishes the state that should follow, so a cancelled run must not
    // write one of its own.
    if (!result && result.error() == TimelineOperationTimeoutError::cancelled)
        co_return;
    if (result && !*result && (*result).error().isCancelled())
        co_return;
    // Checked before the task handle is cleared below; a superseded search would otherwise drop
    // the handle of its successor.
    if (timelineGeneration != m_xml.timelineGeneration ||
        searchGeneration != m_gating.localMediaSearchGeneration)
        co_return;

    // Cancellation has already left above, so a failed outer result is shown as a time-out here.
    if (!result) {
        publish(m_timeline.mediaSearchState,
                LocalMediaSearchState::failed(LocalMediaSearchFailure::timedOut));
        m_gating.localMediaRelativeResolutionTask = {};
        publish(m_localMedia.message, std::optional(searchTimedOutMessage));
        qCInfo(lcApp, "selected media folder search timed out");
        co_return;
    }
    if (!*result) {
        m_gating.localMediaRelativeResolutionTask = {};
        // This one error returns the search to idle with no message. Every other failure is shown
        // as an unavailable folder.
        if ((*result).error().error() == LocalMediaResolutionError::bookmarkMissing) {
            publish(m_timeline.mediaSearchState, LocalMediaSearchState::idle());
            publish(m_localMedia.message, std::optional<QString>());
            co_return;
        }
        publish(m_timeline.mediaSearchState,
                LocalMediaSearchState::failed(LocalMediaSearchFailure::folderUnavailable));
        publish(m_localMedia.message, std::optional(searchFailedMessage));
        qCInfo(lcApp, "selected media folder search failed");
        co_return;
    }

    TimelineLocalMediaLoad found = std::move(**result);
    // Worked out before the list is moved away. all_of is true for an empty list, so a timeline
    // without sources gives no message.
    const bool anyMissing = !std::all_of(found.sources.begin(), found.sources.end(), isAvailable);
    publish(m_timeline.mediaSources, std::move(found.sources));
    publish(m_timeline.mediaRoots, std::move(found.roots));
    // Completed means that the walk ended, not that everything was found. With 9 of 10 sources
    // available the state is still completed, and the message says that some media is missing.
    publish(m_timeline.mediaSearchState, LocalMediaSearchState{LocalMediaSearchState::Kind::completed, {}});
    m_gating.localMediaRelativeResolutionTask = {};
    publish(m_localMedia.message, anyMissing ? std::optional(sourcesMissingMessage) : std::nullopt);
    refreshProjectTimelineSummaryDraft();
    // Comes after the new sources are published, for the same reason as after a relink: the
    // mixdown is judged against them.
    resumeMaterialsReconnectAfterLocalMediaChange();
}

// Returns the search without running it; startLocalMediaRelativeResolution does that. The folder
// is kept by value and copied at the call, so the function can itself be copied and still hold its
// folder.
AppModel::LocalMediaSearchOperation AppModel::searchNewMediaFolder(QUrl folder)
{
    return
        [folder](TimelineLocalMediaCoordinator coordinator, TimelineLocalMediaCoordinator::Progress progress,
                 WorkProgress steps, std::stop_token stop) {
            return searchAddedFolder(std::move(coordinator), folder, std::move(progress), std::move(steps),
                                     std::move(stop));
        };
}

// The root and folder are kept by value for the same reason as in searchNewMediaFolder. The root
// is replaced only when the search runs, not when this is called.
AppModel::LocalMediaSearchOperation AppModel::searchReplacedMediaRoot(LocalMediaRootID rootID, QUrl folder)
{
    return [rootID, folder](TimelineLocalMediaCoordinator coordinator,
                            TimelineLocalMediaCoordinator::Progress progress, WorkProgress steps,
                            std::stop_token stop) {
        return searchReplacedFolder(std::move(coordinator), rootID, folder, std::move(progress),
                                    std::move(steps), std::move(stop));
    };
}

// Captures nothing and adds no folder: it goes through the media roots the resolver already has.
AppModel::LocalMediaSearchOperation AppModel::searchFoundMediaAgain()
{
    return [](TimelineLocalMediaCoordinator coordinator, TimelineLocalMediaCoordinator::Progress progress,
              WorkProgress steps, std::stop_token stop) {
        return coordinator.resolveInMediaRoots(std::move(progress), std::move(stop), std::move(steps));
    };
}

// Ends the search and publishes the state the caller picked, such as idle before a relink.
void AppModel::cancelLocalMediaRelativeResolution(LocalMediaSearchState publishing)
{
    m_gating.localMediaRelativeResolutionTask.cancel();
    m_gating.localMediaRelativeResolutionTask = {};
    // Cancelling is only a request. Raising the generation makes sure that a search which still
    // finishes, and its reports under way, are dropped by their checks.
    ++m_gating.localMediaSearchGeneration;
    publish(m_timeline.mediaSearchState, std::move(publishing));
}

// Applies the same checks as a report from a running search, so an outdated generation has no
// effect.
void AppModel::reportRelativeResolutionProgress(LocalMediaSearchProgress progress,
                                                Generation timelineGeneration, Generation searchGeneration)
{
    postRelativeResolutionProgress(QPointer<AppModel>(this), progress, timelineGeneration, searchGeneration);
}

// Takes a guarded pointer instead of using this, since the model may be gone by the time the
// posted task runs.
void AppModel::postRelativeResolutionProgress(QPointer<AppModel> model, LocalMediaSearchProgress progress,
                                              Generation timelineGeneration, Generation searchGeneration)
{
    startNamedTask(
        std::nullopt, std::nullopt,
        [model, progress, timelineGeneration, searchGeneration](std::stop_token) -> QCoro::Task<void> {
            AppModel *self = model.data();
            // A report that arrives after the search has ended never brings it back.
            if (self && timelineGeneration == self->m_xml.timelineGeneration &&
                searchGeneration == self->m_gating.localMediaSearchGeneration &&
                self->m_timeline.mediaSearchState.kind == LocalMediaSearchState::Kind::searching)
                self->publish(self->m_timeline.mediaSearchState, LocalMediaSearchState::searching(progress));
            co_return;
        });
}

// Rebuilds the summary draft from the loaded preview; without one the existing draft is left as it
// is.
void AppModel::refreshProjectTimelineSummaryDraft()
{
    const TimelinePreview *preview = m_timeline.previewState.loadedPreview();
    if (!preview)
        return;
    // A timeline with no prepared file has no name of its own to show, so a general one is used.
    const QString filename = m_xml.prepared ? m_xml.prepared->filename : importedTimelineName;
    makeProjectTimelineSummaryDraft(
        preview->response, filename,
        MaterialsLocalXMLOverviewParser::drawnClipCount(preview->response, currentPreparedProjectXMLData()));
}

// Picks up a waiting reconnect once media has been found or relinked. Nothing happens without a
// pending intent for this timeline and a loaded preview.
void AppModel::resumeMaterialsReconnectAfterLocalMediaChange()
{
    const auto &pending = m_gating.reconnectIntent;
    const TimelinePreview *loaded = m_timeline.previewState.loadedPreview();
    if (!pending || pending->timelineGeneration != m_xml.timelineGeneration || !loaded)
        return;
    // Copied because loaded points into the preview state, which the calls below might change.
    const TimelinePreview preview = *loaded;
    // The test above only sorts out the plain cases; this call has the last word on whether the
    // intent may still be used.
    const auto intent = validMaterialsReconnectIntent(m_xml.timelineGeneration);
    if (!intent)
        return;
    // Both IDs are needed, because startTimelineSummaryResolution dereferences them without a
    // test. The mixdown below does not depend on them and starts either way.
    if (intent->canonicalXMLFileID && intent->canonicalXMLContextID) {
        const bool receiptMatches =
            uploadReceiptMatchesCurrentXML(intent->projectID, *intent->canonicalXMLFileID);
        startTimelineSummaryResolution(*intent, receiptMatches);
    }
    startReconnectMixdown(preview);
}

// Unlike the resume after a media change, this also publishes the intent's XML as resolved. True
// means that the intent was valid; it does not promise that a mixdown started.
bool AppModel::resumeMaterialsReconnect(TimelinePreview preview, Generation timelineGeneration)
{
    const auto intent = validMaterialsReconnectIntent(timelineGeneration);
    if (!intent)
        return false;
    if (intent->canonicalXMLFileID && intent->canonicalXMLContextID) {
        const auto xml = CurrentXMLMaterialHydrationState::resolved(
            intent->projectID, *intent->canonicalXMLFileID, *intent->canonicalXMLContextID,
            FileLifecycleStatus::ready);
        const std::optional<QString> digest = intent->canonicalXMLStorageSHA256;
        publishMaterials(
            [xml, digest](ProjectMaterialsState::Draft &draft) { draft.setXMLHydration(xml, digest); });
        // Read after the publication above, so the receipt check and the upload reconciliation
        // both work from materials that include the XML just set.
        const ProjectMaterialsState published = effectiveMaterials();
        const bool receiptMatches =
            uploadReceiptMatchesCurrentXML(intent->projectID, *intent->canonicalXMLFileID, published);
        reconcileXMLUploadWithMaterials(intent->projectID, published);
        startTimelineSummaryResolution(*intent, receiptMatches);
    }
    startReconnectMixdown(preview);
    return true;
}

// Both canonical XML IDs must be present in the intent; the callers test them before they come
// here.
void AppModel::startTimelineSummaryResolution(MaterialsReconnectIntent intent, bool persistLocalDraft)
{
    // The summary store answers asynchronously; the resolution guards its own publication and takes
    // its turn among the summary's steps now.
    QPointer<AppModel> self(this);
    // The turn is taken here rather than inside the task, so the order among the summary's steps
    // follows the calls and not the moment each task begins. Sharing it lets the closure keep it
    // for the resolution.
    auto turn = std::make_shared<TimelineSummaryTurn>(m_xml.summarySteps);
    startNamedTask(std::nullopt, std::nullopt,
                   [self, intent, persistLocalDraft, turn](std::stop_token) -> QCoro::Task<void> {
                       if (!self)
                           co_return;
                       co_await self->resolveTimelineSummary(intent.projectID, *intent.canonicalXMLFileID,
                                                             *intent.canonicalXMLContextID, persistLocalDraft,
                                                             turn);
                   });
}

// Starts the mixdown if the clips and sources allow it. Otherwise it only logs, so the reconnect
// can be tried again after the next media change.
void AppModel::startReconnectMixdown(const TimelinePreview &preview)
{
    const auto clips = audioMixdownClips(preview);
    if (!clips) {
        qCInfo(lcApp) << "reconnected timeline has no usable mixdown plan";
        return;
    }
    // The block is looked up only after a refusal. If it finds none among the sources, nothing is
    // logged, as the refusal had another cause.
    if (canStartLocalAudioMixdown(*clips))
        startTimelineAudioMixdown(preview);
    else if (const auto block = mixdownSourcesBlock(*clips, m_timeline.mediaSources))
        qCInfo(lcApp) << "reconnected timeline mixdown is blocked by its sources:" << int(*block);
}

// An asset ID means that the picker was opened to relink that source, so its relink is marked as
// failed. Without one the failure belongs to the folder search. Neither case cancels a running
// task or changes a generation.
void AppModel::reportLocalMediaPickerFailure(std::optional<TimelineAssetID> assetID, QString message)
{
    if (assetID)
        publish(m_gating.localMediaRelinkState, LocalMediaRelinkState::failed(std::move(*assetID)));
    else
        publish(m_timeline.mediaSearchState,
                LocalMediaSearchState::failed(LocalMediaSearchFailure::folderUnavailable));
    // The caller's text is shown unchanged in both cases, so it must already be fit for display.
    publish(m_localMedia.message, std::optional(std::move(message)));
}

} // namespace tavlin
