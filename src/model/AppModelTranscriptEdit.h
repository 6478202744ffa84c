#pragma once

// Values of the model's transcript edits: what an edit carries from its write to its result, the
// write a caller may supply instead of a text or speaker edit, and the transcript stage's actions.

#include "core/Expected.h"

#include "api/APIClientProtocol.h"
#include "content/AppModelRefreshStates.h"
#include "content/AudioStoryMutationFailure.h"
#include "content/AudioTranscript.h"
#include "content/AudioTranscriptSpeakerEditRequest.h"
#include "content/AudioTranscriptTextEditRequest.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUuid>

#include <expected>
#include <functional>
#include <optional>
#include <stop_token>

namespace tavlin {

class AudioTranscriptSpeakerEditAPI;
class AudioTranscriptTextEditAPI;

// How the edit request ended, carried through the refresh that follows it either way.
struct TranscriptEditOutcome
{
    // The service took the edit and its reply confirmed it.
    bool accepted = false;
    // What the edit ends with when it was not accepted.
    std::optional<AudioStoryMutationFailure> failure;
    // available or conflict: the guard the refresh ends in, at the revision it reads back.
    AudioStoryRevisionGuardState::Kind guardAfterRefresh = AudioStoryRevisionGuardState::Kind::available;

    bool operator==(const TranscriptEditOutcome &) const = default;
};

// A write that changes the transcript as a side effect (the speaker identity save): called at most
// once with the project and the session token; returning without an error means it was accepted.
using TranscriptEditWrite =
    std::function<QCoro::Task<APICallOutcome<void>>(QUuid projectID, QString token, std::stop_token stop)>;

// Either the transcript read back after the edit, or why the edit did not take effect.
using TranscriptEditResult = std::expected<AudioTranscript, AudioStoryMutationFailure>;

// The transcript stage's two edits, holding the model weakly; once it is gone they end cancelled.
struct AudioTranscriptEditActions
{
    std::function<QCoro::Task<TranscriptEditResult>(AudioTranscriptTextEditRequest)> editTranscriptText;
    std::function<QCoro::Task<TranscriptEditResult>(AudioTranscriptSpeakerEditRequest)>
        reassignTranscriptSpeaker;
};

// Whether the segments may be reassigned: not empty, no segment twice, each one as the transcript
// holds it. Their order does not matter.
bool isValidSegmentSelection(const QList<AudioTranscriptSegment> &segments,
                             const AudioTranscript &transcript);

} // namespace tavlin
