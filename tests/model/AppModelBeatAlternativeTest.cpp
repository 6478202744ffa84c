/*
 * Tests the search for another quote for one story beat, from the checks before sending to an
 * answer that comes too late. The model is set up so that a search is allowed: a project is
 * selected, a story with two beats is loaded and the write guard is available at revision 7. The
 * tests then change the shown story, script a refusal or hold the answer at a gate, and compare
 * the result of the search. Most also look at the guard it leaves behind, because that decides
 * whether editing can go on.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ScriptedStories.h"

#include "api/operations/StoryAlternativeOperations.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace app_model_beat_alternative_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;
using Guard = AudioStoryRevisionGuardState;
using Failure = AudioStoryMutationFailure;
using Found = std::expected<AudioStoryAlternativeCandidate, Failure>;

// Two beats of the same story, so a test can show that the request carried the beat it was asked
// for and not its neighbour.
const QUuid beatA{QStringLiteral("{be000000-0000-4000-8000-00000000000a}")};
const QUuid beatB{QStringLiteral("{be000000-0000-4000-8000-00000000000b}")};

// Returns equal content on each call, so a result can be compared with a fresh copy. The text has
// outer spaces, and a result that had been trimmed would not compare equal.
AudioStoryAlternativeCandidate candidate()
{
    AudioStoryAlternativeCandidate found;
    found.quoteID = QUuid(QStringLiteral("{c0000000-0000-4000-8000-000000000001}"));
    found.text = QStringLiteral("  We built it in a garage. ");
    found.endTime = 4;
    found.explanation = QStringLiteral("Stronger opening");
    return found;
}

// The alternative search of the story service; its answer carries no revision header.
class ScriptedAlternatives final : public AudioStoryAlternativeAPI
{
public:
    // Holds the answer after the request has been recorded; null lets the search answer at once.
    std::shared_ptr<Gate> gate;
    // Once set, it refuses each search until the test resets it.
    std::optional<APIError> refusal;
    // One pair of beat and hint per call, in the order received; an empty list proves that nothing
    // was sent.
    QList<std::pair<QUuid, QString>> requests;

    QCoro::Task<APICallOutcome<AudioStoryAlternativeResponse>> findAlternative(QUuid, QUuid, QUuid,
                                                                               QUuid beatID, QString hint,
                                                                               qint64, QString,
                                                                               std::stop_token) override
    {
        // Recorded ahead of the wait, so a test can see a request that the gate is still holding.
        requests << std::pair(beatID, hint);
        if (auto held = gate)
            co_await held->pass();
        if (refusal)
            co_return APICallOutcome<AudioStoryAlternativeResponse>(std::unexpect, *refusal);
        // The answer offers no newer revision, so the model has to go on with the one it already
        // knew.
        co_return AudioStoryAlternativeResponse{candidate(), MaterialRevisionEvidence::missing()};
    }
};

// Adds both beats to the fixture's detail. Just their IDs are filled in, which is enough to tell a
// beat of the story from a foreign one.
AudioStoryDetail storyWithBeats(QUuid storyID)
{
    AudioStoryDetail detail = storyDetailOf(storyID);
    for (const QUuid &id : {beatA, beatB}) {
        AudioStoryBeat beat;
        beat.id = id;
        detail.beats << beat;
    }
    return detail;
}

} // namespace

// Asking the service for another quote for one beat of the story on screen.
class AppModelBeatAlternativeTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    std::shared_ptr<ScriptedAlternatives> alternatives_;

    // Writes the state straight into the model without a load, so a test can switch stories while
    // a search is running.
    void show(AudioStoryDetailState state) { Access::content(*model_).storyDetailState = std::move(state); }
    static AudioStoryDetailState loaded(QUuid storyID)
    {
        return AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, storyWithBeats(storyID)};
    }

private Q_SLOTS:
    void init()
    {
        auto tokens = std::make_shared<ScriptedTokenStore>();
        tokens->token = QStringLiteral("token");
        alternatives_ = std::make_shared<ScriptedAlternatives>();
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens);
        dependencies.audioStoryAlternativeAPI = alternatives_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
        Access::materials(*model_).cloudHydration = AudioCloudHydrationState::empty();
        // Evidence and guard are given the same project and revision; the tests compare the guard
        // with this pair afterwards.
        Access::refresh(*model_).storyRevisionEvidence = AudioStoryRevisionEvidence{projectA, 7};
        Access::refresh(*model_).storyRevisionGuardState = Guard::available(projectA, 7);
        show(loaded(storyA));
    }
    // A failed check can leave a test early with its gate closed. Opening it here keeps a search
    // from staying suspended at the gate when the model goes.
    void cleanup()
    {
        if (alternatives_->gate)
            alternatives_->gate->open();
        model_.reset();
    }

    // Each row breaks one link between file, story and beat, or takes the loaded detail away.
    void aBeatOutsideTheShownStoryIsRefusedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QUuid>("file");
        QTest::addColumn<QUuid>("story");
        QTest::addColumn<QUuid>("beat");
        QTest::addColumn<bool>("loading");
        QTest::newRow("another story") << fileF << storyB << beatA << false;
        QTest::newRow("another file") << fileG << storyA << beatA << false;
        QTest::newRow("a beat not in the story") << fileF << storyA << QUuid::createUuid() << false;
        QTest::newRow("detail still loading") << fileF << storyA << beatA << true;
    }
    void aBeatOutsideTheShownStoryIsRefusedBeforeAnythingIsSent()
    {
        QFETCH(QUuid, file);
        QFETCH(QUuid, story);
        QFETCH(QUuid, beat);
        QFETCH(bool, loading);
        if (loading)
            show(AudioStoryDetailState{AudioStoryDetailState::Kind::loading, storyA, {}});
        QCOMPARE(QCoro::waitFor(model_->findStoryBeatAlternative(file, story, beat, QString())),
                 Found(std::unexpect, Failure::guardUnavailable));
        QVERIFY(alternatives_->requests.isEmpty());
        // The result says guardUnavailable, but the guard itself stays available at revision 7: a
        // search that was not sent must not block editing.
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 7));
    }

    void theCandidateComesBackWithTheRevisionUnchanged()
    {
        const Found found = QCoro::waitFor(
            model_->findStoryBeatAlternative(fileF, storyA, beatB, QStringLiteral(" warmer ")));
        QCOMPARE(found, Found(candidate()));
        // The hint reaches the service with its spaces, just as the caller gave it.
        QCOMPARE(alternatives_->requests,
                 (QList<std::pair<QUuid, QString>>{{beatB, QStringLiteral(" warmer ")}}));
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 7));
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
    }

    // A search that found nothing is said so and leaves editing on: nothing was written. A refusal
    // for any other reason still stops writes until the project is reloaded.
    void aSearchThatFindsNothingKeepsEditingOn_data()
    {
        QTest::addColumn<APIError>("refusal");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<bool>("editingGoesOn");
        QTest::newRow("nothing found") << APIError::httpStatus(404) << Failure::noAlternative << true;
        QTest::newRow("server error") << APIError::httpStatus(500) << Failure::connectionUnavailable << false;
        QTest::newRow("no connection") << APIError::transport << Failure::connectionUnavailable << false;
    }
    // Of these answers just the 404 means that nothing was found, and it keeps the guard at
    // revision 7. The 500 and the lost connection share one failure and close the guard for the
    // project.
    void aSearchThatFindsNothingKeepsEditingOn()
    {
        QFETCH(APIError, refusal);
        QFETCH(Failure, failure);
        QFETCH(bool, editingGoesOn);
        alternatives_->refusal = refusal;
        QCOMPARE(QCoro::waitFor(model_->findStoryBeatAlternative(fileF, storyA, beatA, QString())),
                 Found(std::unexpect, failure));
        QCOMPARE(model_->audioStoryRevisionGuardState(),
                 editingGoesOn ? Guard::available(projectA, 7) : Guard::unavailable(projectA));
        // The search gives up its ownership after a refusal too; otherwise the next one would be
        // turned away as a write in progress.
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
        if (!editingGoesOn)
            return;
        // The user may search again at once, with another hint.
        alternatives_->refusal.reset();
        QCOMPARE(
            QCoro::waitFor(model_->findStoryBeatAlternative(fileF, storyA, beatA, QStringLiteral("calm"))),
            Found(candidate()));
    }

    // The first search is held for storyA while a second is refused and storyB comes on screen.
    // The candidate that then arrives belongs to a story no longer shown, so the caller gets
    // cancelled.
    void anAnswerForAStoryNoLongerShownIsDropped()
    {
        alternatives_->gate = std::make_shared<Gate>();
        // QCoro tasks start running when they are called, so this search already holds the write
        // guard when the second is tried. The task is kept and awaited at the end.
        auto running = model_->findStoryBeatAlternative(fileF, storyA, beatA, QString());
        // A second request while the first runs is refused by the write guard.
        QCOMPARE(QCoro::waitFor(model_->findStoryBeatAlternative(fileF, storyA, beatB, QString())),
                 Found(std::unexpect, Failure::writeInProgress));
        // Makes sure that the first search was sent before the story changes; the count of one
        // also shows that the refused search never reached the service.
        QTRY_COMPARE(alternatives_->requests.size(), 1);
        show(loaded(storyB));
        alternatives_->gate->open();
        QCOMPARE(QCoro::waitFor(std::move(running)), Found(std::unexpect, Failure::cancelled));
    }
};

TAVLIN_TEST(AppModelBeatAlternativeTest)

} // namespace app_model_beat_alternative_test

#include "AppModelBeatAlternativeTest.moc"
