/*
 * Checks how installed video editors, and the connector parts made for them, are found and
 * described. Tests build small program folders, manifests, desktop entries and links inside a
 * temporary folder and point the installer there, so programs on the real machine play no part.
 * Some tests call the static search to see which candidate wins; others hand the installer a ready
 * editor and compare the record it returns: application, version, installed connector version and
 * open requirement. Several fixtures are wrong in a single respect but carry a high version or
 * valid content, so accepting one would change the result.
 */
#include "ConnectorTestFiles.h"
#include "connectors/LocalConnectorInstaller.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace connector_editor_detection_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

using Text = std::optional<QString>;

// Creates the parent folders first, since a link cannot be made in a folder that does not exist.
// QVERIFY returns from this helper alone: a failed link is recorded, yet the calling test goes on.
void link(const QString &target, const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QVERIFY(QFile::link(target, path));
}

// A field without a value leaves its key out of the property list altogether, which is not the
// same as an empty string. Several tests fill the fields by position, so their order matters.
struct BundleKeys
{
    Text identifier;
    Text packageType = QStringLiteral("APPL");
    Text executable = QStringLiteral("bin/editor");
    Text version;
};

// A program folder with its "Info.plist" and, unless told otherwise, a real executable.
QString makeBundle(const QString &folder, const BundleKeys &keys, bool createExecutable = true)
{
    // Values are pasted in without XML escaping, so they must not contain "<" or "&".
    QByteArray plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    const auto add = [&plist](const char *key, const Text &value) {
        if (value)
            plist += "<key>" + QByteArray(key) + "</key><string>" + value->toUtf8() + "</string>";
    };
    add("CFBundleIdentifier", keys.identifier);
    add("CFBundlePackageType", keys.packageType);
    add("CFBundleExecutable", keys.executable);
    add("CFBundleShortVersionString", keys.version);
    plist += "</dict></plist>\n";
    writeFile(folder + u"/Info.plist"_s, plist);
    // With createExecutable false the property list still names a program file that does not
    // exist. Without an executable value there is no name to write to, so no file is made either.
    if (createExecutable && keys.executable)
        writeFile(folder + u'/' + *keys.executable, "#!/bin/sh\n");
    return folder;
}

// Keeps the default package type and a real executable, so whether the search takes such a bundle
// comes down to its identifier, its version and its place.
QString premiereBundle(const QString &folder, const QString &version,
                       const QString &identifier = QStringLiteral("com.adobe.PremierePro"))
{
    BundleKeys keys;
    keys.identifier = identifier;
    keys.version = version;
    return makeBundle(folder, keys);
}

// Both system lookups find nothing and the search roots lie under root, though neither folder
// exists until a test writes into it. Tests replace single lookups afterwards.
LocalConnectorSystemLocations emptyLocations(const QString &root)
{
    LocalConnectorSystemLocations locations;
    locations.applicationForIdentifier = [](const QString &) { return std::optional<QUrl>(); };
    locations.applicationsForDocument = [](const QUrl &) { return QList<QUrl>(); };
    locations.premiereSearchRoots = {root + u"/roots/system"_s, root + u"/roots/user"_s};
    locations.resolveSharedSDKFolder = root + u"/shared-sdk"_s;
    return locations;
}

// An installer over the temporary folder whose editors are the given folders.
LocalConnectorInstaller installerAt(const QString &root,
                                    const QMap<LocalConnectorHost, QString> &editors = {})
{
    // The finder passed here answers from the map, so the test itself decides which editors exist.
    // It holds its own copy of the map, because the installer outlives this call.
    return LocalConnectorInstaller(
        QUrl::fromLocalFile(root + u"/resources"_s), QUrl::fromLocalFile(root + u"/Applications"_s),
        QUrl::fromLocalFile(root + u"/plugins"_s),
        [editors](LocalConnectorHost host) -> std::optional<QUrl> {
            if (!editors.contains(host))
                return std::nullopt;
            return QUrl::fromLocalFile(editors.value(host));
        },
        emptyLocations(root));
}

// Id tells whether the plug-in is ours; Version is what is then reported as installed.
QByteArray manifest(const QByteArray &identifier, const QByteArray &version)
{
    return "<?xml version=\"1.0\"?>\n<BlackmagicDesign><Plugin><Id>" + identifier + "</Id><Version>" +
           version + "</Version></Plugin></BlackmagicDesign>\n";
}

// A relative path, appended either to the developer folder beside the editor or to the shared SDK
// folder.
const QString sdkSample = QStringLiteral("Examples/SamplePlugin/WorkflowIntegration.node");
const QString resolveRequirement = QStringLiteral("Resolve Studio \u00b7 Workflow Integration SDK");

} // namespace

class ConnectorEditorDetectionTest : public QObject
{
    Q_OBJECT

private slots:
    void missingEditorGivesAnEmptyRecord()
    {
        QTemporaryDir root;
        // Connector leftovers do not matter while the editor itself is missing.
        writeFile(root.path() + u"/plugins/pro.tavlin.resolve/manifest.xml"_s,
                  manifest("pro.tavlin.resolve", "1.0.0"));
        const LocalConnectorInstaller installer = installerAt(root.path());
        // Compares whole records, so a version of 1.0.0 leaking in from the manifest would fail
        // the test.
        for (const LocalConnectorHost host : allLocalConnectorHosts)
            QCOMPARE(installer.installation(host), LocalConnectorHostInstallation{});
    }

    // The line is drawn at 26.2. A bare 26 lies below it, and a version that is absent or not
    // purely numeric does not show that it is high enough, so the requirement stays.
    void premiereRequirementFollowsItsVersion_data()
    {
        QTest::addColumn<Text>("version");
        QTest::addColumn<bool>("required");
        QTest::newRow("25.x") << Text(u"25.6.1"_s) << true;
        QTest::newRow("one part") << Text(u"26"_s) << true;
        QTest::newRow("beta suffix") << Text(u"26.2-beta"_s) << true;
        QTest::newRow("no version") << Text() << true;
        QTest::newRow("minimum") << Text(u"26.2"_s) << false;
        QTest::newRow("later patch") << Text(u"26.2.1"_s) << false;
        // As text "26.10" sorts before "26.2"; as numbers 10 is above 2, so nothing is required.
        QTest::newRow("numeric minor") << Text(u"26.10"_s) << false;
    }

    void premiereRequirementFollowsItsVersion()
    {
        QFETCH(Text, version);
        QFETCH(bool, required);
        QTemporaryDir root;
        BundleKeys keys;
        keys.identifier = QStringLiteral("com.adobe.PremierePro");
        keys.version = version;
        const QString editor = makeBundle(root.path() + u"/Premiere.app"_s, keys);
        const auto found = installerAt(root.path(), {{LocalConnectorHost::premiere, editor}})
                               .installation(LocalConnectorHost::premiere);
        QCOMPARE(found.application, QUrl::fromLocalFile(editor));
        // The version is reported just as the property list has it, even "26.2-beta", which does
        // not meet the minimum.
        QCOMPARE(found.version, version);
        QCOMPARE(found.installedVersion, Text());
        QCOMPARE(found.requirement, required ? Text(u"Premiere Pro 26.2+"_s) : Text());
    }

    // Three bundles are acceptable: 26.2, 26.9.9 and 26.10. The last one wins because 10 beats 9
    // in the second part. It also shows that a folder directly below a root is searched and that
    // the identifier may carry a further part.
    void premiereSearchPicksTheHighestSoundCandidate()
    {
        QTemporaryDir root;
        const QString system = root.path() + u"/roots/system"_s;
        const QString user = root.path() + u"/roots/user"_s;
        premiereBundle(system + u"/Premiere 2026.app"_s, u"26.2"_s);
        const QString best = premiereBundle(system + u"/Adobe/Premiere Beta.app"_s, u"26.10"_s,
                                            u"com.adobe.PremierePro.Beta-2"_s);
        premiereBundle(user + u"/Older.app"_s, u"26.9.9"_s);

        // Each of these would win if it were accepted.
        const QString elsewhere = premiereBundle(root.path() + u"/elsewhere/Linked.app"_s, u"99.0"_s);
        link(elsewhere, user + u"/Linked.app"_s);
        // Sharing the first letters is not enough: more text after the base identifier has to
        // start with a dot. The next bundle shows that a part between two dots may not be empty.
        premiereBundle(user + u"/Lookalike.app"_s, u"99.0"_s, u"com.adobe.PremiereProX"_s);
        premiereBundle(user + u"/Empty part.app"_s, u"99.0"_s, u"com.adobe.PremierePro..x"_s);
        // The values are identifier, package type, executable and version. Only the package type
        // is wrong here.
        BundleKeys notApplication{u"com.adobe.PremierePro"_s, u"FMWK"_s, u"bin/editor"_s, u"99.0"_s};
        makeBundle(user + u"/Framework.app"_s, notApplication);
        BundleKeys linkedExecutable{u"com.adobe.PremierePro"_s, u"APPL"_s, u"bin/editor"_s, u"99.0"_s};
        // Written without its executable, because the link made next needs that path to be free.
        const QString withLink = makeBundle(user + u"/Linked executable.app"_s, linkedExecutable, false);
        link(elsewhere + u"/bin/editor"_s, withLink + u"/bin/editor"_s);
        BundleKeys noExecutable{u"com.adobe.PremierePro"_s, u"APPL"_s, u"bin/editor"_s, u"99.0"_s};
        makeBundle(user + u"/No executable.app"_s, noExecutable, false);
        // Five numeric parts are refused, however high the first one is.
        premiereBundle(user + u"/Bad version.app"_s, u"99.0.0.0.1"_s);
        premiereBundle(user + u"/.Hidden.app"_s, u"99.0"_s);
        // Two folders lie between the root and this bundle, one more than for the winner.
        premiereBundle(user + u"/Two/Levels/Deep.app"_s, u"99.0"_s);

        const LocalConnectorSystemLocations locations = emptyLocations(root.path());
        QCOMPARE(LocalConnectorInstaller::findEditorApplication(LocalConnectorHost::premiere, locations),
                 QUrl::fromLocalFile(best));
    }

    void premiereTiesGoToTheSmallerPath()
    {
        QTemporaryDir root;
        const QString user = root.path() + u"/roots/user"_s;
        // 26.2 and 26.02 are equal as numbers, so the path decides: A.app comes before B.app,
        // although B.app is written first.
        premiereBundle(user + u"/B.app"_s, u"26.2"_s);
        const QString first = premiereBundle(user + u"/A.app"_s, u"26.02"_s);
        QCOMPARE(LocalConnectorInstaller::bestPremiereApplication({}, {user}), QUrl::fromLocalFile(first));
        // A root that does not exist is no error; it just adds no candidates.
        QCOMPARE(LocalConnectorInstaller::bestPremiereApplication({}, {root.path() + u"/missing"_s}),
                 std::nullopt);
    }

    void premiereFoundThroughDesktopEntries()
    {
        QTemporaryDir root;
        premiereBundle(root.path() + u"/roots/user/Premiere.app"_s, u"26.2"_s);
        // Desktop entries take their version from their program folder.
        const QString program = root.path() + u"/opt/premiere"_s;
        // Exec below points at bin/premiere in this folder, the same file the property list names.
        // The identifier here is not one of the editor's, yet an entry for this program wins, so
        // it is not what the entry is judged by.
        makeBundle(program, {u"ignored"_s, u"APPL"_s, u"bin/premiere"_s, u"27.0"_s});
        const QByteArray exec = "Exec=\"" + program.toUtf8() + "/bin/premiere\" %f\n";
        // This entry and the next lead to the same 27.0 program as the listed one. Their paths
        // under "entries" sort before "roots", so either would win the tie if it were accepted.
        // One has the type Link, the other is named after a different program.
        const QString registered = root.path() + u"/entries/com.adobe.PremierePro.desktop"_s;
        writeFile(registered, "[Desktop Entry]\nType=Link\n" + exec);
        const QString forDocuments = root.path() + u"/entries/org.example.Viewer.desktop"_s;
        writeFile(forDocuments, "[Desktop Entry]\nType=Application\n" + exec);
        // The expected winner: 27.0 from its program folder beats the 26.2 of the plain bundle.
        const QString listed = root.path() + u"/roots/system/com.adobe.PremierePro.27.desktop"_s;
        writeFile(listed, "[Desktop Entry]\nType=Application\nName=Editor\n" + exec);
        // Version 99.0 would beat all the others, but its entry stands in the search root only as
        // a link and is passed over.
        const QString newer = root.path() + u"/opt/newer"_s;
        makeBundle(newer, {u"ignored"_s, u"APPL"_s, u"bin/premiere"_s, u"99.0"_s});
        writeFile(root.path() + u"/elsewhere/com.adobe.PremierePro.99.desktop"_s,
                  "[Desktop Entry]\nType=Application\nExec=" + newer.toUtf8() + "/bin/premiere\n");
        link(root.path() + u"/elsewhere/com.adobe.PremierePro.99.desktop"_s,
             root.path() + u"/roots/user/com.adobe.PremierePro.99.desktop"_s);

        LocalConnectorSystemLocations locations = emptyLocations(root.path());
        QString asked;
        // Remembers the identifier last asked for, so that the end of the test can check it.
        locations.applicationForIdentifier = [&asked, registered](const QString &identifier) {
            asked = identifier;
            return std::optional<QUrl>(QUrl::fromLocalFile(registered));
        };
        // Answers for this one file name only, so the search gets the candidate just when it asks
        // with a document of that name.
        locations.applicationsForDocument = [forDocuments](const QUrl &document) {
            return document.fileName() == u"Tavlin.prproj" ? QList<QUrl>{QUrl::fromLocalFile(forDocuments)}
                                                           : QList<QUrl>{};
        };
        // The result is the desktop entry itself, not the program folder it leads to.
        QCOMPARE(LocalConnectorInstaller::findEditorApplication(LocalConnectorHost::premiere, locations),
                 QUrl::fromLocalFile(listed));
        QCOMPARE(asked, u"com.adobe.PremierePro"_s);
    }

    void registeredEditorsAreTakenAsTheyAre()
    {
        QTemporaryDir root;
        LocalConnectorSystemLocations locations = emptyLocations(root.path());
        // Nothing is ever written at this path. Getting it back shows that a registered editor is
        // taken even if its file does not exist.
        const QUrl resolve = QUrl::fromLocalFile(root.path() + u"/not-checked.desktop"_s);
        locations.applicationForIdentifier = [resolve](const QString &identifier) -> std::optional<QUrl> {
            if (identifier == u"com.blackmagic-design.DaVinciResolve")
                return resolve;
            return std::nullopt;
        };
        QCOMPARE(LocalConnectorInstaller::findEditorApplication(LocalConnectorHost::resolve, locations),
                 resolve);
        // The lookup has no answer for this host and the result stays empty.
        QCOMPARE(LocalConnectorInstaller::findEditorApplication(LocalConnectorHost::finalCut, locations),
                 std::nullopt);
    }

    // The two results are independent: the manifest decides installedVersion, and the SDK sample
    // decides whether a requirement is left.
    void resolveInstalledVersionAndSDK_data()
    {
        QTest::addColumn<QByteArray>("manifestBytes");
        QTest::addColumn<bool>("manifestIsLink");
        QTest::addColumn<QString>("sample"); // "", "program", "shared", "link"
        QTest::addColumn<Text>("installedVersion");
        QTest::addColumn<bool>("required");
        const QByteArray ours = manifest("pro.tavlin.resolve", "1.4.0");
        QTest::newRow("ours, sample beside the editor")
            << ours << false << u"program"_s << Text(u"1.4.0"_s) << false;
        QTest::newRow("ours, shared sample") << ours << false << u"shared"_s << Text(u"1.4.0"_s) << false;
        QTest::newRow("another plug-in")
            << manifest("com.example.other", "1.4.0") << false << u"program"_s << Text() << false;
        // The manifest is the same as in the accepted rows, but it is reached through a link, so
        // no installed version is reported.
        QTest::newRow("manifest through a link") << ours << true << u"program"_s << Text() << false;
        // XML that breaks off counts as no plug-in of ours; the rest of the record is still filled
        // in.
        QTest::newRow("not XML") << QByteArray("<BlackmagicDesign><Plugin>") << false << u"program"_s
                                 << Text() << false;
        QTest::newRow("no manifest, no sample") << QByteArray() << false << QString() << Text() << true;
        // A linked sample does not meet the requirement, while the regular manifest beside it is
        // still read.
        QTest::newRow("sample through a link") << ours << false << u"link"_s << Text(u"1.4.0"_s) << true;
    }

    void resolveInstalledVersionAndSDK()
    {
        QFETCH(QByteArray, manifestBytes);
        QFETCH(bool, manifestIsLink);
        QFETCH(QString, sample);
        QFETCH(Text, installedVersion);
        QFETCH(bool, required);
        QTemporaryDir root;
        const QString program = root.path() + u"/opt/resolve"_s;
        // Only the version has a value, so the property list holds that one key and no program
        // file is made. The version is still found.
        makeBundle(program, {Text(), Text(), Text(), u"19.1.3"_s});
        const QString entry = root.path() + u"/entries/com.blackmagicdesign.resolve.desktop"_s;
        // Exec names a bare command without a folder, so Path is what leads to the program folder
        // and its 19.1.3.
        writeFile(entry,
                  "[Desktop Entry]\nType=Application\nPath=" + program.toUtf8() + "\nExec=resolve %u\n");

        const QString target = root.path() + u"/plugins/pro.tavlin.resolve/manifest.xml"_s;
        // With no manifest bytes neither branch runs, and the plug-in folder is not even created.
        if (!manifestBytes.isEmpty() && manifestIsLink) {
            writeFile(root.path() + u"/elsewhere/manifest.xml"_s, manifestBytes);
            link(root.path() + u"/elsewhere/manifest.xml"_s, target);
        } else if (!manifestBytes.isEmpty()) {
            writeFile(target, manifestBytes);
        }
        const QString besideEditor = program + u"/Developer/Workflow Integrations/"_s + sdkSample;
        if (sample == u"program")
            writeFile(besideEditor, "node");
        if (sample == u"shared")
            writeFile(root.path() + u"/shared-sdk/"_s + sdkSample, "node");
        if (sample == u"link") {
            // The real file lies outside both SDK folders, so the link is the only way to it.
            writeFile(root.path() + u"/elsewhere/WorkflowIntegration.node"_s, "node");
            link(root.path() + u"/elsewhere/WorkflowIntegration.node"_s, besideEditor);
        }

        const auto found = installerAt(root.path(), {{LocalConnectorHost::resolve, entry}})
                               .installation(LocalConnectorHost::resolve);
        QCOMPARE(found.application, QUrl::fromLocalFile(entry));
        QCOMPARE(found.version, Text(u"19.1.3"_s));
        QCOMPARE(found.installedVersion, installedVersion);
        QCOMPARE(found.requirement, required ? Text(resolveRequirement) : Text());
    }

    void finalCutCompanionVersion_data()
    {
        QTest::addColumn<Text>("identifier");
        QTest::addColumn<Text>("installedVersion");
        QTest::newRow("ours") << Text(u"pro.tavlin.Tavlin.FinalCutBridge"_s) << Text(u"0.2.0"_s);
        QTest::newRow("another application") << Text(u"com.example.Bridge"_s) << Text();
        QTest::newRow("no identifier") << Text() << Text();
        // The dash is a mark for the test function, which then writes no companion at all.
        QTest::newRow("not installed") << Text(u"-"_s) << Text();
    }

    void finalCutCompanionVersion()
    {
        QFETCH(Text, identifier);
        QFETCH(Text, installedVersion);
        QTemporaryDir root;
        // A made-up identifier and no executable would not do for a search candidate, yet the
        // version of an editor handed to the installer is read all the same.
        const QString editor =
            makeBundle(root.path() + u"/Final Cut.app"_s, {u"x"_s, u"APPL"_s, Text(), u"11.1"_s});
        // An optional without a value also differs from the dash, so the "no identifier" row does
        // write a companion, one whose property list lacks that key.
        if (identifier != u"-"_s) {
            makeBundle(root.path() + u"/Applications/Tavlin Final Cut Connector.app"_s,
                       {identifier, u"APPL"_s, u"bin/companion"_s, u"0.2.0"_s});
        }
        const auto found = installerAt(root.path(), {{LocalConnectorHost::finalCut, editor}})
                               .installation(LocalConnectorHost::finalCut);
        QCOMPARE(found.version, Text(u"11.1"_s));
        QCOMPARE(found.installedVersion, installedVersion);
        QCOMPARE(found.requirement, Text());
    }

    void packagedAdapterVersion_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<Text>("premiere");
        // Takes the inside of the adapterVersions object as raw JSON, so a row can name any host
        // or a badly formed version.
        const auto report = [](const QByteArray &versions, int protocol = 1) {
            return "{\"protocolVersion\": " + QByteArray::number(protocol) + ", \"adapterVersions\": {" +
                   versions + "}, \"generator\": \"build\"}";
        };
        QTest::newRow("well formed") << report("\"premiere\": \"1.4.0\"") << Text(u"1.4.0"_s);
        // The text comes back as written and is not rebuilt from its numbers, which would give
        // 1.2.3.
        QTest::newRow("leading zero kept") << report("\"premiere\": \"01.2.3\"") << Text(u"01.2.3"_s);
        QTest::newRow("protocol 2") << report("\"premiere\": \"1.4.0\"", 2) << Text();
        QTest::newRow("other host only") << report("\"resolve\": \"1.4.0\"") << Text();
        // Three numeric parts are required; two, four, or a letter among them give no version.
        QTest::newRow("two parts") << report("\"premiere\": \"1.2\"") << Text();
        QTest::newRow("four parts") << report("\"premiere\": \"1.2.3.4\"") << Text();
        QTest::newRow("letter") << report("\"premiere\": \"1.2.x\"") << Text();
        QTest::newRow("no versions") << QByteArray("{\"protocolVersion\": 1}") << Text();
        QTest::newRow("not JSON") << QByteArray("premiere=1.4.0") << Text();
        QTest::newRow("empty") << QByteArray() << Text();
        const QByteArray exact = report("\"premiere\": \"1.4.0\"");
        // Trailing spaces keep the JSON valid, so size alone decides: 65,536 bytes are still read,
        // and one byte more gives no version.
        QTest::newRow("65,536 bytes") << exact + QByteArray(65'536 - exact.size(), ' ') << Text(u"1.4.0"_s);
        QTest::newRow("65,537 bytes") << exact + QByteArray(65'537 - exact.size(), ' ') << Text();
    }

    void packagedAdapterVersion()
    {
        QFETCH(QByteArray, report);
        QFETCH(Text, premiere);
        QTemporaryDir root;
        // Runs for the "empty" row too, so that row tests an empty file and not a missing one.
        writeFile(root.path() + u"/resources/package-report.json"_s, report);
        // No editor is given here: the packaged version comes from the resources folder, whether
        // or not the editor is installed.
        QCOMPARE(installerAt(root.path()).packagedAdapterVersion(LocalConnectorHost::premiere), premiere);
    }

    void packageReportIsNeverReadThroughALink()
    {
        QTemporaryDir root;
        // The report is valid and names 0.2.0 for this host, so the link is the only reason for
        // the empty result.
        writeFile(root.path() + u"/elsewhere.json"_s,
                  "{\"protocolVersion\": 1, \"adapterVersions\": {\"finalCut\": \"0.2.0\"}}");
        link(root.path() + u"/elsewhere.json"_s, root.path() + u"/resources/package-report.json"_s);
        QCOMPARE(installerAt(root.path()).packagedAdapterVersion(LocalConnectorHost::finalCut), Text());
    }
};

TAVLIN_TEST(ConnectorEditorDetectionTest)

} // namespace connector_editor_detection_test

#include "ConnectorEditorDetectionTest.moc"
