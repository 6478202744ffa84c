/*
 * Drives the presenter of a speaker reassignment sheet against a real editor store and a scripted
 * write, then loads the QML sheet on top of the same objects. A Stage holds one such set: the
 * store takes the selection first, the presenter is built over it, and the write answers with
 * whatever reply a test has put in place. Tests change the target, the guard state or the
 * transcript through the presenter or directly through the store, then read back texts and enabled
 * flags. Since presenter and store share one target, a change made on one side is expected to show
 * on the other.
 */
#include "FakeTranscriptSeam.h"
#include "content/ScriptedSpeakerWrite.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/transcript/AudioTranscriptSpeakerEditorSheetPresenter.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

namespace audio_transcript_speaker_editor_sheet_test {

using namespace tavlin;
using tavlin::test::FakeTranscriptSeam;
using tavlin::test::ScriptedSpeakerWrite;

namespace {

// Fixed ids keep runs repeatable. The file id also serves as the namespace for the segment ids, so
// two calls of transcript() yield segments with equal ids.
const QUuid project = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-000000000001");
const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");
// The guard state every Stage opens with. The view test puts it back after going idle, to show
// that the save button recovers.
const auto available = AudioStoryRevisionGuardState::available(project, 7);

// Segments labelled Anna, Anna, Bob and nobody.
AudioTranscript transcript()
{
    AudioTranscript t{file, {}, {QStringLiteral("Anna"), QStringLiteral("Bob")}, 10.0};
    const QList<std::optional<QString>> labels{QStringLiteral("Anna"), QStringLiteral("Anna"),
                                               QStringLiteral("Bob"), std::nullopt};
    // Segments are two units long and follow each other without gaps: position 3 runs from 6 to 8.
    // The version 5 id depends only on the file id and the position, so a selection made on one
    // copy still matches another.
    for (int i = 0; i < labels.size(); ++i)
        t.segments.append({QUuid::createUuidV5(file, QString::number(i)), i, 2.0 * i, 2.0 * i + 2,
                           QStringLiteral("Segment %1 says something.").arg(i), labels[i]});
    return t;
}

// Turns positions into the id set the store expects. Positions must lie within the segment list,
// and a repeated position collapses into one id.
QSet<QUuid> pick(const AudioTranscript &t, QList<int> positions)
{
    QSet<QUuid> ids;
    for (const int i : positions)
        ids.insert(t.segments[i].id);
    return ids;
}

// Takes the transcript by value, so the caller's copy keeps its labels and can be compared with
// the result. Only segment labels change; the transcript's own speaker list stays as it was.
AudioTranscript moved(AudioTranscript t, QList<int> positions, const QString &target)
{
    for (const int i : positions)
        t.segments[i].speaker = target;
    return t;
}

// A stage: the store, the write and a sheet over them.
struct Stage
{
    // By default the two Anna segments are selected, which makes Anna the preset speaker and
    // leaves nothing to save until a test picks another target.
    explicit Stage(QList<int> selection = {0, 1},
                   TavlinPresentationLocale locale = TavlinPresentationLocale::en)
    {
        // The store gets its selection before the presenter exists, so the presenter finds an
        // editing session already begun when it is constructed.
        store.begin(shown, pick(shown, selection));
        actions.onSpeakerEdit = write.write();
        sheet = std::make_unique<AudioTranscriptSpeakerEditorSheetPresenter>(
            &store, StageActionsRef<TranscriptActions>(actions, actions),
            AudioTranscriptSpeakerEditorSheetPresenter::Opening{shown, available, locale});
        // Close requests are counted and nothing is torn down, so a test can go on using the sheet
        // after one. The lambda holds this, so a Stage has to stay at its address; the unique_ptr
        // member already rules out copying.
        QObject::connect(sheet.get(), &AudioTranscriptEditorSheetPresenter::closeRequested,
                         [this] { ++closes; });
    }
    AudioTranscript shown = transcript();
    AudioTranscriptSpeakerEditorStore store;
    ScriptedSpeakerWrite write;
    FakeTranscriptSeam actions;
    int closes = 0;
    // Declared last so that it is destroyed first, while the store and the actions it was given
    // still exist.
    std::unique_ptr<AudioTranscriptSpeakerEditorSheetPresenter> sheet;
};

} // namespace

// The class is declared in a source file, so its moc output has to be included at the end for the
// slots to be found and run.
class AudioTranscriptSpeakerEditorSheetTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("stale");
        QTest::newRow("en") << "en"
                            << "Reassign speaker"
                            << "Selected quotes: 2"
                            << "Reassign"
                            << "The transcript changed. Select the quotes again.";
        QTest::newRow("ru") << "ru"
                            << "Переназначить спикера"
                            << "Выбрано реплик: 2"
                            << "Переназначить"
                            << "Расшифровка изменилась. Выберите реплики заново.";
        // A locale with no texts of its own falls back to English instead of giving empty strings.
        QTest::newRow("anything else is English") << "de"
                                                  << "Reassign speaker"
                                                  << "Selected quotes: 2"
                                                  << "Reassign"
                                                  << "The transcript changed. Select the quotes again.";
    }
    void texts()
    {
        QFETCH(QString, locale);
        QFETCH(QString, title);
        QFETCH(QString, count);
        QFETCH(QString, save);
        QFETCH(QString, stale);
        Stage stage;
        // The locale changes after construction, so the texts read below must follow the new value
        // and not the one passed in Opening.
        stage.sheet->setLocaleRawValue(locale);
        QCOMPARE(stage.sheet->titleText(), title);
        QCOMPARE(stage.sheet->countText(), count);
        QCOMPARE(stage.sheet->saveControl().title, save);
        QVERIFY(stage.sheet->staleText().isEmpty());
        // The stale line is empty until the store is marked, which shows that the presenter reads
        // it from the store's current state.
        stage.store.markStale();
        QCOMPARE(stage.sheet->staleText(), stale);
    }

    void failureTexts_data()
    {
        QTest::addColumn<AudioStoryMutationFailure>("failure");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        using enum AudioStoryMutationFailure;
        QTest::newRow("authentication") << authenticationRequired << "Sign in again to save the speaker."
                                        << "Войдите снова, чтобы сохранить спикера.";
        QTest::newRow("connection") << connectionUnavailable
                                    << "Connection unavailable. Your choice is preserved \u2014 retry."
                                    << "Нет соединения. Выбор сохранён \u2014 повторите попытку.";
        QTest::newRow("invalid server state")
            << invalidServerState << "Save not confirmed. Refresh the transcript."
            << "Сохранение не подтверждено. Обновите расшифровку.";
        // These three failures share one text. The numeric value in the row name keeps the rows
        // apart in the test output.
        for (const auto failure : {guardUnavailable, writeInProgress, cancelled})
            QTest::addRow("unavailable %d", int(failure)) << failure << "Saving is currently unavailable."
                                                          << "Сохранение сейчас недоступно.";
        // A conflict has no failure line because it is reported through the stale text;
        // problemLines checks that side.
        QTest::newRow("conflict has none") << conflict << ""
                                           << "";
    }
    void failureTexts()
    {
        QFETCH(AudioStoryMutationFailure, failure);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        // The catalog is asked directly, without a Stage, so this covers the wording alone and not
        // when the sheet shows it.
        QCOMPARE(
            AudioTranscriptSpeakerEditorCatalog::catalog(TavlinPresentationLocale::en).failureText(failure),
            english);
        QCOMPARE(
            AudioTranscriptSpeakerEditorCatalog::catalog(TavlinPresentationLocale::ru).failureText(failure),
            russian);
    }

    void previewHeight_data()
    {
        QTest::addColumn<QList<int>>("selection");
        QTest::addColumn<qreal>("height");
        // One quote takes 58 and two take 2 * 58 = 116. An empty selection gets 116 as well, so
        // the preview keeps the height of two quotes when it has none to show.
        QTest::newRow("none") << QList<int>{} << 116.0;
        QTest::newRow("one") << QList<int>{2} << 58.0;
        QTest::newRow("two") << QList<int>{0, 3} << 116.0;
    }
    void previewHeight()
    {
        QFETCH(QList<int>, selection);
        QFETCH(qreal, height);
        Stage stage(selection);
        QCOMPARE(stage.sheet->previewHeight(), height);
        // The text list follows the selection exactly: with nothing selected it is empty even
        // though the height is still 116.
        QCOMPARE(stage.sheet->segmentTexts().size(), selection.size());
    }

    void pickerAndPreset()
    {
        Stage stage;
        // The prompt takes index 0, which shifts the speakers by one: Anna is 1 and Bob is 2.
        // Other tests rely on index 2 meaning Bob.
        QCOMPARE(stage.sheet->speakerChoices(), (QStringList{QStringLiteral("Choose a speaker"),
                                                             QStringLiteral("Anna"), QStringLiteral("Bob")}));
        // Both selected segments are Anna's already: nothing would change.
        QCOMPARE(stage.sheet->speakerIndex(), 1);
        QVERIFY(!stage.sheet->reassignEnabled());
        stage.sheet->setSpeakerIndex(2);
        QCOMPARE(stage.store.targetSpeaker(), QStringLiteral("Bob"));
        QVERIFY(stage.sheet->reassignEnabled());
        // Index 0 is the prompt and not a speaker, so choosing it empties the target.
        stage.sheet->setSpeakerIndex(0);
        QCOMPARE(stage.store.targetSpeaker(), QString());

        // Only the segment labels are cleared; the transcript's speaker list still holds Anna and
        // Bob. The choices shrink to the prompt all the same, so they come from labels in use and
        // not from that list.
        AudioTranscript unlabelled = stage.shown;
        for (auto &segment : unlabelled.segments)
            segment.speaker.reset();
        stage.sheet->setTranscript(unlabelled);
        QCOMPARE(stage.sheet->speakerChoices(), QStringList{QStringLiteral("Choose a speaker")});
        // Having no transcript at all must give the same single prompt entry.
        stage.sheet->setTranscript(std::nullopt);
        QCOMPARE(stage.sheet->speakerChoices(), QStringList{QStringLiteral("Choose a speaker")});
    }

    void modeSwitchEmptiesTheTarget()
    {
        // Segments 2 and 3 belong to Bob and nobody, so Anna as target changes both and the button
        // starts out enabled.
        Stage stage({2, 3});
        stage.store.setTargetSpeaker(QStringLiteral("Anna"));
        QVERIFY(stage.sheet->reassignEnabled());
        // Switching modes drops the target, so a speaker chosen in the picker does not turn up as
        // a typed name.
        stage.sheet->setUseNewName(true);
        QCOMPARE(stage.store.targetSpeaker(), QString());
        QVERIFY(!stage.sheet->reassignEnabled());
        stage.sheet->setTargetSpeaker(QStringLiteral("Carl"));
        // The way back clears it too: Carl is not among the picker's choices and must not linger
        // as a hidden target.
        stage.sheet->setUseNewName(false);
        QCOMPARE(stage.store.targetSpeaker(), QString());
    }

    void nameGates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("tooLong");
        // The limit applies to the trimmed name. Three spaces trim to nothing, which blocks saving
        // without a length message, while 200 letters plus a space are 201 characters but trim to
        // 200 and pass.
        QTest::newRow("only spaces") << "   " << false << false;
        QTest::newRow("200 scalars") << QString(200, u'x') << true << false;
        QTest::newRow("201 scalars") << QString(201, u'x') << false << true;
        QTest::newRow("201 scalars but 200 trimmed") << QString(200, u'x') + u' ' << true << false;
    }
    void nameGates()
    {
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        QFETCH(bool, tooLong);
        Stage stage;
        // The mode has to be set before the name, because switching it empties the target.
        stage.sheet->setUseNewName(true);
        stage.sheet->setTargetSpeaker(name);
        QCOMPARE(stage.sheet->reassignEnabled(), enabled);
        QCOMPARE(stage.sheet->saveControl().isEnabled, enabled);
        QCOMPARE(stage.sheet->nameTooLongText(),
                 tooLong ? QStringLiteral("Use a name up to 200 characters.") : QString());
        // A name that is too long has its own text and must not appear as a failed save.
        QVERIFY(stage.sheet->failureText().isEmpty());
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
        stage.store.setTargetSpeaker(QStringLiteral("Bob"));
        QVERIFY(stage.sheet->reassignEnabled());
        // Project and revision equal those of the opening state, so the kind alone is what
        // disables the button. The cast undoes the int used in the data column.
        stage.sheet->setRevisionGuardState({AudioStoryRevisionGuardState::Kind(kind), project, 7});
        QVERIFY(!stage.sheet->reassignEnabled());
        // A guard that is not available blocks saving silently; the failure line is kept for a
        // write that was tried.
        QVERIFY(stage.sheet->failureText().isEmpty());
    }

    void problemLines_data()
    {
        QTest::addColumn<AudioStoryMutationFailure>("failure");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<QString>("failureText");
        using enum AudioStoryMutationFailure;
        QTest::newRow("connection: retry offered")
            << connectionUnavailable << false
            << "Connection unavailable. Your choice is preserved \u2014 retry.";
        QTest::newRow("conflict turns stale") << conflict << true << "";
        QTest::newRow("write reports invalid state")
            << invalidServerState << false << "Save not confirmed. Refresh the transcript.";
    }
    void problemLines()
    {
        QFETCH(AudioStoryMutationFailure, failure);
        QFETCH(bool, stale);
        QFETCH(QString, failureText);
        Stage stage;
        stage.sheet->setSpeakerIndex(2);
        // The reply must be in place before reassign(), since a write that is not held answers
        // within that call and the checks follow at once.
        stage.write.reply = std::unexpected(failure);
        stage.sheet->reassign();
        QCOMPARE(stage.closes, 0);
        QCOMPARE(stage.sheet->failureText(), failureText);
        QCOMPARE(stage.sheet->staleText().isEmpty(), !stale);
        // Failures that leave the selection valid keep the button enabled for a retry. A conflict
        // makes the sheet stale, and then it stays disabled.
        QCOMPARE(stage.sheet->reassignEnabled(), !stale);
        // The choice survives each of these failures, so the user need not pick Bob again, and the
        // sheet can still be cancelled.
        QCOMPARE(stage.sheet->targetSpeaker(), QStringLiteral("Bob"));
        QVERIFY(stage.sheet->cancelControl().isEnabled);
    }

    void reloadWhileEditingTurnsStale()
    {
        Stage stage;
        stage.sheet->setSpeakerIndex(2);
        // Segment 3 is outside the selection of 0 and 1, yet its new label is enough to make the
        // sheet stale. The check is therefore not limited to the selected quotes.
        stage.sheet->setTranscript(moved(stage.shown, {3}, QStringLiteral("Bob")));
        QVERIFY(!stage.sheet->staleText().isEmpty());
        QVERIFY(!stage.sheet->reassignEnabled());
    }

    void savingHoldsTheSheet()
    {
        Stage stage;
        stage.sheet->setSpeakerIndex(2);
        // Holding the write keeps the sheet in its saving state until release(), which gives the
        // test time to try the other actions.
        stage.write.held = true;
        stage.write.reply = moved(stage.shown, {0, 1}, QStringLiteral("Bob"));
        stage.sheet->reassign();
        QVERIFY(stage.sheet->isSaving());
        QVERIFY(!stage.sheet->reassignEnabled());
        QVERIFY(!stage.sheet->cancelControl().isEnabled);
        // Neither way of leaving may close the sheet while the outcome is unknown, so the count
        // must still be 0 before the release.
        stage.sheet->escape();
        stage.sheet->cancel();
        stage.sheet->reassign(); // refused by the store
        QCOMPARE(stage.closes, 0);
        stage.write.release();
        QCOMPARE(stage.closes, 1);
        // One request shows that the second reassign() was not sent or queued, and the single
        // close comes from the confirmed save.
        QCOMPARE(stage.write.requests.size(), 1);
        // Once the save is confirmed, the store has no speaker change left to write.
        QVERIFY(!stage.store.changesSpeaker());
    }

    void view()
    {
        Stage stage;
        test::QuickViewWindow view({800, 800});
        // The view borrows the presenter as a property. The stage is declared before the window,
        // so it outlives the loaded QML.
        QVERIFY2(view.open("AudioTranscriptSpeakerEditorSheet",
                           {{"sheet", QVariant::fromValue(stage.sheet.get())}}),
                 qPrintable(view.error()));
        QObject *popup = view.object();

        auto *content = popup->property("contentItem").value<QQuickItem *>();
        QVERIFY(content);
        // Lookup is by object name and gives null for a missing item. The loop below therefore
        // checks each name first, so a renamed item fails with its name and is not dereferenced.
        const auto item = [&](const char *name) {
            return content->findChild<QQuickItem *>(QLatin1String(name));
        };
        for (const char *name : {"audio-transcript-speaker-name", "audio-transcript-speaker-choice",
                                 "audio-transcript-speaker-error", "audio-transcript-speaker-cancel",
                                 "audio-transcript-speaker-save", "audio-transcript-speaker-save-frame"})
            QVERIFY2(item(name), name);
        QQuickItem *save = item("audio-transcript-speaker-save");
        QQuickItem *choice = item("audio-transcript-speaker-choice");
        // The sheet opens in picker mode: the name field exists but is hidden, and index 1 is
        // Anna, the preset for the selection.
        QVERIFY(choice->isVisible());
        QVERIFY(!item("audio-transcript-speaker-name")->isVisible());
        QCOMPARE(choice->property("currentIndex").toInt(), 1);
        QVERIFY(!save->isEnabled());

        // Choosing Bob in the picker enables Reassign; the press saves and the confirmed save closes.
        QMetaObject::invokeMethod(choice, "activated", Q_ARG(int, 2));
        // Only the signal was raised, with 2 as its argument, so Bob arriving in the store proves
        // that the QML handler forwards the index.
        QCOMPARE(stage.store.targetSpeaker(), QStringLiteral("Bob"));
        QVERIFY(save->isEnabled());
        // Going idle and back shows that the button follows the guard state live, and that the
        // chosen target survives the interruption.
        stage.sheet->setRevisionGuardState(AudioStoryRevisionGuardState::idle());
        QVERIFY(!save->isEnabled());
        stage.sheet->setRevisionGuardState(available);
        QVERIFY(save->isEnabled());

        // The answer carries the labels that were asked for, Bob on segments 0 and 1, so the save
        // counts as confirmed and the click leads to a close.
        stage.write.reply = moved(stage.shown, {0, 1}, QStringLiteral("Bob"));
        QMetaObject::invokeMethod(save, "clicked");
        QCOMPARE(stage.write.requests.size(), 1);
        QCOMPARE(stage.closes, 1);

        // Escape asks the stage to close.
        content->forceActiveFocus();
        // The key needs an item with active focus to reach the sheet. The earlier close was only
        // counted, so the popup is still there and this request raises the count from 1 to 2.
        QTest::keyClick(&view.window, Qt::Key_Escape);
        QCOMPARE(stage.closes, 2);
    }
};

TAVLIN_TEST(AudioTranscriptSpeakerEditorSheetTest)

} // namespace audio_transcript_speaker_editor_sheet_test

#include "AudioTranscriptSpeakerEditorSheetTest.moc"
