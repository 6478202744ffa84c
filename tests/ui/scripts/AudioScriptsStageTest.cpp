/*
 * Drives the scripts stage presenter through the Stage fixture and checks what it would show and
 * which writes it sends. A test builds inputs, constructs a Stage, calls the presenter through
 * stage-> and changes inputs later with setInputs, while the fixture's fake write records
 * mutations, returns a chosen reply and can be held open. Part of the presenter's work runs on
 * later turns of the event loop, so tests call settle() or a QTRY macro before they look at lists,
 * focus or finished writes. Slots ending in _data supply the rows for the slot of the same name.
 */
#include "ScriptsStageFixtures.h"
#include "support/TestRegistry.h"
#include "ui/scripts/AudioScriptsStageViewPresenter.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace audio_scripts_stage_test {

using namespace tavlin;
using namespace tavlin::test::scripts;

// A batch of sources can also see the namespace tavlin::detail.
using tavlin::test::scripts::detail;

using MainArea = AudioScriptsStageViewPresenter::MainArea;
using StoryEditFocus = AudioScriptsStageViewPresenter::StoryEditFocus;

namespace {

// Two turns are needed because deferred steps can be chained: one turn may run a step that posts
// the next. The large story test uses a single turn where it has to stop between two such steps.
void settle()
{
    // Deferred work runs one turn of the main loop later.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Reduces the draft to its order of IDs, which is what the edit tests compare. Without a draft the
// result is an empty list, so a comparison with expected IDs fails cleanly instead of reading an
// empty optional.
QList<QUuid> draftIDs(const AudioScriptsStageViewPresenter &stage)
{
    QList<QUuid> ids;
    for (const AudioStoryBeat &b : stage.beatEditDraft().value_or(QList<AudioStoryBeat>()))
        ids.append(b.id);
    return ids;
}

} // namespace

// Qt Test runs the private slots as separate test functions, so they share no members and build
// their own Stage. State from one test, such as a held write or a kept edit, cannot reach the
// next.
class AudioScriptsStageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows fix an order of precedence. A generation that is running, cancelled, failed or
    // interrupted puts its dock in the detail whatever the list is doing; in the idle and
    // completed rows the list state decides. A completion refresh then replaces the empty and idle
    // screens with none, because its notice stands there instead.
    void screens_data()
    {
        QTest::addColumn<AudioStoriesState::Kind>("stories");
        QTest::addColumn<bool>("ownVersion");
        QTest::addColumn<ScenarioComposerState::Kind>("generation");
        QTest::addColumn<AudioStoryCompletionRefreshState::Kind>("completion");
        QTest::addColumn<QString>("mainArea");
        QTest::addColumn<QString>("detailContent");
        using S = AudioStoriesState::Kind;
        using G = ScenarioComposerState::Kind;
        using C = AudioStoryCompletionRefreshState::Kind;
        // Read this row with the next one: the list is loading in both, and only the generation
        // state differs. Generating yields runningDock, idle yields listLoading.
        QTest::newRow("list loading while generating: the dock")
            << S::loading << false << G::generating << C::idle << "workArea"
            << "runningDock";
        QTest::newRow("list loading") << S::loading << false << G::idle << C::idle << "workArea"
                                      << "listLoading";
        QTest::newRow("list unavailable while cancelled: the stopped dock")
            << S::unavailable << false << G::cancelled << C::idle << "workArea"
            << "stoppedDock";
        QTest::newRow("list unavailable") << S::unavailable << false << G::completed << C::idle << "workArea"
                                          << "listUnavailable";
        // The list is loaded and holds one story, but that story belongs to another file. The main
        // area still counts as empty, so emptiness is judged after filtering by file and not by
        // the size of the loaded list.
        QTest::newRow("versions of another file only") << S::loaded << false << G::idle << C::idle << "empty"
                                                       << "nothingSelected";
        QTest::newRow("another file's versions while failed")
            << S::loaded << false << G::failed << C::idle << "workArea"
            << "stoppedDock";
        QTest::newRow("own version") << S::loaded << true << G::previewReady << C::idle << "workArea"
                                     << "nothingSelected";
        // Same list as in the row for versions of another file, but refreshing turns empty into
        // none. Showing the empty screen here would contradict the notice that a new version is on
        // its way.
        QTest::newRow("no versions while refreshing: the notice alone")
            << S::loaded << false << G::completed << C::refreshing << "none"
            << "nothingSelected";
        // Not having read the list is kept apart from having read it and found nothing: this row
        // expects idle, not empty.
        QTest::newRow("list not read") << S::idle << false << G::idle << C::idle << "idle"
                                       << "nothingSelected";
        QTest::newRow("list not read while refreshing")
            << S::idle << false << G::idle << C::refreshing << "none"
            << "nothingSelected";
        QTest::newRow("list not read while interrupted")
            << S::idle << false << G::interrupted << C::idle << "workArea"
            << "stoppedDock";
    }
    void screens()
    {
        QFETCH(AudioStoriesState::Kind, stories);
        QFETCH(bool, ownVersion);
        QFETCH(ScenarioComposerState::Kind, generation);
        QFETCH(AudioStoryCompletionRefreshState::Kind, completion);
        QFETCH(QString, mainArea);
        QFETCH(QString, detailContent);

        AudioScriptsStageInputs inputs;
        inputs.storiesState.kind = stories;
        // Stories are filled in only for the loaded kind. The ownVersion column therefore has an
        // effect only in rows whose list is loaded; elsewhere it is a placeholder.
        if (stories == AudioStoriesState::Kind::loaded)
            inputs.storiesState.stories = {ownVersion ? summary(storyA)
                                                      : summary(storyA, "Other", otherFile)};
        // This is the file the stage filters by. A story of otherFile in the same list must not
        // become visible.
        inputs.expectedFileID = file;
        inputs.generationState = ScenarioComposerState::of(generation);
        inputs.completionRefreshState.kind = completion;
        Stage stage(inputs);
        QCOMPARE(stage->mainAreaRawValue(), mainArea);
        QCOMPARE(stage->detailContentRawValue(), detailContent);
        // Without a selected story the description stands above everything.
        QVERIFY(stage->showsDescription());
    }

    // Without an expected file there is nothing to match stories against, so the stage lists none
    // of them rather than showing the whole list, and it refuses writes.
    void withoutExpectedFileNothingIsListedOrWritten()
    {
        AudioScriptsStageInputs inputs = loadedInputs();
        inputs.expectedFileID.reset();
        // The loaded detail is dropped as well, so no open story remains that could fill the main
        // area in place of the list.
        inputs.detailState = {};
        Stage stage(inputs);
        QVERIFY(stage->visibleStories().isEmpty());
        QCOMPARE(stage->mainArea(), MainArea::empty);
        QVERIFY(!stage->canMutateStory());
    }

    // Writing needs both a guard state of available and a stage that allows editing. The loop
    // breaks the first condition in five ways, the read-only stage breaks the second.
    void writeGate()
    {
        Stage stage;
        QVERIFY(stage->canMutateStory());
        QVERIFY(!stage->showsDescription());
        for (const AudioStoryRevisionGuardState &guard :
             {AudioStoryRevisionGuardState::writing(project, 7),
              AudioStoryRevisionGuardState::recovering(project),
              AudioStoryRevisionGuardState::conflict(project, 8), AudioStoryRevisionGuardState::unavailable(),
              AudioStoryRevisionGuardState::idle()}) {
            // The same stage passes through the states one after another, so the gate has to be
            // worked out afresh from the inputs on every change, and the rail has to follow the
            // stage.
            stage.setInputs([&](AudioScriptsStageInputs &inputs) { inputs.revisionGuardState = guard; });
            QVERIFY(!stage->canMutateStory());
            QVERIFY(!stage->editEnabled());
            QVERIFY(!stage->rail()->writeControlsEnabled());
        }
        // A read-only stage hides the edit entry altogether instead of disabling it. It also shows
        // no revision notice, since nothing is wrong with the revision that the user would have to
        // resolve.
        Stage readOnly(loadedInputs(), false);
        QVERIFY(!readOnly->canMutateStory());
        QVERIFY(!readOnly->showsEditEntry());
        QCOMPARE(readOnly->revisionNotice(), QStringLiteral("none"));
    }

    // The runner keeps a single write in flight and drops a second request instead of queueing it.
    // Two calls with the same rename give one recorded mutation and one success signal.
    void runnerAdmitsOneWriteAtATime()
    {
        Stage stage;
        // The write has to be held before the first call. Otherwise it could finish while
        // QTRY_COMPARE turns the event loop, and the checks of the in-flight state would come too
        // late.
        stage.write.held = true;
        int successes = 0;
        const auto rename = AudioStoryMutation::rename(file, storyA, QStringLiteral("New"));
        // The presenter is also the context object, so the connection ends with it. The lambda
        // refers to a local counter and must not be called after the test function returns.
        QObject::connect(stage.stage.get(), &AudioScriptsStageViewPresenter::storyWritten, stage.stage.get(),
                         [&] { ++successes; });
        stage->runStoryMutation(rename);
        stage->runStoryMutation(rename);
        QTRY_COMPARE(stage.write.mutations.size(), 1);
        QVERIFY(stage->mutationInFlight());
        QVERIFY(stage->blocksOperation());
        QVERIFY(!stage->canMutateStory());
        stage.write.release();
        QTRY_VERIFY(!stage->mutationInFlight());
        QCOMPARE(successes, 1);
        // The operation ID lives only as long as the write. Leaving it set would make a finished
        // write look like the current one.
        QVERIFY(!stage->mutationOperationID());
    }

    // The failure column is a QVariant so that a row can also carry no failure: an invalid
    // QVariant leaves the fixture's default reply in place, which counts as a success.
    void runnerOutcomes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QVariant>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("successes");
        const QString english =
            QStringLiteral("The change was not saved. Check the current state, then retry the "
                           "action manually.");
        QTest::newRow("reloaded counts as success") << "en" << QVariant() << QString() << 1;
        // Being cancelled is reported like any other failure, since from the user's side the
        // change was not saved.
        QTest::newRow("cancelled") << "en" << QVariant::fromValue(AudioStoryMutationFailure::cancelled)
                                   << english << 0;
        QTest::newRow("offline") << "en"
                                 << QVariant::fromValue(AudioStoryMutationFailure::connectionUnavailable)
                                 << english << 0;
        QTest::newRow("Russian") << "ru" << QVariant::fromValue(AudioStoryMutationFailure::invalidServerState)
                                 << QStringLiteral("Изменение не сохранено. Проверьте актуальное состояние и "
                                                   "повторите действие вручную.")
                                 << 0;
        // A conflict is the one failure here with an empty message. It is not a success either, so
        // storyWritten must stay silent.
        QTest::newRow("conflict resets without a text")
            << "en" << QVariant::fromValue(AudioStoryMutationFailure::conflict) << QString() << 0;
    }
    void runnerOutcomes()
    {
        QFETCH(QString, locale);
        QFETCH(QVariant, failure);
        QFETCH(QString, message);
        QFETCH(int, successes);
        AudioScriptsStageInputs inputs = loadedInputs();
        // The locale column must hold a code that the conversion knows, because its optional
        // result is dereferenced directly.
        inputs.strings = TavlinVersionsCatalog::forLocale(*presentationLocaleFromRawValue(locale));
        Stage stage(inputs);
        if (failure.isValid())
            stage.write.reply = std::unexpected(failure.value<AudioStoryMutationFailure>());
        // The dialog is opened and given a draft before the write, so that the last check can tell
        // an outcome that closes it from one that leaves it open.
        stage->requestRename(summary(storyA));
        stage->setStoryTitleDraft(QStringLiteral("Renamed"));
        int count = 0;
        QObject::connect(stage.stage.get(), &AudioScriptsStageViewPresenter::storyWritten, stage.stage.get(),
                         [&] { ++count; });
        stage->runStoryMutation(AudioStoryMutation::rename(file, storyA, QStringLiteral("Renamed")));
        QTRY_VERIFY(!stage->mutationInFlight());
        QCOMPARE(count, successes);
        QCOMPARE(stage->mutationFailureMessageText(), message);
        // A conflict closes every editing presentation; other failures leave the dialog open.
        const bool conflict = failure.isValid() && failure.value<AudioStoryMutationFailure>() ==
                                                       AudioStoryMutationFailure::conflict;
        // The success row expects an open dialog too. The mutation is run directly here, and
        // closing after a successful rename belongs to saveStoryTitle(), which this test bypasses.
        QCOMPARE(stage->isRenameDialogPresented(), !conflict);
    }

    // Resetting the stage does not stop a write that has been sent; it only detaches the stage
    // from the result. The in-flight state must still end, or further writes would stay blocked.
    void resetWhileWritingDropsTheOutcome()
    {
        Stage stage;
        stage.write.held = true;
        // The reply is a failure that normally produces a message, as the offline row of the
        // outcome test shows. An empty message at the end is therefore the effect of the reset.
        stage.write.reply = std::unexpected(AudioStoryMutationFailure::connectionUnavailable);
        int successes = 0;
        QObject::connect(stage.stage.get(), &AudioScriptsStageViewPresenter::storyWritten, stage.stage.get(),
                         [&] { ++successes; });
        stage->runStoryMutation(AudioStoryMutation::rename(file, storyA, QStringLiteral("X")));
        // Waits until the write has really been sent. A reset before that point would test a
        // request that had not started, not a result that arrives late.
        QTRY_COMPARE(stage.write.mutations.size(), 1);
        stage->resetTransientState();
        stage.write.release();
        QTRY_VERIFY(!stage->mutationInFlight());
        QVERIFY(!stage->mutationFailureMessage());
        QCOMPARE(successes, 0);
    }

    // A title can be saved if, after trimming, it is not empty, has at most 255 user-perceived
    // characters and differs from the current title. The comparison respects letter case but
    // treats canonically equivalent Unicode as the same.
    void renameRequestsAndTitleRule_data()
    {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("same title within spaces") << "  Vows \n" << false;
        QTest::newRow("only white space") << " \n\t " << false;
        QTest::newRow("letter case") << "vows" << true;
        // This row and the next mark the two sides of the limit. In the flag row below them,
        // counting code points would give 256 and counting QChars 258, so either way of counting
        // would wrongly refuse it.
        QTest::newRow("255 characters") << QString(255, u'a') << true;
        QTest::newRow("256 characters") << QString(256, u'a') << false;
        // 254 letters and one flag of two regional indicators: 255 user-perceived characters.
        QTest::newRow("a flag counts once")
            << QString(254, u'a') + QStringLiteral("\U0001F1EB\U0001F1F7") << true;
        // The draft spells the last letter as e plus a combining accent, the stored title as one
        // code point. They have 5 and 4 QChars, so a plain comparison would see a change and allow
        // a save that alters nothing visible.
        QTest::newRow("canonically equal to the title") << QStringLiteral("Cafe\u0301") << false;
    }
    void renameRequestsAndTitleRule()
    {
        QFETCH(QString, draft);
        QFETCH(bool, canSave);
        AudioScriptsStageInputs inputs = loadedInputs();
        inputs.storiesState = loadedStories(
            {summary(storyA, QStringLiteral("Vows")), summary(storyB, QStringLiteral("Caf\u00e9"))});
        Stage stage(inputs);
        // The draft's first letters choose the story: the row starting with Caf renames storyB,
        // whose title has the accent, and the other rows rename storyA, titled Vows.
        stage->requestRename(
            summary(draft.startsWith(u"Caf") ? storyB : storyA,
                    draft.startsWith(u"Caf") ? QStringLiteral("Caf\u00e9") : QStringLiteral("Vows")));
        QVERIFY(stage->isRenameDialogPresented());
        // An open rename dialog counts as unsaved work even before the title has been touched.
        QVERIFY(stage->blocksUnsavedEdits());
        stage->setStoryTitleDraft(draft);
        QCOMPARE(stage->canSaveStoryTitle(), canSave);
    }

    // Follows a rename from opening the dialog to closing it, then checks how rename and delete
    // behave when a write is already running.
    void renameSendsTheTrimmedTitleAndClosesOnSuccess()
    {
        Stage stage;
        stage->requestRename(summary(storyA));
        QCOMPARE(stage->storyTitleDraft(), QStringLiteral("Vows"));
        stage->setStoryTitleDraft(QStringLiteral("  Our day  "));
        stage->saveStoryTitle();
        stage->saveStoryTitle(); // a second press finds the write in flight
        QTRY_VERIFY(!stage->mutationInFlight());
        // Comparing the whole list checks two things at once: the second press added no mutation,
        // and the title was sent without its outer spaces.
        QCOMPARE(stage.write.mutations,
                 QList{AudioStoryMutation::rename(file, storyA, QStringLiteral("Our day"))});
        QVERIFY(!stage->isRenameDialogPresented());
        QVERIFY(stage->storyTitleDraft().isEmpty());

        // Dismissing the dialog by any means empties the draft.
        stage->requestRename(summary(storyA));
        stage->setRenameDialogPresented(false);
        QVERIFY(stage->storyTitleDraft().isEmpty());

        // No rename while a write runs; a delete request always opens its dialog.
        stage.write.held = true;
        // The delete is confirmed while the write is held, which keeps the stage busy for the
        // checks that follow. Cancel is disabled meanwhile because the request has already gone
        // out.
        stage->requestDelete(summary(storyB));
        stage->confirmStoryDelete();
        QTRY_VERIFY(stage->mutationInFlight());
        stage->requestRename(summary(storyA));
        QVERIFY(!stage->isRenameDialogPresented());
        QVERIFY(!stage->deleteCancelEnabled());
        stage.write.release();
        QTRY_VERIFY(!stage->mutationInFlight());
        // Only the last mutation is compared, since the earlier rename is still in the fixture's
        // record.
        QCOMPARE(stage.write.mutations.last(),
                 AudioStoryMutation{(AudioStoryMutation::DeleteStory{file, storyB})});
        QVERIFY(!stage->isDeleteDialogPresented());
    }

    // The message is worked out from the current inputs and not frozen when the dialog opens. With
    // a loaded list it quotes the title; when the list goes back to loading it falls back to
    // wording without one, though the dialog stays on the same story.
    void deleteMessage()
    {
        Stage stage;
        stage->requestDelete(summary(storyB, QStringLiteral("Toasts")));
        QCOMPARE(stage->storyDeleteMessage(),
                 QStringLiteral("Delete \u201CToasts\u201D? This action cannot be undone."));
        stage.setInputs([](AudioScriptsStageInputs &inputs) {
            inputs.storiesState = {AudioStoriesState::Kind::loading, {}};
        });
        QCOMPARE(stage->storyDeleteMessage(), QStringLiteral("Delete this script permanently?"));
        // Only the strings change here. The list is still loading, so the Russian text is the
        // version without a title.
        stage.setInputs([](AudioScriptsStageInputs &inputs) {
            inputs.strings = TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::ru);
        });
        QCOMPARE(stage->storyDeleteMessage(),
                 QStringLiteral("Удалить этот сценарий без возможности восстановления?"));
    }

    // The undo stack counts accepted edits, while saving depends on whether the draft differs from
    // the stored order. The test keeps these two apart and then follows removal, undo, redo and
    // the display of the draft.
    void editMovesUndoAndRedo()
    {
        Stage stage;
        stage->beginBeatEdit();
        QCOMPARE(draftIDs(*stage.stage), (QList{beatID(1), beatID(2), beatID(3)}));
        QCOMPARE(stage->beatsBlock(), QStringLiteral("listMaterializing")); // the list waits a turn
        settle();
        QCOMPARE(stage->beatsBlock(), QStringLiteral("editor"));
        QVERIFY(!stage->canSaveBeatEdit());

        // Moving index 0 by 1 gives 2, 1, 3; moving index 1 by -1 then gives 1, 2, 3 again.
        stage->moveBeat(0, 1);
        stage->moveBeat(1, -1);
        // Changed and changed back: two drafts to undo, yet nothing to save.
        QCOMPARE(stage->beatUndoStack().size(), 2);
        QVERIFY(!stage->canSaveBeatEdit());
        // The target index would be -1. A refused move must not reach the undo stack, or Undo
        // would have a step that visibly does nothing.
        stage->moveBeat(0, -1); // outside the draft
        QCOMPARE(stage->beatUndoStack().size(), 2);

        // One removal can be pending at a time. The second request replaces the first, so beat 2
        // stays in the draft although its removal was asked for.
        stage->requestBeatRemoval(beatID(2));
        stage->requestBeatRemoval(beatID(3));
        QCOMPARE(stage->pendingBeatDeleteID(), beatID(3));
        stage->confirmBeatRemoval(beatID(3));
        QCOMPARE(draftIDs(*stage.stage), (QList{beatID(1), beatID(2)}));
        QVERIFY(!stage->pendingBeatDeleteID());
        QVERIFY(stage->canSaveBeatEdit());

        stage->undoBeatEdit();
        QCOMPARE(draftIDs(*stage.stage), (QList{beatID(1), beatID(2), beatID(3)}));
        QVERIFY(stage->canRedo());
        stage->redoBeatEdit();
        QCOMPARE(draftIDs(*stage.stage), (QList{beatID(1), beatID(2)}));
        // This undo fills the redo stack again, so that the next move has something to clear. The
        // move itself turns 1, 2, 3 into 1, 3, 2.
        stage->undoBeatEdit();
        stage->moveBeat(1, 1); // a new edit after an undo empties the redo stack
        QVERIFY(!stage->canRedo());

        // The chart and the list follow the draft, renumbered from 0; the stored detail does not move.
        const AudioStoryArcModel arc = *stage->displayedArcModel();
        QCOMPARE(arc.beats.size(), 3);
        QCOMPARE(arc.beats[2].id, beatID(2));
        QCOMPARE(arc.beats[2].position, 2);
        // The stored detail must keep its order while editing, because it is what the draft is
        // compared with when it is saved.
        QCOMPARE(stage->inputs().detailState.detail->beats[1].id, beatID(2));
    }

    // A script must keep at least one beat. With none there is nothing to edit; with one, edit
    // mode opens but its row can be neither moved nor removed.
    void editModeWithFewBeats()
    {
        Stage none(loadedInputs(0));
        QVERIFY(!none->editEnabled());
        Stage one(loadedInputs(1));
        one->beginBeatEdit();
        settle();
        const AudioStoryBeatEditorRow row = one->editorRows()->rows().value(0);
        QVERIFY(!row.moveUpEnabled && !row.moveDownEnabled && !row.removeEnabled);
        // Calls the removal directly, past the disabled button. The presenter has to enforce the
        // rule itself, so the draft still holds one beat.
        one->confirmBeatRemoval(beatID(1));
        QCOMPARE(one->beatEditDraft()->size(), 1);
        QVERIFY(!one->canSaveBeatEdit());
    }

    // However many steps an edit took, saving sends a single mutation with the final order and the
    // removed beats. From 1, 2, 3, 4 the removals leave 1, 3 and the move makes it 3, 1, with 2
    // and 4 listed as removed.
    void saveSendsOneReorderWrite()
    {
        Stage stage(loadedInputs(4));
        stage->beginBeatEdit();
        stage->confirmBeatRemoval(beatID(2));
        stage->confirmBeatRemoval(beatID(4));
        stage->moveBeat(0, 1);
        stage->saveBeatEdit();
        QTRY_VERIFY(!stage->mutationInFlight());
        const AudioStoryMutation expected{AudioStoryMutation::ReorderBeats{
            file, storyA, QList{beatID(3), beatID(1)}, QList{beatID(2), beatID(4)}}};
        QCOMPARE(stage.write.mutations, QList{expected});
        // A successful save ends edit mode; the failed save in the next test does not.
        QVERIFY(!stage->beatEditDraft());
    }

    // After a failed save the user must be able to try again, so both the draft and its undo
    // history survive. Cancel has no effect while the save runs, since the outcome could still
    // need the draft.
    void failedSaveKeepsTheDraftAndCancelWaitsForTheWrite()
    {
        Stage stage;
        stage.write.held = true;
        stage.write.reply = std::unexpected(AudioStoryMutationFailure::connectionUnavailable);
        stage->beginBeatEdit();
        stage->moveBeat(0, 1);
        stage->saveBeatEdit();
        QTRY_VERIFY(stage->mutationInFlight());
        stage->cancelBeatEdit(); // ignored while the save runs
        QVERIFY(stage->beatEditDraft());
        stage.write.release();
        QTRY_VERIFY(!stage->mutationInFlight());
        QCOMPARE(draftIDs(*stage.stage), (QList{beatID(2), beatID(1), beatID(3)}));
        // The one entry is the move made before saving. Neither the failed save nor the ignored
        // cancel may add to the history or clear it.
        QCOMPARE(stage->beatUndoStack().size(), 1);
        QVERIFY(stage->mutationFailureMessage());
        stage->cancelBeatEdit();
        QVERIFY(!stage->beatEditDraft());
        QVERIFY(stage->mutationFailureMessage()); // Cancel leaves the text
    }

    // A draft is tied to the state it was started from. Saving checks both the guard's revision
    // and the order of the stored beats, and a change in either closes the draft with the stale
    // message.
    void outOfDateDraftsAreRefused()
    {
        const QString stale =
            QStringLiteral("This draft is out of date. Tavlin loaded a different state; review "
                           "the script and start editing again.");
        Stage stage;
        stage->beginBeatEdit();
        stage->moveBeat(0, 1);
        stage.setInputs([](AudioScriptsStageInputs &inputs) {
            inputs.revisionGuardState = AudioStoryRevisionGuardState::available(project, 8);
        });
        stage->saveBeatEdit();
        QCOMPARE(stage->mutationFailureMessageText(), stale);
        QVERIFY(!stage->beatEditDraft());

        // Here the guard is left alone and only the stored beats are swapped. Comparing revisions
        // would not notice this, so the check of the beat order has to catch it.
        Stage reordered;
        reordered->beginBeatEdit();
        reordered->moveBeat(1, 1);
        reordered.setInputs(
            [](AudioScriptsStageInputs &inputs) { inputs.detailState.detail->beats.swapItemsAt(0, 1); });
        reordered->saveBeatEdit();
        QCOMPARE(reordered->mutationFailureMessageText(), stale);
        // Gives deferred work time to run first. Without it an empty list of mutations might only
        // mean that a write had not been sent yet.
        settle();
        QVERIFY(stage.write.mutations.isEmpty() && reordered.write.mutations.isEmpty());
    }

    // A beat edit the service refused is not lost: it is kept, and once the user has accepted the
    // current version it goes back into edit mode over that version, ready to be saved again.
    void aRefusedEditIsKeptAndReappliedOverTheCurrentVersion()
    {
        Stage stage(loadedInputs(4));
        stage.write.reply = std::unexpected(AudioStoryMutationFailure::conflict);
        stage->beginBeatEdit();
        // The draft goes from 1, 2, 3, 4 to 2, 1, 3, 4 and, once beat 4 is removed, to 2, 1, 3.
        // This is the edit that is kept when the write is refused.
        stage->moveBeat(0, 1);
        stage->confirmBeatRemoval(beatID(4));
        stage->saveBeatEdit();
        QTRY_VERIFY(!stage->mutationInFlight());
        QVERIFY(!stage->beatEditDraft());
        QVERIFY(stage->mutationFailureMessageText().isEmpty()); // the conflict notice explains it
        // The draft is closed, but the kept edit still counts as unsaved work, so it cannot be
        // lost by simply moving on.
        QVERIFY(stage->blocksUnsavedEdits());

        // The recovery loaded the current version: another client removed beat 3 and added beat 5.
        stage.setInputs([](AudioScriptsStageInputs &inputs) {
            inputs.revisionGuardState = AudioStoryRevisionGuardState::conflict(project, 8);
            AudioStoryDetail current = detail(4);
            // Removing index 2 takes out beat 3, and with beat 5 appended the current version
            // reads 1, 2, 4, 5.
            current.beats.removeAt(2);
            current.beats.append(beat(5, 4));
            inputs.detailState = loadedDetail(current);
        });
        QVERIFY(stage->showsKeptBeatEdit());
        QVERIFY(stage->canReapplyBeatEdit());
        // Reapplying during a conflict first acknowledges it. The draft does not return until the
        // guard reports the revision as available, which the next setInputs simulates.
        stage->reapplyBeatEdit();
        QCOMPARE(stage.acknowledgements, 1);
        QVERIFY(!stage->canReapplyBeatEdit()); // once is enough
        stage.setInputs([](AudioScriptsStageInputs &inputs) {
            inputs.revisionGuardState = AudioStoryRevisionGuardState::available(project, 8);
        });
        QVERIFY(!stage->showsKeptBeatEdit());
        // The kept order 2, 1, 3 is laid over the current 1, 2, 4, 5: beat 3 no longer exists and
        // drops out, beat 4 stays removed as the user wanted, and the unknown beat 5 is added at
        // the end.
        QCOMPARE(draftIDs(*stage.stage), (QList{beatID(2), beatID(1), beatID(5)}));
        // The originals are those of the current version, not of the first edit. The check for
        // outdated drafts compares with them, so old IDs would get the reapplied draft refused
        // again.
        QCOMPARE(stage->beatEditOriginalIDs(), (QList{beatID(1), beatID(2), beatID(4), beatID(5)}));
        QVERIFY(stage->canUndo()); // back to the current version
        QVERIFY(stage->canSaveBeatEdit());

        // The fake write would otherwise go on answering with the conflict set at the start.
        stage.write.reply = AudioStoryMutationSuccess::reloaded();
        stage->saveBeatEdit();
        QTRY_VERIFY(!stage->mutationInFlight());
        // Beat 3 is not listed as removed, because the other client had already deleted it and the
        // current version no longer has it.
        const AudioStoryMutation expected{AudioStoryMutation::ReorderBeats{
            file, storyA, QList{beatID(2), beatID(1), beatID(5)}, QList{beatID(4)}}};
        QCOMPARE(stage.write.mutations.last(), expected);
        QVERIFY(!stage->keptBeatEdit());
        QVERIFY(!stage->blocksUnsavedEdits());
    }

    // A kept edit ends when the user discards it or starts a new one, and it is not created at all
    // when the draft had no changes.
    void aKeptEditGoesWhenDiscardedOrReplaced()
    {
        Stage stage;
        stage->beginBeatEdit();
        stage->moveBeat(0, 1);
        stage.setInputs([](AudioScriptsStageInputs &inputs) {
            inputs.revisionGuardState = AudioStoryRevisionGuardState::available(project, 8);
        });
        stage->saveBeatEdit(); // out of date: refused before it is sent, and kept
        QVERIFY(stage->showsKeptBeatEdit());
        // The guard is already available at the new revision, so unlike after a conflict there is
        // nothing left to acknowledge before reapplying.
        QVERIFY(stage->canReapplyBeatEdit());
        stage->discardKeptBeatEdit();
        QVERIFY(!stage->showsKeptBeatEdit());

        stage->beginBeatEdit();
        stage->moveBeat(1, 1);
        stage.setInputs([](AudioScriptsStageInputs &inputs) {
            // The second edit began at revision 8, so the guard has to move on to 9 to make that
            // draft outdated.
            inputs.revisionGuardState = AudioStoryRevisionGuardState::available(project, 9);
        });
        stage->saveBeatEdit();
        QVERIFY(stage->keptBeatEdit());
        // Editing the version anew replaces what was kept.
        stage->beginBeatEdit();
        QVERIFY(!stage->keptBeatEdit());
        stage->cancelBeatEdit();

        Stage unchanged;
        unchanged->beginBeatEdit();
        unchanged.setInputs([](AudioScriptsStageInputs &inputs) {
            inputs.revisionGuardState = AudioStoryRevisionGuardState::available(project, 8);
        });
        unchanged->saveBeatEdit();
        QVERIFY(!unchanged->keptBeatEdit()); // nothing of the user's to keep
    }

    // Building is split over turns of the event loop so that a long script does not block the
    // interface. Up to 8 beats the detail content is there at once and only the list waits; from 9
    // beats the detail itself waits first, then the list.
    void largeStoriesAreBuiltStepByStep()
    {
        Stage small(loadedInputs(8));
        QCOMPARE(small->detailSection(), QStringLiteral("content"));
        QCOMPARE(small->beatsBlock(), QStringLiteral("listMaterializing"));
        settle();
        QCOMPARE(small->beatsBlock(), QStringLiteral("list"));
        QCOMPARE(small->beatRows()->rows().size(), 8);

        Stage large(loadedInputs(9));
        QCOMPARE(large->detailSection(), QStringLiteral("materializing"));
        // A second request before the deferred step ran makes that step a no-op.
        const QUuid first = large->detailMaterializationRequestID();
        large->requestDetailMaterialization(large->inputs().detailState);
        QVERIFY(large->detailMaterializationRequestID() != first);
        // One turn, not settle(): a second turn could finish the list as well, and the state with
        // content shown but the list still pending would go unseen.
        QCoreApplication::processEvents();
        QCOMPARE(large->detailSection(), QStringLiteral("content"));
        QCOMPARE(large->beatsBlock(), QStringLiteral("listMaterializing"));
        settle();
        QCOMPARE(large->beatsBlock(), QStringLiteral("list"));

        // A refresh of the same story and file keeps both steps.
        const qsizetype resets = large->beatRows()->resetCount();
        large.setInputs([](AudioScriptsStageInputs &inputs) { inputs.detailState.detail->title = "Again"; });
        QCOMPARE(large->beatsBlock(), QStringLiteral("list"));
        QCOMPARE(large->beatRows()->resetCount(), resets);
        // A new guard state gives the list a new identity.
        large.setInputs([](AudioScriptsStageInputs &inputs) {
            inputs.revisionGuardState = AudioStoryRevisionGuardState::writing(project, 7);
        });
        QCOMPARE(large->beatRows()->resetCount(), resets + 1);
    }

    // A detail can be loaded and still not be usable. One that belongs to another file is shown as
    // unavailable, whereas a script without beats is valid content with its own placeholder and no
    // audio preview.
    void detailSectionFallbacks()
    {
        AudioScriptsStageInputs mismatch = loadedInputs();
        mismatch.detailState = loadedDetail(detail(3, storyA, otherFile));
        Stage other(mismatch);
        QCOMPARE(other->detailSection(), QStringLiteral("arcUnavailable"));

        Stage empty(loadedInputs(0));
        QCOMPARE(empty->detailSection(), QStringLiteral("content"));
        QCOMPARE(empty->beatsBlock(), QStringLiteral("noBeats"));
        QVERIFY(!empty->audioPreviewEnabled());
    }

    // Dialogs and highlights belong to the inputs they were opened over. A change of file closes
    // them, and a new search query clears the hover highlight.
    void inputChangesResetTheirPresentations()
    {
        Stage stage;
        stage->requestRename(summary(storyA));
        stage->setAnalysisPresented(true);
        stage.setInputs([](AudioScriptsStageInputs &inputs) { inputs.expectedFileID = otherFile; });
        QVERIFY(!stage->isRenameDialogPresented());
        QVERIFY(!stage->isAnalysisPresented());

        Stage hovered;
        settle();
        // The pointer enters row 1, then row 2, and only afterwards does row 1 report its exit. An
        // exit may clear the highlight only if it comes from the highlighted row.
        hovered->reportRowHover(beatID(1).toString(), true);
        hovered->reportRowHover(beatID(2).toString(), true);
        hovered->reportRowHover(beatID(1).toString(), false); // a late exit of A keeps B
        QCOMPARE(hovered->arcInteraction().highlightedBeatID(), beatID(2));
        // The query is typed in the rail but read from the stage, so both must share it.
        hovered->rail()->writeQuery(QStringLiteral("v"));
        QCOMPARE(hovered->searchQuery(), QStringLiteral("v"));
        QVERIFY(!hovered->arcInteraction().highlightedBeatID());
    }

    // Writing shows no notice although it blocks editing, since it ends by itself. Only the two
    // states with a notice of their own identity, conflict and unavailable, carry an identifier;
    // recovering has a notice but an empty identifier.
    void notices_data()
    {
        QTest::addColumn<AudioStoryRevisionGuardState>("guard");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("identifier");
        QTest::newRow("available") << available << "none"
                                   << "";
        QTest::newRow("writing") << AudioStoryRevisionGuardState::writing(project, 7) << "none"
                                 << "";
        QTest::newRow("recovering") << AudioStoryRevisionGuardState::recovering(project) << "recovering"
                                    << "";
        QTest::newRow("conflict") << AudioStoryRevisionGuardState::conflict(project, 8) << "conflict"
                                  << "audio-story-revision-conflict";
        QTest::newRow("unavailable") << AudioStoryRevisionGuardState::unavailable() << "unavailable"
                                     << "audio-story-revision-unavailable";
    }
    void notices()
    {
        QFETCH(AudioStoryRevisionGuardState, guard);
        QFETCH(QString, notice);
        QFETCH(QString, identifier);
        AudioScriptsStageInputs inputs = loadedInputs();
        inputs.revisionGuardState = guard;
        Stage stage(inputs);
        QCOMPARE(stage->revisionNotice(), notice);
        QCOMPARE(stage->revisionNoticeIdentifier(), identifier);
    }

    // The notice follows the completion state as the inputs change. The three actions do no work
    // in the stage; they are passed on, and a press handed over twice would leave a count of 2.
    void completionNoticeAndActions()
    {
        AudioScriptsStageInputs inputs = loadedInputs();
        inputs.completionRefreshState = AudioStoryCompletionRefreshState::refreshing(storyB, 4);
        Stage stage(inputs);
        QCOMPARE(stage->completionNotice(), QStringLiteral("refreshing"));
        QCOMPARE(stage->completionRefreshingText(),
                 QStringLiteral("The scenario was created. Loading the new version\u2026"));
        stage.setInputs([](AudioScriptsStageInputs &in) {
            in.completionRefreshState = AudioStoryCompletionRefreshState::retryable(storyB);
        });
        QCOMPARE(stage->completionNotice(), QStringLiteral("retryable"));
        stage->retryCompletionRefresh();
        stage->acknowledgeRevisionConflict();
        stage->refreshRevision();
        QCOMPARE(stage.completionRetries, 1);
        QCOMPARE(stage.acknowledgements, 1);
        QCOMPARE(stage.refreshes, 1);
    }

    // Closing the sheet sends focus back to the control that opened it. The request is set one
    // turn later and stays until it is cleared, so the view has to clear it after use or focus
    // would be taken again.
    void quoteDiscoveryReturnsFocusOnce()
    {
        Stage stage;
        settle();
        stage->discoverMoreQuotes();
        QVERIFY(stage->isQuoteDiscoveryPresented());
        QVERIFY(stage->quoteDiscoverySheet());
        QVERIFY(stage->quoteDiscoveryStore().intent().has_value());
        stage->setQuoteDiscoveryPresented(false);
        // The store's intent goes at once, while the focus waits. A search for a sheet that is
        // already closed must not stay active.
        QVERIFY(!stage->quoteDiscoveryStore().intent());
        QVERIFY(!stage->storyEditFocus()); // one turn later
        settle();
        QCOMPARE(stage->storyEditFocus(), StoryEditFocus::append());
        QVERIFY(stage->discoverMoreRequestsFocus());
        stage->clearAppendFocusRequest();
        QVERIFY(!stage->discoverMoreRequestsFocus());

        // A detail that stops being loaded closes the sheet.
        stage->discoverMoreQuotes();
        stage.setInputs([](AudioScriptsStageInputs &inputs) { inputs.detailState = loadingDetail(storyA); });
        QVERIFY(!stage->isQuoteDiscoveryPresented());

        // Nothing opens while writes are not allowed.
        Stage paused;
        paused.setInputs([](AudioScriptsStageInputs &inputs) {
            inputs.revisionGuardState = AudioStoryRevisionGuardState::recovering(project);
        });
        paused->discoverMoreQuotes();
        QVERIFY(!paused->isQuoteDiscoveryPresented());
    }

    // Covers both ways of replacing a beat. Which sheet opens depends on whether the seam offers a
    // search for alternatives; the focus afterwards goes back to the same beat in both cases.
    void replacementUsesTheAlternativeSheetWhenItCan()
    {
        // Without a find-alternative closure the row falls back to quote discovery in replace mode.
        Stage stage;
        settle();
        stage->beginBeatReplacement(beatID(2).toString());
        QVERIFY(stage->isQuoteDiscoveryPresented());
        QCOMPARE(stage->quoteDiscoveryReturnFocus(), StoryEditFocus::replace(beatID(2)));
        stage->setQuoteDiscoveryPresented(false);
        settle();
        QCOMPARE(stage->storyEditFocus(), StoryEditFocus::replace(beatID(2)));
        // Row 1 is beat 2, as rows count from 0 and the fixture's beats from 1.
        QVERIFY(stage->beatRows()->rows()[1].requestsReplaceFocus);
        stage->clearReplaceFocusRequest(beatID(1).toString()); // another beat's request stays
        QVERIFY(stage->storyEditFocus());
        stage->clearReplaceFocusRequest(beatID(2).toString());
        QVERIFY(!stage->storyEditFocus());

        // The seam and the write are declared before the presenter that uses them, so they are
        // destroyed after it.
        test::FakeScriptsSeam seam;
        test::ScriptedStoryWrite write;
        seam.write = write.write();
        // Having a search at all is what selects the alternative sheet. It answers with cancelled,
        // because this test looks at the sheet and the focus and needs no results.
        seam.search = [](QUuid, QUuid, QUuid,
                         QString) -> QCoro::Task<AudioStoryAlternativeStore::SearchResult> {
            co_return std::unexpected(AudioStoryMutationFailure::cancelled);
        };
        AudioScriptsStageViewPresenter alternative(&seam, StageActionsRef<ScriptsActions>(seam, seam),
                                                   loadedInputs());
        // This presenter is built without the Stage fixture, so the test has to call appear()
        // itself before using it.
        alternative.appear();
        settle();
        alternative.beginBeatReplacement(beatID(3).toString());
        QVERIFY(alternative.isAlternativePresented());
        QVERIFY(alternative.alternativeSheet());
        QCOMPARE(alternative.alternativeStore().beatID(), beatID(3));
        alternative.setAlternativePresented(false);
        QVERIFY(!alternative.alternativeStore().beatID());
        settle();
        QCOMPARE(alternative.storyEditFocus(), StoryEditFocus::replace(beatID(3)));
    }

    // A plan can arrive after the user has moved to another story. It is accepted only if its
    // detail belongs to the story shown, so an empty plan is enough to test this.
    void planOfAnotherStoryIsIgnored()
    {
        Stage stage;
        GeneratedAPI::StoryPlanResponse plan;
        stage->planChanged(detail(3, storyB), plan);
        QVERIFY(!stage->beatCardPlan());
        stage->planChanged(detail(3), plan);
        QVERIFY(stage->beatCardPlan());
    }

    // Asking for the preview is not enough to show it: the panel also needs the preview to be
    // enabled, which it is not here.
    void previewNeedsPlayback()
    {
        Stage stage;
        settle();
        QVERIFY(!stage->audioPreviewEnabled());
        stage->setAudioPreviewPresented(true);
        QVERIFY(!stage->showsPreviewPanel());
    }

    // The subtitle joins the parts that have a value. The distant past stands for no date, and a
    // frame rate of 0, below 0 or not a number is left out together with its separator.
    void subtitle_data()
    {
        QTest::addColumn<int>("beats");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("created");
        QTest::addColumn<double>("fps");
        QTest::addColumn<QString>("subtitle");
        const QDateTime noDate = storyDistantPast();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("one segment, 29.97 fps")
            << 1 << "en" << noDate << 29.97 << "1 segment \u00B7 29.97 fps";
        // Rates are shown with at most three decimals and no trailing zeros: 23.976023976 becomes
        // 23.976 and 25.0 becomes 25.
        QTest::newRow("23.976") << 2 << "en" << noDate << 23.976023976 << "2 segments \u00B7 23.976 fps";
        QTest::newRow("25") << 5 << "ru" << noDate << 25.0 << "5 сегментов \u00B7 25 fps";
        // Russian has three plural forms, covered by 21, 2 and 5. The number 21 takes the singular
        // form because it ends in 1 and is not 11, so a test for exactly 1 would get it wrong.
        QTest::newRow("21 in Russian, no rate") << 21 << "ru" << noDate << 0.0 << "21 сегмент";
        QTest::newRow("a rate that is not a number") << 2 << "ru" << noDate << nan << "2 сегмента";
        QTest::newRow("with a date") << 3 << "en" << QDateTime(QDate(2025, 3, 3), QTime(12, 0)) << -1.0
                                     << "3 segments \u00B7 edited Mar 3, 2025";
    }
    void subtitle()
    {
        QFETCH(int, beats);
        QFETCH(QString, locale);
        QFETCH(QDateTime, created);
        QFETCH(double, fps);
        QFETCH(QString, subtitle);
        AudioScriptsStageInputs inputs = loadedInputs(beats);
        inputs.detailState.detail->createdAt = created;
        inputs.targetFramerate = fps;
        inputs.strings = TavlinVersionsCatalog::forLocale(*presentationLocaleFromRawValue(locale));
        Stage stage(inputs);
        QCOMPARE(stage->storySubtitle(), subtitle);
    }

    // Checks that choosing a beat selects its row and asks for one scroll, and that expanded
    // rationales do not outlive their beats.
    void rowsSelectAndScroll()
    {
        Stage stage;
        settle();
        QSignalSpy scrolls(stage.stage.get(), &AudioScriptsStageViewPresenter::scrollToBeatRequested);
        // The arc model's label beat is selected; on appearance the first beat is not scrolled to.
        QCOMPARE(stage->selectedArcBeatID(), stage->displayedArcModel()->labelBeatID(std::nullopt));
        // Picks a beat that is not selected yet, whichever one the arc model chose at the start.
        // Selecting the current beat again would be no change to observe.
        const bool third = stage->selectedArcBeatID() != beatID(3);
        stage->selectBeat((third ? beatID(3) : beatID(2)).toString());
        settle();
        QCOMPARE(scrolls.size(), 1);
        // The signal carries the row index, not the beat ID: beat 3 is row 2 and beat 2 is row 1.
        QCOMPARE(scrolls.first().first().toInt(), third ? 2 : 1);
        QVERIFY(stage->beatRows()->rows()[third ? 2 : 1].isSelected);
        stage->toggleRationale(beatID(3).toString());
        QVERIFY(stage->expandedRationaleBeatIDs().contains(beatID(3)));
        // A reload that drops the beat forgets its expansion.
        stage.setInputs(
            [](AudioScriptsStageInputs &inputs) { inputs.detailState.detail->beats.removeLast(); });
        QVERIFY(stage->expandedRationaleBeatIDs().isEmpty());
    }
};

// The class is declared in a source file, so the .moc file has to be included below it to supply
// the meta-object code that Q_OBJECT asks for.
TAVLIN_TEST(AudioScriptsStageTest)

} // namespace audio_scripts_stage_test

#include "AudioScriptsStageTest.moc"
