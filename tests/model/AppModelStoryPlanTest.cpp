/*
 * Exercises the model's story plan calls with a scripted plan service and a scripted
 * current-materials service, checking the returned value, the revisions sent and the guard left
 * behind. Tests put the model at project A with evidence and guard at one revision, script the
 * replies, then wait for the call. A preview may carry a revision the guard does not hold, which
 * the model confirms with the materials service before taking it up. A write sends the guard's
 * revision and moves the guard to the one in the reply. Test and model share the scripted
 * services, so replies can change and records can be read between calls.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ScriptedCurrentMaterials.h"
#include "ScriptedStories.h"

#include "api/operations/StoryPlanOperations.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace app_model_story_plan_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;
using Guard = AudioStoryRevisionGuardState;
using Failure = AudioStoryMutationFailure;
using Preview = GeneratedAPI::StoryPlanPreviewResponse;

const QUuid segmentS{QStringLiteral("{55555555-0000-4000-8000-000000000005}")};

// The revision is optional because a preview may arrive without one; such a preview is accepted
// without a materials read.
Preview previewAt(std::optional<qint64> revision, QString status = QStringLiteral("ready"))
{
    Preview preview;
    preview.status = std::move(status);
    preview.materialRevision = revision;
    return preview;
}

// The plan service: scripted answers, each call recorded, reads held by a gate when one is set.
class ScriptedStoryPlan final : public AudioStoryPlanAPI
{
public:
    // Replies are plain members that a test reassigns between calls; the methods copy them, so one
    // script answers repeated calls.
    APICallOutcome<Preview> preview = previewAt(std::nullopt);
    // Both write replies default to revision 8, one above the 7 of arrangeAvailable, so a
    // successful write visibly moves the guard.
    APICallOutcome<AudioStoryPlanPreviewMutationResponse> saved = AudioStoryPlanPreviewMutationResponse{
        previewAt(8, QStringLiteral("saved")), MaterialRevisionEvidence::value(8)};
    APICallOutcome<MaterialRevisionEvidence> included = MaterialRevisionEvidence::value(8);
    // Of the calls below, preLlmDrops alone waits here; a null gate lets it answer at once.
    std::shared_ptr<Gate> gate;
    QList<bool> previewBuilds;
    QList<std::pair<bool, std::optional<QString>>> includes;
    // Saves and include overrides share this list in call order, which shows the revision handed
    // on from one write to the next.
    QList<qint64> sentRevisions;
    int dropReads = 0;

    QCoro::Task<APICallOutcome<Preview>> storyPlanPreview(QUuid, QUuid, bool build, QString,
                                                          std::stop_token) override
    {
        previewBuilds << build;
        APICallOutcome<Preview> copy = preview;
        co_return copy;
    }
    QCoro::Task<APICallOutcome<AudioStoryPlanPreviewMutationResponse>>
    saveStoryPlanPrefs(QUuid, QUuid, GeneratedAPI::StoryPlanPrefsUpdateRequest, qint64 expectedRevision,
                       QString, std::stop_token) override
    {
        sentRevisions << expectedRevision;
        APICallOutcome<AudioStoryPlanPreviewMutationResponse> copy = saved;
        co_return copy;
    }
    QCoro::Task<APICallOutcome<GeneratedAPI::StoryPlanResponse>> storyPlan(QUuid, QUuid, QUuid, QString,
                                                                           std::stop_token) override
    {
        // The reply is a default one whatever version is asked for, so tests of this read can rest
        // on success or refusal, not on content.
        co_return GeneratedAPI::StoryPlanResponse{};
    }
    QCoro::Task<APICallOutcome<GeneratedAPI::PreLlmDropsResponse>>
    preLlmDrops(QUuid, QUuid, QUuid storyID, QString, std::stop_token) override
    {
        // Counted before the gate, so a test that sees the count rise knows the read has begun and
        // is held or about to be.
        ++dropReads;
        // The local pointer keeps the gate alive while the coroutine is suspended, even if the
        // test replaces the member meanwhile.
        if (auto held = gate)
            co_await held->pass();
        GeneratedAPI::PreLlmDropsResponse drops;
        // Echoes the requested version, so the reply itself gives the model no mismatch to object
        // to.
        drops.storyVersionId = storyID;
        co_return drops;
    }
    QCoro::Task<APICallOutcome<MaterialRevisionEvidence>>
    setIncludeOverride(QUuid, QUuid, QUuid, std::optional<QString> sourceReasonKey, bool include,
                       qint64 expectedRevision, QString, std::stop_token) override
    {
        includes << std::pair(include, sourceReasonKey);
        sentRevisions << expectedRevision;
        APICallOutcome<MaterialRevisionEvidence> copy = included;
        co_return copy;
    }
};

// With a file the audio is resolved and ready; with nullopt it is unresolved and its other fields
// are empty. The default is file F, which the tests also pass to the plan calls.
ProjectCurrentMaterials materialsAt(qint64 revision, std::optional<QUuid> file = fileF)
{
    ProjectCurrentMaterials current;
    current.projectID = projectA;
    current.revision = revision;
    if (file)
        current.audio = {CurrentMaterialIdentityState::resolved, file, FileLifecycleStatus::ready,
                         std::nullopt};
    else
        current.audio = {CurrentMaterialIdentityState::unresolved, std::nullopt, std::nullopt, std::nullopt};
    return current;
}

} // namespace

// The story plan as the compose and scripts stages reach it through the model.
class AppModelStoryPlanTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // Also handed to the replacement model in withoutAPlanServiceNothingIsSent, so its read count
    // covers that model too.
    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::shared_ptr<ScriptedCurrentMaterials> current_;
    std::shared_ptr<ScriptedStoryPlan> plan_;

    // Project A at revision 7; file F is known to the service without a resolved audio (its
    // hydration found none), so newer revisions confirmed by the service still give an owner.
    void arrangeAvailable(qint64 revision = 7)
    {
        // Selection goes through the model's setter first; the fields written after it hold
        // whatever the setter did to them.
        model_->setSelectedProjectID(projectA);
        Access::materials(*model_).cloudHydration = AudioCloudHydrationState::empty();
        // Evidence and guard name the same project and revision, and later checks compare both to
        // see whether a call moved them.
        Access::refresh(*model_).storyRevisionEvidence = AudioStoryRevisionEvidence{projectA, revision};
        Access::refresh(*model_).storyRevisionGuardState = Guard::available(projectA, revision);
    }
    // Writes the loaded detail straight into the state without a service read; a second call with
    // another id stands for the user switching versions.
    void showStory(QUuid storyID)
    {
        Access::content(*model_).storyDetailState =
            AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, storyDetailOf(storyID)};
    }

private Q_SLOTS:
    // Qt Test runs this before every test and every data row, so counters and recorded calls start
    // empty.
    void init()
    {
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("token");
        current_ = std::make_shared<ScriptedCurrentMaterials>();
        plan_ = std::make_shared<ScriptedStoryPlan>();
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        dependencies.projectCurrentMaterialsAPI = current_;
        dependencies.audioStoryPlanAPI = plan_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
    }
    void cleanup()
    {
        // A failed check leaves the test at once and may leave the gate closed; opening it before
        // the model goes lets a held read run on.
        if (plan_->gate)
            plan_->gate->open();
        model_.reset();
    }

    // An accepted preview decides the evidence, a refused one leaves 7. The materials are read
    // once when the preview's revision differs from the guard's, and not at all when it is absent
    // or equal.
    void aPreviewAtANewRevisionIsConfirmedBeforeItIsRecorded_data()
    {
        QTest::addColumn<std::optional<qint64>>("previewRevision");
        QTest::addColumn<APICallOutcome<ProjectCurrentMaterials>>("materials");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("evidence");
        QTest::addColumn<int>("materialsReads");
        QTest::newRow("no revision") << std::optional<qint64>()
                                     << APICallOutcome<ProjectCurrentMaterials>(materialsAt(7)) << true
                                     << qint64(7) << 0;
        QTest::newRow("the guard's revision")
            << std::optional<qint64>(7) << APICallOutcome<ProjectCurrentMaterials>(materialsAt(7)) << true
            << qint64(7) << 0;
        // Preview and materials agree on 8 and on file F, so evidence and guard go from 7 to 8.
        QTest::newRow("newer, confirmed")
            << std::optional<qint64>(8) << APICallOutcome<ProjectCurrentMaterials>(materialsAt(8)) << true
            << qint64(8) << 1;
        // Materials at 9 show the preview at 8 to be behind. The 9 is not adopted either: the
        // evidence stays at 7.
        QTest::newRow("newer, materials moved on")
            << std::optional<qint64>(8) << APICallOutcome<ProjectCurrentMaterials>(materialsAt(9)) << false
            << qint64(7) << 1;
        // The revisions match at 8, but the project's audio is now file G while the preview was
        // asked for file F.
        QTest::newRow("newer, another file")
            << std::optional<qint64>(8) << APICallOutcome<ProjectCurrentMaterials>(materialsAt(8, fileG))
            << false << qint64(7) << 1;
        // Without a resolved file nothing ties revision 8 to file F, so matching numbers are not
        // enough.
        QTest::newRow("newer, audio unresolved")
            << std::optional<qint64>(8)
            << APICallOutcome<ProjectCurrentMaterials>(materialsAt(8, std::nullopt)) << false << qint64(7)
            << 1;
        // Preview and materials agree on 5, yet the evidence already stands at 7, and a revision
        // may not go backwards.
        QTest::newRow("older than the evidence")
            << std::optional<qint64>(5) << APICallOutcome<ProjectCurrentMaterials>(materialsAt(5)) << false
            << qint64(7) << 1;
    }
    void aPreviewAtANewRevisionIsConfirmedBeforeItIsRecorded()
    {
        QFETCH(std::optional<qint64>, previewRevision);
        QFETCH(APICallOutcome<ProjectCurrentMaterials>, materials);
        QFETCH(bool, accepted);
        QFETCH(qint64, evidence);
        QFETCH(int, materialsReads);
        arrangeAvailable();
        plan_->preview = previewAt(previewRevision);
        current_->reply = materials;
        const auto loaded = QCoro::waitFor(model_->loadStoryPlanPreview(fileF, true));
        // Refused rows share one conflict error, whichever part of the materials disagreed; the
        // preview itself is not handed over.
        if (accepted)
            QCOMPARE(loaded, (std::expected<Preview, RevisionGuardedReadError>(previewAt(previewRevision))));
        else
            QCOMPARE(loaded,
                     (std::expected<Preview, RevisionGuardedReadError>(std::unexpect, Failure::conflict)));
        QCOMPARE(plan_->previewBuilds, QList<bool>{true});
        QCOMPARE(current_->calls, materialsReads);
        QCOMPARE(model_->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{projectA, evidence}));
        // A refused preview leaves the guard available at 7: the conflict goes to the caller and
        // does not become the guard's state.
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, evidence));
    }

    void aConfirmedPreviewEndsAConflictAtItsRevision()
    {
        arrangeAvailable();
        // The guard starts in conflict at 7. A preview at 7, with materials at 7 for file F,
        // returns it to available without an acknowledgement by the user.
        Access::refresh(*model_).storyRevisionGuardState = Guard::conflict(projectA, 7);
        plan_->preview = previewAt(7);
        current_->reply = materialsAt(7);
        QVERIFY(QCoro::waitFor(model_->loadStoryPlanPreview(fileF, false)).has_value());
        QCOMPARE(plan_->previewBuilds, QList<bool>{false});
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 7));
    }

    void theVersionReadsBelongToTheShownVersion()
    {
        arrangeAvailable();
        showStory(storyB);
        // Story B is shown, so a read for version A is refused even though the project, the file
        // and the guard are in order.
        const auto refused = QCoro::waitFor(model_->loadVersionStoryPlan(fileF, storyA));
        QCOMPARE(refused.error(), RevisionGuardedReadError(Failure::guardUnavailable));
        QVERIFY(QCoro::waitFor(model_->loadVersionStoryPlan(fileF, storyB)).has_value());

        // The user opens another version while the journal is read.
        plan_->gate = std::make_shared<Gate>();
        // Started without waiting, so that the shown version can change while the read is held.
        auto reading = model_->makeAudioStoryPlanActions().drops(fileF, storyB, {});
        // The switch must come after the service was entered; earlier, the request would be
        // refused at the start and not dropped at its end.
        QTRY_COMPARE(plan_->dropReads, 1);
        showStory(storyA);
        plan_->gate->open();
        const auto late = QCoro::waitFor(std::move(reading));
        // The reply for B arrives when A is shown, so the caller gets a cancellation, neither the
        // drops nor a failure to display.
        QVERIFY(!late && late.error().isCancelled());
    }

    void thePlanWritesRunUnderTheGuard()
    {
        arrangeAvailable();
        // The caller names the revision its edit was based on; 7 equals the guard's, so the save
        // is sent and its reply moves the guard to 8.
        const auto saved = QCoro::waitFor(model_->saveStoryPlanPrefs(fileF, 7, {}));
        QCOMPARE(saved, (std::expected<Preview, Failure>(previewAt(8, QStringLiteral("saved")))));
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 8));

        const AudioStoryPlanActions actions = model_->makeAudioStoryPlanActions();
        plan_->included = MaterialRevisionEvidence::value(9);
        // An include override takes no revision from the caller: the model sends the guard's, here
        // 8, and the reply brings 9.
        QVERIFY(QCoro::waitFor(actions.include(fileF, segmentS, QStringLiteral("low_score"), true, {}))
                    .has_value());
        plan_->included = MaterialRevisionEvidence::value(10);
        QVERIFY(QCoro::waitFor(actions.include(fileF, segmentS, std::nullopt, false, {})).has_value());
        QCOMPARE(plan_->includes, (QList<std::pair<bool, std::optional<QString>>>{
                                      {true, QStringLiteral("low_score")}, {false, std::nullopt}}));
        // The 7 came with the save; 8 and 9 are what the previous write left in the guard. A write
        // that did not update the guard would repeat a number here.
        QCOMPARE(plan_->sentRevisions, (QList<qint64>{7, 8, 9}));
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 10));

        // A save prepared against another revision is refused before anything is sent.
        QCOMPARE(QCoro::waitFor(model_->saveStoryPlanPrefs(fileF, 7, {})),
                 (std::expected<Preview, Failure>(std::unexpect, Failure::guardUnavailable)));
        // The guard stands at 10, so a save based on 7 does not match; the count of three shows
        // that the service was not called again.
        QCOMPARE(plan_->sentRevisions.size(), 3);
    }

    void withoutAPlanServiceNothingIsSent()
    {
        // Replaces the model from init with one that has no plan service, though project, guard
        // and shown story are all in order.
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        arrangeAvailable();
        showStory(storyA);
        QCOMPARE(QCoro::waitFor(model_->loadStoryPlanPreview(fileF, false)).error(),
                 RevisionGuardedReadError(Failure::guardUnavailable));
        QCOMPARE(QCoro::waitFor(model_->loadPreLlmDrops(fileF, storyA)).error(),
                 RevisionGuardedReadError(Failure::guardUnavailable));
        QCOMPARE(QCoro::waitFor(model_->setStoryPlanIncludeOverride(fileF, segmentS, std::nullopt, true)),
                 (std::expected<void, Failure>(std::unexpect, Failure::guardUnavailable)));
        // The missing service is noticed before the token is read, for the two reads and for the
        // write.
        QCOMPARE(tokens_->reads, 0);
        // The refused write does not leave the guard in its writing state.
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 7));
    }
};

TAVLIN_TEST(AppModelStoryPlanTest)

} // namespace app_model_story_plan_test

#include "AppModelStoryPlanTest.moc"
