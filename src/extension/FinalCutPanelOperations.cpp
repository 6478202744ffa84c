/*
 * Binds the panel's operations to the real exchange as lambdas that capture nothing and take the
 * exchange by value. Clock readings happen inside the calls, so a long-lived set of operations
 * never works with an old time.
 */
#include "extension/FinalCutPanelOperations.h"

#include <QDateTime>

namespace tavlin::fcp {

namespace {

std::int64_t currentSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

FinalCutPanelOperations FinalCutPanelOperations::live()
{
    FinalCutPanelOperations operations;
    operations.open = [](std::optional<QUrl> container) { return FinalCutExchange::open(container); };
    operations.list = [](FinalCutExchange exchange) {
        // A missed heartbeat only makes the main application see the panel go stale.
        (void)exchange.withVerifiedExchangeFolder(
            [&](int folder) { return exchange.answerChallenge(folder, currentSeconds()); });
        // A second, separate pass through the folder check: its result alone is returned, so a
        // failed heartbeat cannot hide the list.
        return exchange.withVerifiedExchangeFolder(
            [&](int folder) { return exchange.returnedJobs(folder, currentSeconds()); });
    };
    operations.prepare = [](FinalCutExchange exchange, QString jobID) {
        return exchange.withVerifiedExchangeFolder(
            [&](int folder) { return exchange.prepareReturn(jobID, folder, currentSeconds()); });
    };
    operations.send = [](FinalCutExchange exchange, QByteArray payload) {
        return exchange.send(payload, currentSeconds());
    };
    return operations;
}

} // namespace tavlin::fcp
