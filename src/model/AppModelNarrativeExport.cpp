// The narrative timeline export of a story version: the service's timeline for the chosen editor,
// with this machine's media locators put back, published for the export stage.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "api/operations/ExportOperations.h"
#include "content/AudioExportController.h"
#include "content/FCPXMLDeliveryPayload.h"
#include "content/StandardFrameRate.h"
#include "content/TimelineFilename.h"
#include "media/FoundMediaLocators.h"
#include "media/TimelinePreviewMixdown.h"
#include "platform/LogCategories.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

using ExportKind = NarrativeFCPXMLExportState::Kind;

// Runs one narrative export at a time: exportNarrativeTimeline checks the input, records an owner
// that captures the state the export depends on, and starts runNarrativeExport. That coroutine
// fetches the timeline, puts local media locators in place of asset references and publishes a
// ready payload or a failure. Since the model can change during each suspension, the task compares
// its generation and owner with the current ones before it publishes. A refusal that can be
// recovered from keeps the owner and the options, from which retryNarrativeExport starts a new
// export.
constexpr double defaultExportBuffer = 0.5;
const QByteArray assetScheme = QByteArrayLiteral("asset://");

// How an export that did not deliver ends.
struct NarrativeExportFailure
{
    // The kind decides the ending: cancelled publishes nothing, recovery and reconnect get a state
    // of their own, unauthorized clears the session, and other ends as failed. Only recovery
    // carries details.
    enum class Kind { cancelled, recovery, reconnect, unauthorized, other };
    Kind kind = Kind::other;
    std::optional<AudioExportRecoveryFailure> recovery;

    static NarrativeExportFailure of(Kind kind) { return {kind, std::nullopt}; }
    static NarrativeExportFailure fromCall(const APICallError &error)
    {
        // Tested from the most specific answer to the least: whatever is neither a cancellation, a
        // recoverable refusal nor an unauthorized reply becomes other.
        if (error.isCancelled())
            return of(Kind::cancelled);
        if (const auto *refusal = error.get<AudioExportRecoveryFailure>())
            return {Kind::recovery, *refusal};
        if (const APIError *api = error.apiError(); api && api->kind == APIError::Kind::unauthorized)
            return of(Kind::unauthorized);
        return of(Kind::other);
    }
};

// Loaded is not enough: the snapshot must be valid and carry the same project, file and context,
// so a summary of a previously used XML file is refused.
bool isValidLoadedSummary(const ProjectTimelineSummaryState &summary, QUuid projectID, QUuid fileID,
                          QUuid contextID)
{
    if (summary.kind != ProjectTimelineSummaryState::Kind::loaded || !summary.snapshot)
        return false;
    const ProjectTimelineSummarySnapshot &snapshot = *summary.snapshot;
    return snapshot.isValid() && snapshot.projectID == projectID && snapshot.fileID == fileID &&
           snapshot.contextID == contextID;
}

// Converts the preview's ordered map to the hash type that the reopened source also supplies, so
// both origins of locators share one path.
QHash<QString, QString> locatorHash(const QMap<QString, QString> &locators)
{
    QHash<QString, QString> hash;
    hash.reserve(locators.size());
    for (auto it = locators.cbegin(); it != locators.cend(); ++it)
        hash.insert(it.key(), it.value());
    return hash;
}

} // namespace

// Cancels whatever export runs and raises the generation, so a task that resumes later sees a
// different number and ends without publishing. With publishIdle false the old state stays visible
// until the caller publishes the next one, which spares observers an idle state in between.
void AppModel::resetNarrativeExport(bool publishIdle)
{
    m_audioExport->resetExportState();
    m_refresh.narrativeExportTask.cancel();
    m_refresh.narrativeExportTask = {};
    ++m_refresh.narrativeExportGeneration;
    m_refresh.narrativeExportOwner.reset();
    m_narrativeExport.recoveryOptions.reset();
    if (publishIdle)
        publish(m_content.narrativeExportState, NarrativeFCPXMLExportState{});
}

std::optional<double> AppModel::sourceTimelineFrameRate() const
{
    // A loaded preview decides alone: the summary is consulted only when there is no preview, even
    // if the preview yields no rate.
    if (const TimelinePreview *preview = m_timeline.previewState.loadedPreview())
        return framesPerSecond(preview->response);
    const ProjectTimelineSummaryState &summary = effectiveMaterials().timelineSummary;
    if (summary.kind == ProjectTimelineSummaryState::Kind::loaded && summary.snapshot &&
        summary.snapshot->isValid())
        return summary.snapshot->framesPerSecond;
    return std::nullopt;
}

// Returns an owner only if story, audio, project XML and timeline summary all belong together and
// none is still changing; otherwise nullopt. isNarrativeExportOwnerCurrent repeats these
// conditions later, so a new condition here usually needs its counterpart there.
std::optional<NarrativeFCPXMLExportOwner>
AppModel::makeNarrativeExportOwner(QUuid projectID, QUuid audioFileID, QUuid storyID,
                                   TimelineDeliveryTarget target) const
{
    if (m_content.storyMutationOwner)
        return std::nullopt;
    const AudioStoryDetailState &story = m_content.storyDetailState;
    if (story.kind != AudioStoryDetailState::Kind::loaded || !story.detail || story.detail->id != storyID ||
        story.detail->fileID != audioFileID)
        return std::nullopt;
    const ProjectMaterialsState materials = effectiveMaterials();
    if (materials.upload != AudioUploadState::processing(audioFileID))
        return std::nullopt;
    const CurrentXMLMaterialHydrationState &xml = materials.xml;
    if (xml.kind != CurrentXMLMaterialHydrationState::Kind::resolved || xml.projectID != projectID)
        return std::nullopt;
    // Prepared project XML that is not confirmed yet could differ from the resolved file, so no
    // export starts from it.
    if (hasUnconfirmedPreparedProjectXML(projectID, xml.fileID))
        return std::nullopt;
    if (!isValidLoadedSummary(materials.timelineSummary, projectID, xml.fileID, xml.contextID))
        return std::nullopt;
    if (materials.cloudHydration != AudioCloudHydrationState::ready(audioFileID))
        return std::nullopt;

    NarrativeFCPXMLExportOwner owner;
    owner.projectID = projectID;
    owner.audioFileID = audioFileID;
    owner.storyID = storyID;
    // A full copy and not just the ID, so that an edit to the same story during the export is
    // noticed when the details are compared.
    owner.storyDetail = *story.detail;
    owner.storySelectionGeneration = m_reads.storySelectionGeneration;
    owner.target = target;
    // These generations are compared again after suspensions. A change of session, timeline or
    // upload is thus noticed even if the IDs end up the same.
    owner.sessionGeneration = m_session.generation;
    owner.timelineGeneration = m_xml.timelineGeneration;
    owner.audioUploadGeneration = m_audio.uploadGeneration;
    owner.projectXMLUploadGeneration = m_xml.uploadGeneration;
    owner.xmlSource = NarrativeFCPXMLExportOwner::XMLSource::canonical(xml.fileID, xml.contextID);
    owner.audioSource = NarrativeFCPXMLExportOwner::AudioSource::canonical;
    return owner;
}

bool AppModel::isNarrativeExportOwnerCurrent(const NarrativeFCPXMLExportOwner &owner) const
{
    // The recorded owner must equal this one, so an owner that was reset or replaced is stale
    // whatever the remaining state says. A story mutation in progress also makes it stale.
    if (m_refresh.narrativeExportOwner != owner || m_content.storyMutationOwner)
        return false;
    if (owner.storySelectionGeneration != m_reads.storySelectionGeneration ||
        owner.sessionGeneration != m_session.generation ||
        owner.timelineGeneration != m_xml.timelineGeneration ||
        owner.audioUploadGeneration != m_audio.uploadGeneration ||
        owner.projectXMLUploadGeneration != m_xml.uploadGeneration)
        return false;
    if (m_projects.selectedProjectID != owner.projectID || m_content.storiesProjectID != owner.projectID)
        return false;
    const ProjectMaterialsState materials = effectiveMaterials();
    if (materials.upload != AudioUploadState::processing(owner.audioFileID))
        return false;
    const AudioStoryDetailState &story = m_content.storyDetailState;
    if (story.kind != AudioStoryDetailState::Kind::loaded || !story.detail ||
        story.detail->id != owner.storyID || story.detail->fileID != owner.audioFileID ||
        *story.detail != owner.storyDetail)
        return false;
    const CurrentXMLMaterialHydrationState &xml = materials.xml;
    if (xml.kind != CurrentXMLMaterialHydrationState::Kind::resolved || xml.projectID != owner.projectID ||
        xml.fileID != owner.xmlSource.fileID || xml.contextID != owner.xmlSource.contextID)
        return false;
    if (hasUnconfirmedPreparedProjectXML(owner.projectID, owner.xmlSource.fileID))
        return false;
    if (!isValidLoadedSummary(materials.timelineSummary, owner.projectID, xml.fileID, xml.contextID))
        return false;
    return materials.cloudHydration == AudioCloudHydrationState::ready(owner.audioFileID);
}

// Called by the task itself when its owner has gone stale. It does not cancel or raise the
// generation, as resetNarrativeExport does, because each caller returns right after it.
void AppModel::abandonStaleNarrativeExport()
{
    m_refresh.narrativeExportTask = {};
    m_refresh.narrativeExportOwner.reset();
    m_narrativeExport.recoveryOptions.reset();
    publish(m_content.narrativeExportState, NarrativeFCPXMLExportState{});
}

// Any earlier export is ended before the input is checked, so a refused request also stops the one
// that was running. Each refusal publishes failed with the story's ID, and no owner is recorded
// until all checks have passed.
void AppModel::exportNarrativeTimeline(QUuid storyID, TimelineDeliveryTarget target,
                                       std::optional<double> fps, std::optional<double> buffer,
                                       bool allowStale, QList<qint64> omittedBeatPositions)
{
    resetNarrativeExport(false);
    const auto fail = [this, storyID] {
        publish(m_content.narrativeExportState,
                NarrativeFCPXMLExportState{ExportKind::failed, storyID, {}, {}});
    };

    const std::optional<QUuid> projectID = m_projects.selectedProjectID;
    if (!projectID || m_content.storiesProjectID != projectID)
        return fail();
    const AudioStoriesState &stories = m_content.storiesState;
    if (stories.kind != AudioStoriesState::Kind::loaded)
        return fail();
    const auto summary =
        std::find_if(stories.stories.cbegin(), stories.stories.cend(),
                     [&storyID](const AudioStorySummary &story) { return story.id == storyID; });
    if (summary == stories.stories.cend())
        return fail();
    const AudioStoryDetailState &detail = m_content.storyDetailState;
    // The open detail must be the same story on the same audio file as its list entry, since the
    // request is built from both.
    if (detail.kind != AudioStoryDetailState::Kind::loaded || !detail.detail ||
        detail.detail->id != storyID || detail.detail->fileID != summary->fileID)
        return fail();

    // The source timeline must have a rate even when the caller names one.
    const std::optional<double> sourceRate = sourceTimelineFrameRate();
    if (!sourceRate)
        return fail();
    const double requestedRate = fps.value_or(*sourceRate);
    // Accepts rates above 0 and up to 120 inclusive. The finiteness test is needed because NaN
    // makes both comparisons false and would otherwise pass. The result must still map to a
    // standard rate.
    if (!std::isfinite(requestedRate) || requestedRate <= 0 || requestedRate > 120)
        return fail();
    const std::optional<double> rate = standardFrameRate(requestedRate);
    if (!rate)
        return fail();
    double headTail = buffer.value_or(defaultExportBuffer);
    // Accepts 0 to 2 inclusive, with 0.5 when the caller names nothing. Negative zero passes this
    // test because it compares equal to zero, hence the assignment that follows.
    if (!std::isfinite(headTail) || headTail < 0 || headTail > 2)
        return fail();
    if (headTail == 0)
        headTail = 0; // negative zero is sent as zero

    if (!m_narrativeExport.api)
        return fail();
    std::optional<NarrativeFCPXMLExportOwner> owner =
        makeNarrativeExportOwner(*projectID, summary->fileID, storyID, target);
    if (!owner)
        return fail();

    // Stored before the task starts, because the task's checks compare its own owner with this
    // one. It must also be copied before the request moves from it.
    m_refresh.narrativeExportOwner = owner;
    // Takes the generation that resetNarrativeExport has just raised, so it stays current until
    // the next reset. The request holds copies of the summary and options, so the task does not
    // depend on the lists shown at the time.
    NarrativeExportRequest request{m_refresh.narrativeExportGeneration,
                                   std::move(*owner),
                                   *summary,
                                   m_narrativeExport.api,
                                   *rate,
                                   headTail,
                                   allowStale,
                                   std::move(omittedBeatPositions)};
    publish(m_content.narrativeExportState, NarrativeFCPXMLExportState{ExportKind::loading, storyID, {}, {}});
    // The model can be destroyed before or during the task, so the task holds a guarded pointer
    // and tests it before use.
    QPointer<AppModel> self(this);
    m_refresh.narrativeExportTask =
        startNamedTask(std::nullopt, std::nullopt,
                       [self, request = std::move(request)](std::stop_token stop) -> QCoro::Task<void> {
                           if (!self)
                               co_return;
                           co_await self->runNarrativeExport(request, stop);
                       });
}

// The loop body runs once: break leaves it with a failure for the shared ending below, while
// co_return ends the task where nothing more may be published.
QCoro::Task<void> AppModel::runNarrativeExport(NarrativeExportRequest request, std::stop_token stop)
{
    using Failure = NarrativeExportFailure;
    QPointer<AppModel> self(this);
    const QUuid storyID = request.owner.storyID;
    // After every suspension: false when the task must end here, having done what that asks.
    const auto stillWanted = [&self, &request, &stop]() -> bool {
        // The order matters: self is tested before anything is read through it. A stopped or
        // superseded task leaves quietly, because the newer export owns the state; only a current
        // task with a stale owner publishes idle.
        if (!self || stop.stop_requested() || request.generation != self->m_refresh.narrativeExportGeneration)
            return false;
        if (!self->isNarrativeExportOwnerCurrent(request.owner)) {
            self->abandonStaleNarrativeExport();
            return false;
        }
        return true;
    };

    std::optional<Failure> failure;
    std::optional<FCPXMLDeliveryPayload> delivered;
    do {
        auto reading = m_tokenStore->read();
        auto stored = co_await std::move(reading);
        if (!self)
            co_return;
        // A failed read of the store differs from an empty one: it goes through the shared ending
        // and is logged, while a missing token is not.
        if (!stored) {
            failure = Failure::of(Failure::Kind::other);
            break;
        }
        if (!*stored || (*stored)->isEmpty()) {
            // No session: a quiet failure.
            if (request.generation != m_refresh.narrativeExportGeneration)
                co_return;
            if (!isNarrativeExportOwnerCurrent(request.owner)) {
                abandonStaleNarrativeExport();
                co_return;
            }
            m_refresh.narrativeExportTask = {};
            m_refresh.narrativeExportOwner.reset();
            publish(m_content.narrativeExportState,
                    NarrativeFCPXMLExportState{ExportKind::failed, storyID, {}, {}});
            co_return;
        }
        if (!stillWanted())
            co_return;

        const NarrativeFCPXMLExportOwner &owner = request.owner;
        auto calling = request.api->narrativeExport(
            owner.projectID, request.summary.fileID, storyID, owner.xmlSource.fileID, owner.target,
            request.fps, request.buffer, request.allowStale, request.omittedBeatPositions, **stored, stop);
        auto reply = co_await std::move(calling);
        if (!self)
            co_return;
        // An error is taken before stillWanted, as the shared ending makes the same checks for
        // failures before it publishes.
        if (!reply) {
            failure = Failure::fromCall(reply.error());
            break;
        }
        if (!stillWanted())
            co_return;

        QByteArray body = std::move(reply->body);
        QHash<QString, QString> locators;
        // Locators from the loaded preview spare reopening the source. The source is reopened only
        // when there are none and the body holds an asset reference, so a document without such
        // references needs no source at all.
        if (const TimelinePreview *preview = m_timeline.previewState.loadedPreview())
            locators = locatorHash(preview->locatorByAssetID);
        if (locators.isEmpty() && body.contains(assetScheme)) {
            const std::shared_ptr<TimelineLocatorRederiver> rederiver = m_timeline.locatorRederiver;
            if (!rederiver) {
                failure = Failure::of(Failure::Kind::reconnect);
                break;
            }
            auto reopening = rederiver->reopenSource(stop);
            const auto source = co_await std::move(reopening);
            if (!self)
                co_return;
            if (!source) {
                // A cancelled reopening ends quietly; any other error means the source cannot
                // supply locators, so the user is asked to reconnect it.
                failure = Failure::of(source.error().isCancelled() ? Failure::Kind::cancelled
                                                                   : Failure::Kind::reconnect);
                break;
            }
            if (!stillWanted())
                co_return;
            locators = source->locatorByAssetID;
        }
        if (body.contains(assetScheme)) {
            // The editor must find each medium where this machine found it.
            auto finding = locatorsOfFoundMedia(m_timeline.resolver, std::move(locators), stop);
            locators = co_await std::move(finding);
            if (!stillWanted())
                co_return;
        }

        const bool finalCut = owner.target == TimelineDeliveryTarget::finalCut;
        const QString extension = finalCut ? QStringLiteral(".fcpxml") : QStringLiteral(".xml");
        // Without a suggested name, the title gets the extension of the target: a story called
        // Interview becomes Interview.fcpxml for Final Cut and Interview.xml otherwise.
        QString name = reply->suggestedFilename.value_or(request.summary.title + extension);
        // A title of punctuation alone leaves no safe name; the timeline is still delivered.
        if (!safeTimelineFilename(name, owner.target))
            name = QStringLiteral("Story") + extension;
        auto payload = FCPXMLDeliveryPayload::make(std::move(body), name, owner.target);
        if (!payload) {
            failure = Failure::of(Failure::Kind::other);
            break;
        }
        // Reads the payload's bytes, because body was moved into the payload and can no longer be
        // relied on.
        if (payload->data().contains(assetScheme)) {
            // Large documents are rewritten off the main thread.
            const QByteArray document = payload->data();
            // The worker captures its own copies of the document and locators, so it does not
            // touch the model, which may change or disappear meanwhile.
            auto rewriting = QtConcurrent::run([document, locators] {
                return TimelineLocatorRederiver::rehydrateLocators(document, locators);
            });
            const std::expected<QByteArray, TimelineLocatorRehydrationError> rewritten = co_await rewriting;
            if (!stillWanted())
                co_return;
            if (!rewritten) {
                // An asset ID without a known locator can be solved by connecting the right
                // source, so it asks for a reconnect; other rewriting errors end as failed.
                failure = Failure::of(rewritten.error() == TimelineLocatorRehydrationError::unknownAssetID
                                          ? Failure::Kind::reconnect
                                          : Failure::Kind::other);
                break;
            }
            // The payload is built anew from the rewritten bytes, so they go through make as the
            // first ones did, under the name already accepted.
            payload = FCPXMLDeliveryPayload::make(*rewritten, payload->suggestedFilename(), owner.target);
            if (!payload) {
                failure = Failure::of(Failure::Kind::other);
                break;
            }
        }
        delivered = std::move(*payload);
    } while (false);

    // No further check is needed before publishing: every path here passed stillWanted after its
    // last suspension. The owner stays recorded with the ready state.
    if (delivered) {
        m_refresh.narrativeExportTask = {};
        publish(m_content.narrativeExportState,
                NarrativeFCPXMLExportState{ExportKind::ready, storyID, std::move(delivered), {}});
        co_return;
    }

    // Failures can arrive here straight from a suspension, so stop, generation and owner are
    // examined now. A cancelled or superseded export leaves the published state alone.
    if (!failure || failure->kind == Failure::Kind::cancelled || stop.stop_requested() ||
        request.generation != m_refresh.narrativeExportGeneration)
        co_return;
    if (!isNarrativeExportOwnerCurrent(request.owner)) {
        abandonStaleNarrativeExport();
        co_return;
    }
    m_refresh.narrativeExportTask = {};
    switch (failure->kind) {
    // Unlike reconnect and other, this case keeps the owner, which retryNarrativeExport requires.
    // The options saved are the checked rate and buffer, not the caller's raw values.
    case Failure::Kind::recovery:
        m_narrativeExport.recoveryOptions = NarrativeExportRecoveryOptions{
            request.fps, request.buffer, request.allowStale, request.omittedBeatPositions};
        publish(m_content.narrativeExportState,
                NarrativeFCPXMLExportState{ExportKind::recoveryRequired, storyID, {}, failure->recovery});
        break;
    case Failure::Kind::reconnect:
        m_refresh.narrativeExportOwner.reset();
        publish(m_content.narrativeExportState,
                NarrativeFCPXMLExportState{ExportKind::reconnectRequired, storyID, {}, {}});
        break;
    case Failure::Kind::unauthorized:
        // The session clear resets the export with the rest of the session.
        co_await scheduleUnauthorizedSessionClear(request.owner.sessionGeneration, false);
        break;
    // Cancelled has already returned above, so this label only completes the switch.
    case Failure::Kind::cancelled:
    case Failure::Kind::other:
        m_refresh.narrativeExportOwner.reset();
        publish(m_content.narrativeExportState,
                NarrativeFCPXMLExportState{ExportKind::failed, storyID, {}, {}});
        qCInfo(lcApp, "narrative FCPXML export failed");
        break;
    }
}

// Exactly one of the two consents must be given, and it must fit the refusal: leaving out beats
// for a multicam failure, accepting a stale source for a stale one. Any mismatch returns without
// changing the state.
void AppModel::retryNarrativeExport(bool acceptStaleSource, bool omitIncompleteBeats)
{
    const NarrativeFCPXMLExportState &state = m_content.narrativeExportState;
    if (state.kind != ExportKind::recoveryRequired || !state.failure)
        return;
    const QUuid storyID = state.storyID;
    const std::optional<NarrativeFCPXMLExportOwner> &owner = m_refresh.narrativeExportOwner;
    // The refusal is acted on only while the export it answered is still current, so consent given
    // after the story or timeline changed does nothing.
    if (!owner || owner->storyID != storyID || !isNarrativeExportOwnerCurrent(*owner))
        return;
    if (!m_narrativeExport.recoveryOptions)
        return;
    // Copies: the restart below resets the owner and the options.
    const NarrativeExportRecoveryOptions options = *m_narrativeExport.recoveryOptions;
    const TimelineDeliveryTarget target = owner->target;
    const QUuid xmlFileID = owner->xmlSource.fileID;

    if (const auto *multicam = std::get_if<AudioExportMulticamFailure>(&*state.failure)) {
        // Leaving out beats applies only to Final Cut, only if the refusal offers a partial
        // export, and only if it names this story and XML file.
        if (!omitIncompleteBeats || acceptStaleSource || target != TimelineDeliveryTarget::finalCut ||
            !multicam->partialAvailable || multicam->storyID != storyID || multicam->xmlFileID != xmlFileID)
            return;
        QList<qint64> positions;
        positions.reserve(multicam->beats.size());
        for (const AudioExportMulticamBeatFailure &beat : multicam->beats)
            positions.append(beat.position);
        // Sorting comes first because unique removes only neighbouring duplicates: positions 7, 2,
        // 7 become 2, 7, 7 and then 2, 7.
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        exportNarrativeTimeline(storyID, target, options.fps, options.buffer, options.allowStale,
                                std::move(positions));
    } else if (const auto *stale = std::get_if<AudioExportStaleSource>(&*state.failure)) {
        if (!acceptStaleSource || omitIncompleteBeats || stale->storyID != storyID)
            return;
        // Only the stale permission changes; rate, buffer and beats already left out carry over
        // from the refused request.
        exportNarrativeTimeline(storyID, target, options.fps, options.buffer, true,
                                options.omittedBeatPositions);
    }
}

} // namespace tavlin
