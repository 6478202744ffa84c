#pragma once

#include "api/APIClient.h"
#include "api/EventStreamByteTransport.h"
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/ScenarioEventStreamClient.h"
#include "integration/DevCloudProcess.h"

#include <QSslCertificate>

#include <memory>

namespace tavlin::test {

// The client's side of a stand-in started over HTTPS: what the application would build over the
// service, trusting the run's own certificate authority besides the system's.
struct DevCloudClient
{
    static std::shared_ptr<NetworkSession> session(const DevCloudProcess &cloud)
    {
        return std::make_shared<NetworkSession>(QSslCertificate::fromPath(cloud.caCertificatePath()));
    }

    // The service's base address over a transport of a session of its own.
    static APIClient api(const DevCloudProcess &cloud)
    {
        APIClient client;
        client.baseURL = cloud.baseUrl();
        client.transport = std::make_shared<URLSessionTransport>(session(cloud));
        return client;
    }

    // The generation streams' client, with the default limits.
    static ScenarioEventStreamClient eventStreams(const DevCloudProcess &cloud)
    {
        return {cloud.baseUrl(), std::make_shared<URLSessionEventStreamByteTransport>(session(cloud)), {}};
    }
};

} // namespace tavlin::test
