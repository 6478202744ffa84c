/*
 * Drives an AppModel against scripted fakes and checks how loading, creating, renaming, deleting
 * and opening projects change its session state and selection. A typical test queues a reply in a
 * fake's script, loads a project list through startWith, calls the model, and then compares the
 * public state. Replies must be queued before the call that consumes them. Where the state during
 * a request matters, a Gate holds the reply back until the test opens it. Creation runs in a task
 * the model keeps, so tests poll that task, while deletion and rename are coroutines that are
 * either awaited directly or launched side by side to overlap.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "OfflineCurrentMaterials.h"
#include "model/AppModel.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_projects_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Deleted = std::expected<QUuid, WebsiteHomeFailure>;

// Runs the event loop until the task finishes and hands back its result. A task held at a closed
// Gate would never return from here, which is why overlapping calls go through launchTask instead.
template<class T> T wait(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Gives the exact type the APICallError data columns need, since QTest matches a streamed value
// against the column's type.
APICallError failure(APIError error)
{
    return APICallError{error};
}

// Builds the reply to a creation request. An empty list of people becomes an absent field rather
// than an empty list, a difference the model acts on. The default type matches the
// AudioProjectType::wedding that most creation tests ask for.
GeneratedAPI::ProjectResponse created(const QString &title, QStringList keyPeople, QString type = QStringLiteral("wedding"))
{
    auto p = project(title);
    p.keyPeople = keyPeople.isEmpty() ? std::nullopt : std::optional(keyPeople);
    p.projectType = type;
    return p;
}

} // namespace

// Q_OBJECT in a .cpp file needs the generated .moc included at the end, or the slots are not known
// to QTest.
class AppModelProjectsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<FakeAPIClient> api_;
    // The fakes are shared with the model, so a test can change a script or count calls while the
    // model is using them.
    std::shared_ptr<FakeWebsiteHomeAPI> home_;
    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::unique_ptr<AppModel> model_;
    QList<GeneratedAPI::ProjectResponse> listed_;

    // Queues one list reply and runs the session start to its end, so the list and the selection
    // are settled on return. It can be called again on the same model, because each call brings
    // its own reply.
    void startWith(QList<GeneratedAPI::ProjectResponse> projects)
    {
        listed_ = projects;
        api_->listScript.queue.push_back(projects);
        wait(model_->startSession());
    }

    // createProject returns before the reply is handled, so the tests poll the task here. The
    // polling also runs the event loop, which the task needs to make progress.
    void waitForCreation()
    {
        QVERIFY(QTest::qWaitFor([&] { return model_->projectCreationTask().isFinished(); }));
    }

private Q_SLOTS:
    // QTest runs this before each test function and each data row, so no queued reply, call count
    // or model state carries over.
    void init()
    {
        api_ = std::make_shared<FakeAPIClient>();
        home_ = std::make_shared<FakeWebsiteHomeAPI>();
        tokens_ = std::make_shared<ScriptedTokenStore>();
        // With a token in the store, startSession gets as far as loading the list. The same string
        // is expected later as the token of the materials read.
        tokens_->token = QStringLiteral("saved");
        auto dependencies = modelDependencies(api_, tokens_);
        dependencies.websiteHomeAPI = home_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
    }

    void aListLoadHydratesTheChosenProjectWithItsToken()
    {
        auto materials = std::make_shared<OfflineCurrentMaterials>();
        auto dependencies = modelDependencies(api_, tokens_);
        dependencies.projectCurrentMaterialsAPI = materials;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        // The audio project stands second, behind a video one, so selecting it shows that the
        // choice goes by kind and not by position.
        const auto chosen = project(QStringLiteral("Audio"));
        startWith({project(QStringLiteral("Video"), QStringLiteral("video")), chosen});
        QCOMPARE(model_->selectedProjectID(), std::optional(chosen.id));
        // Hydration has its own task and may still be running when the session start has returned.
        QVERIFY(QTest::qWaitFor([&] { return model_->audioCloudHydrationTask().isFinished(); }));
        // Exactly one read, for the chosen project and with the stored token. It is recorded
        // although the read itself ends in a connection failure.
        QCOMPARE(materials->reads, (QList<std::pair<QUuid, QString>>{{chosen.id, QStringLiteral("saved")}}));
        QCOMPARE(model_->materials().cloudHydration,
                 AudioCloudHydrationState::failed(AudioCloudHydrationFailure::connectionUnavailable));

        // Without an audio project nothing is read and the cloud facets rest.
        startWith({project(QStringLiteral("Video"), QStringLiteral("video"))});
        QCOMPARE(model_->selectedProjectID(), std::nullopt);
        // Still the one read from the first load; the second load added none.
        QCOMPARE(materials->reads.size(), 1);
        QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::idle());
        QCOMPARE(model_->materials().xml, CurrentXMLMaterialHydrationState::idle());
    }

    // The limit is 255 Unicode scalars, counted after trimming, and at least one must remain.
    void titlesAreTrimmedAndCountedInScalars_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("spaces") << QStringLiteral("   \n") << false;
        QTest::newRow("256 letters") << QString(256, QLatin1Char('a')) << false;
        // 258 characters as typed but 255 once trimmed, so the row passes only if trimming comes
        // before counting.
        QTest::newRow("255 letters in spaces") << QStringLiteral("  ") + QString(255, QLatin1Char('a')) + QStringLiteral(" ") << true;
        // A letter with a combining accent is two scalars; an emoji outside the BMP is one.
        QTest::newRow("127 combined letters and one") << QStringLiteral("e\u0301").repeated(127) + QStringLiteral("e") << true;
        // 128 visible letters, but 128 x 2 = 256 scalars, one too many. The row above has 127 x 2
        // + 1 = 255 and just fits.
        QTest::newRow("128 combined letters") << QStringLiteral("e\u0301").repeated(128) << false;
        // Each emoji takes two UTF-16 units, so QString::size() is 510 here. Counting by size
        // would refuse a title that has only 255 scalars.
        QTest::newRow("255 emoji") << QStringLiteral("\U0001F3AC").repeated(255) << true;
    }

    void titlesAreTrimmedAndCountedInScalars()
    {
        QFETCH(QString, title);
        QFETCH(bool, accepted);
        QCOMPARE(normalizedProjectTitle(title).has_value(), accepted);
    }

    void keyPeopleAreSplitAtCommas()
    {
        // Splitting at the four commas gives five parts. Each is trimmed, the three that end up
        // empty are dropped, and the space inside "Bo Li" stays.
        QCOMPARE(normalizedKeyPeople(QStringLiteral(" Ann ,  Bo Li ,, ,")), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bo Li")}));
        QVERIFY(normalizedKeyPeople(QString()).isEmpty());
    }

    void creationOpensTheCreatedProject()
    {
        startWith({});
        QCOMPARE(model_->sessionState(), SessionState::empty());
        const auto p = created(QStringLiteral("Wedding"), {QStringLiteral("Ann"), QStringLiteral("Bo")});
        api_->createScript.queue.push_back(p);
        // The gate keeps the reply back so that the creating state can be observed before it is
        // replaced.
        api_->createScript.gate = std::make_shared<Gate>();
        // The spaces around the title and the trailing comma test the clean-up before sending: the
        // reply says "Wedding" with two people and still counts as a match.
        model_->createProject(QStringLiteral(" Wedding "), QStringLiteral("Ann, Bo,"), AudioProjectType::wedding);
        // The state changes inside the call itself, before the event loop runs again.
        QCOMPARE(model_->projectCreationState(), ProjectCreationState::creating());
        QVERIFY(model_->hasActiveProjectOperation());
        api_->createScript.gate->open();
        waitForCreation();
        QCOMPARE(api_->lastKeyPeople, (QStringList{QStringLiteral("Ann"), QStringLiteral("Bo")}));
        QCOMPARE(model_->sessionState(), SessionState::projects({p}));
        QCOMPARE(model_->selectedProjectID(), std::optional(p.id));
        QCOMPARE(model_->projectCreationState(), ProjectCreationState::created(p.id));
        // The created state stays until it is acknowledged; finishing the task does not clear it.
        model_->acknowledgeProjectCreation();
        QCOMPARE(model_->projectCreationState(), ProjectCreationState::idle());
    }

    void aCreatedProjectWithAKnownIdReplacesItInPlace()
    {
        const auto a = project(QStringLiteral("A"));
        const auto b = project(QStringLiteral("B"));
        startWith({a, b});
        auto renamed = created(QStringLiteral("A2"), {});
        // Taking over the id of a listed project makes the reply an update of A. It must replace A
        // at its position, neither appended after B nor listed twice.
        renamed.id = a.id;
        api_->createScript.queue.push_back(renamed);
        model_->createProject(QStringLiteral("A2"), QString(), AudioProjectType::wedding);
        waitForCreation();
        QCOMPARE(model_->sessionState(), SessionState::projects({renamed, b}));
    }

    // The request is always title "T", type wedding and the people of the row. Each reply departs
    // from it in a single point, so each row tests one comparison on its own.
    void creationRefusesWhatItDidNotAskFor_data()
    {
        QTest::addColumn<GeneratedAPI::ProjectResponse>("reply");
        QTest::addColumn<QString>("keyPeople");
        const QStringList ann{QStringLiteral("Ann")};
        auto kind = created(QStringLiteral("T"), ann);
        kind.projectKind = QStringLiteral("video");
        auto type = created(QStringLiteral("T"), ann, QStringLiteral("event"));
        QTest::newRow("kind") << kind << QStringLiteral("Ann");
        QTest::newRow("type") << type << QStringLiteral("Ann");
        // The reply's title is compared as it stands. A trailing space is enough to refuse it,
        // although the same space in user input would be trimmed.
        QTest::newRow("title") << created(QStringLiteral("T "), ann) << QStringLiteral("Ann");
        QTest::newRow("people missing") << created(QStringLiteral("T"), {}) << QStringLiteral("Ann");
        auto emptyList = created(QStringLiteral("T"), {});
        // Set by hand because created() turns an empty list into an absent one. When no people
        // were asked for, only the absent field is accepted.
        emptyList.keyPeople = QStringList{};
        QTest::newRow("empty list for none") << emptyList << QString();
    }

    void creationRefusesWhatItDidNotAskFor()
    {
        QFETCH(GeneratedAPI::ProjectResponse, reply);
        QFETCH(QString, keyPeople);
        const auto a = project(QStringLiteral("A"));
        startWith({a});
        api_->createScript.queue.push_back(reply);
        model_->createProject(QStringLiteral("T"), keyPeople, AudioProjectType::wedding);
        waitForCreation();
        QCOMPARE(model_->projectCreationState(), ProjectCreationState::failed(ProjectCreationFailure::invalidResponse));
        // A refused reply must not reach the list, not even as an extra entry.
        QCOMPARE(model_->sessionState(), SessionState::projects({a}));
    }

    void creationFailuresAreMapped_data()
    {
        QTest::addColumn<APICallError>("error");
        QTest::addColumn<ProjectCreationState>("expected");
        QTest::newRow("500") << failure(APIError::httpStatus(500)) << ProjectCreationState::failed(ProjectCreationFailure::server);
        QTest::newRow("403") << failure(APIError::forbidden) << ProjectCreationState::failed(ProjectCreationFailure::forbidden);
        QTest::newRow("decoding") << failure(APIError::decoding) << ProjectCreationState::failed(ProjectCreationFailure::invalidResponse);
        QTest::newRow("offline") << failure(APIError::transport) << ProjectCreationState::failed(ProjectCreationFailure::transport);
        // A 401 is reported through the session, which becomes unauthorized, so the creation
        // itself returns to idle instead of showing a failure.
        QTest::newRow("401") << failure(APIError::unauthorized) << ProjectCreationState::idle();
    }

    void creationFailuresAreMapped()
    {
        QFETCH(APICallError, error);
        QFETCH(ProjectCreationState, expected);
        startWith({project(QStringLiteral("A"))});
        api_->createScript.queue.push_back(std::unexpected(error));
        model_->createProject(QStringLiteral("T"), QString(), AudioProjectType::event);
        waitForCreation();
        QCOMPARE(model_->projectCreationState(), expected);
        // apiError() is tested before it is dereferenced. Only the 401 row goes on to check the
        // session.
        if (error.apiError() && *error.apiError() == APIError::unauthorized)
            QCOMPARE(model_->sessionState(), SessionState::unauthorized());
    }

    void aCancelledCreationIgnoresItsReply()
    {
        startWith({});
        api_->createScript.gate = std::make_shared<Gate>();
        api_->createScript.queue.push_back(created(QStringLiteral("T"), {}));
        model_->createProject(QStringLiteral("T"), QString(), AudioProjectType::wedding);
        QVERIFY(!model_->canCreateProject());
        // Cancelling happens while the reply is held at the gate, and the state is idle at once,
        // without waiting for the request to end.
        model_->cancelProjectCreation();
        QCOMPARE(model_->projectCreationState(), ProjectCreationState::idle());
        api_->createScript.gate->open();
        // There is no state change to wait for, so the event loop gets a short while in which a
        // late reply could wrongly add the project.
        QTest::qWait(20);
        QCOMPARE(model_->sessionState(), SessionState::empty());
        QCOMPARE(model_->projectCreationState(), ProjectCreationState::idle());

        // A blank title fails within the call: the state is compared without waiting for a task,
        // and no reply is queued for it.
        model_->createProject(QStringLiteral("   "), QString(), AudioProjectType::wedding);
        QCOMPARE(model_->projectCreationState(), ProjectCreationState::failed(ProjectCreationFailure::validation));
    }

    void deletionRemovesTheProjectAndClosesIt()
    {
        const auto a = project(QStringLiteral("A"));
        const auto b = project(QStringLiteral("B"));
        startWith({a, b});
        QCOMPARE(model_->selectedProjectID(), std::optional(a.id));
        home_->deleteScript.gate = std::make_shared<Gate>();
        std::optional<std::expected<QUuid, WebsiteHomeFailure>> first, second;
        QList<QUuid> callbacks;
        // The task runs up to the closed gate before launchTask returns, so the pending id can be
        // checked on the next line.
        launchTask("delete", [this, a, &first, &callbacks](std::stop_token) -> QCoro::Task<void> {
            first = co_await model_->deleteProject(a.id, [&callbacks](QUuid id) { callbacks.append(id); });
        });
        QCOMPARE(model_->pendingProjectDeletionIDs(), QSet<QUuid>{a.id});
        QVERIFY(model_->hasActiveProjectOperation());
        // The same project is already being deleted, so this call is refused without asking the
        // service. If it did ask, it would stop at the closed gate and this wait would never end.
        second = wait(model_->deleteProject(a.id));
        QCOMPARE(*second, std::unexpected(WebsiteHomeFailure::unavailable));
        home_->deleteScript.gate->open();
        QVERIFY(QTest::qWaitFor([&] { return first.has_value(); }));
        QCOMPARE(*first, Deleted(a.id));
        // The callback runs once, for the deletion that succeeded, and the refused second call
        // adds nothing.
        QCOMPARE(callbacks, QList{a.id});
        QCOMPARE(model_->sessionState(), SessionState::projects({b}));
        // Deleting the open project leaves nothing selected; the model does not move on to B.
        QCOMPARE(model_->selectedProjectID(), std::nullopt);
        QVERIFY(model_->pendingProjectDeletionIDs().isEmpty());
        QVERIFY(!model_->hasActiveProjectOperation());

        QCOMPARE(wait(model_->deleteProject(b.id)), Deleted(b.id));
        QCOMPARE(model_->sessionState(), SessionState::empty());
        // B has left the list, so a repeated deletion is refused. That makes two service calls in
        // all, one for A and one for B.
        QCOMPARE(wait(model_->deleteProject(b.id)), std::unexpected(WebsiteHomeFailure::unavailable));
        QCOMPARE(home_->deleteScript.calls, 2);
    }

    void deletionFailures_data()
    {
        QTest::addColumn<APICallError>("error");
        QTest::addColumn<WebsiteHomeFailure>("expected");
        // Only a 401 counts as a session failure. A 403 concerns the project alone and is treated
        // like a lost connection, leaving the session and the list as they were.
        QTest::newRow("401") << failure(APIError::unauthorized) << WebsiteHomeFailure::session;
        QTest::newRow("403") << failure(APIError::forbidden) << WebsiteHomeFailure::unavailable;
        QTest::newRow("offline") << failure(APIError::transport) << WebsiteHomeFailure::unavailable;
    }

    void deletionFailures()
    {
        QFETCH(APICallError, error);
        QFETCH(WebsiteHomeFailure, expected);
        const auto a = project(QStringLiteral("A"));
        startWith({a});
        home_->deleteScript.queue.push_back(std::unexpected(error));
        QCOMPARE(wait(model_->deleteProject(a.id)), std::unexpected(expected));
        // The pending mark has to go on failure as well, since a project still marked as pending
        // is refused when its deletion is tried again.
        QVERIFY(model_->pendingProjectDeletionIDs().isEmpty());
        if (expected == WebsiteHomeFailure::session)
            QCOMPARE(model_->sessionState(), SessionState::unauthorized());
        else
            QCOMPARE(model_->sessionState(), SessionState::projects({a}));
    }

    // A deletion that meets a project the service no longer has (an earlier attempt whose reply
    // was lost deleted it) ends as a deletion, not as a failure that leaves it listed for good.
    void aProjectTheServiceNoLongerHasIsDeleted()
    {
        const auto a = project(QStringLiteral("A"));
        const auto b = project(QStringLiteral("B"));
        startWith({a, b});
        home_->deleteScript.queue.push_back(std::unexpected(failure(APIError::httpStatus(404))));
        QList<QUuid> callbacks;
        // The error reply carries no id, so the result and the callback use the id that was asked
        // for.
        QCOMPARE(wait(model_->deleteProject(a.id, [&](QUuid id) { callbacks << id; })), Deleted(a.id));
        QCOMPARE(callbacks, QList{a.id});
        QCOMPARE(model_->sessionState(), SessionState::projects({b}));
        QVERIFY(model_->pendingProjectDeletionIDs().isEmpty());
    }

    void aSignOutDuringDeletionLeavesTheListAlone()
    {
        const auto a = project(QStringLiteral("A"));
        startWith({a});
        home_->deleteScript.gate = std::make_shared<Gate>();
        std::optional<std::expected<QUuid, WebsiteHomeFailure>> result;
        launchTask("delete", [this, a, &result](std::stop_token) -> QCoro::Task<void> {
            result = co_await model_->deleteProject(a.id);
        });
        // Signs out while the deletion is waiting at the gate, so its reply arrives after the
        // session it belongs to has ended.
        wait(model_->signOut());
        home_->deleteScript.gate->open();
        QVERIFY(QTest::qWaitFor([&] { return result.has_value(); }));
        // The late reply is reported as unavailable. Applying it would write a project list over
        // the signed-out state.
        QCOMPARE(*result, std::unexpected(WebsiteHomeFailure::unavailable));
        QCOMPARE(model_->sessionState(), SessionState::signedOut());
        QVERIFY(model_->pendingProjectDeletionIDs().isEmpty());
    }

    void deletingWithoutATokenEndsTheSession()
    {
        const auto a = project(QStringLiteral("A"));
        startWith({a});
        // The token goes away after the list has loaded, so the deletion must look it up again.
        // Finding none, it ends the session before any service call, as the count of 0 shows.
        tokens_->token.reset();
        QCOMPARE(wait(model_->deleteProject(a.id)), std::unexpected(WebsiteHomeFailure::session));
        QCOMPARE(model_->sessionState(), SessionState::unauthorized());
        QCOMPARE(home_->deleteScript.calls, 0);
    }

    void renameReplacesTheProjectInPlace()
    {
        const auto a = project(QStringLiteral("A"));
        const auto b = project(QStringLiteral("B"));
        startWith({a, b});
        auto renamed = a;
        renamed.title = QStringLiteral("New title");
        home_->updateScript.queue.push_back(renamed);
        QCOMPARE(wait(model_->renameProject(a.id, QStringLiteral("  New title "))),
                 (std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure>(renamed)));
        // The whole update is compared, with every field but the title left at its default. A
        // rename that also sent another field would fail here.
        GeneratedAPI::ProjectUpdate titleOnly;
        titleOnly.title = GeneratedAPI::PatchField<QString>::value(QStringLiteral("New title"));
        QCOMPARE(home_->lastUpdate, std::optional(titleOnly));
        QCOMPARE(model_->sessionState(), SessionState::projects({renamed, b}));
        // The remembered list must follow the visible one, or a later fall back to it would bring
        // the old title back.
        QCOMPARE(model_->lastKnownGoodProjects(), (QList{renamed, b}));
        // The count of running writes has to return to 0 once the rename is done.
        QCOMPARE(model_->updaterProjectWrites(), 0);
    }

    void renameRefusals_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("reply"); // 0 none sent, 1 other id, 2 other title, 3 other kind, 4 401
        QTest::addColumn<WebsiteHomeFailure>("expected");
        // Trimmed, this is the current title "A", so there is nothing to rename and no request is
        // sent.
        QTest::newRow("unchanged") << QStringLiteral(" A ") << 0 << WebsiteHomeFailure::unavailable;
        QTest::newRow("spaces") << QStringLiteral("  ") << 0 << WebsiteHomeFailure::unavailable;
        QTest::newRow("other project") << QStringLiteral("N") << 1 << WebsiteHomeFailure::unavailable;
        QTest::newRow("other title") << QStringLiteral("N") << 2 << WebsiteHomeFailure::unavailable;
        QTest::newRow("other kind") << QStringLiteral("N") << 3 << WebsiteHomeFailure::unavailable;
        QTest::newRow("401") << QStringLiteral("N") << 4 << WebsiteHomeFailure::session;
    }

    void renameRefusals()
    {
        QFETCH(QString, title);
        QFETCH(int, reply);
        QFETCH(WebsiteHomeFailure, expected);
        const auto a = project(QStringLiteral("A"));
        startWith({a});
        // Starts from a correct answer, with the same id and the trimmed title, and then spoils
        // the one point that the row names.
        auto answer = a;
        answer.title = title.trimmed();
        if (reply == 1)
            answer.id = QUuid::createUuid();
        if (reply == 2)
            answer.title = QStringLiteral("N!");
        if (reply == 3)
            answer.projectKind = QStringLiteral("video");
        if (reply == 4)
            home_->updateScript.queue.push_back(std::unexpected(failure(APIError::unauthorized)));
        else
            home_->updateScript.queue.push_back(answer);
        QCOMPARE(wait(model_->renameProject(a.id, title)), std::unexpected(expected));
        // For code 0 a good answer is still queued, so a request sent by mistake would succeed and
        // be noticed here and in the result above.
        QCOMPARE(home_->updateScript.calls, reply == 0 ? 0 : 1);
        QCOMPARE(model_->updaterProjectWrites(), 0);
        // A refused answer leaves the old title in the list. The 401 row is left out because it is
        // a session failure.
        if (expected == WebsiteHomeFailure::unavailable)
            QCOMPARE(model_->sessionState(), SessionState::projects({a}));
    }

    void openingProjectsRebindsTheirStores()
    {
        auto dependencies = modelDependencies(api_, tokens_);
        dependencies.projectAudioArtifactDirectory = [](QUuid id) -> std::optional<QString> {
            return QStringLiteral("/p/") + id.toString(QUuid::WithoutBraces);
        };
        // The factories below hold references to these lists, so the lists must outlive the model
        // that owns the factories.
        QList<QUuid> resolvers, sanitizers, previews;
        dependencies.projectLocalMediaResolver = [&resolvers](QUuid id) -> std::optional<LocalMediaResolver> {
            resolvers.append(id);
            return std::nullopt; // the in-memory resolver takes its place
        };
        dependencies.projectTimelineSanitizer = [&sanitizers](QUuid id) -> std::optional<TimelineSanitizer> {
            sanitizers.append(id);
            return std::nullopt;
        };
        // Returns a null store: opening a project has to work without one, as it does without a
        // resolver or a sanitizer.
        dependencies.projectTimelinePreviewSnapshotStore = [&previews](QUuid id) {
            previews.append(id);
            return std::shared_ptr<TimelinePreviewSnapshotStore>();
        };
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        const auto a = project(QStringLiteral("A"));
        const auto b = project(QStringLiteral("B"));
        const auto video = project(QStringLiteral("V"), QStringLiteral("video"));
        startWith({a, b, video});
        const auto folder = [](const GeneratedAPI::ProjectResponse &p) {
            return std::optional(QStringLiteral("/p/") + p.id.toString(QUuid::WithoutBraces));
        };
        // Loading the list already opened A, the first audio project, and so bound its folder
        // without a call to openProject.
        QCOMPARE(model_->audioArtifactDirectory(), folder(a));
        model_->openProject(b.id);
        QCOMPARE(model_->selectedProjectID(), std::optional(b.id));
        QCOMPARE(model_->audioArtifactDirectory(), folder(b));
        // Each factory is asked once per opened project, in the order of opening: A on load, then
        // B.
        QCOMPARE(resolvers, (QList{a.id, b.id}));
        QCOMPARE(sanitizers, (QList{a.id, b.id}));
        QCOMPARE(previews, (QList{a.id, b.id}));
        // Checked before the event loop runs again, so the restoration for B has begun but cannot
        // have finished.
        QCOMPARE(model_->localTimelineRestorationState(),
                 LocalTimelineRestorationState::make(LocalTimelineRestorationState::Kind::restoring, b.id));
        model_->openProject(video.id); // not an audio project: the open one closes
        QCOMPARE(model_->selectedProjectID(), std::nullopt);
        QCOMPARE(model_->audioArtifactDirectory(), std::nullopt);
        QCOMPARE(model_->localTimelineRestorationState(), LocalTimelineRestorationState::idle());

        // A fixed folder stays whatever opens.
        model_.reset(); // the factories above refer to this test's lists
        dependencies = modelDependencies(api_, tokens_);
        dependencies.audioArtifactDirectory = QStringLiteral("/fixed");
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        startWith({a, b});
        model_->openProject(b.id);
        QCOMPARE(model_->audioArtifactDirectory(), std::optional(QStringLiteral("/fixed")));
    }

    void openingWithoutAListClosesTheProject()
    {
        const auto a = project(QStringLiteral("A"));
        startWith({a});
        model_->openProject(a.id); // already open: nothing changes
        QCOMPARE(model_->selectedProjectID(), std::optional(a.id));
        // Puts the model into a state without a list directly, skipping the session start. The id
        // cannot be looked up now, so even the project that is already open gets closed.
        AppModelTestAccess::setSessionState(*model_, SessionState::loading());
        model_->openProject(a.id);
        QCOMPARE(model_->selectedProjectID(), std::nullopt);
        QCOMPARE(model_->localTimelineRestorationState(), LocalTimelineRestorationState::idle());
    }

    void anEarlierRenameLosesToALaterOne()
    {
        const auto a = project(QStringLiteral("A"));
        startWith({a});
        // One gate holds both renames, so the second begins before the first has its answer.
        home_->updateScript.gate = std::make_shared<Gate>();
        auto first = a, second = a;
        first.title = QStringLiteral("One");
        second.title = QStringLiteral("Two");
        // Replies are taken in the order they were queued, so "One" answers the first rename and
        // "Two" the second.
        home_->updateScript.queue.push_back(first);
        home_->updateScript.queue.push_back(second);
        std::optional<std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure>> r1, r2;
        launchTask("one", [this, a, &r1](std::stop_token) -> QCoro::Task<void> {
            r1 = co_await model_->renameProject(a.id, QStringLiteral("One"));
        });
        launchTask("two", [this, a, &r2](std::stop_token) -> QCoro::Task<void> {
            r2 = co_await model_->renameProject(a.id, QStringLiteral("Two"));
        });
        // Both writes count while they are in flight, not only the latest.
        QCOMPARE(model_->updaterProjectWrites(), 2);
        QVERIFY(model_->hasActiveProjectOperation());
        home_->updateScript.gate->open();
        QVERIFY(QTest::qWaitFor([&] { return r1 && r2; }));
        // The service accepted the first rename, but a later one had started by then, so its
        // answer is dropped and reported as unavailable. Otherwise the final title would depend on
        // which reply came last.
        QCOMPARE(*r1, std::unexpected(WebsiteHomeFailure::unavailable));
        QVERIFY(r2->has_value());
        QCOMPARE(model_->sessionState(), SessionState::projects({second}));
        QCOMPARE(model_->updaterProjectWrites(), 0);
    }
};

TAVLIN_TEST(AppModelProjectsTest)

} // namespace app_model_projects_test

#include "AppModelProjectsTest.moc"
