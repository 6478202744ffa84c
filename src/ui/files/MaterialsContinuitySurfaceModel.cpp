/*
 * Builds the surface model from a transaction snapshot and answers the questions that need more
 * than one of its fields. make() first copies the snapshot into the model, then hands the
 * half-built model to the helpers that derive the facts, so the copies must be in place before the
 * helpers run. The evidence is ranked: a receipt of the project or exact local material is weighed
 * before download or hydration reports. The methods compare the stored receipt with the project
 * again, because the model keeps it even when it names another one.
 */
#include "ui/files/MaterialsContinuitySurfaceModel.h"

#include "ui/files/MaterialsTexts.h"

#include <algorithm>

namespace tavlin {

namespace {

using Availability = ProjectTimelineLocalAvailability;
using State = CrossDeviceContinuityState;
using AudioKind = ProjectMaterialAudioFact::Kind;
using Blocker = ProjectMaterialExactLocalAudioBlocker;
using VerificationKind = ProjectMaterialsLocalTimelineReceipt::CloudVerification::Kind;

// Rates the timeline on this computer. A receipt of the project settles it before the continuity
// state is looked at, so even an ambiguous or changed state then gives localReceipt.
ProjectTimelineLocalEvidence timelineEvidence(const MaterialsContinuitySurfaceModel &m, bool projectReceipt)
{
    if (projectReceipt)
        return ProjectTimelineLocalEvidence::known(Availability::localReceipt);
    const bool exact = m.projection.hasExactLocalTimelineContinuity;
    // A pending restoration counts as a known timeline, so the evidence does not drop to none
    // while the restoration is outstanding.
    const bool known = m.hasKnownLocalTimelineBinding || m.localTimelineRestorationPending;
    switch (m.projection.state) {
    case State::cloudReady:
    case State::localMediaNotLinkedOnThisMac:
    case State::offlineCloudState:
        if (exact)
            return ProjectTimelineLocalEvidence::known(Availability::canonical);
        return known ? ProjectTimelineLocalEvidence::known(Availability::selectedLocally)
                     : ProjectTimelineLocalEvidence::none();
    // Exactness alone is not enough in these two states: an exact timeline with one source file
    // not available is relinkRequired, and without such a file it is canonical. A merely known
    // timeline is relinkRequired whatever the sources say.
    case State::partiallyLinked:
    case State::relinkRequired:
        if (exact)
            return ProjectTimelineLocalEvidence::known(m.localMediaNeedsRelink ? Availability::relinkRequired
                                                                               : Availability::canonical);
        return known ? ProjectTimelineLocalEvidence::known(Availability::relinkRequired)
                     : ProjectTimelineLocalEvidence::none();
    case State::ambiguousMatch:
        return ProjectTimelineLocalEvidence::known(Availability::ambiguous);
    case State::localMediaChanged:
        break;
    }
    // Reached for localMediaChanged, which never yields none: without exact continuity the
    // timeline counts as changed even if no binding is known.
    return ProjectTimelineLocalEvidence::known(exact ? Availability::canonical : Availability::changed);
}

// Unconfirmed and conflicting audio block by themselves, while pending and terminal block only
// when they concern an exact local copy. In the other cases none lets audioFact go on to the
// remaining evidence.
std::optional<Blocker> readBlocker(const ProjectMaterialsAudioReadDisposition &d)
{
    using Kind = ProjectMaterialsAudioReadDisposition::Kind;
    switch (d.kind) {
    case Kind::localOnlyUnconfirmed:
        return Blocker::of(Blocker::Kind::localOnlyUnconfirmed);
    case Kind::conflict:
        return Blocker::of(Blocker::Kind::replacementConflict);
    case Kind::pending:
        if (d.exactLocal)
            return Blocker::of(Blocker::Kind::pending);
        return std::nullopt;
    case Kind::terminal:
        if (d.exactLocal)
            return Blocker::terminalWith(d.reason);
        return std::nullopt;
    case Kind::cloudCurrent:
    case Kind::exactLocalAddressable:
        break;
    }
    return std::nullopt;
}

// Stops at the first evidence that applies: blocker, local identity, download state, then cloud.
// The blocker comes first so that a disposition with both a blocker and an identity is not
// reported as plain exactLocal.
ProjectMaterialAudioFact audioFact(const MaterialsContinuitySurfaceModel &m)
{
    if (const std::optional<Blocker> blocker = readBlocker(m.audioReadDisposition))
        return ProjectMaterialAudioFact::exactLocalReadBlocked(*blocker);
    if (m.audioReadDisposition.localIdentity())
        return ProjectMaterialAudioFact::of(AudioKind::exactLocal);
    using Download = ProjectAudioDownloadState::Kind;
    switch (m.audioDownloadState.kind) {
    case Download::downloading:
        return ProjectMaterialAudioFact::of(AudioKind::downloading);
    // A finished download still counts as unverified; exactLocal comes from the read disposition
    // alone.
    case Download::ready:
        return ProjectMaterialAudioFact::of(AudioKind::localArtifactReadyUnverified);
    case Download::failed:
        if (m.audioDownloadState.failure == ProjectAudioDownloadFailure::superseded)
            return ProjectMaterialAudioFact::of(AudioKind::cloudDownloadSuperseded);
        if (m.audioDownloadState.failure == ProjectAudioDownloadFailure::storageUnavailable)
            return ProjectMaterialAudioFact::of(AudioKind::storageUnavailable);
        // The other download failures have no audio fact of their own, so the cloud evidence below
        // decides.
        break;
    case Download::notDownloaded:
    case Download::unavailable:
        break;
    }
    if (m.hasResolvedCloudAudioIdentity) {
        // An absent lifecycle equals none of the three values and so gives plain cloudOnly,
        // whereas an explicit unknown gives the degraded kind.
        const std::optional<FileLifecycleStatus> lifecycle = m.audioMaterialLifecycle;
        const bool degraded = lifecycle == FileLifecycleStatus::degraded ||
                              lifecycle == FileLifecycleStatus::failed ||
                              lifecycle == FileLifecycleStatus::unknown;
        return ProjectMaterialAudioFact::of(degraded ? AudioKind::cloudOnlyProcessingDegraded
                                                     : AudioKind::cloudOnly);
    }
    return ProjectMaterialAudioFact::of(m.projection.cloudWorkspaceReady ? AudioKind::cloudOnly
                                                                         : AudioKind::unavailable);
}

ProjectMaterialActionRole actionRole(MaterialsContinuityPrimaryActionRole role)
{
    using R = MaterialsContinuityPrimaryActionRole;
    switch (role) {
    case R::continueCloudWorkspace:
        return ProjectMaterialActionRole::continueCloudWorkspace;
    case R::downloadOrReconnectLocalAudio:
        return ProjectMaterialActionRole::downloadOrReconnectLocalAudio;
    case R::repairLocalMediaOrReconnectTimeline:
        return ProjectMaterialActionRole::repairLocalMediaOrReconnectTimeline;
    case R::resolveAmbiguousLocalMatch:
        return ProjectMaterialActionRole::resolveAmbiguousLocalMatch;
    case R::reconnectChangedTimeline:
        return ProjectMaterialActionRole::reconnectChangedTimeline;
    case R::retryCloudWorkspace:
        break;
    }
    return ProjectMaterialActionRole::retryCloudWorkspace;
}

// make() asks this only after stronger evidence has failed to establish ready, and ready is never
// returned here. Offline is tested first and hides whatever hydration reports.
ProjectMaterialCloudFact cloudFactOfHydration(const MaterialsContinuitySurfaceModel &m)
{
    if (m.projection.state == State::offlineCloudState)
        return ProjectMaterialCloudFact::offline;
    using Hydration = AudioCloudHydrationState::Kind;
    switch (m.cloudHydrationState.kind) {
    case Hydration::processing:
    case Hydration::syncing:
        return ProjectMaterialCloudFact::syncing;
    case Hydration::degraded:
        return ProjectMaterialCloudFact::degraded;
    case Hydration::failed:
        return ProjectMaterialCloudFact::failed;
    // Finished hydration maps to unknown, not ready: readiness has to come from the workspace or
    // from exact local materials.
    case Hydration::ready:
    case Hydration::idle:
    case Hydration::empty:
        break;
    }
    return ProjectMaterialCloudFact::unknown;
}

// An absent session and an idle one both read as none, and checking is folded into verifying.
// Failure is the one kind that takes its detail along.
ProjectPortableXMLFact portableXMLFact(const std::optional<PortableXMLDownloadSessionState> &state)
{
    using Kind = PortableXMLDownloadSessionState::Kind;
    using Fact = ProjectPortableXMLFact::Kind;
    if (!state)
        return ProjectPortableXMLFact::of(Fact::none);
    switch (state->kind) {
    case Kind::idle:
        return ProjectPortableXMLFact::of(Fact::none);
    case Kind::available:
        return ProjectPortableXMLFact::of(Fact::available);
    case Kind::checking:
    case Kind::verifying:
        return ProjectPortableXMLFact::of(Fact::verifying);
    case Kind::downloading:
        return ProjectPortableXMLFact::of(Fact::downloading);
    case Kind::ready:
        return ProjectPortableXMLFact::of(Fact::ready);
    case Kind::failed:
        break;
    }
    return ProjectPortableXMLFact::failedWith(state->failure);
}

} // namespace

bool belongsToProject(const ProjectMaterialsLocalTimelineReceipt &receipt,
                      const std::optional<QUuid> &projectID)
{
    return projectID && receipt.projectID == *projectID;
}

MaterialsContinuitySurfaceModel
MaterialsContinuitySurfaceModel::make(const ProjectMaterialsTransactionSnapshot &s)
{
    MaterialsContinuitySurfaceModel m;
    m.projection = s.continuity;
    m.contract = MaterialsContinuityStateContract::forState(s.continuity.state);
    m.cloudHydrationState = s.cloudHydrationState;
    m.audioMaterialLifecycle = s.audioMaterialLifecycle;
    m.audioDownloadState = s.projectAudioDownloadState;
    m.localPlaybackRecoveryState = s.localPlaybackRecoveryState;
    m.timelineState = s.timelineState;
    m.timelineSummaryState = s.timelineSummaryState;
    m.timelineVerificationPending = s.timelineVerificationPending;
    m.transcriptReady = s.transcriptReady;
    m.portableXMLState = s.portableXMLState;
    m.localAudioProvenance = s.localAudioProvenance;
    m.refreshReceipt = s.refreshReceipt;
    m.canStartAudioDownload = s.canStartAudioDownload;
    m.hasResolvedCloudAudioIdentity = s.hasResolvedCloudAudioIdentity;
    m.audioReadDisposition = s.audioReadDisposition;
    m.existingAudioRecoveryAvailable = s.existingAudioRecoveryAvailable;
    // Presence is tested before the dereference. The receipt itself is stored below even when this
    // is false, so finding one in the model does not show that it belongs to the project.
    const bool projectReceipt =
        s.localTimelineReceipt && belongsToProject(*s.localTimelineReceipt, s.projectID);
    m.hasLocalTimelineXMLReceipt = projectReceipt;
    m.localTimelineReceipt = s.localTimelineReceipt;
    m.localTimelineOperation = s.localTimelineOperation;
    m.canUploadPreparedTimeline = s.canUploadPreparedTimeline;
    // An empty list gives false, hence the separate emptiness test before the count is set. Three
    // available sources give a count of 3; if one of them is missing there is no count and
    // relinking is needed; with no sources there is neither.
    m.localMediaNeedsRelink = std::ranges::any_of(s.localMediaSources, [](const LocalMediaReference &r) {
        return r.state != LocalMediaAvailability::available;
    });
    if (!s.localMediaSources.isEmpty() && !m.localMediaNeedsRelink)
        m.localMediaFoundCount = s.localMediaSources.size();
    m.hasKnownLocalTimelineBinding = s.hasKnownLocalTimelineBinding;
    m.localTimelineRestorationPending = s.localTimelineRestorationPending;

    ProjectMaterialFacts &f = m.facts;
    f.projectID = s.projectID;
    f.audioMaterialLifecycle = s.audioMaterialLifecycle;
    f.canUploadPreparedTimeline = s.canUploadPreparedTimeline;
    f.transcriptReady = s.transcriptReady;
    f.localTimelineRestorationPending = s.localTimelineRestorationPending;
    f.existingAudioRecoveryAvailable = s.existingAudioRecoveryAvailable;
    f.localTimelineCloudValidationFailure = s.continuity.localTimelineCloudValidationFailure;

    const bool failed = s.cloudHydrationState.kind == AudioCloudHydrationState::Kind::failed;
    if (failed)
        f.cloudFailure = s.cloudHydrationState.failure;
    // Sign-in and retry exclude each other: an authenticationRequired failure sets the first, a
    // connectionUnavailable failure the second, and without a failure both are false.
    f.cloudAuthenticationRequired =
        failed && f.cloudFailure == AudioCloudHydrationFailure::authenticationRequired;
    f.cloudRetryAvailable = failed && !f.cloudAuthenticationRequired;
    f.refreshActive = s.refreshReceipt.kind == MaterialsRefreshReceipt::Kind::active;
    f.refreshCheckedNoChange = s.refreshReceipt.kind == MaterialsRefreshReceipt::Kind::unchanged;
    if (s.localTimelineReceipt)
        f.localTimelineCloudVerification = s.localTimelineReceipt->cloudVerification;
    f.localTimelineLoaded = s.timelineState.kind == TimelinePreviewState::Kind::loaded || projectReceipt;
    f.localMediaNeedsRelink = m.localMediaNeedsRelink;
    // This helper and the next read fields copied into m above, such as localMediaNeedsRelink and
    // the binding flag, so they cannot move up. The audio result also feeds the readiness test
    // below.
    f.timeline = timelineEvidence(m, projectReceipt);
    f.audio = audioFact(m);

    f.primaryActionRole = actionRole(m.contract.primaryActionRole);
    const bool workspaceReady = s.continuity.cloudWorkspaceReady;
    const bool confirmedProjectTimeline =
        projectReceipt && s.localTimelineReceipt->cloudVerification.kind == VerificationKind::confirmed;
    // Exact audio with an exact timeline can establish ready without the workspace: if
    // workspaceReady is false and no verification is pending, the fact is ready even when
    // hydration failed. If verification is pending too, the test fails and hydration decides.
    if (f.audio.kind == AudioKind::exactLocal &&
        (s.continuity.hasExactLocalTimelineContinuity || confirmedProjectTimeline) &&
        (workspaceReady || !s.timelineVerificationPending)) {
        f.cloud = ProjectMaterialCloudFact::ready;
        // With workspaceReady true and verification still pending, the cloud fact is ready but the
        // role taken from the contract stands.
        if (!s.timelineVerificationPending)
            f.primaryActionRole = ProjectMaterialActionRole::continueCloudWorkspace;
    } else if (workspaceReady) {
        f.cloud = ProjectMaterialCloudFact::ready;
    } else {
        f.cloud = cloudFactOfHydration(m);
    }
    f.portableXML = portableXMLFact(s.portableXMLState);
    return m;
}

// Applies the same timeline rule as the readiness test in make(): continuity is enough, while a
// receipt must both name the project and be confirmed.
bool MaterialsContinuitySurfaceModel::hasExactLocalTimeline() const
{
    if (projection.hasExactLocalTimelineContinuity)
        return true;
    return localTimelineReceipt && belongsToProject(*localTimelineReceipt, facts.projectID) &&
           localTimelineReceipt->cloudVerification.kind == VerificationKind::confirmed;
}

// Weaker than hasExactLocalTimeline: the verification of the receipt is not looked at, so an
// unconfirmed one counts too.
bool MaterialsContinuitySurfaceModel::hasProjectTimelineReceipt() const
{
    return localTimelineReceipt && belongsToProject(*localTimelineReceipt, facts.projectID);
}

// Either a running refresh or hydration at work is enough, so this can be true with no active
// receipt.
bool MaterialsContinuitySurfaceModel::isRefreshing() const
{
    using Hydration = AudioCloudHydrationState::Kind;
    return refreshReceipt.kind == MaterialsRefreshReceipt::Kind::active ||
           cloudHydrationState.kind == Hydration::processing ||
           cloudHydrationState.kind == Hydration::syncing;
}

std::optional<QString> MaterialsContinuitySurfaceModel::mediaFoundLine(TavlinPresentationLocale locale) const
{
    if (!localMediaFoundCount)
        return std::nullopt;
    return allSourcesFoundText(*localMediaFoundCount, locale);
}

// Gives none in three cases: no loaded preview, a preview without a name, and a blank name, since
// a name of two spaces trims to nothing.
std::optional<QString> MaterialsContinuitySurfaceModel::loadedSequenceName() const
{
    const TimelinePreview *preview = timelineState.loadedPreview();
    if (!preview || !preview->response.sequenceName)
        return std::nullopt;
    const QString trimmed = preview->response.sequenceName->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace tavlin
