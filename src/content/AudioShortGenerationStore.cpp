#include "content/AudioShortGenerationStore.h"

namespace tavlin {

AudioShortGenerationStore::AudioShortGenerationStore(QObject *parent) : QObject(parent)
{
}

AudioShortGenerationStore::~AudioShortGenerationStore()
{
    m_task.cancel();
}

void AudioShortGenerationStore::setDurationSeconds(qint64 seconds)
{
    m_durationSeconds = seconds;
    Q_EMIT changed();
}

void AudioShortGenerationStore::setExcludedSpeakers(QSet<QString> speakers)
{
    m_excludedSpeakers = std::move(speakers);
    Q_EMIT changed();
}

void AudioShortGenerationStore::setDirection(const QString &direction)
{
    m_direction = direction;
    Q_EMIT changed();
}

void AudioShortGenerationStore::reset()
{
    m_epoch = QUuid::createUuid();
    m_task.cancel();
    m_task = {};
    m_selection.reset();
    m_state = {};
    m_completedStoryID.reset();
    m_receivedBeats = 0;
    m_excludedSpeakers.clear();
    m_direction.clear();
    Q_EMIT changed();
}

void AudioShortGenerationStore::select(const AudioShortGenerationSelection &selection)
{
    reset();
    // A selection whose moment its own material does not offer is never worked on.
    if (!AudioShortCandidate::candidates(selection.owner.candidates).contains(selection.candidate))
        return;
    m_selection = selection;
    m_durationSeconds = selection.candidate.suggestedDuration;
    Q_EMIT changed();
}

} // namespace tavlin
