#pragma once

#include "core/WorkProgress.h"
#include "media/LocalMediaResolver.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <stop_token>

namespace tavlin {

// Binds again, where it was found, each asset whose file changed there since it was found: its
// binding went stale because the editor put the original back under its name, or saved the file
// anew, and the file at that place is the one the timeline names. An asset whose binding holds,
// or that has none, is left as it is. True when one was bound again and none failed. Reports a
// step per asset looked at.
QCoro::Task<bool> rebindChangedSources(LocalMediaResolver resolver, QList<TimelineAssetID> assets,
                                       std::stop_token stop, WorkProgress steps = {});

} // namespace tavlin
