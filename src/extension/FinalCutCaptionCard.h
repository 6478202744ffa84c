#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace tavlin::fcp {

// The rounded card of the panel's drop and drag areas with its caption centred inside: drawn in
// the accent and label colours when active, in the separator and secondary label colours when not.
void drawCaptionCard(QPainter &painter, const QString &caption, bool enabled, const QRectF &rect);

} // namespace tavlin::fcp
