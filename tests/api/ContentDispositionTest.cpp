/*
 * Checks how a file name is read from a Content-Disposition header, mostly through tables in which
 * each _data slot feeds the test of the same name. Raw bytes go through headerValueText to become
 * text, and contentDispositionFilename takes the name from that text or gives nothing. Two smaller
 * helpers, for splitting parameters and checking language tags, are tested directly, which makes
 * it easier to place a failure in the larger tables. The tests share no state and can run in any
 * order.
 */
#include "api/ContentDisposition.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace content_disposition_test {

using namespace tavlin;

class ContentDispositionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void filename_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("expected"); // empty: no file name

        QTest::newRow("quoted name") << "attachment; filename=\"cut.fcpxml\""
                                     << "cut.fcpxml";
        QTest::newRow("any letter case") << "ATTACHMENT; FileName=\"cut.xml\""
                                         << "cut.xml";
        // The no-break space U+00A0 is trimmed like an ordinary one, and spaces are allowed on
        // both sides of the equals sign.
        QTest::newRow("spaces around pieces")
            << QStringLiteral("\u00A0attachment ;filename = \"a b.xml\" ") << "a b.xml";
        QTest::newRow("other parameters skipped") << "attachment; size=10; filename=\"a.xml\"; x=y"
                                                  << "a.xml";
        // Each pair of encoded bytes gives one Cyrillic letter, %D0%A1 being С, so ten bytes make
        // the five letters. The next row swaps the two parameters to show that their order does
        // not decide.
        QTest::newRow("extended wins over plain")
            << "attachment; filename=\"story.xml\"; filename*=UTF-8''%D0%A1%D1%8E%D0%B6%D0%B5%D1%82.xml"
            << QStringLiteral("Сюжет.xml");
        QTest::newRow("extended wins when first") << "attachment; filename*=UTF-8''b.xml; filename=\"a.xml\""
                                                  << "b.xml";
        QTest::newRow("extended, lower-case charset, language")
            << "attachment; filename*=utf-8'en'My%20Cut.xml"
            << "My Cut.xml";
        // Hex digits count in either case: %c3%a9 and %C3%A9 both give é. The signs after them may
        // stand unencoded.
        QTest::newRow("extended, empty language, lower-case hex")
            << "attachment; filename*=UTF-8''%c3%a9t%C3%A9!#$&+-.^_`|~"
            << "été!#$&+-.^_`|~";
        QTest::newRow("semicolon inside quotes") << "attachment; filename=\"a;b.xml\""
                                                 << "a;b.xml";
        QTest::newRow("escaped quote") << "attachment; filename=\"say \\\"hi\\\".xml\""
                                       << "say \"hi\".xml";
        // In the header itself this is a, two backslashes, b. The pair is an escape for one
        // backslash, so the name equals that of the next row, where a single backslash before a
        // letter stays as it is.
        QTest::newRow("escaped backslash") << "attachment; filename=\"a\\\\b.xml\""
                                           << "a\\b.xml";
        QTest::newRow("backslash before a letter kept") << "attachment; filename=\"a\\b.xml\""
                                                        << "a\\b.xml";
        // Path characters are left to the caller's own file-name check.
        QTest::newRow("encoded slashes pass through") << "attachment; filename*=UTF-8''..%2F..%2Fetc%2Fpasswd"
                                                      << "../../etc/passwd";

        // From here on the rows expect no name at all. One malformed part is enough to refuse the
        // whole header, even if a good name stands beside it.
        QTest::newRow("empty header") << ""
                                      << "";
        QTest::newRow("inline") << "inline; filename=\"a.xml\""
                                << "";
        QTest::newRow("attachment without name") << "attachment"
                                                 << "";
        // A file name must be quoted, although unquoted values of other parameters, such as
        // size=10 above, are let through.
        QTest::newRow("bare token name") << "attachment; filename=cut.xml"
                                         << "";
        // The last semicolon leaves an empty piece, which the splitter keeps, and an empty piece
        // is not a parameter.
        QTest::newRow("trailing semicolon") << "attachment; filename=\"a.xml\";"
                                            << "";
        QTest::newRow("parameter without equals") << "attachment; filename=\"a.xml\"; foo"
                                                  << "";
        QTest::newRow("empty value") << "attachment; filename="
                                     << "";
        QTest::newRow("empty name") << "attachment; =\"a.xml\""
                                    << "";
        QTest::newRow("empty quoted name") << "attachment; filename=\"\""
                                           << "";
        // A repeated parameter is refused even when both values agree, so there is no question of
        // which one wins.
        QTest::newRow("two agreeing names") << "attachment; filename=\"a.xml\"; filename=\"a.xml\""
                                            << "";
        QTest::newRow("two extended names") << "attachment; filename*=UTF-8''a; filename*=UTF-8''a"
                                            << "";
        QTest::newRow("unclosed quote") << "attachment; filename=\"a.xml"
                                        << "";
        QTest::newRow("ends after escaping backslash") << "attachment; filename=\"a.xml\\"
                                                       << "";
        // %2 lacks its second digit. The sound plain name is not used as a fallback, because a
        // broken extended name makes the header unreliable.
        QTest::newRow("bad extended spoils a good plain")
            << "attachment; filename=\"a.xml\"; filename*=UTF-8''a%2"
            << "";
        QTest::newRow("quoted extended") << "attachment; filename*=\"UTF-8''a.xml\""
                                         << "";
        QTest::newRow("extended, other charset") << "attachment; filename*=ISO-8859-1''a.xml"
                                                 << "";
        // An extended value needs charset, language and text, divided by two apostrophes. Here a
        // single apostrophe gives only two pieces.
        QTest::newRow("extended, two pieces") << "attachment; filename*=UTF-8'a.xml"
                                              << "";
        QTest::newRow("extended, bad language") << "attachment; filename*=UTF-8'en_US'a.xml"
                                                << "";
        QTest::newRow("extended, literal space") << "attachment; filename*=UTF-8''a b.xml"
                                                 << "";
        // A slash must be written as %2F in an extended value; the encoded form is accepted above,
        // the literal one is not.
        QTest::newRow("extended, literal slash") << "attachment; filename*=UTF-8''a/b.xml"
                                                 << "";
        // Splitting at the apostrophes gives four pieces, UTF-8, nothing, a and b, where three are
        // required. An apostrophe in the name has to be sent as %27.
        QTest::newRow("extended, fourth apostrophe") << "attachment; filename*=UTF-8''a'b"
                                                     << "";
        QTest::newRow("extended, raw non-ASCII")
            << QStringLiteral("attachment; filename*=UTF-8''é.xml") << "";
        QTest::newRow("extended, foreign hex digit") << "attachment; filename*=UTF-8''%G1"
                                                     << "";
        QTest::newRow("extended, nothing encoded") << "attachment; filename*=UTF-8''"
                                                   << "";
        // %D0 opens a two-byte sequence that never gets its second byte.
        QTest::newRow("extended, incomplete UTF-8") << "attachment; filename*=UTF-8''a%D0"
                                                    << "";
        // C0 AF spells the slash, 0x2F, in two bytes where one is enough; UTF-8 forbids such
        // longer forms.
        QTest::newRow("extended, overlong UTF-8") << "attachment; filename*=UTF-8''%C0%AF"
                                                  << "";
        // ED A0 80 would decode to U+D800, half of a surrogate pair, which is not a character on
        // its own.
        QTest::newRow("extended, encoded surrogate") << "attachment; filename*=UTF-8''%ED%A0%80"
                                                     << "";
        // The encoding is correct here and in the next two rows, but the decoded name would hold a
        // control character.
        QTest::newRow("extended, line feed") << "attachment; filename*=UTF-8''a%0Ab"
                                             << "";
        QTest::newRow("extended, NUL") << "attachment; filename*=UTF-8''a%00"
                                       << "";
        QTest::newRow("extended, DEL") << "attachment; filename*=UTF-8''%7F"
                                       << "";
        // Control characters are refused in the header text as well, so a tab does not pass as a
        // space between parameters.
        QTest::newRow("tab in header") << QStringLiteral("attachment;\tfilename=\"a.xml\"") << "";
        QTest::newRow("control character in name")
            << QStringLiteral("attachment; filename=\"a\u0001.xml\"") << "";
        QTest::newRow("DEL in header") << QStringLiteral("attachment; filename=\"a\u007F.xml\"") << "";
    }

    void filename()
    {
        QFETCH(QString, header);
        QFETCH(QString, expected);
        const std::optional<QString> name = contentDispositionFilename(header);
        // An empty expected value stands for no name. The comparison is with nullopt, so a parser
        // that returned an empty string would fail.
        if (expected.isEmpty())
            QCOMPARE(name, std::nullopt);
        else
            QCOMPARE(name, expected);
    }

    // A reply without the header gives the same answer as one whose header is empty.
    void absentHeader() { QCOMPARE(contentDispositionFilename(std::nullopt), std::nullopt); }

    // The header as its bytes arrive: a plain name a service wrote in UTF-8 is read as UTF-8, so
    // its bytes 0x80-0x9F never become control characters; other bytes are one character each.
    void filenameFromHeaderBytes_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain UTF-8 Cyrillic")
            << QStringLiteral("attachment; filename=\"Рабочий сюжет.xml\"").toUtf8()
            << QStringLiteral("Рабочий сюжет.xml");
        QTest::newRow("plain UTF-8 CJK")
            << QStringLiteral("attachment; filename=\"采访 剪辑.fcpxml\"").toUtf8()
            << QStringLiteral("采访 剪辑.fcpxml");
        QTest::newRow("plain UTF-8 emoji")
            << QStringLiteral("attachment; filename=\"Cut 🎬.srt\"").toUtf8() << QStringLiteral("Cut 🎬.srt");
        // E9 opens a three-byte sequence in UTF-8, but a full stop follows, so the bytes are not
        // valid UTF-8. Each is then taken as one character, and E9 becomes é.
        QTest::newRow("plain Latin-1 byte")
            << QByteArray("attachment; filename=\"caf\xe9.txt\"") << QStringLiteral("café.txt");
        QTest::newRow("fallback and extended Cyrillic")
            << QByteArray("attachment; filename=\"download.xml\"; "
                          "filename*=UTF-8''%D0%A0%D0%B0%D0%B1%D0%BE%D1%87%D0%B8%D0%B9.xml")
            << QStringLiteral("Рабочий.xml");
        // The apostrophe may stand as it is in the quoted name, while the extended one has to
        // encode it as %27 because apostrophes divide its parts.
        QTest::newRow("fallback and extended apostrophe")
            << QByteArray("attachment; filename=\"Editor's cut.edl\"; "
                          "filename*=UTF-8''Editor%27s%20cut%20%F0%9F%8E%AC.edl")
            << QStringLiteral("Editor's cut 🎬.edl");
    }

    void filenameFromHeaderBytes()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, expected);
        QCOMPARE(contentDispositionFilename(headerValueText(header)), expected);
    }

    void splitting_data()
    {
        // The pieces column counts only where splits is true; the failing rows leave it empty.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("splits");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("plain") << "a;b" << true << QStringList{"a", "b"};
        QTest::newRow("empty pieces kept") << ";a;" << true << QStringList{"", "a", ""};
        // The semicolon inside the quotes does not split, and the piece keeps its quotes and
        // backslash, so removing them is left to a later step.
        QTest::newRow("quotes and escapes kept")
            << "a;\"b;\\\"c\";d" << true << QStringList{"a", "\"b;\\\"c\"", "d"};
        // Outside quotes a backslash protects nothing: the semicolon after it still splits.
        QTest::newRow("backslash outside quotes is plain") << "a\\;b" << true << QStringList{"a\\", "b"};
        QTest::newRow("unclosed quote") << "a;\"b" << false << QStringList();
        QTest::newRow("escape at end") << "a;\"b\\" << false << QStringList();
    }

    void splitting()
    {
        QFETCH(QString, text);
        QFETCH(bool, splits);
        QFETCH(QStringList, pieces);
        const std::optional<QStringList> result = splitHeaderParameters(text);
        QCOMPARE(result.has_value(), splits);
        // The comparison above leaves the test on a mismatch, so the result surely holds a list
        // when it is read here.
        if (splits)
            QCOMPARE(*result, pieces);
    }

    void languageTags()
    {
        // An empty tag holds no wrong character, which fits the accepted form UTF-8'' with nothing
        // between its apostrophes.
        QVERIFY(!containsNonLanguageTagCharacter(u""));
        QVERIFY(!containsNonLanguageTagCharacter(u"en-US"));
        QVERIFY(containsNonLanguageTagCharacter(u"en_US"));
        QVERIFY(containsNonLanguageTagCharacter(u"ru "));
    }

    // No time is measured. Work that grew with the square of the length would need about 10^12
    // steps for 2^20 characters, so it would show as a test that seems to hang.
    void longValuesStayLinear()
    {
        const QString longName = QString(1 << 20, u'a');
        QCOMPARE(contentDispositionFilename(QStringLiteral("attachment; filename=\"%1\"").arg(longName)),
                 longName);
        // Every percent sign is followed by another or by the end, never by hex digits, so the
        // value has to be refused.
        const QString encoded = QString(1 << 19, u'%');
        QCOMPARE(contentDispositionFilename(QStringLiteral("attachment; filename*=UTF-8''%1").arg(encoded)),
                 std::nullopt);
        // 2^20 semicolons give 1,048,577 pieces, all empty but the first, which tries the splitter
        // on many small parts instead of one long value.
        QCOMPARE(contentDispositionFilename(QStringLiteral("attachment") + QString(1 << 20, u';')),
                 std::nullopt);
    }
};

TAVLIN_TEST(ContentDispositionTest)

} // namespace content_disposition_test

#include "ContentDispositionTest.moc"
