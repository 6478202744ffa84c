/*
 * Tests the identity values that tell one piece of playable audio, or one shown story, from
 * another. A table of snapshots, mixdowns and recovery states checks when the materials identity
 * may offer a local file for playback and which ids it reports. The remaining tests take a base
 * value, change one input and check whether equality, and often the hash, follows. Everything is
 * built in memory from a few fixed ids, without a window or a QML engine.
 */
#include "content/AudioVersionsStagePresentationIdentity.h"
#include "content/MaterialsAudioArtifactIdentity.h"
#include "content/TranscriptAudioArtifactIdentity.h"
#include "content/TranscriptPlaybackTaskIdentity.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace playback_artifact_identities_test {

using namespace tavlin;

namespace {

using Disposition = ProjectMaterialsAudioReadDisposition;
using Recovery = LocalAudioPlaybackRecoveryState;
using OptionalID = std::optional<QUuid>;
using OptionalRevision = std::optional<qint64>;

// Local and cloud ids differ on purpose, so an expected id reveals which side a result was taken
// from.
const QUuid project = QUuid::fromString(u"11111111-1111-1111-1111-111111111111");
const QUuid otherProject = QUuid::fromString(u"22222222-2222-2222-2222-222222222222");
const QUuid localFile = QUuid::fromString(u"33333333-3333-3333-3333-333333333333");
const QUuid cloudFile = QUuid::fromString(u"44444444-4444-4444-4444-444444444444");

// Every read identity belongs to the same project and ends in 7, so rows built with this helper
// differ only in the file.
ProjectMaterialsAudioReadIdentity readIdentity(QUuid fileID)
{
    return {project, fileID, 7};
}

LocalAudioMixdownArtifact mixdown()
{
    return {ArtifactRef::artifact(QStringLiteral("mixdown/abc")),
            QUrl::fromLocalFile(QStringLiteral("/tmp/mix.m4a"))};
}

// The selected project's snapshot whose artifact file is the local file and whose canonical audio
// is that same file; rows change what they test.
AudioWorkspaceSnapshot agreeingSnapshot(const Disposition &disposition)
{
    // The two material revisions are not set here. Rows in which the canonical file differs from
    // the local one have to set them.
    AudioWorkspaceSnapshot snapshot;
    snapshot.selectedProjectID = project;
    snapshot.audioArtifactFileID = localFile;
    snapshot.canonicalAudioProjectID = project;
    snapshot.canonicalAudioFileID = localFile;
    snapshot.materials.projectID = project;
    snapshot.materials.audioReadDisposition = disposition;
    return snapshot;
}

// All inputs but the two flags are constant, so any difference between two results comes from the
// flags.
MaterialsAudioArtifactIdentity materialsIdentity(bool isMaterialsPresented, bool isWindowEligible)
{
    return MaterialsAudioArtifactIdentity::of(
        agreeingSnapshot(Disposition::exactLocalAddressable(readIdentity(localFile))), mixdown(),
        Recovery::ready(), isMaterialsPresented, isWindowEligible);
}

// A loaded state carries the story's id inside its detail and leaves the middle member empty; the
// loading and unavailable states further down do the opposite. The file is the same for every
// story, so stories differ by id and title only.
AudioStoryDetailState loadedStory(QUuid storyID, QString title)
{
    AudioStoryDetail detail;
    detail.id = storyID;
    detail.fileID = localFile;
    detail.title = std::move(title);
    return {AudioStoryDetailState::Kind::loaded, {}, detail};
}

} // namespace

// Slots share nothing but the constants and helpers above, so each can run alone or in any order.
class PlaybackArtifactIdentitiesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs the three inputs with the expected authority and the three expected ids. The
    // ids are checked in rows without authority too, because losing authority does not by itself
    // clear them.
    void materialsAuthority_data()
    {
        QTest::addColumn<AudioWorkspaceSnapshot>("snapshot");
        QTest::addColumn<std::optional<LocalAudioMixdownArtifact>>("mixdown");
        QTest::addColumn<LocalAudioPlaybackRecoveryState>("recovery");
        QTest::addColumn<bool>("authoritative");
        QTest::addColumn<OptionalID>("projectID");
        QTest::addColumn<OptionalID>("audioFileID");
        QTest::addColumn<OptionalID>("canonicalAudioFileID");

        const auto exact = agreeingSnapshot(Disposition::exactLocalAddressable(readIdentity(localFile)));
        const std::optional<LocalAudioMixdownArtifact> mix = mixdown();
        const OptionalID none;

        QTest::newRow("exact local, canonical agrees")
            << exact << mix << Recovery::ready() << true << OptionalID(project) << OptionalID(localFile)
            << OptionalID(localFile);
        // Without a mixdown there is nothing to play, yet all three ids are still reported.
        QTest::newRow("no mixdown") << exact << std::optional<LocalAudioMixdownArtifact>()
                                    << Recovery::ready() << false << OptionalID(project)
                                    << OptionalID(localFile) << OptionalID(localFile);
        // Only the ready state goes with authority in this table; this row and the next change
        // nothing but the recovery state.
        QTest::newRow("reconnecting timeline")
            << exact << mix << Recovery::reconnectingTimeline() << false << OptionalID(project)
            << OptionalID(localFile) << OptionalID(localFile);
        QTest::newRow("recovery failed")
            << exact << mix << Recovery::failed(LocalAudioPlaybackRecoveryFailure::artifactNotFound) << false
            << OptionalID(project) << OptionalID(localFile) << OptionalID(localFile);
        QTest::newRow("local only, unconfirmed")
            << agreeingSnapshot(Disposition::localOnlyUnconfirmed(readIdentity(localFile))) << mix
            << Recovery::ready() << true << OptionalID(project) << OptionalID(localFile)
            << OptionalID(localFile);
        // The cloud identity is given as the second side and must not appear in any reported id.
        QTest::newRow("conflict plays the local side")
            << agreeingSnapshot(Disposition::conflict(readIdentity(localFile), readIdentity(cloudFile)))
            << mix << Recovery::ready() << true << OptionalID(project) << OptionalID(localFile)
            << OptionalID(localFile);
        // The second argument decides: a terminal state that still names an exact local file
        // remains playable.
        QTest::newRow("terminal with an exact local file")
            << agreeingSnapshot(Disposition::terminal(
                   ProjectMaterialsAudioReadTerminal::of(ProjectMaterialsAudioReadTerminal::Kind::syncing),
                   readIdentity(localFile)))
            << mix << Recovery::ready() << true << OptionalID(project) << OptionalID(localFile)
            << OptionalID(localFile);
        // The first identity names the local file but does not count as an exact local one, so
        // project and file are empty. The canonical id is empty as well, because the snapshot's
        // canonical project no longer matches the missing project.
        QTest::newRow("pending without an exact local file")
            << agreeingSnapshot(Disposition::pending(readIdentity(localFile), std::nullopt)) << mix
            << Recovery::ready() << false << none << none << none;

        auto otherArtifactFile = exact;
        // The artifact now belongs to cloudFile while the read identity names localFile; this
        // mismatch alone removes authority.
        otherArtifactFile.audioArtifactFileID = cloudFile;
        QTest::newRow("artifact of another file")
            << otherArtifactFile << mix << Recovery::ready() << false << OptionalID(project)
            << OptionalID(localFile) << OptionalID(localFile);

        auto otherSelection = exact;
        // The reported project stays the one of the read identity, not the selected one. The
        // canonical file is kept too, since its project still matches that identity.
        otherSelection.selectedProjectID = otherProject;
        QTest::newRow("another project selected")
            << otherSelection << mix << Recovery::ready() << false << OptionalID(project)
            << OptionalID(localFile) << OptionalID(localFile);

        auto bridged = exact;
        // The canonical file differs from the local one, which would end authority, but equal
        // revisions (7 and 7) bridge the gap. The canonical id is then reported as cloudFile, next
        // to localFile as the audio file.
        bridged.canonicalAudioFileID = cloudFile;
        bridged.audioArtifactMaterialRevision = 7;
        bridged.canonicalAudioMaterialRevision = 7;
        QTest::newRow("canonical differs, same revision")
            << bridged << mix << Recovery::ready() << true << OptionalID(project) << OptionalID(localFile)
            << OptionalID(cloudFile);
        auto revisionsDiffer = bridged;
        // With 7 against 8 the bridge fails. The ids stay as in the row before, so authority is
        // the only change.
        revisionsDiffer.canonicalAudioMaterialRevision = 8;
        QTest::newRow("canonical differs, other revision")
            << revisionsDiffer << mix << Recovery::ready() << false << OptionalID(project)
            << OptionalID(localFile) << OptionalID(cloudFile);
        auto revisionAbsent = bridged;
        // One revision is missing while the other is still 7: an absent revision does not match a
        // present one.
        revisionAbsent.audioArtifactMaterialRevision.reset();
        QTest::newRow("canonical differs, revision absent")
            << revisionAbsent << mix << Recovery::ready() << false << OptionalID(project)
            << OptionalID(localFile) << OptionalID(cloudFile);

        auto canonicalOfOtherProject = exact;
        // The canonical file would conflict and no revisions bridge it, but its project differs,
        // so it is dropped and the audio file takes its place in the result: localFile, not
        // cloudFile.
        canonicalOfOtherProject.canonicalAudioProjectID = otherProject;
        canonicalOfOtherProject.canonicalAudioFileID = cloudFile;
        QTest::newRow("canonical audio of another project is ignored")
            << canonicalOfOtherProject << mix << Recovery::ready() << true << OptionalID(project)
            << OptionalID(localFile) << OptionalID(localFile);

        // The cloud's current file has no local read identity: only a snapshot without a selected
        // project or an artifact file matches it.
        auto cloud = agreeingSnapshot(Disposition::cloudCurrent(readIdentity(cloudFile)));
        QTest::newRow("cloud current") << cloud << mix << Recovery::ready() << false << none << none << none;
        auto cloudUnselected = cloud;
        // With these three cleared, the empty project and file of the identity match the snapshot.
        // The canonical project is now empty on both sides, so the canonical file is accepted as
        // localFile; it differs from the empty audio file and still blocks authority.
        cloudUnselected.selectedProjectID.reset();
        cloudUnselected.audioArtifactFileID.reset();
        cloudUnselected.canonicalAudioProjectID.reset();
        QTest::newRow("cloud current, nothing selected, canonical without project")
            << cloudUnselected << mix << Recovery::ready() << false << none << none << OptionalID(localFile);
        // Now every id is empty and they all agree, so the mixdown is authoritative although no id
        // is reported.
        cloudUnselected.canonicalAudioFileID.reset();
        QTest::newRow("cloud current, nothing selected, no canonical audio")
            << cloudUnselected << mix << Recovery::ready() << true << none << none << none;
    }

    void materialsAuthority()
    {
        QFETCH(AudioWorkspaceSnapshot, snapshot);
        QFETCH(std::optional<LocalAudioMixdownArtifact>, mixdown);
        QFETCH(LocalAudioPlaybackRecoveryState, recovery);
        QFETCH(bool, authoritative);
        QFETCH(OptionalID, projectID);
        QFETCH(OptionalID, audioFileID);
        QFETCH(OptionalID, canonicalAudioFileID);

        // The two flags are fixed at true and false, so the last two checks can tell whether they
        // were swapped on the way.
        const auto identity = MaterialsAudioArtifactIdentity::of(snapshot, mixdown, recovery, true, false);
        QCOMPARE(identity.hasAuthoritativeLocalPlayback, authoritative);
        // Artifact id and URL must be present exactly when authority is granted, so a caller never
        // sees a file it may not play.
        QCOMPARE(identity.artifactID.has_value(), authoritative);
        QCOMPARE(identity.fileURL.has_value(), authoritative);
        // The guard also protects the dereferences: the row without a mixdown has an empty
        // optional here, and so has the identity in each row without authority.
        if (authoritative) {
            QCOMPARE(*identity.artifactID, QStringLiteral("artifact://mixdown/abc"));
            QCOMPARE(*identity.fileURL, mixdown->outputURL);
        }
        QCOMPARE(identity.projectID, projectID);
        QCOMPARE(identity.audioFileID, audioFileID);
        QCOMPARE(identity.canonicalAudioFileID, canonicalAudioFileID);
        QVERIFY(identity.isMaterialsPresented);
        QVERIFY(!identity.isWindowEligible);
    }

    void assetMixdownIsNamedInLowerCase()
    {
        const QUuid asset = QUuid::fromString(u"ABCDEF01-2345-6789-ABCD-EF0123456789");
        const LocalAudioMixdownArtifact mix{ArtifactRef::asset(asset),
                                            QUrl::fromLocalFile(QStringLiteral("/tmp/a"))};
        const auto identity = MaterialsAudioArtifactIdentity::of(
            agreeingSnapshot(Disposition::exactLocalAddressable(readIdentity(localFile))), mix,
            Recovery::ready(), false, true);
        // The id was given in upper case. The expected text is lower case and has no braces, which
        // QUuid::toString would add by default.
        QCOMPARE(identity.artifactID, QStringLiteral("asset://abcdef01-2345-6789-abcd-ef0123456789"));
    }

    // Window eligibility alone never makes a new identity.
    void windowEligibilityIsNoPartOfIdentity()
    {
        QCOMPARE(materialsIdentity(true, true), materialsIdentity(true, false));
        // Values that compare equal must also hash equal, or lookups in a hash container would
        // miss them.
        QCOMPARE(qHash(materialsIdentity(true, true)), qHash(materialsIdentity(true, false)));
        QVERIFY(materialsIdentity(true, true) != materialsIdentity(false, true));

        // Members are filled by position and the last three are all bool, so a reordering in the
        // type would still compile here. They all start as true, and each copy below turns off one
        // at most.
        TranscriptAudioArtifactIdentity eligible{project,
                                                 localFile,
                                                 localFile,
                                                 QStringLiteral("artifact://m"),
                                                 QUrl::fromLocalFile(QStringLiteral("/tmp/m")),
                                                 0.0,
                                                 true,
                                                 true,
                                                 true};
        auto ineligible = eligible;
        ineligible.isWindowEligible = false;
        // Negative zero compares equal to 0.0 although its bits differ, so a hash made from the
        // raw bits would break the check below.
        ineligible.transcriptDuration = -0.0;
        QCOMPARE(eligible, ineligible);
        QCOMPARE(qHash(eligible), qHash(ineligible));

        auto withoutDuration = eligible;
        // A missing duration is a different identity from a duration of 0.0.
        withoutDuration.transcriptDuration.reset();
        QVERIFY(eligible != withoutDuration);
        auto notPresented = eligible;
        notPresented.isPlaybackPresented = false;
        QVERIFY(eligible != notPresented);
    }

    void retryMakesANewTranscriptTask()
    {
        const TranscriptPlaybackTaskIdentity task{project,
                                                  localFile,
                                                  localFile,
                                                  QStringLiteral("artifact://m"),
                                                  QUrl::fromLocalFile(QStringLiteral("/tmp/m")),
                                                  12.5,
                                                  true,
                                                  3};
        // The copy gets its duration assigned anew, so the check rests on the value 12.5 alone.
        auto same = task;
        same.transcriptDuration = 12.5;
        QCOMPARE(same, task);
        QCOMPARE(qHash(same), qHash(task));
        auto retried = task;
        // File, URL and duration stay the same; the raised generation is enough to make a new
        // task.
        ++retried.retryGeneration;
        QVERIFY(retried != task);
    }

    void versionsStageFollowsTheStoryOnly()
    {
        const QUuid story = QUuid::createUuid();
        const auto shown =
            AudioVersionsStagePresentationIdentity::of(loadedStory(story, QStringLiteral("First")));
        // Same story id and file, only the title differs, so an edit of the title must not replace
        // the identity.
        const auto edited =
            AudioVersionsStagePresentationIdentity::of(loadedStory(story, QStringLiteral("Edited")));
        QCOMPARE(shown, AudioVersionsStagePresentationIdentity::loaded(story, localFile));
        QCOMPARE(edited, shown);
        QCOMPARE(qHash(edited), qHash(shown));
        // The reverse case: title and file are the same and only the story id is new, which must
        // give another identity.
        QVERIFY(AudioVersionsStagePresentationIdentity::of(
                    loadedStory(QUuid::createUuid(), QStringLiteral("First"))) != shown);

        const AudioStoryDetailState loading{AudioStoryDetailState::Kind::loading, story, {}};
        const AudioStoryDetailState unavailable{AudioStoryDetailState::Kind::unavailable, story, {}};
        QCOMPARE(AudioVersionsStagePresentationIdentity::of(loading),
                 AudioVersionsStagePresentationIdentity::loading(story));
        // Both states name the same story, so the kind has to be part of the identity.
        QVERIFY(AudioVersionsStagePresentationIdentity::of(loading) !=
                AudioVersionsStagePresentationIdentity::of(unavailable));
        // A default-constructed state, with no story set, maps to idle.
        QCOMPARE(AudioVersionsStagePresentationIdentity::of(AudioStoryDetailState{}),
                 AudioVersionsStagePresentationIdentity::idle());
    }
};

// The class lives in a .cpp file, so the .moc include at the end is needed to supply the
// meta-object through which Qt Test finds the slots.
TAVLIN_TEST(PlaybackArtifactIdentitiesTest)

} // namespace playback_artifact_identities_test

#include "PlaybackArtifactIdentitiesTest.moc"
