/*
 * Builds the load and save functions the plan studio calls, in two layers. The lower layer,
 * audioStoryPlanOperations, forwards to the plan actions while the plan source exists and answers
 * with a cancellation afterwards. The upper layer binds those operations to a file and, for the
 * studio variant, to an owner that must still be current when a call starts. Reads and writes both
 * end in the same preview result type, so the studio can handle a saved plan like a loaded one.
 */
#include "ui/plan/AudioStoryPlanStudioFunctions.h"

#include "api/APICallError.h"
#include "ui/plan/PlanSource.h"

#include <QPointer>

namespace tavlin {

namespace {

using Result = AudioStoryPlanPreviewResult;
using Written = AudioStoryPlanOperations::Written;

// Wraps the cancellation in a finished task, which lets a plain lambda return it where a task is
// expected.
QCoro::Task<Result> cancelledRead()
{
    co_return Result(std::unexpect, AudioStoryPlanStudioError(APICallError(Cancelled{})));
}

QCoro::Task<Written> cancelledWrite()
{
    co_return Written(std::unexpect, AudioStoryMutationFailure::cancelled);
}

// Why a function made for owner may not run now, if it may not.
std::optional<AudioStoryPlanStudioError> refusal(const AudioStoryPlanOperations &operations,
                                                 const AudioGeneratorPlanOwner &owner)
{
    // The order matters: an owner without a file is turned down first, and an empty currentOwner
    // is caught before it is called, since calling an empty std::function throws.
    if (!owner.fileID || !operations.currentOwner || operations.currentOwner() != owner)
        return AudioStoryPlanStudioError(APICallError(APIError::validation));
    return std::nullopt;
}

// The parameters are taken by value because a coroutine keeps them in its own frame; references
// could dangle once the caller has returned and the load is still pending. The owner is compared
// once, before the load starts, so a change during the wait is not noticed here.
QCoro::Task<Result> loadThrough(AudioStoryPlanOperations operations,
                                std::optional<AudioGeneratorPlanOwner> owner, QUuid fileID, bool build,
                                std::stop_token stop)
{
    if (owner) {
        if (std::optional<AudioStoryPlanStudioError> refused = refusal(operations, *owner))
            co_return Result(std::unexpect, std::move(*refused));
    }
    QCoro::Task<Result> reading = operations.load(fileID, build, stop);
    co_return co_await std::move(reading);
}

QCoro::Task<Result> saveThrough(AudioStoryPlanOperations operations,
                                std::optional<AudioGeneratorPlanOwner> owner, QUuid fileID,
                                GeneratedAPI::StoryPlanPrefsUpdateRequest request, qint64 expectedRevision,
                                std::stop_token stop)
{
    if (owner) {
        if (std::optional<AudioStoryPlanStudioError> refused = refusal(operations, *owner))
            co_return Result(std::unexpect, std::move(*refused));
    }
    // The argument order changes here: the studio's save passes the request before the revision,
    // the operation takes the revision first.
    QCoro::Task<Written> writing = operations.save(fileID, expectedRevision, std::move(request), stop);
    Written written = co_await std::move(writing);
    // A write fails with its own error type, which is turned into the studio's error here; a
    // successful write hands on its value as the new preview.
    if (!written)
        co_return Result(std::unexpect, written.error());
    co_return Result(std::move(*written));
}

AudioStoryPlanStudioFunctions functions(AudioStoryPlanOperations operations,
                                        std::optional<AudioGeneratorPlanOwner> owner, QUuid fileID)
{
    AudioStoryPlanStudioFunctions made;
    made.load = [operations, owner, fileID](bool build, std::stop_token stop) {
        return loadThrough(operations, owner, fileID, build, stop);
    };
    made.save = [operations, owner, fileID](GeneratedAPI::StoryPlanPrefsUpdateRequest request,
                                            qint64 expectedRevision, std::stop_token stop) {
        return saveThrough(operations, owner, fileID, std::move(request), expectedRevision, stop);
    };
    return made;
}

} // namespace

AudioStoryPlanOperations audioStoryPlanOperations(PlanSource &source, PlanActions &actions)
{
    // The QPointer turns null when the source is destroyed. The raw actions pointer has no such
    // guard, so load and save test the source before touching it.
    const QPointer<PlanSource> weak(&source);
    PlanActions *const act = &actions;
    AudioStoryPlanOperations operations;
    operations.currentOwner = [weak]() -> AudioGeneratorPlanOwner {
        return weak ? weak->currentOwner() : AudioGeneratorPlanOwner{};
    };
    operations.load = [weak, act](QUuid fileID, bool build, std::stop_token stop) -> QCoro::Task<Result> {
        if (!weak)
            return cancelledRead();
        return act->loadStoryPlanPreview(fileID, build, stop);
    };
    operations.save = [weak, act](QUuid fileID, qint64 expectedRevision,
                                  GeneratedAPI::StoryPlanPrefsUpdateRequest request,
                                  std::stop_token stop) -> QCoro::Task<Written> {
        if (!weak)
            return cancelledWrite();
        return act->saveStoryPlanPrefs(fileID, expectedRevision, std::move(request), stop);
    };
    return operations;
}

AudioStoryPlanStudioFunctions makeAudioStoryPlanStudioFunctions(AudioStoryPlanOperations operations,
                                                                AudioGeneratorPlanOwner owner)
{
    // The null id for an owner without a file never reaches the operations, because refusal
    // rejects that owner first.
    const QUuid fileID = owner.fileID.value_or(QUuid());
    return functions(std::move(operations), owner, fileID);
}

AudioStoryPlanStudioFunctions makeAudioStoryPlanFileFunctions(AudioStoryPlanOperations operations,
                                                              QUuid fileID)
{
    // Passing no owner skips the refusal check altogether.
    return functions(std::move(operations), std::nullopt, fileID);
}

} // namespace tavlin
