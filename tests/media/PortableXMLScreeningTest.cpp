/*
 * Feeds documents to validatePortableXML and compares one integer per row, either accepted or the
 * numeric error kind. The helpers fcpxml() and xmeml() wrap a fragment in a surrounding document,
 * so that the fragment decides the result; fcpxml({}) passes as it stands. The first table goes
 * through structure, private data and media locators, the second the size and depth limits. Two
 * further tests screen a document of more than 16 MiB and call decodedVariants directly to pin how
 * many decoding rounds it makes.
 */
#include "media/PortableXMLScreening.h"

#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QTest>
#include <QUrl>

namespace portable_xml_screening_test {

using namespace tavlin;

namespace {

using Kind = ProjectXMLDownloadError::Kind;

// Shares the "expected" column with Kind values cast to int, so one comparison covers both success
// and a particular error.
constexpr int accepted = -1;
// The accepted locator form: the scheme followed by 32 lower-case hex digits. The rows for upper
// case and for 31 digits derive their input from this value, so it must keep some letters among
// its digits.
const QByteArray asset = "asset://0123456789abcdef0123456789abcdef";

// Inserts inner unescaped as content of the event. The event name "A/B day" is deliberate ballast:
// every accepted row built here also shows that a slash inside a word is not taken for an absolute
// path.
QByteArray fcpxml(const QByteArray &inner)
{
    return "<fcpxml version=\"1.11\"><resources><asset id=\"r1\" src=\"" + asset +
           "\"><media-rep kind=\"original-media\" src=\"" + asset +
           "\"/></asset></resources><library><event name=\"A/B day\">" + inner +
           "</event></library></fcpxml>";
}

// The argument goes in raw, which lets a row put blanks or a CDATA section inside pathurl.
QByteArray xmeml(const QByteArray &pathURL)
{
    return "<xmeml version=\"5\"><sequence><media><video><track><clipitem><file id=\"f1\"><pathurl>" +
           pathURL + "</pathurl></file></clipitem></track></video></media></sequence></xmeml>";
}

// Reduces the result to an int because the data tables hold the expectation as an int; the success
// value carries nothing the tests look at.
int outcome(const QByteArray &bytes, const QString &dialect)
{
    const auto result = validatePortableXML(bytes, dialect);
    return result ? accepted : int(result.error().kind);
}

} // namespace

class PortableXMLScreeningTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this first and then calls screening() once per row. Many rows come in near
    // pairs with opposite results, so a change that moves one row should be checked against its
    // neighbour.
    void screening_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<int>("expected");
        const QString f = QStringLiteral("fcpxml");
        const QString x = QStringLiteral("xmeml");
        const int invalid = int(Kind::invalidXML);
        const int privacy = int(Kind::privacyViolation);
        const int locator = int(Kind::locatorViolation);

        QTest::newRow("clean") << fcpxml("<project name=\"Ceremony\"/>") << f << accepted;
        // The first three bytes are the UTF-8 byte order mark. A doctype passes in this bare form,
        // with nothing but the root name; the rows below add one thing at a time and are refused.
        QTest::newRow("BOM, declaration, comment, bare doctype")
            << "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- exported -->\n<!DOCTYPE "
               "fcpxml>\n" +
                   fcpxml({})
            << f << accepted;
        QTest::newRow("doctype with a system identifier")
            << "<!DOCTYPE fcpxml SYSTEM \"fcpxml.dtd\">" + fcpxml({}) << f << invalid;
        QTest::newRow("doctype with an internal subset")
            << "<!DOCTYPE fcpxml [ ]>" + fcpxml({}) << f << invalid;
        QTest::newRow("doctype naming another root") << "<!DOCTYPE xmeml>" + fcpxml({}) << f << invalid;
        QTest::newRow("two doctypes") << "<!DOCTYPE fcpxml><!DOCTYPE fcpxml>" + fcpxml({}) << f << invalid;
        QTest::newRow("doctype after the root") << fcpxml({}) + "<!DOCTYPE fcpxml>" << f << invalid;
        QTest::newRow("instruction before the doctype")
            << "<?xml version=\"1.0\"?><?style a?><!DOCTYPE fcpxml>" + fcpxml({}) << f << invalid;
        QTest::newRow("declaration after the doctype")
            << "<!DOCTYPE fcpxml>\n<?xml version=\"1.0\"?>" + fcpxml({}) << f << invalid;
        // To an XML parser CDATA is plain character data, yet the declaration is refused there, in
        // any mix of case. The next row has the same words in a closed comment, where they are
        // accepted.
        QTest::newRow("entity declaration inside CDATA")
            << fcpxml("<note><![CDATA[<!EnTiTy x \"y\">]]></note>") << f << invalid;
        QTest::newRow("entity declaration inside a closed comment")
            << "<!-- <!ENTITY x \"y\"> -->" + fcpxml({}) << f << accepted;
        QTest::newRow("unterminated comment") << fcpxml({}) + "<!-- " << f << invalid;
        // XML predefines five entities and ext is not among them, so without a declaration the
        // reference cannot be resolved.
        QTest::newRow("undeclared entity") << fcpxml("<note>&ext;</note>") << f << invalid;
        QTest::newRow("root of the other dialect") << xmeml(asset) << f << invalid;
        // The dialect is matched against the local name: t:fcpxml counts as fcpxml once its prefix
        // is bound.
        QTest::newRow("prefixed root")
            << QByteArray("<t:fcpxml xmlns:t=\"urn:t\"><t:library/></t:fcpxml>") << f << accepted;
        // The length is spelled out because a plain C string would end at the NUL, after 7 bytes.
        // The 16 bytes are 6 for the opening tag, 3 for a, NUL and b, and 7 for the closing tag.
        QTest::newRow("NUL") << fcpxml(QByteArray("<note>a\0b</note>", 16)) << f << invalid;
        // C3 opens a two-byte UTF-8 sequence and needs a following byte from 80 to BF; 28 is an
        // ordinary parenthesis.
        QTest::newRow("not UTF-8") << fcpxml("<note>\xC3\x28</note>") << f << invalid;
        QTest::newRow("empty") << QByteArray() << f << invalid;
        QTest::newRow("malformed") << QByteArray("<fcpxml><library></fcpxml>") << f << invalid;

        // From here on the documents parse, and what they contain decides the result. The text of
        // this element holds no path, so the element name has to be what is refused.
        QTest::newRow("bookmark element") << fcpxml("<Bookmark>YWJj</Bookmark>") << f << privacy;
        QTest::newRow("user folder in an attribute")
            << fcpxml("<clip name=\"/Users/me/a.mov\"/>") << f << privacy;
        QTest::newRow("user folder in capitals") << fcpxml("<clip name=\"x /USERS/ME\"/>") << f << privacy;
        // Decoding goes %25252F, %252F, %2F and then "/", so the folder shows only after the third
        // round.
        QTest::newRow("percent-encoded three times")
            << fcpxml("<clip name=\"%25252FUsers%25252Fme\"/>") << f << privacy;
        // EF BC 8F is U+FF0F, which compatibility folding turns into "/". The literal is split
        // before "Disk" because D is a hex digit and would otherwise be read as part of the
        // escape.
        QTest::newRow("fullwidth solidus folds to a path")
            << fcpxml("<clip name=\"\xEF\xBC\x8FVolumes\xEF\xBC\x8F"
                      "Disk\"/>")
            << f << privacy;
        QTest::newRow("drive letter") << fcpxml("<clip name=\"C:\\Media\"/>") << f << privacy;
        QTest::newRow("UNC path") << fcpxml("<note>at \\\\server\\share</note>") << f << privacy;
        // The slashes follow a parenthesis, not a blank: punctuation also counts as the place
        // where a path may begin.
        QTest::newRow("network path") << fcpxml("<note>(//nas/films)</note>") << f << privacy;
        QTest::newRow("absolute path in text") << fcpxml("<note>/tmp/a</note>") << f << privacy;
        QTest::newRow("file URL in text") << fcpxml("<note>see file:///x</note>") << f << privacy;
        // A bearer token is refused when it opens the text. The later row "bearer inside other
        // words" has the same pair of words in mid-sentence and is accepted.
        QTest::newRow("comment beginning with a bearer token")
            << fcpxml("<!--bearer abc.DEF-->") << f << privacy;
        QTest::newRow("authorization header")
            << fcpxml("<note>Authorization: Bearer abc</note>") << f << privacy;
        QTest::newRow("password parameter")
            << fcpxml("<note>https://a.test/x?password=1</note>") << f << privacy;
        QTest::newRow("amazon signature parameter")
            << fcpxml("<note>u?X-Amz-Signature=ab</note>") << f << privacy;
        QTest::newRow("URL with a password") << fcpxml("<note>https://me:pw@a.test/x</note>") << f << privacy;
        // The prefix p is declared but not used by any element, so the declaration itself has to
        // be scanned.
        QTest::newRow("namespace declaration with a path")
            << QByteArray("<fcpxml xmlns:p=\"file:///Users/me/ns\"><library/></fcpxml>") << f << privacy;
        QTest::newRow("instruction with a path") << fcpxml("<?keep /Users/x?>") << f << privacy;
        // The pieces join to "a/users/b". Neither "a/us" nor "ers/" contains the folder name, so
        // the row fails if pieces are judged one by one.
        QTest::newRow("path split over CDATA")
            << fcpxml("<note>a/us<![CDATA[ers/]]>b</note>") << f << privacy;
        QTest::newRow("bearer inside other words")
            << fcpxml("<note>the bearer abc came</note>") << f << accepted;
        QTest::newRow("HTTPS URL without user")
            << fcpxml("<note>https://tavlin.pro/help</note>") << f << accepted;
        QTest::newRow("ampersand in a value") << fcpxml("<clip name=\"Tom &amp; Ann\"/>") << f << accepted;

        QTest::newRow("empty src") << fcpxml("<asset id=\"r2\" src=\"\"/>") << f << accepted;
        QTest::newRow("upper-case locator")
            << fcpxml("<asset id=\"r2\" src=\"" + asset.toUpper().replace("ASSET://", "asset://") + "\"/>")
            << f << locator;
        QTest::newRow("31 digits") << fcpxml("<media-rep src=\"" + asset.chopped(1) + "\"/>") << f << locator;
        QTest::newRow("plain name as locator") << fcpxml("<asset src=\"clip.mov\"/>") << f << locator;
        // This src breaks both rules, since it is no opaque locator and it holds a user folder.
        // The privacy error is the one reported.
        QTest::newRow("file URL as locator")
            << fcpxml("<media-rep src=\"file:///Users/me/a.mov\"/>") << f << privacy;
        // The locator form is demanded of src on asset and media-rep, as the rows above show. On a
        // clip the same "clip.mov" merely passes through the privacy scan.
        QTest::newRow("src elsewhere is only scanned") << fcpxml("<clip src=\"clip.mov\"/>") << f << accepted;

        // The text is joined across the CDATA border and trimmed before it is matched: 16 digits
        // and 16 digits make the required 32.
        QTest::newRow("pathurl in two pieces")
            << xmeml(" asset://0123456789abcdef<![CDATA[0123456789abcdef]]> ") << x << accepted;
        QTest::newRow("pathurl not opaque") << xmeml("clip.mov") << x << locator;
        QTest::newRow("pathurl with a file URL") << xmeml("file://localhost/Users/x.mov") << x << privacy;
        QTest::newRow("pathurl checked only in xmeml")
            << fcpxml("<pathurl>clip.mov</pathurl>") << f << accepted;
    }

    void screening()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, dialect);
        QFETCH(int, expected);
        QCOMPARE(outcome(xml, dialect), expected);
    }

    void limits_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("expected");
        // The root is one of the open elements, so nested(4096) writes 4,095 inner ones and
        // reaches a depth of exactly 4,096.
        const auto nested = [](int open) {
            return "<fcpxml>" + QByteArray("<a>").repeated(open - 1) + QByteArray("</a>").repeated(open - 1) +
                   "</fcpxml>";
        };
        QTest::newRow("4,096 open elements") << nested(4096) << accepted;
        QTest::newRow("4,097 open elements") << nested(4097) << int(Kind::invalidXML);
        QTest::newRow("1 MiB of text")
            << "<fcpxml><n>" + QByteArray(1'048'576, 'a') + "</n></fcpxml>" << accepted;
        // Text reaches the parser's callbacks in pieces; a piece that happens to begin with "/" is
        // no path, so the text is judged whole.
        QTest::newRow("slashes inside words across pieces")
            << "<fcpxml><n>" + QByteArray("abcdef/").repeated(20'000) + "</n></fcpxml>" << accepted;
        // Each repeat looks like the start of a signature parameter, but no equals sign follows.
        // Decoded, a repeat has 7 characters, so the text comes to 630,000 and stays below the
        // 1,048,576 limit.
        QTest::newRow("long run of amazon names")
            << "<fcpxml><n>" + QByteArray("&amp;x-amz-").repeated(90'000) + "</n></fcpxml>" << accepted;
        QTest::newRow("one byte more")
            << "<fcpxml><n>" + QByteArray(1'048'577, 'a') + "</n></fcpxml>" << int(Kind::invalidXML);
    }

    void limits()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, expected);
        QCOMPARE(outcome(xml, QStringLiteral("fcpxml")), expected);
    }

    // Puts the forbidden path close to the end of the document, so a scan that stopped early would
    // accept it. The notes add up to about 3 MiB, which also shows that the 1 MiB text limit does
    // not apply to the document's total.
    void largeDocumentIsScreenedWhole()
    {
        QByteArray clips;
        const QByteArray clip =
            "<asset-clip ref=\"r1\" name=\"Vows take 12\" offset=\"3600/2400s\" duration=\"1001/24000s\">"
            "<note>Couple at the altar, wide</note></asset-clip>\n";
        clips.reserve(17 * 1024 * 1024);
        // A clip is 136 bytes long, so the loop overshoots 16 MiB by less than that and the 17 MiB
        // reserved above suffice without another allocation.
        while (clips.size() < 16 * 1024 * 1024)
            clips.append(clip);
        const QByteArray clean =
            fcpxml("<project name=\"Film\"><sequence><spine>" + clips + "</spine></sequence></project>");
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(outcome(clean, QStringLiteral("fcpxml")), accepted);
        // The time is printed for information; no assertion depends on it.
        qInfo("screened %lld MiB in %lld ms", qint64(clean.size() >> 20), qint64(timer.elapsed()));

        QByteArray leaking = clean;
        leaking.insert(leaking.lastIndexOf("</spine>"), "<note>~ /Users/me</note>");
        QCOMPARE(outcome(leaking, QStringLiteral("fcpxml")), int(Kind::privacyViolation));
    }

    // The list starts with the input and gains an entry for each round that changes the text.
    // "plain" and the incomplete escape "%2" decode to themselves and therefore yield one entry.
    void decodedVariantsStopAfterFiveRounds()
    {
        QCOMPARE(decodedVariants(QStringLiteral("plain")), QStringList{QStringLiteral("plain")});
        QCOMPARE(decodedVariants(QStringLiteral("%2")), QStringList{QStringLiteral("%2")});
        // Seven encodings are two more than the rounds allowed. The input and five decodings make
        // six entries, and the last, "%252F", still contains a percent sign.
        QString layered = QStringLiteral("/");
        for (int i = 0; i < 7; ++i)
            layered = QString::fromLatin1(QUrl::toPercentEncoding(layered));
        const QStringList variants = decodedVariants(layered);
        QCOMPARE(variants.size(), 6);
        QVERIFY(variants.last().contains(u'%'));
    }
};

TAVLIN_TEST(PortableXMLScreeningTest)

} // namespace portable_xml_screening_test

#include "PortableXMLScreeningTest.moc"
