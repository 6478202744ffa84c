#pragma once

#include "connectors/LocalConnectorHost.h"

#include <QList>
#include <QString>

#include <tuple>

namespace tavlin {

// "heartbeat.json": the panel's answer to the challenge in force.
struct LocalConnectorHeartbeat
{
    qint64 protocolVersion = 1;
    QString instanceID;
    LocalConnectorHost host = LocalConnectorHost::premiere;
    QString challengeID;         // of the challenge it answers
    QString adapterVersion;      // the panel's version text, 1 to 64 bytes of UTF-8
    QList<QString> capabilities; // at most 8 distinct entries of the host's capability table
    qint64 updatedAt = 0;

    static constexpr auto fields()
    {
        return std::tuple{coding::required("protocolVersion", &LocalConnectorHeartbeat::protocolVersion),
                          coding::required("instanceID", &LocalConnectorHeartbeat::instanceID),
                          coding::required("host", &LocalConnectorHeartbeat::host),
                          coding::required("challengeID", &LocalConnectorHeartbeat::challengeID),
                          coding::required("adapterVersion", &LocalConnectorHeartbeat::adapterVersion),
                          coding::required("capabilities", &LocalConnectorHeartbeat::capabilities),
                          coding::required("updatedAt", &LocalConnectorHeartbeat::updatedAt)};
    }

    bool operator==(const LocalConnectorHeartbeat &) const = default;
};

} // namespace tavlin
