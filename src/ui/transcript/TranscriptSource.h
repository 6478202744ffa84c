#pragma once

#include "content/AppModelContentStates.h"
#include "content/AppModelRefreshStates.h"
#include "content/AudioSpeakerNames.h"
#include "content/LegacyAudioApprovalState.h"

#include <QObject>

namespace tavlin {

// What the transcript stage reads of the application: the model's published transcript, its
// approval and the story revision guard. The application's reads the central model; tests supply
// their own. Main thread only; `changed` follows every published change.
class TranscriptSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual AudioTranscriptState transcriptState() const = 0;
    // Who the transcript's speaker labels stand for, by which the stage names and colours them.
    virtual AudioSpeakerNames speakerNames() const = 0;
    virtual LegacyAudioApprovalState approvalState() const = 0;
    virtual bool approvalRefreshInProgress() const = 0;
    virtual AudioStoryRevisionGuardState revisionGuardState() const = 0;
    // Whether the model has the context of a speaker identity review now.
    virtual bool hasSpeakerIdentityContext() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace tavlin
