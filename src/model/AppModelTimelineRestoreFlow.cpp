// Restoring a project's timeline after a relaunch from what this machine kept: the preview
// snapshot, the selection evidence and the source bookmark. Never calls the service.
#include "model/AppModelFlowStates.h"

#include "media/LocalMediaChangedSources.h"
#include "media/TimelineAssetKeyRule.h"
#include "media/TimelinePlayedSources.h"
#include "media/TimelinePreviewSnapshotStore.h"
#include "platform/LogCategories.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tavlin {

namespace {

using Restoration = LocalTimelineRestorationState;
using Attachment = LocalTimelineAttachmentState;

// Rebuilds a project's timeline from local records, taking the first that is there: the stored
// preview snapshot, then the selection evidence, then the source bookmark. runTimelineRestore
// reads the first two and hands over to one path, which fills the preview, attachment and XML
// state. With a snapshot or evidence the preview is shown first with its media marked as needing
// relink, and the source is reopened later to find their paths. All this state is shared with the
// rest of the model, so the paths test the attempt and stop token again after waiting and leave
// quietly once another attempt has taken over.
const QString restoredTimelineName = QStringLiteral("Restored timeline.xml");
const QString mediaNeedsLocatingMessage = QStringLiteral("Timeline source media needs to be located again.");
const QString mediaStillMissingMessage = QStringLiteral("Timeline source media still needs to be located.");

// Counted in UTF-8 bytes, not in QString's UTF-16 units. The prefix takes 8 bytes, so 252 two-byte
// letters after it give 8 + 504 = 512 and pass, while 253 give 514 and fail.
constexpr qsizetype largestAssetIDBytes = 512;

bool isRestorableAssetID(const QString &fileID)
{
    // The prefix itself is 8 characters long, so the size test turns away an ID with nothing after
    // it.
    return fileID.startsWith(QLatin1StringView("asset://")) && fileID.size() > 8 &&
           fileID.toUtf8().size() <= largestAssetIDBytes && !containsWhitespaceOrNewline(fileID);
}

// Without locators the preview shows the stored response but knows no media paths. The paths call
// this again with the same response once the source has been reopened, so that only the locators
// differ between the two previews.
TimelinePreview previewOf(const TimelinePreviewSnapshotResponse &response,
                          const QHash<QString, QString> &locators = {})
{
    TimelinePreview preview{response.toResponse(), {}};
    for (auto it = locators.cbegin(); it != locators.cend(); ++it)
        preview.locatorByAssetID.insert(it.key(), it.value());
    return preview;
}

} // namespace

void AppModel::finishTimelineRestore(const TimelineRestoreAttempt &attempt)
{
    // An attempt that was replaced can still reach its end later. Without this test it would drop
    // the task handle and the attempt of the restore that replaced it.
    if (m_timeline.restoreAttempt != attempt)
        return;
    m_timeline.restoreTask = {};
    m_timeline.restoreAttempt.reset();
}

QCoro::Task<void> AppModel::runTimelineRestore(TimelineRestoreAttempt attempt, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const QUuid projectID = attempt.projectID;
    // Holds self weakly, so the test is also valid after a wait during which the model was
    // destroyed.
    const auto current = [self, attempt, stop] {
        return self && self->isCurrentTimelineRestoreAttempt(attempt, stop);
    };
    // Captures this directly, which works because its uses all come before the first co_await of
    // this coroutine. A call placed after one would need the self check first.
    const auto record = [this, projectID, attempt, stop](LocalTimelinePersistenceFailure failure) {
        setLocalTimelineRestorationState(failure, projectID, attempt, stop);
    };
    // An attempt stopped before it began still has to release its handle if it is the registered
    // one; for a replaced attempt the call does nothing.
    if (!current()) {
        finishTimelineRestore(attempt);
        co_return;
    }
    publish(m_timeline.restorationState, Restoration::make(Restoration::Kind::restoring, projectID));
    // Cleared before the reads, because the paths publish their final state only while this is
    // empty. A failure left from an earlier attempt would otherwise keep a good restore from
    // becoming ready.
    publish(m_timeline.persistenceFailure, std::nullopt);
    publish(m_xml.restoredSummaryValidationFailed, false);

    std::optional<ProjectTimelineSelectionEvidence> evidence;
    if (m_persistence.evidenceStore) {
        auto read = m_persistence.evidenceStore->timelineSelectionEvidence(projectID);
        // A failed read is recorded but does not end the restore: evidence stays empty and the
        // snapshot is still tried. With corrupt evidence and no snapshot, for example, control
        // goes on to the stored source.
        if (!read) {
            record(read.error() == TimelinePreviewSnapshotStoreError::invalidData
                       ? LocalTimelinePersistenceFailure::evidenceCorrupt
                       : LocalTimelinePersistenceFailure::evidenceReadbackFailed);
        } else if (*read && (*read)->projectID != projectID) {
            record(LocalTimelinePersistenceFailure::evidenceProjectMismatch);
        } else {
            // A successful read that found no record also ends up here and leaves evidence empty,
            // with no failure recorded.
            evidence = std::move(*read);
        }
    }

    std::optional<TimelinePreviewSnapshot> snapshot;
    if (current() && m_timeline.previewSnapshotStore) {
        auto read = m_timeline.previewSnapshotStore->loadSnapshot(projectID);
        if (!read) {
            // A snapshot that cannot be read must not leave an earlier identity behind, since
            // later steps compare against it to tell whether the preview is still the one they
            // started with.
            m_xml.restoredPreviewIdentity.reset();
            publish(m_xml.restoredSummaryValidationFailed, true);
            record(read.error() == TimelinePreviewSnapshotStoreError::invalidData
                       ? LocalTimelinePersistenceFailure::snapshotCorrupt
                       : LocalTimelinePersistenceFailure::snapshotReadbackFailed);
        } else if (*read && (*read)->payload.projectID != projectID) {
            // A snapshot of another project counts as absent, so the evidence or the bookmark gets
            // its turn.
            record(LocalTimelinePersistenceFailure::snapshotProjectMismatch);
            publish(m_xml.restoredSummaryValidationFailed, true);
        } else {
            snapshot = std::move(*read);
        }
    }

    if (!current()) {
        finishTimelineRestore(attempt);
        co_return;
    }
    // The snapshot wins when both records exist, and the evidence is passed along with it. The
    // evidence alone serves as preview only when no usable snapshot was read.
    if (snapshot) {
        co_await restoreTimelineFromSnapshot(std::move(*snapshot), std::move(evidence), projectID, attempt,
                                             stop);
    } else if (evidence) {
        co_await restoreTimelineFromEvidence(std::move(*evidence), projectID, attempt, stop);
    } else {
        co_await restoreTimelineFromStoredSource(projectID, attempt, stop);
    }
    // The chosen path may have waited while the model was destroyed, and finishTimelineRestore
    // touches members.
    if (self)
        finishTimelineRestore(attempt);
}

// Path A: the snapshot is the preview; the evidence only comes along.
QCoro::Task<void>
AppModel::restoreTimelineFromSnapshot(TimelinePreviewSnapshot snapshot,
                                      std::optional<ProjectTimelineSelectionEvidence> evidence,
                                      QUuid projectID, TimelineRestoreAttempt attempt, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const auto current = [self, attempt, stop] {
        return self && self->isCurrentTimelineRestoreAttempt(attempt, stop);
    };
    if (!current())
        co_return;
    // Reset before any restored field is assigned, so that what it clears belongs to the previous
    // timeline.
    resetLocalTimelineState(false, false);
    m_xml.restoredSelectionEvidence = std::move(evidence);
    // Besides naming the preview, this identity is the mark compared after later waits: if another
    // preview has taken its place, the located media are not applied to it.
    const TimelinePreviewSnapshotIdentity identity{snapshot.payload.projectID, snapshot.payload.fileID,
                                                   snapshot.payload.contextID};
    m_xml.restoredPreviewIdentity = identity;
    const TimelinePreview preview = previewOf(snapshot.payload.response);
    publish(m_timeline.previewState, TimelinePreviewState::loaded(preview));
    publish(m_timeline.importPhase, TimelineImportPhase::ready);
    if (m_timeline.attachmentState.kind == Attachment::Kind::idle)
        beginLocalTimelineSelection(projectID);
    finishLocalTimelineAttachment(projectID, Attachment::Kind::localReady);
    // Prepared XML of this project is kept but stamped with the current generation, so that it
    // counts as belonging to the timeline just restored. XML of another project is dropped.
    if (m_xml.prepared && m_xml.prepared->projectID == projectID)
        m_xml.prepared->timelineGeneration = m_xml.timelineGeneration;
    else
        m_xml.prepared.reset();
    publish(m_gating.timelineSummaryDraft, std::nullopt);
    presentRestoredLocalMedia(preview);

    if (!current())
        co_return;
    // Reopens the source only when no receipt exists. It runs before the ready state, as it can
    // fill in the XML that the reconciliation below works with.
    co_await restoreLocalTimelineReceipt(projectID, attempt, stop);
    if (!current())
        co_return;
    reconcileXMLUploadWithMaterials(projectID);
    // Ready speaks of the timeline, not of its media: it is published before the media are looked
    // for. After a recorded failure it is withheld, although the preview is already shown.
    if (!m_timeline.persistenceFailure && current()) {
        publish(m_timeline.restorationState, Restoration::make(Restoration::Kind::ready, projectID));
        qCInfo(lcApp, "timeline restored from the preview snapshot");
    }

    if (!m_timeline.locatorRederiver)
        co_return;
    // The receipt step keeps the XML of the source it opened but not the locators, so the source
    // is opened again here for them.
    const std::optional<SanitizedTimeline> timeline = co_await reopenRestoredTimelineSource(stop);
    if (!timeline || !current() || m_xml.restoredPreviewIdentity != identity ||
        m_timeline.previewState.kind != TimelinePreviewState::Kind::loaded ||
        timeline->locatorByAssetID.isEmpty())
        co_return;
    // Built from the snapshot's response rather than from the reopened source, so the shown
    // timeline stays the same and gains only its media paths.
    const TimelinePreview located = previewOf(snapshot.payload.response, timeline->locatorByAssetID);
    publish(m_timeline.previewState, TimelinePreviewState::loaded(located));
    co_await relinkRestoredLocalMedia(located, identity, attempt, stop);
}

// Path B: the evidence is the preview.
QCoro::Task<void> AppModel::restoreTimelineFromEvidence(ProjectTimelineSelectionEvidence evidence,
                                                        QUuid projectID, TimelineRestoreAttempt attempt,
                                                        std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const auto current = [self, attempt, stop] {
        return self && self->isCurrentTimelineRestoreAttempt(attempt, stop);
    };
    if (current() && evidence.projectID == projectID) {
        resetLocalTimelineState(false, false);
        std::optional<TimelinePreviewSnapshotIdentity> identity;
        // An identity needs canonical status and both IDs. Canonical evidence with a file ID but
        // no context ID, for example, yields none, and the relinking below then expects the
        // identity to be still empty.
        if (evidence.status == ProjectTimelineSelectionEvidenceStatus::canonical &&
            evidence.canonicalFileID && evidence.canonicalContextID)
            identity = TimelinePreviewSnapshotIdentity{projectID, *evidence.canonicalFileID,
                                                       *evidence.canonicalContextID};
        m_xml.restoredPreviewIdentity = identity;
        m_xml.restoredSelectionEvidence = evidence;
        const TimelinePreview preview = previewOf(evidence.response);
        publish(m_timeline.previewState, TimelinePreviewState::loaded(preview));
        publish(m_timeline.importPhase, TimelineImportPhase::ready);
        if (m_timeline.attachmentState.kind == Attachment::Kind::idle)
            beginLocalTimelineSelection(projectID);
        finishLocalTimelineAttachment(projectID, Attachment::Kind::localReady);
        if (m_xml.prepared && m_xml.prepared->projectID == projectID)
            m_xml.prepared->timelineGeneration = m_xml.timelineGeneration;
        else
            m_xml.prepared.reset();
        publish(m_gating.timelineSummaryDraft, std::nullopt);
        presentRestoredLocalMedia(preview);

        // Here the media are located before the receipt step, so ready is published only after
        // that search has ended, unlike on the snapshot path.
        if (m_timeline.locatorRederiver) {
            const std::optional<SanitizedTimeline> timeline = co_await reopenRestoredTimelineSource(stop);
            // Compares the whole evidence, because the identity may be empty and could not tell
            // one such preview from another.
            if (timeline && current() && m_xml.restoredSelectionEvidence == evidence &&
                m_timeline.previewState.kind == TimelinePreviewState::Kind::loaded &&
                !timeline->locatorByAssetID.isEmpty()) {
                const TimelinePreview located = previewOf(evidence.response, timeline->locatorByAssetID);
                publish(m_timeline.previewState, TimelinePreviewState::loaded(located));
                // The media are looked for as after a snapshot: without it the sources the editor
                // found stay listed as missing, and choosing their folder finds nothing, until the
                // timeline is chosen again.
                co_await relinkRestoredLocalMedia(located, identity, attempt, stop);
            }
        }
    }

    if (!current())
        co_return;
    co_await restoreLocalTimelineReceipt(projectID, attempt, stop);
    if (!current())
        co_return;
    reconcileXMLUploadWithMaterials(projectID);
    if (!m_timeline.persistenceFailure && current()) {
        publish(m_timeline.restorationState, Restoration::make(Restoration::Kind::ready, projectID));
        qCInfo(lcApp, "timeline restored from the selection evidence");
    }
}

// Path C: neither snapshot nor evidence; the source bookmark may still bring the timeline back.
QCoro::Task<void> AppModel::restoreTimelineFromStoredSource(QUuid projectID, TimelineRestoreAttempt attempt,
                                                            std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const auto current = [self, attempt, stop] {
        return self && self->isCurrentTimelineRestoreAttempt(attempt, stop);
    };
    // The local copy keeps the rederiver alive over the waits below, even if the model lets go of
    // its own.
    const std::shared_ptr<TimelineLocatorRederiver> rederiver = m_timeline.locatorRederiver;
    if (!rederiver) {
        if (!m_timeline.persistenceFailure && current())
            publish(m_timeline.restorationState,
                    Restoration::make(Restoration::Kind::unavailable, projectID));
        co_return;
    }
    QCoro::Task<TimelineLocatorRederiver::Result<std::optional<QByteArray>>> loading =
        rederiver->loadSourceBookmark();
    const auto stored = co_await std::move(loading);
    if (!current())
        co_return;
    // A bookmark that cannot be read is a persistence failure. Having none stored, handled next,
    // is an ordinary outcome and makes the timeline unavailable.
    if (!stored) {
        qCInfo(lcApp, "timeline source bookmark could not be read");
        setLocalTimelineRestorationState(LocalTimelinePersistenceFailure::bookmarkReadFailed, projectID,
                                         attempt, stop);
        co_return;
    }
    if (!*stored) {
        if (!m_timeline.persistenceFailure)
            publish(m_timeline.restorationState,
                    Restoration::make(Restoration::Kind::unavailable, projectID));
        co_return;
    }
    // The first dereference opens the read result, the second the optional bookmark; both were
    // tested above.
    co_await restoreTimelineFromSourceBookmark(**stored, rederiver, projectID, attempt, stop);
}

QCoro::Task<void> AppModel::restoreTimelineFromSourceBookmark(
    QByteArray bookmark, std::shared_ptr<TimelineLocatorRederiver> rederiver, QUuid projectID,
    TimelineRestoreAttempt attempt, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const auto current = [self, attempt, stop] {
        return self && self->isCurrentTimelineRestoreAttempt(attempt, stop);
    };
    // Reopening runs on a pool thread. The lambda holds copies of the rederiver, bookmark and stop
    // token and does not touch the model, which is changed only after the wait.
    auto reopening =
        QtConcurrent::run([rederiver, bookmark, stop] { return rederiver->reopenSource(bookmark, stop); });
    const auto timeline = co_await reopening;
    if (!timeline) {
        // Cancelling says nothing about the source, so the restoration state stays as it is. Any
        // other error asks for a relink, since a bookmark exists but did not lead to a timeline.
        if (timeline.error().isCancelled())
            co_return;
        if (current() && !m_timeline.persistenceFailure) {
            qCInfo(lcApp, "timeline source could not be reopened");
            publish(m_timeline.restorationState,
                    Restoration::make(Restoration::Kind::relinkRequired, projectID));
        }
        co_return;
    }
    if (!current())
        co_return;
    // Continuity is allowed here, so a receipt and XML remembered for this project take precedence
    // over what was just reopened.
    applyRestoredTimelineXML(projectID, *timeline, true);
    if (m_timeline.attachmentState.kind == Attachment::Kind::idle)
        beginLocalTimelineSelection(projectID);
    finishLocalTimelineAttachment(projectID, Attachment::Kind::localReady);
    reconcileXMLUploadWithMaterials(projectID);
    demoteCanonicalSelectionEvidence(std::nullopt, projectID);
    publish(m_timeline.importPhase, TimelineImportPhase::ready);
    if (!m_timeline.persistenceFailure) {
        publish(m_timeline.restorationState, Restoration::make(Restoration::Kind::ready, projectID));
        qCInfo(lcApp, "timeline restored from the source bookmark");
    }
}

// Rebuilds the receipt of the local XML when none survived.
QCoro::Task<void> AppModel::restoreLocalTimelineReceipt(QUuid projectID, TimelineRestoreAttempt attempt,
                                                        std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const auto current = [self, attempt, stop] {
        return self && self->isCurrentTimelineRestoreAttempt(attempt, stop);
    };
    if (!current() || m_timeline.xmlReceipt || !m_timeline.locatorRederiver)
        co_return;
    const std::optional<SanitizedTimeline> timeline = co_await reopenRestoredTimelineSource(stop);
    // The receipt is tested again because one may have been set during the wait, and that one must
    // not be overwritten by the rebuilt one.
    if (!timeline || !current() || m_timeline.xmlReceipt)
        co_return;
    applyRestoredTimelineXML(projectID, *timeline, false);
    reconcileXMLUploadWithMaterials(projectID);
    demoteCanonicalSelectionEvidence(std::nullopt, projectID);
    finishLocalTimelineAttachment(projectID, Attachment::Kind::localReady);
}

QCoro::Task<std::optional<SanitizedTimeline>> AppModel::reopenRestoredTimelineSource(std::stop_token stop)
{
    const std::shared_ptr<TimelineLocatorRederiver> rederiver = m_timeline.locatorRederiver;
    if (!rederiver)
        co_return std::nullopt;
    QCoro::Task<std::expected<SanitizedTimeline, TimelineLocatorRederivationFailure>> reopening =
        rederiver->reopenSource(stop);
    auto timeline = co_await std::move(reopening);
    // Failure and cancellation both become an empty result. Callers treat it as no source to use
    // and keep what they have already shown.
    if (!timeline)
        co_return std::nullopt;
    co_return std::move(*timeline);
}

void AppModel::applyRestoredTimelineXML(QUuid projectID, const SanitizedTimeline &timeline,
                                        bool useContinuity)
{
    LocalTimelineXMLReceipt receipt;
    PreparedProjectXML prepared;
    const auto entry = m_xml.continuityByProjectID.constFind(projectID);
    // A remembered receipt and XML are reused with their own names and contents; only the project
    // and the generation are brought up to date. Otherwise both are built from the reopened
    // source.
    if (useContinuity && entry != m_xml.continuityByProjectID.cend()) {
        receipt = entry->receipt;
        prepared = entry->preparedXML;
        prepared.projectID = projectID;
        prepared.timelineGeneration = m_xml.timelineGeneration;
    } else {
        receipt = {projectID, restoredTimelineName, timeline.xml.size(),
                   LocalTimelineXMLReceipt::Provenance::restored};
        // The cloud filename is used here when there is one, whereas the receipt above carries the
        // fixed name in either case.
        prepared = {timeline.xml, timeline.cloudFilename.value_or(restoredTimelineName), projectID,
                    m_xml.timelineGeneration, timeline.rawInputSHA256};
    }
    publish(m_timeline.xmlReceipt, receipt);
    publish(m_xml.prepared, prepared);
    rememberLocalTimelineContinuity(receipt, prepared);
}

// Shows the sources as placeholders that need relinking. It runs when a preview is restored from a
// record and again when relinking fails, so it also clears the search state, roots and
// coordinator.
void AppModel::presentRestoredLocalMedia(const TimelinePreview &preview)
{
    publish(m_timeline.mediaSearchState, LocalMediaSearchState::idle());
    publish(m_timeline.mediaRoots, QList<LocalMediaRootReference>{});
    m_localMedia.coordinator.reset();
    QList<LocalMediaReference> sources;
    const auto &files = preview.response.sourceFiles;
    for (const TimelinePreviewSourceFile &file : files) {
        if (isRestorableAssetID(file.fileID))
            sources.append({TimelineAssetID{file.fileID}, file.name, LocalMediaAvailability::needsRelink});
    }
    publish(m_timeline.mediaSources, std::move(sources));
    // Follows the preview's files, not the filtered list: with a single file whose ID is not
    // restorable, the list is empty and the message still appears.
    publish(m_localMedia.message,
            files.isEmpty() ? std::optional<QString>() : std::optional(mediaNeedsLocatingMessage));
}

QCoro::Task<void>
AppModel::relinkRestoredLocalMedia(TimelinePreview preview,
                                   std::optional<TimelinePreviewSnapshotIdentity> expectedIdentity,
                                   TimelineRestoreAttempt attempt, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const auto current = [self, attempt, stop] {
        return self && self->isCurrentTimelineRestoreAttempt(attempt, stop);
    };
    if (!current() || m_xml.restoredPreviewIdentity != expectedIdentity)
        co_return;
    // A real failure brings the placeholders back. A cancelled or outdated attempt changes
    // nothing, since the list may by then belong to another one.
    const auto keepPlaceholders = [self, current, preview](const LocalMediaFailure &failure) {
        if (!failure.isCancelled() && current())
            self->presentRestoredLocalMedia(preview);
    };
    QHash<QString, QString> locators;
    for (auto it = preview.locatorByAssetID.cbegin(); it != preview.locatorByAssetID.cend(); ++it)
        locators.insert(it.key(), it.value());
    // Only the locators of sources the timeline plays go to the coordinator.
    auto made = TimelineLocalMediaCoordinator::make(playedSourceLocators(locators, preview.response),
                                                    m_timeline.resolver);
    if (!made) {
        keepPlaceholders(LocalMediaFailure(made.error()));
        co_return;
    }
    const TimelineLocalMediaCoordinator coordinator = std::move(*made);
    // A file changed where it was found since the project was last open is taken there.
    auto rebinding = rebindChangedSources(coordinator.resolver, coordinator.sourceNames.keys(), stop);
    co_await std::move(rebinding);
    if (!current() || m_xml.restoredPreviewIdentity != expectedIdentity)
        co_return;
    auto resolving = coordinator.resolveExactPaths(stop);
    auto sources = co_await std::move(resolving);
    if (!sources) {
        keepPlaceholders(sources.error());
        co_return;
    }
    // A stop is enough to leave here; the full test of attempt and identity follows after the next
    // wait, before anything is published.
    if (stop.stop_requested())
        co_return;
    auto listing = coordinator.resolver.mediaRootReferences(stop);
    auto roots = co_await std::move(listing);
    if (!roots) {
        keepPlaceholders(roots.error());
        co_return;
    }
    // Nothing has been published up to this point, so coordinator, sources and roots change
    // together or not at all.
    if (!current() || m_xml.restoredPreviewIdentity != expectedIdentity)
        co_return;
    // Worked out before the list is moved into the model below. An empty list has nothing missing
    // and clears the message.
    const bool missing =
        std::any_of(sources->cbegin(), sources->cend(), [](const LocalMediaReference &source) {
            return source.state != LocalMediaAvailability::available;
        });
    m_localMedia.coordinator = coordinator;
    publish(m_timeline.mediaSources, std::move(*sources));
    publish(m_timeline.mediaRoots, std::move(*roots));
    publish(m_timeline.mediaSearchState, LocalMediaSearchState{LocalMediaSearchState::Kind::completed, {}});
    publish(m_localMedia.message,
            missing ? std::optional(mediaStillMissingMessage) : std::optional<QString>());
    // Comes last because the draft counts available and missing media from the list just
    // published.
    refreshProjectTimelineSummaryDraft();
}

} // namespace tavlin
