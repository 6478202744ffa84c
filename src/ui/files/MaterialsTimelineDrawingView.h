#pragma once

#include "ui/files/MaterialsTimelineOverviewModelValue.h"
#include "ui/presentation/TavlinTheme.h"

#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QSizeF>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// Geometry of the overview drawing, in item coordinates (origin top left).
namespace MaterialsTimelineGeometry {
inline constexpr double gutter = 54; // time 0 lies here
inline constexpr double rightMargin = 12;
inline constexpr double rulerHeight = 30; // top of the first track row
inline constexpr double rowHeight = 38;
inline constexpr double tickSpacing = 110; // desired distance between ticks
inline constexpr double minimumWidth = 200;
inline constexpr double emptyHeight = 68;

double plotWidth(double viewWidth);
// The item's size for the visible width of its scroll view, the zoom factor and the model.
QSizeF documentSize(double visibleWidth, int zoom,
                    const std::optional<MaterialsTimelineOverviewModel> &model);
// A round step of at least duration / (plot width / 110) seconds.
double tickStep(double duration, double plotWidth);
QRectF clipRect(const MaterialsTimelineOverviewModel::Clip &clip, qsizetype row, double pointsPerSecond);
// The smallest move of a scroll offset that brings target into the viewport.
QPointF revealOffset(QRectF target, QPointF offset, QSizeF viewport, QSizeF content);
} // namespace MaterialsTimelineGeometry

// The overview's track drawing: a ruler, one row per track and every clip as a rounded rectangle.
// Clips are selected by mouse and by the left and right arrow keys; each applied selection is
// reported through `select` (-1 when cleared; clip ids are list positions, never negative, and
// a clip list never comes near 2^31 entries).
class MaterialsTimelineDrawingView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tavlin::MaterialsTimelineOverviewModelValue model READ modelValue WRITE setModelValue NOTIFY
                   modelChanged)
    Q_PROPERTY(int zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(bool ru READ ru WRITE setRu NOTIFY ruChanged)
    Q_PROPERTY(int selectedID READ selectedIDValue WRITE setSelectedIDValue NOTIFY selectedIDChanged)
    // The visible width of the enclosing scroll view; negative while there is none.
    Q_PROPERTY(qreal visibleWidth READ visibleWidth WRITE setVisibleWidth NOTIFY visibleWidthChanged)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY ruChanged)
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY accessibilityValueChanged)

public:
    explicit MaterialsTimelineDrawingView(QQuickItem *parent = nullptr);

    const std::optional<MaterialsTimelineOverviewModel> &model() const { return m_model.model; }
    MaterialsTimelineOverviewModelValue modelValue() const { return m_model; }
    void setModelValue(const MaterialsTimelineOverviewModelValue &model);
    int zoom() const { return m_zoom; }
    void setZoom(int zoom);
    TavlinTheme theme() const { return m_theme; }
    QString themeRawValue() const { return rawValue(m_theme); }
    void setThemeRawValue(const QString &theme);
    bool ru() const { return m_ru; }
    void setRu(bool ru);
    std::optional<qint64> selectedID() const { return m_selectedID; }
    int selectedIDValue() const { return int(m_selectedID.value_or(-1)); }
    void setSelectedIDValue(int id);
    qreal visibleWidth() const { return m_visibleWidth; }
    void setVisibleWidth(qreal width);
    QString accessibilityLabel() const;
    QString accessibilityValue() const { return m_accessibilityValue; }

    // The colour of a track type's clips before opacity.
    static QColor trackColor(const QString &type, TavlinTheme theme);

    void paint(QPainter *painter) override;
    // Draws the part of the view inside dirty.
    void draw(QPainter &painter, const QRectF &dirty) const;

    // The selection a click at point (item coordinates) applies; nothing when the click is ignored.
    std::optional<std::optional<MaterialsTimelineOverviewModel::Clip>> clickTarget(QPointF point) const;
    void applySelection(const std::optional<MaterialsTimelineOverviewModel::Clip> &clip);
    // Moves the selection one clip left or right; false when the key is not handled here.
    bool moveSelection(bool forward);

    Q_INVOKABLE QPointF revealOffset(QRectF target, QPointF offset, QSizeF viewport, QSizeF content) const
    {
        return MaterialsTimelineGeometry::revealOffset(target, offset, viewport, content);
    }

Q_SIGNALS:
    void modelChanged();
    void zoomChanged();
    void themeChanged();
    void ruChanged();
    void selectedIDChanged();
    void visibleWidthChanged();
    void accessibilityValueChanged();
    void select(int clipID);
    // The rectangle to scroll into view after an arrow key.
    void revealRequested(QRectF rect);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applySizing();

    MaterialsTimelineOverviewModelValue m_model;
    int m_zoom = 1;
    TavlinTheme m_theme = TavlinTheme::light;
    bool m_ru = false;
    std::optional<qint64> m_selectedID;
    qreal m_visibleWidth = -1;
    QString m_accessibilityValue;
};

} // namespace tavlin
