#pragma once

#include "ui/compose/ComposeActions.h"
#include "ui/compose/ComposeSource.h"

#include <QPointer>

namespace tavlin {

class AppModel;
class ContentView;

// The compose stage's seam over the model and the window's root view, holding both weakly. The
// snapshot is the root view's; without a root view, the model's own. `changed` follows the model, the
// composer signals its composer.
class AppModelComposeSeam final : public ComposeSource, public ComposeActions
{
    Q_OBJECT

public:
    AppModelComposeSeam(AppModel &model, ContentView *rootView, QObject *parent = nullptr);

    AudioWorkspaceSnapshot snapshot() const override;
    std::optional<QUuid> selectedProjectID() const override;
    std::uint64_t sessionGeneration() const override;
    AudioTranscriptState transcriptState() const override;
    AudioStoryRevisionGuardState revisionGuardState() const override;
    AudioShortsGenerationState shortsGenerationState() const override;
    bool hasShortGenerationOwner() const override;
    std::optional<ComposerReading> composer() const override;

    void generateShortCandidates() override;
    bool selectShortCandidate(const AudioShortCandidate &candidate) override;
    void refreshLegacyAudioApproval() override;
    void recheckGeneratorAvailability() override;
    void setShortGeneratorPresented(bool presented) override;
    void updateDraft(const ScenarioComposer::DraftMutation &mutation) override;
    void normalizeDraft() override;
    void toggleFocusArea(const QString &id) override;
    void toggleExclusion(const QString &id) override;
    void generateStory() override;
    void retryStoryGeneration() override;
    void cancelStoryGeneration() override;

private:
    QPointer<AppModel> m_model;
    QPointer<ContentView> m_rootView;
};

} // namespace tavlin
