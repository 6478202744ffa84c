#pragma once

#include "ui/transcript/TranscriptActions.h"
#include "ui/transcript/TranscriptSource.h"

#include <QPointer>

namespace tavlin {

class AppModel;

// The transcript stage's reads and operations over the application model. Once the model is gone
// every read answers the empty state, every operation does nothing and every edit fails as
// cancelled.
class AppModelTranscriptSeam final : public TranscriptSource, public TranscriptActions
{
    Q_OBJECT

public:
    explicit AppModelTranscriptSeam(AppModel *model, QObject *parent = nullptr);

    AudioTranscriptState transcriptState() const override;
    AudioSpeakerNames speakerNames() const override;
    LegacyAudioApprovalState approvalState() const override;
    bool approvalRefreshInProgress() const override;
    AudioStoryRevisionGuardState revisionGuardState() const override;
    bool hasSpeakerIdentityContext() const override;

    void startLegacyAudioApproval() override;
    void refreshLegacyAudioApprovalReview() override;
    QCoro::Task<TranscriptEditResult> editTranscriptText(AudioTranscriptTextEditRequest request) override;
    QCoro::Task<TranscriptEditResult>
    reassignTranscriptSpeaker(AudioTranscriptSpeakerEditRequest request) override;

private:
    QPointer<AppModel> m_model;
    // The model's edits, which hold it weakly.
    AudioTranscriptEditActions m_edits;
};

} // namespace tavlin
