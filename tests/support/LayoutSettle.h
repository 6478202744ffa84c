#pragma once

#include "support/TestTime.h"

#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QTest>

namespace tavlin::test {

namespace detail {

// Where every shown item stands in its parent and how large it is: what a layout, a flick or a
// slide moves, and not what a spinner's turning does.
inline void collectPlaces(QQuickItem *item, QList<QRectF> &places)
{
    if (!item || !item->isVisible())
        return;
    places.append(QRectF(item->position(), item->size()));
    for (QQuickItem *child : item->childItems())
        collectPlaces(child, places);
}

} // namespace detail

// Draws the window's frames until two in a row find every shown item where the frame before left
// it: what was waiting to be laid out, a list's new delegates, a scroll's or a slide's motion have
// come to rest. A window is polished before each frame it draws, so this waits for the layout
// itself, however slow the machine, instead of for a time. False when no frame came or the items
// never stood still within boundMs (scaled like every wait of the tests). With watched, only where
// that item stands in the window and how large it is count: a window with something always in
// motion elsewhere (a progress bar's sweep) still settles around it.
inline bool settleLayout(QQuickWindow *window, QQuickItem *watched = nullptr, int boundMs = 10000)
{
    if (!window)
        return false;
    int drawn = 0;
    const QMetaObject::Connection counting =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&drawn] { ++drawn; });
    QList<QRectF> before;
    bool settled = false;
    bool drawing = true;
    const bool ended = QTest::qWaitFor(
        [&] {
            const int next = drawn + 1;
            window->update();
            if (!QTest::qWaitFor([&] { return drawn >= next; }, boundMs)) {
                drawing = false;
                return true;
            }
            QQuickItem *root = window->contentItem();
            while (root && root->parentItem())
                root = root->parentItem();
            QList<QRectF> now;
            if (watched)
                now.append(watched->mapRectToScene(QRectF(QPointF(), watched->size())));
            else
                detail::collectPlaces(root, now);
            settled = !before.isEmpty() && now == before;
            before = std::move(now);
            return settled;
        },
        boundMs);
    QObject::disconnect(counting);
    if (!drawing)
        qWarning("the window drew no frame while its layout was awaited");
    else if (!ended || !settled)
        qWarning("the window's items were still moving after %d frames", drawn);
    return ended && drawing && settled;
}

} // namespace tavlin::test
