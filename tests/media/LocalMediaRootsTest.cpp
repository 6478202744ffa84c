/*
 * Exercises how the resolver adds, replaces, lists and saves media root folders, using real
 * temporary folders but a root list held in memory. Fixture puts a fake bookmark client and a root
 * store with switchable failures into an ephemeral resolver and keeps pointers to both, so a test
 * can steer them and read what they recorded. Tests run the coroutines to their end through await,
 * then compare the returned value with the stored list and often with rootGeneration, since a
 * refused or undone change must leave both as they were.
 */
#include "media/LocalMediaResolver.h"
#include "platform/VolatileSecurityScopedBookmarkClient.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace local_media_roots_test {

using namespace tavlin;

namespace {

using Records = std::optional<QList<LocalMediaRootRecord>>;
using References = std::expected<QList<LocalMediaRootReference>, LocalMediaFailure>;

// Key in the per-asset bookmark store that may hold a single search folder; listing the roots
// moves such an entry into the root list.
const TimelineAssetID legacyRoot{QStringLiteral("asset://local-media-search-root")};

// Spins an event loop until the task ends, so the test slots can stay plain functions. The task is
// moved because QCoro tasks cannot be copied.
template<class T> auto await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// The root list in memory; saves fail while `failSaves` is above zero, each failure counting it down.
class FlakyRootStore final : public LocalMediaRootStore
{
public:
    // Set to 1, it refuses the write of a new list but lets the restore through; set to 2, it
    // refuses the restore as well.
    int failSaves = 0;
    // Lists that were really written, oldest first. A refused save leaves no entry, so the content
    // tells a write from a restore.
    QList<Records> saved;
    // Called after each successful save.
    std::function<void()> afterSave;

    QCoro::Task<Result<Records>> loadRoots() override
    {
        // A copy: GCC 12 moves from a member named in co_return.
        Records copy = m_value;
        co_return copy;
    }
    QCoro::Task<Result<void>> saveRoots(Records roots) override
    {
        if (failSaves > 0) {
            --failSaves;
            co_return std::unexpected(LocalMediaResolutionError::persistenceFailed);
        }
        // Recorded before the move below, which would leave nothing dependable to copy.
        saved.append(roots);
        m_value = std::move(roots);
        // Runs once the new value is in place, so a hook that requests a stop acts as a
        // cancellation arriving just after the write.
        if (afterSave)
            afterSave();
        co_return Result<void>();
    }

private:
    // Starts as nullopt, meaning no list was ever saved, which differs from a saved list without
    // roots.
    Records m_value;
};

struct Fixture
{
    QTemporaryDir dir;
    std::shared_ptr<VolatileSecurityScopedBookmarkClient> bookmarks =
        std::make_shared<VolatileSecurityScopedBookmarkClient>();
    // Starts as a complete set of stores; the constructor then swaps out only the bookmark client
    // and the root store.
    LocalMediaResolver resolver = makeEphemeralLocalMediaStores();

    std::shared_ptr<FlakyRootStore> roots = std::make_shared<FlakyRootStore>();

    Fixture()
    {
        resolver.bookmarks = bookmarks;
        resolver.rootStore = roots;
    }

    // The folder is created first because canonicalFilePath returns an empty string for a path
    // that does not exist. The canonical form matters since the resolver bookmarks the real
    // target: a temporary folder reached through a link would otherwise not match the URLs
    // compared later.
    QUrl folder(const QString &name) const
    {
        QDir().mkpath(dir.filePath(name));
        return QUrl::fromLocalFile(QFileInfo(dir.filePath(name)).canonicalFilePath());
    }
    Records stored() const
    {
        // Dereferencing without a check relies on FlakyRootStore, whose loads do not fail.
        auto loaded = await(resolver.rootStore->loadRoots());
        Records records = std::move(*loaded);
        return records;
    }
};

// Turns the bare enum into the wider failure type, so that std::unexpected(failure(x)) deduces
// LocalMediaFailure and matches the resolver's results.
LocalMediaFailure failure(LocalMediaResolutionError error)
{
    return error;
}

} // namespace

class LocalMediaRootsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addsRootsInOrderAndShowsTheirStates()
    {
        Fixture fixture;
        // Without a stored list the answer is an empty success, not a failure.
        QCOMPARE(await(fixture.resolver.mediaRootReferences({})),
                 References(QList<LocalMediaRootReference>()));
        const QUrl first = fixture.folder("first");
        const QUrl second = fixture.folder("second");
        const auto firstID = await(fixture.resolver.addMediaRoot(first, {}));
        const auto secondID = await(fixture.resolver.addMediaRoot(second, {}));
        // Adding the same folder again is allowed: it makes a third record with an id of its own.
        const auto againID = await(fixture.resolver.addMediaRoot(first, {}));
        QVERIFY(firstID && secondID && againID);
        QVERIFY(validatedLocalMediaRootID(firstID->rawValue).has_value());
        QVERIFY(*firstID != *againID);
        // Each successful add raises the generation by one, here from 0 to 3.
        QCOMPARE(fixture.resolver.rootGeneration->value(), 3u);
        QCOMPARE(fixture.stored()->size(), 3);
        // Access is closed before the next add opens its own, so the pairs never overlap.
        QCOMPARE(fixture.bookmarks->accessLog(),
                 (QStringList{"start " + first.toString(), "stop " + first.toString(),
                              "start " + second.toString(), "stop " + second.toString(),
                              "start " + first.toString(), "stop " + first.toString()}));

        // Each root's problem is its own state; nothing is removed or renewed.
        fixture.bookmarks->setStale(second);
        // Roots 0 and 2 both point at this folder, so removing it turns two entries to missing.
        QVERIFY(QDir(first.toLocalFile()).removeRecursively());
        References expected(
            QList<LocalMediaRootReference>{{*firstID, 0, LocalMediaRootAvailability::missing},
                                           {*secondID, 1, LocalMediaRootAvailability::stale},
                                           {*againID, 2, LocalMediaRootAvailability::missing}});
        // Taken before the listings, to show afterwards that listing writes nothing, even for a
        // stale bookmark.
        const Records before = fixture.stored();
        QCOMPARE(await(fixture.resolver.mediaRootReferences({})), expected);
        fixture.bookmarks->setStale(second, false);
        // The same record goes from stale to denied to available as the client changes, so the
        // state has to be worked out on each listing and not kept with the record.
        fixture.bookmarks->setAccessDenied(second);
        (*expected)[1].state = LocalMediaRootAvailability::accessDenied;
        QCOMPARE(await(fixture.resolver.mediaRootReferences({})), expected);
        fixture.bookmarks->setAccessDenied(second, false);
        (*expected)[1].state = LocalMediaRootAvailability::available;
        QCOMPARE(await(fixture.resolver.mediaRootReferences({})), expected);
        QCOMPARE(fixture.stored(), before);

        // The snapshot pairs the list with its generation, still 3 because the listings in between
        // do not count as changes.
        const auto snapshot = await(fixture.resolver.rootRecordsSnapshot({}));
        QCOMPARE(snapshot, (std::expected<LocalMediaRootRecordsSnapshot, LocalMediaFailure>(
                               LocalMediaRootRecordsSnapshot{*before, 3})));
        // The mutation gate must not stay held once the calls have returned.
        QVERIFY(!fixture.resolver.rootMutationGate->isLocked());
    }

    // `kind` selects the URL that the test builds; the error travels as an int and is cast back
    // there.
    void refusedFoldersChangeNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("file") << "file" << int(LocalMediaResolutionError::fileUnavailable);
        QTest::newRow("web") << "web" << int(LocalMediaResolutionError::invalidLocator);
        QTest::newRow("denied") << "denied" << int(LocalMediaResolutionError::accessDenied);
        QTest::newRow("absent") << "absent" << int(LocalMediaResolutionError::fileUnavailable);
    }
    void refusedFoldersChangeNothing()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        Fixture fixture;
        // A good root comes first, so that replaceMediaRoot gets a known id and can fail only
        // because of the new folder. It also brings the generation to 1.
        const auto kept = await(fixture.resolver.addMediaRoot(fixture.folder("kept"), {}));
        QVERIFY(kept);
        const Records before = fixture.stored();
        QUrl url;
        if (kind == u"file") {
            QFile file(fixture.dir.filePath("clip.mov"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            url = QUrl::fromLocalFile(file.fileName());
        } else if (kind == u"web") {
            url = QUrl(QStringLiteral("https://example.com/media"));
        } else if (kind == u"denied") {
            url = fixture.folder("denied");
            fixture.bookmarks->setAccessDenied(url);
        } else {
            // Built by hand, since folder() would create the directory.
            url = QUrl::fromLocalFile(fixture.dir.filePath("absent"));
        }
        const auto expected = failure(LocalMediaResolutionError(error));
        QCOMPARE(await(fixture.resolver.addMediaRoot(url, {})),
                 (std::expected<LocalMediaRootID, LocalMediaFailure>(std::unexpected(expected))));
        QCOMPARE(await(fixture.resolver.replaceMediaRoot(*kept, url, {})),
                 (std::expected<void, LocalMediaFailure>(std::unexpected(expected))));
        QCOMPARE(fixture.stored(), before);
        QCOMPARE(fixture.resolver.rootGeneration->value(), 1u);
        // Every access that was granted was stopped; a refused one has nothing to stop.
        const QStringList log = fixture.bookmarks->accessLog();
        // The denied folder is tried twice, by add and by replace, and each try logs a start
        // without a stop. Together with the kept root that makes 3 starts and 1 stop, and 3 - 2 =
        // 1.
        const qsizetype refused = kind == u"denied" ? 2 : 0;
        QCOMPARE(log.filter(QStringLiteral("start ")).size() - refused,
                 log.filter(QStringLiteral("stop ")).size());
    }

    void folderThroughLinkIsBookmarkedAtItsTarget()
    {
        Fixture fixture;
        const QUrl target = fixture.folder("real/sub");
        // The path added below goes through this link and also has a `.` segment; both must be
        // gone from the bookmarked URL.
        QVERIFY(QFile::link(fixture.dir.filePath("real"), fixture.dir.filePath("alias")));
        QVERIFY(await(
            fixture.resolver.addMediaRoot(QUrl::fromLocalFile(fixture.dir.filePath("alias/./sub")), {})));
        QCOMPARE(fixture.bookmarks->resolveBookmarkData(fixture.stored()->at(0).bookmark)->url, target);
    }

    void replaceKeepsIdAndPosition()
    {
        Fixture fixture;
        const auto first = await(fixture.resolver.addMediaRoot(fixture.folder("a"), {}));
        const auto second = await(fixture.resolver.addMediaRoot(fixture.folder("b"), {}));
        QVERIFY(first && second);
        const QUrl moved = fixture.folder("c");
        QVERIFY(await(fixture.resolver.replaceMediaRoot(*first, moved, {})));
        const Records records = fixture.stored();
        QCOMPARE(records->size(), 2);
        QCOMPARE(records->at(0).id, *first);
        QCOMPARE(fixture.bookmarks->resolveBookmarkData(records->at(0).bookmark)->url, moved);
        QCOMPARE(records->at(1).id, *second);
        // Two adds and one replace: a replacement counts as a change too.
        QCOMPARE(fixture.resolver.rootGeneration->value(), 3u);

        // Well formed but never added, so the refusal is about the missing record and not about
        // the id's format.
        const LocalMediaRootID unknown{QStringLiteral("00000000-0000-4000-8000-000000000000")};
        QCOMPARE(await(fixture.resolver.replaceMediaRoot(unknown, moved, {})),
                 (std::expected<void, LocalMediaFailure>(
                     std::unexpected(failure(LocalMediaResolutionError::bookmarkMissing)))));
        QCOMPARE(fixture.stored(), records);
        QCOMPARE(fixture.resolver.rootGeneration->value(), 3u);
    }

    void cancellationDuringAddUndoesTheWrite()
    {
        Fixture fixture;
        std::stop_source stop;
        // The caller goes away while the list is being written: the list before comes back.
        fixture.roots->afterSave = [&stop] { stop.request_stop(); };
        QCOMPARE(await(fixture.resolver.addMediaRoot(fixture.folder("a"), stop.get_token())),
                 (std::expected<LocalMediaRootID, LocalMediaFailure>(
                     std::unexpected(LocalMediaFailure(cancelled)))));
        // Nothing was stored before, so undoing must bring back nullopt and not an empty list.
        QCOMPARE(fixture.stored(), Records());
        // A write that was undone does not raise the generation.
        QCOMPARE(fixture.resolver.rootGeneration->value(), 0u);
    }

    void sixtyFifthRootIsRefused()
    {
        Fixture fixture;
        // One bookmark serves all 64 records, as only the ids have to differ.
        const QByteArray bookmark = *fixture.bookmarks->makeBookmark(fixture.folder("a"));
        QList<LocalMediaRootRecord> full;
        for (int index = 0; index < 64; ++index)
            full.append({{QUuid::createUuid().toString(QUuid::WithoutBraces)}, bookmark});
        Records stored = full;
        // Written straight to the store, past the resolver, which is why the generation is still 0
        // at the end.
        QVERIFY(await(fixture.resolver.rootStore->saveRoots(std::move(stored))));
        QCOMPARE(await(fixture.resolver.addMediaRoot(fixture.folder("b"), {})),
                 (std::expected<LocalMediaRootID, LocalMediaFailure>(
                     std::unexpected(failure(LocalMediaResolutionError::persistenceFailed)))));
        QCOMPARE(fixture.stored(), Records(full));
        QCOMPARE(fixture.resolver.rootGeneration->value(), 0u);
    }

    void legacySearchRootIsConvertedOnce()
    {
        Fixture fixture;
        const QUrl folder = fixture.folder("legacy");
        const QByteArray bookmark = *fixture.bookmarks->makeBookmark(folder);
        QVERIFY(await(fixture.resolver.store->saveBookmark(bookmark, legacyRoot)));
        const auto first = await(fixture.resolver.mediaRootReferences({}));
        QVERIFY(first && first->size() == 1);
        QCOMPARE(first->at(0).state, LocalMediaRootAvailability::available);
        // The bookmark bytes are carried over unchanged; only the id is new.
        QCOMPARE(fixture.stored(), Records(QList<LocalMediaRootRecord>{{first->at(0).id, bookmark}}));
        // The old entry has to go, or a later listing could convert it again.
        QCOMPARE(*await(fixture.resolver.store->bookmark(legacyRoot)), std::optional<QByteArray>());
        // An equal result includes the id, so the second listing reads the stored record and does
        // not make a new one.
        QCOMPARE(await(fixture.resolver.mediaRootReferences({})), first);
        // The conversion is not counted as a change of the roots.
        QCOMPARE(fixture.resolver.rootGeneration->value(), 0u);
    }

    void failedOrCancelledSavesRestoreThePreviousList()
    {
        Fixture fixture;
        const auto store = fixture.roots;
        const QList<LocalMediaRootRecord> previous{
            {{QUuid::createUuid().toString(QUuid::WithoutBraces)}, QByteArray("old")}};
        const QList<LocalMediaRootRecord> next{
            {{QUuid::createUuid().toString(QUuid::WithoutBraces)}, QByteArray("new")}};
        using Saved = std::expected<void, LocalMediaFailure>;

        // Only the write of `next` fails. The previous list is still written back after it, so
        // `saved` holds just that one.
        store->failSaves = 1;
        QCOMPARE(await(fixture.resolver.saveRootRecords(next, previous, {})),
                 Saved(std::unexpected(failure(LocalMediaResolutionError::persistenceFailed))));
        QCOMPARE(store->saved, QList<Records>{previous});

        store->saved.clear();
        // Stopped before the call: `next` is never written, yet the previous list is saved all the
        // same.
        std::stop_source stop;
        stop.request_stop();
        QCOMPARE(await(fixture.resolver.saveRootRecords(next, previous, stop.get_token())),
                 Saved(std::unexpected(LocalMediaFailure(cancelled))));
        QCOMPARE(store->saved, QList<Records>{previous});

        // Cancelled after the write: the previous list comes back.
        store->saved.clear();
        std::stop_source late;
        store->afterSave = [&late] { late.request_stop(); };
        QCOMPARE(await(fixture.resolver.saveRootRecords(next, previous, late.get_token())),
                 Saved(std::unexpected(LocalMediaFailure(cancelled))));
        QCOMPARE(store->saved, (QList<Records>{next, previous}));
        store->afterSave = nullptr;

        // A failed restore is a persistence failure even when cancelled.
        store->saved.clear();
        // Write and restore both fail and use the counter up, so the empty `saved` in the next
        // case comes from the validity check and not from a refused save.
        store->failSaves = 2;
        QCOMPARE(await(fixture.resolver.saveRootRecords(next, std::nullopt, {})),
                 Saved(std::unexpected(failure(LocalMediaResolutionError::persistenceFailed))));
        QVERIFY(store->saved.isEmpty());

        // An invalid list is never written.
        const QList<LocalMediaRootRecord> invalid{{{QStringLiteral("NOT-A-UUID")}, QByteArray("x")}};
        // Not even `previous` is written, because the check comes before the first save and there
        // is nothing to restore.
        QCOMPARE(await(fixture.resolver.saveRootRecords(invalid, previous, {})),
                 Saved(std::unexpected(failure(LocalMediaResolutionError::persistenceFailed))));
        QVERIFY(store->saved.isEmpty());
    }
};

TAVLIN_TEST(LocalMediaRootsTest)

} // namespace local_media_roots_test

#include "LocalMediaRootsTest.moc"
