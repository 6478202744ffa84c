// The files stage's own writes: the chosen transcription language and a stopped media search.
#include "model/AppModelFlowStates.h"

namespace tavlin {

void AppModel::setSelectedAudioUploadLanguage(std::optional<AudioUploadLanguage> language)
{
    publish(m_audio.selectedUploadLanguage, language);
}

void AppModel::stopLocalMediaSearch()
{
    cancelLocalMediaRelativeResolution(LocalMediaSearchState{LocalMediaSearchState::Kind::cancelled, {}});
    // The message has no Russian form.
    publish(m_localMedia.message, std::optional(QStringLiteral("Media folder search stopped.")));
}

} // namespace tavlin
