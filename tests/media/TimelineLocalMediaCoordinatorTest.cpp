/*
 * Exercises the coordinator that turns a timeline's asset locators into a sorted list of
 * references, each with a name and an availability state. Tests place files in a Fixture, build a
 * coordinator over its resolver, await one of three passes (exact paths, media roots, the
 * timeline's folder) and compare the complete list or the failure. The two searching passes take
 * in the exact-path pass and look only for what it leaves unresolved. Passes also write bookmarks
 * into the fixture's store, so many tests then check which assets were bound, and a later pass can
 * find files through bindings made earlier.
 */
#include "LocalMediaBindingFixture.h"

#include "media/TimelineLocalMediaCoordinator.h"
#include "media/UnreadableLocalBookmarkStore.h"
#include "media/UnreadableLocalMediaRootStore.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <mutex>

namespace timeline_local_media_coordinator_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Coordinator = TimelineLocalMediaCoordinator;
using References = Coordinator::References;
using Passed = std::expected<References, LocalMediaFailure>;
using Availability = LocalMediaAvailability;

TimelineAssetID id(int n)
{
    return TimelineAssetID{
        QStringLiteral("asset://%1-0000-5000-8000-000000000000").arg(n, 8, 10, QChar(u'0'))};
}

// Builds a coordinator over the fixture's resolver for locators that must be acceptable. A refused
// map ends the test program through qFatal, as there is no value to return, so tests of refused
// input call make directly.
Coordinator coordinator(const Fixture &fixture, const QHash<TimelineAssetID, QString> &locators)
{
    QHash<QString, QString> map;
    for (auto it = locators.cbegin(); it != locators.cend(); ++it)
        map.insert(it.key().rawValue, *it);
    auto made = Coordinator::make(map, fixture.resolver);
    if (!made)
        qFatal("cannot build the coordinator");
    return *made;
}

LocalMediaReference ref(const TimelineAssetID &assetID, const QString &name, Availability state)
{
    return {assetID, name, state};
}

// Progress reports, collected from whichever thread reports them.
struct ProgressLog
{
    // The mutex and the list are held by shared pointers so that a callback, which may be copied
    // and run on another thread, writes to the same list this log reads.
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<QList<LocalMediaSearchProgress>> reports =
        std::make_shared<QList<LocalMediaSearchProgress>>();
    // Optional hook run after a report is stored, used to cancel or disturb a pass at a known
    // moment. callback() copies it, so it must be set before callback() is called.
    std::function<void(const LocalMediaSearchProgress &)> also;

    Coordinator::Progress callback() const
    {
        return [mutex = mutex, reports = reports, also = also](LocalMediaSearchProgress progress) {
            {
                // The inner block ends the lock before the hook runs. std::mutex is not recursive,
                // so a hook that called all() while the lock was held would lock it twice on one
                // thread.
                const std::lock_guard lock(*mutex);
                reports->append(progress);
            }
            if (also)
                also(progress);
        };
    }
    // Returns a copy taken under the lock, so a test can loop over it without racing a report that
    // is still being appended.
    QList<LocalMediaSearchProgress> all() const
    {
        const std::lock_guard lock(*mutex);
        return *reports;
    }
};

// Creates the folder before registering it as a media root. Files may be added to it afterwards,
// since the search reads the folder when a pass runs.
void addRoot(Fixture &fixture, const QString &relative)
{
    QDir().mkpath(fixture.dir.filePath(relative));
    QVERIFY(await(fixture.resolver.addMediaRoot(fixture.url(relative), {})).has_value());
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// and the suffix _data. Tests that need files or stores build their own Fixture, so no bindings,
// roots or access log carry over between them.
class TimelineLocalMediaCoordinatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty name column marks a locator that must be refused with invalidLocator. The other
    // rows give the file name expected after trimming, splitting and decoding.
    void sourceNames_data()
    {
        QTest::addColumn<QString>("locator");
        QTest::addColumn<QString>("name");

        QTest::newRow("posix path") << "/Volumes/Media/Interview.mov"
                                    << "Interview.mov";
        QTest::newRow("file URL") << "file:///Volumes/Media/Interview.mov"
                                  << "Interview.mov";
        QTest::newRow("escaped file URL") << "file:///Volumes/Media/My%20Clip.mov"
                                          << "My Clip.mov";
        // The surrounding white space is ignored when the name is taken, yet the stored locator
        // must still contain it, as sourceNames() checks.
        QTest::newRow("white space around") << " \n/Volumes/Media/Interview.mov\t\n"
                                            << "Interview.mov";
        QTest::newRow("drive, backslashes") << "C:\\Media\\Interview.mov"
                                            << "Interview.mov";
        QTest::newRow("drive, slashes") << "C:/Media/Interview.mov"
                                        << "Interview.mov";
        QTest::newRow("network path") << "\\\\server\\share\\Interview.mov"
                                      << "Interview.mov";
        // Without a separator after the colon this is relative to the drive's current folder, so
        // it names no absolute place and is refused like any relative path.
        QTest::newRow("drive without slash") << "C:Interview.mov" << QString();
        QTest::newRow("bare network prefix") << "//" << QString();
        QTest::newRow("relative path") << "Media/clip.mov" << QString();
        QTest::newRow("other scheme") << "https://example.com/clip.mov" << QString();
        QTest::newRow("root") << "/" << QString();
        QTest::newRow("blank") << " \n " << QString();
        // One slash and 16,384 letters give 16,385 characters, refused although the shape is that
        // of an ordinary absolute path.
        QTest::newRow("too long") << u'/' + QString(16'384, u'a') << QString();
        // File URLs as editors on other systems write them, and names that URLs escape.
        QTest::newRow("Windows drive URL") << "file://localhost/C%3a/Users/ed/Interview%20A.mov"
                                           << "Interview A.mov";
        // %3a is an escaped colon, so the decoded path is /d:/Media/B.mov and the name is the part
        // after the last slash.
        QTest::newRow("Windows drive URL, lower-case drive") << "file://localhost/d%3a/Media/B.mov"
                                                             << "B.mov";
        // The host names the server here. In a path the characters &, + and ; are ordinary, so
        // only %20 changes.
        QTest::newRow("share URL") << "file://nas01/Projects/Q&A+Room;%20take%202.WAV"
                                   << "Q&A+Room; take 2.WAV";
        // %5c is an escaped backslash, so the URL holds no slash after the first one of its path.
        // The text must be decoded before splitting, and backslashes must count as separators:
        // \\nas01\Archive\2019\Pier dawn.mov gives Pier dawn.mov.
        QTest::newRow("share URL with escaped backslashes")
            << "file://localhost/%5c%5cnas01%5cArchive%5c2019%5cPier%20dawn.mov"
            << "Pier dawn.mov";
        QTest::newRow("drive URL with escaped backslashes")
            << "file://localhost/D%3a%5cMedia%5cPier%20dawn.mov"
            << "Pier dawn.mov";
        // %23 is # and %3F is ?. Decoded before the URL is taken apart, they would start a
        // fragment or a query and cut the path short at the first folder.
        QTest::newRow("hash, brackets, question mark")
            << "file:///Volumes/SSD%20%232/Why%3F/Take%20%232%20%5Bwide%5D.mov"
            << "Take #2 [wide].mov";
        // Escapes are decoded exactly once: %25 becomes %, and %2520 becomes the literal text %20.
        // A second round would turn that into a space and name another file.
        QTest::newRow("literal percent and an escaped escape")
            << "file:///Volumes/DJI/100%25%20DJI_0412%2520(1).MP4"
            << "100% DJI_0412%20(1).MP4";
        // Reading + as a space belongs to form data, not to URL paths.
        QTest::newRow("plus stays a plus") << "file:///Volumes/Rec/A+B.wav"
                                           << "A+B.wav";
        // The escapes spell U+0418, U+0306 and U+043E. The name must keep the letter and its
        // combining mark apart rather than compose them into U+0419.
        QTest::newRow("decomposed letters kept as written")
            << "file:///Volumes/%D0%98%CC%86%D0%BE.mov" << QStringLiteral("\u0418\u0306о.mov");
        QTest::newRow("emoji and Greek")
            << "file:///Users/ed/%CE%A3%CF%85%20%F0%9F%8E%A4.mp4" << QStringLiteral("Συ 🎤.mp4");
        // Trailing spaces and dots in folder names must not upset the split; only the last
        // component matters.
        QTest::newRow("folder ending in a space and a dot")
            << "file:///Volumes/Rec/Room%20tone%20/Vol.%202./Tone.wav"
            << "Tone.wav";
        // zz is not a pair of hexadecimal digits, so the URL is refused instead of being taken
        // with the percent sign left as it is.
        QTest::newRow("malformed escape") << "file:///Volumes/Media/A%zz.mov" << QString();
        QTest::newRow("empty file URL") << "file://" << QString();
        QTest::newRow("script address") << "javascript:alert(1)" << QString();
        QTest::newRow("plain http") << "http://example.com/a.mov" << QString();
        // Decodes to \\nas01, a server with neither share nor file, so there is no name to take.
        QTest::newRow("escaped backslashes, share alone") << "file://localhost/%5c%5cnas01" << QString();
    }
    void sourceNames()
    {
        QFETCH(QString, locator);
        QFETCH(QString, name);
        // Turns the row into the exact result expected, so that success and refusal go through one
        // comparison.
        const auto expected = name.isEmpty() ? std::expected<QString, LocalMediaResolutionError>(
                                                   std::unexpected(LocalMediaResolutionError::invalidLocator))
                                             : std::expected<QString, LocalMediaResolutionError>(name);
        QCOMPARE(Coordinator::sourceFilename(locator), expected);

        // Construction takes the same names and keeps the locator exactly as given.
        const auto made = Coordinator::make({{id(1).rawValue, locator}}, makeEphemeralLocalMediaStores());
        QCOMPARE(made.has_value(), !name.isEmpty());
        if (made) {
            QCOMPARE(made->sourceNames, (QHash<TimelineAssetID, QString>{{id(1), name}}));
            QCOMPARE(made->sourceLocators,
                     (QHash<TimelineAssetID, TimelineAssetLocator>{{id(1), {id(1), locator}}}));
        } else {
            QCOMPARE(made.error(), LocalMediaResolutionError::invalidLocator);
        }
    }

    // Each key is accepted or refused with invalidAssetID. The rows cover the prefix, white space
    // and the length limit.
    void assetKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("prefix alone") << "asset://" << false;
        QTest::newRow("space") << "asset://a b" << false;
        QTest::newRow("line break") << "asset://a\nb" << false;
        QTest::newRow("no prefix") << "a001" << false;
        // The prefix takes 8 bytes, and 8 + 504 = 512 is the longest key accepted.
        QTest::newRow("512 bytes") << "asset://" + QString(504, u'a') << true;
        // This key also has 512 characters (8 + 503 + 1), but é takes two bytes in UTF-8, making
        // 513 bytes. The limit therefore counts bytes, not characters.
        QTest::newRow("513 bytes") << "asset://" + QString(503, u'a') + QStringLiteral("é") << false;
    }
    void assetKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, accepted);
        // The key under test sits beside a valid one, so a refusal shows that a single bad key
        // rejects the whole map instead of being dropped from it.
        const QHash<QString, QString> locators{{id(1).rawValue, "/Media/A001.mov"}, {key, "/Media/B001.mov"}};
        const auto made = Coordinator::make(locators, makeEphemeralLocalMediaStores());
        QCOMPARE(made.has_value(), accepted);
        if (!accepted)
            QCOMPARE(made.error(), LocalMediaResolutionError::invalidAssetID);
    }

    // Covers the order of references and the folding of names that decides when two sources count
    // as sharing one.
    void referencesAreOrderedLikeFinder()
    {
        References references{ref(id(3), "Clip 10.mov", Availability::available),
                              ref(id(2), "clip 2.mov", Availability::needsRelink),
                              ref(id(9), "B.mov", Availability::available),
                              ref(id(1), "B.mov", Availability::needsRelink),
                              ref(id(5), QStringLiteral("Cafe\u0301.mov"), Availability::available),
                              ref(id(4), QStringLiteral("Caf\u00e9.mov"), Availability::available)};
        // Letter case is ignored and digits compare by value, so clip 2 comes before Clip 10.
        // Equal names fall back to the asset ID: the two B.mov entries come out as 1, 9, and the
        // composed and decomposed Café.mov as 4, 5.
        Coordinator::sortReferences(references);
        QList<TimelineAssetID> order;
        for (const auto &reference : references)
            order.append(reference.assetID);
        QCOMPARE(order, (QList<TimelineAssetID>{id(1), id(9), id(4), id(5), id(2), id(3)}));

        Fixture fixture;
        const auto made = coordinator(
            fixture, {{id(1), "/A/Clip.MOV"}, {id(2), "/B/clip.mov"}, {id(3), "C:\\C\\Other.mov"}});
        // Clip.MOV and clip.mov differ only in case and count as one name, reported in its folded
        // form. Other.mov belongs to one source and is left out.
        QCOMPARE(made.ambiguousFilenames(), QSet<QString>{"clip.mov"});
        // One name composed and decomposed (a decomposing file system's path) is one name.
        const auto written = coordinator(fixture, {{id(1), QStringLiteral("/A/Caf\u00e9.mov")},
                                                   {id(2), QStringLiteral("/B/Cafe\u0301.MOV")}});
        // The reported name is both lower-cased and composed, so anything looked up in this set
        // has to be folded in the same way first.
        QCOMPARE(written.ambiguousFilenames(), QSet<QString>{QStringLiteral("caf\u00e9.mov")});
    }

    // Both stores are replaced by ones that cannot be read. An empty success from each pass
    // therefore shows that an empty asset list returns before bindings or roots are loaded.
    void emptyTimelineNeverAsksTheResolver()
    {
        Fixture fixture;
        fixture.resolver.store = std::make_shared<UnreadableLocalBookmarkStore>();
        fixture.resolver.rootStore = std::make_shared<UnreadableLocalMediaRootStore>();
        const Coordinator empty = coordinator(fixture, {});
        QCOMPARE(await(empty.resolveExactPaths({})), Passed(References{}));
        QCOMPARE(await(empty.resolveInMediaRoots({}, {})), Passed(References{}));
        // The timeline file is really created, so that the outcome depends on the empty asset list
        // and not on an absent folder, which is a failure of its own.
        fixture.file("Project/cut.fcpxml");
        QCOMPARE(await(empty.resolveTimelineNeighbors(fixture.url("Project/cut.fcpxml"), {}, {})),
                 Passed(References{}));
    }

    // Gives each source a different reason to be found or not, then checks both the list and what
    // was written to the store.
    void exactPathsUseStoredBindingsThenOwnPaths()
    {
        Fixture fixture;
        const QUrl own = fixture.file("Media/Own.mov", "own");
        const QUrl moved = fixture.file("Elsewhere/Moved Name.mov", "moved");
        const QUrl stale = fixture.file("Elsewhere/Stale.mov", "stale");
        const QUrl lost = fixture.file("Elsewhere/Lost.mov", "lost");
        // Creating a file inside it makes Folder.mov a directory, so asset 6 has something at its
        // path that is not a media file and must still need a relink.
        fixture.file("Media/Folder.mov/inner.mov");
        // Three sources start out bound: asset 2 to a usable bookmark, asset 3 to a stale one and
        // asset 4 to one whose file is reported missing. Their own paths lead nowhere, so only the
        // bookmark can decide.
        fixture.store->set(id(2), fixture.bookmarkOf(moved));
        fixture.store->set(id(3), fixture.bookmarkOf(stale));
        fixture.bookmarks->setStale(stale);
        fixture.store->set(id(4), fixture.bookmarkOf(lost));
        fixture.bookmarks->setMissing(lost);

        const Coordinator sources =
            coordinator(fixture, {{id(1), own.toLocalFile()},
                                  {id(2), "/Volumes/Gone/Moved.mov"},
                                  {id(3), "/Volumes/Gone/Stale.mov"},
                                  {id(4), "/Volumes/Gone/Lost.mov"},
                                  {id(5), fixture.url("Media/Absent.mov").toLocalFile()},
                                  {id(6), fixture.url("Media/Folder.mov").toString()},
                                  {id(7), "C:\\Media\\Own.mov"}});
        // A found file is listed under its present name, so asset 2 shows Moved Name.mov although
        // its locator says Moved.mov. Sources not found keep the name from their locator. The two
        // Own.mov entries tie and are ordered by ID, 1 before 7.
        const Passed expected(References{ref(id(5), "Absent.mov", Availability::needsRelink),
                                         ref(id(6), "Folder.mov", Availability::needsRelink),
                                         ref(id(4), "Lost.mov", Availability::needsRelink),
                                         ref(id(2), "Moved Name.mov", Availability::available),
                                         ref(id(1), "Own.mov", Availability::available),
                                         ref(id(7), "Own.mov", Availability::needsRelink),
                                         ref(id(3), "Stale.mov", Availability::needsRelink)});
        QCOMPARE(await(sources.resolveExactPaths({})), expected);
        // Only the file at its own path was bound; the Windows locator was no match for it.
        QCOMPARE(fixture.store->get(id(1)), std::optional(fixture.bookmarkOf(own)));
        QCOMPARE(fixture.store->get(id(7)), std::nullopt);
        QCOMPARE(fixture.store->get(id(5)), std::nullopt);

        // A failure to persist a binding ends the pass; a store that cannot be read does too.
        Fixture failing;
        failing.file("Media/Own.mov");
        // Makes the write of the new binding fail. The file itself exists, so the failure can come
        // only from saving, and it must replace the whole list rather than mark one asset.
        failing.store->failSaves = 1;
        const Coordinator one = coordinator(failing, {{id(1), failing.url("Media/Own.mov").toLocalFile()}});
        QCOMPARE(await(one.resolveExactPaths({})),
                 Passed(std::unexpected(LocalMediaResolutionError::persistenceFailed)));
        QCOMPARE(failing.store->get(id(1)), std::nullopt);
        // The copy differs from the first coordinator only in its bookmark store, which now fails
        // on reading instead of on writing.
        Coordinator unreadable = one;
        unreadable.resolver.store = std::make_shared<UnreadableLocalBookmarkStore>();
        QCOMPARE(await(unreadable.resolveExactPaths({})),
                 Passed(std::unexpected(LocalMediaResolutionError::persistenceFailed)));
        // Neither failure may leave the asset locked in the publication gate, which guards the
        // writing of its binding.
        QVERIFY(!failing.resolver.publicationGate->isLocked(id(1)));
    }

    // Checks that a binding made by one coordinator is found by another that shares only the
    // directory and the project ID with it.
    void bindingsOutliveTheResolverOnDisk()
    {
        Fixture fixture;
        const QString anchor = fixture.dir.filePath("share");
        QVERIFY(QDir().mkpath(anchor));
        const QUuid project = QUuid::createUuid();
        // Each call opens new stores on the same directory, which is what a restart of the program
        // amounts to. The project ID is created once outside the lambda, because a second ID would
        // mean another project's stores.
        const auto onDisk = [&] {
            LocalMediaResolver resolver = makeProjectLocalMediaStores(project, anchor + "/Tavlin", anchor);
            // Both resolvers read file identities through the fixture's reader, so the same file
            // has the same identity on either side of the restart.
            resolver.fileIdentityReader = fixture.reader;
            return resolver;
        };
        const QUrl media = fixture.file("Media/Interview.mov", "interview");

        const auto first = Coordinator::make({{id(1).rawValue, media.toLocalFile()}}, onDisk());
        QVERIFY(first);
        QCOMPARE(await(first->resolveExactPaths({})),
                 Passed(References{ref(id(1), "Interview.mov", Availability::available)}));

        // After a relaunch the stored bookmark finds it, whatever the timeline says now.
        const auto relaunched = Coordinator::make({{id(1).rawValue, "C:\\Old\\Interview.mov"}}, onDisk());
        QVERIFY(relaunched);
        // A Windows path has no match on its own here, as the exact-path test shows, so this
        // success must come from the bookmark that the first pass saved.
        QCOMPARE(await(relaunched->resolveExactPaths({})),
                 Passed(References{ref(id(1), "Interview.mov", Availability::available)}));
    }

    // Runs the search first without roots, then with one, and last with nothing left to look for.
    void mediaRootsSearchWhatIsLeft()
    {
        Fixture fixture;
        const QUrl own = fixture.file("Media/Own.mov", "own");
        // Asset 1 is found at its own path. Of the four left over, one has a unique name, two
        // share a name apart from letter case, and one exists only in folders the search must
        // skip.
        const Coordinator sources = coordinator(fixture, {{id(1), own.toLocalFile()},
                                                          {id(2), "/Volumes/Gone/Interview.mov"},
                                                          {id(3), "/Volumes/Gone/CamA/A001.mov"},
                                                          {id(4), "/Volumes/Gone/CamB/a001.MOV"},
                                                          {id(5), "C:\\Edit\\Hidden.mov"}});

        // Without media roots the exact-path list comes back and nothing is searched.
        ProgressLog progress;
        const Passed exact = await(sources.resolveExactPaths({}));
        // The result must equal the exact-path list, so unresolved sources stay at needsRelink. A
        // recursiveMissing state would claim a search that did not take place.
        QCOMPARE(await(sources.resolveInMediaRoots(progress.callback(), {})), exact);
        QVERIFY(progress.all().isEmpty());

        addRoot(fixture, "Library");
        const QUrl interview = fixture.file("Library/Day 1/Interview.mov", "interview");
        // One file for two sources named A001.mov and a001.MOV. Nothing says which of them it
        // belongs to, so both become recursiveAmbiguous instead of one being picked.
        fixture.file("Library/Day 2/A001.mov");
        // Folders starting with a dot and .fcpbundle packages are not entered, so both copies of
        // Hidden.mov go unseen and asset 5 ends as recursiveMissing.
        fixture.file("Library/.cache/Hidden.mov");
        fixture.file("Library/Old.fcpbundle/Hidden.mov");
        const Passed searched = await(sources.resolveInMediaRoots(progress.callback(), {}));
        QCOMPARE(searched, Passed(References{ref(id(3), "A001.mov", Availability::recursiveAmbiguous),
                                             ref(id(4), "a001.MOV", Availability::recursiveAmbiguous),
                                             ref(id(5), "Hidden.mov", Availability::recursiveMissing),
                                             ref(id(2), "Interview.mov", Availability::available),
                                             ref(id(1), "Own.mov", Availability::available)}));
        QCOMPARE(fixture.store->get(id(2)), std::optional(fixture.bookmarkOf(interview)));
        QVERIFY(!progress.all().isEmpty());
        // This pass reports for all sources together, so currentSource stays 0. The total is 4,
        // not 5, because the source found at its own path is not searched for.
        for (const auto &report : progress.all()) {
            QCOMPARE(report.currentSource, std::int64_t(0));
            QCOMPARE(report.totalSources, std::int64_t(4));
        }

        // With every source resolved there is nothing to search.
        Fixture resolvedOnly;
        resolvedOnly.file("Media/Own.mov");
        // A root is registered here, so the silence of the progress log can be due only to there
        // being no unresolved source.
        addRoot(resolvedOnly, "Library");
        ProgressLog none;
        const Coordinator one =
            coordinator(resolvedOnly, {{id(1), resolvedOnly.url("Media/Own.mov").toLocalFile()}});
        QCOMPARE(await(one.resolveInMediaRoots(none.callback(), {})),
                 Passed(References{ref(id(1), "Own.mov", Availability::available)}));
        QVERIFY(none.all().isEmpty());
    }

    // A list computed from an old set of roots must not be published, so a change of roots during
    // a search ends it as cancelled, not as a resolution error.
    void mediaRootsChangedMeanwhileEndTheSearch()
    {
        Fixture fixture;
        addRoot(fixture, "Library");
        fixture.file("Library/Interview.mov");
        const Coordinator sources = coordinator(fixture, {{id(1), "/Volumes/Gone/Interview.mov"}});
        ProgressLog progress;
        // Advancing the generation from inside a progress report places the change in the middle
        // of the search, after the pass has begun with the earlier one.
        progress.also = [&](const LocalMediaSearchProgress &) { fixture.resolver.rootGeneration->advance(); };
        QCOMPARE(await(sources.resolveInMediaRoots(progress.callback(), {})),
                 Passed(std::unexpected(cancelled)));
        // The file was there to be found, but nothing may be bound once the roots have changed.
        QCOMPARE(fixture.store->get(id(1)), std::nullopt);
    }

    // Covers how the folder around a timeline is searched: by the end of the old path, by a unique
    // name and by recorded identity, with ambiguity and skipped folders in between.
    void neighborsFindMediaAroundTheTimeline()
    {
        Fixture fixture;
        const QUrl timeline = fixture.file("Project/cut.fcpxml");
        // Both camera files have the same name, so the name alone is no answer. The old locators
        // end in CamA/A001.mov and CamB/A001.mov, which pairs each source with its own file.
        const QUrl camA = fixture.file("Project/Media/CamA/A001.mov", "a");
        const QUrl camB = fixture.file("Project/Media/CamB/A001.mov", "b");
        const QUrl interview = fixture.file("Project/Audio/Interview.mov", "interview");
        // Two files for one source: the locator's parent folder is neither x nor y, so asset 4 is
        // ambiguous.
        fixture.file("Project/x/B002.mov");
        fixture.file("Project/y/B002.mov");
        fixture.file("Project/.cache/Hidden.mov");
        fixture.file("Project/Old.fcpbundle/Hidden.mov");
        // The reverse case, one file for two sources. Their old folders X and Y do not occur here,
        // so neither asset 6 nor asset 7 may claim it.
        fixture.file("Project/C001.mov");
        // Renamed after export; its recorded identity finds it.
        const QUrl renamed = fixture.file("Project/Renamed.mov", "renamed take");
        fixture.identities->set(fixture.identityOf(renamed, id(8)));

        const Coordinator sources = coordinator(fixture, {{id(1), "/Volumes/Old/Project/Media/CamA/A001.mov"},
                                                          {id(2), "/Volumes/Old/Project/Media/CamB/A001.mov"},
                                                          {id(3), "C:\\Edit\\Interview.mov"},
                                                          {id(4), "/Volumes/Old/B002.mov"},
                                                          {id(5), "/Volumes/Old/Hidden.mov"},
                                                          {id(6), "/Volumes/X/C001.mov"},
                                                          {id(7), "/Volumes/Y/C001.mov"},
                                                          {id(8), "/Volumes/Old/R001.mov"}});
        const Passed expected(References{ref(id(1), "A001.mov", Availability::available),
                                         ref(id(2), "A001.mov", Availability::available),
                                         ref(id(4), "B002.mov", Availability::recursiveAmbiguous),
                                         ref(id(6), "C001.mov", Availability::recursiveAmbiguous),
                                         ref(id(7), "C001.mov", Availability::recursiveAmbiguous),
                                         ref(id(5), "Hidden.mov", Availability::recursiveMissing),
                                         ref(id(3), "Interview.mov", Availability::available),
                                         ref(id(8), "Renamed.mov", Availability::available)});
        QCOMPARE(await(sources.resolveTimelineNeighbors(timeline, {}, {})), expected);
        QCOMPARE(fixture.store->get(id(1)), std::optional(fixture.bookmarkOf(camA)));
        QCOMPARE(fixture.store->get(id(2)), std::optional(fixture.bookmarkOf(camB)));
        QCOMPARE(fixture.store->get(id(3)), std::optional(fixture.bookmarkOf(interview)));
        QCOMPARE(fixture.store->get(id(8)), std::optional(fixture.bookmarkOf(renamed)));
        // An ambiguous match is reported but not bound; a stored guess would be taken as settled
        // by later passes.
        QCOMPARE(fixture.store->get(id(6)), std::nullopt);

        // RemoveFilename keeps the trailing slash, giving the URL of the folder as it appears in
        // the access log.
        const QUrl folder = timeline.adjusted(QUrl::RemoveFilename);
        // Access to the folder has to enclose the entire pass, so its start is the first entry in
        // the log and its stop the last, with any access to single files between them.
        QCOMPARE(fixture.bookmarks->accessLog().first(), "start " + folder.toString());
        QCOMPARE(fixture.bookmarks->accessLog().last(), "stop " + folder.toString());

        // The next exact-path pass finds the bound files from their bookmarks.
        const Passed again = await(sources.resolveExactPaths({}));
        QVERIFY(again);
        // The four are assets 1, 2, 3 and 8, those bound by the search. Their locators still point
        // to the old places, so the count would be 0 without the bookmarks.
        QCOMPARE(std::count_if(again->cbegin(), again->cend(),
                               [](const auto &r) { return r.state == Availability::available; }),
                 std::ptrdiff_t(4));
    }

    // Checks the refusals that come before any search, and that access once started is given back
    // on failure.
    void neighborFolderMustBeAccessible()
    {
        Fixture fixture;
        const QUrl own = fixture.file("Media/Own.mov");
        const QUrl timeline = fixture.file("Project/cut.fcpxml");
        const Coordinator sources = coordinator(fixture, {{id(1), own.toLocalFile()}});

        const QUrl folder = timeline.adjusted(QUrl::RemoveFilename);
        fixture.bookmarks->setAccessDenied(folder);
        QCOMPARE(await(sources.resolveTimelineNeighbors(timeline, {}, {})),
                 Passed(std::unexpected(LocalMediaResolutionError::accessDenied)));
        QCOMPARE(fixture.store->get(id(1)), std::nullopt); // refused before the exact-path pass

        // Only a local file has a folder to search, so a web address is refused as invalidLocator.
        QCOMPARE(await(sources.resolveTimelineNeighbors(QUrl("https://example.com/cut.fcpxml"), {}, {})),
                 Passed(std::unexpected(LocalMediaResolutionError::invalidLocator)));

        const QUrl gone = fixture.url("Gone/cut.fcpxml");
        QCOMPARE(await(sources.resolveTimelineNeighbors(gone, {}, {})),
                 Passed(std::unexpected(LocalMediaResolutionError::fileUnavailable)));
        // Access had been started before the folder proved absent, so the failing path must stop
        // it as well.
        QCOMPARE(fixture.bookmarks->accessLog().last(),
                 "stop " + gone.adjusted(QUrl::RemoveFilename).toString());

        // A bundle's folder is the one holding it.
        const QUrl bundle = fixture.url("Project/cut.fcpxmld/");
        QDir().mkpath(bundle.toLocalFile());
        // Access to Project is still denied from above, so accessDenied shows that the enclosing
        // folder was asked for. Merely removing the file name would not get there: the bundle's
        // URL ends in a slash and would stay as it is.
        QCOMPARE(await(sources.resolveTimelineNeighbors(bundle, {}, {})),
                 Passed(std::unexpected(LocalMediaResolutionError::accessDenied)));
    }

    void neighborSearchStaysWithinItsLimits()
    {
        Fixture fixture;
        const QUrl timeline = fixture.file("Project/cut.fcpxml");
        // With 250 files the walk passes the report marks at 100 and 200 and ends short of 300.
        for (int n = 0; n < 250; ++n)
            fixture.file(QStringLiteral("Project/Filler/%1.wav").arg(n));
        const Coordinator sources = coordinator(fixture, {{id(1), "/Volumes/Old/Missing.mov"},
                                                          {id(2), "/Volumes/Old/A/Shared.mov"},
                                                          {id(3), "/Volumes/Old/B/Shared.mov"}});

        ProgressLog progress;
        const Passed searched = await(sources.resolveTimelineNeighbors(timeline, progress.callback(), {}));
        QCOMPARE(searched, Passed(References{ref(id(1), "Missing.mov", Availability::recursiveMissing),
                                             ref(id(2), "Shared.mov", Availability::recursiveMissing),
                                             ref(id(3), "Shared.mov", Availability::recursiveMissing)}));
        // Each source opens with a report of its own; walks report at 1, 100, 200 visited entries,
        // except the name search for a name several sources share.
        const auto reports = progress.all();
        // The three values are the current source, the number of sources and the entries visited.
        // Sources are counted from 1 in this pass, unlike in the search of media roots.
        QCOMPARE(reports.first(), (LocalMediaSearchProgress{1, 3, 0}));
        QVERIFY(reports.contains(LocalMediaSearchProgress{2, 3, 0}));
        QVERIFY(reports.contains(LocalMediaSearchProgress{3, 3, 0}));
        QVERIFY(reports.contains(LocalMediaSearchProgress{1, 3, 200}));
        // The walk ends without a closing report, so listeners must not wait for a final count.
        QVERIFY(!reports.contains(LocalMediaSearchProgress{1, 3, 250}));
        for (const auto &report : reports) {
            QVERIFY(report.visitedEntries == 0 || report.visitedEntries == 1 ||
                    report.visitedEntries % 100 == 0);
            QCOMPARE(report.totalSources, std::int64_t(3));
        }

        // Lowered before the second coordinator is built, so that its walk stops while part of the
        // 250 filler files is still unseen.
        fixture.resolver.recursiveSearchLimits = {16, 100};
        const Coordinator limited = coordinator(fixture, {{id(1), "/Volumes/Old/Missing.mov"}});
        // A search cut short cannot tell that a file is absent, so the state is
        // recursiveLimitExceeded and not recursiveMissing.
        QCOMPARE(await(limited.resolveTimelineNeighbors(timeline, {}, {})),
                 Passed(References{ref(id(1), "Missing.mov", Availability::recursiveLimitExceeded)}));
    }

    // Requests a stop before a pass, during the folder walk and during the search of media roots.
    // Each must yield cancelled instead of a partial list.
    void cancellationEndsEveryPass()
    {
        Fixture fixture;
        const QUrl timeline = fixture.file("Project/cut.fcpxml");
        const QUrl own = fixture.file("Media/Own.mov");
        for (int n = 0; n < 150; ++n)
            fixture.file(QStringLiteral("Project/Filler/%1.wav").arg(n));
        // Without a root the media-root pass would have nothing to search, send no report and so
        // never reach the hook that cancels it further down.
        addRoot(fixture, "Project");
        const Coordinator sources =
            coordinator(fixture, {{id(1), own.toLocalFile()}, {id(2), "/Volumes/Old/Missing.mov"}});

        std::stop_source before;
        before.request_stop();
        QCOMPARE(await(sources.resolveExactPaths(before.get_token())), Passed(std::unexpected(cancelled)));
        QCOMPARE(await(sources.resolveInMediaRoots({}, before.get_token())),
                 Passed(std::unexpected(cancelled)));
        QCOMPARE(await(sources.resolveTimelineNeighbors(timeline, {}, before.get_token())),
                 Passed(std::unexpected(cancelled)));
        // Own.mov exists at its own path and would have been bound by any of the three passes, so
        // the empty entry shows that they stopped before writing.
        QCOMPARE(fixture.store->get(id(1)), std::nullopt);

        // Cancelled during the folder walk: the binding made before it stays.
        std::stop_source during;
        ProgressLog progress;
        // The opening report of a source has 0 visited entries and is let through. The stop thus
        // falls inside the walk, after the exact-path pass has bound asset 1.
        progress.also = [&](const LocalMediaSearchProgress &report) {
            if (report.visitedEntries > 0)
                during.request_stop();
        };
        QCOMPARE(await(sources.resolveTimelineNeighbors(timeline, progress.callback(), during.get_token())),
                 Passed(std::unexpected(cancelled)));
        QCOMPARE(fixture.store->get(id(1)), std::optional(fixture.bookmarkOf(own)));
        QCOMPARE(fixture.bookmarks->accessLog().last(),
                 "stop " + timeline.adjusted(QUrl::RemoveFilename).toString());

        std::stop_source searching;
        ProgressLog rootProgress;
        // The first report of the root search requests the stop, while asset 2 is still
        // unresolved.
        rootProgress.also = [&](const LocalMediaSearchProgress &) { searching.request_stop(); };
        QCOMPARE(await(sources.resolveInMediaRoots(rootProgress.callback(), searching.get_token())),
                 Passed(std::unexpected(cancelled)));
        // A cancelled search must leave no lock on the asset it was looking for, just as a failed
        // save must not.
        QVERIFY(!fixture.resolver.publicationGate->isLocked(id(2)));
    }
};

TAVLIN_TEST(TimelineLocalMediaCoordinatorTest)

} // namespace timeline_local_media_coordinator_test

#include "TimelineLocalMediaCoordinatorTest.moc"
