/*
 * Builds the finished strings and flags that the bar under a stage binds to. nextStepBarContent
 * fills the plain fields in one pass, while the identifier getters derive their text on demand
 * from the stored stages, so the two agree. A summary from the caller's source takes the left side
 * when there is one; otherwise the stage's name and a blocking reason stand there. Nothing is kept
 * between calls, so a changed snapshot needs a new content value.
 */
#include "ui/workspace/AudioWorkspaceNextStepBar.h"

#include "content/AudioWorkspaceStageStatus.h"

namespace tavlin {

namespace {

const QString identifierPrefix = QStringLiteral("audio-workspace-next-step-");

// Gives an empty string when the catalog has no text for the prerequisite code.
QString prerequisiteOf(const AudioWorkspaceSnapshot &snapshot, AudioWorkspaceStage stage,
                       const TavlinWorkspaceCatalog &strings)
{
    const AudioWorkspaceStageStatus status = stageStatus(snapshot, stage);
    return strings.prerequisiteText(prerequisiteCode(status.prerequisite)).value_or(QString());
}

} // namespace

QString workspaceStageLabel(const TavlinWorkspaceCatalog &strings, AudioWorkspaceStage stage)
{
    switch (stage) {
    case AudioWorkspaceStage::files:
        return strings.materials;
    case AudioWorkspaceStage::transcript:
        return strings.transcript;
    case AudioWorkspaceStage::compose:
        return strings.studio;
    case AudioWorkspaceStage::scripts:
        return strings.versions;
    case AudioWorkspaceStage::export_:
        return strings.sendToEdit;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point at a newly added stage.
    return {};
}

QString nextStepActionIdentifier(AudioWorkspaceStage stage)
{
    return identifierPrefix + rawValue(stage) + QStringLiteral("-button");
}

QString AudioWorkspaceNextStepBarContent::identifier() const
{
    return identifierPrefix + rawValue(stage);
}

QString AudioWorkspaceNextStepBarContent::previousStageRawValue() const
{
    // The first stage gives an empty string; hasPreviousStage is the flag to test.
    return previous ? QString(rawValue(*previous)) : QString();
}

QString AudioWorkspaceNextStepBarContent::previousIdentifier() const
{
    return previous ? QStringLiteral("audio-workspace-previous-") + rawValue(*previous) : QString();
}

QString AudioWorkspaceNextStepBarContent::nextStageRawValue() const
{
    return next ? QString(rawValue(*next)) : QString();
}

QString AudioWorkspaceNextStepBarContent::actionIdentifier() const
{
    return next ? nextStepActionIdentifier(*next) : QString();
}

AudioWorkspaceNextStepBarContent nextStepBarContent(AudioWorkspaceStage stage,
                                                    const AudioWorkspaceSnapshot &snapshot,
                                                    const TavlinWorkspaceCatalog &strings,
                                                    const AudioWorkspaceNextStepSummarySource &summarySource)
{
    AudioWorkspaceNextStepBarContent content;
    content.stage = stage;
    content.accessibilityLabel = strings.nextStepAriaLabel;
    content.previous = previousStage(stage);
    if (content.previous)
        content.previousTitle = workspaceStageLabel(strings, *content.previous);
    content.next = nextStage(stage);

    // What holds the next stage back, present only while it cannot be entered.
    std::optional<QString> nextPrerequisite;
    // Whether this optional is set, not whether its text is empty, decides below if the button is
    // held back.
    if (content.next && !stageStatus(snapshot, *content.next).isReachable)
        nextPrerequisite = prerequisiteOf(snapshot, *content.next, strings);

    std::optional<AudioWorkspaceNextStepSummary> summary;
    // Calling an empty std::function would throw, so a bar without a source simply has no summary.
    if (summarySource)
        summary = summarySource(stage, snapshot, strings);
    if (summary) {
        content.hasSummary = true;
        content.eyebrow = summary->eyebrow.toUpper();
        content.description = summary->description;
    } else {
        content.stageLabel = workspaceStageLabel(strings, stage).toUpper();
        // The next stage's obstacle comes first. When the next stage is reachable, or there is
        // none, the line speaks of this stage's own prerequisite.
        content.blockedReason =
            nextPrerequisite ? *nextPrerequisite : prerequisiteOf(snapshot, stage, strings);
    }

    // On the last stage these fields keep their defaults: empty texts and a disabled action. For
    // an unreachable next stage, a summary keeps the button enabled while the tooltip still names
    // the obstacle; without a summary the same snapshot disables it.
    if (content.next) {
        const QString nextLabel = workspaceStageLabel(strings, *content.next);
        content.actionTitle = summary ? summary->actionLabel : nextLabel;
        content.actionHelp = nextPrerequisite ? *nextPrerequisite : nextLabel;
        // Beside the line that says what holds the next stage back, the button would open a stage
        // with nothing to do: it is not offered as the way on.
        content.isActionEnabled = summary || !nextPrerequisite;
    }
    return content;
}

} // namespace tavlin
