/*
 * Exercises the installation of editor connectors against real files in temporary folders, and
 * checks both the returned result and what is left on disk. Most flows go through Fixture, which
 * builds fake editor bundles, hands the installer its folders, and records the open and run
 * requests that would otherwise reach the desktop or pkexec. Other tests go one level lower: they
 * call the staging function directly, or run the generated shell script as the current user.
 * Refusal cases compare the target before and after, and look for leftover hidden work entries. A
 * fixture's folders and results must be set before install() is called, because each call builds a
 * new installer from them.
 */
#include "ConnectorTestFiles.h"
#include "connectors/LocalConnectorInstallation.h"
#include "connectors/LocalConnectorInstaller.h"
#include "core/SHA256Digest.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace connector_installation_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

using enum LocalConnectorInstallationError;

// Gives the hex form in which digests are stored, both for single files inside a companion's
// manifest and for the manifest as a whole in the package report.
QString digestText(const QByteArray &bytes)
{
    SHA256Digest digest;
    digest.update(bytes);
    return sha256HexString(digest.finish());
}

// Writes the smallest application bundle these tests need: a property list plus the program it
// names by the relative path bin/program. The identifier and version go into the XML unescaped, so
// they must not contain markup characters. A failing QVERIFY in here leaves only this helper; the
// calling test carries on, though it is marked as failed.
void makeBundle(const QString &folder, const QString &identifier, const QString &version)
{
    writeFile(folder + u"/Info.plist"_s,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>CFBundleIdentifier</key><string>" +
                  identifier.toUtf8() +
                  "</string><key>CFBundlePackageType</key><string>APPL</string>"
                  "<key>CFBundleExecutable</key><string>bin/program</string>"
                  "<key>CFBundleShortVersionString</key><string>" +
                  version.toUtf8() + "</string></dict></plist>\n");
    writeFile(folder + u"/bin/program"_s, "#!/bin/sh\n");
    // The execute bit is added to the permissions already there, so read and write access stay.
    // The companion test later checks that the installed program is still executable.
    QVERIFY(QFile::setPermissions(folder + u"/bin/program"_s,
                                  QFile::permissions(folder + u"/bin/program"_s) | QFileDevice::ExeOwner));
}

// A companion bundle with its digest manifest; gives the manifest's digest.
QString makeCompanion(const QString &folder, const QString &identifier, const QByteArray &payload)
{
    // The bundle and payload must be on disk before the manifest is built, since the digests are
    // taken from the files read back. A test that changes a file after this helper returns
    // therefore gets a bundle that no longer matches its manifest.
    makeBundle(folder, identifier, u"1.0.0"_s);
    writeFile(folder + u"/lib/payload.bin"_s, payload);
    QByteArray manifest = "{\"files\":{";
    const QStringList files{u"Info.plist"_s, u"bin/program"_s, u"lib/payload.bin"_s};
    for (const QString &file : files) {
        // Puts the comma before each entry but the first, which keeps the JSON valid without a
        // trailing comma. Three files give two commas.
        if (file != files.first())
            manifest += ',';
        manifest += '"' + file.toUtf8() + "\":\"" + digestText(readFile(folder + u'/' + file)).toUtf8() + '"';
    }
    manifest += "}}";
    // The manifest does not list itself. Its own digest is returned instead, so that packageReport
    // can vouch for the manifest, which in turn vouches for the files.
    writeFile(folder + u"/tavlin-digests.json"_s, manifest);
    return digestText(manifest);
}

// The tests compare whole files with this text, so the identifier is the only part that tells our
// plug-in from a foreign one.
QByteArray resolveManifest(const QByteArray &identifier)
{
    return "<BlackmagicDesign><Plugin><Id>" + identifier +
           "</Id><Version>1.0.0</Version></Plugin></BlackmagicDesign>\n";
}

// Finds work entries an installation left behind. The Hidden flag is needed because the names
// start with a dot, and System also brings in dangling symbolic links. A folder that does not
// exist gives an empty list too, so pair this check with one that shows what was installed.
QStringList hiddenEntries(const QString &folder)
{
    return QDir(folder).entryList({u".tavlin-*"_s}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

struct Call
{
    QString executable;
    QStringList arguments;
};

// Folders of one installer in a temporary folder, editors found only where the test puts them, and
// open and run replaced by recorders.
struct Fixture
{
    // Must stay the first member: the folder paths below are initialised from it in declaration
    // order, and it is destroyed last, which removes the whole tree.
    QTemporaryDir root;
    QString resources = root.filePath(u"Connectors"_s);
    QString applications = root.filePath(u"Applications"_s);
    QString plugins = root.filePath(u"Plugins"_s);
    QString sharedSDK = root.filePath(u"SDK"_s);
    // A host without an entry counts as having no editor; editor() adds the entries.
    QMap<LocalConnectorHost, QUrl> editors;
    QList<QUrl> opened;
    // What the open recorder answers. The URL is recorded even when this is false, so a refused
    // open still shows up in opened.
    bool openResult = true;
    QList<Call> runs;
    // Default constructed, this is the success value; a test assigns failure(...) to make the
    // recorded run fail.
    LocalConnectorInstallResult runResult;
    // Called while the installer is still waiting for its run, which is the one moment when the
    // staging folder can be inspected. Left empty, it is skipped.
    std::function<void(const Call &)> duringRun;

    // Creates the editor's bundle and registers it for lookup. The folder depends on the host
    // alone, so a second call for the same host rewrites the same bundle with the new version.
    QString editor(LocalConnectorHost host, const QString &version)
    {
        const QString folder = root.filePath(u"Editors/"_s + rawValue(host) + u".app"_s);
        const QString identifier = host == LocalConnectorHost::premiere ? u"com.adobe.PremierePro"_s
                                   : host == LocalConnectorHost::resolve
                                       ? u"com.blackmagic-design.DaVinciResolve"_s
                                       : u"com.apple.FinalCut"_s;
        makeBundle(folder, identifier, version);
        editors.insert(host, QUrl::fromLocalFile(folder));
        return folder;
    }

    // Without a digest the companion key is left out altogether, not written as null or as an
    // empty string. With digest "ab" the report ends in ,"companionManifestSHA256":"ab"}.
    void packageReport(const std::optional<QString> &companionDigest)
    {
        QByteArray report = "{\"protocolVersion\":1,\"adapterVersions\":{\"finalCut\":\"1.0.0\"}";
        if (companionDigest)
            report += ",\"companionManifestSHA256\":\"" + companionDigest->toUtf8() + '"';
        writeFile(resources + u"/package-report.json"_s, report + '}');
    }

    // The callbacks capture this, so the fixture has to outlive the installer and must not be
    // moved. The paths are read when this is called, and a test may therefore redirect plugins
    // beforehand, while editors, openResult and runResult are read only when a callback runs.
    LocalConnectorInstaller installer()
    {
        LocalConnectorSystemLocations locations;
        locations.resolveSharedSDKFolder = sharedSDK;
        return LocalConnectorInstaller(
            QUrl::fromLocalFile(resources), QUrl::fromLocalFile(applications), QUrl::fromLocalFile(plugins),
            [this](LocalConnectorHost host) -> std::optional<QUrl> {
                if (!editors.contains(host))
                    return std::nullopt;
                return editors.value(host);
            },
            locations,
            [this](QUrl url) -> QCoro::Task<bool> {
                // The callback parameters are taken by value because a coroutine keeps its own
                // copies of such parameters in its frame; references could dangle once it is
                // suspended.
                opened.append(url);
                co_return openResult;
            },
            [this](QString executable, QStringList arguments) -> QCoro::Task<LocalConnectorInstallResult> {
                const Call call{executable, arguments};
                // Recorded before duringRun is called, so the call is in runs even if an assertion
                // in that hook ends it early.
                runs.append(call);
                if (duringRun)
                    duringRun(call);
                co_return runResult;
            });
    }

    LocalConnectorInstallResult install(LocalConnectorHost host)
    {
        // The installer is held in a local so that it lives until waitFor has seen the task
        // finish. waitFor blocks the test while still letting events run.
        const LocalConnectorInstaller made = installer();
        return QCoro::waitFor(made.installConnector(host));
    }
};

// Wraps an error code into the failed result, so that a test can compare an installation's whole
// outcome in one QCOMPARE.
LocalConnectorInstallResult failure(LocalConnectorInstallationError error)
{
    return std::unexpected(LocalConnectorInstallFailure(error));
}

// Runs the administrator script the way pkexec would, as the current user and owner.
int runScript(const QString &staging, const QString &plugins)
{
    // The numeric user and group stand in for root:root, because an ordinary user may not give
    // files away to root.
    const QString owner = QString::number(::getuid()) + u':' + QString::number(::getgid());
    // resolveInstallCommand puts the shell's path first among its arguments, since pkexec is the
    // executable. Taking that first argument as the program drops pkexec and leaves -c, the script
    // and its parameters as they were.
    QStringList arguments = resolveInstallCommand(staging, plugins, owner).arguments;
    QProcess shell;
    shell.setProgram(arguments.takeFirst());
    shell.setArguments(arguments);
    shell.setStandardOutputFile(QProcess::nullDevice());
    shell.setStandardErrorFile(QProcess::nullDevice());
    shell.start();
    // A shell that did not start, ran out of time or crashed is reported as -1, a value no normal
    // exit status has, so it cannot pass for success.
    if (!shell.waitForFinished(tavlin::test::scaledMs(30'000)) || shell.exitStatus() != QProcess::NormalExit)
        return -1;
    return shell.exitCode();
}

} // namespace

// Each slot builds its own temporary folders where it needs files, so the tests do not depend on
// the order in which they run. A slot with a _data partner runs once per row, again with new
// folders.
class ConnectorInstallationTest : public QObject
{
    Q_OBJECT

private slots:
    // Unavailability has to be decided before anything is opened or run, which the two empty
    // recorder lists at the end confirm.
    void everyHostNeedsItsEditorAndItsRequirements()
    {
        Fixture fixture;
        for (const LocalConnectorHost host :
             {LocalConnectorHost::premiere, LocalConnectorHost::resolve, LocalConnectorHost::finalCut})
            QCOMPARE(fixture.install(host), failure(unavailable));
        // The package is present here, so the refusal comes from the editor's version: 25.9 is
        // turned down, while 26.2 in the next test gets as far as looking for the package.
        fixture.editor(LocalConnectorHost::premiere, u"25.9"_s);
        writeFile(fixture.resources + u"/Tavlin-Premiere.ccx"_s, "package");
        QCOMPARE(fixture.install(LocalConnectorHost::premiere), failure(unavailable));
        fixture.editor(LocalConnectorHost::resolve, u"19.1"_s); // no SDK sample anywhere
        QCOMPARE(fixture.install(LocalConnectorHost::resolve), failure(unavailable));
        QVERIFY(fixture.opened.isEmpty());
        QVERIFY(fixture.runs.isEmpty());
    }

    // Walks one fixture through a missing package, a linked one, an open that fails and an open
    // that succeeds.
    void premiereOpensItsPackage()
    {
        Fixture fixture;
        fixture.editor(LocalConnectorHost::premiere, u"26.2"_s);
        const QString package = fixture.resources + u"/Tavlin-Premiere.ccx"_s;
        QCOMPARE(fixture.install(LocalConnectorHost::premiere), failure(packageMissing));

        writeFile(fixture.root.filePath(u"elsewhere.ccx"_s), "package");
        // QFile::link does not create parent folders, and nothing has been written to the
        // resources folder yet.
        QDir().mkpath(fixture.resources);
        // The link leads to an existing file, so the packageMissing result shows that the package
        // itself has to be a regular file.
        QVERIFY(QFile::link(fixture.root.filePath(u"elsewhere.ccx"_s), package));
        QCOMPARE(fixture.install(LocalConnectorHost::premiere), failure(packageMissing));
        QVERIFY(fixture.opened.isEmpty());

        // The link has to go first; otherwise the write below could pass through it and change the
        // file elsewhere.
        QVERIFY(QFile::remove(package));
        writeFile(package, "package");
        fixture.openResult = false;
        QCOMPARE(fixture.install(LocalConnectorHost::premiere), failure(failed));
        fixture.openResult = true;
        QCOMPARE(fixture.install(LocalConnectorHost::premiere), LocalConnectorInstallResult{});
        // Two entries are expected, one from the refused open and one from the accepted open. The
        // earlier packageMissing attempts added none.
        QCOMPARE(fixture.opened, (QList<QUrl>{QUrl::fromLocalFile(package), QUrl::fromLocalFile(package)}));
    }

    // The run is only recorded here, so this test covers the staged content, the command's
    // arguments and the cleanup afterwards, not the effect of the script.
    void resolveStagesThePluginForTheAdministratorScript()
    {
        Fixture fixture;
        // A plug-in folder this user cannot create, as the system's is.
        const QString system = fixture.root.filePath(u"System"_s);
        QVERIFY(QDir().mkpath(system));
        QVERIFY(QFile::setPermissions(system, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Declared after the fixture and so run before its destructor, which means the folder is
        // writable again when the temporary tree is removed.
        const auto writableAgain = qScopeGuard([&] {
            QFile::setPermissions(system,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        fixture.plugins = system + u"/Plugins"_s;
        // Only where even this folder is writable (a superuser) does the script run without pkexec.
        const bool administrator = !isUserWritableFolder(fixture.plugins);
        fixture.editor(LocalConnectorHost::resolve, u"19.1"_s);
        // The node module comes from the editor's SDK folder while the rest of the plug-in comes
        // from the resources, so staging has to merge the two sources.
        const QString sample = fixture.sharedSDK + u"/Examples/SamplePlugin/WorkflowIntegration.node"_s;
        writeFile(sample, "node module");
        const QString workflow = fixture.resources + u"/ResolveWorkflow"_s;
        QDir().mkpath(workflow);
        QCOMPARE(fixture.install(LocalConnectorHost::resolve), failure(packageMissing));
        writeFile(fixture.root.filePath(u"manifest.xml"_s), resolveManifest("pro.tavlin.resolve"));
        // Even a link to a valid manifest counts as a missing package, so the manifest must be a
        // regular file.
        QVERIFY(QFile::link(fixture.root.filePath(u"manifest.xml"_s), workflow + u"/manifest.xml"_s));
        QCOMPARE(fixture.install(LocalConnectorHost::resolve), failure(packageMissing));
        QVERIFY(QFile::remove(workflow + u"/manifest.xml"_s));
        writeFile(workflow + u"/manifest.xml"_s, resolveManifest("pro.tavlin.resolve"));
        // A file in a subfolder shows that staging keeps the folder structure.
        writeFile(workflow + u"/js/panel.js"_s, "panel");

        // The arguments after the shell's own path, which pkexec is given first.
        const auto argument = [administrator](const Call &call, int index) {
            // Indexes count in the pkexec form, where 0 is the shell's path, 4 the plug-in folder,
            // 5 the target, 6 the staging folder, 7 and 8 the hidden names and 9 the owner. The
            // direct form lacks entry 0, so index 6 reads entry 5 there.
            return call.arguments.value(administrator ? index : index - 1);
        };
        QString staging;
        // The staged files have to be checked inside the run, because the staging folder is gone
        // once install returns. A failing QCOMPARE here ends only this lambda, not the test.
        fixture.duringRun = [&](const Call &call) {
            staging = argument(call, 6);
            QCOMPARE(readFile(staging + u"/manifest.xml"_s), resolveManifest("pro.tavlin.resolve"));
            QCOMPARE(readFile(staging + u"/js/panel.js"_s), QByteArray("panel"));
            QCOMPARE(readFile(staging + u"/WorkflowIntegration.node"_s), QByteArray("node module"));
            // This is mode 0644 as Qt reports it: the User flags describe the current user, who
            // owns the file, and so repeat the Owner flags.
            QCOMPARE(QFile::permissions(staging + u"/WorkflowIntegration.node"_s),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                         QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        };
        QCOMPARE(fixture.install(LocalConnectorHost::resolve), LocalConnectorInstallResult{});
        QCOMPARE(fixture.runs.size(), 1);
        const Call call = fixture.runs.first();
        QCOMPARE(call.executable, administrator ? u"/usr/bin/pkexec"_s : u"/bin/sh"_s);
        QCOMPARE(call.arguments.mid(administrator ? 1 : 0, 3),
                 (QStringList{u"-c"_s, resolveInstallScript(), u"tavlin-resolve-install"_s}));
        if (administrator)
            QCOMPARE(call.arguments.value(0), u"/bin/sh"_s);
        QCOMPARE(argument(call, 4), fixture.plugins);
        QCOMPARE(argument(call, 5), fixture.plugins + u"/pro.tavlin.resolve"_s);
        QVERIFY(QFileInfo(staging).fileName().startsWith(u"tavlin-resolve-install-"_s));
        QVERIFY(QFileInfo(argument(call, 7)).fileName().startsWith(u".tavlin-"_s));
        QVERIFY(QFileInfo(argument(call, 8)).fileName().startsWith(u".tavlin-"_s));
        // The script gets two separate work names; if they were equal, one work entry would
        // collide with the other.
        QVERIFY(argument(call, 7) != argument(call, 8));
        QCOMPARE(argument(call, 9), administrator
                                        ? u"root:root"_s
                                        : QString::number(::getuid()) + u':' + QString::number(::getgid()));
        QVERIFY(!QFileInfo::exists(staging));

        // The content checks are dropped for the second install, which is only about a failing
        // run: the error is passed on and its staging folder is removed as well.
        fixture.duringRun = {};
        fixture.runResult = failure(failed);
        QCOMPARE(fixture.install(LocalConnectorHost::resolve), failure(failed));
        QVERIFY(!QFileInfo::exists(argument(fixture.runs.last(), 6)));
    }

    // A plug-in folder the user may write to takes the plug-in without an administrator: the same
    // script runs directly, and the editor's plug-in is detected there with its version.
    void resolveInstallsIntoAUserFolderWithoutAdministrator()
    {
        Fixture fixture;
        fixture.editor(LocalConnectorHost::resolve, u"19.1"_s);
        writeFile(fixture.sharedSDK + u"/Examples/SamplePlugin/WorkflowIntegration.node"_s, "node module");
        writeFile(fixture.resources + u"/ResolveWorkflow/manifest.xml"_s,
                  resolveManifest("pro.tavlin.resolve"));
        const QString target = fixture.plugins + u"/pro.tavlin.resolve"_s;

        const LocalConnectorCommand command =
            resolveInstallCommandFor(fixture.root.filePath(u"staged"_s), fixture.plugins);
        QCOMPARE(command.executable, u"/bin/sh"_s);
        QCOMPARE(command.arguments.mid(0, 3),
                 (QStringList{u"-c"_s, resolveInstallScript(), u"tavlin-resolve-install"_s}));
        // Entry 8 is the owner in the direct form, which is entry 9 in the pkexec form below.
        QCOMPARE(command.arguments.value(8),
                 QString::number(::getuid()) + u':' + QString::number(::getgid()));
        // The system folder's form: the same arguments behind pkexec and the shell, owned by root.
        const LocalConnectorCommand administrator =
            resolveInstallCommand(fixture.root.filePath(u"staged"_s), fixture.plugins);
        QCOMPARE(administrator.executable, u"/usr/bin/pkexec"_s);
        QCOMPARE(administrator.arguments.value(0), u"/bin/sh"_s);
        // Compares -c, the script, its name, the plug-in folder and the target, shifted by one for
        // the shell's path.
        QCOMPARE(administrator.arguments.mid(1, 5), command.arguments.mid(0, 5));
        QCOMPARE(administrator.arguments.value(9), u"root:root"_s);

        LocalConnectorSystemLocations locations;
        locations.resolveSharedSDKFolder = fixture.sharedSDK;
        const QUrl editor = fixture.editors.value(LocalConnectorHost::resolve);
        // Built without the open and run callbacks, so the installer's own defaults apply and the
        // script really runs. That is why the files can be read from the target afterwards.
        const LocalConnectorInstaller installer(
            QUrl::fromLocalFile(fixture.resources), QUrl::fromLocalFile(fixture.applications),
            QUrl::fromLocalFile(fixture.plugins),
            [editor](LocalConnectorHost host) -> std::optional<QUrl> {
                if (host == LocalConnectorHost::resolve)
                    return editor;
                return std::nullopt;
            },
            locations);
        // Taken before the first install, so the version found later must come from the plug-in
        // that was installed.
        QCOMPARE(installer.installation(LocalConnectorHost::resolve).installedVersion, std::nullopt);
        QCOMPARE(QCoro::waitFor(installer.installConnector(LocalConnectorHost::resolve)),
                 LocalConnectorInstallResult{});
        QCOMPARE(readFile(target + u"/manifest.xml"_s), resolveManifest("pro.tavlin.resolve"));
        QCOMPARE(readFile(target + u"/WorkflowIntegration.node"_s), QByteArray("node module"));
        QCOMPARE(installer.installation(LocalConnectorHost::resolve).installedVersion,
                 std::optional(u"1.0.0"_s));
        QVERIFY(hiddenEntries(fixture.plugins).isEmpty());

        // Installing again replaces our own plug-in; a foreign one in its place stays.
        QCOMPARE(QCoro::waitFor(installer.installConnector(LocalConnectorHost::resolve)),
                 LocalConnectorInstallResult{});
        // Changing only the identifier turns the installed plug-in into a foreign one. The script
        // then refuses, which arrives here as failed, and the manifest keeps its foreign content.
        writeFile(target + u"/manifest.xml"_s, resolveManifest("com.example.other"));
        QCOMPARE(QCoro::waitFor(installer.installConnector(LocalConnectorHost::resolve)), failure(failed));
        QCOMPARE(readFile(target + u"/manifest.xml"_s), resolveManifest("com.example.other"));
    }

    void sdkNodeMustBeOneSoundFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("second hard link") << u"hardLink"_s;
        QTest::newRow("empty") << u"empty"_s;
        QTest::newRow("larger than 64 MiB") << u"large"_s;
        QTest::newRow("symbolic link") << u"link"_s;
    }

    // Each kind of unusable source must be refused without leaving a destination file.
    void sdkNodeMustBeOneSoundFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir root;
        const QString source = root.filePath(u"WorkflowIntegration.node"_s);
        const QString destination = root.filePath(u"staging/WorkflowIntegration.node"_s);
        // The destination's folder exists, so a missing folder cannot be the reason for the
        // refusal.
        QDir().mkpath(root.filePath(u"staging"_s));
        if (kind == u"hardLink") {
            writeFile(source, "node");
            // Uses the system call because QFile::link makes a symbolic link. The source is then
            // an ordinary file with a link count of 2.
            QCOMPARE(::link(QFile::encodeName(source).constData(),
                            QFile::encodeName(root.filePath(u"second"_s)).constData()),
                     0);
        } else if (kind == u"empty") {
            writeFile(source, {});
        } else if (kind == u"large") {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One byte over the limit, 67,108,865 bytes, set through the file's length without
            // writing the content.
            QVERIFY(file.resize(64 * 1024 * 1024 + 1));
        } else {
            writeFile(root.filePath(u"real.node"_s), "node");
            QVERIFY(QFile::link(root.filePath(u"real.node"_s), source));
        }
        QCOMPARE(stageSDKNode(source, destination), failure(packageMissing));
        QVERIFY(!QFileInfo::exists(destination));
    }

    // The counterpart to the "large" row: 67,108,864 bytes are still accepted, so the limit is
    // inclusive. The copy must match in full and leave no hidden work file beside it.
    void sdkNodeOfExactlyTheLimitIsStaged()
    {
        QTemporaryDir root;
        const QString source = root.filePath(u"WorkflowIntegration.node"_s);
        QByteArray bytes(64 * 1024 * 1024, 'n');
        writeFile(source, bytes);
        const QString destination = root.filePath(u"copy.node"_s);
        QCOMPARE(stageSDKNode(source, destination), LocalConnectorInstallResult{});
        QCOMPARE(readFile(destination), bytes);
        QVERIFY(hiddenEntries(root.path()).isEmpty());
    }

    // Each name holds characters that a shell would split or expand if the script used a path
    // unquoted. The rows with touch would then create a file named pwned.
    void scriptTakesHostilePathsAsSingleWords_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << u"Workflow Integration Plugins"_s;
        QTest::newRow("single quote") << u"it's"_s;
        QTest::newRow("double quote and backslash") << u"a \"b\" \\c"_s;
        QTest::newRow("dollar and substitution") << u"$HOME $(touch pwned) `touch pwned`"_s;
        QTest::newRow("newline and semicolon") << u"one\ntouch pwned; two"_s;
    }

    void scriptTakesHostilePathsAsSingleWords()
    {
        QFETCH(QString, name);
        QTemporaryDir root;
        // The name is used both as a parent folder and after a space in the last part, for example
        // "it's/Plugins it's". Neither folder exists yet, so the script also has to create the
        // missing parents.
        const QString plugins = root.filePath(name + u"/Plugins "_s + name);
        const QString staging = root.filePath(u"staging "_s + name);
        writeFile(staging + u"/manifest.xml"_s, resolveManifest("pro.tavlin.resolve"));
        writeFile(staging + u"/WorkflowIntegration.node"_s, "new");

        QCOMPARE(runScript(staging, plugins), 0);
        const QString target = plugins + u"/pro.tavlin.resolve"_s;
        QCOMPARE(readFile(target + u"/WorkflowIntegration.node"_s), QByteArray("new"));

        // A second run replaces our own plug-in and leaves nothing hidden behind.
        writeFile(staging + u"/WorkflowIntegration.node"_s, "newer");
        QCOMPARE(runScript(staging, plugins), 0);
        QCOMPARE(readFile(target + u"/WorkflowIntegration.node"_s), QByteArray("newer"));
        QVERIFY(hiddenEntries(plugins).isEmpty());
        // Searches the whole temporary tree, hidden entries included, for a file that an executed
        // path would have made.
        QDirIterator all(root.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
        while (all.hasNext())
            QVERIFY2(all.nextFileInfo().fileName() != u"pwned", "a path ran as a command");
        // A relative touch creates its file in the shell's working folder, which is inherited from
        // the test and lies outside the searched tree.
        QVERIFY(!QFileInfo::exists(QDir::currentPath() + u"/pwned"_s));
    }

    void scriptNeverReplacesWhatIsNotOurPlugin_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("target is a symbolic link") << u"link"_s;
        QTest::newRow("manifest names another plug-in") << u"foreign"_s;
        QTest::newRow("manifest missing") << u"missing"_s;
        QTest::newRow("manifest is a symbolic link") << u"manifestLink"_s;
    }

    // The staged plug-in is valid in each row, so a refusal can only be due to what already stands
    // at the target.
    void scriptNeverReplacesWhatIsNotOurPlugin()
    {
        QFETCH(QString, kind);
        QTemporaryDir root;
        const QString plugins = root.filePath(u"Plugins"_s);
        const QString target = plugins + u"/pro.tavlin.resolve"_s;
        const QString staging = root.filePath(u"staging"_s);
        writeFile(staging + u"/manifest.xml"_s, resolveManifest("pro.tavlin.resolve"));
        // This folder carries our own identifier, so the two link rows are refused for being links
        // and not for naming another plug-in.
        const QString elsewhere = root.filePath(u"elsewhere"_s);
        writeFile(elsewhere + u"/manifest.xml"_s, resolveManifest("pro.tavlin.resolve"));
        if (kind == u"link") {
            QDir().mkpath(plugins);
            QVERIFY(QFile::link(elsewhere, target));
        } else if (kind == u"foreign") {
            writeFile(target + u"/manifest.xml"_s, resolveManifest("com.example.other"));
        } else if (kind == u"missing") {
            writeFile(target + u"/other.txt"_s, "other");
        } else {
            QDir().mkpath(target);
            QVERIFY(QFile::link(elsewhere + u"/manifest.xml"_s, target + u"/manifest.xml"_s));
        }
        // For the linked target this lists the folder behind the link, so the later comparison
        // also shows that no entry was added or removed there.
        const QStringList before = QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QVERIFY(runScript(staging, plugins) != 0);
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(QFileInfo(target).isSymLink(), kind == u"link");
        QVERIFY(hiddenEntries(plugins).isEmpty());
        if (kind == u"foreign")
            QCOMPARE(readFile(target + u"/manifest.xml"_s), resolveManifest("com.example.other"));
    }

    // Covers a first install and then a replacement, with the companion opened from the
    // applications folder and not from the resources.
    void finalCutInstallsAndOpensTheCompanion()
    {
        Fixture fixture;
        fixture.editor(LocalConnectorHost::finalCut, u"11.1"_s);
        const QString source = fixture.resources + u"/Tavlin Final Cut Connector.app"_s;
        const QString target = fixture.applications + u"/Tavlin Final Cut Connector.app"_s;
        QCOMPARE(fixture.install(LocalConnectorHost::finalCut), failure(packageMissing));

        // The report carries the digest of the very manifest makeCompanion wrote; without that
        // match the packaged companion is refused, as the next test shows.
        fixture.packageReport(makeCompanion(source, u"pro.tavlin.Tavlin.FinalCutBridge"_s, "v2"));
        QCOMPARE(fixture.install(LocalConnectorHost::finalCut), LocalConnectorInstallResult{});
        QCOMPARE(fixture.opened, QList<QUrl>{QUrl::fromLocalFile(target)});
        QCOMPARE(readFile(target + u"/lib/payload.bin"_s), QByteArray("v2"));
        QVERIFY(QFileInfo(target + u"/bin/program"_s).isExecutable());
        QVERIFY(verifyCompanionDigests(target, std::nullopt));
        QVERIFY(hiddenEntries(fixture.applications).isEmpty());
        QVERIFY(fixture.runs.isEmpty());

        // An older sound copy is replaced; when the desktop cannot open it, it stays installed.
        removeItemQuietly(target);
        makeCompanion(target, u"pro.tavlin.Tavlin.FinalCutBridge"_s, "v1");
        fixture.openResult = false;
        // Opening comes after the replacement, so a failed launch reports its own error while the
        // new copy, v2, is already in place.
        QCOMPARE(fixture.install(LocalConnectorHost::finalCut), failure(companionLaunchFailed));
        QCOMPARE(readFile(target + u"/lib/payload.bin"_s), QByteArray("v2"));
        QVERIFY(hiddenEntries(fixture.applications).isEmpty());
        QCOMPARE(fixture.installer().installation(LocalConnectorHost::finalCut).installedVersion, u"1.0.0"_s);
    }

    // Problems in the packaged companion and in the installed copy have separate error codes. The
    // expected code travels as an int and is cast back in the test.
    void finalCutRefusesUnverifiedOrForeignCompanions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("expected");
        QTest::newRow("packaged file changed") << u"sourceChanged"_s << int(companionSignatureFailed);
        QTest::newRow("packaged manifest not the reported one")
            << u"sourceReport"_s << int(companionSignatureFailed);
        QTest::newRow("report without digest") << u"noDigest"_s << int(companionSignatureFailed);
        QTest::newRow("packaged bundle holds a link") << u"sourceLink"_s << int(companionSignatureFailed);
        QTest::newRow("installed file changed")
            << u"installedChanged"_s << int(installedCompanionSignatureFailed);
        QTest::newRow("installed extra file")
            << u"installedExtra"_s << int(installedCompanionSignatureFailed);
        QTest::newRow("installed is another application") << u"foreign"_s << int(wrongBundle);
        QTest::newRow("installed is a symbolic link") << u"link"_s << int(wrongBundle);
    }

    void finalCutRefusesUnverifiedOrForeignCompanions()
    {
        QFETCH(QString, kind);
        QFETCH(int, expected);
        Fixture fixture;
        fixture.editor(LocalConnectorHost::finalCut, u"11.1"_s);
        const QString source = fixture.resources + u"/Tavlin Final Cut Connector.app"_s;
        const QString target = fixture.applications + u"/Tavlin Final Cut Connector.app"_s;
        const QString digest = makeCompanion(source, u"pro.tavlin.Tavlin.FinalCutBridge"_s, "v2");
        // "noDigest" omits the digest and "sourceReport" gives a well-formed digest of other
        // bytes. The remaining rows report the true one, so their refusal must have another cause.
        fixture.packageReport(kind == u"noDigest"       ? std::nullopt
                              : kind == u"sourceReport" ? std::optional(digestText("other"))
                                                        : std::optional(digest));
        if (kind == u"sourceChanged")
            writeFile(source + u"/lib/payload.bin"_s, "v3");
        // The link stays inside the bundle and leads to an intact file, yet the bundle is still
        // refused.
        if (kind == u"sourceLink")
            QVERIFY(QFile::link(source + u"/lib/payload.bin"_s, source + u"/lib/alias.bin"_s));
        // Matches both "installedChanged" and "installedExtra". They start from a sound older
        // copy, which is then altered after its digests were written.
        if (kind.startsWith(u"installed"))
            makeCompanion(target, u"pro.tavlin.Tavlin.FinalCutBridge"_s, "v1");
        if (kind == u"installedChanged")
            writeFile(target + u"/lib/payload.bin"_s, "tampered");
        if (kind == u"installedExtra")
            writeFile(target + u"/lib/extra.so"_s, "extra");
        if (kind == u"foreign")
            makeCompanion(target, u"com.example.Other"_s, "other");
        if (kind == u"link") {
            // The linked companion is intact and has the right identifier, so being a link is all
            // that sets it apart from a replaceable copy.
            makeCompanion(fixture.root.filePath(u"Elsewhere.app"_s), u"pro.tavlin.Tavlin.FinalCutBridge"_s,
                          "v1");
            QDir().mkpath(fixture.applications);
            QVERIFY(QFile::link(fixture.root.filePath(u"Elsewhere.app"_s), target));
        }
        // In the rows without an installed copy this is empty, and the comparison after the
        // install then shows that no payload was put there.
        const QByteArray before = readFile(target + u"/lib/payload.bin"_s);

        QCOMPARE(fixture.install(LocalConnectorHost::finalCut),
                 failure(static_cast<LocalConnectorInstallationError>(expected)));
        QVERIFY(fixture.opened.isEmpty());
        QCOMPARE(readFile(target + u"/lib/payload.bin"_s), before);
        QCOMPARE(QFileInfo(target).isSymLink(), kind == u"link");
        QVERIFY(hiddenEntries(fixture.applications).isEmpty());
        // The folder behind the link must keep its v1 payload; in the other rows it was never
        // created, and an empty result is expected.
        QCOMPARE(readFile(fixture.root.filePath(u"Elsewhere.app/lib/payload.bin"_s)),
                 kind == u"link" ? QByteArray("v1") : QByteArray());
    }

    // Separates a tool that ran and returned a non-zero status, reported as failed, from one that
    // could not be started, which yields a system failure.
    void runToolReportsStatusAndLaunchErrors()
    {
        QCOMPARE(QCoro::waitFor(runTool(u"/bin/sh"_s, {u"-c"_s, u"exit 0"_s})),
                 LocalConnectorInstallResult{});
        // The output has no influence on the result, and the exact status is not kept: 3 becomes
        // the general failed.
        QCOMPARE(QCoro::waitFor(runTool(u"/bin/sh"_s, {u"-c"_s, u"echo noise; exit 3"_s})), failure(failed));
        const LocalConnectorInstallResult missing = QCoro::waitFor(runTool(u"/nonexistent/tool"_s, {}));
        QVERIFY(!missing);
        QVERIFY(std::holds_alternative<LocalConnectorSystemFailure>(missing.error()));
        // The description begins with the tool's path, so the message tells which program could
        // not be started.
        QVERIFY(description(missing.error()).startsWith(u"/nonexistent/tool"_s));
        // Wrapping an error code in the failure type must not change its text.
        QCOMPARE(description(LocalConnectorInstallFailure(failed)), description(failed));
    }
};

TAVLIN_TEST(ConnectorInstallationTest)

} // namespace connector_installation_test

#include "ConnectorInstallationTest.moc"
#include "support/TestTime.h"
