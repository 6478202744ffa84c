#pragma once

#include "ui/common/AudioWorkspaceControls.h"
#include "ui/common/AudioWorkspaceLayouts.h"

#include <QRectF>
#include <QSizeF>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>
#include <vector>

namespace tavlin {

// Cards side by side, `spacing` apart, all of one width and offered the row's full height.
struct EqualHeightMaterialsCardsLayout
{
    double spacing = 0;

    // The proposed width (without one, the cards' ideal widths and the gaps) and the tallest card's
    // height at the shared card width. The proposed height is never consulted.
    QSizeF sizeThatFits(std::optional<double> proposedWidth,
                        const std::vector<AudioWorkspaceLayoutSubview> &subviews) const;
    std::vector<AudioWorkspaceLayoutPlacement>
    placeSubviews(const QRectF &bounds, const std::vector<AudioWorkspaceLayoutSubview> &subviews) const;
    // The shared card width in a row `width` wide; never negative.
    double cardWidth(double width, std::size_t count) const;
};

// The materials cards in a row of equal widths and heights.
// The base is named with its namespace so that the QML type information finds it.
class EqualHeightMaterialsCardsRow : public tavlin::AudioWorkspaceLayoutItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(EqualHeightMaterialsCardsRow)
    Arrangement arrangement() const override { return arranging<EqualHeightMaterialsCardsLayout>(); }
};

} // namespace tavlin
