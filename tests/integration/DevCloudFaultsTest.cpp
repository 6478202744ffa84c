// Fault injection of the stand-in cloud service, as a client sees it.
#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <thread>

namespace dev_cloud_faults_test {

using namespace tavlin::test;

// Adds fault rules to a running service and checks what a client sees of them: an error status, a
// broken connection, a late reply or a cut body. A rule has a pattern, an action and an optional
// number of uses; patterns are matched against the full path with /api, while url() takes the path
// without it. All tests but the command-line one share one server and one signed-in client. init()
// clears the rules before each test, but folders and projects stay, so tests compare counts with
// one taken at their start.
class DevCloudFaultsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DevCloudProcess> cloud_;
    std::unique_ptr<SyncHttpClient> http_;

    // For tests that care only about the status; a broken connection has to be told by
    // isTransportError() on the full result instead.
    int statusOf(const QString &path) { return http_->get(cloud_->url(path)).status; }

private Q_SLOTS:
    void initTestCase()
    {
        cloud_ = std::make_unique<DevCloudProcess>();
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        http_ = std::make_unique<SyncHttpClient>();
        // The token is taken once, before any rule exists, and serves all tests that use http_.
        http_->setBearerToken(cloud_->accessToken());
    }

    // Qt Test calls this before every data row as well as every test function, so a rule without a
    // count, such as a permanent drop, cannot reach the next row.
    void init() { QVERIFY(cloud_->clearFaults()); }

    void cleanupTestCase()
    {
        // The client goes before the server it talks to.
        http_.reset();
        QVERIFY(cloud_->stop());
    }

    void statusFaultAppliesTheGivenNumberOfTimes()
    {
        // With 2 uses the first and second requests get 503 and the third is served normally,
        // which the check after the loop relies on.
        QVERIFY(cloud_->addFault(QStringLiteral("/api/auth/me"), QStringLiteral("503"), 2));
        for (int i = 0; i < 2; ++i) {
            const auto reply = http_->get(cloud_->url(QStringLiteral("/auth/me")));
            QCOMPARE(reply.status, 503);
            QCOMPARE(reply.object()["detail"].toString(), QStringLiteral("injected fault"));
            QCOMPARE(reply.header("Content-Type"), QByteArray("application/json"));
        }
        QCOMPARE(statusOf(QStringLiteral("/auth/me")), 200);
    }

    void patternsMatchPaths_data()
    {
        // faulted says whether the rule is expected to catch the request. The pattern column
        // includes /api and the apiPath column does not, so /auth/me is matched as /api/auth/me.
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("apiPath");
        QTest::addColumn<bool>("faulted");

        QTest::newRow("exact") << "/api/auth/me"
                               << "/auth/me" << true;
        // Without a star the whole path must be equal: /api/projects does not catch
        // /api/projects/x.
        QTest::newRow("exact is not a prefix") << "/api/projects"
                                               << "/projects/x" << false;
        QTest::newRow("trailing star") << "/api/projects*"
                                       << "/projects/x" << true;
        QTest::newRow("star spans slashes") << "/api/*"
                                            << "/auth/me" << true;
        QTest::newRow("leading star") << "*/me"
                                      << "/auth/me" << true;
        QTest::newRow("inner star") << "/api/*/me"
                                    << "/auth/me" << true;
        // The text after the star must also end the path: /api/ fits the start of /api/auth/me,
        // but /login does not fit its end.
        QTest::newRow("inner star, other end") << "/api/*/login"
                                               << "/auth/me" << false;
        QTest::newRow("other path") << "/api/projects"
                                    << "/auth/me" << false;
        QTest::newRow("everything") << "*"
                                    << "/projects" << true;
    }

    void patternsMatchPaths()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, apiPath);
        QFETCH(bool, faulted);

        QVERIFY(cloud_->addFault(pattern, QStringLiteral("418")));
        // Compares with 418 and not with 200, because an unfaulted path such as /projects/x need
        // not succeed; only the injected status tells that the rule took effect.
        QCOMPARE(statusOf(apiPath) == 418, faulted);
        QCOMPARE(statusOf(apiPath) == 418, faulted); // without times it stays
    }

    void droppedReplyIsATransportError()
    {
        // Limited to one use, so the request after the broken one shows that the service itself
        // kept running.
        QVERIFY(cloud_->addFault(QStringLiteral("/api/projects"), QStringLiteral("drop"), 1));
        const auto dropped = http_->get(cloud_->url(QStringLiteral("/projects")));
        QVERIFY2(dropped.isTransportError(), qPrintable(QString::number(dropped.error)));
        QCOMPARE(statusOf(QStringLiteral("/projects")), 200);
    }

    void delayedReplyIsServedAfterTheDelay()
    {
        QVERIFY(cloud_->addFault(QStringLiteral("/api/auth/me"), QStringLiteral("delay:300"), 1));
        const auto delayed = http_->get(cloud_->url(QStringLiteral("/auth/me")));
        QCOMPARE(delayed.status, 200);
        // The body is the real account and not an injected one: a delay holds the request back but
        // does not replace its answer.
        QCOMPARE(delayed.object()["email"].toString(), cloud_->email());
        // Only a lower bound, since a busy machine may add any amount to the 300 ms.
        QVERIFY(delayed.elapsedMs >= 300);
    }

    // A request a delay holds is late until it is answered, so that a test can wait for a held
    // write before it reads what the write did.
    void aHeldRequestIsLateUntilAnswered()
    {
        QVERIFY(cloud_->addFault(QStringLiteral("/api/auth/me"), QStringLiteral("delay:800"), 1));
        // No request has been sent yet, but the wait must already time out: a delay rule that
        // still has a use left counts as late, so a test cannot slip past before its request
        // arrives.
        QVERIFY2(!cloud_->waitForLateRequests(std::chrono::milliseconds(50)), "a rule not yet taken");
        // The URL and token are fetched here so that the thread shares nothing with the test but
        // these constants and status.
        const QUrl me = cloud_->url(QStringLiteral("/auth/me"));
        const QByteArray token = cloud_->accessToken();
        int status = 0;
        // The request blocks for the whole delay, so it needs a thread and a client of its own
        // while http_ asks for the count. The lambda captures by reference, so these locals must
        // outlive the join.
        std::thread held([&] {
            SyncHttpClient http;
            http.setBearerToken(token);
            status = http.get(me).status;
        });
        // Control paths hang off the root URL, outside /api.
        auto late = cloud_->rootUrl();
        late.setPath(QStringLiteral("/_control/late-requests"));
        // Polls, because the held request reaches the server at some moment after the thread
        // starts.
        QTRY_COMPARE(http_->get(late).object().value(QStringLiteral("late")).toInt(), 1);
        // 50 ms is well within the 800 ms delay, so the request is still held and the wait must
        // give up.
        QVERIFY2(!cloud_->waitForLateRequests(std::chrono::milliseconds(50)), "a request held");
        QVERIFY(cloud_->waitForLateRequests(std::chrono::seconds(10)));
        // The join comes before status is read: it is a plain int written by the other thread, and
        // joining makes that write visible.
        held.join();
        QCOMPARE(status, 200);
        QCOMPARE(http_->get(late).object().value(QStringLiteral("late")).toInt(), 0);
    }

    // A method before the pattern limits the rule to that method; the faults after applying
    // leave the write stored and break only its reply.
    void faultsAfterApplyingKeepTheWrite()
    {
        const auto folderCount = [&] {
            return http_->get(cloud_->url(QStringLiteral("/folders"))).array().size();
        };
        // Other tests add folders to the same account, so the expected numbers are relative to
        // this one.
        const qsizetype before = folderCount();
        QVERIFY(cloud_->addFault(QStringLiteral("POST /api/folders"), QStringLiteral("applied-drop"), 1));
        QCOMPARE(statusOf(QStringLiteral("/folders")), 200); // a read of the same path is not faulted
        const auto dropped = http_->post(cloud_->url(QStringLiteral("/folders")),
                                         QJsonObject{{QStringLiteral("name"), "Dropped"}});
        QVERIFY2(dropped.isTransportError(), qPrintable(QString::number(dropped.error)));
        // The client saw only a failure, yet the folder is there: the service did the work before
        // it broke the connection.
        QCOMPARE(folderCount(), before + 1);

        QVERIFY(cloud_->addFault(QStringLiteral("POST /api/folders"), QStringLiteral("applied-cut"), 1));
        const auto cut = http_->post(cloud_->url(QStringLiteral("/folders")),
                                     QJsonObject{{QStringLiteral("name"), "Cut"}});
        // For a cut reply the status line and headers arrive whole, so the client sees 201; only
        // the body is damaged.
        QCOMPARE(cut.status, 201);
        QVERIFY(!cut.body.isEmpty());
        // A null document means the bytes that did arrive are not complete JSON.
        QVERIFY(QJsonDocument::fromJson(cut.body).isNull());
        QCOMPARE(folderCount(), before + 2);
    }

    // The silent drops end the connection before one byte of a reply; the applied one keeps the
    // write.
    void silentDropsCloseWithoutOneByte_data()
    {
        QTest::addColumn<QString>("action");
        // The number of folders the request should leave behind: 0 when the service drops it
        // unprocessed, 1 when it stores it first.
        QTest::addColumn<int>("applied");
        QTest::newRow("silent-drop") << QStringLiteral("silent-drop") << 0;
        QTest::newRow("applied-silent-drop") << QStringLiteral("applied-silent-drop") << 1;
    }

    void silentDropsCloseWithoutOneByte()
    {
        QFETCH(QString, action);
        QFETCH(int, applied);
        const auto folderCount = [&] {
            return http_->get(cloud_->url(QStringLiteral("/folders"))).array().size();
        };
        const qsizetype before = folderCount();
        QVERIFY(cloud_->addFault(QStringLiteral("POST /api/folders"), action, 1));

        // A bare socket, because an HTTP client would report a transport error without showing
        // whether any bytes came first.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(cloud_->rootUrl().port()));
        QVERIFY(socket.waitForConnected(scaledMs(5000)));
        const QByteArray body = R"({"name":"Silent"})";
        // The request is written by hand, so Content-Length must be the exact size of the body,
        // here 17 bytes, for the server to see a complete request.
        socket.write("POST /api/folders HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                     cloud_->accessToken() + "\r\nContent-Type: application/json\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QByteArray received;
        QElapsedTimer clock;
        clock.start();
        // Reads in slices of up to 100 ms until the server closes or the time is up, so a server
        // that never closes cannot hang the test.
        while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < scaledMs(5000)) {
            socket.waitForReadyRead(100);
            received += socket.readAll();
        }
        // Picks up bytes that came in together with the close, after the last read in the loop.
        received += socket.readAll();
        // Tells a close by the server from a loop that ran out of time; without it, silence on an
        // open connection would pass as well.
        QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(received, QByteArray());
        QCOMPARE(folderCount(), before + applied);
    }

    // A generation whose start was served runs on to its story when the service breaks the reply,
    // and the same request sent again is given that generation instead of a second one.
    void aGenerationStartedBeforeItsReplyBrokeRunsOnToItsStory()
    {
        const QByteArray token = cloud_->accessToken();
        const QString project = cloud_->createProject(token, QStringLiteral("Runs on"));
        const QString file = cloud_->uploadFile(token, project, QStringLiteral("mix.m4a"),
                                                QStringLiteral("audio/mp4"), QByteArray(4096, 'r'));
        QVERIFY(!file.isEmpty());
        QVERIFY(cloud_->waitForProcessing(token, project, file));
        // Counts only this project's generations, since the server keeps those of other tests too.
        const auto ended = [&] {
            const QList<QJsonObject> generations = cloud_->generations();
            return std::ranges::count_if(generations, [&](const QJsonObject &g) {
                return g[QStringLiteral("project_id")].toString() == project &&
                       g[QStringLiteral("state")].toString() == QStringLiteral("ended");
            });
        };
        const auto stories = [&] {
            return http_->get(cloud_->url(QStringLiteral("/projects/%1/files/%2/stories").arg(project, file)))
                .array()
                .size();
        };

        // The star stands for everything before the last part, including the project and file ids.
        QVERIFY(cloud_->addFault(QStringLiteral("POST */stories/generate-stream"),
                                 QStringLiteral("applied-drop"), 1));
        // An empty id is how generateStory reports that it got no story, as expected with a broken
        // reply.
        QVERIFY(cloud_->generateStory(token, project, file).isEmpty());
        // Polls, because the generation goes on in the service after the connection is gone.
        QTRY_COMPARE(ended(), 1);
        QCOMPARE(stories(), 1);

        const QString story = cloud_->generateStory(token, project, file);
        QVERIFY(!story.isEmpty());
        // Still one ended generation and one story, although the second call returned an id: it
        // was given the finished work and started none.
        QCOMPARE(ended(), 1);
        QCOMPARE(stories(), 1);
    }

    void controlPathsAreNeverFaulted()
    {
        // No count and a pattern that fits every path, so if control paths were matched as well,
        // the rule could not even be listed.
        QVERIFY(cloud_->addFault(QStringLiteral("*"), QStringLiteral("drop")));
        QVERIFY(http_->get(cloud_->url(QStringLiteral("/auth/me"))).isTransportError());
        auto control = cloud_->rootUrl();
        control.setPath(QStringLiteral("/_control/faults"));
        const auto listed = http_->get(control);
        QCOMPARE(listed.status, 200);
        // Exactly one, because init() removed the rules of earlier tests.
        QCOMPARE(listed.array().size(), 1);
        QVERIFY(cloud_->clearFaults());
        QCOMPARE(statusOf(QStringLiteral("/auth/me")), 200);
    }

    void invalidFaultsAreRejected_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("unknown action") << QByteArray(R"({"pattern":"*","action":"explode"})");
        QTest::newRow("status out of range") << QByteArray(R"({"pattern":"*","action":"99"})");
        QTest::newRow("bad delay") << QByteArray(R"({"pattern":"*","action":"delay:soon"})");
        QTest::newRow("zero times") << QByteArray(R"({"pattern":"*","action":"500","times":0})");
        QTest::newRow("no pattern") << QByteArray(R"({"action":"500"})");
        QTest::newRow("reply without status") << QByteArray(R"({"pattern":"*","action":"reply:"})");
        // In the raw string \r\n stays a JSON escape; the service decodes it to a real line break,
        // which would start a second header line in the reply.
        QTest::newRow("reply header with a line break")
            << QByteArray(R"({"pattern":"*","action":"reply:200","headers":{"X-A":"1\r\nX-B: 2"}})");
        QTest::newRow("reply header not text")
            << QByteArray(R"({"pattern":"*","action":"reply:200","headers":{"X-A":1}})");
        QTest::newRow("reply padding not whole")
            << QByteArray(R"({"pattern":"*","action":"reply:200","pad_to":1.5})");
    }

    void invalidFaultsAreRejected()
    {
        QFETCH(QByteArray, body);
        auto control = cloud_->rootUrl();
        control.setPath(QStringLiteral("/_control/faults"));
        // Posts the JSON straight to the control path, so that rows can hold rules of any shape,
        // even one without a pattern.
        QCOMPARE(http_->send("POST", control, body).status, 422);
        // Nearly all rows use the pattern *, so a rule stored in spite of the 422 would show up on
        // this request.
        QCOMPARE(statusOf(QStringLiteral("/auth/me")), 200);
    }

    void commandLineFaultsApplyFromTheStart()
    {
        // Needs a server of its own, because these rules are given at launch, each written as
        // pattern=action.
        DevCloudProcess::Options options;
        options.faults = {QStringLiteral("/api/auth/me=500"), QStringLiteral("/api/projects*=drop")};
        DevCloudProcess cloud(options);
        QVERIFY2(cloud.start(), qPrintable(cloud.errorString()));
        SyncHttpClient http;
        http.setBearerToken(cloud.accessToken());
        // The very first request to this path is already faulted, with no addFault call before it.
        QCOMPARE(http.get(cloud.url(QStringLiteral("/auth/me"))).status, 500);
        QVERIFY(http.get(cloud.url(QStringLiteral("/projects"))).isTransportError());
        // Clearing removes rules given at launch just like those added later.
        QVERIFY(cloud.clearFaults());
        QCOMPARE(http.get(cloud.url(QStringLiteral("/auth/me"))).status, 200);
    }
};

TAVLIN_TEST(DevCloudFaultsTest)

} // namespace dev_cloud_faults_test

#include "DevCloudFaultsTest.moc"
#include "support/TestTime.h"
