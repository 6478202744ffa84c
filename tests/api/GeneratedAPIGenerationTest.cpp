/*
 * Checks how the story generation, short, beat, override, drop journal and refusal records convert
 * to and from JSON. Table rows take a valid object, change one part and compare the exact failure
 * text, using a lookup from record name to decoder. The generate request gets the closest look: a
 * full JSON object and a full C++ record mirror each other, and further slots separate defaults,
 * absent values and empty lists. The last slots cover the smaller bodies and the journal,
 * including what is written back for keys the input left out.
 */
#include "api/GeneratedAPIGeneration.h"

#include "RecordTestSupport.h"
#include "support/TestRegistry.h"

#include <QHash>
#include <QTest>

#include <limits>

namespace generated_api_generation_test {

using namespace tavlin;
using namespace tavlin::GeneratedAPI;
using namespace Qt::StringLiterals;
using namespace tavlin::test;

namespace {

const QUuid segmentID = QUuid::fromString(u"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f");
// dropsObject() spells the same UUID as text, and dropJournalDefaultsAndReencoding compares the
// decoded id with this constant.
const QUuid versionID = QUuid::fromString(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");

// These six texts are the required keys, and the rows below remove each in turn. Times, ids and
// the two override flags are left out so that their defaults can be tested.
JSONValue::Object dropRecordObject()
{
    return {{"stage", "prefilter"},  {"rule", "min_words"},     {"reason_key", "too_short"},
            {"category", "quality"}, {"label_en", "Too short"}, {"text_preview", "Yes."}};
}

// With no records the key is left out entirely, which decodes as an absent list and not as an
// empty one. Tests of the minimal journal depend on that difference.
JSONValue::Object dropsObject(JSONValue::Array records = {})
{
    JSONValue::Object object{{"story_version_id", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
                             {"generated_at", "2024-05-01T10:00:00Z"}};
    if (!records.empty())
        object.insert_or_assign(u"records"_s, std::move(records));
    return object;
}

// Every key with a value other than its default, so a key read into the wrong field shows.
JSONValue::Object fullGenerateObject()
{
    // Must match fullGenerateRequest() value for value. Lists of the same type differ in content,
    // for example moments_include with one entry and moments_exclude with two.
    return {{"direction", "hopeful"},
            {"custom_focus", "the vows"},
            {"mode", "thematic"},
            {"title", "Cut 2"},
            {"project_type", "wedding"},
            {"include_speakers", JSONValue::Array{"Anna", "Ben"}},
            {"themes", JSONValue::Array{"family"}},
            {"film_length", "episodelength"},
            {"guarantee_speakers", true},
            {"dialogue_density", "high"},
            {"focus_areas", JSONValue::Array{"speeches"}},
            {"exclusions", JSONValue::Array{"weather"}},
            {"primary_theme", "love"},
            {"motif_emphasis", JSONValue::Object{{"rings", "strong"}, {"rain", "subtle"}}},
            {"motifs", JSONValue::Array{"rings", "rain"}},
            {"moments_include", JSONValue::Array{"m1"}},
            {"moments_exclude", JSONValue::Array{"m2", "m3"}},
            {"moment_start", "m0"},
            {"moment_end", "m9"},
            {"use_only_manual_selection", true},
            {"focus_strength", "strong"},
            {"maintain_chronological_order", true},
            {"target_seconds", 90.5}};
}

// Filled by position, so the order here is that of the record's fields, which is not alphabetical
// as in encoded JSON. A field added to the record needs its value here and its key in
// fullGenerateObject().
StoryGenerateRequest fullGenerateRequest()
{
    return {u"hopeful"_s,
            u"the vows"_s,
            u"thematic"_s,
            u"Cut 2"_s,
            u"wedding"_s,
            QStringList{u"Anna"_s, u"Ben"_s},
            QStringList{u"family"_s},
            u"episodelength"_s,
            true,
            u"high"_s,
            QStringList{u"speeches"_s},
            QStringList{u"weather"_s},
            u"love"_s,
            QMap<QString, QString>{{u"rings"_s, u"strong"_s}, {u"rain"_s, u"subtle"_s}},
            QStringList{u"rings"_s, u"rain"_s},
            QStringList{u"m1"_s},
            QStringList{u"m2"_s, u"m3"_s},
            u"m0"_s,
            u"m9"_s,
            true,
            u"strong"_s,
            true,
            90.5};
}

// Returns the keys in the order in which the object iterates. The caller compares them with a
// sorted list, so the check counts on that order being alphabetical.
QStringList keysOf(const JSONValue::Object &object)
{
    QStringList keys;
    for (const auto &member : object)
        keys.append(member.first);
    return keys;
}

// The nine keys that a request sends even when nothing was set, because their fields have defaults
// and are not optional. Kept in alphabetical order to match encoded objects.
const QStringList generateDefaultKeys{u"dialogue_density"_s,
                                      u"direction"_s,
                                      u"film_length"_s,
                                      u"focus_strength"_s,
                                      u"guarantee_speakers"_s,
                                      u"maintain_chronological_order"_s,
                                      u"mode"_s,
                                      u"title"_s,
                                      u"use_only_manual_selection"_s};

// "" when the text decodes as the named record, else the failure.
QString failureDecoding(const QString &record, const QByteArray &json)
{
    // Built once, on the first call. The request and the reply for an override are separate
    // entries because their rules differ: created_at is demanded in the reply alone.
    static const FailureDecoders decoders{
        {u"beat"_s, &failureOf<BeatFromSegmentRequest>},
        {u"override"_s, &failureOf<IncludeOverrideCreateRequest>},
        {u"override reply"_s, &failureOf<IncludeOverrideResponse>},
        {u"drops"_s, &failureOf<PreLlmDropsResponse>},
        {u"generate"_s, &failureOf<StoryGenerateRequest>},
        {u"short"_s, &failureOf<StoryShortGenerateRequest>},
        {u"refusal"_s, &failureOf<StoryGenerationConflictResponse>},
    };
    return test::failureDecoding(decoders, record, json);
}

} // namespace

// Qt Test pairs each slot with the rows from the slot of the same name plus _data. Q_OBJECT in a
// .cpp file requires the moc output to be included at the end.
class GeneratedAPIGenerationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty failure means that the text must decode. Otherwise it reads "path | reason", where
    // brackets hold either a list position or, for maps, the key of the entry.
    void decodingFollowsEachFieldsRule_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failure");
        // Values are converted to JSON text here, so the rows exercise parsing too and not just
        // the step from value to record.
        const auto row = [](const QString &name, const char *record, const JSONValue &value,
                            QString failure) {
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(record) << text(value) << failure;
        };
        // moment is left out because it has a default, which the first two rows test with the key
        // missing and with null.
        const JSONValue::Object beat{{"segment_id", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"}, {"position", 2}};
        const JSONValue::Object drop = dropRecordObject();

        row(u"beat without moment"_s, "beat", beat, {});
        row(u"beat with a null moment"_s, "beat", with(beat, u"moment"_s, nullptr), {});
        row(u"beat without segment_id"_s, "beat", without(beat, u"segment_id"_s),
            u"segment_id | key missing"_s);
        // The position must be whole: 1.5 is refused and not rounded to 1 or 2.
        row(u"beat with a fractional position"_s, "beat", with(beat, u"position"_s, 1.5),
            u"position | not a whole number in the signed 64-bit range"_s);
        // The text "false" is not read as a Boolean.
        row(u"beat with a text moment"_s, "beat", with(beat, u"moment"_s, "false"),
            u"moment | type mismatch: expected a Boolean, found text"_s);

        // An id in upper case is accepted, which matters because encoding writes ids that way.
        row(u"override with a segment only"_s, "override",
            JSONValue::Object{{"segment_id", "5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F"}}, {});
        // QUuid itself can parse the form with braces, so this row shows that the decoder is
        // stricter than Qt and wants the plain form.
        row(u"override with a braced segment id"_s, "override",
            JSONValue::Object{{"segment_id", "{5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f}"}},
            u"segment_id | malformed UUID"_s);
        // Here a null reason counts as absent. Once decoded it is not written back, which
        // segmentAndOverrideBodies checks.
        row(u"override reply with a null reason"_s, "override reply",
            JSONValue::Object{{"segment_id", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"},
                              {"created_at", "t"},
                              {"source_reason_key", nullptr}},
            {});
        row(u"override reply without created_at"_s, "override reply",
            JSONValue::Object{{"segment_id", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"}},
            u"created_at | key missing"_s);

        row(u"drops with their required keys only"_s, "drops", dropsObject(), {});
        // truncated is a plain count with a default and not an optional field, yet null is
        // accepted for it just as for by_stage and records.
        row(u"drops with null optionals and counts"_s, "drops",
            with(with(with(dropsObject(), u"by_stage"_s, nullptr), u"truncated"_s, nullptr), u"records"_s,
                 nullptr),
            {});
        row(u"drops without generated_at"_s, "drops", without(dropsObject(), u"generated_at"_s),
            u"generated_at | key missing"_s);
        // Despite its name truncated holds a number, so true is refused.
        row(u"drops with a Boolean truncated"_s, "drops", with(dropsObject(), u"truncated"_s, true),
            u"truncated | type mismatch: expected an integer, found a Boolean"_s);
        // In a map the failing entry is named by its key. The valid prefilter count shows that one
        // bad entry is enough to refuse the whole journal.
        row(u"drops with a fractional stage count"_s, "drops",
            with(dropsObject(), u"by_stage"_s, JSONValue::Object{{"prefilter", 2}, {"dedupe", 0.5}}),
            u"by_stage[dedupe] | not a whole number in the signed 64-bit range"_s);
        row(u"drops with a text stage count"_s, "drops",
            with(dropsObject(), u"by_stage"_s, JSONValue::Object{{"prefilter", "2"}}),
            u"by_stage[prefilter] | type mismatch: expected an integer, found text"_s);
        // An empty array does not pass for an empty map.
        row(u"drops with stages as an array"_s, "drops",
            with(dropsObject(), u"by_stage"_s, JSONValue::Array{}),
            u"by_stage | type mismatch: expected an object, found an array"_s);
        row(u"drop record without its flags"_s, "drops", dropsObject({drop}), {});
        // The incomplete record comes after a complete one, so each expected path starts with
        // records[1] and proves that later entries are checked as well.
        for (const char *key : {"stage", "rule", "reason_key", "category", "label_en", "text_preview"})
            row(u"drop record without "_s + QLatin1StringView(key), "drops",
                dropsObject({drop, without(drop, QString::fromLatin1(key))}),
                u"records[1]."_s + QLatin1StringView(key) + u" | key missing"_s);
        // segment_id may be missing from a drop record, but once present it has to be a
        // well-formed UUID.
        row(u"drop record with a malformed segment_id"_s, "drops",
            dropsObject({with(drop, u"segment_id"_s, "seg-1")}), u"records[0].segment_id | malformed UUID"_s);
        row(u"drop record with a text start_time"_s, "drops", dropsObject({with(drop, u"start_time"_s, "1")}),
            u"records[0].start_time | type mismatch: expected a number, found text"_s);
        // 1 does not count as true.
        row(u"drop record with a numeric can_override"_s, "drops",
            dropsObject({with(drop, u"can_override"_s, 1)}),
            u"records[0].can_override | type mismatch: expected a Boolean, found a number"_s);

        // An empty object is valid because each field is either optional or has a default.
        // generateRequestDefaults checks what values result.
        row(u"generation request with no members"_s, "generate", JSONValue::Object{}, {});
        row(u"generation request with every member"_s, "generate", fullGenerateObject(), {});
        // Null falls back to the default mode, whereas the number in the next row is refused.
        row(u"generation request with a null mode"_s, "generate", JSONValue::Object{{"mode", nullptr}}, {});
        row(u"generation request with a numeric mode"_s, "generate", JSONValue::Object{{"mode", 1}},
            u"mode | type mismatch: expected text, found a number"_s);
        // The other members are valid, so the failure belongs to the map value. Its path carries
        // the motif's name in brackets.
        row(u"generation request with a numeric emphasis"_s, "generate",
            with(fullGenerateObject(), u"motif_emphasis"_s, JSONValue::Object{{"rings", 2}}),
            u"motif_emphasis[rings] | type mismatch: expected text, found a number"_s);
        row(u"generation request with a numeric speaker"_s, "generate",
            with(fullGenerateObject(), u"include_speakers"_s, JSONValue::Array{"Anna", 7}),
            u"include_speakers[1] | type mismatch: expected text, found a number"_s);
        row(u"generation request with a text target"_s, "generate",
            JSONValue::Object{{"target_seconds", "90"}},
            u"target_seconds | type mismatch: expected a number, found text"_s);

        // The duration may be left out because it has a default of 30, which
        // shortRequestWritesOnlyItsValues shows in the encoded text.
        row(u"short with its id only"_s, "short", JSONValue::Object{{"short_id", 3}}, {});
        row(u"short without short_id"_s, "short", JSONValue::Object{{"target_duration_seconds", 30}},
            u"short_id | key missing"_s);
        // Shorts are numbered, unlike segments and versions, so a UUID is the wrong type here and
        // not a malformed id.
        row(u"short with a UUID short_id"_s, "short",
            JSONValue::Object{{"short_id", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"}},
            u"short_id | type mismatch: expected an integer, found text"_s);
        // 29.5 is refused and not rounded, as the duration is a whole number of seconds.
        row(u"short with a fractional duration"_s, "short",
            JSONValue::Object{{"short_id", 3}, {"target_duration_seconds", 29.5}},
            u"target_duration_seconds | not a whole number in the signed 64-bit range"_s);

        row(u"refusal"_s, "refusal",
            JSONValue::Object{{"detail", JSONValue::Object{{"code", "story_generation_in_progress"}}}}, {});
        // A fault inside a nested record carries the outer key as well, joined by a dot.
        row(u"refusal without code"_s, "refusal", JSONValue::Object{{"detail", JSONValue::Object{}}},
            u"detail.code | key missing"_s);
        // A code at the top level is no substitute for the nested one, so the missing detail is
        // what gets reported.
        row(u"refusal without detail"_s, "refusal", JSONValue::Object{{"code", "story_generation_failed"}},
            u"detail | key missing"_s);
        row(u"refusal with a text detail"_s, "refusal", JSONValue::Object{{"detail", "busy"}},
            u"detail | type mismatch: expected an object, found text"_s);
    }

    void decodingFollowsEachFieldsRule()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, failure);
        QCOMPARE(failureDecoding(record, json), failure);
    }

    // Decoding and encoding alone would still agree if two keys were swapped in both directions.
    // Comparing the decoded record with one built field by field in C++ uncovers such a swap, and
    // the encoding check then covers the way back.
    void generateRequestReadsEveryKeyIntoItsField()
    {
        const StoryGenerateRequest request =
            coding::decode<StoryGenerateRequest>(fullGenerateObject()).value();
        QCOMPARE(request, fullGenerateRequest());

        JSONValue::Object expected = fullGenerateObject();
        QCOMPARE(*coding::encode(request).value().asObject(), expected);
    }

    // The three texts must give the same record: keys missing, keys null, and defaults written
    // out.
    void generateRequestDefaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no members") << QByteArray("{}");
        // Covers fields with a default as well as several optional ones, such as themes and
        // target_seconds. Null leaves the former at their default and the latter absent.
        QTest::newRow("nulls") << QByteArray(R"({"direction":null,"mode":null,"title":null,"film_length":null,
            "guarantee_speakers":null,"dialogue_density":null,"use_only_manual_selection":null,
            "focus_strength":null,"maintain_chronological_order":null,"custom_focus":null,"themes":null,
            "motif_emphasis":null,"target_seconds":null})");
        QTest::newRow("defaults spelt out") << QByteArray(R"({"direction":"","mode":"chronological",
            "title":"","film_length":"medium","guarantee_speakers":false,"dialogue_density":"balanced",
            "use_only_manual_selection":false,"focus_strength":"moderate",
            "maintain_chronological_order":false})");
    }

    void generateRequestDefaults()
    {
        QFETCH(QByteArray, json);
        const StoryGenerateRequest request = coding::decodeJSON<StoryGenerateRequest>(json).value();
        // Equality with a default record would still hold if a default were changed in the record
        // itself, so the values are also checked one by one below.
        QCOMPARE(request, StoryGenerateRequest{});
        QCOMPARE(request.mode, u"chronological"_s);
        QCOMPARE(request.filmLength, u"medium"_s);
        QCOMPARE(request.dialogueDensity, u"balanced"_s);
        QCOMPARE(request.focusStrength, u"moderate"_s);
        QVERIFY(request.direction.isEmpty() && request.title.isEmpty());
        QVERIFY(!request.guaranteeSpeakers && !request.useOnlyManualSelection &&
                !request.maintainChronologicalOrder);
        // These fields have no default, so absence must stay visible and not turn into an empty
        // text, list or map.
        QVERIFY(!request.customFocus && !request.projectType && !request.includeSpeakers && !request.themes &&
                !request.focusAreas && !request.exclusions && !request.primaryTheme &&
                !request.motifEmphasis && !request.motifs && !request.momentsInclude &&
                !request.momentsExclude && !request.momentStart && !request.momentEnd &&
                !request.targetSeconds);

        // Whatever the input looked like, the output is the same: the nine default keys in
        // alphabetical order and none of the optional ones. Empty direction and title are still
        // sent as "".
        QCOMPARE(coding::encodeJSON(request).value(),
                 QByteArray(R"({"dialogue_density":"balanced","direction":"","film_length":"medium",)"
                            R"("focus_strength":"moderate","guarantee_speakers":false,)"
                            R"("maintain_chronological_order":false,"mode":"chronological","title":"",)"
                            R"("use_only_manual_selection":false})"));
    }

    // The record sends a present list or map even when empty and leaves out an absent one; which
    // of the two a body holds is the request builder's choice.
    void generateRequestListsAreSentOnlyWhenPresent()
    {
        StoryGenerateRequest request;
        request.projectType = u"creator"_s;
        // An empty text that was set on purpose counts as present, so its key is sent and expected
        // below.
        request.customFocus = u""_s;
        QStringList expectedKeys = generateDefaultKeys;
        expectedKeys << u"custom_focus"_s << u"project_type"_s;
        // The two keys were appended at the end, but the encoded object lists its keys
        // alphabetically, so the expected list has to be sorted before comparing.
        expectedKeys.sort();
        QCOMPARE(keysOf(*coding::encode(request).value().asObject()), expectedKeys);

        request.includeSpeakers = QStringList{};
        request.themes = QStringList{};
        request.focusAreas = QStringList{};
        request.exclusions = QStringList{};
        request.motifEmphasis = QMap<QString, QString>{};
        request.motifs = QStringList{};
        request.momentsInclude = QStringList{};
        request.momentsExclude = QStringList{};
        // This copies the object out of the temporary encoding result. Keeping a reference or
        // pointer would leave it dangling after this statement.
        const JSONValue::Object sent = *coding::encode(request).value().asObject();
        // The ten are the two texts set above plus eight empty lists and maps, which gives 9 + 10
        // = 19 keys.
        QCOMPARE(qsizetype(sent.size()), generateDefaultKeys.size() + 10);
        for (const char *key : {"include_speakers", "themes", "focus_areas", "exclusions", "motifs",
                                "moments_include", "moments_exclude"})
            QCOMPARE(sent.at(QString::fromLatin1(key)), JSONValue(JSONValue::Array{}));
        // An empty map is sent as {} and not as [], so it is checked apart from the lists.
        QCOMPARE(sent.at(u"motif_emphasis"_s), JSONValue(JSONValue::Object{}));
        QVERIFY(!sent.contains(u"target_seconds"_s));

        // Being empty must survive the trip: a present but empty list differs from an absent one,
        // and the record's comparison tells them apart.
        const StoryGenerateRequest back = coding::decode<StoryGenerateRequest>(JSONValue(sent)).value();
        QCOMPARE(back, request);
        QVERIFY(!(back == StoryGenerateRequest{}));
        QVERIFY(back.themes && back.themes->isEmpty());
    }

    // JSON can write neither infinity nor NaN, so encoding reports a failure with the field's path
    // and produces no value.
    void generateRequestWithATargetThatIsNotFiniteDoesNotEncode()
    {
        StoryGenerateRequest request;
        request.targetSeconds = std::numeric_limits<double>::infinity();
        const coding::Result<JSONValue> encoded = coding::encode(request);
        QVERIFY(!encoded);
        QCOMPARE(encoded.error().path, u"target_seconds"_s);

        request.targetSeconds = std::numeric_limits<double>::quiet_NaN();
        QVERIFY(!coding::encode(request));
        // A NaN target makes a request unequal even to itself, so code that compares requests to
        // detect changes would see one each time.
        QVERIFY(!(request == request));
    }

    // Bodies are compared byte for byte with the keys in alphabetical order. The duration is the
    // exception to leaving out unset values: its default of 30 is written even when just the id
    // was given.
    void shortRequestWritesOnlyItsValues_data()
    {
        QTest::addColumn<StoryShortGenerateRequest>("body");
        QTest::addColumn<QByteArray>("json");
        StoryShortGenerateRequest idOnly;
        idOnly.shortId = 3;
        // Copies the request with its id and then sets an empty list, which must be sent as [] and
        // not be left out.
        StoryShortGenerateRequest emptyList = idOnly;
        emptyList.targetDurationSeconds = 10;
        emptyList.excludedSpeakers = QStringList{};
        QTest::newRow("id only") << idOnly << QByteArray(R"({"short_id":3,"target_duration_seconds":30})");
        QTest::newRow("empty list present")
            << emptyList
            << QByteArray(R"({"excluded_speakers":[],"short_id":3,"target_duration_seconds":10})");
        // Filled by position: id, category, duration, speakers, direction, title, project type.
        // The id is the largest signed 64-bit number, which a detour through a double would round
        // up to 9223372036854775808.
        QTest::newRow("everything")
            << StoryShortGenerateRequest{std::numeric_limits<qint64>::max(),
                                         u"funny"_s,
                                         60,
                                         QStringList{u"SPEAKER_02"_s},
                                         u"punchy"_s,
                                         u"T"_s,
                                         u"creator"_s}
            << QByteArray(
                   R"({"direction":"punchy","excluded_speakers":["SPEAKER_02"],)"
                   R"("project_type":"creator","short_category":"funny","short_id":9223372036854775807,)"
                   R"("target_duration_seconds":60,"title":"T"})");
    }

    void shortRequestWritesOnlyItsValues()
    {
        QFETCH(StoryShortGenerateRequest, body);
        QFETCH(QByteArray, json);
        QCOMPARE(coding::encodeJSON(body).value(), json);
        QCOMPARE(coding::decodeJSON<StoryShortGenerateRequest>(json).value(), body);
    }

    // Each body is checked against fixed JSON text or taken through a round trip. Ids are written
    // in upper case and read in either case.
    void segmentAndOverrideBodies()
    {
        // Position 0 and moment false are written out, since neither field is optional and zero or
        // false does not count as unset.
        QCOMPARE(coding::encodeJSON(BeatFromSegmentRequest{segmentID, 0, false}).value(),
                 QByteArray(
                     R"({"moment":false,"position":0,"segment_id":"5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F"})"));
        // The input has no moment, so the record must fall back to false.
        QCOMPARE(coding::decodeJSON<BeatFromSegmentRequest>(
                     R"({"segment_id":"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f","position":4})")
                     .value(),
                 (BeatFromSegmentRequest{segmentID, 4, false}));
        // A negative position passes through unchanged: neither encoding nor decoding checks its
        // range.
        const BeatFromSegmentRequest moment{segmentID, -1, true};
        QCOMPARE(coding::decodeJSON<BeatFromSegmentRequest>(coding::encodeJSON(moment).value()).value(),
                 moment);

        // With no reason given the key is left out and not sent as null.
        QCOMPARE(coding::encodeJSON(IncludeOverrideCreateRequest{segmentID, std::nullopt}).value(),
                 QByteArray(R"({"segment_id":"5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F"})"));
        const IncludeOverrideCreateRequest withReason{segmentID, u"too_short"_s};
        QCOMPARE(
            coding::decodeJSON<IncludeOverrideCreateRequest>(coding::encodeJSON(withReason).value()).value(),
            withReason);

        // The reply is decoded from a null reason, but the record stores that as absent, so
        // encoding it again does not bring the key back.
        const IncludeOverrideResponse stored{segmentID, u"2024-05-01T10:00:00Z"_s, std::nullopt};
        QCOMPARE(coding::decodeJSON<IncludeOverrideResponse>(
                     R"({"segment_id":"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f",
                         "created_at":"2024-05-01T10:00:00Z","source_reason_key":null})")
                     .value(),
                 stored);
        QVERIFY(!encodedObject(stored).contains(u"source_reason_key"_s));
    }

    void dropJournalDefaultsAndReencoding()
    {
        // Decodes a journal holding just its two required keys. Counts become 0, while the stage
        // map, scope and records stay absent, so a reader can tell "not reported" from "empty".
        const PreLlmDropsResponse minimal = coding::decode<PreLlmDropsResponse>(dropsObject()).value();
        QCOMPARE(minimal.storyVersionId, versionID);
        QCOMPARE(minimal.totalDropped, 0);
        QCOMPARE(minimal.recordsStored, 0);
        QCOMPARE(minimal.truncated, 0);
        QVERIFY(!minimal.byStage && !minimal.ledgerScope && !minimal.records);
        // The three counts appear although the input lacked them, because they have defaults. The
        // absent optional fields add no keys.
        QCOMPARE(coding::encodeJSON(minimal).value(),
                 QByteArray(R"({"generated_at":"2024-05-01T10:00:00Z","records_stored":0,)"
                            R"("story_version_id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D",)"
                            R"("total_dropped":0,"truncated":0})"));

        // The first record is copied out of a temporary journal. Binding a reference instead would
        // leave it pointing into a destroyed list.
        const PreLlmDropRecordResponse record =
            coding::decode<PreLlmDropsResponse>(dropsObject({dropRecordObject()})).value().records->at(0);
        QVERIFY(!record.overrideActive && !record.canOverride);
        QVERIFY(!record.segmentId && !record.speaker && !record.startTime && !record.endTime);
        // Encoding adds the two flags as false and nothing else, so the absent id, speaker and
        // times must not show up as null.
        JSONValue::Object expected = dropRecordObject();
        expected.insert_or_assign(u"override_active"_s, false);
        expected.insert_or_assign(u"can_override"_s, false);
        QCOMPARE(encodedObject(record), expected);
    }

    void dropJournalRoundTrips()
    {
        // The start time is 0, a real value that must not be mistaken for an absent one on the way
        // through JSON.
        const PreLlmDropRecordResponse record{u"prefilter"_s,
                                              u"min_words"_s,
                                              u"too_short"_s,
                                              u"quality"_s,
                                              u"Too short"_s,
                                              segmentID,
                                              u"SPEAKER_00"_s,
                                              0,
                                              1.25,
                                              u"Yes."_s,
                                              true,
                                              true};
        // The second record is default-constructed, with empty texts and no id or times. It must
        // still decode, which requires empty texts to be written, since leaving out a required key
        // such as stage would be refused.
        const PreLlmDropsResponse journal{
            versionID,
            u"t"_s,
            12,
            QMap<QString, qint64>{{u"prefilter"_s, 10}, {u"dedupe"_s, 2}},
            2,
            10,
            u"user_exclusions_only"_s,
            QList<PreLlmDropRecordResponse>{record, PreLlmDropRecordResponse{}}};
        const QByteArray json = coding::encodeJSON(journal).value();
        // The map is filled with prefilter first, but its entries are written in alphabetical
        // order, with dedupe ahead.
        QVERIFY(json.contains(R"("by_stage":{"dedupe":2,"prefilter":10})"));
        QCOMPARE(coding::decodeJSON<PreLlmDropsResponse>(json).value(), journal);

        // An empty list says that there are no records, an absent one that none were given. The
        // two must compare as different and encode differently: "records":[] against no key at
        // all.
        PreLlmDropsResponse emptyRecords = journal;
        emptyRecords.records = QList<PreLlmDropRecordResponse>{};
        PreLlmDropsResponse noRecords = journal;
        noRecords.records.reset();
        QVERIFY(!(emptyRecords == noRecords));
        QVERIFY(coding::encodeJSON(emptyRecords).value().contains(R"("records":[])"));
        QVERIFY(!coding::encodeJSON(noRecords).value().contains(R"("records")"));
    }

    // The code is kept as plain text, so one that a client does not know still decodes. The
    // message and trace_id members belong to no field: they do not make decoding fail, and they
    // are gone when the refusal is encoded again.
    void refusalKeepsAnyCode()
    {
        const StoryGenerationConflictResponse refusal =
            coding::decodeJSON<StoryGenerationConflictResponse>(
                R"({"detail":{"code":"story_generation_lease_lost","message":"x"},"trace_id":"t"})")
                .value();
        QCOMPARE(refusal.detail.code, u"story_generation_lease_lost"_s);
        QCOMPARE(coding::encodeJSON(refusal).value(),
                 QByteArray(R"({"detail":{"code":"story_generation_lease_lost"}})"));
    }
};

TAVLIN_TEST(GeneratedAPIGenerationTest)

} // namespace generated_api_generation_test

#include "GeneratedAPIGenerationTest.moc"
