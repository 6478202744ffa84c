/*
 * Checks that timelineRunningSeconds reads the length of a saved timeline in seconds, and that it
 * gives no value for bytes from which no length can be read.
 */
#include "media/TimelineRunningTime.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace timeline_running_time_test {

using namespace tavlin;

namespace {

// Two cuts of one recording, each with half a second of buffer: 12.2 s of timeline at 25 fps.
const QByteArray twoCuts =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fcpxml version=\"1.11\"><resources>"
    "<format id=\"r1\" frameDuration=\"1/25s\" width=\"1920\" height=\"1080\"/>"
    "<asset id=\"r2\" name=\"Interview\" start=\"0s\" duration=\"60s\" hasAudio=\"1\" audioSources=\"1\" "
    "audioChannels=\"2\" audioRate=\"48000\"><media-rep kind=\"original-media\" "
    "src=\"asset://00000001-0000-5000-8000-000000000000\"/></asset></resources>"
    "<library><event name=\"Tavlin\"><project name=\"Short\"><sequence format=\"r1\" duration=\"305/25s\" "
    "tcStart=\"0s\"><spine>"
    "<asset-clip ref=\"r2\" offset=\"0s\" start=\"100/25s\" name=\"Interview\" duration=\"150/25s\"/>"
    "<asset-clip ref=\"r2\" offset=\"150/25s\" start=\"500/25s\" name=\"Interview\" duration=\"155/25s\"/>"
    "</spine></sequence></project></event></library></fcpxml>\n";

} // namespace

class TimelineRunningTimeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aSavedTimelineRunsAsItsSequence()
    {
        // The sequence states 305/25s and its two clips add up to the same, 150/25 + 155/25 =
        // 305/25 = 12.2.
        const std::optional<double> seconds = timelineRunningSeconds(twoCuts);
        QVERIFY(seconds);
        // QCOMPARE compares doubles with a small relative tolerance, so the quotient need not
        // match the literal 12.2 to the last bit.
        QCOMPARE(*seconds, 12.2);
    }

    void aDocumentTheReadingRefusesRunsForNoKnownTime_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not XML") << QByteArray("{\"film\":true}");
        // Well-formed and with the expected root, so only the lack of a sequence leaves it without
        // a time.
        QTest::newRow("no sequence") << QByteArray("<fcpxml version=\"1.11\"><resources/></fcpxml>");
    }
    void aDocumentTheReadingRefusesRunsForNoKnownTime()
    {
        QFETCH(QByteArray, xml);
        // An unknown time must stay distinct from 0, which would read as an empty timeline.
        QCOMPARE(timelineRunningSeconds(xml), std::nullopt);
    }
};

TAVLIN_TEST(TimelineRunningTimeTest)

} // namespace timeline_running_time_test

#include "TimelineRunningTimeTest.moc"
