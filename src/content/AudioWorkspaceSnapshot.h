/*
 * Holds the state of an open project's workspace as plain values that can be copied and compared
 * whole. Small tagged structs pair a kind with a payload that has meaning for some kinds only;
 * they feed the generator projection and the local timeline receipt, which sit in the materials
 * snapshot, which in turn sits in the workspace snapshot. The parts carry their own project and
 * file IDs and can disagree, so readers match those IDs before using a part.
 */
#pragma once

// The one value every stage of an open project's workspace reads, and its parts.

#include "api/operations/LegacyAudioApprovalServiceError.h"
#include "content/AppModelContentStates.h"
#include "content/AppModelRecords.h"
#include "content/CrossDeviceContinuityProjection.h"
#include "content/ProjectMaterialsAudioReadDisposition.h"
#include "content/ProjectMaterialsFacets.h"
#include "content/TimelineDeliveryTarget.h"
#include "media/LocalMediaReference.h"
#include "media/PortableXMLDownloadSession.h"
#include "media/TimelinePreviewState.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace tavlin {

enum class ProjectMaterialsTimelineOperation {
    idle,
    selecting,
    preparing,
    cloudVerifying,
    localReady,
    cloudVerificationFailed,
    failed
};

// Whether generation can run and, if blocked, why. The default is blockedByTranscript, so a value
// nobody filled in does not read as ready.
struct AudioWorkspaceGeneratorCapability
{
    enum class Kind { blocked, blockedByTranscript, loading, ready };
    Kind kind = Kind::blockedByTranscript;
    ScenarioGenerationAvailabilityState availability; // blocked only

    // Leaves availability at its default. For the blocked kind use blocked(), which carries the
    // actual availability.
    static AudioWorkspaceGeneratorCapability of(Kind kind) { return {kind, {}}; }
    static AudioWorkspaceGeneratorCapability blocked(ScenarioGenerationAvailabilityState availability)
    {
        return {Kind::blocked, availability};
    }
    friend bool operator==(const AudioWorkspaceGeneratorCapability &a, const AudioWorkspaceGeneratorCapability &b)
    {
        // Availability is compared for blocked alone: two loading values are equal whatever
        // availability they hold, while two blocked values with different availabilities differ. A
        // defaulted comparison would report changes that mean nothing.
        return a.kind == b.kind && (a.kind != Kind::blocked || a.availability == b.availability);
    }
};

// Names the project and file the generator state rests on. Equality covers every field whatever
// the kind, unlike the capability above, so a revision left behind in a kind other than
// cloudCurrent makes otherwise equal values differ.
struct ProjectMaterialsGeneratorProvenance
{
    enum class Kind { cloudCurrent, exactLocalAudio, unavailable };
    Kind kind = Kind::unavailable;
    QUuid projectID;
    QUuid fileID;
    std::optional<qint64> materialRevision; // cloudCurrent only

    bool operator==(const ProjectMaterialsGeneratorProvenance &) const = default;
};

// The state of a recheck together with the baseline it is measured against.
struct ProjectMaterialsGeneratorRecheckProvenance
{
    enum class Kind { eligible, checking, checkedNoChange, unavailable };
    Kind kind = Kind::unavailable;
    ProjectMaterialsGeneratorRecheckBaseline baseline; // every case but unavailable

    static ProjectMaterialsGeneratorRecheckProvenance unavailable() { return {}; }
    static ProjectMaterialsGeneratorRecheckProvenance of(Kind kind, ProjectMaterialsGeneratorRecheckBaseline baseline)
    {
        // Aggregate initialization goes by position, so kind must stay declared before baseline.
        return {kind, baseline};
    }
    friend bool operator==(const ProjectMaterialsGeneratorRecheckProvenance &a,
                           const ProjectMaterialsGeneratorRecheckProvenance &b)
    {
        // Two unavailable values are equal even if their baselines differ; for the other kinds a
        // new baseline counts as a change.
        return a.kind == b.kind && (a.kind == Kind::unavailable || a.baseline == b.baseline);
    }
};

enum class ProjectMaterialsGeneratorAvailabilityAction { none, recheckMissingPrerequisite, retryFailure };

// State of approving local audio. Equality includes the error for every kind, so it should be left
// empty unless the kind is blocked.
struct ProjectMaterialsGeneratorLocalApproval
{
    enum class Kind { blocked, none, checking, reviewRequired, approving };
    Kind kind = Kind::none;
    std::optional<LegacyAudioApprovalServiceError> error; // blocked only

    bool operator==(const ProjectMaterialsGeneratorLocalApproval &) const = default;
};

// Everything the workspace knows about the generator. A default-constructed projection permits
// nothing: it waits for the transcript, has unavailable provenance, offers no action and has every
// flag false. Its equality uses the comparisons of its parts, so payloads that the capability and
// the recheck ignore do not make two projections differ.
struct ProjectMaterialsGeneratorProjection
{
    AudioWorkspaceGeneratorCapability capability;
    bool isPending = false;
    ProjectMaterialsGeneratorProvenance provenance;
    ProjectMaterialsGeneratorRecheckProvenance recheckProvenance;
    ProjectMaterialsGeneratorAvailabilityAction availabilityAction = ProjectMaterialsGeneratorAvailabilityAction::none;
    ProjectMaterialsGeneratorLocalApproval localApproval;
    bool transcriptReady = false;
    bool versionsReady = false;
    bool transcriptApprovalActionAvailable = false;
    bool transcriptApprovalOperationInProgress = false;
    bool executionReady = false;

    bool operator==(const ProjectMaterialsGeneratorProjection &) const = default;
};

// The local timeline of the selected project and how it stands against the cloud.
struct ProjectMaterialsLocalTimelineReceipt
{
    enum class Provenance { selected, restored };
    enum class UploadUnavailableReason { localPreparationUnavailable, safeRetryUnavailable, localOperationInProgress };
    struct CloudVerification
    {
        enum class Kind {
            failed,
            uploadUnavailable,
            confirmed,
            unconfirmed,
            verifying,
            awaitingCloudConfirmation,
            missingFromCloud
        };
        // Starts as unconfirmed, so a new receipt claims neither success nor failure in the cloud.
        Kind kind = Kind::unconfirmed;
        AudioCloudHydrationFailure failure{};   // failed only
        UploadUnavailableReason reason{};       // uploadUnavailable only

        // Value-initializes both payloads. For uploadUnavailable that would mean
        // localPreparationUnavailable, the first enumerator, so kinds with a payload should use
        // the two functions below.
        static CloudVerification of(Kind kind) { return {kind, {}, {}}; }
        static CloudVerification failedWith(AudioCloudHydrationFailure failure) { return {Kind::failed, failure, {}}; }
        static CloudVerification uploadUnavailable(UploadUnavailableReason reason)
        {
            return {Kind::uploadUnavailable, {}, reason};
        }
        // Compares the payload that belongs to the kind. Two failed values with different failures
        // differ; two confirmed values are equal whatever their unused payloads hold.
        friend bool operator==(const CloudVerification &a, const CloudVerification &b)
        {
            if (a.kind != b.kind)
                return false;
            if (a.kind == Kind::failed)
                return a.failure == b.failure;
            if (a.kind == Kind::uploadUnavailable)
                return a.reason == b.reason;
            return true;
        }
    };

    // Not optional: the absence of a receipt is expressed by the empty optional in the materials
    // snapshot.
    QUuid projectID;
    // The default 0 equals the default generation of a workspace snapshot, so a match of
    // generations alone does not prove that a receipt was filled in.
    std::uint64_t timelineGeneration = 0;
    Provenance provenance = Provenance::selected;
    CloudVerification cloudVerification;
    std::optional<QString> filename;

    bool operator==(const ProjectMaterialsLocalTimelineReceipt &) const = default;
};

// The materials part of the workspace snapshot.
struct ProjectMaterialsTransactionSnapshot
{
    // The project these materials describe. It can differ from the workspace's selectedProjectID,
    // so stage and next-step rules compare the two before they trust the audio below.
    std::optional<QUuid> projectID;
    CrossDeviceContinuityProjection continuity;
    ProjectMaterialsAudioReadDisposition audioReadDisposition;
    AudioCloudHydrationState cloudHydrationState;
    std::optional<FileLifecycleStatus> audioMaterialLifecycle;
    ProjectAudioDownloadState projectAudioDownloadState;
    LocalAudioPlaybackRecoveryState localPlaybackRecoveryState;
    TimelinePreviewState timelineState;
    ProjectTimelineSummaryState timelineSummaryState;
    bool timelineVerificationPending = false;
    bool transcriptReady = false;
    std::optional<PortableXMLDownloadSessionState> portableXMLState;
    bool hasKnownLocalTimelineBinding = false;
    bool localTimelineRestorationPending = false;
    MaterialsLocalAudioProvenance localAudioProvenance = MaterialsLocalAudioProvenance::unknown;
    MaterialsRefreshReceipt refreshReceipt;
    bool canStartAudioDownload = false;
    bool hasResolvedCloudAudioIdentity = false;
    bool existingAudioRecoveryAvailable = false;
    std::optional<ProjectMaterialsLocalTimelineReceipt> localTimelineReceipt;
    ProjectMaterialsTimelineOperation localTimelineOperation = ProjectMaterialsTimelineOperation::idle;
    bool canUploadPreparedTimeline = false;
    // For display and actions take it through generatorProjection(), which replaces it when the
    // materials belong to another project.
    ProjectMaterialsGeneratorProjection generator;
    QList<LocalMediaReference> localMediaSources;
    // Three states: empty is distinct from a known false.
    std::optional<bool> protectedLocalAudioReplacement;

    // List order counts: the same localMediaSources in another order make the snapshots unequal.
    bool operator==(const ProjectMaterialsTransactionSnapshot &) const = default;
};

// Where the selected project stands, for every stage of its workspace.
struct AudioWorkspaceSnapshot
{
    // Empty when no project is selected; no stage is reachable then.
    std::optional<QUuid> selectedProjectID;
    // The generation of the current timeline. An uploaded XML recorded for generation 3 stops
    // counting once this becomes 4.
    std::uint64_t timelineGeneration = 0;
    std::optional<QUuid> projectXMLProjectID;
    // Optional so that an upload recorded for generation 0 can be told from no upload.
    std::optional<std::uint64_t> projectXMLTimelineGeneration;
    std::optional<QUuid> projectXMLFileID;
    std::optional<QUuid> audioProjectID;
    std::optional<std::uint64_t> audioTimelineGeneration;
    // The file that the transcript, compose, stories, selected story and delivery file IDs are
    // matched against. When it changes, results for the earlier file stop counting without having
    // to be cleared.
    std::optional<QUuid> audioFileID;
    std::optional<QUuid> processingReadyFileID;
    std::optional<QUuid> transcriptFileID;
    std::optional<QUuid> composeFileID;
    std::optional<QUuid> composeStoryID;
    std::optional<QUuid> storiesFileID;
    // Belongs to the file in storiesFileID, so check that ID before using the set.
    QSet<QUuid> loadedStoryIDs;
    std::optional<QUuid> selectedStoryFileID;
    // Completes the scripts stage only while loadedStoryIDs contains it; a selection whose story
    // is no longer loaded does not count.
    std::optional<QUuid> selectedStoryID;
    std::optional<TimelineDeliveryTarget> selectedExportTarget;
    // Must equal selectedExportTarget for export to open, so a capability established for another
    // target does not carry over.
    std::optional<TimelineDeliveryTarget> exportCapabilityTarget;
    std::optional<QUuid> deliveredProjectID;
    std::optional<QUuid> deliveredFileID;
    std::optional<QUuid> deliveredStoryID;
    std::optional<TimelineDeliveryTarget> deliveredTarget;
    // Counts only together with the four delivered fields above, which say what was delivered and
    // where.
    bool deliverySucceeded = false;
    std::optional<QUuid> processingProjectID;
    std::optional<QUuid> materialSummaryProjectID;
    std::optional<QUuid> materialSummaryFileID;
    std::optional<QUuid> canonicalAudioProjectID;
    std::optional<QUuid> canonicalAudioFileID;
    // The cloud's XML counts as ready when this is the selected project and both the file and
    // context IDs below are set; no timeline generation is involved.
    std::optional<QUuid> canonicalXMLProjectID;
    std::optional<QUuid> canonicalXMLFileID;
    std::optional<QUuid> canonicalXMLContextID;
    std::optional<QUuid> audioArtifactFileID;
    std::optional<qint64> canonicalAudioMaterialRevision;
    std::optional<qint64> audioArtifactMaterialRevision;
    std::optional<qint64> canonicalXMLMaterialRevision;
    ScenarioGenerationAvailabilityState scenarioGenerationAvailability;
    // While true, the step from scripts to export is withheld; the stage statuses do not read it.
    bool isScenarioGenerationPending = false;
    bool localMediaNeedsRelink = false;
    ProjectMaterialsTransactionSnapshot materials;

    bool operator==(const AudioWorkspaceSnapshot &) const = default;
};

// Whether some entry of the list has the story's id; false without a list.
bool containsStory(QUuid storyID, const std::optional<QList<AudioStorySummary>> &stories);

} // namespace tavlin
