// Opening, switching and closing the open project, and rebinding its stores.
#include "model/AppModelFlowStates.h"

#include "model/WebsiteHomeController.h"

namespace tavlin {

namespace {

// The comparison is exact and case-sensitive. openProject applies it both when it merges a loaded
// project and when it picks the target, so a project of another kind is never selected there.
bool isOpenableProject(const GeneratedAPI::ProjectResponse &project)
{
    return project.projectKind == QLatin1String("audio");
}

} // namespace

// Selects the requested project if the session list holds it and it is openable; otherwise the
// result is the same as a request for none. The order is fixed: reset the old project's work, bind
// the stores, then start the new project's tasks.
void AppModel::openProject(std::optional<QUuid> projectID)
{
    if (projectID && m_websiteHome) {
        // A project loaded by the home controller may not be in the session list yet. It is merged
        // first because the lookup below searches only that list: with A listed and B loaded, the
        // list becomes A, B.
        if (const auto loaded = m_websiteHome->loadedProject(*projectID); loaded && isOpenableProject(*loaded)) {
            if (const auto *listed = m_session.state.as<SessionState::Projects>()) {
                const bool present = std::any_of(listed->projects.begin(), listed->projects.end(),
                                                 [&](const auto &p) { return p.id == loaded->id; });
                if (!present) {
                    QList<GeneratedAPI::ProjectResponse> projects = listed->projects;
                    projects.append(*loaded);
                    setSessionState(SessionState::projects(std::move(projects)));
                }
            } else if (m_session.state.is<SessionState::Empty>()) {
                setSessionState(SessionState::projects({*loaded}));
            }
        }
    }

    // Taken before setSelectedProjectID overwrites it, since both the closing and the switching
    // branch need the old value.
    const std::optional<QUuid> previous = m_projects.selectedProjectID;
    // Read after the merge, because setSessionState may have replaced the state that an earlier
    // pointer referred to.
    const auto *listed = m_session.state.as<SessionState::Projects>();
    auto forgetLocalProvenanceAndLifecycle = [this] {
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.localProvenance = MaterialsLocalAudioProvenance::unknown;
        });
        publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.lifecycle.reset(); });
    };
    if (!listed) {
        setSelectedProjectID(std::nullopt);
        publish(m_timeline.restorationState, LocalTimelineRestorationState::idle());
        forgetLocalProvenanceAndLifecycle();
        // Local work is reset only if a project was open, while the stores below are unbound in
        // either case.
        if (previous)
            resetProjectLocalWork(true);
        configureProjectStores(std::nullopt);
        m_composer->updateContext(std::nullopt);
        return;
    }

    std::optional<QUuid> target;
    if (projectID) {
        const bool openable = std::any_of(listed->projects.begin(), listed->projects.end(), [&](const auto &p) {
            return p.id == *projectID && isOpenableProject(p);
        });
        if (openable)
            target = projectID;
    }
    setSelectedProjectID(target);
    // Opening the project that is already open ends here and keeps its running work. The same
    // holds when nothing was open and the request resolves to nothing.
    if (target == previous)
        return;

    forgetLocalProvenanceAndLifecycle();
    publish(m_timeline.persistenceFailure, std::nullopt);
    cancelMaterialsAudioDeduplication();
    resetProjectCreation(true);
    ++m_projects.mutationGeneration;
    refreshCurrentMaterialsReset();
    resetProjectLocalWork(false);
    // After the reset of the previous project's timeline, which would clear it again.
    publish(m_timeline.restorationState,
            target ? LocalTimelineRestorationState::make(LocalTimelineRestorationState::Kind::restoring, *target)
                   : LocalTimelineRestorationState::idle());
    // Bound after the old project's work is reset and before the two starts below, which act for
    // the new project.
    configureProjectStores(m_projects.selectedProjectID);
    if (target) {
        startTimelineRestore(*target);
        startProjectMaterialsTask(*target);
    }
}

} // namespace tavlin
