/*
 * Drives the story revision guard through scripted services: who owns the material, when a write
 * is admitted, and how replies, failures and overtaking events settle the state. Most tests call
 * arrangeAvailable to make materials, evidence and guard agree on one revision, then disturb a
 * single part. Writes and reads run as coroutines that stop at a shared gate, so a test can look
 * at the model, or change it, while the operation is in flight. After the gate opens, the test
 * checks the result together with the guard, the evidence and the ownership token, since a correct
 * result alone does not show that the state was settled.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ScriptedCurrentMaterials.h"
#include "ScriptedStories.h"

#include "api/operations/SpeakerIdentityOperations.h"
#include "model/AppModelRevisionGuardedOperations.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <limits>

namespace app_model_revision_guard_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;
using Guard = AudioStoryRevisionGuardState;
using Failure = AudioStoryMutationFailure;
using Evidence = MaterialRevisionEvidence;
using Outcome = std::expected<int, AudioStoryMutationFailure>;
using WriteReply = APICallOutcome<std::pair<int, Evidence>>;

// Never called: only its presence matters to the speaker identity review.
class AbsentSpeakerIdentityAPI final : public AudioSpeakerIdentityAPI
{
    using Params = QMap<QString, QString>;
    // Shared by the three overrides; a call made by mistake would end in an error instead of
    // passing for a real answer.
    static QCoro::Task<APICallResult<JSONObjectReply>> refuse()
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }

public:
    QCoro::Task<APICallResult<JSONObjectReply>> getSpeakerIdentities(std::optional<QString>, Params, Params,
                                                                     Params, std::optional<QString>,
                                                                     std::optional<qint64>,
                                                                     std::stop_token) override
    {
        return refuse();
    }
    QCoro::Task<APICallResult<JSONObjectReply>> postSpeakersIdentify(std::optional<QString>, Params, Params,
                                                                     Params, std::optional<QString>,
                                                                     std::optional<qint64>,
                                                                     std::stop_token) override
    {
        return refuse();
    }
    QCoro::Task<APICallResult<JSONObjectReply>>
    patchSpeakerIdentities(std::optional<GeneratedAPI::SpeakerIdentityBatch>, std::optional<QString>, Params,
                           Params, Params, std::optional<QString>, std::optional<qint64>,
                           std::stop_token) override
    {
        return refuse();
    }
};

// A recognisable state put in before an operation: it turns into the default state when a write is
// admitted and stays as it is when the write is refused.
const NarrativeFCPXMLExportState failedExport{NarrativeFCPXMLExportState::Kind::failed, storyA, {}, {}};

// The answer of the current-materials service for a project whose audio is resolved and ready. The
// defaults describe file F of project A; passing another file makes the answer disagree with a
// write for F.
ProjectCurrentMaterials currentMaterials(qint64 revision, QUuid project = projectA, QUuid file = fileF)
{
    ProjectCurrentMaterials current;
    current.projectID = project;
    current.revision = revision;
    current.audio = {CurrentMaterialIdentityState::resolved, file, FileLifecycleStatus::ready, std::nullopt};
    return current;
}

} // namespace

// The story revision guard: who may write, against which material, and how a write or a read
// under it ends.
class AppModelRevisionGuardTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    std::shared_ptr<ScriptedTokenStore> tokens_;
    // Shared with the model, so a test can still script the answers after the model is built.
    std::shared_ptr<ScriptedCurrentMaterials> current_;
    std::shared_ptr<ScriptedStories> stories_;
    // Writes and reads stop here until it is opened, and an opened gate stays open. Tests that
    // need an operation in flight use a fresh one.
    std::shared_ptr<Gate> gate_;
    int writes_ = 0;
    // The revision handed to the last write operation, empty if none was sent.
    std::optional<qint64> sentRevision_;

    // Read from the model on each call, because some tests move the generation themselves.
    quint64 session() { return Access::session(*model_).generation; }

    // Project A at revision 7 with file F resolved, the evidence and the guard agreeing.
    void arrangeAvailable(qint64 revision = 7)
    {
        // The same revision goes into four places: the materials, the resolved audio, the evidence
        // and the guard. Admission compares them, so a test that changes one afterwards knows
        // which disagreement it is testing.
        model_->setSelectedProjectID(projectA);
        auto &materials = Access::materials(*model_);
        materials.revision = ProjectMaterialsRevision{projectA, revision};
        // Stamped with the present session; audio resolved under an earlier generation gives no
        // material owner.
        materials.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, revision, session()};
        materials.cloudHydration = AudioCloudHydrationState::ready(fileF);
        Access::refresh(*model_).storyRevisionEvidence = AudioStoryRevisionEvidence{projectA, revision};
        Access::refresh(*model_).storyRevisionGuardState = Guard::available(projectA, revision);
    }

    // A write that answers `reply`, after the test's gate when it is closed.
    RevisionGuardedWriteOperation<int> writeAnswering(WriteReply reply)
    {
        return [this, reply](QUuid, qint64 revision, QString, std::stop_token) -> QCoro::Task<WriteReply> {
            // Counted ahead of the gate, so a count of 1 tells a waiting test that the write was
            // sent and is now held.
            ++writes_;
            sentRevision_ = revision;
            co_await gate_->pass();
            // The captured reply is const inside the closure, so a local copy is made to be moved
            // out as the result.
            WriteReply copy = reply;
            co_return copy;
        };
    }

    Outcome runWrite(WriteReply reply, std::optional<qint64> expected = std::nullopt,
                     bool allowsMissing = false)
    {
        // Opened first, as waitFor would never return with the write held at a closed gate. Tests
        // that act during a write call performRevisionGuardedWrite themselves.
        gate_->open();
        return QCoro::waitFor(model_->performRevisionGuardedWrite<int>(fileF, expected, allowsMissing,
                                                                       writeAnswering(std::move(reply))));
    }

private Q_SLOTS:
    void init()
    {
        tokens_ = std::make_shared<ScriptedTokenStore>();
        // A token has to be present for a write to be sent; the tests of a missing token replace
        // it.
        tokens_->token = QStringLiteral("token");
        current_ = std::make_shared<ScriptedCurrentMaterials>();
        stories_ = std::make_shared<ScriptedStories>();
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        dependencies.projectCurrentMaterialsAPI = current_;
        dependencies.audioStoriesAPI = stories_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        gate_ = std::make_shared<Gate>();
        writes_ = 0;
        sentRevision_.reset();
    }
    void cleanup()
    {
        // Releases whatever is still held, so that nothing is left suspended in the gate when the
        // model is destroyed.
        gate_->open();
        model_.reset();
    }

    void guardStatesCompareByCaseAndPayload()
    {
        QVERIFY(Guard::unavailable() == Guard::unavailable());
        // The payload counts as well as the case: unavailable without a project differs from
        // unavailable for project A, just as equal payloads differ under another case.
        QVERIFY(Guard::unavailable() != Guard::unavailable(projectA));
        QVERIFY(Guard::available(projectA, 3) != Guard::conflict(projectA, 3));
        QVERIFY(Guard::available(projectA, 3) != Guard::writing(projectA, 3));
        QVERIFY(Guard::recovering(projectA) != Guard::recovering(projectB));
        QCOMPARE(Guard{}, Guard::idle());
    }

    void theMaterialOwnerFollowsTheMaterials_data()
    {
        QTest::addColumn<std::optional<qint64>>("revision");
        QTest::addColumn<QUuid>("revisionProject");
        QTest::addColumn<std::optional<qint64>>("audioRevision");
        QTest::addColumn<QUuid>("audioFile");
        QTest::addColumn<bool>("earlierSession");
        QTest::addColumn<AudioCloudHydrationState::Kind>("hydration");
        QTest::addColumn<std::optional<AudioStoryMutationMaterialOwner>>("owner");
        using Kind = AudioCloudHydrationState::Kind;
        // Typed constants, because a value streamed into a test row must have exactly the type of
        // its column.
        const std::optional<qint64> none;
        const std::optional<AudioStoryMutationMaterialOwner> noOwner;
        // The caller's revision, 42 in all rows, is used when the materials know nothing and
        // hydration is empty. With ready or idle hydration the same lack of knowledge gives no
        // owner.
        QTest::newRow("nothing, empty hydration: the caller's revision")
            << none << QUuid() << none << QUuid() << false << Kind::empty
            << std::optional(AudioStoryMutationMaterialOwner{projectA, fileF, 42});
        QTest::newRow("nothing, ready hydration")
            << none << QUuid() << none << QUuid() << false << Kind::ready << noOwner;
        QTest::newRow("nothing, idle hydration")
            << none << QUuid() << none << QUuid() << false << Kind::idle << noOwner;
        QTest::newRow("revision and audio agree")
            << std::optional<qint64>(7) << projectA << std::optional<qint64>(7) << fileF << false
            << Kind::ready << std::optional(AudioStoryMutationMaterialOwner{projectA, fileF, 7});
        // When both are known they must agree: 7 against 8 gives no owner instead of picking one
        // of them.
        QTest::newRow("audio at another revision")
            << std::optional<qint64>(7) << projectA << std::optional<qint64>(8) << fileF << false
            << Kind::ready << noOwner;
        QTest::newRow("audio of another file")
            << std::optional<qint64>(7) << projectA << std::optional<qint64>(7) << fileG << false
            << Kind::ready << noOwner;
        QTest::newRow("audio of an earlier session")
            << std::optional<qint64>(7) << projectA << std::optional<qint64>(7) << fileF << true
            << Kind::ready << noOwner;
        QTest::newRow("revision of another project")
            << std::optional<qint64>(7) << projectB << std::optional<qint64>(7) << fileF << false
            << Kind::ready << noOwner;
        // The materials' own revision wins over the caller's, so the owner is at 7 and not at 42.
        QTest::newRow("revision without audio, empty hydration")
            << std::optional<qint64>(7) << projectA << none << QUuid() << false << Kind::empty
            << std::optional(AudioStoryMutationMaterialOwner{projectA, fileF, 7});
        // Audio alone is enough too, and its revision 9 is the one used.
        QTest::newRow("audio without revision")
            << none << QUuid() << std::optional<qint64>(9) << fileF << false << Kind::ready
            << std::optional(AudioStoryMutationMaterialOwner{projectA, fileF, 9});
    }
    void theMaterialOwnerFollowsTheMaterials()
    {
        QFETCH(std::optional<qint64>, revision);
        QFETCH(QUuid, revisionProject);
        QFETCH(std::optional<qint64>, audioRevision);
        QFETCH(QUuid, audioFile);
        QFETCH(bool, earlierSession);
        QFETCH(AudioCloudHydrationState::Kind, hydration);
        QFETCH(std::optional<AudioStoryMutationMaterialOwner>, owner);
        // Fixed at 5 so that the rows can stamp the audio with 5 for the present session or 4 for
        // an earlier one.
        Access::session(*model_).generation = 5;
        auto &materials = Access::materials(*model_);
        // Left out when the column is empty, which keeps the fresh model's lack of a revision.
        if (revision)
            materials.revision = ProjectMaterialsRevision{revisionProject, *revision};
        if (audioRevision)
            materials.resolvedAudio =
                ResolvedCloudAudioIdentity{projectA, audioFile, *audioRevision, earlierSession ? 4u : 5u};
        materials.cloudHydration.kind = hydration;
        QCOMPARE(model_->currentStoryMutationMaterialOwner(projectA, fileF, 42), owner);
    }

    void theSelectedStoryIsTheLoadedOne()
    {
        auto &detail = Access::content(*model_).storyDetailState;
        // The state already names story A while loading, yet no story counts as selected until its
        // detail is there.
        detail = AudioStoryDetailState{AudioStoryDetailState::Kind::loading, storyA, {}};
        QCOMPARE(model_->selectedStoryID(), std::nullopt);
        detail = AudioStoryDetailState{AudioStoryDetailState::Kind::unavailable, storyA, {}};
        QCOMPARE(model_->selectedStoryID(), std::nullopt);
        // The id field is empty here, so the answer can come only from the loaded detail.
        detail = AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, storyDetailOf(storyB)};
        QCOMPARE(model_->selectedStoryID(), std::optional(storyB));
    }

    void theSpeakerReviewNeedsASignedInSessionAndTheShownTranscript()
    {
        AudioTranscript transcript;
        transcript.fileID = fileF;
        Access::content(*model_).transcriptState = AudioTranscriptState::loaded(transcript);
        model_->setSelectedProjectID(projectA);
        // Writes the disposition straight into the materials, and therefore drops the snapshot by
        // hand so that the next question is answered from the new value.
        const auto showAudio = [this](QUuid file) {
            Access::materials(*model_).audioReadDisposition =
                ProjectMaterialsAudioReadDisposition::cloudCurrent({projectA, file, 1});
            Access::forgetSnapshot(*model_);
        };
        showAudio(fileF);
        Access::setSessionState(*model_, SessionState::empty());
        QCOMPARE(model_->speakerIdentityContext(), std::nullopt); // no speaker identity service

        // The service is the one thing added since the check above, so the context that now
        // appears is due to it.
        Access::storyGuard(*model_).speakerIdentityAPI = std::make_shared<AbsentSpeakerIdentityAPI>();
        QCOMPARE(model_->speakerIdentityContext(),
                 std::optional(AudioSpeakerIdentityContext{projectA, fileF, session()}));

        showAudio(fileG);
        QCOMPARE(model_->speakerIdentityContext(), std::nullopt); // the workspace shows another file

        // Back to the matching file, which leaves the offline session as the sole reason for the
        // refusal below.
        showAudio(fileF);
        Access::setSessionState(*model_, SessionState::offline(true));
        QCOMPARE(model_->speakerIdentityContext(), std::nullopt);
    }

    void ownershipIsCheckedAndReleasedByItsOwnTokenOnly()
    {
        arrangeAvailable();
        const QUuid token = QUuid::createUuid();
        const AudioStoryMutationMaterialOwner owner{projectA, fileF, 7};
        Access::content(*model_).storyMutationOwner = token;
        Access::content(*model_).storyMutationMaterialOwner = owner;
        // Session and epoch are part of the claim: an owner recorded under either one stops being
        // current as soon as that number moves, even with the token and material unchanged.
        const quint64 epoch = model_->audioStoryMaterialEpoch();
        QVERIFY(model_->isStoryMutationMaterialOwnerCurrent(token, projectA, session(), epoch, owner));
        QVERIFY(!model_->isStoryMutationMaterialOwnerCurrent(token, projectA, session() + 1, epoch, owner));
        QVERIFY(!model_->isStoryMutationMaterialOwnerCurrent(token, projectA, session(), epoch + 1, owner));
        // A re-resolution under a new session alone keeps the audio test.
        Access::materials(*model_).resolvedAudio->sessionGeneration += 1;
        QVERIFY(model_->isStoryMutationMaterialOwnerCurrent(token, projectA, session(), epoch, owner));

        // A stranger's token must leave the owner alone; otherwise a write that ends late could
        // release the claim of the one after it. The right token clears the material owner along
        // with it.
        model_->releaseStoryMutationOwner(QUuid::createUuid());
        QCOMPARE(model_->audioStoryMutationOwner(), std::optional(token));
        model_->releaseStoryMutationOwner(token);
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
        QCOMPARE(model_->audioStoryMutationMaterialOwner(), std::nullopt);
    }

    void recoveryKeepsAWriteInFlightAndForgetsOtherProjects()
    {
        arrangeAvailable();
        const QUuid token = QUuid::createUuid();
        Access::content(*model_).storyMutationOwner = token;
        Access::content(*model_).storyMutationMaterialOwner =
            AudioStoryMutationMaterialOwner{projectA, fileF, 7};
        // Together with the token above, this is the state of a write in flight.
        Access::refresh(*model_).storyRevisionGuardState = Guard::writing(projectA, 7);
        const quint64 refresh = model_->audioStoryRevisionRefreshGeneration();
        // The refresh generation moves on although the guard stays at writing, so a recovery is
        // noted without taking the state away from the running write.
        model_->beginStoryRevisionRecovery(projectA);
        QCOMPARE(model_->audioStoryRevisionRefreshGeneration(), refresh + 1);
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::writing(projectA, 7));
        QCOMPARE(model_->audioStoryMutationOwner(), std::optional(token));

        // Project B is not the selected one. Recovery for it drops the token, the material owner
        // and the evidence of A, and the guard falls back to idle.
        model_->beginStoryRevisionRecovery(projectB);
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::idle());
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
        QCOMPARE(model_->audioStoryMutationMaterialOwner(), std::nullopt);
        QCOMPARE(model_->audioStoryRevisionEvidence(), std::nullopt);
    }

    void aConflictIsAcknowledgedOnlyAtItsOwnRevision()
    {
        arrangeAvailable();
        model_->restoreStoryRevisionGuard(); // not a conflict: nothing
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 7));
        Access::refresh(*model_).storyRevisionGuardState = Guard::conflict(projectA, 7);
        // The evidence has moved to 8 while the conflict is about 7, so acknowledging it must not
        // reopen the guard. Once both say 7, the guard becomes available at 7.
        Access::refresh(*model_).storyRevisionEvidence = AudioStoryRevisionEvidence{projectA, 8};
        model_->restoreStoryRevisionGuard();
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::conflict(projectA, 7));
        Access::refresh(*model_).storyRevisionEvidence = AudioStoryRevisionEvidence{projectA, 7};
        model_->restoreStoryRevisionGuard();
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 7));
    }

    void recordingWaitsForAWriteInFlightUnlessTheWriterRecords()
    {
        arrangeAvailable(9);
        // An older revision cannot pull the evidence back: 4 after 9 changes neither the evidence
        // nor the guard.
        model_->recordMaterialRevisionEvidence(projectA, 4, false);
        QCOMPARE(model_->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{projectA, 9}));
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 9));
        model_->recordMaterialRevisionEvidence(projectB, 5, false); // not selected
        QCOMPARE(model_->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{projectA, 9}));

        Access::content(*model_).storyMutationOwner = QUuid::createUuid();
        Access::refresh(*model_).storyRevisionGuardState = Guard::writing(projectA, 9);
        // The last argument says whether the writer itself is recording. With false, the evidence
        // goes on to 10 but the guard keeps writing at 9, because the write in flight has still to
        // settle it.
        model_->recordMaterialRevisionEvidence(projectA, 10, false);
        QCOMPARE(model_->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{projectA, 10}));
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::writing(projectA, 9));
        // The writer's own record ends the writing state, so evidence and guard arrive at 11
        // together.
        model_->recordMaterialRevisionEvidence(projectA, 11, true);
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 11));
        // A negative revision is no evidence at all: the earlier evidence is dropped instead of
        // kept, and the guard closes for the project.
        model_->recordMaterialRevisionEvidence(projectA, -1, false);
        QCOMPARE(model_->audioStoryRevisionEvidence(), std::nullopt);
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::unavailable(projectA));
    }

    void aWriteIsAdmittedOnlyUnderAnAvailableGuard_data()
    {
        // The number picks a case of the switch in the test below, so rows and cases have to be
        // changed together.
        QTest::addColumn<int>("arrangement");
        QTest::addColumn<Failure>("failure");
        QTest::newRow("another write holds the token") << 0 << Failure::writeInProgress;
        QTest::newRow("expected revision differs") << 1 << Failure::guardUnavailable;
        QTest::newRow("guard in conflict") << 2 << Failure::guardUnavailable;
        QTest::newRow("guard recovering") << 3 << Failure::guardUnavailable;
        QTest::newRow("guard at another revision") << 4 << Failure::guardUnavailable;
        QTest::newRow("no material owner") << 5 << Failure::guardUnavailable;
        QTest::newRow("no project") << 6 << Failure::guardUnavailable;
    }
    void aWriteIsAdmittedOnlyUnderAnAvailableGuard()
    {
        QFETCH(int, arrangement);
        QFETCH(Failure, failure);
        arrangeAvailable();
        std::optional<qint64> expected;
        // A reference into the model, so the cases below change the guard in place.
        auto &guard = Access::refresh(*model_).storyRevisionGuardState;
        switch (arrangement) {
        case 0:
            Access::content(*model_).storyMutationOwner = QUuid::createUuid();
            // The project is removed as well, to pin the order of the checks: the held token is
            // reported first, where a missing project alone gives guardUnavailable.
            Access::projects(*model_).selectedProjectID.reset();
            break;
        case 1:
            expected = 6;
            // The caller expects 6 while the guard and the materials are at 7.
            break;
        case 2:
            guard = Guard::conflict(projectA, 7);
            break;
        case 3:
            guard = Guard::recovering(projectA);
            break;
        case 4:
            // The guard is open, but at 8, while the material owner is at 7.
            guard = Guard::available(projectA, 8);
            break;
        case 5:
            // The write is for file F, and audio resolved for file G yields no owner for it.
            Access::materials(*model_).resolvedAudio->fileID = fileG;
            break;
        case 6:
            Access::projects(*model_).selectedProjectID.reset();
            break;
        }
        // Taken after the arrangement, since a refusal has to leave the guard exactly as it found
        // it.
        const Guard before = model_->audioStoryRevisionGuardState();
        Access::content(*model_).narrativeExportState = failedExport;
        // The reply would confirm the write, 8 being newer than 7, so the failure can come only
        // from admission.
        const auto result = runWrite(WriteReply(std::pair(1, Evidence::value(8))), expected);
        QCOMPARE(result, Outcome(std::unexpect, failure));
        QCOMPARE(writes_, 0);
        // The refusal comes before the token store is asked.
        QCOMPARE(tokens_->reads, 0);
        QCOMPARE(model_->audioStoryRevisionGuardState(), before);
        QCOMPARE(model_->narrativeFCPXMLExportState(), failedExport);
    }

    void aConfirmedReplyIsRecordedAndTheTokenReleased()
    {
        arrangeAvailable();
        Access::content(*model_).narrativeExportState = failedExport;
        gate_ = std::make_shared<Gate>();
        // The coroutine runs at once up to its first real suspension, so the guard and the token
        // are already taken when the call returns.
        auto running = model_->performRevisionGuardedWrite<int>(
            fileF, 7, false, writeAnswering(WriteReply(std::pair(42, Evidence::value(8)))));
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::writing(projectA, 7));
        QVERIFY(model_->audioStoryMutationOwner().has_value());
        // Being admitted clears the earlier export result, before any reply has arrived.
        QCOMPARE(model_->narrativeFCPXMLExportState(), NarrativeFCPXMLExportState{});
        // A second write in the same turn finds the token taken.
        QCOMPARE(
            QCoro::waitFor(model_->performRevisionGuardedWrite<int>(
                fileF, std::nullopt, false, writeAnswering(WriteReply(std::pair(0, Evidence::value(8)))))),
            Outcome(std::unexpect, Failure::writeInProgress));
        // The second write was refused with the gate still closed, so it did not wait for the
        // first.
        gate_->open();
        QCOMPARE(QCoro::waitFor(std::move(running)), Outcome(42));
        QCOMPARE(sentRevision_, std::optional<qint64>(7));
        // Sent at 7 and answered with 8: the reply's revision becomes both the new evidence and
        // the revision of the reopened guard.
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 8));
        QCOMPARE(model_->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{projectA, 8}));
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
        QCOMPARE(model_->audioStoryMutationMaterialOwner(), std::nullopt);
    }

    void aMissingRevisionConfirmsOnlyWhereTheWriteAllowsIt()
    {
        arrangeAvailable();
        // The third argument lets a reply without a revision count as success. There is no new
        // revision to record, so evidence and guard go back to the 7 the write started from.
        QCOMPARE(runWrite(WriteReply(std::pair(3, Evidence::missing())), std::nullopt, true), Outcome(3));
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 7));
        QCOMPARE(model_->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{projectA, 7}));
    }

    // A reply that does not confirm the write, or a recognised conflict, reads the state again and
    // ends in the conflict state at the revision the service now reports.
    void anUnconfirmedReplyEndsInAConflictAfterAReload_data()
    {
        // The reply is what the write receives, the server revision is what the reload reads
        // afterwards, and the newer evidence, if given, is recorded while the write is held.
        QTest::addColumn<WriteReply>("reply");
        QTest::addColumn<qint64>("serverRevision");
        QTest::addColumn<std::optional<qint64>>("newerEvidence");
        // The write was sent at 7 and a confirmation has to be newer, so 7 again does not prove
        // that anything was written.
        QTest::newRow("same revision")
            << WriteReply(std::pair(1, Evidence::value(7))) << qint64(8) << std::optional<qint64>();
        QTest::newRow("missing") << WriteReply(std::pair(1, Evidence::missing())) << qint64(8)
                                 << std::optional<qint64>();
        QTest::newRow("invalid") << WriteReply(std::pair(1, Evidence::invalid())) << qint64(8)
                                 << std::optional<qint64>();
        // 8 would confirm a write sent at 7, but evidence of 9 has arrived in the meantime and the
        // reply is already out of date.
        QTest::newRow("older than evidence read meanwhile")
            << WriteReply(std::pair(1, Evidence::value(8))) << qint64(9) << std::optional<qint64>(9);
        QTest::newRow("recognised conflict")
            << WriteReply(
                   std::unexpected(APICallError{MaterialRevisionConflict{7, 12, true, QStringLiteral("t")}}))
            << qint64(12) << std::optional<qint64>();
    }
    void anUnconfirmedReplyEndsInAConflictAfterAReload()
    {
        QFETCH(WriteReply, reply);
        QFETCH(qint64, serverRevision);
        QFETCH(std::optional<qint64>, newerEvidence);
        arrangeAvailable();
        current_->reply = currentMaterials(serverRevision);
        // Both stories survive the reload, including the one of file G, so the list is not
        // narrowed to the written file.
        stories_->list =
            QList<AudioStorySummary>{storySummary(storyA), storySummary(storyB, storyNoon, fileG)};
        stories_->details.insert(storyA, storyDetailOf(storyA));
        // Story A is open before the write, so the reload has a selection to preserve.
        Access::content(*model_).storyDetailState =
            AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, storyDetailOf(storyA)};
        // Started before the materials are cleared below, because admission needs a material owner
        // at revision 7.
        auto running =
            model_->performRevisionGuardedWrite<int>(fileF, std::nullopt, false, writeAnswering(reply));
        // The write is held at the gate, so this arrives from outside and moves the evidence
        // without touching the writing guard.
        if (newerEvidence)
            model_->recordMaterialRevisionEvidence(projectA, *newerEvidence, false);
        // The materials the reload reads confirm file F at the service's revision.
        Access::materials(*model_).revision.reset();
        Access::materials(*model_).resolvedAudio.reset();
        // With no revision, no audio and empty hydration, an owner is found at whatever revision
        // the caller passes. Materials left at 7 would keep naming 7, whatever the service
        // reports.
        Access::materials(*model_).cloudHydration = AudioCloudHydrationState::empty();
        gate_->open();
        const auto result = QCoro::waitFor(std::move(running));
        QCOMPARE(result, Outcome(std::unexpect, Failure::conflict));
        // The state is read again once, not once per service or per retry.
        QCOMPARE(current_->calls, 1);
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::conflict(projectA, serverRevision));
        QCOMPARE(model_->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{projectA, serverRevision}));
        QCOMPARE(model_->audioStoriesState().stories.size(), 2);
        QCOMPARE(model_->selectedStoryID(), std::optional(storyA));
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
        // The reload left conflict and evidence at the same revision, so the conflict can be
        // acknowledged at once.
        model_->restoreStoryRevisionGuard();
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, serverRevision));
    }

    void aReloadRefusesMaterialsThatNoLongerDescribeTheFile()
    {
        arrangeAvailable();
        // The service now reports file G for the project, while the write was for file F.
        current_->reply = currentMaterials(8, projectA, fileG);
        stories_->list = QList<AudioStorySummary>{storySummary(storyA)};
        const AudioStoriesState before = model_->audioStoriesState();
        QCOMPARE(runWrite(WriteReply(std::pair(1, Evidence::invalid()))),
                 Outcome(std::unexpect, Failure::conflict));
        // The write still ends as a conflict, but there is no revision to offer for a retry: the
        // guard closes instead of entering the conflict state.
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::unavailable(projectA));
        QCOMPARE(model_->audioStoryRevisionEvidence(), std::nullopt);
        // The scripted list holds a story, so an unchanged state shows that the reload did not
        // publish it.
        QCOMPARE(model_->audioStoriesState(), before);
    }

    void writeFailuresSettleTheGuard_data()
    {
        QTest::addColumn<WriteReply>("reply");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<bool>("unavailable");
        QTest::newRow("forbidden") << WriteReply(std::unexpected(APICallError{APIError::forbidden}))
                                   << Failure::connectionUnavailable << true;
        QTest::newRow("server error") << WriteReply(std::unexpected(APICallError{APIError::httpStatus(500)}))
                                      << Failure::connectionUnavailable << true;
        QTest::newRow("transport") << WriteReply(std::unexpected(APICallError{APIError::transport}))
                                   << Failure::connectionUnavailable << true;
        // The operation reports a cancellation although the session and the project are unchanged.
        // The caller sees cancelled, yet the guard closes, as after the connection failures.
        QTest::newRow("gave up by itself")
            << WriteReply(std::unexpected(APICallError{Cancelled{}})) << Failure::cancelled << true;
        // This failure clears the session, so the test looks at the token's removal and not at the
        // guard.
        QTest::newRow("unauthorized") << WriteReply(std::unexpected(APICallError{APIError::unauthorized}))
                                      << Failure::authenticationRequired << false;
    }
    void writeFailuresSettleTheGuard()
    {
        QFETCH(WriteReply, reply);
        QFETCH(Failure, failure);
        QFETCH(bool, unavailable);
        arrangeAvailable();
        QCOMPARE(runWrite(reply), Outcome(std::unexpect, failure));
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
        if (unavailable) {
            QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::unavailable(projectA));
            QCOMPARE(model_->audioStoryRevisionEvidence(), std::nullopt);
            QCOMPARE(tokens_->removals, 0);
        } else {
            QCOMPARE(tokens_->removals, 1); // the one session clear
        }
    }

    void anEmptyTokenSendsNothingAndReopensTheGuard()
    {
        arrangeAvailable();
        // The guard and the materials still agree, so the write is admitted and stops only when
        // the token is read.
        tokens_->token = QString();
        QCOMPARE(runWrite(WriteReply(std::pair(1, Evidence::value(8)))),
                 Outcome(std::unexpect, Failure::authenticationRequired));
        QCOMPARE(writes_, 0);
        // Nothing was sent, so revision 7 still holds and the guard reopens there; a failure after
        // sending closes it.
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 7));
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
    }

    void aWriteOvertakenByANewSessionIsCancelledAndTouchesNothing()
    {
        arrangeAvailable();
        auto running = model_->performRevisionGuardedWrite<int>(
            fileF, std::nullopt, false, writeAnswering(WriteReply(std::pair(1, Evidence::value(8)))));
        // Waits until the write is past the token read and held in its operation, so the new
        // session really overtakes a sent write.
        QTRY_COMPARE(writes_, 1);
        Access::session(*model_).generation += 1;
        gate_->open();
        QCOMPARE(QCoro::waitFor(std::move(running)), Outcome(std::unexpect, Failure::cancelled));
        // The reply's 8 is discarded. Evidence and guard stay as the write left them, since the
        // state now belongs to another session; the token is released all the same.
        QCOMPARE(model_->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{projectA, 7}));
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::writing(projectA, 7));
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
    }

    void theLargestRevisionHasNoSuccessor()
    {
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        arrangeAvailable(largest);
        current_->reply = currentMaterials(largest);
        stories_->list = QList<AudioStorySummary>{};
        // A confirmation must be newer than the revision sent, and no qint64 is greater than the
        // largest one. Computing the next revision by adding one would overflow, so the equal
        // reply has to end in a conflict.
        QCOMPARE(runWrite(WriteReply(std::pair(1, Evidence::value(largest)))),
                 Outcome(std::unexpect, Failure::conflict));
        // The reload reports the same largest revision, and the conflict is recorded there.
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::conflict(projectA, largest));
    }

    void aGuardedReadHandsBackOnlyCurrentAnswers()
    {
        using ReadResult = std::expected<int, RevisionGuardedReadError>;
        // The operations hold a reference to this count, so each one that was started is awaited
        // before the test returns.
        int reads = 0;
        auto answering = [&](APICallOutcome<int> answer) -> RevisionGuardedReadOperation<int> {
            return
                [this, &reads, answer](QUuid, QString, std::stop_token) -> QCoro::Task<APICallOutcome<int>> {
                    // Counted ahead of the gate, like the writes: the number tells which read is
                    // being held.
                    ++reads;
                    co_await gate_->pass();
                    APICallOutcome<int> copy = answer;
                    co_return copy;
                };
        };
        const auto read = [&](APICallOutcome<int> answer, std::optional<QUuid> story = std::nullopt) {
            return model_->performRevisionGuardedRead<int>(fileF, story, answering(std::move(answer)));
        };

        // No project is selected yet. The read is refused before the token store is asked and
        // never reaches the gate, which is still closed.
        QCOMPARE(QCoro::waitFor(read(5)), ReadResult(std::unexpect, Failure::guardUnavailable));
        QCOMPARE(tokens_->reads, 0);

        // Evidence of another project: the materials' own revision serves.
        arrangeAvailable();
        Access::refresh(*model_).storyRevisionEvidence = AudioStoryRevisionEvidence{projectB, 3};
        gate_->open();
        QCOMPARE(QCoro::waitFor(read(5)), ReadResult(5));

        // A read of a story while its detail is still loading.
        Access::content(*model_).storyDetailState =
            AudioStoryDetailState{AudioStoryDetailState::Kind::loading, storyA, {}};
        // Naming a story asks for its loaded detail too; the same read without a story does not.
        QCOMPARE(QCoro::waitFor(read(5, storyA)), ReadResult(std::unexpect, Failure::guardUnavailable));

        tokens_->token = QString();
        QCOMPARE(QCoro::waitFor(read(5)), ReadResult(std::unexpect, Failure::authenticationRequired));
        tokens_->token = QStringLiteral("token");

        // The guard is reset while the read runs: the answer is dropped.
        gate_ = std::make_shared<Gate>();
        auto running = read(5);
        // The first successful read made the count 1 and the refusals since then added nothing, so
        // 2 means that this read is in flight.
        QTRY_COMPARE(reads, 2);
        Access::refresh(*model_).storyMaterialEpoch += 1;
        gate_->open();
        auto late = QCoro::waitFor(std::move(running));
        QVERIFY(!late && late.error().isCancelled());

        // Another project selected before an unauthorized answer: no session clear.
        Access::refresh(*model_).storyMaterialEpoch -= 1;
        gate_ = std::make_shared<Gate>();
        running = read(APICallOutcome<int>(std::unexpect, APIError::unauthorized));
        QTRY_COMPARE(reads, 3);
        // Selected behind the read's back: its unauthorized answer now concerns a project that is
        // no longer shown, and must not sign the user out.
        Access::projects(*model_).selectedProjectID = projectB;
        gate_->open();
        late = QCoro::waitFor(std::move(running));
        QVERIFY(!late && late.error().isCancelled());
        QCOMPARE(tokens_->removals, 0);

        // Unchanged: one session clear, then the same error.
        arrangeAvailable();
        const auto refused = QCoro::waitFor(read(APICallOutcome<int>(std::unexpect, APIError::unauthorized)));
        QCOMPARE(refused, ReadResult(std::unexpect, APICallError{APIError::unauthorized}));
        QCOMPARE(tokens_->removals, 1);
    }

    void anAuthoritativeStoryRefreshNeedsAProjectAndAService()
    {
        // No project is selected, so the call has nothing to refresh and the guard stays idle.
        model_->refreshStoryMaterialsAuthoritatively();
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::idle());

        model_->setSelectedProjectID(projectA);
        // Takes away the service that init supplied, to leave a selected project with nothing to
        // ask.
        Access::refresh(*model_).currentMaterialsAPI.reset();
        // Has to exist before the call, as it is there to collect what the call logs.
        AppLogCapture log;
        model_->refreshStoryMaterialsAuthoritatively();
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::unavailable(projectA));
        QVERIFY(log.lines().contains(
            QStringLiteral("current-materials classification state=failed,reason=invalidServerState")));
        // Without the service no hydration is left running; the failure is settled within the
        // call.
        QVERIFY(model_->audioCloudHydrationTask().isFinished());

        Access::refresh(*model_).currentMaterialsAPI = current_;
        Access::content(*model_).narrativeExportState = failedExport;
        model_->refreshStoryMaterialsAuthoritatively();
        QCOMPARE(model_->narrativeFCPXMLExportState(), NarrativeFCPXMLExportState{});
        // Checked in the same turn as the call, before the event loop can carry the hydration on:
        // the composer is marked as refreshing and the task is still open.
        QVERIFY(model_->scenarioComposer().isAuthoritativeRefreshInProgress());
        QVERIFY(!model_->audioCloudHydrationTask().isFinished());
    }
};

TAVLIN_TEST(AppModelRevisionGuardTest)

} // namespace app_model_revision_guard_test

#include "AppModelRevisionGuardTest.moc"
