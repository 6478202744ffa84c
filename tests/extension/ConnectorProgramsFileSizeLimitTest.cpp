#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace connector_programs_file_size_limit_test {

namespace {

// Started as a shell under "ulimit -f" starts it: the limit set and SIGXFSZ at its default, which
// ends the program at the first write that passes the limit unless it ignores the signal.
constexpr rlim_t limitBytes = 16;

void startUnderTheLimit(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setChildProcessModifier([] {
        const rlimit limit{limitBytes, limitBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);
    });
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
}

// Whether the process has SIGXFSZ ignored, as the kernel reports its signal dispositions.
bool ignoresFileSizeSignal(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigIgn:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (1ULL << (SIGXFSZ - 1)));
        }
    }
    return false;
}

QJsonObject answerTo(QProcess &host, const QByteArray &command)
{
    host.write(command + '\n');
    if (!QTest::qWaitFor([&] { return host.canReadLine() || host.state() != QProcess::Running; }, 20000))
        return {};
    return QJsonDocument::fromJson(host.readLine()).object();
}

} // namespace

// The companion and the host the panel runs in, under a file-size limit: a write past it fails
// with an error the program reports, and SIGXFSZ ends neither.
class ConnectorProgramsFileSizeLimitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void neitherProgramEndsOnTheSignal_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("companion") << QStringLiteral(TAVLIN_COMPANION_PATH) << QStringList();
        QTest::newRow("panel host") << QStringLiteral(TAVLIN_EXTENSION_HOST_PATH)
                                    << QStringList{QStringLiteral(TAVLIN_FINAL_CUT_PLUGIN_FILE)};
    }

    void neitherProgramEndsOnTheSignal()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QProcess process;
        startUnderTheLimit(process, program, arguments);
        QVERIFY2(process.waitForStarted(tavlin::test::scaledMs(10000)), qPrintable(process.errorString()));
        QVERIFY2(QTest::qWaitFor([&] { return ignoresFileSizeSignal(process.processId()); }, 20000),
                 "the program leaves SIGXFSZ at its default");
        QVERIFY(::kill(pid_t(process.processId()), SIGXFSZ) == 0);
        QVERIFY(!process.waitForFinished(tavlin::test::scaledMs(500)));
        QCOMPARE(process.state(), QProcess::Running);
        process.terminate();
        QVERIFY(process.waitForFinished(tavlin::test::scaledMs(10000)));
    }

    // A file the panel host writes past the limit is reported failed, and the host goes on to
    // answer the next command and close when asked.
    void thePanelHostReportsAWritePastTheLimit()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString saved = folder.filePath(QStringLiteral("name.txt"));
        QProcess host;
        startUnderTheLimit(host, QStringLiteral(TAVLIN_EXTENSION_HOST_PATH),
                           {QStringLiteral("--commands"), QStringLiteral(TAVLIN_FINAL_CUT_PLUGIN_FILE)});
        QVERIFY2(host.waitForStarted(tavlin::test::scaledMs(10000)), qPrintable(host.errorString()));
        const QJsonObject title = answerTo(host, "read fcp-connector-reconnect objectName");
        QVERIFY2(title.value(QStringLiteral("ok")).toBool(), QJsonDocument(title).toJson().constData());
        QVERIFY(title.value(QStringLiteral("value")).toString().toUtf8().size() > qsizetype(limitBytes));

        const QJsonObject save =
            answerTo(host, "save fcp-connector-reconnect objectName " + QFile::encodeName(saved));
        QVERIFY2(!save.isEmpty(), "the host ended on the write");
        QCOMPARE(save.value(QStringLiteral("ok")).toBool(), false);
        // The cause is named, as the application names it.
        QCOMPARE(save.value(QStringLiteral("error")).toString(),
                 QStringLiteral("the file would pass the file-size limit"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        const QJsonObject after = answerTo(host, "read fcp-connector-reconnect objectName");
        QCOMPARE(after.value(QStringLiteral("value")), title.value(QStringLiteral("value")));
        host.closeWriteChannel();
        QVERIFY(host.waitForFinished(tavlin::test::scaledMs(20000)));
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 0);
    }
};

TAVLIN_TEST(ConnectorProgramsFileSizeLimitTest)

} // namespace connector_programs_file_size_limit_test

#include "ConnectorProgramsFileSizeLimitTest.moc"
#include "support/TestTime.h"
