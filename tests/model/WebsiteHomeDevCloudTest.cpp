/*
 * Drives the home controller and the model's sign-in over HTTP against a service process that is
 * started once for the whole suite. The process, the client, the token store and the projects
 * Alpha and Beta are shared by the tests, while init builds a new controller for each of them.
 * Controller actions finish later, so a test starts one, waits for idle or for a named state, and
 * only then compares. Changes made on the service outlive the test that made them, so a later test
 * can count on both projects existing but not on their star or folder.
 */
#include "api/APIClient.h"
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/LiveAPIClientSignIn.h"
#include "api/operations/ProjectOperations.h"
#include "model/AppModel.h"
#include "model/LiveWebsiteHomeController.h"
#include "session/SessionTokenStore.h"

#include "DevCloudProcess.h"
#include "FakeSessionServices.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace website_home_dev_cloud_test {

using namespace tavlin;

using tavlin::test::DevCloudProcess;

// The home controller and the model's sign-in against the stand-in service over real HTTP.
class WebsiteHomeDevCloudTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    APIClient client_;
    std::shared_ptr<test::ScriptedTokenStore> tokens_;
    std::unique_ptr<LiveWebsiteHomeController> home_;
    // Project ids as text. An empty one means creation failed, which stops the suite in
    // initTestCase; elsewhere they are parsed to QUuid.
    QString first_, second_;

    // Keeps the event loop running until the condition holds or 10 seconds have passed. A timeout
    // only gives false, so callers have to wrap the call in QVERIFY.
    bool settled(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 10000); }
    // Looks only at whether work is still going on, not at how it ended. A failed action counts as
    // idle too, so the caller must check the mutation state or the data afterwards.
    bool idle()
    {
        return settled([&] {
            return !home_->loadTask() && !home_->projectLoadTask() && !home_->mutationTask() &&
                   home_->projectsState().kind != WebsiteHomeProjectsState::Kind::loading;
        });
    }
    // Without visible projects to read, this gives an empty list, the same as for a loaded list
    // with no entries.
    QStringList titles() const
    {
        QStringList out;
        if (const auto visible = home_->visibleProjects())
            for (const auto &project : visible->projects)
                out << project.title;
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        cloud_ = std::make_unique<DevCloudProcess>();
        // The service must be running before its address and token are read and before projects
        // are created on it.
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        client_.baseURL = cloud_->baseUrl();
        client_.transport = std::make_shared<URLSessionTransport>(std::make_shared<NetworkSession>());
        const QByteArray token = cloud_->accessToken();
        first_ = cloud_->createProject(token, QStringLiteral("Alpha"));
        second_ = cloud_->createProject(token, QStringLiteral("Beta"));
        QVERIFY(!first_.isEmpty() && !second_.isEmpty());
        tokens_ = std::make_shared<test::ScriptedTokenStore>();
        // The token that created the projects is also the one the controllers use, so Alpha and
        // Beta belong to the account they load.
        tokens_->token = QString::fromLatin1(token);
    }

    void init()
    {
        // Runs before each test and replaces the previous controller, so a folder selection or a
        // failed state does not carry over.
        home_ = std::make_unique<LiveWebsiteHomeController>(std::make_shared<LiveWebsiteHomeAPI>(client_),
                                                            tokens_);
    }

    void loadsChangesAndOpensProjects()
    {
        home_->reloadHome(std::nullopt, std::nullopt);
        QVERIFY(idle());
        // The dashboard state is not part of idle, so it gets a wait of its own.
        QVERIFY(
            settled([&] { return home_->dashboardState().kind == WebsiteHomeDashboardState::Kind::loaded; }));
        QCOMPARE(home_->dashboardState().value.userName, cloud_->name());
        // A lower bound, because only the two projects created above are certain.
        QVERIFY(home_->dashboardState().value.totalProjects >= 2);
        QCOMPARE(home_->foldersState().kind, WebsiteHomeFoldersState::Kind::loaded);
        QVERIFY(titles().contains(QStringLiteral("Alpha")));

        // The spaces around the name must be gone in the loaded folder, which the comparison below
        // checks.
        home_->createFolder(QStringLiteral(" Weddings "));
        QVERIFY(idle());
        QCOMPARE(home_->mutationState(), WebsiteHomeMutationState::idle());
        const auto folders = home_->state().loadedSnapshot()->folders;
        QCOMPARE(folders.last().name, QStringLiteral("Weddings"));
        // The new folder is expected at the end of the list. Its id is taken here because the
        // later steps address the folder by id, which the rename leaves alone.
        const QUuid folderID = folders.last().id;

        home_->renameFolder(folderID, QStringLiteral("Ceremonies"));
        QVERIFY(idle());
        // The snapshot is fetched again, since the local list above was taken before the rename.
        QCOMPARE(home_->state().loadedSnapshot()->folders.last().name, QStringLiteral("Ceremonies"));

        const QUuid alpha = QUuid::fromString(first_);
        // Each change is waited out before the next starts. The mutation state is compared only
        // after the star, but a move that failed would show below, where the folder must list
        // Alpha.
        home_->moveProjectToFolder(alpha, folderID);
        QVERIFY(idle());
        home_->toggleProjectStar(alpha);
        QVERIFY(idle());
        QCOMPARE(home_->mutationState(), WebsiteHomeMutationState::idle());

        home_->setFolderSelection(WebsiteHomeFolderSelection::folder(folderID));
        QVERIFY(idle());
        QCOMPARE(titles(), QStringList{"Alpha"});
        QVERIFY(home_->projectsSnapshotMatchesSelection());
        home_->setFolderSelection(WebsiteHomeFolderSelection::starred());
        QVERIFY(idle());
        QCOMPARE(titles(), QStringList{"Alpha"});

        // Actions work on the projects loaded last, so Beta is archived from the whole list.
        home_->setFolderSelection(WebsiteHomeFolderSelection::all());
        QVERIFY(idle());
        home_->toggleProjectArchive(QUuid::fromString(second_));
        QVERIFY(idle());
        home_->setFolderSelection(WebsiteHomeFolderSelection::archive());
        QVERIFY(idle());
        QCOMPARE(titles(), QStringList{"Beta"});
        // Beta can be toggled here because the archive, which lists it, is the selection loaded
        // last.
        home_->toggleProjectArchive(QUuid::fromString(second_));
        QVERIFY(idle());
        QCOMPARE(home_->mutationState(), WebsiteHomeMutationState::idle());
        QCOMPARE(titles(), QStringList{}); // restored, so no longer in the archive

        // The folder is deleted while it is selected. The selection must then fall back to all
        // projects, and Alpha must survive without a folder.
        home_->setFolderSelection(WebsiteHomeFolderSelection::folder(folderID));
        QVERIFY(idle());
        home_->deleteFolder(folderID);
        QVERIFY(idle());
        QCOMPARE(home_->folderSelection(), WebsiteHomeFolderSelection::all());
        QVERIFY(!home_->loadedFolderExists(folderID));
        QCOMPARE(home_->loadedProject(alpha)->folderId, std::nullopt);

        // Starts out empty so that the wait can tell when the callback has run.
        std::optional<QUuid> opened;
        home_->activateProject(alpha, WebsiteHomeProjectActivationOrigin::card,
                               [&](QUuid id) { opened = id; });
        QVERIFY(settled([&] { return opened.has_value(); }));
        QCOMPARE(*opened, alpha);
    }

    void aRejectedSessionFailsTheHome()
    {
        // Only the folders path is given the 401, yet the home as a whole must end as failed, with
        // the session as the reason.
        QVERIFY(cloud_->addFault(QStringLiteral("/api/folders"), QStringLiteral("401"), 1));
        // A counter rather than a flag, so that a second report of the same expiry would fail the
        // test.
        int expired = 0;
        home_->setSessionExpired([&] { ++expired; });
        home_->reloadHome(std::nullopt, std::nullopt);
        QVERIFY(settled([&] { return home_->state().is(WebsiteHomeLoadState::Kind::failed); }));
        QCOMPARE(home_->state(), WebsiteHomeLoadState::failed(WebsiteHomeFailure::session));
        QCOMPARE(expired, 1);
    }

    void theModelReloadsItsHomeAfterSignIn()
    {
        AppModelDependencies dependencies;
        dependencies.apiClient = std::make_shared<LiveAPIClientSignIn>(client_);
        dependencies.tokenStore = std::make_shared<SessionTokenStore>(nullptr);
        const auto homeAPI = std::make_shared<LiveWebsiteHomeAPI>(client_);
        dependencies.websiteHomeAPI = homeAPI;
        // The model and this controller share one token store and one home API. The controller
        // from init is left aside because its store already holds a token, which would hide
        // whether sign-in supplied one.
        auto home = std::make_shared<LiveWebsiteHomeController>(homeAPI, dependencies.tokenStore);
        dependencies.websiteHome = home;
        AppModel model(std::move(dependencies));
        // Waits for the sign-in alone. The test never calls reloadHome, so the loaded states below
        // must come from what the model starts by itself.
        QCoro::waitFor(model.signIn(cloud_->email(), cloud_->password()));
        QVERIFY(model.sessionState().is<SessionState::Projects>());
        QVERIFY(
            settled([&] { return home->dashboardState().kind == WebsiteHomeDashboardState::Kind::loaded; }));
        QVERIFY(
            settled([&] { return home->projectsState().kind == WebsiteHomeProjectsState::Kind::loaded; }));
        QVERIFY(home->loadedProject(QUuid::fromString(first_)));
    }
};

TAVLIN_TEST(WebsiteHomeDevCloudTest)

} // namespace website_home_dev_cloud_test

#include "WebsiteHomeDevCloudTest.moc"
