/*
 * Tests the re-read of the story revision with scripted services. A refresh sets the guard to
 * recovering, then reads the token, the materials, the story list and, if the loaded story is
 * still listed, its detail. List and detail are published only after every needed read has passed
 * its checks, so a failure keeps what was shown and a superseded refresh changes nothing. Before
 * each test arrange builds a consistent state at revision 7 with the service at 9, and the test
 * changes one part of it. Gates hold a read open so that the model can change in the middle of a
 * refresh.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ScriptedCurrentMaterials.h"
#include "ScriptedStories.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <functional>

namespace app_model_story_revision_refresh_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;
using Guard = AudioStoryRevisionGuardState;
using ModelChange = std::function<void(AppModel &)>;
using ServiceScript =
    std::function<void(ScriptedCurrentMaterials &, ScriptedStories &, ScriptedTokenStore &)>;

// One hour after storyNoon, so a story with this date is the newest in the list.
const QDateTime storyLater = storyNoon.addSecs(3600);

// Describes a resolved, ready audio; the defaults fit the arranged project and file, so a row can
// alter a single property.
ProjectCurrentMaterials serverMaterials(qint64 revision, QUuid project = projectA, QUuid file = fileF)
{
    ProjectCurrentMaterials current;
    current.projectID = project;
    current.revision = revision;
    current.audio = {CurrentMaterialIdentityState::resolved, file, FileLifecycleStatus::ready, std::nullopt};
    return current;
}

// Works on its own copy. Different titles tell the detail shown before a refresh from the one read
// again, though both have the same id.
AudioStoryDetail titled(AudioStoryDetail detail, QString title)
{
    detail.title = std::move(title);
    return detail;
}

} // namespace

// The user's re-read of the story revision from the scripts stage.
class AppModelStoryRevisionRefreshTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // The services are shared with the model, so a test can script them and read their counters,
    // even after the model is gone.
    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::shared_ptr<ScriptedCurrentMaterials> current_;
    std::shared_ptr<ScriptedStories> stories_;
    QList<Guard> guards_; // every published guard state that differs from the one before

    // These two constants both set the starting state and serve as the expected value when a
    // refresh must leave it alone.
    const AudioStoriesState shownList{AudioStoriesState::Kind::loaded, {storySummary(storyA)}};
    const AudioStoryDetailState shownDetail{
        AudioStoryDetailState::Kind::loaded, {}, titled(storyDetailOf(storyA), QStringLiteral("Shown"))};

    // Project A at revision 7 with file F processed, story A shown, the guard available; the service
    // answers revision 9 and three versions, story A's detail among them.
    void arrange()
    {
        // The setter runs before the direct writes below, which then hold whatever it changed.
        model_->setSelectedProjectID(projectA);
        auto &materials = Access::materials(*model_);
        materials.revision = ProjectMaterialsRevision{projectA, 7};
        // The audio identity carries the same revision 7 and the current session generation, so it
        // belongs to the arranged state and not to an earlier one.
        materials.resolvedAudio =
            ResolvedCloudAudioIdentity{projectA, fileF, 7, Access::session(*model_).generation};
        materials.cloudHydration = AudioCloudHydrationState::ready(fileF);
        materials.upload = AudioUploadState::processing(fileF);
        materials.processing = AudioProcessingState::ready();
        materials.processingProjectID = projectA;
        Access::refresh(*model_).storyRevisionEvidence = AudioStoryRevisionEvidence{projectA, 7};
        Access::refresh(*model_).storyRevisionGuardState = Guard::available(projectA, 7);
        // The list has its own project id beside the selection, and both must name A for the list
        // to belong to the project.
        Access::content(*model_).storiesProjectID = projectA;
        Access::content(*model_).storiesState = shownList;
        Access::content(*model_).storyDetailState = shownDetail;
        // Two above the evidence, so a successful refresh cannot be confused with the untouched
        // state.
        current_->reply = serverMaterials(9);
        // Out of order on purpose: B, A, then the newest, C. The model has to sort them.
        stories_->list = QList<AudioStorySummary>{storySummary(storyB), storySummary(storyA),
                                                  storySummary(storyC, storyLater)};
        // Only story A gets a detail, as it is the one shown.
        stories_->details.insert(storyA, titled(storyDetailOf(storyA), QStringLiteral("Reloaded")));
        // Cleared last, so the record holds only what the test itself causes.
        guards_.clear();
    }

    bool refreshAndSettle()
    {
        model_->refreshStoryRevision();
        return settle();
    }
    // Waits for the refresh the model holds at the time of the call. The handle is asked for again
    // afterwards, so the result is false if another, unfinished refresh has taken its place. A
    // test that needs a superseded refresh must keep that handle itself.
    bool settle()
    {
        QCoro::waitFor(model_->audioStoryRevisionRefreshTask().waitForFinished());
        return model_->audioStoryRevisionRefreshTask().isFinished();
    }
    // Clearing the session goes on after the guard has changed, so this waits up to a second for
    // both the token's removal and the unauthorized state.
    bool sessionCleared() const
    {
        return QTest::qWaitFor(
            [&] { return tokens_->removals > 0 && model_->sessionState() == SessionState::unauthorized(); },
            1000);
    }
    // A failed comparison here leaves only this helper: the test is marked as failed, but the
    // caller goes on to its next check.
    void verifyListAndDetailKept() const
    {
        QCOMPARE(model_->audioStoriesState(), shownList);
        QCOMPARE(model_->audioStoryDetailState(), shownDetail);
        QCOMPARE(model_->audioStoriesProjectID(), std::optional(projectA));
    }

private Q_SLOTS:
    void init()
    {
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("token");
        current_ = std::make_shared<ScriptedCurrentMaterials>();
        stories_ = std::make_shared<ScriptedStories>();
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        dependencies.projectCurrentMaterialsAPI = current_;
        dependencies.audioStoriesAPI = stories_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        // Connected before arrange, so anything arrange publishes is recorded as well, until it
        // clears the record at its end.
        connect(model_.get(), &AppModel::changed, this, [this] {
            const Guard guard = model_->audioStoryRevisionGuardState();
            if (guards_.isEmpty() || guards_.last() != guard)
                guards_ << guard;
        });
        arrange();
    }
    void cleanup()
    {
        // A failed check may leave a read held; every gate that is set is opened before the model
        // goes.
        for (const auto &gate : {current_->gate, stories_->listGate, stories_->detailGate, tokens_->readGate})
            if (gate)
                gate->open();
        model_.reset();
    }

    void aRefreshRepublishesTheStoriesAtTheServersRevision_data()
    {
        QTest::addColumn<std::optional<AudioStoryRevisionEvidence>>("evidence");
        QTest::addColumn<qint64>("serverRevision");
        QTest::newRow("newer than the evidence")
            << std::optional(AudioStoryRevisionEvidence{projectA, 7}) << 9ll;
        // The evidence is an inclusive lower bound: a service still at 9 confirms evidence at 9.
        QTest::newRow("equal to the evidence")
            << std::optional(AudioStoryRevisionEvidence{projectA, 9}) << 9ll;
        // Evidence 20 belongs to project B and is no bound for project A, so 9 is accepted
        // although it is lower.
        QTest::newRow("evidence of another project, higher")
            << std::optional(AudioStoryRevisionEvidence{projectB, 20}) << 9ll;
        // Without evidence there is no bound, and 0 is a valid revision; a negative one is refused
        // in another test.
        QTest::newRow("no evidence") << std::optional<AudioStoryRevisionEvidence>() << 0ll;
    }
    void aRefreshRepublishesTheStoriesAtTheServersRevision()
    {
        QFETCH(std::optional<AudioStoryRevisionEvidence>, evidence);
        QFETCH(qint64, serverRevision);
        // Overrides the evidence set by arrange; the guard still says available at 7 when the
        // refresh starts.
        Access::refresh(*model_).storyRevisionEvidence = evidence;
        current_->reply = serverMaterials(serverRevision);
        const quint64 generation = model_->audioStoryRevisionRefreshGeneration();

        model_->refreshStoryRevision();
        // Guard and generation change before the call returns, so a second caller already sees the
        // recovery.
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::recovering(projectA));
        QCOMPARE(model_->audioStoryRevisionRefreshGeneration(), generation + 1);
        QVERIFY(settle());

        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, serverRevision));
        // The evidence is replaced as a whole, project included, so project B's 20 is gone after
        // that row.
        QCOMPARE(model_->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{projectA, serverRevision}));
        QCOMPARE(model_->audioStoriesProjectID(), std::optional(projectA));
        // Newest first; equal dates by the ascending text of the identifiers.
        const QList<AudioStorySummary> sorted{storySummary(storyC, storyLater), storySummary(storyA),
                                              storySummary(storyB)};
        // Scripted as B, A, C: C is an hour later and comes first, A and B share a date and follow
        // by id.
        QCOMPARE(model_->audioStoriesState(), (AudioStoriesState{AudioStoriesState::Kind::loaded, sorted}));
        QCOMPARE(model_->audioStoryDetailState().detail->title, QStringLiteral("Reloaded"));
        // The list has three stories, but only the detail of the one shown is read again.
        QCOMPARE(stories_->detailRequests, QList<QUuid>{storyA});
        QCOMPARE(stories_->lastToken, QStringLiteral("token"));
        // One refresh reads the materials and the list once each, with no second materials read
        // after the list.
        QCOMPARE(current_->calls, 1);
        QCOMPARE(stories_->listCalls, 1);
    }

    void theDetailFollowsWhatWasShown_data()
    {
        QTest::addColumn<ModelChange>("shown");
        QTest::addColumn<QList<AudioStorySummary>>("listed");
        // Story A is shown but the service lists only B, so the detail is dropped without asking
        // for it.
        QTest::newRow("shown story gone from the list")
            << ModelChange([](AppModel &) {}) << QList<AudioStorySummary>{storySummary(storyB)};
        // Story A is listed, yet its detail had not been loaded, so there is nothing to read again
        // and the loading state ends empty.
        QTest::newRow("detail still loading") << ModelChange([](AppModel &m) {
            Access::content(m).storyDetailState =
                AudioStoryDetailState{AudioStoryDetailState::Kind::loading, storyA, {}};
        }) << QList<AudioStorySummary>{storySummary(storyA)};
        // An empty list is a valid answer, published as loaded with no stories.
        QTest::newRow("empty list") << ModelChange([](AppModel &) {}) << QList<AudioStorySummary>{};
    }
    void theDetailFollowsWhatWasShown()
    {
        QFETCH(ModelChange, shown);
        QFETCH(QList<AudioStorySummary>, listed);
        // Runs after arrange, so a row changes just the part it is about.
        shown(*model_);
        stories_->list = listed;
        QVERIFY(refreshAndSettle());
        QCOMPARE(model_->audioStoriesState(), (AudioStoriesState{AudioStoriesState::Kind::loaded, listed}));
        // The default state means that no story is shown.
        QCOMPARE(model_->audioStoryDetailState(), AudioStoryDetailState{});
        QVERIFY(stories_->detailRequests.isEmpty());
        // Losing the shown detail is no failure: the refresh still ends at the service's revision
        // 9.
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 9));
    }

    void aReplyThatDoesNotDescribeTheProjectMarksTheGuardUnavailable_data()
    {
        QTest::addColumn<ServiceScript>("script");
        // Builds a script that keeps project A and revision 9 and varies the audio alone, so a
        // refusal can come only from the audio.
        const auto audio = [](CurrentMaterialIdentityState state, std::optional<QUuid> file,
                              std::optional<FileLifecycleStatus> lifecycle) {
            return ServiceScript([=](ScriptedCurrentMaterials &c, ScriptedStories &, ScriptedTokenStore &) {
                ProjectCurrentMaterials materials = serverMaterials(9);
                materials.audio = {state, file, lifecycle, std::nullopt};
                c.reply = materials;
            });
        };
        QTest::newRow("empty token") << ServiceScript([](ScriptedCurrentMaterials &, ScriptedStories &,
                                                         ScriptedTokenStore &t) { t.token = QString(); });
        QTest::newRow("token store error")
            << ServiceScript([](ScriptedCurrentMaterials &, ScriptedStories &, ScriptedTokenStore &t) {
                   t.readFailure = TokenStoreError::invalidData;
               });
        QTest::newRow("materials read fails")
            << ServiceScript([](ScriptedCurrentMaterials &c, ScriptedStories &, ScriptedTokenStore &) {
                   c.reply = std::unexpected(APICallError{APIError::transport});
               });
        QTest::newRow("list read fails")
            << ServiceScript([](ScriptedCurrentMaterials &, ScriptedStories &s, ScriptedTokenStore &) {
                   s.list = std::unexpected(APICallError{APIError::httpStatus(500)});
               });
        QTest::newRow("detail read fails") << ServiceScript(
            [](ScriptedCurrentMaterials &, ScriptedStories &s, ScriptedTokenStore &) { s.details.clear(); });
        QTest::newRow("materials of another project")
            << ServiceScript([](ScriptedCurrentMaterials &c, ScriptedStories &, ScriptedTokenStore &) {
                   c.reply = serverMaterials(9, projectB);
               });
        // The revision -1 is refused for being below zero; 0 is accepted in the republishing test.
        QTest::newRow("negative revision")
            << ServiceScript([](ScriptedCurrentMaterials &c, ScriptedStories &, ScriptedTokenStore &) {
                   c.reply = serverMaterials(-1);
               });
        // The service answers 6 while the evidence for the same project stands at 7, so the reply
        // is behind what is already known.
        QTest::newRow("older than the evidence")
            << ServiceScript([](ScriptedCurrentMaterials &c, ScriptedStories &, ScriptedTokenStore &) {
                   c.reply = serverMaterials(6);
               });
        // Project and revision are right, but the stories on screen belong to file F, not G.
        QTest::newRow("audio of another file")
            << ServiceScript([](ScriptedCurrentMaterials &c, ScriptedStories &, ScriptedTokenStore &) {
                   c.reply = serverMaterials(9, projectA, fileG);
               });
        QTest::newRow("audio empty") << audio(CurrentMaterialIdentityState::empty, std::nullopt,
                                              std::nullopt);
        QTest::newRow("audio unresolved")
            << audio(CurrentMaterialIdentityState::unresolved, std::nullopt, std::nullopt);
        // The reply contradicts itself: the audio is called resolved but names no file.
        QTest::newRow("audio invalid")
            << audio(CurrentMaterialIdentityState::resolved, std::nullopt, std::nullopt);
        // One foreign story is enough: A belongs to file F, but B names file G, and the whole list
        // is refused.
        QTest::newRow("a listed story of another file") << ServiceScript([](ScriptedCurrentMaterials &,
                                                                            ScriptedStories &s,
                                                                            ScriptedTokenStore &) {
            s.list = QList<AudioStorySummary>{storySummary(storyA), storySummary(storyB, storyNoon, fileG)};
        });
        // Details are stored under the requested id, so the request for A is answered with a
        // detail that calls itself B.
        QTest::newRow("detail of another story")
            << ServiceScript([](ScriptedCurrentMaterials &, ScriptedStories &s, ScriptedTokenStore &) {
                   s.details.insert(storyA, storyDetailOf(storyB));
               });
        // The id is right this time and only the file differs, so both have to be checked.
        QTest::newRow("detail of another file")
            << ServiceScript([](ScriptedCurrentMaterials &, ScriptedStories &s, ScriptedTokenStore &) {
                   s.details.insert(storyA, storyDetailOf(storyA, fileG));
               });
    }
    void aReplyThatDoesNotDescribeTheProjectMarksTheGuardUnavailable()
    {
        QFETCH(ServiceScript, script);
        script(*current_, *stories_, *tokens_);
        QVERIFY(refreshAndSettle());
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::unavailable(projectA));
        // The evidence goes along with the guard: after a failed refresh the former 7 no longer
        // counts as known.
        QCOMPARE(model_->audioStoryRevisionEvidence(), std::nullopt);
        // What the user was reading stays on screen, even in the rows where the list had been read
        // and only the detail failed.
        verifyListAndDetailKept();
        // Gives a late session clearing time to show. None of these failures says the token was
        // rejected, so it must stay stored.
        QTest::qWait(20);
        QCOMPARE(tokens_->removals, 0);
    }

    void unauthorizedMarksUnavailableThenClearsTheSessionOnce_data()
    {
        QTest::addColumn<ServiceScript>("script");
        // The scripts run after this function has returned, so they capture the error by value.
        const APICallError unauthorized{APIError::unauthorized};
        QTest::newRow("materials read")
            << ServiceScript([=](ScriptedCurrentMaterials &c, ScriptedStories &, ScriptedTokenStore &) {
                   c.reply = std::unexpected(unauthorized);
               });
        QTest::newRow("list read") << ServiceScript(
            [=](ScriptedCurrentMaterials &, ScriptedStories &s, ScriptedTokenStore &) {
                s.list = std::unexpected(unauthorized);
            });
        QTest::newRow("detail read") << ServiceScript(
            [=](ScriptedCurrentMaterials &, ScriptedStories &s, ScriptedTokenStore &) {
                s.details.insert(storyA, std::unexpected(unauthorized));
            });
    }
    // The same outcome is expected whichever of the three reads is refused, including the last
    // one, when the others have succeeded.
    void unauthorizedMarksUnavailableThenClearsTheSessionOnce()
    {
        QFETCH(ServiceScript, script);
        script(*current_, *stories_, *tokens_);
        model_->refreshStoryRevision();
        QVERIFY(sessionCleared());
        // Only the first two states are compared, because clearing the session may publish more.
        // They show that the refresh went straight from recovering to unavailable.
        QCOMPARE(guards_.mid(0, 2),
                 (QList<Guard>{Guard::recovering(projectA), Guard::unavailable(projectA)}));
        // The wait would let a second removal appear.
        QTest::qWait(20);
        QCOMPARE(tokens_->removals, 1);
    }

    void aRefusedRefreshChangesNothing_data()
    {
        QTest::addColumn<ModelChange>("change");
        // A running write has an owner, the materials it was started on and a guard in writing;
        // all three are set so that the state is consistent.
        QTest::newRow("story write in flight") << ModelChange([](AppModel &m) {
            Access::content(m).storyMutationOwner = QUuid::createUuid();
            Access::content(m).storyMutationMaterialOwner =
                AudioStoryMutationMaterialOwner{projectA, fileF, 7};
            Access::refresh(m).storyRevisionGuardState = Guard::writing(projectA, 7);
        });
        // Resets the field directly and not through the setter, so the rest of the arranged state
        // stays and can be compared.
        QTest::newRow("no selected project")
            << ModelChange([](AppModel &m) { Access::projects(m).selectedProjectID.reset(); });
        QTest::newRow("no current-materials service")
            << ModelChange([](AppModel &m) { Access::refresh(m).currentMaterialsAPI.reset(); });
        QTest::newRow("no story service")
            << ModelChange([](AppModel &m) { Access::reads(m).storiesAPI.reset(); });
    }
    void aRefusedRefreshChangesNothing()
    {
        QFETCH(ModelChange, change);
        change(*model_);
        // Taken after the change, since the write row has itself moved the guard to writing.
        const Guard guard = model_->audioStoryRevisionGuardState();
        const quint64 generation = model_->audioStoryRevisionRefreshGeneration();
        model_->refreshStoryRevision();
        QTest::qWait(20);
        QCOMPARE(model_->audioStoryRevisionGuardState(), guard);
        // An unchanged generation shows that no refresh was started, not merely that one ended
        // without a result.
        QCOMPARE(model_->audioStoryRevisionRefreshGeneration(), generation);
        // The refusal comes before the token is read.
        QCOMPARE(tokens_->reads, 0);
        QCOMPARE(model_->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{projectA, 7}));
        verifyListAndDetailKept();
    }

    // The upload states other than processing: with these there is no processed file whose stories
    // could be read again.
    void anUploadNotBeingProcessedReloadsTheMaterialsInstead_data()
    {
        QTest::addColumn<AudioUploadState>("upload");
        QTest::newRow("idle") << AudioUploadState::idle();
        QTest::newRow("uploading") << AudioUploadState::uploading();
        QTest::newRow("paused") << AudioUploadState::paused();
        QTest::newRow("failed") << AudioUploadState::failed();
    }
    void anUploadNotBeingProcessedReloadsTheMaterialsInstead()
    {
        QFETCH(AudioUploadState, upload);
        // Without an upload there is no processed cloud audio either.
        Access::materials(*model_).upload = upload;
        Access::materials(*model_).resolvedAudio.reset();
        Access::materials(*model_).cloudHydration = AudioCloudHydrationState{};
        Access::materials(*model_).processing = AudioProcessingState{};
        Access::materials(*model_).processingProjectID.reset();
        // Checked first, so that the true value below can come only from the call.
        QVERIFY(!model_->scenarioComposer().isAuthoritativeRefreshInProgress());
        model_->refreshStoryRevision();
        QVERIFY(model_->scenarioComposer().isAuthoritativeRefreshInProgress());
        // No story refresh is left running; the composer's flag shows where the call went.
        QVERIFY(model_->audioStoryRevisionRefreshTask().isFinished());
        QTest::qWait(20);
        // Checked after a short wait, so a list read started a little later would be counted too.
        QCOMPARE(stories_->listCalls, 0);
    }

    void aSupersededRefreshPublishesNothing_data()
    {
        QTest::addColumn<ModelChange>("change");
        // Up to the session row the fields are written directly, with no call that could cancel
        // the refresh; it has to notice the change itself once its reply arrives.
        QTest::newRow("another project selected")
            << ModelChange([](AppModel &m) { Access::projects(m).selectedProjectID = projectB; });
        QTest::newRow("a new upload")
            << ModelChange([](AppModel &m) { Access::materials(m).upload = AudioUploadState::uploading(); });
        // The upload is still processing, but for file G, so comparing the kind of state alone
        // would miss it.
        QTest::newRow("the upload of another file") << ModelChange(
            [](AppModel &m) { Access::materials(m).upload = AudioUploadState::processing(fileG); });
        // The guard now belongs to the write; a refresh that published would take it away in the
        // middle of that write.
        QTest::newRow("a story write takes the guard") << ModelChange([](AppModel &m) {
            Access::content(m).storyMutationOwner = QUuid::createUuid();
            Access::refresh(m).storyRevisionGuardState = Guard::writing(projectA, 7);
        });
        QTest::newRow("another session") << ModelChange([](AppModel &m) { ++Access::session(m).generation; });
        QTest::newRow("the guard reset") << ModelChange([](AppModel &m) { m.resetStoryRevisionGuard(); });
        // Project, upload and session stay as they were; the model's own start of another recovery
        // is what makes the running refresh obsolete.
        QTest::newRow("a recovery begins")
            << ModelChange([](AppModel &m) { m.beginStoryRevisionRecovery(projectA); });
    }
    void aSupersededRefreshPublishesNothing()
    {
        QFETCH(ModelChange, change);
        // Holds the materials read, so the change falls between the start of the refresh and its
        // reply.
        current_->gate = std::make_shared<Gate>();
        model_->refreshStoryRevision();
        // The handle is kept because a change may replace the task the model holds.
        const TaskHandle task = model_->audioStoryRevisionRefreshTask();
        // The read must have begun before the change, otherwise the refresh might be refused early
        // and the late reply would go untested.
        QVERIFY(QTest::qWaitFor([&] { return current_->calls == 1; }));
        change(*model_);
        // Guard and evidence are taken after the change: several rows alter the guard, and what
        // matters is that the late reply adds nothing.
        const Guard guard = model_->audioStoryRevisionGuardState();
        const auto evidence = model_->audioStoryRevisionEvidence();
        current_->gate->open();
        QCoro::waitFor(task.waitForFinished());
        QCOMPARE(model_->audioStoryRevisionGuardState(), guard);
        QCOMPARE(model_->audioStoryRevisionEvidence(), evidence);
        QCOMPARE(model_->audioStoriesState(), shownList);
        QCOMPARE(model_->audioStoryDetailState(), shownDetail);
    }

    void aSecondRefreshSupersedesTheFirst()
    {
        // Holds the first refresh at its token read, before it has asked for the materials.
        tokens_->readGate = std::make_shared<Gate>();
        model_->refreshStoryRevision();
        const TaskHandle first = model_->audioStoryRevisionRefreshTask();
        QVERIFY(QTest::qWaitFor([&] { return tokens_->reads == 1; }));
        // The gate is kept here and removed from the store, so the second refresh reads its token
        // freely while the first stays held.
        const auto held = tokens_->readGate;
        tokens_->readGate.reset();
        QVERIFY(refreshAndSettle());
        // The first is already cancelled although its token read has not returned.
        QVERIFY(first.isCancelled());
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 9));

        // The first refresh reads a newer revision once let through, and drops it.
        current_->reply = serverMaterials(12);
        // The first refresh resumes only now. Had it published, guard and evidence would move from
        // 9 to 12.
        held->open();
        QCoro::waitFor(first.waitForFinished());
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 9));
        QCOMPARE(model_->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{projectA, 9}));
    }

    void theStageActionsHoldTheModelWeakly()
    {
        const AudioStoryRefreshActions actions = model_->makeAudioStoryRefreshActions();
        actions.refreshRevision();
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::recovering(projectA));
        QVERIFY(settle());
        // Puts the guard in conflict at the revision just read; the acknowledgement makes it
        // available again at the same 9.
        Access::refresh(*model_).storyRevisionGuardState = Guard::conflict(projectA, 9);
        actions.acknowledgeRevisionConflict();
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 9));

        // The actions outlive the model. Calling them afterwards must do nothing, so they may not
        // keep it alive or reach into it.
        model_.reset();
        actions.refreshRevision();
        actions.acknowledgeRevisionConflict();
        actions.retryCompletionRefresh();
        QTest::qWait(20);
        // The one read belongs to the first refresh: neither the acknowledgement nor the calls
        // after the model's end asked for the token.
        QCOMPARE(tokens_->reads, 1);
    }
};

TAVLIN_TEST(AppModelStoryRevisionRefreshTest)

} // namespace app_model_story_revision_refresh_test

#include "AppModelStoryRevisionRefreshTest.moc"
