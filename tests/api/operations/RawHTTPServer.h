#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <optional>

namespace tavlin::test {

// A local server that answers one request, once its head and announced body have arrived, with
// the raw bytes of reply, and writes more only when the test asks for it. The connection stays
// open until close(). Records the request and whether the client hung up.
class RawHTTPServer
{
public:
    RawHTTPServer()
    {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                ++connections;
                socket_ = socket;
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { clientLeft = true; });
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request += socket->readAll();
                    if (!answered_ && complete()) {
                        answered_ = true;
                        write(reply);
                    }
                });
            }
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }

    // path: starts with "/".
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }

    void write(const QByteArray &bytes)
    {
        if (socket_ && !bytes.isEmpty()) {
            socket_->write(bytes);
            socket_->flush();
        }
    }
    void close()
    {
        if (socket_)
            socket_->disconnectFromHost();
    }

    QByteArray head() const { return request.left(request.indexOf("\r\n\r\n")); }
    QByteArray body() const { return request.mid(request.indexOf("\r\n\r\n") + 4); }
    // The value of a request header, its name compared without letter case.
    std::optional<QByteArray> header(const QByteArray &name) const
    {
        for (const QByteArray &line : head().split('\n').mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return std::nullopt;
    }

    QByteArray reply;
    QByteArray request;
    int connections = 0;
    bool clientLeft = false;

private:
    bool complete() const
    {
        if (request.indexOf("\r\n\r\n") < 0)
            return false;
        return body().size() >= header("content-length").value_or("0").toLongLong();
    }

    QTcpServer server_;
    QPointer<QTcpSocket> socket_;
    bool answered_ = false;
};

} // namespace tavlin::test
