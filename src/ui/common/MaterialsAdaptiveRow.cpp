/*
 * Arranges the visible child items by asking m_layout for sizes, a mode and a place for each
 * child, then applying the answers to the real items. Property setters, child signals, added or
 * removed children and size changes do no layout themselves: they call polish(), and
 * updatePolish() later does one pass for however many requests came before it. That pass also
 * publishes the implicit size and the stacked state.
 */
#include "ui/common/MaterialsAdaptiveRow.h"

#include <cmath>

namespace tavlin {

MaterialsAdaptiveRow::MaterialsAdaptiveRow(QQuickItem *parent) : QQuickItem(parent)
{
}

void MaterialsAdaptiveRow::setSpacing(qreal spacing)
{
    if (m_layout.spacing == spacing)
        return;
    m_layout.spacing = spacing;
    polish();
    Q_EMIT layoutChanged();
}

void MaterialsAdaptiveRow::setTrailingWidthValue(qreal width)
{
    // A negative width stands for no trailing width: -1 becomes nullopt, while 0 is kept as a real
    // width of zero.
    const std::optional<double> trailing = width >= 0 ? std::optional<double>(width) : std::nullopt;
    if (m_layout.trailingWidth == trailing)
        return;
    m_layout.trailingWidth = trailing;
    polish();
    Q_EMIT layoutChanged();
}

void MaterialsAdaptiveRow::setAlignsTrailing(bool aligns)
{
    if (m_layout.alignsTrailing == aligns)
        return;
    m_layout.alignsTrailing = aligns;
    polish();
    Q_EMIT layoutChanged();
}

std::vector<QQuickItem *> MaterialsAdaptiveRow::arrangedItems() const
{
    std::vector<QQuickItem *> items;
    // isVisible() is the effective state, so while the row itself is hidden the list is empty.
    for (QQuickItem *child : childItems())
        if (child->isVisible())
            items.push_back(child);
    return items;
}

std::vector<MaterialsAdaptiveRowLayout::Subview>
MaterialsAdaptiveRow::subviews(const std::vector<QQuickItem *> &items) const
{
    std::vector<MaterialsAdaptiveRowLayout::Subview> measured;
    for (QQuickItem *item : items) {
        // The closure holds the item, not its size, so each call reads the current implicit size.
        // With an implicit width of 120, an offer of 80 gives 80 and an offer of 200 gives 120.
        measured.push_back([item](std::optional<double> width, std::optional<double>) {
            if (!width)
                return QSizeF(item->implicitWidth(), item->implicitHeight());
            // A child never grows past its ideal width. Measuring leaves the child as it is: its height
            // is the one it has at the width it was last placed at (a wrapping text follows its placed
            // width on the next pass). Resizing it here to a width other than the one it is placed at
            // would make the row and the child re-lay each other without end.
            return QSizeF(std::min(*width, item->implicitWidth()), item->implicitHeight());
        });
    }
    return measured;
}

void MaterialsAdaptiveRow::updatePolish()
{
    const std::vector<QQuickItem *> items = arrangedItems();
    const auto measured = subviews(items);
    const QSizeF ideal = m_layout.sizeThatFits(std::nullopt, measured);
    // Comes before width() is read: with no width set explicitly, width() follows the implicit
    // width, so the lines below already see the new value.
    setImplicitWidth(ideal.width());
    const bool hasWidth = widthValid() || width() > 0;
    const QSizeF fitted =
        m_layout.sizeThatFits(hasWidth ? std::optional<double>(width()) : std::nullopt, measured);
    setImplicitHeight(fitted.height());

    const QRectF bounds(0, 0, hasWidth ? width() : ideal.width(), height() > 0 ? height() : fitted.height());
    const bool stacked =
        m_layout.measure(bounds.width(), measured).mode == MaterialsAdaptiveRowLayout::Mode::stacked;
    const auto placements = m_layout.placeSubviews(bounds, measured);
    // Placements are matched to items by index, so both must come from the same arrangedItems()
    // list.
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i]->setPosition(placements[i].origin);
        items[i]->setSize(placements[i].proposal);
    }
    // Told last, so handlers find the children already placed.
    if (stacked != m_stacked) {
        m_stacked = stacked;
        Q_EMIT stackedChanged();
    }
}

void MaterialsAdaptiveRow::watch(QQuickItem *child)
{
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
}

void MaterialsAdaptiveRow::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemChildAddedChange) {
        watch(value.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // Without this, a child moved to another parent would go on triggering layouts here.
        disconnect(value.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, value);
}

void MaterialsAdaptiveRow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Children are placed in the row's own coordinates, so a move alone needs no new layout.
    if (newGeometry.size() != oldGeometry.size())
        polish();
}

} // namespace tavlin
