#pragma once

#include "api/GeneratedAPIAccount.h"
#include "media/AudioUploadFailure.h"
#include "model/AppModel.h"
#include "model/WebsiteHomeFailure.h"
#include "session/SessionState.h"
#include "ui/TavlinAppCommands.h"
#include "ui/TavlinMaterialsCatalog.h"
#include "ui/TavlinThemePalette.h"
#include "ui/TavlinWebsiteIconRole.h"
#include "ui/TavlinWebsiteRoute.h"
#include "ui/WebsiteAudioProjectHeader.h"
#include "ui/WebsiteHandoffOwner.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <expected>
#include <functional>
#include <optional>

namespace tavlin {

class AudioWorkspaceRouteController;
class DesktopSettingsRuntime;
class SessionAreaPresenter;
class TavlinPresentationSettings;
class TimelineImportOwner;

// The model's project operations that the root view hands to the project header; tests supply fakes.
// A missing operation answers `unavailable`.
struct ContentViewActions
{
    std::function<QCoro::Task<std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure>>(QUuid,
                                                                                                QString)>
        renameProject;
    // The handler runs once, after a successful deletion.
    std::function<QCoro::Task<std::expected<QUuid, WebsiteHomeFailure>>(QUuid, std::function<void(QUuid)>)>
        deleteProject;
};

// Owners that a caller may hand in instead of the ones the root view makes; they must outlive it.
struct ContentViewOwners
{
    TavlinWebsiteRouteController *websiteRoute = nullptr;
    DesktopSettingsRuntime *desktopSettings = nullptr;
    TimelineImportOwner *timelineImportOwner = nullptr;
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

struct AudioUploadLanguageOption
{
    AudioUploadLanguage language = AudioUploadLanguage::multi;
    QString title;

    bool operator==(const AudioUploadLanguageOption &) const = default;
};

// The eleven upload languages in their fixed order, titled from the catalog.
QList<AudioUploadLanguageOption> uploadLanguageOptions(const TavlinMaterialsCatalog &strings);
// "Approximately 2 minutes remaining"; none below one second. Hours and minutes round up.
std::optional<QString> mixdownRemainingTimeText(qint64 seconds, const TavlinMaterialsCatalog &strings);

// The root view of the main window: what it shows for the session, the website route with the shell's
// actions, the palette of the current theme, the project header's tasks and the import gate. The model's
// published values reach it through the session area and the setters below; every property changes with
// `changed()`.
class ContentView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created once per main window")
    Q_MOC_INCLUDE("ui/AudioWorkspaceRouteController.h")
    Q_MOC_INCLUDE("ui/DesktopSettingsRuntime.h")
    Q_MOC_INCLUDE("ui/SessionAreaPresenter.h")
    Q_MOC_INCLUDE("ui/TavlinPresentationSettings.h")
    Q_MOC_INCLUDE("ui/TimelineImportOwner.h")
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY changed)
    // "websiteShell" or "sessionGate".
    Q_PROPERTY(QString screen READ screenName NOTIFY changed)
    Q_PROPERTY(tavlin::TavlinPaletteColors colors READ colors NOTIFY changed)
    // "dark" or "light".
    Q_PROPERTY(QString colorScheme READ colorScheme NOTIFY changed)
    Q_PROPERTY(tavlin::SessionAreaPresenter *sessionArea READ sessionArea CONSTANT)
    Q_PROPERTY(tavlin::TavlinPresentationSettings *presentationSettings READ presentationSettings CONSTANT)
    Q_PROPERTY(tavlin::TavlinWebsiteRouteController *websiteRoute READ websiteRoute CONSTANT)
    Q_PROPERTY(tavlin::DesktopSettingsRuntime *desktopSettings READ desktopSettings CONSTANT)
    // The open project's stage, kept across route changes.
    Q_PROPERTY(tavlin::AudioWorkspaceRouteController *workspaceRoute READ workspaceRoute CONSTANT)
    Q_PROPERTY(tavlin::TimelineImportOwner *timelineImportOwner READ timelineImportOwner CONSTANT)
    // The website hand-offs of the settings and help pages; neither sees the other's failures.
    Q_PROPERTY(QObject *settingsWebsiteHandoff READ settingsWebsiteHandoffObject CONSTANT)
    Q_PROPERTY(QObject *helpWebsiteHandoff READ helpWebsiteHandoffObject CONSTANT)
    Q_PROPERTY(int minimumWidth READ minimumWidth CONSTANT)
    Q_PROPERTY(int minimumHeight READ minimumHeight CONSTANT)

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
    void setSelectedProjectID(std::optional<QUuid> projectID);
    void setAudioUploadFailure(std::optional<AudioUploadFailure> failure);
    void setTimelineLoading(bool loading);

    const std::optional<QUuid> &selectedProjectID() const { return m_selectedProjectID; }
    const SessionState &sessionState() const;
    bool isSignedIn() const;
    RootScreen screen() const { return isSignedIn() ? RootScreen::websiteShell : RootScreen::sessionGate; }
    QString screenName() const;

    // Built from the current theme at every read.
    const TavlinThemePalette &themePalette() const;
    TavlinPaletteColors colors() const { return TavlinPaletteColors::from(themePalette()); }
    QString colorScheme() const;
    // The window is never smaller than this.
    int minimumWidth() const { return 860; }
    int minimumHeight() const { return 600; }

    SessionAreaPresenter *sessionArea() const { return &m_sessionArea; }
    TavlinPresentationSettings *presentationSettings() const;
    TavlinWebsiteRouteController *websiteRoute() const { return m_websiteRoute; }
    DesktopSettingsRuntime *desktopSettings() const { return m_desktopSettings; }
    AudioWorkspaceRouteController *workspaceRoute() const { return m_workspaceRoute; }
    TimelineImportOwner *timelineImportOwner() const { return m_timelineImportOwner; }
    WebsiteHandoffOwner<TavlinWebsiteHandoff> &settingsWebsiteHandoff() const
    {
        return *m_settingsWebsiteHandoff;
    }
    WebsiteHandoffOwner<TavlinWebsiteHandoff> &helpWebsiteHandoff() const { return *m_helpWebsiteHandoff; }
    QObject *settingsWebsiteHandoffObject() const { return m_settingsWebsiteHandoff; }
    QObject *helpWebsiteHandoffObject() const { return m_helpWebsiteHandoff; }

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

    // The project header's tasks for one project; each makes exactly one model call and hands its result
    // back unchanged.
    ProjectRenameAction projectRenameTask(const GeneratedAPI::ProjectResponse &project) const;
    ProjectDeleteAction projectDeleteTask(const GeneratedAPI::ProjectResponse &project);
    // After a deletion: a window still showing that project goes home.
    void projectDeleted(QUuid projectID);

    // The empty-state block of a project route whose project cannot be found.
    WebsiteEmptyStateMessage unavailableProjectMessage() const;

    // A timeline may reach the open project: signed in with projects, one selected, none being read.
    bool canAcceptTimeline() const;
    // The same, with no picker up and no submission pending.
    bool canStartTimelineImport() const;

    // The settings menu item: enabled while signed in; it routes to the settings page.
    WebsiteSettingsCommand websiteSettingsCommand();

Q_SIGNALS:
    void changed();

private:
    SessionAreaPresenter &m_sessionArea;
    ContentViewActions m_actions;
    TavlinWebsiteRouteController *m_websiteRoute;
    DesktopSettingsRuntime *m_desktopSettings;
    AudioWorkspaceRouteController *m_workspaceRoute;
    TimelineImportOwner *m_timelineImportOwner;
    WebsiteHandoffOwner<TavlinWebsiteHandoff> *m_settingsWebsiteHandoff;
    WebsiteHandoffOwner<TavlinWebsiteHandoff> *m_helpWebsiteHandoff;
    std::optional<QUuid> m_selectedProjectID;
    std::optional<AudioUploadFailure> m_audioUploadFailure;
    bool m_isTimelineLoading = false;
};

} // namespace tavlin
