/*
 * Exercises how story plan records decode from JSON, encode back to it and compare with each
 * other. The builder functions return valid JSON objects, and a case usually changes one key of
 * such an object with `with` or `without`, so the expected failure points at that key. Failures
 * are compared as text of the form "path | reason", where the path lists nested keys and array
 * indexes. Functions ending in _data fill a table, and Qt Test then runs the slot of the same base
 * name once for every row. The builders hold no shared state, so cases can change what they return
 * freely.
 */
#include "api/GeneratedAPIPlans.h"

#include "RecordTestSupport.h"
#include "support/TestRegistry.h"

#include <QHash>
#include <QTest>

#include <limits>

namespace generated_api_plans_test {

using namespace tavlin;
using namespace tavlin::GeneratedAPI;
using namespace Qt::StringLiterals;
using namespace tavlin::test;

namespace {

// These ids are written out again as text in the builders and in the expected JSON, so a changed
// value here has to be changed there too. The builders use lower case, while the encoded form is
// expected in upper case.
const QUuid segmentA = QUuid::fromString(u"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f");
const QUuid segmentB = QUuid::fromString(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
const QUuid versionID = QUuid::fromString(u"c0ffee00-1234-4abc-9def-0123456789ab");

// Decoded, this is StoryPlanWindow{10, 42.5, 3}, a value that later tests spell out. A window has
// no optional key: leaving out any of these three is a failure.
JSONValue::Object windowObject()
{
    return {{"start_time", 10}, {"end_time", 42.5}, {"segments", 3}};
}

// The three keys every row kind requires.
JSONValue::Object rowObject(const char *id = "row-1")
{
    // The role and quote are repeated in the expected records of streamedRowsKeepTheirOrder and
    // fullRepliesRoundTrip, so they must change together.
    return {{"id", id}, {"role", "opening"}, {"quote", "It began in a garage."}};
}

// Adds the optional keys to the required ones. The three flags are true, false, true, so a decoder
// that mixed up removed with user_finale, or user_finale with user_added, would give a different
// row.
JSONValue::Object previewRowObject()
{
    JSONValue::Object row = rowObject();
    row.insert({{u"title"_s, "Start"},
                {u"speaker"_s, "SPEAKER_00"},
                {u"start_time"_s, 1.25},
                {u"end_time"_s, 4},
                {u"segment_id"_s, "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"},
                {u"window"_s, windowObject()},
                {u"removed"_s, true},
                {u"user_finale"_s, false},
                {u"user_added"_s, true}});
    return row;
}

// The first plan row is full and the second has only its required keys, so one reply covers both
// shapes. In prefs, removed_segment_ids is an empty list while added_segment_ids is left out.
// preferenceEqualityFindsEveryChange relies on that difference and repeats these preferences as a
// record, so the two must stay in step.
JSONValue::Object previewObject()
{
    return {{"status", "ready"},
            {"built_at", "2024-05-01T10:00:00Z"},
            {"plan", JSONValue::Object{{"opening_id", "row-1"},
                                       {"destination_id", "row-2"},
                                       {"items", JSONValue::Array{previewRowObject(), rowObject("row-2")}}}},
            {"prefs", JSONValue::Object{{"removed_segment_ids", JSONValue::Array{}},
                                        {"ordered_segment_ids",
                                         JSONValue::Array{"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d",
                                                          "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"}},
                                        {"finale_segment_id", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"},
                                        {"mode", "strict"},
                                        {"enabled", false}}},
            {"material_revision", 9}};
}

// The counts and coverage flags are left out, so a plan decoded from this takes their defaults: 0
// for the counts and no value for opening_covered.
JSONValue::Object versionPlanObject(JSONValue::Array items = {rowObject()})
{
    return {{"story_version_id", "c0ffee00-1234-4abc-9def-0123456789ab"},
            {"schema_version", 2},
            {"items", std::move(items)}};
}

// The type written here is also the one an event takes when the key is missing, so tests of other
// types have to build their own object.
JSONValue::Object eventObject(JSONValue::Array items)
{
    return {{"type", "story_plan"}, {"items", std::move(items)}};
}

// A version row with only its three required texts.
StoryPlanItemResponse versionRow(const QString &id, const QString &role, const QString &quote)
{
    StoryPlanItemResponse row;
    row.id = id;
    row.role = role;
    row.quote = quote;
    return row;
}

// "" when the text decodes as the named record, else the failure.
QString failureDecoding(const QString &record, const QByteArray &json)
{
    // A data row can carry a record's name but not its C++ type, so this table maps the name to a
    // function made for that type. The names must match the record column of the data rows
    // exactly. Being static, the table is built once, on the first call.
    static const FailureDecoders decoders{
        {u"preview"_s, &failureOf<StoryPlanPreviewResponse>},
        {u"prefs"_s, &failureOf<StoryPlanPrefsResponse>},
        {u"update"_s, &failureOf<StoryPlanPrefsUpdateRequest>},
        {u"version plan"_s, &failureOf<StoryPlanResponse>},
        {u"event"_s, &failureOf<StoryPlanStreamEvent>},
        {u"window"_s, &failureOf<StoryPlanWindow>},
    };
    // The qualifier is needed because the function being defined here has the same name and would
    // hide the shared helper.
    return test::failureDecoding(decoders, record, json);
}

// The compact JSON of a record, or the failure when it does not encode.
template<typename R> QByteArray encoded(const R &record)
{
    // Returning the failure as text keeps a failed encoding inside the comparison: "failed at ..."
    // cannot equal the expected JSON, so the test fails and prints the path and the reason.
    const coding::Result<QByteArray> json = coding::encodeJSON(record);
    return json ? *json : "failed at " + json.error().path.toUtf8() + ": " + json.error().reason.toUtf8();
}

} // namespace

// Qt Test finds the private slots through the meta-object, so a slot and its _data function must
// keep matching names. As the class is declared in a .cpp file, its meta-object code comes in
// through the .moc include at the end.
class GeneratedAPIPlansTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty failure means that the JSON must decode. In the other rows both halves of the text
    // count: the path has to reach the exact key, and the reason has to tell a missing key, a
    // null, a wrong type and a bad value apart.
    void decodingFollowsEachFieldsRule_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failure");
        // The value is turned into JSON text first, so each case passes through the parser as well
        // as the record's decoder. A failure given as {} is an empty string and so stands for
        // success.
        const auto row = [](const QString &name, const char *record, const JSONValue &value,
                            QString failure) {
            // qPrintable points into a temporary that lasts until the end of this statement, which
            // is long enough because newRow copies the name.
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(record) << text(value) << failure;
        };
        const JSONValue::Object preview = previewObject();
        // Replaces the whole plan with one that has only items, and puts the row under test
        // second. A failure must then name items[1], which shows that the index is counted and
        // that the good first row was passed.
        const auto previewWithRow = [&](JSONValue::Object second) {
            return with(
                preview, u"plan"_s,
                JSONValue::Object{{"items", JSONValue::Array{previewRowObject(), std::move(second)}}});
        };

        row(u"preview, full"_s, "preview", preview, {});
        // Apart from status, no key of a preview is required; minimalRepliesTakeTheirDefaults
        // checks what the others become.
        row(u"preview with only status"_s, "preview", JSONValue::Object{{"status", "none"}}, {});
        row(u"preview without status"_s, "preview", without(preview, u"status"_s), u"status | key missing"_s);
        // 9.5 is a valid JSON number, so this fails on its value and not on its type, and it must
        // not be rounded to 9 or 10.
        row(u"preview with a fractional material_revision"_s, "preview",
            with(preview, u"material_revision"_s, 9.5),
            u"material_revision | not a whole number in the signed 64-bit range"_s);
        row(u"preview with a numeric opening_id"_s, "preview",
            with(preview, u"plan"_s, JSONValue::Object{{"opening_id", 1}}),
            u"plan.opening_id | type mismatch: expected text, found a number"_s);
        // For "id" the expected text is "plan.items[1].id | key missing", and the other two keys
        // follow the same pattern.
        for (const char *key : {"id", "role", "quote"})
            row(u"preview row without "_s + QLatin1StringView(key), "preview",
                previewWithRow(without(rowObject(), QString::fromLatin1(key))),
                u"plan.items[1]."_s + QLatin1StringView(key) + u" | key missing"_s);
        // The value is text, as an id should be, so the type is accepted and the UUID format is
        // what fails. A number in such a place gives a type mismatch instead, as the numeric
        // finale further down shows.
        row(u"preview row with a malformed segment_id"_s, "preview",
            previewWithRow(with(rowObject(), u"segment_id"_s, "row-1")),
            u"plan.items[1].segment_id | malformed UUID"_s);
        // The number 1 must not pass for true: Booleans are not converted from numbers.
        row(u"preview row with a numeric removed"_s, "preview",
            previewWithRow(with(rowObject(), u"removed"_s, 1)),
            u"plan.items[1].removed | type mismatch: expected a Boolean, found a number"_s);
        // The failure lies four levels down, and each level adds its part to the path: plan,
        // items[1], window, segments.
        row(u"preview row with a fractional window"_s, "preview",
            previewWithRow(with(rowObject(), u"window"_s, with(windowObject(), u"segments"_s, 2.5))),
            u"plan.items[1].window.segments | not a whole number in the signed 64-bit range"_s);
        row(u"preview with a numeric prefs mode"_s, "preview",
            with(preview, u"prefs"_s, JSONValue::Object{{"mode", 1}}),
            u"prefs.mode | type mismatch: expected text, found a number"_s);

        row(u"prefs, empty"_s, "prefs", JSONValue::Object{}, {});
        // QUuid itself reads the braced form, so the decoder is stricter than the Qt class here.
        // Passing the text straight to QUuid::fromString would make this case decode.
        row(u"prefs with a braced segment id"_s, "prefs",
            JSONValue::Object{
                {"added_segment_ids", JSONValue::Array{"{5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f}"}}},
            u"added_segment_ids[0] | malformed UUID"_s);
        // The text "true" is not converted to a Boolean.
        row(u"prefs with a text enabled"_s, "prefs", JSONValue::Object{{"enabled", "true"}},
            u"enabled | type mismatch: expected a Boolean, found text"_s);
        row(u"update, empty"_s, "update", JSONValue::Object{}, {});
        row(u"update with a numeric finale"_s, "update", JSONValue::Object{{"finale_segment_id", 7}},
            u"finale_segment_id | type mismatch: expected a UUID, found a number"_s);
        // A single id is not taken as a list of one; the value has to be an array.
        row(u"update with ordered ids as text"_s, "update",
            JSONValue::Object{{"ordered_segment_ids", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"}},
            u"ordered_segment_ids | type mismatch: expected an array, found text"_s);

        row(u"version plan"_s, "version plan", versionPlanObject(), {});
        // items is not in this loop because a version plan may lack it, as
        // minimalRepliesTakeTheirDefaults shows.
        for (const char *key : {"story_version_id", "schema_version"})
            row(u"version plan without "_s + QLatin1StringView(key), "version plan",
                without(versionPlanObject(), QString::fromLatin1(key)),
                QLatin1StringView(key) + u" | key missing"_s);
        // A Boolean is not counted as the integer 1, just as 1 is not read as true in the next
        // case.
        row(u"version plan with a Boolean count"_s, "version plan",
            with(versionPlanObject(), u"covered"_s, true),
            u"covered | type mismatch: expected an integer, found a Boolean"_s);
        row(u"version plan with a numeric coverage flag"_s, "version plan",
            with(versionPlanObject(), u"opening_covered"_s, 1),
            u"opening_covered | type mismatch: expected a Boolean, found a number"_s);
        // A window may be left out of a row, but once it is there it must be complete.
        row(u"version row whose window lacks segments"_s, "version plan",
            versionPlanObject(
                {rowObject(), with(rowObject("row-2"), u"window"_s, without(windowObject(), u"segments"_s))}),
            u"items[1].window.segments | key missing"_s);
        row(u"version row with a text window_missing_segments"_s, "version plan",
            versionPlanObject({with(rowObject(), u"window_missing_segments"_s, "2")}),
            u"items[0].window_missing_segments | type mismatch: expected an integer, found text"_s);
        // The key is present, so the reason is "value is null" and not "key missing". For a
        // required text both are failures, while an optional key accepts null.
        row(u"version row with a null quote"_s, "version plan",
            versionPlanObject({with(rowObject(), u"quote"_s, nullptr)}), u"items[0].quote | value is null"_s);

        // Unlike the other replies, an event has no required key: the type falls back to its
        // default and the items stay unset.
        row(u"event, empty"_s, "event", JSONValue::Object{}, {});
        // Decoding does not compare the type with "story_plan", so a successfully decoded event is
        // no proof that it carries a plan.
        row(u"event of another type"_s, "event", JSONValue::Object{{"type", "beat"}}, {});
        row(u"event with a numeric type"_s, "event", JSONValue::Object{{"type", 3}},
            u"type | type mismatch: expected text, found a number"_s);
        row(u"event with items as an object"_s, "event", JSONValue::Object{{"items", JSONValue::Object{}}},
            u"items | type mismatch: expected an array, found an object"_s);
        row(u"event row without quote"_s, "event",
            eventObject({rowObject(), without(rowObject("row-2"), u"quote"_s)}),
            u"items[1].quote | key missing"_s);
        row(u"event row with a text start_time"_s, "event",
            eventObject({with(rowObject(), u"start_time"_s, "1.5")}),
            u"items[0].start_time | type mismatch: expected a number, found text"_s);
        row(u"event row whose window lacks end_time"_s, "event",
            eventObject({with(rowObject(), u"window"_s, without(windowObject(), u"end_time"_s))}),
            u"items[0].window.end_time | key missing"_s);

        // The keys come from the builder, so a key added to windowObject() is expected to be
        // required too. The loop keeps the returned object alive until it ends.
        for (const auto &[key, value] : windowObject())
            row(u"window without "_s + key, "window", without(windowObject(), key),
                key + u" | key missing"_s);
        row(u"window with a null start_time"_s, "window", with(windowObject(), u"start_time"_s, nullptr),
            u"start_time | value is null"_s);
    }

    void decodingFollowsEachFieldsRule()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, failure);
        QCOMPARE(failureDecoding(record, json), failure);
    }

    // A key that is left out gives either a fixed default or an unset optional. The two differ
    // when encoded: defaults are written, unset optionals are not.
    void minimalRepliesTakeTheirDefaults()
    {
        const StoryPlanPreviewResponse none =
            coding::decodeJSON<StoryPlanPreviewResponse>(R"({"status":"none"})").value();
        // The record stands in parentheses because the preprocessor would otherwise split it at
        // its commas into extra macro arguments.
        QCOMPARE(none, (StoryPlanPreviewResponse{u"none"_s, {}, {}, {}, {}}));

        const StoryPlanResponse plan =
            coding::decode<StoryPlanResponse>(without(versionPlanObject(), u"items"_s)).value();
        QCOMPARE(plan, (StoryPlanResponse{versionID, 2, 0, 0, 0, false, {}, {}, {}, {}}));
        // The zero counts and the false flag appear although the input had none of them, while the
        // coverage flags and items, which are unset, do not. Keys come out in alphabetical order
        // and the UUID in upper case, and the comparison is byte for byte.
        QCOMPARE(encoded(plan), QByteArray(R"({"covered":0,"destination_dropped_incomplete":false,)"
                                           R"("items_reachable":0,"items_total":0,"schema_version":2,)"
                                           R"("story_version_id":"C0FFEE00-1234-4ABC-9DEF-0123456789AB"})"));

        const StoryPlanStreamEvent event = coding::decodeJSON<StoryPlanStreamEvent>("{}").value();
        QCOMPARE(event.type, u"story_plan"_s);
        QVERIFY(!event.items);
        // For these keys a null means the same as a missing key, so type becomes "story_plan" here
        // as well.
        QCOMPARE(coding::decodeJSON<StoryPlanStreamEvent>(R"({"type":null,"items":null})").value(), event);
        QCOMPARE(encoded(event), QByteArray(R"({"type":"story_plan"})"));
    }

    void savedPreferencesDefaultToGuideAndOn_data()
    {
        QTest::addColumn<QByteArray>("json");
        // The three inputs must give one and the same record: no keys, explicit nulls, and the
        // default values written out.
        QTest::newRow("empty") << QByteArray("{}");
        QTest::newRow("nulls") << QByteArray(R"({"mode":null,"enabled":null,"finale_segment_id":null})");
        QTest::newRow("defaults written") << QByteArray(R"({"mode":"guide","enabled":true})");
    }

    void savedPreferencesDefaultToGuideAndOn()
    {
        QFETCH(QByteArray, json);
        const StoryPlanPrefsResponse prefs = coding::decodeJSON<StoryPlanPrefsResponse>(json).value();
        QCOMPARE(prefs, StoryPlanPrefsResponse{});
        QCOMPARE(prefs.mode, u"guide"_s);
        QVERIFY(prefs.enabled);
        QVERIFY(!prefs.removedSegmentIds && !prefs.orderedSegmentIds && !prefs.addedSegmentIds &&
                !prefs.finaleSegmentId);
        // What was null on input is not written back as null. Only mode and enabled appear, since
        // they hold a value even when the input gave none.
        QCOMPARE(encoded(prefs), QByteArray(R"({"enabled":true,"mode":"guide"})"));
    }

    void preferenceEqualityFindsEveryChange()
    {
        // The members are, in order, the removed, ordered and added lists, the finale, the mode
        // and the enabled flag. The removed list is present but empty and the added list is unset,
        // and the copies below swap those two states.
        const StoryPlanPrefsResponse saved{
            QList<QUuid>{}, QList<QUuid>{segmentB, segmentA}, std::nullopt, segmentA, u"strict"_s, false};
        QCOMPARE(coding::decode<StoryPlanPrefsResponse>(*previewObject().at(u"prefs"_s).asObject()).value(),
                 saved);

        StoryPlanPrefsResponse reordered = saved;
        // The same two ids in another order make a different preference, so equality must compare
        // the lists position by position and not as sets.
        reordered.orderedSegmentIds = QList<QUuid>{segmentA, segmentB};
        StoryPlanPrefsResponse noRemovedList = saved;
        // An unset list is not equal to an empty one. noAdded checks the same rule the other way
        // round, from unset to empty.
        noRemovedList.removedSegmentIds.reset();
        StoryPlanPrefsResponse noFinale = saved;
        noFinale.finaleSegmentId.reset();
        StoryPlanPrefsResponse noAdded = saved;
        noAdded.addedSegmentIds = QList<QUuid>{};
        StoryPlanPrefsResponse otherMode = saved;
        // The mode is compared with regard to case.
        otherMode.mode = u"Strict"_s;
        for (const StoryPlanPrefsResponse &changed : {reordered, noRemovedList, noFinale, noAdded, otherMode})
            QVERIFY(!(changed == saved));
    }

    // In an update the presence of a key carries meaning, so every member is optional, and an
    // unset one must leave no trace in the JSON, not even a null.
    void preferenceUpdateWritesOnlyItsValues_data()
    {
        QTest::addColumn<StoryPlanPrefsUpdateRequest>("update");
        QTest::addColumn<QByteArray>("json");
        StoryPlanPrefsUpdateRequest strict;
        strict.mode = u"strict"_s;
        StoryPlanPrefsUpdateRequest off;
        // False is a value like any other here. An encoder that skipped false would turn this
        // update into "{}", the same as changing nothing.
        off.enabled = false;
        StoryPlanPrefsUpdateRequest clearRemoved;
        // An empty list has to be written as [], because leaving the key out would make it equal
        // to an update that does not mention the removed segments.
        clearRemoved.removedSegmentIds = QList<QUuid>{};
        // The three lists differ from each other ([B], [A, B] and [A]), so the expected JSON shows
        // whether each list lands under its own key.
        const StoryPlanPrefsUpdateRequest everything{QList<QUuid>{segmentB},
                                                     QList<QUuid>{segmentA, segmentB},
                                                     QList<QUuid>{segmentA},
                                                     segmentB,
                                                     u"guide"_s,
                                                     true};
        QTest::newRow("nothing") << StoryPlanPrefsUpdateRequest{} << QByteArray("{}");
        QTest::newRow("mode only") << strict << QByteArray(R"({"mode":"strict"})");
        QTest::newRow("planning off") << off << QByteArray(R"({"enabled":false})");
        QTest::newRow("empty removed list") << clearRemoved << QByteArray(R"({"removed_segment_ids":[]})");
        QTest::newRow("everything")
            << everything
            << QByteArray(R"({"added_segment_ids":["5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F"],"enabled":true,)"
                          R"("finale_segment_id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","mode":"guide",)"
                          R"("ordered_segment_ids":["5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F",)"
                          R"("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"],)"
                          R"("removed_segment_ids":["0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"]})");
    }

    void preferenceUpdateWritesOnlyItsValues()
    {
        QFETCH(StoryPlanPrefsUpdateRequest, update);
        QFETCH(QByteArray, json);
        QCOMPARE(encoded(update), json);
        QCOMPARE(coding::decodeJSON<StoryPlanPrefsUpdateRequest>(json).value(), update);
        // The keys, the mode and the literals are already in lower case, so toLower changes only
        // the hex letters of the UUIDs. Decoding must give the same ids in either case.
        QCOMPARE(coding::decodeJSON<StoryPlanPrefsUpdateRequest>(json.toLower()).value(), update);
    }

    void rowsTakeDefaultsAndWriteThem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("json");
        const QByteArray bare = text(rowObject());
        // No row kind knows all of these keys: removed belongs to preview rows, covered and
        // window_missing_segments to version rows. A kind has to ignore the nulls that are not its
        // own and take its default for the others.
        const QByteArray nulls =
            text(with(with(with(with(rowObject(), u"speaker"_s, nullptr), u"removed"_s, nullptr),
                           u"covered"_s, nullptr),
                      u"window_missing_segments"_s, nullptr));
        // Three kinds with two inputs each give six cases, all starting from the same required
        // texts.
        for (const char *kind : {"preview", "version", "stream"}) {
            QTest::addRow("%s row, keys left out", kind) << QString::fromLatin1(kind) << bare;
            QTest::addRow("%s row, keys null", kind) << QString::fromLatin1(kind) << nulls;
        }
    }

    void rowsTakeDefaultsAndWriteThem()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, json);
        // Holds the object that encoding must give. It starts with the required texts and the
        // empty speaker, which all three kinds write, and each branch then adds the defaults of
        // its own kind.
        JSONValue::Object written = with(rowObject(), u"speaker"_s, "");
        const auto expect = [&](std::initializer_list<const char *> falseKeys) {
            for (const char *key : falseKeys)
                written.insert_or_assign(QString::fromLatin1(key), false);
        };
        if (kind == u"preview") {
            const auto row = coding::decodeJSON<StoryPlanPreviewItemResponse>(json).value();
            QCOMPARE(row.speaker, u""_s);
            QVERIFY(!row.removed && !row.userFinale && !row.userAdded);
            QVERIFY(!row.title && !row.startTime && !row.endTime && !row.segmentId && !row.window);
            expect({"removed", "user_finale", "user_added"});
            // Comparing the whole object also shows that no unset key, such as title or window,
            // was written as null.
            QCOMPARE(encodedObject(row), written);
        } else if (kind == u"version") {
            const auto row = coding::decodeJSON<StoryPlanItemResponse>(json).value();
            QCOMPARE(row.speaker, u""_s);
            QCOMPARE(row.windowMissingSegments, 0);
            QVERIFY(!row.covered && !row.reachable && !row.reanchored && !row.overrideActive &&
                    !row.canOverride);
            expect({"covered", "reachable", "reanchored", "override_active", "can_override"});
            written.insert_or_assign(u"window_missing_segments"_s, 0);
            QCOMPARE(encodedObject(row), written);
        } else {
            const auto row = coding::decodeJSON<StoryPlanStreamItem>(json).value();
            QCOMPARE(row.speaker, u""_s);
            QVERIFY(!row.title && !row.startTime && !row.endTime && !row.window);
            // A stream row has no flags, so nothing is added to the expected object, and the nulls
            // for removed and covered must not show up in it.
            QCOMPARE(encodedObject(row), written);
        }
    }

    // The coverage flag is an optional Boolean, so "not stated" is kept apart from false on
    // decoding, in comparison and on encoding. Treating an unset flag as false would lose that
    // difference.
    void coverageFlagsHaveThreeValues()
    {
        const JSONValue::Object base = versionPlanObject();
        const StoryPlanResponse absent = coding::decode<StoryPlanResponse>(base).value();
        const StoryPlanResponse no =
            coding::decode<StoryPlanResponse>(with(base, u"opening_covered"_s, false)).value();
        const StoryPlanResponse yes =
            coding::decode<StoryPlanResponse>(with(base, u"opening_covered"_s, true)).value();
        QVERIFY(!absent.openingCovered);
        QCOMPARE(no.openingCovered, std::optional<bool>(false));
        // An unset optional and one that holds false are unequal, so all three pairs have to
        // differ.
        QVERIFY(!(absent == no) && !(no == yes) && !(absent == yes));
        QVERIFY(!encodedObject(absent).contains(u"opening_covered"_s));
        QCOMPARE(encodedObject(no).at(u"opening_covered"_s), JSONValue(false));
    }

    void streamedRowsKeepTheirOrder()
    {
        // The ids open, mid, end and odd are not in alphabetical order, so sorting the rows would
        // be noticed. Each row also carries other optional keys, which shows that values do not
        // leak from one row to the next.
        const JSONValue::Array rows{
            with(with(rowObject("open"), u"window"_s, windowObject()), u"speaker"_s, "SPEAKER_01"),
            with(with(rowObject("mid"), u"start_time"_s, 30), u"end_time"_s, 31.5),
            with(with(rowObject("end"), u"role"_s, "destination"), u"title"_s, "Now"),
            with(rowObject("odd"), u"role"_s, "interlude")};
        // The event has a key that the record does not know, and decoding must ignore it.
        const StoryPlanStreamEvent event =
            coding::decode<StoryPlanStreamEvent>(with(eventObject(rows), u"extra"_s, 1)).value();
        QCOMPARE(event.type, u"story_plan"_s);
        QCOMPARE(event.items->size(), 4);
        const QList<StoryPlanStreamItem> &items = *event.items;
        // The three empty braces are the unset title, start time and end time.
        QCOMPARE(items[0], (StoryPlanStreamItem{u"open"_s,
                                                u"opening"_s,
                                                u"It began in a garage."_s,
                                                {},
                                                u"SPEAKER_01"_s,
                                                {},
                                                {},
                                                StoryPlanWindow{10, 42.5, 3}}));
        QCOMPARE(items[1].startTime, std::optional<double>(30));
        QCOMPARE(items[1].endTime, std::optional<double>(31.5));
        QCOMPARE(items[2].title, std::optional<QString>(u"Now"_s));
        // A role is plain text here, so one that appears nowhere else in these tests is kept as it
        // came.
        QCOMPARE(items[3].role, u"interlude"_s);

        // A plan with no rows is not the same as an event without a plan: the list is present,
        // differs from the default event and is written as [].
        const StoryPlanStreamEvent empty = coding::decode<StoryPlanStreamEvent>(eventObject({})).value();
        QVERIFY(empty.items && empty.items->isEmpty());
        QVERIFY(!(empty == StoryPlanStreamEvent{}));
        QCOMPARE(encoded(empty), QByteArray(R"({"items":[],"type":"story_plan"})"));

        QCOMPARE(coding::decodeJSON<StoryPlanStreamEvent>(coding::encodeJSON(event).value()).value(), event);
    }

    void integersKeepEvery64BitValue_data()
    {
        QTest::addColumn<qint64>("integer");
        // A double holds whole numbers exactly only up to 2^53, so 9223372036854775807 would come
        // back changed if any step passed through one.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min();
        // Counts have no lower limit of zero in the decoder, so a negative one survives too.
        QTest::newRow("minus one") << qint64(-1);
    }

    void integersKeepEvery64BitValue()
    {
        QFETCH(qint64, integer);
        const QByteArray number = QByteArray::number(integer);
        StoryPlanItemResponse row = versionRow(u"r"_s, u"body"_s, u"q"_s);
        row.window = StoryPlanWindow{0, 1, integer};
        row.windowMissingSegments = integer;
        const StoryPlanResponse plan{versionID, integer, integer, integer, integer,
                                     true,      true,    false,   {},      QList<StoryPlanItemResponse>{row}};
        const QByteArray json = encoded(plan);
        // The comma after the number makes sure that no further digit follows. One is there
        // because story_version_id comes after this key in alphabetical order.
        QVERIFY(json.contains("\"schema_version\":" + number + ','));
        // This is the last key of the row in alphabetical order, so the number is followed by the
        // closing brace.
        QVERIFY(json.contains("\"window_missing_segments\":" + number + '}'));
        QCOMPARE(coding::decodeJSON<StoryPlanResponse>(json).value(), plan);

        StoryPlanPreviewResponse preview =
            coding::decode<StoryPlanPreviewResponse>(JSONValue::Object{{"status", "ready"}}).value();
        preview.materialRevision = integer;
        QCOMPARE(coding::decodeJSON<StoryPlanPreviewResponse>(encoded(preview)).value(), preview);
    }

    void integersPastThe64BitRangeFail_data()
    {
        QTest::addColumn<QByteArray>("json");
        // The first two values lie one step outside the range. 1e19 is a whole number too, but it
        // is larger than 2^63 - 1, about 9.22e18, so it must fail rather than be cut to the limit.
        QTest::newRow("above") << QByteArray("9223372036854775808");
        QTest::newRow("below") << QByteArray("-9223372036854775809");
        QTest::newRow("exponent") << QByteArray("1e19");
    }

    void integersPastThe64BitRangeFail()
    {
        QFETCH(QByteArray, json);
        // The JSON is put together as text so that the digits reach the parser exactly as written,
        // with no C++ number type in between.
        QCOMPARE(failureOf<StoryPlanWindow>(R"({"start_time":0,"end_time":1,"segments":)" + json + "}"),
                 u"segments | not a whole number in the signed 64-bit range"_s);
        QCOMPARE(
            failureOf<StoryPlanPreviewResponse>(R"({"status":"ready","material_revision":)" + json + "}"),
            u"material_revision | not a whole number in the signed 64-bit range"_s);
    }

    void fullRepliesRoundTrip()
    {
        const StoryPlanPreviewResponse preview =
            coding::decode<StoryPlanPreviewResponse>(previewObject()).value();
        QCOMPARE(preview.builtAt, std::optional<QString>(u"2024-05-01T10:00:00Z"_s));
        QCOMPARE(preview.materialRevision, std::optional<qint64>(9));
        QCOMPARE(preview.plan->openingId, std::optional<QString>(u"row-1"_s));
        const StoryPlanPreviewItemResponse &first = preview.plan->items->at(0);
        // The JSON has 4 for the end time and 10 for the window start, without a fraction, and
        // both have to arrive as doubles.
        QCOMPARE(first, (StoryPlanPreviewItemResponse{u"row-1"_s, u"opening"_s, u"It began in a garage."_s,
                                                      u"Start"_s, u"SPEAKER_00"_s, 1.25, 4.0, segmentA,
                                                      StoryPlanWindow{10, 42.5, 3}, true, false, true}));
        QCOMPARE(coding::decodeJSON<StoryPlanPreviewResponse>(encoded(preview)).value(), preview);

        StoryPlanItemResponse row{u"row-9"_s,
                                  u"destination"_s,
                                  u"And that's where we are."_s,
                                  u"End"_s,
                                  u"SPEAKER_02"_s,
                                  true,
                                  true,
                                  false,
                                  segmentB,
                                  100.5,
                                  120.25,
                                  StoryPlanWindow{99, 121, 4},
                                  1,
                                  true,
                                  false};
        // The four numbers are the schema version and the counts. One of the coverage flags stays
        // unset while its neighbours are true and false, so the round trip carries all three
        // states at once.
        const StoryPlanResponse plan{
            versionID, 2,
            1,         3,
            2,         true,
            true,      std::nullopt,
            false,     QList<StoryPlanItemResponse>{row, versionRow(u"a"_s, u"b"_s, u"c"_s)}};
        QCOMPARE(coding::decodeJSON<StoryPlanResponse>(encoded(plan)).value(), plan);
        // The plan holds its own copy of the row, so this change does not reach it. The plan built
        // below then differs in one flag of one row, and equality has to go deep enough to see it.
        row.reanchored = true;
        QVERIFY(!(plan ==
                  StoryPlanResponse{versionID, 2, 1, 3, 2, true, true, std::nullopt, false,
                                    QList<StoryPlanItemResponse>{row, versionRow(u"a"_s, u"b"_s, u"c"_s)}}));
    }
};

TAVLIN_TEST(GeneratedAPIPlansTest)

} // namespace generated_api_plans_test

#include "GeneratedAPIPlansTest.moc"
