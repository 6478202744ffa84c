// tavlin-devcloud: a local stand-in of the cloud API for integration tests and the local run.
// This is the only translation unit that sees the HTTP library.
#include "Api.h"
#include "Faults.h"
#include "Options.h"
#include "Store.h"

#include <httplib.h>

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <pthread.h>
#include <thread>

using namespace tavlin::devcloud;

namespace {

constexpr size_t maxBodySize = 1 << 20;
constexpr size_t workerThreads = 32;
constexpr char passwordVariable[] = "TAVLIN_DEVCLOUD_PASSWORD";
constexpr char host[] = "127.0.0.1";

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

void printError(const QString &text)
{
    std::fprintf(stderr, "tavlin-devcloud: %s\n", qPrintable(text));
}

void serve(Api &api, const httplib::Request &req, httplib::Response &res)
{
    const auto reply = api.handle(HttpRequest{
        QByteArray::fromStdString(req.method),
        QByteArray::fromStdString(req.path),
        QByteArray::fromStdString(req.get_header_value("Authorization")),
        QByteArray::fromStdString(req.body),
    });
    if (reply.drop) {
        // The headers go out, the promised body never does: the client sees a broken transfer
        // and, having had a reply started, does not silently retry.
        res.status = 200;
        res.set_content_provider(1024, "application/json",
                                 [](size_t, size_t, httplib::DataSink &) { return false; });
        return;
    }
    res.status = reply.status;
    for (const auto &[name, value] : reply.headers)
        res.set_header(name.toStdString(), value.toStdString());
    if (reply.verbatim)
        res.body = reply.body.toStdString();
    else
        res.set_content(reply.body.toStdString(), "application/json");
}

int run(const Options &options)
{
    const auto password = qgetenv(passwordVariable);
    if (!options.seedAccounts.empty() && password.isEmpty()) {
        printError(QStringLiteral("set %1 to seed an account").arg(QLatin1String(passwordVariable)));
        return 2;
    }

    auto store = Store::open(options.stateDir);
    if (!store) {
        printError(store.error());
        return 1;
    }
    for (const auto &seed : options.seedAccounts) {
        if (auto account = (*store)->seedAccount(seed.email, seed.name, password); !account) {
            printError(account.error());
            return 1;
        }
    }
    FaultTable faults;
    for (const auto &rule : options.faults)
        faults.add(rule);
    Api api(**store, faults);

    std::unique_ptr<httplib::Server> server;
    if (options.tls()) {
        server = std::make_unique<httplib::SSLServer>(qPrintable(options.tlsCertificate),
                                                      qPrintable(options.tlsKey));
    } else {
        server = std::make_unique<httplib::Server>();
    }
    if (!server->is_valid()) {
        printError(QStringLiteral("cannot load the TLS certificate or key"));
        return 1;
    }

    server->set_payload_max_length(maxBodySize);
    // Room for slow replies (injected delays) without starving the control routes.
    server->new_task_queue = [] { return new httplib::ThreadPool(workerThreads); };
    const httplib::Server::Handler handler = [&api](const httplib::Request &req, httplib::Response &res) {
        serve(api, req, res);
    };
    server->Get(".*", handler)
        .Post(".*", handler)
        .Put(".*", handler)
        .Patch(".*", handler)
        .Delete(".*", handler)
        .Options(".*", handler);
    // Replies the library makes itself (bad request, body too large) get a JSON body too.
    server->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request &, httplib::Response &res) {
            if (!res.body.empty() || res.content_provider_)
                return httplib::Server::HandlerResponse::Unhandled;
            res.set_content(Api::errorBody(res.status).toStdString(), "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));
    server->set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
        res.status = 500;
        res.set_content(Api::errorBody(500).toStdString(), "application/json");
    });

    int port = options.port;
    if (port == 0)
        port = server->bind_to_any_port(host);
    else if (!server->bind_to_port(host, port))
        port = -1;
    if (port <= 0) {
        printError(QStringLiteral("cannot listen on %1:%2").arg(QLatin1String(host)).arg(options.port));
        return 1;
    }

    // SIGINT and SIGTERM are blocked in every thread; this one waits for them. stop() only
    // works once the accept loop runs, so it waits for that first. The library then waits
    // for idle keep-alive connections to time out; rather than wait, the process ends once
    // no state write is in progress.
    std::mutex listenMutex;
    std::condition_variable listenEnded;
    bool finished = false;
    auto isFinished = [&] {
        std::lock_guard lock(listenMutex);
        return finished;
    };
    std::thread stopper([&] {
        const auto set = stopSignals();
        int received = 0;
        sigwait(&set, &received);
        if (isFinished())
            return;
        api.shutdown();
        while (!server->is_running() && !isFinished())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (isFinished())
            return;
        server->stop();
        std::unique_lock lock(listenMutex);
        if (!listenEnded.wait_for(lock, std::chrono::milliseconds(200), [&] { return finished; })) {
            (*store)->holdForExit();
            std::_Exit(0);
        }
    });

    std::printf("listening on %s://%s:%d\n", options.tls() ? "https" : "http", host, port);
    std::fflush(stdout);
    const bool ok = server->listen_after_bind();
    {
        std::lock_guard lock(listenMutex);
        finished = true;
    }
    listenEnded.notify_all();
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    const auto set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const auto options = parseOptions(arguments);
    if (!options) {
        printError(options.error());
        std::fputs(qPrintable(usage()), stderr);
        return 2;
    }
    if (options->help) {
        std::fputs(qPrintable(usage()), stdout);
        return 0;
    }
    try {
        return run(*options);
    } catch (const std::exception &error) {
        printError(QString::fromLocal8Bit(error.what()));
        return 1;
    }
}
