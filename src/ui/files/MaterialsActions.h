#pragma once

#include "engine/LocalAudioMixdownArtifact.h"
#include "media/PortableXMLArtifact.h"
#include "media/TimelinePreviewState.h"
#include "model/AudioUploadLanguage.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace tavlin {

// What the files stage asks of the application. The application's starts the central model's
// operations; tests record the calls. Main thread only. The stage reaches these only while its
// `MaterialsSource` is alive: the application's and the tests' implement both in one object.
class MaterialsActions
{
public:
    virtual ~MaterialsActions() = default;

    virtual void refreshMaterialsFromServer() = 0;
    virtual void startExistingAudioRecovery() = 0;
    virtual void cancelExistingAudioRecovery(bool resetState) = 0;
    virtual void chooseExistingAudio(QUuid fileID) = 0;
    virtual void returnToSignIn() = 0;
    virtual void uploadProjectXML() = 0;
    virtual void confirmProjectXMLReplacement() = 0;
    virtual void keepCurrentProjectXML() = 0;
    virtual void startTimelineAudioMixdown(TimelinePreview preview) = 0;
    virtual void startAudioUpload(LocalAudioMixdownArtifact artifact, QUuid projectID,
                                  std::optional<double> frameRate) = 0;
    virtual void resumeAudioUpload() = 0;
    // Stops a running upload and resets what depends on the project's cloud audio.
    virtual void resetAudioUpload(bool resetUpload, bool forgetIdentity, bool clearLanguage,
                                  bool keepResolvedAudio) = 0;
    virtual void startCanonicalAudioDownload() = 0;
    virtual void startPortableXMLTokenRequest() = 0;
    virtual void startLocalAudioPlaybackRecovery() = 0;
    // Opens the timeline choice of the selected project; false when it may not start now.
    virtual bool beginTimelineChoice() = 0;
    // Prepares the reconnect of the selected project's timeline to its cloud audio.
    virtual void beginMaterialsReconnect() = 0;
    virtual void attachTimeline(QUrl url) = 0;
    virtual void rejectTimeline(QString message) = 0;
    virtual void cancelLocalTimelineSelection() = 0;
    virtual void stopLocalMediaSearch() = 0;
    // Stops the local mix; an upload that the cloud already settled keeps its state.
    virtual void cancelLocalMixdown() = 0;
    virtual void selectAudioUploadLanguage(std::optional<AudioUploadLanguage> language) = 0;
    // The verified bytes of the project's portable XML artifact; nothing when it cannot be read.
    virtual QCoro::Task<std::optional<QByteArray>>
    openPortableXMLArtifact(PortableXMLArtifactRecord record) = 0;
};

} // namespace tavlin
