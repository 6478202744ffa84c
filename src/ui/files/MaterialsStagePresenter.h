#pragma once

#include "core/OncePerTurn.h"
#include "core/PublishedValue.h"
#include "ui/common/MaterialsButtonControls.h"
#include "ui/common/StageActionsRef.h"
#include "ui/files/MaterialsActions.h"
#include "ui/files/MaterialsStagePresentation.h"
#include "ui/files/MaterialsStageState.h"
#include "ui/workspace/TimelineImportButtonControl.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

class AudioWorkspacePresentationLifecycleOwner;
class AudioWorkspaceRouteController;
class ExistingAudioRecoveryButtonCoordinator;
class MaterialsAudioPlaybackOwner;
class MaterialsAudioWaveformCoordinator;
class MaterialsLocalTimelineOverviewPresenter;
class StageWindow;
class TavlinPresentationSettings;
class TimelineImportOwner;

// The owners of the window that the files stage reads and drives. Settings, import owner and route
// are required; without a lifecycle owner the diagnostics stay closed, without a playback owner the
// player shows nothing to play.
// What the user opened on the files stage, kept while the stage is away.
struct MaterialsStageViewState
{
    bool detailsExpanded = false;
    bool audioPreviewExpanded = false;

    bool operator==(const MaterialsStageViewState &) const = default;
};

struct MaterialsStageOwners
{
    TavlinPresentationSettings *settings = nullptr;
    TimelineImportOwner *timelineImportOwner = nullptr;
    AudioWorkspaceRouteController *route = nullptr;
    AudioWorkspacePresentationLifecycleOwner *workspacePresentation = nullptr;
    MaterialsAudioPlaybackOwner *playback = nullptr;
    // The window's own facts for the stage's host; none leaves them to the stage's state.
    StageWindow *window = nullptr;
};

// The add-folder action of the source media controls: the folder picker, allowed while no
// media-folder search runs.
void addMediaFolder(TimelineImportOwner &owner, const LocalMediaSearchState &search);

// Behind the files stage of an open project: from the model's state it computes the one section
// the stage shows and everything in it, and it turns every control into a model operation, a
// picker request or a stage change. The disclosure and play button flags are its own view state.
// It computes again at once for a new state, the settings and its own flags, and once per
// event-loop turn for any number of changes of the import owner and the lifecycle owner.
// Every property changes with changed(); the player's also with playbackChanged().
class MaterialsStagePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the files stage host")
    Q_MOC_INCLUDE("ui/files/ExistingAudioRecoveryButtonControl.h")
    Q_MOC_INCLUDE("ui/common/MaterialsAudioWaveform.h")
    Q_MOC_INCLUDE("ui/files/MaterialsLocalTimelineOverviewPresenter.h")
    Q_MOC_INCLUDE("ui/presentation/TavlinPresentationSettings.h")

    Q_PROPERTY(tavlin::TavlinPresentationSettings *settings READ settings CONSTANT)
    // Colours of the theme that the stage uses beyond the shared palette colours.
    Q_PROPERTY(QVariantMap tints READ tints NOTIFY tintsChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString stageDescription READ stageDescription NOTIFY stageDescriptionChanged)
    // "workflow", "localOperation", "empty", "loading", "loaded" or "error".
    Q_PROPERTY(QString section READ sectionName NOTIFY sectionChanged)
    Q_PROPERTY(bool canStartTimelineImport READ canStartTimelineImport NOTIFY canStartTimelineImportChanged)
    Q_PROPERTY(QVariantMap importContent READ importContent NOTIFY importContentChanged)
    Q_PROPERTY(tavlin::TimelineImportButtonControl chooseTimelineButton READ chooseTimelineButton NOTIFY
                   chooseTimelineButtonChanged)
    Q_PROPERTY(tavlin::TimelineImportButtonControl cancelImportButton READ cancelImportButton NOTIFY
                   cancelImportButtonChanged)
    Q_PROPERTY(tavlin::TimelineImportButtonControl errorRetryButton READ errorRetryButton NOTIFY
                   errorRetryButtonChanged)
    Q_PROPERTY(tavlin::TimelineImportButtonControl replaceTimelineButton READ replaceTimelineButton NOTIFY
                   replaceTimelineButtonChanged)
    // {text, isBusy}: the local XML operation of the stage root, empty when none runs.
    Q_PROPERTY(QVariantMap localOperation READ localOperation NOTIFY localOperationChanged)
    Q_PROPERTY(bool showsOverview READ showsOverview NOTIFY showsOverviewChanged)
    Q_PROPERTY(tavlin::MaterialsLocalTimelineOverviewPresenter *overview READ overview CONSTANT)

    // The materials workflow.
    Q_PROPERTY(QVariantList locationFacts READ locationFacts NOTIFY locationFactsChanged)
    Q_PROPERTY(QString locationFactsLabel READ locationFactsLabel NOTIFY locationFactsLabelChanged)
    Q_PROPERTY(QVariantMap syncSummary READ syncSummary NOTIFY syncSummaryChanged)
    Q_PROPERTY(bool showsSelectionRow READ showsSelectionRow NOTIFY showsSelectionRowChanged)
    Q_PROPERTY(QVariantMap selectionCard READ selectionCard NOTIFY selectionCardChanged)
    Q_PROPERTY(QVariantList peerCards READ peerCards NOTIFY peerCardsChanged)
    Q_PROPERTY(bool showsCurrentStep READ showsCurrentStep NOTIFY showsCurrentStepChanged)
    // The workflow would show the current step but for a running timeline operation: the view keeps
    // the step's room meanwhile.
    Q_PROPERTY(bool holdsCurrentStepRoom READ holdsCurrentStepRoom NOTIFY holdsCurrentStepRoomChanged)
    Q_PROPERTY(QVariantMap currentStep READ currentStep NOTIFY currentStepChanged)
    Q_PROPERTY(QVariantList languageOptions READ languageOptions NOTIFY languageOptionsChanged)
    Q_PROPERTY(int languageIndex READ languageIndex NOTIFY languageIndexChanged)
    Q_PROPERTY(QVariantMap replacement READ replacement NOTIFY replacementChanged)
    Q_PROPERTY(QVariantMap recovery READ recovery NOTIFY recoveryChanged)
    // One choose button per candidate, in list order.
    Q_PROPERTY(
        QVariantList recoveryChooseButtons READ recoveryChooseButtons NOTIFY recoveryChooseButtonsChanged)
    Q_PROPERTY(bool showsCloudPlayer READ showsCloudPlayer NOTIFY showsCloudPlayerChanged)
    Q_PROPERTY(bool showsCloudAction READ showsCloudAction NOTIFY showsCloudActionChanged)

    // The steps panel of a loaded timeline.
    Q_PROPERTY(QVariantMap stepsPanel READ stepsPanel NOTIFY stepsPanelChanged)
    Q_PROPERTY(QVariantMap timelineFacts READ timelineFacts NOTIFY timelineFactsChanged)

    // The player.
    Q_PROPERTY(QVariantMap player READ player NOTIFY playbackChanged)

    // Buttons.
    Q_PROPERTY(tavlin::MaterialsButtonCoordinator *primaryAction READ primaryActionButton CONSTANT)
    Q_PROPERTY(tavlin::MaterialsButtonCoordinator *cloudPrimaryAction READ cloudPrimaryActionButton CONSTANT)
    Q_PROPERTY(tavlin::MaterialsButtonCoordinator *audioCardAction READ audioCardActionButton CONSTANT)
    Q_PROPERTY(tavlin::MaterialsButtonCoordinator *xmlCardAction READ xmlCardActionButton CONSTANT)
    Q_PROPERTY(
        tavlin::MaterialsButtonCoordinator *xmlCardSecondaryAction READ xmlCardSecondaryActionButton CONSTANT)
    Q_PROPERTY(tavlin::MaterialsButtonCoordinator *replacementConfirm READ replacementConfirmButton CONSTANT)
    Q_PROPERTY(tavlin::MaterialsButtonCoordinator *detailsDisclosure READ detailsDisclosureButton CONSTANT)
    Q_PROPERTY(
        tavlin::MaterialsButtonCoordinator *audioPreviewDisclosure READ audioPreviewDisclosureButton CONSTANT)
    Q_PROPERTY(tavlin::MaterialsButtonCoordinator *diagnosticsToggle READ diagnosticsToggleButton CONSTANT)
    Q_PROPERTY(
        tavlin::ExistingAudioRecoveryButtonCoordinator *recoveryRetry READ recoveryRetryButton CONSTANT)
    Q_PROPERTY(tavlin::MaterialsAudioWaveformCoordinator *cloudWaveform READ cloudWaveform CONSTANT)
    Q_PROPERTY(tavlin::MaterialsAudioWaveformCoordinator *previewWaveform READ previewWaveform CONSTANT)

public:
    // The owners must outlive the presenter; the controls call the actions while they are reachable.
    MaterialsStagePresenter(MaterialsStageOwners owners, StageActionsRef<MaterialsActions> actions,
                            QObject *parent = nullptr);
    ~MaterialsStagePresenter() override;

    // The model's state; everything is recomputed when it differs from the last one.
    void setState(MaterialsStageState state);
    const MaterialsStageState &state() const { return m_state; }
    MaterialsStageViewState viewState() const { return {m_isDetailsExpanded, m_isAudioPreviewExpanded}; }
    void restoreViewState(const MaterialsStageViewState &state);

    // Computed values, for the views and for tests.
    TavlinPresentationLocale locale() const;
    MaterialsImportOwnerState importOwnerState() const;
    MaterialsStageSection section() const;
    const MaterialsContinuitySurfaceModel &surface() const { return m_surface; }
    // The workflow of the section shown: the main content's (skipping the XML upload step) while the
    // workflow shows, the steps panel's for a loaded timeline; none otherwise.
    const std::optional<MaterialsWorkflowState> &workflowState() const { return m_workflow; }
    MaterialsWorkflowActionCapabilities continuityCapabilities() const;
    std::optional<MaterialsWorkflowActionControl> cloudAction() const { return m_cloudAction; }
    const QList<MaterialsPeerCard> &peerCardValues() const { return m_peerCards; }

    TavlinPresentationSettings *settings() const { return m_owners.settings; }
    QVariantMap tints() const;
    QString title() const;
    QString stageDescription() const;
    QString sectionName() const;
    bool canStartTimelineImport() const;
    QVariantMap importContent() const;
    TimelineImportButtonControl chooseTimelineButton() const;
    TimelineImportButtonControl cancelImportButton() const;
    TimelineImportButtonControl errorRetryButton() const;
    TimelineImportButtonControl replaceTimelineButton() const;
    QVariantMap localOperation() const;
    bool showsOverview() const;
    MaterialsLocalTimelineOverviewPresenter *overview() const { return m_overview; }
    QVariantList locationFacts() const;
    QString locationFactsLabel() const;
    QVariantMap syncSummary() const;
    bool showsSelectionRow() const;
    QVariantMap selectionCard() const;
    QVariantList peerCards() const;
    bool showsCurrentStep() const;
    bool holdsCurrentStepRoom() const;
    QVariantMap currentStep() const;
    QVariantList languageOptions() const;
    int languageIndex() const;
    QVariantMap replacement() const;
    QVariantMap recovery() const;
    QVariantList recoveryChooseButtons() const;
    bool showsCloudPlayer() const;
    bool showsCloudAction() const;
    QVariantMap stepsPanel() const;
    QVariantMap timelineFacts() const;
    QVariantMap player() const;
    bool isMaterialsDetailsExpanded() const { return m_isDetailsExpanded; }
    bool isMaterialsAudioPreviewExpanded() const { return m_isAudioPreviewExpanded; }

    MaterialsButtonCoordinator *primaryActionButton() const { return m_primaryAction; }
    MaterialsButtonCoordinator *cloudPrimaryActionButton() const { return m_cloudPrimaryAction; }
    MaterialsButtonCoordinator *audioCardActionButton() const { return m_audioCardAction; }
    MaterialsButtonCoordinator *xmlCardActionButton() const { return m_xmlCardAction; }
    MaterialsButtonCoordinator *xmlCardSecondaryActionButton() const { return m_xmlCardSecondaryAction; }
    MaterialsButtonCoordinator *replacementConfirmButton() const { return m_replacementConfirm; }
    MaterialsButtonCoordinator *detailsDisclosureButton() const { return m_detailsDisclosure; }
    MaterialsButtonCoordinator *audioPreviewDisclosureButton() const { return m_audioPreviewDisclosure; }
    MaterialsButtonCoordinator *diagnosticsToggleButton() const { return m_diagnosticsToggle; }
    ExistingAudioRecoveryButtonCoordinator *recoveryRetryButton() const { return m_recoveryRetry; }
    MaterialsAudioWaveformCoordinator *cloudWaveform() const { return m_cloudWaveform; }
    MaterialsAudioWaveformCoordinator *previewWaveform() const { return m_previewWaveform; }

    // The current step's button: one model operation, picker or stage change per action.
    void performMaterialsAction(MaterialsWorkflowAction action,
                                const std::optional<TimelinePreview> &preview);
    // The peer cards' and the cloud action's buttons; the upload actions do nothing here.
    void performMaterialsWorkflowAction(MaterialsWorkflowAction action);
    // The loaded preview the current step stands on, when there is one.
    std::optional<TimelinePreview> currentStepPreview() const;
    // Sends the ready local mix of the open project for speech analysis.
    void startLocalMixdownUpload(const std::optional<TimelinePreview> &preview);

    // A drop on the stage: true when a timeline was taken.
    Q_INVOKABLE bool handleTimelineDrop(const QList<QUrl> &urls);
    // The import buttons: the timeline picker, allowed while an import may start.
    Q_INVOKABLE void retryTimelineImport();
    Q_INVOKABLE void cancelTimelineImport();
    Q_INVOKABLE void cancelCurrentStep();
    Q_INVOKABLE void selectUploadLanguage(int index);
    Q_INVOKABLE void keepCurrentProjectXML();
    Q_INVOKABLE void retryExistingAudioRecovery();
    Q_INVOKABLE void cancelExistingAudioRecovery();
    Q_INVOKABLE void toggleMaterialsDetails();
    Q_INVOKABLE void toggleMaterialsAudioPreview();
    Q_INVOKABLE void toggleMaterialsDiagnostics();
    // The player.
    Q_INVOKABLE void toggleMaterialsAudioPlayback();
    Q_INVOKABLE void seekMaterialsAudio(double fraction);
    Q_INVOKABLE void setPlayButtonHovered(bool hovered);
    Q_INVOKABLE void setPlayButtonFocused(bool focused);
    Q_INVOKABLE void setPlayButtonPressed(bool pressed);
    Q_INVOKABLE void resetPlayButtonInteraction();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QVariantMap> tints;
        PublishedValue<QString> title;
        PublishedValue<QString> stageDescription;
        PublishedValue<QString> section;
        PublishedValue<bool> canStartTimelineImport;
        PublishedValue<QVariantMap> importContent;
        PublishedValue<tavlin::TimelineImportButtonControl> chooseTimelineButton;
        PublishedValue<tavlin::TimelineImportButtonControl> cancelImportButton;
        PublishedValue<tavlin::TimelineImportButtonControl> errorRetryButton;
        PublishedValue<tavlin::TimelineImportButtonControl> replaceTimelineButton;
        PublishedValue<QVariantMap> localOperation;
        PublishedValue<bool> showsOverview;
        PublishedValue<QVariantList> locationFacts;
        PublishedValue<QString> locationFactsLabel;
        PublishedValue<QVariantMap> syncSummary;
        PublishedValue<bool> showsSelectionRow;
        PublishedValue<QVariantMap> selectionCard;
        PublishedValue<QVariantList> peerCards;
        PublishedValue<bool> showsCurrentStep;
        PublishedValue<bool> holdsCurrentStepRoom;
        PublishedValue<QVariantMap> currentStep;
        PublishedValue<QVariantList> languageOptions;
        PublishedValue<int> languageIndex;
        PublishedValue<QVariantMap> replacement;
        PublishedValue<QVariantMap> recovery;
        PublishedValue<QVariantList> recoveryChooseButtons;
        PublishedValue<bool> showsCloudPlayer;
        PublishedValue<bool> showsCloudAction;
        PublishedValue<QVariantMap> stepsPanel;
        PublishedValue<QVariantMap> timelineFacts;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void tintsChanged();
    void titleChanged();
    void stageDescriptionChanged();
    void sectionChanged();
    void canStartTimelineImportChanged();
    void importContentChanged();
    void chooseTimelineButtonChanged();
    void cancelImportButtonChanged();
    void errorRetryButtonChanged();
    void replaceTimelineButtonChanged();
    void localOperationChanged();
    void showsOverviewChanged();
    void locationFactsChanged();
    void locationFactsLabelChanged();
    void syncSummaryChanged();
    void showsSelectionRowChanged();
    void selectionCardChanged();
    void peerCardsChanged();
    void showsCurrentStepChanged();
    void holdsCurrentStepRoomChanged();
    // The user took one of the stage's actions, before it runs: the view notes where things stand.
    void actionTaken();
    void currentStepChanged();
    void languageOptionsChanged();
    void languageIndexChanged();
    void replacementChanged();
    void recoveryChanged();
    void recoveryChooseButtonsChanged();
    void showsCloudPlayerChanged();
    void showsCloudActionChanged();
    void stepsPanelChanged();
    void timelineFactsChanged();
    void playbackChanged();

private:
    void rebuild();
    void rebuildPlayback();
    void updateButtons();
    void updateOverview();
    void updateRecoveryButtons();
    void openTimelinePicker(bool allowed);
    void reconnectTimeline();
    void chooseMediaFolder();
    void openTranscript();
    bool canPlay() const;
    // The workflow's own conditions for the current step: a loaded timeline that may be mixed here.
    bool workflowOffersCurrentStep() const;

    MaterialsStageOwners m_owners;
    StageActionsRef<MaterialsActions> m_actions;
    MaterialsStageState m_state;
    MaterialsContinuitySurfaceModel m_surface;
    std::optional<MaterialsWorkflowState> m_workflow;
    QList<MaterialsPeerCard> m_peerCards;
    std::optional<MaterialsWorkflowActionControl> m_cloudAction;
    std::optional<QString> m_primaryActionTitle;
    QList<ExistingAudioRecoveryCandidate> m_recoveryCandidates;
    bool m_isDetailsExpanded = false;
    bool m_isAudioPreviewExpanded = false;
    bool m_isPlayButtonHovered = false;
    bool m_isPlayButtonFocused = false;
    bool m_isPlayButtonPressed = false;

    MaterialsLocalTimelineOverviewPresenter *m_overview;
    MaterialsButtonCoordinator *m_primaryAction;
    MaterialsButtonCoordinator *m_cloudPrimaryAction;
    MaterialsButtonCoordinator *m_audioCardAction;
    MaterialsButtonCoordinator *m_xmlCardAction;
    MaterialsButtonCoordinator *m_xmlCardSecondaryAction;
    MaterialsButtonCoordinator *m_replacementConfirm;
    MaterialsButtonCoordinator *m_detailsDisclosure;
    MaterialsButtonCoordinator *m_audioPreviewDisclosure;
    MaterialsButtonCoordinator *m_diagnosticsToggle;
    ExistingAudioRecoveryButtonCoordinator *m_recoveryRetry;
    QList<ExistingAudioRecoveryButtonCoordinator *> m_recoveryChoose;
    MaterialsAudioWaveformCoordinator *m_cloudWaveform;
    MaterialsAudioWaveformCoordinator *m_previewWaveform;
    OncePerTurn m_turn;
};

} // namespace tavlin
