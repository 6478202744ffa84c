// Draft edits: one normalised path for every change of the settings, the material summary that
// limits them, and the discard of settings no generation has used.
#include "content/ScenarioComposer.h"

#include "content/ScenarioDirectionPreset.h"

namespace tavlin {

namespace {

using ComposerKind = ScenarioComposerState::Kind;
using EmphasisEntry = QMap<QString, ScenarioEmphasis>::iterator;

// The labels, motifs and moment pins a summary offers; none without a summary.
struct SummaryVocabulary
{
    // Holds theme labels, the same strings a draft keeps in selectedThemes, primaryTheme and the
    // keys of themeEmphasis.
    QSet<QString> themes;
    QSet<QString> motifs;
    QSet<QString> moments;

    static SummaryVocabulary of(const std::optional<AudioMaterialSummary> &summary)
    {
        SummaryVocabulary vocabulary;
        // The sets stay empty here, so intersecting a draft with them clears its themes, motifs
        // and moment pins.
        if (!summary)
            return vocabulary;
        for (const ScenarioThemeFinding &theme : summary->themeFindings())
            vocabulary.themes.insert(theme.label);
        for (const QString &motif : summary->motifFindings())
            vocabulary.motifs.insert(motif);
        for (const ScenarioStandoutMoment &moment : summary->standoutMomentFindings())
            vocabulary.moments.insert(moment.pinValue);
        return vocabulary;
    }
};

void dropPinOutside(std::optional<QString> &pin, const QSet<QString> &moments)
{
    if (pin && !moments.contains(*pin))
        pin.reset();
}

} // namespace

// Fits a candidate draft to the context and the summary before updateDraft compares it with
// m_draft. It only removes or replaces values that no longer fit. The order matters: themes are
// cut down before the primary theme and the emphasis that depend on them.
void ScenarioComposer::normalizeDraft(ScenarioDraft &draft) const
{
    // The direction is replaced only when the project type changed and the new type lacks it. With
    // an unchanged type an unknown direction stays, and makeGenerationRequest then gives no
    // request.
    if (draft.projectType != m_draft.projectType &&
        !ScenarioDirectionPreset::preset(draft.projectType, draft.directionID))
        draft.directionID = ScenarioDirectionPreset::presets(draft.projectType).constFirst().id;

    const QStringList speakers = m_context ? m_context->speakers : QStringList();
    draft.selectedSpeakers.removeIf([&](const QString &speaker) { return !speakers.contains(speaker); });
    // With speakers A and B in the transcript, selecting both is stored as an empty set, while
    // selecting only A stays {A}.
    if (draft.selectedSpeakers == QSet<QString>(speakers.cbegin(), speakers.cend()))
        draft.selectedSpeakers.clear(); // every speaker is stored as none

    const SummaryVocabulary vocabulary = SummaryVocabulary::of(m_materialSummary);
    draft.selectedThemes &= vocabulary.themes;
    if (draft.primaryTheme && !draft.selectedThemes.contains(*draft.primaryTheme))
        draft.primaryTheme.reset();
    // Moderate is expressed by having no entry, so a draft set back to moderate compares equal to
    // one that was never changed.
    draft.themeEmphasis.removeIf([&](EmphasisEntry entry) {
        return !draft.selectedThemes.contains(entry.key()) || entry.value() == ScenarioEmphasis::moderate;
    });
    draft.selectedMotifs &= vocabulary.motifs;
    dropPinOutside(draft.pinnedOpening, vocabulary.moments);
    dropPinOutside(draft.pinnedClosing, vocabulary.moments);
    draft.pinnedInclude &= vocabulary.moments;
    draft.pinnedExclude &= vocabulary.moments;
    // Include {a, b} with exclude {b} becomes include {a}. This runs before the check for an empty
    // include set, which may switch manual selection off.
    draft.pinnedInclude -= draft.pinnedExclude; // keeping a moment out wins
    if (draft.pinnedInclude.isEmpty())
        draft.useOnlyManualSelection = false;
}

void ScenarioComposer::updateDraft(const DraftMutation &mutation)
{
    // The settings stay as they are while an operation runs, so the mutation is not even called.
    if (m_state.kind == ComposerKind::generating)
        return;
    ScenarioDraft draft = m_draft;
    mutation(draft);
    normalizeDraft(draft);
    if (draft == m_draft)
        return;
    // Only the first unused edit records a baseline: after edits A to B to C it is still A, which
    // is what discardUpdateDraft brings back.
    if (!m_updateDraftBaseline) {
        m_updateDraftBaseline = m_draft;
        m_updateDraftBaselineThemesTouched = m_themesTouched;
    }
    // From here on reconcileDraft no longer selects every theme of a new summary by itself.
    if (draft.selectedThemes != m_draft.selectedThemes)
        m_themesTouched = true;
    m_draft = std::move(draft);
    persistDraft();
    Q_EMIT changed();
    // Runs after the new draft is in place and drops the retryable request, because that request
    // was built from the old settings.
    resetAfterDraftChange();
}

void ScenarioComposer::normalizeDraft()
{
    updateDraft([](ScenarioDraft &draft) {
        draft.pinnedOpening.reset();
        draft.pinnedClosing.reset();
    });
}

void ScenarioComposer::toggleFocusArea(const QString &id)
{
    updateDraft([&id](ScenarioDraft &draft) {
        if (!draft.focusAreas.remove(id))
            draft.focusAreas.insert(id);
    });
}

void ScenarioComposer::toggleExclusion(const QString &id)
{
    updateDraft([&id](ScenarioDraft &draft) {
        if (!draft.exclusions.remove(id))
            draft.exclusions.insert(id);
    });
}

void ScenarioComposer::resetAfterDraftChange()
{
    cancelOperation();
    m_retryableRequest.reset();
    m_lastGenerationProgress.reset();
    m_lastGenerationFailureDiagnostic.reset();
    publishState(restingState());
}

void ScenarioComposer::updateMaterialSummary(std::optional<AudioMaterialSummary> summary)
{
    const std::optional<AudioMaterialSummary> scoped =
        summary ? summaryForCurrentFile(*summary) : std::nullopt;
    // A summary of another file counts as none, so it clears a stored summary and is ignored when
    // there was none.
    if (scoped == m_materialSummary)
        return;
    m_materialSummary = scoped;
    // This is not an edit: no baseline is recorded, and the composer's state and retryable request
    // stay.
    reconcileDraft(m_materialSummary);
    persistDraft();
    Q_EMIT changed();
}

// Fits m_draft in place to the summary's vocabulary. Unlike normalizeDraft it may also add themes,
// and it leaves direction and speakers alone.
void ScenarioComposer::reconcileDraft(const std::optional<AudioMaterialSummary> &summary)
{
    const SummaryVocabulary vocabulary = SummaryVocabulary::of(summary);
    ScenarioDraft &draft = m_draft;
    // Until the editor changes the theme selection, every theme of the summary is selected.
    if (!m_themesTouched)
        draft.selectedThemes = vocabulary.themes;
    draft.selectedThemes &= vocabulary.themes;
    if (draft.primaryTheme && !draft.selectedThemes.contains(*draft.primaryTheme))
        draft.primaryTheme.reset();
    draft.themeEmphasis.removeIf(
        [&](EmphasisEntry entry) { return !draft.selectedThemes.contains(entry.key()); });
    draft.selectedMotifs &= vocabulary.motifs;
    dropPinOutside(draft.pinnedOpening, vocabulary.moments);
    dropPinOutside(draft.pinnedClosing, vocabulary.moments);
    draft.pinnedInclude &= vocabulary.moments;
    draft.pinnedExclude &= vocabulary.moments;
    if (draft.pinnedInclude.isEmpty())
        draft.useOnlyManualSelection = false;
}

void ScenarioComposer::discardUpdateDraft()
{
    if (m_state.kind == ComposerKind::previewing || m_state.kind == ComposerKind::generating)
        return;
    if (!m_updateDraftBaseline)
        return;
    // Taking the baseline out leaves none behind, so the next edit records a fresh one.
    m_draft = *std::exchange(m_updateDraftBaseline, std::nullopt);
    m_themesTouched = m_updateDraftBaselineThemesTouched;
    // The baseline may be older than the present summary and context, so its themes, motifs, pins
    // and speakers are fitted again. The touched flag must be restored first, because it decides
    // whether all themes get selected.
    reconcileDraft(m_materialSummary);
    const QStringList speakers = m_context ? m_context->speakers : QStringList();
    m_draft.selectedSpeakers.removeIf([&](const QString &speaker) { return !speakers.contains(speaker); });
    persistDraft();
    Q_EMIT changed();
    resetAfterDraftChange();
}

} // namespace tavlin
