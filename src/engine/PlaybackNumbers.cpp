#include "engine/PlaybackNumbers.h"

#include <QFile>

#include <sys/stat.h>

#include <cmath>
#include <limits>

namespace tavlin {

namespace {

double unitInLastPlace(double value)
{
    const double magnitude = std::fabs(value);
    if (!std::isfinite(magnitude))
        return magnitude;
    return std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
}

} // namespace

bool isApproximatelyEqual(double a, double b, double tolerance)
{
    if (std::isnan(a) || std::isnan(b) || std::isnan(tolerance))
        return false;
    const double ulp = std::max({unitInLastPlace(a), unitInLastPlace(b), unitInLastPlace(tolerance)});
    return std::fabs(a - b) <= tolerance + 4 * ulp;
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
