/*
 * Checks how the resolver ties an asset to a local file by a bookmark and a file identity, and
 * what is left of both when a step fails or is cancelled. The tests put earlier records straight
 * into the memory stores, arm a fault or hook, run one resolver call to its end, then compare the
 * result and both stores. The hooks place a cancellation or a change at an exact point inside the
 * call, so no test depends on timing. Later tests resolve a stored bookmark and follow when a
 * lacking identity is filled in.
 */
#include "LocalMediaBindingFixture.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <mutex>

namespace local_media_binding_test {

using namespace tavlin;

namespace {

using namespace tavlin::test;

constexpr auto persistenceFailed = LocalMediaResolutionError::persistenceFailed;
constexpr auto fileUnavailable = LocalMediaResolutionError::fileUnavailable;

const TimelineAssetID asset = bindingTestAsset;

// Made-up values that stand for another file. Tests use it as the earlier record that must come
// back, and as one that does not fit the file at hand.
const LocalMediaFileIdentity previousIdentity{asset, 5, std::nullopt, QStringLiteral("1f"),
                                              QStringLiteral("ab")};

} // namespace

// Qt Test runs each private slot as a test and takes the rows for it from the slot of the same
// name ending in _data. Tests build their own Fixture, so no records pass from one test or row to
// the next.
class LocalMediaBindingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two starting states times six faults give twelve rows, named like "fresh none" or "previous
    // identity save".
    void writeBindingKeepsBothRecordsOrNeither_data()
    {
        QTest::addColumn<bool>("hadRecords");
        QTest::addColumn<QString>("fault"); // what goes wrong, or "none"
        for (const bool had : {false, true}) {
            const char *prefix = had ? "previous " : "fresh ";
            for (const char *fault : {"none", "cancelled first", "bookmark save", "cancelled between",
                                      "identity save", "cancelled during last"})
                QTest::newRow((QByteArray(prefix) + fault).constData()) << had << QString::fromLatin1(fault);
        }
    }
    void writeBindingKeepsBothRecordsOrNeither()
    {
        QFETCH(bool, hadRecords);
        QFETCH(QString, fault);
        Fixture fixture;
        if (hadRecords) {
            fixture.store->set(asset, "old");
            fixture.identities->set(previousIdentity);
        }
        std::stop_source source;
        if (fault == u"cancelled first")
            source.request_stop();
        if (fault == u"bookmark save")
            fixture.store->failSaves = 1;
        // The bookmark is written first, so a stop requested from its hook falls after that save
        // and before the identity's. The hook also runs again if "old" is saved back, where a
        // second request_stop() changes nothing.
        if (fault == u"cancelled between")
            fixture.store->afterSave = [&] { source.request_stop(); };
        if (fault == u"identity save")
            fixture.identities->failSaves = 1;
        // Both records are already written when this stop arrives, yet the call must still report
        // the cancellation and undo them.
        if (fault == u"cancelled during last")
            fixture.identities->afterSave = [&] { source.request_stop(); };
        const LocalMediaFileIdentity fresh{asset, 9, std::nullopt, QStringLiteral("2a"),
                                           QStringLiteral("cd")};

        const auto written =
            await(fixture.resolver.writeBinding("new", fresh, fixture.identities, asset, source.get_token()));
        // The hooks refer to source, which is declared after fixture and so destroyed before it.
        fixture.store->afterSave = nullptr;
        fixture.identities->afterSave = nullptr;
        if (fault == u"none") {
            QCOMPARE(written, (std::expected<void, LocalMediaFailure>()));
            QCOMPARE(fixture.store->get(asset), std::optional<QByteArray>("new"));
            QCOMPARE(fixture.identities->get(asset), std::optional(fresh));
            return;
        }
        // An error from a store comes back unchanged, which is why the two stores fail with
        // different ones. The three remaining faults are all cancellations.
        const LocalMediaFailure expected = fault == u"bookmark save" ? LocalMediaFailure(persistenceFailed)
                                           : fault == u"identity save"
                                               ? LocalMediaFailure(LocalMediaResolutionError::invalidAssetID)
                                               : LocalMediaFailure(cancelled);
        QCOMPARE(written, failed<void>(expected));
        // Undoing means the old value where there was one, and no record at all where there was
        // none.
        QCOMPARE(fixture.store->get(asset), hadRecords ? std::optional<QByteArray>("old") : std::nullopt);
        QCOMPARE(fixture.identities->get(asset), hadRecords ? std::optional(previousIdentity) : std::nullopt);
    }

    void failedRestoreIsPersistenceFailed()
    {
        Fixture fixture;
        fixture.store->set(asset, "old");
        // The new bookmark is saved, the identity save fails and so does the bookmark's restore.
        fixture.identities->failSaves = 1;
        // The hook runs only after a successful save, so it arms the failure for the next one.
        // Traced: "new" is saved, failSaves becomes 1, the identity save fails with
        // invalidAssetID, and saving "old" back is refused. Setting failSaves before the call
        // would refuse "new" instead.
        fixture.store->afterSave = [&] { fixture.store->failSaves = 1; };
        const auto written =
            await(fixture.resolver.writeBinding("new", previousIdentity, fixture.identities, asset, {}));
        // The failed restore outranks the invalidAssetID that led to it, since the store now holds
        // a bookmark without its identity.
        QCOMPARE(written, failed<void>(persistenceFailed));
        QCOMPARE(fixture.store->get(asset), std::optional<QByteArray>("new"));
    }

    void bindChosenFileStoresBookmarkAndIdentity()
    {
        Fixture fixture;
        const QUrl chosen = fixture.file("Footage/A001.mov");
        // The path is spelled with an extra "/./" but names the same file. The stored bookmark
        // must equal the one made from the plain URL, so the path has to be normalised before it
        // is bookmarked.
        const auto bound = await(fixture.resolver.bindChosenFile(
            QUrl::fromLocalFile(chosen.toLocalFile().replace("/Footage/", "/Footage/./")), asset, {}));
        QCOMPARE(bound, (std::expected<LocalMediaReference, LocalMediaFailure>(
                            LocalMediaReference{asset, "A001.mov", LocalMediaAvailability::available})));
        QCOMPARE(fixture.store->get(asset), std::optional(fixture.bookmarkOf(chosen)));
        QCOMPARE(fixture.identities->get(asset), std::optional(fixture.identityOf(chosen)));
        QVERIFY(!fixture.resolver.publicationGate->isLocked(asset));
    }

    void bindChosenFileRefusesWhatIsNoPlainFile_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("symbolic link") << "link.mov";
        QTest::newRow("folder") << "Footage";
        QTest::newRow("package") << "Media.fcpbundle";
        QTest::newRow("missing") << "gone.mov";
        QTest::newRow("unreadable") << "locked.mov";
    }
    void bindChosenFileRefusesWhatIsNoPlainFile()
    {
        QFETCH(QString, relative);
        Fixture fixture;
        const QUrl real = fixture.file("Footage/A001.mov");
        // The link points to a good, readable file, so being a link is the only reason to refuse
        // it.
        QVERIFY(QFile::link(real.toLocalFile(), fixture.dir.filePath("link.mov")));
        QDir().mkpath(fixture.dir.filePath("Media.fcpbundle"));
        fixture.file("locked.mov");
        QFile::setPermissions(fixture.dir.filePath("locked.mov"), QFileDevice::WriteOwner);
        // A superuser can read the file whatever its permissions say, so this row would prove
        // nothing there. The other rows still run.
        if (relative == u"locked.mov" && QFileInfo(fixture.dir.filePath("locked.mov")).isReadable())
            QSKIP("running with the power to read any file");
        fixture.store->set(asset, "old");

        // Uses url() and not file(), which would create the missing file and write through the
        // link.
        const auto bound = await(fixture.resolver.bindChosenFile(fixture.url(relative), asset, {}));
        QCOMPARE(bound, failed<LocalMediaReference>(fileUnavailable));
        QCOMPARE(fixture.store->get(asset), std::optional<QByteArray>("old"));
        QVERIFY(!fixture.identities->get(asset));
        QVERIFY(!fixture.resolver.publicationGate->isLocked(asset));
    }

    void aFileDeletedAfterItsBookmarkIsRefused()
    {
        Fixture plain(false);
        const QUrl doomed = plain.file("B001.mov");
        std::shared_ptr<VolatileSecurityScopedBookmarkClient> client = plain.bookmarks;
        // Passes every call on to the real client, but deletes the file once its bookmark is made.
        // The bookmark itself therefore succeeds, and only a later look at the file can notice
        // that it is gone.
        struct DeletingClient final : SecurityScopedBookmarkClient
        {
            std::shared_ptr<VolatileSecurityScopedBookmarkClient> inner;
            Result<QByteArray> makeBookmark(const QUrl &url) const override
            {
                auto made = inner->makeBookmark(url);
                QFile::remove(url.toLocalFile());
                return made;
            }
            Result<BookmarkResolution> resolveBookmarkData(const QByteArray &bookmark) const override
            {
                return inner->resolveBookmarkData(bookmark);
            }
            bool startAccessing(const QUrl &url) const override { return inner->startAccessing(url); }
            void stopAccessing(const QUrl &url) const override { inner->stopAccessing(url); }
        };
        auto deleting = std::make_shared<DeletingClient>();
        deleting->inner = client;
        plain.resolver.bookmarks = deleting;
        // The empty relative path makes the fixture folder itself the root, so the file lies
        // inside it and is not refused for its place.
        QCOMPARE(await(plain.resolver.publishResolution(doomed, plain.url(""), asset, {})),
                 failed<LocalMediaReference>(fileUnavailable));
        QVERIFY(!plain.store->get(asset));
    }

    void publishResolutionChecksOnlyWhatWasRecorded()
    {
        Fixture fixture;
        // The folder need not exist yet, as url() only joins the paths; file() creates it on the
        // next line.
        const QUrl root = fixture.url("Root");
        const QUrl candidate = fixture.file("Root/Sub/A001.mov");
        // Nothing recorded: bound without comparison, the fresh identity recorded.
        QCOMPARE(await(fixture.resolver.publishResolution(candidate, root, asset, {})),
                 (std::expected<LocalMediaReference, LocalMediaFailure>(
                     LocalMediaReference{asset, "A001.mov", LocalMediaAvailability::available})));
        QCOMPARE(fixture.identities->get(asset), std::optional(fixture.identityOf(candidate)));

        // A recorded identity of another file refuses it.
        fixture.identities->set(previousIdentity);
        QCOMPARE(await(fixture.resolver.publishResolution(candidate, root, asset, {})),
                 failed<LocalMediaReference>(fileUnavailable));
        // Outside the root.
        const QUrl outside = fixture.file("Elsewhere/A001.mov");
        QCOMPARE(await(fixture.resolver.publishResolution(outside, root, asset, {})),
                 failed<LocalMediaReference>(fileUnavailable));
        QCOMPARE(fixture.identities->get(asset), std::optional(previousIdentity));

        // Without an identity store nothing is compared and the bookmark alone is written.
        Fixture plain(false);
        const QUrl other = plain.file("Root/A002.mov");
        QVERIFY(await(plain.resolver.publishResolution(other, plain.url("Root"), asset, {})).has_value());
        QCOMPARE(plain.store->get(asset), std::optional(plain.bookmarkOf(other)));
        // The counter covers full identity reads only, so this shows that no identity was read for
        // a resolver that has nowhere to record it.
        QCOMPARE(plain.reader->reads.load(), 0);
    }

    void bookmarkAloneIsRestoredOnCancellation_data()
    {
        QTest::addColumn<bool>("hadBookmark");
        QTest::newRow("none before") << false;
        QTest::newRow("one before") << true;
    }
    // With no identity store the bookmark is the only record, and the stop arrives just after it
    // is saved. The save must be undone all the same: "old" returns, or the record is removed.
    void bookmarkAloneIsRestoredOnCancellation()
    {
        QFETCH(bool, hadBookmark);
        Fixture fixture(false);
        const QUrl chosen = fixture.file("A001.mov");
        if (hadBookmark)
            fixture.store->set(asset, "old");
        std::stop_source source;
        fixture.store->afterSave = [&] {
            fixture.store->afterSave = nullptr;
            source.request_stop();
        };
        QCOMPARE(await(fixture.resolver.bindChosenFile(chosen, asset, source.get_token())),
                 failed<LocalMediaReference>(cancelled));
        QCOMPARE(fixture.store->get(asset), hadBookmark ? std::optional<QByteArray>("old") : std::nullopt);
        QVERIFY(!fixture.resolver.publicationGate->isLocked(asset));
    }

    void bindingsOfOneAssetRunOneAfterTheOther()
    {
        Fixture fixture;
        const QUrl first = fixture.file("first.mov", "first");
        const QUrl second = fixture.file("second.mov", "second take");
        // A QCoro task starts when it is called, not when it is awaited, so both bindings are
        // begun before the first is waited for. They must not mix their records: the later call
        // wins with both its bookmark and its identity. The contents differ, 5 bytes against 11,
        // so the two identities cannot be mistaken for each other.
        auto one = fixture.resolver.bindChosenFile(first, asset, {});
        auto two = fixture.resolver.bindChosenFile(second, asset, {});
        QVERIFY(await(std::move(one)).has_value());
        QVERIFY(await(std::move(two)).has_value());
        QCOMPARE(fixture.store->get(asset), std::optional(fixture.bookmarkOf(second)));
        QCOMPARE(fixture.identities->get(asset), std::optional(fixture.identityOf(second)));
    }

    void storedBookmarkResolvesAndBackfillsOnce()
    {
        Fixture fixture;
        const QUrl file = fixture.file("A001.mov");
        using Resolved = std::expected<std::optional<LocalMediaReference>, LocalMediaFailure>;
        QCOMPARE(await(fixture.resolver.resolveStoredBookmark(asset, {})), Resolved(std::nullopt));

        const QByteArray bookmark = fixture.bookmarkOf(file);
        // Stores a bookmark with no identity beside it, the state in which resolving also reads
        // and records the identity.
        fixture.store->set(asset, bookmark);
        const Resolved available(LocalMediaReference{asset, "A001.mov", LocalMediaAvailability::available});
        QCOMPARE(await(fixture.resolver.resolveStoredBookmark(asset, {})), available);
        QCOMPARE(fixture.identities->get(asset), std::optional(fixture.identityOf(file)));
        QCOMPARE(fixture.identities->saves, 1);
        QCOMPARE(fixture.reader->reads.load(), 1);
        // Exactly one start and one stop: access is given back once the file has been resolved and
        // read.
        QCOMPARE(fixture.bookmarks->accessLog(),
                 (QStringList{"start " + file.toString(), "stop " + file.toString()}));

        // Recorded now: neither read nor written again, even when it no longer fits the file.
        fixture.identities->set(previousIdentity);
        // The record was put in by set(), which does not count as a save, so both counters must
        // stay at 1.
        QCOMPARE(await(fixture.resolver.resolveStoredBookmark(asset, {})), available);
        QCOMPARE(fixture.identities->saves, 1);
        QCOMPARE(fixture.reader->reads.load(), 1);

        const Resolved relink(LocalMediaReference{asset, "A001.mov", LocalMediaAvailability::needsRelink});
        // A stale bookmark and a denied access both answer needsRelink and not an error. Each flag
        // is cleared before the next is set, so each answer has a single cause.
        fixture.bookmarks->setStale(file);
        QCOMPARE(await(fixture.resolver.resolveStoredBookmark(asset, {})), relink);
        fixture.bookmarks->setStale(file, false);
        fixture.bookmarks->setAccessDenied(file);
        QCOMPARE(await(fixture.resolver.resolveStoredBookmark(asset, {})), relink);
        fixture.bookmarks->setAccessDenied(file, false);

        // A bookmark that cannot be resolved is an error, unlike the two cases above. Even then
        // the stored bookmark stays as it was.
        fixture.bookmarks->setMissing(file);
        QCOMPARE(await(fixture.resolver.resolveStoredBookmark(asset, {})),
                 Resolved(std::unexpected(LocalMediaResolutionError::bookmarkResolutionFailed)));
        QCOMPARE(fixture.store->get(asset), std::optional(bookmark));
    }

    void backfillWritesNothingWhenTheBindingChanged()
    {
        Fixture fixture;
        const QUrl file = fixture.file("A001.mov");
        fixture.store->set(asset, fixture.bookmarkOf(file));
        // Swaps the bookmark while the identity is being read. The identity now belongs to a file
        // the store no longer points to, so recording it would pair it with the wrong bookmark;
        // the resolver must notice the change and answer needsRelink.
        fixture.reader->duringRead = [&] { fixture.store->set(asset, "replaced"); };
        QCOMPARE(await(fixture.resolver.resolveStoredBookmark(asset, {})),
                 (std::expected<std::optional<LocalMediaReference>, LocalMediaFailure>(
                     LocalMediaReference{asset, "A001.mov", LocalMediaAvailability::needsRelink})));
        QVERIFY(!fixture.identities->get(asset));

        // Cancelled while the identity is read: the cancellation, nothing recorded, access stopped.
        std::stop_source source;
        // The first half left "replaced" in the store, so the real bookmark has to be put back.
        fixture.store->set(asset, fixture.bookmarkOf(file));
        fixture.reader->duringRead = [&] { source.request_stop(); };
        QCOMPARE(await(fixture.resolver.resolveStoredBookmark(asset, source.get_token())),
                 (std::expected<std::optional<LocalMediaReference>, LocalMediaFailure>(
                     std::unexpected(cancelled))));
        QVERIFY(!fixture.identities->get(asset));
        QCOMPARE(fixture.bookmarks->accessLog().last(), "stop " + file.toString());
    }

    // This asset ID resolves like others, but its identity is neither read nor recorded. The
    // bookmark points to a plain readable file, so the ID alone makes the difference from the
    // backfill tested above.
    void legacySearchRootIsNeverBackfilled()
    {
        Fixture fixture;
        const TimelineAssetID legacy{QStringLiteral("asset://local-media-search-root")};
        const QUrl file = fixture.file("root.mov");
        fixture.store->set(legacy, fixture.bookmarkOf(file));
        QCOMPARE(await(fixture.resolver.resolveStoredBookmark(legacy, {})),
                 (std::expected<std::optional<LocalMediaReference>, LocalMediaFailure>(
                     LocalMediaReference{legacy, "root.mov", LocalMediaAvailability::available})));
        QCOMPARE(fixture.reader->reads.load(), 0);
        QVERIFY(!fixture.identities->get(legacy));
    }
};

TAVLIN_TEST(LocalMediaBindingTest)

} // namespace local_media_binding_test

#include "LocalMediaBindingTest.moc"
