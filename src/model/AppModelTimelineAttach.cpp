// Attaching a chosen timeline: the resets, the sanitising under its time-out and the bookmark
// of the source that lets the timeline come back after a relaunch.
#include "model/AppModelFlowStates.h"

#include "platform/LogCategories.h"

#include <QPointer>

#include <algorithm>
#include <atomic>

namespace tavlin {

namespace {

// This text serves three cases: an unreadable file, an error value the switch in sanitizerMessage
// does not match, and a sanitising failure that carries no error value.
const QString couldNotReadTimelineText = QStringLiteral("Tavlin could not read this timeline.");
const QString couldNotPersistTimelineText =
    QStringLiteral("Tavlin could not save this timeline for relaunch. Choose it again to retry.");

// The switch has no default on purpose of checking: a compiler that warns about unhandled
// enumerators will point here when one is added. Until it has its own text, such a value falls
// through to the general message at the end.
QString sanitizerMessage(TimelineSanitizerError error)
{
    switch (error) {
    case TimelineSanitizerError::unsupportedFile:
        return QStringLiteral("Choose a safe .fcpxml, .fcpxmld, or .xml timeline.");
    case TimelineSanitizerError::notRegularFile:
        return QStringLiteral("This timeline or Final Cut package is not a safe regular source.");
    case TimelineSanitizerError::unreadable:
        return couldNotReadTimelineText;
    case TimelineSanitizerError::invalidXML:
        return QStringLiteral("This file is not a valid XML timeline.");
    case TimelineSanitizerError::residualLocalLocator:
        return QStringLiteral("This timeline contains an unsupported local media reference.");
    case TimelineSanitizerError::identityUnavailable:
        return QStringLiteral("Tavlin could not load the local timeline identity key.");
    }
    return couldNotReadTimelineText;
}

// The number shown is the limit that was exceeded, not the size of the chosen file.
QString timelineTooLargeText(SizeLimitExceeded limit)
{
    return QStringLiteral("This timeline is larger than %1 MB, the most Tavlin can read.")
        .arg(sizeLimitMegabytes(limit.limitBytes));
}

using BookmarkResult = std::expected<void, TimelineLocatorRederivationError>;

// Saves the bookmark and reads it back; anything but the same bytes is a failure.
QCoro::Task<BookmarkResult> saveSourceBookmark(std::shared_ptr<TimelineLocatorRederiver> rederiver,
                                               QByteArray bookmark)
{
    // Every way of failing here ends in this one error: no store, a failed save, a failed load,
    // nothing stored, or different bytes. The caller therefore needs only a yes or no.
    const auto failed = std::unexpected(TimelineLocatorRederivationError::persistenceFailed);
    if (!rederiver->store)
        co_return failed;
    // The local copy keeps the store alive while the coroutine is suspended, even if the
    // rederiver's own pointer changes meanwhile. The rederiver and the bookmark are taken by value
    // for the same reason.
    const std::shared_ptr<TimelineSourceBookmarkStore> store = rederiver->store;
    auto saving = store->save(bookmark);
    const auto saved = co_await std::move(saving);
    if (!saved)
        co_return failed;
    auto loading = rederiver->loadSourceBookmark();
    const auto loaded = co_await std::move(loading);
    // The order of the tests matters: the load may have failed, it may have succeeded with nothing
    // stored, and only then is there a bookmark to compare. A save that reported success but left
    // nothing behind counts as a failure.
    if (!loaded || !*loaded || **loaded != bookmark)
        co_return failed;
    co_return {};
}

} // namespace

WorkProgress AppModel::timelineReadProgress(Generation generation, std::shared_ptr<std::atomic<bool>> reading)
{
    // The reading may outlive the model, so the callback holds a guarded pointer and merely passes
    // it on. It is first looked at inside the task started below.
    QPointer<AppModel> model(this);
    // Starting at -1 lets a first report of 0 percent through, since no real percentage equals it.
    // The value is shared, so copies of the callback filter against the same last percentage.
    auto shown = std::make_shared<std::atomic<int>>(-1);
    return WorkProgress([model, generation, reading, shown](WorkAmount amount) {
        // Without a positive total there is no percentage to give, and a total of zero would
        // divide by zero below.
        if (amount.total <= 0)
            return;
        // Whole percent, and each only once: the reading reports far more often than that.
        const int percent = int(std::clamp<std::int64_t>(amount.done * 100 / amount.total, 0, 99));
        // The exchange stores the new percentage and returns the previous one in a single step, so
        // reports of 12, 12 and 13 start two tasks, not three. The clamp above caps the value: 50
        // of 200 gives 25, while 200 of 200 gives 99, so a finished read is shown by clearing the
        // percentage rather than by 100.
        if (shown->exchange(percent) == percent)
            return;
        startNamedTask(std::nullopt, std::nullopt,
                       [model, generation, reading, percent](std::stop_token) -> QCoro::Task<void> {
                           // The task runs later than the report, so everything is checked again
                           // here. The generation test covers a newer attach, whose progress must
                           // not be mixed with that of the older file.
                           AppModel *self = model.data();
                           // A report that arrives after the sanitising has ended never brings it back.
                           if (self && reading->load() && self->m_xml.timelineGeneration == generation)
                               self->publish(self->m_timeline.readPercent, std::optional(percent));
                           co_return;
                       });
    });
}

// Runs one attach from start to end: it resets what belonged to the previous timeline, sanitises
// the file, keeps its bookmark and hands the result to previewAttachedTimeline. Each suspension
// lets the model be destroyed or another timeline be chosen, so after each one the code checks the
// guarded pointer before touching a member and the generation before publishing a result. The
// arguments are taken by value because they must outlive those suspensions.
QCoro::Task<void> AppModel::attachTimeline(QUrl url, std::stop_token stop)
{
    using AttachmentKind = LocalTimelineAttachmentState::Kind;
    const QString filename = url.fileName();

    publish(m_audio.selectedUploadLanguage, std::nullopt);
    const std::optional<ProjectXMLReplacementCandidate> candidate = currentProjectXMLReplacementCandidate();
    // The reset clears the pending candidate, so it is set afterwards.
    resetProjectXMLPreparation(true, true);
    // Whether a candidate exists also decides further down if the bookmark is saved at once or
    // held as a pending source.
    publish(m_xml.pendingReplacementCandidate, candidate);

    // The project is captured before the first suspension, so a later failure is booked on the
    // project the attach began for, even when another one has been opened since.
    const std::optional<QUuid> project = m_projects.selectedProjectID;
    if (project) {
        beginLocalTimelineSelection(*project);
        beginLocalTimelineAttachment(*project, TimelineImportPhase::readingXML);
    }
    m_xml.restoredPreviewIdentity.reset();
    // previewAttachedTimeline takes a receipt for its project as the sign that the local XML was
    // kept. A receipt left from the previous timeline would make it report a failed attach as a
    // mere cloud verification failure.
    publish(m_timeline.xmlReceipt, std::nullopt);
    // State and hash are dropped together because canonicalXMLReconnectIdentity reads them as one
    // identity; a hash without its XML would describe the wrong file.
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.xml = CurrentXMLMaterialHydrationState::idle();
        draft.xmlStorageSHA256.reset();
    });
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.timelineSummary = ProjectTimelineSummaryState::reconnectRequired();
    });
    // Taking a new number makes every attach still running stale: one that holds 4 finds 5 at its
    // next check and stops publishing.
    const Generation generation = ++m_xml.timelineGeneration;
    // Ties a waiting reconnect to this attach, which endTimelineChoiceWithoutFile later relies on
    // to recognise it. Wrapping the intent's project in an optional makes the comparison false
    // when no project is open.
    if (m_gating.reconnectIntent && std::optional(m_gating.reconnectIntent->projectID) == project)
        m_gating.reconnectIntent->timelineGeneration = generation;
    publish(m_timeline.previewState, TimelinePreviewState::loading(filename));
    publish(m_timeline.importPhase, TimelineImportPhase::readingXML);
    publish(m_timeline.readPercent, std::optional<int>());

    QPointer<AppModel> self(this);
    // Shared ending for all sanitising failures. It captures the model and the coroutine's locals
    // by reference, so it may be called only after the guarded pointer has been tested and before
    // the coroutine returns.
    const auto failSanitizing = [&](std::optional<TimelineSanitizerError> error, bool timedOut,
                                    bool cancelled, const TimelineSanitizerFailure *failure = nullptr) {
        // A newer attach owns the published state by now, so a stale failure stays silent.
        if (m_xml.timelineGeneration != generation)
            return;
        // A cancellation closes the attachment but is not shown as an import failure, and it
        // leaves the reconnect alone.
        if (cancelled) {
            if (project)
                finishLocalTimelineAttachment(*project, AttachmentKind::failed);
            return;
        }
        publish(m_timeline.importPhase, TimelineImportPhase::failed);
        if (timedOut) {
            publish(m_timeline.previewState,
                    TimelinePreviewState::plain(TimelinePreviewState::Kind::timedOut));
            if (project)
                finishLocalTimelineAttachment(*project, AttachmentKind::failed);
            cancelMaterialsReconnect(generation, false);
            qCInfo(lcApp, "timeline sanitization timed out");
            return;
        }
        if (project)
            finishLocalTimelineAttachment(*project, AttachmentKind::failed);
        // Only this error also clears the media sources, the media roots and the media message,
        // along with the coordinator behind them.
        if (error == TimelineSanitizerError::residualLocalLocator) {
            m_localMedia.coordinator.reset();
            publish(m_timeline.mediaSources, QList<LocalMediaReference>());
            publish(m_timeline.mediaRoots, QList<LocalMediaRootReference>());
            publish(m_localMedia.message, std::optional<QString>());
        }
        // The most specific explanation wins: an exceeded size limit first, then a markup limit or
        // a place in the file, and otherwise the plain text for the error. With both a size limit
        // and a place, the size limit is shown.
        if (failure && failure->sizeLimit)
            publish(m_timeline.previewState,
                    TimelinePreviewState::tooLarge(timelineTooLargeText(*failure->sizeLimit),
                                                   *failure->sizeLimit));
        else if (failure && (failure->markupLimit || failure->place))
            publish(m_timeline.previewState,
                    TimelinePreviewState::refused(error ? sanitizerMessage(*error) : couldNotReadTimelineText,
                                                  failure->markupLimit, failure->place));
        else
            publish(m_timeline.previewState,
                    TimelinePreviewState::invalidFile(error ? sanitizerMessage(*error)
                                                            : couldNotReadTimelineText));
        cancelMaterialsReconnect(generation, false);
    };

    // The sanitizer is always present here: a project without its own identity key gets the
    // fallback one, so identityUnavailable can only come from the sanitizing itself. A large
    // timeline on a slow machine takes long; only a sanitizing that stops moving times out.
    TimeoutBody timer = timelinePreparationTimer(m_clocks.timelinePreparationTimeout,
                                                 TimelinePreparationBoundary::sanitization);
    // The operation captures copies and not the model, so it can go on running after the model is
    // gone.
    ProgressingOperation<TimelineSanitizeResult> operation =
        [sanitize = m_clocks.timelineSanitizeOperation, sanitizer = m_timeline.sanitizer,
         path = url.toLocalFile()](WorkProgress progress, std::stop_token s) {
            return sanitize(sanitizer, path, std::move(progress), std::move(s));
        };
    const auto reading = std::make_shared<std::atomic<bool>>(true);
    auto racing = withTimelineIdleTimeout<TimelineSanitizeResult>(
        stop, std::move(timer), std::move(operation), timelineReadProgress(generation, reading));
    auto raced = co_await std::move(racing);
    // The flag is lowered before anything else, even before the model is tested. Otherwise a
    // progress task still queued could put a percentage back after it is cleared below.
    reading->store(false);
    if (!self)
        co_return;
    // A newer attach may already be showing its own percentage, which must not be cleared from
    // here.
    if (m_xml.timelineGeneration == generation)
        publish(m_timeline.readPercent, std::optional<int>());
    // The result has two layers: the outer one says whether the race ended in a time-out or a
    // cancellation, the inner one whether the sanitising itself succeeded.
    if (!raced) {
        // A requested stop takes precedence: if the time runs out while a stop is pending, the
        // attach counts as cancelled and no time-out is shown.
        const bool timedOut =
            raced.error() == TimelineOperationTimeoutError::exceeded && !stop.stop_requested();
        failSanitizing(std::nullopt, timedOut, !timedOut);
        co_return;
    }
    if (!*raced) {
        const TimelineSanitizerFailure &failure = (*raced).error();
        if (failure.isCancelled() || stop.stop_requested())
            failSanitizing(std::nullopt, false, true);
        else
            failSanitizing(failure.error() ? std::optional(*failure.error()) : std::nullopt, false, false,
                           &failure);
        co_return;
    }
    // The sanitising can finish successfully just as a stop is requested, so success alone is not
    // enough to go on.
    if (stop.stop_requested()) {
        failSanitizing(std::nullopt, false, true);
        co_return;
    }
    if (m_xml.timelineGeneration != generation)
        co_return;

    SanitizedTimeline sanitized = std::move(**raced);
    publish(m_timeline.importPhase, TimelineImportPhase::parsing);
    if (project)
        beginLocalTimelineAttachment(*project, TimelineImportPhase::parsing);
    // The service may get another name than the one on disk. The receipt below keeps the local
    // filename, while the prepared XML and the preview request use this one.
    const QString name = sanitized.cloudFilename.value_or(filename);

    // Read again after the suspension, as the selection may have changed. Without an open project
    // or a rederiver the whole block is skipped, no receipt is published, and the preview stage
    // publishes the prepared XML itself.
    const std::optional<QUuid> owner = m_projects.selectedProjectID;
    const std::shared_ptr<TimelineLocatorRederiver> rederiver = m_timeline.locatorRederiver;
    if (owner && rederiver) {
        const auto failPersistence = [&] {
            if (m_xml.timelineGeneration != generation)
                return;
            setLocalTimelineRestorationState(LocalTimelinePersistenceFailure::bookmarkSaveFailed, *owner,
                                             std::nullopt);
            publish(m_timeline.importPhase, TimelineImportPhase::failed);
            publish(m_timeline.previewState, TimelinePreviewState::invalidFile(couldNotPersistTimelineText));
            finishLocalTimelineAttachment(*owner, AttachmentKind::failed);
            cancelMaterialsReconnect(generation, false);
        };
        const auto source = rederiver->prepareSource(url);
        if (!source) {
            failPersistence();
            co_return;
        }
        if (candidate) {
            // The service already holds an XML for the project: the source is saved only once
            // the replacement is confirmed.
            publish(m_attach.pendingSource,
                    std::optional(PendingTimelineSource{*owner, generation, *source, rederiver}));
        } else {
            auto saving = saveSourceBookmark(rederiver, source->bookmark);
            const BookmarkResult saved = co_await std::move(saving);
            if (!self)
                co_return;
            if (!saved) {
                failPersistence();
                co_return;
            }
        }
        // The save above may have suspended, so both the attach and the open project must still be
        // the same before a receipt is written for the owner.
        if (m_xml.timelineGeneration != generation || m_projects.selectedProjectID != owner)
            co_return;

        const LocalTimelineXMLReceipt receipt{*owner, filename, sanitized.xml.size(),
                                              LocalTimelineXMLReceipt::Provenance::selected};
        const PreparedProjectXML prepared{sanitized.xml, name, owner, generation, sanitized.rawInputSHA256};
        publish(m_timeline.xmlReceipt, std::optional(receipt));
        publish(m_xml.prepared, std::optional(prepared));
        // While a source is pending, the timeline already confirmed stays the remembered one.
        // Continuity and the canonical selection evidence change only when this timeline does not
        // wait for a confirmation.
        if (!m_attach.pendingSource)
            rememberLocalTimelineContinuity(receipt, prepared);
        reconcileXMLUploadWithMaterials(*owner, std::nullopt);
        if (!m_attach.pendingSource)
            demoteCanonicalSelectionEvidence(std::nullopt, *owner);
        publish(m_timeline.importPhase, TimelineImportPhase::ready);
        finishLocalTimelineAttachment(*owner, AttachmentKind::localReady);
        publish(m_timeline.restorationState,
                LocalTimelineRestorationState::make(LocalTimelineRestorationState::Kind::ready, *owner));
    }
    // The local part is done, so the attachment moves from localReady to waiting for the service's
    // verdict, which the preview stage delivers.
    if (project)
        finishLocalTimelineAttachment(*project, AttachmentKind::cloudVerifying);

    // The sanitised timeline is moved away here, so the receipt and the prepared XML had to read
    // it earlier.
    TimelineAttachment attachment{url, generation, project, name, std::move(sanitized)};
    co_await previewAttachedTimeline(std::move(attachment), stop);
}

} // namespace tavlin
