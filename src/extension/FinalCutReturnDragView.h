#pragma once

#include <QByteArray>
#include <QQuickPaintedItem>
#include <QString>

#include <memory>

class QMimeData;

namespace tavlin::fcp {

// The card from which the user drags a prepared timeline back into the editor. The drag carries
// only the bytes, under the editor's plain XML type; what the editor does with them is not seen.
class FinalCutReturnDragView : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QByteArray payload READ payload WRITE setPayload NOTIFY payloadChanged)
    Q_PROPERTY(QString caption READ caption WRITE setCaption NOTIFY captionChanged)
    // Named apart from the item's own `enabled`, which also stops its input.
    Q_PROPERTY(bool dragEnabled READ dragEnabled WRITE setDragEnabled NOTIFY dragEnabledChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)

public:
    static constexpr QStringView dragType = u"com.apple.finalcutpro.xml";

    explicit FinalCutReturnDragView(QQuickItem *parent = nullptr);

    // Empty: no prepared timeline.
    QByteArray payload() const { return m_payload; }
    void setPayload(const QByteArray &payload);
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool dragEnabled() const { return m_dragEnabled; }
    void setDragEnabled(bool enabled);
    // Drawn active and draggable: a payload is present and dragging is enabled.
    bool isActive() const { return !m_payload.isEmpty() && m_dragEnabled; }

    // What a drag out carries; nothing while the card is inactive.
    std::unique_ptr<QMimeData> dragData() const;
    // The picture under the pointer during a drag.
    static QImage dragImage(qreal devicePixelRatio);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void payloadChanged();
    void captionChanged();
    void dragEnabledChanged();
    void activeChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setState(QByteArray payload, bool enabled);

    QByteArray m_payload;
    QString m_caption;
    bool m_dragEnabled = true;
};

} // namespace tavlin::fcp
