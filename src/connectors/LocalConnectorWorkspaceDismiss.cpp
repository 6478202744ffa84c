/*
 * Polls until no refresh runs, then claims the busy flag and applies one dismissal's result to the
 * workspace, with no suspension between claim and release.
 */
#include "connectors/LocalConnectorIncoming.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "core/Sleep.h"

#include <QPointer>

#include <chrono>

namespace tavlin {

QCoro::Task<void> LocalConnectorWorkspace::dismissIncomingTimeline(LocalConnectorRequest request,
                                                                   std::stop_token stop)
{
    // The workspace may be destroyed during a pause, so the pointer is tested again after each
    // suspension.
    const QPointer<LocalConnectorWorkspace> guard(this);
    guard->loadConnectorState();
    while (guard && guard->refreshInProgress() && !stop.stop_requested()) {
        auto pause = sleepFor(std::chrono::milliseconds(10), stop);
        if (!co_await std::move(pause))
            break;
    }
    if (!guard || guard->busy() || stop.stop_requested() || !guard->incoming().contains(request))
        co_return;
    guard->setBusy(true);
    // Qualified because the member of the same name would otherwise hide the namespace function.
    const IncomingDismissal outcome = tavlin::dismissIncomingTimeline(
        request, guard->incoming(), guard->state(), guard->now(), guard->storage());
    switch (outcome.outcome) {
    case IncomingDismissal::Outcome::unchanged:
        break;
    case IncomingDismissal::Outcome::dismissed:
        guard->state() = outcome.state;
        guard->setIncoming(outcome.incoming);
        guard->setMessage(std::nullopt);
        break;
    // The returned state is taken here too, but the incoming list is not replaced.
    case IncomingDismissal::Outcome::failed:
        guard->state() = outcome.state;
        guard->setMessage(outcome.message);
        break;
    }
    guard->setBusy(false);
}

} // namespace tavlin
