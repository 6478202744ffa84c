/*
 * Caches one arc model with the input it was built from, so an equal input costs a comparison
 * instead of a rebuild.
 */
#include "content/AudioStoryArcModelStore.h"

namespace tavlin {

AudioStoryArcModelStore::AudioStoryArcModelStore(const AudioStoryDetailState &detailState,
                                                 const std::optional<QUuid> &expectedFileID, QObject *parent)
    : QObject(parent)
{
    if (detailState.kind == AudioStoryDetailState::Kind::loaded && detailState.detail) {
        m_input = Input{*detailState.detail, expectedFileID};
        m_model = AudioStoryArcModel::build(m_input->story, m_input->expectedFileID);
        m_buildCount = 1;
    }
}

bool AudioStoryArcModelStore::update(const AudioStoryDetail &story,
                                     const std::optional<QUuid> &expectedFileID)
{
    Input input{story, expectedFileID};
    if (m_input && *m_input == input)
        return false;
    // Model, input and count are all replaced before the signal, so a connected slot reads a
    // matching set.
    m_model = AudioStoryArcModel::build(input.story, input.expectedFileID);
    m_input = std::move(input);
    ++m_buildCount;
    Q_EMIT modelChanged();
    return true;
}

void AudioStoryArcModelStore::clear()
{
    // Clearing an empty store emits nothing. The build count is left alone, as it counts builds
    // over the store's lifetime.
    if (!m_model && !m_input)
        return;
    m_model.reset();
    m_input.reset();
    Q_EMIT modelChanged();
}

} // namespace tavlin
