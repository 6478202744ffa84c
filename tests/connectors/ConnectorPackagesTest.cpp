/*
 * Checks the connector packages as the build leaves them and as the install step lays them down,
 * then runs the installer on them. verifyPackageFolder() reads versions, bundle identity, digests
 * and plug-in metadata from a package folder. Installation gives the installer temporary target
 * folders and records what it would open, and snapshot() turns a folder into a map so that two
 * trees can be compared in one step. Tests that change packages work on a copy, because the built
 * folder is shared by all of them.
 */
#include "ConnectorTestFiles.h"
#include "connectors/ConnectorApplicationBundle.h"
#include "connectors/LocalConnectorInstallation.h"
#include "connectors/LocalConnectorInstaller.h"
#include "core/SHA256Digest.h"
#include "extension/FinalCutRecords.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <QPluginLoader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>

namespace connector_packages_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

using enum LocalConnectorInstallationError;

// Expected values come from the connectors' own constants, so a new version needs no edit in the
// comparisons below.
const QString connectorVersion = fcp::FinalCutExchangeLayout::adapterVersion.toString();
const QString companionName = LocalConnectorInstaller::companionApplication.toString();

// The packages the build wrote beside the tests' executables, where the application finds them.
QString builtPackages()
{
    return LocalConnectorInstaller::standardResources().toLocalFile();
}

// Path and bytes of every file below a folder, links and all.
std::map<QString, QByteArray> snapshot(const QString &folder)
{
    // Keys are relative to the folder, so two trees at different places compare equal when their
    // entries and bytes agree. Permissions and times are not part of the comparison.
    std::map<QString, QByteArray> files;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QFileInfo info(path);
        // The link test has to come first, because isDir() follows a link and would report a
        // linked folder as a plain one. Folders are recorded too, so an extra empty folder shows
        // as a difference.
        files[QDir(folder).relativeFilePath(path)] = info.isSymLink()
                                                         ? "link:" + info.symLinkTarget().toUtf8()
                                                     : info.isDir() ? "dir"
                                                                    : readFile(path);
    }
    return files;
}

QString digestText(const QByteArray &bytes)
{
    // Tests exchange digests inside the manifest by text replacement, so the spelling made here
    // must be the one the manifest uses.
    SHA256Digest digest;
    digest.update(bytes);
    return sha256HexString(digest.finish());
}

// An installer over a package folder, a temporary Applications and plug-in folder, and a Final Cut
// Pro that it finds in the temporary folder; opening is recorded.
struct Installation
{
    // Must stay the first member: the initialisers of applications and plugins call
    // root.filePath(), and members are built in the order of their declaration.
    QTemporaryDir root;
    QString resources;
    QString applications = root.filePath(u"Applications"_s);
    QString plugins = root.filePath(u"Plugins"_s);
    QList<QUrl> opened;

    explicit Installation(QString packages) : resources(std::move(packages))
    {
        // The editor is nothing more than this information file. The Applications and Plugins
        // folders are just paths so far; the constructor does not create them.
        writeFile(root.filePath(u"Editors/FinalCut.app/Info.plist"_s),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>CFBundleIdentifier</key><string>com.apple.FinalCut</string>"
                  "<key>CFBundleShortVersionString</key><string>11.0</string></dict></plist>\n");
    }

    LocalConnectorInstaller installer()
    {
        // Each call makes a fresh installer over the same folders, so one call learns of an
        // earlier one through the disk alone. The installer keeps a pointer to this object, which
        // must therefore outlive it and stay where it is.
        LocalConnectorSystemLocations locations;
        locations.resolveSharedSDKFolder = root.filePath(u"SDK"_s);
        const QUrl finalCut = QUrl::fromLocalFile(root.filePath(u"Editors/FinalCut.app"_s));
        // The editor's URL is captured by value because the lookup runs after this function has
        // returned. Final Cut is the one host it finds; the others count as not installed.
        return LocalConnectorInstaller(
            QUrl::fromLocalFile(resources), QUrl::fromLocalFile(applications), QUrl::fromLocalFile(plugins),
            [finalCut](LocalConnectorHost host) -> std::optional<QUrl> {
                if (host == LocalConnectorHost::finalCut)
                    return finalCut;
                return std::nullopt;
            },
            locations,
            [this](QUrl url) -> QCoro::Task<bool> {
                // Nothing is started: the URL is noted and success is reported, so tests can check
                // what would have been opened and how often.
                opened.append(url);
                co_return true;
            });
    }

    LocalConnectorInstallResult installFinalCut()
    {
        // The installer is a named local so that it stays alive while waitFor() runs the event
        // loop until the task ends.
        const LocalConnectorInstaller made = installer();
        return QCoro::waitFor(made.installConnector(LocalConnectorHost::finalCut));
    }

    QString installedCompanion() const { return applications + u'/' + companionName; }
};

// A private copy of the build's packages that a test may change.
QString copyOfPackages(const QTemporaryDir &root)
{
    // The copy lives in the caller's temporary folder and disappears with it. A failed copy is
    // just logged here, and the caller's first install has to show whether the packages are
    // usable.
    const QString copy = root.filePath(u"Connectors"_s);
    const auto copied = copyTreeNoFollow(builtPackages(), copy);
    if (!copied)
        qWarning("%s", qPrintable(copied.error()));
    return copy;
}

LocalConnectorInstallResult failure(LocalConnectorInstallationError error)
{
    // Wraps the bare error in the installer's result type, so a test can compare the whole result
    // in one check.
    return std::unexpected(LocalConnectorInstallFailure(error));
}

// Checks everything the installer, the detector and the editor's host read of a package folder.
void verifyPackageFolder(const QString &folder)
{
    // The target folders do not exist, so what this installer reports comes from the package
    // folder. A failed check in this function returns from it and not from the test that called
    // it.
    const LocalConnectorInstaller installer(QUrl::fromLocalFile(folder),
                                            QUrl::fromLocalFile(u"/nonexistent"_s),
                                            QUrl::fromLocalFile(u"/nonexistent"_s));
    for (const LocalConnectorHost host :
         {LocalConnectorHost::premiere, LocalConnectorHost::resolve, LocalConnectorHost::finalCut})
        QCOMPARE(installer.packagedAdapterVersion(host), std::optional(connectorVersion));

    const QString companion = folder + u'/' + companionName;
    const auto bundle = ConnectorApplicationBundle::open(QUrl::fromLocalFile(companion));
    QVERIFY(bundle);
    QCOMPARE(bundle->identifier,
             std::optional(LocalConnectorInstaller::companionBundleIdentifier.toString()));
    QCOMPARE(bundle->packageType, std::optional(u"APPL"_s));
    QCOMPARE(bundle->shortVersion, std::optional(connectorVersion));
    QCOMPARE(bundle->executable,
             std::optional(companion + u'/' + LocalConnectorInstaller::companionExecutable.toString()));
    // The comparison above has made sure that the optional holds a path. This looks at the
    // permission to execute, which snapshot() does not cover.
    QVERIFY(QFileInfo(*bundle->executable).isExecutable());
    // The digest of the manifest comes from the package report outside the companion, so a
    // companion that merely agrees with its own manifest does not pass.
    QVERIFY(verifyCompanionDigests(companion, installer.packagedCompanionManifestDigest()));

    // The plug-in inside is the editor extension the host asks for its view controller.
    QPluginLoader plugin(companion + u'/' + LocalConnectorInstaller::companionPlugIn.toString());
    // metaData() reads the data embedded in the library without loading it. The identifier sits at
    // the top level, and the plug-in's own JSON is nested under "MetaData".
    QCOMPARE(plugin.metaData().value(u"IID"_s).toString(), u"pro.tavlin.WorkflowExtensionHost/1.0"_s);
    QCOMPARE(
        plugin.metaData().value(u"MetaData"_s).toObject().value(u"principalViewControllerClass"_s).toString(),
        u"TavlinFinalCutViewController"_s);

    const QByteArray premiere = readFile(folder + u"/Tavlin-Premiere.ccx"_s);
    QVERIFY(isRegularFileNotLink(folder + u"/Tavlin-Premiere.ccx"_s));
    // These four bytes open the first entry of a zip archive. An archive without entries starts
    // differently and would fail here.
    QVERIFY2(premiere.startsWith("PK\x03\x04"), "the Premiere package is a zip archive");

    // The Resolve plug-in is recognised with its version once it sits in the plug-in folder.
    QTemporaryDir plugins;
    QVERIFY(copyTreeNoFollow(folder + u"/ResolveWorkflow"_s, plugins.filePath(u"pro.tavlin.resolve"_s)));
    writeFile(plugins.filePath(u"Resolve.app/Info.plist"_s),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>CFBundleIdentifier</key><string>com.blackmagic-design.DaVinciResolve</string></dict></"
              "plist>\n");
    const QUrl resolve = QUrl::fromLocalFile(plugins.filePath(u"Resolve.app"_s));
    // A second installer over the same packages, this time with a real plug-in folder and a lookup
    // that finds Resolve, since the first one was given neither.
    const LocalConnectorInstaller detector(
        QUrl::fromLocalFile(folder), QUrl::fromLocalFile(u"/nonexistent"_s),
        QUrl::fromLocalFile(plugins.path()), [resolve](LocalConnectorHost host) -> std::optional<QUrl> {
            if (host == LocalConnectorHost::resolve)
                return resolve;
            return std::nullopt;
        });
    QCOMPARE(detector.installation(LocalConnectorHost::resolve).installedVersion,
             std::optional(connectorVersion));
}

} // namespace

class ConnectorPackagesTest : public QObject
{
    Q_OBJECT

private slots:
    void buildTreeCarriesPackagesTheInstallerAccepts() { verifyPackageFolder(builtPackages()); }

    void installedTreeCarriesTheSamePackages()
    {
        QTemporaryDir prefix;
        QProcess install;
        // Error output joins the normal output, so the message of the exit check below shows both.
        install.setProcessChannelMode(QProcess::MergedChannels);
        // The empty literals around the macro lend it the u prefix and the _s suffix: adjacent
        // literals are joined, so a plain string from the build becomes a QString. Only the
        // "connectors" component goes into the temporary prefix.
        install.start(u"" TAVLIN_CMAKE_COMMAND ""_s, {u"--install"_s, binaryDir(), u"--prefix"_s,
                                                      prefix.path(), u"--component"_s, u"connectors"_s});
        QVERIFY(install.waitForFinished(tavlin::test::scaledMs(120'000)));
        // The exit code means something only after a normal exit, so the exit status is tested
        // first.
        QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
                 install.readAll().constData());
        const QString installed = prefix.filePath(u"share/tavlin/Connectors"_s);
        verifyPackageFolder(installed);

        // The install strips the two programs and writes the digests again over what it installed;
        // everything else is copied as built.
        const QString companion = companionName + u'/';
        // These paths are relative to the package folder, because they serve as keys into the
        // snapshots below.
        const QStringList programs{companion + LocalConnectorInstaller::companionExecutable.toString(),
                                   companion + LocalConnectorInstaller::companionPlugIn.toString()};
        const QStringList digests{companion + companionDigestManifest.toString(),
                                  LocalConnectorInstaller::packageReportFile.toString()};
        // Starts as the built tree and is edited step by step into what the install should have
        // produced.
        std::map<QString, QByteArray> expected = snapshot(builtPackages());
        for (const QString &program : programs) {
            // Lies directly under the prefix, outside the folder that is compared, so it does not
            // turn up in the snapshot.
            const QString copy = prefix.filePath(u"stripped"_s);
            // QFile::copy() does not overwrite an existing file, so the name has to be free.
            QFile::remove(copy);
            QVERIFY(QFile::copy(builtPackages() + u'/' + program, copy));
            // The same strip run on the built program must give the installed program byte for
            // byte.
            QCOMPARE(QProcess::execute(u"" TAVLIN_STRIP_COMMAND ""_s, {u"--strip-unneeded"_s, copy}), 0);
            expected[program] = readFile(copy);
            QVERIFY(QFile::remove(copy));
        }
        std::map<QString, QByteArray> found = snapshot(installed);
        for (const QString &rewritten : digests) {
            QVERIFY2(found.contains(rewritten), qPrintable(rewritten));
            // Stripping changes the programs, which changes the digests in the manifest and in
            // turn the manifest's digest in the report. Both files are then dropped from both
            // maps, so the last comparison covers the rest; verifyPackageFolder() has already
            // checked that the new digests fit.
            QVERIFY(found[rewritten] != expected[rewritten]);
            found.erase(rewritten);
            expected.erase(rewritten);
        }
        QCOMPARE(found, expected);
    }

    void finalCutInstallsFromThePackagesAndReplacesAnOlderCopy()
    {
        // The built packages are used directly, as this test changes nothing but the installed
        // copy.
        Installation fixture(builtPackages());
        QCOMPARE(fixture.installer().installation(LocalConnectorHost::finalCut).installedVersion,
                 std::nullopt);
        // A default-constructed result holds a value and no error, so it stands for success.
        QCOMPARE(fixture.installFinalCut(), LocalConnectorInstallResult{});
        QCOMPARE(fixture.opened, QList{QUrl::fromLocalFile(fixture.installedCompanion())});
        QCOMPARE(fixture.installer().installation(LocalConnectorHost::finalCut).installedVersion,
                 std::optional(connectorVersion));
        QCOMPARE(snapshot(fixture.installedCompanion()), snapshot(builtPackages() + u'/' + companionName));

        // An older copy of ours, whole by its own manifest, is replaced by the packaged one.
        const QString plist = fixture.installedCompanion() + u"/Info.plist"_s;
        QByteArray older = readFile(plist);
        // The surrounding tags keep the replacement to whole values, so the same digits inside
        // longer text stay as they are.
        older.replace("<string>" + connectorVersion.toUtf8() + "</string>", "<string>0.0.9</string>");
        QVERIFY(QFile::remove(plist));
        writeFile(plist, older);
        const QString manifestPath = fixture.installedCompanion() + u"/tavlin-digests.json"_s;
        QByteArray manifest = readFile(manifestPath);
        // The digest to replace is computed from the packaged file, because the installed one has
        // just been overwritten. Both were equal after the install, so the manifest still contains
        // that text. With the new digest in place the copy is consistent again, just with an older
        // version.
        manifest.replace(
            digestText(readFile(builtPackages() + u'/' + companionName + u"/Info.plist"_s)).toUtf8(),
            digestText(older).toUtf8());
        QVERIFY(QFile::remove(manifestPath));
        writeFile(manifestPath, manifest);
        QCOMPARE(fixture.installer().installation(LocalConnectorHost::finalCut).installedVersion,
                 std::optional(u"0.0.9"_s));

        QCOMPARE(fixture.installFinalCut(), LocalConnectorInstallResult{});
        QCOMPARE(fixture.installer().installation(LocalConnectorHost::finalCut).installedVersion,
                 std::optional(connectorVersion));
        QCOMPARE(snapshot(fixture.installedCompanion()), snapshot(builtPackages() + u'/' + companionName));
        // The companion must be the sole entry, so no working folder and no copy of the replaced
        // bundle may stay behind.
        QCOMPARE(entries(fixture.applications), QStringList{companionName});
    }

    void tamperedPackageIsRefusedAndTheInstalledCopyKept_data()
    {
        QTest::addColumn<std::function<void(const QString &companion, const QString &packages)>>("tamper");
        QTest::addColumn<LocalConnectorInstallationError>("refusal");
        using Tamper = std::function<void(const QString &, const QString &)>;
        // Changes the content and keeps the size. XOR with 0x20 gives a different value for any
        // byte: 0x00 becomes 0x20 and 0x20 becomes 0x00. The file must not be empty, or the seek
        // to size - 1 fails.
        const auto flipLastByte = [](const QString &path) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(file.size() - 1));
            char byte = 0;
            QVERIFY(file.getChar(&byte));
            // Reading the byte moved the position past it, so the write needs a second seek to
            // land on the same place.
            QVERIFY(file.seek(file.size() - 1));
            QVERIFY(file.putChar(char(byte ^ 0x20)));
        };
        QTest::newRow("plug-in changed") << Tamper([=](const QString &companion, const QString &) {
            flipLastByte(companion + u'/' + LocalConnectorInstaller::companionPlugIn.toString());
        }) << companionSignatureFailed;
        QTest::newRow("program changed") << Tamper([=](const QString &companion, const QString &) {
            flipLastByte(companion + u'/' + LocalConnectorInstaller::companionExecutable.toString());
        }) << companionSignatureFailed;
        // The manifest still fits the files it lists; the refusal comes from a file it does not
        // list.
        QTest::newRow("file added") << Tamper([](const QString &companion, const QString &) {
            writeFile(companion + u"/PlugIns/extra.so"_s, "extra");
        }) << companionSignatureFailed;
        QTest::newRow("file removed") << Tamper([](const QString &companion, const QString &) {
            QVERIFY(QFile::remove(companion + u'/' + LocalConnectorInstaller::companionPlugIn.toString()));
        }) << companionSignatureFailed;
        // Without its information file the folder is no companion at all.
        QTest::newRow("information removed") << Tamper([](const QString &companion, const QString &) {
            QVERIFY(QFile::remove(companion + u"/Info.plist"_s));
        }) << packageMissing;
        // A manifest rewritten to match changed files no longer has the reported digest.
        QTest::newRow("manifest rewritten") << Tamper([=](const QString &companion, const QString &) {
            const QString plugIn = companion + u'/' + LocalConnectorInstaller::companionPlugIn.toString();
            // Taken before the change, because this old digest is the text to look for in the
            // manifest.
            const QString before = digestText(readFile(plugIn));
            flipLastByte(plugIn);
            const QString manifestPath = companion + u"/tavlin-digests.json"_s;
            QByteArray manifest = readFile(manifestPath);
            manifest.replace(before.toUtf8(), digestText(readFile(plugIn)).toUtf8());
            QVERIFY(QFile::remove(manifestPath));
            writeFile(manifestPath, manifest);
        }) << companionSignatureFailed;
        // The companion is untouched here. With no digest reported for its manifest there is
        // nothing to check it against, and the installer must refuse it instead of skipping the
        // check.
        QTest::newRow("report without the digest") << Tamper([](const QString &, const QString &packages) {
            writeFile(packages + u"/package-report.json"_s,
                      "{\"protocolVersion\":1,\"adapterVersions\":{\"finalCut\":\"0.2.0\"}}");
        }) << companionSignatureFailed;
    }

    void tamperedPackageIsRefusedAndTheInstalledCopyKept()
    {
        QFETCH(std::function<void(const QString &, const QString &)>, tamper);
        QFETCH(LocalConnectorInstallationError, refusal);
        QTemporaryDir copies;
        // The fixture gets its own copy of the packages, which the tamper step can change without
        // affecting the other rows.
        Installation fixture(copyOfPackages(copies));
        // The first install uses the unchanged packages and puts the companion in place that must
        // survive the refused one.
        QCOMPARE(fixture.installFinalCut(), LocalConnectorInstallResult{});
        const auto installed = snapshot(fixture.installedCompanion());
        // Clears the entry from the first install, so that an empty list at the end shows the
        // refused install opened nothing.
        fixture.opened.clear();

        tamper(fixture.resources + u'/' + companionName, fixture.resources);
        // A failed check inside the tamper function returns from that function alone. Without this
        // test the install would run on packages that were not changed as planned.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(fixture.installFinalCut(), failure(refusal));
        QVERIFY(fixture.opened.isEmpty());
        // The refusal must come before the installed copy is touched: its files are compared byte
        // for byte, and the folder around it may hold nothing else.
        QCOMPARE(snapshot(fixture.installedCompanion()), installed);
        QCOMPARE(entries(fixture.applications), QStringList{companionName});
        QCOMPARE(fixture.installer().installation(LocalConnectorHost::finalCut).installedVersion,
                 std::optional(connectorVersion));
    }
};

TAVLIN_TEST(ConnectorPackagesTest)

} // namespace connector_packages_test

#include "ConnectorPackagesTest.moc"
#include "support/TestTime.h"
