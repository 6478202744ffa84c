/*
 * Turns a status tint and a theme into a colour, with fixed values for orange and green.
 */
#include "ui/presentation/StatusTint.h"

#include "ui/presentation/TavlinThemePalette.h"

namespace tavlin {

QColor statusTintColor(StatusTint tint, TavlinTheme theme)
{
    const bool dark = theme == TavlinTheme::dark;
    switch (tint) {
    case StatusTint::orange:
        return colorFromHex(dark ? u"#ff9f0a" : u"#ff9500");
    case StatusTint::green:
        return colorFromHex(dark ? u"#32d74b" : u"#28cd41");
    // Leaves the switch for the shared ending, where the theme's primary text colour is drawn at
    // 60 percent opacity.
    case StatusTint::secondary:
        break;
    }
    QColor secondary = colorFromHex(TavlinThemePalette::palette(theme).primaryText);
    secondary.setAlphaF(0.6F);
    return secondary;
}

} // namespace tavlin
