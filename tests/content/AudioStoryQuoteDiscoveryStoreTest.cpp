/*
 * Drives the quote discovery store through whole edits and checks what it offers, what it refuses
 * and what it sends to be written. An edit starts with begin, takes quotes and a transcript
 * through refresh or update, and turns them into candidates, which the query narrows to matches. A
 * selected quote and a destination then become one mutation at submit, recorded by
 * ScriptedStoryWrite. The store compares later quotes and stories with the ones the edit started
 * from, so most tests open an edit, change one input and look at phase, feedback and selection.
 */
#include "content/AudioStoryQuoteDiscoveryStore.h"
#include "support/ScriptedStoryWrite.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <coroutine>
#include <limits>
#include <utility>

namespace audio_story_quote_discovery_store_test {

using namespace tavlin;

using Phase = AudioStoryQuoteDiscoveryPhase;
using Feedback = AudioStoryQuoteDiscoveryFeedback;

using tavlin::test::ScriptedStoryWrite;

namespace {

const QUuid project = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-000000000001");
const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");
const QUuid otherFile = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000002");
const QUuid storyID = QUuid::fromString(u"cccccccc-0000-4000-8000-000000000001");
const QUuid otherStoryID = QUuid::fromString(u"cccccccc-0000-4000-8000-000000000002");
const QUuid beat1 = QUuid::fromString(u"00000000-0000-4000-8000-0000000000b1");
const QUuid beat2 = QUuid::fromString(u"00000000-0000-4000-8000-0000000000b2");
// In no default story. It stands for an unknown target in the destination test and for a newly
// arrived beat in the conflict test.
const QUuid missingBeat = QUuid::fromString(u"00000000-0000-4000-8000-0000000000bf");
const QUuid q1 = QUuid::fromString(u"00000000-0000-4000-8000-0000000000a1");
const QUuid q2 = QUuid::fromString(u"00000000-0000-4000-8000-0000000000a2");
const QUuid q3 = QUuid::fromString(u"00000000-0000-4000-8000-0000000000a3");
const QUuid q4 = QUuid::fromString(u"00000000-0000-4000-8000-0000000000a4");
const auto available = AudioStoryRevisionGuardState::available(project, 7);

// The file is fixed, so a test that needs a quote from elsewhere overwrites fileID afterwards.
AudioQuote makeQuote(QUuid id, QString text, std::optional<QString> speaker, double start, double end,
                     qint64 rank = 0)
{
    return AudioQuote{id, file, std::move(text), std::move(speaker), start, end, rank, false};
}

// The texts are chosen for the query test: plain Latin, accents, full-width letters, and Cyrillic
// with a capital Ё. Times run on in two-second steps and ranks go 0 to 3, which makes the list
// valid as it stands. q3 has no speaker, so matching also has to cope with that.
QList<AudioQuote> quotes()
{
    return {makeQuote(q1, QStringLiteral("Hello world, it begins."), QStringLiteral("Anna"), 0, 2),
            makeQuote(q2, QStringLiteral("A café crème at dawn"), QStringLiteral("Борис"), 2, 4, 1),
            makeQuote(q3, QStringLiteral("ＷＩＤＥ letters here"), std::nullopt, 4, 6, 2),
            makeQuote(q4, QStringLiteral("Ёлка стояла в углу"), QStringLiteral("Вера"), 6, 8, 3)};
}

AudioQuotesState loaded(QList<AudioQuote> list = quotes())
{
    return {AudioQuotesState::Kind::loaded, std::move(list)};
}

// Fields not set here keep their defaults, so two beats built from the same arguments compare
// equal. The evidence checks depend on that.
AudioStoryBeat makeBeat(QUuid id, qint64 position, QString text)
{
    AudioStoryBeat beat;
    beat.id = id;
    beat.position = position;
    beat.text = std::move(text);
    return beat;
}

// beat1 sits at 0 and beat2 at 1. Inserting before beat2 therefore means position 1, and inserting
// at the end means position 2.
AudioStoryDetail story(QList<AudioStoryBeat> beats = {makeBeat(beat1, 0, QStringLiteral("Opening words.")),
                                                      makeBeat(beat2, 1, QStringLiteral("Closing words."))})
{
    AudioStoryDetail detail;
    detail.id = storyID;
    detail.fileID = file;
    detail.title = QStringLiteral("Version one");
    detail.beats = std::move(beats);
    return detail;
}

AudioTranscriptSegment segment(QUuid id, qint64 index, double start, double end, QString text)
{
    return AudioTranscriptSegment{id, index, start, end, std::move(text), std::nullopt};
}

// Keeps the order of the candidates, so comparing with an expected list checks order as well as
// membership.
QList<QUuid> ids(const QList<AudioStoryQuoteCandidate> &candidates)
{
    QList<QUuid> result;
    for (const AudioStoryQuoteCandidate &candidate : candidates)
        result.append(candidate.quoteID);
    return result;
}

// A store with the default quotes loaded for an edit of the default story.
void open(AudioStoryQuoteDiscoveryStore &store,
          AudioStoryQuoteEditIntent intent = AudioStoryQuoteEditIntent::insert(file, storyID, beat2),
          AudioQuotesState quotesState = loaded(), AudioStoryDetail detail = story())
{
    // begin has to come first, because a refresh without an edit is ignored. Calling open again on
    // the same store starts a new edit, which several tests use to get rid of stale state.
    store.begin(intent, detail);
    store.refresh(quotesState, AudioTranscriptState{}, false);
}

// Waits in an event loop until the submission ends and returns its result. With a held write this
// returns only if the store refuses before it reaches the write, as the overlap test expects.
bool submitNow(AudioStoryQuoteDiscoveryStore &store, ScriptedStoryWrite &write,
               AudioQuotesState quotesState = loaded(), AudioStoryDetail detail = story(),
               AudioStoryRevisionGuardState guard = available)
{
    return QCoro::waitFor(store.submit(std::move(quotesState), AudioTranscriptState{}, std::move(detail),
                                       guard, write.write()));
}

} // namespace

class AudioStoryQuoteDiscoveryStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialStateIsIdleAndNothingHappensWithoutAnEdit()
    {
        // No begin here: both ways of delivering quotes must leave the store idle, with no
        // evidence captured.
        AudioStoryQuoteDiscoveryStore store;
        store.refresh(loaded(), AudioTranscriptState{}, false);
        store.update(loaded(), AudioTranscriptState{}, story());
        QCOMPARE(store.phase(), Phase::idle);
        QVERIFY(store.candidates().isEmpty());
        QVERIFY(!store.quotesEvidence());
        QVERIFY(!store.canSubmit());
    }

    void queryMatchesFoldedTextOrSpeaker_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<QUuid>>("expected");
        QTest::addColumn<Phase>("phase");
        // A query of nothing but white space counts as empty and matches every quote in list
        // order.
        QTest::newRow("spaces only") << QStringLiteral("  \n ") << QList<QUuid>{q1, q2, q3, q4}
                                     << Phase::ready;
        QTest::newRow("case") << QStringLiteral("HELLO") << QList<QUuid>{q1} << Phase::ready;
        // Two foldings at once: the outer spaces are trimmed, and é and è match plain e.
        QTest::newRow("accents") << QStringLiteral(" cafe creme ") << QList<QUuid>{q2} << Phase::ready;
        // The full-width ＷＩＤＥ of q3 has to match ordinary lower-case letters.
        QTest::newRow("width") << QStringLiteral("wide") << QList<QUuid>{q3} << Phase::ready;
        // Ё in q4 is found by е, so the query folds this letter as well as its case.
        QTest::newRow("yo as ye") << QStringLiteral("елка") << QList<QUuid>{q4} << Phase::ready;
        // Only the speaker of q2 contains this name; its text is Latin.
        QTest::newRow("speaker only") << QStringLiteral("борис") << QList<QUuid>{q2} << Phase::ready;
        // Quotes exist but none fits, which is noMatches and not emptyQuotes.
        QTest::newRow("no match") << QStringLiteral("zebra") << QList<QUuid>{} << Phase::noMatches;
    }
    void queryMatchesFoldedTextOrSpeaker()
    {
        QFETCH(QString, query);
        QFETCH(QList<QUuid>, expected);
        QFETCH(Phase, phase);
        AudioStoryQuoteDiscoveryStore store;
        open(store);
        // Selected before the query so that the last check can see it kept or dropped: "HELLO"
        // still lists q1 and keeps it, "wide" lists only q3 and clears it.
        store.selectQuote(q1);
        store.setQuery(query);
        store.applyQuery();
        QCOMPARE(ids(store.matches()), expected);
        QCOMPARE(store.phase(), phase);
        // A selection outside the matches does not survive the query.
        QCOMPARE(store.selectedQuoteID().has_value(), expected.contains(q1));
    }

    void beatTextsAreNotOfferedAgain()
    {
        AudioStoryQuoteDiscoveryStore store;
        // beat1 repeats q1 exactly. beat2 resembles q2 but starts with a space and a small letter.
        const AudioStoryDetail detail = story({makeBeat(beat1, 0, QStringLiteral("Hello world, it begins.")),
                                               makeBeat(beat2, 1, QStringLiteral(" a café crème at dawn"))});
        open(store, AudioStoryQuoteEditIntent::insert(file, storyID), loaded(), detail);
        // Only q1 drops out. q2 stays on offer, so this comparison is stricter than the query,
        // which would have folded the difference away.
        QCOMPARE(ids(store.candidates()), (QList<QUuid>{q2, q3, q4}));

        // Canonically equivalent (decomposed accent) counts as the same text.
        QList<AudioQuote> decomposed = {makeQuote(q1, QStringLiteral("Cafe\u0301"), std::nullopt, 0, 1)};
        open(store, AudioStoryQuoteEditIntent::insert(file, storyID), loaded(decomposed),
             story({makeBeat(beat1, 0, QStringLiteral("Café"))}));
        // The single quote was removed as a repeat, leaving no candidates at all. That gives
        // emptyQuotes even though the loaded list was not empty.
        QCOMPARE(store.phase(), Phase::emptyQuotes);
        QVERIFY(store.matches().isEmpty());
    }

    void invalidQuoteListsAreRefused_data()
    {
        QTest::addColumn<QList<AudioQuote>>("list");
        // Copies the default list and changes only q2, so each row shows that one bad quote is
        // enough to refuse the whole list.
        auto with = [](auto change) {
            QList<AudioQuote> list = quotes();
            change(list[1]);
            return list;
        };
        QTest::newRow("other file") << with([](AudioQuote &quote) { quote.fileID = otherFile; });
        // q2 takes the id of q1, so the id appears twice in the list.
        QTest::newRow("shared id") << with([](AudioQuote &quote) { quote.id = q1; });
        QTest::newRow("negative rank") << with([](AudioQuote &quote) { quote.rank = -1; });
        QTest::newRow("infinite end")
            << with([](AudioQuote &quote) { quote.endTime = std::numeric_limits<double>::infinity(); });
        // q2 ends at 4, so a start of 5 lies behind its end.
        QTest::newRow("start after end") << with([](AudioQuote &quote) { quote.startTime = 5; });
        // -1 is still before the end at 4, so only the sign can be the reason for refusal.
        QTest::newRow("negative start") << with([](AudioQuote &quote) { quote.startTime = -1; });
        // White space alone does not count as text.
        QTest::newRow("blank text") << with([](AudioQuote &quote) { quote.text = QStringLiteral(" \n\t"); });
    }
    void invalidQuoteListsAreRefused()
    {
        QFETCH(QList<AudioQuote>, list);
        AudioStoryQuoteDiscoveryStore store;
        // The edit starts with a valid list and a selection, so the checks below show that the bad
        // update takes both away.
        open(store);
        store.selectQuote(q1);
        store.update(loaded(list), AudioTranscriptState{}, story());
        QCOMPARE(store.phase(), Phase::invalidSource);
        QVERIFY(store.matches().isEmpty());
        // q1 itself is untouched in most rows, yet its selection goes with the refused list.
        QVERIFY(!store.selectedQuoteID());
        QVERIFY(!store.canSubmit());
        // The query cannot bring a refused list back.
        store.applyQuery();
        QCOMPARE(store.phase(), Phase::invalidSource);
    }

    void quotesStatePhases()
    {
        AudioStoryQuoteDiscoveryStore store;
        open(store);
        store.selectQuote(q2);
        // A reload hides the matches but keeps the selection, so a passing load does not cost the
        // user the choice.
        store.update({AudioQuotesState::Kind::loading, {}}, AudioTranscriptState{}, story());
        QCOMPARE(store.phase(), Phase::loading);
        QVERIFY(store.matches().isEmpty());
        QCOMPARE(store.selectedQuoteID(), q2);
        store.update({AudioQuotesState::Kind::unavailable, {}}, AudioTranscriptState{}, story());
        QCOMPARE(store.phase(), Phase::unavailable);
        // The list that returns equals the one the edit started from, so the store goes back to
        // ready without stale feedback.
        store.update(loaded(), AudioTranscriptState{}, story());
        QCOMPARE(store.phase(), Phase::ready);
        QCOMPARE(store.matches().size(), 4);
        QVERIFY(!store.feedback());
    }

    // A candidate takes its neighbours from the transcript segment that has the quote's times and
    // its text. When either differs, it has no neighbours.
    void candidatesCarryNeighbouringSegments()
    {
        const QUuid s1 = QUuid::fromString(u"00000000-0000-4000-8000-00000000000a");
        const QUuid s2 = QUuid::fromString(u"00000000-0000-4000-8000-00000000000b");
        const QUuid s2twin = QUuid::fromString(u"00000000-0000-4000-8000-00000000000c");
        const QUuid s3 = QUuid::fromString(u"00000000-0000-4000-8000-00000000000d");
        // Listed out of order; the two segments at index 1 sort by id.
        const AudioTranscript transcript{file,
                                         {segment(s3, 2, 4, 6, QStringLiteral("Third.")),
                                          segment(s2twin, 1, 2, 4, QStringLiteral("Twin.")),
                                          segment(s2, 1, 2, 4, QStringLiteral("  a CAFE creme at dawn ")),
                                          segment(s1, 0, 0, 2, QStringLiteral("Hello world, it begins."))},
                                         {},
                                         std::nullopt};
        QList<AudioQuote> list = quotes();
        list[3].startTime = 6.5; // no segment has these times
        const QList<AudioStoryQuoteCandidate> candidates =
            AudioStoryQuoteDiscoveryStore::makeCandidates(list, transcript);
        QCOMPARE(candidates.size(), 4);
        // q1 matches s1 at 0 to 2, the first segment, so nothing precedes it.
        QCOMPARE(candidates[0].precedingText, std::nullopt);
        // The neighbour's text is passed on as it stands, outer spaces and capitals included;
        // folding serves only the comparison.
        QCOMPARE(candidates[0].followingText, QStringLiteral("  a CAFE creme at dawn "));
        // q2 finds s2 although case, accents and outer spaces differ. Its neighbours are then s1
        // and the twin, which shares index 1 and the same times.
        QCOMPARE(candidates[1].precedingText, QStringLiteral("Hello world, it begins."));
        QCOMPARE(candidates[1].followingText, QStringLiteral("Twin."));
        QCOMPARE(candidates[2].precedingText, std::nullopt); // times match, text does not
        QCOMPARE(candidates[3].followingText, std::nullopt);
        // A quote without a segment is still a candidate and keeps its own speaker.
        QCOMPARE(candidates[3].speaker, QStringLiteral("Вера"));

        // A transcript of another file is not used.
        AudioStoryQuoteDiscoveryStore store;
        store.begin(AudioStoryQuoteEditIntent::insert(file, storyID), story());
        AudioTranscript foreign = transcript;
        foreign.fileID = otherFile;
        store.refresh(loaded(), AudioTranscriptState::loaded(foreign), false);
        // q2 would have a preceding text here if the store ignored the transcript's file.
        QCOMPARE(store.candidates().at(1).precedingText, std::nullopt);
        // The same edit picks up the neighbours as soon as a transcript of its own file arrives.
        store.refresh(loaded(), AudioTranscriptState::loaded(transcript), false);
        QCOMPARE(store.candidates().at(1).precedingText, QStringLiteral("Hello world, it begins."));
    }

    void submitsTheMutationOfTheIntent_data()
    {
        QTest::addColumn<AudioStoryQuoteEditIntent>("intent");
        QTest::addColumn<AudioStoryMutation>("mutation");
        // beat2 is at position 1 in the default story, and the new beat takes that place.
        QTest::newRow("insert before") << AudioStoryQuoteEditIntent::insert(file, storyID, beat2)
                                       << AudioStoryMutation::insertBeat(file, storyID, q3, 1);
        // Without a beat, the position is the number of beats, here 2.
        QTest::newRow("insert at end") << AudioStoryQuoteEditIntent::insert(file, storyID)
                                       << AudioStoryMutation::insertBeat(file, storyID, q3, 2);
        // A replacement names the beat itself and carries no position.
        QTest::newRow("replace") << AudioStoryQuoteEditIntent::replace(file, storyID, beat1)
                                 << AudioStoryMutation::replaceBeat(file, storyID, beat1, q3);
    }
    void submitsTheMutationOfTheIntent()
    {
        QFETCH(AudioStoryQuoteEditIntent, intent);
        QFETCH(AudioStoryMutation, mutation);
        AudioStoryQuoteDiscoveryStore store;
        // Opened with a destination that none of the rows uses, so the mutation can only be right
        // if selectDestination took effect.
        open(store, AudioStoryQuoteEditIntent::insert(file, storyID, beat1));
        store.selectDestination(intent);
        QCOMPARE(store.intent(), intent);
        store.selectQuote(q3);
        QVERIFY(store.canSubmit());
        ScriptedStoryWrite write;
        QVERIFY(submitNow(store, write));
        // Comparing the whole list also shows that exactly one write was made.
        QCOMPARE(write.mutations, QList<AudioStoryMutation>{mutation});
        QVERIFY(!store.isSubmitting());
        QVERIFY(!store.feedback());
    }

    // A destination has to keep the file and story of the edit and name a beat that the story
    // holds. Each of the four calls breaks one of these, and all are ignored without touching the
    // intent or the selection.
    void destinationsOutsideTheEditAreIgnored()
    {
        AudioStoryQuoteDiscoveryStore store;
        const auto start = AudioStoryQuoteEditIntent::insert(file, storyID, beat2);
        open(store, start);
        store.selectQuote(q1);
        store.selectDestination(AudioStoryQuoteEditIntent::replace(file, otherStoryID, beat1));
        store.selectDestination(AudioStoryQuoteEditIntent::replace(otherFile, storyID, beat1));
        store.selectDestination(AudioStoryQuoteEditIntent::replace(file, storyID, missingBeat));
        store.selectDestination(AudioStoryQuoteEditIntent::insert(file, storyID, missingBeat));
        QCOMPARE(store.intent(), start);
        QCOMPARE(store.selectedQuoteID(), q1);
    }

    void removedTargetBeatIsStale()
    {
        AudioStoryQuoteDiscoveryStore store;
        open(store, AudioStoryQuoteEditIntent::insert(file, storyID, beat2));
        store.selectQuote(q1);
        // beat2, before which the quote was to go, is no longer there.
        const AudioStoryDetail refreshed = story({makeBeat(beat1, 0, QStringLiteral("Opening words."))});
        store.update(loaded(), AudioTranscriptState{}, refreshed);
        QCOMPARE(store.feedback(), Feedback::staleTarget);
        QVERIFY(!store.selectedQuoteID());
        ScriptedStoryWrite write;
        // Choosing again does not help, because the destination is still gone. The submission is
        // refused before the write is called, so no mutation is recorded.
        store.selectQuote(q1);
        QVERIFY(!submitNow(store, write, loaded(), refreshed));
        QVERIFY(write.mutations.isEmpty());
    }

    // Once the quotes or the story differ from the evidence, the edit is spent and only a new
    // begin makes submission possible. One write recorder serves the whole test, so its final
    // count covers every refusal.
    void changedStoryOrQuotesRefuseEveryLaterSubmission()
    {
        ScriptedStoryWrite write;
        AudioStoryQuoteDiscoveryStore store;
        open(store);
        QList<AudioQuote> changed = quotes();
        // Only the rank of q1 changes, from 0 to 9. Any difference in the list counts, not just
        // one in the text.
        changed[0].rank = 9;
        store.update(loaded(changed), AudioTranscriptState{}, story());
        QCOMPARE(store.feedback(), Feedback::staleSelection);
        // The evidence remains the list from the start of the edit and is not replaced by the
        // update.
        QCOMPARE(*store.quotesEvidence(), quotes());
        // Even the original list again cannot cure it.
        store.update(loaded(), AudioTranscriptState{}, story());
        // q2 is the same in both lists, and still it cannot be submitted.
        store.selectQuote(q2);
        QVERIFY(!store.canSubmit());
        QVERIFY(!submitNow(store, write));

        AudioStoryDetail renamed = story();
        // A new title is enough to make the story stale, although both beats are unchanged.
        renamed.title = QStringLiteral("Renamed");
        // Clears the staleSelection state left by the first half, so the feedback below comes from
        // the story alone.
        open(store);
        store.selectQuote(q2);
        store.update(loaded(), AudioTranscriptState{}, renamed);
        QCOMPARE(store.feedback(), Feedback::staleTarget);
        QCOMPARE(*store.storyEvidence(), story());
        store.selectQuote(q2);
        QVERIFY(!submitNow(store, write, loaded(), renamed));
        QVERIFY(write.mutations.isEmpty());

        // Begun again, the edit goes through.
        open(store, AudioStoryQuoteEditIntent::insert(file, storyID), loaded(), renamed);
        store.selectQuote(q2);
        QVERIFY(submitNow(store, write, loaded(), renamed));
        // One mutation in total: the two refused submissions above never reached the write.
        QCOMPARE(write.mutations.size(), 1);
    }

    // Three guard states in which submit has to refuse; the other tests pass the available one.
    void guardMustBeAvailable_data()
    {
        QTest::addColumn<AudioStoryRevisionGuardState>("guard");
        QTest::newRow("writing") << AudioStoryRevisionGuardState::writing(project, 7);
        QTest::newRow("recovering") << AudioStoryRevisionGuardState::recovering(project);
        QTest::newRow("idle") << AudioStoryRevisionGuardState::idle();
    }
    void guardMustBeAvailable()
    {
        QFETCH(AudioStoryRevisionGuardState, guard);
        AudioStoryQuoteDiscoveryStore store;
        open(store);
        store.selectQuote(q1);
        ScriptedStoryWrite write;
        // The guard is an argument of submit and is judged there. canSubmit does not know about
        // it, which is why it is true again below.
        QVERIFY(!submitNow(store, write, loaded(), story(), guard));
        QCOMPARE(store.feedback(), Feedback::guardUnavailable);
        QVERIFY(write.mutations.isEmpty());
        // The guard failure does not block a later submission.
        QVERIFY(store.canSubmit());
        // The selection of q1 was kept, so the same edit goes through with an available guard.
        QVERIFY(submitNow(store, write));
    }

    void writeFailuresBecomeFeedback_data()
    {
        QTest::addColumn<AudioStoryMutationFailure>("failure");
        QTest::addColumn<std::optional<Feedback>>("feedback");
        // False only for a conflict, the one failure that ends the selection and has to be
        // acknowledged before another try.
        QTest::addColumn<bool>("keepsSelection");
        QTest::newRow("auth") << AudioStoryMutationFailure::authenticationRequired
                              << std::optional(Feedback::authenticationRequired) << true;
        QTest::newRow("connection") << AudioStoryMutationFailure::connectionUnavailable
                                    << std::optional(Feedback::connectionUnavailable) << true;
        QTest::newRow("server") << AudioStoryMutationFailure::invalidServerState
                                << std::optional(Feedback::invalidServerState) << true;
        QTest::newRow("guard") << AudioStoryMutationFailure::guardUnavailable
                               << std::optional(Feedback::guardUnavailable) << true;
        // Three different failures share guardUnavailable as their feedback: this one, the missing
        // guard and the cancelled write.
        QTest::newRow("in progress") << AudioStoryMutationFailure::writeInProgress
                                     << std::optional(Feedback::guardUnavailable) << true;
        QTest::newRow("cancelled") << AudioStoryMutationFailure::cancelled
                                   << std::optional(Feedback::guardUnavailable) << true;
        QTest::newRow("conflict") << AudioStoryMutationFailure::conflict << std::optional(Feedback::conflict)
                                  << false;
    }
    void writeFailuresBecomeFeedback()
    {
        QFETCH(AudioStoryMutationFailure, failure);
        QFETCH(std::optional<Feedback>, feedback);
        QFETCH(bool, keepsSelection);
        AudioStoryQuoteDiscoveryStore store;
        open(store);
        store.selectQuote(q1);
        ScriptedStoryWrite write;
        write.reply = std::unexpected(failure);
        QVERIFY(!submitNow(store, write));
        // Here the write was really called and failed, unlike a submission that the store refuses
        // by itself.
        QCOMPARE(write.mutations.size(), 1);
        QCOMPARE(store.feedback(), feedback);
        QCOMPARE(store.selectedQuoteID().has_value(), keepsSelection);
        // The three outcomes go together: a lost selection means a pending acknowledgement and no
        // further submission.
        QCOMPARE(store.requiresConflictAcknowledgement(), !keepsSelection);
        QCOMPARE(store.canSubmit(), keepsSelection);
    }

    void conflictNeedsAcknowledgement()
    {
        AudioStoryQuoteDiscoveryStore store;
        open(store);
        store.selectQuote(q1);
        ScriptedStoryWrite write;
        write.reply = std::unexpected(AudioStoryMutationFailure::conflict);
        QVERIFY(!submitNow(store, write));
        // While the conflict is pending, selecting a quote has no effect.
        store.selectQuote(q1);
        QVERIFY(!store.selectedQuoteID());

        // The refreshed story still holds the target beat; a new beat arrived.
        const AudioStoryDetail refreshed = story({makeBeat(missingBeat, 0, QStringLiteral("New.")),
                                                  makeBeat(beat1, 1, QStringLiteral("Opening words.")),
                                                  makeBeat(beat2, 2, QStringLiteral("Closing words."))});
        // Acknowledging takes the refreshed story as the new evidence. Without that, the later
        // submission would be compared with the old story and refused as stale.
        QVERIFY(store.acknowledgeConflict(refreshed));
        QVERIFY(!store.feedback());
        QVERIFY(!store.requiresConflictAcknowledgement());
        QCOMPARE(*store.storyEvidence(), refreshed);
        // The conflict dropped the selection and acknowledging does not restore it, so the quote
        // has to be chosen again.
        store.selectQuote(q1);
        // The scripted reply is still the conflict until it is replaced here.
        write.reply = AudioStoryMutationSuccess::reloaded();
        QVERIFY(submitNow(store, write, loaded(), refreshed));
        // The new beat at 0 has moved beat2 from position 1 to 2. The insertion follows the beat,
        // so 2 is expected although the edit began when it was 1.
        QCOMPARE(write.mutations.last(), AudioStoryMutation::insertBeat(file, storyID, q1, 2));

        // Nothing to acknowledge.
        QVERIFY(!store.acknowledgeConflict(refreshed));
        // Acknowledging without a pending conflict returns false and also leaves feedback behind.
        QCOMPARE(store.feedback(), Feedback::staleTarget);
    }

    void acknowledgementNeedsTheTarget()
    {
        AudioStoryQuoteDiscoveryStore store;
        open(store, AudioStoryQuoteEditIntent::replace(file, storyID, beat2));
        store.selectQuote(q1);
        ScriptedStoryWrite write;
        write.reply = std::unexpected(AudioStoryMutationFailure::conflict);
        QVERIFY(!submitNow(store, write));
        // beat2, the beat to replace, is missing from this story. The conflict stays pending and
        // the old evidence stays in place, so a failed acknowledgement changes nothing but the
        // feedback.
        QVERIFY(!store.acknowledgeConflict(story({makeBeat(beat1, 0, QStringLiteral("Opening words."))})));
        QCOMPARE(store.feedback(), Feedback::staleTarget);
        QVERIFY(store.requiresConflictAcknowledgement());
        QCOMPARE(*store.storyEvidence(), story());
    }

    void runningWriteBlocksOverlaps()
    {
        AudioStoryQuoteDiscoveryStore store;
        open(store);
        store.selectQuote(q1);
        ScriptedStoryWrite write;
        // Keeps the write suspended until release, so the test can act in the middle of a
        // submission.
        write.held = true;
        // Attached after the selection, so that it counts only the signals sent from submit on.
        QSignalSpy changed(&store, &AudioStoryQuoteDiscoveryStore::changed);
        // A QCoro task starts at once and runs to its first suspension, so the store is already
        // submitting when this call returns.
        QCoro::Task<bool> first =
            store.submit(loaded(), AudioTranscriptState{}, story(), available, write.write());
        QVERIFY(store.isSubmitting());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!store.canSubmit());
        // Refused without waiting for the first write. If it reached the held write, this call
        // would never return.
        QVERIFY(!submitNow(store, write));
        // The destination is frozen while a write runs, so the intent cannot drift from the
        // mutation already sent.
        store.selectDestination(AudioStoryQuoteEditIntent::insert(file, storyID));
        QCOMPARE(store.intent(), AudioStoryQuoteEditIntent::insert(file, storyID, beat2));
        write.release();
        QVERIFY(QCoro::waitFor(std::move(first)));
        QVERIFY(!store.isSubmitting());
        // The refused overlap left no trace in the recorder.
        QCOMPARE(write.mutations.size(), 1);
    }

    // A write may end after its edit was reset and another begun. Its result then belongs to
    // nobody and must not reach the new edit.
    void writeOutlivingItsEditLeavesTheNextAlone()
    {
        AudioStoryQuoteDiscoveryStore store;
        open(store);
        store.selectQuote(q1);
        ScriptedStoryWrite write;
        write.held = true;
        // A conflict is the reply that would do most harm here: it would drop the selection of q2
        // and demand an acknowledgement.
        write.reply = std::unexpected(AudioStoryMutationFailure::conflict);
        QCoro::Task<bool> first =
            store.submit(loaded(), AudioTranscriptState{}, story(), available, write.write());
        // The first submission is still suspended at this point, and the next edit has the same
        // file, story and destination. The ids alone could not tell the two apart.
        store.reset();
        open(store);
        store.selectQuote(q2);
        write.release();
        // The late submission reports false to its own caller, while the checks below find the new
        // edit ready to submit.
        QVERIFY(!QCoro::waitFor(std::move(first)));
        QVERIFY(!store.feedback());
        QVERIFY(!store.requiresConflictAcknowledgement());
        QCOMPARE(store.selectedQuoteID(), q2);
        QVERIFY(store.canSubmit());
    }
};

TAVLIN_TEST(AudioStoryQuoteDiscoveryStoreTest)

} // namespace audio_story_quote_discovery_store_test

#include "AudioStoryQuoteDiscoveryStoreTest.moc"
