/*
 * Drives the store through whole runs with no network: a scripted stream operation, a token store
 * with a preset answer and a set of recorded model callbacks stand in for its surroundings. A run
 * goes from a selected moment through token, stream events and confirmation, and ends in a state
 * the tests compare along with the attempt records and request counts. Those records outlive a
 * reset, so several tests reset and select again to see what a moment still remembers. The store
 * works in coroutines, so tests must spin the event loop before reading a result. The first tests
 * need no run and check decoding, selecting and resetting alone.
 */
#include "content/AudioShortGenerationStore.h"
#include "api/TokenStore.h"
#include "support/FakeAudioShortGenerationAPI.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroSignal>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace audio_short_generation_store_test {

using namespace tavlin;

using tavlin::test::FakeAudioShortGenerationAPI;
using Store = AudioShortGenerationStore;
using State = AudioShortGenerationStore::State;
using FailureKind = ScenarioGenerationFailure::Kind;
using Event = ScenarioGenerationEvent;

namespace {

// Bad JSON here is a mistake in a test literal, so qFatal ends the whole test program instead of
// failing one case. The value is dereferenced only past that check.
JSONValue parsed(const QByteArray &json)
{
    std::expected<JSONValue, JSONError> value = JSONValue::fromJson(json);
    if (!value)
        qFatal("bad fixture: %s", json.constData());
    return *value;
}

// The JSON must be an array, since the result of asArray() is dereferenced directly. The parsed
// value is a named local so that the array is still alive while both iterators copy from it.
QList<JSONValue> listOf(const QByteArray &json)
{
    const JSONValue value = parsed(json);
    const JSONValue::Array &array = *value.asArray();
    return QList<JSONValue>(array.begin(), array.end());
}

// The ids are fixed, so two owners built from equal candidate lists compare equal. Fields not set
// here keep their defaults; pinnedOwner() adds the pins that the run tests use.
AudioShortGenerationOwner ownerOf(QList<JSONValue> candidates)
{
    AudioShortGenerationOwner owner;
    owner.sessionGeneration = 3;
    owner.projectID = QUuid(QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001"));
    owner.fileID = QUuid(QStringLiteral("ffffffff-0000-4000-8000-000000000003"));
    owner.candidates = std::move(candidates);
    return owner;
}

// Two different ids, so that a test can tell which of two done events the store believed.
const QUuid storyA(QStringLiteral("5a5a5a5a-0000-4000-8000-00000000000a"));
const QUuid storyB(QStringLiteral("5b5b5b5b-0000-4000-8000-00000000000b"));

Event beat(int position)
{
    return {Event::Beat{position, {}, {}, {}, {}}};
}
Event done(QString storyID, qint64 beats)
{
    return {Event::Done{std::move(storyID), beats}};
}
// Writes the id without braces, the form the store accepts. The braced form has to go through the
// QString overload, as one row of howARunEnds_data does.
Event done(const QUuid &storyID, qint64 beats)
{
    return done(storyID.toString(QUuid::WithoutBraces), beats);
}
Event errorEvent(FailureKind kind)
{
    return {Event::Error{ScenarioGenerationFailure::of(kind)}};
}

// Each call with the same session builds an equal owner, so a test can rebuild it later and still
// match older records. Passing 4 instead of 3 gives the same material under another session.
AudioShortGenerationOwner pinnedOwner(std::uint64_t session = 3)
{
    AudioShortGenerationOwner owner = ownerOf(listOf(
        R"([{"text": "first", "estimated_duration_seconds": 20}, {"text": "second", "speaker": "Ann"}])"));
    owner.sessionGeneration = session;
    owner.generationPins = {QUuid(QStringLiteral("11111111-0000-4000-8000-000000000001")),
                            QUuid(QStringLiteral("22222222-0000-4000-8000-000000000002")), 4,
                            QUuid(QStringLiteral("33333333-0000-4000-8000-000000000003"))};
    return owner;
}

// The index counts decoded candidates, not raw list entries, and must be within that list. The
// speakers offered are the ones the exclusion test picks from.
AudioShortGenerationSelection selectionOf(const AudioShortGenerationOwner &owner, qsizetype candidate = 0)
{
    return {owner,
            AudioShortCandidate::candidates(owner.candidates)[candidate],
            QStringLiteral("wedding"),
            {QStringLiteral("Ann"), QStringLiteral("Ben")}};
}

// What the fake stream operation answers with.
struct Script
{
    QList<Event> events;
    // Set for a stream that fails to open; the rows that use it script no events. A failure after
    // opening goes in `ending` instead.
    std::optional<AudioShortGenerationOpenFailure> openFailure;
    std::optional<ScenarioGenerationEventStreamFailure> ending; // none: the stream ends normally
};

// The model's three answers, with what they were asked. confirmShort answers `confirms`, after
// `release` fires when `holdConfirmation` is set.
struct ModelAnswers
{
    // The owner the model holds as current. Tests change or clear it between steps to make the
    // store's selection stale.
    std::optional<AudioShortGenerationOwner> current;
    bool confirms = true;
    bool holdConfirmation = false;
    // Nothing in this struct starts the timer, so a held confirmation waits until the test does.
    // Being a QObject, it also makes the struct impossible to copy, which suits callbacks that
    // capture `this`.
    QTimer release;
    QList<QUuid> confirmed;
    int unauthorized = 0;

    // The callbacks point back into this object, so it must stay alive for as long as they may be
    // called.
    AudioShortGenerationCallbacks callbacks()
    {
        AudioShortGenerationCallbacks made;
        // Compares by value. An empty `current` equals no owner, so clearing it makes every owner
        // stale.
        made.isOwnerCurrent = [this](const AudioShortGenerationOwner &owner) { return current == owner; };
        // The captured `this` lives in the closure, not in the coroutine frame, so the closure
        // must last until the coroutine finishes. The story id is taken by value and is therefore
        // kept in the frame across the wait. The stop token is ignored: a stop request alone does
        // not change the answer.
        made.confirmShort = [this](AudioShortGenerationOwner, QUuid storyID,
                                   std::stop_token) -> QCoro::Task<bool> {
            // Recorded before any waiting, so a test can watch `confirmed` to learn that
            // confirmation has begun while its answer is still held back.
            confirmed.append(storyID);
            if (holdConfirmation)
                co_await qCoro(&release, &QTimer::timeout);
            co_return confirms;
        };
        made.onUnauthorized = [this](const AudioShortGenerationOwner &) { ++unauthorized; };
        return made;
    }
};

// Hands out a fixed token, possibly none or empty.
class FixedTokenStore final : public TokenStore
{
public:
    // None and an empty string are separate cases, and withoutATokenNothingIsSent covers both.
    std::optional<QString> token;
    QCoro::Task<TokenStoreResult<std::optional<QString>>> read() override
    {
        std::optional<QString> copy = token;
        co_return copy;
    }
    // Saving and removing report success but leave `token` as it is.
    QCoro::Task<TokenStoreResult<void>> save(QString) override { co_return {}; }
    QCoro::Task<TokenStoreResult<void>> remove() override { co_return {}; }
};

// A store over the fake stream operation, signed in, with a moment of pinnedOwner() selected.
struct Fixture
{
    // Members are initialised in declaration order, so the API and the token store must stay above
    // the store that is built from them.
    std::shared_ptr<FakeAudioShortGenerationAPI> api = std::make_shared<FakeAudioShortGenerationAPI>();
    std::shared_ptr<FixedTokenStore> tokens = std::make_shared<FixedTokenStore>();
    Store store{api, tokens};
    ModelAnswers model;

    // The current owner has to be set before the selection is made from it. Both then hold equal
    // owners, so the store finds its selection current until a test changes the model.
    explicit Fixture(std::optional<QString> token = QStringLiteral("secret"))
    {
        tokens->token = std::move(token);
        model.current = pinnedOwner();
        store.select(selectionOf(*model.current));
    }
    // Starts a run and waits until it has ended.
    bool generate()
    {
        // True means that no run is active, not that one took place: when the store refuses to
        // start, the wait succeeds at once. The test of the settings relies on this for its
        // refused rows. False means the run was still going after five seconds.
        store.generate(model.callbacks());
        return QTest::qWaitFor([this] { return !store.isGenerating(); }, 5000);
    }
};

} // namespace

} // namespace audio_short_generation_store_test
// The macro specialises a Qt template and must stand at global scope, which is why the namespace
// is closed before it and reopened after. It also has to come before the first use of Script as a
// test data column.
Q_DECLARE_METATYPE(audio_short_generation_store_test::Script)

namespace audio_short_generation_store_test {

// The Short candidates read from the summary's loose list, and how the store takes up a moment.
class AudioShortGenerationStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Ids are raw positions, not positions among the survivors. Entry 0 is a number, entry 1 has
    // blank text and entry 3 is a bare string, so only entry 2 remains and its id is 2. Its text
    // is trimmed and 12.5 becomes 13.
    void candidatesKeepTheirPositionInTheRawList()
    {
        const QList<AudioShortCandidate> decoded = AudioShortCandidate::candidates(listOf(
            R"([7, {"text": "   "}, {"text": "  word \n", "estimated_duration_seconds": 12.5}, "plain"])"));
        QCOMPARE(decoded.size(), 1);
        QCOMPARE(decoded[0].id, qint64(2));
        QCOMPARE(decoded[0].text, QStringLiteral("word"));
        QCOMPARE(decoded[0].suggestedDuration, qint64(13));
        QCOMPARE(decoded[0].category, std::nullopt);
    }

    // Qt Test runs the slot of the same name once per row. Numbers end up within 10 to 60, so 9.4
    // gives 10 and 60.5 gives 60. Values that are not numbers give 30, not the minimum.
    void suggestedDurationIsRoundedAndBounded_data()
    {
        QTest::addColumn<QByteArray>("duration");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("below the minimum") << QByteArray("9.4") << qint64(10);
        QTest::newRow("above the maximum") << QByteArray("60.5") << qint64(60);
        QTest::newRow("negative") << QByteArray("-3") << qint64(10);
        QTest::newRow("half rounds up") << QByteArray("35.5") << qint64(36);
        QTest::newRow("just under a half") << QByteArray("45.49") << qint64(45);
        // Far beyond the range of qint64, so the bound has to be applied while the value is still
        // a double; converting first would be undefined behaviour.
        QTest::newRow("huge") << QByteArray("1e300") << qint64(60);
        // Text is not parsed as a number. The result is 30 and not 45.
        QTest::newRow("a string") << QByteArray("\"45\"") << qint64(30);
        QTest::newRow("a boolean") << QByteArray("true") << qint64(30);
        QTest::newRow("null") << QByteArray("null") << qint64(30);
    }
    void suggestedDurationIsRoundedAndBounded()
    {
        QFETCH(QByteArray, duration);
        QFETCH(qint64, seconds);
        // The row's bytes are spliced in unquoted, so a row can supply any JSON value, including a
        // string with its own quotes.
        const auto candidate = AudioShortCandidate::decode(
            0, parsed(R"({"text": "x", "estimated_duration_seconds": )" + duration + "}"));
        QVERIFY(candidate);
        QCOMPARE(candidate->suggestedDuration, seconds);
    }

    // Category, reason and speaker follow one rule: a string is kept exactly as given, anything
    // else counts as absent. An empty string stays distinct from none, and spaces survive, unlike
    // in the candidate's main text.
    void optionalTextsAreTakenOnlyFromStrings_data()
    {
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("a number") << QByteArray("7") << std::optional<QString>();
        QTest::newRow("empty string") << QByteArray(R"("")") << std::optional(QString(""));
        QTest::newRow("untrimmed") << QByteArray(R"(" hook ")") << std::optional(QStringLiteral(" hook "));
    }
    void optionalTextsAreTakenOnlyFromStrings()
    {
        QFETCH(QByteArray, category);
        QFETCH(std::optional<QString>, expected);
        const QByteArray json = R"({"text": "x", "category": )" + category + R"(, "reason": )" + category +
                                R"(, "speaker": )" + category + "}";
        const auto candidate = AudioShortCandidate::decode(0, parsed(json));
        QVERIFY(candidate);
        QCOMPARE(candidate->category, expected);
        QCOMPARE(candidate->reason, expected);
        QCOMPARE(candidate->speaker, expected);
    }

    // A refused selection is not a no-op: it clears the old settings and renews the epoch, leaving
    // only the duration.
    void selectKeepsOnlyAMomentItsOwnerOffers()
    {
        const AudioShortGenerationOwner owner =
            ownerOf(listOf(R"([{"text": "first"}, {"text": "second", "estimated_duration_seconds": 44}])"));
        const AudioShortCandidate second = AudioShortCandidate::candidates(owner.candidates)[1];
        Store store{std::make_shared<FakeAudioShortGenerationAPI>(), std::make_shared<FixedTokenStore>()};
        // These settings are made first so that their clearing can be seen below, and the epoch is
        // read after them to show that select() itself changes it.
        store.setDirection(QStringLiteral("warmer"));
        store.setExcludedSpeakers({QStringLiteral("Ann")});
        store.setDurationSeconds(25);
        const QUuid epoch = store.epoch();

        // Only the duration differs, 45 against the offered 44, while id and text still match. The
        // refusal shows that the whole candidate is compared with the owner's list.
        AudioShortCandidate changed = second;
        changed.suggestedDuration = 45;
        store.select({owner, changed, QStringLiteral("wedding"), {QStringLiteral("Ann")}});
        QVERIFY(!store.selection());
        QVERIFY(store.epoch() != epoch);
        QCOMPARE(store.state(), AudioShortGenerationStore::State{});
        QCOMPARE(store.durationSeconds(), qint64(25)); // a refused moment leaves the duration alone
        QVERIFY(store.direction().isEmpty());
        QVERIFY(store.excludedSpeakers().isEmpty());

        const AudioShortGenerationSelection selection{owner, second, QStringLiteral("wedding"), {}};
        store.select(selection);
        QCOMPARE(store.selection(), std::optional(selection));
        // An accepted moment brings its own suggested duration, so 44 replaces the 25 set by hand.
        QCOMPARE(store.durationSeconds(), qint64(44));
        QCOMPARE(store.completedStoryID(), std::nullopt);
        QCOMPARE(store.receivedBeats(), qint64(0));
    }

    void resetForgetsTheMomentButKeepsTheDuration()
    {
        const AudioShortGenerationOwner owner =
            ownerOf(listOf(R"([{"text": "only", "estimated_duration_seconds": 50}])"));
        Store store{std::make_shared<FakeAudioShortGenerationAPI>(), std::make_shared<FixedTokenStore>()};
        store.select(
            {owner, AudioShortCandidate::candidates(owner.candidates)[0], QStringLiteral("event"), {}});
        store.setDirection(QStringLiteral("short"));
        // Created after select() and setDirection(), so the spy counts signals from reset() alone.
        // One signal covers all the fields it clears.
        QSignalSpy changed(&store, &AudioShortGenerationStore::changed);
        const QUuid epoch = store.epoch();

        store.reset();
        QVERIFY(!store.selection());
        QVERIFY(store.epoch() != epoch);
        QVERIFY(store.direction().isEmpty());
        QCOMPARE(store.durationSeconds(), qint64(50));
        QCOMPARE(changed.count(), 1);
    }

    void aShortIsSentReadConfirmedAndCreated()
    {
        Fixture f;
        // The positions arrive out of order on purpose. The received count is the highest position
        // seen plus one: beat 0 gives 1, beat 2 gives 3, and the late beat 1 leaves it at 3.
        f.api->events = {beat(0), beat(2), beat(1), done(storyA, 3)};
        f.store.setExcludedSpeakers({QStringLiteral("Ben"), QStringLiteral("Ann")});
        f.store.setDirection(QStringLiteral("  warmer\n"));
        // Starts with the count before the run and grows only when the count differs from the last
        // entry, because changed() also reports other changes. Hence 0, 1, 3 with no repeats.
        QList<qint64> beats{f.store.receivedBeats()};
        QObject::connect(&f.store, &Store::changed, [&] {
            if (beats.last() != f.store.receivedBeats())
                beats.append(f.store.receivedBeats());
        });
        QVERIFY(f.generate());

        QCOMPARE(f.store.state(), State::created(storyA));
        QCOMPARE(f.store.completedStoryID(), std::optional(storyA));
        QCOMPARE(beats, (QList<qint64>{0, 1, 3}));
        QCOMPARE(f.api->calls.size(), 1);
        const AudioShortGenerationRequest &sent = f.api->calls[0].request;
        QCOMPARE(f.api->calls[0].token, std::optional(QStringLiteral("secret")));
        QCOMPARE(sent.selection, *f.store.selection());
        QCOMPARE(sent.durationSeconds, qint64(20));
        // The request lists Ann before Ben although they were given the other way round above.
        QCOMPARE(sent.excludedSpeakers, (QStringList{QStringLiteral("Ann"), QStringLiteral("Ben")}));
        QCOMPARE(sent.direction, std::optional(QStringLiteral("warmer")));
        QCOMPARE(f.model.confirmed, QList{storyA});
        // The record stays after success, together with the story it led to.
        QCOMPARE(f.store.attempts().size(), 1);
        QCOMPARE(f.store.attempts()[0].storyID, std::optional(storyA));
        // Created: the primary action is done with this moment.
        QVERIFY(!f.store.canGenerate());
    }

    // How a run ends: the state, whether the service named a story, whether the moment stays
    // blocked by its attempt, and whether the model heard of an unauthorized reply.
    void howARunEnds_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<bool>("confirms");
        QTest::addColumn<State>("state");
        QTest::addColumn<std::optional<QUuid>>("story");
        QTest::addColumn<bool>("attemptKept");
        QTest::addColumn<int>("unauthorized");
        using Open = std::optional<AudioShortGenerationOpenFailure>;
        using Ending = std::optional<ScenarioGenerationEventStreamFailure>;
        const std::optional<QUuid> none;
        const State incompatible = State::failed(FailureKind::incompatibleResponse);
        const State connection = State::failed(FailureKind::connection);
        const State authorization = State::failed(FailureKind::authorization);

        // The request went out and no story was named, so the outcome is unknown and the attempt
        // stays to block a second request.
        QTest::newRow("ends without done")
            << Script{QList{beat(0)}, Open(), Ending()} << true << incompatible << none << true << 0;
        // A done event that reports zero beats fails the run, yet its story id is remembered and
        // can still be confirmed later.
        QTest::newRow("done without beats") << Script{QList{done(storyA, 0)}, Open(), Ending()} << true
                                            << incompatible << std::optional(storyA) << true << 0;
        // A second done event makes the reply unacceptable even though the first was well formed.
        // The later id must not replace the first.
        QTest::newRow("a second done keeps the first id")
            << Script{QList{done(storyA, 2), done(storyB, 2)}, Open(), Ending()} << true << incompatible
            << std::optional(storyA) << true << 0;
        // toString() adds braces by default. The id is refused in that form, so no story is known
        // and the outcome counts as unknown.
        QTest::newRow("done with braces is not a UUID text")
            << Script{QList{done(storyA.toString(), 2)}, Open(), Ending()} << true << incompatible << none
            << true << 0;
        // The stream itself was fine here; the model's answer of false fails the run. The story id
        // stays, so confirmation can be tried again.
        QTest::newRow("not confirmed") << Script{QList{done(storyA, 2)}, Open(), Ending()} << false
                                       << incompatible << std::optional(storyA) << true << 0;
        // Shares its state with the unauthorized row below, but does not call onUnauthorized. Both
        // drop the attempt, which leaves the moment free.
        QTest::newRow("forbidden") << Script{QList<Event>(), Open(APIError::forbidden), Ending()} << true
                                   << authorization << none << false << 0;
        QTest::newRow("unauthorized") << Script{QList<Event>(), Open(APIError::unauthorized), Ending()}
                                      << true << authorization << none << false << 1;
        QTest::newRow("refused as invalid")
            << Script{QList<Event>(), Open(APIError::validation), Ending()} << true
            << State::failed(FailureKind::invalidRequest) << none << false << 0;
        // Unlike the refusals above, this one keeps the attempt and so blocks the moment. It is
        // shown as a connection failure, as is the 503 below.
        QTest::newRow("rate limited") << Script{QList<Event>(), Open(APIError::rateLimited), Ending()} << true
                                      << connection << none << true << 0;
        QTest::newRow("unexpected status")
            << Script{QList<Event>(), Open(APIError::httpStatus(503)), Ending()} << true << connection << none
            << true << 0;
        QTest::newRow("foreign response")
            << Script{QList<Event>(), Open(ScenarioEventStreamError::invalidResponse), Ending()} << true
            << incompatible << none << true << 0;
        QTest::newRow("connection lost") << Script{QList{beat(0)}, Open(), Ending(APIError::transport)}
                                         << true << connection << none << true << 0;
        QTest::newRow("broken stream")
            << Script{QList{beat(0)}, Open(), Ending(ScenarioEventStreamError::malformedEvent)} << true
            << incompatible << none << true << 0;
        // This error and the conflict below release the moment, so the user can change the
        // settings and ask again. A plain generationFailed keeps the attempt.
        QTest::newRow("not enough material")
            << Script{QList{errorEvent(FailureKind::rangeInsufficientMaterial)}, Open(), Ending()} << true
            << State::failed(FailureKind::rangeInsufficientMaterial) << none << false << 0;
        QTest::newRow("conflicting requirements")
            << Script{QList{errorEvent(FailureKind::rangeRequirementsConflict)}, Open(), Ending()} << true
            << State::failed(FailureKind::rangeRequirementsConflict) << none << false << 0;
        QTest::newRow("generation failed")
            << Script{QList{errorEvent(FailureKind::generationFailed)}, Open(), Ending()} << true
            << State::failed(FailureKind::generationFailed) << none << true << 0;
    }
    void howARunEnds()
    {
        QFETCH(Script, script);
        QFETCH(bool, confirms);
        QFETCH(State, state);
        QFETCH(std::optional<QUuid>, story);
        QFETCH(bool, attemptKept);
        QFETCH(int, unauthorized);

        Fixture f;
        f.api->events = script.events;
        f.api->openFailure = script.openFailure;
        f.api->ending = script.ending;
        f.model.confirms = confirms;
        QVERIFY(f.generate());

        QCOMPARE(f.store.state(), state);
        QCOMPARE(f.store.completedStoryID(), story);
        QCOMPARE(f.store.attempts().size(), attemptKept ? 1 : 0);
        // Worked from three rows: "ends without done" keeps an attempt without a story, so the
        // outcome is unknown and generating is blocked. "not confirmed" keeps one with a story, so
        // neither holds. "forbidden" keeps none, so the moment is free.
        QCOMPARE(f.store.hasUnknownOutcome(), attemptKept && !story);
        QCOMPARE(f.store.canGenerate(), !attemptKept || story.has_value());
        QCOMPARE(f.model.unauthorized, unauthorized);
        // Exactly one request per run, whatever the failure: the store does not retry by itself.
        QCOMPARE(f.api->calls.size(), 1);
        QVERIFY(f.store.selection()); // a failure keeps the moment and its settings
    }

    void withoutATokenNothingIsSent_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::newRow("none") << std::optional<QString>();
        QTest::newRow("empty") << std::optional(QString());
    }
    void withoutATokenNothingIsSent()
    {
        QFETCH(std::optional<QString>, token);
        Fixture f(token);
        QVERIFY(f.generate());
        QCOMPARE(f.store.state(), State::failed(FailureKind::authorization));
        // A missing token is reported through the same callback as an unauthorized reply from the
        // service. No attempt is recorded because nothing was sent, so the moment stays free.
        QCOMPARE(f.model.unauthorized, 1);
        QVERIFY(f.api->calls.isEmpty());
        QVERIFY(f.store.attempts().isEmpty());
        QVERIFY(f.store.canGenerate());
    }

    // Closing the sheet mid-run leaves the attempt: selected again, the moment shows its outcome
    // as far as the service told it, and is never sent twice.
    void aMomentIsNeverSentTwiceWhileItsOutcomeIsUnknown()
    {
        Fixture f;
        // Keeps the stream open so that the test can feed it by hand. Waiting for the continuation
        // proves the request is out before the reset; resetting earlier would test a different
        // case.
        f.api->holdOpen = true;
        f.store.generate(f.model.callbacks());
        QVERIFY(QTest::qWaitFor([&] { return f.api->continuation.has_value(); }, 5000));
        f.store.reset();
        QCOMPARE(f.store.state(), State::idle());
        QCOMPARE(f.store.durationSeconds(), qint64(20));

        // An equal owner and candidate find the record left by the first run. With no story known,
        // the moment comes back as failed instead of idle.
        f.store.select(selectionOf(*f.model.current));
        QCOMPARE(f.store.state(), State::failed(FailureKind::incompatibleResponse));
        QCOMPARE(f.store.completedStoryID(), std::nullopt);
        QVERIFY(f.store.hasUnknownOutcome());
        QVERIFY(!f.store.canGenerate());
        // Asked for although canGenerate() is false: generate() must hold the block itself, so the
        // call count stays at 1.
        f.store.generate(f.model.callbacks());
        QCOMPARE(f.api->calls.size(), 1);

        // The old stream's late events change nothing.
        f.api->continuation->yield(done(storyA, 1));
        f.api->continuation->finish();
        // There is no signal for "nothing happened", so the loop is given a short fixed time in
        // which a late event could have taken effect.
        QTest::qWait(20);
        QCOMPARE(f.store.completedStoryID(), std::nullopt);

        // Another moment of the same material is free.
        f.store.select(selectionOf(*f.model.current, 1));
        QVERIFY(f.store.canGenerate());

        // A new session drops the old records: the moment may be sent again.
        f.model.current = pinnedOwner(4);
        // Selecting under session 4 is what clears the records made under session 3.
        f.store.select(selectionOf(*f.model.current));
        QCOMPARE(f.store.state(), State::idle());
        QVERIFY(f.store.attempts().isEmpty());
        QVERIFY(f.store.canGenerate());
    }

    // Once a story id is known, asking again skips the stream and goes straight to confirmation,
    // so no second Short is requested.
    void aKnownStoryIsOnlyConfirmedAgain()
    {
        Fixture f;
        // The stream stays open after its done event. The run therefore knows the story but is
        // reset before confirmation, which is why `confirmed` holds a single entry at the end.
        f.api->holdOpen = true;
        f.api->events = {done(storyA, 2)};
        f.store.generate(f.model.callbacks());
        QVERIFY(QTest::qWaitFor([&] { return f.store.completedStoryID().has_value(); }, 5000));
        f.store.reset();

        f.store.select(selectionOf(*f.model.current));
        QCOMPARE(f.store.completedStoryID(), std::optional(storyA));
        QVERIFY(!f.store.hasUnknownOutcome());
        QVERIFY(f.store.canGenerate());
        f.store.generate(f.model.callbacks());
        // Read without spinning the event loop: the state must already be verifying when
        // generate() returns.
        QCOMPARE(f.store.state(), State::verifying());
        QVERIFY(QTest::qWaitFor([&] { return !f.store.isGenerating(); }, 5000));
        QCOMPARE(f.store.state(), State::created(storyA));
        QCOMPARE(f.api->calls.size(), 1);
        QCOMPARE(f.model.confirmed, QList{storyA});
    }

    void settingsDecideWhetherARequestMayBeSent_data()
    {
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<std::optional<QString>>("sent");
        QTest::newRow("shortest") << qint64(10) << QString() << true << std::optional<QString>();
        QTest::newRow("too short") << qint64(9) << QString() << false << std::optional<QString>();
        QTest::newRow("too long") << qint64(61) << QString() << false << std::optional<QString>();
        // Text that trims to nothing is sent as no direction at all, not as an empty string.
        QTest::newRow("only spaces") << qint64(60) << QStringLiteral(" \n\t ") << true
                                     << std::optional<QString>();
        // Counted in UTF-8 bytes before trimming.
        QTest::newRow("8000 bytes") << qint64(30) << QString(4000, QChar(0x0436)) << true
                                    << std::optional(QString(4000, QChar(0x0436)));
        // The letter takes two bytes in UTF-8, so 4000 of them make 8000 and the space makes 8001.
        // Trimming would bring it back to 8000, yet it is refused because the text is measured as
        // typed.
        QTest::newRow("8001 bytes") << qint64(30) << QString(4000, QChar(0x0436)) + u' ' << false
                                    << std::optional<QString>();
    }
    void settingsDecideWhetherARequestMayBeSent()
    {
        QFETCH(qint64, duration);
        QFETCH(QString, direction);
        QFETCH(bool, allowed);
        QFETCH(std::optional<QString>, sent);
        Fixture f;
        f.api->events = {done(storyA, 1)};
        // Set after the fixture has selected its moment, since selecting replaces the duration and
        // clears the direction.
        f.store.setDurationSeconds(duration);
        f.store.setDirection(direction);
        QCOMPARE(f.store.canGenerate(), allowed);
        QVERIFY(f.generate());
        QCOMPARE(f.api->calls.size(), allowed ? 1 : 0);
        if (allowed)
            QCOMPARE(f.api->calls[0].request.direction, sent);
    }

    void aChangedMaterialInvalidatesTheMoment()
    {
        Fixture f;
        const QUuid epoch = f.store.epoch();
        // Reconciling with an equal owner changes nothing, not even the epoch.
        f.store.reconcile(f.model.current);
        QCOMPARE(f.store.state(), State::idle());
        QCOMPARE(f.store.epoch(), epoch);
        // Losing the owner marks the moment invalid but keeps the selection. Without a selection,
        // as after the reset below, the same call leaves the store idle.
        f.store.reconcile(std::nullopt);
        QCOMPARE(f.store.state(), State::invalidated());
        QVERIFY(f.store.selection());
        QVERIFY(!f.store.canGenerate());

        f.store.reset();
        f.store.reconcile(std::nullopt);
        QCOMPARE(f.store.state(), State::idle());

        // The owner is no longer current when the user asks: nothing is sent.
        f.store.select(selectionOf(*f.model.current));
        // Cleared only after select(), which reads the owner from it. generate() asks
        // isOwnerCurrent first and invalidates before anything is sent.
        f.model.current.reset();
        f.store.generate(f.model.callbacks());
        QCOMPARE(f.store.state(), State::invalidated());
        QVERIFY(f.api->calls.isEmpty());

        // The owner goes stale while the stream runs: the next event ends the run unhandled.
        f.model.current = pinnedOwner();
        f.store.select(selectionOf(*f.model.current));
        f.api->holdOpen = true;
        f.store.generate(f.model.callbacks());
        QVERIFY(QTest::qWaitFor([&] { return f.api->continuation.has_value(); }, 5000));
        // Changes the model's copy only, so it no longer equals the owner inside the selection.
        // The store notices when the next event arrives.
        f.model.current->contentReadGeneration += 1;
        f.api->continuation->yield(beat(4));
        QVERIFY(QTest::qWaitFor([&] { return f.store.state() == State::invalidated(); }, 5000));
        // Beat 4 would have raised the count to 5 had it been handled. The attempt is still
        // recorded, since this request did go out.
        QCOMPARE(f.store.receivedBeats(), qint64(0));
        QCOMPARE(f.store.attempts().size(), 1);
    }

    void aResetDuringConfirmationDropsTheAnswer()
    {
        Fixture f;
        f.api->events = {done(storyA, 2)};
        f.model.holdConfirmation = true;
        f.store.generate(f.model.callbacks());
        // Confirmation has now begun and is held at the timer, so the reset falls between the
        // question and its answer.
        QVERIFY(QTest::qWaitFor([&] { return !f.model.confirmed.isEmpty(); }, 5000));
        QCOMPARE(f.store.state(), State::verifying());
        f.store.reset();
        // A zero interval fires on the next pass of the event loop. The model would answer true,
        // which without the reset would lead to created; the store has to stay idle.
        f.model.release.start(0);
        QTest::qWait(30);
        QCOMPARE(f.store.state(), State::idle());
        QVERIFY(!f.store.selection());
    }
};

TAVLIN_TEST(AudioShortGenerationStoreTest)

} // namespace audio_short_generation_store_test

#include "AudioShortGenerationStoreTest.moc"
