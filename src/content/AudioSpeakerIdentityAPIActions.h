#pragma once

#include "core/Expected.h"

#include "api/operations/SpeakerIdentityOperations.h"
#include "content/AudioSpeakerIdentity.h"

#include <QString>

#include <functional>
#include <memory>

namespace tavlin {

// The review's actions over the speaker identity API alone, with the checks that every sender
// makes: a read or identify reply is validated against the file (and revision) it was asked for;
// identify refuses a source revision below 1, and a save refuses changes beyond the limits, with
// validation and nothing sent; a save's reply must show the changes stored. The model's own
// actions add its context check, session handling and revision guard around the same calls.
// `sessionToken` is asked once per call.
AudioSpeakerIdentityActions makeAudioSpeakerIdentityAPIActions(std::shared_ptr<AudioSpeakerIdentityAPI> api,
                                                               std::function<QString()> sessionToken);

} // namespace tavlin
