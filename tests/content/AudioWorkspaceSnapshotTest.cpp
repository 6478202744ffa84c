/*
 * Pins down how an audio workspace snapshot is judged: the status of its five stages, equality
 * between snapshots, the generator projection it yields and the material it counts as present. The
 * tests are table driven: a slot ending in _data fills rows, and Qt Test then runs the slot of the
 * same name without that suffix once for each row. Stage and equality rows start from finished(),
 * a snapshot with all stages done, and apply a small mutation, so a changed result can be traced
 * to the fields named in the row. Material rows work the other way, starting from a bare project
 * and adding one thing at a time.
 */
#include "content/AudioWorkspaceGeneratorProjection.h"
#include "content/AudioWorkspaceStage.h"
#include "content/AudioWorkspaceStageStatus.h"
#include "content/ProjectMaterialsPresence.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <functional>

namespace audio_workspace_snapshot_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Stage = AudioWorkspaceStage;
using Prerequisite = AudioWorkspaceStagePrerequisite;
using Status = AudioWorkspaceStageStatus;
using Disposition = ProjectMaterialsAudioReadDisposition;
using Hydration = AudioCloudHydrationState;
using Capability = AudioWorkspaceGeneratorCapability;
using Availability = ScenarioGenerationAvailabilityState;
using Operation = ProjectMaterialsTimelineOperation;
using Mutation = std::function<void(AudioWorkspaceSnapshot &)>;

// The ids are random for each run and differ from one another, so two fields match only when they
// were given the same constant. Expectations must therefore never depend on an id's text or sort
// order.
const QUuid project = QUuid::createUuid();
const QUuid otherProject = QUuid::createUuid();
const QUuid audio = QUuid::createUuid();
const QUuid earlierAudio = QUuid::createUuid();
const QUuid story = QUuid::createUuid();
const QUuid otherStory = QUuid::createUuid();
const QUuid xmlFile = QUuid::createUuid();
const QUuid xmlContext = QUuid::createUuid();

// The members are filled by position: reachable, complete, prerequisite. The three helpers cover
// the combinations the tests accept. The fourth, complete but not reachable, has no helper because
// stageStatus() rejects it.
Status closed(Prerequisite p)
{
    return {false, false, p};
}
// Reachable but not complete: the stage can be entered and the prerequisite names what is still to
// be done there.
Status open(Prerequisite p)
{
    return {true, false, p};
}
// A finished stage still carries a prerequisite value, and the tests compare it too, so it cannot
// be left at a default.
Status done(Prerequisite p)
{
    return {true, true, p};
}

// Statuses of files, transcript, compose, scripts and export, in that order.
using Statuses = QList<Status>;

// Expected result for finished(). Rows that disturb a single stage derive their expectation from
// this list through allDoneBut().
const Statuses allDone{done(Prerequisite::filesReady), done(Prerequisite::loadTranscript),
                       done(Prerequisite::createScenario), done(Prerequisite::selectScript),
                       done(Prerequisite::saveSelectedScript)};
// Expected when the audio cannot be used: files falls back to open, and transcript, compose and
// export close behind it. Scripts stays done because its inputs, the story list and the selected
// story, still belong to the current audio file.
const Statuses audioMissingScriptsDone{
    open(Prerequisite::attachTimelineAndProcessAudio), closed(Prerequisite::finishFiles),
    closed(Prerequisite::loadTranscriptFirst), done(Prerequisite::selectScript),
    closed(Prerequisite::selectScriptAndEditor)};

// Copies allDone and replaces one entry, leaving the shared list untouched. The stage's numeric
// value is the index, so the enumerators must count from 0 in list order; Stage::export_, for
// example, has to be 4.
Statuses allDoneBut(Stage stage, Status status)
{
    Statuses statuses = allDone;
    statuses[qsizetype(stage)] = status;
    return statuses;
}

// The third value is the same 7 in each identity made here, so two identities differ only by
// project or file. With the default arguments the result matches the project and audio file of
// finished().
ProjectMaterialsAudioReadIdentity identity(QUuid projectID = project, QUuid fileID = audio)
{
    return {projectID, fileID, 7};
}

// A project whose every stage is done: uploaded XML of the current timeline, cloud audio, its
// transcript, a generated story among the loaded ones, and a successful delivery to Final Cut.
AudioWorkspaceSnapshot finished()
{
    AudioWorkspaceSnapshot s;
    s.selectedProjectID = project;
    // The project XML counts as current because its generation, set to 3 below, equals this one.
    // Changing just one of the two turns the XML stale and closes export.
    s.timelineGeneration = 3;
    s.projectXMLProjectID = project;
    s.projectXMLTimelineGeneration = 3;
    s.projectXMLFileID = xmlFile;
    // The same audio id is repeated for the transcript, generation result, story list, selected
    // story and delivery. Each stage compares its own copy with this one, so a row can make one
    // stage outdated without touching the others.
    s.audioFileID = audio;
    s.transcriptFileID = audio;
    s.composeFileID = audio;
    s.composeStoryID = story;
    s.storiesFileID = audio;
    s.loadedStoryIDs = {story, otherStory};
    s.selectedStoryFileID = audio;
    s.selectedStoryID = story;
    // Chosen target, deliverable target and delivered target agree. The first two decide whether
    // export is reachable, and the third, together with the success flag and the delivered ids,
    // whether it is complete.
    s.selectedExportTarget = TimelineDeliveryTarget::finalCut;
    s.exportCapabilityTarget = TimelineDeliveryTarget::finalCut;
    s.deliveredProjectID = project;
    s.deliveredFileID = audio;
    s.deliveredStoryID = story;
    s.deliveredTarget = TimelineDeliveryTarget::finalCut;
    s.deliverySucceeded = true;
    s.materials.projectID = project;
    s.materials.audioReadDisposition = Disposition::cloudCurrent(identity());
    return s;
}

// Each call builds a fresh snapshot before applying the change, so no row can leak its mutation
// into another.
AudioWorkspaceSnapshot finishedWith(const Mutation &change)
{
    AudioWorkspaceSnapshot s = finished();
    change(s);
    return s;
}

// A projection that differs from the detached one in capability, provenance and the ready flags.
// That makes it easy to tell in generatorProjection() whether a snapshot's own generator was
// passed through or replaced.
ProjectMaterialsGeneratorProjection readyGenerator()
{
    ProjectMaterialsGeneratorProjection g;
    g.capability = Capability::of(Capability::Kind::ready);
    g.provenance = {ProjectMaterialsGeneratorProvenance::Kind::cloudCurrent, project, audio, 7};
    g.transcriptReady = true;
    g.versionsReady = true;
    g.executionReady = true;
    return g;
}

// The neutral base for material rows: an idle terminal disposition without an identity and idle
// cloud hydration. Neither counts as evidence, as the row "a bare project" confirms, so whatever a
// row adds is what tips the result.
ProjectMaterialsTransactionSnapshot materialsOf(std::optional<QUuid> projectID)
{
    ProjectMaterialsTransactionSnapshot m;
    m.projectID = projectID;
    m.audioReadDisposition = Disposition::terminal(
        ProjectMaterialsAudioReadTerminal::of(ProjectMaterialsAudioReadTerminal::Kind::idle), std::nullopt);
    m.cloudHydrationState = Hydration::idle();
    return m;
}

// Receipts from two calls with the same project are equal, so equality rows can change one member
// afterwards and know that it alone makes the difference.
ProjectMaterialsLocalTimelineReceipt receiptOf(QUuid projectID)
{
    ProjectMaterialsLocalTimelineReceipt receipt;
    receipt.projectID = projectID;
    receipt.timelineGeneration = 3;
    receipt.filename = QStringLiteral("Cut.fcpxml");
    return receipt;
}

} // namespace

// The class is declared in a source file with Q_OBJECT, so moc's output has to be included at the
// end of this file. Qt Test finds the tests through the private slots; a plain private method
// would not be run.
class AudioWorkspaceSnapshotTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Guards the order, text form and neighbours of the stages together, since the status tests
    // index their lists by stage value.
    void stagesInWorkflowOrderWithExactRawValues()
    {
        // The texts are matched by position with allAudioWorkspaceStages, so the loop checks the
        // order as well as the spelling, in both directions.
        const QStringList raw{u"files"_s, u"transcript"_s, u"compose"_s, u"scripts"_s, u"export"_s};
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const Stage stage = allAudioWorkspaceStages[size_t(i)];
            QCOMPARE(QString(rawValue(stage)), raw[i]);
            QCOMPARE(audioWorkspaceStageFromRawValue(raw[i]), std::optional<Stage>(stage));
            // With the same seed, a stage must hash exactly like its raw text. The seed 11 is
            // arbitrary but has to be the same on both sides.
            QCOMPARE(qHash(stage, 11), qHash(raw[i], 11));
        }
        // Parsing is exact: no case folding, no trimming and no empty text. "export_" is the
        // enumerator's spelling, not the raw value "export", so it is refused as well.
        for (const QString &text : {u"Files"_s, u" files"_s, u"files "_s, u"FILES"_s, u""_s, u"export_"_s})
            QVERIFY2(!audioWorkspaceStageFromRawValue(text), qPrintable(text));
        // Both ends of the workflow have no neighbour, so the lookup yields an empty result there
        // instead of wrapping around or repeating the stage.
        QVERIFY(!previousStage(Stage::files));
        QVERIFY(previousStage(Stage::compose) == Stage::transcript);
        QVERIFY(nextStage(Stage::scripts) == Stage::export_);
        QVERIFY(!nextStage(Stage::export_));
    }

    // Rows follow the workflow from the files stage to export. Each expectation lists all five
    // stages, so a row also proves that the stages it does not concern keep their status.
    void stageStatus_data()
    {
        QTest::addColumn<AudioWorkspaceSnapshot>("snapshot");
        QTest::addColumn<Statuses>("expected");

        // Without a selected project the first check decides for all stages, even though the rest
        // of the snapshot is complete. The parentheses matter: they choose the list constructor
        // that takes a count and a value, giving five equal statuses.
        QTest::newRow("no selected project, files included")
            << finishedWith([](auto &s) { s.selectedProjectID.reset(); })
            << Statuses(5, closed(Prerequisite::selectProject));
        // Starts from a default snapshot instead of finished(), to show the first state after a
        // project is chosen. Only files is open, and each later stage names its own missing step.
        AudioWorkspaceSnapshot bare;
        bare.selectedProjectID = project;
        QTest::newRow("a selected project and nothing else")
            << bare
            << Statuses{open(Prerequisite::attachTimelineAndProcessAudio), closed(Prerequisite::finishFiles),
                        closed(Prerequisite::loadTranscriptFirst), closed(Prerequisite::loadScripts),
                        closed(Prerequisite::selectScriptAndEditor)};
        QTest::newRow("everything done") << finished() << allDone;
        // Audio that is exact and addressable locally is as good as current cloud audio, so no
        // stage changes.
        QTest::newRow("exact local audio is addressable") << finishedWith([](auto &s) {
            s.materials.audioReadDisposition = Disposition::exactLocalAddressable(identity());
        }) << allDone;

        // Audio that is not addressable for this project and file: scripts stay done, as they
        // only need the story list of the current audio file.
        QTest::newRow("local only, unconfirmed") << finishedWith([](auto &s) {
            s.materials.audioReadDisposition = Disposition::localOnlyUnconfirmed(identity());
        }) << audioMissingScriptsDone;
        // The two identities are equal here, yet the conflict still makes the audio unusable: the
        // kind of disposition decides, not the ids inside it.
        QTest::newRow("conflict") << finishedWith([](auto &s) {
            s.materials.audioReadDisposition = Disposition::conflict(identity(), identity());
        }) << audioMissingScriptsDone;
        // A pending read does not count even when it already carries the right identity.
        QTest::newRow("pending") << finishedWith([](auto &s) {
            s.materials.audioReadDisposition = Disposition::pending(identity(), identity());
        }) << audioMissingScriptsDone;
        // The terminal disposition also carries the matching identity, so the row shows that an
        // identity alone does not make audio addressable.
        QTest::newRow("terminal") << finishedWith([](auto &s) {
            s.materials.audioReadDisposition = Disposition::terminal(
                ProjectMaterialsAudioReadTerminal::of(ProjectMaterialsAudioReadTerminal::Kind::syncing),
                identity());
        }) << audioMissingScriptsDone;
        // The disposition still names the selected project; only the project of the materials
        // around it differs. Both have to match.
        QTest::newRow("materials of another project")
            << finishedWith([](auto &s) { s.materials.projectID = otherProject; }) << audioMissingScriptsDone;
        QTest::newRow("materials without a project")
            << finishedWith([](auto &s) { s.materials.projectID.reset(); }) << audioMissingScriptsDone;
        // The reverse case: the materials belong to the selected project, but the identity within
        // them names another one.
        QTest::newRow("addressable audio of another project") << finishedWith([](auto &s) {
            s.materials.audioReadDisposition = Disposition::cloudCurrent(identity(otherProject));
        }) << audioMissingScriptsDone;
        // Project and disposition are right, but the addressable file is not the snapshot's
        // current audio file.
        QTest::newRow("addressable audio of an earlier file") << finishedWith([](auto &s) {
            s.materials.audioReadDisposition = Disposition::cloudCurrent(identity(project, earlierAudio));
        }) << audioMissingScriptsDone;
        // Unlike the rows above, scripts closes too. It compares the story list's file with the
        // current audio file, and with no current file there is nothing to match.
        QTest::newRow("no current audio file")
            << finishedWith([](auto &s) { s.audioFileID.reset(); })
            << Statuses{open(Prerequisite::attachTimelineAndProcessAudio), closed(Prerequisite::finishFiles),
                        closed(Prerequisite::loadTranscriptFirst), closed(Prerequisite::loadScripts),
                        closed(Prerequisite::selectScriptAndEditor)};

        // An outdated transcript reopens transcript and closes compose, but scripts and export
        // stay done. Those two depend on the story list and the selected story, not on the stages
        // directly before them.
        QTest::newRow("transcript of an earlier audio file")
            << finishedWith([](auto &s) { s.transcriptFileID = earlierAudio; })
            << Statuses{done(Prerequisite::filesReady), open(Prerequisite::loadTranscript),
                        closed(Prerequisite::loadTranscriptFirst), done(Prerequisite::selectScript),
                        done(Prerequisite::saveSelectedScript)};
        // Compose needs both a story and a matching file. Losing either one reopens compose alone,
        // as the transcript it starts from is still loaded.
        QTest::newRow("generation result without a story")
            << finishedWith([](auto &s) { s.composeStoryID.reset(); })
            << allDoneBut(Stage::compose, open(Prerequisite::createScenario));
        QTest::newRow("generation result of an earlier audio file")
            << finishedWith([](auto &s) { s.composeFileID = earlierAudio; })
            << allDoneBut(Stage::compose, open(Prerequisite::createScenario));

        // With no valid selection, export closes even though a successful delivery is still
        // recorded: a stage that cannot be reached must not be reported as complete.
        const Statuses scriptNotSelected{done(Prerequisite::filesReady), done(Prerequisite::loadTranscript),
                                         done(Prerequisite::createScenario), open(Prerequisite::selectScript),
                                         closed(Prerequisite::selectScriptAndEditor)};
        QTest::newRow("selected story not in the loaded list")
            << finishedWith([](auto &s) { s.loadedStoryIDs = {otherStory}; }) << scriptNotSelected;
        QTest::newRow("selected story of an earlier audio file")
            << finishedWith([](auto &s) { s.selectedStoryFileID = earlierAudio; }) << scriptNotSelected;
        // The delivered story is cleared as well. Otherwise the row could pass merely because the
        // ids differ; now both are empty, and two empty ids must not pass for a selected and
        // delivered story.
        QTest::newRow("no story detail") << finishedWith([](auto &s) {
            s.selectedStoryID.reset();
            s.deliveredStoryID.reset();
        }) << scriptNotSelected;
        // When the list itself belongs to another audio file, scripts is closed with loadScripts.
        // Compare scriptNotSelected, where the list is current and only the choice is missing, so
        // the stage is open.
        QTest::newRow("story list of an earlier audio file")
            << finishedWith([](auto &s) { s.storiesFileID = earlierAudio; })
            << Statuses{done(Prerequisite::filesReady), done(Prerequisite::loadTranscript),
                        done(Prerequisite::createScenario), closed(Prerequisite::loadScripts),
                        closed(Prerequisite::selectScriptAndEditor)};

        // Shared by the rows in which the script is selected but no matching editor or usable XML
        // is available. The earlier four stages remain done.
        const Statuses exportClosed = allDoneBut(Stage::export_, closed(Prerequisite::selectScriptAndEditor));
        QTest::newRow("no deliverable editor")
            << finishedWith([](auto &s) { s.exportCapabilityTarget.reset(); }) << exportClosed;
        QTest::newRow("another editor deliverable")
            << finishedWith([](auto &s) { s.exportCapabilityTarget = TimelineDeliveryTarget::resolve; })
            << exportClosed;
        // All three targets are empty and therefore equal to one another. Export must still be
        // closed, so comparing the optionals alone is not enough: a target has to be present.
        QTest::newRow("no editor chosen, none deliverable") << finishedWith([](auto &s) {
            s.selectedExportTarget.reset();
            s.exportCapabilityTarget.reset();
            s.deliveredTarget.reset();
        }) << exportClosed;
        // The timeline is at generation 3 and the XML at 2, so the XML describes an earlier cut.
        QTest::newRow("project XML of an earlier timeline generation")
            << finishedWith([](auto &s) { s.projectXMLTimelineGeneration = 2; }) << exportClosed;
        QTest::newRow("project XML without a generation")
            << finishedWith([](auto &s) { s.projectXMLTimelineGeneration.reset(); }) << exportClosed;
        QTest::newRow("project XML of another project")
            << finishedWith([](auto &s) { s.projectXMLProjectID = otherProject; }) << exportClosed;
        // Canonical XML of the selected project makes up for the stale project XML. It needs a
        // file and a context as well as the project, as the next two rows and this one show
        // together.
        QTest::newRow("stale project XML, canonical XML current") << finishedWith([](auto &s) {
            s.projectXMLTimelineGeneration = 2;
            s.canonicalXMLProjectID = project;
            s.canonicalXMLFileID = xmlFile;
            s.canonicalXMLContextID = xmlContext;
        }) << allDone;
        // Removing the project XML's file id rules that source out, so the result rests on the
        // canonical XML, which lacks its context here.
        QTest::newRow("no project XML, canonical XML without a context") << finishedWith([](auto &s) {
            s.projectXMLFileID.reset();
            s.canonicalXMLProjectID = project;
            s.canonicalXMLFileID = xmlFile;
        }) << exportClosed;
        // The canonical XML is complete this time, so only its foreign project can be what closes
        // export.
        QTest::newRow("no project XML, canonical XML of another project") << finishedWith([](auto &s) {
            s.projectXMLFileID.reset();
            s.canonicalXMLProjectID = otherProject;
            s.canonicalXMLFileID = xmlFile;
            s.canonicalXMLContextID = xmlContext;
        }) << exportClosed;

        // Export is reachable but its delivery does not count. Each of the following rows breaks
        // one part of the match, namely target, success flag, story, audio file or project, and
        // the last one removes the delivery altogether.
        const Statuses notDelivered = allDoneBut(Stage::export_, open(Prerequisite::saveSelectedScript));
        QTest::newRow("delivered to another editor")
            << finishedWith([](auto &s) { s.deliveredTarget = TimelineDeliveryTarget::premiere; })
            << notDelivered;
        QTest::newRow("delivery failed")
            << finishedWith([](auto &s) { s.deliverySucceeded = false; }) << notDelivered;
        QTest::newRow("delivery of another story")
            << finishedWith([](auto &s) { s.deliveredStoryID = otherStory; }) << notDelivered;
        QTest::newRow("delivery of an earlier audio file")
            << finishedWith([](auto &s) { s.deliveredFileID = earlierAudio; }) << notDelivered;
        QTest::newRow("delivery of another project")
            << finishedWith([](auto &s) { s.deliveredProjectID = otherProject; }) << notDelivered;
        QTest::newRow("no delivery receipt") << finishedWith([](auto &s) {
            s.deliveredProjectID.reset();
            s.deliveredFileID.reset();
            s.deliveredStoryID.reset();
            s.deliveredTarget.reset();
            s.deliverySucceeded = false;
        }) << notDelivered;
    }

    // Checks all five stages of a snapshot against the expected list.
    void stageStatus()
    {
        QFETCH(AudioWorkspaceSnapshot, snapshot);
        QFETCH(Statuses, expected);
        for (Stage stage : allAudioWorkspaceStages) {
            // The qualification is needed because this slot has the same name as the free function
            // and would hide it inside the class.
            const Status status = tavlin::stageStatus(snapshot, stage);
            const Status want = expected[qsizetype(stage)];
            // A row covers five stages, so the failure message names the one that went wrong.
            // QVERIFY2 returns at the first failure, and later stages of that row are then not
            // checked.
            const QByteArray where = QByteArray("stage ") + rawValue(stage).data();
            QVERIFY2(status.isReachable == want.isReachable, where.constData());
            QVERIFY2(status.isComplete == want.isComplete, where.constData());
            QVERIFY2(status.prerequisite == want.prerequisite, where.constData());
            // Holds for each row regardless of its expectation: a complete stage must also be
            // reachable.
            QVERIFY2(!status.isComplete || status.isReachable, where.constData());
        }
    }

    // Tries the conditions one after another on the same object: a suitable disposition, an
    // identity naming the materials' project, and a project being set at all. Each step replaces
    // the disposition, so the steps do not build on one another.
    void addressableProjectAudio()
    {
        ProjectMaterialsTransactionSnapshot m = materialsOf(project);
        m.audioReadDisposition = Disposition::exactLocalAddressable(identity());
        QVERIFY(hasAddressableProjectAudio(m));
        m.audioReadDisposition = Disposition::cloudCurrent(identity(otherProject));
        QVERIFY(!hasAddressableProjectAudio(m));
        m.audioReadDisposition = Disposition::localOnlyUnconfirmed(identity());
        QVERIFY(!hasAddressableProjectAudio(m));
        // The disposition is made valid again first, so that the missing project is the only
        // reason left for the refusal.
        m.audioReadDisposition = Disposition::cloudCurrent(identity());
        m.projectID.reset();
        QVERIFY(!hasAddressableProjectAudio(m));
    }

    // Each side is stored as a mutation, not as a snapshot. snapshotEquality() applies it to its
    // own finished() copy, so a row shows nothing but the difference between the two sides.
    void snapshotEquality_data()
    {
        QTest::addColumn<Mutation>("left");
        QTest::addColumn<Mutation>("right");
        QTest::addColumn<bool>("equal");

        const Mutation none = [](auto &) {};
        QTest::newRow("same values") << none << none << true;
        // The left side builds the set in one go and the right side inserts in reverse. The ids
        // form a set, so insertion order must not affect equality.
        QTest::newRow("story ids inserted in another order") << Mutation([](auto &s) {
            s.loadedStoryIDs = QSet<QUuid>{story, otherStory};
        }) << Mutation([](auto &s) {
            s.loadedStoryIDs.clear();
            s.loadedStoryIDs.insert(otherStory);
            s.loadedStoryIDs.insert(story);
        }) << true;
        QTest::newRow("export target absent against set")
            << Mutation([](auto &s) { s.selectedExportTarget.reset(); }) << none << false;
        // Two absent targets are equal, while absent against set, in the row before, is not.
        QTest::newRow("export target absent on both sides")
            << Mutation([](auto &s) { s.selectedExportTarget.reset(); })
            << Mutation([](auto &s) { s.selectedExportTarget.reset(); }) << true;
        QTest::newRow("generation pending")
            << Mutation([](auto &s) { s.isScenarioGenerationPending = true; }) << none << false;
        QTest::newRow("generation availability") << Mutation([](auto &s) {
            s.scenarioGenerationAvailability = Availability::of(Availability::Kind::loading);
        }) << none << false;
        QTest::newRow("generator execution ready")
            << Mutation([](auto &s) { s.materials.generator.executionReady = true; }) << none << false;
        QTest::newRow("generator pending")
            << Mutation([](auto &s) { s.materials.generator.isPending = true; }) << none << false;
        // Both sides are blocked and differ only in the availability carried inside. Comparing the
        // kind of capability alone would wrongly call them equal.
        QTest::newRow("blocked capabilities with different states") << Mutation([](auto &s) {
            s.materials.generator.capability =
                Capability::blocked(Availability::of(Availability::Kind::idle));
        }) << Mutation([](auto &s) {
            s.materials.generator.capability =
                Capability::blocked(Availability::of(Availability::Kind::loading));
        }) << false;
        // One level deeper than the row before: capability and availability are of the same kind,
        // and only the service blocker differs.
        QTest::newRow("blocked capabilities with different blockers") << Mutation([](auto &s) {
            s.materials.generator.capability = Capability::blocked(
                Availability::serviceDisabled(ScenarioGenerationServiceBlocker::approvedVersionCapability));
        }) << Mutation([](auto &s) {
            s.materials.generator.capability = Capability::blocked(
                Availability::serviceDisabled(ScenarioGenerationServiceBlocker::resultWriteCapability));
        }) << false;
        // The right side keeps the generator's default capability. Being blocked with an idle
        // availability must stay distinct from it.
        QTest::newRow("waiting for the transcript against blocked while idle") << Mutation([](auto &s) {
            s.materials.generator.capability =
                Capability::blocked(Availability::of(Availability::Kind::idle));
        }) << none << false;
        // Again the same kind on both sides, with the difference in the error's blocker, so the
        // approval's payload has to take part in the comparison.
        QTest::newRow("local approvals blocked by different blockers") << Mutation([](auto &s) {
            s.materials.generator.localApproval = {
                ProjectMaterialsGeneratorLocalApproval::Kind::blocked,
                LegacyAudioApprovalServiceError::serviceDisabled(
                    ScenarioGenerationServiceBlocker::approvedVersionCapability)};
        }) << Mutation([](auto &s) {
            s.materials.generator.localApproval = {
                ProjectMaterialsGeneratorLocalApproval::Kind::blocked,
                LegacyAudioApprovalServiceError::serviceDisabled(
                    ScenarioGenerationServiceBlocker::approvedVersionAndResultWriteCapabilities)};
        }) << false;
        QTest::newRow("receipt verification failures differ") << Mutation([](auto &s) {
            // The receipt has to be assigned before the next statement reaches into it. Both sides
            // get equal receipts, which leaves the reason for the failed verification as the only
            // difference.
            s.materials.localTimelineReceipt = receiptOf(project);
            s.materials.localTimelineReceipt->cloudVerification =
                ProjectMaterialsLocalTimelineReceipt::CloudVerification::failedWith(
                    AudioCloudHydrationFailure::connectionUnavailable);
        }) << Mutation([](auto &s) {
            s.materials.localTimelineReceipt = receiptOf(project);
            s.materials.localTimelineReceipt->cloudVerification =
                ProjectMaterialsLocalTimelineReceipt::CloudVerification::failedWith(
                    AudioCloudHydrationFailure::authenticationRequired);
        }) << false;
        // Media sources form a list, so order counts here, in contrast to the story ids above.
        QTest::newRow("local media sources in another order") << Mutation([](auto &s) {
            s.materials.localMediaSources = {{{}, u"a.wav"_s, {}}, {{}, u"b.wav"_s, {}}};
        }) << Mutation([](auto &s) {
            s.materials.localMediaSources = {{{}, u"b.wav"_s, {}}, {{}, u"a.wav"_s, {}}};
        }) << false;
    }

    void snapshotEquality()
    {
        QFETCH(Mutation, left);
        QFETCH(Mutation, right);
        QFETCH(bool, equal);
        const AudioWorkspaceSnapshot a = finishedWith(left);
        const AudioWorkspaceSnapshot b = finishedWith(right);
        // Compared in both directions, so that an equality which looks at one side only would be
        // noticed.
        QCOMPARE(a == b, equal);
        QCOMPARE(b == a, equal);
    }

    // The column "own" tells whether the snapshot's generator is expected to come through
    // unchanged. It is true exactly when both optional project ids are equal.
    void generatorProjection_data()
    {
        QTest::addColumn<std::optional<QUuid>>("selected");
        QTest::addColumn<std::optional<QUuid>>("materials");
        QTest::addColumn<bool>("own");

        // Two absent ids count as a match here. This differs from the export targets in the stage
        // tests, where absent on all sides still means closed.
        QTest::newRow("neither names a project") << std::optional<QUuid>() << std::optional<QUuid>() << true;
        QTest::newRow("materials of the selected project")
            << std::optional<QUuid>(project) << std::optional<QUuid>(project) << true;
        QTest::newRow("materials of another project")
            << std::optional<QUuid>(project) << std::optional<QUuid>(otherProject) << false;
        QTest::newRow("materials without a project")
            << std::optional<QUuid>(project) << std::optional<QUuid>() << false;
        QTest::newRow("materials without a selected project")
            << std::optional<QUuid>() << std::optional<QUuid>(project) << false;
    }

    void generatorProjection()
    {
        QFETCH(std::optional<QUuid>, selected);
        QFETCH(std::optional<QUuid>, materials);
        QFETCH(bool, own);
        AudioWorkspaceSnapshot s;
        s.selectedProjectID = selected;
        s.materials.projectID = materials;
        // The stored generator is fully ready in all rows, so if any of it shows up for a foreign
        // project, the comparison below reveals it.
        s.materials.generator = readyGenerator();

        // Qualified for the same reason as in stageStatus(): the slot hides the free function of
        // that name.
        const ProjectMaterialsGeneratorProjection projection = tavlin::generatorProjection(s);
        QCOMPARE(projection == readyGenerator(), own);
        if (own)
            return;
        // Materials that are not the selected project's must yield the detached projection as a
        // whole, not a partly cleared copy of the stored one.
        QCOMPARE(projection, detachedGeneratorProjection());
        // The members are also checked one by one. The comparison above would still hold if the
        // detached projection itself changed, whereas these lines fix its contents: blocked by
        // transcript, nothing pending, nothing ready and no action offered.
        QCOMPARE(projection.capability, Capability::of(Capability::Kind::blockedByTranscript));
        QCOMPARE(projection.provenance.kind, ProjectMaterialsGeneratorProvenance::Kind::unavailable);
        QCOMPARE(projection.recheckProvenance, ProjectMaterialsGeneratorRecheckProvenance::unavailable());
        QCOMPARE(projection.localApproval.kind, ProjectMaterialsGeneratorLocalApproval::Kind::none);
        QCOMPARE(projection.availabilityAction, ProjectMaterialsGeneratorAvailabilityAction::none);
        QVERIFY(!projection.isPending && !projection.transcriptReady && !projection.versionsReady);
        QVERIFY(!projection.transcriptApprovalActionAvailable &&
                !projection.transcriptApprovalOperationInProgress);
        QVERIFY(!projection.executionReady);
    }

    // The three expectations widen from left to right: in each row a receipt implies evidence, and
    // evidence implies materials or an operation. A running timeline operation is the one thing
    // that sets the last column alone.
    void materialPresence_data()
    {
        QTest::addColumn<ProjectMaterialsTransactionSnapshot>("materials");
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<bool>("evidence");
        QTest::addColumn<bool>("materialsOrOperation");

        // Takes a new bare project for each call and returns the changed copy, so that rows stay
        // independent.
        const auto with = [](const std::function<void(ProjectMaterialsTransactionSnapshot &)> &change) {
            ProjectMaterialsTransactionSnapshot m = materialsOf(project);
            change(m);
            return m;
        };
        using M = ProjectMaterialsTransactionSnapshot &;
        using Terminal = ProjectMaterialsAudioReadTerminal;

        // Has a receipt, current audio, ready hydration, a resolved identity and a running
        // operation, but no project. The missing project overrules all of it in all three checks.
        ProjectMaterialsTransactionSnapshot everything = materialsOf(std::nullopt);
        everything.localTimelineReceipt = receiptOf(project);
        everything.audioReadDisposition = Disposition::cloudCurrent(identity());
        everything.cloudHydrationState = Hydration::ready(audio);
        everything.hasResolvedCloudAudioIdentity = true;
        everything.localTimelineOperation = Operation::preparing;
        QTest::newRow("no project") << everything << false << false << false;
        QTest::newRow("a bare project") << materialsOf(project) << false << false << false;

        // Hydration is set to empty, which is not evidence by itself. Nothing but the receipt
        // could count, and it belongs to another project.
        QTest::newRow("receipt of another project") << with([](M m) {
            m.localTimelineReceipt = receiptOf(otherProject);
            m.cloudHydrationState = Hydration::empty();
        }) << false << false << false;
        QTest::newRow("receipt of this project, cloud empty") << with([](M m) {
            m.localTimelineReceipt = receiptOf(project);
            m.cloudHydrationState = Hydration::empty();
        }) << true << true << true;

        // A pending read is evidence only through the identities it carries. Either one is enough,
        // as the next two rows show, and with neither it counts for nothing.
        QTest::newRow("pending without identities")
            << with([](M m) { m.audioReadDisposition = Disposition::pending(std::nullopt, std::nullopt); })
            << false << false << false;
        QTest::newRow("pending with the current identity")
            << with([](M m) { m.audioReadDisposition = Disposition::pending(identity(), std::nullopt); })
            << false << true << true;
        QTest::newRow("pending with an exact local identity")
            << with([](M m) { m.audioReadDisposition = Disposition::pending(std::nullopt, identity()); })
            << false << true << true;
        // The same rule for a terminal read: the kind is the same in both rows, and the exact
        // local identity makes the difference.
        QTest::newRow("terminal without an exact local identity") << with([](M m) {
            m.audioReadDisposition = Disposition::terminal(Terminal::of(Terminal::Kind::empty), std::nullopt);
        }) << false << false << false;
        QTest::newRow("terminal with an exact local identity") << with([](M m) {
            m.audioReadDisposition = Disposition::terminal(Terminal::of(Terminal::Kind::empty), identity());
        }) << false << true << true;
        // Conflicting or unconfirmed audio is not addressable, yet it does prove that material
        // exists. Evidence is the weaker condition of the two.
        QTest::newRow("conflict") << with([](M m) {
            m.audioReadDisposition = Disposition::conflict(identity(), identity(otherProject));
        }) << false << true << true;
        QTest::newRow("local only, unconfirmed")
            << with([](M m) { m.audioReadDisposition = Disposition::localOnlyUnconfirmed(identity()); })
            << false << true << true;

        // Cloud state is evidence in its own right, so syncing counts although the read has no
        // identity yet.
        QTest::newRow("pending without identities, cloud syncing") << with([](M m) {
            m.audioReadDisposition = Disposition::pending(std::nullopt, std::nullopt);
            m.cloudHydrationState = Hydration::syncing();
        }) << false << true << true;
        // A failure counts as evidence, while "cloud empty" further down does not.
        QTest::newRow("cloud failed") << with([](M m) {
            m.cloudHydrationState = Hydration::failed(AudioCloudHydrationFailure::connectionUnavailable);
        }) << false << true << true;
        QTest::newRow("cloud processing")
            << with([](M m) { m.cloudHydrationState = Hydration::processing(audio); }) << false << true
            << true;
        QTest::newRow("cloud degraded")
            << with([](M m) { m.cloudHydrationState = Hydration::degraded(audio); }) << false << true << true;
        QTest::newRow("cloud empty") << with([](M m) { m.cloudHydrationState = Hydration::empty(); }) << false
                                     << false << false;
        // From here on, single flags suffice on their own, with both the audio read and the cloud
        // state left idle.
        QTest::newRow("exact local audio binding")
            << with([](M m) { m.continuity.hasExactLocalAudioBinding = true; }) << false << true << true;
        QTest::newRow("exact local timeline continuity")
            << with([](M m) { m.continuity.hasExactLocalTimelineContinuity = true; }) << false << true
            << true;
        QTest::newRow("resolved cloud audio identity")
            << with([](M m) { m.hasResolvedCloudAudioIdentity = true; }) << false << true << true;

        // Operations still in progress count for the widest check without being evidence. The
        // number in the row name keeps the names of the generated rows apart.
        for (Operation operation : {Operation::selecting, Operation::preparing, Operation::cloudVerifying}) {
            QTest::addRow("timeline operation %d", int(operation))
                << with([operation](M m) { m.localTimelineOperation = operation; }) << false << false << true;
        }
        // Once settled, an operation counts for nothing by itself. Even localReady needs the
        // receipt to go with it, and there is none here.
        for (Operation operation :
             {Operation::localReady, Operation::cloudVerificationFailed, Operation::failed}) {
            QTest::addRow("settled timeline operation %d", int(operation))
                << with([operation](M m) { m.localTimelineOperation = operation; }) << false << false
                << false;
        }
    }

    // Runs the three checks on the same materials, so a row also fixes how they relate to each
    // other.
    void materialPresence()
    {
        QFETCH(ProjectMaterialsTransactionSnapshot, materials);
        QFETCH(bool, receipt);
        QFETCH(bool, evidence);
        QFETCH(bool, materialsOrOperation);
        QCOMPARE(hasProjectLocalTimelineReceipt(materials), receipt);
        QCOMPARE(hasMaterialEvidence(materials), evidence);
        QCOMPARE(hasMaterialsOrTimelineOperation(materials), materialsOrOperation);
    }
};

TAVLIN_TEST(AudioWorkspaceSnapshotTest)

} // namespace audio_workspace_snapshot_test

#include "AudioWorkspaceSnapshotTest.moc"
