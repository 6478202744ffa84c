/*
 * Describes a job's receipt as a plain record. Its fields() table pairs JSON keys with members,
 * and the generic record coding works from that table, so the struct holds no parsing code of its
 * own.
 */
#pragma once

#include "connectors/LocalConnectorHost.h"

#include <QList>
#include <QString>

#include <optional>
#include <tuple>

namespace tavlin {

// "receipt.json" in a job folder: the receiver's report on the job.
struct LocalConnectorReceipt
{
    qint64 protocolVersion = 1;
    QString instanceID;
    QString jobID;
    LocalConnectorHost host = LocalConnectorHost::premiere;
    QString payloadSHA256;
    std::optional<QString> hostProjectID;
    // Held as plain text, so the type itself accepts other words; code that relies on the listed
    // ones has to compare the text.
    QString state;                       // "importing", "imported", "failed", "needsUserAction" or "unknown"
    QList<QString> createdHostObjectIDs; // at most 128
    qint64 updatedAt = 0;
    std::optional<QString> reason; // the receiver's short reason word

    // A member missing from this table would be neither read nor written. Only hostProjectID and
    // reason may be absent from the JSON; leaving out another key makes decoding fail.
    static constexpr auto fields()
    {
        using R = LocalConnectorReceipt;
        return std::tuple{coding::required("protocolVersion", &R::protocolVersion),
                          coding::required("instanceID", &R::instanceID),
                          coding::required("jobID", &R::jobID),
                          coding::required("host", &R::host),
                          coding::required("payloadSHA256", &R::payloadSHA256),
                          coding::optional("hostProjectID", &R::hostProjectID),
                          coding::required("state", &R::state),
                          coding::required("createdHostObjectIDs", &R::createdHostObjectIDs),
                          coding::required("updatedAt", &R::updatedAt),
                          coding::optional("reason", &R::reason)};
    }

    bool operator==(const LocalConnectorReceipt &) const = default;
};

} // namespace tavlin
