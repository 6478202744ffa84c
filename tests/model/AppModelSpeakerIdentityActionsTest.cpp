/*
 * Drives the speaker identity actions that an AppModel hands out, which read the identities, ask
 * for proposals and save names, against a scripted service that answers from memory. Each test
 * gets a new model arranged around project A and file F, calls an action with a context of
 * project, file and session generation, and then compares the result with the calls that reached
 * the service. Reads are refused for another file and after the model is gone. A save also needs a
 * usable revision guard, and once it has run, the transcript and the guard must agree with the
 * refreshed state.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ScriptedTranscriptEdits.h"

#include "api/operations/SpeakerIdentityOperations.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace app_model_speaker_identity_actions_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;
using Guard = AudioStoryRevisionGuardState;
using Failure = AudioStoryMutationFailure;
using Envelope = AudioSpeakerIdentityEnvelope;
using EnvelopeResult = AudioSpeakerIdentityActionResult<Envelope>;
using Change = AudioSpeakerIdentityChange;

// The stored speaker and the changes sent in a save share this id, because the scripted service
// finds the speaker to rename by id and not by name.
const QUuid voiceAnna{QStringLiteral("{a0000000-0000-4000-8000-0000000000a1}")};

// Anna starts without a display name, so a display name in a later result can only have come from
// a save. The 3 is the same number the tests pass to identify and save.
Envelope storedIdentities()
{
    AudioSpeakerIdentity anna;
    anna.id = voiceAnna;
    anna.speakerIDOriginal = QStringLiteral("Anna");
    anna.confidenceOrigin = QStringLiteral("retained_estimate");
    return Envelope{
        fileF, 3, {anna}, {{QStringLiteral("host"), {QStringLiteral("Host"), QStringLiteral("Ведущий")}}}};
}

// The typed envelope is encoded to JSON and copied key by key into the reply body, so the model
// has to decode it again and a comparison with the typed envelope covers that step as well.
APICallResult<JSONObjectReply> replyOf(const Envelope &envelope)
{
    const coding::Result<JSONValue> encoded = coding::encode(envelope);
    JSONObjectReply body;
    for (const auto &[key, value] : *encoded->asObject())
        body.insert(key, value);
    return APIExecutionResult<JSONObjectReply>{body, 200, std::nullopt, {}};
}

// The identities of file F; a save stores the names it is sent and confirms them.
class ScriptedSpeakerIdentities final : public AudioSpeakerIdentityAPI
{
    using Params = QMap<QString, QString>;

public:
    // Reads and saves both answer from this one envelope, so a read that follows a save would see
    // the new names.
    Envelope stored = storedIdentities();
    // When set, a save is still recorded but fails with this error and leaves the stored names as
    // they were.
    std::optional<APICallError> saveFailure;
    // Counted on entry, so a value of zero proves that the model refused the request before
    // calling the service.
    int reads = 0, identifies = 0;
    QList<GeneratedAPI::SpeakerIdentityBatch> saves;

    QCoro::Task<APICallResult<JSONObjectReply>> getSpeakerIdentities(std::optional<QString>, Params, Params,
                                                                     Params, std::optional<QString>,
                                                                     std::optional<qint64>,
                                                                     std::stop_token) override
    {
        ++reads;
        co_return replyOf(stored);
    }
    QCoro::Task<APICallResult<JSONObjectReply>> postSpeakersIdentify(std::optional<QString>, Params, Params,
                                                                     Params, std::optional<QString>,
                                                                     std::optional<qint64>,
                                                                     std::stop_token) override
    {
        ++identifies;
        // Proposals fail with contractUnavailable, an error the model's own refusals do not use
        // here. A test that expects Cancelled or validation would therefore notice a call that
        // slipped through.
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<APICallResult<JSONObjectReply>>
    patchSpeakerIdentities(std::optional<GeneratedAPI::SpeakerIdentityBatch> body, std::optional<QString>,
                           Params, Params, Params, std::optional<QString>, std::optional<qint64>,
                           std::stop_token) override
    {
        // Recorded before the failure check, so a save refused with 409 still counts as one
        // request that was sent.
        saves << *body;
        if (saveFailure)
            co_return std::unexpected(*saveFailure);
        // Only a change that carries a display name and whose id matches a stored speaker has an
        // effect; other changes are ignored without an error. The name is stored exactly as
        // received, which lets the tests see what the model sent.
        for (const GeneratedAPI::SpeakerIdentityChange &change : body->speakers) {
            for (AudioSpeakerIdentity &speaker : stored.speakers) {
                if (speaker.id == change.id && change.displayName) {
                    speaker.displayName = change.displayName;
                    speaker.nameConfirmation = AudioSpeakerIdentityConfirmation::confirmed;
                }
            }
        }
        co_return replyOf(stored);
    }
};

} // namespace

// The speaker identity review's calls into the model.
class AppModelSpeakerIdentityActionsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TranscriptEditServices> services_;
    // Shared with the model, so the test can script replies and read the counters from outside.
    std::shared_ptr<ScriptedSpeakerIdentities> identities_;
    std::unique_ptr<AppModel> model_;
    // Kept apart from the model because one test destroys the model and then calls an action
    // again.
    AudioSpeakerIdentityActions actions_;

    // Takes the session generation from the live model, so it must not be called once model_ has
    // been reset.
    AudioSpeakerIdentityContext context(QUuid file = fileF) const
    {
        return {projectA, file, model_->sessionGeneration()};
    }

private Q_SLOTS:
    void init()
    {
        services_ = std::make_unique<TranscriptEditServices>();
        identities_ = std::make_shared<ScriptedSpeakerIdentities>();
        auto dependencies = services_->dependencies();
        // The scripted service has to be in place before the dependencies are moved into the model
        // on the next line.
        dependencies.audioSpeakerIdentityAPI = identities_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        arrangeTranscriptEdit(*model_);
        Access::setSessionState(*model_, SessionState::empty());
        // Marks file F of project A as the current cloud audio at revision 7, the revision the
        // guard rows below use too. The foreign file in the read test is foreign in relation to
        // this value.
        Access::materials(*model_).audioReadDisposition =
            ProjectMaterialsAudioReadDisposition::cloudCurrent({projectA, fileF, 7});
        Access::forgetSnapshot(*model_);
        actions_ = model_->makeAudioSpeakerIdentityActions();
    }
    void cleanup()
    {
        // Gates are opened before the model is destroyed, so that nothing is left waiting at one
        // of them.
        services_->openGates();
        model_.reset();
    }

    void readsAnswerOnlyForTheFileOnScreen()
    {
        const auto foreign = QCoro::waitFor(actions_.read(context(fileG), {}));
        QCOMPARE(foreign, EnvelopeResult(std::unexpect, Cancelled{}));
        const auto proposals = QCoro::waitFor(actions_.identify(context(fileG), 3, {}));
        QVERIFY(!proposals && proposals.error() == AudioSpeakerIdentityActionError(Cancelled{}));
        // Both counters only grow, so a sum of zero means that neither request was sent.
        QCOMPARE(identities_->reads + identities_->identifies, 0);

        QCOMPARE(QCoro::waitFor(actions_.read(context(), {})), EnvelopeResult(storedIdentities()));
        // Proposals for a revision that cannot exist are not asked for.
        const auto early = QCoro::waitFor(actions_.identify(context(), 0, {}));
        // Revision 0 is turned down with validation before any call; a call would have produced
        // contractUnavailable from the scripted service.
        QVERIFY(!early && early.error() == AudioSpeakerIdentityActionError(APIError::validation));
        QCOMPARE(identities_->identifies, 0);

        // An action that outlives its model must answer Cancelled and not reach into the destroyed
        // object. The context is written out by hand because context() needs the model.
        model_.reset();
        QCOMPARE(QCoro::waitFor(actions_.read(AudioSpeakerIdentityContext{projectA, fileF, 0}, {})),
                 EnvelopeResult(std::unexpect, Cancelled{}));
    }

    void aSaveNeedsTheGuardOfTheSession_data()
    {
        QTest::addColumn<Guard>("guard");
        QTest::addColumn<bool>("olderSession");
        QTest::addColumn<AudioSpeakerIdentityActionError>("error");
        // Project and revision are right in this row and the next; only the state of the guard
        // stands in the way of the save.
        QTest::newRow("writing") << Guard::writing(projectA, 7) << false
                                 << AudioSpeakerIdentityActionError(Failure::guardUnavailable);
        QTest::newRow("conflict") << Guard::conflict(projectA, 7) << false
                                  << AudioSpeakerIdentityActionError(Failure::guardUnavailable);
        // The guard is available, but for project B, so it does not cover a save in project A.
        QTest::newRow("another project") << Guard::available(projectB, 7) << false
                                         << AudioSpeakerIdentityActionError(Failure::guardUnavailable);
        // Here the guard itself would do. The context comes from an earlier session generation,
        // and that gives unauthorized instead of guardUnavailable.
        QTest::newRow("an older session") << Guard::available(projectA, 7) << true
                                          << AudioSpeakerIdentityActionError(APIError::unauthorized);
    }
    void aSaveNeedsTheGuardOfTheSession()
    {
        QFETCH(Guard, guard);
        QFETCH(bool, olderSession);
        QFETCH(AudioSpeakerIdentityActionError, error);
        // Replaces the guard that init arranged, so it has to happen after the model is built and
        // before the save starts.
        Access::refresh(*model_).storyRevisionGuardState = guard;
        AudioSpeakerIdentityContext asked = context();
        if (olderSession)
            asked.sessionGeneration -= 1;
        const auto saved = QCoro::waitFor(
            actions_.save(asked, 3, {Change{voiceAnna, QStringLiteral("Ada"), {}, {}}}, std::nullopt));
        QCOMPARE(saved, EnvelopeResult(std::unexpect, error));
        QVERIFY(identities_->saves.isEmpty());
        // The refusal comes before the token store is touched, not merely before the request is
        // sent.
        QCOMPARE(services_->tokens->reads, 0);
    }

    void aSaveRunsAsATranscriptEdit_data()
    {
        QTest::addColumn<QList<Change>>("changes");
        QTest::addColumn<std::optional<APICallError>>("saveFailure");
        QTest::addColumn<bool>("refreshFails");
        QTest::addColumn<std::optional<AudioSpeakerIdentityActionError>>("error");
        // The spaces are deliberate: the result is expected to say \"Ada\", and the service stores
        // what it is sent, so the model must trim the name before sending it.
        const QList<Change> naming{Change{voiceAnna, QStringLiteral(" Ada "), {}, {}}};
        const std::optional<APICallError> none;
        // An empty optional stands for a save that is expected to succeed.
        const std::optional<AudioSpeakerIdentityActionError> saved;
        QTest::newRow("saved") << naming << none << false << saved;
        // The names are already stored when the refresh fails, so the save still reports success
        // and only the guard shows the failure.
        QTest::newRow("saved, then the refresh fails") << naming << none << true << saved;
        // An empty list fails validation and sends no save, yet the checks at the end expect the
        // refreshed transcript and revision 8 here too.
        QTest::newRow("nothing to save")
            << QList<Change>{} << none << false
            << std::optional(AudioSpeakerIdentityActionError(APIError::validation));
        QTest::newRow("the service refuses with 409")
            << naming << std::optional(APICallError{APIError::httpStatus(409)}) << false
            << std::optional(AudioSpeakerIdentityActionError(APIError::httpStatus(409)));
    }
    void aSaveRunsAsATranscriptEdit()
    {
        QFETCH(QList<Change>, changes);
        QFETCH(std::optional<APICallError>, saveFailure);
        QFETCH(bool, refreshFails);
        QFETCH(std::optional<AudioSpeakerIdentityActionError>, error);
        identities_->saveFailure = saveFailure;
        // Breaks the read of the current materials that follows the save, not the save itself.
        if (refreshFails)
            services_->current->reply = std::unexpected(APICallError{APIError::transport});
        // The transcript the service will hand out after the save. Its first segment differs from
        // the arranged one, so finding it in the model proves that a refresh took place.
        AudioTranscript renamed = editedTranscript();
        renamed.segments[0].speaker = QStringLiteral("Ada");
        services_->transcripts->refreshed = renamed;

        const auto result = QCoro::waitFor(actions_.save(context(), 3, changes, std::nullopt));
        if (error) {
            QCOMPARE(result, EnvelopeResult(std::unexpect, *error));
        } else {
            QVERIFY(result);
            QCOMPARE(result->speakers.first().displayName, std::optional(QStringLiteral("Ada")));
        }
        QCOMPARE(identities_->saves.size(), changes.isEmpty() ? 0 : 1);
        // Ownership of the mutation must be given back on success, refusal and failed refresh
        // alike, or it would still be held when the next edit comes.
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
        // The guarded write keeps the story state in step, whichever way the save ended.
        if (refreshFails) {
            // Without a refreshed revision the model cannot know what to write against, so the
            // guard drops to unavailable and keeps only the project.
            QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::unavailable(projectA));
        } else {
            QCOMPARE(model_->audioTranscriptState(), AudioTranscriptState::loaded(renamed));
            // Eight is one past the 7 that init gave the cloud audio.
            QCOMPARE(model_->audioStoryRevisionGuardState().revision, 8);
        }
    }
};

TAVLIN_TEST(AppModelSpeakerIdentityActionsTest)

} // namespace app_model_speaker_identity_actions_test

#include "AppModelSpeakerIdentityActionsTest.moc"
