#pragma once

#include "ui/common/AudioWorkspaceControls.h"
#include "ui/transcript/AudioTranscriptDockLayout.h"

#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The transcript stage's wrapping row: its visible children at their ideal sizes, left to right,
// each centred in its row, the last one at the trailing edge.
class AudioTranscriptDockLayoutItem : public tavlin::AudioWorkspaceLayoutItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AudioTranscriptDockLayout)

public:
    explicit AudioTranscriptDockLayoutItem(QQuickItem *parent = nullptr)
        : AudioWorkspaceLayoutItem(valueLayout<AudioTranscriptDockLayout>(), parent)
    {
    }
};

} // namespace tavlin
