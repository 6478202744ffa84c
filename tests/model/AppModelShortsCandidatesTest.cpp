/*
 * Drives AppModel's Shorts candidates generation against a scripted summary service, token store
 * and sleep clock, with no network and no real waiting. Each test calls build() for a new model
 * that shows a loaded summary of fileF, scripts the service's acceptance and receipts, then calls
 * generateAudioShorts(). The model sends one request, polls for receipts until one is completed or
 * fails, and merges the candidates into the shown summary. Tests read the outcome from the
 * generation state, the shown summary and the counters in the fakes. Receipts must be scripted
 * before a test lets the model reach a poll.
 */
#include "AppModelPinsTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "api/operations/MaterialSummaryOperations.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <deque>

namespace app_model_shorts_candidates_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using State = AudioShortsGenerationState;
using Accepted = APICallOutcome<AudioStorySummaryAccepted>;
using Receipt = APICallOutcome<AudioStorySummaryRequestReceipt>;
using Mutation = std::function<void(AppModel &)>;

// The default acceptance and the default receipts share this id, so they match unless a test
// passes another one.
const QUuid requestR{QStringLiteral("{12121212-0000-4000-8000-000000000005}")};

// A nullopt and an empty list mean different things here: a completed receipt without a list makes
// the generation fail, while an empty list is merged as a valid result.
AudioMaterialSummary summaryOf(QUuid file, std::optional<QList<JSONValue>> candidates)
{
    AudioMaterialSummary summary;
    summary.fileID = file;
    summary.shortsCandidates = std::move(candidates);
    return summary;
}

// The defaults describe a receipt that fits the accepted request. A test overrides one argument at
// a time, so a rejection can be traced to that one difference.
Receipt receiptOf(AudioStorySummaryRequestStatus status,
                  std::optional<AudioMaterialSummary> summary = std::nullopt, QUuid id = requestR,
                  QString type = QStringLiteral("shorts"))
{
    return AudioStorySummaryRequestReceipt{id, std::move(type), status, 4, std::move(summary)};
}

// Uses fileF because that is the file of the transcript build() loads; a completed receipt for
// fileG is rejected.
Receipt completed(QList<JSONValue> candidates)
{
    return receiptOf(AudioStorySummaryRequestStatus::completed, summaryOf(fileF, std::move(candidates)));
}

// Answers the model from scripted values and counts the calls. The start and the polling are
// separate calls, so a test can break either one while the other stays valid.
class FakeShortsService final : public AudioMaterialSummaryAPI
{
public:
    Accepted accepted =
        AudioStorySummaryAccepted{QStringLiteral("processing"), QStringLiteral("shorts"), requestR};
    std::deque<Receipt> receipts; // the last one repeats
    // When set, it holds each poll open until the test opens it, which gives the test time to
    // change the model in the middle of a request.
    std::shared_ptr<Gate> pollGate;
    int requests = 0, polls = 0;

    QCoro::Task<APICallOutcome<std::optional<AudioMaterialSummary>>> storySummary(QUuid, QUuid, QString,
                                                                                  std::stop_token) override
    {
        // The plain read has no scripted answer, so new candidates can reach the model only
        // through a receipt.
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<Accepted> requestStorySummary(QUuid, QUuid, QString type, QString, std::stop_token) override
    {
        ++requests;
        // The type is compared exactly. A model that asked for another kind of summary would get a
        // validation error and end in failed.
        if (type != QStringLiteral("shorts"))
            co_return std::unexpected(APICallError{APIError::validation});
        Accepted copy = accepted;
        co_return copy;
    }
    QCoro::Task<Receipt> storySummaryRequest(QUuid, QUuid, QUuid, QString, std::stop_token) override
    {
        // Counted before the gate, so a test can wait for polls to reach 1 and know that the poll
        // has begun while its answer is still held.
        ++polls;
        // The local copy keeps the gate alive while the coroutine is suspended, even if pollGate
        // is replaced meanwhile.
        if (auto held = pollGate)
            co_await held->pass();
        // Calling front() on an empty deque is undefined behaviour, so receipts needs at least one
        // entry here. With {processing, completed} the first poll takes processing and later polls
        // keep getting completed.
        Receipt copy = receipts.front();
        if (receipts.size() > 1)
            receipts.pop_front();
        co_return copy;
    }
};

} // namespace

// The Shorts candidates request: start checks, polling, merge, and requests that were superseded.
class AppModelShortsCandidatesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    std::shared_ptr<FakeShortsService> service_;
    std::shared_ptr<ScriptedTokenStore> tokens_;
    QList<std::uint64_t> sleeps_;

    // Replaces the model and all fakes, so counters start at zero even when one test calls it
    // twice. withAPI = false leaves the service out of the dependencies, but service_ still exists
    // so that its request count can be read.
    void build(bool withAPI = true)
    {
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("t");
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        service_ = std::make_shared<FakeShortsService>();
        if (withAPI)
            dependencies.audioMaterialSummaryAPI = service_;
        sleeps_.clear();
        // Records the attempt number and returns at once, so a full run of sixty polls takes no
        // real time. A stop request is reported as cancelled, as a real sleep would have to do
        // when interrupted.
        dependencies.clocks.audioShortsGenerationSleep =
            [this](std::uint64_t attempt, std::stop_token stop) -> QCoro::Task<Cancellable<void>> {
            sleeps_ << attempt;
            if (stop.stop_requested())
                co_return std::unexpected(cancelled);
            co_return {};
        };
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
        AudioTranscript transcript;
        transcript.fileID = fileF;
        model_->setAudioTranscriptState(AudioTranscriptState::loaded(transcript));
        // The shown summary has themes and a full text besides the old candidates, so a merge that
        // overwrites too much becomes visible.
        AudioMaterialSummary shown = summaryOf(fileF, QList<JSONValue>{JSONValue("old")});
        shown.themes = {JSONValue("theme")};
        shown.fullSummary = QStringLiteral("full");
        auto &content = AppModelPinsTestAccess::content(*model_);
        // The summary counts as belonging to the selected project only through this id; start
        // checks fail when it is empty or names another project.
        content.materialSummaryProjectID = projectA;
        content.materialSummaryState = {AudioMaterialSummaryState::Kind::loaded, shown};
    }
    // Runs the event loop until the state leaves generating, and returns false on timeout. It is
    // also true for failed or for a run that never started, so callers compare the exact state
    // afterwards.
    bool settle()
    {
        return QTest::qWaitFor([&] { return model_->audioShortsGenerationState() != State::generating; });
    }
    const std::optional<AudioMaterialSummary> &shownSummary() const
    {
        return model_->audioMaterialSummaryState().summary;
    }

private Q_SLOTS:
    void startChecksFailWithoutRequest_data()
    {
        QTest::addColumn<Mutation>("mutation");
        QTest::addColumn<bool>("withAPI");
        const auto transcript = [](AudioTranscriptState::Kind kind) {
            // Sets only the kind and no transcript, as in the states before a transcript is loaded
            // or when there is none.
            return Mutation([kind](AppModel &m) { m.setAudioTranscriptState({kind, std::nullopt}); });
        };
        QTest::newRow("no service") << Mutation([](AppModel &) {}) << false;
        QTest::newRow("no project") << Mutation([](AppModel &m) {
            AppModelPinsTestAccess::projects(m).selectedProjectID.reset();
        }) << true;
        QTest::newRow("transcript idle") << transcript(AudioTranscriptState::Kind::idle) << true;
        QTest::newRow("transcript loading") << transcript(AudioTranscriptState::Kind::loading) << true;
        QTest::newRow("transcript unavailable")
            << transcript(AudioTranscriptState::Kind::unavailable) << true;
        QTest::newRow("no summary") << Mutation([](AppModel &m) {
            // Clears only the project id. The summary itself stays loaded, so the start must look
            // at both.
            AppModelPinsTestAccess::content(m).materialSummaryProjectID.reset();
        }) << true;
        QTest::newRow("summary of another project") << Mutation([](AppModel &m) {
            AppModelPinsTestAccess::content(m).materialSummaryProjectID = projectB;
        }) << true;
    }
    void startChecksFailWithoutRequest()
    {
        QFETCH(Mutation, mutation);
        QFETCH(bool, withAPI);
        build(withAPI);
        mutation(*model_);
        // Taken before the call because a refused start must not advance the generation, only set
        // the state to failed.
        const auto generation = model_->audioShortsGenerationGeneration();
        model_->generateAudioShorts();
        QCOMPARE(model_->audioShortsGenerationState(), State::failed);
        QCOMPARE(model_->audioShortsGenerationGeneration(), generation);
        // Gives the event loop time to run a task that was started by mistake; without it the zero
        // counts below could pass too early.
        QTest::qWait(20);
        QCOMPARE(tokens_->reads, 0);
        QCOMPARE(service_->requests, 0);
    }

    void mergeReplacesOnlyTheCandidates()
    {
        build();
        service_->receipts = {receiptOf(AudioStorySummaryRequestStatus::processing),
                              completed({JSONValue("new")})};
        model_->generateAudioShorts();
        // The state changes inside the call itself, before the event loop runs again.
        QCOMPARE(model_->audioShortsGenerationState(), State::generating);
        QVERIFY(settle());
        QCOMPARE(model_->audioShortsGenerationState(), State::idle);
        // One sleep per poll, numbered from 0: attempt 0 belongs to the processing receipt and
        // attempt 1 to the completed one.
        QCOMPARE(sleeps_, (QList<std::uint64_t>{0, 1}));
        QVERIFY(shownSummary());
        QCOMPARE(shownSummary()->shortsCandidates, (QList<JSONValue>{JSONValue("new")}));
        QCOMPARE(shownSummary()->themes, (QList<JSONValue>{JSONValue("theme")}));
        QCOMPARE(shownSummary()->fullSummary, QStringLiteral("full"));
        QVERIFY(model_->audioShortsGenerationTask().isFinished());

        // A summary of another file is replaced whole; an empty list is a list.
        build();
        AppModelPinsTestAccess::content(*model_).materialSummaryState.summary->fileID = fileG;
        service_->receipts = {completed({})};
        model_->generateAudioShorts();
        QVERIFY(settle());
        QCOMPARE(model_->audioShortsGenerationState(), State::idle);
        // Compares the whole summary: the themes and full text of fileG must be gone, and the
        // candidates must be an empty list, not nullopt.
        QCOMPARE(shownSummary(), summaryOf(fileF, QList<JSONValue>{}));
        QCOMPARE(model_->audioMaterialSummaryProjectID(), projectA);
    }

    void invalidRepliesFail_data()
    {
        QTest::addColumn<Accepted>("accepted");
        QTest::addColumn<Receipt>("receipt");
        const Accepted good =
            AudioStorySummaryAccepted{QStringLiteral("processing"), QStringLiteral("shorts"), requestR};
        // Rows with a broken acceptance carry this valid receipt, so a model that skipped the
        // acceptance check would end in idle with new candidates and the test would notice.
        const Receipt done = completed({JSONValue("new")});
        const auto accepted = [](QString status, QString type, std::optional<QUuid> id) {
            return Accepted(AudioStorySummaryAccepted{std::move(status), std::move(type), id});
        };
        // A status made only of white space counts as missing.
        QTest::newRow("blank status")
            << accepted(QStringLiteral(" \n"), QStringLiteral("shorts"), requestR) << done;
        QTest::newRow("type case") << accepted(QStringLiteral("ok"), QStringLiteral("Shorts"), requestR)
                                   << done;
        QTest::newRow("type spaces") << accepted(QStringLiteral("ok"), QStringLiteral(" shorts"), requestR)
                                     << done;
        QTest::newRow("no request id")
            << accepted(QStringLiteral("ok"), QStringLiteral("shorts"), std::nullopt) << done;
        QTest::newRow("acceptance error")
            << Accepted(std::unexpected(APICallError{APIError::httpStatus(500)})) << done;
        QTest::newRow("other request")
            << good
            << receiptOf(AudioStorySummaryRequestStatus::processing, std::nullopt, QUuid::createUuid());
        QTest::newRow("other type") << good
                                    << receiptOf(AudioStorySummaryRequestStatus::processing, std::nullopt,
                                                 requestR, QStringLiteral("story"));
        QTest::newRow("no summary") << good << receiptOf(AudioStorySummaryRequestStatus::completed);
        // The summary is present but its candidate list is nullopt, unlike the row below, where
        // the list exists but the file is wrong.
        QTest::newRow("no candidates")
            << good << receiptOf(AudioStorySummaryRequestStatus::completed, summaryOf(fileF, std::nullopt));
        QTest::newRow("other file") << good
                                    << receiptOf(AudioStorySummaryRequestStatus::completed,
                                                 summaryOf(fileG, QList<JSONValue>{}));
        QTest::newRow("request failure")
            << good
            << Receipt(std::unexpected(APICallError{AudioStorySummaryRequestFailure::generationFailed}));
    }
    void invalidRepliesFail()
    {
        QFETCH(Accepted, accepted);
        QFETCH(Receipt, receipt);
        build();
        service_->accepted = accepted;
        service_->receipts = {receipt};
        // Whole state before the request. A rejected reply must leave the old candidates, themes
        // and text on screen.
        const AudioMaterialSummaryState before = model_->audioMaterialSummaryState();
        model_->generateAudioShorts();
        QVERIFY(settle());
        QCOMPARE(model_->audioShortsGenerationState(), State::failed);
        QCOMPARE(model_->audioMaterialSummaryState(), before);
        QVERIFY(model_->audioShortsGenerationTask().isFinished());
    }

    void sixtyProcessingPollsFail()
    {
        build();
        // The single receipt repeats, so the request never completes and only the poll limit can
        // end it.
        service_->receipts = {receiptOf(AudioStorySummaryRequestStatus::processing)};
        model_->generateAudioShorts();
        QVERIFY(settle());
        QCOMPARE(model_->audioShortsGenerationState(), State::failed);
        // Attempts run from 0 to 59. After the sixtieth processing receipt the model gives up
        // without another sleep.
        QCOMPARE(service_->polls, 60);
        QCOMPARE(sleeps_.size(), 60);
        QCOMPARE(sleeps_.back(), 59u);
    }

    void supersededRequestPublishesNothing_data()
    {
        QTest::addColumn<Mutation>("mutation");
        QTest::addColumn<State>("state");
        // A second press during a running request sets failed at once, and the first request's
        // late result must not turn that into idle. In the other rows the state stays generating,
        // because the outdated request may no longer write it.
        QTest::newRow("pressed again")
            << Mutation([](AppModel &m) { m.generateAudioShorts(); }) << State::failed;
        QTest::newRow("other project")
            << Mutation([](AppModel &m) { m.setSelectedProjectID(projectB); }) << State::generating;
        QTest::newRow("session") << Mutation([](AppModel &m) {
            ++AppModelPinsTestAccess::session(m).generation;
        }) << State::generating;
        QTest::newRow("transcript of another file") << Mutation([](AppModel &m) {
            AudioTranscript transcript;
            transcript.fileID = fileG;
            m.setAudioTranscriptState(AudioTranscriptState::loaded(transcript));
        }) << State::generating;
    }
    void supersededRequestPublishesNothing()
    {
        QFETCH(Mutation, mutation);
        QFETCH(State, state);
        // Both outcomes are tried: a late success could replace the candidates, and a late error
        // could set failed.
        for (const bool failing : {false, true}) {
            build();
            service_->pollGate = std::make_shared<Gate>();
            service_->receipts = {failing ? Receipt(std::unexpected(APICallError{APIError::httpStatus(500)}))
                                          : completed({JSONValue("new")})};
            model_->generateAudioShorts();
            // The mutation must come after the poll has begun, otherwise the test would cover a
            // request stopped at an earlier step.
            QTRY_COMPARE(service_->polls, 1);
            mutation(*model_);
            QCOMPARE(model_->audioShortsGenerationState(), state);
            // Taken after the mutation, so a change made by the mutation itself is not mistaken
            // for a result of the old request.
            const AudioMaterialSummaryState summary = model_->audioMaterialSummaryState();
            service_->pollGate->open();
            // Lets the released poll resume and run to its end before the state is compared again.
            QTest::qWait(30);
            QCOMPARE(model_->audioShortsGenerationState(), state);
            QCOMPARE(model_->audioMaterialSummaryState(), summary);
        }
    }

    // A missing token ends in its removal from the store, with no request sent. The model does not
    // report this as a failed generation.
    void unauthorizedLeavesStateForSessionReset()
    {
        build();
        tokens_->token = QString();
        model_->generateAudioShorts();
        QTRY_VERIFY(tokens_->removals > 0);
        QCOMPARE(service_->requests, 0);
        QVERIFY(model_->audioShortsGenerationState() != State::failed);
    }
};

TAVLIN_TEST(AppModelShortsCandidatesTest)

} // namespace app_model_shorts_candidates_test

#include "AppModelShortsCandidatesTest.moc"
