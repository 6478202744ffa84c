/*
 * Sends real HTTPS requests through URLSessionPortableXMLRawTransport to a server process that is
 * started once for the whole class. initTestCase() uploads a small document and asks for its
 * transfer URL, which the tests then fetch with different limits, time-outs and faults. Faults and
 * canned replies change how the server answers a test and are cleared after it. Each fetch writes
 * to a buffer, so a test can compare the reported byte count with what actually arrived.
 */
#include "api/NetworkSession.h"
#include "media/PortableXMLRawTransport.h"

#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QTest>
#include <QTimer>

namespace portable_xml_transport_test {

using namespace tavlin;

using tavlin::test::DevCloudClient;
using tavlin::test::DevCloudProcess;

namespace {

constexpr auto transferPattern = "/_transfer/*";

// Uploaded once and compared byte for byte with what is fetched. Its size also serves as the exact
// limit in two tests, so the text may change without adjusting any number.
const QByteArray portableXML =
    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fcpxml version=\"1.10\"><resources>"
                      "<asset id=\"r1\" name=\"A\"><media-rep kind=\"original-media\" "
                      "src=\"asset://0123456789abcdef0123456789abcdef\"/></asset></resources></fcpxml>\n");

} // namespace

class PortableXMLTransportTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    std::shared_ptr<URLSessionPortableXMLRawTransport> transport_;
    QUrl download_;

    // The bearer value is made up, not the token from the server, and the fetch still gets status
    // 200: the transfer URL is sufficient by itself.
    HTTPRequest request(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const
    {
        HTTPRequest r;
        r.url = download_;
        r.timeout = timeout;
        r.headers = {{"Accept", "application/xml"}, {"Authorization", "Bearer secret"}};
        return r;
    }

    // Blocks the test but keeps the event loop running until the fetch ends. Timers set beforehand
    // can therefore fire during it, and the sink on the caller's stack outlives the transfer.
    PortableXMLRawFetchResult fetch(HTTPRequest r, qint64 maxBytes, QBuffer &sink, std::stop_token stop = {})
    {
        return QCoro::waitFor(transport_->fetch(std::move(r), maxBytes, &sink, stop));
    }

private Q_SLOTS:
    // The order matters: the server has to run before a session can be made for it, and the upload
    // needs a token and a project. The https check at the end makes sure the tests really go
    // through TLS.
    void initTestCase()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        transport_ = std::make_shared<URLSessionPortableXMLRawTransport>(DevCloudClient::session(*cloud_));
        const QByteArray token = cloud_->accessToken();
        const QString project = cloud_->createProject(token, QStringLiteral("Portable"));
        const QString file = cloud_->uploadFile(token, project, QStringLiteral("cut.fcpxml"),
                                                QStringLiteral("application/xml"), portableXML);
        QVERIFY(!file.isEmpty());
        tavlin::test::SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token);
        const auto metadata =
            http.get(cloud_->url(QStringLiteral("/projects/%1/files/%2/xml-url").arg(project, file)));
        QCOMPARE(metadata.status, 200);
        download_ = QUrl(metadata.object().value(QStringLiteral("url")).toString());
        QCOMPARE(download_.scheme(), QStringLiteral("https"));
    }

    // Keeps a fault or canned reply that a test did not use up from reaching the next one.
    void cleanup() { QVERIFY(cloud_->clearFaults()); }

    void streamsTheBodyUpToTheLimit()
    {
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        // The limit equals the length of the body, which shows that it is inclusive.
        const auto fetched = fetch(request(), portableXML.size(), sink);
        QVERIFY(fetched);
        QCOMPARE(fetched->reply.statusCode, 200);
        QCOMPARE(fetched->reply.url, download_);
        QCOMPARE(fetched->bodyBytes, portableXML.size());
        QCOMPARE(sink.data(), portableXML);
        QVERIFY(fetched->reply.header("content-type").value_or(QByteArray()).startsWith("application/xml"));
    }

    // One byte below the body's size is enough for a refusal, and the sink stays empty instead of
    // holding the part that would have fitted. A limit of 0 refuses any body that is not empty.
    void refusesWhatWouldExceedTheLimit()
    {
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        QCOMPARE(fetch(request(), portableXML.size() - 1, sink).error(),
                 PortableXMLRawTransportFailure::responseTooLarge);
        QCOMPARE(sink.size(), 0);
        QCOMPARE(fetch(request(), 0, sink).error(), PortableXMLRawTransportFailure::responseTooLarge);
    }

    // A redirect counts as a successful fetch with status 302 and the URL that was asked for. Its
    // four-byte body is neither counted nor written to the sink, so the caller has to look at the
    // status.
    void leavesARedirectUnfollowed()
    {
        DevCloudProcess::CannedReply moved;
        moved.status = 302;
        moved.headers = {{QStringLiteral("Location"), cloud_->url(QStringLiteral("/auth/me")).toString()}};
        moved.body = "gone";
        QVERIFY(cloud_->addReply(QString::fromLatin1(transferPattern), moved, 1));
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        const auto fetched = fetch(request(), 1000, sink);
        QVERIFY(fetched);
        QCOMPARE(fetched->reply.statusCode, 302);
        QCOMPARE(fetched->reply.url, download_);
        QCOMPARE(fetched->bodyBytes, 0);
        QCOMPARE(sink.size(), 0);
    }

    void reportsNetworkFailures_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("timeoutMs");
        QTest::newRow("dropped connection") << QStringLiteral("drop") << 10'000;
        // The reply is delayed by 3000 ms against a time-out of 300 ms. The row above allows 10
        // seconds, so there the dropped connection ends the fetch and not the clock.
        QTest::newRow("time-out") << QStringLiteral("delay:3000") << 300;
    }

    void reportsNetworkFailures()
    {
        QFETCH(QString, action);
        QFETCH(int, timeoutMs);
        QVERIFY(cloud_->addFault(QString::fromLatin1(transferPattern), action, 1));
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        QCOMPARE(fetch(request(std::chrono::milliseconds(timeoutMs)), 4096, sink).error(),
                 PortableXMLRawTransportFailure::network);
    }

    void cancellationIsNeverAnotherFailure()
    {
        QVERIFY(cloud_->addFault(QString::fromLatin1(transferPattern), QStringLiteral("delay:3000"), 1));
        std::stop_source stop;
        // Stops after 200 ms, well before the delayed reply at 3000 ms and the time-out at 10
        // seconds, so cancellation is the first thing to happen.
        QTimer::singleShot(200, [&stop] { stop.request_stop(); });
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        QCOMPARE(fetch(request(), 1000, sink, stop.get_token()).error(),
                 PortableXMLRawTransportFailure::cancelled);
    }

    // A scheme without HTTP semantics gives invalidResponse, not network, and the sink gets no
    // status or headers to go with it.
    void refusesWhatCannotAnswerInHTTP()
    {
        HTTPRequest r = request();
        r.url = QUrl(QStringLiteral("file:///etc/passwd"));
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        QCOMPARE(fetch(r, 1000, sink).error(), PortableXMLRawTransportFailure::invalidResponse);
    }
};

TAVLIN_TEST(PortableXMLTransportTest)

} // namespace portable_xml_transport_test

#include "PortableXMLTransportTest.moc"
