/*
 * Declares the adapter through which the compose stage reads state and triggers actions. One
 * object serves both interfaces, so reads and actions reach the same model.
 */
#pragma once

#include "ui/compose/ComposeActions.h"
#include "ui/compose/ComposeSource.h"

#include <QPointer>

namespace tavlin {

// A forward declaration is enough, since only a reference and a QPointer name the type here.
class AppModel;

// The compose stage's seam over the model, holding it weakly. `changed` follows the model, the composer
// signals its composer.
class AppModelComposeSeam final : public ComposeSource, public ComposeActions
{
    Q_OBJECT

public:
    // Taking a reference means a model must exist at construction, though it may be destroyed
    // before this object.
    explicit AppModelComposeSeam(AppModel &model, QObject *parent = nullptr);

    std::optional<QUuid> selectedProjectID() const override;
    std::uint64_t sessionGeneration() const override;
    AudioTranscriptState transcriptState() const override;
    AudioSpeakerNames speakerNames() const override;
    AudioStoryRevisionGuardState revisionGuardState() const override;
    AudioShortsGenerationState shortsGenerationState() const override;
    bool hasShortGenerationOwner() const override;
    std::optional<ComposerReading> composer() const override;

    void generateShortCandidates() override;
    bool selectShortCandidate(const AudioShortCandidate &candidate) override;
    void refreshLegacyAudioApproval() override;
    void recheckGeneratorAvailability() override;
    void updateDraft(const ScenarioComposer::DraftMutation &mutation) override;
    void normalizeDraft() override;
    void toggleFocusArea(const QString &id) override;
    void toggleExclusion(const QString &id) override;
    void generateStory() override;
    void retryStoryGeneration() override;
    void cancelStoryGeneration() override;

private:
    // Becomes null by itself when the model is destroyed, so it has to be tested before use.
    QPointer<AppModel> m_model;
};

} // namespace tavlin
