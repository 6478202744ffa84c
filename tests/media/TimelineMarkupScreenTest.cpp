/*
 * Each table row is raw bytes and the outcome expected of them, and two calls do the work:
 * decodeTimelineText turns the bytes into UTF-8 plus the encoding found, and screenTimelineMarkup
 * then walks that text. Some rows check decoding alone; the others go through the screened helper,
 * which joins both calls, so a refusal may come from either. A pass carries the document type
 * name, or an empty optional when there is none. Malformed markup and exceeded limits give
 * different failures, so the limit tests compare the kind of bound and its value too.
 */
#include "media/TimelineMarkupScreen.h"
#include "media/TimelineXMLDocument.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QDirIterator>
#include <QFile>
#include <QStringEncoder>
#include <QTest>

namespace timeline_markup_screen_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Screened = std::expected<std::optional<QString>, TimelineSanitizerFailure>;

// Runs both steps in the order they depend on: the screen is given decoded text, never the raw
// bytes. A decoding failure is passed on as it is, so a row can expect the same refusal whichever
// step found the trouble.
Screened screened(const QByteArray &bytes)
{
    const auto text = decodeTimelineText(bytes);
    if (!text)
        return std::unexpected(text.error());
    return screenTimelineMarkup(*text);
}

// Builds UTF-16 input with a byte order mark chosen apart from the encoding. QStringEncoder writes
// no mark by default, so without the one put in front here the bytes would have nothing to show
// their order.
QByteArray utf16(const QString &text, QStringConverter::Encoding encoding, QByteArray mark)
{
    QStringEncoder encoder(encoding);
    return mark + QByteArray(encoder(text));
}

// The outcome has three shapes: an error, a pass with an empty optional (no document type), and a
// pass with a name. An empty optional is therefore a success and must not be read as a refusal.
const Screened refused = std::unexpected(TimelineSanitizerError::invalidXML);
const Screened noDoctype = std::optional<QString>();
const Screened fcpxml = std::optional<QString>(u"fcpxml"_s);
const Screened xmeml = std::optional<QString>(u"xmeml"_s);

} // namespace

// Qt Test calls a slot ending in _data first to fill a table, then runs the slot of the same name
// once for each row. The two names and the column names in QFETCH must stay in step, since they
// are matched as text at run time.
class TimelineMarkupScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesByByteOrderMark_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TimelineTextEncoding>("encoding");
        QTest::addColumn<QByteArray>("utf8");
        // The text mixes one-byte, two-byte and four-byte UTF-8 characters; the emoji is also a
        // surrogate pair in UTF-16, so a conversion that treats code units one at a time would
        // show up.
        const QString text = u"<x a=\"é😀\"/>"_s;
        // The mark picks the encoding and is then dropped: the expected text starts at the angle
        // bracket.
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8()
                                    << TimelineTextEncoding::utf8 << text.toUtf8();
        QTest::newRow("no mark") << text.toUtf8() << TimelineTextEncoding::utf8 << text.toUtf8();
        QTest::newRow("UTF-16LE") << utf16(text, QStringConverter::Utf16LE, "\xFF\xFE")
                                  << TimelineTextEncoding::utf16LittleEndian << text.toUtf8();
        QTest::newRow("UTF-16BE") << utf16(text, QStringConverter::Utf16BE, "\xFE\xFF")
                                  << TimelineTextEncoding::utf16BigEndian << text.toUtf8();
        // A second mark is text, not another mark.
        QTest::newRow("two UTF-8 marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF<x/>")
                                         << TimelineTextEncoding::utf8 << QByteArray("\xEF\xBB\xBF<x/>");
    }

    void decodesByByteOrderMark()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TimelineTextEncoding, encoding);
        QFETCH(QByteArray, utf8);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(decodeTimelineText(bytes), (TimelineText{utf8, encoding}));
    }

    void refusesUndecodableBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // 0xC3 opens a two-byte sequence, but 0x28 is a plain parenthesis and no continuation
        // byte.
        QTest::newRow("invalid UTF-8") << QByteArray("<x>\xC3\x28</x>");
        // These two bytes spell a slash in a longer form than needed, which UTF-8 forbids.
        // Accepting it would give one character two spellings.
        QTest::newRow("overlong slash") << QByteArray("<x>\xC0\xAF</x>");
        QTest::newRow("UTF-8 surrogate") << QByteArray("<x>\xED\xA0\x80</x>");
        // 0xE2 promises three bytes and the input ends after two, so the end of the data has to be
        // checked as well as each byte.
        QTest::newRow("truncated sequence") << QByteArray("<x/>\xE2\x82");
        QTest::newRow("UTF-8 mark, invalid rest") << QByteArray("\xEF\xBB\xBF<x>\xFF</x>");
        // The explicit size is needed because the literal holds a zero byte, where the length
        // would otherwise be cut. Five bytes less the two of the mark leave three, which is one
        // and a half code units.
        QTest::newRow("UTF-16 odd length") << QByteArray("\xFF\xFE<\0x", 5);
        // After the mark the units are 0x003C and 0xD800: a high surrogate with nothing behind it.
        QTest::newRow("UTF-16 lone surrogate") << QByteArray("\xFF\xFE<\0\x00\xD8", 6);
        // Read in big-endian order the units are 0xDC00 and 0xD800, both halves of a pair but with
        // the low one first.
        QTest::newRow("UTF-16 reversed pair") << QByteArray("\xFE\xFF\xDC\x00\xD8\x00", 6);
    }

    void refusesUndecodableBytes()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(decodeTimelineText(bytes), std::unexpected(TimelineSanitizerError::invalidXML));
    }

    void screensDeclarationAndProlog_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Screened>("result");
        // The root is xmeml, yet the passing rows below expect no name: the result reports the
        // document type and not the root element.
        const QString utf16Doc = u"<?xml version=\"1.0\" encoding=\"%1\"?><xmeml/>"_s;
        // A declaration naming plain UTF-16 agrees with a mark of this order; one that names an
        // order must name the same one as the mark, as the next rows show.
        QTest::newRow("UTF-16LE declaring UTF-16")
            << utf16(utf16Doc.arg(u"UTF-16"), QStringConverter::Utf16LE, "\xFF\xFE") << noDoctype;
        QTest::newRow("UTF-16LE declaring UTF-8")
            << utf16(utf16Doc.arg(u"UTF-8"), QStringConverter::Utf16LE, "\xFF\xFE") << refused;
        QTest::newRow("UTF-16BE declaring UTF-16BE")
            << utf16(utf16Doc.arg(u"utf-16be"), QStringConverter::Utf16BE, "\xFE\xFF") << noDoctype;
        QTest::newRow("UTF-16BE declaring UTF-16LE")
            << utf16(utf16Doc.arg(u"UTF-16LE"), QStringConverter::Utf16BE, "\xFE\xFF") << refused;
        // Without a mark the bytes are taken as UTF-8, so a declaration of UTF-16 contradicts how
        // they were decoded.
        QTest::newRow("UTF-8 declaring UTF-16")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?><x/>") << refused;
        QTest::newRow("lower case, single quotes")
            << QByteArray("<?xml version='1.0' encoding='utf-8'?><x/>") << noDoctype;
        QTest::newRow("unquoted encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=UTF-8?><x/>") << refused;
        QTest::newRow("mismatched quotes")
            << QByteArray("<?xml version=\"1.0\" encoding='UTF-8\"?><x/>") << refused;
        QTest::newRow("no encoding") << QByteArray("<?xml version=\"1.0\"?><x/>") << noDoctype;
        QTest::newRow("declaration never ends") << QByteArray("<?xml version=\"1.0\" <x/>") << refused;
        // A prolog alone is no document: a root element has to follow, which is also why empty
        // input is refused.
        QTest::newRow("only a declaration") << QByteArray("<?xml version=\"1.0\"?>\n") << refused;
        QTest::newRow("text before the root") << QByteArray("<?xml version=\"1.0\"?>x<x/>") << refused;
        QTest::newRow("empty") << QByteArray() << refused;
        // The target must be exactly xml, followed by blank space or the closing mark. A match on
        // the first five characters alone would take this for a declaration.
        QTest::newRow("declaration target runs on")
            << QByteArray("<?xml0000 version=\"1.0\"?><x/>") << refused;
        QTest::newRow("declaration target runs on, no space") << QByteArray("<?xmlns?><x/>") << refused;
        QTest::newRow("bare declaration") << QByteArray("<?xml?><x/>") << noDoctype;
        QTest::newRow("declaration, tab after the target")
            << QByteArray("<?xml\tversion=\"1.0\"?><x/>") << noDoctype;
        // A declaration counts only at the very start of the text; even one space before it is
        // enough for a refusal.
        QTest::newRow("declaration after a space") << QByteArray(" <?xml version=\"1.0\"?><x/>") << refused;
        QTest::newRow("second declaration")
            << QByteArray("<?xml version=\"1.0\"?><?xml version=\"1.0\"?><x/>") << refused;
        // This is an instruction of its own after a proper declaration, and is still refused,
        // while the editor instruction in the next row passes.
        QTest::newRow("style sheet") << QByteArray(
                                            "<?xml version=\"1.0\"?>\n<?xml-stylesheet href=\"a\"?><x/>")
                                     << refused;
        QTest::newRow("other instruction")
            << QByteArray("<?xml version=\"1.0\"?>\n<?editor keep?>\n<!-- c -->\r\n<x/>") << noDoctype;
        QTest::newRow("bare fcpxml doctype, CRLF")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- a -->\r\n<!DOCTYPE "
                          "fcpxml>\r\n<fcpxml/>")
            << fcpxml;
        QTest::newRow("bare xmeml doctype, LF") << QByteArray("<!DOCTYPE xmeml>\n\n<xmeml/>") << xmeml;
        // Blank space on both sides of the name is skipped, and the result holds the bare name.
        QTest::newRow("doctype, padded name") << QByteArray("<!DOCTYPE \t fcpxml \n><fcpxml/>") << fcpxml;
        // Nothing but blank space may follow the name. Identifiers and an internal subset, even an
        // empty one, are refused, so a document type can neither point outside the file nor
        // declare anything.
        QTest::newRow("system identifier")
            << QByteArray("<!DOCTYPE fcpxml SYSTEM \"file:///etc/passwd\"><fcpxml/>") << refused;
        QTest::newRow("public identifier")
            << QByteArray("<!DOCTYPE xmeml PUBLIC \"-//x\" \"http://h/x.dtd\"><xmeml/>") << refused;
        QTest::newRow("empty internal subset") << QByteArray("<!DOCTYPE fcpxml []><fcpxml/>") << refused;
        QTest::newRow("lower-case keyword") << QByteArray("<!doctype fcpxml><fcpxml/>") << refused;
        QTest::newRow("no space before the name") << QByteArray("<!DOCTYPEfcpxml><fcpxml/>") << refused;
        // Just fcpxml and xmeml are expected as names in this table, and the capitals in the next
        // row show that case matters.
        QTest::newRow("other name") << QByteArray("<!DOCTYPE html><html/>") << refused;
        QTest::newRow("name in capitals") << QByteArray("<!DOCTYPE FCPXML><FCPXML/>") << refused;
        QTest::newRow("two doctypes") << QByteArray("<!DOCTYPE fcpxml><!DOCTYPE fcpxml><fcpxml/>") << refused;
        QTest::newRow("doctype never ends") << QByteArray("<!DOCTYPE fcpxml") << refused;
        // The check does not stop at the root element: a document type is out of place after it as
        // well.
        QTest::newRow("doctype after the root") << QByteArray("<fcpxml/><!DOCTYPE fcpxml>") << refused;
        QTest::newRow("comment never ends") << QByteArray("<!-- c <x/>") << refused;
    }

    void screensDeclarationAndProlog()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Screened, result);
        QCOMPARE(screened(bytes), result);
    }

    // These bodies sit inside a root element after a valid prolog, so the body alone decides the
    // outcome.
    void screensMarkup_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("passes");
        QTest::newRow("entity declaration") << QByteArray("<!ENTITY a \"b\">") << false;
        QTest::newRow("entity declaration, any case") << QByteArray("<!eNtItY a \"b\">") << false;
        // Declarations are refused even inside a comment, where a parser would ignore them. CDATA
        // is the exception below: there the same characters pass.
        QTest::newRow("entity in a comment") << QByteArray("<!-- <!Entity a 'b'> -->") << false;
        QTest::newRow("doctype in a comment") << QByteArray("<!-- <!doctype x> -->") << false;
        QTest::newRow("entity in an instruction") << QByteArray("<?pi <!ENTITY a 'b'>?>") << false;
        QTest::newRow("entity in CDATA")
            << QByteArray("<![CDATA[<!ENTITY a 'b'> &nbsp; <!DOCTYPE x>]]>") << true;
        // The end tag added after the body does not help: with no closing mark the comment runs to
        // the end of the text.
        QTest::newRow("comment never ends") << QByteArray("<!-- open") << false;
        QTest::newRow("CDATA never ends") << QByteArray("<![CDATA[ open") << false;
        QTest::newRow("instruction never ends") << QByteArray("<?pi open") << false;
        // The five names XML predefines and both numeric forms pass. Other names would need a
        // declaration, and since those are refused, nbsp is too.
        QTest::newRow("amp, decimal and hexadecimal references")
            << QByteArray("a &amp; b &#160; c &#xA0; &lt;&gt;&apos;&quot;") << true;
        QTest::newRow("nbsp") << QByteArray("a &nbsp; b") << false;
        QTest::newRow("empty reference") << QByteArray("a &; b") << false;
        QTest::newRow("ampersand without semicolon") << QByteArray("a & b") << false;
        QTest::newRow("external reference") << QByteArray("<e a=\"&xxe;\"/>") << false;
        QTest::newRow("ampersand inside a comment") << QByteArray("<!-- a & b -->") << true;
    }

    void screensMarkup()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, passes);
        const QByteArray bytes = "<?xml version=\"1.0\"?>\n<!DOCTYPE fcpxml>\n<fcpxml>" + body + "</fcpxml>";
        QCOMPARE(screened(bytes), passes ? fcpxml : refused);
    }

    // The parser's tree takes no text longer than the bound: the screen refuses such a text before
    // it, and at once, counting what the parser joins into one text and nothing else.
    void boundsOneText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("passes");
        // Taken from the header, so the rows move with the limit if it changes.
        constexpr qsizetype bound = largestTextNodeSize;
        const auto text = [](qsizetype size) { return QByteArray(size, 'a'); };
        QTest::newRow("as long as allowed") << "<t>" + text(bound) + "</t>" << true;
        QTest::newRow("a byte longer") << "<t>" + text(bound + 1) + "</t>" << false;
        QTest::newRow("sixty megabytes") << "<t>" + text(60'000'000) + "</t>" << false;
        QTest::newRow("longer, before an element") << "<t>" + text(bound + 1) + "<u/></t>" << false;
        QTest::newRow("longer, before a comment") << "<t>" + text(bound + 1) + "<!-- c --></t>" << false;
        // Text, CDATA and references around it become one text. With a bound of 10, the two halves
        // of 5 reach it exactly and the reference goes over; this needs an even bound.
        QTest::newRow("joined over CDATA and references")
            << "<t>" + text(bound / 2) + "<![CDATA[" + text(bound / 2) + "]]>&amp;</t>" << false;
        // With a bound of 10 each side holds 6: together 12, over the limit, but the comment ends
        // the first count and starts another.
        QTest::newRow("two texts a comment keeps apart")
            << "<t>" + text(bound / 2 + 1) + "<!-- c -->" + text(bound / 2 + 1) + "</t>" << true;
        QTest::newRow("two texts an element keeps apart")
            << "<t>" + text(bound / 2 + 1) + "<u/>" + text(bound / 2 + 1) + "</t>" << true;
        // The quoted angle bracket must not end the tag. With a bound of 10, stopping there would
        // count 5, the quote and bracket, and 5 more as one text of 12, and the row would be
        // refused.
        QTest::newRow("a long value is not a text")
            << "<t a=\"" + text(bound / 2) + "\" b='>" + text(bound / 2) + "'>" + text(bound / 2) + "</t>"
            << true;
        // This body closes the root itself, so the blank space falls outside it and is not
        // counted. Inside an element, as in the next row, it is text like any other.
        QTest::newRow("blank space after the root")
            << "<t/></fcpxml>" + QByteArray(bound + 1, ' ') + "<!-- end -->" << true;
        QTest::newRow("blank space in an element")
            << "<t>" + QByteArray(bound + 1, ' ') + "<!-- c --><u/></t>" << false;
    }

    void boundsOneText()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, passes);
        // A body that already closes the root gets no second end tag, which would make the
        // document malformed.
        const QByteArray bytes = "<?xml version=\"1.0\"?>\n<!DOCTYPE fcpxml>\n<fcpxml>" + body +
                                 (body.contains("</fcpxml>") ? "" : "</fcpxml>");
        // How long a text at the bound takes is bench-timeline-bounds's figure.
        const Screened result = screened(bytes);
        // The failure must name the text bound and its limit, so a refusal for malformed markup
        // does not satisfy the row.
        QCOMPARE(result, passes ? fcpxml
                                : Screened(std::unexpected(TimelineSanitizerFailure::overLimit(
                                      TimelineMarkupBound::textSize, largestTextNodeSize))));
        // The parser, which checks the bound only now and then as a text grows, takes what passes.
        if (passes)
            QVERIFY(TimelineXMLDocument::parse(bytes));
    }

    // The elements of a whole timeline are bounded, each start tag counted once, the root's too;
    // end tags, comments, instructions and CDATA that look like tags are not.
    void boundsTheElements_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("passes");
        const auto empty = [](qint64 count) { return QByteArray("<a/>").repeated(qsizetype(count)); };
        const qint64 inside = largestElementCountInDocument - 1; // beside the root
        QTest::newRow("as many as allowed") << empty(inside) << true;
        QTest::newRow("one more") << empty(inside + 1) << false;
        QTest::newRow("open and closed") << QByteArray("<a></a>").repeated(qsizetype(inside)) << true;
        // Each repeat holds two elements. With room for 9 beside the root, 9 / 2 + 1 = 5 repeats
        // make 10, one too many, so inner elements have to be counted as well as outer ones.
        QTest::newRow("nested") << QByteArray("<a><b/></a>").repeated(qsizetype(inside / 2 + 1)) << false;
        // The count is already at its limit, so taking just one of the three lookalikes for an
        // element would turn the pass into a refusal.
        QTest::newRow("tags in comments and CDATA")
            << empty(inside) + "<!-- <a/> --><![CDATA[<a/>]]><?p <a/>?>" << true;
    }

    void boundsTheElements()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, passes);
        const Screened result =
            screened("<?xml version=\"1.0\"?>\n<!DOCTYPE fcpxml>\n<fcpxml>" + body + "</fcpxml>");
        QCOMPARE(result, passes
                             ? fcpxml
                             : Screened(std::unexpected(TimelineSanitizerFailure::overLimit(
                                   TimelineMarkupBound::elementsInDocument, largestElementCountInDocument))));
    }

    // Classic attacks, all refused before any parser sees them.
    void refusesHostileTimelines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("external entity") << u"xxe.fcpxml"_s;
        QTest::newRow("billion laughs") << u"billion-laughs.xml"_s;
        QTest::newRow("parameter entity") << u"parameter-entity.fcpxml"_s;
        QTest::newRow("UTF-16 mark, UTF-8 declaration") << u"utf16-mismatch.fcpxml"_s;
    }

    void refusesHostileTimelines()
    {
        QFETCH(QString, name);
        QFile file(test::fixturePath(u"timelines/"_s + name));
        // The open has to be checked: an unreadable file would give empty bytes, which are refused
        // too, and the test would pass without having seen the fixture.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(screened(file.readAll()), refused);
    }

    void passesRealExports()
    {
        if (!test::haveSharedFixtures())
            QSKIP("The shared editor exports are not beside this checkout (TAVLIN_SHARED_FIXTURES_DIR).");
        const QString root = test::sharedFixturesDir() + u"/timelines"_s;
        QDirIterator files(root, {u"*.fcpxml"_s, u"*.xml"_s}, QDir::Files, QDirIterator::Subdirectories);
        // Counts the files checked, so that a folder with no exports fails the test instead of
        // passing with nothing compared.
        int seen = 0;
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The extension picks the expected name, so each export must carry a document type
            // that fits its extension; one without any would fail here.
            const Screened expected = path.endsWith(u".xml"_s) ? xmeml : fcpxml;
            // The path is given as the message because one loop covers many files and a plain
            // comparison would not tell which of them failed.
            QVERIFY2(screened(file.readAll()) == expected, qPrintable(path));
            ++seen;
        }
        QVERIFY(seen > 0);
    }
};

TAVLIN_TEST(TimelineMarkupScreenTest)

} // namespace timeline_markup_screen_test

#include "TimelineMarkupScreenTest.moc"
