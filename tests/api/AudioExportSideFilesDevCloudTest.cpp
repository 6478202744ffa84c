/*
 * Exercises audio side-file and timeline exports end to end against a local service process, from
 * the HTTP request to the file name and body. initTestCase starts the process, uploads an audio
 * file and a timeline and has a story generated; the test slots then look that story up again
 * through the listing. Most checks call the export operations directly, while one goes through
 * AudioExportController and writes a real file. The slots share one project, and two of them
 * rename its story for good, so a slot takes the current title from the listing or sets its own.
 */
#include "api/NetworkSession.h"
#include "api/TokenStore.h"
#include "api/URLSessionTransport.h"
#include "api/operations/ExportOperations.h"
#include "api/operations/StoryOperations.h"
#include "content/AudioExportController.h"
#include "content/AudioExportSideFileDelivery.h"
#include "content/FCPXMLDeliveryPayload.h"
#include "content/TimelineFilename.h"

#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "support/TestRegistry.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>
#include <algorithm>

namespace audio_export_side_files_dev_cloud_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

// Hands the controller one known token. Saving and removing leave it untouched, so every read
// gives the same answer however often the controller asks.
class FixedTokenStore final : public TokenStore
{
public:
    explicit FixedTokenStore(QString token) : token_(std::move(token)) {}
    QCoro::Task<TokenStoreResult<std::optional<QString>>> read() override
    {
        // The token is put in an optional first because the result's value is itself an optional;
        // token_ is copied, not moved, so the next read still finds it.
        std::optional<QString> token = token_;
        co_return token;
    }
    QCoro::Task<TokenStoreResult<void>> save(QString) override { co_return {}; }
    QCoro::Task<TokenStoreResult<void>> remove() override { co_return {}; }

private:
    QString token_;
};

} // namespace

// A side file of a story fetched from the stand-in service over real HTTP, named from its
// Content-Disposition, saved into a folder and reported as saved.
class AudioExportSideFilesDevCloudTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    // Usable only after initTestCase has given it a base URL and a transport.
    APIClient client_;
    QString token_;
    // Kept as QUuid because the operations take that type; URLs built by hand need
    // toString(QUuid::WithoutBraces), since the default form adds braces.
    QUuid project_;
    QUuid file_;
    // Passed only to narrativeExport, which needs to know the timeline to cut from.
    QUuid timeline_;

    // Renames the project's first version as the user would; false when the service refused.
    bool retitle(const QUuid &story, const QString &title)
    {
        SyncHttpClient http;
        http.setBearerToken(token_.toUtf8());
        QUrl url =
            cloud_->url(QStringLiteral("/projects/%1/files/%2/stories/%3")
                            .arg(project_.toString(QUuid::WithoutBraces),
                                 file_.toString(QUuid::WithoutBraces), story.toString(QUuid::WithoutBraces)));
        QUrlQuery query;
        // The title is percent-encoded before it enters the query, because QUrlQuery expects
        // encoded items and would take a literal % or & in a title as syntax. The slash in
        // "Interview 2/3" goes in as %2F. FullyEncoded and StrictMode below then carry the text on
        // without another round of repair.
        query.addQueryItem(QStringLiteral("title"), QString::fromUtf8(QUrl::toPercentEncoding(title)));
        url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
        return http.send("PATCH", url).status == 200;
    }

private slots:
    // Qt Test runs this once before the other slots and skips them if it fails. The order matters:
    // the process must run before it can give a URL and a token, the project must exist before the
    // uploads, and the audio must be processed before a story is made from it.
    void initTestCase()
    {
        cloud_ = std::make_unique<DevCloudProcess>();
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        client_.baseURL = cloud_->baseUrl();
        client_.transport = std::make_shared<URLSessionTransport>(std::make_shared<NetworkSession>());
        token_ = QString::fromUtf8(cloud_->accessToken());
        QVERIFY(!token_.isEmpty());
        const QString project = cloud_->createProject(token_.toUtf8(), QStringLiteral("Harbour"));
        QVERIFY(!project.isEmpty());
        // The body is one byte repeated 200,000 times, so nothing in these tests can depend on
        // real sound.
        const QString file = cloud_->uploadFile(token_.toUtf8(), project, QStringLiteral("harbour.m4a"),
                                                QStringLiteral("audio/mp4"), QByteArray(200'000, '\x5a'));
        QVERIFY(!file.isEmpty());
        QVERIFY(cloud_->waitForProcessing(token_.toUtf8(), project, file));
        // The editor's timeline the narrative exports are cut from and the markers copy is made of.
        const QString timeline =
            cloud_->uploadFile(token_.toUtf8(), project, QStringLiteral("Harbour.fcpxml"),
                               QStringLiteral("application/xml"), DevCloudProcess::coveringTimeline());
        QVERIFY(!timeline.isEmpty());
        // The new story's id is only checked for presence; the slots find the story as the first
        // entry of the listing.
        QVERIFY(!cloud_->generateStory(token_.toUtf8(), project, file).isEmpty());
        project_ = QUuid(project);
        file_ = QUuid(file);
        timeline_ = QUuid(timeline);
    }

    void downloadsAndSavesMarkers()
    {
        // waitFor runs an event loop until the coroutine ends, which lets asynchronous operations
        // be used in an ordinary test slot. The result is tested before the list, since a failed
        // request has no list to look at.
        const auto versions = QCoro::waitFor(stories(client_, project_, file_, token_, {}));
        QVERIFY(versions && !versions->isEmpty());
        const AudioStorySummary version = versions->first();

        AudioExportController controller(std::make_shared<LiveAudioExportAPI>(client_),
                                         std::make_shared<FixedTokenStore>(token_));
        // The callback passed below returns this same owner each time, so from the controller's
        // side the context does not change while the file is on its way.
        const AudioExportDeliveryOwner owner{1, project_, file_, version.id};
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The chosen path ends in upper-case .EDL while the offered name ends in .edl. The file is
        // later opened under exactly this path, so a second ending or another location would make
        // that open fail.
        const QUrl destination = QUrl::fromLocalFile(folder.filePath(QStringLiteral("markers.EDL")));
        QString offered;
        // The callbacks replace the user interface: the first notes the offered name and answers
        // with the destination at once, the next does the real write. Holding offered by reference
        // is sound because waitFor returns only when the delivery has ended.
        QCoro::waitFor(controller.deliverAdditionalFile(
            AudioExportAdditionalFile::edl, owner, false, 29.9705, [owner] { return std::optional(owner); },
            [&offered, destination](AudioExportDeliveryPayload payload) -> QCoro::Task<std::optional<QUrl>> {
                offered = payload.suggestedFilename;
                co_return destination;
            },
            [](AudioExportDeliveryPayload payload, QUrl url) {
                return writeDeliveryPayload(std::move(payload), std::move(url), {});
            },
            [](const QUrl &) { return false; }, {}, {}));

        QCOMPARE(controller.deliveryOutcome(), std::optional(AudioExportLocalDeliveryOutcome::saved));
        QCOMPARE(controller.operationState(), AudioExportOperationState::idle());
        // Named after the story, with the list's own ending once.
        QCOMPARE(offered, safeFilenameWords(version.title, 3) + QStringLiteral(".edl"));
        QFile saved(destination.toLocalFile());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // A CMX 3600 list of the beats, named after the story.
        const QByteArray edl = saved.readAll();
        // startsWith ties the title line to the very first byte and the frame-mode line directly
        // after it, so a byte order mark or an extra line would fail.
        QVERIFY(edl.startsWith("TITLE: " + version.title.toUtf8() + "\nFCM: NON-DROP FRAME\n"));
        // The leading line feed requires event 001 to begin its own line and not merely to appear
        // somewhere in the list.
        QVERIFY(edl.contains("\n001  AX       "));
    }

    void downloadsEveryKind_data()
    {
        // The enum travels through the table as an int and is cast back in the test. The marker is
        // a short text that the format cannot do without, such as the arrow between the two times
        // of an SRT cue.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("marker");
        QTest::newRow("final cut titles")
            << int(AudioExportAdditionalFile::finalCutTitles) << QByteArray("<fcpxml");
        QTest::newRow("srt") << int(AudioExportAdditionalFile::srt) << QByteArray(" --> ");
        QTest::newRow("text") << int(AudioExportAdditionalFile::text) << QByteArray(": ");
    }

    void downloadsEveryKind()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, marker);
        const auto versions = QCoro::waitFor(stories(client_, project_, file_, token_, {}));
        QVERIFY(versions && !versions->isEmpty());
        // Calls the operation without the controller, so a failure here points to the request or
        // the reply and not to the saving steps.
        const auto result =
            QCoro::waitFor(exportAdditionalFile(client_, project_, file_, versions->first().id,
                                                AudioExportAdditionalFile(kind), 25, false, token_, {}));
        QVERIFY(result);
        QVERIFY(result->body.contains(marker));
        QVERIFY(result->suggestedFilename);
    }

    // Every file the export stage saves is named after the story's title as written, whatever its
    // script: the service sends it percent-encoded in UTF-8 beside a plain ASCII name, the client
    // reads the UTF-8 one, and only the characters a file name must not hold become spaces.
    void namesEachExportAfterItsTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("stem");  // of every name offered
        QTest::addColumn<bool>("extended"); // the header carries "filename*"

        // The colon becomes a space and then merges with the space after it, so the stem has
        // single spaces only.
        QTest::newRow("Cyrillic") << QStringLiteral("Рабочий сюжет: причал")
                                  << QStringLiteral("Рабочий сюжет причал") << true;
        QTest::newRow("CJK") << QStringLiteral("港口的早晨") << QStringLiteral("港口的早晨") << true;
        // The emoji leaves no gap: the spaces on both sides of it end up as one. The header still
        // carries the extended name because the title is not ASCII.
        QTest::newRow("emoji") << QStringLiteral("Harbour 🎬 mornings") << QStringLiteral("Harbour mornings")
                               << true;
        QTest::newRow("apostrophe") << QStringLiteral("Editor's cut") << QStringLiteral("Editor s cut")
                                    << false;
        // Nothing of this title survives, so the stem is the word "story". No extended name is
        // expected, although the title itself holds non-ASCII punctuation.
        QTest::newRow("only punctuation") << QStringLiteral("?!… — ¡!") << QStringLiteral("story") << false;
        // The slash turns into a hyphen, not a space, which keeps "2/3" readable as "2-3"; the
        // emoji at the end goes together with the space before it.
        QTest::newRow("slash") << QStringLiteral("Interview 2/3 🎬") << QStringLiteral("Interview 2-3")
                               << true;
    }

    void namesEachExportAfterItsTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, stem);
        QFETCH(bool, extended);
        const auto versions = QCoro::waitFor(stories(client_, project_, file_, token_, {}));
        QVERIFY(versions && !versions->isEmpty());
        const QUuid story = versions->first().id;
        // Each row renames the same story, so this must succeed before any export; otherwise the
        // names would be those of the row before.
        QVERIFY(retitle(story, title));

        // A set moment in UTC makes the Final Cut name predictable: 10:20:30 appears as 10-20-30Z,
        // without colons. The other two names carry the editor and no time.
        const QDateTime at(QDate(2025, 1, 31), QTime(10, 20, 30), QTimeZone::utc());
        const QList<std::pair<TimelineDeliveryTarget, QString>> editors{
            {TimelineDeliveryTarget::finalCut, stem + QStringLiteral("-2025-01-31T10-20-30Z.fcpxml")},
            {TimelineDeliveryTarget::premiere, stem + QStringLiteral("-Premiere.xml")},
            {TimelineDeliveryTarget::resolve, stem + QStringLiteral("-Resolve.xml")},
        };
        for (const auto &[target, proposed] : editors) {
            const auto timeline = QCoro::waitFor(narrativeExport(client_, project_, file_, story, timeline_,
                                                                 target, 25, 0, true, {}, token_, {}));
            QVERIFY(timeline);
            // The service offers the same .fcpxml name for all three targets. The ending that
            // suits the editor comes only from timelineSaveName, for example "-Premiere.xml".
            QCOMPARE(timeline->suggestedFilename, std::optional(stem + QStringLiteral(".fcpxml")));
            const auto payload =
                FCPXMLDeliveryPayload::make(timeline->body, *timeline->suggestedFilename, target);
            QVERIFY(payload);
            QCOMPARE(timelineSaveName(payload->suggestedFilename(), target, at), proposed);
        }

        // On the wire the header is ASCII: a plain fallback name, and the title in UTF-8 beside it.
        SyncHttpClient http;
        // A plain HTTP client is used here because the operations return a name already read from
        // the header, which would hide how it was sent.
        http.setBearerToken(token_.toUtf8());
        QUrl markers = cloud_->url(
            QStringLiteral("/projects/%1/files/%2/export/markers")
                .arg(project_.toString(QUuid::WithoutBraces), file_.toString(QUuid::WithoutBraces)));
        markers.setQuery(QStringLiteral("format=text&story_id=") + story.toString(QUuid::WithoutBraces));
        const auto raw = http.get(markers);
        QCOMPARE(raw.status, 200);
        const QByteArray header = raw.header("Content-Disposition");
        QVERIFY2(header.startsWith("attachment; filename=\""), header.constData());
        // Accepts 0x20 to 0x7E only. The cast gives bytes from 0x80 up their true value even where
        // char is signed.
        QVERIFY2(std::ranges::all_of(header, [](char c) { return uchar(c) >= 0x20 && uchar(c) < 0x7F; }),
                 header.constData());
        // Checked both ways: a title that needs no extended name must not bring one, as with
        // "Editor's cut".
        QCOMPARE(header.contains("; filename*=UTF-8''"), extended);

        const QList<std::pair<AudioExportAdditionalFile, QString>> sideFiles{
            {AudioExportAdditionalFile::edl, stem + QStringLiteral(".edl")},
            {AudioExportAdditionalFile::finalCutTitles, stem + QStringLiteral(".fcpxml")},
            {AudioExportAdditionalFile::srt, stem + QStringLiteral(".srt")},
            {AudioExportAdditionalFile::text, stem + QStringLiteral(".txt")},
        };
        for (const auto &[kind, offered] : sideFiles) {
            const auto file = QCoro::waitFor(
                exportAdditionalFile(client_, project_, file_, story, kind, 25, true, token_, {}));
            QVERIFY(file && file->suggestedFilename);
            // The ending is picked from the kind and the body and joined to the offered name, so
            // the comparison also shows that the ending is not doubled.
            QCOMPARE(additionalFileName(*file->suggestedFilename, sideFileExtension(kind, file->body)),
                     offered);
        }
    }

    // A long title is cut between characters, never between a letter and its combining mark: in
    // the name the service offers (120 characters, of which the file name keeps what fits) and on
    // the edit list's title line (70).
    void cutsALongTitleBetweenCharacters()
    {
        const auto versions = QCoro::waitFor(stories(client_, project_, file_, token_, {}));
        QVERIFY(versions && !versions->isEmpty());
        const QUuid story = versions->first().id;
        // Two code points and four UTF-8 bytes that show as one letter. The single code point ё
        // could not reveal a cut between letter and mark.
        const QString letter = QStringLiteral("\u0435\u0308"); // ё as a decomposing file system writes it
        // 95 letters exceed the 70 of the title line but not the 120 of the offered name, so the
        // file-name limit does the shortening there. Counted in code points, 120 would leave 60
        // letters, fewer than the 62 expected below.
        QVERIFY(retitle(story, letter.repeated(95)));
        const auto edl = QCoro::waitFor(exportAdditionalFile(
            client_, project_, file_, story, AudioExportAdditionalFile::edl, 25, false, token_, {}));
        QVERIFY(edl && edl->suggestedFilename);
        // The line feed right after the 70th letter shows that neither another letter nor a stray
        // mark follows.
        QVERIFY(edl->body.startsWith("TITLE: " + letter.repeated(70).toUtf8() + '\n'));
        // Four bytes a letter: 255 bytes of file name hold 62 of them before ".edl".
        QCOMPARE(additionalFileName(*edl->suggestedFilename,
                                    sideFileExtension(AudioExportAdditionalFile::edl, edl->body)),
                 letter.repeated(62) + QStringLiteral(".edl"));
    }

    // The markers copy of the editor's FCPXML is named after that timeline and keeps the dialect's
    // ending (the save panel adds what it is).
    void namesTheMarkersCopyApartFromItsTimeline()
    {
        const auto versions = QCoro::waitFor(stories(client_, project_, file_, token_, {}));
        QVERIFY(versions && !versions->isEmpty());
        // No timeline id is passed; the one timeline uploaded in initTestCase is the source. Run
        // in order, the story still has its 95-letter title here, so "Harbour" cannot have come
        // from it.
        const auto copy = QCoro::waitFor(exportAdditionalFile(client_, project_, file_, versions->first().id,
                                                              AudioExportAdditionalFile::annotatedXML, 25,
                                                              false, token_, {}));
        QVERIFY(copy && copy->suggestedFilename);
        QVERIFY(copy->body.contains("<fcpxml"));
        const auto name = additionalFileName(
            *copy->suggestedFilename, sideFileExtension(AudioExportAdditionalFile::annotatedXML, copy->body));
        QCOMPARE(name, QStringLiteral("Harbour.fcpxml"));
    }
};

TAVLIN_TEST(AudioExportSideFilesDevCloudTest)

} // namespace audio_export_side_files_dev_cloud_test

#include "AudioExportSideFilesDevCloudTest.moc"
