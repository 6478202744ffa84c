#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

namespace tavlin {

// Lays items of the given sizes out in rows from the top left: an item that would cross `width`
// starts a new row `spacing` below the tallest item of the row before, unless it is the first of
// its row; no item is wider than `width`.
QList<QRectF> flowRowFrames(const QList<QSizeF> &sizes, double width, double spacing);

} // namespace tavlin
