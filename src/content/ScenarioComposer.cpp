#include "content/ScenarioComposer.h"

#include "platform/LogCategories.h"

namespace tavlin {

ScenarioComposer::ScenarioComposer(bool hasGenerationService, QObject *parent)
    : QObject(parent), m_hasGenerationService(hasGenerationService)
{
    if (!hasGenerationService)
        m_state.kind = ScenarioComposerState::Kind::unavailable;
}

bool ScenarioComposer::isReadyToGenerate() const
{
    return m_hasGenerationService && m_legacyAudioApprovalAllowsGeneration &&
           !m_isAuthoritativeRefreshInProgress && !m_transientReadinessBlocked && m_context &&
           m_context->generationPins;
}

void ScenarioComposer::resetDraft()
{
    m_context.reset();
    Q_EMIT changed();
}

void ScenarioComposer::updateContext(std::optional<ScenarioTranscriptContext> context)
{
    const auto identity = [](const std::optional<ScenarioTranscriptContext> &c) {
        return c ? std::pair(c->projectID, c->fileID) : std::pair(QUuid(), QUuid());
    };
    const bool identityChanged =
        m_context.has_value() != context.has_value() || identity(m_context) != identity(context);
    m_context = std::move(context);
    if (identityChanged)
        m_materialSummary.reset();
    Q_EMIT changed();
}

void ScenarioComposer::updateMaterialSummary(std::optional<AudioMaterialSummary> summary)
{
    if (summary && (!m_context || summary->fileID != m_context->fileID))
        summary.reset();
    if (summary == m_materialSummary)
        return;
    m_materialSummary = std::move(summary);
    Q_EMIT changed();
}

bool ScenarioComposer::completeAuthoritativeRefresh(std::optional<ScenarioTranscriptContext> context,
                                                    std::uint64_t generation,
                                                    MissingAuthoritativeRefreshCompletionPolicy policy)
{
    if (m_authoritativeRefreshGeneration) {
        if (*m_authoritativeRefreshGeneration != generation) {
            qCInfo(lcApp, "authoritative refresh completion rejected: generation mismatch");
            return false;
        }
        m_authoritativeRefreshGeneration.reset();
        m_isAuthoritativeRefreshInProgress = false;
        updateContext(std::move(context));
        return true;
    }
    if (policy == MissingAuthoritativeRefreshCompletionPolicy::publish &&
        !m_isAuthoritativeRefreshInProgress) {
        updateContext(std::move(context));
        return true;
    }
    qCInfo(lcApp, "authoritative refresh completion rejected: no eligible window");
    return false;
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

void ScenarioComposer::resetTerminalState()
{
    using Kind = ScenarioComposerState::Kind;
    const Kind kind = m_state.kind;
    if (kind != Kind::interrupted && kind != Kind::failed && kind != Kind::cancelled)
        return;
    setState(ScenarioComposerState{m_hasGenerationService ? Kind::idle : Kind::unavailable, 0, {}});
}

void ScenarioComposer::setTransientReadinessBlocked(bool blocked)
{
    m_transientReadinessBlocked = blocked;
    Q_EMIT changed();
}

} // namespace tavlin
