#pragma once

#include <QByteArray>
#include <QList>

#include <condition_variable>
#include <mutex>
#include <utility>

namespace tavlin::devcloud {

class FaultTable;
class Store;
struct Account;

struct HttpRequest
{
    QByteArray method;
    QByteArray path;
    QByteArray authorization;
    QByteArray body;
};

struct HttpReply
{
    int status = 200;
    QByteArray body; // JSON unless verbatim
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool verbatim = false; // headers exactly as listed: no JSON Content-Type added
    bool drop = false; // end the connection without a complete reply
};

// The service's routes and the fault-control routes, free of any HTTP library.
class Api
{
public:
    static constexpr QByteArrayView controlPrefix = "/_control/";

    Api(Store &store, FaultTable &faults);

    // Called from the server's worker threads.
    HttpReply handle(const HttpRequest &request);
    // Ends every injected delay now, so the server can stop without waiting for them.
    void shutdown();

    static QByteArray errorBody(int status);

private:
    HttpReply login(const QByteArray &body);
    HttpReply listProjects(const Account &account);
    HttpReply createProject(const Account &account, const QByteArray &body);
    HttpReply project(const Account &account, const QByteArray &projectId);
    HttpReply controlFaults(const QByteArray &method, const QByteArray &body);
    bool sleepUnlessShutDown(int ms);

    Store &store_;
    FaultTable &faults_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool shutDown_ = false;
};

} // namespace tavlin::devcloud
