/*
 * Draws a caption card in a Qt Quick item and starts a copy drag from it when the left button goes
 * down. Payload and drag flag pass through setState, so a change of the derived active state is
 * signalled in one place. Painting, the drag data and the press handler ask isActive() at the
 * moment of use, so none of them can hold a stale answer.
 */
#include "extension/FinalCutReturnDragView.h"

#include "extension/FinalCutCaptionCard.h"

#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickWindow>

namespace tavlin::fcp {

FinalCutReturnDragView::FinalCutReturnDragView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

void FinalCutReturnDragView::setState(QByteArray payload, bool enabled)
{
    // Read before the members change, so that activeChanged follows only a real flip. While
    // dragging is disabled, a new payload emits payloadChanged alone.
    const bool wasActive = isActive();
    m_payload = std::move(payload);
    m_dragEnabled = enabled;
    update();
    if (wasActive != isActive())
        Q_EMIT activeChanged();
}

void FinalCutReturnDragView::setPayload(const QByteArray &payload)
{
    if (payload == m_payload)
        return;
    setState(payload, m_dragEnabled);
    Q_EMIT payloadChanged();
}

void FinalCutReturnDragView::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
    Q_EMIT captionChanged();
}

void FinalCutReturnDragView::setDragEnabled(bool enabled)
{
    if (enabled == m_dragEnabled)
        return;
    setState(m_payload, enabled);
    Q_EMIT dragEnabledChanged();
}

std::unique_ptr<QMimeData> FinalCutReturnDragView::dragData() const
{
    if (!isActive())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setData(dragType.toString(), m_payload);
    return data;
}

QImage FinalCutReturnDragView::dragImage(qreal devicePixelRatio)
{
    const QSize size(200, 48);
    // The buffer is in device pixels, the drawing in logical units: at a ratio of 2 the image has
    // 400 by 96 pixels and the card is still drawn as 200 by 48.
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawCaptionCard(painter, QStringLiteral("Tavlin · FCPXML"), true, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

void FinalCutReturnDragView::paint(QPainter *painter)
{
    drawCaptionCard(*painter, m_caption, isActive(), boundingRect());
}

void FinalCutReturnDragView::mousePressEvent(QMouseEvent *event)
{
    auto data = dragData();
    if (!data) {
        // An ignored press goes on to the items beneath an inactive card.
        event->ignore();
        return;
    }
    event->accept();
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data, hence release().
    drag->setMimeData(data.release());
    drag->setPixmap(QPixmap::fromImage(dragImage(ratio)));
    drag->setHotSpot(QPoint(0, 0));
    drag->exec(Qt::CopyAction);
    drag->deleteLater();
}

} // namespace tavlin::fcp
