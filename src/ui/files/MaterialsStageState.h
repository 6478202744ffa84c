#pragma once

// What the files stage reads of the application model, as one value, and the model operations its
// controls call. The stage computes everything it shows from the value; the host fills it from its
// source after every published change.

#include "content/AudioWorkspaceSnapshot.h"
#include "content/LocalTimelineXMLReceipt.h"
#include "content/MaterialsAudioArtifactIdentity.h"
#include "media/AudioUploadFailure.h"
#include "media/LocalAudioMixdownBlock.h"
#include "media/LocalMediaReference.h"
#include "media/LocalMediaSearchState.h"
#include "media/PortableXMLArtifact.h"
#include "media/ProjectXMLUpload.h"
#include "media/TimelinePreviewState.h"
#include "media/TimelineSoundChecks.h"
#include "content/AppModelContentStates.h"
#include "model/AppModelStates.h"
#include "model/AudioUploadLanguage.h"
#include "model/LocalTimelineState.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>

namespace tavlin {

struct MaterialsStageState
{
    AudioWorkspaceSnapshot workspace;
    std::optional<QUuid> selectedProjectID;
    bool sessionShowsProjects = false; // signed in with the project list
    std::uint64_t sessionGeneration = 0;
    TimelinePreviewState timelineState;
    TimelineImportPhase timelineImportPhase = TimelineImportPhase::idle;
    bool timelineAttachmentBusy = false;
    // The preview of the selected project's current timeline, when there is one.
    std::optional<TimelinePreview> currentTimelinePreview;
    std::optional<QByteArray> preparedProjectXML;
    std::optional<QString> preparedProjectXMLSHA256;
    // The clips of the prepared timeline whose sound the mix leaves out (read off the model's turn).
    QList<UnmixableSound> unmixableSounds;
    std::optional<PortableXMLArtifactRecord> portableXMLArtifact;
    bool canDownloadPortableXML = false;
    QList<LocalMediaReference> localMediaSources;
    LocalMediaSearchState localMediaSearchState;
    ProjectXMLUploadState projectXMLUploadState;
    ProjectXMLReplacementState projectXMLReplacementState;
    LocalAudioMixdownState mixdown;
    AudioUploadState upload;
    AudioProcessingState processing;
    AudioCloudHydrationState cloudHydration;
    ProjectAudioDownloadState download;
    LocalAudioPlaybackRecoveryState playbackRecovery;
    std::optional<AudioUploadFailure> audioUploadFailure;
    AudioTranscriptState::Kind transcript = AudioTranscriptState::Kind::idle;
    std::optional<QUuid> transcriptFileID; // loaded only
    ExistingAudioRecoveryState existingAudioRecovery;
    // The model may mix the selected project's audio now (any timeline).
    bool canStartLocalAudioMixdown = false;
    // The mixdown clips of the loaded timeline can be built and the model may mix them now.
    bool canStartMixdownOfLoadedTimeline = false;
    // Why the loaded timeline's mixdown cannot start, when nothing running will change that.
    std::optional<LocalAudioMixdownBlock> mixdownBlockOfLoadedTimeline;
    bool hasExactLocalTimelineContinuity = false;
    std::optional<AudioUploadLanguage> selectedAudioUploadLanguage;
    // The ready local mix is still the project's current one and the cloud allows its upload.
    bool localMixdownUploadable = false;
    std::optional<std::int64_t> audioMixdownEstimatedRemainingSeconds;
    std::optional<LocalTimelineXMLReceipt> localTimelineXMLReceipt;
    MaterialsAudioArtifactIdentity audioArtifactIdentity;

    bool operator==(const MaterialsStageState &) const = default;
};

// The model operations behind the stage's controls. A missing operation does nothing.
struct MaterialsStageOperations
{
    std::function<void()> refreshMaterialsFromServer;
    std::function<void()> startExistingAudioRecovery;
    std::function<void(bool resetState)> cancelExistingAudioRecovery;
    std::function<void(QUuid fileID)> chooseExistingAudio;
    std::function<void()> returnToSignIn;
    std::function<void()> uploadProjectXML;
    std::function<void()> confirmProjectXMLReplacement;
    std::function<void()> keepCurrentProjectXML;
    std::function<void(TimelinePreview)> startTimelineAudioMixdown;
    std::function<void(LocalAudioMixdownArtifact, QUuid projectID, std::optional<double> frameRate)>
        startAudioUpload;
    std::function<void()> resumeAudioUpload;
    // Stops a running upload and resets what depends on the project's cloud audio.
    std::function<void(bool, bool, bool, bool)> resetAudioUpload;
    std::function<void()> startCanonicalAudioDownload;
    std::function<void()> startPortableXMLTokenRequest;
    std::function<void()> startLocalAudioPlaybackRecovery;
    // Opens the timeline choice of the selected project; false when it may not start now.
    std::function<bool()> beginTimelineChoice;
    // Prepares the reconnect of the selected project's timeline to its cloud audio.
    std::function<void()> beginMaterialsReconnect;
    std::function<void(QUrl)> attachTimeline;
    std::function<void(QString message)> rejectTimeline;
    std::function<void()> cancelLocalTimelineSelection;
    std::function<void()> stopLocalMediaSearch;
    std::function<void()> cancelLocalMixdown;
    std::function<void(std::optional<AudioUploadLanguage>)> selectAudioUploadLanguage;
    // The verified bytes of the project's portable XML artifact; nothing when it cannot be read.
    std::function<QCoro::Task<std::optional<QByteArray>>(PortableXMLArtifactRecord)> openPortableXMLArtifact;
};

} // namespace tavlin
