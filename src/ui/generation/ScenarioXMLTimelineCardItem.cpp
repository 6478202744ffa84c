/*
 * Ties a painted timeline item to one card presenter at a time and repaints it on each changed()
 * that presenter emits.
 */
#include "ui/generation/ScenarioXMLTimelineCardItem.h"

namespace tavlin {

ScenarioXMLTimelineCardItem::ScenarioXMLTimelineCardItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setOpaquePainting(false);
    setAntialiasing(true);
}

void ScenarioXMLTimelineCardItem::setCard(ScenarioXMLTimelineCardPresenter *card)
{
    if (m_card == card)
        return;
    // Without this, the previous card would go on repainting the item.
    if (m_card)
        disconnect(m_card, nullptr, this, nullptr);
    m_card = card;
    if (card)
        connect(card, &ScenarioXMLTimelineCardPresenter::changed, this, [this] { update(); });
    update();
    Q_EMIT cardChanged();
}

} // namespace tavlin
