/*
 * Checks how a bundle of workflow inputs turns into what the materials screen shows: the current
 * phase, the one offered action, the completion marks and the English and Russian wording. The
 * phase table starts each row from the same healthy baseline, lets the row's edit change it, and
 * passes the result to MaterialsWorkflowPresentation::make. The text functions are called directly
 * on hand-built phases, so a wording failure stays apart from a decision failure. The tests share
 * only constants and small builders, so they do not depend on the order in which they run.
 */
#include "ui/files/MaterialsWorkflowPresentation.h"
#include "ui/files/MaterialsTexts.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

namespace materials_workflow_presentation_test {

using namespace tavlin;

using Phase = MaterialsWorkflowPhase;
using Action = MaterialsWorkflowAction;
using Edit = std::function<void(MaterialsWorkflowInputs &)>;
using L = TavlinPresentationLocale;

namespace {

// The ids are fixed so that a match or a mismatch is deliberate. In the phase table audioF is the
// file in hand and audioG the wrong one; audioG also serves as a foreign project id in
// marksCompletion.
const QUuid projectA{QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}")};
const QUuid audioF{QStringLiteral("{ffffffff-0000-4000-8000-000000000003}")};
const QUuid audioG{QStringLiteral("{99999999-0000-4000-8000-000000000004}")};

// Sources built here share one asset id and one file name and differ only in availability. A row
// with several of them therefore expects each list entry to count: one resolved plus two
// unresolved entries make three, though their ids are equal.
LocalMediaReference source(LocalMediaAvailability state)
{
    return {TimelineAssetID{QStringLiteral("asset://clip")}, QStringLiteral("clip.mov"), state};
}

// A timeline of project A on this computer: its one source found, the project XML in the cloud,
// no mixdown yet and nothing in the cloud.
MaterialsWorkflowInputs attached()
{
    // Fields not set here keep their constructed values, among them the download, the transcript,
    // the upload and the mixdown block. A row that depends on one of those has to set it itself.
    MaterialsWorkflowInputs in;
    in.resolvedSources = {source(LocalMediaAvailability::available)};
    // The first id is the project the XML belongs to. It equals selectedProjectID below, and that
    // match is what makes marksCompletion see the timeline as complete.
    in.xmlUpload = ProjectXMLUploadState::completedWith({projectA, audioG});
    // With this false and no block set, the phase falls back to preparingTimeline, so rows about
    // later steps rely on it being true.
    in.canStartMixdown = true;
    in.cloudHydration = AudioCloudHydrationState::idle();
    in.selectedProjectID = projectA;
    return in;
}

// The same with the local mix ready and playable.
void mixed(MaterialsWorkflowInputs &in)
{
    // Both halves are needed for a playable mix: a ready mixdown with a failed recovery gives
    // localPlaybackRecoveryFailed instead. The path is only a value here, as no test creates the
    // file. An edit that wants another recovery state must set it after calling this, or it is
    // overwritten.
    in.mixdown =
        LocalAudioMixdownState::ready({ArtifactRef{}, QUrl::fromLocalFile(QStringLiteral("/tmp/a.m4a"))});
    in.playbackRecovery = LocalAudioPlaybackRecoveryState::ready();
}

// Sets the loaded state and the file id together, because a loaded transcript counts only for the
// file it belongs to. With the expected id the phase is complete; with another id it is a cloud
// failure, invalidServerState.
void transcriptOf(MaterialsWorkflowInputs &in, QUuid fileID)
{
    in.transcript = AudioTranscriptState::Kind::loaded;
    in.transcriptFileID = fileID;
}

TimelinePreviewClip clip(QString trackType, qint64 endFrames, std::optional<QString> sourceFile)
{
    // Sets just the three fields these tests vary: the track type picks which clips count, the end
    // frame gives the span, and the source file gives the number of distinct sources.
    TimelinePreviewClip c;
    c.trackType = std::move(trackType);
    c.endFrames = endFrames;
    c.sourceFile = std::move(sourceFile);
    return c;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order,
// pairing a slot with the one of the same name plus _data. Because Q_OBJECT stands in a .cpp file,
// the .moc include at the end is required; without it the class does not link.
class MaterialsWorkflowPresentationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decidesThePhase_data()
    {
        // A row's values must have exactly the column types, in this order, since Qt Test checks
        // types and does not convert. That is why each lambda is wrapped in Edit and each action
        // in None: a bare lambda or a bare Action would be a different type from its column.
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<std::optional<Action>>("action");

        using H = AudioCloudHydrationState;
        using HF = AudioCloudHydrationFailure;
        using D = ProjectAudioDownloadState;
        using R = LocalAudioPlaybackRecoveryState;
        using None = std::optional<Action>;

        // The hydration and transcript set here would give complete on their own, as the row
        // "ready with its transcript" shows. Being offline has to win over them.
        QTest::newRow("offline continuity first") << Edit([](auto &in) {
            in.continuityState = CrossDeviceContinuityState::offlineCloudState;
            in.cloudHydration = H::ready(audioF);
            transcriptOf(in, audioF);
        }) << Phase::cloudSyncFailedWith(HF::connectionUnavailable)
                                                  << None(Action::refreshProjectMaterials);
        // The phase carries the hydration failure through unchanged, but the action depends on it:
        // a refresh is offered for unresolved materials and not for a required sign-in.
        QTest::newRow("sign-in needed offers nothing")
            << Edit([](auto &in) { in.cloudHydration = H::failed(HF::authenticationRequired); })
            << Phase::cloudSyncFailedWith(HF::authenticationRequired) << None();
        QTest::newRow("unresolved materials refresh")
            << Edit([](auto &in) { in.cloudHydration = H::failed(HF::unresolvedMaterials); })
            << Phase::cloudSyncFailedWith(HF::unresolvedMaterials) << None(Action::refreshProjectMaterials);
        QTest::newRow("cloud processing") << Edit([](auto &in) { in.cloudHydration = H::processing(audioF); })
                                          << Phase::of(Phase::Kind::processing) << None();
        // Shares the phase processingFailed with the later row "processing degraded", but the
        // action differs. A degraded cloud hydration offers a refresh, while a degraded processing
        // state after a local mix offers retryProcessing.
        QTest::newRow("cloud degraded")
            << Edit([](auto &in) { in.cloudHydration = H::degraded(audioF); })
            << Phase::of(Phase::Kind::processingFailed) << None(Action::refreshProjectMaterials);
        // Unresolved sources and a failed mixdown would each lead to another phase if they were
        // reached. Cloud audio together with its own transcript settles the matter before local
        // state is looked at.
        QTest::newRow("ready with its transcript, whatever is local") << Edit([](auto &in) {
            in.cloudHydration = H::ready(audioF);
            transcriptOf(in, audioF);
            in.unresolvedSources = {source(LocalMediaAvailability::needsRelink)};
            in.mixdown = LocalAudioMixdownState::failed();
        }) << Phase::of(Phase::Kind::complete) << None(Action::openTranscript);
        // The cloud names audioF and the loaded transcript belongs to audioG. The mismatch is
        // reported as a bad server state, so a transcript of the wrong file is not opened.
        QTest::newRow("ready, transcript of another file") << Edit([](auto &in) {
            in.cloudHydration = H::ready(audioF);
            transcriptOf(in, audioG);
        }) << Phase::cloudSyncFailedWith(HF::invalidServerState)
                                                           << None(Action::refreshProjectMaterials);
        // The same identity rule holds for downloads: progress for audioG must not be shown as
        // progress for audioF. The next row uses the matching id, and there the progress {10, 100}
        // passes into the phase as it is.
        QTest::newRow("ready, download of another file") << Edit([](auto &in) {
            in.cloudHydration = H::ready(audioF);
            in.download = D::downloading(audioG, {10, 100});
        }) << Phase::cloudSyncFailedWith(HF::invalidServerState)
                                                         << None(Action::refreshProjectMaterials);
        QTest::newRow("ready, downloading") << Edit([](auto &in) {
            in.cloudHydration = H::ready(audioF);
            in.download = D::downloading(audioF, {10, 100});
        }) << Phase::downloadingCloudAudio({10, 100})
                                            << None();
        // The earlier recovery failure travels inside the phase so the text can explain it, while
        // the action stays downloadCloudAudio rather than another recovery.
        QTest::newRow("ready, not downloaded after a failed recovery") << Edit([](auto &in) {
            in.cloudHydration = H::ready(audioF);
            in.download = D::notDownloaded(audioF);
            in.playbackRecovery = R::failed(LocalAudioPlaybackRecoveryFailure::bindingUnavailable);
        }) << Phase::cloudAudioNotDownloaded(LocalAudioPlaybackRecoveryFailure::bindingUnavailable)
                                                                       << None(Action::downloadCloudAudio);
        QTest::newRow("ready, download failed") << Edit([](auto &in) {
            in.cloudHydration = H::ready(audioF);
            in.download = D::failed(audioF, ProjectAudioDownloadFailure::storageUnavailable);
        }) << Phase::cloudAudioDownloadFailed(ProjectAudioDownloadFailure::storageUnavailable)
                                                << None(Action::downloadCloudAudio);
        // The playback recovery keeps its constructed value here. A finished download alone does
        // not make the audio playable, so recovery is the next thing offered.
        QTest::newRow("ready, downloaded, playback not recovered") << Edit([](auto &in) {
            in.cloudHydration = H::ready(audioF);
            in.download = D::ready(audioF);
        }) << Phase::of(Phase::Kind::localPlaybackUnavailable) << None(Action::recoverLocalPlayback);
        // With the mix playable there is nothing to download or recover, and the transcript is
        // already on its way, so the phase is syncingCloud and no button is offered.
        QTest::newRow("ready, mix playable, transcript loading") << Edit([](auto &in) {
            in.cloudHydration = H::ready(audioF);
            in.transcript = AudioTranscriptState::Kind::loading;
            mixed(in);
        }) << Phase::of(Phase::Kind::syncingCloud) << None();

        // The baseline holds one resolved source and this adds two unresolved ones, which gives
        // found 1, total 3, missing 2. Both kinds of unresolved availability, needsRelink and
        // recursiveMissing, count as missing.
        QTest::newRow("missing sources, no search") << Edit([](auto &in) {
            in.unresolvedSources = {source(LocalMediaAvailability::needsRelink),
                                    source(LocalMediaAvailability::recursiveMissing)};
        }) << Phase::needsMedia(1, 3, 2) << None(Action::chooseMediaFolder);
        // The search reports zero as its second number, yet the phase holds 1 there, so the zero
        // is not shown as a total. The first number, 2, passes through, and the 5 does not appear
        // in the phase. A running search also takes away the choice of a folder.
        QTest::newRow("missing sources, search of zero sources") << Edit([](auto &in) {
            in.unresolvedSources = {source(LocalMediaAvailability::needsRelink)};
            in.mediaSearch = LocalMediaSearchState::searching({2, 0, 5});
        }) << Phase::locatingMedia(2, 1) << None();
        // Shares its phase with the next row, but only the failed upload can be retried. A receipt
        // that could not be saved offers no action.
        QTest::newRow("steps panel, receipt not saved") << Edit([](auto &in) {
            in.cloudHydration = AudioCloudHydrationState::empty();
            in.xmlUpload =
                ProjectXMLUploadState::failedWith(ProjectXMLUploadFailure::receiptPersistenceFailed);
        }) << Phase::of(Phase::Kind::timelinePreparationFailed)
                                                        << None();
        QTest::newRow("steps panel, upload failed") << Edit([](auto &in) {
            in.xmlUpload = ProjectXMLUploadState::failedWith(ProjectXMLUploadFailure::uploadFailed);
        }) << Phase::of(Phase::Kind::timelinePreparationFailed)
                                                    << None(Action::retryTimelinePreparation);
        QTest::newRow("steps panel, XML still uploading")
            << Edit([](auto &in) { in.xmlUpload = ProjectXMLUploadState::uploading(); })
            << Phase::of(Phase::Kind::preparingTimeline) << None();
        // The same upload failure as in "receipt not saved". With the check skipped it no longer
        // holds the workflow back, and the baseline goes on to readyToMix.
        QTest::newRow("main content skips the XML upload") << Edit([](auto &in) {
            in.xmlUpload =
                ProjectXMLUploadState::failedWith(ProjectXMLUploadFailure::receiptPersistenceFailed);
            in.skipXMLUploadCheck = true;
        }) << Phase::of(Phase::Kind::readyToMix) << None(Action::mixAudio);
        // An upload in progress, XML not yet prepared and a mixdown that cannot start share this
        // phase and offer no action. A mixdown block, tested next, is what separates waiting from
        // needing the user.
        QTest::newRow("mixdown cannot start yet") << Edit([](auto &in) { in.canStartMixdown = false; })
                                                  << Phase::of(Phase::Kind::preparingTimeline) << None();
        // A mixdown that nothing running will unblock says what mends it, never "no action is needed".
        using B = LocalAudioMixdownBlock;
        // One row is made from each entry, so a new block reason needs just a line here. The block
        // itself is expected back inside the phase, where the text functions read it to choose
        // their wording.
        const struct
        {
            const char *name;
            B block;
            Action action;
        } blocks[] = {
            {"no usable audio: replace the timeline", B::noUsableAudio, Action::reconnectTimeline},
            {"media unavailable: choose the folder", B::mediaUnavailable, Action::chooseMediaFolder},
            {"engine unavailable: retry", B::engineUnavailable, Action::refreshProjectMaterials},
        };
        // The block is captured by value because the edit runs later, in decidesThePhase, after
        // this loop has ended; a reference would dangle. Capturing a structured binding this way
        // needs C++20.
        for (const auto &[name, block, action] : blocks)
            QTest::newRow(name) << Edit([block](auto &in) {
                in.canStartMixdown = false;
                in.mixdownBlock = block;
            }) << Phase::mixdownBlocked(block)
                                << None(action);
        // Work in progress is shown even while a block is set. A mixdown that has already failed
        // is different: in the row "mixdown failed on sources without audio" the block does win.
        QTest::newRow("a block does not outrank a running mixdown") << Edit([](auto &in) {
            in.canStartMixdown = false;
            in.mixdownBlock = B::noUsableAudio;
            in.mixdown = LocalAudioMixdownState::preparing();
        }) << Phase::mixing(std::nullopt) << None();
        // A constructed ProjectXMLUploadState means that no upload has begun. The flag
        // canUploadPreparedTimeline then decides between timelineUploadNeeded here and
        // preparingTimeline in the row "XML not prepared yet".
        QTest::newRow("steps panel, prepared XML waits for its upload") << Edit([](auto &in) {
            in.xmlUpload = ProjectXMLUploadState{};
            in.canUploadPreparedTimeline = true;
        }) << Phase::of(Phase::Kind::timelineUploadNeeded) << None();
        QTest::newRow("steps panel, XML not prepared yet")
            << Edit([](auto &in) { in.xmlUpload = ProjectXMLUploadState{}; })
            << Phase::of(Phase::Kind::preparingTimeline) << None();
        // A mixdown still preparing has no progress to give, so the phase holds nullopt instead of
        // 0. Once mixing, the fraction 0.4 is passed on unrounded; rounding to a percentage is
        // left to the text.
        QTest::newRow("mixdown preparing")
            << Edit([](auto &in) { in.mixdown = LocalAudioMixdownState::preparing(); })
            << Phase::mixing(std::nullopt) << None();
        QTest::newRow("mixing") << Edit([](auto &in) { in.mixdown = LocalAudioMixdownState::mixing(0.4); })
                                << Phase::mixing(0.4) << None();
        QTest::newRow("mixdown failed")
            << Edit([](auto &in) { in.mixdown = LocalAudioMixdownState::failed(); })
            << Phase::of(Phase::Kind::mixdownFailed) << None(Action::retryMixdown);
        // The true marks a lack of disk space, which changes the message but not the action. The
        // plain failure, the full disk and the file-size limit all lead to retryMixdown.
        QTest::newRow("mixdown failed on a full disk")
            << Edit([](auto &in) { in.mixdown = LocalAudioMixdownState::failedForWantOfSpace(); })
            << Phase::mixdownFailed(true) << None(Action::retryMixdown);
        QTest::newRow("mixdown failed past the file-size limit")
            << Edit([](auto &in) { in.mixdown = LocalAudioMixdownState::failedOverFileSizeLimit(); })
            << Phase::mixdownFailedOverFileSizeLimit() << None(Action::retryMixdown);
        // A source file that is not the recording the timeline describes: the editor can put the right
        // one back and mix again.
        QTest::newRow("mixdown failed on a damaged source") << Edit([](auto &in) {
            in.mixdown = LocalAudioMixdownState::failedOnSource(LocalAudioMixdownSourceFault::unreadable);
        }) << Phase::mixdownFailed(false, LocalAudioMixdownSourceFault::unreadable)
                                                            << None(Action::retryMixdown);
        QTest::newRow("mixdown failed on a source short of channels") << Edit([](auto &in) {
            in.mixdown = LocalAudioMixdownState::failedOnSource(LocalAudioMixdownSourceFault::channelMissing);
        }) << Phase::mixdownFailed(false, LocalAudioMixdownSourceFault::channelMissing)
                                                                      << None(Action::retryMixdown);
        // The engine found no audio in the sources: retrying cannot help, another timeline can.
        QTest::newRow("mixdown failed on sources without audio") << Edit([](auto &in) {
            // canStartMixdown is still true from the baseline, so it is the block that turns this
            // failure from retryMixdown into reconnectTimeline. Without the block set, this row
            // would not show which of the two states wins.
            in.mixdown = LocalAudioMixdownState::failedWithoutAudio();
            in.mixdownBlock = B::noUsableAudio;
        }) << Phase::mixdownBlocked(B::noUsableAudio) << None(Action::reconnectTimeline);
        // With canStartMixdown false the baseline would show preparingTimeline. While the timeline
        // is being reconnected the phase is readyToMix instead, but without the mix action, since
        // mixing cannot start yet. The download is unavailable, so the ready cloud audio does not
        // take over.
        QTest::newRow("reconnecting the timeline, cannot mix") << Edit([](auto &in) {
            in.cloudHydration = H::ready(audioF);
            in.download = D::unavailable();
            in.playbackRecovery = R::reconnectingTimeline();
            in.canStartMixdown = false;
        }) << Phase::of(Phase::Kind::readyToMix) << None();
        // The order matters: mixed sets the recovery to ready, and the next line replaces it with
        // the failure under test. The failure is kept in the phase, and the way out offered is to
        // reconnect the timeline.
        QTest::newRow("mix ready, recovery failed") << Edit([](auto &in) {
            mixed(in);
            in.playbackRecovery = R::failed(LocalAudioPlaybackRecoveryFailure::artifactUnavailable);
        }) << Phase::localPlaybackRecoveryFailed(LocalAudioPlaybackRecoveryFailure::artifactUnavailable)
                                                    << None(Action::reconnectTimeline);

        // The helper has the signature of an edit, so it is used as one directly, without a
        // lambda.
        QTest::newRow("ready to analyse")
            << Edit(mixed) << Phase::of(Phase::Kind::readyToAnalyze) << None(Action::startSpeechAnalysis);
        // A pause can arrive without a stored reason. The phase then reports
        // connectionUnavailable, and the action is to resume the upload, not to start it again.
        QTest::newRow("paused without a recorded failure") << Edit([](auto &in) {
            mixed(in);
            in.upload = AudioUploadState::paused();
        }) << Phase::uploadFailed(AudioUploadFailureReason::connectionUnavailable)
                                                           << None(Action::resumeUpload);
        // The second field of AudioUploadFailure says whether a retry makes sense. False leaves
        // the user without a button, as here; true gives retryUpload in the next row. The reason
        // is passed on in both cases.
        QTest::newRow("failed, not retryable") << Edit([](auto &in) {
            mixed(in);
            in.upload = AudioUploadState::failed();
            in.uploadFailure = AudioUploadFailure{AudioUploadFailureReason::invalidPreparation, false};
        }) << Phase::uploadFailed(AudioUploadFailureReason::invalidPreparation)
                                               << None();
        QTest::newRow("failed, retryable") << Edit([](auto &in) {
            mixed(in);
            in.upload = AudioUploadState::failed();
            in.uploadFailure = AudioUploadFailure{AudioUploadFailureReason::serviceRejected, true};
        }) << Phase::uploadFailed(AudioUploadFailureReason::serviceRejected)
                                           << None(Action::retryUpload);
        // The reason is the same as in the retryable row above, but the flag is false and a limit
        // is attached. The limit must reach the phase, because the message names it in megabytes.
        QTest::newRow("failed, audio over the size limit") << Edit([](auto &in) {
            mixed(in);
            in.upload = AudioUploadState::failed();
            in.uploadFailure = AudioUploadFailure{AudioUploadFailureReason::serviceRejected, false,
                                                  SizeLimitExceeded{201'326'592}};
        }) << Phase::uploadFailed(AudioUploadFailureReason::serviceRejected, SizeLimitExceeded{201'326'592})
                                                           << None();
        QTest::newRow("processing degraded") << Edit([](auto &in) {
            mixed(in);
            in.processing = AudioProcessingState::degraded(QStringLiteral("asr"), QStringLiteral("x"));
        }) << Phase::of(Phase::Kind::processingFailed)
                                             << None(Action::retryProcessing);
        // There is no cloud hydration here, so the file id comes from the upload state. The
        // transcript is compared with that id by the same rule as for cloud audio, and the next
        // row shows the mismatch.
        QTest::newRow("processed, transcript of the uploaded file") << Edit([](auto &in) {
            mixed(in);
            in.processing = AudioProcessingState::ready();
            in.upload = AudioUploadState::processing(audioF);
            transcriptOf(in, audioF);
        }) << Phase::of(Phase::Kind::complete) << None(Action::openTranscript);
        QTest::newRow("processed, transcript of another file") << Edit([](auto &in) {
            mixed(in);
            in.processing = AudioProcessingState::ready();
            in.upload = AudioUploadState::processing(audioF);
            transcriptOf(in, audioG);
        }) << Phase::cloudSyncFailedWith(HF::invalidServerState)
                                                               << None(Action::refreshProjectMaterials);
    }

    void decidesThePhase()
    {
        QFETCH(Edit, edit);
        QFETCH(Phase, phase);
        QFETCH(std::optional<Action>, action);

        // Each row gets a fresh baseline, so an edit cannot leak into the next row.
        MaterialsWorkflowInputs inputs = attached();
        edit(inputs);
        const MaterialsWorkflowPresentation presentation = MaterialsWorkflowPresentation::make(inputs);
        // QCOMPARE leaves the function on a mismatch, so a wrong phase hides the result for the
        // action.
        QCOMPARE(presentation.phase, phase);
        QCOMPARE(presentation.primaryAction, action);
    }

    void marksCompletion()
    {
        // One input object is changed step by step below, so each block of checks builds on the
        // changes made before it.
        MaterialsWorkflowInputs in = attached();
        MaterialsWorkflowPresentation p = MaterialsWorkflowPresentation::make(in);
        QVERIFY(p.timelineComplete);
        QVERIFY(p.mediaComplete);
        QVERIFY(!p.localAudioComplete);

        // The uploaded XML still belongs to the selected project, so this shows that an explicit
        // false outweighs a matching upload.
        in.exactTimeline = false;
        // An empty list of sources must not pass as "nothing is missing", so the media step stays
        // incomplete. The local audio step is judged on its own and is complete with the playable
        // mix set below.
        in.resolvedSources.clear(); // no source files at all
        mixed(in);
        p = MaterialsWorkflowPresentation::make(in);
        QVERIFY(!p.timelineComplete);
        QVERIFY(!p.mediaComplete);
        QVERIFY(p.localAudioComplete);

        // Clears the explicit answer so that the upload decides again. If false were left in
        // place, the last check would pass without looking at the project id.
        in.exactTimeline.reset();
        in.xmlUpload = ProjectXMLUploadState::completedWith({audioG, audioG}); // another project's XML
        QVERIFY(!MaterialsWorkflowPresentation::make(in).timelineComplete);
    }

    void guardsEveryAction()
    {
        // A freshly built set of capabilities already permits opening the transcript but not
        // mixing. The flags are then raised on the same object, so the later checks also cover how
        // they combine.
        MaterialsWorkflowActionCapabilities capabilities;
        QVERIFY(capabilities.permits(Action::openTranscript));
        QVERIFY(!capabilities.permits(Action::mixAudio));
        capabilities.canStartMixdown = true;
        capabilities.canStartAudioUpload = true;
        QVERIFY(capabilities.permits(Action::retryMixdown));
        QVERIFY(capabilities.permits(Action::retryProcessing));
        // Raising the mixdown and upload flags opens the retries checked above but must not open
        // unrelated actions such as this one.
        QVERIFY(!capabilities.permits(Action::reconnectChangedTimeline));
        // The block overrides everything checked before it: openTranscript, which needed no flag,
        // and mixAudio, whose flag canStartMixdown is still true.
        capabilities.blocksAllActions = true;
        QVERIFY(!capabilities.permits(Action::openTranscript));
        QVERIFY(!capabilities.permits(Action::mixAudio));
    }

    void estimatesTheMixdown()
    {
        TimelinePreviewResponse response;
        response.timebase = 25;
        response.durationSeconds = 125.4;
        // Five of the six clips are audio, as the track type is matched without regard to case.
        // The video clip ends at frame 9000, or 360 seconds at 25 frames per second, and must not
        // stretch the span.
        response.clips = {
            clip(QStringLiteral("Audio"), 3175, QStringLiteral("asset://a")),
            clip(QStringLiteral("audio"), 100, QStringLiteral("asset://a")), // the same source counts once
            clip(QStringLiteral("audio"), 200, QStringLiteral("asset://b")),
            clip(QStringLiteral("audio"), 50, QStringLiteral("asset://")),    // prefix alone
            clip(QStringLiteral("audio"), 50, QStringLiteral("asset://c d")), // holds a blank
            clip(QStringLiteral("video"), 9000, QStringLiteral("asset://v")),
        };
        MaterialsMixdownEstimate estimate = mixdownEstimate(response);
        QCOMPARE(estimate.clipCount, 5);
        QCOMPARE(estimate.sourceCount, 2);
        // The span is the latest audio end divided by the rate: 3175 / 25 = 127.0. It differs from
        // the stated 125.4 seconds, so the text gives both, each rounded to whole seconds: 2:05
        // and 2:07.
        QCOMPARE(estimate.clipSpanSeconds, 127.0);
        QVERIFY(estimate.clipSpanDiffersFromDuration);
        QCOMPARE(mixdownEstimateText(estimate, L::en),
                 QStringLiteral(
                     "Mixdown clips: 5 · sources: 2\nXML duration: 2:05 · audio from clip bounds: ≈2:07"));

        // With no audio clips the video clips are counted instead. The latest end is 250 / 25 = 10
        // seconds, equal to the duration set below, so the text needs only one length.
        response.clips = {clip(QStringLiteral("video"), 250, QStringLiteral("asset://v")),
                          clip(QStringLiteral("video"), 100, QStringLiteral("asset://w"))};
        response.durationSeconds = 10;
        estimate = mixdownEstimate(response);
        QCOMPARE(estimate.clipCount, 2);
        QCOMPARE(estimate.sourceCount, 2);
        QVERIFY(!estimate.clipSpanDiffersFromDuration);
        QCOMPARE(mixdownEstimateText(estimate, L::ru),
                 QStringLiteral("Клипов для сведения: 2 · источников: 2\nРасчётная длина аудио: ≈0:10"));

        // The duration is still 10 and the timebase still 25. A timeline without clips has a known
        // span, and it is not reported as differing from the duration.
        response.clips.clear();
        estimate = mixdownEstimate(response);
        QCOMPARE(estimate.clipCount, 0);
        QVERIFY(!estimate.clipSpanUnknown);
        QVERIFY(!estimate.clipSpanDiffersFromDuration);

        response.timebase = 0; // no rate: only the first line, even with a known duration
        // Infinity has to be treated as unknown, because it cannot be written as minutes and
        // seconds. With neither length known, only the line with the counts remains.
        response.durationSeconds = std::numeric_limits<double>::infinity();
        estimate = mixdownEstimate(response);
        QVERIFY(estimate.clipSpanUnknown);
        QVERIFY(estimate.durationUnknown);
        QCOMPARE(mixdownEstimateText(estimate, L::en), QStringLiteral("Mixdown clips: 0 · sources: 0"));
    }

    void titlesAndExplainsMixing_data()
    {
        QTest::addColumn<std::optional<double>>("progress");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("line");
        // The expected line is taken from the case without progress, so the rows for zero, above
        // one and not a number check that they fall back to that same line.
        const QString fixed = materialsFailureMessage(Phase::mixing(std::nullopt), L::en);
        QTest::newRow("none") << std::optional<double>() << QStringLiteral("Preparing the audio") << fixed;
        QTest::newRow("zero") << std::optional(0.0) << QStringLiteral("Preparing the audio") << fixed;
        // Progress counts only above 0 and up to 1. Anything else is treated as no progress at
        // all; 1.5 is not cut down to 100%.
        QTest::newRow("above one") << std::optional(1.5) << QStringLiteral("Preparing the audio") << fixed;
        // Comparisons with NaN are false, so a range check written as a rejection of values that
        // are too small or too large would let it through. This row guards against that.
        QTest::newRow("not a number")
            << std::optional(std::nan("")) << QStringLiteral("Preparing the audio") << fixed;
        // Half a percent rounds up to 1%, so the line does not say 0% once the title has changed
        // to mixing.
        QTest::newRow("0.005") << std::optional(0.005) << QStringLiteral("Mixing the audio")
                               << QStringLiteral("Local mixdown: 1%.");
        // 0.125 is exactly 12.5 percent, which tells the rounding rules apart: halves go up to 13,
        // where rounding to even would give 12.
        QTest::newRow("0.125") << std::optional(0.125) << QStringLiteral("Mixing the audio")
                               << QStringLiteral("Local mixdown: 13%.");
        QTest::newRow("one") << std::optional(1.0) << QStringLiteral("Mixing the audio")
                             << QStringLiteral("Local mixdown: 100%.");
    }

    void titlesAndExplainsMixing()
    {
        QFETCH(std::optional<double>, progress);
        QFETCH(QString, title);
        QFETCH(QString, line);
        QCOMPARE(materialsStepTitle(Phase::mixing(progress), L::en), title);
        QCOMPARE(materialsFailureMessage(Phase::mixing(progress), L::en), line);
    }

    void writesTexts()
    {
        // Seconds are rounded before they are split into minutes and hours. 59.5 becomes 60 and
        // shows as 1:00, not 0:60, and 3599.5 becomes 3600, which is where the hours first appear.
        QCOMPARE(durationText(59.5), QStringLiteral("1:00"));
        QCOMPARE(durationText(3599.5), QStringLiteral("1:00:00"));
        // 3725 = 3600 + 2 × 60 + 5. Minutes are padded to two digits once there are hours in front
        // of them.
        QCOMPARE(durationText(3725), QStringLiteral("1:02:05"));
        // Negative, NaN and enormous values all give a dash. The value 1e300 is finite but fits no
        // integer type, and converting it would be undefined behaviour in C++, so a check for
        // finiteness alone is not enough.
        QCOMPARE(durationText(-1), QStringLiteral("—"));
        QCOMPARE(durationText(std::nan("")), QStringLiteral("—"));
        QCOMPARE(durationText(1e300), QStringLiteral("—"));

        QCOMPARE(downloadProgressText({0, std::nullopt}, L::en), QStringLiteral("Downloaded 0 bytes."));
        // An unknown total leaves the percentage out, as in the line above, while a total of zero
        // gives 0% without a division by zero.
        QCOMPARE(downloadProgressText({0, 0}, L::en), QStringLiteral("Downloaded 0 bytes of 0 bytes — 0%."));
        // More bytes than announced would make 150%, so the percentage is held at 100 while the
        // amounts stay as reported. Megabytes here are decimal, 1,000,000 bytes, and Russian uses
        // a decimal comma.
        QCOMPARE(downloadProgressText({1'500'000, 1'000'000}, L::ru),
                 QStringLiteral("Скачано 1,5 МБ из 1,0 МБ — 100%."));
        QCOMPARE(
            cloudAudioNotDownloadedText(LocalAudioPlaybackRecoveryFailure::timelineReconnectFailed, L::en),
            QStringLiteral(
                "The exact timeline could not be prepared locally. Audio and transcript are in the "
                "cloud. Download the audio to this computer to open the waveform and player."));

        QCOMPARE(materialsFailureMessage(Phase::needsMedia(1, 3, 2), L::en),
                 QStringLiteral("Found 1 of 3. The source folder is not needed for Transcript, Generator, or "
                                "Versions. Missing: 2 of 3."));
        // The limit is written in units of 1024 × 1024 bytes: 201,326,592 / 1,048,576 = 192.
        // Download amounts count a megabyte as 1,000,000 bytes, so the two must not share one
        // formatter unchanged.
        QCOMPARE(
            materialsFailureMessage(Phase::uploadFailed(AudioUploadFailureReason::serviceRejected,
                                                        SizeLimitExceeded{201'326'592}),
                                    L::en),
            QStringLiteral("The prepared audio is larger than 192 MB, the most Tavlin can upload. Choose a "
                           "shorter timeline."));
        // A phase without a reason borrows the text of serviceRejected. This differs from a paused
        // upload without a recorded failure, which make turns into connectionUnavailable before
        // any text is chosen.
        QCOMPARE(
            materialsFailureMessage(Phase::uploadFailed(std::nullopt), L::ru),
            materialsFailureMessage(Phase::uploadFailed(AudioUploadFailureReason::serviceRejected), L::ru));
        // A full disk names itself; any other mixdown failure keeps the general line.
        QCOMPARE(materialsFailureMessage(Phase::mixdownFailed(true), L::en),
                 QStringLiteral("The disk is full: there is no room for the mixed audio. Your source files "
                                "were not changed. Free up some space and try again."));
        QCOMPARE(materialsFailureMessage(Phase::mixdownFailed(true), L::ru),
                 QStringLiteral("Диск заполнен: для сведённого аудио нет места. Исходники не изменены. "
                                "Освободите место и повторите попытку."));
        // Keeps the advice about disk space out of failures that have nothing to do with it.
        QVERIFY(
            !materialsFailureMessage(Phase::mixdownFailed(false), L::en).contains(QStringLiteral("disk")));
        // So does the file-size limit the application runs under.
        QCOMPARE(materialsFailureMessage(Phase::mixdownFailedOverFileSizeLimit(), L::en),
                 QStringLiteral("The mixed audio is larger than the file-size limit Tavlin runs under "
                                "(ulimit -f). Your source files were not changed. Raise the limit and try "
                                "again."));
        QCOMPARE(materialsFailureMessage(Phase::mixdownFailedOverFileSizeLimit(), L::ru),
                 QStringLiteral("Сведённое аудио больше, чем позволяет ограничение размера файла, с "
                                "которым запущен Tavlin (ulimit -f). Исходники не изменены. Увеличьте "
                                "ограничение и повторите попытку."));
        // The sources a ready mix is silent for follow what the mix cannot sound, named, in both languages.
        const QList<UnmixableSound> backwards{
            {QStringLiteral("Reverse swoosh"), UnmixableSoundReason::playsBackwards}};
        const QStringList silent{QStringLiteral("A003_C012.mov"), QStringLiteral("ZOOM0007_Tr2.WAV")};
        // Nothing left out gives an empty string, so a caller can tell that there is nothing to
        // show.
        QCOMPARE(soundLeftOutText({}, {}, L::en), QString());
        QCOMPARE(soundLeftOutText(backwards, {}, L::en), unmixableSoundsText(backwards, L::en));
        QCOMPARE(soundLeftOutText({}, silent, L::en),
                 QStringLiteral(
                     "The mix is silent in places where the timeline has sound: these source files have "
                     "no sound there (no audio, or they end early): A003_C012.mov, ZOOM0007_Tr2.WAV. "
                     "Check that they are the original recordings before sending the audio."));
        QCOMPARE(soundLeftOutText({}, silent, L::ru),
                 QStringLiteral(
                     "В сведении есть тишина там, где в таймлайне звук: в этих исходниках там нет звука "
                     "(нет аудио или файл заканчивается раньше): A003_C012.mov, ZOOM0007_Tr2.WAV. "
                     "Прежде чем отправлять аудио, проверьте, что это исходные записи."));
        // When both kinds are present, the clips that cannot be mixed come first and the silent
        // files follow on a new line. Expecting the joined parts checks the order and the
        // separator without repeating the wording.
        QCOMPARE(soundLeftOutText(backwards, silent, L::ru),
                 unmixableSoundsText(backwards, L::ru) + u'\n' + soundLeftOutText({}, silent, L::ru));
        // A source file at fault says which, and that nothing left the computer.
        QCOMPARE(
            materialsFailureMessage(Phase::mixdownFailed(false, LocalAudioMixdownSourceFault::unreadable),
                                    L::en),
            QStringLiteral("A source file of the timeline cannot be read as audio: it is damaged, empty or "
                           "not a media file. Put the original file back in the media folder, then try "
                           "again. Nothing was sent."));
        QCOMPARE(
            materialsFailureMessage(Phase::mixdownFailed(false, LocalAudioMixdownSourceFault::unreadable),
                                    L::ru),
            QStringLiteral("Один из исходников таймлайна не читается как аудио: файл повреждён, пуст или не "
                           "является медиафайлом. Верните исходный файл в папку с медиа и повторите "
                           "попытку. Ничего не отправлено."));
        QCOMPARE(materialsFailureMessage(
                     Phase::mixdownFailed(false, LocalAudioMixdownSourceFault::channelMissing), L::en),
                 QStringLiteral(
                     "A source file of the timeline has fewer sound channels than the timeline uses, so a "
                     "voice would be missing from the mix. Put the original recording back in the media "
                     "folder, then try again. Nothing was sent."));
        QCOMPARE(materialsFailureMessage(
                     Phase::mixdownFailed(false, LocalAudioMixdownSourceFault::channelMissing), L::ru),
                 QStringLiteral(
                     "В одном из исходников таймлайна меньше звуковых каналов, чем использует таймлайн, и в "
                     "сведении пропал бы голос. Верните исходную запись в папку с медиа и повторите "
                     "попытку. Ничего не отправлено."));
        // What is wrong and what to do, in both languages, for every step that waits for the user.
        for (const Phase &phase : {Phase::mixdownBlocked(LocalAudioMixdownBlock::noUsableAudio),
                                   Phase::mixdownBlocked(LocalAudioMixdownBlock::mediaUnavailable),
                                   Phase::mixdownBlocked(LocalAudioMixdownBlock::engineUnavailable),
                                   Phase::of(Phase::Kind::timelineUploadNeeded)}) {
            // Each of the four phases is checked in both languages. timelineUploadNeeded matters
            // most here: make offers no primary action for it, yet its text must not claim that
            // nothing needs doing.
            for (const L locale : {L::en, L::ru}) {
                const QString line = materialsFailureMessage(phase, locale);
                QVERIFY(!line.isEmpty());
                QVERIFY(!line.contains(QStringLiteral("No action is needed")));
                QVERIFY(!line.contains(QStringLiteral("Ничего нажимать не нужно")));
                QVERIFY(!materialsStepTitle(phase, locale).isEmpty());
            }
            // Equal texts would mean that one language had fallen back to the other.
            QVERIFY(materialsFailureMessage(phase, L::en) != materialsFailureMessage(phase, L::ru));
        }
        QVERIFY(materialsFailureMessage(Phase::mixdownBlocked(LocalAudioMixdownBlock::noUsableAudio), L::en)
                    .contains(QStringLiteral("Replace the timeline")));
        QVERIFY(
            materialsFailureMessage(Phase::mixdownBlocked(LocalAudioMixdownBlock::mediaUnavailable), L::ru)
                .contains(QStringLiteral("Выберите папку")));
        // A retried mix is named like a first mix, so the button does not change its wording after
        // a failure. Sending for processing again has a title of its own, checked next.
        QCOMPARE(materialsActionTitle(Action::retryMixdown, L::ru),
                 materialsActionTitle(Action::mixAudio, L::ru));
        QCOMPARE(materialsActionTitle(Action::retryProcessing, L::en), QStringLiteral("Send again"));
        QCOMPARE(allSourcesFoundText(5, L::ru), QStringLiteral("Все исходники найдены: 5"));
        QCOMPARE(materialsCompleteMarkColors(TavlinTheme::dark).foreground, QStringLiteral("#7ab948"));
    }

    // Each clip whose sound the mix leaves out is named, with why, in its own line in either language.
    void namesTheSoundTheMixLeavesOut()
    {
        // Two clips with different reasons, so the tests below can check the order of the lines as
        // well as the reason given in each.
        const QList<UnmixableSound> sounds{
            {QStringLiteral("Backwards"), UnmixableSoundReason::playsBackwards},
            {QStringLiteral("Ramp"), UnmixableSoundReason::changesSpeed}};
        QCOMPARE(unmixableSoundsText({}, L::en), QString());
        const QStringList english = unmixableSoundsText(sounds, L::en).split(u'\n');
        // The extra parentheses around the list are needed: QCOMPARE is a macro, and commas inside
        // braces would otherwise be read as separate macro arguments.
        QCOMPARE(english,
                 (QStringList{
                     QStringLiteral("Tavlin cannot mix the sound of the clip “Backwards” as the editor "
                                    "plays it (it plays backwards), so it is left out of the mix."),
                     QStringLiteral("Tavlin cannot mix the sound of the clip “Ramp” as the editor plays "
                                    "it (its speed changes as it plays), so it is left out of the mix.")}));
        // The Russian lines are checked only for the quoted clip name, in Russian quotation marks,
        // and a key word of the reason, so the rest of the sentence can be reworded without
        // touching this test.
        const QStringList russian = unmixableSoundsText(sounds, L::ru).split(u'\n');
        QCOMPARE(russian.size(), 2);
        QVERIFY(russian[0].contains(QStringLiteral("«Backwards»")) &&
                russian[0].contains(QStringLiteral("в обратную сторону")));
        QVERIFY(russian[1].contains(QStringLiteral("«Ramp»")) &&
                russian[1].contains(QStringLiteral("скорость")));
        // A level the mix cannot follow leaves the clip in the mix, without that level.
        const QList<UnmixableSound> level{{QStringLiteral("Music"), UnmixableSoundReason::levelNotFollowed}};
        QCOMPARE(unmixableSoundsText(level, L::en),
                 QStringLiteral("Tavlin cannot mix the level the editor set on the clip “Music”, so the mix "
                                "plays it without that level."));
        QVERIFY(unmixableSoundsText(level, L::ru).contains(QStringLiteral("«Music»")) &&
                unmixableSoundsText(level, L::ru).contains(QStringLiteral("громкость")));
        // A name holding a placeholder stays as it is.
        QVERIFY(unmixableSoundsText(
                    {{QStringLiteral("%2 take"), UnmixableSoundReason::nestedSequenceAtSpeed}}, L::en)
                    .contains(QStringLiteral("“%2 take”")));
    }
};

TAVLIN_TEST(MaterialsWorkflowPresentationTest)

} // namespace materials_workflow_presentation_test

#include "MaterialsWorkflowPresentationTest.moc"
