#pragma once

#include "connectors/LocalConnectorHost.h"

#include <QString>

#include <tuple>

namespace tavlin {

// "challenge.json": a short-lived token that the panel echoes in its heartbeat.
struct LocalConnectorChallenge
{
    qint64 protocolVersion = 1;
    QString instanceID; // the connection's
    LocalConnectorHost host = LocalConnectorHost::premiere;
    QString challengeID;  // canonical lower-case UUID, new for every challenge
    qint64 expiresAt = 0; // seconds since 1970; written as now + 30

    static constexpr auto fields()
    {
        return std::tuple{coding::required("protocolVersion", &LocalConnectorChallenge::protocolVersion),
                          coding::required("instanceID", &LocalConnectorChallenge::instanceID),
                          coding::required("host", &LocalConnectorChallenge::host),
                          coding::required("challengeID", &LocalConnectorChallenge::challengeID),
                          coding::required("expiresAt", &LocalConnectorChallenge::expiresAt)};
    }

    bool operator==(const LocalConnectorChallenge &) const = default;
};

} // namespace tavlin
