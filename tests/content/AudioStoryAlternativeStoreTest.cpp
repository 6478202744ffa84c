/*
 * Drives AudioStoryAlternativeStore through search and apply with scripted closures and checks
 * what it keeps of each answer. Most tests open the store on a beat, hold a call, change something
 * while the coroutine is suspended, then release it and wait for the task. The story fixtures
 * differ mainly in the text of beat 2, which is enough to make another version. A store that turns
 * stale has no candidate left and starts no new search until it is reset.
 */
#include "content/AudioStoryAlternativeStore.h"
#include "content/AudioStoryAlternativeScriptedCalls.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <memory>

namespace audio_story_alternative_store_test {

using namespace tavlin;

using tavlin::test::AlternativeSearchRequest;
using tavlin::test::ScriptedAlternativeSearch;
using tavlin::test::ScriptedAlternativeWrite;

namespace {

const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");
const QUuid otherFile = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000002");
const QUuid storyID = QUuid::fromString(u"cccccccc-0000-4000-8000-000000000001");
const QUuid otherStoryID = QUuid::fromString(u"cccccccc-0000-4000-8000-000000000002");
const QUuid beat1 = QUuid::fromString(u"00000000-0000-4000-8000-0000000000b1");
const QUuid beat2 = QUuid::fromString(u"00000000-0000-4000-8000-0000000000b2");
// Serves twice: as the id of the proposed quote, and as an id that belongs to no beat of story().
const QUuid quote = QUuid::fromString(u"00000000-0000-4000-8000-0000000000a1");

AudioStoryBeat makeBeat(QUuid id, qint64 position, QString text, std::optional<QString> speaker, double start,
                        double end)
{
    AudioStoryBeat beat;
    beat.id = id;
    beat.position = position;
    beat.role = QStringLiteral("turn");
    beat.text = std::move(text);
    beat.speaker = std::move(speaker);
    beat.startTime = start;
    beat.endTime = end;
    beat.score = 0.7;
    return beat;
}

// Fixed ids and values make two calls with the same text compare equal; passing another text for
// beat 2 gives a different version of the same story.
AudioStoryDetail story(const QString &secondText = QStringLiteral("Then the rain came."))
{
    AudioStoryDetail detail;
    detail.id = storyID;
    detail.fileID = file;
    detail.title = QStringLiteral("Vows");
    detail.mode = QStringLiteral("emotional");
    detail.totalDuration = 12;
    detail.beats = {makeBeat(beat1, 0, QStringLiteral("We met in spring."), QStringLiteral("Anna"), 1, 4),
                    makeBeat(beat2, 1, secondText, QStringLiteral("Bob"), 6, 9)};
    return detail;
}

// The version the service returns once beat 2 carries the proposed quote.
AudioStoryDetail replaced()
{
    return story(QStringLiteral("Always you."));
}

// The text has spaces around it while replaced() has none, so the version returned by the service
// is not a literal copy of the candidate.
AudioStoryAlternativeCandidate candidate()
{
    return {quote, QStringLiteral(" Always you. "), std::nullopt, 2, 3.5, 0.4, QStringLiteral("Warmer.")};
}

// What the store is shown while the write is held, and below it what the write then answers.
// applyJudgesTheWrite() combines the two.
enum class Observed { nothing, sameAsShown, sameAsReturned, refreshed };
enum class Outcome { detailOfStory, detailOfOtherStory, summary, reloaded, connection, conflict };

AudioStoryAlternativeStore::WriteResult writeResult(Outcome outcome)
{
    switch (outcome) {
    case Outcome::detailOfStory:
        return AudioStoryMutationSuccess::committed(AudioStoryMutationPayload::detail(replaced()));
    case Outcome::detailOfOtherStory: {
        AudioStoryDetail other = replaced();
        other.id = otherStoryID;
        return AudioStoryMutationSuccess::committed(AudioStoryMutationPayload::detail(other));
    }
    case Outcome::summary:
        return AudioStoryMutationSuccess::committed(AudioStoryMutationPayload::summary({}));
    case Outcome::reloaded:
        return AudioStoryMutationSuccess::reloaded();
    case Outcome::connection:
        return std::unexpected(AudioStoryMutationFailure::connectionUnavailable);
    case Outcome::conflict:
        return std::unexpected(AudioStoryMutationFailure::conflict);
    }
    // Every enumerator returns above; this keeps a return value on the path after the switch.
    return AudioStoryMutationSuccess::reloaded();
}

// A store opened on beat 2 of story() that holds candidate().
void openWithCandidate(AudioStoryAlternativeStore &store)
{
    // begin() empties the hint, so a test that needs one sets it after this helper.
    store.begin(story(), beat2);
    ScriptedAlternativeSearch search;
    search.reply = candidate();
    QCoro::waitFor(store.search(story(), search.search()));
    // By default a failed QVERIFY returns from this helper alone, and the calling test carries on.
    QVERIFY(store.candidate());
}

} // namespace

} // namespace audio_story_alternative_store_test
// The macro specialises a Qt template and has to stand outside the test's namespace, which is
// therefore closed and opened again around it. It lets the enums travel as test data columns.
Q_DECLARE_METATYPE(audio_story_alternative_store_test::Observed)
Q_DECLARE_METATYPE(audio_story_alternative_store_test::Outcome)

namespace audio_story_alternative_store_test {

class AudioStoryAlternativeStoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void beginNeedsTheBeat()
    {
        AudioStoryAlternativeStore store;
        store.setHint(QStringLiteral("left over"));
        // Taken after setHint(), so the difference checked below comes from begin().
        const QUuid epoch = store.epoch();
        store.begin(story(), quote); // not a beat of the story
        // Even a begin() that finds no beat starts a new epoch and clears the old hint; it just
        // leaves the store without a beat or a story.
        QVERIFY(store.epoch() != epoch);
        QVERIFY(!store.beatID());
        QVERIFY(!store.storyEvidence());
        QCOMPARE(store.hint(), QString());

        ScriptedAlternativeSearch search;
        QCoro::waitFor(store.search(story(), search.search()));
        ScriptedAlternativeWrite write;
        QVERIFY(!QCoro::waitFor(store.apply(story(), write.write())));
        QVERIFY(search.requests.isEmpty());
        QVERIFY(write.requests.isEmpty());
        // The scripts would have answered connectionUnavailable, so an empty failure also shows
        // that neither call got as far as its closure.
        QVERIFY(!store.isSearching() && !store.isStale() && !store.failure());

        store.begin(story(), beat2);
        QCOMPARE(store.beatID(), beat2);
        QCOMPARE(store.storyEvidence(), story());
    }

    void searchRunsTheClosure()
    {
        AudioStoryAlternativeStore store;
        store.begin(story(), beat2);
        store.setHint(QStringLiteral("  warmer\nand shorter "));
        ScriptedAlternativeSearch search;

        // A failure first, then a candidate: a new search clears the failure.
        QCoro::waitFor(store.search(story(), search.search()));
        // This is the reply the script is constructed with.
        QCOMPARE(store.failure(), AudioStoryMutationFailure::connectionUnavailable);
        QVERIFY(!store.candidate());

        search.held = true;
        search.reply = candidate();
        // The task runs up to the held closure before it is returned, so the state can be checked
        // right away. It is kept to be awaited after release().
        auto running = store.search(story(), search.search());
        QVERIFY(store.isSearching());
        QVERIFY(!store.failure());
        // One search at a time, and no replacement beside it.
        QCoro::waitFor(store.search(story(), search.search()));
        ScriptedAlternativeWrite write;
        QVERIFY(!QCoro::waitFor(store.apply(story(), write.write())));
        search.release();
        QCoro::waitFor(std::move(running));

        // Three searches were asked for and two reached the closure: the failed one and the held
        // one. The one in between was turned away; had it entered the held closure, waitFor()
        // would not have come back.
        QCOMPARE(search.requests.size(), 2);
        // The hint goes out as typed; the API trims it.
        QCOMPARE(search.requests.last(),
                 (AlternativeSearchRequest{file, storyID, beat2, QStringLiteral("  warmer\nand shorter ")}));
        QVERIFY(!store.isSearching());
        QCOMPARE(store.candidate(), candidate());
        // The write script would have answered with a failure, which also makes apply() false, so
        // the empty list is what proves that the closure was not called.
        QVERIFY(write.requests.isEmpty());

        // A later failed search removes the earlier candidate.
        search.reply = std::unexpected(AudioStoryMutationFailure::guardUnavailable);
        QCoro::waitFor(store.search(story(), search.search()));
        QVERIFY(!store.candidate());
        QCOMPARE(store.failure(), AudioStoryMutationFailure::guardUnavailable);
    }

    // A version that differs from the one the search was started on ends the search at once,
    // before its answer arrives.
    void changedVersionDuringSearchDropsTheResult()
    {
        AudioStoryAlternativeStore store;
        store.begin(story(), beat2);
        ScriptedAlternativeSearch search;
        search.held = true;
        search.reply = candidate();
        auto running = store.search(story(), search.search());

        store.observe(story()); // the same version again changes nothing
        QVERIFY(store.isSearching());
        store.observe(story(QStringLiteral("Edited elsewhere.")));
        QVERIFY(store.isStale());
        QVERIFY(!store.isSearching());

        search.release();
        QCoro::waitFor(std::move(running));
        // The released call did answer with a candidate. It is dropped without being reported as a
        // failure, since isStale() already tells what happened.
        QVERIFY(!store.candidate());
        QVERIFY(!store.failure());

        // Stale until reset: nothing more runs, and the beat is kept.
        QCoro::waitFor(store.search(story(QStringLiteral("Edited elsewhere.")), search.search()));
        // The one request is that of the dropped search.
        QCOMPARE(search.requests.size(), 1);
        QCOMPARE(store.beatID(), beat2);
        store.reset();
        QVERIFY(!store.isStale());
        QVERIFY(!store.beatID());
    }

    // Results that arrive after reset() or a new begin() belong to an earlier opening of the store
    // and must not change the current one.
    void resetDropsLateResults()
    {
        AudioStoryAlternativeStore store;
        openWithCandidate(store);
        ScriptedAlternativeWrite write;
        write.held = true;
        write.reply = writeResult(Outcome::detailOfStory);
        auto applying = store.apply(story(), write.write());
        QVERIFY(store.isApplying());
        store.reset();
        write.release();
        QVERIFY(!QCoro::waitFor(std::move(applying)));
        // Had the late success been taken, the evidence would now be replaced().
        QVERIFY(!store.storyEvidence());
        QVERIFY(!store.isApplying());

        store.begin(story(), beat2);
        ScriptedAlternativeSearch search;
        search.held = true;
        search.reply = candidate();
        auto searching = store.search(story(), search.search());
        // Moves to the other beat while the search for beat 2 is still suspended; its candidate
        // must not show up under beat 1.
        store.begin(story(), beat1);
        search.release();
        QCoro::waitFor(std::move(searching));
        QVERIFY(!store.candidate());
        QCOMPARE(store.beatID(), beat1);
    }

    // The task, not the store, owns the suspended coroutine, so it resumes after the store is
    // destroyed and must find that out before touching any member.
    void storeGoneWhileAwaiting()
    {
        auto store = std::make_unique<AudioStoryAlternativeStore>();
        store->begin(story(), beat2);
        ScriptedAlternativeSearch search;
        search.held = true;
        search.reply = candidate();
        auto searching = store->search(story(), search.search());
        // This is the reset() of unique_ptr, which destroys the store, unlike store.reset() in the
        // tests above.
        store.reset();
        search.release();
        QCoro::waitFor(std::move(searching));

        store = std::make_unique<AudioStoryAlternativeStore>();
        openWithCandidate(*store);
        ScriptedAlternativeWrite write;
        write.held = true;
        write.reply = writeResult(Outcome::detailOfStory);
        auto applying = store->apply(story(), write.write());
        store.reset();
        write.release();
        // The write itself succeeded, yet with no store left to take the result apply() reports
        // false.
        QVERIFY(!QCoro::waitFor(std::move(applying)));
    }

    // The result depends on the answer and on the last version observed during the write. A
    // returned detail must be of the same story and, if something was observed, equal to it.
    // Without a returned detail, the observed version must equal the one shown.
    void applyJudgesTheWrite_data()
    {
        QTest::addColumn<Observed>("observed");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<bool>("stale");
        using enum Observed;
        using enum Outcome;
        QTest::newRow("the story's new version") << nothing << detailOfStory << true << false;
        QTest::newRow("refreshed to the returned version meanwhile")
            << sameAsReturned << detailOfStory << true << false;
        QTest::newRow("refreshed to another version meanwhile")
            << refreshed << detailOfStory << false << true;
        // Seeing the old version again counts as an observation: story() is the last one seen, the
        // write returns replaced(), and the two differ.
        QTest::newRow("shown unchanged meanwhile, then a new version")
            << sameAsShown << detailOfStory << false << true;
        QTest::newRow("a version of another story") << nothing << detailOfOtherStory << false << true;
        // A reload or a summary brings no detail to compare, so it counts as committed while the
        // evidence stays story().
        QTest::newRow("reloaded") << nothing << reloaded << true << false;
        QTest::newRow("reloaded, shown unchanged") << sameAsShown << reloaded << true << false;
        QTest::newRow("reloaded after a refresh") << refreshed << reloaded << false << true;
        QTest::newRow("a summary") << nothing << summary << true << false;
        // A lost connection alone leaves the store usable with its candidate, whereas a conflict
        // turns it stale even if nothing was observed.
        QTest::newRow("connection lost") << nothing << connection << false << false;
        QTest::newRow("connection lost after a refresh") << refreshed << connection << false << true;
        QTest::newRow("conflict") << nothing << conflict << false << true;
    }
    void applyJudgesTheWrite()
    {
        QFETCH(Observed, observed);
        QFETCH(Outcome, outcome);
        QFETCH(bool, committed);
        QFETCH(bool, stale);
        AudioStoryAlternativeStore store;
        openWithCandidate(store);
        // Set after opening, because begin() would clear it. The candidate survives the change of
        // hint, as checked below.
        store.setHint(QStringLiteral("warmer"));
        ScriptedAlternativeWrite write;
        // Held so that the observation comes between the request and its answer.
        write.held = true;
        write.reply = writeResult(outcome);
        auto applying = store.apply(story(), write.write());
        QVERIFY(store.isApplying());
        QCOMPARE(store.candidate(), candidate()); // stays visible while the write runs

        switch (observed) {
        case Observed::nothing:
            break;
        case Observed::sameAsShown:
            store.observe(story());
            break;
        case Observed::sameAsReturned:
            store.observe(replaced());
            break;
        case Observed::refreshed:
            store.observe(story(QStringLiteral("Edited elsewhere.")));
            break;
        }
        // Versions of the same story are kept for the result, not judged.
        QVERIFY(store.isApplying());
        QVERIFY(!store.isStale());

        write.release();
        QCOMPARE(QCoro::waitFor(std::move(applying)), committed);
        // One request in all, naming the beat to replace and the candidate's quote.
        QCOMPARE(write.requests, QList{AudioStoryMutation::replaceBeat(file, storyID, beat2, quote)});
        QVERIFY(!store.isApplying());
        QCOMPARE(store.isStale(), stale);
        // The version kept for the judgement is let go once the write is judged, whatever the
        // result.
        QVERIFY(!store.storyObservedDuringApply());
        // The candidate goes when the store turns stale, not when the write fails: after a plain
        // lost connection committed is false and the candidate is still there.
        QCOMPARE(store.candidate().has_value(), !stale);
        QCOMPARE(store.hint(), QStringLiteral("warmer"));
        const auto failure = writeResult(outcome);
        // The failure is the write's own error. A successful write that turns the store stale
        // leaves it empty, while a lost connection after a refresh gives both stale and a failure.
        QCOMPARE(store.failure(), failure ? std::nullopt : std::optional(failure.error()));
        // The evidence moves on when a returned detail is accepted. After "Edited elsewhere." was
        // observed it is still story(), not the observed version.
        QCOMPARE(store.storyEvidence(),
                 committed && outcome == Outcome::detailOfStory ? replaced() : story());
    }

    // Unlike another version of the same story, which waits for the write's answer, a different
    // story ends the apply immediately.
    void anotherStoryDuringApplyTurnsStale()
    {
        AudioStoryAlternativeStore store;
        openWithCandidate(store);
        ScriptedAlternativeWrite write;
        write.held = true;
        write.reply = writeResult(Outcome::detailOfStory);
        auto applying = store.apply(story(), write.write());
        AudioStoryDetail other = story();
        // The story id stays the same, so the file id alone makes this another story.
        other.fileID = otherFile;
        store.observe(other);
        QVERIFY(store.isStale());
        QVERIFY(!store.isApplying());
        write.release();
        QVERIFY(!QCoro::waitFor(std::move(applying)));
        // Neither the observed story nor the late answer replaces the version the store was opened
        // on.
        QCOMPARE(store.storyEvidence(), story());
    }

    void applyRefusals()
    {
        AudioStoryAlternativeStore store;
        store.begin(story(), beat2);
        ScriptedAlternativeWrite write;
        QVERIFY(!QCoro::waitFor(store.apply(story(), write.write()))); // no candidate yet
        openWithCandidate(store);
        // A version the store was not opened on is a change: it turns stale and refuses.
        QVERIFY(!QCoro::waitFor(store.apply(story(QStringLiteral("Edited.")), write.write())));
        QVERIFY(store.isStale());
        // Covers both refusals: without a candidate and with a changed version, apply() returns
        // before calling the closure.
        QVERIFY(write.requests.isEmpty());
    }
};

TAVLIN_TEST(AudioStoryAlternativeStoreTest)

} // namespace audio_story_alternative_store_test

#include "AudioStoryAlternativeStoreTest.moc"
