#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <optional>
#include <vector>

namespace tavlin {

// What the window that hosts the connector sheet and its screen can show, in points. Absent when
// there is no such window or no known screen; two limits are equal when both fields are.
struct LocalConnectorSheetLimits
{
    std::optional<double> parentContentHeight;
    std::optional<double> screenVisibleHeight;

    bool operator==(const LocalConnectorSheetLimits &) const = default;
};

// The connector sheet's height: 540 for at most one editor found, 740 for two, 860 for more, 160
// more while timelines wait; never above the host window's content height less 60 or the
// screen's visible height less 100 (a limit counts only when finite and positive; a candidate
// below 0 is 0).
double connectorSheetHeight(qint64 editorsFound, bool hasIncoming, const LocalConnectorSheetLimits &limits);

// An invisible item behind the sheet's content that measures the limits of the window it sits in
// and reports each change. It watches that window and the window it hangs from (the transient
// parent, else the parent window): size, screen, visibility and the screen's available area.
// Any number of changes within one turn of the event loop lead to one measurement, and a
// measurement equal to the last one reported is not reported again.
//
// The sheet hands it what it shows (editors found, whether timelines wait) and sizes its content
// by sheetHeight, which follows those and every reported change of the limits.
class LocalConnectorSheetWindowProbe : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int editorsFound READ editorsFound WRITE setEditorsFound NOTIFY inputsChanged)
    Q_PROPERTY(bool hasIncoming READ hasIncoming WRITE setHasIncoming NOTIFY inputsChanged)
    Q_PROPERTY(double sheetHeight READ sheetHeight NOTIFY sheetHeightChanged)

public:
    explicit LocalConnectorSheetWindowProbe(QQuickItem *parent = nullptr);
    ~LocalConnectorSheetWindowProbe() override;

    // Where measurements are reported (besides limitsReported); replaced on every update.
    void setChanged(std::function<void(const LocalConnectorSheetLimits &)> changed);
    // The last reported limits, both absent before the first report; kept while the probe is away
    // from a window.
    const LocalConnectorSheetLimits &limits() const { return m_limits; }

    // The hosting view re-rendered: take the current callback and measure again.
    Q_INVOKABLE void refresh();
    // The sheet is going away: stop observing until the probe enters a window again.
    Q_INVOKABLE void deactivate();

    int editorsFound() const { return m_editorsFound; }
    void setEditorsFound(int count);
    bool hasIncoming() const { return m_hasIncoming; }
    void setHasIncoming(bool hasIncoming);
    // The sheet's height for its content and the last reported limits.
    double sheetHeight() const { return connectorSheetHeight(m_editorsFound, m_hasIncoming, limits()); }

Q_SIGNALS:
    void limitsReported();
    void inputsChanged();
    void sheetHeightChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void enterWindow(QWindow *window);
    void scheduleUpdate();
    void measure();
    void watch(QWindow *window);
    void watchScreens();
    // Runs a change of the inputs or the limits and announces a new height.
    template<typename Change> void changeHeight(Change change);

    std::function<void(const LocalConnectorSheetLimits &)> m_changed;
    std::vector<QMetaObject::Connection> m_observers;
    std::vector<QMetaObject::Connection> m_screenObservers;
    std::vector<QPointer<QWindow>> m_watched;
    QTimer m_pending;
    std::optional<LocalConnectorSheetLimits> m_previous;
    LocalConnectorSheetLimits m_limits;
    bool m_active = true;
    int m_editorsFound = 0;
    bool m_hasIncoming = false;
    QPointer<QWindow> m_window;
};

} // namespace tavlin
