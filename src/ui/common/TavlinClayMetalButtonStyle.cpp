/*
 * Supplies a button's look for its state and the colours, phase and outline of its turning ring.
 * The phase follows from the time passed in, so calls with the same time and flags agree without
 * shared animation state. The outline is SVG path text that ringPath() joins from two rounded
 * rectangles.
 */
#include "ui/common/TavlinClayMetalButtonStyle.h"

#include "ui/presentation/TavlinThemePalette.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

QString number(qreal value)
{
    // Fixed notation with a point in any locale, as path text requires: 1.5 gives "1.500".
    return QString::number(value, 'f', 3);
}

// A closed rounded rectangle, clockwise from the top edge.
QString roundedRectangle(qreal x, qreal y, qreal width, qreal height, qreal radius)
{
    width = std::max<qreal>(width, 0);
    height = std::max<qreal>(height, 0);
    // Half the shorter side is the largest radius that fits: 40 by 20 with radius 15 gets 10.
    // Negative sizes are raised to 0 first, since std::clamp needs an upper bound no lower than
    // its lower one.
    const qreal r = std::clamp<qreal>(radius, 0, std::min(width, height) / 2);
    const QString arc = QStringLiteral(" A%1 %1 0 0 1 ").arg(number(r));
    return QStringLiteral("M") + number(x + r) + u' ' + number(y) + QStringLiteral(" L") +
           number(x + width - r) + u' ' + number(y) + arc + number(x + width) + u' ' + number(y + r) +
           QStringLiteral(" L") + number(x + width) + u' ' + number(y + height - r) + arc +
           number(x + width - r) + u' ' + number(y + height) + QStringLiteral(" L") + number(x + r) + u' ' +
           number(y + height) + arc + number(x) + u' ' + number(y + height - r) + QStringLiteral(" L") +
           number(x) + u' ' + number(y + r) + arc + number(x + r) + u' ' + number(y) + QStringLiteral(" Z");
}

} // namespace

TavlinClayMetalButtonLook TavlinClayMetalButtonLook::make(bool isEnabled, bool isHovered, bool reducesMotion)
{
    TavlinClayMetalButtonLook look;
    if (!isEnabled) {
        look.animates = false;
        look.glowOpacity = 0.12;
        look.edgeOpacity = 0.3;
        look.faceOpacity = 0.55;
        look.titleOpacity = 0.68;
        return look;
    }
    look.animates = !reducesMotion;
    if (isHovered) {
        look.glowWidth = 3;
        look.glowBlur = 11;
        look.glowOpacity = 0.48;
        // Reduced motion drops the lift but keeps the stronger glow, so hovering still shows.
        look.lift = reducesMotion ? 0 : 2;
        look.z = 1;
    }
    return look;
}

QList<QColor> TavlinClayMetalButtonStyle::ringColors()
{
    // Cyan, indigo, pink, amber, and cyan again to close the turn.
    QList<QColor> colors;
    for (const QStringView hex : {u"#67E8F9", u"#818CF8", u"#F0ABFC", u"#FDE68A", u"#67E8F9"})
        colors.append(colorFromHex(hex));
    return colors;
}

qreal TavlinClayMetalButtonStyle::ringPhase(const QDateTime &now, bool isEnabled, bool reducesMotion)
{
    if (!isEnabled || reducesMotion)
        return 0;
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    const double t = double(reference.msecsTo(now)) / 1000.0;
    // The fraction of an 8-second turn: 20 seconds after the reference gives 4 / 8 = 0.5. fmod
    // keeps the sign, so earlier times give 0 or a negative phase.
    return std::fmod(t, 8.0) / 8.0;
}

qreal TavlinClayMetalButtonStyle::ringPhaseAt(double msecsSinceEpoch, bool isEnabled, bool reducesMotion)
{
    return ringPhase(QDateTime::fromMSecsSinceEpoch(qint64(msecsSinceEpoch), QTimeZone::utc()), isEnabled,
                     reducesMotion);
}

QString TavlinClayMetalButtonStyle::ringPath(qreal width, qreal height, qreal cornerRadius, qreal lineWidth,
                                             qreal outset)
{
    // The line is centred on the outset: width 2 at outset 3 puts the edges 4 and 2 outside the
    // button, so a button 100 wide gets an outer outline 108 wide.
    const qreal half = lineWidth / 2;
    const qreal outer = outset + half;
    const qreal inner = outset - half;
    // Both outlines run clockwise, so the middle stays open only under the odd-even fill rule. The
    // radii change with the edges to keep the ring evenly wide round the corners.
    return roundedRectangle(-outer, -outer, width + 2 * outer, height + 2 * outer, cornerRadius + outer) +
           u' ' +
           roundedRectangle(-inner, -inner, width + 2 * inner, height + 2 * inner,
                            std::max<qreal>(cornerRadius + inner, 0));
}

} // namespace tavlin
