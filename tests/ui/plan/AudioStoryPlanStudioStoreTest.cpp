/*
 * Tests a store that loads a plan preview, polls while it is being built and sends edits as small
 * preference updates. FakePlanSeam supplies the load and save functions, records the calls and
 * answers with replies queued beforehand or handed over while a call waits. A load begins with a
 * plain read, and a first none status makes it ask once for a build. An edit sends the loaded
 * revision along; if the save fails or is answered with building, the write stays unresolved until
 * a load reaches a terminal status. Binding to another owner drops this state and any late reply.
 */
#include "ui/plan/AudioStoryPlanStudioStore.h"
#include "api/APICallError.h"
#include "core/TaskLauncher.h"
#include "support/TestRegistry.h"

#include "FakePlanSeam.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroSignal>

#include <deque>
#include <memory>

namespace audio_story_plan_studio_store_test {

using namespace tavlin;
using namespace std::chrono_literals;

using tavlin::test::FakePlanSeam;

namespace {

using Store = AudioStoryPlanStudioStore;
using Preview = GeneratedAPI::StoryPlanPreviewResponse;
using Item = GeneratedAPI::StoryPlanPreviewItemResponse;
using Request = GeneratedAPI::StoryPlanPrefsUpdateRequest;
using Result = AudioStoryPlanPreviewResult;

const QUuid a = QUuid::fromString(QStringLiteral("{0a000000-0000-4000-8000-000000000001}"));
const QUuid b = QUuid::fromString(QStringLiteral("{0b000000-0000-4000-8000-000000000002}"));
const QUuid c = QUuid::fromString(QStringLiteral("{0c000000-0000-4000-8000-000000000003}"));
const QUuid d = QUuid::fromString(QStringLiteral("{0d000000-0000-4000-8000-000000000004}"));
// Not part of plan(), so adding it is a real addition.
const QUuid fresh = QUuid::fromString(QStringLiteral("{0e000000-0000-4000-8000-000000000005}"));

// An item without a segment still gets an id, role and quote, so only the missing segmentId sets
// it apart.
Item item(std::optional<QUuid> segment, bool removed = false)
{
    Item made;
    made.id = segment ? segment->toString(QUuid::WithoutBraces) : QStringLiteral("no-segment");
    made.role = QStringLiteral("body");
    made.quote = QStringLiteral("A quote.");
    made.segmentId = segment;
    made.removed = removed;
    return made;
}

// Random ids differ from each other and from the fixed ones, so lists can be filled up to a limit
// without duplicates.
QList<QUuid> someIds(int count)
{
    QList<QUuid> ids;
    for (int i = 0; i < count; ++i)
        ids.append(QUuid::createUuid());
    return ids;
}

// The result is editable by default: plan, prefs and revision 7 are all set, and a test that needs
// a gap resets one of them. Removal appears in two places, the flag on an item and the id list in
// the prefs, and the caller decides whether they agree.
Preview preview(const QString &status, QList<Item> items = {}, QList<QUuid> removed = {},
                QList<QUuid> added = {})
{
    Preview made;
    made.status = status;
    made.plan = GeneratedAPI::StoryPlanPreviewPlan{};
    made.plan->items = std::move(items);
    made.prefs = GeneratedAPI::StoryPlanPrefsResponse{};
    made.prefs->removedSegmentIds = std::move(removed);
    made.prefs->addedSegmentIds = std::move(added);
    made.materialRevision = 7;
    return made;
}

// a, b, c visible; d removed; one item without a moment.
Preview plan()
{
    return preview(QStringLiteral("ready"), {item(a), item(b), item(c), item(d, true), item(std::nullopt)},
                   {d});
}

// The body has to run up to its first wait before this returns; tests rely on that when they check
// isSaving() or isLoading() straight afterwards.
TaskHandle run(std::function<QCoro::Task<void>(std::stop_token)> body)
{
    return launchTask("test", std::move(body));
}

// The store is captured by reference, so it must live until the load is done with it, except where
// a test destroys it on purpose.
TaskHandle runLoad(Store &store, const FakePlanSeam &service)
{
    return run([&store, load = service.load()](std::stop_token stop) { return store.load(load, stop); });
}

// Queues the reply first, so the load can finish without further help. It leaves one entry in
// service.loads(), which later counts include.
void loadReady(Store &store, const FakePlanSeam &service, Preview ready)
{
    service.replyToLoad(std::move(ready));
    TaskHandle loading = runLoad(store, service);
    QTRY_VERIFY(loading.isFinished());
    QVERIFY(store.canEdit());
}

// This builder and the two below set one field and leave the others unset. An empty list is a real
// value, here meaning that nothing is removed any more.
Request removing(QList<QUuid> ids)
{
    Request request;
    request.removedSegmentIds = std::move(ids);
    return request;
}

Request ordering(QList<QUuid> ids)
{
    Request request;
    request.orderedSegmentIds = std::move(ids);
    return request;
}

Request adding(QList<QUuid> ids)
{
    Request request;
    request.addedSegmentIds = std::move(ids);
    return request;
}

} // namespace

// The QTRY macros spin the event loop, which lets the coroutines go on. Short qWait calls give an
// unwanted extra call the chance to show up before the counts are compared.
class AudioStoryPlanStudioStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bindingKeepsTheSameOwnerAndClearsAnother()
    {
        Store store;
        const FakePlanSeam service;
        const AudioGeneratorPlanOwner owner{QUuid::createUuid(), a, 3};
        store.bind(owner);
        loadReady(store, service, plan());
        // The conflict builds up state that the following binds can keep or clear: a preview, the
        // conflict flag and an unresolved write.
        service.failSave(AudioStoryMutationFailure::conflict);
        TaskHandle saving = run([&](std::stop_token stop) {
            return store.toggleRemoved(item(a), service.load(), service.save(), stop);
        });
        QTRY_VERIFY(saving.isFinished());
        QVERIFY(store.conflicted() && store.unresolvedWrite());

        // Binding an equal owner changes nothing, so it can be repeated without losing the preview
        // or the conflict.
        store.bind(owner);
        QVERIFY(store.hasPreview() && store.conflicted() && store.unresolvedWrite());

        // Only the session differs, 4 instead of 3, and that alone makes it another owner: the
        // state is cleared although the file is the same.
        store.bind(AudioGeneratorPlanOwner{owner.projectID, owner.fileID, 4});
        QVERIFY(!store.hasPreview() && !store.conflicted() && !store.unresolvedWrite() && !store.failed());
        QCOMPARE(store.fileID(), std::optional<QUuid>(a));

        // A view managing its own loading rebinds by file and leaves the owner alone.
        const QUuid epoch = store.epoch();
        // The epoch changes only with a real rebind: file a is already bound, so it stays, while b
        // gives a new one.
        store.bind(a);
        QCOMPARE(store.epoch(), epoch);
        store.bind(b);
        QVERIFY(store.epoch() != epoch);
        QCOMPARE(store.fileID(), std::optional<QUuid>(b));
        QCOMPARE(store.owner()->session, std::uint64_t(4));

        // A save disowned by a rebind drops its reply.
        loadReady(store, service, plan());
        // No save reply is queued, so the save is still waiting when the store is bound to c.
        TaskHandle saving2 = run([&](std::stop_token stop) {
            return store.toggleRemoved(item(a), service.load(), service.save(), stop);
        });
        QVERIFY(store.isSaving());
        store.bind(c);
        QVERIFY(!store.isSaving());
        // This reply belongs to the binding that has ended. If it were taken, file c would show
        // the plan loaded for b.
        service.replyToSave(plan());
        QTRY_VERIFY(saving2.isFinished());
        QVERIFY(!store.hasPreview() && !store.unresolvedWrite());
    }

    void loadIfNeededStartsOnlyWhenNothingIsLoadedOrHappening()
    {
        const FakePlanSeam service;
        Store store;
        // Twice before the task starts: its handle alone keeps the second from starting.
        store.loadIfNeeded(service.load());
        QVERIFY(store.hasLoadingTask());
        store.loadIfNeeded(service.load());
        QTRY_COMPARE(service.loads().size(), qsizetype(1));
        service.failLoad(APICallError(APIError::httpStatus(500)));
        QTRY_VERIFY(!store.hasLoadingTask());
        QVERIFY(store.failed() && !store.hasPreview());
        // A failed load is not repeated by this call: the count stays 1 after the wait. The
        // explicit load below does try again, and it clears the failure when it starts.
        store.loadIfNeeded(service.load());
        QTest::qWait(5);
        QCOMPARE(service.loads().size(), qsizetype(1));

        // A load the view runs itself: loading, then a preview.
        TaskHandle loading = runLoad(store, service);
        QVERIFY(store.isLoading() && !store.failed());
        // The store has no task of its own here, so the running load has to be what holds it back;
        // after the reply, the preview does.
        store.loadIfNeeded(service.load());
        QVERIFY(!store.hasLoadingTask());
        service.replyToLoad(plan());
        QTRY_VERIFY(loading.isFinished());
        store.loadIfNeeded(service.load());
        QVERIFY(!store.hasLoadingTask());
        QTest::qWait(5);
        QCOMPARE(service.loads().size(), qsizetype(2));
    }

    void aFirstNoneBuildsOnceThenPolls()
    {
        Store store(1ms);
        const FakePlanSeam service;
        QStringList shownAtEachCall;
        // Runs during each call, when the reply before it is already shown. The collected list
        // therefore lags by one and begins with an empty status.
        service.setOnLoad([&] { shownAtEachCall.append(store.previewStatus()); });
        // Call by call, a plain read gets none, the build request gets none again, and plain reads
        // then get building, building and ready. The second none must not ask for another build,
        // hence the single true in the expected list.
        for (const char *status : {"none", "none", "building", "building", "ready"})
            service.replyToLoad(preview(QString::fromLatin1(status)));
        TaskHandle loading = runLoad(store, service);
        QTRY_VERIFY(loading.isFinished());
        QCOMPARE(service.loads(), (QList<bool>{false, true, false, false, false}));
        QCOMPARE(shownAtEachCall, (QStringList{QString(), QStringLiteral("none"), QStringLiteral("none"),
                                               QStringLiteral("building"), QStringLiteral("building")}));
        QVERIFY(!store.isLoading() && !store.failed() && !store.isBuilding());
        QCOMPARE(store.previewStatus(), QStringLiteral("ready"));
    }

    void buildingThatNeverEndsFailsAfterThePollLimit()
    {
        Store store(1ms);
        const FakePlanSeam service;
        // Queues pollLimit + 2 replies, while the load makes one first read and pollLimit polls.
        // The spare reply shows that the store stops by its own count and not for want of an
        // answer.
        for (int i = 0; i <= Store::pollLimit + 1; ++i) {
            Preview building = preview(QStringLiteral("building"));
            building.builtAt = QString::number(i);
            service.replyToLoad(building);
        }
        bool everyReplyShown = true;
        service.setOnLoad([&] {
            // The current call is already recorded, hence the minus 1. The builtAt numbers tell
            // the replies apart: during call 1, reply 0 has to be on show.
            const qsizetype call = service.loads().size() - 1;
            if (call > 0)
                everyReplyShown = everyReplyShown && store.isBuilding() &&
                                  store.preview()->builtAt == QString::number(call - 1);
        });
        TaskHandle loading = runLoad(store, service);
        QTRY_VERIFY(loading.isFinished());
        QCOMPARE(service.loads().size(), qsizetype(Store::pollLimit + 1));
        QVERIFY(!service.loads().contains(true));
        QVERIFY(everyReplyShown);
        QVERIFY(store.failed() && !store.isLoading());
        // Giving up sets the failure but keeps the last preview, the one numbered pollLimit.
        QCOMPARE(store.preview()->builtAt, QString::number(Store::pollLimit));
    }

    void loadOutcomes_data()
    {
        QTest::addColumn<int>("reply"); // -1 server error, -2 cancellation, else an index into statuses
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("failed");
        QTest::newRow("ready") << 0 << "ready" << false;
        QTest::newRow("disabled") << 0 << "disabled" << false;
        QTest::newRow("too short") << 0 << "too_short" << false;
        // An unknown status fails the load, yet its preview is still stored, as the last check of
        // the test demands.
        QTest::newRow("unknown status") << 0 << "queued" << true;
        QTest::newRow("read fails") << -1 << "" << true;
        // Unlike an error, a cancelled read is not reported as a failure.
        QTest::newRow("read cancelled") << -2 << "" << false;
    }
    void loadOutcomes()
    {
        QFETCH(int, reply);
        QFETCH(QString, status);
        QFETCH(bool, failed);
        Store store;
        const FakePlanSeam service;
        // A write left unconfirmed, then a failure that a load clears when it starts.
        loadReady(store, service, plan());
        // The failure is set before the load runs, so a row that expects no failure also proves
        // that the old one was cleared.
        service.failSave(APICallError(APIError::httpStatus(502)));
        TaskHandle saving =
            run([&](std::stop_token stop) { return store.add(fresh, service.load(), service.save(), stop); });
        QTRY_VERIFY(saving.isFinished());
        QVERIFY(store.failed() && store.unresolvedWrite());

        if (reply == -1)
            service.failLoad(APICallError(APIError::httpStatus(500)));
        else if (reply == -2)
            service.failLoad(APICallError(Cancelled{}));
        else
            service.replyToLoad(preview(status));
        TaskHandle loading = runLoad(store, service);
        QTRY_VERIFY(loading.isFinished());
        QCOMPARE(store.failed(), failed);
        QVERIFY(!store.isLoading() && !store.conflicted());
        // Only a terminal status settles the unconfirmed write. The expected value comes from the
        // store's own isTerminalStatus(), so this ties the two together without pinning down which
        // statuses are terminal.
        const bool terminal = Store::isTerminalStatus(status);
        QCOMPARE(store.unresolvedWrite(), !terminal);
        if (reply >= 0)
            QCOMPARE(store.previewStatus(), status);
    }

    void cancelEndsAWaitingLoadWhicheverTaskRunsIt()
    {
        for (const bool ownTask : {false, true}) {
            // With an hour between polls the load cannot leave its wait by itself during the test,
            // so cancel() has to end it.
            Store store(1h);
            const FakePlanSeam service;
            service.replyToLoad(preview(QStringLiteral("building")));
            TaskHandle viewTask;
            // A load can run in a task held by the caller or in one held by the store, and
            // cancel() must end both.
            if (ownTask)
                viewTask = runLoad(store, service);
            else
                store.loadIfNeeded(service.load());
            QTRY_VERIFY(store.isBuilding());
            // Attached after the first reply, so it counts from cancel() on: one signal in total,
            // and none added by the load as it winds up.
            QSignalSpy changes(&store, &Store::changed);
            store.cancel();
            QVERIFY(!store.isLoading() && !store.hasLoadingTask());
            QVERIFY(store.hasPreview()); // cancel keeps what was shown
            if (ownTask)
                QTRY_VERIFY_WITH_TIMEOUT(viewTask.isFinished(), 1000);
            QTest::qWait(10);
            QCOMPARE(changes.size(), 1);
            QCOMPARE(service.loads().size(), qsizetype(1));
            QVERIFY(!store.isLoading() && !store.failed());
        }
    }

    void aSaveStillBuildingPollsUntilTerminal()
    {
        for (const bool withLoad : {true, false}) {
            Store store(1ms);
            const FakePlanSeam service;
            loadReady(store, service, plan());
            // The save is answered, but with building, so saving ends while the write stays
            // unresolved.
            service.replyToSave(preview(QStringLiteral("building")));
            TaskHandle saving = run([&](std::stop_token stop) {
                // An empty Load leaves nothing to poll with. The edit then finishes at once,
                // without a failure, and the write stays unresolved.
                return store.toggleRemoved(item(b), withLoad ? service.load() : Store::Load(), service.save(),
                                           stop);
            });
            QTRY_VERIFY(store.isBuilding() || saving.isFinished());
            QVERIFY(!store.isSaving() && store.unresolvedWrite());
            QCOMPARE(service.saves().size(), qsizetype(1));
            // 7 is the revision of the loaded preview, so the save names the state that the edit
            // was based on.
            QCOMPARE(service.saves().first().second, qint64(7));
            if (withLoad) {
                service.replyToLoad(preview(QStringLiteral("ready")));
                QTRY_VERIFY(saving.isFinished());
                QVERIFY(!store.unresolvedWrite() && !store.isLoading());
                // loadReady() made the first load and the single poll the second.
                QCOMPARE(service.loads().size(), qsizetype(2));
            } else {
                QVERIFY(saving.isFinished());
                QVERIFY(store.unresolvedWrite());
                QCOMPARE(service.loads().size(), qsizetype(1));
            }
            QVERIFY(!store.isSaving() && !store.failed());
        }
    }

    void saveFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("conflicted");
        QTest::newRow("mutation conflict") << 0 << true;
        QTest::newRow("revision conflict") << 1 << true;
        QTest::newRow("guard unavailable") << 2 << false;
        QTest::newRow("host refused a stale owner") << 3 << false;
        // A cancelled save counts as failed, unlike a cancelled read: the write may or may not
        // have arrived, so its outcome has to be found out by a load.
        QTest::newRow("cancelled") << 4 << false;
    }
    void saveFailures()
    {
        QFETCH(int, kind);
        QFETCH(bool, conflicted);
        // The order matters, because kind in the data rows is an index into this array.
        const AudioStoryPlanStudioError errors[] = {
            AudioStoryMutationFailure::conflict,
            APICallError(MaterialRevisionConflict{7, 8, true, QStringLiteral("trace")}),
            AudioStoryMutationFailure::guardUnavailable,
            APICallError(APIError::validation),
            APICallError(Cancelled{}),
        };
        Store store;
        const FakePlanSeam service;
        loadReady(store, service, plan());
        service.failSave(errors[kind]);
        TaskHandle saving = run([&](std::stop_token stop) {
            return store.move(a, c, true, service.load(), service.save(), stop);
        });
        QTRY_VERIFY(saving.isFinished());
        QCOMPARE(store.conflicted(), conflicted);
        // Exactly one of the two flags is set. Either way the preview stays on show while editing
        // is locked.
        QCOMPARE(store.failed(), !conflicted);
        QVERIFY(!store.isSaving() && store.unresolvedWrite() && !store.canEdit());
        QCOMPARE(store.previewStatus(), QStringLiteral("ready"));
        // Nothing is retried, and no further edit is sent until a load.
        TaskHandle again =
            run([&](std::stop_token stop) { return store.add(fresh, service.load(), service.save(), stop); });
        QTRY_VERIFY(again.isFinished());
        // Adding fresh to this plan would otherwise send a request, so the count of 1 shows the
        // lock at work.
        QCOMPARE(service.saves().size(), qsizetype(1));
        QCOMPARE(service.loads().size(), qsizetype(1));
    }

    void editsNeedAnEditablePreview()
    {
        const FakePlanSeam service;
        // No save reply is queued in this test, so an edit that got through would keep waiting and
        // the check for a finished task would time out.
        const auto toggle = [&](Store &store) {
            TaskHandle editing = run([&](std::stop_token stop) {
                return store.toggleRemoved(item(a), service.load(), service.save(), stop);
            });
            QTRY_VERIFY(editing.isFinished());
        };
        {
            Store store;
            toggle(store); // nothing loaded
            loadReady(store, service, plan());
            // The complete preview from the first load is already there, so it is the running load
            // that blocks the edit.
            TaskHandle loading = runLoad(store, service); // waits for a reply
            QVERIFY(store.isLoading() && !store.canEdit());
            toggle(store);
            service.replyToLoad(plan());
            QTRY_VERIFY(loading.isFinished());
        }
        // An edit is built from the lists in the prefs and sent with the revision. With either one
        // missing, the preview can be shown but not changed.
        for (const bool withoutRevision : {true, false}) {
            Store store;
            Preview missing = plan();
            if (withoutRevision)
                missing.materialRevision.reset();
            else
                missing.prefs.reset();
            service.replyToLoad(missing);
            TaskHandle loading = runLoad(store, service);
            QTRY_VERIFY(loading.isFinished());
            QVERIFY(store.hasPreview() && !store.canEdit());
            toggle(store);
        }
        // The stores above share one service, so this single check covers all the attempts.
        QVERIFY(service.saves().isEmpty());
    }

    void edits()
    {
        using Edit = std::function<QCoro::Task<void>(Store &, Store::Load, Store::Save)>;
        // The item is rebuilt from its id and never flagged as removed. That d is excluded must
        // therefore come from the store's own preview and not from the argument.
        const auto toggle = [](std::optional<QUuid> id) -> Edit {
            return [id](Store &s, Store::Load l, Store::Save v) { return s.toggleRemoved(item(id), l, v); };
        };
        // Moves by an offset among the visible moments: b with -1 turns a, b, c into b, a, c.
        // Moving a by -1 or c by 1 would leave the list, so nothing is sent.
        const auto step = [](QUuid id, int offset) -> Edit {
            return [id, offset](Store &s, Store::Load l, Store::Save v) {
                return s.move(item(id), offset, l, v);
            };
        };
        // Places a moment next to a target: a after c gives b, c, a. Dropping a before b would
        // leave the order as it is, and such a drop sends no request.
        const auto drop = [](QUuid id, QUuid target, bool after) -> Edit {
            return [=](Store &s, Store::Load l, Store::Save v) { return s.move(id, target, after, l, v); };
        };
        // Adding a moment that was removed does not touch the added list. It takes the id off the
        // removed list, so adding d to plan() sends an empty removed list.
        const auto add = [](QUuid id) -> Edit {
            return [id](Store &s, Store::Load l, Store::Save v) { return s.add(id, l, v); };
        };
        // The removed list may grow to 50, so excluding one more is refused. The limit does not
        // stop it from shrinking: a list of 51 may still go down to 50.
        const QList<QUuid> fifty = someIds(50);
        // An order is sent as a whole, so with 51 visible moments even a single step is refused.
        QList<Item> fiftyOne;
        for (const QUuid &id : someIds(51))
            fiftyOne.append(item(id));
        // The added list may hold 25 ids: from 24 a new one goes through, from 25 it is refused.
        const QList<QUuid> twentyFive = someIds(25);
        const QList<QUuid> twentyFour = someIds(24);

        struct Case
        {
            const char *name;
            Preview preview;
            Edit edit;
            // Empty when the edit must send nothing, which is not the same as a request with an
            // empty list.
            std::optional<Request> sent;
        };
        // Lists go out whole with a new id at the end: excluding a while d is removed sends d, a.
        // An order names the visible moments only, so d does not appear in one. With an id present
        // twice, as in a, b, a, c, an id no longer names a single position, and no order is sent.
        const Case cases[] = {
            {"exclude a moment", plan(), toggle(a), removing({d, a})},
            {"include the only excluded moment", plan(), toggle(d), removing({})},
            {"item without a moment", plan(), toggle(std::nullopt), std::nullopt},
            {"exclude a 51st moment", preview("ready", {item(a)}, fifty), toggle(a), std::nullopt},
            {"include one of 51", preview("ready", {item(a)}, fifty + QList<QUuid>{a}), toggle(a),
             removing(fifty)},
            {"first moment up", plan(), step(a, -1), std::nullopt},
            {"last moment down", plan(), step(c, 1), std::nullopt},
            {"moment up", plan(), step(b, -1), ordering({b, a, c})},
            {"removed moment down", plan(), step(d, 1), std::nullopt},
            {"move in an order of 51", preview("ready", fiftyOne), step(*fiftyOne[1].segmentId, -1),
             std::nullopt},
            {"drop after the last", plan(), drop(a, c, true), ordering({b, c, a})},
            {"drop before the first", plan(), drop(c, a, false), ordering({c, a, b})},
            {"drop on itself", plan(), drop(a, a, true), std::nullopt},
            {"drop on a removed moment", plan(), drop(a, d, false), std::nullopt},
            {"drop before its next neighbour", plan(), drop(a, b, false), std::nullopt},
            {"drop into an order holding an id twice", preview("ready", {item(a), item(b), item(a), item(c)}),
             drop(c, b, false), std::nullopt},
            {"add a moment in the plan", plan(), add(b), std::nullopt},
            {"add a removed moment", plan(), add(d), removing({})},
            {"add a moment flagged removed", preview("ready", {item(a, true)}), add(a), removing({})},
            {"add a new moment", plan(), add(fresh), adding({fresh})},
            {"add a 25th moment", preview("ready", {item(a)}, {}, twentyFour), add(fresh),
             adding(twentyFour + QList<QUuid>{fresh})},
            {"add a 26th moment", preview("ready", {item(a)}, {}, twentyFive), add(fresh), std::nullopt},
            {"add an added moment again", preview("ready", {item(a)}, {}, {fresh}), add(fresh), std::nullopt},
        };
        for (const Case &test : cases) {
            Store store;
            const FakePlanSeam service;
            loadReady(store, service, test.preview);
            // Queued even where no save is expected, so that an unwanted save finishes and shows
            // up in the count below instead of leaving the task waiting.
            service.replyToSave(plan());
            TaskHandle editing =
                run([&](std::stop_token) { return test.edit(store, service.load(), service.save()); });
            QTRY_VERIFY2(editing.isFinished(), test.name);
            QVERIFY2(service.saves().size() == (test.sent ? 1 : 0), test.name);
            if (test.sent) {
                QVERIFY2(service.saves().first().first == *test.sent, test.name);
                QVERIFY2(service.saves().first().second == 7, test.name);
            }
        }
    }

    void anUpdateCarriesOneKey()
    {
        // The empty list has to be written as an empty array. If it were left out, including the
        // only excluded moment would send a body with no change in it.
        const coding::Result<QByteArray> body = coding::encodeJSON(removing({}));
        QVERIFY(body.has_value());
        const QJsonObject object = QJsonDocument::fromJson(*body).object();
        // Unset fields are absent rather than null, so a request names just the list it changes.
        QCOMPARE(object.keys(), QStringList{QStringLiteral("removed_segment_ids")});
        QVERIFY(object.value(QStringLiteral("removed_segment_ids")).isArray());
        QCOMPARE(QJsonDocument::fromJson(*coding::encodeJSON(ordering({a}))).object().keys(),
                 QStringList{QStringLiteral("ordered_segment_ids")});
    }

    void performSkipsAnActionOfADisownedStore()
    {
        Store store;
        int ran = 0;
        const Store::Action action = [&ran](Store &, std::stop_token) -> QCoro::Task<void> {
            ++ran;
            co_return;
        };
        store.perform(action);
        QTRY_COMPARE(ran, 1);
        // The action starts on a later turn of the event loop. The rebind here, and the
        // destruction of the second store below, come before that turn, so neither action may run.
        store.perform(action);
        store.bind(QUuid::createUuid());
        auto gone = std::make_unique<Store>();
        gone->perform(action);
        gone.reset();
        QTest::qWait(10);
        QCOMPARE(ran, 1);
    }

    void aStoreGoneWhileItsLoadWaitsEndsIt()
    {
        // The hour between polls also shows that the build request follows the first none without
        // that delay; otherwise the second call would not come in time.
        auto store = std::make_unique<Store>(1h);
        const FakePlanSeam service;
        service.replyToLoad(preview(QStringLiteral("none")));
        TaskHandle loading = runLoad(*store, service);
        QTRY_COMPARE(service.loads().size(), qsizetype(2)); // waiting for the build request
        // The coroutine outlives its store here, so when the reply arrives it has to notice this
        // before it touches a member.
        store.reset();
        // With a living store, building would lead to another poll. Here the task has to end
        // instead, and the count stays at 2.
        service.replyToLoad(preview(QStringLiteral("building")));
        QTRY_VERIFY(loading.isFinished());
        QCOMPARE(service.loads().size(), qsizetype(2));
    }
};

TAVLIN_TEST(AudioStoryPlanStudioStoreTest)

} // namespace audio_story_plan_studio_store_test

#include "AudioStoryPlanStudioStoreTest.moc"
