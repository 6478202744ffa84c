// The story plan flows: the preview the next generation follows, a version's plan and its dropped
// quotes, and the two guarded plan writes.
#include "model/AppModelFlowStates.h"

#include "api/operations/MaterialsOperations.h"
#include "api/operations/ProjectCurrentMaterials.h"
#include "api/operations/StoryPlanOperations.h"
#include "model/AppModelRevisionGuardedOperations.h"

#include <QPointer>

namespace tavlin {

namespace {

using Failure = AudioStoryMutationFailure;

// The answer when there is no plan API: a guard failure placed in the read's error type, with no
// request sent.
template<class T> std::expected<T, RevisionGuardedReadError> refusedRead()
{
    return std::expected<T, RevisionGuardedReadError>(std::unexpect, Failure::guardUnavailable);
}

// Returns a reference to a function-local static, so it stays valid for any caller that copies the
// error into its own result.
const APICallError &cancellation()
{
    static const APICallError cancelled{Cancelled{}};
    return cancelled;
}

// Wraps the refusal in a task, so that loaders which are plain functions, not coroutines, can
// return it in place of the guarded read's task.
template<class T> QCoro::Task<std::expected<T, RevisionGuardedReadError>> refusedReadTask()
{
    co_return refusedRead<T>();
}

// The same for writes, whose error type is the bare failure without the wider read error.
template<class T> QCoro::Task<std::expected<T, Failure>> refusedWriteTask()
{
    co_return std::expected<T, Failure>(std::unexpect, Failure::guardUnavailable);
}

using Preview = GeneratedAPI::StoryPlanPreviewResponse;
using PrefsWritten = APICallOutcome<std::pair<Preview, MaterialRevisionEvidence>>;
using IncludeWritten = APICallOutcome<std::pair<bool, MaterialRevisionEvidence>>;

// Sends the preferences and pairs the returned preview with the revision evidence, the shape the
// guarded write expects from its operation. The parameters are taken by value because the
// coroutine uses them after the caller's lambda has returned; the shared pointer also keeps the
// API alive until the reply arrives.
QCoro::Task<PrefsWritten> sendStoryPlanPrefs(std::shared_ptr<AudioStoryPlanAPI> api, QUuid projectID,
                                             QUuid fileID, GeneratedAPI::StoryPlanPrefsUpdateRequest prefs,
                                             qint64 revision, QString token, std::stop_token stop)
{
    // A missing API becomes a call error here, not a guard failure, since this function reports in
    // the terms of an API call.
    if (!api)
        co_return PrefsWritten(std::unexpect, APIError::contractUnavailable);
    QCoro::Task<APICallOutcome<AudioStoryPlanPreviewMutationResponse>> sent =
        api->saveStoryPlanPrefs(projectID, fileID, std::move(prefs), revision, std::move(token), stop);
    APICallOutcome<AudioStoryPlanPreviewMutationResponse> saved = co_await std::move(sent);
    if (!saved)
        co_return PrefsWritten(std::unexpect, saved.error());
    // The save's own preview, not one read separately.
    co_return PrefsWritten(std::pair(std::move(saved->preview), saved->revisionEvidence));
}

// Sends one include choice for a segment. The service answers with revision evidence alone, so the
// value half of the pair has to be supplied here.
QCoro::Task<IncludeWritten> sendIncludeOverride(std::shared_ptr<AudioStoryPlanAPI> api, QUuid projectID,
                                                QUuid fileID, QUuid segmentID,
                                                std::optional<QString> sourceReasonKey, bool included,
                                                qint64 revision, QString token, std::stop_token stop)
{
    if (!api)
        co_return IncludeWritten(std::unexpect, APIError::contractUnavailable);
    QCoro::Task<APICallOutcome<MaterialRevisionEvidence>> sent = api->setIncludeOverride(
        projectID, fileID, segmentID, std::move(sourceReasonKey), included, revision, std::move(token), stop);
    const APICallOutcome<MaterialRevisionEvidence> evidence = co_await std::move(sent);
    if (!evidence)
        co_return IncludeWritten(std::unexpect, evidence.error());
    // The true carries no information: setStoryPlanIncludeOverride drops it and reports only
    // success or failure.
    co_return IncludeWritten(std::pair(true, *evidence));
}

// The version plan view's actions run through a model that may be gone by the time they are asked.
QCoro::Task<std::expected<GeneratedAPI::StoryPlanResponse, RevisionGuardedReadError>>
loadPlanThrough(QPointer<AppModel> model, QUuid fileID, QUuid storyID, std::stop_token stop)
{
    // A model already gone reads as a cancelled call, not as a service or guard failure. The
    // pointer is not used again after the await.
    if (!model)
        co_return std::expected<GeneratedAPI::StoryPlanResponse, RevisionGuardedReadError>(std::unexpect,
                                                                                           cancellation());
    QCoro::Task<std::expected<GeneratedAPI::StoryPlanResponse, RevisionGuardedReadError>> load =
        model->loadVersionStoryPlan(fileID, storyID, stop);
    co_return co_await std::move(load);
}

QCoro::Task<std::expected<GeneratedAPI::PreLlmDropsResponse, RevisionGuardedReadError>>
loadDropsThrough(QPointer<AppModel> model, QUuid fileID, QUuid storyID, std::stop_token stop)
{
    // Same rule as for the plan: without a model nothing is requested and the read ends as
    // cancelled.
    if (!model)
        co_return std::expected<GeneratedAPI::PreLlmDropsResponse, RevisionGuardedReadError>(std::unexpect,
                                                                                             cancellation());
    QCoro::Task<std::expected<GeneratedAPI::PreLlmDropsResponse, RevisionGuardedReadError>> drops =
        model->loadPreLlmDrops(fileID, storyID, stop);
    co_return co_await std::move(drops);
}

QCoro::Task<std::expected<void, AudioStoryMutationFailure>>
includeThrough(QPointer<AppModel> model, QUuid fileID, QUuid segmentID,
               std::optional<QString> sourceReasonKey, bool included, std::stop_token stop)
{
    // A write has no call error to carry, so a missing model is reported through the failure value
    // itself.
    if (!model)
        co_return std::expected<void, AudioStoryMutationFailure>(std::unexpect, Failure::cancelled);
    QCoro::Task<std::expected<void, AudioStoryMutationFailure>> include =
        model->setStoryPlanIncludeOverride(fileID, segmentID, std::move(sourceReasonKey), included, stop);
    co_return co_await std::move(include);
}

} // namespace

// Reads the preview and decides whether its revision can be believed. The result has two layers:
// the outer one fails when a call failed, the inner one when the revision could not be confirmed.
// On success the optional beside the preview is empty when there is nothing new to record, and
// holds the revision when a second read confirmed it.
QCoro::Task<APICallOutcome<AppModel::StoryPlanPreviewConfirmation>>
AppModel::readConfirmedStoryPlanPreview(std::shared_ptr<AudioStoryPlanAPI> api, QUuid projectID, QUuid fileID,
                                        bool build, QString token, std::stop_token stop)
{
    using Outcome = APICallOutcome<StoryPlanPreviewConfirmation>;
    QPointer<AppModel> self(this);
    // The token is passed without a move because the materials read further down needs it too.
    QCoro::Task<APICallOutcome<GeneratedAPI::StoryPlanPreviewResponse>> sent =
        api->storyPlanPreview(projectID, fileID, build, token, stop);
    APICallOutcome<GeneratedAPI::StoryPlanPreviewResponse> preview = co_await std::move(sent);
    if (!preview)
        co_return Outcome(std::unexpect, preview.error());
    // The model may have been destroyed during the await, so this check must come before any
    // member is touched.
    if (!self)
        co_return Outcome(std::unexpect, cancellation());
    // Copied out now because the preview itself is moved into the result later, while the revision
    // is still needed.
    const std::optional<qint64> revision = preview->materialRevision;
    // With the guard available at 7, a preview at 7 or one without a revision is returned at once;
    // a preview at 8 goes on to the second read.
    if (!revision ||
        m_refresh.storyRevisionGuardState == AudioStoryRevisionGuardState::available(projectID, *revision))
        co_return StoryPlanPreviewConfirmation(std::pair(std::move(*preview), std::optional<qint64>()));

    // A revision the guard does not show yet must be the one the service's materials are at.
    const std::shared_ptr<ProjectCurrentMaterialsAPI> materialsAPI = m_refresh.currentMaterialsAPI;
    // Without this API the unknown revision cannot be checked, so the preview is withheld rather
    // than shown on an unverified revision.
    if (!materialsAPI)
        co_return StoryPlanPreviewConfirmation(std::unexpect, Failure::guardUnavailable);
    QCoro::Task<APICallOutcome<ProjectCurrentMaterials>> read =
        materialsAPI->currentMaterials(projectID, token, stop);
    const APICallOutcome<ProjectCurrentMaterials> current = co_await std::move(read);
    if (!current)
        co_return Outcome(std::unexpect, current.error());
    const ProjectAudioMaterialResolution audio =
        ProjectAudioMaterialResolution::resolving(current->audio, projectID);
    // All of it must agree: the project, the exact revision, and an audio material that resolves
    // to the file asked about. A preview at 8 with the materials already at 9 is a conflict, as is
    // the right revision with another file as the audio.
    const bool confirmed = current->projectID == projectID && current->revision == *revision &&
                           audio.kind == ProjectAudioMaterialResolution::Kind::material && audio.material &&
                           audio.material->fileID == fileID;
    if (!confirmed)
        co_return StoryPlanPreviewConfirmation(std::unexpect, Failure::conflict);
    co_return StoryPlanPreviewConfirmation(std::pair(std::move(*preview), revision));
}

// Runs the confirmed preview read under the revision guard and then records a revision the guard
// did not show yet. The preview is handed out only after that recording, or when there was nothing
// to record.
QCoro::Task<std::expected<GeneratedAPI::StoryPlanPreviewResponse, RevisionGuardedReadError>>
AppModel::loadStoryPlanPreview(QUuid fileID, bool build, std::stop_token stop)
{
    using Result = std::expected<GeneratedAPI::StoryPlanPreviewResponse, RevisionGuardedReadError>;
    // The shared pointer is taken once and captured by the operation, so the whole read uses the
    // same API object even if the member is replaced meanwhile.
    const std::shared_ptr<AudioStoryPlanAPI> api = m_storyGuard.planAPI;
    if (!api)
        co_return refusedRead<GeneratedAPI::StoryPlanPreviewResponse>();
    RevisionGuardedReadOperation<StoryPlanPreviewConfirmation> operation =
        [this, api, fileID, build](QUuid projectID, QString token, std::stop_token stop) {
            return readConfirmedStoryPlanPreview(api, projectID, fileID, build, std::move(token), stop);
        };
    // No story id is passed: the preview belongs to the file's next generation, not to an existing
    // version.
    QCoro::Task<std::expected<StoryPlanPreviewConfirmation, RevisionGuardedReadError>> read =
        performRevisionGuardedRead<StoryPlanPreviewConfirmation>(fileID, std::nullopt, std::move(operation),
                                                                 stop);
    std::expected<StoryPlanPreviewConfirmation, RevisionGuardedReadError> answered = co_await std::move(read);
    // The routine's last currency check passed just now, so the model is still here.
    if (!answered)
        co_return Result(std::unexpect, std::move(answered.error()));
    // The guarded read itself succeeded, but the confirmation inside it may still be a refusal, so
    // the second layer is opened separately.
    if (!*answered)
        co_return Result(std::unexpect, answered->error());
    GeneratedAPI::StoryPlanPreviewResponse preview = std::move((*answered)->first);
    const std::optional<qint64> confirmed = (*answered)->second;
    // An empty revision means the guard already showed it or the preview named none, so the
    // evidence stays as it is.
    if (!confirmed)
        co_return preview;
    // State may have moved while the read was under way. A running edit, a lost selection or newer
    // evidence turns the preview into a conflict: evidence at 9 refuses a confirmed 8, while
    // evidence at 7 or 8 lets it through. With no evidence at all, only a negative revision is
    // refused.
    const std::optional<AudioStoryRevisionEvidence> &evidence = m_refresh.storyRevisionEvidence;
    if (m_content.storyMutationOwner || !m_projects.selectedProjectID ||
        (evidence ? evidence->revision > *confirmed : *confirmed < 0))
        co_return Result(std::unexpect, Failure::conflict);
    // There is no await between the checks above and this call, so what they established about the
    // selection and the edit token still holds.
    recordMaterialRevisionEvidence(*m_projects.selectedProjectID, *confirmed, false);
    co_return preview;
}

// Not a coroutine: it hands back the guarded read's own task, or a ready refusal. The version's
// story id goes both to the guard routine and into the request.
QCoro::Task<std::expected<GeneratedAPI::StoryPlanResponse, RevisionGuardedReadError>>
AppModel::loadVersionStoryPlan(QUuid fileID, QUuid storyID, std::stop_token stop)
{
    const std::shared_ptr<AudioStoryPlanAPI> api = m_storyGuard.planAPI;
    if (!api)
        return refusedReadTask<GeneratedAPI::StoryPlanResponse>();
    // The operation captures the API by value, so it does not reach back into the model when it
    // runs.
    return performRevisionGuardedRead<GeneratedAPI::StoryPlanResponse>(
        fileID, storyID,
        [api, fileID, storyID](QUuid projectID, QString token, std::stop_token stop) {
            return api->storyPlan(projectID, fileID, storyID, std::move(token), stop);
        },
        stop);
}

// Follows the same path as loadVersionStoryPlan, with the dropped quotes as the answer.
QCoro::Task<std::expected<GeneratedAPI::PreLlmDropsResponse, RevisionGuardedReadError>>
AppModel::loadPreLlmDrops(QUuid fileID, QUuid storyID, std::stop_token stop)
{
    const std::shared_ptr<AudioStoryPlanAPI> api = m_storyGuard.planAPI;
    if (!api)
        return refusedReadTask<GeneratedAPI::PreLlmDropsResponse>();
    return performRevisionGuardedRead<GeneratedAPI::PreLlmDropsResponse>(
        fileID, storyID,
        [api, fileID, storyID](QUuid projectID, QString token, std::stop_token stop) {
            return api->preLlmDrops(projectID, fileID, storyID, std::move(token), stop);
        },
        stop);
}

// Writes the preferences under the guard and yields the preview that came back with the save. The
// caller names the revision it expects, unlike the include write, which passes none.
QCoro::Task<std::expected<GeneratedAPI::StoryPlanPreviewResponse, AudioStoryMutationFailure>>
AppModel::saveStoryPlanPrefs(QUuid fileID, qint64 expectedRevision,
                             GeneratedAPI::StoryPlanPrefsUpdateRequest prefs, std::stop_token stop)
{
    const std::shared_ptr<AudioStoryPlanAPI> api = m_storyGuard.planAPI;
    if (!api)
        return refusedWriteTask<Preview>();
    // The lambda is not mutable, so its captured preferences stay const and are copied into each
    // send; the operation does not use them up.
    RevisionGuardedWriteOperation<Preview> write = [api, fileID, prefs](QUuid projectID, qint64 revision,
                                                                        QString token, std::stop_token stop) {
        return sendStoryPlanPrefs(api, projectID, fileID, prefs, revision, std::move(token), stop);
    };
    return performRevisionGuardedWrite<Preview>(fileID, expectedRevision, false, std::move(write), stop);
}

// This one is a coroutine because the guarded write yields a bool that must be turned into a plain
// success or failure after the await.
QCoro::Task<std::expected<void, AudioStoryMutationFailure>>
AppModel::setStoryPlanIncludeOverride(QUuid fileID, QUuid segmentID, std::optional<QString> sourceReasonKey,
                                      bool included, std::stop_token stop)
{
    const std::shared_ptr<AudioStoryPlanAPI> api = m_storyGuard.planAPI;
    if (!api)
        co_return std::expected<void, Failure>(std::unexpect, Failure::guardUnavailable);
    RevisionGuardedWriteOperation<bool> write = [api, fileID, segmentID, sourceReasonKey,
                                                 included](QUuid projectID, qint64 revision, QString token,
                                                           std::stop_token stop) {
        return sendIncludeOverride(api, projectID, fileID, segmentID, sourceReasonKey, included, revision,
                                   std::move(token), stop);
    };
    // The empty optional means this caller states no expected revision of its own; the operation
    // sends the one the guarded routine passes in.
    QCoro::Task<std::expected<bool, AudioStoryMutationFailure>> run =
        performRevisionGuardedWrite<bool>(fileID, std::nullopt, false, std::move(write), stop);
    const std::expected<bool, AudioStoryMutationFailure> written = co_await std::move(run);
    if (!written)
        co_return std::expected<void, AudioStoryMutationFailure>(std::unexpect, written.error());
    // Empty braces make the successful void result; the bool in the answer is not looked at.
    co_return {};
}

// Builds the callbacks for the version plan view. Each holds a weak pointer, so the view may keep
// them longer than the model lives and they do not prolong its life; whether the model still
// exists is checked at each call, not when they are made.
AudioStoryPlanActions AppModel::makeAudioStoryPlanActions()
{
    const QPointer<AppModel> self(this);
    AudioStoryPlanActions actions;
    actions.load = [self](QUuid fileID, QUuid storyID, std::stop_token stop) {
        return loadPlanThrough(self, fileID, storyID, stop);
    };
    actions.drops = [self](QUuid fileID, QUuid storyID, std::stop_token stop) {
        return loadDropsThrough(self, fileID, storyID, stop);
    };
    actions.include = [self](QUuid fileID, QUuid segmentID, std::optional<QString> sourceReasonKey,
                             bool included, std::stop_token stop) {
        return includeThrough(self, fileID, segmentID, std::move(sourceReasonKey), included, stop);
    };
    return actions;
}

} // namespace tavlin
