/*
 * Tests an audio upload from reservation through transfer to confirmation, against a fake API and
 * a fake transport, with real files in temporary folders. Reserving, uploading and confirming each
 * run on a coordinator built anew over the same two fakes, so the capability that reserve()
 * returns is what carries the file's facts to the later steps. The fakes count their calls, and
 * the tests read those counts to show that bad input was refused before anything was sent. Waits
 * between retries go through a function that records the attempt number and returns at once.
 */
#include "media/AudioUploadCoordinator.h"
#include "api/operations/UploadOperations.h"
#include "core/SHA256Digest.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

#include <unistd.h>

namespace audio_upload_coordinator_test {

using namespace tavlin;

namespace {

const QUuid projectID = QUuid::fromString(QStringLiteral("6f2c1b7e-0d4a-4b8e-9a51-3c7d2e1f0a99"));
const QUuid fileID = QUuid::fromString(QStringLiteral("0b1c2d3e-4f50-4617-8a9b-a0b1c2d3e4f5"));
const QUuid mixID = QUuid::fromString(QStringLiteral("A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF"));

class FakeAudioUploadAPI final : public AudioUploadAPI
{
public:
    AudioUploadReservation reservation{fileID, QUrl(QStringLiteral("https://storage.example.test/u?sig=1"))};
    // Replies for confirmFileUpload, used up from the front. Once the list is empty, a call is
    // answered with the requested file as "processing".
    QList<APICallOutcome<AudioUploadConfirmation>> confirmations;
    int reserveCalls = 0;
    int confirmCalls = 0;
    QString filename;
    QString contentType;
    qint64 sizeBytes = 0;

    QCoro::Task<APICallOutcome<AudioUploadReservation>>
    initiateFileUpload(QUuid, QString name, QString type, qint64 size, QString, std::stop_token) override
    {
        ++reserveCalls;
        filename = name;
        contentType = type;
        sizeBytes = size;
        const AudioUploadReservation granted = reservation; // GCC 12 moves from a co_returned member
        co_return granted;
    }

    QCoro::Task<APICallOutcome<AudioUploadConfirmation>>
    confirmFileUpload(QUuid, QUuid file, QString, std::optional<double>, QString, std::stop_token) override
    {
        ++confirmCalls;
        if (!confirmations.isEmpty())
            co_return confirmations.takeFirst();
        co_return AudioUploadConfirmation{file, QStringLiteral("processing")};
    }
};

class FakeTransport final : public PresignedAudioTransport
{
public:
    int calls = 0;
    QByteArray sent;

    QCoro::Task<PresignedTransferResult<void>> upload(PresignedUploadBody body, QUrl, QString,
                                                      std::stop_token) override
    {
        ++calls;
        // The file is read during the call, so sent holds what was on disk at the time of the
        // upload.
        if (const auto *file = std::get_if<PresignedUploadFile>(&body.source)) {
            QFile f(file->path);
            if (f.open(QIODevice::ReadOnly))
                sent = f.readAll();
        }
        co_return {};
    }
};

bool isAPIError(const PresignedTransferError &error, APIError expected)
{
    // An error of another kind has no API error to compare, so its presence is tested before it is
    // read.
    return error.apiError() && *error.apiError() == expected;
}

using ConfirmationOutcomes = QList<APICallOutcome<AudioUploadConfirmation>>;

} // namespace

// QtTest runs the private slots and pairs a test with the _data slot that carries its name. The
// temporary folder lives as long as the object, while init() replaces the rest of the changing
// state.
class AudioUploadCoordinatorTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    std::shared_ptr<FakeAudioUploadAPI> api_;
    std::shared_ptr<FakeTransport> transport_;
    QList<qint64> sleeps_;
    std::stop_source stopDuringSleep_;
    // Makes the next wait request a stop on stopDuringSleep_ and report itself cancelled.
    bool stopsInSleep_ = false;
    const QByteArray audio_ = QByteArray("ftypM4A ").repeated(100);

    // Gives a new coordinator at each call; counters and queued replies live in the fakes and
    // outlast it. The wait function holds this, so a coordinator must not outlive the test object.
    AudioUploadCoordinator coordinator()
    {
        return AudioUploadCoordinator(api_, transport_, 3, [this](qint64 attempt, std::stop_token) {
            sleeps_.append(attempt);
            if (stopsInSleep_)
                stopDuringSleep_.request_stop();
            // stopped is a parameter and not a capture: parameters are copied into the coroutine's
            // frame, while the captures of this temporary lambda would be gone before the task is
            // awaited.
            return [](bool stopped) -> QCoro::Task<Cancellable<void>> {
                if (stopped)
                    co_return std::unexpected(cancelled);
                co_return {};
            }(stopsInSleep_);
        });
    }

    QString writeAudio(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        // Tests reuse one name in the same folder, so Truncate clears what an earlier one left,
        // such as the byte that uploadAndConfirmNeedTheReservedFile appends. A short write counts
        // as a failure and gives an empty path.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

    static LocalAudioMixdownArtifact artifactAt(const QString &path, const QString &ref = {})
    {
        // An empty ref stands for the well-formed reference, so a table row with QString() tests
        // something other than the reference.
        const QString reference =
            ref.isEmpty() ? QStringLiteral("mixdown/") + mixID.toString(QUuid::WithoutBraces) : ref;
        return {ArtifactRef::artifact(reference), QUrl::fromLocalFile(path)};
    }

    // The defaults form a request that is accepted, so a test changes just the value it is about.
    // The empty stop token never asks for a stop.
    PresignedTransferResult<AudioUploadCapability> reserve(const LocalAudioMixdownArtifact &artifact,
                                                           const QString &language = QStringLiteral("multi"),
                                                           std::optional<double> framerate = 25.0,
                                                           const QString &token = QStringLiteral("token"))
    {
        return QCoro::waitFor(coordinator().reserve(artifact, projectID, language, framerate, token, {}));
    }

private Q_SLOTS:
    // QtTest calls this before each test function and each table row, so the call counts start
    // from zero.
    void init()
    {
        api_ = std::make_shared<FakeAudioUploadAPI>();
        transport_ = std::make_shared<FakeTransport>();
        sleeps_.clear();
        // A requested stop cannot be taken back, so the source is replaced by a new one.
        stopDuringSleep_ = {};
        stopsInSleep_ = false;
    }

    void reserveChecksItsInputsFirst_data()
    {
        // QtTest wants a streamed value to have its column's type, with plain literals accepted
        // for QString, so the rates must be written as 240.0 and not 240.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("framerate"); // -2: absent
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("accepted");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const QString upper = QStringLiteral("mixdown/") + mixID.toString(QUuid::WithoutBraces).toUpper();
        QTest::newRow("240 fps") << "mix.m4a" << QString() << "multi" << 240.0 << "t" << true;
        QTest::newRow("no frame rate") << "mix.m4a" << QString() << "ru" << -2.0 << "t" << true;
        // Two things vary at once here: the file ending and the UUID in the reference are both in
        // capitals, and both are accepted.
        QTest::newRow("M4A in capitals") << "MIX.M4A" << upper << "zh" << 25.0 << "t" << true;
        QTest::newRow("0 fps") << "mix.m4a" << QString() << "multi" << 0.0 << "t" << false;
        QTest::newRow("negative fps") << "mix.m4a" << QString() << "multi" << -1.0 << "t" << false;
        // 240 itself is accepted above, so the upper bound is inclusive; 0 is refused, so the
        // lower one is not.
        QTest::newRow("240.5 fps") << "mix.m4a" << QString() << "multi" << 240.5 << "t" << false;
        QTest::newRow("infinite fps") << "mix.m4a" << QString() << "multi" << inf << "t" << false;
        QTest::newRow("NaN fps") << "mix.m4a" << QString() << "multi" << nan << "t" << false;
        QTest::newRow("empty language") << "mix.m4a" << QString() << "" << 25.0 << "t" << false;
        QTest::newRow("EN in capitals") << "mix.m4a" << QString() << "EN" << 25.0 << "t" << false;
        QTest::newRow("mp4") << "mix.mp4" << QString() << "multi" << 25.0 << "t" << false;
        // A backslash is an ordinary character in a Unix file name, so the file does get written
        // and the refusal comes from the coordinator.
        QTest::newRow("backslash in the name") << "a\\b.m4a" << QString() << "multi" << 25.0 << "t" << false;
        QTest::newRow("empty token") << "mix.m4a" << QString() << "multi" << 25.0 << "" << false;
        QTest::newRow("deeper reference") << "mix.m4a"
                                          << "mixdown/" + mixID.toString(QUuid::WithoutBraces) + "/x"
                                          << "multi" << 25.0 << "t" << false;
        QTest::newRow("not a UUID") << "mix.m4a"
                                    << "mixdown/mix"
                                    << "multi" << 25.0 << "t" << false;
    }
    void reserveChecksItsInputsFirst()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, reference);
        QFETCH(QString, language);
        QFETCH(double, framerate);
        QFETCH(QString, token);
        QFETCH(bool, accepted);
        const QString path = writeAudio(fileName, audio_);
        QVERIFY(!path.isEmpty());
        // -1 is itself a tested rate, so absence needs another number. NaN equals nothing, so it
        // passes on to the coordinator as a rate.
        const auto rate = framerate == -2.0 ? std::nullopt : std::optional<double>(framerate);
        const auto capability = reserve(artifactAt(path, reference), language, rate, token);
        if (!accepted) {
            QVERIFY(!capability);
            QVERIFY(isAPIError(capability.error(), APIError::validation));
            QCOMPARE(api_->reserveCalls, 0);
            return;
        }
        QVERIFY(capability);
        QCOMPARE(api_->filename, fileName);
        QCOMPARE(api_->contentType, QStringLiteral("audio/mp4"));
        QCOMPARE(api_->sizeBytes, audio_.size());
        QCOMPARE(capability->expectedSizeBytes, audio_.size());
        QCOMPARE(capability->expectedDigest, QCryptographicHash::hash(audio_, QCryptographicHash::Sha256));
        QCOMPARE(capability->reservation, api_->reservation);
        QCOMPARE(capability->language, language);
    }

    // The UUID and the file are the ones other tests reserve with, so the kind of reference alone
    // causes the refusal.
    void anAssetReferenceIsNoMixdown()
    {
        const QString path = writeAudio(QStringLiteral("mix.m4a"), audio_);
        const auto capability = reserve({ArtifactRef::asset(mixID), QUrl::fromLocalFile(path)});
        QVERIFY(!capability);
        QVERIFY(isAPIError(capability.error(), APIError::validation));
    }

    void snapshotRefusesUnsafeFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("readable");
        QTest::newRow("second hard link") << "hardlink" << false;
        QTest::newRow("symbolic link") << "symlink" << false;
        QTest::newRow("empty") << "empty" << false;
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("one byte over 192 MiB") << "over" << false;
        QTest::newRow("exactly 192 MiB") << "limit" << true;
    }
    void snapshotRefusesUnsafeFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, readable);
        // Each row gets its own folder, since ::link() fails when the new name already exists.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("mix.m4a"));
        const QString other = folder.filePath(QStringLiteral("other.m4a"));
        // For the symlink row the audio goes into other, and path becomes the link to it below.
        QFile file(kind == u"symlink" ? other : path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize() gives the file its length without writing that many bytes: maximumFileSize for
        // "limit", one more for "over".
        if (kind == u"over" || kind == u"limit")
            QVERIFY(file.resize(AudioUploadCoordinator::maximumFileSize + (kind == u"over" ? 1 : 0)));
        else if (kind != u"empty")
            file.write(audio_);
        file.close();
        if (kind == u"hardlink")
            QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        if (kind == u"symlink")
            QVERIFY(QFile::link(other, path));
        if (kind == u"missing")
            QVERIFY(QFile::remove(path));

        const auto snapshot = AudioUploadCoordinator::readUploadSnapshot(path, {});
        QCOMPARE(bool(snapshot), readable);
        // "limit" is the one readable row, so the size can be compared with the maximum; a further
        // readable row would need an expected size of its own.
        if (readable)
            QCOMPARE(snapshot->identity.size, AudioUploadCoordinator::maximumFileSize);
        else if (kind == u"over")
            // Its own failure, so the user is told the limit.
            QCOMPARE(snapshot.error(),
                     PresignedTransferError(SizeLimitExceeded{AudioUploadCoordinator::maximumFileSize}));
        else
            QVERIFY(isAPIError(snapshot.error(), APIError::invalidResponse));
    }

    // The fake's own https address is accepted in the other tests; each row departs from it in the
    // part it is named for.
    void reservationAddressMustBePresigned_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("plain http") << "http://storage.example.test/u";
        QTest::newRow("user") << "https://me@storage.example.test/u";
        QTest::newRow("password") << "https://me:pw@storage.example.test/u";
        QTest::newRow("fragment") << "https://storage.example.test/u#part";
    }
    void reservationAddressMustBePresigned()
    {
        QFETCH(QString, address);
        api_->reservation.uploadURL = QUrl(address);
        const auto capability = reserve(artifactAt(writeAudio(QStringLiteral("mix.m4a"), audio_)));
        QVERIFY(!capability);
        // The address comes from the service, so the failure is an invalid response and not the
        // validation error that bad caller input gives.
        QVERIFY(isAPIError(capability.error(), APIError::invalidResponse));
    }

    void uploadAndConfirmNeedTheReservedFile()
    {
        const QString path = writeAudio(QStringLiteral("mix.m4a"), audio_);
        const auto capability = reserve(artifactAt(path));
        QVERIFY(capability);

        // A new modification time alone is no change of content.
        QFile file(path);
        // ReadWrite keeps the content; WriteOnly alone would truncate the file.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(QCoro::waitFor(coordinator().upload(*capability, QStringLiteral("token"), {})));
        QCOMPARE(transport_->calls, 1);
        QCOMPARE(transport_->sent, audio_);

        // One byte more, 801 in place of the reserved 800, must stop both the upload and the
        // confirmation.
        QVERIFY(file.open(QIODevice::Append));
        file.write("x");
        file.close();
        const auto uploaded = QCoro::waitFor(coordinator().upload(*capability, QStringLiteral("token"), {}));
        QVERIFY(!uploaded);
        QVERIFY(isAPIError(uploaded.error(), APIError::invalidResponse));
        // Still the one call from before: the changed file was noticed before the transport was
        // used.
        QCOMPARE(transport_->calls, 1);
        const auto confirmed =
            QCoro::waitFor(coordinator().confirm(*capability, QStringLiteral("token"), {}));
        QVERIFY(!confirmed);
        QVERIFY(isAPIError(confirmed.error(), APIError::invalidResponse));
        QCOMPARE(api_->confirmCalls, 0);
    }

    void confirmationRetries_data()
    {
        using Outcome = APICallOutcome<AudioUploadConfirmation>;
        const Outcome processing = AudioUploadConfirmation{fileID, QStringLiteral("processing")};
        const Outcome rateLimited = std::unexpected(APICallError(APIError::rateLimited));
        const Outcome transport = std::unexpected(APICallError(APIError::transport));
        const Outcome refused = std::unexpected(APICallError(APIError::httpStatus(422)));
        const Outcome serverFault = std::unexpected(APICallError(APIError::httpStatus(500)));
        const Outcome unavailable = std::unexpected(APICallError(APIError::httpStatus(503)));
        QTest::addColumn<ConfirmationOutcomes>("replies");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<int>("calls");
        QTest::addColumn<QList<qint64>>("sleeps");
        // A wait stands between two calls, so three calls have two waits, numbered 1 and 2; after
        // the third failure there is no further wait.
        QTest::newRow("rate limited twice")
            << QList<Outcome>{rateLimited, rateLimited, processing} << true << 3 << QList<qint64>{1, 2};
        QTest::newRow("transport three times")
            << QList<Outcome>{transport, transport, transport} << false << 3 << QList<qint64>{1, 2};
        // A confirmation is idempotent: one the service failed on is sent again.
        QTest::newRow("server faults")
            << QList<Outcome>{serverFault, unavailable, processing} << true << 3 << QList<qint64>{1, 2};
        // With one reply queued, a wrong retry would get the fake's default success, and the row
        // would fail on confirmed as well as on the call count.
        QTest::newRow("other status not retried") << QList<Outcome>{refused} << false << 1 << QList<qint64>{};
        // The status is compared with its case, and a mismatch is final: no retry follows.
        QTest::newRow("Processing in capitals")
            << QList<Outcome>{Outcome(AudioUploadConfirmation{fileID, QStringLiteral("Processing")})} << false
            << 1 << QList<qint64>{};
        // The status is right, but the reply names mixID where fileID was reserved.
        QTest::newRow("other file") << QList<Outcome>{Outcome(AudioUploadConfirmation{mixID, "processing"})}
                                    << false << 1 << QList<qint64>{};
    }
    void confirmationRetries()
    {
        QFETCH(ConfirmationOutcomes, replies);
        QFETCH(bool, confirmed);
        QFETCH(int, calls);
        QFETCH(QList<qint64>, sleeps);
        const auto capability = reserve(artifactAt(writeAudio(QStringLiteral("mix.m4a"), audio_)));
        QVERIFY(capability);
        api_->confirmations = replies;
        const auto result = QCoro::waitFor(coordinator().confirm(*capability, QStringLiteral("token"), {}));
        QCOMPARE(bool(result), confirmed);
        if (result)
            QCOMPARE(*result, (AudioUploadConfirmation{fileID, QStringLiteral("processing")}));
        QCOMPARE(api_->confirmCalls, calls);
        QCOMPARE(sleeps_, sleeps);
    }

    void cancellingDuringAWaitSendsNothingMore()
    {
        const auto capability = reserve(artifactAt(writeAudio(QStringLiteral("mix.m4a"), audio_)));
        QVERIFY(capability);
        // The rate limit leads to a wait, the wait requests the stop and returns cancelled, and
        // confirm() ends there. The queue is empty by then, so a second call would have succeeded.
        api_->confirmations = {std::unexpected(APICallError(APIError::rateLimited))};
        stopsInSleep_ = true;
        const auto result = QCoro::waitFor(
            coordinator().confirm(*capability, QStringLiteral("token"), stopDuringSleep_.get_token()));
        QVERIFY(!result);
        QVERIFY(result.error().isCancelled());
        QCOMPARE(api_->confirmCalls, 1);
    }

    void transientErrors_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("transient");
        using Code = URLTransferError::Code;
        QTest::newRow("timed out") << int(Code::timedOut) << true;
        QTest::newRow("connection lost") << int(Code::networkConnectionLost) << true;
        QTest::newRow("cannot connect") << int(Code::cannotConnectToHost) << true;
        QTest::newRow("TLS failure") << int(Code::secureConnectionFailed) << false;
        QTest::newRow("other") << int(Code::other) << false;
    }
    void transientErrors()
    {
        QFETCH(int, code);
        QFETCH(bool, transient);
        QCOMPARE(isTransientNetworkError(URLTransferError{URLTransferError::Code(code)}), transient);
        // confirmationRetries shows that confirm() tries again after APIError::transport, yet this
        // function says no to it, so that retry cannot rest on this function alone.
        QVERIFY(!isTransientNetworkError(APIError::transport));
        QVERIFY(!isTransientNetworkError(cancelled));
    }
};

TAVLIN_TEST(AudioUploadCoordinatorTest)

} // namespace audio_upload_coordinator_test

#include "AudioUploadCoordinatorTest.moc"
