/*
 * Binds the plan studio's load and save callbacks to one plan owner on the application model. Each
 * call enters a coroutine that first asks refusal() whether the bound owner is still the model's
 * current one, then hands file, stop token and request to the model and returns its answer as an
 * AudioStoryPlanPreviewResult.
 */
#include "ui/AudioStoryPlanStudioFunctions.h"

#include "api/APICallError.h"
#include "model/AppModel.h"

#include <QPointer>

namespace tavlin {

namespace {

using Result = AudioStoryPlanPreviewResult;

// Why a function made for owner may not run now, if it may not.
std::optional<AudioStoryPlanStudioError> refusal(const QPointer<AppModel> &model,
                                                 const AudioGeneratorPlanOwner &owner)
{
    // This comes first because the owner comparison below dereferences the model.
    if (!model)
        return AudioStoryPlanStudioError(APICallError(Cancelled{}));
    // An owner without a file is refused even when it equals the current one, which lets both
    // coroutines dereference fileID. The session generation counts too: an owner bound at
    // generation 4 is refused at 5 even with the same project and file.
    if (!owner.fileID || currentAudioGeneratorPlanOwner(*model) != owner)
        return AudioStoryPlanStudioError(APICallError(APIError::validation));
    return std::nullopt;
}

// The parameters are taken by value so that the coroutine frame keeps its own copies while it is
// suspended.
QCoro::Task<Result> loadThrough(QPointer<AppModel> model, AudioGeneratorPlanOwner owner, bool build,
                                std::stop_token stop)
{
    if (std::optional<AudioStoryPlanStudioError> refused = refusal(model, owner))
        co_return Result(std::unexpect, std::move(*refused));
    QCoro::Task<Result> reading = model->loadStoryPlanPreview(*owner.fileID, build, stop);
    co_return co_await std::move(reading);
}

QCoro::Task<Result> saveThrough(QPointer<AppModel> model, AudioGeneratorPlanOwner owner,
                                GeneratedAPI::StoryPlanPrefsUpdateRequest request, qint64 expectedRevision,
                                std::stop_token stop)
{
    if (std::optional<AudioStoryPlanStudioError> refused = refusal(model, owner))
        co_return Result(std::unexpect, std::move(*refused));
    QCoro::Task<std::expected<GeneratedAPI::StoryPlanPreviewResponse, AudioStoryMutationFailure>> writing =
        model->saveStoryPlanPrefs(*owner.fileID, expectedRevision, std::move(request), stop);
    std::expected<GeneratedAPI::StoryPlanPreviewResponse, AudioStoryMutationFailure> written =
        co_await std::move(writing);
    // The mutation failure is converted into the result's error type here, so load and save report
    // through the same type.
    if (!written)
        co_return Result(std::unexpect, written.error());
    co_return Result(std::move(*written));
}

} // namespace

AudioGeneratorPlanOwner currentAudioGeneratorPlanOwner(const AppModel &model)
{
    return {model.selectedProjectID(), model.makeAudioWorkspaceSnapshot().audioFileID,
            model.sessionGeneration()};
}

AudioStoryPlanStudioFunctions makeAudioStoryPlanStudioFunctions(AppModel &model,
                                                                AudioGeneratorPlanOwner owner)
{
    const QPointer<AppModel> weak(&model);
    AudioStoryPlanStudioFunctions functions;
    // This lambda only copies its captures into a plain coroutine. Were it a coroutine itself, the
    // captures would live in the closure and could be gone on resumption.
    functions.load = [weak, owner](bool build, std::stop_token stop) {
        return loadThrough(weak, owner, build, stop);
    };
    functions.save = [weak, owner](GeneratedAPI::StoryPlanPrefsUpdateRequest request, qint64 expectedRevision,
                                   std::stop_token stop) {
        return saveThrough(weak, owner, std::move(request), expectedRevision, stop);
    };
    return functions;
}

} // namespace tavlin
