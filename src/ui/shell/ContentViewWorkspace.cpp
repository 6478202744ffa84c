/*
 * Feeds the audio workspace and its export stage from the state that ContentView holds.
 * audioWorkspaceSnapshot joins the model, the presentation owner and the export state into one
 * value, and the bar, hint and plan-owner queries build it anew when they need it. Export setters
 * pass straight to m_exportState, while bar heights and the drop flag go through setViewState.
 * Export mode and destination can also travel as raw text, and text that does not parse changes
 * nothing.
 */
#include "ui/shell/ContentView.h"

#include "content/ProjectMaterialsPresence.h"
#include "ui/compose/ComposeHost.h"
#include "ui/export/AudioExportStageState.h"
#include "ui/plan/AudioStoryPlanStudioStore.h"
#include "ui/shell/AudioWorkspaceStageContent.h"
#include "ui/shell/ContentViewHosts.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TimelineImportOwner.h"

namespace tavlin {

AudioWorkspaceSnapshot ContentView::audioWorkspaceSnapshot() const
{
    // The overlay is filled from the state of the moment, so a snapshot kept by a caller does not
    // follow later changes; ask again after one.
    AudioWorkspaceSnapshotOverlay overlay;
    overlay.listedGeneratedStory = m_model.listedGeneratedStory;
    overlay.deliveryReceipt = m_workspacePresentation->deliveryReceipt();
    // The effective selection is resolved for the selected project, unlike the stored one that
    // exportDestinationSelection returns.
    overlay.effectiveDestination = effectiveExportDestinationSelection();
    overlay.selectedDeliveryTarget = m_workspacePresentation->selectedDeliveryTarget();
    overlay.readyNarrativeExportTarget = m_model.readyNarrativeExportTarget;
    overlay.hasNarrativeExportService = m_model.hasNarrativeExportService;
    overlay.timelineSummaryForExport = m_model.timelineSummaryForExport;
    return assembleAudioWorkspaceSnapshot(m_model.workspaceSnapshot, overlay);
}

AudioExportDestinationSelection ContentView::effectiveExportDestinationSelection() const
{
    return m_exportState->effectiveExportDestinationSelection(m_model.selectedProjectID);
}

void ContentView::setExportDestinationSelection(AudioExportDestinationSelection selection)
{
    m_exportState->setExportDestinationSelection(std::move(selection));
    // Records the project the choice was made for. effectiveExportDestinationSelection is asked by
    // project ID, so the two values belong together and are set in one place.
    m_exportState->setExportDestinationSelectionProjectID(m_model.selectedProjectID);
}

bool ContentView::showsComposeActionBar() const
{
    // The tavlin:: prefix is needed: the member of the same name hides the free function here.
    return tavlin::showsComposeActionBar(m_workspaceRoute->selectedStage(), audioWorkspaceSnapshot());
}

bool ContentView::showsNextStepBar() const
{
    const AudioWorkspaceStage stage = m_workspaceRoute->selectedStage();
    // The cheap route and stage tests come first, so the snapshot behind showsComposeActionBar is
    // built only when they pass. That last test also keeps the two bars from showing together:
    // wherever the compose action bar shows, this one does not.
    return m_websiteRoute->route().kind == TavlinWebsiteRoute::Kind::project && routeProject().has_value() &&
           stage != AudioWorkspaceStage::transcript && stage != AudioWorkspaceStage::export_ &&
           !showsComposeActionBar();
}

void ContentView::acceptNextStepBarHeight(qreal height)
{
    // The decision gets the bar's visibility, the reported height and the height held now, so a
    // report that arrives while the bar is not shown can be told from a real one.
    setViewState(m_workspaceNextStepBarHeight,
                 acceptedBarHeight(showsNextStepBar(), height, m_workspaceNextStepBarHeight));
}

void ContentView::acceptComposeActionBarHeight(qreal height)
{
    setViewState(m_scenarioComposeActionBarHeight,
                 acceptedBarHeight(showsComposeActionBar(), height, m_scenarioComposeActionBarHeight));
}

qreal ContentView::workspaceBottomInset() const
{
    // Works from the last accepted heights, so a resized bar counts only after its accept method
    // has run.
    return tavlin::workspaceBottomInset(m_workspaceRoute->selectedStage(), m_workspaceNextStepBarHeight,
                                        m_scenarioComposeActionBarHeight);
}

void ContentView::selectWorkspaceStage(AudioWorkspaceStage stage)
{
    m_workspaceRoute->selectExplicitly(stage);
}

std::optional<AudioWorkspaceNextStepSummary>
ContentView::nextStepSummary(AudioWorkspaceStage stage, const AudioWorkspaceSnapshot &snapshot) const
{
    // Without a source the answer is nullopt, so a caller can tell it from a summary that exists.
    if (!m_nextStepSummarySource)
        return std::nullopt;
    return m_nextStepSummarySource(stage, snapshot, strings().workspace);
}

AudioWorkspaceNextStepBarContent ContentView::nextStepBar() const
{
    // The source is handed on as it stands, set or not; only nextStepSummary tests it first.
    return nextStepBarContent(m_workspaceRoute->selectedStage(), audioWorkspaceSnapshot(),
                              strings().workspace, m_nextStepSummarySource);
}

std::optional<QString> ContentView::stageHint(AudioWorkspaceStage stage) const
{
    return stageHintText(stage, audioWorkspaceSnapshot(), strings().workspace);
}

AudioGeneratorPlanOwner ContentView::generatorPlanOwner() const
{
    // All three parts make up the owner: the same project and audio file under another session
    // generation give a different value.
    return AudioGeneratorPlanOwner{m_model.selectedProjectID, audioWorkspaceSnapshot().audioFileID,
                                   m_model.sessionGeneration};
}

void ContentView::rebindGeneratorPlan()
{
    m_generatorPlan->bind(generatorPlanOwner());
}

void ContentView::followGeneratorPlanOwner()
{
    // Bind before loading, so that the compose host loads for the current owner and not the
    // previous one. The binding happens even when there are no hosts or no compose host yet; only
    // the load is skipped then.
    rebindGeneratorPlan();
    // The compose stage's host owns the rule for when the plan preview loads.
    if (m_hosts && m_hosts->compose())
        m_hosts->compose()->loadGeneratorPlanIfUsable();
}

AudioExportMode ContentView::exportMode() const
{
    return m_exportState->exportMode();
}

void ContentView::setExportMode(AudioExportMode mode)
{
    m_exportState->setExportMode(mode);
}

QString ContentView::exportModeRawValue() const
{
    return rawValue(exportMode());
}

void ContentView::setExportModeRawValue(const QString &mode)
{
    // Text that names no mode is dropped and the current mode stays.
    if (const auto parsed = audioExportMode(mode))
        setExportMode(*parsed);
}

bool ContentView::sendsExportToConnector() const
{
    return m_exportState->sendsExportToConnector();
}

void ContentView::setSendsExportToConnector(bool sends)
{
    m_exportState->setSendsExportToConnector(sends);
}

const AudioExportDestinationSelection &ContentView::exportDestinationSelection() const
{
    // The stored selection, whichever project it was made for; compare it with
    // exportDestinationSelectionProjectID before relying on it for the selected one.
    return m_exportState->exportDestinationSelection();
}

const std::optional<QUuid> &ContentView::exportDestinationSelectionProjectID() const
{
    return m_exportState->exportDestinationSelectionProjectID();
}

QString ContentView::exportDestinationSelectionRawValue() const
{
    const AudioExportDestinationSelection selection = effectiveExportDestinationSelection();
    // Both tests are needed: the kind says that a target was chosen, and the optional must hold
    // one before it is dereferenced. Otherwise the text is empty.
    if (selection.kind != AudioExportDestinationSelection::Kind::selected || !selection.target)
        return {};
    return deliveryTargetRawValue(*selection.target);
}

void ContentView::selectExportDestination(const QString &target)
{
    // Goes through the setter above rather than straight to m_exportState, so the selected project
    // is recorded with the target.
    if (const auto parsed = deliveryTargetFromRawValue(target))
        setExportDestinationSelection(AudioExportDestinationSelection::selected(*parsed));
}

const AudioExportSettingsResolutionState &ContentView::exportSettingsResolution() const
{
    return m_exportState->exportSettingsResolution();
}

void ContentView::setExportSettingsResolution(AudioExportSettingsResolutionState resolution)
{
    m_exportState->setExportSettingsResolution(resolution);
}

const std::optional<QUuid> &ContentView::copiedExportBeatID() const
{
    return m_exportState->copiedExportBeatID();
}

void ContentView::setCopiedExportBeatID(std::optional<QUuid> beatID)
{
    m_exportState->setCopiedExportBeatID(beatID);
}

bool ContentView::copiedAllExportTimecodes() const
{
    return m_exportState->copiedAllExportTimecodes();
}

void ContentView::setCopiedAllExportTimecodes(bool copied)
{
    m_exportState->setCopiedAllExportTimecodes(copied);
}

void ContentView::setTimelineDropTargeted(bool targeted)
{
    setViewState(m_isTimelineDropTargeted, targeted);
}

} // namespace tavlin
