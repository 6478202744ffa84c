#pragma once

#include "connectors/LocalConnectorError.h"
#include "connectors/LocalConnectorExchange.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <expected>

namespace tavlin {

// How many finished, unexpired jobs an exchange keeps.
inline constexpr int keptFinishedConnectorJobs = 64;

// Removes the job folders of an exchange that are finished, expired or abandoned, and nothing
// else: never a job in `protectedJobs`, never one whose receipt says "importing", never a folder
// that holds anything but regular single-link files of the job format, and never a folder that
// changed between its examination and its removal. `folder` is the exchange folder, already
// verified. Of the finished, unexpired jobs the `keep` newest stay. Gives the names of the
// removed job folders; a failure stops the run, and what was removed before stays removed.
std::expected<QSet<QString>, LocalConnectorError> maintainJobs(int folder, const QSet<QString> &protectedJobs,
                                                               std::int64_t now,
                                                               const LocalConnectorExchange &exchange,
                                                               int keep);

// Removes what writers killed mid-write left in the exchange: the application's own "ui-",
// "challenge-" and job-file temporaries that are an hour old or older by `now`; the extension's
// temporaries are its own to remove. Gives how many went.
int sweepExchangeTemporaries(int folder, std::int64_t now);

// Sweeps the temporaries, then maintainJobs with keep 64 inside the exchange's verified folder: a folder
// whose "connection.json" is unreadable or names another connection is not touched.
LocalConnectorJobResult<QSet<QString>> maintainExchangeJobs(const LocalConnectorExchange &exchange,
                                                            const QSet<QString> &protectedJobs,
                                                            std::int64_t now);

} // namespace tavlin
