#pragma once

#include <QUrl>

namespace tavlin {

// |a - b| <= tolerance + 4 units in the last place of the largest of a, b and tolerance;
// false when a is infinite or NaN, or when b or the tolerance is NaN.
bool isApproximatelyEqual(double a, double b, double tolerance);

// A local file that is a regular file and not a symbolic link; false when it cannot be
// examined.
bool isRegularNonSymlinkFileURL(const QUrl &url);

} // namespace tavlin
