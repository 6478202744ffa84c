#pragma once

#include "api/APICallError.h"
#include "api/AudioProjectType.h"
#include "api/ExecuteRequest.h"
#include "api/GeneratedAPIAccount.h"
#include "api/TokenStore.h"
#include "core/TaskLauncher.h"
#include "model/WebsiteHomeController.h"
#include "model/WebsiteHomeLoadState.h"
#include "model/WebsiteHomeMutationState.h"
#include "model/WebsiteHomeVisibleProjects.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace tavlin {

class WebsiteHomeAPI;

// The observable owner of everything the home screen shows: the dashboard summary, the folders and
// the projects of the chosen folder selection, the choices of the projects panel and the one project
// or folder action under way. The last loaded content stays visible while a reload runs and after a
// part of it fails; results of superseded requests are dropped by generation. It reports an expired
// session only through sessionExpired. Main thread only; every published write emits changed().
class LiveWebsiteHomeController final : public QObject, public WebsiteHomeController
{
    Q_OBJECT

public:
    using Generation = std::uint64_t;
    using ResolvedProjectHandler = std::function<void(QUuid)>;

    LiveWebsiteHomeController(std::shared_ptr<WebsiteHomeAPI> api, std::shared_ptr<TokenStore> tokenStore,
                              QObject *parent = nullptr);
    // Running tasks are not cancelled; they find the controller gone and end without effect.
    ~LiveWebsiteHomeController() override;

    // The model's controller as the home views observe it; null when it has none or another kind.
    static LiveWebsiteHomeController *observable(WebsiteHomeController *controller);

    // Published state.
    const WebsiteHomeLoadState &state() const { return m_state; }
    // Also the root view's binding; failed(session) then calls sessionExpired.
    void setState(WebsiteHomeLoadState state);
    const WebsiteHomeDashboardState &dashboardState() const { return m_dashboardState; }
    const WebsiteHomeFoldersState &foldersState() const { return m_foldersState; }
    const WebsiteHomeProjectsState &projectsState() const { return m_projectsState; }
    const WebsiteHomeFolderSelection &folderSelection() const { return m_folderSelection; }
    // A different selection reloads the projects once a load has been started.
    void setFolderSelection(WebsiteHomeFolderSelection selection);
    const std::optional<AudioProjectType> &selectedType() const { return m_selectedType; }
    void setSelectedType(std::optional<AudioProjectType> type);
    const QString &query() const { return m_query; }
    void setQuery(QString query);
    WebsiteHomeSort sort() const { return m_sort; }
    void setSort(WebsiteHomeSort sort);
    WebsiteHomeLayout layout() const { return m_layout; }
    void setLayout(WebsiteHomeLayout layout);
    const WebsiteHomeMutationState &mutationState() const { return m_mutationState; }
    // Every write of mutationState; failed(session) then calls sessionExpired.
    void publishMutationState(WebsiteHomeMutationState state);

    // Loading. No token: read it from the token store. The project list is used only while nothing
    // is loaded.
    void reloadHome(std::optional<QString> token,
                    std::optional<QList<GeneratedAPI::ProjectResponse>> initialProjects);
    // Loads the dashboard summary again while a snapshot is shown and no reload runs, so that the
    // counts and feeds follow the work done since: the shown summary stays until the new one arrives,
    // and a failure other than an expired session leaves it as it was.
    void refreshDashboard();
    void resetHome() override;
    void cancelAllTasks() override;
    void setSessionExpired(std::function<void()> callback) override;
    void reloadHome(QString token, std::optional<QList<GeneratedAPI::ProjectResponse>> projects) override;

    // Loaded values changed elsewhere.
    void replaceLoadedProject(const GeneratedAPI::ProjectResponse &project);
    void removeLoadedProject(QUuid id);
    void applyUpdatedProject(const GeneratedAPI::ProjectResponse &project) override
    {
        replaceLoadedProject(project);
    }
    void removeProject(QUuid id) override { removeLoadedProject(id); }

    // Queries.
    std::optional<GeneratedAPI::ProjectResponse> loadedProject(QUuid id) const override;
    bool loadedFolderExists(QUuid id) const;
    bool projectsSnapshotMatchesSelection() const;
    std::optional<WebsiteHomeVisibleProjects> visibleProjects() const;

    // Folder and project actions: one at a time; each checks its input against the loaded values,
    // sends one request and applies a reply that shows the change locally.
    void createFolder(const QString &name);
    void renameFolder(QUuid id, const QString &name);
    void deleteFolder(QUuid id);
    void toggleProjectStar(QUuid id);
    void moveProjectToFolder(QUuid id, QUuid folderID);
    void removeProjectFromFolder(QUuid id);
    void changeProjectType(QUuid id, AudioProjectType type);
    void toggleProjectArchive(QUuid id);

    // Opens a project only when the service has it as an audio project; the handler runs once, after
    // the action has ended successfully and while it is still current.
    void activateProject(QUuid id, WebsiteHomeProjectActivationOrigin origin,
                         ResolvedProjectHandler resolved);
    void cancelProjectActivation();

    // For tests.
    Generation generation() const { return m_generation; }
    Generation projectGeneration() const { return m_projectGeneration; }
    Generation mutationGeneration() const { return m_mutationGeneration; }
    bool hasStartedInitialLoad() const { return m_hasStartedInitialLoad; }
    const std::optional<WebsiteHomeFolderSelection> &projectsSnapshotSelection() const
    {
        return m_projectsSnapshotSelection;
    }
    const std::optional<TaskHandle> &loadTask() const { return m_loadTask; }
    const std::optional<TaskHandle> &projectLoadTask() const { return m_projectLoadTask; }
    const std::optional<TaskHandle> &mutationTask() const { return m_mutationTask; }

Q_SIGNALS:
    void changed();

private:
    // What one parallel part of a reload delivers: the summary or the folders, or its failure.
    struct LoadEvent
    {
        enum class Section { dashboard, folders };
        Section section = Section::dashboard;
        std::optional<WebsiteHomeFailure> failure; // none: loaded
        JSONObjectReply summary;
        QList<GeneratedAPI::FolderResponse> folders;
    };
    // Why an action's operation failed.
    struct MutationError
    {
        std::variant<APICallError, TokenStoreError, WebsiteHomeVideoUnavailableError,
                     WebsiteHomeUnsupportedProjectKindError>
            value;
        bool isCancelled() const;
        WebsiteHomeFailure failure() const;
    };
    using MutationOutcome = std::expected<WebsiteHomeMutationResult, MutationError>;
    using MutationOperation = std::function<QCoro::Task<MutationOutcome>(QString token, std::stop_token)>;

    template<class T> void publish(T &field, T value);
    void setDashboardState(WebsiteHomeDashboardState state);
    void setFoldersState(WebsiteHomeFoldersState state);
    void setProjectsState(WebsiteHomeProjectsState state);
    void sessionFailed();
    // Applies edit to the loaded projects section and to the snapshot's projects, each when loaded.
    void editLoadedProjects(const std::function<void(QList<GeneratedAPI::ProjectResponse> &)> &edit);

    static QCoro::Task<void> runReload(QPointer<LiveWebsiteHomeController> self, std::optional<QString> token,
                                       Generation generation, std::optional<WebsiteHomeSnapshot> previous,
                                       QList<GeneratedAPI::ProjectResponse> seed, std::stop_token stop);
    static QCoro::Task<void> runDashboardRefresh(QPointer<LiveWebsiteHomeController> self,
                                                 Generation generation, std::stop_token stop);
    void applyLoadEvent(const LoadEvent &event);
    void startProjectLoad(WebsiteHomeFolderSelection selection, QString token);
    void loadProjectsForSelection();
    static QCoro::Task<void> runProjectLoad(QPointer<LiveWebsiteHomeController> self,
                                            WebsiteHomeFolderSelection selection,
                                            std::optional<QString> token, Generation generation,
                                            std::stop_token stop);
    void supersedeProjectLoad();

    void refuseMutation();
    void runMutation(WebsiteHomeMutation mutation, MutationOperation operation,
                     ResolvedProjectHandler resolved = {});
    // A folder creation whose outcome is unknown: the service may hold it yet, so a creation of
    // the same name looks for it before sending anew.
    struct UnsettledFolderCreation
    {
        QString name;
        qint64 sortOrder = 0;
        QSet<QUuid> knownIDs; // the folders the home held when it was sent
    };
    // The first folder the service lists that `matches`: how a folder write whose reply was lost
    // finds out what the service holds.
    static QCoro::Task<std::expected<std::optional<GeneratedAPI::FolderResponse>, APICallError>>
    findListedFolder(std::shared_ptr<WebsiteHomeAPI> api,
                     std::function<bool(const GeneratedAPI::FolderResponse &)> matches, QString token,
                     std::stop_token stop);
    // The folder the creation made, if the service lists one of its name and sort order that the
    // home did not hold when it was sent.
    static QCoro::Task<std::expected<std::optional<GeneratedAPI::FolderResponse>, APICallError>>
    findCreatedFolder(std::shared_ptr<WebsiteHomeAPI> api, UnsettledFolderCreation creation, QString token,
                      std::stop_token stop);
    static QCoro::Task<void> runMutationTask(QPointer<LiveWebsiteHomeController> self, Generation generation,
                                             MutationOperation operation, ResolvedProjectHandler resolved,
                                             std::stop_token stop);
    void applyMutationResult(const WebsiteHomeMutationResult &result);
    void runProjectUpdate(WebsiteHomeMutation mutation, QUuid id, GeneratedAPI::ProjectUpdate update,
                          std::function<bool(const GeneratedAPI::ProjectResponse &)> shows);

    std::shared_ptr<WebsiteHomeAPI> m_api;
    std::shared_ptr<TokenStore> m_tokenStore;
    std::function<void()> m_sessionExpired;

    WebsiteHomeLoadState m_state;
    WebsiteHomeDashboardState m_dashboardState;
    WebsiteHomeFoldersState m_foldersState;
    WebsiteHomeProjectsState m_projectsState;
    WebsiteHomeFolderSelection m_folderSelection;
    std::optional<AudioProjectType> m_selectedType;
    QString m_query;
    WebsiteHomeSort m_sort = WebsiteHomeSort::created;
    WebsiteHomeLayout m_layout = WebsiteHomeLayout::grid;
    WebsiteHomeMutationState m_mutationState;

    std::optional<TaskHandle> m_loadTask;
    std::optional<TaskHandle> m_projectLoadTask;
    std::optional<TaskHandle> m_mutationTask;
    Generation m_generation = 0;
    Generation m_projectGeneration = 0;
    Generation m_mutationGeneration = 0;
    // A folder creation whose reply was lost and that a read of the folders did not find.
    std::optional<UnsettledFolderCreation> m_unsettledFolderCreation;
    // A folder deletion whose reply was lost and that a read of the folders did not settle: the
    // service may have removed the folder, so asking again is allowed once the home no longer
    // lists it.
    std::optional<QUuid> m_unsettledFolderDeletion;
    bool m_hasStartedInitialLoad = false;
    std::optional<WebsiteHomeFolderSelection> m_projectsSnapshotSelection;
};

} // namespace tavlin
