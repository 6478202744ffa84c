/*
 * Tests AudioTranscriptStudioStagePresenter without a host: each test sets the inputs by hand and
 * reads back what a view would show. The Stage struct binds the presenter to scripted writes,
 * counters and a fake playback owner. Its load() sends a transcript together with the expected
 * file, and apply() sends the other inputs after a change. Results can be checked directly after
 * either call, while playback preparation and saving need the event loop. The tests follow the
 * reading, the quote selection, the two editor sheets and the approval state as new inputs arrive.
 */
#include "AudioTranscriptStageFixtures.h"
#include "content/ScriptedSpeakerWrite.h"
#include "content/ScriptedTextWrite.h"
#include "support/TestRegistry.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/transcript/AudioTranscriptStudioStagePresenter.h"

#include <QTest>

#include <memory>

namespace audio_transcript_studio_stage_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

// An edit request has to carry this 7 as its expected revision, which updateBlockers checks.
const auto available = AudioStoryRevisionGuardState::available(stageProject, 7);

// Reduces quotes to their ids, so a comparison checks which quotes are listed and in what order,
// but not their text or speaker.
QList<QUuid> ids(const QList<AudioTranscriptSegment> &segments)
{
    QList<QUuid> made;
    for (const AudioTranscriptSegment &segment : segments)
        made.append(segment.id);
    return made;
}

// Keeps the given order, so {1, 3, 4} demands the first, third and fourth quotes in just that
// sequence.
QList<QUuid> segmentNumbers(std::initializer_list<int> numbers)
{
    QList<QUuid> made;
    for (const int n : numbers)
        made.append(stageSegmentID(n));
    return made;
}

// A stage over a prepared playback owner, with every host action recorded.
struct Stage
{
    Stage()
    {
        inputs.revisionGuardState = available;
        inputs.offersSpeakerIdentityReview = true;
        // The scripted writes stand in for the model: a test can hold a text write, choose its
        // reply and look at the requests it received.
        actions.onTextEdit = textWrite.write();
        actions.onSpeakerEdit = speakerWrite.write();
        window.reviews = &reviews;
        window.retries = &retries;
        stage.bind(StageActionsRef<TranscriptActions>(actions, actions), &window);
        stage.setPlayback(playback.owner.get());
        // Lies above the limit of 900, so tests start in the wide layout unless they set another
        // width.
        stage.setStageWidth(1000);
    }

    // The transcript is current when its file equals expected. Passing another id, or
    // std::nullopt, gives the mismatch case with an otherwise good transcript.
    void load(const AudioTranscript &transcript, std::optional<QUuid> expected = stageFile)
    {
        inputs.state = AudioTranscriptState::loaded(transcript);
        inputs.expectedFileID = expected;
        stage.setInputs(inputs);
    }
    // Needed after a direct change to inputs, since the presenter is not told of it otherwise.
    void apply() { stage.setInputs(inputs); }

    StagePlayback playback;
    ScriptedTextWrite textWrite;
    ScriptedSpeakerWrite speakerWrite;
    FakeTranscriptSeam actions;
    CountingWindow window;
    int reviews = 0;
    int &approvals = actions.approvals;
    int &refreshes = actions.refreshes;
    int retries = 0;
    AudioTranscriptStudioStageInputs inputs;
    // Declared last, so the presenter is destroyed before the window, the actions and the playback
    // owner it was bound to.
    AudioTranscriptStudioStagePresenter stage;
};

// Meant for the kinds that hold no transcript. A loaded state is made through
// AudioTranscriptState::loaded().
AudioTranscriptState stateOf(AudioTranscriptState::Kind kind)
{
    return {kind, std::nullopt};
}

} // namespace

class AudioTranscriptStudioStageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stateContent_data()
    {
        // The situation is a plain word that stateContent turns into inputs. Loading and ready
        // expect an empty message and an empty symbol, because neither shows a message.
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("symbol");
        const auto english = TavlinTranscriptCatalog::englishCatalog();
        QTest::newRow("idle") << "idle"
                              << "idle" << english.noTranscript << "text.quote";
        QTest::newRow("unavailable, same text, another symbol")
            << "unavailable"
            << "unavailable" << english.noTranscript << "doc.text.magnifyingglass";
        QTest::newRow("loading") << "loading"
                                 << "loading" << QString() << QString();
        QTest::newRow("no expected file") << "unexpected"
                                          << "identityMismatch" << english.identityMismatch
                                          << "exclamationmark.arrow.triangle.2.circlepath";
        QTest::newRow("another file") << "other"
                                      << "identityMismatch" << english.identityMismatch
                                      << "exclamationmark.arrow.triangle.2.circlepath";
        QTest::newRow("no segments") << "empty"
                                     << "empty" << english.noSegments << "text.quote";
        QTest::newRow("broken timing")
            << "malformed"
            << "malformed" << english.malformedTranscript << "exclamationmark.triangle";
        QTest::newRow("ready") << "ready"
                               << "layout" << QString() << QString();
    }
    void stateContent()
    {
        QFETCH(QString, situation);
        QFETCH(QString, content);
        QFETCH(QString, message);
        QFETCH(QString, symbol);
        Stage s;
        AudioTranscript transcript = stageTranscript();
        if (situation == u"idle" || situation == u"unavailable" || situation == u"loading") {
            s.inputs.state = stateOf(situation == u"idle"          ? AudioTranscriptState::Kind::idle
                                     : situation == u"unavailable" ? AudioTranscriptState::Kind::unavailable
                                                                   : AudioTranscriptState::Kind::loading);
            s.apply();
        } else if (situation == u"unexpected") {
            s.load(transcript, std::nullopt);
        } else if (situation == u"other") {
            s.load(transcript, otherStageFile);
        } else if (situation == u"empty") {
            transcript.segments.clear();
            s.load(transcript);
        } else if (situation == u"malformed") {
            // The second quote starts at 2, so its end becomes 1. One quote that ends before it
            // starts is enough to make the whole transcript malformed.
            transcript.segments[1].endTime = transcript.segments[1].startTime - 1;
            s.load(transcript);
        } else {
            s.load(transcript);
        }
        QCOMPARE(s.stage.content(), content);
        QCOMPARE(s.stage.messageText(), message);
        QCOMPARE(s.stage.messageSymbol(), symbol);
        // Only a transcript of the expected file is current; the others never reach a sheet.
        QCOMPARE(s.stage.currentTranscript().has_value(),
                 situation == u"ready" || situation == u"empty" || situation == u"malformed");
    }

    void summaryHeader()
    {
        Stage s;
        s.load(stageTranscript());
        QCOMPARE(s.stage.summaryTitle(), QStringLiteral("Transcript"));
        // The counts come from the fixture: five quotes, two names and 15 seconds, written as
        // 0:15.
        QCOMPARE(s.stage.summaryCounts(), QStringLiteral("5 segments \u00B7 2 speakers \u00B7 0:15"));
        s.inputs.strings = TavlinTranscriptCatalog::russianCatalog();
        s.apply();
        QCOMPARE(s.stage.summaryTitle(), QStringLiteral("Разбор речи"));
        // Russian needs different plural forms for 5 and for 2, so the count has to choose the
        // word as well as fill in the number.
        QCOMPARE(s.stage.summaryCounts(), QStringLiteral("5 сегментов \u00B7 2 спикера \u00B7 0:15"));
    }

    // The playback duration stands in for a missing transcript duration and rebuilds the model
    // for the same file: what the user is reading stays.
    void playbackDurationRebuildsForTheSameFile()
    {
        Stage s;
        AudioTranscript transcript = stageTranscript();
        // Without a duration of its own, the transcript is open to the one that playback will
        // report.
        transcript.durationSeconds.reset();
        s.load(transcript);
        // Counted after the load. The search, the filter and the chosen quote that follow must not
        // build the model, since the total may rise by just one.
        const qsizetype builds = s.stage.modelStore().buildCount();
        s.stage.setSearchQuery(QStringLiteral("a"));
        s.stage.chooseSpeakerFilterRow(1); // Anna
        // Playback is not available yet, but the quote is still chosen, as the check of the third
        // id below shows.
        s.stage.playQuote(transcript.segments[2]);
        QVERIFY(s.playback.prepare());
        QCOMPARE(s.stage.modelStore().buildCount(), builds + 1);
        // The 15 is the default duration of StagePlayback, which its fake loader and player both
        // report.
        QCOMPARE(s.stage.model()->duration, 15.0);
        QCOMPARE(s.stage.reading().searchQuery, QStringLiteral("a"));
        QCOMPARE(s.stage.reading().selectedSpeaker, std::optional(QStringLiteral("Anna")));
        QCOMPARE(s.stage.reading().selectedSegmentID, std::optional(stageSegmentID(3)));
        // Anna has quotes 1, 3 and 4. The query matches her name, so even "Hello there", which has
        // no letter a, stays visible.
        QCOMPARE(ids(s.stage.reading().visibleSegments), segmentNumbers({1, 3, 4}));

        // A transcript that declares its duration never takes the playback's.
        Stage declared;
        // This stage already has 15 seconds of its own, so preparing playback must leave the build
        // count where it was.
        declared.load(stageTranscript());
        const qsizetype declaredBuilds = declared.stage.modelStore().buildCount();
        QVERIFY(declared.playback.prepare());
        QCOMPARE(declared.stage.modelStore().buildCount(), declaredBuilds);
    }

    void sameFileEditKeepsReadingPruned()
    {
        Stage s;
        s.load(stageTranscript());
        // Of Bob's two quotes only "We met in spring" contains an e. "Thank you all" does not, so
        // it stays out of the list below whoever speaks it.
        s.stage.setSearchQuery(QStringLiteral("e"));
        s.stage.chooseSpeakerFilterRow(2); // Bob
        s.stage.playQuote(stageTranscript().segments[1]);
        s.stage.toggleSpeakerSelection();
        QVERIFY(s.stage.isSelecting());

        // Bob's second quote moves to Anna: the filter and the query stay, the selection goes.
        AudioTranscript edited = stageTranscript();
        // Index 4 is the fifth quote. Bob keeps the second one, so the filter still names a
        // speaker of the transcript.
        edited.segments[4].speaker = QStringLiteral("Anna");
        s.load(edited);
        QCOMPARE(s.stage.reading().searchQuery, QStringLiteral("e"));
        QCOMPARE(s.stage.reading().selectedSpeaker, std::optional(QStringLiteral("Bob")));
        QCOMPARE(s.stage.reading().selectedSegmentID, std::optional(stageSegmentID(2)));
        QCOMPARE(ids(s.stage.reading().visibleSegments), segmentNumbers({2}));
        // Losing the selection does not depend on what was checked: it had only been opened, with
        // no quote in it.
        QVERIFY(!s.stage.isSelecting());

        // Bob disappears altogether: the filter is cleared and every quote matching the query shows.
        AudioTranscript withoutBob = stageTranscript();
        // Bob is taken out of both places that name him, the speaker list and the quotes.
        withoutBob.speakers = {QStringLiteral("Anna")};
        for (AudioTranscriptSegment &segment : withoutBob.segments)
            if (segment.speaker == u"Bob")
                segment.speaker = QStringLiteral("Anna");
        s.load(withoutBob);
        QCOMPARE(s.stage.reading().selectedSpeaker, std::nullopt);
        // With the filter gone, the query e decides alone. It matches the first four quotes, and
        // the fifth has no e in its text or in the name Anna.
        QCOMPARE(ids(s.stage.reading().visibleSegments), segmentNumbers({1, 2, 3, 4}));
    }

    void anotherFileStartsReadingAfresh()
    {
        Stage s;
        s.load(stageTranscript());
        s.stage.setSearchQuery(QStringLiteral("spring"));
        s.stage.chooseSpeakerFilterRow(2);
        s.stage.stopFollowing();
        s.stage.returnToCurrentQuote();
        // Leaves following switched off, so the {true, 0} expected below has to come from a reset.
        s.stage.stopFollowing();
        // Both files use the same segment ids, so the presenter can recognise the new file by its
        // file id alone.
        s.load(stageTranscript(otherStageFile), otherStageFile);
        QCOMPARE(s.stage.reading().searchQuery, QString());
        QCOMPARE(s.stage.reading().selectedSpeaker, std::nullopt);
        QCOMPARE(s.stage.reading().following, (AudioTranscriptFollowingState{true, 0}));
        QCOMPARE(ids(s.stage.reading().visibleSegments), segmentNumbers({1, 2, 3, 4, 5}));
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("filterRow");
        QTest::addColumn<QList<QUuid>>("visible");
        QTest::addColumn<QString>("summary");
        // A query of blanks filters nothing, yet it counts as a query: the summary appears and
        // repeats the blanks, line break included.
        QTest::newRow("spaces only keep the base list")
            << " \n " << 0 << segmentNumbers({1, 2, 3, 4, 5})
            << QStringLiteral("Showing 5 of 5 turns matching “ \n ”");
        QTest::newRow("capitals match a speaker name")
            << "ANNA" << 0 << segmentNumbers({1, 3, 4})
            << QStringLiteral("Showing 3 of 5 turns matching “ANNA”");
        QTest::newRow("text match") << "spring" << 0 << segmentNumbers({2})
                                    << QStringLiteral("Showing 1 of 5 turns matching “spring”");
        // Filter row 2 is Bob. Of his quotes 2 and 5 only "Thank you all" contains an a, so one is
        // shown, while the total stays at 5 and does not drop to his 2.
        QTest::newRow("the total counts every quote under a filter")
            << "a" << 2 << segmentNumbers({5}) << QStringLiteral("Showing 1 of 5 turns matching “a”");
        QTest::newRow("no match") << "zebra" << 0 << QList<QUuid>()
                                  << QStringLiteral("No turns match “zebra”");
        // The summary text has places to fill in, and the typed braces must not be taken for one
        // of them.
        QTest::newRow("a placeholder in the query is shown as typed")
            << "{total}" << 0 << QList<QUuid>() << QStringLiteral("No turns match “{total}”");
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(int, filterRow);
        QFETCH(QList<QUuid>, visible);
        QFETCH(QString, summary);
        Stage s;
        s.load(stageTranscript());
        // An empty query gives no summary. The query set below brings it up even when every quote
        // still matches.
        QVERIFY(!s.stage.showsSearchSummary());
        s.stage.chooseSpeakerFilterRow(filterRow);
        s.stage.setSearchQuery(query);
        QCOMPARE(ids(s.stage.reading().visibleSegments), visible);
        QVERIFY(s.stage.showsSearchSummary());
        QCOMPARE(s.stage.searchSummaryText(), summary);
        // The feed has to receive the same quotes as the reading, in the same order.
        QCOMPARE(ids(s.stage.feedList().segments), visible);
    }

    void speakerFilters()
    {
        Stage s;
        s.load(stageTranscript());
        // A reference, so the checks further down see the rows as they are after each choice,
        // without fetching them again.
        const auto &rows = s.stage.speakerFilterRows().rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].title, QStringLiteral("All Speakers"));
        QCOMPARE(rows[0].count, 5);
        // Anna speaks quotes 1, 3 and 4, and Bob speaks 2 and 5. Row 0 counts all five.
        QCOMPARE(rows[1].count, 3);
        QCOMPARE(rows[2].count, 2);
        QVERIFY(rows[0].isSelected);
        QCOMPARE(rows[0].buttonIdentifier(), QStringLiteral("audio-transcript-speaker-all"));
        QCOMPARE(s.stage.speakerFiltersHint(), s.inputs.strings.filterHint);

        s.stage.chooseSpeakerFilterRow(1);
        QVERIFY(!rows[0].isSelected);
        QVERIFY(rows[1].isSelected);
        QCOMPARE(s.stage.speakerFiltersHint(), s.inputs.strings.filterPinned);
        QCOMPARE(s.stage.speakerPickerToolTip(), QStringLiteral("Anna"));
        QCOMPARE(s.stage.speakerFilterIndex(), 1);
        s.stage.chooseSpeakerFilterRow(2); // another speaker switches directly
        QCOMPARE(s.stage.reading().selectedSpeaker, std::optional(QStringLiteral("Bob")));
        s.stage.chooseSpeakerFilterRow(2); // the chosen one again clears
        QCOMPARE(s.stage.reading().selectedSpeaker, std::nullopt);
        // Choosing the row for all speakers when no filter is set changes nothing. It does not
        // toggle as a speaker's row does.
        s.stage.chooseSpeakerFilterRow(0);
        QCOMPARE(s.stage.reading().selectedSpeaker, std::nullopt);

        // The narrow layout's picker: its first option is every speaker.
        s.stage.setSpeakerFilterIndex(2);
        // The picker counts like the rows: 0 is everyone, 1 is Anna and 2 is Bob, who has quotes 2
        // and 5.
        QCOMPARE(ids(s.stage.reading().visibleSegments), segmentNumbers({2, 5}));
        s.stage.setSpeakerFilterIndex(0);
        QCOMPARE(ids(s.stage.reading().visibleSegments), segmentNumbers({1, 2, 3, 4, 5}));
        QCOMPARE(
            s.stage.speakerFilterOptions(),
            (QStringList{QStringLiteral("All Speakers"), QStringLiteral("Anna"), QStringLiteral("Bob")}));
    }

    void filterRowSuffix_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("space") << "Guest 2"
                               << "guest-2";
        // The dot and the space each become a hyphen, so the two side by side give two hyphens.
        QTest::newRow("runs are not collapsed") << "Dr. Ann"
                                                << "dr--ann";
        // By the same rule "Guest 1" also becomes guest-1. The suffix is therefore no unique key
        // for a speaker.
        QTest::newRow("labels may share a suffix") << "guest-1"
                                                   << "guest-1";
        // Letters outside ASCII are lowered like the others and are not replaced by hyphens.
        QTest::newRow("Cyrillic letters stay") << "Анна Петровна"
                                               << "анна-петровна";
    }
    void filterRowSuffix()
    {
        QFETCH(QString, label);
        QFETCH(QString, suffix);
        QCOMPARE(speakerFilterRowSuffix(label), suffix);
        const AudioTranscriptSpeakerFilterRow row{label, label, 0, {}, false};
        QCOMPARE(row.rowFrameIdentifier(), QStringLiteral("audio-transcript-speaker-row-frame-") + suffix);
    }

    void breakpoints_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<qreal>("searchWidth");
        // The limit belongs to the wide side: 900 is wide with a search field of 320, and half a
        // unit less is narrow with 180.
        QTest::newRow("900 is wide") << qreal(900) << true << qreal(320);
        QTest::newRow("899.5 is not") << qreal(899.5) << false << qreal(180);
    }
    void breakpoints()
    {
        QFETCH(qreal, width);
        QFETCH(bool, wide);
        QFETCH(qreal, searchWidth);
        Stage s;
        s.stage.setStageWidth(width);
        QCOMPARE(s.stage.isWide(), wide);
        QCOMPARE(s.stage.searchFieldWidth(), searchWidth);
    }

    void headerActions_data()
    {
        QTest::addColumn<int>("guard");
        QTest::addColumn<bool>("writable");
        QTest::newRow("available") << int(AudioStoryRevisionGuardState::Kind::available) << true;
        QTest::newRow("writing") << int(AudioStoryRevisionGuardState::Kind::writing) << false;
        QTest::newRow("recovering") << int(AudioStoryRevisionGuardState::Kind::recovering) << false;
        QTest::newRow("conflict") << int(AudioStoryRevisionGuardState::Kind::conflict) << false;
        QTest::newRow("unavailable") << int(AudioStoryRevisionGuardState::Kind::unavailable) << false;
        QTest::newRow("idle") << int(AudioStoryRevisionGuardState::Kind::idle) << false;
    }
    // Each guard kind leaves both controls visible, and of the six only available enables them.
    // The result of press() tells whether the action ran: a disabled control returns false and
    // leaves the review count at 0.
    void headerActions()
    {
        QFETCH(int, guard);
        QFETCH(bool, writable);
        Stage s;
        s.inputs.revisionGuardState = {AudioStoryRevisionGuardState::Kind(guard), stageProject, 7};
        s.load(stageTranscript());
        QVERIFY(s.stage.showsReviewIdentities());
        QVERIFY(s.stage.showsSelectSpeakers());
        QCOMPARE(s.stage.reviewIdentitiesControl().isEnabled, writable);
        QCOMPARE(s.stage.selectSpeakersControl().isEnabled, writable);
        QCOMPARE(s.stage.reviewIdentitiesControl().press(), writable);
        QCOMPARE(s.reviews, writable ? 1 : 0);
    }

    void reassignToggle()
    {
        Stage s;
        s.load(stageTranscript());
        // Starting a selection stops following the playback, and ending it does not start
        // following again. The checks after each toggle hold both halves of that rule.
        s.stage.toggleSpeakerSelection();
        QVERIFY(s.stage.isSelecting());
        QVERIFY(s.stage.reading().speakerSelection.ids.isEmpty());
        QVERIFY(!s.stage.reading().following.isFollowing);
        QVERIFY(s.stage.selectSpeakersControl().selected);
        // The names and roles review waits for the selection to end.
        QVERIFY(!s.stage.reviewIdentitiesControl().isEnabled);
        // While quotes are being chosen, the feed offers neither editing nor reassigning of a
        // single quote.
        QVERIFY(!s.stage.feedList().canEdit);
        QVERIFY(!s.stage.feedList().canReassign);
        QVERIFY(!s.stage.feedList().permitsFollowing);
        s.stage.toggleSpeakerSelection();
        QVERIFY(!s.stage.isSelecting());
        QVERIFY(!s.stage.reading().following.isFollowing);
        QVERIFY(s.stage.reviewIdentitiesControl().isEnabled);

        // Without a current transcript the toggle starts nothing, and a missing action hides its control.
        s.inputs.offersSpeakerIdentityReview = false;
        // The transcript belongs to stageFile while the other file is expected, so there is no
        // current transcript to select from.
        s.load(stageTranscript(), otherStageFile);
        s.stage.toggleSpeakerSelection();
        QVERIFY(!s.stage.isSelecting());
        QVERIFY(!s.stage.showsReviewIdentities());
    }

    void quoteSelectionBar()
    {
        Stage s;
        s.load(stageTranscript());
        s.stage.toggleSpeakerSelection();
        QCOMPARE(s.stage.selectionCountText(), QStringLiteral("Selected quotes: 0"));
        // Continue needs at least one chosen quote as well as a writable guard. The two conditions
        // are tested one after the other.
        QVERIFY(!s.stage.selectionContinueControl().isEnabled);
        s.stage.toggleQuote(stageSegmentID(1));
        s.stage.toggleQuote(QUuid::createUuid()); // not a quote of the transcript
        // The random id above is ignored, so the count is 1 and not 2. An id unknown to the
        // transcript cannot enter the selection.
        QCOMPARE(s.stage.selectionCountText(), QStringLiteral("Selected quotes: 1"));
        QVERIFY(s.stage.selectionContinueControl().isEnabled);

        // Select visible adds the filtered quotes and keeps the earlier choice.
        s.stage.chooseSpeakerFilterRow(2);
        QVERIFY(s.stage.selectVisibleControl().press());
        // Quote 1 was chosen by hand and is hidden by Bob's filter. His visible quotes 2 and 5 are
        // added to it, which makes three.
        QCOMPARE(s.stage.reading().speakerSelection.ids,
                 (QSet<QUuid>{stageSegmentID(1), stageSegmentID(2), stageSegmentID(5)}));
        QCOMPARE(s.stage.feedList().checkedIDs, s.stage.reading().speakerSelection.ids);

        // A write in progress disables Continue but does not end the selection: once the guard is
        // available again, the same three quotes go to the editor.
        s.inputs.revisionGuardState = AudioStoryRevisionGuardState::writing(stageProject, 7);
        s.apply();
        QVERIFY(!s.stage.selectionContinueControl().isEnabled);
        s.inputs.revisionGuardState = available;
        s.apply();

        QVERIFY(s.stage.selectionContinueControl().press());
        QVERIFY(s.stage.isSpeakerEditorPresented());
        QCOMPARE(s.stage.speakerEditor().originalSegments().size(), 3);
        QVERIFY(s.stage.speakerEditorSheet());
        // The selection stays while the sheet is open.
        QVERIFY(s.stage.isSelecting());

        // Cancel works while the sheet is open and empties the selection, so the count returns to
        // 0.
        QVERIFY(s.stage.selectionCancelControl().press());
        QVERIFY(!s.stage.isSelecting());
        QCOMPARE(s.stage.selectionCountText(), QStringLiteral("Selected quotes: 0"));
    }

    void chooseSpeakerDropsAStaleSelection()
    {
        Stage s;
        s.load(stageTranscript());
        s.stage.toggleSpeakerSelection();
        s.stage.toggleQuote(stageSegmentID(2));
        // Only the duration differs; the reconcile ends the selection before anything can use it.
        AudioTranscript longer = stageTranscript();
        // The quotes are identical and 15 merely becomes 16, yet the transcript counts as changed.
        longer.durationSeconds = 16;
        s.load(longer);
        QVERIFY(!s.stage.isSelecting());
        // With no selection left there is nothing to hand over, so the call opens no editor.
        s.stage.chooseSpeaker();
        QVERIFY(!s.stage.isSpeakerEditorPresented());
    }

    void speakerEditorClose()
    {
        Stage s;
        s.load(stageTranscript());
        s.stage.toggleSpeakerSelection();
        s.stage.toggleQuote(stageSegmentID(1));
        s.stage.chooseSpeaker();
        QVERIFY(s.stage.isSpeakerEditorPresented());
        // A new name typed and not saved: the chosen quotes stay for another try.
        s.stage.speakerEditor().setTargetSpeaker(QStringLiteral("Carl"));
        // A typed target that differs from the quote's speaker counts as unsaved, even before any
        // write is asked for.
        QVERIFY(s.stage.blocksUnsavedEdits());
        s.stage.closeSpeakerEditor();
        QVERIFY(!s.stage.isSpeakerEditorPresented());
        QVERIFY(!s.stage.speakerEditorSheet());
        // Closing empties the editor, which is why nothing blocks any more although the selection
        // itself is still there.
        QVERIFY(s.stage.speakerEditor().originalSegments().isEmpty());
        QVERIFY(s.stage.isSelecting());
        QVERIFY(!s.stage.blocksUnsavedEdits());

        // Every chosen quote already has the target speaker: closing ends the selection.
        s.stage.chooseSpeaker();
        // Quote 1 is already Anna's, so this target leaves nothing to save and no reason to keep
        // the quotes for another try.
        s.stage.speakerEditor().setTargetSpeaker(QStringLiteral("Anna"));
        s.stage.closeSpeakerEditor();
        QVERIFY(!s.stage.isSelecting());
    }

    void fileChangeClosesSheets()
    {
        Stage s;
        s.load(stageTranscript());
        s.stage.toggleSpeakerSelection();
        s.stage.toggleQuote(stageSegmentID(1));
        // The method opens the sheet even during a selection, although the feed reports canEdit as
        // false then. That gives the file change both a sheet and a selection to clear.
        s.stage.editQuote(stageTranscript().segments[0]);
        QVERIFY(s.stage.isTextEditorPresented());
        QVERIFY(s.stage.textEditorSheet());
        // Unsaved text does not hold back a change of file: the sheet closes and the typed words
        // are dropped.
        s.stage.textEditor().setText(QStringLiteral("Hello again"));
        s.load(stageTranscript(otherStageFile), otherStageFile);
        QVERIFY(!s.stage.isTextEditorPresented());
        QVERIFY(!s.stage.textEditorSheet());
        QVERIFY(!s.stage.textEditor().originalSegment());
        QCOMPARE(s.stage.textEditor().text(), QString());
        QVERIFY(!s.stage.isSelecting());
    }

    void updateBlockers()
    {
        Stage s;
        s.load(stageTranscript());
        QVERIFY(!s.stage.blocksUnsavedEdits());
        QVERIFY(!s.stage.blocksOperation());
        s.stage.editQuote(stageTranscript().segments[1]);
        // An open editor with unchanged text blocks nothing, but it already switches the shortcuts
        // off. Blocking starts with the first difference from the quote.
        QVERIFY(!s.stage.blocksUnsavedEdits());
        QVERIFY(!s.stage.shortcutsEnabled());
        s.stage.textEditor().setText(QStringLiteral("We met in autumn"));
        QVERIFY(s.stage.blocksUnsavedEdits());

        // Has to be set before the save, so that the write stays unanswered long enough for
        // blocksOperation() to be seen.
        s.textWrite.held = true;
        s.stage.textEditorSheet()->save();
        QTRY_VERIFY(s.stage.blocksOperation());
        // The model answers with the edit applied: the sheet closes itself and nothing blocks.
        s.textWrite.reply =
            withText(stageTranscript(), stageSegmentID(2), QStringLiteral("We met in autumn"));
        // The reply is set before the release. It holds the transcript with the new text in quote
        // 2, which is what lets the sheet close by itself.
        s.textWrite.release();
        QVERIFY(QTest::qWaitFor([&] { return !s.stage.isTextEditorPresented(); }, 1000));
        QVERIFY(!s.stage.blocksOperation());
        QVERIFY(!s.stage.blocksUnsavedEdits());
        // A single save sends a single request, and its revision is the 7 of the guard in the
        // inputs.
        QCOMPARE(s.textWrite.requests.size(), 1);
        QCOMPARE(s.textWrite.requests[0].expectedMaterialRevision, 7);
    }

    void feedActions()
    {
        Stage s;
        // Prepared before the transcript is loaded, so playback is available from the first click
        // on a quote.
        QVERIFY(s.playback.prepare());
        s.load(stageTranscript());
        // The fourth quote follows a pause, so its start belongs to it alone.
        const AudioTranscriptSegment fourth = stageTranscript().segments[3];
        // Kept for the edit and reassign calls at the end, which need a quote but no playback.
        const AudioTranscriptSegment second = stageTranscript().segments[1];

        // Not the quote being played: seek to its start and play.
        s.stage.playQuote(fourth);
        QCOMPARE(s.stage.reading().selectedSegmentID, std::optional(fourth.id));
        QVERIFY(s.playback.owner->isPlaying());
        // Quote 4 starts at 9, and that is where playback has to stand.
        QCOMPARE(s.playback.owner->currentTime(), 9.0);
        QCOMPARE(s.stage.feedList().activeID, std::optional(fourth.id));
        // The quote that plays: pause.
        s.stage.playQuote(fourth);
        // Pausing leaves the quote chosen, so the place in the feed is not lost.
        QVERIFY(!s.playback.owner->isPlaying());
        QCOMPARE(s.stage.reading().selectedSegmentID, std::optional(fourth.id));
        // The same quote paused: from its start again.
        s.playback.owner->seek(11);
        // The position 11 lies inside quote 4, which runs from 9 to 12, so it is still the same
        // quote. Playing it nevertheless goes back to 9 and does not resume at 11.
        s.stage.playQuote(fourth);
        QVERIFY(s.playback.owner->isPlaying());
        QCOMPARE(s.playback.owner->currentTime(), 9.0);

        QVERIFY(s.stage.feedList().permitsFollowing);
        // The feed reports a scroll by hand through this callback, and the stage answers by no
        // longer following the playback.
        s.stage.feedList().manualScroll();
        QVERIFY(!s.stage.reading().following.isFollowing);

        // Edit and reassign work on the current transcript only.
        s.load(stageTranscript(), otherStageFile);
        // The quote is a valid one, but the transcript is not of the expected file, so both calls
        // leave the sheets closed.
        s.stage.editQuote(second);
        s.stage.reassignQuote(second);
        QVERIFY(!s.stage.isTextEditorPresented());
        QVERIFY(!s.stage.isSpeakerEditorPresented());
        s.load(stageTranscript());
        s.stage.reassignQuote(second);
        QVERIFY(s.stage.isSpeakerEditorPresented());
        // Reassigning from the feed hands over just this quote and needs no selection first.
        QCOMPARE(s.stage.speakerEditor().originalSegments().size(), 1);
        QVERIFY(!s.stage.shortcutsEnabled());
    }

    void editorsWithoutActions()
    {
        Stage s;
        // The write callbacks are still bound. This input alone withdraws editing: the feed and
        // the header stop offering it, and a direct call to editQuote() opens nothing.
        s.inputs.offersTranscriptEdits = false;
        s.load(stageTranscript());
        QVERIFY(!s.stage.feedList().canEdit);
        QVERIFY(!s.stage.feedList().canReassign);
        QVERIFY(!s.stage.showsSelectSpeakers());
        s.stage.editQuote(stageTranscript().segments[0]);
        QVERIFY(!s.stage.textEditorSheet());
    }

    void approvalPanel_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("text");
        const LegacyAudioApprovalCopy english(false);
        QTest::newRow("checking") << int(LegacyAudioApprovalState::Kind::checking) << "progress"
                                  << english.checking;
        QTest::newRow("approving") << int(LegacyAudioApprovalState::Kind::approving) << "progress"
                                   << english.approving;
        // The wording belongs to the stale state error that approvalPanel puts into the blocked
        // state, so the two have to be changed together.
        QTest::newRow("blocked") << int(LegacyAudioApprovalState::Kind::blocked) << "blocked"
                                 << QStringLiteral("The project changed after review. Nothing was approved; "
                                                   "refresh the status.");
        // The text column stays empty here because approvalPanel compares a text for the progress
        // and blocked panels alone.
        QTest::newRow("review required")
            << int(LegacyAudioApprovalState::Kind::reviewRequired) << "review" << QString();
        QTest::newRow("approved") << int(LegacyAudioApprovalState::Kind::approved) << "" << QString();
        QTest::newRow("unavailable") << int(LegacyAudioApprovalState::Kind::unavailable) << "" << QString();
    }
    void approvalPanel()
    {
        QFETCH(int, kind);
        QFETCH(QString, panel);
        QFETCH(QString, text);
        Stage s;
        s.inputs.approvalState = LegacyAudioApprovalState::of(LegacyAudioApprovalState::Kind(kind));
        // The blocked panel takes its text from an error, so the state made from the bare kind is
        // replaced by one that carries it.
        if (kind == int(LegacyAudioApprovalState::Kind::blocked))
            s.inputs.approvalState = LegacyAudioApprovalState::blocked(
                LegacyAudioApprovalServiceError::of(LegacyAudioApprovalServiceError::Kind::staleState));
        s.load(stageTranscript());
        QCOMPARE(s.stage.approvalPanel(), panel);
        if (panel == u"progress")
            QCOMPARE(s.stage.approvalProgressText(), text);
        if (panel == u"blocked")
            QCOMPARE(s.stage.approvalBlockedText(), text);
        // An approval nobody reviewed here shows no badge.
        QCOMPARE(s.stage.badgeKind(), QString());
    }

    void approvalReview()
    {
        Stage s;
        s.inputs.approvalState = LegacyAudioApprovalState::of(LegacyAudioApprovalState::Kind::reviewRequired);
        s.load(stageTranscript());
        QCOMPARE(s.stage.approveControl().title, QStringLiteral("Approve for Generator"));
        // The width goes with the language of the copy: 195 for English and 245 for Russian.
        QCOMPARE(s.stage.approveControlWidth(), qreal(195));
        QVERIFY(s.stage.approveControl().press());
        QCOMPARE(s.approvals, 1);
        // An open quote selection holds the approval back.
        s.stage.toggleSpeakerSelection();
        QVERIFY(!s.stage.approveControl().isEnabled);
        // The disabled control refuses the press. The quote selection has to be cancelled before
        // the approval is offered again.
        QVERIFY(!s.stage.approveControl().press());
        s.stage.cancelSelection();
        QVERIFY(s.stage.approveControl().isEnabled);

        s.inputs.strings = TavlinTranscriptCatalog::russianCatalog();
        // The approval texts are an input of their own, so switching the stage's strings does not
        // translate them.
        s.inputs.approvalCopy = LegacyAudioApprovalCopy(true);
        s.apply();
        QCOMPARE(s.stage.approveControlWidth(), qreal(245));
        QCOMPARE(s.stage.reviewTitle(), QStringLiteral("Проверьте текст и спикеров"));

        // Blocked: the refresh runs the host's action, and a refresh in flight is shown.
        s.inputs.approvalState = LegacyAudioApprovalState::blocked(LegacyAudioApprovalServiceError::of(
            LegacyAudioApprovalServiceError::Kind::connectionUnavailable));
        s.inputs.approvalRefreshInProgress = true;
        s.apply();
        QVERIFY(s.stage.approvalRefreshInProgress());
        QCOMPARE(s.stage.approvalBlockedText(),
                 LegacyAudioApprovalCopy(true).message(LegacyAudioApprovalServiceError::of(
                     LegacyAudioApprovalServiceError::Kind::connectionUnavailable)));
        // The call reaches the host's action even while the inputs report a refresh in progress.
        s.stage.refreshLegacyAudioApproval();
        QCOMPARE(s.refreshes, 1);
    }

    void badges()
    {
        // A partial transcript shows only its own badge, even when approved.
        Stage s;
        // The stage has to see the approval under way before it is granted. A state that is
        // approved from the start shows no badge, as approvalPanel checks.
        s.inputs.approvalState = LegacyAudioApprovalState::of(LegacyAudioApprovalState::Kind::approving);
        s.load(stageTranscript());
        s.inputs.approvalState = LegacyAudioApprovalState::approved({});
        AudioTranscript partial = stageTranscript();
        // A missing duration is enough to make the transcript partial, even with a speaker on each
        // quote. Playback is not prepared here, so no other duration stands in.
        partial.durationSeconds.reset();
        s.load(partial);
        QCOMPARE(s.stage.content(), QStringLiteral("layout"));
        QCOMPARE(s.stage.badgeKind(), QStringLiteral("partial"));
        QCOMPARE(s.stage.badgeText(), s.inputs.strings.partialTranscript);
        QCOMPARE(s.stage.badgeToolTip(), QString());
        // An approved state has no panel, and the partial badge does not bring one back.
        QCOMPARE(s.stage.approvalPanel(), QString());

        // Approved and empty: the approved badge with its tooltip.
        AudioTranscript empty = stageTranscript();
        // This copy has its 15 seconds again, so it is not partial and the approval can show. The
        // approval itself came with the previous load and carries over to this one.
        empty.segments.clear();
        s.load(empty);
        // Having no quotes changes the content but does not take the approved badge away.
        QCOMPARE(s.stage.content(), QStringLiteral("empty"));
        QCOMPARE(s.stage.badgeKind(), QStringLiteral("approved"));
        QCOMPARE(s.stage.badgeText(), QStringLiteral("Approved"));
        QCOMPARE(s.stage.badgeToolTip(), QStringLiteral("Transcript approved. Generator is ready to start."));
    }
};

TAVLIN_TEST(AudioTranscriptStudioStageTest)

} // namespace audio_transcript_studio_stage_test

#include "AudioTranscriptStudioStageTest.moc"
