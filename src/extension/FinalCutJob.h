#pragma once

#include "api/RecordCoding.h"
#include "extension/FinalCutExchangeError.h"
#include "extension/FinalCutRecords.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <tuple>

namespace tavlin::fcp {

// One job of the exchange: "request.json" in the job's folder, and the private copy of a job
// the panel sent. Optional fields that are empty are left out when written.
struct FinalCutJob
{
    qint64 protocolVersion = 0;
    QString instanceID;
    QString jobID; // also the name of the job's folder
    QString host;
    QString operation; // "receiveTimeline" or "importNewTimeline"
    qint64 createdAt = 0;
    qint64 expiresAt = 0;
    std::optional<QString> hostProjectID;  // never set for this host
    std::optional<QString> hostSequenceID; // never set for this host
    QString sourceDigest;
    QString payloadFile;
    QString payloadSHA256;
    std::optional<QString> sourceJobID; // for "importNewTimeline": the job it answers

    static constexpr auto fields()
    {
        using R = FinalCutJob;
        return std::tuple{coding::required("protocolVersion", &R::protocolVersion),
                          coding::required("instanceID", &R::instanceID),
                          coding::required("jobID", &R::jobID),
                          coding::required("host", &R::host),
                          coding::required("operation", &R::operation),
                          coding::required("createdAt", &R::createdAt),
                          coding::required("expiresAt", &R::expiresAt),
                          coding::optional("hostProjectID", &R::hostProjectID),
                          coding::optional("hostSequenceID", &R::hostSequenceID),
                          coding::required("sourceDigest", &R::sourceDigest),
                          coding::required("payloadFile", &R::payloadFile),
                          coding::required("payloadSHA256", &R::payloadSHA256),
                          coding::optional("sourceJobID", &R::sourceJobID)};
    }

    // The thirteen keys a job record may hold.
    static const QList<QString> &recordKeys();

    // Whether the job may be exchanged over the connection at `now`; otherwise invalidJob.
    FinalCutResult<void> validate(const FinalCutConnection &connection, std::int64_t now) const;

    bool operator==(const FinalCutJob &) const = default;
};

// Orders jobs by createdAt, the latest first; jobs created at the same second keep their order.
void sortNewestFirst(QList<FinalCutJob> &jobs);

} // namespace tavlin::fcp
