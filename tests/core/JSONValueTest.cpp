/*
 * Pins down how JSONValue reads, compares and writes JSON: which texts it accepts, which numbers
 * count as integers, when two values are equal, and that written text reads back as the same
 * value. Most tests pair a _data function, which fills a table, with a function that Qt Test runs
 * once per row. The helper parsed() turns text into a value for tests that are not about refusal,
 * while the tests of reading and refusal call fromJson directly to see the error.
 */
#include "core/JSONValue.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace json_value_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// On failure this logs the reason and returns the text "<unparsed>" in place of a value, so the
// caller's comparison fails instead of an empty result being dereferenced. Two failed parses would
// give equal values, so a test that must know the text was accepted has to check fromJson itself,
// as readsEachCase does.
JSONValue parsed(const QByteArray &text)
{
    std::expected<JSONValue, JSONError> value = JSONValue::fromJson(text);
    if (!value)
        qWarning("%s", qPrintable(value.error().description));
    return value.value_or(JSONValue(QStringLiteral("<unparsed>")));
}

// A depth of 2 gives [[]]. The brackets are balanced at each depth, so when such a text is refused
// the depth is the only cause.
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

class JSONValueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEachCase_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<JSONValue>("expected");
        QTest::newRow("null") << QByteArray(" null ") << JSONValue();
        QTest::newRow("true is a Boolean") << QByteArray("true") << JSONValue(true);
        QTest::newRow("1 is a number") << QByteArray("1") << JSONValue(1.0);
        QTest::newRow("string") << QByteArray("\"a\\\"b\\\\c\\/\\n\\u00e9\"") << JSONValue(u"a\"b\\c/\né"_s);
        QTest::newRow("raw UTF-8") << QByteArray("\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"")
                                   << JSONValue(u"é€😀"_s);
        QTest::newRow("surrogate pair") << QByteArray("\"\\ud83d\\ude00\"") << JSONValue(u"😀"_s);
        QTest::newRow("array") << QByteArray("[1, \"x\", [], {}]")
                               << JSONValue(
                                      JSONValue::Array{1, "x", JSONValue::Array{}, JSONValue::Object{}});
        // The text names "b" before "a" while the expected object lists "a" first; the two must
        // still be equal.
        QTest::newRow("object") << QByteArray("{\"b\": {\"c\": null}, \"a\": [false]}")
                                << JSONValue(JSONValue::Object{{"a", JSONValue::Array{false}},
                                                               {"b", JSONValue::Object{{"c", nullptr}}}});
        // The expected value comes from the parser as well, so what this row really proves is that
        // the text at the limit is accepted, through the has_value check in readsEachCase.
        QTest::newRow("deepest allowed")
            << nested(JSONValue::maximumDepth) << parsed(nested(JSONValue::maximumDepth));
    }

    void readsEachCase()
    {
        QFETCH(QByteArray, text);
        QFETCH(JSONValue, expected);
        const std::expected<JSONValue, JSONError> value = JSONValue::fromJson(text);
        QVERIFY2(value.has_value(), qPrintable(value ? QString() : value.error().description));
        // Comparing kinds first separates a value of the wrong kind, such as true read as the
        // number 1, from a value of the right kind with wrong content.
        QCOMPARE(value->kind(), expected.kind());
        QVERIFY(*value == expected);
    }

    void refusesMalformedText_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The byte sequences near the end are each wrong in their own way: C0 AF is a two-byte
        // spelling of "/", ED A0 80 encodes the surrogate U+D800, F4 90 80 80 would be U+110000,
        // and E2 82 lacks its third byte.
        const char *rows[][2] = {
            {"empty", ""},
            {"only space", " "},
            {"leading zero", "01"},
            {"bare fraction", ".5"},
            {"no fraction digits", "1."},
            {"plus sign", "+1"},
            {"no exponent digits", "1e"},
            {"lone minus", "-"},
            {"NaN", "NaN"},
            {"Infinity", "Infinity"},
            {"overflowing number", "1e400"},
            {"trailing comma in array", "[1,]"},
            {"trailing comma in object", "{\"a\":1,}"},
            {"unquoted key", "{a:1}"},
            {"single quotes", "'a'"},
            {"duplicate key", "{\"a\":1,\"a\":2}"},
            {"two values", "true false"},
            {"misspelt literal", "nul"},
            {"unterminated string", "\"abc"},
            {"raw control character", "\"a\tb\""},
            {"unknown escape", "\"\\x41\""},
            {"lone high surrogate", "\"\\ud83d\""},
            {"lone low surrogate", "\"\\ude00\""},
            {"high surrogate then text", "\"\\ud83dx\""},
            {"invalid UTF-8 byte", "\"\xff\""},
            {"overlong UTF-8", "\"\xc0\xaf\""},
            {"UTF-8 encoded surrogate", "\"\xed\xa0\x80\""},
            {"beyond U+10FFFF", "\"\xf4\x90\x80\x80\""},
            {"truncated UTF-8", "\"\xe2\x82\""},
            {"byte order mark", "\xef\xbb\xbf{}"},
        };
        for (const auto &row : rows)
            QTest::newRow(row[0]) << QByteArray(row[1]);
        // The length is given because a QByteArray made from a plain C string would end at the
        // NUL. The five bytes are quote, a, NUL, b, quote, which is also why this row cannot sit
        // in the array above.
        QTest::newRow("NUL inside a string") << QByteArray("\"a\0b\"", 5);
        QTest::newRow("too deep") << nested(JSONValue::maximumDepth + 1);
        // Objects nest through their member values, so the depth limit has to count them as it
        // counts arrays. Each brace is closed, which leaves depth as the only fault in the text.
        QTest::newRow("too deep objects") << QByteArray("{\"a\":").repeated(JSONValue::maximumDepth + 1) +
                                                 "1" + QByteArray("}").repeated(JSONValue::maximumDepth + 1);
    }

    void refusesMalformedText()
    {
        QFETCH(QByteArray, text);
        const std::expected<JSONValue, JSONError> value = JSONValue::fromJson(text);
        QVERIFY(!value.has_value());
        QVERIFY(value.error().description.startsWith(u"invalid JSON at offset "));
    }

    void readsNumbersExactly_data()
    {
        // The columns are the text, the nearest double, whether asInteger gives a value, and that
        // value. Where isInteger is false the last column is a filler 0 that is not compared.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<double>("number");
        QTest::addColumn<bool>("isInteger");
        QTest::addColumn<qint64>("integer");
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        QTest::newRow("int64 max") << QByteArray("9223372036854775807") << 9223372036854775807.0 << true
                                   << max;
        // As doubles, this number and int64 max both round to 2^63, so only the integer columns
        // tell the two rows apart. The same holds at the lower end, where one below int64 min
        // rounds to -2^63 but is no integer.
        QTest::newRow("one above int64 max")
            << QByteArray("9223372036854775808") << 9223372036854775808.0 << false << qint64(0);
        QTest::newRow("int64 min") << QByteArray("-9223372036854775808") << -9223372036854775808.0 << true
                                   << min;
        QTest::newRow("one below int64 min")
            << QByteArray("-9223372036854775809") << -9223372036854775808.0 << false << qint64(0);
        QTest::newRow("2^53+1") << QByteArray("9007199254740993") << 9007199254740992.0 << true
                                << qint64(9007199254740993);
        QTest::newRow("2^53+1 with a fraction part")
            << QByteArray("9007199254740993.000") << 9007199254740992.0 << true << qint64(9007199254740993);
        QTest::newRow("int64 max with a fraction part")
            << QByteArray("9223372036854775807.0") << 9223372036854775807.0 << true << max;
        // The digits alone exceed int64; the exponent brings them back to exactly int64 max. The
        // range must therefore be judged on the scaled value, not on the digits as they are read.
        QTest::newRow("int64 max scaled")
            << QByteArray("92233720368547758070e-1") << 9223372036854775807.0 << true << max;
        QTest::newRow("3.0") << QByteArray("3.0") << 3.0 << true << qint64(3);
        QTest::newRow("1e2") << QByteArray("1e2") << 100.0 << true << qint64(100);
        QTest::newRow("12.50E1") << QByteArray("12.50E1") << 125.0 << true << qint64(125);
        QTest::newRow("3.5") << QByteArray("3.5") << 3.5 << false << qint64(0);
        QTest::newRow("1e-2") << QByteArray("1e-2") << 0.01 << false << qint64(0);
        QTest::newRow("1e19") << QByteArray("1e19") << 1e19 << false << qint64(0);
        QTest::newRow("-0") << QByteArray("-0") << 0.0 << true << qint64(0);
        QTest::newRow("-0.0e5") << QByteArray("-0.0e5") << 0.0 << true << qint64(0);
        // Rounds to a whole double, but the literal is not whole.
        QTest::newRow("2^52-0.1") << QByteArray("4503599627370495.9") << 4503599627370496.0 << false
                                  << qint64(0);
        // A number too small for a double reads as zero, whereas the too large 1e400 is refused.
        // It is still not an integer, since the literal itself is not whole.
        QTest::newRow("underflow") << QByteArray("1e-400") << 0.0 << false << qint64(0);
        QTest::newRow("negative underflow") << QByteArray("-1e-400") << 0.0 << false << qint64(0);
        // The exponent has twenty digits and does not fit in 64 bits, yet the text must read as
        // zero and not be refused.
        QTest::newRow("huge negative exponent")
            << QByteArray("-5e-99999999999999999999") << 0.0 << false << qint64(0);
        QTest::newRow("smallest subnormal") << QByteArray("5e-324") << 5e-324 << false << qint64(0);
    }

    void readsNumbersExactly()
    {
        QFETCH(QByteArray, text);
        QFETCH(double, number);
        QFETCH(bool, isInteger);
        QFETCH(qint64, integer);
        const JSONValue value = parsed(text);
        QCOMPARE(value.kind(), JSONValue::Kind::number);
        QCOMPARE(*value.asNumber(), number);
        // Comparing with == cannot tell -0.0 from 0.0, so the sign bit is read directly. This
        // matters for the rows -0, -0.0e5 and the two negative underflows.
        if (number == 0.0)
            QVERIFY(!std::signbit(*value.asNumber())); // a zero is never negative
        QCOMPARE(value.asInteger().has_value(), isInteger);
        if (isInteger)
            QCOMPARE(*value.asInteger(), integer);
    }

    void comparesByContent_data()
    {
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<QByteArray>("right");
        QTest::addColumn<bool>("equal");
        QTest::newRow("0 and -0") << QByteArray("0") << QByteArray("-0.0") << true;
        QTest::newRow("1 and 1.0 in an object")
            << QByteArray("{\"a\":1}") << QByteArray("{\"a\":1.0}") << true;
        QTest::newRow("member order")
            << QByteArray("{\"a\":1,\"b\":2}") << QByteArray("{\"b\":2,\"a\":1}") << true;
        QTest::newRow("extra member") << QByteArray("{\"a\":1}") << QByteArray("{\"a\":1,\"b\":2}") << false;
        QTest::newRow("element order") << QByteArray("[1,2]") << QByteArray("[2,1]") << false;
        QTest::newRow("number and text") << QByteArray("1") << QByteArray("\"1\"") << false;
        QTest::newRow("number and Boolean") << QByteArray("1") << QByteArray("true") << false;
        QTest::newRow("null and null") << QByteArray("null") << QByteArray("null") << true;
        QTest::newRow("null and empty text") << QByteArray("null") << QByteArray("\"\"") << false;
        // Both literals round to the same double, so equality must use the exact integers when
        // both sides have one.
        QTest::newRow("2^53+1 and 2^53")
            << QByteArray("9007199254740993") << QByteArray("9007199254740992") << false;
        // The left text is not whole but rounds to the double 4503599627370496. It has no exact
        // integer to compare, and as a number it equals the right side.
        QTest::newRow("rounded double and integer")
            << QByteArray("4503599627370495.9") << QByteArray("4503599627370496") << true;
        QTest::newRow("one above int64 max and int64 max")
            << QByteArray("9223372036854775808") << QByteArray("9223372036854775807") << false;
    }

    void comparesByContent()
    {
        QFETCH(QByteArray, left);
        QFETCH(QByteArray, right);
        QFETCH(bool, equal);
        QCOMPARE(parsed(left) == parsed(right), equal);
        // Equality must hold in both directions, which matters where one side has an exact integer
        // and the other only a double.
        QCOMPARE(parsed(right) == parsed(left), equal);
    }

    void notANumberEqualsNothing()
    {
        const JSONValue nan(std::numeric_limits<double>::quiet_NaN());
        // The same object stands on both sides, so a shortcut that treats identical objects as
        // equal would fail here. The next check asks the same of a NaN inside an array.
        QVERIFY(!(nan == nan));
        QVERIFY(!(JSONValue(JSONValue::Array{nan}) == JSONValue(JSONValue::Array{nan})));
    }

    void writesCompactTextThatReadsBack()
    {
        const JSONValue value(JSONValue::Object{
            {"text", u"quote \" backslash \\ tab \t nul \u0001 é 😀"_s},
            {"numbers", JSONValue::Array{0.1, 1e100, -5, 1.0, std::numeric_limits<qint64>::max(),
                                         std::numeric_limits<qint64>::min(), -1e-300, -0.0}},
            {"flags", JSONValue::Array{true, false, nullptr}},
            {"empty", JSONValue::Object{}},
        });
        const std::expected<QByteArray, JSONError> text = value.toJson();
        QVERIFY(text.has_value());
        QVERIFY(!text->contains('\n'));
        // The two limits are neighbours in the array, so this shows that their digits are written
        // in full and that no space follows the comma.
        QVERIFY(text->contains("9223372036854775807,-9223372036854775808"));
        QVERIFY(text->contains("\\u0001"));
        QVERIFY(parsed(*text) == value);

        // The members are given as b, a and written as a, b: output goes by name, not by the order
        // of insertion.
        QCOMPARE(
            JSONValue(JSONValue::Object{{"b", 1}, {"a", JSONValue::Array{true, nullptr}}}).toJson().value(),
            QByteArray(R"({"a":[true,null],"b":1})"));
    }

    // A text that is not whole can read as a whole double in the integer range; written out,
    // it must read back as the same number, not as the integer its shortest form spells.
    void aWholeDoubleReadFromAFractionReadsBackTheSame_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Doubles between 2^62 and 2^63 are multiples of 1024, so this text reads as
        // 7440737095500000256. The shortest digits for that double spell 7440737095500000000,
        // which read back as an integer would be a different value.
        QTest::newRow("above 2^62") << QByteArray("7440737095500000002.7");
        QTest::newRow("negative, above 2^62") << QByteArray("-7440737095500000002.7");
        // Above 2^53 doubles are 2 apart, so this reads as 9007199254740994.
        QTest::newRow("above 2^53") << QByteArray("9007199254740993.5");
    }

    void aWholeDoubleReadFromAFractionReadsBackTheSame()
    {
        QFETCH(QByteArray, text);
        const JSONValue read = parsed(text);
        const std::expected<QByteArray, JSONError> written = read.toJson();
        QVERIFY(written.has_value());
        QVERIFY2(parsed(*written) == read, written->constData());
        // Writing must also settle at once: reading the output and writing it again gives the same
        // bytes.
        QCOMPARE(parsed(*written).toJson().value(), *written);
    }

    void refusesToWriteNonFiniteNumbers_data()
    {
        QTest::addColumn<JSONValue>("value");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("NaN") << JSONValue(std::numeric_limits<double>::quiet_NaN());
        // JSON has no spelling for infinity or NaN, so one such number makes the whole value
        // unwritable. This row and the next hide it inside containers, the last one two objects
        // deep, so isEncodable has to look all the way down.
        QTest::newRow("infinity in an array") << JSONValue(JSONValue::Array{1, -inf});
        QTest::newRow("infinity in an object")
            << JSONValue(JSONValue::Object{{"a", JSONValue::Object{{"b", inf}}}});
    }

    void refusesToWriteNonFiniteNumbers()
    {
        QFETCH(JSONValue, value);
        QVERIFY(!value.isEncodable());
        QVERIFY(!value.toJson().has_value());
    }
};

TAVLIN_TEST(JSONValueTest)

} // namespace json_value_test

#include "JSONValueTest.moc"
