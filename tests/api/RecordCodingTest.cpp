/*
 * Checks how JSON is decoded into typed records and encoded again, down to the exact text of each
 * error. The decoding rows go through one helper that reads the input twice, directly from the
 * text and by way of a parsed tree, and demands the same outcome from both. Results are compared
 * as re-encoded JSON or as an error string, so one text column can serve every type. Two sample
 * records supply the field rules, and the last tests cover encoding failures and error paths in
 * nested lists.
 */
#include "api/RecordCoding.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <limits>

namespace record_coding_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// A record shaped like the later ones: a double, an untyped member and a map.
struct Reading
{
    double level = 0;
    JSONValue extra;
    std::optional<QMap<QString, qint64>> counts;

    bool operator==(const Reading &) const = default;
    static constexpr auto fields()
    {
        // The order here decides which error is reported when several fields fail. An empty object
        // fails on level and not on extra, because level comes first.
        return std::tuple{coding::required("level", &Reading::level),
                          coding::required("extra", &Reading::extra),
                          coding::optional("counts", &Reading::counts)};
    }
};

// A record read from members in any order, with every rule and nested records.
struct Envelope
{
    // The id stands first in fields() too, so its failure wins over that of any other member.
    QUuid id;
    std::optional<QString> note;
    std::optional<qint64> count;
    QString kind;
    // Tells three states apart: a missing member is left out when encoded again, a null is written
    // as null, and a number is written as itself.
    GeneratedAPI::PatchField<double> level;
    std::optional<QList<Reading>> readings;
    std::optional<QMap<QString, Reading>> named;

    bool operator==(const Envelope &) const = default;
    static constexpr auto fields()
    {
        // Each rule treats absence differently. A required member must be present and not null, a
        // nullable one must be present but may be null, an optional one may be missing, and a
        // default fills the gap, here with "plain". A null note is left out on encoding, unlike a
        // null level.
        return std::tuple{coding::required("id", &Envelope::id),
                          coding::nullable("note", &Envelope::note),
                          coding::optional("count", &Envelope::count),
                          coding::withDefault("kind", &Envelope::kind, "plain"),
                          coding::patch("level", &Envelope::level),
                          coding::optional("readings", &Envelope::readings),
                          coding::optional("named", &Envelope::named)};
    }
};

// Turns a result into text that a row can state in full: the value encoded again, with object
// members sorted by name, or "error: " followed by the path, if there is one, and the reason.
template<typename T> QString shown(const coding::Result<T> &result)
{
    if (!result)
        return u"error: "_s + result.error().description();
    return QString::fromUtf8(coding::encodeJSON(*result).value());
}

// Decodes straight from the text and from the text's tree; both must agree.
template<typename T> QString decodedBothWays(const QByteArray &json)
{
    const QString fromText = shown(coding::decodeJSON<T>(json));
    const coding::Result<JSONValue> tree = coding::parse(json);
    // A text that does not parse yields no tree, so the parser's error stands in for the decoder's
    // and must read the same as the one from direct decoding.
    const QString fromTree =
        tree ? shown(coding::decode<T>(*tree)) : u"error: "_s + tree.error().description();
    // Returns both results at once. That text matches no expected value, so the row fails and its
    // message shows where the two ways part.
    if (fromText != fromTree)
        return u"from the text: "_s + fromText + u"; from the tree: "_s + fromTree;
    return fromText;
}

// Decodes text as the named wire type and gives the re-encoded value or the failure.
QString decodeAs(const QString &type, const QByteArray &json)
{
    // The type is picked by name at run time because a test row can carry a string but not a
    // template argument.
    if (type == u"integer")
        return decodedBothWays<qint64>(json);
    if (type == u"number")
        return decodedBothWays<double>(json);
    if (type == u"Boolean")
        return decodedBothWays<bool>(json);
    if (type == u"text")
        return decodedBothWays<QString>(json);
    if (type == u"UUID")
        return decodedBothWays<QUuid>(json);
    if (type == u"texts")
        return decodedBothWays<QStringList>(json);
    // Uses std::vector, so that a container other than Qt's lists is decoded as well.
    if (type == u"numbers")
        return decodedBothWays<std::vector<double>>(json);
    if (type == u"envelope")
        return decodedBothWays<Envelope>(json);
    // Any other name ends up here. The rows call this type "record".
    return decodedBothWays<Reading>(json);
}

} // namespace

// The tests that end in _data only fill the columns, and the test of the same name then runs once
// for each row. The last one has no rows and checks a single nested input.
class RecordCodingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesWireTypesStrictly_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // An error in the outermost value has no path, so the reason follows "error: " directly. A
        // bad array element puts its index in between, as in "error: [1]: ".
        const QString mismatch = u"error: type mismatch: expected "_s;
        const QString notWhole = u"error: not a whole number in the signed 64-bit range"_s;
        const QString malformed = u"error: malformed UUID"_s;
        const QByteArray uuid = "\"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f\"";
        // UUIDs are written in upper case whatever case they came in, so the lower-case and
        // upper-case rows share this result.
        const QString uuidOut = u"\"5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F\""_s;
        struct Row
        {
            const char *name, *type;
            QByteArray json;
            QString expected;
        };
        // Whole numbers must not pass through a double: 9007199254740993 is 2^53+1, which a double
        // would round to 9007199254740992. The value counts and not the spelling, so 3.0 gives 3
        // and 1e2 gives 100, while 3.5 is refused. The UUID rows with a misplaced hyphen and with
        // a space keep the usual 36 characters, so a check of the length alone would let them
        // through. In the malformed JSON row, offset 11 is the closing brace, found where the
        // comma at offset 10 promised another member.
        const Row rows[] = {
            {"integer", "integer", "42", u"42"_s},
            {"int64 max", "integer", "9223372036854775807", u"9223372036854775807"_s},
            {"int64 min", "integer", "-9223372036854775808", u"-9223372036854775808"_s},
            {"2^53+1", "integer", "9007199254740993", u"9007199254740993"_s},
            {"one above int64 max", "integer", "9223372036854775808", notWhole},
            {"one below int64 min", "integer", "-9223372036854775809", notWhole},
            {"fraction", "integer", "3.5", notWhole},
            {"whole with a fraction part", "integer", "3.0", u"3"_s},
            {"whole with an exponent", "integer", "1e2", u"100"_s},
            {"integer as text", "integer", "\"3\"", mismatch + u"an integer, found text"_s},
            {"integer as Boolean", "integer", "true", mismatch + u"an integer, found a Boolean"_s},
            {"number from an integer literal", "number", "3", u"3"_s},
            {"number with a fraction", "number", "-2.5", u"-2.5"_s},
            {"number as text", "number", "\"1\"", mismatch + u"a number, found text"_s},
            {"Boolean", "Boolean", "false", u"false"_s},
            {"Boolean as number", "Boolean", "1", mismatch + u"a Boolean, found a number"_s},
            {"Boolean as text", "Boolean", "\"true\"", mismatch + u"a Boolean, found text"_s},
            {"text kept as sent", "text", "\" a\\u00e9 \"", u"\" aé \""_s},
            {"text as null", "text", "null", mismatch + u"text, found null"_s},
            {"UUID in lower case", "UUID", uuid, uuidOut},
            {"UUID in upper case", "UUID", uuid.toUpper(), uuidOut},
            {"UUID in braces", "UUID", "\"{5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f}\"", malformed},
            {"UUID without hyphens", "UUID", "\"5f0c1c3e8a4b4c2d9e1f0a1b2c3d4e5f\"", malformed},
            {"UUID with a misplaced hyphen", "UUID", "\"5f0c1c3e8-a4b-4c2d-9e1f-0a1b2c3d4e5f\"", malformed},
            {"UUID with a non-hex digit", "UUID", "\"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5g\"", malformed},
            {"UUID with surrounding space", "UUID", "\" 5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5\"", malformed},
            {"UUID as a number", "UUID", "7", mismatch + u"a UUID, found a number"_s},
            {"array of text", "texts", "[\"b\",\"a\"]", u"[\"b\",\"a\"]"_s},
            {"array with a wrong element", "texts", "[\"a\",null]",
             u"error: [1]: type mismatch: expected text, found null"_s},
            {"array of numbers", "numbers", "[1,0.5,-2e-3]", u"[1,0.5,-0.002]"_s},
            {"array of numbers with text", "numbers", "[1,\"2\"]",
             u"error: [1]: type mismatch: expected a number, found text"_s},
            {"array as object", "texts", "{}", mismatch + u"an array, found an object"_s},
            {"record as array", "record", "[]", mismatch + u"an object, found an array"_s},
            {"malformed JSON", "record", "{\"level\":1,}",
             u"error: invalid JSON at offset 11: expected a member name"_s},
        };
        // QTest copies the values into its own table, so the local array may go once the rows are
        // added.
        for (const Row &row : rows)
            QTest::newRow(row.name) << QString::fromLatin1(row.type) << row.json << row.expected;
    }

    void decodesWireTypesStrictly()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(decodeAs(type, json), expected);
    }

    void untypedMemberKeepsNullAndMapsAreChecked_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // An untyped member accepts null as an ordinary value, though it is declared required.
        // Only its absence is an error, as the row for the missing member shows.
        QTest::newRow("null is a value of an untyped member")
            << QByteArray(R"({"level":1,"extra":null})") << uR"({"extra":null,"level":1})"_s;
        QTest::newRow("untyped member kept whole")
            << QByteArray(R"({"level":0.5,"extra":{"a":[1,"b"]},"counts":{"x":2}})")
            << uR"({"counts":{"x":2},"extra":{"a":[1,"b"]},"level":0.5})"_s;
        QTest::newRow("untyped member missing")
            << QByteArray(R"({"level":1})") << u"error: extra: key missing"_s;
        // The map name appears in the path with its space and line break replaced by underscores,
        // "a b\n" becoming a_b_, which keeps the error on one line. The value 1.5 fails because
        // the map holds whole numbers.
        QTest::newRow("wrong map value")
            << QByteArray(R"({"level":1,"extra":1,"counts":{"a b\n":1.5}})")
            << u"error: counts[a_b_]: not a whole number in the signed 64-bit range"_s;
    }

    void untypedMemberKeepsNullAndMapsAreChecked()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(decodeAs(u"record"_s, json), expected);
    }

    // Records read straight from the text find their members wherever they stand and report
    // the failure a tree would: the first field in declaration order, the first map name in
    // sorted order.
    void recordsReadFromTheTextAsFromTheTree_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        const QByteArray id = R"("id":"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f")";
        // Adds the outer braces, so the rows below list members only.
        const auto envelope = [&](const QByteArray &members) { return '{' + members + '}'; };
        // Members may come in any order. The empty map and list are present and not missing, so
        // they are written again as {} and [].
        QTest::newRow("fields in reverse order")
            << envelope(R"("named":{},"readings":[],"level":2,"kind":"k","count":3,"note":"n",)" + id)
            << uR"({"count":3,"id":"5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F","kind":"k","level":2,"named":{},"note":"n","readings":[]})"_s;
        // The unknown member is skipped whole. The id inside it must not be taken for the record's
        // own, which would otherwise fail as a number.
        QTest::newRow("defaults, null note and null patch")
            << envelope(id + R"(,"note":null,"level":null,"unknown":{"id":1})")
            << uR"({"id":"5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F","kind":"plain","level":null})"_s;
        QTest::newRow("nullable missing") << envelope(id) << u"error: note: key missing"_s;
        // A required member that is null gets its own reason, different from the one for a missing
        // key.
        QTest::newRow("required null")
            << envelope(R"("id":null,"note":null)") << u"error: id: value is null"_s;
        // Both count and id are wrong, and count comes first in the text. The error still names
        // id, because the declaration order decides.
        QTest::newRow("first failing field in declaration order")
            << envelope(R"("count":"3","id":7,"note":null)")
            << u"error: id: type mismatch: expected a UUID, found a number"_s;
        QTest::newRow("escaped member name")
            << envelope(
                   R"("\u0069d":"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f","note":null,"kin\u0064":"\u00e9")")
            << uR"({"id":"5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F","kind":"é"})"_s;
        // Three entries fail: zeta lacks extra, b has text for its level, and alpha lacks its
        // level. In sorted order a comes first and is good, so alpha is reported, although zeta
        // and b stand before it in the text.
        QTest::newRow("failing map names reported in sorted order")
            << envelope(
                   id +
                   R"(,"note":null,"named":{"zeta":{"level":1},"b":{"level":"x"},"a":{"level":1,"extra":1},"alpha":{}})")
            << u"error: named[alpha].level: key missing"_s;
        // Element 0 is good, so the index in the path is 1, counted from zero.
        QTest::newRow("failing list element")
            << envelope(id + R"(,"note":null,"readings":[{"level":1,"extra":[]},{"extra":null}])")
            << u"error: readings[1].level: key missing"_s;
        // Members inside the untyped value are sorted on output, a before b, while the array keeps
        // its order. A level of -0.0 is written as 0.
        QTest::newRow("untyped members kept whole")
            << envelope(id +
                        R"(,"note":null,"readings":[{"extra":{"b":[1.5,"\n",null],"a":{}},"level":-0.0}])")
            << uR"({"id":"5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F","kind":"plain","readings":[{"extra":{"a":{},"b":[1.5,"\n",null]},"level":0}]})"_s;
        // The escape stands for one character, so the text has 36 characters but takes 37 bytes in
        // UTF-8. It must be refused as malformed whether it is measured in characters or in bytes.
        QTest::newRow("UUID of non-ASCII text")
            << envelope(R"("id":"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5\u00e9","note":null)")
            << u"error: id: malformed UUID"_s;
    }

    void recordsReadFromTheTextAsFromTheTree()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(decodeAs(u"envelope"_s, json), expected);
    }

    void encodingRefusesNonFiniteNumbers_data()
    {
        QTest::addColumn<Reading>("reading");
        QTest::addColumn<QString>("path");
        const double inf = std::numeric_limits<double>::infinity();
        // The other members stay empty, so level is the only field that can be refused.
        QTest::newRow("NaN field") << Reading{std::numeric_limits<double>::quiet_NaN(), {}, {}} << u"level"_s;
        QTest::newRow("infinity field") << Reading{-inf, {}, {}} << u"level"_s;
        // The level is finite here, so the encoder gets as far as extra. The path stops at the
        // member's name and gives no index inside the untyped array.
        QTest::newRow("infinity inside an untyped member")
            << Reading{1, JSONValue(JSONValue::Array{inf}), {}} << u"extra"_s;
    }

    void encodingRefusesNonFiniteNumbers()
    {
        QFETCH(Reading, reading);
        QFETCH(QString, path);
        const coding::Result<QByteArray> json = coding::encodeJSON(reading);
        QVERIFY(!json.has_value());
        // Only the path is compared, so the wording of the reason may change without breaking
        // these rows.
        QCOMPARE(json.error().path, path);
    }

    void nestedFailuresNameTheirPath()
    {
        // The first inner list is empty and the second holds two records, the latter with text for
        // its level. That gives [1] for the outer list, [1] for the inner one, and then the field,
        // joined by a dot.
        const coding::Result<QList<QList<Reading>>> result =
            coding::decodeJSON<QList<QList<Reading>>>(R"([[], [{"level":1,"extra":2}, {"level":"1"}]])");
        QVERIFY(!result.has_value());
        QCOMPARE(result.error().path, u"[1][1].level"_s);
        QCOMPARE(result.error().reason, u"type mismatch: expected a number, found text"_s);
    }
};

TAVLIN_TEST(RecordCodingTest)

} // namespace record_coding_test

#include "RecordCodingTest.moc"
