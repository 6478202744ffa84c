/*
 * Runs the audio upload against a dev cloud process over TLS: reserve an address, PUT the file to
 * it, confirm it. The process, session, token, project and audio file are made once and shared by
 * the tests, so a test must leave them usable for the next. Retry waits are replaced by a recorder
 * that returns at once, and its list is how the tests tell whether an attempt was repeated. Faults
 * are injected in the server, while the client side is the real transport.
 */
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/UploadOperations.h"
#include "media/AudioUploadCoordinator.h"

#include "DevCloudProcess.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace audio_upload_transport_test {

using namespace tavlin;

using tavlin::test::DevCloudClient;
using tavlin::test::DevCloudProcess;

namespace {

// Limits the injected faults to paths of this shape, so a test need not know the address its
// reservation will hand out.
constexpr auto uploadPattern = "/_transfer/*/upload";

} // namespace

class AudioUploadTransportTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    // Declared after cloud_, so this hold on the session is dropped before the process object is
    // destroyed.
    std::shared_ptr<NetworkSession> network_;
    QString token_;
    QUuid project_;
    QTemporaryDir dir_;
    QString audioPath_;
    // The attempt numbers handed to the retry sleep, in order. An empty list means that nothing
    // waited for a retry.
    QList<qint64> sleeps_;
    // The length is given because the data starts with zero bytes, where a plain C string would
    // end: 4 bytes and 13 characters make 17, and 4096 repeats make 69632. The literal is split
    // after \x18 because a hex escape takes in every hex digit that follows, and the f of ftyp is
    // one.
    const QByteArray audio_ = QByteArray("\x00\x00\x00\x18"
                                         "ftypM4A audio",
                                         17)
                                  .repeated(4096);

    // Notes the attempt and succeeds without waiting, so retries cost no time. The returned
    // function holds this, so the test object must outlive whatever it is given to.
    TransferRetrySleep recordingSleep()
    {
        return [this](qint64 attempt, std::stop_token) -> QCoro::Task<Cancellable<void>> {
            sleeps_.append(attempt);
            // The inner coroutine captures nothing on purpose: its closure is a temporary that is
            // gone after this statement, and a coroutine reads captures through the closure. The
            // outer lambda is a plain function, so the append happens when the sleep is called,
            // even before the task is awaited.
            return []() -> QCoro::Task<Cancellable<void>> { co_return {}; }();
        };
    }

    std::shared_ptr<URLSessionPresignedAudioTransport> transport(std::chrono::milliseconds timeout)
    {
        // The 3 bounds the attempts, which the time-out test relies on: three time-outs use them
        // all up, with two sleeps in between.
        return std::make_shared<URLSessionPresignedAudioTransport>(network_, 3, recordingSleep(), timeout);
    }

    // Gets the same kind of recording sleep as the transport, so a wait by either of them shows up
    // in sleeps_.
    AudioUploadCoordinator coordinator(std::shared_ptr<PresignedAudioTransport> transport)
    {
        APIClient client;
        client.baseURL = cloud_->baseUrl();
        client.transport = std::make_shared<URLSessionTransport>(network_);
        return AudioUploadCoordinator(std::make_shared<LiveAudioUploadAPI>(client), std::move(transport), 3,
                                      recordingSleep());
    }

    LocalAudioMixdownArtifact artifact() const
    {
        // A new UUID for each call keeps the artifacts of different reservations apart, although
        // they all point at the one audio file.
        return {ArtifactRef::artifact(QStringLiteral("mixdown/") +
                                      QUuid::createUuid().toString(QUuid::WithoutBraces)),
                QUrl::fromLocalFile(audioPath_)};
    }

    PresignedTransferResult<AudioUploadCapability> reserve(AudioUploadCoordinator &c)
    {
        return QCoro::waitFor(c.reserve(artifact(), project_, QStringLiteral("en"), 25.0, token_, {}));
    }

    // Goes straight to the transport, past the coordinator, so a test sees the transport's own
    // result and error. Device, inode and size are taken from the capability, so the body is
    // described by the file as it was reserved and not by its path alone.
    PresignedTransferResult<void> put(URLSessionPresignedAudioTransport &t, const AudioUploadCapability &c)
    {
        const PresignedUploadFile file{audioPath_, c.expectedFileIdentity.device,
                                       c.expectedFileIdentity.inode, c.expectedSizeBytes};
        return QCoro::waitFor(t.upload(PresignedUploadBody::file(file), c.reservation.uploadURL,
                                       QStringLiteral("audio/mp4"), {}));
    }

private Q_SLOTS:
    void initTestCase()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        // Must come before the lines below: the session, token and project are all taken from the
        // running process.
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        network_ = DevCloudClient::session(*cloud_);
        token_ = QString::fromUtf8(cloud_->accessToken());
        project_ = QUuid::fromString(cloud_->createProject(token_.toUtf8(), QStringLiteral("Upload")));
        QVERIFY(!project_.isNull());
        audioPath_ = dir_.filePath(QStringLiteral("mix.m4a"));
        QFile file(audioPath_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(audio_), audio_.size());
    }

    void init() { sleeps_.clear(); }
    // Qt Test calls this after a failed test as well, so a fault that was not used up cannot hit
    // the next one.
    void cleanup() { QVERIFY(cloud_->clearFaults()); }

    void reservesUploadsAndConfirms()
    {
        auto c = coordinator(transport(std::chrono::seconds(10)));
        const auto capability = reserve(c);
        QVERIFY(capability);
        // Upload and confirm both work from the capability that reserve returned, which is why the
        // file ID can be compared at the end.
        QVERIFY(QCoro::waitFor(c.upload(*capability, token_, {})));
        const auto confirmed = QCoro::waitFor(c.confirm(*capability, token_, {}));
        QVERIFY(confirmed);
        QCOMPARE(confirmed->fileID, capability->reservation.fileID);
        QCOMPARE(confirmed->status, QStringLiteral("processing"));
        QVERIFY(sleeps_.isEmpty());
    }

    void aRefusedPutIsNotRetried()
    {
        auto t = transport(std::chrono::seconds(10));
        auto c = coordinator(t);
        const auto capability = reserve(c);
        QVERIFY(capability);
        QVERIFY(cloud_->addFault(QString::fromLatin1(uploadPattern), QStringLiteral("503"), 1));
        const auto sent = put(*t, *capability);
        // On a loaded machine the network stack itself may send an idempotent PUT again when the
        // server closes the connection while refusing it; the transport never does.
        if (!sent)
            QVERIFY(sent.error().apiError() && *sent.error().apiError() == APIError::invalidResponse);
        // The empty record is the proof here and not the result, which may be a success: a retry
        // by the transport would have gone through the sleep.
        QVERIFY(sleeps_.isEmpty());
    }

    void timeOutsAreTriedAgain_data()
    {
        QTest::addColumn<int>("timeOuts");
        QTest::addColumn<bool>("uploaded");
        QTest::newRow("twice, then through") << 2 << true;
        QTest::newRow("three times") << 3 << false;
    }
    void timeOutsAreTriedAgain()
    {
        QFETCH(int, timeOuts);
        QFETCH(bool, uploaded);
        auto t = transport(std::chrono::milliseconds(300));
        auto c = coordinator(t);
        const auto capability = reserve(c);
        QVERIFY(capability);
        // An answer held back for 1500 ms overruns the 300 ms limit, so each fault costs one
        // attempt. With two faults the third attempt gets through; with three no attempt is left.
        QVERIFY(cloud_->addFault(QString::fromLatin1(uploadPattern), QStringLiteral("delay:1500"), timeOuts));
        const auto sent = put(*t, *capability);
        QCOMPARE(bool(sent), uploaded);
        // The same in both rows: sleeps follow the first and second attempts, and none follows the
        // third, whether it succeeds or fails.
        QCOMPARE(sleeps_, (QList<qint64>{1, 2}));
        if (!uploaded) {
            QVERIFY(sent.error().urlError());
            QCOMPARE(sent.error().urlError()->code, URLTransferError::Code::timedOut);
        }
    }

    // Only the scheme of a reserved address is changed, so host and path stay those the server
    // handed out. The refusal is reported as an API error and not as a URL error.
    void anUnsafeAddressIsRefusedBeforeSending()
    {
        auto t = transport(std::chrono::seconds(10));
        auto c = coordinator(t);
        const auto capability = reserve(c);
        QVERIFY(capability);
        QUrl plain = capability->reservation.uploadURL;
        plain.setScheme(QStringLiteral("http"));
        const auto sent = QCoro::waitFor(
            t->upload(PresignedUploadBody::bytes("x"), plain, QStringLiteral("application/xml"), {}));
        QVERIFY(!sent);
        QVERIFY(sent.error().apiError() && *sent.error().apiError() == APIError::invalidResponse);
    }
};

TAVLIN_TEST(AudioUploadTransportTest)

} // namespace audio_upload_transport_test

#include "AudioUploadTransportTest.moc"
