/*
 * Tests two read operations on a project, its current materials and the list of audio files that
 * can be recovered, through a client whose transport replays scripted replies. JSON replies are
 * built as objects from valid templates, and a test changes or removes one key to break one rule
 * at a time. The fixture's two read helpers queue the body, run the coroutine to its end and
 * return the outcome. Failures are turned into short texts by describe, so tables can state
 * success and error alike as strings.
 */
#include "api/operations/MaterialsOperations.h"

#include "api/RecordTestSupport.h"
#include "api/ScriptedTransport.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace materials_operations_test {

// GCC 12 takes the error variants copied into std::unexpected in these tables for possibly
// uninitialised (a false positive of its variant inlining).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

// These identifiers are repeated as plain text in the JSON templates and expected URLs below, so a
// change here has to be made there as well.
const QUuid projectID = QUuid::fromString(u"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22");
const QUuid otherProjectID = QUuid::fromString(u"7a2d44d9-57c6-4d27-8a1b-64d2c54c6e33");
const QUuid audioID = QUuid::fromString(u"0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11");
const QUuid xmlID = QUuid::fromString(u"1c1e8a73-3c1f-4a63-8e52-7b6e9b8d2f22");
const QUuid contextID = QUuid::fromString(u"2d2f9b84-4d2a-4b74-9f63-8c7fac9e3a33");
// 64 lower-case hexadecimal digits, the one form the reply rules accept. The hash rows derive
// their bad values from it by changing case or length.
const QString hash = u"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"_s;

// Cancellation is tested first, then errors that hold no APIError give "other". Only httpStatus
// keeps its number, so 500 and 201 can be told apart as "httpStatus(500)" and "httpStatus(201)".
QString describe(const APICallError &error)
{
    if (error.isCancelled())
        return u"cancelled"_s;
    const APIError *api = error.apiError();
    if (!api)
        return u"other"_s;
    // There is no default branch, so a compiler with switch warnings on can point out a kind that
    // was added and not handled. The return after the switch covers that case at run time.
    switch (api->kind) {
    case APIError::Kind::httpStatus:
        return u"httpStatus(%1)"_s.arg(api->statusCode);
    case APIError::Kind::unauthorized:
        return u"unauthorized"_s;
    case APIError::Kind::forbidden:
        return u"forbidden"_s;
    case APIError::Kind::rateLimited:
        return u"rateLimited"_s;
    case APIError::Kind::validation:
        return u"validation"_s;
    case APIError::Kind::invalidResponse:
        return u"invalidResponse"_s;
    case APIError::Kind::decoding:
        return u"decoding"_s;
    case APIError::Kind::transport:
        return u"transport"_s;
    case APIError::Kind::contractUnavailable:
        return u"contractUnavailable"_s;
    }
    return u"other"_s;
}

// A complete, valid resolved audio entry. Rows depend on it being accepted unchanged, since
// otherwise a row that breaks one key would not show which rule refused it.
JSONValue::Object audioObject()
{
    return {{"state", "resolved"},
            {"file_id", "0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"},
            {"lifecycle_status", "processing"},
            {"storage_sha256", hash}};
}

// Has a context_id, which the audio entry lacks, and uses the lifecycle text "completed", which
// the mapping test expects to arrive as ready.
JSONValue::Object xmlObject()
{
    return {{"state", "resolved"},
            {"file_id", "1c1e8a73-3c1f-4a63-8e52-7b6e9b8d2f22"},
            {"context_id", "2d2f9b84-4d2a-4b74-9f63-8c7fac9e3a33"},
            {"lifecycle_status", "completed"},
            {"storage_sha256", hash}};
}

// With no arguments this is the valid reply from which the other cases are derived. Passing one or
// both entries replaces them whole, while project and revision stay valid.
JSONValue::Object materialsObject(JSONValue::Object audio = audioObject(),
                                  JSONValue::Object xml = xmlObject())
{
    return {{"project_id", "6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"},
            {"revision", 12},
            {"audio", std::move(audio)},
            {"xml", std::move(xml)}};
}

// The smallest entry: the state alone. Rows add a single key to it to show that an empty material
// may not name a file or context.
JSONValue::Object emptyMaterial()
{
    return {{"state", "empty"}};
}

// A null project means the project being asked for; passing another one makes the file foreign.
// Content type has no default because it decides whether the file qualifies as a candidate.
JSONValue::Object fileObject(const char *id, const char *contentType, const char *project = nullptr)
{
    return {{"id", id},
            {"project_id", project ? project : "6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"},
            {"filename", "interview.m4a"},
            {"content_type", contentType},
            {"size_bytes", 2048},
            {"duration_seconds", 61.5},
            {"content_revision", 1},
            {"status", "completed"},
            {"original_name", "Interview A.m4a"},
            {"created_at", "2026-01-02T03:04:05Z"},
            {"updated_at", "2026-01-02T03:04:05Z"},
            {"resolved_locale", "en"}};
}

// The reply for the file list is a bare JSON array with no object around it; an empty initializer
// list gives an empty array.
QByteArray listOf(std::initializer_list<JSONValue::Object> files)
{
    JSONValue::Array array;
    for (const auto &file : files)
        array.push_back(file);
    return text(JSONValue(std::move(array)));
}

} // namespace

class MaterialsOperationsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTransport> transport_;
    // Shares its transport with transport_, so requests sent by this client, or by a copy of it,
    // show up in transport_->requests.
    APIClient client_;

    // The reply is queued before the coroutine starts, as the scripted transport needs it when the
    // request arrives. Status defaults to 200 so that mapping tests pass only a body.
    APICallOutcome<ProjectCurrentMaterials> readMaterials(const QByteArray &body, int status = 200)
    {
        transport_->reply(status, body);
        return QCoro::waitFor(currentMaterials(client_, projectID, u"tok"_s, {}));
    }

    APICallOutcome<QList<ExistingAudioRecoveryCandidate>> readCandidates(const QByteArray &body)
    {
        transport_->reply(200, body);
        return QCoro::waitFor(existingAudioRecoveryCandidates(client_, projectID, u"tok"_s, {}));
    }

private Q_SLOTS:
    // Runs before each test function and each data row, giving every case an empty request record
    // and an unused script.
    void init()
    {
        transport_ = std::make_shared<ScriptedTransport>();
        client_ = APIClient{QUrl(u"https://api.example.test/api"_s), transport_, nullptr};
    }

    void currentMaterialsRequestAndMapping()
    {
        const auto result = readMaterials(text(materialsObject()));
        QCOMPARE(transport_->requests.size(), 1);
        const HTTPRequest &request = transport_->requests.first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(
            request.url.toString(QUrl::FullyEncoded),
            u"https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22/current-materials"_s);
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
        QVERIFY(request.body.isEmpty());

        QVERIFY(result);
        ProjectCurrentMaterials expected;
        expected.projectID = projectID;
        expected.revision = 12;
        // Filled by position: state, file, lifecycle, hash. The XML entry below has the context
        // identifier between file and lifecycle.
        expected.audio = {CurrentMaterialIdentityState::resolved, audioID, FileLifecycleStatus::processing,
                          hash};
        // The reply said "completed" and the expected value is ready, because both texts map to
        // the same status.
        expected.xml = {CurrentMaterialIdentityState::resolved, xmlID, contextID, FileLifecycleStatus::ready,
                        hash};
        QCOMPARE(*result, expected);
    }

    // Every rule of the mapping; the first broken one refuses the whole reply.
    void currentMaterialsReplyRules_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        // Turns the JSON object into the reply bytes and stores the outcome as text, either "ok"
        // or a result of describe.
        const auto row = [](const char *name, const JSONValue::Object &object, const char *outcome) {
            QTest::newRow(name) << text(object) << QString::fromLatin1(outcome);
        };
        // Replaces one key of the valid audio entry and leaves the XML entry valid, so a refusal
        // can be put down to that key.
        const auto audio = [](const QString &key, JSONValue value) {
            return materialsObject(with(audioObject(), key, std::move(value)));
        };
        const auto audioWithout = [](const QString &key) {
            return materialsObject(without(audioObject(), key));
        };
        const auto xml = [](JSONValue::Object object) {
            return materialsObject(audioObject(), std::move(object));
        };

        row("another project",
            with(materialsObject(), u"project_id"_s, "7a2d44d9-57c6-4d27-8a1b-64d2c54c6e33"),
            "invalidResponse");
        // Zero is the lowest revision accepted; -1 in the next row is already refused.
        row("revision 0", with(materialsObject(), u"revision"_s, 0), "ok");
        row("negative revision", with(materialsObject(), u"revision"_s, -1), "invalidResponse");
        // The hash must be exactly 64 digits in lower case. Capitals are refused and not
        // converted, and 63 and 65 digits test both sides of the length.
        row("upper-case hash", audio(u"storage_sha256"_s, hash.toUpper()), "invalidResponse");
        row("63-digit hash", audio(u"storage_sha256"_s, hash.left(63)), "invalidResponse");
        row("65-digit hash", audio(u"storage_sha256"_s, hash + u"0"_s), "invalidResponse");
        // An empty hash counts as a malformed one. Leaving the key out, as in the next row, is
        // fine because the hash is optional.
        row("empty hash", audio(u"storage_sha256"_s, ""), "invalidResponse");
        row("no hash", audioWithout(u"storage_sha256"_s), "ok");
        row("upper-case XML hash", xml(with(xmlObject(), u"storage_sha256"_s, hash.toUpper())),
            "invalidResponse");
        // State texts match exactly, including case, and an unfamiliar one refuses the reply.
        // Lifecycle texts are treated differently: "archived" in the last row is still accepted.
        row("capitalised state", audio(u"state"_s, "Resolved"), "invalidResponse");
        row("unknown XML state", xml(with(xmlObject(), u"state"_s, "missing")), "invalidResponse");
        row("empty materials", materialsObject(emptyMaterial(), emptyMaterial()), "ok");
        // A resolved audio entry must name its file, as the next row shows, but may leave out its
        // lifecycle.
        row("resolved audio without lifecycle", audioWithout(u"lifecycle_status"_s), "ok");
        row("resolved audio without file", audioWithout(u"file_id"_s), "invalidResponse");
        // Without a resolved file an audio entry may not claim a lifecycle, though a hash alone is
        // tolerated in the row after this one.
        row("unresolved audio with lifecycle",
            materialsObject({{"state", "unresolved"}, {"lifecycle_status", "processing"}}),
            "invalidResponse");
        row("unresolved audio with hash only",
            materialsObject({{"state", "unresolved"}, {"storage_sha256", hash}}), "ok");
        row("empty audio with file",
            materialsObject(with(emptyMaterial(), u"file_id"_s, audioID.toString(QUuid::WithoutBraces))),
            "invalidResponse");
        // Here the XML rules are looser than the audio rules: the same state and lifecycle are
        // refused for audio and accepted for XML.
        row("unresolved XML with lifecycle",
            xml({{"state", "unresolved"}, {"lifecycle_status", "processing"}}), "ok");
        // Resolved XML needs its context identifier as well, and the empty state must not carry
        // one, as the next row shows.
        row("resolved XML without context", xml(without(xmlObject(), u"context_id"_s)), "invalidResponse");
        row("empty XML with context",
            xml(with(emptyMaterial(), u"context_id"_s, "2d2f9b84-4d2a-4b74-9f63-8c7fac9e3a33")),
            "invalidResponse");
        row("unknown lifecycle", audio(u"lifecycle_status"_s, "archived"), "ok");
    }
    void currentMaterialsReplyRules()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        const auto result = readMaterials(body);
        // Success and failure are folded into one string, so a single comparison covers both kinds
        // of row and a mismatch prints the actual error.
        QCOMPARE(result ? u"ok"_s : describe(result.error()), outcome);
    }

    // Matching is exact: no trimming and no change of case, so "Ready" and " ready" give unknown.
    // An unfamiliar text is not an error, which lets the reply around it still be used.
    void lifecycleTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<FileLifecycleStatus>("status");
        using S = FileLifecycleStatus;
        QTest::newRow("pending") << u"pending"_s << S::pending;
        QTest::newRow("uploaded") << u"uploaded"_s << S::uploaded;
        QTest::newRow("processing") << u"processing"_s << S::processing;
        QTest::newRow("ready") << u"ready"_s << S::ready;
        // Two texts share one status, so the original wording can't be recovered from the mapped
        // value.
        QTest::newRow("completed") << u"completed"_s << S::ready;
        QTest::newRow("degraded") << u"degraded"_s << S::degraded;
        QTest::newRow("failed") << u"failed"_s << S::failed;
        QTest::newRow("unknown") << u"unknown"_s << S::unknown;
        QTest::newRow("capitalised") << u"Ready"_s << S::unknown;
        QTest::newRow("empty") << QString() << S::unknown;
        QTest::newRow("padded") << u" ready"_s << S::unknown;
    }
    void lifecycleTexts()
    {
        QFETCH(QString, text);
        QFETCH(FileLifecycleStatus, status);
        QCOMPARE(fileLifecycleStatus(text), status);
    }

    void currentMaterialsFailuresPassThrough_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("500") << 500 << QByteArray("{}") << u"httpStatus(500)"_s;
        QTest::newRow("401") << 401 << QByteArray() << u"unauthorized"_s;
        // The body is valid, but only the expected status is accepted; a different success code is
        // reported as an HTTP error.
        QTest::newRow("201") << 201 << text(materialsObject()) << u"httpStatus(201)"_s;
        // A missing entry fails while decoding, before the mapping rules that give invalidResponse
        // are reached.
        QTest::newRow("missing xml") << 200 << text(without(materialsObject(), u"xml"_s)) << u"decoding"_s;
    }
    void currentMaterialsFailuresPassThrough()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        const auto result = readMaterials(body, status);
        QVERIFY(!result);
        QCOMPARE(describe(result.error()), outcome);
    }

    // Covers both operations with an empty token and then with no base URL. The errors differ,
    // unauthorized against contractUnavailable, so a caller can tell a missing sign-in from a
    // missing configuration.
    void refusalsSendNothing()
    {
        auto result = QCoro::waitFor(currentMaterials(client_, projectID, QString(), {}));
        QCOMPARE(describe(result.error()), u"unauthorized"_s);
        auto candidates = QCoro::waitFor(existingAudioRecoveryCandidates(client_, projectID, QString(), {}));
        QCOMPARE(describe(candidates.error()), u"unauthorized"_s);
        // Only the copy loses its base URL. It still points to the same transport, so the final
        // check on the request list covers all four calls.
        APIClient noBase = client_;
        noBase.baseURL.reset();
        result = QCoro::waitFor(currentMaterials(noBase, projectID, u"tok"_s, {}));
        QCOMPARE(describe(result.error()), u"contractUnavailable"_s);
        candidates = QCoro::waitFor(existingAudioRecoveryCandidates(noBase, projectID, u"tok"_s, {}));
        QCOMPARE(describe(candidates.error()), u"contractUnavailable"_s);
        QVERIFY(transport_->requests.isEmpty());
    }

    void candidatesRequestAndMapping()
    {
        // Three files go in and two come out: the video is left out, while "Audio/MP4" and the
        // bare "audio/" both qualify. The failed status of the third file does not exclude it, and
        // its null original name becomes nullopt.
        const auto result = readCandidates(listOf(
            {fileObject("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11", "Audio/MP4"),
             fileObject("1c1e8a73-3c1f-4a63-8e52-7b6e9b8d2f22", "video/mp4"),
             with(with(fileObject("2d2f9b84-4d2a-4b74-9f63-8c7fac9e3a33", "audio/"), u"status"_s, "failed"),
                  u"original_name"_s, nullptr)}));
        QCOMPARE(transport_->requests.size(), 1);
        const HTTPRequest &request = transport_->requests.first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.url.toString(QUrl::FullyEncoded),
                 u"https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22/files"_s);
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));

        QVERIFY(result);
        // Content type keeps the letter case of the reply even though matching ignores it. Results
        // follow the order of the list, so the third file moves up to second place.
        const QList<ExistingAudioRecoveryCandidate> expected{
            {projectID, audioID, u"interview.m4a"_s, u"Interview A.m4a"_s, u"Audio/MP4"_s, 2048, 61.5,
             u"completed"_s, u"2026-01-02T03:04:05Z"_s},
            {projectID, contextID, u"interview.m4a"_s, std::nullopt, u"audio/"_s, 2048, 61.5, u"failed"_s,
             u"2026-01-02T03:04:05Z"_s},
        };
        QCOMPARE(*result, expected);
    }

    // A file qualifies when its content type begins with "audio/" in any letter case. The slash is
    // part of the prefix, so "audio" alone fails, and nothing is trimmed, so a leading space fails
    // too.
    void candidatesQualifyByContentType_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<bool>("qualifies");
        QTest::newRow("audio/mp4") << u"audio/mp4"_s << true;
        QTest::newRow("AUDIO/WAV") << u"AUDIO/WAV"_s << true;
        QTest::newRow("bare audio/") << u"audio/"_s << true;
        QTest::newRow("video") << u"video/quicktime"_s << false;
        QTest::newRow("xml") << u"application/xml"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("audio without slash") << u"audio"_s << false;
        QTest::newRow("leading space") << u" audio/mp4"_s << false;
    }
    void candidatesQualifyByContentType()
    {
        QFETCH(QString, contentType);
        QFETCH(bool, qualifies);
        // The "x" is only a filler; with() overwrites the content type with the value of the row.
        const auto result = readCandidates(listOf(
            {with(fileObject("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11", "x"), u"content_type"_s, contentType)}));
        QVERIFY(result);
        QCOMPARE(result->size(), qualifies ? 1 : 0);
        if (qualifies)
            QCOMPARE(result->first().contentType, contentType);
    }

    // The foreign file is XML and would not qualify as a candidate anyway, yet it refuses the
    // whole list. The project check therefore has to cover every file, not just those left after
    // filtering by content type.
    void candidatesOfAnotherProjectRefuseTheList()
    {
        const auto result =
            readCandidates(listOf({fileObject("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11", "audio/mp4"),
                                   fileObject("1c1e8a73-3c1f-4a63-8e52-7b6e9b8d2f22", "application/xml",
                                              "7a2d44d9-57c6-4d27-8a1b-64d2c54c6e33")}));
        QVERIFY(!result);
        QCOMPARE(describe(result.error()), u"invalidResponse"_s);
    }

    // The same file is listed first and last and must appear twice in the result, at positions 0
    // and 2. The mapping neither sorts nor removes duplicates, so a caller that needs unique files
    // has to do that itself.
    void candidatesKeepOrderAndDuplicates()
    {
        const auto later = fileObject("1c1e8a73-3c1f-4a63-8e52-7b6e9b8d2f22", "audio/wav");
        const auto result = readCandidates(
            listOf({later, fileObject("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11", "audio/mp4"), later}));
        QVERIFY(result);
        QCOMPARE(result->size(), 3);
        QCOMPARE(result->at(0).fileID, xmlID);
        QCOMPARE(result->at(1).fileID, audioID);
        QCOMPARE(result->at(2).fileID, xmlID);
        // Clears the old script before the second call in this test. An empty list is then
        // expected to be a success with no candidates, not an error.
        transport_->outcomes.clear();
        QVERIFY(readCandidates(listOf({}))->isEmpty());
    }

    // The status is shown; a text the server-text guard refuses is shown as "unknown".
    void candidateStatusIsMadeSafe()
    {
        // The unsuitable status replaces only the shown text: the file stays in the list as a
        // candidate, and the reply as a whole is still accepted.
        const auto result =
            readCandidates(listOf({with(fileObject("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11", "audio/mp4"),
                                        u"status"_s, "see https://evil.example/x")}));
        QVERIFY(result);
        QCOMPARE(result->first().status, u"unknown"_s);
    }
};

TAVLIN_TEST(MaterialsOperationsTest)

} // namespace materials_operations_test

#include "MaterialsOperationsTest.moc"
