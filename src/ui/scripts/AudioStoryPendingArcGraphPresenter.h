#pragma once

#include "content/ScenarioGenerationProgress.h"
#include "core/PublishedValue.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/scripts/AudioStoryPendingArcGraph.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QString>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// The dots of the pending arc, one row per received beat in position order. Rows keep their
// identity (the beat's position) across updates so that the view moves a dot instead of rebuilding it.
class AudioStoryPendingArcPointListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the pending arc graph")

public:
    enum Role {
        positionRole = Qt::UserRole + 1,
        identifierRole,
        xRole, // the dot's centre in graph coordinates
        yRole,
    };

    struct Row
    {
        qint64 position = 0;
        QPointF centre;
        bool operator==(const Row &) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    // Rows are matched by position, in order: matching rows are updated in place, the others are
    // removed or inserted.
    void setRows(const QList<Row> &rows);
    const QList<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> m_rows;
};

// The pending arc graph's presentation: the received beats placed on the plot, the search
// markers' phase and motion, and the colours, all computed from the progress and the material's length.
class AudioStoryPendingArcGraphPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the pending arc card")
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    // The application's reduce-motion setting.
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool isActiveGeneration READ isActiveGeneration WRITE setIsActiveGeneration NOTIFY
                   isActiveGenerationChanged)
    Q_PROPERTY(qreal graphWidth READ graphWidth WRITE setGraphWidth NOTIFY graphWidthChanged)
    Q_PROPERTY(qreal graphHeight READ graphHeight CONSTANT)
    Q_PROPERTY(QColor accentColor READ accentColor CONSTANT)
    Q_PROPERTY(tavlin::AudioStoryPendingArcPointListModel *points READ pointModel CONSTANT)
    Q_PROPERTY(bool showsSearchMarkers READ showsSearchMarkers NOTIFY showsSearchMarkersChanged)
    Q_PROPERTY(QString markerPhase READ markerPhaseRawValue NOTIFY markerPhaseChanged)
    Q_PROPERTY(QString markerLabel READ markerLabel NOTIFY markerLabelChanged)
    Q_PROPERTY(bool markersReduceMotion READ markersReduceMotion NOTIFY markersReduceMotionChanged)
    Q_PROPERTY(bool markersAnimate READ markersAnimate NOTIFY markersAnimateChanged)
    Q_PROPERTY(qreal waveOpacity READ waveOpacity NOTIFY waveOpacityChanged)
    // Whether dots arrive and move with an animation; the environment's setting alone decides it.
    Q_PROPERTY(bool dotsAnimate READ dotsAnimate NOTIFY dotsAnimateChanged)

public:
    explicit AudioStoryPendingArcGraphPresenter(QObject *parent = nullptr);

    const ScenarioGenerationProgress &progress() const { return m_progress; }
    void setProgress(const ScenarioGenerationProgress &progress);
    std::optional<double> durationSeconds() const { return m_durationSeconds; }
    void setDurationSeconds(std::optional<double> durationSeconds);
    std::optional<bool> reduceMotionOverride() const { return m_reduceMotionOverride; }
    void setReduceMotionOverride(std::optional<bool> reduceMotionOverride);

    TavlinTheme theme() const { return m_theme; }
    QString themeRawValue() const { return rawValue(m_theme); }
    void setThemeRawValue(const QString &theme);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);
    bool isActiveGeneration() const { return m_isActiveGeneration; }
    void setIsActiveGeneration(bool isActive);
    qreal graphWidth() const { return m_graphWidth; }
    void setGraphWidth(qreal width);
    qreal graphHeight() const { return ScenarioPendingArcGraph::graphHeight; }
    QSizeF graphSize() const { return {m_graphWidth, ScenarioPendingArcGraph::graphHeight}; }

    const AudioStoryArcPendingLayout &layout() const { return m_layout; }
    QColor accentColor() const { return ScenarioPendingArcGraph::accentColor(); }
    AudioStoryPendingArcPointListModel *pointModel() { return &m_points; }
    bool showsSearchMarkers() const { return ScenarioPendingArcGraph::showsSearchMarkers(m_layout); }
    ScenarioPendingArcPresentation::Phase markerPhase() const;
    QString markerPhaseRawValue() const { return rawValue(markerPhase()); }
    QString markerLabel() const { return ScenarioPendingArcSearchMarkers::accessibilityLabel(markerPhase()); }
    bool markersReduceMotion() const { return m_reduceMotionOverride.value_or(m_reduceMotion); }
    bool markersAnimate() const;
    qreal waveOpacity() const { return ScenarioPendingArcSearchMarkers::waveOpacity(markerPhase()); }
    bool dotsAnimate() const { return !m_reduceMotion; }

    // {opacities, scales}: three numbers each, left to right.
    Q_INVOKABLE QVariantMap markerStyle(const QString &phase, bool reduceMotion, qreal cycle) const;
    // The marker cycle of this moment.
    Q_INVOKABLE qreal currentCycle() const;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> theme;
        PublishedValue<bool> reduceMotion;
        PublishedValue<bool> isActiveGeneration;
        PublishedValue<qreal> graphWidth;
        PublishedValue<bool> showsSearchMarkers;
        PublishedValue<QString> markerPhase;
        PublishedValue<QString> markerLabel;
        PublishedValue<bool> markersReduceMotion;
        PublishedValue<bool> markersAnimate;
        PublishedValue<qreal> waveOpacity;
        PublishedValue<bool> dotsAnimate;
    };
    PublishedValues m_published;

Q_SIGNALS:
    // After every evaluation; each property notifies on its own signal, only when its value changed.
    void changed();
    void themeChanged();
    void reduceMotionChanged();
    void isActiveGenerationChanged();
    void graphWidthChanged();
    void showsSearchMarkersChanged();
    void markerPhaseChanged();
    void markerLabelChanged();
    void markersReduceMotionChanged();
    void markersAnimateChanged();
    void waveOpacityChanged();
    void dotsAnimateChanged();
    // The dots or the curve changed: the backdrop repaints.
    void layoutChanged();

private:
    void relayout();

    ScenarioGenerationProgress m_progress;
    std::optional<double> m_durationSeconds;
    std::optional<bool> m_reduceMotionOverride;
    TavlinTheme m_theme = TavlinTheme::light;
    bool m_reduceMotion = false;
    bool m_isActiveGeneration = false;
    qreal m_graphWidth = 0;
    AudioStoryArcPendingLayout m_layout;
    AudioStoryPendingArcPointListModel m_points;
};

// The grid, the baseline and the curve of the pending arc; repaints when they change.
class AudioStoryPendingArcBackdropView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tavlin::AudioStoryPendingArcGraphPresenter *presenter READ presenter WRITE setPresenter NOTIFY
                   presenterChanged)

public:
    explicit AudioStoryPendingArcBackdropView(QQuickItem *parent = nullptr);

    AudioStoryPendingArcGraphPresenter *presenter() const { return m_presenter; }
    void setPresenter(AudioStoryPendingArcGraphPresenter *presenter);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void presenterChanged();

private:
    AudioStoryPendingArcGraphPresenter *m_presenter = nullptr;
    QMetaObject::Connection m_layoutConnection;
    QMetaObject::Connection m_themeConnection;
};

// The search markers' wave over the item's frame.
class AudioStoryPendingArcWaveView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal cycle READ cycle WRITE setCycle NOTIFY waveChanged)
    Q_PROPERTY(bool animating READ animating WRITE setAnimating NOTIFY waveChanged)
    Q_PROPERTY(qreal strokeOpacity READ strokeOpacity WRITE setStrokeOpacity NOTIFY waveChanged)

public:
    explicit AudioStoryPendingArcWaveView(QQuickItem *parent = nullptr);

    qreal cycle() const { return m_cycle; }
    void setCycle(qreal cycle);
    bool animating() const { return m_animating; }
    void setAnimating(bool animating);
    qreal strokeOpacity() const { return m_strokeOpacity; }
    void setStrokeOpacity(qreal opacity);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void waveChanged();

private:
    qreal m_cycle = ScenarioPendingArcSearchMarkers::stillCycle;
    bool m_animating = false;
    qreal m_strokeOpacity = 0.3;
};

} // namespace tavlin
