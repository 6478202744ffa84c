/*
 * Checks how a workspace summary becomes the set of approved versions that scenario generation is
 * pinned to, and what holds those pins back. Fixture builders produce a fully approved summary,
 * and each test changes one part of it before queuing it as a reply. A second reply with the
 * current materials matters only if the store holds a review receipt, so the number of recorded
 * requests shows which path was taken. Outcomes are turned into short strings, which lets one
 * table cover readiness states, API errors and store errors alike.
 */
#include "api/operations/WorkspaceOperations.h"

#include "api/RecordTestSupport.h"
#include "api/ScriptedTransport.h"
#include "content/InMemoryAudioTranscriptReviewReceiptStore.h"
#include "content/UnavailableAudioTranscriptReviewReceiptStore.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace workspace_operations_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

// Several of these ids appear again as plain text in the JSON builders below. The two spellings
// have to be changed together, or the comparisons with the decoded values fail.
const QUuid projectID = QUuid::fromString(u"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22");
const QUuid otherProjectID = QUuid::fromString(u"7a2d44d9-57c6-4d27-8a1b-64d2c54c6e33");
const QUuid audioID = QUuid::fromString(u"0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11");
const QUuid otherFileID = QUuid::fromString(u"1c1e8a73-3c1f-4a63-8e52-7b6e9b8d2f22");
const QUuid receiptID = QUuid::fromString(u"2d2f9b84-4d2a-4b74-9f63-8c7fac9e3a33");
const QUuid runID = QUuid::fromString(u"c0ffee00-1234-4abc-9def-0123456789ab");
const QUuid selectsID = QUuid::fromString(u"66666666-7777-4888-9999-aaaaaaaaaaaa");
const QUuid transcriptID = QUuid::fromString(u"bbbbbbbb-cccc-4ddd-8eee-ffffffffffff");

// Cancellation is looked at first, then whether the error is an API error at all. Only the kinds
// these tests expect have a text of their own; another kind shows up as "api error" and fails the
// comparison.
QString describe(const APICallError &error)
{
    if (error.isCancelled())
        return u"cancelled"_s;
    const APIError *api = error.apiError();
    if (!api)
        return u"other"_s;
    switch (api->kind) {
    case APIError::Kind::httpStatus:
        return u"httpStatus(%1)"_s.arg(api->statusCode);
    case APIError::Kind::unauthorized:
        return u"unauthorized"_s;
    case APIError::Kind::invalidResponse:
        return u"invalidResponse"_s;
    case APIError::Kind::decoding:
        return u"decoding"_s;
    case APIError::Kind::contractUnavailable:
        return u"contractUnavailable"_s;
    default:
        return u"api error"_s;
    }
}

// Reads pins only for the available kind and blocker only for the disabled one, as those are the
// kinds that come with the value. The revision is part of the text, so "available(3)" also proves
// that the number was carried over from the summary.
QString describe(const ScenarioGenerationPinReadiness &readiness)
{
    using K = ScenarioGenerationPinReadiness::Kind;
    using B = ScenarioGenerationServiceBlocker;
    switch (readiness.kind) {
    case K::available:
        return u"available(%1)"_s.arg(readiness.pins->projectTranscriptRevision);
    case K::missingApprovedSyncRun:
        return u"missingApprovedSyncRun"_s;
    case K::missingApprovedAudioSelects:
        return u"missingApprovedAudioSelects"_s;
    // The inner switch returns for each blocker it lists, and this must stay the last case: an
    // unlisted blocker leaves both switches and reaches the empty string below.
    case K::serviceDisabled:
        switch (*readiness.blocker) {
        case B::approvedVersionCapability:
            return u"serviceDisabled(approvedVersion)"_s;
        case B::resultWriteCapability:
            return u"serviceDisabled(resultWrite)"_s;
        case B::approvedVersionAndResultWriteCapabilities:
            return u"serviceDisabled(both)"_s;
        }
    }
    return {};
}

// A failure is either a call error or a store error. The store error is not detailed here, and the
// test that needs its value reads it directly.
QString describe(const ScenarioGenerationPinsOutcome<ScenarioGenerationPinReadiness> &outcome)
{
    if (outcome)
        return describe(*outcome);
    if (const auto *call = outcome.error().callError())
        return describe(*call);
    return u"store error"_s;
}

// The defaults enable everything the pins depend on, so a test names just the flag it turns off.
// The flags fixed to false have no bearing on readiness: the complete row is available with them
// off.
JSONValue::Object capabilities(bool pin, bool writes, bool transcriptRead = true, bool selects = true)
{
    return {{"material_read", true},
            {"workspace_jobs_read", true},
            {"sync_lifecycle", true},
            {"sync_exact_result_read", true},
            {"approved_downstream_pin", pin},
            {"audio_selects", selects},
            {"project_transcript_read", transcriptRead},
            {"project_transcript_mutations", false},
            {"audio_select_suggestions", false},
            {"downstream_audio_writes", writes}};
}

// Approval rests on review_state. The approving user and time are null here, and the run still
// counts as approved.
JSONValue::Object syncRun(const char *reviewState = "approved")
{
    return {{"id", "c0ffee00-1234-4abc-9def-0123456789ab"},
            {"review_state", reviewState},
            {"revision_token", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"},
            {"approved_by_user_id", nullptr},
            {"approved_at", nullptr}};
}

JSONValue::Object selects(qint64 revision = 3, bool outdated = false)
{
    return {{"id", "66666666-7777-4888-9999-aaaaaaaaaaaa"},
            {"project_transcript_id", "bbbbbbbb-cccc-4ddd-8eee-ffffffffffff"},
            {"project_transcript_revision", revision},
            {"outdated", outdated}};
}

// The run and the selects are plain JSON values and not objects, so that nullptr can be passed to
// send null for a part that is not approved yet. Without arguments the summary is complete and
// gives available pins at revision 3.
JSONValue::Object summary(JSONValue run = syncRun(), JSONValue chosen = selects(),
                          JSONValue::Object flags = capabilities(true, true))
{
    return {{"project_id", "6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"},
            {"revision", 5},
            {"updated_at", "2026-01-02T03:04:05Z"},
            {"approved_sync_run", std::move(run)},
            {"approved_audio_selects", std::move(chosen)},
            {"capabilities", std::move(flags)}};
}

QByteArray materials(bool withAudio)
{
    // The file_id is added only in the resolved state; an empty audio entry has no such key.
    JSONValue::Object audio{{"state", withAudio ? "resolved" : "empty"}};
    if (withAudio)
        audio.insert_or_assign(u"file_id"_s, "0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11");
    return text(JSONValue::Object{{"project_id", "6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"},
                                  {"revision", 1},
                                  {"audio", audio},
                                  {"xml", JSONValue::Object{{"state", "empty"}}}});
}

// Says which receipt the store starts with. The table needs this marker because the receipts
// themselves are built inside the test.
enum class Receipts { none, otherFile, currentAudio };

} // namespace

class WorkspaceOperationsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTransport> transport_;
    std::shared_ptr<InMemoryAudioTranscriptReviewReceiptStore> store_;
    APIClient client_;

private Q_SLOTS:
    // Runs before each row as well as each test. The client shares the transport and the store
    // with the fixture, so a test that replaces one of them has to assign it to the client too.
    void init()
    {
        transport_ = std::make_shared<ScriptedTransport>();
        store_ = std::make_shared<InMemoryAudioTranscriptReviewReceiptStore>();
        client_ = APIClient{QUrl(u"https://api.example.test/api"_s), transport_, store_};
    }

    void summaryIsReturnedAsSent()
    {
        // The reply names another project than the one requested. The plain summary call passes it
        // on unchanged, while the pins below treat the same mismatch as an invalid response.
        const JSONValue::Object other =
            with(summary(), u"project_id"_s, "7a2d44d9-57c6-4d27-8a1b-64d2c54c6e33");
        transport_->reply(200, text(other));
        const auto result = QCoro::waitFor(workspaceSummary(client_, projectID, u"tok"_s, {}));
        QCOMPARE(transport_->requests.size(), 1);
        const HTTPRequest &request = transport_->requests.first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(
            request.url.toString(QUrl::FullyEncoded),
            u"https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22/workspace/summary"_s);
        QVERIFY(result);
        QCOMPARE(*result, coding::decodeJSON<GeneratedAPI::ProjectWorkspaceSummary>(text(other)).value());
        QCOMPARE(result->projectId, otherProjectID);
    }

    void pinsFromTheSummary_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        const auto row = [](const char *name, const JSONValue::Object &object, const char *outcome) {
            QTest::newRow(name) << text(object) << QString::fromLatin1(outcome);
        };
        // The rows show an order of checks. The project comes first, then the two service
        // capabilities, then whether a run is present, then the remaining flags and the run's
        // state, and last the selects. When two things are wrong, the earlier check decides the
        // outcome.
        row("complete", summary(), "available(3)");
        row("another project", with(summary(), u"project_id"_s, "7a2d44d9-57c6-4d27-8a1b-64d2c54c6e33"),
            "invalidResponse");
        row("pin off, writes on", summary(syncRun(), selects(), capabilities(false, true)),
            "serviceDisabled(approvedVersion)");
        row("both off", summary(syncRun(), selects(), capabilities(false, false)), "serviceDisabled(both)");
        row("writes off", summary(syncRun(), selects(), capabilities(true, false)),
            "serviceDisabled(resultWrite)");
        // Both the capability and the run are missing, and the disabled service is reported:
        // supplying a run would not help while the service is off.
        row("pin off wins over a missing run", summary(nullptr, nullptr, capabilities(false, true)),
            "serviceDisabled(approvedVersion)");
        row("no run, no selects", summary(nullptr, nullptr), "missingApprovedSyncRun");
        // A missing run is reported before the selects are considered, so having selects makes no
        // difference.
        row("no run but selects", summary(nullptr, selects()), "missingApprovedSyncRun");
        row("approved run, no selects", summary(syncRun(), nullptr), "missingApprovedAudioSelects");
        // The state is compared exactly, so "Approved" is not "approved". A run that is present
        // but not approved makes the response invalid instead of counting as missing.
        row("run in another letter case", summary(syncRun("Approved")), "invalidResponse");
        // The selects are missing too, but the unapproved run is noticed first. Otherwise the
        // outcome would be missingApprovedAudioSelects.
        row("run pending, no selects", summary(syncRun("pending"), nullptr), "invalidResponse");
        row("transcript read off", summary(syncRun(), selects(), capabilities(true, true, false)),
            "invalidResponse");
        row("audio selects off", summary(syncRun(), selects(), capabilities(true, true, true, false)),
            "invalidResponse");
        // With the flag on, missing selects would be an ordinary state. With it off, the response
        // is refused before their absence is reported.
        row("selects off without selects", summary(syncRun(), nullptr, capabilities(true, true, true, false)),
            "invalidResponse");
        row("outdated selects", summary(syncRun(), selects(3, true)), "invalidResponse");
        // Transcript revisions start at 1: 0 is refused here and 1 accepted in the next row.
        row("revision 0", summary(syncRun(), selects(0)), "invalidResponse");
        row("revision 1", summary(syncRun(), selects(1)), "available(1)");
    }
    void pinsFromTheSummary()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        transport_->reply(200, body);
        const auto result = QCoro::waitFor(scenarioGenerationPins(client_, projectID, u"tok"_s, {}));
        QCOMPARE(describe(result), outcome);
        // Without a receipt the current materials are never read.
        QCOMPARE(transport_->requests.size(), 1);
    }

    void availablePinsCarryTheApprovedVersions()
    {
        transport_->reply(200, text(summary()));
        const auto result = QCoro::waitFor(scenarioGenerationPins(client_, projectID, u"tok"_s, {}));
        QVERIFY(result);
        // The run id and the selects id come from the two approved objects, while the transcript
        // id and its revision are both taken from the selects.
        QCOMPARE(*result, ScenarioGenerationPinReadiness::available({runID, transcriptID, 3, selectsID}));
    }

    // A review receipt of the current audio file holds the pins back.
    void receiptsGuardThePins_data()
    {
        QTest::addColumn<Receipts>("receipts");
        QTest::addColumn<bool>("currentAudio");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("requests");
        // The last column counts requests: the summary is always fetched, and the materials only
        // when the store has a receipt. A receipt blocks the pins only if its file is the current
        // audio, so the two middle rows make the second request and still end up available.
        QTest::newRow("no receipt") << Receipts::none << true << u"available(3)"_s << 1;
        QTest::newRow("receipt for another file") << Receipts::otherFile << true << u"available(3)"_s << 2;
        QTest::newRow("receipt, no current audio")
            << Receipts::currentAudio << false << u"available(3)"_s << 2;
        QTest::newRow("receipt for the current audio")
            << Receipts::currentAudio << true << u"contractUnavailable"_s << 2;
    }
    void receiptsGuardThePins()
    {
        QFETCH(Receipts, receipts);
        QFETCH(bool, currentAudio);
        QFETCH(QString, outcome);
        QFETCH(int, requests);
        if (receipts != Receipts::none)
            store_ = std::make_shared<InMemoryAudioTranscriptReviewReceiptStore>(
                QList<AudioTranscriptReviewReceipt>{
                    {projectID, receipts == Receipts::otherFile ? otherFileID : audioID, receiptID}});
        // The client kept its own pointer from init(), so a replaced store has to be handed over
        // here.
        client_.transcriptReviewReceiptStore = store_;
        // Replies are consumed in the order they are queued: the summary first, then the
        // materials. Without a receipt the second one is simply left over.
        transport_->reply(200, text(summary()));
        transport_->reply(200, materials(currentAudio));
        const auto result = QCoro::waitFor(scenarioGenerationPins(client_, projectID, u"tok"_s, {}));
        QCOMPARE(describe(result), outcome);
        QCOMPARE(transport_->requests.size(), requests);
        if (requests == 2)
            QVERIFY(transport_->requests.last().url.path().endsWith(u"/current-materials"));
        // Asking for pins only reads the store. The receipt is still there afterwards, even when
        // it belongs to another file or blocks the result.
        QCOMPARE(store_->receipts().size(), receipts == Receipts::none ? 0 : 1);
    }

    void failuresPassThrough()
    {
        // A receipt is needed to reach the second request; without it the 503 below would never be
        // used.
        client_.transcriptReviewReceiptStore = std::make_shared<InMemoryAudioTranscriptReviewReceiptStore>(
            QList<AudioTranscriptReviewReceipt>{{projectID, audioID, receiptID}});
        transport_->reply(200, text(summary()));
        transport_->reply(503, {});
        auto result = QCoro::waitFor(scenarioGenerationPins(client_, projectID, u"tok"_s, {}));
        QCOMPARE(describe(result), u"httpStatus(503)"_s);

        // A new transport drops the earlier requests and any queued replies. It must also be
        // assigned to the client, which still holds the old one.
        transport_ = std::make_shared<ScriptedTransport>();
        client_.transport = transport_;
        client_.transcriptReviewReceiptStore =
            std::make_shared<UnavailableAudioTranscriptReviewReceiptStore>();
        transport_->reply(200, text(summary()));
        result = QCoro::waitFor(scenarioGenerationPins(client_, projectID, u"tok"_s, {}));
        // The store failure comes back as its own kind of error and not as an API error. It must
        // not be taken for an empty store, which would let the pins through. The check for failure
        // stands first because error() needs a failed outcome.
        QVERIFY(!result && result.error().storeError());
        QCOMPARE(*result.error().storeError(), AudioTranscriptReviewReceiptStoreError::unavailable);

        // Forgets the requests of the previous call, so the final check counts only this one. The
        // store is still unavailable, yet the outcome is unauthorized: the empty token is noticed
        // before the store can fail.
        transport_->requests.clear();
        result = QCoro::waitFor(scenarioGenerationPins(client_, projectID, QString(), {}));
        QCOMPARE(describe(result), u"unauthorized"_s);
        QVERIFY(transport_->requests.isEmpty());
    }
};

// Q_OBJECT in a source file needs the generated .moc code included after the class, as done below.
TAVLIN_TEST(WorkspaceOperationsTest)

} // namespace workspace_operations_test

#include "WorkspaceOperationsTest.moc"
