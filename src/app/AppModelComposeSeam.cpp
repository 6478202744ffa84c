/*
 * Passes the compose stage's reads and actions through to the model and its composer. Each method
 * tests the weak pointer first: once the model is gone, reads give an empty, idle or false value
 * and actions do nothing. Changes travel the other way as signals, wired once in the constructor,
 * after which a listener reads the state again through the getters.
 */
#include "app/AppModelComposeSeam.h"

#include "model/AppModel.h"

namespace tavlin {

AppModelComposeSeam::AppModelComposeSeam(AppModel &model, QObject *parent)
    : ComposeSource(parent), m_model(&model)
{
    // Signal to signal, so a model change is re-emitted without a slot; Qt drops the link when
    // either object is destroyed.
    connect(&model, &AppModel::changed, this, &ComposeSource::changed);
    // The signals are tied to the composer that exists now, while later calls ask the model for
    // its composer each time. The two agree only as long as the model keeps the same composer
    // object.
    ScenarioComposer &composer = model.scenarioComposer();
    connect(&composer, &ScenarioComposer::changed, this, &ComposeSource::composerChanged);
    connect(&composer, &ScenarioComposer::progressChanged, this, &ComposeSource::composerProgressChanged);
}

std::optional<QUuid> AppModelComposeSeam::selectedProjectID() const
{
    return m_model ? m_model->selectedProjectID() : std::nullopt;
}

std::uint64_t AppModelComposeSeam::sessionGeneration() const
{
    return m_model ? m_model->sessionGeneration() : 0;
}

AudioTranscriptState AppModelComposeSeam::transcriptState() const
{
    return m_model ? m_model->audioTranscriptState() : AudioTranscriptState{};
}

AudioSpeakerNames AppModelComposeSeam::speakerNames() const
{
    return m_model ? m_model->audioSpeakerNames() : AudioSpeakerNames{};
}

AudioStoryRevisionGuardState AppModelComposeSeam::revisionGuardState() const
{
    return m_model ? m_model->audioStoryRevisionGuardState() : AudioStoryRevisionGuardState::idle();
}

AudioShortsGenerationState AppModelComposeSeam::shortsGenerationState() const
{
    return m_model ? m_model->audioShortsGenerationState() : AudioShortsGenerationState::idle;
}

bool AppModelComposeSeam::hasShortGenerationOwner() const
{
    // Makes an owner only to see whether the model can produce one, then discards it.
    return m_model && m_model->makeShortGenerationOwner().has_value();
}

std::optional<ComposerReading> AppModelComposeSeam::composer() const
{
    // Empty means that the model is gone; a living model gives a reading of its composer.
    if (!m_model)
        return std::nullopt;
    return ComposerReading::of(m_model->scenarioComposer());
}

void AppModelComposeSeam::generateShortCandidates()
{
    if (m_model)
        m_model->generateAudioShorts();
}

bool AppModelComposeSeam::selectShortCandidate(const AudioShortCandidate &candidate)
{
    return m_model && m_model->selectShortCandidate(candidate);
}

void AppModelComposeSeam::refreshLegacyAudioApproval()
{
    if (m_model)
        m_model->refreshLegacyAudioApproval();
}

void AppModelComposeSeam::recheckGeneratorAvailability()
{
    // The recheck runs as the authoritative materials refresh, which carries the recheck attempt.
    if (m_model)
        m_model->refreshStoryMaterialsAuthoritatively();
}

void AppModelComposeSeam::updateDraft(const ScenarioComposer::DraftMutation &mutation)
{
    // With the model gone the mutation is dropped unapplied, and the caller is not told.
    if (m_model)
        m_model->scenarioComposer().updateDraft(mutation);
}

void AppModelComposeSeam::normalizeDraft()
{
    if (m_model)
        m_model->scenarioComposer().normalizeDraft();
}

void AppModelComposeSeam::toggleFocusArea(const QString &id)
{
    if (m_model)
        m_model->scenarioComposer().toggleFocusArea(id);
}

void AppModelComposeSeam::toggleExclusion(const QString &id)
{
    if (m_model)
        m_model->scenarioComposer().toggleExclusion(id);
}

void AppModelComposeSeam::generateStory()
{
    if (m_model)
        m_model->scenarioComposer().generate();
}

void AppModelComposeSeam::retryStoryGeneration()
{
    if (m_model)
        m_model->scenarioComposer().retryGeneration();
}

void AppModelComposeSeam::cancelStoryGeneration()
{
    if (m_model)
        m_model->scenarioComposer().cancelGeneration();
}

} // namespace tavlin
