/*
 * Checks how the workspace summary and export setting records are read from JSON and written back.
 * Small builders return complete JSON objects, and the tests derive variants by replacing or
 * removing keys, then compare either the decoded struct or a failure text with its expected value.
 * One table of capability keys feeds the fixtures, the missing-key rows and the per-flag test, so
 * these agree on the key set. The UUID constants are the parsed form of the ids spelled out in the
 * builders, and the two have to be changed together.
 */
#include "api/GeneratedAPIWorkspace.h"

#include "RecordTestSupport.h"
#include "support/TestRegistry.h"

#include <QHash>
#include <QTest>

#include <limits>
#include <type_traits>
#include <utility>

namespace generated_api_workspace_test {

using namespace tavlin;
using namespace tavlin::GeneratedAPI;
using namespace Qt::StringLiterals;
using namespace tavlin::test;

namespace {

// Each id differs from the others, so a decoder that put one id into another's field would fail
// the struct comparison. The digits repeat those in the builders below.
const QUuid projectID = QUuid::fromString(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
const QUuid runID = QUuid::fromString(u"c0ffee00-1234-4abc-9def-0123456789ab");
const QUuid tokenID = QUuid::fromString(u"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f");
const QUuid userID = QUuid::fromString(u"11111111-2222-4333-8444-555555555555");
const QUuid selectsID = QUuid::fromString(u"66666666-7777-4888-9999-aaaaaaaaaaaa");
const QUuid transcriptID = QUuid::fromString(u"bbbbbbbb-cccc-4ddd-8eee-ffffffffffff");

using Flag = bool WorkspaceCapabilities::*;

// Ties each JSON key to its struct member, so expected values can be set through the member
// pointer without using the decoder under test. The fixtures take their capability keys from here,
// and a required key absent from this table would make the summary fixtures fail to decode.
const std::pair<const char *, Flag> capabilityKeys[] = {
    {"material_read", &WorkspaceCapabilities::materialRead},
    {"workspace_jobs_read", &WorkspaceCapabilities::workspaceJobsRead},
    {"sync_lifecycle", &WorkspaceCapabilities::syncLifecycle},
    {"sync_exact_result_read", &WorkspaceCapabilities::syncExactResultRead},
    {"approved_downstream_pin", &WorkspaceCapabilities::approvedDownstreamPin},
    {"audio_selects", &WorkspaceCapabilities::audioSelects},
    {"project_transcript_read", &WorkspaceCapabilities::projectTranscriptRead},
    {"project_transcript_mutations", &WorkspaceCapabilities::projectTranscriptMutations},
    {"audio_select_suggestions", &WorkspaceCapabilities::audioSelectSuggestions},
    {"downstream_audio_writes", &WorkspaceCapabilities::downstreamAudioWrites},
};

// Gives every key in the table the same value. The false default is the baseline for tests that
// then change or drop a single key.
JSONValue::Object capabilitiesObject(bool value = false)
{
    JSONValue::Object object;
    for (const auto &[key, flag] : capabilityKeys)
        object.insert_or_assign(QString::fromLatin1(key), value);
    return object;
}

// The id, token and approver here are the text forms of runID, tokenID and userID.
JSONValue::Object syncRunObject()
{
    return {{"id", "c0ffee00-1234-4abc-9def-0123456789ab"},
            {"review_state", "approved"},
            {"revision_token", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"},
            {"approved_by_user_id", "11111111-2222-4333-8444-555555555555"},
            {"approved_at", "2024-05-01T10:00:00Z"}};
}

// The transcript revision is 3 while the summary's own revision is 7, so reading one in place of
// the other would show.
JSONValue::Object selectsObject()
{
    return {{"id", "66666666-7777-4888-9999-aaaaaaaaaaaa"},
            {"project_transcript_id", "bbbbbbbb-cccc-4ddd-8eee-ffffffffffff"},
            {"project_transcript_revision", 3},
            {"outdated", false}};
}

// The valid baseline: each nullable member is filled and each flag is true, which means a member
// the decoder skipped would differ from the expected struct.
JSONValue::Object summaryObject()
{
    return {{"project_id", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
            {"revision", 7},
            {"updated_at", "2024-05-02T08:00:00Z"},
            {"approved_sync_run", syncRunObject()},
            {"approved_audio_selects", selectsObject()},
            {"capabilities", capabilitiesObject(true)}};
}

// Sets the nullable members to null but keeps their keys. Removing the keys instead would make
// decoding fail, because null and missing are treated differently.
JSONValue::Object emptySummaryObject()
{
    return with(with(with(summaryObject(), u"revision"_s, nullptr), u"approved_sync_run"_s, nullptr),
                u"approved_audio_selects"_s, nullptr);
}

JSONValue::Object exportObject()
{
    return {{"project_id", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
            {"nle_choice", "finalcut-source"},
            {"framerate", 23.976}};
}

// Keeps the object's iteration order, so comparing the result with a list checks order as well as
// content.
QStringList keysOf(const JSONValue::Object &object)
{
    QStringList keys;
    for (const auto &member : object)
        keys.append(member.first);
    return keys;
}

// "" when the text decodes as the named record, else the failure.
QString failureDecoding(const QString &record, const QByteArray &json)
{
    // Test rows can carry a name but no template argument, so this maps each name to the matching
    // instantiation. A new record type needs an entry here before a row can name it.
    static const FailureDecoders decoders{
        {u"summary"_s, &failureOf<ProjectWorkspaceSummary>},
        {u"export"_s, &failureOf<ExportSettingResponse>},
        {u"export payload"_s, &failureOf<ExportSettingPayload>},
    };
    // The test:: qualifier is needed: unqualified lookup would stop at the two-parameter function
    // being defined here, which hides the shared one.
    return test::failureDecoding(decoders, record, json);
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name plus _data adds. The class
// has no fields, so no test depends on another having run first.
class GeneratedAPIWorkspaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Expected failures read "path | reason", with dots between nested keys, as in
    // "capabilities.audio_selects". An empty expectation means the record has to decode.
    void decodingFollowsEachFieldsRule_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failure");
        // Turns the value into JSON text first, so each row passes through the parser as well as
        // the record decoder.
        const auto row = [](const QString &name, const char *record, const JSONValue &value,
                            QString failure) {
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(record) << text(value) << failure;
        };
        const JSONValue::Object summary = summaryObject();
        // Puts an altered run into an otherwise valid summary, so a failure can come only from the
        // run and its path starts with approved_sync_run.
        const auto runWith = [&](JSONValue::Object run) {
            return with(summary, u"approved_sync_run"_s, run);
        };
        // Does the same for the audio selects, giving paths under approved_audio_selects.
        const auto selectsWith = [&](JSONValue::Object selects) {
            return with(summary, u"approved_audio_selects"_s, selects);
        };

        row(u"summary with every member"_s, "summary", summary, {});
        row(u"summary with its nullable members null"_s, "summary", emptySummaryObject(), {});
        // These three members may be null, as the row above shows, yet their keys are still
        // required. A decoder that treated a missing key as null would fail here.
        for (const char *key : {"revision", "approved_sync_run", "approved_audio_selects"})
            row(u"summary without "_s + QLatin1StringView(key), "summary",
                without(summary, QString::fromLatin1(key)), QLatin1StringView(key) + u" | key missing"_s);
        // A null nested record must not end decoding early: the members after it are still
        // checked.
        row(u"summary with a null sync run and no capabilities"_s, "summary",
            without(emptySummaryObject(), u"capabilities"_s), u"capabilities | key missing"_s);
        row(u"summary with null capabilities"_s, "summary", with(summary, u"capabilities"_s, nullptr),
            u"capabilities | value is null"_s);
        row(u"summary with a null updated_at"_s, "summary", with(summary, u"updated_at"_s, nullptr),
            u"updated_at | value is null"_s);
        // The same 32 hex digits as projectID without the hyphens. The digits are fine, so the
        // rejection rests on the grouping alone.
        row(u"summary with a malformed project_id"_s, "summary",
            with(summary, u"project_id"_s, "0a1b2c3d4e5f4a6b8c7d9e0f1a2b3c4d"),
            u"project_id | malformed UUID"_s);
        // A fraction is refused rather than cut down to 7.
        row(u"summary with a fractional revision"_s, "summary", with(summary, u"revision"_s, 7.5),
            u"revision | not a whole number in the signed 64-bit range"_s);
        // Makes one row for each flag. A missing flag is an error and does not quietly become
        // false, so an incomplete capability list cannot pass for a set of disabled features.
        for (const auto &[key, flag] : capabilityKeys) {
            const QString name = QString::fromLatin1(key);
            row(u"capabilities without "_s + name, "summary",
                with(summary, u"capabilities"_s, without(capabilitiesObject(), name)),
                u"capabilities."_s + name + u" | key missing"_s);
        }
        // Numbers are not converted to Booleans, even 1.
        row(u"capabilities with a flag given as 1"_s, "summary",
            with(summary, u"capabilities"_s, with(capabilitiesObject(), u"audio_selects"_s, 1)),
            u"capabilities.audio_selects | type mismatch: expected a Boolean, found a number"_s);
        // An approved run may lack its approver and approval time, provided both keys are present
        // with null.
        row(u"sync run with null approval"_s, "summary",
            runWith(
                with(with(syncRunObject(), u"approved_by_user_id"_s, nullptr), u"approved_at"_s, nullptr)),
            {});
        for (const char *key : {"id", "review_state", "revision_token", "approved_by_user_id", "approved_at"})
            row(u"sync run without "_s + QLatin1StringView(key), "summary",
                runWith(without(syncRunObject(), QString::fromLatin1(key))),
                u"approved_sync_run."_s + QLatin1StringView(key) + u" | key missing"_s);
        row(u"sync run with a null review_state"_s, "summary",
            runWith(with(syncRunObject(), u"review_state"_s, nullptr)),
            u"approved_sync_run.review_state | value is null"_s);
        // Being nullable does not relax the format: a value that is not null still has to be a
        // UUID.
        row(u"sync run with a malformed approver"_s, "summary",
            runWith(with(syncRunObject(), u"approved_by_user_id"_s, "user-1")),
            u"approved_sync_run.approved_by_user_id | malformed UUID"_s);
        for (const char *key : {"id", "project_transcript_id", "project_transcript_revision", "outdated"})
            row(u"selects without "_s + QLatin1StringView(key), "summary",
                selectsWith(without(selectsObject(), QString::fromLatin1(key))),
                u"approved_audio_selects."_s + QLatin1StringView(key) + u" | key missing"_s);
        // The text "false" is refused. Converting it by checking for non-empty text would have
        // turned it into true.
        row(u"selects with a text outdated"_s, "summary",
            selectsWith(with(selectsObject(), u"outdated"_s, "false")),
            u"approved_audio_selects.outdated | type mismatch: expected a Boolean, found text"_s);

        const JSONValue::Object settings = exportObject();
        row(u"export settings"_s, "export", settings, {});
        // An integral JSON number is accepted for the floating-point field.
        row(u"export settings with an integral frame rate"_s, "export", with(settings, u"framerate"_s, 25),
            {});
        // Unknown keys are ignored whatever they hold. The null updated_at passes here, although
        // the summary, which does have that member, refuses it.
        row(u"export settings with extra keys"_s, "export",
            with(with(settings, u"source_handling"_s, "synced"), u"updated_at"_s, nullptr), {});
        for (const char *key : {"project_id", "nle_choice", "framerate"})
            row(u"export settings without "_s + QLatin1StringView(key), "export",
                without(settings, QString::fromLatin1(key)), QLatin1StringView(key) + u" | key missing"_s);
        row(u"export settings with a text frame rate"_s, "export", with(settings, u"framerate"_s, "25"),
            u"framerate | type mismatch: expected a number, found text"_s);
        row(u"export settings with a null frame rate"_s, "export", with(settings, u"framerate"_s, nullptr),
            u"framerate | value is null"_s);
        row(u"export settings with a numeric editor"_s, "export", with(settings, u"nle_choice"_s, 2),
            u"nle_choice | type mismatch: expected text, found a number"_s);
        row(u"export settings with a malformed project_id"_s, "export",
            with(settings, u"project_id"_s, "project-1"), u"project_id | malformed UUID"_s);
        // Keys match by exact case. The misspelt one counts as an unknown key and is skipped, so
        // the error reported is the missing nle_choice.
        row(u"export settings keyed in another case"_s, "export",
            with(without(settings, u"nle_choice"_s), u"NLE_Choice"_s, "finalcut-source"),
            u"nle_choice | key missing"_s);
        row(u"export settings keyed by the field name"_s, "export",
            with(without(settings, u"nle_choice"_s), u"nleChoice"_s, "finalcut-source"),
            u"nle_choice | key missing"_s);
        // Members are read in the order project_id, nle_choice, framerate: the first failure names it.
        row(u"export settings failing at every member"_s, "export",
            JSONValue::Object{{"framerate", "x"}, {"nle_choice", 1}, {"project_id", "p"}},
            u"project_id | malformed UUID"_s);
        // With project_id valid, nle_choice is the next member read, and its error hides the bad
        // framerate. Sorting by key would have reported framerate first.
        row(u"export settings failing at the last two"_s, "export",
            with(with(settings, u"nle_choice"_s, 1), u"framerate"_s, "x"),
            u"nle_choice | type mismatch: expected text, found a number"_s);
        // The failure is at the root, so the path is empty and the expected text begins with the
        // space before the bar.
        row(u"export settings that are null"_s, "export", JSONValue(nullptr),
            u" | type mismatch: expected an object, found null"_s);
        // The payload has no project_id member, so its absence raises no error and framerate is
        // the first thing found missing.
        row(u"export payload without framerate"_s, "export payload",
            JSONValue::Object{{"nle_choice", "premiere-source"}}, u"framerate | key missing"_s);
    }

    void decodingFollowsEachFieldsRule()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, failure);
        QCOMPARE(failureDecoding(record, json), failure);
    }

    // Compares whole structs, so a value that lands in the wrong field is caught even when its
    // type fits there.
    void summaryReadsEveryMemberIntoItsField()
    {
        const ProjectWorkspaceSummary summary =
            coding::decode<ProjectWorkspaceSummary>(summaryObject()).value();
        // Sets the flags through the member pointers, which keeps the expected value independent
        // of the key-based decoding.
        WorkspaceCapabilities all;
        for (const auto &[key, flag] : capabilityKeys)
            all.*flag = true;
        // The braces fill fields by position. Several neighbours share a type, so reordering them
        // in the struct could still compile and shift these values. The timestamps are compared as
        // the text received, not as parsed dates.
        const ProjectWorkspaceSummary expected{
            projectID,
            7,
            u"2024-05-02T08:00:00Z"_s,
            WorkspaceApprovedSyncRun{runID, u"approved"_s, tokenID, userID, u"2024-05-01T10:00:00Z"_s},
            WorkspaceApprovedAudioSelects{selectsID, transcriptID, 3, false},
            all};
        QCOMPARE(summary, expected);

        // Hex digits in capitals give the same QUuid, so the result has to equal the one from the
        // lower-case fixture.
        JSONValue::Object upper = summaryObject();
        upper.insert_or_assign(u"project_id"_s, "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
        QCOMPARE(coding::decode<ProjectWorkspaceSummary>(upper).value(), expected);
        // The round trip works because each nullable member is set. An absent one would be left
        // out on writing and then be reported as missing on reading.
        QCOMPARE(coding::decodeJSON<ProjectWorkspaceSummary>(coding::encodeJSON(expected).value()).value(),
                 expected);
    }

    void eachCapabilityHasItsOwnKey_data()
    {
        // Carries the position in the table, which is a plain int, and lets the test look up both
        // the key and the member pointer from it.
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(capabilityKeys)); ++i)
            QTest::newRow(capabilityKeys[i].first) << i;
    }

    // Turns on one flag at a time. The all-true summary could not reveal two keys swapped with
    // each other, since both would read true either way.
    void eachCapabilityHasItsOwnKey()
    {
        QFETCH(int, index);
        const auto &[key, flag] = capabilityKeys[index];
        const JSONValue::Object object = with(capabilitiesObject(), QString::fromLatin1(key), true);
        const WorkspaceCapabilities capabilities = coding::decode<WorkspaceCapabilities>(object).value();
        // Relies on a default-constructed struct having all its flags false.
        WorkspaceCapabilities expected;
        expected.*flag = true;
        QCOMPARE(capabilities, expected);
        // The object still holds the false flags, so this also requires the encoder to write them
        // instead of leaving them out.
        QCOMPARE(encodedObject(capabilities), object);
    }

    // Shows the asymmetry between the directions: reading needs the key with null, while writing
    // drops the key altogether.
    void nullMembersDecodeAbsentAndAreLeftOut()
    {
        const ProjectWorkspaceSummary summary =
            coding::decode<ProjectWorkspaceSummary>(emptySummaryObject()).value();
        // The revision must be absent, not 0, since 0 would be a number the server never sent.
        QVERIFY(!summary.revision && !summary.approvedSyncRun && !summary.approvedAudioSelects);

        const JSONValue::Object written = encodedObject(summary);
        JSONValue::Object expected =
            without(without(without(emptySummaryObject(), u"revision"_s), u"approved_sync_run"_s),
                    u"approved_audio_selects"_s);
        // UUIDs are written in capitals, so the lower-case fixture text has to be replaced before
        // the objects can match.
        expected.insert_or_assign(u"project_id"_s, "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
        QCOMPARE(written, expected);
        // Nullable members need their keys, so the summary's own output is not a summary again.
        QCOMPARE(failureOf<ProjectWorkspaceSummary>(text(written)), u"revision | key missing"_s);

        // The same rule applied to a nested record by itself: null approver and time leave just
        // the three required keys in the output.
        const WorkspaceApprovedSyncRun run =
            coding::decode<WorkspaceApprovedSyncRun>(
                with(with(syncRunObject(), u"approved_by_user_id"_s, nullptr), u"approved_at"_s, nullptr))
                .value();
        QVERIFY(!run.approvedByUserId && !run.approvedAt);
        QCOMPARE(keysOf(encodedObject(run)), (QStringList{u"id"_s, u"review_state"_s, u"revision_token"_s}));
    }

    // The JSON is written out by hand because the number's spelling matters here: 25, 29.97 and
    // 2.4e1, which is 24. The fractional row also changes the key order and the case of the id,
    // neither of which may affect the result.
    void exportSettingsReadTheirFrameRateAsANumber_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("framerate");
        QTest::newRow("integral") << QByteArray(R"({"project_id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d",)"
                                                R"("nle_choice":"premiere-source","framerate":25})")
                                  << 25.0;
        QTest::newRow("fractional") << QByteArray(R"({"framerate":29.97,"nle_choice":"premiere-source",)"
                                                  R"("project_id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"})")
                                    << 29.97;
        QTest::newRow("exponent") << QByteArray(R"({"project_id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d",)"
                                                R"("nle_choice":"premiere-source","framerate":2.4e1})")
                                  << 24.0;
    }

    void exportSettingsReadTheirFrameRateAsANumber()
    {
        QFETCH(QByteArray, json);
        QFETCH(double, framerate);
        // Stops the build if the field changes type. An integer would lose the fraction of 29.97,
        // and a float would not equal the double in the row.
        static_assert(std::is_same_v<decltype(ExportSettingResponse::framerate), double>);
        const ExportSettingResponse settings = coding::decodeJSON<ExportSettingResponse>(json).value();
        // The outer parentheses keep the preprocessor from splitting the braced list at its commas
        // into extra macro arguments.
        QCOMPARE(settings, (ExportSettingResponse{projectID, u"premiere-source"_s, framerate}));
        // The comparison is exact, so the number written for 29.97 has to read back as the
        // identical double.
        QCOMPARE(coding::decodeJSON<ExportSettingResponse>(coding::encodeJSON(settings).value()).value(),
                 settings);
    }

    // Checks the key count, then the values, then the exact bytes, so an additional key would be
    // noticed at the first step.
    void exportPayloadWritesExactlyItsTwoKeys()
    {
        const ExportSettingPayload payload{u"davinci-synced-source"_s, 25};
        const JSONValue::Object written = encodedObject(payload);
        QCOMPARE(written.size(), size_t(2));
        QCOMPARE(written.at(u"nle_choice"_s), JSONValue("davinci-synced-source"));
        QCOMPARE(written.at(u"framerate"_s).kind(), JSONValue::Kind::number);
        // Fixes the text form: framerate comes before nle_choice although the struct lists it
        // second, and 25.0 is written without a decimal part.
        QCOMPARE(coding::encodeJSON(payload).value(),
                 QByteArray(R"({"framerate":25,"nle_choice":"davinci-synced-source"})"));
        QCOMPARE(coding::decode<ExportSettingPayload>(JSONValue(written)).value(), payload);

        // NaN is unequal to itself, so the record is too. JSON has no spelling for it, so encoding
        // must fail and name the field instead of writing something unreadable.
        const ExportSettingPayload nan{u"x"_s, std::numeric_limits<double>::quiet_NaN()};
        QVERIFY(!(nan == nan));
        QCOMPARE(coding::encode(nan).error().path, u"framerate"_s);
        QCOMPARE((ExportSettingResponse{projectID, u"x"_s, 25}),
                 (ExportSettingResponse{projectID, u"x"_s, 25.0}));
        // The two records differ in project id alone, which shows that the id takes part in
        // equality.
        QVERIFY(!(ExportSettingResponse{projectID, u"x"_s, 25} == ExportSettingResponse{runID, u"x"_s, 25}));
    }
};

TAVLIN_TEST(GeneratedAPIWorkspaceTest)

} // namespace generated_api_workspace_test

#include "GeneratedAPIWorkspaceTest.moc"
