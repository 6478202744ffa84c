#pragma once

#include "ui/compose/ComposeActions.h"
#include "ui/compose/ComposeSource.h"

#include <QList>

#include <functional>

namespace tavlin::test {

// The compose stage's seam as plain values the test sets; `publish()` announces a change. The
// actions are recorded; a handler, when set, runs as the action does.
class FakeComposeSeam final : public ComposeSource, public ComposeActions
{
public:
    void publish() { Q_EMIT changed(); }

    AudioWorkspaceSnapshot snapshot() const override { return liveSnapshot ? liveSnapshot() : workspace; }
    std::optional<QUuid> selectedProjectID() const override { return snapshot().selectedProjectID; }
    std::uint64_t sessionGeneration() const override { return session; }
    AudioTranscriptState transcriptState() const override { return transcript; }
    AudioStoryRevisionGuardState revisionGuardState() const override { return guard; }
    AudioShortsGenerationState shortsGenerationState() const override { return shorts; }
    bool hasShortGenerationOwner() const override { return shortOwner; }
    ScenarioComposer *composer() const override { return scenarioComposer; }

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

    AudioWorkspaceSnapshot workspace;
    // When set, the snapshot is read from it (a window's) in place of `workspace`.
    std::function<AudioWorkspaceSnapshot()> liveSnapshot;
    std::uint64_t session = 1;
    AudioTranscriptState transcript;
    AudioStoryRevisionGuardState guard = AudioStoryRevisionGuardState::idle();
    AudioShortsGenerationState shorts = AudioShortsGenerationState::idle;
    bool shortOwner = true;
    bool selectionAnswer = true;
    ScenarioComposer *scenarioComposer = nullptr;

    std::function<void()> onGenerateShorts;
    std::function<void()> onRefreshApproval;
    std::function<void()> onRecheck;
    int shortGenerations = 0;
    int approvalRefreshes = 0;
    int rechecks = 0;
    QList<qint64> selectedCandidates;
    std::optional<bool> presented;
};

} // namespace tavlin::test
