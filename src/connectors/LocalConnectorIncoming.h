#pragma once

#include "connectors/LocalConnectorExchange.h"
#include "connectors/LocalConnectorRequest.h"
#include "connectors/LocalConnectorState.h"
#include "core/Cancellation.h"
#include "core/Expected.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <expected>
#include <stop_token>
#include <variant>

// Timelines that the editors' panels send: which jobs of an exchange folder are offered to the
// user, the private copy of a chosen job's payload, and dismissing a job from the offer. These
// take copies of what they need and return values; the connector workspace applies the results
// on the main thread.
namespace tavlin {

using IncomingStamp = LocalConnectorExchange::IncomingStamp;

// The stamps of the jobs the last scan verified, by job identifier (the job folder's name).
using VerifiedIncomingStamps = QMap<QString, IncomingStamp>;

// Why a scan ended without a result: its task was cancelled, or the folder, its connection
// record, the job list or a job's acceptance marker could not be examined.
using IncomingScanFailure = std::variant<Cancelled, LocalConnectorJobError>;
using IncomingScanResult = std::expected<QList<IncomingStamp>, IncomingScanFailure>;

// The jobs of the exchange to offer, in job-name order: valid "receiveTimeline" jobs of this
// connection that are neither accepted nor dismissed, whose payload passed the full check and did
// not change while it was read. A job whose stamp equals its stamp in `previous` is kept without
// reading its payload again. A job that fails its own checks is skipped silently. Blocks; checks
// `stop` before every job.
IncomingScanResult scanIncomingTimelines(const LocalConnectorExchange &exchange, std::int64_t now,
                                         const QList<LocalConnectorRequest> &dismissed,
                                         const VerifiedIncomingStamps &previous, std::stop_token stop);

// The same scan on a worker thread; stopping `stop` ends it with Cancelled before its next job.
QCoro::Task<IncomingScanResult> scanIncomingTimelinesInBackground(LocalConnectorExchange exchange,
                                                                  std::int64_t now,
                                                                  QList<LocalConnectorRequest> dismissed,
                                                                  VerifiedIncomingStamps previous,
                                                                  std::stop_token stop);

// The folder of received copies inside the connector storage.
inline constexpr QStringView receivedFolderName = u"Received";

// Checks the offered job again and copies its payload to
// <baseFolder>/Received/<jobID>/<new lower-case UUID>/<payloadFile>, returning that path. Refuses
// an accepted job (replay) and a job whose request on disk is no longer `request`
// (invalidRequest). File-system failures come back as std::error_code. Blocks.
LocalConnectorJobResult<QString> acceptIncomingTimeline(const LocalConnectorExchange &exchange,
                                                        const LocalConnectorRequest &request,
                                                        const QString &baseFolder);
LocalConnectorJobResult<QString> acceptIncomingTimeline(const LocalConnectorExchange &exchange,
                                                        const LocalConnectorRequest &request,
                                                        const QString &baseFolder, std::int64_t now);

// The copy step: creates <baseFolder>/Received/<jobID>/<copyName> (folders 0700, none followed
// when it is a symbolic link) and the file `fileName` in it. The file appears complete or not at
// all and never replaces an existing one (EEXIST). The three names must be single path entries.
LocalConnectorJobResult<QString> writeReceivedCopy(const QString &baseFolder, const QString &jobID,
                                                   const QString &copyName, const QString &fileName,
                                                   const QByteArray &bytes);

// What dismissing an offered request comes to.
struct IncomingDismissal
{
    enum class Outcome {
        unchanged, // not offered, or no registered connection of its editor: nothing happened
        dismissed, // "dismissed-incoming.json" was written: take `state` and `incoming`, clear the message
        failed,    // the file could not be written: take `state` (its dismissed list is the old one)
                   // and show `message`
    };

    Outcome outcome = Outcome::unchanged;
    LocalConnectorState state;
    QList<LocalConnectorRequest> incoming;
    QString message;

    bool operator==(const IncomingDismissal &) const = default;
};

// Adds the request to the dismissed ones of `state` (dropping those whose expiresAt is not after
// `now`, and never listing one twice), writes them to the storage folder, and takes the request
// out of the offer. Only a request that is offered and belongs to a registered connection of its
// editor is dismissed. Runs on the caller's thread; the caller holds its busy flag around it.
IncomingDismissal dismissIncomingTimeline(const LocalConnectorRequest &request,
                                          const QList<LocalConnectorRequest> &incoming,
                                          const LocalConnectorState &state, std::int64_t now,
                                          const QString &storage);

} // namespace tavlin
