/*
 * Checks that JSONDocument::parse refuses bad text with a byte offset and a reason, and that views
 * into an accepted document read the same as the JSONValue tree built from the same text. A
 * function ending in _data fills a table, and Qt Test runs the function it is named after once per
 * row, where QFETCH picks up the columns by name. Several tests read one text twice, as a document
 * and as a tree, so a difference between the two readers fails here.
 */
#include "core/JSONDocument.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace json_document_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// An object with `count` members "k0".."k<count-1>" followed by `tail`.
QByteArray manyMembers(int count, const QByteArray &tail)
{
    QByteArray text = "{";
    for (int i = 0; i < count; ++i)
        text += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ',';
    // The tail follows a comma, so it must hold at least one member for the object to be well
    // formed. With a count of 40, k0 to k9 take 7 bytes each and k10 to k39 take 9, so the tail
    // starts at 1 + 70 + 270 = 341, the offset the large-object rows expect.
    return text + tail + '}';
}

} // namespace

class JSONDocumentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Offsets count bytes from the start of the text; long plain runs are scanned several bytes
    // at a time, so the rows put the offending byte on both sides of eight-byte boundaries.
    void refusesWithTheOffsetAndReason_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        struct Row
        {
            const char *name;
            QByteArray text;
            const char *expected;
        };
        // Where the offset points depends on the error. A duplicate name gives its opening quote:
        // in {"a":1,"b":2,"a":3} the second "a" opens at 13. A bad escape gives the character
        // after the backslash, truncated UTF-8 gives its lead byte, and an unterminated string
        // gives the length of the text, here one quote and 26 letters, so 27.
        const Row rows[] = {
            {"empty", "", "0: unexpected end of text"},
            {"trailing data", "{} x", "3: unexpected data after the value"},
            {"control character after a long run", "\"abcdefghijklmnop\x01\"",
             "17: control character in string"},
            {"control character at a word's end", "\"abcdefg\x1f\"", "8: control character in string"},
            {"invalid UTF-8 after a long run", "\"abcdefghij\xff\"", "11: invalid UTF-8"},
            {"truncated UTF-8 at the end", "\"abcdefghijklmno\xe2\x82", "16: invalid UTF-8"},
            {"unterminated long text", "\"abcdefghijklmnopqrstuvwxyz", "27: unterminated string"},
            {"unknown escape after a long run", "\"abcdefghijk\\x\"", "13: invalid escape"},
            {"unpaired surrogate", "[\"\\ud83d\\u0041\"]", "14: unpaired surrogate"},
            {"duplicate name", "{\"a\":1,\"b\":2,\"a\":3}", "13: duplicate member name"},
            {"duplicate name spelt with an escape", "{\"ab\":1,\"a\\u0062\":2}", "8: duplicate member name"},
            {"duplicate name in a large object", manyMembers(40, "\"k17\":0"), "341: duplicate member name"},
            {"escaped duplicate in a large object", manyMembers(40, "\"k\\u0031\":0"),
             "341: duplicate member name"},
            {"duplicate inside a nested object", "{\"a\":{\"x\":1,\"x\":2},\"x\":3}",
             "12: duplicate member name"},
            {"number out of range", "[1,1e400]", "3: number out of range"},
            {"leading zero", "[00]", "3: leading zero in number"},
        };
        for (const Row &row : rows)
            QTest::newRow(row.name) << row.text
                                    << u"invalid JSON at offset "_s + QString::fromLatin1(row.expected);
        // The last bracket has index maximumDepth, and it is the first one too many. The expected
        // offset is written out as 512, so a change of maximumDepth needs this row changed with
        // it.
        QTest::newRow("too deep") << QByteArray(JSONValue::maximumDepth + 1, '[')
                                  << u"invalid JSON at offset 512: nesting too deep"_s;
    }

    void refusesWithTheOffsetAndReason()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        const auto document = JSONDocument::parse(text);
        QVERIFY(!document.has_value());
        QCOMPARE(document.error().description, expected);
        // The tree reads through the document and refuses alike.
        QCOMPARE(JSONValue::fromJson(text).error().description, expected);
    }

    void largeObjectsKeepEveryDistinctName()
    {
        // The forty numbered members and the two in the tail make 42. The tail's names come close
        // to earlier ones, k0 with a trailing space among them, and must not be refused as
        // duplicates.
        const QByteArray text = manyMembers(40, "\"k\\u00e9\":1,\"k0 \":2");
        const auto document = JSONDocument::parse(text);
        QVERIFY2(document.has_value(), qPrintable(document ? QString() : document.error().description));
        QCOMPARE(document->root().size(), 42);
        QCOMPARE(document->root().member("k\xe9"_L1).value().asInteger(), 1);
        QCOMPARE(document->root().member("k39"_L1).value().asInteger(), 39);
    }

    // Each special character at each position of a text, across the eight-byte steps.
    void readsTextsWhateverTheirLayout()
    {
        struct Special
        {
            QByteArray written;
            QString read;
        };
        const Special specials[] = {
            {"\\\"", u"\""_s},
            {"\\\\", u"\\"_s},
            {"\\n", u"\n"_s},
            {"\\u00e9", u"é"_s},
            {"\xc3\xa9", u"é"_s},
            {"\\ud83d\\ude00", u"😀"_s},
            {"\xf0\x9f\x98\x80", u"😀"_s},
            {"~", u"~"_s},
        };
        for (const Special &special : specials) {
            // Two bytes, the bracket and the quote, precede the prefix, so the special character
            // starts at offsets 2 to 19. Eighteen positions in a row cover each place within an
            // eight-byte step more than once.
            for (int before = 0; before <= 17; ++before) {
                const QByteArray prefix(before, 'a');
                const QByteArray text = "[\"" + prefix + special.written + "bcdefghij\"]";
                const auto document = JSONDocument::parse(text);
                QVERIFY2(document.has_value(), text.constData());
                const JSONView element = *document->root().elements().begin();
                const QString expected = QString::fromLatin1(prefix) + special.read + u"bcdefghij"_s;
                QCOMPARE(element.toString(), expected);
                // The UTF-8 form must hold the decoded text too, not the escape as it was written.
                QCOMPARE(element.utf8()->toByteArray(), expected.toUtf8());
            }
        }
    }

    void findsMembersInAnyOrder()
    {
        const QByteArray text = R"({"a":1,"b":{"x":[1,2]},"c\u0064":"t","\u00e9":null,"e":[]})";
        const auto document = JSONDocument::parse(text);
        QVERIFY(document.has_value());
        const JSONView root = document->root();
        JSONView::MemberCursor cursor;
        // The first five names follow the text; then come a repeat, a jump back to the start, a
        // skip forward and further steps back. One cursor serves them all, so a lookup may not
        // depend on where the last one ended.
        const char *order[] = {"a", "b", "cd", "\xe9", "e", "e", "a", "\xe9", "b", "cd", "a"};
        for (const char *name : order) {
            const std::optional<JSONView> found = root.member(QLatin1StringView(name), cursor);
            QVERIFY2(found.has_value(), name);
            QCOMPARE(found->toValue(), JSONValue::fromJson(text)->asObject()->at(QString::fromLatin1(name)));
        }
        QVERIFY(!root.member("z"_L1, cursor));
        // "c" is only the start of the name as written, before its escape, and must not match. The
        // lookup of "a" that follows shows that a miss leaves the cursor usable.
        QVERIFY(!root.member("c"_L1, cursor));
        QVERIFY(root.member("a"_L1, cursor));
        // A cursor of another object starts over.
        const JSONView inner = *root.member("b"_L1);
        QCOMPARE(inner.member("x"_L1, cursor)->size(), 2);
        // The temporary document lives until the end of the full expression, which covers the
        // lookup. An empty object and an array that merely contains the text "a" both have no such
        // member.
        QVERIFY(!JSONDocument::parse("{}")->root().member("a"_L1));
        QVERIFY(!JSONDocument::parse("[\"a\"]")->root().member("a"_L1));
    }

    void viewsReadAsTheTree_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("scalar") << QByteArray("-12.5e-1");
        QTest::newRow("integer beyond a double's precision") << QByteArray("9007199254740993");
        QTest::newRow("nested") << QByteArray(
            R"({"z":[{},[],[[null]],{"y":true}],"a":{"b":"\n\u0000"},"m":-0})");
        QTest::newRow("texts in both forms")
            << QByteArray("[\"plain\",\"esc\\\"aped\",\"\xc3\xa9\",\"\\u00e9\"]");
    }

    void viewsReadAsTheTree()
    {
        QFETCH(QByteArray, text);
        const auto document = JSONDocument::parse(text);
        QVERIFY(document.has_value());
        const JSONValue tree = *JSONValue::fromJson(text);
        QCOMPARE(document->root().toValue(), tree);
        QCOMPARE(document->root().kind(), tree.kind());
        // These two readers are compared separately because they can differ for one literal:
        // 9007199254740993 is exact as an integer but rounds to 9007199254740992 as a double. For
        // a root that is not a number, the view must answer as the tree does.
        QCOMPARE(document->root().asNumber(), tree.asNumber());
        QCOMPARE(document->root().asInteger(), tree.asInteger());
    }

    void membersAndElementsComeInTextOrder()
    {
        // "b" stands before "a", so names that came back sorted would fail the comparison below.
        const auto document = JSONDocument::parse(R"({"b":[3,[4],{"c":5}],"a":"x"})");
        QVERIFY(document.has_value());
        QStringList names;
        for (const JSONView::Member member : document->root().members())
            names.append(member.key().toString());
        QCOMPARE(names, (QStringList{u"b"_s, u"a"_s}));
        const JSONView array = *document->root().member("b"_L1);
        QCOMPARE(array.size(), 3);
        QList<JSONValue::Kind> kinds;
        for (const JSONView element : array.elements())
            kinds.append(element.kind());
        QCOMPARE(kinds, (QList{JSONValue::Kind::number, JSONValue::Kind::array, JSONValue::Kind::object}));
        // A text has no members or elements: its size is 0 and both ranges are empty rather than
        // an error. In the same way an array has no UTF-8 form and reads as an empty string.
        const JSONView text = *document->root().member("a"_L1);
        QCOMPARE(text.size(), 0);
        QVERIFY(text.members().begin() == text.members().end());
        QVERIFY(text.elements().begin() == text.elements().end());
        QVERIFY(!array.utf8());
        QCOMPARE(array.toString(), QString());
    }
};

TAVLIN_TEST(JSONDocumentTest)

} // namespace json_document_test

#include "JSONDocumentTest.moc"
