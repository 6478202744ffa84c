/*
 * Gives a test one object that plays both the read side and the action side of the transcript
 * stage. The getters hand out whatever the public fields hold, and assigning a field emits
 * nothing, so a test sets its fields first and then calls publish() to make a listener read them
 * again. The two edit calls pass their request to a std::function handler, whose task becomes the
 * result.
 */
#pragma once

#include "ui/transcript/TranscriptActions.h"
#include "ui/transcript/TranscriptSource.h"

#include <QList>

#include <functional>

namespace tavlin::test {

// The transcript stage's reads as plain values the test sets; `publish()` announces a change. The
// approvals are counted, the edits recorded and answered by the handlers the test sets.
class FakeTranscriptSeam final : public TranscriptSource, public TranscriptActions
{
public:
    void publish() { Q_EMIT changed(); }

    AudioTranscriptState transcriptState() const override
    {
        ++reads;
        return transcript;
    }
    AudioSpeakerNames speakerNames() const override { return names; }
    LegacyAudioApprovalState approvalState() const override { return approval; }
    bool approvalRefreshInProgress() const override { return refreshing; }
    AudioStoryRevisionGuardState revisionGuardState() const override { return guard; }
    bool hasSpeakerIdentityContext() const override { return hasSpeakerContext; }

    void startLegacyAudioApproval() override { ++approvals; }
    void refreshLegacyAudioApprovalReview() override { ++refreshes; }
    QCoro::Task<TranscriptEditResult> editTranscriptText(AudioTranscriptTextEditRequest request) override
    {
        // Recorded before the move below, which may leave the request emptied. Speaker edits are
        // forwarded without being recorded.
        textRequests.append(request);
        return onTextEdit(std::move(request));
    }
    QCoro::Task<TranscriptEditResult>
    reassignTranscriptSpeaker(AudioTranscriptSpeakerEditRequest request) override
    {
        return onSpeakerEdit(std::move(request));
    }

    AudioTranscriptState transcript;
    AudioSpeakerNames names;
    LegacyAudioApprovalState approval;
    bool refreshing = false;
    AudioStoryRevisionGuardState guard = AudioStoryRevisionGuardState::idle();
    bool hasSpeakerContext = false;
    // Must be set before an edit arrives: calling an empty std::function throws
    // std::bad_function_call.
    std::function<QCoro::Task<TranscriptEditResult>(AudioTranscriptTextEditRequest)> onTextEdit;
    std::function<QCoro::Task<TranscriptEditResult>(AudioTranscriptSpeakerEditRequest)> onSpeakerEdit;

    // Mutable because transcriptState() is const and still counts itself; the other getters leave
    // this count alone.
    mutable int reads = 0;
    int approvals = 0;
    int refreshes = 0;
    QList<AudioTranscriptTextEditRequest> textRequests;
};

} // namespace tavlin::test
