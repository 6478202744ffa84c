/*
 * Normalises the input of each update, compares it with the last one built from, and rebuilds only
 * on a difference.
 */
#include "content/AudioTranscriptStudioModelStore.h"

#include <cmath>

namespace tavlin {

AudioTranscriptStudioModelStore::AudioTranscriptStudioModelStore(QObject *parent) : QObject(parent)
{
}

bool AudioTranscriptStudioModelStore::update(const AudioTranscript &transcript,
                                             const std::optional<QUuid> &expectedFileID,
                                             std::optional<double> fallbackDuration)
{
    // A fallback the build would ignore must not force a rebuild either.
    if (transcript.durationSeconds || !fallbackDuration || !std::isfinite(*fallbackDuration) ||
        !(*fallbackDuration > 0))
        fallbackDuration.reset();
    // With a declared duration, fallbacks of 12.5 and 13 both become none, so the second update
    // builds nothing.
    Input input{transcript, expectedFileID, fallbackDuration};
    if (m_input && *m_input == input)
        return false;
    m_model =
        AudioTranscriptStudioModel::build(input.transcript, input.expectedFileID, input.fallbackDuration);
    // Stored before the signal, so a slot that calls update() again with the same input gets false
    // instead of another build.
    m_input = std::move(input);
    ++m_buildCount;
    Q_EMIT modelChanged();
    return true;
}

} // namespace tavlin
