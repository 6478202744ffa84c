/*
 * Pins down the JSON form of the records for story analysis, segment edits, speaker identity
 * changes and alternative quotes. Table rows feed JSON text to a decoder chosen by a short label
 * and compare the failure, while the encoding tests compare exact bytes. The remaining tests
 * follow the finer distinctions: omitted, null and empty tokens, revisions at the 64-bit limits, a
 * speaker that may be null but not missing, and insights kept as raw JSON. Builders return a valid
 * object on each call, and with and without derive the variants.
 */
#include "api/GeneratedAPIEdits.h"

#include "RecordTestSupport.h"
#include "support/TestRegistry.h"

#include <QHash>
#include <QTest>

#include <limits>

namespace generated_api_edits_test {

using namespace tavlin;
using namespace tavlin::GeneratedAPI;
using namespace Qt::StringLiterals;
using namespace tavlin::test;

namespace {

// Parsed from lower-case text, while the encoder writes ids in upper case. That is why the
// expected JSON further down shows the same ids in capitals.
const QUuid speakerID = QUuid::fromString(u"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f");
const QUuid otherSpeakerID = QUuid::fromString(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
const QUuid quoteID = QUuid::fromString(u"c0ffee00-1234-4abc-9def-0123456789ab");

// Holds the three optional texts as well as the id. Only the id is required, as the rows for a
// change with only its id and without it show.
JSONValue::Object changeObject()
{
    return {{"display_name", "Ana"},
            {"role_code", "host"},
            {"context", "Runs the bakery"},
            {"id", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"}};
}

// Leaves out expected_source_token, which is a valid state of its own. The default argument gives
// a batch with one change; passing a list lets a row place a faulty change at a chosen position.
JSONValue::Object batchObject(JSONValue::Array speakers = {changeObject()})
{
    return {{"expected_source_revision", 3}, {"speakers", std::move(speakers)}};
}

// end_time is the whole number 15 next to the fractional 12.5, so this object also shows that a
// number field accepts both forms.
JSONValue::Object alternativeObject()
{
    return {{"quote_id", "c0ffee00-1234-4abc-9def-0123456789ab"},
            {"text", "We started with one oven."},
            {"speaker", "SPEAKER_01"},
            {"start_time", 12.5},
            {"end_time", 15},
            {"score", 0.875},
            {"explanation", "Names the beginning"}};
}

// "" when the text decodes as the named record, else the failure.
QString failureDecoding(const QString &record, const QByteArray &json)
{
    // The labels are local to this table and are what the rows pass as the record. Several row
    // names start with the same word, but it is the record column that selects the decoder.
    static const FailureDecoders decoders{
        {u"analysis"_s, &failureOf<StoryAnalysisResponse>},
        {u"text edit"_s, &failureOf<SegmentTextEditRequest>},
        {u"reassign"_s, &failureOf<SegmentReassignRequest>},
        {u"change"_s, &failureOf<SpeakerIdentityChange>},
        {u"batch"_s, &failureOf<SpeakerIdentityBatch>},
        {u"hint"_s, &failureOf<FindAlternativeRequest>},
        {u"alternative"_s, &failureOf<FindAlternativeResponse>},
    };
    return test::failureDecoding(decoders, record, json);
}

// The compact JSON of a record, or the failure when it does not encode.
template<typename R> QByteArray encoded(const R &record)
{
    const coding::Result<QByteArray> json = coding::encodeJSON(record);
    // A failure is returned as bytes in the same place as the JSON, so a row can expect it through
    // the ordinary comparison. A score of infinity, for example, gives "failed at score: number is
    // not finite".
    return json ? *json : "failed at " + json.error().path.toUtf8() + ": " + json.error().reason.toUtf8();
}

} // namespace

class GeneratedAPIEditsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodingFollowsEachFieldsRule_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failure");
        // The name is a QString because one group of rows builds its names in a loop. The text
        // from qPrintable lives until the end of the statement, long enough for newRow to take it.
        const auto row = [](const QString &name, const char *record, const JSONValue &value,
                            QString failure) {
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(record) << text(value) << failure;
        };
        const JSONValue::Object alternative = alternativeObject();

        row(u"analysis with only status"_s, "analysis", JSONValue::Object{{"status", "locked"}}, {});
        // Here null and a missing key are both accepted, unlike the speaker of an alternative,
        // whose key has to be present.
        row(u"analysis with null insights"_s, "analysis",
            JSONValue::Object{{"status", "ready"}, {"insights", nullptr}}, {});
        row(u"analysis without status"_s, "analysis", JSONValue::Object{{"insights", JSONValue::Object{}}},
            u"status | key missing"_s);
        row(u"analysis with a numeric status"_s, "analysis", JSONValue::Object{{"status", 1}},
            u"status | type mismatch: expected text, found a number"_s);
        // The contents of insights are free, but the outer shape is not: it has to be an object,
        // and even an empty array is refused.
        row(u"analysis with insights as an array"_s, "analysis",
            JSONValue::Object{{"status", "ready"}, {"insights", JSONValue::Array{}}},
            u"insights | type mismatch: expected an object, found an array"_s);

        // Empty text is a valid edit. The two rows after it show that this is not the same as no
        // text, since a missing key and a null both fail.
        row(u"text edit with empty text"_s, "text edit", JSONValue::Object{{"text", ""}}, {});
        row(u"text edit without text"_s, "text edit", JSONValue::Object{}, u"text | key missing"_s);
        row(u"text edit with null text"_s, "text edit", JSONValue::Object{{"text", nullptr}},
            u"text | value is null"_s);

        const JSONValue::Object reassign{
            {"segment_ids", JSONValue::Array{"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"}},
            {"target_speaker", "SPEAKER_02"}};
        row(u"reassign"_s, "reassign", reassign, {});
        row(u"reassign without target_speaker"_s, "reassign", without(reassign, u"target_speaker"_s),
            u"target_speaker | key missing"_s);
        // The second id has the same digits as the first and differs by its braces alone, which is
        // enough to make it malformed. The index in the path is 1 because positions count from
        // zero.
        row(u"reassign with a malformed segment id"_s, "reassign",
            with(reassign, u"segment_ids"_s,
                 JSONValue::Array{"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f",
                                  "{5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f}"}),
            u"segment_ids[1] | malformed UUID"_s);
        row(u"reassign with null segment_ids"_s, "reassign", with(reassign, u"segment_ids"_s, nullptr),
            u"segment_ids | value is null"_s);

        row(u"change with only id"_s, "change",
            JSONValue::Object{{"id", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"}}, {});
        row(u"change without id"_s, "change", without(changeObject(), u"id"_s), u"id | key missing"_s);
        row(u"change with a numeric role_code"_s, "change", with(changeObject(), u"role_code"_s, 2),
            u"role_code | type mismatch: expected text, found a number"_s);

        row(u"batch without a token"_s, "batch", batchObject(), {});
        // The token may be omitted, null or text. Any of these decodes, but a number is none of
        // them, so it fails instead of being converted.
        row(u"batch with a numeric token"_s, "batch", with(batchObject(), u"expected_source_token"_s, 7),
            u"expected_source_token | type mismatch: expected text, found a number"_s);
        row(u"batch without expected_source_revision"_s, "batch",
            without(batchObject(), u"expected_source_revision"_s),
            u"expected_source_revision | key missing"_s);
        row(u"batch with a fractional revision"_s, "batch",
            with(batchObject(), u"expected_source_revision"_s, 3.5),
            u"expected_source_revision | not a whole number in the signed 64-bit range"_s);
        // 9223372036854775808 is 2^63, one past the largest qint64. It has to be reported, not
        // wrapped round to a negative revision.
        row(u"batch with a revision past 64 bits"_s, "batch",
            with(batchObject(), u"expected_source_revision"_s,
                 JSONValue::fromJson("9223372036854775808").value()),
            u"expected_source_revision | not a whole number in the signed 64-bit range"_s);
        row(u"batch without speakers"_s, "batch", without(batchObject(), u"speakers"_s),
            u"speakers | key missing"_s);
        // One bad entry fails the whole batch. The path leads through the list to the field, here
        // the id of the second change.
        row(u"batch with one malformed change"_s, "batch",
            batchObject({changeObject(), with(changeObject(), u"id"_s, "speaker-2")}),
            u"speakers[1].id | malformed UUID"_s);

        row(u"hint left out"_s, "hint", JSONValue::Object{}, {});
        row(u"hint as a number"_s, "hint", JSONValue::Object{{"hint", 0}},
            u"hint | type mismatch: expected text, found a number"_s);

        row(u"alternative"_s, "alternative", alternative, {});
        // Null is a proper answer for speaker, while the loop below shows that leaving the key out
        // is not.
        row(u"alternative with a null speaker"_s, "alternative", with(alternative, u"speaker"_s, nullptr),
            {});
        // Takes the keys from the object itself, so all seven fields are shown to be required, and
        // a key added to alternativeObject is covered without a new row. The loop reads
        // alternative while without returns a changed copy.
        for (const auto &[key, value] : alternative)
            row(u"alternative without "_s + key, "alternative", without(alternative, key),
                key + u" | key missing"_s);
        // The last group has 11 hexadecimal digits instead of 12, so the id is one character
        // short.
        row(u"alternative with a malformed quote_id"_s, "alternative",
            with(alternative, u"quote_id"_s, "c0ffee00-1234-4abc-9def-0123456789a"),
            u"quote_id | malformed UUID"_s);
        // The text holds a readable number, yet it is refused: the decoder does not convert
        // between text and number.
        row(u"alternative with a text start_time"_s, "alternative",
            with(alternative, u"start_time"_s, "12.5"),
            u"start_time | type mismatch: expected a number, found text"_s);
        row(u"alternative with a null score"_s, "alternative", with(alternative, u"score"_s, nullptr),
            u"score | value is null"_s);
    }

    void decodingFollowsEachFieldsRule()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, failure);
        QCOMPARE(failureDecoding(record, json), failure);
    }

    void sourceTokenRoundTripsInAllThreeStates_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("token");
        // Written the way the encoder writes it, with an upper-case id, no spaces and keys in
        // alphabetical order, because the test expects the re-encoded batch to match the input
        // byte for byte.
        const QByteArray speakers = R"("speakers":[{"id":"5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F"}])";
        // The token column is a placeholder in this row and the next. These states carry no
        // payload, so the test never compares it.
        QTest::newRow("omitted") << R"({"expected_source_revision":3,)" + speakers + "}"
                                 << int(PatchState::omitted) << QString();
        QTest::newRow("null") << R"({"expected_source_revision":3,"expected_source_token":null,)" + speakers +
                                     "}"
                              << int(PatchState::null) << QString();
        QTest::newRow("value") << R"({"expected_source_revision":3,"expected_source_token":"9f2c",)" +
                                      speakers + "}"
                               << int(PatchState::value) << u"9f2c"_s;
        // An empty token is still a value: its state is value and its payload is an empty text.
        // Treating it as omitted would drop the key on writing and change the request.
        QTest::newRow("empty text") << R"({"expected_source_revision":3,"expected_source_token":"",)" +
                                           speakers + "}"
                                    << int(PatchState::value) << QString();
    }

    void sourceTokenRoundTripsInAllThreeStates()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, state);
        QFETCH(QString, token);
        const SpeakerIdentityBatch batch = coding::decodeJSON<SpeakerIdentityBatch>(json).value();
        QCOMPARE(int(batch.expectedSourceToken.state()), state);
        // The payload can be read only in the value state. The state is compared first, so a value
        // that was wrongly read as omitted or null cannot slip past this condition.
        if (batch.expectedSourceToken.payload())
            QCOMPARE(*batch.expectedSourceToken.payload(), token);
        // The change in the JSON has only an id, so its three optional texts must come back empty,
        // not as empty strings.
        QCOMPARE(batch.speakers, (QList<SpeakerIdentityChange>{{{}, {}, {}, speakerID}}));
        QCOMPARE(encoded(batch), json);
    }

    // The records are encoded here, while the rows are being built, and the test itself only
    // compares bytes. An encoding failure therefore shows up as a difference in text.
    void requestBodiesWriteOnlyWhatTheyHold_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("json");
        const SpeakerIdentityChange named{u"Ana"_s, {}, {}, speakerID};
        QTest::newRow("batch, token omitted")
            << encoded(SpeakerIdentityBatch{1, PatchField<QString>::omitted(), {named}})
            << QByteArray(R"({"expected_source_revision":1,"speakers":[{"display_name":"Ana",)"
                          R"("id":"5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F"}]})");
        // A null token is written as a key with null, and an empty list as []. Neither is dropped,
        // unlike the omitted token in the row above.
        QTest::newRow("batch, token null, no speakers")
            << encoded(SpeakerIdentityBatch{1, PatchField<QString>::null(), {}})
            << QByteArray(R"({"expected_source_revision":1,"expected_source_token":null,"speakers":[]})");
        QTest::newRow("change with only its id")
            << encoded(SpeakerIdentityChange{{}, {}, {}, speakerID})
            << QByteArray(R"({"id":"5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F"})");
        // Empty texts are values and are written, whereas the row above, with the same fields
        // unset, writes the id alone. The keys follow the alphabet, so context comes before
        // display_name.
        QTest::newRow("change with empty texts")
            << encoded(SpeakerIdentityChange{u""_s, u""_s, u""_s, speakerID})
            << QByteArray(R"({"context":"","display_name":"","id":"5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F",)"
                          R"("role_code":""})");
        QTest::newRow("reassign, no segments")
            << encoded(SegmentReassignRequest{{}, u"SPEAKER_00"_s})
            << QByteArray(R"({"segment_ids":[],"target_speaker":"SPEAKER_00"})");
        // The ids stay in the order given. Sorting them would put the one starting with 0A first,
        // and this row would fail.
        QTest::newRow("reassign, two segments in order")
            << encoded(SegmentReassignRequest{{speakerID, otherSpeakerID}, u"B"_s})
            << QByteArray(R"({"segment_ids":["5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F",)"
                          R"("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"],"target_speaker":"B"})");
        QTest::newRow("text edit, empty")
            << encoded(SegmentTextEditRequest{}) << QByteArray(R"({"text":""})");
        QTest::newRow("hint, empty") << encoded(FindAlternativeRequest{}) << QByteArray(R"({"hint":""})");
        QTest::newRow("hint") << encoded(FindAlternativeRequest{u"shorter, warmer"_s})
                              << QByteArray(R"({"hint":"shorter, warmer"})");
        // The unset speaker loses its key. Doubles that are whole numbers are written without a
        // decimal point, so 1 stays 1 and a score of 0 stays 0, next to 2.5.
        QTest::newRow("alternative without a speaker")
            << encoded(FindAlternativeResponse{quoteID, u"t"_s, std::nullopt, 1, 2.5, 0, u""_s})
            << QByteArray(
                   R"({"end_time":2.5,"explanation":"","quote_id":"C0FFEE00-1234-4ABC-9DEF-0123456789AB",)"
                   R"("score":0,"start_time":1,"text":"t"})");
        // JSON has no way to write infinity. The encoder must report a failure with the field's
        // path instead of producing text that a reader cannot parse.
        QTest::newRow("alternative with a score that is not finite")
            << encoded(FindAlternativeResponse{quoteID, u"t"_s, u"S"_s, 1, 2,
                                               std::numeric_limits<double>::infinity(), u"e"_s})
            << QByteArray("failed at score: number is not finite");
    }

    void requestBodiesWriteOnlyWhatTheyHold()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, json);
        QCOMPARE(written, json);
    }

    void batchesDifferByTokenState()
    {
        const SpeakerIdentityChange change{{}, {}, {}, speakerID};
        const SpeakerIdentityBatch omitted{3, PatchField<QString>::omitted(), {change}};
        const SpeakerIdentityBatch null{3, PatchField<QString>::null(), {change}};
        // The value here is an empty text. It differs from null and from omitted, although none of
        // the three holds any characters.
        const SpeakerIdentityBatch empty{3, PatchField<QString>::value({}), {change}};
        QVERIFY(!(omitted == null));
        QVERIFY(!(null == empty));
        QVERIFY(!(omitted == empty));
        // An empty initializer gives the omitted state, so a batch built without thinking about
        // the token sends no token key.
        QVERIFY(omitted == (SpeakerIdentityBatch{3, {}, {change}}));
        QVERIFY(!(omitted == SpeakerIdentityBatch{3, {}, {change, change}}));
    }

    // The limits matter because a double holds whole numbers exactly only up to 2^53. If a
    // revision passed through one, 9223372036854775807 would be rounded to 9223372036854775808 and
    // no longer fit.
    void revisionKeepsEvery64BitValue_data()
    {
        QTest::addColumn<qint64>("revision");
        QTest::newRow("largest") << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min();
        QTest::newRow("zero") << qint64(0);
    }

    void revisionKeepsEvery64BitValue()
    {
        QFETCH(qint64, revision);
        const SpeakerIdentityBatch batch{
            revision, PatchField<QString>::value(u"t"_s), {{u"Ana"_s, u"guest"_s, u"c"_s, speakerID}}};
        const QByteArray json = coding::encodeJSON(batch).value();
        // The comma at the end makes the match cover the whole number. Without it, a revision of 0
        // would also match a longer text such as 0.5.
        QVERIFY(json.contains("\"expected_source_revision\":" + QByteArray::number(revision) + ','));
        QVERIFY(coding::decodeJSON<SpeakerIdentityBatch>(json).value() == batch);
    }

    void alternativeSpeakerMustBePresentButMayBeNull()
    {
        // Decodes from an object with the key present and null, the one way to get a reply without
        // a speaker.
        const FindAlternativeResponse reply =
            coding::decode<FindAlternativeResponse>(with(alternativeObject(), u"speaker"_s, nullptr)).value();
        QVERIFY(!reply.speaker);
        QCOMPARE(reply.quoteId, quoteID);
        // The JSON holds the whole number 15, which a double field reads as 15.0.
        QCOMPARE(reply.endTime, 15.0);
        // Writing drops the key of the empty speaker, so this record can be read from a reply but
        // its own output cannot be read back.
        const JSONValue::Object written = encodedObject(reply);
        QVERIFY(!written.contains(u"speaker"_s));
        QCOMPARE(written.at(u"quote_id"_s), JSONValue("C0FFEE00-1234-4ABC-9DEF-0123456789AB"));
        // Without the key it no longer decodes.
        QVERIFY(!coding::decode<FindAlternativeResponse>(written).has_value());

        const FindAlternativeResponse named =
            coding::decode<FindAlternativeResponse>(alternativeObject()).value();
        // With a speaker set, the round trip is complete, so the loss above comes from the empty
        // speaker alone.
        QCOMPARE(named.speaker, std::optional<QString>(u"SPEAKER_01"_s));
        QCOMPARE(coding::decodeJSON<FindAlternativeResponse>(coding::encodeJSON(named).value()).value(),
                 named);
        QVERIFY(!(named == reply));
    }

    void hintDefaultsToEmptyText()
    {
        const FindAlternativeRequest absent = coding::decodeJSON<FindAlternativeRequest>("{}").value();
        const FindAlternativeRequest null =
            coding::decodeJSON<FindAlternativeRequest>(R"({"hint":null})").value();
        QCOMPARE(absent.hint, QString());
        // After decoding nothing tells the two apart: null and a missing hint both give the empty
        // text, which is then written out as a value.
        QCOMPARE(null, absent);
        QCOMPARE(encoded(absent), QByteArray(R"({"hint":""})"));
    }

    void analysisKeepsInsightsUninterpreted()
    {
        const StoryAnalysisResponse bare =
            coding::decodeJSON<StoryAnalysisResponse>(R"({"status":"ready"})").value();
        // The extra key is ignored, and the null insights count as none. Hence the record equals
        // the bare one, and on writing both keys are gone.
        const StoryAnalysisResponse null =
            coding::decodeJSON<StoryAnalysisResponse>(R"({"status":"ready","insights":null,"extra":1})")
                .value();
        QVERIFY(!bare.insights);
        QCOMPARE(null, bare);
        QCOMPARE(encoded(null), QByteArray(R"({"status":"ready"})"));

        // Mixes nested objects, an array, a whole and a fractional number, a Boolean and nulls, so
        // a conversion of any of these kinds would break the comparison with the reply below.
        const JSONValue::Object insights{
            {"pacing", JSONValue::Object{{"score", 0.5}, {"notes", JSONValue::Array{"slow start", nullptr}}}},
            {"beats", 12},
            {"empty", JSONValue::Object{}},
            {"flag", false},
            {"none", nullptr}};
        const JSONValue::Object reply{{"status", "ready"}, {"insights", insights}};
        const StoryAnalysisResponse analysis = coding::decode<StoryAnalysisResponse>(reply).value();
        // The five entries include the one that holds null. A null inside insights is data and is
        // kept, although a null for insights as a whole means none.
        QCOMPARE(analysis.insights->size(), 5);
        // QMap::value also returns a default when the key is missing, so this line relies on the
        // size check before it to show that the entry exists.
        QCOMPARE(analysis.insights->value(u"none"_s), JSONValue(nullptr));
        QCOMPARE(encodedObject(analysis), reply);
        QVERIFY(!(analysis == bare));

        // An empty map is not the same as no map: it is unequal to the bare record and is written
        // as {}, while the bare record writes no key.
        const StoryAnalysisResponse emptyInsights{u"ready"_s, QMap<QString, JSONValue>{}};
        QVERIFY(!(emptyInsights == bare));
        QCOMPARE(encoded(emptyInsights), QByteArray(R"({"insights":{},"status":"ready"})"));
    }

    void recordsRoundTripThroughJSON()
    {
        // The second change sets only its role, so the round trip also shows that unset texts stay
        // unset next to a change that has them.
        const SpeakerIdentityBatch batch{42,
                                         PatchField<QString>::value(QString(64, u'a')),
                                         {{u"Ana"_s, u"host"_s, u"Owner"_s, speakerID},
                                          {std::nullopt, u"guest"_s, std::nullopt, otherSpeakerID}}};
        QVERIFY(coding::decodeJSON<SpeakerIdentityBatch>(coding::encodeJSON(batch).value()).value() == batch);

        const SegmentReassignRequest reassign{{speakerID, otherSpeakerID}, u"SPEAKER_03"_s};
        QCOMPARE(coding::decodeJSON<SegmentReassignRequest>(coding::encodeJSON(reassign).value()).value(),
                 reassign);
        // Segment ids sent back in lower case read as the same ids.
        QCOMPARE(
            coding::decode<SegmentReassignRequest>(
                JSONValue::Object{{"segment_ids", JSONValue::Array{"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"}},
                                  {"target_speaker", "X"}})
                .value()
                .segmentIds,
            QList<QUuid>{otherSpeakerID});

        // The text holds quotes, a line break and letters outside ASCII, which need escaping or
        // UTF-8 on the way out and must come back unchanged.
        const SegmentTextEditRequest edit{u"Corrected \"text\"\nwith ünïcode"_s};
        QCOMPARE(coding::decodeJSON<SegmentTextEditRequest>(coding::encodeJSON(edit).value()).value(), edit);

        // The negative start, the very large end and the score of -1 show that numbers are carried
        // without a range check. The speaker is an empty text, which keeps its key and so, unlike
        // an unset one, reads back.
        const FindAlternativeResponse alternative{quoteID, u"q"_s, u""_s, -0.5, 1e9, -1, u"why"_s};
        QCOMPARE(coding::decodeJSON<FindAlternativeResponse>(coding::encodeJSON(alternative).value()).value(),
                 alternative);
    }
};

TAVLIN_TEST(GeneratedAPIEditsTest)

} // namespace generated_api_edits_test

#include "GeneratedAPIEditsTest.moc"
