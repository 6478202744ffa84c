#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/TimelineMusicBeds.h"
#include "media/TimelineMusicNames.h"

#include "support/ClipSourceFacts.h"
#include "support/EditorPlays.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"
#include "support/TimelineBounds.h"

#include <QFile>
#include <QStringEncoder>
#include <QTest>

#include <malloc.h>

#include <cmath>

Q_DECLARE_METATYPE(tavlin::XmemlFileSound)

namespace materials_local_xml_overview_parser_test {

using namespace tavlin;
using namespace tavlin::MaterialsLocalXMLOverviewParser;
using namespace Qt::StringLiterals;

namespace {

constexpr int accepted = -1;

int outcomeOf(const std::expected<Node, ParseError> &result)
{
    if (result)
        return accepted;
    return result.error().failure() ? static_cast<int>(*result.error().failure()) : -2;
}

int outcomeOf(const std::expected<TimelinePreviewResponse, ParseError> &result)
{
    if (result)
        return accepted;
    return result.error().failure() ? static_cast<int>(*result.error().failure()) : -2;
}

// "name type+index start-end duration" per clip, joined with " | ".
QString clipSummary(const TimelinePreviewResponse &response)
{
    QStringList clips;
    for (const TimelinePreviewClip &clip : response.clips) {
        clips.append(u"%1 %2%3 %4..%5 d%6"_s.arg(clip.name, clip.trackType)
                         .arg(clip.trackIndex)
                         .arg(clip.startFrames)
                         .arg(clip.endFrames)
                         .arg(clip.durationFrames));
    }
    return clips.join(u" | "_s);
}

using test::repeated;

QByteArray nested(int depth)
{
    return repeated("<a>", depth) + repeated("</a>", depth);
}

QByteArray xmeml(const QByteArray &sequenceInside)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"4\"><project><children><sequence>" +
           sequenceInside + "</sequence></children></project></xmeml>";
}

QByteArray rate30(const QByteArray &ntsc = "FALSE")
{
    return "<rate><timebase>30</timebase><ntsc>" + ntsc + "</ntsc></rate>";
}

QByteArray clipItem(const QByteArray &name, const QByteArray &start, const QByteArray &end)
{
    return "<clipitem><name>" + name + "</name><start>" + start + "</start><end>" + end + "</end></clipitem>";
}

QByteArray videoTrack(const QByteArray &items)
{
    return "<media><video><track>" + items + "</track></video></media>";
}

QByteArray fcpxml(const QByteArray &spineInside, const QByteArray &frameDuration = "100/2500s",
                  const QByteArray &projectAttributes = " name=\"Cut\"",
                  const QByteArray &sequenceAttributes = "")
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.10\"><resources>"
           "<format id=\"r1\" frameDuration=\"" +
           frameDuration +
           "\"/>"
           "<asset id=\"a1\" name=\"Picture.mov\" hasVideo=\"1\"/>"
           "<asset id=\"a2\" name=\"Sound.wav\" hasVideo=\"0\"/>"
           "</resources><library><event name=\"Day\"><project" +
           projectAttributes + "><sequence format=\"r1\"" + sequenceAttributes + "><spine>" + spineInside +
           "</spine></sequence></project></event></library></fcpxml>";
}

// Bytes the allocator has handed out and not yet taken back.
qint64 allocatedBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<qint64>(info.uordblks + info.hblkhd);
}

} // namespace

class MaterialsLocalXMLOverviewParserTest : public QObject
{
    Q_OBJECT

private slots:
    void readsALargeTimelineInBoundedMemory()
    {
        // Most of each clip is an attribute and a text that the reading drops.
        const QByteArray bytes = fcpxml(test::clipsMostlyAttributeAndText(maximumClips));

        const qint64 before = allocatedBytes();
        const auto tree = readBoundedTree(bytes);
        const qint64 held = allocatedBytes() - before;
        QVERIFY(tree);
        QVERIFY2(held < bytes.size() / 2, qPrintable(u"%1 bytes held for %2"_s.arg(held).arg(bytes.size())));

        // How long it takes beside as many plain clips is bench-timeline-bounds's figure.
        const auto response = parse(bytes);
        QVERIFY(response);
        QCOMPARE(response->clips.size(), maximumClips);
        QCOMPARE(response->clips.last().startFrames, qint64(maximumClips - 1) * 25);
        QCOMPARE(response->durationFrames, qint64(maximumClips) * 25);

        const auto over = parse(fcpxml(repeated("<clip duration=\"1s\"/>", maximumClips + 1)));
        QCOMPARE(outcomeOf(over), int(Failure::limitExceeded));
    }

    void readsRealExports_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<QString>("sequenceName");
        QTest::addColumn<qint64>("timebase");
        QTest::addColumn<bool>("ntsc");
        QTest::addColumn<qint64>("durationFrames");
        QTest::addColumn<int>("clipCount");
        QTest::addColumn<int>("clipIndex");
        QTest::addColumn<QString>("clip");

        QTest::newRow("FCPXML audio lanes below the spine")
            << u"fcpxml/AudioOnly.fcpxml"_s << u"fcpxml"_s << u"Audio Only_01"_s << qint64(24) << true
            << qint64(4647) << 5 << 3 << u"Water Lake 3 audio1 2095..3591 d1496"_s;
        QTest::newRow("FCPXML sound on the spine of an asset that names no picture")
            << u"fcpxml/AudioOnly.fcpxml"_s << u"fcpxml"_s << u"Audio Only_01"_s << qint64(24) << true
            << qint64(4647) << 5 << 0 << u"Forest Day audio1 0..1549 d1549"_s;
        // Its spine opens 74.92 s after the sequence does, where the service's preview places it too.
        QTest::newRow("FCPXML connected clip above a sync clip")
            << u"fcpxml/SyncClipRoles.fcpxml"_s << u"fcpxml"_s << u"SyncClipRoles"_s << qint64(25) << false
            << qint64(8436) << 3 << 1 << u"Asset Clip 1.1 video2 1873..1922 d49"_s;
        QTest::newRow("FCPXML drop-frame cut")
            << u"fcpxml/CutSample.fcpxml"_s << u"fcpxml"_s << u"Cut-Sample"_s << qint64(30) << true
            << qint64(4434) << 4 << 1 << u"meditate video1 916..1589 d673"_s;
        QTest::newRow("FCPXML compound clips on the spine")
            << u"fcpxml/CompoundClips.fcpxml"_s << u"fcpxml"_s << u"CompoundClip"_s << qint64(25) << false
            << qint64(752) << 2 << 1 << u"Clouds Compound Clip video1 251..752 d501"_s;
        QTest::newRow("FCPXML bundle")
            << u"fcpxmld/60fps-rubric-clips.fcpxmld/Info.fcpxml"_s << u"fcpxml"_s << u"60fps-rubric-clips"_s
            << qint64(60) << false << qint64(1800) << 6 << 5 << u"60fps video1 1500..1800 d300"_s;
        QTest::newRow("XMEML with nested sequences and unplaced clips")
            << u"xmeml/premiere_example.xml"_s << u"xmeml"_s << u"sc01_sh010_layerA"_s << qint64(30) << false
            << qint64(1258) << 22 << 3 << u"sc01_sh030_anim.mov video2 -1..-1 d0"_s;
        QTest::newRow("XMEML video tracks before audio tracks")
            << u"xmeml/premiere_enable_property.xml"_s << u"xmeml"_s << u"disabled_test_sequence"_s
            << qint64(25) << false << qint64(256) << 16 << 6 << u"source.mp4 audio1 0..81 d81"_s;
    }

    void readsRealExports()
    {
        if (!test::haveSharedFixtures())
            QSKIP("The shared editor exports are not beside this checkout (TAVLIN_SHARED_FIXTURES_DIR).");
        QFETCH(QString, path);
        QFile file(test::sharedFixturesDir() + u"/timelines/"_s + path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto response = parse(file.readAll());
        QVERIFY(response);
        QTEST(response->dialect, "dialect");
        QTEST(response->sequenceName.value_or(QString()), "sequenceName");
        QTEST(response->timebase, "timebase");
        QTEST(response->ntsc, "ntsc");
        QTEST(response->durationFrames, "durationFrames");
        QTEST(static_cast<int>(response->clips.size()), "clipCount");
        QVERIFY(response->fps);
        QCOMPARE(response->durationSeconds, static_cast<double>(response->durationFrames) / *response->fps);
        QFETCH(int, clipIndex);
        TimelinePreviewResponse one;
        one.clips = {response->clips.at(clipIndex)};
        QTEST(clipSummary(one), "clip");
        for (qsizetype k = 0; k < response->clips.size(); ++k)
            QCOMPARE(response->clips.at(k).index, k);
        QVERIFY(response->sourceFiles.isEmpty());
        QVERIFY(response->parseWarnings.isEmpty());
    }

    void refusesRealExportsItCannotPlace_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("failure");
        QTest::newRow("three projects") << u"fcpxml/Structure.fcpxml"_s << int(Failure::ambiguous);
        QTest::newRow("no project") << u"fcpxml/StandaloneAssetClip.fcpxml"_s << int(Failure::ambiguous);
        QTest::newRow("title on the spine") << u"fcpxml/BasicMarkers.fcpxml"_s << int(Failure::ambiguous);
        QTest::newRow("transitions and retimes")
            << u"fcpxml/TimelineSample.fcpxml"_s << int(Failure::ambiguous);
    }

    void refusesRealExportsItCannotPlace()
    {
        if (!test::haveSharedFixtures())
            QSKIP("The shared editor exports are not beside this checkout (TAVLIN_SHARED_FIXTURES_DIR).");
        QFETCH(QString, path);
        QFile file(test::sharedFixturesDir() + u"/timelines/"_s + path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTEST(outcomeOf(parse(file.readAll())), "failure");
    }

    void boundedReading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("outcome");

        const QByteArray twoByte = "\xc3\xa9"; // é
        QTest::newRow("empty") << QByteArray() << int(Failure::limitExceeded);
        QTest::newRow("plain declaration") << QByteArray("<!DOCTYPE fcpxml><fcpxml/>") << accepted;
        QTest::newRow("declaration across a line break")
            << QByteArray("<!DOCTYPE\n    xmeml><xmeml/>") << accepted;
        QTest::newRow("declaration need not match the root")
            << QByteArray("<!DOCTYPE xmeml><fcpxml/>") << accepted;
        QTest::newRow("lower-case declaration")
            << QByteArray("<!doctype fcpxml><fcpxml/>") << int(Failure::unsafeXML);
        QTest::newRow("space before the close")
            << QByteArray("<!DOCTYPE fcpxml ><fcpxml/>") << int(Failure::unsafeXML);
        QTest::newRow("internal subset")
            << QByteArray("<!DOCTYPE fcpxml []><fcpxml/>") << int(Failure::unsafeXML);
        QTest::newRow("system identifier")
            << QByteArray("<!DOCTYPE fcpxml SYSTEM \"f.dtd\"><fcpxml/>") << int(Failure::unsafeXML);
        QTest::newRow("two declarations")
            << QByteArray("<!DOCTYPE fcpxml><!DOCTYPE fcpxml><fcpxml/>") << int(Failure::unsafeXML);
        QTest::newRow("declaration later in a comment")
            << QByteArray("<fcpxml><!-- <!DOCTYPE fcpxml> --></fcpxml>") << accepted;
        QTest::newRow("unterminated declaration")
            << QByteArray("<fcpxml/><!DOCTYPE fcpxml") << int(Failure::unsafeXML);
        QTest::newRow("entity in a comment")
            << QByteArray("<fcpxml><!-- <!entity x \"y\"> --></fcpxml>") << int(Failure::unsafeXML);
        QTest::newRow("entity in CDATA")
            << QByteArray("<fcpxml><![CDATA[<!ENTITY]]></fcpxml>") << int(Failure::unsafeXML);
        QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        QTest::newRow("UTF-16") << QByteArray(utf16(u"<fcpxml/>"_s)) << int(Failure::unsafeXML);
        QTest::newRow("invalid UTF-8") << QByteArray("<fcpxml name=\"\xc3\"/>") << int(Failure::unsafeXML);
        QTest::newRow("NUL") << QByteArray("<fcpxml/>\0", 10) << int(Failure::unsafeXML);
        QTest::newRow("unclosed element") << QByteArray("<fcpxml><a></fcpxml>") << int(Failure::malformed);
        QTest::newRow("undeclared entity") << QByteArray("<fcpxml>&x;</fcpxml>") << int(Failure::malformed);
        QTest::newRow("no root") << QByteArray("<!-- nothing -->") << int(Failure::malformed);
        QTest::newRow("128 levels") << nested(128) << accepted;
        QTest::newRow("129 levels") << nested(129) << int(Failure::limitExceeded);
        QTest::newRow("long attribute that is dropped")
            << QByteArray("<a uid=\"" + QByteArray(100'000, 'x') + "\"/>") << accepted;
        QTest::newRow("retained attribute of 4096 bytes")
            << QByteArray("<a name=\"" + repeated(twoByte, 2048) + "\"/>") << accepted;
        QTest::newRow("retained attribute of 4097 bytes")
            << QByteArray("<a name=\"" + repeated(twoByte, 2048) + "x\"/>") << int(Failure::limitExceeded);
        QTest::newRow("text of 4096 bytes")
            << QByteArray("<a><name>" + repeated(twoByte, 2048) + "</name></a>") << accepted;
        QTest::newRow("text of 4097 bytes in pieces")
            << QByteArray("<a><name>" + repeated("x", 2048) + "<!-- -->" + repeated("x", 2049) +
                          "</name></a>")
            << int(Failure::limitExceeded);
        QTest::newRow("text of 4097 bytes counted before trimming")
            << QByteArray("<a><name> " + repeated("x", 4096) + "</name></a>") << int(Failure::limitExceeded);
        QTest::newRow("long text of another element")
            << QByteArray("<a><note>" + QByteArray(100'000, 'x') + "</note></a>") << accepted;
        QTest::newRow("250000 elements")
            << QByteArray("<a>" + repeated("<b/>", 249'999) + "</a>") << accepted;
        QTest::newRow("250001 elements")
            << QByteArray("<a>" + repeated("<b/>", 250'000) + "</a>") << int(Failure::limitExceeded);
    }

    void boundedReading()
    {
        QFETCH(QByteArray, bytes);
        QTEST(outcomeOf(readBoundedTree(bytes)), "outcome");
    }

    void keepsOnlyTheReducedTree()
    {
        const auto root = readBoundedTree("<fcpxml version=\"1.10\"><project name=\"Cut\" uid=\"u\"><name>  "
                                          "Part <![CDATA[one]]><b>x</b> two\n"
                                          "</name><note>ignored</note></project></fcpxml>");
        QVERIFY(root);

        Node name{u"name"_s, {}, u"Cut"_s, u"Part one two"_s, {}};
        name.children.push_back(Node{u"b"_s, {}, std::nullopt, {}, {}});
        Node note{u"note"_s, {}, u"Cut"_s, {}, {}};
        Node project{u"project"_s, {{u"name"_s, u"Cut"_s}}, std::nullopt, {}, {}};
        project.children = {name, note};
        Node expected{u"fcpxml"_s, {}, std::nullopt, {}, {}};
        expected.children = {project};
        QCOMPARE(*root, expected);
    }

    void documentSizeBounds()
    {
        // Root and white space filling exactly the largest size, then one byte more.
        QByteArray bytes = "<a>" + QByteArray(maximumDocumentBytes - 7, ' ') + "</a>";
        QCOMPARE(outcomeOf(readBoundedTree(bytes)), accepted);
        bytes.insert(3, ' ');
        QCOMPARE(outcomeOf(readBoundedTree(bytes)), int(Failure::limitExceeded));
    }

    void cancellationIsNotAFailure()
    {
        std::stop_source source;
        source.request_stop();
        const auto result = parse(xmeml(rate30()), source.get_token());
        QVERIFY(!result);
        QVERIFY(result.error().isCancelled());
    }

    void readsXMEML_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("clips");
        QTest::addColumn<qint64>("durationFrames");

        const QByteArray oneClip = videoTrack(clipItem("A", "0", "30"));
        QTest::newRow("one clip") << xmeml(rate30() + oneClip) << accepted << u"A video1 0..30 d30"_s
                                  << qint64(30);
        QTest::newRow("declared duration longer than the clips")
            << xmeml(rate30() + "<duration>90</duration>" + oneClip) << accepted << u"A video1 0..30 d30"_s
            << qint64(90);
        QTest::newRow("no media") << xmeml(rate30() + "<duration>12</duration>") << accepted << QString()
                                  << qint64(12);
        QTest::newRow("unplaced clip") << xmeml(rate30() + videoTrack(clipItem("A", "-1", "40"))) << accepted
                                       << u"A video1 -1..-1 d0"_s << qint64(0);
        QTest::newRow("video before audio, empty tracks counted")
            << xmeml(rate30() + "<media><audio><track>" + clipItem("S", "0", "10") +
                     "</track></audio><video><track/><track>" + clipItem("P", "5", "15") +
                     "<filter/></track></video></media>")
            << accepted << u"P video2 5..15 d10 | S audio1 0..10 d10"_s << qint64(15);
        QTest::newRow("clip names")
            << xmeml(rate30() +
                     videoTrack(clipItem("C:\\Media\\Interview 01.mov", "0", "1") +
                                "<clipitem><start>1</start><end>2</end></clipitem>" +
                                clipItem("Two&#10;Lines", "2", "3") + clipItem(repeated("n", 300), "3", "4")))
            << accepted
            << u"Interview 01.mov video1 0..1 d1 | XML video1 1..2 d1 | TwoLines video1 2..3 d1 | "_s +
                   QString(240, u'n') + u" video1 3..4 d1"_s
            << qint64(4);
        QTest::newRow("sequence inside a clip item is not a candidate")
            << xmeml(rate30() + videoTrack("<clipitem><name>N</name><start>0</start><end>5</end>"
                                           "<sequence/></clipitem>"))
            << accepted << u"N video1 0..5 d5"_s << qint64(5);

        const auto refused = [](const char *name, const QByteArray &bytes, Failure failure) {
            QTest::newRow(name) << bytes << int(failure) << QString() << qint64(0);
        };
        refused("two sequences",
                "<xmeml><sequence>" + rate30() + "</sequence><sequence>" + rate30() + "</sequence></xmeml>",
                Failure::ambiguous);
        refused("no sequence", "<xmeml><project/></xmeml>", Failure::ambiguous);
        refused("another root", "<timeline><sequence/></timeline>", Failure::malformed);
        refused("no rate", xmeml(oneClip), Failure::malformed);
        refused("no timebase", xmeml("<rate/>" + oneClip), Failure::malformed);
        refused("two rates", xmeml(rate30() + rate30()), Failure::ambiguous);
        refused("empty timebase", xmeml("<rate><timebase/></rate>"), Failure::invalidTime);
        refused("timebase 0", xmeml("<rate><timebase>0</timebase></rate>"), Failure::invalidTime);
        refused("timebase 1001", xmeml("<rate><timebase>1001</timebase></rate>"), Failure::invalidTime);
        refused("ntsc neither true nor false", xmeml(rate30("yes")), Failure::invalidTime);
        refused("clip without end", xmeml(rate30() + videoTrack("<clipitem><start>0</start></clipitem>")),
                Failure::malformed);
        refused("start equal to end", xmeml(rate30() + videoTrack(clipItem("A", "30", "30"))),
                Failure::invalidTime);
        refused("frame count with a space", xmeml(rate30() + videoTrack(clipItem("A", "0", "3 0"))),
                Failure::invalidTime);
        refused("frame count over 10^12", xmeml(rate30() + videoTrack(clipItem("A", "0", "1000000000001"))),
                Failure::invalidTime);
        refused("duration over 10^9 seconds", xmeml(rate30() + "<duration>999999999999</duration>"),
                Failure::invalidTime);
        refused(
            "two names on a clip",
            xmeml(rate30() + videoTrack("<clipitem><name>a</name><name>b</name><start>0</start><end>1</end>"
                                        "</clipitem>")),
            Failure::ambiguous);
    }

    void readsXMEML()
    {
        QFETCH(QByteArray, bytes);
        const auto response = parse(bytes);
        QTEST(outcomeOf(response), "outcome");
        if (!response)
            return;
        QCOMPARE(response->dialect, u"xmeml"_s);
        QTEST(clipSummary(*response), "clips");
        QTEST(response->durationFrames, "durationFrames");
    }

    void readsXMEMLRate()
    {
        const auto response =
            parse(xmeml("<name>Main Edit</name>" + rate30("true") + "<duration>300</duration>"));
        QVERIFY(response);
        QCOMPARE(response->sequenceName.value_or(QString()), u"Main Edit"_s);
        QCOMPARE(response->timebase, qint64(30));
        QVERIFY(response->ntsc);
        QCOMPARE(*response->fps, 30 * 0.999000999000999);
        QCOMPARE(response->durationSeconds, 300 / (30 * 0.999000999000999));

        const auto unnamed = parse(xmeml("<rate><timebase>25</timebase></rate>"));
        QVERIFY(unnamed);
        QCOMPARE(unnamed->sequenceName.value_or(QString()), u"XML"_s);
        QVERIFY(!unnamed->ntsc);
        QCOMPARE(*unnamed->fps, 25.0);
    }

    void readsFCPXMLRate_data()
    {
        QTest::addColumn<QByteArray>("frameDuration");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<double>("fps");
        QTest::addColumn<qint64>("timebase");
        QTest::addColumn<bool>("ntsc");
        QTest::newRow("29.97") << QByteArray("1001/30000s") << accepted << 30000.0 / 1001 << qint64(30)
                               << true;
        QTest::newRow("25") << QByteArray("100/2500s") << accepted << 25.0 << qint64(25) << false;
        QTest::newRow("exponent notation") << QByteArray("4e-2s") << accepted << 25.0 << qint64(25) << false;
        QTest::newRow("above 1000") << QByteArray("1/1001s") << int(Failure::invalidTime) << 0.0 << qint64(0)
                                    << false;
        QTest::newRow("below 1") << QByteArray("2s") << int(Failure::invalidTime) << 0.0 << qint64(0)
                                 << false;
        QTest::newRow("zero denominator")
            << QByteArray("1/0s") << int(Failure::invalidTime) << 0.0 << qint64(0) << false;
        QTest::newRow("no unit") << QByteArray("1/25") << int(Failure::invalidTime) << 0.0 << qint64(0)
                                 << false;
        QTest::newRow("three pieces")
            << QByteArray("1/5/5s") << int(Failure::invalidTime) << 0.0 << qint64(0) << false;
        QTest::newRow("trailing garbage")
            << QByteArray("1/25xs") << int(Failure::invalidTime) << 0.0 << qint64(0) << false;
        QTest::newRow("infinity") << QByteArray("1/infs") << int(Failure::invalidTime) << 0.0 << qint64(0)
                                  << false;
    }

    void readsFCPXMLRate()
    {
        QFETCH(QByteArray, frameDuration);
        const auto response = parse(fcpxml("<gap duration=\"1s\"/>", frameDuration));
        QTEST(outcomeOf(response), "outcome");
        if (!response)
            return;
        QFETCH(double, fps);
        QVERIFY(std::abs(*response->fps - fps) < 1e-9);
        QTEST(response->timebase, "timebase");
        QTEST(response->ntsc, "ntsc");
    }

    void readsFCPXML_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("clips");
        QTest::addColumn<qint64>("durationFrames");

        QTest::newRow("spine with a marker and a gap")
            << fcpxml("<asset-clip ref=\"a1\" duration=\"2s\"/><marker start=\"1s\"/><gap duration=\"1s\"/>"
                      "<clip name=\"Named\" duration=\"1s\"/>")
            << accepted << u"Picture.mov video1 0..50 d50 | Named video1 75..100 d25"_s << qint64(100);
        QTest::newRow("connected clips above, below and on a gap")
            << fcpxml(
                   "<asset-clip ref=\"a1\" duration=\"4s\" start=\"10s\">"
                   "<asset-clip ref=\"a1\" lane=\"1\" offset=\"12s\" duration=\"1s\"/>"
                   "<asset-clip ref=\"a2\" lane=\"-1\" offset=\"10s\" duration=\"1s\"/>"
                   "<asset-clip ref=\"a1\" offset=\"10s\" duration=\"1s\"/></asset-clip>"
                   "<gap duration=\"2s\"><audio ref=\"a2\" lane=\"-2\" offset=\"0s\" duration=\"1s\"/></gap>")
            << accepted
            << u"Picture.mov video1 0..100 d100 | Picture.mov video2 50..75 d25 | Sound.wav audio1 0..25 d25 "
               u"| "
               "Sound.wav audio2 100..125 d25"_s
            << qint64(150);
        QTest::newRow("audio asset on the spine")
            << fcpxml("<asset-clip ref=\"a2\" duration=\"1s\"/>") << accepted
            << u"Sound.wav audio1 0..25 d25"_s << qint64(25);
        QTest::newRow("connected item of its connected item")
            << fcpxml("<clip name=\"P\" duration=\"4s\"><clip name=\"C\" lane=\"2\" offset=\"1s\" "
                      "duration=\"2s\">"
                      "<clip name=\"G\" lane=\"1\" offset=\"1s\" duration=\"1s\"/></clip></clip>")
            << accepted << u"P video1 0..100 d100 | C video3 25..75 d50 | G video2 50..75 d25"_s
            << qint64(100);
        // The editor shows and plays an audition's active pick, its first clip, where the audition
        // stands; the alternatives neither take a place nor move the position.
        QTest::newRow("audition on the spine")
            << fcpxml("<clip name=\"A\" duration=\"1s\"/><audition offset=\"1s\">"
                      "<clip name=\"Pick\" offset=\"1s\" duration=\"2s\"/>"
                      "<clip name=\"Other\" offset=\"1s\" duration=\"5s\"/></audition>"
                      "<clip name=\"B\" duration=\"1s\"/>")
            << accepted << u"A video1 0..25 d25 | Pick video1 25..75 d50 | B video1 75..100 d25"_s
            << qint64(100);
        QTest::newRow("connected audition")
            << fcpxml(
                   "<clip name=\"A\" duration=\"4s\" start=\"10s\"><audition lane=\"-1\" offset=\"11s\">"
                   "<asset-clip ref=\"a2\" name=\"Pick\" offset=\"11s\" duration=\"1s\"/>"
                   "<asset-clip ref=\"a2\" name=\"Other\" offset=\"11s\" duration=\"3s\"/></audition></clip>")
            << accepted << u"A video1 0..100 d100 | Pick audio1 25..50 d25"_s << qint64(100);
        // A time map changes what a clip plays, not where it stands.
        QTest::newRow("retimed clip")
            << fcpxml("<clip name=\"Slow\" duration=\"1s\"><timeMap><timept time=\"0s\" value=\"0s\"/>"
                      "<timept time=\"2s\" value=\"1s\"/></timeMap></clip>")
            << accepted << u"Slow video1 0..25 d25"_s << qint64(25);
        // A split edit on one clip: its picture where it stands, its sound apart from it, running on
        // under the next picture (an L-cut) or starting under the one before (a J-cut).
        QTest::newRow("split edits")
            << fcpxml(
                   "<asset-clip ref=\"a1\" name=\"L\" duration=\"4s\" start=\"10s\" audioDuration=\"5s\"/>"
                   "<asset-clip ref=\"a1\" name=\"J\" duration=\"4s\" start=\"20s\" audioStart=\"19s\" "
                   "audioDuration=\"5s\"/>"
                   "<clip name=\"Late\" duration=\"2s\" start=\"1s\" audioStart=\"2s\" audioDuration=\"1s\">"
                   "<video ref=\"a1\" offset=\"0s\" start=\"0s\" duration=\"9s\"/></clip>"
                   "<asset-clip ref=\"a1\" name=\"Whole\" duration=\"1s\" audioStart=\"0s\" "
                   "audioDuration=\"1s\"/>")
            << accepted
            << u"L video1 0..100 d100 | L audio1 0..125 d125 | J video1 100..200 d100 | J audio1 75..200 "
               u"d125 | "
               u"Late video1 200..250 d50 | Late audio1 225..250 d25 | Whole video1 250..275 d25"_s
            << qint64(275);
        QTest::newRow("declared duration shorter than the spine")
            << fcpxml("<clip name=\"A\" duration=\"2s\"/>", "100/2500s", " name=\"Cut\"", " duration=\"1s\"")
            << accepted << u"A video1 0..50 d50"_s << qint64(50);
        QTest::newRow("declared duration longer than the spine")
            << fcpxml("<clip name=\"A\" duration=\"2s\"/>", "100/2500s", " name=\"Cut\"", " duration=\"3s\"")
            << accepted << u"A video1 0..50 d50"_s << qint64(75);
        QTest::newRow("compound sequence in the resources is not a candidate")
            << QByteArray("<fcpxml><resources><format id=\"r1\" frameDuration=\"1/25s\"/><media id=\"m\">"
                          "<sequence format=\"r1\"><spine/></sequence></media></resources>"
                          "<project><sequence format=\"r1\"><spine/></sequence></project></fcpxml>")
            << accepted << QString() << qint64(0);

        const auto refused = [](const char *name, const QByteArray &bytes, Failure failure) {
            QTest::newRow(name) << bytes << int(failure) << QString() << qint64(0);
        };
        refused("two projects",
                "<fcpxml><project><sequence/></project><project><sequence/></project></fcpxml>",
                Failure::ambiguous);
        refused("two sequences in a project", "<fcpxml><project><sequence/><sequence/></project></fcpxml>",
                Failure::ambiguous);
        refused("no format", "<fcpxml><project><sequence><spine/></sequence></project></fcpxml>",
                Failure::invalidTime);
        refused("duplicate asset id",
                "<fcpxml><resources><asset id=\"a\"/><media id=\"a\"/></resources>"
                "<project><sequence/></project></fcpxml>",
                Failure::ambiguous);
        refused("no spine",
                "<fcpxml><resources><format id=\"r1\" frameDuration=\"1/25s\"/></resources>"
                "<project><sequence format=\"r1\"/></project></fcpxml>",
                Failure::malformed);
        refused("transition on the spine", fcpxml("<clip duration=\"1s\"/><transition duration=\"1s\"/>"),
                Failure::ambiguous);
        refused("title on the spine", fcpxml("<title duration=\"1s\"/>"), Failure::ambiguous);
        refused("unknown item with a duration", fcpxml("<wipe duration=\"1s\"/>"), Failure::ambiguous);
        refused("spine clip on a lane", fcpxml("<clip lane=\"1\" duration=\"1s\"/>"), Failure::ambiguous);
        refused("audition without a clip", fcpxml("<audition offset=\"0s\"/>"), Failure::ambiguous);
        refused("audition on a lane of the spine",
                fcpxml("<audition lane=\"1\" offset=\"0s\"><clip duration=\"1s\"/></audition>"),
                Failure::ambiguous);
        refused("secondary storyline", fcpxml("<clip duration=\"1s\"><spine lane=\"1\"/></clip>"),
                Failure::ambiguous);
        refused("connected lane 0",
                fcpxml("<clip duration=\"1s\"><clip lane=\"0\" offset=\"0s\" duration=\"1s\"/>"
                       "</clip>"),
                Failure::ambiguous);
        refused("connected lane 1001",
                fcpxml("<clip duration=\"1s\"><clip lane=\"1001\" offset=\"0s\" duration=\"1s\"/></clip>"),
                Failure::ambiguous);
        refused("connected clip without offset",
                fcpxml("<clip duration=\"1s\"><clip lane=\"1\" duration=\"1s\"/>"
                       "</clip>"),
                Failure::ambiguous);
        refused(
            "connected clip before the sequence start",
            fcpxml(
                "<clip duration=\"1s\" start=\"5s\"><clip lane=\"1\" offset=\"4s\" duration=\"1s\"/></clip>"),
            Failure::invalidTime);
        refused("item without duration", fcpxml("<clip/>"), Failure::invalidTime);
        refused("split edit without sound", fcpxml("<clip duration=\"1s\" audioDuration=\"0s\"/>"),
                Failure::invalidTime);
        refused("split edit with an unreadable sound start",
                fcpxml("<clip duration=\"1s\" audioStart=\"soon\"/>"), Failure::invalidTime);
        refused("zero duration", fcpxml("<clip duration=\"0s\"/>"), Failure::invalidTime);
        refused("shorter than half a frame", fcpxml("<clip duration=\"1/100s\"/>"), Failure::invalidTime);
        refused("negative declared duration", fcpxml("", "100/2500s", "", " duration=\"-1s\""),
                Failure::invalidTime);
        refused("time text over 80 characters", fcpxml("<clip duration=\"" + repeated("0", 80) + "1s\"/>"),
                Failure::invalidTime);
        refused("end beyond 10^9 seconds", fcpxml("<clip duration=\"1000000001s\"/>"), Failure::invalidTime);
    }

    void readsFCPXML()
    {
        QFETCH(QByteArray, bytes);
        const auto response = parse(bytes);
        QTEST(outcomeOf(response), "outcome");
        if (!response)
            return;
        QCOMPARE(response->dialect, u"fcpxml"_s);
        QTEST(clipSummary(*response), "clips");
        QTEST(response->durationFrames, "durationFrames");
    }

    void drawsWhatTheEditorPlays_data()
    {
        QTest::addColumn<test::EditorPlays>("plays");
        for (const test::EditorPlays &plays : test::editorPlays())
            QTest::newRow(qPrintable(plays.fixture)) << plays;
    }

    // The small timelines of every structure: one item for each clip the editor shows or sounds,
    // at the sequence's rate and length.
    void drawsWhatTheEditorPlays()
    {
        QFETCH(test::EditorPlays, plays);
        QFile file(test::editorPlaysDocumentPath(plays));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray document = file.readAll();
        const auto response = parse(document);
        if (!plays.drawn) {
            QCOMPARE(outcomeOf(response), int(Failure::ambiguous));
            const auto start = MaterialsLocalXMLOverviewParser::parseSequenceStart(document);
            // Of a document with several sequences not even the start is taken: it may be another's.
            if (plays.oneOfSeveral) {
                QCOMPARE(outcomeOf(start), int(Failure::ambiguous));
                return;
            }
            QVERIFY(start);
            QCOMPARE(start->timebase, qint64(plays.timebase));
            QCOMPARE(start->ntsc, plays.ntsc);
            return;
        }
        QVERIFY2(response, qPrintable(u"refused: %1"_s.arg(outcomeOf(response))));
        QCOMPARE(response->sequenceName.value_or(QString()), plays.sequenceName);
        QCOMPARE(response->timebase, qint64(plays.timebase));
        QCOMPARE(response->ntsc, plays.ntsc);
        QCOMPARE(response->durationFrames, plays.durationFrames());
        QCOMPARE(response->clips.size(), qsizetype(plays.items));
        for (const TimelinePreviewClip &clip : response->clips)
            QVERIFY2(clip.endFrames <= response->durationFrames, qPrintable(clip.name));
    }

    // What the editor set for each clip's sound: the roles it plays, the one channel of its medium,
    // and what is switched off (an XMEML track or clip, a channel source, a role a sync clip or a
    // compound switches off, a picture clip whose sound is off).
    void readsRolesChannelsAndWhatIsOff_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("clips");
        QTest::addColumn<QStringList>("musicTracks");

        QTest::newRow("XMEML two-system interview")
            << u"client-two-system.xml"_s
            << QStringList{u"Camera video1"_s, u"Recorder audio1 ch1"_s, u"Recorder audio2 ch2"_s,
                           u"Camera audio3 ch1 off"_s}
            << QStringList{};
        QTest::newRow("FCPXML sync clip with split channels and a bed")
            << u"client-two-system.fcpxml"_s
            << QStringList{u"Interview take video1 [dialogue.camera] sound-off"_s,
                           u"recorder audio1 [1: dialogue.interviewer, 2: dialogue.guest]"_s,
                           u"Bed audio2 [music]"_s}
            << QStringList{u"A2"_s};
        // The usual sync clip: the recorder synced under the camera's clip, as long as the camera's
        // clip and seen only while the sync clip plays, its channels in two roles, one of them off.
        QTest::newRow("FCPXML recorder synced under its camera")
            << u"two-system.fcpxml"_s << QStringList{u"Question video1 [dialogue.camera] sound-off"_s,
                                                     u"Lav audio1 [1: dialogue.interviewer] ch1"_s,
                                                     u"Answer video1 [dialogue.camera] sound-off"_s,
                                                     u"Lav audio1 [2: dialogue.guest] ch2"_s,
                                                     u"Follow-up video1 [dialogue.camera] sound-off"_s,
                                                     u"Lav audio1 [2: dialogue.guest] ch2"_s}
            << QStringList{};
        // A 5.1 sting under an interview's opening: a clip of the music role in FCPXML; in XMEML,
        // which names no roles, six mono items of a surround file without picture, on their own
        // tracks, whose name says nothing of music.
        QTest::newRow("FCPXML 5.1 sting of the music role")
            << u"sting-surround-under-interview-25.fcpxml"_s
            << QStringList{u"Sting 5.1 audio1 [music]"_s, u"Interview, first answer video1 [dialogue]"_s,
                           u"Interview, second answer video1 [dialogue]"_s}
            << QStringList{u"A1"_s};
        QStringList stingItems{u"Interview, first answer video1"_s, u"Interview, second answer video1"_s,
                               u"Interview, first answer audio1 ch1"_s,
                               u"Interview, second answer audio1 ch1"_s};
        for (int speaker = 1; speaker <= 6; ++speaker)
            stingItems.append(u"Sting 5.1 audio%1 ch%2"_s.arg(speaker + 1).arg(speaker));
        QTest::newRow("XMEML 5.1 sting as six mono items")
            << u"sting-surround-under-interview-25.xml"_s << stingItems
            << QStringList{u"A2"_s, u"A3"_s, u"A4"_s, u"A5"_s, u"A6"_s, u"A7"_s};
        // Split edits: each camera's sound drawn apart from its picture, with what it sounds; the
        // recorder synced under a sync clip's camera from where the sync clip's sound starts.
        QTest::newRow("FCPXML split edits")
            << u"split-edits-timecode.fcpxml"_s
            << QStringList{u"Cam A video1"_s,
                           u"Cam A audio1"_s,
                           u"Cam B video1"_s,
                           u"Cam B audio1"_s,
                           u"Synced take video1 [dialogue.camera] sound-off"_s,
                           u"Recorder audio1 [dialogue.lav]"_s,
                           u"Cam A again video1"_s}
            << QStringList{};
        // A multicam clip shows its picture angle and sounds its sound angle beneath it, as the
        // XMEML of the cut has its recorder's channel on an audio track; a clip slowed by its time
        // map plays at its speed.
        QTest::newRow("FCPXML multicam of two cameras over a recorder's second channel")
            << u"../overview/multicam-midnight-2398.fcpxml"_s
            << QStringList{u"Night Interview video1 angle Cam A"_s,
                           u"Night Interview audio1 [dialogue.guest] ch2 angle Recorder"_s,
                           u"Night Interview video1 angle Cam B"_s,
                           u"Night Interview audio1 [dialogue.guest] ch2 angle Recorder"_s,
                           u"Cam A close video1 [dialogue]"_s}
            << QStringList{};
        // A compound sounds the roles of its storyline, and the recorder connected beneath its
        // camera in there is drawn beneath it where the compound plays it.
        QTest::newRow("FCPXML compound holding a camera and its recorder")
            << u"../overview/compound-sound-25p.fcpxml"_s
            << QStringList{u"Interview compound video1 [dialogue.camera]"_s,
                           u"Recorder audio1 [dialogue.lav]"_s, u"Camera video1 [dialogue.camera]"_s}
            << QStringList{};
        QTest::newRow("XMEML clip items slowed and sped")
            << u"../overview/retimed-50-200-2398.xml"_s
            << QStringList{u"Camera video1 speed 0.5"_s, u"Camera video1 speed 2"_s,
                           u"Recorder audio1 ch1 speed 0.5"_s, u"Recorder audio1 ch1 speed 2"_s}
            << QStringList{};
        // A camera's first channel switched off and its second on a subrole; a sync clip's recorder
        // kept on its second and fourth of four channels, the camera's sound off; multicam clips.
        QTest::newRow("FCPXML channels switched off in a clip and a sync clip")
            << u"harbour-df-multicam.fcpxml"_s
            << QStringList{u"A001_C004_1207QX video1 [2: dialogue.Boom]"_s,
                           u"A001_C007_1207RB - Synchronized Clip video1 [dialogue.dialogue-1] sound-off"_s,
                           u"ZOOM0007 audio1 [2: dialogue.Boom, 4: dialogue.Lav 2]"_s,
                           u"Причал мультикам video1 angle CAM B"_s,
                           u"Причал мультикам audio1 [dialogue] angle CAM C"_s,
                           u"Причал мультикам video1 angle CAM C"_s,
                           u"Причал мультикам audio1 [dialogue] angle CAM B"_s,
                           u"A001_C004_1207QX video1 [2: dialogue.Boom]"_s}
            << QStringList{};
        // A sync clip whose camera's role is switched off over a recorder on a role of its own, a
        // compound used once more for its sound alone beneath a slowed camera, room tone on effects.
        QTest::newRow("FCPXML documentary cut")
            << u"factory-shift-25p.fcpxml"_s
            << QStringList{u"A001_C014 - Synchronized Clip video1 [dialogue.dialogue-1] sound-off"_s,
                           u"ZOOM0042 audio1 [dialogue.dialogue-2]"_s,
                           u"Petrov Interview video1 [dialogue]"_s,
                           u"B017_C003 video1 [dialogue] speed 0.5"_s,
                           u"Petrov Interview audio1 [dialogue]"_s,
                           u"Atmo_Halle audio1 [effects]"_s,
                           u"A001_C014 video1 [dialogue]"_s}
            << QStringList{};
        QTest::newRow("FCPXML muted roles")
            << u"muted-roles.fcpxml"_s
            << QStringList{u"Synced take video1 [dialogue.camera] sound-off"_s,
                           u"Boom audio1 [dialogue.boom] ch1"_s,
                           u"Synced lavaliers video1"_s,
                           u"Lavaliers audio1 [dialogue.lav-a] ch1"_s,
                           u"Camera, muted video1 [dialogue] sound-off"_s,
                           u"Boom with a cough audio1 [dialogue] ch1"_s,
                           u"Scene without its score video1 [music] sound-off"_s,
                           u"Boom in the scene audio1 [dialogue]"_s,
                           u"Score audio1 [music.score] off"_s,
                           u"Muted angle video1 angle Camera"_s,
                           u"Muted angle audio1 [dialogue.dialogue-1] off angle Boom"_s,
                           u"Scene picture video1"_s,
                           u"Scene sound audio1 [dialogue]"_s,
                           u"Room, switched off video1 [dialogue] sound-off"_s}
            << QStringList{};
        // An interview layered with titles, captions, a placeholder and a photo: the gong under the
        // opening title on the first audio track, each answer's camera on the first video track with
        // its sound off and the lavalier beneath, the placeholder between the answers on the first,
        // the photo over the second answer on the second; titles and captions are not drawn.
        QTest::newRow("FCPXML interview under titles, captions, a placeholder and a photo")
            << u"freshcaptions-1_13-lower-thirds-captions-placeholder-photo-25p.fcpxml"_s
            << QStringList{u"Гонг — удар audio1 [effects.Гонг]"_s,
                           u"Ирина — ответ 1 video1 [dialogue.Камера] sound-off"_s,
                           u"LAV_0311_T03 audio1 [dialogue.Петличка]"_s,
                           u"Заглушка — архивная карта video1"_s,
                           u"Пётр — ответ 2 video1 [dialogue.Камера] sound-off"_s,
                           u"Мост, 1987 — фото video2"_s,
                           u"LAV_0311_T03 audio1 [dialogue.Петличка]"_s,
                           u"Ирина — финал video1 [dialogue.Камера] sound-off"_s,
                           u"LAV_0311_T03 audio1 [dialogue.Петличка]"_s}
            << QStringList{};
        // An export from Windows (a byte-order mark, CRLF line ends): the recorder's channels 1 and
        // 3 on a track each, the music's two sides on two more, the take switched off drawn off on
        // both its tracks.
        QTest::newRow("XMEML from Windows, a recorder's two channels and stereo music")
            << u"freshxmother-xmeml4-windows-2997ndf-interview.xml"_s
            << QStringList{u"Ксения — вступление video1"_s,
                           u"Ксения — склад video1"_s,
                           u"Ксения — финал video1"_s,
                           u"C0043.MP4 video2 off"_s,
                           u"DJI_0153.MP4 video2"_s,
                           u"240314_003.WAV audio1 ch1"_s,
                           u"240314_003.WAV audio1 ch1"_s,
                           u"240314_003.WAV audio1 ch1"_s,
                           u"240314_003.WAV audio2 ch3"_s,
                           u"240314_003.WAV audio2 ch3"_s,
                           u"240314_003.WAV audio2 ch3"_s,
                           u"Тихая гавань (инструментал).wav audio3 ch1"_s,
                           u"Тихая гавань (инструментал).wav audio4 ch2"_s,
                           u"C0043.MP4 audio5 ch1 off"_s}
            << QStringList{};
        // Auditions draw their picks alone, on the spine, connected and inside a compound; a
        // disabled clip connected to a multicam clip is drawn off, and so is the recorder of a
        // sync clip that switches both its roles off, while its picture plays.
        QTest::newRow("FCPXML auditions, a disabled clip and roles switched off")
            << u"freshaudition-1_11-interview-auditions-multicam-compound-25p.fcpxml"_s
            << QStringList{u"Кравченко — вступление video1 [dialogue.Камера] sound-off"_s,
                           u"T007_0521 audio1 [dialogue.Рекордер]"_s,
                           u"Кравченко — «смена» (Б) video1 [dialogue]"_s,
                           u"Фон — цех audio1 [effects]"_s,
                           u"Кравченко — о заводе video1 angle Камера Б"_s,
                           u"Кравченко — о заводе audio1 [dialogue] angle Рекордер"_s,
                           u"Станок — лишний план video2 [effects] off"_s,
                           u"Цех — перебивки video1 [effects]"_s,
                           u"Слушает — реакция video1 [dialogue.Камера] sound-off"_s,
                           u"T007_0521 audio1 [dialogue.Рекордер] off"_s,
                           u"Кравченко — финал video1 [dialogue.Камера] sound-off"_s,
                           u"T007_0521 audio1 [dialogue.Рекордер]"_s}
            << QStringList{};
        // The same edit in XMEML: the alternates switched off on tracks of their own, the disabled
        // B-roll on tracks switched off, all drawn off; the locked room-tone tracks play.
        const QStringList alternates{u"Дубль 6 — «тише» & \"без паузы\""_s, u"Кравченко — «смена» (А)"_s,
                                     u"Станок — общий"_s};
        const QStringList played{u"Кравченко — вступление"_s, u"Кравченко — «смена» (Б)"_s,
                                 u"Кравченко — о заводе"_s,   u"Станок — крупно"_s,
                                 u"Цех — общий план"_s,       u"Слушает — реакция"_s,
                                 u"Кравченко — финал"_s};
        QStringList xmemlClips;
        for (const QString &name : played)
            xmemlClips.append(name + u" video1"_s);
        for (const QString &name : alternates)
            xmemlClips.append(name + u" video2 off"_s);
        xmemlClips.append(u"Станок — лишний план video3 off"_s);
        for (const int channel : {1, 2})
            for (const QString &name : played)
                if (name != u"Слушает — реакция"_s)
                    xmemlClips.append(u"%1 audio%2 ch%2"_s.arg(name).arg(channel));
        xmemlClips += {u"Фон — цех audio3 ch1"_s, u"Фон — цех audio4 ch2"_s};
        for (const int channel : {1, 2})
            for (const QString &name : alternates + QStringList{u"Тема — «Завод» v2"_s})
                xmemlClips.append(u"%1 audio%2 ch%3 off"_s.arg(name).arg(channel + 4).arg(channel));
        xmemlClips += {u"Станок — лишний план audio7 ch1 off"_s, u"Станок — лишний план audio8 ch2 off"_s};
        QTest::newRow("XMEML alternates switched off, a locked track and tracks switched off")
            << u"freshaudition-xmeml5-interview-alternates-locked-muted-tracks-25.xml"_s << xmemlClips
            << QStringList{};
    }
    void readsRolesChannelsAndWhatIsOff()
    {
        QFETCH(QString, fixture);
        QFile file(test::fixturePath(u"timelines/structures/"_s + fixture));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const auto response = parse(bytes);
        QVERIFY2(response, qPrintable(u"refused: %1"_s.arg(outcomeOf(response))));
        QStringList clips;
        for (const TimelinePreviewClip &clip : response->clips) {
            QString line = u"%1 %2%3"_s.arg(clip.name, clip.trackType).arg(clip.trackIndex);
            if (clip.role)
                line += u" ["_s + *clip.role + u']';
            if (clip.sourceTrackIndex)
                line += u" ch"_s + QString::number(*clip.sourceTrackIndex);
            if (!clip.enabled.value_or(true))
                line += u" off"_s;
            if (!clip.soundEnabled.value_or(true))
                line += u" sound-off"_s;
            if (clip.angle)
                line += u" angle "_s + *clip.angle;
            if (clip.speed)
                line += u" speed "_s + QString::number(*clip.speed);
            clips.append(line);
        }
        QTEST(clips, "clips");
        QTEST(musicBedTracks(*response, bytes), "musicTracks");
    }

    // A recorder written as a mono file a channel, the sound angle of a multicam whose clip lays
    // the four files on four tracks, each its file's channel 1: the first answer sounds the
    // angle's track 1, the second its track 2, each its own lavalier's file.
    void aMulticamSoundsTheMonoFileOnTheTrackItNames()
    {
        QFile file(test::fixturePath(u"timelines/sound-layouts/recorder-mono-files-multicam-25.xml"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto response = parse(file.readAll());
        QVERIFY2(response, qPrintable(u"refused: %1"_s.arg(outcomeOf(response))));
        QStringList heard;
        for (const TimelinePreviewClip &clip : response->clips)
            if (clip.trackType == u"audio"_s)
                heard.append(u"%1..%2 %3 angle %4"_s.arg(clip.startFrames)
                                 .arg(clip.endFrames)
                                 .arg(clip.sourceName.value_or(QString()), clip.angle.value_or(QString())));
        QCOMPARE(heard, (QStringList{u"0..250 T03_1_Lav-1.wav angle Recorder T03"_s,
                                     u"250..500 T03_2_Lav-2.wav angle Recorder T03"_s}));
    }

    // XMEML names no roles: a sound clip item is the editor's music where a word of its name says
    // so, in English or Russian, and not where one only begins like it.
    void xmemlClipNamesSayMusic_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("music");
        QTest::newRow("music bed") << u"Music bed"_s << true;
        QTest::newRow("a bed alone") << u"Bed"_s << true;
        QTest::newRow("a file of music") << u"music.wav"_s << true;
        QTest::newRow("musical, in capitals") << u"MUSICAL STING"_s << true;
        QTest::newRow("Russian music") << u"Музыка фон, Утро"_s << true;
        QTest::newRow("Russian bed") << u"Подложка — цех"_s << true;
        QTest::newRow("a bedroom") << u"Bedroom talk"_s << false;
        QTest::newRow("a word that holds music") << u"Amusing story"_s << false;
        QTest::newRow("a musician's interview") << u"Musician interview"_s << false;
        QTest::newRow("a Russian musician") << u"Интервью, музыканты"_s << false;
        QTest::newRow("a voice") << u"Host asks"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void xmemlClipNamesSayMusic()
    {
        QFETCH(QString, name);
        QFETCH(bool, music);
        QCOMPARE(xmemlClipNamesMusic(name), music);
    }

    // Nor by its name alone: a sound clip item of a surround file without picture is music, the
    // speakers of its layout said by the file's layout or its channels' labels, or by a file of many
    // channels that no recording stamped with its timecode, where a recorder's discrete or timecoded
    // channels, a camera's surround sound and a name that only sounds like a cue are not.
    void xmemlSurroundSoundIsMusic_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<XmemlFileSound>("file");
        QTest::addColumn<int>("surround");
        QTest::addColumn<bool>("music");
        using Stream = XmemlFileSound::Stream;
        const auto described = [](bool picture, QList<Stream> streams, bool timecode = false,
                                  QString name = {}) {
            XmemlFileSound file;
            file.picture = picture;
            file.streams = std::move(streams);
            file.timecode = timecode;
            file.name = std::move(name);
            return file;
        };
        const QStringList speakers{u"left"_s, u"right"_s,         u"center"_s,
                                   u"LFE"_s,  u"Left Surround"_s, u"right-surround"_s};
        const QStringList discrete(6, u"discrete"_s);
        QTest::newRow("a 5.1 sting by its layout")
            << u"Sting 5.1"_s << described(false, {Stream{6, u"5.1"_s, {}}}) << 6 << true;
        QTest::newRow("a 7.1 score by its speakers' labels")
            << u"Cue 3"_s << described(false, {Stream{8, {}, speakers + QStringList{u"a"_s, u"b"_s}}}) << 8
            << true;
        QTest::newRow("a layout said in words")
            << u"Theme"_s << described(false, {Stream{6, u"Surround"_s, {}}}) << 6 << true;
        QTest::newRow("a recorder's six discrete channels")
            << u"Panel lavs"_s << described(false, {Stream{6, {}, discrete}}) << 0 << false;
        QTest::newRow("a recorder's six channels, stamped with its timecode")
            << u"Sting 5.1"_s << described(false, {Stream{6, {}, {}}}, true, u"Lavs 5.1.wav"_s) << 0 << false;
        QTest::newRow("six channels named for their layout, neither labelled nor timecoded")
            << u"Sting 5.1"_s << described(false, {Stream{6, {}, {}}}, false, u"Panel sting 5.1.wav"_s) << 6
            << true;
        QTest::newRow("a clip item named for the layout of a file named for none")
            << u"Sting 5.1"_s << described(false, {Stream{6, {}, {}}}, false, u"ST_014.wav"_s) << 0 << true;
        QTest::newRow("a stadium's crowd in six channels, stamped with its timecode")
            << u"Стадион 5.1 толпа"_s
            << described(false, {Stream{6, {}, {}}}, true, u"Стадион 5.1 толпа.wav"_s) << 0 << false;
        QTest::newRow("four channels named for a layout")
            << u"Lavs"_s << described(false, {Stream{4, {}, {}}}, false, u"Lavs 5.1.wav"_s) << 0 << false;
        QTest::newRow("six channels that say no layout")
            << u"Room"_s << described(false, {Stream{6, {}, {}}}, false, u"250914_003.WAV"_s) << 0 << false;
        QTest::newRow("a camera's six channels named for a layout")
            << u"Interview 5.1"_s << described(true, {Stream{6, {}, {}}}, false, u"Interview 5.1.mov"_s) << 0
            << false;
        QTest::newRow("a camera's surround sound")
            << u"Interview wide"_s << described(true, {Stream{6, u"5.1"_s, speakers}}) << 6 << false;
        QTest::newRow("a stereo file")
            << u"Sting"_s << described(false, {Stream{2, u"stereo"_s, {u"left"_s, u"right"_s}}}) << 0
            << false;
        QTest::newRow("a 5.1 word over streams of their own")
            << u"Stems"_s << described(false, {Stream{6, u"5.1"_s, {}}, Stream{2, {}, {}}}) << 0 << false;
        QTest::newRow("an interview with a singer named Sting")
            << u"Sting interview"_s << described(false, {Stream{1, {}, {}}}) << 0 << false;
        QTest::newRow("a bed by its name, in mono")
            << u"Music bed"_s << described(false, {Stream{1, {}, {}}}) << 0 << true;
    }
    void xmemlSurroundSoundIsMusic()
    {
        QFETCH(QString, name);
        QFETCH(XmemlFileSound, file);
        QFETCH(int, surround);
        QFETCH(bool, music);
        QCOMPARE(xmemlSurroundChannels(file), surround);
        QCOMPARE(xmemlClipIsMusic(name, file), music);
    }

    void namesTheFCPXMLSequenceAfterItsProject()
    {
        const auto named = parse(fcpxml("", "100/2500s", " name=\"Events\\Director Cut\""));
        QVERIFY(named);
        QCOMPARE(named->sequenceName.value_or(QString()), u"Director Cut"_s);
        const auto unnamed = parse(fcpxml("", "100/2500s", ""));
        QVERIFY(unnamed);
        QCOMPARE(unnamed->sequenceName.value_or(QString()), u"XML"_s);
    }

    // The sequence's first timecode and where each clip starts in its medium, so the overview can
    // label the editor's own times; a start that cannot be read leaves it out, not the overview.
    void readsTheSequenceStartAndTheClipsSourcePoints_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<std::optional<qint64>>("startFrame");
        QTest::addColumn<std::optional<bool>>("dropFrame");
        QTest::addColumn<QList<qint64>>("inFrames");
        // How much of its medium each clip plays, where that is not as long as the clip lasts.
        QTest::addColumn<QList<qint64>>("takenFrames");

        const QByteArray timecode =
            "<timecode><rate><timebase>30</timebase></rate><string>01:00:00:00</string>"
            "<frame>108000</frame><displayformat>NDF</displayformat></timecode>";
        const QByteArray twoClips =
            "<media><audio><track>"
            "<clipitem><name>g</name><start>0</start><end>300</end><in>0</in></clipitem>"
            "<clipitem><name>g</name><start>540</start><end>720</end><in>300</in>"
            "</clipitem></track></audio></media>";
        QTest::newRow("xmeml at one hour")
            << xmeml(rate30() + twoClips + timecode) << std::optional<qint64>(108000) << std::optional(false)
            << QList<qint64>{0, 300} << QList<qint64>{};
        QTest::newRow("xmeml drop-frame")
            << xmeml(rate30("TRUE") + twoClips +
                     QByteArray(timecode).replace("108000", "107892").replace(">NDF<", ">DF<"))
            << std::optional<qint64>(107892) << std::optional(true) << QList<qint64>{0, 300}
            << QList<qint64>{};
        QTest::newRow("xmeml without a timecode")
            << xmeml(rate30() + twoClips) << std::optional<qint64>() << std::optional<bool>()
            << QList<qint64>{0, 300} << QList<qint64>{};
        QTest::newRow("xmeml unreadable frame")
            << xmeml(rate30() + twoClips + QByteArray(timecode).replace("108000", "soon"))
            << std::optional<qint64>() << std::optional<bool>() << QList<qint64>{0, 300} << QList<qint64>{};
        // An export from Windows, a byte-order mark and CRLF line ends, at 29.97 non-drop from
        // 00:59:58:00: every clip item from its own in point, the switched-off take's too.
        {
            QFile windows(test::fixturePath(
                u"timelines/structures/freshxmother-xmeml4-windows-2997ndf-interview.xml"_s));
            QVERIFY(windows.open(QIODevice::ReadOnly));
            QTest::newRow("xmeml from Windows across the hour")
                << windows.readAll() << std::optional<qint64>(107940) << std::optional(false)
                << QList<qint64>{1603, 3377, 5140, 734,  317, 1835, 3609,
                                 5372, 1835, 3609, 5372, 212, 212,  734}
                << QList<qint64>{};
        }

        const QByteArray spine = "<asset-clip ref=\"a2\" offset=\"3600s\" start=\"0s\" duration=\"10s\"/>"
                                 "<asset-clip ref=\"a2\" offset=\"3610s\" start=\"10s\" duration=\"6s\"/>";
        QTest::newRow("fcpxml at one hour")
            << fcpxml(spine, "1/30s", " name=\"Cut\"", " tcStart=\"3600s\" tcFormat=\"NDF\"")
            << std::optional<qint64>(108000) << std::optional(false) << QList<qint64>{0, 300}
            << QList<qint64>{};
        QTest::newRow("fcpxml drop-frame")
            << fcpxml(spine, "1001/30000s", " name=\"Cut\"", " tcStart=\"107999892/30000s\" tcFormat=\"DF\"")
            << std::optional<qint64>(107892) << std::optional(true) << QList<qint64>{0, 300}
            << QList<qint64>{};
        // A split edit's sound from its own point of the medium: before the picture's at a J-cut.
        QTest::newRow("fcpxml split edit")
            << fcpxml("<asset-clip ref=\"a1\" offset=\"3600s\" start=\"10s\" duration=\"4s\"/>"
                      "<asset-clip ref=\"a1\" offset=\"3604s\" start=\"20s\" duration=\"4s\" "
                      "audioStart=\"19s\" audioDuration=\"5s\"/>",
                      "1/30s", " name=\"Cut\"", " tcStart=\"3600s\"")
            << std::optional<qint64>(108000) << std::optional(false) << QList<qint64>{300, 600, 570}
            << QList<qint64>{};
        QTest::newRow("fcpxml without tcStart")
            << fcpxml(spine, "1/30s") << std::optional<qint64>() << std::optional<bool>()
            << QList<qint64>{0, 300} << QList<qint64>{};
        // A retimed clip starts where its time map takes its own start: a camera whose own time
        // starts at an hour slowed to half speed from its first frame, 40 s into the clip's time
        // (20 s of the camera), and a clip whose map only moves its time (at its medium's speed);
        // beyond a map's last point the clip plays on at that stretch's speed.
        const QByteArray timecoded = "<asset id=\"a1\" name=\"Picture.mov\" hasVideo=\"1\" start=\"3600s\"/>";
        QTest::newRow("fcpxml retimed")
            << QByteArray(fcpxml("<asset-clip ref=\"a1\" offset=\"0s\" start=\"3640s\" duration=\"4s\">"
                                 "<timeMap><timept time=\"3600s\" value=\"3600s\" interp=\"smooth2\"/>"
                                 "<timept time=\"3680s\" value=\"3640s\" interp=\"smooth2\"/></timeMap>"
                                 "</asset-clip>"
                                 "<asset-clip ref=\"a1\" offset=\"4s\" start=\"3700s\" duration=\"2s\">"
                                 "<timeMap><timept time=\"3600s\" value=\"3600s\" interp=\"smooth2\"/>"
                                 "<timept time=\"3680s\" value=\"3640s\" interp=\"smooth2\"/></timeMap>"
                                 "</asset-clip>"
                                 "<asset-clip ref=\"a1\" offset=\"6s\" start=\"10s\" duration=\"2s\">"
                                 "<timeMap><timept time=\"0s\" value=\"3605s\" interp=\"linear\"/>"
                                 "<timept time=\"20s\" value=\"3625s\" interp=\"linear\"/></timeMap>"
                                 "</asset-clip>",
                                 "1/30s", " name=\"Cut\"", " tcStart=\"0s\"")
                              .replace("<asset id=\"a1\" name=\"Picture.mov\" hasVideo=\"1\"/>", timecoded))
            << std::optional<qint64>(0) << std::optional(false) << QList<qint64>{600, 1500, 450}
            << QList<qint64>{60, 30, 60};
        // A sync clip shows its camera from the point of it the sync clip's own time reaches, the
        // camera laid at its own timecode inside it.
        QTest::newRow("fcpxml sync clip")
            << QByteArray(fcpxml("<sync-clip offset=\"0s\" start=\"3602s\" duration=\"4s\">"
                                 "<asset-clip ref=\"a1\" offset=\"3600s\" start=\"3600s\" duration=\"60s\"/>"
                                 "</sync-clip>",
                                 "1/30s", " name=\"Cut\"", " tcStart=\"0s\"")
                              .replace("<asset id=\"a1\" name=\"Picture.mov\" hasVideo=\"1\"/>", timecoded))
            << std::optional<qint64>(0) << std::optional(false) << QList<qint64>{60} << QList<qint64>{};
    }
    void readsTheSequenceStartAndTheClipsSourcePoints()
    {
        QFETCH(QByteArray, document);
        const auto response = parse(document);
        QVERIFY(response);
        QTEST(response->sequenceTimecodeFrame, "startFrame");
        QTEST(response->sequenceTimecodeDropFrame, "dropFrame");
        QFETCH(QList<qint64>, takenFrames);
        QList<qint64> in;
        QList<qint64> taken;
        for (const TimelinePreviewClip &clip : response->clips) {
            in.append(clip.inFrames);
            taken.append(clip.outFrames - clip.inFrames);
            if (takenFrames.isEmpty())
                QCOMPARE(clip.outFrames - clip.inFrames, clip.endFrames - clip.startFrames);
        }
        QTEST(in, "inFrames");
        if (!takenFrames.isEmpty())
            QCOMPARE(taken, takenFrames);
    }

    // Every clip's in and out count from its source's first frame, a file's, a multicam's or a
    // compound's, on the scale of the file's frames, and the source's own timecode is kept where
    // it has one: a multicam of cameras and a recorder whose timecodes run past midnight, and clip
    // items slowed and sped whose in and out count the retimed item's frames or, plainly, the file's.
    void readsWhereEachClipPlaysFromItsSourcesFirstFrame_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QList<qint64>>("inFrames");
        QTest::addColumn<QList<qint64>>("outFrames");
        QTest::addColumn<QList<qint64>>("timecodeFrames"); // -1: the source has no timecode

        const auto fixture = [](const QString &name) {
            QFile file(test::fixturePath(u"timelines/overview/"_s + name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // 23:59:56:09 and 00:00:26:18 of the multicam, whose clock starts at 23:59:50:00; Cam A from
        // 15 frames past its own first, 23:59:48:00.
        QTest::newRow("fcpxml multicam past midnight")
            << fixture(u"multicam-midnight-2398.fcpxml"_s) << QList<qint64>{153, 153, 882, 882, 15}
            << QList<qint64>{873, 873, 1362, 1362, 255}
            << QList<qint64>{2073513, 2073513, 2074242, 2074242, 2073327};
        // The compound from 12 frames into its own timeline, which starts at 01:00:00:00, showing its
        // camera at 12:00:00:12 of the camera's clock; the recorder in it from 10.48 s past its
        // first, 11:59:50:00; the camera alone from 40 s.
        QTest::newRow("fcpxml compound with its sound")
            << fixture(u"compound-sound-25p.fcpxml"_s) << QList<qint64>{12, 262, 1000}
            << QList<qint64>{512, 762, 1250} << QList<qint64>{1080012, 1080012, 1081000};
        // At half speed from the retimed item's frame 1188, the file's 594; at twice from 1500, the
        // file's 3000; the recorder's last item spans twice its length of frames: the file's own.
        QTest::newRow("xmeml at 50 and 200 %")
            << fixture(u"retimed-50-200-2398.xml"_s) << QList<qint64>{594, 3000, 942, 2000}
            << QList<qint64>{894, 3480, 1242, 2480} << QList<qint64>{-1, -1, -1, -1};
        // A camera's file with a timecode of its own, 23:59:50:00 at 24, written whole in its first
        // clip item and named by its id in the next; a recorder's file without one.
        QTest::newRow("xmeml files with and without a timecode")
            << xmeml("<rate><timebase>24</timebase></rate><media><video><track>"
                     "<clipitem><name>c</name><start>0</start><end>48</end><in>150</in><out>198</out>"
                     "<file id=\"f1\"><rate><timebase>24</timebase></rate><timecode><rate><timebase>24"
                     "</timebase></rate><frame>2073360</frame><displayformat>NDF</displayformat></timecode>"
                     "</file></clipitem>"
                     "<clipitem><name>c</name><start>48</start><end>96</end><in>400</in><out>448</out>"
                     "<file id=\"f1\"/></clipitem></track></video><audio><track>"
                     "<clipitem><name>r</name><start>0</start><end>96</end><in>10</in><out>106</out>"
                     "<file id=\"f2\"><rate><timebase>24</timebase></rate></file></clipitem>"
                     "</track></audio></media>")
            << QList<qint64>{150, 400, 10} << QList<qint64>{198, 448, 106}
            << QList<qint64>{2073510, 2073760, -1};
        // Film at 24 conformed to 25, one frame a frame, 360 frames into the film (01:00:15:00 at its
        // own 24): only the items' ticks say their in counts the film's frames.
        QTest::newRow("xmeml film conformed by its ticks")
            << fixture(u"../rates/film-24-in-25.xml"_s) << QList<qint64>{360, 360, 360}
            << QList<qint64>{660, 660, 660} << QList<qint64>{86760, 86760, 86760};
        const QByteArray remapped =
            "<clipitem><name>c</name><start>0</start><end>600</end><in>1188</in><out>1788</out>"
            "<filter>EFFECT</filter></clipitem>";
        const auto item = [&](const QByteArray &effect) {
            return xmeml(rate30() + videoTrack(QByteArray(remapped).replace("EFFECT", effect)));
        };
        QTest::newRow("xmeml time remap by its name")
            << item("<effect><name>Time Remap</name><parameter><parameterid>speed</parameterid>"
                    "<value>50</value></parameter></effect>")
            << QList<qint64>{594} << QList<qint64>{894} << QList<qint64>{-1};
        QTest::newRow("xmeml time remap switched off")
            << item("<enabled>FALSE</enabled><effect><effectid>timeremap</effectid><parameter>"
                    "<parameterid>speed</parameterid><value>50</value></parameter></effect>")
            << QList<qint64>{1188} << QList<qint64>{1788} << QList<qint64>{-1};
        // A phone's B-roll over the interview played backwards at -100 % and -50 % and held after
        // playing backwards: each from the frame before where its time map's value starts (the end
        // of the frame it shows) down, the held one on its frame.
        QTest::newRow("fcpxml played backwards")
            << fixture(u"../speeds/reversed-broll-25.fcpxml"_s) << QList<qint64>{125, 149, 299, 300}
            << QList<qint64>{425, 99, 274, 300} << QList<qint64>{900125, 1305149, 1305299, 1305300};
        // Backwards, from the last frame the item holds down to its in point: at -50 % from the
        // retimed item's frame 1788 (the file's 894, so its 893 first), at -100 % from 1787.
        QTest::newRow("xmeml played backwards")
            << item("<effect><effectid>timeremap</effectid><parameter><parameterid>speed</parameterid>"
                    "<value>-50</value></parameter></effect>")
            << QList<qint64>{893} << QList<qint64>{593} << QList<qint64>{-1};
        QTest::newRow("xmeml reversed at -100 %")
            << item("<effect><effectid>timeremap</effectid><parameter><parameterid>speed</parameterid>"
                    "<value>-100</value></parameter><parameter><parameterid>reverse</parameterid>"
                    "<value>TRUE</value></parameter></effect>")
            << QList<qint64>{1787} << QList<qint64>{1187} << QList<qint64>{-1};
        QTest::newRow("xmeml reversed by its switch alone")
            << item("<effect><effectid>timeremap</effectid><parameter><parameterid>reverse</parameterid>"
                    "<value>TRUE</value></parameter><parameter><parameterid>speed</parameterid>"
                    "<value>100</value></parameter></effect>")
            << QList<qint64>{1787} << QList<qint64>{1187} << QList<qint64>{-1};
    }
    void readsWhereEachClipPlaysFromItsSourcesFirstFrame()
    {
        QFETCH(QByteArray, document);
        QVERIFY(!document.isEmpty());
        const auto response = parse(document);
        QVERIFY2(response, qPrintable(u"refused: %1"_s.arg(outcomeOf(response))));
        QList<qint64> in;
        QList<qint64> out;
        QList<qint64> timecodes;
        for (const TimelinePreviewClip &clip : response->clips) {
            in.append(clip.inFrames);
            out.append(clip.outFrames);
            timecodes.append(clip.sourceTimecodeFrame.value_or(-1));
            QCOMPARE(clip.sourceTimecodeFPS.has_value(), clip.sourceTimecodeFrame.has_value());
        }
        QTEST(in, "inFrames");
        QTEST(out, "outFrames");
        QTEST(timecodes, "timecodeFrames");
    }

    // The sound drawn beneath compound clips never costs a timeline its overview nor reads it out
    // of proportion: a compound used so often that its sound would pass the clip limit is drawn
    // without it, one of many pictures used thousands of times is not read through each time, and
    // one whose contents cannot be read draws its clip alone.
    void aCompoundsSoundNeverCostsTheOverview_data()
    {
        QTest::addColumn<QByteArray>("compound");
        QTest::addColumn<int>("uses");
        QTest::addColumn<int>("clips");
        const QByteArray sound = "<asset-clip ref=\"a2\" offset=\"0s\" duration=\"1s\"/>";
        QTest::newRow("sound past the clip limit") << repeated(sound, 3) << 10'000 << 10'000;
        const QByteArray picture = "<asset-clip ref=\"a1\" offset=\"0s\" duration=\"1s\"/>";
        QTest::newRow("many pictures used often") << repeated(picture, 2'000) << 2'000 << 2'000;
        QTest::newRow("unreadable contents")
            << QByteArray("<asset-clip ref=\"a2\" offset=\"0s\" duration=\"soon\"/>") << 3 << 3;
        QTest::newRow("its sound beneath it") << sound << 3 << 6;
    }
    void aCompoundsSoundNeverCostsTheOverview()
    {
        QFETCH(QByteArray, compound);
        QFETCH(int, uses);
        QByteArray document =
            fcpxml(repeated("<ref-clip ref=\"c1\" offset=\"0s\" start=\"0s\" duration=\"1s\"/>", uses));
        document.replace("</resources>",
                         "<media id=\"c1\" name=\"Compound\"><sequence format=\"r1\"><spine>" + compound +
                             "</spine></sequence></media></resources>");
        // Its time beside plain clips is bench-timeline-bounds's figure.
        const auto response = parse(document);
        QVERIFY2(response, qPrintable(u"refused: %1"_s.arg(outcomeOf(response))));
        QTEST(int(response->clips.size()), "clips");
    }

    // An editor's cut at 25 from 10:00:00:00: a sync clip of a camera at 14:22:10:00 from 2 s into
    // it over its recorder from 3 s, a compound from 5 s, a camera slowed to half speed from 20 s
    // with the compound's sound from 35 s beneath it, room tone from 12 s, the camera from 70 s.
    void readsWhereAnEditorsCutPlaysEachMedium()
    {
        QFile file(test::fixturePath(u"timelines/structures/factory-shift-25p.fcpxml"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto response = parse(file.readAll());
        QVERIFY(response);
        QCOMPARE(response->sequenceTimecodeFrame, std::optional<qint64>(900000));
        QList<qint64> in;
        for (const TimelinePreviewClip &clip : response->clips)
            in.append(clip.inFrames);
        QCOMPARE(in, (QList<qint64>{50, 75, 125, 500, 875, 300, 1750}));
    }

    // An interview at 25 from 10:00:00:00 layered as editors layer one: a gong under the opening
    // title, two answers synced to a lavalier under lower thirds and captions, a placeholder between
    // them, a photo over the second answer, the first camera again. Each camera and the placeholder
    // on the first video track, the photo on the second where it covers the answer, each stretch of
    // the lavalier under its answer from the frame of its own clock it sounds there; no title or
    // caption drawn as a picture.
    void drawsTheLayersOfATitledInterviewOnTheirTracks()
    {
        QFile file(test::fixturePath(
            u"timelines/structures/freshcaptions-1_13-lower-thirds-captions-placeholder-photo-25p.fcpxml"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto response = parse(file.readAll());
        QVERIFY(response);
        QCOMPARE(response->sequenceTimecodeFrame, std::optional<qint64>(900000));
        QCOMPARE(
            clipSummary(*response).split(u" | "_s),
            (QStringList{u"Гонг — удар audio1 6..77 d71"_s, u"Ирина — ответ 1 video1 87..405 d318"_s,
                         u"LAV_0311_T03 audio1 87..405 d318"_s,
                         u"Заглушка — архивная карта video1 405..468 d63"_s,
                         u"Пётр — ответ 2 video1 468..869 d401"_s,
                         u"Мост, 1987 — фото video2 640..765 d125"_s, u"LAV_0311_T03 audio1 468..869 d401"_s,
                         u"Ирина — финал video1 869..1031 d162"_s, u"LAV_0311_T03 audio1 869..1031 d162"_s}));
        QList<qint64> in;
        for (const TimelinePreviewClip &clip : response->clips)
            in.append(clip.inFrames);
        // The placeholder counts from its own start, an hour, as generators do.
        QCOMPARE(in, (QList<qint64>{6, 1463, 2547, 90000, 2214, 0, 14451, 2977, 4061}));
    }

    // The start alone, for the export stage when the service's preview does not carry it: the
    // same start as the whole reading gives, also of timelines whose overview it refuses.
    void readsTheSequenceStartAlone_data()
    {
        readsTheSequenceStartAndTheClipsSourcePoints_data();
        const QByteArray cut = "<asset-clip ref=\"a2\" offset=\"3600s\" start=\"0s\" duration=\"10s\"/>"
                               "<transition offset=\"3609s\" duration=\"1s\"/>"
                               "<asset-clip ref=\"a2\" offset=\"3610s\" start=\"10s\" duration=\"6s\"/>";
        QTest::newRow("fcpxml with a transition")
            << fcpxml(cut, "1/30s", " name=\"Cut\"", " tcStart=\"3600s\" tcFormat=\"NDF\"")
            << std::optional<qint64>(108000) << std::optional(false) << QList<qint64>{} << QList<qint64>{};
        QTest::newRow("xmeml with a transition")
            << xmeml(
                   rate30() +
                   "<media><audio><track><clipitem><name>g</name><start>0</start><end>300</end></clipitem>"
                   "<transitionitem><start>290</start><end>310</end></transitionitem></track></audio></media>"
                   "<timecode><rate><timebase>30</timebase></rate><frame>108000</frame>"
                   "<displayformat>NDF</displayformat></timecode>")
            << std::optional<qint64>(108000) << std::optional(false) << QList<qint64>{} << QList<qint64>{};
    }
    void readsTheSequenceStartAlone()
    {
        QFETCH(QByteArray, document);
        const auto start = MaterialsLocalXMLOverviewParser::parseSequenceStart(document);
        QVERIFY(start);
        QCOMPARE(start->timebase, 30);
        QVERIFY(start->clips.isEmpty());
        QTEST(start->sequenceTimecodeFrame, "startFrame");
        QTEST(start->sequenceTimecodeDropFrame, "dropFrame");
        if (const auto whole = parse(document)) {
            QCOMPARE(start->sequenceTimecodeFrame, whole->sequenceTimecodeFrame);
            QCOMPARE(start->fps, whole->fps);
            QCOMPARE(start->ntsc, whole->ntsc);
        }
    }

    void theStartAloneRefusesWhatIsNoTimeline_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("another root") << QByteArray("<?xml version=\"1.0\"?><plist/>");
        QTest::newRow("two projects")
            << QByteArray(fcpxml("", "1/30s"))
                   .replace("</event>", "<project name=\"B\"><sequence "
                                        "format=\"r1\"><spine/></sequence></project></event>");
        QTest::newRow("no frame duration") << fcpxml("", "soon");
        QTest::newRow("an entity") << QByteArray(
            "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"1\">]><xmeml/>");
    }
    void theStartAloneRefusesWhatIsNoTimeline()
    {
        QFETCH(QByteArray, document);
        QVERIFY(!MaterialsLocalXMLOverviewParser::parseSequenceStart(document));
    }

    // The same cut saved in either dialect: every clip that both readings place says its medium's
    // own timecode, at the rate the medium counts at and drop-frame as it is, its speed and its
    // angle alike; each medium's timecode counts as the editor's table says.
    void saysEachClipsSourceAsEitherDialect_data()
    {
        QTest::addColumn<QString>("finalCut");
        QTest::addColumn<QString>("xmeml");
        QTest::addColumn<QList<test::MediumTimecode>>("timecodes");
        for (const test::SameCut &cut : test::sameCutsOfTheOverview())
            QTest::newRow(qPrintable(cut.finalCut.section(u'/', -1)))
                << cut.finalCut << cut.xmeml << cut.timecodes;
    }
    void saysEachClipsSourceAsEitherDialect()
    {
        QFETCH(QString, finalCut);
        QFETCH(QString, xmeml);
        QFETCH(QList<test::MediumTimecode>, timecodes);
        std::optional<test::ClipSourceFacts> facts[2];
        for (const int k : {0, 1}) {
            const QString path = k == 0 ? finalCut : xmeml;
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const auto response = parse(file.readAll());
            // A timeline with transitions is drawn from the service's preview, which its test compares.
            if (!response) {
                QCOMPARE(outcomeOf(response), int(Failure::ambiguous));
                continue;
            }
            facts[k] = test::clipSourceFacts(*response);
            QVERIFY2(facts[k]->contradictions.isEmpty(), qPrintable(facts[k]->contradictions.join(u'\n')));
            int told = 0;
            const QStringList faults = test::timecodeRateFaults(*response, timecodes, &told);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            // A clip item beside a transition item has no place of its own in this reading.
            const bool placesAClip = std::ranges::any_of(
                response->clips, [](const TimelinePreviewClip &clip) { return clip.startFrames >= 0; });
            QVERIFY2(told > 0 || timecodes.isEmpty() || !placesAClip, qPrintable(path));
        }
        if (!facts[0] || !facts[1])
            QSKIP("One of the two is drawn from the service's preview only.");
        int compared = 0;
        const QStringList disagreements = test::sourceFactDisagreements(*facts[0], *facts[1], &compared);
        QVERIFY2(disagreements.isEmpty(), qPrintable(disagreements.join(u'\n')));
        QVERIFY(compared > 0);
    }

    // A nested sequence of many clips used as often says each use's medium in proportion to the
    // document: its tracks are read once, and each use finds its frame's clip among them.
    void aNestUsedOftenIsReadInProportion()
    {
        constexpr int count = 4'000;
        QByteArray inner;
        for (int k = 0; k < count; ++k)
            inner += "<clipitem><name>c</name><start>" + QByteArray::number(k * 10) + "</start><end>" +
                     QByteArray::number(k * 10 + 10) + "</end><in>" + QByteArray::number(k) +
                     "</in><file id=\"f1\"" +
                     (k == 0 ? QByteArray("><name>Camera.mov</name><timecode><frame>90000</frame>"
                                          "<displayformat>NDF</displayformat></timecode></file>")
                             : QByteArray("/>")) +
                     "</clipitem>";
        QByteArray outer;
        for (int k = 0; k < count; ++k)
            outer += "<clipitem><name>n</name><start>" + QByteArray::number(k) + "</start><end>" +
                     QByteArray::number(k + 1) + "</end><in>" + QByteArray::number(k * 10 + 5) + "</in>" +
                     (k == 0 ? "<sequence id=\"s2\"><media><video><track>" + inner +
                                   "</track></video></media></sequence>"
                             : QByteArray("<sequence id=\"s2\"/>")) +
                     "</clipitem>";
        // Its time beside plain clips is bench-timeline-bounds's figure.
        const auto response = parse(xmeml("<rate><timebase>25</timebase></rate>" + videoTrack(outer)));
        QVERIFY2(response, qPrintable(u"refused: %1"_s.arg(outcomeOf(response))));
        QCOMPARE(response->clips.size(), count);
        // The last use, 5 frames into the nest's last clip, which plays the camera from its frame 3999.
        QCOMPARE(response->clips.last().sourceTimecodeFrame, std::optional<qint64>(90000 + count - 1 + 5));
    }

    // An asset whose media starts at a timecode of its own: the clip's point counts from it.
    void fcpxmlSourcePointsCountFromTheAssetStart()
    {
        QByteArray document =
            fcpxml("<asset-clip ref=\"a2\" offset=\"0s\" start=\"3610s\" duration=\"2s\"/>", "100/2500s");
        document.replace("<asset id=\"a2\" name=\"Sound.wav\" hasVideo=\"0\"/>",
                         "<asset id=\"a2\" name=\"Sound.wav\" hasVideo=\"0\" start=\"3600s\"/>");
        const auto response = parse(document);
        QVERIFY(response);
        QCOMPARE(response->clips.value(0).inFrames, 250);
    }
};

TAVLIN_TEST(MaterialsLocalXMLOverviewParserTest)

} // namespace materials_local_xml_overview_parser_test

#include "MaterialsLocalXMLOverviewParserTest.moc"
