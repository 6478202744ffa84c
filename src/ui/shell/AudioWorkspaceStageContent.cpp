/*
 * Derives what surrounds a stage body from the arguments alone: the hint text, a marker
 * identifier, the bottom inset and whether the composer is in a problem state. Nothing is kept
 * between calls.
 */
#include "ui/shell/AudioWorkspaceStageContent.h"

#include "content/AudioWorkspaceStageStatus.h"

namespace tavlin {

std::optional<QString> stageHintText(AudioWorkspaceStage stage, const AudioWorkspaceSnapshot &snapshot,
                                     const TavlinWorkspaceCatalog &strings)
{
    const AudioWorkspaceStageStatus status = stageStatus(snapshot, stage);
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
    // With a next-step bar of 48 and a compose bar of 60, the compose stage gets 60 + 48 + 20 =
    // 128 and another stage 48 + 20 = 68. Negative heights count as 0, so the result never drops
    // below the margin of 20.
    const qreal next = nextStepBarHeight > 0 ? nextStepBarHeight : 0;
    const qreal compose = selectedStage == AudioWorkspaceStage::compose && composeActionBarHeight > 0
                              ? composeActionBarHeight
                              : 0;
    return compose + next + AudioWorkspaceStageContent::margin;
}

bool isGenerationProblem(ScenarioComposerState::Kind state)
{
    return state == ScenarioComposerState::Kind::interrupted || state == ScenarioComposerState::Kind::failed;
}

} // namespace tavlin
