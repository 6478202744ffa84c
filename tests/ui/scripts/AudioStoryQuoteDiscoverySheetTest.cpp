/*
 * Checks the sheet for choosing a quote for a story: its texts, its destinations, its gate for
 * writing and its QML view. A Stage opens the store on an edit, puts a sheet presenter over it
 * with a scripted write and counts the requests that the sheet sends to its host. The tests then
 * select rows, change destinations and commit, and compare the store, the recorded mutations and
 * the counters. The view tests repeat this with real keys and clicks. Writes finish
 * asynchronously, so their results are polled or awaited through the event loop.
 */
#include "support/LayoutSettle.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/QuickViewWindow.h"
#include "support/ScriptedStoryWrite.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/scripts/AudioStoryQuoteDiscoverySheetPresenter.h"

#include <QCoro/QCoroTask>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <coroutine>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

namespace audio_story_quote_discovery_sheet_test {

using namespace tavlin;
using Phase = AudioStoryQuoteDiscoveryPhase;
using Feedback = AudioStoryQuoteDiscoveryFeedback;

using tavlin::test::ScriptedStoryWrite;

namespace {

// The ids are fixed so that expected intents and object names can be written out. The first
// quote's id has a capital A, while the object names below expect the lower-case form that QUuid
// prints.
const QUuid project = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-000000000001");
const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");
const QUuid storyID = QUuid::fromString(u"cccccccc-0000-4000-8000-000000000001");
const QUuid beat1 = QUuid::fromString(u"00000000-0000-4000-8000-0000000000b1");
const QUuid beat2 = QUuid::fromString(u"00000000-0000-4000-8000-0000000000b2");
const QUuid beat3 = QUuid::fromString(u"00000000-0000-4000-8000-0000000000b3");
const QUuid q1 = QUuid::fromString(u"00000000-0000-4000-8000-0000000000A1");
const QUuid q2 = QUuid::fromString(u"00000000-0000-4000-8000-0000000000A2");
// Depends on the project id above; constants in one source file are initialised in the order in
// which they are defined.
const auto available = AudioStoryRevisionGuardState::available(project, 7);

// The text uses the position as it is, from 0, whereas the destination labels count beats from 1.
AudioStoryBeat makeBeat(QUuid id, qint64 position)
{
    AudioStoryBeat beat;
    beat.id = id;
    beat.position = position;
    beat.text = QStringLiteral("Beat %1.").arg(position);
    return beat;
}

// Positions follow the list, so the order of the ids passed in is the order of the story.
AudioStoryDetail story(QList<QUuid> beats = {beat1, beat2})
{
    AudioStoryDetail detail;
    detail.id = storyID;
    detail.fileID = file;
    detail.title = QStringLiteral("Version one");
    for (qsizetype index = 0; index < beats.size(); ++index)
        detail.beats.append(makeBeat(beats[index], index));
    return detail;
}

// The first quote has a speaker and the times 61 to 125, which match a transcript segment. The
// second has no speaker and no segment, to cover both fallbacks.
AudioQuotesState quotes()
{
    return {AudioQuotesState::Kind::loaded,
            {AudioQuote{q1, file, QStringLiteral("Hello world, it begins."), QStringLiteral("Anna"), 61, 125,
                        0, false},
             AudioQuote{q2, file, QStringLiteral("Rain at dawn."), std::nullopt, 200, 205, 1, false}}};
}

// The segments around the first quote's own one; the second quote has none.
AudioTranscriptState transcript(bool withNeighbours = true)
{
    // Segment ids are random, so nothing here may depend on them; tests tell segments apart by
    // text and time.
    const auto segment = [](qint64 index, double start, double end, const char16_t *text) {
        return AudioTranscriptSegment{QUuid::createUuid(),      index,       start, end,
                                      QString::fromUtf16(text), std::nullopt};
    };
    AudioTranscript transcript{file, {segment(1, 61, 125, u"Hello world, it begins.")}, {}, std::nullopt};
    if (withNeighbours) {
        // One is put in front and one behind, which keeps the list in order of index and of time:
        // 0 to 61, 61 to 125 and 125 to 130.
        transcript.segments.prepend(segment(0, 0, 61, u"Before it all."));
        transcript.segments.append(segment(2, 125, 130, u"And after."));
    }
    return AudioTranscriptState::loaded(transcript);
}

// A scripts stage: the store opened on an edit, the host's actions counted and a sheet over them.
struct Stage
{
    // The defaults give a loaded sheet that appends to the story. The signal handlers capture
    // this, so a Stage has to stay where it was built.
    explicit Stage(
        std::optional<AudioStoryQuoteEditIntent> intent = AudioStoryQuoteEditIntent::insert(file, storyID),
        AudioTranscriptState transcriptState = transcript(), const AudioQuotesState &quoteState = quotes())
    {
        // Without an intent the store is never begun or refreshed and stays idle. Otherwise begin
        // comes first, as refresh then supplies the quotes for the edit that was opened.
        if (intent) {
            store.begin(*intent, shown);
            store.refresh(quoteState, transcriptState, false);
        }
        sheet = std::make_unique<AudioStoryQuoteDiscoverySheetPresenter>(
            &store, quoteState, transcriptState, shown, available,
            AudioStoryQuoteDiscoveryCopy{TavlinPresentationLocale::en}, write.write());
        using Sheet = AudioStoryQuoteDiscoverySheetPresenter;
        QObject::connect(sheet.get(), &Sheet::acknowledgeRevisionConflictRequested, sheet.get(),
                         [this] { ++acknowledgements; });
        QObject::connect(sheet.get(), &Sheet::cancelRequested, sheet.get(), [this] { ++cancels; });
        QObject::connect(sheet.get(), &Sheet::committed, sheet.get(), [this] { ++commits; });
    }

    // Initialised before the constructor's body runs, which already passes it to the store and the
    // sheet.
    AudioStoryDetail shown = story();
    AudioStoryQuoteDiscoveryStore store;
    // Records the mutations it is given and answers with its reply, which a test can set before it
    // commits.
    ScriptedStoryWrite write;
    int acknowledgements = 0;
    int cancels = 0;
    int commits = 0;
    // Declared last so that it is destroyed first: the sheet holds a pointer to the store above.
    std::unique_ptr<AudioStoryQuoteDiscoverySheetPresenter> sheet;
};

} // namespace

class AudioStoryQuoteDiscoverySheetTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void minutesSeconds_data()
    {
        // The seconds are rounded to a whole number before they are split, so the seconds part
        // never shows 60. A value with no meaning as a time gives a dash.
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0:00";
        // 59.5 rounds to 60, which is carried over into 1:00.
        QTest::newRow("59.5 ties up") << 59.5 << "1:00";
        QTest::newRow("61.49") << 61.49 << "1:01";
        // There is no hours part: 3725 = 62 · 60 + 5 gives 62:05.
        QTest::newRow("minutes beyond an hour") << 3725.0 << "62:05";
        QTest::newRow("negative") << -1.0 << "\u2014";
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "\u2014";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "\u2014";
        // The smallest positive double that no longer fits a signed 64-bit integer. It is finite,
        // so a test for infinity alone would let it through to a conversion that C++ leaves
        // undefined.
        QTest::newRow("2^63") << 9223372036854775808.0 << "\u2014";
    }
    void minutesSeconds()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatMinutesSeconds(seconds), text);
    }

    void feedbackTexts_data()
    {
        // The texts are compared word for word in both languages, because they tell the user
        // whether a write was repeated and what to do next.
        QTest::addColumn<Feedback>("feedback");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("staleSelection")
            << Feedback::staleSelection
            << "The quote list changed. Close this window and choose the quote again."
            << "Список реплик изменился. Закройте окно и выберите реплику заново.";
        QTest::newRow("staleTarget")
            << Feedback::staleTarget
            << "The story changed and the edit target is stale. Close this window and start again."
            << "Сценарий изменился, и цель редактирования устарела. Закройте окно и начните снова.";
        QTest::newRow("conflict")
            << Feedback::conflict
            << "The project changed. The write was not replayed; confirm the refreshed "
               "version and choose the quote again."
            << "Проект изменился. Запись не повторялась; подтвердите обновлённую версию и "
               "выберите реплику снова.";
        QTest::newRow("authenticationRequired")
            << Feedback::authenticationRequired << "Sign in to Tavlin again."
            << "Нужно снова войти в Tavlin.";
        QTest::newRow("connectionUnavailable")
            << Feedback::connectionUnavailable << "Connection unavailable. The write was not replayed."
            << "Нет соединения. Запись не повторялась.";
        QTest::newRow("invalidServerState")
            << Feedback::invalidServerState << "The server rejected the change."
            << "Сервер отклонил изменение.";
        QTest::newRow("guardUnavailable")
            << Feedback::guardUnavailable << "Refresh the project version before editing."
            << "Сначала обновите версию проекта.";
    }
    void feedbackTexts()
    {
        QFETCH(Feedback, feedback);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        // The copy is a small value made for one language, so a row can ask for both without
        // changing any shared setting.
        QCOMPARE(AudioStoryQuoteDiscoveryCopy{TavlinPresentationLocale::en}.feedback(feedback), english);
        QCOMPARE(AudioStoryQuoteDiscoveryCopy{TavlinPresentationLocale::ru}.feedback(feedback), russian);
    }

    void phaseTexts_data()
    {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        // Idle and unavailable share one text, so the user cannot tell an edit that was not begun
        // from quotes that cannot be had.
        QTest::newRow("idle") << Phase::idle << "Quotes are unavailable."
                              << "Реплики недоступны.";
        QTest::newRow("unavailable") << Phase::unavailable << "Quotes are unavailable."
                                     << "Реплики недоступны.";
        QTest::newRow("emptyQuotes") << Phase::emptyQuotes << "No quotes are available."
                                     << "Подходящих реплик нет.";
        QTest::newRow("noMatches") << Phase::noMatches << "No matching quotes."
                                   << "Совпадений нет.";
        QTest::newRow("invalidSource") << Phase::invalidSource << "The quotes cannot be used safely."
                                       << "Реплики нельзя безопасно использовать.";
        QTest::newRow("loading") << Phase::loading << "Loading quotes\u2026"
                                 << "Загружаю реплики\u2026";
    }
    void phaseTexts()
    {
        QFETCH(Phase, phase);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QCOMPARE(AudioStoryQuoteDiscoveryCopy{TavlinPresentationLocale::en}.phaseText(phase), english);
        QCOMPARE(AudioStoryQuoteDiscoveryCopy{TavlinPresentationLocale::ru}.phaseText(phase), russian);
    }

    void destinations_data()
    {
        // The first choice appends. Then each beat offers a place after it and its replacement,
        // except that the last beat has no place after it, as appending already covers that. One
        // beat thus gives 2 choices and three beats give 6.
        QTest::addColumn<QList<QUuid>>("beats");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<AudioStoryQuoteEditIntent>>("intents");
        using Intent = AudioStoryQuoteEditIntent;
        // An insertion without a beat id goes to the end of the story.
        const Intent append = Intent::insert(file, storyID);
        QTest::newRow("no beats") << QList<QUuid>{} << QStringList{"Append to story"} << QList{append};
        QTest::newRow("one beat") << QList{beat1} << QStringList{"Append to story", "Replace beat 1"}
                                  << QList{append, Intent::replace(file, storyID, beat1)};
        // An insertion names the beat that it goes in front of, so the label After beat 1 belongs
        // to an intent with the id of beat 2.
        QTest::newRow("three beats") << QList{beat1, beat2, beat3}
                                     << QStringList{"Append to story", "After beat 1",   "Replace beat 1",
                                                    "After beat 2",    "Replace beat 2", "Replace beat 3"}
                                     << QList{append,
                                              Intent::insert(file, storyID, beat2),
                                              Intent::replace(file, storyID, beat1),
                                              Intent::insert(file, storyID, beat3),
                                              Intent::replace(file, storyID, beat2),
                                              Intent::replace(file, storyID, beat3)};
    }
    void destinations()
    {
        QFETCH(QList<QUuid>, beats);
        QFETCH(QStringList, labels);
        QFETCH(QList<AudioStoryQuoteEditIntent>, intents);
        const auto choices = AudioStoryQuoteDiscoveryDestination::choices(
            story(beats), AudioStoryQuoteDiscoveryCopy{TavlinPresentationLocale::en});
        QStringList shownLabels;
        QList<AudioStoryQuoteEditIntent> shownIntents;
        // Labels and intents are collected in the same pass, so comparing both lists also proves
        // that each label is paired with its own intent.
        for (const auto &choice : choices) {
            shownLabels.append(choice.label);
            shownIntents.append(choice.intent);
        }
        QCOMPARE(shownLabels, labels);
        QCOMPARE(shownIntents, intents);

        // The Russian labels use a fixed story of two beats and do not depend on the row, so this
        // part gives the same result in every run.
        const auto russian = AudioStoryQuoteDiscoveryDestination::choices(
            story({beat1, beat2}), AudioStoryQuoteDiscoveryCopy{TavlinPresentationLocale::ru});
        QCOMPARE(russian[0].label, QStringLiteral("В конец сценария"));
        QCOMPARE(russian[1].label, QStringLiteral("После фрагмента 1"));
        QCOMPARE(russian[2].label, QStringLiteral("Заменить фрагмент 1"));
    }

    void withoutIntent()
    {
        // The store was never begun, so the sheet has to fall back to presentable defaults instead
        // of reading an intent that is not there.
        Stage stage(std::nullopt);
        QCOMPARE(stage.sheet->destinationIndex(), 0);
        QCOMPARE(stage.sheet->destinationLabels().first(), QStringLiteral("Append to story"));
        QCOMPARE(stage.sheet->commitText(), QStringLiteral("Insert"));
        QCOMPARE(stage.sheet->phaseArea(), QStringLiteral("state"));
        QCOMPARE(stage.sheet->stateText(), QStringLiteral("Quotes are unavailable."));
        QCOMPARE(stage.sheet->stateSymbol(), QStringLiteral("text.magnifyingglass"));
        // The revision guard is available here, so it is the missing edit and selection that keep
        // the button off.
        QVERIFY(!stage.sheet->commitEnabled());
    }

    void rowsAndContext()
    {
        Stage stage;
        const QVariantList rows = stage.sheet->rows();
        QCOMPARE(rows.size(), 2);
        const QVariantMap first = rows[0].toMap();
        QCOMPARE(first["identifier"].toString(),
                 QStringLiteral("audio-story-quote-00000000-0000-4000-8000-0000000000a1"));
        QCOMPARE(first["speaker"].toString(), QStringLiteral("Anna"));
        // 61 seconds are 1:01 and 125 seconds are 2:05, joined by an en dash with spaces. The
        // longer em dash stands for a missing value.
        QCOMPARE(first["timeRange"].toString(), QStringLiteral("1:01 \u2013 2:05"));
        QCOMPARE(rows[1].toMap()["speaker"].toString(), QStringLiteral("\u2014"));
        // Neither time can be shown, a negative start and an infinite end, and each is replaced by
        // a dash of its own. The range text therefore does not fail or drop a side.
        const AudioStoryQuoteCandidate unusable{
            q2,    QStringLiteral("x"), std::nullopt, -1, std::numeric_limits<double>::infinity(), 0,
            false, std::nullopt,        std::nullopt};
        QCOMPARE(AudioStoryQuoteDiscoverySheetPresenter::timeRangeText(unusable),
                 QStringLiteral("\u2014 \u2013 \u2014"));

        QVERIFY(!stage.sheet->hasContext());
        stage.sheet->selectRow(0);
        QCOMPARE(stage.sheet->selectedRow(), 0);
        // The text before and after comes from the segments on either side of the quote's own
        // segment.
        QVERIFY(stage.sheet->hasBefore() && stage.sheet->hasAfter());
        QCOMPARE(stage.sheet->beforeText(), QStringLiteral("Before it all."));
        QCOMPARE(stage.sheet->contextQuoteText(), QStringLiteral("Hello world, it begins."));
        QCOMPARE(stage.sheet->afterText(), QStringLiteral("And after."));
        stage.sheet->selectRow(1); // no segment of its own: no context texts
        QVERIFY(stage.sheet->hasContext() && !stage.sheet->hasBefore() && !stage.sheet->hasAfter());
        // Row -1 clears the selection, both in the sheet and in the store below it.
        stage.sheet->selectRow(-1);
        QVERIFY(!stage.sheet->hasContext());
        QVERIFY(!stage.store.selectedQuoteID());

        // Here the quote has its own segment but no neighbours. The context is still shown, with
        // just the quote in it.
        Stage lonely(AudioStoryQuoteEditIntent::insert(file, storyID), transcript(false));
        lonely.sheet->selectRow(0);
        QVERIFY(lonely.sheet->hasContext() && !lonely.sheet->hasBefore() && !lonely.sheet->hasAfter());

        // The search ignores case: RAIN finds the text that begins with Rain, and the other quote
        // drops out.
        stage.sheet->setQuery(QStringLiteral("RAIN"));
        QCOMPARE(stage.store.query(), QStringLiteral("RAIN"));
        QCOMPARE(stage.sheet->rows().size(), 1);
        stage.sheet->setQuery(QStringLiteral("nothing like it"));
        QCOMPARE(stage.sheet->stateText(), QStringLiteral("No matching quotes."));
        // A search without a match is a normal result and is not styled as a warning.
        QVERIFY(!stage.sheet->stateIsWarning());
    }

    void commitGate_data()
    {
        // Just one of the six guard states allows a write. A revision number alone is not enough,
        // as the writing and conflict states have one too.
        QTest::addColumn<AudioStoryRevisionGuardState>("guard");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("available") << available << true;
        QTest::newRow("writing") << AudioStoryRevisionGuardState::writing(project, 7) << false;
        QTest::newRow("recovering") << AudioStoryRevisionGuardState::recovering(project) << false;
        QTest::newRow("conflict") << AudioStoryRevisionGuardState::conflict(project, 8) << false;
        QTest::newRow("unavailable") << AudioStoryRevisionGuardState::unavailable(project) << false;
        QTest::newRow("idle") << AudioStoryRevisionGuardState::idle() << false;
    }
    void commitGate()
    {
        QFETCH(AudioStoryRevisionGuardState, guard);
        QFETCH(bool, enabled);
        Stage stage;
        stage.sheet->selectRow(0);
        // Shows that the store is ready before the guard is set, so a refusal further down can
        // come from the guard alone.
        QVERIFY(stage.store.canSubmit());
        stage.sheet->setRevisionGuardState(guard);
        QCOMPARE(stage.sheet->commitEnabled(), enabled);
        // Called even when the button is disabled, because the presenter has to refuse by itself
        // and not rely on the view.
        stage.sheet->commit();
        // Lets the event loop run, so that an allowed write can finish and a forbidden one would
        // have time to show up in the counts.
        QTest::qWait(10);
        QCOMPARE(stage.write.mutations.size(), enabled ? 1 : 0);
        QCOMPARE(stage.commits, enabled ? 1 : 0);
    }

    void replaceAndConflict()
    {
        Stage stage(AudioStoryQuoteEditIntent::replace(file, storyID, beat2));
        QCOMPARE(stage.sheet->commitText(), QStringLiteral("Replace"));
        // The sheet finds the place of the open edit among the choices, and so starts on index 3
        // instead of the default 0.
        QCOMPARE(stage.sheet->destinationIndex(), 3); // append, after 1, replace 1, replace 2
        stage.sheet->selectDestination(1);
        // Choosing a destination rewrites the intent in the store. Index 1 is the place after beat
        // 1, which is an insertion in front of beat 2, and the button's text follows.
        QCOMPARE(stage.store.intent(), AudioStoryQuoteEditIntent::insert(file, storyID, beat2));
        QCOMPARE(stage.sheet->commitText(), QStringLiteral("Insert"));

        stage.sheet->selectRow(0);
        // The reply has to be in place before commit, since the write may take it as soon as it
        // starts.
        stage.write.reply = std::unexpected(AudioStoryMutationFailure::conflict);
        stage.sheet->commit();
        QTRY_VERIFY(stage.sheet->showsAcknowledge());
        QCOMPARE(stage.commits, 0);
        QCOMPARE(stage.sheet->feedbackText(),
                 QStringLiteral(
                     "The project changed. The write was not replayed; confirm the refreshed version and "
                     "choose the quote again."));
        // A conflict locks both the destination and the button until it is acknowledged, so
        // nothing is written against an outdated revision.
        QVERIFY(!stage.sheet->destinationEnabled() && !stage.sheet->commitEnabled());
        stage.sheet->selectDestination(0); // refused while the conflict stands
        QCOMPARE(stage.store.intent(), AudioStoryQuoteEditIntent::insert(file, storyID, beat2));
        stage.sheet->selectRow(0);
        // Selecting a row is refused as well, so the user has to choose the quote again after the
        // conflict has been acknowledged.
        QVERIFY(!stage.sheet->hasContext());

        // Acknowledging clears the message and the lock in the sheet and also tells the host
        // through the signal.
        stage.sheet->acknowledgeConflict();
        QCOMPARE(stage.acknowledgements, 1);
        QVERIFY(!stage.sheet->showsAcknowledge());
        QVERIFY(stage.sheet->feedbackText().isEmpty());
        QVERIFY(stage.sheet->destinationEnabled());
        // The host must not be told twice, so without a standing conflict the call does nothing.
        stage.sheet->acknowledgeConflict(); // nothing to acknowledge any more
        QCOMPARE(stage.acknowledgements, 1);
    }

    void view()
    {
        Stage stage;
        test::QuickViewWindow view({900, 800});
        QVERIFY2(
            view.open("AudioStoryQuoteDiscoverySheet", {{"sheet", QVariant::fromValue(stage.sheet.get())}}),
            qPrintable(view.error()));
        auto *content = view.object()->property("contentItem").value<QQuickItem *>();
        QVERIFY(content);
        const auto item = [&](const QString &name) { return test::findQuickItem(content, name); };
        // The hidden parts must exist too: the later checks read their visibility, and a missing
        // item would give a null pointer there.
        for (const char *name :
             {"audio-story-quote-destination", "audio-story-quote-search", "audio-story-quote-results",
              "audio-story-quote-state", "audio-story-quote-loading", "audio-story-quote-error",
              "audio-story-quote-cancel", "audio-story-quote-acknowledge-conflict",
              "audio-story-quote-commit"})
            QVERIFY2(item(QLatin1String(name)), name);
        QQuickItem *search = item(QStringLiteral("audio-story-quote-search"));
        // Focus arrives some time after opening, and the keys typed below go to whatever has it,
        // so the test waits here.
        QTRY_VERIFY(search->hasActiveFocus());
        QVERIFY(view.object()->property("searchFocused").toBool());
        QVERIFY(item(QStringLiteral("audio-story-quote-results"))->isVisible());
        QVERIFY(!item(QStringLiteral("audio-story-quote-state"))->isVisible());
        QVERIFY(!item(QStringLiteral("audio-story-quote-error"))->isVisible());
        QVERIFY(!item(QStringLiteral("audio-story-quote-acknowledge-conflict"))->isVisible());
        QCOMPARE(item(QStringLiteral("audio-story-quote-commit"))->property("text").toString(),
                 QStringLiteral("Insert"));

        // The keys are sent to the window and not to the field, which also proves that the focus
        // is where typing needs it. No quote contains zzz, so the state text takes the place of
        // the list.
        for (const char key : std::string_view("zzz"))
            QTest::keyClick(&view.window, key);
        QCOMPARE(stage.store.query(), QStringLiteral("zzz"));
        QVERIFY(item(QStringLiteral("audio-story-quote-state"))->isVisible());
        QVERIFY(!item(QStringLiteral("audio-story-quote-results"))->isVisible());
        // One backspace for each typed letter empties the query, and the list comes back.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&view.window, Qt::Key_Backspace);
        QTRY_VERIFY(item(QStringLiteral("audio-story-quote-results"))->isVisible());

        QTest::keyClick(&view.window, Qt::Key_Return); // nothing selected: no commit
        // A pause and not a poll, because the test has to show that nothing happens.
        QTest::qWait(10);
        QVERIFY(stage.write.mutations.isEmpty());

        const QString rowName = QStringLiteral("audio-story-quote-00000000-0000-4000-8000-0000000000a1");
        // The rows may be created again after the query was cleared, so the item is looked up once
        // it exists and is visible.
        QTRY_VERIFY(item(rowName) && item(rowName)->isVisible());
        QQuickItem *row = item(rowName);
        // The click is sent in window coordinates, so the centre of the row is mapped out of its
        // own system first.
        QTest::mouseClick(&view.window, Qt::LeftButton, {},
                          row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
        QTRY_COMPARE(stage.sheet->selectedRow(), 0);
        QVERIFY(item(QStringLiteral("audio-story-quote-context"))->isVisible());
        QVERIFY(item(QStringLiteral("audio-story-quote-commit"))->isEnabled());

        // The same key that did nothing before now commits, because a row is selected.
        QTest::keyClick(&view.window, Qt::Key_Return);
        QTRY_COMPARE(stage.commits, 1);
        QCOMPARE(stage.write.mutations.size(), 1);

        QTest::keyClick(&view.window, Qt::Key_Escape);
        // The sheet just asks its host to cancel and does not close itself. That is why the cancel
        // button can still be pressed afterwards and raises the count to 2.
        QCOMPARE(stage.cancels, 1);
        QMetaObject::invokeMethod(item(QStringLiteral("audio-story-quote-cancel")), "clicked");
        QCOMPARE(stage.cancels, 2);
    }

    // In a window at its smallest (860 by 600, as a 1920 by 1200 screen at twice the scale also gives), with
    // a long quote chosen, the sheet stays inside the window, its buttons stay whole in view and its content
    // scrolls above them.
    void theSheetKeepsItsActionsInAShortWindowScale()
    {
        // Forty sentences make the quote far taller than the window allows. The trailing space is
        // trimmed before the text goes into both the segment and the quote, so the two are
        // identical.
        QString longText;
        for (int sentence = 1; sentence <= 40; ++sentence)
            longText +=
                QStringLiteral("This is sentence %1 of a long answer about the harbour. ").arg(sentence);
        longText = longText.trimmed();
        AudioTranscriptState transcriptState = AudioTranscriptState::loaded(
            AudioTranscript{file,
                            {AudioTranscriptSegment{QUuid::createUuid(), 0, 0, 61,
                                                    QStringLiteral("Before it all."), std::nullopt},
                             AudioTranscriptSegment{QUuid::createUuid(), 1, 61, 125, longText, std::nullopt},
                             AudioTranscriptSegment{QUuid::createUuid(), 2, 125, 130,
                                                    QStringLiteral("And after."), std::nullopt}},
                            {},
                            std::nullopt});
        const AudioQuotesState quoteState{
            AudioQuotesState::Kind::loaded,
            {AudioQuote{q1, file, longText, QStringLiteral("Anna"), 61, 125, 0, false}}};
        // The quote and its transcript are passed in together, so that the chosen quote gets its
        // neighbours and the context reaches its full height.
        Stage stage(AudioStoryQuoteEditIntent::insert(file, storyID), transcriptState, quoteState);
        const QSize size(860, 600);
        test::QuickViewWindow view(size);
        QVERIFY2(
            view.open("AudioStoryQuoteDiscoverySheet", {{"sheet", QVariant::fromValue(stage.sheet.get())}}),
            qPrintable(view.error()));
        // The row is selected before anything is measured, because it is the context that makes
        // the content too tall.
        stage.sheet->selectRow(0);
        QTRY_VERIFY(stage.sheet->hasContext());
        QVERIFY(test::settleLayout(&view.window)); // the sheet's layout
        // The parent of the content item stands for the sheet as a whole, with its padding and
        // background, and that is what has to fit the window.
        auto *popup = qobject_cast<QQuickItem *>(
            view.object()->property("contentItem").value<QQuickItem *>()->parentItem());
        QVERIFY(popup);
        const QRectF window(QPointF(0, 0), QSizeF(size));
        // Mapping the whole rectangle and not just its corner takes any scaling of the sheet into
        // account.
        const auto frame = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const auto describe = [](const QRectF &r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        QVERIFY2(window.contains(frame(popup)),
                 qPrintable(QStringLiteral("sheet at ") + describe(frame(popup))));
        auto *content = view.object()->property("contentItem").value<QQuickItem *>();
        // The buttons are checked by themselves, since a sheet inside the window could still push
        // its own content past its edge.
        for (const char *name : {"audio-story-quote-cancel", "audio-story-quote-commit"}) {
            QQuickItem *button = test::findQuickItem(content, QLatin1String(name));
            QVERIFY2(button && button->isVisible(), name);
            QVERIFY2(window.contains(frame(button)),
                     qPrintable(QLatin1String(name) + QStringLiteral(" at ") + describe(frame(button))));
        }
        QVERIFY(test::findQuickItem(content, QStringLiteral("audio-story-quote-commit"))->isEnabled());
        // The chosen quote's context can be read whole: scrolled to its end, the sheet shows it above the
        // buttons, never under them.
        QQuickItem *context = test::findQuickItem(content, QStringLiteral("audio-story-quote-context"));
        QVERIFY(context && context->isVisible());
        // Walks up from the context to the nearest scrolling area. A list view is a Flickable too
        // and has to be passed over, because scrolling it would move the quotes and not the
        // sheet's content.
        for (QQuickItem *above = context->parentItem(); above; above = above->parentItem()) {
            if (above->inherits("QQuickFlickable") && !above->inherits("QQuickListView")) {
                // The furthest scroll is the content's height less the visible height: 900 in an
                // area of 400 gives 500. If the content is shorter than the area the difference is
                // negative and is held at 0.
                above->setProperty("contentY", std::max<qreal>(0, above->property("contentHeight").toReal() -
                                                                      above->height()));
                break;
            }
        }
        // The top of the cancel button stands for the top of the row of buttons.
        const QRectF buttons =
            frame(test::findQuickItem(content, QStringLiteral("audio-story-quote-cancel")));
        // Both edges are in scene coordinates, where y grows downwards, so a smaller bottom means
        // that the context ends above the buttons. The check is repeated until the scroll has
        // taken effect.
        QTRY_VERIFY2(frame(context).bottom() <= buttons.top(),
                     qPrintable(QStringLiteral("the context ends at %1, under the buttons from %2")
                                    .arg(frame(context).bottom())
                                    .arg(buttons.top())));
    }

    void unavailableView_data()
    {
        // The locale is a raw string and goes through the same parsing as a stored setting would.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("title");
        QTest::newRow("en") << "en"
                            << "Choose quote";
        QTest::newRow("ru") << "ru"
                            << "Выбрать реплику";
    }
    void unavailableView()
    {
        QFETCH(QString, locale);
        QFETCH(QString, title);
        // Declared before the sheet, because the handler refers to it for as long as the sheet
        // lives.
        int cancels = 0;
        // An unknown locale would fall back to English, so it is the Russian row that shows the
        // parsing to work.
        AudioStoryQuoteDiscoveryUnavailableSheetPresenter sheet(
            {presentationLocaleFromRawValue(locale).value_or(TavlinPresentationLocale::en)});
        QObject::connect(&sheet, &AudioStoryQuoteDiscoveryUnavailableSheetPresenter::cancelRequested, &sheet,
                         [&] { ++cancels; });
        QCOMPARE(sheet.titleText(), title);
        test::QuickViewWindow view({600, 400});
        QVERIFY2(
            view.open("AudioStoryQuoteDiscoveryUnavailableSheet", {{"sheet", QVariant::fromValue(&sheet)}}),
            qPrintable(view.error()));
        auto *content = view.object()->property("contentItem").value<QQuickItem *>();
        QVERIFY(test::findQuickItem(content, QStringLiteral("audio-story-quote-detail-unavailable")));
        // The first child has to get the focus by itself, or the Escape key below would reach
        // nothing in the sheet.
        QTRY_VERIFY(content->childItems().first()->hasActiveFocus());
        QTest::keyClick(&view.window, Qt::Key_Escape);
        QCOMPARE(cancels, 1);
        // Escape and the button lead to the same request, so the counter goes from 1 to 2.
        QMetaObject::invokeMethod(test::findQuickItem(content, QStringLiteral("audio-story-quote-cancel")),
                                  "clicked");
        QCOMPARE(cancels, 2);
    }
};

TAVLIN_TEST(AudioStoryQuoteDiscoverySheetTest)

} // namespace audio_story_quote_discovery_sheet_test

#include "AudioStoryQuoteDiscoverySheetTest.moc"
