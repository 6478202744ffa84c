#include "ConnectorExchangeProcesses.h"
#include "app/SingleInstance.h"
#include "connectors/ConnectorWakeupURL.h"
#include "connectors/ExchangeDigest.h"
#include "connectors/LocalConnectorError.h"
#include "connectors/LocalConnectorHostStatus.h"
#include "connectors/LocalConnectorPresentationGate.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "content/FCPXMLDeliveryPayload.h"
#include "media/TimelineSanitizer.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace connector_exchange_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

const QString fcpType = u"com.apple.finalcutpro.xml.v1-11"_s;
const QString panelListed = u"Panel connected. Send a project or prepare a result."_s;
const QString panelSent = u"Project sent. Return to Tavlin and choose where to receive it."_s;
const QString panelReady = u"Ready to drag. Import has not been confirmed."_s;
const QString panelUnverified =
    u"The exchange could not be verified. Refresh the list or send the XML again."_s;
const QString appSent = u"Timeline ready. Drag it from the Tavlin panel into Final Cut."_s;
const QString returnView = u"tavlin::fcp::FinalCutReturnDragView"_s;

// One project with one sequence, as the editor hands it over; `padding` bytes of comment make it
// large without making it another document.
QByteArray projectTimeline(const QByteArray &name, qsizetype padding = 0)
{
    QByteArray bytes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\">\n"
        "<resources><format id=\"r1\" frameDuration=\"1/25s\" width=\"1920\" height=\"1080\"/>"
        "</resources>\n<library><event name=\"Shoot\"><project name=\"" +
        name +
        "\"><sequence format=\"r1\" duration=\"10s\" tcStart=\"0s\"><spine>"
        "<gap name=\"Gap\" offset=\"0s\" duration=\"10s\" start=\"0s\"/></spine></sequence>"
        "</project></event></library>\n";
    if (padding > 0)
        bytes += "<!-- " + QByteArray(padding, 'x') + " -->\n";
    return bytes + "</fcpxml>\n";
}

QString digestText(const QByteArray &bytes)
{
    SHA256Digest digest;
    digest.update(bytes);
    return sha256HexString(digest.finish());
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every file below the folder with its bytes, by relative path.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readAll(path));
    }
    return files;
}

QSet<QString> jobFolders(const QString &exchange)
{
    const QStringList names = QDir(exchange + u"/jobs"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(names.cbegin(), names.cend());
}

QSet<QString> incomingIDs(const LocalConnectorWorkspace &workspace)
{
    QSet<QString> ids;
    for (const LocalConnectorRequest &request : workspace.incoming())
        ids.insert(request.jobID);
    return ids;
}

LocalConnectorHostStatus finalCutStatus(const LocalConnectorWorkspace &workspace)
{
    constexpr LocalConnectorHost host = LocalConnectorHost::finalCut;
    LocalConnectorHostState state;
    if (workspace.installations().contains(host))
        state.installation = workspace.installations().value(host);
    state.connectionFailed = workspace.connectionFailures().contains(host);
    if (workspace.connected().contains(host))
        state.connected = workspace.connected().value(host);
    state.registered =
        std::any_of(workspace.registrations().cbegin(), workspace.registrations().cend(),
                    [](const auto &registration) { return registration.connection.host == host; });
    state.seen = workspace.lastSeen().contains(host);
    return hostStatus(host, state, localConnectorNow());
}

// The first new job folder, found as soon as the writer creates it; nothing after the time-out.
std::optional<QString> awaitNewJobFolder(const QString &exchange, const QSet<QString> &before, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        for (const QString &name : jobFolders(exchange))
            if (!before.contains(name))
                return name;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::nullopt;
}

// What a killed writer may leave in a job folder: a payload only whole, and a request only once
// the payload is in place, naming it; `whole` tells whether the job was finished. A machine under
// load may let the writer finish before the kill lands; the job must then be a sound one. Hidden
// temporary files are never read by either side.
void verifyNoHalfWrittenJob(const QString &folder, const QByteArray &payload, bool *whole)
{
    const QString payloadFile = folder + u"/payload.fcpxml"_s;
    if (QFileInfo::exists(payloadFile))
        QCOMPARE(digestText(readAll(payloadFile)), digestText(payload));
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        QVERIFY2(name == u"payload.fcpxml" || name == u"request.json" || name.startsWith(u'.'),
                 qPrintable(name));
    *whole = QFileInfo::exists(folder + u"/request.json"_s);
    if (!*whole)
        return;
    qInfo("the writer finished its job before the kill reached it");
    QVERIFY(QFileInfo::exists(payloadFile));
    const QJsonObject request = QJsonDocument::fromJson(readAll(folder + u"/request.json"_s)).object();
    QCOMPARE(request.value(u"payloadSHA256"_s).toString(), digestText(payload));
}

using Damage = std::function<bool(const QString &job)>;

// A way a job is damaged after its writer finished it, and the application's failure for it.
struct JobDamage
{
    QByteArray name;
    Damage damage;
    LocalConnectorError refusal;
};

QList<JobDamage> damages()
{
    return {
        {"tampered payload",
         [](const QString &job) {
             const QString payload = job + u"/payload.fcpxml"_s;
             QByteArray bytes = readAll(payload);
             const qsizetype at = bytes.indexOf("<project name=\"") + 15;
             bytes[at] = bytes[at] == 'X' ? 'Y' : 'X';
             return writeAll(payload, bytes);
         },
         LocalConnectorError::invalidFile},
        {"oversized request",
         [](const QString &job) {
             QByteArray request = readAll(job + u"/request.json"_s);
             request.append(QByteArray(65537 - request.size(), ' '));
             return writeAll(job + u"/request.json"_s, request);
         },
         LocalConnectorError::invalidFile},
        {"stale request",
         [](const QString &job) {
             QJsonObject request = QJsonDocument::fromJson(readAll(job + u"/request.json"_s)).object();
             const qint64 past = localConnectorNow() - 7200;
             request.insert(u"createdAt"_s, past);
             request.insert(u"expiresAt"_s, past + 60);
             return writeAll(job + u"/request.json"_s, QJsonDocument(request).toJson(QJsonDocument::Compact));
         },
         LocalConnectorError::invalidRequest},
    };
}

// The application's side, in this process: the window's connector workspace over the sandbox, its
// presence loop played by `refreshUntil`; the editor with the installed plug-in's panel, and the
// companion the installation opens, as processes.
struct Exchange
{
    Exchange()
    {
        workspace = std::make_unique<LocalConnectorWorkspace>(
            sandbox.storage(), LocalConnectorWorkspace::FolderChooser{}, sandbox.installer(&companion),
            [container = sandbox.container()] { return std::optional<QString>(container); });
    }

    ~Exchange()
    {
        panel.reset();
        if (companion.state() != QProcess::NotRunning) {
            companion.terminate();
            if (!companion.waitForFinished(5000))
                companion.kill();
            companion.waitForFinished(5000);
        }
    }

    // Refreshes as the window's presence loop does, quietly, until `done` holds.
    template<class Done> bool refreshUntil(Done done, int timeoutMs = 20000)
    {
        return QTest::qWaitFor(
            [&] {
                QCoro::waitFor(workspace->refresh(true));
                return done();
            },
            timeoutMs);
    }

    void install()
    {
        QVERIFY(sandbox.isValid());

        // Detection: the editor is there, the package carries the connector, nothing is installed.
        workspace->refreshInstallations();
        const LocalConnectorHostInstallation before =
            workspace->installations().value(LocalConnectorHost::finalCut);
        QVERIFY(before.application.has_value());
        QCOMPARE(before.installedVersion, std::nullopt);
        QCOMPARE(workspace->installer().packagedAdapterVersion(LocalConnectorHost::finalCut),
                 QStringLiteral(TAVLIN_CONNECTOR_VERSION));
        QCOMPARE(finalCutStatus(*workspace), LocalConnectorHostStatus::notInstalled);

        QCoro::waitFor(workspace->installEditorConnector(LocalConnectorHost::finalCut));
        QCOMPARE(workspace->message(), std::nullopt);
        QCOMPARE(workspace->installations().value(LocalConnectorHost::finalCut).installedVersion,
                 QStringLiteral(TAVLIN_CONNECTOR_VERSION));
        QVERIFY(QFileInfo(sandbox.installedPlugin()).isFile());
        QVERIFY(QFileInfo::exists(sandbox.exchange() + u"/connection.json"_s));
        // The installation opened the companion, which keeps its helper window up.
        QCOMPARE(companion.state(), QProcess::Running);
        QTest::qWait(300);
        QCOMPARE(companion.state(), QProcess::Running);
        QCOMPARE(finalCutStatus(*workspace), LocalConnectorHostStatus::waitingForPanel);
    }

    void installAndOpenPanel()
    {
        install();
        if (!QTest::currentTestFailed())
            openPanel();
    }

    // The editor shows the installed plug-in's panel; it connects and answers the challenges.
    void openPanel()
    {
        panel = std::make_unique<PanelProcess>(sandbox, sandbox.installedPlugin());
        QVERIFY(panel->isRunning());
        QTRY_COMPARE_WITH_TIMEOUT(panel->status(), panelListed, 10000);
        QVERIFY(refreshUntil([&] { return workspace->connected().contains(LocalConnectorHost::finalCut); }));
        const LocalConnectorHeartbeat heartbeat = workspace->connected().value(LocalConnectorHost::finalCut);
        QCOMPARE(heartbeat.adapterVersion, QStringLiteral(TAVLIN_CONNECTOR_VERSION));
        QCOMPARE(heartbeat.capabilities, (QStringList{u"receiveTimeline"_s, u"needsUserAction"_s}));
        // The heartbeat answers the challenge in force, the one in "challenge.json".
        const QJsonObject challenge =
            QJsonDocument::fromJson(readAll(sandbox.exchange() + u"/challenge.json"_s)).object();
        QCOMPARE(heartbeat.challengeID, challenge.value(u"challengeID"_s).toString());
        QCOMPARE(workspace->challenges().value(LocalConnectorHost::finalCut).challengeID,
                 heartbeat.challengeID);
        QCOMPARE(finalCutStatus(*workspace), LocalConnectorHostStatus::panelConnected);
    }

    // A project dropped on the panel and offered by the application; empty when it was not.
    std::optional<LocalConnectorRequest> dropProject(const QByteArray &project)
    {
        const QString file = sandbox.path(u"dropped.fcpxml"_s);
        if (!writeAll(file, project))
            return std::nullopt;
        const QJsonObject dropped =
            panel->command(u"drop fcp-connector-receive %1 %2"_s.arg(fcpType, quoted(file)));
        if (!dropped.value(u"value"_s).toBool() ||
            !QTest::qWaitFor([&] { return panel->status() == panelSent; }, 10000) ||
            !refreshUntil([&] { return offered(project).has_value(); }))
            return std::nullopt;
        return offered(project);
    }

    std::optional<LocalConnectorRequest> offered(const QByteArray &project) const
    {
        const QString digest = digestText(project);
        for (const LocalConnectorRequest &request : workspace->incoming())
            if (request.payloadSHA256 == digest)
                return request;
        return std::nullopt;
    }

    // The user gives the offered timeline to the open project; what the project was handed.
    // The project takes the copy as the files stage does: through the timeline cleaning, whose
    // digest of the raw input then stands for the project's source timeline.
    QByteArray importRequest(const LocalConnectorRequest &request)
    {
        struct Taken
        {
            QByteArray bytes;
            std::optional<QString> rawInputSHA256;
        };
        auto taken = std::make_shared<Taken>();
        QCoro::waitFor(workspace->importIncomingTimeline(
            request, projectID, [id = projectID] { return std::optional<QUuid>(id); },
            [taken](QUrl copy) -> QCoro::Task<bool> {
                const auto cleaned = defaultTimelineSanitizer().sanitize(copy.toLocalFile());
                if (!cleaned)
                    co_return false;
                taken->bytes = readAll(copy.toLocalFile());
                taken->rawInputSHA256 = cleaned->rawInputSHA256;
                co_return true;
            }));
        if (taken->rawInputSHA256)
            sourceTimelineDigest = taken->rawInputSHA256;
        return taken->bytes;
    }

    bool receiveProject(const QByteArray &project)
    {
        const auto request = dropProject(project);
        return request && importRequest(*request) == project;
    }

    // Answers the project's job with a story, as the export stage does "To editor".
    void sendStory(const QByteArray &story)
    {
        const auto binding =
            std::find_if(workspace->bindings().cbegin(), workspace->bindings().cend(),
                         [&](const LocalConnectorBinding &bound) { return bound.projectID == projectID; });
        QVERIFY(binding != workspace->bindings().cend());
        const auto payload =
            FCPXMLDeliveryPayload::make(story, u"Story.fcpxml"_s, TimelineDeliveryTarget::finalCut);
        QVERIFY(payload.has_value());
        AudioWorkspaceExportOperationIdentity operation;
        operation.projectID = projectID;
        QVERIFY(sourceTimelineDigest.has_value());
        const QString source = *sourceTimelineDigest;
        QCoro::waitFor(workspace->sendTimelineToEditor(*payload, operation, source, [] { return true; }));
        QCOMPARE(workspace->message(), appSent);
    }

    // The panel lists the newest returned timeline and prepares it; the panel's status after it.
    QString prepareNewest()
    {
        if (!QTest::qWaitFor(
                [&] {
                    panel->command(u"click fcp-connector-refresh"_s);
                    return panel->status() == panelListed &&
                           panel->command(u"read fcp-connector-prepare enabled"_s).value(u"value"_s).toBool();
                },
                15000))
            return u"nothing to prepare: "_s + panel->status();
        panel->command(u"click fcp-connector-prepare"_s);
        if (!QTest::qWaitFor([&] { return panel->status() != u"Checking the result XML…"_s; }, 10000))
            return u"still preparing"_s;
        return panel->status();
    }

    // What a drag from the panel's return card would carry now, as the editor would take it.
    QByteArray preparedReturn()
    {
        const QString returned = sandbox.path(u"returned.fcpxml"_s);
        QFile::remove(returned);
        if (!panel->command(u"save %1 payload %2"_s.arg(returnView, quoted(returned)))
                 .value(u"ok"_s)
                 .toBool())
            return {};
        return readAll(returned);
    }

    ConnectorSandbox sandbox;
    QProcess companion;
    std::unique_ptr<LocalConnectorWorkspace> workspace;
    std::unique_ptr<PanelProcess> panel;
    QUuid projectID = QUuid::createUuid();
    // What the export stage knows of the project's source timeline once it took one.
    std::optional<QString> sourceTimelineDigest;
};

} // namespace

class ConnectorExchangeTest : public QObject
{
    Q_OBJECT

private slots:
    // Install, detection, and one timeline each way between the panel and the open application.
    void installsDetectsAndCarriesATimelineBothWays()
    {
        Exchange exchange;
        exchange.installAndOpenPanel();
        if (QTest::currentTestFailed())
            return;

        const QByteArray project = projectTimeline("Interview");
        const std::optional<LocalConnectorRequest> offered = exchange.dropProject(project);
        QVERIFY2(offered.has_value(), qPrintable(exchange.panel->status()));
        const LocalConnectorRequest request = *offered;
        QCOMPARE(request.operation, u"receiveTimeline"_s);
        QCOMPARE(request.payloadSHA256, digestText(project));

        // A window that first looks now finds the job already waiting: no news, no sheet.
        LocalConnectorPresentationGate gate;
        gate.observeIncoming(incomingIDs(*exchange.workspace));
        QVERIFY(!gate.takePresentation(incomingIDs(*exchange.workspace), true));

        // The wake-up URL, opened with the application's executable, reaches the running
        // instance, which then presents the sheet with the job.
        SingleInstance running(exchange.sandbox.runtime() +
                               u"/pro.tavlin.Tavlin-%1.socket"_s.arg(::geteuid()));
        QVERIFY(running.listen());
        QList<QUrl> opened;
        connect(&running, &SingleInstance::urlOpened, this, [&](const QUrl &url) { opened.append(url); });
        QUrl wakeup(u"tavlin://connector"_s);
        wakeup.setQuery(u"instance=%1&job=%2"_s.arg(request.instanceID, request.jobID));
        QProcess second;
        second.setProcessEnvironment(exchange.sandbox.environment());
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(TAVLIN_APP_PATH), {wakeup.toString(QUrl::FullyEncoded)});
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 10000);
        // The second start ends once it has handed the URL over.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 10000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(connectorWakeupURL(QVariant::fromValue(opened.constFirst())), wakeup);
        gate.noteWakeup();
        QVERIFY(gate.takePresentation(incomingIDs(*exchange.workspace), true));

        // The user gives the timeline to the open project.
        const QByteArray imported = exchange.importRequest(request);
        QCOMPARE(exchange.workspace->message(), std::nullopt);
        QCOMPARE(imported, project);
        QVERIFY(exchange.workspace->incoming().isEmpty());
        QVERIFY(QFileInfo::exists(exchange.sandbox.exchange() + u"/jobs/"_s + request.jobID +
                                  u"/accepted-by-tavlin"_s));

        // A story exported to the editor comes back to the panel, ready to drag, and the panel's
        // receipt reaches the application.
        const QByteArray story = projectTimeline("Story");
        exchange.sendStory(story);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(exchange.workspace->sent().size(), 1);
        const LocalConnectorRequest answer = exchange.workspace->sent().constFirst();
        QCOMPARE(answer.sourceJobID, request.jobID);
        QCOMPARE(exchange.prepareNewest(), panelReady);
        QCOMPARE(exchange.preparedReturn(), story);
        QVERIFY(exchange.refreshUntil(
            [&] { return exchange.workspace->receiptStates().value(answer.jobID) == u"needsUserAction"; }));

        // The panel follows the language the application publishes.
        exchange.workspace->setLocale(Locale::russian);
        QTRY_COMPARE_WITH_TIMEOUT(exchange.panel->status(),
                                  u"Готово к переносу. Импорт ещё не подтверждён."_s, 10000);
    }

    // Returned timelines damaged after the application wrote them: the panel refuses each with its
    // failure, writes no receipt and changes nothing in the job.
    void refusesStaleTamperedAndOversizedJobs()
    {
        Exchange exchange;
        exchange.installAndOpenPanel();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(exchange.receiveProject(projectTimeline("Interview")));

        for ([[maybe_unused]] const auto &[name, damage, refusal] : damages()) {
            const QSet<QString> before = jobFolders(exchange.sandbox.exchange());
            exchange.sendStory(projectTimeline("Story " + name));
            if (QTest::currentTestFailed())
                return;
            const QSet<QString> added = jobFolders(exchange.sandbox.exchange()) - before;
            QCOMPARE(added.size(), 1);
            const QString job = exchange.sandbox.exchange() + u"/jobs/"_s + *added.cbegin();
            // Listed while whole, then damaged under the panel's menu.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    exchange.panel->command(u"click fcp-connector-refresh"_s);
                    return exchange.panel->command(u"read fcp-connector-prepare enabled"_s)
                        .value(u"value"_s)
                        .toBool();
                },
                10000));
            QVERIFY2(damage(job), name.constData());
            const QMap<QString, QByteArray> damaged = snapshot(job);
            exchange.panel->command(u"click fcp-connector-prepare"_s);
            QTRY_COMPARE_WITH_TIMEOUT(exchange.panel->status(), panelUnverified, 10000);
            QVERIFY2(!QFileInfo::exists(job + u"/receipt.json"_s), name.constData());
            QVERIFY2(snapshot(job) == damaged, name.constData());
            QCOMPARE(
                exchange.panel->command(u"read %1 payload"_s.arg(returnView)).value(u"value"_s).toString(),
                QString());
            // The application no longer follows a delivery it cannot prove.
            QCoro::waitFor(exchange.workspace->refresh(true));
            QVERIFY2(!exchange.workspace->receiptStates().contains(*added.cbegin()), name.constData());
        }

        // Projects damaged after the panel sent them: the application refuses to take each,
        // says why, and leaves the job as it found it.
        for (const auto &[name, damage, refusal] : damages()) {
            const std::optional<LocalConnectorRequest> offered =
                exchange.dropProject(projectTimeline("Take " + name));
            QVERIFY2(offered.has_value(), name.constData());
            const QString job = exchange.sandbox.exchange() + u"/jobs/"_s + offered->jobID;
            QVERIFY2(damage(job), name.constData());
            const QMap<QString, QByteArray> damaged = snapshot(job);
            QVERIFY2(exchange.importRequest(*offered).isEmpty(), name.constData());
            QCOMPARE(exchange.workspace->message(), description(refusal));
            QVERIFY2(snapshot(job) == damaged, name.constData());
            QVERIFY2(!QFileInfo::exists(job + u"/accepted-by-tavlin"_s), name.constData());
            QCoro::waitFor(exchange.workspace->refresh(true));
            QVERIFY2(!incomingIDs(*exchange.workspace).contains(offered->jobID), name.constData());
        }
    }

    // The editor is killed while it writes a large project into the exchange: no job appears, and
    // the application shows the panel as gone once its heartbeat is stale.
    void aPanelKilledWhileSendingLeavesNoJob()
    {
        Exchange exchange;
        exchange.installAndOpenPanel();
        if (QTest::currentTestFailed())
            return;

        const QByteArray project = projectTimeline("Interview", 60 * 1024 * 1024);
        const QString file = exchange.sandbox.path(u"large.fcpxml"_s);
        QVERIFY(writeAll(file, project));
        const QSet<QString> before = jobFolders(exchange.sandbox.exchange());
        exchange.panel->send(u"drop fcp-connector-receive %1 %2"_s.arg(fcpType, quoted(file)));
        const std::optional<QString> job = awaitNewJobFolder(exchange.sandbox.exchange(), before, 30000);
        QVERIFY(job.has_value());
        exchange.panel->kill();
        bool whole = false;
        verifyNoHalfWrittenJob(exchange.sandbox.exchange() + u"/jobs/"_s + *job, project, &whole);
        if (QTest::currentTestFailed())
            return;

        QVERIFY(exchange.refreshUntil(
            [&] { return finalCutStatus(*exchange.workspace) == LocalConnectorHostStatus::panelStale; },
            30000));
        QCOMPARE(incomingIDs(*exchange.workspace), whole ? QSet<QString>{*job} : QSet<QString>());
        if (whole)
            return;

        // A day later the application's job maintenance clears the unfinished job, the panel's
        // leftover temporary with it.
        const QString folder = exchange.sandbox.exchange() + u"/jobs/"_s + *job;
        const qint64 dayAgo = localConnectorNow() - 86'401;
        const struct timespec times[2] = {{dayAgo, 0}, {dayAgo, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
        exchange.workspace->lastJobMaintenance().clear();
        QVERIFY(exchange.refreshUntil([&] { return !QFileInfo::exists(folder); }, 10000));
        QVERIFY(!exchange.workspace->connected().contains(LocalConnectorHost::finalCut));
    }

    // The application is killed while it writes a large answer: the panel never offers a
    // half-written timeline, and the next answer goes through the same folder.
    void anApplicationKilledWhileAnsweringLeavesNoJob()
    {
        Exchange exchange;
        exchange.installAndOpenPanel();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(exchange.receiveProject(projectTimeline("Interview")));

        const QByteArray story = projectTimeline("Story", 60 * 1024 * 1024);
        const QString file = exchange.sandbox.path(u"large-story.fcpxml"_s);
        QVERIFY(writeAll(file, story));
        const QSet<QString> before = jobFolders(exchange.sandbox.exchange());
        QProcess side;
        side.setProcessEnvironment(exchange.sandbox.environment());
        side.setProcessChannelMode(QProcess::ForwardedChannels);
        side.start(QStringLiteral(TAVLIN_EXCHANGE_SIDE_PATH),
                   {u"send"_s, exchange.sandbox.storage(), exchange.sandbox.container(),
                    exchange.projectID.toString(QUuid::WithoutBraces), file});
        QVERIFY(side.waitForStarted(5000));
        const std::optional<QString> job = awaitNewJobFolder(exchange.sandbox.exchange(), before, 30000);
        QVERIFY(job.has_value());
        ::kill(pid_t(side.processId()), SIGKILL);
        QVERIFY(side.waitForFinished(5000));
        bool whole = false;
        verifyNoHalfWrittenJob(exchange.sandbox.exchange() + u"/jobs/"_s + *job, story, &whole);
        if (QTest::currentTestFailed())
            return;

        // The panel stays connected and offers nothing unfinished.
        exchange.panel->command(u"click fcp-connector-refresh"_s);
        QTRY_COMPARE_WITH_TIMEOUT(exchange.panel->status(), panelListed, 10000);
        QCOMPARE(exchange.panel->command(u"read fcp-connector-prepare enabled"_s).value(u"value"_s).toBool(),
                 whole);

        // The application, started again, answers through the same folder.
        const QByteArray smaller = projectTimeline("Story again");
        exchange.sendStory(smaller);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(exchange.prepareNewest(), panelReady);
        QCOMPARE(exchange.preparedReturn(), smaller);
    }
};

TAVLIN_TEST(ConnectorExchangeTest)

} // namespace connector_exchange_test

#include "ConnectorExchangeTest.moc"
