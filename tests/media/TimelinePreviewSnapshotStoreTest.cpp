/*
 * Drives the file-backed, volatile and unreadable snapshot stores through saveSnapshot and
 * loadSnapshot and compares what comes back with a value or an error code. Each file test builds
 * its own Fixture, so a fresh temporary directory stands in for the data folder and no state
 * passes between tests. Within a test the order counts, because later steps work on the file that
 * an earlier save left behind. Some tests change that file or its mode directly, going around the
 * store, to see what a load then refuses.
 */
#include "media/FileTimelinePreviewSnapshotStore.h"
#include "media/PrivateFiles.h"
#include "media/UnreadableTimelinePreviewSnapshotStore.h"
#include "media/VolatileTimelinePreviewSnapshotStore.h"

#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace timeline_preview_snapshot_store_test {

using namespace tavlin;

namespace {

constexpr auto invalidData = TimelinePreviewSnapshotStoreError::invalidData;
using Loaded = TimelinePreviewSnapshotStore::Result<std::optional<TimelinePreviewSnapshot>>;

// Builds a snapshot whose fingerprint matches its payload, whatever the name. Nothing is validated
// here, so a sequence name holding a path gets a matching fingerprint too.
TimelinePreviewSnapshot snapshotFor(QUuid projectID, const QString &sequenceName = QStringLiteral("Ceremony"),
                                    qsizetype clipCount = 1)
{
    TimelinePreviewSnapshotResponse response;
    response.dialect = QStringLiteral("xmeml");
    response.sequenceName = sequenceName;
    response.timebase = 25;
    TimelinePreviewSnapshotClip clip;
    // The long name gives each clip weight: 40,000 clips carry 16,000,000 characters of names
    // alone.
    clip.name = QString(400, u'c');
    clip.trackType = QStringLiteral("audio");
    clip.endFrames = 10;
    response.clips = QList<TimelinePreviewSnapshotClip>(clipCount, clip);
    TimelinePreviewSnapshotPayload payload{1, projectID, QUuid::createUuid(), QUuid::createUuid(), response};
    // Taken before the return statement moves the payload away; afterwards there would be nothing
    // reliable left to compute it from.
    const QString fingerprint = payload.fingerprint().value_or(QString());
    return {std::move(payload), fingerprint};
}

struct Fixture
{
    QTemporaryDir root;
    QUuid projectID = QUuid::createUuid();
    // Members are initialised in declaration order, and this path needs root and projectID while
    // the store needs all three, so the order of these fields must stay.
    QString filePath = projectFolderPath(root.path(), projectID) + QStringLiteral("/timeline-preview.json");
    FileTimelinePreviewSnapshotStore store{projectID, filePath, root.path()};

    // An unreadable file and an empty one both give an empty array.
    QByteArray fileBytes() const
    {
        QFile file(filePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

class TimelinePreviewSnapshotStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void savesAndLoadsBack()
    {
        Fixture f;
        // Having nothing saved is a success that holds no snapshot, not an error.
        QCOMPARE(f.store.loadSnapshot(f.projectID), Loaded(std::nullopt));
        const TimelinePreviewSnapshot first = snapshotFor(f.projectID, QStringLiteral("First"));
        const TimelinePreviewSnapshot second = snapshotFor(f.projectID, QStringLiteral("Second"));
        QVERIFY(f.store.saveSnapshot(first));
        QVERIFY(f.store.saveSnapshot(second));
        // The second save replaces the first.
        QCOMPARE(f.store.loadSnapshot(f.projectID), Loaded(std::optional(second)));
        QFileInfo info(f.filePath);
        QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void theApplicationsStoreIsAnchoredAtTheDataFolderThatHoldsOurs()
    {
        // Our own folder does not exist before the first save; only the data folder above it must.
        const std::optional<QString> support = applicationSupportFolder();
        QVERIFY(support);
        const auto store = FileTimelinePreviewSnapshotStore::forProject(QUuid::createUuid());
        QVERIFY(store);
        QCOMPARE(store->managedDirectoryAnchor(), std::optional(QFileInfo(*support).path()));
        QVERIFY(store->filePath().startsWith(*support + u'/'));
    }

    void refusesAnotherProject()
    {
        Fixture f;
        QCOMPARE(f.store.saveSnapshot(snapshotFor(QUuid::createUuid())).error(), invalidData);
        QVERIFY(!QFile::exists(f.filePath));
        // No file exists at this point, yet a foreign project is an error and not an empty result.
        QCOMPARE(f.store.loadSnapshot(QUuid::createUuid()).error(), invalidData);
    }

    void refusesEditedOrUnsafeDocuments()
    {
        Fixture f;
        QVERIFY(f.store.saveSnapshot(snapshotFor(f.projectID)));
        // The new name has the same length and the JSON stays well formed, but the stored
        // fingerprint was computed for the old name.
        QByteArray edited = f.fileBytes().replace("Ceremony", "Ceremonx");
        // Written as a private file, so that the content and not the file mode is what the load
        // refuses.
        QVERIFY(writePrivateFileAtomically(edited, f.filePath, QFileInfo(f.filePath).path()));
        QCOMPARE(f.store.loadSnapshot(f.projectID).error(), invalidData);

        // Written without validation, refused when read back.
        QVERIFY(f.store.saveSnapshot(snapshotFor(f.projectID, QStringLiteral("/Users/me/seq"))));
        QCOMPARE(f.store.loadSnapshot(f.projectID).error(), invalidData);
    }

    void refusesFilesThatAreNotPrivate()
    {
        Fixture f;
        QVERIFY(f.store.saveSnapshot(snapshotFor(f.projectID)));
        QCOMPARE(::chmod(QFile::encodeName(f.filePath).constData(), 0644), 0);
        QCOMPARE(f.store.loadSnapshot(f.projectID).error(), invalidData);

        // Restoring the mode removes the first cause, which leaves the symbolic link made below as
        // the reason for the second refusal.
        QCOMPARE(::chmod(QFile::encodeName(f.filePath).constData(), 0600), 0);
        const QString target = f.filePath + QStringLiteral(".real");
        QVERIFY(QFile::rename(f.filePath, target));
        QVERIFY(QFile::link(target, f.filePath));
        QCOMPARE(f.store.loadSnapshot(f.projectID).error(), invalidData);
    }

    void refusesSnapshotsTooLargeToReadBack()
    {
        Fixture f;
        const TimelinePreviewSnapshot kept = snapshotFor(f.projectID);
        QVERIFY(f.store.saveSnapshot(kept));
        const QByteArray before = f.fileBytes();
        // A valid snapshot whose document is larger than the private-file read accepts.
        const TimelinePreviewSnapshot large = snapshotFor(f.projectID, QStringLiteral("Ceremony"), 40'000);
        // Confirms that the document really exceeds the limit, so the refusal below is about size.
        QVERIFY(large.toJSON()->size() > FileTimelinePreviewSnapshotStore::largestDocument);
        QCOMPARE(f.store.saveSnapshot(large).error(), invalidData);
        // A refused save must leave the earlier file byte for byte as it was.
        QCOMPARE(f.fileBytes(), before);
        QCOMPARE(f.store.loadSnapshot(f.projectID), Loaded(std::optional(kept)));
    }

    void writeFailureIsPersistenceFailed()
    {
        Fixture f;
        QVERIFY(QDir().mkpath(QFileInfo(f.filePath).path()));
        // The folder exists beforehand with read access for others. The snapshot itself is valid,
        // so the error has to be persistenceFailed and not invalidData.
        QCOMPARE(::chmod(QFile::encodeName(QFileInfo(f.filePath).path()).constData(), 0755), 0);
        QCOMPARE(f.store.saveSnapshot(snapshotFor(f.projectID)).error(),
                 TimelinePreviewSnapshotStoreError::persistenceFailed);
    }

    void volatileAndUnreadableStores()
    {
        VolatileTimelinePreviewSnapshotStore store;
        const QUuid projectID = QUuid::createUuid();
        QCOMPARE(store.loadSnapshot(projectID), Loaded(std::nullopt));
        TimelinePreviewSnapshot unchecked = snapshotFor(projectID, QStringLiteral("/Users/me/seq"));
        // The volatile store hands back what it was given: neither the path in the name nor this
        // fingerprint stops it.
        unchecked.fingerprint = QStringLiteral("not a fingerprint");
        QVERIFY(store.saveSnapshot(unchecked));
        QCOMPARE(store.loadSnapshot(projectID), Loaded(std::optional(unchecked)));

        UnreadableTimelinePreviewSnapshotStore unreadable;
        // The load fails instead of reporting an empty store, so a caller can tell the two apart.
        QCOMPARE(unreadable.loadSnapshot(projectID).error(),
                 TimelinePreviewSnapshotStoreError::persistenceFailed);
        QCOMPARE(unreadable.saveSnapshot(unchecked).error(),
                 TimelinePreviewSnapshotStoreError::persistenceFailed);
    }
};

TAVLIN_TEST(TimelinePreviewSnapshotStoreTest)

} // namespace timeline_preview_snapshot_store_test

#include "TimelinePreviewSnapshotStoreTest.moc"
