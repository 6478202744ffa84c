/*
 * Checks how a proposed name and a delivery target become a file name. Qt Test runs the check once
 * per data row and compares the result with the expected text, where an empty text stands for the
 * invalidFilename error. The first rows cover folders, endings and characters, the next ones names
 * with nothing usable left, and the last ones the length limits.
 */
#include "content/TimelineFilename.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace timeline_filename_test {

using namespace tavlin;

class TimelineFilenameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void safeName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<TimelineDeliveryTarget>("target");
        QTest::addColumn<QString>("expected"); // empty: invalidFilename

        using enum TimelineDeliveryTarget;
        // One character below the limit of 100, so whatever a row appends lands exactly at the
        // cut.
        const QString a99(99, u'a');
        QTest::newRow("path, punctuation, upper-case ending")
            << QStringLiteral("a\\b/Story: Final?.FCPXML") << premiere << "Story Final.xml";
        QTest::newRow("same for Final Cut")
            << QStringLiteral("a\\b/Story: Final?.FCPXML") << finalCut << "Story Final.fcpxml";
        QTest::newRow("xml kept for Resolve") << "Story.xml" << resolve << "Story.xml";
        QTest::newRow("fcpxml ending exchanged") << "Story.fcpxml" << premiere << "Story.xml";
        QTest::newRow("xml ending exchanged") << "Story.Xml" << finalCut << "Story.fcpxml";
        // One ending comes off and the dot left inside turns into a space: "x.fcpxml.xml" becomes
        // "x.fcpxml", then "x fcpxml", then gets ".xml".
        QTest::newRow("one ending only") << "x.fcpxml.xml" << premiere << "x fcpxml.xml";
        QTest::newRow("other ending becomes a word") << "cut.mov" << finalCut << "cut mov.fcpxml";
        QTest::newRow("trailing slash") << "exports/cut/" << premiere << "cut.xml";
        QTest::newRow("parent folders") << "../../etc/passwd" << premiere << "passwd.xml";
        QTest::newRow("hyphen and underscore kept") << "-my_cut-" << premiere << "-my_cut-.xml";
        QTest::newRow("white space collapsed")
            << QStringLiteral(" a\t\n  b\u00A0c ") << premiere << "a b c.xml";
        // QStringLiteral keeps the embedded NUL; a plain C string would end at it and the row
        // would test just "a".
        QTest::newRow("control characters") << QStringLiteral("a\u0000b\u202Ec") << premiere << "a b c.xml";
        QTest::newRow("letters, marks and digits of any script")
            << QStringLiteral("Сюжет e\u0301 東京 ٣ ² Ⅻ") << premiere
            << QStringLiteral("Сюжет e\u0301 東京 ٣ ² Ⅻ.xml");
        QTest::newRow("symbols outside the BMP")
            << QStringLiteral("Trip 😀 2024") << premiere << "Trip 2024.xml";
        QTest::newRow("letter outside the BMP")
            << QStringLiteral("𝒜b") << premiere << QStringLiteral("𝒜b.xml");
        QTest::newRow("unpaired surrogates")
            << QStringLiteral("a") + QChar(0xD800) + u'b' + QChar(0xDC00) << premiere << "a b.xml";

        QTest::newRow("empty") << "" << premiere << "";
        QTest::newRow("only slashes") << "//\\/" << premiere << "";
        QTest::newRow("only dots") << "...." << premiere << "";
        QTest::newRow("only an ending") << ".FCPXML" << finalCut << "";
        QTest::newRow("only punctuation and spaces") << " ?*: . " << finalCut << "";
        // The last piece is chosen before cleaning: "..." is picked, cleans to nothing and fails,
        // with no fallback to "Story". An empty piece after a trailing slash is skipped instead,
        // as "exports/cut/" shows.
        QTest::newRow("last piece empty after cleaning") << "Story/..." << premiere << "";

        QTest::newRow("150 characters keep 100")
            << QString(150, u'a') << premiere << QString(100, u'a') + ".xml";
        // The limit counts what a reader sees as characters: 90 letters plus 10 accented ones make
        // 100, though they take 110 UTF-16 units.
        QTest::newRow("grapheme clusters counted")
            << QString(90, u'a') + QStringLiteral("e\u0301").repeated(20) << premiere
            << QString(90, u'a') + QStringLiteral("e\u0301").repeated(10) + ".xml";
        QTest::newRow("surrogate pair at the cut")
            << a99 + QStringLiteral("𝒜b") << premiere << a99 + QStringLiteral("𝒜.xml");
        // Trimming happens before the cut, so a space that ends up as the hundredth character
        // stays.
        QTest::newRow("cut after a space") << a99 + QStringLiteral(" b") << premiere << a99 + " .xml";
        // Three bytes each: 255 bytes of file name hold 83 before ".xml", 82 before ".fcpxml".
        QTest::newRow("byte limit, xml")
            << QStringLiteral("東").repeated(150) << premiere << QStringLiteral("東").repeated(83) + ".xml";
        // 82 * 3 + 7 = 253 bytes fit; an 83rd character would make 256.
        QTest::newRow("byte limit, fcpxml") << QStringLiteral("東").repeated(150) << finalCut
                                            << QStringLiteral("東").repeated(82) + ".fcpxml";
        // One letter with 200 marks of two bytes is 401 bytes. A cluster is not split, so nothing
        // remains and the name is refused.
        QTest::newRow("one cluster too long")
            << QStringLiteral("e") + QString(200, QChar(0x0301)) << premiere << "";
    }

    void safeName()
    {
        QFETCH(QString, name);
        QFETCH(TimelineDeliveryTarget, target);
        QFETCH(QString, expected);
        const std::expected<QString, FCPXMLDeliveryError> safe = safeTimelineFilename(name, target);
        if (expected.isEmpty()) {
            // QVERIFY returns from the function on failure, so error() is not reached while a
            // value is held, which would be undefined.
            QVERIFY(!safe);
            QCOMPARE(safe.error(), FCPXMLDeliveryError::invalidFilename);
        } else {
            QVERIFY(safe);
            QCOMPARE(*safe, expected);
            QVERIFY(safe->toUtf8().size() <= 255);
        }
    }
};

TAVLIN_TEST(TimelineFilenameTest)

} // namespace timeline_filename_test

#include "TimelineFilenameTest.moc"
