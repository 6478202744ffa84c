/*
 * Checks when an audio workspace snapshot yields an export operation identity, and when that
 * identity still fits a later snapshot. Small helpers build a base snapshot with either local or
 * canonical materials, and the table rows alter a copy of it. Identity::of() is expected to give
 * an identity for both bases and an empty optional for the incomplete rows. The matches() test
 * takes the identity from the starting snapshot and then compares it with the changed one. Qt Test
 * runs each _data slot before the slot of the same name, which fetches its values by column name.
 */
#include "content/AudioWorkspaceExportOperationIdentity.h"
#include "content/AudioWorkspaceSnapshot.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <functional>

namespace audio_workspace_export_operation_identity_test {

using namespace tavlin;

namespace {

using Identity = AudioWorkspaceExportOperationIdentity;
using Mutation = std::function<void(AudioWorkspaceSnapshot &)>;

// The IDs are random for each run, so the tests may rely only on which of them are equal and which
// differ, not on their values or order.
const QUuid project = QUuid::createUuid();
const QUuid otherProject = QUuid::createUuid();
const QUuid audio = QUuid::createUuid();
const QUuid otherAudio = QUuid::createUuid();
const QUuid story = QUuid::createUuid();
const QUuid otherStory = QUuid::createUuid();
const QUuid localXML = QUuid::createUuid();
const QUuid canonicalXML = QUuid::createUuid();
const QUuid context = QUuid::createUuid();

// The selected story of the current audio, for an editor the export capability confirms.
AudioWorkspaceSnapshot withStory()
{
    AudioWorkspaceSnapshot s;
    s.selectedProjectID = project;
    s.timelineGeneration = 5;
    s.audioFileID = audio;
    // The story has to belong to the current audio file. Both fields hold the same ID here, and
    // the row that moves only this one to otherAudio expects no identity.
    s.selectedStoryFileID = audio;
    s.selectedStoryID = story;
    s.selectedExportTarget = TimelineDeliveryTarget::resolve;
    s.exportCapabilityTarget = TimelineDeliveryTarget::resolve;
    return s;
}

// XML and mixdown uploaded from this machine for the current timeline generation.
AudioWorkspaceSnapshot local()
{
    AudioWorkspaceSnapshot s = withStory();
    s.projectXMLProjectID = project;
    // Equal to the timelineGeneration of 5 set in withStory(). The rows that lower this or the
    // audio generation to 4 describe an upload made for an older timeline, and they expect a
    // refusal.
    s.projectXMLTimelineGeneration = 5;
    s.projectXMLFileID = localXML;
    s.audioProjectID = project;
    s.audioTimelineGeneration = 5;
    return s;
}

// Sets the XML half alone, so that a row can apply it to local() without the audio half and get a
// half canonical snapshot.
void addCanonicalXML(AudioWorkspaceSnapshot &s)
{
    s.canonicalXMLProjectID = project;
    s.canonicalXMLFileID = canonicalXML;
    s.canonicalXMLContextID = context;
}

void addCanonicalAudio(AudioWorkspaceSnapshot &s)
{
    s.canonicalAudioProjectID = project;
    s.canonicalAudioFileID = audio;
}

AudioWorkspaceSnapshot canonical()
{
    // Starts from withStory() and not from local(), so the projectXML and audioProject fields stay
    // unset and a row that breaks a canonical field has no local materials beside it.
    AudioWorkspaceSnapshot s = withStory();
    addCanonicalXML(s);
    addCanonicalAudio(s);
    return s;
}

// Takes the snapshot by value, so the change stays in the copy. The matches() slot depends on
// this, because it builds the identity from the same start value that it passes here.
AudioWorkspaceSnapshot changed(AudioWorkspaceSnapshot s, const Mutation &change)
{
    change(s);
    return s;
}

} // namespace

// Qt Test finds the private slots through the meta-object. As Q_OBJECT stands in a .cpp file, the
// generated .moc has to be included after the class.
class AudioWorkspaceExportOperationIdentityTest : public QObject
{
    Q_OBJECT

private slots:
    void buildsFromBothSources()
    {
        const std::optional<Identity> fromCanonical = Identity::of(changed(canonical(), [](auto &s) {
            // Local uploads of the same project do not matter once canonical materials exist.
            s.projectXMLProjectID = project;
            s.projectXMLFileID = localXML;
        }));
        QVERIFY(fromCanonical);
        // The XML file and its context appear twice, once as plain values and once inside the
        // source. The local case below has no context, so its fourth value is std::nullopt.
        QCOMPARE(*fromCanonical,
                 (Identity{project, 5, canonicalXML, context, audio, story, TimelineDeliveryTarget::resolve,
                           Identity::CanonicalXML{canonicalXML, context}, Identity::AudioSource::canonical}));

        const std::optional<Identity> fromLocal = Identity::of(local());
        QVERIFY(fromLocal);
        QCOMPARE(*fromLocal,
                 (Identity{project, 5, localXML, std::nullopt, audio, story, TimelineDeliveryTarget::resolve,
                           Identity::LocalXML{localXML}, Identity::AudioSource::local}));
        // Project, generation, audio, story and target are equal in both, so the difference comes
        // from the XML and from the kind of source.
        QVERIFY(*fromLocal != *fromCanonical);
    }

    void refusesIncompleteSnapshots_data()
    {
        QTest::addColumn<AudioWorkspaceSnapshot>("snapshot");

        // The rows start from local() or canonical(), which the test above shows to be accepted or
        // nearly so.
        QTest::newRow("no project") << changed(local(), [](auto &s) { s.selectedProjectID.reset(); });
        QTest::newRow("no audio") << changed(local(), [](auto &s) { s.audioFileID.reset(); });
        QTest::newRow("no story") << changed(local(), [](auto &s) { s.selectedStoryID.reset(); });
        QTest::newRow("story of another audio file")
            << changed(local(), [](auto &s) { s.selectedStoryFileID = otherAudio; });
        QTest::newRow("no export target")
            << changed(local(), [](auto &s) { s.selectedExportTarget.reset(); });
        QTest::newRow("no capability target")
            << changed(local(), [](auto &s) { s.exportCapabilityTarget.reset(); });
        // Both targets are set in this row, but finalCut differs from the selected resolve, so
        // having a capability target is not enough.
        QTest::newRow("capability for another editor")
            << changed(local(), [](auto &s) { s.exportCapabilityTarget = TimelineDeliveryTarget::finalCut; });
        // The local XML and mixdown are still complete here. The expected refusal shows that
        // canonical XML neither pairs with the local mixdown nor gives way to the local pair.
        QTest::newRow("canonical XML without canonical audio")
            << changed(local(), [](auto &s) { addCanonicalXML(s); });
        QTest::newRow("canonical audio of another file") << changed(local(), [](auto &s) {
            addCanonicalXML(s);
            addCanonicalAudio(s);
            s.canonicalAudioFileID = otherAudio;
        });
        QTest::newRow("canonical XML without context")
            << changed(canonical(), [](auto &s) { s.canonicalXMLContextID.reset(); });
        QTest::newRow("canonical XML of another project")
            << changed(canonical(), [](auto &s) { s.canonicalXMLProjectID = otherProject; });
        QTest::newRow("local XML of an older timeline")
            << changed(local(), [](auto &s) { s.projectXMLTimelineGeneration = 4; });
        QTest::newRow("local mixdown of an older timeline")
            << changed(local(), [](auto &s) { s.audioTimelineGeneration = 4; });
        QTest::newRow("local XML without file")
            << changed(local(), [](auto &s) { s.projectXMLFileID.reset(); });
        QTest::newRow("local audio of another project")
            << changed(local(), [](auto &s) { s.audioProjectID = otherProject; });
        // Only the project is set, without a canonical audio file or any canonical XML, and this
        // alone is expected to stop an otherwise complete local snapshot.
        QTest::newRow("stray canonical audio project")
            << changed(local(), [](auto &s) { s.canonicalAudioProjectID = project; });
    }

    void refusesIncompleteSnapshots()
    {
        QFETCH(AudioWorkspaceSnapshot, snapshot);
        QVERIFY(!Identity::of(snapshot));
    }

    void matches_data()
    {
        QTest::addColumn<AudioWorkspaceSnapshot>("start");
        QTest::addColumn<Mutation>("change");
        QTest::addColumn<bool>("matches");

        // Declared as Mutation because the row's << operator checks the value's type against the
        // column. A bare lambda has a type of its own, which is why the rows below wrap theirs in
        // Mutation(...).
        const Mutation nothing = [](auto &) {};
        QTest::newRow("local, unchanged") << local() << nothing << true;
        QTest::newRow("canonical, unchanged") << canonical() << nothing << true;
        QTest::newRow("local, unrelated fields") << local() << Mutation([](auto &s) {
            s.loadedStoryIDs = {story, otherStory};
            s.transcriptFileID = audio;
        }) << true;
        // A local identity has to survive the arrival of canonical materials, so an export begun
        // from local files still matches although canonical ones are now there.
        QTest::newRow("local after canonical materials appear") << local() << Mutation([](auto &s) {
            addCanonicalXML(s);
            addCanonicalAudio(s);
        }) << true;
        QTest::newRow("local, new timeline generation")
            << local() << Mutation([](auto &s) { s.timelineGeneration = 6; }) << false;
        // canonicalXML serves here just as an ID that differs from localXML. No canonical field is
        // set, so the snapshot stays local.
        QTest::newRow("local, XML replaced")
            << local() << Mutation([](auto &s) { s.projectXMLFileID = canonicalXML; }) << false;
        QTest::newRow("local, mixdown of another project")
            << local() << Mutation([](auto &s) { s.audioProjectID = otherProject; }) << false;
        QTest::newRow("another project")
            << local() << Mutation([](auto &s) { s.selectedProjectID = otherProject; }) << false;
        QTest::newRow("no project") << local() << Mutation([](auto &s) { s.selectedProjectID.reset(); })
                                    << false;
        QTest::newRow("another story")
            << local() << Mutation([](auto &s) { s.selectedStoryID = otherStory; }) << false;
        QTest::newRow("story deselected")
            << local() << Mutation([](auto &s) { s.selectedStoryID.reset(); }) << false;
        // Both targets move together, so they still agree with each other. The mismatch is between
        // premiere in the snapshot and resolve in the identity. The next row covers the case where
        // the capability target moves alone.
        QTest::newRow("another export target") << local() << Mutation([](auto &s) {
            s.selectedExportTarget = TimelineDeliveryTarget::premiere;
            s.exportCapabilityTarget = TimelineDeliveryTarget::premiere;
        }) << false;
        QTest::newRow("capability target changes") << local() << Mutation([](auto &s) {
            s.exportCapabilityTarget = TimelineDeliveryTarget::finalCut;
        }) << false;
        // The new ID is created when the mutation runs in matches(), and it differs from the
        // context held by the identity.
        QTest::newRow("canonical, context changes")
            << canonical() << Mutation([](auto &s) { s.canonicalXMLContextID = QUuid::createUuid(); })
            << false;
        QTest::newRow("canonical, XML gone")
            << canonical() << Mutation([](auto &s) { s.canonicalXMLFileID.reset(); }) << false;
        // All three audio fields move to otherAudio, which keeps the snapshot consistent in
        // itself. Only the comparison with the audio file held by the identity can tell the two
        // apart.
        QTest::newRow("canonical, audio replaced") << canonical() << Mutation([](auto &s) {
            s.canonicalAudioFileID = otherAudio;
            s.audioFileID = otherAudio;
            s.selectedStoryFileID = otherAudio;
        }) << false;
        QTest::newRow("canonical, working audio differs")
            << canonical() << Mutation([](auto &s) { s.audioFileID = otherAudio; }) << false;
        // canonical() sets no generation on its materials, yet the identity still holds the
        // timeline's 5, so a snapshot at 6 no longer matches.
        QTest::newRow("canonical, new timeline generation")
            << canonical() << Mutation([](auto &s) { s.timelineGeneration = 6; }) << false;
    }

    void matches()
    {
        QFETCH(AudioWorkspaceSnapshot, start);
        QFETCH(Mutation, change);
        QFETCH(bool, matches);
        const std::optional<Identity> identity = Identity::of(start);
        // QVERIFY returns from the slot on failure, so the dereference below is not reached with
        // an empty optional.
        QVERIFY(identity);
        QCOMPARE(identity->matches(changed(start, change)), matches);
    }
};

TAVLIN_TEST(AudioWorkspaceExportOperationIdentityTest)

} // namespace audio_workspace_export_operation_identity_test

#include "AudioWorkspaceExportOperationIdentityTest.moc"
