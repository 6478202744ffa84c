#pragma once

#include "model/AppModelTranscriptEdit.h"

#include <QCoro/QCoroTask>

namespace tavlin {

// What the transcript stage asks of the application. The application's starts the central model's
// operations; tests record the calls. Main thread only. The stage reaches these only while its
// `TranscriptSource` is alive: the application's and the tests' implement both in one object.
class TranscriptActions
{
public:
    virtual ~TranscriptActions() = default;

    virtual void startLegacyAudioApproval() = 0;
    virtual void refreshLegacyAudioApprovalReview() = 0;
    virtual QCoro::Task<TranscriptEditResult> editTranscriptText(AudioTranscriptTextEditRequest request) = 0;
    virtual QCoro::Task<TranscriptEditResult>
    reassignTranscriptSpeaker(AudioTranscriptSpeakerEditRequest request) = 0;
};

} // namespace tavlin
