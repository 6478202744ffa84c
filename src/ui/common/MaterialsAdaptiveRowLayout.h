#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

namespace tavlin {

// Lays subviews out side by side when their natural widths fit, otherwise stacked at full width
// 10 points apart. Keeps no state between passes, so measuring and placing always agree.
struct MaterialsAdaptiveRowLayout
{
    double spacing = 0;
    std::optional<double> trailingWidth; // the width offered to the second subview in a row
    bool alignsTrailing = false;         // in a row the last subview sits against the trailing edge

    static constexpr double stackedSpacing = 10;

    // A subview's size for a proposal; an absent side asks for the ideal one.
    using Subview = std::function<QSizeF(std::optional<double> width, std::optional<double> height)>;

    enum class Mode { row, stacked };
    struct Measurement
    {
        Mode mode = Mode::row;
        std::vector<QSizeF> sizes;
    };
    struct Placement
    {
        QPointF origin; // top-leading corner
        QSizeF proposal;
        bool operator==(const Placement &) const = default;
    };

    Measurement measure(double width, const std::vector<Subview> &subviews) const;
    // An absent, infinite or NaN width asks for the row width of the ideal sizes.
    QSizeF sizeThatFits(std::optional<double> proposedWidth, const std::vector<Subview> &subviews) const;
    std::vector<Placement> placeSubviews(const QRectF &bounds, const std::vector<Subview> &subviews) const;
};

} // namespace tavlin
