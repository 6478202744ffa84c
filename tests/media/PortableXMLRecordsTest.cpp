/*
 * Drives the file-backed record store on a real temporary directory and checks its results, file
 * modes and errors. The usual pattern is to save a valid record, change the file behind the
 * store's back, then read it through the store. Saving comes first because save() creates the
 * private root that the raw writes need. Errors come in two sorts: broken rules give a
 * ProjectXMLDownloadError, undecodable content a PortableXMLStoreFileError. A last test covers the
 * store that keeps its records in memory.
 */
#include "media/PortableXMLArtifactStore.h"

#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace portable_xml_records_test {

using namespace tavlin;

namespace {

using Kind = ProjectXMLDownloadError::Kind;

const QUuid projectA(QStringLiteral("{6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f}"));
const QUuid projectB(QStringLiteral("{11111111-2222-4333-8444-555555555555}"));

// The file name is derived from the identity, so a record for another project or revision stays
// consistent. No artifact of 1,234 bytes exists: saving a record does not require one.
PortableXMLArtifactRecord validRecord(QUuid project = projectA, qint64 revision = 7)
{
    PortableXMLIdentity identity{project, QUuid(QStringLiteral("{aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee}")),
                                 QUuid(QStringLiteral("{0f0f0f0f-1e1e-4d2d-8c3c-4b4b4b4b4b4b}")), revision};
    return {identity,
            portableXMLArtifactFilename(identity, QStringLiteral("fcpxml")),
            QString(64, u'a'),
            1234,
            QStringLiteral("fcpxml"),
            QStringLiteral("opaque-asset-v1")};
}

// Uses lstat, so a symbolic link reports itself and not its target. The mask drops the file type
// bits and keeps the permissions; -1 for a failed call can never equal a mode.
int modeOf(const QString &path)
{
    // The struct keyword is needed because a function has the same name.
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Returns empty bytes both for an empty file and for one that cannot be opened.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Goes around the store to plant any content. The default mode matches what save() leaves, so a
// later refusal is due to the bytes. A failed QVERIFY here leaves only this helper, and the
// calling test runs on.
void writeRaw(const QString &path, const QByteArray &bytes, int mode = 0600)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    // Setting the mode afterwards makes it exact, whatever the umask gave a new file.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Empty when the error is of the other sort, so comparing the result with a Kind also checks which
// sort was returned.
std::optional<Kind> downloadErrorOf(const PortableXMLStoreError &error)
{
    if (const auto *download = std::get_if<ProjectXMLDownloadError>(&error))
        return download->kind;
    return std::nullopt;
}

QByteArray recordJSON(const PortableXMLArtifactRecord &record)
{
    return *coding::encodeJSON(record);
}

} // namespace

class PortableXMLRecordsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Two levels below the temporary directory, so that save() has to create a parent too, and
    // tests have a place outside the root that init() still clears.
    QString root() const { return m_dir.path() + QStringLiteral("/Tavlin/PortableXML"); }
    // Building a store leaves the disk untouched, and all stores made here share the same root.
    FilePortableXMLArtifactStore store() const
    {
        return FilePortableXMLArtifactStore(QUrl::fromLocalFile(root()));
    }
    QString recordPath(QUuid project = projectA) const
    {
        return root() + u'/' + portableXMLRecordFilename(project);
    }

private slots:
    // Qt Test calls this before each test function and each data row. Rows that expect no root to
    // exist depend on it, as the temporary directory itself lives as long as the test object.
    void init() { QDir(m_dir.path() + QStringLiteral("/Tavlin")).removeRecursively(); }

    // The names are written out in full because files on disk carry them: a changed rule would
    // stop matching what is already stored.
    void namesFollowTheRule()
    {
        const auto record = validRecord();
        QCOMPARE(record.filename,
                 QStringLiteral("portable-xml-6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f-aaaaaaaa-bbbb-4ccc-"
                                "8ddd-eeeeeeeeeeee-0f0f0f0f-1e1e-4d2d-8c3c-4b4b4b4b4b4b-r7-fcpxml.xml"));
        // The name lowers the dialect by itself, although a record whose dialect field has
        // capitals is refused.
        QVERIFY(portableXMLArtifactFilename(record.identity, QStringLiteral("XMEML"))
                    .endsWith(QStringLiteral("-4b4b4b4b4b4b-r7-xmeml.xml")));
        QCOMPARE(portableXMLRecordFilename(projectA),
                 QStringLiteral("portable-xml-6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f.json"));
    }

    void missingRootReadsNothingAndSaveCreatesIt()
    {
        auto files = store();
        const auto none = files.record(projectA);
        // A missing record is a success holding an empty optional, not an error.
        QVERIFY(none && !*none);
        // Reading must not create directories; only saving does.
        QVERIFY(!QFileInfo::exists(m_dir.path() + QStringLiteral("/Tavlin")));

        QVERIFY(files.save(validRecord()));
        QCOMPARE(modeOf(root()), 0700);
        QCOMPARE(modeOf(recordPath()), 0600);
        QCOMPARE(files.record(projectA).value(), std::optional(validRecord()));
        // The document: camel-case keys, upper-case UUID text, no version field.
        const QByteArray json = readAll(recordPath());
        QVERIFY(json.contains("\"materialRevision\":7"));
        // The JSON holds ids in upper case while file names use lower case.
        QVERIFY(json.contains("6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F"));
        QVERIFY(!json.contains("version"));

        auto replacement = validRecord(projectA, 8);
        replacement.filename = portableXMLArtifactFilename(replacement.identity, QStringLiteral("fcpxml"));
        QVERIFY(files.save(replacement));
        QCOMPARE(files.record(projectA).value(), std::optional(replacement));
        // The record's name has no revision in it, so revision 8 replaces revision 7. Hidden
        // entries are counted too, which would reveal a leftover temporary file.
        QCOMPARE(QDir(root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
    }

    void looseRootIsReportedUntilASaveTightensIt()
    {
        auto files = store();
        QVERIFY(files.save(validRecord()));
        QCOMPARE(::chmod(QFile::encodeName(root()).constData(), 0755), 0);
        QCOMPARE(downloadErrorOf(files.record(projectA).error()), Kind::destinationNotPrivate);
        // The failed read only reports the loose mode and leaves it as it was; the save below is
        // what makes the root readable to the store again.
        QCOMPARE(modeOf(root()), 0755);
        QVERIFY(files.save(validRecord()));
        QVERIFY(files.record(projectA).value());
    }

    void unsafeRecordFilesAreRefusedAndKept_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("expected");
        QTest::newRow("second hard link") << "link" << int(Kind::destinationNotPrivate);
        QTest::newRow("mode 0644") << "mode" << int(Kind::destinationNotPrivate);
        QTest::newRow("symbolic link") << "symlink" << int(Kind::destinationNotPrivate);
        QTest::newRow("empty") << "empty" << int(Kind::destinationNotPrivate);
        // Blanks are not JSON either, so responseTooLarge shows that the size is judged before any
        // decoding.
        QTest::newRow("70,000 bytes") << "large" << int(Kind::responseTooLarge);
    }

    void unsafeRecordFilesAreRefusedAndKept()
    {
        QFETCH(QString, damage);
        QFETCH(int, expected);
        auto files = store();
        QVERIFY(files.save(validRecord()));
        const QString path = recordPath();
        // Outside the root but on the same file system, which a hard link requires.
        const QString elsewhere = m_dir.path() + QStringLiteral("/Tavlin/elsewhere.json");
        QFile::remove(elsewhere);
        if (damage == "link") {
            QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(elsewhere).constData()),
                     0);
        } else if (damage == "mode") {
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        } else if (damage == "symlink") {
            // Moving the real record first keeps its content and mode intact behind the link, so
            // the link itself is the only thing to refuse.
            QVERIFY(QFile::rename(path, elsewhere));
            QVERIFY(QFile::link(elsewhere, path));
        } else if (damage == "empty") {
            // The mode stays 0600, leaving emptiness as the only difference.
            writeRaw(path, {});
        } else {
            writeRaw(path, QByteArray(70'000, ' '));
        }
        // For the symbolic link row this reads through to the target, so the later comparison
        // covers the moved file.
        const QByteArray before = readAll(path);
        QCOMPARE(downloadErrorOf(files.record(projectA).error()), Kind(expected));
        QCOMPARE(readAll(path), before);
    }

    // Each refused row breaks one rule of an otherwise valid record.
    void brokenRulesAreRefusedByReadAndSave_data()
    {
        QTest::addColumn<PortableXMLArtifactRecord>("record");
        QTest::addColumn<bool>("valid");
        auto record = validRecord();
        QTest::newRow("valid") << record << true;
        // A record must already hold the lowered digest; capitals are tolerated only in a server
        // reply.
        record.sha256 = QString(64, u'A');
        QTest::newRow("upper-case digest") << record << false;
        record = validRecord();
        record.sha256 = QString(63, u'a');
        QTest::newRow("short digest") << record << false;
        record = validRecord();
        record.dialect = QStringLiteral("FCPXML");
        QTest::newRow("upper-case dialect") << record << false;
        record = validRecord();
        // Skips back over ".xml" to the last letter of the dialect, so the name ends in
        // "fcpxmX.xml".
        record.filename[record.filename.size() - 5] = u'X';
        QTest::newRow("file name off by one letter") << record << false;
        record = validRecord();
        record.filename = QStringLiteral("../") + record.filename;
        QTest::newRow("file name outside the root") << record << false;
        // The file name is built from the same -1 and therefore agrees with it, leaving the
        // revision as the only broken rule.
        record = validRecord(projectA, -1);
        QTest::newRow("revision -1") << record << false;
        record = validRecord();
        record.sizeBytes = 0;
        QTest::newRow("size 0") << record << false;
        record.sizeBytes = 268'435'457;
        QTest::newRow("size above 256 MiB") << record << false;
        // Only the size differs from the row before: 268,435,456 is the largest accepted value.
        record.sizeBytes = 268'435'456;
        QTest::newRow("size of 256 MiB") << record << true;
        record = validRecord();
        record.locatorPolicy = QStringLiteral("Opaque-Asset-V1");
        QTest::newRow("policy in another case") << record << false;
    }

    void brokenRulesAreRefusedByReadAndSave()
    {
        QFETCH(PortableXMLArtifactRecord, record);
        QFETCH(bool, valid);
        auto files = store();
        const auto saved = files.save(record);
        QCOMPARE(bool(saved), valid);
        if (!valid) {
            QCOMPARE(downloadErrorOf(saved.error()), Kind::invalidMetadata);
            // The rules are checked before anything is created, so a refused save leaves no root
            // behind.
            QVERIFY(!QFileInfo::exists(root()));
            // A valid save makes the private root and file, then the bad record overwrites it
            // directly. This tests that reading applies the rules on its own and does not rely on
            // save() having done so.
            QVERIFY(files.save(validRecord()));
            writeRaw(recordPath(), recordJSON(record));
        }
        const auto read = files.record(projectA);
        QCOMPARE(bool(read), valid);
        if (!valid)
            QCOMPARE(downloadErrorOf(read.error()), Kind::invalidMetadata);
    }

    void recordsDecodeStrictly_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        const QByteArray valid = recordJSON(validRecord());
        QTest::newRow("unknown key ignored")
            << QByteArray(valid).replace("{\"dialect\"", "{\"extra\":1,\"dialect\"") << true;
        QTest::newRow("lower-case UUIDs") << QByteArray(valid).replace("6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F",
                                                                       "6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f")
                                          << true;
        // Renaming the key makes it both unknown and missing. Unknown keys are ignored, so the
        // missing one causes the failure.
        QTest::newRow("missing key") << QByteArray(valid).replace("\"locatorPolicy\"", "\"policy\"") << false;
        QTest::newRow("size as text")
            << QByteArray(valid).replace("\"sizeBytes\":1234", "\"sizeBytes\":\"1234\"") << false;
        QTest::newRow("revision as fraction")
            << QByteArray(valid).replace("\"materialRevision\":7", "\"materialRevision\":7.5") << false;
        QTest::newRow("not an object") << QByteArray("[1]") << false;
        QTest::newRow("not JSON") << QByteArray("{\"identity\":") << false;
    }

    void recordsDecodeStrictly()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        // The unknown-key row inserts its text by searching for this exact start. If the key order
        // changed, the replacement would do nothing and the row would pass without testing
        // anything.
        QVERIFY(recordJSON(validRecord()).contains("{\"dialect\""));
        auto files = store();
        QVERIFY(files.save(validRecord()));
        writeRaw(recordPath(), json);
        const auto read = files.record(projectA);
        QCOMPARE(bool(read), decodes);
        if (decodes)
            QCOMPARE(read->value(), validRecord());
        else
            QVERIFY(std::holds_alternative<PortableXMLStoreFileError>(read.error()));
    }

    void recordOfAnotherProjectIsRefused()
    {
        auto files = store();
        QVERIFY(files.save(validRecord(projectB)));
        // The content is a valid record of project B under the name of project A, so only
        // comparing the stored project with the requested one can catch it.
        QVERIFY(QFile::rename(recordPath(projectB), recordPath(projectA)));
        QCOMPARE(downloadErrorOf(files.record(projectA).error()), Kind::invalidMetadata);
    }

    void removingTakesTheArtifactUnlessTheRecordIsUnreadable()
    {
        auto files = store();
        const auto record = validRecord();
        const QString artifact = root() + u'/' + record.filename;
        // Nothing has been saved yet, not even the root: removing an absent record succeeds.
        QVERIFY(files.removeRecord(projectA));

        QVERIFY(files.save(record));
        writeRaw(artifact, "<fcpxml/>");
        QVERIFY(files.removeRecord(projectA));
        QVERIFY(!QFileInfo::exists(recordPath()));
        QVERIFY(!QFileInfo::exists(artifact));

        QVERIFY(files.save(record));
        writeRaw(artifact, "<fcpxml/>");
        // The artifact's name is known only from the record. Once that is unreadable, the record
        // still goes but the artifact stays.
        writeRaw(recordPath(), "{corrupt");
        QVERIFY(files.removeRecord(projectA));
        QVERIFY(!QFileInfo::exists(recordPath()));
        QVERIFY(QFileInfo::exists(artifact));
    }

    void volatileStoreKeysByProject()
    {
        VolatilePortableXMLArtifactStore memory;
        QVERIFY(memory.save(validRecord(projectB)));
        // An unknown project gives an empty optional, as in the file store, even while another
        // project has a record.
        QVERIFY(!memory.record(projectA).value());
        QCOMPARE(memory.record(projectB).value(), std::optional(validRecord(projectB)));
        QVERIFY(memory.removeRecord(projectB));
        QVERIFY(!memory.record(projectB).value());
    }
};

TAVLIN_TEST(PortableXMLRecordsTest)

} // namespace portable_xml_records_test

#include "PortableXMLRecordsTest.moc"
