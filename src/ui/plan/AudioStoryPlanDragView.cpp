/*
 * Turns mouse, key, drag and accessibility input on a plan row into calls to the closures of the
 * applied configuration and matching signals. A press records a point; later moves can start a
 * drag session from it, while a release inside the item without a drag activates the row. As a
 * drop target, the item decodes the payload, chooses a side and reports it when it changes.
 * Setters update state for QML and separate report functions tell the host, so state can change
 * without a report. When the item is reused for another row, closing reports for the old row are
 * queued.
 */
#include "ui/plan/AudioStoryPlanDragView.h"

#include "ui/plan/AudioStoryPlanDragViewAccessibility.h"

#include <QDrag>
#include <QKeyEvent>
#include <QLineF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QQuickWindow>

namespace tavlin {

namespace {

// The default session runner. QDrag takes ownership of the mime data, and exec() can process
// events until the drop, so both the view and the drag are held by QPointer and tested again
// afterwards.
void runDragSession(AudioStoryPlanDragView &view, QMimeData *mimeData, const QImage &image, QPoint hotSpot)
{
    QPointer<AudioStoryPlanDragView> guard(&view);
    // Owned by the window, not the row: the row's delegate may be destroyed while the session runs.
    QObject *owner = view.window() ? static_cast<QObject *>(view.window()) : &view;
    QPointer<QDrag> drag = new QDrag(owner);
    drag->setMimeData(mimeData);
    drag->setPixmap(QPixmap::fromImage(image));
    drag->setHotSpot(hotSpot);
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    // The owner may have been destroyed during exec() and have deleted the drag as its child.
    if (drag)
        drag->deleteLater();
    if (guard)
        guard->endDragFeedback();
}

// Half-open bounds: with a width of 100, x = 0 is inside and x = 100 is outside.
bool insideBounds(QPointF point, double width, double height)
{
    return point.x() >= 0 && point.y() >= 0 && point.x() < width && point.y() < height;
}

} // namespace

AudioStoryPlanDragView::AudioStoryPlanDragView(QQuickItem *parent)
    : QQuickItem(parent), m_dragSessionRunner(runDragSession)
{
    installStoryPlanAccessibility();
    setFlag(ItemAcceptsDrops, true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(true);
}

AudioStoryPlanDragView::~AudioStoryPlanDragView() = default;

// Applying the same row again keeps a running drag and the recorded press; a different row clears
// both. The drop side is then taken from the new configuration in either case.
void AudioStoryPlanDragView::applyConfiguration(const AudioStoryPlanNativeRow &configuration)
{
    if (m_configuration && !m_configuration->isSameRow(configuration)) {
        // Reused for another row: what is owed to the old row reaches it later, the new row starts idle.
        const bool wasDragging = m_isDragging;
        const bool hadDropSide = m_dropAfter.has_value();
        setDragging(false);
        setDropAfter(std::nullopt);
        m_mouseDownPoint.reset();
        if (wasDragging || hadDropSide) {
            // The closures are copied because m_configuration is overwritten below, before the
            // queued call runs. Inside the lambda the destination is cleared before the drag ends,
            // the order endDragFeedback() uses too.
            m_pendingFeedbackResets.push_back([destinationChanged = m_configuration->destinationChanged,
                                               dragChanged = m_configuration->dragChanged, wasDragging,
                                               hadDropSide] {
                if (hadDropSide && destinationChanged)
                    destinationChanged(std::nullopt);
                if (wasDragging && dragChanged)
                    dragChanged(false);
            });
            // One posted call delivers the whole queue, so several reuses before it runs need no
            // further posts.
            if (!m_feedbackResetScheduled) {
                m_feedbackResetScheduled = true;
                // Posted to this item: a destroyed item drops the owed reports with it.
                QMetaObject::invokeMethod(this, &AudioStoryPlanDragView::flushFeedbackResets,
                                          Qt::QueuedConnection);
            }
        }
    }
    m_configuration = configuration;
    // Sets the side without reporting it, since the value came from the host. A configuration with
    // no insertionAfter therefore also clears a side set by an earlier drag move.
    setDropAfter(configuration.insertionAfter);
    Q_EMIT configurationChanged();
}

QString AudioStoryPlanDragView::identifier() const
{
    return m_configuration ? m_configuration->identifier : QString();
}

QString AudioStoryPlanDragView::accessibleTitle() const
{
    return m_configuration ? m_configuration->title : QString();
}

// Without a configuration the answer is "collapsed". The accessible interface compares this text
// to set its expanded state, so the two must change together.
QString AudioStoryPlanDragView::accessibilityValue() const
{
    return m_configuration && m_configuration->expanded ? QStringLiteral("expanded")
                                                        : QStringLiteral("collapsed");
}

void AudioStoryPlanDragView::setDragSessionRunner(DragSessionRunner runner)
{
    // An empty runner selects the default; calling an empty std::function would throw when a drag
    // starts.
    m_dragSessionRunner = runner ? std::move(runner) : DragSessionRunner(runDragSession);
}

// The payload is a UTF-8 row reference built from owner, file and segment; draggedSegmentID()
// reads it back under the same mime type.
std::unique_ptr<QMimeData> AudioStoryPlanDragView::makePasteboardItem() const
{
    if (!m_configuration || !m_configuration->dragEnabled || !m_configuration->segmentID)
        return nullptr;
    auto mimeData = std::make_unique<QMimeData>();
    mimeData->setData(
        QString::fromLatin1(storyPlanRowMimeType),
        storyPlanRowReference(m_configuration->owner, m_configuration->fileID, *m_configuration->segmentID)
            .toUtf8());
    return mimeData;
}

QImage AudioStoryPlanDragView::makeDragImage() const
{
    if (!window() || width() <= 0 || height() <= 0)
        return {};
    const AudioStoryPlanNativeRow row = configurationValue();
    const double slot = row.insertionAfter ? AudioStoryPlanNativeRow::indicatorSlotHeight : 0;
    // For example, a 300 by 60 item with a trailing width of 80 and a slot of 10 gives a 380 by 50
    // image. Without an indicator the full height is kept.
    const QSizeF size(width() + row.previewTrailingWidth, height() - slot);
    return renderDragPreview(row.preview.value_or(AudioStoryPlanDragPreview::defaultPreview(row.title)), size,
                             window()->effectiveDevicePixelRatio());
}

// Called for each mouse move, so a refusal leaves the press in place and the next move tries
// again. The payload is freed on an early return and handed to the runner only once the drag is
// certain to start.
bool AudioStoryPlanDragView::beginDragFrom(QPointF point)
{
    if (m_isDragging || !m_mouseDownPoint)
        return false;
    std::unique_ptr<QMimeData> mimeData = makePasteboardItem();
    if (!mimeData)
        return false;
    // Measured in a straight line from the press: with a threshold of 4, a move of (3, 3) is about
    // 4.24 and passes, while (2, 3) is about 3.6 and does not.
    if (QLineF(*m_mouseDownPoint, point).length() < AudioStoryPlanNativeRow::dragThreshold)
        return false;
    const QImage image = makeDragImage();
    if (image.isNull())
        return false;
    // Must precede the runner, which may not return until the session has ended and
    // endDragFeedback() has run. The row may be destroyed by then, so nothing after the runner
    // reads a member.
    beginDragFeedback();
    // The image lies over the row where the drag starts and follows the pointer from there.
    m_dragSessionRunner(*this, mimeData.release(), image, point.toPoint());
    return true;
}

void AudioStoryPlanDragView::beginDragFeedback()
{
    if (!m_configuration || !m_configuration->dragEnabled || m_isDragging)
        return;
    // Reports owed to an earlier row go out first, so its drag is seen to end before this one
    // begins.
    flushFeedbackResets();
    setDragging(true);
    reportDrag(true);
}

// Flushing comes before the state test because reuse during a session has already cleared
// m_isDragging; the old row still gets its reports and the new one gets none. Calling this again
// after a finished drag reports nothing more.
void AudioStoryPlanDragView::endDragFeedback()
{
    flushFeedbackResets();
    if (!m_isDragging)
        return;
    setDragging(false);
    m_mouseDownPoint.reset();
    if (m_dropAfter) {
        setDropAfter(std::nullopt);
        reportDestination(std::nullopt);
    }
    reportDrag(false);
}

std::optional<QUuid> AudioStoryPlanDragView::draggedSegmentID(const QMimeData *mimeData) const
{
    const QString type = QString::fromLatin1(storyPlanRowMimeType);
    if (!m_configuration || !mimeData || !mimeData->hasFormat(type))
        return std::nullopt;
    return storyPlanDraggedSegment(*m_configuration, QString::fromUtf8(mimeData->data(type)));
}

// The item's height includes the indicator slot, so the middle is that of the row without it. With
// a height of 60 and a slot of 10, the middle is 35 when the slot is above (insertionAfter false)
// and 25 when it is below. Leaving the slot out keeps the side from flipping merely because the
// indicator appeared. A point exactly on the middle counts as before.
bool AudioStoryPlanDragView::insertsAfter(QPointF point) const
{
    const std::optional<bool> indicator = m_configuration ? m_configuration->insertionAfter : std::nullopt;
    const double gap = indicator ? AudioStoryPlanNativeRow::indicatorSlotHeight : 0;
    const double top = indicator == false ? AudioStoryPlanNativeRow::indicatorSlotHeight : 0;
    const double middle = (height() - gap) / 2 + top;
    return point.y() > middle;
}

bool AudioStoryPlanDragView::updateDropTarget(const QMimeData *mimeData, bool after)
{
    if (draggedSegmentID(mimeData)) {
        // An empty m_dropAfter differs from both sides, so the first accepted move is reported;
        // further moves on the same side are not.
        if (m_dropAfter != after) {
            setDropAfter(after);
            reportDestination(after);
        }
        return true;
    }
    clearDropTarget();
    return false;
}

bool AudioStoryPlanDragView::acceptDrop(const QMimeData *mimeData, bool after)
{
    const std::optional<QUuid> segment = draggedSegmentID(mimeData);
    if (segment) {
        // Copied before the call, as in the other reports: the closure may apply a new
        // configuration, which would replace the function object while it runs.
        const auto dropped = m_configuration->dropped;
        if (dropped)
            dropped(*segment, after);
        Q_EMIT rowDropped(*segment, after);
    }
    clearDropTarget();
    return segment.has_value();
}

void AudioStoryPlanDragView::clearDropTarget()
{
    if (!m_dropAfter)
        return;
    setDropAfter(std::nullopt);
    reportDestination(std::nullopt);
}

void AudioStoryPlanDragView::flushFeedbackResets()
{
    // The flag and the queue are reset before any report runs, so a report that causes another
    // reuse can queue and post anew without disturbing this loop. A posted call that finds the
    // queue already flushed does nothing.
    m_feedbackResetScheduled = false;
    const std::vector<std::function<void()>> owed = std::exchange(m_pendingFeedbackResets, {});
    for (const auto &report : owed)
        report();
}

void AudioStoryPlanDragView::performMove(int offset)
{
    if (!m_configuration)
        return;
    const auto move = m_configuration->move;
    if (move)
        move(offset);
    Q_EMIT moveRequested(offset);
}

bool AudioStoryPlanDragView::accessibilityPerformPress()
{
    if (!m_configuration)
        return false;
    activate();
    return true;
}

QStringList AudioStoryPlanDragView::accessibilityActionNames() const
{
    QStringList names;
    if (m_configuration && m_configuration->canMoveUp)
        names.append(m_configuration->moveUpTitle);
    if (m_configuration && m_configuration->canMoveDown)
        names.append(m_configuration->moveDownTitle);
    return names;
}

// The move permissions are checked again here, so a name obtained before the row lost that move is
// refused.
bool AudioStoryPlanDragView::performAccessibilityAction(const QString &name)
{
    if (!m_configuration)
        return false;
    if (m_configuration->canMoveUp && name == m_configuration->moveUpTitle) {
        performMove(-1);
        return true;
    }
    if (m_configuration->canMoveDown && name == m_configuration->moveDownTitle) {
        performMove(+1);
        return true;
    }
    return false;
}

void AudioStoryPlanDragView::itemChange(ItemChange change, const ItemChangeData &value)
{
    // The window is null when the item leaves a scene, and then there is nothing to reinstall for.
    if (change == ItemSceneChange && value.window)
        installStoryPlanAccessibility();
    QQuickItem::itemChange(change, value);
}

void AudioStoryPlanDragView::mousePressEvent(QMouseEvent *event)
{
    forceActiveFocus(Qt::MouseFocusReason);
    m_mouseDownPoint = event->position();
    setDragging(false);
    event->accept();
}

void AudioStoryPlanDragView::mouseMoveEvent(QMouseEvent *event)
{
    beginDragFrom(event->position());
    event->accept();
}

void AudioStoryPlanDragView::mouseReleaseEvent(QMouseEvent *event)
{
    // Decided before the press is cleared, since the result depends on it. After a drag,
    // endDragFeedback() has already removed the press, so the release does not also activate the
    // row.
    const bool activates =
        m_mouseDownPoint && !m_isDragging && insideBounds(event->position(), width(), height());
    m_mouseDownPoint.reset();
    if (activates)
        activate();
    event->accept();
}

void AudioStoryPlanDragView::mouseUngrabEvent()
{
    // Another item took the pointer: no release will come for this press.
    if (!m_isDragging)
        m_mouseDownPoint.reset();
}

void AudioStoryPlanDragView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Space) {
        if (m_configuration)
            activate();
        event->accept();
        return;
    }
    QQuickItem::keyPressEvent(event);
}

void AudioStoryPlanDragView::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void AudioStoryPlanDragView::dragMoveEvent(QDragMoveEvent *event)
{
    if (updateDropTarget(event->mimeData(), insertsAfter(event->position()))) {
        // accept() keeps the action set here, whereas acceptProposedAction() would put the
        // source's proposal back.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void AudioStoryPlanDragView::dragLeaveEvent(QDragLeaveEvent *event)
{
    clearDropTarget();
    event->accept();
}

void AudioStoryPlanDragView::dropEvent(QDropEvent *event)
{
    if (acceptDrop(event->mimeData(), insertsAfter(event->position()))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void AudioStoryPlanDragView::activate()
{
    if (!m_configuration)
        return;
    // The local copy hides the method of the same name, so the call below runs the closure and
    // does not recurse.
    const auto activate = m_configuration->activate;
    if (activate)
        activate();
    Q_EMIT activated();
}

void AudioStoryPlanDragView::setDragging(bool dragging)
{
    if (m_isDragging == dragging)
        return;
    m_isDragging = dragging;
    Q_EMIT isDraggingChanged();
}

void AudioStoryPlanDragView::setDropAfter(std::optional<bool> after)
{
    if (m_dropAfter == after)
        return;
    m_dropAfter = after;
    Q_EMIT dropAfterChanged();
}

void AudioStoryPlanDragView::reportDestination(std::optional<bool> after)
{
    if (!m_configuration)
        return;
    const auto destinationChanged = m_configuration->destinationChanged;
    if (destinationChanged)
        destinationChanged(after);
    // An invalid QVariant tells QML that there is no side, which differs from false, the side
    // before the row.
    Q_EMIT destinationReported(after ? QVariant(*after) : QVariant());
}

void AudioStoryPlanDragView::reportDrag(bool dragging)
{
    if (!m_configuration)
        return;
    const auto dragChanged = m_configuration->dragChanged;
    if (dragChanged)
        dragChanged(dragging);
    Q_EMIT dragStateReported(dragging);
}

} // namespace tavlin
