/*
 * Derives the button's colours, opacities, offset and scale from a palette and four state flags.
 * presentation() resolves the theme text to a palette and passes it to make(), which changes only
 * what differs from the fields' defaults.
 */
#include "ui/common/TavlinAuthPrimaryButtonStyle.h"

#include "ui/presentation/TavlinTheme.h"

namespace tavlin {

TavlinAuthPrimaryButtonPresentation
TavlinAuthPrimaryButtonPresentation::make(const TavlinThemePalette &palette, bool isEnabled, bool isHovered,
                                          bool isPressed, bool isFocused)
{
    TavlinAuthPrimaryButtonPresentation look;
    look.backgroundHex = palette.knockout;
    look.foregroundHex = palette.knockoutText;
    look.outlineHex = palette.strongBorder;
    // The early return keeps focus, press and hover out of the disabled look, whose offset and
    // scale stay at rest.
    if (!isEnabled) {
        look.backgroundOpacity = 0.42;
        look.foregroundOpacity = 0.68;
        look.outlineOpacity = 0.35;
        look.shadowOpacity = 0;
        return look;
    }
    // Focus affects only the outline, so it combines with either pointer state.
    look.outlineOpacity = isFocused ? 1 : 0.45;
    if (isPressed) {
        look.shadowOpacity = 0.08;
        look.verticalOffset = 1;
        look.scale = 0.985;
    } else if (isHovered) {
        look.shadowOpacity = 0.2;
        look.verticalOffset = -1;
    }
    return look;
}

QColor TavlinAuthPrimaryButtonPresentation::withOpacity(const QString &hex, double opacity)
{
    // The qualified name is needed: the member of the same name would otherwise hide the function
    // that takes a colour.
    return tavlin::withOpacity(colorFromHex(hex), opacity);
}

TavlinAuthPrimaryButtonPresentation TavlinAuthPrimaryButtonStyle::presentation(const QString &theme,
                                                                               bool isEnabled, bool isHovered,
                                                                               bool isPressed, bool isFocused)
{
    return TavlinAuthPrimaryButtonPresentation::make(
        TavlinThemePalette::palette(themeFromRawValue(theme).value_or(TavlinTheme::light)), isEnabled,
        isHovered, isPressed, isFocused);
}

} // namespace tavlin
