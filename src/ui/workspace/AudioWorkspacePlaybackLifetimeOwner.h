#pragma once

#include "core/PublishedValue.h"
#include "engine/AudioTranscriptPlaybackOwner.h"
#include "engine/MaterialsAudioPlaybackOwner.h"

#include <QObject>
#include <QPointer>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The two local audio players of one main window, and whether their playback has ended for good.
class AudioWorkspacePlaybackLifetimeOwner : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window")
    Q_PROPERTY(bool isTerminated READ isTerminated NOTIFY isTerminatedChanged)

public:
    AudioWorkspacePlaybackLifetimeOwner(MaterialsAudioPlaybackOwner *materialsPlayback,
                                        AudioTranscriptPlaybackOwner *transcriptPlayback,
                                        QObject *parent = nullptr);

    MaterialsAudioPlaybackOwner *materialsPlayback() const { return m_materialsPlayback; }
    AudioTranscriptPlaybackOwner *transcriptPlayback() const { return m_transcriptPlayback; }
    bool isTerminated() const { return m_isTerminated; }

    // Ends both players' playback once, when the window closes; later calls do nothing.
    Q_INVOKABLE void terminate();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> isTerminated;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void isTerminatedChanged();

private:
    const QPointer<MaterialsAudioPlaybackOwner> m_materialsPlayback;
    const QPointer<AudioTranscriptPlaybackOwner> m_transcriptPlayback;
    bool m_isTerminated = false;
};

} // namespace tavlin
