/*
 * Checks how upload receipts are kept, one per project, in a file and in memory. A receipt is
 * saved through a store and compared both as raw file text and as read back; other cases put text
 * of their own in the file and expect either a receipt or one of two errors. invalidData stands
 * for content that is refused, persistenceFailed for a file or folder in the wrong state, and no
 * file at all gives an empty result without an error. Each test works in its own temporary folder
 * or memory store, so the tests share nothing but constants.
 */
#include "media/ProjectXMLUploadReceiptStore.h"
#include "media/PrivateFiles.h"

#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace project_xml_upload_receipt_store_test {

using namespace tavlin;

namespace {

using Error = ProjectXMLUploadReceiptStoreError;
using Read = ProjectXMLUploadReceiptStore::Result<std::optional<ProjectXMLUploadReceipt>>;

// Three different digits, so that a digest ending up in the wrong field changes the result; 64
// characters is the length of a SHA-256 digest in hex.
const QString digestA = QString(64, u'a');
const QString digestB = QString(64, u'b');
const QString digestC = QString(64, u'c');

// Schema 1 carries one digest; the input and storage digests stay unset.
ProjectXMLUploadReceipt schema1(QUuid projectID)
{
    return {1, projectID, QUuid::createUuid(), digestA, std::nullopt, std::nullopt};
}

// Schema 2 needs all three digests: sha256 is digestA, inputSHA256 digestB and serverStorageSHA256
// digestC.
ProjectXMLUploadReceipt schema2(QUuid projectID)
{
    return {2, projectID, QUuid::createUuid(), digestA, digestB, digestC};
}

// The members are built in this order, and store takes root's path, so root has to stay above it.
// The folder and all in it go when the fixture does.
struct Fixture
{
    QTemporaryDir root;
    QUuid projectID = QUuid::createUuid();
    FileProjectXMLUploadReceiptStore store{root.path()};

    QString folder() const { return QFileInfo(store.receiptFilePath(projectID)).path(); }

    QByteArray fileBytes() const
    {
        QFile file(store.receiptFilePath(projectID));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Writes the file as the private-file rules want it, bypassing the store's checks.
    bool writeFile(const QByteArray &bytes) const
    {
        // The folder has to exist before the file is written into it; && stops at the first
        // failure.
        return ensurePrivateDirectory(folder(), root.path()) &&
               writePrivateFileAtomically(bytes, store.receiptFilePath(projectID), folder());
    }

    QString uuid(QUuid id) const { return id.toString(QUuid::WithoutBraces); }
};

} // namespace

class ProjectXMLUploadReceiptStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void writesSortedCompactDocumentsAndReadsThemBack()
    {
        Fixture f;
        const ProjectXMLUploadReceipt first = schema1(f.projectID);
        QVERIFY(f.store.save(first));
        const QString upperFile = first.fileID.toString(QUuid::WithoutBraces).toUpper();
        const QString upperProject = f.projectID.toString(QUuid::WithoutBraces).toUpper();
        // Comparing the whole text pins down the alphabetical order of the keys, the lack of white
        // space and the upper-case UUIDs.
        QCOMPARE(QString::fromUtf8(f.fileBytes()),
                 QStringLiteral(
                     "{\"file_id\":\"%1\",\"project_id\":\"%2\",\"schema_version\":1,\"sha256\":\"%3\"}")
                     .arg(upperFile, upperProject, digestA));
        QCOMPARE(f.store.receipt(f.projectID), Read(first));

        const ProjectXMLUploadReceipt second = schema2(f.projectID);
        // Saving again for the same project replaces the first receipt.
        QVERIFY(f.store.save(second));
        QCOMPARE(QString::fromUtf8(f.fileBytes()),
                 QStringLiteral("{\"file_id\":\"%1\",\"input_sha256\":\"%2\",\"project_id\":\"%3\","
                                "\"schema_version\":2,\"server_storage_sha256\":\"%4\",\"sha256\":\"%5\"}")
                     .arg(second.fileID.toString(QUuid::WithoutBraces).toUpper(), digestB, upperProject,
                          digestC, digestA));
        QCOMPARE(f.store.receipt(f.projectID), Read(second));

        // The folders were created owner-only on the way.
        struct stat info
        {
        };
        QCOMPARE(
            ::lstat(QFile::encodeName(f.root.filePath(QStringLiteral("Tavlin/Projects"))).constData(), &info),
            0);
        // The mask drops the file type bits that st_mode also holds, leaving the permissions.
        QCOMPARE(int(info.st_mode & 0777), 0700);
        // The folder name has the UUID in lower case, unlike the text in the file.
        QVERIFY(f.folder().endsWith(f.projectID.toString(QUuid::WithoutBraces).toLower()));
    }

    void readsFiles_data()
    {
        QTest::addColumn<QString>("document"); // {P}: the project, {F}: a file, {A} {B} {C}: digests
        QTest::addColumn<int>("schema");       // 0: refused as invalidData

        QTest::newRow("no schema version is schema 1")
            << QStringLiteral("{\"project_id\":\"{P}\",\"file_id\":\"{F}\",\"sha256\":\"{A}\"}") << 1;
        // {A} and {B} are filled in here in upper case, so readsFiles finds only {C} left to
        // replace among the digests. The unknown key extra must not matter either.
        QTest::newRow("upper-case digests are lower-cased")
            << QStringLiteral("{\"project_id\":\"{P}\",\"file_id\":\"{F}\",\"schema_version\":2,"
                              "\"sha256\":\"{A}\",\"input_sha256\":\"{B}\",\"server_storage_sha256\":\"{C}\","
                              "\"extra\":true}")
                   .replace(QStringLiteral("{A}"), digestA.toUpper())
                   .replace(QStringLiteral("{B}"), digestB.toUpper())
            << 2;
        QTest::newRow("schema 3")
            << QStringLiteral(
                   "{\"project_id\":\"{P}\",\"file_id\":\"{F}\",\"schema_version\":3,\"sha256\":\"{A}\"}")
            << 0;
        QTest::newRow("schema 2 without storage digest")
            << QStringLiteral("{\"project_id\":\"{P}\",\"file_id\":\"{F}\",\"schema_version\":2,"
                              "\"sha256\":\"{A}\",\"input_sha256\":\"{B}\"}")
            << 0;
        QTest::newRow("schema version as text")
            << QStringLiteral(
                   "{\"project_id\":\"{P}\",\"file_id\":\"{F}\",\"schema_version\":\"1\",\"sha256\":\"{A}\"}")
            << 0;
        QTest::newRow("missing sha256")
            << QStringLiteral("{\"project_id\":\"{P}\",\"file_id\":\"{F}\"}") << 0;
        QTest::newRow("short sha256")
            << QStringLiteral("{\"project_id\":\"{P}\",\"file_id\":\"{F}\",\"sha256\":\"abc\"}") << 0;
        QTest::newRow("missing file id")
            << QStringLiteral("{\"project_id\":\"{P}\",\"sha256\":\"{A}\"}") << 0;
        // Replacing {P} inside {{P}} leaves one pair of braces round the UUID, a form QUuid itself
        // would parse but the store must refuse.
        QTest::newRow("braced project id")
            << QStringLiteral("{\"project_id\":\"{{P}}\",\"file_id\":\"{F}\",\"sha256\":\"{A}\"}") << 0;
        QTest::newRow("not JSON") << QStringLiteral("{\"project_id\":") << 0;
        // A well-formed receipt, refused only because its project_id is not the project it is read
        // for.
        QTest::newRow("another project's receipt")
            << QStringLiteral("{\"project_id\":\"%1\",\"file_id\":\"{F}\",\"sha256\":\"{A}\"}")
                   .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))
            << 0;
    }

    void readsFiles()
    {
        QFETCH(QString, document);
        QFETCH(int, schema);
        Fixture f;
        const QUuid fileID = QUuid::createUuid();
        document.replace(QStringLiteral("{P}"), f.uuid(f.projectID).toUpper())
            .replace(QStringLiteral("{F}"), f.uuid(fileID))
            .replace(QStringLiteral("{A}"), digestA)
            .replace(QStringLiteral("{B}"), digestB)
            .replace(QStringLiteral("{C}"), digestC);
        QVERIFY(f.writeFile(document.toUtf8()));

        const Read read = f.store.receipt(f.projectID);
        // Schema 0 is no version but marks the rows that must fail.
        if (schema == 0) {
            QCOMPARE(read, Read(std::unexpected(Error::invalidData)));
            return;
        }
        QVERIFY(read && *read);
        const ProjectXMLUploadReceipt &receipt = **read;
        QCOMPARE(receipt.schemaVersion, std::int64_t(schema));
        QCOMPARE(receipt.projectID, f.projectID);
        QCOMPARE(receipt.fileID, fileID);
        // digestA is lower case, so this also proves the conversion in the upper-case row.
        QCOMPARE(receipt.sha256, digestA);
        QVERIFY(receipt.isValid());
    }

    void sizeAndFileStateDecideBeforeDecoding()
    {
        Fixture f;
        QCOMPARE(f.store.receipt(f.projectID), Read(std::nullopt)); // no folder at all

        QByteArray valid = encodeProjectXMLUploadReceipt(schema1(f.projectID));
        // JSON allows trailing spaces, so the text padded to 4097 bytes still decodes and its size
        // alone is the reason for the refusal. One space less, 4096 bytes, is accepted below.
        valid.append(QByteArray(4097 - valid.size(), ' '));
        QVERIFY(f.writeFile(valid));
        QCOMPARE(f.store.receipt(f.projectID), Read(std::unexpected(Error::invalidData)));

        QVERIFY(f.writeFile(valid.left(4096)));
        QVERIFY(f.store.receipt(f.projectID).value());

        // An empty file counts as a failure of storage, neither as a missing receipt nor as
        // invalid data.
        QVERIFY(f.writeFile(QByteArray()));
        QCOMPARE(f.store.receipt(f.projectID), Read(std::unexpected(Error::persistenceFailed)));

        // Good content goes back first, so the group's read permission is all that can cause the
        // error.
        QVERIFY(f.writeFile(encodeProjectXMLUploadReceipt(schema1(f.projectID))));
        QVERIFY(QFile::setPermissions(f.store.receiptFilePath(f.projectID),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QCOMPARE(f.store.receipt(f.projectID), Read(std::unexpected(Error::persistenceFailed)));
    }

    void savingRefusesInvalidReceiptsAndKeepsTheFile()
    {
        Fixture f;
        const ProjectXMLUploadReceipt kept = schema1(f.projectID);
        QVERIFY(f.store.save(kept));
        const QByteArray before = f.fileBytes();

        // Three ways to be invalid: an upper-case digest, which reading would convert but saving
        // does not; schema 2 without its storage digest; and an unknown schema version.
        ProjectXMLUploadReceipt upper = schema2(f.projectID);
        upper.inputSHA256 = digestB.toUpper();
        ProjectXMLUploadReceipt incomplete = schema2(f.projectID);
        incomplete.serverStorageSHA256.reset();
        ProjectXMLUploadReceipt schema3 = schema1(f.projectID);
        schema3.schemaVersion = 3;
        for (const ProjectXMLUploadReceipt &refused : {upper, incomplete, schema3}) {
            QCOMPARE(f.store.save(refused),
                     ProjectXMLUploadReceiptStore::Result<void>(std::unexpected(Error::invalidData)));
            // The memory store must refuse the same receipts as the file store.
            VolatileProjectXMLUploadReceiptStore memory;
            QCOMPARE(memory.save(refused),
                     ProjectXMLUploadReceiptStore::Result<void>(std::unexpected(Error::invalidData)));
        }
        QCOMPARE(f.fileBytes(), before);

        // The folder turned into something else: the write fails, nothing changes.
        QVERIFY(QFile::setPermissions(f.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther));
        // Mode 0705 still lets the owner write, so the access given to others is what makes both
        // the save and the probe fail.
        QCOMPARE(f.store.save(schema2(f.projectID)),
                 ProjectXMLUploadReceiptStore::Result<void>(std::unexpected(Error::persistenceFailed)));
        QCOMPARE(f.store.checkWritable(f.projectID),
                 ProjectXMLUploadReceiptStore::Result<void>(std::unexpected(Error::persistenceFailed)));
        QVERIFY(QFile::setPermissions(f.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(f.fileBytes(), before);
    }

    void probeLeavesOnlyTheFolder()
    {
        Fixture f;
        // Probing creates the folder when it is missing, as it is here.
        QVERIFY(f.store.checkWritable(f.projectID));
        QVERIFY(QFileInfo(f.folder()).isDir());
        // Hidden entries are listed too, since a temporary with a leading dot would otherwise go
        // unnoticed.
        QCOMPARE(QDir(f.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());

        const ProjectXMLUploadReceipt stored = schema1(f.projectID);
        QVERIFY(f.store.save(stored));
        QVERIFY(f.store.checkWritable(f.projectID));
        QCOMPARE(QDir(f.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("xml-upload-receipt.json")});
        QCOMPARE(f.store.receipt(f.projectID), Read(stored));
    }

    void volatileStoreKeepsOnePerProject()
    {
        VolatileProjectXMLUploadReceiptStore store;
        const QUuid projectID = QUuid::createUuid();
        // A project without a receipt gives an empty value, not an error, as with the file store.
        QCOMPARE(store.receipt(projectID), Read(std::nullopt));
        QVERIFY(store.checkWritable(projectID));
        const ProjectXMLUploadReceipt first = schema1(projectID);
        const ProjectXMLUploadReceipt second = schema2(projectID);
        QVERIFY(store.save(first));
        QVERIFY(store.save(second));
        QCOMPARE(store.receipt(projectID), Read(second));
        QCOMPARE(store.receipt(QUuid::createUuid()), Read(std::nullopt));
    }
};

TAVLIN_TEST(ProjectXMLUploadReceiptStoreTest)

} // namespace project_xml_upload_receipt_store_test

#include "ProjectXMLUploadReceiptStoreTest.moc"
