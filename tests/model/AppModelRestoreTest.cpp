/*
 * Checks how a timeline restore reads a project's audio binding, decides whether to bring the
 * local audio back, and hands over to the materials refresh. The services around the model are
 * closures installed in init: the binding reader suspends on a one-shot that the test fulfils,
 * while the restorer and the verifier record that they were reached. A test starts a restore
 * directly or by opening project A, sets the binding and compares the records. What openProject
 * starts runs from the event loop, so those tests wait for the materials task before checking that
 * something did not happen.
 */
#include "AppModelMaterialsCoreTestAccess.h"
#include "AppModelRefreshTestAccess.h"
#include "AppModelTestAccess.h"
#include "AppModelTimelineChoiceTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "OfflineCurrentMaterials.h"

#include "core/OneShot.h"
#include "media/VolatileAudioProcessingIdentityStore.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace app_model_restore_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelMaterialsTestAccess;
using Choice = AppModelTimelineChoiceTestAccess;
using Failure = LocalAudioPlaybackRecoveryFailure;
using Verified = std::pair<Failure, std::optional<QUrl>>;
using Identity = std::optional<std::pair<QUuid, QUuid>>;
using Binding = std::optional<ProjectAudioArtifactBinding>;

// The project and the file are what the tests vary; the third id is fresh on each call and the
// rest is constant.
ProjectAudioArtifactBinding bindingOf(QUuid project, QUuid file)
{
    return {project, file, QUuid::createUuid(), std::nullopt, 5, QString(64, u'b'), 3};
}

} // namespace

class AppModelRestoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // Holds the reader back until a test sets a value, which may happen before or after the read
    // begins.
    std::shared_ptr<OneShot<Binding>> binding_;
    QList<std::pair<QUuid, std::optional<QUuid>>> restored_;
    int verifications_ = 0;
    int reads_ = 0;

    // Opens project A of a loaded list, with a current-materials service behind the refresh.
    void openProjectA()
    {
        auto a = project(QStringLiteral("A"));
        a.id = projectA;
        auto b = project(QStringLiteral("B"));
        b.id = projectB;
        // init has already selected project A, so the selection is cleared to let openProject
        // start from none.
        Access::projects(*model_).selectedProjectID.reset();
        AppModelRefreshTestAccess::refresh(*model_).currentMaterialsAPI =
            std::make_shared<OfflineCurrentMaterials>();
        AppModelTestAccess::setSessionState(*model_, SessionState::projects({a, b}));
        model_->openProject(projectA);
    }

private Q_SLOTS:
    void init()
    {
        auto tokens = std::make_shared<ScriptedTokenStore>();
        tokens->token = QStringLiteral("token"); // the refresh reaches the run only with a session token
        model_ = std::make_unique<AppModel>(modelDependencies(std::make_shared<FakeAPIClient>(), tokens));
        model_->setSelectedProjectID(projectA);
        Access::audio(*model_).bindingStore = presentService<ProjectAudioArtifactBindingStore>();
        binding_ = std::make_shared<OneShot<Binding>>();
        restored_.clear();
        verifications_ = 0;
        reads_ = 0;
        auto &choice = Choice::choice(*model_);
        // The captures live in this closure, not in the coroutine's frame, so the closure has to
        // outlive a suspended read.
        choice.bindingReader = [this, binding = binding_](QUuid) -> QCoro::Task<Binding> {
            ++reads_;
            co_return co_await binding->wait();
        };
        choice.boundLocalAudioRestorer = [this](QUuid project, std::optional<QUuid> file,
                                                bool) -> QCoro::Task<bool> {
            restored_.append({project, file});
            co_return true;
        };
        Access::gating(*model_).boundLocalAudioVerifier = [this](QUuid, QUuid) -> QCoro::Task<Verified> {
            ++verifications_;
            // Recovery finds nothing to play, which leaves the count as the one trace of it.
            co_return Verified{Failure::bindingUnavailable, std::nullopt};
        };
    }

    void cleanup() { model_.reset(); }

    void aSecondRestoreReplacesTheFirst()
    {
        const auto before = model_->timelineRestoreGeneration();
        const TaskHandle first = model_->startTimelineRestore(projectA);
        const auto firstAttempt = model_->timelineRestoreAttempt();
        const TaskHandle second = model_->startTimelineRestore(projectA);
        QVERIFY(first.isCancelled());
        QVERIFY(!second.isCancelled());
        // The two starts together move the generation by four, say from 1 to 5, and the surviving
        // attempt carries the last value.
        QCOMPARE(model_->timelineRestoreGeneration(), before + 4);
        const auto attempt = model_->timelineRestoreAttempt();
        QVERIFY(attempt && firstAttempt);
        QCOMPARE(attempt->generation, before + 4);
        QCOMPARE(attempt->projectID, projectA);
        QVERIFY(attempt->attemptID != firstAttempt->attemptID);
    }

    void aBindingOfAnotherProcessedFileIsLeftAlone_data()
    {
        QTest::addColumn<Identity>("identity");
        QTest::addColumn<bool>("restores");
        QTest::newRow("no identity") << Identity() << true;
        QTest::newRow("same file") << Identity({projectA, fileF}) << true;
        QTest::newRow("another project's file") << Identity({projectB, fileG}) << true;
        // The restore is held back when the identity names the same project but a different file:
        // {A, G} against a binding of {A, F}. An identity of project B says nothing about A, so
        // that row restores.
        QTest::newRow("another file") << Identity({projectA, fileG}) << false;
    }

    void aBindingOfAnotherProcessedFileIsLeftAlone()
    {
        QFETCH(Identity, identity);
        QFETCH(bool, restores);
        if (identity) {
            auto store = std::make_shared<VolatileAudioProcessingIdentityStore>();
            QVERIFY(QCoro::waitFor(store->saveIdentity({identity->first, identity->second, std::nullopt})));
            AppModelTestAccess::ingest(*model_).identityStore = store;
        }
        // Set before the restore starts, because waitFor would otherwise block on a reader that
        // nobody releases.
        binding_->set(bindingOf(projectA, fileF));
        QCoro::waitFor(model_->restoreLocalAudioBinding(projectA));
        const QList<std::pair<QUuid, std::optional<QUuid>>> expected =
            restores ? QList<std::pair<QUuid, std::optional<QUuid>>>{{projectA, fileF}}
                     : QList<std::pair<QUuid, std::optional<QUuid>>>{};
        QCOMPARE(restored_, expected);
        QCOMPARE(verifications_, restores ? 1 : 0); // playback is recovered after a restore
    }

    void aProjectSwitchDuringTheReadEndsTheRestoreAndTheRefresh()
    {
        openProjectA();
        QVERIFY(model_->timelineRestoreAttempt());
        QCOMPARE(model_->timelineRestoreAttempt()->projectID, projectA);
        QCOMPARE(reads_, 0); // the materials task starts from the event loop
        QVERIFY(QTest::qWaitFor([&] { return reads_ == 1; }));

        model_->setSelectedProjectID(projectB);
        // Created after the switch, so that changes published by the selection itself are not
        // counted.
        QSignalSpy changes(model_.get(), &AppModel::changed);
        binding_->set(bindingOf(projectA, fileF));
        // The checks below are all negative and mean something only once the task has run to its
        // end.
        QVERIFY(QTest::qWaitFor([&] { return model_->projectMaterialsTask().isFinished(); }));
        QVERIFY(restored_.isEmpty());
        QCOMPARE(changes.count(), 0); // neither the restore nor a refresh published
        QVERIFY(!Access::audio(*model_).startedCloudHydrationGeneration);
    }

    void aFailedBindingRestoreStillRefreshesTheOpenProject()
    {
        openProjectA();
        // The read has not begun yet, as the task waits for the event loop; it will find the
        // one-shot already set.
        binding_->set(std::nullopt); // no binding: the restore ends quietly
        QVERIFY(QTest::qWaitFor([&] { return model_->projectMaterialsTask().isFinished(); }));
        QVERIFY(restored_.isEmpty());
        QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::syncing());
        // Hydration may start later than the end of the materials task, hence a second wait.
        QVERIFY(QTest::qWaitFor(
            [&] { return Access::audio(*model_).startedCloudHydrationGeneration.has_value(); }));
        QCOMPARE(*Access::audio(*model_).startedCloudHydrationGeneration,
                 model_->audioCloudHydrationGeneration());
    }
};

TAVLIN_TEST(AppModelRestoreTest)

} // namespace app_model_restore_test

#include "AppModelRestoreTest.moc"
