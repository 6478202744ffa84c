/*
 * Builds the colours the generation views share for one theme: the accent stays the same in both
 * themes, the card fill and the warning switch between dark and light, and the rest comes from hex
 * values in the theme's palette.
 */
#include "ui/generation/ScenarioGenerationColors.h"

#include "ui/presentation/TavlinTextContrast.h"
#include "ui/presentation/TavlinThemePalette.h"

namespace tavlin {

QColor generationAccentColor()
{
    static const QColor accent = QColor::fromRgbF(0.85f, 0.47f, 0.34f, 1);
    return accent;
}

ScenarioGenerationColors ScenarioGenerationColors::make(TavlinTheme theme)
{
    const TavlinThemePalette &palette = TavlinThemePalette::palette(theme);
    const bool dark = theme == TavlinTheme::dark;
    const QColor primary = colorFromHex(palette.primaryText);
    // Worked out before the return because the accent ink is chosen against this fill as well as
    // the palette's surface.
    const QColor cardFill = dark ? QColor::fromRgbF(0.12f, 0.12f, 0.12f, 1) : colorFromHex(palette.canvas);
    return {
        .accent = generationAccentColor(),
        .accentText = textColorOnFill(generationAccentColor()),
        .accentInk = readableTextColor(generationAccentColor(), {cardFill, colorFromHex(palette.surface)}),
        .cardFill = cardFill,
        .cardOutline = withOpacity(primary, 0.12),
        .primaryText = primary,
        .secondaryText = colorFromHex(palette.secondaryText),
        .tertiaryText = colorFromHex(palette.tertiaryText),
        // The system orange of each appearance.
        .warning = dark ? QColor(255, 159, 10) : QColor(255, 149, 0),
        .dark = dark,
    };
}

} // namespace tavlin
