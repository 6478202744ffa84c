// The composer's state and how it follows the application model: context, refresh windows,
// transient readiness, legacy approval, account change, readiness and stopping an operation.
#include "content/ScenarioComposer.h"

#include "content/ScenarioDirectionPreset.h"
#include "content/ScenarioFilmLengthFit.h"
#include "platform/LogCategories.h"

namespace tavlin {

namespace {

using ComposerKind = ScenarioComposerState::Kind;

// Reduces a context to its project and file, so new pins or speakers for the same file do not
// count as a change of identity.
std::optional<ScenarioComposer::ContextIdentity>
identityOf(const std::optional<ScenarioTranscriptContext> &context)
{
    if (!context)
        return std::nullopt;
    return ScenarioComposer::ContextIdentity{context->projectID, context->fileID};
}

// Drops what was chosen from the old file's material; the story's shape stays.
void clearMaterialSelections(ScenarioDraft &draft)
{
    // selectedSpeakers is left alone here; alignToContext() later prunes it against the new
    // context's speakers.
    draft.selectedThemes.clear();
    draft.primaryTheme.reset();
    draft.themeEmphasis.clear();
    draft.selectedMotifs.clear();
    draft.pinnedOpening.reset();
    draft.pinnedClosing.reset();
    draft.pinnedInclude.clear();
    draft.pinnedExclude.clear();
    draft.useOnlyManualSelection = false;
    draft.focusAreas.clear();
    draft.exclusions.clear();
    draft.focusStrength = ScenarioFocusStrength::moderate;
}

} // namespace

ScenarioComposerState ScenarioComposerState::generating(ScenarioGenerationProgress progress)
{
    // Builds on a new state and not on m_state, so no preview or result of an earlier state
    // travels along.
    ScenarioComposerState state = of(ComposerKind::generating);
    state.progress = std::move(progress);
    return state;
}

ScenarioComposerState ScenarioComposerState::interrupted(ScenarioGenerationInterruption interruption)
{
    ScenarioComposerState state = of(ComposerKind::interrupted);
    state.interruption = std::move(interruption);
    return state;
}

ScenarioComposerState ScenarioComposerState::completed(ScenarioGenerationResult result)
{
    ScenarioComposerState state = of(ComposerKind::completed);
    state.result = result;
    return state;
}

ScenarioComposerState ScenarioComposerState::failed(std::optional<ScenarioGenerationFailure> reason)
{
    ScenarioComposerState state = of(ComposerKind::failed);
    state.failureReason = std::move(reason);
    return state;
}

ScenarioComposerState ScenarioComposerState::previewReady(ScenarioPreview preview,
                                                          ScenarioGenerationRequest request)
{
    ScenarioComposerState state = of(ComposerKind::previewReady);
    state.preview = std::move(preview);
    state.previewRequest = std::move(request);
    return state;
}

// The thought store is a QObject child, so Qt deletes it with the composer. The service may be
// null: restingState() is then unavailable and isGenerationReady() stays false.
ScenarioComposer::ScenarioComposer(std::shared_ptr<ScenarioGenerationService> service,
                                   ScenarioGenerationEventConsumer generationEventConsumer,
                                   ScenarioDraft draft, QObject *parent)
    : QObject(parent), m_draft(std::move(draft)),
      m_thoughtStore(new ScenarioGenerationThoughtLifecycleStore(this)), m_service(std::move(service)),
      m_generationEventConsumer(std::move(generationEventConsumer))
{
}

ScenarioComposer::~ScenarioComposer()
{
    if (m_operationTask)
        m_operationTask->cancel();
}

ScenarioComposerState ScenarioComposer::restingState() const
{
    return ScenarioComposerState::of(m_service ? ComposerKind::idle : ComposerKind::unavailable);
}

void ScenarioComposer::publishState(ScenarioComposerState state)
{
    // Stored before the signal, so directly connected slots read the new state.
    m_state = std::move(state);
    Q_EMIT changed();
}

void ScenarioComposer::setState(ScenarioComposerState state)
{
    publishState(std::move(state));
}

void ScenarioComposer::alignToContext(ScenarioDraft &draft) const
{
    // A direction belongs to the presets of one project type, so a new type also resets it to that
    // type's first preset. constFirst() needs each type to have at least one.
    if (m_context && m_context->projectType != draft.projectType) {
        draft.projectType = m_context->projectType;
        draft.directionID = ScenarioDirectionPreset::presets(draft.projectType).constFirst().id;
    }
    // Without a context the list is empty, which removes every selected speaker.
    const QStringList speakers = m_context ? m_context->speakers : QStringList();
    draft.selectedSpeakers.removeIf([&](const QString &speaker) { return !speakers.contains(speaker); });
}

// Returns early when a refresh will deliver this file's context or when nothing changed. Otherwise
// it stops the operation, swaps the context, drops choices tied to the old file, loads the draft
// if the project is new, then saves and goes idle.
void ScenarioComposer::updateContext(std::optional<ScenarioTranscriptContext> context)
{
    const std::optional<ContextIdentity> before = identityOf(m_context);
    const std::optional<ContextIdentity> after = identityOf(context);
    const bool identityChanged = before != after;
    // Both values are taken before any flag changes, so announceReadiness() can compare them with
    // the outcome on the early returns.
    const bool wasReady = isGenerationReady();
    const bool wasAbandoned = isTransportAbandonedForCurrentContext();
    // Readiness is derived from both flags: observers re-read it even when nothing else changes.
    const auto announceReadiness = [&] {
        if (wasReady != isGenerationReady() || wasAbandoned != isTransportAbandonedForCurrentContext())
            Q_EMIT changed();
    };
    // A same-file context without pins leaves the block in place; a new file, a missing context or
    // the arrival of pins lifts it.
    if (identityChanged || !context || context->generationPins)
        m_transientReadinessBlocked = false;
    // The refresh's completion applies a context of the same file.
    if (m_isAuthoritativeRefreshInProgress && before && after && !identityChanged) {
        announceReadiness();
        return;
    }
    m_transportAbandonedContextIdentity.reset();
    // With a refresh open, equal contexts get this far only when both are absent. They go on, so
    // that the window is closed below.
    if (!m_isAuthoritativeRefreshInProgress && context == m_context) {
        announceReadiness();
        return;
    }

    m_authoritativeRefreshGeneration.reset();
    m_isAuthoritativeRefreshInProgress = false;
    // Must run while m_state still holds any interruption: stopOperationTask() takes the
    // continuation from it, and the idle state published at the end would have erased it.
    cancelOperation();
    m_retryableRequest.reset();
    m_lastGenerationProgress.reset();
    m_lastGenerationFailureDiagnostic.reset();
    m_context = std::move(context);
    Q_EMIT changed();

    bool freshDraft = false;
    if (identityChanged) {
        // The baseline gets the same clearing, and below the same alignment, as m_draft. Otherwise
        // the context change alone would make the two differ.
        if (m_updateDraftBaseline)
            clearMaterialSelections(*m_updateDraftBaseline);
        m_updateDraftBaselineThemesTouched = false;
        m_submittedUpdateDraft.reset();
        m_materialSummary.reset();
        m_themesTouched = false;
        clearMaterialSelections(m_draft);
        // Notes and choices belong to their project: another project's never go along.
        if (after && (!before || before->projectID != after->projectID))
            freshDraft = adoptProjectDraft();
    }
    // Comes before the film length is chosen, because that choice reads projectType and a fresh
    // draft still has the default type until this call.
    alignToContext(m_draft);
    // A project's first settings offer no length that its material is too short to fill.
    if (freshDraft)
        m_draft.filmLength = filmLengthForMaterial(m_draft.projectType, m_context->materialSeconds);
    if (m_updateDraftBaseline) {
        alignToContext(*m_updateDraftBaseline);
        // A baseline equal to the draft marks no difference any more, so it is dropped.
        if (*m_updateDraftBaseline == m_draft)
            m_updateDraftBaseline.reset();
    }
    persistDraft();
    Q_EMIT changed();
    publishState(ScenarioComposerState::of(ComposerKind::idle));
}

// Opening again replaces the generation. After windows 4 and 5 are opened, a completion for 4 is
// rejected and leaves the window open; the one for 5 is applied.
void ScenarioComposer::openAuthoritativeRefreshWindow(std::uint64_t generation)
{
    m_authoritativeRefreshGeneration = generation;
    m_isAuthoritativeRefreshInProgress = true;
    Q_EMIT changed();
}

bool ScenarioComposer::completeAuthoritativeRefresh(
    std::optional<ScenarioTranscriptContext> context, std::uint64_t generation,
    MissingAuthoritativeRefreshCompletionPolicy missingWindowPolicy)
{
    if (m_authoritativeRefreshGeneration) {
        if (*m_authoritativeRefreshGeneration != generation) {
            qCInfo(lcApp, "authoritative refresh completion rejected: generation mismatch");
            return false;
        }
        // The window is closed before updateContext() runs, which would otherwise hold back a
        // context of the same file and return without applying it.
        m_authoritativeRefreshGeneration.reset();
        m_isAuthoritativeRefreshInProgress = false;
        Q_EMIT changed(); // also when the context turns out unchanged
        updateContext(std::move(context));
        return true;
    }
    if (missingWindowPolicy == MissingAuthoritativeRefreshCompletionPolicy::publish &&
        !m_isAuthoritativeRefreshInProgress) {
        // Passing on an absent context would remove the current one and clear its abandoned mark,
        // so it is refused while that mark applies. A present context goes through.
        if (!context && isTransportAbandonedForCurrentContext())
            return false;
        updateContext(std::move(context));
        return true;
    }
    qCInfo(lcApp, "authoritative refresh completion rejected: no eligible window");
    return false;
}

// Acts only on an open window whose context matches both IDs, and keeps that context. It emits
// nothing itself; markTransientReadinessBlocked() signals after calling it.
bool ScenarioComposer::abandonAuthoritativeRefresh(QUuid projectID, QUuid fileID)
{
    if (!m_isAuthoritativeRefreshInProgress || !m_context || m_context->projectID != projectID ||
        m_context->fileID != fileID)
        return false;
    m_authoritativeRefreshGeneration.reset();
    m_isAuthoritativeRefreshInProgress = false;
    m_transportAbandonedContextIdentity = ContextIdentity{projectID, fileID};
    return true;
}

bool ScenarioComposer::markTransientReadinessBlocked(QUuid projectID, QUuid fileID)
{
    const bool abandoned = abandonAuthoritativeRefresh(projectID, fileID);
    if (!m_context || m_context->projectID != projectID || m_context->fileID != fileID) {
        if (abandoned)
            Q_EMIT changed();
        return false;
    }
    m_transientReadinessBlocked = true;
    // The running operation is not cancelled, only shown as retrying. Progress already marked is
    // left alone, so repeated calls do not mark it twice.
    if (m_state.kind == ComposerKind::generating && !m_state.progress.isRetrying) {
        ScenarioGenerationProgress progress = m_state.progress;
        progress.markRetrying();
        m_lastGenerationProgress = progress;
        // Assigned directly and not through publishState(), because the signal below covers both
        // the flag and the state.
        m_state = ScenarioComposerState::generating(std::move(progress));
    }
    Q_EMIT changed();
    return true;
}

bool ScenarioComposer::isTransportAbandonedForCurrentContext() const
{
    return m_context && m_transportAbandonedContextIdentity &&
           *m_transportAbandonedContextIdentity == ContextIdentity{m_context->projectID, m_context->fileID};
}

void ScenarioComposer::updateLegacyAudioApprovalState(const LegacyAudioApprovalState &state)
{
    using Approval = LegacyAudioApprovalState::Kind;
    const bool allows = state.kind == Approval::approved || state.kind == Approval::unavailable;
    // Moves within one side, such as checking to approving, end here and neither cancel nor signal
    // anything.
    if (allows == m_legacyAudioApprovalAllowsGeneration)
        return;
    // Losing permission stops the operation and drops the request kept for a retry. Regaining it
    // later restores neither.
    if (!allows) {
        cancelOperation();
        m_retryableRequest.reset();
        m_lastGenerationProgress.reset();
        m_lastGenerationFailureDiagnostic.reset();
        publishState(restingState());
    }
    m_legacyAudioApprovalAllowsGeneration = allows;
    Q_EMIT changed();
}

void ScenarioComposer::resetForAccountChange()
{
    // Comes first so that its persistDraft() finds no context and saves nothing; the blank draft
    // set below therefore does not replace the project's stored one. The other resets are still
    // needed, as this call returns early when there was no context.
    updateContext(std::nullopt);
    m_updateDraftBaseline.reset();
    m_submittedUpdateDraft.reset();
    m_themesTouched = false;
    m_draft = ScenarioDraft{};
    Q_EMIT changed();
}

void ScenarioComposer::setDraftStore(std::shared_ptr<ScenarioDraftStore> store)
{
    // A null store becomes a volatile one, because adoptProjectDraft() and persistDraft() use
    // m_draftStore without a check.
    m_draftStore = store ? std::move(store) : std::make_shared<VolatileScenarioDraftStore>();
}

// Needs m_context to be set already. Returns true when nothing was stored, which makes
// updateContext() fit the film length to the material.
bool ScenarioComposer::adoptProjectDraft()
{
    m_updateDraftBaseline.reset();
    m_updateDraftBaselineThemesTouched = false;
    const std::optional<StoredScenarioDraft> stored = m_draftStore->draft(m_context->projectID);
    m_draft = stored ? stored->draft : ScenarioDraft{};
    // Choices made on the material of another file of the project do not carry over.
    if (stored && stored->fileID == m_context->fileID)
        m_themesTouched = stored->themesTouched;
    else
        clearMaterialSelections(m_draft);
    return !stored;
}

void ScenarioComposer::persistDraft()
{
    // The file ID is saved along with the draft so that adoptProjectDraft() can tell whether the
    // material choices still apply.
    if (m_context)
        m_draftStore->save(m_context->projectID, {m_draft, m_context->fileID, m_themesTouched});
}

bool ScenarioComposer::isGenerationReady() const
{
    // A context without generationPins is not enough. updateContext() compares this result before
    // and after to decide whether to signal.
    return m_service && m_legacyAudioApprovalAllowsGeneration && !m_isAuthoritativeRefreshInProgress &&
           !m_transientReadinessBlocked && m_context && m_context->generationPins;
}

bool ScenarioComposer::hasTranscriptSegments() const
{
    // True without a context, so missing segments are reported only for a known transcript.
    return !m_context || m_context->hasTranscriptSegments;
}

bool ScenarioComposer::canRunRequest(const ScenarioGenerationRequest &request) const
{
    // The pins must equal those in the request, so a kept request stops being runnable once the
    // context has new pins. Unlike isGenerationReady(), this does not look at the transient block.
    return m_legacyAudioApprovalAllowsGeneration && !m_isAuthoritativeRefreshInProgress && m_context &&
           m_context->projectID == request.projectID && m_context->fileID == request.fileID &&
           m_context->generationPins == request.generationPins;
}

std::optional<AudioMaterialSummary>
ScenarioComposer::summaryForCurrentFile(const AudioMaterialSummary &summary) const
{
    // Drops a summary that belongs to a file other than the current one, for example after the
    // context has moved on.
    if (!m_context || summary.fileID != m_context->fileID)
        return std::nullopt;
    return summary;
}

void ScenarioComposer::cancelOperation()
{
    stopOperationTask();
    m_thoughtStore->stopUpdates();
}

// Leaves m_state as it is, so an interrupted state would still name a discarded continuation.
// updateContext() and updateLegacyAudioApprovalState() publish a new state afterwards.
void ScenarioComposer::stopOperationTask()
{
    std::optional<ScenarioGenerationContinuationHandle> continuation;
    if (m_state.kind == ComposerKind::interrupted && m_state.interruption)
        continuation = m_state.interruption->continuation;
    // Advances on every stop, even with no task running, so a number saved before the stop no
    // longer matches.
    ++m_operationGeneration;
    if (m_operationTask) {
        m_operationTask->cancel();
        m_operationTask.reset();
    }
    if (continuation && m_service)
        discardContinuation(*continuation, m_service);
}

void ScenarioComposer::discardContinuation(ScenarioGenerationContinuationHandle continuation,
                                           std::shared_ptr<ScenarioGenerationService> service)
{
    // The registry's removal is synchronous and safe from any thread: no task is needed.
    service->discardContinuation(continuation);
}

} // namespace tavlin
