/*
 * Checks how JSON records for quotes, story summaries and summary requests are decoded and written
 * back. The fixture builders return valid objects, and most table rows drop or replace one key to
 * see which rule it follows. One slot compares the decoder's failure string, a path and a reason,
 * with the expected one; the other slots look at decoded values, equality and encoded output.
 * Three kinds of key appear: required, nullable but still required to be present, and optional,
 * where absent and null mean the same.
 */
#include "api/GeneratedAPISummaries.h"

#include "RecordTestSupport.h"
#include "support/TestRegistry.h"

#include <QHash>
#include <QTest>

#include <algorithm>
#include <limits>

namespace generated_api_summaries_test {

using namespace tavlin;
using namespace tavlin::GeneratedAPI;
using namespace Qt::StringLiterals;
using namespace tavlin::test;

namespace {

// These are the parsed forms of ids that the fixtures hold as text, so a changed digit must be
// changed in both places.
const QUuid quoteID = QUuid::fromString(u"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f");
const QUuid fileID = QUuid::fromString(u"c0ffee00-1234-4abc-9def-0123456789ab");
// summaryObject, acceptedObject and requestObject all use this id, so it is compared both with a
// summary's own id and with a request_id.
const QUuid requestID = QUuid::fromString(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");

// Keys that may hold null but may not be absent. The table uses the list to choose the outcome of
// each null row, and the encoding test relies on its length: 17 fixture keys less these 6 leaves
// the 11 it counts.
const char *const quoteNullableKeys[] = {"speaker",       "spoken_by",       "words_by",
                                         "quoted_author", "score_breakdown", "explanation"};

// Holds all 17 keys a quote needs, since the table removes each in turn and expects a failure. A
// key added here gains its two table rows by itself, but it changes the encoded size checked
// further down unless it is also listed as nullable.
JSONValue::Object quoteObject()
{
    // Some values sit on an edge: quoted_author is null, end_time is the whole number 17 for a
    // field read as 17.0, and score_breakdown nests an array with a null inside that must survive
    // a round trip.
    return {
        {"id", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"},
        {"file_id", "c0ffee00-1234-4abc-9def-0123456789ab"},
        {"text", "We built it in a garage."},
        {"speaker", "SPEAKER_00"},
        {"spoken_by", "Ana"},
        {"words_by", "Ana"},
        {"quoted_author", nullptr},
        {"read_aloud", false},
        {"start_time", 12.5},
        {"end_time", 17},
        {"score", 0.875},
        {"score_breakdown", JSONValue::Object{{"emotion", 0.5}, {"notes", JSONValue::Array{"a", nullptr}}}},
        {"explanation", "Strong opening line"},
        {"rank", 1},
        {"pinned", true},
        {"excluded", false},
        {"created_at", "2024-05-01T10:00:00Z"}};
}

// Only the four required keys are present, so every optional field of the decoded summary stays
// empty and its encoding has four keys again.
JSONValue::Object summaryObject()
{
    return {{"id", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
            {"file_id", "c0ffee00-1234-4abc-9def-0123456789ab"},
            {"created_at", "t1"},
            {"updated_at", "t2"}};
}

JSONValue::Object acceptedObject()
{
    return {{"type", "story"}, {"status", "queued"}, {"request_id", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"}};
}

// There is no summary key here; the tests add it as null, as an object or as text.
JSONValue::Object requestObject()
{
    return {{"request_id", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
            {"type", "story"},
            {"status", "processing"},
            {"source_revision", 4}};
}

// "" when the text decodes as the named record, else the failure.
QString failureDecoding(const QString &record, const QByteArray &json)
{
    // Built once, on the first call. The keys are the strings used in the table's record column,
    // so a new record type needs an entry here before a row can name it.
    static const FailureDecoders decoders{
        {u"quote"_s, &failureOf<QuoteResponse>},
        {u"quotes"_s, &failureOf<QList<QuoteResponse>>},
        {u"summary"_s, &failureOf<StorySummaryResponse>},
        {u"accepted"_s, &failureOf<StorySummaryAcceptedResponse>},
        {u"request"_s, &failureOf<SummaryRequestResponse>},
    };
    // The qualifier is needed because this function has the same name as the shared helper and
    // hides it from ordinary lookup.
    return test::failureDecoding(decoders, record, json);
}

} // namespace

// Each slot builds its own values from the fixtures and leaves no state for the next, so the order
// in which they run does not matter.
class GeneratedAPISummariesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before the slot of the same name without _data, then runs that slot once
    // per row. An empty failure column means the row must decode.
    void decodingFollowsEachFieldsRule_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failure");
        // Each value is turned into text, so a row goes through parsing as well as record
        // decoding. A failure passed as {} is a null QString, which compares equal to an empty
        // one.
        const auto row = [](const QString &name, const char *record, const JSONValue &value,
                            QString failure) {
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(record) << text(value) << failure;
        };
        const JSONValue::Object quote = quoteObject();

        row(u"quote"_s, "quote", quote, {});
        // Two rows per key, 34 in all. Without speaker the row expects "speaker | key missing", a
        // null speaker expects success, and a null text expects "text | value is null".
        for (const auto &[key, value] : quote) {
            row(u"quote without "_s + key, "quote", without(quote, key), key + u" | key missing"_s);
            const bool nullable = std::ranges::any_of(
                quoteNullableKeys, [&](const char *k) { return key == QLatin1StringView(k); });
            row(u"quote with a null "_s + key, "quote", with(quote, key, nullptr),
                nullable ? QString() : key + u" | value is null"_s);
        }
        // Booleans are not converted from other types: 0 does not pass for false, nor the text
        // "true" for true.
        row(u"quote with a numeric read_aloud"_s, "quote", with(quote, u"read_aloud"_s, 0),
            u"read_aloud | type mismatch: expected a Boolean, found a number"_s);
        row(u"quote with a text pinned"_s, "quote", with(quote, u"pinned"_s, "true"),
            u"pinned | type mismatch: expected a Boolean, found text"_s);
        row(u"quote with a text score"_s, "quote", with(quote, u"score"_s, "0.5"),
            u"score | type mismatch: expected a number, found text"_s);
        // 1.5 is a number, so the message is about wholeness and range instead of type; it is not
        // rounded to fit.
        row(u"quote with a fractional rank"_s, "quote", with(quote, u"rank"_s, 1.5),
            u"rank | not a whole number in the signed 64-bit range"_s);
        // This is 2^63, one above the largest signed 64-bit value. Parsing it from text avoids a
        // C++ literal that no signed 64-bit type can hold.
        row(u"quote with a rank past 64 bits"_s, "quote",
            with(quote, u"rank"_s, JSONValue::fromJson("9223372036854775808").value()),
            u"rank | not a whole number in the signed 64-bit range"_s);
        // The lowest valid rank is -9223372036854775808, and this number is 2048 below it, the
        // next value a double can hold. A number only 1 below would round to the valid minimum if
        // read as a double.
        row(u"quote with a rank below 64 bits"_s, "quote",
            with(quote, u"rank"_s, JSONValue::fromJson("-9223372036854777856").value()),
            u"rank | not a whole number in the signed 64-bit range"_s);
        // The accepted side of the upper limit, 2^63 - 1. Read through a double it would round up
        // to 2^63 and be refused.
        row(u"quote with the largest rank"_s, "quote",
            with(quote, u"rank"_s, JSONValue::fromJson("9223372036854775807").value()), {});
        row(u"quote with a breakdown that is an array"_s, "quote",
            with(quote, u"score_breakdown"_s, JSONValue::Array{}),
            u"score_breakdown | type mismatch: expected an object, found an array"_s);
        row(u"quote with a malformed file_id"_s, "quote", with(quote, u"file_id"_s, "c0ffee00"),
            u"file_id | malformed UUID"_s);
        // Nullable does not mean untyped: speaker accepts null, but a number is still refused.
        row(u"quote with a numeric speaker"_s, "quote", with(quote, u"speaker"_s, 0),
            u"speaker | type mismatch: expected text, found a number"_s);
        row(u"empty quote list"_s, "quotes", JSONValue::Array{}, {});
        // List positions count from zero and lead the path, so the second quote fails as
        // [1].spoken_by.
        row(u"quote list with one quote lacking spoken_by"_s, "quotes",
            JSONValue::Array{quote, without(quote, u"spoken_by"_s)}, u"[1].spoken_by | key missing"_s);
        // The mismatch is at the top level, where the path is empty, so the expected string begins
        // with the separator.
        row(u"quote list that is an object"_s, "quotes", quote,
            u" | type mismatch: expected an array, found an object"_s);

        const JSONValue::Object summary = summaryObject();
        row(u"summary with identity and time stamps only"_s, "summary", summary, {});
        for (const auto &[key, value] : summary)
            row(u"summary without "_s + key, "summary", without(summary, key), key + u" | key missing"_s);
        // An optional key may be absent, but a value that is present must still have the right
        // type.
        row(u"summary with a text themes"_s, "summary", with(summary, u"themes"_s, "grief"),
            u"themes | type mismatch: expected an array, found text"_s);
        row(u"summary with an array heard_summary"_s, "summary",
            with(summary, u"heard_summary"_s, JSONValue::Array{}),
            u"heard_summary | type mismatch: expected an object, found an array"_s);
        row(u"summary with a numeric mood"_s, "summary", with(summary, u"mood"_s, 3),
            u"mood | type mismatch: expected text, found a number"_s);
        row(u"summary with a null created_at"_s, "summary", with(summary, u"created_at"_s, nullptr),
            u"created_at | value is null"_s);

        row(u"accepted"_s, "accepted", acceptedObject(), {});
        row(u"accepted with a request_id that is not a UUID"_s, "accepted",
            with(acceptedObject(), u"request_id"_s, "req-1"), u"request_id | malformed UUID"_s);
        row(u"accepted without status"_s, "accepted", without(acceptedObject(), u"status"_s),
            u"status | key missing"_s);

        // Absent, null and complete are all valid for summary, unlike a quote's nullable keys,
        // which must be present.
        row(u"request without a summary"_s, "request", requestObject(), {});
        row(u"request with a null summary"_s, "request", with(requestObject(), u"summary"_s, nullptr), {});
        row(u"request with a finished summary"_s, "request", with(requestObject(), u"summary"_s, summary),
            {});
        // A broken summary fails the whole request instead of counting as no summary, and the path
        // keeps the outer key in front of the inner one.
        row(u"request with a summary lacking updated_at"_s, "request",
            with(requestObject(), u"summary"_s, without(summary, u"updated_at"_s)),
            u"summary.updated_at | key missing"_s);
        row(u"request with a summary that is text"_s, "request", with(requestObject(), u"summary"_s, "done"),
            u"summary | type mismatch: expected an object, found text"_s);
        row(u"request without source_revision"_s, "request", without(requestObject(), u"source_revision"_s),
            u"source_revision | key missing"_s);
        row(u"request with a text source_revision"_s, "request",
            with(requestObject(), u"source_revision"_s, "4"),
            u"source_revision | type mismatch: expected an integer, found text"_s);
    }

    void decodingFollowsEachFieldsRule()
    {
        // QFETCH finds a column by the variable's name, so these names and types must match the
        // columns added in the _data slot.
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, failure);
        QCOMPARE(failureDecoding(record, json), failure);
    }

    // Reading and writing are not symmetric for nullable keys: null decodes to an empty optional,
    // the encoder leaves that out, and the decoder then misses the key.
    void quoteNullsAreEmptyAndLeftOutOnEncoding()
    {
        JSONValue::Object nulls = quoteObject();
        for (const char *key : quoteNullableKeys)
            nulls.insert_or_assign(QString::fromLatin1(key), nullptr);
        const QuoteResponse quote = coding::decode<QuoteResponse>(nulls).value();
        QVERIFY(!quote.speaker && !quote.spokenBy && !quote.wordsBy && !quote.quotedAuthor &&
                !quote.scoreBreakdown && !quote.explanation);

        const JSONValue::Object encoded = encodedObject(quote);
        // 17 keys less the 6 nullable ones. The count also notices an unexpected extra key, which
        // the loop below would miss.
        QCOMPARE(encoded.size(), size_t(11));
        for (const char *key : quoteNullableKeys)
            QVERIFY2(!encoded.contains(QString::fromLatin1(key)), key);
        // Without those keys the quote no longer decodes.
        QVERIFY(!coding::decode<QuoteResponse>(JSONValue(encoded)));

        // An empty map and no map are different values: {} decodes to an optional holding an empty
        // map, null to an optional holding nothing, and equality must tell them apart.
        QuoteResponse emptyBreakdown = quote;
        emptyBreakdown.scoreBreakdown = QMap<QString, JSONValue>{};
        QCOMPARE(coding::decode<QuoteResponse>(with(nulls, u"score_breakdown"_s, JSONValue::Object{}))
                     .value()
                     .scoreBreakdown,
                 emptyBreakdown.scoreBreakdown);
        QVERIFY(!(emptyBreakdown == quote));
    }

    void quoteRoundTripsThroughJSON()
    {
        const QuoteResponse quote = coding::decode<QuoteResponse>(quoteObject()).value();
        QCOMPARE(quote.id, quoteID);
        QCOMPARE(quote.fileId, fileID);
        QCOMPARE(quote.quotedAuthor, std::nullopt);
        QCOMPARE(quote.endTime, 17.0);
        QCOMPARE(quote.scoreBreakdown->value(u"notes"_s), JSONValue(JSONValue::Array{"a", nullptr}));

        // Encoding changes the fixture in two ways: the null quoted_author disappears and both ids
        // turn to upper case. The rest must come back as it went in.
        JSONValue::Object expected = without(quoteObject(), u"quoted_author"_s);
        expected.insert_or_assign(u"id"_s, "5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F");
        expected.insert_or_assign(u"file_id"_s, "C0FFEE00-1234-4ABC-9DEF-0123456789AB");
        QCOMPARE(encodedObject(quote), expected);

        // Only a quote with every nullable value set decodes back from its own encoding.
        QuoteResponse smallest = quote;
        // The fixture's null author would be left out on encoding and make the decode fail, so it
        // needs a value first.
        smallest.quotedAuthor = u"Rilke"_s;
        // The two ranks are the ends of the qint64 range. A detour through double would keep the
        // minimum, a power of two, but turn the maximum into 9223372036854775808.
        smallest.rank = std::numeric_limits<qint64>::min();
        QuoteResponse largest = smallest;
        largest.rank = std::numeric_limits<qint64>::max();
        largest.readAloud = true;
        const QList<QuoteResponse> list{smallest, largest};
        QCOMPARE(coding::decodeJSON<QList<QuoteResponse>>(coding::encodeJSON(list).value()).value(), list);
    }

    void summaryOptionalsStayEmptyUntilSent()
    {
        const StorySummaryResponse minimal = coding::decode<StorySummaryResponse>(summaryObject()).value();
        // The fields not set here keep their defaults, so the comparison also shows that absent
        // keys do not turn into empty lists or maps.
        StorySummaryResponse expected;
        expected.id = requestID;
        expected.fileId = fileID;
        expected.createdAt = u"t1"_s;
        expected.updatedAt = u"t2"_s;
        QCOMPARE(minimal, expected);
        QCOMPARE(encodedObject(minimal).size(), size_t(4));

        // For an optional key null gives the same record as absence, tried here on one text, two
        // lists and a map.
        JSONValue::Object nulls = summaryObject();
        for (const char *key : {"project_type", "themes", "heard_summary", "shorts_candidates"})
            nulls.insert_or_assign(QString::fromLatin1(key), nullptr);
        QCOMPARE(coding::decode<StorySummaryResponse>(nulls).value(), minimal);

        StorySummaryResponse themed = minimal;
        themed.themes = QList<JSONValue>{};
        QVERIFY(!(themed == minimal));
    }

    void fullSummaryRoundTripsInsideTheRequestStatus()
    {
        const JSONValue moment =
            JSONValue::Object{{"start", 1.5}, {"quote", "Again"}, {"tags", JSONValue::Array{}}};
        // Filled by position, so the values must follow the order in which the record declares its
        // members; several neighbours share a type, and swapping them would still compile. The
        // untyped lists mix text, numbers, a Boolean, null and objects, and one is empty.
        const StorySummaryResponse summary{
            requestID,
            fileID,
            u"documentary"_s,
            u"warm"_s,
            u"hopeful"_s,
            QList<JSONValue>{"family", JSONValue::Object{{"name", "home"}}},
            QList<JSONValue>{"doors"},
            u"A family rebuilds."_s,
            QMap<QString, JSONValue>{{u"music"_s, nullptr}},
            QList<JSONValue>{},
            QList<JSONValue>{moment},
            QMap<QString, JSONValue>{{u"SPEAKER_00"_s, JSONValue::Array{1, 2}}},
            u"forward"_s,
            u"observational"_s,
            u"loss to repair"_s,
            QList<JSONValue>{true},
            QList<JSONValue>{moment, moment},
            QList<JSONValue>{0.25, 0.75},
            QList<JSONValue>{nullptr},
            QList<JSONValue>{"gravel"},
            QList<JSONValue>{moment},
            QList<JSONValue>{JSONValue::Object{}},
            u"t1"_s,
            u"t2"_s};
        const SummaryRequestResponse done{requestID, u"story"_s, u"completed"_s,
                                          std::numeric_limits<qint64>::max(), summary};
        const QByteArray json = coding::encodeJSON(done).value();
        // Looks at the raw digits, since a round trip alone would not show that the number was
        // written exactly and not in exponent form.
        QVERIFY(json.contains(R"("source_revision":9223372036854775807)"));
        QCOMPARE(coding::decodeJSON<SummaryRequestResponse>(json).value(), done);

        SummaryRequestResponse changed = done;
        // A change to one list inside the summary must make the requests unequal. If comparison
        // stopped short of the summary, the round-trip check above would prove little.
        changed.summary->voiceTextures = QList<JSONValue>{"sand"};
        QVERIFY(!(changed == done));
    }

    void requestWithNullSummaryIsWrittenWithoutIt()
    {
        const SummaryRequestResponse pending =
            coding::decode<SummaryRequestResponse>(with(requestObject(), u"summary"_s, nullptr)).value();
        QCOMPARE(pending, coding::decode<SummaryRequestResponse>(requestObject()).value());
        QCOMPARE(pending.summary, std::nullopt);
        QCOMPARE(pending.sourceRevision, 4);
        // Compares exact bytes: keys in alphabetical order, no spaces, the id in upper case and no
        // summary key. The two raw strings join into one literal.
        QCOMPARE(coding::encodeJSON(pending).value(),
                 QByteArray(R"({"request_id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","source_revision":4,)"
                            R"("status":"processing","type":"story"})"));

        const StorySummaryAcceptedResponse accepted =
            coding::decode<StorySummaryAcceptedResponse>(acceptedObject()).value();
        // The outer parentheses keep the commas inside the braces from being read as extra macro
        // arguments.
        QCOMPARE(accepted, (StorySummaryAcceptedResponse{u"story"_s, u"queued"_s, requestID}));
    }
};

TAVLIN_TEST(GeneratedAPISummariesTest)

} // namespace generated_api_summaries_test

#include "GeneratedAPISummariesTest.moc"
