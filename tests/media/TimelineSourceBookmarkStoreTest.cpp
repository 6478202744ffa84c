/*
 * Checks a store that keeps one project's bookmark in a property list on disk, and a second store
 * that refuses both loading and saving. The file tests take a fresh folder from init() and build
 * their store with store(), which derives the file's path from a fixed project id. They run its
 * coroutines to the end with await(). What a save writes is read back through the store, while
 * files in other shapes are planted as raw bytes with a chosen mode, then loaded and compared.
 */
#include "media/FileTimelineSourceBookmarkStore.h"
#include "media/UnreadableTimelineSourceBookmarkStore.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace timeline_source_bookmark_store_test {

using namespace tavlin;

namespace {

using Loaded = TimelineSourceBookmarkStore::Result<std::optional<QByteArray>>;

// The cause of a refusal is not told apart: a wrong size, a bad file and a wrong mode all give
// this one error.
constexpr auto failed = TimelineLocatorRederivationError::persistenceFailed;

// waitFor() runs an event loop until the task ends, so a test can treat the result as a plain
// value.
template<class T> auto await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// A load has three outcomes: bytes, an empty optional when nothing is stored, and an error. This
// builds the first.
Loaded stored(const QByteArray &bytes)
{
    return std::optional<QByteArray>(bytes);
}

QByteArray xmlPlist(const QByteArray &dictionaryBody)
{
    return "<?xml version='1.0' encoding='UTF-8'?><plist version='1.0'><dict>" + dictionaryBody +
           "</dict></plist>";
}

const QByteArray version1 = "<key>version</key><integer>1</integer>";
// The data element holds bWFyaw==, which decodes to the four bytes that readsFiles() expects.
const QByteArray bookmarkData = "<key>bookmark</key><data>" + QByteArray("mark").toBase64() + "</data>";

} // namespace

class TimelineSourceBookmarkStoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root_;
    QString anchor_;
    QUuid project_{QStringLiteral("{11111111-2222-4333-8444-555555555555}")};

    // Each call makes a new object for the same path, so a test can read through a second store
    // what the first one saved.
    FileTimelineSourceBookmarkStore store() const
    {
        return FileTimelineSourceBookmarkStore::forProject(project_, anchor_ + QStringLiteral("/Tavlin"),
                                                           anchor_);
    }

    void plant(const QString &path, const QByteArray &bytes, int mode = 0600)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // mkpath() leaves modes that depend on the umask, so each folder below the anchor is set
        // to 0700. The path must lie below anchor_, because the walk upwards ends only there.
        for (QString folder = QFileInfo(path).path(); folder != anchor_; folder = QFileInfo(folder).path())
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void init()
    {
        // Assigning the new folder deletes the one of the previous test or data row, so no stored
        // file carries over.
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        anchor_ = root_->filePath(QStringLiteral("share"));
        QVERIFY(QDir().mkpath(anchor_));
    }

    void newProjectLoadsNothingAndSavesWithinTheLimits()
    {
        auto store = this->store();
        QCOMPARE(store.fileURL(),
                 anchor_ + QStringLiteral("/Tavlin/Projects/11111111-2222-4333-8444-555555555555/"
                                          "timeline-source-bookmark.plist"));
        QCOMPARE(await(store.load()), Loaded(std::optional<QByteArray>()));
        // Loading must not create the project's folder; only a save may.
        QVERIFY(!QFileInfo::exists(QFileInfo(store.fileURL()).path()));

        // Both ends of the allowed range: 1 byte and 1 MiB (1,048,576 bytes). The second save also
        // replaces the first.
        for (const QByteArray &bookmark : {QByteArray(1, 'b'), QByteArray(1'048'576, 'c')}) {
            QVERIFY(await(store.save(bookmark)).has_value());
            QVERIFY(contents(store.fileURL()).startsWith("bplist00"));
            QCOMPARE(await(this->store().load()), stored(bookmark));
        }

        // Refused sizes leave the stored file as it was.
        const QByteArray before = contents(store.fileURL());
        for (const QByteArray &bookmark : {QByteArray(), QByteArray(1'048'577, 'd')}) {
            QCOMPARE(await(store.save(bookmark)),
                     TimelineSourceBookmarkStore::Result<void>(std::unexpected(failed)));
            QCOMPARE(contents(store.fileURL()), before);
        }
    }

    void readsFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("readable");

        // The bookmark stands before the version here, so key order must not matter. XML must load
        // too, although a save writes the binary form.
        QTest::newRow("hand-written XML") << xmlPlist(bookmarkData + version1) << 0600 << true;
        QTest::newRow("version 2") << xmlPlist("<key>version</key><integer>2</integer>" + bookmarkData)
                                   << 0600 << false;
        QTest::newRow("version as text")
            << xmlPlist("<key>version</key><string>1</string>" + bookmarkData) << 0600 << false;
        QTest::newRow("third key") << xmlPlist(version1 + bookmarkData + "<key>x</key><true/>") << 0600
                                   << false;
        QTest::newRow("no version") << xmlPlist(bookmarkData) << 0600 << false;
        QTest::newRow("bookmark as text")
            << xmlPlist(version1 + "<key>bookmark</key><string>mark</string>") << 0600 << false;
        QTest::newRow("empty bookmark")
            << xmlPlist(version1 + "<key>bookmark</key><data></data>") << 0600 << false;
        QTest::newRow("not a dictionary")
            << QByteArray("<plist version='1.0'><array/></plist>") << 0600 << false;
        QTest::newRow("not a property list") << QByteArray("mark") << 0600 << false;
        // The content is valid, so the mode 0644 is the only ground for refusal.
        QTest::newRow("readable by others") << xmlPlist(version1 + bookmarkData) << 0644 << false;
    }

    void readsFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, mode);
        QFETCH(bool, readable);

        auto store = this->store();
        plant(store.fileURL(), file, mode);
        QCOMPARE(await(store.load()), readable ? stored("mark") : Loaded(std::unexpected(failed)));
        // Never repaired or removed.
        QCOMPARE(contents(store.fileURL()), file);
    }

    // A file that load() refuses must not block a later save.
    void saveReplacesADamagedFile()
    {
        auto store = this->store();
        plant(store.fileURL(), "damaged");
        QCOMPARE(await(store.load()), Loaded(std::unexpected(failed)));
        QVERIFY(await(store.save("fresh")).has_value());
        QCOMPARE(await(store.load()), stored("fresh"));
    }

    void unreadableStoreAlwaysFails()
    {
        UnreadableTimelineSourceBookmarkStore store;
        QCOMPARE(await(store.save("mark")),
                 TimelineSourceBookmarkStore::Result<void>(std::unexpected(failed)));
        // The load gives an error and not an empty optional, so a caller can tell this store from
        // one with nothing saved.
        QCOMPARE(await(store.load()), Loaded(std::unexpected(failed)));
    }
};

TAVLIN_TEST(TimelineSourceBookmarkStoreTest)

} // namespace timeline_source_bookmark_store_test

#include "TimelineSourceBookmarkStoreTest.moc"
