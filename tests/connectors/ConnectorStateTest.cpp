/*
 * Writes connector state to a folder, reads it back and checks both the result and the bytes on
 * disk. Most cases start from one sample state written in full, disturb a single file or
 * permission, and then judge the next load or write by the lists it returns, the failure it names
 * and what is left in the folder. The load result carries its list of unread files into the
 * following write, which uses it to decide what must be set aside before being replaced. Each test
 * makes its own temporary folder, so they share nothing but the constants and helpers above the
 * class.
 */
#include "connectors/ExchangeRecordCoding.h"
#include "connectors/LocalConnectorState.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

namespace connector_state_test {

using namespace tavlin;

namespace {

const QString instance = QStringLiteral("2f1c7a4e-9b3d-4c1a-8e6f-0a1b2c3d4e5f");
const QString digest = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// Gives a complete request in which only the job varies, so two results differ in nothing else
// unless the caller changes them. The lifetime is fixed at 3,600 seconds, and no source job is
// set, which lets a test check that an absent one is left out of the written file.
LocalConnectorRequest request(const QString &jobID)
{
    LocalConnectorRequest made;
    made.instanceID = instance;
    made.jobID = jobID;
    made.host = LocalConnectorHost::premiere;
    made.operation = QStringLiteral("receiveTimeline");
    made.createdAt = 1'700'000'000;
    made.expiresAt = 1'700'003'600;
    made.hostProjectID = QStringLiteral("project/1");
    made.hostSequenceID = QStringLiteral("sequence-7");
    made.sourceDigest = digest;
    made.payloadFile = QStringLiteral("payload.xml");
    made.payloadSHA256 = digest;
    return made;
}

// Fills all four lists, so a list lost or swapped on the way to disk shows up in a plain
// comparison. The optional fields are set in some entries and absent in others, which covers both
// forms in one round trip.
LocalConnectorState sampleState()
{
    LocalConnectorState state;
    // The length is passed because the bookmark starts with a zero byte, at which a plain C string
    // would end: 2 escaped bytes, a space and 8 letters make 11. The space also ends the hex
    // escape, which would otherwise take in the "b" that follows.
    state.registrations.append({{1, instance, LocalConnectorHost::premiere},
                                QByteArray("\x00\xff bookmark", 11),
                                true,
                                QStringLiteral("1.4.0")});
    state.registrations.append(
        {{1, QStringLiteral("7d0e1f2a-3b4c-4d5e-8f60-718293a4b5c6"), LocalConnectorHost::finalCut},
         "b",
         {},
         {}});
    state.bindings.append({QUuid(QStringLiteral("{6a1b2c3d-4e5f-4a6b-9c7d-8e9f0a1b2c3d}")),
                           request(QStringLiteral("11111111-2222-4333-8444-555555555555"))});
    // This request answers the one held in the binding, so its source job repeats that job's ID.
    LocalConnectorRequest answer = request(QStringLiteral("99999999-2222-4333-8444-555555555555"));
    answer.operation = QStringLiteral("importNewTimeline");
    answer.sourceJobID = QStringLiteral("11111111-2222-4333-8444-555555555555");
    state.sent.append(answer);
    state.dismissedIncoming.append(request(QStringLiteral("aaaaaaaa-2222-4333-8444-555555555555")));
    return state;
}

// A file that cannot be opened gives the same empty result as an empty file, so callers compare
// against content that is not empty.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A state file as this process writes it: the user's own, owner-only.
bool writeStateFile(const QString &path, const QByteArray &bytes,
                    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    // Truncating drops the old content, so a short text put over a longer one leaves no tail
    // behind. The permissions are set explicitly after the write, which makes the final mode
    // independent of the process umask.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
           file.setPermissions(permissions);
}

// Looks at the entry itself and not at the target of a link. The mask keeps the permission and
// special bits and drops the file type, so a private file gives 0600. A missing path gives 0,
// which matches none of the expected modes.
std::uint32_t modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Content that is no JSON array comes back as an empty array, so callers check the size or a value
// inside it.
QJsonArray jsonArray(const QString &path)
{
    return QJsonDocument::fromJson(readBytes(path)).array();
}

// Every file written from sampleState, dismissed ones included.
bool writeAll(const QString &storage, LocalConnectorState state)
{
    // The state is a copy because writing may change its list of unread files.
    // persistConnectorState leaves the dismissed requests alone, so they need a write of their
    // own, and that one is skipped if the first fails.
    return persistConnectorState(storage, state).has_value() &&
           writeConnectorStateFile(storage, ConnectorStateFile::dismissedIncoming, state).has_value();
}

// Finds what a write moved out of the way, by the state file's own name followed by ".unread-" and
// any ending. An empty list means that nothing was set aside for that file.
QStringList setAsideFiles(const QString &storage, ConnectorStateFile file)
{
    return QDir(storage).entryList({connectorStateFileName(file) + QStringLiteral(".unread-*")},
                                   QDir::Files | QDir::Hidden);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Because the class is declared in a source file, the generated .moc must
// be included at the end.
class ConnectorStateTest : public QObject
{
    Q_OBJECT

private slots:
    void writtenStateLoadsBackPrivately()
    {
        QTemporaryDir root;
        // None of these nested folders exists yet, so the write has to create them, and their
        // modes can be checked below.
        const QString storage = root.filePath(QStringLiteral("Support/pro.tavlin.Tavlin/Connectors"));
        const LocalConnectorState state = sampleState();
        QVERIFY(writeAll(storage, state));

        const ConnectorStateLoad load = loadConnectorState(storage);
        QCOMPARE(load.failure, std::nullopt);
        QCOMPARE(load.state, state);

        // Created folders and the files are owner-only.
        QCOMPARE(modeOf(storage), 0700u);
        QCOMPARE(modeOf(root.filePath(QStringLiteral("Support"))), 0700u);
        for (const ConnectorStateFile file : connectorStateLoadOrder)
            QCOMPARE(modeOf(QDir(storage).filePath(connectorStateFileName(file))), 0600u);

        // The written form: compact, absent fields left out, bytes as Base64, upper-case project.
        const QByteArray registrations =
            readBytes(QDir(storage).filePath(QStringLiteral("registrations.json")));
        // The bookmark itself contains a space, but Base64 hides it, so a space found here could
        // only come from the JSON layout or another value.
        QVERIFY(!registrations.contains(' ') && !registrations.contains('\n'));
        const QJsonArray stored = QJsonDocument::fromJson(registrations).array();
        QCOMPARE(stored.size(), qsizetype(2));
        QCOMPARE(stored[0].toObject().value(QStringLiteral("bookmark")).toString(),
                 QString::fromLatin1(QByteArray("\x00\xff bookmark", 11).toBase64()));
        QCOMPARE(stored[0].toObject().value(QStringLiteral("managed")).toBool(), true);
        // QJsonObject returns its keys sorted. The second registration has neither optional field,
        // so exactly two keys remain, with no null entries standing in for the others.
        QCOMPARE(stored[1].toObject().keys(),
                 (QStringList{QStringLiteral("bookmark"), QStringLiteral("connection")}));
        QCOMPARE(
            stored[1].toObject().value(QStringLiteral("connection")).toObject().value(QStringLiteral("host")),
            QJsonValue(QStringLiteral("finalCut")));
        const QJsonObject binding =
            jsonArray(QDir(storage).filePath(QStringLiteral("bindings.json")))[0].toObject();
        // The project was given in lower case with braces; the file holds it in upper case without
        // them.
        QCOMPARE(binding.value(QStringLiteral("projectID")).toString(),
                 QStringLiteral("6A1B2C3D-4E5F-4A6B-9C7D-8E9F0A1B2C3D"));
        QVERIFY(!binding.value(QStringLiteral("request")).toObject().contains(QStringLiteral("sourceJobID")));
    }

    void missingFilesLeaveListsEmpty()
    {
        QTemporaryDir root;
        // A folder that does not exist is the normal first start, not a failure: the result equals
        // a default one, with no unread files either. An existing but empty folder must give the
        // same.
        QCOMPARE(loadConnectorState(root.filePath(QStringLiteral("never-made"))), ConnectorStateLoad{});
        QCOMPARE(loadConnectorState(root.path()), ConnectorStateLoad{});

        // Files are independent: one present file loads alone.
        LocalConnectorState state = sampleState();
        QVERIFY(writeConnectorStateFile(root.path(), ConnectorStateFile::bindings, state));
        const ConnectorStateLoad load = loadConnectorState(root.path());
        QCOMPARE(load.failure, std::nullopt);
        QCOMPARE(load.state.bindings, state.bindings);
        QVERIFY(load.state.registrations.isEmpty() && load.state.sent.isEmpty());
    }

    void registrationTakesOnlyItsKeys()
    {
        QTemporaryDir root;
        const QString path = root.filePath(QStringLiteral("registrations.json"));
        // "AAEC" decodes to the bytes 0, 1, 2. The null "managed" must read as absent rather than
        // false, and the unknown "future" key must not make the element invalid.
        QVERIFY(writeStateFile(path, "[{\"connection\":{\"protocolVersion\":1,\"instanceID\":\"" +
                                         instance.toLatin1() +
                                         "\",\"host\":\"resolve\"},\"bookmark\":\"AAEC\",\"managed\":null,"
                                         "\"future\":{\"x\":1}}]"));
        ConnectorStateLoad load = loadConnectorState(root.path());
        QCOMPARE(load.failure, std::nullopt);
        QCOMPARE(load.state.registrations,
                 (QList<LocalConnectorRegistration>{
                     {{1, instance, LocalConnectorHost::resolve}, QByteArray("\x00\x01\x02", 3), {}, {}}}));

        // Writing back goes through the typed record, so the unknown key and the null are gone
        // from the file afterwards.
        QVERIFY(persistConnectorState(root.path(), load.state));
        const QJsonObject written = jsonArray(path)[0].toObject();
        QCOMPARE(written.keys(), (QStringList{QStringLiteral("bookmark"), QStringLiteral("connection")}));
    }

    // Each row names the file to spoil, its new content and the kind of failure expected. Content
    // that was read but has the wrong form is damaged; content turned away before parsing, for
    // being empty or too large, is unreadable.
    void brokenFileStopsTheLoad_data()
    {
        QTest::addColumn<ConnectorStateFile>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<ConnectorStateFailure::Kind>("kind");

        using File = ConnectorStateFile;
        using Kind = ConnectorStateFailure::Kind;
        // The object is left open on purpose: each row adds its own host and the closing brace.
        const QByteArray connection =
            "{\"protocolVersion\":1,\"instanceID\":\"" + instance.toLatin1() + "\",";
        QTest::newRow("not JSON") << File::registrations << QByteArray("[{") << Kind::damaged;
        QTest::newRow("not an array") << File::registrations << QByteArray("{}") << Kind::damaged;
        QTest::newRow("empty file") << File::registrations << QByteArray() << Kind::unreadable;
        QTest::newRow("no bookmark") << File::registrations
                                     << "[{\"connection\":" + connection + "\"host\":\"resolve\"}}]"
                                     << Kind::damaged;
        QTest::newRow("bookmark not Base64")
            << File::registrations
            << "[{\"connection\":" + connection + "\"host\":\"resolve\"},\"bookmark\":\"A$==\"}]"
            << Kind::damaged;
        // Three characters carry two bytes here and would need a closing "=", as in "AAE=". The
        // decoder must insist on it instead of accepting the short form.
        QTest::newRow("bookmark without padding")
            << File::registrations
            << "[{\"connection\":" + connection + "\"host\":\"resolve\"},\"bookmark\":\"AAE\"}]"
            << Kind::damaged;
        QTest::newRow("host in other case")
            << File::registrations
            << "[{\"connection\":" + connection + "\"host\":\"Resolve\"},\"bookmark\":\"\"}]"
            << Kind::damaged;
        // The first element is valid, yet the whole file is refused. Keeping the good part would
        // mean that the next write silently drops the rest.
        QTest::newRow("one bad element among good ones")
            << File::outgoing
            << "[" + encodeExchangeRecord(request(QStringLiteral("11111111-2222-4333-8444-555555555555"))) +
                   ",{}]"
            << Kind::damaged;
        QTest::newRow("binding without request")
            << File::bindings << QByteArray("[{\"projectID\":\"6A1B2C3D-4E5F-4A6B-9C7D-8E9F0A1B2C3D\"}]")
            << Kind::damaged;
        QTest::newRow("binding with a malformed project")
            << File::bindings
            << QByteArray("[{\"projectID\":\"{6A1B2C3D-4E5F-4A6B-9C7D-8E9F0A1B2C3D}\",\"request\":{}}]")
            << Kind::damaged;
        // One byte over the limit, so a wrong comparison at the boundary shows up. The expected
        // kind is unreadable and not damaged, because size is judged before the content is parsed.
        QTest::newRow("oversized") << File::bindings << QByteArray(connectorStateFileBytes + 1, ' ')
                                   << Kind::unreadable;
        QTest::newRow("dismissed not JSON") << File::dismissedIncoming << QByteArray("nope") << Kind::damaged;
    }

    void brokenFileStopsTheLoad()
    {
        QFETCH(ConnectorStateFile, file);
        QFETCH(QByteArray, content);
        QFETCH(ConnectorStateFailure::Kind, kind);

        QTemporaryDir root;
        const LocalConnectorState state = sampleState();
        QVERIFY(writeAll(root.path(), state));
        // All files are valid at this point; replacing just one makes it the sole cause of the
        // failure.
        QVERIFY(writeStateFile(QDir(root.path()).filePath(connectorStateFileName(file)), content));

        const ConnectorStateLoad load = loadConnectorState(root.path());
        QVERIFY(load.failure);
        QCOMPARE(load.failure->file, file);
        QCOMPARE(load.failure->kind, kind);
        QVERIFY(load.failure->description.contains(connectorStateFileName(file)));

        // The files before the broken one are taken, the broken one and all after it are not.
        const auto position = std::find(connectorStateLoadOrder.begin(), connectorStateLoadOrder.end(), file);
        // The expected list runs from the broken file to the end of the load order, both the
        // broken one and the intact ones behind it. Registrations load first, so spoiling them
        // leaves every file unread.
        const QList<ConnectorStateFile> unread(position, connectorStateLoadOrder.end());
        QCOMPARE(load.state.unreadFiles, unread);
        // Starts from the full state and empties the list of each unread file, so the comparison
        // also proves that the lists read before the failure are kept. The unread list is set too,
        // since it is part of the state being compared.
        LocalConnectorState expected = state;
        expected.unreadFiles = unread;
        for (const ConnectorStateFile skipped : unread) {
            if (skipped == ConnectorStateFile::registrations)
                expected.registrations.clear();
            if (skipped == ConnectorStateFile::outgoing)
                expected.sent.clear();
            if (skipped == ConnectorStateFile::bindings)
                expected.bindings.clear();
            if (skipped == ConnectorStateFile::dismissedIncoming)
                expected.dismissedIncoming.clear();
        }
        QCOMPARE(load.state, expected);
    }

    void onlyPrivateRegularFilesAreRead()
    {
        QTemporaryDir root;
        const QString storage = root.filePath(QStringLiteral("Connectors"));
        QVERIFY(writeAll(storage, sampleState()));
        const QString registrations = QDir(storage).filePath(QStringLiteral("registrations.json"));

        // A link to a valid state file elsewhere is not followed.
        QVERIFY(QFile::rename(registrations, root.filePath(QStringLiteral("elsewhere.json"))));
        // The link's target is valid and owner-only, so being a link is the one thing that can
        // make this load fail.
        QVERIFY(QFile::link(root.filePath(QStringLiteral("elsewhere.json")), registrations));
        ConnectorStateLoad load = loadConnectorState(storage);
        QVERIFY(load.failure);
        QCOMPARE(load.failure->kind, ConnectorStateFailure::Kind::unreadable);
        QVERIFY(load.state.registrations.isEmpty());

        // Neither is a file others may write.
        QVERIFY(QFile::remove(registrations));
        // An empty array is valid content, which leaves the 0660 mode as the only reason to
        // refuse. The link had to be removed first, or this write would have gone through it into
        // the file elsewhere.
        QVERIFY(writeStateFile(registrations, "[]",
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));
        QCOMPARE(loadConnectorState(storage).failure->file, ConnectorStateFile::registrations);

        // Nor a folder others may change.
        QVERIFY(QFile::remove(registrations));
        // The registrations file is gone by now, and a missing file is no failure, so the refusal
        // can only come from the folder's 0707 mode. Writing into such a folder is refused as
        // well.
        QVERIFY(QFile::setPermissions(storage, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
        QVERIFY(loadConnectorState(storage).failure);
        LocalConnectorState state = sampleState();
        QVERIFY(!persistConnectorState(storage, state));
    }

    void writingAfterAFailedLoadLosesNothing()
    {
        QTemporaryDir root;
        const LocalConnectorState saved = sampleState();
        QVERIFY(writeAll(root.path(), saved));
        const QString registrations = QDir(root.path()).filePath(QStringLiteral("registrations.json"));
        QVERIFY(writeStateFile(registrations, "[{\"damaged\":true}]"));
        // Both files are intact but come after the damaged one, so the load never takes them.
        // Their bytes are kept here for comparison with the copies set aside later.
        const QByteArray outgoing = readBytes(QDir(root.path()).filePath(QStringLiteral("outgoing.json")));
        const QByteArray bindings = readBytes(QDir(root.path()).filePath(QStringLiteral("bindings.json")));

        ConnectorStateLoad load = loadConnectorState(root.path());
        QVERIFY(load.failure);
        // Puts back only the registrations. The sent and binding lists are still empty because
        // they were not read, and writing them as they are would wipe intact files if those were
        // not set aside first.
        load.state.registrations = saved.registrations;
        QVERIFY(persistConnectorState(root.path(), load.state));
        // A successful write takes its file off the unread list. The dismissed requests were not
        // written, so they stay listed and their file stays where it is.
        QCOMPARE(load.state.unreadFiles, QList<ConnectorStateFile>{ConnectorStateFile::dismissedIncoming});

        // The unread content now lies beside the new files, byte for byte.
        const auto asideBytes = [&](ConnectorStateFile file) {
            // Exactly one copy is expected. With none or several the result is empty, which fails
            // the comparison because the expected bytes are not.
            const QStringList names = setAsideFiles(root.path(), file);
            return names.size() == 1 ? readBytes(QDir(root.path()).filePath(names.first())) : QByteArray();
        };
        QCOMPARE(asideBytes(ConnectorStateFile::registrations), QByteArray("[{\"damaged\":true}]"));
        QCOMPARE(asideBytes(ConnectorStateFile::outgoing), outgoing);
        QCOMPARE(asideBytes(ConnectorStateFile::bindings), bindings);
        QVERIFY(setAsideFiles(root.path(), ConnectorStateFile::dismissedIncoming).isEmpty());

        // A second write replaces in place: nothing more is set aside.
        QVERIFY(persistConnectorState(root.path(), load.state));
        QCOMPARE(setAsideFiles(root.path(), ConnectorStateFile::bindings).size(), qsizetype(1));
        // The dismissed requests load again although the earlier load skipped them, since nothing
        // replaced their file in between.
        const ConnectorStateLoad reloaded = loadConnectorState(root.path());
        QCOMPARE(reloaded.failure, std::nullopt);
        QCOMPARE(reloaded.state.registrations, saved.registrations);
        QCOMPARE(reloaded.state.dismissedIncoming, saved.dismissedIncoming);
    }

    void failedWriteStopsAndKeepsLaterFiles()
    {
        QTemporaryDir root;
        const LocalConnectorState saved = sampleState();
        QVERIFY(writeAll(root.path(), saved));
        const QString bindings = QDir(root.path()).filePath(QStringLiteral("bindings.json"));
        QVERIFY(QFile::remove(bindings));
        // A folder under the file's own name cannot be replaced by a file, which forces the
        // failure at this step whatever rights the test runs with.
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("bindings.json")));

        // All lists are empty, so a file that was written holds "[]" and one that was not still
        // has its old entry. That tells the two apart in the checks below.
        LocalConnectorState changed;
        const auto written = persistConnectorState(root.path(), changed);
        QVERIFY(!written);
        QCOMPARE(written.error().file, ConnectorStateFile::bindings);
        QCOMPARE(written.error().kind, ConnectorStateFailure::Kind::unwritable);
        QVERIFY(!written.error().description.isEmpty());

        // Registrations went first; outgoing comes after the failure and keeps its content.
        QCOMPARE(readBytes(QDir(root.path()).filePath(QStringLiteral("registrations.json"))),
                 QByteArray("[]"));
        QCOMPARE(jsonArray(QDir(root.path()).filePath(QStringLiteral("outgoing.json"))).size(), qsizetype(1));

        // A storage folder that cannot be made fails before anything is written.
        QVERIFY(writeStateFile(root.filePath(QStringLiteral("plain")), "x"));
        // The parent of this path is a regular file, so the folder cannot be created. The failure
        // still names the file that was to be written.
        const auto blocked = writeConnectorStateFile(root.filePath(QStringLiteral("plain/Connectors")),
                                                     ConnectorStateFile::dismissedIncoming, changed);
        QVERIFY(!blocked);
        QCOMPARE(blocked.error().file, ConnectorStateFile::dismissedIncoming);
    }
};

TAVLIN_TEST(ConnectorStateTest)

} // namespace connector_state_test

#include "ConnectorStateTest.moc"
