/*
 * Translates the composer's state into what the compose stage shows: a phase, a status message,
 * progress and cancel flags, and details for previews and running generations. The constructor
 * does all the work in one switch over the state's kind, with stageText and conflictLines
 * supplying wording. Each case sets just the fields that apply to it, and the rest keep their
 * defaults.
 */
#include "ui/compose/ScenarioComposePresentation.h"

#include "api/ServerText.h"
#include "ui/compose/ScenarioComposeSectionTexts.h"
#include "ui/generation/ScenarioGenerationStatusTexts.h"
#include "ui/presentation/TavlinGenerationTexts.h"

namespace tavlin {

namespace {

using Kind = ScenarioComposerState::Kind;
using Phase = ScenarioComposePhase;

// This sentence lives in the section texts and not in the studio catalog, so it is looked up by
// the catalog's locale to stay in the same language as the other messages.
QString interruptionText(TavlinPresentationLocale locale)
{
    return ScenarioComposeSectionTexts::of(locale).theConnectionWasInterruptedDuring;
}

} // namespace

QString ScenarioComposePresentation::stageText(const std::optional<ScenarioGenerationProgressStage> &stage,
                                               const TavlinStudioCatalog &strings)
{
    return generationStageText(stage, strings);
}

// Lines keep the order of the conflicts, and repeated codes give repeated lines. An unrecognized
// code without displayable text adds nothing, so the result can be shorter than the input and must
// not be matched to it by index.
QList<QString> ScenarioComposePresentation::conflictLines(const QList<ScenarioPreviewConflict> &conflicts,
                                                          const TavlinStudioCatalog &strings)
{
    using Code = ScenarioPreviewConflictCode::Kind;
    QList<QString> lines;
    lines.reserve(conflicts.size());
    for (const ScenarioPreviewConflict &conflict : conflicts) {
        switch (conflict.code.kind) {
        case Code::insufficientUsableAudio:
            lines.append(strings.conflictInsufficientUsableAudio);
            break;
        case Code::missingMustEvent:
            lines.append(strings.conflictMissingMustEvent);
            break;
        case Code::incompatibleMustEvents:
            lines.append(strings.conflictIncompatibleMustEvents);
            break;
        case Code::emptySpeakerPool:
            lines.append(strings.conflictEmptySpeakerPool);
            break;
        case Code::unrecognized:
            // A code this build does not know is the service's own text.
            if (const std::optional<QString> code = safeServerText(conflict.code.text))
                lines.append(*code);
            break;
        }
    }
    return lines;
}

// The four accessibility labels are set for every state. canRetry only chooses between the two
// messages of a cancelled run and affects no other state.
ScenarioComposePresentation::ScenarioComposePresentation(const ScenarioComposerState &state,
                                                         const TavlinStudioCatalog &strings, bool canRetry)
    : previewAccessibilityLabel(strings.previewAccessibility),
      generateAccessibilityLabel(strings.generateAccessibility),
      retryAccessibilityLabel(strings.retryAccessibility),
      cancelAccessibilityLabel(strings.cancelAccessibility)
{
    switch (state.kind) {
    case Kind::idle:
        phase = Phase::idle;
        break;
    case Kind::previewing:
        phase = Phase::loading;
        message = strings.previewingStatus;
        showsProgress = true;
        break;
    case Kind::previewReady: {
        // A ready state without a preview falls back to a default-constructed one, so the code
        // below needs no further check.
        const ScenarioPreview preview = state.preview.value_or(ScenarioPreview{});
        phase = preview.wouldFail ? Phase::conflict : Phase::ready;
        message = preview.wouldFail ? strings.previewConflictStatus : strings.previewReadyStatus;
        previewMetrics = previewMetricsText(preview, strings);
        appliedConstraints = appliedConstraintsText(preview.appliedConstraints, strings);
        // The conflict lines are filled whatever wouldFail says, so a preview in the ready phase
        // can carry them too.
        conflictMessages = conflictLines(preview.conflicts, strings);
        break;
    }
    case Kind::generating: {
        const ScenarioGenerationProgress &progress = state.progress;
        phase = Phase::loading;
        message = stageText(progress.stage, strings);
        progressStage = message;
        showsProgress = true;
        thinking = progress.thinking;
        // The optional details are set only when the progress reports them. A beat count of zero
        // still counts as reported, because the test is for presence and not for the value.
        if (progress.beatCount)
            beatCount = strings.beatCountText(*progress.beatCount);
        if (progress.isRetrying)
            retrying = strings.retryingStatus;
        if (progress.poolWarning)
            poolWarning = strings.poolWarningStatus;
        break;
    }
    // An interruption shares the failed phase with a real failure and differs by its message. It
    // also keeps the pool warning from the progress made before the break, while the thinking text
    // and beat count are not carried over.
    case Kind::interrupted:
        phase = Phase::failed;
        message = interruptionText(strings.locale);
        if (state.interruption && state.interruption->progress.poolWarning)
            poolWarning = strings.poolWarningStatus;
        break;
    case Kind::completed:
        phase = Phase::completed;
        message = strings.completedStatus;
        break;
    case Kind::failed:
        phase = Phase::failed;
        message = composeFailureText(state.failureReason, strings);
        break;
    case Kind::cancelled:
        phase = Phase::cancelled;
        message = canRetry ? strings.cancelledRetryStatus : strings.cancelledStatus;
        break;
    case Kind::unavailable:
        phase = Phase::unavailable;
        message = strings.unavailableStatus;
        break;
    }
    // Has to follow the switch, which sets showsProgress. Cancelling is therefore offered in
    // exactly two states, previewing and generating.
    showsCancel = showsProgress;
}

} // namespace tavlin
