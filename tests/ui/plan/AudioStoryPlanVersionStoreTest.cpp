/*
 * Tests how the plan version store treats overlapping, cancelled, failed and disowned work.
 * Replies come from Pending objects whose coroutines stay suspended until the test answers them,
 * so a test picks the exact order in which reads and writes finish. The helpers loadPlan,
 * loadDrops and write launch a store call as a task and hand back a Run with its stop source, its
 * handle and, for writes, the returned bool. A test binds the store to a version, starts work,
 * answers it and waits for the task to finish before it checks what landed.
 */
#include "ui/plan/AudioStoryPlanVersionStore.h"
#include "core/TaskLauncher.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroSignal>

#include <memory>

namespace audio_story_plan_version_store_test {

using namespace tavlin;

namespace {

using Store = AudioStoryPlanVersionStore;
using Failure = Store::Failure;
using Plan = GeneratedAPI::StoryPlanResponse;
using Drops = GeneratedAPI::PreLlmDropsResponse;

// A bare signal that a coroutine can await through qCoro. It stands outside Pending because moc
// does not support Q_OBJECT in a class template.
class Gate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// One call of a loader or write action that waits until the test answers it.
template<class T> class Pending
{
public:
    using Result = std::expected<T, Failure>;

    // The returned loader shares this object's state, so the test can count calls and answer them
    // while the coroutine is suspended. The stop token is ignored: a cancelled call still gets its
    // reply, and it is up to the store to drop it.
    std::function<QCoro::Task<Result>(std::stop_token)> function() const
    {
        // The captures live in the closure and not in the coroutine frame, so the function object
        // has to outlive the suspended call.
        return [state = m_state](std::stop_token) -> QCoro::Task<Result> {
            ++state->calls;
            // A signal emitted before this wait begins is lost, so the call must already be
            // suspended here when answer() runs.
            co_await qCoro(&state->gate, &Gate::opened);
            co_return *state->answer;
        };
    }
    void answer(Result result) const
    {
        // Stored before the signal, because the emission can resume the coroutine, which
        // dereferences the answer at once.
        m_state->answer = std::move(result);
        Q_EMIT m_state->gate.opened();
    }
    int calls() const { return m_state->calls; }

private:
    struct State
    {
        Gate gate;
        int calls = 0;
        std::optional<Result> answer;
    };
    // Held by shared pointer so that closures from function() keep the gate and the answer alive
    // even if the Pending goes first.
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// One launched store call as the test sees it. It is returned by value, so whatever the task
// writes later must sit behind a pointer.
struct Run
{
    // Requesting stop here cancels this one task through its own token, without telling the store.
    std::stop_source stop;
    TaskHandle task;
    // Empty until performWrite() returns, so a comparison with false also proves that the write
    // came back. Runs of reads leave it empty.
    std::shared_ptr<std::optional<bool>> wrote = std::make_shared<std::optional<bool>>();
};

// Copies the loader into the task but keeps the store by reference. The read has already started
// when this returns, which the isLoading() checks directly after a call rely on.
Run loadPlan(Store &store, const Pending<Plan> &reply)
{
    Run run;
    run.task = launchTask(
        "plan read",
        [&store, loader = reply.function()](std::stop_token stop) { return store.loadPlan(loader, stop); },
        run.stop);
    return run;
}

// Without force the store skips the loader while a journal is being read or once one is held, so
// tests that need a second read pass true.
Run loadDrops(Store &store, const Pending<Drops> &reply, bool force)
{
    Run run;
    run.task = launchTask(
        "journal read",
        [&store, loader = reply.function(), force](std::stop_token stop) {
            return store.loadDrops(loader, force, stop);
        },
        run.stop);
    return run;
}

// Stores the bool from performWrite() through the shared pointer, as the Run has already been
// handed to the test by then.
Run write(Store &store, const Pending<void> &reply)
{
    Run run;
    run.task = launchTask(
        "write",
        [&store, action = reply.function(), wrote = run.wrote](std::stop_token stop) -> QCoro::Task<void> {
            *wrote = co_await store.performWrite(action, stop);
        },
        run.stop);
    return run;
}

// The argument tells replies apart, such as plan(1) from plan(2); the other fields never vary. The
// version id is fixed while tests bind random ids, so a plan lands here without the two matching.
Plan plan(qint64 covered)
{
    Plan made;
    made.storyVersionId = QUuid::fromString(QStringLiteral("{8a4e41b8-34c6-4d39-9d0b-6f6d0a3f6a11}"));
    made.schemaVersion = 1;
    made.covered = covered;
    made.itemsTotal = 4;
    return made;
}

// As with plan(), one number marks the reply: drops(2) and drops(5) differ in totalDropped alone.
Drops drops(qint64 totalDropped)
{
    Drops made;
    made.storyVersionId = plan(0).storyVersionId;
    made.generatedAt = QStringLiteral("2026-03-01T10:00:00Z");
    made.totalDropped = totalDropped;
    return made;
}

// Names a failure so that it can be a column of a data-driven test; failureOf() builds the value
// when the row runs.
enum class FailureKind {
    cancelled,
    notFound,
    serverError,
    mutationConflict,
    revisionConflict,
    guardUnavailable
};

// A Failure is made from either of two types here, APICallError or AudioStoryMutationFailure. A
// conflict exists in both, as revisionConflict and mutationConflict, so tests of conflicts need
// both rows.
Failure failureOf(FailureKind kind)
{
    switch (kind) {
    case FailureKind::cancelled:
        return APICallError(cancelled);
    case FailureKind::notFound:
        return APICallError(APIError::httpStatus(404));
    case FailureKind::serverError:
        return APICallError(APIError::httpStatus(500));
    case FailureKind::mutationConflict:
        return AudioStoryMutationFailure::conflict;
    case FailureKind::revisionConflict:
        return APICallError(MaterialRevisionConflict{4, 5, true, QStringLiteral("trace")});
    case FailureKind::guardUnavailable:
        // Leaves the switch for the return below it, so every path returns a value without a
        // default label.
        break;
    }
    return AudioStoryMutationFailure::guardUnavailable;
}

// Which outcome a failure leaves: a read's unavailable or failed flag, a write's conflict or failed.
enum class Outcome { none, unavailable, failed, conflict };

} // namespace

// Each test slot makes its own store, so nothing carries over between tests. Slots ending in _data
// supply the rows for the slot of the same base name.
class AudioStoryPlanVersionStoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Two reads overlap and are answered in the order they began; only the later one may set the
    // plan or end the loading state.
    void newestPlanReadWins()
    {
        Store store;
        store.bind(QUuid::createUuid());
        // Created after bind(), so the signals it records come from the reads and not from the
        // binding.
        QSignalSpy changed(&store, &Store::changed);

        const Pending<Plan> first, second;
        Run older = loadPlan(store, first);
        Run newer = loadPlan(store, second);
        QVERIFY(store.isLoading());
        QVERIFY(!changed.isEmpty());

        // The superseded reply lands first and is dropped; the flag waits for the newer read.
        first.answer(plan(1));
        QTRY_VERIFY(older.task.isFinished());
        QVERIFY(store.isLoading() && !store.plan());

        second.answer(plan(2));
        QTRY_VERIFY(newer.task.isFinished());
        QCOMPARE(store.plan(), plan(2));
        QVERIFY(!store.isLoading() && !store.loadFailed() && !store.planUnavailable());

        // A read whose own task was cancelled lands nothing but still ends the loading state.
        const Pending<Plan> third;
        Run stopped = loadPlan(store, third);
        // Stop comes while the read is suspended. The reply still arrives, and plan(3) must not
        // replace plan(2).
        stopped.stop.request_stop();
        third.answer(plan(3));
        QTRY_VERIFY(stopped.task.isFinished());
        QCOMPARE(store.plan(), plan(2));
        QVERIFY(!store.isLoading());
    }

    // A cancelled read sets no flag. Both kinds of conflict are plain failures for a read, unlike
    // in writeFailures_data().
    void readFailures_data()
    {
        QTest::addColumn<FailureKind>("kind");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("cancelled") << FailureKind::cancelled << Outcome::none;
        QTest::newRow("404") << FailureKind::notFound << Outcome::unavailable;
        QTest::newRow("500") << FailureKind::serverError << Outcome::failed;
        QTest::newRow("mutation conflict") << FailureKind::mutationConflict << Outcome::failed;
        QTest::newRow("revision conflict") << FailureKind::revisionConflict << Outcome::failed;
        QTest::newRow("guard unavailable") << FailureKind::guardUnavailable << Outcome::failed;
    }

    // Both documents classify failures alike: only a 404 removes what is shown.
    void readFailures()
    {
        QFETCH(FailureKind, kind);
        QFETCH(Outcome, outcome);
        Store store;
        store.bind(QUuid::createUuid());

        // A document is landed first, because the test has to tell a failure that keeps it from a
        // 404 that removes it.
        const Pending<Plan> shownPlan, failingPlan;
        Run shown = loadPlan(store, shownPlan);
        shownPlan.answer(plan(1));
        QTRY_VERIFY(shown.task.isFinished());
        Run failing = loadPlan(store, failingPlan);
        failingPlan.answer(std::unexpected(failureOf(kind)));
        QTRY_VERIFY(failing.task.isFinished());
        QVERIFY(!store.isLoading());
        QCOMPARE(store.planUnavailable(), outcome == Outcome::unavailable);
        QCOMPARE(store.loadFailed(), outcome == Outcome::failed);
        QCOMPARE(store.plan().has_value(), outcome != Outcome::unavailable);

        const Pending<Drops> shownDrops, failingDrops;
        Run shownJournal = loadDrops(store, shownDrops, false);
        shownDrops.answer(drops(3));
        QTRY_VERIFY(shownJournal.task.isFinished());
        // Forced, since the journal landed above would otherwise make the store skip this loader
        // and the failure would never be delivered.
        Run failingJournal = loadDrops(store, failingDrops, true);
        failingDrops.answer(std::unexpected(failureOf(kind)));
        QTRY_VERIFY(failingJournal.task.isFinished());
        QVERIFY(!store.dropsLoading());
        QCOMPARE(store.dropsUnavailable(), outcome == Outcome::unavailable);
        QCOMPARE(store.dropsFailed(), outcome == Outcome::failed);
        QCOMPARE(store.drops().has_value(), outcome != Outcome::unavailable);

        // The next read of each kind starts clean.
        const Pending<Plan> retry;
        Run again = loadPlan(store, retry);
        // Checked before the retry is answered: the flags go when the read starts, not when it
        // succeeds.
        QVERIFY(!store.planUnavailable() && !store.loadFailed());
        retry.answer(plan(2));
        QTRY_VERIFY(again.task.isFinished());
        QCOMPARE(store.plan(), plan(2));
    }

    void journalReadsOnlyWhenNeededUnlessForced()
    {
        Store store;
        store.bind(QUuid::createUuid());

        // `skipped` backs two calls and is never answered. Both tasks still finish, because the
        // store returns without calling the loader.
        const Pending<Drops> first, skipped, forced;
        Run running = loadDrops(store, first, false);
        Run whileReading = loadDrops(store, skipped, false);
        QTRY_VERIFY(whileReading.task.isFinished());
        QCOMPARE(skipped.calls(), 0);
        QVERIFY(store.dropsLoading());

        first.answer(drops(2));
        QTRY_VERIFY(running.task.isFinished());
        QCOMPARE(store.drops(), drops(2));
        Run whileLoaded = loadDrops(store, skipped, false);
        QTRY_VERIFY(whileLoaded.task.isFinished());
        QCOMPARE(skipped.calls(), 0);

        Run refresh = loadDrops(store, forced, true);
        // Needs no waiting, as the launch runs the loader up to its first suspension before it
        // returns.
        QCOMPARE(forced.calls(), 1);
        forced.answer(drops(5));
        QTRY_VERIFY(refresh.task.isFinished());
        QCOMPARE(store.drops(), drops(5));
        QVERIFY(!store.dropsLoading());
    }

    void bindingDisownsTheOldVersion()
    {
        Store store;
        const QUuid story = QUuid::createUuid();
        store.bind(story);

        // The same version again changes nothing: a running read keeps its right to land.
        const Pending<Plan> kept;
        Run read = loadPlan(store, kept);
        // Taken while the read is running, so the comparison below shows that binding the same
        // version again does not renew the epoch.
        const QUuid epoch = store.epoch();
        store.bind(story);
        QCOMPARE(store.epoch(), epoch);
        kept.answer(plan(1));
        QTRY_VERIFY(read.task.isFinished());
        QCOMPARE(store.plan(), plan(1));

        // Another version clears documents and flags; the old version's replies are dropped.
        const Pending<Plan> latePlan;
        const Pending<Drops> lateDrops;
        const Pending<void> lateWrite;
        Run oldRead = loadPlan(store, latePlan);
        Run oldJournal = loadDrops(store, lateDrops, true);
        Run oldWrite = write(store, lateWrite);
        QVERIFY(store.isLoading() && store.dropsLoading() && store.isWriting());

        const QUuid other = QUuid::createUuid();
        store.bind(other);
        QCOMPARE(store.storyID(), other);
        QVERIFY(store.epoch() != epoch);
        QVERIFY(!store.plan() && !store.drops());
        QVERIFY(!store.isLoading() && !store.dropsLoading() && !store.isWriting());

        // Each late reply would leave a trace if it landed: the 500 sets loadFailed, drops(9)
        // brings a journal and the conflict sets its flag.
        latePlan.answer(std::unexpected(failureOf(FailureKind::serverError)));
        lateDrops.answer(drops(9));
        lateWrite.answer(std::unexpected(failureOf(FailureKind::mutationConflict)));
        QTRY_VERIFY(oldRead.task.isFinished() && oldJournal.task.isFinished() && oldWrite.task.isFinished());
        QVERIFY(!store.plan() && !store.drops());
        QVERIFY(!store.loadFailed() && !store.dropsFailed() && !store.conflict() && !store.writeFailed());
        QVERIFY(!store.isLoading() && !store.dropsLoading() && !store.isWriting());
        // A disowned write returns false to its caller, here after a real failure;
        // writesRunOneAtATime() checks the same after a success.
        QCOMPARE(*oldWrite.wrote, false);
    }

    void writesRunOneAtATime()
    {
        Store store;
        store.bind(QUuid::createUuid());

        const Pending<void> first, second;
        Run running = write(store, first);
        QVERIFY(store.isWriting());
        // A second write is refused, not queued: it returns false at once, its action is never
        // called and the first write stays in progress.
        Run refused = write(store, second);
        QTRY_VERIFY(refused.task.isFinished());
        QCOMPARE(*refused.wrote, false);
        QCOMPARE(second.calls(), 0);
        QVERIFY(store.isWriting());

        first.answer({});
        QTRY_VERIFY(running.task.isFinished());
        QCOMPARE(*running.wrote, true);
        QVERIFY(!store.isWriting() && !store.writeFailed() && !store.conflict());

        // Disowned by invalidate(): a later success is not the caller's to act on.
        const Pending<void> disowned;
        Run late = write(store, disowned);
        // Clears the writing flag immediately, although the action is still suspended and will
        // succeed afterwards.
        store.invalidate();
        QVERIFY(!store.isWriting());
        disowned.answer({});
        QTRY_VERIFY(late.task.isFinished());
        QCOMPARE(*late.wrote, false);
        QVERIFY(!store.isWriting() && !store.writeFailed());

        // A success whose own task was cancelled is not reported as current.
        const Pending<void> stopped;
        Run cancelledWrite = write(store, stopped);
        // The store still owns this write, so it ends the writing state, but the caller gets false
        // despite the successful reply.
        cancelledWrite.stop.request_stop();
        stopped.answer({});
        QTRY_VERIFY(cancelledWrite.task.isFinished());
        QCOMPARE(*cancelledWrite.wrote, false);
        QVERIFY(!store.isWriting());
    }

    // Writes sort failures differently from reads: a cancelled action counts as failed, a 404 has
    // no special meaning, and both kinds of conflict set the conflict flag.
    void writeFailures_data()
    {
        QTest::addColumn<FailureKind>("kind");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("cancelled") << FailureKind::cancelled << Outcome::failed;
        QTest::newRow("404") << FailureKind::notFound << Outcome::failed;
        QTest::newRow("mutation conflict") << FailureKind::mutationConflict << Outcome::conflict;
        QTest::newRow("revision conflict") << FailureKind::revisionConflict << Outcome::conflict;
        QTest::newRow("guard unavailable") << FailureKind::guardUnavailable << Outcome::failed;
    }

    void writeFailures()
    {
        QFETCH(FailureKind, kind);
        QFETCH(Outcome, outcome);
        Store store;
        store.bind(QUuid::createUuid());

        const Pending<void> refused;
        Run run = write(store, refused);
        refused.answer(std::unexpected(failureOf(kind)));
        QTRY_VERIFY(run.task.isFinished());
        QCOMPARE(*run.wrote, false);
        QVERIFY(!store.isWriting());
        QCOMPARE(store.conflict(), outcome == Outcome::conflict);
        QCOMPARE(store.writeFailed(), outcome == Outcome::failed);

        // A journal read leaves the conflict alone; a successful plan read acknowledges it.
        const Pending<Drops> journal;
        // Forced, so the reply surely lands before the conflict is checked again.
        Run journalRead = loadDrops(store, journal, true);
        journal.answer(drops(1));
        QTRY_VERIFY(journalRead.task.isFinished());
        QCOMPARE(store.conflict(), outcome == Outcome::conflict);
        const Pending<Plan> reload;
        Run planRead = loadPlan(store, reload);
        reload.answer(plan(1));
        QTRY_VERIFY(planRead.task.isFinished());
        QVERIFY(!store.conflict());
        // Reading the plan clears a conflict but not a failed write, so the two flags have
        // different lifetimes.
        QCOMPARE(store.writeFailed(), outcome == Outcome::failed);
    }

    // Both coroutines are suspended inside store calls when the store is destroyed. On resuming
    // they must notice this before touching any member, and the write must report false.
    void storeGoneBeforeTheReply()
    {
        auto store = std::make_unique<Store>();
        store->bind(QUuid::createUuid());
        const Pending<Plan> reply;
        const Pending<void> action;
        Run read = loadPlan(*store, reply);
        Run pending = write(*store, action);
        store.reset();
        // The replies can still be sent because their state belongs to the Pending objects and the
        // closures, not to the store.
        reply.answer(plan(1));
        action.answer({});
        QTRY_VERIFY(read.task.isFinished() && pending.task.isFinished());
        QCOMPARE(*pending.wrote, false);
    }
};

TAVLIN_TEST(AudioStoryPlanVersionStoreTest)

} // namespace audio_story_plan_version_store_test

#include "AudioStoryPlanVersionStoreTest.moc"
