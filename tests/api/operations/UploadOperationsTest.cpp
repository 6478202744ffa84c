/*
 * Runs the upload operations against a scripted transport, so no network is involved: a test
 * queues a canned reply, waits for the coroutine, then checks both the outcome and the request
 * that was recorded. The transport is shared between the fixture and the client, which is how
 * requests made inside an operation become visible here. A reply has to be queued before the call
 * that consumes it. Tables of rows pin down the rules for names, addresses, identity, digests and
 * status words, and refusals are compared as API errors.
 */
#include "api/operations/UploadOperations.h"

#include "api/ScriptedTransport.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace upload_operations_test {

using namespace tavlin;

using tavlin::test::ScriptedTransport;

namespace {

// The ids are written in upper case while the expected URLs below use lower case without braces. A
// URL comparison therefore also proves how an id is formatted in a path.
const QUuid projectID(QStringLiteral("6F1C33C8-46B5-4C16-9F0A-53C1B43B5D22"));
const QUuid fileID(QStringLiteral("0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11"));
const QUuid otherID(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
const QString filesURL =
    QStringLiteral("https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22/files");
// Built from filesURL, so it must stay below it: constants in one source file are initialised from
// top to bottom.
const QString fileURL = filesURL + QStringLiteral("/0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11");
// 64 lower-case hexadecimal digits, the one digest form the project confirmation accepts. The
// rejected rows further down each differ from it in a single respect.
const QString sha = QString(64, u'a');

// QJsonObject keeps its keys sorted and the compact form has no spaces, so bodies built here are
// predictable byte for byte.
QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray reservationJSON(const QString &uploadURL)
{
    return json({{"file_id", fileID.toString(QUuid::WithoutBraces)}, {"upload_url", uploadURL}});
}

// A complete file record with neither storage_sha256 nor deduplicated. Tests add those two
// themselves, so a reply without them shows what the operations do when they are absent.
QJsonObject fileObject(const QUuid &id, const QUuid &project)
{
    return {{"id", id.toString(QUuid::WithoutBraces)},
            {"project_id", project.toString(QUuid::WithoutBraces)},
            {"filename", "cut.xml"},
            {"content_type", "application/xml"},
            {"size_bytes", 12},
            {"duration_seconds", QJsonValue::Null},
            {"content_revision", 1},
            {"status", "complete"},
            {"original_name", QJsonValue::Null},
            {"created_at", "2026-01-01T00:00:00Z"},
            {"updated_at", "2026-01-01T00:00:00Z"},
            {"resolved_locale", "en"}};
}

// The job's own id is otherID, so a check that compared the job id instead of file_id with the
// requested file would fail. The step holds a slash and the error a colon and an equals sign, to
// show that these texts escape the filtering applied to status words.
QByteArray jobJSON(const QUuid &file, const QString &status)
{
    return json({{"id", otherID.toString(QUuid::WithoutBraces)},
                 {"file_id", file.toString(QUuid::WithoutBraces)},
                 {"status", status},
                 {"current_step", "transcribe/x"},
                 {"steps_completed", QJsonValue::Null},
                 {"error", "produced 0 segments: a=b"},
                 {"started_at", QJsonValue::Null},
                 {"completed_at", QJsonValue::Null},
                 {"created_at", "2026-01-01T00:00:00Z"}});
}

// Folds success and errors that are not API errors into nullopt. Comparing the result with an
// expected APIError then fails cleanly in both cases, with no need to check first that the outcome
// is an error. The outcome is tested before error() is called, because a successful one has no
// error to read.
template<class T> std::optional<APIError> apiError(const APICallOutcome<T> &outcome)
{
    if (outcome || !outcome.error().apiError())
        return std::nullopt;
    return *outcome.error().apiError();
}

} // namespace

class UploadOperationsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTransport> transport_;
    // Holds the same transport object as transport_. Replacing transport_ alone would leave the
    // client talking to the old one.
    APIClient client_;

    // Checks the parts common to the JSON requests: method, exact URL, headers and body. It
    // expects exactly one recorded request since init(), so a test that makes a second call has to
    // use it before that call. The token is fixed to "tok", which callers must pass to their
    // operation.
    void verifyJSONRequest(const QByteArray &method, const QString &url, const QByteArray &body)
    {
        // Must come before first(), which needs a non-empty list. A failing QCOMPARE returns from
        // this helper at once, so the reference below is never taken from an empty list.
        QCOMPARE(transport_->requests.size(), 1);
        const HTTPRequest &request = transport_->requests.first();
        QCOMPARE(request.method, method);
        QCOMPARE(request.url.toString(QUrl::FullyEncoded), url);
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
        // A request without a body must carry no Content-Type at all, not an empty one, hence the
        // comparison with nullopt. The confirmation body "{}" is not empty, so it does need the
        // header.
        QCOMPARE(request.header("Content-Type"),
                 body.isEmpty() ? std::nullopt : std::optional<QByteArray>("application/json"));
        QVERIFY(!request.header("X-Expected-Material-Revision"));
        QCOMPARE(request.body, body);
        QVERIFY(transport_->lastUnbounded);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so replies and
    // recorded requests never leak from one row to the next.
    void init()
    {
        transport_ = std::make_shared<ScriptedTransport>();
        client_ = APIClient{QUrl(QStringLiteral("https://api.example.test/api")), transport_, nullptr};
    }

    void reservationSendsTheArgumentsUnchanged()
    {
        // The upload address is on another host than the API, which the reservation must allow.
        transport_->reply(201,
                          reservationJSON(QStringLiteral("https://uploads.example.test/k/cut.xml?sig=1")));
        const auto reservation = QCoro::waitFor(initiateFileUpload<ProjectFileUploadReservation>(
            client_, projectID, QStringLiteral("Cut 1; final.xml"), QStringLiteral("application/xml"), 1,
            QStringLiteral("tok"), {}));
        // The expected keys are in alphabetical order because QJsonObject sorts them, whatever
        // order the operation inserts them in. The name keeps its spaces and semicolon, and the
        // size of 1 is the smallest that passes, since 0 is refused below.
        verifyJSONRequest(
            "POST", filesURL + QStringLiteral("/upload"),
            R"({"content_type":"application/xml","filename":"Cut 1; final.xml","size_bytes":1})");
        QVERIFY(reservation);
        QCOMPARE(reservation->fileID, fileID);
        QCOMPARE(reservation->uploadURL,
                 QUrl(QStringLiteral("https://uploads.example.test/k/cut.xml?sig=1")));
    }

    // Refused before the base URL is even looked at, so a client without one still says validation.
    void reservationRefusesArguments_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<qint64>("size");
        // The name must not be empty and must not contain a slash or backslash in any position,
        // leading, inner or trailing. The name rows share the valid size 10 and the size rows the
        // valid name b.m4a, so each row breaks one rule only.
        QTest::newRow("empty name") << "" << qint64(10);
        QTest::newRow("slash inside") << "a/b.m4a" << qint64(10);
        QTest::newRow("trailing slash") << "b.m4a/" << qint64(10);
        QTest::newRow("only a slash") << "/" << qint64(10);
        QTest::newRow("backslash") << "a\\b.m4a" << qint64(10);
        QTest::newRow("size 0") << "b.m4a" << qint64(0);
        QTest::newRow("negative size") << "b.m4a" << qint64(-1);
    }
    void reservationRefusesArguments()
    {
        QFETCH(QString, filename);
        QFETCH(qint64, size);
        // The address is removed from a copy, which leaves the fixture's client usable. No reply
        // is queued either, because the call must end before it reaches the transport.
        APIClient client = client_;
        client.baseURL.reset();
        const auto result = QCoro::waitFor(initiateFileUpload<AudioUploadReservation>(
            client, projectID, filename, QStringLiteral("audio/mp4"), size, QStringLiteral("tok"), {}));
        QCOMPARE(apiError(result), APIError::validation);
        QVERIFY(transport_->requests.isEmpty());
    }

    // The body is a valid reservation, so the status alone causes the refusal. A 200 is reported
    // as httpStatus(200) and not as an invalid response.
    void reservationAcceptsOnly201()
    {
        transport_->reply(200, reservationJSON(QStringLiteral("https://uploads.example.test/x")));
        const auto result = QCoro::waitFor(initiateFileUpload<AudioUploadReservation>(
            client_, projectID, QStringLiteral("mix.m4a"), QStringLiteral("audio/mp4"), 5,
            QStringLiteral("tok"), {}));
        QCOMPARE(apiError(result), APIError::httpStatus(200));
    }

    // The same rule guards upload reservations and audio download addresses.
    void transferAddressRule_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://uploads.example.test/a/b" << true;
        QTest::newRow("capital scheme, query") << "HTTPS://uploads.example.test/a?X-Sig=1&e=2" << true;
        QTest::newRow("port") << "https://uploads.example.test:8443/a" << true;
        QTest::newRow("http") << "http://uploads.example.test/a" << false;
        QTest::newRow("other scheme") << "ftp://uploads.example.test/a" << false;
        QTest::newRow("no scheme") << "//uploads.example.test/a" << false;
        QTest::newRow("no host") << "https:///a" << false;
        QTest::newRow("opaque") << "https:uploads.example.test" << false;
        QTest::newRow("user") << "https://user@uploads.example.test/a" << false;
        QTest::newRow("empty user") << "https://@uploads.example.test/a" << false;
        QTest::newRow("password") << "https://:pw@uploads.example.test/a" << false;
        QTest::newRow("fragment") << "https://uploads.example.test/a#f" << false;
        QTest::newRow("empty fragment") << "https://uploads.example.test/a#" << false;
        QTest::newRow("unparsable") << "https://uploads example/a" << false;
        QTest::newRow("empty") << "" << false;
    }
    void transferAddressRule()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        // First half: the address arrives as upload_url in a reservation, which needs status 201.
        // The name, type and size are valid, so only the address can decide the outcome.
        transport_->reply(201, reservationJSON(address));
        const auto reservation = QCoro::waitFor(initiateFileUpload<AudioUploadReservation>(
            client_, projectID, QStringLiteral("mix.m4a"), QStringLiteral("audio/mp4"), 5,
            QStringLiteral("tok"), {}));
        QCOMPARE(bool(reservation), accepted);
        if (!accepted)
            QCOMPARE(apiError(reservation), APIError::invalidResponse);

        // Empties the script so that the download call can only receive the reply queued next. The
        // lifetime of 600 seconds is valid, which again leaves the address as the deciding value.
        transport_->outcomes.clear();
        transport_->reply(200, json({{"url", address}, {"expires_in", 600}}));
        const auto download =
            QCoro::waitFor(audioDownloadURL(client_, projectID, fileID, QStringLiteral("tok"), {}));
        QCOMPARE(bool(download), accepted);
        if (accepted)
            QCOMPARE(download->url, QUrl(address));
        else
            QCOMPARE(apiError(download), APIError::invalidResponse);
    }

    void projectConfirmationSendsAnEmptyObject()
    {
        QJsonObject file = fileObject(fileID, projectID);
        file["storage_sha256"] = sha;
        transport_->reply(200, json(file));
        const auto confirmation =
            QCoro::waitFor(confirmFileUpload(client_, projectID, fileID, QStringLiteral("tok"), {}));
        // The project confirmation has nothing to send, yet its body must be the object "{}" and
        // not empty.
        verifyJSONRequest("POST", fileURL + QStringLiteral("/confirm"), "{}");
        QVERIFY(confirmation);
        // The reply has no deduplicated field, and the expected false shows that a missing field
        // is read as not deduplicated.
        QCOMPARE(*confirmation,
                 (ProjectFileUploadConfirmation{projectID, fileID, QStringLiteral("complete"), sha, false}));
    }

    void projectConfirmationReplies_data()
    {
        QTest::addColumn<QUuid>("replyFile");
        QTest::addColumn<QUuid>("replyProject");
        // An undefined value stands for a missing key, which is different from a key holding null.
        // The test body leaves the key out for it.
        QTest::addColumn<QJsonValue>("digest"); // undefined: left out
        QTest::addColumn<bool>("deduplicated");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << fileID << projectID << QJsonValue(sha) << false << true;
        QTest::newRow("no digest") << fileID << projectID << QJsonValue(QJsonValue::Undefined) << false
                                   << true;
        // When the service reports deduplication, the confirmed file may have another id than the
        // requested one. The same id without that flag is refused in the next row.
        QTest::newRow("deduplicated into another file")
            << otherID << projectID << QJsonValue(sha) << true << true;
        QTest::newRow("another file, not deduplicated")
            << otherID << projectID << QJsonValue(sha) << false << false;
        // The project must match in either case: deduplication excuses a different file but never
        // a different project.
        QTest::newRow("another project") << fileID << otherID << QJsonValue(sha) << false << false;
        QTest::newRow("another project, deduplicated")
            << fileID << otherID << QJsonValue(sha) << true << false;
        // A digest may be missing, but one that is present must be exactly 64 lower-case
        // hexadecimal digits. The lengths 63 and 65 sit on both sides of that limit.
        QTest::newRow("upper-case digest")
            << fileID << projectID << QJsonValue(QString(64, u'A')) << false << false;
        QTest::newRow("63 digits") << fileID << projectID << QJsonValue(QString(63, u'a')) << false << false;
        QTest::newRow("65 digits") << fileID << projectID << QJsonValue(QString(65, u'a')) << false << false;
        // 63 digits plus a "g" make the right length of 64, so this row fails on the alphabet
        // alone.
        QTest::newRow("not hexadecimal")
            << fileID << projectID << QJsonValue(QString(63, u'a') + u'g') << false << false;
    }
    void projectConfirmationReplies()
    {
        QFETCH(QUuid, replyFile);
        QFETCH(QUuid, replyProject);
        QFETCH(QJsonValue, digest);
        QFETCH(bool, deduplicated);
        QFETCH(bool, accepted);
        QJsonObject file = fileObject(replyFile, replyProject);
        if (!digest.isUndefined())
            file["storage_sha256"] = digest;
        file["deduplicated"] = deduplicated;
        transport_->reply(200, json(file));
        const auto confirmation =
            QCoro::waitFor(confirmFileUpload(client_, projectID, fileID, QStringLiteral("tok"), {}));
        if (!accepted) {
            QCOMPARE(apiError(confirmation), APIError::invalidResponse);
            return;
        }
        QVERIFY(confirmation);
        // The confirmation reports the id from the reply, not the requested one. In the
        // deduplicated row that is otherID, the file a caller has to use from then on.
        QCOMPARE(confirmation->fileID, replyFile);
        QCOMPARE(confirmation->deduplicated, deduplicated);
        QCOMPARE(confirmation->storageSha256.has_value(), !digest.isUndefined());
    }

    void audioConfirmationBody_data()
    {
        QTest::addColumn<std::optional<double>>("framerate");
        QTest::addColumn<QByteArray>("body");
        // A missing frame rate leaves its key out of the body instead of sending null. A whole
        // rate is written as 25 without a decimal point, and 23.976 keeps its three decimals
        // without rounding noise.
        QTest::newRow("no frame rate") << std::optional<double>() << QByteArray(R"({"language":"multi"})");
        QTest::newRow("whole rate") << std::optional<double>(25)
                                    << QByteArray(R"({"framerate":25,"language":"multi"})");
        QTest::newRow("fractional rate")
            << std::optional<double>(23.976) << QByteArray(R"({"framerate":23.976,"language":"multi"})");
    }
    void audioConfirmationBody()
    {
        QFETCH(std::optional<double>, framerate);
        QFETCH(QByteArray, body);
        QJsonObject file = fileObject(fileID, projectID);
        file["status"] = "processing";
        // Not a valid digest, and still the audio confirmation succeeds, whereas the project
        // confirmation would refuse it. Audio results carry only the file id and the status.
        file["storage_sha256"] = "not checked here";
        transport_->reply(200, json(file));
        // The language and frame rate arguments select the audio overload of confirmFileUpload.
        // The project overload has the same name and takes neither.
        const auto confirmation = QCoro::waitFor(confirmFileUpload(
            client_, projectID, fileID, QStringLiteral("multi"), framerate, QStringLiteral("tok"), {}));
        verifyJSONRequest("POST", fileURL + QStringLiteral("/confirm"), body);
        QVERIFY(confirmation);
        QCOMPARE(*confirmation, (AudioUploadConfirmation{fileID, QStringLiteral("processing")}));
    }

    void audioConfirmationChecksIdentity_data()
    {
        QTest::addColumn<QUuid>("replyFile");
        QTest::addColumn<QUuid>("replyProject");
        QTest::addColumn<bool>("deduplicated");
        QTest::newRow("another project") << fileID << otherID << false;
        QTest::newRow("another file") << otherID << projectID << false;
        // Unlike the project confirmation, the audio one accepts no other file even when the reply
        // says deduplicated.
        QTest::newRow("another file, deduplicated") << otherID << projectID << true;
    }
    void audioConfirmationChecksIdentity()
    {
        QFETCH(QUuid, replyFile);
        QFETCH(QUuid, replyProject);
        QFETCH(bool, deduplicated);
        QJsonObject file = fileObject(replyFile, replyProject);
        file["deduplicated"] = deduplicated;
        transport_->reply(200, json(file));
        const auto confirmation = QCoro::waitFor(confirmFileUpload(
            client_, projectID, fileID, QStringLiteral("en"), 25.0, QStringLiteral("tok"), {}));
        QCOMPARE(apiError(confirmation), APIError::invalidResponse);
    }

    void fileListKeepsTheServiceOrder()
    {
        transport_->reply(200, "[]");
        auto files = QCoro::waitFor(listProjectFiles(client_, projectID, QStringLiteral("tok"), {}));
        verifyJSONRequest("GET", filesURL, {});
        QVERIFY(files && files->isEmpty());

        transport_->outcomes.clear();
        // The first record belongs to another project and is still returned, so the list is not
        // filtered. Its id begins with 3f and the second with 0b, so sorting by id would swap them
        // and fail the checks below.
        transport_->reply(
            200, QJsonDocument(QJsonArray{fileObject(otherID, otherID), fileObject(fileID, projectID)})
                     .toJson(QJsonDocument::Compact));
        files = QCoro::waitFor(listProjectFiles(client_, projectID, QStringLiteral("tok"), {}));
        QVERIFY(files);
        QCOMPARE(files->size(), 2);
        QCOMPARE(files->at(0).id, otherID);
        QCOMPARE(files->at(1).id, fileID);
    }

    void downloadAddressLifetime_data()
    {
        QTest::addColumn<qint64>("expiresIn");
        QTest::addColumn<bool>("accepted");
        // A lifetime must be positive: 0 and -5 are refused, and 1 is the smallest accepted value.
        QTest::newRow("0 s") << qint64(0) << false;
        QTest::newRow("negative") << qint64(-5) << false;
        QTest::newRow("1 s") << qint64(1) << true;
    }
    void downloadAddressLifetime()
    {
        QFETCH(qint64, expiresIn);
        QFETCH(bool, accepted);
        transport_->reply(200,
                          json({{"url", "https://cdn.example.test/a.m4a?s=1"}, {"expires_in", expiresIn}}));
        const auto download =
            QCoro::waitFor(audioDownloadURL(client_, projectID, fileID, QStringLiteral("tok"), {}));
        verifyJSONRequest("GET", fileURL + QStringLiteral("/audio-url"), {});
        if (!accepted) {
            QCOMPARE(apiError(download), APIError::invalidResponse);
            return;
        }
        QCOMPARE(*download, (ProjectAudioDownloadReservation{
                                QUrl(QStringLiteral("https://cdn.example.test/a.m4a?s=1")), expiresIn}));
    }

    void jobStatusWords_data()
    {
        using Kind = JobRunStatus::Kind;
        QTest::addColumn<QString>("word");
        QTest::addColumn<JobRunStatus>("status");
        // The word is trimmed and then matched with regard to case, and both "complete" and
        // "completed" mean completed. An unrecognised word gives the unknown kind and keeps its
        // trimmed text, so " queued " becomes "queued" and "Complete" stays as it is.
        QTest::newRow("complete") << "complete" << JobRunStatus{Kind::completed, {}};
        QTest::newRow("complete, spaced") << "  complete\n" << JobRunStatus{Kind::completed, {}};
        QTest::newRow("completed") << "completed" << JobRunStatus{Kind::completed, {}};
        QTest::newRow("pending") << "pending" << JobRunStatus{Kind::pending, {}};
        QTest::newRow("running") << "running" << JobRunStatus{Kind::running, {}};
        QTest::newRow("degraded") << "degraded" << JobRunStatus{Kind::degraded, {}};
        QTest::newRow("failed") << "failed" << JobRunStatus{Kind::failed, {}};
        QTest::newRow("capitalised") << "Complete" << JobRunStatus{Kind::unknown, QStringLiteral("Complete")};
        QTest::newRow("other word") << " queued " << JobRunStatus{Kind::unknown, QStringLiteral("queued")};
        QTest::newRow("the word unknown")
            << "unknown" << JobRunStatus{Kind::unknown, QStringLiteral("unknown")};
        // From here on the word itself is unfit to keep, through its characters, its content,
        // being empty or its length. The literal text "unknown" replaces it, so the result equals
        // that of the row above.
        QTest::newRow("forbidden character")
            << "done/ok" << JobRunStatus{Kind::unknown, QStringLiteral("unknown")};
        QTest::newRow("credential marker")
            << "token:abc" << JobRunStatus{Kind::unknown, QStringLiteral("unknown")};
        QTest::newRow("empty") << "" << JobRunStatus{Kind::unknown, QStringLiteral("unknown")};
        QTest::newRow("121 characters")
            << QString(121, u'x') << JobRunStatus{Kind::unknown, QStringLiteral("unknown")};
    }
    // A known kind supplies its own word, so its text may stay empty. The unknown kind depends on
    // its text, which must hold something besides whitespace.
    void aJobStatusIsUsableOnlyWithAWord()
    {
        using Kind = JobRunStatus::Kind;
        for (Kind kind : {Kind::pending, Kind::running, Kind::completed, Kind::degraded, Kind::failed})
            QVERIFY(jobStatusWord(JobRunStatus{kind, {}}));
        QVERIFY(jobStatusWord(JobRunStatus{Kind::unknown, QStringLiteral("queued")}));
        QVERIFY(jobStatusWord(JobRunStatus{Kind::unknown, QStringLiteral(" \n x\t")}));
        QVERIFY(!jobStatusWord(JobRunStatus{Kind::unknown, {}}));
        QVERIFY(!jobStatusWord(JobRunStatus{Kind::unknown, QStringLiteral(" \r\n\t ")}));
    }
    void jobStatusWords()
    {
        QFETCH(QString, word);
        QFETCH(JobRunStatus, status);
        // The mapping is checked directly first, then through the API object below. A failure here
        // points to the mapping and not to the request or the decoding.
        QCOMPARE(jobRunStatus(word), status);

        transport_->reply(200, jobJSON(fileID, word));
        LiveAudioProcessingAPI api(client_);
        const auto snapshot = QCoro::waitFor(api.latestJob(projectID, fileID, QStringLiteral("tok"), {}));
        verifyJSONRequest("GET", fileURL + QStringLiteral("/jobs/latest"), {});
        QVERIFY(snapshot);
        // The step and error texts are kept exactly as sent.
        QCOMPARE(*snapshot, (AudioProcessingSnapshot{status, QStringLiteral("transcribe/x"),
                                                     QStringLiteral("produced 0 segments: a=b")}));
    }

    void jobOfAnotherFileIsRefused()
    {
        // The reply is well formed and differs from an accepted one only in its file_id, so the
        // refusal comes from comparing that with the requested file.
        transport_->reply(200, jobJSON(otherID, QStringLiteral("complete")));
        const auto snapshot =
            QCoro::waitFor(latestJob(client_, projectID, fileID, QStringLiteral("tok"), {}));
        QCOMPARE(apiError(snapshot), APIError::invalidResponse);
    }

    void emptyTokenSendsNothing()
    {
        // No reply is queued: an empty token must end each call as unauthorized before any request
        // goes out.
        const auto snapshot = QCoro::waitFor(latestJob(client_, projectID, fileID, QString(), {}));
        QCOMPARE(apiError(snapshot), APIError::unauthorized);
        const auto confirmation =
            QCoro::waitFor(confirmFileUpload(client_, projectID, fileID, QString(), {}));
        QCOMPARE(apiError(confirmation), APIError::unauthorized);
        QVERIFY(transport_->requests.isEmpty());
    }
};

// The .moc include at the end is needed because the Q_OBJECT class is defined in a source file and
// not in a header.
TAVLIN_TEST(UploadOperationsTest)

} // namespace upload_operations_test

#include "UploadOperationsTest.moc"
