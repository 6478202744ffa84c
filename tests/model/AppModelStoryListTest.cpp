/*
 * Tests the read of a file's story list, from the checks before the request to the state left by
 * its reply. Each read captures the upload, session and hydration generations when it starts, and
 * a gate in the fake service lets a test change the model while the reply is held. A reply is kept
 * only if the model is still where the read began and all its stories belong to the file. Around a
 * reload the shown story is put aside and selected again if the new list still has it.
 */
#include "AppModelReadsTestAccess.h"
#include "ScriptedStories.h"

#include "support/TestRegistry.h"

namespace app_model_story_list_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

// Only the list is scripted. A detail is answered at once for whatever story is asked, so
// selections work without preparation, while the analysis fails each time.
class FakeStories final : public AudioStoriesAPI
{
public:
    // Must be set before a read reaches the service, because the reply is taken from it without a
    // check.
    std::optional<APICallOutcome<QList<AudioStorySummary>>> outcome;
    std::shared_ptr<Gate> gate;
    int calls = 0;

    QCoro::Task<APICallOutcome<QList<AudioStorySummary>>> stories(QUuid, QUuid, QString,
                                                                  std::stop_token) override
    {
        ++calls;
        // The local copy keeps the gate alive while the call is suspended, even if the test puts
        // another gate in place meanwhile.
        if (auto held = gate)
            co_await held->pass();
        // Read only after the gate has opened, so a held call returns the outcome that is set at
        // that moment.
        APICallOutcome<QList<AudioStorySummary>> copy = *outcome;
        co_return copy;
    }
    QCoro::Task<APICallOutcome<AudioStoryDetail>> storyDetail(QUuid, QUuid file, QUuid story, QString,
                                                              std::stop_token) override
    {
        AudioStoryDetail detail;
        detail.id = story;
        detail.fileID = file;
        co_return detail;
    }
    QCoro::Task<APICallOutcome<AudioStoryAnalysisResult>> storyAnalysis(QUuid, QUuid, QUuid, QString,
                                                                        std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
};

using Kind = AudioStoriesState::Kind;
using DetailKind = AudioStoryDetailState::Kind;

} // namespace

// The story list read: newest first, kept only while current, and the shown story survives it.
class AppModelStoryListTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    std::shared_ptr<FakeStories> stories_;

    void build(bool withAPI = true)
    {
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        stories_ = std::make_shared<FakeStories>();
        if (withAPI)
            dependencies.audioStoriesAPI = stories_;
        model_ = readableModel(std::move(dependencies));
    }
    TaskHandle read()
    {
        AppModel *model = model_.get();
        // The generations are taken here and not inside the task, so a change made after read()
        // returns leaves the running read with outdated values. The task holds a plain pointer to
        // the model, so it must finish before the model is replaced.
        const auto upload = model->audioUploadGeneration(), session = model->sessionGeneration(),
                   hydration = model->audioCloudHydrationGeneration();
        return launchTask("stories", [=](std::stop_token stop) -> QCoro::Task<void> {
            co_await AppModelReadsTestAccess::readAudioStories(*model, projectA, fileF, upload, session,
                                                               hydration, 8, stop);
        });
    }
    // A loaded list of project A with story A shown.
    void showStoryA()
    {
        // Story B is 60 seconds older than A, so A leads the list. This helper uses up one call to
        // the service, which later call counts have to include.
        stories_->outcome =
            QList{storySummary(storyA, storyNoon), storySummary(storyB, storyNoon.addSecs(-60))};
        QVERIFY(finish(read()));
        model_->selectAudioStory(storyA);
        QCOMPARE(model_->preservedAudioStorySelection(projectA, fileF), std::optional(storyA));
    }

private Q_SLOTS:
    void unreadableMaterialsSendNothing_data() { addUnreadableRows(); }
    void unreadableMaterialsSendNothing()
    {
        QFETCH(ReadMutation, mutation);
        build();
        // Scripted although no call is expected: if one were made, the state would become loaded
        // and the check on idle would fail cleanly.
        stories_->outcome = QList<AudioStorySummary>{};
        mutation(*model_);
        QVERIFY(finish(read()));
        QCOMPARE(stories_->calls, 0);
        // The read stops before it even announces itself as loading.
        QCOMPARE(model_->audioStoriesState().kind, Kind::idle);
    }

    void staleRepliesChangeNothing_data() { addStaleReadRows(); }
    void staleRepliesChangeNothing()
    {
        QFETCH(ReadMutation, mutation);
        for (const bool failing : {false, true}) {
            build();
            auto gate = std::make_shared<Gate>();
            stories_->gate = gate;
            stories_->outcome =
                failing ? APICallOutcome<QList<AudioStorySummary>>(std::unexpected(APIError::httpStatus(500)))
                        : APICallOutcome<QList<AudioStorySummary>>(QList{storySummary(storyA, storyNoon)});
            AppLogCapture log;
            const TaskHandle task = read();
            // The mutation has to hit a read that is already waiting for its reply; before that
            // point it would test the checks made ahead of the request.
            QVERIFY(QTest::qWaitFor([&] { return stories_->calls == 1; }));
            mutation(*model_);
            gate->open();
            QVERIFY(finish(task));
            // The stale reply, good or bad, leaves the state as the read set it at its start. The
            // empty log shows that an outdated failure is not reported either.
            QCOMPARE(model_->audioStoriesState().kind, Kind::loading);
            QCOMPARE(model_->audioStoriesProjectID(), std::nullopt);
            QVERIFY(log.lines().isEmpty());
        }
    }

    void listsNewestFirst()
    {
        // With no stories API the list ends as unavailable rather than staying in loading.
        build(false);
        QVERIFY(finish(read()));
        QCOMPARE(model_->audioStoriesState().kind, Kind::unavailable);

        build();
        stories_->outcome = QList<AudioStorySummary>{};
        QVERIFY(finish(read()));
        // A file without stories is a loaded, empty list and not a failure, and nothing gets
        // selected from it.
        QCOMPARE(model_->audioStoriesState(), (AudioStoriesState{Kind::loaded, {}}));
        QCOMPARE(model_->audioStoryDetailState().kind, DetailKind::idle);

        // B is a minute newer and comes first. C and A share the same time, and A is expected
        // ahead of C although C was sent first, so the order of the reply does not settle a tie.
        stories_->outcome =
            QList{storySummary(storyC, storyNoon), storySummary(storyB, storyNoon.addSecs(60)),
                  storySummary(storyA, storyNoon)};
        QVERIFY(finish(read()));
        QList<QUuid> order;
        for (const auto &story : model_->audioStoriesState().stories)
            order << story.id;
        QCOMPARE(order, (QList{storyB, storyA, storyC}));
        QCOMPARE(model_->audioStoriesProjectID(), std::optional(projectA));

        // One story of file G is enough to reject the reply, including the valid story A. The
        // project recorded by the previous read is gone as well, so the old list cannot pass for a
        // current one.
        stories_->outcome = QList{storySummary(storyA, storyNoon), storySummary(storyB, storyNoon, fileG)};
        QVERIFY(finish(read()));
        QCOMPARE(model_->audioStoriesState().kind, Kind::loading); // dropped whole
        QCOMPARE(model_->audioStoriesProjectID(), std::nullopt);
    }

    void failuresWhileCurrent()
    {
        build();
        AppLogCapture log;
        // A cancelled call is no failure: the state returns to idle and nothing is logged. The
        // single log line expected at the end belongs to the unauthorized reply.
        stories_->outcome = std::unexpected(APICallError{Cancelled{}});
        QVERIFY(finish(read()));
        QCOMPARE(model_->audioStoriesState().kind, Kind::idle);
        const auto session = model_->sessionGeneration();
        stories_->outcome = std::unexpected(APICallError{APIError::unauthorized});
        QVERIFY(finish(read()));
        QCOMPARE(model_->audioStoriesState().kind, Kind::unavailable);
        // An unauthorized reply makes the list unavailable but does not end the session.
        QCOMPARE(model_->sessionGeneration(), session);
        QCOMPARE(log.lines(), QStringList{QStringLiteral("audio stories retrieval failed")});
    }

    void theShownStorySurvivesAReload()
    {
        build();
        showStoryA();
        const auto selection = model_->audioStorySelectionGeneration();
        // C is newer and now heads the list, yet A must stay selected: a reload does not jump to
        // the newest version.
        stories_->outcome =
            QList{storySummary(storyC, storyNoon.addSecs(60)), storySummary(storyA, storyNoon)};
        QVERIFY(finish(read()));
        QCOMPARE(model_->preservedAudioStorySelection(projectA, fileF), std::optional(storyA));
        // Exactly one step: the reload selects the story again once, and clearing the detail in
        // between does not count as a selection.
        QCOMPARE(model_->audioStorySelectionGeneration(), selection + 1);

        // Gone from the new list: nothing is selected.
        stories_->outcome = QList{storySummary(storyC, storyNoon)};
        QVERIFY(finish(read()));
        QCOMPARE(model_->audioStoryDetailState().kind, DetailKind::idle);
    }

    // No version can be picked while the list loads: the shown one comes back.
    void aSelectionDuringTheCallIsRefused()
    {
        build();
        showStoryA();
        auto gate = std::make_shared<Gate>();
        stories_->gate = gate;
        stories_->outcome = QList{storySummary(storyA, storyNoon), storySummary(storyB, storyNoon)};
        const TaskHandle task = read();
        // The first call came from showStoryA, so the second is the held reload.
        QVERIFY(QTest::qWaitFor([&] { return stories_->calls == 2; }));
        // The detail is cleared while the list loads; the story to restore is remembered
        // elsewhere.
        QCOMPARE(model_->audioStoryDetailState().kind, DetailKind::idle);
        // B is in the coming list, so the refusal is due to the loading state and not to an
        // unknown id.
        model_->selectAudioStory(storyB);
        gate->open();
        QVERIFY(finish(task));
        QCOMPARE(model_->preservedAudioStorySelection(projectA, fileF), std::optional(storyA));
    }
};

TAVLIN_TEST(AppModelStoryListTest)

} // namespace app_model_story_list_test

#include "AppModelStoryListTest.moc"
