#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

namespace tavlin {

// A child of a layout: its size for a proposal, where an absent side asks for the ideal one.
using AudioWorkspaceLayoutSubview =
    std::function<QSizeF(std::optional<double> width, std::optional<double> height)>;

// Where a layout puts one child: its top-leading corner and the size it is offered there.
struct AudioWorkspaceLayoutPlacement
{
    QPointF origin;
    QSizeF proposal;
    bool operator==(const AudioWorkspaceLayoutPlacement &) const = default;
};

// Each child's ideal size, in order.
std::vector<QSizeF> idealSizesOf(const std::vector<AudioWorkspaceLayoutSubview> &subviews);

struct AudioWorkspaceGridColumns
{
    int count = 0;
    double availableWidth = 0;
    double columnWidth = 0;
    bool operator==(const AudioWorkspaceGridColumns &) const = default;
};

// As many equal columns as fit the minimum column width, rows as tall as their tallest child. Every
// pass measures the children again; nothing is cached, so sizing and placing always agree.
struct AudioWorkspaceEagerAdaptiveGrid
{
    double minimumColumnWidth = 0;
    double spacing = 0; // between columns and between rows

    // An absent or non-finite width stands for an unspecified proposal.
    AudioWorkspaceGridColumns columns(std::optional<double> width, int childCount) const;
    std::vector<double> rowHeights(const AudioWorkspaceGridColumns &columns,
                                   const std::vector<AudioWorkspaceLayoutSubview> &subviews) const;
    QSizeF sizeThatFits(std::optional<double> proposedWidth,
                        const std::vector<AudioWorkspaceLayoutSubview> &subviews) const;
    std::vector<AudioWorkspaceLayoutPlacement>
    placeSubviews(const QRectF &bounds, const std::vector<AudioWorkspaceLayoutSubview> &subviews) const;
};

// Children at their ideal sizes, left to right, wrapping into further rows. A child wider than the
// width on offer gets a row of its own and is not shrunk.
struct AudioStudioFlowLayout
{
    double spacing = 0; // between neighbours in a row and between rows

    QSizeF sizeThatFits(std::optional<double> proposedWidth,
                        const std::vector<AudioWorkspaceLayoutSubview> &subviews) const;
    std::vector<AudioWorkspaceLayoutPlacement>
    placeSubviews(const QRectF &bounds, const std::vector<AudioWorkspaceLayoutSubview> &subviews) const;
};

// Whether a selectable row scrolls itself into view: only the change from not selected to selected
// does, staying selected never scrolls again.
struct AudioWorkspaceSelectionReveal
{
    bool wasSelected = false;

    // True when this selection should be revealed.
    bool apply(bool isSelected);
    bool operator==(const AudioWorkspaceSelectionReveal &) const = default;
};

} // namespace tavlin
