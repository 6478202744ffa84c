/*
 * Checks the file-backed and in-memory media stores: what they return, what they write and which
 * files or values they refuse. Before each test init makes a fresh temporary tree, and the store
 * factories all point at one project folder inside it. The plist builders and plant put hand-made
 * files where a store will look, while contents reads the raw bytes back to show whether a refused
 * call touched them. Bookmark and identity changes read the file first and so leave a damaged one
 * alone, whereas saving roots replaces it.
 */
#include "media/EphemeralLocalMediaRootStore.h"
#include "media/FileBookmarkStore.h"
#include "media/FileLocalMediaFileIdentityStore.h"
#include "media/FileLocalMediaRootStore.h"
#include "media/UnreadableLocalBookmarkStore.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace local_media_stores_test {

using namespace tavlin;

namespace {

// Covers more than failed writes: malformed files and refused values are reported with it as well.
constexpr auto failed = LocalMediaResolutionError::persistenceFailed;
// Reported for a bad asset key found inside a file. Saving under a bad key gives `failed` instead.
constexpr auto invalidKey = LocalMediaResolutionError::invalidAssetID;

// Waits in an event loop until the task has finished, since Qt Test slots cannot be coroutines
// themselves.
template<class T> auto await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Gives the expected value the stores' own result type, which QCOMPARE needs on both sides.
// ok(std::optional<QByteArray>()) thus means "read well, nothing there", as opposed to an error.
template<class T> std::expected<T, LocalMediaResolutionError> ok(T value)
{
    return value;
}

const TimelineAssetID asset{QStringLiteral("asset://0b7c1c2e-4c0e-5a4b-9c1d-2f3e4a5b6c7d")};

// Builds the XML form, which the stores must read even though the bookmark store writes binary
// plists. The body goes in unescaped, so callers pass finished markup.
QByteArray xmlPlist(const QByteArray &body)
{
    return "<?xml version='1.0' encoding='UTF-8'?><plist version='1.0'>" + body + "</plist>";
}

// A plist holds data as base64: "b" becomes <data>Yg==</data>.
QByteArray dataTag(const QByteArray &bytes)
{
    return "<data>" + bytes.toBase64() + "</data>";
}

// Holds exactly the two keys a root element may have; the default bookmark serves rows that are
// only about the id.
QByteArray rootElement(const QByteArray &id, const QByteArray &bookmark = "b")
{
    return "<dict><key>id</key><string>" + id + "</string><key>bookmark</key>" + dataTag(bookmark) +
           "</dict>";
}

// The defaults give a valid file around the elements. `version` and `extra` let a row break one
// rule at the top level and leave the rest intact.
QByteArray rootsFile(const QByteArray &elements, const QByteArray &version = "1",
                     const QByteArray &extra = {})
{
    return xmlPlist("<dict><key>version</key><integer>" + version + "</integer><key>roots</key><array>" +
                    elements + "</array>" + extra + "</dict>");
}

// Two valid lower-case ids. rootB sorts after rootA, so a list that starts with rootB shows that
// the order is kept and not sorted.
const QByteArray rootA = "2f1e5b0c-8d4a-4c3b-9a2f-1e0d9c8b7a6f";
const QByteArray rootB = "7a6b5c4d-3e2f-4a1b-8c9d-0e1f2a3b4c5d";

// The schema version is fixed; rows vary only the policy, the window and the entries.
QByteArray identityFile(const QByteArray &policy, const QByteArray &window, const QByteArray &entries)
{
    return xmlPlist("<dict><key>schemaVersion</key><integer>1</integer><key>digestPolicy</key><string>" +
                    policy + "</string><key>digestWindowByteCount</key><integer>" + window +
                    "</integer><key>entries</key><dict>" + entries + "</dict></dict>");
}

// 64 lower-case hex digits, the length of a SHA-256 digest written as hex.
const QString fingerprint(64, u'a');

} // namespace

class LocalMediaStoresTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root_;
    // The existing folder that holds support_. plant changes modes only below it.
    QString anchor_;
    QString support_;
    // Fixed, so that projectFile can spell out the folder name the stores must derive from it:
    // lower case and without braces.
    QUuid project_{QStringLiteral("{11111111-2222-4333-8444-555555555555}")};

    QString projectFile(const QString &name) const
    {
        return support_ + QStringLiteral("/Projects/11111111-2222-4333-8444-555555555555/") + name;
    }

    // Writes a file with private modes, so that a store judges its content. With a common umask of
    // 022 new folders would get 0755, which the stores refuse whatever the file holds. A failed
    // check in here returns from this helper only; the calling test goes on.
    void plant(const QString &path, const QByteArray &bytes)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // Climbs from the project folder through Projects to support_ and stops at anchor_, which
        // keeps its mode. `path` must lie below anchor_, because reaching it is what ends the
        // loop.
        for (QString folder = QFileInfo(path).path(); folder != anchor_; folder = QFileInfo(folder).path())
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing writes out the buffered bytes before a store opens the file.
        file.close();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    }

    // A file that is missing or cannot be opened reads as empty, just like an empty one.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Each call builds a new store over the same path. Reading back through a second one shows
    // that the data came from disk and not from the first object.
    FileBookmarkStore bookmarks() const { return FileBookmarkStore::forProject(project_, support_, anchor_); }
    FileLocalMediaRootStore roots() const
    {
        return FileLocalMediaRootStore::forProject(project_, support_, anchor_);
    }
    FileLocalMediaFileIdentityStore identities() const
    {
        return FileLocalMediaFileIdentityStore::forProject(project_, support_, anchor_);
    }

private Q_SLOTS:
    // Qt Test calls this before each test and each data row; assigning root_ deletes the folder of
    // the one before.
    void init()
    {
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        anchor_ = root_->filePath(QStringLiteral("share"));
        support_ = anchor_ + QStringLiteral("/Tavlin");
        // Only the anchor is made here. The folders below it are left to the stores or to plant.
        QVERIFY(QDir().mkpath(anchor_));
    }

    void bookmarkStoreKeepsEntriesPerAsset()
    {
        auto store = bookmarks();
        QCOMPARE(store.fileURL(), projectFile(QStringLiteral("media-bookmarks.plist")));
        // A missing file means no bookmark, and the read must not create the file, as the next
        // check shows.
        QCOMPARE(await(store.bookmark(asset)), ok(std::optional<QByteArray>()));
        QVERIFY(!QFileInfo::exists(store.fileURL()));

        // Removing from nothing still writes the (empty) file.
        QVERIFY(await(store.removeBookmark(asset)).has_value());
        QVERIFY(QFileInfo(store.fileURL()).size() > 0);
        // The signature at the start of a binary plist.
        QVERIFY(contents(store.fileURL()).startsWith("bplist00"));
        QCOMPARE(await(store.bookmark(asset)), ok(std::optional<QByteArray>()));

        QVERIFY(await(store.saveBookmark("first", asset)).has_value());
        // Saving again for the same asset replaces the entry.
        QVERIFY(await(store.saveBookmark("second", asset)).has_value());
        QCOMPARE(await(bookmarks().bookmark(asset)), ok(std::optional<QByteArray>("second")));

        const QByteArray before = contents(store.fileURL());
        // An empty bookmark is refused before anything is written: the file stays the same byte
        // for byte.
        QCOMPARE(await(store.saveBookmark({}, asset)), std::unexpected(failed));
        QCOMPARE(contents(store.fileURL()), before);

        QVERIFY(await(store.removeBookmark(asset)).has_value());
        QCOMPARE(await(store.bookmark(asset)), ok(std::optional<QByteArray>()));
    }

    void bookmarkFilesThatBreakTheRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<LocalMediaResolutionError>("error");
        // A file with a single entry whose value is valid by default, so that the key alone is at
        // fault.
        const auto entry = [](const QByteArray &key, const QByteArray &value = "x") {
            return xmlPlist("<dict><key>" + key + "</key>" + dataTag(value) + "</dict>");
        };
        QTest::newRow("prefix alone") << entry("asset://") << invalidKey;
        QTest::newRow("space in key") << entry("asset://a b") << invalidKey;
        // The prefix has 8 bytes, and 8 + 505 = 513 is one more than a key may have.
        QTest::newRow("513-byte key") << entry("asset://" + QByteArray(505, 'a')) << invalidKey;
        // From here on the keys are fine, and it is the value or the whole file that breaks the
        // rules.
        QTest::newRow("empty value") << xmlPlist("<dict><key>asset://a</key><data></data></dict>") << failed;
        QTest::newRow("string value")
            << xmlPlist("<dict><key>asset://a</key><string>x</string></dict>") << failed;
        QTest::newRow("array on top") << xmlPlist("<array/>") << failed;
        QTest::newRow("not a plist") << QByteArray("garbage") << failed;
    }

    void bookmarkFilesThatBreakTheRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(LocalMediaResolutionError, error);
        auto store = bookmarks();
        plant(store.fileURL(), file);
        // Asks for an asset the file does not list: one bad entry spoils the whole file, not just
        // its own lookup.
        QCOMPARE(await(store.bookmark(asset)), std::unexpected(error));
        // A change reads first, so a damaged file is never replaced.
        QCOMPARE(await(store.saveBookmark("b", asset)), std::unexpected(error));
        QCOMPARE(await(store.removeBookmark(asset)), std::unexpected(error));
        QCOMPARE(contents(store.fileURL()), file);
    }

    void bookmarkKeyOf512BytesAndLegacyRootAreKept()
    {
        auto store = bookmarks();
        // 8 + 504 = 512 bytes, the longest key allowed.
        const TimelineAssetID longest{QStringLiteral("asset://") + QString(504, u'a')};
        // Its tail is not a UUID, so the key rule must not ask for one.
        const TimelineAssetID legacy{QStringLiteral("asset://local-media-search-root")};
        QVERIFY(await(store.saveBookmark("a", longest)).has_value());
        QVERIFY(await(store.saveBookmark("b", legacy)).has_value());
        QCOMPARE(await(store.bookmark(longest)), ok(std::optional<QByteArray>("a")));
        QCOMPARE(await(store.bookmark(legacy)), ok(std::optional<QByteArray>("b")));
        // A key the rule refuses is never written.
        QCOMPARE(await(store.saveBookmark("c", TimelineAssetID{QStringLiteral("asset://a\tb")})),
                 std::unexpected(failed));
    }

    void unreadableStoreFailsEverything()
    {
        UnreadableLocalBookmarkStore store;
        // Even a read fails here, so a caller cannot take the unreadable store for one without a
        // bookmark.
        QCOMPARE(await(store.bookmark(asset)), std::unexpected(failed));
        QCOMPARE(await(store.saveBookmark("x", asset)), std::unexpected(failed));
    }

    void rootStoreKeepsOrderAndTellsEmptyFromNone()
    {
        auto store = roots();
        using Roots = std::optional<QList<LocalMediaRootRecord>>;
        QCOMPARE(await(store.loadRoots()), ok(Roots()));
        // The second bookmark is exactly 1 MiB, the largest size accepted.
        const QList<LocalMediaRootRecord> records{
            {LocalMediaRootID{QString::fromLatin1(rootB)}, "second folder"},
            {LocalMediaRootID{QString::fromLatin1(rootA)}, QByteArray(1024 * 1024, 'x')},
        };
        QVERIFY(await(store.saveRoots(records)).has_value());
        QCOMPARE(await(roots().loadRoots()), ok(Roots(records)));

        // An empty list is stored as a file of its own, while nullopt deletes the file; loading
        // has to tell the two apart.
        QVERIFY(await(store.saveRoots(QList<LocalMediaRootRecord>())).has_value());
        QCOMPARE(await(store.loadRoots()), ok(Roots(QList<LocalMediaRootRecord>())));
        QVERIFY(await(store.saveRoots(std::nullopt)).has_value());
        QVERIFY(!QFileInfo::exists(store.fileURL()));
        QCOMPARE(await(store.loadRoots()), ok(Roots()));
        // Deleting when there is no file is a success too.
        QVERIFY(await(store.saveRoots(std::nullopt)).has_value());
    }

    void theInMemoryRootStoreKeepsItsRootsAcrossReads()
    {
        EphemeralLocalMediaRootStore store;
        using Roots = std::optional<QList<LocalMediaRootRecord>>;
        const QList<LocalMediaRootRecord> records{{LocalMediaRootID{QString::fromLatin1(rootA)}, "folder"}};
        QVERIFY(await(store.saveRoots(records)).has_value());
        QCOMPARE(await(store.loadRoots()), ok(Roots(records)));
        // The second read matters: a load that moved the list out of the store would pass the
        // first and fail here.
        QCOMPARE(await(store.loadRoots()), ok(Roots(records)));
    }

    void rootSavesThatBreakTheRules_data()
    {
        QTest::addColumn<QList<LocalMediaRootRecord>>("records");
        const LocalMediaRootID a{QString::fromLatin1(rootA)};
        QList<LocalMediaRootRecord> many;
        // One more than the 64 roots allowed. Random ids keep them distinct, so the count is the
        // only rule broken.
        for (int index = 0; index < 65; ++index)
            many.append({LocalMediaRootID{QUuid::createUuid().toString(QUuid::WithoutBraces)}, "b"});
        QTest::newRow("65 roots") << many;
        QTest::newRow("same id twice") << QList<LocalMediaRootRecord>{{a, "b"}, {a, "c"}};
        // Ids must be in lower case; the same UUID in capitals is refused and not converted.
        QTest::newRow("upper-case id")
            << QList<LocalMediaRootRecord>{{LocalMediaRootID{a.rawValue.toUpper()}, "b"}};
        QTest::newRow("braced id") << QList<LocalMediaRootRecord>{
            {LocalMediaRootID{u'{' + a.rawValue + u'}'}, "b"}};
        QTest::newRow("empty bookmark") << QList<LocalMediaRootRecord>{{a, {}}};
        // One byte over the limit that rootStoreKeepsOrderAndTellsEmptyFromNone saves with
        // success.
        QTest::newRow("bookmark over 1 MiB")
            << QList<LocalMediaRootRecord>{{a, QByteArray(1024 * 1024 + 1, 'x')}};
    }

    void rootSavesThatBreakTheRules()
    {
        QFETCH(QList<LocalMediaRootRecord>, records);
        auto store = roots();
        // A good list is saved first, so the last check can show that a refused save leaves it
        // readable.
        const QList<LocalMediaRootRecord> kept{{LocalMediaRootID{QString::fromLatin1(rootA)}, "kept"}};
        QVERIFY(await(store.saveRoots(kept)).has_value());
        QCOMPARE(await(store.saveRoots(records)), std::unexpected(failed));
        QCOMPARE(await(store.loadRoots()), ok(std::optional(kept)));
    }

    void rootFilesThatBreakTheRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        // Joined elements for 65 roots, each valid by itself.
        QByteArray many;
        for (int index = 0; index < 65; ++index)
            many += rootElement(QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1());
        QTest::newRow("version 2") << rootsFile(rootElement(rootA), "2");
        // The extra key is harmless in itself, but a root file may hold no keys beyond the two
        // known ones. Identity entries are more lenient and skip keys they do not know.
        QTest::newRow("extra key") << rootsFile(rootElement(rootA), "1",
                                                "<key>more</key><integer>1</integer>");
        QTest::newRow("65 roots") << rootsFile(many);
        QTest::newRow("upper-case id") << rootsFile(rootElement(rootA.toUpper()));
        QTest::newRow("same id twice") << rootsFile(rootElement(rootA, "x") + rootElement(rootA, "y"));
        QTest::newRow("bookmark over 1 MiB")
            << rootsFile(rootElement(rootA, QByteArray(1024 * 1024 + 1, 'x')));
        // Written out by hand because rootElement cannot add a third key.
        QTest::newRow("extra element key")
            << rootsFile("<dict><key>id</key><string>" + rootA + "</string><key>bookmark</key>" +
                         dataTag("b") + "<key>name</key><string>n</string></dict>");
        QTest::newRow("roots not an array") << xmlPlist("<dict><key>version</key><integer>1</integer>"
                                                        "<key>roots</key><dict/></dict>");
    }

    void rootFilesThatBreakTheRules()
    {
        QFETCH(QByteArray, file);
        auto store = roots();
        plant(store.fileURL(), file);
        QCOMPARE(await(store.loadRoots()), std::unexpected(failed));
        // Saving does not read, so it replaces the damaged file.
        const QList<LocalMediaRootRecord> records{{LocalMediaRootID{QString::fromLatin1(rootB)}, "b"}};
        // This also means that entries still intact in a damaged file are lost on the next save.
        QVERIFY(await(store.saveRoots(records)).has_value());
        QCOMPARE(await(store.loadRoots()), ok(std::optional(records)));
    }

    void rootFileOfExactly1MiBBookmarkReads()
    {
        auto store = roots();
        // The accepting side of the size limit for reads; the row with one byte more is refused.
        plant(store.fileURL(), rootsFile(rootElement(rootA, QByteArray(1024 * 1024, 'x'))));
        const auto loaded = await(store.loadRoots());
        // Checked in this order because each step relies on the one before: the load worked, a
        // list exists, it has one root.
        QVERIFY(loaded && *loaded && (*loaded)->size() == 1);
    }

    void ephemeralRootStoreKeepsWhatItIsGiven()
    {
        EphemeralLocalMediaRootStore store;
        QCOMPARE(await(store.loadRoots()), ok(std::optional<QList<LocalMediaRootRecord>>()));
        // FileLocalMediaRootStore would refuse both this id and the empty bookmark. The in-memory
        // store checks nothing, so its callers have to.
        const QList<LocalMediaRootRecord> unchecked{{LocalMediaRootID{QStringLiteral("ANY")}, {}}};
        QVERIFY(await(store.saveRoots(unchecked)).has_value());
        QCOMPARE(await(store.loadRoots()), ok(std::optional(unchecked)));
    }

    void identityStoreRoundTripsAndRefusesBadIdentities()
    {
        auto store = identities();
        QCOMPARE(await(store.identity(asset)), ok(std::optional<LocalMediaFileIdentity>()));
        // No volume identifier is given, and the save still succeeds: that field is optional.
        const LocalMediaFileIdentity recorded{asset, 42, std::nullopt, QStringLiteral("1f"), fingerprint};
        QVERIFY(await(store.saveIdentity(recorded)).has_value());
        QCOMPARE(await(identities().identity(asset)), ok(std::optional(recorded)));
        QVERIFY(store.loadEnvelope().has_value());

        const QByteArray before = contents(store.fileURL());
        auto upper = recorded;
        // Still 64 characters, so only the capital letter is wrong.
        upper.quickFingerprint = QString(63, u'a') + u'A';
        auto noIdentifier = recorded;
        // Needed for saving, although identityFileIgnoresUnknownKeys reads an entry that lacks it.
        noIdentifier.fileResourceIdentifier.reset();
        auto noFingerprint = recorded;
        noFingerprint.quickFingerprint.reset();
        auto empty = recorded;
        empty.sizeBytes = 0;
        // Each copy differs from the accepted identity in one field, so each refusal has a single
        // cause.
        for (const auto &bad : {upper, noIdentifier, noFingerprint, empty})
            QCOMPARE(await(store.saveIdentity(bad)), std::unexpected(failed));
        QCOMPARE(contents(store.fileURL()), before);

        // Removing the last entry keeps a file with no entries.
        QVERIFY(await(store.removeIdentity(asset)).has_value());
        QVERIFY(QFileInfo::exists(store.fileURL()));
        // The entry is gone but the file still loads, unlike the root store, where saving nullopt
        // deletes it.
        QCOMPARE(store.loadEnvelope().value().entries.size(), 0);
    }

    void identityFilesThatBreakTheRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<LocalMediaResolutionError>("error");
        // A valid entry; the rows that use it spoil either its key or its identifier.
        const QByteArray entry =
            "<dict><key>sizeBytes</key><integer>5</integer><key>fileResourceIdentifier</key>"
            "<string>1f</string><key>quickFingerprint</key><string>" +
            fingerprint.toLatin1() + "</string></dict>";
        // Policy and window are checked even without entries: both must have the values used in
        // the rows below.
        QTest::newRow("window 4096") << identityFile("sha256-prefix-v1", "4096", {}) << failed;
        QTest::newRow("other policy") << identityFile("sha256-prefix-v2", "65536", {}) << failed;
        QTest::newRow("bad key") << identityFile("sha256-prefix-v1", "65536", "<key>asset:// x</key>" + entry)
                                 << invalidKey;
        QTest::newRow("no fingerprint")
            << identityFile("sha256-prefix-v1", "65536",
                            "<key>asset://a</key><dict><key>sizeBytes</key><integer>5</integer>"
                            "<key>fileResourceIdentifier</key><string>1f</string></dict>")
            << failed;
        QTest::newRow("upper-case identifier")
            << identityFile("sha256-prefix-v1", "65536",
                            "<key>asset://a</key>" + QByteArray(entry).replace("1f", "1F"))
            << failed;
    }

    void identityFilesThatBreakTheRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(LocalMediaResolutionError, error);
        auto store = identities();
        plant(store.fileURL(), file);
        QCOMPARE(await(store.identity(asset)), std::unexpected(error));
        // Removal reads the file first, so it fails with the same error and leaves the bytes
        // alone.
        QCOMPARE(await(store.removeIdentity(asset)), std::unexpected(error));
        QCOMPARE(contents(store.fileURL()), file);
    }

    void identityFileIgnoresUnknownKeys()
    {
        auto store = identities();
        // `note` is unknown and not even a string, and fileResourceIdentifier is absent; neither
        // may fail the read.
        plant(store.fileURL(),
              identityFile("sha256-prefix-v1", "65536",
                           "<key>" + asset.rawValue.toLatin1() +
                               "</key><dict><key>sizeBytes</key><integer>5</integer>"
                               "<key>volumeIdentifier</key><string>ab</string><key>note</key>"
                               "<true/><key>quickFingerprint</key><string>" +
                               fingerprint.toLatin1() + "</string></dict>"));
        const LocalMediaFileIdentity expected{asset, 5, QStringLiteral("ab"), std::nullopt, fingerprint};
        QCOMPARE(await(store.identity(asset)), ok(std::optional(expected)));
    }

    void storesRefuseFoldersOthersCanEnter()
    {
        auto store = bookmarks();
        QVERIFY(await(store.saveBookmark("b", asset)).has_value());
        // Projects is the parent of the project folder, so the check has to cover folders further
        // up and not only the one holding the file.
        const QByteArray projects = QFile::encodeName(support_ + QStringLiteral("/Projects"));
        // Mode 0755 lets group and others list and enter the folder, where 0700 admits only the
        // owner.
        QCOMPARE(::chmod(projects.constData(), 0755), 0);
        QCOMPARE(await(store.bookmark(asset)), std::unexpected(failed));
        QCOMPARE(await(identities().saveIdentity({asset, 1, std::nullopt, QStringLiteral("1"), fingerprint})),
                 std::unexpected(failed));
        // No root file exists here, which would normally load as none. The error shows that the
        // folder check comes before that answer.
        QCOMPARE(await(roots().loadRoots()), std::unexpected(failed));
    }
};

TAVLIN_TEST(LocalMediaStoresTest)

} // namespace local_media_stores_test

#include "LocalMediaStoresTest.moc"
