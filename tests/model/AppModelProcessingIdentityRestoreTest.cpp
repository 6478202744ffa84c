/*
 * Checks how a model built on fake services takes up a stored processing identity for file F of
 * project A. init seeds the identity store and builds the model, restore runs the coroutine to its
 * result, and the tests then read selection, upload state and failure from the model. The
 * confirmation outlives the restore call as a task of its own, so tests that care about its end
 * wait for it in the event loop. The identity store is shared between fixture and model, which
 * lets a test change its script before restoring and count removals afterwards.
 */
#include "AppModelMaterialsCoreTestAccess.h"
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ScriptedIdentityStore.h"

#include "api/operations/UploadOperations.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_processing_identity_restore_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;

GeneratedAPI::ProjectResponse listed(QUuid id)
{
    // The fixture project gets its ID replaced, because restoring depends on whether the stored
    // project ID appears in the list.
    auto p = project(QStringLiteral("P"));
    p.id = id;
    return p;
}

// A processing service that cannot be reached.
class OfflineProcessing final : public AudioProcessingAPI
{
public:
    // Fails without suspending, so a confirmation that gets as far as asking ends with a transport
    // error instead of hanging.
    QCoro::Task<APICallOutcome<AudioProcessingSnapshot>> latestJob(QUuid, QUuid, QString,
                                                                   std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::transport});
    }
};

} // namespace

// After a relaunch, an upload whose confirmation was pending is picked up from the stored
// processing identity.
class AppModelProcessingIdentityRestoreTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedIdentityStore> identities_;
    std::unique_ptr<AppModel> model_;

    // Passes the session generation current at the call and blocks until the coroutine is done.
    // The result tells whether an identity was taken up, not whether its confirmation succeeded.
    bool restore(QList<GeneratedAPI::ProjectResponse> projects)
    {
        return QCoro::waitFor(model_->restoreStoredProcessingIdentity(QStringLiteral("token"), projects,
                                                                      model_->sessionGeneration()));
    }

private Q_SLOTS:
    void init()
    {
        identities_ = std::make_shared<ScriptedIdentityStore>();
        // Project A and file F are the identity that each test starts from; the rows below take
        // away one condition at a time.
        identities_->identity = AudioProcessingIdentity{projectA, fileF, std::nullopt};
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        dependencies.audioProcessingIdentityStore = identities_;
        dependencies.audioProcessingAPI = std::make_shared<OfflineProcessing>();
        model_ = std::make_unique<AppModel>(std::move(dependencies));
    }

    void cleanup() { model_.reset(); }

    void anUnconfirmedUploadIsPickedUpAgain()
    {
        // Project B is selected first, so that ending on project A proves that the restore
        // switched the selection.
        model_->setSelectedProjectID(projectB);
        QVERIFY(restore({listed(projectB), listed(projectA)}));
        QCOMPARE(model_->selectedProjectID(), std::optional(projectA));
        QVERIFY(model_->audioUploadNeedsConfirmation());
        QCOMPARE(model_->materials().upload, AudioUploadState::paused());
        QCOMPARE(model_->audioUploadFailure(),
                 std::optional(AudioUploadFailure{AudioUploadFailureReason::confirmationPending, true}));
        // The operation must still be active when restore returns; the wait below covers its end.
        QVERIFY(model_->activeAudioUploadOperationID());

        // Nothing takes the file's processing over here: the upload stays paused, the
        // hydration fails for lack of connection and the operation ends.
        QVERIFY(QTest::qWaitFor([&] { return !model_->activeAudioUploadOperationID(); }));
        QCOMPARE(model_->materials().upload, AudioUploadState::paused());
        QCOMPARE(model_->materials().cloudHydration,
                 AudioCloudHydrationState::failed(AudioCloudHydrationFailure::connectionUnavailable));
        QCOMPARE(model_->audioUploadFailure(),
                 std::optional(AudioUploadFailure{AudioUploadFailureReason::confirmationPending, true}));
        QCOMPARE(identities_->removals, 0);
    }

    void nothingIsRestoredWithoutAUsableIdentity_data()
    {
        // Only an unreadable identity is removed from the store. In the other rows the count stays
        // 0, as nothing shows that the stored value itself is bad.
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("removals");
        QTest::newRow("no identity") << QStringLiteral("none") << 0;
        QTest::newRow("unreadable identity") << QStringLiteral("unreadable") << 1;
        QTest::newRow("project no longer listed") << QStringLiteral("unlisted") << 0;
        QTest::newRow("no processing service") << QStringLiteral("no service") << 0;
        QTest::newRow("no identity store") << QStringLiteral("no store") << 0;
    }

    void nothingIsRestoredWithoutAUsableIdentity()
    {
        QFETCH(QString, situation);
        QFETCH(int, removals);
        QList<GeneratedAPI::ProjectResponse> projects{listed(projectA), listed(projectB)};
        if (situation == u"none")
            identities_->identity.reset();
        else if (situation == u"unreadable")
            identities_->loadFailure = AudioProcessingIdentityStoreError::invalidData();
        else if (situation == u"unlisted")
            projects = {listed(projectB)};
        else if (situation == u"no service")
            Access::upload(*model_).processingAPI.reset();
        else
            Access::ingest(*model_).identityStore.reset();
        model_->setSelectedProjectID(projectB);
        // Has to be set before the restore. Qt Test also fails the row if the announced message is
        // never logged.
        if (situation == u"unreadable")
            QTest::ignoreMessage(QtInfoMsg, "stored audio processing identity was invalid and removed");
        QVERIFY(!restore(projects));
        QCOMPARE(model_->selectedProjectID(), std::optional(projectB));
        QVERIFY(!model_->audioUploadNeedsConfirmation());
        QVERIFY(!model_->activeAudioUploadOperationID());
        QCOMPARE(identities_->removals, removals);
        if (situation == u"unlisted")
            QVERIFY(identities_->identity); // kept for a later list
    }

    void aConfirmationAfterANewUploadPublishesNothing()
    {
        QVERIFY(restore({listed(projectA)}));
        // The handle is taken before the reset, so the wait follows the task of the restored
        // upload whatever the model holds afterwards.
        const TaskHandle confirmation = model_->audioUploadTask();
        // A newer upload takes over before the confirmation task runs.
        model_->resetAudioUpload(true, false, false, false);
        QVERIFY(QTest::qWaitFor([&] { return confirmation.isFinished(); }));
        QVERIFY(!model_->activeAudioUploadOperationID());
        // The offline service would have led to a failed hydration, as in the first test. Its
        // absence shows that the outdated confirmation left the state alone.
        QVERIFY(model_->materials().cloudHydration.kind != AudioCloudHydrationState::Kind::failed);
        QCOMPARE(model_->audioUploadFailure(), std::nullopt);
    }
};

// The test class is declared in a source file, so the moc output included at the end must stay;
// without it the Q_OBJECT class has no meta-object code to link.
TAVLIN_TEST(AppModelProcessingIdentityRestoreTest)

} // namespace app_model_processing_identity_restore_test

#include "AppModelProcessingIdentityRestoreTest.moc"
