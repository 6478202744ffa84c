/*
 * Drives a speaker editor store through its whole cycle: begin takes a selection from a
 * transcript, a target name is set, save sends one request, and the reply, a reload or a reset
 * decides what is left. A scripted write plays the server's part; with held set, a save stays
 * pending until release, so a test can act in the middle of it. The checks lean on shared store
 * state: the working copy, the target, the stale flag and the epoch. Tests with many cases take
 * their rows from a matching _data slot, and every test builds its own store.
 */
#include "content/AudioTranscriptSpeakerEditorStore.h"
#include "content/ScriptedSpeakerWrite.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace audio_transcript_speaker_editor_store_test {

using namespace tavlin;

using tavlin::test::ScriptedSpeakerWrite;

namespace {

const QUuid project = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-000000000001");
const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");
const QUuid otherFile = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000002");
// The place in this list is also the segment's position and index in the test transcript, so the
// tests name segments by 0 to 3.
const QList<QUuid> ids{
    QUuid::fromString(u"00000000-0000-4000-8000-00000000000a"),
    QUuid::fromString(u"00000000-0000-4000-8000-00000000000b"),
    QUuid::fromString(u"00000000-0000-4000-8000-00000000000c"),
    QUuid::fromString(u"00000000-0000-4000-8000-00000000000d"),
};
// Belongs to no segment built here, so it shows how the store treats a selected id it cannot find.
const QUuid stranger = QUuid::fromString(u"00000000-0000-4000-8000-0000000000ff");

// Only "-" becomes no speaker. Other text, padded text included, is kept exactly as given, which
// the rows about spaces depend on.
std::optional<QString> label(const QString &text)
{
    return text == u"-" ? std::nullopt : std::optional(text);
}

// Four segments whose speakers are given as "Anna,-,Anna,Bob" ("-" is no speaker).
AudioTranscript transcript(const QString &speakers = QStringLiteral("Anna,-,Anna,Bob"))
{
    // The speaker list is Anna and Bob whatever labels the segments get. The length is 8.0 because
    // four segments of two seconds follow one another.
    AudioTranscript t{file, {}, {QStringLiteral("Anna"), QStringLiteral("Bob")}, 8.0};
    const QStringList labels = speakers.split(u',');
    // The string must hold at least four labels, since labels[i] is read for each id. Segment 1,
    // for example, runs from 2.0 to 4.0 with the text "Words 1.".
    for (qsizetype i = 0; i < ids.size(); ++i)
        t.segments.append(
            {ids[i], i, 2.0 * i, 2.0 * i + 2, QStringLiteral("Words %1.").arg(i), label(labels[i])});
    return t;
}

// The transcript with the segments at `positions` moved to `target`.
AudioTranscript moved(AudioTranscript t, QList<int> positions, const QString &target)
{
    // t is a by-value copy, so the caller's transcript stays as it was and can still be compared.
    // Only segment labels change: moving to Carl does not add Carl to the speaker list.
    for (const int i : positions)
        t.segments[i].speaker = target;
    return t;
}

// A negative position becomes the stranger id. QSet promises no order, so the store cannot rely on
// the order in which a test lists the positions.
QSet<QUuid> pick(QList<int> positions)
{
    QSet<QUuid> set;
    for (const int i : positions)
        set.insert(i < 0 ? stranger : ids[i]);
    return set;
}

// Built from project, which must stay above it, because constants in one source file are
// initialised from top to bottom. The 41 turns up again in the request that sendsTheRequest
// expects.
const auto available = AudioStoryRevisionGuardState::available(project, 41);

// Runs a save to its end, spinning an event loop in waitFor. A held write that gets accepted would
// block here, as nothing could call release. The default `shown` fits a store begun from
// transcript(); a store begun from other labels needs its own, since a save is refused when the
// two differ.
bool saveNow(AudioTranscriptSpeakerEditorStore &store, ScriptedSpeakerWrite &write,
             std::optional<AudioTranscript> shown = transcript(),
             AudioStoryRevisionGuardState guard = available)
{
    return QCoro::waitFor(store.save(std::move(shown), guard, write.write()));
}

} // namespace

// Qt runs each private slot as a test, except the _data slots, which supply rows to the slot they
// are named after. Q_OBJECT in a .cpp file needs the .moc include at the end.
class AudioTranscriptSpeakerEditorStoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The preset target is the one label that the labelled segments of the selection share;
    // unlabelled ones do not count against it. Two different labels, or none, give an empty
    // target. Labels are compared and kept untrimmed, so " Anna" and "Anna" are two labels.
    void beginPresets_data()
    {
        QTest::addColumn<QString>("speakers");
        QTest::addColumn<QList<int>>("selection");
        QTest::addColumn<int>("taken"); // 0: the store stays empty
        QTest::addColumn<QString>("target");
        QTest::newRow("one label and an unlabelled one")
            << "Anna,-,Anna,Bob" << QList<int>{0, 1, 2} << 3 << "Anna";
        QTest::newRow("two labels") << "Anna,-,Anna,Bob" << QList<int>{2, 3} << 2 << "";
        QTest::newRow("no labels") << "-,-,Anna,Bob" << QList<int>{0, 1} << 2 << "";
        QTest::newRow("a label with a space is another label")
            << " Anna,Anna,-,-" << QList<int>{0, 1} << 2 << "";
        QTest::newRow("kept as stored") << " Anna ,-,-,-" << QList<int>{0} << 1 << " Anna ";
        // One unknown id spoils the whole selection: position 0 is known, yet nothing is taken.
        QTest::newRow("an id not in the transcript") << "Anna,-,Anna,Bob" << QList<int>{0, -1} << 0 << "";
        QTest::newRow("empty selection") << "Anna,-,Anna,Bob" << QList<int>{} << 0 << "";
    }
    void beginPresets()
    {
        QFETCH(QString, speakers);
        QFETCH(QList<int>, selection);
        QFETCH(int, taken);
        QFETCH(QString, target);
        AudioTranscriptSpeakerEditorStore store;
        // Leaves a target behind, so that the comparison below shows begin overwriting it even
        // when it takes nothing.
        store.setTargetSpeaker(QStringLiteral("left over"));
        const QUuid epoch = store.epoch();
        const AudioTranscript t = transcript(speakers);
        // Given out of order: the working copy follows the transcript.
        QList<int> reversed(selection.crbegin(), selection.crend());
        store.begin(t, pick(reversed));
        // The epoch changes in every row, also in those that leave the store empty.
        QVERIFY(store.epoch() != epoch);
        QCOMPARE(store.targetSpeaker(), target);
        QCOMPARE(store.originalSegments().size(), taken);
        QCOMPARE(store.originalTranscript().has_value(), taken > 0);
        QCOMPARE(store.originalSegment().has_value(), taken > 0);
        if (taken == 0) {
            QVERIFY(!store.changesSpeaker());
            return;
        }
        // The store's single original segment is the selected one that comes first in the
        // transcript. For {0, 1, 2}, handed over as 2, 1, 0, that is segment 0.
        QCOMPARE(*store.originalSegment(),
                 t.segments[*std::min_element(selection.cbegin(), selection.cend())]);
        for (qsizetype i = 1; i < store.originalSegments().size(); ++i)
            QVERIFY(store.originalSegments()[i - 1].index < store.originalSegments()[i].index);
    }

    // Only the target is trimmed; the stored label is compared as it stands, letter case included.
    // So the target " Anna\n" matches a stored "Anna", while a stored " Anna" still counts as a
    // change to "Anna". One differing segment of the two selected is enough.
    void changesSpeaker_data()
    {
        QTest::addColumn<QString>("speakers");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("changes");
        QTest::newRow("all carry the target") << "Anna,Anna,-,-"
                                              << "Anna" << false;
        QTest::newRow("the target is trimmed") << "Anna,Anna,-,-"
                                               << " Anna\n"
                                               << false;
        QTest::newRow("a stored label with a leading space") << " Anna,Anna,-,-"
                                                             << "Anna" << true;
        QTest::newRow("one without a speaker") << "Anna,-,-,-"
                                               << "Anna" << true;
        QTest::newRow("another speaker") << "Anna,Anna,-,-"
                                         << "Bob" << true;
        QTest::newRow("other letter case") << "Anna,Anna,-,-"
                                           << "anna" << true;
    }
    void changesSpeaker()
    {
        QFETCH(QString, speakers);
        QFETCH(QString, target);
        QFETCH(bool, changes);
        AudioTranscriptSpeakerEditorStore store;
        // With nothing begun there is nothing to change.
        QVERIFY(!store.changesSpeaker());
        store.begin(transcript(speakers), pick({0, 1}));
        // Has to follow begin, which replaces the target with its own preset.
        store.setTargetSpeaker(target);
        QCOMPARE(store.changesSpeaker(), changes);
    }

    // The limit is 200 Unicode scalars, counted after trimming, and not the UTF-16 units that
    // QString::size() reports. A name made only of white space, the no-break space included, is
    // invalid.
    void validTargetName_data()
    {
        // Each of the two scalars needs a surrogate pair, so one flag takes four code units: 100
        // flags make 200 scalars in 400 units, 101 flags make 202 scalars.
        const QString flag = QString::fromUtf16(u"\U0001F1FA\U0001F1E6"); // two scalars
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces and a line break") << " \n\u00A0" << false;
        QTest::newRow("200 scalars in 400 code units") << flag.repeated(100) << true;
        QTest::newRow("202 scalars") << flag.repeated(101) << false;
        QTest::newRow("200 scalars with spaces around") << "  " + QString(200, u'a') + "\t" << true;
        QTest::newRow("201 scalars") << QString(201, u'a') << false;
    }
    void validTargetName()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        AudioTranscriptSpeakerEditorStore store;
        store.setTargetSpeaker(name);
        QCOMPARE(store.hasValidTargetName(), valid);
    }

    // The first selected segment in transcript order is the request's main segment, and the others
    // follow as additional ones in the same order. All are sent as they were at begin, with their
    // old speakers, next to the trimmed target.
    void sendsTheRequest()
    {
        AudioTranscriptSpeakerEditorStore store;
        ScriptedSpeakerWrite write;
        const AudioTranscript t = transcript();
        store.begin(t, pick({3, 0, 2}));
        store.setTargetSpeaker(QStringLiteral(" Carl "));
        // The reply has to be the full transcript with just the selected segments moved and the
        // name already trimmed, or the save would not be confirmed.
        write.reply = moved(t, {0, 2, 3}, QStringLiteral("Carl"));
        QVERIFY(saveNow(store, write));
        QCOMPARE(write.requests.size(), 1);
        QCOMPARE(write.requests.first(),
                 (AudioTranscriptSpeakerEditRequest{
                     file, t.segments[0], QStringLiteral("Carl"), 41, {t.segments[2], t.segments[3]}}));

        // Begins again from the old transcript, which works once the first save is over. A single
        // pick leaves the additional list empty.
        store.begin(t, pick({1}));
        store.setTargetSpeaker(QStringLiteral("Carl"));
        write.reply = moved(t, {1}, QStringLiteral("Carl"));
        QVERIFY(saveNow(store, write));
        QVERIFY(write.requests.last().additionalSegments.isEmpty());
    }

    // What one finished save leaves behind, by the write's answer and what the sheet showed meanwhile.
    void saveOutcomes_data()
    {
        QTest::addColumn<QString>("answer");   // "moved", "extra change", or a failure
        QTest::addColumn<QString>("observed"); // "", "same" (= the answer), "other" (same file, differs)
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<int>("failure"); // -1: none
        const int invalid = int(AudioStoryMutationFailure::invalidServerState);
        QTest::newRow("confirmed") << "moved"
                                   << "" << true << false << -1;
        QTest::newRow("confirmed with the same reload") << "moved"
                                                        << "same" << true << false << -1;
        // The answer alone would confirm the save, but the sheet showed different content
        // meanwhile, so the result is a failure and a stale store.
        QTest::newRow("a different reload") << "moved"
                                            << "other" << false << true << invalid;
        // The answer is checked as a whole, so a correct change to the selection does not excuse a
        // change to segment 3.
        QTest::newRow("an unselected segment changed too") << "extra change"
                                                           << "" << false << true << invalid;
        QTest::newRow("a selected speaker absent") << "speaker absent"
                                                   << "" << false << true << invalid;
        // A lost connection says nothing about the transcript itself, so the store does not go
        // stale and the same save can be tried again.
        QTest::newRow("connection unavailable")
            << "connectionUnavailable"
            << "" << false << false << int(AudioStoryMutationFailure::connectionUnavailable);
        QTest::newRow("conflict") << "conflict"
                                  << "" << false << true << int(AudioStoryMutationFailure::conflict);
        // The write's own failure is kept and not replaced by invalidServerState; the differing
        // reload only adds staleness.
        QTest::newRow("failure after a reload that differs")
            << "connectionUnavailable"
            << "other" << false << true << int(AudioStoryMutationFailure::connectionUnavailable);
        // The same failure value as for a rejected answer, but here the write reported it, and the
        // store does not go stale.
        QTest::newRow("invalid server state without a reload") << "invalidServerState"
                                                               << "" << false << false << invalid;
    }
    void saveOutcomes()
    {
        QFETCH(QString, answer);
        QFETCH(QString, observed);
        QFETCH(bool, confirmed);
        QFETCH(bool, stale);
        QFETCH(int, failure);
        const AudioTranscript t = transcript();
        const AudioTranscript done = moved(t, {0, 1}, QStringLiteral("Carl"));
        AudioTranscriptSpeakerEditorStore store;
        ScriptedSpeakerWrite write;
        // Must be set before save, so that the write is still pending when the reload is observed.
        write.held = true;
        if (answer == u"moved") {
            write.reply = done;
        } else if (answer == u"extra change") {
            write.reply = done;
            write.reply->segments[3].text = QStringLiteral("Changed.");
        } else if (answer == u"speaker absent") {
            write.reply = done;
            write.reply->segments[1].speaker.reset();
        } else {
            const QMap<QString, AudioStoryMutationFailure> failures{
                {"connectionUnavailable", AudioStoryMutationFailure::connectionUnavailable},
                {"conflict", AudioStoryMutationFailure::conflict},
                {"invalidServerState", AudioStoryMutationFailure::invalidServerState}};
            write.reply = std::unexpected(failures.value(answer));
        }
        store.begin(t, pick({0, 1}));
        store.setTargetSpeaker(QStringLiteral("Carl"));
        // A QCoro::Task starts running when it is created, not when it is awaited, so the store is
        // already saving on the next line. The task is kept so that its result can be awaited
        // after release.
        QCoro::Task<bool> saving = store.save(t, available, write.write());
        QVERIFY(store.isSaving());
        if (observed == u"same") {
            store.observe(done);
        } else if (observed == u"other") {
            // Built from t, so it differs both from the transcript at begin and from the expected
            // answer.
            AudioTranscript reload = t;
            reload.segments[3].text = QStringLiteral("Edited elsewhere.");
            store.observe(reload);
        }
        QVERIFY(store.isSaving()); // same-file reloads are only recorded
        // Taken after the reload and before the answer, so the comparison below sees only what
        // finishing the save does to the epoch.
        const QUuid epoch = store.epoch();
        write.release();
        QCOMPARE(QCoro::waitFor(std::move(saving)), confirmed);

        QVERIFY(!store.isSaving());
        QVERIFY(!store.observedDuringSave());
        QCOMPARE(store.isStale(), stale);
        // The epoch changes exactly in the rows where the store goes stale; a confirmed save keeps
        // it.
        QCOMPARE(store.epoch() != epoch, stale);
        QCOMPARE(store.failure() ? int(*store.failure()) : -1, failure);
        // On success the answer becomes the new working copy. Both selected segments now carry
        // Carl, which is still the target, so no change is left to save.
        if (confirmed) {
            QCOMPARE(store.originalTranscript(), std::optional(done));
            QCOMPARE(store.originalSegment(), std::optional(done.segments[0]));
            QCOMPARE(store.originalSegments(), done.segments.mid(0, 2));
            QCOMPARE(store.targetSpeaker(), QStringLiteral("Carl"));
            QVERIFY(!store.changesSpeaker());
        } else {
            // The working copy and the choice survive for a retry or for the stale line.
            QCOMPARE(store.originalTranscript(), std::optional(t));
            QCOMPARE(store.targetSpeaker(), QStringLiteral("Carl"));
        }
    }

    void failedSaveCanBeRetried()
    {
        const AudioTranscript t = transcript();
        AudioTranscriptSpeakerEditorStore store;
        ScriptedSpeakerWrite write;
        store.begin(t, pick({0, 1}));
        store.setTargetSpeaker(QStringLiteral("Carl"));
        // No reply is scripted yet, and the write then answers connectionUnavailable.
        QVERIFY(!saveNow(store, write));
        QCOMPARE(store.failure(), std::optional(AudioStoryMutationFailure::connectionUnavailable));
        write.reply = moved(t, {0, 1}, QStringLiteral("Carl"));
        QVERIFY(saveNow(store, write));
        QVERIFY(!store.failure());
        QCOMPARE(write.requests.size(), 2);
        // Two equal requests show that the failure left the selected segments and the target as
        // they were.
        QCOMPARE(write.requests[0], write.requests[1]);
    }

    // Each row breaks one condition of save while the others hold, apart from "empty", where
    // nothing was begun at all. A refusal must come before the write is called.
    void saveRefusedWithoutItsGates_data()
    {
        QTest::addColumn<QString>("gate");
        QTest::newRow("guard idle") << "idle";
        QTest::newRow("guard recovering") << "recovering";
        QTest::newRow("guard unavailable") << "unavailable";
        QTest::newRow("no change") << "no change";
        QTest::newRow("blank name") << "blank";
        QTest::newRow("stale") << "stale";
        QTest::newRow("nothing begun") << "empty";
        QTest::newRow("another transcript shown") << "reloaded";
    }
    void saveRefusedWithoutItsGates()
    {
        QFETCH(QString, gate);
        AudioTranscriptSpeakerEditorStore store;
        ScriptedSpeakerWrite write;
        const AudioTranscript t = transcript();
        AudioStoryRevisionGuardState guard = available;
        std::optional<AudioTranscript> shown = t;
        if (gate != u"empty")
            store.begin(t, pick({0, 1}));
        // Comes after begin, which would otherwise overwrite Carl with its preset. The "no change"
        // branch uses that same effect: its second begin presets Anna, which segments 0 and 1
        // already carry, and `shown` is brought in line so that it is not the cause of the
        // refusal.
        store.setTargetSpeaker(QStringLiteral("Carl"));
        if (gate == u"idle")
            guard = AudioStoryRevisionGuardState::idle();
        else if (gate == u"recovering")
            guard = AudioStoryRevisionGuardState::recovering(project);
        else if (gate == u"unavailable")
            guard = AudioStoryRevisionGuardState::unavailable(project);
        else if (gate == u"no change")
            store.begin(transcript(QStringLiteral("Anna,Anna,-,-")), pick({0, 1})),
                shown = store.originalTranscript();
        else if (gate == u"blank")
            store.setTargetSpeaker(QStringLiteral("  "));
        else if (gate == u"stale")
            store.markStale();
        else if (gate == u"reloaded")
            shown = moved(t, {3}, QStringLiteral("Anna"));
        QVERIFY(!saveNow(store, write, shown, guard));
        QVERIFY(write.requests.isEmpty());
        QVERIFY(!store.isSaving());
        // A refusal is not a failed save, so no failure is recorded.
        QVERIFY(!store.failure());
        // Showing another transcript does more than refuse the save: it also marks the store
        // stale, though only the unselected segment 3 differs.
        QCOMPARE(store.isStale(), gate == u"stale" || gate == u"reloaded");
    }

    // While a save runs: a second save and begin are refused; reset or a reload of another file
    // drop its late result.
    void duringASave_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("second save and begin") << "again";
        QTest::newRow("reset") << "reset";
        QTest::newRow("mark stale") << "stale";
        QTest::newRow("transcript gone") << "gone";
        QTest::newRow("another file's transcript") << "other file";
    }
    void duringASave()
    {
        QFETCH(QString, event);
        const AudioTranscript t = transcript();
        AudioTranscriptSpeakerEditorStore store;
        ScriptedSpeakerWrite write;
        write.held = true;
        write.reply = moved(t, {0, 1}, QStringLiteral("Carl"));
        store.begin(t, pick({0, 1}));
        store.setTargetSpeaker(QStringLiteral("Carl"));
        // Created after begin and the target are done, so it counts only signals sent from the
        // start of the save on.
        QSignalSpy changes(&store, &AudioTranscriptSpeakerEditorStore::changed);
        QCoro::Task<bool> saving = store.save(t, available, write.write());
        QVERIFY(store.isSaving());
        QVERIFY(!changes.isEmpty());

        bool expected = false;
        // The second save gets its own write, which must receive no request. The refused begin
        // leaves the two segments of the first selection in place, and the first save still
        // succeeds.
        if (event == u"again") {
            ScriptedSpeakerWrite second;
            QVERIFY(!saveNow(store, second));
            QVERIFY(second.requests.isEmpty());
            store.begin(t, pick({3}));
            QCOMPARE(store.originalSegments().size(), 2);
            QVERIFY(store.isSaving());
            expected = true;
        } else if (event == u"reset") {
            store.reset();
            QVERIFY(!store.isSaving());
            QVERIFY(!store.originalTranscript());
            QCOMPARE(store.targetSpeaker(), QString());
        } else if (event == u"stale") {
            store.markStale();
        } else if (event == u"gone") {
            store.observe(std::nullopt);
        } else {
            AudioTranscript other = t;
            other.fileID = otherFile;
            store.observe(other);
        }
        // These three events end the save at once, before the write has answered.
        if (event != u"again" && event != u"reset") {
            QVERIFY(store.isStale());
            QVERIFY(!store.isSaving());
        }
        // Recorded after the event, so any later difference could only come from the late answer.
        const QUuid epoch = store.epoch();
        const bool staleBefore = store.isStale();
        write.release();
        QCOMPARE(QCoro::waitFor(std::move(saving)), expected);
        if (!expected) {
            // The late result changed nothing.
            QCOMPARE(store.epoch(), epoch);
            QCOMPARE(store.isStale(), staleBefore);
            QVERIFY(!store.failure());
            if (event == u"reset")
                QVERIFY(!store.originalTranscript());
            else
                QCOMPARE(store.originalTranscript(), std::optional(t));
        }
        // The request went out before the event, and no event causes another.
        QCOMPARE(write.requests.size(), 1);
    }

    void aDestroyedStoreDropsTheResult()
    {
        const AudioTranscript t = transcript();
        auto store = std::make_unique<AudioTranscriptSpeakerEditorStore>();
        ScriptedSpeakerWrite write;
        write.held = true;
        write.reply = moved(t, {0}, QStringLiteral("Carl"));
        store->begin(t, pick({0}));
        store->setTargetSpeaker(QStringLiteral("Carl"));
        QCoro::Task<bool> saving = store->save(t, available, write.write());
        // This is unique_ptr::reset: it destroys the store while the save is suspended, and is not
        // the store's own reset(). The pending task must then finish with false without using the
        // store again.
        store.reset();
        write.release();
        QVERIFY(!QCoro::waitFor(std::move(saving)));
    }

    // An equal reload changes nothing. Any other content marks the store stale and changes the
    // epoch, but keeps the target and the working copy; a new begin clears the stale flag.
    void observeOutsideASave()
    {
        const AudioTranscript t = transcript();
        AudioTranscriptSpeakerEditorStore store;
        store.observe(std::nullopt); // nothing begun: nothing happens
        QVERIFY(!store.isStale());
        store.begin(t, pick({0}));
        const QUuid epoch = store.epoch();
        store.observe(t);
        QVERIFY(!store.isStale());
        QCOMPARE(store.epoch(), epoch);
        store.setTargetSpeaker(QStringLiteral("Carl"));
        // Only segment 2 differs, which is not selected, so the whole transcript is compared and
        // not just the selection.
        store.observe(moved(t, {2}, QStringLiteral("Bob")));
        QVERIFY(store.isStale());
        QVERIFY(store.epoch() != epoch);
        QCOMPARE(store.targetSpeaker(), QStringLiteral("Carl"));
        QVERIFY(store.originalTranscript());
        store.begin(t, pick({0}));
        QVERIFY(!store.isStale());
    }
};

TAVLIN_TEST(AudioTranscriptSpeakerEditorStoreTest)

} // namespace audio_transcript_speaker_editor_store_test

#include "AudioTranscriptSpeakerEditorStoreTest.moc"
