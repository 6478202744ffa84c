/*
 * Turns a drag onto the card into a call of onDrop. On entry canTake looks at the offered types
 * without fetching data; on the drop performDrop checks again, fetches the bytes and passes the
 * handler's answer back to the event. m_acceptsDrop gates both steps and also selects the card's
 * colours.
 */
#include "extension/FinalCutDropView.h"

#include "extension/FinalCutCaptionCard.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

namespace tavlin::fcp {

FinalCutDropView::FinalCutDropView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // Qt Quick delivers no drag or drop events to an item without this flag.
    setFlag(ItemAcceptsDrops, true);
}

const QStringList &FinalCutDropView::acceptedPasteboardTypes()
{
    static const QStringList types{QStringLiteral("com.apple.finalcutpro.xml.v1-11"),
                                   QStringLiteral("com.apple.finalcutpro.xml.v1-10"),
                                   QStringLiteral("com.apple.finalcutpro.xml")};
    return types;
}

std::optional<QString> FinalCutDropView::preferredType(const QMimeData &data)
{
    // Looping over the accepted types, not the offered ones, lets this list decide: data offering
    // the unversioned type and v1-10 yields v1-10.
    for (const QString &type : acceptedPasteboardTypes()) {
        if (data.hasFormat(type))
            return type;
    }
    return std::nullopt;
}

void FinalCutDropView::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
    Q_EMIT captionChanged();
}

void FinalCutDropView::setAcceptsDrop(bool accepts)
{
    if (accepts == m_acceptsDrop)
        return;
    m_acceptsDrop = accepts;
    update();
    Q_EMIT acceptsDropChanged();
}

bool FinalCutDropView::canTake(const QMimeData &data) const
{
    return m_acceptsDrop && preferredType(data).has_value();
}

bool FinalCutDropView::performDrop(const QMimeData &data)
{
    if (!m_acceptsDrop)
        return false;
    const auto type = preferredType(data);
    if (!type)
        return false;
    const QByteArray bytes = data.data(*type);
    // Exactly 67,108,864 bytes still pass. An empty onDrop is refused here because calling it
    // would throw.
    if (bytes.isEmpty() || bytes.size() > dropLimit || !onDrop)
        return false;
    return onDrop(bytes);
}

void FinalCutDropView::paint(QPainter *painter)
{
    drawCaptionCard(*painter, m_caption, m_acceptsDrop, boundingRect());
}

void FinalCutDropView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData() && canTake(*event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FinalCutDropView::dropEvent(QDropEvent *event)
{
    if (event->mimeData() && performDrop(*event->mimeData())) {
        // accept keeps the copy action set here, while acceptProposedAction would bring back the
        // one the source proposed.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace tavlin::fcp
