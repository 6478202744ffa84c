/*
 * Gives longer tool tips more time: 150 characters stay 12 seconds.
 */
#include "ui/presentation/TavlinToolTipTiming.h"

#include <algorithm>

namespace tavlin {

int toolTipReadingMilliseconds(const QString &text)
{
    return 10000 + 40 * int(std::max<qsizetype>(0, text.size() - 100));
}

} // namespace tavlin
