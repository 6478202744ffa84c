#include "../integration/DevCloudProcess.h"
#include "AppWindowHarness.h"
#include "app/TavlinApp.h"
#include "connectors/LocalConnectorInstallation.h"
#include "connectors/LocalConnectorInstaller.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "core/SHA256Digest.h"
#include "extension/FinalCutRecords.h"
#include "support/QmlWarningGuard.h"
#include "support/ScopedEnvironment.h"
#include "support/TestRegistry.h"
#include "ui/shell/ContentView.h"

#include <BuildInfo.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace app_connector_install_dev_cloud_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using tavlin::test::DevCloudProcess;

namespace {

const QString connectorVersion = fcp::FinalCutExchangeLayout::adapterVersion.toString();

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString digestText(const QByteArray &bytes)
{
    SHA256Digest digest;
    digest.update(bytes);
    return sha256HexString(digest.finish());
}

// An editor as this desktop knows it: a desktop entry under the user's applications folder whose
// program folder carries the editor's version.
bool installEditor(const QString &identifier, const QString &programFolder, const QString &program,
                   const QString &version)
{
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    return writeFile(programFolder + u"/Info.plist"_s,
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                     "<key>CFBundleShortVersionString</key><string>" +
                         version.toUtf8() + "</string></dict></plist>\n") &&
           writeFile(applications + u'/' + identifier + u".desktop"_s,
                     "[Desktop Entry]\nType=Application\nName=" + identifier.toUtf8() +
                         "\nExec=" + program.toUtf8() + "\nPath=" + programFolder.toUtf8() + "\n");
}

} // namespace

// The connector sheet in the window, as a user installs the editors' connectors from it: each into
// this user's own folders, detected with its version afterwards, and installed again over an older
// copy. The companion that the Final Cut connector installs really starts from where it was put.
class AppConnectorInstallDevCloudTest : public test::QmlTestCase
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    QTemporaryDir root_;
    test::ScopedEnvironment environment_;
    QString home_;
    QString container_;
    QString resolvePlugins_;
    QList<QUrl> opened_;
    std::vector<std::unique_ptr<QProcess>> companions_;

    // The window's connector workspace over this user's folders: the build's own packages, the
    // editors the desktop lists, a shared container as a build with a team identifier has, and an
    // opener that starts an application folder's program (and keeps it, to end it afterwards).
    LocalConnectorWorkspace *makeWorkspace()
    {
        const LocalConnectorOpenOperation open = [this](QUrl url) -> QCoro::Task<bool> {
            opened_.append(url);
            const QString path = url.toLocalFile();
            if (!path.endsWith(u".app"_s))
                co_return true; // a package: the editor's own installer takes it from here
            auto companion = std::make_unique<QProcess>();
            companion->setProgram(path + u'/' + LocalConnectorInstaller::companionExecutable.toString());
            companion->setWorkingDirectory(path);
            companion->start();
            const bool started = companion->waitForStarted(tavlin::test::scaledMs(10'000));
            companions_.push_back(std::move(companion));
            co_return started;
        };
        LocalConnectorInstaller installer(
            LocalConnectorInstaller::standardResources(), LocalConnectorInstaller::standardApplications(),
            QUrl::fromLocalFile(resolvePlugins_), {}, LocalConnectorSystemLocations::standard(), open);
        const QString container = container_;
        return new LocalConnectorWorkspace(
            home_ + u"/connector-storage/Connectors"_s, {}, std::move(installer),
            [container]() -> std::optional<QString> { return container; }, localConnectorNow, {});
    }

    // Signed in over the stand-in, the connector sheet opened from the sidebar; none (with the step
    // that did not arrive logged) when the window did not get there.
    std::unique_ptr<TavlinApp> openSheet(LocalConnectorWorkspace *connectors)
    {
        test::AppLaunch launch = test::debugLaunch(*cloud_);
        launch.connectors = connectors;
        auto app = test::launchApp(std::move(launch));
        connectors->setParent(app.get());
        QString error;
        if (!app->showWindow(&error)) {
            qWarning("%s", qPrintable(error));
            return nullptr;
        }
        const auto arrives = [&](const char *step, const std::function<bool()> &arrived) {
            if (QTest::qWaitFor(arrived, 20000))
                return true;
            qWarning("the window did not get there: %s", step);
            return false;
        };
        if (!QTest::qWaitForWindowExposed(app->window()) ||
            !arrives("started", [&] { return app->model().didStart(); }))
            return nullptr;
        QCoro::waitFor(app->model().signIn(cloud_->email(), cloud_->password()));
        if (!arrives("signed in", [&] { return app->rootView().isSignedIn(); }) ||
            !arrives("sidebar", [&] { return test::canClick(*app, u"tavlin-sidebar-connectors"_s); }) ||
            !test::clickOn(*app, u"tavlin-sidebar-connectors"_s) ||
            !arrives("sheet", [&] { return test::isShown(*app, u"local-connector-sheet"_s); }))
            return nullptr;
        return app;
    }

    // The card that the editor's layout probe lies behind.
    static QQuickItem *card(TavlinApp &app, const QString &host)
    {
        QQuickItem *probe = test::windowItem(app, u"local-connector-host-"_s + host);
        return probe ? probe->parentItem() : nullptr;
    }
    static bool buttonSays(TavlinApp &app, const QString &host, const QString &title)
    {
        QQuickItem *button = test::windowItem(app, u"local-connector-install-"_s + host);
        return button && test::showsText(button, title);
    }
    // Clicks the editor's install button and waits until the installation was started without a
    // failure.
    static void installFromTheSheet(TavlinApp &app, LocalConnectorWorkspace &connectors,
                                    LocalConnectorHost host)
    {
        QVERIFY(test::clickOn(app, u"local-connector-install-"_s + rawValue(host)));
        const auto state = [&] {
            return rawValue(host) + u": busy "_s + (connectors.busy() ? u"yes"_s : u"no"_s) +
                   u", message "_s + connectors.message().value_or(u"none"_s) + u", failure "_s +
                   connectors.connectionFailures().value(host, u"none"_s);
        };
        QTRY_VERIFY2_WITH_TIMEOUT(!connectors.busy() && connectors.installationRequested().contains(host),
                                  qPrintable(state()), 40000);
        QCOMPARE(connectors.message(), std::nullopt);
    }
    static bool cardSays(TavlinApp &app, const QString &host, const QString &text)
    {
        QQuickItem *found = card(app, host);
        return found && test::showsText(found, text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        // This user's folders (applications, data, the shared container) are the run's own.
        home_ = root_.filePath(u"home"_s);
        QVERIFY(QDir().mkpath(home_));
        QVERIFY(QDir().mkpath(root_.filePath(u"tmp"_s)));
        environment_.set("HOME", QFile::encodeName(home_));
        environment_.set("TMPDIR", QFile::encodeName(root_.filePath(u"tmp"_s)));
        container_ = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     u"/LOCALTEAM1.pro.tavlin.Connectors"_s;
        resolvePlugins_ = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          u"/Blackmagic Design/DaVinci Resolve/Workflow Integration Plugins"_s;
        QVERIFY(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation).startsWith(home_));

        // The editors: the extension host plays Final Cut Pro; the other two only have to be found.
        const QString editors = home_ + u"/Editors"_s;
        QVERIFY(installEditor(u"com.apple.FinalCut"_s, editors + u"/FinalCut"_s,
                              u"" TAVLIN_EXTENSION_HOST_PATH ""_s, u"10.8"_s));
        QVERIFY(installEditor(u"com.adobe.PremierePro"_s, editors + u"/Premiere"_s, u"/usr/bin/true"_s,
                              u"26.2"_s));
        QVERIFY(installEditor(u"com.blackmagic-design.DaVinciResolve"_s, editors + u"/Resolve"_s,
                              u"/usr/bin/true"_s, u"19.1"_s));
        QVERIFY(writeFile(editors + u"/Resolve/Developer/Workflow Integrations/Examples/SamplePlugin/"
                                    u"WorkflowIntegration.node"_s,
                          "the SDK's node module"));

        cloud_ = std::make_unique<DevCloudProcess>();
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
    }

    void cleanup()
    {
        test::QmlTestCase::cleanup();
        for (const auto &companion : companions_) {
            companion->kill();
            companion->waitForFinished(tavlin::test::scaledMs(10'000));
        }
        companions_.clear();
        opened_.clear();
    }

    void cleanupTestCase()
    {
        cloud_.reset();
        environment_.restore();
    }

    void everyConnectorInstallsFromTheSheet()
    {
        LocalConnectorWorkspace *connectors = makeWorkspace();
        auto app = openSheet(connectors);
        QVERIFY(app);
        QTRY_VERIFY(!connectors->busy());

        // Before: all three editors found with their versions, nothing installed, every card offers
        // Install; this build reaches the shared folder, so no card says it is missing.
        const QString finalCut = u"finalCut"_s;
        QTRY_VERIFY(card(*app, finalCut));
        for (const auto &[host, name, version] :
             {std::tuple{u"premiere"_s, u"Adobe Premiere Pro"_s, u"26.2"_s},
              std::tuple{u"resolve"_s, u"DaVinci Resolve"_s, u"19.1"_s},
              std::tuple{finalCut, u"Final Cut Pro"_s, u"10.8"_s}}) {
            QVERIFY2(cardSays(*app, host, name), qPrintable(host));
            QVERIFY2(cardSays(*app, host, version), qPrintable(host));
            QVERIFY2(cardSays(*app, host, u"Connector not installed"_s), qPrintable(host));
            QVERIFY2(buttonSays(*app, host, u"Install"_s), qPrintable(host));
            QVERIFY2(test::canClick(*app, u"local-connector-install-"_s + host), qPrintable(host));
        }
        QVERIFY(!test::windowItem(*app, u"local-connector-shared-folder-finalCut"_s));
        test::saveShot(*app, u"connectors-before"_s);

        // Final Cut: the companion is copied into the user's applications folder, detected there with
        // the packaged version, and started from it.
        const QString installed = LocalConnectorInstaller::standardApplications().toLocalFile() +
                                  u"/Tavlin Final Cut Connector.app"_s;
        installFromTheSheet(*app, *connectors, LocalConnectorHost::finalCut);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(connectors->installations().value(LocalConnectorHost::finalCut).installedVersion,
                 std::optional(connectorVersion));
        QVERIFY(verifyCompanionDigests(installed, connectors->installer().packagedCompanionManifestDigest()));
        QCOMPARE(opened_, QList{QUrl::fromLocalFile(installed)});
        QCOMPARE(companions_.size(), size_t(1));
        QTest::qWait(500);
        QCOMPARE(companions_.back()->state(), QProcess::Running);
        QVERIFY(QFileInfo(container_ + u"/FinalCutExchange/connection.json"_s).isFile());
        QTRY_VERIFY(buttonSays(*app, finalCut, u"Reinstall"_s));
        QTRY_VERIFY(cardSays(*app, finalCut, u"Waiting for the editor panel"_s));
        QVERIFY(test::canClick(*app, u"local-connector-install-finalCut"_s));
        test::saveShot(*app, u"connectors-final-cut"_s);

        // An older copy of ours, whole by its own manifest, is what Refresh detects and what
        // Reinstall replaces.
        const QString plist = installed + u"/Info.plist"_s;
        const QByteArray current = readFile(plist);
        QByteArray older = current;
        older.replace("<string>" + connectorVersion.toUtf8() + "</string>", "<string>0.0.9</string>");
        QByteArray manifest = readFile(installed + u"/tavlin-digests.json"_s);
        manifest.replace(digestText(current).toUtf8(), digestText(older).toUtf8());
        QVERIFY(QFile::remove(plist) && writeFile(plist, older));
        QVERIFY(QFile::remove(installed + u"/tavlin-digests.json"_s) &&
                writeFile(installed + u"/tavlin-digests.json"_s, manifest));
        QVERIFY(test::clickOn(*app, u"local-connector-refresh"_s));
        QTRY_COMPARE(connectors->installations().value(LocalConnectorHost::finalCut).installedVersion,
                     std::optional(u"0.0.9"_s));
        QTRY_VERIFY(test::canClick(*app, u"local-connector-install-finalCut"_s));
        QVERIFY(test::clickOn(*app, u"local-connector-install-finalCut"_s));
        QTRY_COMPARE_WITH_TIMEOUT(
            connectors->installations().value(LocalConnectorHost::finalCut).installedVersion,
            std::optional(connectorVersion), 20000);
        QTRY_VERIFY(!connectors->busy());
        QCOMPARE(readFile(plist), current);
        QCOMPARE(companions_.size(), size_t(2));
        QCOMPARE(QDir(QFileInfo(installed).path())
                     .entryList({u".tavlin-*"_s}, QDir::AllEntries | QDir::Hidden | QDir::System),
                 QStringList());

        // Premiere: its package is handed over to the editor's installer; the card then offers to
        // install again and keeps waiting for the panel.
        installFromTheSheet(*app, *connectors, LocalConnectorHost::premiere);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(opened_.last(),
                 QUrl::fromLocalFile(LocalConnectorInstaller::standardResources().toLocalFile() +
                                     u"/Tavlin-Premiere.ccx"_s));
        QTRY_VERIFY(buttonSays(*app, u"premiere"_s, u"Reinstall"_s));

        // Resolve: its plug-in folder is this user's, so the plug-in goes in without an administrator,
        // with the SDK's node from the editor, and is detected with its version.
        installFromTheSheet(*app, *connectors, LocalConnectorHost::resolve);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(connectors->installations().value(LocalConnectorHost::resolve).installedVersion,
                 std::optional(connectorVersion));
        QCOMPARE(readFile(resolvePlugins_ + u"/pro.tavlin.resolve/WorkflowIntegration.node"_s),
                 QByteArray("the SDK's node module"));
        QTRY_VERIFY(buttonSays(*app, u"resolve"_s, u"Reinstall"_s));
        QTRY_VERIFY(cardSays(*app, u"resolve"_s, u"Waiting for the editor panel"_s));
        test::saveShot(*app, u"connectors-installed"_s);

        QVERIFY(test::clickOn(*app, u"local-connector-close"_s));
        QTRY_VERIFY(!test::windowItem(*app, u"local-connector-sheet"_s));
        app->window()->close();
    }

    // A build without a team identifier has no folder to share with the Final Cut panel: the card
    // says so before anything is tried, and an install attempt stops with the container's failure.
    void aBuildWithoutATeamSaysWhatIsMissing()
    {
        if (!BuildInfo::teamIdentifier.empty())
            QSKIP("this build has a team identifier");
        auto *connectors =
            new LocalConnectorWorkspace(std::nullopt, {}, std::nullopt, {}, localConnectorNow, {});
        auto app = openSheet(connectors);
        QVERIFY(app);
        QTRY_VERIFY(test::isShown(*app, u"local-connector-shared-folder-finalCut"_s));
        QVERIFY(test::showsTextContaining(test::windowItem(*app, u"local-connector-shared-folder-finalCut"_s),
                                          u"no developer team identifier"_s));
        QTRY_VERIFY(test::canClick(*app, u"local-connector-install-finalCut"_s));
        QVERIFY(test::clickOn(*app, u"local-connector-install-finalCut"_s));
        const QString unavailable = u"The shared container is unavailable. Open the signed Tavlin build."_s;
        QTRY_COMPARE(connectors->message(), std::optional(unavailable));
        QTRY_VERIFY(cardSays(*app, u"finalCut"_s, u"Could not establish the connection"_s));
        QVERIFY(test::showsText(app->window()->contentItem(), unavailable));
        test::saveShot(*app, u"connectors-no-team"_s);
        app->window()->close();
    }
};

TAVLIN_TEST(AppConnectorInstallDevCloudTest)

} // namespace app_connector_install_dev_cloud_test

#include "AppConnectorInstallDevCloudTest.moc"
#include "support/TestTime.h"
