/*
 * Runs AppModel's timeline media mapping over real files in a temporary directory and checks what
 * it publishes: source states, roots, message, search state and search generation. init() builds
 * the model with hooks for the first-pass load and the preparation time limit; both look at shared
 * state when they are called, so a test can script them after the model exists. map() blocks until
 * a mapping ends. Tests that must act in the middle start the mapping themselves and hold it with
 * a gate or a source's binding. cleanup() takes the model down before the directory and the clock
 * are replaced.
 */
#include "AppModelLocalMediaTestAccess.h"
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"

#include "support/TestRegistry.h"
#include "support/VirtualClock.h"

#include <QTest>

namespace app_model_local_media_mapping_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Availability = LocalMediaAvailability;
using SearchKind = LocalMediaSearchState::Kind;
using Sources = QList<LocalMediaReference>;
using Boundary = TimelinePreparationBoundary;
using LoadOutcome = std::expected<TimelineLocalMediaLoad, LocalMediaFailure>;
using namespace std::chrono_literals;

// Answers a scripted load. Both parameters are taken by value, so they live in the coroutine's
// frame while it is suspended and the lambda that called it may be gone by then. A null gate means
// the answer comes without waiting.
QCoro::Task<LoadOutcome> answerLoad(std::shared_ptr<Gate> gate, LoadOutcome answer)
{
    if (gate)
        co_await gate->pass();
    co_return answer;
}

} // namespace

// The exact-path, timeline-neighbour and stored-root passes over real files.
class AppModelLocalMediaMappingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // The model gets its clocks from this in init(). The set of firing boundaries is reached
    // through a pointer, so one inserted later still takes effect.
    LocalMediaTimers timers_;
    // Copies share one time and one armed flag: init() hands a copy to the model's time-limit
    // hook, and a test arms or advances this one afterwards.
    VirtualClock clock_;
    // The hook in init() captures this pointer, so a test scripts the load by assigning to what it
    // points at. Pointing load_ itself at a new object after init() would not reach the model.
    std::shared_ptr<TimelineLocalMediaLoadOperation> load_;
    std::unique_ptr<QTemporaryDir> dir_;
    const TimelineAssetID a_ = localAsset(1);
    const TimelineAssetID b_ = localAsset(2);
    const TimelineAssetID c_ = localAsset(3);

    auto &timeline() { return AppModelTestAccess::timeline(*model_); }
    QString path(const QString &name) const { return dir_->filePath(name); }
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(path(name)); }
    QUrl timelineURL() const { return url("timeline/cut.fcpxml"); }

    // a lies at its own path, b beside the timeline, c only under another folder.
    QHash<QString, QString> threeSources()
    {
        writeMediaFile(path("exact/a.mov"));
        writeMediaFile(path("timeline/b.mov"));
        writeMediaFile(path("elsewhere/c.mov"));
        // The folder /gone/media is not one the test makes, so b and c can be found by file name
        // alone: b next to cut.fcpxml, c in a stored root.
        return {{a_.rawValue, path("exact/a.mov")},
                {b_.rawValue, QStringLiteral("/gone/media/b.mov")},
                {c_.rawValue, QStringLiteral("/gone/media/c.mov")}};
    }

    void addRoot(const QString &name)
    {
        QDir().mkpath(path(name));
        // A QVERIFY that fails inside a helper returns from the helper alone; the test is marked
        // as failed but its own body runs on.
        QVERIFY(QCoro::waitFor(model_->localMediaResolver().addMediaRoot(url(name), {})));
    }

    // Maps for the timeline generation current at the call. The returned error covers the
    // time-out; other failures come back as success and show in the model's published state.
    std::expected<void, TimelineOperationTimeoutError> map(QHash<QString, QString> locators)
    {
        return QCoro::waitFor(
            model_->mapTimelineLocalMedia(std::move(locators), timelineURL(), model_->timelineGeneration()));
    }

    // A media list of an earlier timeline that a mapping must replace or keep.
    void showEarlierSources()
    {
        // Asset 7 is none of a_, b_ and c_, so a list that was kept can be told from one that the
        // mapping wrote.
        timeline().mediaSources = {{localAsset(7), QStringLiteral("old.mov"), Availability::available}};
        timeline().mediaSearchState = LocalMediaSearchState{SearchKind::completed, {}};
    }

private Q_SLOTS:
    void init()
    {
        // Qt Test runs all slots and data rows on one object, so an armed clock, a firing boundary
        // or a scripted load would otherwise carry over into the next test.
        timers_ = LocalMediaTimers{};
        clock_ = VirtualClock{};
        load_ = std::make_shared<TimelineLocalMediaLoadOperation>();
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        dependencies.clocks = timers_.clocks();
        // The captures are evaluated before the assignment, so fallback holds the time limit that
        // timers_ supplied and not this lambda. The line above must come first, because it
        // replaces all the clocks.
        dependencies.clocks.timelinePreparationTimeout =
            [clock = clock_, fallback = dependencies.clocks.timelinePreparationTimeout](
                Boundary boundary, std::stop_token stop) {
                // The choice is made at the time of the call: a test that arms the clock gets a
                // limit driven by virtual time, the others keep the boundaries that timers_ fires
                // by hand.
                return clock.armed() ? clock.timer(defaultTimelineTimeLimit)(std::move(stop))
                                     : fallback(boundary, std::move(stop));
            };
        dependencies.clocks.timelineLocalMediaLoadOperation =
            [load = load_](TimelineLocalMediaCoordinator c, WorkProgress progress, std::stop_token stop) {
                // While no load is scripted the real one runs, which is how the tests over real
                // files reach the exact-path pass.
                return *load ? (*load)(std::move(c), std::move(progress), std::move(stop))
                             : loadTimelineLocalMedia(std::move(c), std::move(progress), std::move(stop));
            };
        // The dependencies are moved into the model, so the hooks have to be in place before this
        // line.
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(QUuid::createUuid());
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        writeMediaFile(path("timeline/cut.fcpxml"));
    }

    void cleanup()
    {
        model_.reset();
        // Runs the event loop briefly so that work left over from the destroyed model ends here
        // and not during the next test.
        QTest::qWait(10);
    }

    void thePassesFindWhatEachOneCan_data()
    {
        QTest::addColumn<bool>("withRoot");
        QTest::newRow("stored root holds the last source") << true;
        QTest::newRow("no stored roots") << false;
    }

    // Follows three sources through the passes. The exact path finds a (1 of 3), the timeline's
    // folder adds b (2 of 3), and c turns up when its folder is a stored root.
    void thePassesFindWhatEachOneCan()
    {
        QFETCH(bool, withRoot);
        if (withRoot)
            addRoot("elsewhere");
        // An expected message that does not arrive fails the test, so these two lines also check
        // the counts after the first and second pass.
        QTest::ignoreMessage(QtInfoMsg, "local media exact-path pass resolved=1 total=3");
        QTest::ignoreMessage(QtInfoMsg, "local media timeline-neighbor pass resolved=2 total=3");
        const AppModel::Generation searches = model_->localMediaSearchGeneration();

        QVERIFY(map(threeSources()));

        QVERIFY(model_->localMediaCoordinator());
        const Sources found = model_->localMediaSources();
        QCOMPARE(found.size(), qsizetype(3));
        for (const auto &source : found)
            QCOMPARE(source.state == Availability::available, withRoot || source.assetID != c_);
        QCOMPARE(model_->localMediaSearchState().kind, SearchKind::completed);
        QCOMPARE(model_->localMediaRoots().size(), qsizetype(withRoot ? 1 : 0));
        if (withRoot) {
            QCOMPARE(model_->localMediaMessage(), std::nullopt);
            // The neighbour search and the stored-root search each advance the generation by one.
            // With no root stored the second one does not start, which leaves searches + 1.
            QCOMPARE(model_->localMediaSearchGeneration(), searches + 2);
        } else {
            QCOMPARE(model_->localMediaMessage(),
                     std::optional(QStringLiteral("Some timeline media still needs to be located.")));
            QCOMPARE(model_->localMediaSearchGeneration(), searches + 1);
        }
    }

    void nothingUnresolvedStartsNoSearch_data()
    {
        QTest::addColumn<bool>("withSource");
        QTest::addColumn<QString>("log");
        QTest::newRow("no sources") << false
                                    << QStringLiteral("local media exact-path pass resolved=0 total=0");
        QTest::newRow("every source at its path, roots stored")
            << true << QStringLiteral("local media exact-path pass resolved=1 total=1");
    }

    // Both rows store a root, so an unchanged search generation shows that it is the lack of
    // unresolved sources, and not a lack of folders, that keeps the searches from starting.
    void nothingUnresolvedStartsNoSearch()
    {
        QFETCH(bool, withSource);
        QFETCH(QString, log);
        addRoot("elsewhere");
        QHash<QString, QString> locators;
        if (withSource) {
            writeMediaFile(path("exact/a.mov"));
            locators.insert(a_.rawValue, path("exact/a.mov"));
        }
        QTest::ignoreMessage(QtInfoMsg, log.toUtf8().constData());
        const AppModel::Generation searches = model_->localMediaSearchGeneration();

        QVERIFY(map(locators));
        QCOMPARE(model_->localMediaSearchGeneration(), searches);
        QCOMPARE(model_->localMediaSearchState(), LocalMediaSearchState::idle());
        QCOMPARE(model_->localMediaSources().size(), qsizetype(withSource ? 1 : 0));
        QCOMPARE(model_->localMediaRoots().size(), qsizetype(1));
    }

    void aFailedMappingPublishesTheFailureState_data()
    {
        QTest::addColumn<bool>("refusedLocator");
        QTest::newRow("locator refused") << true;
        QTest::newRow("first pass fails") << false;
    }

    void aFailedMappingPublishesTheFailureState()
    {
        QFETCH(bool, refusedLocator);
        showEarlierSources();
        // Planted so that the empty root list checked below proves that the failure cleared it.
        timeline().mediaRoots = {
            {LocalMediaRootID{QStringLiteral("r")}, 0, LocalMediaRootAvailability::available}};
        QHash<QString, QString> locators = threeSources();
        // This row leaves the load hook empty: the extra locator with a space in its key is enough
        // to make the whole mapping fail, although the other three are fine.
        if (refusedLocator)
            locators.insert(QStringLiteral("asset://with space"), path("exact/a.mov"));
        else
            *load_ = [](TimelineLocalMediaCoordinator, std::stop_token) {
                return answerLoad(nullptr, std::unexpected(LocalMediaResolutionError::persistenceFailed));
            };
        QTest::ignoreMessage(QtInfoMsg, "local media mapping failed");

        // The mapping failed, yet the call returns success, because a failure other than the
        // time-out is told through the state checked next.
        QVERIFY(map(locators));
        QVERIFY(!model_->localMediaCoordinator());
        QVERIFY(model_->localMediaSources().isEmpty());
        QVERIFY(model_->localMediaRoots().isEmpty());
        QCOMPARE(model_->localMediaSearchState(), LocalMediaSearchState::idle());
        QCOMPARE(model_->localMediaMessage(),
                 std::optional(QStringLiteral("Tavlin could not prepare the timeline media list.")));
    }

    void aFirstPassOverItsTimeLimitReachesTheCaller()
    {
        showEarlierSources();
        const Sources before = model_->localMediaSources();
        auto gate = std::make_shared<Gate>();
        *load_ = [gate](TimelineLocalMediaCoordinator, std::stop_token) {
            // The closed gate keeps the load pending, so the mapping can end by the time-out
            // alone.
            return answerLoad(gate, TimelineLocalMediaLoad{});
        };
        timers_.firing->insert(Boundary::localMediaLoad);

        const auto mapped = map(threeSources());
        // Opened after the mapping has returned, so that the load does not stay suspended. Its
        // empty result must not replace the earlier list.
        gate->open();
        QCOMPARE(mapped, (std::expected<void, TimelineOperationTimeoutError>(
                             std::unexpected(TimelineOperationTimeoutError::exceeded))));
        // A time-out keeps the earlier list and search state, where a failed mapping clears them.
        QCOMPARE(model_->localMediaSources(), before);
        QCOMPARE(model_->localMediaSearchState().kind, SearchKind::completed);
        QVERIFY(!model_->localMediaCoordinator());
    }

    // The first pass's limit is time without progress, on a clock the test moves: a pass that says
    // every 20 s that it looked at another source runs for 200 s and publishes what it found; one
    // silent for 40 s after its first step still reaches the caller as the time-out.
    void aFirstPassTimesOutOnlyWhenItStopsMoving_data()
    {
        QTest::addColumn<bool>("stalls");
        QTest::newRow("ten steps 20 s apart") << false;
        QTest::newRow("40 s after its first step, silent") << true;
    }
    void aFirstPassTimesOutOnlyWhenItStopsMoving()
    {
        QFETCH(bool, stalls);
        // Has to come before the mapping starts, since the time-limit hook asks whether the clock
        // is armed when it is called.
        clock_.arm();
        auto gate = std::make_shared<Gate>();
        const Sources found = {{a_, QStringLiteral("a.mov"), Availability::available}};
        // A copy for the scripted load to capture. It moves the same time that clock_ reads at the
        // end.
        const VirtualClock clock = clock_;
        *load_ = [clock, stalls, gate, found](TimelineLocalMediaCoordinator, WorkProgress progress,
                                              std::stop_token stop) {
            std::function<QCoro::Task<LoadOutcome>()> answer = [=] {
                // The silent 40 s follow the one reported step. Both rows rest on the default
                // limit lying between the 20 s steps, which must pass, and this silence, which
                // must not.
                if (stalls)
                    clock.advance(40s);
                // When stalling, the gate also holds back the answer, so a result cannot arrive
                // ahead of the time-out.
                return answerLoad(stalls ? gate : nullptr, TimelineLocalMediaLoad{found, {}});
            };
            return clock.progressing<LoadOutcome>(stalls ? 1 : 10, 20s, answer)(std::move(progress),
                                                                                std::move(stop));
        };
        if (!stalls)
            QTest::ignoreMessage(QtInfoMsg, "local media exact-path pass resolved=1 total=1");

        // Three locators go in, but the scripted load answers with a alone. The log therefore
        // counts 1 of 1, and with nothing unresolved no search follows.
        const auto mapped = map(threeSources());
        gate->open();
        QCOMPARE(mapped.has_value(), !stalls);
        if (stalls)
            QCOMPARE(mapped.error(), TimelineOperationTimeoutError::exceeded);
        // No earlier list was planted in this test, so the mapping that timed out leaves an empty
        // one.
        QCOMPARE(model_->localMediaSources(), stalls ? Sources{} : found);
        // One step of 20 s and 40 s of silence make 60 s; ten steps of 20 s make 200 s.
        QVERIFY(clock_.now() >= (stalls ? 60s : 200s));
    }

    // The exact-path pass says that it moves on at every source it looks at.
    void theExactPathPassReportsEachSource()
    {
        auto made = TimelineLocalMediaCoordinator::make(threeSources(), model_->localMediaResolver());
        QVERIFY(made);
        auto reports = std::make_shared<QList<WorkAmount>>();
        const WorkProgress progress([reports](WorkAmount amount) { reports->append(amount); });
        QVERIFY(QCoro::waitFor(loadTimelineLocalMedia(*made, progress, {})));
        // Once per source while rebinding, once per source while resolving.
        QCOMPARE(reports->size(), 6);
        // The last report reads two done of three: a source is reported when its turn comes,
        // before it is counted as done.
        QCOMPARE(reports->back(), (WorkAmount{2, 3}));
    }

    void aFirstPassOfAnEarlierTimelineIsDropped()
    {
        showEarlierSources();
        const Sources before = model_->localMediaSources();
        auto gate = std::make_shared<Gate>();
        const Sources found = {{a_, QStringLiteral("a.mov"), Availability::needsRelink}};
        // Tells the test that the load is running. Advancing the generation earlier could end the
        // mapping before it reached the load, and the late result would go untested.
        auto started = std::make_shared<bool>(false);
        *load_ = [gate, found, started](TimelineLocalMediaCoordinator, std::stop_token) {
            *started = true;
            return answerLoad(gate, TimelineLocalMediaLoad{found, {}});
        };
        auto mapping =
            model_->mapTimelineLocalMedia(threeSources(), timelineURL(), model_->timelineGeneration());
        QTRY_VERIFY(*started);
        // Makes the generation passed to the mapping out of date while its load is still held.
        ++AppModelTestAccess::xml(*model_).timelineGeneration;
        int changes = 0;
        // Connected after the set-up, so that the count covers just what the late result causes.
        connect(model_.get(), &AppModel::changed, this, [&changes] { ++changes; });

        gate->open();
        // Dropping an outdated result is not an error, so the mapping still returns success.
        QVERIFY(QCoro::waitFor(std::move(mapping)));
        QCOMPARE(changes, 0);
        QCOMPARE(model_->localMediaSources(), before);
        QVERIFY(!model_->localMediaCoordinator());
    }

    void aStoppedNeighbourSearchSkipsTheStoredRoots()
    {
        const QHash<QString, QString> locators = threeSources();
        // b is left unresolved on purpose: without it the neighbour search would not start and
        // there would be nothing to stop.
        const Sources firstPass = {{a_, QStringLiteral("a.mov"), Availability::available},
                                   {b_, QStringLiteral("b.mov"), Availability::needsRelink}};
        const QList<LocalMediaRootReference> roots = {
            {LocalMediaRootID{QStringLiteral("r")}, 0, LocalMediaRootAvailability::available}};
        *load_ = [firstPass, roots](TimelineLocalMediaCoordinator, std::stop_token) {
            // A root is reported although none is stored, so the missing stored-root search below
            // cannot be put down to a lack of roots.
            return answerLoad(nullptr, TimelineLocalMediaLoad{firstPass, roots});
        };
        // The neighbour search waits for b's binding, which the test holds.
        const auto gate = model_->localMediaResolver().publicationGate;
        QCoro::waitFor(gate->acquire(b_));

        QTest::ignoreMessage(QtInfoMsg, "local media exact-path pass resolved=1 total=2");
        QTest::ignoreMessage(QtInfoMsg, "local media timeline-neighbor pass resolved=1 total=2");
        auto mapping = model_->mapTimelineLocalMedia(locators, timelineURL(), model_->timelineGeneration());
        // The cancel has to hit a running search, so wait until the mapping has left the first
        // pass.
        QTRY_COMPARE(model_->localMediaSearchState().kind, SearchKind::searching);
        model_->cancelLocalMediaRelativeResolution(LocalMediaSearchState{SearchKind::cancelled, {}});
        // Read after the cancel, which may advance the generation itself. An equal value at the
        // end then shows that no stored-root search was started.
        const AppModel::Generation searches = model_->localMediaSearchGeneration();

        QVERIFY(QCoro::waitFor(std::move(mapping)));
        // Released after the mapping has ended, so the search cannot have got b's binding and
        // found the file in the meantime.
        gate->release(b_);
        QCOMPARE(model_->localMediaSearchState().kind, SearchKind::cancelled);
        QCOMPARE(model_->localMediaSources(), firstPass);
        QCOMPARE(model_->localMediaSearchGeneration(), searches);
    }
};

TAVLIN_TEST(AppModelLocalMediaMappingTest)

} // namespace app_model_local_media_mapping_test

#include "AppModelLocalMediaMappingTest.moc"
