/*
 * Checks which snapshot changes alter the presentation lifecycle identity and how its derived
 * values come about. Two base snapshots feed the tests: one that is complete up to export, and one
 * for a project whose cloud audio is empty. Table rows change a copy of a base, and Identity::of()
 * is then compared with the identity of the unchanged base or with an expected value. The derived
 * values under test are the readable audio file, the first incomplete stage and the flag for
 * authoritative empty cloud audio.
 */
#include "content/AudioWorkspacePresentationLifecycleIdentity.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <functional>

namespace audio_workspace_presentation_lifecycle_identity_test {

using namespace tavlin;

namespace {

using Stage = AudioWorkspaceStage;
using Identity = AudioWorkspacePresentationLifecycleIdentity;
using Disposition = ProjectMaterialsAudioReadDisposition;
using Terminal = ProjectMaterialsAudioReadTerminal;
using Capability = AudioWorkspaceGeneratorCapability;
using Availability = ScenarioGenerationAvailabilityState;
using Mutation = std::function<void(AudioWorkspaceSnapshot &)>;

const QUuid project = QUuid::createUuid();
const QUuid otherProject = QUuid::createUuid();
const QUuid audio = QUuid::createUuid();
const QUuid otherAudio = QUuid::createUuid();
const QUuid story = QUuid::createUuid();
const QUuid xmlFile = QUuid::createUuid();
const QUuid xmlContext = QUuid::createUuid();

// The 4 is the revision of the read. The row "disposition revision" builds the same project and
// file with 5, so that nothing else differs.
ProjectMaterialsAudioReadIdentity readIdentity(QUuid fileID = audio)
{
    return {project, fileID, 4};
}

// Every stage done but export, which is reachable: canonical XML and audio, the transcript, a
// composed story that is selected among the loaded ones, and an editor chosen.
AudioWorkspaceSnapshot exportReady()
{
    AudioWorkspaceSnapshot s;
    s.selectedProjectID = project;
    s.timelineGeneration = 2;
    s.audioFileID = audio;
    s.canonicalAudioProjectID = project;
    s.canonicalAudioFileID = audio;
    s.canonicalXMLProjectID = project;
    s.canonicalXMLFileID = xmlFile;
    s.canonicalXMLContextID = xmlContext;
    s.transcriptFileID = audio;
    s.composeFileID = audio;
    s.composeStoryID = story;
    s.storiesFileID = audio;
    // Has to contain selectedStoryID. With the set cleared, the selection remains but the first
    // incomplete stage falls back to scripts.
    s.loadedStoryIDs = {story};
    s.selectedStoryFileID = audio;
    s.selectedStoryID = story;
    s.selectedExportTarget = TimelineDeliveryTarget::premiere;
    s.exportCapabilityTarget = TimelineDeliveryTarget::premiere;
    // Same ID as selectedProjectID. The materials are tied to their project, and a row further
    // down shows the empty audio flag turning false when the two differ.
    s.materials.projectID = project;
    // A cloudCurrent read makes the files stage count as done. Replacing it with a pending one
    // sends the stage back to files even though everything later is still set.
    s.materials.audioReadDisposition = Disposition::cloudCurrent(readIdentity());
    s.materials.generator.capability = Capability::of(Capability::Kind::ready);
    return s;
}

// A project the cloud reports without audio: no transcript, the generator idle.
AudioWorkspaceSnapshot cloudEmpty()
{
    AudioWorkspaceSnapshot s;
    s.selectedProjectID = project;
    s.materials.projectID = project;
    s.materials.audioReadDisposition =
        Disposition::terminal(Terminal::of(Terminal::Kind::empty), std::nullopt);
    // Blocked with an idle availability is the one generator state in these tests for which the
    // empty audio flag is expected to be true.
    s.materials.generator.capability = Capability::blocked(Availability::of(Availability::Kind::idle));
    return s;
}

// Works on a copy and runs the mutation before it returns, so lambdas passed here may capture the
// caller's locals by reference.
AudioWorkspaceSnapshot changed(AudioWorkspaceSnapshot s, const Mutation &change)
{
    change(s);
    return s;
}

} // namespace

class AudioWorkspacePresentationLifecycleIdentityTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row is applied to exportReady(). Rows with false guard against the identity changing
    // too often, rows with true against a change that goes unnoticed.
    void changesOnlyOnItsFields_data()
    {
        QTest::addColumn<Mutation>("change");
        QTest::addColumn<bool>("identityChanges");

        // Outside the identity.
        QTest::newRow("another loaded story")
            << Mutation([](auto &s) { s.loadedStoryIDs.insert(QUuid::createUuid()); }) << false;
        // These values match the project, file, story and target of exportReady(), so the delivery
        // completes the last stage. The identity still stays equal, because the stage reads
        // export_ both before and after.
        QTest::newRow("delivery overlay") << Mutation([](auto &s) {
            s.deliveredProjectID = project;
            s.deliveredFileID = audio;
            s.deliveredStoryID = story;
            s.deliveredTarget = TimelineDeliveryTarget::premiere;
            s.deliverySucceeded = true;
        }) << false;
        QTest::newRow("material revisions") << Mutation([](auto &s) {
            s.canonicalAudioMaterialRevision = 9;
            s.canonicalXMLMaterialRevision = 9;
        }) << false;
        // The targets change together and remain in agreement, so export stays the first
        // incomplete stage and the chosen editor leaves no trace in the identity.
        QTest::newRow("export target") << Mutation([](auto &s) {
            s.selectedExportTarget = TimelineDeliveryTarget::resolve;
            s.exportCapabilityTarget = TimelineDeliveryTarget::resolve;
        }) << false;
        QTest::newRow("snapshot's own audio file without stage effect")
            << Mutation([](auto &s) { s.materialSummaryFileID = otherAudio; }) << false;

        // On the identity.
        QTest::newRow("project") << Mutation([](auto &s) { s.selectedProjectID = otherProject; }) << true;
        QTest::newRow("timeline generation") << Mutation([](auto &s) { s.timelineGeneration = 3; }) << true;
        QTest::newRow("disposition revision") << Mutation([](auto &s) {
            s.materials.audioReadDisposition = Disposition::cloudCurrent({project, audio, 5});
        }) << true;
        QTest::newRow("canonical XML file")
            << Mutation([](auto &s) { s.canonicalXMLFileID = QUuid::createUuid(); }) << true;
        QTest::newRow("canonical XML context")
            << Mutation([](auto &s) { s.canonicalXMLContextID.reset(); }) << true;
        QTest::newRow("transcript") << Mutation([](auto &s) { s.transcriptFileID.reset(); }) << true;
        QTest::newRow("generator capability") << Mutation([](auto &s) {
            s.materials.generator.capability = Capability::of(Capability::Kind::loading);
        }) << true;
        QTest::newRow("generator pending")
            << Mutation([](auto &s) { s.materials.generator.isPending = true; }) << true;
        // The story stays loaded and only the selection goes. Compare the first row, where an
        // extra loaded story leaves the selected one in place and the identity equal.
        QTest::newRow("first incomplete stage")
            << Mutation([](auto &s) { s.selectedStoryID.reset(); }) << true;
    }

    void changesOnlyOnItsFields()
    {
        QFETCH(Mutation, change);
        QFETCH(bool, identityChanges);
        // exportReady() is called twice, which is sound for comparison because it uses the file's
        // constant IDs and creates no new ones. Any difference therefore comes from the mutation.
        const Identity before = Identity::of(exportReady());
        const Identity after = Identity::of(changed(exportReady(), change));
        QCOMPARE(before != after, identityChanges);
    }

    // The terminal kind is empty in all of these, so the comparisons hinge on the optional local
    // read. Another file or no read at all makes a different identity, while two dispositions
    // built separately from equal values compare equal.
    void terminalDispositionsCompareWhole()
    {
        const auto terminalWith = [](std::optional<ProjectMaterialsAudioReadIdentity> local) {
            return changed(cloudEmpty(), [&](auto &s) {
                s.materials.audioReadDisposition =
                    Disposition::terminal(Terminal::of(Terminal::Kind::empty), local);
            });
        };
        QVERIFY(Identity::of(terminalWith(readIdentity())) !=
                Identity::of(terminalWith(readIdentity(otherAudio))));
        QVERIFY(Identity::of(terminalWith(readIdentity())) != Identity::of(terminalWith(std::nullopt)));
        QCOMPARE(Identity::of(terminalWith(readIdentity())), Identity::of(terminalWith(readIdentity())));
    }

    // A file ID is expected only for the cloud current and exact local dispositions. The other
    // rows also carry a read identity, but that alone does not make the file readable.
    void audioFileOnlyWhileReadable_data()
    {
        QTest::addColumn<Disposition>("disposition");
        QTest::addColumn<std::optional<QUuid>>("audioFileID");

        QTest::newRow("cloud current") << Disposition::cloudCurrent(readIdentity()) << std::optional(audio);
        // The snapshot's own audioFileID is still audio here, so the expected otherAudio shows
        // that the value is taken from the disposition.
        QTest::newRow("exact local") << Disposition::exactLocalAddressable(readIdentity(otherAudio))
                                     << std::optional(otherAudio);
        // The type is written out because an empty optional has no value to deduce it from, and it
        // has to equal the column type.
        QTest::newRow("local unconfirmed")
            << Disposition::localOnlyUnconfirmed(readIdentity()) << std::optional<QUuid>();
        QTest::newRow("conflict") << Disposition::conflict(readIdentity(otherAudio), readIdentity())
                                  << std::optional<QUuid>();
        QTest::newRow("pending with current")
            << Disposition::pending(readIdentity(), readIdentity()) << std::optional<QUuid>();
        QTest::newRow("terminal with local")
            << Disposition::terminal(Terminal::of(Terminal::Kind::syncing), readIdentity())
            << std::optional<QUuid>();
    }

    void audioFileOnlyWhileReadable()
    {
        QFETCH(Disposition, disposition);
        QFETCH(std::optional<QUuid>, audioFileID);
        const AudioWorkspaceSnapshot s =
            changed(exportReady(), [&](auto &s) { s.materials.audioReadDisposition = disposition; });
        const Identity identity = Identity::of(s);
        QCOMPARE(identity.audioFileID, audioFileID);
        // The disposition is kept whole even where audioFileID is empty. Two unreadable states
        // with different reads can therefore still be told apart.
        QCOMPARE(identity.audioReadDisposition, disposition);
    }

    void firstIncompleteStage_data()
    {
        QTest::addColumn<AudioWorkspaceSnapshot>("snapshot");
        QTest::addColumn<Stage>("stage");

        // All the delivered IDs and the target repeat those of exportReady(), so the delivery
        // belongs to the selected story and editor.
        const auto delivered = [](auto &s) {
            s.deliveredProjectID = project;
            s.deliveredFileID = audio;
            s.deliveredStoryID = story;
            s.deliveredTarget = TimelineDeliveryTarget::premiere;
            s.deliverySucceeded = true;
        };
        // With nothing left to do the result is still export_, the same as in the next row. The
        // stage alone does not tell a finished delivery from one that has yet to happen.
        QTest::newRow("all five complete") << changed(exportReady(), delivered) << Stage::export_;
        QTest::newRow("only export incomplete") << exportReady() << Stage::export_;
        QTest::newRow("no project") << AudioWorkspaceSnapshot{} << Stage::files;
        // The transcript, the composed story and the selection are untouched, so this row pins the
        // order: the earliest incomplete stage wins, however much is done after it.
        QTest::newRow("files incomplete, later stages done") << changed(exportReady(), [](auto &s) {
            s.materials.audioReadDisposition = Disposition::pending(readIdentity(), std::nullopt);
        }) << Stage::files;
        // The transcript ID is set but differs from the audio file, so the stage depends on the
        // match and not just on a transcript being there.
        QTest::newRow("transcript of another file")
            << changed(exportReady(), [](auto &s) { s.transcriptFileID = otherAudio; }) << Stage::transcript;
        QTest::newRow("no composed story")
            << changed(exportReady(), [](auto &s) { s.composeStoryID.reset(); }) << Stage::compose;
        QTest::newRow("selected story not loaded")
            << changed(exportReady(), [](auto &s) { s.loadedStoryIDs.clear(); }) << Stage::scripts;
    }

    void firstIncompleteStage()
    {
        QFETCH(AudioWorkspaceSnapshot, snapshot);
        QFETCH(Stage, stage);
        // The tavlin:: prefix is needed because this slot has the same name and would hide the
        // free function inside the class.
        QCOMPARE(tavlin::firstIncompleteStage(snapshot), stage);
        QCOMPARE(Identity::of(snapshot).firstIncompleteStage, stage);
    }

    void authoritativeCloudAudioEmpty_data()
    {
        QTest::addColumn<AudioWorkspaceSnapshot>("snapshot");
        QTest::addColumn<bool>("empty");

        QTest::newRow("cloud empty") << cloudEmpty() << true;
        // A local copy of the audio does not cancel the flag. What counts is the terminal kind
        // empty, as the row "terminal idle" shows from the other side.
        QTest::newRow("cloud empty with exact local audio") << changed(cloudEmpty(), [](auto &s) {
            s.materials.audioReadDisposition =
                Disposition::terminal(Terminal::of(Terminal::Kind::empty), readIdentity());
        }) << true;
        // Both project IDs are cleared, so they still equal each other. The flag has to be false
        // because no project is selected, not because the two disagree.
        QTest::newRow("no project") << changed(cloudEmpty(), [](auto &s) {
            s.selectedProjectID.reset();
            s.materials.projectID.reset();
        }) << false;
        QTest::newRow("transcript present")
            << changed(cloudEmpty(), [](auto &s) { s.transcriptFileID = audio; }) << false;
        QTest::newRow("terminal idle") << changed(cloudEmpty(), [](auto &s) {
            s.materials.audioReadDisposition =
                Disposition::terminal(Terminal::of(Terminal::Kind::idle), std::nullopt);
        }) << false;
        for (const auto kind :
             {Capability::Kind::loading, Capability::Kind::blockedByTranscript, Capability::Kind::ready}) {
            // The number in the row name keeps the three rows apart in the test output.
            QTest::addRow("capability %d", int(kind)) << changed(cloudEmpty(), [kind](auto &s) {
                s.materials.generator.capability = Capability::of(kind);
            }) << false;
        }
        // The capability is blocked as in cloudEmpty(), but its availability is loading. Being
        // blocked is therefore not enough, and the reason has to be looked at as well.
        QTest::newRow("blocked while loading") << changed(cloudEmpty(), [](auto &s) {
            s.materials.generator.capability =
                Capability::blocked(Availability::of(Availability::Kind::loading));
        }) << false;
        QTest::newRow("blocked by the service") << changed(cloudEmpty(), [](auto &s) {
            s.materials.generator.capability = Capability::blocked(
                Availability::serviceDisabled(ScenarioGenerationServiceBlocker::resultWriteCapability));
        }) << false;
        // The capability is still blocked and idle here. A pending recheck alone is enough to hold
        // the flag back.
        QTest::newRow("recheck pending")
            << changed(cloudEmpty(), [](auto &s) { s.materials.generator.isPending = true; }) << false;
        // Materials of another project show the detached generator, which waits for a transcript.
        QTest::newRow("materials of another project")
            << changed(cloudEmpty(), [](auto &s) { s.materials.projectID = otherProject; }) << false;
    }

    void authoritativeCloudAudioEmpty()
    {
        QFETCH(AudioWorkspaceSnapshot, snapshot);
        QFETCH(bool, empty);
        const Identity identity = Identity::of(snapshot);
        QCOMPARE(identity.isAuthoritativeCloudAudioEmpty, empty);
        // Checked for every row, including "no project", where both sides are empty: the identity
        // carries the selected project through unchanged whatever the flag says.
        QCOMPARE(identity.projectID, snapshot.selectedProjectID);
    }
};

TAVLIN_TEST(AudioWorkspacePresentationLifecycleIdentityTest)

} // namespace audio_workspace_presentation_lifecycle_identity_test

#include "AudioWorkspacePresentationLifecycleIdentityTest.moc"
