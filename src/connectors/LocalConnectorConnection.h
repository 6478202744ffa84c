#pragma once

#include "connectors/LocalConnectorHost.h"

#include <QString>

#include <tuple>

namespace tavlin {

// "connection.json": one connection of the application with one exchange folder.
struct LocalConnectorConnection
{
    qint64 protocolVersion = 1;
    QString instanceID; // canonical lower-case UUID, made once when the folder is connected
    LocalConnectorHost host = LocalConnectorHost::premiere;

    static constexpr auto fields()
    {
        return std::tuple{coding::required("protocolVersion", &LocalConnectorConnection::protocolVersion),
                          coding::required("instanceID", &LocalConnectorConnection::instanceID),
                          coding::required("host", &LocalConnectorConnection::host)};
    }

    bool operator==(const LocalConnectorConnection &) const = default;
};

} // namespace tavlin
