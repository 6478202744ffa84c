#pragma once

#include "content/AudioSpeakerNames.h"

#include <QString>
#include <QUuid>

#include <initializer_list>
#include <optional>
#include <utility>

namespace tavlin::test {

// The speaker names of a file whose voices the editor named: each pair is the transcription's label
// of a voice and the name she was given (none: not named).
inline AudioSpeakerNames
namedSpeakers(std::initializer_list<std::pair<QString, std::optional<QString>>> voices,
              QUuid fileID = QUuid(0x5e1d0001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01))
{
    AudioSpeakerIdentityEnvelope envelope;
    envelope.fileID = fileID;
    envelope.sourceRevision = 1;
    int number = 0;
    for (const auto &[label, name] : voices) {
        AudioSpeakerIdentity speaker;
        speaker.id = QUuid(0x5e1d0100 + ++number, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01);
        speaker.speakerIDOriginal = label;
        speaker.displayName = name;
        speaker.confidenceOrigin = QStringLiteral("retained_estimate");
        if (name)
            speaker.nameConfirmation = AudioSpeakerIdentityConfirmation::confirmed;
        envelope.speakers.append(speaker);
    }
    return AudioSpeakerNames(envelope);
}

} // namespace tavlin::test
