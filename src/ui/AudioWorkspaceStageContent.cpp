/*
 * Supplies the texts, identifiers, spacing and scroll decisions around a workspace stage. The
 * functions keep no state and work from their arguments alone, so a caller must ask again when the
 * snapshot, stage, bar heights or locale change.
 */
#include "ui/AudioWorkspaceStageContent.h"

#include "content/AudioWorkspaceStageStatus.h"

namespace tavlin {

std::optional<QString> stageHintText(AudioWorkspaceStage stage, const AudioWorkspaceSnapshot &snapshot,
                                     const TavlinWorkspaceCatalog &strings)
{
    const AudioWorkspaceStageStatus status = stageStatus(snapshot, stage);
    // A hint exists only for a stage that cannot be reached yet, and it names the prerequisite.
    if (status.isReachable)
        return std::nullopt;
    return strings.prerequisiteText(prerequisiteCode(status.prerequisite));
}

QString workspaceOwnerMarkerIdentifier(AudioWorkspaceStage stage, QStringView suffix)
{
    return QStringLiteral("audio-workspace-owner-") + rawValue(stage) + suffix.toString();
}

qreal workspaceBottomInset(AudioWorkspaceStage selectedStage, qreal nextStepBarHeight,
                           qreal composeActionBarHeight)
{
    const qreal next = nextStepBarHeight > 0 ? nextStepBarHeight : 0;
    // The compose bar counts only on the compose stage, and a height of zero or less counts as no
    // bar. With a next bar of 40 and a compose bar of 60, compose gets 100 plus the margin and the
    // other stages get 40 plus the margin.
    const qreal compose = selectedStage == AudioWorkspaceStage::compose && composeActionBarHeight > 0
                              ? composeActionBarHeight
                              : 0;
    return compose + next + AudioWorkspaceStageContent::margin;
}

bool isGenerationProblem(ScenarioComposerState::Kind state)
{
    return state == ScenarioComposerState::Kind::interrupted || state == ScenarioComposerState::Kind::failed;
}

bool scrollsToTopOnGenerationProblem(bool problem, AudioWorkspaceStage selectedStage)
{
    // A problem scrolls the view only on the scripts stage; elsewhere the position is kept.
    return problem && selectedStage == AudioWorkspaceStage::scripts;
}

QString filesStageDescription(bool hasMaterialsOrTimelineOperation, TavlinPresentationLocale locale)
{
    // Russian has its own texts; every other locale reads the English ones.
    const bool russian = locale == TavlinPresentationLocale::ru;
    if (!hasMaterialsOrTimelineOperation)
        return russian ? QStringLiteral("Добавьте таймлайн — Tavlin сама найдёт исходники и подготовит звук "
                                        "для разбора речи.")
                       : QStringLiteral("Add a timeline. Tavlin will find its source media and prepare the "
                                        "audio for speech analysis.");
    return russian ? QStringLiteral("Облачный проект. Локальные файлы на этом Mac подключаются отдельно.")
                   : QStringLiteral("Cloud project. Local files on this Mac are linked separately.");
}

} // namespace tavlin
