/*
 * Checks how a LocalMediaResolver is put together and what its copies share. Ephemeral resolvers
 * start empty and are independent of one another, while project resolvers keep bookmarks and roots
 * in files, so two of them built for the same project meet through the disk but not through their
 * gates. Copies of one resolver share stores, gates and the root generation. When the project
 * folder cannot be set up, building still succeeds and the error comes from the store calls. The
 * last test covers the rules for a list of root records.
 */
#include "media/LocalMediaResolver.h"
#include "media/EphemeralLocalBookmarkStore.h"
#include "media/FileBookmarkStore.h"
#include "media/PrivateFiles.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace local_media_resolver_test {

using namespace tavlin;

namespace {

// Expected both from stores without a usable folder and from rejected root lists.
constexpr auto failed = LocalMediaResolutionError::persistenceFailed;

// Runs the event loop until the task has finished and returns its result. The task is moved in
// because a QCoro task cannot be copied.
template<class T> auto await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

const TimelineAssetID asset{QStringLiteral("asset://0b7c1c2e-4c0e-5a4b-9c1d-2f3e4a5b6c7d")};
const QUuid project{QStringLiteral("6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f")};

// Makes a record with a new random id on every call, so lists built from it hold no duplicate ids.
// The id is a lower-case UUID without braces, the form that rootRecordLists expects to pass.
LocalMediaRootRecord root(QByteArray bookmark = "b")
{
    return {LocalMediaRootID{QUuid::createUuid().toString(QUuid::WithoutBraces)}, std::move(bookmark)};
}

// Logs the name once the gate is held and never releases it; the caller has to. The resolver is
// taken by value so that the suspended coroutine keeps its own copy, while the log is a plain
// pointer and must outlive the task.
QCoro::Task<void> publish(LocalMediaResolver resolver, QStringList *log, QString name)
{
    co_await resolver.publicationGate->acquire(asset);
    log->append(name);
}

} // namespace

class LocalMediaResolverTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ephemeralResolverStartsEmptyAndFresh()
    {
        const auto resolver = makeEphemeralLocalMediaStores();
        QVERIFY(resolver.bookmarks && resolver.files && resolver.fileIdentityReader);
        // An ephemeral resolver can read file identities but has nowhere to record them, so this
        // pointer must be tested before use.
        QVERIFY(!resolver.fileIdentityStore);
        QCOMPARE(resolver.recursiveSearchLimits, (LocalMediaRecursiveSearchLimits{16, 10'000}));
        QCOMPARE(resolver.rootGeneration->value(), 0u);
        QVERIFY(!resolver.rootMutationGate->isLocked());
        QVERIFY(!resolver.publicationGate->isLocked(asset));
        // A default-made Result is a success holding an empty optional. The comparison therefore
        // tells "nothing saved yet" from a failed load.
        QCOMPARE(await(resolver.rootStore->loadRoots()),
                 (LocalMediaRootStore::Result<std::optional<QList<LocalMediaRootRecord>>>()));
        QCOMPARE(await(resolver.store->bookmark(asset)),
                 LocalBookmarkStore::Result<std::optional<QByteArray>>());

        // A second resolver shares nothing with the first.
        const auto other = makeEphemeralLocalMediaStores();
        QVERIFY(await(resolver.store->saveBookmark("bookmark", asset)).has_value());
        resolver.rootGeneration->advance();
        // Checked after the first resolver was changed, so a store or counter shared by accident
        // would show here.
        QCOMPARE(await(other.store->bookmark(asset)),
                 LocalBookmarkStore::Result<std::optional<QByteArray>>());
        QCOMPARE(other.rootGeneration->value(), 0u);
    }

    void copiesShareStoresGatesAndGeneration()
    {
        const auto resolver = makeEphemeralLocalMediaStores();
        // The copy is const, yet saving and advancing work through it: the members are pointers,
        // and the objects behind them are the ones the original uses.
        const LocalMediaResolver copy = resolver;
        QVERIFY(await(copy.store->saveBookmark("bookmark", asset)).has_value());
        QCOMPARE(await(resolver.store->bookmark(asset)),
                 LocalBookmarkStore::Result<std::optional<QByteArray>>(QByteArray("bookmark")));
        const QList<LocalMediaRootRecord> roots{root()};
        QVERIFY(await(copy.rootStore->saveRoots(roots)).has_value());
        QCOMPARE(await(resolver.rootStore->loadRoots()),
                 LocalMediaRootStore::Result<std::optional<QList<LocalMediaRootRecord>>>(roots));
        copy.rootGeneration->advance();
        QCOMPARE(resolver.rootGeneration->value(), 1u);

        // A publication through one copy waits for the other copy's hold on the same asset.
        QStringList log;
        // QCoro tasks start at once and run to their first suspension. This one gets the free gate
        // and logs before the call returns; the next finds the gate held and stops as a waiter.
        auto first = publish(resolver, &log, QStringLiteral("original"));
        auto second = publish(copy, &log, QStringLiteral("copy"));
        QCOMPARE(log, QStringList{QStringLiteral("original")});
        QCOMPARE(resolver.publicationGate->waiterCount(asset), 1);
        // Released before waiting for the second task, which could otherwise never finish. The
        // hold passes to that task, so the gate is still locked until the second release below.
        copy.publicationGate->release(asset);
        await(std::move(second));
        await(std::move(first));
        QCOMPARE(log, (QStringList{QStringLiteral("original"), QStringLiteral("copy")}));
        resolver.publicationGate->release(asset);
        QVERIFY(!copy.publicationGate->isLocked(asset));
    }

    void projectResolverKeepsItsFilesInTheProjectFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString anchor = dir.filePath(QStringLiteral("share"));
        QVERIFY(QDir().mkpath(anchor));
        // Only the anchor exists so far; the Tavlin folder below it is left for the stores to
        // create.
        const QString support = anchor + QStringLiteral("/Tavlin");
        const auto resolver = makeProjectLocalMediaStores(project, support, anchor);
        QVERIFY(resolver.fileIdentityStore);
        QCOMPARE(resolver.recursiveSearchLimits, (LocalMediaRecursiveSearchLimits{16, 10'000}));
        QVERIFY(await(resolver.store->saveBookmark("bookmark", asset)).has_value());
        QVERIFY(await(resolver.rootStore->saveRoots(QList<LocalMediaRootRecord>{root()})).has_value());
        const QString folder = projectFolderPath(support, project);
        // Looked for after both saves, since the files are evidence that the saves reached the
        // disk.
        QVERIFY(QFile::exists(folder + QStringLiteral("/media-bookmarks.plist")));
        QVERIFY(QFile::exists(folder + QStringLiteral("/media-roots.plist")));

        // Another resolver of the same project reads what this one wrote, but has its own gates.
        const auto again = makeProjectLocalMediaStores(project, support, anchor);
        // The new resolver has saved nothing itself, so the value can only come from the file.
        QCOMPARE(await(again.store->bookmark(asset)),
                 LocalBookmarkStore::Result<std::optional<QByteArray>>(QByteArray("bookmark")));
        QVERIFY(again.publicationGate != resolver.publicationGate);
        QVERIFY(again.rootMutationGate != resolver.rootMutationGate);
    }

    void projectResolverWithoutUsableFolderFailsEveryStoreCall()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The Application Support "folder" is a file: no store can be set up below it.
        const QString anchor = dir.path();
        const QString support = dir.filePath(QStringLiteral("Tavlin"));
        QFile blocker(support);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Building reports no error here; the failure shows only when a store is used.
        const auto resolver = makeProjectLocalMediaStores(project, support, anchor);
        QCOMPARE(await(resolver.store->saveBookmark("bookmark", asset)), std::unexpected(failed));
        QCOMPARE(await(resolver.store->bookmark(asset)).error(), failed);
        QCOMPARE(await(resolver.rootStore->saveRoots(QList<LocalMediaRootRecord>{root()})),
                 std::unexpected(failed));
        QCOMPARE(await(resolver.rootStore->loadRoots()).error(), failed);
        // Unlike in an ephemeral resolver the identity store is present, and it answers with the
        // error instead of being null.
        QCOMPARE(await(resolver.fileIdentityStore->identity(asset)).error(), failed);
        // The resolver still works as a value.
        QVERIFY(resolver.readableRegularFile(QUrl::fromLocalFile(support)).has_value());
    }

    void rootRecordLists_data()
    {
        QTest::addColumn<QList<LocalMediaRootRecord>>("records");
        QTest::addColumn<bool>("valid");
        // Sits exactly on the limit of 64 roots; the row after it appends one more to reach 65.
        QList<LocalMediaRootRecord> most;
        for (int index = 0; index < 64; ++index)
            most.append(root());
        // Kept in a variable so that later rows can reuse its id, once unchanged as a duplicate
        // and once in capitals.
        const auto first = root();
        QTest::newRow("empty") << QList<LocalMediaRootRecord>() << true;
        QTest::newRow("64 roots") << most << true;
        QTest::newRow("65 roots") << (most + QList{root()}) << false;
        // 1024 * 1024 = 1048576 bytes still pass; the next row is one byte longer and fails.
        QTest::newRow("bookmark of 1 MiB") << QList{root(QByteArray(1024 * 1024, 'x'))} << true;
        QTest::newRow("bookmark over 1 MiB") << QList{root(QByteArray(1024 * 1024 + 1, 'x'))} << false;
        // The braces replace the default "b" with an empty array. The list may be empty, but a
        // bookmark in it may not.
        QTest::newRow("empty bookmark") << QList{root({})} << false;
        QTest::newRow("same id, other bookmark")
            << QList{first, LocalMediaRootRecord{first.id, "other"}} << false;
        QTest::newRow("upper-case id")
            << QList{LocalMediaRootRecord{LocalMediaRootID{first.id.rawValue.toUpper()}, "b"}} << false;
        QTest::newRow("not a UUID") << QList{LocalMediaRootRecord{LocalMediaRootID{QStringLiteral("root")},
                                                                  "b"}}
                                    << false;
    }

    void rootRecordLists()
    {
        QFETCH(QList<LocalMediaRootRecord>, records);
        QFETCH(bool, valid);
        const auto result = validateRootRecords(records);
        // Compared first because error() may only be read from a result that holds no value.
        QCOMPARE(result.has_value(), valid);
        if (!valid)
            QCOMPARE(result.error(), failed);
    }
};

TAVLIN_TEST(LocalMediaResolverTest)

} // namespace local_media_resolver_test

#include "LocalMediaResolverTest.moc"
