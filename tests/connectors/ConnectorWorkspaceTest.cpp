#include "ConnectorTestFiles.h"
#include "connectors/ExchangeRules.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "platform/VolatileSecurityScopedBookmarkClient.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <limits>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace connector_workspace_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

// A missing, unreadable or malformed file gives an empty object, as does JSON that is not an
// object. A later comparison of a value with a literal then fails instead of crashing.
QJsonObject readObject(const QString &path)
{
    return QJsonDocument::fromJson(readFile(path)).object();
}

// Uses lstat, so a link reports its own mode and not that of its target. A failed call gives 0,
// which cannot match the 0600 and 0700 that the tests expect.
unsigned mode(const QString &path)
{
    // The word struct is needed because stat also names a function; the empty braces zero the
    // record.
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // Drops the file type and keeps the permission, set-ID and sticky bits: a regular file's
    // 0100600 becomes 0600.
    return info.st_mode & 07777;
}

// Joins the record as text so that a test can also make one that must be refused, such as version
// 2 or an upper-case instance. Nothing is escaped, so the arguments must hold no quotes or
// backslashes.
QByteArray connectionRecord(const QString &host, qint64 version = 1,
                            const QString &instance = u"2f1c7a4e-9b3d-4c1a-8e6f-0a1b2c3d4e5f"_s)
{
    return "{\"protocolVersion\":" + QByteArray::number(version) + ",\"instanceID\":\"" + instance.toUtf8() +
           "\",\"host\":\"" + host.toUtf8() + "\"}";
}

// Sets just the three fields the binding tests depend on; anything else in the request keeps its
// default.
LocalConnectorRequest request(LocalConnectorHost host, const QString &instance, const QString &jobID)
{
    LocalConnectorRequest made;
    made.host = host;
    made.instanceID = instance;
    made.jobID = jobID;
    return made;
}

// Turns one of the error enums into the workspace error by implicit conversion at the call, then
// wraps it, so that it has the same type as the result of errorOf.
std::optional<LocalConnectorWorkspaceError> failure(LocalConnectorWorkspaceError error)
{
    return error;
}

// The failure of a result, none on success.
template<class T>
std::optional<LocalConnectorWorkspaceError> errorOf(const LocalConnectorWorkspaceResult<T> &result)
{
    // No error is never equal to an expected failure, so a call that wrongly succeeds is caught by
    // the same comparison.
    if (result)
        return std::nullopt;
    return result.error();
}

// A workspace whose storage, managed folders and shared container all lie in one temporary folder;
// editors are found only where the test puts them, and opening or running anything is recorded.
struct Fixture
{
    // Must stay the first member: the paths below are computed from it, and as members are
    // destroyed in reverse order the folder is removed only after the workspace is gone.
    QTemporaryDir root;
    QString storage = root.filePath(u"Support/Connectors"_s);
    QString container = root.filePath(u"Group"_s);
    QString resources = root.filePath(u"Resources"_s);
    // Set to false, the container lookup finds nothing and the Final Cut exchange folder fails
    // with groupUnavailable.
    bool hasContainer = true;
    // Editor bundles by host, filled by premiereEditor. A host without an entry counts as not
    // installed.
    QMap<LocalConnectorHost, QUrl> editors;
    // URLs handed over for opening, in call order; nothing is really opened.
    QList<QUrl> opened;
    QList<QString> runs;
    // The time the workspace sees. A heartbeat stamped with this same value has age zero and so
    // counts as live.
    std::int64_t clock = 1000000;
    // Shared with the workspace, so a test can mark a folder's bookmark stale or read the access
    // log while the workspace uses the same client.
    std::shared_ptr<VolatileSecurityScopedBookmarkClient> bookmarks =
        std::make_shared<VolatileSecurityScopedBookmarkClient>();
    // Declared last and so destroyed first, while the members that its lambdas reach are still
    // alive.
    std::unique_ptr<LocalConnectorWorkspace> workspace;

    // The lambdas below hold the address of this Fixture, so it must stay where it was constructed
    // and not be moved.
    Fixture()
    {
        LocalConnectorSystemLocations locations;
        locations.resolveSharedSDKFolder = root.filePath(u"SDK"_s);
        LocalConnectorInstaller installer(
            QUrl::fromLocalFile(resources), QUrl::fromLocalFile(root.filePath(u"Applications"_s)),
            QUrl::fromLocalFile(root.filePath(u"Plugins"_s)),
            [this](LocalConnectorHost host) -> std::optional<QUrl> {
                // Without this check, value() would return an empty URL for a missing host, and
                // that would read as an editor that was found.
                if (!editors.contains(host))
                    return std::nullopt;
                return editors.value(host);
            },
            locations,
            [this](QUrl url) -> QCoro::Task<bool> {
                // Records the URL and finishes without suspending, always reporting success.
                opened.append(url);
                co_return true;
            },
            [this](QString executable, QStringList) -> QCoro::Task<LocalConnectorInstallResult> {
                runs.append(executable);
                co_return LocalConnectorInstallResult{};
            });
        // The folder chooser is left empty, as the tests pass folder paths directly to
        // connectFolder.
        workspace = std::make_unique<LocalConnectorWorkspace>(
            storage, LocalConnectorWorkspace::FolderChooser{}, std::move(installer),
            [this]() -> std::optional<QString> {
                if (!hasContainer)
                    return std::nullopt;
                return container;
            },
            [this] { return clock; }, bookmarks);
    }

    // Creates missing parents as well and accepts a folder that already exists. The returned path
    // is not canonical, so links in it remain.
    QString folder(const QString &name)
    {
        const QString path = root.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // Lays out an editor bundle with a property list and an executable, then the packaged side: a
    // report naming the adapter version and the package file to open. The given version is what a
    // running panel's version is later weighed against.
    void premiereEditor(const QString &packagedVersion)
    {
        const QString bundle = root.filePath(u"Editors/Premiere.app"_s);
        writeFile(bundle + u"/Info.plist"_s,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>CFBundleIdentifier</key><string>com.adobe.PremierePro</string>"
                  "<key>CFBundlePackageType</key><string>APPL</string>"
                  "<key>CFBundleExecutable</key><string>bin/program</string>"
                  "<key>CFBundleShortVersionString</key><string>26.2</string></dict></plist>\n");
        writeFile(bundle + u"/bin/program"_s, "#!/bin/sh\n");
        // writeFile creates the program without execute permission, so it has to be added here.
        QVERIFY(QFile::setPermissions(bundle + u"/bin/program"_s, QFileDevice::ReadOwner |
                                                                      QFileDevice::WriteOwner |
                                                                      QFileDevice::ExeOwner));
        editors.insert(LocalConnectorHost::premiere, QUrl::fromLocalFile(bundle));
        writeFile(resources + u"/package-report.json"_s,
                  "{\"protocolVersion\":1,\"adapterVersions\":{\"premiere\":\"" + packagedVersion.toUtf8() +
                      "\"}}");
        writeFile(resources + u"/Tavlin-Premiere.ccx"_s, "package");
    }

    // Blocks until the coroutine has finished, so the checks after it see the final state and not
    // one from the middle of the installation.
    void install(LocalConnectorHost host) { QCoro::waitFor(workspace->installEditorConnector(host)); }
};

} // namespace

// Qt Test runs each private slot as a test of its own and takes the rows of a table-driven test
// from the slot with the same name plus "_data". As the class with Q_OBJECT lives in a .cpp file,
// the generated .moc must be included at the end.
class ConnectorWorkspaceTest : public QObject
{
    Q_OBJECT

private slots:
    void constructionTouchesNothingAndLoadsTheStateOnce()
    {
        Fixture fixture;
        LocalConnectorWorkspace &workspace = *fixture.workspace;
        // The managed root is a sibling of the storage folder: "Support/Connectors" leads to
        // "Support/ConnectorExchange". Asking for these paths must not create them, which is
        // checked further down.
        QCOMPARE(workspace.managedRoot(), fixture.root.filePath(u"Support/ConnectorExchange"_s));
        QCOMPARE(workspace.exchangeFolder(LocalConnectorHost::premiere).value(),
                 fixture.root.filePath(u"Support/ConnectorExchange/premiere"_s));
        QCOMPARE(workspace.exchangeFolder(LocalConnectorHost::resolve).value(),
                 fixture.root.filePath(u"Support/ConnectorExchange/resolve"_s));
        QCOMPARE(workspace.exchangeFolder(LocalConnectorHost::finalCut).value(),
                 fixture.container + u"/FinalCutExchange"_s);
        // The container is looked up on each request, so the same call that succeeded a moment ago
        // now fails.
        fixture.hasContainer = false;
        QCOMPARE(errorOf(workspace.exchangeFolder(LocalConnectorHost::finalCut)),
                 failure(LocalConnectorInstallationError::groupUnavailable));

        // A registration remembered by an earlier run is read by the first connection, once.
        LocalConnectorState earlier;
        const QString other = fixture.folder(u"Other"_s);
        // Built by hand in the form the volatile bookmark client uses, "volatile:" followed by the
        // encoded URL.
        earlier.registrations.append(
            {{1, u"2f1c7a4e-9b3d-4c1a-8e6f-0a1b2c3d4e5f"_s, LocalConnectorHost::finalCut},
             "volatile:" + QUrl::fromLocalFile(other).toEncoded(),
             false,
             u"1.0.0"_s});
        // Writes the file without going through the workspace, so the workspace still has to
        // report itself as not loaded and empty.
        QVERIFY(persistConnectorState(fixture.storage, earlier).has_value());
        QVERIFY(!workspace.loaded());
        QVERIFY(workspace.registrations().isEmpty());
        QVERIFY(!QFileInfo::exists(workspace.managedRoot()));

        // Connecting loads the stored state first and then appends, so the earlier Final Cut entry
        // stays in front and the count is 2.
        QVERIFY(workspace.connectManagedFolder(LocalConnectorHost::premiere).has_value());
        QVERIFY(workspace.loaded());
        QCOMPARE(workspace.registrations().size(), 2);
        QCOMPARE(workspace.registrations().first(), earlier.registrations.first());
        // With the file gone, a second read would lose both entries and leave 1 after the next
        // connection. Getting 3 shows that the state in memory is used.
        QVERIFY(QFile::remove(fixture.storage + u"/registrations.json"_s));
        QVERIFY(workspace.connectManagedFolder(LocalConnectorHost::resolve).has_value());
        QCOMPARE(workspace.registrations().size(), 3);
        QCOMPARE(mode(workspace.managedRoot()), 0700u);
        QCOMPARE(mode(workspace.managedRoot() + u"/premiere"_s), 0700u);
    }

    void aDamagedStateFileIsShownAsTheMessage()
    {
        Fixture fixture;
        QVERIFY(QDir().mkpath(fixture.storage));
        // Fixed owner-only modes keep the folder and the file independent of the umask the tests
        // run under.
        QVERIFY(QFile::setPermissions(fixture.storage, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner));
        writeFile(fixture.storage + u"/registrations.json"_s, "{ not json");
        QVERIFY(QFile::setPermissions(fixture.storage + u"/registrations.json"_s,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        fixture.workspace->loadConnectorState();
        // A failed load still counts as loaded: the list is empty and the reason is kept as the
        // message.
        QVERIFY(fixture.workspace->loaded());
        QVERIFY(fixture.workspace->registrations().isEmpty());
        QVERIFY(fixture.workspace->message().has_value());
        QVERIFY(!fixture.workspace->message()->isEmpty());
    }

    void testHostDefaultsStayAwayFromTheUsersFolders()
    {
        // Needed only while the constructor runs. The storage path stays as chosen after the
        // variable is removed, and removing it keeps it from affecting the tests that follow.
        qputenv("TAVLIN_XCTEST_HOST", "1");
        const LocalConnectorWorkspace workspace;
        qunsetenv("TAVLIN_XCTEST_HOST");
        const QString storage = workspace.storage();
        QVERIFY(storage.startsWith(QDir::cleanPath(QDir::tempPath()) + u"/Tavlin-test-"_s));
        QVERIFY(storage.endsWith(u".noindex/Connectors"_s));
        // The storage path looks like ".../Tavlin-test-<UUID>.noindex/Connectors". Its parent's
        // name starts with the 12 characters "Tavlin-test-", and the 36 after them are the UUID.
        const QString uuid = QFileInfo(QFileInfo(storage).path()).fileName().mid(12, 36);
        // This UUID is in upper case, in contrast to the instance of a connection, which must be
        // in lower case.
        QCOMPARE(uuid, uuid.toUpper());
        QVERIFY(!QUuid::fromString(uuid).isNull());
        QVERIFY(!QFileInfo::exists(storage));
        QCOMPARE(errorOf(workspace.exchangeFolder(LocalConnectorHost::finalCut)),
                 failure(LocalConnectorInstallationError::groupUnavailable));
    }

    void aFreshFolderGetsANewConnectionThatIsAdoptedLater()
    {
        Fixture fixture;
        LocalConnectorWorkspace &workspace = *fixture.workspace;
        const QString folder = fixture.folder(u"Exchange"_s);
        // This file does not stop the folder from counting as fresh, while another hidden file
        // does, as the first row of refusedFolders shows.
        writeFile(folder + u"/.DS_Store"_s, "finder");
        // Has to exist before the connection is made, because a spy only records signals sent
        // after its creation.
        QSignalSpy changes(&workspace, &LocalConnectorWorkspace::changed);

        QVERIFY(workspace.connectFolder(folder, LocalConnectorHost::premiere, false).has_value());
        const QJsonObject record = readObject(folder + u"/connection.json"_s);
        QCOMPARE(record.value(u"protocolVersion"_s).toInteger(), 1);
        QCOMPARE(record.value(u"host"_s).toString(), u"premiere"_s);
        const QString instance = record.value(u"instanceID"_s).toString();
        QVERIFY(isCanonicalLowercaseUUID(instance));
        // The record is readable by its owner alone, and so is the jobs folder below, whatever the
        // umask.
        QCOMPARE(mode(folder + u"/connection.json"_s), 0600u);
        QCOMPARE(mode(folder + u"/jobs"_s), 0700u);
        QVERIFY(entries(folder + u"/jobs"_s).isEmpty());
        QCOMPARE(readObject(folder + u"/ui.json"_s).value(u"locale"_s).toString(), u"en"_s);
        QCOMPARE(workspace.registrationGeneration(), 1u);
        QVERIFY(changes.count() > 0);

        // The comparison relies on the client making an equal bookmark each time it is given the
        // same folder.
        const LocalConnectorRegistration expected{
            {1, instance, LocalConnectorHost::premiere},
            fixture.bookmarks->makeBookmark(QUrl::fromLocalFile(folder)).value(),
            false,
            std::nullopt};
        QCOMPARE(workspace.registrations(), QList{expected});
        QCOMPARE(loadConnectorState(fixture.storage).state.registrations, QList{expected});
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(workspace.registeredExchange(LocalConnectorHost::premiere).value(),
                 (LocalConnectorExchange{QUrl::fromLocalFile(folder), expected.connection}));
        QCOMPARE(errorOf(workspace.registeredExchange(LocalConnectorHost::resolve)),
                 failure(LocalConnectorError::wrongConnection));
        // Access was started for the folder and stopped again.
        const QString url = QUrl::fromLocalFile(folder).toString();
        // One pair for the one connection so far: the registeredExchange calls above did not start
        // access.
        QCOMPARE(fixture.bookmarks->accessLog(), (QStringList{u"start "_s + url, u"stop "_s + url}));

        // The folder now holds a connection record, so its instance is adopted and no second
        // registration appears. The generation still rises from 1 to 2, as it counts connections
        // made and not changes to the list.
        QVERIFY(workspace.connectFolder(folder, LocalConnectorHost::premiere, false).has_value());
        QCOMPARE(workspace.registrations().size(), 1);
        QCOMPARE(workspace.registrations().first().connection.instanceID, instance);
        QCOMPARE(workspace.registrationGeneration(), 2u);

        // A stale bookmark is reported with the same error as an editor that has no registration
        // at all.
        fixture.bookmarks->setStale(QUrl::fromLocalFile(folder));
        QCOMPARE(errorOf(workspace.registeredExchange(LocalConnectorHost::premiere)),
                 failure(LocalConnectorError::wrongConnection));
    }

    void refusedFolders_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("accepted");

        // The same valid record serves both size rows; the padding is trailing spaces, which JSON
        // allows, so length is the only difference. 65536 bytes is the last size accepted.
        const QByteArray record = connectionRecord(u"premiere"_s);
        QTest::newRow("hidden file, no connection") << u".hidden"_s << QByteArray("x") << false;
        QTest::newRow("record of 65536 bytes")
            << u"connection.json"_s << record.leftJustified(65536, ' ') << true;
        QTest::newRow("record of 65537 bytes")
            << u"connection.json"_s << record.leftJustified(65537, ' ') << false;
        // "link" and "directory" are not written as content: refusedFolders turns them into a
        // symbolic link or a folder at that path.
        QTest::newRow("link") << u"connection.json"_s << QByteArray("link") << false;
        QTest::newRow("directory") << u"connection.json"_s << QByteArray("directory") << false;
        QTest::newRow("other editor") << u"connection.json"_s << connectionRecord(u"resolve"_s) << false;
        QTest::newRow("version 2") << u"connection.json"_s << connectionRecord(u"premiere"_s, 2) << false;
        // The same digits as the accepted default, so only the letter case can cause the refusal.
        QTest::newRow("upper-case instance")
            << u"connection.json"_s
            << connectionRecord(u"premiere"_s, 1, u"2F1C7A4E-9B3D-4C1A-8E6F-0A1B2C3D4E5F"_s) << false;
    }

    void refusedFolders()
    {
        QFETCH(QString, entry);
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        Fixture fixture;
        const QString folder = fixture.folder(u"Exchange"_s);
        const QString path = folder + u'/' + entry;
        if (content == "link") {
            // The link's target is a fully valid record, so the refusal can only come from it
            // being a link.
            writeFile(fixture.root.filePath(u"real.json"_s), connectionRecord(u"premiere"_s));
            QVERIFY(QFile::link(fixture.root.filePath(u"real.json"_s), path));
        } else if (content == "directory") {
            QVERIFY(QDir().mkpath(path));
        } else {
            writeFile(path, content);
        }
        // Taken before the attempt, to show that a refused connection leaves no files behind.
        const QStringList before = entries(folder);

        const auto connected = fixture.workspace->connectFolder(folder, LocalConnectorHost::premiere, false);
        if (accepted) {
            QVERIFY(connected.has_value());
            QCOMPARE(fixture.workspace->registrations().first().connection.instanceID,
                     u"2f1c7a4e-9b3d-4c1a-8e6f-0a1b2c3d4e5f"_s);
            return;
        }
        // All the refusals give one and the same error, whatever was wrong with the folder.
        QCOMPARE(errorOf(connected), failure(LocalConnectorError::wrongConnection));
        QCOMPARE(fixture.bookmarks->accessLog().size(), 2); // started and stopped again
        QCOMPARE(entries(folder), before);
        QVERIFY(fixture.workspace->registrations().isEmpty());
        // A refusal also happens before anything is stored, so not even the storage folder exists.
        QVERIFY(!QFileInfo::exists(fixture.storage));
    }

    void aManagedFolderThatIsALinkIsRefused()
    {
        Fixture fixture;
        const QString elsewhere = fixture.folder(u"Elsewhere"_s);
        QVERIFY(QDir().mkpath(fixture.workspace->managedRoot()));
        // The link points to an empty, usable folder. connectFolder accepts a linked folder, as
        // the locator test shows, but a folder that the workspace manages must be a real one.
        QVERIFY(QFile::link(elsewhere, fixture.workspace->managedRoot() + u"/premiere"_s));
        QCOMPARE(errorOf(fixture.workspace->connectManagedFolder(LocalConnectorHost::premiere)),
                 failure(LocalConnectorError::invalidFile));
        // Nothing may have been written through the link.
        QVERIFY(entries(elsewhere).isEmpty());
        QVERIFY(fixture.workspace->registrations().isEmpty());
    }

    void onlyResolveGetsALocatorFile()
    {
        Fixture fixture;
        LocalConnectorWorkspace &workspace = *fixture.workspace;
        const QString locator = fixture.storage + u"/resolve.json"_s;
        const QString real = fixture.folder(u"Real/Resolve"_s);
        // Connecting through a link lets the test tell the path it was given from the real one
        // that must end up in the locator.
        QVERIFY(QFile::link(real, fixture.root.filePath(u"Linked"_s)));

        QVERIFY(
            workspace.connectFolder(fixture.root.filePath(u"Linked"_s), LocalConnectorHost::resolve, false));
        const QJsonObject written = readObject(locator);
        // QJsonObject lists its keys in sorted order, so this also shows that there are no others.
        QCOMPARE(written.keys(), (QStringList{u"exchangeDirectory"_s, u"instanceID"_s}));
        // Compared in canonical form because the temporary directory itself may lie behind a link.
        QCOMPARE(written.value(u"exchangeDirectory"_s).toString(), QFileInfo(real).canonicalFilePath());
        QCOMPARE(written.value(u"instanceID"_s).toString(),
                 readObject(real + u"/connection.json"_s).value(u"instanceID"_s).toString());
        // Kept byte for byte, so that any rewrite with other content by the connections below
        // would show.
        const QByteArray bytes = readFile(locator);

        QVERIFY(workspace.connectFolder(fixture.folder(u"Premiere"_s), LocalConnectorHost::premiere, false));
        QVERIFY(workspace.connectManagedFolder(LocalConnectorHost::finalCut).has_value());
        QCOMPARE(readFile(locator), bytes);
        QVERIFY(QFileInfo::exists(fixture.container + u"/FinalCutExchange/connection.json"_s));
    }

    void oneRegistrationPerEditor()
    {
        Fixture fixture;
        LocalConnectorWorkspace &workspace = *fixture.workspace;
        QVERIFY(workspace.connectFolder(fixture.folder(u"First"_s), LocalConnectorHost::premiere, false));
        QVERIFY(workspace.connectManagedFolder(LocalConnectorHost::resolve).has_value());
        const QString firstInstance = workspace.registrations().first().connection.instanceID;
        const QString resolveInstance = workspace.registrations().last().connection.instanceID;
        // The list is copied, edited and set as a whole, which leaves the order Premiere, Resolve
        // as it was.
        QList<LocalConnectorRegistration> registrations = workspace.registrations();
        registrations.first().lastKnownAdapterVersion = u"1.2.3"_s;
        workspace.setRegistrations(registrations);
        const LocalConnectorBinding resolveA{QUuid::createUuid(),
                                             request(LocalConnectorHost::resolve, resolveInstance, u"a"_s)};
        const LocalConnectorBinding premiere{QUuid::createUuid(),
                                             request(LocalConnectorHost::premiere, firstInstance, u"b"_s)};
        const LocalConnectorBinding resolveC{QUuid::createUuid(),
                                             request(LocalConnectorHost::resolve, resolveInstance, u"c"_s)};
        // The Premiere binding sits between the two Resolve ones, so the check below covers both
        // its removal and the order of those that remain.
        workspace.setBindings({resolveA, premiere, resolveC});

        const QString second = fixture.folder(u"Second"_s);
        // Replaces the Premiere entry by removing it and appending the new one, so Resolve moves
        // to the front and the count stays at 2.
        QVERIFY(workspace.connectFolder(second, LocalConnectorHost::premiere, false));
        QCOMPARE(workspace.registrations().size(), 2);
        QCOMPARE(workspace.registrations().first().connection.host, LocalConnectorHost::resolve);
        const LocalConnectorRegistration &latest = workspace.registrations().last();
        QCOMPARE(latest.connection.instanceID,
                 readObject(second + u"/connection.json"_s).value(u"instanceID"_s).toString());
        QVERIFY(latest.connection.instanceID != firstInstance);
        // The adapter version belongs to the editor and not to the folder, so it carries over to
        // the new instance.
        QCOMPARE(latest.lastKnownAdapterVersion, std::optional<QString>(u"1.2.3"_s));
        // The binding that named the replaced Premiere instance is gone with it.
        QCOMPARE(workspace.bindings(), (QList{resolveA, resolveC}));

        const LocalConnectorState stored = loadConnectorState(fixture.storage).state;
        QCOMPARE(stored.registrations, workspace.registrations());
        QCOMPARE(stored.bindings, workspace.bindings());
    }

    void anUnwritableStateKeepsTheConnectionInMemory()
    {
        Fixture fixture;
        // A plain file where the storage folder should be makes every attempt to save fail.
        writeFile(fixture.storage, "not a folder");
        const QString folder = fixture.folder(u"Exchange"_s);
        const auto connected = fixture.workspace->connectFolder(folder, LocalConnectorHost::resolve, false);
        QVERIFY(!connected);
        QVERIFY(std::holds_alternative<ConnectorStateFailure>(connected.error().cause));
        // The call reports the failed save, yet the registration is already in memory and the
        // generation has risen.
        QCOMPARE(fixture.workspace->registrations().size(), 1);
        QCOMPARE(fixture.workspace->registrationGeneration(), 1u);
        // The connection record is written although saving fails, but the presentation file is
        // not. A caller that gets this error must expect a folder in that state.
        QVERIFY(QFileInfo::exists(folder + u"/connection.json"_s));
        QVERIFY(!QFileInfo::exists(folder + u"/ui.json"_s));

        // Once the obstacle is removed, the state can be saved from memory without connecting
        // again.
        QVERIFY(QFile::remove(fixture.storage));
        QVERIFY(fixture.workspace->persistConnectorState().has_value());
        QCOMPARE(loadConnectorState(fixture.storage).state.registrations, fixture.workspace->registrations());
    }

    void liveVersionsAreFreshHeartbeatsOnly_data()
    {
        QTest::addColumn<qint64>("now");
        QTest::addColumn<qint64>("updatedAt");
        QTest::addColumn<bool>("live");

        // A heartbeat is live from 15 seconds old to 5 seconds ahead, both ends included: at 1000
        // that is 985 to 1005.
        QTest::newRow("15 s ago") << qint64(1000) << qint64(985) << true;
        QTest::newRow("16 s ago") << qint64(1000) << qint64(984) << false;
        QTest::newRow("5 s ahead") << qint64(1000) << qint64(1005) << true;
        QTest::newRow("6 s ahead") << qint64(1000) << qint64(1006) << false;
        // The age here is zero, but 14 - 15 is below zero and the heartbeat does not count as
        // live.
        QTest::newRow("now below 15") << qint64(14) << qint64(14) << false;
        // Adding the 5 seconds to a value 4 below the maximum would overflow, so the answer must
        // be not live without computing that sum.
        QTest::newRow("now near the end of time")
            << std::numeric_limits<qint64>::max() - 4 << std::numeric_limits<qint64>::max() - 4 << false;
    }

    void liveVersionsAreFreshHeartbeatsOnly()
    {
        QFETCH(qint64, now);
        QFETCH(qint64, updatedAt);
        QFETCH(bool, live);
        Fixture fixture;
        LocalConnectorHeartbeat heartbeat;
        heartbeat.adapterVersion = u"2.0.0"_s;
        heartbeat.updatedAt = updatedAt;
        fixture.workspace->setConnected({{LocalConnectorHost::premiere, heartbeat}});
        // The time is passed in here, so the rows do not depend on the Fixture's clock.
        const LocalConnectorVersionEvidence evidence =
            fixture.workspace->connectorVersions(LocalConnectorHost::premiere, now);
        QCOMPARE(evidence.livePanelVersion, live ? std::optional<QString>(u"2.0.0"_s) : std::nullopt);
        // No folder was connected, so there is no registration that could hold a verified version.
        QCOMPARE(evidence.lastVerifiedVersion, std::nullopt);
    }

    void installingAConnector()
    {
        Fixture fixture;
        LocalConnectorWorkspace &workspace = *fixture.workspace;
        fixture.premiereEditor(u"1.9.0"_s);

        // Busy: nothing happens.
        workspace.setBusy(true);
        // While busy, the call returns without even looking for editors, so the installations stay
        // empty.
        fixture.install(LocalConnectorHost::premiere);
        QVERIFY(fixture.opened.isEmpty());
        QVERIFY(workspace.installations().isEmpty());
        workspace.setBusy(false);

        // A newer panel is running: only the warning.
        LocalConnectorHeartbeat heartbeat;
        heartbeat.adapterVersion = u"2.0.0"_s;
        // Stamped with the current clock, so that the panel counts as running; its 2.0.0 is newer
        // than the packaged 1.9.0.
        heartbeat.updatedAt = fixture.clock;
        workspace.setConnected({{LocalConnectorHost::premiere, heartbeat}});
        fixture.install(LocalConnectorHost::premiere);
        QVERIFY(fixture.opened.isEmpty());
        // The sheet words the versions that held the reinstall back as its message.
        QVERIFY(workspace.blockedReinstall().has_value());
        QCOMPARE(workspace.blockedReinstall(),
                 std::optional(workspace.connectorVersions(LocalConnectorHost::premiere, fixture.clock)));
        QCOMPARE(panelVersionWarning(*workspace.blockedReinstall()),
                 std::optional(LocalConnectorVersionWarning::packagedOlder));
        QCOMPARE(workspace.message(), std::nullopt);
        QVERIFY(!workspace.busy());
        QVERIFY(workspace.installations().isEmpty());
        QVERIFY(workspace.connectionFailures().isEmpty());
        // The version check comes before any folder is made, so a blocked reinstall leaves nothing
        // on disk.
        QVERIFY(!QFileInfo::exists(workspace.managedRoot()));

        // An older or equal panel: the folder is connected and the package opened.
        heartbeat.adapterVersion = u"1.9.0"_s;
        workspace.setConnected({{LocalConnectorHost::premiere, heartbeat}});
        // Planted so that the checks below can show that a successful installation clears it.
        workspace.setConnectionFailures({{LocalConnectorHost::premiere, u"old failure"_s}});
        fixture.install(LocalConnectorHost::premiere);
        QCOMPARE(fixture.opened, QList{QUrl::fromLocalFile(fixture.resources + u"/Tavlin-Premiere.ccx"_s)});
        QCOMPARE(workspace.message(), std::nullopt);
        QCOMPARE(workspace.blockedReinstall(), std::nullopt);
        QVERIFY(!workspace.busy());
        QCOMPARE(workspace.installationRequested(), LocalConnectorHostSet{LocalConnectorHost::premiere});
        // All three editors get an entry, although only Premiere was installed.
        QCOMPARE(
            workspace.installations().keys(),
            (QList{LocalConnectorHost::premiere, LocalConnectorHost::resolve, LocalConnectorHost::finalCut}));
        QVERIFY(workspace.installations().value(LocalConnectorHost::premiere).application.has_value());
        // The heartbeat set above is dropped on installation, so the panel has to report again
        // before it counts as connected.
        QVERIFY(workspace.connected().isEmpty());
        QVERIFY(workspace.connectionFailures().isEmpty());
        QCOMPARE(workspace.registrations().size(), 1);
        // A managed folder is marked as such and carries no bookmark.
        QVERIFY(workspace.registrations().first().managed.value_or(false));
        QVERIFY(workspace.registrations().first().bookmark.isEmpty());

        // No editor: the failure shows in the message and for the editor.
        fixture.install(LocalConnectorHost::resolve);
        const QString unavailable = description(LocalConnectorInstallationError::unavailable);
        QCOMPARE(workspace.message(), std::optional<QString>(unavailable));
        QCOMPARE(workspace.connectionFailures().value(LocalConnectorHost::resolve), unavailable);
        QVERIFY(!workspace.busy());
        QVERIFY(fixture.runs.isEmpty());
        // The failed installation does not add Resolve to the requested set, and Premiere stays in
        // it.
        QCOMPARE(workspace.installationRequested(), LocalConnectorHostSet{LocalConnectorHost::premiere});
    }

    void aLocaleChangeRewritesThePresentationFiles()
    {
        Fixture fixture;
        LocalConnectorWorkspace &workspace = *fixture.workspace;
        const QString chosen = fixture.folder(u"Chosen"_s);
        const QString stale = fixture.folder(u"Stale"_s);
        QVERIFY(workspace.connectManagedFolder(LocalConnectorHost::premiere).has_value());
        QVERIFY(workspace.connectFolder(chosen, LocalConnectorHost::resolve, false));
        QVERIFY(workspace.connectFolder(stale, LocalConnectorHost::finalCut, false));
        const QString managed = workspace.exchangeFolder(LocalConnectorHost::premiere).value();
        // Removed so that a file found later must have been written by setLocale.
        for (const QString &folder : {managed, chosen, stale})
            QVERIFY(QFile::remove(folder + u"/ui.json"_s));
        fixture.bookmarks->setStale(QUrl::fromLocalFile(stale));

        // English is already in use, so setting it again writes nothing.
        workspace.setLocale(Locale::english);
        QVERIFY(!QFileInfo::exists(managed + u"/ui.json"_s));

        workspace.setLocale(Locale::russian);
        QCOMPARE(readObject(managed + u"/ui.json"_s).value(u"locale"_s).toString(), u"ru"_s);
        QCOMPARE(readObject(chosen + u"/ui.json"_s).value(u"locale"_s).toString(), u"ru"_s);
        // The rewritten file still names the instance of its own folder's connection.
        QCOMPARE(readObject(chosen + u"/ui.json"_s).value(u"instanceID"_s),
                 readObject(chosen + u"/connection.json"_s).value(u"instanceID"_s));
        // The folder with the stale bookmark is passed over without a message, and the other two
        // are still updated.
        QVERIFY(!QFileInfo::exists(stale + u"/ui.json"_s));
        QCOMPARE(workspace.message(), std::nullopt);
    }
};

TAVLIN_TEST(ConnectorWorkspaceTest)

} // namespace connector_workspace_test

#include "ConnectorWorkspaceTest.moc"
