/*
 * Runs the project XML upload coordinator against a real local service process over TLS and checks
 * what it returns, what it leaves in the receipt store and what the service holds afterwards. One
 * service and one access token serve the whole class, while each test gets its own temporary
 * folder, receipt store, operation gate, coordinator and cloud project. Tests build a request,
 * pass it through the coordinator and steer the service with injected faults or canned replies. A
 * run that succeeds while the requests it should not need are set to fail proves that it did not
 * need them. Faults stay in force across runs until their count is used up or the cleanup after
 * the test removes them.
 */
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/UploadOperations.h"
#include "media/PresignedUploadTransport.h"
#include "media/ProjectXMLUpload.h"
#include "media/ProjectXMLUploadOperationGate.h"
#include "media/ProjectXMLUploadReceiptStore.h"

#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace project_xml_upload_coordinator_test {

using namespace tavlin;

using tavlin::test::DevCloudClient;
using tavlin::test::DevCloudProcess;

namespace {

using Coordinator = ProjectXMLUploadCoordinator;
using Outcome = Coordinator::Outcome;
using Result = std::expected<Outcome, ProjectXMLUploadError>;

// Has the form of a valid digest, 64 lower-case hex digits, but belongs to no data. The malformed
// rows derive from it: upper case breaks the case rule and the first 63 characters break the
// length rule.
const QString inputDigest = QString(64, u'd');

// The name is the only part that varies, so two names give two byte sequences and two digests, and
// the same name gives identical bytes again. It goes in unescaped and must hold no XML special
// characters.
QByteArray timeline(const QString &name)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fcpxml version=\"1.10\"><library><event>"
               "<project name=\"%1\"/></event></library></fcpxml>\n")
        .arg(name)
        .toUtf8();
}

QString sha256(const QByteArray &data)
{
    // toHex() gives lower-case digits, the form in which the receipts are compared here.
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

} // namespace

// Fixture and tests in one object. The private helpers build requests and read state back; the
// private slots are what Qt Test runs, with init() and cleanup() around each test and each data
// row.
class ProjectXMLUploadCoordinatorTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    // Shared by the API client and the upload transport, and kept for all tests, whereas the
    // objects built on it are made anew in init().
    std::shared_ptr<NetworkSession> network_;
    QByteArray token_;
    // A new folder for each test, so no receipt file is carried over from one test to the next.
    std::unique_ptr<QTemporaryDir> root_;
    std::shared_ptr<FileProjectXMLUploadReceiptStore> store_;
    // The same gate object the coordinator holds, which lets the tests see whether a project's
    // turn is still taken.
    std::shared_ptr<ProjectXMLUploadOperationGate> gate_;
    std::unique_ptr<Coordinator> coordinator_;
    QUuid project_;
    QList<qint64> sleeps_; // the attempts after which the coordinator waited to confirm again

    // Builds a schema-1 request: it carries no input digest, and its receipt is tied to the
    // SHA-256 of the uploaded bytes.
    Coordinator::Request request(const QByteArray &data,
                                 const QString &filename = QStringLiteral("Cut.fcpxml")) const
    {
        Coordinator::Request r;
        r.data = data;
        r.filename = filename;
        r.projectID = project_;
        r.token = QString::fromUtf8(token_);
        return r;
    }

    // Builds a schema-2 request. The input digest is the same whatever the data, so two of these
    // with different bytes still count as the same input, which the receipt reuse test relies on.
    Coordinator::Request verified(const QByteArray &data) const
    {
        Coordinator::Request r = request(data);
        r.inputSHA256 = inputDigest;
        r.requiresVerifiedReceipt = true;
        // The callback holds its own copy of the coordinator, so it does not depend on
        // coordinator_ staying in place. A failed save is passed on as an upload error instead of
        // being dropped.
        r.persistReceipt =
            [coordinator = *coordinator_](
                ProjectXMLUploadReceipt receipt) -> std::expected<void, ProjectXMLUploadError> {
            if (auto saved = coordinator.saveAndVerify(receipt); !saved)
                return std::unexpected(ProjectXMLUploadError(saved.error()));
            return {};
        };
        return r;
    }

    // Runs one upload to its end and then waits until the gate is free, so that the next run in a
    // test does not start while the last turn is still being given back.
    Result run(Coordinator::Request r)
    {
        Result result = QCoro::waitFor(coordinator_->upload(std::move(r), {}));
        // The turn is given back by a task of its own.
        [&] { QTRY_VERIFY(!gate_->isHeld(project_)); }();
        return result;
    }

    // Returns the raw bytes, so a comparison also notices a rewrite that changes only the form of
    // the receipt. A file that cannot be opened gives an empty array.
    QByteArray receiptFile() const
    {
        QFile file(store_->receiptFilePath(project_));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Both value() calls need something to be there: a store that can be read and a receipt for
    // the project. Tests that expect neither compare coordinator_->storedReceipt() itself.
    ProjectXMLUploadReceipt storedReceipt() const
    {
        return coordinator_->storedReceipt(project_).value().value();
    }

    // Blocks both the API and the transfer of bytes. A run that still succeeds after this was
    // answered from the local receipt alone.
    void failEveryRequest() const
    {
        QVERIFY(cloud_->addFault(QStringLiteral("/api/*"), QStringLiteral("500")));
        QVERIFY(cloud_->addFault(QStringLiteral("/_transfer/*"), QStringLiteral("500")));
    }

    // Every file the service holds for the project, reserved ones included.
    QJsonArray projectFiles() const
    {
        // Asks through a client of its own, so that looking at the service does not involve the
        // coordinator or its transports.
        tavlin::test::SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token_);
        return http
            .get(cloud_->url(
                QStringLiteral("/projects/%1/files").arg(project_.toString(QUuid::WithoutBraces))))
            .array();
    }

    // The service's own record of an uploaded file, to be served with changes as a confirmation.
    QJsonObject fileRecord(QUuid fileID) const
    {
        for (const auto &file : projectFiles())
            if (QUuid(file.toObject().value(QStringLiteral("id")).toString()) == fileID)
                return file.toObject();
        // An id the service does not list gives an empty object, so callers check for that before
        // building a reply on it.
        return {};
    }

    void serveConfirmation(const QJsonObject &record) const
    {
        DevCloudProcess::CannedReply reply;
        reply.headers = {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
        reply.body = QJsonDocument(record).toJson(QJsonDocument::Compact);
        // The count of 1 makes the reply serve a single confirmation; a later run needs another
        // call.
        QVERIFY(cloud_->addReply(QStringLiteral("/api/projects/*/files/*/confirm"), reply, 1));
    }

private slots:
    // Starts the service once for the class. A failure here keeps the tests from running, so they
    // can take the token and session as given.
    void initTestCase()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        network_ = DevCloudClient::session(*cloud_);
        token_ = cloud_->accessToken();
        QVERIFY(!token_.isEmpty());
    }

    void init()
    {
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        store_ = std::make_shared<FileProjectXMLUploadReceiptStore>(root_->path());
        gate_ = std::make_shared<ProjectXMLUploadOperationGate>();
        APIClient client;
        client.baseURL = cloud_->baseUrl();
        client.transport = std::make_shared<URLSessionTransport>(network_);
        // The wait passed in returns at once, so repeated transfers cost the tests no real time.
        auto transport = std::make_shared<URLSessionPresignedAudioTransport>(
            network_, 3, [](qint64, std::stop_token) -> QCoro::Task<Cancellable<void>> { co_return {}; });
        sleeps_.clear();
        // Allows three attempts and records a wait instead of sleeping. With every attempt
        // failing, sleeps_ ends as 1, 2: there is no wait after the third, because nothing follows
        // it.
        ConfirmationRetryPolicy retry{
            3, [this](qint64 attempt, std::stop_token) -> QCoro::Task<Cancellable<void>> {
                sleeps_.append(attempt);
                co_return {};
            }};
        coordinator_ = std::make_unique<Coordinator>(std::make_shared<LiveProjectFileUploadAPI>(client),
                                                     transport, store_, gate_, std::move(retry));
        // A new project for each test keeps the file counts exact, since the service itself lives
        // on with the files of earlier tests.
        project_ = QUuid(cloud_->createProject(token_, QStringLiteral("Upload")));
        QVERIFY(!project_.isNull());
    }

    void cleanup() { QVERIFY(cloud_->clearFaults()); }

    void uploadsOnceThenReusesTheReceipt()
    {
        const QByteArray data = timeline(QStringLiteral("one"));
        // No receipt is a successful result holding an empty optional, not an error.
        QCOMPARE(coordinator_->storedReceipt(project_),
                 Coordinator::ReceiptResult<std::optional<ProjectXMLUploadReceipt>>());

        // The upper-case extension must be accepted. The later run with the same bytes uses the
        // name Cut.fcpxml and still reuses the receipt, so the file name plays no part in that
        // match.
        const Result first = run(request(data, QStringLiteral("CUT.FCPXML")));
        QVERIFY(first);
        QCOMPARE(first->kind, Outcome::Kind::uploaded);
        QCOMPARE(first->identity.projectID, project_);
        const ProjectXMLUploadReceipt receipt = storedReceipt();
        QCOMPARE(receipt,
                 (ProjectXMLUploadReceipt{1, project_, first->identity.fileID, sha256(data), {}, {}}));
        const QByteArray file = receiptFile();

        // Nothing reaches the service: every request would fail.
        failEveryRequest();
        QCOMPARE(run(request(data)), Result(Outcome::reused(first->identity)));

        // New bytes do not match the receipt, so this run has to turn to the service and fails
        // there. The failure must leave the old receipt file byte for byte as it was.
        const Result changed = run(request(timeline(QStringLiteral("two"))));
        QVERIFY(!changed);
        QVERIFY(changed.error().apiError());
        QCOMPARE(receiptFile(), file);
    }

    void refusesMalformedRequests_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<std::optional<QString>>("input"); // a schema-2 run when present

        const QByteArray data = timeline(QStringLiteral("refused"));
        QTest::newRow("fcpxmld") << QStringLiteral("Cut.fcpxmld") << data << true << std::optional<QString>();
        QTest::newRow("slash") << QStringLiteral("a/Cut.xml") << data << true << std::optional<QString>();
        QTest::newRow("backslash") << QStringLiteral("a\\Cut.xml") << data << true
                                   << std::optional<QString>();
        QTest::newRow("trailing slash")
            << QStringLiteral("Cut.xml/") << data << true << std::optional<QString>();
        QTest::newRow("empty name") << QString() << data << true << std::optional<QString>();
        QTest::newRow("no extension") << QStringLiteral("Cut") << data << true << std::optional<QString>();
        QTest::newRow("empty data") << QStringLiteral("Cut.xml") << QByteArray() << true
                                    << std::optional<QString>();
        QTest::newRow("empty token") << QStringLiteral("Cut.xml") << data << false
                                     << std::optional<QString>();
        QTest::newRow("upper-case input digest")
            << QStringLiteral("Cut.xml") << data << true << std::optional(inputDigest.toUpper());
        QTest::newRow("short input digest")
            << QStringLiteral("Cut.xml") << data << true << std::optional(inputDigest.left(63));
        QTest::newRow("no input digest")
            << QStringLiteral("Cut.xml") << data << true << std::optional(QString());
    }

    // Each row spoils one part of an otherwise usable request and expects a validation error
    // before the gate or the store is touched.
    void refusesMalformedRequests()
    {
        QFETCH(QString, filename);
        QFETCH(QByteArray, data);
        QFETCH(bool, withToken);
        QFETCH(std::optional<QString>, input);
        Coordinator::Request r = request(data, filename);
        if (!withToken)
            r.token.clear();
        // An absent optional leaves the request at schema 1. A present but empty string asks for a
        // verified receipt and leaves the input digest unset, which is a case of its own.
        if (input) {
            r.requiresVerifiedReceipt = true;
            if (!input->isEmpty())
                r.inputSHA256 = input;
        }
        QVERIFY(gate_->isHeld(project_) == false);
        // Calls upload() directly, because run() would wait for the gate to become free and so
        // hide a turn that was still held when the refusal came back.
        const Result result = QCoro::waitFor(coordinator_->upload(std::move(r), {}));
        QCOMPARE(result, Result(std::unexpected(ProjectXMLUploadError(APIError::validation))));
        QVERIFY(!gate_->isHeld(project_));
        QVERIFY(!QFileInfo::exists(root_->filePath(QStringLiteral("Tavlin")))); // not even a probe
    }

    // A schema-2 receipt is reused by input digest, cloud file id and storage digest together, not
    // by the bytes in the request. The requests below change one of these at a time, with the
    // service failing throughout.
    void verifiedReceiptsBindInputAndStorage()
    {
        const QByteArray data = timeline(QStringLiteral("verified"));
        const Result first = run(verified(data));
        QVERIFY(first);
        QCOMPARE(first->kind, Outcome::Kind::uploaded);
        const ProjectXMLUploadReceipt receipt = storedReceipt();
        QCOMPARE(receipt.schemaVersion, std::int64_t(2));
        QCOMPARE(receipt.inputSHA256, std::optional(inputDigest));
        QCOMPARE(receipt.serverStorageSHA256, std::optional(sha256(data)));
        QCOMPARE(receipt.fileID, first->identity.fileID);

        failEveryRequest();
        int checks = 0;
        // Other bytes, the same input and the same cloud file: the receipt proves the upload.
        Coordinator::Request same = verified(timeline(QStringLiteral("other bytes")));
        same.currentFileID = receipt.fileID;
        // The receipt holds the digest in lower case, so a match here shows that letter case does
        // not matter in this comparison.
        same.currentStorageSHA256 = receipt.serverStorageSHA256->toUpper();
        same.isStillCurrent = [&checks] {
            ++checks;
            return true;
        };
        QCOMPARE(run(same), Result(Outcome::reused(first->identity)));
        QCOMPARE(checks, 1);

        // Everything else still matches, but the caller no longer stands by the state it passed
        // in. The run must end as cancelled and not hand out the receipt.
        same.isStillCurrent = [] { return false; };
        QVERIFY(run(same).error().isCancelled());

        // Same bytes, same input and same file id, but no current storage digest. Without it the
        // receipt proves nothing, so the run goes on to an upload.
        Coordinator::Request noStorage = verified(data);
        noStorage.currentFileID = receipt.fileID;
        QVERIFY(run(noStorage).error().apiError()); // went to the service

        Coordinator::Request otherFile = same;
        otherFile.currentFileID = QUuid::createUuid();
        QVERIFY(run(otherFile).error().apiError());

        // A schema-1 run never takes a schema-2 receipt, even for the very same bytes.
        QVERIFY(run(request(data)).error().apiError());
        QCOMPARE(storedReceipt(), receipt);
    }

    void invalidReceiptIsReplaced()
    {
        // Comes before the file is opened because QFile::open() creates no missing folders.
        QVERIFY(store_->checkWritable(project_));
        QFile file(store_->receiptFilePath(project_));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Owner-only access is needed for the test to reach the parsing step. A receipt file that
        // others may read is refused as a persistence failure, as the next test shows.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        file.write("{\"project_id\":");
        file.close();

        // Has to be set before the run. Qt Test also fails the test if the message never appears,
        // so this line checks that the broken receipt was noticed.
        QTest::ignoreMessage(QtInfoMsg, "project XML upload receipt data is invalid");
        const QByteArray data = timeline(QStringLiteral("replaced"));
        const Result result = run(request(data));
        QVERIFY(result);
        QCOMPARE(storedReceipt().sha256, sha256(data));
    }

    void unreadableReceiptStopsBeforeTheService()
    {
        QVERIFY(store_->save({1, project_, QUuid::createUuid(), QString(64, u'a'), {}, {}}));
        // The contents stay valid; only read access for others is added. Unlike broken contents,
        // which are replaced, this stops the run with a store error and the receipt is not treated
        // as absent.
        QVERIFY(QFile::setPermissions(store_->receiptFilePath(project_),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        QCOMPARE(run(request(timeline(QStringLiteral("x")))),
                 Result(std::unexpected(
                     ProjectXMLUploadError(ProjectXMLUploadReceiptStoreError::persistenceFailed))));
        QCOMPARE(coordinator_->storedReceipt(project_),
                 Coordinator::ReceiptResult<std::optional<ProjectXMLUploadReceipt>>(
                     std::unexpected(ProjectXMLUploadReceiptStoreError::persistenceFailed)));
    }

    // Feeds the coordinator well-formed replies that it must not act on, one at the reservation
    // and the rest at the confirmation. After each refusal at the confirmation the receipt of the
    // first upload must be unchanged.
    void refusesUnacceptableReplies()
    {
        const QByteArray data = timeline(QStringLiteral("replies"));
        const Result first = run(request(data));
        QVERIFY(first);
        const QByteArray stored = receiptFile();
        const QJsonObject record = fileRecord(first->identity.fileID);
        QVERIFY(!record.isEmpty());

        // A reservation that succeeds in every way except that its upload address is plain http,
        // which must be refused as an invalid response.
        DevCloudProcess::CannedReply plainHTTP;
        plainHTTP.status = 201;
        plainHTTP.headers = {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
        plainHTTP.body =
            QJsonDocument(
                QJsonObject{{QStringLiteral("file_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                            {QStringLiteral("upload_url"), QStringLiteral("http://127.0.0.1/x")}})
                .toJson(QJsonDocument::Compact);
        QVERIFY(cloud_->addReply(QStringLiteral("/api/projects/*/files/upload"), plainHTTP, 1));
        // Bytes that differ from the stored receipt; with the first bytes the run would be
        // answered locally and never see the canned replies.
        const QByteArray changed = timeline(QStringLiteral("changed"));
        QCOMPARE(run(request(changed)),
                 Result(std::unexpected(ProjectXMLUploadError(APIError::invalidResponse))));

        // The deduplicated replies name the first file, not the one just reserved.
        QJsonObject deduplicated = record;
        deduplicated.insert(QStringLiteral("deduplicated"), true);
        // The service's own word is "completed". A different case and a shorter form are both
        // refused, so the status is matched exactly.
        for (const QString &status : {QStringLiteral("Completed"), QStringLiteral("complete")}) {
            QJsonObject otherWord = deduplicated;
            otherWord.insert(QStringLiteral("status"), status);
            serveConfirmation(otherWord);
            QCOMPARE(run(request(changed)),
                     Result(std::unexpected(ProjectXMLUploadError(APIError::invalidResponse))));
            QCOMPARE(receiptFile(), stored);
        }

        QJsonObject noStorage = deduplicated;
        // The key stays in the reply with a JSON null as its value. A schema-2 run needs the
        // storage digest for its receipt and refuses this reply; the schema-1 run below has no use
        // for it and accepts the same reply.
        noStorage.insert(QStringLiteral("storage_sha256"), QJsonValue());
        serveConfirmation(noStorage);
        QCOMPARE(run(verified(changed)),
                 Result(std::unexpected(ProjectXMLUploadError(APIError::invalidResponse))));
        QCOMPARE(receiptFile(), stored);

        serveConfirmation(noStorage);
        // The result and the receipt take the file id named by the confirmation, so the new bytes
        // end up recorded against the first file and not against the one reserved in this run.
        QCOMPARE(run(request(changed)), Result(Outcome::uploaded(first->identity)));
        QCOMPARE(storedReceipt(),
                 (ProjectXMLUploadReceipt{1, project_, first->identity.fileID, sha256(changed), {}, {}}));
    }

    // A confirmation is idempotent: one the service could not answer is sent again, and one still
    // unanswered after the last attempt is left pending, for the next run of the same bytes to
    // confirm without a second reservation or upload.
    void confirmationRetriesAndPendingConfirmations_data()
    {
        QTest::addColumn<QString>("action");
        // How many confirmations the fault hits. With three attempts allowed, 2 leaves the last
        // one to succeed, while 3 uses them all up and is then spent, so the later resumed run
        // reaches the working service.
        QTest::addColumn<int>("times");
        QTest::addColumn<bool>("confirmed");
        // The expected waits, one after each failed attempt that is followed by another.
        QTest::addColumn<QList<qint64>>("sleeps");
        QTest::addColumn<bool>("pending");
        QTest::newRow("unavailable twice")
            << QStringLiteral("503") << 2 << true << QList<qint64>{1, 2} << false;
        QTest::newRow("rate limited once") << QStringLiteral("429") << 1 << true << QList<qint64>{1} << false;
        QTest::newRow("server fault on every attempt")
            << QStringLiteral("500") << 3 << false << QList<qint64>{1, 2} << true;
        QTest::newRow("connection dropped on every attempt")
            << QStringLiteral("drop") << 3 << false << QList<qint64>{1, 2} << true;
        // The service confirmed each time but no reply came back.
        QTest::newRow("applied, reply lost on every attempt")
            << QStringLiteral("applied-drop") << 3 << false << QList<qint64>{1, 2} << true;
        // A definite answer from the service ends the run at the first attempt, and nothing is
        // left pending because sending the confirmation again would not help.
        QTest::newRow("refusal not retried")
            << QStringLiteral("422") << 1 << false << QList<qint64>{} << false;
        QTest::newRow("not found not retried")
            << QStringLiteral("404") << 1 << false << QList<qint64>{} << false;
    }

    void confirmationRetriesAndPendingConfirmations()
    {
        QFETCH(QString, action);
        QFETCH(int, times);
        QFETCH(bool, confirmed);
        QFETCH(QList<qint64>, sleeps);
        QFETCH(bool, pending);
        const QByteArray data = timeline(QStringLiteral("confirm ") + action);
        QVERIFY(cloud_->addFault(QStringLiteral("POST /api/projects/*/files/*/confirm"), action, times));

        const Result first = run(verified(data));
        QCOMPARE(sleeps_, sleeps);
        // However many confirmations were sent, they all belong to one reserved file.
        QCOMPARE(projectFiles().size(), 1);
        if (confirmed) {
            QVERIFY(first);
            QCOMPARE(first->kind, Outcome::Kind::uploaded);
            QCOMPARE(storedReceipt().fileID, first->identity.fileID);
            return;
        }
        QVERIFY(!first);
        QVERIFY(first.error().apiError());
        QCOMPARE(coordinator_->storedReceipt(project_),
                 Coordinator::ReceiptResult<std::optional<ProjectXMLUploadReceipt>>());
        QCOMPARE(first.error().pendingConfirmation.has_value(), pending);
        if (!pending)
            return;
        // The pending record must carry all that a later run needs to recognise its own upload:
        // the project, the reserved file, the file name and the digest of the bytes.
        const ProjectXMLPendingConfirmation left = *first.error().pendingConfirmation;
        const QUuid reserved =
            QUuid(projectFiles().first().toObject().value(QStringLiteral("id")).toString());
        QCOMPARE(left, (ProjectXMLPendingConfirmation{project_, reserved, QStringLiteral("Cut.fcpxml"),
                                                      sha256(data)}));

        // Another file name or other bytes never take the pending file: those reserve their own.
        for (const bool otherName : {true, false}) {
            Coordinator::Request other =
                otherName ? verified(data) : verified(timeline(QStringLiteral("other")));
            if (otherName)
                other.filename = QStringLiteral("Other.fcpxml");
            other.pendingConfirmation = left;
            // Lets the reservation through and breaks the transfer, so each of the two runs leaves
            // one more reserved file behind. That makes 1 + 2 = 3 files in the count below.
            QVERIFY(cloud_->addFault(QStringLiteral("/_transfer/*"), QStringLiteral("500"), 1));
            QVERIFY(!run(other));
        }
        QCOMPARE(projectFiles().size(), 3);

        Coordinator::Request again = verified(data);
        again.pendingConfirmation = left;
        // With reservation and transfer both failing, the resumed run can succeed only by
        // confirming the file that is already there. The outcome is still "uploaded", with the
        // reserved id, and the file count stays at 3.
        QVERIFY(cloud_->addFault(QStringLiteral("POST /api/projects/*/files/upload"), QStringLiteral("500")));
        QVERIFY(cloud_->addFault(QStringLiteral("/_transfer/*"), QStringLiteral("500")));
        const Result resumed = run(again);
        QCOMPARE(resumed, Result(Outcome::uploaded({project_, reserved})));
        QCOMPARE(storedReceipt().fileID, reserved);
        QCOMPARE(storedReceipt().serverStorageSHA256, std::optional(sha256(data)));
        QCOMPARE(fileRecord(reserved).value(QStringLiteral("status")).toString(),
                 QStringLiteral("completed"));
        QCOMPARE(projectFiles().size(), 3);
    }

    // Two uploads of the same bytes are under way before either is awaited. The gate makes the
    // second wait for the first, so it finds the receipt just written and reuses it instead of
    // uploading again.
    void runsOfOneProjectTakeTurns()
    {
        const QByteArray data = timeline(QStringLiteral("together"));
        auto first = coordinator_->upload(request(data), {});
        auto second = coordinator_->upload(request(data), {});
        const Result a = QCoro::waitFor(std::move(first));
        const Result b = QCoro::waitFor(std::move(second));
        QVERIFY(a);
        QCOMPARE(a->kind, Outcome::Kind::uploaded);
        QCOMPARE(b, Result(Outcome::reused(a->identity)));
        // These uploads bypass run(), so the wait for the gate to be given back is repeated here.
        QTRY_VERIFY(!gate_->isHeld(project_));
    }
};

TAVLIN_TEST(ProjectXMLUploadCoordinatorTest)

} // namespace project_xml_upload_coordinator_test

#include "ProjectXMLUploadCoordinatorTest.moc"
