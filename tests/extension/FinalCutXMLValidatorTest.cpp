/*
 * Checks which byte sequences validateFinalCutXML() accepts as a timeline document. The helpers
 * wrap a fragment in an otherwise valid document, so a row can vary the prolog, the structure, the
 * nesting depth or the element count. Limits are tested in pairs, with the last accepted value
 * beside the first refused one. The size limit has its own test, which builds documents of about
 * 64 MiB in memory.
 */
#include "extension/FinalCutXMLValidator.h"
#include "FinalCutExchangeFixture.h"
#include "support/TestRegistry.h"

#include <QStringEncoder>
#include <QTest>

namespace final_cut_xml_validator_test {

using namespace tavlin;
using namespace tavlin::fcp;
using namespace tavlin::fcp::test;

namespace {

// An fcpxml document whose library holds `body`.
QByteArray document(const QByteArray &body, const QByteArray &prolog = "<!DOCTYPE fcpxml>")
{
    // `prolog` lands between the XML declaration and the root element, so a row can replace the
    // document type, drop it or put a comment there. `body` starts at the third nesting level,
    // below fcpxml and library.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog + "\n<fcpxml version=\"1.11\"><library>" +
           body + "</library></fcpxml>\n";
}

const QByteArray oneProject = "<event><project name=\"Cut\"><sequence><spine/></sequence></project></event>";

// One project whose sequence holds elements nested down to `depth` (counted from the root).
QByteArray nestedTo(int depth)
{
    // fcpxml, library, event, project, sequence: five levels before the nesting starts.
    const int extra = depth - 5;
    // For a depth of 128 this nests 123 elements below the five fixed levels.
    return document("<event><project><sequence>" + QByteArray("<a>").repeated(extra) +
                    QByteArray("</a>").repeated(extra) + "</sequence></project></event>");
}

// One project and enough filler elements for `count` elements in all.
QByteArray withElements(int count)
{
    // fcpxml, library, event, project, sequence.
    return document("<event><project><sequence>" + QByteArray("<a/>").repeated(count - 5) +
                    "</sequence></project></event>");
}

} // namespace

class FinalCutXMLValidatorTest : public QObject
{
    Q_OBJECT

private slots:
    void screening_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("one project with one sequence") << projectXML() << true;
        QTest::newRow("no document type") << document(oneProject, "") << true;
        // The mark is a literal of its own, joined at run time, and the validator has to accept
        // these three bytes before the XML declaration.
        QTest::newRow("UTF-8 with byte-order mark") << "\xef\xbb\xbf" + document(oneProject) << true;
        // The document type name is matched without regard to case or surrounding whitespace. The
        // root element is stricter: the "root FCPXML" row below is refused.
        QTest::newRow("bare document type in other case and spacing")
            << document(oneProject, "<!DOCTYPE\n\t FCPXML \r\n>") << true;
        // Compound clips keep their own sequences under resources. Those don't count towards the
        // project's single sequence, so three sequences in the document are fine here.
        QTest::newRow("compound clip sequences in resources")
            << ("<fcpxml version=\"1.11\"><resources><media id=\"r1\"><sequence/></media>"
                "<media id=\"r2\"><sequence/></media></resources><library>" +
                oneProject + "</library></fcpxml>")
            << true;
        QTest::newRow("project without an event") << document("<project><sequence/></project>") << true;

        QTest::newRow("empty") << QByteArray() << false;
        // Only the encoding of the bytes changes. The XML declaration is carried over and still
        // says UTF-8.
        QTest::newRow("UTF-16 with byte-order mark")
            << QByteArray(QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(
                   QString::fromUtf8(document(oneProject, ""))))
            << false;
        // ASCII text in UTF-16LE alternates with zero bytes, and that is still well-formed UTF-8.
        // A check for valid UTF-8 alone would therefore not refuse this input.
        QTest::newRow("UTF-16 without byte-order mark") << QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(
                                                               QString::fromUtf8(document(oneProject, ""))))
                                                        << false;
        // The byte 0xFF never occurs in UTF-8.
        QTest::newRow("invalid UTF-8")
            << document("<event name=\"\xff\">" + oneProject + "</event>") << false;
        QTest::newRow("system identifier")
            << document(oneProject, "<!DOCTYPE fcpxml SYSTEM \"http://example.invalid/fcpxml.dtd\">")
            << false;
        QTest::newRow("public identifier")
            << document(oneProject, "<!DOCTYPE fcpxml PUBLIC \"-//x//EN\" \"fcpxml.dtd\">") << false;
        // Even an empty internal subset is refused; only the bare document type form passes.
        QTest::newRow("internal subset") << document(oneProject, "<!DOCTYPE fcpxml [ ]>") << false;
        QTest::newRow("other document type") << document(oneProject, "<!DOCTYPE xmeml>") << false;
        // The keyword is refused wherever it appears and in either case, even in a comment or
        // CDATA, where XML gives it no meaning. Harmless documents that merely mention it are
        // therefore turned away too.
        QTest::newRow("entity keyword in a comment")
            << document(oneProject, "<!-- <!entity is only mentioned here -->") << false;
        QTest::newRow("entity keyword in character data")
            << document("<event><![CDATA[<!ENTITY x \"y\">]]>" + oneProject + "</event>") << false;
        // Nothing declares `x`, so this covers a reference on its own, without the declaration
        // keyword.
        QTest::newRow("undeclared entity reference")
            << document("<event name=\"&x;\">" + oneProject + "</event>") << false;
        // In UTF-7, "+ADw-" is "<": the declared encoding must not hide markup from the screen.
        QTest::newRow("entity declaration behind a declared encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n"
                          "+ADw-!DOCTYPE fcpxml +AFs-+ADw-!ENTITY name \"Cut\"+AD4-+AF0-+AD4-\n"
                          "<fcpxml version=\"1.11\"><library><event><project><sequence/>"
                          "</project></event></library></fcpxml>\n")
            << false;
        QTest::newRow("two projects") << document(oneProject + oneProject) << false;
        QTest::newRow("project without sequence") << document("<event><project/></event>") << false;
        // The document has one project and one sequence, but the sequence is the project's
        // sibling. It has to lie inside the project to count.
        QTest::newRow("sequence directly in an event")
            << document("<event><project/><sequence/></event>") << false;
        QTest::newRow("root FCPXML") << QByteArray("<FCPXML><library>" + oneProject + "</library></FCPXML>")
                                     << false;
        QTest::newRow("root fcpxmld")
            << QByteArray("<fcpxmld><library>" + oneProject + "</library></fcpxmld>") << false;
        // The prefix is properly declared, so the XML is well formed. An element named project in
        // a foreign namespace does not count as the project.
        QTest::newRow("prefixed project")
            << document("<event><x:project xmlns:x=\"urn:x\"><sequence/></x:project></event>") << false;
        // Only the closing tag of the root is missing, so the document has to be read to its very
        // end before it can be accepted.
        QTest::newRow("unclosed element")
            << QByteArray("<fcpxml><library>" + oneProject + "</library>") << false;
        QTest::newRow("depth 128") << nestedTo(128) << true;
        QTest::newRow("depth 129") << nestedTo(129) << false;
        // The five fixed elements count too, so this row holds 499,995 fillers. They are siblings,
        // which keeps the depth at six.
        QTest::newRow("500000 elements") << withElements(500'000) << true;
        QTest::newRow("500001 elements") << withElements(500'001) << false;
    }

    void screening()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        const FinalCutResult<void> result = validateFinalCutXML(bytes);
        if (accepted)
            QVERIFY(result);
        else
            QCOMPARE(caseOf(result), FinalCutExchangeError::invalidXML);
    }

    void documentsUpToTheSizeLimitAreRead()
    {
        // One project whose timeline is padded with small elements and a comment to `size` bytes.
        const auto ofSize = [](qsizetype size) {
            const QByteArray head = "<fcpxml><library><event><project><sequence><spine>";
            const QByteArray tail = "</spine></sequence></project></event></library></fcpxml>";
            // Each filler is 1,014 bytes long, so a document at the size limit has only about
            // 66,000 elements, far below the limit of 500,000. The long name keeps the element
            // limit from deciding this test.
            const QByteArray filler = "<gap name=\"" + QByteArray(1000, 'g') + "\"/>";
            QByteArray bytes;
            bytes.reserve(size);
            bytes += head;
            // The loop stops while more than 2,000 bytes are still free besides the tail, so the
            // length of the closing comment can't become negative.
            while (bytes.size() + filler.size() + tail.size() + 2000 < size)
                bytes += filler;
            // The 7 stands for the comment's own delimiters, four bytes to open and three to
            // close. The run of letters takes up what remains, which makes the total exactly
            // `size`.
            bytes += "<!--" + QByteArray(size - bytes.size() - tail.size() - 7, 'c') + "-->";
            bytes += tail;
            return bytes;
        };
        // 67,108,864 bytes is 64 × 1024 × 1024, or 64 MiB, and this size is still accepted.
        const QByteArray limit = ofSize(67'108'864);
        // Checking the length first makes sure that the result below concerns the limit and not a
        // slip in the padding arithmetic.
        QCOMPARE(limit.size(), 67'108'864);
        QVERIFY(validateFinalCutXML(limit));
        // This document differs from the accepted one by a single letter in the comment, so size
        // is the only reason left for refusing it.
        const QByteArray over = ofSize(67'108'865);
        QCOMPARE(over.size(), 67'108'865);
        QCOMPARE(caseOf(validateFinalCutXML(over)), FinalCutExchangeError::invalidXML);
    }
};

TAVLIN_TEST(FinalCutXMLValidatorTest)

} // namespace final_cut_xml_validator_test

#include "FinalCutXMLValidatorTest.moc"
