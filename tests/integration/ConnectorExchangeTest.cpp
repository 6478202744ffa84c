#include "ConnectorExchangeProcesses.h"
#include "DevCloudProcess.h"
#include "FixtureRoadMedia.h"
#include "StoryExportChecks.h"
#include "SyncHttpClient.h"
#include "api/ContentDisposition.h"
#include "app/SingleInstance.h"
#include "connectors/ConnectorWakeupURL.h"
#include "connectors/ExchangeDigest.h"
#include "connectors/LocalConnectorError.h"
#include "connectors/LocalConnectorHostStatus.h"
#include "connectors/LocalConnectorPresentationGate.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "content/FCPXMLDeliveryPayload.h"
#include "content/TimelineDelivery.h"
#include "content/TimelineFilename.h"
#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/TimelineLocatorRederiver.h"
#include "media/TimelineSanitizer.h"

#include "support/EditorPlays.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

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

// The pasteboard type the editor hands a document of its version under: the versioned types the
// panel knows, the plain one for any other version.
QString pasteboardTypeOf(const QByteArray &document)
{
    QXmlStreamReader xml(document);
    while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"fcpxml"_s)) {
    }
    const QString version = xml.attributes().value(u"version"_s).toString();
    if (version == u"1.10"_s || version == u"1.11"_s)
        return u"com.apple.finalcutpro.xml.v"_s + QString(version).replace(u'.', u'-');
    return u"com.apple.finalcutpro.xml"_s;
}

// The editor's export of a timeline whose media it keeps in `folder`: every file locator names the
// file of the same name there, written as the editor writes file URLs.
QByteArray withMediaIn(QByteArray document, const QString &folder)
{
    static const QRegularExpression locator(u"src=\"(file://[^\"]*)\""_s);
    QString text = QString::fromUtf8(document);
    QString out;
    qsizetype from = 0;
    for (auto it = locator.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = QUrl(match.captured(1)).fileName();
        out += QStringView(text).mid(from, match.capturedStart(1) - from);
        out += QString::fromLatin1(QUrl::fromLocalFile(folder + u'/' + name).toEncoded());
        from = match.capturedEnd(1);
    }
    out += QStringView(text).mid(from);
    return out.toUtf8();
}

// The name of the first project a FCPXML document holds.
QString projectNameOf(const QByteArray &document)
{
    QXmlStreamReader xml(document);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"project"_s)
            return xml.attributes().value(u"name"_s).toString();
    return {};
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
    const auto end = std::chrono::steady_clock::now() + test::scaled(std::chrono::milliseconds(timeoutMs));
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
            if (!companion.waitForFinished(tavlin::test::scaledMs(5000)))
                companion.kill();
            companion.waitForFinished(tavlin::test::scaledMs(5000));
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
        // The heartbeat answers the challenge in force, the one in "challenge.json"; one renewed
        // meanwhile (a loaded machine's refresh may fall between) is answered at the next beat.
        const auto challengeInForce = [&] {
            return QJsonDocument::fromJson(readAll(sandbox.exchange() + u"/challenge.json"_s))
                .object()
                .value(u"challengeID"_s)
                .toString();
        };
        QVERIFY(refreshUntil([&] {
            const auto connected = workspace->connected();
            return connected.contains(LocalConnectorHost::finalCut) &&
                   connected.value(LocalConnectorHost::finalCut).challengeID == challengeInForce();
        }));
        const LocalConnectorHeartbeat heartbeat = workspace->connected().value(LocalConnectorHost::finalCut);
        QCOMPARE(heartbeat.adapterVersion, QStringLiteral(TAVLIN_CONNECTOR_VERSION));
        QCOMPARE(heartbeat.capabilities, (QStringList{u"receiveTimeline"_s, u"needsUserAction"_s}));
        QCOMPARE(workspace->challenges().value(LocalConnectorHost::finalCut).challengeID,
                 heartbeat.challengeID);
        QCOMPARE(finalCutStatus(*workspace), LocalConnectorHostStatus::panelConnected);
    }

    // A project dropped on the panel and offered by the application; empty when it was not.
    std::optional<LocalConnectorRequest> dropProject(const QByteArray &project, const QString &type = fcpType)
    {
        const QString file = sandbox.path(u"dropped.fcpxml"_s);
        if (!writeAll(file, project))
            return std::nullopt;
        const QJsonObject dropped =
            panel->command(u"drop fcp-connector-receive %1 %2"_s.arg(type, quoted(file)));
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
            QString copy;
            std::optional<SanitizedTimeline> cleaned;
        };
        auto taken = std::make_shared<Taken>();
        QCoro::waitFor(workspace->importIncomingTimeline(
            request, projectID, [id = projectID] { return std::optional<QUuid>(id); },
            [taken, cleaner = sanitizer](QUrl copy) -> QCoro::Task<bool> {
                auto cleaned = cleaner.sanitize(copy.toLocalFile());
                if (!cleaned)
                    co_return false;
                taken->bytes = readAll(copy.toLocalFile());
                taken->copy = copy.toLocalFile();
                taken->cleaned = std::move(*cleaned);
                co_return true;
            }));
        receivedCopy = taken->copy;
        receivedCleaning = taken->cleaned;
        if (taken->cleaned && taken->cleaned->rawInputSHA256)
            sourceTimelineDigest = taken->cleaned->rawInputSHA256;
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
        const auto payload =
            FCPXMLDeliveryPayload::make(story, u"Story.fcpxml"_s, TimelineDeliveryTarget::finalCut);
        QVERIFY(payload.has_value());
        sendPayload(*payload);
    }

    void sendPayload(const FCPXMLDeliveryPayload &payload)
    {
        const auto binding =
            std::find_if(workspace->bindings().cbegin(), workspace->bindings().cend(),
                         [&](const LocalConnectorBinding &bound) { return bound.projectID == projectID; });
        QVERIFY(binding != workspace->bindings().cend());
        AudioWorkspaceExportOperationIdentity operation;
        operation.projectID = projectID;
        QVERIFY(sourceTimelineDigest.has_value());
        const QString source = *sourceTimelineDigest;
        QCoro::waitFor(workspace->sendTimelineToEditor(payload, operation, source, [] { return true; }));
        QCOMPARE(workspace->message(), appSent);
    }

    // The panel prepares the returned timeline its menu shows, the newest on a panel that chose none
    // before; the panel's status after it.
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
    // The project's timeline cleaning, whose asset identities hold for every timeline it takes.
    TimelineSanitizer sanitizer = defaultTimelineSanitizer();
    // The last import's copy of the timeline and what its cleaning gave.
    QString receivedCopy;
    std::optional<SanitizedTimeline> receivedCleaning;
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

    // The editor's own material through the panel, both ways. Each fresh timeline is handed over
    // the way the editor exports it for a drag, its media kept in a folder of the editor's: the
    // project takes the same edit as from the file, and a story of it comes back to the panel as
    // the very bytes the file route saves, read as every saved timeline is.
    void carriesFreshMaterialBothWays()
    {
        Exchange exchange;
        exchange.installAndOpenPanel();
        if (QTest::currentTestFailed())
            return;
        DevCloudProcess::Options options;
        options.tls = true;
        options.jobReads = 0;
        options.streamPauseMs = 0;
        DevCloudProcess cloud(options);
        QVERIFY2(cloud.start(), qPrintable(cloud.errorString()));
        const QByteArray token = cloud.accessToken();
        QTemporaryDir work;
        QVERIFY(work.isValid());

        const QStringList fixtures{
            u"freshstreams-1_12-interview-camera-tracks-recorder-isos-2997ndf.fcpxml"_s,
            u"freshedits-1_12-interview-hour-crossing-recorder-ch2-2997ndf.fcpxml"_s,
            u"freshmediatime-1_11-documentary-late-streams-vbr-cues-25p.fcpxml"_s,
        };
        for (const QString &fixture : fixtures) {
            const test::EditorPlays *plays = test::editorPlaysOf(fixture);
            QVERIFY2(plays, qPrintable(fixture));
            const QString row = work.filePath(QFileInfo(fixture).completeBaseName());
            const QString mediaFolder = row + u"/Исходники"_s;
            QVERIFY(QDir().mkpath(mediaFolder) && QDir().mkpath(row + u"/Saved"_s));
            bool hasSequence = false;
            const QList<ReferencedMedia> media = referencedMedia(test::editorPlaysPath(*plays), &hasSequence);
            QVERIFY(hasSequence);
            QVERIFY2(writeMedia(mediaFolder, media), qPrintable(fixture));
            const QByteArray project = withMediaIn(readAll(test::editorPlaysPath(*plays)), mediaFolder);

            // By hand: the same export saved and attached as a file.
            const QString file = row + u'/' + fixture;
            QVERIFY(writeAll(file, project));
            const auto byHand = exchange.sanitizer.sanitize(file);
            QVERIFY2(byHand, qPrintable(fixture));

            const std::optional<LocalConnectorRequest> offered =
                exchange.dropProject(project, pasteboardTypeOf(project));
            QVERIFY2(offered, qPrintable(fixture + u": "_s + exchange.panel->status()));
            QCOMPARE(offered->payloadSHA256, digestText(project));
            QCOMPARE(exchange.importRequest(*offered), project);
            QCOMPARE(exchange.workspace->message(), std::nullopt);
            QVERIFY(exchange.receivedCleaning);
            const SanitizedTimeline &received = *exchange.receivedCleaning;
            QCOMPARE(received.xml, byHand->xml);
            QCOMPARE(received.locatorByAssetID, byHand->locatorByAssetID);
            QCOMPARE(received.rawInputSHA256, std::optional<QString>(offered->payloadSHA256));
            for (const QByteArray &local :
                 {QFile::encodeName(mediaFolder), QUrl::fromLocalFile(mediaFolder).toEncoded(),
                  QFile::encodeName(exchange.sandbox.path(QString())), QByteArray("file:"),
                  QByteArray("/Users/"), QByteArray("/Volumes/")})
                QVERIFY2(!received.xml.contains(local),
                         qPrintable(fixture + u": "_s + QString::fromUtf8(local)));
            // Each medium is found where the editor keeps it.
            QCOMPARE(received.locatorByAssetID.size(), media.size());
            for (const QString &locator : received.locatorByAssetID)
                QVERIFY2(QFileInfo(QUrl(locator).toLocalFile()).isFile(), qPrintable(locator));

            // The local overview: the same sequence, its name as the editor gave it.
            const auto overview = MaterialsLocalXMLOverviewParser::parse(readAll(exchange.receivedCopy));
            const auto fromFile = MaterialsLocalXMLOverviewParser::parse(readAll(file));
            QVERIFY2(overview && fromFile, qPrintable(fixture));
            QCOMPARE(overview->sequenceName, std::optional<QString>(plays->sequenceName));
            QCOMPARE(overview->clips, fromFile->clips);
            QCOMPARE(overview->sourceFiles, fromFile->sourceFiles);
            QCOMPARE(overview->fps, fromFile->fps);

            // A story of it, generated by the service over the cleaned timeline as uploaded.
            const QString mix = row + u"/mix.m4a"_s;
            QVERIFY(test::runBuiltFFmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s,
                                          u"sine=f=440:d=%1"_s.arg(plays->durationSeconds), u"-c:a"_s,
                                          u"aac"_s, mix}));
            const QString projectID = cloud.createProject(token, plays->sequenceName);
            const QString fileID =
                cloud.uploadFile(token, projectID, u"mix.m4a"_s, u"audio/mp4"_s, readAll(mix));
            QVERIFY(!fileID.isEmpty() && cloud.waitForProcessing(token, projectID, fileID));
            const QString xmlID =
                cloud.uploadFile(token, projectID, received.cloudFilename.value_or(u"payload.fcpxml"_s),
                                 u"application/xml"_s, received.xml);
            QVERIFY(!xmlID.isEmpty());
            const QString title = plays->sequenceName + u" — история"_s;
            const QString storyID = cloud.generateStory(token, projectID, fileID, {{u"title"_s, title}});
            QVERIFY2(!storyID.isEmpty(), qPrintable(fixture));
            SyncHttpClient http(cloud.sslConfiguration());
            http.setBearerToken(token);
            QUrl address =
                cloud.url(u"/projects/%1/files/%2/export/narrative-fcpxml"_s.arg(projectID, fileID));
            address.setQuery(u"buffer=0.5&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(*overview->fps, 0, 'g', 12)
                                 .arg(storyID, xmlID));
            const HttpResult reply = http.send("GET", address, {}, {{"Accept-Encoding", "identity"}});
            QCOMPARE(reply.status, 200);
            const QString name =
                contentDispositionFilename(headerValueText(reply.header("Content-Disposition")))
                    .value_or(title + u".fcpxml"_s);
            QCOMPARE(name, title + u".fcpxml"_s);
            QVERIFY(safeTimelineFilename(name, TimelineDeliveryTarget::finalCut));
            const auto rehydrated =
                TimelineLocatorRederiver::rehydrateLocators(reply.body, received.locatorByAssetID);
            QVERIFY(rehydrated);
            const auto payload =
                FCPXMLDeliveryPayload::make(*rehydrated, name, TimelineDeliveryTarget::finalCut);
            QVERIFY(payload);

            // The file route saves it under the story's title.
            const QString saved = row + u"/Saved/"_s + payload->suggestedFilename();
            const auto written =
                QCoro::waitFor(deliverTimeline(*payload, QUrl::fromLocalFile(saved), false, {}, nullptr));
            QVERIFY(written);
            const QByteArray savedBytes = readAll(saved);
            QVERIFY(!savedBytes.isEmpty());

            // The connector carries exactly those bytes to the panel, and the receipt comes back.
            exchange.sendPayload(*payload);
            if (QTest::currentTestFailed())
                return;
            // The panel's menu stays on the result chosen before; the editor shows the panel anew
            // for each story, and its menu opens on the newest result.
            if (fixture != fixtures.constFirst()) {
                exchange.panel.reset();
                exchange.openPanel();
                if (QTest::currentTestFailed())
                    return;
            }
            const LocalConnectorRequest answer = exchange.workspace->sent().constLast();
            QCOMPARE(answer.sourceJobID, offered->jobID);
            QCOMPARE(exchange.prepareNewest(), panelReady);
            const QByteArray returned = exchange.preparedReturn();
            QVERIFY2(digestText(returned) == digestText(savedBytes), qPrintable(fixture));
            QCOMPARE(projectNameOf(returned), title);
            const QString fault =
                test::exportedTimelineFault(returned, TimelineDeliveryTarget::finalCut, mediaFolder, media);
            QVERIFY2(fault.isEmpty(), qPrintable(fixture + u": "_s + fault));
            QVERIFY(exchange.refreshUntil([&] {
                return exchange.workspace->receiptStates().value(answer.jobID) == u"needsUserAction";
            }));
        }

        // A timeline the user refuses: nothing is copied, the job stays as the panel wrote it, and
        // the project keeps the timeline it had.
        const QList<LocalConnectorBinding> bound = exchange.workspace->bindings();
        const QByteArray declined = readAll(test::fixturePath(
            u"timelines/structures/freshbrollgap-1_10-interview-broll-split-edits-25p.fcpxml"_s));
        const std::optional<LocalConnectorRequest> offered =
            exchange.dropProject(declined, pasteboardTypeOf(declined));
        QVERIFY2(offered, qPrintable(exchange.panel->status()));
        const QString job = exchange.sandbox.exchange() + u"/jobs/"_s + offered->jobID;
        const QMap<QString, QByteArray> before = snapshot(job);
        QCoro::waitFor(exchange.workspace->dismissIncomingTimeline(*offered));
        QCOMPARE(exchange.workspace->message(), std::nullopt);
        QVERIFY(!incomingIDs(*exchange.workspace).contains(offered->jobID));
        QCOMPARE(snapshot(job), before);
        QVERIFY(!QFileInfo::exists(job + u"/accepted-by-tavlin"_s));
        QVERIFY(!QFileInfo::exists(exchange.sandbox.storage() + u"/Received/"_s + offered->jobID));
        QCOMPARE(exchange.workspace->bindings(), bound);
        QCoro::waitFor(exchange.workspace->refresh(true));
        QVERIFY(!incomingIDs(*exchange.workspace).contains(offered->jobID));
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
        QVERIFY(side.waitForStarted(tavlin::test::scaledMs(5000)));
        const std::optional<QString> job = awaitNewJobFolder(exchange.sandbox.exchange(), before, 30000);
        QVERIFY(job.has_value());
        ::kill(pid_t(side.processId()), SIGKILL);
        QVERIFY(side.waitForFinished(tavlin::test::scaledMs(5000)));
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
        // A whole first answer stays chosen in the panel's menu; the editor shows the panel anew,
        // its menu on the newest result.
        if (whole) {
            exchange.panel.reset();
            exchange.openPanel();
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(exchange.prepareNewest(), panelReady);
        QCOMPARE(exchange.preparedReturn(), smaller);
    }
};

TAVLIN_TEST(ConnectorExchangeTest)

} // namespace connector_exchange_test

#include "ConnectorExchangeTest.moc"
#include "support/TestTime.h"
