/*
 * Measures contrast from the relative luminance of two colours and picks or adjusts text colours
 * to reach `minimumTextContrast`. The choosers all go through `contrastRatio`, which ignores
 * alpha, so a translucent colour has to be flattened with `composited` before it is measured. No
 * state is kept between calls.
 */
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
    // The order of the arguments does not matter. Equal colours give 1, black and white give 1.05
    // / 0.05 = 21, and the 0.05 keeps the divisor above zero.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor textColorOnFill(const QColor &fill)
{
    static const QColor white(Qt::white);
    static const QColor ink(0x21, 0x1d, 0x1b);
    // White wins whenever it passes, even where the ink would contrast more.
    return contrastRatio(white, fill) >= minimumTextContrast ? white : ink;
}

QColor composited(const QColor &top, const QColor &ground)
{
    const QColor a = top.toRgb();
    const QColor b = ground.toRgb();
    const float alpha = a.alphaF();
    // The result is opaque and the ground's own alpha is ignored: white at alpha 0.5 over black
    // gives 0.5 in each channel.
    return QColor::fromRgbF(a.redF() * alpha + b.redF() * (1 - alpha),
                            a.greenF() * alpha + b.greenF() * (1 - alpha),
                            a.blueF() * alpha + b.blueF() * (1 - alpha));
}

QColor readableTextColor(const QColor &color, const QColor &ground)
{
    if (contrastRatio(color, ground) >= minimumTextContrast)
        return color;
    // Away from the ground: the side of black or white that has the more contrast with it.
    const bool darker = contrastRatio(QColor(Qt::black), ground) >= contrastRatio(QColor(Qt::white), ground);
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    color.toHsl().getHslF(&hue, &saturation, &lightness, &alpha);
    // The first passing step is returned, so the lightness changes as little as the steps allow.
    // From 0.4, step 50 gives 0.3 when darkening and 0.55 when lightening.
    for (int step = 1; step <= 200; ++step) {
        const float shifted = darker ? lightness * float(200 - step) / 200.0f
                                     : lightness + (1.0f - lightness) * float(step) / 200.0f;
        const QColor candidate = QColor::fromHslF(hue, saturation, shifted, alpha).toRgb();
        if (contrastRatio(candidate, ground) >= minimumTextContrast)
            return candidate;
    }
    return darker ? QColor(Qt::black) : QColor(Qt::white);
}

QColor readableTextColor(const QColor &color, std::initializer_list<QColor> grounds)
{
    // Moving away from the ground the colour reads worst on moves it away from the others too.
    const QColor *worst = nullptr;
    for (const QColor &ground : grounds)
        if (!worst || contrastRatio(color, ground) < contrastRatio(color, *worst))
            worst = &ground;
    // An empty list leaves the colour unchanged.
    return worst ? readableTextColor(color, *worst) : color;
}

} // namespace tavlin
