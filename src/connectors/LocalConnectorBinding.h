#pragma once

#include "api/RecordCoding.h"
#include "connectors/LocalConnectorRequest.h"

#include <QUuid>

#include <tuple>

namespace tavlin {

// The incoming job whose timeline a project was filled from. A later answer to the editor refers
// to the request's host, instance, job, digests and editor identifiers.
struct LocalConnectorBinding
{
    QUuid projectID; // written as upper-case text
    LocalConnectorRequest request;

    static constexpr auto fields()
    {
        return std::tuple{coding::required("projectID", &LocalConnectorBinding::projectID),
                          coding::required("request", &LocalConnectorBinding::request)};
    }

    bool operator==(const LocalConnectorBinding &) const = default;
};

} // namespace tavlin
