#pragma once

#include "extension/FinalCutExchange.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tavlin::fcp {

// The exchange work behind the panel's controls. `open` runs on the main thread; the others run
// off it with copies of what they need, so they must not touch shared state. Each reads the clock
// itself right before it calls the exchange.
struct FinalCutPanelOperations
{
    std::function<FinalCutResult<FinalCutExchange>(std::optional<QUrl> container)> open;
    // Answers the current challenge (its failure is ignored), then lists the returned timelines.
    std::function<FinalCutResult<QList<FinalCutJob>>(FinalCutExchange exchange)> list;
    std::function<FinalCutResult<FinalCutPreparedReturn>(FinalCutExchange exchange, QString jobID)> prepare;
    std::function<FinalCutResult<FinalCutJob>(FinalCutExchange exchange, QByteArray payload)> send;

    // The operations on the real exchange folder with the system clock.
    static FinalCutPanelOperations live();
};

} // namespace tavlin::fcp
