#pragma once

#include "connectors/LocalConnectorInstaller.h"

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tavlin::test {

// The folders of one exchange run, all below one temporary folder: the data folder that holds the
// shared container, the user's runtime folder (where the running application listens for its
// wake-up), the connector storage, the folder the companion is installed into, the editor's desktop
// entry.
class ConnectorSandbox
{
public:
    ConnectorSandbox();

    bool isValid() const { return m_root.isValid(); }
    QString path(const QString &relative) const { return m_root.filePath(relative); }
    QString container() const;
    QString exchange() const { return container() + QStringLiteral("/FinalCutExchange"); }
    QString storage() const { return path(QStringLiteral("storage/Connectors")); }
    // The connector package folder the application carries for the test's team.
    static QString resources() { return QStringLiteral(TAVLIN_CONNECTOR_TEST_RESOURCES); }
    QString applications() const { return path(QStringLiteral("applications")); }
    QString runtime() const { return path(QStringLiteral("runtime")); }
    // The installed companion, and the plug-in inside it that the editor loads.
    QString installedCompanion() const;
    QString installedPlugin() const;

    // What every child process runs with: the sandbox's data, configuration and runtime folders.
    QProcessEnvironment environment() const;
    // The installer over the sandbox: the editor is found through its desktop entry there, and
    // opening the installed companion starts `companion` (which the caller owns).
    LocalConnectorInstaller installer(QProcess *companion) const;

private:
    QTemporaryDir m_root;
};

// The editor with the plug-in's panel shown, driven through the host's commands.
class PanelProcess
{
public:
    explicit PanelProcess(const ConnectorSandbox &sandbox, const QString &plugin);
    ~PanelProcess();

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 processId() const { return m_process.processId(); }
    // The command's answer, or an object with "ok" false and the error when none came in time.
    QJsonObject command(const QString &line, int timeoutMs = 10000);
    // Writes a command without waiting for its answer.
    void send(const QString &line);
    // The panel's status line.
    QString status();
    void kill();

private:
    QProcess m_process;
    QByteArray m_output;
};

// Quotes one argument of a host command.
QString quoted(const QString &argument);

} // namespace tavlin::test
