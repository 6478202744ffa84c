// A scripted stand-in for the engine that misbehaves on request. Each command names what it does:
// ping, fail, fail-numeric, silent, exit {status}, version2, no-id, garbage, hangup {ms},
// long {bytes}, spawn, close-stdin. With "--stubborn" it outlives the end of its input and
// the terminate signal; with "--linger" it closes its output at the end of its input and exits
// a little later.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

void writeAll(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (count <= 0)
            std::exit(9);
        done += count;
    }
}

void writeMessage(const QJsonObject &message)
{
    writeAll(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
}

QJsonObject reply(qint64 id, const char *type, const QJsonObject &payload)
{
    return {{"version", 1}, {"id", id}, {"type", type}, {"payload", payload}};
}

} // namespace

int main(int argc, char **argv)
{
    const bool stubborn = argc > 1 && std::string(argv[1]) == "--stubborn";
    const bool linger = argc > 1 && std::string(argv[1]) == "--linger";
    if (stubborn)
        ::signal(SIGTERM, SIG_IGN);
    writeMessage({{"version", 1},
                  {"type", "event"},
                  {"payload",
                   QJsonObject{{"name", "sidecar.process-group"}, {"processGroupID", qint64(::getpgrp())}}}});

    std::string buffer;
    char chunk[4096];
    for (;;) {
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count <= 0) {
            while (stubborn)
                ::pause();
            if (linger) {
                ::close(STDOUT_FILENO);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            return 0;
        }
        buffer.append(chunk, size_t(count));
        for (std::size_t end; (end = buffer.find('\n')) != std::string::npos;) {
            const QJsonObject command =
                QJsonDocument::fromJson(QByteArray::fromStdString(buffer.substr(0, end))).object();
            buffer.erase(0, end + 1);
            const qint64 id = command.value("id").toInteger();
            const QString name = command.value("command").toString();
            const QJsonObject payload = command.value("payload").toObject();
            if (name == "ping") {
                writeMessage(reply(id, "result", {{"ok", true}, {"engineVersion", "fake"}}));
            } else if (name == "fail") {
                writeMessage(reply(id, "error", {{"code", "bad-thing"}, {"message", "it broke"}}));
            } else if (name == "fail-numeric") {
                writeMessage(reply(id, "error", {{"code", 7}, {"message", "it broke"}}));
            } else if (name == "exit") {
                std::exit(payload.value("status").toInt());
            } else if (name == "version2") {
                writeAll("{\"version\":2,\"id\":" + QByteArray::number(id) +
                         ",\"type\":\"result\",\"payload\":{}}\n");
            } else if (name == "no-id") {
                writeAll("{\"version\":1,\"type\":\"result\",\"payload\":{}}\n");
            } else if (name == "garbage") {
                writeAll("this is not JSON\n");
            } else if (name == "hangup") {
                ::close(STDOUT_FILENO);
                std::this_thread::sleep_for(std::chrono::milliseconds(payload.value("ms").toInt()));
                return 0;
            } else if (name == "long") {
                // One event line far larger than a pipe, written in small pieces.
                const QByteArray line =
                    "{\"version\":1,\"type\":\"event\",\"payload\":{\"name\":\"long\",\"text\":\"" +
                    QByteArray(payload.value("bytes").toInt(), 'x') + "\"}}\n";
                for (qsizetype at = 0; at < line.size(); at += 1000)
                    writeAll(line.mid(at, 1000));
                writeMessage(reply(id, "result", {}));
            } else if (name == "spawn") {
                // A child in the engine's group that outlives the engine.
                const pid_t child = ::fork();
                if (child == 0) {
                    const int null = ::open("/dev/null", O_RDWR);
                    ::dup2(null, STDIN_FILENO);
                    ::dup2(null, STDOUT_FILENO);
                    ::dup2(null, STDERR_FILENO);
                    ::execl("/bin/sleep", "sleep", "30", static_cast<char *>(nullptr));
                    ::_exit(127);
                }
                writeMessage(reply(id, "result", {{"child", qint64(child)}}));
            } else if (name == "close-stdin") {
                ::close(STDIN_FILENO);
                writeMessage(reply(id, "result", {}));
                for (;;)
                    ::pause();
            }
            // "silent" and anything else: no answer.
        }
    }
}
