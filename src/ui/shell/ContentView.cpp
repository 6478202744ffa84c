/*
 * Gathers the window's state and passes changes on from one place. The constructor adopts the
 * owners it is given, makes those that are absent and connects their change signals to evaluate(),
 * where setModelState() ends as well. Many getters work out their answer on demand from the
 * session area, the model state and the routes, and publishChanges() compares those answers with
 * the ones last announced. Opening, renaming and deleting projects go out through callbacks in
 * m_actions, which may be empty, so they are tested before they are called.
 */
#include "ui/shell/ContentView.h"

#include "connectors/ConnectorWakeupURL.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "engine/AudioTranscriptPlaybackOwner.h"
#include "engine/ExactLocalAudioWaveformCache.h"
#include "engine/MaterialsAudioPlaybackOwner.h"
#include "platform/NotificationCenter.h"
#include "platform/ReduceMotionSetting.h"
#include "ui/common/TavlinUpdateSafetyEnvironment.h"
#include "ui/compose/AudioShortGenerationHostPresenter.h"
#include "ui/export/AudioExportStageState.h"
#include "ui/files/MaterialsContinuitySurfaceModel.h"
#include "ui/home/DesktopEmailVerificationBanner.h"
#include "ui/home/ProjectCreationFocusRestoration.h"
#include "ui/plan/AudioStoryPlanStudioStore.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/presentation/Theme.h"
#include "ui/session/SessionAreaPresenter.h"
#include "ui/settings/DesktopSettingsRuntime.h"
#include "ui/settings/LocalConnectorWorkspaceViewPresenter.h"
#include "ui/settings/TavlinUpdaterPresentation.h"
#include "ui/shell/AudioWorkspaceShellPresenter.h"
#include "ui/shell/ContentViewHosts.h"
#include "ui/shell/TavlinWebsiteShellPresenter.h"
#include "ui/transcript/AudioSpeakerIdentitySheetPresenter.h"
#include "ui/workspace/AppKitTimelineImporterPresenter.h"
#include "ui/workspace/AudioWorkspaceNextStepPresentation.h"
#include "ui/workspace/AudioWorkspacePlaybackLifetimeOwner.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/MaterialsPlaybackLifecycleOwner.h"
#include "ui/workspace/TimelineImportOwner.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>

namespace tavlin {

namespace {

// The header's tasks run as plain coroutines so that nothing they use lives in a closure.
QCoro::Task<std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure>>
runRename(decltype(ContentViewActions::renameProject) rename, QUuid projectID, QString title)
{
    // An absent callback becomes an ordinary failure result, so the caller handles it like any
    // other failed rename instead of running into a call on an empty function.
    if (!rename)
        co_return std::unexpected(WebsiteHomeFailure::unavailable);
    co_return co_await rename(projectID, std::move(title));
}

// The parameters are taken by value, so they live in the coroutine's frame across the co_await;
// references could dangle once the caller has returned. The view is held weakly because it may be
// destroyed while the deletion is still running.
QCoro::Task<std::expected<QUuid, WebsiteHomeFailure>>
runDelete(decltype(ContentViewActions::deleteProject) remove, QUuid projectID, QPointer<ContentView> view)
{
    if (!remove)
        co_return std::unexpected(WebsiteHomeFailure::unavailable);
    std::function<void(QUuid)> deleted = [view](QUuid id) {
        if (view)
            view->projectDeleted(id);
    };
    co_return co_await remove(projectID, std::move(deleted));
}

// Decides ownership: an owner that was passed in is returned untouched and keeps its parent, while
// one made here becomes a child of parent and is destroyed with it. make runs only when nothing
// was given and must not return null.
template<class Owner, class Make> Owner *ownedOr(Owner *given, QObject *parent, Make make)
{
    if (given)
        return given;
    Owner *made = make();
    made->setParent(parent);
    return made;
}

} // namespace

WebsiteEmptyStateMessage emptyStateMessage(TavlinWebsiteIconRole role, QString title, QString message)
{
    return {role, std::move(title), std::move(message)};
}

QString homeFallbackProjectIdentifier(const QUuid &projectID)
{
    return QStringLiteral("home-fallback-project-") + projectID.toString(QUuid::WithoutBraces).toLower();
}

// Members are initialised in the order the class declares them, not in the order written here.
// Both playback owners must stay declared before m_playbackLifetime, which receives them, and
// m_workspacePresentation before m_exportState, which reads its delivery target.
ContentView::ContentView(SessionAreaPresenter &sessionArea, ContentViewActions actions,
                         TavlinWebsiteRoute initialRoute, ContentViewOwners owners, QObject *parent)
    : QObject(parent), m_sessionArea(sessionArea), m_actions(std::move(actions)),
      m_websiteRoute(owners.websiteRoute), m_desktopSettings(owners.desktopSettings),
      m_reduceMotion(ownedOr(owners.reduceMotion, this, [] { return new VolatileReduceMotionSetting(); })),
      m_workspaceRoute(new AudioWorkspaceRouteController(this)),
      m_workspacePresentation(new AudioWorkspacePresentationLifecycleOwner(
          TimelineDeliveryTarget::premiere, std::nullopt,
          AudioWorkspacePresentationLifecycleOwner::defaultExportBuffer, this)),
      m_timelineImportOwner(owners.timelineImportOwner), m_connectors(owners.connectors),
      m_generatorPlan(new AudioStoryPlanStudioStore(this)),
      m_materialsAudioPlayback(
          ownedOr(owners.materialsAudioPlayback, this, [] { return new MaterialsAudioPlaybackOwner(); })),
      m_transcriptAudioPlayback(
          ownedOr(owners.transcriptAudioPlayback, this, [] { return new AudioTranscriptPlaybackOwner(); })),
      m_materialsPlaybackLifecycle(new MaterialsPlaybackLifecycleOwner(this)),
      m_playbackLifetime(
          new AudioWorkspacePlaybackLifetimeOwner(m_materialsAudioPlayback, m_transcriptAudioPlayback, this)),
      m_waveformCache(std::make_shared<ExactLocalAudioWaveformCache>()),
      m_settingsWebsiteHandoff(new WebsiteHandoffOwner<TavlinWebsiteHandoff>({}, {}, this)),
      m_helpWebsiteHandoff(new WebsiteHandoffOwner<TavlinWebsiteHandoff>({}, {}, this)),
      m_workspaceShell(nullptr),
      m_exportState(new AudioExportStageState(m_workspacePresentation->selectedDeliveryTarget(), this)),
      m_emailVerificationBanner(nullptr)
{
    // The initial route matters only when no controller was passed in; a given controller keeps
    // the route it already has.
    if (!m_websiteRoute)
        m_websiteRoute = new TavlinWebsiteRouteController(std::move(initialRoute), this);
    if (!m_desktopSettings)
        m_desktopSettings = new DesktopSettingsRuntime(DesktopApplicationBundle::main(), this);
    if (!m_timelineImportOwner) {
        // The importer asks for the locale each time through a weak pointer, so it follows a
        // language change and falls back to English once the settings are gone.
        TavlinPresentationSettings *settings = presentationSettings();
        m_timelineImportOwner = new TimelineImportOwner(
            true, std::make_unique<AppKitTimelineImporterPresenter>([settings = QPointer(settings)] {
                return settings ? settings->locale() : TavlinPresentationLocale::en;
            }),
            this);
    }
    if (!m_connectors)
        m_connectors =
            new LocalConnectorWorkspace(std::nullopt, {}, std::nullopt, {}, localConnectorNow, {}, this);
    // The presenter's constructor reads workspaceRoute() from this view, so it can be built only
    // after that member is set. It makes itself a child of the view.
    m_workspaceShell = new AudioWorkspaceShellPresenter(*this);
    // The files stage describes what comes next and where the materials live.
    m_nextStepSummarySource = &AudioWorkspaceNextStepPresentation::make;
    m_locationBadgeSource = [](const ProjectMaterialsTransactionSnapshot &materials,
                               TavlinPresentationLocale locale) -> std::optional<MaterialsLocationBadge> {
        return MaterialsContinuitySurfaceModel::make(materials).locationBadge(locale);
    };
    // The helper is a child of this view, which is why the hooks can capture it as a raw pointer.
    auto *focus = new ProjectCreationFocusRestoration(this);
    setProjectCreationFocusHooks([focus] { focus->captureProjectCreationFocus(); },
                                 [focus] { focus->restoreProjectCreationFocus(); });
    m_emailVerificationBanner = new DesktopEmailVerificationBannerPresenter(
        *presentationSettings(), DesktopEmailVerificationBannerActions{m_actions.resendEmailVerification}, {},
        this);

    // The views read the palette of the window's theme.
    Theme::follow(presentationSettings());

    // One closure serves all the sources. Passing this as the context object ends the connections
    // with the view, so the captured pointer is not used after its destruction.
    const auto reevaluate = [this] { evaluate(); };
    connect(&m_sessionArea, &SessionAreaPresenter::changed, this, reevaluate);
    connect(presentationSettings(), &TavlinPresentationSettings::themeChanged, this, reevaluate);
    connect(presentationSettings(), &TavlinPresentationSettings::localeChanged, this, reevaluate);
    connect(m_reduceMotion, &ReduceMotionSetting::changed, this, reevaluate);
    connect(m_websiteRoute, &TavlinWebsiteRouteController::changed, this, reevaluate);
    connect(m_workspaceRoute, &AudioWorkspaceRouteController::changed, this, reevaluate);
    connect(m_workspacePresentation, &AudioWorkspacePresentationLifecycleOwner::changed, this, reevaluate);
    connect(m_timelineImportOwner, &TimelineImportOwner::changed, this, reevaluate);
    connect(m_connectors, &LocalConnectorWorkspace::changed, this, reevaluate);
    connect(m_materialsPlaybackLifecycle, &MaterialsPlaybackLifecycleOwner::changed, this, reevaluate);
    connect(m_exportState, &AudioExportStageState::changed, this, reevaluate);
    connect(m_timelineImportOwner, &TimelineImportOwner::importerResult, this,
            &ContentView::handleTimelineImporterResult);
    // The shared center delivers notifications of different names to this handler, so the name is
    // checked before the object is passed on.
    connect(&NotificationCenter::defaultCenter(), &NotificationCenter::posted, this,
            [this](const QString &name, const QVariant &object) {
                if (name == connectorWakeupNotification())
                    handleConnectorWakeup(object);
            });
    // The cast gives null when the process runs a plain QCoreApplication or no application at all,
    // and activation is then not observed.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    // Becoming active has no effect while the view is not shown.
                    if (state == Qt::ApplicationActive && m_isShown)
                        handleApplicationDidBecomeActive();
                });
    // The window's close monitor ends playback through the lifetime owner; the timeline choice goes too.
    connect(m_playbackLifetime, &AudioWorkspacePlaybackLifetimeOwner::changed, this, [this] {
        if (m_playbackLifetime->isTerminated())
            dismissTimelineChoicePicker();
    });
    // Comes last so that the first evaluation finds the owners created and their signals
    // connected.
    evaluate();
}

ContentView::~ContentView()
{
    // The view is taken down while its owners still exist. The exchange then clears m_hosts before
    // the deletion starts, so code that runs during it and reads the member finds null instead of
    // a half-destroyed object.
    disappear();
    // The hosts reach the owners below; they go first.
    delete std::exchange(m_hosts, nullptr);
}

TavlinWebsiteRoute ContentView::initialWebsiteRoute(bool hasWebsiteHome,
                                                    const std::optional<QUuid> &selectedProjectID)
{
    // With a website home the selected project has no influence on where the window starts;
    // without one it decides the route.
    if (hasWebsiteHome)
        return TavlinWebsiteRoute::home();
    return TavlinWebsiteRouteController::initialRoute(selectedProjectID);
}

void ContentView::setModelState(ContentViewModelState state)
{
    // An equal state stops here, so repeating a value costs a comparison and no evaluation.
    // Calling setTimelineLoading(false) while it is already false ends at this point.
    if (state == m_model)
        return;
    m_model = std::move(state);
    evaluate();
}

void ContentView::setSelectedProjectID(std::optional<QUuid> projectID)
{
    // The edit goes into a copy because setModelState() compares it with m_model. Changing m_model
    // in place would make the two equal and the change would not be evaluated.
    ContentViewModelState state = m_model;
    state.selectedProjectID = projectID;
    setModelState(std::move(state));
}

void ContentView::setAudioUploadFailure(std::optional<AudioUploadFailure> failure)
{
    ContentViewModelState state = m_model;
    state.audioUploadFailure = failure;
    setModelState(std::move(state));
}

void ContentView::setTimelineLoading(bool loading)
{
    ContentViewModelState state = m_model;
    state.isTimelineLoading = loading;
    setModelState(std::move(state));
}

// The source is taken without a comparison, so each call leads to an evaluation, even with the
// same function.
void ContentView::setNextStepSummarySource(AudioWorkspaceNextStepSummarySource source)
{
    m_nextStepSummarySource = std::move(source);
    evaluate();
}

// The destructor deletes the hosts held at that time, so they must be allocated with new and not
// be deleted elsewhere. A replaced object is not deleted here.
void ContentView::setHosts(ContentViewHosts *hosts)
{
    if (m_hosts == hosts)
        return;
    m_hosts = hosts;
    Q_EMIT hostsChanged();
}

void ContentView::setLocationBadgeSource(LocationBadgeSource source)
{
    m_locationBadgeSource = std::move(source);
    evaluate();
}

const SessionState &ContentView::sessionState() const
{
    return m_sessionArea.sessionState();
}

bool ContentView::isSignedIn() const
{
    // A session without projects is its own state and still counts as signed in; the remaining
    // session states do not.
    const SessionState &state = sessionState();
    return state.is<SessionState::Projects>() || state.is<SessionState::Empty>();
}

QString ContentView::screenName() const
{
    return screen() == RootScreen::websiteShell ? QStringLiteral("websiteShell")
                                                : QStringLiteral("sessionGate");
}

const TavlinThemePalette &ContentView::themePalette() const
{
    return TavlinThemePalette::palette(m_sessionArea.presentationSettings().theme());
}

bool ContentView::reducesMotion() const
{
    return m_reduceMotion->reducesMotion();
}

QString ContentView::colorScheme() const
{
    return m_sessionArea.presentationSettings().theme() == TavlinTheme::dark ? QStringLiteral("dark")
                                                                             : QStringLiteral("light");
}

const TavlinPresentationStrings &ContentView::strings() const
{
    return TavlinPresentationStrings::forLocale(locale());
}

TavlinPresentationLocale ContentView::locale() const
{
    return m_sessionArea.presentationSettings().locale();
}

TavlinPresentationSettings *ContentView::presentationSettings() const
{
    return &m_sessionArea.presentationSettings();
}

TavlinUpdateSafetyEnvironment *ContentView::updateSafety() const
{
    return m_updater ? m_updater->safety : nullptr;
}

std::optional<TavlinWebsiteSidebarDestination> ContentView::activeDestination() const
{
    return destinationOf(m_websiteRoute->route());
}

void ContentView::signOut()
{
    m_sessionArea.signOutFromGate();
}

void ContentView::presentProblemReport()
{
    // Stays empty when no upload has failed, which lets problemAudioState() tell that case from a
    // failure with a reason.
    std::optional<AudioUploadFailureReason> reason;
    if (m_model.audioUploadFailure)
        reason = m_model.audioUploadFailure->reason;
    // The context is updated before the report opens, so that it describes the present project and
    // audio state and not that of an earlier report.
    m_desktopSettings->updateReportContext(m_model.selectedProjectID.has_value(), problemAudioState(reason));
    m_desktopSettings->presentReport();
}

void ContentView::navigate(const QString &destination)
{
    m_websiteRoute->navigate(destination);
}

void ContentView::setWebsiteRoute(TavlinWebsiteSidebarDestination route)
{
    m_websiteRoute->setRoute(routeOf(route));
}

void ContentView::setWebsiteRoute(const QString &route)
{
    if (const auto destination = sidebarDestinationFromRawValue(route))
        setWebsiteRoute(*destination);
}

void ContentView::retrySession()
{
    m_sessionArea.retrySession();
}

void ContentView::offlineSessionAction(bool canRetrySession)
{
    m_sessionArea.offlineSessionAction(canRetrySession);
}

void ContentView::openWebsiteProject(QUuid projectID)
{
    // The model may keep another selection. Its answer is read at once: the root view's copy of the
    // model's state follows only at the end of the turn.
    const std::optional<QUuid> selected =
        m_actions.openProject ? m_actions.openProject(projectID) : m_model.selectedProjectID;
    // An empty selection differs from any id, so it ends here as well. Without an openProject
    // callback the comparison uses the model's selection, and then only the project already
    // selected can be opened.
    if (selected != projectID)
        return;
    // The workspace route is prepared before the website route switches. An evaluation set off by
    // the switch then already sees the files stage, not the stage left over from the previous
    // project.
    m_workspaceRoute->setSelectionOrigin(AudioWorkspaceRouteController::SelectionOrigin::explicit_);
    m_workspaceRoute->setSelectedStage(AudioWorkspaceStage::files);
    m_websiteRoute->setRoute(TavlinWebsiteRoute::project(projectID));
}

void ContentView::openWebsiteProject(const QString &projectID)
{
    // Text that is not a valid id parses to a null QUuid, which is dropped here.
    const QUuid id(projectID);
    if (!id.isNull())
        openWebsiteProject(id);
}

std::optional<GeneratedAPI::ProjectResponse> ContentView::websiteProject(QUuid projectID) const
{
    const SessionState &state = sessionState();
    // The session's own list is searched first. An empty session skips the search and goes on to
    // the home lookup below, while any other state yields nothing, even if the home has the
    // project loaded.
    if (const auto *projects = state.as<SessionState::Projects>()) {
        for (const GeneratedAPI::ProjectResponse &project : projects->projects) {
            if (project.id == projectID)
                return project;
        }
    } else if (!state.is<SessionState::Empty>()) {
        return std::nullopt;
    }
    // Reached when the session is empty or its list lacks the id: the home may have loaded a
    // project that the session does not list.
    if (m_model.hasWebsiteHome && m_actions.loadedHomeProject)
        return m_actions.loadedHomeProject(projectID);
    return std::nullopt;
}

std::optional<GeneratedAPI::ProjectResponse> ContentView::routeProject() const
{
    // Empty in two cases, when the route does not lead to a project and when its project is not
    // found. projectHeader() gives no header in either.
    const TavlinWebsiteRoute &route = m_websiteRoute->route();
    if (route.kind != TavlinWebsiteRoute::Kind::project)
        return std::nullopt;
    return websiteProject(route.projectID);
}

QString ContentView::unresolvedProjectTitle() const
{
    return strings().home.noMatches;
}

QString ContentView::unresolvedProjectMessage() const
{
    return strings().home.tryDifferentSearch;
}

QString ContentView::backHomeTitle() const
{
    return strings().navigation.home;
}

ProjectRenameAction ContentView::projectRenameTask(const GeneratedAPI::ProjectResponse &project) const
{
    // The action holds copies of the callback and the id and nothing of the view, so it can still
    // be called after the view is gone. runRename() copies them again into its own frame, so the
    // action itself may be destroyed while the task runs.
    return [rename = m_actions.renameProject, projectID = project.id](QString title) {
        return runRename(rename, projectID, std::move(title));
    };
}

ProjectDeleteAction ContentView::projectDeleteTask(const GeneratedAPI::ProjectResponse &project)
{
    // Unlike renaming, deleting has to come back to the view to reset the workspace, hence the
    // weak pointer next to the copies.
    return [remove = m_actions.deleteProject, projectID = project.id, self = QPointer(this)] {
        return runDelete(remove, projectID, self);
    };
}

void ContentView::projectDeleted(QUuid projectID)
{
    // The snapshot is passed as a function, so it is read when the reset asks for it and not
    // copied beforehand.
    m_workspacePresentation->resetAfterProjectDeleted(projectID, *m_websiteRoute, *m_workspaceRoute,
                                                      [this] { return m_model.workspaceSnapshot; });
}

std::optional<WebsiteAudioProjectHeader> ContentView::projectHeader() const
{
    std::optional<GeneratedAPI::ProjectResponse> project = routeProject();
    if (!project)
        return std::nullopt;
    WebsiteAudioProjectHeader header;
    header.project = *project;
    header.locale = locale();
    header.strings = strings().workspace;
    header.palette = themePalette();
    // Without a source the header simply has no badge.
    if (m_locationBadgeSource)
        header.locationBadge = m_locationBadgeSource(audioWorkspaceSnapshot().materials, locale());
    // The header keeps this closure and may outlast the controller, so the pointer is weak and
    // going back then does nothing.
    QPointer<TavlinWebsiteRouteController> route(m_websiteRoute);
    header.back = [route] {
        if (route)
            route->setRoute(TavlinWebsiteRoute::home());
    };
    // Renaming and deleting are home dashboard operations.
    if (m_model.hasWebsiteHome) {
        header.rename = projectRenameTask(*project);
        header.delete_ = const_cast<ContentView *>(this)->projectDeleteTask(*project);
    }
    // A second way to projectDeleted(), next to the callback that runDelete() hands to the delete
    // action. This one is set even when the header offers no deletion.
    header.deleted = [self = QPointer(const_cast<ContentView *>(this))](QUuid id) {
        if (self)
            self->projectDeleted(id);
    };
    return header;
}

WebsiteEmptyStateMessage ContentView::unavailableProjectMessage() const
{
    const TavlinHomeCatalog &home = strings().home;
    return emptyStateMessage(TavlinWebsiteIconRole::folder, home.noMatches, home.tryDifferentSearch);
}

QString ContentView::audioUploadFailureReason() const
{
    if (!m_model.audioUploadFailure)
        return {};
    // Without a default case, a compiler that warns about incomplete switches points out a reason
    // newly added to the enum. A value outside the enum ends at the empty text below, the same
    // answer as for no failure.
    switch (m_model.audioUploadFailure->reason) {
    case AudioUploadFailureReason::authenticationRequired:
        return QStringLiteral("authenticationRequired");
    case AudioUploadFailureReason::invalidPreparation:
        return QStringLiteral("invalidPreparation");
    case AudioUploadFailureReason::connectionUnavailable:
        return QStringLiteral("connectionUnavailable");
    case AudioUploadFailureReason::confirmationPending:
        return QStringLiteral("confirmationPending");
    case AudioUploadFailureReason::serviceRejected:
        return QStringLiteral("serviceRejected");
    }
    return {};
}

bool ContentView::showsEmailVerificationBanner() const
{
    // With no known account user the banner stays hidden; it takes a user whose address is known
    // to be unverified.
    return m_model.desktopAccountUser && !m_model.desktopAccountUser->emailVerified;
}

bool ContentView::canCreateProject() const
{
    return m_model.canStartProjectCreation && !m_isProjectCreationPresented;
}

TavlinUpdaterPresentation *ContentView::updaterPresentation() const
{
    return m_updaterPresentation;
}

void ContentView::setUpdaterPresentation(TavlinUpdaterPresentation *updater)
{
    // Goes straight to publishChanges() without an evaluation. changed() is emitted even when the
    // pointer is the same as before.
    m_updaterPresentation = updater;
    publishChanges();
}

QVariantList ContentView::makeHomeFallbackProjects() const
{
    QVariantList entries;
    // Any state other than a project list leaves the result empty. The id is written without
    // braces, a form that openWebsiteProject() can parse back.
    if (const auto *projects = sessionState().as<SessionState::Projects>()) {
        for (const GeneratedAPI::ProjectResponse &project : projects->projects) {
            entries.append(QVariantMap{
                {QStringLiteral("identifier"), homeFallbackProjectIdentifier(project.id)},
                {QStringLiteral("title"), project.title},
                {QStringLiteral("projectID"), project.id.toString(QUuid::WithoutBraces)},
            });
        }
    }
    return entries;
}

QString ContentView::homeEmptyTitle() const
{
    return strings().home.noProjectsYet;
}

QString ContentView::homeEmptyMessage() const
{
    return strings().home.createFirstProject;
}

QString ContentView::homeNewProjectTitle() const
{
    return strings().home.newProject;
}

QCoro::Task<std::expected<QUuid, WebsiteHomeFailure>> ContentView::deleteHomeProject(QUuid projectID)
{
    // Takes the same path as the header's deletion, so the workspace is reset here too when the
    // action reports the project deleted.
    return runDelete(m_actions.deleteProject, projectID, QPointer(this));
}

bool ContentView::canAcceptTimeline() const
{
    // Signed in is not enough: an empty session refuses a timeline even if the model still holds a
    // selected id, and so does a load already under way.
    return m_model.selectedProjectID && sessionState().is<SessionState::Projects>() &&
           !m_model.isTimelineLoading;
}

// Stricter than canAcceptTimeline(), because opening the importer also requires that none is
// active and no earlier submission is waiting.
bool ContentView::canStartTimelineImport() const
{
    // A running panel session always holds a request number.
    return canAcceptTimeline() && !m_timelineImportOwner->activeImporterIntent() &&
           !m_timelineImportOwner->activeImporterRequestID() && !m_timelineImportOwner->isSubmissionPending();
}

WebsiteSettingsCommand ContentView::websiteSettingsCommand()
{
    // Whether the command is enabled is worked out now and not again when it runs, so a new
    // command has to be made after the session or the creation form changes.
    return WebsiteSettingsCommand{
        TavlinWebsiteShellPresenter::settingsCommandTitle(locale()),
        isSignedIn() && !m_isProjectCreationPresented,
        [self = QPointer(this)] {
            if (self)
                self->setWebsiteRoute(TavlinWebsiteSidebarDestination::settings);
        },
    };
}

TimelineImportCommand ContentView::timelineImportCommand()
{
    // The value is captured with the action, so button and picker judge by the same state. A
    // disabled command still calls presentPicker() and passes false along, leaving the refusal to
    // the owner.
    const bool enabled = canStartTimelineImport();
    return TimelineImportCommand{
        enabled,
        [self = QPointer(this), enabled] {
            if (self)
                self->m_timelineImportOwner->presentPicker(TimelineImporterIntent::timeline(), enabled);
        },
    };
}

ProjectCreationCommand ContentView::projectCreationCommand()
{
    // In contrast to the timeline command, a disabled command does nothing when run. One made
    // while creation was impossible stays without effect even if creation becomes possible later.
    const bool enabled = m_model.canStartProjectCreation && !m_isProjectCreationPresented;
    return ProjectCreationCommand{
        enabled,
        [self = QPointer(this), enabled] {
            if (self && enabled)
                self->presentProjectCreation();
        },
    };
}

QString ContentView::sessionTaskKey() const
{
    // Changes when either part does: generation 3 gives "3:true" while signed in and "3:false"
    // after signing out, and a new generation changes the key for the same sign-in state.
    return QString::number(m_model.sessionGeneration) +
           (isSignedIn() ? QStringLiteral(":true") : QStringLiteral(":false"));
}

// Each getter is evaluated afresh and compared with the value last announced, so callers need not
// know what they changed. A property that is to notify through this method needs its own pair of
// lines and a field in m_published. Directly connected handlers run in between, before the later
// properties have been compared.
void ContentView::publishChanges()
{
    if (m_published.isSignedIn.update(isSignedIn()))
        Q_EMIT isSignedInChanged();
    if (m_published.screen.update(screenName()))
        Q_EMIT screenChanged();
    if (m_published.colorScheme.update(colorScheme()))
        Q_EMIT colorSchemeChanged();
    if (m_published.reducesMotion.update(reducesMotion()))
        Q_EMIT reducesMotionChanged();
    if (m_published.updateSafety.update(updateSafety()))
        Q_EMIT updateSafetyChanged();
    if (m_published.isConnectorsPresented.update(isConnectorsPresented()))
        Q_EMIT isConnectorsPresentedChanged();
    // The sheet is compared apart from its presented flag, so exchanging it while it stays
    // presented is announced as well.
    if (m_published.connectorSheet.update(connectorSheet()))
        Q_EMIT connectorSheetChanged();
    if (m_published.isSpeakerIdentityPresented.update(isSpeakerIdentityPresented()))
        Q_EMIT isSpeakerIdentityPresentedChanged();
    if (m_published.speakerIdentitySheet.update(speakerIdentitySheet()))
        Q_EMIT speakerIdentitySheetChanged();
    if (m_published.isShortGeneratorPresented.update(isShortGeneratorPresented()))
        Q_EMIT isShortGeneratorPresentedChanged();
    if (m_published.shortGeneratorSheet.update(shortGeneratorSheet()))
        Q_EMIT shortGeneratorSheetChanged();
    if (m_published.isProjectCreationPresented.update(isProjectCreationPresented()))
        Q_EMIT isProjectCreationPresentedChanged();
    if (m_published.projectTitleDraft.update(projectTitleDraft()))
        Q_EMIT projectTitleDraftChanged();
    if (m_published.projectKeyPeopleDraft.update(projectKeyPeopleDraft()))
        Q_EMIT projectKeyPeopleDraftChanged();
    if (m_published.selectedProjectType.update(selectedProjectTypeRawValue()))
        Q_EMIT selectedProjectTypeChanged();
    if (m_published.hasUnsavedProjectCreationDraft.update(hasUnsavedProjectCreationDraft()))
        Q_EMIT hasUnsavedProjectCreationDraftChanged();
    if (m_published.projectCreationStateKind.update(projectCreationStateKind()))
        Q_EMIT projectCreationStateKindChanged();
    if (m_published.projectCreationFailure.update(projectCreationFailure()))
        Q_EMIT projectCreationFailureChanged();
    if (m_published.hasWebsiteHome.update(hasWebsiteHome()))
        Q_EMIT hasWebsiteHomeChanged();
    if (m_published.showsEmailVerificationBanner.update(showsEmailVerificationBanner()))
        Q_EMIT showsEmailVerificationBannerChanged();
    if (m_published.canCreateProject.update(canCreateProject()))
        Q_EMIT canCreateProjectChanged();
    // This and the other texts come from strings(), which depends on the locale, so a language
    // change is announced through the same comparison as any other.
    if (m_published.homeEmptyTitle.update(homeEmptyTitle()))
        Q_EMIT homeEmptyTitleChanged();
    if (m_published.updaterPresentation.update(updaterPresentation()))
        Q_EMIT updaterPresentationChanged();
    if (m_published.homeEmptyMessage.update(homeEmptyMessage()))
        Q_EMIT homeEmptyMessageChanged();
    if (m_published.homeNewProjectTitle.update(homeNewProjectTitle()))
        Q_EMIT homeNewProjectTitleChanged();
    if (m_published.hasOpenProject.update(hasOpenProject()))
        Q_EMIT hasOpenProjectChanged();
    // The reason's name is compared, not the failure itself, so a second failure with the same
    // reason emits nothing here.
    if (m_published.audioUploadFailureReason.update(audioUploadFailureReason()))
        Q_EMIT audioUploadFailureReasonChanged();
    if (m_published.isRouteProjectResolved.update(isRouteProjectResolved()))
        Q_EMIT isRouteProjectResolvedChanged();
    if (m_published.unresolvedProjectTitle.update(unresolvedProjectTitle()))
        Q_EMIT unresolvedProjectTitleChanged();
    if (m_published.unresolvedProjectMessage.update(unresolvedProjectMessage()))
        Q_EMIT unresolvedProjectMessageChanged();
    if (m_published.backHomeTitle.update(backHomeTitle()))
        Q_EMIT backHomeTitleChanged();
    if (m_published.exportMode.update(exportModeRawValue()))
        Q_EMIT exportModeChanged();
    if (m_published.sendsExportToConnector.update(sendsExportToConnector()))
        Q_EMIT sendsExportToConnectorChanged();
    if (m_published.exportDestinationSelection.update(exportDestinationSelectionRawValue()))
        Q_EMIT exportDestinationSelectionChanged();
    if (m_published.copiedAllExportTimecodes.update(copiedAllExportTimecodes()))
        Q_EMIT copiedAllExportTimecodesChanged();
    if (m_published.isTimelineDropTargeted.update(isTimelineDropTargeted()))
        Q_EMIT isTimelineDropTargetedChanged();
    // Follows the individual signals and is emitted on every call, even when no property differed,
    // so a listener must not take it as proof of a change.
    Q_EMIT changed();
}

} // namespace tavlin
