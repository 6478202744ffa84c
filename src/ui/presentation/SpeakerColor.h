#pragma once

#include "ui/presentation/TavlinTheme.h"

#include <QColor>
#include <QStringView>

namespace tavlin {

// The palette slot of a speaker label, 0 to 11: a fixed hash of the trimmed label, so a speaker keeps
// one colour everywhere and on every launch without anything stored.
int speakerPaletteIndex(QStringView label);

// An OKLCH colour (hue in degrees) as an opaque sRGB colour, channels clamped to 0...1.
QColor oklchColor(double lightness, double chroma, double hue);

// The speaker's colour from the dark table for `dark`, from the light one otherwise.
QColor speakerColor(QStringView label, TavlinTheme colorScheme);

} // namespace tavlin
