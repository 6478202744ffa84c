/*
 * Scrolls a flickable to the item that carries a given identity: contentYFor works out the offset
 * without moving anything, and scrollTo applies it.
 */
#include "ui/compose/GeneratorLayoutItems.h"

#include <algorithm>

namespace tavlin {

void GeneratorScrollAction::setFlickable(QQuickItem *flickable)
{
    if (m_flickable == flickable)
        return;
    m_flickable = flickable;
    Q_EMIT flickableChanged();
}

std::optional<qreal> GeneratorScrollAction::contentYFor(QQuickItem *flickable, const QString &identity)
{
    if (!flickable)
        return std::nullopt;
    auto *content = flickable->property("contentItem").value<QQuickItem *>();
    if (!content)
        return std::nullopt;
    QQuickItem *target = itemWithIdentifier(content, identity);
    if (!target)
        return std::nullopt;
    // Mapping into the content item makes the offset independent of the current scroll position.
    const qreal top = target->mapToItem(content, QPointF(0, 0)).y();
    const qreal contentHeight = flickable->property("contentHeight").toReal();
    // Content shorter than the viewport gives 0, which keeps the clamp's bounds in order. With
    // content 1000 and height 600 the limit is 400, so an item at 700 yields 400.
    const qreal limit = std::max<qreal>(0, contentHeight - flickable->height());
    return std::clamp<qreal>(top, 0, limit);
}

bool GeneratorScrollAction::scrollTo(const QString &identity)
{
    const std::optional<qreal> y = contentYFor(m_flickable, identity);
    if (!y)
        return false;
    m_flickable->setProperty("contentY", *y);
    return true;
}

} // namespace tavlin
