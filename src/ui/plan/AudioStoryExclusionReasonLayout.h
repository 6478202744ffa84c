#pragma once

#include <QList>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// Lays its children (the journal's reason chips) out in rows that wrap, 6 points apart both
// ways. Each child is offered the whole width: it keeps its implicit width up to that width and
// its implicit height at the width it gets, so a chip wider than the layout takes a row of its
// own, narrowed to the layout's width. Without a width the layout assumes 640 points.
class AudioStoryExclusionReasonLayout : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr double spacing = 6;
    static constexpr double defaultWidth = 640;

    // The frames of subviews of the given sizes (each already measured at `width`) in order.
    static QList<QRectF> rowFrames(const QList<QSizeF> &sizes, double width);
    // The size for a proposed width (none: the default width): that width and the lowest bottom edge.
    static QSizeF sizeThatFits(const QList<QSizeF> &sizes, std::optional<double> width);

    explicit AudioStoryExclusionReasonLayout(QQuickItem *parent = nullptr);

protected:
    void componentComplete() override;
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QList<QQuickItem *> arrangedChildren() const;
};

} // namespace tavlin
