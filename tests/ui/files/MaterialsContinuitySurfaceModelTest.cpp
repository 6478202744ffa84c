/*
 * Exercises the model that turns one snapshot of a project's audio and timeline state into what
 * the materials panel shows. A test starts from cloudOnly(), changes the few fields that matter,
 * passes the snapshot to make, and reads the derived facts, the badge and summary, the panel
 * decision or the cards. Action controls take a further input, the capabilities, which can
 * withhold a control while the card's text stays. A snapshot changed midway is passed to make
 * again before its effect is read. The last helpers, which write single lines, are called without
 * a model.
 */
#include "ui/files/MaterialsContinuitySurfaceModel.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace materials_continuity_surface_model_test {

using namespace tavlin;

using L = TavlinPresentationLocale;
using State = CrossDeviceContinuityState;
using D = ProjectMaterialsAudioReadDisposition;
using AudioKind = ProjectMaterialAudioFact::Kind;
using Mark = MaterialsPeerCardStatusMark;
using Action = MaterialsWorkflowAction;
using Verification = ProjectMaterialsLocalTimelineReceipt::CloudVerification;

namespace {

const QUuid projectA{QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}")};
const QUuid projectB{QStringLiteral("{bbbbbbbb-0000-4000-8000-000000000002}")};
const QUuid audioF{QStringLiteral("{ffffffff-0000-4000-8000-000000000003}")};

// Stands on both the cloud and the local side in these tests, so conflict(identityF, identityF)
// holds two equal identities: the model has to go by the kind of disposition and not by comparing
// them.
const ProjectMaterialsAudioReadIdentity identityF{projectA, audioF, 3};

// Project A, its cloud workspace ready, nothing of it on this computer.
ProjectMaterialsTransactionSnapshot cloudOnly()
{
    // Hydration, disposition and download state agree on the same audio, so the snapshot is
    // consistent and a test's outcome comes from the fields it changes. Unchanged, it makes
    // downloadCloudAudio the primary action, as gatesThePrimaryAction checks.
    ProjectMaterialsTransactionSnapshot s;
    s.projectID = projectA;
    s.continuity.state = State::localMediaNotLinkedOnThisMac;
    s.continuity.cloudWorkspaceReady = true;
    s.cloudHydrationState = AudioCloudHydrationState::ready(audioF);
    s.audioReadDisposition = D::cloudCurrent(identityF);
    s.projectAudioDownloadState = ProjectAudioDownloadState::notDownloaded(audioF);
    s.hasResolvedCloudAudioIdentity = true;
    s.canStartAudioDownload = true;
    return s;
}

ProjectMaterialsLocalTimelineReceipt receipt(QUuid projectID, Verification verification,
                                             std::optional<QString> filename = std::nullopt)
{
    ProjectMaterialsLocalTimelineReceipt r;
    r.projectID = projectID;
    r.cloudVerification = verification;
    r.filename = std::move(filename);
    return r;
}

MaterialsWorkflowActionCapabilities allowed()
{
    // The values are positional. The first is false so that nothing is blocked, and the others
    // grant the single actions; tests of the blocked case copy this and set blocksAllActions, so
    // the grants remain and the block alone differs.
    return {false, true, true, true, true, true, true, true};
}

} // namespace

class MaterialsContinuitySurfaceModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void derivesTheFacts()
    {
        // A receipt without a project in the snapshot is kept but names no project receipt.
        ProjectMaterialsTransactionSnapshot s = cloudOnly();
        // With no project to compare against, the receipt cannot count as this project's: the
        // timeline evidence is none and the receipt flag is false. Its verification state still
        // reaches the facts.
        s.projectID.reset();
        s.localTimelineReceipt = receipt(projectA, Verification::of(Verification::Kind::verifying));
        MaterialsContinuitySurfaceModel m = MaterialsContinuitySurfaceModel::make(s);
        QVERIFY(!m.hasLocalTimelineXMLReceipt);
        QCOMPARE(m.facts.timeline, ProjectTimelineLocalEvidence::none());
        QCOMPARE(m.facts.localTimelineCloudVerification,
                 std::optional(Verification::of(Verification::Kind::verifying)));
        QVERIFY(!m.localMediaNeedsRelink);

        // A conflict always blocks, whatever the replacement protection says.
        s = cloudOnly();
        s.audioReadDisposition = D::conflict(identityF, identityF);
        s.protectedLocalAudioReplacement = false;
        QCOMPARE(MaterialsContinuitySurfaceModel::make(s).facts.audio,
                 ProjectMaterialAudioFact::exactLocalReadBlocked(ProjectMaterialExactLocalAudioBlocker::of(
                     ProjectMaterialExactLocalAudioBlocker::Kind::replacementConflict)));

        // Pending without a local identity falls through to the download state.
        s = cloudOnly();
        s.audioReadDisposition = D::pending(identityF, std::nullopt);
        // These two are turned off as well, so the cloud no longer vouches for the audio. What
        // remains is notDownloaded, and that reads as unavailable.
        s.hasResolvedCloudAudioIdentity = false;
        s.continuity.cloudWorkspaceReady = false;
        QCOMPARE(MaterialsContinuitySurfaceModel::make(s).facts.audio.kind, AudioKind::unavailable);
        // Same snapshot, now with a local identity as the second argument: that alone moves the
        // result from unavailable to blocked.
        s.audioReadDisposition = D::pending(identityF, identityF);
        QCOMPARE(MaterialsContinuitySurfaceModel::make(s).facts.audio.kind, AudioKind::exactLocalReadBlocked);

        // The download state is read only without an exact local identity.
        s = cloudOnly();
        s.audioReadDisposition = D::exactLocalAddressable(identityF);
        // A failed download contradicts the local copy; were it read first, the audio could not
        // come out as exactLocal.
        s.projectAudioDownloadState =
            ProjectAudioDownloadState::failed(audioF, ProjectAudioDownloadFailure::superseded);
        QCOMPARE(MaterialsContinuitySurfaceModel::make(s).facts.audio.kind, AudioKind::exactLocal);
    }

    void decidesTheCloudFact()
    {
        // Exact audio and timeline win over the contract's role, even offline.
        ProjectMaterialsTransactionSnapshot s = cloudOnly();
        // The two conditions that together make the cloud fact ready. The workspace flag and the
        // offline state below speak against it and must lose.
        s.audioReadDisposition = D::exactLocalAddressable(identityF);
        s.continuity.hasExactLocalTimelineContinuity = true;
        s.continuity.cloudWorkspaceReady = false;
        s.continuity.state = State::offlineCloudState;
        MaterialsContinuitySurfaceModel m = MaterialsContinuitySurfaceModel::make(s);
        QCOMPARE(m.facts.cloud, ProjectMaterialCloudFact::ready);
        QCOMPARE(m.facts.primaryActionRole, ProjectMaterialActionRole::continueCloudWorkspace);
        // The badge says cached while the summary, whose ready row comes first, says ready.
        QCOMPARE(m.locationBadge(L::en).title, QStringLiteral("Cloud cached"));
        QCOMPARE(m.locationBadge(L::en).stateID, QStringLiteral("OFFLINE_CLOUD_STATE"));
        QCOMPARE(m.syncSummary(L::en).title, QStringLiteral("Cloud workspace ready"));

        // While the timeline is being verified the hydration decides.
        s.continuity.state = State::partiallyLinked;
        // Audio and timeline evidence stay set from above, yet ready is withdrawn: with the
        // verification pending, the fact falls to unknown and the role turns from continuing to
        // repairing.
        s.timelineVerificationPending = true;
        m = MaterialsContinuitySurfaceModel::make(s);
        QCOMPARE(m.facts.cloud, ProjectMaterialCloudFact::unknown);
        QCOMPARE(m.facts.primaryActionRole, ProjectMaterialActionRole::repairLocalMediaOrReconnectTimeline);
    }

    void summarisesTheRefresh_data()
    {
        QTest::addColumn<MaterialsRefreshReceipt>("receipt");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("isActive");
        QTest::addColumn<bool>("isCloudReady");
        using K = MaterialsRefreshReceipt::Kind;
        // The failure takes over title and body, but isCloudReady stays true: the snapshot's
        // workspace was ready, and a failed refresh does not undo that.
        QTest::newRow("failed while ready")
            << MaterialsRefreshReceipt{K::failed, {}, 0, AudioCloudHydrationFailure::connectionUnavailable}
            << QStringLiteral("Cloud connection unavailable")
            << QStringLiteral("The cloud connection is unavailable; audio and XML can be checked separately.")
            << false << true;
        // The one row with isActive true. It also reports isCloudReady false although the
        // snapshot's workspace is ready, so a running check holds that claim back.
        QTest::newRow("active") << MaterialsRefreshReceipt{K::active, {}, 0, {}}
                                << QStringLiteral("Checking project materials")
                                << QStringLiteral("Retrieving current audio and XML facts from the cloud.")
                                << true << false;
        // The third value is the revision that the body prints: 12 gives "Material revision 12".
        QTest::newRow("changed") << MaterialsRefreshReceipt{K::changed, {}, 12, {}}
                                 << QStringLiteral("Project materials updated")
                                 << QStringLiteral("Material revision 12 is now confirmed.") << false << true;
        // Falls back to the summary of the ready workspace and adds the sentence about the
        // replaced refresh at the end of its body.
        QTest::newRow("superseded") << MaterialsRefreshReceipt{K::superseded, {}, 0, {}}
                                    << QStringLiteral("Cloud workspace ready")
                                    << QStringLiteral(
                                           "Transcript, Generator and Versions are available now; they do "
                                           "not require local files. The previous refresh was replaced; "
                                           "this is the current materials state.")
                                    << false << true;
    }

    void summarisesTheRefresh()
    {
        // This local hides the receipt() helper for the rest of the function, so the helper cannot
        // be called by its plain name here.
        QFETCH(MaterialsRefreshReceipt, receipt);
        ProjectMaterialsTransactionSnapshot s = cloudOnly();
        s.refreshReceipt = receipt;
        const MaterialsSyncSummary summary = MaterialsContinuitySurfaceModel::make(s).syncSummary(L::en);
        QTEST(summary.title, "title");
        QTEST(summary.body, "body");
        QTEST(summary.isActive, "isActive");
        QTEST(summary.isCloudReady, "isCloudReady");
        // The same for every row: the state comes from continuity, and a refresh receipt does not
        // alter it.
        QCOMPARE(summary.state, State::localMediaNotLinkedOnThisMac);
    }

    void gatesThePrimaryAction()
    {
        const MaterialsContinuitySurfaceModel m = MaterialsContinuitySurfaceModel::make(cloudOnly());
        // The action is worked out from the snapshot and takes no capabilities;
        // primaryActionControl applies them, so an action can exist while its control does not.
        QCOMPARE(m.primaryWorkflowAction(), std::optional(Action::downloadCloudAudio));
        const auto control = m.primaryActionControl(L::ru, allowed());
        QVERIFY(control);
        QCOMPARE(control->title, QStringLiteral("Скачать на этот компьютер"));
        MaterialsWorkflowActionCapabilities blocked = allowed();
        blocked.blocksAllActions = true;
        QCOMPARE(m.primaryActionControl(L::en, blocked), std::nullopt);

        // An XML upload is never the panel's primary control.
        ProjectMaterialsTransactionSnapshot s = cloudOnly();
        s.localTimelineReceipt = receipt(projectA, Verification::of(Verification::Kind::unconfirmed));
        s.canUploadPreparedTimeline = true;
        const MaterialsContinuitySurfaceModel upload = MaterialsContinuitySurfaceModel::make(s);
        // The decision does name the upload, so the empty control below comes from a rule on the
        // control and not from a missing action.
        QCOMPARE(upload.panelDecision().primaryAction, ProjectMaterialFactsAction::uploadPreparedTimeline);
        QCOMPARE(upload.primaryActionControl(L::en, allowed()), std::nullopt);
        // ... but the timeline card offers it.
        const QList<MaterialsPeerCard> cards = upload.peerCards(L::en, allowed());
        // Index 1 is the timeline card; buildsThePeerCards checks that order. An unconfirmed
        // receipt marks it localReceipt, where a confirmed one gives complete.
        QCOMPARE(cards[1].actionControl->operation, Action::uploadPreparedTimeline);
        QCOMPARE(cards[1].statusMark, Mark::localReceipt);
        QCOMPARE(cards[1].statusIdentifier, QStringLiteral("audio-materials-local-xml-receipt"));
    }

    void buildsThePeerCards()
    {
        ProjectMaterialsTransactionSnapshot s = cloudOnly();
        s.projectAudioDownloadState = ProjectAudioDownloadState::downloading(audioF, {5, 10});
        MaterialsContinuitySurfaceModel m = MaterialsContinuitySurfaceModel::make(s);
        QList<MaterialsPeerCard> cards = m.peerCards(L::en, allowed());
        QCOMPARE(cards.size(), 2);
        // The order is part of the contract: audio first, timeline second. Other tests in this
        // class reach the timeline card by cards[1].
        QCOMPARE(cards[0].id(), QLatin1StringView("audio"));
        QCOMPARE(cards[0].title, QStringLiteral("Audio"));
        QCOMPARE(cards[0].progress, std::optional(ProjectAudioDownloadProgress{5, 10}));
        QCOMPARE(cards[0].activity, MaterialsPeerCardActivity::audioDownload);
        QCOMPARE(cards[0].statusIdentifier, QStringLiteral("audio-materials-cloud-audio"));
        QCOMPARE(cards[1].id(), QLatin1StringView("timeline"));
        QCOMPARE(cards[1].title, QStringLiteral("XML / timeline"));

        // Blocked: no controls, the rest unchanged.
        MaterialsWorkflowActionCapabilities blocked = allowed();
        blocked.blocksAllActions = true;
        const QList<MaterialsPeerCard> blockedCards = m.peerCards(L::en, blocked);
        // The block removes both controls, but body and activity match the unblocked cards, so a
        // running download still shows as one.
        for (qsizetype i = 0; i < 2; ++i) {
            QCOMPARE(blockedCards[i].actionControl, std::nullopt);
            QCOMPARE(blockedCards[i].secondaryActionControl, std::nullopt);
            QCOMPARE(blockedCards[i].body, cards[i].body);
            QCOMPARE(blockedCards[i].activity, cards[i].activity);
        }

        // A confirmed project receipt marks the timeline complete.
        s = cloudOnly();
        // Both conditions count: the receipt names projectA, as the snapshot does, and its
        // verification is confirmed. The file name becomes a second line under the body's
        // sentences.
        s.localTimelineReceipt =
            receipt(projectA, Verification::of(Verification::Kind::confirmed), QStringLiteral("cut.fcpxml"));
        cards = MaterialsContinuitySurfaceModel::make(s).peerCards(L::en, allowed());
        QCOMPARE(cards[1].statusMark, Mark::complete);
        QCOMPARE(cards[1].statusIdentifier, QStringLiteral("audio-materials-cloud-xml"));
        QCOMPARE(cards[1].body,
                 QStringLiteral("Audio is ready independently. Local XML on this computer matches the "
                                "current cloud version.\nFile: cut.fcpxml"));

        // An exact timeline whose source needs relinking.
        s = cloudOnly();
        // Exact continuity alone is not enough for a finished card: one source in needsRelink
        // gives the sourceRelink mark.
        s.continuity.hasExactLocalTimelineContinuity = true;
        s.localMediaSources = {{TimelineAssetID{QStringLiteral("asset://a")}, QStringLiteral("a.mov"),
                                LocalMediaAvailability::needsRelink}};
        cards = MaterialsContinuitySurfaceModel::make(s).peerCards(L::en, allowed());
        QCOMPARE(cards[1].statusMark, Mark::sourceRelink);
        QCOMPARE(cards[1].statusIdentifier, QStringLiteral("audio-materials-xml-source-relink"));

        // A running local operation overrides the body and the activity.
        s = cloudOnly();
        // The confirmed receipt below would give the finished card of an earlier case; with
        // preparing set, the body opens with the acceptance sentence and the activity is the
        // preparation.
        s.localTimelineOperation = ProjectMaterialsTimelineOperation::preparing;
        s.localTimelineReceipt = receipt(projectA, Verification::of(Verification::Kind::confirmed));
        cards = MaterialsContinuitySurfaceModel::make(s).peerCards(L::en, allowed());
        QCOMPARE(cards[1].activity, MaterialsPeerCardActivity::timelinePreparation);
        QVERIFY(cards[1].body.startsWith(QStringLiteral("The file was accepted.")));
    }

    void ordersTheTimelineActions()
    {
        // A portable XML to download and no local timeline: download first, reconnect second.
        ProjectMaterialsTransactionSnapshot s = cloudOnly();
        // With the audio already exact on this computer, the portable XML is the open need, and
        // the panel decision reports it as a download.
        s.audioReadDisposition = D::exactLocalAddressable(identityF);
        s.portableXMLState =
            PortableXMLDownloadSessionState::of(PortableXMLDownloadSessionState::Kind::available, {});
        MaterialsContinuitySurfaceModel m = MaterialsContinuitySurfaceModel::make(s);
        QCOMPARE(m.panelDecision().portableXMLNeed, ProjectMaterialFactsXMLNeed::download);
        QList<MaterialsPeerCard> cards = m.peerCards(L::en, allowed());
        QCOMPARE(cards[1].actionControl->operation, Action::downloadPortableXML);
        // The second control does not depend on the download, as the body says: a different XML
        // file can be connected from this computer.
        QCOMPARE(cards[1].secondaryActionControl->operation, Action::reconnectTimeline);
        // With no local timeline, the reconnect action is titled "Connect XML"; further down the
        // same action reads "Reconnect timeline" for a complete mark.
        QCOMPARE(cards[1].secondaryActionControl->title, QStringLiteral("Connect XML"));
        QCOMPARE(cards[1].body,
                 QStringLiteral("XML is available in the cloud and is not saved on this computer yet. You "
                                "can independently connect a different XML file from this computer."));

        // The exact timeline loaded here with a source to relink: the download alone.
        s.continuity.state = State::partiallyLinked;
        // The exact timeline is set and loaded, so there is nothing to connect; the source that
        // needs relinking does not bring the second control back.
        s.continuity.hasExactLocalTimelineContinuity = true;
        s.timelineState = TimelinePreviewState::loaded({});
        s.localMediaSources = {{TimelineAssetID{QStringLiteral("asset://a")}, QStringLiteral("a.mov"),
                                LocalMediaAvailability::needsRelink}};
        m = MaterialsContinuitySurfaceModel::make(s);
        cards = m.peerCards(L::en, allowed());
        QCOMPARE(cards[1].actionControl->operation, Action::downloadPortableXML);
        QCOMPARE(cards[1].secondaryActionControl, std::nullopt);

        // A failed download retried: its own title.
        s.portableXMLState = PortableXMLDownloadSessionState::failed(
            {},
            PortableXMLArtifactFailure{PortableXMLArtifactFailure::Kind::storageUnavailable, std::nullopt});
        // The failed state changes the wording, not the action: it is still downloadPortableXML,
        // now titled as a retry.
        m = MaterialsContinuitySurfaceModel::make(s);
        QCOMPARE(timelineCardActionTitle(Action::downloadPortableXML, m, L::en, Mark::pending),
                 QStringLiteral("Retry saving XML"));
        // For the reconnect action the mark picks the title: complete gives "Reconnect timeline",
        // while localReceipt gives the connect wording, checked next in Russian.
        QCOMPARE(timelineCardActionTitle(Action::reconnectTimeline, m, L::en, Mark::complete),
                 QStringLiteral("Reconnect timeline"));
        QCOMPARE(timelineCardActionTitle(Action::reconnectTimeline, m, L::ru, Mark::localReceipt),
                 QStringLiteral("Подключить XML"));
    }

    void writesTheAudioCard()
    {
        ProjectMaterialsTransactionSnapshot s = cloudOnly();
        s.audioMaterialLifecycle = FileLifecycleStatus::ready;
        QCOMPARE(MaterialsContinuitySurfaceModel::make(s).audioCardContent(L::en).body,
                 QStringLiteral(
                     "The exact AAC is in the cloud. Save it on this computer independently of transcript "
                     "readiness."));

        // Ownership being checked, even while the cloud is ready; not complete.
        s.audioReadDisposition = D::terminal(
            ProjectMaterialsAudioReadTerminal::of(ProjectMaterialsAudioReadTerminal::Kind::syncing),
            identityF);
        // The terminal disposition carries an identity too, so isExactLocal must not be derived
        // from the mere presence of one.
        MaterialsAudioCardContent content = MaterialsContinuitySurfaceModel::make(s).audioCardContent(L::en);
        QVERIFY(content.body.contains(QStringLiteral("ownership is being checked")));
        QVERIFY(!content.isExactLocal);

        // Pending without a lifecycle: the sentence alone, trailing blank kept.
        s.audioReadDisposition = D::pending(identityF, identityF);
        // With no lifecycle there is nothing to append, and the sentence keeps the blank that
        // would separate the two. Trimming the body would break this comparison.
        s.audioMaterialLifecycle.reset();
        QVERIFY(MaterialsContinuitySurfaceModel::make(s).audioCardContent(L::en).body.endsWith(
            QStringLiteral("temporarily unavailable. ")));

        // A running refresh speaks before the cloud failure.
        s = cloudOnly();
        s.cloudHydrationState =
            AudioCloudHydrationState::failed(AudioCloudHydrationFailure::unresolvedMaterials);
        // The failure set above stays in the snapshot beside the active refresh, so the order of
        // the model's checks decides which sentence opens the body.
        s.refreshReceipt.kind = MaterialsRefreshReceipt::Kind::active;
        QVERIFY(MaterialsContinuitySurfaceModel::make(s).audioCardContent(L::en).body.startsWith(
            QStringLiteral("Restoring the local timeline.")));

        // Offline with a recorded download: the offline sentence.
        s = cloudOnly();
        s.continuity.state = State::offlineCloudState;
        s.continuity.cloudWorkspaceReady = false;
        s.hasResolvedCloudAudioIdentity = false;
        // The download is recorded as ready, but the disposition says cloudCurrent and not exact
        // local, so the card must not promise playback here.
        s.projectAudioDownloadState = ProjectAudioDownloadState::ready(audioF);
        s.audioReadDisposition = D::cloudCurrent(identityF);
        QCOMPARE(
            MaterialsContinuitySurfaceModel::make(s).audioCardContent(L::ru).body,
            QStringLiteral("Аудио есть в облаке; локальное прослушивание на этом компьютере недоступно."));

        s = cloudOnly();
        s.audioReadDisposition = D::exactLocalAddressable(identityF);
        // For exact local audio the provenance picks the wording; this value gives the sentence
        // that names the download and the verification.
        s.localAudioProvenance = MaterialsLocalAudioProvenance::downloadedFromCloud;
        content = MaterialsContinuitySurfaceModel::make(s).audioCardContent(L::en);
        QVERIFY(content.isExactLocal);
        QCOMPARE(content.body,
                 QStringLiteral("Audio was downloaded from the cloud and verified on this computer."));
    }

    // The card's summary says clips and sources in the words of the overview, in either language.
    void writesTheTimelineSummaryLine_data()
    {
        QTest::addColumn<L>("locale");
        QTest::addColumn<qint64>("clips");
        QTest::addColumn<qint64>("sources");
        QTest::addColumn<QString>("line");
        // English needs the singular at exactly 1, and 0 takes the plural like 20. Russian puts
        // the number after the noun and a colon, so one form serves for 1 and 20.
        QTest::newRow("en") << L::en << qint64(20) << qint64(10)
                            << QStringLiteral("1:02:05 · 23.976 fps · 20 clips · 10 sources");
        QTest::newRow("en, one of each")
            << L::en << qint64(1) << qint64(1) << QStringLiteral("1:02:05 · 23.976 fps · 1 clip · 1 source");
        QTest::newRow("en, none") << L::en << qint64(0) << qint64(0)
                                  << QStringLiteral("1:02:05 · 23.976 fps · 0 clips · 0 sources");
        QTest::newRow("ru") << L::ru << qint64(20) << qint64(10)
                            << QStringLiteral("1:02:05 · 23.976 fps · клипов: 20 · источников: 10");
        QTest::newRow("ru, one of each")
            << L::ru << qint64(1) << qint64(1)
            << QStringLiteral("1:02:05 · 23.976 fps · клипов: 1 · источников: 1");
    }

    void writesTheTimelineSummaryLine()
    {
        QFETCH(L, locale);
        QFETCH(qint64, clips);
        QFETCH(qint64, sources);
        ProjectTimelineSummarySnapshot summary;
        // 3725.4 s is 1 h (3600), 2 min (120) and 5 s, with the 0.4 dropped: 1:02:05. The frame
        // rate is shown with three decimals, 23.976.
        summary.durationSeconds = 3725.4;
        summary.framesPerSecond = 23.976023976;
        summary.clipCount = clips;
        summary.sourceCount = sources;
        QTEST(timelineSummaryLine(summary, locale), "line");
    }

    void writesTheTimelineLines()
    {
        QCOMPARE(timelineSourceLines(QStringLiteral("cut.xml"), std::nullopt, L::en),
                 std::optional(QStringLiteral("File: cut.xml")));
        // Nothing to say gives no value rather than an empty string, so a caller can tell the two
        // apart and leave the line out.
        QCOMPARE(timelineSourceLines(std::nullopt, std::nullopt, L::en), std::nullopt);
        // A missing project and a different project both refuse the receipt. Its verification is
        // left at the default and has no part in the outcome.
        QVERIFY(!belongsToProject(receipt(projectA, {}), std::nullopt));
        QVERIFY(!belongsToProject(receipt(projectA, {}), projectB));
    }
};

TAVLIN_TEST(MaterialsContinuitySurfaceModelTest)

} // namespace materials_continuity_surface_model_test

#include "MaterialsContinuitySurfaceModelTest.moc"
