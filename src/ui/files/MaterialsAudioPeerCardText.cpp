// The body of the audio peer card: what the project's audio is on this computer and in the cloud.
#include "ui/files/MaterialsContinuitySurfaceModel.h"

#include "ui/files/MaterialsStageTexts.h"
#include "ui/files/MaterialsTexts.h"

namespace tavlin {

namespace {

using L = TavlinPresentationLocale;
using AudioKind = ProjectMaterialAudioFact::Kind;
using Phase = MaterialsWorkflowPhase;

QString cloudFailureLine(AudioCloudHydrationFailure failure, L l)
{
    switch (failure) {
    case AudioCloudHydrationFailure::authenticationRequired:
        return MaterialsStageTexts::of(l).signInToRetrieveThe;
    case AudioCloudHydrationFailure::connectionUnavailable:
        return MaterialsStageTexts::of(l).projectAudioCouldNotBe;
    case AudioCloudHydrationFailure::unresolvedMaterials:
        return MaterialsStageTexts::of(l).theExactProjectAudioIs;
    case AudioCloudHydrationFailure::invalidServerState:
        // Shares the line after the switch, which also catches a value outside the enum. Without a
        // default label the compiler can still warn when an enumerator is added and not handled.
        break;
    }
    return MaterialsStageTexts::of(l).theCloudAudioResponseIs;
}

QString cloudOnlyUnavailableLine(L l)
{
    return MaterialsStageTexts::of(l).audioIsInTheCloud;
}

} // namespace

// Explains why audio that plays on this computer is not yet settled with the cloud. The blocker's
// kind picks the text, and the lifecycle matters only for a pending one.
QString blockedLocalAudioText(const ProjectMaterialExactLocalAudioBlocker &blocker,
                              std::optional<FileLifecycleStatus> lifecycle, TavlinPresentationLocale l)
{
    using Blocker = ProjectMaterialExactLocalAudioBlocker::Kind;
    using Terminal = ProjectMaterialsAudioReadTerminal::Kind;
    switch (blocker.kind) {
    case Blocker::terminal: {
        // A terminal blocker that carries no terminal is read as a default-constructed one, so the
        // card still gets a text and an empty optional is never dereferenced.
        const ProjectMaterialsAudioReadTerminal terminal =
            blocker.terminal.value_or(ProjectMaterialsAudioReadTerminal{});
        switch (terminal.kind) {
        case Terminal::cloudFailure:
            // The cloud failure comes first, then the reminder about the local audio. Nothing is
            // inserted between them, so any space has to be part of the texts themselves.
            return cloudFailureLine(terminal.failure, l) +
                   MaterialsStageTexts::of(l).theLocalAACRemainsAvailable;
        case Terminal::noProject:
            return MaterialsStageTexts::of(l).localPlaybackIsAvailableBut;
        case Terminal::idle:
            return MaterialsStageTexts::of(l).localPlaybackIsAvailableThis;
        case Terminal::syncing:
            return MaterialsStageTexts::of(l).localPlaybackIsAvailableProject;
        case Terminal::empty:
            break;
        }
        return MaterialsStageTexts::of(l).localPlaybackIsAvailableThis2;
    }
    case Blocker::pending: {
        const QString head = MaterialsStageTexts::of(l).localPlaybackIsAvailableChecking;
        // With a lifecycle of processing the text is the head followed by the line for processing;
        // with no lifecycle the head stands alone. The two are joined without a separator here as
        // well.
        return lifecycle ? head + cloudAudioLifecycleText(*lifecycle, l) : head;
    }
    case Blocker::localOnlyUnconfirmed:
        return MaterialsStageTexts::of(l).localPlaybackIsAvailableThis3;
    case Blocker::replacementConflict:
        break;
    }
    return MaterialsStageTexts::of(l).aNewerMaterialsStateReplaced;
}

QString cloudAudioLifecycleText(FileLifecycleStatus lifecycle, TavlinPresentationLocale l)
{
    // The three states before the file is ready share one line, so moving from uploaded to
    // processing does not change the text.
    switch (lifecycle) {
    case FileLifecycleStatus::pending:
    case FileLifecycleStatus::uploaded:
    case FileLifecycleStatus::processing:
        return MaterialsStageTexts::of(l).theExactCloudAudioFile;
    case FileLifecycleStatus::ready:
        return MaterialsStageTexts::of(l).theExactAACIsIn;
    case FileLifecycleStatus::degraded:
        return MaterialsStageTexts::of(l).speechProcessingFinishedWithA;
    case FileLifecycleStatus::failed:
        return MaterialsStageTexts::of(l).theExactCloudAACIs;
    case FileLifecycleStatus::unknown:
        break;
    }
    return MaterialsStageTexts::of(l).theExactCloudAACIs2;
}

// Picks the card's text by the first condition that holds, so the order of the checks is their
// priority. The flag in the result is true only for exact local audio; every later return goes
// through the body helper, which sets it to false.
MaterialsAudioCardContent MaterialsContinuitySurfaceModel::audioCardContent(TavlinPresentationLocale l) const
{
    const ProjectMaterialAudioFact &audio = facts.audio;
    if (audio.kind == AudioKind::exactLocal) {
        switch (localAudioProvenance) {
        case MaterialsLocalAudioProvenance::reusedExistingArtifact:
            return {MaterialsStageTexts::of(l).theExactLocalAudioWas, true};
        case MaterialsLocalAudioProvenance::downloadedFromCloud:
            return {MaterialsStageTexts::of(l).audioWasDownloadedFromThe, true};
        case MaterialsLocalAudioProvenance::unknown:
            break;
        }
        return {MaterialsStageTexts::of(l).localPlaybackIsAvailable, true};
    }
    const auto body = [](QString text) { return MaterialsAudioCardContent{std::move(text), false}; };
    // A blocked read that carries no blocker does not stop here but goes on to the general checks
    // below.
    if (audio.kind == AudioKind::exactLocalReadBlocked && audio.blocker)
        return body(blockedLocalAudioText(*audio.blocker, audioMaterialLifecycle, l));
    // Placed before the cloud failure check, so a failure is not shown while the local timeline is
    // being restored or a refresh is active.
    if (localTimelineRestorationPending || refreshReceipt.kind == MaterialsRefreshReceipt::Kind::active)
        return body(MaterialsStageTexts::of(l).restoringTheLocalTimelineThe);
    if (const std::optional<AudioCloudHydrationFailure> failure = panelDecision().cloudFailure)
        return body(cloudFailureLine(*failure, l));
    const bool cloudOnly =
        audio.kind == AudioKind::cloudOnly || audio.kind == AudioKind::cloudOnlyProcessingDegraded;
    // A reported lifecycle outranks the kind of the audio fact. Degraded cloud-only audio with a
    // lifecycle of ready gets the ready line, and only without a lifecycle does the next check
    // supply the degraded one.
    if (audioMaterialLifecycle && cloudOnly)
        return body(cloudAudioLifecycleText(*audioMaterialLifecycle, l));
    if (audio.kind == AudioKind::cloudOnlyProcessingDegraded)
        return body(cloudAudioLifecycleText(FileLifecycleStatus::degraded, l));
    // This outcome and the superseded one below come from the audio fact, not from the download
    // state, yet are worded as failed downloads so that both sources give the same message.
    if (audio.kind == AudioKind::storageUnavailable)
        return body(materialsFailureMessage(
            Phase::cloudAudioDownloadFailed(ProjectAudioDownloadFailure::storageUnavailable), l));
    if (audio.kind == AudioKind::cloudDownloadSuperseded)
        return body(materialsFailureMessage(
            Phase::cloudAudioDownloadFailed(ProjectAudioDownloadFailure::superseded), l));
    if (cloudHydrationState.kind == AudioCloudHydrationState::Kind::empty)
        return body(MaterialsStageTexts::of(l).noReadyCloudAudioHas);
    // Until the workspace is ready the download state further down is not consulted: the card says
    // either that the audio is in the cloud, when offline, or that its status is still being
    // received.
    if (!projection.cloudWorkspaceReady) {
        if (projection.state == CrossDeviceContinuityState::offlineCloudState)
            return body(cloudOnlyUnavailableLine(l));
        return body(MaterialsStageTexts::of(l).receivingCloudAudioStatus);
    }
    const bool recoveryFailed =
        localPlaybackRecoveryState.kind == LocalAudioPlaybackRecoveryState::Kind::failed;
    using Download = ProjectAudioDownloadState::Kind;
    // A failed playback recovery does not show in every state: a running download shows its
    // progress and a failed download its own failure, both without regard to the recovery.
    switch (audioDownloadState.kind) {
    case Download::downloading:
        return body(downloadProgressText(audioDownloadState.progress, l));
    // Ready is handled like unavailable because exact local audio has already returned above, so a
    // finished download seen here has not given the card playable local audio.
    case Download::ready:
    case Download::unavailable:
        if (recoveryFailed)
            return body(materialsFailureMessage(
                Phase::localPlaybackRecoveryFailed(localPlaybackRecoveryState.failure), l));
        return body(cloudOnlyUnavailableLine(l));
    case Download::failed:
        return body(materialsFailureMessage(Phase::cloudAudioDownloadFailed(audioDownloadState.failure), l));
    case Download::notDownloaded:
        break;
    }
    // Nothing has been downloaded, so a failed recovery is handed over as a detail of that text
    // and does not replace it.
    return body(cloudAudioNotDownloadedText(
        recoveryFailed ? std::optional(localPlaybackRecoveryState.failure) : std::nullopt, l));
}

} // namespace tavlin
