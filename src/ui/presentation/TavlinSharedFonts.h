#pragma once

#include <QFont>

namespace tavlin {

// Fonts of the system typeface that several screens share, sized in points (one point is one logical
// pixel). Each is built once, on first use, and then shared; main thread only.
const QFont &font12Medium();
const QFont &font13Semibold();
const QFont &font15Regular(); // the typeface's default weight

} // namespace tavlin
