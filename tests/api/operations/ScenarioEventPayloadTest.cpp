#include "api/operations/ScenarioEventPayload.h"

#include "ScansHeld.h"
#include "api/RecordCoding.h"
#include "api/operations/ScenarioEventPayloadBytes.h"
#include "api/operations/ScenarioEventStreamParser.h"
#include "support/TestRegistry.h"

#include <QRandomGenerator>
#include <QTest>

namespace scenario_event_payload_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

const QByteArray identityMembers =
    R"("project_id":"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22","file_id":"0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11",)"
    R"("sync_run_id":"11111111-2222-4333-8444-555555555555","project_transcript_revision":7)";

// The member's text trimmed as UTF-8 must be the text of the parsed tree trimmed as a string.
QString trimmedUTF8Mismatch(const ScenarioEventPayload &payload, EventKey key, const QString *text)
{
    const ScenarioEventPayload::TrimmedUTF8 trimmed = payload.trimmedUTF8(key);
    if (trimmed.present != bool(text))
        return u"trimmed UTF-8 of %1 present %2"_s.arg(QString(eventKeyName(key))).arg(trimmed.present);
    if (!text)
        return {};
    const QByteArray read = trimmed.inPlace.data() ? trimmed.inPlace.toByteArray() : trimmed.decoded;
    if (read != text->trimmed().toUtf8())
        return u"trimmed UTF-8 of %1 is \"%2\""_s.arg(QString(eventKeyName(key)), QString::fromUtf8(read));
    return {};
}

// The payload read from its bytes must say of every member what the parsed tree says, and the
// bytes the JSON reader refuses must never be read as flat.
QString mismatch(const QByteArray &text)
{
    ScenarioEventPayload payload;
    const bool flat = payload.scanFlat(text);
    const std::expected<JSONValue, JSONError> parsed = JSONValue::fromJson(text);
    const JSONValue::Object *tree = parsed ? parsed->asObject() : nullptr;
    // The framing maps a data line's bytes as it checks them, and reads them mapped only where
    // they are valid UTF-8: that reading is the reading of the bytes alone.
    ScenarioEventPayload mapped;
    const ScenarioEventPayload::MappedText kind = mapped.mapQuotes(text);
    if (kind == ScenarioEventPayload::MappedText::ascii && !text.isValidUtf8())
        return u"mapped as ASCII, but not UTF-8"_s;
    if (text.isValidUtf8() && mapped.scanFlat(text, true) != flat)
        return u"read mapped, the verdict differs"_s;
    if (!flat) {
        ScenarioEventPayload line;
        if (line.readLine(text + "\n") == text.size())
            return u"read as a line, but not flat"_s;
        return {};
    }
    if (!tree)
        return u"read as flat, but the JSON reader refuses it"_s;
    for (const auto &[key, value] : *tree) {
        const JSONValue *read = mapped.member(key);
        if (!read || !(*read == value) || mapped.kindOf(key) != value.kind())
            return u"member %1 read mapped differs"_s.arg(key);
    }
    if (payload.memberCount() != qsizetype(tree->size()))
        return u"%1 members read, %2 parsed"_s.arg(payload.memberCount()).arg(tree->size());
    for (const auto &[key, value] : *tree) {
        const JSONValue *read = payload.member(key);
        if (!read || !(*read == value))
            return u"member %1 differs"_s.arg(key);
        if (payload.kindOf(key) != value.kind())
            return u"kind of %1 differs"_s.arg(key);
        const QString *text = value.asString();
        if (payload.uuidOf(key) != (text ? coding::uuidFromText(*text) : std::nullopt))
            return u"UUID of %1 differs"_s.arg(key);
        if (payload.stringEquals(key, text ? *text : u"?"_s) != bool(text))
            return u"string %1 differs"_s.arg(key);
        // Names in Latin-1 find the same member; the flat road only takes ASCII names.
        const QByteArray latin1 = key.toLatin1();
        if (QString::fromLatin1(latin1) != key)
            continue;
        const QLatin1StringView name(latin1);
        if (payload.member(name) != payload.member(key) || payload.kindOf(name) != value.kind() ||
            payload.uuidOf(name) != payload.uuidOf(key) || payload.raw(name)->text != payload.raw(key)->text)
            return u"member %1 by its Latin-1 name differs"_s.arg(key);
        if (payload.trimmedString(name) != (text ? std::optional(text->trimmed()) : std::nullopt))
            return u"trimmed text of %1 differs"_s.arg(key);
    }
    // The names the event reader asks for by key find what their text finds.
    for (std::size_t index = 0; index < eventKeyCount; ++index) {
        const auto key = EventKey(index);
        const QLatin1StringView name = eventKeyName(key);
        const std::optional<ScenarioEventPayload::Raw> raw = payload.raw(name);
        const JSONValue *value = payload.member(name);
        const QString *text = value ? value->asString() : nullptr;
        if (payload.member(key) != value || payload.kindOf(key) != payload.kindOf(name) ||
            payload.uuidOf(key) != payload.uuidOf(name) ||
            payload.trimmedString(key) != payload.trimmedString(name) ||
            payload.stringEquals(key, text ? *text : u"?"_s) != bool(text) ||
            payload.flatText(key).value_or("absent") != (raw ? raw->text : "absent"))
            return u"member %1 by its key differs"_s.arg(QString(name));
        if (const QString problem = trimmedUTF8Mismatch(payload, key, text); !problem.isEmpty())
            return problem;
    }
    if (payload.member(u"absent"_s) || payload.kindOf(u"absent"_s) || payload.uuidOf(u"absent"_s))
        return u"an absent member is found"_s;
    // Read as a data line where it lies, up to its line feed and not past it, the same members.
    ScenarioEventPayload line;
    const QByteArray lineText = text + "\ndata: {\"type\":\"x\"}\n";
    if (const qsizetype feed = line.readLine(lineText); feed >= 0) {
        if (feed != lineText.indexOf('\n'))
            return u"the line read ends at %1"_s.arg(feed);
        if (line.memberCount() != qsizetype(tree->size()))
            return u"%1 members read from the line"_s.arg(line.memberCount());
        for (const auto &[key, value] : *tree) {
            const QString *string = value.asString();
            if (!line.member(key) || !(*line.member(key) == value) || line.kindOf(key) != value.kind() ||
                line.uuidOf(key) != (string ? coding::uuidFromText(*string) : std::nullopt))
                return u"member %1 read from the line differs"_s.arg(key);
        }
        if (!(JSONValue(line.object()) == *parsed))
            return u"the whole object read from the line differs"_s;
    }
    if (!(JSONValue(payload.object()) == *parsed))
        return u"the whole object differs"_s;
    return {};
}

} // namespace

class ScenarioEventPayloadTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void agreesWithTheJSONReader_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("flat");

        // Read from the bytes
        QTest::newRow("empty object") << QByteArray(" { } ") << true;
        QTest::newRow("service event")
            << "{\"type\":\"thinking\",\"text\":\"the harbour\"," + identityMembers + "}" << true;
        QTest::newRow("spaces everywhere")
            << QByteArray("\t{ \"type\" :\r\n\"beat\" , \"position\" : 4 }\n") << true;
        QTest::newRow("numbers")
            << QByteArray(R"({"a":0,"b":-0,"c":12.5e-3,"d":1E+99,"e":-7.25,"f":9223372036854775807,)"
                          R"("g":9223372036854775808,"h":0.1e-99})")
            << true;
        QTest::newRow("fractions either side of the quick reading")
            << QByteArray(
                   R"({"a":0.1,"b":12345678901234.5,"c":123456789012345.6,"d":-0.000001,)"
                   R"("e":0.30000000000000004,"f":9007199254740.993,"g":1.0000000000000000000001,)"
                   R"("h":0.0000000000000000000001,"i":-0.0,"j":2.50,"k":1.5e1,"l":0.1e-99,"m":1.2,"n":4.35})")
            << true;
        QTest::newRow("integers at the edge of the quick reading")
            << QByteArray(R"({"a":999999999999999999,"b":-999999999999999999,"c":1000000000000000000,)"
                          R"("d":-9223372036854775808,"e":-9223372036854775809,"f":10,"g":-1})")
            << true;
        QTest::newRow("padded texts")
            << QByteArray("{\"a\":\"  two  words \",\"b\":\"   \",\"c\":\"\",\"d\":\" \\t x\\n\","
                          "\"e\":\"\xC2\xA0\xD0\xB6 \"}")
            << true;
        QTest::newRow("literals") << QByteArray(R"({"a":true,"b":false,"c":null})") << true;
        QTest::newRow("escapes") << QByteArray("{\"a\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\uD83C\\uDDF7x\"}")
                                 << true;
        QTest::newRow("UTF-8 text") << QByteArray("{\"text\":\"кульминация 🇷🇺 \xEF\xBF\xBF\"}") << true;
        QTest::newRow("long plain text")
            << "{\"text\":\"" + QByteArray(4000, 'w') + "\",\"end\":\"" + QByteArray(7, 'x') + "\"}" << true;
        QTest::newRow("escaped UUID")
            << QByteArray(R"({"project_id":"6f1c33c8\u002d46b5-4c16-9f0a-53c1b43b5d22"})") << true;
        QTest::newRow("UUID with braces")
            << QByteArray(R"({"file_id":"{6f1c33c8-46b5-4c16-9f0a-53c1b43b5d}"})") << true;
        QTest::newRow("UUID of 36 non-hex") << "{\"file_id\":\"" + QByteArray(36, 'z') + "\"}" << true;
        QTest::newRow("UUID of Cyrillic")
            << QByteArray("{\"file_id\":\"") + QByteArray("ж").repeated(18) + "\"}" << true;

        // Left to the JSON reader, which accepts them
        QTest::newRow("nested object") << QByteArray(R"({"a":{"b":1}})") << false;
        QTest::newRow("array member") << QByteArray(R"({"items":[1,2]})") << false;
        QTest::newRow("escaped name") << QByteArray(R"({"\u0074ype":"beat"})") << false;
        QTest::newRow("Cyrillic name") << QByteArray(R"({"имя":"beat"})") << false;
        QTest::newRow("DEL in a name") << QByteArray("{\"a\x7F\":1}") << false;
        QTest::newRow("Latin-1 name") << QByteArray("{\"caf\xC3\xA9\":1}") << false;
        QTest::newRow("huge exponent") << QByteArray(R"({"a":1e300})") << false;
        QTest::newRow("201 digits") << "{\"a\":1" + QByteArray(200, '0') + "}" << false;
        QTest::newRow("33 members") << [] {
            QByteArray text = "{";
            for (int i = 0; i < 33; ++i)
                text += (i ? ",\"m" : "\"m") + QByteArray::number(i) + "\":1";
            return text + "}";
        }() << false;

        // Refused by both
        QTest::newRow("array") << QByteArray("[1]") << false;
        QTest::newRow("string") << QByteArray(R"("x")") << false;
        QTest::newRow("duplicate name") << QByteArray(R"({"a":1,"b":2,"a":1})") << false;
        QTest::newRow("duplicate through an escape") << QByteArray(R"({"a":1,"\u0061":1})") << false;
        QTest::newRow("trailing comma") << QByteArray(R"({"a":1,})") << false;
        QTest::newRow("missing colon") << QByteArray(R"({"a" 1})") << false;
        QTest::newRow("text after the object") << QByteArray(R"({"a":1} x)") << false;
        QTest::newRow("two objects") << QByteArray(R"({"a":1}{"b":2})") << false;
        QTest::newRow("unterminated") << QByteArray("{\"a\":\"x") << false;
        QTest::newRow("leading zero") << QByteArray(R"({"a":01})") << false;
        QTest::newRow("bare minus") << QByteArray(R"({"a":-})") << false;
        QTest::newRow("fraction without digits") << QByteArray(R"({"a":1.})") << false;
        QTest::newRow("exponent without digits") << QByteArray(R"({"a":1e+})") << false;
        QTest::newRow("plus sign") << QByteArray(R"({"a":+1})") << false;
        QTest::newRow("bad literal") << QByteArray(R"({"a":tru})") << false;
        QTest::newRow("control character") << QByteArray("{\"a\":\"x\ty\"}") << false;
        QTest::newRow("bad escape") << QByteArray(R"({"a":"\x"})") << false;
        QTest::newRow("short unicode escape") << QByteArray(R"({"a":"\u12"})") << false;
        QTest::newRow("lone low surrogate") << QByteArray(R"({"a":"\uDC00"})") << false;
        QTest::newRow("lone high surrogate") << QByteArray(R"({"a":"\uD800x"})") << false;
        QTest::newRow("high then high") << QByteArray(R"({"a":"\uD800\uD800"})") << false;
        QTest::newRow("encoded surrogate") << QByteArray("{\"a\":\"\xED\xA0\x80\"}") << false;
        QTest::newRow("overlong") << QByteArray("{\"a\":\"\xC0\x80\"}") << false;
        QTest::newRow("above U+10FFFF") << QByteArray("{\"a\":\"\xF4\x90\x80\x80\"}") << false;
        QTest::newRow("cut sequence") << QByteArray("{\"a\":\"\xE2\x82\"}") << false;
        QTest::newRow("byte outside strings") << QByteArray("{\"a\":1\xC2\xA0}") << false;
        QTest::newRow("known names, a quote map across blocks")
            << "{\"type\":\"beat\",\"text\":\"" + QByteArray(150, 'x') + "\",\"position\":3," +
                   identityMembers + "}"
            << true;
        QTest::newRow("known name twice")
            << QByteArray(R"({"type":"beat","position":1,"type":"beat"})") << false;
        QTest::newRow("known name twice, once escaped")
            << QByteArray(R"({"type":"beat","\u0074ype":"beat"})") << false;
        QTest::newRow("Cyrillic texts beside plain names and UUIDs")
            << "{\"type\":\"thinking\",\"text\":\"Читаю расшифровку: " + QByteArray(80, 'x') +
                   " кульминация\",\"name\":\"фаза\"," + identityMembers + "}"
            << true;
        QTest::newRow("DEL in a value") << QByteArray("{\"text\":\"a\x7F"
                                                      "b\"}")
                                        << true;
        QTest::newRow("NUL in a name") << QByteArray("{\"a\0b\":1}", 9) << false;
    }

    void agreesWithTheJSONReader()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, flat);
        ScenarioEventPayload payload;
        QCOMPARE(payload.scanFlat(text), flat);
        QCOMPARE(mismatch(text), QString());
        // Reading takes the flat road when it can and the JSON reader's verdict otherwise.
        ScenarioEventPayload read;
        const std::expected<JSONValue, JSONError> parsed = JSONValue::fromJson(text);
        QCOMPARE(read.read(text), parsed && parsed->asObject());
        QCOMPARE(read.isFlat(), flat);
    }

    // A number member read from its text is the number the JSON reader holds: the same integer
    // for a whole number it holds as one, the same double for a fraction; or no quick reading.
    void readsNumbersAsTheJSONReaderHoldsThem()
    {
        const QByteArrayList numbers = {"0",
                                        "-0",
                                        "7",
                                        "-7",
                                        "999999999999999999",
                                        "-999999999999999999",
                                        "1000000000000000000",
                                        "-9223372036854775808",
                                        "12.5",
                                        "-12.5",
                                        "0.1",
                                        "2.50",
                                        "3.0",
                                        "-0.0",
                                        "10.000",
                                        "12345678901234.0",
                                        "99999999999999.9",
                                        "0.00000000000009",
                                        "12345678901234.5",
                                        "123456789012345.6",
                                        "1234567890123456.7",
                                        "0.0000000000000000000001",
                                        "0.00000000000000000000001",
                                        "1.0000000000000000000001",
                                        "1e5",
                                        "1.5e1",
                                        "-7.25",
                                        "9007199254740.993",
                                        "4.35",
                                        "0.30000000000000004",
                                        "19.25",
                                        "true",
                                        "null"};
        // Runs of digits that end at the edges of a sixteen-byte look, and exponents.
        const QByteArrayList edges =
            QByteArray("123456789012345 1234567890123456 12345678.1234567 1234567.12345678 1.23456789012345 "
                       "-123456789012345 -1234567890123456 0.000000000000001 99999999.9999999 "
                       "5.00000000000000 1e1 1E+2 1.5E-3 10e0")
                .split(' ');
        // Each alone, and with the bytes of a longer member after it: numbers near the end of a
        // text are read one digit a step, the others in wider steps.
        const QByteArray after = ",\"text\":\"" + QByteArray(48, 'x') + '"';
        for (const QByteArray &rest : {QByteArray(), after})
            for (const QByteArray &number : numbers + edges) {
                ScenarioEventPayload payload;
                QVERIFY(payload.read("{\"start_time\":" + number + rest + "}"));
                const std::optional<ScenarioEventPayload::PlainNumber> plain =
                    payload.plainNumber(EventKey::startTime);
                const std::expected<JSONValue, JSONError> parsed = JSONValue::fromJson(number);
                QVERIFY(parsed);
                if (!plain)
                    continue;
                if (plain->whole) {
                    QVERIFY2(parsed->asInteger() == plain->integer, number.constData());
                } else {
                    QVERIFY2(!parsed->asInteger(), number.constData());
                    QVERIFY2(parsed->asNumber() == plain->fraction, number.constData());
                }
            }
        // Texts that are no JSON number are refused either way, as the JSON reader refuses them.
        for (const QByteArray &rest : {QByteArray(), after})
            for (const QByteArray number :
                 {"01", "-01", "1.", "-", "1.e5", ".5", "1e", "1e+", "-.5", "00.5", "1.5.5", "0x10", "+1",
                  "1234567890123456.", "12345678901234.e1"}) {
                ScenarioEventPayload payload;
                QVERIFY2(!payload.read("{\"start_time\":" + QByteArray(number) + rest + "}"), number);
            }
        // The numbers a stream of beats holds are all read quickly.
        for (const QByteArray number :
             {"0", "-7", "12.5", "19.25", "-0.5", "999999999999999999", "12.0", "-0.0"}) {
            ScenarioEventPayload payload;
            QVERIFY(payload.read("{\"start_time\":" + QByteArray(number) + "}"));
            QVERIFY2(payload.plainNumber(EventKey::startTime), number);
        }
    }

    // A thinking text is trimmed of what a string's trimming takes, inside and outside ASCII,
    // written as it stands or escaped, and of nothing else: every character of the Basic
    // Multilingual Plane and some above it at both ends of a text, and twice over at one end.
    void trimsTextsAsStringsAreTrimmed()
    {
        const auto escaped = [](char32_t scalar) {
            QByteArray text;
            for (const QChar unit : QString::fromUcs4(&scalar, 1))
                text += "\\u" + QByteArray::number(unit.unicode(), 16).rightJustified(4, '0');
            return text;
        };
        ScenarioEventPayload payload;
        int spaces = 0;
        for (char32_t scalar = 0; scalar <= 0x10FFFF; scalar += scalar < 0x10000 ? 1 : 0x1111) {
            if (QChar::isSurrogate(scalar))
                continue;
            // Controls, the quote and the backslash stand only escaped.
            QByteArrayList forms = {escaped(scalar)};
            if (scalar >= 0x20 && scalar != '"' && scalar != '\\')
                forms.append(QString::fromUcs4(&scalar, 1).toUtf8());
            spaces += QChar::isSpace(scalar) ? 1 : 0;
            for (const QByteArray &written : forms) {
                const QByteArray around[] = {written + "x\\u00e9" + written, "a " + written + "\\n" + written,
                                             written + written + "z", "\\\"" + written + forms.back()};
                for (const QByteArray &text : around) {
                    const QByteArray event = "{\"text\":\"" + text + "\"}"; // read where it lies
                    QVERIFY(payload.read(event));
                    const JSONValue *value = payload.member(EventKey::text);
                    QVERIFY(value && value->asString());
                    const QString problem = trimmedUTF8Mismatch(payload, EventKey::text, value->asString());
                    QVERIFY2(problem.isEmpty(),
                             qPrintable(problem + u" of U+"_s + QString::number(scalar, 16)));
                }
            }
        }
        // What a string's trimming takes outside ASCII was met at all.
        QVERIFY2(spaces > 10, qPrintable(QString::number(spaces)));
    }

    // Long texts are checked for UTF-8 and their escapes passed over many bytes a step: each
    // sequence or escape, right or wrong, at every place in a long text of ASCII or of Cyrillic,
    // with a quote or an escape after it or a long run on, gets the JSON reader's verdict and its
    // text, on either width of scan.
    void checksUTF8AnywhereInALongText_data()
    {
        QTest::addColumn<QByteArray>("sequence");
        QTest::addColumn<bool>("valid");
        QTest::newRow("two bytes") << QByteArray("\xD0\xB6") << true;
        QTest::newRow("three bytes") << QByteArray("\xE2\x80\x94") << true;
        QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x8E\xAC") << true;
        QTest::newRow("highest scalar") << QByteArray("\xF4\x8F\xBF\xBF") << true;
        QTest::newRow("below the surrogates") << QByteArray("\xED\x9F\xBF") << true;
        QTest::newRow("lone continuation") << QByteArray("\x80") << false;
        QTest::newRow("cut two bytes") << QByteArray("\xD0") << false;
        QTest::newRow("cut three bytes") << QByteArray("\xE2\x80") << false;
        QTest::newRow("cut four bytes") << QByteArray("\xF0\x9F\x8E") << false;
        QTest::newRow("overlong two bytes") << QByteArray("\xC1\xBF") << false;
        QTest::newRow("overlong three bytes") << QByteArray("\xE0\x9F\xBF") << false;
        QTest::newRow("overlong four bytes") << QByteArray("\xF0\x8F\xBF\xBF") << false;
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
        QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        QTest::newRow("F5 lead") << QByteArray("\xF5\x80\x80\x80") << false;
        QTest::newRow("FF") << QByteArray("\xFF") << false;
        QTest::newRow("two bytes and a continuation too many") << QByteArray("\xD0\xB6\x80") << false;
        QTest::newRow("four bytes and a continuation too many")
            << QByteArray("\xF0\x9F\x8E\xAC\x80") << false;
        QTest::newRow("control character") << QByteArray("\x1F") << false;
        QTest::newRow("escapes of one letter") << QByteArray(R"(\n\t\"\\\/\b\f\r)") << true;
        QTest::newRow("escape of a code unit") << QByteArray(R"(\u0416)") << true;
        QTest::newRow("escaped surrogate pair") << QByteArray(R"(\uD83C\uDFAC)") << true;
        QTest::newRow("unknown escape") << QByteArray(R"(\x)") << false;
        QTest::newRow("escaped lone surrogate") << QByteArray(R"(\uD800)") << false;
        QTest::newRow("escape of a cut sequence") << QByteArray("\xD0\\n") << false;
        // Escapes are told from the backslashes of a whole step at once: runs of them, and
        // escapes whose digits or other half lie in the next step, wherever the step ends.
        QTest::newRow("escaped backslashes") << QByteArray("\\\\\\\\") << true;
        QTest::newRow("escaped backslash before an escaped quote") << QByteArray("\\\\\\\"") << true;
        QTest::newRow("escaped backslash before a letter") << QByteArray("\\\\x") << true;
        QTest::newRow("three backslashes before a letter") << QByteArray("\\\\\\x") << false;
        QTest::newRow("escapes of code units in a row") << QByteArray("\\u0416\\u00e9\\u2014") << true;
        QTest::newRow("escaped surrogate pairs in a row")
            << QByteArray("\\uD83C\\uDFAC\\ud83c\\udfac") << true;
        QTest::newRow("escaped lone low surrogate") << QByteArray("\\uDC00") << false;
        QTest::newRow("escaped high surrogates in a row") << QByteArray("\\uD83C\\uD83C") << false;
        QTest::newRow("escaped high surrogate before a letter escape") << QByteArray("\\uD83C\\n") << false;
        QTest::newRow("escaped high surrogate before a letter") << QByteArray("\\uD83Cx") << false;
        QTest::newRow("escape of a code unit cut by a quote") << QByteArray("\\u04\"") << false;
        QTest::newRow("escape of a code unit with a letter") << QByteArray("\\u04G6") << false;
        QTest::newRow("escaped letter outside ASCII") << QByteArray("\\\xD0\xB6") << false;
        QTest::newRow("escaped control character") << QByteArray("\\\x01") << false;
    }

    void checksUTF8AnywhereInALongText()
    {
        QFETCH(QByteArray, sequence);
        QFETCH(bool, valid);
        for (const int width : scanWidths) {
            const ScansHeld scans(width);
            for (const QByteArray &fill : {QByteArray(100, 'w'), QByteArray("ж").repeated(50)}) {
                for (const QByteArray &after : {QByteArray("\""), QByteArray("\\n\""), fill + "\""}) {
                    for (qsizetype at = 0; at <= 80; ++at) {
                        // The Cyrillic letters are two bytes each: the odd byte an ASCII letter.
                        const QByteArray before = QByteArray(at % 2, 'a') + fill.first(at - at % 2);
                        const QByteArray text = "{\"type\":\"thinking\",\"text\":\"" + before + sequence +
                                                after + ",\"name\":\"x\"}";
                        const std::expected<JSONValue, JSONError> parsed = JSONValue::fromJson(text);
                        QCOMPARE(bool(parsed), valid);
                        ScenarioEventPayload payload;
                        QCOMPARE(payload.read(text), valid);
                        QCOMPARE(mismatch(text), QString());
                        ScenarioEventPayload line;
                        const QByteArray lineText = text + "\n";
                        QCOMPARE(line.readLine(lineText) >= 0, valid);
                        if (valid)
                            QVERIFY(JSONValue(line.object()) == *parsed);
                    }
                }
            }
        }
    }

    // A thinking note read against the shape of the note before it is written out from its
    // escapes as it is checked: each sequence or escape of the table above, at every place across
    // the long steps' edges in a long text of ASCII or of Cyrillic, reads as the note reads alone,
    // on either width of scan.
    void writesLongNotesOutAsTheyReadAlone_data() { checksUTF8AnywhereInALongText_data(); }

    void writesLongNotesOutAsTheyReadAlone()
    {
        QFETCH(QByteArray, sequence);
        const auto note = [](const QByteArray &text) {
            return "event: thinking\ndata: {\"type\":\"thinking\",\"text\":\"" + text + "\"}\n\n";
        };
        const QByteArray done = "event: done\ndata: {\"type\":\"done\",\"story_id\":"
                                "\"5e6f7a8b-9c0d-4e1f-8a2b-3c4d5e6f7a8b\",\"beats_count\":0}\n\n";
        struct Reading
        {
            QList<ScenarioGenerationEvent> events;
            std::optional<ScenarioEventStreamError> error;
            bool operator==(const Reading &) const = default;
        };
        const auto read = [](const QByteArray &body) {
            ScenarioEventStreamParser parser;
            Reading reading;
            const std::function<void(ScenarioGenerationEvent &&)> deliver =
                [&](ScenarioGenerationEvent &&event) { reading.events.append(std::move(event)); };
            if (const auto consumed = parser.consumeBytes(body, deliver); !consumed)
                reading.error = consumed.error();
            else if (auto rest = parser.finish())
                reading.events += *rest;
            else
                reading.error = rest.error();
            return reading;
        };
        for (const int width : scanWidths) {
            const ScansHeld scans(width);
            for (const QByteArray &fill : {QByteArray(200, 'w'), QByteArray("ж").repeated(100)}) {
                for (const QByteArray &after : {QByteArray("\\n"), fill.first(150)}) {
                    for (qsizetype at = 0; at <= 140; ++at) {
                        const QByteArray before = QByteArray(at % 2, 'a') + fill.first(at - at % 2);
                        const QByteArray text = note(before + sequence + after);
                        const Reading alone = read(text + done);
                        // The second note makes the text the value that varies in the shape.
                        Reading shaped = read(note(fill) + note("x") + text + done);
                        QVERIFY2(shaped.events.size() >= 2, qPrintable(u"at %1"_s.arg(at)));
                        shaped.events.remove(0, 2);
                        QVERIFY2(shaped == alone,
                                 qPrintable(u"at %1, scans of %2 bytes"_s.arg(at).arg(width)));
                    }
                }
            }
        }
    }

    // Texts are written out from their escapes many bytes a step: escapes close together, in
    // runs, at either end and across every step's edge, among ASCII and Cyrillic, read on either
    // width of scan, give the JSON reader's text, trimmed as it trims it.
    void writesEscapesOutAsTheJSONReaderReadsThem()
    {
        const QByteArrayList pieces = {"\\\"",
                                       "\\n",
                                       "\\\\",
                                       "\\/",
                                       "\\t",
                                       "\\b",
                                       "\\f",
                                       "\\r",
                                       "\\u00e9",
                                       "\\u2014",
                                       "\\ud83c\\udfac",
                                       "\\u0000",
                                       "w",
                                       "ж",
                                       " ",
                                       "—",
                                       "abcdefgh",
                                       "0123456789abcdef"};
        QRandomGenerator random(20261230);
        for (const int width : scanWidths) {
            const ScansHeld scans(width);
            for (int round = 0; round < 3000; ++round) {
                QByteArray inner;
                for (int count = int(random.bounded(40)); count > 0; --count)
                    inner += pieces[random.bounded(pieces.size())];
                const QByteArray text = "{\"type\":\"thinking\",\"text\":\"" + inner + "\"}";
                const std::expected<JSONValue, JSONError> parsed = JSONValue::fromJson(text);
                QVERIFY(parsed && parsed->asObject());
                const QString *expected = parsed->asObject()->at(u"text"_s).asString();
                QVERIFY(expected);
                ScenarioEventPayload payload;
                QVERIFY(payload.read(text));
                const QString problem = trimmedUTF8Mismatch(payload, EventKey::text, expected);
                QVERIFY2(problem.isEmpty(), qPrintable(problem + u" of "_s + QString::fromUtf8(inner)));
                // Kept with its escapes, as the stream reader keeps thinking notes, and written out
                // when read; a note of white space alone is told without writing it out.
                if (const QByteArrayView escaped = payload.escapedString(EventKey::text); escaped.data()) {
                    const ScenarioEventText kept = ScenarioEventText::escapedSlice(text, escaped);
                    QCOMPARE(kept.utf8(), expected->trimmed().toUtf8());
                    QCOMPARE(kept.toString(), expected->trimmed());
                    QCOMPARE(kept.isEmpty(), expected->trimmed().isEmpty());
                    QCOMPARE(payload_bytes::isBlankEscapedText(escaped), expected->trimmed().isEmpty());
                } else {
                    QVERIFY2(!inner.contains('\\'), qPrintable(QString::fromUtf8(inner)));
                }
            }
        }
    }

    // Random damage to real payloads: whatever is read as flat must match the parsed tree.
    void agreesOnDamagedPayloads()
    {
        const QList<QByteArray> seeds = {
            "{\"type\":\"beat\",\"position\":12,\"start_time\":1.5,\"end_time\":-2e-3,\"emotion_tier\":"
            "\"warm\"," +
                identityMembers + "}",
            "{\"type\":\"thinking\",\"text\":\"a \\\"quoted\\\" \\u00e9 line\\n\",\"on\":true,\"x\":null}",
            "{\"type\":\"phase\",\"name\":\"написание\",\"n\":0.5}",
        };
        QRandomGenerator random(20261219);
        const QByteArray alphabet = "{}[]\":,\\u0123456789abcdefABCDEF.-+eE tnrfl\x80\xC2\xED\xF4\x01";
        int flat = 0;
        int lines = 0;
        for (int round = 0; round < 30000; ++round) {
            QByteArray text = seeds[round % seeds.size()];
            for (int edits = 1 + int(random.bounded(3)); edits > 0; --edits) {
                const qsizetype at = random.bounded(text.size());
                const char byte = alphabet[random.bounded(alphabet.size())];
                switch (random.bounded(3)) {
                case 0:
                    text[at] = byte;
                    break;
                case 1:
                    text.insert(at, byte);
                    break;
                default:
                    text.remove(at, 1);
                }
            }
            const QString problem = mismatch(text);
            if (!problem.isEmpty())
                QFAIL(qPrintable(problem + u": "_s + QString::fromLatin1(text.toPercentEncoding(" {}\":,"))));
            ScenarioEventPayload payload;
            flat += payload.scanFlat(text) ? 1 : 0;
            lines += payload.readLine(text + "\n") >= 0 ? 1 : 0;
        }
        // The damage must leave enough payloads flat for the comparison to mean something.
        QVERIFY2(flat > 3000, qPrintable(QString::number(flat)));
        QVERIFY2(lines > 3000, qPrintable(QString::number(lines)));
    }
};

TAVLIN_TEST(ScenarioEventPayloadTest)

} // namespace scenario_event_payload_test

#include "ScenarioEventPayloadTest.moc"
