/*
 * Exercises the two file exchanges with an editor panel through a shared folder: writePresentation
 * puts the locale in ui.json, and renewChallengeAndReadHeartbeat keeps or replaces challenge.json,
 * then reads heartbeat.json against it. Both first require the folder's connection.json to match
 * the caller's connection. The tests work in a real temporary folder, pass the clock in as a
 * number, and compare bytes, directory entries and inodes to tell what was written. A heartbeat
 * counts only if it names the challenge in force, so a renewal cuts off the earlier answer.
 */
#include "connectors/ExchangeRecordCoding.h"
#include "connectors/ExchangeRules.h"
#include "connectors/LocalConnectorPresence.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace connector_presence_test {

using namespace tavlin;

namespace {

// A fixed clock in seconds. Ages and lifetimes below are offsets from it, so no result depends on
// when the tests run.
constexpr std::int64_t now = 1800000000;
const QString instance = QStringLiteral("0f0e0d0c-0000-4000-8000-000000000001");
const QString otherInstance = QStringLiteral("0f0e0d0c-0000-4000-8000-000000000002");
const QString keptChallengeID = QStringLiteral("c0c0c0c0-0000-4000-8000-000000000001");

LocalConnectorConnection connection()
{
    return {1, instance, LocalConnectorHost::resolve};
}

// A challenge in force at `now` that the panel's heartbeats below answer.
LocalConnectorChallenge keptChallenge()
{
    return {1, instance, LocalConnectorHost::resolve, keptChallengeID, now + 20};
}

// A heartbeat that is accepted as it stands: same instance, host and challenge as keptChallenge,
// updated at `now`. The table below spoils one field at a time, which ties each refusal to that
// field.
LocalConnectorHeartbeat heartbeat()
{
    return {1,
            instance,
            LocalConnectorHost::resolve,
            keptChallengeID,
            QStringLiteral("1.4.0"),
            {QStringLiteral("receiveTimeline"), QStringLiteral("importNewTimeline")},
            now};
}

QByteArray encoded(LocalConnectorHeartbeat record)
{
    return encodeExchangeRecord(record);
}

// An exchange folder that is deleted together with this object. The helpers take names relative to
// it.
struct Folder
{
    QTemporaryDir temporary;

    QString path() const { return temporary.path(); }
    QString file(const QString &name) const { return temporary.filePath(name); }

    // Returns void because QVERIFY and QCOMPARE leave the function with a plain return. Truncating
    // lets a test replace an earlier file with a shorter one.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(this->file(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // nullopt means that the file could not be opened, so a missing file cannot pass for an empty
    // one.
    std::optional<QByteArray> read(const QString &name) const
    {
        QFile file(this->file(name));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    // lstat describes the entry itself and does not follow a symbolic link; 0 stands for a failed
    // call. Tests compare two results to tell a file that was replaced from one that was left
    // alone.
    ino_t inode(const QString &name) const
    {
        struct stat status = {};
        return ::lstat(QFile::encodeName(file(name)).constData(), &status) == 0 ? status.st_ino : 0;
    }

    // Hidden and system entries are included so that a leftover temporary file shows up whatever
    // its name. Sorting by name allows comparison with a literal list.
    QStringList entries() const
    {
        return QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    // Puts connection.json in place, without which both functions under test answer
    // wrongConnection.
    void connect(const LocalConnectorConnection &record = connection()) const
    {
        write(QStringLiteral("connection.json"), encodeExchangeRecord(record));
    }
};

} // namespace

class ConnectorPresenceTest : public QObject
{
    Q_OBJECT

private slots:
    void presentationIsWrittenOnceAndFollowsTheLocale()
    {
        Folder folder;
        // Keys outside the record do not disturb the connection check.
        folder.write(QStringLiteral("connection.json"),
                     "{\"protocolVersion\":1,\"instanceID\":\"" + instance.toLatin1() +
                         "\",\"host\":\"resolve\",\"exchangeDirectory\":\"\\/tmp\"}");

        QVERIFY(writePresentation(folder.path(), connection(), Locale::english));
        // Spelled out by hand instead of taken from the encoder, which pins the key order and the
        // absence of spaces.
        const QByteArray english =
            "{\"instanceID\":\"" + instance.toLatin1() + "\",\"locale\":\"en\",\"protocolVersion\":1}";
        QCOMPARE(folder.read(QStringLiteral("ui.json")), std::optional(english));
        const ino_t first = folder.inode(QStringLiteral("ui.json"));

        // The bytes on disk already match, so the file has to keep its inode. The Russian locale
        // below changes one value, and there a different inode shows that a new file took the old
        // one's place.
        QVERIFY(writePresentation(folder.path(), connection(), Locale::english));
        QCOMPARE(folder.inode(QStringLiteral("ui.json")), first);

        QVERIFY(writePresentation(folder.path(), connection(), Locale::russian));
        QCOMPARE(folder.read(QStringLiteral("ui.json")),
                 std::optional("{\"instanceID\":\"" + instance.toLatin1() +
                               "\",\"locale\":\"ru\",\"protocolVersion\":1}"));
        QVERIFY(folder.inode(QStringLiteral("ui.json")) != first);
        // No temporary file may remain beside the two records after three calls.
        QCOMPARE(folder.entries(),
                 (QStringList{QStringLiteral("connection.json"), QStringLiteral("ui.json")}));
    }

    void presentationWithOtherBytesIsRewritten()
    {
        Folder folder;
        folder.connect();
        // Same values, but with spaces and another key order. The comparison goes by bytes and not
        // by meaning, so the file is brought to the encoder's form.
        const QByteArray spaced =
            "{\"locale\": \"en\", \"instanceID\": \"" + instance.toLatin1() + "\", \"protocolVersion\": 1}";
        folder.write(QStringLiteral("ui.json"), spaced);

        QVERIFY(writePresentation(folder.path(), connection(), Locale::english));
        QCOMPARE(
            folder.read(QStringLiteral("ui.json")),
            std::optional(encodeExchangeRecord(makeConnectorPresentation(connection(), Locale::english))));
    }

    // Each row is a state of connection.json that must not be taken for connection(). The rows
    // with another instance, host or version differ from it in that one field.
    void foreignConnectionIsRefusedAndNothingIsWritten_data()
    {
        QTest::addColumn<QByteArray>("connectionBytes");
        QTest::addColumn<bool>("symlink");

        const QByteArray id = instance.toLatin1();
        // Empty bytes tell the test to write no connection.json at all.
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("other instance")
            << encodeExchangeRecord(LocalConnectorConnection{1, otherInstance, LocalConnectorHost::resolve})
            << false;
        QTest::newRow("other host") << encodeExchangeRecord(LocalConnectorConnection{
                                           1, instance, LocalConnectorHost::premiere})
                                    << false;
        QTest::newRow("other version")
            << encodeExchangeRecord(LocalConnectorConnection{2, instance, LocalConnectorHost::resolve})
            << false;
        // The host name is matched with its case: "Resolve" does not stand for "resolve".
        QTest::newRow("host in other case")
            << QByteArray("{\"protocolVersion\":1,\"instanceID\":\"" + id + "\",\"host\":\"Resolve\"}")
            << false;
        QTest::newRow("not JSON") << QByteArray("{\"protocolVersion\":1,") << false;
        // The link leads to a matching record, so the refusal can only come from the link itself.
        QTest::newRow("symbolic link") << encodeExchangeRecord(connection()) << true;
    }

    void foreignConnectionIsRefusedAndNothingIsWritten()
    {
        QFETCH(QByteArray, connectionBytes);
        QFETCH(bool, symlink);

        Folder folder;
        if (symlink) {
            folder.write(QStringLiteral("target.json"), connectionBytes);
            QVERIFY(QFile::link(folder.file(QStringLiteral("target.json")),
                                folder.file(QStringLiteral("connection.json"))));
        } else if (!connectionBytes.isEmpty()) {
            folder.write(QStringLiteral("connection.json"), connectionBytes);
        }
        // Taken before both calls, so a ui.json, a challenge.json or a temporary file left by
        // either of them would show as an extra entry.
        const QStringList before = folder.entries();

        QCOMPARE(writePresentation(folder.path(), connection(), Locale::russian).error(),
                 LocalConnectorError::wrongConnection);
        QCOMPARE(renewChallengeAndReadHeartbeat(folder.path(), connection(), std::nullopt, now).error(),
                 LocalConnectorError::wrongConnection);
        QCOMPARE(folder.entries(), before);
    }

    // A symbolic link to a good folder and a path that does not exist both give invalidFile, not
    // wrongConnection: the folder fails before its connection.json is compared. The listing at the
    // end shows that nothing was written through the link either.
    void folderThatCannotBeOpenedIsInvalid()
    {
        Folder folder;
        folder.connect();
        QTemporaryDir parent;
        const QString link = parent.filePath(QStringLiteral("exchange"));
        QVERIFY(QFile::link(folder.path(), link));

        for (const QString &path : {link, parent.filePath(QStringLiteral("missing"))}) {
            QCOMPARE(writePresentation(path, connection(), Locale::english).error(),
                     LocalConnectorError::invalidFile);
            QCOMPARE(renewChallengeAndReadHeartbeat(path, connection(), std::nullopt, now).error(),
                     LocalConnectorError::invalidFile);
        }
        QCOMPARE(folder.entries(), QStringList{QStringLiteral("connection.json")});
    }

    // The accepted clock runs from 15 to the largest 64-bit value less 300, both ends included.
    // Each end is tried together with its neighbour outside the range.
    void clockOutsideItsRangeIsRefused()
    {
        Folder folder;
        folder.connect();
        constexpr std::int64_t latest = std::numeric_limits<std::int64_t>::max() - 300;

        // The refused calls come first because an accepted call writes challenge.json, and the
        // listing below has to show that these two wrote nothing.
        QCOMPARE(renewChallengeAndReadHeartbeat(folder.path(), connection(), std::nullopt, 14).error(),
                 LocalConnectorError::wrongConnection);
        QCOMPARE(
            renewChallengeAndReadHeartbeat(folder.path(), connection(), std::nullopt, latest + 1).error(),
            LocalConnectorError::wrongConnection);
        QCOMPARE(folder.entries(), QStringList{QStringLiteral("connection.json")});

        // A fresh challenge lives 30 s: clock 15 gives expiry 45. At the upper end the sum is
        // latest + 30, still 270 below the largest 64-bit value, so it does not overflow.
        QCOMPARE(renewChallengeAndReadHeartbeat(folder.path(), connection(), std::nullopt, 15)
                     ->challenge.expiresAt,
                 qint64(45));
        QCOMPARE(renewChallengeAndReadHeartbeat(folder.path(), connection(), std::nullopt, latest)
                     ->challenge.expiresAt,
                 latest + 30);
    }

    // A challenge is kept while it has more than 10 s and at most 30 s left and is otherwise right
    // for this connection. With 11 s or 30 s left it stays; with 10 s, or with 31 s, which is
    // longer than a fresh one lives, it is replaced.
    void challengeIsKeptOrRenewed_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<LocalConnectorChallenge>("current");
        QTest::addColumn<bool>("kept");

        // Copies the good challenge and lets the row change one field, so the row's outcome hangs
        // on that field.
        const auto with = [](auto change) {
            LocalConnectorChallenge challenge = keptChallenge();
            change(challenge);
            return challenge;
        };
        // Here current is not passed to the function; it only serves the later check that the new
        // identifier differs from it.
        QTest::newRow("none yet") << false << keptChallenge() << false;
        QTest::newRow("11 s left") << true << with([](auto &c) { c.expiresAt = now + 11; }) << true;
        QTest::newRow("30 s left") << true << with([](auto &c) { c.expiresAt = now + 30; }) << true;
        QTest::newRow("10 s left") << true << with([](auto &c) { c.expiresAt = now + 10; }) << false;
        QTest::newRow("expired") << true << with([](auto &c) { c.expiresAt = now - 1; }) << false;
        QTest::newRow("too far ahead") << true << with([](auto &c) { c.expiresAt = now + 31; }) << false;
        QTest::newRow("other host") << true << with([](auto &c) { c.host = LocalConnectorHost::finalCut; })
                                    << false;
        QTest::newRow("other instance")
            << true << with([](auto &c) { c.instanceID = otherInstance; }) << false;
        QTest::newRow("upper-case identifier")
            << true << with([](auto &c) { c.challengeID = c.challengeID.toUpper(); }) << false;
        QTest::newRow("other version") << true << with([](auto &c) { c.protocolVersion = 2; }) << false;
    }

    void challengeIsKeptOrRenewed()
    {
        QFETCH(bool, present);
        QFETCH(LocalConnectorChallenge, current);
        QFETCH(bool, kept);

        Folder folder;
        folder.connect();
        // Deliberately not a challenge record. If these bytes survive, nothing was written, and it
        // also shows that the decision rests on the challenge passed in and not on the file.
        const QByteArray previous = "previous";
        folder.write(QStringLiteral("challenge.json"), previous);

        const auto reading = renewChallengeAndReadHeartbeat(
            folder.path(), connection(), present ? std::optional(current) : std::nullopt, now);
        QVERIFY(reading);
        if (kept) {
            QCOMPARE(reading->challenge, current);
            QCOMPARE(folder.read(QStringLiteral("challenge.json")), std::optional(previous));
        } else {
            const LocalConnectorChallenge &fresh = reading->challenge;
            QCOMPARE(fresh.protocolVersion, qint64(1));
            QCOMPARE(fresh.instanceID, instance);
            QCOMPARE(fresh.host, LocalConnectorHost::resolve);
            QVERIFY(isCanonicalLowercaseUUID(fresh.challengeID));
            // Lowering the case matters for the "upper-case identifier" row: there a reused
            // identifier that was merely lower-cased would otherwise count as a new one.
            QVERIFY(fresh.challengeID != current.challengeID.toLower());
            QCOMPARE(fresh.expiresAt, now + 30);
            // The file has to hold the same challenge that the caller gets back, since the panel
            // answers what it finds in the folder.
            QCOMPARE(folder.read(QStringLiteral("challenge.json")),
                     std::optional(encodeExchangeRecord(fresh)));
        }
        QCOMPARE(folder.entries(),
                 (QStringList{QStringLiteral("challenge.json"), QStringLiteral("connection.json")}));
    }

    // A heartbeat counts from 15 s old to 5 s ahead of the clock, both ends included; 16 s old or
    // 6 s ahead is refused. The rows up to "key of its own" are accepted, the rest are not.
    void heartbeatIsReadOnlyWhenItAnswers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("placement");
        QTest::addColumn<bool>("answers");

        const auto with = [](auto change) {
            LocalConnectorHeartbeat record = heartbeat();
            change(record);
            return encoded(record);
        };
        const QString plain = QStringLiteral("plain");
        QTest::newRow("live") << encoded(heartbeat()) << plain << true;
        QTest::newRow("15 s old") << with([](auto &h) { h.updatedAt = now - 15; }) << plain << true;
        QTest::newRow("5 s ahead") << with([](auto &h) { h.updatedAt = now + 5; }) << plain << true;
        QTest::newRow("no capabilities") << with([](auto &h) { h.capabilities.clear(); }) << plain << true;
        QByteArray extraKey = encoded(heartbeat());
        // Position 1 is just behind the opening brace, so the text becomes {"panel":"beta",
        // followed by the usual keys. A key the record does not know is passed over.
        extraKey.insert(1, "\"panel\":\"beta\",");
        QTest::newRow("key of its own") << extraKey << plain << true;

        QTest::newRow("stale") << with([](auto &h) { h.updatedAt = now - 16; }) << plain << false;
        QTest::newRow("from the future") << with([](auto &h) { h.updatedAt = now + 6; }) << plain << false;
        QTest::newRow("answers another challenge")
            << with([](auto &h) { h.challengeID = QStringLiteral("c0c0c0c0-0000-4000-8000-000000000002"); })
            << plain << false;
        QTest::newRow("other instance")
            << with([](auto &h) { h.instanceID = otherInstance; }) << plain << false;
        QTest::newRow("other host") << with([](auto &h) { h.host = LocalConnectorHost::premiere; }) << plain
                                    << false;
        // A capability that does not fit the host voids the whole heartbeat, although an empty
        // list is accepted above.
        QTest::newRow("capability of another host")
            << with([](auto &h) { h.capabilities = {QStringLiteral("needsUserAction")}; }) << plain << false;
        QTest::newRow("empty adapter version")
            << with([](auto &h) { h.adapterVersion.clear(); }) << plain << false;
        QTest::newRow("not JSON") << QByteArray("{\"protocolVersion\":1") << plain << false;
        // Renaming the key leaves valid JSON in which updatedAt is missing, so this row tests the
        // record's required keys and not the parser.
        QTest::newRow("missing key")
            << QByteArray(encoded(heartbeat())).replace("\"updatedAt\"", "\"updated\"") << plain << false;
        QTest::newRow("empty file") << QByteArray() << plain << false;
        QTest::newRow("too large") << QByteArray(65537, ' ') << plain << false;
        // This row and the next carry the same bytes as "live", so the refusal comes from how the
        // file is linked.
        QTest::newRow("symbolic link") << encoded(heartbeat()) << QStringLiteral("symlink") << false;
        QTest::newRow("second hard link") << encoded(heartbeat()) << QStringLiteral("hardlink") << false;
    }

    void heartbeatIsReadOnlyWhenItAnswers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, placement);
        QFETCH(bool, answers);

        Folder folder;
        folder.connect();
        const QString name = QStringLiteral("heartbeat.json");
        if (placement == u"plain") {
            folder.write(name, bytes);
        } else {
            // The bytes go to panel.json, and heartbeat.json becomes a symbolic link to it or a
            // second hard link. In the second case it is a regular file whose link count is 2.
            folder.write(QStringLiteral("panel.json"), bytes);
            const QByteArray from = QFile::encodeName(folder.file(QStringLiteral("panel.json")));
            const QByteArray to = QFile::encodeName(folder.file(name));
            QCOMPARE(placement == u"symlink" ? ::symlink(from.constData(), to.constData())
                                             : ::link(from.constData(), to.constData()),
                     0);
        }

        // keptChallenge still has 20 s left and is therefore kept, which leaves the heartbeat as
        // the only thing that varies.
        const auto reading =
            renewChallengeAndReadHeartbeat(folder.path(), connection(), keptChallenge(), now);
        // A refused heartbeat is no error: the reading succeeds with the challenge and just
        // carries no heartbeat.
        QVERIFY(reading);
        QCOMPARE(reading->challenge, keptChallenge());
        if (answers) {
            QVERIFY(reading->heartbeat);
            // The expected value is decoded and encoded again because decoding drops foreign keys;
            // the raw bytes of the "key of its own" row would not match.
            QCOMPARE(encoded(*reading->heartbeat),
                     encoded(*decodeExchangeRecord<LocalConnectorHeartbeat>(bytes)));
        } else {
            QVERIFY(!reading->heartbeat);
        }
    }

    void renewedChallengeVoidsTheOldHeartbeat()
    {
        Folder folder;
        folder.connect();
        LocalConnectorHeartbeat answer = heartbeat();
        // One second ahead of the clock at now + 9 and exactly current at now + 10. Its age is
        // fine in both calls, so only the changed challenge can void it.
        answer.updatedAt = now + 10;
        folder.write(QStringLiteral("heartbeat.json"), encoded(answer));

        // Ten seconds on, the challenge has 10 s left and is replaced; the answer no longer counts.
        const auto before =
            renewChallengeAndReadHeartbeat(folder.path(), connection(), keptChallenge(), now + 9);
        QVERIFY(before && before->heartbeat);
        // Passes on the challenge returned by the previous call, as a caller has to do from one
        // poll to the next.
        const auto after =
            renewChallengeAndReadHeartbeat(folder.path(), connection(), before->challenge, now + 10);
        QVERIFY(after);
        QVERIFY(after->challenge != keptChallenge());
        QVERIFY(!after->heartbeat);

        // The panel answers the new challenge on its next poll.
        answer.challengeID = after->challenge.challengeID;
        folder.write(QStringLiteral("heartbeat.json"), encoded(answer));
        // At now + 12 the new challenge has 28 s left and is kept, and the answer is 2 s old, so
        // both come back unchanged.
        const auto answered =
            renewChallengeAndReadHeartbeat(folder.path(), connection(), after->challenge, now + 12);
        QVERIFY(answered);
        QCOMPARE(answered->challenge, after->challenge);
        QCOMPARE(answered->heartbeat, std::optional(answer));
    }

    void failedWritesLeaveNoTemporaryBehind()
    {
        // A folder in the target's place makes the rename fail.
        Folder folder;
        folder.connect();
        for (const QString &name : {QStringLiteral("ui.json"), QStringLiteral("challenge.json")}) {
            // The inner folder "kept" lets the test see afterwards that the directory in the way
            // was not cleared out to make room.
            QVERIFY(QDir(folder.path()).mkpath(name + QStringLiteral("/kept")));
        }

        QCOMPARE(writePresentation(folder.path(), connection(), Locale::english).error(),
                 LocalConnectorError::invalidFile);
        QCOMPARE(renewChallengeAndReadHeartbeat(folder.path(), connection(), std::nullopt, now).error(),
                 LocalConnectorError::invalidFile);
        // Just the three entries the test made itself: whatever was written ahead of the failed
        // rename has to be gone again.
        QCOMPARE(folder.entries(),
                 (QStringList{QStringLiteral("challenge.json"), QStringLiteral("connection.json"),
                              QStringLiteral("ui.json")}));
        QVERIFY(QFileInfo(folder.file(QStringLiteral("ui.json/kept"))).isDir());
    }
};

TAVLIN_TEST(ConnectorPresenceTest)

} // namespace connector_presence_test

#include "ConnectorPresenceTest.moc"
