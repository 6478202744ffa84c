/*
 * Drives the transcript text editor store through its whole cycle: open a segment, change the
 * draft, save it, and react to transcripts published meanwhile. A scripted write takes the place
 * of the real one; it records the requests it gets, answers with a prepared reply and can be held
 * so that a test can act in the middle of a save. The tests check which saves are refused before a
 * request is sent, which replies are accepted, and when the open edit turns stale. A save counts
 * only if its reply shows the edit and no conflicting transcript was seen. The epoch ties a
 * running save to the edit it was started for.
 */
#include "content/AudioTranscriptTextEditorStore.h"
#include "content/ScriptedTextWrite.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <functional>

namespace audio_transcript_text_editor_store_test {

using namespace tavlin;

using tavlin::test::ScriptedTextWrite;
using tavlin::test::withText;

namespace {

const QUuid project = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-000000000001");
const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");
const QUuid otherFile = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000002");
const QUuid first = QUuid::fromString(u"00000000-0000-4000-8000-00000000000a");
const QUuid second = QUuid::fromString(u"00000000-0000-4000-8000-00000000000b");
// Belongs to no segment of transcript(), for opening a segment that does not exist.
const QUuid stranger = QUuid::fromString(u"00000000-0000-4000-8000-0000000000ff");
// Must stay below project, because constants in one file are initialized in order of definition.
// Revision 41 has to turn up again in the request checked by confirmedSave.
const auto available = AudioStoryRevisionGuardState::available(project, 41);

// Two segments; the second is the one edited.
AudioTranscript transcript(const QString &secondText = QStringLiteral("Second words."))
{
    // All ids are fixed, so two calls with the same text give equal transcripts and the tests can
    // call this again for the expected value.
    return AudioTranscript{file,
                           {{first, 0, 0.0, 2.0, QStringLiteral("First words."), QStringLiteral("Anna")},
                            {second, 1, 2.0, 4.5, secondText, QStringLiteral("Bob")}},
                           {QStringLiteral("Anna"), QStringLiteral("Bob")},
                           4.5};
}

// The transcript the service would read back after storing `text` in the second segment.
AudioTranscript edited(const QString &text = QStringLiteral("New words."))
{
    // Called without an argument, it is the reply that confirms a save of the draft "New words.".
    return withText(transcript(), second, text);
}

// Waits until the save has finished. With a held write this returns only if the store refuses the
// save before reaching the write, since nothing could release it during the wait.
bool saveNow(AudioTranscriptTextEditorStore &store, ScriptedTextWrite &write,
             std::optional<AudioTranscript> shown = transcript(),
             AudioStoryRevisionGuardState guard = available)
{
    return QCoro::waitFor(store.save(std::move(shown), guard, write.write()));
}

// Starts a save that waits in the held write; the caller releases it.
QCoro::Task<bool> startHeldSave(AudioTranscriptTextEditorStore &store, ScriptedTextWrite &write)
{
    // Has to be set before the save: a QCoro task starts running when it is called, so the store
    // is already waiting in the write when this function returns.
    write.held = true;
    return store.save(transcript(), available, write.write());
}

} // namespace

// Every test creates its own store, so no draft, epoch or failure carries over from one test or
// table row to the next.
class AudioTranscriptTextEditorStoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textRules_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("changes");
        // One scalar but two UTF-16 units, so 10,000 of them make a QString of size 20,000. The
        // limit counts scalars; checking size() would refuse this text.
        const QString astral = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("10,000 scalars") << "x" << QString(10'000, u'y') << true << true;
        QTest::newRow("10,001 scalars") << "x" << QString(10'001, u'y') << false << true;
        // The raw text has 10,004 characters. The four around it are trimmed before the limit is
        // applied.
        QTest::newRow("10,000 scalars after trimming")
            << "x" << QStringLiteral("\n ") + QString(10'000, u'y') + QStringLiteral(" \t") << true << true;
        QTest::newRow("10,000 scalars outside the basic plane")
            << "x" << astral.repeated(10'000) << true << true;
        QTest::newRow("10,001 scalars outside the basic plane")
            << "x" << astral.repeated(10'001) << false << true;
        // Nothing is left after trimming, so the text can't be saved, but it still differs from
        // the stored text. Validity and change are judged separately.
        QTest::newRow("spaces and newlines only") << "x"
                                                  << " \n \t\n"
                                                  << false << true;
        QTest::newRow("empty") << "x"
                               << "" << false << true;
        // The trimmed draft equals the stored text, so added padding alone is no change.
        QTest::newRow("padding around an unpadded stored text") << "Same."
                                                                << "  Same.\n"
                                                                << true << false;
        // The trimmed draft is compared with the stored text as it stands: "Same." differs from "
        // Same. ". A padded stored text therefore counts as changed even if nobody touched it, and
        // saving it removes the padding.
        QTest::newRow("padded stored text, same padding") << " Same. "
                                                          << " Same. " << true << true;
        QTest::newRow("padded stored text, trimmed edit") << " Same. "
                                                          << "Same." << true << true;
        QTest::newRow("one character differs") << "Same."
                                               << "Same!" << true << true;
    }
    void textRules()
    {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, changes);
        AudioTranscriptTextEditorStore store;
        store.begin(transcript(stored), second);
        QCOMPARE(store.text(), stored); // untrimmed, as stored
        store.setText(text);
        QCOMPARE(store.isTextValid(), valid);
        QCOMPARE(store.hasChanges(), changes);
        // With a segment open both answers agree. They part only when nothing is open, as
        // beginAndReset shows.
        QCOMPARE(store.hasUnsavedChanges(), changes);
    }

    void beginAndReset()
    {
        AudioTranscriptTextEditorStore store;
        const QUuid initial = store.epoch();
        // Nothing open: any text counts as a change, but nothing is unsaved.
        QVERIFY(store.hasChanges());
        QVERIFY(!store.hasUnsavedChanges());

        store.begin(transcript(), second);
        QCOMPARE(store.originalSegment()->id, second);
        QCOMPARE(store.originalTranscript(), std::optional(transcript()));
        // Opening a segment replaces the epoch, so a save started earlier can tell that it no
        // longer belongs to the open edit.
        QVERIFY(store.epoch() != initial);
        QVERIFY(!store.hasUnsavedChanges());

        // Leaves a draft and a stale mark behind, so that the next begin has something to clear.
        store.setText(QStringLiteral("Draft"));
        store.markStale();
        // An unknown segment id closes the previous edit as well. The store ends up with nothing
        // open instead of keeping the old segment.
        store.begin(transcript(), stranger);
        QVERIFY(!store.originalSegment());
        QVERIFY(!store.originalTranscript());
        QVERIFY(!store.isStale());
        QCOMPARE(store.text(), QString());
        QVERIFY(!store.hasUnsavedChanges());
    }

    // Each row breaks one condition for saving and keeps the others met, so the refusal can only
    // come from that one.
    void refusedSaves_data()
    {
        QTest::addColumn<int>("guard");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("stale");
        // The guard's kind passes through the table as an int and is cast back in the test.
        const int ok = int(AudioStoryRevisionGuardState::Kind::available);
        QTest::newRow("guard idle") << int(AudioStoryRevisionGuardState::Kind::idle) << "New." << true
                                    << false;
        QTest::newRow("guard recovering")
            << int(AudioStoryRevisionGuardState::Kind::recovering) << "New." << true << false;
        QTest::newRow("guard unavailable")
            << int(AudioStoryRevisionGuardState::Kind::unavailable) << "New." << true << false;
        QTest::newRow("blank text") << ok << " \n" << true << false;
        // Trims to the text already stored, so there is nothing to save.
        QTest::newRow("unchanged text") << ok << " Second words. " << true << false;
        QTest::newRow("stale edit") << ok << "New." << true << true;
        // The text is valid and the guard is available, but without begin there is no segment to
        // save it to.
        QTest::newRow("nothing open") << ok << "New." << false << false;
    }
    void refusedSaves()
    {
        QFETCH(int, guard);
        QFETCH(QString, text);
        QFETCH(bool, open);
        QFETCH(bool, stale);
        AudioTranscriptTextEditorStore store;
        if (open)
            store.begin(transcript(), second);
        store.setText(text);
        if (stale)
            store.markStale();
        ScriptedTextWrite write;
        // The guard carries the project and revision 41 in every row, even when it is not
        // available, so the store has to go by its kind.
        QVERIFY(
            !saveNow(store, write, transcript(), {AudioStoryRevisionGuardState::Kind(guard), project, 41}));
        // A refusal is silent: no request, no failure to show, and the draft stays exactly as
        // typed, padding included.
        QVERIFY(write.requests.isEmpty());
        QVERIFY(!store.failure());
        QVERIFY(!store.isSaving());
        QCOMPARE(store.text(), text);
    }

    void confirmedSave()
    {
        AudioTranscriptTextEditorStore store;
        store.begin(transcript(), second);
        store.setText(QStringLiteral("\n  New words.  "));
        ScriptedTextWrite write;
        write.reply = edited();
        QVERIFY(saveNow(store, write));
        QCOMPARE(write.requests.size(), 1);
        // The request names the segment as it was before the edit, with its old text, next to the
        // trimmed new text and the guard's revision.
        QCOMPARE(write.requests.first(), (AudioTranscriptTextEditRequest{file, transcript().segments[1],
                                                                         QStringLiteral("New words."), 41}));
        // The reply becomes the new original and the draft takes its trimmed text. Both are needed
        // for the edit to count as saved: the next comparison is against "New words.", not "Second
        // words.".
        QCOMPARE(store.originalTranscript(), std::optional(edited()));
        QCOMPARE(store.originalSegment()->text, QStringLiteral("New words."));
        QCOMPARE(store.text(), QStringLiteral("New words."));
        QVERIFY(!store.isSaving());
        QVERIFY(!store.isStale());
        QVERIFY(!store.failure());
        QVERIFY(!store.hasUnsavedChanges());
    }

    // A success whose transcript does not show exactly the edit is not trusted.
    void unconfirmedSuccess_data()
    {
        using Change = std::function<void(AudioTranscript &)>;
        // Each change spoils a reply that would otherwise confirm the save, in a single place.
        QTest::addColumn<Change>("change");
        QTest::newRow("another file") << Change([](AudioTranscript &t) { t.fileID = otherFile; });
        // The last segment is the edited one, so the reply no longer contains what was saved.
        QTest::newRow("segment missing") << Change([](AudioTranscript &t) { t.segments.removeLast(); });
        QTest::newRow("text differs by one character")
            << Change([](AudioTranscript &t) { t.segments[1].text = QStringLiteral("New words!"); });
        // The store sent "New words." without the space. The reply's text is compared as it is,
        // not trimmed first.
        QTest::newRow("text stored untrimmed")
            << Change([](AudioTranscript &t) { t.segments[1].text = QStringLiteral("New words. "); });
        // The text is right, but an edit of the text must not move the segment: 4.5 became 4.6.
        QTest::newRow("end time moved") << Change([](AudioTranscript &t) { t.segments[1].endTime = 4.6; });
        QTest::newRow("start time moved")
            << Change([](AudioTranscript &t) { t.segments[1].startTime = 2.1; });
    }
    void unconfirmedSuccess()
    {
        QFETCH(std::function<void(AudioTranscript &)>, change);
        AudioTranscriptTextEditorStore store;
        store.begin(transcript(), second);
        store.setText(QStringLiteral("New words."));
        AudioTranscript reply = edited();
        change(reply);
        ScriptedTextWrite write;
        write.reply = reply;
        QVERIFY(!saveNow(store, write));
        // The write reported success, yet the store records a failure and marks the edit stale.
        // The original stays at the last confirmed transcript, and the draft is kept so that the
        // user's words are not lost.
        QCOMPARE(store.failure(), std::optional(AudioStoryMutationFailure::invalidServerState));
        QVERIFY(store.isStale());
        QCOMPARE(store.originalTranscript(), std::optional(transcript()));
        QCOMPARE(store.text(), QStringLiteral("New words."));
    }

    void failedSave_data()
    {
        QTest::addColumn<AudioStoryMutationFailure>("failure");
        QTest::addColumn<bool>("stale");
        using enum AudioStoryMutationFailure;
        // Of these failures only a conflict makes the edit stale. The others leave it open for
        // another attempt.
        QTest::newRow("conflict turns stale") << conflict << true;
        QTest::newRow("connection keeps the edit") << connectionUnavailable << false;
        QTest::newRow("authentication keeps the edit") << authenticationRequired << false;
        QTest::newRow("guard keeps the edit") << guardUnavailable << false;
    }
    void failedSave()
    {
        QFETCH(AudioStoryMutationFailure, failure);
        QFETCH(bool, stale);
        AudioTranscriptTextEditorStore store;
        store.begin(transcript(), second);
        store.setText(QStringLiteral("New words."));
        ScriptedTextWrite write;
        write.reply = std::unexpected(failure);
        QVERIFY(!saveNow(store, write));
        QCOMPARE(store.failure(), std::optional(failure));
        QCOMPARE(store.isStale(), stale);
        QVERIFY(!store.isSaving());
        QCOMPARE(store.text(), QStringLiteral("New words."));
        // A stale edit refuses further saves, so the second attempt below applies only to the
        // other failures.
        if (stale)
            return;
        // Nothing is retried on its own; a second press sends again and clears the failure.
        QCOMPARE(write.requests.size(), 1);
        write.reply = edited();
        QVERIFY(saveNow(store, write));
        QVERIFY(!store.failure());
    }

    // What the stage publishes while the write runs decides, together with the write's outcome.
    void transcriptSeenDuringSave_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<bool>("seenIsReply"); // else the unchanged transcript with other speakers
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("stale");
        // The transcript seen is the one in the reply, so both sources agree and the save stands.
        QTest::newRow("success, same transcript seen") << true << true << true << false;
        // The reply alone would confirm the edit, but the transcript seen meanwhile has one more
        // speaker. The two disagree, so the save is not accepted.
        QTest::newRow("success, different transcript seen") << true << false << false << true;
        // The write failed, yet the transcript changed while it ran. The edit no longer starts
        // from the current transcript and turns stale.
        QTest::newRow("failure, changed transcript seen") << false << true << false << true;
        // Nothing changed underneath the edit, so it stays usable after the failure.
        QTest::newRow("failure, original transcript seen") << false << false << false << false;
    }
    void transcriptSeenDuringSave()
    {
        QFETCH(bool, succeeds);
        QFETCH(bool, seenIsReply);
        QFETCH(bool, saved);
        QFETCH(bool, stale);
        AudioTranscriptTextEditorStore store;
        store.begin(transcript(), second);
        store.setText(QStringLiteral("New words."));
        ScriptedTextWrite write;
        if (succeeds)
            write.reply = edited();
        else
            write.reply = std::unexpected(AudioStoryMutationFailure::connectionUnavailable);
        // Three cases: the edited transcript, the original with Carl added when the write
        // succeeds, or the plain original when it fails.
        AudioTranscript seen = transcript();
        if (seenIsReply)
            seen = edited();
        else if (succeeds)
            seen.speakers.append(QStringLiteral("Carl"));

        auto saving = startHeldSave(store, write);
        QVERIFY(store.isSaving());
        // During a save a transcript of the same file is only remembered. It is not judged yet,
        // because the store can't know whether it shows its own edit until the write answers.
        store.observe(seen);
        QVERIFY(store.isSaving());
        QCOMPARE(store.observedDuringSave(), std::optional(seen));
        write.release();
        // A QCoro task can't be copied, so it is moved into the wait.
        QCOMPARE(QCoro::waitFor(std::move(saving)), saved);
        QCOMPARE(store.isStale(), stale);
        // Must be cleared whatever the outcome, or the next save would be judged by a transcript
        // seen during this one.
        QVERIFY(!store.observedDuringSave());
        // The write itself gave no error here, so the store supplies the failure.
        if (succeeds && !saved)
            QCOMPARE(store.failure(), std::optional(AudioStoryMutationFailure::invalidServerState));
    }

    // Anything that replaces the epoch while the write runs makes the store drop its result.
    void lateResultsAreDropped_data()
    {
        using Interrupt = std::function<void(AudioTranscriptTextEditorStore &)>;
        QTest::addColumn<Interrupt>("interrupt");
        QTest::addColumn<bool>("stale");
        QTest::newRow("sheet dismissed")
            << Interrupt([](AudioTranscriptTextEditorStore &s) { s.reset(); }) << false;
        // The transcript is the same, only the segment differs. The late reply must not end up in
        // the newly opened edit.
        QTest::newRow("another segment opened")
            << Interrupt([](AudioTranscriptTextEditorStore &s) { s.begin(transcript(), first); }) << false;
        // Unlike a newer transcript of the same file, this one ends the save at once instead of
        // being remembered. The edit stays open but stale.
        QTest::newRow("transcript of another file") << Interrupt([](AudioTranscriptTextEditorStore &s) {
            AudioTranscript other = transcript();
            other.fileID = otherFile;
            s.observe(other);
        }) << true;
        QTest::newRow("transcript gone")
            << Interrupt([](AudioTranscriptTextEditorStore &s) { s.observe(std::nullopt); }) << true;
    }
    void lateResultsAreDropped()
    {
        QFETCH(std::function<void(AudioTranscriptTextEditorStore &)>, interrupt);
        QFETCH(bool, stale);
        AudioTranscriptTextEditorStore store;
        store.begin(transcript(), second);
        store.setText(QStringLiteral("New words."));
        ScriptedTextWrite write;
        write.reply = edited();
        auto saving = startHeldSave(store, write);
        interrupt(store);
        // The store stops saving at the interruption, although the write is still held.
        QVERIFY(!store.isSaving());
        // Taken after the interruption and before the release, so any difference found below was
        // made by the late reply.
        const auto before = store.originalTranscript();
        const QString text = store.text();
        write.release();
        QVERIFY(!QCoro::waitFor(std::move(saving)));
        QCOMPARE(store.isStale(), stale);
        QCOMPARE(store.originalTranscript(), before);
        QCOMPARE(store.text(), text);
        // The dropped result leaves no failure either: it belongs to an edit that is no longer
        // current.
        QVERIFY(!store.failure());
    }

    void observeOutsideSaves()
    {
        AudioTranscriptTextEditorStore store;
        store.observe(edited()); // nothing open: ignored
        QVERIFY(!store.isStale());
        store.begin(transcript(), second);
        store.setText(QStringLiteral("New words."));
        // Seeing the transcript the edit was opened from changes nothing, even with an unsaved
        // draft.
        store.observe(transcript());
        QVERIFY(!store.isStale());
        const QUuid epoch = store.epoch();
        // The edited segment now has other words, so saving the draft would overwrite them. The
        // edit turns stale and gets a new epoch, but the draft is kept.
        store.observe(edited(QStringLiteral("Someone else's words.")));
        QVERIFY(store.isStale());
        QVERIFY(store.epoch() != epoch);
        QCOMPARE(store.text(), QStringLiteral("New words."));
        ScriptedTextWrite write;
        // The guard is available, the draft is valid and the original transcript is passed in, so
        // the stale mark left by observe is what stops this save.
        QVERIFY(!saveNow(store, write, transcript()));
        QVERIFY(write.requests.isEmpty());
    }

    void secondPressWhileSavingIsIgnored()
    {
        AudioTranscriptTextEditorStore store;
        store.begin(transcript(), second);
        store.setText(QStringLiteral("New words."));
        ScriptedTextWrite write;
        write.reply = edited();
        auto saving = startHeldSave(store, write);
        // The repeated press carries the transcript shown before the write; it must not count
        // as a transcript seen during the save.
        QVERIFY(!saveNow(store, write, transcript()));
        QVERIFY(!store.observedDuringSave());
        // The first save has to survive the ignored press: it still succeeds, and its request
        // remains the only one.
        write.release();
        QVERIFY(QCoro::waitFor(std::move(saving)));
        QCOMPARE(write.requests.size(), 1);
    }
};

TAVLIN_TEST(AudioTranscriptTextEditorStoreTest)

} // namespace audio_transcript_text_editor_store_test

#include "AudioTranscriptTextEditorStoreTest.moc"
