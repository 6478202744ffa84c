#pragma once

#include "ui/plan/AudioStoryPlanNativeRow.h"

#include <QImage>
#include <QPointF>
#include <QQuickItem>
#include <QVariant>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace tavlin {

// The transparent input item laid over a plan row (indicator slot included, the trailing inclusion
// badge left out). It turns clicks, Return, Space and the accessible press into `activate`, offers
// moving the item up and down as accessible actions, and is both the drag source of its row and a
// drop target that reports on which side of itself a dragged row would land. It draws nothing.
//
// Every report goes through the configuration's closures. For hosts written in QML the same
// reports of the current configuration are also emitted as signals; reports owed to a previous
// row after the item was reused go only to that row's closures.
class AudioStoryPlanDragView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tavlin::AudioStoryPlanNativeRow configuration READ configurationValue WRITE applyConfiguration
                   NOTIFY configurationChanged)
    Q_PROPERTY(QString identifier READ identifier NOTIFY configurationChanged)
    Q_PROPERTY(QString accessibleTitle READ accessibleTitle NOTIFY configurationChanged)
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY configurationChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY isDraggingChanged)
    // null, false (before) or true (after)
    Q_PROPERTY(QVariant dropAfter READ dropAfterValue NOTIFY dropAfterChanged)

public:
    // Runs one drag session for `mimeData` with `image` held at `hotSpot`, and calls
    // endDragFeedback() on the view once the session is over (possibly later).
    using DragSessionRunner = std::function<void(AudioStoryPlanDragView &view, QMimeData *mimeData,
                                                 const QImage &image, QPoint hotSpot)>;

    explicit AudioStoryPlanDragView(QQuickItem *parent = nullptr);
    ~AudioStoryPlanDragView() override;

    const std::optional<AudioStoryPlanNativeRow> &configuration() const { return m_configuration; }
    AudioStoryPlanNativeRow configurationValue() const
    {
        return m_configuration.value_or(AudioStoryPlanNativeRow{});
    }
    void applyConfiguration(const AudioStoryPlanNativeRow &configuration);

    QString identifier() const;
    QString accessibleTitle() const;
    QString accessibilityValue() const; // "expanded" or "collapsed"
    std::optional<QPointF> mouseDownPoint() const { return m_mouseDownPoint; }
    bool isDragging() const { return m_isDragging; }
    std::optional<bool> dropAfter() const { return m_dropAfter; }
    QVariant dropAfterValue() const { return m_dropAfter ? QVariant(*m_dropAfter) : QVariant(); }
    qsizetype pendingFeedbackResetCount() const { return qsizetype(m_pendingFeedbackResets.size()); }
    bool isFeedbackResetScheduled() const { return m_feedbackResetScheduled; }

    // Replaces how drag sessions run (tests); the default runs a QDrag with the move action.
    void setDragSessionRunner(DragSessionRunner runner);

    // The drag payload of this row; null without a configuration, when dragging is off or without
    // a segment.
    std::unique_ptr<QMimeData> makePasteboardItem() const;
    // The drag image: the view's width plus the trailing width, its height without the indicator
    // slot; null when the view is in no window or has no area.
    QImage makeDragImage() const;
    // Starts a drag when a press is recorded, no drag runs, the row can be dragged, `point` lies at
    // least 4 points from the press and the image can be made. Returns whether one started.
    bool beginDragFrom(QPointF point);
    void beginDragFeedback();
    void endDragFeedback();
    // The dragged row's segment, when `mimeData` names another row of the same owner and file.
    std::optional<QUuid> draggedSegmentID(const QMimeData *mimeData) const;
    // Whether a drop at `point` (item coordinates) goes after this row.
    bool insertsAfter(QPointF point) const;
    // Returns whether the drag is accepted (the move operation).
    bool updateDropTarget(const QMimeData *mimeData, bool after);
    bool acceptDrop(const QMimeData *mimeData, bool after);
    void clearDropTarget();
    void flushFeedbackResets();
    void performMove(int offset);
    // Runs `activate` when a configuration is held; answers whether one is held.
    bool accessibilityPerformPress();
    // The accessible custom actions in order: the move-up title and the move-down title when offered.
    QStringList accessibilityActionNames() const;
    // Runs the named custom action; false for an unknown name.
    bool performAccessibilityAction(const QString &name);

Q_SIGNALS:
    void configurationChanged();
    void isDraggingChanged();
    void dropAfterChanged();
    // Mirrors of the current configuration's closures.
    void dragStateReported(bool dragging);
    void destinationReported(QVariant after);
    void activated();
    void moveRequested(int offset);
    void rowDropped(QUuid segmentID, bool after);

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void activate();
    void setDragging(bool dragging);
    void setDropAfter(std::optional<bool> after);
    void reportDestination(std::optional<bool> after);
    void reportDrag(bool dragging);

    std::optional<AudioStoryPlanNativeRow> m_configuration;
    std::optional<QPointF> m_mouseDownPoint;
    bool m_isDragging = false;
    std::optional<bool> m_dropAfter;
    std::vector<std::function<void()>> m_pendingFeedbackResets;
    bool m_feedbackResetScheduled = false;
    DragSessionRunner m_dragSessionRunner;
};

} // namespace tavlin
