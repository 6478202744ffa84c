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
    using AudioWorkspaceLayoutItem::AudioWorkspaceLayoutItem;

protected:
    QSizeF sizeThatFits(std::optional<double> width,
                        const std::vector<AudioWorkspaceLayoutSubview> &subviews) const override;
    std::vector<AudioWorkspaceLayoutPlacement>
    placeSubviews(const QRectF &bounds,
                  const std::vector<AudioWorkspaceLayoutSubview> &subviews) const override;

private:
    AudioTranscriptDockLayout layout() const { return {spacing()}; }
};

} // namespace tavlin
