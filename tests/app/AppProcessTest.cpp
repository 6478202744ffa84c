/*
 * Starts the application once for SIGTERM and once for SIGINT, and checks that it exits normally
 * with code 0 and leaves no child process running. Both helpers read Linux's /proc. The child pids
 * are collected while the application is alive, because orphans get a new parent and could no
 * longer be found through it.
 */
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace app_process_test {

namespace {

// The processes whose parent is `parent`, from /proc.
QList<qint64> childrenOf(qint64 parent)
{
    QList<qint64> children;
    const auto entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // /proc also lists directories that are not processes, such as sys.
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // "pid (name) state ppid ...": the name may hold spaces, so read after its last ')'.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // For "12 (a b) S 7 ..." the fields begin "S", "7", so the parent is 7. Zombies have
        // already exited and are left out.
        if (fields.size() > 1 && fields.at(0) != "Z" && fields.at(1).toLongLong() == parent)
            children.append(pid);
    }
    return children;
}

// A zombie keeps its /proc entry until its parent reaps it, so the state is checked as well as the
// file.
bool isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}

} // namespace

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
        // The window comes up and starts the engine, the application's one child.
        QList<qint64> engine;
        // Each poll assigns the list again, so it keeps the pids of the poll that succeeded.
        QTRY_VERIFY_WITH_TIMEOUT(!(engine = childrenOf(app.processId())).isEmpty(), 15000);
        QCOMPARE(app.state(), QProcess::Running);
        ::kill(pid_t(app.processId()), signal);
        QVERIFY(app.waitForFinished(tavlin::test::scaledMs(10000)));
        // Death by an unhandled signal would give CrashExit instead.
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        // Quitting stopped the engine: nothing of it is left.
        for (const qint64 pid : engine)
            QTRY_VERIFY_WITH_TIMEOUT(!isRunning(pid), 5000);
    }
};

TAVLIN_TEST(AppProcessTest)

} // namespace app_process_test

#include "AppProcessTest.moc"
#include "support/TestTime.h"
