/*
 * Exercises the records for story versions, their beats and the requests that change beats,
 * covering decoding, encoding and comparison. The builders give JSON objects with just the
 * required keys, and the table of decoding cases removes, nulls or replaces one key at a time and
 * compares a "path | reason" text. The remaining tests look at what a plain success would hide:
 * defaults that are written, nulls that are kept or dropped, extra members that survive a round
 * trip, and the full 64-bit range. Several keys must be present but may be null, a rule that
 * shapes much of the test data.
 */
#include "api/GeneratedAPIStories.h"

#include "RecordTestSupport.h"
#include "support/TestRegistry.h"

#include <QHash>
#include <QTest>

#include <cmath>
#include <limits>

namespace generated_api_stories_test {

using namespace tavlin;
using namespace tavlin::GeneratedAPI;
using namespace Qt::StringLiterals;
using namespace tavlin::test;

namespace {

// The same ids stand as text in the builders: storyID and fileID in versionObject(), beatA in
// beatObject(). Encoded JSON is expected to have them in upper case.
const QUuid storyID = QUuid::fromString(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
const QUuid fileID = QUuid::fromString(u"c0ffee00-1234-4abc-9def-0123456789ab");
const QUuid beatA = QUuid::fromString(u"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f");
const QUuid beatB = QUuid::fromString(u"9e8d7c6b-5a49-4838-a726-15f4e3d2c1b0");

// Only the keys every version must carry.
JSONValue::Object versionObject()
{
    // The description is null because that key must be present but may be empty of content. The
    // loop in the decoding cases treats it as the one exception among these keys.
    return {{"id", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
            {"file_id", "c0ffee00-1234-4abc-9def-0123456789ab"},
            {"mode", "chronological"},
            {"title", "Garage days"},
            {"description", nullptr},
            {"total_duration", 184.25},
            {"beats_count", 2},
            {"created_at", "2024-05-01T10:00:00Z"}};
}

// Only the keys every beat must carry.
JSONValue::Object beatObject()
{
    // quote_id and speaker may be null but not missing. The reason may hold any kind of JSON
    // value, and text is only the one used here.
    return {{"id", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"},
            {"position", 0},
            {"role", "hook"},
            {"quote_id", nullptr},
            {"text", "We built it in a garage."},
            {"speaker", nullptr},
            {"start_time", 12.5},
            {"end_time", 17},
            {"score", 0.875},
            {"reason", "strong opening"}};
}

// beats_count stays 2 whatever number of beats is passed in, and such objects still decode, so the
// count is not checked against the list.
JSONValue::Object detailObject(JSONValue::Array beats = {beatObject()})
{
    return with(versionObject(), u"beats"_s, std::move(beats));
}

// All three members are required. The numbers 600 and 412.5 differ, so swapping requested and
// available would be noticed.
JSONValue::Object clampObject()
{
    return {{"requested", 600}, {"available", 412.5}, {"reason", "not enough material"}};
}

// A degradation object with an extra member at each level.
JSONValue::Object openDegradationObject()
{
    // The inner object gets the unknown key policy and the outer one the unknown key dropped,
    // whose value mixes a number with an object holding a null. Each has to stay at its own level
    // and keep its exact value.
    return {{"target_seconds_clamped", with(clampObject(), u"policy"_s, "strict")},
            {"dropped", JSONValue::Array{3, JSONValue::Object{{"why", nullptr}}}}};
}

// "" when the text decodes as the named record, else the failure.
QString failureDecoding(const QString &record, const QByteArray &json)
{
    // Maps the record names used in the data rows to decoders for the matching C++ types. One
    // entry is a list, which lets a case check the path of a failure in a top-level array.
    static const FailureDecoders decoders{
        {u"version"_s, &failureOf<StoryVersionResponse>},
        {u"versions"_s, &failureOf<QList<StoryVersionResponse>>},
        {u"detail"_s, &failureOf<StoryVersionDetailResponse>},
        {u"beat"_s, &failureOf<StoryBeatResponse>},
        {u"degradation"_s, &failureOf<DegradationMetaResponse>},
        {u"clamp"_s, &failureOf<TargetSecondsClamped>},
        {u"raised"_s, &failureOf<TargetRaisedForPlan>},
        {u"insert"_s, &failureOf<BeatInsertRequest>},
        {u"replace"_s, &failureOf<BeatReplaceRequest>},
        {u"reorder"_s, &failureOf<BeatReorderRequest>},
    };
    return test::failureDecoding(decoders, record, json);
}

} // namespace

class GeneratedAPIStoriesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows with an empty failure must decode. The loops take their keys from the builders, so a
    // key added to a builder is tested as required without further work here.
    void decodingFollowsEachFieldsRule_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failure");
        const auto row = [](const QString &name, const char *record, const JSONValue &value,
                            QString failure) {
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(record) << text(value) << failure;
        };
        const JSONValue::Object version = versionObject();
        const JSONValue::Object beat = beatObject();

        row(u"version with its required keys only"_s, "version", version, {});
        // Eight keys give eight cases with a key missing, and seven with a null, because a null
        // description is allowed. For title the two expected texts are "title | key missing" and
        // "title | value is null".
        for (const auto &[key, value] : version) {
            row(u"version without "_s + key, "version", without(version, key), key + u" | key missing"_s);
            if (key != u"description")
                row(u"version with a null "_s + key, "version", with(version, key, nullptr),
                    key + u" | value is null"_s);
        }
        row(u"version with a text is_short"_s, "version", with(version, u"is_short"_s, "false"),
            u"is_short | type mismatch: expected a Boolean, found text"_s);
        // Zero is not accepted as false, just as the text "false" is not in the case before it.
        row(u"version with a numeric is_stale"_s, "version", with(version, u"is_stale"_s, 0),
            u"is_stale | type mismatch: expected a Boolean, found a number"_s);
        row(u"version with a fractional beats_count"_s, "version", with(version, u"beats_count"_s, 2.5),
            u"beats_count | not a whole number in the signed 64-bit range"_s);
        // The number is one more than the largest signed 64-bit value, so it is parsed from its
        // digits instead of being written as a C++ integer.
        row(u"version with a source_revision past 64 bits"_s, "version",
            with(version, u"source_revision"_s, JSONValue::fromJson("9223372036854775808").value()),
            u"source_revision | not a whole number in the signed 64-bit range"_s);
        row(u"version with a malformed sync_run_id"_s, "version", with(version, u"sync_run_id"_s, "run-1"),
            u"sync_run_id | malformed UUID"_s);
        row(u"version with a text total_duration"_s, "version", with(version, u"total_duration"_s, "184"),
            u"total_duration | type mismatch: expected a number, found text"_s);
        row(u"version with an array quality_meta"_s, "version",
            with(version, u"quality_meta"_s, JSONValue::Array{}),
            u"quality_meta | type mismatch: expected an object, found an array"_s);
        row(u"version with degradation_meta that is an array"_s, "version",
            with(version, u"degradation_meta"_s, JSONValue::Array{}),
            u"degradation_meta | type mismatch: expected an object, found an array"_s);
        // The path runs through the degradation record into the clamp, so a record that keeps
        // unknown members still checks its known one in full.
        row(u"version with a clamp without reason"_s, "version",
            with(version, u"degradation_meta"_s,
                 JSONValue::Object{{"target_seconds_clamped", without(clampObject(), u"reason"_s)}}),
            u"degradation_meta.target_seconds_clamped.reason | key missing"_s);
        row(u"version with a raised target without to"_s, "version",
            with(version, u"target_raised_for_plan"_s, JSONValue::Object{{"from", 60}}),
            u"target_raised_for_plan.to | key missing"_s);
        // One bad version makes the whole list fail; it is not skipped. The path starts with the
        // index because the list has no key of its own, and the description counts as missing
        // although null would have been accepted.
        row(u"version list with one bad version"_s, "versions",
            JSONValue::Array{version, without(version, u"description"_s)},
            u"[1].description | key missing"_s);

        // An empty list of beats is fine, but the key itself must be there, as the next case
        // shows.
        row(u"detail with no beats"_s, "detail", detailObject({}), {});
        row(u"detail without beats"_s, "detail", version, u"beats | key missing"_s);
        row(u"detail without description"_s, "detail", without(detailObject(), u"description"_s),
            u"description | key missing"_s);
        row(u"detail with a beat lacking quote_id"_s, "detail",
            detailObject({beat, without(beat, u"quote_id"_s)}), u"beats[1].quote_id | key missing"_s);

        row(u"beat with its required keys only"_s, "beat", beat, {});
        // Ten keys give ten cases with a key missing, all failures, and ten with a null, of which
        // three must decode.
        for (const auto &[key, value] : beat) {
            row(u"beat without "_s + key, "beat", without(beat, key), key + u" | key missing"_s);
            // These keys have to be present even though they accept null, so null and missing lead
            // to different results for them.
            const bool nullAllowed = key == u"quote_id" || key == u"speaker" || key == u"reason";
            row(u"beat with a null "_s + key, "beat", with(beat, key, nullptr),
                nullAllowed ? QString() : key + u" | value is null"_s);
        }
        row(u"beat with a text position"_s, "beat", with(beat, u"position"_s, "0"),
            u"position | type mismatch: expected an integer, found text"_s);
        row(u"beat with a malformed quote_id"_s, "beat", with(beat, u"quote_id"_s, "q"),
            u"quote_id | malformed UUID"_s);
        // The reason is kept as raw JSON, so an object is as good as text, whereas flags in the
        // next case must be an object.
        row(u"beat with an object reason"_s, "beat", with(beat, u"reason"_s, JSONValue::Object{{"a", 1}}),
            {});
        row(u"beat with an array flags"_s, "beat", with(beat, u"flags"_s, JSONValue::Array{}),
            u"flags | type mismatch: expected an object, found an array"_s);
        row(u"beat with a fractional alternatives_count"_s, "beat", with(beat, u"alternatives_count"_s, 1.5),
            u"alternatives_count | not a whole number in the signed 64-bit range"_s);
        row(u"beat with a text semantic_score"_s, "beat", with(beat, u"semantic_score"_s, "high"),
            u"semantic_score | type mismatch: expected a number, found text"_s);
        row(u"beat with a numeric rationale"_s, "beat", with(beat, u"rationale"_s, 1),
            u"rationale | type mismatch: expected text, found a number"_s);

        // The failure concerns the value as a whole, so the path before the bar is empty and the
        // text starts with a space.
        row(u"degradation that is text"_s, "degradation", JSONValue("clamped"),
            u" | type mismatch: expected an object, found text"_s);
        // The unknown key other causes no failure, but a known key is not treated as an extra
        // member when its type is wrong.
        row(u"degradation with a text clamp"_s, "degradation",
            JSONValue::Object{{"target_seconds_clamped", "600"}, {"other", 1}},
            u"target_seconds_clamped | type mismatch: expected an object, found text"_s);
        // A null clamp decodes like a missing one, although inside a clamp no member may be null.
        row(u"degradation with a null clamp"_s, "degradation",
            JSONValue::Object{{"target_seconds_clamped", nullptr}}, {});
        for (const auto &[key, value] : clampObject()) {
            row(u"clamp without "_s + key, "clamp", without(clampObject(), key), key + u" | key missing"_s);
            row(u"clamp with a null "_s + key, "clamp", with(clampObject(), key, nullptr),
                key + u" | value is null"_s);
        }
        row(u"clamp with a text requested"_s, "clamp", with(clampObject(), u"requested"_s, "600"),
            u"requested | type mismatch: expected a number, found text"_s);
        // True is not read as the number 1.
        row(u"raised target with a Boolean from"_s, "raised", JSONValue::Object{{"from", true}, {"to", 90}},
            u"from | type mismatch: expected a number, found a Boolean"_s);

        row(u"insert without position"_s, "insert",
            JSONValue::Object{{"quote_id", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"}},
            u"position | key missing"_s);
        row(u"replace with a null quote_id"_s, "replace", JSONValue::Object{{"quote_id", nullptr}},
            u"quote_id | value is null"_s);
        // deleted_ids may be left out and then gives an empty list, but beat_ids may not.
        row(u"reorder without beat_ids"_s, "reorder", JSONValue::Object{{"deleted_ids", JSONValue::Array{}}},
            u"beat_ids | key missing"_s);
        row(u"reorder with text deleted_ids"_s, "reorder",
            JSONValue::Object{{"beat_ids", JSONValue::Array{}}, {"deleted_ids", "none"}},
            u"deleted_ids | type mismatch: expected an array, found text"_s);
        // The first id is valid, so the failure must name index 1, and one bad id is enough to
        // reject the request.
        row(u"reorder with a malformed removed beat"_s, "reorder",
            JSONValue::Object{{"beat_ids", JSONValue::Array{}},
                              {"deleted_ids", JSONValue::Array{"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f", "b"}}},
            u"deleted_ids[1] | malformed UUID"_s);
    }

    void decodingFollowsEachFieldsRule()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, failure);
        QCOMPARE(failureDecoding(record, json), failure);
    }

    void versionDefaultsAreWrittenAndNullDescriptionIsLeftOut_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Both inputs carry a null description. They differ in the two flags, which are left out
        // here and null in the second row, and both forms have to end as false.
        QTest::newRow("absent") << text(versionObject());
        QTest::newRow("null") << text(
            with(with(versionObject(), u"is_short"_s, nullptr), u"is_stale"_s, nullptr));
    }

    void versionDefaultsAreWrittenAndNullDescriptionIsLeftOut()
    {
        QFETCH(QByteArray, json);
        const StoryVersionResponse version = coding::decodeJSON<StoryVersionResponse>(json).value();
        QCOMPARE(version.isShort, false);
        QCOMPARE(version.isStale, false);
        QCOMPARE(version.description, std::nullopt);
        QVERIFY(!version.syncRunId && !version.degradationMeta && !version.sourceRevision &&
                !version.targetRaisedForPlan);

        // Although the input had the key with a null, it is not written back. The two flags go the
        // other way: absent or null on input, they appear as false in the output.
        JSONValue::Object expected = without(versionObject(), u"description"_s);
        // The ids were given in lower case, and encoding writes them in upper case, so the
        // expected object cannot simply reuse the input.
        expected.insert_or_assign(u"id"_s, "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
        expected.insert_or_assign(u"file_id"_s, "C0FFEE00-1234-4ABC-9DEF-0123456789AB");
        expected.insert_or_assign(u"is_short"_s, false);
        expected.insert_or_assign(u"is_stale"_s, false);
        QCOMPARE(encodedObject(version), expected);
    }

    // reason is a JSON value in its own right, so null is one of its values and is written again.
    // rationale_types is an optional JSON value, and there a null on input means that nothing was
    // given.
    void beatReasonNullIsKeptButNullRationaleTypesIsNot()
    {
        const StoryBeatResponse beat =
            coding::decode<StoryBeatResponse>(
                with(with(beatObject(), u"reason"_s, nullptr), u"rationale_types"_s, nullptr))
                .value();
        QVERIFY(beat.reason.isNull());
        QCOMPARE(beat.rationaleTypes, std::nullopt);
        const JSONValue::Object encoded = encodedObject(beat);
        QVERIFY(encoded.contains(u"reason"_s));
        QVERIFY(encoded.at(u"reason"_s).isNull());
        QVERIFY(!encoded.contains(u"rationale_types"_s));
        // These two were null on input as well, but as optionals they are left out, unlike the
        // reason.
        QVERIFY(!encoded.contains(u"quote_id"_s) && !encoded.contains(u"speaker"_s));

        StoryBeatResponse withTypes = beat;
        // An optional that holds a JSON null is not the same as an unset one. Decoding gave the
        // unset form above, so the two records must differ.
        withTypes.rationaleTypes = JSONValue(nullptr);
        QVERIFY(!(withTypes == beat));
        StoryBeatResponse textReason = beat;
        // An empty text is a value and must not compare equal to null.
        textReason.reason = JSONValue(u""_s);
        QVERIFY(!(textReason == beat));
    }

    // Members that a record does not know are collected in its additionalProperties. The clamp and
    // the record around it each have their own map, and encoding has to put every member back
    // where it came from.
    void openRecordsKeepTheirExtraMembersAtTheirOwnLevel()
    {
        const DegradationMetaResponse meta =
            coding::decode<DegradationMetaResponse>(openDegradationObject()).value();
        QVERIFY(meta.targetSecondsClamped);
        const TargetSecondsClamped &clamp = *meta.targetSecondsClamped;
        QCOMPARE(clamp.requested, 600.0);
        QCOMPARE(clamp.available, 412.5);
        QCOMPARE(clamp.reason, u"not enough material"_s);
        QCOMPARE(clamp.additionalProperties, (QMap<QString, JSONValue>{{u"policy"_s, "strict"}}));
        QCOMPARE(meta.additionalProperties,
                 (QMap<QString, JSONValue>{
                     {u"dropped"_s, JSONValue::Array{3, JSONValue::Object{{"why", nullptr}}}}}));
        // The output must equal the whole input object, which also shows that the null inside
        // dropped was neither removed nor changed.
        QCOMPARE(*coding::encode(meta).value().asObject(), openDegradationObject());

        DegradationMetaResponse innerDiffers = meta;
        // The change sits in the map of the nested record, so equality has to compare the extra
        // members of the clamp as well.
        innerDiffers.targetSecondsClamped->additionalProperties[u"policy"_s] = "lenient";
        QVERIFY(!(innerDiffers == meta));
        DegradationMetaResponse outerDiffers = meta;
        // Even an extra member whose value is null makes the records differ, since its key is
        // present.
        outerDiffers.additionalProperties.insert(u"note"_s, nullptr);
        QVERIFY(!(outerDiffers == meta));

        const DegradationMetaResponse empty = coding::decodeJSON<DegradationMetaResponse>("{}").value();
        QCOMPARE(empty, DegradationMetaResponse{});
        QCOMPARE(coding::encodeJSON(empty).value(), QByteArray("{}"));
    }

    void openRecordsInsideAVersionRoundTrip()
    {
        // The description is given a text because a null one would be left out on encoding, and
        // the last step, which decodes that output again, needs the key.
        const JSONValue::Object object = with(with(versionObject(), u"description"_s, "d"),
                                              u"degradation_meta"_s, openDegradationObject());
        const StoryVersionResponse version = coding::decode<StoryVersionResponse>(object).value();
        QVERIFY(version.degradationMeta);
        const JSONValue::Object encoded = encodedObject(version);
        QCOMPARE(encoded.at(u"degradation_meta"_s), JSONValue(openDegradationObject()));
        QCOMPARE(coding::decode<StoryVersionResponse>(JSONValue(encoded)).value(), version);
    }

    void ownFieldsAreWrittenOverExtraMembersOfTheSameKey()
    {
        DegradationMetaResponse meta;
        // Decoding would not put this key among the extra members, but code can. With no clamp set
        // there is nothing to replace it, so the text is written as it stands.
        meta.additionalProperties.insert(u"target_seconds_clamped"_s, "stale");
        QCOMPARE(coding::encodeJSON(meta).value(), QByteArray(R"({"target_seconds_clamped":"stale"})"));

        // The clamp has an extra reason of 1 beside its own reason "short". Its own value must
        // win, while unit clashes with nothing and is kept.
        TargetSecondsClamped clamp{10, 5, u"short"_s, {{u"reason"_s, 1}, {u"unit"_s, "s"}}};
        // Once the clamp is set, it takes the place of the text "stale" under the same key. The
        // key must appear once, with the record's own value.
        meta.targetSecondsClamped = clamp;
        QCOMPARE(
            coding::encodeJSON(meta).value(),
            QByteArray(
                R"({"target_seconds_clamped":{"available":5,"reason":"short","requested":10,"unit":"s"}})"));

        // JSON has no form for infinity, so encoding must report a failure. The path gives the map
        // key in brackets, like an index, and not as a field name.
        meta.additionalProperties.insert(u"bad"_s, std::numeric_limits<double>::infinity());
        const coding::Result<JSONValue> encoded = coding::encode(meta);
        QVERIFY(!encoded);
        QCOMPARE(encoded.error().path, u"[bad]"_s);
    }

    void detailRoundTripsWithEveryField()
    {
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        constexpr qint64 smallest = std::numeric_limits<qint64>::min();
        // Every optional member has a value, because a field that encoding or decoding left out
        // would come back unset and break the comparison. The two counters use the ends of the
        // 64-bit range.
        const StoryBeatResponse full{
            beatA,
            largest,
            u"climax"_s,
            beatB,
            u"And then it worked."_s,
            u"SPEAKER_01"_s,
            30,
            34.75,
            0.5,
            JSONValue::Array{"emotion", 2},
            u"founder"_s,
            0.9,
            u"answer"_s,
            0.8,
            u"high"_s,
            u"turn"_s,
            u"rising"_s,
            u"after the fire"_s,
            u"first person"_s,
            u"up"_s,
            u"resilience"_s,
            u"It lands the turn."_s,
            JSONValue::Array{"pivot"},
            0.1,
            0.2,
            0.3,
            0.4,
            0.5,
            smallest,
            QMap<QString, JSONValue>{{u"asr_confidence"_s, 0.93}, {u"timing_approx"_s, true}}};
        // quote_id and speaker are replaced here because beatObject() has them as null. Nulls
        // would be left out on encoding, and the beat could then not be decoded again. An empty
        // speaker is enough, as it is a value and gets written.
        const StoryBeatResponse minimal =
            coding::decode<StoryBeatResponse>(
                with(with(beatObject(), u"quote_id"_s, "9e8d7c6b-5a49-4838-a726-15f4e3d2c1b0"), u"speaker"_s,
                     ""))
                .value();
        // Holds one beat with everything set and one with few members, so that the round trip
        // covers both in one list. The clamp and the degradation record differ in their extra
        // members: none inside, one outside.
        const StoryVersionDetailResponse detail{
            storyID,
            fileID,
            beatB,
            u"thematic"_s,
            u"Garage days"_s,
            u"Three founders."_s,
            u"from doubt to launch"_s,
            184.25,
            largest,
            true,
            u"hook"_s,
            u"t"_s,
            DegradationMetaResponse{TargetSecondsClamped{600, 412.5, u"r"_s, {}}, {{u"x"_s, 1}}},
            QMap<QString, JSONValue>{{u"threshold_breached"_s, false}},
            QMap<QString, JSONValue>{{u"provider"_s, "p"}, {u"generator"_s, "g"}},
            QMap<QString, JSONValue>{},
            smallest,
            true,
            largest,
            TargetRaisedForPlan{60, 90.5},
            {full, minimal}};
        const QByteArray json = coding::encodeJSON(detail).value();
        // The text is checked as well as the round trip, so that the exact digits of both limits
        // are seen in the JSON. A double could not hold the largest value.
        QVERIFY(json.contains(R"("beats_count":9223372036854775807)"));
        QVERIFY(json.contains(R"("source_revision":-9223372036854775808)"));
        QCOMPARE(coding::decodeJSON<StoryVersionDetailResponse>(json).value(), detail);

        StoryVersionDetailResponse reordered = detail;
        // Works on a copy whose beats are the same but stand in another order. As a story depends
        // on that order, the two must not be equal.
        std::swap(reordered.beats[0], reordered.beats[1]);
        QVERIFY(!(reordered == detail));
    }

    void requestBodiesEncodeEveryKey()
    {
        // The position passes through unchanged even at the largest 64-bit value, and encoding
        // does not limit it.
        QCOMPARE(
            coding::encodeJSON(BeatInsertRequest{beatA, std::numeric_limits<qint64>::max()}).value(),
            QByteArray(
                R"({"position":9223372036854775807,"quote_id":"5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F"})"));
        QCOMPARE(coding::encodeJSON(BeatReplaceRequest{beatB}).value(),
                 QByteArray(R"({"quote_id":"9E8D7C6B-5A49-4838-A726-15F4E3D2C1B0"})"));
        // The empty list is written as [] rather than left out, unlike an unset list in a
        // preference update. The beats stay in the order given, B before A.
        QCOMPARE(coding::encodeJSON(BeatReorderRequest{{beatB, beatA}, {}}).value(),
                 QByteArray(R"({"beat_ids":["9E8D7C6B-5A49-4838-A726-15F4E3D2C1B0",)"
                            R"("5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F"],"deleted_ids":[]})"));
        QCOMPARE(coding::encodeJSON(BeatReorderRequest{{}, {beatA}}).value(),
                 QByteArray(R"({"beat_ids":[],"deleted_ids":["5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F"]})"));
    }

    void reorderDecodesWithItsDefaultAndComparesInOrder()
    {
        const BeatReorderRequest empty{};
        // A missing deleted_ids and a null one both give an empty list, so neither can be told
        // from an explicit [] after decoding.
        QCOMPARE(coding::decodeJSON<BeatReorderRequest>(R"({"beat_ids":[]})").value(), empty);
        QCOMPARE(coding::decodeJSON<BeatReorderRequest>(R"({"beat_ids":[],"deleted_ids":null})").value(),
                 empty);
        // One id is in lower case and the other in upper case, and both must decode to the same
        // values as the constants.
        const BeatReorderRequest lowerCase =
            coding::decodeJSON<BeatReorderRequest>(
                R"({"beat_ids":["5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f","9E8D7C6B-5A49-4838-A726-15F4E3D2C1B0"]})")
                .value();
        QCOMPARE(lowerCase, (BeatReorderRequest{{beatA, beatB}, {}}));
        // Swapping the two ids must make the requests unequal, since the order of beat_ids is what
        // a reorder request carries.
        QVERIFY(!(lowerCase == BeatReorderRequest{{beatB, beatA}, {}}));
    }
};

TAVLIN_TEST(GeneratedAPIStoriesTest)

} // namespace generated_api_stories_test

#include "GeneratedAPIStoriesTest.moc"
