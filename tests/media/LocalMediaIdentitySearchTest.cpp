/*
 * Checks finding a media file again by its recorded identity instead of its name, and binding the
 * file that was found. A test lays out a temporary tree, records the identity of one file for the
 * shared asset, alters the tree and compares the outcome of storedIdentityMatch. The outcomes told
 * apart are unique, ambiguous, missing, changed, limit exceeded and cancelled.
 * publishIdentityMatch is the second step: it takes a found URL and the root, and either stores a
 * bookmark for the asset or refuses and leaves the store as it was.
 */
#include "LocalMediaBindingFixture.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace local_media_identity_search_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

const TimelineAssetID asset = bindingTestAsset;
using Found = std::expected<LocalMediaRecursiveSearchResult, LocalMediaFailure>;

// Blocks until the search task is done. The root is given relative to the fixture's folder, and
// without a stop token the search cannot be cancelled.
Found search(const Fixture &fixture, const QString &root, std::stop_token stop = {})
{
    return await(fixture.resolver.storedIdentityMatch(asset, fixture.url(root), {}, std::move(stop)));
}

} // namespace

// Q_OBJECT in a .cpp file needs the moc include at the end of the file. Qt Test runs the private
// slots one by one, and each builds its own Fixture, so no tree or store carries over.
class LocalMediaIdentitySearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void renamedFileIsFoundByItsIdentity()
    {
        Fixture fixture;
        const QUrl original = fixture.file("Root/Footage/A001.mov", "recorded take");
        fixture.identities->set(fixture.identityOf(original));
        // The first rename fails while Root/Moved does not exist; the fallback creates the folder
        // and tries again. A rename keeps inode and content, so the identity recorded above still
        // describes the file under its new name.
        QVERIFY(QFile::rename(original.toLocalFile(), fixture.dir.filePath("Root/Moved/renamed.mov")) ||
                (QDir().mkpath(fixture.dir.filePath("Root/Moved")) &&
                 QFile::rename(original.toLocalFile(), fixture.dir.filePath("Root/Moved/renamed.mov"))));
        // Same size, other content; hidden and package copies are never seen.
        fixture.file("Root/decoy.mov", "recorded tak3");
        fixture.file("Root/.hidden/copy.mov", "recorded take");
        fixture.file("Root/.copy.mov", "recorded take");
        fixture.file("Root/Library.fcpbundle/copy.mov", "recorded take");
        const QUrl moved = fixture.url("Root/Moved/renamed.mov");
        // Decoy and original are both 13 bytes long, so size alone cannot tell them apart.
        QCOMPARE(search(fixture, "Root"), Found(LocalMediaRecursiveSearchResult::unique(moved)));

        // Bound through the gate with the recorded identity checked once more.
        QCOMPARE(await(fixture.resolver.publishIdentityMatch(asset, moved, fixture.url("Root"), {})),
                 (std::expected<LocalMediaReference, LocalMediaFailure>(
                     LocalMediaReference{asset, "renamed.mov", LocalMediaAvailability::available})));
        // The store must hold a bookmark of the new location, not of the path the identity was
        // recorded from.
        QCOMPARE(fixture.store->get(asset), std::optional(fixture.bookmarkOf(moved)));

        // Beyond the depth limit it is not found.
        fixture.resolver.recursiveSearchLimits = {1, 100};
        // Depth 1 covers only what lies directly in Root. Moved is at depth 1 and renamed.mov at
        // depth 2, so the walk ends normally without having met it.
        QCOMPARE(search(fixture, "Root"), Found(LocalMediaRecursiveSearchResult::missing()));
        fixture.resolver.recursiveSearchLimits = {16, 3};
        // Footage, Moved, renamed.mov and decoy.mov alone make four visible entries, more than the
        // three visits allowed. Folder order is not fixed, so the result must be the same whether
        // or not the match came up first.
        QCOMPARE(search(fixture, "Root"), Found(LocalMediaRecursiveSearchResult::limitExceeded()));
    }

    void theRecordedFileOutranksCopies()
    {
        Fixture fixture;
        const QUrl original = fixture.file("Root/A001.mov", "recorded take");
        fixture.identities->set(fixture.identityOf(original));
        const QUrl copy = fixture.file("Root/copy one.mov", "recorded take");
        // The copy has equal bytes but an inode of its own, so it must not turn the result into
        // ambiguous while the recorded file is present.
        QCOMPARE(search(fixture, "Root"), Found(LocalMediaRecursiveSearchResult::unique(original)));

        // Only copies: one is unique, two are ambiguous. The original moves out of the root rather
        // than going away, so a new copy cannot take over its inode.
        QVERIFY(QFile::rename(original.toLocalFile(), fixture.dir.filePath("kept-outside.mov")));
        QCOMPARE(search(fixture, "Root"), Found(LocalMediaRecursiveSearchResult::unique(copy)));
        fixture.file("Root/Sub/copy two.mov", "recorded take");
        QCOMPARE(search(fixture, "Root"), Found(LocalMediaRecursiveSearchResult::ambiguous()));
    }

    void theRecordedFileChangedIsToldFromMissing()
    {
        Fixture fixture;
        const QUrl original = fixture.file("Root/A001.mov", "recorded take");
        fixture.identities->set(fixture.identityOf(original));
        // Same inode, new size.
        QFile file(original.toLocalFile());
        // Appending keeps the inode and grows the file from 13 to 22 bytes. Replacing the file
        // could give it a new inode and would test something else.
        QVERIFY(file.open(QIODevice::Append));
        file.write(" and more");
        file.close();
        // A file with the recorded inode is still there but no longer fits, which is reported
        // apart from finding nothing.
        QCOMPARE(search(fixture, "Root"), Found(LocalMediaRecursiveSearchResult::candidateChanged()));
        // A copy of the recorded content elsewhere wins.
        const QUrl copy = fixture.file("Root/Sub/copy.mov", "recorded take");
        QCOMPARE(search(fixture, "Root"), Found(LocalMediaRecursiveSearchResult::unique(copy)));
    }

    void nothingRecordedWalksNothing()
    {
        Fixture fixture;
        fixture.file("Root/A001.mov");
        QCOMPARE(search(fixture, "Root"), Found(LocalMediaRecursiveSearchResult::missing()));
        Fixture plain(false);
        plain.file("Root/A001.mov");
        QCOMPARE(search(plain, "Root"), Found(LocalMediaRecursiveSearchResult::missing()));
        // Counted before the publication below, so it covers the search alone: with nothing to
        // compare against, no file identity is read.
        QCOMPARE(plain.reader->reads.load(), 0);
        QCOMPARE(await(plain.resolver.publishIdentityMatch(asset, plain.url("Root/A001.mov"),
                                                           plain.url("Root"), {})),
                 failed<LocalMediaReference>(LocalMediaResolutionError::fileUnavailable));
    }

    void cancellationEndsTheWalk()
    {
        Fixture fixture;
        const QUrl original = fixture.file("Root/A001.mov", "recorded take");
        fixture.identities->set(fixture.identityOf(original));
        std::stop_source source;
        // The stop request arrives while the reader is at work, so the walk is already under way.
        // The only file in the root is the recorded one, and cancellation must still win over that
        // match.
        fixture.reader->duringRead = [&] { source.request_stop(); };
        QCOMPARE(search(fixture, "Root", source.get_token()), Found(std::unexpected(cancelled)));
    }

    void publishingRefusesWhatNoLongerFits()
    {
        Fixture fixture;
        const QUrl original = fixture.file("Root/A001.mov", "recorded take");
        // Same bytes as the recorded file but not below Root: matching content does not make up
        // for lying outside the given root.
        const QUrl outside = fixture.file("Elsewhere/A001.mov", "recorded take");
        fixture.identities->set(fixture.identityOf(original));
        QCOMPARE(await(fixture.resolver.publishIdentityMatch(asset, outside, fixture.url("Root"), {})),
                 failed<LocalMediaReference>(LocalMediaResolutionError::fileUnavailable));
        const QUrl other = fixture.file("Root/other.mov", "something else");
        QCOMPARE(await(fixture.resolver.publishIdentityMatch(asset, other, fixture.url("Root"), {})),
                 failed<LocalMediaReference>(LocalMediaResolutionError::fileUnavailable));
        // With the identity gone even the original file is refused, because nothing is left to
        // check it against.
        QVERIFY(await(fixture.identities->removeIdentity(asset)).has_value());
        QCOMPARE(await(fixture.resolver.publishIdentityMatch(asset, original, fixture.url("Root"), {})),
                 failed<LocalMediaReference>(LocalMediaResolutionError::fileUnavailable));
        QVERIFY(!fixture.store->get(asset));
        // The refusals above must also give the gate back; a hold left behind would keep later
        // publications for this asset waiting.
        QVERIFY(!fixture.resolver.publicationGate->isLocked(asset));
    }
};

TAVLIN_TEST(LocalMediaIdentitySearchTest)

} // namespace local_media_identity_search_test

#include "LocalMediaIdentitySearchTest.moc"
