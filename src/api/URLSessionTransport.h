#pragma once

#include "api/HTTPTransport.h"
#include "core/Expected.h"

#include <memory>

namespace tavlin {

class NetworkSession;

// The HTTPTransport over the process's NetworkSession. Holds no state of its own besides the
// session, so one instance serves every task running on the session's thread.
class URLSessionTransport final : public HTTPTransport
{
public:
    explicit URLSessionTransport(std::shared_ptr<NetworkSession> session);

    QCoro::Task<HTTPSendResult> send(HTTPRequest request, qint64 maximumBytes, bool unbounded,
                                     std::stop_token stop) override;

    const std::shared_ptr<NetworkSession> &session() const { return session_; }

private:
    std::shared_ptr<NetworkSession> session_;
};

} // namespace tavlin
