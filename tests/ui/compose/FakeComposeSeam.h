#pragma once

#include "ui/compose/ComposeActions.h"
#include "ui/compose/ComposeSource.h"
#include "ui/workspace/StageWindow.h"

#include <QList>
#include <QPointer>

#include <functional>

namespace tavlin::test {

// The window of the compose stage: a snapshot the test sets, and the Short generator's presentation
// recorded.
class FakeComposeWindow final : public StageWindow
{
public:
    AudioWorkspaceSnapshot audioWorkspaceSnapshot() const override { return workspace; }
    void presentShortGenerator(bool shown) override { presented = shown; }

    AudioWorkspaceSnapshot workspace;
    std::optional<bool> presented;
};

// The compose stage's seam as plain values the test sets; `publish()` announces a change. The
// composer, when one is attached, is a real one: the seam reads it, relays its signals and runs the
// composer's actions on it. The other actions are recorded; a handler, when set, runs as the action
// does.
class FakeComposeSeam final : public ComposeSource, public ComposeActions
{
public:
    void publish() { Q_EMIT changed(); }

    void attachComposer(ScenarioComposer *composer)
    {
        if (scenarioComposer)
            QObject::disconnect(scenarioComposer, nullptr, this, nullptr);
        scenarioComposer = composer;
        if (!composer)
            return;
        connect(composer, &ScenarioComposer::changed, this, &ComposeSource::composerChanged);
        connect(composer, &ScenarioComposer::progressChanged, this, &ComposeSource::composerProgressChanged);
    }

    // The project of the window's snapshot, as the model's selection would be.
    std::optional<QUuid> selectedProjectID() const override
    {
        return window ? window->workspace.selectedProjectID : std::nullopt;
    }
    std::uint64_t sessionGeneration() const override { return session; }
    AudioTranscriptState transcriptState() const override { return transcript; }
    AudioSpeakerNames speakerNames() const override { return names; }
    AudioStoryRevisionGuardState revisionGuardState() const override { return guard; }
    AudioShortsGenerationState shortsGenerationState() const override { return shorts; }
    bool hasShortGenerationOwner() const override { return shortOwner; }
    std::optional<ComposerReading> composer() const override
    {
        if (!scenarioComposer)
            return std::nullopt;
        ComposerReading reading = ComposerReading::of(*scenarioComposer);
        if (adjustReading)
            adjustReading(reading);
        return reading;
    }

    void generateShortCandidates() override
    {
        ++shortGenerations;
        if (onGenerateShorts)
            onGenerateShorts();
    }
    bool selectShortCandidate(const AudioShortCandidate &candidate) override
    {
        selectedCandidates.append(candidate.id);
        return selectionAnswer;
    }
    void refreshLegacyAudioApproval() override
    {
        ++approvalRefreshes;
        if (onRefreshApproval)
            onRefreshApproval();
    }
    void recheckGeneratorAvailability() override
    {
        ++rechecks;
        if (onRecheck)
            onRecheck();
    }

    void updateDraft(const ScenarioComposer::DraftMutation &mutation) override
    {
        if (scenarioComposer)
            scenarioComposer->updateDraft(mutation);
    }
    void normalizeDraft() override
    {
        if (scenarioComposer)
            scenarioComposer->normalizeDraft();
    }
    void toggleFocusArea(const QString &id) override
    {
        if (scenarioComposer)
            scenarioComposer->toggleFocusArea(id);
    }
    void toggleExclusion(const QString &id) override
    {
        if (scenarioComposer)
            scenarioComposer->toggleExclusion(id);
    }
    void generateStory() override
    {
        ++storyRuns;
        if (scenarioComposer)
            scenarioComposer->generate();
    }
    void retryStoryGeneration() override
    {
        ++storyRuns;
        if (scenarioComposer)
            scenarioComposer->retryGeneration();
    }
    void cancelStoryGeneration() override
    {
        ++cancellations;
        if (scenarioComposer)
            scenarioComposer->cancelGeneration();
    }

    const FakeComposeWindow *window = nullptr;
    std::uint64_t session = 1;
    AudioTranscriptState transcript;
    AudioSpeakerNames names;
    AudioStoryRevisionGuardState guard = AudioStoryRevisionGuardState::idle();
    AudioShortsGenerationState shorts = AudioShortsGenerationState::idle;
    bool shortOwner = true;
    bool selectionAnswer = true;
    QPointer<ScenarioComposer> scenarioComposer;
    // When set, adjusts what the seam reads of the composer.
    std::function<void(ComposerReading &)> adjustReading;

    std::function<void()> onGenerateShorts;
    std::function<void()> onRefreshApproval;
    std::function<void()> onRecheck;
    int shortGenerations = 0;
    int approvalRefreshes = 0;
    int rechecks = 0;
    int storyRuns = 0;
    int cancellations = 0;
    QList<qint64> selectedCandidates;
};


} // namespace tavlin::test
