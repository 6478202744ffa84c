#include "content/ScenarioComposer.h"

namespace tavlin {

ScenarioComposer::ScenarioComposer(bool hasGenerationService, QObject *parent)
    : QObject(parent)
    , m_hasGenerationService(hasGenerationService)
{
    if (!hasGenerationService)
        m_state.kind = ScenarioComposerState::Kind::unavailable;
}

bool ScenarioComposer::isReadyToGenerate() const
{
    return m_hasGenerationService && m_legacyAudioApprovalAllowsGeneration && !m_isAuthoritativeRefreshInProgress
           && !m_transientReadinessBlocked && m_context && m_context->generationPins;
}

void ScenarioComposer::resetDraft()
{
    m_context.reset();
    Q_EMIT changed();
}

void ScenarioComposer::updateContext(std::optional<ScenarioTranscriptContext> context)
{
    m_context = std::move(context);
    Q_EMIT changed();
}

void ScenarioComposer::updateLegacyAudioApproval(bool allowsGeneration)
{
    if (allowsGeneration == m_legacyAudioApprovalAllowsGeneration)
        return;
    if (!allowsGeneration) {
        m_state = {};
        if (!m_hasGenerationService)
            m_state.kind = ScenarioComposerState::Kind::unavailable;
    }
    m_legacyAudioApprovalAllowsGeneration = allowsGeneration;
    Q_EMIT changed();
}

void ScenarioComposer::setAuthoritativeRefresh(std::optional<std::uint64_t> generation, bool inProgress)
{
    m_authoritativeRefreshGeneration = generation;
    m_isAuthoritativeRefreshInProgress = inProgress;
    Q_EMIT changed();
}

void ScenarioComposer::setState(ScenarioComposerState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

void ScenarioComposer::setTransientReadinessBlocked(bool blocked)
{
    m_transientReadinessBlocked = blocked;
    Q_EMIT changed();
}

} // namespace tavlin
