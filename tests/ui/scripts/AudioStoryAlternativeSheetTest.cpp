/*
 * Tests the sheet that swaps one beat of a story for another quote, partly through its presenter
 * alone and partly as a QML view in a real window. A Stage ties one store to a scripted search and
 * a scripted write, and the presenter works over all three. A test sets a scripted reply or holds
 * it back, acts on the presenter or the view, then reads the recorded requests, the store's state
 * and the count of close requests. Work starts from the event loop, so the checks wait for a state
 * before they judge it. The text and time tables run without a window.
 */
#include "content/AudioStoryAlternativeScriptedCalls.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/TextGroundScan.h"
#include "support/UiPluginImport.h"
#include "ui/presentation/Theme.h"
#include "ui/scripts/AudioStoryAlternativeSheetPresenter.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <QtQml/qqmlextensionplugin.h>
#include <functional>

#include <cmath>
#include <limits>
#include <memory>
#include <string_view>

namespace audio_story_alternative_sheet_test {

using namespace tavlin;
using tavlin::test::ScriptedAlternativeSearch;
using tavlin::test::ScriptedAlternativeWrite;

namespace {

const QUuid project = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-000000000001");
const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");
const QUuid storyID = QUuid::fromString(u"cccccccc-0000-4000-8000-000000000001");
const QUuid beat1 = QUuid::fromString(u"00000000-0000-4000-8000-0000000000b1");
const QUuid beat2 = QUuid::fromString(u"00000000-0000-4000-8000-0000000000b2");
const QUuid quote = QUuid::fromString(u"00000000-0000-4000-8000-0000000000a1");
// The guard state in which finding and replacing are allowed. Tests that switch the guard away
// keep this same project and number or come back to this value.
const auto available = AudioStoryRevisionGuardState::available(project, 7);

// Times follow from the position, so beats never overlap: position 0 runs from 0 to 1 second,
// position 1 from 2 to 3.
AudioStoryBeat makeBeat(QUuid id, qint64 position, QString text)
{
    AudioStoryBeat beat;
    beat.id = id;
    beat.position = position;
    beat.role = QStringLiteral("turn");
    beat.text = std::move(text);
    beat.startTime = 2.0 * position;
    beat.endTime = 2.0 * position + 1;
    return beat;
}

// Two beats under fixed ids. Passing another second text gives the same story with beat2 edited,
// which is how tests imitate a change made elsewhere or a committed replacement.
AudioStoryDetail story(const QString &secondText = QStringLiteral("Then the rain came."))
{
    AudioStoryDetail detail;
    detail.id = storyID;
    detail.fileID = file;
    detail.title = QStringLiteral("Vows");
    detail.mode = QStringLiteral("emotional");
    detail.beats = {makeBeat(beat1, 0, QStringLiteral("We met in spring.")), makeBeat(beat2, 1, secondText)};
    return detail;
}

// The times are picked to show up as minutes and seconds: 61 reads 1:01 and 125 reads 2:05.
// Without a speaker the card has to show a dash.
AudioStoryAlternativeCandidate candidate(std::optional<QString> speaker = std::nullopt)
{
    return {quote, QStringLiteral("Always you."), std::move(speaker), 61, 125,
            0.4,   QStringLiteral("Warmer.")};
}

// A scripts stage: the store opened on a beat, the two closures and a sheet over them.
struct Stage
{
    // The beat need not belong to the story: missingBeat passes the quote's id to get a sheet with
    // nothing to replace.
    explicit Stage(QUuid beat = beat2, TavlinPresentationLocale locale = TavlinPresentationLocale::en)
    {
        store.begin(shown, beat);
        // The default answer is a candidate without a speaker. A test that needs another one sets
        // it before it starts the search.
        search.reply = candidate();
        // The closures are handed over once, yet tests change the reply and held members
        // afterwards and expect the sheet to follow, so the scripts must outlive the sheet.
        sheet = std::make_unique<AudioStoryAlternativeSheetPresenter>(&store, shown, locale, available,
                                                                      search.search(), write.write());
        // The sheet is also the context object, so the connection ends with it. The lambda keeps a
        // pointer to this Stage, which therefore has to stay where it was built.
        QObject::connect(sheet.get(), &AudioStoryAlternativeSheetPresenter::closeRequested, sheet.get(),
                         [this] { ++closes; });
    }
    // Finds the candidate through the sheet, as the Find button does.
    void findCandidate()
    {
        // The search starts from the event loop: wait for this one, not for an earlier result.
        const qsizetype before = search.requests.size();
        sheet->find();
        // Both halves are needed. Right after find() the store is not searching yet, so the second
        // half alone would pass at once. On a second search the count starts at 1 and has to reach
        // 2. A timeout returns from this helper only, and the calling test runs on.
        QTRY_VERIFY(search.requests.size() > before && !store.isSearching());
    }

    AudioStoryDetail shown = story();
    AudioStoryAlternativeStore store;
    ScriptedAlternativeSearch search;
    ScriptedAlternativeWrite write;
    int closes = 0;
    // Declared last so that it is destroyed first, while the store and the scripts it works with
    // still exist.
    std::unique_ptr<AudioStoryAlternativeSheetPresenter> sheet;
};

} // namespace

// Qt Test runs the private slots, and a slot ending in _data fills the table for the slot of the
// same name. Q_OBJECT in a .cpp file is why the .moc file is included at the end.
class AudioStoryAlternativeSheetTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QString>("stale");
        QTest::newRow("en") << "en"
                            << "Find alternative"
                            << "Replace beat"
                            << "The version changed. Close this window and choose the beat again.";
        QTest::newRow("ru") << "ru"
                            << "Найти альтернативу"
                            << "Заменить фрагмент"
                            << "Версия изменилась. Закройте окно и выберите фрагмент снова.";
        // A locale without texts of its own falls back to English, so this row repeats the strings
        // of the first.
        QTest::newRow("anything else is English")
            << "de"
            << "Find alternative"
            << "Replace beat"
            << "The version changed. Close this window and choose the beat again.";
    }
    void texts()
    {
        QFETCH(QString, locale);
        QFETCH(QString, title);
        QFETCH(QString, replace);
        QFETCH(QString, stale);
        Stage stage;
        // The stage starts in English, so the Russian row also shows that the texts follow a
        // locale set after construction.
        stage.sheet->setLocaleRawValue(locale);
        QCOMPARE(stage.sheet->titleText(), title);
        QCOMPARE(stage.sheet->replaceText(), replace);
        QVERIFY(stage.sheet->staleText().isEmpty());
        // The story keeps its id and its beats keep theirs; only the text of the open beat
        // differs. That alone must make the sheet stale.
        stage.sheet->setStory(story(QStringLiteral("Edited elsewhere.")));
        QCOMPARE(stage.sheet->staleText(), stale);
    }

    void failureTexts_data()
    {
        QTest::addColumn<AudioStoryMutationFailure>("failure");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        using enum AudioStoryMutationFailure;
        // These three failures share one text. The enum's number goes into the row name to keep
        // the rows apart.
        for (const auto failure : {guardUnavailable, writeInProgress, cancelled})
            QTest::addRow("refresh %d", int(failure))
                << failure << "Refresh the project version before editing."
                << "Сначала обновите версию проекта.";
        QTest::newRow("conflict")
            << conflict
            << "The project changed. The write was not replayed; confirm the refreshed "
               "version and choose the quote again."
            << "Проект изменился. Запись не повторялась; подтвердите обновлённую версию и "
               "выберите реплику снова.";
        QTest::newRow("authentication") << authenticationRequired << "Sign in to Tavlin again."
                                        << "Нужно снова войти в Tavlin.";
        QTest::newRow("connection") << connectionUnavailable
                                    << "Connection unavailable. The write was not replayed."
                                    << "Нет соединения. Запись не повторялась.";
        QTest::newRow("rejected") << invalidServerState << "The server rejected the change."
                                  << "Сервер отклонил изменение.";
    }
    // Asks the catalog directly, so a wrong text shows up here apart from anything the sheet does
    // with it.
    void failureTexts()
    {
        QFETCH(AudioStoryMutationFailure, failure);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QCOMPARE(AudioStoryAlternativeCatalog::catalog(TavlinPresentationLocale::en).failureText(failure),
                 english);
        QCOMPARE(AudioStoryAlternativeCatalog::catalog(TavlinPresentationLocale::ru).failureText(failure),
                 russian);
    }

    // Seconds are rounded to a whole number first and split after that, so 59.5 becomes 60 and
    // reads 1:00. Minutes are not folded into hours: 3725 is 62 times 60 plus 5.
    void timeText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0:00";
        QTest::newRow("a half rounds up") << 0.5 << "0:01";
        QTest::newRow("59.5") << 59.5 << "1:00";
        QTest::newRow("61") << 61.0 << "1:01";
        QTest::newRow("125") << 125.0 << "2:05";
        QTest::newRow("minutes beyond an hour") << 3725.0 << "62:05";
        // The sign is judged after rounding: -0.4 rounds to zero and is still a time.
        QTest::newRow("just below zero") << -0.4 << "0:00";
        // Halves round away from zero, so this becomes -1 and gets the dash.
        QTest::newRow("a negative half") << -0.5 << "\u2014";
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "\u2014";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "\u2014";
        // One more than a signed 64-bit integer can hold, so it must be turned away before any
        // conversion.
        QTest::newRow("2^63") << 9223372036854775808.0 << "\u2014";
        // Doubles of this size lie 1024 apart, so this is 2^63 - 1024, the last one that fits. It
        // leaves 4 seconds after 153722867280912913 full minutes.
        QTest::newRow("largest below 2^63") << 9223372036854774784.0 << "153722867280912913:04";
    }
    void timeText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(alternativeTimeText(seconds), text);
    }

    void resultCard()
    {
        Stage stage;
        QCOMPARE(stage.sheet->beatText(), QStringLiteral("Then the rain came."));
        QVERIFY(!stage.sheet->hasCandidate());
        stage.findCandidate();
        QCOMPARE(stage.sheet->speakerText(), QStringLiteral("\u2014"));
        QCOMPARE(stage.sheet->timeRangeText(), QStringLiteral("1:01 \u2013 2:05"));
        QCOMPARE(stage.sheet->candidateText(), QStringLiteral("Always you."));
        QCOMPARE(stage.sheet->explanationText(), QStringLiteral("Warmer."));

        // A second search on the same sheet: the new candidate has to replace the one on the card,
        // here shown by the speaker going from a dash to a name.
        stage.search.reply = candidate(QStringLiteral("Anna"));
        stage.findCandidate();
        QCOMPARE(stage.sheet->speakerText(), QStringLiteral("Anna"));
    }

    void missingBeat()
    {
        // The quote's id matches neither beat of the story.
        Stage stage(quote);
        QVERIFY(stage.sheet->beatText().isEmpty());
        QVERIFY(stage.sheet->findEnabled()); // enabled, but nothing runs
        stage.sheet->find();
        // A search starts from the event loop, so checking straight after find() would prove
        // nothing. The wait gives an unwanted one time to show itself.
        QTest::qWait(20);
        QVERIFY(stage.search.requests.isEmpty());
        QVERIFY(!stage.sheet->isSearching());
    }

    void guardStates_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("idle") << int(AudioStoryRevisionGuardState::Kind::idle);
        QTest::newRow("recovering") << int(AudioStoryRevisionGuardState::Kind::recovering);
        QTest::newRow("unavailable") << int(AudioStoryRevisionGuardState::Kind::unavailable);
    }
    void guardStates()
    {
        QFETCH(int, kind);
        Stage stage;
        stage.findCandidate();
        // Both actions are possible before the guard changes, so their loss below can only come
        // from the guard.
        QVERIFY(stage.sheet->findEnabled() && stage.sheet->replaceEnabled());
        // Project and number match those the sheet already has; the kind alone differs.
        stage.sheet->setRevisionGuardState({AudioStoryRevisionGuardState::Kind(kind), project, 7});
        QVERIFY(!stage.sheet->findEnabled());
        QVERIFY(!stage.sheet->replaceEnabled());
        // The guard blocks the search and the write, not typing.
        QVERIFY(stage.sheet->hintEditable());
        // Called on the presenter, past the disabled button: the refusal must not depend on the
        // view.
        stage.sheet->replace();
        QTest::qWait(20);
        QVERIFY(stage.write.requests.isEmpty());
    }

    void busyStates()
    {
        Stage stage;
        // A held search stays open until release(), which leaves time to look at the sheet in
        // between.
        stage.search.held = true;
        stage.sheet->setHint(QStringLiteral("warmer"));
        stage.sheet->find();
        QTRY_VERIFY(stage.sheet->isSearching());
        QVERIFY(!stage.sheet->hintEditable() && !stage.sheet->findEnabled());
        stage.sheet->setHint(QStringLiteral("ignored while searching"));
        QCOMPARE(stage.sheet->hint(), QStringLiteral("warmer"));
        stage.search.release();
        // Checked without waiting, so this relies on release() delivering the reply before it
        // returns.
        QVERIFY(stage.sheet->hasCandidate() && stage.sheet->replaceEnabled());

        // No write reply is set in this test. The script's own default ends the write as a lost
        // connection, as the text below confirms.
        stage.write.held = true;
        stage.sheet->replace();
        QTRY_VERIFY(stage.store.isApplying());
        QVERIFY(!stage.sheet->hintEditable() && !stage.sheet->findEnabled() &&
                !stage.sheet->replaceEnabled());
        // The candidate stays on the card during the write, so a failed write can be tried again
        // without a new search.
        QVERIFY(stage.sheet->hasCandidate());
        stage.write.release(); // connection lost: open, candidate kept, retry possible
        QCOMPARE(stage.closes, 0);
        QCOMPARE(stage.sheet->failureText(),
                 QStringLiteral("Connection unavailable. The write was not replayed."));
        QVERIFY(stage.sheet->hasCandidate() && stage.sheet->replaceEnabled());
    }

    // The stage may take the sheet down while its replacement is being written: the write ends in the
    // store, and nothing is closed on behalf of the sheet that has gone.
    void aReplacementWrittenAfterTheSheetWentClosesNothing()
    {
        Stage stage;
        stage.findCandidate();
        stage.write.held = true;
        stage.sheet->replace();
        QTRY_VERIFY(stage.store.isApplying());
        stage.sheet.reset();
        stage.write.release();
        QTRY_VERIFY(!stage.store.isApplying());
        // One request shows that the write was neither dropped nor sent again when the sheet went.
        QCOMPARE(stage.write.requests.size(), 1);
        QCOMPARE(stage.closes, 0);
    }

    // The same failure means two things. From a search it is an ordinary message, and the next
    // search may succeed. From a write it makes the store stale: the candidate is dropped and the
    // hint and the search are locked, leaving only the notice.
    void conflicts()
    {
        Stage stage;
        stage.search.reply = std::unexpected(AudioStoryMutationFailure::conflict);
        stage.findCandidate();
        QVERIFY(stage.sheet->failureText().startsWith(QStringLiteral("The project changed.")));
        QVERIFY(stage.sheet->staleText().isEmpty());

        stage.search.reply = candidate();
        // A successful search clears the earlier message and supplies the candidate that replace()
        // needs below.
        stage.findCandidate();
        QVERIFY(stage.sheet->failureText().isEmpty());
        stage.write.reply = std::unexpected(AudioStoryMutationFailure::conflict);
        stage.sheet->replace();
        QTRY_VERIFY(stage.store.isStale());
        QVERIFY(!stage.sheet->staleText().isEmpty());
        QVERIFY(stage.sheet->failureText().isEmpty()); // the stale notice hides it
        QVERIFY(!stage.sheet->hasCandidate());
        QVERIFY(!stage.sheet->findEnabled() && !stage.sheet->hintEditable());
        QCOMPARE(stage.closes, 0);
    }

    // Escape asks before a typed hint is lost, from the hint field or elsewhere in the sheet: Escape on the
    // question keeps the sheet and the hint, Discard closes it.
    void escapeAsksBeforeATypedHintIsLostKeyboard()
    {
        Stage stage;
        // Declared after the stage, so the window goes before the presenter it shows.
        test::QuickViewWindow view({900, 900});
        QVERIFY2(view.open("AudioStoryAlternativeSheet", {{"sheet", QVariant::fromValue(stage.sheet.get())}}),
                 qPrintable(view.error()));
        auto *content = view.object()->property("contentItem").value<QQuickItem *>();
        QVERIFY(content);
        QQuickItem *hint = test::findQuickItem(content, QStringLiteral("audio-story-alternative-hint"));
        // Keys are sent to the window and land on whatever has focus, so typing must wait until
        // the hint field has it.
        QTRY_VERIFY(hint && hint->hasActiveFocus());
        for (const char key : std::string_view("warmer"))
            QTest::keyClick(&view.window, key);
        QCOMPARE(stage.store.hint(), QStringLiteral("warmer"));
        // Searches from the window's root, not from the sheet's content, because the question may
        // lie outside it. A question that does not exist yet counts as not shown.
        const auto shownInWindow = [&](const char *name) {
            QQuickItem *item = test::findQuickItem(view.window.contentItem(), QLatin1String(name));
            return item && item->isVisible();
        };

        QTest::keyClick(&view.window, Qt::Key_Escape);
        QTRY_VERIFY(shownInWindow("discard-changes-keep-editing"));
        QCOMPARE(stage.closes, 0);
        QTest::keyClick(&view.window, Qt::Key_Escape); // the question goes, the sheet stays
        QTRY_VERIFY(!shownInWindow("discard-changes-keep-editing"));
        QCOMPARE(stage.closes, 0);
        QCOMPARE(stage.store.hint(), QStringLiteral("warmer"));

        // Takes focus off the hint field, so this Escape has to be handled by the sheet itself.
        content->childItems().first()->forceActiveFocus(); // the sheet's column
        QTest::keyClick(&view.window, Qt::Key_Escape);
        QTRY_VERIFY(shownInWindow("discard-changes-discard"));
        QCOMPARE(stage.closes, 0);
        // Emits the button's signal directly, so the test does not depend on where the button is
        // drawn. Handlers run within the call, and the count can be compared at once.
        QMetaObject::invokeMethod(
            test::findQuickItem(view.window.contentItem(), QStringLiteral("discard-changes-discard")),
            "clicked");
        QCOMPARE(stage.closes, 1);
    }

    // "No other quote was found" is read on the sheet as body text, in either language and theme.
    void theNoAlternativeLineIsReadable_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::addColumn<TavlinTheme>("theme");
        for (const TavlinPresentationLocale locale :
             {TavlinPresentationLocale::en, TavlinPresentationLocale::ru})
            for (const TavlinTheme theme : {TavlinTheme::light, TavlinTheme::dark})
                QTest::addRow("%s %s", qPrintable(rawValue(locale)), qPrintable(rawValue(theme)))
                    << locale << theme;
    }
    void theNoAlternativeLineIsReadable()
    {
        QFETCH(TavlinPresentationLocale, locale);
        QFETCH(TavlinTheme, theme);
        // Lives to the end of the test, so the theme holds while the view is built and when the
        // frame is grabbed.
        const ScopedTheme shownTheme(theme);
        Stage stage(beat2, locale);
        stage.search.reply = std::unexpected(AudioStoryMutationFailure::noAlternative);
        test::QuickViewWindow view({900, 900});
        QVERIFY2(view.open("AudioStoryAlternativeSheet", {{"sheet", QVariant::fromValue(stage.sheet.get())}}),
                 qPrintable(view.error()));
        // The search runs with the view already open, so the line has to appear through its
        // bindings.
        stage.findCandidate();
        // Taken from the catalog, so this checks that the line shows the catalog's text, not how
        // it is worded.
        const QString expected = AudioStoryAlternativeCatalog::catalog(locale).failureText(
            AudioStoryMutationFailure::noAlternative);
        QQuickItem *line = view.item(QStringLiteral("audio-story-alternative-error"));
        QVERIFY(line);
        QTRY_VERIFY(line->isVisible());
        QCOMPARE(line->property("text").toString(), expected);
        // Visible does not mean painted yet; the wait lets the window draw the line before the
        // grab.
        QTest::qWait(50);
        const QImage frame = view.window.grabWindow();
        bool found = false;
        for (const test::TextOnGround &text : test::textsOnTheirGrounds(&view.window, frame)) {
            if (!text.name.startsWith(u"audio-story-alternative-error"))
                continue;
            found = true;
            // 4.5 to 1 is the least contrast WCAG AA asks of normal-size text. The message names
            // both colours and the ratio, so a failing row can be read without the image.
            QVERIFY2(text.ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3")
                                                       .arg(text.color.name(), text.ground.name())
                                                       .arg(text.ratio)));
        }
        // Without this, a frame in which the line was never detected would pass, as the loop would
        // have compared nothing.
        QVERIFY(found);
    }

    void view()
    {
        Stage stage;
        test::QuickViewWindow view({900, 900});
        QVERIFY2(view.open("AudioStoryAlternativeSheet", {{"sheet", QVariant::fromValue(stage.sheet.get())}}),
                 qPrintable(view.error()));
        QObject *popup = view.object();
        QVERIFY(popup->property("height").toReal() >= 360);

        auto *content = popup->property("contentItem").value<QQuickItem *>();
        QVERIFY(content);
        const auto item = [&](const char *name) { return test::findQuickItem(content, QLatin1String(name)); };
        // Hidden items must exist too. The checks below use these lookups without testing for
        // null.
        for (const char *name : {"audio-story-alternative-hint", "audio-story-alternative-search",
                                 "audio-story-alternative-searching", "audio-story-alternative-result",
                                 "audio-story-alternative-apply", "audio-story-alternative-error",
                                 "audio-story-alternative-close"})
            QVERIFY2(item(name), name);
        QQuickItem *hint = item("audio-story-alternative-hint");
        QTRY_VERIFY(hint->hasActiveFocus());
        // The title's symbol stands beside the title, at the height of its line, also in a sheet
        // taller than what it holds.
        QQuickItem *symbol = nullptr;
        QQuickItem *title = nullptr;
        // A std::function, because the lambda has to call itself. The QML engine may add a suffix
        // to a type's class name, hence contains() rather than equality. The title is matched by
        // its English text, so this needs the stage's default locale.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *each) {
            if (QByteArray(each->metaObject()->className()).contains("AudioStoryAlternativeSymbol"))
                symbol = each;
            if (each->inherits("QQuickText") && each->property("text").toString() == u"Find alternative")
                title = each;
            for (QQuickItem *child : each->childItems())
                walk(child);
        };
        walk(content);
        QVERIFY(symbol && title);
        // Compared in scene coordinates, since the two items may have different parents. The
        // title's contentHeight is used, not its height: an item stretched by a tall sheet would
        // accept a symbol far below the words.
        const qreal symbolMiddle = symbol->mapToScene(QPointF(0, symbol->height() / 2)).y();
        const qreal titleTop = title->mapToScene(QPointF(0, 0)).y();
        QVERIFY2(symbolMiddle >= titleTop &&
                     symbolMiddle <= titleTop + title->property("contentHeight").toReal(),
                 qPrintable(QString::number(symbolMiddle) + QStringLiteral(" beside a title from ") +
                            QString::number(titleTop)));
        QVERIFY(!item("audio-story-alternative-result")->isVisible());
        QVERIFY(!item("audio-story-alternative-searching")->isVisible());

        for (const char key : std::string_view("warmer"))
            QTest::keyClick(&view.window, key);
        QCOMPARE(stage.store.hint(), QStringLiteral("warmer"));
        QTest::keyClick(&view.window, Qt::Key_Return); // ends the edit, starts nothing
        QTest::qWait(20);
        QVERIFY(stage.search.requests.isEmpty());

        stage.search.held = true;
        QMetaObject::invokeMethod(item("audio-story-alternative-search"), "clicked");
        QTRY_VERIFY(item("audio-story-alternative-searching")->isVisible());
        QVERIFY(!hint->isEnabled());
        stage.search.release();
        QCOMPARE(stage.search.requests.size(), 1);
        // The typed hint must travel with the request, not just sit in the store.
        QCOMPARE(stage.search.requests.first().hint, QStringLiteral("warmer"));
        QVERIFY(item("audio-story-alternative-result")->isVisible());
        QVERIFY(!item("audio-story-alternative-searching")->isVisible());
        QVERIFY(!item("audio-story-alternative-error")->isVisible());

        // The guard's effect seen in the view: both buttons go off and the hint field stays
        // usable.
        stage.sheet->setRevisionGuardState(AudioStoryRevisionGuardState::idle());
        QVERIFY(!item("audio-story-alternative-apply")->isEnabled());
        QVERIFY(!item("audio-story-alternative-search")->isEnabled());
        QVERIFY(hint->isEnabled());
        // Put back before the replacement, which the guard would otherwise refuse.
        stage.sheet->setRevisionGuardState(available);

        // The committed story carries the candidate's text in beat2, as it would after a real
        // replacement.
        stage.write.reply = AudioStoryMutationSuccess::committed(
            AudioStoryMutationPayload::detail(story(QStringLiteral("Always you."))));
        QMetaObject::invokeMethod(item("audio-story-alternative-apply"), "clicked");
        QTRY_COMPARE(stage.closes, 1);
        // Compares the whole list, so a second write or a wrong id fails as well.
        QCOMPARE(stage.write.requests, QList{AudioStoryMutation::replaceBeat(file, storyID, beat2, quote)});

        // With no hint typed, Escape, from the hint field or elsewhere in the sheet, and Close ask the stage
        // to close.
        stage.sheet->setHint(QString());
        hint->forceActiveFocus();
        QTest::keyClick(&view.window, Qt::Key_Escape);
        // The stage only counts close requests and leaves the sheet open, so the same sheet can
        // ask again and the count climbs from 1 to 4.
        QCOMPARE(stage.closes, 2);
        QVERIFY(!content->childItems().isEmpty());
        content->childItems().first()->forceActiveFocus(); // the sheet's column
        QTest::keyClick(&view.window, Qt::Key_Escape);
        QCOMPARE(stage.closes, 3);
        QMetaObject::invokeMethod(item("audio-story-alternative-close"), "clicked");
        QCOMPARE(stage.closes, 4);
    }
};

TAVLIN_TEST(AudioStoryAlternativeSheetTest)

} // namespace audio_story_alternative_sheet_test

#include "AudioStoryAlternativeSheetTest.moc"
