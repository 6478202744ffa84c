#pragma once

#include "api/RecordCoding.h"

#include <QString>

#include <tuple>

namespace tavlin {

// "ui.json": what the panel and the companion application show. The presence code
// (LocalConnectorPresence) writes it with sorted keys, so equal content gives equal bytes.
struct ConnectorPresentation
{
    qint64 protocolVersion = 1;
    QString instanceID;
    QString locale; // "ru" when the user chose Russian, "en" otherwise

    static constexpr auto fields()
    {
        return std::tuple{coding::required("protocolVersion", &ConnectorPresentation::protocolVersion),
                          coding::required("instanceID", &ConnectorPresentation::instanceID),
                          coding::required("locale", &ConnectorPresentation::locale)};
    }

    bool operator==(const ConnectorPresentation &) const = default;
};

} // namespace tavlin
