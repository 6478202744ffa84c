/*
 * Checks what is shown while a script is being generated and after it stops: the status texts, the
 * dock's visibility and its retry and cancel signals, the quotes gathered for received beats, and
 * the scrolling of their list. The small builders below make beats, segments, transcripts and
 * progress values, which the tests pass to free functions or to a presenter. A received beat's
 * time range is matched against the transcript's segments, so most of the numbers here are seconds
 * chosen to fall inside, across or just beside a range. Scrolling is checked through the event
 * loop, since a request may arrive after the call that caused it.
 */
#include "ui/scripts/AudioVersionsGenerationDock.h"
#include "ScriptsStageFixtures.h"
#include "support/NamedSpeakers.h"
#include "support/TestRegistry.h"
#include "ui/scripts/ScenarioReceivedFragments.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace audio_versions_generation_dock_test {

using namespace tavlin;
using namespace tavlin::test::scripts;

namespace {

// Start and end are optional because a beat can arrive without its times. The values fill the
// aggregate by position, so their order must match the order of its fields.
ScenarioGenerationBeat received(int position, std::optional<double> start, std::optional<double> end,
                                std::optional<QString> tier = std::nullopt)
{
    return {position, start, end, std::move(tier), std::nullopt};
}

// Each segment gets a fresh random ID, so two segments made from the same arguments are not equal
// by ID.
AudioTranscriptSegment segment(double start, double end, QString text, std::optional<QString> speaker = {})
{
    AudioTranscriptSegment s;
    s.id = QUuid::createUuid();
    s.startTime = start;
    s.endTime = end;
    s.text = std::move(text);
    s.speaker = std::move(speaker);
    return s;
}

// The file ID matters to receivedFragmentsContent(), which finds no quotes when the transcript
// belongs to a file other than the one it is given.
AudioTranscriptState transcript(QList<AudioTranscriptSegment> segments, QUuid fileID = file)
{
    AudioTranscript t;
    t.fileID = fileID;
    t.segments = std::move(segments);
    return AudioTranscriptState::loaded(std::move(t));
}

ScenarioGenerationProgress progress(std::initializer_list<ScenarioGenerationBeat> beats,
                                    std::optional<ScenarioGenerationProgressStage> stage = std::nullopt)
{
    ScenarioGenerationProgress p;
    p.stage = stage;
    for (const ScenarioGenerationBeat &b : beats)
        p.beats.append(b);
    // The count is set only when there are beats. With none it keeps its default, so a text can
    // still tell "no count yet" from a number.
    if (!p.beats.isEmpty())
        p.beatCount = p.beats.size();
    return p;
}

} // namespace

class AudioVersionsGenerationDockTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void progressAndTerminalTexts()
    {
        using Stage = ScenarioGenerationProgressStage;
        const auto en = TavlinPresentationLocale::en;
        ScenarioGenerationProgress p;
        QCOMPARE(generationProgressText(p, en), QStringLiteral("Generating\u2026"));
        QCOMPARE(generationProgressText(p, TavlinPresentationLocale::ru), QStringLiteral("Создаётся\u2026"));
        p.stage = Stage::writing;
        QCOMPARE(generationProgressText(p, en), QStringLiteral("Writing the script\u2026"));
        // The stage is still set to writing, so this shows that a beat count takes precedence over
        // the stage, as the stage did over the plain "Generating" text.
        p.beatCount = 3;
        QCOMPARE(generationProgressText(p, en), QStringLiteral("Story beats received: 3"));

        QCOMPARE(
            generationTerminalText(ScenarioComposerState::of(ScenarioComposerState::Kind::cancelled), en),
            QStringLiteral("Generation was cancelled."));
        QCOMPARE(
            generationTerminalText(ScenarioComposerState::failed(std::nullopt), TavlinPresentationLocale::ru),
            QStringLiteral("Не удалось создать сценарий. Повторите попытку."));
        // When retrying is not possible there is no title at all, not an empty one, so a caller
        // can leave the button out.
        QCOMPARE(generationRetryTitle(false, en), std::nullopt);
        QCOMPARE(generationRetryTitle(true, en), QStringLiteral("Retry"));
    }

    void stoppedDock()
    {
        int retries = 0;
        int cancels = 0;
        AudioVersionsGenerationDockPresenter dock(nullptr);
        QObject::connect(&dock, &AudioVersionsGenerationDockPresenter::cancelRequested, &dock,
                         [&] { ++cancels; });
        QObject::connect(&dock, &AudioVersionsGenerationDockPresenter::retryRequested, &dock,
                         [&] { ++retries; });
        AudioVersionsGenerationDockPresenter::Values values;
        values.generationState = ScenarioComposerState::failed(std::nullopt);
        values.canRetryGeneration = true;
        // Offering a retry and enabling it are separate: the button is present but cannot be
        // pressed. The inspection inputs below must carry both facts.
        values.retryGenerationEnabled = false;
        dock.setValues(values);
        // Without kept progress the initial one stands in; a failure settles its thoughts at once.
        QVERIFY(dock.isShown() && !dock.isRunning());
        QCOMPARE(dock.shownProgress(), ScenarioGenerationProgress::initial());
        const AudioVersionsFailureInspectionInputs inspection = dock.failureInspectionInputs();
        QVERIFY(inspection.settlesThoughtsImmediately);
        QCOMPARE(inspection.retryTitle, QStringLiteral("Retry"));
        QVERIFY(inspection.offersRetry && !inspection.retryEnabled);
        QVERIFY(!dock.usesOverlay()); // no studio texts: the fallback card
        QCOMPARE(dock.progressText(), QStringLiteral("Generating\u2026"));

        // An interruption is also a stop, but unlike a failure it does not settle the thoughts at
        // once.
        values.generationState = ScenarioComposerState::of(ScenarioComposerState::Kind::interrupted);
        values.canRetryGeneration = false;
        dock.setValues(values);
        QVERIFY(!dock.failureInspectionInputs().settlesThoughtsImmediately);
        QVERIFY(!dock.failureInspectionInputs().offersRetry);
        QCOMPARE(dock.frameLabel(), QStringLiteral("Generation was interrupted."));
        // The retry is no longer offered, so retry() must emit nothing even when called directly.
        // cancel() still gets through on a stopped dock, which is why the counts are 0 and 1.
        dock.retry();
        dock.cancel();
        QCOMPARE(retries, 0);
        QCOMPARE(cancels, 1);

        // Completion hides the dock, whereas the failed state above kept it on screen.
        values.generationState = ScenarioComposerState::of(ScenarioComposerState::Kind::completed);
        dock.setValues(values);
        QVERIFY(!dock.isShown());
    }

    void pendingArcStatus()
    {
        const auto en = TavlinPresentationLocale::en;
        // A default state holds no transcript. With no beats either there is nothing to count, so
        // the text says only that the structure is being prepared.
        const AudioTranscriptState none;
        const ScenarioGenerationProgress empty;
        QCOMPARE(pendingArcStatusText(ScenarioPendingArcPresentation::from(none, empty), empty, en),
                 QStringLiteral("structure is being prepared"));
        QList<AudioTranscriptSegment> forty;
        // Forty segments of one second each, from 0 to 40. The status counts segments of the whole
        // transcript, not just those under the three beats, which cover only a few of them.
        for (int i = 0; i < 40; ++i)
            forty.append(segment(i, i + 1, QStringLiteral("w")));
        const ScenarioGenerationProgress three =
            progress({received(0, 1, 2), received(1, 3, 4), received(2, 5, 6)});
        const auto presentation = ScenarioPendingArcPresentation::from(transcript(forty), three);
        QCOMPARE(pendingArcStatusText(presentation, three, en),
                 QStringLiteral("from 40 transcript segments \u00B7 beats received: 3"));
        QCOMPARE(pendingArcStatusText(presentation, three, TavlinPresentationLocale::ru),
                 QStringLiteral("по 40 фрагментам расшифровки \u00B7 получено эпизодов: 3"));
        // One beat that carries an emotion tier, with no transcript to draw on: the text speaks of
        // provisional dynamics and counts the beat.
        const ScenarioGenerationProgress high = progress({received(0, 1, 2, QStringLiteral("HIGH"))});
        QCOMPARE(pendingArcStatusText(ScenarioPendingArcPresentation::from(none, high), high, en),
                 QStringLiteral("Provisional dynamics \u00B7 received: 1"));
    }

    void receivedQuotes()
    {
        // The beat asked for runs from 10 to 20. The segment 5 to 10 only touches its start and is
        // left out, while 9 to 15 and 19 to 25 overlap it and are taken whole. The segment with no
        // text adds nothing to the quote, but its speaker C is still listed, and "third" adds text
        // but no speaker.
        const AudioTranscriptState t = transcript({
            segment(5, 10, QStringLiteral("touches the start"), QStringLiteral("A")),
            segment(9, 15, QStringLiteral("first"), QStringLiteral("A")),
            segment(19, 25, QStringLiteral("second"), QStringLiteral("B")),
            segment(12, 14, QString(), QStringLiteral("C")),
            segment(13, 14, QStringLiteral("third")),
            segment(14, 16, QStringLiteral("again"), QStringLiteral("A")),
        });
        const auto content = receivedFragmentsContent(t, progress({received(3, 10, 20)}), file);
        QCOMPARE(content.kind, ScenarioReceivedFragmentsContent::Kind::selections);
        const ScenarioLiveQuoteSelection selection = content.selections.value(0);
        // In transcript order, texts as they are, speakers distinct in order of first appearance.
        QCOMPARE(selection.quote, QStringLiteral("first second third again"));
        QCOMPARE(selection.speaker, QStringLiteral("A \u00B7 B \u00B7 C"));
        QCOMPARE(selection.id(), QStringLiteral("3-10-20"));
        // A named speaker by her name; a label of a named voice and its name are one speaker.
        const auto named =
            ScenarioTranscriptQuoteIndex::build(
                *t.transcript, test::namedSpeakers({{QStringLiteral("A"), QStringLiteral("Анна")},
                                                    {QStringLiteral("C"), QStringLiteral("B")}}))
                .select(3, 10, 20);
        // select() may find nothing, and a failed QVERIFY leaves the function, so the access below
        // is not reached without a value.
        QVERIFY(named);
        QCOMPARE(named->speaker, QStringLiteral("Анна \u00B7 B"));
        QCOMPARE(receivedFragmentAccessibilityLabel(selection),
                 QStringLiteral(
                     "A \u00B7 B \u00B7 C, first second third again, 0:10\u20130:20, 10.000\u201320.000 s"));

        using Kind = ScenarioReceivedFragmentsContent::Kind;
        // None of the three ranges is usable: the first has no length, the second starts before
        // zero and the third has no start. The result is then "no timed beats", which is kept
        // apart from timed beats that match no text.
        QCOMPARE(receivedFragmentsContent(
                     t, progress({received(0, 5, 5), received(1, -1, 2), received(2, {}, 3)}), file)
                     .kind,
                 Kind::noTimedBeats);
        QCOMPARE(receivedFragmentsContent(t, progress({received(0, 10, 20)}), otherFile).kind,
                 Kind::noQuotes);
        // Without an expected file the transcript's own file is not checked, so the quotes are
        // found.
        QCOMPARE(receivedFragmentsContent(t, progress({received(0, 10, 20)}), std::nullopt).kind,
                 Kind::selections);
        QCOMPARE(receivedFragmentsContent(AudioTranscriptState{}, progress({received(0, 10, 20)}), file).kind,
                 Kind::noQuotes);
        // The last segment ends at 25, so a beat from 30 to 40 is properly timed but overlaps
        // nothing.
        QCOMPARE(receivedFragmentsContent(t, progress({received(0, 30, 40)}), file).kind, Kind::noQuotes);
    }

    void surfaceScrollsToTheNewestRowOnce()
    {
        ScenarioReceivedFragmentsSurfacePresenter surface;
        QSignalSpy scrolls(&surface, &ScenarioReceivedFragmentsSurfacePresenter::scrollToRowRequested);
        const AudioTranscriptState t =
            transcript({segment(0, 5, QStringLiteral("a")), segment(5, 10, QStringLiteral("b")),
                        segment(10, 15, QStringLiteral("c")), segment(15, 20, QStringLiteral("d"))});
        surface.update(t, {}, progress({received(0, 0, 5), received(1, 5, 10), received(2, 10, 15)}), file,
                       TavlinPresentationLocale::en);
        surface.listShown();
        // The request may come on a later turn of the event loop, so the count is waited for and
        // not read at once.
        QTRY_COMPARE(scrolls.size(), 1);
        QCOMPARE(scrolls.last().first().toInt(), 2);
        // The same three beats come again and must not scroll; the fourth one does, to row 3. The
        // total after both updates therefore has to be 2.
        surface.update(t, {}, progress({received(0, 0, 5), received(1, 5, 10), received(2, 10, 15)}), file,
                       TavlinPresentationLocale::en);
        surface.update(
            t, {},
            progress({received(0, 0, 5), received(1, 5, 10), received(2, 10, 15), received(3, 15, 20)}), file,
            TavlinPresentationLocale::en);
        QTRY_COMPARE(scrolls.size(), 2);
        QCOMPARE(scrolls.last().first().toInt(), 3);
        QCOMPARE(surface.rows()->rowCount(), 4);
        // The wait above ends as soon as the count reaches 2, so one more pass through the event
        // loop is needed to catch a surplus request that arrives late.
        QCoreApplication::processEvents();
        QCOMPARE(scrolls.size(), 2);
        // With reduce motion the list jumps.
        surface.setReduceMotion(true);
        // The rows have not changed, but showing the list again asks for a scroll again. The
        // signal's second argument must now be false.
        surface.listShown();
        QTRY_COMPARE(scrolls.size(), 3);
        QVERIFY(!scrolls.last().at(1).toBool());
    }
};

TAVLIN_TEST(AudioVersionsGenerationDockTest)

} // namespace audio_versions_generation_dock_test

#include "AudioVersionsGenerationDockTest.moc"
