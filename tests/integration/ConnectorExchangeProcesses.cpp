/*
 * Builds the folders and environment of one exchange run and starts the processes that live in it.
 * The sandbox's paths feed both the environment given to child processes and the installer, so the
 * test and its children work on the same folders. The panel process is driven over a line
 * protocol: a command goes to its standard input and one line of JSON comes back on its standard
 * output. Waits are bounded by scaled time-outs.
 */
#include "ConnectorExchangeProcesses.h"

#include "connectors/ConnectorApplicationBundle.h"
#include "support/TestTime.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

namespace tavlin::test {

namespace {

const QString companionFolder = LocalConnectorInstaller::companionApplication.toString();
// Relative to the companion's folder; installedPlugin() joins the two.
const QString pluginFile = QStringLiteral("PlugIns/TavlinFinalCutConnector.so");

// A short write counts as failure. The error pointer must not be null, since a failure is written
// through it.
bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size())
        return true;
    *error = path + QStringLiteral(": ") + file.errorString();
    return false;
}

} // namespace

QString quoted(const QString &argument)
{
    QString inner = argument;
    // A quote inside the argument becomes three, the form QProcess::splitCommand() reads as one
    // literal quote: a"b turns into "a"""b".
    inner.replace(u'"', QStringLiteral("\"\"\""));
    return u'"' + inner + u'"';
}

ConnectorSandbox::ConnectorSandbox()
{
    // The connector storage and the shared container are not made here, only the data folder the
    // container lies in.
    for (const QString &folder : {QStringLiteral("data"), QStringLiteral("config"), QStringLiteral("runtime"),
                                  QStringLiteral("editor"), QStringLiteral("applications")})
        QDir().mkpath(path(folder));
    // The runtime folder is the user's own, as the desktop makes it.
    ::chmod(QFile::encodeName(runtime()).constData(), 0700);
}

QString ConnectorSandbox::container() const
{
    // Lies directly in the folder that environment() passes as XDG_DATA_HOME, so the two have to
    // change together.
    return path(QStringLiteral("data/") + QStringLiteral(TAVLIN_CONNECTOR_TEST_TEAM) +
                QStringLiteral(".pro.tavlin.Connectors"));
}

QString ConnectorSandbox::installedCompanion() const
{
    return applications() + u'/' + companionFolder;
}

QString ConnectorSandbox::installedPlugin() const
{
    return installedCompanion() + u'/' + pluginFile;
}

QProcessEnvironment ConnectorSandbox::environment() const
{
    // Starts from the test's own environment, so unrelated variables carry over, and replaces what
    // would tie a child to the user's folders, display or language. The tests compare the panel's
    // English texts.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    return environment;
}

LocalConnectorInstaller ConnectorSandbox::installer(QProcess *companion) const
{
    const QString editor = path(QStringLiteral("editor/com.apple.FinalCut.desktop"));
    QString ignored;
    // The entry names the plug-in before it is installed. A failed write needs no report here: the
    // lookup below then finds no file and the editor counts as absent.
    writeWhole(editor,
               "[Desktop Entry]\nType=Application\nName=Final Cut Pro\nExec=" +
                   QByteArray(TAVLIN_EXTENSION_HOST_PATH) + ' ' + QFile::encodeName(installedPlugin()) + '\n',
               &ignored);
    LocalConnectorSystemLocations locations;
    // The path is captured by value because the installer keeps this function after installer()
    // has returned.
    locations.applicationForIdentifier = [editor](const QString &identifier) -> std::optional<QUrl> {
        if (identifier == u"com.apple.FinalCut" && QFileInfo::exists(editor))
            return QUrl::fromLocalFile(editor);
        return std::nullopt;
    };
    const QProcessEnvironment environment = this->environment();
    // Holds the bare companion pointer, so that QProcess must outlive the installer. There is no
    // co_await in the body: it blocks until the companion has started or the time-out passes, and
    // gives false when the bundle has no executable.
    LocalConnectorOpenOperation open = [companion, environment](QUrl url) -> QCoro::Task<bool> {
        const auto bundle = ConnectorApplicationBundle::open(url);
        if (!bundle || !bundle->executable)
            co_return false;
        companion->setProcessEnvironment(environment);
        companion->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        companion->start(*bundle->executable, {});
        co_return companion->waitForStarted(tavlin::test::scaledMs(5000));
    };
    return LocalConnectorInstaller(QUrl::fromLocalFile(resources()), QUrl::fromLocalFile(applications()),
                                   QUrl::fromLocalFile(path(QStringLiteral("resolve-plugins"))), {},
                                   std::move(locations), std::move(open));
}

PanelProcess::PanelProcess(const ConnectorSandbox &sandbox, const QString &plugin)
{
    m_process.setProcessEnvironment(sandbox.environment());
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setReadChannel(QProcess::StandardOutput);
    m_process.start(QStringLiteral(TAVLIN_EXTENSION_HOST_PATH), {QStringLiteral("--commands"), plugin});
    // The result is not kept; callers ask isRunning() whether the start worked.
    m_process.waitForStarted(tavlin::test::scaledMs(5000));
}

PanelProcess::~PanelProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing the channel gives the host the end of its input and a chance to exit by itself; it
    // is killed only if it is still there after the time-out.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(tavlin::test::scaledMs(5000))) {
        m_process.kill();
        m_process.waitForFinished(tavlin::test::scaledMs(5000));
    }
}

void PanelProcess::send(const QString &line)
{
    // The line feed ends the command, so the line itself must not contain one.
    m_process.write(line.toUtf8() + '\n');
    m_process.waitForBytesWritten(scaledMs(1000));
}

QJsonObject PanelProcess::command(const QString &line, int timeoutMs)
{
    // Answers are matched by order alone: the first whole line buffered is taken, so an answer
    // still due from send() would go to the next command().
    send(line);
    QElapsedTimer timer;
    timer.start();
    const int bound = scaledMs(timeoutMs);
    while (timer.elapsed() < bound) {
        // The buffer is searched before the process state is checked, so a whole line already read
        // is returned even if the process has ended since. With {"ok":true}, a line feed and {"o
        // buffered, end is 11; 12 bytes are removed and {"o waits for its rest.
        const qsizetype end = m_output.indexOf('\n');
        if (end >= 0) {
            const QByteArray answer = m_output.left(end);
            m_output.remove(0, end + 1);
            // A line that is not a JSON object gives an empty object, whose "ok" reads as false.
            return QJsonDocument::fromJson(answer).object();
        }
        if (m_process.state() != QProcess::Running)
            break;
        // Keeps this process's own event loop turning while it waits.
        QTest::qWait(10);
        m_output += m_process.readAllStandardOutput();
    }
    return {{QStringLiteral("ok"), false},
            {QStringLiteral("error"), QStringLiteral("no answer to \"%1\"").arg(line)}};
}

QString PanelProcess::status()
{
    // Empty when no answer came or its value is not a string, so callers can poll this without a
    // separate error check.
    return command(QStringLiteral("read fcp-connector-status text"))
        .value(QStringLiteral("value"))
        .toString();
}

void PanelProcess::kill()
{
    ::kill(pid_t(m_process.processId()), SIGKILL);
    // Waiting lets QProcess notice the end, so isRunning() is false afterwards and the destructor
    // has nothing left to stop.
    m_process.waitForFinished(tavlin::test::scaledMs(5000));
}

} // namespace tavlin::test
