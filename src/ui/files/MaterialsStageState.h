#pragma once

// What the files stage reads of the application model, as one value. The stage computes everything it shows
// from the value; the host fills it from its source after every published change.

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
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <cstdint>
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
    std::optional<int> timelineReadPercent; // while the chosen XML is read
    bool timelineAttachmentBusy = false;
    // The preview of the selected project's current timeline, when there is one.
    std::optional<TimelinePreview> currentTimelinePreview;
    std::optional<QByteArray> preparedProjectXML;
    std::optional<QString> preparedProjectXMLSHA256;
    // The clips of the prepared timeline whose sound the mix leaves out (read off the model's turn).
    QList<UnmixableSound> unmixableSounds;
    // The file names of the sources the ready mix is silent for where the timeline sounds.
    QStringList silentMixSources;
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

} // namespace tavlin
