#pragma once

#include "ui/presentation/TavlinTheme.h"

#include <QColor>

namespace tavlin {

// The tints a status line or banner is drawn in: the system's orange and green, or the secondary
// text colour.
enum class StatusTint { secondary, orange, green };

QColor statusTintColor(StatusTint tint, TavlinTheme theme);

} // namespace tavlin
