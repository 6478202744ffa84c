/*
 * Derives what the main window shows from the session, the presentation settings, the website
 * route and the timeline import owner, and passes user actions on to them. ContentView itself
 * stores only the selected project, the upload failure and the loading flag, which are set from
 * outside. Change signals of its sources are merged into the single changed(), on which QML reads
 * the notifying properties again. Rename and delete run as free coroutines, and a finished
 * deletion comes back through projectDeleted().
 */
#include "ui/ContentView.h"

#include "ui/AppKitTimelineImporterPresenter.h"
#include "ui/AudioWorkspaceRouteController.h"
#include "ui/DesktopSettingsRuntime.h"
#include "ui/SessionAreaPresenter.h"
#include "ui/TavlinPresentationSettings.h"
#include "ui/TavlinPresentationStrings.h"
#include "ui/TavlinWebsiteShellPresenter.h"
#include "ui/TimelineImportOwner.h"

#include <QPointer>

namespace tavlin {

namespace {

// The header's tasks run as plain coroutines so that nothing they use lives in a closure.
QCoro::Task<std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure>>
runRename(decltype(ContentViewActions::renameProject) rename, QUuid projectID, QString title)
{
    // Calling an empty std::function would throw, so a missing operation is answered as a failure
    // value instead.
    if (!rename)
        co_return std::unexpected(WebsiteHomeFailure::unavailable);
    co_return co_await rename(projectID, std::move(title));
}

QCoro::Task<std::expected<QUuid, WebsiteHomeFailure>>
runDelete(decltype(ContentViewActions::deleteProject) remove, QUuid projectID, QPointer<ContentView> view)
{
    if (!remove)
        co_return std::unexpected(WebsiteHomeFailure::unavailable);
    // The deletion may outlast the view; the weak pointer then turns this handler into a no-op.
    std::function<void(QUuid)> deleted = [view](QUuid id) {
        if (view)
            view->projectDeleted(id);
    };
    co_return co_await remove(projectID, std::move(deleted));
}

} // namespace

WebsiteEmptyStateMessage emptyStateMessage(TavlinWebsiteIconRole role, QString title, QString message)
{
    return {role, std::move(title), std::move(message)};
}

QList<AudioUploadLanguageOption> uploadLanguageOptions(const TavlinMaterialsCatalog &strings)
{
    using Language = AudioUploadLanguage;
    return {
        {Language::multi, strings.languageMulti}, {Language::ru, strings.languageRussian},
        {Language::en, strings.languageEnglish},  {Language::es, strings.languageSpanish},
        {Language::fr, strings.languageFrench},   {Language::de, strings.languageGerman},
        {Language::it, strings.languageItalian},  {Language::pt, strings.languagePortuguese},
        {Language::ja, strings.languageJapanese}, {Language::ko, strings.languageKorean},
        {Language::zh, strings.languageChinese},
    };
}

std::optional<QString> mixdownRemainingTimeText(qint64 seconds, const TavlinMaterialsCatalog &strings)
{
    if (seconds < 1)
        return std::nullopt;
    // Ceiling division, so that the text does not promise less time than is left: 61 seconds give
    // (61 + 59) / 60 = 2 minutes, while 60 give exactly 1.
    const auto roundedUp = [seconds](qint64 unit) { return (seconds + unit - 1) / unit; };
    qint64 count = seconds;
    QString unit;
    // The unit is chosen from the unrounded seconds, so 3599 reads as 60 minutes, 3600 as 1 hour
    // and 3601 as 2 hours.
    if (seconds >= 3600) {
        count = roundedUp(3600);
        unit = count == 1 ? strings.hourSingular : strings.hourPlural;
    } else if (seconds >= 60) {
        count = roundedUp(60);
        unit = count == 1 ? strings.minuteSingular : strings.minutePlural;
    } else {
        unit = count == 1 ? strings.secondSingular : strings.secondPlural;
    }
    return strings.etaText(QString::number(count) + u' ' + unit);
}

// Whatever the view makes itself becomes its QObject child and is destroyed with it. An owner that
// is handed in is not reparented here, so its lifetime stays with the caller.
ContentView::ContentView(SessionAreaPresenter &sessionArea, ContentViewActions actions,
                         TavlinWebsiteRoute initialRoute, ContentViewOwners owners, QObject *parent)
    : QObject(parent), m_sessionArea(sessionArea), m_actions(std::move(actions)),
      m_websiteRoute(owners.websiteRoute), m_desktopSettings(owners.desktopSettings),
      m_workspaceRoute(new AudioWorkspaceRouteController(this)),
      m_timelineImportOwner(owners.timelineImportOwner),
      m_settingsWebsiteHandoff(new WebsiteHandoffOwner<TavlinWebsiteHandoff>({}, {}, this)),
      m_helpWebsiteHandoff(new WebsiteHandoffOwner<TavlinWebsiteHandoff>({}, {}, this))
{
    if (!m_websiteRoute)
        m_websiteRoute = new TavlinWebsiteRouteController(std::move(initialRoute), this);
    if (!m_desktopSettings)
        m_desktopSettings = new DesktopSettingsRuntime(DesktopApplicationBundle::main(), this);
    if (!m_timelineImportOwner) {
        // This already works inside the constructor because m_sessionArea, which it reads, is
        // bound in the initializer list.
        TavlinPresentationSettings *settings = presentationSettings();
        // The importer gets a function rather than a locale, so a language change takes effect
        // without a new importer. English is the fallback once the settings are gone.
        m_timelineImportOwner = new TimelineImportOwner(
            true, std::make_unique<AppKitTimelineImporterPresenter>([settings = QPointer(settings)] {
                return settings ? settings->locale() : TavlinPresentationLocale::en;
            }),
            this);
    }
    // The connections come after the defaults above are filled in, because each sender has to
    // exist by then.
    connect(&m_sessionArea, &SessionAreaPresenter::changed, this, &ContentView::changed);
    connect(presentationSettings(), &TavlinPresentationSettings::themeChanged, this, &ContentView::changed);
    connect(presentationSettings(), &TavlinPresentationSettings::localeChanged, this, &ContentView::changed);
    connect(m_websiteRoute, &TavlinWebsiteRouteController::changed, this, &ContentView::changed);
    connect(m_timelineImportOwner, &TimelineImportOwner::changed, this, &ContentView::changed);
}

ContentView::~ContentView() = default;

TavlinWebsiteRoute ContentView::initialWebsiteRoute(bool hasWebsiteHome,
                                                    const std::optional<QUuid> &selectedProjectID)
{
    // A home dashboard takes precedence even when a project is already selected.
    if (hasWebsiteHome)
        return TavlinWebsiteRoute::home();
    return TavlinWebsiteRouteController::initialRoute(selectedProjectID);
}

void ContentView::setSelectedProjectID(std::optional<QUuid> projectID)
{
    // An unchanged value emits nothing, here and in the two setters below, which spares QML from
    // reading all properties again for a repeated update.
    if (projectID == m_selectedProjectID)
        return;
    m_selectedProjectID = projectID;
    Q_EMIT changed();
}

void ContentView::setAudioUploadFailure(std::optional<AudioUploadFailure> failure)
{
    if (failure == m_audioUploadFailure)
        return;
    m_audioUploadFailure = failure;
    Q_EMIT changed();
}

void ContentView::setTimelineLoading(bool loading)
{
    if (loading == m_isTimelineLoading)
        return;
    m_isTimelineLoading = loading;
    Q_EMIT changed();
}

const SessionState &ContentView::sessionState() const
{
    return m_sessionArea.sessionState();
}

bool ContentView::isSignedIn() const
{
    // An account without projects still counts as signed in; every other session state leads to
    // the gate.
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

QString ContentView::colorScheme() const
{
    return m_sessionArea.presentationSettings().theme() == TavlinTheme::dark ? QStringLiteral("dark")
                                                                             : QStringLiteral("light");
}

TavlinPresentationSettings *ContentView::presentationSettings() const
{
    return &m_sessionArea.presentationSettings();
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
    // Without an upload failure the reason stays empty, and problemAudioState() gets that empty
    // optional.
    std::optional<AudioUploadFailureReason> reason;
    if (m_audioUploadFailure)
        reason = m_audioUploadFailure->reason;
    // The context is refreshed before the report opens, so that it describes the project and
    // upload state at the moment of the request.
    m_desktopSettings->updateReportContext(m_selectedProjectID.has_value(), problemAudioState(reason));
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
    // A name that matches no sidebar destination leaves the route as it is.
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

ProjectRenameAction ContentView::projectRenameTask(const GeneratedAPI::ProjectResponse &project) const
{
    // The task copies the operation and the project id and does not touch the view, so it can
    // still be run after the view is gone.
    return [rename = m_actions.renameProject, projectID = project.id](QString title) {
        return runRename(rename, projectID, std::move(title));
    };
}

ProjectDeleteAction ContentView::projectDeleteTask(const GeneratedAPI::ProjectResponse &project)
{
    // Unlike the rename, the deletion has to reach the view afterwards, so it also carries a weak
    // pointer to it.
    return [remove = m_actions.deleteProject, projectID = project.id, self = QPointer(this)] {
        return runDelete(remove, projectID, self);
    };
}

void ContentView::projectDeleted(QUuid projectID)
{
    // The route is compared when the deletion completes, not when it starts, so a user who has
    // moved to another page or project in the meantime is not pulled home.
    if (m_websiteRoute->route() == TavlinWebsiteRoute::project(projectID))
        m_websiteRoute->setRoute(TavlinWebsiteRoute::home());
}

WebsiteEmptyStateMessage ContentView::unavailableProjectMessage() const
{
    const TavlinHomeCatalog &home =
        TavlinPresentationStrings::forLocale(presentationSettings()->locale()).home;
    return emptyStateMessage(TavlinWebsiteIconRole::folder, home.noMatches, home.tryDifferentSearch);
}

bool ContentView::canAcceptTimeline() const
{
    // Being signed in is not enough: in the Empty state there is no project to receive a timeline,
    // so only Projects passes.
    return m_selectedProjectID && sessionState().is<SessionState::Projects>() && !m_isTimelineLoading;
}

// Any one of the three signs of a running import, an intent, a request number or a pending
// submission, blocks another start.
bool ContentView::canStartTimelineImport() const
{
    // A running panel session always holds a request number.
    return canAcceptTimeline() && !m_timelineImportOwner->activeImporterIntent() &&
           !m_timelineImportOwner->activeImporterRequestID() && !m_timelineImportOwner->isSubmissionPending();
}

WebsiteSettingsCommand ContentView::websiteSettingsCommand()
{
    // Title and enabled state are computed at this moment and do not follow later changes, so the
    // command has to be fetched again after changed().
    return WebsiteSettingsCommand{
        TavlinWebsiteShellPresenter::settingsCommandTitle(presentationSettings()->locale()),
        isSignedIn(),
        [self = QPointer(this)] {
            // The menu may keep the command longer than the view lives; the action then does
            // nothing.
            if (self)
                self->setWebsiteRoute(TavlinWebsiteSidebarDestination::settings);
        },
    };
}

} // namespace tavlin
