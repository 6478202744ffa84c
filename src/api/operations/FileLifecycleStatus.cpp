/*
 * Maps a file's status word to a FileLifecycleStatus by comparing whole texts in turn. "Ready",
 * "ready " and an empty text match none of them and end as unknown.
 */
#include "api/operations/FileLifecycleStatus.h"

namespace tavlin {

FileLifecycleStatus fileLifecycleStatus(QStringView serverValue)
{
    using S = FileLifecycleStatus;
    if (serverValue == u"pending")
        return S::pending;
    if (serverValue == u"uploaded")
        return S::uploaded;
    if (serverValue == u"processing")
        return S::processing;
    if (serverValue == u"ready" || serverValue == u"completed")
        return S::ready;
    if (serverValue == u"degraded")
        return S::degraded;
    if (serverValue == u"failed")
        return S::failed;
    return S::unknown;
}

} // namespace tavlin
