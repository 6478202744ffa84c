/*
 * Drives two operations of AppModel, relinking one source to a chosen file and searching folders
 * for missing ones, and checks the sources, states, messages and tasks they leave behind. Most
 * tests put a coordinator and a media list straight into the model with attachTimeline(), without
 * running a mapping. A scripted search stands in for the real walk. Gates and held bindings stop
 * an operation half-way, so that a test can cancel it, replace its timeline or let its time run
 * out; finish() then waits for the task, and the late result must not change what is published.
 */
#include "AppModelLocalMediaTestAccess.h"
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"

#include "support/TestRegistry.h"
#include "support/VirtualClock.h"

#include <QCoreApplication>
#include <QTest>

namespace app_model_local_media_relink_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Availability = LocalMediaAvailability;
using SearchKind = LocalMediaSearchState::Kind;
using Sources = QList<LocalMediaReference>;
using SearchAnswer = std::expected<Sources, LocalMediaFailure>;
using namespace std::chrono_literals;

// What a scripted folder search reports, waits for and answers.
struct SearchScript
{
    // Sent once before the wait; without a value the search stays silent.
    std::optional<LocalMediaSearchProgress> report;
    // Null lets the search answer without waiting.
    std::shared_ptr<Gate> gate;
    std::expected<Sources, LocalMediaFailure> answer = Sources{};
    std::shared_ptr<int> calls = std::make_shared<int>(0);
};

// The stop token is ignored on purpose of the checks below: a cancelled search still delivers its
// answer once the gate opens, so it is the model that has to drop it. The script is taken by value
// and so lives in the coroutine's frame during the wait.
QCoro::Task<std::expected<Sources, LocalMediaFailure>>
runScript(SearchScript script, TimelineLocalMediaCoordinator::Progress progress, std::stop_token)
{
    ++*script.calls;
    if (script.report)
        progress(*script.report);
    if (script.gate)
        co_await script.gate->pass();
    co_return script.answer;
}

AppModel::LocalMediaSearchOperation scripted(SearchScript script)
{
    // A plain lambda that calls a coroutine, not one itself: each call copies the script into the
    // new frame, and nothing depends on this closure while the search is suspended.
    return [script](TimelineLocalMediaCoordinator, TimelineLocalMediaCoordinator::Progress progress,
                    WorkProgress,
                    std::stop_token stop) { return runScript(script, std::move(progress), std::move(stop)); };
}

// A search of a large folder on a clock the test moves: `steps` times 20 s pass and it says how
// many entries it has looked at; then `silence` passes without a word before it answers.
AppModel::LocalMediaSearchOperation walking(VirtualClock clock, int steps, std::chrono::seconds silence,
                                            std::shared_ptr<Gate> gate, Sources answer)
{
    return [=](TimelineLocalMediaCoordinator, TimelineLocalMediaCoordinator::Progress progress, WorkProgress,
               std::stop_token stop) {
        // Turns steps of work into the search's own progress. The last number is the count of
        // visited entries, so a step with done = 1 reads as 1000 entries.
        WorkProgress entries([progress](WorkAmount amount) { progress({1, 2, amount.done * 1000}); });
        // This lambda is itself a coroutine and reads gate and answer from its closure after the
        // wait, so the function object that holds it must live until the coroutine ends.
        std::function<QCoro::Task<SearchAnswer>()> answering = [=]() -> QCoro::Task<SearchAnswer> {
            // Virtual time passes here with no report in between, which is what a limit on time
            // without progress has to notice.
            clock.advance(silence);
            if (gate)
                co_await gate->pass();
            co_return answer;
        };
        return clock.progressing<SearchAnswer>(steps, 20s, answering)(std::move(entries), std::move(stop));
    };
}

// Waits for a task that must exist. An empty optional fails the check and returns before it is
// dereferenced. Cancelled tasks are waited for in the same way.
void finish(const std::optional<TaskHandle> &task)
{
    QVERIFY(task);
    QCoro::waitFor(task->waitForFinished());
}

TimelinePreviewResponse previewResponse()
{
    TimelinePreviewResponse r;
    r.dialect = QStringLiteral("fcpxml");
    r.timebase = 25;
    r.durationSeconds = 60;
    // Two default entries, as many as attachTimeline() puts into the media list.
    r.sourceFiles = QList<TimelinePreviewSourceFile>(2);
    return r;
}

} // namespace

// Relinking one source to a chosen file and the folder searches for the missing ones.
class AppModelLocalMediaRelinkTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    LocalMediaTimers timers_;
    VirtualClock clock_;
    std::unique_ptr<QTemporaryDir> dir_;
    // Made once for the whole test object. The prepared XML in the relink test carries the same ID
    // as the selected project.
    QUuid project_ = QUuid::createUuid();
    const TimelineAssetID a_ = localAsset(1);
    const TimelineAssetID b_ = localAsset(2);

    // These accessors return references into the current model. init() builds a new one for the
    // next test, so do not keep them.
    auto &timeline() { return AppModelTestAccess::timeline(*model_); }
    auto &xml() { return AppModelTestAccess::xml(*model_); }
    auto &localMedia() { return AppModelLocalMediaTestAccess::localMedia(*model_); }
    QString path(const QString &name) const { return dir_->filePath(name); }
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(path(name)); }

    // The two sources have different missing states, so a test that expects the list unchanged
    // also notices when one state is rewritten to the other.
    Sources missingSources() const
    {
        return {{a_, QStringLiteral("a.mov"), Availability::needsRelink},
                {b_, QStringLiteral("b.mov"), Availability::recursiveMissing}};
    }

    // A timeline with two sources that the exact-path pass did not find.
    void attachTimeline()
    {
        // The coordinator uses the model's own resolver, so it meets the same publication gate
        // that holdBinding() takes. The list is set by hand because no mapping has run.
        localMedia().coordinator =
            makeCoordinator({{a_, QStringLiteral("/gone/a.mov")}, {b_, QStringLiteral("/gone/b.mov")}},
                            model_->localMediaResolver());
        timeline().mediaSources = missingSources();
    }

    // Takes the asset's place at the publication gate, so that a relink of it has to wait. Call
    // releaseBinding() before waiting for such a relink, unless a time-out is set to end it.
    void holdBinding(const TimelineAssetID &asset)
    {
        QCoro::waitFor(model_->localMediaResolver().publicationGate->acquire(asset));
    }
    void releaseBinding(const TimelineAssetID &asset)
    {
        model_->localMediaResolver().publicationGate->release(asset);
    }

private Q_SLOTS:
    void init()
    {
        timers_ = LocalMediaTimers{};
        clock_ = VirtualClock{};
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        dependencies.clocks = timers_.clocks();
        dependencies.clocks.timelinePreparationTimeout =
            [clock = clock_, fallback = dependencies.clocks.timelinePreparationTimeout](
                TimelinePreparationBoundary boundary, std::stop_token stop) {
                // Asked at the time of the call, so clock_.arm() inside a test is early enough as
                // long as the search has not started.
                return clock.armed() ? clock.timer(defaultTimelineTimeLimit)(std::move(stop))
                                     : fallback(boundary, std::move(stop));
            };
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(project_);
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    void cleanup()
    {
        // The model goes first, while the clock, the timers and the directory it may still use
        // exist.
        model_.reset();
        // Let cancelled tasks run to their end before the next test.
        QTest::qWait(10);
    }

    void aRelinkWithoutMediaListOnlyResetsTheRelink()
    {
        attachTimeline();
        auto gate = std::make_shared<Gate>();
        const auto search = model_->startLocalMediaRelativeResolution(scripted({{}, gate, missingSources()}));
        QVERIFY(search);
        // The list and the coordinator are removed after the search has started, so the relink
        // finds nothing to work on while a search is under way.
        timeline().mediaSources.clear();
        localMedia().coordinator.reset();
        AppModelLocalMediaTestAccess::localMedia(*model_).message = QStringLiteral("kept");

        writeMediaFile(path("a.mov"));
        // No task is returned, and the call ends before the step that would stop a running search.
        // The checks below pin this: the search goes on and the earlier message stays.
        QVERIFY(!model_->relinkLocalMedia(a_, url("a.mov")));
        QCOMPARE(model_->localMediaRelinkState(), LocalMediaRelinkState::idle());
        QVERIFY(!search->isCancelled());
        QCOMPARE(model_->localMediaSearchState().kind, SearchKind::searching);
        QCOMPARE(model_->localMediaMessage(), std::optional(QStringLiteral("kept")));

        gate->open();
        finish(search);
        // The search was neither cancelled nor replaced, so it still publishes its end, even with
        // the coordinator gone.
        QCOMPARE(model_->localMediaSearchState().kind, SearchKind::completed);
    }

    void aRelinkReplacesItsSourceInPlaceAndRebuildsTheDraft_data()
    {
        QTest::addColumn<std::optional<QString>>("preparedName");
        QTest::addColumn<QString>("draftName");
        QTest::newRow("prepared XML")
            << std::optional(QStringLiteral("wedding.fcpxml")) << QStringLiteral("wedding.fcpxml");
        // With no prepared XML to take a file name from, the draft gets a general one.
        QTest::newRow("no prepared XML") << std::optional<QString>() << QStringLiteral("Imported timeline");
    }

    void aRelinkReplacesItsSourceInPlaceAndRebuildsTheDraft()
    {
        QFETCH(std::optional<QString>, preparedName);
        QFETCH(QString, draftName);
        attachTimeline();
        timeline().previewState = TimelinePreviewState::loaded({previewResponse(), {}});
        if (preparedName)
            xml().prepared = PreparedProjectXML{QByteArray("<x/>"), *preparedName, project_, 0, std::nullopt};
        // Planted to show that a successful relink clears the message, although b is still
        // missing.
        localMedia().message = QStringLiteral("Some timeline media still needs to be located.");
        writeMediaFile(path("chosen/a-final.mov"));

        const auto task = model_->relinkLocalMedia(a_, url("chosen/a-final.mov"));
        // Checked before the event loop runs again: the state changes in the call itself, not when
        // the task gets its turn.
        QCOMPARE(model_->localMediaRelinkState(), LocalMediaRelinkState::relinking(a_));
        finish(task);

        Sources expected = missingSources();
        // The entry keeps its asset ID and its position but takes the name of the chosen file,
        // here a-final.mov in place of a.mov.
        expected[0] = {a_, QStringLiteral("a-final.mov"), Availability::available};
        QCOMPARE(model_->localMediaSources(), expected);
        QCOMPARE(model_->localMediaRelinkState(), LocalMediaRelinkState::idle());
        QCOMPARE(model_->localMediaMessage(), std::nullopt);
        QVERIFY(model_->localMediaRelinkTask().isFinished());
        const auto draft = model_->projectTimelineSummaryDraft();
        QVERIFY(draft);
        QCOMPARE(draft->displayName, draftName);
        // The draft counts the list after the relink: a is available, b is still missing, so one
        // and one.
        QCOMPARE(draft->resolvedMediaCount, qint64(1));
        QCOMPARE(draft->missingMediaCount, qint64(1));
    }

    void aFailedRelinkShowsTheRetainAccessMessage_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("asset unknown to the coordinator") << 0;
        QTest::newRow("chosen file missing") << 1;
        QTest::newRow("time-out") << 2;
    }

    void aFailedRelinkShowsTheRetainAccessMessage()
    {
        QFETCH(int, variant);
        attachTimeline();
        writeMediaFile(path("a.mov"));
        TimelineAssetID asset = a_;
        QUrl chosen = url("a.mov");
        // The coordinator was made for assets 1 and 2, so it does not know number 9, even though
        // the chosen file exists.
        if (variant == 0)
            asset = localAsset(9);
        if (variant == 1)
            chosen = url("nothing-here.mov");
        // The held binding keeps the relink waiting, so the operation time-out is what ends it.
        if (variant == 2) {
            holdBinding(a_);
            *timers_.fireOperationTimeout = true;
        }

        QTest::ignoreMessage(QtInfoMsg, "local media relink failed");
        finish(model_->relinkLocalMedia(asset, chosen));
        // Released after the relink has ended; any earlier and it could have succeeded.
        if (variant == 2)
            releaseBinding(a_);

        // The failed state names the asset that was asked for, also in the first row, where that
        // asset is not in the list.
        QCOMPARE(model_->localMediaRelinkState(), LocalMediaRelinkState::failed(asset));
        QCOMPARE(model_->localMediaMessage(),
                 std::optional(QStringLiteral("Tavlin could not retain access to the selected media file.")));
        QCOMPARE(model_->localMediaSources(), missingSources());
        QVERIFY(model_->localMediaRelinkTask().isFinished());
    }

    void aRelinkStopsARunningFolderSearch()
    {
        attachTimeline();
        auto gate = std::make_shared<Gate>();
        // The scripted answer is an empty list, so publishing it by mistake would wipe the sources
        // and the checks at the end would fail.
        const auto search = model_->startLocalMediaRelativeResolution(scripted({{}, gate, Sources{}}));
        writeMediaFile(path("a.mov"));
        const auto relink = model_->relinkLocalMedia(a_, url("a.mov"));
        // The relink resets the search state within the call, before either task has run on.
        QCOMPARE(model_->localMediaSearchState(), LocalMediaSearchState::idle());
        QVERIFY(search->isCancelled());

        // The script takes no notice of the cancel and still answers. The order of the two waits
        // makes sure that this late answer has come in before the list is checked.
        gate->open();
        finish(search);
        finish(relink);
        QCOMPARE(model_->localMediaSearchState(), LocalMediaSearchState::idle());
        QCOMPARE(model_->localMediaSources().at(0).state, Availability::available);
        QCOMPARE(model_->localMediaSources().at(1), missingSources().at(1));
    }

    void aLateRelinkOfAnEarlierTimelineChangesNothing_data()
    {
        QTest::addColumn<bool>("selectAnotherTimeline");
        QTest::newRow("another timeline selected") << true;
        QTest::newRow("timeline generation advanced") << false;
    }

    void aLateRelinkOfAnEarlierTimelineChangesNothing()
    {
        QFETCH(bool, selectAnotherTimeline);
        attachTimeline();
        writeMediaFile(path("a.mov"));
        holdBinding(a_);
        const auto task = model_->relinkLocalMedia(a_, url("a.mov"));
        // Gives the relink time to start and reach the held binding, so that the timeline changes
        // in the middle of it.
        QTest::qWait(20);
        // One row resets the timeline state, the other merely advances the generation. The late
        // relink must be dropped in both.
        if (selectAnotherTimeline)
            model_->resetLocalTimelineState(false, false);
        else
            ++xml().timelineGeneration;
        // Read after the change, because the two rows need not leave the same relink state. What
        // matters is that the late result does not alter it.
        const LocalMediaRelinkState before = model_->localMediaRelinkState();
        int changes = 0;
        // Connected after the reset, whose own signals must not be counted.
        connect(model_.get(), &AppModel::changed, this, [&changes] { ++changes; });

        releaseBinding(a_);
        finish(task);
        // Lets signals that are still queued arrive before the count is checked.
        QTest::qWait(20);
        QCOMPARE(changes, 0);
        QCOMPARE(model_->localMediaSources(), missingSources());
        QCOMPARE(model_->localMediaRelinkState(), before);
        QCOMPARE(model_->localMediaMessage(), std::nullopt);
    }

    void aFolderSearchPublishesItsOutcome_data()
    {
        QTest::addColumn<SearchAnswer>("answer");
        QTest::addColumn<bool>("timesOut");
        QTest::addColumn<LocalMediaSearchState>("state");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<QString>("log");
        const LocalMediaSearchState completed{SearchKind::completed, {}};
        const auto failed = LocalMediaSearchState::failed(LocalMediaSearchFailure::folderUnavailable);
        // a changes from needsRelink to recursiveMissing here, so a published answer can be told
        // from the untouched list.
        const Sources stillMissing = {{a_, QStringLiteral("a.mov"), Availability::recursiveMissing},
                                      {b_, QStringLiteral("b.mov"), Availability::recursiveMissing}};
        const Sources allFound = {{a_, QStringLiteral("a.mov"), Availability::available},
                                  {b_, QStringLiteral("b.mov"), Availability::available}};
        using Answer = SearchAnswer;
        QTest::newRow("two still missing")
            << Answer(stillMissing) << false << completed
            << std::optional(QStringLiteral("Some timeline media still needs to be located.")) << QString();
        QTest::newRow("every source found")
            << Answer(allFound) << false << completed << std::optional<QString>() << QString();
        // A missing bookmark is not shown as a failed search: the state returns to idle, with no
        // message and no log line.
        QTest::newRow("bookmark missing")
            << Answer(std::unexpected(LocalMediaFailure(LocalMediaResolutionError::bookmarkMissing))) << false
            << LocalMediaSearchState::idle() << std::optional<QString>() << QString();
        QTest::newRow("access denied")
            << Answer(std::unexpected(LocalMediaFailure(LocalMediaResolutionError::accessDenied))) << false
            << failed << std::optional(QStringLiteral("Tavlin could not search the selected media folder."))
            << QStringLiteral("selected media folder search failed");
        // The answer would find both files, but the gate holds it. If they appeared as available,
        // a result would have got past the time-out.
        QTest::newRow("time-out") << Answer(allFound) << true
                                  << LocalMediaSearchState::failed(LocalMediaSearchFailure::timedOut)
                                  << std::optional(
                                         QStringLiteral("Media folder search timed out. Try again."))
                                  << QStringLiteral("selected media folder search timed out");
    }

    void aFolderSearchPublishesItsOutcome()
    {
        QFETCH(SearchAnswer, answer);
        QFETCH(bool, timesOut);
        QFETCH(LocalMediaSearchState, state);
        QFETCH(std::optional<QString>, message);
        QFETCH(QString, log);
        attachTimeline();
        QDir().mkpath(path("root"));
        // A real root is stored so that a completed search has one to publish. After the other
        // outcomes the model's root list must still be empty.
        QVERIFY(QCoro::waitFor(model_->localMediaResolver().addMediaRoot(url("root"), {})));
        std::shared_ptr<Gate> gate;
        // The gate keeps the search from answering, and the firing boundary then ends it.
        if (timesOut) {
            gate = std::make_shared<Gate>();
            timers_.firing->insert(TimelinePreparationBoundary::storedRootResolution);
        }
        if (!log.isEmpty())
            QTest::ignoreMessage(QtInfoMsg, log.toUtf8().constData());

        const auto task = model_->startLocalMediaRelativeResolution(scripted({{}, gate, answer}));
        // The searching state is published by the call itself, with no entries visited yet, before
        // the task can run.
        QCOMPARE(model_->localMediaSearchState(), LocalMediaSearchState::searching({0, 2, 0}));
        finish(task);

        QCOMPARE(model_->localMediaSearchState(), state);
        QCOMPARE(model_->localMediaMessage(), message);
        QVERIFY(model_->localMediaRelativeResolutionTask().isFinished());
        if (gate)
            gate->open();
        if (state.kind == SearchKind::completed) {
            // Only rows with a value expect the completed state, so the answer may be dereferenced
            // here.
            QCOMPARE(model_->localMediaSources(), *answer);
            QCOMPARE(model_->localMediaRoots().size(), qsizetype(1));
        } else {
            QCOMPARE(model_->localMediaSources(), missingSources());
            QVERIFY(model_->localMediaRoots().isEmpty());
        }
    }

    // The search's limit is time without progress, on a clock the test moves: a walk that reports
    // its entries every 20 s searches for 200 s and publishes what it found; one silent for 40 s
    // after its first report still says "Media folder search timed out. Try again.".
    void aFolderSearchTimesOutOnlyWhenItStopsMoving_data()
    {
        QTest::addColumn<bool>("stalls");
        QTest::newRow("ten reports 20 s apart") << false;
        QTest::newRow("40 s after its first report, silent") << true;
    }
    void aFolderSearchTimesOutOnlyWhenItStopsMoving()
    {
        QFETCH(bool, stalls);
        attachTimeline();
        // Must come before the search starts, because the limit is picked when the hook is called.
        clock_.arm();
        const Sources allFound = {{a_, QStringLiteral("a.mov"), Availability::available},
                                  {b_, QStringLiteral("b.mov"), Availability::available}};
        auto gate = stalls ? std::make_shared<Gate>() : nullptr;
        if (stalls)
            QTest::ignoreMessage(QtInfoMsg, "selected media folder search timed out");
        // Collects the entry counts shown while the search runs. walking() reports 1000 entries
        // per step, so the first step alone is enough for the check at the end.
        QList<std::int64_t> entries;
        connect(model_.get(), &AppModel::changed, this, [&] {
            if (model_->localMediaSearchState().kind == SearchKind::searching)
                entries.append(model_->localMediaSearchState().progress.visitedEntries);
        });

        // The stalling row reports once after 20 s and then goes quiet for 40 s behind the gate;
        // the other reports ten times and answers with no pause.
        const auto task = model_->startLocalMediaRelativeResolution(
            walking(clock_, stalls ? 1 : 10, stalls ? 40s : 0s, gate, allFound));
        finish(task);
        if (gate)
            gate->open();

        if (stalls) {
            QCOMPARE(model_->localMediaSearchState(),
                     LocalMediaSearchState::failed(LocalMediaSearchFailure::timedOut));
            QCOMPARE(model_->localMediaMessage(),
                     std::optional(QStringLiteral("Media folder search timed out. Try again.")));
            // The held answer would have made both sources available, so the old list shows that
            // the time-out published nothing from it.
            QCOMPARE(model_->localMediaSources(), missingSources());
        } else {
            QCOMPARE(model_->localMediaSearchState().kind, SearchKind::completed);
            QCOMPARE(model_->localMediaSources(), allFound);
            // The search's line followed the walk.
            QVERIFY(!entries.isEmpty() && entries.back() >= 1000);
        }
        // 20 s + 40 s = 60 s when it stalls, 10 × 20 s = 200 s when it keeps moving.
        QVERIFY(clock_.now() >= (stalls ? 60s : 200s));
    }

    void aStoppedSearchStaysStopped()
    {
        attachTimeline();
        auto gate = std::make_shared<Gate>();
        const AppModel::Generation timelineGeneration = model_->timelineGeneration();
        const auto task = model_->startLocalMediaRelativeResolution(
            scripted({LocalMediaSearchProgress{1, 2, 40}, gate, Sources{}}));
        // Read before the cancel, so that it names the stopped search in the late report below.
        const AppModel::Generation searchGeneration = model_->localMediaSearchGeneration();
        // Waits until the script's own report has been published, which proves that the search was
        // running when it is cancelled.
        QTRY_COMPARE(model_->localMediaSearchState(), LocalMediaSearchState::searching({1, 2, 40}));

        model_->cancelLocalMediaRelativeResolution(LocalMediaSearchState{SearchKind::cancelled, {}});
        gate->open();
        finish(task);
        // Two late reports try two ways in. The first carries the stopped search's generation and
        // the second the current one, so the second must be turned away because no search is
        // running.
        model_->reportRelativeResolutionProgress({2, 2, 80}, timelineGeneration, searchGeneration);
        model_->reportRelativeResolutionProgress({2, 2, 80}, timelineGeneration,
                                                 model_->localMediaSearchGeneration());
        QTest::qWait(20);
        QCOMPARE(model_->localMediaSearchState().kind, SearchKind::cancelled);
        // The script answered with an empty list after the cancel; the two sources show that it
        // was dropped.
        QCOMPARE(model_->localMediaSources(), missingSources());
    }

    // Without the timeline's media list (a restored timeline whose file cannot be read again) a
    // folder can find nothing: the search says so and asks for the timeline, where it once left the
    // stopped search's progress on the screen for good.
    void aSearchWithoutMediaListSaysSoAndStopsThePrevious()
    {
        attachTimeline();
        auto gate = std::make_shared<Gate>();
        const auto previous = model_->startLocalMediaRelativeResolution(scripted({{}, gate, Sources{}}));
        // Only the coordinator goes; the list of sources stays, and the failed search must leave
        // it as it is.
        localMedia().coordinator.reset();
        const AppModel::Generation generation = model_->localMediaSearchGeneration();
        QTest::ignoreMessage(QtInfoMsg, "media folder search without a readable timeline");

        QVERIFY(!model_->startLocalMediaRelativeResolution(scripted({})));
        QVERIFY(previous->isCancelled());
        // The generation advances although no new search starts, which makes whatever the previous
        // search still delivers out of date.
        QCOMPARE(model_->localMediaSearchGeneration(), generation + 1);
        const auto unavailable = LocalMediaSearchState::failed(LocalMediaSearchFailure::timelineUnavailable);
        QCOMPARE(model_->localMediaSearchState(), unavailable);
        QCOMPARE(
            model_->localMediaMessage(),
            std::optional(QStringLiteral("The timeline file cannot be read again, so its media cannot be "
                                         "looked for. Choose the timeline again.")));
        // The previous search now ends with an empty list. It must replace neither the failed
        // state nor the sources.
        gate->open();
        finish(previous);
        QCOMPARE(model_->localMediaSearchState(), unavailable);
        QCOMPARE(model_->localMediaSources(), missingSources());
    }

    void aReconnectWithoutValidIntentDoesNothing()
    {
        int mixdowns = 0;
        // Counts the calls in place of starting a mixdown, so that one started by mistake shows in
        // the last check.
        localMedia().timelineAudioMixdownStarter = [&mixdowns](TimelinePreview) { ++mixdowns; };
        AppModelTestAccess::audio(*model_).artifactDirectory = dir_->path();
        const TimelinePreview preview{previewResponse(), {}};
        timeline().previewState = TimelinePreviewState::loaded(preview);
        // A copy of the whole state from before the calls, so that a change to any compared part
        // of it is noticed.
        const CurrentXMLMaterialHydrationState xmlBefore = model_->materials().xml;

        QVERIFY(!model_->resumeMaterialsReconnect(preview, model_->timelineGeneration()));
        // Takes no preview, unlike the call above, so the loaded one has to be in the model's
        // state already. That way the test covers both entries.
        model_->resumeMaterialsReconnectAfterLocalMediaChange();
        // Gives a mixdown that was put off to the event loop the chance to start before the count
        // is read.
        QTest::qWait(10);
        QCOMPARE(model_->materials().xml, xmlBefore);
        QCOMPARE(mixdowns, 0);
    }
};

TAVLIN_TEST(AppModelLocalMediaRelinkTest)

} // namespace app_model_local_media_relink_test

#include "AppModelLocalMediaRelinkTest.moc"
