/*
 * Follows an additional export file from the request through the save panel to the disk and checks
 * what the controller reports on the way. Fixture::deliver() hands the controller its callbacks
 * for the current owner, the panel, the writer and the opener; the API is scripted, but
 * writeDeliveryPayload() writes real files. A failed download shows in operationState, while the
 * end of a save shows in deliveryOutcome with the state back at idle. The naming rule and the
 * writer are also called directly, without a controller. Held downloads and a held panel resume
 * from single-shot timers, so they need the event loop.
 */
#include "api/TokenStore.h"
#include "api/operations/ExportOperations.h"
#include "content/AudioExportController.h"
#include "content/AudioExportSideFileDelivery.h"
#include "support/FileSizeLimit.h"
#include "support/SmallDisk.h"
#include "support/TestRegistry.h"
#include "support/UnwritableFolder.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>

namespace audio_export_side_files_test {

using namespace tavlin;

using Kind = AudioExportAdditionalFile;
using State = AudioExportOperationState;
using Outcome = AudioExportLocalDeliveryOutcome;

namespace {

const QUuid project = QUuid::fromString(QStringLiteral("6f1c2a9e-3b4d-4e5f-8a7b-9c0d1e2f3a4b"));
const QUuid otherProject = QUuid::fromString(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"));
const QUuid file = QUuid::fromString(QStringLiteral("9d8c7b6a-5f4e-4d3c-8b2a-1f0e9d8c7b6a"));
const QUuid story = QUuid::fromString(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"));
// Appears in a stale refusal only, to be told apart from the story that was asked for.
const QUuid otherStory = QUuid::fromString(QStringLiteral("1e2d3c4b-5a69-4788-9a0b-1c2d3e4f5a6b"));

// The name is the one suggested along with the reply. Without it the controller falls back to a
// name of its own, such as export_markers.srt.
APICallResult<QByteArray> reply(QByteArray body, std::optional<QString> name = std::nullopt)
{
    return APIExecutionResult<QByteArray>{std::move(body), 200, std::move(name), {}};
}

// The refusal travels as the error of a failed call. Its story id is what has to match the
// delivery's owner before the controller treats it as a stale source.
APICallResult<QByteArray> staleRefusal(QUuid storyID)
{
    return std::unexpected(APICallError(AudioExportRecoveryFailure(AudioExportStaleSource{storyID, 3, 5})));
}

// The side-file download with a scripted answer; a held call waits until release().
class ScriptedSideFileAPI final : public AudioExportAPI
{
public:
    // The arguments the tests look at, as they arrive: the rate after snapping and the stale flag
    // as the controller passed it on.
    struct Call
    {
        QUuid storyID;
        Kind kind;
        double fps;
        bool allowStale;
    };

    APICallResult<QByteArray> answer = reply("1\n00:00:01,000 --> 00:00:02,000\nHello\n");
    // Read once per call, after the call is recorded. It stays set across a release(), so a later
    // call would be held again.
    bool hold = false;
    QTimer gate;
    QList<Call> calls;

    ScriptedSideFileAPI() { gate.setSingleShot(true); }
    void release() { gate.start(0); }

    QCoro::Task<APICallOutcome<std::optional<AudioExportSettings>>> exportSettings(QUuid, QString,
                                                                                   std::stop_token) override
    {
        co_return std::unexpected(APICallError(APIError::validation));
    }
    QCoro::Task<APICallOutcome<void>> updateExportSettings(AudioExportSettings, QString,
                                                           std::stop_token) override
    {
        co_return std::unexpected(APICallError(APIError::validation));
    }
    QCoro::Task<APICallResult<QByteArray>> exportAdditionalFile(QUuid, QUuid, QUuid storyID, Kind kind,
                                                                double fps, bool allowStale, QString,
                                                                std::stop_token stop) override
    {
        // Recorded before the hold and the stop check, so the list counts requests made, including
        // those whose answer is dropped later.
        calls.append({storyID, kind, fps, allowStale});
        if (hold)
            co_await qCoro(&gate, &QTimer::timeout);
        // Looked at after the hold, so a stop requested while the call waits ends it as cancelled.
        // The cancelled row of the lost-owner test depends on this.
        if (stop.stop_requested())
            co_return std::unexpected(APICallError(cancelled));
        auto copy = answer;
        co_return copy;
    }
};

class FixedTokenStore final : public TokenStore
{
public:
    QCoro::Task<TokenStoreResult<std::optional<QString>>> read() override
    {
        co_return std::optional<QString>(QStringLiteral("secret"));
    }
    QCoro::Task<TokenStoreResult<void>> save(QString) override { co_return {}; }
    QCoro::Task<TokenStoreResult<void>> remove() override { co_return {}; }
};

// A controller with the export stage's routines played by the test: the panel answers
// `destination`, files are really written into `folder`.
struct Fixture
{
    std::shared_ptr<ScriptedSideFileAPI> api = std::make_shared<ScriptedSideFileAPI>();
    // Initialised from api, so it has to stay declared below it.
    AudioExportController controller{api, std::make_shared<FixedTokenStore>()};
    QTemporaryDir folder;
    // The owner a delivery is started for. current is what the controller gets when it asks who
    // holds the stage; the two start equal, and a test makes a delivery lose its owner by changing
    // current alone.
    AudioExportDeliveryOwner owner{7, project, file, story};
    std::optional<AudioExportDeliveryOwner> current = owner;
    // No value means that the user cancelled the panel, which is the default here.
    std::optional<QUrl> destination;
    bool holdPanel = false;
    QTimer panelGate;
    QList<AudioExportDeliveryPayload> offered;
    QList<QUrl> opened;
    bool opens = true;
    // -1 until a write reports its thread, then 1 for the main thread and 0 for another. Atomic
    // because the report comes from the writing thread, shared so that the writer's lambda holds
    // it without the fixture.
    std::shared_ptr<std::atomic<int>> writtenOnMainThread = std::make_shared<std::atomic<int>>(-1);
    // Empty by default: there is then no way to restore locators, and a document that names media
    // cannot be delivered.
    AudioExportLocatorRederivation rederive;
    // A stop lasts: after request_stop() every later deliver() on the same fixture would start
    // with a stopped token.
    std::stop_source stop;

    Fixture() { panelGate.setSingleShot(true); }

    QUrl fileIn(const QString &name) const { return QUrl::fromLocalFile(folder.filePath(name)); }

    // The payload is taken by value because a coroutine keeps its parameters while suspended; a
    // reference could dangle while the panel is held.
    QCoro::Task<std::optional<QUrl>> choose(AudioExportDeliveryPayload payload)
    {
        // Recorded before the hold, so one entry means that the panel is open.
        offered.append(payload);
        if (holdPanel)
            co_await qCoro(&panelGate, &QTimer::timeout);
        // Read after the hold, so a test can set the destination while the panel is already open.
        auto chosen = destination;
        co_return chosen;
    }

    // Starts the delivery and returns the controller's task. The callbacks capture this, so the
    // fixture has to outlive the task.
    QCoro::Task<void> deliver(Kind kind, bool allowStale = false, double fps = 25)
    {
        // Copied to a local so that the writer captures the shared flag and not the fixture, which
        // the writing thread would otherwise reach into.
        auto mainFlag = writtenOnMainThread;
        return controller.deliverAdditionalFile(
            kind, owner, allowStale, fps, [this] { return current; },
            [this](AudioExportDeliveryPayload payload) { return choose(std::move(payload)); },
            [mainFlag](AudioExportDeliveryPayload payload, QUrl url) {
                return writeDeliveryPayload(std::move(payload), std::move(url),
                                            [mainFlag](bool isMain) { *mainFlag = isMain ? 1 : 0; });
            },
            [this](const QUrl &url) {
                // Records the attempt even when opens is false, so the list shows what was tried
                // and not what succeeded.
                opened.append(url);
                return opens;
            },
            rederive, stop.get_token());
    }

    // Runs the event loop until the delivery has ended. With the download or the panel held
    // nothing would release it from here, so those tests call deliver() and keep the task.
    void run(Kind kind, bool allowStale = false, double fps = 25)
    {
        QCoro::waitFor(deliver(kind, allowStale, fps));
    }
};

// A file that cannot be opened gives a marker text, so it is not mistaken for an empty file and a
// failed comparison says what happened.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class AudioExportSideFilesTest : public QObject
{
    Q_OBJECT

private slots:
    // The rule takes the last path component, turns punctuation and control characters into single
    // spaces, limits the length and puts on the ending of the kind. A name with nothing left is
    // refused, not replaced.
    void namesSideFiles_data()
    {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("expected"); // empty: invalidFilename

        // Both slash directions separate folders, which leaves the part from Interview on. The
        // .edl ending comes off, the dash and the inner dot become spaces, runs of spaces shrink
        // to one, and .edl is put back.
        QTest::newRow("path, dashes and dots") << QStringLiteral("Reel\\01/Interview — final.take2.edl")
                                               << Kind::edl << QStringLiteral("Interview final take2.edl");
        QTest::newRow("only full stops") << QStringLiteral("...") << Kind::edl << QString();
        QTest::newRow("only slashes") << QStringLiteral("//\\/") << Kind::edl << QString();
        QTest::newRow("empty") << QString() << Kind::text << QString();
        // What follows the dot does not count as a name, and what precedes it is only spaces, so
        // nothing is left.
        QTest::newRow("dot file") << QStringLiteral("  .hidden") << Kind::text << QString();
        // The limit of 100 applies to the name without its ending: 150 letters give 100 plus .txt.
        QTest::newRow("150 letters") << QString(150, u'a') + QStringLiteral(".txt") << Kind::text
                                     << QString(100, u'a') + QStringLiteral(".txt");
        // Whatever follows the last dot is taken for an ending, so final disappears here, while
        // take2 in the first row stays because .edl comes after it.
        QTest::newRow("extension replaced")
            << QStringLiteral("captions.final") << Kind::srt << QStringLiteral("captions.srt");
        QTest::newRow("no extension")
            << QStringLiteral("clip") << Kind::finalCutTitles << QStringLiteral("clip.fcpxml");
        // Letters outside Latin are kept. The colon becomes a space, and so does the tab together
        // with the line break after it.
        QTest::newRow("cyrillic, colon and controls")
            << QStringLiteral("Отчёт:итог\t\n2.txt") << Kind::text << QStringLiteral("Отчёт итог 2.txt");
        // Each letter is an e plus a combining accent, 3 bytes in UTF-8. 83 of them are 249 bytes,
        // 253 with .txt; an 84th would make 256, past the 255 bytes that common file systems
        // allow. So bytes set the limit here, before 100 letters are reached, and the cut falls
        // between letters, not between an e and its accent.
        QTest::newRow("accents stay with their letter")
            << QString(120, u'x').replace(QStringLiteral("x"), QStringLiteral("e\u0301")) << Kind::text
            << QString(83, u'x').replace(QStringLiteral("x"), QStringLiteral("e\u0301")) +
                   QStringLiteral(".txt");
        QTest::newRow("fallback, text")
            << fallbackAdditionalFileName(Kind::text) << Kind::text << QStringLiteral("export_markers.txt");
        QTest::newRow("fallback, annotated XML")
            << fallbackAdditionalFileName(Kind::annotatedXML) << Kind::annotatedXML
            << QStringLiteral("export_markers.xml");
    }

    void namesSideFiles()
    {
        QFETCH(QString, suggested);
        QFETCH(Kind, kind);
        QFETCH(QString, expected);
        const auto name = additionalFileName(suggested, kind);
        if (expected.isEmpty()) {
            QCOMPARE(name, std::unexpected(AudioExportDeliveryError::invalidFilename));
            return;
        }
        QCOMPARE(name, expected);
        // A name the rule made is kept as it is.
        QCOMPARE(additionalFileName(*name, kind), expected);
    }

    // The path without obstacles, run twice to the same destination. The odd rate shows that the
    // request carries the snapped value: 29.9705 is sent as 29.97.
    void deliversWritesAndOpensTheFile()
    {
        Fixture f;
        QVERIFY(f.folder.isValid());
        f.destination = f.fileIn(QStringLiteral("captions.srt"));
        QSignalSpy changes(&f.controller, &AudioExportController::changed);
        f.run(Kind::srt, false, 29.9705);

        QCOMPARE(f.api->calls.size(), 1);
        QCOMPARE(f.api->calls[0].fps, 29.97);
        QCOMPARE(f.api->calls[0].kind, Kind::srt);
        QCOMPARE(f.api->calls[0].storyID, story);
        QVERIFY(!f.api->calls[0].allowStale);
        QCOMPARE(f.offered.size(), 1);
        QCOMPARE(f.offered[0].suggestedFilename, QStringLiteral("export_markers.srt"));
        QCOMPARE(contents(f.destination->toLocalFile()), f.api->answer->body);
        // 0 rather than -1 or 1: the write took place, and not on the main thread.
        QCOMPARE(f.writtenOnMainThread->load(), 0);
        QCOMPARE(f.opened, QList<QUrl>{*f.destination});
        QCOMPARE(f.controller.operationState(), State::idle());
        QCOMPARE(f.controller.deliveryOutcome(), std::optional(Outcome::savedAndOpened));
        // A lower bound. Loading, delivering and the return to idle are three changes of state;
        // the exact number of signals is left open.
        QVERIFY(changes.size() >= 3);
        // Hidden files are listed too, so a temporary file left behind by the writer would show
        // up.
        QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("captions.srt")});

        // A second file replaces the first; one that cannot be opened is still saved.
        f.api->answer = reply("replaced", QStringLiteral("ignored/Take 2.srt"));
        f.opens = false;
        f.run(Kind::srt);
        // The folder part of the suggested name is dropped and only the file name reaches the
        // panel.
        QCOMPARE(f.offered[1].suggestedFilename, QStringLiteral("Take 2.srt"));
        QCOMPARE(contents(f.destination->toLocalFile()), QByteArray("replaced"));
        QCOMPARE(f.controller.deliveryOutcome(), std::optional(Outcome::saved));
    }

    // The rate is checked before the request, the body and the name after it, which is why the
    // refusals differ in the request count. The largest accepted body is 64 × 1024 × 1024 =
    // 67,108,864 bytes; one byte more is refused, and so is an empty one.
    void loadRules_data()
    {
        QTest::addColumn<double>("fps");
        QTest::addColumn<qsizetype>("bytes");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("offered");

        const std::optional<QString> none;
        QTest::newRow("27 fps: no request") << 27.0 << qsizetype(4) << none << 0 << false;
        QTest::newRow("NaN fps: no request") << qQNaN() << qsizetype(4) << none << 0 << false;
        QTest::newRow("empty body") << 25.0 << qsizetype(0) << none << 1 << false;
        QTest::newRow("64 MiB") << 25.0 << qsizetype(67'108'864) << none << 1 << true;
        QTest::newRow("64 MiB and a byte") << 25.0 << qsizetype(67'108'865) << none << 1 << false;
        // The fallback name applies when no name was suggested. A suggested name that leaves
        // nothing after cleaning fails the load instead.
        QTest::newRow("name with nothing to keep")
            << 25.0 << qsizetype(4) << std::optional(QStringLiteral("...")) << 1 << false;
    }

    void loadRules()
    {
        QFETCH(double, fps);
        QFETCH(qsizetype, bytes);
        QFETCH(std::optional<QString>, name);
        QFETCH(int, requests);
        QFETCH(bool, offered);
        // No destination is set, so even the 64 MiB row ends at the panel and writes nothing.
        Fixture f;
        f.api->answer = reply(QByteArray(bytes, 'x'), name);
        f.run(Kind::text, false, fps);
        QCOMPARE(f.api->calls.size(), requests);
        QCOMPARE(f.offered.size(), offered ? 1 : 0);
        // The panel is cancelled: back to idle without an outcome.
        QCOMPARE(f.controller.operationState(), offered ? State::idle() : State::failed(Kind::text));
        QCOMPARE(f.controller.deliveryOutcome(), std::nullopt);
        // One step per request sent: a refused rate leaves 0, and going back to idle after a
        // cancelled panel adds none.
        QCOMPARE(f.controller.exportGeneration(), std::uint64_t(requests));
    }

    // A delivery started while another runs is dropped, not queued. Its task ends at once, no
    // request is made and the running one keeps its state.
    void oneSideFileAtATime()
    {
        Fixture f;
        f.api->hold = true;
        auto first = f.deliver(Kind::edl);
        // The state is set before deliver() returns and before the event loop has run, so a second
        // call made right after it already finds the controller busy.
        QCOMPARE(f.controller.operationState(), State::loading(Kind::edl));

        QCoro::waitFor(f.deliver(Kind::srt));
        QCOMPARE(f.api->calls.size(), 1);
        QCOMPARE(f.controller.operationState(), State::loading(Kind::edl));

        // Still one at a time while the first waits in its save panel.
        f.holdPanel = true;
        // Released only after holdPanel is set: choose() reads that flag once on entry, and set
        // later it would not stop the panel.
        f.api->release();
        QVERIFY(QTest::qWaitFor([&] { return f.offered.size() == 1; }));
        QCOMPARE(f.controller.operationState().kind, State::Kind::delivering);
        QCoro::waitFor(f.deliver(Kind::text));
        QCOMPARE(f.api->calls.size(), 1);
        QCOMPARE(f.offered.size(), 1);

        f.destination = f.fileIn(QStringLiteral("markers.edl"));
        f.panelGate.start(0);
        QCoro::waitFor(std::move(first));
        QCOMPARE(f.controller.deliveryOutcome(), std::optional(Outcome::savedAndOpened));
        QVERIFY(QFile::exists(f.destination->toLocalFile()));
    }

    // The stale flag works only as an answer to a recorded refusal. The steps try it with no
    // refusal, after a refusal for another story, with another kind and with another owner, and
    // last with everything matching.
    void allowStaleRepeatsOnlyARefusalOfTheSameOwnerAndKind()
    {
        Fixture f;
        // No refusal is on record, so nothing is sent and the state stays idle instead of failed.
        f.run(Kind::text, true);
        QVERIFY(f.api->calls.isEmpty());
        QCOMPARE(f.controller.operationState(), State::idle());

        // A refusal for another story is no stale source of this one.
        f.api->answer = staleRefusal(otherStory);
        f.run(Kind::text);
        QCOMPARE(f.controller.operationState(), State::failed(Kind::text));
        QCOMPARE(f.controller.staleSourceKind(), std::nullopt);
        QCOMPARE(f.controller.staleSourceOwner(), std::nullopt);

        f.api->answer = staleRefusal(story);
        f.run(Kind::text);
        // One call for the refusal of the other story and one for this refusal; the opening run
        // with the stale flag sent none.
        QCOMPARE(f.api->calls.size(), 2);
        QCOMPARE(f.controller.operationState(), State::failed(Kind::text));
        QCOMPARE(f.controller.staleSourceKind(), std::optional(Kind::text));
        QCOMPARE(f.controller.staleSourceOwner(), std::optional(f.owner));

        // Another kind, or another owner, may not ask for stale material.
        f.run(Kind::edl, true);
        const AudioExportDeliveryOwner first = f.owner;
        f.owner.session = 8;
        // Changed together with owner, so the delivery still holds the stage. It is turned away
        // because the recorded refusal belongs to the earlier session, not because its owner is
        // gone.
        f.current = f.owner;
        f.run(Kind::text, true);
        QCOMPARE(f.api->calls.size(), 2);
        QCOMPARE(f.controller.staleSourceKind(), std::optional(Kind::text));

        f.owner = first;
        f.current = first;
        f.api->answer = reply("stale text");
        f.destination = f.fileIn(QStringLiteral("story.txt"));
        f.run(Kind::text, true);
        QCOMPARE(f.api->calls.size(), 3);
        QVERIFY(f.api->calls[2].allowStale);
        QCOMPARE(f.controller.deliveryOutcome(), std::optional(Outcome::savedAndOpened));
        // The successful delivery uses up the refusal, kind and owner alike. Asking for stale
        // material again would take a new one.
        QCOMPARE(f.controller.staleSourceKind(), std::nullopt);
        QCOMPARE(f.controller.staleSourceOwner(), std::nullopt);
    }

    void annotatedXMLGetsItsLocatorsBack()
    {
        Fixture f;
        f.api->answer = reply("<xmeml>asset://a</xmeml>", QStringLiteral("Cut.xml"));
        f.run(Kind::annotatedXML);
        QCOMPARE(f.api->calls.size(), 1);
        QCOMPARE(f.controller.operationState(), State::failed(Kind::annotatedXML));
        // The download itself succeeded; the delivery stops between the reply and the panel.
        QVERIFY(f.offered.isEmpty());

        f.rederive =
            [](QByteArray,
               std::stop_token) -> QCoro::Task<std::expected<QByteArray, ExportLocatorRederivationFailure>> {
            co_return std::unexpected(ExportLocatorRederivationFailure(cancelled));
        };
        f.run(Kind::annotatedXML);
        // A cancelled rederivation leads back to idle, whereas a missing one leaves the kind
        // marked as failed.
        QCOMPARE(f.controller.operationState(), State::idle());

        f.rederive =
            [](QByteArray document,
               std::stop_token) -> QCoro::Task<std::expected<QByteArray, ExportLocatorRederivationFailure>> {
            document.replace("asset://a", "file:///media/a.wav");
            co_return document;
        };
        // The capital ending is accepted as it is. The offered name below still has the lower-case
        // one, as that comes from the naming rule and not from the destination.
        f.destination = f.fileIn(QStringLiteral("Cut.XML"));
        f.run(Kind::annotatedXML);
        QCOMPARE(f.offered.back().suggestedFilename, QStringLiteral("Cut.xml"));
        // The file holds what the rederivation returned, not the bytes of the reply.
        QCOMPARE(contents(f.destination->toLocalFile()), QByteArray("<xmeml>file:///media/a.wav</xmeml>"));

        // The annotated XML is never asked for from stale material.
        f.run(Kind::annotatedXML, true);
        QCOMPARE(f.api->calls.size(), 3);
    }

    // The titles file lays its titles over the pictures the editor showed: where it names media,
    // they get this computer's locators back, as the markers copy's do; titles alone are written
    // as they came.
    void theTitlesFileGetsItsPicturesLocatorsBack()
    {
        Fixture f;
        f.api->answer =
            reply("<fcpxml><media-rep src=\"asset://a\"/></fcpxml>", QStringLiteral("Cut.fcpxml"));
        // The rederivation is still empty, so media named in the titles file stops the delivery
        // just as it does for the markers copy.
        f.run(Kind::finalCutTitles);
        QCOMPARE(f.controller.operationState(), State::failed(Kind::finalCutTitles));
        QVERIFY(f.offered.isEmpty());

        f.rederive =
            [](QByteArray document,
               std::stop_token) -> QCoro::Task<std::expected<QByteArray, ExportLocatorRederivationFailure>> {
            document.replace("asset://a", "file:///media/a.mov");
            co_return document;
        };
        f.destination = f.fileIn(QStringLiteral("Cut.fcpxml"));
        f.run(Kind::finalCutTitles);
        QCOMPARE(contents(f.destination->toLocalFile()),
                 QByteArray("<fcpxml><media-rep src=\"file:///media/a.mov\"/></fcpxml>"));

        // Taken away again: a document that names no media is delivered without it, where the
        // first reply above failed.
        f.rederive = {};
        f.api->answer = reply("<fcpxml><title/></fcpxml>", QStringLiteral("Titles.fcpxml"));
        f.destination = f.fileIn(QStringLiteral("Titles.fcpxml"));
        f.run(Kind::finalCutTitles);
        QCOMPARE(contents(f.destination->toLocalFile()), QByteArray("<fcpxml><title/></fcpxml>"));
    }

    // The markers copy of an FCPXML timeline is FCPXML, and is named and written as one.
    void anFCPXMLMarkersCopyKeepsItsEnding()
    {
        Fixture f;
        f.api->answer = reply("<?xml version=\"1.0\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\"/>",
                              QStringLiteral("Interview.fcpxml"));
        // Returns the document unchanged, so only the name and the ending are under test.
        f.rederive =
            [](QByteArray document,
               std::stop_token) -> QCoro::Task<std::expected<QByteArray, ExportLocatorRederivationFailure>> {
            co_return document;
        };
        f.destination = f.fileIn(QStringLiteral("Interview markers.fcpxml"));
        f.run(Kind::annotatedXML);
        // The kind is the same as for Cut.xml in the earlier test, so the kind alone does not
        // settle the ending.
        QCOMPARE(f.offered.back().suggestedFilename, QStringLiteral("Interview.fcpxml"));
        QCOMPARE(f.controller.deliveryOutcome(), std::optional(Outcome::savedAndOpened));
        QVERIFY(contents(f.destination->toLocalFile()).contains("<fcpxml"));
    }

    // A wrong ending, a folder in place of a file and an address that is not local are all
    // invalidDestination. A suitable name in a folder that does not exist is writeFailed.
    void writesOnlyFilesOfTheKind_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("name"); // in the temporary folder; "" for a web address
        QTest::addColumn<int>("error");    // -1: written

        QTest::newRow("TXT in capitals") << Kind::text << QStringLiteral("Story.TXT") << -1;
        QTest::newRow("fcpxml titles") << Kind::finalCutTitles << QStringLiteral("titles.fcpxml") << -1;
        QTest::newRow("other extension")
            << Kind::text << QStringLiteral("story.edl") << int(AudioExportDeliveryError::invalidDestination);
        QTest::newRow("no extension")
            << Kind::srt << QStringLiteral("captions") << int(AudioExportDeliveryError::invalidDestination);
        // The test creates a directory of this name, so the ending is right and only the thing it
        // names is wrong.
        QTest::newRow("a folder") << Kind::text << QStringLiteral("folder.txt")
                                  << int(AudioExportDeliveryError::invalidDestination);
        QTest::newRow("web address") << Kind::text << QString()
                                     << int(AudioExportDeliveryError::invalidDestination);
        QTest::newRow("missing folder") << Kind::text << QStringLiteral("missing/story.txt")
                                        << int(AudioExportDeliveryError::writeFailed);
        // The markers copy keeps its timeline's dialect: an FCPXML copy is an .fcpxml file, or an
        // .xml one as any markers copy may be.
        QTest::newRow("interchange markers copy")
            << Kind::annotatedXML << QStringLiteral("Cut markers.xml") << -1;
        QTest::newRow("FCPXML markers copy")
            << Kind::annotatedXML << QStringLiteral("Cut markers.fcpxml|<fcpxml>") << -1;
        QTest::newRow("FCPXML markers copy as .xml")
            << Kind::annotatedXML << QStringLiteral("Cut markers.XML|<fcpxml>") << -1;
        QTest::newRow("FCPXML markers copy as .txt")
            << Kind::annotatedXML << QStringLiteral("Cut markers.txt|<fcpxml>")
            << int(AudioExportDeliveryError::invalidDestination);
        // The allowance works one way: FCPXML may be saved as .xml, but an interchange document
        // may not be saved as .fcpxml.
        QTest::newRow("interchange markers copy as .fcpxml")
            << Kind::annotatedXML << QStringLiteral("Cut markers.fcpxml|<xmeml>")
            << int(AudioExportDeliveryError::invalidDestination);
    }

    // A full disk fails the write as diskFull, with no temporary file left.
    void aFullDiskIsToldApart()
    {
        test::SmallDisk disk;
        // Without the mount there is no disk to fill, so the test is skipped and not failed.
        if (!disk.isMounted())
            QSKIP("mounting a small file system needs root");
        const QUrl url = QUrl::fromLocalFile(disk.filePath(QStringLiteral("story.txt")));
        const AudioExportDeliveryPayload payload{QByteArray(256 * 1024, 't'), QStringLiteral("story.txt"),
                                                 Kind::text};
        // The last argument, which observes the writing thread, may be left empty.
        QCOMPARE(QCoro::waitFor(writeDeliveryPayload(payload, url, {})),
                 std::unexpected(AudioExportDeliveryError::diskFull));
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

        // The stage's own save ends with the outcome that names it.
        QVERIFY(disk.fill());
        Fixture f;
        f.destination = url;
        f.run(Kind::text);
        QCOMPARE(f.controller.deliveryOutcome(), std::optional(Outcome::diskFull));
        QVERIFY(f.opened.isEmpty());
    }

    // A write past the file-size limit the application runs under fails as fileTooLarge, with no
    // temporary file left, and the stage's own save names it.
    void theFileSizeLimitIsToldApart()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("story.txt")));
        const AudioExportDeliveryPayload payload{QByteArray(256 * 1024, 't'), QStringLiteral("story.txt"),
                                                 Kind::text};
        // The payload is four times this size. The limit object has to stay in scope to the end,
        // because the controller's own save below must run into the limit as well.
        test::FileSizeLimit limit(64 * 1024);
        QVERIFY(limit.isSet());
        QCOMPARE(QCoro::waitFor(writeDeliveryPayload(payload, url, {})),
                 std::unexpected(AudioExportDeliveryError::fileTooLarge));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

        Fixture f;
        // The default reply is far below 64 KiB and would be saved, so the scripted one has to be
        // larger too.
        f.api->answer = reply(QByteArray(256 * 1024, 't'));
        f.destination = url;
        f.run(Kind::text);
        QCOMPARE(f.controller.deliveryOutcome(), std::optional(Outcome::fileTooLarge));
        QVERIFY(f.opened.isEmpty());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }

    void writesOnlyFilesOfTheKind()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, name);
        QFETCH(int, error);
        // "name|document": the payload's bytes, where they matter.
        const QByteArray bytes = name.contains(u'|') ? name.section(u'|', 1).toUtf8() : QByteArray("bytes");
        // Has to come after bytes is taken, since it cuts off the part behind the bar. In "Cut
        // markers.fcpxml|<fcpxml>" the bytes are <fcpxml> and the name that remains is "Cut
        // markers.fcpxml".
        name = name.section(u'|', 0, 0);
        QTemporaryDir folder;
        // A directory that looks like a text file by its name. The count at the end lists files
        // only, so it is not included there.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder.txt")));
        const QUrl url = name.isEmpty() ? QUrl(QStringLiteral("https://example.com/story.txt"))
                                        : QUrl::fromLocalFile(folder.filePath(name));
        const AudioExportDeliveryPayload payload{bytes, QStringLiteral("story.txt"), kind};
        // Set from the writing thread through a reference. waitFor() does not return before the
        // write has ended, so the variable outlives its use.
        int observed = -1;
        const auto written =
            QCoro::waitFor(writeDeliveryPayload(payload, url, [&](bool main) { observed = main; }));
        if (error < 0) {
            QVERIFY(written);
            QCOMPARE(observed, 0);
            QCOMPARE(contents(url.toLocalFile()), bytes);
        } else {
            // The table holds the error as a number because -1 has to mark success; here it is
            // turned back into the enum.
            QCOMPARE(written, std::unexpected(AudioExportDeliveryError(error)));
        }
        // No temporary file is left behind.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), error < 0 ? 1 : 0);
    }

    // A destination of another type ends idle with the outcome that says so; nothing is opened.
    void aRefusedDestinationSaysWhy()
    {
        Fixture f;
        // An .srt name for a text export: the folder is writable and the name is fine in itself,
        // only the type does not match.
        f.destination = f.fileIn(QStringLiteral("story.srt"));
        f.run(Kind::text);
        // Idle and not failed: the download succeeded, and a refused save is told through the
        // outcome alone. The writer's invalidDestination appears there as unsuitableDestination.
        QCOMPARE(f.controller.operationState(), State::idle());
        QCOMPARE(f.controller.deliveryOutcome(), std::optional(Outcome::unsuitableDestination));
        QVERIFY(f.opened.isEmpty());
    }

    // A folder that may not be written to and a name the disk refuses for its length are told
    // apart, nothing is left in the folder, and the stage's own save names the cause.
    void aFolderThatTakesNoFileAndALongNameAreToldApart()
    {
        test::UnwritableFolder locked;
        // A failure and not a skip: without such a folder the first half would prove nothing.
        QVERIFY2(locked.isReady(), "no folder this process may not write into");
        const AudioExportDeliveryPayload payload{"text", QStringLiteral("story.txt"), Kind::text};
        const QUrl inLocked = QUrl::fromLocalFile(locked.filePath(QStringLiteral("story.txt")));
        QCOMPARE(QCoro::waitFor(writeDeliveryPayload(payload, inLocked, {})),
                 std::unexpected(AudioExportDeliveryError::folderNotWritable));
        QCOMPARE(QDir(locked.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // 300 Cyrillic letters of two bytes each in UTF-8: 604 bytes or 304 characters with the
        // ending, so the name is past a limit of 255 by either count.
        const QUrl tooLong =
            QUrl::fromLocalFile(folder.filePath(QString(300, QChar(0x436)) + QStringLiteral(".txt")));
        QCOMPARE(QCoro::waitFor(writeDeliveryPayload(payload, tooLong, {})),
                 std::unexpected(AudioExportDeliveryError::nameTooLong));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

        // The same two destinations through the controller, with a new Fixture for each, so an
        // outcome left from the first cannot satisfy the check of the second.
        for (const auto &[destination, outcome] :
             {std::pair{inLocked, Outcome::folderNotWritable}, std::pair{tooLong, Outcome::nameTooLong}}) {
            Fixture f;
            f.destination = destination;
            f.run(Kind::text);
            QCOMPARE(f.controller.operationState(), State::idle());
            QCOMPARE(f.controller.deliveryOutcome(), std::optional(outcome));
            QVERIFY(f.opened.isEmpty());
        }
    }

    void aDownloadThatLostItsOwnerIsDropped_data()
    {
        QTest::addColumn<int>("change"); // 0 other project, 1 no owner, 2 cancelled, 3 reset
        QTest::newRow("other project") << 0;
        QTest::newRow("owner gone") << 1;
        QTest::newRow("cancelled") << 2;
        QTest::newRow("reset") << 3;
    }

    // The download is in flight when its owner changes, is gone, is cancelled or is reset. In all
    // four cases the bytes are dropped quietly: no panel, no file, and no failed state or outcome
    // for something the user has already left.
    void aDownloadThatLostItsOwnerIsDropped()
    {
        QFETCH(int, change);
        Fixture f;
        f.api->hold = true;
        // With a destination ready, a file would be written if the delivery went on. A missing
        // file at the end is thus not the effect of a cancelled panel.
        f.destination = f.fileIn(QStringLiteral("story.txt"));
        auto delivery = f.deliver(Kind::text);
        // The request accounts for this step; the 2 at the end then allows exactly one reset.
        QCOMPARE(f.controller.exportGeneration(), 1u);
        // Session, file and story stay the same, so a different project alone is enough to lose
        // the delivery.
        if (change == 0)
            f.current = AudioExportDeliveryOwner{7, otherProject, file, story};
        else if (change == 1)
            f.current.reset();
        else if (change == 2)
            f.stop.request_stop();
        else
            f.controller.resetExportState();
        f.api->release();
        QCoro::waitFor(std::move(delivery));

        QVERIFY(f.offered.isEmpty());
        QCOMPARE(f.controller.operationState(), State::idle());
        QCOMPARE(f.controller.deliveryOutcome(), std::nullopt);
        QVERIFY(!QFile::exists(f.destination->toLocalFile()));
        // The delivery's own reset, or the one the test made; never a second.
        QCOMPARE(f.controller.exportGeneration(), 2u);
    }
};

TAVLIN_TEST(AudioExportSideFilesTest)

} // namespace audio_export_side_files_test

#include "AudioExportSideFilesTest.moc"
