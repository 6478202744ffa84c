// The files stage presenter: its state, the recomputation and every action of its controls.
#include "ui/files/MaterialsStagePresenter.h"

#include "engine/MaterialsAudioPlaybackOwner.h"
#include "media/TimelinePreviewMixdown.h"
#include "ui/common/FileDialogFolders.h"
#include "ui/common/MaterialsAudioWaveform.h"
#include "ui/files/ExistingAudioRecoveryButtonControl.h"
#include "ui/files/ExistingAudioRecoveryCopy.h"
#include "ui/files/MaterialsLocalTimelineOverviewPresenter.h"
#include "ui/files/MaterialsStageTexts.h"
#include "ui/files/MaterialsTexts.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TimelineImportOwner.h"

namespace tavlin {

namespace {

using Action = MaterialsWorkflowAction;

// The button starts blank, with no title or action. The rebuild() at the end of the constructor
// fills it through updateButtons(), and later rebuilds update the same object, so the CONSTANT
// properties that hand out its pointer stay valid.
MaterialsButtonCoordinator *primaryButton(QObject *parent)
{
    return new MaterialsButtonCoordinator(MaterialsPrimaryActionButton{}, parent);
}

} // namespace

// Creates the lasting controls as children of the presenter, wires the owners to the two recompute
// paths and runs the first rebuild. rebuild() covers the whole stage, while rebuildPlayback()
// covers only the player and the waveforms. m_turn is the last member, so the others exist before
// its callback can run and it is destroyed before them.
MaterialsStagePresenter::MaterialsStagePresenter(MaterialsStageOwners owners,
                                                 StageActionsRef<MaterialsActions> actions, QObject *parent)
    : QObject(parent), m_owners(owners), m_actions(actions),
      m_overview(new MaterialsLocalTimelineOverviewPresenter(
          MaterialsLocalTimelineOverviewStore::defaultParse(), this)),
      m_primaryAction(primaryButton(this)), m_cloudPrimaryAction(primaryButton(this)),
      m_audioCardAction(primaryButton(this)), m_xmlCardAction(primaryButton(this)),
      m_xmlCardSecondaryAction(primaryButton(this)), m_replacementConfirm(primaryButton(this)),
      m_detailsDisclosure(new MaterialsButtonCoordinator(MaterialsDisclosureButtonControl{}, this)),
      m_audioPreviewDisclosure(new MaterialsButtonCoordinator(MaterialsDisclosureButtonControl{}, this)),
      m_diagnosticsToggle(new MaterialsButtonCoordinator(MaterialsDiagnosticsButtonControl{}, this)),
      m_recoveryRetry(new ExistingAudioRecoveryButtonCoordinator({}, this)),
      m_cloudWaveform(new MaterialsAudioWaveformCoordinator({}, this)),
      m_previewWaveform(new MaterialsAudioWaveformCoordinator({}, this)), m_turn(this, [this] { rebuild(); })
{
    // These three owners are used without null checks throughout the class. The assertion is
    // compiled out in release builds, so the caller has to keep this precondition.
    Q_ASSERT(m_owners.settings && m_owners.timelineImportOwner && m_owners.route);
    connect(m_owners.settings, &TavlinPresentationSettings::localeChanged, this,
            &MaterialsStagePresenter::rebuild);
    connect(m_owners.settings, &TavlinPresentationSettings::themeChanged, this,
            &MaterialsStagePresenter::rebuild);
    // Import and lifecycle owner changes go through m_turn because one user step can change them
    // several times in a row. Locale and theme changes call rebuild() directly.
    const auto requestRebuild = [this] { m_turn.request(); };
    connect(m_owners.timelineImportOwner, &TimelineImportOwner::changed, this, requestRebuild);
    if (m_owners.workspacePresentation)
        connect(m_owners.workspacePresentation, &AudioWorkspacePresentationLifecycleOwner::changed, this,
                requestRebuild);
    // Position ticks come often during playback, so they lead to the light path and leave
    // sections, cards and buttons alone.
    if (m_owners.playback) {
        connect(m_owners.playback, &MaterialsAudioPlaybackOwner::changed, this,
                &MaterialsStagePresenter::rebuildPlayback);
        connect(m_owners.playback, &MaterialsAudioPlaybackOwner::currentTimeChanged, this,
                &MaterialsStagePresenter::rebuildPlayback);
    }
    // Without this run the getters and buttons would have nothing to show until the first
    // setState() with a state that differs from the default one.
    rebuild();
}

// Nothing is deleted by hand: the coordinators, those in m_recoveryChoose included, were given
// this presenter as parent and go with it.
MaterialsStagePresenter::~MaterialsStagePresenter() = default;

void MaterialsStagePresenter::setState(MaterialsStageState state)
{
    // An equal state ends here, so the model may push its state as often as it likes without
    // causing signals or button updates.
    if (state == m_state)
        return;
    // The state has to be stored before the rebuild, because the getters and helpers that
    // rebuild() calls read m_state and take no state argument.
    m_state = std::move(state);
    rebuild();
}

TavlinPresentationLocale MaterialsStagePresenter::locale() const
{
    return m_owners.settings->locale();
}

// Reads the import owner afresh on each call. The three values are matched to the fields of
// MaterialsImportOwnerState by position: intent present, request number present, submission
// pending. Reordering that struct would swap them without a compile error.
MaterialsImportOwnerState MaterialsStagePresenter::importOwnerState() const
{
    const TimelineImportOwner &owner = *m_owners.timelineImportOwner;
    // A running panel session always holds a request number.
    return {owner.activeImporterIntent().has_value(), owner.activeImporterRequestID().has_value(),
            owner.isSubmissionPending()};
}

// Derived from m_state on each call and not cached, so it cannot lag behind the state. m_workflow,
// in contrast, is the result of the last rebuild.
MaterialsStageSection MaterialsStagePresenter::section() const
{
    return materialsStageSection(m_state.workspace.materials, m_state.timelineState);
}

// Gives the capabilities for the import owner as it is at the time of the call. The peer cards and
// the cloud button use the set computed in the last rebuild.
MaterialsWorkflowActionCapabilities MaterialsStagePresenter::continuityCapabilities() const
{
    return materialsContinuityCapabilities(m_state, importOwnerState());
}

// Recomputes in order of dependence: first the surface and the workflow, then the cards, cloud
// action and primary title drawn from them, then the controls that show these. Signals follow once
// everything is in place, so a view that reads a property in answer to one finds values of the
// same run.
void MaterialsStagePresenter::rebuild()
{
    // Marked before the work starts, so that m_turn knows of this run even when it came from
    // setState() or a toggle and not from its own request.
    m_turn.markRun();
    const TavlinPresentationLocale l = locale();
    // One snapshot of the import owner serves the whole derivation, so the workflow, the cards and
    // the cloud button cannot disagree about whether an import is running.
    const MaterialsImportOwnerState owner = importOwnerState();
    m_surface = MaterialsContinuitySurfaceModel::make(m_state.workspace.materials);
    switch (section()) {
    case MaterialsStageSection::workflow:
        // The last argument is the only difference between the two cases: true leaves out the XML
        // upload step for the main content, false keeps it for the steps panel of a loaded
        // timeline.
        m_workflow = materialsWorkflowState(m_state, owner, true);
        break;
    case MaterialsStageSection::loaded:
        m_workflow = materialsWorkflowState(m_state, owner, false);
        break;
    default:
        // Clearing matters as much as setting: a workflow left from an earlier section would keep
        // the primary button active and let cancelCurrentStep() act on a step that is no longer
        // shown.
        m_workflow.reset();
        break;
    }
    const MaterialsWorkflowActionCapabilities capabilities = materialsContinuityCapabilities(m_state, owner);
    m_peerCards = m_surface.peerCards(l, capabilities);
    m_cloudAction = m_surface.primaryActionControl(l, capabilities);
    // Reset first, because without a workflow there is no title and the one from the previous run
    // must not stay on the button.
    m_primaryActionTitle.reset();
    if (m_workflow)
        m_primaryActionTitle =
            materialsPrimaryActionTitle(m_workflow->presentation, m_workflow->capabilities, l);
    updateButtons();
    updateRecoveryButtons();
    updateOverview();
    publishChanges();
    // The player depends on the state, the locale and the theme too, so each full rebuild also
    // refreshes it, after the other properties have been published.
    rebuildPlayback();
}

// Returns a copy, so the primary button's action can keep it after m_state has been replaced.
// Empty when the chosen timeline state has no loaded preview.
std::optional<TimelinePreview> MaterialsStagePresenter::currentStepPreview() const
{
    // The snapshot's in the workflow, the model's when a timeline is loaded without materials.
    const TimelinePreviewState &state = section() == MaterialsStageSection::workflow
                                            ? m_state.workspace.materials.timelineState
                                            : m_state.timelineState;
    if (const TimelinePreview *preview = state.loadedPreview())
        return *preview;
    return std::nullopt;
}

// Refills the lasting button objects with title, identifier, palette and action. The actions
// capture what they need by value, so a click does what the button showed at its last update, even
// if the state has changed since. Capturing l, palette or the local helpers by reference in an
// action would leave it dangling once this method returns.
void MaterialsStagePresenter::updateButtons()
{
    const TavlinPresentationLocale l = locale();
    const TavlinThemePalette &palette = TavlinThemePalette::palette(m_owners.settings->theme());
    // Guards the stored callbacks: they do nothing once the presenter is gone.
    QPointer<MaterialsStagePresenter> self(this);
    const auto button = [&](QString title, QString identifier, std::function<void()> action) {
        return MaterialsPrimaryActionButton{std::move(title), std::move(identifier), palette, true,
                                            std::move(action)};
    };

    // The action and the preview are taken together here and travel with the click, so a mix
    // started from the button uses the timeline it was offered for.
    const std::optional<Action> primary = m_workflow ? m_workflow->presentation.primaryAction : std::nullopt;
    const std::optional<TimelinePreview> preview = currentStepPreview();
    m_primaryAction->update(button(m_primaryActionTitle.value_or(QString()),
                                   QStringLiteral("audio-materials-primary-action"),
                                   [self, primary, preview] {
                                       if (self && primary)
                                           self->performMaterialsAction(*primary, preview);
                                   }));

    const auto workflowButton = [&](MaterialsButtonCoordinator *coordinator,
                                    const std::optional<MaterialsWorkflowActionControl> &control,
                                    QString identifier) {
        // A missing control gives an empty title and an action that does nothing. The button
        // object itself remains, since the views hold its pointer.
        const std::optional<Action> operation =
            control ? std::optional(control->operation) : std::optional<Action>();
        coordinator->update(
            button(control ? control->title : QString(), std::move(identifier), [self, operation] {
                if (self && operation)
                    self->performMaterialsWorkflowAction(*operation);
            }));
    };
    workflowButton(m_cloudPrimaryAction, m_cloudAction,
                   QStringLiteral("audio-materials-cloud-primary-action"));
    // The cards are addressed by position, audio at 0 and timeline at 1, so peerCards() of the
    // surface has to keep that order. value() returns a default card for an index past the end;
    // with an empty list both cards simply have no action.
    const MaterialsPeerCard audio = m_peerCards.value(0);
    const MaterialsPeerCard timeline = m_peerCards.value(1);
    workflowButton(m_audioCardAction, audio.actionControl, QStringLiteral("audio-materials-audio-action"));
    workflowButton(m_xmlCardAction, timeline.actionControl, QStringLiteral("audio-materials-xml-action"));
    // The identifier follows the operation behind the button: only reconnectTimeline gets the
    // local one. Any other secondary action, or none, gets the general identifier.
    const bool localAction = timeline.secondaryActionControl &&
                             timeline.secondaryActionControl->operation == Action::reconnectTimeline;
    workflowButton(m_xmlCardSecondaryAction, timeline.secondaryActionControl,
                   localAction ? QStringLiteral("audio-materials-xml-local-action")
                               : QStringLiteral("audio-materials-secondary-action"));

    const MaterialsXMLReplacementTexts replacement =
        projectXMLReplacementTexts(m_state.projectXMLReplacementState.request, l);
    m_replacementConfirm->update(
        button(replacement.confirmTitle, QStringLiteral("audio-materials-xml-replacement-confirm"),
               [actions = m_actions] { actions.call(&MaterialsActions::confirmProjectXMLReplacement); }));

    m_detailsDisclosure->update(MaterialsDisclosureButtonControl{
        MaterialsStageTexts::of(l).details, QStringLiteral("audio-materials-details-disclosure"),
        m_isDetailsExpanded, [self] {
            if (self)
                self->toggleMaterialsDetails();
        }});
    m_audioPreviewDisclosure->update(MaterialsDisclosureButtonControl{
        MaterialsStageTexts::of(l).audioMixedLocally,
        QStringLiteral("audio-materials-audio-preview-disclosure"), m_isAudioPreviewExpanded, [self] {
            if (self)
                self->toggleMaterialsAudioPreview();
        }});
    const TavlinMaterialsCatalog &strings = TavlinPresentationStrings::forLocale(l).materials;
    const bool diagnostics =
        m_owners.workspacePresentation && m_owners.workspacePresentation->isMaterialsDiagnosticsExpanded();
    m_diagnosticsToggle->update(MaterialsDiagnosticsButtonControl{
        diagnostics ? strings.hideDiagnostics : strings.showDiagnostics, diagnostics, [self] {
            if (self)
                self->toggleMaterialsDiagnostics();
        }});
    m_recoveryRetry->update(
        {ExistingAudioRecoveryCopy::make(l).retry, QStringLiteral("existing-audio-recovery-retry"),
         [actions = m_actions] { actions.call(&MaterialsActions::startExistingAudioRecovery); }});
}

// Keeps m_recoveryChoose and m_recoveryCandidates in step, one button per candidate at the same
// index. The buttons are replaced only when the list changes; a new language or an unrelated state
// change just updates their content.
void MaterialsStagePresenter::updateRecoveryButtons()
{
    const ExistingAudioRecoveryState &recovery = m_state.existingAudioRecovery;
    // Any other kind of recovery state counts as an empty list. When three candidates were shown
    // and the recovery then moves on, the empty list differs from the stored one and the three
    // buttons are deleted.
    const QList<ExistingAudioRecoveryCandidate> candidates =
        recovery.kind == ExistingAudioRecoveryState::Kind::candidates
            ? recovery.candidates
            : QList<ExistingAudioRecoveryCandidate>{};
    const QString choose = ExistingAudioRecoveryCopy::make(locale()).choose;
    if (candidates != m_recoveryCandidates) {
        qDeleteAll(m_recoveryChoose);
        m_recoveryChoose.clear();
        for (qsizetype i = 0; i < candidates.size(); ++i)
            m_recoveryChoose.append(new ExistingAudioRecoveryButtonCoordinator({}, this));
        m_recoveryCandidates = candidates;
    }
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        // The button remembers the file's ID and not its index, so the choice does not depend on
        // the position in a later list.
        const QUuid fileID = candidates[i].fileID;
        m_recoveryChoose[i]->update(
            {choose, QStringLiteral("existing-audio-recovery-choose"), [actions = m_actions, fileID] {
                 actions.call(&MaterialsActions::chooseExistingAudio, fileID);
             }});
    }
}

// Gives the overview what identifies the timeline, the data at hand and a way to open the saved
// artifact. It runs after m_surface and m_workflow are set, because the note about found sources
// reads both.
void MaterialsStagePresenter::updateOverview()
{
    MaterialsLocalTimelineOverviewRequest request;
    request.identity = materialsTimelineOverviewIdentity(
        m_state.sessionGeneration, m_state.workspace.selectedProjectID, m_state.workspace.timelineGeneration,
        m_state.preparedProjectXML, m_state.preparedProjectXMLSHA256, m_state.portableXMLArtifact);
    if (m_state.currentTimelinePreview)
        request.response = m_state.currentTimelinePreview->response;
    request.localXMLData = m_state.preparedProjectXML;
    const std::optional<PortableXMLArtifactRecord> record = m_state.portableXMLArtifact;
    // The loader holds its own copy of the record and looks up the actions only when it runs,
    // giving no data if either is missing. The captures live in the loader object and not in the
    // coroutine frame, so the loader must stay alive until its task has finished.
    MaterialsLocalTimelineOverviewPresenter::Loader loader =
        [record, actions = m_actions](std::stop_token) -> QCoro::Task<std::optional<QByteArray>> {
        MaterialsActions *target = actions.get();
        if (!record || !target)
            co_return std::nullopt;
        co_return co_await target->openPortableXMLArtifact(*record);
    };
    m_overview->setTimeline(std::move(request), std::move(loader));
    m_overview->setLocale(locale());
    m_overview->setTheme(m_owners.settings->theme());
    // The stage says "All source files found" when every source is here, so the overview's note
    // does not deny it.
    m_overview->setSourcesFound(m_surface.localMediaFoundCount.has_value() ||
                                (m_workflow && m_workflow->presentation.mediaComplete));
}

void MaterialsStagePresenter::openTimelinePicker(bool allowed)
{
    m_owners.timelineImportOwner->presentPicker(TimelineImporterIntent::timeline(), allowed);
}

void MaterialsStagePresenter::reconnectTimeline()
{
    // Three gates come before the picker: the project must allow an import, the actions must still
    // be reachable and beginTimelineChoice() must agree. If one fails, the reconnect is not begun
    // and no picker opens.
    if (!canRequestTimelineImportForCurrentProject(m_state, importOwnerState()))
        return;
    MaterialsActions *actions = m_actions.get();
    if (!actions || !actions->beginTimelineChoice())
        return;
    m_actions.call(&MaterialsActions::beginMaterialsReconnect);
    // The conditions have been checked above, so the picker is allowed outright.
    // retryTimelineImport() has no such checks and passes canStartTimelineImport() instead.
    openTimelinePicker(true);
}

void addMediaFolder(TimelineImportOwner &owner, const LocalMediaSearchState &search)
{
    owner.presentPicker(TimelineImporterIntent::addMediaRoot(),
                        search.kind != LocalMediaSearchState::Kind::searching);
}

void MaterialsStagePresenter::chooseMediaFolder()
{
    addMediaFolder(*m_owners.timelineImportOwner, m_state.localMediaSearchState);
}

void MaterialsStagePresenter::openTranscript()
{
    // The origin is set before the stage, so it already reads as the user's own choice when the
    // stage changes.
    m_owners.route->setSelectionOrigin(AudioWorkspaceRouteController::SelectionOrigin::explicit_);
    m_owners.route->setSelectedStage(AudioWorkspaceStage::transcript);
}

// Handles the actions that need the preview passed in or that drive the upload, and hands the
// others to performMaterialsWorkflowAction(). The five actions which that method ignores all have
// a case here, so no action of the primary button is lost.
void MaterialsStagePresenter::performMaterialsAction(MaterialsWorkflowAction action,
                                                     const std::optional<TimelinePreview> &preview)
{
    Q_EMIT actionTaken();
    switch (action) {
    case Action::retryTimelinePreparation:
    case Action::uploadPreparedTimeline:
        m_actions.call(&MaterialsActions::uploadProjectXML);
        return;
    case Action::mixAudio:
    case Action::retryMixdown:
        // Without a loaded preview there is nothing to mix and the click has no further effect.
        if (preview)
            m_actions.call(&MaterialsActions::startTimelineAudioMixdown, *preview);
        return;
    case Action::startSpeechAnalysis:
    case Action::retryUpload:
        startLocalMixdownUpload(preview);
        return;
    case Action::resumeUpload:
        m_actions.call(&MaterialsActions::resumeAudioUpload);
        return;
    case Action::retryProcessing:
        // The earlier upload is reset first, then the ready mix is sent again as a new upload. In
        // the opposite order the reset would hit the upload just started.
        m_actions.call(&MaterialsActions::resetAudioUpload, true, true, false, true);
        startLocalMixdownUpload(preview);
        return;
    default:
        performMaterialsWorkflowAction(action);
        return;
    }
}

void MaterialsStagePresenter::performMaterialsWorkflowAction(MaterialsWorkflowAction action)
{
    Q_EMIT actionTaken();
    // There is no default branch, so a compiler that checks enum switches can point out a new
    // action that has not been given a case here.
    switch (action) {
    case Action::refreshProjectMaterials:
    case Action::refreshCloudAudio:
        m_actions.call(&MaterialsActions::refreshMaterialsFromServer);
        return;
    case Action::recoverExistingAudio:
        m_actions.call(&MaterialsActions::startExistingAudioRecovery);
        return;
    case Action::showSignIn:
        m_actions.call(&MaterialsActions::returnToSignIn);
        return;
    case Action::chooseMediaFolder:
    case Action::resolveAmbiguousLocalMatch:
        chooseMediaFolder();
        return;
    case Action::uploadPreparedTimeline:
        m_actions.call(&MaterialsActions::uploadProjectXML);
        return;
    case Action::mixAudio:
    case Action::retryMixdown:
        // The cards carry no preview of their own, so this reads the model's timeline at the time
        // of the click. The primary button instead passes the preview captured when it was
        // updated.
        if (const TimelinePreview *preview = m_state.timelineState.loadedPreview())
            m_actions.call(&MaterialsActions::startTimelineAudioMixdown, *preview);
        return;
    case Action::downloadCloudAudio:
        m_actions.call(&MaterialsActions::startCanonicalAudioDownload);
        return;
    case Action::downloadPortableXML:
        m_actions.call(&MaterialsActions::startPortableXMLTokenRequest);
        return;
    case Action::recoverLocalPlayback:
        m_actions.call(&MaterialsActions::startLocalAudioPlaybackRecovery);
        return;
    case Action::reconnectTimeline:
    case Action::reconnectChangedTimeline:
        reconnectTimeline();
        return;
    case Action::openTranscript:
        openTranscript();
        return;
    case Action::retryTimelinePreparation:
    case Action::startSpeechAnalysis:
    case Action::resumeUpload:
    case Action::retryUpload:
    case Action::retryProcessing:
        return;
    }
}

// Needs both a ready mix and a selected project and otherwise does nothing. The preview is
// optional: it only supplies the frame rate, and without it the upload starts with no frame rate.
void MaterialsStagePresenter::startLocalMixdownUpload(const std::optional<TimelinePreview> &preview)
{
    const LocalAudioMixdownArtifact *artifact = m_state.mixdown.readyArtifact();
    if (!artifact || !m_state.selectedProjectID)
        return;
    const std::optional<double> frameRate = preview ? framesPerSecond(preview->response) : std::nullopt;
    m_actions.call(&MaterialsActions::startAudioUpload, *artifact, *m_state.selectedProjectID, frameRate);
}

// Takes a dropped timeline in place of the picker. The checks come first, then an open picker is
// cancelled, then the URLs are validated, so a rejected drop closes the picker too. A drop refused
// by the first check changes nothing and shows no message.
bool MaterialsStagePresenter::handleTimelineDrop(const QList<QUrl> &urls)
{
    TimelineImportOwner &owner = *m_owners.timelineImportOwner;
    if (!canRequestMediaImportForCurrentProject(m_state) || owner.isSubmissionPending())
        return false;
    owner.cancelPicker();
    const TimelineDropValidation validation = owner.validator().validate(urls);
    if (validation.kind == TimelineDropValidation::Kind::accepted) {
        // Set before the timeline is handed over, so a second drop during that call is already
        // refused by the check at the top.
        owner.setSubmissionPending(true);
        // A dropped timeline is where its deliveries are saved, as one chosen in the open panel is.
        if (m_actions && validation.url.isLocalFile())
            FileDialogFolders::rememberTimeline(validation.url.toLocalFile(), m_state.selectedProjectID);
        m_actions.call(&MaterialsActions::attachTimeline, validation.url);
        return true;
    }
    // The reason is turned into text here, in the present language, so the model receives a
    // finished message.
    m_actions.call(&MaterialsActions::rejectTimeline, text(validation.rejection, locale()));
    return false;
}

void MaterialsStagePresenter::retryTimelineImport()
{
    openTimelinePicker(canStartTimelineImport());
}

void MaterialsStagePresenter::cancelTimelineImport()
{
    m_actions.call(&MaterialsActions::cancelLocalTimelineSelection);
}

// What cancelling means depends on the phase of the workflow shown: stop the folder search, the
// mix or the upload. In the other phases, and in sections without a workflow, the call does
// nothing.
void MaterialsStagePresenter::cancelCurrentStep()
{
    if (!m_workflow)
        return;
    switch (m_workflow->presentation.phase.kind) {
    case MaterialsWorkflowPhase::Kind::locatingMedia:
        m_actions.call(&MaterialsActions::stopLocalMediaSearch);
        return;
    case MaterialsWorkflowPhase::Kind::mixing:
        m_actions.call(&MaterialsActions::cancelLocalMixdown);
        return;
    case MaterialsWorkflowPhase::Kind::uploading:
        // The same arguments as when processing is retried, but here no new upload follows.
        m_actions.call(&MaterialsActions::resetAudioUpload, true, true, false, true);
        return;
    default:
        return;
    }
}

// The index refers to the option list built from the current language's catalogue, so it must come
// from a list in the same order. With three options 0 to 2 are accepted; -1, which a combo box
// gives for no selection, and 3 are ignored.
void MaterialsStagePresenter::selectUploadLanguage(int index)
{
    const QList<MaterialsLanguageOption> options =
        materialsLanguagePickerOptions(TavlinPresentationStrings::forLocale(locale()).materials);
    if (index < 0 || index >= options.size())
        return;
    m_actions.call(&MaterialsActions::selectAudioUploadLanguage, options[index].language);
}

void MaterialsStagePresenter::keepCurrentProjectXML()
{
    m_actions.call(&MaterialsActions::keepCurrentProjectXML);
}

void MaterialsStagePresenter::retryExistingAudioRecovery()
{
    m_actions.call(&MaterialsActions::startExistingAudioRecovery);
}

void MaterialsStagePresenter::cancelExistingAudioRecovery()
{
    m_actions.call(&MaterialsActions::cancelExistingAudioRecovery, true);
}

void MaterialsStagePresenter::restoreViewState(const MaterialsStageViewState &state)
{
    // Restoring flags that already hold costs no rebuild. Both are set before the single rebuild,
    // so the views never see one restored without the other.
    if (state == viewState())
        return;
    m_isDetailsExpanded = state.detailsExpanded;
    m_isAudioPreviewExpanded = state.audioPreviewExpanded;
    rebuild();
}

void MaterialsStagePresenter::toggleMaterialsDetails()
{
    m_isDetailsExpanded = !m_isDetailsExpanded;
    rebuild();
}

void MaterialsStagePresenter::toggleMaterialsAudioPreview()
{
    m_isAudioPreviewExpanded = !m_isAudioPreviewExpanded;
    rebuild();
}

// No rebuild is called here, because the flag belongs to the lifecycle owner. The stage follows
// through that owner's changed signal, which the constructor connected to m_turn.
void MaterialsStagePresenter::toggleMaterialsDiagnostics()
{
    if (AudioWorkspacePresentationLifecycleOwner *owner = m_owners.workspacePresentation)
        owner->setMaterialsDiagnosticsExpanded(!owner->isMaterialsDiagnosticsExpanded());
}

// Playback needs an owner, available audio and a load state that counts as available for the audio
// identity in m_state. Judging the state against that identity ties the answer to the audio of the
// present materials.
bool MaterialsStagePresenter::canPlay() const
{
    using S = MaterialsAudioPlaybackOwner::LoadState;
    const MaterialsAudioPlaybackOwner *playback = m_owners.playback;
    return playback && playback->isAvailable() &&
           materialsAudioPlayerLoadState(m_state.audioArtifactIdentity, playback->loadState()) ==
               S::available;
}

void MaterialsStagePresenter::toggleMaterialsAudioPlayback()
{
    if (canPlay())
        m_owners.playback->togglePlayback();
}

// Turns a position along the waveform into a time of the loaded audio. The conversion may give no
// time, and then the playback position stays as it is.
void MaterialsStagePresenter::seekMaterialsAudio(double fraction)
{
    if (!m_owners.playback)
        return;
    if (const std::optional<double> time = materialsSeekTime(fraction, m_owners.playback->duration()))
        m_owners.playback->seek(*time);
}

void MaterialsStagePresenter::setPlayButtonHovered(bool hovered)
{
    // exchange() stores the new value and returns the old one, so a repeated report of the same
    // value ends here. Two hover reports of true in a row cause one refresh. Focus and press work
    // the same way.
    if (std::exchange(m_isPlayButtonHovered, hovered) != hovered)
        rebuildPlayback();
}

void MaterialsStagePresenter::setPlayButtonFocused(bool focused)
{
    if (std::exchange(m_isPlayButtonFocused, focused) != focused)
        rebuildPlayback();
}

void MaterialsStagePresenter::setPlayButtonPressed(bool pressed)
{
    if (std::exchange(m_isPlayButtonPressed, pressed) != pressed)
        rebuildPlayback();
}

// Clears the three flags together and refreshes once, where calling the three setters could
// refresh up to three times.
void MaterialsStagePresenter::resetPlayButtonInteraction()
{
    m_isPlayButtonHovered = false;
    m_isPlayButtonFocused = false;
    m_isPlayButtonPressed = false;
    rebuildPlayback();
}

// Refreshes both waveforms from the playback owner and announces the player. It emits only
// playbackChanged(), which is the notify signal of the player property, so that property has no
// entry in publishChanges().
void MaterialsStagePresenter::rebuildPlayback()
{
    const MaterialsAudioPlaybackOwner *playback = m_owners.playback;
    const TavlinTheme theme = m_owners.settings->theme();
    const TavlinThemePalette &palette = TavlinThemePalette::palette(theme);
    // Without a playback owner the waveform keeps its default peaks and progress; colours, label
    // and seek handler are still set below.
    MaterialsAudioWaveform waveform;
    if (playback) {
        waveform.peaks = playback->waveformPeaks();
        waveform.progress = materialsPlaybackProgress(playback->currentTime(), playback->duration());
        waveform.isEnabled = playback->isAvailable();
    }
    waveform.tint = colorFromHex(materialsWaveformTintHex(theme));
    waveform.canvas = colorFromHex(palette.canvas);
    waveform.accessibilityLabel =
        TavlinPresentationStrings::forLocale(locale()).materials.audioTimelineActivity;
    QPointer<MaterialsStagePresenter> self(this);
    waveform.onSeek = [self](double fraction) {
        if (self)
            self->seekMaterialsAudio(fraction);
    };
    // Both waveforms show the same audio, so a seek in either one moves the one playback position
    // and both follow.
    m_cloudWaveform->update(waveform);
    m_previewWaveform->update(waveform);
    Q_EMIT playbackChanged();
}

// Compares each property's fresh value with the one last published and signals only real
// differences, which spares the views from rebuilding lists and maps that stayed equal. A new
// property with its own notify signal needs a field in PublishedValues and a pair of lines here,
// or its bindings will not update.
void MaterialsStagePresenter::publishChanges()
{
    if (m_published.tints.update(tints()))
        Q_EMIT tintsChanged();
    if (m_published.title.update(title()))
        Q_EMIT titleChanged();
    if (m_published.stageDescription.update(stageDescription()))
        Q_EMIT stageDescriptionChanged();
    if (m_published.section.update(sectionName()))
        Q_EMIT sectionChanged();
    if (m_published.canStartTimelineImport.update(canStartTimelineImport()))
        Q_EMIT canStartTimelineImportChanged();
    if (m_published.importContent.update(importContent()))
        Q_EMIT importContentChanged();
    if (m_published.chooseTimelineButton.update(chooseTimelineButton()))
        Q_EMIT chooseTimelineButtonChanged();
    if (m_published.cancelImportButton.update(cancelImportButton()))
        Q_EMIT cancelImportButtonChanged();
    if (m_published.errorRetryButton.update(errorRetryButton()))
        Q_EMIT errorRetryButtonChanged();
    if (m_published.replaceTimelineButton.update(replaceTimelineButton()))
        Q_EMIT replaceTimelineButtonChanged();
    if (m_published.localOperation.update(localOperation()))
        Q_EMIT localOperationChanged();
    if (m_published.showsOverview.update(showsOverview()))
        Q_EMIT showsOverviewChanged();
    if (m_published.locationFacts.update(locationFacts()))
        Q_EMIT locationFactsChanged();
    if (m_published.locationFactsLabel.update(locationFactsLabel()))
        Q_EMIT locationFactsLabelChanged();
    if (m_published.syncSummary.update(syncSummary()))
        Q_EMIT syncSummaryChanged();
    if (m_published.showsSelectionRow.update(showsSelectionRow()))
        Q_EMIT showsSelectionRowChanged();
    if (m_published.selectionCard.update(selectionCard()))
        Q_EMIT selectionCardChanged();
    if (m_published.peerCards.update(peerCards()))
        Q_EMIT peerCardsChanged();
    if (m_published.showsCurrentStep.update(showsCurrentStep()))
        Q_EMIT showsCurrentStepChanged();
    if (m_published.holdsCurrentStepRoom.update(holdsCurrentStepRoom()))
        Q_EMIT holdsCurrentStepRoomChanged();
    if (m_published.currentStep.update(currentStep()))
        Q_EMIT currentStepChanged();
    if (m_published.languageOptions.update(languageOptions()))
        Q_EMIT languageOptionsChanged();
    if (m_published.languageIndex.update(languageIndex()))
        Q_EMIT languageIndexChanged();
    if (m_published.replacement.update(replacement()))
        Q_EMIT replacementChanged();
    if (m_published.recovery.update(recovery()))
        Q_EMIT recoveryChanged();
    if (m_published.recoveryChooseButtons.update(recoveryChooseButtons()))
        Q_EMIT recoveryChooseButtonsChanged();
    if (m_published.showsCloudPlayer.update(showsCloudPlayer()))
        Q_EMIT showsCloudPlayerChanged();
    if (m_published.showsCloudAction.update(showsCloudAction()))
        Q_EMIT showsCloudActionChanged();
    if (m_published.stepsPanel.update(stepsPanel()))
        Q_EMIT stepsPanelChanged();
    if (m_published.timelineFacts.update(timelineFacts()))
        Q_EMIT timelineFactsChanged();
    // Sent on every run, even when no single property differed, and last, so its listeners find
    // all the values above already published.
    Q_EMIT changed();
}

} // namespace tavlin
