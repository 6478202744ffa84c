/*
 * Runs the engine, help, connector and view checks in that order and prints one line for each. A
 * check hands back a text when something is wrong and nothing when it passed; the report lambda
 * turns that into a line and counts the failures, so a failed check does not keep the later ones
 * from running. The engine check is a coroutine, and the caller blocks until it is done before it
 * goes on.
 */
#include "app/InstallationCheck.h"

#include "connectors/ConnectorApplicationBundle.h"
#include "connectors/LocalConnectorInstallationError.h"
#include "connectors/LocalConnectorInstaller.h"
#include "engine/BundledToolchainResolver.h"
#include "engine/Sidecar.h"
#include "ui/presentation/TavlinHelpLibrary.h"
#include "ui/shell/MainWindow.h"

#include <QCoro/QCoroTask>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTextStream>

#include <chrono>
#include <optional>

namespace tavlin {

namespace {

using namespace std::chrono_literals;

// What is wrong with an item; none when it passed.
using Problem = std::optional<QString>;

// Both parameters refer to the caller's strings, which must live until the coroutine ends;
// checkInstallation ensures that by waiting for it. The version is written only when the ping
// reply announces one.
QCoro::Task<Problem> engineProblem(const QString &resources, QString *version)
{
    // The resource folder itself, whatever the environment would override.
    const auto toolchain = BundledToolchainResolver::verifiedToolchain(resources);
    if (!toolchain)
        co_return toolchain.error().message;
    auto made = Sidecar::create(toolchain->engine, {QStringLiteral("serve")}, 30s);
    if (!made)
        co_return made.error().logDescription();
    const std::shared_ptr<Sidecar> engine = *made;
    Problem problem;
    // Each step runs only if the one before it succeeded, so the ping is sent to a started engine
    // and the first failure is the one reported.
    if (const auto started = co_await engine->start(); !started) {
        problem = started.error().logDescription();
    } else if (const auto reply = co_await engine->send(QStringLiteral("ping"), {}); !reply) {
        problem = reply.error().logDescription();
    } else if (const std::optional<QString> announced = pingEngineVersion(*reply)) {
        *version = *announced;
    } else {
        problem = QStringLiteral("the reply to ping is incomplete");
    }
    // The branches above store their problem instead of returning, so the engine is stopped after
    // a failed start or a bad reply as well as after success.
    co_await engine->stop(5s, 2s);
    co_return problem;
}

// Returns at the first problem, so the report names one even when several packages are wrong.
Problem connectorProblem(const LocalConnectorInstaller &installer)
{
    for (const LocalConnectorHost host :
         {LocalConnectorHost::finalCut, LocalConnectorHost::premiere, LocalConnectorHost::resolve}) {
        if (!installer.packagedAdapterVersion(host))
            return QStringLiteral("the package report has no version for %1").arg(rawValue(host));
    }
    if (!isRegularFileNotLink(childPath(installer.resources(), LocalConnectorInstaller::premierePackage)))
        return LocalConnectorInstaller::premierePackage.toString() + QStringLiteral(" is missing");
    if (!isRegularFileNotLink(
            childPath(installer.resources(), LocalConnectorInstaller::resolveWorkflowFolder) +
            QStringLiteral("/manifest.xml")))
        return LocalConnectorInstaller::resolveWorkflowFolder.toString() + QStringLiteral(" has no manifest");
    if (const auto problem = installer.packagedCompanionProblem())
        return LocalConnectorInstaller::companionApplication.toString() + QStringLiteral(": ") +
               description(*problem);
    return std::nullopt;
}

Problem helpProblem(const QString &resources)
{
    for (const QString &locale : {QStringLiteral("en"), QStringLiteral("ru")}) {
        if (!loadHelpLibrary(locale, resources))
            return QStringLiteral("the %1 help library does not load").arg(locale);
    }
    return std::nullopt;
}

Problem viewsProblem()
{
    QQmlEngine engine;
    QString error;
    // The component is only tested for null; no window is created from it. Trimming drops the line
    // break that may end the error text, which would split the report line.
    if (!ui::mainWindowComponent(engine, &error))
        return error.trimmed();
    return std::nullopt;
}

} // namespace

int checkInstallation(QTextStream &out)
{
    const QString resources = BundledToolchainResolver::applicationResourcesPath();
    out << "resources " << resources << Qt::endl;
    int failures = 0;
    // Qt::endl flushes, so the lines already reported are out before the next check starts. With
    // no detail, a passed item prints as "ok help" with no trailing space.
    const auto report = [&](const char *item, const Problem &problem, const QString &detail = {}) {
        if (problem) {
            ++failures;
            out << "FAILED " << item << ": " << *problem << Qt::endl;
        } else {
            out << "ok " << item << (detail.isEmpty() ? QString() : u' ' + detail) << Qt::endl;
        }
    };

    QString version;
    // Runs an event loop until the coroutine ends, which is why an application object must exist.
    // This call also fills version, so it has to come before the report.
    const Problem engine = QCoro::waitFor(engineProblem(resources, &version));
    report("engine", engine, version);
    report("help", helpProblem(resources));
    const LocalConnectorInstaller installer(LocalConnectorInstaller::standardResources(),
                                            LocalConnectorInstaller::standardApplications(),
                                            LocalConnectorInstaller::standardResolvePlugins());
    report("connectors", connectorProblem(installer));
    report("views", viewsProblem());
    return failures == 0 ? 0 : 1;
}

} // namespace tavlin
