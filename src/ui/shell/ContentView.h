#pragma once

#include "api/AudioProjectType.h"
#include "api/GeneratedAPIAccount.h"
#include "connectors/ConnectorReceivingProject.h"
#include "connectors/LocalConnectorPresentationGate.h"
#include "connectors/LocalConnectorRequest.h"
#include "content/AudioExportControllerState.h"
#include "content/AudioSpeakerIdentity.h"
#include "content/AudioWorkspacePresentationLifecycleIdentity.h"
#include "content/AudioWorkspaceStage.h"
#include "content/MaterialsAudioArtifactIdentity.h"
#include "content/TimelineDelivery.h"
#include "content/TranscriptAudioArtifactIdentity.h"
#include "content/TranscriptPlaybackTaskIdentity.h"
#include "core/PublishedValue.h"
#include "core/TaskLauncher.h"
#include "engine/LocalAudioPlaybackPresentationIdentity.h"
#include "media/AudioUploadFailure.h"
#include "model/ProjectCreationState.h"
#include "model/WebsiteHomeFailure.h"
#include "session/SessionState.h"
#include "ui/common/WebsiteHandoffOwner.h"
#include "ui/files/MaterialsLocationBadge.h"
#include "ui/plan/AudioGeneratorPlanOwner.h"
#include "ui/presentation/TavlinMaterialsCatalog.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/presentation/TavlinWebsiteIconRole.h"
#include "ui/shell/ContentViewModelState.h"
#include "ui/shell/WebsiteAudioProjectHeader.h"
#include "ui/workspace/AudioWorkspaceNextStepBar.h"
#include "ui/workspace/AudioWorkspaceSnapshotAssembly.h"
#include "ui/workspace/TavlinAppCommands.h"
#include "ui/workspace/TavlinWebsiteRoute.h"
#include "ui/workspace/TimelineImporterResult.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace tavlin {

class AudioExportStageState;
class AudioSpeakerIdentitySheetPresenter;
class AudioShortGenerationHostPresenter;
class AudioShortGenerationStore;
class AudioStoryPlanStudioStore;
class AudioTranscriptPlaybackOwner;
class AudioWorkspacePlaybackLifetimeOwner;
class AudioWorkspacePresentationLifecycleOwner;
class AudioWorkspaceRouteController;
class AudioWorkspaceShellPresenter;
class ContentViewHosts;
class DesktopEmailVerificationBannerPresenter;
class DesktopSettingsRuntime;
class ExactLocalAudioWaveformCache;
class LocalAudioPlaybackOwner;
class LocalConnectorWorkspace;
class LocalConnectorWorkspaceViewPresenter;
class MaterialsAudioPlaybackOwner;
class MaterialsPlaybackLifecycleOwner;
class ReduceMotionSetting;
class SessionAreaPresenter;
class TavlinPresentationSettings;
class TavlinUpdateSafetyAttachment;
class TavlinUpdateSafetyEnvironment;
class TavlinUpdaterPresentation;
class TimelineImportOwner;

// The model's project operations that the root view runs; tests supply fakes. A missing operation
// does nothing (an awaited one answers `unavailable` or nothing).
struct ContentViewActions
{
    std::function<QCoro::Task<std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure>>(QUuid,
                                                                                                QString)>
        renameProject;
    // The handler runs once, after a successful deletion.
    std::function<QCoro::Task<std::expected<QUuid, WebsiteHomeFailure>>(QUuid, std::function<void(QUuid)>)>
        deleteProject;

    // Projects and their creation.
    // Answers the model's selection once the open returns: the model may keep another project.
    std::function<std::optional<QUuid>(QUuid)> openProject;
    // The home dashboard's copy of a project the session list does not hold.
    std::function<std::optional<GeneratedAPI::ProjectResponse>(QUuid)> loadedHomeProject;
    std::function<void(QString title, QString keyPeople, AudioProjectType type)> createProject;
    std::function<void()> cancelProjectCreation;
    std::function<void()> acknowledgeProjectCreated;

    // The account.
    std::function<QCoro::Task<void>(std::stop_token)> refreshDesktopAccount;
    std::function<QCoro::Task<void>(QDateTime)> resendEmailVerification;

    // Timelines and their media, from the pickers and drops.
    std::function<void(QUrl)> attachTimeline;
    std::function<void(QString)> failTimelineImport;
    std::function<void()> finishTimelinePicker;
    std::function<void(TimelineAssetID, QUrl)> relinkLocalMedia;
    std::function<void(QUrl)> addMediaRoot;
    std::function<void(LocalMediaRootID, QUrl)> replaceMediaRoot;
    // The media file picker failed for the asset, or the media folder picker failed; with the text.
    std::function<void(TimelineAssetID, QString)> failLocalMediaRelink;
    std::function<void(QString)> failLocalMediaSearch;
    // Reads and sanitises an editor's timeline into the selected project's prepared timeline.
    std::function<QCoro::Task<void>(QUrl)> reconnectTimelineFromEvidence;

    // The sheets.
    std::function<AudioSpeakerIdentityActions()> speakerIdentityActions;
    std::function<AudioShortGenerationStore *()> shortGenerationStore;
    // Starts the Shorts store's generation with the model's three answers.
    std::function<void()> generateShort;
};

// Owners that a caller may hand in instead of the ones the root view makes; they must outlive it.
struct ContentViewOwners
{
    TavlinWebsiteRouteController *websiteRoute = nullptr;
    DesktopSettingsRuntime *desktopSettings = nullptr;
    TimelineImportOwner *timelineImportOwner = nullptr;
    LocalConnectorWorkspace *connectors = nullptr;
    MaterialsAudioPlaybackOwner *materialsAudioPlayback = nullptr;
    AudioTranscriptPlaybackOwner *transcriptAudioPlayback = nullptr;
    // The desktop's reduce-motion choice; none: animations stay on.
    ReduceMotionSetting *reduceMotion = nullptr;
};

// The window's updater as the root view reaches it; absent where in-app updates are off.
struct ContentViewUpdater
{
    std::function<void(TavlinPresentationLocale)> setLocale;
    // Registers owner once per blocker ("operation", "unsavedEdits", "generatorDraft"); its
    // `changed()` signal makes the updater read `blocks` again.
    std::function<void(QObject *owner, QString blocker, std::function<bool()> blocks)> registerBlocker;
    // For the update-safety scopes of the views; may be null.
    QPointer<TavlinUpdateSafetyEnvironment> safety;
};

// What the window shows: the website shell around the session gate while signed in, the gate alone
// otherwise.
enum class RootScreen { websiteShell, sessionGate };

// The shared empty-state block: a glyph, a headline and a caption, stacked and centred.
struct WebsiteEmptyStateMessage
{
    static constexpr qreal glyphSize = 34;
    static constexpr qreal messageMaximumWidth = 320;
    static constexpr qreal spacing = 10;

    TavlinWebsiteIconRole role = TavlinWebsiteIconRole::folder;
    QString title;
    QString message;

    bool operator==(const WebsiteEmptyStateMessage &) const = default;
};

WebsiteEmptyStateMessage emptyStateMessage(TavlinWebsiteIconRole role, QString title, QString message);

// The sheet title, "home-fallback-project-" and the lower-case UUID of a project in the home fallback.
QString homeFallbackProjectIdentifier(const QUuid &projectID);

// The root view of the main window: what it shows for the session, the website route with the shell's
// actions, the open project's workspace, the window's sheets, local playback and the connector gate.
// The model's published values reach it through the session area and setModelState(); its operations
// through ContentViewActions. Every published property changes with `changed()`.
class ContentView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created once per main window")
    Q_MOC_INCLUDE("engine/AudioTranscriptPlaybackOwner.h")
    Q_MOC_INCLUDE("engine/MaterialsAudioPlaybackOwner.h")
    Q_MOC_INCLUDE("connectors/LocalConnectorWorkspace.h")
    Q_MOC_INCLUDE("ui/export/AudioExportStageState.h")
    Q_MOC_INCLUDE("ui/compose/AudioShortGenerationHostPresenter.h")
    Q_MOC_INCLUDE("ui/transcript/AudioSpeakerIdentitySheetPresenter.h")
    Q_MOC_INCLUDE("ui/plan/AudioStoryPlanStudioStore.h")
    Q_MOC_INCLUDE("ui/workspace/AudioWorkspacePlaybackLifetimeOwner.h")
    Q_MOC_INCLUDE("ui/workspace/AudioWorkspacePresentationLifecycleOwner.h")
    Q_MOC_INCLUDE("ui/workspace/AudioWorkspaceRouteController.h")
    Q_MOC_INCLUDE("ui/shell/AudioWorkspaceShellPresenter.h")
    Q_MOC_INCLUDE("ui/shell/ContentViewHosts.h")
    Q_MOC_INCLUDE("ui/home/DesktopEmailVerificationBanner.h")
    Q_MOC_INCLUDE("ui/settings/DesktopSettingsRuntime.h")
    Q_MOC_INCLUDE("ui/settings/LocalConnectorWorkspaceViewPresenter.h")
    Q_MOC_INCLUDE("ui/workspace/MaterialsPlaybackLifecycleOwner.h")
    Q_MOC_INCLUDE("ui/session/SessionAreaPresenter.h")
    Q_MOC_INCLUDE("ui/presentation/TavlinPresentationSettings.h")
    Q_MOC_INCLUDE("ui/common/TavlinUpdateSafetyEnvironment.h")
    Q_MOC_INCLUDE("ui/settings/TavlinUpdaterPresentation.h")
    Q_MOC_INCLUDE("ui/workspace/TimelineImportOwner.h")
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY isSignedInChanged)
    // "websiteShell" or "sessionGate".
    Q_PROPERTY(QString screen READ screenName NOTIFY screenChanged)
    // "dark" or "light".
    Q_PROPERTY(QString colorScheme READ colorScheme NOTIFY colorSchemeChanged)
    Q_PROPERTY(bool reducesMotion READ reducesMotion NOTIFY reducesMotionChanged)
    Q_PROPERTY(tavlin::SessionAreaPresenter *sessionArea READ sessionArea CONSTANT)
    Q_PROPERTY(tavlin::TavlinPresentationSettings *presentationSettings READ presentationSettings CONSTANT)
    Q_PROPERTY(tavlin::TavlinWebsiteRouteController *websiteRoute READ websiteRoute CONSTANT)
    Q_PROPERTY(tavlin::DesktopSettingsRuntime *desktopSettings READ desktopSettings CONSTANT)
    // The open project's stage, kept across route changes.
    Q_PROPERTY(tavlin::AudioWorkspaceRouteController *workspaceRoute READ workspaceRoute CONSTANT)
    Q_PROPERTY(tavlin::AudioWorkspacePresentationLifecycleOwner *workspacePresentation READ
                   workspacePresentation CONSTANT)
    Q_PROPERTY(tavlin::AudioWorkspaceShellPresenter *workspaceShell READ workspaceShell CONSTANT)
    // The stage hosts and the home screen over the model; null until the application makes them.
    Q_PROPERTY(tavlin::ContentViewHosts *hosts READ hosts NOTIFY hostsChanged)
    Q_PROPERTY(tavlin::TimelineImportOwner *timelineImportOwner READ timelineImportOwner CONSTANT)
    Q_PROPERTY(tavlin::LocalConnectorWorkspace *connectors READ connectors CONSTANT)
    Q_PROPERTY(tavlin::AudioStoryPlanStudioStore *generatorPlan READ generatorPlan CONSTANT)
    Q_PROPERTY(
        tavlin::MaterialsAudioPlaybackOwner *materialsAudioPlayback READ materialsAudioPlayback CONSTANT)
    Q_PROPERTY(
        tavlin::AudioTranscriptPlaybackOwner *transcriptAudioPlayback READ transcriptAudioPlayback CONSTANT)
    Q_PROPERTY(tavlin::MaterialsPlaybackLifecycleOwner *materialsPlaybackLifecycle READ
                   materialsPlaybackLifecycle CONSTANT)
    Q_PROPERTY(tavlin::AudioWorkspacePlaybackLifetimeOwner *playbackLifetime READ playbackLifetime CONSTANT)
    // The window monitor that keeps playback eligibility current is placed only when this holds.
    Q_PROPERTY(bool observesMaterialsWindowLifecycle READ observesMaterialsWindowLifecycle CONSTANT)
    Q_PROPERTY(
        tavlin::TavlinUpdateSafetyEnvironment *updateSafety READ updateSafety NOTIFY updateSafetyChanged)
    // The website hand-offs of the settings and help pages; neither sees the other's failures.
    Q_PROPERTY(QObject *settingsWebsiteHandoff READ settingsWebsiteHandoffObject CONSTANT)
    Q_PROPERTY(QObject *helpWebsiteHandoff READ helpWebsiteHandoffObject CONSTANT)
    Q_PROPERTY(int minimumWidth READ minimumWidth CONSTANT)
    Q_PROPERTY(int minimumHeight READ minimumHeight CONSTANT)

    // The sheets; each presenter exists while its sheet is shown.
    Q_PROPERTY(bool isConnectorsPresented READ isConnectorsPresented WRITE setConnectorsPresented NOTIFY
                   isConnectorsPresentedChanged)
    Q_PROPERTY(tavlin::LocalConnectorWorkspaceViewPresenter *connectorSheet READ connectorSheet NOTIFY
                   connectorSheetChanged)
    Q_PROPERTY(bool isSpeakerIdentityPresented READ isSpeakerIdentityPresented WRITE
                   setSpeakerIdentityPresented NOTIFY isSpeakerIdentityPresentedChanged)
    Q_PROPERTY(tavlin::AudioSpeakerIdentitySheetPresenter *speakerIdentitySheet READ speakerIdentitySheet
                   NOTIFY speakerIdentitySheetChanged)
    Q_PROPERTY(bool isShortGeneratorPresented READ isShortGeneratorPresented WRITE setShortGeneratorPresented
                   NOTIFY isShortGeneratorPresentedChanged)
    Q_PROPERTY(tavlin::AudioShortGenerationHostPresenter *shortGeneratorSheet READ shortGeneratorSheet NOTIFY
                   shortGeneratorSheetChanged)

    // The new-project dialog.
    Q_PROPERTY(bool isProjectCreationPresented READ isProjectCreationPresented NOTIFY
                   isProjectCreationPresentedChanged)
    Q_PROPERTY(QString projectTitleDraft READ projectTitleDraft WRITE setProjectTitleDraft NOTIFY
                   projectTitleDraftChanged)
    Q_PROPERTY(QString projectKeyPeopleDraft READ projectKeyPeopleDraft WRITE setProjectKeyPeopleDraft NOTIFY
                   projectKeyPeopleDraftChanged)
    // A project type's raw value, or empty.
    Q_PROPERTY(QString selectedProjectType READ selectedProjectTypeRawValue WRITE
                   setSelectedProjectTypeRawValue NOTIFY selectedProjectTypeChanged)
    Q_PROPERTY(bool hasUnsavedProjectCreationDraft READ hasUnsavedProjectCreationDraft NOTIFY
                   hasUnsavedProjectCreationDraftChanged)
    // The model's creation: "idle", "creating", "created" or "failed", and the failure's raw value.
    Q_PROPERTY(
        QString projectCreationStateKind READ projectCreationStateKind NOTIFY projectCreationStateKindChanged)
    Q_PROPERTY(
        QString projectCreationFailure READ projectCreationFailure NOTIFY projectCreationFailureChanged)

    // The home route.
    Q_PROPERTY(bool hasWebsiteHome READ hasWebsiteHome NOTIFY hasWebsiteHomeChanged)
    Q_PROPERTY(bool showsEmailVerificationBanner READ showsEmailVerificationBanner NOTIFY
                   showsEmailVerificationBannerChanged)
    Q_PROPERTY(tavlin::DesktopEmailVerificationBannerPresenter *emailVerificationBanner READ
                   emailVerificationBanner CONSTANT)
    Q_PROPERTY(bool canCreateProject READ canCreateProject NOTIFY canCreateProjectChanged)
    // Home fallback entries: {"identifier", "title", "projectID"} in the session's order.
    Q_PROPERTY(QVariantList homeFallbackProjects READ homeFallbackProjects NOTIFY homeFallbackProjectsChanged)
    Q_PROPERTY(QString homeEmptyTitle READ homeEmptyTitle NOTIFY homeEmptyTitleChanged)
    Q_PROPERTY(tavlin::TavlinUpdaterPresentation *updaterPresentation READ updaterPresentation NOTIFY
                   updaterPresentationChanged)
    Q_PROPERTY(QString homeEmptyMessage READ homeEmptyMessage NOTIFY homeEmptyMessageChanged)
    Q_PROPERTY(QString homeNewProjectTitle READ homeNewProjectTitle NOTIFY homeNewProjectTitleChanged)

    // The settings route.
    Q_PROPERTY(bool hasOpenProject READ hasOpenProject NOTIFY hasOpenProjectChanged)
    // The reason of the open project's audio upload failure ("connectionUnavailable", ...); empty for none.
    Q_PROPERTY(
        QString audioUploadFailureReason READ audioUploadFailureReason NOTIFY audioUploadFailureReasonChanged)

    // The project route.
    // The route names a project the root view can find.
    Q_PROPERTY(bool isRouteProjectResolved READ isRouteProjectResolved NOTIFY isRouteProjectResolvedChanged)
    Q_PROPERTY(
        QString unresolvedProjectTitle READ unresolvedProjectTitle NOTIFY unresolvedProjectTitleChanged)
    Q_PROPERTY(
        QString unresolvedProjectMessage READ unresolvedProjectMessage NOTIFY unresolvedProjectMessageChanged)
    Q_PROPERTY(QString backHomeTitle READ backHomeTitle NOTIFY backHomeTitleChanged)

    // The export stage's view state.
    // "montage" or "timecodes".
    Q_PROPERTY(
        QString exportMode READ exportModeRawValue WRITE setExportModeRawValue NOTIFY exportModeChanged)
    Q_PROPERTY(bool sendsExportToConnector READ sendsExportToConnector WRITE setSendsExportToConnector NOTIFY
                   sendsExportToConnectorChanged)
    // The chosen editor's raw value, or empty while the stage asks for one.
    Q_PROPERTY(QString exportDestinationSelection READ exportDestinationSelectionRawValue NOTIFY
                   exportDestinationSelectionChanged)
    Q_PROPERTY(bool copiedAllExportTimecodes READ copiedAllExportTimecodes WRITE setCopiedAllExportTimecodes
                   NOTIFY copiedAllExportTimecodesChanged)

    // The files stage's view state.
    Q_PROPERTY(bool isTimelineDropTargeted READ isTimelineDropTargeted WRITE setTimelineDropTargeted NOTIFY
                   isTimelineDropTargetedChanged)

public:
    // sessionArea (and its settings) must outlive the root view. initialRoute is used only when no route
    // controller is handed in.
    ContentView(SessionAreaPresenter &sessionArea, ContentViewActions actions,
                TavlinWebsiteRoute initialRoute, ContentViewOwners owners = {}, QObject *parent = nullptr);
    ~ContentView() override;

    // Home when the model has a home dashboard; otherwise the selected project, or home without one.
    static TavlinWebsiteRoute initialWebsiteRoute(bool hasWebsiteHome,
                                                  const std::optional<QUuid> &selectedProjectID);

    // The model's published values.
    void setModelState(ContentViewModelState state);
    const ContentViewModelState &modelState() const { return m_model; }
    void setSelectedProjectID(std::optional<QUuid> projectID);
    void setAudioUploadFailure(std::optional<AudioUploadFailure> failure);
    void setTimelineLoading(bool loading);
    // Gives the summary that the next-step bar shows when the next stage has something ready.
    void setNextStepSummarySource(AudioWorkspaceNextStepSummarySource source);
    // Gives the header's badge of where the project's materials live.
    using LocationBadgeSource = std::function<std::optional<MaterialsLocationBadge>(
        const ProjectMaterialsTransactionSnapshot &, TavlinPresentationLocale)>;
    void setLocationBadgeSource(LocationBadgeSource source);
    const LocationBadgeSource &locationBadgeSource() const { return m_locationBadgeSource; }
    // The window's updater; none where in-app updates are off.
    void setUpdater(std::optional<ContentViewUpdater> updater);

    // The root view comes on screen, and leaves it. The window shows it once.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    bool isShown() const { return m_isShown; }

    const std::optional<QUuid> &selectedProjectID() const { return m_model.selectedProjectID; }
    const SessionState &sessionState() const;
    bool isSignedIn() const;
    RootScreen screen() const { return isSignedIn() ? RootScreen::websiteShell : RootScreen::sessionGate; }
    QString screenName() const;

    // Built from the current theme at every read.
    const TavlinThemePalette &themePalette() const;
    QString colorScheme() const;
    // The string table of the current locale.
    const TavlinPresentationStrings &strings() const;
    TavlinPresentationLocale locale() const;
    // The window is never smaller than this.
    int minimumWidth() const { return 860; }
    int minimumHeight() const { return 600; }

    SessionAreaPresenter *sessionArea() const { return &m_sessionArea; }
    TavlinPresentationSettings *presentationSettings() const;
    TavlinWebsiteRouteController *websiteRoute() const { return m_websiteRoute; }
    DesktopSettingsRuntime *desktopSettings() const { return m_desktopSettings; }
    // The desktop's reduce-motion choice, followed while the window lives.
    bool reducesMotion() const;
    AudioWorkspaceRouteController *workspaceRoute() const { return m_workspaceRoute; }
    AudioWorkspacePresentationLifecycleOwner *workspacePresentation() const
    {
        return m_workspacePresentation;
    }
    AudioWorkspaceShellPresenter *workspaceShell() const { return m_workspaceShell; }
    ContentViewHosts *hosts() const { return m_hosts; }
    // The hosts live as long as the root view; they are set once.
    void setHosts(ContentViewHosts *hosts);
    TimelineImportOwner *timelineImportOwner() const { return m_timelineImportOwner; }
    LocalConnectorWorkspace *connectors() const { return m_connectors; }
    AudioStoryPlanStudioStore *generatorPlan() const { return m_generatorPlan; }
    MaterialsAudioPlaybackOwner *materialsAudioPlayback() const { return m_materialsAudioPlayback; }
    AudioTranscriptPlaybackOwner *transcriptAudioPlayback() const { return m_transcriptAudioPlayback; }
    MaterialsPlaybackLifecycleOwner *materialsPlaybackLifecycle() const
    {
        return m_materialsPlaybackLifecycle;
    }
    AudioWorkspacePlaybackLifetimeOwner *playbackLifetime() const { return m_playbackLifetime; }
    const std::shared_ptr<ExactLocalAudioWaveformCache> &exactLocalAudioWaveformCache() const
    {
        return m_waveformCache;
    }
    bool observesMaterialsWindowLifecycle() const { return m_observesMaterialsWindowLifecycle; }
    void setObservesMaterialsWindowLifecycle(bool observes) { m_observesMaterialsWindowLifecycle = observes; }
    TavlinUpdateSafetyEnvironment *updateSafety() const;
    WebsiteHandoffOwner<TavlinWebsiteHandoff> &settingsWebsiteHandoff() const
    {
        return *m_settingsWebsiteHandoff;
    }
    WebsiteHandoffOwner<TavlinWebsiteHandoff> &helpWebsiteHandoff() const { return *m_helpWebsiteHandoff; }
    QObject *settingsWebsiteHandoffObject() const { return m_settingsWebsiteHandoff; }
    QObject *helpWebsiteHandoffObject() const { return m_helpWebsiteHandoff; }
    const ContentViewActions &actions() const { return m_actions; }

    // The shell's sidebar destination; none while a project is open.
    std::optional<TavlinWebsiteSidebarDestination> activeDestination() const;

    // Shell actions. Sign-out starts the model's sign-out and returns; the session drives the screen.
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void presentProblemReport();
    // A destination's raw value; anything else changes nothing.
    Q_INVOKABLE void navigate(const QString &destination);

    // The route setter for the routes without a project.
    void setWebsiteRoute(TavlinWebsiteSidebarDestination route);
    Q_INVOKABLE void setWebsiteRoute(const QString &route);

    // The session gate's buttons.
    Q_INVOKABLE void retrySession();
    Q_INVOKABLE void offlineSessionAction(bool canRetrySession);

    // Projects.
    // Opens the project in the model and, when the model then has it selected, shows its files stage.
    void openWebsiteProject(QUuid projectID);
    Q_INVOKABLE void openWebsiteProject(const QString &projectID);
    // The project a route names: from the session's list, else the home dashboard's; none while not
    // signed in.
    std::optional<GeneratedAPI::ProjectResponse> websiteProject(QUuid projectID) const;
    std::optional<GeneratedAPI::ProjectResponse> routeProject() const;
    bool isRouteProjectResolved() const { return routeProject().has_value(); }
    QString unresolvedProjectTitle() const;
    QString unresolvedProjectMessage() const;
    QString backHomeTitle() const;

    // The project header's tasks for one project; each makes exactly one model call and hands its result
    // back unchanged.
    ProjectRenameAction projectRenameTask(const GeneratedAPI::ProjectResponse &project) const;
    ProjectDeleteAction projectDeleteTask(const GeneratedAPI::ProjectResponse &project);
    // After a deletion: a window still showing that project goes home and the workspace starts again
    // from its first incomplete stage with the export choices reset.
    void projectDeleted(QUuid projectID);
    // The header of the open project; none unless the route's project is found.
    std::optional<WebsiteAudioProjectHeader> projectHeader() const;

    // The empty-state block of a project route whose project cannot be found.
    WebsiteEmptyStateMessage unavailableProjectMessage() const;

    // The settings route.
    bool hasOpenProject() const { return m_model.selectedProjectID.has_value(); }
    QString audioUploadFailureReason() const;

    // The home route.
    bool hasWebsiteHome() const { return m_model.hasWebsiteHome; }
    bool showsEmailVerificationBanner() const;
    DesktopEmailVerificationBannerPresenter *emailVerificationBanner() const
    {
        return m_emailVerificationBanner;
    }
    // A new project may be started from home: the model allows one and the dialog is closed.
    bool canCreateProject() const;
    QVariantList homeFallbackProjects() const { return m_homeFallbackProjects; }
    QString homeEmptyTitle() const;
    QString homeEmptyMessage() const;
    QString homeNewProjectTitle() const;
    // The home screen's delete: one model call, the result unchanged.
    QCoro::Task<std::expected<QUuid, WebsiteHomeFailure>> deleteHomeProject(QUuid projectID);

    // The new-project dialog.
    Q_INVOKABLE void presentProjectCreation();
    Q_INVOKABLE void cancelProjectCreation();
    Q_INVOKABLE void submitProjectCreation();
    bool isProjectCreationPresented() const { return m_isProjectCreationPresented; }
    QString projectTitleDraft() const { return m_projectTitleDraft; }
    void setProjectTitleDraft(const QString &title);
    QString projectKeyPeopleDraft() const { return m_projectKeyPeopleDraft; }
    void setProjectKeyPeopleDraft(const QString &keyPeople);
    const std::optional<AudioProjectType> &selectedProjectType() const { return m_selectedProjectType; }
    void setSelectedProjectType(std::optional<AudioProjectType> type);
    QString selectedProjectTypeRawValue() const;
    void setSelectedProjectTypeRawValue(const QString &type);
    // The dialog is shown with something entered; an update waits for it.
    bool hasUnsavedProjectCreationDraft() const;
    QString projectCreationStateKind() const;
    QString projectCreationFailure() const;
    // Remembers and restores keyboard focus around the dialog; the dialog's owner supplies them.
    void setProjectCreationFocusHooks(std::function<void()> capture, std::function<void()> restore);

    // A timeline may reach the open project: signed in with projects, one selected, none being read.
    bool canAcceptTimeline() const;
    // The same, with no picker up and no submission pending.
    bool canStartTimelineImport() const;
    // Closes the timeline picker when it is open to choose the project's timeline.
    void dismissTimelineChoicePicker();
    // One answered panel of the import owner.
    void handleTimelineImporterResult(const TimelineImporterResult &result);

    // The settings menu item: enabled while signed in; it routes to the settings page.
    WebsiteSettingsCommand websiteSettingsCommand();
    TimelineImportCommand timelineImportCommand();
    ProjectCreationCommand projectCreationCommand();

    // The workspace.
    // The model's snapshot with the composer's story, the last delivery and the export target.
    AudioWorkspaceSnapshot audioWorkspaceSnapshot() const;
    AudioExportDestinationSelection effectiveExportDestinationSelection() const;
    // The export stage's choice of editor for the open project.
    void setExportDestinationSelection(AudioExportDestinationSelection selection);
    bool showsComposeActionBar() const;
    bool showsNextStepBar() const;
    qreal workspaceNextStepBarHeight() const { return m_workspaceNextStepBarHeight; }
    qreal scenarioComposeActionBarHeight() const { return m_scenarioComposeActionBarHeight; }
    void acceptNextStepBarHeight(qreal height);
    void acceptComposeActionBarHeight(qreal height);
    qreal workspaceBottomInset() const;
    // The user's choice of stage: origin explicit, then the stage.
    void selectWorkspaceStage(AudioWorkspaceStage stage);
    std::optional<AudioWorkspaceNextStepSummary>
    nextStepSummary(AudioWorkspaceStage stage, const AudioWorkspaceSnapshot &snapshot) const;
    AudioWorkspaceNextStepBarContent nextStepBar() const;
    std::optional<QString> stageHint(AudioWorkspaceStage stage) const;
    // The plan studio's owner: the selected project, the snapshot's audio file, the session.
    AudioGeneratorPlanOwner generatorPlanOwner() const;

    // Local playback.
    bool isSelectedProjectShown() const;
    MaterialsAudioArtifactIdentity currentMaterialsAudioArtifactIdentity() const;
    TranscriptAudioArtifactIdentity currentTranscriptAudioArtifactIdentity() const;
    TranscriptPlaybackTaskIdentity transcriptPlaybackTaskIdentity() const;
    std::uint64_t transcriptPlaybackRetryGeneration() const { return m_transcriptPlaybackRetryGeneration; }
    // The transcript stage's retry: restarts the transcript preparation.
    Q_INVOKABLE void retryTranscriptPlayback();
    // Ends both players once, then closes the timeline choice.
    void endPlaybackOnWindowClose();

    // The sheets.
    bool isConnectorsPresented() const { return m_isConnectorsPresented; }
    void setConnectorsPresented(bool presented);
    LocalConnectorWorkspaceViewPresenter *connectorSheet() const { return m_connectorSheet; }
    bool isSpeakerIdentityPresented() const { return m_isSpeakerIdentityPresented; }
    void setSpeakerIdentityPresented(bool presented);
    AudioSpeakerIdentitySheetPresenter *speakerIdentitySheet() const { return m_speakerIdentitySheet; }
    bool isShortGeneratorPresented() const { return m_isShortGeneratorPresented; }
    void setShortGeneratorPresented(bool presented);
    AudioShortGenerationHostPresenter *shortGeneratorSheet() const { return m_shortGeneratorSheet; }
    // The Short sheet created and verified a Short: it closes and the scripts stage opens.
    void shortGenerationCreated();

    // Editor connectors.
    const LocalConnectorPresentationGate &connectorPresentationGate() const { return m_connectorGate; }
    bool canPresentConnectorSheet() const;
    void presentConnectorsIfNeeded();
    // The in-process wake-up notification's object.
    void handleConnectorWakeup(const QVariant &object);
    // One quiet refresh of the connector workspace and what it found.
    QCoro::Task<void> pollConnectorPresenceOnce(std::stop_token stop = {});
    QList<ConnectorReceivingProject> connectorReceivingProjects() const;
    void acceptConnectorRequest(const LocalConnectorRequest &request, QUuid projectID);
    void requestProjectCreationFromConnector(const LocalConnectorRequest &request);
    void connectorSheetDidDismiss();
    const std::optional<LocalConnectorRequest> &connectorProjectCreationRequest() const
    {
        return m_connectorProjectCreationRequest;
    }
    bool createProjectAfterConnectorClose() const { return m_createProjectAfterConnectorClose; }
    // The job of an accepted editor timeline, run in the open project.
    QCoro::Task<void> runConnectorJobInProject(LocalConnectorRequest request, QUuid projectID,
                                               std::uint64_t generation);

    // View state of the stages.
    // The export choices, kept for the root view's lifetime; the export stage reads and writes them.
    AudioExportStageState *exportState() const { return m_exportState; }
    AudioExportMode exportMode() const;
    void setExportMode(AudioExportMode mode);
    QString exportModeRawValue() const;
    void setExportModeRawValue(const QString &mode);
    bool sendsExportToConnector() const;
    void setSendsExportToConnector(bool sends);
    const AudioExportDestinationSelection &exportDestinationSelection() const;
    const std::optional<QUuid> &exportDestinationSelectionProjectID() const;
    QString exportDestinationSelectionRawValue() const;
    Q_INVOKABLE void selectExportDestination(const QString &target);
    const AudioExportSettingsResolutionState &exportSettingsResolution() const;
    void setExportSettingsResolution(AudioExportSettingsResolutionState resolution);
    const std::optional<QUuid> &copiedExportBeatID() const;
    void setCopiedExportBeatID(std::optional<QUuid> beatID);
    bool copiedAllExportTimecodes() const;
    void setCopiedAllExportTimecodes(bool copied);
    bool isTimelineDropTargeted() const { return m_isTimelineDropTargeted; }
    void setTimelineDropTargeted(bool targeted);

    // "<session generation>:true" while signed in, ":false" otherwise.
    QString sessionTaskKey() const;

    // The window's updater as the settings page shows it; none where in-app updates are off.
    void setUpdaterPresentation(TavlinUpdaterPresentation *updater);
    TavlinUpdaterPresentation *updaterPresentation() const;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> isSignedIn;
        PublishedValue<QString> screen;
        PublishedValue<QString> colorScheme;
        PublishedValue<bool> reducesMotion;
        PublishedValue<tavlin::TavlinUpdateSafetyEnvironment *> updateSafety;
        PublishedValue<bool> isConnectorsPresented;
        PublishedValue<tavlin::LocalConnectorWorkspaceViewPresenter *> connectorSheet;
        PublishedValue<bool> isSpeakerIdentityPresented;
        PublishedValue<tavlin::AudioSpeakerIdentitySheetPresenter *> speakerIdentitySheet;
        PublishedValue<bool> isShortGeneratorPresented;
        PublishedValue<tavlin::AudioShortGenerationHostPresenter *> shortGeneratorSheet;
        PublishedValue<bool> isProjectCreationPresented;
        PublishedValue<QString> projectTitleDraft;
        PublishedValue<QString> projectKeyPeopleDraft;
        PublishedValue<QString> selectedProjectType;
        PublishedValue<bool> hasUnsavedProjectCreationDraft;
        PublishedValue<QString> projectCreationStateKind;
        PublishedValue<QString> projectCreationFailure;
        PublishedValue<bool> hasWebsiteHome;
        PublishedValue<bool> showsEmailVerificationBanner;
        PublishedValue<bool> canCreateProject;
        PublishedValue<QString> homeEmptyTitle;
        PublishedValue<tavlin::TavlinUpdaterPresentation *> updaterPresentation;
        PublishedValue<QString> homeEmptyMessage;
        PublishedValue<QString> homeNewProjectTitle;
        PublishedValue<bool> hasOpenProject;
        PublishedValue<QString> audioUploadFailureReason;
        PublishedValue<bool> isRouteProjectResolved;
        PublishedValue<QString> unresolvedProjectTitle;
        PublishedValue<QString> unresolvedProjectMessage;
        PublishedValue<QString> backHomeTitle;
        PublishedValue<QString> exportMode;
        PublishedValue<bool> sendsExportToConnector;
        PublishedValue<QString> exportDestinationSelection;
        PublishedValue<bool> copiedAllExportTimecodes;
        PublishedValue<bool> isTimelineDropTargeted;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void isSignedInChanged();
    void screenChanged();
    void colorSchemeChanged();
    void reducesMotionChanged();
    void updateSafetyChanged();
    void isConnectorsPresentedChanged();
    void connectorSheetChanged();
    void isSpeakerIdentityPresentedChanged();
    void speakerIdentitySheetChanged();
    void isShortGeneratorPresentedChanged();
    void shortGeneratorSheetChanged();
    void isProjectCreationPresentedChanged();
    void projectTitleDraftChanged();
    void projectKeyPeopleDraftChanged();
    void selectedProjectTypeChanged();
    void hasUnsavedProjectCreationDraftChanged();
    void projectCreationStateKindChanged();
    void projectCreationFailureChanged();
    void hasWebsiteHomeChanged();
    void showsEmailVerificationBannerChanged();
    void canCreateProjectChanged();
    void homeEmptyTitleChanged();
    void updaterPresentationChanged();
    void homeEmptyMessageChanged();
    void homeNewProjectTitleChanged();
    void hasOpenProjectChanged();
    void audioUploadFailureReasonChanged();
    void isRouteProjectResolvedChanged();
    void unresolvedProjectTitleChanged();
    void unresolvedProjectMessageChanged();
    void backHomeTitleChanged();
    void exportModeChanged();
    void sendsExportToConnectorChanged();
    void exportDestinationSelectionChanged();
    void copiedAllExportTimecodesChanged();
    void isTimelineDropTargetedChanged();
    // Only when the entries themselves change, so that the list keeps its items across other changes.
    void homeFallbackProjectsChanged();
    void hostsChanged();

private:
    // The values the change handlers watch, as the last evaluation saw them.
    struct Watched
    {
        QString sessionTaskKey;
        std::uint64_t sessionGeneration = 0;
        TavlinPresentationLocale locale = TavlinPresentationLocale::en;
        std::optional<AudioSpeakerIdentityContext> speakerIdentityContext;
        std::optional<AudioShortGenerationOwner> shortGenerationOwner;
        bool canPresentConnectorSheet = false;
        std::optional<MaterialsAudioArtifactIdentity> materialsTaskKey;
        std::optional<TranscriptPlaybackTaskIdentity> transcriptTaskKey;
        bool isTranscriptPlaybackPresented = false;
        bool isSelectedProjectShown = false;
        std::optional<QUuid> selectedStoryID;
        TavlinWebsiteRoute route;
        bool showsNextStepBar = false;
        bool showsComposeActionBar = false;
        std::optional<AudioWorkspacePresentationLifecycleIdentity> lifecycleIdentity;
        TimelineImportPhase timelineImportPhase = TimelineImportPhase::idle;
        ProjectCreationState projectCreationState;
        bool isProjectCreationPresented = false;
        std::optional<QUuid> exportSettingsWriteFailureProjectID;
        SessionState sessionState;
        AudioWorkspaceStage selectedStage = AudioWorkspaceStage::files;
        std::optional<QUuid> selectedProjectID;
        AudioGeneratorPlanOwner generatorPlanOwner;
        bool hasUnsavedProjectCreationDraft = false;
        bool isScenarioGenerationProblem = false;
    };

    // Runs the change handlers whose watched value changed, in their fixed order, until nothing more
    // changes; then tells the views. A cascade still changing after the last pass is logged and
    // leaves the views as they were.
    void evaluate();
    static constexpr int maximumChangeHandlerPasses = 16;
    void runChangeHandlers();
    Watched watch() const;
    void handleSessionStateChange();
    void sessionEndedReset();
    void rebindGeneratorPlan();
    // Binds the plan studio to its owner and, on the compose stage, loads its preview when usable.
    void followGeneratorPlanOwner();
    void restartSessionTask();
    void startConnectorPolling();
    void restartMaterialsPlaybackTask();
    void restartTranscriptPlaybackTask();
    void transcriptPlaybackPresentedChanged(bool presented);
    void selectedProjectShownChanged(bool shown);
    void projectCreationStateChanged(const ProjectCreationState &state);
    void rebuildConnectorSheet();
    void rebuildSpeakerIdentitySheet();
    void rebuildShortGeneratorSheet();
    void refreshSheets();
    QVariantList makeHomeFallbackProjects() const;
    void handleApplicationDidBecomeActive();
    void setProjectCreationPresented(bool presented);
    void clearProjectCreationDrafts();
    void registerUpdateBlockers();
    LocalAudioPlaybackPresentationIdentity
    materialsPresentation(const MaterialsAudioArtifactIdentity &identity) const;
    LocalAudioPlaybackPresentationIdentity
    transcriptPresentation(const TranscriptAudioArtifactIdentity &identity) const;
    // One preparation of a player for the presentation it was started with; the surfaces differ only
    // in how they ask their owner.
    // One playback owner's preparation: the presentation it is asked for stays wanted while the root
    // view would still ask for it (`currentPresentation`).
    struct PlaybackPreparation
    {
        QPointer<LocalAudioPlaybackOwner> owner;
        LocalAudioPlaybackPresentationIdentity requested;
        std::function<LocalAudioPlaybackPresentationIdentity()> currentPresentation;
        std::optional<QUuid> projectID;
        std::optional<QUuid> fileID;
        std::optional<QUrl> fileURL;
        bool isPresented = false;
        bool hasAuthoritativeLocalPlayback = false;
        // With the exact waveform and its check, or with neither; then the check that the preparation is
        // still wanted.
        std::function<QCoro::Task<void>(std::optional<ExactLocalAudioWaveformIdentity>, std::function<bool()>,
                                        std::function<bool()>)>
            prepare;
        std::function<void()> end;
    };
    QCoro::Task<void> preparePlayback(PlaybackPreparation preparation);
    // Prepares an owner for the presentation of `identity`; the owner's own calls load and end it.
    template<class Owner, class Identity>
    QCoro::Task<void>
    preparePlaybackOf(Owner *owner, Identity identity,
                      LocalAudioPlaybackPresentationIdentity (ContentView::*presentation)(const Identity &)
                          const,
                      Identity (ContentView::*current)() const);
    QCoro::Task<void> prepareMaterialsPlayback(MaterialsAudioArtifactIdentity identity);
    QCoro::Task<void> prepareTranscriptPlayback(TranscriptAudioArtifactIdentity identity);
    bool isExactWaveformIdentityCurrent(const ExactLocalAudioWaveformIdentity &identity) const;
    template<class T> void setViewState(T &field, T value)
    {
        if (field == value)
            return;
        field = std::move(value);
        evaluate();
    }

    SessionAreaPresenter &m_sessionArea;
    ContentViewActions m_actions;
    ContentViewModelState m_model;
    AudioWorkspaceNextStepSummarySource m_nextStepSummarySource;
    LocationBadgeSource m_locationBadgeSource;
    std::optional<ContentViewUpdater> m_updater;
    std::unique_ptr<TavlinUpdateSafetyAttachment> m_projectCreationDraftScope;
    std::function<void()> m_captureProjectCreationFocus;
    std::function<void()> m_restoreProjectCreationFocus;

    // Owners that live as long as the root view.
    TavlinWebsiteRouteController *m_websiteRoute;
    DesktopSettingsRuntime *m_desktopSettings;
    ReduceMotionSetting *m_reduceMotion;
    AudioWorkspaceRouteController *m_workspaceRoute;
    AudioWorkspacePresentationLifecycleOwner *m_workspacePresentation;
    TimelineImportOwner *m_timelineImportOwner;
    LocalConnectorWorkspace *m_connectors;
    AudioStoryPlanStudioStore *m_generatorPlan;
    MaterialsAudioPlaybackOwner *m_materialsAudioPlayback;
    AudioTranscriptPlaybackOwner *m_transcriptAudioPlayback;
    MaterialsPlaybackLifecycleOwner *m_materialsPlaybackLifecycle;
    AudioWorkspacePlaybackLifetimeOwner *m_playbackLifetime;
    std::shared_ptr<ExactLocalAudioWaveformCache> m_waveformCache;
    WebsiteHandoffOwner<TavlinWebsiteHandoff> *m_settingsWebsiteHandoff;
    WebsiteHandoffOwner<TavlinWebsiteHandoff> *m_helpWebsiteHandoff;
    AudioWorkspaceShellPresenter *m_workspaceShell;
    AudioExportStageState *m_exportState;
    ContentViewHosts *m_hosts = nullptr;
    DesktopEmailVerificationBannerPresenter *m_emailVerificationBanner;
    QPointer<TavlinUpdaterPresentation> m_updaterPresentation;
    QVariantList m_homeFallbackProjects;
    bool m_observesMaterialsWindowLifecycle = true;

    // Sheets.
    bool m_isConnectorsPresented = false;
    LocalConnectorWorkspaceViewPresenter *m_connectorSheet = nullptr;
    bool m_isSpeakerIdentityPresented = false;
    AudioSpeakerIdentitySheetPresenter *m_speakerIdentitySheet = nullptr;
    bool m_isShortGeneratorPresented = false;
    AudioShortGenerationHostPresenter *m_shortGeneratorSheet = nullptr;

    // Editor connectors.
    bool m_createProjectAfterConnectorClose = false;
    std::optional<LocalConnectorRequest> m_connectorProjectCreationRequest;
    LocalConnectorPresentationGate m_connectorGate;

    // The new-project dialog.
    bool m_isProjectCreationPresented = false;
    QString m_projectTitleDraft;
    QString m_projectKeyPeopleDraft;
    std::optional<AudioProjectType> m_selectedProjectType;

    // The stages' view state.
    bool m_isTimelineDropTargeted = false;
    qreal m_workspaceNextStepBarHeight = 0;
    qreal m_scenarioComposeActionBarHeight = 0;
    std::uint64_t m_transcriptPlaybackRetryGeneration = 0;

    // Handlers and tasks.
    std::optional<Watched> m_watched;
    bool m_isEvaluating = false;
    bool m_evaluateAgain = false;
    bool m_isShown = false;
    TaskHandle m_sessionTask;
    TaskHandle m_connectorPolling;
    TaskHandle m_materialsPlaybackTask;
    TaskHandle m_transcriptPlaybackTask;
};

} // namespace tavlin
