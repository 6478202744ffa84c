#include "support/TestRegistry.h"

#include <QProcess>
#include <QTest>

#include <csignal>

class AppProcessTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void quitsCleanlyOnTerminationSignals_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void quitsCleanlyOnTerminationSignals()
    {
        QFETCH(int, signal);
        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(TAVLIN_APP_PATH), {});
        QVERIFY(app.waitForStarted());
        // Give the window time to come up before asking the process to stop.
        QTest::qWait(1500);
        QCOMPARE(app.state(), QProcess::Running);
        ::kill(pid_t(app.processId()), signal);
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }
};

TAVLIN_TEST(AppProcessTest)
#include "AppProcessTest.moc"
