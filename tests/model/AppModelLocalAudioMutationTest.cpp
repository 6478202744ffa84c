/*
 * Checks that restoring a project's bound local audio gives an answer only while the model is
 * still as it was when the run began. The model's restorer is replaced by a callback that records
 * its arguments and, when a gate has been set up, waits there. A test starts a restore, changes
 * one piece of state, requests a stop or destroys the model while the callback waits, then opens
 * the gate and reads the optional result. An empty result means the run was refused or superseded.
 * The gate has to be set up before the restore starts, because the callback looks for it on entry.
 */
#include "AppModelMaterialsCoreTestAccess.h"
#include "AppModelTimelineChoiceTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "core/OneShot.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_local_audio_mutation_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelMaterialsTestAccess;
using Choice = AppModelTimelineChoiceTestAccess;

// What moves the model on while a flow is suspended.
enum class Change { session, upload, hydration, mixdown, download, recovery, project, cancel };

} // namespace

} // namespace app_model_local_audio_mutation_test
// Qt needs this at global scope, so the test namespace is closed above and opened again below.
Q_DECLARE_METATYPE(app_model_local_audio_mutation_test::Change)

namespace app_model_local_audio_mutation_test {

class AppModelLocalAudioMutationTest : public QObject
{
    Q_OBJECT

    struct RestoreCall
    {
        QUuid projectID;
        std::optional<QUuid> fileID;
        bool flag = false;
        bool operator==(const RestoreCall &) const = default;
    };

    std::unique_ptr<AppModel> model_;
    // While this is empty, the restorer answers true at once instead of waiting.
    std::optional<OneShot<bool>> gate_;
    QList<RestoreCall> calls_;
    // A stop request cannot be withdrawn, so init() puts in a new source for the next run.
    std::stop_source stop_;

    // Applies exactly one change, so a failing row points at the single value that the owner
    // comparison missed.
    void apply(Change change)
    {
        AppModel &model = *model_;
        switch (change) {
        case Change::session:
            ++Access::session(model).generation;
            break;
        case Change::upload:
            ++Access::audio(model).uploadGeneration;
            break;
        case Change::hydration:
            ++Access::audio(model).cloudHydrationGeneration;
            break;
        case Change::mixdown:
            ++Access::audio(model).mixdownGeneration;
            break;
        case Change::download:
            ++Access::gating(model).projectAudioDownloadGeneration;
            break;
        case Change::recovery:
            ++Access::gating(model).playbackRecoveryGeneration;
            break;
        case Change::project:
            Access::projects(model).selectedProjectID = projectB;
            break;
        case Change::cancel:
            stop_.request_stop();
            break;
        }
    }

    // Shared by two tests. Cancel is left out because it touches only stop_, which is no part of
    // the owner; the restore test adds that row itself.
    static void addChanges()
    {
        QTest::addColumn<Change>("change");
        QTest::newRow("session") << Change::session;
        QTest::newRow("upload") << Change::upload;
        QTest::newRow("hydration") << Change::hydration;
        QTest::newRow("mixdown") << Change::mixdown;
        QTest::newRow("download") << Change::download;
        QTest::newRow("playback recovery") << Change::recovery;
        QTest::newRow("selected project") << Change::project;
    }

private Q_SLOTS:
    void init()
    {
        model_ = std::make_unique<AppModel>(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
        Access::projects(*model_).selectedProjectID = projectA;
        gate_.reset();
        calls_.clear();
        stop_ = std::stop_source();
        Choice::choice(*model_).boundLocalAudioRestorer = [this](QUuid project, std::optional<QUuid> file,
                                                                 bool flag) -> QCoro::Task<bool> {
            calls_.append({project, file, flag});
            if (!gate_)
                co_return true;
            // The model may be destroyed while this waits, so the coroutine keeps its own copy of
            // the gate and uses nothing else after resuming.
            const OneShot<bool> gate = *gate_;
            co_return co_await gate.wait();
        };
    }

    void cleanup() { model_.reset(); }

    void ownersDifferAfterAnyChange_data() { addChanges(); }

    void ownersDifferAfterAnyChange()
    {
        QFETCH(Change, change);
        const LocalAudioMutationOwner before = model_->currentLocalAudioMutationOwner();
        // Two reads with no change between them must be equal, or the inequality checked at the
        // end would prove nothing.
        QCOMPARE(model_->currentLocalAudioMutationOwner(), before);
        QCOMPARE(before.projectID, std::optional<QUuid>(projectA));
        apply(change);
        QVERIFY(model_->currentLocalAudioMutationOwner() != before);
    }

    void answersWhetherTheAudioWasNotRestored_data()
    {
        QTest::addColumn<bool>("restored");
        QTest::newRow("restored") << true;
        QTest::newRow("not restored") << false;
    }

    void answersWhetherTheAudioWasNotRestored()
    {
        QFETCH(bool, restored);
        gate_.emplace();
        // The answer is in place before the restore starts, so no change can come in between.
        gate_->set(restored);
        const std::optional<bool> result =
            QCoro::waitFor(model_->restoreBoundLocalAudioIfCurrent(projectA, fileF, std::nullopt, true));
        // The result is the inverse of the restorer's: restored gives false, not restored gives
        // true.
        QCOMPARE(result, std::optional<bool>(!restored));
        QCOMPARE(calls_, (QList<RestoreCall>{{projectA, fileF, true}}));
    }

    void doesNotRestoreForAnotherOrNoProject_data()
    {
        QTest::addColumn<std::optional<QUuid>>("selected");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("no project") << std::optional<QUuid>() << false;
        QTest::newRow("another project") << std::optional<QUuid>(projectB) << false;
        QTest::newRow("cancelled before the start") << std::optional<QUuid>(projectA) << true;
    }

    void doesNotRestoreForAnotherOrNoProject()
    {
        QFETCH(std::optional<QUuid>, selected);
        QFETCH(bool, cancelled);
        Access::projects(*model_).selectedProjectID = selected;
        // Here the right project is selected, so the stop request alone must keep the restorer
        // from being called.
        if (cancelled)
            stop_.request_stop();
        const std::optional<bool> result = QCoro::waitFor(
            model_->restoreBoundLocalAudioIfCurrent(projectA, fileF, std::nullopt, false, stop_.get_token()));
        QCOMPARE(result, std::optional<bool>());
        QVERIFY(calls_.isEmpty());
    }

    void aSupersededRestoreAnswersNothing_data()
    {
        addChanges();
        QTest::newRow("cancelled") << Change::cancel;
    }

    void aSupersededRestoreAnswersNothing()
    {
        QFETCH(Change, change);
        gate_.emplace();
        auto running =
            model_->restoreBoundLocalAudioIfCurrent(projectA, fileF, std::nullopt, true, stop_.get_token());
        // Wait until the restorer has been entered. A change made sooner could be caught by the
        // checks at the start, which another test covers.
        QVERIFY(QTest::qWaitFor([&] { return calls_.size() == 1; }));
        apply(change);
        gate_->set(true); // restored, yet no longer wanted
        QCOMPARE(QCoro::waitFor(std::move(running)), std::optional<bool>());
    }

    void aModelGoneDuringTheRestoreAnswersNothing()
    {
        gate_.emplace();
        auto running = model_->restoreBoundLocalAudioIfCurrent(projectA, fileF, std::nullopt, true);
        QVERIFY(QTest::qWaitFor([&] { return calls_.size() == 1; }));
        // The restorer still waits here, so the restore has to resume and finish without its
        // model.
        model_.reset();
        gate_->set(true);
        QCOMPARE(QCoro::waitFor(std::move(running)), std::optional<bool>());
    }
};

TAVLIN_TEST(AppModelLocalAudioMutationTest)

} // namespace app_model_local_audio_mutation_test

#include "AppModelLocalAudioMutationTest.moc"
