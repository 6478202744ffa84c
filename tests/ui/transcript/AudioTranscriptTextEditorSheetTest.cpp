/*
 * Tests the sheet that edits one quote's text, first through its presenter and then through the
 * QML popup. Stage puts the presenter over a real store and a scripted write; SheetView loads the
 * popup over that presenter. Text goes from the sheet into the store, save() sends a request to
 * the write, and the scripted answer either closes the sheet or leaves a problem line. Closing
 * resets the store, so what a test expects of the store after a close differs from what it expects
 * after a failure.
 */
#include "FakeTranscriptSeam.h"
#include "content/ScriptedTextWrite.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/transcript/AudioTranscriptTextEditorSheetPresenter.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <string_view>

namespace audio_transcript_text_editor_sheet_test {

using namespace tavlin;
using tavlin::test::FakeTranscriptSeam;
using tavlin::test::ScriptedTextWrite;
using tavlin::test::withText;

namespace {

const QUuid project = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-000000000001");
const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");
// The second segment of transcript(), the one the tests edit.
const QUuid segmentID = QUuid::fromString(u"00000000-0000-4000-8000-00000000000b");
// The guard state that allows saving. saveGate() builds its states with the same project and
// number, so that its rows differ in kind alone.
const auto available = AudioStoryRevisionGuardState::available(project, 7);

// The first quote has no speaker. The second one's speaker is padded with spaces on purpose:
// texts() expects the sheet to show "Anna" without them.
AudioTranscript transcript()
{
    return AudioTranscript{
        file,
        {{QUuid::fromString(u"00000000-0000-4000-8000-00000000000a"), 0, 0.0, 2.0, QStringLiteral("Hello."),
          std::nullopt},
         {segmentID, 1, 2.0, 5.0, QStringLiteral("We met in spring."), QStringLiteral(" Anna ")}},
        {QStringLiteral("Anna")},
        5.0};
}

// A stage: the store opened on the second segment, the write and a sheet over them. Closing
// resets the store, as the stage does on dismissal.
struct Stage
{
    // The store is opened and the write installed before the sheet is built over them. A Stage
    // must stay where it was built, because the sheet is given the store's address and the lambda
    // below captures this.
    explicit Stage(TavlinPresentationLocale locale = TavlinPresentationLocale::en)
    {
        store.begin(shown, segmentID);
        actions.onTextEdit = write.write();
        sheet = std::make_unique<AudioTranscriptTextEditorSheetPresenter>(
            &store, StageActionsRef<TranscriptActions>(actions, actions),
            AudioTranscriptTextEditorSheetPresenter::Opening{shown, available, locale});
        // The sheet is the sender and Stage owns it, so the connection ends before the captured
        // Stage does.
        QObject::connect(sheet.get(), &AudioTranscriptEditorSheetPresenter::closeRequested, [this] {
            ++closes;
            store.reset();
        });
    }
    AudioTranscript shown = transcript();
    AudioTranscriptTextEditorStore store;
    ScriptedTextWrite write;
    FakeTranscriptSeam actions;
    // A count and not a flag, so that a second close request shows up as 2.
    int closes = 0;
    // Declared last and so destroyed first, while the store and the actions it was built over
    // still exist.
    std::unique_ptr<AudioTranscriptTextEditorSheetPresenter> sheet;
};

// The sheet loaded offscreen over a stage's presenter and opened.
struct SheetView
{
    explicit SheetView(AudioTranscriptTextEditorSheetPresenter *sheet)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window.resize(900, 700);
        QQmlComponent component(&engine);
        component.setData("import Tavlin.Ui\nAudioTranscriptTextEditorSheet {}\n", QUrl());
        // The presenter is passed as an initial property, so it is set before the bindings are
        // first evaluated. If creation fails, popup stays null, the reason is printed, and open()
        // returns false.
        popup.reset(component.createWithInitialProperties({{"sheet", QVariant::fromValue(sheet)}}));
        if (!popup)
            qWarning("%s", qPrintable(component.errorString()));
    }
    bool open()
    {
        if (!popup)
            return false;
        // A popup is not an item in the window's tree. It needs a parent item from that window
        // before it can open there.
        popup->setProperty("parent", QVariant::fromValue(window.contentItem()));
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        QMetaObject::invokeMethod(popup.get(), "open");
        // The opened property turns true after any enter transition has ended, so callers get a
        // sheet that has stopped moving.
        return QTest::qWaitFor([&] { return popup->property("opened").toBool(); });
    }
    // Searches from the popup's content item, since the popup itself is a plain QObject and not an
    // item. popup must not be null, so call this after open() has succeeded.
    QQuickItem *item(const char *name) const
    {
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        return test::findQuickItem(content, QLatin1String(name));
    }

    // The order matters on destruction: the popup goes first, then the window whose content item
    // is its parent, and the engine that created it last.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> popup;
};

} // namespace

class AudioTranscriptTextEditorSheetTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("texts"); // title, hint, stale, saving, cancel, save
        const QStringList english{QStringLiteral("Edit transcript text"),
                                  QStringLiteral("Enter text, up to 10,000 characters."),
                                  QStringLiteral("The transcript changed. Open the segment again."),
                                  QStringLiteral("Saving\u2026"),
                                  QStringLiteral("Cancel"),
                                  QStringLiteral("Save")};
        QTest::newRow("en") << "en" << english;
        QTest::newRow("ru") << "ru"
                            << QStringList{
                                   QStringLiteral("Редактировать текст"),
                                   QStringLiteral("Введите текст \u2014 до 10 000 символов."),
                                   QStringLiteral("Расшифровка изменилась. Откройте фрагмент заново."),
                                   QStringLiteral("Сохраняем\u2026"),
                                   QStringLiteral("Отмена"),
                                   QStringLiteral("Сохранить")};
        // An unknown locale must not give empty texts: "de" expects the same list as "en".
        QTest::newRow("anything else is English") << "de" << english;
    }
    void texts()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, texts);
        Stage stage;
        stage.sheet->setLocaleRawValue(locale);
        QCOMPARE(stage.sheet->speakerText(), QStringLiteral("Anna"));
        // A freshly opened sheet has no problem lines; both are provoked below.
        QVERIFY(stage.sheet->invalidText().isEmpty());
        QVERIFY(stage.sheet->staleText().isEmpty());
        // Whitespace alone counts as no text. It has to be set before markStale(), since a stale
        // sheet ignores new text, as newTranscriptWhileEditingTurnsStale() shows.
        stage.sheet->setText(QStringLiteral(" \n "));
        stage.store.markStale();
        QCOMPARE((QStringList{stage.sheet->titleText(), stage.sheet->invalidText(), stage.sheet->staleText(),
                              stage.sheet->savingText(), stage.sheet->cancelText(), stage.sheet->saveText()}),
                 texts);
    }

    void failureTexts_data()
    {
        QTest::addColumn<AudioStoryMutationFailure>("failure");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        using enum AudioStoryMutationFailure;
        QTest::newRow("conflict") << conflict << "The material changed. Refresh the transcript."
                                  << "Материал изменился. Обновите расшифровку.";
        QTest::newRow("authentication") << authenticationRequired << "Sign in again to save your edit."
                                        << "Войдите снова, чтобы сохранить правку.";
        QTest::newRow("connection") << connectionUnavailable
                                    << "Could not save. Check the connection and retry."
                                    << "Не удалось сохранить. Проверьте соединение и повторите.";
        QTest::newRow("invalid server state")
            << invalidServerState << "Could not confirm the save. Refresh the transcript."
            << "Не удалось подтвердить сохранение. Обновите расшифровку.";
        // These three failures share one general line, so the row names carry the enum's number to
        // tell them apart.
        for (const auto failure : {guardUnavailable, writeInProgress, cancelled})
            QTest::addRow("unavailable %d", int(failure))
                << failure << "Saving is currently unavailable. Try again."
                << "Сохранение сейчас недоступно. Попробуйте ещё раз.";
    }
    void failureTexts()
    {
        QFETCH(AudioStoryMutationFailure, failure);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        // Asks the catalog directly, without a sheet. The catalog has a line for a conflict too,
        // although the sheet shows its stale line in that case and leaves failureText() empty; see
        // problemLines().
        QCOMPARE(AudioTranscriptTextEditorCatalog::catalog(TavlinPresentationLocale::en).failureText(failure),
                 english);
        QCOMPARE(AudioTranscriptTextEditorCatalog::catalog(TavlinPresentationLocale::ru).failureText(failure),
                 russian);
    }

    void saveGate_data()
    {
        QTest::addColumn<int>("guard");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        // The guard column holds the kind as an int, and saveGate() casts it back.
        const int ok = int(AudioStoryRevisionGuardState::Kind::available);
        QTest::newRow("changed text") << ok << "We met in May." << true;
        // The limit is inclusive: 10,000 characters can be saved and 10,001 can't.
        QTest::newRow("10,000 scalars") << ok << QString(10'000, u'x') << true;
        QTest::newRow("10,001 scalars") << ok << QString(10'001, u'x') << false;
        // Padding is no change: without the outer whitespace this is the original "We met in
        // spring." again.
        QTest::newRow("only padding added") << ok << "  We met in spring.\n" << false;
        QTest::newRow("blank") << ok << " \n\t" << false;
        // The text is a valid change in these rows, so the guard is the sole reason for the
        // refusal.
        for (const auto kind :
             {AudioStoryRevisionGuardState::Kind::idle, AudioStoryRevisionGuardState::Kind::recovering,
              AudioStoryRevisionGuardState::Kind::unavailable})
            QTest::addRow("guard %d", int(kind)) << int(kind) << "We met in May." << false;
    }
    void saveGate()
    {
        QFETCH(int, guard);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        Stage stage;
        stage.sheet->setRevisionGuardState({AudioStoryRevisionGuardState::Kind(guard), project, 7});
        stage.sheet->setText(text);
        QCOMPARE(stage.sheet->saveEnabled(), enabled);
        // Confirms whatever text was sent, so an allowed save ends in a close for any row.
        stage.write.answer = [&](const AudioTranscriptTextEditRequest &request) {
            return withText(stage.shown, segmentID, request.text);
        };
        // Called even when saving is disabled: save() itself must refuse, not just the button.
        stage.sheet->save();
        if (enabled) {
            QTRY_COMPARE(stage.closes, 1);
        } else {
            // Gives a wrongly started write time to arrive before the test checks that there was
            // none.
            QTest::qWait(20);
            QCOMPARE(stage.closes, 0);
        }
        QCOMPARE(stage.write.requests.size(), enabled ? 1 : 0);
        // A refused save is not a failed one, so it leaves no failure line.
        QVERIFY(stage.sheet->failureText().isEmpty());
    }

    void problemLines_data()
    {
        QTest::addColumn<AudioStoryMutationFailure>("failure");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<QString>("failureText");
        using enum AudioStoryMutationFailure;
        QTest::newRow("connection: retry offered")
            << connectionUnavailable << false << "Could not save. Check the connection and retry.";
        QTest::newRow("conflict shows the stale line") << conflict << true << "";
    }
    void problemLines()
    {
        QFETCH(AudioStoryMutationFailure, failure);
        QFETCH(bool, stale);
        QFETCH(QString, failureText);
        Stage stage;
        stage.sheet->setText(QStringLiteral("We met in May."));
        // The write answers with this failure in place of a transcript.
        stage.write.reply = std::unexpected(failure);
        stage.sheet->save();
        QTRY_COMPARE(stage.write.requests.size(), 1);
        QCOMPARE(stage.closes, 0);
        QCOMPARE(stage.sheet->failureText(), failureText);
        // A conflict turns the sheet stale, which locks the editor and Save, because the text was
        // written against an outdated transcript. After a connection failure both stay enabled for
        // a retry.
        QCOMPARE(stage.sheet->staleText().isEmpty(), !stale);
        QCOMPARE(stage.sheet->editorEnabled(), !stale);
        QCOMPARE(stage.sheet->saveEnabled(), !stale);
        // The user's words survive either failure.
        QCOMPARE(stage.sheet->text(), QStringLiteral("We met in May."));
    }

    void newTranscriptWhileEditingTurnsStale()
    {
        Stage stage;
        stage.sheet->setText(QStringLiteral("We met in May."));
        // The edited segment itself has changed in the new transcript, so saving now would
        // overwrite someone else's text.
        stage.sheet->setTranscript(withText(stage.shown, segmentID, QStringLiteral("Edited elsewhere.")));
        QVERIFY(!stage.sheet->staleText().isEmpty());
        QVERIFY(!stage.sheet->editorEnabled());
        QVERIFY(!stage.sheet->saveEnabled());
        // The lock holds in the presenter too: text set on a stale sheet is dropped.
        stage.sheet->setText(QStringLiteral("Typed anyway"));
        QCOMPARE(stage.sheet->text(), QStringLiteral("We met in May."));
    }

    void dismissedWhileSaving()
    {
        Stage stage;
        stage.sheet->setText(QStringLiteral("We met in May."));
        // A held write stays unanswered until release(), which keeps the sheet in its saving
        // state.
        stage.write.held = true;
        // The late answer is a success, the case that would normally close the sheet.
        stage.write.reply = withText(stage.shown, segmentID, QStringLiteral("We met in May."));
        stage.sheet->save();
        QTRY_VERIFY(stage.sheet->isSaving());
        QVERIFY(!stage.sheet->editorEnabled());
        QVERIFY(!stage.sheet->saveEnabled());
        stage.sheet->cancel(); // Cancel stays available while saving
        QCOMPARE(stage.closes, 1);
        // The answer arrives after the close has reset the store. It must not request a second
        // close, bring the segment back or leave a failure line.
        stage.write.release();
        QCOMPARE(stage.closes, 1);
        QVERIFY(!stage.store.originalSegment());
        QVERIFY(stage.sheet->failureText().isEmpty());
    }

    void view()
    {
        Stage stage;
        SheetView view(stage.sheet.get());
        QVERIFY(view.open());
        const auto item = [&](const char *name) { return view.item(name); };
        QQuickWindow &window = view.window;
        for (const char *name : {"audio-transcript-edit-text", "audio-transcript-edit-error",
                                 "audio-transcript-edit-save", "audio-transcript-edit-cancel"})
            QVERIFY2(item(name), name);
        QQuickItem *editor = item("audio-transcript-edit-text");
        QQuickItem *save = item("audio-transcript-edit-save");
        // The sheet focuses the editor by itself; the key clicks below depend on that.
        QTRY_VERIFY(editor->hasActiveFocus());
        QCOMPARE(editor->property("text").toString(), QStringLiteral("We met in spring."));
        // The text is still the original one, so there is nothing to save.
        QVERIFY(!save->isEnabled());
        QVERIFY(!item("audio-transcript-edit-error")->isVisible());

        // Typing goes to the store; an unavailable guard disables Save.
        QTest::keyClick(&window, Qt::Key_End, Qt::ControlModifier);
        // Ctrl+End has put the cursor after the last character, so the typed text is appended: "We
        // met in spring." becomes "We met in spring. Or May."
        for (const char key : std::string_view(" Or May."))
            QTest::keyClick(&window, key);
        QCOMPARE(stage.store.text(), QStringLiteral("We met in spring. Or May."));
        QVERIFY(save->isEnabled());
        stage.sheet->setRevisionGuardState(AudioStoryRevisionGuardState::idle());
        QVERIFY(!save->isEnabled());
        // Restored because the saves below would be refused under an idle guard and the write
        // would get no request.
        stage.sheet->setRevisionGuardState(available);

        // A failed save shows its line and keeps the text.
        stage.write.reply = std::unexpected(AudioStoryMutationFailure::authenticationRequired);
        // Emits the button's signal directly, so the test doesn't depend on where the button lies.
        // An emitted signal doesn't check whether the button is enabled, which is why that is
        // verified separately above.
        QMetaObject::invokeMethod(save, "clicked");
        QTRY_COMPARE(stage.write.requests.size(), 1);
        QVERIFY(item("audio-transcript-edit-error")->isVisible());
        QCOMPARE(item("audio-transcript-edit-error")->property("text").toString(),
                 QStringLiteral("Sign in again to save your edit."));
        QCOMPARE(editor->property("text").toString(), QStringLiteral("We met in spring. Or May."));

        // The save shortcut saves again; the confirmed save closes the sheet.
        stage.write.reply = withText(stage.shown, segmentID, QStringLiteral("We met in spring. Or May."));
        // The shortcut has to work from where the user types, so focus goes back to the editor
        // first.
        editor->forceActiveFocus();
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(stage.closes, 1);
        // Two requests in all: the failed one and its repeat. The failed save did not close the
        // sheet, so closes is 1 and not 2.
        QCOMPARE(stage.write.requests.size(), 2);
    }

    void escapeCloses()
    {
        Stage stage;
        SheetView view(stage.sheet.get());
        QVERIFY(view.open());
        // The key goes to the focused item, so Escape is sent once focus has settled inside the
        // sheet.
        QTRY_VERIFY(view.item("audio-transcript-edit-text")->hasActiveFocus());
        QQuickWindow &window = view.window;
        QTest::keyClick(&window, Qt::Key_Escape);
        // Checked without a wait: the close request comes while the key is handled, and exactly
        // once.
        QCOMPARE(stage.closes, 1);
    }
};

TAVLIN_TEST(AudioTranscriptTextEditorSheetTest)

} // namespace audio_transcript_text_editor_sheet_test

#include "AudioTranscriptTextEditorSheetTest.moc"
