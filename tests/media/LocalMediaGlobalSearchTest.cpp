/*
 * Searches temporary media roots for the files of timeline assets and checks both the answer for
 * each asset and what gets bound as a result. A test builds its own Fixture, adds roots, writes
 * files and passes a Search to run(), which waits for searchMediaRoots. Unique matches are then
 * published as bookmarks and identities, all together or not at all, which the tests read back
 * from the fixture's stores. Roots have to be added before a search, because the root generation
 * is compared again before anything is published. Hooks on the reader, the store and the progress
 * callback cause changes in the middle of the work.
 */
#include "LocalMediaBindingFixture.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace local_media_global_search_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

// Shared by all tests in the file. Bindings do not carry over between them, as they live in the
// Fixture of a single test.
const TimelineAssetID first{QStringLiteral("asset://11111111-1111-5111-8111-111111111111")};
const TimelineAssetID second{QStringLiteral("asset://22222222-2222-5222-8222-222222222222")};
const TimelineAssetID third{QStringLiteral("asset://33333333-3333-5333-8333-333333333333")};

using Results = QHash<TimelineAssetID, LocalMediaRecursiveSearchResult>;
using Searched = std::expected<Results, LocalMediaFailure>;

// The input of one search. An asset may have a file name and no locator, and a test leaves empty
// what it does not need. The ambiguous names are written in lower case here, even where the file
// name is "A001.mov".
struct Search
{
    QList<TimelineAssetLocator> locators;
    QHash<TimelineAssetID, QString> filenames;
    QSet<QString> ambiguousNames;
};

// Blocks until the search has ended, so the stores and the access log can be read right after it.
// Without further arguments there is no progress report and no way to stop the search.
Searched run(const Fixture &fixture, const Search &search, LocalMediaResolver::SearchProgress progress = {},
             std::stop_token stop = {})
{
    return await(fixture.resolver.searchMediaRoots(search.locators, search.filenames, search.ambiguousNames,
                                                   std::move(progress), std::move(stop)));
}

// The folder is created first so that the resolver has something to bookmark. A successful call
// also moves the root generation on: after one root it is 1, the number that publishGlobalMatches
// is given below. A failure here ends this helper but not the test that called it.
void addRoot(Fixture &fixture, const QString &relative)
{
    QDir().mkpath(fixture.dir.filePath(relative));
    QVERIFY(await(fixture.resolver.addMediaRoot(fixture.url(relative), {})).has_value());
}

LocalMediaRecursiveSearchResult unique(const QUrl &url)
{
    return LocalMediaRecursiveSearchResult::unique(url);
}

} // namespace

class LocalMediaGlobalSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With no root at all the search fails as a whole. With a root whose bookmark is stale it
    // succeeds, but can judge by the names alone.
    void withoutUsableRootsNamesAloneDecide()
    {
        Fixture fixture;
        // "A001.MOV" and "a001.mov" are one name apart from case, so the first two assets collide.
        // "c001.mov" is listed as ambiguous but belongs to none of the three.
        const Search search{
            {}, {{first, "A001.MOV"}, {second, "a001.mov"}, {third, "B001.mov"}}, {"c001.mov"}};
        QCOMPARE(run(fixture, search), Searched(std::unexpected(LocalMediaResolutionError::bookmarkMissing)));

        addRoot(fixture, "Root");
        fixture.file("Root/B001.mov");
        fixture.bookmarks->setStale(fixture.url("Root"));
        // Taken after the root was added, so that accesses made while adding it do not count.
        const QStringList accessBefore = fixture.bookmarks->accessLog();
        // B001.mov does exist in the stale root, yet the third asset is reported missing: the
        // folder is not searched.
        QCOMPARE(run(fixture, search),
                 Searched(Results{{first, LocalMediaRecursiveSearchResult::ambiguous()},
                                  {second, LocalMediaRecursiveSearchResult::ambiguous()},
                                  {third, LocalMediaRecursiveSearchResult::missing()}}));
        // An unchanged log shows that no access was started on the stale root.
        QCOMPARE(fixture.bookmarks->accessLog(), accessBefore);
    }

    // Covers two roots in one search: a match in either is bound, a name found in both is
    // ambiguous, and files in hidden folders and packages are not found.
    void uniqueMatchesAreBoundAndAmbiguousOnesAreNot()
    {
        Fixture fixture;
        addRoot(fixture, "Root");
        addRoot(fixture, "Other");
        const QUrl a = fixture.file("Root/Day 1/A001.mov", "first clip");
        const QUrl b = fixture.file("Other/B001.mov", "second clip");
        // One C001.mov in each root: either alone would be a unique match, so this shows that
        // matches are gathered over all roots before a decision.
        fixture.file("Root/C001.mov");
        fixture.file("Other/Deep/C001.mov");
        // Both copies of D001.mov lie where the search does not look. If just one of the two
        // places were entered, the fourth asset would come out as unique instead of missing.
        fixture.file("Root/.hidden/D001.mov");
        fixture.file("Root/Library.fcpbundle/D001.mov");
        const Search search{{},
                            {{first, "A001.mov"},
                             {second, "B001.mov"},
                             {third, "C001.mov"},
                             {TimelineAssetID{"asset://d"}, "D001.mov"}},
                            {}};
        // The callback overwrites the number each time, so the last total remains.
        std::int64_t visited = 0;
        const auto found = run(fixture, search, [&](std::int64_t count) { visited = count; });
        QCOMPARE(found, Searched(Results{
                            {first, unique(a)},
                            {second, unique(b)},
                            {third, LocalMediaRecursiveSearchResult::ambiguous()},
                            {TimelineAssetID{"asset://d"}, LocalMediaRecursiveSearchResult::missing()}}));
        // Six files were written, so a count of seven shows that folders are counted too. The
        // total runs on across both roots.
        QCOMPARE(visited, 7);
        // A unique match leaves a bookmark in one store and an identity in the other; the
        // ambiguous third asset has no bookmark.
        QCOMPARE(fixture.store->get(first), std::optional(fixture.bookmarkOf(a)));
        QCOMPARE(fixture.identities->get(second), std::optional(fixture.identityOf(b, second)));
        QVERIFY(!fixture.store->get(third));
        // Every scope started is stopped, in reverse order.
        const QStringList log = fixture.bookmarks->accessLog();
        // The log covers the life of the fixture, so the last four entries are taken: two starts
        // in the order the roots were added, then the two stops.
        QCOMPARE(log.mid(log.size() - 4), (QStringList{"start " + fixture.url("Root").toString(),
                                                       "start " + fixture.url("Other").toString(),
                                                       "stop " + fixture.url("Other").toString(),
                                                       "stop " + fixture.url("Root").toString()}));
    }

    // The search itself succeeds here. A publication that fails over a changed file shows in the
    // result of each asset, and not as an error of the whole search.
    void aChangedCandidateLeavesEveryMatchUnbound()
    {
        Fixture fixture;
        addRoot(fixture, "Root");
        const QUrl a = fixture.file("Root/A001.mov");
        const QUrl b = fixture.file("Root/B001.mov");
        // An earlier binding, so that the test can tell "left as it was" from "never written".
        fixture.store->set(second, "old");
        // The first identity read of the publication removes the second candidate.
        fixture.reader->duringRead = [&] { QFile::remove(b.toLocalFile()); };
        const Search search{{}, {{first, "A001.mov"}, {second, "B001.mov"}}, {}};
        QCOMPARE(run(fixture, search),
                 Searched(Results{{first, LocalMediaRecursiveSearchResult::candidateChanged()},
                                  {second, LocalMediaRecursiveSearchResult::candidateChanged()}}));
        QVERIFY(!fixture.store->get(first));
        QCOMPARE(fixture.store->get(second), std::optional<QByteArray>("old"));
        Q_UNUSED(a);
    }

    // Calls publishGlobalMatches directly with matches made by hand, so that a write can fail
    // after others have gone through.
    void aFailedWriteRestoresEveryBinding()
    {
        Fixture fixture;
        addRoot(fixture, "Root");
        const QUrl a = fixture.file("Root/A001.mov");
        const QUrl b = fixture.file("Root/B001.mov");
        const QUrl c = fixture.file("Root/C001.mov");
        fixture.store->set(second, "old");
        // The same identity is stored and later passed in as the one seen at planning. The two
        // have to agree for the publication to begin writing.
        const LocalMediaFileIdentity recorded = fixture.identityOf(b, second);
        fixture.identities->set(recorded);
        const QUrl root = fixture.url("Root");
        const QHash<TimelineAssetID, LocalMediaGlobalCandidate> matches{
            {first, {{}, root, a}}, {second, {{}, root, b}}, {third, {{}, root, c}}};
        // The third save (of the second asset's identity... counted on bookmarks) fails.
        int saves = 0;
        fixture.store->afterSave = [&] {
            // The counter passes 2 once, so the failure is set up a single time and does not hit
            // the later saves that put the old bindings back.
            if (++saves == 2)
                fixture.store->failSaves = 1;
        };
        // The number 1 is the root generation after the one addRoot above.
        const auto published =
            await(fixture.resolver.publishGlobalMatches(matches, {{second, recorded}}, 1, {}));
        QCOMPARE(published, failed<void>(LocalMediaResolutionError::persistenceFailed));
        // Removed before the further calls below, so that the hook no longer takes part in them.
        fixture.store->afterSave = nullptr;
        QVERIFY(!fixture.store->get(first));
        // The second asset gets back its old bookmark and its old identity, while the first and
        // third go back to having none.
        QCOMPARE(fixture.store->get(second), std::optional<QByteArray>("old"));
        QVERIFY(!fixture.store->get(third));
        QVERIFY(!fixture.identities->get(first));
        QCOMPARE(fixture.identities->get(second), std::optional(recorded));
        // The gates must be open again after a failure too. One left locked would keep the next
        // publication for that asset waiting.
        for (const auto &assetID : {first, second, third})
            QVERIFY(!fixture.resolver.publicationGate->isLocked(assetID));

        // A recorded identity that changed since planning refuses the whole publication.
        QCOMPARE(await(fixture.resolver.publishGlobalMatches(matches, {}, 1, {})),
                 failed<void>(LocalMediaResolutionError::fileUnavailable));
        // So does a change of the media roots.
        QCOMPARE(await(fixture.resolver.publishGlobalMatches(matches, {{second, recorded}}, 0, {})),
                 failed<void>(cancelled));
        // Nothing to publish is a success, provided that the generation is current.
        QCOMPARE(await(fixture.resolver.publishGlobalMatches({}, {}, 1, {})),
                 (std::expected<void, LocalMediaFailure>()));
        QVERIFY(!fixture.store->get(first));
    }

    // A locator from another disk is tried under each root by its trailing folders:
    // "Footage/A001.mov" from the old path, joined to New/Project, names the wanted file.
    // Other/A001.mov has the same name but another parent folder, so it is no candidate.
    void locatorsAreReRootedUnderEachRoot()
    {
        Fixture fixture;
        addRoot(fixture, "New/Project");
        const QUrl wanted = fixture.file("New/Project/Footage/A001.mov", "a");
        fixture.file("New/Project/Other/A001.mov", "b");
        const QUrl root = fixture.url("New/Project");
        QCOMPARE(
            LocalMediaResolver::relativeLocatorCandidates("/Volumes/Old/Project/Footage/A001.mov", root, {}),
            (std::expected<QSet<QUrl>, LocalMediaFailure>(QSet<QUrl>{wanted})));
        // A path with no folder before the name and a path with ".." give an empty set, which is
        // not an error. The second is refused although Footage/A001.mov exists under the root.
        for (const QString &locator :
             {QStringLiteral("/A001.mov"), QStringLiteral("/Volumes/../Footage/A001.mov")})
            QCOMPARE(LocalMediaResolver::relativeLocatorCandidates(locator, root, {}),
                     (std::expected<QSet<QUrl>, LocalMediaFailure>(QSet<QUrl>())));
        // A Windows path is an error at this level, in contrast to the empty sets above. The
        // search below turns it into "no locator match".
        QCOMPARE(LocalMediaResolver::relativeLocatorCandidates("C:\\Footage\\A001.mov", root, {}),
                 (std::expected<QSet<QUrl>, LocalMediaFailure>(
                     std::unexpected(LocalMediaResolutionError::invalidLocator))));

        // The locator decides although the name is shared; a Windows path only goes without
        // locator matches instead of failing the search.
        const QUrl b = fixture.file("New/Project/B001.mov");
        // "A001.mov" is doubly unclear, as it is in the ambiguous names and on two files under the
        // root. Its locator still picks one. The second asset is found by name alone.
        const Search search{
            {{first, "/Volumes/Old/Project/Footage/A001.mov"}, {second, "C:\\Media\\B001.mov"}},
            {{first, "A001.mov"}, {second, "B001.mov"}},
            {"a001.mov"}};
        QCOMPARE(run(fixture, search), Searched(Results{{first, unique(wanted)}, {second, unique(b)}}));
        QCOMPARE(fixture.store->get(second), std::optional(fixture.bookmarkOf(b)));
    }

    // Ranks the clues in steps: the recorded file itself under a new name, then a file with the
    // recorded content, and both before a file that has just the right name.
    void recordedIdentitiesFindRenamedFilesAndCopies()
    {
        Fixture fixture;
        addRoot(fixture, "Root");
        const QUrl original = fixture.file("Root/A001.mov", "recorded take");
        // Read before the rename, since the old path no longer exists after it. The rename keeps
        // the file's inode and content.
        const LocalMediaFileIdentity recorded = fixture.identityOf(original, first);
        fixture.identities->set(recorded);
        QVERIFY(QFile::rename(original.toLocalFile(), fixture.dir.filePath("Root/renamed.mov")));
        const QUrl renamed = fixture.url("Root/renamed.mov");
        fixture.file("Root/Sub/A001.mov", "same name only");
        const QUrl copy = fixture.file("Root/Sub/copy.mov", "recorded take");
        const Search search{{}, {{first, "A001.mov"}}, {}};
        // The recorded file itself outranks its copy.
        QCOMPARE(run(fixture, search), Searched(Results{{first, unique(renamed)}}));
        // With the recorded file gone, copy.mov wins by its content over Sub/A001.mov, which has
        // the wanted name but other content.
        QVERIFY(QFile::remove(renamed.toLocalFile()));
        QCOMPARE(run(fixture, search), Searched(Results{{first, unique(copy)}}));
        // Binding the copy recorded it. Recorded content of a file gone (its inode may be reused):
        // two copies tie.
        QCOMPARE(fixture.identities->get(first), std::optional(fixture.identityOf(copy, first)));
        LocalMediaFileIdentity gone = recorded;
        // Size and fingerprint stay as recorded, but the identifier now fits no file in the root.
        // That leaves content as the one clue, and copy.mov and "copy two.mov" share it equally.
        gone.fileResourceIdentifier = QStringLiteral("7fffffffffffffff");
        // Replaces the identity that the last search recorded for the copy, which would otherwise
        // make copy.mov win again.
        fixture.identities->set(gone);
        fixture.file("Root/copy two.mov", "recorded take");
        QCOMPARE(run(fixture, search),
                 Searched(Results{{first, LocalMediaRecursiveSearchResult::ambiguous()}}));
    }

    // A name is the same name composed or decomposed, as a decomposing file system and a keyboard
    // write it: a source finds its file either way, and two sources of one name so written are
    // ambiguous as two of one name in different case are, wherever the files are.
    void namesMatchWhetherComposedOrDecomposed_data()
    {
        QTest::addColumn<QStringList>("files");   // under the root, each with content of its own
        QTest::addColumn<QStringList>("sources"); // the first's name, then the second's
        QTest::addColumn<QStringList>("found");   // for each source: the file it is bound to, or "?"

        const QString composed = QStringLiteral("Caf\u00e9 \u0451\u043b\u043a\u0430.wav");
        // Two letters split into a base letter and a mark, so the name grows from 13 to 15
        // characters although it reads the same. A comparison character by character would call
        // the names different.
        const QString decomposed = composed.normalized(QString::NormalizationForm_D);
        QTest::newRow("decomposed source, composed file")
            << QStringList{composed} << QStringList{decomposed} << QStringList{composed};
        // The bound URL has the spelling of the file on disk, not that of the source.
        QTest::newRow("composed source, decomposed file")
            << QStringList{decomposed} << QStringList{composed} << QStringList{decomposed};
        QTest::newRow("two sources of one name, composed and decomposed")
            << QStringList{composed} << QStringList{composed, decomposed} << QStringList{"?", "?"};
        // Cyrillic letters, so folding the case of ASCII letters alone would not make these two
        // names equal.
        QTest::newRow("two sources whose names differ in case alone")
            << QStringList{QStringLiteral("\u0414\u0443\u0431\u043b\u044c.wav"),
                           QStringLiteral("\u0414\u0423\u0411\u041b\u042c.wav")}
            << QStringList{QStringLiteral("\u0414\u0443\u0431\u043b\u044c.wav"),
                           QStringLiteral("\u0414\u0423\u0411\u041b\u042c.wav")}
            << QStringList{"?", "?"};
    }

    void namesMatchWhetherComposedOrDecomposed()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, sources);
        QFETCH(QStringList, found);
        Fixture fixture;
        addRoot(fixture, "Root");
        // The content is the name in UTF-8, so files with differently written names are not copies
        // of each other.
        for (const QString &name : files)
            fixture.file("Root/" + name, name.toUtf8());
        // There are two identifiers, so a row may list two sources at most.
        const QList<TimelineAssetID> ids{first, second};
        Search search;
        Results expected;
        // The columns sources and found are read by the same index, so they must be equally long.
        for (qsizetype k = 0; k < sources.size(); ++k) {
            search.filenames.insert(ids[k], sources[k]);
            expected.insert(ids[k], found[k] == "?" ? LocalMediaRecursiveSearchResult::ambiguous()
                                                    : unique(fixture.url("Root/" + found[k])));
        }
        QCOMPARE(run(fixture, search), Searched(expected));
    }

    // Once the walk is cut short, a name seen once might turn up again further on, so a name match
    // proves nothing. A match through the locator still holds.
    void aWalkAtItsLimitDecidesOnlyWhatIsCertain()
    {
        Fixture fixture;
        addRoot(fixture, "Root");
        addRoot(fixture, "Second");
        const QUrl a = fixture.file("Root/Project/A001.mov");
        fixture.file("Root/B001.mov");
        fixture.file("Root/E001.mov");
        fixture.file("Second/C001.mov");
        // With the 3, the walk ends when a fourth entry is counted. Root alone has four: Project,
        // A001.mov, B001.mov and E001.mov.
        fixture.resolver.recursiveSearchLimits = {16, 3};
        const Search search{{{first, "/Old/Project/A001.mov"}},
                            {{first, "A001.mov"}, {second, "B001.mov"}, {third, "C001.mov"}},
                            {}};
        std::int64_t visited = 0;
        // The first asset is decided by "Project/A001.mov", the end of its locator. B001.mov lies
        // in the root that was being walked and C001.mov in the next one, yet both get the same
        // answer: limit exceeded, not missing.
        QCOMPARE(run(fixture, search, [&](std::int64_t count) { visited = count; }),
                 Searched(Results{{first, unique(a)},
                                  {second, LocalMediaRecursiveSearchResult::limitExceeded()},
                                  {third, LocalMediaRecursiveSearchResult::limitExceeded()}}));
        // The entry that goes over the limit is still reported, hence 4 and not 3.
        QCOMPARE(visited, 4);
    }

    // The progress callback runs in the middle of a search, which makes it the place to change the
    // roots or ask for a stop at a moment the test controls.
    void changesAndCancellationEndTheSearch()
    {
        Fixture fixture;
        addRoot(fixture, "Root");
        fixture.file("Root/A001.mov");
        const Search search{{}, {{first, "A001.mov"}}, {}};
        // Moving the generation on stands for a change of the roots. What was found belongs to the
        // old set, so the search ends as cancelled and binds nothing.
        QCOMPARE(run(fixture, search, [&](std::int64_t) { fixture.resolver.rootGeneration->advance(); }),
                 Searched(std::unexpected(cancelled)));
        QVERIFY(!fixture.store->get(first));

        std::stop_source source;
        QCOMPARE(run(
                     fixture, search, [&](std::int64_t) { source.request_stop(); }, source.get_token()),
                 Searched(std::unexpected(cancelled)));
        const QStringList log = fixture.bookmarks->accessLog();
        // Counts over both cancelled searches: each access that was started has been stopped, also
        // when the search ended early.
        QCOMPARE(log.filter("start ").size(), log.filter("stop ").size());
        QVERIFY(!fixture.store->get(first));
    }
};

TAVLIN_TEST(LocalMediaGlobalSearchTest)

} // namespace local_media_global_search_test

#include "LocalMediaGlobalSearchTest.moc"
