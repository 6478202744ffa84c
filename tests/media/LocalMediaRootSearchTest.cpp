/*
 * Runs searchRoot over small temporary trees and checks which file it reports and how many entries
 * it visited. The search helper builds a new ephemeral resolver for a call, sets the limits, waits
 * for the walk and returns the result with the last progress count. That count shows what the
 * result alone cannot: which entries were looked at and when the walk stopped. Name comparison and
 * the resource flags are also tested directly, without a walk.
 */
#include "media/LocalMediaResolver.h"
#include "media/LocalMediaRootWalk.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

#include <unistd.h>

namespace local_media_root_search_test {

using namespace tavlin;

namespace {

using Result = std::expected<LocalMediaRecursiveSearchResult, LocalMediaFailure>;

// Creates the parent folders as well and writes one byte. QVERIFY returns only from this helper
// when it fails, so the calling test runs on, already marked as failed.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// The canonical path has links resolved, which is the form the search reports even if the
// temporary folder is itself reached through a link. The file must exist, because the canonical
// path of a missing file is empty.
QUrl fileURL(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath());
}

struct Search
{
    Result result;
    // Stays 0 if the walk never reported progress.
    std::int64_t lastProgress = 0;
};

// The limits are depth first, then the number of entries that may be visited.
Search search(const QString &root, const QString &name, LocalMediaRecursiveSearchLimits limits = {16, 10'000},
              std::stop_token stop = {})
{
    auto resolver = makeEphemeralLocalMediaStores();
    resolver.recursiveSearchLimits = limits;
    // The callback holds its own reference to the counter, and the atomic allows it to be called
    // from another thread.
    auto seen = std::make_shared<std::atomic<std::int64_t>>(0);
    auto result = QCoro::waitFor(resolver.searchRoot(
        name, QUrl::fromLocalFile(root), [seen](std::int64_t visited) { seen->store(visited); }, stop));
    return {std::move(result), seen->load()};
}

} // namespace

class LocalMediaRootSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesBadNamesAndLimits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("depth");
        QTest::addColumn<qint64>("visits");
        QTest::newRow("empty") << QString() << qint64(16) << qint64(10);
        QTest::newRow("slash") << QStringLiteral("a/clip.mov") << qint64(16) << qint64(10);
        QTest::newRow("backslash") << QStringLiteral("a\\clip.mov") << qint64(16) << qint64(10);
        // Depth 0 is a valid limit that finds nothing, as the depth test shows, so only a negative
        // depth is refused. For visits 0 is already too low.
        QTest::newRow("negative depth") << QStringLiteral("clip.mov") << qint64(-1) << qint64(10);
        QTest::newRow("no visits") << QStringLiteral("clip.mov") << qint64(16) << qint64(0);
    }
    void refusesBadNamesAndLimits()
    {
        QFETCH(QString, name);
        QFETCH(qint64, depth);
        QFETCH(qint64, visits);
        // The root does not exist: refusal comes before any file is touched.
        const auto found = search(QStringLiteral("/nonexistent-root"), name, {depth, visits});
        // The same missing root with a good name and good limits gives recursiveSearchUnavailable
        // instead, so this error shows that the arguments were checked first.
        QCOMPARE(found.result, Result(std::unexpected(LocalMediaResolutionError::invalidLocator)));
        QCOMPARE(found.lastProgress, 0);
    }

    // Entries directly in the root have depth 1. The tree below has clip.mov at depth 1 and
    // a/b/clip.mov at depth 3: limit 0 sees neither, limit 2 reaches the folder a/b but not its
    // content, and limit 3 sees both and can no longer choose.
    void depthLimitDecidesWhatMatches_data()
    {
        QTest::addColumn<qint64>("depth");
        QTest::addColumn<QString>("expected"); // "missing", "ambiguous" or the relative path
        QTest::newRow("0") << qint64(0) << QStringLiteral("missing");
        QTest::newRow("1") << qint64(1) << QStringLiteral("clip.mov");
        QTest::newRow("2") << qint64(2) << QStringLiteral("clip.mov");
        QTest::newRow("3") << qint64(3) << QStringLiteral("ambiguous");
    }
    void depthLimitDecidesWhatMatches()
    {
        QFETCH(qint64, depth);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        touch(dir.filePath("clip.mov"));
        touch(dir.filePath("a/b/clip.mov"));
        touch(dir.filePath("a/other.mov"));
        const auto found = search(dir.path(), QStringLiteral("clip.mov"), {depth, 100});
        // Must hold before the result is dereferenced below, since reading the value of a failed
        // result is undefined.
        QVERIFY(found.result);
        if (expected == u"missing")
            QCOMPARE(*found.result, LocalMediaRecursiveSearchResult::missing());
        else if (expected == u"ambiguous")
            QCOMPARE(*found.result, LocalMediaRecursiveSearchResult::ambiguous());
        else
            QCOMPARE(*found.result, LocalMediaRecursiveSearchResult::unique(fileURL(dir.filePath(expected))));
    }

    void visitLimitCountsEveryEntry()
    {
        QTemporaryDir dir;
        // Four entries: folder "a", its "clip.mov", "b.mov" and "c.mov"; hidden ones never count.
        touch(dir.filePath("a/clip.mov"));
        touch(dir.filePath("b.mov"));
        touch(dir.filePath("c.mov"));
        touch(dir.filePath(".hidden/clip.mov"));
        touch(dir.filePath(".clip.mov"));
        // Exactly as many visits as entries: using up the limit is not yet exceeding it.
        auto found = search(dir.path(), QStringLiteral("clip.mov"), {16, 4});
        QCOMPARE(found.result,
                 Result(LocalMediaRecursiveSearchResult::unique(fileURL(dir.filePath("a/clip.mov")))));
        QCOMPARE(found.lastProgress, 4);

        touch(dir.filePath("d.mov"));
        // Five entries against a limit of 4. The match may have been met before the limit, but an
        // unfinished walk cannot rule out a second one, so no file is reported.
        found = search(dir.path(), QStringLiteral("clip.mov"), {16, 4});
        QCOMPARE(found.result, Result(LocalMediaRecursiveSearchResult::limitExceeded()));
        // The entry that breaks the limit is itself still counted and reported, hence 5 and not 4.
        QCOMPARE(found.lastProgress, 5);
    }

    void linksPackagesAndHiddenFilesNeverMatch()
    {
        QTemporaryDir dir;
        touch(dir.filePath("elsewhere/clip.mov"));
        touch(dir.filePath("Media.fcpbundle/clip.mov"));
        touch(dir.filePath(".hidden/clip.mov"));
        touch(dir.filePath(".clip.mov"));
        QDir().mkpath(dir.filePath("root"));
        // The targets lie beside the searched root, not in it. Following either link would lead to
        // a real clip.mov and turn the result into a match.
        QVERIFY(QFile::link(dir.filePath("elsewhere/clip.mov"), dir.filePath("root/clip.mov")));
        QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath("root/linked")));
        // Filled outside the root and then moved in whole. The walk counts the package as one
        // entry and does not enter it; otherwise the clip.mov inside would match and raise the
        // count to five.
        QVERIFY(QDir().rename(dir.filePath("Media.fcpbundle"), dir.filePath("root/Media.fcpbundle")));
        QVERIFY(QDir().mkpath(dir.filePath("root/clip.mov.app")));
        const auto found = search(dir.filePath("root"), QStringLiteral("clip.mov"));
        QCOMPARE(found.result, Result(LocalMediaRecursiveSearchResult::missing()));
        // The link, the linked folder, the package and the folder named like a package.
        QCOMPARE(found.lastProgress, 4);
    }

    void rootReachedThroughLinkGivesResolvedFile()
    {
        QTemporaryDir dir;
        touch(dir.filePath("real/sub/clip.mov"));
        QVERIFY(QFile::link(dir.filePath("real"), dir.filePath("alias")));
        // The root itself may be a link, unlike links met inside it, and the reported URL then
        // names the real folder rather than the alias.
        const auto found = search(dir.filePath("alias"), QStringLiteral("clip.mov"));
        QCOMPARE(found.result,
                 Result(LocalMediaRecursiveSearchResult::unique(fileURL(dir.filePath("real/sub/clip.mov")))));
    }

    void decomposedNameMatchesComposedName()
    {
        QTemporaryDir dir;
        const QString composed = QStringLiteral("caf\u00e9.mov");
        // Written to disk as a plain "e" followed by a combining accent, while the search asks for
        // the single accented letter. Compared code unit by code unit, the two names differ.
        touch(dir.filePath(composed.normalized(QString::NormalizationForm_D)));
        const auto found = search(dir.path(), composed);
        // Only the kind is compared, which leaves open the spelling of the accent in the reported
        // path.
        QVERIFY(found.result && found.result->kind == LocalMediaRecursiveSearchResult::Kind::unique);
        // Case still counts here, so ignoring the form of the accent must not loosen the rest of
        // the comparison. The case-insensitive mode is tested in namesMatch.
        QCOMPARE(search(dir.path(), QStringLiteral("CAF\u00c9.mov")).result,
                 Result(LocalMediaRecursiveSearchResult::missing()));
    }

    void namesMatch_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("matches");
        // Escapes fix the exact code points; typed accents could be changed into the other form by
        // an editor and make the rows meaningless.
        const QString decomposed = QStringLiteral("cafe\u0301.mov");
        const QString composed = QStringLiteral("caf\u00e9.mov");
        QTest::newRow("equal") << composed << composed << true << true;
        QTest::newRow("decomposed, sensitive") << decomposed << composed << true << true;
        QTest::newRow("capitals, sensitive")
            << QStringLiteral("CLIP.MOV") << QStringLiteral("clip.mov") << true << false;
        QTest::newRow("capitals, insensitive")
            << QStringLiteral("CLIP.MOV") << QStringLiteral("clip.mov") << false << true;
        // Full-width letters are code points of their own, not another form of the same accent.
        // They equal the plain letters only when case is ignored, as this row and the next show.
        QTest::newRow("full width, insensitive")
            << QStringLiteral("\uff43\uff4c\uff49\uff50.mov") << QStringLiteral("clip.mov") << false << true;
        QTest::newRow("full width, sensitive")
            << QStringLiteral("\uff43\uff4c\uff49\uff50.mov") << QStringLiteral("clip.mov") << true << false;
        // Needs both steps at once: the accent has to be joined to its letter and the capitals
        // have to be folded.
        QTest::newRow("accented capital, insensitive")
            << QStringLiteral("CAFE\u0301.MOV") << composed << false << true;
        QTest::newRow("other name") << QStringLiteral("clip2.mov") << QStringLiteral("clip.mov") << false
                                    << false;
    }
    void namesMatch()
    {
        QFETCH(QString, name);
        QFETCH(QString, wanted);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, matches);
        QCOMPARE(localMediaFileNamesMatch(name, wanted, caseSensitive), matches);
    }

    void unreadableSubfolderMakesSearchUnavailable()
    {
        // A root that does not exist is an error, not a missing file: "missing" is kept for a walk
        // that could look everywhere.
        QCOMPARE(search(QStringLiteral("/nonexistent-root"), QStringLiteral("clip.mov")).result,
                 Result(std::unexpected(LocalMediaResolutionError::recursiveSearchUnavailable)));
        // The superuser can read a folder whatever its permission bits say, so the locked folder
        // would not stop the walk.
        if (::geteuid() == 0)
            QSKIP("permissions do not apply to the superuser");
        QTemporaryDir dir;
        touch(dir.filePath("clip.mov"));
        touch(dir.filePath("locked/x.mov"));
        QVERIFY(QFile::setPermissions(dir.filePath("locked"), QFileDevice::Permissions()));
        // A readable clip.mov lies directly in the root, yet the search must fail: the locked
        // folder might hold a second match, so neither unique nor missing could be claimed.
        const auto found = search(dir.path(), QStringLiteral("clip.mov"));
        // Restored before the comparison, because a failing QCOMPARE leaves the test at once and
        // the temporary folder could then not be removed.
        QFile::setPermissions(dir.filePath("locked"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(found.result,
                 Result(std::unexpected(LocalMediaResolutionError::recursiveSearchUnavailable)));
    }

    void cancellationEndsTheWalk()
    {
        QTemporaryDir dir;
        for (int index = 0; index < 20; ++index)
            touch(dir.filePath(QStringLiteral("f%1.mov").arg(index)));
        std::stop_source before;
        // Stopped before the search starts, so not even a file that is present may be reported.
        before.request_stop();
        QCOMPARE(search(dir.path(), QStringLiteral("f1.mov"), {16, 100}, before.get_token()).result,
                 Result(std::unexpected(LocalMediaFailure(cancelled))));

        // Cancelled by the progress callback while the walk runs.
        auto resolver = makeEphemeralLocalMediaStores();
        // Shared with the callback, which needs the source to request the stop from inside the
        // walk.
        auto during = std::make_shared<std::stop_source>();
        auto seen = std::make_shared<std::atomic<std::int64_t>>(0);
        const auto result = QCoro::waitFor(resolver.searchRoot(
            QStringLiteral("f1.mov"), QUrl::fromLocalFile(dir.path()),
            [during, seen](std::int64_t visited) {
                seen->store(visited);
                if (visited == 3)
                    during->request_stop();
            },
            during->get_token()));
        QCOMPARE(result, Result(std::unexpected(LocalMediaFailure(cancelled))));
        // With 20 files and a limit of 100 the walk could have gone on. The count staying at 3
        // shows that no further entry was reported after the stop request.
        QCOMPARE(seen->load(), 3);
    }

    void resourceFlagsDoNotFollowLinks()
    {
        QTemporaryDir dir;
        touch(dir.filePath("file.mov"));
        QVERIFY(QFile::link(dir.filePath("file.mov"), dir.filePath("link.mov")));
        QVERIFY(QDir().mkpath(dir.filePath("Lib.fcpbundle")));
        QVERIFY(isRegularFileURL(QUrl::fromLocalFile(dir.filePath("file.mov"))));
        // The link points to a regular file, so this would be true if the check looked at the
        // target instead of the link.
        QVERIFY(!isRegularFileURL(QUrl::fromLocalFile(dir.filePath("link.mov"))));
        QVERIFY(resourceFlag(QUrl::fromLocalFile(dir.filePath("link.mov")),
                             LocalMediaResourceKey::isSymbolicLink));
        QVERIFY(isDirectoryURL(QUrl::fromLocalFile(dir.path())));
        QVERIFY(resourceFlag(QUrl::fromLocalFile(dir.filePath("Lib.fcpbundle")),
                             LocalMediaResourceKey::isPackage));
        // A path that does not exist gives a plain false, and so does a URL that names no local
        // file.
        QVERIFY(!isDirectoryURL(QUrl::fromLocalFile(dir.filePath("absent"))));
        QVERIFY(!isDirectoryURL(QUrl(QStringLiteral("https://example.com/"))));
    }
};

TAVLIN_TEST(LocalMediaRootSearchTest)

} // namespace local_media_root_search_test

#include "LocalMediaRootSearchTest.moc"
