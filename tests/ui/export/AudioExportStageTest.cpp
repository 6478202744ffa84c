/*
 * Opens the export stage's host over a world of fakes and checks what it does with them. A test
 * fills the world's model, state and settings, opens the host, then publishes a change or calls
 * the host as the interface would. It reads the result from the calls the fakes recorded, from the
 * state shared with the host, or from items found by name in the stage's QML shown in a real
 * window. The host works in tasks on the event loop, so a change has to be published and the loop
 * turned before anything can be compared. What stands in the model before opening and what is
 * published afterwards are different cases: a ready timeline is delivered by itself only when it
 * arrives while the stage is open.
 */
#include "AudioExportStageFixture.h"

#include "support/EventTurns.h"
#include "support/LayoutSettle.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/export/AudioExportTexts.h"
#include "ui/export/ExportHost.h"
#include "ui/presentation/Theme.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/ProjectStoryMemory.h"
#include "ui/workspace/TimelineImportOwner.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>

namespace audio_export_stage_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

using Target = TimelineDeliveryTarget;
using ExportKind = NarrativeFCPXMLExportState::Kind;

// The payload carries the editor it was made for. The host compares that with the editor now
// chosen, so a test gets a mismatch by passing another target here.
NarrativeFCPXMLExportState readyExport(QUuid story, Target target)
{
    return {ExportKind::ready, story, timelinePayload(target), {}};
}

// The export stage opened over the world: the workspace shows the export stage of the open
// project, whose list holds stories A and B.
struct StageWorld : AudioExportStageWorld
{
    // Puts the world in its starting state before any host exists. Tests go on changing it until
    // open(), because the host starts its work from what it finds then.
    StageWorld()
    {
        // Story A stands first in the list, which lets a later test tell a remembered story B from
        // the list's own first choice.
        route.setSelectedStage(AudioWorkspaceStage::export_);
        model.stories =
            loadedStories({storySummary(storyA, u"First cut"_s), storySummary(storyB, u"Second"_s)});
    }

    AudioExportStageContext stageContext()
    {
        // Extends the base world's context with pointers to this world's own route and import
        // owner, so the context is good only as long as the world lives.
        AudioExportStageContext c = context();
        c.route = &route;
        c.timelineImport = &importOwner;
        return c;
    }

    ExportHost &open()
    {
        // The one fake model fills both of the host's first parameters. The new host is built
        // before the assignment destroys an old one, so a test that opens twice resets presenter
        // first; otherwise two hosts would share the world for a moment.
        presenter = std::make_unique<ExportHost>(model, model, stageContext());
        settle();
        return *presenter;
    }

    // Lets the started tasks run.
    static void settle()
    {
        // A task may post its next step to the event loop, and a single pass may then stop short
        // of its end. The number of passes is fixed, so anything that depends on a timer or takes
        // longer is awaited with qWaitFor instead.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // Story A is loaded and Premiere is chosen for the project, which the workspace exports.
    void readyToExport()
    {
        // The times are in seconds. The first beat ends on a half frame at 25 fps and the second
        // has no speaker, and the timecode tests rely on both.
        model.detail =
            loadedDetail(storyDetail(storyA, {storyBeat(1, u"We met in Paris."_s, u"Anna"_s, 1, 3.5),
                                              storyBeat(2, u"It rained."_s, {}, 4, 6)}));
        chooseEditor(Target::premiere);
        // The settings count as resolved for this project from the start, so a test can hold back
        // the settings read and still have an editor that may be used.
        state.setExportSettingsResolution(AudioExportSettingsResolutionState::resolved(exportProject));
        snapshot = exportSnapshot(storyA, Target::premiere);
    }

    // Story A's timeline is ready for Premiere, the editor chosen, when the stage opens.
    ExportHost &openOnAReadyTimeline()
    {
        // The order matters. The timeline is made ready before open(), so the host finds it there
        // and asks for no save panel by itself. Opening also reads the project's settings, so the
        // editor is chosen again afterwards, and the last turn brings the host's summary up to
        // date.
        readyToExport();
        model.narrative = readyExport(storyA, Target::premiere);
        ExportHost &stage = open();
        chooseEditor(Target::premiere);
        test::finishTurn();
        return stage;
    }

    void publishExport(NarrativeFCPXMLExportState export_)
    {
        // Replaces the state first and publishes after, so the host sees one change while it is
        // open. This is the way to test a timeline that arrives, as against one that was there on
        // opening.
        model.narrative = std::move(export_);
        model.publish();
        settle();
    }

    AudioWorkspaceRouteController route;
    TimelineImportOwner importOwner{false, nullptr};
    // Members are destroyed in reverse order, so the host, declared last, goes before the route
    // and the import owner its context points to. Keep it last.
    std::unique_ptr<ExportHost> presenter;
};

// The service's preview of a 30 fps sequence, with or without its first timecode (non-drop).
TimelinePreview previewAt30(std::optional<qint64> start)
{
    TimelinePreview preview;
    preview.response.dialect = u"xmeml"_s;
    preview.response.timebase = 30;
    preview.response.fps = 30;
    preview.response.sequenceTimecodeFrame = start;
    // The drop-frame flag is filled only together with a start frame. Without a start both stay
    // unset, which is the case where the tab has to look elsewhere for its first timecode.
    if (start)
        preview.response.sequenceTimecodeDropFrame = false;
    return preview;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. Each test builds its own StageWorld, so the fakes'
// recorded calls start from nothing in each row. The clipboard is shared by the whole process, so
// a test writes to it before reading it.
class AudioExportStageTest : public QmlTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void theStoryTaskKeepsAVersionSelected()
    {
        StageWorld world;
        // Stands in for a service that begins loading when asked. The check for idle keeps the
        // second call, made once the detail is loaded, from throwing the world back to loading.
        world.model.onEnsure = [&world](bool) {
            if (world.model.detail.kind == AudioStoryDetailState::Kind::idle) {
                world.model.detail = {AudioStoryDetailState::Kind::loading, storyA, {}};
                world.model.publish();
            }
        };
        world.open();
        // One call only: the loading state published from inside the first call does not start the
        // task again. The argument is false when the stage asks by itself and true when the user
        // retries, as retryAndCreateStory shows.
        QCOMPARE(world.model.ensureCalls, QList<bool>{false});
        QCOMPARE(world.model.detail.kind, AudioStoryDetailState::Kind::loading);

        // The loaded detail changes the readiness, which runs the task once more.
        world.model.detail = loadedDetail(storyDetail(storyA));
        world.model.publish();
        world.settle();
        QCOMPARE(world.model.ensureCalls, (QList<bool>{false, false}));

        // The buffer is no part of what the task depends on, so changing it must leave the count
        // at two.
        world.presentation.selectExportBuffer(1.0);
        world.settle();
        QCOMPARE(world.model.ensureCalls.size(), 2);
    }

    void theSettingsTaskRunsOnEntryAndWhenItsIdentityChanges()
    {
        StageWorld world;
        world.open();
        // Opening reads the settings exactly once, for the open project, and the saved answer
        // becomes the selected editor.
        QCOMPARE(world.exportAPI->settingsReads, QList<QUuid>{exportProject});
        QCOMPARE(world.state.exportDestinationSelection(),
                 AudioExportDestinationSelection::selected(Target::premiere));

        // The project stays the same and only the session changes. A second read shows that the
        // session belongs to the task's identity as well.
        world.model.session = 2;
        world.model.publish();
        world.settle();
        QCOMPARE(world.exportAPI->settingsReads.size(), 2);
    }

    void aProjectChangeResetsBeforeTheSettingsAreReadAgain()
    {
        StageWorld world;
        world.open();
        // Dirties both things that the reset has to clear, then holds the next settings read so
        // that the state between the reset and the answer can be looked at.
        world.state.setSendsExportToConnector(true);
        world.importOwner.setSubmissionPending(true);
        world.exportAPI->holdSettings = true;

        world.model.project = otherProject;
        world.model.publish();
        // Only the current turn is finished here, not the tasks. The two checks below would also
        // pass after a late reset if settle() came first, and the order named by the test would go
        // unproved.
        test::finishTurn();
        QVERIFY(!world.state.sendsExportToConnector());
        QVERIFY(!world.importOwner.isSubmissionPending());
        world.settle();
        // With the answer held, the resolution already names the new project, so nothing resolved
        // for the old one can be taken as valid in the meantime.
        QCOMPARE(world.state.exportSettingsResolution(),
                 AudioExportSettingsResolutionState::resolving(otherProject));
        world.exportAPI->release();
        QVERIFY(QTest::qWaitFor([&] {
            return world.state.exportSettingsResolution() ==
                   AudioExportSettingsResolutionState::resolved(otherProject);
        }));
        // The selection is tagged with the project it was made for. Delivery depends on that tag,
        // as the row with an editor chosen for another project shows.
        QCOMPARE(world.state.exportDestinationSelectionProjectID(), std::optional(otherProject));
    }

    void aReadyExportIsDeliveredOnceByItself_data()
    {
        // The variant picks the one step that the test changes, and 0 changes none. The panels
        // column is how many times a save panel must have been asked for by the end.
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("panels");
        QTest::newRow("ready for the chosen editor") << 0 << 1;
        QTest::newRow("ready for another editor") << 1 << 0;
        QTest::newRow("editor chosen for another project") << 2 << 0;
        QTest::newRow("story still loading") << 3 << 0;
        // Being ready is not enough: only the change to ready while the stage is open counts.
        // Without this rule, returning to the stage would bring up a save panel unasked.
        QTest::newRow("already ready when the stage opens") << 4 << 0;
        // The second publication carries an equal state, so it must not count as a new arrival:
        // one panel, not two.
        QTest::newRow("the same state published again") << 5 << 1;
    }
    void aReadyExportIsDeliveredOnceByItself()
    {
        QFETCH(int, variant);
        QFETCH(int, panels);
        StageWorld world;
        world.exportAPI->holdSettings = true; // the saved settings never arrive
        world.readyToExport();
        if (variant == 4)
            world.model.narrative = readyExport(storyA, Target::premiere);
        world.open();
        // Opening comes first, then the choice, and the variants that spoil the conditions follow,
        // all before the publication. The host judges a timeline as it arrives, so a condition
        // changed later would test nothing.
        world.chooseEditor(Target::premiere);
        if (variant == 2)
            world.state.setExportDestinationSelectionProjectID(otherProject);
        if (variant == 3)
            world.model.detail = {AudioStoryDetailState::Kind::loading, storyA, {}};
        // In variant 1 the payload is for Final Cut while Premiere is chosen, so nothing is
        // delivered. In variant 4 the same ready state was already there at opening, so this
        // publication brings nothing new.
        world.publishExport(readyExport(storyA, variant == 1 ? Target::finalCut : Target::premiere));
        if (variant == 5)
            world.publishExport(readyExport(storyA, Target::premiere));
        QCOMPARE(world.panel->requests.size(), panels);
    }

    void thePrimaryButtonPreparesAndDelivers()
    {
        StageWorld world;
        world.exportAPI->holdSettings = true;
        world.readyToExport();
        // A buffer chosen before opening has to reach the export call unchanged; 1.5 appears again
        // in the expected call below.
        world.presentation.selectExportBuffer(1.5);
        ExportHost &stage = world.open();
        world.chooseEditor(Target::premiere);
        // Leaves a message from an earlier delivery, so that the check after prepareExport()
        // proves that a new preparation clears it.
        world.presentation.recordDelivery(u"Earlier"_s, std::nullopt);
        test::finishTurn();

        QCOMPARE(stage.summary().actionState, u"idle"_s);
        stage.prepareExport();
        QCOMPARE(world.model.exportCalls.size(), 1);
        // No frame rate was chosen in this test, so the call carries 25, and it is for the loaded
        // story, the chosen editor and the buffer set above.
        QCOMPARE(world.model.exportCalls.first(),
                 (FakeExportSeam::ExportCall{storyA, Target::premiere, 25.0, 1.5, false, {}}));
        QVERIFY(!world.presentation.deliveryMessage());

        world.panel->answer = std::optional<QUrl>(); // the user cancels the save panels
        // The arrival delivers by itself and asks for the first panel. Since the user cancels, the
        // timeline stays ready, and the button can ask again: one request, then two.
        world.publishExport(readyExport(storyA, Target::premiere));
        QCOMPARE(world.panel->requests.size(), 1);
        stage.deliverPreparedExport();
        world.settle();
        QCOMPARE(world.panel->requests.size(), 2);

        // Cancelling reaches the model as a single reset with true.
        stage.cancelPreparation();
        QCOMPARE(world.model.resetCalls, QList<bool>{true});
    }

    // The prepared timeline belongs to the editor it was made for: once another is chosen, the
    // primary button prepares that one's and never hands over the first.
    void anotherEditorGetsItsOwnTimeline()
    {
        StageWorld world;
        world.exportAPI->holdSettings = true;
        world.readyToExport();
        ExportHost &stage = world.open();
        world.chooseEditor(Target::premiere);
        world.panel->answer = std::optional<QUrl>();
        world.publishExport(readyExport(storyA, Target::premiere));
        world.settle();
        // Remembers the count instead of assuming it, since what matters is that it does not grow
        // after the editor changes.
        const qsizetype panels = world.panel->requests.size();

        world.chooseEditor(Target::finalCut);
        test::finishTurn();
        // The model still holds the timeline that is ready for Premiere. The summary is idle all
        // the same, because readiness is judged against the editor chosen now.
        QCOMPARE(stage.summary().actionState, u"idle"_s);
        QCOMPARE(stage.summary().primaryTitle, u"Prepare FCPXML"_s);
        // Calls the delivery directly, past the button, to show that the host itself refuses a
        // payload made for another editor and does not rely on the button's state.
        stage.deliverPreparedExport();
        world.settle();
        QCOMPARE(world.panel->requests.size(), panels);
        stage.prepareExport();
        QCOMPARE(world.model.exportCalls.size(), 1);
        QCOMPARE(world.model.exportCalls.first().target, Target::finalCut);
    }

    void retryAndCreateStory()
    {
        StageWorld world;
        ExportHost &stage = world.open();
        stage.retryStoryLoading();
        // A retry asks for the story with true, unlike the calls the stage makes by itself.
        QCOMPARE(world.model.ensureCalls.last(), true);
        // Starts from the other origin, so that the check for explicit_ below proves that
        // createStory() set it.
        world.route.setSelectionOrigin(AudioWorkspaceRouteController::SelectionOrigin::lifecycle);
        stage.createStory();
        QCOMPARE(world.route.selectedStage(), AudioWorkspaceStage::compose);
        QCOMPARE(world.route.selectionOrigin(), AudioWorkspaceRouteController::SelectionOrigin::explicit_);
    }

    void choicesOfEditorAndRateAreSaved()
    {
        StageWorld world;
        // The project has no saved settings, so what is written afterwards comes from the choices
        // made here and from the defaults.
        world.exportAPI->settingsAnswer = std::optional<AudioExportSettings>();
        ExportHost &stage = world.open();

        stage.selectExportTarget(u"resolve"_s);
        QCOMPARE(world.presentation.selectedDeliveryTarget(), Target::resolve);
        // The write is made by a task, so it is awaited. The choice itself shows in the
        // presentation at once.
        QVERIFY(QTest::qWaitFor([&] { return world.exportAPI->written.size() == 1; }));
        // The whole record is written for each choice: choosing the editor writes the default rate
        // of 25 with it, and choosing the rate later keeps Resolve.
        QCOMPARE(world.exportAPI->written.last(),
                 (AudioExportSettings{exportProject, AudioExportDestination::resolve(), 25}));

        // The argument is a position in the list of rates, not a rate; position 3 is 29.97.
        stage.selectFrameRate(3);
        QCOMPARE(world.presentation.selectedExportFPS(), std::optional(29.97));
        test::finishTurn();
        QCOMPARE(stage.settingsPanel().originText, u"Selected / saved"_s);
        QVERIFY(QTest::qWaitFor([&] { return world.exportAPI->written.size() == 2; }));
        QCOMPARE(world.exportAPI->written.last(),
                 (AudioExportSettings{exportProject, AudioExportDestination::resolve(), 29.97}));

        // The buffer is chosen by position too, and position 1 is 0.3. It is no part of the saved
        // record, so the number of writes stays at two.
        stage.selectBuffer(1);
        QCOMPARE(world.presentation.selectedExportBuffer(), 0.3);
        // A write that must not happen cannot be awaited, so the loop runs for a short while to
        // let a wrong one show itself.
        QTest::qWait(20);
        QCOMPARE(world.exportAPI->written.size(), 2);
    }

    void aStaleSideFileCanBeExportedFromTheSavedVersion()
    {
        StageWorld world;
        world.readyToExport();
        // The file request is answered with an error that says the source is stale. The host must
        // tell this error from others, since it offers a way on where a plain failure does not.
        world.exportAPI->fileAnswer = std::unexpected(APICallError(AudioExportStaleSource{storyA, 1, 2}));
        ExportHost &stage = world.open();

        stage.deliverAdditionalFile(u"srt"_s);
        QVERIFY(QTest::qWaitFor([&] { return stage.additionalFiles().showsStaleNotice; }));
        // The two outcomes exclude each other: a stale source shows the notice and no failure.
        QVERIFY(!stage.additionalFiles().showsFailure);

        // Repeats the request without naming the kind, so the host must remember that it was srt.
        // Only allowStale differs, and the rate is still 25. The answer set above is not changed,
        // so the test looks at the request alone.
        stage.exportSavedAdditionalVersion();
        QVERIFY(QTest::qWaitFor([&] { return world.exportAPI->fileRequests.size() == 2; }));
        const auto &again = world.exportAPI->fileRequests.last();
        QCOMPARE(again.kind, AudioExportAdditionalFile::srt);
        QVERIFY(again.allowStale);
        QCOMPARE(again.fps, 25.0);
    }

    void timecodesAreCopiedWithAMarkThatFades()
    {
        StageWorld world;
        world.readyToExport();
        ExportHost &stage = world.open();
        QClipboard *clipboard = QGuiApplication::clipboard();

        // The first beat ends at frame 88, which is 3 × 25 + 13, hence 00:00:03:13. Its duration
        // of 2.5 s is told in whole seconds as 0:03. The second beat has no speaker, and its empty
        // column is kept so that the columns still line up.
        stage.copyAllTimecodes();
        test::finishTurn();
        // 3.5 s is frame 87.5 at 25: its nearest frame, the later on the tie.
        QCOMPARE(clipboard->text(), u"#\tSpeaker\tText\tIN\tOUT\tDuration\n"
                                    u"1\tAnna\tWe met in Paris.\t00:00:01:00\t00:00:03:13\t0:03\n"
                                    u"2\t\tIt rained.\t00:00:04:00\t00:00:06:00\t0:02"_s);
        QVERIFY(stage.timecodes().copyAllCopied);

        // Two rows are copied one after the other. The clipboard keeps the second, and the mark
        // must move with it, since only one beat can be marked at a time.
        stage.copyBeatTimecode(0);
        stage.copyBeatTimecode(1);
        test::finishTurn();
        // The missing speaker leaves an empty field between the bars instead of dropping out, so
        // the text has the same number of fields for every beat.
        QCOMPARE(clipboard->text(), u"00:00:04:00 - 00:00:06:00 |  | It rained."_s);
        const auto copied = [&](int row) {
            return stage.timecodeRows()
                ->data(stage.timecodeRows()->index(row), AudioExportTimecodeRowListModel::copiedRole)
                .toBool();
        };
        QVERIFY(!copied(0) && copied(1));
        QCOMPARE(stage.timecodeRows()->data(stage.timecodeRows()->index(0),
                                            AudioExportTimecodeRowListModel::inLineRole),
                 QVariant(u"IN  00:00:01:00"_s));
        // In Russian the table's lines say so in Russian; the copied table keeps its English header,
        // as the editors read it.
        world.settings.setLocale(TavlinPresentationLocale::ru);
        test::finishTurn();
        const auto line = [&](int role) {
            return stage.timecodeRows()->data(stage.timecodeRows()->index(1), role).toString();
        };
        // The labels are padded to one width in each language, so that the timecodes stand under
        // each other: four characters for IN and OUT, six for the Russian pair.
        QCOMPARE(line(AudioExportTimecodeRowListModel::inLineRole), u"ВХОД  00:00:04:00"_s);
        QCOMPARE(line(AudioExportTimecodeRowListModel::outLineRole), u"ВЫХОД 00:00:06:00"_s);
        stage.copyAllTimecodes();
        test::finishTurn();
        QVERIFY(clipboard->text().startsWith(u"#\tSpeaker\tText\tIN\tOUT\tDuration\n"_s));
        world.settings.setLocale(TavlinPresentationLocale::en);

        // Both marks go out by themselves after a time, without another call, so the test waits
        // for up to three seconds for each.
        QVERIFY(QTest::qWaitFor([&] { return !world.state.copiedExportBeatID(); }, 3000));
        QVERIFY(QTest::qWaitFor([&] { return !world.state.copiedAllExportTimecodes(); }, 3000));
    }

    // A timeline whose sequence starts at 01:00:00:00, or a drop-frame one that starts three seconds
    // before midnight: the tab shows, and copies, the editor's own timecodes of each beat, as times
    // of day that start again from 00:00:00;00 past midnight.
    void theTimecodesTabCountsFromTheSequenceStart_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<bool>("dropFrame");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("copied");
        // At 30 fps an hour is 3600 × 30 = 108000 frames. The first beat ends 3.5 × 30 = 105
        // frames in, which is three seconds and 15 frames, so its OUT is 01:00:03:15.
        QTest::newRow("an hour in") << qint64(108000) << false
                                    << QStringList{u"IN  01:00:01:00"_s, u"OUT 01:00:03:15"_s,
                                                   u"IN  01:00:04:00"_s, u"OUT 01:00:06:00"_s}
                                    << u"01:00:01:00 - 01:00:03:15 | Anna | We met in Paris."_s;
        // 23:59:57;00 at 29.97 drop-frame: frame 2589318 of the day's 2589408.
        QTest::newRow("past midnight, drop-frame")
            << qint64(2589318) << true
            << QStringList{u"IN  23:59:58;00"_s, u"OUT 00:00:00;15"_s, u"IN  00:00:01;00"_s,
                           u"OUT 00:00:03;00"_s}
            << u"23:59:58;00 - 00:00:00;15 | Anna | We met in Paris."_s;
    }
    // In the drop-frame row midnight is 90 frames after the start. The first beat begins at 1 s,
    // about frame 30, so 60 frames before midnight: 23:59:58;00. It ends at 3.5 s, 104.9 rounded
    // to frame 105, so 15 past midnight: 00:00:00;15. The second beat, frames 120 to 180, gives
    // 00:00:01;00 and 00:00:03;00.
    void theTimecodesTabCountsFromTheSequenceStart()
    {
        QFETCH(qint64, start);
        QFETCH(bool, dropFrame);
        QFETCH(QStringList, lines);
        QFETCH(QString, copied);
        TimelinePreview preview = previewAt30(start);
        if (dropFrame) {
            // The timebase stays at 30 while the true rate is 30000/1001. Seconds turn into frames
            // by the true rate and frames into labels by the timebase, so both are needed.
            preview.response.fps = 30000.0 / 1001.0;
            preview.response.ntsc = true;
            preview.response.sequenceTimecodeDropFrame = true;
        }
        StageWorld world;
        world.readyToExport();
        world.model.timeline = TimelinePreviewState::loaded(preview);
        ExportHost &stage = world.open();
        stage.setExportMode(u"timecodes"_s);
        test::finishTurn();

        QuickViewWindow view(QSize(1000, 1600));
        QVERIFY2(view.show("AudioExportStage", {{u"presenter"_s, QVariant::fromValue(&stage)}}, 960),
                 qPrintable(view.error()));
        // The table comes into being some time after the mode changes, so its item is awaited
        // before anything is read from it.
        QVERIFY(QTest::qWaitFor([&] { return view.item(u"audio-export-timecodes-table"_s) != nullptr; }));
        QStringList shown;
        // Walks the visual children and keeps the texts that start with IN or OUT. Hidden items
        // are passed over, because QML may hold texts that are not on show. It is a std::function
        // so that it can call itself.
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            const QString text = item->property("text").toString();
            if (item->isVisible() && (text.startsWith(u"IN "_s) || text.startsWith(u"OUT "_s)))
                shown.append(text);
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        // The rows may appear one by one, so the walk is repeated until there are four lines, an
        // IN and an OUT for two beats. The list is cleared on each try, or lines found earlier
        // would be counted again.
        QVERIFY(QTest::qWaitFor([&] {
            shown.clear();
            collect(view.item(u"audio-export-timecodes-table"_s));
            return shown.size() == 4;
        }));
        QCOMPARE(shown, lines);

        // The copied text is checked beside the drawn one, so that the two cannot count from
        // different starts.
        stage.copyBeatTimecode(0);
        test::finishTurn();
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    // The heading names the mode on show, in either language; the picker keeps both modes' names.
    void theHeadingNamesTheModeOnShow_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::addColumn<QString>("montage");
        QTest::addColumn<QString>("timecodes");
        QTest::newRow("en") << TavlinPresentationLocale::en << u"Montage"_s << u"Timecodes"_s;
        QTest::newRow("ru") << TavlinPresentationLocale::ru << u"Монтаж"_s << u"Таймкоды"_s;
    }
    void theHeadingNamesTheModeOnShow()
    {
        QFETCH(TavlinPresentationLocale, locale);
        QFETCH(QString, montage);
        QFETCH(QString, timecodes);
        StageWorld world;
        // The language is set before opening, and the row then gives the names both for the
        // heading and for the picker's segments.
        world.settings.setLocale(locale);
        world.readyToExport();
        ExportHost &stage = world.open();
        test::finishTurn();
        QuickViewWindow view(QSize(1000, 1600));
        QVERIFY2(view.show("AudioExportStage", {{u"presenter"_s, QVariant::fromValue(&stage)}}, 960),
                 qPrintable(view.error()));
        // Looks the item up on each call, so that it reads the title as it stands after a change
        // of mode.
        const auto heading = [&] {
            return view.item(u"audio-export-mode-title"_s)->property("text").toString();
        };
        QCOMPARE(heading(), montage);

        stage.setExportMode(u"timecodes"_s);
        QVERIFY(QTest::qWaitFor([&] { return view.item(u"audio-export-timecodes-table"_s) != nullptr; }));
        QCOMPARE(heading(), timecodes);
        QStringList segments;
        // Collects from the picker only the visible texts equal to one of the two mode names, so
        // any other text in it does not matter.
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            const QString text = item->property("text").toString();
            if (item->isVisible() && (text == montage || text == timecodes))
                segments.append(text);
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        collect(view.item(u"audio-export-mode"_s));
        // Asked while the timecodes are on show: the heading has changed, but the picker must
        // still offer the way back by name.
        QVERIFY2(segments.contains(montage) && segments.contains(timecodes),
                 qPrintable(segments.join(u", ")));

        stage.setExportMode(u"montage"_s);
        QVERIFY(QTest::qWaitFor([&] { return heading() == montage; }));
    }

    // Where the service's preview does not say where the sequence starts, the tab counts from the
    // timeline's own first timecode as read on this machine; the preview's start comes first.
    void theTimecodesTabFallsBackToTheTimelinesOwnStart_data()
    {
        // The two starts differ on purpose, one hour in the preview and two hours on this machine,
        // so the first IN line tells which of them was used.
        QTest::addColumn<std::optional<qint64>>("previewStart");
        QTest::addColumn<std::optional<SequenceTimecode>>("localStart");
        QTest::addColumn<QString>("firstIn");
        QTest::newRow("the preview's start")
            << std::optional<qint64>(108000) << std::optional(SequenceTimecode{216000, 30, false})
            << u"IN  01:00:01:00"_s;
        // 216000 frames at 30 fps are 7200 s, so a beat that starts at 1 s reads 02:00:01:00. With
        // neither start the count begins at zero.
        QTest::newRow("none in the preview")
            << std::optional<qint64>() << std::optional(SequenceTimecode{216000, 30, false})
            << u"IN  02:00:01:00"_s;
        QTest::newRow("none at all") << std::optional<qint64>() << std::optional<SequenceTimecode>()
                                     << u"IN  00:00:01:00"_s;
    }
    void theTimecodesTabFallsBackToTheTimelinesOwnStart()
    {
        QFETCH(std::optional<qint64>, previewStart);
        QFETCH(std::optional<SequenceTimecode>, localStart);
        StageWorld world;
        world.readyToExport();
        // Both sources are in place before opening. The preview counts as loaded in all rows, so
        // an absent start is an answer without one, not an answer still to come.
        world.model.timeline = TimelinePreviewState::loaded(previewAt30(previewStart));
        world.model.localStart = localStart;
        ExportHost &stage = world.open();
        stage.setExportMode(u"timecodes"_s);
        test::finishTurn();
        // QTEST compares with the column of the current row by its name, which is why firstIn is
        // not fetched above.
        QTEST(stage.timecodeRows()
                  ->data(stage.timecodeRows()->index(0), AudioExportTimecodeRowListModel::inLineRole)
                  .toString(),
              "firstIn");
    }

    // Where the export is made the stage says that the editor's music is not part of the story,
    // from the timeline as read on this machine, in either language and from either dialect;
    // without music it says nothing.
    void theStageSaysTheMusicBedIsNotPartOfTheStory_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("notice");
        // The same story is given in both dialects, and the language changes only the wording: the
        // track name A2 stays as it is.
        QTest::newRow("music on A2") << u"client-two-system.fcpxml"_s << false
                                     << u"Music on A2 is not part of the story"_s;
        QTest::newRow("music on A2, in Russian")
            << u"client-two-system.fcpxml"_s << true << u"Музыка на A2 не входит в историю"_s;
        QTest::newRow("no music role") << u"client-two-system.xml"_s << false << QString();
        // XMEML names no roles: the bed's clip item says it is music by its name, on A2.
        QTest::newRow("music named in XMEML")
            << u"levels-bed.xml"_s << false << u"Music on A2 is not part of the story"_s;
    }
    void theStageSaysTheMusicBedIsNotPartOfTheStory()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, russian);
        QFETCH(QString, notice);
        QFile file(test::fixturePath(u"timelines/structures/"_s + fixture));
        QVERIFY(file.open(QIODevice::ReadOnly));
        StageWorld world;
        world.readyToExport();
        // The timeline is handed over as the raw bytes of the file, so the host's notice comes
        // from reading real XML and not from a prepared answer.
        world.model.localXML = file.readAll();
        world.settings.setLocale(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
        ExportHost &stage = world.open();
        test::finishTurn();
        // The host's text is checked first and the drawn one after, so a failure tells whether the
        // reading or the QML is at fault.
        QCOMPARE(stage.musicBedNotice(), notice);

        QuickViewWindow view(QSize(1000, 1600));
        QVERIFY2(view.show("AudioExportStage", {{u"presenter"_s, QVariant::fromValue(&stage)}}, 960),
                 qPrintable(view.error()));
        // The item is expected even in the row without music. It is then hidden with an empty
        // text, not missing, so its visibility can be compared in all rows.
        QVERIFY(QTest::qWaitFor([&] { return view.item(u"audio-export-music-bed-notice"_s) != nullptr; }));
        QQuickItem *shown = view.item(u"audio-export-music-bed-notice"_s);
        QCOMPARE(shown->property("text").toString(), notice);
        QCOMPARE(shown->isVisible(), !notice.isEmpty());
    }

    // Where the export is made the stage names the story's fragments under which the mix of the
    // timeline sounds nothing (here from 4 s to 8 s, and past 12 s), in either language: no export
    // carries them. A fragment over sound, partly or wholly, is not named, nor is any while it is
    // not known where the mix sounds.
    void theStageNamesTheFragmentsTheTimelineIsSilentUnder_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("anotherSilent");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("notice");
        QTest::newRow("one fragment")
            << true << false << false
            << u"Fragment 2 is not part of the story: the timeline is silent under it"_s;
        QTest::newRow("one fragment, in Russian")
            << true << false << true << u"Фрагмент 2 не входит в историю: в таймлайне под ним тишина"_s;
        QTest::newRow("two fragments")
            << true << true << false
            << u"Fragments 2, 5 are not part of the story: the timeline is silent under them"_s;
        QTest::newRow("two fragments, in Russian")
            << true << true << true << u"Фрагменты 2, 5 не входят в историю: в таймлайне под ними тишина"_s;
        // Two beats would lie in silence here if an unknown mix were taken for a silent one, so
        // the empty notice proves that the two are kept apart.
        QTest::newRow("not known yet") << false << true << false << QString();
    }
    void theStageNamesTheFragmentsTheTimelineIsSilentUnder()
    {
        QFETCH(bool, known);
        QFETCH(bool, anotherSilent);
        QFETCH(bool, russian);
        QFETCH(QString, notice);
        StageWorld world;
        world.readyToExport();
        // Sound lies at 0 to 4 s and 8 to 12 s. Beat 1 is wholly over it and beat 2, 4 to 6 s,
        // wholly outside. Beat 3 reaches 0.04 s into the second stretch and beat 4 starts 0.1 s
        // before the first one ends, so neither is named.
        QList<AudioStoryBeat> beats{
            storyBeat(1, u"We met in Paris."_s, u"Anna"_s, 1, 3.5), storyBeat(2, u"It rained."_s, {}, 4, 6),
            storyBeat(3, u"All week."_s, {}, 6, 8.04), storyBeat(4, u"And then the sun."_s, {}, 3.9, 4.5)};
        // Beat 5 starts exactly where the last sound ends. Touching the edge is not overlapping,
        // so it is named along with beat 2.
        if (anotherSilent)
            beats.append(storyBeat(5, u"The end."_s, {}, 12, 13));
        world.model.detail = loadedDetail(storyDetail(storyA, beats));
        // The stretches are left unset when they are not known, and no notice may then be shown.
        if (known)
            world.model.heard = {{0, 4}, {8, 12}};
        world.settings.setLocale(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
        ExportHost &stage = world.open();
        test::finishTurn();
        QCOMPARE(stage.silentFragmentsNotice(), notice);

        QuickViewWindow view(QSize(1000, 1600));
        QVERIFY2(view.show("AudioExportStage", {{u"presenter"_s, QVariant::fromValue(&stage)}}, 960),
                 qPrintable(view.error()));
        QVERIFY(
            QTest::qWaitFor([&] { return view.item(u"audio-export-silent-fragments-notice"_s) != nullptr; }));
        QQuickItem *shown = view.item(u"audio-export-silent-fragments-notice"_s);
        QCOMPARE(shown->property("text").toString(), notice);
        QCOMPARE(shown->isVisible(), !notice.isEmpty());
    }

    void theStageShowsEveryStateOfThePrimaryAction_data()
    {
        // The state is a position in the list of export states built in the test, so the rows and
        // that list have to be kept in the same order.
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("identifier");
        QTest::newRow("idle") << 0 << u"audio-export-primary"_s;
        QTest::newRow("ready") << 1 << u"audio-export-primary"_s;
        QTest::newRow("reconnect required") << 2 << u"audio-export-reconnect-timeline"_s;
        QTest::newRow("recovery") << 3 << u"audio-export-without-unmapped"_s;
        QTest::newRow("no editor") << 4 << u"audio-export-primary-unavailable"_s;
        // Loading and failed are checked only by the summary card being there; no button of their
        // own is asked for.
        QTest::newRow("loading") << 5 << u"audio-export-summary"_s;
        QTest::newRow("failed") << 6 << u"audio-export-summary"_s;
    }
    void theStageShowsEveryStateOfThePrimaryAction()
    {
        QFETCH(int, state);
        QFETCH(QString, identifier);
        StageWorld world;
        // The settings read is held, so that it cannot replace the editor chosen below, or the
        // lack of one in state 4.
        world.exportAPI->holdSettings = true;
        world.readyToExport();
        world.panel->answer = std::optional<QUrl>();
        // Gives the stage one source file that has to be found again. The button for adding a
        // folder is among the items expected in all states.
        world.model.mediaSources = {LocalMediaReference{}};
        world.model.mediaSources.first().state = LocalMediaAvailability::needsRelink;
        // A recovery with a partial export available: beat 2 has an angle that could not be
        // mapped, and the stage offers to go on without it.
        AudioExportMulticamFailure multicam;
        multicam.storyID = storyA;
        multicam.partialAvailable = true;
        multicam.beats = {{2, u"angle"_s}};
        const QList<NarrativeFCPXMLExportState> states{
            {},
            readyExport(storyA, Target::premiere),
            {ExportKind::reconnectRequired, storyA, {}, {}},
            {ExportKind::recoveryRequired, storyA, {}, AudioExportRecoveryFailure(multicam)},
            {},
            {ExportKind::loading, storyA, {}, {}},
            {ExportKind::failed, storyA, {}, {}}};
        // States 0 and 4 share the empty export. What sets 4 apart is the editor selection,
        // withdrawn after the stage has opened.
        world.model.narrative = states.at(state);
        ExportHost &stage = world.open();
        world.chooseEditor(Target::premiere);
        if (state == 4)
            world.state.setExportDestinationSelection(
                AudioExportDestinationSelection::requiresExplicitSelection());
        test::finishTurn();

        QuickViewWindow view(QSize(1000, 1600));
        QVERIFY2(view.show("AudioExportStage", {{u"presenter"_s, QVariant::fromValue(&stage)}}, 960),
                 qPrintable(view.error()));
        // All names but the last must be found whatever the primary action is doing; the last is
        // the one that the row expects for its state.
        for (const QString &name :
             {u"audio-export-loaded"_s, u"audio-export-mode"_s, u"audio-export-source-media-add-folder"_s,
              u"audio-export-story-selector"_s, u"audio-export-target-final-cut"_s,
              u"audio-export-settings"_s, u"audio-export-additional-files"_s, identifier})
            QVERIFY2(view.item(name), qPrintable(name));
        if (state == 3) {
            // Emits the button's signal directly, so the check does not depend on where the button
            // was laid out. The model must get one retry with false and true, the second standing
            // for going on without the unmapped beats.
            QMetaObject::invokeMethod(view.item(identifier), "clicked");
            QCOMPARE(world.model.retryCalls, (QList<std::pair<bool, bool>>{{false, true}}));
        }

        stage.setExportMode(u"timecodes"_s);
        QVERIFY(QTest::qWaitFor([&] { return view.item(u"audio-export-timecodes-table"_s) != nullptr; }));
        // The two modes take each other's place: the montage part is gone from the view, not just
        // covered.
        QVERIFY(!view.item(u"audio-export-montage"_s));
    }

    // The primary button keeps inside the summary card of a narrow window whatever the editor's
    // name makes of its title, in both languages, and its full title stays its accessible name.
    void thePrimaryButtonKeepsInsideItsCard_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::addColumn<int>("width");
        // Stacked under the choices, then beside them in a column of at most 380.
        for (const int width : {520, 700, 800, 960, 1400}) {
            QTest::addRow("en, %d", width) << TavlinPresentationLocale::en << width;
            QTest::addRow("ru, %d", width) << TavlinPresentationLocale::ru << width;
        }
    }
    // A title can overflow at some widths and in one language only, so the geometry is compared in
    // real layouts instead of trusting the bindings.
    void thePrimaryButtonKeepsInsideItsCard()
    {
        QFETCH(TavlinPresentationLocale, locale);
        QFETCH(int, width);
        StageWorld world;
        world.settings.setLocale(locale);
        ExportHost &stage = world.openOnAReadyTimeline();
        // Makes sure that the button carries the title of a ready timeline, since an idle one has
        // another title of another length.
        QCOMPARE(stage.summary().actionState, u"ready"_s);

        QuickViewWindow view(QSize(width + 40, 1600));
        QVERIFY2(view.show("AudioExportStage", {{u"presenter"_s, QVariant::fromValue(&stage)}}, width),
                 qPrintable(view.error()));
        QQuickItem *button = nullptr;
        QQuickItem *card = nullptr;
        // An item can exist before it has a size, so the wait goes on until the button has a
        // width. Only then does settleLayout() bring the rest to rest.
        QTRY_VERIFY((button = view.item(u"audio-export-primary-metal-ring"_s)) &&
                    (card = view.item(u"audio-export-summary"_s)) && button->width() > 0);
        QVERIFY(settleLayout(&view.window));
        // Brings an item's rectangle into scene coordinates, so that items with different parents
        // can be compared.
        const auto frame = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        // Half a pixel is allowed on each side, since layouts may give fractional positions.
        QVERIFY2(
            frame(card).adjusted(-0.5, -0.5, 0.5, 0.5).contains(frame(button)),
            qPrintable(u"button %1 outside card %2"_s.arg(frame(button).right()).arg(frame(card).right())));
        // The drawn title too: it may shorten, never run past the button's face.
        QQuickItem *title = nullptr;
        // Finds the drawn title by its full text. A Text item keeps the whole string in its text
        // property even when it is drawn shortened, so an elided title is still found.
        const std::function<void(QQuickItem *)> find = [&](QQuickItem *item) {
            if (item->inherits("QQuickText") &&
                item->property("text").toString() == stage.summary().primaryTitle)
                title = item;
            for (QQuickItem *child : item->childItems())
                find(child);
        };
        // The search starts from the ring's parent, because the title may be a sibling of the ring
        // and not a child of it.
        find(button->parentItem());
        QVERIFY(title);
        QVERIFY2(
            frame(button).adjusted(-0.5, -0.5, 0.5, 0.5).contains(frame(title)),
            qPrintable(u"title %1 outside button %2"_s.arg(frame(title).right()).arg(frame(button).right())));
        QQuickItem *control = view.item(u"audio-export-primary"_s);
        QVERIFY(control);
        // However the title is drawn, the control must hold it in full.
        QCOMPARE(control->property("title").toString(), stage.summary().primaryTitle);
    }

    // The stage opens on the story the user last worked on in this project, not the newest one the
    // list puts first, and on the delivery method chosen for this project, whatever another project
    // chose; in either language.
    void theStageOpensOnWhatTheUserChoseInThisProject_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::newRow("en") << TavlinPresentationLocale::en;
        QTest::newRow("ru") << TavlinPresentationLocale::ru;
    }
    void theStageOpensOnWhatTheUserChoseInThisProject()
    {
        QFETCH(TavlinPresentationLocale, locale);
        StageWorld world;
        world.settings.setLocale(locale);
        // Each project gets a different story, and this project's is not the first in the list, so
        // neither the list's order nor the other project's memory can pass for the right answer.
        ProjectStoryMemory::remember(exportProject, storyB);
        ProjectStoryMemory::remember(otherProject, storyA);
        world.open();
        // The remembered story is selected outright. The stage does not also ask for a version to
        // be ensured, which might settle on another story.
        QCOMPARE(world.model.selectCalls, QList<QUuid>{storyB});
        QVERIFY(world.model.ensureCalls.isEmpty());
        // The first host goes before the world is set up again, so that it does not react to the
        // changes below.
        world.presenter.reset();

        world.readyToExport();
        // readyToExport() loads story A, so the detail and the snapshot are replaced with story
        // B's afterwards; in the other order they would be overwritten.
        world.model.detail = loadedDetail(storyDetail(storyB));
        world.snapshot = exportSnapshot(storyB, Target::premiere);
        ExportHost &stage = world.open();
        test::finishTurn();
        QuickViewWindow view(QSize(1000, 1600));
        QVERIFY2(view.show("AudioExportStage", {{u"presenter"_s, QVariant::fromValue(&stage)}}, 960),
                 qPrintable(view.error()));
        QQuickItem *picker = view.item(u"audio-export-story-picker"_s);
        QVERIFY(picker);
        // Second is the title of story B in the list of the world.
        QTRY_COMPARE(picker->property("displayText").toString(), u"Second"_s);
        // Gives an empty string while the control does not exist, so that the comparisons below
        // can keep trying instead of failing on a null item.
        const auto method = [&] {
            QQuickItem *control = view.item(u"audio-export-delivery-method"_s);
            return control ? control->property("selected").toString() : QString();
        };
        // With nothing chosen yet for this project, saving a file is the method.
        QTRY_COMPARE(method(), u"file"_s);
        QQuickItem *toEditor = view.item(u"audio-export-delivery-method-editor"_s);
        QVERIFY(toEditor);
        QStringList titles;
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (const QString text = item->property("text").toString(); item->isVisible() && !text.isEmpty())
                titles.append(text);
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        collect(toEditor);
        // The comparison is with the whole list, so the segment must show this one text and
        // nothing more.
        QCOMPARE(titles,
                 QStringList{locale == TavlinPresentationLocale::ru ? u"В редактор"_s : u"To editor"_s});
        stage.setSendsExportToConnector(true);
        QTRY_COMPARE(method(), u"editor"_s);

        // Another project opens the stage anew: its own method, saving a file.
        view.destroyView();
        // The view went first because its QML holds the host as its presenter; the host may be
        // destroyed only after that.
        world.presenter.reset();
        world.model.project = otherProject;
        world.model.detail = {};
        // Forgets the earlier selection, so that the next check sees only what the new opening
        // asked for.
        world.model.selectCalls.clear();
        world.open();
        QCOMPARE(world.model.selectCalls, QList<QUuid>{storyA});
        // The choice made for the first project must not carry over to this one.
        QVERIFY(!world.state.sendsExportToConnector());
        // Back in the first project while the stage is shown, its choice comes back.
        world.model.project = exportProject;
        // This time the host stays open and only the project changes, so the choice must be
        // restored by the running stage and not just on opening.
        world.model.publish();
        test::finishTurn();
        QVERIFY(world.state.sendsExportToConnector());
    }

    // The save of a ready timeline leaves its message in the summary without moving what lies below
    // it: the additional files stay under the pointer, whether the message says saved, saved and
    // opened or failed, stacked or beside the choices, in both languages.
    void aSaveMovesNothingBelowTheSummary_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("outcome"); // 0 saved, 1 saved and opened, 2 failed
        // Three widths, two languages and three outcomes make 18 rows. The width decides whether
        // the summary is stacked or beside the choices, and the language and outcome decide how
        // long the message is.
        for (const int width : {520, 960, 1400}) {
            for (const TavlinPresentationLocale locale :
                 {TavlinPresentationLocale::en, TavlinPresentationLocale::ru}) {
                const char *language = locale == TavlinPresentationLocale::ru ? "ru" : "en";
                QTest::addRow("%s, %d, saved", language, width) << locale << width << 0;
                QTest::addRow("%s, %d, opened", language, width) << locale << width << 1;
                QTest::addRow("%s, %d, failed", language, width) << locale << width << 2;
            }
        }
    }
    void aSaveMovesNothingBelowTheSummary()
    {
        QFETCH(TavlinPresentationLocale, locale);
        QFETCH(int, width);
        QFETCH(int, outcome);
        StageWorld world;
        world.settings.setLocale(locale);
        ExportHost &stage = world.openOnAReadyTimeline();
        QCOMPARE(stage.summary().actionState, u"ready"_s);

        QuickViewWindow view(QSize(width + 40, 1600));
        QVERIFY2(view.show("AudioExportStage", {{u"presenter"_s, QVariant::fromValue(&stage)}}, width),
                 qPrintable(view.error()));
        QQuickItem *files = nullptr;
        QQuickItem *primary = nullptr;
        QTRY_VERIFY((files = view.item(u"audio-export-additional-files"_s)) &&
                    (primary = view.item(u"audio-export-primary"_s)) && files->height() > 0);
        // The positions are taken only after the layout has come to rest, or a late pass of the
        // first layout would look like a move caused by the message.
        QVERIFY(settleLayout(&view.window));
        const auto top = [](QQuickItem *item) { return item->mapToScene(QPointF(0, 0)); };
        const QPointF filesBefore = top(files);
        const QPointF primaryBefore = top(primary);
        // No message item exists before the save. Its later arrival is thus a real change in the
        // card, which has to have room for it already.
        QVERIFY(!view.item(u"audio-export-delivery-message"_s));

        const bool russian = locale == TavlinPresentationLocale::ru;
        const TavlinExportCatalog catalog =
            russian ? TavlinExportCatalog::russianCatalog() : TavlinExportCatalog::englishCatalog();
        // The message of a save also tells the length of the timeline, so the same text is added
        // here to test the layout with a message as long as that.
        const QString length = u' ' + savedTimelineLengthText(21.4, russian);
        // The outcome is recorded straight in the presentation, so no panel or file is needed. A
        // failure has no receipt, while the two successes carry one that tells them apart.
        if (outcome == 2)
            world.presentation.recordDelivery(catalog.deliverySaveFailedText(Target::premiere), std::nullopt);
        else
            world.presentation.recordDelivery(
                (outcome == 1 ? catalog.deliverySavedAndOpenedText(Target::premiere)
                              : catalog.deliverySavedText(Target::premiere)) +
                    length,
                AudioWorkspaceDeliveryReceipt{exportProject, exportAudio, storyA, Target::premiere,
                                              outcome == 1 ? TimelineDeliveryOutcome::savedAndOpened
                                                           : TimelineDeliveryOutcome::saved,
                                              21.4});
        QQuickItem *message = nullptr;
        // Waits until the message takes up space, since comparing earlier would pass before it
        // could have moved anything.
        QTRY_VERIFY((message = view.item(u"audio-export-delivery-message"_s)) && message->height() > 0);
        QVERIFY(settleLayout(&view.window));
        // The positions must be equal, with no tolerance: both the button and the files below it
        // stay where they were.
        QCOMPARE(top(primary), primaryBefore);
        QCOMPARE(top(files), filesBefore);
    }

    // A saved timeline reads as done, not as a warning, and in the language shown now: switching to
    // Russian after the save tells it in Russian.
    void aSavedTimelineIsToldAsDoneInTheShownLanguage()
    {
        StageWorld world;
        world.readyToExport();
        const TavlinExportCatalog en = TavlinExportCatalog::englishCatalog();
        const TavlinExportCatalog ru = TavlinExportCatalog::russianCatalog();
        // The text is recorded in English along with a receipt of the editor and outcome. It is
        // the receipt that lets the stage tell the same result in another language later.
        world.presentation.recordDelivery(
            en.deliverySavedText(Target::premiere),
            AudioWorkspaceDeliveryReceipt{exportProject, exportAudio, storyA, Target::premiere,
                                          TimelineDeliveryOutcome::saved, std::nullopt});
        ExportHost &stage = world.open();
        test::finishTurn();
        QuickViewWindow view(QSize(1000, 1600));
        QVERIFY2(view.show("AudioExportStage", {{u"presenter"_s, QVariant::fromValue(&stage)}}, 960),
                 qPrintable(view.error()));
        QQuickItem *message = nullptr;
        QTRY_VERIFY((message = view.item(u"audio-export-delivery-message"_s)));
        QCOMPARE(message->property("text").toString(), en.deliverySavedText(Target::premiere));
        // The colour is what sets a success apart from a warning here, so it is compared with the
        // theme's own value and not with a fixed one.
        QCOMPARE(message->property("color").value<QColor>(), Theme::currentColors().successForeground);

        world.settings.setLocale(TavlinPresentationLocale::ru);
        // Nothing is recorded again after the switch, so the Russian text can only have been made
        // anew from the receipt.
        QTRY_COMPARE(view.item(u"audio-export-delivery-message"_s)->property("text").toString(),
                     ru.deliverySavedText(Target::premiere));

        // A failed save stays a warning.
        world.presentation.recordDelivery(ru.deliverySaveFailedText(Target::premiere), std::nullopt);
        // Without a receipt the recorded text is shown, and the message takes the warning colour
        // in place of the one for success.
        QTRY_COMPARE(view.item(u"audio-export-delivery-message"_s)->property("text").toString(),
                     ru.deliverySaveFailedText(Target::premiere));
        QCOMPARE(view.item(u"audio-export-delivery-message"_s)->property("color").value<QColor>(),
                 Theme::currentColors().warningForeground);
    }
};

// The class has Q_OBJECT and is defined in a source file, so the moc output has to be included in
// this same file, after the class is complete.
TAVLIN_TEST(AudioExportStageTest)

} // namespace audio_export_stage_test

#include "AudioExportStageTest.moc"
