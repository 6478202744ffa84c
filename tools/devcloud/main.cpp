// tavlin-devcloud: a local stand-in of the cloud API for integration tests and the local run.
// This is the only translation unit that sees the HTTP library.
#include "Api.h"
#include "Crypto.h"
#include "Documents.h"
#include "Faults.h"
#include "Options.h"
#include "Store.h"
#include "TimelineReader.h"

#include <httplib.h>

#include <QFile>
#include <QStringList>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
// A timeline sent for its preview is as large as the edit: a feature's runs to megabytes. The
// stand-in reads one of up to timelineMaximumBytes, which comes in a form with its part's headers.
constexpr size_t maxTimelineBodySize = size_t(timelineMaximumBytes) + (size_t(64) << 10);

size_t bodyLimit(const std::string &path)
{
    return path == "/api/xml/parse-preview" ? maxTimelineBodySize : maxBodySize;
}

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

constexpr size_t maxFormParts = 16;
constexpr size_t maxRefusedBodyDrain = 16 << 20;

HttpRequest toRequest(const httplib::Request &req)
{
    HttpRequest request{
        QByteArray::fromStdString(req.method),
        QByteArray::fromStdString(req.path),
        QByteArray::fromStdString(req.get_header_value("Authorization")),
        QByteArray::fromStdString(req.body),
        {},
        {},
        {},
    };
    for (const auto &[name, value] : req.params)
        request.query.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
    for (const char *name : {"Content-Type", "X-Expected-Material-Revision", "Range"}) {
        if (req.has_header(name))
            request.headers.append(
                {QByteArray(name).toLower(), QByteArray::fromStdString(req.get_header_value(name))});
    }
    return request;
}

void respond(const HttpReply &reply, httplib::Response &res)
{
    if (reply.stream) {
        res.status = reply.status;
        std::string contentType = "application/octet-stream";
        for (const auto &[name, value] : reply.headers) {
            if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
                contentType = value.toStdString();
            else
                res.set_header(name.toStdString(), value.toStdString());
        }
        // A write that fails ends the provider and the connection; the stream learns of it
        // when it is destroyed with the response, or sooner from the sink while it waits.
        res.set_chunked_content_provider(contentType,
                                         [stream = reply.stream](size_t, httplib::DataSink &sink) {
                                             QByteArray bytes;
                                             const auto connected = [&sink] { return sink.is_writable(); };
                                             switch (stream->next(bytes, connected)) {
                                             case BodyStream::Step::write:
                                                 return sink.write(bytes.constData(), size_t(bytes.size()));
                                             case BodyStream::Step::finish:
                                                 sink.done();
                                                 return true;
                                             case BodyStream::Step::abort:
                                                 break;
                                             }
                                             return false;
                                         });
        return;
    }
    if (reply.drop) {
        // The headers go out, the promised body never does: the client sees a broken transfer
        // and, having had a reply started, does not silently retry.
        res.status = 200;
        res.set_content_provider(1024, "application/json",
                                 [](size_t, size_t, httplib::DataSink &) { return false; });
        return;
    }
    res.status = reply.status;
    std::string contentType = "application/octet-stream";
    for (const auto &[name, value] : reply.headers) {
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
            contentType = value.toStdString();
        res.set_header(name.toStdString(), value.toStdString());
    }
    if (!reply.filePath.isEmpty()) {
        // The library answers a range request with 206 when the status is left to it.
        if (reply.status == 200)
            res.status = -1;
        // Served in pieces, so large files are never held whole.
        auto file = std::make_shared<QFile>(reply.filePath);
        if (!file->open(QIODevice::ReadOnly)) {
            res.status = 404;
            res.set_content(Api::errorBody(404).toStdString(), "application/json");
            return;
        }
        res.headers.erase("Content-Type");
        res.set_content_provider(size_t(file->size()), contentType,
                                 [file](size_t offset, size_t length, httplib::DataSink &sink) {
                                     if (!file->seek(qint64(offset)))
                                         return false;
                                     const auto chunk = file->read(qint64(std::min<size_t>(length, 1 << 16)));
                                     if (chunk.isEmpty())
                                         return false;
                                     return sink.write(chunk.constData(), size_t(chunk.size()));
                                 });
        return;
    }
    if (reply.verbatim)
        res.body = reply.body.toStdString(); // exactly the listed headers
    else
        res.set_content(reply.body.toStdString(), "application/json");
}

int portOf(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return -1;
}

// Shuts the request's connection down both ways, so that not one byte of a reply (not even a
// TLS record of one) leaves; the library's write of the reply then fails and it closes the
// socket. The library does not hand its socket to the handler: the socket is the one whose
// two ends are the request's.
bool shutDownConnectionOf(const httplib::Request &req)
{
    DIR *fds = ::opendir("/proc/self/fd");
    if (!fds)
        return false;
    bool found = false;
    while (const dirent *entry = ::readdir(fds)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == ::dirfd(fds))
            continue;
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (::getsockname(int(fd), reinterpret_cast<sockaddr *>(&local), &localSize) != 0 ||
            ::getpeername(int(fd), reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
            continue;
        if (portOf(local) == req.local_port && portOf(peer) == req.remote_port) {
            found = ::shutdown(int(fd), SHUT_RDWR) == 0;
            break;
        }
    }
    ::closedir(fds);
    return found;
}

void respond(const httplib::Request &req, const HttpReply &reply, httplib::Response &res)
{
    if (reply.closeSilently && shutDownConnectionOf(req))
        return;
    respond(reply, res);
}

void serve(Api &api, const httplib::Request &req, httplib::Response &res)
{
    respond(req, api.handle(toRequest(req)), res);
}

// Streams the body of a presigned upload into the state folder.
void serveUpload(Api &api, const httplib::Request &req, httplib::Response &res,
                 const httplib::ContentReader &reader)
{
    auto request = toRequest(req);
    const qint64 length =
        req.has_header("Content-Length") ? qint64(std::stoll(req.get_header_value("Content-Length"))) : -1;
    auto target = api.beginUpload(request, length);
    if (!target) {
        // Read a refused body of modest size before answering: a client still sending
        // would otherwise see the connection reset instead of the answer.
        if (length >= 0 && length <= qint64(maxRefusedBodyDrain)) {
            qint64 drained = 0;
            reader([&](const char *, size_t size) {
                drained += qint64(size);
                return drained <= length;
            });
        }
        respond(target.error(), res);
        return;
    }
    const auto path = QFile::encodeName(target->partPath);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        respond(HttpReply{500, Api::errorBody(500), {}, false, false, {}}, res);
        return;
    }
    Sha256 hash;
    qint64 received = 0;
    bool failed = false;
    const bool complete = reader([&](const char *data, size_t size) {
        received += qint64(size);
        if (received > target->expectedSize)
            return false;
        hash.add(data, size);
        for (size_t done = 0; done < size;) {
            const auto n = ::write(fd, data + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failed = true;
                return false;
            }
            done += size_t(n);
        }
        return true;
    });
    failed = ::fsync(fd) != 0 || failed;
    ::close(fd);
    if (!complete || failed) {
        ::unlink(path.constData());
        const int status = failed ? 500 : (received > target->expectedSize ? 413 : 400);
        respond(HttpReply{status, Api::errorBody(status), {}, false, false, {}}, res);
        return;
    }
    respond(api.finishUpload(*target, received, hash.hex()), res);
}

// Every other body is read whole, up to its route's limit; multipart forms as their parts.
void serveWithBody(Api &api, const httplib::Request &req, httplib::Response &res,
                   const httplib::ContentReader &reader)
{
    if (Api::isUploadPath(QByteArray::fromStdString(req.path)) && req.method == "PUT") {
        serveUpload(api, req, res, reader);
        return;
    }
    auto request = toRequest(req);
    const size_t limit = bodyLimit(req.path);
    size_t total = 0;
    bool tooLarge = false;
    bool complete = false;
    if (req.is_multipart_form_data()) {
        complete = reader(
            [&](const httplib::MultipartFormData &part) {
                if (request.form.size() >= qsizetype(maxFormParts)) {
                    tooLarge = true;
                    return false;
                }
                request.form.append(FormPart{QByteArray::fromStdString(part.name),
                                             QByteArray::fromStdString(part.filename),
                                             QByteArray::fromStdString(part.content_type),
                                             {}});
                return true;
            },
            [&](const char *data, size_t size) {
                total += size;
                if (total > limit || request.form.isEmpty()) {
                    tooLarge = true;
                    return false;
                }
                request.form.last().data.append(data, qsizetype(size));
                return true;
            });
    } else {
        complete = reader([&](const char *data, size_t size) {
            total += size;
            if (total > limit) {
                tooLarge = true;
                return false;
            }
            request.body.append(data, qsizetype(size));
            return true;
        });
    }
    if (!complete) {
        const int status = tooLarge ? 413 : 400;
        respond(HttpReply{status, Api::errorBody(status), {}, false, false, {}}, res);
        return;
    }
    respond(req, api.handle(request), res);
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
    auto documents =
        Documents::open(options.stateDir, {QStringLiteral("folders"), QStringLiteral("files"),
                                           QStringLiteral("content"), QStringLiteral("project_state")});
    if (!documents) {
        printError(documents.error());
        return 1;
    }
    FaultTable faults;
    for (const auto &rule : options.faults)
        faults.add(rule);
    ApiSettings settings;
    settings.jobReads = options.jobReads;
    settings.maxUploadBytes = options.maxUploadBytes;
    settings.streamPauseMs = options.streamPauseMs;
    settings.processingOutcome = options.processingOutcome;
    settings.legacyTranscripts = options.legacyTranscripts;
    settings.capabilities = options.capabilities;
    settings.mediaTools = resolveMediaTools(options.mediaTools);
    Api api(**store, **documents, faults, settings);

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

    // Uploads may be large; every other body is held to its route's limit by serveWithBody, and a
    // body on a request without a body-reading route is refused before it is read.
    server->set_payload_max_length(size_t(options.maxUploadBytes));
    // A reply's head and body go out as they are written, not after the client's acknowledgement.
    server->set_tcp_nodelay(true);
    server->set_pre_routing_handler([](const httplib::Request &req, httplib::Response &res) {
        const bool readsBody =
            req.method == "POST" || req.method == "PUT" || req.method == "PATCH" || req.method == "DELETE";
        const bool upload = req.method == "PUT" && Api::isUploadPath(QByteArray::fromStdString(req.path));
        const auto length = req.get_header_value<uint64_t>("Content-Length");
        if ((!readsBody && (length > 0 || req.has_header("Transfer-Encoding"))) ||
            (!upload && length > bodyLimit(req.path))) {
            res.status = readsBody ? 413 : 400;
            res.set_content(Api::errorBody(res.status).toStdString(), "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Room for slow replies (injected delays) without starving the control routes.
    server->new_task_queue = [] { return new httplib::ThreadPool(workerThreads); };
    const httplib::Server::Handler handler = [&api](const httplib::Request &req, httplib::Response &res) {
        serve(api, req, res);
    };
    const httplib::Server::HandlerWithContentReader bodyHandler =
        [&api](const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader) {
            serveWithBody(api, req, res, reader);
        };
    server->Get(".*", handler)
        .Post(".*", bodyHandler)
        .Put(".*", bodyHandler)
        .Patch(".*", bodyHandler)
        .Delete(".*", bodyHandler)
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

    api.setPublicRoot(QByteArray(options.tls() ? "https://" : "http://") + host + ':' +
                      QByteArray::number(port));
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
    // Requests run on a pool of threads, and each thread's own heap would keep what the largest
    // timeline it read took, so that the stand-in came to hold that many times as much; one heap
    // shared by them all gives it back to the next reading.
    mallopt(M_ARENA_MAX, 1);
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
