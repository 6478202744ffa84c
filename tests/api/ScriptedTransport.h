#pragma once

#include "api/HTTPTransport.h"

#include <QList>

#include <deque>

namespace tavlin::test {

// Answers sends with scripted outcomes, in order (the last one repeats), and keeps every
// request it was given with its byte limit.
class ScriptedTransport final : public HTTPTransport
{
public:
    std::deque<HTTPSendResult> outcomes;
    QList<HTTPRequest> requests;
    qint64 lastLimit = -1;
    bool lastUnbounded = false;
    QList<bool> unboundedSends; // of every request, in order

    void reply(int status, QByteArray body = {}, HTTPHeaderFields headers = {})
    {
        HTTPResponse response;
        response.statusCode = status;
        response.body = std::move(body);
        response.headers = std::move(headers);
        outcomes.push_back(std::move(response));
    }

    QCoro::Task<HTTPSendResult> send(HTTPRequest request, qint64 maximumBytes, bool unbounded,
                                     std::stop_token) override
    {
        requests.append(std::move(request));
        lastLimit = maximumBytes;
        lastUnbounded = unbounded;
        unboundedSends.append(unbounded);
        if (outcomes.empty())
            co_return std::unexpected(HTTPTransportFailure::transport);
        HTTPSendResult outcome = outcomes.front();
        if (outcomes.size() > 1)
            outcomes.pop_front();
        co_return outcome;
    }
};

} // namespace tavlin::test
