#include "api/APIClient.h"
#include "api/operations/LiveAPIClientSignIn.h"
#include "api/operations/MaterialsOperations.h"
#include "api/operations/ProjectCurrentMaterials.h"
#include "api/operations/StoryOperations.h"
#include "api/operations/StoryWriteOperations.h"
#include "model/AppModel.h"

#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ProcessedProjectStandIn.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <algorithm>

namespace app_model_story_mutation_dev_cloud_test {

using namespace tavlin;

namespace {

using Guard = AudioStoryRevisionGuardState;
using Result = AppModel::StoryMutationResult;

// Being successful is not enough: a result of another success kind counts as not committed.
bool committed(const Result &result)
{
    return result && result->kind == AudioStoryMutationSuccess::Kind::committed;
}

// Keeps the order of the beats, so comparing two of these lists checks their sequence and not just
// their members.
QList<QUuid> beatIDs(const AudioStoryDetail &detail)
{
    QList<QUuid> ids;
    for (const AudioStoryBeat &beat : detail.beats)
        ids << beat.id;
    return ids;
}

} // namespace

// Story edits against the stand-in: committed replies, and a write refused because another
// client moved the materials on.
class AppModelStoryMutationDevCloudTest : public QObject
{
    Q_OBJECT

    test::ProcessedProjectStandIn standIn_;
    QString token_;

private Q_SLOTS:
    void initTestCase()
    {
        const QString failure = standIn_.start(QStringLiteral("Edits"), 'e', 1);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Can be read only after the start, which is why it is not set where the field is
        // declared.
        token_ = standIn_.tokenText();
    }

    void editsCommitUntilAnotherClientMovesTheMaterialsOn()
    {
        auto tokens = std::make_shared<test::ScriptedTokenStore>();
        tokens->token = token_;
        // These two clients are used twice, directly by the test for the first reads and then by
        // the model, so both talk to the same server state.
        auto materialsAPI = std::make_shared<LiveProjectCurrentMaterialsAPI>(standIn_.client);
        auto storiesAPI = std::make_shared<LiveAudioStoriesAPI>(standIn_.client);
        auto dependencies =
            test::modelDependencies(std::make_shared<LiveAPIClientSignIn>(standIn_.client), tokens);
        dependencies.projectCurrentMaterialsAPI = materialsAPI;
        dependencies.audioStoriesAPI = storiesAPI;
        dependencies.audioStoryMutationAPI = std::make_shared<LiveAudioStoryMutationAPI>(standIn_.client);
        AppModel model(std::move(dependencies));

        // What the workspace would have read before the stage offers edits.
        const APICallOutcome<ProjectCurrentMaterials> current =
            QCoro::waitFor(materialsAPI->currentMaterials(standIn_.project, token_, {}));
        QVERIFY(current);
        // The later expectations are counted from this value. If it is 5, for example, the rename
        // gives 6, the reorder 7, the outside write 8 and the repeated delete 9.
        const qint64 revision = current->revision;
        APICallOutcome<QList<AudioStorySummary>> listed =
            QCoro::waitFor(storiesAPI->stories(standIn_.project, standIn_.file, token_, {}));
        QVERIFY(listed && !listed->isEmpty());
        // The list is placed in the model as it stands, so it has to be sorted here first.
        sortStorySummaries(*listed);
        // The stand-in's longest version, whatever its place in the list.
        const QUuid storyID = std::ranges::max_element(*listed, {}, &AudioStorySummary::beatsCount)->id;
        const APICallOutcome<AudioStoryDetail> shown =
            QCoro::waitFor(storiesAPI->storyDetail(standIn_.project, standIn_.file, storyID, token_, {}));
        // With three beats or more, the reversed order is sure to differ from the first one, and
        // beats remain after one is deleted.
        QVERIFY(shown && shown->beats.size() >= 3);

        model.setSelectedProjectID(standIn_.project);
        const QUuid project = standIn_.project, file = standIn_.file;
        // Taken from the model and put into the audio identity below, so that the identity belongs
        // to the current session.
        const AppModel::Generation session = AppModelTestAccess::session(model).generation;
        model.publishMaterials([&](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{project, revision};
            d.resolvedAudio = ResolvedCloudAudioIdentity{project, file, revision, session};
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = project;
            d.cloudHydration = AudioCloudHydrationState::ready(file);
        });
        auto &content = AppModelTestAccess::content(model);
        content.storiesProjectID = standIn_.project;
        content.storiesState = AudioStoriesState{AudioStoriesState::Kind::loaded, *listed};
        content.storyDetailState = AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, *shown};
        // The evidence and the guard must name the same project and revision as the published
        // materials; together they let the model write at that revision.
        AppModelTestAccess::refresh(model).storyRevisionEvidence =
            AudioStoryRevisionEvidence{standIn_.project, revision};
        AppModelTestAccess::refresh(model).storyRevisionGuardState =
            Guard::available(standIn_.project, revision);

        // A rename and a reorder, each confirmed by the next revision in the reply header.
        const Result renamed = QCoro::waitFor(model.applyStoryMutation(
            AudioStoryMutation::rename(standIn_.file, storyID, QStringLiteral(" Evening cut "))));
        // The title was sent with spaces around it, and both the list and the open detail must
        // show it without them.
        QVERIFY(committed(renamed));
        QCOMPARE(model.audioStoryRevisionGuardState(), Guard::available(standIn_.project, revision + 1));
        const QList<AudioStorySummary> &stories = model.audioStoriesState().stories;
        QCOMPARE(std::ranges::find(stories, storyID, &AudioStorySummary::id)->title,
                 QStringLiteral("Evening cut"));
        QCOMPARE(model.audioStoryDetailState().detail->title, QStringLiteral("Evening cut"));

        // The beats come from the detail read before the rename, which is fine because a rename
        // does not touch them.
        QList<QUuid> reversed = beatIDs(*shown);
        std::ranges::reverse(reversed);
        const Result reordered = QCoro::waitFor(
            model.applyStoryMutation(AudioStoryMutation::reorderBeats(standIn_.file, storyID, reversed, {})));
        QVERIFY(committed(reordered));
        // The open detail must take over the new order from the edit, with no selection or reload
        // made by the test.
        QCOMPARE(beatIDs(*model.audioStoryDetailState().detail), reversed);
        QCOMPARE(model.audioStoryRevisionGuardState(), Guard::available(standIn_.project, revision + 2));

        // Another client renames the story: the model's next write is refused and the state read again.
        const APICallOutcome<AudioStoryMutationResponse> elsewhere = QCoro::waitFor(
            mutateStory(standIn_.client, standIn_.project,
                        AudioStoryMutation::rename(standIn_.file, storyID, QStringLiteral("Elsewhere")),
                        revision + 2, token_, {}));
        QVERIFY(elsewhere);
        // This write went straight to the server, so the server is now at revision + 3 while the
        // model's guard still says revision + 2.
        QCOMPARE(elsewhere->revisionEvidence, MaterialRevisionEvidence::value(revision + 3));
        const Result stale = QCoro::waitFor(model.applyStoryMutation(
            AudioStoryMutation::deleteBeat(standIn_.file, storyID, reversed.first())));
        QCOMPARE(stale, Result(std::unexpect, AudioStoryMutationFailure::conflict));
        // The guard already carries the server's newer revision but stays in conflict, so the
        // reload alone does not allow further writes.
        QCOMPARE(model.audioStoryRevisionGuardState(), Guard::conflict(standIn_.project, revision + 3));
        // The other client's title shows that the detail was read again, and the unchanged beats
        // show that the refused delete had no effect, neither on the server nor in the model.
        QCOMPARE(model.audioStoryDetailState().detail->title, QStringLiteral("Elsewhere"));
        QCOMPARE(beatIDs(*model.audioStoryDetailState().detail), reversed);

        // Once the user acknowledges the conflict, the edit goes through at the reloaded revision.
        model.restoreStoryRevisionGuard();
        // The same delete as before, so the only difference is the guard, which now allows a write
        // at revision + 3.
        const Result retried = QCoro::waitFor(model.applyStoryMutation(
            AudioStoryMutation::deleteBeat(standIn_.file, storyID, reversed.first())));
        QVERIFY(committed(retried));
        // Only the first beat is missing; the others keep their reversed order.
        QCOMPARE(beatIDs(*model.audioStoryDetailState().detail), reversed.mid(1));
        QCOMPARE(model.audioStoryRevisionGuardState(), Guard::available(standIn_.project, revision + 4));
        // Checked after commits and a conflict alike, so none of these edits may leave the model
        // marked as busy with a mutation.
        QCOMPARE(model.audioStoryMutationOwner(), std::nullopt);
    }
};

TAVLIN_TEST(AppModelStoryMutationDevCloudTest)

} // namespace app_model_story_mutation_dev_cloud_test

#include "AppModelStoryMutationDevCloudTest.moc"
