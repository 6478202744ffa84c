#include "ConnectorExchangeProcesses.h"

#include "connectors/ConnectorApplicationBundle.h"
#include "connectors/ExchangeDigest.h"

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
const QString companionExecutable = QStringLiteral("bin/Tavlin_Final_Cut_Connector");
const QString pluginFile = QStringLiteral("PlugIns/TavlinFinalCutConnector.so");
const QString packagedVersion = QStringLiteral("0.2.0");

bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size())
        return true;
    *error = path + QStringLiteral(": ") + file.errorString();
    return false;
}

bool copyProgram(const QString &from, const QString &to, QString *error)
{
    QDir().mkpath(QFileInfo(to).path());
    if (!QFile::copy(from, to)) {
        *error = QStringLiteral("cannot copy %1 to %2").arg(from, to);
        return false;
    }
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return true;
}

QString digestOf(const QByteArray &bytes)
{
    SHA256Digest digest;
    digest.update(bytes);
    return sha256HexString(digest.finish());
}

QByteArray readPackagedFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QString quoted(const QString &argument)
{
    QString inner = argument;
    inner.replace(u'"', QStringLiteral("\"\"\""));
    return u'"' + inner + u'"';
}

ConnectorSandbox::ConnectorSandbox()
{
    for (const QString &folder : {QStringLiteral("data"), QStringLiteral("config"), QStringLiteral("runtime"),
                                  QStringLiteral("editor"), QStringLiteral("applications")})
        QDir().mkpath(path(folder));
    // The runtime folder is the user's own, as the desktop makes it.
    ::chmod(QFile::encodeName(runtime()).constData(), 0700);
}

QString ConnectorSandbox::container() const
{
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

bool ConnectorSandbox::writePackage(QString *error) const
{
    const QString bundle = resources() + u'/' + companionFolder;
    const QByteArray plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
        "<key>CFBundleIdentifier</key><string>pro.tavlin.Tavlin.FinalCutBridge</string>\n"
        "<key>CFBundlePackageType</key><string>APPL</string>\n"
        "<key>CFBundleExecutable</key><string>" +
        companionExecutable.toUtf8() +
        "</string>\n"
        "<key>CFBundleShortVersionString</key><string>" +
        packagedVersion.toUtf8() + "</string>\n</dict></plist>\n";
    if (!writeWhole(bundle + QStringLiteral("/Info.plist"), plist, error) ||
        !copyProgram(QStringLiteral(TAVLIN_TEAM_COMPANION_PATH), bundle + u'/' + companionExecutable,
                     error) ||
        !copyProgram(QStringLiteral(TAVLIN_TEAM_PLUGIN_PATH), bundle + u'/' + pluginFile, error))
        return false;
    QJsonObject files;
    for (const QString &name : {QStringLiteral("Info.plist"), companionExecutable, pluginFile})
        files.insert(name, digestOf(readPackagedFile(bundle + u'/' + name)));
    const QByteArray manifest = QJsonDocument(QJsonObject{{QStringLiteral("files"), files}}).toJson();
    if (!writeWhole(bundle + QStringLiteral("/tavlin-digests.json"), manifest, error))
        return false;
    const QJsonObject report{
        {QStringLiteral("protocolVersion"), 1},
        {QStringLiteral("adapterVersions"), QJsonObject{{QStringLiteral("finalCut"), packagedVersion}}},
        {QStringLiteral("companionManifestSHA256"), digestOf(manifest)}};
    return writeWhole(resources() + QStringLiteral("/package-report.json"), QJsonDocument(report).toJson(),
                      error);
}

LocalConnectorInstaller ConnectorSandbox::installer(QProcess *companion) const
{
    const QString editor = path(QStringLiteral("editor/com.apple.FinalCut.desktop"));
    QString ignored;
    writeWhole(editor,
               "[Desktop Entry]\nType=Application\nName=Final Cut Pro\nExec=" +
                   QByteArray(TAVLIN_EXTENSION_HOST_PATH) + ' ' + QFile::encodeName(installedPlugin()) + '\n',
               &ignored);
    LocalConnectorSystemLocations locations;
    locations.applicationForIdentifier = [editor](const QString &identifier) -> std::optional<QUrl> {
        if (identifier == u"com.apple.FinalCut" && QFileInfo::exists(editor))
            return QUrl::fromLocalFile(editor);
        return std::nullopt;
    };
    const QProcessEnvironment environment = this->environment();
    LocalConnectorOpenOperation open = [companion, environment](QUrl url) -> QCoro::Task<bool> {
        const auto bundle = ConnectorApplicationBundle::open(url);
        if (!bundle || !bundle->executable)
            co_return false;
        companion->setProcessEnvironment(environment);
        companion->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        companion->start(*bundle->executable, {});
        co_return companion->waitForStarted(5000);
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
    m_process.waitForStarted(5000);
}

PanelProcess::~PanelProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void PanelProcess::send(const QString &line)
{
    m_process.write(line.toUtf8() + '\n');
    m_process.waitForBytesWritten(1000);
}

QJsonObject PanelProcess::command(const QString &line, int timeoutMs)
{
    send(line);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        const qsizetype end = m_output.indexOf('\n');
        if (end >= 0) {
            const QByteArray answer = m_output.left(end);
            m_output.remove(0, end + 1);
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
    return command(QStringLiteral("read fcp-connector-status text"))
        .value(QStringLiteral("value"))
        .toString();
}

void PanelProcess::kill()
{
    ::kill(pid_t(m_process.processId()), SIGKILL);
    m_process.waitForFinished(5000);
}

} // namespace tavlin::test
