/*
 * Checks the rules that keep a materials draft consistent, working directly on the draft without
 * publication. Local audio facts and ready bindings write groups of fields, normalisation then
 * aligns fields that depend on others, and the invariant check names the first conflict it meets
 * or returns nothing. The exact waveform identity links these parts: it must agree with the
 * mixdown, its owner and the playback recovery, and the draft's setters drop it when it no longer
 * does. Plain field assignment does no such clean-up, which is how the tests build broken drafts.
 */
#include "model/ProjectMaterialsState.h"
#include "model/LocalAudioFact.h"
#include "model/ProjectMaterialsInvariantViolation.h"

#include "MaterialsFixtures.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace project_materials_state_test {

using namespace tavlin;
using namespace tavlin::test;

using Violation = std::optional<ProjectMaterialsInvariantViolation>;
using Recovery = LocalAudioPlaybackRecoveryState;

// Each test that needs a draft starts from the empty state, so the slots do not depend on each
// other's order.
class ProjectMaterialsStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The steps share one draft, and each starts from what the previous one left, so their order
    // matters.
    void localAudioFactsWriteTheWholeLocalAudioFacet()
    {
        ProjectMaterialsState::Draft draft = ProjectMaterialsState::empty();
        exactLocalAudio(draft);
        draft.recoveryArtifactURL = mixURL;
        const AudioMixdownOwnership owner{projectA, 3, fileF, 7};
        const ExactLocalAudioWaveformIdentity identity{projectA, fileF, mixURL, 10, QStringLiteral("ab")};

        // A fact that is not ready keeps the recovery location.
        const QUrl before = mixURL;
        // The identity is stored as given although the mix is only half done. The exact match
        // needs a ready mix, so writing a fact does not by itself ensure that the draft passes the
        // invariant check.
        applyLocalAudioFact(draft, LocalAudioFact{LocalAudioMixdownState::mixing(0.5), owner,
                                                  LocalAudioPlaybackRecoveryState::recovering(),
                                                  ProjectAudioDownloadState::unavailable(),
                                                  MaterialsLocalAudioProvenance::downloadedFromCloud, identity});
        QCOMPARE(draft.mixdown, LocalAudioMixdownState::mixing(0.5));
        QCOMPARE(draft.mixdownOwnership, std::optional(owner));
        QCOMPARE(draft.playbackRecovery, LocalAudioPlaybackRecoveryState::recovering());
        QCOMPARE(draft.recoveryArtifactURL, std::optional(before));
        QCOMPARE(draft.localProvenance, MaterialsLocalAudioProvenance::downloadedFromCloud);
        QCOMPARE(draft.exactWaveformIdentity, std::optional(identity));

        // A ready one moves it to the ready file.
        const QUrl other = QUrl::fromLocalFile(QStringLiteral("/tmp/tavlin/a/other.m4a"));
        // The recovery location goes from mixURL to other.m4a because the mix is ready. The fact
        // carries no identity, and that clears the earlier one instead of keeping it.
        applyLocalAudioFact(draft, LocalAudioFact{readyMix(other), owner, LocalAudioPlaybackRecoveryState::ready(),
                                                  ProjectAudioDownloadState::unavailable(),
                                                  MaterialsLocalAudioProvenance::unknown, std::nullopt});
        QCOMPARE(draft.recoveryArtifactURL, std::optional(other));
        QVERIFY(!draft.exactWaveformIdentity);

        // No fact: no local audio at all.
        applyLocalAudioFact(draft, std::nullopt);
        QCOMPARE(draft.mixdown, LocalAudioMixdownState::idle());
        QVERIFY(!draft.mixdownOwnership && !draft.recoveryArtifactURL && !draft.exactWaveformIdentity);
        QCOMPARE(draft.playbackRecovery, LocalAudioPlaybackRecoveryState::unavailable());
        QCOMPARE(draft.download, ProjectAudioDownloadState::unavailable());

        // A preserved ready binding touches only the mixdown, its owner and the recovery.
        draft.localProvenance = MaterialsLocalAudioProvenance::reusedExistingArtifact;
        applyPreservedReadyLocalAudioBinding(draft, {owner, *readyMix().readyArtifact()});
        QCOMPARE(draft.mixdown, readyMix());
        QCOMPARE(draft.mixdownOwnership, std::optional(owner));
        QCOMPARE(draft.playbackRecovery, LocalAudioPlaybackRecoveryState::ready());
        QCOMPARE(draft.localProvenance, MaterialsLocalAudioProvenance::reusedExistingArtifact);
        // The recovery is ready but its location is still empty, since the binding does not fill
        // it in. Normalisation does that when recovery and mix are both ready.
        QVERIFY(!draft.recoveryArtifactURL);
    }

    void normalisationAlignsDependentFacets_data()
    {
        QTest::addColumn<DraftEdit>("edit");
        QTest::addColumn<std::optional<QUrl>>("recoveryURL");
        QTest::addColumn<bool>("keepsXMLDigest");

        const QUrl earlier = QUrl::fromLocalFile(QStringLiteral("/tmp/tavlin/earlier.wav"));
        // Each recovery row begins with earlier.wav as its location, which differs from the mix's
        // URL, so keeping, replacing and clearing give three distinct results. The captures are by
        // value because the edit runs after this function has returned.
        auto recovery = [earlier](Recovery state, LocalAudioMixdownState mix) {
            return DraftEdit([=](ProjectMaterialsState::Draft &d) {
                d.recoveryArtifactURL = earlier;
                d.playbackRecovery = state;
                d.mixdown = mix;
            });
        };
        // Held as an optional because the type of a value put in a row must match its column type;
        // a bare QUrl would not.
        const std::optional<QUrl> kept = earlier;
        // This is the one combination that replaces the location: earlier.wav becomes mixURL.
        QTest::newRow("ready with ready mix takes its URL")
            << recovery(Recovery::ready(), readyMix()) << std::optional<QUrl>(mixURL) << false;
        // A mix at 0.5 has no finished file to take a location from, so the old one stays.
        QTest::newRow("ready while mixing keeps")
            << recovery(Recovery::ready(), LocalAudioMixdownState::mixing(0.5)) << kept << false;
        // Unavailable wins over a ready mix: the location is cleared, not replaced.
        QTest::newRow("unavailable clears")
            << recovery(Recovery::unavailable(), readyMix()) << std::optional<QUrl>() << false;
        // In this and the next three rows the mix is ready at another URL, yet the location stays.
        // Only a ready recovery adopts the mix's file.
        QTest::newRow("failed keeps")
            << recovery(Recovery::failed(LocalAudioPlaybackRecoveryFailure::artifactNotFound), readyMix())
            << kept << false;
        QTest::newRow("available keeps") << recovery(Recovery::available(), readyMix()) << kept << false;
        QTest::newRow("recovering keeps") << recovery(Recovery::recovering(), readyMix()) << kept << false;
        QTest::newRow("reconnecting keeps")
            << recovery(Recovery::reconnectingTimeline(), readyMix()) << kept << false;

        QTest::newRow("xml resolved keeps its digest") << DraftEdit([](ProjectMaterialsState::Draft &d) {
            d.xml = CurrentXMLMaterialHydrationState::resolved(projectA, fileF, fileG, std::nullopt);
            d.xmlStorageSHA256 = QString(64, u'b');
        }) << std::optional<QUrl>() << true;
        // A digest is kept only with xml to describe: the 64 characters survive in the resolved
        // row and are removed here.
        QTest::newRow("xml back to idle loses its digest") << DraftEdit([](ProjectMaterialsState::Draft &d) {
            d.xml = CurrentXMLMaterialHydrationState::idle();
            d.xmlStorageSHA256 = QString(64, u'b');
        }) << std::optional<QUrl>() << false;
    }

    void normalisationAlignsDependentFacets()
    {
        QFETCH(DraftEdit, edit);
        QFETCH(std::optional<QUrl>, recoveryURL);
        QFETCH(bool, keepsXMLDigest);

        ProjectMaterialsState::Draft draft = ProjectMaterialsState::empty();
        edit(draft);
        normalizeMaterialsDraft(draft);
        QCOMPARE(draft.recoveryArtifactURL, recoveryURL);
        QCOMPARE(draft.xmlStorageSHA256.has_value(), keepsXMLDigest);
    }

    // The starting point of nearly all rows is exactLocalAudio, which passes unchanged, so the one
    // edit that follows it decides the result.
    void exactWaveformMatch_data()
    {
        QTest::addColumn<DraftEdit>("edit");
        QTest::addColumn<bool>("matches");

        // With no identity there is nothing to contradict, so an empty draft counts as a match.
        QTest::newRow("no identity") << DraftEdit([](auto &) {}) << true;
        QTest::newRow("exact") << DraftEdit([](auto &d) { exactLocalAudio(d); }) << true;
        // Paths are compared after cleaning: /tmp/tavlin/./b/../a/mix.wav becomes
        // /tmp/tavlin/a/mix.wav. A plain comparison of the URLs would fail here.
        QTest::newRow("dot segments resolve to the mix") << DraftEdit([](auto &d) {
            exactLocalAudio(d);
            d.exactWaveformIdentity->fileURL =
                QUrl::fromLocalFile(QStringLiteral("/tmp/tavlin/./b/../a/mix.wav"));
        }) << true;
        // A size of 99, an empty digest and an owner without a material revision still match;
        // project, file and path are what count.
        QTest::newRow("size and digest take no part") << DraftEdit([](auto &d) {
            exactLocalAudio(d);
            d.exactWaveformIdentity->sizeBytes = 99;
            d.exactWaveformIdentity->sha256.clear();
            d.mixdownOwnership->materialRevision.reset();
        }) << true;
        QTest::newRow("another file path") << DraftEdit([](auto &d) {
            exactLocalAudio(d);
            d.exactWaveformIdentity->fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/tavlin/b/mix.wav"));
        }) << false;
        QTest::newRow("mix not ready") << DraftEdit([](auto &d) {
            exactLocalAudio(d);
            d.mixdown = LocalAudioMixdownState::mixing(0.2);
        }) << false;
        QTest::newRow("no ownership") << DraftEdit([](auto &d) {
            exactLocalAudio(d);
            d.mixdownOwnership.reset();
        }) << false;
        QTest::newRow("owner of another project") << DraftEdit([](auto &d) {
            exactLocalAudio(d);
            d.mixdownOwnership->projectID = projectB;
        }) << false;
        // A missing file ID does not act as a wildcard; it fails just as a different file does.
        QTest::newRow("owner without a file") << DraftEdit([](auto &d) {
            exactLocalAudio(d);
            d.mixdownOwnership->fileID.reset();
        }) << false;
        QTest::newRow("owner of another file") << DraftEdit([](auto &d) {
            exactLocalAudio(d);
            d.mixdownOwnership->fileID = fileG;
        }) << false;
        // Available is not enough: the recovery must have reached ready.
        QTest::newRow("playback not recovered") << DraftEdit([](auto &d) {
            exactLocalAudio(d);
            d.playbackRecovery = Recovery::available();
        }) << false;
    }

    void exactWaveformMatch()
    {
        QFETCH(DraftEdit, edit);
        QFETCH(bool, matches);

        ProjectMaterialsState::Draft draft = ProjectMaterialsState::empty();
        edit(draft);
        QCOMPARE(matchesExactWaveformIdentity(draft), matches);
        // Ties the predicate to the invariant check: the violation must appear exactly when the
        // match fails. Only one violation is returned, so a row that also broke an earlier rule
        // could hide this one.
        QCOMPARE(materialsInvariantViolation(draft) ==
                     ProjectMaterialsInvariantViolation::exactWaveformOwnerMismatch,
                 !matches);
    }

    // The setters compare the identity with the new value and drop it only on a mismatch, so
    // setting an equal mix or an owner with the same project and file keeps it.
    void mixdownSettersDropAStaleWaveformIdentity()
    {
        ProjectMaterialsState::Draft draft = ProjectMaterialsState::empty();
        exactLocalAudio(draft);
        draft.setMixdown(readyMix());
        QVERIFY(draft.exactWaveformIdentity);
        // The owner's other numbers change to 2 and 4, but projectA and fileF stay, so the
        // identity survives.
        draft.setMixdownOwnership(AudioMixdownOwnership{projectA, 2, fileF, 4});
        QVERIFY(draft.exactWaveformIdentity);

        draft.setMixdown(LocalAudioMixdownState::mixing(0.1));
        QVERIFY(!draft.exactWaveformIdentity);
        // Dropping the identity is what keeps the draft valid. Assigning the mixdown field
        // directly would leave the identity behind and give exactWaveformOwnerMismatch.
        QCOMPARE(materialsInvariantViolation(draft), Violation());

        // Restores the full local audio, since the previous step removed the identity that the
        // next one has to lose.
        exactLocalAudio(draft);
        draft.setMixdownOwnership(AudioMixdownOwnership{projectA, 2, std::nullopt, 4});
        QVERIFY(!draft.exactWaveformIdentity);
    }

    // The check stops at the first conflict, so rows with several faults fix the order of the
    // rules, and the others must satisfy the rules that come before the one they aim at.
    void invariantsInOrder_data()
    {
        QTest::addColumn<DraftEdit>("edit");
        QTest::addColumn<Violation>("expected");

        using V = ProjectMaterialsInvariantViolation;
        const auto resolved = [](QUuid project) { return ResolvedCloudAudioIdentity{project, fileF, 3, 1}; };
        // Sets processing and its owner together; setting only one of them is a violation. Even
        // the pair needs support from an upload or cloud audio.
        const auto ownedProcessing = [](auto &d, QUuid owner) {
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = owner;
        };

        QTest::newRow("empty") << DraftEdit([](auto &) {}) << Violation();
        QTest::newRow("revision and audio of different projects") << DraftEdit([=](auto &d) {
            d.revision = ProjectMaterialsRevision{projectA, 3};
            d.resolvedAudio = resolved(projectB);
        }) << Violation(V::revisionAudioProjectMismatch);
        // Both the audio and the xml belong to projectB while the revision is of projectA; only
        // the audio conflict is reported.
        QTest::newRow("audio mismatch is reported before the XML mismatch") << DraftEdit([=](auto &d) {
            d.revision = ProjectMaterialsRevision{projectA, 3};
            d.resolvedAudio = resolved(projectB);
            d.xml = CurrentXMLMaterialHydrationState::resolved(projectB, fileG, fileG, std::nullopt);
        }) << Violation(V::revisionAudioProjectMismatch);
        QTest::newRow("XML of another project than the revision") << DraftEdit([](auto &d) {
            d.revision = ProjectMaterialsRevision{projectB, 3};
            d.xml = CurrentXMLMaterialHydrationState::resolved(projectA, fileG, fileG, std::nullopt);
        }) << Violation(V::revisionXMLProjectMismatch);
        // Without a revision there is no project to compare the xml with, so it passes.
        QTest::newRow("XML without a revision") << DraftEdit([](auto &d) {
            d.xml = CurrentXMLMaterialHydrationState::resolved(projectA, fileG, fileG, std::nullopt);
        }) << Violation();
        QTest::newRow("waveform of an unrecovered mix") << DraftEdit([](auto &d) {
            exactLocalAudio(d);
            d.playbackRecovery = Recovery::recovering();
        }) << Violation(V::exactWaveformOwnerMismatch);
        QTest::newRow("pending processing without owner, no cloud audio")
            << DraftEdit([](auto &d) { d.processing = AudioProcessingState::pending(); })
            << Violation(V::processingOwnerSplit);
        // The same missing owner as in the row above, but resolved audio changes the reported case
        // to cloudAudioProcessingOwnerMissing.
        QTest::newRow("pending processing without owner, resolved audio") << DraftEdit([=](auto &d) {
            d.processing = AudioProcessingState::pending();
            d.resolvedAudio = resolved(projectA);
        }) << Violation(V::cloudAudioProcessingOwnerMissing);
        // The reverse split: an owner is named while processing is idle, and a running upload does
        // not make up for that.
        QTest::newRow("owner without processing") << DraftEdit([](auto &d) {
            d.processingProjectID = projectA;
            d.upload = AudioUploadState::uploading();
        }) << Violation(V::processingOwnerSplit);
        QTest::newRow("upload processing, processing idle")
            << DraftEdit([](auto &d) { d.upload = AudioUploadState::processing(fileF); })
            << Violation(V::processingOwnerSplit);
        // Ready hydration counts as cloud audio just as resolved audio does, so it too selects the
        // more specific case.
        QTest::newRow("upload processing, processing idle, cloud audio") << DraftEdit([](auto &d) {
            d.upload = AudioUploadState::processing(fileF);
            d.cloudHydration = AudioCloudHydrationState::ready(fileF);
        }) << Violation(V::cloudAudioProcessingOwnerMissing);
        QTest::newRow("owned processing, no upload, no cloud audio")
            << DraftEdit([=](auto &d) { ownedProcessing(d, projectA); })
            << Violation(V::processingOwnerSplit);
        QTest::newRow("owned processing, hydration ready") << DraftEdit([=](auto &d) {
            ownedProcessing(d, projectA);
            d.cloudHydration = AudioCloudHydrationState::ready(fileF);
        }) << Violation();
        // A paused upload still supports owned processing, while a failed one in the next row does
        // not.
        QTest::newRow("owned processing, upload paused") << DraftEdit([=](auto &d) {
            ownedProcessing(d, projectA);
            d.upload = AudioUploadState::paused();
        }) << Violation();
        QTest::newRow("owned processing, upload failed") << DraftEdit([=](auto &d) {
            ownedProcessing(d, projectA);
            d.upload = AudioUploadState::failed();
        }) << Violation(V::processingOwnerSplit);
        // The running upload satisfies the split rule; without it processingOwnerSplit would be
        // reported and the comparison of projectB with projectA would not show.
        QTest::newRow("owner differs from the revision") << DraftEdit([=](auto &d) {
            ownedProcessing(d, projectB);
            d.upload = AudioUploadState::uploading();
            d.revision = ProjectMaterialsRevision{projectA, 3};
        }) << Violation(V::processingOwnerProjectMismatch);
        // Resolved audio plays two parts here: it supports the processing and supplies the project
        // that the owner must equal.
        QTest::newRow("owner differs from the resolved audio") << DraftEdit([=](auto &d) {
            ownedProcessing(d, projectB);
            d.resolvedAudio = resolved(projectA);
        }) << Violation(V::processingOwnerProjectMismatch);
        // With neither a revision nor resolved audio there is nothing to compare the owner with,
        // so projectB is accepted.
        QTest::newRow("any owner without revision or resolved audio") << DraftEdit([=](auto &d) {
            ownedProcessing(d, projectB);
            d.upload = AudioUploadState::uploading();
        }) << Violation();
        // Fills all the linked parts at once with projectA throughout, so a rule that became too
        // strict would show up here.
        QTest::newRow("consistent cloud audio") << DraftEdit([=](auto &d) {
            ownedProcessing(d, projectA);
            d.resolvedAudio = resolved(projectA);
            d.revision = ProjectMaterialsRevision{projectA, 3};
            d.xml = CurrentXMLMaterialHydrationState::resolved(projectA, fileG, fileG,
                                                               FileLifecycleStatus::ready);
            exactLocalAudio(d);
        }) << Violation();
    }

    void invariantsInOrder()
    {
        QFETCH(DraftEdit, edit);
        QFETCH(Violation, expected);

        ProjectMaterialsState::Draft draft = ProjectMaterialsState::empty();
        edit(draft);
        QCOMPARE(materialsInvariantViolation(draft), expected);
    }

    // These names end the log lines that publication writes on rejection, so renaming a case also
    // changes the log text its tests expect.
    void violationsAreNamedAfterTheirCases()
    {
        QCOMPARE(name(ProjectMaterialsInvariantViolation::revisionAudioProjectMismatch),
                 QLatin1StringView("revisionAudioProjectMismatch"));
        QCOMPARE(name(ProjectMaterialsInvariantViolation::processingOwnerProjectMismatch),
                 QLatin1StringView("processingOwnerProjectMismatch"));
    }
};

TAVLIN_TEST(ProjectMaterialsStateTest)

} // namespace project_materials_state_test

#include "ProjectMaterialsStateTest.moc"
