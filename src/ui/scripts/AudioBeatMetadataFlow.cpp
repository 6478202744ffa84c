/*
 * Lays chips out in rows that wrap at the item's width and reports the resulting height as its
 * implicit height. The static functions do the arithmetic on size callbacks and a cache of
 * layouts; the item supplies its visible children as those callbacks and applies the frames.
 * Changes to chips or spacing empty the cache and request a polish, while a new width only
 * requests the polish, and all placing happens in updatePolish.
 */
#include "ui/scripts/AudioBeatMetadataFlow.h"

#include "ui/common/FlowRowFrames.h"

#include <algorithm>

namespace tavlin {

QList<QRectF> AudioBeatMetadataFlow::frames(const QList<ChipSize> &chips, double width, double spacing)
{
    // Each chip is asked its size for the whole width (at least one point).
    const double proposal = std::max(width, 1.0);
    QList<QSizeF> sizes;
    sizes.reserve(chips.size());
    for (const ChipSize &chip : chips)
        sizes.append(chip(proposal));
    return flowRowFrames(sizes, width, spacing);
}

// The width is the only key, so a change of chips or spacing must go through updateCache first, or
// an old layout is returned.
QList<QRectF> AudioBeatMetadataFlow::cachedFrames(Cache &cache, const QList<ChipSize> &chips, double width,
                                                  double spacing)
{
    if (const auto found = cache.layouts.find(width); found != cache.layouts.end())
        return found->second;
    // At most four widths are kept: when a fifth arrives, all four are dropped and it is stored
    // alone.
    if (cache.layouts.size() > 3)
        cache.layouts.clear();
    // Measuring a chip can change its implicit height and so empty this cache through
    // chipsChanged; the layout is stored only after measuring is done.
    QList<QRectF> computed = frames(chips, width, spacing);
    cache.layouts.emplace(width, computed);
    return computed;
}

void AudioBeatMetadataFlow::updateCache(Cache &cache)
{
    cache.layouts.clear();
}

// Returns the width it was offered, at least 1, even if the rows are narrower. The height is the
// lowest bottom edge, or 0 without frames.
QSizeF AudioBeatMetadataFlow::sizeThatFits(Cache &cache, const QList<ChipSize> &chips,
                                           std::optional<double> proposedWidth, double spacing)
{
    const double width = std::max(proposedWidth.value_or(defaultWidth), 1.0);
    double height = 0;
    for (const QRectF &frame : cachedFrames(cache, chips, width, spacing))
        height = std::max(height, frame.bottom());
    return {width, height};
}

QList<QRectF> AudioBeatMetadataFlow::placeSubviews(Cache &cache, const QList<ChipSize> &chips,
                                                   const QRectF &bounds, double spacing)
{
    QList<QRectF> placed = cachedFrames(cache, chips, bounds.width(), spacing);
    // Moves a copy; the cached frames stay relative to the origin.
    for (QRectF &frame : placed)
        frame.translate(bounds.topLeft());
    return placed;
}

AudioBeatMetadataFlow::AudioBeatMetadataFlow(QQuickItem *parent) : QQuickItem(parent)
{
    setImplicitWidth(defaultWidth);
}

AudioBeatMetadataFlow::~AudioBeatMetadataFlow()
{
    // Taking the flow out of its parent changes its chips' visibility after the cache is gone.
    for (QQuickItem *child : childItems())
        disconnect(child, nullptr, this, nullptr);
}

void AudioBeatMetadataFlow::setSpacing(double spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    chipsChanged();
    emit spacingChanged();
}

void AudioBeatMetadataFlow::componentComplete()
{
    QQuickItem::componentComplete();
    polish();
}

QList<QQuickItem *> AudioBeatMetadataFlow::arrangedChildren() const
{
    QList<QQuickItem *> children;
    for (QQuickItem *child : childItems()) {
        // A Repeater that makes the chips sits among them without being one.
        if (child->isVisible() && !child->inherits("QQuickRepeater"))
            children.append(child);
    }
    return children;
}

void AudioBeatMetadataFlow::chipsChanged()
{
    updateCache(m_cache);
    polish();
}

// Both calls use the same clamped width, so the second normally finds the layout of the first: an
// item 0 wide is measured and placed at width 1.
void AudioBeatMetadataFlow::updatePolish()
{
    const QList<QQuickItem *> children = arrangedChildren();
    QList<ChipSize> chips;
    chips.reserve(children.size());
    for (QQuickItem *child : children) {
        chips.append([child](double proposedWidth) {
            // A wrapping chip reports its height at the width it is given.
            const double width = std::min(child->implicitWidth(), proposedWidth);
            // Set before the height is read, because wrapping depends on it. Offered 200, a chip
            // with implicit width 300 becomes 200 wide, and one of 80 stays at 80.
            child->setWidth(width);
            return QSizeF(width, child->implicitHeight());
        });
    }
    QSizeF size = sizeThatFits(m_cache, chips, width(), m_spacing);
    QList<QRectF> placed = placeSubviews(m_cache, chips, QRectF(QPointF(0, 0), size), m_spacing);
    if (placed.size() != children.size()) {
        // Chips changed without a notice reaching us: the stored layouts are of other chips.
        updateCache(m_cache);
        size = sizeThatFits(m_cache, chips, width(), m_spacing);
        placed = placeSubviews(m_cache, chips, QRectF(QPointF(0, 0), size), m_spacing);
    }
    // Frames and children are matched by index, which is why the counts are compared above.
    for (qsizetype i = 0; i < children.size(); ++i) {
        children[i]->setPosition(placed[i].topLeft());
        children[i]->setSize(placed[i].size());
    }
    setImplicitHeight(size.height());
}

void AudioBeatMetadataFlow::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemChildAddedChange && value.item) {
        QQuickItem *child = value.item;
        connect(child, &QQuickItem::implicitWidthChanged, this, &AudioBeatMetadataFlow::chipsChanged);
        connect(child, &QQuickItem::implicitHeightChanged, this, &AudioBeatMetadataFlow::chipsChanged);
        connect(child, &QQuickItem::visibleChanged, this, &AudioBeatMetadataFlow::chipsChanged);
        chipsChanged();
    } else if (change == ItemChildRemovedChange && value.item) {
        // A chip moved to another parent must no longer trigger layouts here.
        disconnect(value.item, nullptr, this, nullptr);
        chipsChanged();
    }
    QQuickItem::itemChange(change, value);
}

void AudioBeatMetadataFlow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height is a result of the layout, so a change of height alone needs no new one.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

} // namespace tavlin
