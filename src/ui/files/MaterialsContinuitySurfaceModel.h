#pragma once

// The one value from which the files stage, the project header badge and the cards read where a
// project's materials stand, with everything computed from it on demand: the location badge, the
// sync summary, the primary action, the two peer cards and their texts. Pure and total throughout.

#include "content/AudioWorkspaceSnapshot.h"
#include "model/MaterialsContinuityStateContract.h"
#include "model/ProjectMaterialFacts.h"
#include "ui/files/MaterialsLocationBadge.h"
#include "ui/files/MaterialsPeerCard.h"
#include "ui/files/MaterialsSyncSummary.h"
#include "ui/files/MaterialsWorkflowPresentation.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavlin {

// What is known of the timeline on this computer, for the timeline card.
struct MaterialsContinuityTimelineStatus
{
    enum class Kind {
        linked,
        cloudSummaryOnly,
        previouslyConnected,
        linkedWithoutSummary,
        reconnectRequired,
        unresolved,
        verificationPending
    };
    Kind kind = Kind::unresolved;
    std::optional<ProjectTimelineSummarySnapshot> summary; // linked, cloudSummaryOnly, previouslyConnected
    bool isLinked = false;                                 // previouslyConnected only

    bool operator==(const MaterialsContinuityTimelineStatus &) const = default;
};

// A card's body and the mark it earns.
struct MaterialsTimelineCardContent
{
    QString body;
    MaterialsPeerCardStatusMark statusMark = MaterialsPeerCardStatusMark::pending;

    bool operator==(const MaterialsTimelineCardContent &) const = default;
};

struct MaterialsAudioCardContent
{
    QString body;
    bool isExactLocal = false;

    bool operator==(const MaterialsAudioCardContent &) const = default;
};

struct MaterialsContinuitySurfaceModel
{
    CrossDeviceContinuityProjection projection;
    ProjectMaterialFacts facts;
    MaterialsContinuityStateContract contract;
    AudioCloudHydrationState cloudHydrationState;
    std::optional<FileLifecycleStatus> audioMaterialLifecycle;
    ProjectAudioDownloadState audioDownloadState;
    LocalAudioPlaybackRecoveryState localPlaybackRecoveryState;
    TimelinePreviewState timelineState;
    ProjectTimelineSummaryState timelineSummaryState;
    bool timelineVerificationPending = false;
    bool transcriptReady = false;
    std::optional<PortableXMLDownloadSessionState> portableXMLState;
    MaterialsLocalAudioProvenance localAudioProvenance = MaterialsLocalAudioProvenance::unknown;
    MaterialsRefreshReceipt refreshReceipt;
    bool canStartAudioDownload = false;
    bool hasResolvedCloudAudioIdentity = false;
    ProjectMaterialsAudioReadDisposition audioReadDisposition;
    bool existingAudioRecoveryAvailable = false;
    bool hasLocalTimelineXMLReceipt = false;
    std::optional<ProjectMaterialsLocalTimelineReceipt>
        localTimelineReceipt; // kept whatever project it names
    ProjectMaterialsTimelineOperation localTimelineOperation = ProjectMaterialsTimelineOperation::idle;
    bool canUploadPreparedTimeline = false;
    bool localMediaNeedsRelink = false;
    // How many source files the open timeline has, once every one of them has been found on this
    // computer; none while any is missing or the timeline has none.
    std::optional<qsizetype> localMediaFoundCount;
    bool hasKnownLocalTimelineBinding = false;
    bool localTimelineRestorationPending = false;

    static MaterialsContinuitySurfaceModel make(const ProjectMaterialsTransactionSnapshot &snapshot);

    // The timeline on this computer is exactly the cloud's: by continuity, or by a confirmed
    // receipt of the project.
    bool hasExactLocalTimeline() const;
    bool hasProjectTimelineReceipt() const;
    bool isRefreshing() const;
    // The exact local audio identity of the read disposition is present.
    bool hasExactLocalAudio() const { return audioReadDisposition.localIdentity().has_value(); }
    // The facts' decision for this model's download capability.
    ProjectMaterialFactsDecision panelDecision() const { return facts.decision(canStartAudioDownload); }

    // Status lines.
    MaterialsLocationBadge locationBadge(TavlinPresentationLocale locale) const;
    MaterialsSyncSummary syncSummary(TavlinPresentationLocale locale) const;
    std::optional<MaterialsWorkflowAction> primaryWorkflowAction() const;
    std::optional<MaterialsWorkflowActionControl>
    primaryActionControl(TavlinPresentationLocale locale,
                         const MaterialsWorkflowActionCapabilities &capabilities) const;

    // Peer cards: audio first, timeline second.
    QList<MaterialsPeerCard> peerCards(TavlinPresentationLocale locale,
                                       const MaterialsWorkflowActionCapabilities &capabilities) const;
    MaterialsTimelineCardContent timelineCardContent(TavlinPresentationLocale locale) const;
    MaterialsAudioCardContent audioCardContent(TavlinPresentationLocale locale) const;
    MaterialsContinuityTimelineStatus timelineStatus() const;
    std::optional<MaterialsWorkflowAction> timelineReconnectAction() const;
    std::optional<MaterialsWorkflowAction> portableXMLAction() const;
    // The loaded preview's sequence name, trimmed; none when nothing is left.
    std::optional<QString> loadedSequenceName() const;
    // "All source files found: N" once every source of the open timeline is on this computer.
    std::optional<QString> mediaFoundLine(TavlinPresentationLocale locale) const;

    bool operator==(const MaterialsContinuitySurfaceModel &) const = default;
};

// The receipt names exactly this project (none never matches).
bool belongsToProject(const ProjectMaterialsLocalTimelineReceipt &receipt,
                      const std::optional<QUuid> &projectID);

// Texts of the peer cards.
QString
localTimelineVerificationText(const ProjectMaterialsLocalTimelineReceipt::CloudVerification &verification,
                              bool audioReady, TavlinPresentationLocale locale);
std::optional<QString> timelineSourceLines(const std::optional<QString> &filename,
                                           const std::optional<QString> &sequenceName,
                                           TavlinPresentationLocale locale);
QString sequenceLine(const QString &name, TavlinPresentationLocale locale);
QString timelineSummaryLine(const ProjectTimelineSummarySnapshot &summary, TavlinPresentationLocale locale);
QString portableXMLFailureText(const PortableXMLArtifactFailure &failure, TavlinPresentationLocale locale);
QString timelineBindingFailureText(AudioCloudHydrationFailure failure, TavlinPresentationLocale locale);
QString blockedLocalAudioText(const ProjectMaterialExactLocalAudioBlocker &blocker,
                              std::optional<FileLifecycleStatus> lifecycle, TavlinPresentationLocale locale);
QString cloudAudioLifecycleText(FileLifecycleStatus lifecycle, TavlinPresentationLocale locale);
// The title of a timeline card's button, where it differs from the action's own title.
QString timelineCardActionTitle(MaterialsWorkflowAction action, const MaterialsContinuitySurfaceModel &model,
                                TavlinPresentationLocale locale, MaterialsPeerCardStatusMark statusMark);

} // namespace tavlin
