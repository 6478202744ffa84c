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
    const QColor cardFill = dark ? QColor::fromRgbF(0.12f, 0.12f, 0.12f, 1) : colorFromHex(palette.canvas);
    // The card's fill, or the window's surface where that has less contrast with the accent.
    const QColor surface = colorFromHex(palette.surface);
    const QColor inkGround =
        contrastRatio(generationAccentColor(), surface) < contrastRatio(generationAccentColor(), cardFill)
            ? surface
            : cardFill;
    return {
        .accent = generationAccentColor(),
        .accentText = textColorOnFill(generationAccentColor()),
        .accentInk = readableTextColor(generationAccentColor(), inkGround),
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
