#pragma once

#include "core/UniqueFd.h"
#include "extension/FinalCutExchangeError.h"
#include "extension/FinalCutJob.h"
#include "extension/FinalCutRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <type_traits>

namespace tavlin::fcp {

// A returned timeline that passed every check, ready for the drag source.
struct FinalCutPreparedReturn
{
    FinalCutJob job;
    QByteArray data; // the verified payload

    bool operator==(const FinalCutPreparedReturn &) const = default;
};

// The panel's connection to the main application's exchange folder, from a successful connect
// until the panel reconnects or closes. A plain value; the operations block and keep no state, so
// any thread may run them. Every operation re-reads "connection.json" first: once the main
// application sets the exchange up anew, every operation fails with invalidFolder until the
// panel connects again.
struct FinalCutExchange
{
    QString folder;        // the shared exchange folder, "FinalCutExchange" in the container
    QString privateFolder; // the extension's own folder, "FinalCutSources" in the container
    FinalCutConnection connection;

    bool operator==(const FinalCutExchange &) const = default;

    // Connects to the exchange in the container; sharedContainerUnavailable without a container
    // or for one that is not a local file location.
    static FinalCutResult<FinalCutExchange> open(const std::optional<QUrl> &container);
    // Reads the connection record and creates the private folder (0700, with missing parents).
    static FinalCutResult<FinalCutExchange> connect(const QString &folder, const QString &privateFolder);

    // The exchange folder's open descriptor, once its "connection.json" still names `connection`.
    FinalCutResult<UniqueFd> openVerifiedFolder() const;

    // Runs `body` with the verified exchange folder's descriptor, which is closed afterwards
    // whatever the outcome. The body returns a FinalCutResult.
    template<class Body>
    auto withVerifiedExchangeFolder(Body &&body) const -> std::invoke_result_t<Body &, int>
    {
        FinalCutResult<UniqueFd> opened = openVerifiedFolder();
        if (!opened)
            return std::unexpected(std::move(opened.error()));
        return body(opened->get());
    }

    // Answers the current "challenge.json" with a new "heartbeat.json" and returns it.
    FinalCutResult<FinalCutHeartbeat> answerChallenge(int folder, std::int64_t now) const;

    // Screens the dropped project and places it in "jobs" as a new receiveTimeline job, keeping a
    // private copy of the job record; returns the job written.
    FinalCutResult<FinalCutJob> send(const QByteArray &payload, std::int64_t now) const;
    // The writing step of send: the job folder, its payload, the private copy and, last,
    // "request.json".
    FinalCutResult<void> writeReceiveJob(const FinalCutJob &job, const QByteArray &payload, int folder) const;

    // The valid importNewTimeline jobs in "jobs", newest first; damaged, foreign or expired jobs
    // are left out. Fails only when "jobs" cannot be read or holds too many entries.
    FinalCutResult<QList<FinalCutJob>> returnedJobs(int folder, std::int64_t now) const;
    // One job of the open "jobs" folder, read and validated.
    FinalCutResult<FinalCutJob> loadJob(QStringView id, int jobsFolder, std::int64_t now) const;
    // Proves that the returned job answers a project this panel sent, verifies its timeline and
    // writes its "receipt.json"; returns the job with the verified payload.
    FinalCutResult<FinalCutPreparedReturn> prepareReturn(QStringView jobID, int folder,
                                                         std::int64_t now) const;
};

} // namespace tavlin::fcp
