#pragma once

#include "ui/compose/ComposeActions.h"
#include "ui/compose/ComposeSource.h"

#include <QList>
#include <QPointer>

#include <functional>

namespace tavlin::test {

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

    AudioWorkspaceSnapshot snapshot() const override { return liveSnapshot ? liveSnapshot() : workspace; }
    std::optional<QUuid> selectedProjectID() const override { return snapshot().selectedProjectID; }
    std::uint64_t sessionGeneration() const override { return session; }
    AudioTranscriptState transcriptState() const override { return transcript; }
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
    void setShortGeneratorPresented(bool shown) override { presented = shown; }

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

    AudioWorkspaceSnapshot workspace;
    // When set, the snapshot is read from it (a window's) in place of `workspace`.
    std::function<AudioWorkspaceSnapshot()> liveSnapshot;
    std::uint64_t session = 1;
    AudioTranscriptState transcript;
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
    std::optional<bool> presented;
};

} // namespace tavlin::test
