#pragma once

#include "ui/common/AudioWorkspaceControls.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>
#include <vector>

namespace tavlin {

// A flow layout: children at their ideal sizes, wrapped greedily into rows `spacing` apart; the
// last child moves to the trailing edge when that lies further right than its place in the flow.
struct AudioTranscriptDockLayout
{
    double spacing = 0;

    struct Placement
    {
        QPointF origin; // top-leading corner
        QSizeF proposal;
        bool operator==(const Placement &) const = default;
    };

    // An absent, infinite or NaN width asks for the width of every child plus one spacing each.
    QSizeF sizeThatFits(std::optional<double> proposedWidth, const std::vector<QSizeF> &idealSizes) const;
    std::vector<Placement> placeSubviews(const QRectF &bounds, const std::vector<QSizeF> &idealSizes) const;

private:
    struct Row
    {
        std::size_t first = 0;
        std::size_t end = 0;
        double height = 0;
    };
    std::vector<Row> rows(double width, const std::vector<QSizeF> &idealSizes) const;
};

// The transcript stage's wrapping row: its visible children at their ideal sizes, left to right,
// each centred in its row, the last one at the trailing edge.
class AudioTranscriptDockLayoutItem : public tavlin::AudioWorkspaceLayoutItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AudioTranscriptDockLayout)
    Arrangement arrangement() const override { return arranging<AudioTranscriptDockLayout>(); }
};

} // namespace tavlin
