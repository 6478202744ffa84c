/*
 * Checks when the model puts file locators back into sanitized timeline XML and when it refuses or
 * cancels. Each test first calls build(), which writes a real source file, sanitizes it and sets
 * up a model whose prepared XML, upload receipt and published materials agree with one another. A
 * test then breaks one part of that agreement and looks at the outcome of
 * rederiveTimelineLocators(). The bookmark store can pause its read, which lets a test change the
 * model while the source is being loaded.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "media/EphemeralTimelineIdentityKeyStore.h"
#include "platform/VolatileSecurityScopedBookmarkClient.h"
#include "support/TestRegistry.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace app_model_locator_rederivation_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;
using Error = TimelineLocatorRederivationError;
using Outcome = std::expected<QByteArray, ExportLocatorRederivationFailure>;
using ModelChange = std::function<void(AppModel &)>;

// The source holds a single asset with a file URL. Its exact bytes matter, because build() hashes
// them and compares the result with the digest the sanitizer reports.
const QByteArray cut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fcpxml version=\"1.10\">\n<resources>"
                       "<asset id=\"r1\" src=\"file:///Users/ed/Clip.mov\"/></resources>\n</fcpxml>\n";
// Stands in both the upload receipt and the published materials, which have to name the same
// stored XML.
const QString storageDigest = QString(64, u'2');
const QUuid xmlFile{QStringLiteral("{77777777-0000-4000-8000-000000000007}")};
const QUuid xmlContext{QStringLiteral("{88888888-0000-4000-8000-000000000008}")};

// The attached timeline's bookmark; its read can be held back.
class HeldBookmarkStore final : public TimelineSourceBookmarkStore
{
public:
    std::optional<QByteArray> bookmark;
    std::shared_ptr<Gate> gate;
    // Counts reads that have begun, not finished: it goes up before the gate, so a test can wait
    // for it and know that the read has started.
    int loads = 0;

    QCoro::Task<Result<void>> save(QByteArray value) override
    {
        bookmark = std::move(value);
        co_return Result<void>();
    }
    QCoro::Task<Result<std::optional<QByteArray>>> load() override
    {
        ++loads;
        // The local copy keeps the gate alive while the coroutine is suspended, even if the member
        // is replaced meanwhile.
        if (auto held = gate)
            co_await held->pass();
        // Copied after the gate, so a held read returns the bookmark as it stands on release.
        const std::optional<QByteArray> copy = bookmark;
        co_return copy;
    }
};

} // namespace

// Local media locators go back into an export only while the source is still the project's
// confirmed timeline.
class AppModelLocatorRederivationTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<AppModel> model_;
    std::shared_ptr<VolatileSecurityScopedBookmarkClient> bookmarks_;
    std::shared_ptr<HeldBookmarkStore> store_;
    std::shared_ptr<TimelineLocatorRederiver> rederiver_;
    QUrl source_;
    SanitizedTimeline sanitized_;

    // The timeline of project A, uploaded from this source and confirmed by the cloud's XML.
    void build()
    {
        const QString path = dir_.filePath(QStringLiteral("Cut.fcpxml"));
        QFile file(path);
        // Truncating lets a test call build() again and start over from the same file content.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(cut), cut.size());
        file.close();
        source_ = QUrl::fromLocalFile(path);

        bookmarks_ = std::make_shared<VolatileSecurityScopedBookmarkClient>();
        store_ = std::make_shared<HeldBookmarkStore>();
        // The same sanitizer serves the rederiver and the direct call below. With one project and
        // one key on both sides, the asset IDs worked out again from the source match those in the
        // sanitized XML.
        const TimelineSanitizer sanitizer{
            {projectA, std::make_shared<EphemeralTimelineIdentityKeyStore>(QByteArray(32, '\x5a'))}, {}};
        rederiver_ = std::make_shared<TimelineLocatorRederiver>(
            TimelineLocatorRederiver{sanitizer, bookmarks_, store_});
        // The bookmark is put straight into the store without save(), so no coroutine has to run
        // during setup.
        store_->bookmark = rederiver_->prepareSource(source_)->bookmark;
        auto sanitized = sanitizer.sanitize(path);
        QVERIFY(sanitized);
        sanitized_ = *sanitized;
        // The digest is taken over the raw file bytes, before sanitizing, and is then used for
        // both the prepared XML and the receipt.
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(cut, QCryptographicHash::Sha256).toHex());
        QCOMPARE(sanitized_.rawInputSHA256, std::optional(digest));

        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        dependencies.timelineLocatorRederiver = rederiver_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
        auto &xml = Access::xml(*model_);
        Access::timeline(*model_).previewState = TimelinePreviewState::loaded({});
        Access::timeline(*model_).xmlReceipt =
            LocalTimelineXMLReceipt{projectA, QStringLiteral("Cut.fcpxml"), cut.size(), {}};
        // Carries the generation current at this moment; a later increment of timelineGeneration
        // leaves this preparation behind.
        xml.prepared = PreparedProjectXML{sanitized_.xml, QStringLiteral("Cut.fcpxml"), projectA,
                                          xml.timelineGeneration, digest};
        xml.persistedReceipt =
            ProjectXMLUploadReceipt{2, projectA, xmlFile, QString(64, u'3'), digest, storageDigest};
        // File ID and storage digest repeat those of the receipt above, which ties the cloud's XML
        // to this upload.
        model_->publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.xml =
                CurrentXMLMaterialHydrationState::resolved(projectA, xmlFile, xmlContext, std::nullopt);
            draft.xmlStorageSHA256 = storageDigest;
            draft.revision = ProjectMaterialsRevision{projectA, 5};
        });
        // Tests rely on starting from a confirmed timeline, so that a later refusal comes from
        // their own change.
        QVERIFY(model_->hasExactLocalTimelineContinuity());
    }
    // The same timeline confirmed by restored evidence, with no prepared XML.
    void confirmByEvidenceOnly()
    {
        // Needs build() to have run: the evidence repeats the file, the context and revision 5
        // published there.
        auto &xml = Access::xml(*model_);
        xml.prepared.reset();
        xml.persistedReceipt.reset();
        xml.restoredSelectionEvidence =
            ProjectTimelineSelectionEvidence{.projectID = projectA,
                                             .status = ProjectTimelineSelectionEvidenceStatus::canonical,
                                             .canonicalFileID = xmlFile,
                                             .canonicalContextID = xmlContext,
                                             .canonicalMaterialRevision = 5,
                                             .response = {},
                                             .fingerprint = {}};
        QVERIFY(model_->hasExactLocalTimelineContinuity());
    }
    Outcome rederive(std::stop_token stop = {})
    {
        // Blocks until the task ends, so it does not suit a test that must act halfway through;
        // that one launches its own task.
        return QCoro::waitFor(model_->rederiveTimelineLocators(sanitized_.xml, stop));
    }
    static bool isCancelled(const Outcome &outcome) { return !outcome && outcome.error().isCancelled(); }
    static std::optional<Error> errorOf(const Outcome &outcome)
    {
        if (outcome)
            return std::nullopt;
        // get() yields null when the failure holds another kind of error. Both that case and a
        // success become nullopt, so comparing with an expected error fails for either.
        const Error *error = outcome.error().get<Error>();
        return error ? std::optional(*error) : std::nullopt;
    }

private Q_SLOTS:
    void init() { QVERIFY(dir_.isValid()); }

    void putsTheLocalLocatorsBack()
    {
        build();
        // Shows that the path really was removed, otherwise finding it in the outcome would prove
        // nothing.
        QVERIFY(!sanitized_.xml.contains("file:///Users/ed/Clip.mov"));
        const Outcome outcome = rederive();
        QVERIFY(outcome);
        QVERIFY(outcome->contains("file:///Users/ed/Clip.mov"));
        QVERIFY(!outcome->contains("asset://"));

        // An asset the source does not know cannot be put back.
        QByteArray foreign = sanitized_.xml;
        foreign.replace(sanitized_.locatorByAssetID.keys().first().toUtf8(),
                        "asset://7a6b5c4d-3e2f-4a1b-8c9d-0e1f2a3b4c5d");
        // Called directly because rederive() sends the unchanged sanitized XML.
        const Outcome refused = QCoro::waitFor(model_->rederiveTimelineLocators(foreign));
        QVERIFY(!refused);
        QCOMPARE(*refused.error().get<TimelineLocatorRehydrationError>(),
                 TimelineLocatorRehydrationError::unknownAssetID);
    }

    void refusedBeforeTouchingTheSource()
    {
        build();
        Access::timeline(*model_).locatorRederiver.reset();
        QCOMPARE(errorOf(rederive()), Error::bookmarkMissing);

        // Building again brings back the rederiver and also a new store, so the load count below
        // covers only this second half.
        build();
        model_->publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.xml = CurrentXMLMaterialHydrationState::idle();
            draft.xmlStorageSHA256.reset();
        });
        QCOMPARE(errorOf(rederive()), Error::bookmarkMissing);
        // An empty store gives the same error, so the count is what shows that the refusal came
        // before the read.
        QCOMPARE(store_->loads, 0);
    }

    void failuresOfTheSourceAreHandedOn()
    {
        build();
        bookmarks_->setStale(source_);
        QCOMPARE(errorOf(rederive()), Error::bookmarkStale);
        // The source is still marked stale, but without a stored bookmark the missing one is
        // reported instead.
        store_->bookmark.reset();
        QCOMPARE(errorOf(rederive()), Error::bookmarkMissing);
    }

    void theSourceMustBeThePreparedOne()
    {
        build();
        // Both digests change together, so receipt and preparation still agree and continuity
        // holds. Only the file on disk, which hashes to something else, no longer fits.
        Access::xml(*model_).prepared->rawInputSHA256 = QString(64, u'9');
        Access::xml(*model_).persistedReceipt->inputSHA256 = QString(64, u'9');
        QVERIFY(model_->hasExactLocalTimelineContinuity());
        QVERIFY(isCancelled(rederive()));

        // Without prepared XML a source with a digest is not known to be the uploaded one.
        build();
        confirmByEvidenceOnly();
        QVERIFY(isCancelled(rederive()));
    }

    void changesWhileTheSourceIsReadCancel_data()
    {
        QTest::addColumn<ModelChange>("change");
        QTest::newRow("another project")
            << ModelChange([](AppModel &m) { Access::projects(m).selectedProjectID = projectB; });
        QTest::newRow("no project") << ModelChange(
            [](AppModel &m) { Access::projects(m).selectedProjectID.reset(); });
        QTest::newRow("another timeline")
            << ModelChange([](AppModel &m) { ++Access::xml(m).timelineGeneration; });
        QTest::newRow("timeline no longer confirmed") << ModelChange([](AppModel &m) {
            m.publishMaterials([](ProjectMaterialsState::Draft &draft) {
                draft.revision = ProjectMaterialsRevision{projectA, 6};
                draft.xml = CurrentXMLMaterialHydrationState::idle();
                draft.xmlStorageSHA256.reset();
            });
        });
    }
    void changesWhileTheSourceIsReadCancel()
    {
        QFETCH(ModelChange, change);
        build();
        auto gate = std::make_shared<Gate>();
        // The gate has to be in place before the task starts, or the read would run straight
        // through.
        store_->gate = gate;
        std::optional<Outcome> outcome;
        const TaskHandle task = launchTask("rederive", [&](std::stop_token stop) -> QCoro::Task<void> {
            outcome = co_await model_->rederiveTimelineLocators(sanitized_.xml, stop);
        });
        // Once the load has begun, the model is past its opening checks. Changing it earlier would
        // test the refusal up front instead of the check after the read.
        QVERIFY(QTest::qWaitFor([&] { return store_->loads == 1; }));
        change(*model_);
        gate->open();
        QVERIFY(QTest::qWaitFor([&] { return task.isFinished(); }));
        QVERIFY(outcome && isCancelled(*outcome));
    }

    void aCancelledTaskEndsCancelled()
    {
        build();
        std::stop_source stop;
        // Stop is requested before the call, while the timeline itself is valid, so only the token
        // can cause the cancellation.
        stop.request_stop();
        QVERIFY(isCancelled(rederive(stop.get_token())));
    }
};

TAVLIN_TEST(AppModelLocatorRederivationTest)

} // namespace app_model_locator_rederivation_test

#include "AppModelLocatorRederivationTest.moc"
