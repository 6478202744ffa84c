#pragma once

#include "ui/presentation/TavlinWebsiteIconRole.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>

#include <map>

class QPainter;
class QPainterPath;

namespace tavlin {

// One drawing element of an icon: its SVG element name ("path", "circle", "rect", "polyline" or "line")
// and its attributes, each value exactly as written in SVG.
struct TavlinIconNode
{
    QString kind;
    QMap<QString, QString> attributes;

    bool operator==(const TavlinIconNode &) const = default;
};

using TavlinIconTable = std::map<TavlinWebsiteIconRole, QList<TavlinIconNode>>;

// Every icon's nodes in drawing order, on a 24 × 24 grid (origin top left, y downwards). Built once, on first
// use from any thread, and never changed afterwards.
const TavlinIconTable &websiteIconTable();

// A node's geometry in design units. Numbers are read in the "C" locale from the whole attribute text, and a
// missing or unreadable one counts as 0. A rect is rounded only when rx > 0 (ry defaults to rx); a polyline
// needs at least one point pair and ignores an unpaired last number; an unknown kind gives an empty path.
QPainterPath iconNodeGeometry(const TavlinIconNode &node);

// Draws the icon in design units: the caller has set a transformation that maps the 24-unit grid onto its
// box, the pen colour for the strokes and the brush colour for the fills. Every node is stroked two units
// wide with round caps and joins; a node whose "fill" is "currentColor" is filled first, and so is the star
// when the rendering is `fillCurrent`. The painter's state is restored afterwards.
void drawIcon(QPainter &painter, TavlinWebsiteIconRole role, TavlinWebsiteIconRendering rendering);

// Draws the icon into `box` in the given colour: the grid is scaled by the shorter side / 24 and kept at the
// box's top-left corner.
void drawIcon(QPainter &painter, TavlinWebsiteIconRole role, TavlinWebsiteIconRendering rendering,
              const QRectF &box, const QColor &color);

// The icon in black on a transparent square of size × size points at the given device pixel ratio, to be
// tinted by whoever shows it (a mask icon). Its "Description" text is the role's accessibility name.
QImage templateImage(TavlinWebsiteIconRole role, TavlinWebsiteIconRendering rendering, qreal size,
                     qreal devicePixelRatio = 1);

} // namespace tavlin
