#pragma once

#include "ui/presentation/TavlinTheme.h"

#include <QColor>
#include <QStringView>

namespace tavlin {

// The scripts stage's named colours. The light ones are parsed once, on first use and safely from
// any thread, and kept for the life of the process; their dark partners are parsed at each use.
const QColor &lightInk();         // "#272727", dark "#F8F8F4"
const QColor &lightAccent();      // "#D97757", dark "#FFAA8B"
const QColor &lightAccentWash();  // "#F8EBE9", dark "#4A2A22"
const QColor &lightWarning();     // "#9A6700", dark "#F5C86A"
const QColor &lightWarningWash(); // "#FFF7D6", dark "#493719"
const QColor &lightError();       // "#B76E68", dark "#FF9A8E"

QColor versionsInk(TavlinTheme theme);
QColor versionsAccent(TavlinTheme theme);
QColor versionsAccentWash(TavlinTheme theme);
QColor versionsWarning(TavlinTheme theme);
QColor versionsWarningWash(TavlinTheme theme);
QColor versionsError(TavlinTheme theme);

// The colour of `dark` in the dark theme and of `light` otherwise, each parsed by colorFromHex.
QColor themedHex(TavlinTheme theme, QStringView light, QStringView dark);

} // namespace tavlin
