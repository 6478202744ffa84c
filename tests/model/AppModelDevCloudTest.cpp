/*
 * Runs the model's sign-in, session restore, token rejection and project editing through the live
 * API client against a local service process over TLS. That process and the keychain are shared by
 * all tests, while each launch builds a separate model, so a session can pass from one model to
 * the next only through the keychain. The tests run in the order written: the first counts exactly
 * the two projects made during setup, and the second deletes the project it adds.
 */
#include "api/APIClient.h"
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/LiveAPIClientSignIn.h"
#include "api/operations/ProjectOperations.h"
#include "model/AppModel.h"
#include "platform/KeychainItems.h"
#include "session/KeychainTokenStore.h"
#include "session/SessionTokenStore.h"

#include "DevCloudProcess.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_dev_cloud_test {

using namespace tavlin;

using tavlin::test::DevCloudClient;
using tavlin::test::DevCloudProcess;

// The model against the stand-in service, with the session token in the keychain (the
// real Secret Service when the test runs under scripts/with-keyring).
class AppModelDevCloudTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    APIClient client_;
    std::shared_ptr<KeychainItems> keychain_;
    // The random part gives each run its own keychain entry, so a run on a real Secret Service
    // neither finds nor removes the token of another. It is fixed for the life of the object
    // because the tests and the cleanup must name the same entry.
    const QString service_ = QStringLiteral("pro.tavlin.Tavlin.Test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);

    // A fresh model as a new launch builds it: a new session store over the same keychain.
    std::unique_ptr<AppModel> launch()
    {
        auto persistent = std::make_shared<KeychainTokenStore>(keychain_, service_);
        AppModelDependencies dependencies;
        dependencies.apiClient = std::make_shared<LiveAPIClientSignIn>(client_);
        dependencies.tokenStore = std::make_shared<SessionTokenStore>(persistent);
        dependencies.sessionTokenPersistence = SessionTokenPersistence::keychain;
        dependencies.websiteHomeAPI = std::make_shared<LiveWebsiteHomeAPI>(client_);
        return std::make_unique<AppModel>(std::move(dependencies));
    }

    template<class T> static T wait(QCoro::Task<T> task) { return QCoro::waitFor(std::move(task)); }

private Q_SLOTS:
    void initTestCase()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        client_ = DevCloudClient::api(*cloud_);
        // An unset or non-numeric variable reads as 0 and selects the volatile keychain.
        if (qEnvironmentVariableIntValue("TAVLIN_TEST_SECRET_SERVICE") == 1)
            keychain_ = std::make_shared<SecretServiceKeychainItems>();
        else
            keychain_ = std::make_shared<VolatileKeychainItems>();
        const QByteArray token = cloud_->accessToken();
        // The sign-in test relies on these two projects being there, and on no others.
        QVERIFY(!cloud_->createProject(token, QStringLiteral("First")).isEmpty());
        QVERIFY(!cloud_->createProject(token, QStringLiteral("Second")).isEmpty());
    }

    void cleanupTestCase()
    {
        // keychain_ is still null if setup stopped because the service did not start. The entry is
        // removed explicitly since a real Secret Service outlives the test process.
        if (keychain_)
            QCoro::waitFor(keychain_->remove(service_, QStringLiteral("api-access-token")));
    }

    void signInRelaunchAndExpiry()
    {
        auto model = launch();
        wait(model->startSession());
        QCOMPARE(model->sessionState(), SessionState::signedOut());

        // A refused password leaves the model signed out but adds the reason to the state, so it
        // differs from the plain signed-out state above.
        wait(model->signIn(QStringLiteral("nobody@example.test"), QStringLiteral("wrong password")));
        QCOMPARE(model->sessionState(), SessionState::signedOut(SignInMessage::invalidCredentials));

        wait(model->signIn(cloud_->email(), cloud_->password()));
        const auto *listed = model->sessionState().as<SessionState::Projects>();
        QVERIFY(listed);
        QCOMPARE(listed->projects.size(), 2);
        // Signing in selects the first listed project without being asked.
        QCOMPARE(model->selectedProjectID(), std::optional(listed->projects.first().id));
        QVERIFY(model->authenticatedUserID());
        const auto stored = wait(keychain_->read(service_, QStringLiteral("api-access-token")));
        QVERIFY(stored && !stored->isEmpty());

        // A relaunch restores the session from the keychain, without the form.
        model = launch();
        wait(model->startSession());
        QVERIFY(model->sessionState().is<SessionState::Projects>());

        // The service rejects the token: the session clears once and asks for a new sign-in.
        QVERIFY(cloud_->addFault(QStringLiteral("/api/projects"), QStringLiteral("401"), 1));
        wait(model->startSession());
        QCOMPARE(model->sessionState(), SessionState::unauthorized());
        QCOMPARE(model->selectedProjectID(), std::nullopt);
        QVERIFY(model->lastKnownGoodProjects().isEmpty());
        const auto removed = wait(keychain_->read(service_, QStringLiteral("api-access-token")));
        QVERIFY(!removed);
        // The rejection took the token out of the keychain, so the next model has nothing to
        // restore and starts plainly signed out; the unauthorized state does not survive a
        // relaunch.
        model = launch();
        wait(model->startSession());
        QCOMPARE(model->sessionState(), SessionState::signedOut());
    }

    void createRenameAndDelete()
    {
        auto model = launch();
        wait(model->signIn(cloud_->email(), cloud_->password()));
        QVERIFY(model->sessionState().is<SessionState::Projects>());

        // Returns no task to wait on, so the end is observed through projectCreationTask and the
        // result through projectCreationState.
        model->createProject(QStringLiteral("  Film night "), QStringLiteral("Ann, Bo"), AudioProjectType::event);
        QVERIFY(QTest::qWaitFor([&] { return model->projectCreationTask().isFinished(); }, 10000));
        QCOMPARE(model->projectCreationState().kind, ProjectCreationState::Kind::created);
        const QUuid created = model->projectCreationState().projectID;
        QCOMPARE(model->selectedProjectID(), std::optional(created));

        const auto renamed = wait(model->renameProject(created, QStringLiteral("Film night, cut two")));
        QVERIFY(renamed);
        QCOMPARE(model->sessionProject(created)->title, QStringLiteral("Film night, cut two"));

        const auto deleted = wait(model->deleteProject(created));
        QCOMPARE(deleted, (std::expected<QUuid, WebsiteHomeFailure>(created)));
        QVERIFY(!model->sessionProject(created));
        // The created project had become the selected one. Deleting it leaves no selection, even
        // though the two projects from setup still exist.
        QCOMPARE(model->selectedProjectID(), std::nullopt);
        wait(model->signOut());
        QCOMPARE(model->sessionState(), SessionState::signedOut());
    }
};

TAVLIN_TEST(AppModelDevCloudTest)

} // namespace app_model_dev_cloud_test

#include "AppModelDevCloudTest.moc"
