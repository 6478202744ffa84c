#include "api/NetworkSession.h"
#include "api/TokenStore.h"
#include "api/URLSessionTransport.h"
#include "api/operations/ExportOperations.h"
#include "api/operations/StoryOperations.h"
#include "content/AudioExportController.h"
#include "content/AudioExportSideFileDelivery.h"
#include "content/TimelineFilename.h"

#include "DevCloudProcess.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace audio_export_side_files_dev_cloud_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

class FixedTokenStore final : public TokenStore
{
public:
    explicit FixedTokenStore(QString token) : token_(std::move(token)) {}
    QCoro::Task<TokenStoreResult<std::optional<QString>>> read() override
    {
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
    APIClient client_;
    QString token_;
    QUuid project_;
    QUuid file_;

private slots:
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
        const QString file = cloud_->uploadFile(token_.toUtf8(), project, QStringLiteral("harbour.m4a"),
                                                QStringLiteral("audio/mp4"), QByteArray(200'000, '\x5a'));
        QVERIFY(!file.isEmpty());
        QVERIFY(cloud_->waitForProcessing(token_.toUtf8(), project, file));
        QVERIFY(!cloud_->generateStory(token_.toUtf8(), project, file).isEmpty());
        project_ = QUuid(project);
        file_ = QUuid(file);
    }

    void downloadsAndSavesMarkers()
    {
        const auto versions = QCoro::waitFor(stories(client_, project_, file_, token_, {}));
        QVERIFY(versions && !versions->isEmpty());
        const AudioStorySummary version = versions->first();

        AudioExportController controller(std::make_shared<LiveAudioExportAPI>(client_),
                                         std::make_shared<FixedTokenStore>(token_));
        const AudioExportDeliveryOwner owner{1, project_, file_, version.id};
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QUrl destination = QUrl::fromLocalFile(folder.filePath(QStringLiteral("markers.EDL")));
        QString offered;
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
        // The client makes the Content-Disposition name safe as a timeline name first.
        const auto clientName =
            safeTimelineFilename(version.title + QStringLiteral(".edl"), TimelineDeliveryTarget::finalCut);
        QVERIFY(clientName);
        QCOMPARE(offered, *additionalFileName(*clientName, AudioExportAdditionalFile::edl));
        QFile saved(destination.toLocalFile());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // A CMX 3600 list of the beats, named after the story.
        const QByteArray edl = saved.readAll();
        QVERIFY(edl.startsWith("TITLE: " + version.title.toUtf8() + "\nFCM: NON-DROP FRAME\n"));
        QVERIFY(edl.contains("\n001  AX       "));
    }

    void downloadsEveryKind_data()
    {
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
        const auto result =
            QCoro::waitFor(exportAdditionalFile(client_, project_, file_, versions->first().id,
                                                AudioExportAdditionalFile(kind), 25, false, token_, {}));
        QVERIFY(result);
        QVERIFY(result->body.contains(marker));
        QVERIFY(result->suggestedFilename);
    }
};

TAVLIN_TEST(AudioExportSideFilesDevCloudTest)

} // namespace audio_export_side_files_dev_cloud_test

#include "AudioExportSideFilesDevCloudTest.moc"
