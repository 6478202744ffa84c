/*
 * Drives the live home controller through reloads, folder selection, edits and project activation,
 * against a scripted service and token store. init() builds a fresh controller and fixtures before
 * each test; a test then queues answers, calls the controller and runs the event loop with
 * settle() so that started tasks can move on. Checks made straight after a call see what the call
 * does by itself, those after settle() see what the replies did. Held answers let a test choose
 * the order in which replies arrive. An answer too many or too few in a queue shifts what later
 * requests get.
 */
#include "ScriptedWebsiteHomeAPI.h"

#include "model/LiveWebsiteHomeController.h"

#include "support/DashboardSummaryFixture.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <limits>

namespace website_home_controller_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using State = WebsiteHomeLoadState;
using Kind = WebsiteHomeMutation::Kind;
using Projects = QList<GeneratedAPI::ProjectResponse>;
using Folders = QList<GeneratedAPI::FolderResponse>;

// The ids are random, so two folders of the same name and sort order still differ.
GeneratedAPI::FolderResponse folder(QString name, qint64 sortOrder = 0)
{
    GeneratedAPI::FolderResponse f;
    f.id = QUuid::createUuid();
    f.ownerId = QUuid::createUuid();
    f.name = std::move(name);
    f.sortOrder = sortOrder;
    f.createdAt = f.updatedAt = QStringLiteral("2026-01-01T00:00:00Z");
    return f;
}

std::unexpected<APICallError> failure(APIError error)
{
    return std::unexpected(APICallError(error));
}

// Lets the started tasks run until nothing is left to do.
void settle()
{
    // A resumed task may queue further events, so one pass may not carry a chain of awaits to its
    // end. Requests held at a closed gate stay held: this returns after five passes whether or not
    // work remains.
    for (int i = 0; i < 5; ++i)
        QTest::qWait(0);
}

} // namespace

class WebsiteHomeControllerTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedWebsiteHomeAPI> api_;
    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::unique_ptr<LiveWebsiteHomeController> home_;
    int expiries_ = 0;
    GeneratedAPI::ProjectResponse a_, b_;
    // The digit is the folder's sort order. The largest is 3, so a new folder gets 4.
    GeneratedAPI::FolderResponse f0_, f3_, f1_;

    // A home loaded with two projects (b in folder f3), three folders and the fixture's dashboard.
    void loadHome()
    {
        // Queued before the reload, since a request takes its answer when it is made. The reload
        // uses up all three, so the answers a test queues next go to its own requests.
        api_->projects.answer(Projects{a_, b_});
        api_->folders.answer(Folders{f0_, f1_, f3_});
        api_->summary.answer(jsonObjectReply(dashboardSummaryFixture()));
        home_->reloadHome(QStringLiteral("tok"), std::nullopt);
        settle();
        // A failing check returns from this helper, not from the test that called it.
        QVERIFY(home_->state().is(State::Kind::loaded));
        QCOMPARE(home_->foldersState().kind, WebsiteHomeFoldersState::Kind::loaded);
    }
    // Dereferences without a check, so the home must be loaded. Take a copy to compare across a
    // reload.
    const WebsiteHomeSnapshot &snapshot() const { return *home_->state().loadedSnapshot(); }
    WebsiteHomeMutationState running(Kind kind, QUuid id) const
    {
        return WebsiteHomeMutationState::running(WebsiteHomeMutation::of(kind, id));
    }
    static WebsiteHomeMutationState failed(WebsiteHomeFailure f)
    {
        return WebsiteHomeMutationState::failed(f);
    }
    // Works on a copy, so the fixture project keeps its values for later comparisons.
    static GeneratedAPI::ProjectResponse
    with(GeneratedAPI::ProjectResponse p, const std::function<void(GeneratedAPI::ProjectResponse &)> &edit)
    {
        edit(p);
        return p;
    }

private slots:
    void init()
    {
        api_ = std::make_shared<ScriptedWebsiteHomeAPI>();
        tokens_ = std::make_shared<ScriptedTokenStore>();
        // The stored token equals the one the tests hand in, so a reload goes through with either.
        tokens_->token = QStringLiteral("tok");
        home_ = std::make_unique<LiveWebsiteHomeController>(api_, tokens_);
        expiries_ = 0;
        // Counts the reports of an ended session, so a test can tell one report from two.
        home_->setSessionExpired([this] { ++expiries_; });
        a_ = project(QStringLiteral("Alpha"));
        b_ = project(QStringLiteral("Beta"));
        f0_ = folder(QStringLiteral("Zero"), 0);
        f3_ = folder(QStringLiteral("Three"), 3);
        f1_ = folder(QStringLiteral("One"), 1);
        // Copies the folder's random id, so the folder has to be created first.
        b_.folderId = f3_.id;
    }

    // Loading ------------------------------------------------------------------------------------

    void firstReloadShowsThePlaceholderThenFillsTheSections()
    {
        // With the three replies held, the home can be seen before a section has arrived.
        auto projects = api_->projects.hold(Projects{b_});
        auto folders = api_->folders.hold(Folders{f0_});
        auto summary = api_->summary.hold(jsonObjectReply(dashboardSummaryFixture()));
        home_->reloadHome(QStringLiteral("tok"), Projects{a_});
        // Already set when reloadHome() returns; the handed-in list shows up after the event loop
        // has run.
        QCOMPARE(home_->state(), State::loading());
        QCOMPARE(home_->projectsSnapshotSelection(), WebsiteHomeFolderSelection::all());
        settle();
        // The handed-in projects are shown with no folders and an empty dashboard, while the
        // sections' own states still say loading.
        QCOMPARE(home_->state(), State::loaded({Projects{a_}, {}, WebsiteHomeDashboard::empty()}));
        QCOMPARE(home_->dashboardState(), WebsiteHomeDashboardState::loading());
        QCOMPARE(home_->projectsState(), WebsiteHomeProjectsState::loading());
        QCOMPARE(tokens_->reads, 0); // the token handed in is used
        QCOMPARE(api_->folderQueries, QStringList{"all"});

        // The sections fill separately: the folders arrive while the other two replies are still
        // held.
        folders->open();
        settle();
        QCOMPARE(snapshot().folders, Folders{f0_});
        summary->open();
        projects->open();
        settle();
        QCOMPARE(snapshot().projects, Projects{b_});
        QCOMPARE(snapshot().dashboard.userName, QStringLiteral("Ada"));
        QCOMPARE(home_->projectsState(), WebsiteHomeProjectsState::loaded({b_}));
        QVERIFY(!home_->loadTask() && !home_->projectLoadTask());
    }

    void aLoadedHomeKeepsItsSnapshotOverAHandedInList()
    {
        loadHome();
        const WebsiteHomeSnapshot before = snapshot();
        // The gates of the summary and folder replies are not kept, so those two never arrive here
        // and the project list alone changes.
        auto projects = api_->projects.hold(Projects{a_});
        api_->summary.hold(JSONObjectReply{});
        api_->folders.hold(Folders{});
        home_->reloadHome(QStringLiteral("tok"), Projects{b_});
        settle();
        // Beta was handed in, yet the home keeps both of its projects: the handed-in list is a
        // placeholder for a home that has nothing loaded.
        QCOMPARE(snapshot(), before);
        projects->open();
        settle();
        QCOMPARE(snapshot().projects, Projects{a_});
        QCOMPARE(snapshot().folders, before.folders);
    }

    void aMissingSessionFailsTheWholeHome_data()
    {
        QTest::addColumn<bool>("handedIn");
        QTest::newRow("an empty token handed in") << true;
        QTest::newRow("nothing stored") << false;
    }
    void aMissingSessionFailsTheWholeHome()
    {
        QFETCH(bool, handedIn);
        // Nothing is stored in either row, so the empty token handed in has nothing to fall back
        // on.
        tokens_->token.reset();
        if (handedIn)
            home_->reloadHome(QString(), std::nullopt);
        else
            home_->reloadHome(std::nullopt, std::nullopt);
        settle();
        QCOMPARE(home_->state(), State::failed(WebsiteHomeFailure::session));
        QCOMPARE(expiries_, 1);
        // The missing token is noticed before a request is made.
        QCOMPARE(api_->requestCount(), 0);
        QCOMPARE(home_->dashboardState(), WebsiteHomeDashboardState::loading()); // untouched
    }

    void anUnreadableTokenIsUnavailable()
    {
        // A token that cannot be read is not taken for a missing one: the home fails as
        // unavailable and the session is not reported as over.
        tokens_->readFailure = TokenStoreError::invalidData;
        home_->reloadHome(std::nullopt, std::nullopt);
        settle();
        QCOMPARE(home_->state(), State::failed(WebsiteHomeFailure::unavailable));
        QCOMPARE(expiries_, 0);
    }

    void aFailedSectionKeepsTheLastContent()
    {
        loadHome();
        const WebsiteHomeSnapshot before = snapshot();
        // The sections fail in different ways, by status 500, by transport and by status 503, and
        // all three come out as unavailable.
        api_->summary.answer(failure(APIError::httpStatus(500)));
        api_->folders.answer(failure(APIError::transport));
        api_->projects.answer(failure(APIError::httpStatus(503)));
        home_->reloadHome(std::nullopt, std::nullopt);
        settle();
        // The home as a whole stays loaded with its old content; the failures show in the section
        // states.
        QCOMPARE(home_->state(), State::loaded(before));
        QCOMPARE(home_->dashboardState(), WebsiteHomeDashboardState::failed(WebsiteHomeFailure::unavailable));
        QCOMPARE(home_->foldersState(), WebsiteHomeFoldersState::failed(WebsiteHomeFailure::unavailable));
        QCOMPARE(home_->projectsState(), WebsiteHomeProjectsState::failed(WebsiteHomeFailure::unavailable));
        // The kept list was loaded for all, which is still the selection, so the two match.
        QVERIFY(home_->projectsSnapshotMatchesSelection());
        QCOMPARE(expiries_, 0);
    }

    void anUnauthorizedFolderReplyEndsTheSession()
    {
        auto projects = api_->projects.hold(Projects{a_});
        api_->summary.hold(JSONObjectReply{});
        // One unauthorized section is enough: the home and its three sections fail with a session
        // failure, including the two whose replies are still held, and the expiry is reported
        // once.
        api_->folders.answer(failure(APIError::unauthorized));
        home_->reloadHome(QStringLiteral("tok"), Projects{});
        settle();
        QCOMPARE(home_->state(), State::failed(WebsiteHomeFailure::session));
        QCOMPARE(home_->dashboardState(), WebsiteHomeDashboardState::failed(WebsiteHomeFailure::session));
        QCOMPARE(home_->foldersState(), WebsiteHomeFoldersState::failed(WebsiteHomeFailure::session));
        QCOMPARE(home_->projectsState(), WebsiteHomeProjectsState::failed(WebsiteHomeFailure::session));
        QCOMPARE(expiries_, 1);
        QVERIFY(!home_->projectLoadTask());
        projects->open(); // the cancelled project load changes nothing
        settle();
        QCOMPARE(home_->projectsState(), WebsiteHomeProjectsState::failed(WebsiteHomeFailure::session));
    }

    void anUnauthorizedProjectListEndsTheSessionOnly()
    {
        api_->projects.answer(failure(APIError::unauthorized));
        // Held so that it arrives after the project list has failed the home.
        auto summary = api_->summary.hold(jsonObjectReply(dashboardSummaryFixture()));
        home_->reloadHome(QStringLiteral("tok"), Projects{});
        settle();
        QCOMPARE(home_->state(), State::failed(WebsiteHomeFailure::session));
        QCOMPARE(expiries_, 1);
        summary->open(); // later results are dropped once the home has failed
        settle();
        // An unauthorized folder reply fails the dashboard section as well; an unauthorized
        // project list leaves it as it was, still loading.
        QCOMPARE(home_->dashboardState(), WebsiteHomeDashboardState::loading());
    }

    void choosingAFolderLoadsItsProjects()
    {
        home_->setFolderSelection(WebsiteHomeFolderSelection::starred());
        settle();
        QCOMPARE(api_->requestCount(), 0); // nothing before the first reload
        // Back to all, so that the load's query is the usual one and the first to be recorded.
        home_->setFolderSelection(WebsiteHomeFolderSelection::all());
        loadHome();

        // Taken in order: the folder's request waits at the first gate, the archive's at the
        // second.
        auto first = api_->projects.hold(Projects{a_});
        auto second = api_->projects.hold(Projects{b_});
        home_->setFolderSelection(WebsiteHomeFolderSelection::folder(f3_.id));
        settle();
        QCOMPARE(home_->projectsState(), WebsiteHomeProjectsState::loading());
        QCOMPARE(snapshot().projects, (Projects{a_, b_})); // kept until the new list arrives
        QVERIFY(!home_->projectsSnapshotMatchesSelection());
        home_->setFolderSelection(WebsiteHomeFolderSelection::archive());
        settle();
        // Opened in reverse, so the newer list is in place when the older answer turns up.
        second->open();
        settle();
        first->open(); // the first selection's late answer is dropped
        settle();
        // mid(1) skips the query made by loadHome(). A folder is asked for by its id without
        // braces, the archive by a word.
        QCOMPARE(api_->folderQueries.mid(1), (QStringList{f3_.id.toString(QUuid::WithoutBraces), "archive"}));
        QCOMPARE(snapshot().projects, Projects{b_});
        QCOMPARE(home_->projectsSnapshotSelection(), WebsiteHomeFolderSelection::archive());
        home_->setFolderSelection(WebsiteHomeFolderSelection::archive());
        // One list from loadHome() and two from the selections above make 3.
        QCOMPARE(api_->projects.calls, 3); // the same selection again loads nothing
    }

    void aFailedLoadForANewSelectionLeavesTheOldSnapshotSelection()
    {
        loadHome();
        api_->projects.answer(failure(APIError::transport));
        home_->setFolderSelection(WebsiteHomeFolderSelection::starred());
        settle();
        // The selection has moved on to starred, but the projects shown are still those loaded for
        // all, and the snapshot's selection says so. That is why the two no longer match.
        QCOMPARE(home_->projectsState(), WebsiteHomeProjectsState::failed(WebsiteHomeFailure::unavailable));
        QCOMPARE(home_->projectsSnapshotSelection(), WebsiteHomeFolderSelection::all());
        QVERIFY(!home_->projectsSnapshotMatchesSelection());
    }

    void aSecondReloadSupersedesTheFirst()
    {
        auto late = api_->summary.hold(jsonObjectReply(dashboardSummaryFixture()));
        home_->reloadHome(QStringLiteral("tok"), Projects{});
        settle();
        // Copied now, since the controller's own handle moves on to the next reload; the copy
        // shows at the end that the replaced task did finish.
        const auto firstTask = home_->loadTask();
        QJsonObject other = dashboardSummaryFixture();
        other["user_name"] = "Bea";
        api_->summary.answer(jsonObjectReply(other));
        home_->reloadHome(QStringLiteral("tok"), std::nullopt);
        settle();
        QCOMPARE(snapshot().dashboard.userName, QStringLiteral("Bea"));
        // The first reload's reply names Ada, so applying it now would overwrite Bea.
        late->open();
        settle();
        QCOMPARE(snapshot().dashboard.userName, QStringLiteral("Bea"));
        QVERIFY(firstTask && firstTask->isFinished());
        QVERIFY(!home_->loadTask());
    }

    void cancellingReturnsLoadingPartsAndActionsToIdle()
    {
        loadHome();
        // Leaves a failed action behind, so that the cancel has one to clear.
        home_->renameFolder(QUuid::createUuid(), QStringLiteral("x")); // refused
        QCOMPARE(home_->mutationState(), failed(WebsiteHomeFailure::unavailable));
        // The gates are not kept, so the dashboard and the projects are still loading when the
        // cancel comes, while the folders have already failed.
        api_->summary.hold(JSONObjectReply{});
        api_->projects.hold(Projects{});
        api_->folders.answer(failure(APIError::transport));
        home_->reloadHome(std::nullopt, std::nullopt);
        settle();
        home_->cancelAllTasks();
        QVERIFY(home_->state().is(State::Kind::loaded));
        QCOMPARE(home_->dashboardState(), WebsiteHomeDashboardState::idle());
        QCOMPARE(home_->projectsState(), WebsiteHomeProjectsState::idle());
        // Loading parts go back to idle, but a section that has failed keeps its failure. The
        // failed action, in contrast, is cleared.
        QCOMPARE(home_->foldersState(), WebsiteHomeFoldersState::failed(WebsiteHomeFailure::unavailable));
        QCOMPARE(home_->mutationState(), WebsiteHomeMutationState::idle());
        QVERIFY(!home_->loadTask() && !home_->projectLoadTask());
    }

    // Sort and layout outlive the reset; the query, type, folder selection and loaded content go
    // back to their starting values.
    void resettingKeepsOnlySortAndLayout()
    {
        loadHome();
        home_->setSort(WebsiteHomeSort::name);
        home_->setLayout(WebsiteHomeLayout::list);
        home_->setQuery(QStringLiteral("al"));
        home_->setSelectedType(AudioProjectType::event);
        home_->setFolderSelection(WebsiteHomeFolderSelection::starred());
        settle();
        // Taken after the starred list was asked for, so a rise would mean that the reset's return
        // to all had sent a request.
        const int calls = api_->projects.calls;
        home_->resetHome();
        settle();
        QCOMPARE(home_->state(), State::idle());
        QCOMPARE(home_->projectsState(), WebsiteHomeProjectsState::idle());
        QCOMPARE(home_->folderSelection(), WebsiteHomeFolderSelection::all());
        QCOMPARE(api_->projects.calls, calls);
        QCOMPARE(home_->query(), QString());
        QCOMPARE(home_->selectedType(), std::nullopt);
        QCOMPARE(home_->projectsSnapshotSelection(), std::nullopt);
        QCOMPARE(home_->sort(), WebsiteHomeSort::name);
        QCOMPARE(home_->layout(), WebsiteHomeLayout::list);
        QVERIFY(!home_->hasStartedInitialLoad());
    }

    void loadedProjectsAreReplacedAndRemovedInPlace()
    {
        // Alpha is listed twice to show how duplicates are handled: a replacement changes the
        // first match, a removal takes out both.
        api_->projects.answer(Projects{a_, b_, a_});
        home_->reloadHome(QStringLiteral("tok"), std::nullopt);
        settle();
        // A project whose id is not in the list is not added.
        home_->replaceLoadedProject(with(a_, [](auto &p) { p.id = QUuid::createUuid(); }));
        QCOMPARE(snapshot().projects, (Projects{a_, b_, a_}));
        const auto renamed = with(a_, [](auto &p) { p.title = QStringLiteral("Renamed"); });
        home_->replaceLoadedProject(renamed);
        QCOMPARE(snapshot().projects, (Projects{renamed, b_, a_}));
        // The section state carries the list as well, so a change has to reach both it and the
        // snapshot.
        QCOMPARE(home_->projectsState(), WebsiteHomeProjectsState::loaded({renamed, b_, a_}));
        home_->removeLoadedProject(a_.id);
        QCOMPARE(snapshot().projects, Projects{b_});
        QCOMPARE(home_->projectsState(), WebsiteHomeProjectsState::loaded({b_}));
        QCOMPARE(home_->loadedProject(b_.id), b_);
        QCOMPARE(home_->loadedProject(a_.id), std::nullopt);
    }

    // Actions ------------------------------------------------------------------------------------

    void oneActionAtATime()
    {
        loadHome();
        // The rename stays in flight until its gate opens, so the two actions below meet a running
        // one.
        auto held = api_->folderUpdate.hold(f0_);
        home_->renameFolder(f0_.id, QStringLiteral("New"));
        settle();
        home_->toggleProjectStar(a_.id);
        home_->renameFolder(QUuid::createUuid(), QStringLiteral("x")); // even a refusal changes nothing
        settle();
        QCOMPARE(home_->mutationState(), running(Kind::renameFolder, f0_.id));
        QCOMPARE(api_->update.calls, 0);
        held->open();
        settle();
        QCOMPARE(home_->mutationState(), WebsiteHomeMutationState::idle());
    }

    void newFoldersGoLast_data()
    {
        QTest::addColumn<bool>("withFolders");
        QTest::addColumn<qint64>("sortOrder");
        QTest::newRow("no folders") << false << qint64(0);
        // The largest sort order counts, not the number of folders: the largest of 0, 3 and 1 is
        // 3, so the new one gets 4, where counting would give 3 again. With no folders the first
        // gets 0.
        QTest::newRow("0, 3 and 1") << true << qint64(4);
    }
    void newFoldersGoLast()
    {
        QFETCH(bool, withFolders);
        QFETCH(qint64, sortOrder);
        api_->folders.answer(withFolders ? Folders{f0_, f1_, f3_} : Folders{});
        home_->reloadHome(QStringLiteral("tok"), std::nullopt);
        settle();
        auto created = folder(QStringLiteral("Fresh"), sortOrder);
        api_->folderCreation.answer(created);
        // The white space around the name is trimmed before sending, so the request carries Fresh.
        home_->createFolder(QStringLiteral("  Fresh \n"));
        settle();
        QCOMPARE(api_->createdFolders, (QList<std::pair<QString, qint64>>{{"Fresh", sortOrder}}));
        // The folder from the reply is appended both to the snapshot and to the folder section.
        QCOMPARE(snapshot().folders.last(), created);
        QCOMPARE(home_->foldersState().value.last(), created);
        QCOMPARE(home_->mutationState(), WebsiteHomeMutationState::idle());
    }

    void folderCreationNeedsALoadedHomeAndAName()
    {
        // Ignored rather than refused: without a loaded home the action state does not change. The
        // blank name further down meets a loaded home and is refused, which does show as a
        // failure.
        home_->createFolder(QStringLiteral("Fresh"));
        QCOMPARE(home_->mutationState(), WebsiteHomeMutationState::idle()); // not even refused
        // The held summary does not keep the home from being usable after settle(); there it is
        // the name that gets refused.
        api_->summary.hold(JSONObjectReply{});
        home_->reloadHome(QStringLiteral("tok"), std::nullopt);
        home_->createFolder(QStringLiteral("Fresh")); // still loading
        QCOMPARE(home_->mutationState(), WebsiteHomeMutationState::idle());
        settle();
        home_->createFolder(QStringLiteral("   "));
        QCOMPARE(home_->mutationState(), failed(WebsiteHomeFailure::unavailable));
        QCOMPARE(api_->folderCreation.calls, 0);
    }

    // A new folder needs the largest sort order plus one. At the maximum of qint64 that sum would
    // overflow, so the action is refused before a request is made.
    void noFolderComesAfterTheLargestSortOrder()
    {
        api_->folders.answer(Folders{folder(QStringLiteral("Last"), std::numeric_limits<qint64>::max())});
        home_->reloadHome(QStringLiteral("tok"), std::nullopt);
        settle();
        home_->createFolder(QStringLiteral("Fresh"));
        QCOMPARE(home_->mutationState(), failed(WebsiteHomeFailure::unavailable));
        QCOMPARE(api_->folderCreation.calls, 0);
    }

    // A rename sends the trimmed name and omits the sort order. What is shown afterwards is the
    // name in the reply, not the one typed, provided the reply passes the check.
    void aFolderReplyIsCheckedButItsNameIsTaken()
    {
        loadHome();
        auto chosen = f0_;
        chosen.name = QStringLiteral("Chosen by the service");
        api_->folderUpdate.answer(chosen);
        home_->renameFolder(f0_.id, QStringLiteral(" Mine "));
        settle();
        QCOMPARE(api_->folderUpdates.last().name, GeneratedAPI::PatchField<QString>::value("Mine"));
        QCOMPARE(api_->folderUpdates.last().sortOrder, GeneratedAPI::PatchField<qint64>::omitted());
        QCOMPARE(snapshot().folders.first().name, QStringLiteral("Chosen by the service"));

        // The id is right but the name is nothing but white space, so the reply is rejected and
        // the earlier name stays.
        auto bad = f0_;
        bad.name = QStringLiteral("\t");
        api_->folderUpdate.answer(bad);
        home_->renameFolder(f0_.id, QStringLiteral("Again"));
        settle();
        QCOMPARE(home_->mutationState(), failed(WebsiteHomeFailure::unavailable));
        QCOMPARE(snapshot().folders.first().name, QStringLiteral("Chosen by the service"));
    }

    // A creation whose reply was lost is looked for among the service's folders: one of its name
    // and sort order that the home did not hold is the one it made, shown as made.
    void aLostFolderCreationIsReadBack_data()
    {
        QTest::addColumn<int>("status"); // 0: no reply at all, -1: one that could not be read
        QTest::newRow("transport") << 0;
        QTest::newRow("503") << 503;
        QTest::newRow("unreadable reply") << -1;
    }
    void aLostFolderCreationIsReadBack()
    {
        QFETCH(int, status);
        // Turns the row's number into an error: 0 gives transport, -1 gives decoding and 503 gives
        // that HTTP status. None of them tells whether the folder was made.
        const APIError lost = status == 0    ? APIError(APIError::transport)
                              : status == -1 ? APIError(APIError::decoding)
                                             : APIError::httpStatus(status);
        loadHome();
        // The home's largest sort order is 3, so the lost request asked for 4 and this folder fits
        // it.
        const auto made = folder(QStringLiteral("Fresh"), 4);
        api_->folderCreation.answer(failure(lost));
        // A folder of that name already held is not the one made.
        auto held = f1_;
        held.name = QStringLiteral("Fresh");
        // Answers the read that follows the lost creation. The held folder has the same name but
        // keeps its known id and sort order 1, so the last one is the folder that fits.
        api_->folders.answer(Folders{f0_, held, f3_, made});
        home_->createFolder(QStringLiteral("Fresh"));
        settle();
        // The folder was found by reading, not by sending the creation a second time.
        QCOMPARE(api_->folderCreation.calls, 1);
        QCOMPARE(home_->mutationState(), WebsiteHomeMutationState::idle());
        QCOMPARE(snapshot().folders.last(), made);
        QCOMPARE(home_->foldersState().value.last(), made);
    }

    // A lost creation the service had not yet applied when it was read back fails; once the home
    // has been read again the next sort order has moved on, and the same name asked again finds
    // the folder it made by the sort order it was sent with, and sends nothing. Until then it is
    // sent anew when the service does not hold it.
    void aLostFolderCreationAskedAgainIsMadeOnce()
    {
        loadHome();
        const auto late = folder(QStringLiteral("Fresh"), 4);
        api_->folderCreation.answer(failure(APIError::transport));
        api_->folders.answer(Folders{f0_, f1_, f3_});       // read back: not there yet
        api_->folders.answer(Folders{f0_, f1_, f3_, late}); // the home read again
        home_->createFolder(QStringLiteral("Fresh"));
        settle();
        QCOMPARE(home_->mutationState(), failed(WebsiteHomeFailure::unavailable));
        // The action has failed, yet the list read after it already shows the folder. The largest
        // sort order is now 4, so the next would be 5.
        QCOMPARE(snapshot().folders.last(), late);

        api_->folders.answer(Folders{f0_, f1_, f3_, late});
        // The name is trimmed before it is compared with the lost one. The search uses the sort
        // order first sent, 4; looking for 5 would miss the folder and make a second one.
        home_->createFolder(QStringLiteral(" Fresh "));
        settle();
        QCOMPARE(api_->folderCreation.calls, 1);
        QCOMPARE(home_->mutationState(), WebsiteHomeMutationState::idle());
        // The folder was already in the snapshot when it was found, so it must not be appended
        // again.
        QCOMPARE(std::ranges::count(snapshot().folders, QStringLiteral("Fresh"), &GeneratedAPI::FolderResponse::name),
                 1);

        // Once settled, the same name asked again is another folder, sent at once.
        const auto again = folder(QStringLiteral("Fresh"), 5);
        api_->folderCreation.answer(again);
        home_->createFolder(QStringLiteral("Fresh"));
        settle();
        QCOMPARE(api_->folderCreation.calls, 2);
        QCOMPARE(api_->createdFolders.last(), (std::pair<QString, qint64>{"Fresh", 5}));
    }

    // A lost creation that cannot be found stays open under its name. Asking for that name again
    // looks for the folder once more and, when it is still absent, sends a new request.
    void aLostFolderCreationTheServiceNeverMadeIsSentAgain()
    {
        loadHome();
        api_->folderCreation.answer(failure(APIError::transport));
        for (int read = 0; read < 3; ++read) // read back, the home read again, looked for again
            api_->folders.answer(Folders{f0_, f1_, f3_});
        home_->createFolder(QStringLiteral("Fresh"));
        settle();
        QCOMPARE(home_->mutationState(), failed(WebsiteHomeFailure::unavailable));

        // A folder of another name made meanwhile leaves the lost one unsettled.
        const auto other = folder(QStringLiteral("Other"), 4);
        api_->folderCreation.answer(other);
        home_->createFolder(QStringLiteral("Other"));
        settle();
        QCOMPARE(home_->mutationState(), WebsiteHomeMutationState::idle());
        // Making the other folder needed no read of the list, so this count is the base for the
        // one read that the next attempt makes.
        const int reads = api_->folders.calls;

        // The other folder holds 4 by now, so this time Fresh goes out with 5.
        const auto made = folder(QStringLiteral("Fresh"), 5);
        api_->folderCreation.answer(made);
        home_->createFolder(QStringLiteral("Fresh"));
        settle();
        QCOMPARE(api_->folders.calls, reads + 1); // looked for first
        QCOMPARE(api_->createdFolders,
                 (QList<std::pair<QString, qint64>>{{"Fresh", 4}, {"Other", 4}, {"Fresh", 5}}));
        QCOMPARE(home_->mutationState(), WebsiteHomeMutationState::idle());
        QCOMPARE(snapshot().folders.last(), made);
    }

    // Deleting the selected folder moves the selection to all and asks for that list at once. The
    // old projects stay on show meanwhile, without the id of the deleted folder.
    void deletingTheChosenFolderGoesBackToAll()
    {
        loadHome();
        api_->projects.answer(Projects{b_});
        home_->setFolderSelection(WebsiteHomeFolderSelection::folder(f3_.id));
        settle();
        // Held, so that the checks below see the state between the deletion and the new list.
        auto reload = api_->projects.hold(Projects{a_, b_});
        home_->deleteFolder(f3_.id);
        settle();
        QCOMPARE(api_->deletedFolders, QList<QUuid>{f3_.id});
        QCOMPARE(home_->folderSelection(), WebsiteHomeFolderSelection::all());
        QVERIFY(!home_->loadedFolderExists(f3_.id));
        // Beta was in the deleted folder. Its folder id is cleared in the loaded list, before the
        // service's new list arrives.
        QCOMPARE(snapshot().projects.first().folderId, std::nullopt);
        QCOMPARE(home_->projectsState().kind, WebsiteHomeProjectsState::Kind::loaded); // not loading
        QCOMPARE(api_->folderQueries.last(), QStringLiteral("all"));
        reload->open();
        settle();
        QCOMPARE(snapshot().projects, (Projects{a_, b_}));

        home_->deleteFolder(f1_.id); // another folder leaves the selection alone
        settle();
        QCOMPARE(home_->folderSelection(), WebsiteHomeFolderSelection::all());
    }

    // A change goes out as a patch that omits the untouched fields. The reply is checked against
    // what was asked before the project in it replaces the loaded one.
    void projectChangesSendOnlyTheirField()
    {
        loadHome();
        const auto starred = with(a_, [](auto &p) { p.isStarred = true; });
        api_->update.answer(starred);
        home_->toggleProjectStar(a_.id);
        settle();
        // Comparing the whole patch shows that nothing besides the star was set.
        QCOMPARE(api_->updates.last(), [] {
            GeneratedAPI::ProjectUpdate u;
            u.isStarred = GeneratedAPI::PatchField<bool>::value(true);
            return u;
        }());
        QCOMPARE(snapshot().projects, (Projects{b_, starred})); // upserted projects go last

        api_->update.answer(starred); // still starred: the change did not happen
        home_->toggleProjectStar(a_.id);
        settle();
        // Alpha is starred by now, so the toggle asks for false. A reply that still says true
        // contradicts that, and the action fails with the loaded project still starred.
        QCOMPARE(api_->updates.last().isStarred, GeneratedAPI::PatchField<bool>::value(false));
        QCOMPARE(home_->mutationState(), failed(WebsiteHomeFailure::unavailable));
        QVERIFY(home_->loadedProject(a_.id)->isStarred);

        api_->update.answer(with(a_, [&](auto &p) { p.folderId = f3_.id; }));
        home_->moveProjectToFolder(a_.id, f3_.id);
        settle();
        QCOMPARE(api_->updates.last().folderId, GeneratedAPI::PatchField<QUuid>::value(f3_.id));
        QCOMPARE(home_->loadedProject(a_.id)->folderId, f3_.id);

        api_->update.answer(with(b_, [](auto &p) { p.folderId.reset(); }));
        home_->removeProjectFromFolder(b_.id);
        settle();
        // Null takes the project out of its folder, while an omitted field would leave the folder
        // as it is.
        QCOMPARE(api_->updates.last().folderId, GeneratedAPI::PatchField<QUuid>::null());
        QCOMPARE(api_->updates.last().isStarred, GeneratedAPI::PatchField<bool>::omitted());

        api_->update.answer(with(b_, [](auto &p) { p.projectType = QStringLiteral("wedding"); }));
        home_->changeProjectType(b_.id, AudioProjectType::wedding); // the same type is still sent
        settle();
        QCOMPARE(api_->updates.last().projectType, GeneratedAPI::PatchField<QString>::value("wedding"));
        QCOMPARE(home_->mutationState(), WebsiteHomeMutationState::idle());
    }

    // The input is checked against the loaded snapshot, so a refusal costs no request. A failed
    // action does not block the next one, as a running one does.
    void inputTheLoadedValuesDoNotSupportIsRefused()
    {
        loadHome();
        home_->removeProjectFromFolder(a_.id); // in no folder
        QCOMPARE(home_->mutationState(), failed(WebsiteHomeFailure::unavailable));
        home_->moveProjectToFolder(a_.id, QUuid::createUuid());
        home_->toggleProjectStar(QUuid::createUuid());
        home_->deleteFolder(QUuid::createUuid());
        // Summary, projects and folders from loadHome() make the 3.
        QCOMPARE(api_->requestCount(), 3); // the loads only
        QCOMPARE(home_->mutationState(), failed(WebsiteHomeFailure::unavailable));
    }

    // The comparison is exact: the lower-case word archived is turned into active, while Archived
    // with a capital and processing count as not archived and are sent as archived.
    void archivingTogglesTheStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("sent");
        QTest::newRow("archived") << "archived"
                                  << "active";
        QTest::newRow("active") << "active"
                                << "archived";
        QTest::newRow("Archived") << "Archived"
                                  << "archived";
        QTest::newRow("processing") << "processing"
                                    << "archived";
    }
    void archivingTogglesTheStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, sent);
        // Set before loadHome(), which copies this project into the scripted list.
        a_.status = status;
        loadHome();
        api_->update.answer(with(a_, [&](auto &p) { p.status = sent; }));
        home_->toggleProjectArchive(a_.id);
        settle();
        QCOMPARE(api_->updates.last().status, GeneratedAPI::PatchField<QString>::value(sent));
        QCOMPARE(home_->loadedProject(a_.id)->status, sent);
    }

    // The reply is held past the cancel. When it comes, neither the action state nor the loaded
    // project may change.
    void anActionEndingAfterCancellationChangesNothing()
    {
        loadHome();
        auto held = api_->update.hold(with(a_, [](auto &p) { p.isStarred = true; }));
        home_->toggleProjectStar(a_.id);
        settle();
        home_->cancelAllTasks();
        held->open();
        settle();
        QCOMPARE(home_->mutationState(), WebsiteHomeMutationState::idle());
        QVERIFY(!home_->loadedProject(a_.id)->isStarred);
    }

    // Two actions end the session in different ways: the first is sent and answered as
    // unauthorized, the second finds an empty stored token and sends nothing. The expiry is
    // reported once for each, 2 in all, with a single update request.
    void anUnauthorizedActionEndsTheSessionOnce()
    {
        loadHome();
        api_->update.answer(failure(APIError::unauthorized));
        home_->toggleProjectStar(a_.id);
        settle();
        QCOMPARE(home_->mutationState(), failed(WebsiteHomeFailure::session));
        QCOMPARE(expiries_, 1);
        tokens_->token = QString();
        home_->toggleProjectStar(a_.id);
        settle();
        QCOMPARE(home_->mutationState(), failed(WebsiteHomeFailure::session));
        QCOMPARE(expiries_, 2);
        QCOMPARE(api_->update.calls, 1);
    }

    // Starting the star change drops the starred list that is still on its way. When the change
    // fails, the controller has to ask for that list again, or the section would be left without
    // an answer.
    void aFailedActionAsksAgainForTheProjectsItSuperseded()
    {
        loadHome();
        // Goes to the request made by the selection; the list queued further down goes to the
        // repeated request.
        auto superseded = api_->projects.hold(Projects{b_});
        home_->setFolderSelection(WebsiteHomeFolderSelection::starred());
        settle();
        api_->update.answer(failure(APIError::httpStatus(500)));
        api_->projects.answer(Projects{a_});
        home_->toggleProjectStar(a_.id);
        settle();
        // The dropped answer holds Beta and must not replace Alpha from the repeated one.
        superseded->open();
        settle();
        QCOMPARE(home_->mutationState(), failed(WebsiteHomeFailure::unavailable));
        QCOMPARE(home_->projectsState(), WebsiteHomeProjectsState::loaded({a_}));
        QCOMPARE(api_->folderQueries.mid(1), (QStringList{"starred", "starred"}));
    }

    // Opening a project ----------------------------------------------------------------------------

    void onlyAudioProjectsOpen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("otherID");
        QTest::addColumn<int>("expected"); // -1: opened
        // The kind is matched exactly: a capital letter or a trailing space makes it unsupported,
        // and video has a failure of its own.
        QTest::newRow("audio") << "audio" << false << -1;
        QTest::newRow("video") << "video" << false << int(WebsiteHomeFailure::videoUnavailable);
        QTest::newRow("Audio") << "Audio" << false << int(WebsiteHomeFailure::unsupportedProjectKind);
        QTest::newRow("audio with a space")
            << "audio " << false << int(WebsiteHomeFailure::unsupportedProjectKind);
        // An audio reply about a different project is not opened either, and fails as unavailable
        // instead of as a wrong kind.
        QTest::newRow("another project") << "audio" << true << int(WebsiteHomeFailure::unavailable);
    }
    void onlyAudioProjectsOpen()
    {
        QFETCH(QString, kind);
        QFETCH(bool, otherID);
        QFETCH(int, expected);
        loadHome();
        api_->update.answer(failure(APIError::transport)); // unused
        // The project is fetched on activation, and the kind that decides is the one in this
        // reply.
        api_->fetch.answer(with(a_, [&](auto &p) {
            p.projectKind = kind;
            if (otherID)
                p.id = QUuid::createUuid();
        }));
        QList<QUuid> opened;
        home_->activateProject(a_.id, WebsiteHomeProjectActivationOrigin::card, [&](QUuid id) {
            // The action must already be over when the callback runs, not end after it.
            QCOMPARE(home_->mutationState(), WebsiteHomeMutationState::idle());
            opened << id;
        });
        // Set by the call itself, without waiting for the event loop.
        QCOMPARE(home_->mutationState(), running(Kind::resolveProject, a_.id));
        settle();
        if (expected < 0) {
            QCOMPARE(opened, QList<QUuid>{a_.id});
        } else {
            QVERIFY(opened.isEmpty());
            QCOMPARE(home_->mutationState(), failed(WebsiteHomeFailure(expected)));
        }
    }

    // The origin decides where the project must be found: a card needs the projects section to be
    // loaded, while the feed needs the project to be in the dashboard.
    void activationNeedsTheProjectInItsSection()
    {
        loadHome();
        const QUuid onlyInAttention = QUuid::fromString(dashboardProjectB);
        QJsonObject summary = dashboardSummaryFixture();
        // Without activity entries, the project has to be found elsewhere in the summary.
        summary["activity"] = QJsonArray{};
        api_->summary.answer(jsonObjectReply(summary));
        auto projects = api_->projects.hold(Projects{a_});
        home_->reloadHome(std::nullopt, std::nullopt);
        settle();
        // The card's project is in the snapshot but the projects section is loading.
        home_->activateProject(a_.id, WebsiteHomeProjectActivationOrigin::card, {});
        QCOMPARE(home_->mutationState(), failed(WebsiteHomeFailure::unavailable));
        home_->activateProject(a_.id, WebsiteHomeProjectActivationOrigin::dashboardFeed, {});
        QCOMPARE(home_->mutationState(), failed(WebsiteHomeFailure::unavailable));
        QCOMPARE(api_->fetch.calls, 0);

        // The reply must carry the id that was asked for, or it would be turned down as another
        // project.
        api_->fetch.answer(with(a_, [&](auto &p) { p.id = onlyInAttention; }));
        int opened = 0;
        home_->activateProject(onlyInAttention, WebsiteHomeProjectActivationOrigin::dashboardFeed,
                               [&](QUuid) { ++opened; });
        // A star change, in contrast, drops a running project load.
        QCOMPARE(home_->projectLoadTask().has_value(), true); // an activation leaves the project load alone
        settle();
        QCOMPARE(opened, 1);
        projects->open();
        settle();
        QCOMPARE(home_->projectsState(), WebsiteHomeProjectsState::loaded({a_}));
    }

    // The callbacks add 1 and 10, so the total would show which of them ran. The second activation
    // is blocked by the first, and the first is cancelled while its reply is held.
    void aCancelledOrBlockedActivationOpensNothing()
    {
        loadHome();
        auto first = api_->fetch.hold(a_);
        int opened = 0;
        home_->activateProject(a_.id, WebsiteHomeProjectActivationOrigin::card, [&](QUuid) { ++opened; });
        home_->activateProject(b_.id, WebsiteHomeProjectActivationOrigin::card, [&](QUuid) { opened += 10; });
        QCOMPARE(home_->mutationState(), running(Kind::resolveProject, a_.id));
        home_->cancelProjectActivation();
        QCOMPARE(home_->mutationState(), WebsiteHomeMutationState::idle());
        // The late reply belongs to a cancelled activation, so its callback is not run.
        first->open();
        settle();
        QCOMPARE(opened, 0);
        QCOMPARE(api_->fetch.calls, 1);

        // Cancelling an activation depends on the kind of the running action, so a rename goes on
        // undisturbed.
        auto rename = api_->folderUpdate.hold(f0_);
        home_->renameFolder(f0_.id, QStringLiteral("Zero"));
        home_->cancelProjectActivation(); // not an activation: nothing happens
        QCOMPARE(home_->mutationState(), running(Kind::renameFolder, f0_.id));
        rename->open();
        settle();
    }

    // The project is looked for when the activation starts, so a home that goes back to loading
    // before the reply is handled does not stop it. Opening the project leaves that loading state
    // alone.
    void anActivationOpensWhileTheHomeIsNotLoaded()
    {
        loadHome();
        api_->fetch.answer(a_);
        int opened = 0;
        home_->activateProject(a_.id, WebsiteHomeProjectActivationOrigin::card, [&](QUuid) { ++opened; });
        home_->setState(State::loading());
        settle();
        QCOMPARE(opened, 1);
        QCOMPARE(home_->state(), State::loading());
    }
};

TAVLIN_TEST(WebsiteHomeControllerTest)

} // namespace website_home_controller_test

#include "WebsiteHomeControllerTest.moc"
