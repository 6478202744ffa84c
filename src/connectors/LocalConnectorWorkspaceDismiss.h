#pragma once

#include "connectors/LocalConnectorRequest.h"
#include "connectors/LocalConnectorWorkspace.h"

#include <QCoro/QCoroTask>

#include <stop_token>

namespace tavlin {

// The sheet's dismiss action: waits in 10 ms steps while a refresh cycle runs, then, unless
// another operation holds `busy` or the request is no longer offered, removes the request from
// the offer for good under `busy`. Never fails; a write failure becomes the workspace's message
// and leaves its lists unchanged.
QCoro::Task<void> dismissIncomingTimeline(LocalConnectorWorkspace *workspace, LocalConnectorRequest request,
                                          std::stop_token stop = {});

} // namespace tavlin
