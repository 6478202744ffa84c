/*
 * Checks how the preflight, approval and request records are decoded from and encoded to JSON.
 * Builder functions return a well-formed object for each record; the failure table adds, drops or
 * replaces one key at a time, serializes the result and compares the decoder's failure text, where
 * an empty text stands for success. The remaining tests use the coder directly and compare fields
 * with the UUID constants. Those constants repeat ids written as text in the builders and in the
 * expected bytes, so they have to change together.
 */
#include "api/GeneratedAPIApproval.h"

#include "api/RecordTestSupport.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace generated_api_approval_test {

using namespace tavlin;
using namespace tavlin::GeneratedAPI;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

// QUuid compares by value, so this lower-case spelling also equals the upper-case one carried by
// the request JSON.
const QUuid fileID = QUuid::fromString(u"0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11");
const QUuid runID = QUuid::fromString(u"c0ffee00-1234-4abc-9def-0123456789ab");
const QUuid selectsID = QUuid::fromString(u"66666666-7777-4888-9999-aaaaaaaaaaaa");

// The failure code is filled in, so the null and missing cases each have to change it on purpose.
JSONValue::Object preflightObject()
{
    return {{"contract_version", "legacy-audio-generator-v1"},
            {"source_file_id", "0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"},
            {"source_content_revision", 4},
            {"approvable", false},
            {"failure_code", "legacy_audio_transcript_empty"}};
}

JSONValue::Object approvalObject()
{
    return {{"contract_version", "legacy-audio-generator-v1"},
            {"sync_run_id", "c0ffee00-1234-4abc-9def-0123456789ab"},
            {"project_transcript_id", "bbbbbbbb-cccc-4ddd-8eee-ffffffffffff"},
            {"project_transcript_revision", 2},
            {"audio_selects_version_id", "66666666-7777-4888-9999-aaaaaaaaaaaa"},
            {"source_file_id", "0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"},
            {"source_content_revision", 4}};
}

// Both expectations are explicit nulls. The failure table relies on this: the object decodes as it
// stands, while dropping the sync run key is an error.
JSONValue::Object requestObject()
{
    return {{"file_id", "0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11"},
            {"expected_content_revision", 4},
            {"expected_approved_sync_run_id", nullptr},
            {"expected_approved_audio_selects_version_id", nullptr}};
}

// The test compares bytes, so this text fixes the key order (alphabetical), the absence of
// whitespace and the upper-case UUIDs without braces. With (true, false) the selects key comes
// first with null, then the sync run key with its quoted id.
QByteArray expectedRequestJSON(bool withRun, bool withSelects)
{
    // The quotes are part of the value, which lets the missing case insert a bare null instead of
    // the string "null".
    const QByteArray run = withRun ? R"("C0FFEE00-1234-4ABC-9DEF-0123456789AB")" : "null";
    const QByteArray selects = withSelects ? R"("66666666-7777-4888-9999-AAAAAAAAAAAA")" : "null";
    return R"({"expected_approved_audio_selects_version_id":)" + selects +
           R"(,"expected_approved_sync_run_id":)" + run +
           R"(,"expected_content_revision":4,"file_id":"0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11"})";
}

// Picks the decoder by the record name of the table row, so a new record type needs an entry here
// before rows can name it. The table is static and is built on the first call only.
QString failureDecoding(const QString &record, const QByteArray &json)
{
    static const FailureDecoders decoders{
        {u"preflight"_s, &failureOf<PreflightResponse>},
        {u"approval"_s, &failureOf<ApprovalResponse>},
        {u"request"_s, &failureOf<ApprovalRequest>},
    };
    return test::failureDecoding(decoders, record, json);
}

} // namespace

class GeneratedAPIApprovalTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodingFollowsEachFieldsRule_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failure");
        // Serializes the altered object, so the decoder under test starts from bytes and not from
        // a JSONValue.
        const auto row = [](const QString &name, const char *record, const JSONValue &value,
                            QString failure) {
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(record) << text(value) << failure;
        };
        const JSONValue::Object preflight = preflightObject();
        // An empty failure means that decoding has to succeed.
        row(u"preflight"_s, "preflight", preflight, {});
        row(u"preflight with a null failure code"_s, "preflight", with(preflight, u"failure_code"_s, nullptr),
            {});
        // Even failure_code has to be present, although its value may be null: leaving it out
        // gives "failure_code | key missing".
        for (const char *key :
             {"contract_version", "source_file_id", "source_content_revision", "approvable", "failure_code"})
            row(u"preflight without "_s + QLatin1StringView(key), "preflight",
                without(preflight, QString::fromLatin1(key)), QLatin1StringView(key) + u" | key missing"_s);
        // The text "false" is not converted to a Boolean.
        row(u"preflight with a text approvable"_s, "preflight", with(preflight, u"approvable"_s, "false"),
            u"approvable | type mismatch: expected a Boolean, found text"_s);
        row(u"preflight with a null contract version"_s, "preflight",
            with(preflight, u"contract_version"_s, nullptr), u"contract_version | value is null"_s);

        const JSONValue::Object approval = approvalObject();
        row(u"approval"_s, "approval", approval, {});
        // A key that the record does not know is ignored, so a reply may carry more than is read
        // here.
        row(u"approval with extra keys"_s, "approval", with(approval, u"created_at"_s, "2026-01-01"), {});
        for (const char *key :
             {"contract_version", "sync_run_id", "project_transcript_id", "project_transcript_revision",
              "audio_selects_version_id", "source_file_id", "source_content_revision"})
            row(u"approval without "_s + QLatin1StringView(key), "approval",
                without(approval, QString::fromLatin1(key)), QLatin1StringView(key) + u" | key missing"_s);
        row(u"approval with a null sync run"_s, "approval", with(approval, u"sync_run_id"_s, nullptr),
            u"sync_run_id | value is null"_s);
        // 2.5 is refused, not rounded to 2 or 3.
        row(u"approval with a fractional revision"_s, "approval",
            with(approval, u"project_transcript_revision"_s, 2.5),
            u"project_transcript_revision | not a whole number in the signed 64-bit range"_s);

        row(u"request with null expectations"_s, "request", requestObject(), {});
        row(u"request without an expected sync run"_s, "request",
            without(requestObject(), u"expected_approved_sync_run_id"_s),
            u"expected_approved_sync_run_id | key missing"_s);
    }
    void decodingFollowsEachFieldsRule()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, failure);
        QCOMPARE(failureDecoding(record, json), failure);
    }

    // The failure table shows only that a null code is accepted; this looks at the decoded value,
    // which has to be unset while the neighbouring fields are still filled.
    void preflightNullCodeIsAbsent()
    {
        const auto decoded =
            coding::decodeJSON<PreflightResponse>(text(with(preflightObject(), u"failure_code"_s, nullptr)));
        // QVERIFY returns from the test on failure, so the dereferences below run only on a
        // decoded value.
        QVERIFY(decoded);
        QVERIFY(!decoded->failureCode);
        QCOMPARE(decoded->sourceFileId, fileID);
        QCOMPARE(decoded->sourceContentRevision, 4);
    }

    // Absent expectations are stated as null, never left out.
    void approvalRequestWritesEveryKey_data()
    {
        QTest::addColumn<bool>("withRun");
        QTest::addColumn<bool>("withSelects");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no expectations") << false << false << expectedRequestJSON(false, false);
        QTest::newRow("sync run only") << true << false << expectedRequestJSON(true, false);
        QTest::newRow("both") << true << true << expectedRequestJSON(true, true);
    }
    void approvalRequestWritesEveryKey()
    {
        QFETCH(bool, withRun);
        QFETCH(bool, withSelects);
        QFETCH(QByteArray, json);
        // The initializer is positional and takes the sync run before the selects version, the
        // reverse of their order in the JSON. Both arguments have the same type, so swapping them
        // would still compile; the "sync run only" row would catch it.
        const ApprovalRequest request{fileID, 4, withRun ? std::optional(runID) : std::nullopt,
                                      withSelects ? std::optional(selectsID) : std::nullopt};
        const auto encoded = coding::encodeJSON(request);
        QVERIFY(encoded);
        QCOMPARE(*encoded, json);
        // Reading the output back shows that null becomes an empty optional again and that the
        // upper-case ids equal the originals.
        const auto decoded = coding::decodeJSON<ApprovalRequest>(*encoded);
        QVERIFY(decoded);
        QCOMPARE(*decoded, request);
    }

    void repliesRoundTrip()
    {
        const auto preflight = coding::decodeJSON<PreflightResponse>(text(preflightObject()));
        QVERIFY(preflight);
        QCOMPARE(coding::decodeJSON<PreflightResponse>(coding::encodeJSON(*preflight).value()).value(),
                 *preflight);
        const auto approval = coding::decodeJSON<ApprovalResponse>(text(approvalObject()));
        QVERIFY(approval);
        // A field filled from the wrong key could still survive a round trip unchanged, so these
        // checks tie the ids to the input first.
        QCOMPARE(approval->syncRunId, runID);
        QCOMPARE(approval->audioSelectsVersionId, selectsID);
        QCOMPARE(coding::decodeJSON<ApprovalResponse>(coding::encodeJSON(*approval).value()).value(),
                 *approval);
    }
};

TAVLIN_TEST(GeneratedAPIApprovalTest)

} // namespace generated_api_approval_test

#include "GeneratedAPIApprovalTest.moc"
