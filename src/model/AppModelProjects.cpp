// The project list, the choice of the open project and project creation.
#include "model/AppModelFlowStates.h"

#include "api/LostWriteReply.h"
#include "api/TokenStore.h"
#include "model/CurrentMaterialsClassification.h"
#include "model/ProjectStorageHygiene.h"
#include "model/WebsiteHomeController.h"
#include "platform/LogCategories.h"

namespace tavlin {

namespace {

// Loads the session's project list, decides which project is open, and creates new projects. A
// load lists the projects, tidies local storage, looks up the user, settles the selection and
// publishes the session state, in that order; it then restores local work for the choice and
// starts cloud hydration or falls back to the stored processing identity. Creation checks and
// normalises its input, runs as a separate task and ends by opening the new project. After their
// awaits the coroutines compare the generations they were given with the model's current ones, so
// that a late reply does not overwrite a newer session or attempt.
const QString audioProjectKind = QStringLiteral("audio");
const QString tooManyRequestsText = QStringLiteral("Too many requests. Please try again later.");

bool isAudioProject(const GeneratedAPI::ProjectResponse &project)
{
    return project.projectKind == audioProjectKind;
}

// Keeps the previous choice only while it is still listed and still audio, otherwise takes the
// first audio project in list order. With B previous and a list of non-audio A, audio C, audio B
// the result is B; once B is gone it is C. An empty list, or one without audio projects, gives
// nullopt.
std::optional<QUuid> chooseProject(const QList<GeneratedAPI::ProjectResponse> &projects,
                                   const std::optional<QUuid> &previous)
{
    if (previous) {
        for (const auto &project : projects) {
            if (project.id == *previous && isAudioProject(project))
                return previous;
        }
    }
    for (const auto &project : projects) {
        if (isAudioProject(project))
            return project.id;
    }
    return std::nullopt;
}

// There is no default label: kinds without a failure of their own break out of the switch and
// become server, and so would a kind added later without a case.
ProjectCreationFailure creationFailure(const APIError &error)
{
    switch (error.kind) {
    case APIError::Kind::forbidden:
        return ProjectCreationFailure::forbidden;
    case APIError::Kind::rateLimited:
        return ProjectCreationFailure::rateLimited;
    case APIError::Kind::validation:
        return ProjectCreationFailure::validation;
    case APIError::Kind::invalidResponse:
    case APIError::Kind::decoding:
        return ProjectCreationFailure::invalidResponse;
    case APIError::Kind::transport:
        return ProjectCreationFailure::transport;
    case APIError::Kind::unauthorized:
    case APIError::Kind::contractUnavailable:
    case APIError::Kind::httpStatus:
        break;
    }
    return ProjectCreationFailure::server;
}

} // namespace

QCoro::Task<void> AppModel::loadProjects(QString token, Generation sessionGeneration)
{
    // The model can be destroyed while a call is awaited. The QPointer is then null, so it is
    // tested before isCurrentSession, which needs a living model.
    QPointer<AppModel> self(this);
    const Generation g = sessionGeneration;
    const auto apiClient = m_apiClient;
    const auto listed = co_await apiClient->listProjects(token, {});
    if (!self || !isCurrentSession(g))
        co_return;
    if (!listed) {
        const APIError *error = listed.error().apiError();
        if (error && error->kind == APIError::Kind::unauthorized) {
            co_await scheduleUnauthorizedSessionClear(g, false);
        } else if (error && error->kind == APIError::Kind::forbidden) {
            setSessionState(SessionState::accessDenied());
        } else if (error && error->kind == APIError::Kind::rateLimited) {
            // A failure that carries no APIError counts as offline too, which is also why the last
            // branch can use error without a null test.
            setSessionState(SessionState::failed(tooManyRequestsText));
        } else if (!error || error->kind == APIError::Kind::transport) {
            setSessionState(SessionState::offline(true));
            qCInfo(lcApp) << "project list unavailable due to transport failure";
        } else {
            setSessionState(SessionState::failed(error->errorDescription()));
        }
        co_return;
    }
    const QList<GeneratedAPI::ProjectResponse> projects = *listed;

    // Reached only after a successful listing, so a failed one is never taken for an empty set of
    // ids. The ids of non-audio projects go in as well, although such projects cannot be chosen
    // here.
    if (const auto hygiene = m_projectStorageHygiene) {
        QSet<QUuid> ids;
        ids.reserve(projects.size());
        for (const auto &project : projects)
            ids.insert(project.id);
        const ProjectStorageHygieneReport report = co_await hygiene->run(std::move(ids));
        if (!self || !isCurrentSession(g))
            co_return;
        qCInfo(lcApp, "project storage hygiene removed=%lld protected=%lld ignored=%lld failed=%lld",
               static_cast<long long>(report.removed), static_cast<long long>(report.protectedCount),
               static_cast<long long>(report.ignored), static_cast<long long>(report.failed));
    }

    const auto user = co_await apiClient->currentUser(token, {});
    if (!self || !isCurrentSession(g))
        co_return;
    // Two levels are tested: the call may fail, or succeed without a user. Either way the stored
    // user id stays as it was and the load goes on.
    if (user && user->has_value()) {
        m_session.authenticatedUserID = (*user)->id;
        publish(m_session.canAnalyzeAudioStories, true);
    }

    // Read after the awaits, so a project selected while the calls were running counts as the
    // previous one.
    const std::optional<QUuid> previous = m_projects.selectedProjectID;
    const std::optional<QUuid> chosen = chooseProject(projects, previous);
    // Switching drops project-local work, so a reload that settles on the same project must not go
    // through it.
    if (chosen != previous)
        switchProject(chosen, previous);

    // The whole list decides, not its audio part: a single non-audio project gives the projects
    // state with nothing selected.
    setSessionState(projects.isEmpty() ? SessionState::empty() : SessionState::projects(projects));

    if (m_websiteHome) {
        // The handler is set before the reload and remembers this load's generation. If it fires
        // after another session has begun, it does nothing instead of ending that session.
        m_websiteHome->setSessionExpired([self, g] {
            if (!self || !self->isCurrentSession(g))
                return;
            launchTask(nullptr, [self, g](std::stop_token) -> QCoro::Task<void> {
                if (self)
                    co_await self->handleUnauthorizedResponse(g);
            });
        });
        m_websiteHome->reloadHome(token, projects);
    }
    qCInfo(lcApp, "project list loaded: %lld items", static_cast<long long>(projects.size()));

    co_await refreshChosenProject(token, g, chosen, projects);
}

// The order matters: local work is dropped while the old selection is still in place, then the
// selection moves, then the stores are configured for it. A chosen value of nullopt closes the
// open project without opening another.
void AppModel::switchProject(std::optional<QUuid> chosen, std::optional<QUuid> previous)
{
    // A project that was open is closed for good; without one there is only local work to drop.
    resetProjectLocalWork(previous.has_value());
    setSelectedProjectID(chosen);
    configureProjectStores(chosen);
}

QCoro::Task<void> AppModel::refreshChosenProject(QString token, Generation sessionGeneration,
                                                 std::optional<QUuid> chosen,
                                                 QList<GeneratedAPI::ProjectResponse> projects)
{
    QPointer<AppModel> self(this);
    // The captured locals live in the coroutine frame and so last across suspensions, but the
    // members belong to the model, hence self comes first. Comparing the selection with chosen
    // also covers nullopt: opening a project in the meantime ends a refresh that began with none.
    auto isCurrent = [&] {
        return self && isCurrentSession(sessionGeneration) && m_projects.selectedProjectID == chosen;
    };
    if (!isCurrent())
        co_return;
    if (chosen) {
        co_await restoreLocalAudioBinding(*chosen);
        if (!isCurrent())
            co_return;
        const TaskHandle restore = startTimelineRestore(*chosen);
        // Waits for the timeline restore to end, so that cloud hydration does not start beside it.
        co_await restore.waitForFinished();
        if (!isCurrent())
            co_return;
        // With the materials API the hydration run takes over and the stored processing identity
        // is not consulted. Without the API, both the chosen and the unchosen case fall through to
        // the last call.
        if (m_refresh.currentMaterialsAPI) {
            startListedProjectHydration(*chosen, token, sessionGeneration);
            co_return;
        }
    } else if (m_refresh.currentMaterialsAPI) {
        // With no project chosen no hydration is started here, so hydration, lifecycle, XML and
        // timeline summary are put back to their resting values.
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.cloudHydration = AudioCloudHydrationState::idle();
        });
        publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.lifecycle.reset(); });
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.xml = CurrentXMLMaterialHydrationState::idle();
            draft.xmlStorageSHA256.reset();
        });
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.timelineSummary = ProjectTimelineSummaryState::idle();
        });
        co_return;
    }
    co_await restoreStoredProcessingIdentity(token, std::move(projects), sessionGeneration);
}

// Expects the materials API to be set, as refreshChosenProject checks before calling. It starts at
// most one run for a hydration generation.
void AppModel::startListedProjectHydration(QUuid projectID, QString token, Generation sessionGeneration)
{
    // This is a reference, so the test repeated after the reset reads the values the reset left
    // behind, not those from before it.
    const auto &started = m_audio.startedCloudHydrationGeneration;
    if (started && *started == m_audio.cloudHydrationGeneration)
        return; // a run of this generation is already under way
    resetCloudMaterialsState(false, std::nullopt);
    if (started && *started == m_audio.cloudHydrationGeneration)
        return;
    const Generation g = m_audio.cloudHydrationGeneration;
    // Marked before the run starts, so a repeated call returns at the first test. With 7 started
    // and 7 current nothing happens; once the current generation is 8, a new run may begin.
    m_audio.startedCloudHydrationGeneration = g;
    m_composer->openAuthoritativeRefreshWindow(g);
    beginStoryRevisionRecovery(projectID);
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.cloudHydration = AudioCloudHydrationState::syncing();
    });
    logCurrentMaterialsClassification(CurrentMaterialsClassification::resolving());
    publish(m_content.existingAudioRecoveryState, ExistingAudioRecoveryState{});
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.scenarioGenerationPins.reset();
        draft.scenarioGenerationAvailability =
            ScenarioGenerationAvailabilityState::of(ScenarioGenerationAvailabilityState::Kind::loading);
    });
    refreshAudioContentState(std::nullopt);
    const std::shared_ptr<ProjectCurrentMaterialsAPI> api = m_refresh.currentMaterialsAPI;
    // The timeline and upload generations are taken here, outside the task, so the run receives
    // the values that held when it was requested.
    const Generation timeline = m_xml.timelineGeneration;
    const Generation upload = m_audio.uploadGeneration;
    QPointer<AppModel> self(this);
    m_audio.cloudHydrationTask = startNamedTask(
        std::nullopt, std::nullopt,
        [self, projectID, g, api, token, sessionGeneration, timeline,
         upload](std::stop_token stop) -> QCoro::Task<void> {
            if (!self)
                co_return;
            co_await self->runAudioCloudHydration(projectID, g, api, token, sessionGeneration, std::nullopt,
                                                  false, AuthoritativeRefreshMarker{g, false}, timeline,
                                                  upload, std::nullopt, std::nullopt, stop);
        });
}

// Needs a listed session, empty or not; offline or access denied will not do. A failed or created
// creation state does not block, so a retry needs no acknowledgement first.
bool AppModel::canCreateProject() const
{
    if (m_projects.creationState.kind == ProjectCreationState::Kind::creating)
        return false;
    return m_session.state.is<SessionState::Projects>() || m_session.state.is<SessionState::Empty>();
}

void AppModel::createProject(QString title, QString keyPeople, AudioProjectType type)
{
    if (!canCreateProject())
        return;
    const std::optional<QString> normalizedTitle = normalizedProjectTitle(title);
    // A title that cannot be normalised is reported as a validation failure without starting a
    // task or sending a request.
    if (!normalizedTitle) {
        publish(m_projects.creationState, ProjectCreationState::failed(ProjectCreationFailure::validation));
        return;
    }
    const QStringList people = normalizedKeyPeople(keyPeople);
    m_projects.creationTask.cancel();
    // The new number sets this attempt apart from older ones, whose runs carry a lower number.
    const Generation creation = ++m_projects.creationGeneration;
    const Generation session = m_session.generation;
    // Published before the task is launched, so that a second call meets the creating state and is
    // turned away.
    publish(m_projects.creationState, ProjectCreationState::creating());

    QPointer<AppModel> self(this);
    m_projects.creationTask =
        launchTask(nullptr,
                   [self, creation, session, title = *normalizedTitle, people,
                    type](std::stop_token stop) -> QCoro::Task<void> {
                       if (self)
                           co_await self->runProjectCreation(creation, session, title, people, type, stop);
                   });
}

// Makes the project, or finds the one an earlier attempt made when its reply was lost, then checks
// it against the request and adds it to the list. A run that is stopped or outdated leaves without
// publishing; cancelProjectCreation, for one, publishes idle itself.
QCoro::Task<void> AppModel::runProjectCreation(Generation creation, Generation session, QString title,
                                               QStringList keyPeople, AudioProjectType type,
                                               std::stop_token stop)
{
    QPointer<AppModel> self(this);
    auto isCurrent = [&] { return self && !stop.stop_requested() && isCurrentCreation(creation, session); };
    // Touches members without testing self, so it may be called only after isCurrent has held with
    // no suspension in between.
    auto failWith = [&](ProjectCreationFailure failure) {
        publish(m_projects.creationState, ProjectCreationState::failed(failure));
        qCInfo(lcApp) << "project creation failed";
        m_projects.creationTask = {};
    };

    const auto tokenStore = m_tokenStore;
    const auto token = co_await tokenStore->read();
    if (!isCurrent())
        co_return;
    // A token store that cannot be read is reported as a transport failure and the session is
    // kept; a store that reads well but holds no token leads to the session clear.
    if (!token) {
        failWith(ProjectCreationFailure::transport);
        co_return;
    }
    if (!token->has_value()) {
        co_await scheduleUnauthorizedSessionClear(session, false);
        // Only self is tested, because the session clear may have outdated this run. The creating
        // state must still be left, or canCreateProject would go on refusing.
        if (self)
            publish(m_projects.creationState, ProjectCreationState::idle());
        co_return;
    }

    const auto apiClient = m_apiClient;
    // An empty people list matches only an absent one, not a list that is present but empty;
    // otherwise the names must agree in order. The same test serves the search for a lost project
    // and the check of the final reply.
    const auto matches = [&](const GeneratedAPI::ProjectResponse &project) {
        const bool keyPeopleMatch = keyPeople.isEmpty()
                                        ? !project.keyPeople.has_value()
                                        : project.keyPeople == std::optional<QStringList>(keyPeople);
        return project.title == title && keyPeopleMatch && project.projectType == rawValue(type) &&
               project.projectKind == audioProjectKind;
    };
    // A project of these settings that the service lists and that was not known before.
    const auto findMade =
        [&](QSet<QUuid> known) -> QCoro::Task<std::optional<GeneratedAPI::ProjectResponse>> {
        const auto listed = co_await apiClient->listProjects(**token, stop);
        if (!listed)
            co_return std::nullopt;
        // With p1 known, and p1 and p2 listed under the same settings, p2 is taken. Without the id
        // test the older p1 would pass for the new project.
        const auto it = std::ranges::find_if(
            *listed, [&](const auto &project) { return !known.contains(project.id) && matches(project); });
        co_return it == listed->end() ? std::nullopt : std::optional(*it);
    };
    std::optional<GeneratedAPI::ProjectResponse> madeEarlier;
    // Only an identical request takes up the earlier attempt. The search uses the ids recorded
    // then, because a list reloaded since may already contain the project being looked for.
    if (const auto &unsettled = m_projects.unsettledCreation; unsettled && unsettled->title == title &&
                                                              unsettled->keyPeople == keyPeople &&
                                                              unsettled->type == type) {
        madeEarlier = co_await findMade(unsettled->knownIDs);
        if (!isCurrent())
            co_return;
    }
    // The initial failure is only a starting value; both branches below replace it.
    APICallOutcome<GeneratedAPI::ProjectResponse> created(std::unexpect, APICallError(APIError::transport));
    if (madeEarlier)
        created = *madeEarlier;
    else
        created = co_await apiClient->createProject(title, keyPeople, type, **token, stop);
    if (!isCurrent())
        co_return;
    if (!created && isLostWriteReply(created.error())) {
        QSet<QUuid> known;
        if (const auto *listed = m_session.state.as<SessionState::Projects>()) {
            for (const auto &project : listed->projects)
                known.insert(project.id);
        }
        // The service may have made it: looked for at once, and again before a retry sends it anew.
        const auto made = co_await findMade(known);
        if (!isCurrent())
            co_return;
        if (made)
            created = *made;
        else
            m_projects.unsettledCreation = ProjectsFlow::UnsettledCreation{title, keyPeople, type, known};
    }
    // Runs after the search, so a project found there counts as created. The record survives only
    // while the outcome is still in doubt.
    if (created || !isLostWriteReply(created.error()))
        m_projects.unsettledCreation.reset();
    if (!created) {
        if (created.error().isCancelled())
            co_return;
        const APIError *error = created.error().apiError();
        if (!error) {
            failWith(ProjectCreationFailure::transport);
        } else if (error->kind == APIError::Kind::unauthorized) {
            co_await scheduleUnauthorizedSessionClear(session, false);
            if (self) {
                publish(m_projects.creationState, ProjectCreationState::idle());
                m_projects.creationTask = {};
            }
        } else {
            failWith(creationFailure(*error));
        }
        co_return;
    }

    const GeneratedAPI::ProjectResponse &project = *created;
    // A successful reply is not enough: a project that differs from the request is neither listed
    // nor opened.
    if (!matches(project)) {
        publish(m_projects.creationState,
                ProjectCreationState::failed(ProjectCreationFailure::invalidResponse));
        qCInfo(lcApp) << "project creation returned mismatched metadata";
        co_return;
    }

    QList<GeneratedAPI::ProjectResponse> projects;
    if (const auto *listed = m_session.state.as<SessionState::Projects>()) {
        projects = listed->projects;
        // The list is taken from the present state and may have been reloaded during the awaits. A
        // project already in it is replaced in place, so its id does not appear twice.
        auto existing =
            std::find_if(projects.begin(), projects.end(), [&](const auto &p) { return p.id == project.id; });
        if (existing != projects.end())
            *existing = project;
        else
            projects.append(project);
    } else if (m_session.state.is<SessionState::Empty>()) {
        projects = {project};
    } else {
        // The session left both list states during the call, so there is no list to add the
        // project to and it is not opened.
        publish(m_projects.creationState, ProjectCreationState::idle());
        co_return;
    }
    setSessionState(SessionState::projects(projects));
    openProject(project.id);
    publish(m_projects.creationState, ProjectCreationState::created(project.id));
    if (m_websiteHome)
        m_websiteHome->reloadHome(**token, projects);
    qCInfo(lcApp) << "audio project created";
}

// The generation is raised besides cancelling, so a reply that still arrives is recognised as
// outdated. The record of an unsettled creation is kept, and a later identical request still
// consults it.
void AppModel::cancelProjectCreation()
{
    m_projects.creationTask.cancel();
    m_projects.creationTask = {};
    ++m_projects.creationGeneration;
    publish(m_projects.creationState, ProjectCreationState::idle());
}

// With publishing false the state keeps its value. If that is creating, canCreateProject stays
// false until another state is published.
void AppModel::resetProjectCreation(bool publishing)
{
    m_projects.creationTask.cancel();
    m_projects.creationTask = {};
    ++m_projects.creationGeneration;
    if (publishing)
        publish(m_projects.creationState, ProjectCreationState::idle());
}

// Acts on created alone, so a late acknowledgement wipes neither a failure nor a creation in
// progress.
void AppModel::acknowledgeProjectCreation()
{
    if (m_projects.creationState.kind == ProjectCreationState::Kind::created)
        publish(m_projects.creationState, ProjectCreationState::idle());
}

} // namespace tavlin
