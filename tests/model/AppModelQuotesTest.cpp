/*
 * Drives AppModel::loadAudioQuotes against a scripted quotes service and checks which replies
 * reach audioQuotesState(). The tests build a model whose cloud audio is readable, set an outcome,
 * start a read as a task and, where timing matters, change the model while a gate holds the reply.
 * Two checks are exercised that way: one before the service is called, one before its reply is
 * published. A refused start leaves a new model idle, while a dropped reply leaves the state at
 * loading.
 */
#include "AppModelReadsTestAccess.h"

#include "support/TestRegistry.h"

namespace app_model_quotes_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

class FakeQuotes final : public AudioQuotesAPI
{
public:
    // Must be set before a read reaches the service, because the fetch dereferences it without a
    // check. It is read after the gate opens, so the value at that moment is the one returned.
    std::optional<APICallOutcome<QList<AudioQuote>>> outcome;
    std::shared_ptr<Gate> gate;
    int calls = 0;

    QCoro::Task<APICallOutcome<QList<AudioQuote>>> fetchAudioQuotes(QUuid, QUuid, std::optional<QString>,
                                                                    std::stop_token) override
    {
        // Counted before the gate, so calls == 1 tells a test that the request is in flight and
        // its reply still held.
        ++calls;
        // The local copy keeps the gate alive while the coroutine is suspended, even if the test
        // replaces the member.
        if (auto held = gate)
            co_await held->pass();
        APICallOutcome<QList<AudioQuote>> copy = *outcome;
        co_return copy;
    }
};

AudioQuote quoteOf(QUuid file, qint64 rank)
{
    // The id is new on each call, so two quotes with the same file and rank still differ; an
    // expected list has to reuse the very objects that were sent.
    return AudioQuote{
        QUuid::createUuid(), file, QStringLiteral("quote %1").arg(rank), std::nullopt, 0, 1, rank, false};
}

using Kind = AudioQuotesState::Kind;
const QString quotesFailed = QStringLiteral("audio quotes retrieval failed");

} // namespace

// The quotes read: published only while the identity it was started for is current.
class AppModelQuotesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    std::shared_ptr<FakeQuotes> quotes_;

    void build(bool withAPI = true)
    {
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        // Created even when it is not handed to the model, so tests can use quotes_ in both cases.
        quotes_ = std::make_shared<FakeQuotes>();
        if (withAPI)
            dependencies.audioQuotesAPI = quotes_;
        model_ = readableModel(std::move(dependencies));
    }
    TaskHandle read()
    {
        AppModel *model = model_.get();
        // The counters are taken here, before the task starts, and captured by value. A mutation
        // made later therefore leaves the read holding old numbers. Revision 8 is the one
        // readableModel publishes.
        const auto upload = model->audioUploadGeneration(), session = model->sessionGeneration(),
                   hydration = model->audioCloudHydrationGeneration();
        return launchTask("quotes", [=](std::stop_token stop) -> QCoro::Task<void> {
            co_await model->loadAudioQuotes(projectA, fileF, QStringLiteral("t"), upload, session, hydration,
                                            8, stop);
        });
    }

private Q_SLOTS:
    void unreadableMaterialsSendNothing_data() { addUnreadableRows(); }
    void unreadableMaterialsSendNothing()
    {
        QFETCH(ReadMutation, mutation);
        // Running without a service as well shows that readability is decided first: a missing
        // service alone would give unavailable.
        for (const bool withAPI : {true, false}) {
            build(withAPI);
            quotes_->outcome = QList<AudioQuote>{};
            mutation(*model_);
            QVERIFY(finish(read()));
            QCOMPARE(quotes_->calls, 0);
            QCOMPARE(model_->audioQuotesState().kind, Kind::idle); // not unavailable without a service
        }
    }

    void staleRepliesChangeNothing_data() { addStaleReadRows(); }
    void staleRepliesChangeNothing()
    {
        QFETCH(ReadMutation, mutation);
        for (const bool failing : {false, true}) {
            build();
            auto gate = std::make_shared<Gate>();
            quotes_->gate = gate;
            quotes_->outcome =
                failing ? APICallOutcome<QList<AudioQuote>>(std::unexpected(APIError::httpStatus(500)))
                        : APICallOutcome<QList<AudioQuote>>(QList{quoteOf(fileF, 1)});
            AppLogCapture log;
            const TaskHandle task = read();
            // The mutation has to wait until the service is reached. Made earlier, it would stop
            // the read at its start and the reply check would not be exercised.
            QVERIFY(QTest::qWaitFor([&] { return quotes_->calls == 1; }));
            QCOMPARE(model_->audioQuotesState().kind, Kind::loading);
            mutation(*model_);
            gate->open();
            QVERIFY(finish(task));
            QCOMPARE(model_->audioQuotesState().kind, Kind::loading);
            // A stale failure is not logged either; the HTTP 500 pass would otherwise leave a line
            // here.
            QVERIFY(log.lines().isEmpty());
        }
    }

    void aCancelledTaskDropsTheReply()
    {
        build();
        auto gate = std::make_shared<Gate>();
        quotes_->gate = gate;
        quotes_->outcome = QList{quoteOf(fileF, 1)};
        const TaskHandle task = read();
        QVERIFY(QTest::qWaitFor([&] { return quotes_->calls == 1; }));
        // Cancelled before the gate opens, so a good reply arrives for a task already asked to
        // stop while the model itself is unchanged.
        task.cancel();
        gate->open();
        QVERIFY(finish(task));
        QCOMPARE(model_->audioQuotesState().kind, Kind::loading);
    }

    void repliesWhileCurrent()
    {
        build(false);
        QVERIFY(finish(read()));
        QCOMPARE(model_->audioQuotesState().kind, Kind::unavailable);

        build();
        // A missing revision does not block the read, since the resolved audio still names
        // revision 8.
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) { d.revision.reset(); });
        quotes_->outcome = QList<AudioQuote>{};
        QVERIFY(finish(read()));
        QCOMPARE(model_->audioQuotesState(), (AudioQuotesState{Kind::loaded, {}}));

        const QList<AudioQuote> received{quoteOf(fileF, 3), quoteOf(fileF, 1)};
        quotes_->outcome = received;
        QVERIFY(finish(read()));
        QCOMPARE(model_->audioQuotesState().quotes, received); // in the order received

        // One quote of another file spoils the reply. The state was loaded before this read, so
        // loading also shows that a read publishes loading when it starts.
        quotes_->outcome = QList{quoteOf(fileF, 1), quoteOf(fileG, 2)};
        QVERIFY(finish(read()));
        QCOMPARE(model_->audioQuotesState().kind, Kind::loading); // dropped whole

        {
            AppLogCapture log;
            quotes_->outcome = std::unexpected(APICallError{Cancelled{}});
            QVERIFY(finish(read()));
            QCOMPARE(model_->audioQuotesState().kind, Kind::idle);
            quotes_->outcome = std::unexpected(APICallError{APIError::unauthorized});
            const auto session = model_->sessionGeneration();
            QVERIFY(finish(read()));
            QCOMPARE(model_->audioQuotesState().kind, Kind::unavailable);
            QCOMPARE(model_->sessionGeneration(), session);
            // The capture spans both failures, so a single line means that the cancelled call
            // logged nothing. The unauthorized one logs and leaves the session generation as it
            // was.
            QCOMPARE(log.lines(), QStringList{quotesFailed});
        }
    }
};

TAVLIN_TEST(AppModelQuotesTest)

} // namespace app_model_quotes_test

#include "AppModelQuotesTest.moc"
