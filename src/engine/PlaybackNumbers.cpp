#include "engine/PlaybackNumbers.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavlin {

namespace {

// 2^(exponent - 52) for a normal value; the smallest subnormal for zero and subnormals.
double unitInLastPlace(double value)
{
    if (std::fpclassify(value) != FP_NORMAL)
        return std::numeric_limits<double>::denorm_min();
    return std::ldexp(1.0, std::ilogb(value) - std::numeric_limits<double>::digits + 1);
}

} // namespace

bool isApproximatelyEqual(double a, double b, double tolerance)
{
    // An infinite or NaN b or tolerance adds no unit; such an a equals nothing.
    if (!std::isfinite(a))
        return false;
    double unit = unitInLastPlace(a);
    if (std::isfinite(b))
        unit = std::max(unit, unitInLastPlace(b));
    if (std::isfinite(tolerance))
        unit = std::max(unit, unitInLastPlace(tolerance));
    return std::fabs(a - b) <= tolerance + 4 * unit;
}

bool isRegularNonSymlinkFileURL(const QUrl &url)
{
    if (!url.isValid() || !url.isLocalFile())
        return false;
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    if (path.isEmpty())
        return false;
    struct stat status
    {
    };
    if (::lstat(path.constData(), &status) != 0)
        return false;
    return S_ISREG(status.st_mode);
}

} // namespace tavlin
