#pragma once

#include "connectors/LocalConnectorHost.h"

#include <QString>

#include <optional>
#include <tuple>

namespace tavlin {

// "request.json" in a job folder: one job, identified by its jobID. The sender writes it last,
// after the payload, and never replaces it.
struct LocalConnectorRequest
{
    qint64 protocolVersion = 1;
    QString instanceID;
    QString jobID; // also the job folder's name
    LocalConnectorHost host = LocalConnectorHost::premiere;
    QString operation; // "receiveTimeline" or "importNewTimeline"
    qint64 createdAt = 0;
    qint64 expiresAt = 0;
    std::optional<QString> hostProjectID;  // Premiere and Resolve only
    std::optional<QString> hostSequenceID; // Premiere and Resolve only
    QString sourceDigest;                  // for "receiveTimeline" the payload's own digest
    QString payloadFile;                   // "payload.xml" or "payload.fcpxml"
    QString payloadSHA256;
    std::optional<QString> sourceJobID; // for "importNewTimeline": the job it answers

    const QString &id() const { return jobID; }

    static constexpr auto fields()
    {
        using R = LocalConnectorRequest;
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

    bool operator==(const LocalConnectorRequest &) const = default;
};

} // namespace tavlin
