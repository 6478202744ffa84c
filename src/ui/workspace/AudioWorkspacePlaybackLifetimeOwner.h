#pragma once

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
    Q_PROPERTY(bool isTerminated READ isTerminated NOTIFY changed)

public:
    AudioWorkspacePlaybackLifetimeOwner(MaterialsAudioPlaybackOwner *materialsPlayback,
                                        AudioTranscriptPlaybackOwner *transcriptPlayback,
                                        QObject *parent = nullptr);

    MaterialsAudioPlaybackOwner *materialsPlayback() const { return m_materialsPlayback; }
    AudioTranscriptPlaybackOwner *transcriptPlayback() const { return m_transcriptPlayback; }
    bool isTerminated() const { return m_isTerminated; }

    // Ends both players' playback once, when the window closes; later calls do nothing.
    Q_INVOKABLE void terminate();

Q_SIGNALS:
    void changed();

private:
    const QPointer<MaterialsAudioPlaybackOwner> m_materialsPlayback;
    const QPointer<AudioTranscriptPlaybackOwner> m_transcriptPlayback;
    bool m_isTerminated = false;
};

} // namespace tavlin
