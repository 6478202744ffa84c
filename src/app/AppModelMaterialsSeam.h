/*
 * Declares the adapter between the files stage and the application model. Reading goes through the
 * single state() snapshot, and changes go out through the actions; the inherited change signal
 * tells when a new snapshot is worth taking.
 */
#pragma once

#include "ui/files/MaterialsActions.h"
#include "ui/files/MaterialsSource.h"

#include <QPointer>

namespace tavlin {

class AppModel;

// The files stage's reads and operations over the application model. Once the model is gone the
// state is empty and every operation does nothing.
class AppModelMaterialsSeam final : public MaterialsSource, public MaterialsActions
{
    Q_OBJECT

public:
    // A null model is allowed and acts the same as one that has been destroyed.
    explicit AppModelMaterialsSeam(AppModel *model, QObject *parent = nullptr);

    MaterialsStageState state() const override;

    void refreshMaterialsFromServer() override;
    void startExistingAudioRecovery() override;
    void cancelExistingAudioRecovery(bool resetState) override;
    void chooseExistingAudio(QUuid fileID) override;
    void returnToSignIn() override;
    void uploadProjectXML() override;
    void confirmProjectXMLReplacement() override;
    void keepCurrentProjectXML() override;
    void startTimelineAudioMixdown(TimelinePreview preview) override;
    void startAudioUpload(LocalAudioMixdownArtifact artifact, QUuid projectID,
                          std::optional<double> frameRate) override;
    void resumeAudioUpload() override;
    void resetAudioUpload(bool resetUpload, bool forgetIdentity, bool clearLanguage,
                          bool keepResolvedAudio) override;
    void startCanonicalAudioDownload() override;
    void startPortableXMLTokenRequest() override;
    void startLocalAudioPlaybackRecovery() override;
    // Callers should go on to a choice only on true; a model that is gone answers false.
    bool beginTimelineChoice() override;
    void beginMaterialsReconnect() override;
    void attachTimeline(QUrl url) override;
    void rejectTimeline(QString message) override;
    void cancelLocalTimelineSelection() override;
    void stopLocalMediaSearch() override;
    void cancelLocalMixdown() override;
    void selectAudioUploadLanguage(std::optional<AudioUploadLanguage> language) override;
    // An empty result covers a missing model, a failed open and an artifact without bytes alike.
    QCoro::Task<std::optional<QByteArray>> openPortableXMLArtifact(PortableXMLArtifactRecord record) override;

private:
    // Weak and not owning, so it must be tested before each use; it can turn null between two
    // calls.
    QPointer<AppModel> m_model;
};

} // namespace tavlin
