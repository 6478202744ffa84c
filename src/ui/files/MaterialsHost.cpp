/*
 * Assembles the state the files stage presents: it takes the source's state, completes it with the
 * audio identity and the unmixable sounds, and hands it to the presenter. Changes of the source
 * and the sound reader's signal both go through the same request, so an answer that arrives later
 * leads to another evaluation, until retirement ends them.
 */
#include "ui/files/MaterialsHost.h"

#include "ui/workspace/StageWindow.h"

namespace tavlin {

namespace {

MaterialsAudioArtifactIdentity presentedArtifactIdentity(const MaterialsStageState &state)
{
    std::optional<LocalAudioMixdownArtifact> mixdown;
    if (const LocalAudioMixdownArtifact *artifact = state.mixdown.readyArtifact())
        mixdown = *artifact;
    return MaterialsAudioArtifactIdentity::of(state.workspace, mixdown, state.playbackRecovery, true, true);
}

} // namespace

MaterialsHost::MaterialsHost(MaterialsSource &source, MaterialsActions &actions, MaterialsStageOwners owners,
                             QObject *parent)
    : QObject(parent), m_source(&source), m_window(owners.window),
      m_presenter(
          new MaterialsStagePresenter(owners, StageActionsRef<MaterialsActions>(source, actions), this)),
      m_turn(this, [this] { evaluate(); })
{
    connect(&source, &MaterialsSource::changed, this, &MaterialsHost::requestEvaluation);
    connect(&m_unmixableSounds, &MaterialsUnmixableSoundsReader::read, this,
            &MaterialsHost::requestEvaluation);
    // Runs at once rather than on the next turn, so the presenter has its state when the
    // constructor returns.
    evaluate();
}

void MaterialsHost::requestEvaluation()
{
    if (!m_retired)
        m_turn.request();
}

void MaterialsHost::retire()
{
    // evaluate() checks this flag too, so a direct call after retirement leaves the presenter as
    // it was.
    m_retired = true;
    m_turn.markRun();
}

void MaterialsHost::evaluate()
{
    m_turn.markRun();
    if (!m_source || m_retired)
        return;
    MaterialsStageState state = m_source->state();
    const std::optional<MaterialsAudioArtifactIdentity> windowIdentity =
        m_window ? m_window->materialsArtifactIdentity() : std::nullopt;
    state.audioArtifactIdentity = windowIdentity ? *windowIdentity : presentedArtifactIdentity(state);
    // Without prepared XML its hash is withheld too, so the reader does not get a hash with no
    // text behind it.
    state.unmixableSounds = m_unmixableSounds.sounds(
        state.preparedProjectXML ? state.preparedProjectXMLSHA256 : std::nullopt, state.preparedProjectXML);
    m_presenter->setState(std::move(state));
}

} // namespace tavlin
