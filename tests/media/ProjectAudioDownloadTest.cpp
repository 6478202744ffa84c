/*
 * Runs the coordinator with its live API and transport over TLS against a local DevCloudProcess.
 * The process, session, token and one uploaded 1000-byte file are set up once and shared by the
 * tests, while each test gets its own temporary folder and an empty progress log. A test prepares
 * the disk or plants a canned reply or fault, calls download(), then compares the files, the error
 * and the reported progress. Planted replies and faults must be cleared after each test, because
 * the server outlives it.
 */
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/UploadOperations.h"
#include "engine/ArtifactRefText.h"
#include "media/ProjectAudioDownloadCoordinator.h"

#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

namespace project_audio_download_test {

using namespace tavlin;

using tavlin::test::DevCloudClient;
using tavlin::test::DevCloudProcess;

namespace {

// Matches the storage transfer but not the /audio-url request that hands out the address, so
// planted replies and faults hit the transfer alone.
constexpr auto audioPattern = "/_transfer/*/audio";

QByteArray audioBytes()
{
    QByteArray bytes(1000, Qt::Uninitialized);
    // Gives 3, 10, 17 and so on, repeating after 251 bytes. A piece written 400 bytes out of place
    // therefore differs, which a constant fill would hide.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + 3) % 251);
    return bytes;
}

} // namespace

class ProjectAudioDownloadTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    std::shared_ptr<NetworkSession> network_;
    QString token_;
    QUuid project_;
    QUuid file_;
    const QByteArray audio_ = audioBytes();
    // Replaced before each test; destroying the old QTemporaryDir deletes its folder and what the
    // test left in it.
    std::unique_ptr<QTemporaryDir> anchor_;
    // Appended to by download(), so a test that downloads twice sees the reports of both calls in
    // one list.
    QList<ProjectAudioDownloadProgress> progress_;

    // Only the path: the folder does not exist until writePartial() or a download creates it.
    QString folder() const { return anchor_->filePath(QStringLiteral("audio")); }
    QString audioPath() const
    {
        return folder() + u'/' + file_.toString(QUuid::WithoutBraces) + QStringLiteral(".m4a");
    }
    // Spelled out here, not taken from the coordinator, so these tests also pin the partial file's
    // name.
    QString partialPath() const { return audioPath() + QStringLiteral(".part"); }

    // Built anew for each call, so a resume has to rest on what is on disk and not on anything a
    // former coordinator remembers.
    ProjectAudioDownloadCoordinator coordinator() const
    {
        APIClient client;
        client.baseURL = cloud_->baseUrl();
        client.transport = std::make_shared<URLSessionTransport>(network_);
        return ProjectAudioDownloadCoordinator(
            std::make_shared<LiveProjectAudioDownloadAPI>(client),
            std::make_shared<URLSessionPresignedAudioDownloadTransport>(network_), anchor_->path());
    }

    PresignedTransferResult<LocalAudioMixdownArtifact> download(std::stop_token stop = {})
    {
        // The temporary coordinator lives to the end of this statement, and waitFor() returns only
        // when the task is done. Storing the task and waiting later would let the coordinator die
        // first.
        return QCoro::waitFor(coordinator().download(
            project_, file_, folder(), token_,
            [this](const ProjectAudioDownloadProgress &p) { progress_.append(p); }, stop));
    }

    // Seeds the true first bytes of the audio, so a correct resume gives an exact copy. The count
    // must lie between 0 and 1000, as QByteArray::first() requires.
    bool writePartial(qsizetype bytes)
    {
        if (!QDir().mkpath(folder()) ||
            !QFile::setPermissions(folder(),
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return false;
        QFile partial(partialPath());
        return partial.open(QIODevice::WriteOnly) && partial.write(audio_.first(bytes)) == bytes;
    }

    // A file that cannot be opened reads as empty, so comparing with non-empty data also proves
    // that the file exists.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The count of 1 limits the canned reply to the next transfer; a request after it gets the
    // server's real answer.
    bool reply(int status, QList<std::pair<QString, QString>> headers, QByteArray body = {})
    {
        DevCloudProcess::CannedReply canned;
        canned.status = status;
        canned.headers = std::move(headers);
        canned.body = std::move(body);
        return cloud_->addReply(QString::fromLatin1(audioPattern), canned, 1);
    }

    // A fresh signed address of the audio, as the service hands it out.
    QString signedAddress()
    {
        // Asks the service directly with its own client, so the coordinator is not involved in
        // obtaining the address.
        tavlin::test::SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token_.toUtf8());
        const auto granted = http.get(cloud_->url(
            QStringLiteral("/projects/%1/files/%2/audio-url")
                .arg(project_.toString(QUuid::WithoutBraces), file_.toString(QUuid::WithoutBraces))));
        return granted.object().value(QStringLiteral("url")).toString();
    }

private Q_SLOTS:
    // Runs once before the tests. The server has to be up before the session, token, project and
    // file can be made from it.
    void initTestCase()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        network_ = DevCloudClient::session(*cloud_);
        const QByteArray token = cloud_->accessToken();
        token_ = QString::fromUtf8(token);
        const QString project = cloud_->createProject(token, QStringLiteral("Download"));
        project_ = QUuid::fromString(project);
        file_ = QUuid::fromString(cloud_->uploadFile(token, project, QStringLiteral("mix.m4a"),
                                                     QStringLiteral("audio/mp4"), audio_));
        // QUuid::fromString() gives a null id for text that is no UUID, so this catches a failed
        // upload as well.
        QVERIFY(!file_.isNull());
    }

    // Runs before every test and every data row.
    void init()
    {
        anchor_ = std::make_unique<QTemporaryDir>();
        QVERIFY(QFile::setPermissions(anchor_->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner));
        progress_.clear();
    }
    // A test may leave its canned reply unused, as the unsafe partial file test expects to; left
    // in place, it would answer the next test's transfer.
    void cleanup() { QVERIFY(cloud_->clearFaults()); }

    void downloadsTheWholeFile()
    {
        const auto artifact = download();
        QVERIFY(artifact);
        QCOMPARE(artifact->artifact, *artifactRefFromText(QStringLiteral("artifact://mixdown/") +
                                                          file_.toString(QUuid::WithoutBraces).toLower()));
        QCOMPARE(artifact->outputURL, QUrl::fromLocalFile(audioPath()));
        QCOMPARE(contents(audioPath()), audio_);
        // Hidden files are listed too, so a leftover partial or temporary file would show up
        // beside the audio file.
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(audioPath()).fileName()});
        QCOMPARE(progress_.last(), (ProjectAudioDownloadProgress{1000, 1000}));
        QCOMPARE(progress_.first().receivedBytes, 0);
    }

    void resumesFromThePartialFile()
    {
        QVERIFY(writePartial(400));
        const auto artifact = download();
        QVERIFY(artifact);
        QCOMPARE(contents(audioPath()), audio_);
        // Progress counts from the start of the file: the 400 bytes on disk are included, and the
        // total is 1000, not the 600 still to come.
        QCOMPARE(progress_.first(), (ProjectAudioDownloadProgress{400, 1000}));
        QCOMPARE(progress_.last(), (ProjectAudioDownloadProgress{1000, 1000}));
        QVERIFY(!QFile::exists(partialPath()));
    }

    void aResumeTheServerIgnoresStartsOver()
    {
        QVERIFY(writePartial(400));
        QVERIFY(reply(200, {{QStringLiteral("Content-Type"), QStringLiteral("audio/mp4")}}, "ignored"));
        const auto artifact = download();
        QVERIFY(artifact);
        QCOMPARE(contents(audioPath()), audio_);
        QVERIFY(!QFile::exists(partialPath()));
        // The first report already belongs to the second attempt: it starts at 0 with the real
        // total, and the ignored reply left no report at 400.
        QCOMPARE(progress_.first(), (ProjectAudioDownloadProgress{0, 1000}));
        QCOMPARE(progress_.last(), (ProjectAudioDownloadProgress{1000, 1000}));
    }

    void aPartialFileHoldingEverythingEndsAsTheAudioFile()
    {
        // No byte is left to fetch, since a range from 1000 would begin past the last byte, 999.
        // The partial file still has to end up under its final name.
        QVERIFY(writePartial(1000));
        const auto artifact = download();
        QVERIFY(artifact);
        QCOMPARE(contents(audioPath()), audio_);
        QCOMPARE(progress_.last(), (ProjectAudioDownloadProgress{1000, 1000}));
        QVERIFY(!QFile::exists(partialPath()));
    }

    void anUnsafePartialFileStopsBeforeAnyRequest_data()
    {
        // In both rows the partial path shares its data with a file elsewhere, so appending to it
        // would change that file too.
        QTest::addColumn<bool>("symlink");
        QTest::newRow("symbolic link") << true;
        QTest::newRow("second hard link") << false;
    }
    void anUnsafePartialFileStopsBeforeAnyRequest()
    {
        QFETCH(bool, symlink);
        QVERIFY(writePartial(400));
        const QString elsewhere = anchor_->filePath(QStringLiteral("elsewhere"));
        if (symlink) {
            QVERIFY(QFile::rename(partialPath(), elsewhere));
            QVERIFY(QFile::link(elsewhere, partialPath()));
        } else {
            // QFile::link() makes symbolic links, so the hard link needs the POSIX call.
            QCOMPARE(::link(QFile::encodeName(partialPath()).constData(),
                            QFile::encodeName(elsewhere).constData()),
                     0);
        }
        // Would fail the test's expectations if a request reached the storage host.
        QVERIFY(reply(200, {}, "unexpected"));
        const auto artifact = download();
        QVERIFY(!artifact);
        QVERIFY(artifact.error().apiError() && *artifact.error().apiError() == APIError::invalidResponse);
        // Still the 400 seeded bytes: nothing was appended or truncated through the link.
        QCOMPARE(contents(elsewhere), audio_.first(400));
        QVERIFY(!QFile::exists(audioPath()));
    }

    void redirectsOnlyToPresignedAddresses()
    {
        // Differs from a valid signed address in its scheme alone, so http is what gets the
        // redirect refused. The refusal surfaces as the 302 itself.
        QUrl plain(signedAddress());
        plain.setScheme(QStringLiteral("http"));
        QVERIFY(reply(302, {{QStringLiteral("Location"), plain.toString()}}));
        const auto refused = download();
        QVERIFY(!refused);
        QVERIFY(refused.error().apiError() && *refused.error().apiError() == APIError::httpStatus(302));

        QVERIFY(reply(307, {{QStringLiteral("Location"), signedAddress()}}));
        const auto followed = download();
        QVERIFY(followed);
        QCOMPARE(contents(audioPath()), audio_);
    }

    void replacesAnExistingAudioFile()
    {
        // Called for its side effect of creating the folder with owner-only permissions; the empty
        // partial file is removed again before the download.
        QVERIFY(writePartial(0));
        QFile old(audioPath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("stale");
        old.close();
        QVERIFY(QFile::remove(partialPath()));
        QVERIFY(download());
        QCOMPARE(contents(audioPath()), audio_);
    }

    void aDroppedTransferLeavesThePartialFileForTheNextCall()
    {
        QVERIFY(cloud_->addFault(QString::fromLatin1(audioPattern), QStringLiteral("drop"), 1));
        const auto dropped = download();
        QVERIFY(!dropped);
        // A dropped connection is a URL error, not an API error, and ends the call without another
        // attempt.
        QVERIFY(dropped.error().urlError());
        QVERIFY(QFile::exists(partialPath()));
        QVERIFY(download());
        QCOMPARE(contents(audioPath()), audio_);
    }

    void aCancelledTransferResumesWhereItStopped()
    {
        // 4,096,000 bytes, so that the transfer is still under way when the first progress
        // arrives.
        const QByteArray large = audioBytes().repeated(4096);
        const QUuid largeFile = QUuid::fromString(
            cloud_->uploadFile(token_.toUtf8(), project_.toString(QUuid::WithoutBraces),
                               QStringLiteral("long.m4a"), QStringLiteral("audio/mp4"), large));
        QVERIFY(!largeFile.isNull());
        const QString partial = folder() + u'/' + ProjectAudioDownloadCoordinator::partialFileName(largeFile);
        // The cancel comes once the rest of the body has reached the reply, as on a busy machine
        // whose event loop falls behind the network: nothing after it is written.
        std::stop_source stop;
        const auto cancelledRun = QCoro::waitFor(coordinator().download(
            project_, largeFile, folder(), token_,
            [&stop](const ProjectAudioDownloadProgress &p) {
                // Skips a report made before any byte has arrived, and sleeps just once, as later
                // reports find the stop already requested.
                if (p.receivedBytes > 0 && !stop.stop_requested()) {
                    QThread::msleep(300);
                    stop.request_stop();
                }
            },
            stop.get_token()));
        QVERIFY(!cancelledRun);
        QVERIFY(cancelledRun.error().isCancelled());
        const qint64 kept = QFileInfo(partial).size();
        // Both bounds matter: with 0 bytes there would be nothing to resume, and with all of them
        // the cancel would have come too late.
        QVERIFY(kept > 0 && kept < large.size());

        QList<ProjectAudioDownloadProgress> seen;
        const auto resumed = QCoro::waitFor(
            coordinator().download(project_, largeFile, folder(), token_,
                                   [&seen](const ProjectAudioDownloadProgress &p) { seen.append(p); }, {}));
        QVERIFY(resumed);
        // The resume starts at exactly the size found on disk after the cancel, so no kept byte is
        // fetched again.
        QCOMPARE(seen.first(), (ProjectAudioDownloadProgress{kept, large.size()}));
        QCOMPARE(contents(resumed->outputURL.toLocalFile()), large);
    }

    void anEmptyTokenIsUnauthorized()
    {
        // Calls the coordinator directly because download() passes token_. The progress handler is
        // left empty here.
        const auto artifact =
            QCoro::waitFor(coordinator().download(project_, file_, folder(), QString(), {}, {}));
        QVERIFY(!artifact);
        QVERIFY(artifact.error().apiError() && *artifact.error().apiError() == APIError::unauthorized);
    }
};

TAVLIN_TEST(ProjectAudioDownloadTest)

} // namespace project_audio_download_test

#include "ProjectAudioDownloadTest.moc"
