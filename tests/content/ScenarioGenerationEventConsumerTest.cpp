/*
 * Feeds scripted event streams to the generation event consumer and checks the progress it
 * publishes and the result it returns. Two tables carry most of the cases: one folds events into a
 * starting progress and then breaks the connection, the other covers how streams end and which
 * error results. The remaining tests look at a full run through a service, shared beat storage,
 * interruptions, and reopened streams that replace an old snapshot. Helpers build the events and
 * run the coroutine to its end, so each check sees a finished run.
 */
#include "ScenarioGenerationRunFixture.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <functional>
#include <limits>

namespace scenario_generation_event_consumer_test {

using namespace tavlin;
using namespace tavlin::runtest;

namespace {

using Edit = std::function<void(Progress &)>;

// What a run leaves behind: its final result and the snapshots in the order they were published.
struct Consumed
{
    ScenarioGenerationRunResult outcome;
    QList<Progress> published;
};

// Runs one stream through the consumer. The defaults describe a first opening with no earlier
// attempts; the tests on reopening and attempt counts override them.
Consumed consumeEvents(QList<Event> events, std::optional<ScenarioGenerationStreamFailure> ending,
                       Progress start = Progress::initial(), bool reopened = false,
                       qint64 automaticAttempts = 0, qint64 inProgressAttempts = 0)
{
    // Shared ownership lets the recorder append to the list while this function keeps its own
    // handle for reading it afterwards.
    auto published = std::make_shared<QList<Progress>>();
    // The scripted source hands out the events and then the ending. No ending value means that the
    // stream simply closes, as in the "done then end" row.
    ScenarioGenerationStream stream{
        handleH, std::make_unique<ScenarioGenerationScriptedEvents>(std::move(events), std::move(ending))};
    const ScenarioGenerationEventConsumer consumer{};
    // waitFor blocks until the coroutine has finished, so the list is complete when it is copied
    // below. A default stop token has no stop state and can't request cancellation.
    ScenarioGenerationRunResult outcome = QCoro::waitFor(
        consumer.consume(std::move(stream), requestR(), std::move(start), automaticAttempts,
                         inProgressAttempts, reopened, recorderOf(published), std::stop_token{}));
    return {std::move(outcome), *published};
}

// The usual ending for fold tests: without a finished story, the consumer returns an interruption
// that carries the folded progress, which can then be compared.
const ScenarioGenerationStreamFailure lostConnection{ScenarioGenerationTransportInterruption{}};

// Works on a copy and returns it. An empty edit, written {} in the tables, leaves the progress
// unchanged; calling an empty std::function would throw, hence the check.
Progress edited(const Edit &edit, Progress progress = Progress::initial())
{
    if (edit)
        edit(progress);
    return progress;
}

Event rangeSelection(std::optional<int> attempt)
{
    return {Event::RangeSelection{attempt}};
}
Event chunkOf(const QString &text)
{
    return {Event::Chunk{text}};
}
Event plan(QList<GeneratedAPI::StoryPlanStreamItem> items)
{
    return {Event::StoryPlan{std::move(items)}};
}

// The numbering starts at 1 and makes the texts distinct, so a dropped or reordered note shows up
// in the comparison.
QList<Event> notes(int count)
{
    QList<Event> events;
    for (int i = 1; i <= count; ++i)
        events.append(thinking(QStringLiteral("note %1").arg(i)));
    return events;
}

// One row of the fold table: a starting state, the events, the number of snapshots they should
// publish and the change they should make.
struct FoldCase
{
    const char *name;
    Edit start;
    QList<Event> events;
    // Counts the events that really changed the progress. Events that leave it as it was publish
    // nothing, so this can be lower than the number of events.
    qsizetype publications;
    Edit expected; // applied to the starting progress
};

QList<FoldCase> foldCases()
{
    // Sets the stage without an activity entry, which puts the start of a case in a stage without
    // claiming that it was announced.
    const auto atStage = [](Stage stage) { return [stage](Progress &p) { p.stage = stage; }; };
    // Entering a later stage has three effects that belong together: the stage itself, an activity
    // entry and the end of a retry.
    const auto advancedTo = [](Stage stage) {
        return [stage](Progress &p) {
            p.stage = stage;
            p.appendActivity(stageEntry(stage));
            p.isRetrying = false;
        };
    };
    const auto retryingAt = [](Stage stage) {
        return [stage](Progress &p) {
            p.stage = stage;
            p.isRetrying = true;
        };
    };
    // Repeats the consumer's bookkeeping for each note. The entries go through appendActivity, so
    // what that method drops from a long activity list is dropped from the expectation as well.
    const auto notesTaken = [](int count) {
        return [count](Progress &p) {
            for (int i = 1; i <= count; ++i) {
                const QString note = QStringLiteral("note %1").arg(i);
                ++p.thoughtEventCount;
                p.thinking = note;
                p.modelNotes.append(note);
                p.appendActivity(thinkingEntry(note));
            }
        };
    };
    // A beat with untidy labels: the tier is expected back trimmed to "warm", while the role,
    // which holds spaces and an exclamation mark, is expected to be left out.
    Event labelled = beat(5);
    std::get<Event::Beat>(labelled.value).emotionTier = QStringLiteral("  warm ");
    std::get<Event::Beat>(labelled.value).narrativeRole = QStringLiteral("not a token!");
    QList<GeneratedAPI::StoryPlanStreamItem> tooMany;
    // All 201 identifiers differ, so the plan can be refused for its length but not for
    // duplicates.
    for (int i = 0; i < 201; ++i)
        tooMany.append(planItem(QStringLiteral("i%1").arg(i)));
    // The identifier is fine and the quote is just spaces, so one blank quote has to make the plan
    // unusable.
    GeneratedAPI::StoryPlanStreamItem blankQuote = planItem(QStringLiteral("b"));
    blankQuote.quote = QStringLiteral("   ");
    const double infinity = std::numeric_limits<double>::infinity();

    // The stages run from none through selecting and writing to finalizing and do not go back. An
    // event that implies an earlier stage can still end a retry, which counts as one publication.
    // A chunk implies writing, so it moves selecting forward but does nothing once finalizing has
    // begun.
    return {
        {"stage advances", {}, {phase(Stage::selecting)}, 1, advancedTo(Stage::selecting)},
        {"earlier stage ignored",
         {},
         {phase(Stage::writing), phase(Stage::selecting)},
         1,
         advancedTo(Stage::writing)},
        {"same stage twice",
         {},
         {phase(Stage::selecting), phase(Stage::selecting)},
         1,
         advancedTo(Stage::selecting)},
        {"earlier stage only ends a retry",
         retryingAt(Stage::writing),
         {phase(Stage::selecting)},
         1,
         [](Progress &p) { p.isRetrying = false; }},
        {"chunk moves selecting to writing",
         atStage(Stage::selecting),
         {chunkOf({})},
         1,
         advancedTo(Stage::writing)},
        {"chunk while finalizing", atStage(Stage::finalizing), {chunkOf({})}, 0, {}},
        {"parsing from no stage", {}, {{Event::Parsing{}}}, 1, advancedTo(Stage::finalizing)},
        {"preparing after a stage", atStage(Stage::selecting), {{Event::Preparing{}}}, 0, {}},
        {"preparing ends a retry",
         retryingAt(Stage::selecting),
         {{Event::Preparing{}}},
         1,
         [](Progress &p) { p.isRetrying = false; }},
        {"range selection without attempt",
         {},
         {rangeSelection(std::nullopt)},
         1,
         [=](Progress &p) {
             // An event without an attempt number still opens the selecting stage and sets the
             // flag; the attempt stays unset.
             advancedTo(Stage::selecting)(p);
             p.usesRangeSelection = true;
         }},
        {"range attempts never go back",
         {},
         {rangeSelection(2), rangeSelection(1)},
         1,
         [=](Progress &p) {
             // Attempt 2 arrives first, so the later 1 changes nothing and one snapshot is
             // published for two events.
             advancedTo(Stage::selecting)(p);
             p.usesRangeSelection = true;
             p.rangeSelectionAttempt = 2;
         }},
        {"range attempt zero or below",
         {},
         {rangeSelection(0), rangeSelection(-3)},
         1,
         [=](Progress &p) {
             // Numbers below 1 are dropped, but the first event still sets the stage and the flag.
             // The second then has nothing to add, which gives one publication.
             advancedTo(Stage::selecting)(p);
             p.usesRangeSelection = true;
         }},
        {"range selection on the selecting stage",
         atStage(Stage::selecting),
         {rangeSelection(std::nullopt), rangeSelection(std::nullopt), rangeSelection(1)},
         2,
         [](Progress &p) {
             // The first event sets the flag, the identical second one is silent and the third
             // brings attempt 1, so two snapshots result. The stage was already selecting, so
             // there is no activity entry.
             p.usesRangeSelection = true;
             p.rangeSelectionAttempt = 1;
         }},
        {"thinking note taken",
         {},
         {thinking(QStringLiteral("  note \n 1 "))},
         1,
         [](Progress &p) {
             // Whitespace at the ends is removed and each inner run becomes one space, so "  note
             // \n 1 " is kept as "note 1".
             p.thoughtEventCount = 1;
             p.thinking = QStringLiteral("note 1");
             p.modelNotes = {QStringLiteral("note 1")};
             p.appendActivity(thinkingEntry(QStringLiteral("note 1")));
         }},
        {"blank thinking note ignored", {}, {thinking(QStringLiteral(" \n\t "))}, 0, {}},
        {"thirteen appends keep the last twelve", {}, notes(13), 13, notesTaken(13)},
        {"at most 99 notes", {}, notes(100), 99, notesTaken(99)},
        {"beats with and without valid times",
         {},
         {beat(0, 1.0, 2.0), beat(1, 5.0, 5.0), beat(2, -1.0, 2.0), beat(3, 1.0, std::nullopt),
          beat(4, infinity, 2.0), labelled, beat(9999)},
         7,
         [](Progress &p) {
             // Times are kept as a pair or not at all. 1.0 to 2.0 stays; an end equal to its
             // start, a negative start, an absent end and an infinite start each clear both
             // values. The beat itself still counts, so seven events give seven beats and seven
             // snapshots.
             p.beats = {{0, 1.0, 2.0, {}, {}}, {1, {}, {}, {}, {}}, {2, {}, {}, {}, {}},
                        {3, {}, {}, {}, {}},   {4, {}, {}, {}, {}}, {5, {}, {}, QStringLiteral("warm"), {}},
                        {9999, {}, {}, {}, {}}};
             p.beatCount = 7;
         }},
        {"same plan twice publishes once",
         {},
         {plan({planItem(QStringLiteral("a")), planItem(QStringLiteral("b"))}),
          plan({planItem(QStringLiteral("a")), planItem(QStringLiteral("b"))})},
         1,
         [](Progress &p) {
             // The second plan equals the one already shown, so it replaces nothing and publishes
             // nothing.
             p.storyPlanItems = {planItem(QStringLiteral("a")), planItem(QStringLiteral("b"))};
         }},
        {"unusable plans ignored",
         {},
         {plan(tooMany), plan({planItem(QStringLiteral("a")), planItem(QStringLiteral("a"))}),
          plan({blankQuote})},
         0,
         {}},
        {"empty plan replaces a shown plan",
         [](Progress &p) { p.storyPlanItems = {planItem(QStringLiteral("a"))}; },
         {plan({})},
         1,
         [](Progress &p) { p.storyPlanItems.clear(); }},
        {"empty plan on no plan", {}, {plan({})}, 0, {}},
        {"pool warning once",
         {},
         {poolWarning(), poolWarning()},
         1,
         [](Progress &p) { p.poolWarning = ScenarioGenerationPoolWarning::limitedSourcePool; }},
        {"retrying once",
         {},
         {retrying(), retrying()},
         1,
         [](Progress &p) {
             // The first event sets the flag and adds the entry. The second finds both in place,
             // so a repeated retry signal does not fill the activity list.
             p.isRetrying = true;
             p.appendActivity(retryingEntry());
         }},
        {"retrying after a retrying entry adds none",
         [](Progress &p) { p.appendActivity(retryingEntry()); },
         {retrying()},
         1,
         [](Progress &p) { p.isRetrying = true; }},
        {"advancing stage ends a retry",
         {},
         {retrying(), phase(Stage::writing)},
         2,
         [=](Progress &p) {
             // The order matters: the retry entry comes before the stage entry, and entering the
             // stage clears the flag again. The final progress is therefore not retrying, though
             // the first of the two snapshots was.
             p.appendActivity(retryingEntry());
             advancedTo(Stage::writing)(p);
         }},
        {"silent events",
         {},
         {heartbeat(), {Event::UnknownAdvisory{{QStringLiteral("x"), {}}}}, {Event::Unknown{}}},
         0,
         {}},
    };
}

// One row of the ending table: the events, how the stream stops after them and the complete result
// expected.
struct TerminalCase
{
    const char *name;
    QList<Event> events;
    std::optional<ScenarioGenerationStreamFailure> ending;
    ScenarioGenerationRunResult expected;
};

// Wraps an error of whichever kind the run error can hold, so the rows can name it directly as a
// failed result.
ScenarioGenerationRunResult failing(ScenarioGenerationRunError error)
{
    return std::unexpected(std::move(error));
}
// The two remaining fields are expected to be empty. Results are compared whole, so an error that
// carried more detail would not match.
ScenarioGenerationRunResult malformedOf(EventKind kind)
{
    return failing(ScenarioGenerationEventError{Category::malformedEvent, kind, {}, {}});
}

QList<TerminalCase> terminalCases()
{
    // Used where an error event arrives first. That failure must stand whether the stream closes,
    // breaks or sends another event.
    const ScenarioGenerationFailure unavailable = ScenarioGenerationFailure::of(FailureKind::unavailable);
    // An event error raised by the stream itself, which has to come through unchanged and not turn
    // into an interruption.
    const ScenarioGenerationEventError streamError{Category::malformedEvent, EventKind::stream, {}, {}};
    // A finished story survives a lost connection, but another event after it turns success into
    // eventAfterTerminal, and cancellation also wins over it. Beat positions run from 0 to 9999
    // without repeats, so -1, 10000 and a second 3 are malformed. Chunk size is measured in UTF-8
    // bytes: 65536 letters "a" just fit, while 32769 two-byte characters make 65538 and do not.
    return {
        {"done then end", {done()}, std::nullopt, resultS()},
        {"end without terminal",
         {beat(0)},
         std::nullopt,
         failing(ScenarioGenerationEventError{Category::missingTerminal, EventKind::stream, {}, {}})},
        {"event after done",
         {done(), heartbeat()},
         std::nullopt,
         failing(ScenarioGenerationEventError{Category::eventAfterTerminal, EventKind::heartbeat, {}, {}})},
        {"range selection after done is a phase",
         {done(), rangeSelection(1)},
         std::nullopt,
         failing(ScenarioGenerationEventError{Category::eventAfterTerminal, EventKind::phase, {}, {}})},
        {"event after error",
         {errorEvent(FailureKind::unavailable), beat(0)},
         std::nullopt,
         failing(unavailable)},
        {"error then end", {errorEvent(FailureKind::unavailable)}, std::nullopt, failing(unavailable)},
        {"done then lost connection", {done()}, lostConnection, resultS()},
        {"error then lost connection",
         {errorEvent(FailureKind::conflict)},
         lostConnection,
         failing(ScenarioGenerationFailure::of(FailureKind::conflict))},
        {"cancelled after done", {done()}, ScenarioGenerationStreamFailure(cancelled), failing(cancelled)},
        {"stream event error passes",
         {beat(0)},
         ScenarioGenerationStreamFailure(streamError),
         failing(streamError)},
        {"stream failure passes",
         {},
         ScenarioGenerationStreamFailure(ScenarioGenerationFailure::of(FailureKind::authorization)),
         failing(ScenarioGenerationFailure::of(FailureKind::authorization))},
        {"beat below range", {beat(-1)}, std::nullopt, malformedOf(EventKind::beat)},
        {"beat above range", {beat(10000)}, std::nullopt, malformedOf(EventKind::beat)},
        {"repeated beat", {beat(3), beat(4), beat(3)}, std::nullopt, malformedOf(EventKind::beat)},
        {"done with too many beats",
         {done(storyS.toString(QUuid::WithoutBraces), 10001)},
         std::nullopt,
         malformedOf(EventKind::done)},
        {"done with negative beats",
         {done(storyS.toString(QUuid::WithoutBraces), -1)},
         std::nullopt,
         malformedOf(EventKind::done)},
        {"done without a story identifier",
         {done(QStringLiteral("story-1"))},
         std::nullopt,
         malformedOf(EventKind::done)},
        {"chunk at the byte limit", {chunkOf(QString(65536, u'a')), done()}, std::nullopt, resultS()},
        {"chunk over the byte limit in two-byte characters",
         {chunkOf(QString(32769, QChar(0x044F)))},
         std::nullopt,
         malformedOf(EventKind::chunk)},
    };
}

} // namespace

// The tests have no common members. What they share are the constants and builders above and those
// of the run fixture.
class ScenarioGenerationEventConsumerTest : public QObject
{
    Q_OBJECT

private slots:
    void foldTable()
    {
        // The row name is passed as the failure message. A failed check returns from the function,
        // so the rows after it are not run.
        for (const FoldCase &c : foldCases()) {
            const Progress start = edited(c.start);
            const Consumed run = consumeEvents(c.events, lostConnection, start);
            const auto *interruption = errorOf<ScenarioGenerationInterruption>(run.outcome);
            QVERIFY2(interruption, c.name);
            // The expected edit starts from the same progress as the run, so a row lists just what
            // the events change.
            const Progress expected = edited(c.expected, start);
            QVERIFY2(interruption->progress == expected, c.name);
            QVERIFY2(run.published.size() == c.publications, c.name);
            // Rows that expect no publication leave the list empty, and constLast may not be
            // called on an empty list. Elsewhere the last snapshot has to equal the progress in
            // the interruption.
            if (!run.published.isEmpty())
                QVERIFY2(run.published.constLast() == expected, c.name);
        }
    }

    void terminalRulesAndErrorMapping()
    {
        for (const TerminalCase &c : terminalCases()) {
            const Consumed run = consumeEvents(c.events, c.ending);
            QVERIFY2(run.outcome == c.expected, c.name);
        }
    }

    void aFreshRunPublishesEachChangeAndReturnsTheStory()
    {
        auto service = std::make_shared<ScriptedGenerationService>();
        // Here the consumer gets the service and opens the stream itself through generate, whereas
        // the other tests hand a stream to consume.
        service->openings = {ScriptedGenerationService::stream({phase(Stage::selecting), beat(0), done()})};
        auto published = std::make_shared<QList<Progress>>();
        const ScenarioGenerationEventConsumer consumer{};
        const ScenarioGenerationRunResult outcome =
            QCoro::waitFor(consumer.generate(requestR(), service, recorderOf(published), std::stop_token{}));

        QCOMPARE(outcome, ScenarioGenerationRunResult(resultS()));
        // One snapshot for the stage and one for the beat. The done event ends the run through its
        // result and publishes no progress.
        QCOMPARE(published->size(), 2);
        QVERIFY(published->at(0).stage == Stage::selecting);
        QCOMPARE(published->at(0).activity, QList({startedEntry(), stageEntry(Stage::selecting)}));
        QVERIFY(published->at(1).beatCount == 1);
        QVERIFY(service->discarded().isEmpty());
    }

    // A snapshot after every beat must not copy the beats before it (10,000 beats would make
    // that quadratic): snapshots share one storage, and each keeps exactly the beats it had.
    void beatSnapshotsShareTheirStorage()
    {
        QList<Event> events;
        for (int position = 0; position < 4; ++position)
            events.append(beat(position));
        const Consumed run = consumeEvents(events, lostConnection);
        // Four beats give four snapshots holding 1, 2, 3 and 4 beats, which is what the loop
        // checks with i + 1.
        QCOMPARE(run.published.size(), 4);
        for (qsizetype i = 0; i < run.published.size(); ++i) {
            QCOMPARE(run.published[i].beats.size(), i + 1);
            QCOMPARE(run.published[i].beats.last().position, int(i));
            // Compares addresses, not values: the first beat of each snapshot must lie at the same
            // place in memory as that of the last one. Equal copies in separate storage would
            // fail.
            QCOMPARE(&run.published[i].beats.first(), &run.published.constLast().beats.first());
        }

        // A copy that others appended past takes its own storage when it appends.
        ScenarioGenerationBeatList earlier = run.published.first().beats;
        // The first snapshot ends after beat 0, but the shared storage already holds beat 1 behind
        // it. Writing beat 7 into that place would change the later snapshots, so the append has
        // to move to new storage.
        earlier.append({7, {}, {}, {}, {}});
        QCOMPARE(earlier, (ScenarioGenerationBeatList{{0, {}, {}, {}, {}}, {7, {}, {}, {}, {}}}));
        QCOMPARE(run.published[1].beats,
                 (ScenarioGenerationBeatList{{0, {}, {}, {}, {}}, {1, {}, {}, {}, {}}}));
    }

    void brokenStreamsBecomeInterruptionsWithEveryFold()
    {
        // The attempt counts 3 and 4 are different from each other, so an interruption that
        // swapped them would not match.
        const Consumed lost = consumeEvents({phase(Stage::selecting), beat(0)}, lostConnection,
                                            Progress::initial(), false, 3, 4);
        Progress folded = Progress::initial();
        folded.stage = Stage::selecting;
        folded.appendActivity(stageEntry(Stage::selecting));
        folded.beats = {{0, {}, {}, {}, {}}};
        folded.beatCount = 1;
        QCOMPARE(lost.outcome, failing(ScenarioGenerationInterruption{requestR(), handleH, folded, 3, 4,
                                                                      Cause::openedBodyTransportLoss}));

        // The service reports that the generation is still running. The progress is kept as with a
        // lost connection, but the cause differs, so a caller can tell the two apart.
        const Consumed running =
            consumeEvents({retrying()}, ScenarioGenerationStreamFailure(ScenarioGenerationInProgressRetry{}));
        QCOMPARE(running.published.size(), 1);
        QVERIFY(running.published.at(0).isRetrying);
        QCOMPARE(running.outcome,
                 failing(ScenarioGenerationInterruption{requestR(), handleH, running.published.at(0), 0, 0,
                                                        Cause::generationInProgress}));
    }

    void aReopenedStreamRestartsOnItsFirstContent()
    {
        // The state before the reopening holds a stage, a beat, a note and an activity entry, so
        // whatever wrongly survives the restart becomes visible.
        Progress old = Progress::initial();
        old.stage = Stage::writing;
        old.beats = {{0, {}, {}, {}, {}}};
        old.beatCount = 1;
        old.modelNotes = {QStringLiteral("old")};
        old.thoughtEventCount = 1;
        old.snapshotRevision = 2;
        old.appendActivity(stageEntry(Stage::writing));

        // The heartbeat publishes nothing, the warning goes onto the old snapshot, and beat 0 is
        // the first content. Position 0 is already in the old progress, yet it is no repeat,
        // because the restart discards the old beats first.
        const Consumed run =
            consumeEvents({heartbeat(), poolWarning(), beat(0), beat(1)}, lostConnection, old, true);
        QCOMPARE(run.published.size(), 3);
        Progress warned = old;
        warned.poolWarning = ScenarioGenerationPoolWarning::limitedSourcePool;
        QCOMPARE(run.published.at(0), warned);

        // The restart goes back to the initial progress, keeps the pool warning and raises the
        // revision from 2 to 3. The old stage, note and activity are gone.
        Progress restarted = Progress::initial();
        restarted.poolWarning = ScenarioGenerationPoolWarning::limitedSourcePool;
        restarted.snapshotRevision = 3;
        restarted.beats = {{0, {}, {}, {}, {}}};
        restarted.beatCount = 1;
        QCOMPARE(run.published.at(1), restarted);
        // The restart happens once: the next beat is added to the new snapshot and the revision
        // stays 3.
        restarted.beats.append({1, {}, {}, {}, {}});
        restarted.beatCount = 2;
        QCOMPARE(run.published.at(2), restarted);
    }

    void contentFreeEventsLeaveTheRestartPending()
    {
        Progress old = Progress::initial();
        old.stage = Stage::writing;
        old.storyPlanItems = {planItem(QStringLiteral("a"))};
        old.snapshotRevision = 1;

        // A blank note and a plan with a repeated identifier are both unusable, so neither starts
        // the new snapshot. The run can still finish with its story, and the old progress is not
        // replaced on the way.
        const Consumed finished =
            consumeEvents({thinking(QStringLiteral("  ")),
                           plan({planItem(QStringLiteral("x")), planItem(QStringLiteral("x"))}), done()},
                          std::nullopt, old, true);
        QCOMPARE(finished.outcome, ScenarioGenerationRunResult(resultS()));
        QVERIFY(finished.published.isEmpty());

        // An empty plan is content: it restarts the snapshot, and then changes nothing.
        const Consumed emptied = consumeEvents({plan({})}, lostConnection, old, true);
        // The plan is empty after the restart as well, so there is no change to publish.
        QVERIFY(emptied.published.isEmpty());
        // The unpublished restart still shows in the interruption: the old stage and plan are gone
        // and the revision has gone from 1 to 2.
        Progress restarted = Progress::initial();
        restarted.snapshotRevision = 2;
        const auto *interruption = errorOf<ScenarioGenerationInterruption>(emptied.outcome);
        QVERIFY(interruption);
        QCOMPARE(interruption->progress, restarted);
    }
};

TAVLIN_TEST(ScenarioGenerationEventConsumerTest)

} // namespace scenario_generation_event_consumer_test

#include "ScenarioGenerationEventConsumerTest.moc"
