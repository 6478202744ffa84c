/*
 * Stops a window's two audio players together and records it in a flag that never goes back.
 */
#include "ui/workspace/AudioWorkspacePlaybackLifetimeOwner.h"

namespace tavlin {

AudioWorkspacePlaybackLifetimeOwner::AudioWorkspacePlaybackLifetimeOwner(
    MaterialsAudioPlaybackOwner *materialsPlayback, AudioTranscriptPlaybackOwner *transcriptPlayback,
    QObject *parent)
    : QObject(parent), m_materialsPlayback(materialsPlayback), m_transcriptPlayback(transcriptPlayback)
{
}

void AudioWorkspacePlaybackLifetimeOwner::terminate()
{
    if (m_isTerminated)
        return;
    // Set before the players are called, so a nested terminate() returns at once.
    m_isTerminated = true;
    // Either player may already be destroyed, which leaves its QPointer null.
    if (m_materialsPlayback)
        m_materialsPlayback->deactivate();
    if (m_transcriptPlayback)
        m_transcriptPlayback->cancelPreparation();
    publishChanges();
}

void AudioWorkspacePlaybackLifetimeOwner::publishChanges()
{
    if (m_published.isTerminated.update(isTerminated()))
        Q_EMIT isTerminatedChanged();
    Q_EMIT changed();
}

} // namespace tavlin
