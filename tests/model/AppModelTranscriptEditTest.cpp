/*
 * Exercises transcript text and speaker edits of AppModel against scripted services, from the
 * checks that refuse an edit to the refresh that follows the write. Rows carry submissions and
 * arrangements as functions, which are applied to the model that init() builds afresh for each
 * row. Gates in the fakes hold an edit at a chosen point so that a test can change the model's
 * session, epoch or content underneath it. The arranged model stands at revision 7, and a refresh
 * normally brings it to 8. Outcomes are read from the edit's result, the published states and the
 * requests the fakes recorded.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ScriptedStories.h"
#include "ScriptedTranscriptEdits.h"

#include "content/UnavailableAudioTranscriptReviewReceiptStore.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <functional>

namespace tavlin {

// Both accessors return references into the model, so an arrangement can drop or replace a service
// after the model has been built.
struct AppModelTranscriptEditTestAccess
{
    static auto &transcriptEdit(AppModel &model) { return model.m_transcriptEdit; }
    static auto &legacyApproval(AppModel &model) { return model.m_legacyApproval; }
};

} // namespace tavlin

namespace app_model_transcript_edit_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;
using EditAccess = AppModelTranscriptEditTestAccess;
using Guard = AudioStoryRevisionGuardState;
using Failure = AudioStoryMutationFailure;
using Result = TranscriptEditResult;
using Submission = std::function<QCoro::Task<Result>(AppModel &)>;
using Arrangement = std::function<void(AppModel &, TranscriptEditServices &)>;

// Gives a copy equal to the segment the model shows, because the arranged model is loaded from the
// same fixture. An edit is accepted only for such an equal segment.
AudioTranscriptSegment shownSegment(int index)
{
    return editedTranscript().segments.at(index);
}

// Nothing is sent until the returned function is called with a model. Data functions run before
// init() has made the model for the row, so they cannot hold one. The 7 is the arranged revision,
// which the request names as its base.
Submission textEdit(QString text, AudioTranscriptSegment segment = shownSegment(0), QUuid file = fileF)
{
    return [=](AppModel &model) {
        return model.editTranscriptText(AudioTranscriptTextEditRequest{file, segment, text, 7});
    };
}

// The list is split as the request wants it: segments 1 and 2 become segment 1 as the main one and
// {2} as the rest. It must not be empty, since first() needs an element.
Submission speakerEdit(QString speaker, QList<AudioTranscriptSegment> segments)
{
    return [=](AppModel &model) {
        return model.reassignTranscriptSpeaker(
            AudioTranscriptSpeakerEditRequest{fileF, segments.first(), speaker, 7, segments.mid(1)});
    };
}

Arrangement nothing()
{
    return [](AppModel &, TranscriptEditServices &) {};
}

// The change works on a fresh copy of the fixture, so rows cannot affect each other. The index has
// to lie within the transcript.
AudioTranscript withSegment(int index, std::function<void(AudioTranscriptSegment &)> change)
{
    AudioTranscript transcript = editedTranscript();
    change(transcript.segments[index]);
    return transcript;
}

} // namespace

// A transcript edit sent under the story revision guard, and the story material read again after it.
class AppModelTranscriptEditTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TranscriptEditServices> services_;
    // Declared after services_, so it is also destroyed before them if cleanup() has not already
    // done so.
    std::unique_ptr<AppModel> model_;
    // Every guard state the model showed, from the arranged one on, consecutive repeats folded.
    QList<Guard> guards_;
    int changes_ = 0;

    // Spins the event loop until the edit has ended. A test that has to act while the edit is held
    // calls the submission itself and waits on the task later; using this helper there would block
    // before its gate could be opened.
    Result run(const Submission &submit) { return QCoro::waitFor(submit(*model_)); }
    AudioTranscriptState shown() const { return model_->audioTranscriptState(); }

private Q_SLOTS:
    // The model is arranged before the signal is connected, so changes_ counts from the finished
    // arrangement and the first entry of guards_ is the arranged guard.
    void init()
    {
        services_ = std::make_unique<TranscriptEditServices>();
        model_ = std::make_unique<AppModel>(services_->dependencies());
        arrangeTranscriptEdit(*model_);
        guards_ = {model_->audioStoryRevisionGuardState()};
        changes_ = 0;
        connect(model_.get(), &AppModel::changed, this, [this] {
            ++changes_;
            // The guard is sampled when the model signals a change. A state that came and went
            // without a signal would be missing from the list.
            const Guard &guard = model_->audioStoryRevisionGuardState();
            if (guards_.isEmpty() || guards_.last() != guard)
                guards_ << guard;
        });
    }
    // A failed check returns from a test at once and may leave an edit waiting at a gate. The
    // gates are therefore opened while the model and the fakes still exist, then the model goes,
    // and the services it uses go last.
    void cleanup()
    {
        services_->openGates();
        model_.reset();
        services_.reset();
    }

    // The failure tells which group of checks a row hits: writeInProgress for another owner,
    // guardUnavailable for a missing service or for evidence, guard, file or segments that do not
    // fit, and invalidServerState for a text or label that is out of range or changes nothing.
    void editsThatCannotBeSentChangeNothing_data()
    {
        QTest::addColumn<Submission>("submit");
        QTest::addColumn<Arrangement>("arrange");
        QTest::addColumn<Failure>("failure");
        const QString tenThousand(10'000, u'a');
        const QString twoHundred(200, u'b');
        const auto both = QList{shownSegment(1), shownSegment(2)};

        QTest::newRow("a write in flight")
            << textEdit("Hello world") << Arrangement([](AppModel &model, TranscriptEditServices &) {
                   Access::content(model).storyMutationOwner = QUuid::createUuid();
               })
            << Failure::writeInProgress;
        QTest::newRow("no text edit service")
            << textEdit("Hello world") << Arrangement([](AppModel &model, TranscriptEditServices &) {
                   EditAccess::transcriptEdit(model).textEditAPI.reset();
               })
            << Failure::guardUnavailable;
        QTest::newRow("no quotes service")
            << textEdit("Hello world") << Arrangement([](AppModel &model, TranscriptEditServices &) {
                   Access::reads(model).quotesAPI.reset();
               })
            << Failure::guardUnavailable;
        QTest::newRow("no revision evidence")
            << textEdit("Hello world") << Arrangement([](AppModel &model, TranscriptEditServices &) {
                   Access::refresh(model).storyRevisionEvidence.reset();
               })
            << Failure::guardUnavailable;
        // The guard must be both available and at the request's revision. This row breaks the
        // second condition, with 8 against 7, and the next one the first, with a conflict at 7.
        QTest::newRow("guard available at another revision")
            << textEdit("Hello world") << Arrangement([](AppModel &model, TranscriptEditServices &) {
                   Access::refresh(model).storyRevisionGuardState = Guard::available(projectA, 8);
               })
            << Failure::guardUnavailable;
        QTest::newRow("guard in conflict at the revision")
            << textEdit("Hello world") << Arrangement([](AppModel &model, TranscriptEditServices &) {
                   Access::refresh(model).storyRevisionGuardState = Guard::conflict(projectA, 7);
               })
            << Failure::guardUnavailable;
        QTest::newRow("another file's transcript")
            << textEdit("Hello world", shownSegment(0), fileG) << nothing() << Failure::guardUnavailable;
        // The copy differs from the shown segment in its text alone and keeps its identity, so a
        // check on the segment's ID would let it through. The whole segment has to match.
        QTest::newRow("an edited copy of the segment")
            << textEdit("Hello world",
                        withSegment(0, [](auto &s) { s.text = QStringLiteral("Hello"); }).segments[0])
            << nothing() << Failure::guardUnavailable;
        // The repeated segment lands once as the main segment and once in the list of further
        // ones, so the check has to span both.
        QTest::newRow("a segment twice") << speakerEdit("Anna", {shownSegment(1), shownSegment(1)})
                                         << nothing() << Failure::guardUnavailable;
        QTest::newRow("materials of another file")
            << textEdit("Hello world") << Arrangement([](AppModel &model, TranscriptEditServices &) {
                   Access::materials(model).resolvedAudio =
                       ResolvedCloudAudioIdentity{projectA, fileG, 7, model.sessionGeneration()};
               })
            << Failure::guardUnavailable;
        // Trimming comes before the comparison: " Hello there\n" becomes "Hello there", which
        // segment 0 already has, so there is nothing to send.
        QTest::newRow("the same text once trimmed")
            << textEdit(" Hello there\n") << nothing() << Failure::invalidServerState;
        // Paired with the row of 10,000 below, this fixes the limit as inclusive: 10,000 passes
        // and one more is refused. The labels do the same with 200 and 201.
        QTest::newRow("10,001 scalars")
            << textEdit(tenThousand + u'a') << nothing() << Failure::invalidServerState;
        QTest::newRow("a blank label")
            << speakerEdit("   ", both) << nothing() << Failure::invalidServerState;
        QTest::newRow("a label of 201 scalars")
            << speakerEdit(twoHundred + u'b', both) << nothing() << Failure::invalidServerState;
        QTest::newRow("the speaker it already has")
            << speakerEdit(" Boris ", {shownSegment(1)}) << nothing() << Failure::invalidServerState;
        // These pass every check; the empty stored token then ends them before anything is sent.
        QTest::newRow("10,000 scalars")
            << textEdit(tenThousand) << nothing() << Failure::authenticationRequired;
        QTest::newRow("a label of 200 scalars")
            << speakerEdit(twoHundred, both) << nothing() << Failure::authenticationRequired;
        // Segment 1 already has Boris as its speaker, but segment 2 has none and would change. One
        // segment that changes is enough, unlike in the row above where the only one named stays
        // as it is.
        QTest::newRow("a segment without a speaker")
            << speakerEdit("Boris", both) << nothing() << Failure::authenticationRequired;
    }
    void editsThatCannotBeSentChangeNothing()
    {
        QFETCH(Submission, submit);
        QFETCH(Arrangement, arrange);
        QFETCH(Failure, failure);
        services_->tokens->token = QString();
        arrange(*model_, *services_);
        // Remembered because one row plants another write's owner. The refused edit has to leave
        // that claim standing and not clear it on its way out.
        const std::optional<QUuid> owner = model_->audioStoryMutationOwner();

        QCOMPARE(run(submit), Result(std::unexpect, failure));
        // No token read shows that a refused edit stopped at the local checks; one read shows that
        // a row meant to pass got through them all.
        QCOMPARE(services_->tokens->reads, failure == Failure::authenticationRequired ? 1 : 0);
        QCOMPARE(model_->audioStoryMutationOwner(), owner);
        // A refused edit must not even signal. One that passed the checks may signal, but since
        // nothing was sent it must hand the guard back usable at the same revision, 7.
        if (failure != Failure::authenticationRequired)
            QCOMPARE(changes_, 0);
        else
            QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 7));
        QVERIFY(services_->textEdits->requests.isEmpty());
        QVERIFY(services_->speakerEdits->requests.isEmpty());
        QCOMPARE(services_->transcripts->calls, 0);
    }

    void aTextEditPublishesTheRefreshedMaterial()
    {
        const AudioTranscript refreshed =
            withSegment(0, [](auto &s) { s.text = QStringLiteral("Hello world"); });
        // The transcript fake answers the read before the write and the one after it from separate
        // fields. Only the later answer is set here, so the first still matches what the model
        // shows.
        services_->transcripts->refreshed = refreshed;
        // The service lists A before B, while the model is expected to show B first, dated a
        // minute after storyNoon. The order of the reply is thus not simply taken over.
        services_->stories->list = QList{storySummary(storyA), storySummary(storyB, storyNoon.addSecs(60))};
        services_->stories->details.insert(storyA, storyDetailOf(storyA, fileF, storyInsights()));
        AudioMaterialSummary summary;
        summary.fileID = fileF;
        services_->summaries->reply = std::optional(summary);
        // Story A is on show before the edit, so the refresh has to read its detail again. The new
        // detail carries insights and the planted one does not, which tells the two apart.
        Access::content(*model_).storyDetailState =
            AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, storyDetailOf(storyA)};
        const quint64 reads = model_->audioContentReadGeneration();

        QCOMPARE(run(textEdit("  Hello world \n")), Result(refreshed));

        QCOMPARE(services_->textEdits->requests,
                 (QList{std::pair(segmentOne, QStringLiteral("Hello world"))}));
        QCOMPARE(shown(), AudioTranscriptState::loaded(refreshed));
        QCOMPARE(model_->audioQuotesState(), (AudioQuotesState{AudioQuotesState::Kind::loaded, {quoteOf()}}));
        QCOMPARE(model_->audioStoriesProjectID(), std::optional(projectA));
        QCOMPARE(model_->audioStoriesState(),
                 (AudioStoriesState{AudioStoriesState::Kind::loaded,
                                    {storySummary(storyB, storyNoon.addSecs(60)), storySummary(storyA)}}));
        QCOMPARE(model_->audioStoryDetailState(),
                 (AudioStoryDetailState{AudioStoryDetailState::Kind::loaded,
                                        {},
                                        storyDetailOf(storyA, fileF, storyInsights())}));
        // The insights the detail carries do not stand in for a fresh analysis.
        QTRY_COMPARE(services_->stories->analysisCalls, 1);
        QCOMPARE(model_->audioMaterialSummaryState(),
                 (AudioMaterialSummaryState{AudioMaterialSummaryState::Kind::loaded, summary}));
        QCOMPARE(model_->audioMaterialSummaryProjectID(), std::optional(projectA));
        QCOMPARE(model_->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{projectA, 8}));
        // The guard keeps revision 7 while writing, names none while recovering, since the write
        // may have moved it, and is usable again at 8 once the refresh has settled it.
        QCOMPARE(guards_, (QList{Guard::available(projectA, 7), Guard::writing(projectA, 7),
                                 Guard::recovering(projectA), Guard::available(projectA, 8)}));
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
        QCOMPARE(model_->audioContentReadGeneration(), reads + 2);
        QCOMPARE(Access::projects(*model_).sourceEditReviewOwner, std::optional(std::pair(projectA, fileF)));
        // The outer value() is the store's answer and the inner optional is the receipt itself, so
        // has_value() is what shows that one was recorded for this file.
        QVERIFY(QCoro::waitFor(services_->receipts->receipt(projectA, fileF)).value().has_value());
        // One read before the write, to see that the transcript is still the one shown, and one in
        // the refresh.
        QCOMPARE(services_->transcripts->calls, 2);
    }

    // An edit counts as done when the refreshed transcript is the shown one with exactly the
    // requested change. Too little, too much, or the right text with another end time or speaker
    // all give invalidServerState, even though the service accepted the request.
    void anEditEndsOnlyWhenTheRefreshedTranscriptShowsIt_data()
    {
        QTest::addColumn<Submission>("submit");
        QTest::addColumn<AudioTranscript>("refreshed");
        QTest::addColumn<bool>("shows");
        const auto both = QList{shownSegment(1), shownSegment(2)};
        const auto reassigned = [](QList<int> indices) {
            AudioTranscript transcript = editedTranscript();
            for (int index : indices)
                transcript.segments[index].speaker = QStringLiteral("Anna");
            return transcript;
        };
        QTest::newRow("both segments moved") << speakerEdit(" Anna ", both) << reassigned({1, 2}) << true;
        QTest::newRow("one segment moved") << speakerEdit(" Anna ", both) << reassigned({1}) << false;
        AudioTranscript alsoRenamed = reassigned({1, 2});
        alsoRenamed.segments[0].speaker = QStringLiteral("Boris");
        QTest::newRow("another segment changed too") << speakerEdit(" Anna ", both) << alsoRenamed << false;
        // The request was sent as "Hello world", so a stored " Hello world" is not what was asked
        // for, and the comparison does not trim it a second time.
        QTest::newRow("text stored with its spaces")
            << textEdit(" Hello world ")
            << withSegment(0, [](auto &s) { s.text = QStringLiteral(" Hello world"); }) << false;
        QTest::newRow("text moved the segment's end")
            << textEdit("Hello world")
            << withSegment(0,
                           [](auto &s) {
                               s.text = QStringLiteral("Hello world");
                               s.endTime += 1;
                           })
            << false;
        QTest::newRow("text changed the segment's speaker")
            << textEdit("Hello world")
            << withSegment(0,
                           [](auto &s) {
                               s.text = QStringLiteral("Hello world");
                               s.speaker.reset();
                           })
            << false;
    }
    void anEditEndsOnlyWhenTheRefreshedTranscriptShowsIt()
    {
        QFETCH(Submission, submit);
        QFETCH(AudioTranscript, refreshed);
        QFETCH(bool, shows);
        services_->transcripts->refreshed = refreshed;

        QCOMPARE(run(submit), shows ? Result(refreshed) : Result(std::unexpect, Failure::invalidServerState));
        // What the service shows is published either way.
        QCOMPARE(shown(), AudioTranscriptState::loaded(refreshed));
        // The guard opens at 8 even when the edit is reported as failed: the write was accepted
        // and the refresh is consistent, so the next edit can start from what is now shown.
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::available(projectA, 8));
        // Text rows record no speaker requests and skip this. For the others both segments have to
        // travel in one request with the trimmed label, as two requests would be two writes.
        if (!services_->speakerEdits->requests.isEmpty())
            QCOMPARE(services_->speakerEdits->requests,
                     (QList{std::pair(QList{segmentTwo, segmentThree}, QStringLiteral("Anna"))}));
    }

    // The read before the write is compared with the shown transcript as a whole. A different
    // duration or speaker list stops the edit although the segment being edited is the same in
    // both.
    void aTranscriptThatChangedIsNotWrittenOver_data()
    {
        QTest::addColumn<AudioTranscript>("preWrite");
        QTest::addColumn<bool>("reloadedMeanwhile");
        AudioTranscript longer = editedTranscript();
        longer.durationSeconds = 13;
        AudioTranscript renamed = editedTranscript();
        renamed.speakers = {QStringLiteral("Anna")};
        QTest::newRow("another duration on the service") << longer << false;
        QTest::newRow("another speaker list on the service") << renamed << false;
        QTest::newRow("the model shows another state meanwhile") << editedTranscript() << true;
    }
    void aTranscriptThatChangedIsNotWrittenOver()
    {
        QFETCH(AudioTranscript, preWrite);
        QFETCH(bool, reloadedMeanwhile);
        services_->transcripts->preWrite = preWrite;
        // A QCoro task starts running when it is called, so the edit passes its checks at once and
        // then waits at the token read. That leaves room to change the model's state before the
        // transcripts are compared.
        services_->tokens->readGate = std::make_shared<Gate>();
        auto running = textEdit("Hello world")(*model_);
        if (reloadedMeanwhile)
            Access::content(*model_).transcriptState =
                AudioTranscriptState{AudioTranscriptState::Kind::loading, {}};
        services_->tokens->readGate->open();

        QCOMPARE(QCoro::waitFor(std::move(running)), Result(std::unexpect, Failure::conflict));
        QVERIFY(services_->textEdits->requests.isEmpty());
        // No receipt may exist for an edit that was stopped before its write.
        QVERIFY(!QCoro::waitFor(services_->receipts->receipt(projectA, fileF)).value().has_value());
        // The refresh runs after a conflict too. In the last row it replaces the loading state set
        // above with a loaded transcript.
        QCOMPARE(shown(), AudioTranscriptState::loaded(editedTranscript()));
        // The conflict carries the refreshed revision 8, not the edit's 7. A guard in conflict
        // still refuses edits, even at the right revision.
        QCOMPARE(guards_, (QList{Guard::available(projectA, 7), Guard::writing(projectA, 7),
                                 Guard::recovering(projectA), Guard::conflict(projectA, 8)}));
    }

    // After these errors the model reads everything again, because a failed reply does not prove
    // that nothing was written. Only the 409 leaves the guard in conflict; the others open it at
    // 8.
    void aFailedEditRequestStillRefreshes_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<Guard>("guard");
        QTest::newRow("409") << APIError::httpStatus(409) << Failure::conflict
                             << Guard::conflict(projectA, 8);
        QTest::newRow("a reply not describing the edit")
            << APIError::invalidResponse << Failure::invalidServerState << Guard::available(projectA, 8);
        QTest::newRow("transport") << APIError::transport << Failure::connectionUnavailable
                                   << Guard::available(projectA, 8);
        QTest::newRow("refused before sending")
            << APIError::validation << Failure::connectionUnavailable << Guard::available(projectA, 8);
    }
    void aFailedEditRequestStillRefreshes()
    {
        QFETCH(APIError, error);
        QFETCH(Failure, failure);
        QFETCH(Guard, guard);
        services_->textEdits->failure = APICallError{error};
        // The refreshed transcript differs from the shown one in segment 2, which the edit did not
        // touch. Seeing Cleo published proves that the refresh was taken and that the attempted
        // text was not filled in locally.
        const AudioTranscript refreshed = withSegment(2, [](auto &s) { s.speaker = QStringLiteral("Cleo"); });
        services_->transcripts->refreshed = refreshed;

        QCOMPARE(run(textEdit("Hello world")), Result(std::unexpect, failure));
        QCOMPARE(shown(), AudioTranscriptState::loaded(refreshed));
        QCOMPARE(model_->audioStoryRevisionGuardState(), guard);
        QCOMPARE(model_->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{projectA, 8}));
        // The receipt stands although the request failed, so it does not depend on a good reply.
        QVERIFY(QCoro::waitFor(services_->receipts->receipt(projectA, fileF)).value().has_value());
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
    }

    // The unavailable column parts two endings. True means the session lives on with an unusable
    // guard and no evidence; false is the unauthorized row alone, where the session is cleared.
    void failuresThatEndTheEditPublishNothingRead_data()
    {
        QTest::addColumn<Arrangement>("arrange");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<bool>("unavailable");
        const auto editFails = [](APICallError error) {
            return Arrangement(
                [error](AppModel &, TranscriptEditServices &s) { s.textEdits->failure = error; });
        };
        QTest::newRow("token store fails") << Arrangement([](AppModel &, TranscriptEditServices &s) {
            s.tokens->readFailure = TokenStoreError::invalidData;
        }) << Failure::connectionUnavailable
                                           << true;
        QTest::newRow("pre-write read fails") << Arrangement([](AppModel &, TranscriptEditServices &s) {
            s.transcripts->preWrite = std::unexpected(APICallError{APIError::httpStatus(500)});
        }) << Failure::connectionUnavailable << true;
        QTest::newRow("receipt store fails") << Arrangement([](AppModel &model, TranscriptEditServices &) {
            EditAccess::legacyApproval(model).receiptStore =
                std::make_shared<UnavailableAudioTranscriptReviewReceiptStore>();
        }) << Failure::connectionUnavailable << true;
        QTest::newRow("edit forbidden")
            << editFails(APIError::forbidden) << Failure::guardUnavailable << true;
        // The service reports a cancellation that the caller did not ask for. It counts as a lost
        // connection; the cancelled result is kept for edits that were stopped or overtaken.
        QTest::newRow("edit gave up by itself")
            << editFails(APICallError{Cancelled{}}) << Failure::connectionUnavailable << true;
        QTest::newRow("edit unauthorized")
            << editFails(APIError::unauthorized) << Failure::authenticationRequired << false;
        // A 409 means a conflict only as the answer to the edit itself. From a read in the refresh
        // it is an ordinary failure.
        QTest::newRow("quotes read answers 409") << Arrangement([](AppModel &, TranscriptEditServices &s) {
            s.quotes->reply = std::unexpected(APICallError{APIError::httpStatus(409)});
        }) << Failure::connectionUnavailable << true;
        // Revision 6 lies below the 7 the edit was based on, so these materials cannot describe
        // the state after the write and the refresh is rejected.
        QTest::newRow("materials older than the edit")
            << Arrangement(
                   [](AppModel &, TranscriptEditServices &s) { s.current->reply = currentMaterialsOf(6); })
            << Failure::invalidServerState << true;
        QTest::newRow("stories of another file") << Arrangement([](AppModel &, TranscriptEditServices &s) {
            s.stories->list = QList{storySummary(storyA, storyNoon, fileG)};
        }) << Failure::invalidServerState << true;
        QTest::newRow("summary of another file") << Arrangement([](AppModel &, TranscriptEditServices &s) {
            AudioMaterialSummary summary;
            summary.fileID = fileG;
            s.summaries->reply = std::optional(summary);
        }) << Failure::invalidServerState << true;
        // Both halves are needed: the story is in the list and on show, so its detail is read, and
        // the fake has been given no detail to answer with.
        QTest::newRow("detail of the shown story fails")
            << Arrangement([](AppModel &model, TranscriptEditServices &s) {
                   s.stories->list = QList{storySummary(storyA)};
                   Access::content(model).storyDetailState =
                       AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, storyDetailOf(storyA)};
               })
            << Failure::connectionUnavailable << true;
        QTest::newRow("refresh read forbidden") << Arrangement([](AppModel &, TranscriptEditServices &s) {
            s.transcripts->refreshed = std::unexpected(APICallError{APIError::forbidden});
        }) << Failure::guardUnavailable << true;
    }
    void failuresThatEndTheEditPublishNothingRead()
    {
        QFETCH(Arrangement, arrange);
        QFETCH(Failure, failure);
        QFETCH(bool, unavailable);
        // This answer would let the edit succeed, so each row fails through its arrangement alone.
        // It is set first because the last row replaces it with an error.
        services_->transcripts->refreshed =
            withSegment(0, [](auto &s) { s.text = QStringLiteral("Hello world"); });
        arrange(*model_, *services_);
        const AudioQuotesState quotes = model_->audioQuotesState();

        QCOMPARE(run(textEdit("Hello world")), Result(std::unexpect, failure));
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
        // The refresh is published whole or not at all: quotes that were read well before another
        // read failed must not appear.
        QCOMPARE(model_->audioQuotesState(), quotes);
        if (unavailable) {
            QCOMPARE(shown(), AudioTranscriptState::loaded(editedTranscript()));
            QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::unavailable(projectA));
            QCOMPARE(model_->audioStoryRevisionEvidence(), std::nullopt);
            QCOMPARE(services_->tokens->removals, 0);
        } else {
            // An unauthorized edit removes the stored token exactly once; a second removal would
            // mean the session was cleared twice.
            QCOMPARE(services_->tokens->removals, 1); // the one session clear
        }
        // A receipt store that fails also blocks the legacy approval state, which the other rows
        // do not check.
        if (QTest::currentDataTag() == QByteArrayLiteral("receipt store fails"))
            QCOMPARE(model_->legacyAudioApprovalState(),
                     LegacyAudioApprovalState::blocked(LegacyAudioApprovalServiceError::of(
                         LegacyAudioApprovalServiceError::Kind::connectionUnavailable)));
    }

    void anEditOvertakenDuringItsWriteEndsCancelled()
    {
        services_->textEdits->gate = std::make_shared<Gate>();
        auto running = textEdit("Hello world")(*model_);
        // Waiting for the request to arrive puts the edit past its checks and its first transcript
        // read, so the epoch below moves during the write itself.
        QTRY_COMPARE(services_->textEdits->requests.size(), 1);
        QCOMPARE(run(speakerEdit("Cleo", {shownSegment(2)})),
                 Result(std::unexpect, Failure::writeInProgress));

        Access::refresh(*model_).storyMaterialEpoch += 1;
        services_->textEdits->gate->open();
        QCOMPARE(QCoro::waitFor(std::move(running)), Result(std::unexpect, Failure::cancelled));
        // With the epoch moved on, the edit no longer owns the guard and leaves it as it stands,
        // at writing. It gives up just its own claim as owner.
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::writing(projectA, 7));
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
        QCOMPARE(services_->transcripts->calls, 1); // no refresh
    }

    void anEditOvertakenDuringItsRefreshPublishesNothing_data()
    {
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("material epoch moved") << false;
        // Only the session moved: the edit still owns the guard and marks it unusable.
        QTest::newRow("session moved, then a read fails") << true;
    }
    // The summary read is held so that the session or the epoch moves after the write but before
    // anything is published.
    void anEditOvertakenDuringItsRefreshPublishesNothing()
    {
        QFETCH(bool, signedOut);
        services_->summaries->gate = std::make_shared<Gate>();
        // The read is made to fail as well, yet the result must be cancelled and not
        // connectionUnavailable: the moved session takes precedence over the error.
        if (signedOut)
            services_->summaries->reply = std::unexpected(APICallError{APIError::transport});
        auto running = textEdit("Hello world")(*model_);
        QTRY_COMPARE(services_->summaries->calls, 1);
        if (signedOut)
            Access::session(*model_).generation += 1;
        else
            Access::refresh(*model_).storyMaterialEpoch += 1;
        services_->summaries->gate->open();

        QCOMPARE(QCoro::waitFor(std::move(running)), Result(std::unexpect, Failure::cancelled));
        QCOMPARE(shown(), AudioTranscriptState::loaded(editedTranscript()));
        QCOMPARE(model_->audioQuotesState(), AudioQuotesState{});
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
        if (signedOut) {
            QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::unavailable(projectA));
            QCOMPARE(model_->audioStoryRevisionEvidence(), std::nullopt);
        } else {
            // After an epoch change the guard stays at recovering and the evidence at 7, since
            // both now belong to whatever moved the epoch. In the other row the edit still owns
            // them and clears them.
            QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::recovering(projectA));
            QCOMPARE(model_->audioStoryRevisionEvidence(),
                     std::optional(AudioStoryRevisionEvidence{projectA, 7}));
        }
    }

    void readsNotTakenAreStoppedBeforeTheEditEnds()
    {
        // The transcript read fails while the quotes read is still held.
        services_->quotes->gate = std::make_shared<Gate>();
        services_->transcripts->refreshed = std::unexpected(APICallError{APIError::transport});
        // The quotes gate stays closed throughout, so this returns only if the edit stops the
        // pending read. Waiting for it to finish by itself would hang here.
        QCOMPARE(run(textEdit("Hello world")), Result(std::unexpect, Failure::connectionUnavailable));
        QCOMPARE(services_->quotes->ending.stopped, 1);
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::unavailable(projectA));
    }

    void anEditCancelledDuringItsReadsEndsCancelled()
    {
        services_->quotes->gate = std::make_shared<Gate>();
        std::stop_source stop;
        // Called directly because a Submission takes no stop token.
        auto running = model_->editTranscriptText(
            AudioTranscriptTextEditRequest{fileF, shownSegment(0), QStringLiteral("Hello world"), 7},
            stop.get_token());
        // Two ended transcript reads mean the write is behind and the refresh is under way, with
        // the quotes read still held.
        QTRY_COMPARE(services_->transcripts->ending.ended, 2);
        // The quotes read ends with the cancellation it was given.
        stop.request_stop();
        QCOMPARE(QCoro::waitFor(std::move(running)), Result(std::unexpect, Failure::cancelled));
        QCOMPARE(services_->quotes->ending.stopped, 1);
        // The write had gone out before the stop, so its effect is unknown to the model. The guard
        // is closed and the evidence dropped instead of returning to 7.
        QCOMPARE(model_->audioStoryRevisionGuardState(), Guard::unavailable(projectA));
        QCOMPARE(model_->audioStoryRevisionEvidence(), std::nullopt);
        QCOMPARE(shown(), AudioTranscriptState::loaded(editedTranscript()));
        QCOMPARE(model_->audioStoryMutationOwner(), std::nullopt);
    }
};

TAVLIN_TEST(AppModelTranscriptEditTest)

} // namespace app_model_transcript_edit_test

#include "AppModelTranscriptEditTest.moc"
