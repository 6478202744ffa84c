#pragma once

#include "ui/common/MaterialsAdaptiveRowLayout.h"

#include <QQuickItem>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// A container that places its visible children with MaterialsAdaptiveRowLayout. A child's ideal
// size is its implicit size; offered a width, it takes at most that width, and its height is the one
// it has where it is placed (a wrapping text grows taller). Its implicit height follows its width, the
// way a wrapping text's does.
class MaterialsAdaptiveRow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY layoutChanged)
    // Negative: none.
    Q_PROPERTY(qreal trailingWidth READ trailingWidthValue WRITE setTrailingWidthValue NOTIFY layoutChanged)
    Q_PROPERTY(bool alignsTrailing READ alignsTrailing WRITE setAlignsTrailing NOTIFY layoutChanged)
    Q_PROPERTY(bool stacked READ isStacked NOTIFY stackedChanged)

public:
    explicit MaterialsAdaptiveRow(QQuickItem *parent = nullptr);

    const MaterialsAdaptiveRowLayout &layout() const { return m_layout; }
    qreal spacing() const { return m_layout.spacing; }
    void setSpacing(qreal spacing);
    qreal trailingWidthValue() const { return m_layout.trailingWidth.value_or(-1); }
    void setTrailingWidthValue(qreal width);
    bool alignsTrailing() const { return m_layout.alignsTrailing; }
    void setAlignsTrailing(bool aligns);
    bool isStacked() const { return m_stacked; }

Q_SIGNALS:
    void layoutChanged();
    void stackedChanged();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    std::vector<QQuickItem *> arrangedItems() const;
    std::vector<MaterialsAdaptiveRowLayout::Subview> subviews(const std::vector<QQuickItem *> &items) const;
    void watch(QQuickItem *child);

    MaterialsAdaptiveRowLayout m_layout;
    bool m_stacked = false;
};

} // namespace tavlin
