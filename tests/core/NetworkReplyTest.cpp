/*
 * Checks awaitReply against a small HTTP server on the loopback address: it returns the reply once
 * answered, and when stopped it reports cancellation and aborts the request. Server, client and
 * test share one event loop, so the server makes progress only while the test waits. The rows set
 * the answer delay and the moment of the stop.
 */
#include "core/NetworkReply.h"

#include "support/TestRegistry.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>
#include <thread>

namespace network_reply_test {

using namespace tavlin;
using namespace std::chrono_literals;

namespace {

// Answers every request after answerDelayMs, or never when it is negative, and counts the
// requests it has read and the connections that closed.
class LocalHttpServer
{
public:
    explicit LocalHttpServer(int answerDelayMs) : m_answerDelayMs(answerDelayMs)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        // Port 0 lets the system choose a free port, which url() then reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/slow").arg(m_server.serverPort())); }

    int requests = 0;
    int closedConnections = 0;

private:
    void serve(QTcpSocket *socket)
    {
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            // Taken before the new bytes are added, so a request counts once, on the read that
            // completes its headers. Searching the whole buffer also finds a blank line split
            // between two reads.
            const bool complete = received->contains("\r\n\r\n");
            received->append(socket->readAll());
            if (complete || !received->contains("\r\n\r\n"))
                return;
            ++requests;
            if (m_answerDelayMs < 0)
                return;
            // With the socket as context, the timer does nothing if the socket is gone by then.
            QTimer::singleShot(m_answerDelayMs, socket, [socket] {
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                              "Content-Length: 5\r\nConnection: close\r\n\r\nhello");
                socket->disconnectFromHost();
            });
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            ++closedConnections;
            // The socket is still emitting its own signal, so it can only be deleted later.
            socket->deleteLater();
        });
    }

    QTcpServer m_server;
    int m_answerDelayMs;
};

enum class StopWhen { never, beforeTheCall, afterTheRequestArrived };

} // namespace

class NetworkReplyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stopAbortsTheRequest_data()
    {
        QTest::addColumn<int>("answerDelayMs");
        QTest::addColumn<StopWhen>("stopWhen");
        QTest::newRow("answered") << 10 << StopWhen::never;
        // The server never answers here, so only the stop can end the wait.
        QTest::newRow("stopped before the call") << -1 << StopWhen::beforeTheCall;
        QTest::newRow("stopped mid-request") << -1 << StopWhen::afterTheRequestArrived;
    }

    void stopAbortsTheRequest()
    {
        QFETCH(int, answerDelayMs);
        QFETCH(StopWhen, stopWhen);

        LocalHttpServer server(answerDelayMs);
        QVERIFY(server.isListening());
        QNetworkAccessManager network;
        // Keeps a proxy configured on the machine from taking the loopback request.
        network.setProxy(QNetworkProxy::NoProxy);
        // Declared after the manager, so the reply is destroyed first.
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(server.url())));

        std::stop_source stop;
        if (stopWhen == StopWhen::beforeTheCall)
            stop.request_stop();
        QCoro::Task<Cancellable<QNetworkReply *>> waiting = awaitReply(reply.get(), stop.get_token());
        if (stopWhen == StopWhen::afterTheRequestArrived) {
            QVERIFY(QTest::qWaitFor([&server] { return server.requests == 1; }, 2000));
            QVERIFY(!waiting.isReady());
            // The stop comes from another thread than the one the reply lives on, so awaitReply
            // must cope with a request made there. Joining the thread makes sure the stop was
            // requested before the wait below.
            std::thread([stop]() mutable { stop.request_stop(); }).join();
        }
        const Cancellable<QNetworkReply *> result = QCoro::waitFor(waiting);

        if (stopWhen == StopWhen::never) {
            QCOMPARE(result, Cancellable<QNetworkReply *>(reply.get()));
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QCOMPARE(reply->readAll(), QByteArray("hello"));
            return;
        }
        QCOMPARE(result, Cancellable<QNetworkReply *>(std::unexpected(cancelled)));
        // Cancelling has to finish the reply as well, even when the stop came before the call.
        QVERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        // Only in this case is the server known to have seen a connection.
        if (stopWhen == StopWhen::afterTheRequestArrived) {
            // The abort closed the connection the server was holding open.
            QVERIFY(QTest::qWaitFor([&server] { return server.closedConnections == 1; }, 2000));
        }
    }
};

TAVLIN_TEST(NetworkReplyTest)

} // namespace network_reply_test

#include "NetworkReplyTest.moc"
