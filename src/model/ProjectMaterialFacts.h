#pragma once

// What the materials panel knows about a project's materials, and the next step it offers.
// Cases with a payload carry it in an optional field named after it, so equality is "same
// case, equal payloads".

#include "api/operations/FileLifecycleStatus.h"
#include "content/AudioWorkspaceSnapshot.h"
#include "content/ProjectMaterialsAudioReadDisposition.h"
#include "content/ProjectMaterialsFacets.h"
#include "media/PortableXMLArtifactFailure.h"

#include <QUuid>

#include <optional>

namespace tavlin {

enum class ProjectMaterialCloudFact { unknown, syncing, ready, degraded, failed, offline };

enum class ProjectTimelineLocalAvailability {
    canonical,
    localReceipt,
    selectedLocally,
    relinkRequired,
    ambiguous,
    changed
};

// What this computer knows of the project's timeline: `knownLocal(availability)` or `none`.
struct ProjectTimelineLocalEvidence
{
    std::optional<ProjectTimelineLocalAvailability> knownLocal;

    static ProjectTimelineLocalEvidence known(ProjectTimelineLocalAvailability availability)
    {
        return {availability};
    }
    static ProjectTimelineLocalEvidence none() { return {}; }
    bool isKnownLocal(ProjectTimelineLocalAvailability availability) const
    {
        return knownLocal == availability;
    }

    bool operator==(const ProjectTimelineLocalEvidence &) const = default;
};

// Why the exact local audio may not be read.
struct ProjectMaterialExactLocalAudioBlocker
{
    enum class Kind { terminal, localOnlyUnconfirmed, pending, replacementConflict };
    Kind kind = Kind::pending;
    std::optional<ProjectMaterialsAudioReadTerminal> terminal; // terminal only

    static ProjectMaterialExactLocalAudioBlocker terminalWith(ProjectMaterialsAudioReadTerminal reason)
    {
        return {Kind::terminal, reason};
    }
    static ProjectMaterialExactLocalAudioBlocker of(Kind kind) { return {kind, std::nullopt}; }

    bool operator==(const ProjectMaterialExactLocalAudioBlocker &) const = default;
};

// Where the project's audio is available.
struct ProjectMaterialAudioFact
{
    enum class Kind {
        exactLocalReadBlocked,
        cloudOnly,
        cloudOnlyProcessingDegraded,
        cloudDownloadSuperseded,
        exactLocal,
        localArtifactReadyUnverified,
        downloading,
        storageUnavailable,
        unavailable,
    };
    Kind kind = Kind::unavailable;
    std::optional<ProjectMaterialExactLocalAudioBlocker> blocker; // exactLocalReadBlocked only

    static ProjectMaterialAudioFact exactLocalReadBlocked(ProjectMaterialExactLocalAudioBlocker blocker)
    {
        return {Kind::exactLocalReadBlocked, blocker};
    }
    static ProjectMaterialAudioFact of(Kind kind) { return {kind, std::nullopt}; }

    bool operator==(const ProjectMaterialAudioFact &) const = default;
};

// The service's portable XML on this computer.
struct ProjectPortableXMLFact
{
    enum class Kind { failed, none, available, verifying, downloading, ready };
    Kind kind = Kind::none;
    std::optional<PortableXMLArtifactFailure> failure; // failed only

    static ProjectPortableXMLFact failedWith(PortableXMLArtifactFailure failure)
    {
        return {Kind::failed, failure};
    }
    static ProjectPortableXMLFact of(Kind kind) { return {kind, std::nullopt}; }

    bool operator==(const ProjectPortableXMLFact &) const = default;
};

enum class ProjectMaterialActionRole {
    continueCloudWorkspace,
    downloadOrReconnectLocalAudio,
    repairLocalMediaOrReconnectTimeline,
    resolveAmbiguousLocalMatch,
    reconnectChangedTimeline,
    retryCloudWorkspace,
};

enum class ProjectMaterialFactsAudioNeed {
    none,
    downloadCloudAudio,
    recoverLocalPlayback,
    recoverExistingAudio,
    refresh,
    signIn,
};

enum class ProjectMaterialFactsXMLNeed {
    none,
    download,
    retryDownload,
    retryDownloadAfterStorageFailure,
    refreshProjectMaterials,
    reconnectTimeline,
    signIn,
    inProgress,
};

// The decision never yields chooseMediaFolder or resolveAmbiguousLocalMatch; the panel offers
// them from its own rules.
enum class ProjectMaterialFactsAction {
    none,
    uploadPreparedTimeline,
    refreshProjectMaterials,
    refreshCloudAudio,
    recoverExistingAudio,
    showSignIn,
    chooseMediaFolder,
    downloadCloudAudio,
    downloadPortableXML,
    recoverLocalPlayback,
    reconnectTimeline,
    resolveAmbiguousLocalMatch,
    reconnectChangedTimeline,
    openTranscript,
};

struct ProjectMaterialFactsDecision
{
    ProjectTimelineLocalEvidence timeline;
    std::optional<AudioCloudHydrationFailure> cloudFailure;
    ProjectMaterialAudioFact audio;
    ProjectPortableXMLFact portableXML;
    ProjectMaterialActionRole timelineRole = ProjectMaterialActionRole::continueCloudWorkspace;
    ProjectMaterialFactsAudioNeed audioNeed = ProjectMaterialFactsAudioNeed::none;
    ProjectMaterialFactsXMLNeed portableXMLNeed = ProjectMaterialFactsXMLNeed::none;
    ProjectMaterialFactsAction primaryAction = ProjectMaterialFactsAction::none;
    bool showsPrimaryAction = false;

    bool operator==(const ProjectMaterialFactsDecision &) const = default;
};

// A project's materials as the materials panel summarises them.
struct ProjectMaterialFacts
{
    std::optional<QUuid> projectID;
    ProjectMaterialCloudFact cloud = ProjectMaterialCloudFact::unknown;
    std::optional<AudioCloudHydrationFailure> cloudFailure;
    std::optional<FileLifecycleStatus> audioMaterialLifecycle;
    ProjectTimelineLocalEvidence timeline;
    ProjectMaterialAudioFact audio;
    ProjectPortableXMLFact portableXML;
    std::optional<ProjectMaterialsLocalTimelineReceipt::CloudVerification> localTimelineCloudVerification;
    bool canUploadPreparedTimeline = false;
    ProjectMaterialActionRole primaryActionRole = ProjectMaterialActionRole::continueCloudWorkspace;
    bool transcriptReady = false;
    bool cloudAuthenticationRequired = false;
    bool cloudRetryAvailable = false;
    bool refreshActive = false;
    bool refreshCheckedNoChange = false;
    bool localTimelineRestorationPending = false;
    bool localTimelineLoaded = false;
    bool localMediaNeedsRelink = false;
    std::optional<AudioCloudHydrationFailure> localTimelineCloudValidationFailure;
    bool existingAudioRecoveryAvailable = false;

    // The next step to offer; canStartAudioDownload says whether a download of the cloud audio
    // may start now. Pure and total.
    ProjectMaterialFactsDecision decision(bool canStartAudioDownload) const;

    // The decision's steps, each evaluated on its own (the decision skips the first three while
    // a refresh or a restore is running).
    ProjectMaterialActionRole timelineRole() const;
    ProjectMaterialFactsAudioNeed audioNeed(bool canStartAudioDownload) const;
    ProjectMaterialFactsXMLNeed portableXMLNeed() const;
    ProjectMaterialFactsAction primaryAction(ProjectMaterialActionRole timelineRole,
                                             ProjectMaterialFactsAudioNeed audioNeed,
                                             ProjectMaterialFactsXMLNeed portableXMLNeed) const;

    bool operator==(const ProjectMaterialFacts &) const = default;
};

} // namespace tavlin
