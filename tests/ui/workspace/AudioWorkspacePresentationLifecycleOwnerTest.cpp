/*
 * Checks how the lifecycle owner reacts when a window's workspace changes: whether the selected
 * stage stays or moves, and which export choices and delivery status survive. reconcile() compares
 * a new snapshot with what it remembers from earlier ones, so most tests call it once to set the
 * starting point, put the window into a state and call it again. A stage carries an origin,
 * explicit or lifecycle, and that origin often decides whether it is kept. Losing the transcript
 * while on compose is corrected later through the event loop, so those tests call processEvents().
 * The remaining tests use the owner alone, for frame rates, buffer, editor and the single running
 * delivery.
 */
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"
#include "support/TestRegistry.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TavlinWebsiteRoute.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace audio_workspace_presentation_lifecycle_owner_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Stage = AudioWorkspaceStage;
using Origin = AudioWorkspaceRouteController::SelectionOrigin;
using Owner = AudioWorkspacePresentationLifecycleOwner;
using Disposition = ProjectMaterialsAudioReadDisposition;
using Terminal = ProjectMaterialsAudioReadTerminal;
using Capability = AudioWorkspaceGeneratorCapability;
using Availability = ScenarioGenerationAvailabilityState;
using Mutation = std::function<void(AudioWorkspaceSnapshot &)>;

// New random ids on each run; the tests depend on which ids are equal or different, not on their
// values.
const QUuid project = QUuid::createUuid();
const QUuid otherProject = QUuid::createUuid();
const QUuid audio = QUuid::createUuid();
const QUuid otherAudio = QUuid::createUuid();
const QUuid story = QUuid::createUuid();
const QUuid otherStory = QUuid::createUuid();
const QUuid xmlFile = QUuid::createUuid();
const QUuid otherXMLFile = QUuid::createUuid();
const QUuid xmlContext = QUuid::createUuid();

// A project whose first `done` stages are complete (0 to 4): 1 brings the cloud's XML and audio,
// 2 the transcript, 3 a composed story, 4 the selected story and an editor, so export is open.
AudioWorkspaceSnapshot workspace(int done, QUuid projectID = project, QUuid audioID = audio)
{
    // The blocks below build on one another, so a higher number includes the lower ones. When a
    // reconcile starts the stage over, these levels lead to files, transcript, compose, scripts
    // and export in that order: level 2, for example, has a transcript but no composed story, so
    // it lands on compose.
    AudioWorkspaceSnapshot s;
    s.selectedProjectID = projectID;
    s.timelineGeneration = 1;
    s.materials.projectID = projectID;
    // Level 0 knows the project but has no audio yet; the block below replaces this value from
    // level 1 on.
    s.materials.audioReadDisposition =
        Disposition::terminal(Terminal::of(Terminal::Kind::idle), std::nullopt);
    if (done >= 1) {
        s.materials.audioReadDisposition = Disposition::cloudCurrent({projectID, audioID, 1});
        s.audioFileID = audioID;
        s.canonicalAudioProjectID = projectID;
        s.canonicalAudioFileID = audioID;
        s.canonicalXMLProjectID = projectID;
        s.canonicalXMLFileID = xmlFile;
        s.canonicalXMLContextID = xmlContext;
    }
    if (done >= 2)
        s.transcriptFileID = audioID;
    if (done >= 3) {
        s.composeFileID = audioID;
        s.composeStoryID = story;
    }
    if (done >= 4) {
        s.storiesFileID = audioID;
        // Both stories are listed, so a test can switch the selection to otherStory without
        // selecting something that is not there.
        s.loadedStoryIDs = {story, otherStory};
        s.selectedStoryFileID = audioID;
        s.selectedStoryID = story;
        s.selectedExportTarget = TimelineDeliveryTarget::premiere;
        s.exportCapabilityTarget = TimelineDeliveryTarget::premiere;
    }
    return s;
}

// Takes the snapshot by value, so the caller's one stays as it was and the result can be used
// directly as a table cell.
AudioWorkspaceSnapshot changed(AudioWorkspaceSnapshot s, const Mutation &change)
{
    change(s);
    return s;
}

// Changes the lifecycle identity and nothing a stage reads.
void recheckPending(AudioWorkspaceSnapshot &s)
{
    s.materials.generator.isPending = true;
}

// The cloud reports no audio while its XML is known.
AudioWorkspaceSnapshot cloudEmptyWithXML()
{
    // Begins at level 0, so neither an audio file nor a transcript is present, and then adds the
    // same XML that level 1 would bring.
    AudioWorkspaceSnapshot s = workspace(0);
    s.materials.audioReadDisposition =
        Disposition::terminal(Terminal::of(Terminal::Kind::empty), std::nullopt);
    s.materials.generator.capability = Capability::blocked(Availability::of(Availability::Kind::idle));
    s.canonicalXMLProjectID = project;
    s.canonicalXMLFileID = xmlFile;
    s.canonicalXMLContextID = xmlContext;
    return s;
}

AudioWorkspaceDeliveryReceipt receipt()
{
    return {
        project,     audio, story, TimelineDeliveryTarget::premiere, TimelineDeliveryOutcome::savedAndOpened,
        std::nullopt};
}

AudioWorkspaceExportOperationIdentity operation(QUuid storyID = story)
{
    // Dereferenced directly, which relies on level 4 holding all that an export identity needs.
    // Two calls with the same story compare equal, so a test can finish a delivery with a newly
    // built identity.
    return *AudioWorkspaceExportOperationIdentity::of(
        changed(workspace(4), [&](auto &s) { s.selectedStoryID = storyID; }));
}

// A window's route controller and lifecycle owner as the main window creates them.
struct Window
{
    // Held by pointers so that a test can destroy the route or the owner while the other lives on.
    // Members are destroyed in reverse order, so by default the owner goes before the route it was
    // given.
    std::unique_ptr<AudioWorkspaceRouteController> route = std::make_unique<AudioWorkspaceRouteController>();
    std::unique_ptr<Owner> owner = std::make_unique<Owner>(TimelineDeliveryTarget::premiere);

    void place(Stage stage, Origin origin)
    {
        route->setSelectionOrigin(origin);
        route->setSelectedStage(stage);
    }
    // The route is passed in on each call, while the owner keeps its own memory of the previous
    // snapshot.
    void reconcile(const AudioWorkspaceSnapshot &snapshot) { owner->reconcile(snapshot, *route); }

    // Export choices, a recorded delivery, one in flight and open disclosures.
    void useExport()
    {
        // The order matters. Changing the rate or buffer clears the delivery status, so both come
        // before the recorded delivery, and recording a delivery ends a running one, so
        // beginDelivery() comes last.
        owner->selectExportFPS(25);
        owner->selectExportBuffer(1.5);
        owner->recordDelivery(u"Saved"_s, receipt());
        // A failure here leaves this helper and not the calling test, though Qt Test still marks
        // the test as failed.
        QVERIFY(owner->beginDelivery(operation()));
        owner->setScenarioAdvancedExpanded(true);
        owner->setMaterialsDiagnosticsExpanded(true);
    }
    bool keepsExport() const
    {
        // Covers the five values that useExport() sets for the export, leaving out the
        // disclosures, which follow a different rule.
        return owner->selectedExportFPS() == 25.0 && owner->selectedExportBuffer() == 1.5 &&
               owner->deliveryMessage() == u"Saved"_s && owner->deliveryReceipt() == receipt() &&
               owner->activeDeliveryIdentity() == operation();
    }
    bool exportReset() const
    {
        // The reset state is no chosen rate and a buffer of 0.5, with message, receipt and running
        // delivery all gone. Because keepsExport() expects 1.5, the two checks cannot both be
        // true.
        return !owner->selectedExportFPS() && owner->selectedExportBuffer() == 0.5 &&
               !owner->deliveryMessage() && !owner->deliveryReceipt() && !owner->activeDeliveryIdentity();
    }
    bool disclosuresOpen() const
    {
        return owner->isScenarioAdvancedExpanded() && owner->isMaterialsDiagnosticsExpanded();
    }
};

using Interlude = std::function<void(Window &)>;

} // namespace

class AudioWorkspacePresentationLifecycleOwnerTest : public QObject
{
    Q_OBJECT

private slots:
    void firstReconcileOnlyRemembers()
    {
        Window w;
        // All of this is set before the first reconcile, so anything that call wrongly resets
        // would show below.
        w.place(Stage::scripts, Origin::explicit_);
        w.useExport();
        QSignalSpy routeChanged(w.route.get(), &AudioWorkspaceRouteController::changed);

        // Level 1 does not reach scripts, yet the stage stays: with nothing remembered there is no
        // change to react to.
        w.reconcile(workspace(1));
        QCOMPARE(routeChanged.count(), 0);
        QCOMPARE(w.route->selectedStage(), Stage::scripts);
        QVERIFY(w.keepsExport());
        QVERIFY(w.disclosuresOpen());
    }

    void unchangedIdentityChangesNothing()
    {
        Window w;
        w.reconcile(workspace(4));
        w.place(Stage::transcript, Origin::explicit_);
        w.useExport();
        QSignalSpy routeChanged(w.route.get(), &AudioWorkspaceRouteController::changed);

        // Coming into view again, and changes outside the identity: another story, another editor.
        w.reconcile(workspace(4));
        // Three fields differ from the remembered snapshot, but none belongs to the identity, so
        // even the export made for the first story is kept. Compare the "another story" row
        // further down, where the identity changes too.
        w.reconcile(changed(workspace(4), [](auto &s) {
            s.selectedStoryID = otherStory;
            s.selectedExportTarget = TimelineDeliveryTarget::resolve;
            s.exportCapabilityTarget = TimelineDeliveryTarget::resolve;
        }));
        QCOMPARE(routeChanged.count(), 0);
        QCOMPARE(w.route->selectedStage(), Stage::transcript);
        QVERIFY(w.keepsExport());
        QVERIFY(w.disclosuresOpen());
    }

    void keepsOrMovesTheStage_data()
    {
        QTest::addColumn<AudioWorkspaceSnapshot>("previous");
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<Origin>("origin");
        QTest::addColumn<AudioWorkspaceSnapshot>("next");
        QTest::addColumn<Stage>("expectedStage");
        QTest::addColumn<Origin>("expectedOrigin");
        QTest::addColumn<bool>("routeWritten");

        // Loses the stories and the composed story but keeps audio and transcript, so scripts is
        // out of reach and the furthest stage left is compose.
        const auto scriptsLost = changed(workspace(4), [](auto &s) {
            s.storiesFileID.reset();
            s.composeStoryID.reset();
        });

        // A new project overrides an explicit choice. The other project is at level 2, so the
        // stage starts over at compose.
        QTest::newRow("another project, whatever the user chose")
            << workspace(4) << Stage::scripts << Origin::explicit_ << workspace(2, otherProject)
            << Stage::compose << Origin::lifecycle << true;
        // A default snapshot has no project at all, which leaves files as the one stage to show.
        QTest::newRow("project closed")
            << workspace(2) << Stage::transcript << Origin::explicit_ << AudioWorkspaceSnapshot{}
            << Stage::files << Origin::lifecycle << true;
        // The audio is the same before and after, so the user's choice wins although scripts
        // cannot be reached any more. The lifecycle row with the same snapshots below moves to
        // compose.
        QTest::newRow("explicit scripts with the same audio outlives reachability")
            << workspace(4) << Stage::scripts << Origin::explicit_ << scriptsLost << Stage::scripts
            << Origin::explicit_ << false;
        // A stage chosen while the project's audio was not known yet (still being restored) stays
        // when the audio becomes known before the stories arrive; one the lifecycle chose moves.
        QTest::newRow("explicit scripts before the audio was known")
            << workspace(0) << Stage::scripts << Origin::explicit_ << workspace(2) << Stage::scripts
            << Origin::explicit_ << false;
        QTest::newRow("explicit compose before the audio was known")
            << workspace(0) << Stage::compose << Origin::explicit_ << workspace(1) << Stage::compose
            << Origin::explicit_ << false;
        // The same snapshots as the explicit scripts row above; the origin alone turns staying
        // into moving.
        QTest::newRow("lifecycle scripts before the audio was known")
            << workspace(0) << Stage::scripts << Origin::lifecycle << workspace(2) << Stage::compose
            << Origin::lifecycle << true;
        // The identity changed, but the audio is unknown on both sides, so there is nothing to
        // justify keeping the choice and the stage falls back to files.
        QTest::newRow("explicit scripts, the audio still unknown")
            << workspace(0) << Stage::scripts << Origin::explicit_ << changed(workspace(0), recheckPending)
            << Stage::files << Origin::lifecycle << true;
        QTest::newRow("lifecycle scripts no longer reachable")
            << workspace(4) << Stage::scripts << Origin::lifecycle << scriptsLost << Stage::compose
            << Origin::lifecycle << true;
        // Level 2 still offers the transcript, so a changed identity alone does not push the stage
        // forward to compose.
        QTest::newRow("lifecycle stage still reachable")
            << workspace(2) << Stage::transcript << Origin::lifecycle << changed(workspace(2), recheckPending)
            << Stage::transcript << Origin::lifecycle << false;
        // An explicit choice is tied to its audio. With another audio in the same project the
        // stage starts over, and level 2 leads to compose.
        QTest::newRow("transcript, cloud audio replaced")
            << workspace(3) << Stage::transcript << Origin::explicit_ << workspace(2, project, otherAudio)
            << Stage::compose << Origin::lifecycle << true;
        // Files stays even though level 3 would allow scripts: progress on the same audio does not
        // pull the user away.
        QTest::newRow("files, compatible change")
            << workspace(1) << Stage::files << Origin::explicit_ << workspace(3) << Stage::files
            << Origin::explicit_ << false;
        // The replaced audio comes with timeline generation 2 in place of 1, and then files is
        // kept. The row with the same audio change on an unchanged timeline moves on to the
        // transcript.
        QTest::newRow("files, audio replaced with a new timeline")
            << workspace(1) << Stage::files << Origin::explicit_
            << changed(workspace(1, project, otherAudio), [](auto &s) { s.timelineGeneration = 2; })
            << Stage::files << Origin::explicit_ << false;
        // Level 0 ignores the audio id passed in, so this snapshot simply has no audio. There is
        // no further stage to move to, and the explicit origin stays as well.
        QTest::newRow("files, audio gone on the same timeline")
            << workspace(2) << Stage::files << Origin::explicit_ << workspace(0, project, otherAudio)
            << Stage::files << Origin::explicit_ << false;
        // Timeline generation is 1 on both sides and the new audio is readable, so files gives way
        // to the transcript.
        QTest::newRow("files, audio replaced on the same timeline, now readable")
            << workspace(1) << Stage::files << Origin::explicit_ << workspace(1, project, otherAudio)
            << Stage::transcript << Origin::lifecycle << true;
        QTest::newRow("files, first XML while the cloud has no audio")
            << workspace(0) << Stage::files << Origin::explicit_ << cloudEmptyWithXML() << Stage::files
            << Origin::explicit_ << false;
        // The transcript cannot stay without audio, so the same change that leaves files untouched
        // moves this stage.
        QTest::newRow("transcript, first XML while the cloud has no audio")
            << workspace(0) << Stage::transcript << Origin::explicit_ << cloudEmptyWithXML() << Stage::files
            << Origin::lifecycle << true;
        // Just the XML file id changes, the audio being the same. That is enough to start over,
        // and level 3 leads to scripts.
        QTest::newRow("compose, committed XML replaced")
            << workspace(3) << Stage::compose << Origin::explicit_
            << changed(workspace(3), [](auto &s) { s.canonicalXMLFileID = otherXMLFile; }) << Stage::scripts
            << Origin::lifecycle << true;
    }

    void keepsOrMovesTheStage()
    {
        QFETCH(AudioWorkspaceSnapshot, previous);
        QFETCH(Stage, stage);
        QFETCH(Origin, origin);
        QFETCH(AudioWorkspaceSnapshot, next);
        QFETCH(Stage, expectedStage);
        QFETCH(Origin, expectedOrigin);
        QFETCH(bool, routeWritten);

        Window w;
        // Comes before place(), since the first reconcile just records the snapshot and the stage
        // under test must be set after it.
        w.reconcile(previous);
        w.place(stage, origin);
        // Created after place(), so the signals from setting up the stage are not counted.
        QSignalSpy routeChanged(w.route.get(), &AudioWorkspaceRouteController::changed);
        w.reconcile(next);
        QCOMPARE(w.route->selectedStage(), expectedStage);
        QCOMPARE(w.route->selectionOrigin(), expectedOrigin);
        // Compares whether the route was written and not how often, because stage and origin may
        // each announce a change.
        QCOMPARE(routeChanged.count() > 0, routeWritten);
    }

    void committedXMLReplacedAcrossAGap()
    {
        Window w;
        w.reconcile(workspace(4));
        w.place(Stage::scripts, Origin::explicit_);

        // The XML goes away and the explicit choice survives; the next XML differs from the one
        // seen before, so the workspace starts over.
        w.reconcile(changed(workspace(4), [](auto &s) { s.canonicalXMLFileID.reset(); }));
        QCOMPARE(w.route->selectedStage(), Stage::scripts);
        // The owner has to compare with the last XML it saw, not with the previous snapshot, where
        // the XML was missing. Level 4 is complete, so starting over leads to export.
        w.reconcile(changed(workspace(4), [](auto &s) { s.canonicalXMLFileID = otherXMLFile; }));
        QCOMPARE(w.route->selectedStage(), Stage::export_);
        QCOMPARE(w.route->selectionOrigin(), Origin::lifecycle);
    }

    void committedXMLOfAnotherProjectIsForgotten()
    {
        Window w;
        w.reconcile(workspace(4));
        // Passing through another project drops the XML remembered for the first one.
        w.reconcile(workspace(0, otherProject));
        w.reconcile(changed(workspace(4), [](auto &s) { s.canonicalXMLFileID.reset(); }));
        // Placed after the return, because changing projects would already have replaced an
        // earlier choice.
        w.place(Stage::scripts, Origin::explicit_);
        w.reconcile(changed(workspace(4), [](auto &s) { s.canonicalXMLFileID = otherXMLFile; }));
        // The next XML is now the first one known for this project and not a replacement, so the
        // explicit scripts stage stays. Without the visit to the other project it would have
        // moved, as in the test above.
        QCOMPARE(w.route->selectedStage(), Stage::scripts);
        QCOMPARE(w.route->selectionOrigin(), Origin::explicit_);
    }

    void exportChoicesFollowTheExport_data()
    {
        QTest::addColumn<AudioWorkspaceSnapshot>("previous");
        QTest::addColumn<AudioWorkspaceSnapshot>("next");
        QTest::addColumn<bool>("kept");

        QTest::newRow("export still matches")
            << workspace(4) << changed(workspace(4), recheckPending) << true;
        // Level 3 selects no story or editor, so there is no earlier export to match and the
        // choices are reset, although both snapshots agree.
        QTest::newRow("previous without a selected story")
            << workspace(3) << changed(workspace(3), recheckPending) << false;
        // The pending flag is needed beside the new story: a different story alone is outside the
        // identity and would cause no reaction.
        QTest::newRow("another story") << workspace(4) << changed(workspace(4), [](auto &s) {
            recheckPending(s);
            s.selectedStoryID = otherStory;
        }) << false;
        QTest::newRow("another project") << workspace(4) << workspace(4, otherProject) << false;
    }

    void exportChoicesFollowTheExport()
    {
        QFETCH(AudioWorkspaceSnapshot, previous);
        QFETCH(AudioWorkspaceSnapshot, next);
        QFETCH(bool, kept);

        Window w;
        // Chosen before useExport(), because switching the editor clears the delivery status. It
        // must survive in every row, including those that reset the export.
        w.owner->selectDeliveryTarget(TimelineDeliveryTarget::resolve);
        w.reconcile(previous);
        // Runs between the two reconciles, so the second one alone decides what is kept.
        w.useExport();
        w.reconcile(next);
        QCOMPARE(w.keepsExport(), kept);
        QCOMPARE(w.exportReset(), !kept);
        QCOMPARE(w.owner->selectedDeliveryTarget(), TimelineDeliveryTarget::resolve);
        // A changed identity closes both disclosures in every row, even where the export choices
        // stay.
        QVERIFY(!w.owner->isScenarioAdvancedExpanded());
        QVERIFY(!w.owner->isMaterialsDiagnosticsExpanded());
    }

    void composeThatLostItsTranscript_data()
    {
        QTest::addColumn<Interlude>("interlude");
        QTest::addColumn<Stage>("expectedStage");
        QTest::addColumn<Origin>("expectedOrigin");

        // Nothing happens in between, so the pending correction runs and leads from compose back
        // to the transcript stage.
        QTest::newRow("corrected one turn later")
            << Interlude([](Window &) {}) << Stage::transcript << Origin::lifecycle;
        // The transcript returns before the event loop runs, so the correction has lost its reason
        // and must leave compose alone.
        QTest::newRow("transcript back in time")
            << Interlude([](Window &w) { w.reconcile(workspace(3)); }) << Stage::compose << Origin::explicit_;
        // The transcript is still missing, but the identity is no longer the one the correction
        // was made for, so it does nothing and the explicit choice stays.
        QTest::newRow("another identity change in time") << Interlude([](Window &w) {
            w.reconcile(changed(workspace(3), [](auto &s) {
                s.transcriptFileID.reset();
                recheckPending(s);
            }));
        }) << Stage::compose << Origin::explicit_;
        // The correction is meant for the compose stage; once the user is on scripts it must not
        // pull them away.
        QTest::newRow("user left compose")
            << Interlude([](Window &w) { w.route->selectExplicitly(Stage::scripts); }) << Stage::scripts
            << Origin::explicit_;
        // The queued correction outlives its owner here and must neither touch it nor write the
        // route.
        QTest::newRow("owner gone") << Interlude([](Window &w) { w.owner.reset(); }) << Stage::compose
                                    << Origin::explicit_;
    }

    void composeThatLostItsTranscript()
    {
        QFETCH(Interlude, interlude);
        QFETCH(Stage, expectedStage);
        QFETCH(Origin, expectedOrigin);

        Window w;
        w.reconcile(workspace(3));
        w.place(Stage::compose, Origin::explicit_);
        // Loses the transcript while compose is open, which is what queues the correction for a
        // later turn.
        w.reconcile(changed(workspace(3), [](auto &s) { s.transcriptFileID.reset(); }));
        // The keep rule answers first: an explicit choice with the same audio stays.
        QCOMPARE(w.route->selectedStage(), Stage::compose);

        interlude(w);
        // Gives the queued correction its turn; before this call the stage has not moved.
        QCoreApplication::processEvents();
        QCOMPARE(w.route->selectedStage(), expectedStage);
        QCOMPARE(w.route->selectionOrigin(), expectedOrigin);
    }

    void correctionOutlivedByTheRoute()
    {
        Window w;
        w.reconcile(workspace(3));
        w.place(Stage::compose, Origin::explicit_);
        w.reconcile(changed(workspace(3), [](auto &s) { s.transcriptFileID.reset(); }));
        // Destroys the route while a correction for it is still queued. The next line then has to
        // run that correction without reaching into the destroyed object.
        w.route.reset();
        QCoreApplication::processEvents();
        QVERIFY(w.owner);
    }

    void resetAfterTheOpenProjectIsDeleted()
    {
        Window w;
        TavlinWebsiteRouteController websiteRoute(TavlinWebsiteRoute::project(project));
        w.owner->selectDeliveryTarget(TimelineDeliveryTarget::finalCut);
        w.reconcile(workspace(3));
        w.place(Stage::compose, Origin::explicit_);
        w.reconcile(changed(workspace(3), [](auto &s) { s.transcriptFileID.reset(); })); // correction pending
        // Follows the last reconcile, whose identity change would have reset these values.
        w.useExport();

        bool snapshotTaken = false;
        // Returns an empty snapshot once the website route is home and level 3 before that. This
        // exposes the order inside the reset: going home has to come first, or the stage would be
        // taken from the deleted project.
        const auto current = [&] {
            snapshotTaken = true;
            return websiteRoute.route() == TavlinWebsiteRoute::home() ? AudioWorkspaceSnapshot{}
                                                                      : workspace(3);
        };

        // The deleted project is not the open one, so nothing may change and the snapshot function
        // must not even be called.
        w.owner->resetAfterProjectDeleted(otherProject, websiteRoute, *w.route, current);
        QVERIFY(!snapshotTaken);
        QCOMPARE(websiteRoute.route(), TavlinWebsiteRoute::project(project));
        QCOMPARE(w.route->selectedStage(), Stage::compose);
        QVERIFY(w.keepsExport());

        w.owner->resetAfterProjectDeleted(project, websiteRoute, *w.route, current);
        QCOMPARE(websiteRoute.route(), TavlinWebsiteRoute::home());
        QCOMPARE(w.route->selectedStage(), Stage::files); // of the snapshot taken at home
        QCOMPARE(w.route->selectionOrigin(), Origin::lifecycle);
        QVERIFY(w.exportReset());
        QVERIFY(!w.owner->isScenarioAdvancedExpanded() && !w.owner->isMaterialsDiagnosticsExpanded());
        // The chosen editor belongs to the user and not to the project, so it survives the reset
        // as it survives a reconcile.
        QCOMPARE(w.owner->selectedDeliveryTarget(), TimelineDeliveryTarget::finalCut);

        // The pending correction went with it, and a second run (the header's) finds the window home.
        w.route->selectExplicitly(Stage::compose);
        // If the correction queued above were still alive, it would now move compose away.
        QCoreApplication::processEvents();
        // The route is already home, so the id no longer names the open project and the explicit
        // compose stage stays.
        w.owner->resetAfterProjectDeleted(project, websiteRoute, *w.route, current);
        QCOMPARE(w.route->selectedStage(), Stage::compose);
        QCOMPARE(w.route->selectionOrigin(), Origin::explicit_);
    }

    void selectExportFPS_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<std::optional<double>>("stored");

        // A rate within a small tolerance is stored as the exact listed value: 23.9762 is 0.0002
        // off and becomes 23.976, while 24.002 is 0.002 away from 24 and is refused.
        QTest::newRow("near 23.976") << 23.9762 << std::optional(23.976);
        QTest::newRow("exact 59.94") << 59.94 << std::optional(59.94);
        QTest::newRow("24.002 too far") << 24.002 << std::optional<double>();
        // Values that are not finite are refused too and leave the selection empty.
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << std::optional<double>();
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << std::optional<double>();
    }

    void selectExportFPS()
    {
        QFETCH(double, rate);
        QFETCH(std::optional<double>, stored);

        Owner owner(TimelineDeliveryTarget::premiere);
        owner.recordDelivery(u"Saved"_s, receipt());
        owner.selectExportFPS(rate);
        QCOMPARE(owner.selectedExportFPS(), stored);
        // An accepted rate clears the earlier delivery, since it no longer describes the current
        // settings; a refused one leaves the message in place.
        QCOMPARE(owner.deliveryMessage().has_value(), !stored);

        if (stored) {
            // Recorded again because the first selection cleared it. Choosing the stored rate a
            // second time must be silent and keep the receipt.
            owner.recordDelivery(u"Saved"_s, receipt());
            QSignalSpy changed(&owner, &Owner::changed);
            owner.selectExportFPS(*stored);
            QCOMPARE(changed.count(), 0);
            QCOMPARE(owner.deliveryReceipt(), receipt());
        }
    }

    // A rate read back from the saved settings is held as saved until the user chooses one, the same
    // rate included; only a change of the rate clears the delivery status.
    void savedExportFPSIsHeldAsSavedUntilChosen()
    {
        Owner owner(TimelineDeliveryTarget::premiere);
        owner.recordDelivery(u"Saved"_s, receipt());
        // Restoring uses the same tolerance as choosing, so 25.0002 is held as 25. The rate goes
        // from none to 25, which clears the message.
        owner.restoreSavedExportFPS(25.0002);
        QCOMPARE(owner.selectedExportFPS(), std::optional(25.0));
        QCOMPARE(owner.selectedExportFPSHeld(), HeldExportFrameRate::saved);
        QVERIFY(!owner.deliveryMessage());

        owner.recordDelivery(u"Saved"_s, receipt());
        QSignalSpy changed(&owner, &Owner::changed);
        // The rate stays 25 and just its standing changes from saved to chosen. That is announced
        // once, and the receipt survives because the number is the same.
        owner.selectExportFPS(25);
        QCOMPARE(owner.selectedExportFPSHeld(), HeldExportFrameRate::chosen);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(owner.deliveryReceipt(), receipt());
        // Already chosen at this rate, so there is nothing left to announce and the count stays at
        // one.
        owner.selectExportFPS(25);
        QCOMPARE(changed.count(), 1);

        // A restore may replace a chosen rate and marks the new one as saved again.
        owner.restoreSavedExportFPS(30);
        QCOMPARE(owner.selectedExportFPSHeld(), HeldExportFrameRate::saved);
        QVERIFY(!owner.deliveryReceipt());
        // An unlisted rate is ignored on restore as well, so 30 stays and is not cleared.
        owner.restoreSavedExportFPS(24.002);
        QCOMPARE(owner.selectedExportFPS(), std::optional(30.0));
    }

    void selectExportBuffer()
    {
        Owner owner(TimelineDeliveryTarget::premiere);
        owner.recordDelivery(u"Saved"_s, receipt());
        // Neither call moves the buffer away from its initial 0.5, so the recorded delivery stays
        // valid.
        owner.selectExportBuffer(0.25);
        owner.selectExportBuffer(0.5000001);
        // QCOMPARE allows for rounding in doubles, but far less than the 0.0000001 used here, so a
        // stored 0.5000001 would fail.
        QCOMPARE(owner.selectedExportBuffer(), 0.5);
        QVERIFY(owner.deliveryMessage());

        owner.selectExportBuffer(1.5);
        QCOMPARE(owner.selectedExportBuffer(), 1.5);
        QVERIFY(!owner.deliveryMessage() && !owner.deliveryReceipt());

        owner.recordDelivery(u"Saved"_s, receipt());
        QSignalSpy changed(&owner, &Owner::changed);
        // Selecting the current value again emits nothing and keeps the delivery status.
        owner.selectExportBuffer(1.5);
        QCOMPARE(changed.count(), 0);
        QVERIFY(owner.deliveryMessage());
    }

    void selectDeliveryTarget()
    {
        Owner owner(TimelineDeliveryTarget::premiere);
        owner.recordDelivery(u"Saved"_s, receipt());
        // Neither call changes anything: the first names the current editor, and the second fails
        // because raw values are case-sensitive, "Resolve" not being "resolve".
        owner.selectDeliveryTarget(TimelineDeliveryTarget::premiere);
        owner.selectDeliveryTarget(u"Resolve"_s);
        QCOMPARE(owner.deliveryMessage(), u"Saved"_s);
        QCOMPARE(owner.selectedDeliveryTargetRawValue(), u"premiere"_s);

        // The exact raw value is accepted, and a real change of editor clears the delivery status.
        owner.selectDeliveryTarget(u"resolve"_s);
        QCOMPARE(owner.selectedDeliveryTarget(), TimelineDeliveryTarget::resolve);
        QVERIFY(!owner.deliveryMessage() && !owner.deliveryReceipt());
    }

    void oneDeliveryAtATime()
    {
        Owner owner(TimelineDeliveryTarget::premiere);
        QVERIFY(owner.beginDelivery(operation()));
        // A second delivery is refused while one runs, and the first stays the active one.
        QVERIFY(!owner.beginDelivery(operation(otherStory)));
        // Finishing counts just for the identity that is running, so this call for another story
        // has no effect.
        owner.finishDelivery(operation(otherStory));
        QCOMPARE(owner.activeDeliveryIdentity(), operation());

        owner.finishDelivery(operation());
        QVERIFY(!owner.activeDeliveryIdentity());

        // Cleared while running: the running delivery's later finish leaves the next one alone.
        QVERIFY(owner.beginDelivery(operation()));
        // Forgets the running delivery without finishing it, which makes room for the next.
        owner.clearDeliveryStatus();
        QVERIFY(owner.beginDelivery(operation(otherStory)));
        // The late finish of the forgotten delivery does not match the running one for otherStory
        // and is ignored.
        owner.finishDelivery(operation());
        QCOMPARE(owner.activeDeliveryIdentity(), operation(otherStory));

        // Recording a result ends the running delivery even though the receipt is for story and
        // the running one for otherStory.
        owner.recordDelivery(u"Opened"_s, receipt());
        QVERIFY(!owner.activeDeliveryIdentity());
        QCOMPARE(owner.deliveryMessage(), u"Opened"_s);
        QCOMPARE(owner.deliveryMessageText(), u"Opened"_s);
        QCOMPARE(owner.deliveryReceipt(), receipt());
    }
};

TAVLIN_TEST(AudioWorkspacePresentationLifecycleOwnerTest)

} // namespace audio_workspace_presentation_lifecycle_owner_test

#include "AudioWorkspacePresentationLifecycleOwnerTest.moc"
