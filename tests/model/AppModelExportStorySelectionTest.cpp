/*
 * Drives ensureExportStorySelection(retry) on a model whose story service and token store are
 * scripted, and checks which version it starts to load, when it reads the list again and which
 * late answers it drops. Each test builds a fresh model and then writes the list and detail states
 * straight into it, so no read is needed to reach the starting point. Generation counters tell a
 * call that acted from one that did nothing, because the published state alone can look the same.
 * Gates hold a list read open while a test changes the model underneath it.
 */
#include "AppModelReadsTestAccess.h"
#include "AppModelTestAccess.h"
#include "ScriptedStories.h"

#include "support/TestRegistry.h"

namespace app_model_export_story_selection_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;
using ListKind = AudioStoriesState::Kind;
using DetailKind = AudioStoryDetailState::Kind;
using ModelChange = std::function<void(AppModel &)>;

// A loaded detail for `story`. With fileG the id can still be a listed one while the detail
// belongs to another file, which is enough for the model to select afresh.
AudioStoryDetailState loadedState(QUuid story, QUuid file = fileF)
{
    return {DetailKind::loaded, {}, storyDetailOf(story, file)};
}

} // namespace

// The export stage's version: picked from the loaded list, picked again on retry, and the list
// read again when it failed.
class AppModelExportStorySelectionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // Shared with the model's dependencies, so a test can change the replies and read the call
    // counts after the model is built.
    std::shared_ptr<ScriptedStories> stories_;
    std::shared_ptr<ScriptedTokenStore> tokens_;

    // Scripts the details but no list reply and no gate: tests that expect a list read set these
    // themselves before calling the model. It makes all objects anew, so it can run more than once
    // in a test.
    void build()
    {
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("t");
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        stories_ = std::make_shared<ScriptedStories>();
        // C gets a detail although showList() leaves it out of the list. It stands for a version
        // that exists but is no longer offered.
        for (const QUuid story : {storyA, storyB, storyC})
            stories_->details.insert(story, storyDetailOf(story));
        dependencies.audioStoriesAPI = stories_;
        model_ = readableModel(std::move(dependencies));
    }
    // B is the newest of the list.
    void showList(AudioStoryDetailState detail)
    {
        auto &content = Access::content(*model_);
        content.storiesState = AudioStoriesState{
            ListKind::loaded, {storySummary(storyB, storyNoon.addSecs(60)), storySummary(storyA)}};
        // The list counts only together with the project it was read for. Naming project B here
        // makes the same entries unusable, as a row of nothingWithoutAUsableList shows.
        content.storiesProjectID = projectA;
        content.storyDetailState = std::move(detail);
    }
    // Sets the same pair a failed read leaves behind: an unavailable list and no project. The
    // shown detail is not touched, so an earlier selection survives this call.
    void failList()
    {
        Access::content(*model_).storiesState = AudioStoriesState{ListKind::unavailable, {}};
        Access::content(*model_).storiesProjectID.reset();
    }
    QList<QUuid> listedIDs() const
    {
        QList<QUuid> ids;
        for (const auto &story : model_->audioStoriesState().stories)
            ids << story.id;
        return ids;
    }
    // True as soon as the list is in any state but loading, so failure counts as settled too.
    // Callers check the kind afterwards, and must have started the read before, or this returns at
    // once.
    bool listSettled() const
    {
        return QTest::qWaitFor([&] { return model_->audioStoriesState().kind != ListKind::loading; });
    }

private Q_SLOTS:
    // The list holds B and A in every row. An empty `selects` means that the call must leave both
    // the detail and the selection counter as they were.
    void theShownVersionDecides_data()
    {
        QTest::addColumn<AudioStoryDetailState>("detail");
        QTest::addColumn<bool>("retry");
        QTest::addColumn<std::optional<QUuid>>("selects");
        QTest::newRow("nothing shown") << AudioStoryDetailState{} << false << std::optional(storyB);
        QTest::newRow("listed version stays") << loadedState(storyA) << true << std::optional<QUuid>();
        QTest::newRow("version left the list") << loadedState(storyC) << false << std::optional(storyB);
        // A is in the list, but the detail shown for it belongs to file G, so a matching id alone
        // does not keep it and the newest version, B, is taken.
        QTest::newRow("version of another file")
            << loadedState(storyA, fileG) << false << std::optional(storyB);
        QTest::newRow("failed, no retry")
            << AudioStoryDetailState{DetailKind::unavailable, storyA, {}} << false << std::optional<QUuid>();
        // A retry asks again for the version that failed, A, and does not jump to the newest one.
        QTest::newRow("failed, retried")
            << AudioStoryDetailState{DetailKind::unavailable, storyA, {}} << true << std::optional(storyA);
        // A failed version that is not listed gives nothing to retry, and there is no fallback to
        // B. A loaded version that left the list, two rows of C apart, does fall back.
        QTest::newRow("failed and unlisted, retried")
            << AudioStoryDetailState{DetailKind::unavailable, storyC, {}} << true << std::optional<QUuid>();
        // A load under way is left to finish, even for the unlisted C and even on retry.
        QTest::newRow("loading") << AudioStoryDetailState{DetailKind::loading, storyC, {}} << true
                                 << std::optional<QUuid>();
    }
    void theShownVersionDecides()
    {
        QFETCH(AudioStoryDetailState, detail);
        QFETCH(bool, retry);
        QFETCH(std::optional<QUuid>, selects);
        build();
        showList(detail);
        const auto selection = model_->audioStorySelectionGeneration();
        model_->ensureExportStorySelection(retry);
        if (selects) {
            // Checked without waiting: the selection is made within the call itself, which
            // publishes the loading state for the chosen version and raises the counter once.
            QCOMPARE(model_->audioStoryDetailState(),
                     (AudioStoryDetailState{DetailKind::loading, *selects, {}}));
            QCOMPARE(model_->audioStorySelectionGeneration(), selection + 1);
        } else {
            QCOMPARE(model_->audioStoryDetailState(), detail);
            QCOMPARE(model_->audioStorySelectionGeneration(), selection);
        }
        // A loaded list is used as it stands; not even a retry reads it again.
        QCOMPARE(stories_->listCalls, 0);
    }

    void nothingWithoutAUsableList_data()
    {
        QTest::addColumn<ModelChange>("change");
        QTest::addColumn<bool>("retry");
        // Replaces only the list state and leaves project A in place, so the kind of the list is
        // what decides in these rows.
        const auto list = [](ListKind kind) {
            return ModelChange([kind](AppModel &m) {
                Access::content(m).storiesState = AudioStoriesState{kind, {}};
            });
        };
        QTest::newRow("idle list, retried") << list(ListKind::idle) << true;
        QTest::newRow("loading list, retried") << list(ListKind::loading) << true;
        // Empty is a valid answer, not a failure, so a retry does not read the list again. Only an
        // unavailable list together with a retry does that.
        QTest::newRow("empty list, retried") << list(ListKind::loaded) << true;
        QTest::newRow("failed list, no retry") << list(ListKind::unavailable) << false;
        QTest::newRow("list of another project")
            << ModelChange([](AppModel &m) { Access::content(m).storiesProjectID = projectB; }) << true;
    }
    void nothingWithoutAUsableList()
    {
        QFETCH(ModelChange, change);
        QFETCH(bool, retry);
        build();
        showList(AudioStoryDetailState{});
        change(*model_);
        // Taken after the change, so the comparisons below cover only what the call itself does.
        const AudioStoriesState list = model_->audioStoriesState();
        const auto selection = model_->audioStorySelectionGeneration();
        const auto read = model_->exportStoryListRetryGeneration();
        model_->ensureExportStorySelection(retry);
        // Lets queued work run, so that a read started in the background would show in the
        // counters below.
        QTest::qWait(20);
        QCOMPARE(model_->audioStoriesState(), list);
        QCOMPARE(model_->audioStoryDetailState(), AudioStoryDetailState{});
        QCOMPARE(model_->audioStorySelectionGeneration(), selection);
        QCOMPARE(model_->exportStoryListRetryGeneration(), read);
        QCOMPARE(stories_->listCalls, 0);
    }

    void aFailedListIsReadAgain()
    {
        build();
        failList();
        // A failed export of A is put in place to show that the new list read resets it and raises
        // the export generation by one.
        Access::content(*model_).narrativeExportState =
            NarrativeFCPXMLExportState{NarrativeFCPXMLExportState::Kind::failed, storyA, {}, {}};
        const auto exportGeneration = model_->narrativeFCPXMLExportGeneration();
        // Equal creation times order by the ids' upper-case text.
        stories_->list =
            QList{storySummary(storyC), storySummary(storyA, storyNoon.addSecs(-60)), storySummary(storyB)};
        // Holds the reply, so the loading state can be examined before the answer arrives.
        auto gate = std::make_shared<Gate>();
        stories_->listGate = gate;

        model_->ensureExportStorySelection(true);
        QCOMPARE(model_->audioStoriesState().kind, ListKind::loading);
        // The project is filled in only with the answer, so a loading list is not yet tied to one.
        QCOMPARE(model_->audioStoriesProjectID(), std::nullopt);
        QCOMPARE(model_->audioStoryDetailState(), AudioStoryDetailState{});
        QCOMPARE(model_->narrativeFCPXMLExportState(), NarrativeFCPXMLExportState{});
        QCOMPARE(model_->narrativeFCPXMLExportGeneration(), exportGeneration + 1);
        QVERIFY(!model_->exportStoryListRetryTask().isFinished());

        gate->open();
        QVERIFY(listSettled());
        // The service replied C, A, B. A is 60 seconds older and goes last; B and C share a time,
        // so their ids decide and B comes first.
        QCOMPARE(listedIDs(), (QList{storyB, storyC, storyA}));
        QCOMPARE(model_->audioStoriesProjectID(), std::optional(projectA));
        QVERIFY(model_->exportStoryListRetryTask().isFinished());
        // The newest version is selected for the stage.
        QVERIFY(QTest::qWaitFor([&] { return model_->audioStoryDetailState().kind == DetailKind::loaded; }));
        QCOMPARE(model_->audioStoryDetailState().detail->id, storyB);

        // An empty list selects nothing.
        failList();
        stories_->list = QList<AudioStorySummary>{};
        model_->ensureExportStorySelection(true);
        QVERIFY(listSettled());
        QCOMPARE(model_->audioStoriesState(), (AudioStoriesState{ListKind::loaded, {}}));
        // The detail of B loaded in the first half is gone too, so a retry does not keep a version
        // that the new list lacks.
        QCOMPARE(model_->audioStoryDetailState(), AudioStoryDetailState{});
    }

    void failedReadsLeaveTheListUnavailable_data()
    {
        QTest::addColumn<int>("failure");
        // One entry of file G spoils the whole answer: the valid entry A is not published on its
        // own.
        QTest::newRow("entry of another file") << 0;
        QTest::newRow("token unreadable") << 1;
        QTest::newRow("service error") << 2;
    }
    void failedReadsLeaveTheListUnavailable()
    {
        QFETCH(int, failure);
        build();
        failList();
        if (failure == 0)
            stories_->list = QList{storySummary(storyA), storySummary(storyB, storyNoon, fileG)};
        else if (failure == 1)
            tokens_->readFailure = TokenStoreError::unexpectedStatus(-25300);
        else
            stories_->list = std::unexpected(APICallError{APIError::httpStatus(500)});
        AppLogCapture log;
        model_->ensureExportStorySelection(true);
        // All three failures pass through loading first, including the token that cannot be read.
        QCOMPARE(model_->audioStoriesState().kind, ListKind::loading);
        QVERIFY(listSettled());
        QCOMPARE(model_->audioStoriesState().kind, ListKind::unavailable);
        QCOMPARE(model_->audioStoriesProjectID(), std::nullopt);
        QVERIFY(model_->exportStoryListRetryTask().isFinished());
        QVERIFY(log.lines().isEmpty());
    }

    void unauthorizedKeepsLoadingForTheSessionClear()
    {
        build();
        failList();
        tokens_->token = QString();
        // Records the list kind at every change signal, because a short-lived unavailable state
        // would be missed by looking only at the end.
        QList<ListKind> published;
        connect(model_.get(), &AppModel::changed, this,
                [&] { published << model_->audioStoriesState().kind; });
        model_->ensureExportStorySelection(true);
        QVERIFY(QTest::qWaitFor([&] { return model_->sessionState() == SessionState::unauthorized(); }));
        QCOMPARE(tokens_->removals, 1);
        QCOMPARE(stories_->listCalls, 0);
        QVERIFY(!published.contains(ListKind::unavailable));
    }

    // Each row changes one thing the running read depends on while its answer is held back. Any
    // one of them must be enough to drop the answer.
    void staleListsAreDropped_data()
    {
        QTest::addColumn<ModelChange>("change");
        QTest::newRow("material revision") << ModelChange([](AppModel &m) {
            m.publishMaterials([](ProjectMaterialsState::Draft &d) {
                d.revision = ProjectMaterialsRevision{projectA, 9};
                d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 9, 0};
            });
        });
        QTest::newRow("not readable") << ModelChange([](AppModel &m) {
            m.publishMaterials(
                [](ProjectMaterialsState::Draft &d) { d.lifecycle = FileLifecycleStatus::processing; });
        });
        QTest::newRow("project") << ModelChange(
            [](AppModel &m) { Access::projects(m).selectedProjectID = projectB; });
        QTest::newRow("session") << ModelChange([](AppModel &m) { ++Access::session(m).generation; });
        QTest::newRow("content read")
            << ModelChange([](AppModel &m) { ++Access::refresh(m).contentReadGeneration; });
        QTest::newRow("read generation")
            << ModelChange([](AppModel &m) { ++Access::upload(m).exportStoryListRetryGeneration; });
        QTest::newRow("list no longer loading")
            << ModelChange([](AppModel &m) { Access::content(m).storiesState = AudioStoriesState{}; });
        QTest::newRow("cancelled") << ModelChange([](AppModel &m) { m.exportStoryListRetryTask().cancel(); });
    }
    void staleListsAreDropped()
    {
        QFETCH(ModelChange, change);
        // Success and failure are both tried, since a late failure must not mark the list
        // unavailable any more than a late success may fill it.
        for (const bool failing : {false, true}) {
            build();
            failList();
            stories_->list = failing ? APICallOutcome<QList<AudioStorySummary>>(
                                           std::unexpected(APICallError{APIError::transport}))
                                     : APICallOutcome<QList<AudioStorySummary>>(QList{storySummary(storyA)});
            auto gate = std::make_shared<Gate>();
            stories_->listGate = gate;
            model_->ensureExportStorySelection(true);
            // The handle is kept before the change, so the test waits for this very read whatever
            // the change does to the model.
            const TaskHandle task = model_->exportStoryListRetryTask();
            // Makes sure the request has reached the service; a change made earlier could stop the
            // read before there was an answer to drop.
            QVERIFY(QTest::qWaitFor([&] { return stories_->listCalls == 1; }));
            change(*model_);
            // Taken after the change, because one row resets the list state itself.
            const AudioStoriesState before = model_->audioStoriesState();
            gate->open();
            QVERIFY(finish(task));
            QCOMPARE(model_->audioStoriesState(), before);
            QCOMPARE(model_->audioStoriesProjectID(), std::nullopt);
            QVERIFY(stories_->detailRequests.isEmpty());
        }
    }

    void noReadableIdentityRefreshesTheMaterials()
    {
        build();
        failList();
        model_->publishMaterials(
            [](ProjectMaterialsState::Draft &d) { d.lifecycle = FileLifecycleStatus::processing; });
        // While the file is processing there is no readable audio identity to list versions for,
        // so the counter must stay and the list remain unavailable. The call turns to the
        // materials instead.
        const auto read = model_->exportStoryListRetryGeneration();
        model_->ensureExportStorySelection(true);
        QCOMPARE(model_->audioStoriesState().kind, ListKind::unavailable);
        QCOMPARE(model_->exportStoryListRetryGeneration(), read);
        // Without a current-materials service the refresh can only close the story guard.
        QCOMPARE(model_->audioStoryRevisionGuardState(), AudioStoryRevisionGuardState::unavailable(projectA));
        QTest::qWait(20);
        QCOMPARE(stories_->listCalls, 0);
    }
};

TAVLIN_TEST(AppModelExportStorySelectionTest)

} // namespace app_model_export_story_selection_test

#include "AppModelExportStorySelectionTest.moc"
