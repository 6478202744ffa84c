/*
 * Passes URLs from a second start to the process that already answers on the user's local socket.
 * The sender joins them with message() into newline-ended lines; the receiver collects the bytes
 * of each connection in readConnection(), cuts whole lines out with takeURLs() and emits urlOpened
 * for each valid one. A start that has URLs must forward them before listen(), which claims the
 * name for itself.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace tavlin {

namespace {

// A forwarded message is a few URLs, one a line; anything longer is not from us.
constexpr qint64 largestMessage = 64 * 1024;

} // namespace

QString SingleInstance::defaultSocketName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("pro.tavlin.Tavlin-%1.socket").arg(::geteuid()));
}

SingleInstance::SingleInstance(QString socketName, QObject *parent)
    : QObject(parent), m_socketName(std::move(socketName))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection())
            readConnection(socket);
    });
}

bool SingleInstance::forwardToRunningInstance(const QList<QUrl> &urls, int timeoutMilliseconds)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketName, QIODevice::WriteOnly);
    if (!socket.waitForConnected(timeoutMilliseconds))
        return false;
    const QByteArray sent = message(urls);
    // The receiver drops a connection whose buffer passes this same limit, so a longer message is
    // not sent; false lets the caller start up and open the URLs itself.
    if (sent.size() > largestMessage)
        return false;
    socket.write(sent);
    // waitForBytesWritten() also gives false when nothing is left to write, so an empty queue
    // counts as written.
    const bool written = socket.waitForBytesWritten(timeoutMilliseconds) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMilliseconds);
    return written;
}

bool SingleInstance::listen()
{
    QLocalSocket probe;
    probe.connectToServer(m_socketName, QIODevice::WriteOnly);
    // The probe sends no bytes, so the running instance emits no URL for it.
    if (probe.waitForConnected(500))
        return false; // another instance answers there
    // Nobody answers: a socket file left there is a crashed instance's.
    QLocalServer::removeServer(m_socketName);
    return m_server.listen(m_socketName);
}

QByteArray SingleInstance::message(const QList<QUrl> &urls)
{
    QByteArray message;
    for (const QUrl &url : urls)
        message += url.toEncoded() + '\n';
    return message;
}

QList<QUrl> SingleInstance::takeURLs(QByteArray &received)
{
    QList<QUrl> urls;
    qsizetype start = 0;
    for (qsizetype end; (end = received.indexOf('\n', start)) >= 0; start = end + 1) {
        const QUrl url = QUrl::fromEncoded(received.sliced(start, end - start), QUrl::StrictMode);
        if (url.isValid())
            urls.append(url);
    }
    // An unfinished line stays for the next read: "tavlin:a\ntavl" gives one URL, start ends at 9
    // and "tavl" remains.
    received.remove(0, start);
    return urls;
}

void SingleInstance::readConnection(QLocalSocket *socket)
{
    socket->setParent(this);
    auto buffer = std::make_shared<QByteArray>();
    auto consume = [this, socket, buffer] {
        *buffer += socket->readAll();
        if (buffer->size() > largestMessage) {
            socket->abort();
            return;
        }
        for (const QUrl &url : takeURLs(*buffer))
            Q_EMIT urlOpened(url);
    };
    connect(socket, &QLocalSocket::readyRead, this, consume);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Bytes that arrived before readyRead was connected may raise no further signal, so they are
    // read now.
    if (socket->bytesAvailable() > 0)
        consume();
}

} // namespace tavlin
