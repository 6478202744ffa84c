/*
 * Runs the receipt store against a real temporary folder and checks its answers as well as what it
 * leaves on disk. init prepares a fresh folder path, a test plants files, links or locks there,
 * and helpers read the JSON and the modes directly, so the store's reader is not what confirms its
 * writer. Store calls are coroutine tasks: run and failure block until one finishes and return its
 * value or its error. The last two tests leave tasks pending on purpose, to show that the lock
 * file serialises separate stores on one folder.
 */
#include "content/FileAudioTranscriptReviewReceiptStore.h"
#include "support/TestRegistry.h"

#include "ReceiptStoreTestSupport.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace file_audio_transcript_review_receipt_store_test {

using namespace tavlin;

namespace {

using namespace tavlin::test::receipts;
using Store = FileAudioTranscriptReviewReceiptStore;

// The failures of all four operations, in their order.
QList<std::optional<Error>> failuresOfEveryOperation(Store &store)
{
    // This id was not recorded, so the consume is bound to fail. On a sound file a stale id gives
    // receiptChanged; the callers expect corruptData or unavailable, which shows that the storage
    // is checked before the ids are compared.
    const Receipt any{project, fileA, QUuid::createUuid()};
    // A braced list is evaluated left to right and failure waits for its task, so one operation
    // ends before the next starts. A success appears as an empty optional.
    return {failure(store.receipt(project, fileA)), failure(store.hasReceipt(project)),
            failure(store.recordReceipt(project, fileB)), failure(store.consumeReceipt(any))};
}

const QByteArray malformedJSON = R"({"version": 1, "receipts": [)";
const QByteArray versionAsText = R"({"version": "1", "receipts": []})";
const QByteArray noReceipts = R"({"version": 1})";

QString text(QUuid uuid)
{
    return uuid.toString(QUuid::WithoutBraces);
}

QJsonObject receiptObject(const Receipt &receipt)
{
    return {{QStringLiteral("projectID"), text(receipt.projectID)},
            {QStringLiteral("fileID"), text(receipt.fileID)},
            {QStringLiteral("id"), text(receipt.id)}};
}

// Builds the file without the store, so a test can plant lists the store would refuse, such as two
// receipts for one pair.
QByteArray envelope(const QJsonArray &receipts, int version = 1)
{
    return QJsonDocument(
               QJsonObject{{QStringLiteral("version"), version}, {QStringLiteral("receipts"), receipts}})
        .toJson();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates what was there. The bytes may still be buffered when the count is compared;
// they are flushed when file is destroyed on return.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The receipts of the file as stored, in list order.
QList<Receipt> storedReceipts(const QString &path)
{
    const QJsonObject root = QJsonDocument::fromJson(contents(path)).object();
    // Text that does not parse gives an empty object, whose version is undefined and so differs
    // from 1. Such a file reads as an empty list here, without an error.
    if (root.value(QStringLiteral("version")) != QJsonValue(1))
        return {};
    QList<Receipt> receipts;
    for (const QJsonValue &value : root.value(QStringLiteral("receipts")).toArray()) {
        const QJsonObject object = value.toObject();
        receipts.append({QUuid::fromString(object.value(QStringLiteral("projectID")).toString()),
                         QUuid::fromString(object.value(QStringLiteral("fileID")).toString()),
                         QUuid::fromString(object.value(QStringLiteral("id")).toString())});
    }
    return receipts;
}

// lstat looks at a link itself, not at its target. The mask drops the file type and keeps the
// permission bits; a failed call gives 0, which matches none of the expected modes.
unsigned mode(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Hidden and system entries are included so that a leftover temporary file shows up. Sorting by
// name allows comparison with a fixed list.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The store and the list are taken by value because the coroutine frame must own them across the
// awaits. failures is a plain pointer, so the counter has to outlive the task.
QCoro::Task<void> recordAll(std::shared_ptr<Store> store, QList<QUuid> files, int *failures)
{
    for (const QUuid &file : files) {
        const auto recorded = co_await store->recordReceipt(project, file);
        if (!recorded)
            ++*failures;
    }
}

// The flag is set once the recording has ended, whether or not it succeeded, so the caller must
// look at the file for the outcome.
QCoro::Task<void> recordAndFlag(std::shared_ptr<Store> store, bool *done)
{
    co_await store->recordReceipt(project, fileA);
    *done = true;
}

} // namespace

class FileAudioTranscriptReviewReceiptStoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_temporary;
    QString m_folder;
    QString m_file;

    QString path(const QString &name) const { return QDir(m_folder).filePath(name); }

private Q_SLOTS:
    // Qt Test calls this before each test function and data row. Replacing the QTemporaryDir
    // deletes the previous folder with its files.
    void init()
    {
        m_temporary = std::make_unique<QTemporaryDir>();
        QVERIFY(m_temporary->isValid());
        m_folder = m_temporary->filePath(QStringLiteral("Tavlin/TranscriptReviews"));
        m_file = path(QStringLiteral("receipts.json"));
    }

    void readingAnEmptyFolderCreatesOnlyTheFolderAndTheLock()
    {
        Store store(m_folder);
        // A read is enough to create the folders and the lock, but not receipts.json: a missing
        // file stands for an empty list.
        QCOMPARE(run(store.receipt(project, fileA)), std::optional<Receipt>());
        QCOMPARE(run(store.hasReceipt(project)), false);
        QCOMPARE(entries(m_folder), QStringList{QStringLiteral("receipts.lock")});
        QCOMPARE(mode(m_folder), 0700u);
        QCOMPARE(mode(m_temporary->filePath(QStringLiteral("Tavlin"))), 0700u);
        QCOMPARE(mode(path(QStringLiteral("receipts.lock"))), 0600u);

        const Receipt recorded = run(store.recordReceipt(project, fileA));
        QCOMPARE(storedReceipts(m_file), QList<Receipt>{recorded});
        QCOMPARE(entries(m_folder),
                 (QStringList{QStringLiteral("receipts.json"), QStringLiteral("receipts.lock")}));
    }

    void anExistingFolderKeepsItsMode()
    {
        QVERIFY(QDir().mkpath(m_folder));
        // The mode is set explicitly because the one from mkpath depends on the umask. 0750
        // differs from the 0700 of folders the store creates.
        QVERIFY(::chmod(QFile::encodeName(m_folder).constData(), 0750) == 0);
        Store store(m_folder);
        run(store.recordReceipt(project, fileA));
        QCOMPARE(mode(m_folder), 0750u);
    }

    void recordingReplacesTheFilesReceiptAtTheEnd()
    {
        Store store(m_folder);
        const Receipt firstA = run(store.recordReceipt(project, fileA));
        const Receipt b = run(store.recordReceipt(project, fileB));
        // The list goes from [firstA, b] to [b, secondA]: the old receipt of the pair is removed
        // and the new one appended, so a pair has one entry.
        const Receipt secondA = run(store.recordReceipt(project, fileA));
        const Receipt other = run(store.recordReceipt(otherProject, fileA));

        QVERIFY(secondA.id != firstA.id);
        QCOMPARE(storedReceipts(m_file), (QList<Receipt>{b, secondA, other}));

        // Nothing is cached: a second store on the folder sees the same list.
        Store again(m_folder);
        QCOMPARE(run(again.receipt(project, fileA)), std::optional(secondA));
        QCOMPARE(run(again.receipt(otherProject, fileB)), std::optional<Receipt>());
    }

    void consumingTakesOnlyTheCurrentReceipt()
    {
        Store store(m_folder);
        const Receipt older = run(store.recordReceipt(project, fileA));
        const Receipt b = run(store.recordReceipt(project, fileB));
        const Receipt current = run(store.recordReceipt(project, fileA));
        const Receipt other = run(store.recordReceipt(otherProject, fileB));

        const QByteArray before = contents(m_file);
        // older and current agree in project and file, so the id alone decides. The refused call
        // must leave the bytes as they were.
        QCOMPARE(failure(store.consumeReceipt(older)), Error::receiptChanged);
        QCOMPARE(contents(m_file), before);

        run(store.consumeReceipt(current));
        QCOMPARE(storedReceipts(m_file), (QList<Receipt>{b, other}));
        QCOMPARE(run(store.receipt(project, fileA)), std::optional<Receipt>());
        QCOMPARE(run(store.hasReceipt(project)), true);
        run(store.consumeReceipt(b));
        QCOMPARE(run(store.hasReceipt(project)), false);
        QCOMPARE(run(store.hasReceipt(otherProject)), true);
    }

    void extraKeysAreReadAndDroppedByTheNextWrite()
    {
        const Receipt stored{project, fileA, QUuid::createUuid()};
        QJsonObject object = receiptObject(stored);
        object.insert(QStringLiteral("note"), QStringLiteral("kept until rewritten"));
        QVERIFY(QDir().mkpath(m_folder));
        // Upper-case UUIDs read the same as lower-case ones.
        object.insert(QStringLiteral("id"), text(stored.id).toUpper());
        QVERIFY(writeFile(m_file, envelope(QJsonArray{object})));

        Store store(m_folder);
        QCOMPARE(run(store.receipt(project, fileA)), std::optional(stored));
        run(store.recordReceipt(project, fileB));
        QVERIFY(!contents(m_file).contains("note"));
        QCOMPARE(storedReceipts(m_file).first(), stored);
    }

    void damagedFilesFailEveryOperation_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const Receipt a{project, fileA, QUuid::createUuid()};
        const Receipt b{project, fileB, QUuid::createUuid()};
        QJsonObject withoutID = receiptObject(a);
        withoutID.remove(QStringLiteral("id"));
        QJsonObject badUUID = receiptObject(a);
        // QUuid::fromString accepts braces, so a store that relied on it alone would take this row
        // as valid.
        badUUID.insert(QStringLiteral("fileID"), QStringLiteral("{") + text(fileA) + QStringLiteral("}"));

        QTest::newRow("version 2") << envelope(QJsonArray{receiptObject(a)}, 2);
        QTest::newRow("zero bytes") << QByteArray();
        QTest::newRow("two receipts for one pair")
            << envelope(QJsonArray{receiptObject(a), receiptObject({project, fileA, QUuid::createUuid()})});
        // Here two pairs share an id, while the row above gives one pair two ids. A sound file has
        // neither.
        QTest::newRow("two receipts with one id")
            << envelope(QJsonArray{receiptObject(a), receiptObject({project, fileB, a.id})});
        QTest::newRow("malformed JSON") << malformedJSON;
        QTest::newRow("version as text") << versionAsText;
        QTest::newRow("no receipts") << noReceipts;
        // The sound receipt comes first, so one bad entry must condemn the whole file.
        QTest::newRow("a receipt without id") << envelope(QJsonArray{receiptObject(b), withoutID});
        QTest::newRow("a UUID in braces") << envelope(QJsonArray{badUUID});
        QTest::newRow("an array") << QByteArray("[]");
    }

    void damagedFilesFailEveryOperation()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(writeFile(m_file, bytes));
        Store store(m_folder);
        const QList<std::optional<Error>> expected(4, Error::corruptData);
        QCOMPARE(failuresOfEveryOperation(store), expected);
        // Recording fails as well and must not replace the damaged file with a fresh list.
        QCOMPARE(contents(m_file), bytes);
        QCOMPARE(entries(m_folder),
                 (QStringList{QStringLiteral("receipts.json"), QStringLiteral("receipts.lock")}));
    }

    void aFolderNamedLikeTheFileIsDamage()
    {
        QVERIFY(QDir().mkpath(m_file));
        Store store(m_folder);
        const QList<std::optional<Error>> expected(4, Error::corruptData);
        QCOMPARE(failuresOfEveryOperation(store), expected);
        QVERIFY(QFileInfo(m_file).isDir());
        QCOMPARE(entries(m_file), QStringList());
    }

    void symbolicLinksAreRefused_data()
    {
        QTest::addColumn<QString>("linked");
        QTest::newRow("receipts.json") << QStringLiteral("receipts.json");
        QTest::newRow("receipts.lock") << QStringLiteral("receipts.lock");
        QTest::newRow("the folder") << QString();
    }

    void symbolicLinksAreRefused()
    {
        QFETCH(QString, linked);
        // A sound store elsewhere, which the link points into.
        const QString elsewhere = m_temporary->filePath(QStringLiteral("elsewhere"));
        Store real(elsewhere);
        run(real.recordReceipt(project, fileA));
        const QByteArray before = contents(QDir(elsewhere).filePath(QStringLiteral("receipts.json")));

        if (linked.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(m_folder).path()));
            QVERIFY(QFile::link(elsewhere, m_folder));
        } else {
            QVERIFY(QDir().mkpath(m_folder));
            QVERIFY(QFile::link(QDir(elsewhere).filePath(linked), path(linked)));
        }
        Store store(m_folder);
        const QList<std::optional<Error>> expected(4, Error::unavailable);
        QCOMPARE(failuresOfEveryOperation(store), expected);
        QCOMPARE(contents(QDir(elsewhere).filePath(QStringLiteral("receipts.json"))), before);
    }

    void unusableFoldersAreUnavailable_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("fileInItsPlace");
        QTest::newRow("relative path") << QStringLiteral("Tavlin/TranscriptReviews") << false;
        // The data function runs before init has set m_folder, so the row leaves the path empty
        // and the test fills it in.
        QTest::newRow("a file in its place") << QString() << true;
    }

    void unusableFoldersAreUnavailable()
    {
        QFETCH(QString, folder);
        QFETCH(bool, fileInItsPlace);
        if (fileInItsPlace) {
            folder = m_folder;
            QVERIFY(QDir().mkpath(QFileInfo(m_folder).path()));
            QVERIFY(writeFile(m_folder, "not a folder"));
        }
        Store store(folder);
        const QList<std::optional<Error>> expected(4, Error::unavailable);
        QCOMPARE(failuresOfEveryOperation(store), expected);
        if (fileInItsPlace)
            QCOMPARE(contents(m_folder), QByteArray("not a folder"));
    }

    void anOperationWaitsForTheLockHolder()
    {
        QVERIFY(QDir().mkpath(m_folder));
        // An flock lock belongs to the open file description, so this descriptor conflicts with
        // the one the store opens, even within one process.
        const int holder = ::open(QFile::encodeName(path(QStringLiteral("receipts.lock"))).constData(),
                                  O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(holder >= 0);
        QVERIFY(::flock(holder, LOCK_EX) == 0);

        auto store = std::make_shared<Store>(m_folder);
        bool done = false;
        auto task = recordAndFlag(store, &done);
        // qWait keeps the event loop turning, so a store that ignored the lock would have time to
        // finish and set done.
        QTest::qWait(300);
        QVERIFY(!done);
        QVERIFY(!QFile::exists(m_file));

        ::flock(holder, LOCK_UN);
        ::close(holder);
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QCOMPARE(storedReceipts(m_file).size(), 1);
    }

    // Four stores record twelve files each in one folder, so 48 receipts must remain. A recording
    // keeps the other receipts and rewrites the list; if two writers started from the same list,
    // the later write would drop the other's receipt.
    void concurrentStoresLoseNoReceipt()
    {
        constexpr int writers = 4;
        constexpr int filesEach = 12;
        std::vector<QCoro::Task<void>> tasks;
        QList<QUuid> everyFile;
        int failures = 0;
        for (int writer = 0; writer < writers; ++writer) {
            QList<QUuid> files;
            for (int i = 0; i < filesEach; ++i)
                files.append(QUuid::createUuid());
            everyFile += files;
            tasks.push_back(recordAll(std::make_shared<Store>(m_folder), files, &failures));
        }
        for (auto &task : tasks)
            QCoro::waitFor(std::move(task));

        QCOMPARE(failures, 0);
        QList<QUuid> storedFiles;
        for (const Receipt &receipt : storedReceipts(m_file))
            storedFiles.append(receipt.fileID);
        // The writers interleave in no fixed order, so both lists are sorted; equality then rules
        // out lost receipts as well as duplicates.
        std::ranges::sort(storedFiles);
        std::ranges::sort(everyFile);
        QCOMPARE(storedFiles, everyFile);
    }
};

TAVLIN_TEST(FileAudioTranscriptReviewReceiptStoreTest)

} // namespace file_audio_transcript_review_receipt_store_test

#include "FileAudioTranscriptReviewReceiptStoreTest.moc"
