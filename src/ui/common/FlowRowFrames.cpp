#include "ui/common/FlowRowFrames.h"

#include <algorithm>

namespace tavlin {

QList<QRectF> flowRowFrames(const QList<QSizeF> &sizes, double width, double spacing)
{
    QList<QRectF> frames;
    frames.reserve(sizes.size());
    double x = 0;
    double y = 0;
    double rowHeight = 0;
    for (const QSizeF &size : sizes) {
        // The first item of a row never moves down, however wide it is.
        if (x > 0 && x + size.width() > width) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        const QRectF frame(x, y, std::min(size.width(), width), size.height());
        frames.append(frame);
        rowHeight = std::max(rowHeight, size.height());
        x += frame.width() + spacing;
    }
    return frames;
}

} // namespace tavlin
