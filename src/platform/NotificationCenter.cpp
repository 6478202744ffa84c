/*
 * Builds the one shared center on the first call and returns that same object afterwards.
 */
#include "platform/NotificationCenter.h"

namespace tavlin {

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

} // namespace tavlin
