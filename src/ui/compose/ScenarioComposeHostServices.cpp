// The application model's side of the compose stage host.
#include "ui/compose/ScenarioComposeStageHost.h"

#include "model/AppModel.h"

#include <QPointer>

namespace tavlin {

// The lambdas reach the model through a QPointer, which turns null once the model is destroyed.
// Called after that, they return an empty or idle value or do nothing, instead of touching a dead
// object. The null check and the call are separate steps, so they belong on the model's thread.
ScenarioComposeHostServices scenarioComposeHostServices(AppModel &model,
                                                        std::function<AudioWorkspaceSnapshot()> snapshot,
                                                        std::function<void(bool)> setShortGeneratorPresented)
{
    const QPointer<AppModel> weak(&model);
    ScenarioComposeHostServices services;
    // A snapshot function from the caller wins; the model's own is used only when the argument is
    // empty.
    services.snapshot = snapshot ? std::move(snapshot) : std::function<AudioWorkspaceSnapshot()>([weak] {
        return weak ? weak->makeAudioWorkspaceSnapshot() : AudioWorkspaceSnapshot{};
    });
    services.selectedProjectID = [weak] { return weak ? weak->selectedProjectID() : std::nullopt; };
    services.sessionGeneration = [weak]() -> std::uint64_t { return weak ? weak->sessionGeneration() : 0; };
    services.transcriptState = [weak] {
        return weak ? weak->audioTranscriptState() : AudioTranscriptState{};
    };
    services.revisionGuardState = [weak] {
        return weak ? weak->audioStoryRevisionGuardState() : AudioStoryRevisionGuardState::idle();
    };
    services.shortsGenerationState = [weak] {
        return weak ? weak->audioShortsGenerationState() : AudioShortsGenerationState::idle;
    };
    // Makes an owner on each call just to learn whether one can be made, then discards it.
    services.hasShortGenerationOwner = [weak] {
        return weak && weak->makeShortGenerationOwner().has_value();
    };
    services.generateShortCandidates = [weak] {
        if (weak)
            weak->generateAudioShorts();
    };
    services.selectShortCandidate = [weak](const AudioShortCandidate &candidate) {
        return weak && weak->selectShortCandidate(candidate);
    };
    services.refreshLegacyAudioApproval = [weak] {
        if (weak)
            weak->refreshLegacyAudioApproval();
    };
    // The recheck runs as the authoritative materials refresh, which carries the recheck attempt.
    services.recheckGeneratorAvailability = [weak] {
        if (weak)
            weak->refreshStoryMaterialsAuthoritatively();
    };
    services.plan = audioStoryPlanOperations(model);
    // Passed on as given: an empty function stays empty, with no fallback like the one for
    // snapshot.
    services.setShortGeneratorPresented = std::move(setShortGeneratorPresented);
    return services;
}

} // namespace tavlin
