// Starting, stopping and restarting the stand-in cloud service, its state folder and HTTPS.
#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace dev_cloud_lifecycle_test {

using namespace tavlin::test;

namespace {

// A missing file and an empty one both give an empty array, so a check that something is absent
// needs a second check that something was read.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class DevCloudLifecycleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Uses one token and one client across two server processes, which shows that accounts,
    // sessions and projects come back from the state folder.
    void stateSurvivesARestart()
    {
        DevCloudProcess cloud;
        QVERIFY2(cloud.start(), qPrintable(cloud.errorString()));
        const auto token = cloud.accessToken();
        QVERIFY(!token.isEmpty());
        SyncHttpClient http;
        http.setBearerToken(token);
        const auto user = http.get(cloud.url(QStringLiteral("/auth/me"))).object();
        const auto project = http.post(cloud.url(QStringLiteral("/projects")), {{"title", "Kept"}}).object();
        QVERIFY(!project.isEmpty());

        // Neither the password nor the token is stored as such.
        const auto accounts = readFile(cloud.stateDir() + QStringLiteral("/accounts.json"));
        const auto tokens = readFile(cloud.stateDir() + QStringLiteral("/tokens.json"));
        // Also proves that the file was read; on an empty read the password check below would pass
        // for nothing.
        QVERIFY(accounts.contains(cloud.email().toUtf8()));
        QVERIFY(!accounts.contains(cloud.password().toUtf8()));
        QVERIFY(!tokens.isEmpty() && !tokens.contains(token));

        // The server may come back on another port, so each address is asked of url() again; the
        // client carries just the token.
        QVERIFY2(cloud.restart(), qPrintable(cloud.errorString()));
        const auto me = http.get(cloud.url(QStringLiteral("/auth/me")));
        QCOMPARE(me.status, 200);
        QCOMPARE(me.object(), user); // reseeding keeps the account
        const auto projects = http.get(cloud.url(QStringLiteral("/projects"))).array();
        QCOMPARE(projects.size(), 1);
        QCOMPARE(projects[0].toObject(), project);
        // Logging in still works because the password belongs to the DevCloudProcess object and is
        // handed to the new process too.
        QVERIFY(!cloud.accessToken().isEmpty());
    }

    // The second server must give up on the folder, and the first must still be able to log a user
    // in afterwards.
    void stateFolderServesOneServerAtATime()
    {
        DevCloudProcess first;
        QVERIFY2(first.start(), qPrintable(first.errorString()));
        DevCloudProcess::Options options;
        options.stateDir = first.stateDir();
        DevCloudProcess second(options);
        QVERIFY(!second.start());
        QVERIFY(!first.accessToken().isEmpty());
    }

    void stopsCleanlyAndPromptly()
    {
        DevCloudProcess cloud;
        QVERIFY2(cloud.start(), qPrintable(cloud.errorString()));
        // A kept-alive connection and a pending slow reply must not hold up the stop.
        SyncHttpClient http;
        QCOMPARE(http.get(cloud.url(QStringLiteral("/auth/me"))).status, 401);
        // The rule matches the whole path, so the pattern includes "/api", which url() adds by
        // itself.
        QVERIFY(cloud.addFault(QStringLiteral("/api/auth/me"),
                               QStringLiteral("delay:%1").arg(outlastsPrompt().count())));
        // A plain manager returns at once and leaves the reply open, while the test goes on to
        // stop the server.
        QNetworkAccessManager manager;
        auto *pending = manager.get(QNetworkRequest(cloud.url(QStringLiteral("/auth/me"))));
        auto late = cloud.rootUrl();
        late.setPath(QStringLiteral("/_control/late-requests"));
        // Waits until the service holds the request; without this, stop() could run before the
        // request arrived and the test would measure an idle server.
        QTRY_COMPARE(http.get(late).object().value(QStringLiteral("late")).toInt(), 1);

        QElapsedTimer timer;
        timer.start();
        // A server that had to be killed makes stop() return false, so a forced end fails here
        // whatever the time taken.
        QVERIFY(cloud.stop());
        QVERIFY(timer.elapsed() < promptBound().count());
        // Runs the event loop until the client notices that its connection is gone; how the reply
        // ended is not checked.
        QTRY_VERIFY(pending->isFinished());
        delete pending;
    }

    void httpsRoundTripTrustingTheLocalAuthority()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        DevCloudProcess cloud(options);
        QVERIFY2(cloud.start(), qPrintable(cloud.errorString()));
        QCOMPARE(cloud.baseUrl().scheme(), QStringLiteral("https"));

        SyncHttpClient http(cloud.sslConfiguration());
        http.setBearerToken(cloud.accessToken());
        const auto me = http.get(cloud.url(QStringLiteral("/auth/me")));
        QCOMPARE(me.status, 200);
        QCOMPARE(me.object()["email"].toString(), cloud.email());

        // Lacks the local authority's certificate, so the refusal shows that the success above
        // came from the added trust.
        SyncHttpClient untrusting;
        const auto refused = untrusting.get(cloud.url(QStringLiteral("/auth/me")));
        QCOMPARE(refused.error, QNetworkReply::SslHandshakeFailedError);
    }

    // "STATE" in the arguments is a placeholder that refusesToStart() replaces with its temporary
    // folder.
    void refusesToStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withPassword");
        QTest::addColumn<QByteArray>("projectsFile"); // written to the state folder first

        // Enough to start with when a password is set: the rows built on it add one flaw each, in
        // the arguments, the environment or the state folder.
        const QStringList base{"--port", "0", "--state", "STATE"};
        QTest::newRow("seed without password")
            << base + QStringList{"--seed-account", "a@b.test:A"} << false << QByteArray();
        QTest::newRow("seed without name")
            << base + QStringList{"--seed-account", "a@b.test"} << true << QByteArray();
        QTest::newRow("no port") << QStringList{"--state", "STATE"} << true << QByteArray();
        QTest::newRow("port out of range")
            << QStringList{"--port", "70000", "--state", "STATE"} << true << QByteArray();
        QTest::newRow("no state") << QStringList{"--port", "0"} << true << QByteArray();
        QTest::newRow("bad fault") << base + QStringList{"--fail", "/api/*=sometimes"} << true
                                   << QByteArray();
        QTest::newRow("unknown option") << base + QStringList{"--public"} << true << QByteArray();
        QTest::newRow("key without certificate")
            << base + QStringList{"--tls-key", "k.pem"} << true << QByteArray();
        // Both paths point into the fresh state folder, which holds no such files.
        QTest::newRow("missing certificate")
            << base + QStringList{"--tls-cert", "STATE/c.pem", "--tls-key", "STATE/k.pem"} << true
            << QByteArray();
        QTest::newRow("corrupt state") << base << true << QByteArray("[{\"id\":");
    }

    void refusesToStart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, withPassword);
        QFETCH(QByteArray, projectsFile);

        QTemporaryDir state;
        QVERIFY(state.isValid());
        // Replaces inside longer arguments as well: "STATE/c.pem" becomes the folder's path
        // followed by "/c.pem".
        arguments.replaceInStrings(QStringLiteral("STATE"), state.path());
        if (!projectsFile.isEmpty()) {
            // The file is closed at the end of this block, before the program looks at it.
            QFile file(state.filePath(QStringLiteral("projects.json")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(projectsFile);
        }
        auto environment = QProcessEnvironment::systemEnvironment();
        // A password inherited from the caller's environment would spoil the row that needs none.
        environment.remove(QStringLiteral("TAVLIN_DEVCLOUD_PASSWORD"));
        if (withPassword)
            environment.insert(QStringLiteral("TAVLIN_DEVCLOUD_PASSWORD"), QStringLiteral("unused-secret"));

        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(DevCloudProcess::programPath(), arguments);
        // A program still running at the deadline counts as started; it is ended and waited for
        // before the test fails, so it does not linger.
        if (!program.waitForFinished(tavlin::test::scaledMs(10'000))) {
            program.kill();
            program.waitForFinished();
            QFAIL("the program started anyway");
        }
        // Tells a deliberate refusal from a crash, which would also end the program.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY(program.exitCode() != 0);
        // DevCloudProcess::start() reads the address from standard output, so a refusal has to
        // speak on the error channel alone.
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        QVERIFY(!program.readAllStandardError().isEmpty());
        // The refusal must leave the damaged file as it was, byte for byte.
        if (!projectsFile.isEmpty())
            QCOMPARE(readFile(state.filePath(QStringLiteral("projects.json"))), projectsFile);
    }
};

TAVLIN_TEST(DevCloudLifecycleTest)

} // namespace dev_cloud_lifecycle_test

#include "DevCloudLifecycleTest.moc"
#include "support/TestTime.h"
