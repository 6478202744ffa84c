/*
 * Downloads portable XML through the coordinator from a development cloud process that is started
 * once, over TLS, for the whole class. initTestCase() uploads one timeline and keeps the token,
 * the metadata path and the identity built from the service's reply; init() then gives each test
 * an empty home folder. Tests provoke failures by preparing the destination on disk or by putting
 * canned replies and faults in front of the real service. They check the exact error and what is
 * left in the artifacts folder. The cloud is shared, so cleanup() clears the faults after each
 * test.
 */
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "media/ProjectXMLDownloadCoordinator.h"

#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace portable_xml_download_coordinator_test {

using namespace tavlin;

using tavlin::test::DevCloudClient;
using tavlin::test::DevCloudProcess;

namespace {

using Download = ProjectXMLDownloadError::Kind;

const QByteArray portableXML =
    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fcpxml version=\"1.10\"><resources>"
                      "<asset id=\"r1\" name=\"A\"><media-rep kind=\"original-media\" "
                      "src=\"asset://0123456789abcdef0123456789abcdef\"/></asset></resources></fcpxml>\n");

// Uses lstat, so a symbolic link is reported as itself and not as its target. A path that cannot
// be examined gives -1, which equals no real mode, so a missing file fails a comparison with 0600.
int modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

} // namespace

class PortableXMLDownloadCoordinatorTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    // One session for all coordinators and both of their transports; it is set up for the cloud
    // process, so it can be made only after that has started.
    std::shared_ptr<NetworkSession> network_;
    QString token_;
    PortableXMLIdentity identity_;
    // Path from the server's root, including "/api". It is therefore joined to rootUrl(), while
    // paths given to cloud_->url() go without that prefix.
    QString metadataPath_;
    std::unique_ptr<QTemporaryDir> home_;

    // init() does not create this folder, so a test that needs something in it makes it first, and
    // a plain download starts without it.
    QString artifacts() const { return home_->filePath(QStringLiteral("PortableXML")); }
    // The name follows from the identity and the dialect, so downloading the same revision twice
    // ends at the same path.
    QString artifactPath() const
    {
        return artifacts() + u'/' + portableXMLArtifactFilename(identity_, QStringLiteral("fcpxml"));
    }

    // Built anew for each call, so nothing carries over between downloads except the session and
    // the files on disk. The last argument is a callback that reports success and does nothing
    // else.
    ProjectXMLDownloadCoordinator coordinator() const
    {
        APIClient client;
        client.baseURL = cloud_->baseUrl();
        client.transport = std::make_shared<URLSessionTransport>(network_);
        return {client, QUrl::fromLocalFile(artifacts()),
                std::make_shared<URLSessionPortableXMLRawTransport>(network_),
                [] { return PortableXMLFileResult<void>(); }};
    }

    // The coordinator is a temporary that lives until the whole expression is done, and waitFor()
    // returns only when the task has finished, so the coroutine does not outlive the object it
    // runs on.
    std::expected<PortableXMLArtifact, PortableXMLError> download(PortableXMLIdentity identity, QString token)
    {
        return QCoro::waitFor(coordinator().downloadArtifact(identity, token, {}));
    }

    // The service's xml-url reply for the file; empty unless it answered 200.
    QJsonObject portableDetails(const QByteArray &token, const QString &project, const QString &file) const
    {
        // A separate client, so the reply is read without the coordinator under test.
        tavlin::test::SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token);
        const auto metadata =
            http.get(cloud_->url(QStringLiteral("/projects/%1/files/%2/xml-url").arg(project, file)));
        return metadata.status == 200 ? metadata.object() : QJsonObject();
    }

    // Project and file come from the caller; only the context and the revision come from the
    // reply. A missing context_id becomes a null id and a missing material_revision becomes 0, so
    // callers should make sure they have a real reply first.
    static PortableXMLIdentity identityOf(const QString &project, const QString &file,
                                          const QJsonObject &reply)
    {
        return {QUuid(project), QUuid(file), QUuid(reply.value(QStringLiteral("context_id")).toString()),
                reply.value(QStringLiteral("material_revision")).toInteger()};
    }

    // Hidden and system entries are included so that a temporary file with a dot name would show
    // up. A folder that does not exist gives an empty list too, which also counts as nothing left
    // behind.
    QStringList leftovers() const
    {
        return QDir(artifacts()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

private Q_SLOTS:
    // The order matters: the process has to run before a session or token can be had, the file
    // needs its project, and the identity needs the service's reply about the uploaded file.
    void initTestCase()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        network_ = DevCloudClient::session(*cloud_);
        const QByteArray token = cloud_->accessToken();
        token_ = QString::fromUtf8(token);
        const QString project = cloud_->createProject(token, QStringLiteral("Portable"));
        const QString file = cloud_->uploadFile(token, project, QStringLiteral("cut.fcpxml"),
                                                QStringLiteral("application/xml"), portableXML);
        QVERIFY(!file.isEmpty());
        metadataPath_ = QStringLiteral("/api/projects/%1/files/%2/xml-url").arg(project, file);
        const QJsonObject reply = portableDetails(token, project, file);
        QVERIFY(!reply.isEmpty());
        identity_ = identityOf(project, file, reply);
    }

    void init()
    {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
    }

    // A fault can outlast its test: refusesBeforeAnyRequest() sets one on the transfer path that
    // its downloads are not meant to reach, and it would break the next test's download.
    void cleanup() { QVERIFY(cloud_->clearFaults()); }

    void downloadsScreensAndPublishes()
    {
        QVERIFY(QCoro::waitFor(coordinator().checkAvailability(identity_, token_, {})));
        QVERIFY(!QFileInfo::exists(artifacts())); // a check writes nothing

        const auto artifact = download(identity_, token_);
        QVERIFY2(artifact, qPrintable(portableXMLFailureLogCode(artifact.error())));
        QCOMPARE(artifact->identity, identity_);
        QCOMPARE(artifact->sizeBytes, portableXML.size());
        // The temporary folder may itself lie behind a symbolic link, and the coordinator reports
        // the resolved path, so the expected path is made canonical before the comparison.
        QCOMPARE(artifact->localURL.toLocalFile(), QFileInfo(artifactPath()).canonicalFilePath());
        QCOMPARE(artifact->dialect, QStringLiteral("fcpxml"));
        // Exactly one entry, so no temporary file stays beside the published artifact.
        QCOMPARE(leftovers(), QStringList{QFileInfo(artifactPath()).fileName()});
        QCOMPARE(modeOf(artifactPath()), 0600);
        QCOMPARE(modeOf(artifacts()), 0700);
        QFile stored(artifactPath());
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), portableXML);

        // A valid artifact of the same name is replaced.
        QVERIFY(download(identity_, token_));
        // Still one file: the second download took the place of the first and was not stored next
        // to it.
        QCOMPARE(leftovers().size(), 1);
    }

    void refusesBeforeAnyRequest()
    {
        // A revision of -1 and an empty token are each refused on their own, with everything else
        // in the request valid.
        auto negative = identity_;
        negative.materialRevision = -1;
        QCOMPARE(download(negative, token_).error(), PortableXMLError(APIError::validation));
        QCOMPARE(download(identity_, QString()).error(), PortableXMLError(APIError::unauthorized));

        QVERIFY(QDir().mkpath(artifacts()));
        // The folder is made private so that the file's mode is the only thing wrong. A loose
        // folder gives the same error and would hide what is being tested.
        QVERIFY(QFile::setPermissions(artifacts(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QFile loose(artifactPath());
        QVERIFY(loose.open(QIODevice::WriteOnly));
        loose.close();
        // Set explicitly, because the mode of a newly created file depends on the process's umask.
        QVERIFY(::chmod(QFile::encodeName(artifactPath()).constData(), 0644) == 0);
        // With this fault a transfer would end in HTTP 500. Getting destinationNotPrivate instead
        // shows that the destination is examined before the content is fetched.
        QVERIFY(cloud_->addFault(QStringLiteral("/_transfer/*"), QStringLiteral("500")));
        QCOMPARE(download(identity_, token_).error(), PortableXMLError(Download::destinationNotPrivate));
    }

    // The link leads to an ordinary folder in the same home, so it is refused for being a link and
    // not for where it points.
    void aLinkedArtifactsDirectoryIsUnsafe()
    {
        const QString real = home_->filePath(QStringLiteral("real"));
        QVERIFY(QDir().mkpath(real));
        QVERIFY(QFile::link(real, artifacts()));
        QCOMPARE(download(identity_, token_).error(), PortableXMLError(Download::unsafeDestination));
    }

    void refusesABadDownload_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<PortableXMLError>("error");

        QByteArray altered = portableXML;
        // The byte before the final newline is the closing '>'. Replacing it keeps the length, so
        // the size check passes and only the hash can catch the change.
        altered[altered.size() - 2] = ' ';
        QTest::newRow("hash mismatch")
            << 200 << "application/xml" << altered << PortableXMLError(Download::hashMismatch);
        // For a document of N bytes the metadata announces N and N - 1 arrive, which is reported
        // as a size mismatch before any hash mismatch.
        QTest::newRow("one byte short")
            << 200 << "application/xml" << portableXML.chopped(1) << PortableXMLError(Download::sizeMismatch);
        QTest::newRow("html") << 200 << "text/html" << portableXML
                              << PortableXMLError(Download::invalidContentType);
        QTest::newRow("redirect") << 302 << "application/xml" << QByteArray()
                                  << PortableXMLError(Download::redirectRejected);
        QTest::newRow("status") << 404 << "application/xml" << QByteArray()
                                << PortableXMLError(ProjectXMLDownloadError::httpStatus(404));
        // N + 2 bytes arrive where N were announced. This has its own error, distinct from the one
        // for a short body.
        QTest::newRow("longer than announced")
            << 200 << "application/xml" << portableXML + "  " << PortableXMLError(Download::responseTooLarge);
    }

    void refusesABadDownload()
    {
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QByteArray, body);
        QFETCH(PortableXMLError, error);
        DevCloudProcess::CannedReply reply;
        reply.status = status;
        reply.headers = {{QStringLiteral("Content-Type"), contentType}};
        // The target is on the service itself, so the redirect is refused as such and not because
        // it leads to another origin.
        if (status == 302)
            reply.headers.append(
                {QStringLiteral("Location"), cloud_->url(QStringLiteral("/auth/me")).toString()});
        reply.body = body;
        // Only the transfer is replaced. The metadata still comes from the service and describes
        // the uploaded document, which is what the canned body is measured against.
        QVERIFY(cloud_->addReply(QStringLiteral("/_transfer/*"), reply, 1));
        QCOMPARE(download(identity_, token_).error(), error);
        // A refused download leaves neither an artifact nor a temporary file.
        QVERIFY(leftovers().isEmpty());
    }

    void downloadsOnlyFromTheAPIsOwnOrigin_data()
    {
        QTest::addColumn<QString>("address");
        // Each row is meant to break one part of the origin: port, scheme or host.
        QTest::newRow("another port") << QStringLiteral("https://127.0.0.1:1/_transfer/x");
        QTest::newRow("plain HTTP") << QStringLiteral("http://127.0.0.1/_transfer/x");
        QTest::newRow("another host") << QStringLiteral("https://example.test/_transfer/x");
    }

    void downloadsOnlyFromTheAPIsOwnOrigin()
    {
        QFETCH(QString, address);
        tavlin::test::SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token_.toUtf8());
        // The real reply is the starting point, so its other fields stay valid and the changed
        // address is the only reason to refuse it.
        const auto real = http.get(QUrl(cloud_->rootUrl().toString() + metadataPath_));
        QCOMPARE(real.status, 200);
        QJsonObject metadata = real.object();
        QUrl url(address);
        // The plain HTTP row carries no port. With the service's own port filled in, the port
        // cannot be the reason for the refusal, which leaves the scheme.
        if (address.startsWith(u"http://"))
            url.setPort(cloud_->rootUrl().port());
        // insert() replaces the value already stored under "url".
        metadata.insert(QStringLiteral("url"), url.toString());
        DevCloudProcess::CannedReply reply;
        reply.headers = {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
        reply.body = QJsonDocument(metadata).toJson(QJsonDocument::Compact);
        // Added after the real reply has been fetched; otherwise that request would receive this
        // reply itself.
        QVERIFY(cloud_->addReply(metadataPath_, reply, 1));
        QCOMPARE(download(identity_, token_).error(), PortableXMLError(Download::invalidDownloadURL));
    }

    // The service names its copy of a timeline with a safe name that keeps the dialect's ending,
    // whatever the editor called the file, so the client's own rule (no white space, no path)
    // accepts it and the copy can be checked and downloaded.
    void namesTheCopySafely_data()
    {
        QTest::addColumn<QString>("uploaded");
        QTest::addColumn<QByteArray>("document");
        // Each run of white space becomes one underscore, and white space before the ending is
        // dropped: "Interview  take 2 .fcpxml" gives "Interview_take_2.fcpxml". Letters outside
        // ASCII and apostrophes stay as they are.
        QTest::addColumn<QString>("named");

        QTest::newRow("space") << QStringLiteral("Day 2.fcpxml") << portableXML
                               << QStringLiteral("Day_2.fcpxml");
        QTest::newRow("Cyrillic") << QStringLiteral("Съёмка день 2.fcpxml") << portableXML
                                  << QStringLiteral("Съёмка_день_2.fcpxml");
        QTest::newRow("apostrophe") << QStringLiteral("Editor's cut.fcpxml") << portableXML
                                    << QStringLiteral("Editor's_cut.fcpxml");
        // A bundle goes up under its own name with the ".fcpxml" ending.
        QTest::newRow("bundle") << QStringLiteral("Interview  take 2 .fcpxml") << portableXML
                                << QStringLiteral("Interview_take_2.fcpxml");
        // The other dialect keeps its ".xml" ending; it is not renamed to ".fcpxml".
        QTest::newRow("interchange XML")
            << QStringLiteral("Day 2.xml") << QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<xmeml version="4"><sequence><name>Day 2</name><rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>
<media><audio><track>
<clipitem id="c1"><name>one.wav</name><start>0</start><end>50</end><in>10</in><out>60</out></clipitem>
</track></audio></media></sequence></xmeml>)")
            << QStringLiteral("Day_2.xml");
    }

    void namesTheCopySafely()
    {
        QFETCH(QString, uploaded);
        QFETCH(QByteArray, document);
        QFETCH(QString, named);
        const QByteArray token = token_.toUtf8();
        const QString project = cloud_->createProject(token, QStringLiteral("Named"));
        const QString file =
            cloud_->uploadFile(token, project, uploaded, QStringLiteral("application/xml"), document);
        QVERIFY(!file.isEmpty());
        // Read directly first, so that a wrong name shows up as a comparison of names and not just
        // as a failed availability check.
        const QJsonObject reply = portableDetails(token, project, file);
        QCOMPARE(reply.value(QStringLiteral("filename")).toString(), named);
        const PortableXMLIdentity identity = identityOf(project, file, reply);
        // The coordinator reads the metadata again and applies its own checks, so success means
        // that the client accepts the name the service chose.
        const auto available = QCoro::waitFor(coordinator().checkAvailability(identity, token_, {}));
        QVERIFY2(available, qPrintable(portableXMLFailureLogCode(available.error())));
    }
};

TAVLIN_TEST(PortableXMLDownloadCoordinatorTest)

} // namespace portable_xml_download_coordinator_test

#include "PortableXMLDownloadCoordinatorTest.moc"
