/*
 * Checks how five API records decode from JSON and encode back to it. Small builders make a valid
 * object for three of the records, and the tables of cases drop, null or replace single keys to
 * see which failure text comes back. Further tests pin the defaults of the conflict record, the
 * free-form error detail, the treatment of empty optionals and the round trip of extreme values.
 * Decoding runs both from JSON bytes and from an in-memory object, so the parser and the field
 * rules are both exercised.
 */
#include "api/GeneratedAPIMaterials.h"

#include "support/TestRegistry.h"
#include "RecordTestSupport.h"

#include <QHash>
#include <QTest>

#include <limits>

namespace generated_api_materials_test {

using namespace tavlin;
using namespace tavlin::GeneratedAPI;
using namespace Qt::StringLiterals;
using namespace tavlin::test;

namespace {

// These repeat the UUID text in the object builders below. contextID has to stay equal to the
// context_id in portableObject, because recordsRoundTripThroughJSON compares the two.
const QUuid projectID = QUuid::fromString(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
const QUuid fileID = QUuid::fromString(u"c0ffee00-1234-4abc-9def-0123456789ab");
const QUuid contextID = QUuid::fromString(u"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f");

// The defaults are the smallest sections that decode: state is required in both, while keys such
// as file_id may be missing. An argument replaces a whole section and is not merged into it, so a
// caller that passes one must supply state itself unless its absence is the point.
JSONValue::Object materialsObject(JSONValue::Object audio = {{"state", "empty"}},
                                  JSONValue::Object xml = {{"state", "empty"}})
{
    return {{"project_id", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
            {"revision", 7},
            {"audio", std::move(audio)},
            {"xml", std::move(xml)}};
}

// Holds exactly the required keys. The table below removes each one in turn and expects a failure,
// so an optional key added here would break that loop.
JSONValue::Object portableObject()
{
    return {{"project_id", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
            {"file_id", "c0ffee00-1234-4abc-9def-0123456789ab"},
            {"context_id", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"},
            {"material_revision", 7},
            {"filename", "project.fcpxml"},
            {"content_type", "application/xml"},
            {"size_bytes", 2048},
            {"sha256", "ab"},
            {"dialect", "fcpxml"},
            {"locator_policy", "opaque-asset-v1"},
            {"url", "https://dl/x"},
            {"expires_in", 300}};
}

// Leaves out both code keys and reload_required, the three that have defaults. As the detail
// argument replaces the default one entirely, passing only current_revision is how a case drops
// expected_revision.
JSONValue::Object conflictObject(JSONValue::Object detail = {{"expected_revision", 3},
                                                             {"current_revision", 4}})
{
    return {{"detail", std::move(detail)}, {"trace_id", "tr-1"}};
}

// "" when the text decodes as the named record, else the failure.
QString failureDecoding(const QString &record, const QByteArray &json)
{
    // The keys must match the record column of the rows word for word. Being static, the table is
    // built on the first call and reused for the later rows.
    static const FailureDecoders decoders{
        {u"materials"_s, &failureOf<ProjectCurrentMaterialsResponse>},
        {u"audio url"_s, &failureOf<AudioUrlResponse>},
        {u"portable"_s, &failureOf<PortableXmlUrlResponse>},
        {u"portable error"_s, &failureOf<PortableXmlErrorResponse>},
        {u"conflict"_s, &failureOf<MaterialRevisionConflictResponse>},
    };
    // The qualifier selects the three-argument helper and not this two-argument function of the
    // same name.
    return test::failureDecoding(decoders, record, json);
}

} // namespace

class GeneratedAPIMaterialsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodingFollowsEachFieldsRule_data()
    {
        // Values are streamed into a row in the order of these columns, and QFETCH finds them by
        // these names and types.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failure");
        // An empty failure means the record must decode. The tag from qPrintable lives only until
        // the end of the statement, which is enough because newRow copies it.
        const auto row = [](const QString &name, const char *record, const JSONValue &value,
                            QString failure) {
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(record) << text(value) << failure;
        };

        row(u"materials with states only"_s, "materials", materialsObject(), {});
        // The state word is plain text to the decoder: one it has no special knowledge of is
        // accepted, not reported.
        row(u"materials with an unknown state word"_s, "materials", materialsObject({{"state", "ready"}}),
            {});
        row(u"materials without xml"_s, "materials", without(materialsObject(), u"xml"_s),
            u"xml | key missing"_s);
        row(u"materials with a null xml"_s, "materials", with(materialsObject(), u"xml"_s, nullptr),
            u"xml | value is null"_s);
        // The null file_id is harmless here; the missing state is the failure, and its path names
        // the section first.
        row(u"audio without state"_s, "materials", materialsObject({{"file_id", nullptr}}),
            u"audio.state | key missing"_s);
        row(u"xml with a malformed file_id"_s, "materials",
            materialsObject({{"state", "empty"}}, {{"state", "resolved"}, {"file_id", "f"}}),
            u"xml.file_id | malformed UUID"_s);
        // A number fails on its type before any UUID parsing, hence a different message from the
        // malformed text above.
        row(u"xml with a numeric context_id"_s, "materials",
            materialsObject({{"state", "empty"}}, {{"state", "resolved"}, {"context_id", 1}}),
            u"xml.context_id | type mismatch: expected a UUID, found a number"_s);
        // Only a fraction is refused, not the decimal point: 2.5 fails here, while 3.0 decodes as
        // 3 in absentAndNullOptionalsAreTheSameValue.
        row(u"materials with a fractional revision"_s, "materials",
            with(materialsObject(), u"revision"_s, 2.5),
            u"revision | not a whole number in the signed 64-bit range"_s);
        row(u"materials with a text revision"_s, "materials", with(materialsObject(), u"revision"_s, "3"),
            u"revision | type mismatch: expected an integer, found text"_s);

        row(u"audio url without expires_in"_s, "audio url", JSONValue::Object{{"url", "u"}},
            u"expires_in | key missing"_s);

        row(u"portable xml address"_s, "portable", portableObject(), {});
        // Each pass starts from a fresh complete object, so the removed key is the only one
        // missing and must be the one reported.
        for (const auto &[key, value] : portableObject())
            row(u"portable xml address without "_s + key, "portable", without(portableObject(), key),
                key + u" | key missing"_s);

        // One value of each JSON kind, null included. The kind number keeps the row names
        // distinct.
        for (const JSONValue &detail :
             {JSONValue("gone"), JSONValue(JSONValue::Object{{"code", "x"}}), JSONValue(JSONValue::Array{1}),
              JSONValue(404), JSONValue(false), JSONValue(nullptr)})
            row(u"portable xml error with a detail of kind "_s + QString::number(int(detail.kind())),
                "portable error", JSONValue::Object{{"detail", detail}}, {});
        // A null detail is a value, but a missing one is still an error.
        row(u"portable xml error without detail"_s, "portable error", JSONValue::Object{},
            u"detail | key missing"_s);

        row(u"conflict with its defaults left out"_s, "conflict", conflictObject(), {});
        row(u"conflict without trace_id"_s, "conflict", without(conflictObject(), u"trace_id"_s),
            u"trace_id | key missing"_s);
        // trace_id has no default, so null fails here, whereas a null code falls back to its
        // default.
        row(u"conflict with a null trace_id"_s, "conflict", with(conflictObject(), u"trace_id"_s, nullptr),
            u"trace_id | value is null"_s);
        row(u"conflict with a null detail"_s, "conflict", with(conflictObject(), u"detail"_s, nullptr),
            u"detail | value is null"_s);
        row(u"conflict without expected_revision"_s, "conflict", conflictObject({{"current_revision", 4}}),
            u"detail.expected_revision | key missing"_s);
        row(u"conflict without current_revision"_s, "conflict", conflictObject({{"expected_revision", 3}}),
            u"detail.current_revision | key missing"_s);
        // A default covers an absent or null key, not a value of the wrong type; likewise the 1 in
        // the reload_required row below is not taken as true.
        row(u"conflict with a numeric code"_s, "conflict", with(conflictObject(), u"code"_s, 409),
            u"code | type mismatch: expected text, found a number"_s);
        row(u"conflict with a numeric reload_required"_s, "conflict",
            conflictObject({{"expected_revision", 3}, {"current_revision", 4}, {"reload_required", 1}}),
            u"detail.reload_required | type mismatch: expected a Boolean, found a number"_s);
    }

    void decodingFollowsEachFieldsRule()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, failure);
        QCOMPARE(failureDecoding(record, json), failure);
    }

    void conflictDefaultsApplyWhenAbsentOrNull_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("outerCode");
        QTest::addColumn<QString>("innerCode");
        QTest::addColumn<bool>("reloadRequired");
        const QString conflict = u"material_revision_conflict"_s;
        // Adds the two required revisions, so that a row lists only the keys it varies. They are
        // written last and would replace the same keys in extra.
        const auto detail = [](JSONValue::Object extra) {
            extra.insert_or_assign(u"expected_revision"_s, 3);
            extra.insert_or_assign(u"current_revision"_s, 4);
            return extra;
        };
        QTest::newRow("left out") << text(conflictObject()) << conflict << conflict << true;
        QTest::newRow("null") << text(with(conflictObject(
                                               detail({{"code", nullptr}, {"reload_required", nullptr}})),
                                           u"code"_s, nullptr))
                              << conflict << conflict << true;
        QTest::newRow("no reload") << text(conflictObject(detail({{"reload_required", false}}))) << conflict
                                   << conflict << false;
        // An empty outer code counts as present and stays empty, and the inner code is read
        // independently of it.
        QTest::newRow("other codes") << text(with(conflictObject(detail({{"code", "stale"}})), u"code"_s, ""))
                                     << QString() << u"stale"_s << true;
    }

    void conflictDefaultsApplyWhenAbsentOrNull()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, outerCode);
        QFETCH(QString, innerCode);
        QFETCH(bool, reloadRequired);
        const MaterialRevisionConflictResponse conflict =
            coding::decodeJSON<MaterialRevisionConflictResponse>(json).value();
        QCOMPARE(conflict.code, outerCode);
        QCOMPARE(conflict.detail.code, innerCode);
        QCOMPARE(conflict.detail.reloadRequired, reloadRequired);
        QCOMPARE(conflict.detail.expectedRevision, 3);
        QCOMPARE(conflict.detail.currentRevision, 4);
        QCOMPARE(conflict.traceId, u"tr-1"_s);
    }

    void conflictIsWrittenWithItsDefaults()
    {
        const MaterialRevisionConflictResponse conflict =
            coding::decode<MaterialRevisionConflictResponse>(conflictObject()).value();
        // Values filled in by defaults are written out like any others. The text comparison also
        // fixes compact output with keys in alphabetical order at both levels.
        QCOMPARE(
            QString::fromUtf8(coding::encodeJSON(conflict).value()),
            uR"({"code":"material_revision_conflict","detail":{"code":"material_revision_conflict",)"
            uR"("current_revision":4,"expected_revision":3,"reload_required":true},"trace_id":"tr-1"})"_s);
        QCOMPARE(coding::decode<MaterialRevisionConflictResponse>(coding::encode(conflict).value()).value(),
                 conflict);
    }

    void portableXmlErrorKeepsAnyDetail_data()
    {
        // This text is both the input and the expected output, so it must be spelled as the
        // encoder writes it: no spaces, and code before current_material_revision.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<JSONValue>("detail");
        QTest::newRow("null") << QByteArray(R"({"detail":null})") << JSONValue(nullptr);
        QTest::newRow("text") << QByteArray(R"({"detail":"not found"})") << JSONValue("not found");
        QTest::newRow("object")
            << QByteArray(R"({"detail":{"code":"stale_revision","current_material_revision":9}})")
            << JSONValue(JSONValue::Object{{"code", "stale_revision"}, {"current_material_revision", 9}});
    }

    void portableXmlErrorKeepsAnyDetail()
    {
        QFETCH(QByteArray, json);
        QFETCH(JSONValue, detail);
        const PortableXmlErrorResponse body = coding::decodeJSON<PortableXmlErrorResponse>(json).value();
        QCOMPARE(body.detail, detail);
        QCOMPARE(coding::encodeJSON(body).value(), json);
    }

    void absentAndNullOptionalsAreTheSameValue()
    {
        const ProjectCurrentMaterialsResponse absent =
            coding::decode<ProjectCurrentMaterialsResponse>(materialsObject()).value();
        const ProjectCurrentMaterialsResponse nulls =
            coding::decode<ProjectCurrentMaterialsResponse>(
                materialsObject({{"state", "empty"}, {"file_id", nullptr}, {"lifecycle_status", nullptr}},
                                {{"state", "empty"}, {"context_id", nullptr}, {"storage_sha256", nullptr}}))
                .value();
        QCOMPARE(nulls, absent);
        QVERIFY(!absent.audio.fileId && !absent.audio.lifecycleStatus && !absent.audio.storageSha256);
        // Empty optionals are left out on writing, not written as null.
        QCOMPARE(coding::encodeJSON(absent.xml).value(), QByteArray(R"({"state":"empty"})"));

        // Guards against an equality that ignores the optionals, which would make the comparison
        // of nulls and absent pass for nothing.
        ProjectCurrentMaterialsResponse withFile = absent;
        withFile.audio.fileId = fileID;
        QVERIFY(!(withFile == absent));
        // Besides 3.0 for an integer, this input has an upper-case UUID and a line break between
        // keys, and all of it must be accepted.
        QCOMPARE(coding::decodeJSON<ProjectCurrentMaterialsResponse>(
                     R"({"project_id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D",
            "revision":3.0,"audio":{"state":"empty"},"xml":{"state":"empty"}})")
                     .value()
                     .revision,
                 3);
    }

    void recordsRoundTripThroughJSON()
    {
        // A double cannot hold 9223372036854775807 and would round it up by one, so the round trip
        // fails if integers pass through floating point.
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        const ProjectCurrentMaterialsResponse materials{
            projectID,
            largest,
            {u"resolved"_s, fileID, u"degraded"_s, QString(64, u'f')},
            {u"resolved"_s, fileID, contextID, u"completed"_s, QString(64, u'0')}};
        const QByteArray json = coding::encodeJSON(materials).value();
        // UUIDs are written in upper case without braces, although contextID was parsed from
        // lower-case text.
        QVERIFY(json.contains(R"("context_id":"5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F")"));
        QCOMPARE(coding::decodeJSON<ProjectCurrentMaterialsResponse>(json).value(), materials);

        const PortableXmlUrlResponse portable{projectID,       fileID,
                                              contextID,       largest,
                                              u"p.xml"_s,      u"application/xml"_s,
                                              largest,         u"ab"_s,
                                              u"xmeml"_s,      u"opaque-asset-v1"_s,
                                              u"https://dl"_s, -1};
        QCOMPARE(coding::decodeJSON<PortableXmlUrlResponse>(coding::encodeJSON(portable).value()).value(),
                 portable);
        // A round trip cannot notice a key misnamed the same way in both directions; decoding the
        // hand-written object ties context_id to contextId.
        QCOMPARE(coding::decode<PortableXmlUrlResponse>(portableObject()).value().contextId, contextID);

        const AudioUrlResponse audio{u"https://dl/a.m4a"_s, std::numeric_limits<qint64>::min()};
        QCOMPARE(coding::decodeJSON<AudioUrlResponse>(coding::encodeJSON(audio).value()).value(), audio);

        // The empty inner code, the other outer code and the false flag all differ from the
        // defaults, so a default wrongly put in place of a present value would show up here.
        const MaterialRevisionConflictResponse conflict{{u""_s, -1, largest, false}, u"other"_s, u""_s};
        QCOMPARE(coding::decodeJSON<MaterialRevisionConflictResponse>(coding::encodeJSON(conflict).value())
                     .value(),
                 conflict);
    }
};

TAVLIN_TEST(GeneratedAPIMaterialsTest)

} // namespace generated_api_materials_test

#include "GeneratedAPIMaterialsTest.moc"
