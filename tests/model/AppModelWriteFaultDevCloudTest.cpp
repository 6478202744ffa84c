#include "api/APIClient.h"
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/ExportOperations.h"
#include "api/operations/LiveAPIClientSignIn.h"
#include "api/operations/MaterialsOperations.h"
#include "api/operations/ProjectOperations.h"
#include "api/operations/SpeakerIdentityOperations.h"
#include "api/operations/StoryOperations.h"
#include "api/operations/StoryPlanOperations.h"
#include "api/operations/StoryWriteOperations.h"
#include "api/operations/TranscriptOperations.h"
#include "api/operations/UploadOperations.h"
#include "content/AudioExportController.h"
#include "model/AppModel.h"
#include "model/LiveWebsiteHomeController.h"

#include "AppModelTestAccess.h"
#include "DevCloudProcess.h"
#include "FakeSessionServices.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QSslCertificate>
#include <QTest>

#include <algorithm>
#include <functional>

namespace app_model_write_fault_dev_cloud_test {

using namespace tavlin;

namespace {

using Guard = AudioStoryRevisionGuardState;

// The client's time-out in this test, and the stand-in's delay that outlasts it.
constexpr auto clientTimeout = std::chrono::milliseconds(600);
constexpr int slowReplyMs = 1000;

// The real transport with a short time-out, so that a slow reply outlasts it within the test.
class ShortTimeoutTransport final : public HTTPTransport
{
public:
    explicit ShortTimeoutTransport(std::shared_ptr<HTTPTransport> inner) : inner_(std::move(inner)) {}

    QCoro::Task<HTTPSendResult> send(HTTPRequest request, qint64 maximumBytes, bool unbounded,
                                     std::stop_token stop) override
    {
        request.timeout = clientTimeout;
        return inner_->send(std::move(request), maximumBytes, unbounded, std::move(stop));
    }

private:
    std::shared_ptr<HTTPTransport> inner_;
};

template<class T> T waited(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// What the service holds, as its own reads and its control endpoint report it.
using Census = QMap<QString, QVariant>;

// What the user was told when the write ended.
struct Outcome
{
    bool succeeded = false;
    QString shown; // the failure, or what the success left on screen
};

// The user's side of a row: a model seeded with what the service holds, and the home and
// export owners over the same client.
struct Side
{
    std::unique_ptr<AppModel> model;
    std::unique_ptr<LiveWebsiteHomeController> home;
    std::unique_ptr<AudioExportController> exports;
};

struct Fixture;

struct Flow
{
    QString pattern; // of the write's route, with its method
    // What the row needs on the service before it starts (a folder to delete, say).
    std::function<void(Fixture &)> prepare;
    // Sends the write as the user's action would; `attempt` counts from 0 (a retry is 1).
    std::function<Outcome(Fixture &, Side &, int attempt)> write;
    // The census once the write has been applied exactly once.
    std::function<Census(const Fixture &, Census)> applied;
    // Whether the user's screen shows what the service holds for this flow.
    std::function<bool(Fixture &, Side &, const Census &)> shows;
    // Whether the user can act again (send the write again, or acknowledge and reload).
    std::function<bool(Side &)> canAct;
    // Prepares a second attempt after a failure, as the user's acknowledgement would.
    std::function<void(Side &)> acknowledge = [](Side &) {};
};

struct Fixture
{
    std::unique_ptr<test::DevCloudProcess> cloud;
    APIClient client; // short time-outs: the user's
    APIClient plain;  // the test's own reads
    QString token;
    QUuid project;
    QUuid file;
    QUuid story;
    QList<QUuid> segments;
    QUuid folder;       // renamed by the rows
    QUuid doomedFolder; // the folder a deletion row removes
    int row = 0;        // distinguishes the values each row writes

    QString rowTitle() const { return QStringLiteral("Cut %1").arg(row); }
    QString folderName() const { return QStringLiteral("Folder %1").arg(row); }
    double frameRate() const { return row % 2 ? 30.0 : 24.0; }
    QString segmentText() const { return QStringLiteral("Line %1 as corrected.").arg(row); }
    QString speakerName() const { return QStringLiteral("Voice %1").arg(row); }
    QString projectTitle() const { return QStringLiteral("Created %1").arg(row); }

    Census census()
    {
        // The reads run side by side.
        LiveAudioSpeakerIdentityAPI speakerAPI(plain);
        auto currentRead = currentMaterials(plain, project, token, {});
        auto detailRead = storyDetail(plain, project, file, story, token, {});
        auto versionsRead = stories(plain, project, file, token, {});
        auto filesRead = listProjectFiles(plain, project, token, {});
        auto projectsRead = listProjects(plain, token, {});
        auto foldersRead = listFolders(plain, token, {});
        auto settingsRead = exportSettings(plain, project, token, {});
        auto transcriptRead = transcript(plain, project, file, token, {});
        auto speakersRead = speakerAPI.read(project, file, token, {});

        Census c;
        const auto current = waited(std::move(currentRead));
        c[QStringLiteral("revision")] = current ? QVariant(current->revision) : QVariant();
        const auto detail = waited(std::move(detailRead));
        c[QStringLiteral("beats")] = detail ? QVariant(qint64(detail->beats.size())) : QVariant();
        c[QStringLiteral("title")] = detail ? QVariant(detail->title) : QVariant();
        const auto versions = waited(std::move(versionsRead));
        c[QStringLiteral("stories")] = versions ? QVariant(qint64(versions->size())) : QVariant();
        const auto files = waited(std::move(filesRead));
        c[QStringLiteral("files")] = files ? QVariant(qint64(files->size())) : QVariant();
        const auto projects = waited(std::move(projectsRead));
        c[QStringLiteral("projects")] = projects ? QVariant(qint64(projects->size())) : QVariant();
        QStringList titles;
        for (const auto &item : projects ? *projects : QList<GeneratedAPI::ProjectResponse>()) {
            titles << item.title;
            if (item.id == project)
                c[QStringLiteral("starred")] = item.isStarred;
        }
        titles.sort();
        c[QStringLiteral("project titles")] = titles;
        const auto folders = waited(std::move(foldersRead));
        QStringList names, folderIDs;
        for (const auto &item : folders ? *folders : QList<GeneratedAPI::FolderResponse>()) {
            names << item.name;
            folderIDs << item.id.toString();
            if (item.id == folder)
                c[QStringLiteral("renamed folder")] = item.name;
        }
        names.sort();
        c[QStringLiteral("folders")] = folders ? QVariant(names) : QVariant();
        c[QStringLiteral("doomed folder")] = folderIDs.contains(doomedFolder.toString());
        const auto settings = waited(std::move(settingsRead));
        c[QStringLiteral("export fps")] =
            settings && *settings ? QVariant((*settings)->frameRate) : QVariant(QStringLiteral("none"));
        const auto transcribed = waited(std::move(transcriptRead));
        c[QStringLiteral("first segment")] = transcribed && !transcribed->segments.isEmpty()
                                                 ? QVariant(transcribed->segments.first().text)
                                                 : QVariant();
        const auto speakers = waited(std::move(speakersRead));
        QStringList speakerNames;
        for (const auto &speaker : speakers ? speakers->speakers : QList<AudioSpeakerIdentity>())
            speakerNames << speaker.displayName.value_or(QString());
        c[QStringLiteral("speaker names")] = speakers ? QVariant(speakerNames) : QVariant();
        c[QStringLiteral("generations")] = qint64(cloud->generations().size());
        return c;
    }

    // A model that shows the project's story as the workspace would have read it.
    std::unique_ptr<AppModel> storyModel()
    {
        auto tokens = std::make_shared<test::ScriptedTokenStore>();
        tokens->token = token;
        auto materialsAPI = std::make_shared<LiveProjectCurrentMaterialsAPI>(client);
        auto storiesAPI = std::make_shared<LiveAudioStoriesAPI>(client);
        auto dependencies = test::modelDependencies(std::make_shared<LiveAPIClientSignIn>(client), tokens);
        dependencies.projectCurrentMaterialsAPI = materialsAPI;
        dependencies.audioStoriesAPI = storiesAPI;
        dependencies.audioStoryMutationAPI = std::make_shared<LiveAudioStoryMutationAPI>(client);
        dependencies.audioStoryPlanAPI = std::make_shared<LiveAudioStoryPlanAPI>(client);
        dependencies.audioTranscriptAPI = std::make_shared<LiveAudioTranscriptAPI>(client);
        dependencies.audioQuotesAPI = std::make_shared<LiveAudioQuotesAPI>(client);
        dependencies.audioTranscriptTextEditAPI = std::make_shared<LiveAudioTranscriptTextEditAPI>(client);
        dependencies.audioSpeakerIdentityAPI = std::make_shared<LiveAudioSpeakerIdentityAPI>(client);
        auto model = std::make_unique<AppModel>(std::move(dependencies));

        auto currentRead = currentMaterials(plain, project, token, {});
        auto listedRead = stories(plain, project, file, token, {});
        auto shownRead = storyDetail(plain, project, file, story, token, {});
        auto transcriptRead = transcript(plain, project, file, token, {});
        auto projectsRead = listProjects(plain, token, {});
        const auto current = waited(std::move(currentRead));
        auto listed = waited(std::move(listedRead));
        const auto shown = waited(std::move(shownRead));
        const auto transcribed = waited(std::move(transcriptRead));
        const auto projects = waited(std::move(projectsRead));
        if (!current || !listed || !shown || !transcribed || !projects)
            return nullptr;
        AppModelTestAccess::session(*model).state = SessionState::projects(*projects);
        sortStorySummaries(*listed);
        const qint64 revision = current->revision;
        model->setSelectedProjectID(project);
        const QUuid p = project, f = file;
        const AppModel::Generation session = AppModelTestAccess::session(*model).generation;
        model->publishMaterials([&](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{p, revision};
            d.resolvedAudio = ResolvedCloudAudioIdentity{p, f, revision, session};
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = p;
            d.cloudHydration = AudioCloudHydrationState::ready(f);
        });
        auto &content = AppModelTestAccess::content(*model);
        content.storiesProjectID = project;
        content.storiesState = AudioStoriesState{AudioStoriesState::Kind::loaded, *listed};
        content.storyDetailState = AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, *shown};
        content.transcriptState = AudioTranscriptState::loaded(*transcribed);
        AppModelTestAccess::refresh(*model).storyRevisionEvidence =
            AudioStoryRevisionEvidence{project, revision};
        AppModelTestAccess::refresh(*model).storyRevisionGuardState = Guard::available(project, revision);
        AppModelTestAccess::forgetSnapshot(*model);
        return model;
    }

    std::unique_ptr<LiveWebsiteHomeController> loadedHome()
    {
        auto tokens = std::make_shared<test::ScriptedTokenStore>();
        tokens->token = token;
        auto home =
            std::make_unique<LiveWebsiteHomeController>(std::make_shared<LiveWebsiteHomeAPI>(client), tokens);
        home->reloadHome(std::nullopt, std::nullopt);
        const bool loaded = QTest::qWaitFor(
            [&] {
                return home->state().loadedSnapshot() && !home->loadTask() && !home->projectLoadTask() &&
                       home->projectsState().kind == WebsiteHomeProjectsState::Kind::loaded;
            },
            10000);
        return loaded ? std::move(home) : nullptr;
    }
};

// The story-side model shows the service's revision, beats and title, and can write again.
bool modelShowsStory(Side &side, const Census &census, QUuid project)
{
    const AppModel &model = *side.model;
    const auto &detail = model.audioStoryDetailState().detail;
    const qint64 revision = census.value(QStringLiteral("revision")).toLongLong();
    const Guard guard = model.audioStoryRevisionGuardState();
    return detail && qint64(detail->beats.size()) == census.value(QStringLiteral("beats")).toLongLong() &&
           detail->title == census.value(QStringLiteral("title")).toString() &&
           (guard == Guard::available(project, revision) || guard == Guard::conflict(project, revision));
}

bool storyModelCanAct(Side &side)
{
    const Guard guard = side.model->audioStoryRevisionGuardState();
    return !side.model->audioStoryMutationOwner() &&
           (guard.kind == Guard::Kind::available || guard.kind == Guard::Kind::conflict);
}

void acknowledgeConflict(Side &side)
{
    if (side.model->audioStoryRevisionGuardState().kind == Guard::Kind::conflict)
        side.model->restoreStoryRevisionGuard();
}

Census nextRevision(Census c)
{
    c[QStringLiteral("revision")] = c.value(QStringLiteral("revision")).toLongLong() + 1;
    return c;
}

template<class R> Outcome storyOutcome(const R &result)
{
    if (result)
        return {true, result->kind == AudioStoryMutationSuccess::Kind::committed
                          ? QStringLiteral("committed")
                          : QStringLiteral("reloaded")};
    return {false, QStringLiteral("failure %1").arg(int(result.error()))};
}

Flow storyFlow(QString pattern, std::function<Outcome(Fixture &, Side &, int)> write,
               std::function<Census(const Fixture &, Census)> applied)
{
    return Flow{std::move(pattern),
                {},
                std::move(write),
                std::move(applied),
                [](Fixture &f, Side &side, const Census &c) { return modelShowsStory(side, c, f.project); },
                storyModelCanAct,
                acknowledgeConflict};
}

bool homeIdle(LiveWebsiteHomeController &home)
{
    return QTest::qWaitFor(
        [&] {
            return !home.mutationTask() && !home.loadTask() && !home.projectLoadTask() &&
                   home.mutationState().kind != WebsiteHomeMutationState::Kind::running;
        },
        10000);
}

bool homeShowsFolders(LiveWebsiteHomeController &home, const Census &census)
{
    if (!homeIdle(home) || !home.state().loadedSnapshot())
        return false;
    QStringList names;
    for (const auto &folder : home.state().loadedSnapshot()->folders)
        names << folder.name;
    names.sort();
    return names == census.value(QStringLiteral("folders")).toStringList();
}

Outcome homeOutcome(LiveWebsiteHomeController &home)
{
    if (!homeIdle(home))
        return {false, QStringLiteral("still running")};
    const WebsiteHomeMutationState &state = home.mutationState();
    if (state.kind == WebsiteHomeMutationState::Kind::failed)
        return {false, QStringLiteral("failure %1").arg(int(state.failure))};
    return {true, QStringLiteral("idle")};
}

const QMap<QString, Flow> &flows()
{
    static const QMap<QString, Flow> table{
        {QStringLiteral("beat insert"),
         storyFlow(
             QStringLiteral("POST */beats/from-segment"),
             [](Fixture &f, Side &side, int) {
                 return storyOutcome(
                     waited(side.model->applyStoryMutation(AudioStoryMutation::insertBeatFromSegment(
                         f.file, f.story, f.segments.value(f.row % 3), 0, false))));
             },
             [](const Fixture &, Census c) {
                 c[QStringLiteral("beats")] = c.value(QStringLiteral("beats")).toLongLong() + 1;
                 return nextRevision(c);
             })},
        {QStringLiteral("story rename"),
         storyFlow(
             QStringLiteral("PATCH */stories/*"),
             [](Fixture &f, Side &side, int) {
                 return storyOutcome(waited(side.model->applyStoryMutation(
                     AudioStoryMutation::rename(f.file, f.story, f.rowTitle()))));
             },
             [](const Fixture &f, Census c) {
                 c[QStringLiteral("title")] = f.rowTitle();
                 return nextRevision(c);
             })},
        {QStringLiteral("plan preferences"),
         storyFlow(
             QStringLiteral("PUT */story-plan-prefs"),
             [](Fixture &f, Side &side, int) {
                 GeneratedAPI::StoryPlanPrefsUpdateRequest prefs;
                 prefs.mode = f.row % 2 ? QStringLiteral("guide") : QStringLiteral("strict");
                 const qint64 revision = side.model->audioStoryRevisionGuardState().revision;
                 const auto saved = waited(side.model->saveStoryPlanPrefs(f.file, revision, prefs));
                 return saved ? Outcome{true, QStringLiteral("saved")}
                              : Outcome{false, QStringLiteral("failure %1").arg(int(saved.error()))};
             },
             [](const Fixture &, Census c) { return nextRevision(c); })},
        {QStringLiteral("include override"),
         storyFlow(
             QStringLiteral("POST */include-overrides"),
             [](Fixture &f, Side &side, int) {
                 const auto set = waited(side.model->setStoryPlanIncludeOverride(
                     f.file, f.segments.value(f.row % 3), QStringLiteral("manual"), true));
                 return set ? Outcome{true, QStringLiteral("saved")}
                            : Outcome{false, QStringLiteral("failure %1").arg(int(set.error()))};
             },
             [](const Fixture &, Census c) { return nextRevision(c); })},
        {QStringLiteral("folder create"),
         Flow{QStringLiteral("POST /api/folders"),
              {},
              [](Fixture &f, Side &side, int) {
                  side.home->createFolder(f.folderName());
                  return homeOutcome(*side.home);
              },
              [](const Fixture &f, Census c) {
                  QStringList names = c.value(QStringLiteral("folders")).toStringList();
                  names << f.folderName();
                  names.sort();
                  c[QStringLiteral("folders")] = names;
                  return c;
              },
              [](Fixture &, Side &side, const Census &c) { return homeShowsFolders(*side.home, c); },
              [](Side &side) { return homeIdle(*side.home) && side.home->state().loadedSnapshot(); }}},
        {QStringLiteral("project star"),
         Flow{QStringLiteral("PATCH /api/projects/*"),
              {},
              [](Fixture &f, Side &side, int) {
                  side.home->toggleProjectStar(f.project);
                  return homeOutcome(*side.home);
              },
              [](const Fixture &, Census c) {
                  c[QStringLiteral("starred")] = !c.value(QStringLiteral("starred")).toBool();
                  return c;
              },
              [](Fixture &f, Side &side, const Census &c) {
                  if (!homeIdle(*side.home))
                      return false;
                  const auto project = side.home->loadedProject(f.project);
                  return project && project->isStarred == c.value(QStringLiteral("starred")).toBool();
              },
              [](Side &side) { return homeIdle(*side.home) && side.home->state().loadedSnapshot(); }}},
        {QStringLiteral("transcript text"),
         storyFlow(
             QStringLiteral("PATCH */transcript/segments/*/text"),
             [](Fixture &f, Side &side, int) {
                 const auto &state = AppModelTestAccess::content(*side.model).transcriptState;
                 if (!state.transcript || state.transcript->segments.isEmpty())
                     return Outcome{false, QStringLiteral("no transcript")};
                 const auto edited = waited(side.model->editTranscriptText(AudioTranscriptTextEditRequest{
                     f.file, state.transcript->segments.first(), f.segmentText(),
                     side.model->audioStoryRevisionGuardState().revision}));
                 return edited ? Outcome{true, QStringLiteral("saved")}
                               : Outcome{false, QStringLiteral("failure %1").arg(int(edited.error()))};
             },
             [](const Fixture &f, Census c) {
                 c[QStringLiteral("first segment")] = f.segmentText();
                 return nextRevision(c);
             })},
        {QStringLiteral("speaker identities"),
         storyFlow(
             QStringLiteral("PATCH */speaker-identities"),
             [](Fixture &f, Side &side, int) {
                 const auto context = side.model->speakerIdentityContext();
                 if (!context)
                     return Outcome{false, QStringLiteral("no review")};
                 const auto envelope = waited(side.model->readSpeakerIdentities(*context));
                 if (!envelope || envelope->speakers.isEmpty())
                     return Outcome{false, QStringLiteral("no speakers")};
                 const auto saved = waited(side.model->saveSpeakerIdentities(
                     *context, envelope->sourceRevision,
                     {AudioSpeakerIdentityChange{envelope->speakers.first().id, f.speakerName(), {}, {}}},
                     std::nullopt));
                 return saved ? Outcome{true, QStringLiteral("saved")}
                              : Outcome{false, QStringLiteral("failed")};
             },
             [](const Fixture &f, Census c) {
                 QStringList names = c.value(QStringLiteral("speaker names")).toStringList();
                 if (!names.isEmpty())
                     names.first() = f.speakerName();
                 c[QStringLiteral("speaker names")] = names;
                 return nextRevision(c);
             })},
        {QStringLiteral("project create"),
         Flow{QStringLiteral("POST /api/projects"),
              {},
              [](Fixture &f, Side &side, int) {
                  side.model->createProject(f.projectTitle(), QString(), AudioProjectType::documentary);
                  const bool ended = QTest::qWaitFor(
                      [&] {
                          return side.model->projectCreationState().kind !=
                                 ProjectCreationState::Kind::creating;
                      },
                      10000);
                  const auto &state = side.model->projectCreationState();
                  if (!ended || state.kind != ProjectCreationState::Kind::created)
                      return Outcome{false, QStringLiteral("creation %1").arg(int(state.kind))};
                  return Outcome{true, QStringLiteral("created")};
              },
              [](const Fixture &f, Census c) {
                  QStringList titles = c.value(QStringLiteral("project titles")).toStringList();
                  titles << f.projectTitle();
                  titles.sort();
                  c[QStringLiteral("project titles")] = titles;
                  c[QStringLiteral("projects")] = c.value(QStringLiteral("projects")).toLongLong() + 1;
                  return c;
              },
              [](Fixture &f, Side &side, const Census &) {
                  const auto *listed = side.model->sessionState().as<SessionState::Projects>();
                  return listed && std::ranges::any_of(listed->projects, [&](const auto &project) {
                             return project.title == f.projectTitle();
                         });
              },
              [](Side &side) { return side.model->canCreateProject(); }}},
        {QStringLiteral("folder rename"),
         Flow{QStringLiteral("PATCH /api/folders/*"),
              {},
              [](Fixture &f, Side &side, int) {
                  side.home->renameFolder(f.folder, f.folderName());
                  return homeOutcome(*side.home);
              },
              [](const Fixture &f, Census c) {
                  QStringList names = c.value(QStringLiteral("folders")).toStringList();
                  names.replace(names.indexOf(c.value(QStringLiteral("renamed folder")).toString()),
                                f.folderName());
                  names.sort();
                  c[QStringLiteral("folders")] = names;
                  c[QStringLiteral("renamed folder")] = f.folderName();
                  return c;
              },
              [](Fixture &, Side &side, const Census &c) { return homeShowsFolders(*side.home, c); },
              [](Side &side) { return homeIdle(*side.home) && side.home->state().loadedSnapshot(); }}},
        {QStringLiteral("folder delete"),
         Flow{QStringLiteral("DELETE /api/folders/*"),
              [](Fixture &f) {
                  const auto made = waited(createFolder(f.plain, QStringLiteral("Doomed %1").arg(f.row),
                                                        5000 + f.row, f.token, {}));
                  f.doomedFolder = made ? made->id : QUuid();
              },
              [](Fixture &f, Side &side, int) {
                  side.home->deleteFolder(f.doomedFolder);
                  return homeOutcome(*side.home);
              },
              [](const Fixture &f, Census c) {
                  QStringList names = c.value(QStringLiteral("folders")).toStringList();
                  names.removeOne(QStringLiteral("Doomed %1").arg(f.row));
                  c[QStringLiteral("folders")] = names;
                  c[QStringLiteral("doomed folder")] = false;
                  return c;
              },
              [](Fixture &, Side &side, const Census &c) { return homeShowsFolders(*side.home, c); },
              [](Side &side) { return homeIdle(*side.home) && side.home->state().loadedSnapshot(); }}},
        {QStringLiteral("export settings"),
         Flow{QStringLiteral("PUT */export-settings"),
              {},
              [](Fixture &f, Side &side, int) {
                  side.exports->saveSettings(f.project, AudioExportDestination::resolve(), f.frameRate());
                  const bool ended =
                      QTest::qWaitFor([&] { return !side.exports->hasSettingsWriteTask(); }, 10000);
                  if (!ended)
                      return Outcome{false, QStringLiteral("still running")};
                  return side.exports->hasSettingsWriteFailure()
                             ? Outcome{false, QStringLiteral("write failed")}
                             : Outcome{true, QStringLiteral("saved")};
              },
              [](const Fixture &f, Census c) {
                  c[QStringLiteral("export fps")] = f.frameRate();
                  return c;
              },
              // The stage keeps the user's choice on screen whatever the write did; sending it
              // again is the way on.
              [](Fixture &, Side &side, const Census &) { return !side.exports->hasSettingsWriteFailure(); },
              [](Side &side) { return !side.exports->hasSettingsWriteTask(); }}},
    };
    return table;
}

} // namespace

// Every write flow of the client against the stand-in, under every fault a write can meet:
// the service applies it at most once, a success is never reported for a write the service
// does not hold, and the user is left with a state to act on that ends with the write applied
// once and shown.
class AppModelWriteFaultDevCloudTest : public QObject
{
    Q_OBJECT

    Fixture f_;

private Q_SLOTS:
    void initTestCase()
    {
        test::DevCloudProcess::Options options;
        options.tls = true;
        options.streamPauseMs = 0;
        f_.cloud = std::make_unique<test::DevCloudProcess>(options);
        QVERIFY2(f_.cloud->start(), qPrintable(f_.cloud->errorString()));
        f_.plain.baseURL = f_.cloud->baseUrl();
        f_.plain.transport = std::make_shared<URLSessionTransport>(
            std::make_shared<NetworkSession>(QSslCertificate::fromPath(f_.cloud->caCertificatePath())));
        f_.client.baseURL = f_.plain.baseURL;
        f_.client.transport = std::make_shared<ShortTimeoutTransport>(f_.plain.transport);
        const QByteArray token = f_.cloud->accessToken();
        f_.token = QString::fromLatin1(token);
        const QString project = f_.cloud->createProject(token, QStringLiteral("Write faults"));
        const QString file = f_.cloud->uploadFile(token, project, QStringLiteral("mix.m4a"),
                                                  QStringLiteral("audio/mp4"), QByteArray(4096, 'w'));
        QVERIFY(!file.isEmpty());
        QVERIFY(f_.cloud->waitForProcessing(token, project, file));
        QVERIFY(!f_.cloud->generateStory(token, project, file).isEmpty());
        f_.project = QUuid::fromString(project);
        f_.file = QUuid::fromString(file);
        const auto versions = waited(stories(f_.plain, f_.project, f_.file, f_.token, {}));
        QVERIFY(versions && !versions->isEmpty());
        f_.story = versions->first().id;
        const auto transcribed = waited(transcript(f_.plain, f_.project, f_.file, f_.token, {}));
        QVERIFY(transcribed && transcribed->segments.size() >= 3);
        for (const auto &segment : transcribed->segments)
            f_.segments << segment.id;
        const auto folder =
            waited(createFolder(f_.plain, QStringLiteral("Renamed by the rows"), 1000, f_.token, {}));
        QVERIFY(folder);
        f_.folder = folder->id;
    }

    void init() { QVERIFY(f_.cloud->clearFaults()); }

    void cleanupTestCase()
    {
        if (f_.cloud)
            QVERIFY(f_.cloud->stop());
    }

    void everyWriteUnderEveryFault_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("fault");
        for (auto it = flows().cbegin(); it != flows().cend(); ++it) {
            const QByteArray name = it.key().toUtf8();
            QTest::newRow(name + ", 503") << it.key() << QStringLiteral("503");
            QTest::newRow(name + ", dropped before applying") << it.key() << QStringLiteral("drop");
            QTest::newRow(name + ", dropped after applying") << it.key() << QStringLiteral("applied-drop");
            QTest::newRow(name + ", slow past the time-out")
                << it.key() << QStringLiteral("delay:%1").arg(slowReplyMs);
            QTest::newRow(name + ", malformed reply") << it.key() << QStringLiteral("applied-cut");
        }
    }

    void everyWriteUnderEveryFault()
    {
        QFETCH(QString, flow);
        QFETCH(QString, fault);
        const Flow &op = flows()[flow];
        ++f_.row;
        if (op.prepare)
            op.prepare(f_);

        Side side;
        side.model = f_.storyModel();
        QVERIFY(side.model);
        if (op.pattern.contains(u"/api/folders") || op.pattern.contains(u"/api/projects/")) {
            side.home = f_.loadedHome();
            QVERIFY(side.home);
        }
        auto tokens = std::make_shared<test::ScriptedTokenStore>();
        tokens->token = f_.token;
        side.exports =
            std::make_unique<AudioExportController>(std::make_shared<LiveAudioExportAPI>(f_.client), tokens);

        const Census before = f_.census();
        const Census once = op.applied(f_, before);
        QVERIFY(once != before);

        QVERIFY(f_.cloud->addFault(op.pattern, fault, 1));
        QElapsedTimer sent;
        sent.start();
        const Outcome first = op.write(f_, side, 0);
        // Until the stand-in has served the late request.
        if (fault.startsWith(u"delay:") && sent.elapsed() < slowReplyMs + 200)
            QTest::qWait(int(slowReplyMs + 200 - sent.elapsed()));
        QVERIFY(f_.cloud->clearFaults());
        const Census after = f_.census();
        // Applied at most once, and never reported as done when it was not.
        QVERIFY2(after == before || after == once, "the write was applied more than once or changed more");
        if (first.succeeded)
            QVERIFY2(after == once,
                     qPrintable(QStringLiteral("reported done (%1) but not applied").arg(first.shown)));

        // The user's way on: nothing when the screen already shows the applied write, else the
        // write again after acknowledging what the screen says.
        const bool retried = !(after == once && op.shows(f_, side, after));
        if (retried) {
            QVERIFY2(op.canAct(side),
                     qPrintable(QStringLiteral("stranded after \"%1\": nothing to act on").arg(first.shown)));
            op.acknowledge(side);
            const Outcome again = op.write(f_, side, 1);
            Q_UNUSED(again);
        }
        const Census settled = retried ? f_.census() : after;
        QVERIFY2(settled == once,
                 qPrintable(QStringLiteral("after \"%1\" and the user's retry the service holds "
                                           "the write %2")
                                .arg(first.shown, settled == before ? QStringLiteral("not at all")
                                                                    : QStringLiteral("twice"))));
        QVERIFY2(op.shows(f_, side, settled), "the screen does not show what the service holds");
    }
};

TAVLIN_TEST(AppModelWriteFaultDevCloudTest)

} // namespace app_model_write_fault_dev_cloud_test

#include "AppModelWriteFaultDevCloudTest.moc"
