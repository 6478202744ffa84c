// The test tree's own reading of saved timelines and edit lists (support/StoryFrames.h), on small
// documents of the forms editors write, each worked out by hand: the medium frame shown and the
// channels sounded at chosen frames of the story.
#include "support/StoryFrames.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <algorithm>

namespace story_frames_test {

using namespace tavlin::test;

namespace {

// The frames a second of each medium of the documents below.
ExactTime rateOf(const QString &medium)
{
    if (medium == u"film.mov")
        return 24;
    if (medium == u"ntsc.mov")
        return {30000, 1001};
    return 25;
}

// What the story shows at a frame: "cam.mov 250", or "" where it shows nothing.
QString shownAt(const StoryReading &reading, qint64 frame)
{
    const StoryRun *top = nullptr;
    for (const StoryRun &run : reading.runs)
        if (run.picture && run.from <= frame && frame < run.to && (!top || top->layer < run.layer))
            top = &run;
    if (!top)
        return {};
    return QStringLiteral("%1 %2").arg(top->medium).arg(mediumFrameOf(*top, reading.frame, frame, rateOf(top->medium)));
}

// What it sounds there: "rec.wav/2 105s" for each channel, in order.
QString soundedAt(const StoryReading &reading, qint64 frame)
{
    QStringList sounds;
    for (const StoryRun &run : reading.runs)
        if (!run.picture && run.from <= frame && frame < run.to) {
            const ExactTime point = mediumPointOf(run, reading.frame, frame);
            sounds.append(QStringLiteral("%1/%2 %3").arg(run.medium).arg(run.channel).arg(point.toDouble(), 0, 'g', 10) +
                          u's');
        }
    sounds.sort();
    return sounds.join(QStringLiteral(", "));
}

// A FCPXML of one sequence at 25 from 3600 s: the assets of the media above, `resources` beside
// them, `spine` its spine.
QByteArray fcpxml(const QString &spine, const QString &resources = {})
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
"<!DOCTYPE fcpxml>\n"
"<fcpxml version=\"1.11\">\n"
"<resources>\n"
"<format id=\"r1\" frameDuration=\"1/25s\" width=\"1920\" height=\"1080\"/>\n"
"<format id=\"r7\" frameDuration=\"100/2400s\" width=\"1920\" height=\"1080\"/>\n"
"<format id=\"r8\" frameDuration=\"1001/30000s\" width=\"1920\" height=\"1080\"/>\n"
"<asset id=\"r2\" name=\"cam\" start=\"3600s\" duration=\"1000s\" hasVideo=\"1\" hasAudio=\"1\" audioChannels=\"2\" format=\"r1\"><media-rep kind=\"original-media\" src=\"file:///Volumes/RAID/cam.mov\"/></asset>\n"
"<asset id=\"r3\" name=\"cam2\" start=\"0s\" duration=\"1000s\" hasVideo=\"1\" format=\"r1\" src=\"file:///Volumes/RAID/cam2.mov\"/>\n"
"<asset id=\"r4\" name=\"rec\" start=\"0s\" duration=\"1000s\" hasAudio=\"1\" audioChannels=\"4\" src=\"file:///Volumes/RAID/rec.wav\"/>\n"
"<asset id=\"r9\" name=\"film\" start=\"0s\" duration=\"1000s\" hasVideo=\"1\" format=\"r7\" src=\"file:///Volumes/RAID/film.mov\"/>\n"
"<asset id=\"r10\" name=\"ntsc\" start=\"0s\" duration=\"1000s\" hasVideo=\"1\" format=\"r8\" src=\"file:///Volumes/RAID/ntsc.mov\"/>\n"
"%1\n"
"</resources>\n"
"<library><event name=\"e\"><project name=\"p\">\n"
"<sequence format=\"r1\" duration=\"20s\" tcStart=\"3600s\" tcFormat=\"NDF\">\n"
"<spine>\n"
"%2\n"
"</spine>\n"
"</sequence>\n"
"</project></event></library>\n"
"</fcpxml>\n"
"")
        .arg(resources, spine)
        .toUtf8();
}

// An XMEML of one sequence at 25 whose video tracks and audio tracks are given.
QByteArray xmeml(const QString &videoTracks, const QString &audioTracks = {})
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
"<!DOCTYPE xmeml>\n"
"<xmeml version=\"4\">\n"
"<sequence id=\"sequence-1\"><duration>500</duration><rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>\n"
"<media><video>%1</video><audio>%2</audio></media>\n"
"</sequence>\n"
"</xmeml>\n"
"")
        .arg(videoTracks, audioTracks)
        .toUtf8();
}

QString file(const QString &id, const QString &name, int timebase = 25, bool ntsc = false, int channels = 2)
{
    return QStringLiteral("<file id=\"%1\"><name>%2</name><pathurl>file://localhost/Volumes/RAID/%2</pathurl>"
                          "<rate><timebase>%3</timebase><ntsc>%4</ntsc></rate><media><audio><channelcount>%5"
                          "</channelcount></audio></media></file>")
        .arg(id, name)
        .arg(timebase)
        .arg(ntsc ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
        .arg(channels);
}

QString clipitem(const QString &inside, qint64 start, qint64 end, qint64 in, qint64 out, int timebase = 25,
                 bool ntsc = false)
{
    return QStringLiteral("<clipitem><enabled>TRUE</enabled><rate><timebase>%1</timebase><ntsc>%2</ntsc></rate>"
                          "<start>%3</start><end>%4</end><in>%5</in><out>%6</out>%7</clipitem>")
        .arg(timebase)
        .arg(ntsc ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
        .arg(start)
        .arg(end)
        .arg(in)
        .arg(out)
        .arg(inside);
}

QString timeRemap(const QString &speed, bool reverse)
{
    return QStringLiteral("<filter><effect><name>Time Remap</name><effectid>timeremap</effectid>"
                          "<parameter><parameterid>variablespeed</parameterid><value>0</value></parameter>"
                          "<parameter><parameterid>speed</parameterid><value>%1</value></parameter>"
                          "<parameter><parameterid>reverse</parameterid><value>%2</value></parameter>"
                          "</effect></filter>")
        .arg(speed, reverse ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

QString track(const QString &items) { return QStringLiteral("<track>%1</track>").arg(items); }

} // namespace

class StoryFramesTest : public QObject
{
    Q_OBJECT

    static void readingRows()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("finalCut");
        QTest::addColumn<qint64>("frame");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("sounded");
    }

private slots:
    // Each form at a frame where a reading that gets it wrong shows another frame or none.
    void eachFormShowsTheEditorsFrame_data()
    {
        readingRows();
        // A clip's start lies in its asset's time, which begins at the asset's own start.
        const QString plain = QStringLiteral(
            "<asset-clip ref=\"r2\" offset=\"3600s\" start=\"3610s\" duration=\"2s\" srcEnable=\"video\"/>");
        QTest::newRow("FCPXML: start in the asset's time") << fcpxml(plain) << true << 3LL << "cam.mov 253" << "";
        // Connected above a spine clip in its own time, and a sound below it.
        const QString lanes = QStringLiteral(
            "<asset-clip ref=\"r2\" offset=\"3600s\" start=\"3610s\" duration=\"4s\" srcEnable=\"video\">\n"
"                 <asset-clip ref=\"r3\" lane=\"1\" offset=\"3611s\" start=\"0s\" duration=\"1s\"/>\n"
"                 <asset-clip ref=\"r4\" lane=\"-1\" offset=\"3612s\" start=\"100s\" duration=\"1s\">\n"
"                   <audio-channel-source srcCh=\"1\" active=\"0\"/><audio-channel-source srcCh=\"2\"/>\n"
"                   <audio-channel-source srcCh=\"3, 4\" active=\"0\"/>\n"
"                 </asset-clip>\n"
"               </asset-clip>");
        QTest::newRow("FCPXML: lane above covers the spine") << fcpxml(lanes) << true << 30LL << "cam2.mov 5" << "";
        QTest::newRow("FCPXML: the spine again after it") << fcpxml(lanes) << true << 50LL << "cam.mov 300"
                                                         << "rec.wav/2 100s";
        // Reversed at -100 %: the map's values fall; the frame shown is the one that ends at the point.
        const QString reversed = QStringLiteral(
            "<asset-clip ref=\"r2\" offset=\"3600s\" start=\"3610s\" duration=\"2s\"><timeMap>\n"
"                 <timept time=\"3610s\" value=\"3612s\" interp=\"linear\"/><timept time=\"3612s\" value=\"3610s\" interp=\"linear\"/>\n"
"               </timeMap></asset-clip>");
        QTest::newRow("FCPXML: reversed, first frame") << fcpxml(reversed) << true << 0LL << "cam.mov 299"
                                                     << "cam.mov/0 12s";
        QTest::newRow("FCPXML: reversed, second frame") << fcpxml(reversed) << true << 1LL << "cam.mov 298"
                                                      << "cam.mov/0 11.96s";
        // A ramp 100 % → 40 % → 100 %, the map spanning more than the clip, its start inside it.
        const QString ramp = QStringLiteral(
            "<asset-clip ref=\"r2\" offset=\"3600s\" start=\"3610s\" duration=\"7s\"><timeMap>\n"
"                 <timept time=\"3600s\" value=\"3600s\" interp=\"smooth2\"/><timept time=\"3611s\" value=\"3611s\" interp=\"smooth2\"/>\n"
"                 <timept time=\"3616s\" value=\"3613s\" interp=\"smooth2\"/><timept time=\"3617s\" value=\"3614s\" interp=\"smooth2\"/>\n"
"               </timeMap></asset-clip>");
        QTest::newRow("FCPXML: ramp at 100 %") << fcpxml(ramp) << true << 25LL << "cam.mov 275" << "cam.mov/0 11s";
        QTest::newRow("FCPXML: ramp at 40 %") << fcpxml(ramp) << true << 50LL << "cam.mov 285" << "cam.mov/0 11.4s";
        QTest::newRow("FCPXML: ramp at 100 % again") << fcpxml(ramp) << true << 160LL << "cam.mov 335"
                                                   << "cam.mov/0 13.4s";
        // Film at 24 conformed to 25: a film frame a frame of the sequence, from its start.
        QTest::newRow("FCPXML: 24 conformed to 25")
            << fcpxml(QStringLiteral("<asset-clip ref=\"r9\" offset=\"3600s\" start=\"10s\" duration=\"2s\">\n"
"                                          <conform-rate srcFrameRate=\"24\"/></asset-clip>"))
            << true << 10LL << "film.mov 250" << "";
        // Sampled in real time where the conform says so.
        QTest::newRow("FCPXML: 29.97 at its own speed in 25")
            << fcpxml(QStringLiteral("<asset-clip ref=\"r10\" offset=\"3600s\" start=\"10s\" duration=\"2s\">\n"
"                                          <conform-rate scaleEnabled=\"0\" srcFrameRate=\"29.97\"/></asset-clip>"))
            << true << 10LL << "ntsc.mov 311" << "";
        // A multicam from 0 s whose angles are placed by gaps, a sound-only angle among them.
        const QString multicam = QStringLiteral(
            "<media id=\"r5\" name=\"mc\"><multicam format=\"r1\" tcStart=\"0s\">\n"
"                 <mc-angle name=\"A\" angleID=\"a1\"><asset-clip ref=\"r2\" offset=\"0s\" start=\"3600s\" duration=\"60s\"/></mc-angle>\n"
"                 <mc-angle name=\"B\" angleID=\"a2\"><gap offset=\"0s\" duration=\"5s\"/>\n"
"                   <asset-clip ref=\"r3\" offset=\"5s\" start=\"0s\" duration=\"60s\"/></mc-angle>\n"
"                 <mc-angle name=\"Rec\" angleID=\"a3\"><gap offset=\"0s\" duration=\"2s\"/>\n"
"                   <asset-clip ref=\"r4\" offset=\"2s\" start=\"100s\" duration=\"60s\"/></mc-angle>\n"
"               </multicam></media>");
        const QString mcClip = QStringLiteral(
            "<mc-clip ref=\"r5\" offset=\"3600s\" start=\"7s\" duration=\"2s\">\n"
"                 <mc-source angleID=\"a2\" srcEnable=\"video\"/><mc-source angleID=\"a3\" srcEnable=\"audio\"/></mc-clip>");
        QTest::newRow("FCPXML: multicam angles by gaps") << fcpxml(mcClip, multicam) << true << 5LL << "cam2.mov 55"
                                                        << "rec.wav/0 105.2s";
        // An audition plays its first pick, which has no offset of its own.
        QTest::newRow("FCPXML: audition")
            << fcpxml(QStringLiteral("<audition offset=\"3600s\">\n"
"                                          <asset-clip ref=\"r2\" start=\"3610s\" duration=\"2s\" srcEnable=\"video\"/>\n"
"                                          <asset-clip ref=\"r3\" start=\"0s\" duration=\"3s\"/></audition>"))
            << true << 0LL << "cam.mov 250" << "";
        // A compound trimmed: its use starts 4 s into its own sequence.
        QTest::newRow("FCPXML: trimmed compound")
            << fcpxml(QStringLiteral("<ref-clip ref=\"r6\" offset=\"3600s\" start=\"4s\" duration=\"2s\" srcEnable=\"video\"/>"),
                      QStringLiteral("<media id=\"r6\" name=\"nest\"><sequence format=\"r1\" tcStart=\"0s\"><spine>\n"
"                                          <asset-clip ref=\"r2\" offset=\"0s\" start=\"3620s\" duration=\"10s\"/>\n"
"                                        </spine></sequence></media>"))
            << true << 0LL << "cam.mov 600" << "";
        // Switched off: nothing of it shows.
        QTest::newRow("FCPXML: switched off")
            << fcpxml(QStringLiteral("<asset-clip ref=\"r2\" offset=\"3600s\" start=\"3610s\" duration=\"2s\" enabled=\"0\"/>"))
            << true << 0LL << "" << "";

        const QString cam = file(QStringLiteral("f1"), QStringLiteral("cam.mov"));
        QTest::newRow("XMEML: in and out at the item's rate")
            << xmeml(track(clipitem(cam, 0, 50, 250, 300))) << false << 10LL << "cam.mov 260" << "";
        // At 50 % in and out count the item's retimed frames, two to a frame of the medium.
        QTest::newRow("XMEML: 50 %") << xmeml(track(clipitem(cam + timeRemap(QStringLiteral("50"), false), 0, 50, 500, 550)))
                                     << false << 3LL << "cam.mov 251" << "";
        QTest::newRow("XMEML: reversed at -100 %")
            << xmeml(track(clipitem(cam + timeRemap(QStringLiteral("-100"), true), 0, 50, 250, 300))) << false << 1LL
            << "cam.mov 298" << "";
        // Ticks keep the medium's instant between two of the frames the item counts: 50 % from
        // 250.3 of its frames, where in says 250.5 (501 retimed frames), so its second frame is 250.
        QTest::newRow("XMEML: ticks between the retimed frames")
            << xmeml(track(clipitem(cam + timeRemap(QStringLiteral("50"), false) +
                                        QStringLiteral("<pproTicksIn>2543208192000</pproTicksIn>"),
                                    0, 50, 501, 551)))
            << false << 1LL << "cam.mov 250" << "";
        QTest::newRow("XMEML: a freeze frame")
            << xmeml(track(clipitem(cam + timeRemap(QStringLiteral("0"), false), 0, 50, 250, 300))) << false << 40LL
            << "cam.mov 250" << "";
        // Placed by the transitions beside them.
        const QString dissolve = QStringLiteral("<transitionitem><start>20</start><end>30</end></transitionitem>");
        const QString two = track(clipitem(cam, 0, -1, 250, 280) + dissolve +
                                  clipitem(QStringLiteral("<file id=\"f1\"/>"), -1, 60, 100, 140));
        QTest::newRow("XMEML: before a transition") << xmeml(two) << false << 5LL << "cam.mov 255" << "";
        QTest::newRow("XMEML: after a transition") << xmeml(two) << false << 35LL << "cam.mov 115" << "";
        // The upper track covers the lower.
        QTest::newRow("XMEML: upper track")
            << xmeml(track(clipitem(cam, 0, 50, 250, 300)) +
                     track(clipitem(file(QStringLiteral("f2"), QStringLiteral("cam2.mov")), 10, 20, 0, 10)))
            << false << 15LL << "cam2.mov 5" << "";
        // A medium at 29.97 counted at its own rate in a 25 sequence.
        QTest::newRow("XMEML: item at its medium's rate")
            << xmeml(track(clipitem(file(QStringLiteral("f3"), QStringLiteral("ntsc.mov"), 30, true), 0, 50, 300, 360, 30,
                                    true)))
            << false << 5LL << "ntsc.mov 305" << "";
        // Ticks, 254016000000 to a second, say the medium's time at in finer than the item's frames:
        // 10.02 s of a 29.97 medium, its frame 300, where in at 25 says 10 s, its frame 299. Ticks a
        // frame or more away (a conform's, counting the camera's frames) leave in as it is.
        const QString ticked = file(QStringLiteral("f5"), QStringLiteral("ntsc.mov"), 30, true);
        QTest::newRow("XMEML: ticks between the item's frames")
            << xmeml(track(clipitem(ticked + QStringLiteral("<pproTicksIn>2545240320000</pproTicksIn>"), 0, 50,
                                    250, 300)))
            << false << 0LL << "ntsc.mov 300" << "";
        QTest::newRow("XMEML: ticks a frame away")
            << xmeml(track(clipitem(ticked + QStringLiteral("<pproTicksIn>2550320640000</pproTicksIn>"), 0, 50,
                                    250, 300)))
            << false << 0LL << "ntsc.mov 299" << "";
        // Run backwards, its ticks at out say where it starts: 359.3 of the medium's frames, where
        // out, the nearest, says 359 and would show 358 first. Ticks a frame or more away leave out
        // as it is.
        const QString back = ticked + timeRemap(QStringLiteral("-100"), true);
        QTest::newRow("XMEML: reversed, ticks between the item's frames")
            << xmeml(track(clipitem(back + QStringLiteral("<pproTicksIn>2537275224960</pproTicksIn>"
                                                          "<pproTicksOut>3045307224960</pproTicksOut>"),
                                    0, 50, 299, 359, 30, true)))
            << false << 0LL << "ntsc.mov 359" << "";
        QTest::newRow("XMEML: reversed, ticks a frame away")
            << xmeml(track(clipitem(back + QStringLiteral("<pproTicksIn>2547446025600</pproTicksIn>"
                                                          "<pproTicksOut>3055478025600</pproTicksOut>"),
                                    0, 50, 299, 359, 30, true)))
            << false << 0LL << "ntsc.mov 358" << "";
        QTest::newRow("XMEML: a sound's track is its channel")
            << xmeml({}, track(clipitem(file(QStringLiteral("f4"), QStringLiteral("rec.wav"), 25, false, 4) +
                                            QStringLiteral("<sourcetrack><mediatype>audio</mediatype>"
                                                           "<trackindex>3</trackindex></sourcetrack>"),
                                        0, 50, 250, 300)))
            << false << 0LL << "" << "rec.wav/3 10s";
    }

    void eachFormShowsTheEditorsFrame()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, finalCut);
        QFETCH(qint64, frame);
        QFETCH(QString, shown);
        QFETCH(QString, sounded);
        const StoryReading reading = finalCut ? readFcpxmlStory(document) : readXmemlStory(document);
        QVERIFY2(reading.problem.isEmpty(), qPrintable(reading.problem));
        QCOMPARE(shownAt(reading, frame), shown);
        QCOMPARE(soundedAt(reading, frame), sounded);
    }

    // Frames under a transition are said as such, in both dialects.
    void transitionsAreSaid()
    {
        const StoryReading fromFcpxml = readFcpxmlStory(fcpxml(QStringLiteral(
            "<asset-clip ref=\"r2\" offset=\"3600s\" start=\"3610s\" duration=\"2s\"/>\n"
"               <transition offset=\"3601.6s\" duration=\"0.8s\"/>\n"
"               <asset-clip ref=\"r3\" offset=\"3601.6s\" start=\"0s\" duration=\"2s\"/>")));
        QVERIFY(fromFcpxml.problem.isEmpty());
        QVERIFY(!fromFcpxml.underTransition(39));
        QVERIFY(fromFcpxml.underTransition(40));
        QVERIFY(fromFcpxml.underTransition(59));
        QVERIFY(!fromFcpxml.underTransition(60));
        const QString cam = file(QStringLiteral("f1"), QStringLiteral("cam.mov"));
        const StoryReading fromXmeml = readXmemlStory(xmeml(track(
            clipitem(cam, 0, -1, 250, 280) + QStringLiteral("<transitionitem><start>20</start><end>30</end></transitionitem>") +
            clipitem(QStringLiteral("<file id=\"f1\"/>"), -1, 60, 100, 140))));
        QVERIFY(fromXmeml.problem.isEmpty());
        QVERIFY(fromXmeml.underTransition(20) && fromXmeml.underTransition(29) && !fromXmeml.underTransition(30));
    }

    // What this reading cannot take it refuses, rather than read something else.
    void unreadFormsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("finalCut");
        QTest::newRow("FCPXML: no sequence") << QByteArray("<fcpxml version=\"1.11\"><resources/></fcpxml>") << true;
        QTest::newRow("FCPXML: a clip of no asset")
            << fcpxml(QStringLiteral("<asset-clip ref=\"r99\" offset=\"3600s\" start=\"0s\" duration=\"2s\"/>")) << true;
        QTest::newRow("XMEML: variable speed")
            << xmeml(track(clipitem(file(QStringLiteral("f1"), QStringLiteral("cam.mov")) +
                                        QStringLiteral("<filter><effect><effectid>timeremap</effectid><parameter>"
                                                       "<parameterid>variablespeed</parameterid><value>1</value>"
                                                       "</parameter></effect></filter>"),
                                    0, 50, 250, 300)))
            << false;
        QTest::newRow("XMEML: a clip item of a file never written")
            << xmeml(track(clipitem(QStringLiteral("<file id=\"f9\"/>"), 0, 50, 250, 300))) << false;
        QTest::newRow("XMEML: not well formed") << QByteArray("<xmeml><sequence>") << false;
    }

    void unreadFormsAreRefused()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, finalCut);
        const StoryReading reading = finalCut ? readFcpxmlStory(document) : readXmemlStory(document);
        QVERIFY(!reading.problem.isEmpty());
    }

    void timecodeLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("timebase");
        QTest::addColumn<bool>("dropFrame");
        QTest::addColumn<qint64>("frames"); // -1: none
        QTest::newRow("25") << "10:00:00:00" << 25 << false << 900000LL;
        QTest::newRow("29.97 DF, a minute's third label") << "00:01:00;02" << 30 << true << 1800LL;
        QTest::newRow("29.97 DF, a label it drops") << "00:01:00;00" << 30 << true << -1LL;
        QTest::newRow("29.97 DF, the second before") << "00:00:59;29" << 30 << true << 1799LL;
        QTest::newRow("29.97 DF, a tenth minute keeps its labels") << "00:10:00;00" << 30 << true << 17982LL;
        QTest::newRow("29.97 DF, the eleventh drops them") << "00:11:00;01" << 30 << true << -1LL;
        QTest::newRow("59.94 DF, an hour") << "01:00:00;00" << 60 << true << 215784LL;
        QTest::newRow("59.94 DF, a label it drops") << "01:01:00;03" << 60 << true << -1LL;
        QTest::newRow("frames past the timebase") << "00:00:00:25" << 25 << false << -1LL;
    }

    void timecodeLabels()
    {
        QFETCH(QString, label);
        QFETCH(int, timebase);
        QFETCH(bool, dropFrame);
        QFETCH(qint64, frames);
        QCOMPARE(labelFrames(label, timebase, dropFrame).value_or(-1), frames);
    }

    // An edit list's events at their record frames: the source's own frame there, at its speed.
    void editListEvents_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("dropFrame");
        QTest::addColumn<qint64>("frame");
        QTest::addColumn<QString>("shown");
        QTest::newRow("25")
            << QByteArray("TITLE: t\nFCM: NON-DROP FRAME\n\n001  AX       V     C        10:00:10:00 10:00:12:00 "
                          "01:00:00:00 01:00:02:00\n* SOURCE FILE: cam\n")
            << false << 10LL << "cam.mov 260";
        QTest::newRow("200 %, its motion line")
            << QByteArray("001  AX       V     C        10:00:10:00 10:00:14:00 01:00:00:00 01:00:02:00\n"
                          "M2   AX       050.0                10:00:10:00\n* SOURCE FILE: cam\n")
            << false << 10LL << "cam.mov 270";
    }

    void editListEvents()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, dropFrame);
        QFETCH(qint64, frame);
        QFETCH(QString, shown);
        const EditListClock record{*labelFrames(QStringLiteral("01:00:00:00"), 25, false), 25, false, dropFrame};
        const QHash<QString, EditListClock> clocks{
            {QStringLiteral("cam"), {*labelFrames(QStringLiteral("10:00:00:00"), 25, false), 25, false, false}}};
        StoryReading reading = readEditList(list, record, clocks);
        QVERIFY2(reading.problem.isEmpty(), qPrintable(reading.problem));
        for (StoryRun &run : reading.runs)
            run.medium += QStringLiteral(".mov");
        QCOMPARE(shownAt(reading, frame), shown);
    }

    // Drop-frame labels of a list in a tenth minute, and one it names that the clock drops.
    void editListDropFrame()
    {
        const EditListClock record{0, 30, true, true};
        const QHash<QString, EditListClock> clocks{
            {QStringLiteral("cam"), {*labelFrames(QStringLiteral("01:00:00;00"), 30, true), 30, true, true}}};
        const StoryReading tenth = readEditList(
            "001  AX       V     C        01:10:00;00 01:10:02;00 00:10:00;00 00:10:02;00\n* SOURCE FILE: cam\n", record,
            clocks);
        QVERIFY2(tenth.problem.isEmpty(), qPrintable(tenth.problem));
        QCOMPARE(tenth.runs.size(), 1);
        QCOMPARE(tenth.runs[0].from, 17982);
        QCOMPARE(mediumFrameOf(tenth.runs[0], tenth.frame, 17982, ExactTime(30000, 1001)), 17982);
        const StoryReading dropped = readEditList(
            "001  AX       V     C        01:11:00;00 01:11:02;00 00:11:00;00 00:11:02;00\n* SOURCE FILE: cam\n", record,
            clocks);
        QVERIFY(!dropped.problem.isEmpty());
    }

    // The summary counts what the documents hold, and names nothing they do not.
    void theSummaryCountsWhatIsWritten()
    {
        const QString summary = writtenCutSummary(
            fcpxml(QStringLiteral("<audition offset=\"3600s\"><asset-clip ref=\"r2\" start=\"3610s\" duration=\"2s\"/></audition>")),
            xmeml(track(clipitem(file(QStringLiteral("f1"), QStringLiteral("cam.mov")) +
                                     timeRemap(QStringLiteral("-100"), true),
                                 0, 50, 250, 300))));
        QVERIFY2(summary.contains(u"1 auditions"), qPrintable(summary));
        QVERIFY2(summary.contains(u"1 reversed"), qPrintable(summary));
        QVERIFY2(summary.contains(u"1 time remaps"), qPrintable(summary));
        QVERIFY2(!summary.contains(u"compound") && !summary.contains(u"multicam") && !summary.contains(u"nests"),
                 qPrintable(summary));
        QVERIFY2(!summary.contains(u"mono files"), qPrintable(summary));

        // A recorder's mono files: each counted once in each dialect, a file written whole at every
        // use once, a camera of one channel none.
        const QString mono = writtenCutSummary(
            fcpxml(QStringLiteral("<asset-clip ref=\"r11\" offset=\"3600s\" start=\"0s\" duration=\"2s\"/>"),
                   QStringLiteral(
                       "<asset id=\"r11\" name=\"rec_1\" start=\"0s\" duration=\"1000s\" hasAudio=\"1\" "
                       "audioChannels=\"1\" src=\"file:///Volumes/RAID/rec_1.WAV\"/>\n<asset id=\"r12\" "
                       "name=\"phone\" start=\"0s\" duration=\"1000s\" hasVideo=\"1\" hasAudio=\"1\" "
                       "audioChannels=\"1\" format=\"r1\" src=\"file:///Volumes/RAID/phone.mov\"/>")),
            xmeml(QString(),
                  track(clipitem(file(QStringLiteral("f2"), QStringLiteral("rec_2.WAV"), 25, false, 1), 0, 50,
                                 0, 50) +
                        clipitem(file(QStringLiteral("f2"), QStringLiteral("rec_2.WAV"), 25, false, 1), 50,
                                 100, 50, 100) +
                        clipitem(file(QStringLiteral("f1"), QStringLiteral("cam.mov")), 100, 150, 0, 50))));
        QVERIFY2(mono.section(QStringLiteral("; XMEML"), 0, 0).contains(u": 1 asset clips, 1 mono files"),
                 qPrintable(mono));
        QVERIFY2(mono.section(QStringLiteral("; XMEML"), 1).endsWith(u": 3 clip items, 1 mono files"),
                 qPrintable(mono));
    }
};

TAVLIN_TEST(StoryFramesTest)

} // namespace story_frames_test

#include "StoryFramesTest.moc"
