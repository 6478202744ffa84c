#pragma once

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// What the manual-scroll decision needs to know of one input event; rectangles and the location
// are in the observer's window coordinates.
struct AudioTranscriptManualScrollEvent
{
    enum class Kind { scrollWheel, leftMouseDown, keyDown, other };
    // Where keyboard focus lies when a key is pressed.
    enum class Focus { none, editableText, scrollView, elsewhere };

    Kind kind = Kind::other;
    bool sameWindow = false; // the event's window is the observer's
    bool hasWindow = false;
    std::optional<QRectF> scrollViewFrame; // absent without an enclosing scroll view
    double deltaX = 0;
    double deltaY = 0;
    QPointF location;
    std::optional<QRectF> verticalScroller;
    std::optional<QRectF> horizontalScroller;
    int key = 0; // Qt::Key
    Focus focus = Focus::none;
};

// Notices the user scrolling the transcript by hand: a wheel over the list, a click on one of its
// scrollers, or a navigation key while the list has focus. Installed on the application while the
// item is in a window; it observes input and never consumes it.
class AudioTranscriptManualScrollObserver : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *scrollView READ scrollView WRITE setScrollView NOTIFY scrollViewChanged)
    Q_PROPERTY(
        QQuickItem *verticalScroller READ verticalScroller WRITE setVerticalScroller NOTIFY scrollersChanged)
    Q_PROPERTY(QQuickItem *horizontalScroller READ horizontalScroller WRITE setHorizontalScroller NOTIFY
                   scrollersChanged)
    Q_PROPERTY(bool monitoring READ isMonitoring NOTIFY monitoringChanged)

public:
    explicit AudioTranscriptManualScrollObserver(QQuickItem *parent = nullptr);
    ~AudioTranscriptManualScrollObserver() override;

    static bool isManualScroll(const AudioTranscriptManualScrollEvent &event);

    QQuickItem *scrollView() const { return m_scrollView; }
    void setScrollView(QQuickItem *scrollView);
    QQuickItem *verticalScroller() const { return m_verticalScroller; }
    void setVerticalScroller(QQuickItem *scroller);
    QQuickItem *horizontalScroller() const { return m_horizontalScroller; }
    void setHorizontalScroller(QQuickItem *scroller);
    bool isMonitoring() const { return m_monitoring; }

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void manualScroll();
    void scrollViewChanged();
    void scrollersChanged();
    void monitoringChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void setMonitoring(bool monitoring);
    AudioTranscriptManualScrollEvent describe(QWindow *window, QEvent *event) const;

    QPointer<QQuickItem> m_scrollView;
    QPointer<QQuickItem> m_verticalScroller;
    QPointer<QQuickItem> m_horizontalScroller;
    bool m_monitoring = false;
};

} // namespace tavlin
