#include "ui/shell/ContentView.h"

#include "content/AudioWorkspaceGeneratorProjection.h"
#include "content/ProjectMaterialsPresence.h"
#include "ui/export/AudioExportStageState.h"
#include "ui/plan/AudioStoryPlanStudioStore.h"
#include "ui/shell/AudioWorkspaceStageContent.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TimelineImportOwner.h"

namespace tavlin {

AudioWorkspaceSnapshot ContentView::audioWorkspaceSnapshot() const
{
    AudioWorkspaceSnapshotOverlay overlay;
    overlay.listedGeneratedStory = m_model.listedGeneratedStory;
    overlay.deliveryReceipt = m_workspacePresentation->deliveryReceipt();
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
    m_exportState->setExportDestinationSelectionProjectID(m_model.selectedProjectID);
}

bool ContentView::showsComposeActionBar() const
{
    return tavlin::showsComposeActionBar(m_workspaceRoute->selectedStage(), audioWorkspaceSnapshot());
}

bool ContentView::showsNextStepBar() const
{
    const AudioWorkspaceStage stage = m_workspaceRoute->selectedStage();
    return m_websiteRoute->route().kind == TavlinWebsiteRoute::Kind::project && routeProject().has_value() &&
           stage != AudioWorkspaceStage::transcript && stage != AudioWorkspaceStage::export_ &&
           !showsComposeActionBar();
}

void ContentView::acceptNextStepBarHeight(qreal height)
{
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
    return tavlin::workspaceBottomInset(m_workspaceRoute->selectedStage(), m_workspaceNextStepBarHeight,
                                        m_scenarioComposeActionBarHeight);
}

void ContentView::selectWorkspaceStage(AudioWorkspaceStage stage)
{
    m_workspaceRoute->selectExplicitly(stage);
}

void ContentView::selectComposeStageThen(const std::function<void()> &operation)
{
    selectWorkspaceStage(AudioWorkspaceStage::compose);
    if (operation)
        operation();
}

std::optional<AudioWorkspaceNextStepSummary>
ContentView::nextStepSummary(AudioWorkspaceStage stage, const AudioWorkspaceSnapshot &snapshot) const
{
    if (!m_nextStepSummarySource)
        return std::nullopt;
    return m_nextStepSummarySource(stage, snapshot, strings().workspace);
}

AudioWorkspaceNextStepBarContent ContentView::nextStepBar() const
{
    return nextStepBarContent(m_workspaceRoute->selectedStage(), audioWorkspaceSnapshot(),
                              strings().workspace, m_nextStepSummarySource);
}

std::optional<QString> ContentView::stageHint(AudioWorkspaceStage stage) const
{
    return stageHintText(stage, audioWorkspaceSnapshot(), strings().workspace);
}

AudioGeneratorPlanOwner ContentView::generatorPlanOwner() const
{
    return AudioGeneratorPlanOwner{m_model.selectedProjectID, audioWorkspaceSnapshot().audioFileID,
                                   m_model.sessionGeneration};
}

void ContentView::rebindGeneratorPlan()
{
    m_generatorPlan->bind(generatorPlanOwner());
}

void ContentView::loadGeneratorPlanPreviewIfUsable()
{
    if (m_workspaceRoute->selectedStage() != AudioWorkspaceStage::compose)
        return;
    const ScenarioComposerState::Kind composer = m_model.composerState;
    if (!m_model.isStoryRevisionGuardAvailable || composer == ScenarioComposerState::Kind::generating ||
        composer == ScenarioComposerState::Kind::previewing)
        return;
    const AudioWorkspaceSnapshot snapshot = audioWorkspaceSnapshot();
    if (!generatorProjection(snapshot).executionReady || !snapshot.audioFileID ||
        !m_actions.loadComposePlanPreview)
        return;
    const QUuid fileID = *snapshot.audioFileID;
    m_generatorPlan->loadIfNeeded(
        [load = m_actions.loadComposePlanPreview, fileID](bool build, std::stop_token stop) {
            return load(fileID, build, std::move(stop));
        });
}

ContentViewStageCallbacks ContentView::stageCallbacks()
{
    const QPointer<ContentView> self(this);
    const ContentViewStageOperations &operations = m_actions.stages;
    ContentViewStageCallbacks callbacks;

    auto &files = callbacks.files;
    files.loadXML =
        [open = operations.openPortableXMLArtifact](
            std::optional<PortableXMLArtifactRecord> record) -> QCoro::Task<PortableXMLArtifactRead> {
        if (!record || !open)
            co_return std::optional<QByteArray>();
        co_return co_await open(*record);
    };
    files.chooseExistingAudioCandidate = operations.chooseExistingAudioCandidate;
    files.playButtonHoverChanged = [self](bool hovered) {
        if (self)
            self->setMaterialsPlayButtonHovered(hovered);
    };
    files.playButtonFocusChanged = [self](bool focused) {
        if (self)
            self->setMaterialsPlayButtonFocused(focused);
    };
    files.playButtonPressChanged = [self](bool pressed) {
        if (self)
            self->setMaterialsPlayButtonPressed(pressed);
    };
    files.timelineDropTargetingChanged = [self](bool targeted) {
        if (self)
            self->setTimelineDropTargeted(targeted);
    };

    auto &transcript = callbacks.transcript;
    transcript.reassignTranscriptSpeaker = operations.reassignTranscriptSpeaker;
    transcript.retryPlayback = [self] {
        if (self)
            self->retryTranscriptPlayback();
    };
    transcript.presentSpeakerIdentity = [self] {
        if (self)
            self->setSpeakerIdentityPresented(true);
    };

    const auto selectStage = [self](AudioWorkspaceStage stage) {
        return [self, stage] {
            if (self)
                self->selectWorkspaceStage(stage);
        };
    };
    const auto composeMove = [self](std::function<void()> operation) {
        return [self, operation = std::move(operation)] {
            if (self)
                self->selectComposeStageThen(operation);
        };
    };
    auto &compose = callbacks.compose;
    compose.openTranscript = selectStage(AudioWorkspaceStage::transcript);
    compose.retryAvailability = composeMove(operations.startAuthoritativeMaterialsRefresh);
    compose.recheckLocalApproval = composeMove(operations.recheckLegacyAudioApproval);
    compose.showVersions = selectStage(AudioWorkspaceStage::scripts);
    compose.generateShorts = operations.startAudioShortsGeneration;
    compose.generateShortCandidate = [self](AudioShortCandidate candidate) {
        if (!self)
            return;
        const bool prepared = self->m_actions.prepareShortGeneration &&
                              self->m_actions.prepareShortGeneration(std::move(candidate));
        self->setShortGeneratorPresented(prepared);
    };
    compose.appeared = [self] {
        if (!self)
            return;
        self->rebindGeneratorPlan();
        self->loadGeneratorPlanPreviewIfUsable();
    };

    auto &scripts = callbacks.scripts;
    scripts.createScript = selectStage(AudioWorkspaceStage::compose);
    scripts.cancelGeneration = operations.cancelGeneration;
    scripts.selectStory = operations.selectAudioStory;
    scripts.mutateStory = operations.applyStoryMutation;
    scripts.findAlternative = operations.findStoryBeatAlternative;
    scripts.storyPlanActions = operations.storyPlanActions;
    scripts.acknowledgeRevisionConflict = operations.restoreStoryRevisionGuard;
    scripts.refreshRevision = operations.refreshStoryRevision;
    scripts.retryAnalysis = operations.retryAudioStoryAnalysis;
    scripts.retryCompletionRefresh = operations.retryStoryCompletionRefresh;

    auto &exports = callbacks.exports;
    exports.refreshStories = [refresh = operations.refreshAudioStoriesIfNeeded] {
        if (refresh)
            refresh(false);
    };
    exports.projectChanged = [self](std::optional<QUuid> projectID) {
        if (self)
            self->resetExportStageState(projectID);
    };
    exports.cancelNarrativeExport = [reset = operations.resetNarrativeExport] {
        if (reset)
            reset(true);
    };
    exports.exportWithoutUnmappedFragments = [resume = operations.resumeNarrativeFCPXMLExport] {
        if (resume)
            resume(false, true);
    };
    exports.exportSavedVersion = [resume = operations.resumeNarrativeFCPXMLExport] {
        if (resume)
            resume(true, false);
    };
    exports.rederiveLocators = operations.rederiveExportLocators;
    exports.syncDirectory = [](QUrl directory) { return syncDirectory(directory); };
    return callbacks;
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
    return m_exportState->exportDestinationSelection();
}

const std::optional<QUuid> &ContentView::exportDestinationSelectionProjectID() const
{
    return m_exportState->exportDestinationSelectionProjectID();
}

QString ContentView::exportDestinationSelectionRawValue() const
{
    const AudioExportDestinationSelection selection = effectiveExportDestinationSelection();
    if (selection.kind != AudioExportDestinationSelection::Kind::selected || !selection.target)
        return {};
    return deliveryTargetRawValue(*selection.target);
}

void ContentView::selectExportDestination(const QString &target)
{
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

void ContentView::resetExportStageState(std::optional<QUuid>)
{
    m_timelineImportOwner->setSubmissionPending(false);
    m_exportState->setExportDestinationSelection(
        AudioExportDestinationSelection::requiresExplicitSelection());
    m_exportState->setExportDestinationSelectionProjectID(std::nullopt);
    m_exportState->setExportSettingsResolution(AudioExportSettingsResolutionState::unresolved());
    m_exportState->setSendsExportToConnector(false);
}

void ContentView::setTimelineDropTargeted(bool targeted)
{
    setViewState(m_isTimelineDropTargeted, targeted);
}

void ContentView::setMaterialsDetailsExpanded(bool expanded)
{
    setViewState(m_isMaterialsDetailsExpanded, expanded);
}

void ContentView::setMaterialsAudioPreviewExpanded(bool expanded)
{
    setViewState(m_isMaterialsAudioPreviewExpanded, expanded);
}

void ContentView::setMaterialsPlayButtonHovered(bool hovered)
{
    setViewState(m_isMaterialsPlayButtonHovered, hovered);
}

void ContentView::setMaterialsPlayButtonFocused(bool focused)
{
    setViewState(m_isMaterialsPlayButtonFocused, focused);
}

void ContentView::setMaterialsPlayButtonPressed(bool pressed)
{
    setViewState(m_isMaterialsPlayButtonPressed, pressed);
}

} // namespace tavlin
