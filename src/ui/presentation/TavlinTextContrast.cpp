#include "ui/presentation/TavlinTextContrast.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &first, const QColor &second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor textColorOnFill(const QColor &fill)
{
    static const QColor white(Qt::white);
    static const QColor ink(0x21, 0x1d, 0x1b);
    return contrastRatio(white, fill) >= minimumTextContrast ? white : ink;
}

} // namespace tavlin
