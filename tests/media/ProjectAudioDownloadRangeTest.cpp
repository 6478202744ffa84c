/*
 * Checks how an audio download copes with HTTP range replies, at two levels. The table tests call
 * the pure functions that parse Content-Range and judge a reply by status, header, length and
 * requested offset. The coordinator test then runs whole downloads without a network: a fake API
 * hands out an address and a scripted transport fails or succeeds on cue, noting the offset of
 * each attempt. Those offsets show whether the coordinator resumed, restarted from byte 0 or gave
 * up.
 */
#include "api/operations/UploadOperations.h"
#include "media/ProjectAudioDownloadCoordinator.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace project_audio_download_range_test {

using namespace tavlin;

namespace {

const QUuid projectID = QUuid::fromString(QStringLiteral("6f2c1b7e-0d4a-4b8e-9a51-3c7d2e1f0a99"));
// Written with capital hex digits on purpose of the later checks: the finished file name and
// artifact path are expected in lower case.
const QUuid fileID = QUuid::fromString(QStringLiteral("0B1C2D3E-4F50-4617-8A9B-A0B1C2D3E4F5"));

// Grants the same reservation however often it is asked, so a coordinator that starts over can
// fetch an address again without extra setup.
class FakeDownloadAPI final : public ProjectAudioDownloadAPI
{
public:
    QCoro::Task<APICallOutcome<ProjectAudioDownloadReservation>> audioDownloadURL(QUuid, QUuid, QString,
                                                                                  std::stop_token) override
    {
        co_return ProjectAudioDownloadReservation{
            QUrl(QStringLiteral("https://storage.example.test/a?sig=1")), 900};
    }
};

// Answers each call with the next scripted outcome; a success writes the whole file.
class ScriptedTransport final : public PresignedAudioDownloadTransport
{
public:
    // Taken from the front, one per call. An empty list means success, so a single entry fails the
    // first attempt and lets a second one through.
    QList<std::optional<PresignedTransferError>> failures;
    // Filled before the outcome is decided, so failed attempts are recorded too.
    QList<qint64> offsets;
    QByteArray file = QByteArray(1000, 'a');

    QCoro::Task<PresignedTransferResult<ProjectAudioDownloadProgress>>
    download(ProjectAudioDownloadReservation, QString partial, qint64 offset,
             ProjectAudioDownloadProgressHandler, std::stop_token) override
    {
        offsets.append(offset);
        const auto failure = failures.isEmpty() ? std::nullopt : failures.takeFirst();
        if (failure)
            co_return std::unexpected(*failure);
        // Truncates and writes all 1000 bytes whatever the offset. The folder has to exist by now,
        // since QFile does not create it; otherwise the open fails and a TransferFileError comes
        // back.
        QFile out(partial);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size())
            co_return std::unexpected(TransferFileError{});
        co_return ProjectAudioDownloadProgress{file.size(), file.size()};
    }
};

using Failure = std::optional<PresignedTransferError>;

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class ProjectAudioDownloadRangeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void validatesTheReply_data()
    {
        // The offset is the byte the request asked to start from, and a length of -1 stands for a
        // reply that gave none.
        QTest::addColumn<int>("status");
        QTest::addColumn<std::optional<QString>>("contentRange");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("outcome"); // "start/total", "complete", or the failure
        const auto none = std::optional<QString>();
        auto range = [](const char *text) { return std::optional<QString>(QString::fromLatin1(text)); };
        QTest::newRow("full file") << 200 << none << qint64(1000) << qint64(0) << "0/1000";
        QTest::newRow("full file, no length") << 200 << none << qint64(-1) << qint64(0) << "0/-";
        // A 200 carries the file from byte 0, so appending it to the 400 bytes on disk would
        // corrupt the result; the answer is to start over.
        QTest::newRow("range ignored") << 200 << none << qint64(1000) << qint64(400) << "restart";
        // Both ends are inclusive: 400-999 is 600 bytes, which agrees with the length, and the
        // start equals the offset.
        QTest::newRow("the rest") << 206 << range("bytes 400-999/1000") << qint64(600) << qint64(400)
                                  << "400/1000";
        QTest::newRow("unit in capitals")
            << 206 << range("BYTES 400-999/1000") << qint64(-1) << qint64(400) << "400/1000";
        // 300-999 is 700 bytes and matches its length, so the start differing from offset 400 is
        // the sole ground for refusal.
        QTest::newRow("another start")
            << 206 << range("bytes 300-999/1000") << qint64(700) << qint64(400) << "invalid";
        // Consistent in itself with 500 bytes, but it stops at 899 where a total of 1000 needs
        // 999.
        QTest::newRow("ends early") << 206 << range("bytes 400-899/1000") << qint64(500) << qint64(400)
                                    << "invalid";
        QTest::newRow("length mismatch")
            << 206 << range("bytes 400-999/1000") << qint64(500) << qint64(400) << "invalid";
        QTest::newRow("no range") << 206 << none << qint64(600) << qint64(400) << "invalid";
        QTest::newRow("end past total")
            << 206 << range("bytes 400-1000/1000") << qint64(-1) << qint64(400) << "invalid";
        QTest::newRow("unknown total")
            << 206 << range("bytes 400-999/*") << qint64(-1) << qint64(400) << "invalid";
        // The total equals the 400 bytes already held, so nothing is left to fetch and the 416
        // counts as success.
        QTest::newRow("already complete")
            << 416 << range("bytes */400") << qint64(-1) << qint64(400) << "complete";
        QTest::newRow("another length")
            << 416 << range("bytes */900") << qint64(-1) << qint64(400) << "restart";
        QTest::newRow("416 without range") << 416 << none << qint64(-1) << qint64(400) << "invalid";
        // The same header as "already complete", but with offset 0 there was no resume to finish,
        // so the plain status is reported.
        QTest::newRow("416 from zero") << 416 << range("bytes */400") << qint64(-1) << qint64(0) << "416";
        QTest::newRow("404") << 404 << none << qint64(-1) << qint64(0) << "404";
        QTest::newRow("redirect") << 302 << none << qint64(-1) << qint64(400) << "302";
    }
    void validatesTheReply()
    {
        QFETCH(int, status);
        QFETCH(std::optional<QString>, contentRange);
        QFETCH(qint64, length);
        QFETCH(qint64, offset);
        QFETCH(QString, outcome);
        const auto validated = validateRangeResponse(status, contentRange, length, offset);
        QString actual;
        // Has to come before the start/total branch, which would also accept a complete result. An
        // outcome that no branch knows leaves the text empty and fails the comparison.
        if (validated && validated->complete)
            actual = QStringLiteral("complete");
        else if (validated)
            actual = QString::number(validated->start) + u'/' +
                     (validated->total ? QString::number(*validated->total) : QStringLiteral("-"));
        else if (validated.error().isRangeRecovery())
            actual = QStringLiteral("restart");
        else if (validated.error().apiError() &&
                 validated.error().apiError()->kind == APIError::Kind::httpStatus)
            actual = QString::number(validated.error().apiError()->statusCode);
        else if (validated.error().apiError() && *validated.error().apiError() == APIError::invalidResponse)
            actual = QStringLiteral("invalid");
        QCOMPARE(actual, outcome);
    }

    void parsesRanges()
    {
        // The smallest valid range: first and last byte are both 0, in a file of one byte.
        QCOMPARE(parseContentRange(u"bytes 0-0/1"), (ContentRange{0, 0, 1}));
        // A leading plus is tolerated here, while the unsatisfied form below refuses "+4".
        QCOMPARE(parseContentRange(u"bytes +5-9/10"), (ContentRange{5, 9, 10}));
        QVERIFY(!parseContentRange(u"bytes -1-9/10"));
        QVERIFY(!parseContentRange(u"bytes 5-4/10"));
        QVERIFY(!parseContentRange(u"bytes 0-9/0"));
        QVERIFY(!parseContentRange(u"bytes 0-9"));
        QVERIFY(!parseContentRange(u"items 0-9/10"));
        QVERIFY(!parseContentRange(u"bytes 0x0-9/10"));
        QCOMPARE(parseUnsatisfiedContentRange(u"Bytes */400"), 400);
        QVERIFY(!parseUnsatisfiedContentRange(u"bytes */0"));
        QVERIFY(!parseUnsatisfiedContentRange(u"bytes */"));
        QVERIFY(!parseUnsatisfiedContentRange(u"bytes */+4"));
    }

    // A resumed transfer that goes wrong starts once from the first byte; other failures keep
    // the partial file for a later resume.
    void restartsAResumeOnceFromTheStart_data()
    {
        // Only the invalid response leads to a second request; for the other two the bytes on disk
        // stay as they are.
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<bool>("restarted");
        QTest::newRow("invalid response") << Failure(APIError::invalidResponse) << true;
        QTest::newRow("network error")
            << Failure(URLTransferError{URLTransferError::Code::networkConnectionLost}) << false;
        QTest::newRow("status 500") << Failure(APIError::httpStatus(500)) << false;
    }
    void restartsAResumeOnceFromTheStart()
    {
        QFETCH(Failure, failure);
        QFETCH(bool, restarted);
        QTemporaryDir anchor;
        QVERIFY(QFile::setPermissions(anchor.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner));
        const QString folder = anchor.filePath(QStringLiteral("audio"));
        auto transport = std::make_shared<ScriptedTransport>();
        transport->failures = {failure};
        ProjectAudioDownloadCoordinator coordinator(std::make_shared<FakeDownloadAPI>(), transport,
                                                    anchor.path());
        // First call: nothing to resume, so the failure stands whatever it is.
        const auto fresh =
            QCoro::waitFor(coordinator.download(projectID, fileID, folder, QStringLiteral("t"), {}, {}));
        QVERIFY(!fresh);
        // One request and no retry: having started at byte 0, there is no earlier point to fall
        // back to.
        QCOMPARE(transport->offsets, QList<qint64>{0});

        // Takes the name from the coordinator so that the seeded file is the one it looks for. The
        // open below relies on the first call having created the folder.
        const QString partial = folder + u'/' + ProjectAudioDownloadCoordinator::partialFileName(fileID);
        QFile part(partial);
        QVERIFY(part.open(QIODevice::WriteOnly));
        part.write(QByteArray(400, 'a'));
        part.close();
        transport->offsets.clear();
        // The first run used up the scripted failure, so it is set again for the resume.
        transport->failures = {failure};
        const auto resumed =
            QCoro::waitFor(coordinator.download(projectID, fileID, folder, QStringLiteral("t"), {}, {}));
        QCOMPARE(bool(resumed), restarted);
        // With an invalid response the script fails at 400, is then empty, and the attempt at 0
        // succeeds. Otherwise the single attempt at 400 is the end.
        QCOMPARE(transport->offsets, restarted ? (QList<qint64>{400, 0}) : QList<qint64>{400});
        if (restarted) {
            QCOMPARE(resumed->outputURL.toLocalFile(),
                     folder + QStringLiteral("/0b1c2d3e-4f50-4617-8a9b-a0b1c2d3e4f5.m4a"));
            QCOMPARE(resumed->artifact.path, QStringLiteral("mixdown/0b1c2d3e-4f50-4617-8a9b-a0b1c2d3e4f5"));
            QVERIFY(!QFile::exists(partial));
        } else {
            // Neither truncated nor removed, so a later call can ask for byte 400 again.
            QCOMPARE(QFileInfo(partial).size(), 400);
        }
    }
};

TAVLIN_TEST(ProjectAudioDownloadRangeTest)

} // namespace project_audio_download_range_test

#include "ProjectAudioDownloadRangeTest.moc"
