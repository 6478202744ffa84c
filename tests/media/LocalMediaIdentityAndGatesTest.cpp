/*
 * Tests the parts that binding a media file rests on: reading and comparing file identities,
 * making and resolving bookmarks, and the gates that let one task at a time change a binding or
 * the roots. The file tests write small files into a shared temporary folder and compare the
 * answers with values worked out from the same bytes or from stat. The gate tests start coroutines
 * that wait for a gate and log their name when they get it. The test releases the gate on their
 * behalf, so the log shows the order of service.
 */
#include "media/LocalMediaFileIdentityReader.h"
#include "media/LocalMediaPublicationGate.h"
#include "media/LocalMediaRootGeneration.h"
#include "media/LocalMediaRootMutationGate.h"
#include "platform/FoundationSecurityScopedBookmarkClient.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace local_media_identity_and_gates_test {

using namespace tavlin;

namespace {

const TimelineAssetID asset{QStringLiteral("asset://a")};
const TimelineAssetID other{QStringLiteral("asset://b")};

// Truncating matters where a test writes to a path again: the file then holds the new bytes and
// nothing of the old ones.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Gives lower-case hex digits, the form in which the reader's fingerprint is compared.
QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A QCoro task starts running when it is called and stops at the first wait, so the caller is in
// the queue by the time this returns. The identifier and name are taken by value because they must
// outlast the call; the gate and log are pointers and must outlive the task. The gate is still
// held when the task ends, and the test has to release it.
QCoro::Task<void> holdGate(LocalMediaPublicationGate *gate, TimelineAssetID id, QString name,
                           QStringList *log)
{
    co_await gate->acquire(id);
    log->append(name);
}

// Does the same as holdGate for the gate that has no asset.
QCoro::Task<void> holdRootGate(LocalMediaRootMutationGate *gate, QString name, QStringList *log)
{
    co_await gate->acquire();
    log->append(name);
}

} // namespace

class LocalMediaIdentityAndGatesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    LocalMediaFileIdentityReader reader_;

    QUrl url(const QString &name) const { return QUrl::fromLocalFile(dir_.filePath(name)); }

private Q_SLOTS:
    // One size below the window of 65536 bytes, one equal to it and one above.
    void fingerprintCoversTheFirst64KiB_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("10 bytes") << qsizetype(10);
        QTest::newRow("exactly the window") << qsizetype(65'536);
        QTest::newRow("200000 bytes") << qsizetype(200'000);
    }

    void fingerprintCoversTheFirst64KiB()
    {
        QFETCH(qsizetype, size);
        QByteArray bytes(size, '\0');
        // The pattern repeats every 251 bytes, which does not divide 65536: the bytes from there
        // on begin with 175 instead of 0. Hashing the wrong part of the long file would therefore
        // give another fingerprint.
        for (qsizetype index = 0; index < size; ++index)
            bytes[index] = char(index * 7 % 251);
        writeFile(dir_.filePath(QStringLiteral("a.wav")), bytes);
        QByteArray tail = bytes;
        // In the long file the byte at 199999 changes, far behind the window. In the two shorter
        // ones it would lie inside and change the fingerprint, so there both files stay equal.
        if (size > 65'536)
            tail[size - 1] = char(tail[size - 1] + 1);
        writeFile(dir_.filePath(QStringLiteral("b.wav")), tail);

        const auto first = reader_.identity(url(QStringLiteral("a.wav")), asset, {});
        const auto second = reader_.identity(url(QStringLiteral("b.wav")), asset, {});
        QVERIFY(first && second);
        QCOMPARE(first->sizeBytes, std::int64_t(size));
        // The expected hash covers all 10 bytes of the smallest file but just the first 65536 of
        // the 200000.
        QCOMPARE(first->quickFingerprint, sha256(bytes.first(std::min<qsizetype>(size, 65'536))));
        QCOMPARE(first->assetID, asset);
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(dir_.filePath(QStringLiteral("a.wav"))).constData(), &info), 0);
        // The identifier is the inode number in hex, without leading zeros.
        QCOMPARE(first->fileResourceIdentifier, QString::number(quint64(info.st_ino), 16));
        // A volume may have no identifier, so the form is checked when there is one.
        if (first->volumeIdentifier)
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                        .match(*first->volumeIdentifier)
                        .hasMatch());
        // Files that differ only after the window have the same fingerprint.
        QCOMPARE(second->quickFingerprint, first->quickFingerprint);

        // The short form has no fingerprint, but it must agree with the full identity in size and
        // both identifiers, or the two could not be compared with each other.
        const auto resource = reader_.resourceIdentity(url(QStringLiteral("a.wav")));
        QVERIFY(resource);
        QCOMPARE(resource->sizeBytes, first->sizeBytes);
        QCOMPARE(resource->fileResourceIdentifier, *first->fileResourceIdentifier);
        QCOMPARE(resource->volumeIdentifier, first->volumeIdentifier);
    }

    // Empty files, links, missing files and folders share one error, while a URL that is not a
    // local file has its own.
    void refusedFiles()
    {
        constexpr auto unavailable = LocalMediaResolutionError::fileUnavailable;
        writeFile(dir_.filePath(QStringLiteral("empty.wav")), {});
        writeFile(dir_.filePath(QStringLiteral("real.wav")), "sound");
        // On Unix this makes a symbolic link. Its target is a file with content, so the link
        // itself is the reason for the refusal.
        QVERIFY(QFile::link(dir_.filePath(QStringLiteral("real.wav")),
                            dir_.filePath(QStringLiteral("link.wav"))));

        QCOMPARE(reader_.identity(url(QStringLiteral("empty.wav")), asset, {}).error(), unavailable);
        QCOMPARE(reader_.identity(url(QStringLiteral("link.wav")), asset, {}).error(), unavailable);
        QCOMPARE(reader_.identity(url(QStringLiteral("missing.wav")), asset, {}).error(), unavailable);
        QCOMPARE(reader_.identity(QUrl::fromLocalFile(dir_.path()), asset, {}).error(), unavailable);
        QCOMPARE(reader_.identity(QUrl(QStringLiteral("https://example.com/a.wav")), asset, {}).error(),
                 LocalMediaResolutionError::invalidLocator);
        QCOMPARE(reader_.resourceIdentity(url(QStringLiteral("link.wav"))).error(), unavailable);

        std::stop_source stop;
        // Asked for before the read begins. The file is a good one, so cancellation is all that
        // can end the call with an error.
        stop.request_stop();
        QVERIFY(
            reader_.identity(url(QStringLiteral("real.wav")), asset, stop.get_token()).error().isCancelled());
    }

    // The size must always agree. If the recorded identity has a fingerprint, that decides; if
    // not, volume and file identifier must both be present and equal.
    void identityMatchRule_data()
    {
        QTest::addColumn<LocalMediaFileIdentity>("candidate");
        QTest::addColumn<LocalMediaFileIdentity>("recorded");
        QTest::addColumn<bool>("matches");
        const LocalMediaFileIdentity full{asset, 10, QStringLiteral("v"), QStringLiteral("f"),
                                          QStringLiteral("p")};
        auto moved = full;
        moved.assetID = other;
        moved.volumeIdentifier = QStringLiteral("w");
        moved.fileResourceIdentifier = QStringLiteral("g");
        auto resized = full;
        resized.sizeBytes = 11;
        auto noPrint = full;
        noPrint.quickFingerprint.reset();
        auto otherPrint = full;
        otherPrint.quickFingerprint = QStringLiteral("q");
        // Made from the identity without a fingerprint. With one, the missing volume would never
        // come into play.
        auto noVolume = noPrint;
        noVolume.volumeIdentifier.reset();
        // Asset, volume and file identifier all differ, as for a copy on another disk, but size 10
        // and fingerprint "p" agree, and that is enough.
        QTest::newRow("fingerprint decides") << moved << full << true;
        QTest::newRow("size differs") << resized << full << false;
        QTest::newRow("fingerprint differs") << otherPrint << full << false;
        // Both identifiers agree here, but they do not stand in for a fingerprint that was
        // recorded and is now lacking.
        QTest::newRow("candidate lacks fingerprint") << noPrint << full << false;
        QTest::newRow("identifiers decide") << full << noPrint << true;
        QTest::newRow("identifiers differ") << moved << noPrint << false;
        // The file identifier "f" is equal on both sides. It does not count without a volume,
        // since inode numbers are unique only within one.
        QTest::newRow("recorded lacks volume") << full << noVolume << false;
        QTest::newRow("candidate lacks volume") << noVolume << noPrint << false;
    }

    void identityMatchRule()
    {
        QFETCH(LocalMediaFileIdentity, candidate);
        QFETCH(LocalMediaFileIdentity, recorded);
        QFETCH(bool, matches);
        QCOMPARE(identityMatches(candidate, recorded), matches);
        QCOMPARE(identityMatchesIfRecorded(candidate, recorded), matches);
        // With nothing recorded there is nothing to contradict, so any candidate passes.
        QVERIFY(identityMatchesIfRecorded(candidate, std::nullopt));
    }

    // The steps build on each other: the file is bookmarked, changed and then removed, and the
    // bookmark made at the start is resolved after each step.
    void bookmarksResolveToTheFileAndNoticeChanges()
    {
        const FoundationSecurityScopedBookmarkClient client;
        const QString path = dir_.filePath(QStringLiteral("clip.mov"));
        writeFile(path, "first");
        const auto bookmark = client.makeBookmark(QUrl::fromLocalFile(path));
        QVERIFY(bookmark);
        QCOMPARE(client.resolveBookmarkData(*bookmark),
                 (BookmarkResolution{QUrl::fromLocalFile(path), false}));
        QVERIFY(client.startAccessing(QUrl::fromLocalFile(path)));

        // A folder stays fresh while its content changes.
        const auto folder = client.makeBookmark(QUrl::fromLocalFile(dir_.path()));
        QVERIFY(folder);
        writeFile(dir_.filePath(QStringLiteral("more.mov")), "more");
        QCOMPARE(client.resolveBookmarkData(*folder)->isStale, false);

        // The new text has 14 bytes against 5, so the change shows in the size and does not hang
        // on two quick writes getting different times.
        writeFile(path, "longer content");
        QCOMPARE(client.resolveBookmarkData(*bookmark)->isStale, true);
        QVERIFY(QFile::remove(path));
        // A bookmark to a removed file is an error, whereas one to a changed file still resolves
        // and is marked as stale.
        QCOMPARE(client.resolveBookmarkData(*bookmark).error(), SecurityScopedBookmarkError::fileUnavailable);

        QCOMPARE(client.makeBookmark(QUrl::fromLocalFile(path)).error(),
                 SecurityScopedBookmarkError::fileUnavailable);
        QCOMPARE(client.makeBookmark(QUrl(QStringLiteral("https://example.com/x"))).error(),
                 SecurityScopedBookmarkError::notAFileURL);
        // The folder still exists, so the missing last byte is the reason for the refusal.
        QByteArray truncated = *folder;
        truncated.chop(1);
        QCOMPARE(client.resolveBookmarkData(truncated).error(), SecurityScopedBookmarkError::invalidBookmark);
        QCOMPARE(client.resolveBookmarkData("TVLNBKMK").error(),
                 SecurityScopedBookmarkError::invalidBookmark);
        QVERIFY(!client.startAccessing(QUrl::fromLocalFile(path)));
    }

    // Follows one asset's gate through five holders while the gate of another asset stays held
    // throughout.
    void publicationGateServesEachAssetInTurn()
    {
        LocalMediaPublicationGate gate;
        QStringList log;
        QCoro::waitFor(gate.acquire(asset));
        QCoro::waitFor(gate.acquire(other)); // another asset does not wait
        auto first = holdGate(&gate, asset, QStringLiteral("first"), &log);
        auto second = holdGate(&gate, asset, QStringLiteral("second"), &log);
        auto third = holdGate(&gate, asset, QStringLiteral("third"), &log);
        // Counts the tasks that wait and leaves out the holder.
        QCOMPARE(gate.waiterCount(asset), 3);

        // Hands the gate straight to the first waiter without opening it in between. Otherwise the
        // newcomer below could take it before that waiter had run.
        gate.release(asset);
        // A newcomer queues behind the waiter that was just handed the gate.
        auto late = holdGate(&gate, asset, QStringLiteral("late"), &log);
        QCoro::waitFor(first);
        QCOMPARE(log, QStringList{QStringLiteral("first")});
        // Three releases pass the gate from the first to the second, the third and then the late
        // task, although none of these has been waited for yet. Each release names the asset, not
        // the holder.
        for (int turn = 0; turn < 3; ++turn)
            gate.release(asset);
        QCoro::waitFor(second);
        QCoro::waitFor(third);
        QCoro::waitFor(late);
        QCOMPARE(log, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"),
                                   QStringLiteral("late")}));
        // The late task holds the gate now and nobody waits, so the next release opens it.
        QVERIFY(gate.isLocked(asset));
        gate.release(asset);
        QVERIFY(!gate.isLocked(asset));
        QCOMPARE(gate.waiterCount(asset), 0);
        gate.release(asset); // not held: harmless
        // Held since the start of the test: releasing one asset, even once too often, leaves the
        // other alone.
        QVERIFY(gate.isLocked(other));
    }

    // A single gate serves all changes of the roots, so acquire and release take no asset. The
    // generation is a plain counter that starts at 0.
    void rootMutationGateAndGeneration()
    {
        LocalMediaRootMutationGate gate;
        QStringList log;
        QCoro::waitFor(gate.acquire());
        auto waiter = holdRootGate(&gate, QStringLiteral("waiter"), &log);
        gate.release();
        QCoro::waitFor(waiter);
        QCOMPARE(log, QStringList{QStringLiteral("waiter")});
        // The release passed the gate on to the waiter, so it is still locked and needs a second
        // release.
        QVERIFY(gate.isLocked());
        gate.release();
        QVERIFY(!gate.isLocked());

        LocalMediaRootGeneration generation;
        QCOMPARE(generation.value(), 0u);
        generation.advance();
        generation.advance();
        QCOMPARE(generation.value(), 2u);
    }
};

TAVLIN_TEST(LocalMediaIdentityAndGatesTest)

} // namespace local_media_identity_and_gates_test

#include "LocalMediaIdentityAndGatesTest.moc"
