#pragma once

#include "support/ContrastRatio.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <cmath>
#include <cstdlib>

namespace tavlin::test {

// One text of the window as a frame shows it: its colour (with the opacity of the items it sits in),
// the colour most of its rectangle shows (the ground behind the letters) and their contrast.
struct TextOnGround
{
    QString name; // the object name of the text or of its nearest named ancestor, with its type
    QString text;
    QColor color;
    QColor ground;
    double ratio = 0;
    QRectF rect; // in the window
};

namespace text_ground_scan {

inline bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

inline QColor over(const QColor &color, double opacity, const QColor &ground)
{
    const double a = std::clamp(color.alphaF() * opacity, 0.0, 1.0);
    return QColor::fromRgbF(float(color.redF() * a + ground.redF() * (1 - a)),
                            float(color.greenF() * a + ground.greenF() * (1 - a)),
                            float(color.blueF() * a + ground.blueF() * (1 - a)));
}

inline int distance(QRgb a, const QColor &b)
{
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue());
}

inline QString nameOf(const QQuickItem *item)
{
    QString type = QString::fromLatin1(item->metaObject()->className());
    type = type.section(u"_QML"_qs, 0, 0);
    for (const QQuickItem *named = item; named; named = named->parentItem())
        if (!named->objectName().isEmpty())
            return named->objectName() + u" ("_qs + type + u')';
    return type;
}

inline void scan(QQuickItem *item, QRectF clip, double opacity, const QImage &frame, QList<TextOnGround> &out)
{
    if (!item->isVisible())
        return;
    opacity *= item->opacity();
    if (opacity < 0.05)
        return;
    const QRectF frameRect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (item->clip())
        clip &= frameRect;
    if (isText(item)) {
        const QString text = item->property("text").toString().trimmed();
        const QRectF area =
            item->mapRectToScene(item->inherits("QQuickText") ? item->boundingRect()
                                                               : QRectF(0, 0, item->width(), item->height())) &
            clip;
        const double scale = frame.devicePixelRatio();
        const QRect pixels = QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect() & frame.rect();
        if (!text.isEmpty() && pixels.width() > 2 && pixels.height() > 4) {
            QHash<QRgb, int> counts;
            for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                for (int x = pixels.left(); x <= pixels.right(); ++x)
                    ++counts[frame.pixel(x, y) | 0xff000000u];
            QRgb ground = 0;
            int most = 0;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                if (it.value() > most)
                    most = it.value(), ground = it.key();
            const QColor groundColor = QColor::fromRgb(ground);
            const QColor color = over(item->property("color").value<QColor>(), opacity, groundColor);
            // A text drawn over by something else (a sheet, a dimmer) shows none of its own colour.
            int nearest = 3 * 255;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                nearest = std::min(nearest, distance(it.key(), color));
            const double share = double(most) / double(pixels.width() * pixels.height());
            if (nearest <= 36 && share >= 0.4 && color != groundColor)
                out.append({nameOf(item), text.left(60), color, groundColor, contrastRatio(color, groundColor),
                            area});
        }
    }
    for (QQuickItem *child : item->childItems())
        scan(child, clip, opacity, frame, out);
}

} // namespace text_ground_scan

// Every text that the frame of window shows, on the ground behind it.
inline QList<TextOnGround> textsOnTheirGrounds(QQuickWindow *window, const QImage &frame)
{
    QList<TextOnGround> texts;
    if (window && window->contentItem())
        text_ground_scan::scan(window->contentItem(), QRectF(QPointF(), window->size()), 1.0, frame, texts);
    return texts;
}

} // namespace tavlin::test
