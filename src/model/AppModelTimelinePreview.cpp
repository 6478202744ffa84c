// The preview stage of a timeline attach: the token, the service's parse preview under its
// time-out, the local media mapping and the completion of the attachment.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "api/operations/TimelineXMLOperations.h"
#include "core/Sleep.h"
#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/TimelinePlayedSources.h"
#include "platform/LogCategories.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>

namespace tavlin {

namespace {

using TokenRead = TokenStoreResult<std::optional<QString>>;

// Why the preview stage ended early.
struct PreviewFailure
{
    // Kind selects both what the user sees and how the attachment ends. A sourceCommit failure
    // differs from other only in leaving the accepted preview on screen.
    enum class Kind { cancelled, timedOut, api, other, sourceCommit };
    Kind kind = Kind::other;
    // Read only when the kind is api; the other failures leave it at its default.
    APIError api;
};

// A missing store gives a successful read without a token, so the caller treats it as signed out
// and not as a failed read.
QCoro::Task<TokenRead> readSessionToken(std::shared_ptr<TokenStore> store)
{
    if (!store)
        co_return std::optional<QString>();
    co_return co_await store->read();
}

// Folds three failures into one error type: no client, a failed call, and a reply that cannot be
// turned into a preview. The last is kept apart from a cancellation, which only the call itself
// can report.
QCoro::Task<std::expected<TimelinePreviewResponse, APICallError>>
requestTimelinePreview(std::shared_ptr<APIClientProtocol> api, QByteArray xml, QString filename,
                       QString token, std::stop_token stop)
{
    if (!api)
        co_return std::unexpected(APICallError(APIError::contractUnavailable));
    auto requesting = api->parseTimelinePreview(std::move(xml), std::move(filename), std::move(token), stop);
    auto reply = co_await std::move(requesting);
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    auto response = timelinePreviewResponse(*reply);
    if (!response)
        co_return std::unexpected(APICallError(response.error()));
    co_return std::move(*response);
}

// Every error that is not an APIError, the time-out included, reads as a lost connection.
AudioCloudHydrationFailure timelineOperationFailureKind(const APIError *error)
{
    if (!error)
        return AudioCloudHydrationFailure::connectionUnavailable;
    // Only a refused sign-in and a lost connection get a reason of their own. An HTTP error
    // status, a rate limit and a reply that cannot be decoded all count as an invalid server
    // state.
    switch (error->kind) {
    case APIError::Kind::unauthorized:
    case APIError::Kind::forbidden:
        return AudioCloudHydrationFailure::authenticationRequired;
    case APIError::Kind::transport:
        return AudioCloudHydrationFailure::connectionUnavailable;
    case APIError::Kind::httpStatus:
    case APIError::Kind::rateLimited:
    case APIError::Kind::validation:
    case APIError::Kind::invalidResponse:
    case APIError::Kind::decoding:
    case APIError::Kind::contractUnavailable:
        return AudioCloudHydrationFailure::invalidServerState;
    }
    return AudioCloudHydrationFailure::invalidServerState;
}

// Finer than timelineOperationFailureKind: a rate limit, for example, is an invalid server state
// there but has its own preview state here. The kinds that break out of the switch share the
// server state and carry the error's own description.
TimelinePreviewState previewState(const APIError &error)
{
    using Kind = TimelinePreviewState::Kind;
    switch (error.kind) {
    case APIError::Kind::unauthorized:
        return TimelinePreviewState::plain(Kind::unauthorized);
    case APIError::Kind::forbidden:
        return TimelinePreviewState::plain(Kind::forbidden);
    case APIError::Kind::rateLimited:
        return TimelinePreviewState::plain(Kind::rateLimited);
    case APIError::Kind::validation:
        return TimelinePreviewState::plain(Kind::validation);
    case APIError::Kind::transport:
        return TimelinePreviewState::plain(Kind::offline);
    case APIError::Kind::contractUnavailable:
        return TimelinePreviewState::plain(Kind::contractUnavailable);
    case APIError::Kind::httpStatus:
    case APIError::Kind::invalidResponse:
    case APIError::Kind::decoding:
        break;
    }
    return TimelinePreviewState::server(error.errorDescription());
}

// A hash has no dependable iteration order, while the map is sorted by key, so the same locators
// give the same order each time.
QMap<QString, QString> orderedLocators(const QHash<QString, QString> &locators)
{
    QMap<QString, QString> ordered;
    for (auto it = locators.cbegin(); it != locators.cend(); ++it)
        ordered.insert(it.key(), it.value());
    return ordered;
}

} // namespace

QCoro::Task<std::expected<AppModel::TimelinePreviewFetch, TimelineOperationTimeoutError>>
AppModel::fetchTimelinePreviewWithTimeout(QByteArray xml, QString filename, QString token,
                                          std::stop_token stop)
{
    // The lambda owns its copies and captures no model. It is not a coroutine itself but returns
    // one that takes its arguments by value, so the bytes stay valid in that coroutine's frame for
    // the whole request.
    TimedOperation<TimelinePreviewFetch> operation =
        [api = m_apiClient, xml = std::move(xml), filename = std::move(filename), token = std::move(token)](
            std::stop_token s) { return requestTimelinePreview(api, xml, filename, token, std::move(s)); };
    auto racing = withTimelineOperationTimeout<TimelinePreviewFetch>(
        std::move(stop), m_clocks.timelineOperationTimeout, std::nullopt, std::move(operation));
    co_return co_await std::move(racing);
}

// Takes a sanitised timeline through the token, the service's preview, the media mapping and the
// clip count, and publishes the loaded preview only after all of them. After each suspension the
// order of tests is the same: first whether the model exists, then whether the step failed, then
// whether the attach is still current. The attachment is taken by value so that its contents
// outlive the suspensions.
QCoro::Task<void> AppModel::previewAttachedTimeline(TimelineAttachment attachment, std::stop_token stop)
{
    using AttachmentKind = LocalTimelineAttachmentState::Kind;
    using Kind = PreviewFailure::Kind;
    QPointer<AppModel> self(this);
    const Generation generation = attachment.generation;
    const std::optional<QUuid> project = attachment.project;
    // The guarded pointer is tested first, so the generation is never read through a model that is
    // gone.
    const auto current = [&] { return self && m_xml.timelineGeneration == generation; };

    // F3: the attachment of the project captured at the start.
    const auto failAttachment = [&](std::optional<AudioCloudHydrationFailure> kind) {
        if (!project)
            return;
        // A receipt for this project means the local XML was kept, so only its verification
        // failed. Without one the attach as a whole has failed.
        if (m_timeline.xmlReceipt && m_timeline.xmlReceipt->projectID == *project) {
            finishLocalTimelineAttachment(*project, AttachmentKind::cloudVerificationFailed);
            if (kind)
                reportLocalTimelineCloudValidationFailure(*kind, *project);
        } else {
            finishLocalTimelineAttachment(*project, AttachmentKind::failed);
        }
    };
    // Shared ending for the early exits. It checks by itself that the attach is current, so a
    // caller needs no such test before reporting a failure, only before going on after a success.
    const auto fail = [&](PreviewFailure failure) {
        if (!current())
            return;
        switch (failure.kind) {
        // A cancellation is not shown as an import failure: phase, preview state and reconnect are
        // left as they are, and no reason is reported for the attachment.
        case Kind::cancelled:
            failAttachment(std::nullopt);
            return;
        case Kind::timedOut:
            publish(m_timeline.importPhase, TimelineImportPhase::failed);
            publish(m_timeline.previewState,
                    TimelinePreviewState::plain(TimelinePreviewState::Kind::timedOut));
            failAttachment(AudioCloudHydrationFailure::connectionUnavailable);
            cancelMaterialsReconnect(generation, false);
            qCInfo(lcApp, "timeline preview timed out");
            return;
        case Kind::api:
            publish(m_timeline.importPhase, TimelineImportPhase::failed);
            failAttachment(timelineOperationFailureKind(&failure.api));
            publish(m_timeline.previewState, previewState(failure.api));
            cancelMaterialsReconnect(generation, false);
            qCInfo(lcApp, "timeline preview failed");
            return;
        case Kind::other:
        case Kind::sourceCommit:
            publish(m_timeline.importPhase, TimelineImportPhase::failed);
            // A failed source commit comes after the preview was accepted, which stays shown.
            if (failure.kind == Kind::other)
                publish(m_timeline.previewState,
                        TimelinePreviewState::plain(TimelinePreviewState::Kind::offline));
            failAttachment(AudioCloudHydrationFailure::connectionUnavailable);
            cancelMaterialsReconnect(generation, false);
            qCInfo(lcApp, "timeline preview failed due to transport or secure-session error");
            return;
        }
    };
    // Mirrors the rule of the sanitising stage: time running out counts as a time-out only if no
    // stop was requested, and everything else is a cancellation.
    const auto raceFailure = [&](TimelineOperationTimeoutError error) {
        return PreviewFailure{error == TimelineOperationTimeoutError::exceeded && !stop.stop_requested()
                                  ? Kind::timedOut
                                  : Kind::cancelled,
                              {}};
    };

    TimeoutBody tokenTimer =
        timelinePreparationTimer(m_clocks.timelinePreparationTimeout, TimelinePreparationBoundary::tokenLoad);
    // Captures the store and not the model, so the read can finish after the model is gone.
    TimedOperation<TokenRead> tokenOperation = [store = m_tokenStore](std::stop_token) {
        return readSessionToken(store);
    };
    auto reading = withTimelineOperationTimeout<TokenRead>(stop, m_clocks.timelineOperationTimeout,
                                                           std::move(tokenTimer), std::move(tokenOperation));
    const auto token = co_await std::move(reading);
    if (!self)
        co_return;
    // The result has three layers, taken off one at a time: whether the race was won, whether the
    // store could be read, and whether it held a token. Only after all three tests may the token
    // be dereferenced in the request below.
    if (!token) {
        fail(raceFailure(token.error()));
        co_return;
    }
    if (!*token) {
        fail({Kind::other, {}});
        co_return;
    }
    if (!**token) {
        // A missing token is not an error of the store or the service, so none of the failure
        // kinds fits. It is published here as unauthorized, with the matching reason for the
        // attachment.
        if (!current())
            co_return;
        publish(m_timeline.importPhase, TimelineImportPhase::failed);
        publish(m_timeline.previewState,
                TimelinePreviewState::plain(TimelinePreviewState::Kind::unauthorized));
        failAttachment(AudioCloudHydrationFailure::authenticationRequired);
        cancelMaterialsReconnect(generation, false);
        co_return;
    }

    // Refers into the attachment parameter, which lives in the coroutine's frame until the end, so
    // it stays valid across the suspensions below.
    const SanitizedTimeline &sanitized = attachment.sanitized;
    auto fetching = fetchTimelinePreviewWithTimeout(sanitized.xml, attachment.name, ***token, stop);
    auto fetched = co_await std::move(fetching);
    if (!self)
        co_return;
    if (!fetched) {
        fail(raceFailure(fetched.error()));
        co_return;
    }
    if (!*fetched) {
        // Cancellation is tested first so that a cancelled request never appears as an error. An
        // error without an API error inside falls to other and is shown as offline.
        const APICallError &error = (*fetched).error();
        if (error.isCancelled())
            fail({Kind::cancelled, {}});
        else if (const APIError *api = error.apiError())
            fail({Kind::api, *api});
        else
            fail({Kind::other, {}});
        co_return;
    }
    if (!current())
        co_return;

    const TimelinePreview preview{std::move(**fetched), orderedLocators(sanitized.locatorByAssetID)};
    // No receipt means attachTimeline skipped its local block, for want of an open project or a
    // rederiver, and so has not published the prepared XML yet.
    if (!m_timeline.xmlReceipt)
        publish(m_xml.prepared,
                std::optional(PreparedProjectXML{sanitized.xml, attachment.name, m_projects.selectedProjectID,
                                                 generation, sanitized.rawInputSHA256}));
    publish(m_timeline.importPhase, TimelineImportPhase::locatingMedia);
    if (project)
        beginLocalTimelineAttachment(*project, TimelineImportPhase::locatingMedia);

    // Only the sources the service's preview shows as played are looked for, which is why the
    // mapping has to wait for the response.
    auto mapping = mapTimelineLocalMedia(playedSourceLocators(sanitized.locatorByAssetID, preview.response),
                                         attachment.url, generation, stop);
    const auto mapped = co_await std::move(mapping);
    if (!self)
        co_return;
    if (!mapped) {
        fail(raceFailure(mapped.error()));
        co_return;
    }
    // A stop can arrive without the mapping reporting a failure, so it is tested separately.
    if (stop.stop_requested()) {
        fail({Kind::cancelled, {}});
        co_return;
    }
    if (!current())
        co_return;

    publish(m_timeline.importPhase, TimelineImportPhase::preparingAudio);
    if (project)
        beginLocalTimelineAttachment(*project, TimelineImportPhase::preparingAudio);
    // The summary counts the clips the overview draws of these bytes, read off the main thread.
    auto counting = QtConcurrent::run([response = preview.response, xml = sanitized.xml, stop] {
        // The lambda holds its own copies and touches no member, as it runs on a pool thread. The
        // stop token is handed in so that the count can notice a cancellation.
        return MaterialsLocalXMLOverviewParser::drawnClipCount(response, xml, stop);
    });
    const qint64 drawnClips = co_await std::move(counting);
    // A sleep of zero gives the event loop a turn, so that a stop or a newer choice already
    // waiting can take effect before the tests below.
    auto yielding = sleepFor(std::chrono::milliseconds(0), {});
    co_await std::move(yielding);
    if (!self)
        co_return;
    if (stop.stop_requested()) {
        fail({Kind::cancelled, {}});
        co_return;
    }
    if (!current())
        co_return;

    publish(m_timeline.previewState, TimelinePreviewState::loaded(preview));
    // While a source is pending, the project still stands on its confirmed timeline, so no
    // evidence is recorded for this one.
    if (const auto selected = m_projects.selectedProjectID; selected && !m_attach.pendingSource)
        recordTimelineSelectionEvidence(*selected, ProjectTimelineSelectionEvidenceStatus::provisional);
    const QString filename = attachment.url.fileName();
    makeProjectTimelineSummaryDraft(preview.response, filename, drawnClips);
    publish(m_timeline.importPhase, TimelineImportPhase::ready);
    if (project)
        finishLocalTimelineAttachment(*project, AttachmentKind::localReady);

    if (const std::optional<QUuid> selected = m_projects.selectedProjectID) {
        // This evaluation settles the replacement state read on the next line. With none, nothing
        // needs confirming and the pending source is committed now; otherwise the source stays
        // pending.
        evaluateProjectXMLReplacement(*selected, filename, generation);
        if (m_xml.replacementState.kind == ProjectXMLReplacementState::Kind::none) {
            auto committing = commitPendingTimelineSource(*selected, generation);
            const auto committed = co_await std::move(committing);
            if (!self)
                co_return;
            if (!committed) {
                // The import phase has already been set to ready, and this sets it back to failed.
                // The loaded preview remains visible, as only the saving of its source went wrong.
                fail({committed.error().isCancelled() ? Kind::cancelled : Kind::sourceCommit, {}});
                co_return;
            }
            if (!current())
                co_return;
            // The commit suspended, so another project may be open by now. The upload is matched
            // with the materials only if the selection is unchanged.
            if (m_projects.selectedProjectID == selected)
                reconcileXMLUploadWithMaterials(*selected, std::nullopt);
        } else {
            reconcileXMLUploadWithMaterials(*selected, std::nullopt);
        }
    }
    // Comes last because a failed source commit must cancel the reconnect instead of resuming it.
    resumeMaterialsReconnect(preview, generation);
    qCInfo(lcApp, "timeline preview loaded");
}

} // namespace tavlin
