/*
 * Checks how the known facts about a project's materials turn into one decision: a timeline role,
 * an audio need, a portable XML need, and a primary action with its visibility. Each row starts
 * from a settled workspace, changes a few facts and lists the expected outcome, so neighbouring
 * rows show which fact tips the result and which one outranks another. The test slot asks the
 * facts for their decision, compares the five derived values, and then compares the facts the
 * decision repeats. A last test makes sure that equality looks inside failures, which those
 * comparisons need.
 */
#include "model/ProjectMaterialFacts.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <functional>

namespace project_material_facts_test {

using namespace tavlin;

namespace {

using Facts = ProjectMaterialFacts;
using Role = ProjectMaterialActionRole;
using AudioNeed = ProjectMaterialFactsAudioNeed;
using XMLNeed = ProjectMaterialFactsXMLNeed;
using Action = ProjectMaterialFactsAction;
using Local = ProjectTimelineLocalAvailability;
using Audio = ProjectMaterialAudioFact;
using XML = ProjectPortableXMLFact;
using Cloud = ProjectMaterialCloudFact;
using Blocker = ProjectMaterialExactLocalAudioBlocker;
using Failure = AudioCloudHydrationFailure;
using XMLFailure = PortableXMLArtifactFailure::Kind;
using Verification = ProjectMaterialsLocalTimelineReceipt::CloudVerification;

// A settled workspace: cloud ready, the canonical timeline and the exact audio on this computer.
Facts with(const std::function<void(Facts &)> &change)
{
    // The settled values are set first and the change runs last, so a row can override each of
    // them. Changing a value here shifts the starting point of every row.
    Facts facts;
    facts.projectID = QUuid(QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}"));
    facts.cloud = Cloud::ready;
    facts.timeline = ProjectTimelineLocalEvidence::known(Local::canonical);
    facts.audio = Audio::of(Audio::Kind::exactLocal);
    facts.transcriptReady = true;
    change(facts);
    return facts;
}

// A failure without a revision. A row that needs one builds the pair itself, as the
// materialRevisionChanged row does with 4.
XML xmlFailed(XMLFailure kind)
{
    return XML::failedWith({kind, std::nullopt});
}

} // namespace

// The table in decision_data feeds decision, which runs once per row; equalityComparesPayloads
// stands alone.
class ProjectMaterialFactsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first two columns are the input, the facts and whether a download could start. The other
    // five are expected values, in the order in which the rows stream them.
    void decision_data()
    {
        QTest::addColumn<Facts>("facts");
        QTest::addColumn<bool>("canDownload");
        QTest::addColumn<Role>("role");
        QTest::addColumn<AudioNeed>("audioNeed");
        QTest::addColumn<XMLNeed>("xmlNeed");
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("shown");

        // Piles up a missing timeline, cloud-only audio and three failures. Elsewhere in the table
        // such facts lead to a need or an action, so an empty decision shows that the row's own
        // flag stopped it early.
        const auto busy = [](Facts &f) {
            f.timeline = ProjectTimelineLocalEvidence::none();
            f.audio = Audio::of(Audio::Kind::cloudOnly);
            f.cloudFailure = Failure::connectionUnavailable;
            f.portableXML = xmlFailed(XMLFailure::malformedXML);
            f.localTimelineCloudValidationFailure = Failure::authenticationRequired;
        };
        // Even the timeline role stays at continueCloudWorkspace, where a missing timeline
        // otherwise asks for a repair.
        QTest::newRow("refresh running: nothing") << with([&](Facts &f) {
            busy(f);
            f.refreshActive = true;
        }) << true << Role::continueCloudWorkspace << AudioNeed::none
                                                  << XMLNeed::none << Action::none << false;
        // A pending restoration silences the decision just as a running refresh does; a timeline
        // that may still come back is not reported as missing.
        QTest::newRow("restore pending: nothing") << with([&](Facts &f) {
            busy(f);
            f.localTimelineRestorationPending = true;
        }) << true << Role::continueCloudWorkspace << AudioNeed::none
                                                  << XMLNeed::none << Action::none << false;

        // The baseline: nothing is needed, and the transcript is the action left over. Many rows
        // below fall back to it once their own cause is ruled out.
        QTest::newRow("settled workspace opens the transcript")
            << with([](Facts &) {}) << false << Role::continueCloudWorkspace << AudioNeed::none
            << XMLNeed::none << Action::openTranscript << true;
        // The exact audio is here: it is not offered for download, whether or not one could start.
        QTest::newRow("exact local audio, a download could start")
            << with([](Facts &) {}) << true << Role::continueCloudWorkspace << AudioNeed::none
            << XMLNeed::none << Action::openTranscript << true;
        // This failure creates no audio need while the exact audio is local. A failure for sign-in
        // does, as the row "cloud refused for sign-in" shows.
        QTest::newRow("exact local audio, cloud failure, a download could start")
            << with([](Facts &f) { f.cloudFailure = Failure::unresolvedMaterials; }) << true
            << Role::continueCloudWorkspace << AudioNeed::none << XMLNeed::none << Action::openTranscript
            << true;
        // The chained assignment sets both flags. The role asks for a repair even though the
        // timeline is canonical, but no primary action goes with it.
        QTest::newRow("canonical, loaded, relink needed")
            << with([](Facts &f) { f.localTimelineLoaded = f.localMediaNeedsRelink = true; }) << false
            << Role::repairLocalMediaOrReconnectTimeline << AudioNeed::none << XMLNeed::none << Action::none
            << false;
        // The same facts plus a failed validation: the sign-in becomes the action, while the role
        // still asks for the repair. The audio need stays none, so the sign-in does not come from
        // the audio.
        QTest::newRow("canonical relink, validation failed for sign-in") << with([](Facts &f) {
            f.localTimelineLoaded = f.localMediaNeedsRelink = true;
            f.localTimelineCloudValidationFailure = Failure::authenticationRequired;
        }) << false << Role::repairLocalMediaOrReconnectTimeline << AudioNeed::none
                                                                         << XMLNeed::none
                                                                         << Action::showSignIn << true;
        // Counterpart to the sign-in case: with this failure the materials are refreshed instead.
        QTest::newRow("validation failed otherwise refreshes")
            << with([](Facts &f) { f.localTimelineCloudValidationFailure = Failure::invalidServerState; })
            << false << Role::continueCloudWorkspace << AudioNeed::none << XMLNeed::none
            << Action::refreshProjectMaterials << true;

        // The action is held back because the panel's own role already deals with the ambiguity.
        // The next row leaves that role at its default and gets the transcript.
        QTest::newRow("ambiguous, panel resolves ambiguity") << with([](Facts &f) {
            f.timeline = ProjectTimelineLocalEvidence::known(Local::ambiguous);
            f.primaryActionRole = Role::resolveAmbiguousLocalMatch;
        }) << false << Role::continueCloudWorkspace << AudioNeed::none
                                                             << XMLNeed::none << Action::none << false;
        QTest::newRow("ambiguous, panel continues")
            << with([](Facts &f) { f.timeline = ProjectTimelineLocalEvidence::known(Local::ambiguous); })
            << false << Role::continueCloudWorkspace << AudioNeed::none << XMLNeed::none
            << Action::openTranscript << true;
        // The changed state gives both a role and an action of its own, distinct from the plain
        // reconnect in the next row.
        QTest::newRow("changed timeline")
            << with([](Facts &f) { f.timeline = ProjectTimelineLocalEvidence::known(Local::changed); })
            << false << Role::reconnectChangedTimeline << AudioNeed::none << XMLNeed::none
            << Action::reconnectChangedTimeline << true;
        // Being selected is not enough: localTimelineLoaded keeps its default here, and the
        // timeline has to be reconnected.
        QTest::newRow("selected locally, not loaded") << with([](Facts &f) {
            f.timeline = ProjectTimelineLocalEvidence::known(Local::selectedLocally);
        }) << false << Role::repairLocalMediaOrReconnectTimeline
                                                      << AudioNeed::none << XMLNeed::none
                                                      << Action::reconnectTimeline << true;

        // Malformed XML is answered by reconnecting the timeline, not by another download, and a
        // syncing cloud does not suppress it.
        QTest::newRow("malformed portable XML while syncing, no timeline")
            << with([](Facts &f) {
                   f.cloud = Cloud::syncing;
                   f.timeline = ProjectTimelineLocalEvidence::none();
                   f.portableXML = xmlFailed(XMLFailure::malformedXML);
               })
            << false << Role::repairLocalMediaOrReconnectTimeline << AudioNeed::none
            << XMLNeed::reconnectTimeline << Action::reconnectTimeline << true;
        // The action is still worked out but is not shown while the XML is being verified. No
        // other row pairs an action with false, so this one keeps primaryAction and
        // showsPrimaryAction apart.
        QTest::newRow("portable XML verifying hides the audio action") << with([](Facts &f) {
            f.timeline = ProjectTimelineLocalEvidence::none();
            f.audio = Audio::of(Audio::Kind::cloudOnly);
            f.portableXML = XML::of(XML::Kind::verifying);
        }) << true << Role::repairLocalMediaOrReconnectTimeline << AudioNeed::downloadCloudAudio
                                                                       << XMLNeed::inProgress
                                                                       << Action::downloadCloudAudio << false;
        // The download appears as an XML need but not as the primary action, so a caller has to
        // read portableXMLNeed to learn of it.
        QTest::newRow("portable XML available") << with([](Facts &f) {
            f.timeline = ProjectTimelineLocalEvidence::known(Local::relinkRequired);
            f.localTimelineLoaded = f.localMediaNeedsRelink = true;
            f.portableXML = XML::of(XML::Kind::available);
        }) << false << Role::repairLocalMediaOrReconnectTimeline
                                                << AudioNeed::none << XMLNeed::download << Action::none
                                                << false;
        // A storage failure leaves the XML itself usable, so the download is tried again, unlike
        // the malformed case.
        QTest::newRow("portable XML storage failure")
            << with([](Facts &f) {
                   f.timeline = ProjectTimelineLocalEvidence::none();
                   f.portableXML = xmlFailed(XMLFailure::storageUnavailable);
               })
            << false << Role::repairLocalMediaOrReconnectTimeline << AudioNeed::none
            << XMLNeed::retryDownloadAfterStorageFailure << Action::downloadPortableXML << true;
        // The failure carries revision 4. Since the material has moved on, the materials are
        // refreshed before anything is downloaded.
        QTest::newRow("portable XML of an older revision")
            << with([](Facts &f) {
                   f.timeline = ProjectTimelineLocalEvidence::none();
                   f.portableXML = XML::failedWith({XMLFailure::materialRevisionChanged, 4});
               })
            << false << Role::repairLocalMediaOrReconnectTimeline << AudioNeed::none
            << XMLNeed::refreshProjectMaterials << Action::refreshProjectMaterials << true;
        // Authentication is the failure, yet with a degraded cloud neither an XML need nor a
        // sign-in comes out of it.
        QTest::newRow("portable XML needs sign-in, cloud degraded") << with([](Facts &f) {
            f.cloud = Cloud::degraded;
            f.timeline = ProjectTimelineLocalEvidence::none();
            f.portableXML = xmlFailed(XMLFailure::authenticationRequired);
        }) << false << Role::repairLocalMediaOrReconnectTimeline << AudioNeed::none
                                                                    << XMLNeed::none << Action::none << false;
        // With the canonical timeline at hand the portable XML is not needed, so its failure
        // changes nothing.
        QTest::newRow("portable XML failure ignored with a canonical timeline")
            << with([](Facts &f) { f.portableXML = xmlFailed(XMLFailure::notFound); }) << false
            << Role::continueCloudWorkspace << AudioNeed::none << XMLNeed::none << Action::openTranscript
            << true;

        // The rows capture this by reference, which holds because with() runs the change before it
        // returns and the row stores the finished facts.
        const auto conflict = Audio::exactLocalReadBlocked(Blocker::of(Blocker::Kind::replacementConflict));
        // An exact local file that is blocked by a conflict is offered for download again, unlike
        // one that can be read.
        QTest::newRow("replacement conflict, download may start")
            << with([&](Facts &f) { f.audio = conflict; }) << true << Role::continueCloudWorkspace
            << AudioNeed::downloadCloudAudio << XMLNeed::none << Action::downloadCloudAudio << true;
        // The same facts with canDownload false: the need disappears altogether and the decision
        // falls back to the transcript.
        QTest::newRow("replacement conflict, download may not start")
            << with([&](Facts &f) { f.audio = conflict; }) << false << Role::continueCloudWorkspace
            << AudioNeed::none << XMLNeed::none << Action::openTranscript << true;
        // The blocker's sign-in failure decides, even though a download could start.
        QTest::newRow("blocked for sign-in") << with([](Facts &f) {
            f.audio = Audio::exactLocalReadBlocked(Blocker::terminalWith(
                ProjectMaterialsAudioReadTerminal::cloudFailure(Failure::authenticationRequired)));
        }) << true << Role::continueCloudWorkspace
                                             << AudioNeed::signIn << XMLNeed::none << Action::showSignIn
                                             << true;
        // The blocker carries a connection failure and the cloud a sign-in failure. The blocker
        // speaks for the audio, so the cloud's failure adds no sign-in here.
        QTest::newRow("blocked by another terminal") << with([](Facts &f) {
            f.audio = Audio::exactLocalReadBlocked(Blocker::terminalWith(
                ProjectMaterialsAudioReadTerminal::cloudFailure(Failure::connectionUnavailable)));
            f.cloudFailure = Failure::authenticationRequired;
        }) << true << Role::continueCloudWorkspace << AudioNeed::none
                                                     << XMLNeed::none << Action::openTranscript << true;
        // Exact local audio does not hide a sign-in failure of the cloud; compare the
        // unresolvedMaterials row above, which opens the transcript.
        QTest::newRow("cloud refused for sign-in")
            << with([](Facts &f) { f.cloudFailure = Failure::authenticationRequired; }) << false
            << Role::continueCloudWorkspace << AudioNeed::signIn << XMLNeed::none << Action::showSignIn
            << true;
        // Recovering audio that already exists comes before downloading it, although canDownload
        // is true.
        QTest::newRow("existing audio recoverable") << with([](Facts &f) {
            f.audio = Audio::of(Audio::Kind::cloudOnly);
            f.existingAudioRecoveryAvailable = true;
        }) << true << Role::continueCloudWorkspace << AudioNeed::recoverExistingAudio
                                                    << XMLNeed::none << Action::recoverExistingAudio << true;
        // The artifact is already here, so playback is recovered and nothing is downloaded, again
        // with canDownload true.
        QTest::newRow("unverified local artifact")
            << with([](Facts &f) { f.audio = Audio::of(Audio::Kind::localArtifactReadyUnverified); }) << true
            << Role::continueCloudWorkspace << AudioNeed::recoverLocalPlayback << XMLNeed::none
            << Action::recoverLocalPlayback << true;
        // The refresh need maps to two actions depending on the audio fact: cloud-only audio
        // refreshes the cloud audio, and unavailable audio in the next row refreshes the whole
        // materials.
        QTest::newRow("cloud failure, cloud-only audio, no download") << with([](Facts &f) {
            f.cloudFailure = Failure::connectionUnavailable;
            f.audio = Audio::of(Audio::Kind::cloudOnly);
        }) << false << Role::continueCloudWorkspace << AudioNeed::refresh
                                                                      << XMLNeed::none
                                                                      << Action::refreshCloudAudio << true;
        // A download could start, but with the audio unavailable that permission does not turn
        // into a download need.
        QTest::newRow("cloud failure, audio unavailable") << with([](Facts &f) {
            f.cloudFailure = Failure::invalidServerState;
            f.audio = Audio::of(Audio::Kind::unavailable);
        }) << true << Role::continueCloudWorkspace << AudioNeed::refresh
                                                          << XMLNeed::none << Action::refreshProjectMaterials
                                                          << true;
        // Where a superseded download may start again, it goes ahead of the refresh that the cloud
        // failure would otherwise ask for.
        QTest::newRow("cloud failure, superseded download may start") << with([](Facts &f) {
            f.cloudFailure = Failure::unresolvedMaterials;
            f.audio = Audio::of(Audio::Kind::cloudDownloadSuperseded);
        }) << true << Role::continueCloudWorkspace << AudioNeed::downloadCloudAudio
                                                                      << XMLNeed::none
                                                                      << Action::downloadCloudAudio << true;
        // The need is still reported as refresh, but the storage state blocks the action. Need and
        // action have to be checked separately.
        QTest::newRow("storage unavailable stops before the audio need") << with([](Facts &f) {
            f.cloudFailure = Failure::connectionUnavailable;
            f.audio = Audio::of(Audio::Kind::storageUnavailable);
        }) << true << Role::continueCloudWorkspace << AudioNeed::refresh << XMLNeed::none
                                                                         << Action::none << false;

        // Offline, a refresh takes the place of opening the transcript, although the transcript is
        // ready.
        QTest::newRow("offline without sign-in refreshes")
            << with([](Facts &f) { f.cloud = Cloud::offline; }) << false << Role::continueCloudWorkspace
            << AudioNeed::none << XMLNeed::none << Action::refreshProjectMaterials << true;
        // Once a check has found no change the refresh is withdrawn, and the transcript does not
        // step in for it.
        QTest::newRow("offline, checked without change") << with([](Facts &f) {
            f.cloud = Cloud::offline;
            f.refreshCheckedNoChange = true;
        }) << false << Role::continueCloudWorkspace << AudioNeed::none
                                                         << XMLNeed::none << Action::none << false;
        // The flag withdraws the refresh and leaves the audio download in place, so it must not be
        // read as "no action at all".
        QTest::newRow("no change keeps other actions") << with([](Facts &f) {
            f.refreshCheckedNoChange = true;
            f.audio = Audio::of(Audio::Kind::cloudOnly);
        }) << true << Role::continueCloudWorkspace << AudioNeed::downloadCloudAudio
                                                       << XMLNeed::none << Action::downloadCloudAudio << true;
        // Degraded gives no action where offline gives a refresh, with the other facts equal.
        QTest::newRow("degraded cloud")
            << with([](Facts &f) { f.cloud = Cloud::degraded; }) << false << Role::continueCloudWorkspace
            << AudioNeed::none << XMLNeed::none << Action::none << false;
        // This flag reaches the primary action directly and leaves the audio need at none, whereas
        // a cloudFailure for sign-in raises the need too.
        QTest::newRow("unknown cloud needs sign-in") << with([](Facts &f) {
            f.cloud = Cloud::unknown;
            f.cloudAuthenticationRequired = true;
        }) << false << Role::continueCloudWorkspace << AudioNeed::none
                                                     << XMLNeed::none << Action::showSignIn << true;
        // Syncing alone offers nothing, not even the transcript that a ready cloud would open.
        QTest::newRow("syncing cloud, nothing to retry")
            << with([](Facts &f) { f.cloud = Cloud::syncing; }) << false << Role::continueCloudWorkspace
            << AudioNeed::none << XMLNeed::none << Action::none << false;

        // This row and the next differ in the verification alone: unconfirmed leads to an upload,
        // confirmed to the transcript, though canUploadPreparedTimeline stays true in both.
        QTest::newRow("prepared timeline unconfirmed uploads") << with([](Facts &f) {
            f.timeline = ProjectTimelineLocalEvidence::known(Local::localReceipt);
            f.canUploadPreparedTimeline = true;
            f.localTimelineCloudVerification = Verification::of(Verification::Kind::unconfirmed);
        }) << false << Role::continueCloudWorkspace << AudioNeed::none
                                                               << XMLNeed::none
                                                               << Action::uploadPreparedTimeline << true;
        QTest::newRow("prepared timeline confirmed does not upload") << with([](Facts &f) {
            f.timeline = ProjectTimelineLocalEvidence::known(Local::localReceipt);
            f.canUploadPreparedTimeline = true;
            f.localTimelineCloudVerification = Verification::of(Verification::Kind::confirmed);
        }) << false << Role::continueCloudWorkspace << AudioNeed::none
                                                                     << XMLNeed::none
                                                                     << Action::openTranscript << true;

        // The panel asks for local audio, but the missing timeline is dealt with first.
        QTest::newRow("local audio without timeline reconnects it") << with([](Facts &f) {
            f.timeline = ProjectTimelineLocalEvidence::none();
            f.primaryActionRole = Role::downloadOrReconnectLocalAudio;
        }) << false << Role::repairLocalMediaOrReconnectTimeline << AudioNeed::none
                                                                    << XMLNeed::none
                                                                    << Action::reconnectTimeline << true;
        // This row and the next differ in transcriptReady alone: false gives openTranscript, true
        // gives no action.
        QTest::newRow("local audio role, transcript not ready") << with([](Facts &f) {
            f.timeline = ProjectTimelineLocalEvidence::known(Local::ambiguous);
            f.primaryActionRole = Role::downloadOrReconnectLocalAudio;
            f.transcriptReady = false;
        }) << false << Role::continueCloudWorkspace << AudioNeed::none
                                                                << XMLNeed::none << Action::openTranscript
                                                                << true;
        QTest::newRow("local audio role, ambiguous timeline") << with([](Facts &f) {
            f.timeline = ProjectTimelineLocalEvidence::known(Local::ambiguous);
            f.primaryActionRole = Role::downloadOrReconnectLocalAudio;
        }) << false << Role::continueCloudWorkspace << AudioNeed::none
                                                              << XMLNeed::none << Action::none << false;
        // The panel's request does not count by itself: the timeline is canonical, so there is
        // nothing to reconnect, and timelineRole does not copy the panel's role.
        QTest::newRow("panel asks for a changed-timeline reconnect")
            << with([](Facts &f) { f.primaryActionRole = Role::reconnectChangedTimeline; }) << false
            << Role::continueCloudWorkspace << AudioNeed::none << XMLNeed::none << Action::none << false;
        // A retry asked for by the panel does count with a ready cloud, and it is carried out as a
        // refresh of the materials.
        QTest::newRow("panel asks for a retry")
            << with([](Facts &f) { f.primaryActionRole = Role::retryCloudWorkspace; }) << false
            << Role::continueCloudWorkspace << AudioNeed::none << XMLNeed::none
            << Action::refreshProjectMaterials << true;
    }

    // Fetches each column by the name and type declared in decision_data; a mismatch stops the row
    // at run time.
    void decision()
    {
        QFETCH(Facts, facts);
        QFETCH(bool, canDownload);
        QFETCH(Role, role);
        QFETCH(AudioNeed, audioNeed);
        QFETCH(XMLNeed, xmlNeed);
        QFETCH(Action, action);
        QFETCH(bool, shown);

        // Whether a download could start is passed as an argument, so the same facts can give two
        // decisions, as the two replacement conflict rows show.
        const ProjectMaterialFactsDecision decision = facts.decision(canDownload);
        QCOMPARE(decision.timelineRole, role);
        QCOMPARE(decision.audioNeed, audioNeed);
        QCOMPARE(decision.portableXMLNeed, xmlNeed);
        QCOMPARE(decision.primaryAction, action);
        QCOMPARE(decision.showsPrimaryAction, shown);
        // The decision repeats these four facts unchanged in every row, also where a running
        // refresh or a pending restoration empties the needs.
        QCOMPARE(decision.timeline, facts.timeline);
        QCOMPARE(decision.cloudFailure, facts.cloudFailure);
        QCOMPARE(decision.audio, facts.audio);
        QCOMPARE(decision.portableXML, facts.portableXML);
    }

    // Two facts that agree in kind but differ in the data inside must be unequal. Otherwise the
    // comparisons above could pass with the wrong revision or failure.
    void equalityComparesPayloads()
    {
        const Facts facts = with([](Facts &f) {
            f.portableXML = XML::failedWith({XMLFailure::materialNotCurrent, 3});
        });
        // Guards the other direction: a value that did not equal itself would make the
        // inequalities below meaningless.
        QCOMPARE(facts, facts);
        // Same failure kind, revision 3 against 4.
        QVERIFY(facts != with([](Facts &f) {
                    f.portableXML = XML::failedWith({XMLFailure::materialNotCurrent, 4});
                }));
        // Revision 3 against none, so a missing revision is not taken as a match.
        QVERIFY(facts != with([](Facts &f) {
                    f.portableXML = XML::failedWith({XMLFailure::materialNotCurrent, std::nullopt});
                }));
        // Puts the failure several levels deep, inside a terminal, inside a blocker, inside the
        // audio fact, so equality has to reach all the way down.
        const auto blockedBy = [](Failure failure) {
            return with([failure](Facts &f) {
                f.audio = Audio::exactLocalReadBlocked(
                    Blocker::terminalWith(ProjectMaterialsAudioReadTerminal::cloudFailure(failure)));
            });
        };
        QVERIFY(blockedBy(Failure::connectionUnavailable) != blockedBy(Failure::invalidServerState));
        // The verification holds its own failure, compared here without touching the audio or the
        // XML.
        QVERIFY(with([](Facts &f) {
                    f.localTimelineCloudVerification =
                        Verification::failedWith(Failure::connectionUnavailable);
                }) != with([](Facts &f) {
                    f.localTimelineCloudVerification = Verification::failedWith(Failure::invalidServerState);
                }));
    }
};

TAVLIN_TEST(ProjectMaterialFactsTest)

} // namespace project_material_facts_test

#include "ProjectMaterialFactsTest.moc"
