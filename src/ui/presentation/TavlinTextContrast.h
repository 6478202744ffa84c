#pragma once

#include <QColor>
#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

#include <initializer_list>

namespace tavlin {

// The smallest contrast a text may have on what lies behind it.
inline constexpr double minimumTextContrast = 4.5;

// The contrast of two colours as their relative luminances give it (sRGB, alpha ignored): from 1
// (equal luminance) to 21 (black on white).
double contrastRatio(const QColor &first, const QColor &second);

// The title colour for a button filled with `fill`: white where white reaches the minimum contrast
// on it, else the dark ink of the accent buttons ("#211d1b"), which reaches it on every fill the
// accents use in either theme.
QColor textColorOnFill(const QColor &fill);

// `color` as a text on `ground`: unchanged where it reaches the minimum contrast, else the same hue
// made darker (on a light ground) or lighter (on a dark one) just enough to reach it.
QColor readableTextColor(const QColor &color, const QColor &ground);
// The same for a text that may lie on any of `grounds` (all light or all dark).
QColor readableTextColor(const QColor &color, std::initializer_list<QColor> grounds);

// `top` drawn over the opaque `ground`, as one opaque colour.
QColor composited(const QColor &top, const QColor &ground);

// textColorOnFill for the views.
class TavlinTextContrast : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static QColor textOn(const QColor &fill) { return textColorOnFill(fill); }
};

} // namespace tavlin
