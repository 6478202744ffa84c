// Construction, published writes and their observers, activity checks.
#include "model/AppModel.h"

#include "model/ProjectStorageHygiene.h"
#include "model/WebsiteHomeController.h"
#include "session/TokenStore.h"

namespace tavlin {

AppModel::AppModel(AppModelDependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_apiClient(std::move(dependencies.apiClient))
    , m_tokenStore(std::move(dependencies.tokenStore))
    , m_projectStorageHygiene(std::move(dependencies.projectStorageHygiene))
    , m_websiteHomeAPI(std::move(dependencies.websiteHomeAPI))
    , m_websiteHome(std::move(dependencies.websiteHome))
    , m_clocks(AppModelClocks::withDefaults(std::move(dependencies.clocks)))
{
    Q_ASSERT(m_apiClient && m_tokenStore);
    m_session.tokenPersistence = dependencies.sessionTokenPersistence;
    m_engine.factory = std::move(dependencies.engineSidecarFactory);
}

AppModel::~AppModel()
{
    // Tasks hold the model weakly; stopping them keeps them from starting new work.
    for (const TaskHandle &task : std::as_const(m_projects.deletionTasks))
        task.cancel();
    m_projects.creationTask.cancel();
}

void AppModel::setSessionState(SessionState state)
{
    m_session.state = std::move(state);
    clearSessionProjects();
    Q_EMIT changed();
}

void AppModel::clearSessionProjects()
{
    const SessionState &state = m_session.state;
    if (const auto *projects = state.as<SessionState::Projects>())
        m_session.lastKnownGoodProjects = projects->projects;
    else if (state.is<SessionState::SignedOut>() || state.is<SessionState::Empty>()
             || state.is<SessionState::Unauthorized>())
        m_session.lastKnownGoodProjects.clear();
}

void AppModel::setSelectedProjectID(std::optional<QUuid> projectID)
{
    const std::optional<QUuid> previous = m_projects.selectedProjectID;
    m_projects.selectedProjectID = projectID;
    Q_EMIT changed();
    resetLocalTimelineAttachment(previous);
}

void AppModel::setEngineState(EngineState state)
{
    publish(m_engine.state, std::move(state));
}

bool AppModel::hasActiveProjectOperation() const
{
    return m_projects.updaterProjectWrites > 0 || m_projects.creationState.kind == ProjectCreationState::Kind::creating
           || !m_projects.deletionTasks.isEmpty();
}

} // namespace tavlin
