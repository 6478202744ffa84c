/*
 * Writes a project's timeline records into a temporary folder, starts a restore on a newly built
 * AppModel and checks what the model shows. The keep… helpers write the snapshot, the evidence and
 * the bookmark, and must run before restore(), which connects the stores to the model, opens the
 * bookmark gate and waits for the task. Each record can be kept, left out, damaged or made to
 * contradict another, so the tests show which one supplies which part of the result. The last test
 * leaves the gate closed for a while, to overtake a restore while it is suspended in reading the
 * bookmark.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "media/EphemeralTimelineIdentityKeyStore.h"
#include "media/FileTimelinePreviewSnapshotStore.h"
#include "media/FileTimelineSourceBookmarkStore.h"
#include "media/PrivateFiles.h"
#include "model/FileProjectTimelineSelectionEvidenceStore.h"
#include "platform/FoundationSecurityScopedBookmarkClient.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace app_model_timeline_restore_flow_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;
using Restoration = LocalTimelineRestorationState;
using Failure = LocalTimelinePersistenceFailure;
using Status = ProjectTimelineSelectionEvidenceStatus;

const char *const withoutSharedFixtures =
    "The shared editor exports are not beside this checkout (TAVLIN_SHARED_FIXTURES_DIR).";
// Matched byte for byte in the fixture document, so it is in the percent-encoded form used there
// and ends in a slash, as its replacement does.
const QByteArray fixtureMediaFolder =
    "file:///Users/user/Movies/FCPXMLTest.fcpbundle/Demo%201/Original%20Media/";
// Expected when the media are listed from the restored preview without a search. The message after
// it is the one expected when a search has run and left something unfound.
const QString needsLocating = QStringLiteral("Timeline source media needs to be located again.");
const QString stillMissing = QStringLiteral("Timeline source media still needs to be located.");

// Holds the bookmark read until the gate opens.
class GatedBookmarkStore final : public TimelineSourceBookmarkStore
{
public:
    std::shared_ptr<TimelineSourceBookmarkStore> inner;
    // Closed from the start, and may be replaced during a test so that a later load waits on a
    // different gate.
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();

    // Saving does not wait at the gate, so a test can put a bookmark in place before it lets any
    // restore read one.
    QCoro::Task<Result<void>> save(QByteArray value) override
    {
        QCoro::Task<Result<void>> saving = inner->save(std::move(value));
        co_return co_await std::move(saving);
    }
    QCoro::Task<Result<std::optional<QByteArray>>> load() override
    {
        // A copy taken when the load begins. If the test swaps the gate while this load is
        // waiting, the load stays with the gate it started on, and the copy keeps that gate alive.
        const std::shared_ptr<Gate> held = gate;
        co_await held->pass();
        // The inner store is read only after the gate opens, so the result is what the file holds
        // at that moment and not when the load was asked for.
        QCoro::Task<Result<std::optional<QByteArray>>> loading = inner->load();
        co_return co_await std::move(loading);
    }
};

// New on each call, so two responses built with it never list the same source. That is how a test
// can tell which of two records was shown.
QString assetID()
{
    return QStringLiteral("asset://") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Builds a 10 second timeline, 250 frames at 25 a second, with one source file for each ID. An
// empty list gives a valid timeline without media.
TimelinePreviewSnapshotResponse responseWith(const QStringList &fileIDs)
{
    TimelinePreviewSnapshotResponse response;
    response.dialect = QStringLiteral("fcpxml");
    response.timebase = 25;
    response.fps = 25;
    response.durationFrames = 250;
    response.durationSeconds = 10;
    for (const QString &fileID : fileIDs) {
        TimelinePreviewSnapshotSourceFile file;
        file.fileID = fileID;
        // The size is read before the append, so the names run from "Source 1".
        file.name = QStringLiteral("Source %1").arg(response.sourceFiles.size() + 1);
        file.audioChannelCount = 2;
        file.audioSampleRate = 48000;
        file.audioDepth = 16;
        response.sourceFiles.append(file);
    }
    return response;
}

} // namespace

// The timeline of a project comes back after a relaunch from the snapshot, the evidence or the
// source bookmark kept in the project's folder.
class AppModelTimelineRestoreFlowTest : public QObject
{
    Q_OBJECT

    QTemporaryDir root_;
    QString support_;
    std::unique_ptr<AppModel> model_;
    std::shared_ptr<FileTimelinePreviewSnapshotStore> snapshots_;
    std::shared_ptr<FileProjectTimelineSelectionEvidenceStore> evidence_;
    std::shared_ptr<GatedBookmarkStore> bookmarks_;
    std::shared_ptr<TimelineLocatorRederiver> rederiver_;

    // Every call makes a new key store holding the same 32 key bytes. The tests sanitise a file
    // themselves and compare the result with what the model restored, which relies on both sides
    // using an equal key.
    TimelineSanitizer sanitizer() const
    {
        return TimelineSanitizer{
            {projectA, std::make_shared<EphemeralTimelineIdentityKeyStore>(QByteArray(32, '\x5a'))}, {}};
    }

    // A real timeline whose two sources point into the temporary media folder; the listed
    // media files are created.
    QString placeTimeline(const QStringList &presentMedia)
    {
        // Returns an empty path if the fixture cannot be read or a file cannot be written. The
        // document always goes to the same Cut.fcpxml, replacing what was there.
        QFile fixture(sharedFixturesDir() + QStringLiteral("/timelines/fcpxml/AudioOnly.fcpxml"));
        if (!fixture.open(QIODevice::ReadOnly))
            return {};
        QByteArray document = fixture.readAll();
        const QString media = root_.filePath(QStringLiteral("Media"));
        QDir().mkpath(media);
        // The trailing slash matters: the constant being replaced ends in one, and without it each
        // file name would run into the folder's name. The encoded form keeps the document's URLs
        // valid if the path holds characters that need escaping.
        document.replace(fixtureMediaFolder, QUrl::fromLocalFile(media + u'/').toEncoded());
        // Only the files named here come to exist. The document still refers to both of its
        // sources, so leaving a name out produces a missing file.
        for (const QString &name : presentMedia) {
            QFile file(media + u'/' + name);
            if (!file.open(QIODevice::WriteOnly) || file.write("audio") != 5)
                return {};
        }
        const QString path = root_.filePath(QStringLiteral("Cut.fcpxml"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(document) != document.size())
            return {};
        return path;
    }

    // Keeps a bookmark of the timeline, as an attach on the previous run did.
    bool keepBookmark(const QString &path)
    {
        // Making the bookmark and saving it can each fail, and both are reported as false. The
        // save passes through the gated store without waiting.
        auto prepared = rederiver_->prepareSource(QUrl::fromLocalFile(path));
        if (!prepared)
            return false;
        return QCoro::waitFor(bookmarks_->save(prepared->bookmark)).has_value();
    }

    QStringList assetIDsOf(const QString &path) const
    {
        auto sanitized = sanitizer().sanitize(path);
        if (!sanitized)
            return {};
        // Sorted to give the list a fixed order, whatever order the map hands out its keys. A
        // failed sanitising gives an empty list, so the caller checks the size.
        QStringList ids = sanitized->locatorByAssetID.keys();
        ids.sort();
        return ids;
    }

    // The project ID goes into the payload only; the file always lands in the folder of projectA.
    // Passing another ID therefore produces a snapshot that is well formed but belongs to a
    // different project.
    bool keepSnapshot(QUuid projectID, const TimelinePreviewSnapshotResponse &response)
    {
        TimelinePreviewSnapshot snapshot;
        snapshot.payload = {1, projectID, fileF, QUuid::createUuid(), response};
        // Computed once the payload is complete, because it is derived from the payload. Changing
        // the payload afterwards would leave the two at odds.
        const auto fingerprint = snapshot.payload.fingerprint();
        if (!fingerprint)
            return false;
        snapshot.fingerprint = *fingerprint;
        const auto json = snapshot.toJSON();
        if (!json || !snapshot.validate())
            return false;
        // Written as bytes: a snapshot copied from another project's folder is kept as it is.
        return writePrivateFileInItsFolder(*json, snapshots_->filePath(), root_.path()).has_value();
    }

    // Returns the evidence exactly as it was saved, for comparison with what the model restores,
    // or nothing if it could not be built or saved. The last value passed to make() is given with
    // canonical status only.
    std::optional<ProjectTimelineSelectionEvidence>
    keepEvidence(const TimelinePreviewSnapshotResponse &response, Status status,
                 std::optional<QUuid> fileID = std::nullopt, std::optional<QUuid> contextID = std::nullopt)
    {
        auto evidence = ProjectTimelineSelectionEvidence::make(
            projectA, response, status, fileID, contextID,
            status == Status::canonical ? std::optional<qint64>(4) : std::nullopt);
        if (!evidence || !evidence_->saveTimelineSelectionEvidence(*evidence))
            return std::nullopt;
        return *evidence;
    }

    void restore(bool withRederiver = true)
    {
        auto &timeline = Access::timeline(*model_);
        timeline.previewSnapshotStore = snapshots_;
        // Without a re-deriver the restore has no way to read the bookmark, which leaves the
        // snapshot and the evidence as its only sources.
        timeline.locatorRederiver = withRederiver ? rederiver_ : nullptr;
        Access::restorePersistence(*model_).evidenceStore = evidence_;
        // Opened before the restore starts, so the bookmark load does not pause. A test that needs
        // the pause starts the restore itself.
        bookmarks_->gate->open();
        const TaskHandle task = model_->startTimelineRestore(projectA);
        QVERIFY(QTest::qWaitFor([&] { return task.isFinished(); }));
    }

private Q_SLOTS:
    // The model and the stores are new for each test, but the folder they point to is the same
    // one, so clean files depend on cleanup().
    void init()
    {
        QVERIFY(root_.isValid());
        support_ = root_.filePath(QStringLiteral("Support/Tavlin"));
        model_ = std::make_unique<AppModel>(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
        model_->setSelectedProjectID(projectA);
        snapshots_ = std::make_shared<FileTimelinePreviewSnapshotStore>(
            projectA, projectFolderPath(support_, projectA) + QStringLiteral("/timeline-preview.json"),
            root_.path());
        evidence_ = std::make_shared<FileProjectTimelineSelectionEvidenceStore>(
            FileProjectTimelineSelectionEvidenceStore::forProject(projectA, support_, root_.path()));
        // Brings a new, closed gate with it. The re-deriver below is given this wrapper and not
        // the file store, so its bookmark reads go through the gate.
        bookmarks_ = std::make_shared<GatedBookmarkStore>();
        bookmarks_->inner = std::make_shared<FileTimelineSourceBookmarkStore>(
            FileTimelineSourceBookmarkStore::forProject(projectA, support_, root_.path()));
        rederiver_ = std::make_shared<TimelineLocatorRederiver>(TimelineLocatorRederiver{
            sanitizer(), std::make_shared<FoundationSecurityScopedBookmarkClient>(), bookmarks_});
    }

    void cleanup()
    {
        // The model is destroyed before its files are removed. Removing the folder recursively
        // deletes the folder itself too, and root_ lives as long as the test object, so the empty
        // folder is made again for the next test.
        model_.reset();
        QDir(root_.path()).removeRecursively();
        QDir().mkpath(root_.path());
    }

    // Restored from the preview's snapshot, or from the selection evidence alone (a timeline never
    // uploaded): either way the media the editor found are looked for again, so that they are not
    // left listed as missing with no search able to find them.
    void aRestoredTimelineRelinksItsMedia_data()
    {
        QTest::addColumn<bool>("snapshot");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<int>("available");
        // Two origins and two sets of media make four rows. In the "one missing" rows "Water Lake
        // 3.caf" is never created, so one of the two sources is available and the message remains.
        for (const bool snapshot : {true, false}) {
            const char *from = snapshot ? "snapshot" : "evidence alone";
            QTest::addRow("%s, all found", from)
                << snapshot
                << QStringList{QStringLiteral("Forest Day.caf"), QStringLiteral("Water Lake 3.caf")}
                << std::optional<QString>() << 2;
            QTest::addRow("%s, one missing", from)
                << snapshot << QStringList{QStringLiteral("Forest Day.caf")}
                << std::optional<QString>(stillMissing) << 1;
        }
    }

    void aRestoredTimelineRelinksItsMedia()
    {
        QFETCH(bool, snapshot);
        QFETCH(QStringList, present);
        QFETCH(std::optional<QString>, message);
        QFETCH(int, available);
        if (!haveSharedFixtures())
            QSKIP(withoutSharedFixtures);
        const QString path = placeTimeline(present);
        QVERIFY(!path.isEmpty());
        QVERIFY(keepBookmark(path));
        const QStringList ids = assetIDsOf(path);
        QCOMPARE(ids.size(), 2);
        // Uses the IDs that sanitising this very file yields, so the restored source list can be
        // matched with the locators found again through the bookmark. Random IDs would match
        // nothing.
        const TimelinePreviewSnapshotResponse response = responseWith(ids);
        if (snapshot)
            QVERIFY(keepSnapshot(projectA, response));
        const auto evidence = keepEvidence(response, Status::provisional);
        QVERIFY(evidence);

        restore();

        QCOMPARE(model_->localTimelinePersistenceFailure(), std::optional<Failure>());
        QCOMPARE(model_->localTimelineRestorationState(),
                 Restoration::make(Restoration::Kind::ready, projectA));
        QCOMPARE(model_->restoredTimelineSelectionEvidence(), evidence);
        // Provisional evidence names no preview of the service's.
        QCOMPARE(model_->restoredTimelinePreviewIdentity().has_value(), snapshot);
        if (snapshot)
            QCOMPARE(model_->restoredTimelinePreviewIdentity()->fileID, fileF);
        QCOMPARE(model_->localTimelineAttachmentState().kind, LocalTimelineAttachmentState::Kind::localReady);
        QCOMPARE(model_->timelineImportPhase(), TimelineImportPhase::ready);
        const TimelinePreview *preview = model_->timelineState().loadedPreview();
        QVERIFY(preview);
        QCOMPARE(preview->response, response.toResponse());
        // Two in every row, including those where a file is missing: a locator says where a source
        // should be, not that it is there.
        QCOMPARE(preview->locatorByAssetID.size(), 2);

        const auto sanitized = sanitizer().sanitize(path);
        QVERIFY(sanitized);
        // A restored receipt carries a fixed file name and not "Cut.fcpxml". Its size is that of
        // the sanitised XML, not of the file on disk.
        const LocalTimelineXMLReceipt receipt{projectA, QStringLiteral("Restored timeline.xml"),
                                              sanitized->xml.size(),
                                              LocalTimelineXMLReceipt::Provenance::restored};
        QCOMPARE(model_->localTimelineXMLReceipt(), std::optional(receipt));
        const auto prepared = model_->preparedProjectXML(projectA);
        QVERIFY(prepared);
        QCOMPARE(prepared->data, sanitized->xml);
        QCOMPARE(prepared->rawInputSHA256, sanitized->rawInputSHA256);

        QCOMPARE(model_->localMediaSearchState().kind, LocalMediaSearchState::Kind::completed);
        QVERIFY(model_->localMediaCoordinator());
        // A missing file stays in the list and differs only in its state, so the size is 2 while
        // the number of available sources varies by row.
        QCOMPARE(model_->localMediaSources().size(), 2);
        QCOMPARE(std::count_if(model_->localMediaSources().cbegin(), model_->localMediaSources().cend(),
                               [](const LocalMediaReference &source) {
                                   return source.state == LocalMediaAvailability::available;
                               }),
                 available);
        QCOMPARE(model_->localMediaMessage(), message);
        QVERIFY(!model_->timelineRestoreAttempt());
    }

    void aSnapshotOfAnotherProjectLeavesTheEvidenceShownAndTheFailureRecorded()
    {
        const TimelinePreviewSnapshotResponse response = responseWith({assetID()});
        QVERIFY(keepSnapshot(projectB, response));
        // Given a source ID of its own, so its response differs from the snapshot's. The
        // comparison with the evidence below then proves that the rejected snapshot was not the
        // one shown.
        const auto evidence = keepEvidence(responseWith({assetID()}), Status::provisional);
        QVERIFY(evidence);

        restore(false);

        QCOMPARE(model_->localTimelineRestorationState(),
                 Restoration::persistenceFailed(projectA, Failure::snapshotProjectMismatch));
        QCOMPARE(model_->localTimelinePersistenceFailure(), std::optional(Failure::snapshotProjectMismatch));
        QVERIFY(model_->restoredTimelineSummaryValidationFailed());
        QVERIFY(model_->timelineState().loadedPreview());
        QCOMPARE(model_->timelineState().loadedPreview()->response, evidence->response.toResponse());
        QCOMPARE(model_->restoredTimelineSelectionEvidence(), evidence);
    }

    void aDamagedRecordIsReportedAndTheRestoreGoesOn_data()
    {
        QTest::addColumn<bool>("damageSnapshot");
        QTest::addColumn<Failure>("failure");
        QTest::newRow("snapshot") << true << Failure::snapshotCorrupt;
        QTest::newRow("evidence") << false << Failure::evidenceCorrupt;
    }

    void aDamagedRecordIsReportedAndTheRestoreGoesOn()
    {
        QFETCH(bool, damageSnapshot);
        QFETCH(Failure, failure);
        // Both records hold the same response, so whichever is left undamaged leads to the same
        // expected preview.
        const TimelinePreviewSnapshotResponse response = responseWith({assetID()});
        QVERIFY(keepSnapshot(projectA, response));
        QVERIFY(keepEvidence(response, Status::provisional));
        QFile file(damageSnapshot ? snapshots_->filePath() : evidence_->fileURL());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Breaks off inside the object, so it cannot be parsed as JSON. Closing the file flushes
        // it to disk before the restore reads it.
        file.write("{\"payload\":");
        file.close();

        restore(false);

        QCOMPARE(model_->localTimelineRestorationState(), Restoration::persistenceFailed(projectA, failure));
        // Only a damaged snapshot marks the restored summary as failed in validation. Damaged
        // evidence is reported through the restoration state alone.
        QCOMPARE(model_->restoredTimelineSummaryValidationFailed(), damageSnapshot);
        QVERIFY(model_->timelineState().loadedPreview()); // the other record still restores the preview
        QCOMPARE(model_->timelineState().loadedPreview()->response, response.toResponse());
        if (damageSnapshot)
            QVERIFY(!model_->restoredTimelinePreviewIdentity());
    }

    void onlyCanonicalEvidenceNamesThePreview_data()
    {
        QTest::addColumn<bool>("canonical");
        QTest::newRow("provisional") << false;
        QTest::newRow("canonical") << true;
    }

    void onlyCanonicalEvidenceNamesThePreview()
    {
        QFETCH(bool, canonical);
        const QUuid context = QUuid::createUuid();
        // No snapshot is kept here, so a preview identity can come only from the evidence. The
        // canonical one carries a file ID and a context ID, and together with the project they
        // make up the whole identity.
        const auto evidence = canonical ? keepEvidence(responseWith({}), Status::canonical, fileF, context)
                                        : keepEvidence(responseWith({}), Status::provisional);
        QVERIFY(evidence);

        restore(false);

        QCOMPARE(model_->localTimelineRestorationState(),
                 Restoration::make(Restoration::Kind::ready, projectA));
        const std::optional<TimelinePreviewSnapshotIdentity> expected =
            canonical ? std::optional(TimelinePreviewSnapshotIdentity{projectA, fileF, context})
                      : std::nullopt;
        QCOMPARE(model_->restoredTimelinePreviewIdentity(), expected);
        QCOMPARE(model_->localMediaSources().size(), 0);
        QCOMPARE(model_->localMediaMessage(), std::optional<QString>());
    }

    void onlyAssetIdentitiesArePlacedInTheMediaList_data()
    {
        QTest::addColumn<QStringList>("fileIDs");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<std::optional<QString>>("message");
        // The prefix has 8 characters, and 504 more make 512, the longest ID accepted. The rows
        // use it to test the limit from both sides: this one is kept, and the same ID with one
        // more character, 513, is dropped.
        const QString longest = QStringLiteral("asset://") + QString(504, u'x');
        QTest::newRow("none") << QStringList{} << QStringList{} << std::optional<QString>();
        // Each ID breaks one rule: no prefix, nothing after the prefix, a space, a line break, and
        // one character too many. The message still appears although nothing is listed, because
        // the timeline does have source files.
        QTest::newRow("timeline identifiers")
            << QStringList{QStringLiteral("r1"), QStringLiteral("asset://"), QStringLiteral("asset://a b"),
                           QStringLiteral("asset://a\nb"), longest + u'x'}
            << QStringList{} << std::optional(needsLocating);
        // The accepted IDs keep their order, and the one without the prefix is left out between
        // them.
        QTest::newRow("asset identities")
            << QStringList{QStringLiteral("asset://a1"), QStringLiteral("r2"), longest}
            << QStringList{QStringLiteral("asset://a1"), longest} << std::optional(needsLocating);
    }

    void onlyAssetIdentitiesArePlacedInTheMediaList()
    {
        QFETCH(QStringList, fileIDs);
        QFETCH(QStringList, kept);
        QFETCH(std::optional<QString>, message);
        TimelinePreview preview;
        for (const QString &id : fileIDs) {
            TimelinePreviewSourceFile file;
            file.fileID = id;
            file.name = QStringLiteral("Clip");
            preview.response.sourceFiles.append(file);
        }
        // Starts from a completed search so that the check for idle below shows a real reset and
        // not merely the initial value.
        Access::timeline(*model_).mediaSearchState =
            LocalMediaSearchState{LocalMediaSearchState::Kind::completed, {}};

        // Called directly, with no restore and no re-deriver, so no search follows. That is why
        // every listed source needs relinking and there is no coordinator.
        Access::presentRestoredLocalMedia(*model_, preview);

        QStringList listed;
        for (const LocalMediaReference &source : model_->localMediaSources()) {
            QCOMPARE(source.state, LocalMediaAvailability::needsRelink);
            listed.append(source.assetID.rawValue);
        }
        QCOMPARE(listed, kept);
        QCOMPARE(model_->localMediaMessage(), message);
        QCOMPARE(model_->localMediaSearchState().kind, LocalMediaSearchState::Kind::idle);
        QVERIFY(!model_->localMediaCoordinator());
    }

    void aReceiptAlreadyPresentIsKept()
    {
        if (!haveSharedFixtures())
            QSKIP(withoutSharedFixtures);
        const QString path = placeTimeline({});
        QVERIFY(keepBookmark(path));
        QVERIFY(keepEvidence(responseWith({}), Status::provisional));
        // Its name, size and provenance all differ from those of a receipt made by a restore, so
        // if the restore replaced it the comparison would fail.
        const LocalTimelineXMLReceipt receipt{projectA, QStringLiteral("cut.fcpxml"), 12,
                                              LocalTimelineXMLReceipt::Provenance::selected};
        Access::timeline(*model_).xmlReceipt = receipt;

        restore();

        QCOMPARE(model_->localTimelineXMLReceipt(), std::optional(receipt));
        QCOMPARE(model_->localTimelineRestorationState(),
                 Restoration::make(Restoration::Kind::ready, projectA));
    }

    // No snapshot or evidence is kept for these rows. Without a way to a bookmark the result is
    // unavailable; with a bookmark whose file has gone the user can still point to it, so
    // relinking is required.
    void withNothingButTheBookmark_data()
    {
        QTest::addColumn<bool>("rederiver");
        QTest::addColumn<bool>("bookmark");
        QTest::addColumn<bool>("removeSource");
        QTest::addColumn<Restoration::Kind>("outcome");
        QTest::newRow("no rederiver") << false << false << false << Restoration::Kind::unavailable;
        QTest::newRow("no bookmark") << true << false << false << Restoration::Kind::unavailable;
        QTest::newRow("source gone") << true << true << true << Restoration::Kind::relinkRequired;
        QTest::newRow("source readable") << true << true << false << Restoration::Kind::ready;
    }

    void withNothingButTheBookmark()
    {
        QFETCH(bool, rederiver);
        QFETCH(bool, bookmark);
        QFETCH(bool, removeSource);
        QFETCH(Restoration::Kind, outcome);
        if (!haveSharedFixtures())
            QSKIP(withoutSharedFixtures);
        const QString path = placeTimeline({});
        // The bookmark is made while the file is still there and the file is deleted afterwards.
        // The restore then finds a bookmark that no longer leads to a source.
        if (bookmark)
            QVERIFY(keepBookmark(path));
        if (removeSource)
            QVERIFY(QFile::remove(path));

        restore(rederiver);

        QCOMPARE(model_->localTimelineRestorationState(), Restoration::make(outcome, projectA));
        QCOMPARE(model_->localTimelineXMLReceipt().has_value(), outcome == Restoration::Kind::ready);
        QCOMPARE(model_->localTimelineAttachmentState().kind,
                 outcome == Restoration::Kind::ready ? LocalTimelineAttachmentState::Kind::localReady
                                                     : LocalTimelineAttachmentState::Kind::idle);
        // Holds for the ready row too. The bookmark brings back the XML and its receipt, but the
        // service's preview can come only from a snapshot or from evidence.
        QVERIFY(!model_->timelineState().loadedPreview());
    }

    void aContinuityRecordNamesTheRestoredReceipt()
    {
        if (!haveSharedFixtures())
            QSKIP(withoutSharedFixtures);
        const QString path = placeTimeline({});
        QVERIFY(keepBookmark(path));
        const LocalTimelineXMLReceipt kept{projectA, QStringLiteral("Wedding cut.fcpxml"), 40,
                                           LocalTimelineXMLReceipt::Provenance::selected};
        // The record names the file "Wedding cut.fcpxml" while the bookmark leads to "Cut.fcpxml",
        // so the checks can tell which name was used. The record's receipt wins over the default
        // name for restored timelines.
        Access::xml(*model_).continuityByProjectID.insert(
            projectA, ProjectLocalTimelineContinuity{
                          kept, PreparedProjectXML{"<fcpxml/>", QStringLiteral("Wedding cut.fcpxml"),
                                                   projectA, 0, std::nullopt}});

        restore();

        QCOMPARE(model_->localTimelineXMLReceipt(), std::optional(kept));
        const auto prepared = model_->preparedProjectXML(projectA);
        QVERIFY(prepared);
        QCOMPARE(prepared->filename, QStringLiteral("Wedding cut.fcpxml"));
        // The prepared XML must carry the model's current generation, whatever number was stored
        // in the record.
        QCOMPARE(prepared->timelineGeneration, model_->timelineGeneration());
    }

    void aRestoreOvertakenWhileSuspendedWritesNothing_data()
    {
        QTest::addColumn<bool>("newerAttempt");
        QTest::newRow("another project selected") << false;
        QTest::newRow("newer attempt") << true;
    }

    void aRestoreOvertakenWhileSuspendedWritesNothing()
    {
        QFETCH(bool, newerAttempt);
        if (!haveSharedFixtures())
            QSKIP(withoutSharedFixtures);
        const QString path = placeTimeline({});
        QVERIFY(keepBookmark(path));
        // Only the re-deriver is connected, and the gate stays closed, so the restore gets as far
        // as reading the bookmark and is suspended there.
        Access::timeline(*model_).locatorRederiver = rederiver_;
        const TaskHandle task = model_->startTimelineRestore(projectA);
        QVERIFY(QTest::qWaitFor(
            [&] { return model_->localTimelineRestorationState().kind == Restoration::Kind::restoring; }));

        std::optional<TimelineRestoreAttempt> newer;
        // The first load holds its own copy of the first gate, so the member can be swapped and
        // the first gate opened through this local. The old attempt then finishes while the newer
        // one is still waiting.
        if (newerAttempt) {
            // The newer attempt waits behind a gate of its own.
            const std::shared_ptr<Gate> first = bookmarks_->gate;
            model_->startTimelineRestore(projectA);
            newer = model_->timelineRestoreAttempt();
            bookmarks_->gate = std::make_shared<Gate>();
            first->open();
        } else {
            model_->setSelectedProjectID(projectB);
        }
        // Created after the new project has been selected, so that the selection's own signals are
        // not counted, and before the gate opens, so that any signal from the overtaken restore
        // would be.
        QSignalSpy changes(model_.get(), &AppModel::changed);
        if (!newerAttempt)
            bookmarks_->gate->open();
        QVERIFY(QTest::qWaitFor([&] { return task.isFinished(); }));
        if (!newerAttempt) {
            QCOMPARE(changes.count(), 0);
            QVERIFY(!model_->timelineRestoreAttempt());
            // Still "restoring" for projectA, as it was before the switch: the overtaken restore
            // writes no result, not even to end its own state.
            QCOMPARE(model_->localTimelineRestorationState(),
                     Restoration::make(Restoration::Kind::restoring, projectA));
            QVERIFY(!model_->localTimelineXMLReceipt());
        } else {
            // The old task has finished but must not clear or replace the newer attempt. Once its
            // own gate opens, that one runs to ready and clears itself.
            QCOMPARE(model_->timelineRestoreAttempt(), newer);
            bookmarks_->gate->open();
            QVERIFY(QTest::qWaitFor([&] { return !model_->timelineRestoreAttempt(); }));
            QCOMPARE(model_->localTimelineRestorationState(),
                     Restoration::make(Restoration::Kind::ready, projectA));
        }
    }
};

TAVLIN_TEST(AppModelTimelineRestoreFlowTest)

} // namespace app_model_timeline_restore_flow_test

#include "AppModelTimelineRestoreFlowTest.moc"
