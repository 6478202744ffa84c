/*
 * Drives an AppModel against scripted services and checks what one story edit does to the model's
 * revision guard, evidence, ownership, story list and shown detail. Before a test starts, the
 * model is rebuilt and arranged at project A, revision 7, file F, a state in which an edit is
 * allowed. A test then breaks one part of that state or scripts the service's reply, runs the
 * mutation, and compares what was sent and what the model holds. A reply that confirms revision 8
 * is folded in directly, while a doubtful one leads to a reload through the current-materials and
 * story-list fakes. The last tests skip the write and hand payloads straight to the folding
 * method.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ScriptedCurrentMaterials.h"
#include "ScriptedStories.h"

#include "api/operations/StoryWriteOperations.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <functional>
#include <limits>

namespace app_model_story_mutation_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;
using Guard = AudioStoryRevisionGuardState;
using Failure = AudioStoryMutationFailure;
using Evidence = MaterialRevisionEvidence;
using Payload = AudioStoryMutationPayload;
using Result = AppModel::StoryMutationResult;
using Reply = APICallOutcome<AudioStoryMutationResponse>;

// Fixed ids, so that two details built separately by detailWithBeats compare equal.
const QUuid beatA{QStringLiteral("{be000000-0000-4000-8000-00000000000a}")};
const QUuid beatB{QStringLiteral("{be000000-0000-4000-8000-00000000000b}")};
// An export state that differs from the default, which makes a reset visible: a refused edit must
// leave it as it is, while a write that goes out replaces it with the default state.
const NarrativeFCPXMLExportState failedExport{NarrativeFCPXMLExportState::Kind::failed, storyA, {}, {}};

// The story write service: records what was sent and answers `reply`, after `gate` when set.
class ScriptedStoryMutations final : public AudioStoryMutationAPI
{
public:
    // Until a test sets a reply, a write ends in a transport failure, which the model treats as a
    // lost reply.
    Reply reply = std::unexpected(APICallError{APIError::transport});
    // Null lets the write answer without waiting. When set, the write stays suspended until the
    // test opens the gate, so the model can be inspected halfway.
    std::shared_ptr<Gate> gate;
    // Runs while the write is out: after the call is recorded and before the gate and the reply.
    // Tests use it to change the token, the evidence, the ownership or the stop request at that
    // moment.
    std::function<void()> onSend;
    QList<AudioStoryMutation> mutations;
    // The revision each write was based on, in the same order as `mutations`.
    QList<qint64> revisions;
    QString lastToken;

    QCoro::Task<Reply> mutateStory(QUuid, AudioStoryMutation mutation, qint64 expectedRevision, QString token,
                                   std::stop_token) override
    {
        // Recorded before the hook and the gate, so a test can wait for the list to grow and then
        // know that the write has reached the service.
        mutations << mutation;
        revisions << expectedRevision;
        lastToken = token;
        if (onSend)
            onSend();
        // The local copy of the pointer keeps the gate alive across the suspension, even if the
        // field is reassigned meanwhile.
        if (auto held = gate)
            co_await held->pass();
        // Read only after the gate has opened, so a reply changed while the write is held, or by
        // the hook, is the one returned.
        Reply copy = reply;
        co_return copy;
    }
};

// A detail whose beats are numbered in the order given. The tests call it again to build the
// expected value instead of keeping a copy of the arranged one.
AudioStoryDetail detailWithBeats(QUuid storyID, QList<QUuid> beats = {beatA, beatB}, QUuid file = fileF)
{
    AudioStoryDetail detail = storyDetailOf(storyID, file);
    for (const QUuid &id : beats) {
        AudioStoryBeat beat;
        beat.id = id;
        // The size before the append is the zero-based position: with the default beats, A gets 0
        // and B gets 1.
        beat.position = detail.beats.size();
        detail.beats << beat;
    }
    return detail;
}

// The summary a rename would be answered with. It has the same time as the arranged story A, so a
// rename of A does not move it in the list.
AudioStorySummary renamed(QUuid storyID, QString title, QUuid file = fileF)
{
    AudioStorySummary summary = storySummary(storyID, storyNoon, file);
    summary.title = std::move(title);
    // Deliberately at odds with the two beats of the shown detail, to prove that folding a summary
    // in does not touch the beats.
    summary.beatsCount = 9;
    return summary;
}

// A successful reply. The default evidence 8 is the one value that confirms a write sent at the
// arranged revision 7.
Reply answer(Payload payload, Evidence evidence = Evidence::value(8))
{
    return AudioStoryMutationResponse{std::move(payload), evidence};
}

// What the reload reads as the project's state: file F still resolved and ready, so only the
// revision varies between tests.
ProjectCurrentMaterials currentMaterials(qint64 revision)
{
    ProjectCurrentMaterials current;
    current.projectID = projectA;
    current.revision = revision;
    current.audio = {CurrentMaterialIdentityState::resolved, fileF, FileLifecycleStatus::ready, std::nullopt};
    return current;
}

// Reduces a list to its ids in order, for checks that care about membership and sorting and not
// about titles or counts.
QList<QUuid> idsOf(const AudioStoriesState &state)
{
    QList<QUuid> ids;
    for (const AudioStorySummary &story : state.stories)
        ids << story.id;
    return ids;
}

// A loaded state leaves its own story id empty, because the detail carries it; the loading and
// unavailable states in these tests name the story instead.
AudioStoryDetailState shownDetail(AudioStoryDetail detail)
{
    return AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, std::move(detail)};
}

} // namespace

// A story edit sent under the revision guard: who may send it, what its reply changes, and how
// every failure leaves the guard.
class AppModelStoryMutationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // The fakes are shared with the model, so a test can script them before a write and read their
    // counters after it.
    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::shared_ptr<ScriptedStoryMutations> writes_;
    std::shared_ptr<ScriptedCurrentMaterials> current_;
    std::shared_ptr<ScriptedStories> stories_;

    // Builds a fresh set of fakes and a model on them. A test may call it a second time to drop
    // the story service; that replaces the model and the fakes made by init.
    void build(bool withService = true)
    {
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("token");
        writes_ = std::make_shared<ScriptedStoryMutations>();
        current_ = std::make_shared<ScriptedCurrentMaterials>();
        stories_ = std::make_shared<ScriptedStories>();
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        dependencies.projectCurrentMaterialsAPI = current_;
        dependencies.audioStoriesAPI = stories_;
        // `writes_` exists even when the model is not given it, so the check that nothing was sent
        // and the cleanup can still use it.
        if (withService)
            dependencies.audioStoryMutationAPI = writes_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        arrange();
    }

    // Project A at revision 7 with file F resolved and the guard open; versions A (shown) and B
    // of file F listed, A the newer.
    void arrange()
    {
        // Selected through the model first; the state written directly below comes after it and so
        // has the last word.
        model_->setSelectedProjectID(projectA);
        auto &materials = Access::materials(*model_);
        materials.revision = ProjectMaterialsRevision{projectA, 7};
        // Takes the generation of the current session, so the identity matches the session as well
        // as the project, the file and the revision.
        materials.resolvedAudio =
            ResolvedCloudAudioIdentity{projectA, fileF, 7, Access::session(*model_).generation};
        materials.cloudHydration = AudioCloudHydrationState::ready(fileF);
        // Materials, evidence and guard all stand at 7. An edit depends on their agreement, so a
        // test that moves one of them on its own makes the model refuse.
        Access::refresh(*model_).storyRevisionEvidence = AudioStoryRevisionEvidence{projectA, 7};
        Access::refresh(*model_).storyRevisionGuardState = Guard::available(projectA, 7);
        auto &content = Access::content(*model_);
        content.storiesProjectID = projectA;
        // B is set 3600 seconds before noon, which puts it an hour behind A and makes A, B the
        // sorted order.
        content.storiesState =
            AudioStoriesState{AudioStoriesState::Kind::loaded,
                              {storySummary(storyA), storySummary(storyB, storyNoon.addSecs(-3600))}};
        content.storyDetailState = shownDetail(detailWithBeats(storyA));
        content.narrativeExportState = failedExport;
    }

    // Runs a write to its end, spinning the event loop meanwhile. Not for a gated write: nothing
    // would open the gate while this waits, so those tests start the task themselves and wait for
    // it later.
    Result run(AudioStoryMutation mutation, std::stop_token stop = {})
    {
        return QCoro::waitFor(model_->applyStoryMutation(std::move(mutation), stop));
    }

    // The state a reload after the write reads: file F at `revision`, only version C listed.
    void serveReload(qint64 revision)
    {
        // Both halves are needed: the revision comes from one service and the list from another.
        // Story C is in neither the arranged list nor the replies, so seeing it proves that the
        // list was reread.
        current_->reply = currentMaterials(revision);
        stories_->list = QList<AudioStorySummary>{storySummary(storyC)};
    }

    // True while the arranged list and detail are still in place. The list is compared by ids and
    // order, the detail in full.
    bool untouchedStories() const
    {
        return idsOf(model_->audioStoriesState()) == QList<QUuid>{storyA, storyB} &&
               model_->audioStoryDetailState() == shownDetail(detailWithBeats(storyA));
    }

private Q_SLOTS:
    // Qt Test calls this before each data row too, so no row sees what an earlier one left behind.
    void init() { build(); }
    void cleanup()
    {
        // A check that fails halfway leaves its test function with the write still held. Opening
        // the gate lets that coroutine go on instead of staying suspended for good.
        if (writes_->gate)
            writes_->gate->open();
        model_.reset();
    }

    // One row for each condition that stops an edit. The arrangement names the single thing to
    // break, and everything else stays as arranged.
    void anEditThatTheGuardDoesNotAllowIsRefusedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QString>("arrangement");
        QTest::addColumn<Failure>("failure");
        // The guard is left available here, so the refusal can come only from the owner. It is
        // also the one row with a failure of its own, as the caller is told of the running write
        // and not of an unusable guard.
        QTest::newRow("another write holds the token") << "owner" << Failure::writeInProgress;
        QTest::newRow("no story service") << "no service" << Failure::guardUnavailable;
        QTest::newRow("no project selected") << "no project" << Failure::guardUnavailable;
        QTest::newRow("no evidence") << "no evidence" << Failure::guardUnavailable;
        QTest::newRow("evidence of another project") << "foreign evidence" << Failure::guardUnavailable;
        QTest::newRow("guard at another revision") << "guard revision" << Failure::guardUnavailable;
        QTest::newRow("guard writing") << "writing" << Failure::guardUnavailable;
        QTest::newRow("guard recovering") << "recovering" << Failure::guardUnavailable;
        QTest::newRow("guard in conflict") << "conflict" << Failure::guardUnavailable;
        QTest::newRow("guard unavailable") << "unavailable" << Failure::guardUnavailable;
        QTest::newRow("guard idle") << "idle" << Failure::guardUnavailable;
        QTest::newRow("materials of another file") << "other file" << Failure::guardUnavailable;
        QTest::newRow("audio not yet resolved") << "syncing" << Failure::guardUnavailable;
    }
    void anEditThatTheGuardDoesNotAllowIsRefusedBeforeAnythingIsSent()
    {
        QFETCH(QString, arrangement);
        QFETCH(Failure, failure);
        // Has to come before the references below are taken, because it destroys the model they
        // would point into.
        if (arrangement == "no service")
            build(false);
        auto &refresh = Access::refresh(*model_);
        auto &materials = Access::materials(*model_);
        const QUuid heldToken = QUuid::createUuid();
        if (arrangement == "owner") {
            Access::content(*model_).storyMutationOwner = heldToken;
            // The holder's claim is on the very project, file and revision the edit asks for, so a
            // match with them does not let the second write in.
            Access::content(*model_).storyMutationMaterialOwner =
                AudioStoryMutationMaterialOwner{projectA, fileF, 7};
        } else if (arrangement == "no project") {
            Access::projects(*model_).selectedProjectID.reset();
        } else if (arrangement == "no evidence") {
            refresh.storyRevisionEvidence.reset();
        } else if (arrangement == "foreign evidence") {
            refresh.storyRevisionEvidence = AudioStoryRevisionEvidence{projectB, 7};
        } else if (arrangement == "guard revision") {
            // One behind the evidence and the materials, which both stay at 7. Being available is
            // not enough; the guard must be so at the current revision.
            refresh.storyRevisionGuardState = Guard::available(projectA, 6);
        } else if (arrangement == "writing") {
            refresh.storyRevisionGuardState = Guard::writing(projectA, 7);
        } else if (arrangement == "recovering") {
            refresh.storyRevisionGuardState = Guard::recovering(projectA);
        } else if (arrangement == "conflict") {
            refresh.storyRevisionGuardState = Guard::conflict(projectA, 7);
        } else if (arrangement == "unavailable") {
            refresh.storyRevisionGuardState = Guard::unavailable(projectA);
        } else if (arrangement == "idle") {
            refresh.storyRevisionGuardState = Guard::idle();
        } else if (arrangement == "other file") {
            // Only the resolved identity moves to file G. The hydration state still says F is
            // ready, and the edit names F, so the resolved file is what decides.
            materials.resolvedAudio->fileID = fileG;
        } else if (arrangement == "syncing") {
            materials.resolvedAudio.reset();
            materials.cloudHydration = AudioCloudHydrationState::syncing();
        }
        // Taken after the arrangement, since most rows change one of the two values that must
        // survive the refusal.
        const Guard before = model_->audioStoryRevisionGuardState();
        const auto evidence = model_->audioStoryRevisionEvidence();

        QCOMPARE(run(AudioStoryMutation::rename(fileF, storyA, QStringLiteral("New"))),
                 Result(std::unexpect, failure));
        QVERIFY(writes_->mutations.isEmpty());
        // The refusal comes even before the session token is read.
        QCOMPARE(tokens_->reads, 0);
        QCOMPARE(model_->audioStoryRevisionGuardState(), before);
        QCOMPARE(model_->audioStoryRevisionEvidence(), evidence);
        QCOMPARE(model_->narrativeFCPXMLExportState(), failedExport);
        // A refused edit neither takes the ownership nor releases one held by another write.
        QCOMPARE(model_->audioStoryMutationOwner(),
                 arrangement == "owner" ? std::optional(heldToken) : std::optional<QUuid>());
    }

    // The plain path through a write, looked at twice: once while the gate holds it and once after
    // the reply has been folded in.
    void aConfirmedRenameIsFoldedIntoTheListAndTheShownDetail()
    {
        writes_->gate = std::make_shared<Gate>();
        writes_->reply = answer(Payload::summary(renamed(storyA, QStringLiteral("Renamed"))));
        const auto mutation = AudioStoryMutation::rename(fileF, storyA, QStringLiteral("Renamed"));
        // The task starts running at the call, without being awaited, so it can be held at the
        // gate while this function goes on.
        auto running = model_->applyStoryMutation(mutation);
        // Spins the event loop until the write has reached the service. The checks below would
        // otherwise race with the steps before the send.
        QTRY_COMPARE(writes_->mutations.size(), 1);
        // While the write is out: the guard shows it and the export starts over.
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::writing(projectA, 7));
        QVERIFY(model_->audioStoryMutationOwner().has_value());
        QCOMPARE(model_->narrativeFCPXMLExportState(), NarrativeFCPXMLExportState{});
        writes_->gate->open();

        const Result result = QCoro::waitFor(std::move(running));
        // Committed, with the payload handed on to the caller, as opposed to reloaded, which says
        // that the model was not updated from the reply.
        QCOMPARE(result, Result(AudioStoryMutationSuccess::committed(
                             Payload::summary(renamed(storyA, QStringLiteral("Renamed"))))));
        QCOMPARE(writes_->mutations, QList<AudioStoryMutation>{mutation});
        // Sent with the revision it was based on, 7. The reply's 8 is exactly one more, which
        // confirms that no other change came in between.
        QCOMPARE(writes_->revisions, QList<qint64>{7});
        QCOMPARE(writes_->lastToken, QStringLiteral("token"));
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 8));
        QCOMPARE(model_->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{projectA, 8}));
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
        // Both parts of the ownership must go together, or the next edit would be refused as a
        // write in progress.
        QCOMPARE(model_->audioStoryMutationMaterialOwner(), std::nullopt);
        QCOMPARE(model_->audioStoriesState().stories.first().title, QStringLiteral("Renamed"));
        // The shown detail takes the new title and keeps its two beats, whatever the count says.
        const AudioStoryDetailState &detail = model_->audioStoryDetailState();
        QCOMPARE(detail.detail->title, QStringLiteral("Renamed"));
        QCOMPARE(detail.detail->beats, detailWithBeats(storyA).beats);
        // A confirmed reply is enough by itself; nothing is read again.
        QCOMPARE(current_->calls, 0);
    }

    // The edit is made to story B while A is shown, and the written detail still takes A's place
    // on screen.
    void aConfirmedBeatWriteShowsTheWrittenStory()
    {
        AudioStoryDetail written = detailWithBeats(storyB, {beatB});
        // A minute past noon makes B newer than A, so folding it in also has to reorder the list
        // from A, B to B, A.
        written.createdAt = storyNoon.addSecs(60);
        writes_->reply = answer(Payload::detail(written));
        QCOMPARE(run(AudioStoryMutation::deleteBeat(fileF, storyB, beatA)),
                 Result(AudioStoryMutationSuccess::committed(Payload::detail(written))));
        QCOMPARE(model_->audioStoryDetailState(), shownDetail(written));
        QCOMPARE(idsOf(model_->audioStoriesState()), (QList<QUuid>{storyB, storyA}));
        // The list entry is derived from the returned detail: one beat left, so a count of 1.
        QCOMPARE(model_->audioStoriesState().stories.first().beatsCount, 1);
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 8));
    }

    // A successful reply is trusted only if it carries revision 8, answers the edit that was sent,
    // and no newer evidence has turned up. Each row breaks one of these, and the outcome then
    // depends on the revision the reload reads.
    void aReplyThatDoesNotConfirmTheNextRevisionIsReadAgain_data()
    {
        QTest::addColumn<Reply>("reply");
        // Evidence that another read stores while the write is out; empty when there is none.
        QTest::addColumn<std::optional<qint64>>("recordedMeanwhile");
        // The revision the reload finds. It must reach 8, or the recorded evidence if that is
        // higher.
        QTest::addColumn<qint64>("served");
        QTest::addColumn<Result>("result");
        QTest::addColumn<Guard>("guard");
        // A fitting answer to the edit under test: story A after beat A is deleted, with beat B
        // left.
        const Payload matching = Payload::detail(detailWithBeats(storyA, {beatB}));
        const Result reloaded = AudioStoryMutationSuccess::reloaded();
        QTest::newRow("no revision header")
            << answer(matching, Evidence::missing()) << std::optional<qint64>() << qint64(8) << reloaded
            << Guard::available(projectA, 8);
        // The reload need not stand at 8 exactly. With 11 served, the guard opens at 11.
        QTest::newRow("unreadable header") << answer(matching, Evidence::invalid()) << std::optional<qint64>()
                                           << qint64(11) << reloaded << Guard::available(projectA, 11);
        // 9 is not 7 + 1, so some other change lies between and the reply alone does not describe
        // the current state.
        QTest::newRow("a revision skipped") << answer(matching, Evidence::value(9)) << std::optional<qint64>()
                                            << qint64(9) << reloaded << Guard::available(projectA, 9);
        // The reload stands on at least the next revision.
        QTest::newRow("reload older than the write")
            << answer(matching, Evidence::missing()) << std::optional<qint64>() << qint64(7)
            << Result(std::unexpect, Failure::conflict) << Guard::unavailable(projectA);
        // The revision is the right one here and in the next row; the payload is what fails to
        // answer the edit of story A.
        QTest::newRow("another story in the reply")
            << answer(Payload::detail(detailWithBeats(storyB))) << std::optional<qint64>() << qint64(8)
            << reloaded << Guard::available(projectA, 8);
        QTest::newRow("the wrong kind of reply")
            << answer(Payload::summary(renamed(storyA, QStringLiteral("X")))) << std::optional<qint64>()
            << qint64(8) << reloaded << Guard::available(projectA, 8);
        // A read recorded revision 10 while the write was out: the reload needs at least 10.
        QTest::newRow("newer evidence, reload behind it")
            << answer(matching) << std::optional<qint64>(10) << qint64(9)
            << Result(std::unexpect, Failure::conflict) << Guard::unavailable(projectA);
        // The lower bound is inclusive: 10 recorded and 10 served is accepted, while 9 in the row
        // above is not.
        QTest::newRow("newer evidence, reload at it")
            << answer(matching) << std::optional<qint64>(10) << qint64(10) << reloaded
            << Guard::available(projectA, 10);
    }
    void aReplyThatDoesNotConfirmTheNextRevisionIsReadAgain()
    {
        QFETCH(Reply, reply);
        QFETCH(std::optional<qint64>, recordedMeanwhile);
        QFETCH(qint64, served);
        QFETCH(Result, result);
        QFETCH(Guard, guard);
        writes_->reply = reply;
        // The hook fires after the write was admitted at 7, so the newer evidence affects how the
        // reply is judged and not whether the edit is sent.
        if (recordedMeanwhile)
            writes_->onSend = [this, recorded = *recordedMeanwhile] {
                Access::refresh(*model_).storyRevisionEvidence =
                    AudioStoryRevisionEvidence{projectA, recorded};
            };
        serveReload(served);
        QCOMPARE(run(AudioStoryMutation::deleteBeat(fileF, storyA, beatA)), result);
        // Doubt about a reply leads to a read, not to a second write, which could apply the edit
        // twice.
        QCOMPARE(writes_->mutations.size(), 1);
        QCOMPARE(model_->audioStoryRevisionGuardState(), guard);
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
        if (result) {
            // Nothing of the reply: the list and detail are the reread ones.
            QCOMPARE(idsOf(model_->audioStoriesState()), QList<QUuid>{storyC});
            QCOMPARE(model_->audioStoryDetailState(), AudioStoryDetailState{});
            QCOMPARE(model_->audioStoryRevisionEvidence(),
                     std::optional(AudioStoryRevisionEvidence{projectA, served}));
        } else {
            QVERIFY(untouchedStories());
            // An unavailable guard goes with no evidence, so later edits stay refused until a
            // revision is known again.
            QCOMPARE(model_->audioStoryRevisionEvidence(), std::nullopt);
        }
    }

    // There is no next revision after the largest qint64, and computing it would overflow. A reply
    // that repeats the largest value must therefore not pass as confirmed, but a reload at that
    // value is accepted.
    void theLargestRevisionCannotBeConfirmed()
    {
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        // Materials, resolved audio, evidence and guard are moved together; if one stayed at 7,
        // the edit would be refused before the boundary is reached.
        Access::materials(*model_).revision->revision = largest;
        Access::materials(*model_).resolvedAudio->materialRevision = largest;
        Access::refresh(*model_).storyRevisionEvidence = AudioStoryRevisionEvidence{projectA, largest};
        Access::refresh(*model_).storyRevisionGuardState = Guard::available(projectA, largest);
        writes_->reply =
            answer(Payload::summary(renamed(storyA, QStringLiteral("X"))), Evidence::value(largest));
        serveReload(largest);
        QCOMPARE(run(AudioStoryMutation::rename(fileF, storyA, QStringLiteral("X"))),
                 Result(AudioStoryMutationSuccess::reloaded()));
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, largest));
    }

    // The service turned the edit down because the revision had moved from 7 to 12. The model
    // rereads the stories but still reports the conflict, so the caller does not take the fresh
    // list for a successful edit.
    void aRefusedWriteEndsInTheReloadedConflict()
    {
        writes_->reply =
            std::unexpected(APICallError{MaterialRevisionConflict{7, 12, true, QStringLiteral("t")}});
        serveReload(12);
        QCOMPARE(run(AudioStoryMutation::deleteStory(fileF, storyB)),
                 Result(std::unexpect, Failure::conflict));
        // The edit is not sent again at revision 12; whether it still makes sense there is left to
        // the user.
        QCOMPARE(writes_->mutations.size(), 1);
        QCOMPARE(tokens_->reads, 2); // a fresh token for the reload
        // The evidence and the list are already current, yet the guard stays in conflict, a state
        // in which further edits are refused.
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::conflict(projectA, 12));
        QCOMPARE(model_->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{projectA, 12}));
        QCOMPARE(idsOf(model_->audioStoriesState()), QList<QUuid>{storyC});
        // The user's acknowledgement reopens the guard at the reloaded revision.
        model_->restoreStoryRevisionGuard();
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 12));
    }

    // The reload after a conflict reads the session token again. If there is none by then, no
    // reload takes place and the known revision is given up.
    void aRefusedWriteWithoutATokenForTheReloadMarksTheRevisionUnverified()
    {
        writes_->reply =
            std::unexpected(APICallError{MaterialRevisionConflict{7, 12, true, QStringLiteral("t")}});
        // By the time the hook runs, the write has its token, so only the later read finds an
        // empty one.
        writes_->onSend = [this] { tokens_->token = QString(); };
        serveReload(12);
        QCOMPARE(run(AudioStoryMutation::deleteStory(fileF, storyB)),
                 Result(std::unexpect, Failure::conflict));
        QCOMPARE(current_->calls, 0);
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::unavailable(projectA));
        QCOMPARE(model_->audioStoryRevisionEvidence(), std::nullopt);
        // With nothing reread, the old stories stay on screen instead of being cleared.
        QVERIFY(untouchedStories());
    }

    // Failures that end without a reload. Where the edit certainly was not applied, the guard
    // reopens at 7; where the revision can no longer be vouched for, it becomes unavailable.
    void failuresSettleTheGuard_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("tokenStoreFails");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<Guard>("guard");
        // How many writes reach the service: 0 when the token step already fails.
        QTest::addColumn<int>("sent");
        const QString token = QStringLiteral("token");
        // A 422 and a validation error are definite refusals, so revision 7 still holds and the
        // user can edit again at once.
        QTest::newRow("status 422") << Reply(std::unexpected(APICallError{APIError::httpStatus(422)}))
                                    << token << false << Failure::invalidServerState
                                    << Guard::available(projectA, 7) << 1;
        QTest::newRow("validation") << Reply(std::unexpected(APICallError{APIError::validation})) << token
                                    << false << Failure::invalidServerState << Guard::available(projectA, 7)
                                    << 1;
        // No stop was requested here; the call itself reports the cancellation. That does not tell
        // whether the edit was applied, so the revision is no longer relied on.
        QTest::newRow("gave up by itself")
            << Reply(std::unexpected(APICallError{Cancelled{}})) << token << false << Failure::cancelled
            << Guard::unavailable(projectA) << 1;
        // The scripted success in this row and the next is never used. It is there to show that a
        // write sent by mistake would change the outcome.
        QTest::newRow("token store failure")
            << answer(Payload::deletedStory(storyB)) << token << true << Failure::connectionUnavailable
            << Guard::unavailable(projectA) << 0;
        // A missing token differs from a store that fails to read: the guard goes back to
        // available at 7 instead of becoming unavailable.
        QTest::newRow("no session token")
            << answer(Payload::deletedStory(storyB)) << QString() << false << Failure::authenticationRequired
            << Guard::available(projectA, 7) << 0;
    }
    void failuresSettleTheGuard()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, token);
        QFETCH(bool, tokenStoreFails);
        QFETCH(Failure, failure);
        QFETCH(Guard, guard);
        QFETCH(int, sent);
        writes_->reply = reply;
        tokens_->token = token;
        if (tokenStoreFails)
            tokens_->readFailure = TokenStoreError::unexpectedStatus(-25300);
        QCOMPARE(run(AudioStoryMutation::deleteStory(fileF, storyB)), Result(std::unexpect, failure));
        QCOMPARE(writes_->mutations.size(), sent);
        QCOMPARE(model_->audioStoryRevisionGuardState(), guard);
        // In these rows the evidence is dropped exactly when the guard becomes unavailable; an
        // open guard without evidence would refuse edits anyway.
        QCOMPARE(model_->audioStoryRevisionEvidence().has_value(), guard.kind != Guard::Kind::unavailable);
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
        QCOMPARE(tokens_->removals, 0); // no session clear
        QCOMPARE(current_->calls, 0);
        QVERIFY(untouchedStories());
    }

    // A write whose reply was lost, or that the service failed on, may have been applied: the story
    // is read again, and only a revision that moved on counts as the write's result.
    void aLostReplyIsReadAgain_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<std::optional<qint64>>("served"); // nothing: the reload fails too
        QTest::addColumn<Result>("result");
        QTest::addColumn<Guard>("guard");
        const Result reloaded = AudioStoryMutationSuccess::reloaded();
        // 8 is past the 7 the write was sent at, so the edit counts as applied. The result is
        // reloaded and not committed, because there was no payload to fold in.
        QTest::newRow("timed out, applied")
            << APIError::transport << std::optional<qint64>(8) << reloaded << Guard::available(projectA, 8);
        // Still 7, so nothing was applied: the original failure is reported, and the guard reopens
        // because the revision has just been verified.
        QTest::newRow("timed out, not applied")
            << APIError::transport << std::optional<qint64>(7)
            << Result(std::unexpect, Failure::connectionUnavailable) << Guard::available(projectA, 7);
        // Unlike a 422, a 5xx status leaves open whether the edit went through, so it takes the
        // same path as a timeout. Only the failure reported for an unmoved revision differs.
        QTest::newRow("status 503, applied") << APIError::httpStatus(503) << std::optional<qint64>(8)
                                             << reloaded << Guard::available(projectA, 8);
        QTest::newRow("status 500, not applied")
            << APIError::httpStatus(500) << std::optional<qint64>(7)
            << Result(std::unexpect, Failure::invalidServerState) << Guard::available(projectA, 7);
        // A success reply that cannot be read: the write may well be held.
        QTest::newRow("undecodable, applied")
            << APIError::decoding << std::optional<qint64>(8) << reloaded << Guard::available(projectA, 8);
        QTest::newRow("undecodable, not applied")
            << APIError::decoding << std::optional<qint64>(7)
            << Result(std::unexpect, Failure::invalidServerState) << Guard::available(projectA, 7);
        // When the reload fails as well, the first failure is the one reported, and the revision
        // stays unknown.
        QTest::newRow("timed out, still offline")
            << APIError::transport << std::optional<qint64>()
            << Result(std::unexpect, Failure::connectionUnavailable) << Guard::unavailable(projectA);
    }
    void aLostReplyIsReadAgain()
    {
        QFETCH(APIError, error);
        QFETCH(std::optional<qint64>, served);
        QFETCH(Result, result);
        QFETCH(Guard, guard);
        writes_->reply = std::unexpected(APICallError{error});
        if (served)
            serveReload(*served);
        QCOMPARE(run(AudioStoryMutation::insertBeat(fileF, storyA, QUuid::createUuid(), 1)), result);
        QCOMPARE(writes_->mutations.size(), 1); // never sent twice
        // One attempt to reload, also when it fails.
        QCOMPARE(current_->calls, 1);
        QCOMPARE(model_->audioStoryRevisionGuardState(), guard);
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
        // The reread list is shown even where the edit turned out not to be applied, since it is
        // the current one either way.
        if (served)
            QCOMPARE(idsOf(model_->audioStoriesState()), QList<QUuid>{storyC});
        else
            QVERIFY(untouchedStories());
    }

    // The token is removed a single time, and the ownership is released so that an edit after the
    // next sign-in is not blocked.
    void anUnauthorizedReplyClearsTheSessionOnce()
    {
        writes_->reply = std::unexpected(APICallError{APIError::unauthorized});
        QCOMPARE(run(AudioStoryMutation::deleteStory(fileF, storyB)),
                 Result(std::unexpect, Failure::authenticationRequired));
        QCOMPARE(writes_->mutations.size(), 1);
        QCOMPARE(tokens_->removals, 1);
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
    }

    // The guard is reset while the write is out, which takes the ownership away. Whatever the
    // reply says, the old write may then only report a result; it must not touch guard, stories or
    // session.
    void aWriteThatLosesItsOwnershipLeavesTheModelToItsSuccessor_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<Result>("result");
        const Payload deleted = Payload::deletedStory(storyB);
        // The service did accept the edit, so the caller hears of a success, but as reloaded,
        // since the payload was not folded in.
        QTest::newRow("accepted") << answer(deleted) << Result(AudioStoryMutationSuccess::reloaded());
        QTest::newRow("transport") << Reply(std::unexpected(APICallError{APIError::transport}))
                                   << Result(std::unexpect, Failure::connectionUnavailable);
        QTest::newRow("server error") << Reply(std::unexpected(APICallError{APIError::httpStatus(422)}))
                                      << Result(std::unexpect, Failure::invalidServerState);
        // Reported as cancelled and not as a missing sign-in, because a write without ownership
        // does not clear the session. The conflict row ends the same way, as its reload is not
        // started.
        QTest::newRow("unauthorized") << Reply(std::unexpected(APICallError{APIError::unauthorized}))
                                      << Result(std::unexpect, Failure::cancelled);
        QTest::newRow("conflict") << Reply(std::unexpected(APICallError{
                                         MaterialRevisionConflict{7, 9, true, QStringLiteral("t")}}))
                                  << Result(std::unexpect, Failure::cancelled);
    }
    void aWriteThatLosesItsOwnershipLeavesTheModelToItsSuccessor()
    {
        QFETCH(Reply, reply);
        QFETCH(Result, result);
        writes_->reply = reply;
        // Called from inside the send, after the model has claimed the ownership and before it
        // sees the reply.
        writes_->onSend = [this] { model_->resetStoryRevisionGuard(); };
        QCOMPARE(run(AudioStoryMutation::deleteStory(fileF, storyB)), result);
        // Idle without evidence is what the reset left; the old write must not reopen the guard at
        // 7 or 8.
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::idle());
        QCOMPARE(model_->audioStoryRevisionEvidence(), std::nullopt);
        QVERIFY(untouchedStories());
        // The one read belongs to the write itself. A second would mean that a reload had begun.
        QCOMPARE(tokens_->reads, 1);
        QCOMPARE(tokens_->removals, 0);
        QCOMPARE(current_->calls, 0);
    }

    // Here the ownership is not just gone but held by another write, so releasing it without
    // comparing tokens would let a third edit in beside the successor.
    void aSuccessorsOwnershipSurvivesTheOldWrite()
    {
        // The guard passed to another write before the old one's reply came back.
        writes_->gate = std::make_shared<Gate>();
        writes_->reply = answer(Payload::deletedStory(storyB));
        auto running = model_->applyStoryMutation(AudioStoryMutation::deleteStory(fileF, storyB));
        QTRY_COMPARE(writes_->mutations.size(), 1);
        const QUuid successor = QUuid::createUuid();
        // Only the owner token is swapped. The guard still says writing at 7, which now stands for
        // the successor's write.
        Access::content(*model_).storyMutationOwner = successor;
        writes_->gate->open();
        QCOMPARE(QCoro::waitFor(std::move(running)), Result(AudioStoryMutationSuccess::reloaded()));
        QCOMPARE(model_->audioStoryMutationOwner(), std::optional(successor));
        // The old reply carries a valid 8, yet it must not open the guard under the running
        // successor.
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::writing(projectA, 7));
        QVERIFY(untouchedStories());
    }

    // The stop request arrives once the edit is already with the service, which then answers with
    // success. The result is cancelled all the same, and as the edit may have been applied,
    // revision 7 is no longer relied on.
    void aCancelledTaskDropsTheReply()
    {
        std::stop_source stop;
        writes_->reply = answer(Payload::deletedStory(storyB));
        writes_->onSend = [&stop] { stop.request_stop(); };
        QCOMPARE(run(AudioStoryMutation::deleteStory(fileF, storyB), stop.get_token()),
                 Result(std::unexpect, Failure::cancelled));
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::unavailable(projectA));
        QCOMPARE(model_->audioStoryRevisionEvidence(), std::nullopt);
        // Cancelling still releases the ownership, or later edits would be refused as a write in
        // progress.
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
        QVERIFY(untouchedStories());
    }

    // The returned function can outlive the model. The first call shows that it performs a real
    // write; once the model is destroyed, the same function ends as cancelled and sends nothing.
    void theAlternativeSheetsWriteEndsOnceTheModelIsGone()
    {
        writes_->reply = answer(Payload::deletedStory(storyB), Evidence::value(8));
        const AppModel::StoryMutationWrite write = model_->makeStoryMutationWrite();
        QCOMPARE(QCoro::waitFor(write(AudioStoryMutation::deleteStory(fileF, storyB))),
                 Result(AudioStoryMutationSuccess::committed(Payload::deletedStory(storyB))));
        // The cleanup resets the pointer again, which does nothing on an empty one.
        model_.reset();
        QCOMPARE(QCoro::waitFor(write(AudioStoryMutation::deleteStory(fileF, storyA))),
                 Result(std::unexpect, Failure::cancelled));
        QCOMPARE(writes_->mutations.size(), 1);
    }

    // Folding replies in directly, without a write.

    void aReplyThatCannotBeFoldedInChangesNothing_data()
    {
        QTest::addColumn<QString>("arrangement");
        QTest::addColumn<AudioStoryMutation>("mutation");
        QTest::addColumn<Payload>("payload");
        // The first five rows pair this rename with its correct summary, so only the state of the
        // list can be the cause of the refusal.
        const auto rename = AudioStoryMutation::rename(fileF, storyA, QStringLiteral("R"));
        const auto beatWrite = AudioStoryMutation::deleteBeat(fileF, storyA, beatA);
        const Payload summary = Payload::summary(renamed(storyA, QStringLiteral("R")));
        QTest::newRow("list idle") << "idle" << rename << summary;
        QTest::newRow("list loading") << "loading" << rename << summary;
        QTest::newRow("list unavailable") << "unavailable" << rename << summary;
        QTest::newRow("list of another project") << "other project" << rename << summary;
        QTest::newRow("list of no project") << "no project" << rename << summary;
        QTest::newRow("rename of another story")
            << "" << rename << Payload::summary(renamed(storyB, QStringLiteral("R")));
        // The story matches but its file is G while the edit was made for F. Both ids have to
        // agree.
        QTest::newRow("rename of another file")
            << "" << rename << Payload::summary(renamed(storyA, QStringLiteral("R"), fileG));
        QTest::newRow("detail for a rename") << "" << rename << Payload::detail(detailWithBeats(storyA));
        QTest::newRow("summary for a beat write") << "" << beatWrite << summary;
        QTest::newRow("beat write of another file")
            << "" << beatWrite << Payload::detail(detailWithBeats(storyA, {beatB}, fileG));
        // A deletion reply carries only a story id, so that id is what gets compared: B was
        // reported deleted, A was asked for.
        QTest::newRow("deletion of another story")
            << "" << AudioStoryMutation::deleteStory(fileF, storyA) << Payload::deletedStory(storyB);
    }
    void aReplyThatCannotBeFoldedInChangesNothing()
    {
        QFETCH(QString, arrangement);
        QFETCH(AudioStoryMutation, mutation);
        QFETCH(Payload, payload);
        auto &content = Access::content(*model_);
        if (arrangement == "idle")
            content.storiesState = AudioStoriesState{};
        else if (arrangement == "loading")
            content.storiesState = AudioStoriesState{AudioStoriesState::Kind::loading, {}};
        else if (arrangement == "unavailable")
            content.storiesState = AudioStoriesState{AudioStoriesState::Kind::unavailable, {}};
        else if (arrangement == "other project")
            content.storiesProjectID = projectB;
        else if (arrangement == "no project")
            content.storiesProjectID.reset();
        // Copied after the arrangement, so the comparison below covers a list that is idle,
        // loading or unavailable as well.
        const AudioStoriesState stories = model_->audioStoriesState();
        const AudioStoryDetailState detail = model_->audioStoryDetailState();
        // The return value tells the caller that the payload was not used. List and detail are
        // checked together, as updating just one of them would leave them contradicting each
        // other.
        QVERIFY(!model_->applyStoryMutationPayload(AudioStoryMutationResponse{payload, Evidence::value(8)},
                                                   mutation, projectA));
        QCOMPARE(model_->audioStoriesState(), stories);
        QCOMPARE(model_->audioStoryDetailState(), detail);
    }

    // A chain of steps on one model: each starts from the list the step before left behind, so
    // their order matters.
    void repliesAreFoldedIntoTheOrderedList()
    {
        auto &content = Access::content(*model_);
        // Calls the folding method the way a confirmed write would, but without guard, token or
        // service, and passes on whether the payload was taken.
        const auto apply = [&](AudioStoryMutation mutation, Payload payload) {
            return model_->applyStoryMutationPayload(
                AudioStoryMutationResponse{std::move(payload), Evidence::value(8)}, mutation, projectA);
        };

        // A rename of a story not listed yet: appended, then placed by its time; the tie with A
        // goes by the ids' text, so C follows A.
        content.storyDetailState = AudioStoryDetailState{AudioStoryDetailState::Kind::loading, storyC, {}};
        QVERIFY(apply(AudioStoryMutation::rename(fileF, storyC, QStringLiteral("C")),
                      Payload::summary(renamed(storyC, QStringLiteral("C")))));
        // A and C share the noon time and B is an hour older, so the appended C moves ahead of B.
        QCOMPARE(idsOf(model_->audioStoriesState()), (QList<QUuid>{storyA, storyC, storyB}));
        // A detail still loading is left to its load.
        QCOMPARE(model_->audioStoryDetailState(),
                 (AudioStoryDetailState{AudioStoryDetailState::Kind::loading, storyC, {}}));

        // A deletion is taken for the mutation's story, whatever file it names.
        content.storyDetailState = shownDetail(detailWithBeats(storyC));
        QVERIFY(apply(AudioStoryMutation::deleteStory(fileG, storyC), Payload::deletedStory(storyC)));
        QCOMPARE(idsOf(model_->audioStoriesState()), (QList<QUuid>{storyA, storyB}));
        // The shown story was the deleted one, so the detail falls back to its default state
        // instead of showing a story that no longer exists.
        QCOMPARE(model_->audioStoryDetailState(), AudioStoryDetailState{});

        // Deleting a story that is not listed still republishes the list, now in order.
        content.storiesState.stories = {storySummary(storyB, storyNoon.addSecs(-3600)), storySummary(storyA)};
        // An unavailable detail of the same story C is left alone by the deletion below; of the
        // two, only the loaded detail is cleared.
        content.storyDetailState =
            AudioStoryDetailState{AudioStoryDetailState::Kind::unavailable, storyC, {}};
        QVERIFY(apply(AudioStoryMutation::deleteStory(fileF, storyC), Payload::deletedStory(storyC)));
        // The list was set up as B, A, and no entry is removed, so the change to A, B comes from
        // the sorting alone.
        QCOMPARE(idsOf(model_->audioStoriesState()), (QList<QUuid>{storyA, storyB}));
        QCOMPARE(model_->audioStoryDetailState(),
                 (AudioStoryDetailState{AudioStoryDetailState::Kind::unavailable, storyC, {}}));
        // Folding replies in leaves the list assigned to its project.
        QCOMPARE(model_->audioStoriesProjectID(), std::optional(projectA));
    }
};

// The class is declared with Q_OBJECT in a source file, so its generated .moc has to be included
// below, after the full declaration.
TAVLIN_TEST(AppModelStoryMutationTest)

} // namespace app_model_story_mutation_test

#include "AppModelStoryMutationTest.moc"
