/*
 * Keeps the export destination, the frame rate and their resolution state in step with the
 * selected project. resolveExportSettings clears the old selection, marks the project as
 * resolving, awaits the stored settings and applies them only if the task identity taken at the
 * start still holds. That identity is plain text, so one comparison covers session, project and
 * stage. resetExportForProjectChange brings the state back to unresolved when another project
 * opens.
 */
#include "ui/export/AudioExportSettingsResolution.h"

#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TimelineImportOwner.h"

namespace tavlin {

namespace {

using Selection = AudioExportDestinationSelection;
using Resolution = AudioExportSettingsResolutionState;
using Outcome = AudioExportSettingsLoadOutcome;

// Falls back to the state's initial editor. Both objects come in as references, so the caller must
// have checked that the context is alive. With a project the result counts as resolved; without
// one it stays unresolved, though an editor is selected.
void selectInitialTarget(AudioExportStageState &state, AudioWorkspacePresentationLifecycleOwner &presentation,
                         std::optional<QUuid> projectID)
{
    state.setExportDestinationSelection(Selection::selected(state.initialDeliveryTarget()));
    state.setExportDestinationSelectionProjectID(projectID);
    state.setExportSettingsResolution(projectID ? Resolution::resolved(*projectID)
                                                : Resolution::unresolved());
    presentation.selectDeliveryTarget(state.initialDeliveryTarget());
}

} // namespace

QString exportIdentityProjectText(const std::optional<QUuid> &projectID)
{
    return projectID ? projectID->toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("none");
}

QString exportTaskIdentity(std::uint64_t sessionGeneration, const std::optional<QUuid> &projectID,
                           bool isExportStageSelected)
{
    return QString::number(sessionGeneration) + u':' + exportIdentityProjectText(projectID) + u':' +
           (isExportStageSelected ? QStringLiteral("true") : QStringLiteral("false"));
}

QString exportTaskIdentity(const AudioExportStageContext &context)
{
    // A missing route counts as another stage and a missing source as generation 0; without
    // either, and with no project, the text is "0:none:false".
    const bool onExport = context.route && context.route->selectedStage() == AudioWorkspaceStage::export_;
    return exportTaskIdentity(context.source ? context.source->sessionGeneration() : 0,
                              context.selectedProjectID(), onExport);
}

std::optional<TimelineDeliveryTarget> deliveryTarget(const AudioExportDestination &destination)
{
    // The kinds are listed without a default, so a compiler with switch warnings on can point out
    // a new one.
    switch (destination.kind) {
    case AudioExportDestination::Kind::premiere:
        return TimelineDeliveryTarget::premiere;
    case AudioExportDestination::Kind::resolve:
        return TimelineDeliveryTarget::resolve;
    case AudioExportDestination::Kind::finalCut:
        return TimelineDeliveryTarget::finalCut;
    case AudioExportDestination::Kind::unknown:
    case AudioExportDestination::Kind::unavailable:
        break;
    }
    return std::nullopt;
}

AudioExportDestination exportDestination(TimelineDeliveryTarget target)
{
    switch (target) {
    case TimelineDeliveryTarget::premiere:
        return AudioExportDestination::premiere();
    case TimelineDeliveryTarget::resolve:
        return AudioExportDestination::resolve();
    case TimelineDeliveryTarget::finalCut:
        break;
    }
    return AudioExportDestination::finalCut();
}

QCoro::Task<void> resolveExportSettings(AudioExportStageContext context, std::stop_token stop)
{
    if (!context.isAlive() || stop.stop_requested())
        co_return;
    const QString identity = exportTaskIdentity(context);
    // The old selection is dropped before the read, so that the previous project's editor is not
    // taken for this one's meanwhile.
    context.state->setExportDestinationSelection(Selection::requiresExplicitSelection());
    context.state->setExportDestinationSelectionProjectID(std::nullopt);

    const std::optional<QUuid> selected = context.selectedProjectID();
    if (!selected) {
        selectInitialTarget(*context.state, *context.presentation, std::nullopt);
        co_return;
    }
    const QUuid project = *selected;
    context.state->setExportSettingsResolution(Resolution::resolving(project));

    ExportActions *actions = context.liveActions();
    if (!actions)
        co_return;
    const Outcome outcome = co_await actions->loadExportSettings(project);
    // The workspace may have changed while the coroutine was suspended. Leaving the export stage
    // is enough: it turns the identity's last part from "true" to "false", and the result is
    // dropped.
    if (!context.isAlive() || stop.stop_requested() || exportTaskIdentity(context) != identity ||
        context.selectedProjectID() != project)
        co_return;

    switch (outcome.kind) {
    case Outcome::Kind::unavailable:
        context.state->setExportSettingsResolution(Resolution::unavailable(project));
        co_return;
    // Nothing is written here, so the project stays marked as resolving until another call changes
    // it.
    case Outcome::Kind::superseded:
        co_return;
    case Outcome::Kind::noSettings:
    case Outcome::Kind::notConfigured:
        selectInitialTarget(*context.state, *context.presentation, project);
        co_return;
    case Outcome::Kind::loaded:
        break;
    }
    if (!outcome.settings || outcome.settings->projectID != project)
        co_return;
    const AudioExportSettings &settings = *outcome.settings;
    const std::optional<TimelineDeliveryTarget> target = deliveryTarget(settings.destination);
    context.state->setExportDestinationSelection(target ? Selection::selected(*target)
                                                        : Selection::requiresExplicitSelection());
    // The read is over even when the saved destination names no editor; the selection then asks
    // for a choice, and the saved frame rate is not restored.
    context.state->setExportSettingsResolution(Resolution::resolved(project));
    if (!target) {
        context.state->setExportDestinationSelectionProjectID(std::nullopt);
        co_return;
    }
    context.state->setExportDestinationSelectionProjectID(project);
    context.presentation->selectDeliveryTarget(*target);
    context.presentation->restoreSavedExportFPS(settings.frameRate);
}

void resetExportForProjectChange(const AudioExportStageContext &context,
                                 const std::optional<QUuid> &projectID)
{
    // This comes before the state check, so the pending submission is cleared even when there is
    // no state to reset.
    if (context.timelineImport)
        context.timelineImport->setSubmissionPending(false);
    if (!context.state)
        return;
    context.state->setExportDestinationSelection(Selection::requiresExplicitSelection());
    context.state->setExportDestinationSelectionProjectID(std::nullopt);
    context.state->setExportSettingsResolution(Resolution::unresolved());
    context.state->showDeliveryMethodOf(projectID);
}

} // namespace tavlin
