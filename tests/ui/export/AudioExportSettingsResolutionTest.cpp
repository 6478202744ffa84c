/*
 * Checks how the export stage settles on an editor, a frame rate and an availability. The settings
 * tests run resolveExportSettings over a fake workspace, then compare the state (selection, the
 * project it was made for, resolution) with the presentation (target and rate), since one can
 * change while the other stays. The frame rate and availability tests need no workspace: they fill
 * an AudioExportStageValues and call the deciding function directly. Where a slot has a `_data`
 * partner, Qt Test runs it once for each row.
 */
#include "AudioExportStageFixture.h"

#include "support/TestRegistry.h"
#include "ui/export/AudioExportAvailability.h"
#include "ui/export/AudioExportSettingsResolution.h"
#include "ui/workspace/TimelineImportOwner.h"

#include <limits>

namespace audio_export_settings_resolution_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

using Target = TimelineDeliveryTarget;
using Selection = AudioExportDestinationSelection;
using Resolution = AudioExportSettingsResolutionState;

// The fixture starts at Premiere, which is also the initial editor that these tests expect.
// Starting at Resolve instead lets a test tell an editor that was set from one that was left
// alone.
struct ResolutionWorld : AudioExportStageWorld
{
    ResolutionWorld()
    {
        // Earlier choices of the workspace, so that untouched ones show.
        presentation.selectDeliveryTarget(Target::resolve);
        presentation.selectExportFPS(30);
    }

    // Blocks until the routine ends, with a stop token that can never be triggered. Not for a test
    // that holds the settings answer: nothing could release it and the wait would not end.
    void resolve() { QCoro::waitFor(resolveExportSettings(context(), {})); }
};

AudioExportSettings saved(AudioExportDestination destination, double rate, QUuid project = exportProject)
{
    return {project, std::move(destination), rate};
}

ProjectTimelineSummarySnapshot summary(QUuid project, double fps)
{
    // Only the project and the rate differ between rows, so a summary that is passed over is
    // passed over for one of those two.
    ProjectTimelineSummarySnapshot s;
    s.formatVersion = 1;
    s.projectID = project;
    s.fileID = exportXML;
    s.contextID = exportXML;
    s.displayName = u"Cut"_s;
    s.dialect = u"fcpxml"_s;
    s.durationSeconds = 10;
    s.framesPerSecond = fps;
    s.sourceCount = 1;
    return s;
}

} // namespace

class AudioExportSettingsResolutionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savedSettingsDecideTheEditor_data()
    {
        QTest::addColumn<AudioExportDestination>("destination");
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("selects");
        QTest::addColumn<double>("resultingFPS");
        // The rate the presentation held before, 30, was the user's choice; a rate read back is held as
        // saved.
        QTest::addColumn<HeldExportFrameRate>("held");
        using Held = HeldExportFrameRate;
        // Both halves of the saved settings are usable: the editor replaces Resolve, and 25
        // replaces 30 and is marked as saved.
        QTest::newRow("final cut at 25")
            << AudioExportDestination::finalCut() << 25.0 << true << 25.0 << Held::saved;
        // 23.98 is 0.004 away from 23.976, so the rate stays at 30 as the user's choice. The
        // editor is still taken: an unusable rate does not spoil it.
        QTest::newRow("rate off the standard ones")
            << AudioExportDestination::premiere() << 23.98 << true << 30.0 << Held::chosen;
        // 25 is usable, as the first row shows, yet it is not taken here. Without a usable editor
        // nothing of the saved settings reaches the presentation.
        QTest::newRow("service's unavailable")
            << AudioExportDestination::unavailable() << 25.0 << false << 30.0 << Held::chosen;
        QTest::newRow("unknown word")
            << AudioExportDestination::unknown(u"avid"_s) << 25.0 << false << 30.0 << Held::chosen;
    }
    void savedSettingsDecideTheEditor()
    {
        QFETCH(AudioExportDestination, destination);
        QFETCH(double, rate);
        QFETCH(bool, selects);
        QFETCH(double, resultingFPS);
        QFETCH(HeldExportFrameRate, held);
        ResolutionWorld world;
        // The optional inside the outcome separates three answers: settings, a successful read
        // that found none, and a failure. This is the first of them.
        world.exportAPI->settingsAnswer = std::optional(saved(destination, rate));
        world.resolve();

        // Resolved even when the saved editor cannot be used: the read is over, and only the
        // choice is still open.
        QCOMPARE(world.state.exportSettingsResolution(), Resolution::resolved(exportProject));
        // Holds a target only for the destinations that select one, so it is dereferenced below
        // only where `selects` is true.
        const auto target = deliveryTarget(destination);
        QCOMPARE(world.state.exportDestinationSelection(),
                 selects ? Selection::selected(*target) : Selection::requiresExplicitSelection());
        // A selection carries the project it was made for. With no selection there must be no
        // project either.
        QCOMPARE(world.state.exportDestinationSelectionProjectID(),
                 selects ? std::optional(exportProject) : std::nullopt);
        QCOMPARE(world.presentation.selectedDeliveryTarget(), selects ? *target : Target::resolve);
        QCOMPARE(world.presentation.selectedExportFPS(), std::optional(resultingFPS));
        QCOMPARE(world.presentation.selectedExportFPSHeld(), held);
    }

    void withoutSavedSettingsTheInitialEditorIsChosen_data()
    {
        QTest::addColumn<bool>("configured");
        // The fixture's default settings answer is already a successful read without settings, so
        // this row changes nothing in the world.
        QTest::newRow("no settings saved") << true;
        QTest::newRow("no export settings service") << false;
    }
    void withoutSavedSettingsTheInitialEditorIsChosen()
    {
        QFETCH(bool, configured);
        ResolutionWorld world;
        // Made without an export API. It still needs the open project, or the routine would take
        // the path for no project at all, which ends unresolved.
        FakeExportSeam unconfigured;
        unconfigured.project = exportProject;
        AudioExportStageContext context = world.context();
        if (!configured) {
            // Source and actions are replaced together, so that both sides of the context speak
            // for the same model.
            context.source = &unconfigured;
            context.actions = StageActionsRef<ExportActions>(unconfigured, unconfigured);
        }
        QCoro::waitFor(resolveExportSettings(context, {}));

        // The initial editor counts as a real selection, bound to the project, and replaces the
        // earlier Resolve in the presentation too. The rate of 30 is left as it was.
        QCOMPARE(world.state.exportDestinationSelection(), Selection::selected(Target::premiere));
        QCOMPARE(world.state.exportDestinationSelectionProjectID(), std::optional(exportProject));
        QCOMPARE(world.state.exportSettingsResolution(), Resolution::resolved(exportProject));
        QCOMPARE(world.presentation.selectedDeliveryTarget(), Target::premiere);
        QCOMPARE(world.presentation.selectedExportFPS(), std::optional(30.0));
    }

    void aFailedReadAsksForAnExplicitChoice()
    {
        ResolutionWorld world;
        // Set beforehand so that the failure has a selection to withdraw. Without it the checks
        // below would also hold for a routine that did nothing to the selection.
        world.chooseEditor(Target::finalCut);
        world.exportAPI->settingsAnswer = std::unexpected(APICallError(APIError::invalidResponse));
        world.resolve();
        QCOMPARE(world.state.exportSettingsResolution(), Resolution::unavailable(exportProject));
        QCOMPARE(world.state.exportDestinationSelection(), Selection::requiresExplicitSelection());
        QCOMPARE(world.state.exportDestinationSelectionProjectID(), std::nullopt);
        // Only the confirmed choice in the state is withdrawn. The presentation goes on showing
        // Final Cut.
        QCOMPARE(world.presentation.selectedDeliveryTarget(), Target::finalCut);
    }

    void withoutAProjectTheInitialEditorIsChosenUnresolved()
    {
        ResolutionWorld world;
        world.model.project.reset();
        world.resolve();
        QCOMPARE(world.state.exportDestinationSelection(), Selection::selected(Target::premiere));
        // The editor is selected but bound to no project, and the resolution stays unresolved, so
        // a project opened later is not taken as settled already.
        QCOMPARE(world.state.exportDestinationSelectionProjectID(), std::nullopt);
        QCOMPARE(world.state.exportSettingsResolution(), Resolution::unresolved());
        QCOMPARE(world.presentation.selectedDeliveryTarget(), Target::premiere);
        // With no project there is nothing to ask the service about, so no read may be sent.
        QVERIFY(world.exportAPI->settingsReads.isEmpty());
    }

    void aLateAnswerIsDropped_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("another project opened") << 0;
        QTest::newRow("new session") << 1;
        QTest::newRow("task cancelled") << 2;
        QTest::newRow("a newer read started") << 3;
    }
    void aLateAnswerIsDropped()
    {
        QFETCH(int, change);
        ResolutionWorld world;
        // Parks the read inside the fake API until release(), which leaves room to change the
        // world while the answer is on its way.
        world.exportAPI->holdSettings = true;
        world.exportAPI->settingsAnswer = std::optional(saved(AudioExportDestination::finalCut(), 25));
        std::stop_source stop;
        // A QCoro task starts running at once, so when this returns the routine has already marked
        // the project as resolving and is waiting for the answer.
        auto run = resolveExportSettings(world.context(), stop.get_token());
        // Lives outside the switch so that the second read can be awaited after the release.
        std::optional<QCoro::Task<AudioExportSettingsLoadOutcome>> newer;
        QCOMPARE(world.state.exportSettingsResolution(), Resolution::resolving(exportProject));
        switch (change) {
        case 0:
            // Only the model changes. The reset for a project change is not called, so whatever
            // keeps the answer out is the routine's own check after its wait.
            world.model.project = otherProject;
            break;
        case 1:
            world.model.session = 2;
            break;
        case 2:
            stop.request_stop();
            break;
        case 3:
            // Any later read makes this one superseded.
            newer = world.model.controller.loadSettings(exportProject);
            break;
        }
        // The signal has no memory, so it is sent only now that the read is waiting. It ends the
        // wait of whatever reads are held at this moment.
        world.exportAPI->release();
        QCoro::waitFor(std::move(run));
        if (newer)
            QCoro::waitFor(std::move(*newer));
        // A dropped answer writes nothing, not even the end of the resolving state. The newer read
        // went straight to the controller, so it does not move the state either.
        QCOMPARE(world.state.exportSettingsResolution(), Resolution::resolving(exportProject));
        QCOMPARE(world.state.exportDestinationSelection(), Selection::requiresExplicitSelection());
        // The late answer named Final Cut. Resolve is the choice made before the read.
        QCOMPARE(world.presentation.selectedDeliveryTarget(), Target::resolve);
    }

    void aProjectChangeForgetsTheExportChoices()
    {
        ResolutionWorld world;
        TimelineImportOwner importOwner(false, nullptr);
        // Marks an import as being submitted, so that the reset has something to clear.
        importOwner.setSubmissionPending(true);
        AudioExportStageContext context = world.context();
        context.timelineImport = &importOwner;
        world.chooseEditor(Target::finalCut);
        world.state.setExportSettingsResolution(Resolution::resolved(exportProject));
        // Comes before the delivery method is set, because that choice is kept under the project
        // shown here. The return to this project at the end finds it again.
        world.state.showDeliveryMethodOf(exportProject);
        world.state.setSendsExportToConnector(true);
        resetExportForProjectChange(context, otherProject);
        QVERIFY(!importOwner.isSubmissionPending());
        QCOMPARE(world.state.exportDestinationSelection(), Selection::requiresExplicitSelection());
        QCOMPARE(world.state.exportDestinationSelectionProjectID(), std::nullopt);
        QCOMPARE(world.state.exportSettingsResolution(), Resolution::unresolved());
        QVERIFY(!world.state.sendsExportToConnector());
        // The delivery method is the project's own: back in the first project it is as chosen there.
        resetExportForProjectChange(context, exportProject);
        QVERIFY(world.state.sendsExportToConnector());
    }

    void theTaskIdentityNamesSessionProjectAndStage()
    {
        // Session, project without braces, and flag, joined by colons. A change in one of them
        // gives another identity, and "none" takes the project's place when there is none.
        QCOMPARE(exportTaskIdentity(7, exportProject, true),
                 u"7:11111111-0000-4000-8000-000000000001:true"_s);
        QCOMPARE(exportTaskIdentity(0, std::nullopt, false), u"0:none:false"_s);
    }

    void theExportFrameRateComesFromTheFirstUsableSource_data()
    {
        QTest::addColumn<std::optional<double>>("selected");
        QTest::addColumn<std::optional<double>>("preview");
        QTest::addColumn<std::optional<double>>("summaryFPS");
        QTest::addColumn<bool>("summaryOfOtherProject");
        QTest::addColumn<ExportFrameRateOrigin>("origin");
        QTest::addColumn<double>("fps");
        using O = ExportFrameRateOrigin;
        // A typed empty optional. Qt Test compares a value's type with its column's, and a bare
        // std::nullopt would not match.
        const std::optional<double> none;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // 24.0004 is 0.0004 away from 24, so it counts, and the result is 24 itself rather than
        // the number that came in.
        QTest::newRow("selected within 0.001")
            << std::optional(24.0004) << none << none << false << O::selectedOrSaved << 24.0;
        // 24.002 is 0.002 away from 24, beyond the 0.001 allowed, so the preview's 29.97 is used
        // and the origin changes with it.
        QTest::newRow("selected too far, preview")
            << std::optional(24.002) << std::optional(29.97) << none << false << O::sourceTimeline << 29.97;
        // NaN matches no rate. 24000/1001 is about 23.97602, close enough to 23.976 to become it,
        // so the preview's rate is snapped as well.
        QTest::newRow("selected not finite") << std::optional(nan) << std::optional(24000.0 / 1001.0) << none
                                             << false << O::sourceTimeline << 23.976;
        QTest::newRow("valid summary")
            << none << none << std::optional(59.94) << false << O::sourceTimeline << 59.94;
        // The same 59.94 as in the row before, refused only because the summary belongs to another
        // project.
        QTest::newRow("summary of another project")
            << none << none << std::optional(59.94) << true << O::fallbackDefault << 25.0;
        // 48 is not among the accepted rates, so the summary is passed over as if it were absent
        // and the default of 25 applies.
        QTest::newRow("summary at 48")
            << none << none << std::optional(48.0) << false << O::fallbackDefault << 25.0;
        QTest::newRow("nothing") << none << none << none << false << O::fallbackDefault << 25.0;
    }
    void theExportFrameRateComesFromTheFirstUsableSource()
    {
        QFETCH(std::optional<double>, selected);
        QFETCH(std::optional<double>, preview);
        QFETCH(std::optional<double>, summaryFPS);
        QFETCH(bool, summaryOfOtherProject);
        QFETCH(ExportFrameRateOrigin, origin);
        QFETCH(double, fps);
        AudioExportStageValues values;
        values.selectedProjectID = exportProject;
        values.selectedExportFPS = selected;
        values.previewFPS = preview;
        if (summaryFPS)
            values.loadedTimelineSummary =
                summary(summaryOfOtherProject ? otherProject : exportProject, *summaryFPS);
        // The outer parentheses keep the macro from splitting the braces at their comma.
        QCOMPARE(resolvedExportFrameRate(values), (ExportFrameRate{origin, fps}));
    }

    void availabilityAndTheExportGate_data()
    {
        QTest::addColumn<bool>("detailLoaded");
        QTest::addColumn<bool>("service");
        QTest::addColumn<bool>("timelineVerified");
        QTest::addColumn<int>("readyFor"); // -1: not ready; otherwise the payload's target
        QTest::addColumn<bool>("editorChosen");
        QTest::addColumn<AudioExportAvailability>("availability");
        QTest::addColumn<bool>("canPrepare");
        using A = AudioExportAvailability;
        const int premiere = int(Target::premiere), finalCut = int(Target::finalCut);
        QTest::newRow("everything in place") << true << true << true << -1 << true << A::available << true;
        // Two things are lacking here, and the story is named first.
        QTest::newRow("story first, before the service")
            << false << false << true << -1 << true << A::createStoryFirst << false;
        QTest::newRow("no service") << true << false << true << -1 << true << A::capabilityUnavailable
                                    << false;
        QTest::newRow("timeline not verified")
            << true << true << false << -1 << true << A::timelineReconnectRequired << false;
        // A payload ready for the chosen editor is enough to be available, with the story, service
        // and timeline all lacking. Nothing is left to prepare, so the gate stays shut.
        QTest::newRow("ready for the chosen editor")
            << false << false << false << premiere << true << A::available << false;
        // The payload is for Final Cut while Premiere is chosen, so it counts for nothing and the
        // result is that of the first row.
        QTest::newRow("ready for another editor is ignored")
            << true << true << true << finalCut << true << A::available << true;
        // Availability does not ask for an editor but the gate does, so this is the row where an
        // available export without a payload cannot be prepared.
        QTest::newRow("no editor chosen") << true << true << true << -1 << false << A::available << false;
    }
    void availabilityAndTheExportGate()
    {
        QFETCH(bool, detailLoaded);
        QFETCH(bool, service);
        QFETCH(bool, timelineVerified);
        QFETCH(int, readyFor);
        QFETCH(bool, editorChosen);
        QFETCH(AudioExportAvailability, availability);
        QFETCH(bool, canPrepare);
        AudioExportStageValues values;
        values.selectedProjectID = exportProject;
        values.stories = loadedStories({storySummary(storyA, u"A"_s)});
        // When not loaded, the detail is still loading for the same story, so the story is listed
        // but not ready.
        values.detail = detailLoaded
                            ? loadedDetail(storyDetail(storyA))
                            : AudioStoryDetailState{AudioStoryDetailState::Kind::loading, storyA, {}};
        // Derived from the two fields above, so it has to be computed after them.
        values.readiness = exportStoryReadiness(values.stories, values.detail);
        values.hasNarrativeFCPXMLAPI = service;
        values.timelineVerifiedForExport = timelineVerified;
        // Premiere in each row, even where no editor was chosen, so the last row differs from the
        // first only in `destination`.
        values.selectedDeliveryTarget = Target::premiere;
        if (readyFor >= 0)
            values.narrativeExport = {
                NarrativeFCPXMLExportState::Kind::ready, storyA, timelinePayload(Target(readyFor)), {}};
        if (editorChosen)
            values.destination = Selection::selected(Target::premiere);
        QCOMPARE(exportAvailability(values), availability);
        QCOMPARE(canPrepareExport(values), canPrepare);
    }
};

TAVLIN_TEST(AudioExportSettingsResolutionTest)

} // namespace audio_export_settings_resolution_test

#include "AudioExportSettingsResolutionTest.moc"
