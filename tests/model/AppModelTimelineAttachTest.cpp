/*
 * Runs the model's attach of a timeline file against fakes and checks what state, saved bookmark
 * and preview request come out. The fakes sit behind shared pointers that init hands to the model,
 * so a test can still change how the store, the timers or the sanitiser behave after the model
 * exists. A test arranges those first, then calls attach, which blocks until the task has ended,
 * and reads the model's public state along with the fakes' counters. Where the sanitiser is held
 * at a gate, the test opens that gate itself, and the order of opening and waiting is what it
 * examines.
 */
#include "AppModelAttachmentTestAccess.h"
#include "AppModelLocalMediaTestAccess.h"
#include "AppModelPersistenceTestAccess.h"
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"

#include "media/TimelineSourceReading.h"
#include "platform/VolatileSecurityScopedBookmarkClient.h"
#include "support/LongDocumentary.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"
#include "support/VirtualClock.h"

#include <QTest>

#include <mutex>

namespace app_model_timeline_attach_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using AttachmentKind = LocalTimelineAttachmentState::Kind;
using PreviewKind = TimelinePreviewState::Kind;
using Phase = TimelineImportPhase;
using Boundary = TimelinePreparationBoundary;
using namespace std::chrono_literals;

// The three bookmark faults are all compared with this one text, so a change of wording in the
// model has to be repeated here.
const QString relaunchText =
    QStringLiteral("Tavlin could not save this timeline for relaunch. Choose it again to retry.");

// The numbers agree with each other: 250 frames at a timebase of 25 make 10 seconds.
GeneratedAPI::XmlParsePreviewResponse previewReply()
{
    GeneratedAPI::XmlParsePreviewResponse reply;
    reply.dialect = QStringLiteral("fcpxml");
    reply.timebase = 25;
    reply.durationFrames = 250;
    reply.durationSeconds = 10;
    return reply;
}

// Answers the parse preview with a fixed reply and counts the requests.
class PreviewClient final : public PreviewOnlyAPIClient
{
public:
    // A count of zero after an attach shows that it stopped before asking for a preview.
    int previews = 0;
    QString lastFilename;

    QCoro::Task<APICallOutcome<GeneratedAPI::XmlParsePreviewResponse>>
    parseTimelinePreview(QByteArray, QString filename, QString, std::stop_token) override
    {
        ++previews;
        lastFilename = filename;
        co_return previewReply();
    }
};

// A bookmark store in memory whose save can fail and whose read-back can differ by one byte.
class TamperingBookmarkStore final : public TimelineSourceBookmarkStore
{
public:
    // Empty until a save succeeds; a failing save leaves the earlier value in place.
    std::optional<QByteArray> stored;
    bool saveFails = false;
    // Affects load alone, so the stored bytes stay as they were saved and the save itself reports
    // success.
    bool tampers = false;
    // Counts attempts, failed ones included, because it is raised before the failure is decided.
    int saves = 0;

    QCoro::Task<Result<void>> save(QByteArray bookmark) override
    {
        ++saves;
        if (saveFails)
            co_return std::unexpected(TimelineLocatorRederivationError::persistenceFailed);
        stored = bookmark;
        co_return {};
    }
    QCoro::Task<Result<std::optional<QByteArray>>> load() override
    {
        // Works on a copy. Flipping the lowest bit of the last byte, 0x41 to 0x40 for example,
        // keeps the length, so a comparison of sizes would miss it. An empty value is passed
        // through because it has no last byte to index.
        std::optional<QByteArray> answer = stored;
        if (answer && tampers && !answer->isEmpty())
            (*answer)[answer->size() - 1] = char((*answer)[answer->size() - 1] ^ 1);
        co_return answer;
    }
};

// Stands in for a sanitiser that takes as long as the test wants: it suspends at the gate and
// hands over the prepared result once the gate opens. The arguments are taken by value because the
// coroutine outlives the call, and may outlive the hook that made it. When given, ended turns true
// just before the result is returned, so a test can wait for a result nobody awaits any more.
QCoro::Task<TimelineSanitizeResult> heldSanitizing(std::shared_ptr<Gate> gate, TimelineSanitizeResult result,
                                                   std::shared_ptr<bool> ended = nullptr)
{
    co_await gate->pass();
    if (ended)
        *ended = true;
    co_return result;
}

} // namespace

// The attach of a chosen timeline: its resets, sanitising under a time-out and the source
// bookmark that lets it come back after a relaunch.
class AppModelTimelineAttachTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // This and the next four pointers are shared with the model's dependencies. Tests change the
    // objects behind them; putting a new object in the member after init would not reach the
    // model.
    std::shared_ptr<PreviewClient> api_;
    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::shared_ptr<TamperingBookmarkStore> bookmarks_;
    std::shared_ptr<TimelineLocatorRederiver> rederiver_;
    // An empty operation means the real sanitiser runs. Tests assign through the pointer, since
    // the model's hook holds the same object.
    std::shared_ptr<TimelineSanitizeOperation> sanitize_;
    LocalMediaTimers timers_;
    // The model's timer holds a copy made in init, yet tests arm this one later, so copies of the
    // clock have to share their state.
    VirtualClock clock_;
    std::unique_ptr<QTemporaryDir> dir_;
    // Made once for the test object and so the same in every test, while the model around it is
    // rebuilt each time.
    QUuid project_ = QUuid::createUuid();

    // This and xml() dereference model_, so they can be used only between init and cleanup.
    auto &timeline() { return AppModelTestAccess::timeline(*model_); }
    auto &xml() { return AppModelTestAccess::xml(*model_); }

    QUrl fixture(const QString &name = QStringLiteral("CutSample.fcpxml")) const
    {
        return QUrl::fromLocalFile(sharedFixturesDir() + QStringLiteral("/timelines/fcpxml/") + name);
    }
    // Ends the process on failure, because the QtTest checks return without a value and cannot be
    // used in a function that returns a URL. The file is closed when the function returns, before
    // a caller can attach it.
    QUrl writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir_->filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write a timeline");
        return QUrl::fromLocalFile(file.fileName());
    }
    // Spins an event loop until the attach has finished, so the checks after it see the settled
    // state.
    void attach(QUrl url) { QCoro::waitFor(model_->attachTimeline(std::move(url))); }
    // Makes the next sanitising wait at the gate. Each call gets its own copies of the gate and
    // the result, so the hook can be replaced while an earlier call is still waiting.
    void holdSanitizing(std::shared_ptr<Gate> gate, TimelineSanitizeResult result)
    {
        *sanitize_ = [gate, result](TimelineSanitizer, QString, std::stop_token) {
            return heldSanitizing(gate, result);
        };
    }
    // Makes the selected project look as if the cloud already held an XML for it. Call it before
    // attach, which then treats the chosen timeline as a replacement. The digest is 64 characters
    // long, the length of a SHA-256 in hex.
    void resolveCloudXML()
    {
        model_->publishMaterials([&](ProjectMaterialsState::Draft &draft) {
            draft.xml = CurrentXMLMaterialHydrationState::resolved(project_, QUuid::createUuid(),
                                                                   QUuid::createUuid(), std::nullopt);
            draft.xmlStorageSHA256 = QString(64, u'a');
        });
    }

private Q_SLOTS:
    // Runs before each data row as well as each plain test, so counters, store and model start
    // afresh every time.
    void init()
    {
        // Skips the one test about to run. It returns before anything is built, which is why
        // cleanup has to cope with an empty model_.
        if (!haveSharedFixtures())
            QSKIP("The shared editor exports are not beside this checkout (TAVLIN_SHARED_FIXTURES_DIR).");
        api_ = std::make_shared<PreviewClient>();
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("token");
        bookmarks_ = std::make_shared<TamperingBookmarkStore>();
        rederiver_ = std::make_shared<TimelineLocatorRederiver>();
        rederiver_->bookmarks = std::make_shared<VolatileSecurityScopedBookmarkClient>();
        rederiver_->store = bookmarks_;
        sanitize_ = std::make_shared<TimelineSanitizeOperation>();
        // Replaced before clocks() is called below, so that a boundary a test later inserts into
        // firing is seen by the clocks the model was given.
        timers_ = LocalMediaTimers{};
        clock_ = VirtualClock{};
        auto dependencies = modelDependencies(api_, tokens_);
        dependencies.clocks = timers_.clocks();
        // The captures are evaluated before the assignment, so fallback is the timer being
        // replaced and not this lambda. Whether the virtual clock is armed is asked at each call,
        // which lets a test arm it after init. Once armed it serves every boundary with the same
        // default limit.
        dependencies.clocks.timelinePreparationTimeout =
            [clock = clock_, fallback = dependencies.clocks.timelinePreparationTimeout](
                Boundary boundary, std::stop_token stop) {
                return clock.armed() ? clock.timer(defaultTimelineTimeLimit)(std::move(stop))
                                     : fallback(boundary, std::move(stop));
            };
        // Looks at the hook when sanitising starts, not now, so the last operation a test assigned
        // is the one that runs.
        dependencies.clocks.timelineSanitizeOperation = [hook = sanitize_](TimelineSanitizer s, QString path,
                                                                           WorkProgress progress,
                                                                           std::stop_token stop) {
            return *hook ? (*hook)(std::move(s), std::move(path), std::move(progress), std::move(stop))
                         : runTimelineSanitizer(std::move(s), std::move(path), std::move(progress),
                                                std::move(stop));
        };
        dependencies.timelineLocatorRederiver = rederiver_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        // With no project selected the attach keeps no bookmark and makes no receipt, so most
        // tests need this.
        model_->setSelectedProjectID(project_);
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    void cleanup()
    {
        model_.reset();
        // Lets coroutines that were still suspended or queued when the model went away run out
        // before the next init.
        QTest::qWait(10);
    }

    // The full path with nothing in its way: sanitise, save the bookmark, ask for one preview, and
    // leave every state ready.
    void aChosenTimelineIsSanitisedPersistedAndPreviewed()
    {
        const QUrl url = fixture();
        attach(url);

        const auto receipt = model_->localTimelineXMLReceipt();
        QVERIFY(receipt);
        QCOMPARE(receipt->projectID, project_);
        QCOMPARE(receipt->filename, QStringLiteral("CutSample.fcpxml"));
        QCOMPARE(receipt->provenance, LocalTimelineXMLReceipt::Provenance::selected);
        const auto prepared = xml().prepared;
        QVERIFY(prepared);
        // The receipt counts the sanitised bytes, not those of the file on disk.
        QCOMPARE(receipt->byteCount, prepared->data.size());
        QCOMPARE(prepared->projectID, std::optional(project_));
        // Ties the prepared data to the current timeline; a later choice would leave this
        // generation behind.
        QCOMPARE(prepared->timelineGeneration, model_->timelineGeneration());
        QVERIFY(prepared->rawInputSHA256);
        // Nothing that names a local file leaves this machine.
        QVERIFY(!prepared->data.contains("file://"));
        QCOMPARE(api_->previews, 1);
        QCOMPARE(api_->lastFilename, prepared->filename);

        // The outer check is that loading did not fail, the inner one that a bookmark was there at
        // all. Both are needed before the double dereference below.
        const auto saved = QCoro::waitFor(rederiver_->loadSourceBookmark());
        QVERIFY(saved && *saved);
        // Prepares the same file a second time, so this relies on the bookmark client giving equal
        // bytes for equal files.
        QCOMPARE(**saved, rederiver_->prepareSource(url)->bookmark);
        QCOMPARE(model_->localTimelineRestorationState(),
                 LocalTimelineRestorationState::make(LocalTimelineRestorationState::Kind::ready, project_));
        QCOMPARE(model_->timelineState().kind, PreviewKind::loaded);
        QCOMPARE(model_->timelineImportPhase(), Phase::ready);
        QCOMPARE(model_->localTimelineAttachmentState().kind, AttachmentKind::localReady);
        QVERIFY(model_->localTimelineContinuityByProjectID().contains(project_));
        // The source was saved at once, so nothing is held back, unlike when a cloud XML is being
        // replaced.
        QVERIFY(!model_->pendingTimelineSource());
    }

    // With a cloud XML in place the new timeline is only a candidate. It is prepared and has a
    // receipt, but its bookmark is not saved and the project gains no continuity; the source waits
    // under the project and generation it was chosen for.
    void aTimelineReplacingTheCloudXMLHoldsItsSourceBack()
    {
        resolveCloudXML();
        attach(fixture());

        QCOMPARE(bookmarks_->saves, 0);
        const auto pending = model_->pendingTimelineSource();
        QVERIFY(pending);
        QCOMPARE(pending->projectID, project_);
        QCOMPARE(pending->generation, model_->timelineGeneration());
        QVERIFY(model_->localTimelineXMLReceipt());
        QVERIFY(xml().prepared);
        QVERIFY(model_->pendingProjectXMLReplacementCandidate());
        QVERIFY(!model_->localTimelineContinuityByProjectID().contains(project_));
    }

    // The number picks the fault: 0 makes the save fail, 1 lets it succeed but alters what is read
    // back, 2 takes the store away.
    void aBookmarkThatCannotBeKeptStopsTheAttach_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("save fails") << 0;
        QTest::newRow("read-back differs by one byte") << 1;
        QTest::newRow("no bookmark store") << 2;
    }

    void aBookmarkThatCannotBeKeptStopsTheAttach()
    {
        QFETCH(int, fault);
        bookmarks_->saveFails = fault == 0;
        // Save reports success here, so the attach can fail only by loading the bookmark again and
        // comparing it byte for byte.
        bookmarks_->tampers = fault == 1;
        // Reaches the model although it is already built, because both hold the same rederiver.
        if (fault == 2)
            rederiver_->store.reset();
        attach(fixture());

        QCOMPARE(model_->timelineState(), TimelinePreviewState::invalidFile(relaunchText));
        QCOMPARE(model_->timelineImportPhase(), Phase::failed);
        // All three faults end in the same failure, even where the save itself went through.
        QCOMPARE(model_->localTimelineRestorationState(),
                 LocalTimelineRestorationState::persistenceFailed(
                     project_, LocalTimelinePersistenceFailure::bookmarkSaveFailed));
        QCOMPARE(model_->localTimelineAttachmentState().kind, AttachmentKind::failed);
        QVERIFY(!model_->localTimelineXMLReceipt());
        // The bookmark is settled before the preview is requested, so a fault there sends nothing.
        QCOMPARE(api_->previews, 0);
    }

    void sanitizerRefusalsAreShown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Each row breaks one thing: the first has well-formed XML under a wrong extension, the
        // second a good extension over bytes that do not parse.
        QTest::newRow("unsupported extension")
            << "cut.txt" << QByteArray("<fcpxml/>") << "Choose a safe .fcpxml, .fcpxmld, or .xml timeline.";
        QTest::newRow("not XML") << "cut.fcpxml" << QByteArray("not <xml")
                                 << "This file is not a valid XML timeline.";
    }

    void sanitizerRefusalsAreShown()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        attach(writeFile(name, bytes));

        QCOMPARE(model_->timelineState(), TimelinePreviewState::invalidFile(message));
        QCOMPARE(model_->timelineImportPhase(), Phase::failed);
        QCOMPARE(model_->localTimelineAttachmentState().kind, AttachmentKind::failed);
        // A refused file gets neither a bookmark nor a request, so the sanitiser has to come
        // before both.
        QCOMPARE(bookmarks_->saves, 0);
        QCOMPARE(api_->previews, 0);
    }

    // A source over the size limit, a lone file or a bundle's document, is told its size with
    // the limit; one of exactly the limit is read and refused for what it holds.
    void aTimelineOverTheSizeLimitIsToldSo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("tooLarge");
        QTest::newRow("file one byte over") << "big.fcpxml" << largestTimelineFileSize + 1 << true;
        QTest::newRow("bundle document one byte over")
            << "big.fcpxmld" << largestTimelineFileSize + 1 << true;
        QTest::newRow("file of exactly the limit") << "full.xml" << largestTimelineFileSize << false;
    }

    void aTimelineOverTheSizeLimitIsToldSo()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(bool, tooLarge);
        // A bundle is a directory, so the size is given to the document inside it while the
        // directory itself is what gets attached.
        const bool bundle = name.endsWith(u".fcpxmld");
        if (bundle)
            QVERIFY(QDir(dir_->path()).mkdir(name));
        // Sparse: the blocks are never written.
        QFile file(dir_->filePath(bundle ? name + QStringLiteral("/Info.fcpxml") : name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
        // Closed before the attach so that the file is complete when the model opens it.
        file.close();
        attach(QUrl::fromLocalFile(dir_->filePath(name)));

        if (tooLarge)
            QCOMPARE(model_->timelineState(),
                     TimelinePreviewState::tooLarge(
                         QStringLiteral("This timeline is larger than 64 MB, the most Tavlin can read."),
                         SizeLimitExceeded{largestTimelineFileSize}));
        else
            QCOMPARE(model_->timelineState(), TimelinePreviewState::invalidFile(
                                                  QStringLiteral("This file is not a valid XML timeline.")));
        QCOMPARE(model_->timelineImportPhase(), Phase::failed);
        QCOMPARE(model_->localTimelineAttachmentState().kind, AttachmentKind::failed);
        QCOMPARE(bookmarks_->saves, 0);
        QCOMPARE(api_->previews, 0);
    }

    void aResidualLocatorAlsoEmptiesTheMediaLists()
    {
        // The list and the message are filled beforehand; otherwise finding them empty at the end
        // would prove nothing.
        timeline().mediaSources = {
            {localAsset(1), QStringLiteral("a.mov"), LocalMediaAvailability::available}};
        AppModelLocalMediaTestAccess::localMedia(*model_).message = QStringLiteral("earlier");
        *sanitize_ = [](TimelineSanitizer, QString, std::stop_token) -> QCoro::Task<TimelineSanitizeResult> {
            co_return std::unexpected(TimelineSanitizerFailure(TimelineSanitizerError::residualLocalLocator));
        };
        attach(fixture());

        QCOMPARE(model_->timelineState(),
                 TimelinePreviewState::invalidFile(
                     QStringLiteral("This timeline contains an unsupported local media reference.")));
        QVERIFY(model_->localMediaSources().isEmpty());
        QVERIFY(model_->localMediaRoots().isEmpty());
        QCOMPARE(model_->localMediaMessage(), std::nullopt);
        QVERIFY(!model_->localMediaCoordinator());
    }

    void aSlowSanitizerTimesOutOnce()
    {
        auto gate = std::make_shared<Gate>();
        auto ended = std::make_shared<bool>(false);
        *sanitize_ = [gate, ended](TimelineSanitizer, QString, std::stop_token) {
            return heldSanitizing(gate, SanitizedTimeline{}, ended);
        };
        // Makes the sanitising limit expire while the gate is still shut, so attach returns with
        // the sanitiser suspended.
        timers_.firing->insert(Boundary::sanitization);
        // Has to be registered before the attach logs it. QtTest also fails the test if the
        // message does not come.
        QTest::ignoreMessage(QtInfoMsg, "timeline sanitization timed out");
        attach(fixture());
        gate->open();
        // The late result comes and goes.
        QTRY_VERIFY(*ended);

        // Read only after the late result has been delivered, so these checks show that it did not
        // overwrite the time-out.
        QCOMPARE(model_->timelineState().kind, PreviewKind::timedOut);
        QCOMPARE(model_->timelineImportPhase(), Phase::failed);
        QCOMPARE(model_->localTimelineAttachmentState().kind, AttachmentKind::failed);
        QCOMPARE(api_->previews, 0);
    }

    // The limit on sanitising is time without progress, on a clock the test moves: a sanitising that
    // reports every 20 s reads a timeline for 200 s, well past the limit, and the window shows how
    // far it has come; one that goes 40 s without a report times out as a hung one always did.
    void aSanitisingTimesOutOnlyWhenItStopsMoving_data()
    {
        QTest::addColumn<bool>("stalls");
        QTest::newRow("ten reports 20 s apart") << false;
        QTest::newRow("40 s after its first report, silent") << true;
    }
    void aSanitisingTimesOutOnlyWhenItStopsMoving()
    {
        QFETCH(bool, stalls);
        // Has to come before attach, or the timer made in init would use its fallback.
        clock_.arm();
        auto gate = std::make_shared<Gate>();
        const VirtualClock clock = clock_;
        *sanitize_ = [clock, stalls, gate](TimelineSanitizer sanitizer, QString path, WorkProgress progress,
                                           std::stop_token stop) {
            // Typed as a std::function because the stalling case puts a different lambda into the
            // same variable.
            std::function<QCoro::Task<TimelineSanitizeResult>()> answer = [=] {
                return runTimelineSanitizer(sanitizer, path, stop);
            };
            if (stalls)
                answer = [=] {
                    // One report at 20 s and then 40 s of silence put the clock at 60 s. The
                    // closed gate keeps the answer from arriving before the time-out.
                    clock.advance(40s);
                    return heldSanitizing(gate, SanitizedTimeline{});
                };
            return clock.progressing<TimelineSanitizeResult>(stalls ? 1 : 10, 20s,
                                                             answer)(std::move(progress), std::move(stop));
        };
        QList<int> shown;
        // Notes a percentage when it differs from the one before, since the signal also fires for
        // other changes.
        connect(model_.get(), &AppModel::changed, this, [&] {
            if (const auto percent = model_->timelineReadPercent();
                percent && (shown.isEmpty() || shown.back() != *percent))
                shown.append(*percent);
        });
        if (stalls)
            QTest::ignoreMessage(QtInfoMsg, "timeline sanitization timed out");
        attach(fixture());
        gate->open();

        QCOMPARE(model_->timelineState().kind, stalls ? PreviewKind::timedOut : PreviewKind::loaded);
        QCOMPARE(model_->timelineImportPhase(), stalls ? Phase::failed : Phase::ready);
        QCOMPARE(api_->previews, stalls ? 0 : 1);
        // Ten reports 20 s apart make 200 s; the stalled row makes 20 + 40 = 60 s.
        QVERIFY(clock_.now() >= (stalls ? 60s : 200s));
        // Shown as it came, never past 99 while reading, and gone when the reading ends.
        QVERIFY(!shown.isEmpty());
        QVERIFY(std::is_sorted(shown.cbegin(), shown.cend()));
        QVERIFY(shown.back() <= 99);
        // Ten reports have to move the number at least once; the stalled row may show a single
        // value.
        QVERIFY(stalls || shown.size() > 1);
        QCOMPARE(model_->timelineReadPercent(), std::nullopt);
    }

    // The sanitising of a long film says, from the thread it reads on, how far its three passes over
    // the document have come: in order, in thousandths of all three, into the last pass.
    void theSanitisingReportsHowFarItsPassesHaveCome()
    {
        const QUrl url = writeFile("film.xml", test::longDocumentary(300, 20270102, {.filesWhole = true}).xmeml);
        // The callback runs on the reading thread, hence the lock. Shared ownership keeps the list
        // and the mutex alive for as long as a copy of the callback exists.
        auto guard = std::make_shared<std::mutex>();
        auto reports = std::make_shared<QList<WorkAmount>>();
        const WorkProgress progress([guard, reports](WorkAmount amount) {
            const std::lock_guard lock(*guard);
            reports->append(amount);
        });
        QVERIFY(QCoro::waitFor(runTimelineSanitizer(defaultTimelineSanitizer(), url.toLocalFile(), progress, {})));

        const std::lock_guard lock(*guard);
        QVERIFY(reports->size() > 3);
        QVERIFY(std::all_of(reports->cbegin(), reports->cend(),
                            [](const WorkAmount &amount) { return amount.total == 3000; }));
        // Equal neighbours pass, so a repeated amount is fine but a step back is not.
        QVERIFY(std::is_sorted(reports->cbegin(), reports->cend(),
                               [](const WorkAmount &a, const WorkAmount &b) { return a.done < b.done; }));
        // Each pass is worth 1000 of the 3000, so anything above 2000 lies in the third.
        QVERIFY(reports->back().done > 2000 && reports->back().done <= 3000);
    }

    void aLaterChoiceDropsTheEarlierSanitising_data()
    {
        QTest::addColumn<bool>("earlierFails");
        QTest::newRow("late success") << false;
        QTest::newRow("late failure") << true;
    }

    // Two attaches overlap: the first is held at the gate, the second runs to its end, and then
    // the first is let go. Whether its late result is a success or a failure, it must leave no
    // trace.
    void aLaterChoiceDropsTheEarlierSanitising()
    {
        QFETCH(bool, earlierFails);
        auto gate = std::make_shared<Gate>();
        TimelineSanitizeResult late = SanitizedTimeline{"<fcpxml/>", {}, QStringLiteral("late.fcpxml"), {}};
        if (earlierFails)
            late = std::unexpected(TimelineSanitizerFailure(TimelineSanitizerError::invalidXML));
        holdSanitizing(gate, late);
        // The attach runs up to its first suspension within this call, so the loading state can be
        // checked straight away.
        auto first = model_->attachTimeline(writeFile("late.fcpxml", "<fcpxml/>"));
        QCOMPARE(model_->timelineState(), TimelinePreviewState::loading(QStringLiteral("late.fcpxml")));

        *sanitize_ = {};
        // The hook is empty again, so this choice goes through the real sanitiser while the first
        // is still waiting.
        attach(fixture());
        QCOMPARE(model_->timelineState().kind, PreviewKind::loaded);
        const auto receipt = model_->localTimelineXMLReceipt();
        const int saves = bookmarks_->saves;
        int changes = 0;
        // Connected after the second attach has settled, so any signal counted comes from the
        // first one finishing.
        connect(model_.get(), &AppModel::changed, this, [&changes] { ++changes; });

        gate->open();
        QCoro::waitFor(std::move(first));
        QCOMPARE(changes, 0);
        QCOMPARE(model_->localTimelineXMLReceipt(), receipt);
        QCOMPARE(model_->timelineImportPhase(), Phase::ready);
        QCOMPARE(bookmarks_->saves, saves);
        // The one request belongs to the second choice.
        QCOMPARE(api_->previews, 1);
    }

    void cancellingWhileSanitisingOnlyFailsTheAttachment()
    {
        auto gate = std::make_shared<Gate>();
        holdSanitizing(gate, SanitizedTimeline{});
        std::stop_source stop;
        auto running = model_->attachTimeline(fixture(), stop.get_token());
        QCOMPARE(model_->localTimelineAttachmentState().kind, AttachmentKind::preparing);
        stop.request_stop();
        // Returns although the gate is still shut, so the attach has to react to the stop request
        // and not wait for the sanitiser.
        QCoro::waitFor(std::move(running));

        QCOMPARE(model_->localTimelineAttachmentState().kind, AttachmentKind::failed);
        // The preview and the import phase stay where the cancelled attach left them; only the
        // attachment turns to failed.
        QCOMPARE(model_->timelineState(), TimelinePreviewState::loading(QStringLiteral("CutSample.fcpxml")));
        QCOMPARE(model_->timelineImportPhase(), Phase::readingXML);
        // Releases the sanitising still suspended at the gate.
        gate->open();
    }

    // The timeline can still be previewed without a project, but everything kept per project stays
    // untouched: no bookmark, no receipt, and an attachment state equal to the one before.
    void withoutAProjectNothingIsPersisted()
    {
        model_->setSelectedProjectID(std::nullopt);
        const LocalTimelineAttachmentState before = model_->localTimelineAttachmentState();
        attach(fixture());

        QCOMPARE(bookmarks_->saves, 0);
        QVERIFY(!model_->localTimelineXMLReceipt());
        QCOMPARE(model_->localTimelineAttachmentState(), before);
        QCOMPARE(model_->timelineState().kind, PreviewKind::loaded);
        QCOMPARE(model_->timelineImportPhase(), Phase::ready);
        const auto prepared = xml().prepared;
        QVERIFY(prepared);
        QCOMPARE(prepared->projectID, std::nullopt);
    }
};

TAVLIN_TEST(AppModelTimelineAttachTest)

} // namespace app_model_timeline_attach_test

#include "AppModelTimelineAttachTest.moc"
