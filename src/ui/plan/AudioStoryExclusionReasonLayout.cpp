/*
 * Arranges the visible children in wrapping rows during Qt Quick's polish step, just before a
 * frame is drawn. Child changes, width changes and completion only request a polish, so several of
 * them in one frame cost a single pass. That pass measures the children, places them with the same
 * rowFrames() that sizeThatFits() uses, and publishes the height as the implicit height.
 */
#include "ui/plan/AudioStoryExclusionReasonLayout.h"

#include "ui/common/FlowRowFrames.h"

#include <algorithm>

namespace tavlin {

QList<QRectF> AudioStoryExclusionReasonLayout::rowFrames(const QList<QSizeF> &sizes, double width)
{
    return flowRowFrames(sizes, width, spacing);
}

QSizeF AudioStoryExclusionReasonLayout::sizeThatFits(const QList<QSizeF> &sizes, std::optional<double> width)
{
    const double w = width.value_or(defaultWidth);
    // Without any frames the height stays 0.
    double height = 0;
    for (const QRectF &frame : rowFrames(sizes, w))
        height = std::max(height, frame.bottom());
    return {w, height};
}

AudioStoryExclusionReasonLayout::AudioStoryExclusionReasonLayout(QQuickItem *parent) : QQuickItem(parent)
{
}

void AudioStoryExclusionReasonLayout::componentComplete()
{
    QQuickItem::componentComplete();
    polish();
}

QList<QQuickItem *> AudioStoryExclusionReasonLayout::arrangedChildren() const
{
    QList<QQuickItem *> children;
    for (QQuickItem *child : childItems()) {
        // A Repeater that makes the chips sits among them without being one.
        if (child->isVisible() && !child->inherits("QQuickRepeater"))
            children.append(child);
    }
    return children;
}

void AudioStoryExclusionReasonLayout::updatePolish()
{
    // A width of 0, as before the parent has sized the item, counts as none.
    const double w = width() > 0 ? width() : defaultWidth;
    const QList<QQuickItem *> children = arrangedChildren();
    QList<QSizeF> sizes;
    sizes.reserve(children.size());
    for (QQuickItem *child : children) {
        // Offered the whole width: a wrapping chip reports its height at the width it gets.
        const double childWidth = std::min(child->implicitWidth(), w);
        // Must precede reading implicitHeight: wrapping text works out its height from its width.
        child->setWidth(childWidth);
        sizes.append(QSizeF(childWidth, child->implicitHeight()));
    }
    const QList<QRectF> frames = rowFrames(sizes, w);
    for (qsizetype i = 0; i < children.size(); ++i) {
        children[i]->setPosition(frames[i].topLeft());
        children[i]->setSize(frames[i].size());
    }
    setImplicitHeight(sizeThatFits(sizes, w).height());
}

void AudioStoryExclusionReasonLayout::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemChildAddedChange && value.item) {
        QQuickItem *child = value.item;
        connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange && value.item) {
        // Drops every connection to this layout, so a child that lives on under another parent no
        // longer triggers it.
        disconnect(value.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, value);
}

// Reacts to width alone. The height follows from updatePolish(), and reacting to it would request
// needless passes.
void AudioStoryExclusionReasonLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

} // namespace tavlin
