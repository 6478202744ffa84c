#pragma once

#include "core/Cancellation.h"

#include <QCoro/QCoroTask>

#include <stop_token>

class QNetworkReply;

namespace tavlin {

// Waits until reply has finished and yields it. When stop is requested first (or already
// was), the reply is aborted and the wait fails with `cancelled`; a reply that finished
// because it was aborted while stop was requested also counts as cancelled, never as a
// transport error. A null reply, or one destroyed while waiting, fails with `cancelled` too:
// nothing is left to report. The caller keeps ownership of the reply.
QCoro::Task<Cancellable<QNetworkReply *>> awaitReply(QNetworkReply *reply, std::stop_token stop);

} // namespace tavlin
