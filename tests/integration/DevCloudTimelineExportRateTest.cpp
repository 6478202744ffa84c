// The stand-in service's exports of a sequence whose start and camera lie between frames: saved at
// the sequence's own rate and at another, each starts on the label the editor reads and shows the
// frame of the camera the editor shows, whether the camera is shown over a recorder's sound or
// heard with its own.
#include "DevCloudTimelineExportFixture.h"
#include "NarrativeTimelineChecks.h"
#include "SideFileFrames.h"
#include "StoryExportChecks.h"
#include "content/SequenceTimecode.h"
#include "support/EditorPlays.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cmath>
#include <numeric>
#include <tuple>
#include <utility>

namespace dev_cloud_timeline_export_test {

namespace {

// An exact time of an export ("1513531019/30000s", "89961/25s").
struct Exact
{
    qint64 num = 0;
    qint64 den = 0; // 0: not a time

    static Exact of(const QString &text)
    {
        static const QRegularExpression form(u"^(-?\\d+)(?:/(\\d+))?s$"_s);
        const auto match = form.match(text);
        if (!match.hasMatch())
            return {};
        return {match.captured(1).toLongLong(), match.hasCaptured(2) ? match.captured(2).toLongLong() : 1};
    }
    // This time and another together, in lowest terms; less the other where `sign` is -1.
    Exact plus(const Exact &other, qint64 sign = 1) const
    {
        const qint64 top = num * other.den + sign * other.num * den, bottom = den * other.den;
        const qint64 common = std::gcd(top, bottom);
        return {top / common, bottom / common};
    }
    // The whole number of `unitNum`/`unitDen` this time holds, rounded down.
    qint64 floorOf(qint64 unitNum, qint64 unitDen) const
    {
        const __int128 top = __int128(num) * unitDen, bottom = __int128(den) * unitNum;
        const __int128 whole = top / bottom;
        return qint64(whole * bottom > top ? whole - 1 : whole);
    }
};

// The camera runs at 23.976 from 14:00:00:00 (1,209,600 of its frames). The editor's first clip
// shows it from twelve and a half of its frames in, the second, 48 of its frames (2.002 s) later,
// from 201.1 frames in: the nearest frame of 29.97 to that is still frame 200. Both timelines cut
// it so, one over a recorder's sound, one with the camera's own.
constexpr qint64 cameraOrigin = 1209600;
constexpr qint64 cameraFrameNum = 1001, cameraFrameDen = 24000;

// The camera's frame, in tenths, where the clip shown at frame `at` of an export at `num`/`den`
// seconds a frame starts, as though it started at the sequence's first frame: the cut between the
// clips lands on the export's frame nearest it.
qint64 clipInTenths(qint64 at, qint64 num, qint64 den)
{
    const qint64 cut = std::llround(2.002 * double(den) / double(num));
    return at < cut ? 125 : 2011 - 480;
}

// The frame of the camera, from its first, that the editor shows at frame `at` of the export: the
// one whose span holds the time.
qint64 editorFrame(qint64 at, qint64 num, qint64 den)
{
    const __int128 top = __int128(at) * num * cameraFrameDen * 10;
    const __int128 bottom = __int128(den) * cameraFrameNum * 10;
    return qint64((top + __int128(clipInTenths(at, num, den)) * den * cameraFrameNum) / bottom);
}

// Where a frame of a saved story stands on the sequence, at the export's rate from the sequence's
// first frame: the beats one after the other, saved without a margin; -1 past the last.
qint64 sequenceFrameOf(const QJsonArray &beats, double rate, qint64 storyFrame)
{
    for (const auto &value : beats) {
        const qint64 from = std::llround(value.toObject()[u"start_time"_s].toDouble() * rate);
        const qint64 to = std::llround(value.toObject()[u"end_time"_s].toDouble() * rate);
        if (storyFrame < to - from)
            return from + storyFrame;
        storyFrame -= to - from;
    }
    return -1;
}

// The picture of each file of a saved XMEML: its name, and where its video's samplecharacteristics
// stand among the document's elements.
QHash<QString, qsizetype> xmemlPictureSamples(const QList<ReadElement> &items)
{
    QHash<QString, qsizetype> samples;
    for (qsizetype k = 0; k < items.size(); ++k) {
        if (items[k].name != u"file"_s || childNamed(items, k, u"name"_s) < 0)
            continue;
        const qsizetype media = childNamed(items, k, u"media"_s);
        const qsizetype video = media < 0 ? -1 : childNamed(items, media, u"video"_s);
        if (video >= 0)
            samples.insert(childText(items, k, u"name"_s),
                           childNamed(items, video, u"samplecharacteristics"_s));
    }
    return samples;
}

} // namespace

// An interlaced timeline: its rate as a story asks for it, one that is progressive, and each picture's
// field order in Final Cut's words (none: progressive) by its name as the exports write it.
struct InterlacedRow
{
    QString fixture;
    double seconds;
    QString fps;
    QString progressiveFps;
    QHash<QString, QString> cameras;
    // The transcript the story's beats follow; none: the stand-in's own.
    QByteArray transcript{};
    // Whether the sequence itself is interlaced; a progressive one stays so at any rate.
    bool interlacedSequence = true;
};

// A stretch of the sequence, in its frames, where the editor shows one camera: the camera's time
// (from its first frame) at the stretch's first frame.
struct CameraStretch
{
    qint64 from = 0;
    qint64 to = 0;
    double cameraSeconds = 0;
};

// A structure whose sequence shows a camera of another rate than its own, and a story's rate: the
// camera as the story's FCPXML names its asset, its frame's length, and where the editor shows it.
struct OtherRatePictureRow
{
    QString fixture;
    QString fps;
    qint64 frameNum; // the story's frame, in seconds, which is the sequence's
    qint64 frameDen;
    QString camera;
    double cameraFrame;
    QList<CameraStretch> shown;
};

class DevCloudTimelineExportRateTest : public DevCloudTimelineExportFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startCloud(); }

    void exportsStartOnTheLabelAndShowTheEditorsFrame_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("fps");
        QTest::addColumn<qint64>("frameNum"); // the export's frame, in seconds
        QTest::addColumn<qint64>("frameDen");
        QTest::addColumn<qint64>("startFrame");
        QTest::addColumn<QString>("startLabel");
        for (const auto &[fixture, name] :
             {std::pair{u"camera-half-frame.fcpxml"_s, "over a recorder"},
              std::pair{u"camera-sound-half-frame.fcpxml"_s, "with its sound"}}) {
            // The sequence starts at 00:59:58;13 at 29.97 drop frame.
            QTest::addRow("%s at the sequence's rate", name)
                << fixture << u"29.97"_s << 1001LL << 30000LL << 107845LL << u"00:59:58;13"_s;
            // Thirteen frames of 30 are 10.83 of 25: the label reads 00:59:58:11, not :10.
            QTest::addRow("%s at 25", name)
                << fixture << u"25"_s << 1LL << 25LL << 89961LL << u"00:59:58:11"_s;
        }
    }

    void exportsStartOnTheLabelAndShowTheEditorsFrame()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, fps);
        QFETCH(qint64, frameNum);
        QFETCH(qint64, frameDen);
        QFETCH(qint64, startFrame);
        QFETCH(QString, startLabel);
        uploadStructure(fixture, 4.004, u"Half frame"_s);
        if (QTest::currentTestFailed())
            return;
        const auto detail = story();
        const auto beats = detail[u"beats"_s].toArray();
        QVERIFY(!beats.isEmpty());
        const QString storyId = detail[u"id"_s].toString();
        const double rate = double(frameDen) / double(frameNum);
        const bool dropFrame = startLabel.contains(u';');
        const qint64 base = std::llround(rate);
        const auto label = [&](qint64 frame) {
            return SequenceTimecode::text(SequenceTimecode::labelOf(frame, base, dropFrame), dropFrame);
        };
        // The first beat's first frame, at the export's rate from the sequence's first.
        const qint64 first = std::llround(beats[0].toObject()[u"start_time"_s].toDouble() * rate);
        // Where a frame of the saved story stands on the sequence, the recorder sounding all through
        // the beats.
        const auto sequenceFrameAt = [&](qint64 storyFrame) {
            return sequenceFrameOf(beats, rate, storyFrame);
        };
        const auto cameraFrameOf = [](const Exact &start) {
            return start.floorOf(cameraFrameNum, cameraFrameDen) - cameraOrigin;
        };
        const QString query = u"buffer=0.0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(fps, storyId, xmlId_);

        // Final Cut: the story from the start label, each picture on the editor's frame.
        const auto fcpxml = get(u"/export/narrative-fcpxml"_s, query);
        QCOMPARE(fcpxml.status, 200);
        const Exact tcStart = Exact::of(attributeOf(fcpxml.body, u"sequence"_s, u"tcStart"_s));
        QCOMPARE(tcStart.floorOf(frameNum, frameDen), startFrame);
        QCOMPARE(tcStart.floorOf(frameNum, frameDen) * frameNum * tcStart.den, tcStart.num * frameDen);
        // Every clip of the camera that shows its picture: alone over the recorder, or with its sound.
        const QList<ReadElement> story = readElements(fcpxml.body);
        QSet<QString> cameras;
        for (const ReadElement &asset : story)
            if (asset.name == u"asset"_s && asset.attribute(u"hasVideo"_s) == u"1"_s)
                cameras.insert(asset.attribute(u"id"_s));
        int shown = 0;
        for (const ReadElement &clip : story)
            if (clip.name == u"asset-clip"_s && cameras.contains(clip.attribute(u"ref"_s)) &&
                clip.attribute(u"srcEnable"_s) != u"audio"_s) {
                const qint64 at = sequenceFrameAt(
                    Exact::of(clip.attribute(u"offset"_s)).floorOf(frameNum, frameDen) - startFrame);
                QCOMPARE(cameraFrameOf(Exact::of(clip.attribute(u"start"_s))),
                         editorFrame(at, frameNum, frameDen));
                ++shown;
            }
        QVERIFY(shown > 0);

        // XMEML: the sequence's timecode, and each picture's frame at its clip item's rate (a
        // camera's own, where the story's nearest frame does not show the editor's).
        const auto xmeml = get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s);
        QCOMPARE(xmeml.status, 200);
        QCOMPARE(elementText(xmeml.body, u"xmeml/sequence/timecode/frame"_s), QString::number(startFrame));
        QCOMPARE(elementText(xmeml.body, u"xmeml/sequence/timecode/string"_s),
                 QString(startLabel).replace(u':', dropFrame ? u';' : u':'));
        const auto items = readElements(xmeml.body);
        shown = 0;
        for (qsizetype k = 0; k < items.size(); ++k) {
            if (items[k].name != u"clipitem"_s || items[items[items[k].parent].parent].name != u"video"_s)
                continue;
            const qint64 at = sequenceFrameAt(childText(items, k, u"start"_s).toLongLong());
            const qsizetype rate = childNamed(items, k, u"rate"_s);
            const qint64 timebase = childText(items, rate, u"timebase"_s).toLongLong();
            const bool ntsc = childText(items, rate, u"ntsc"_s) == u"TRUE"_s;
            QVERIFY(timebase > 0);
            const Exact time{childText(items, k, u"in"_s).toLongLong() * (ntsc ? 1001 : 1),
                             timebase * (ntsc ? 1000 : 1)};
            QCOMPARE(time.floorOf(cameraFrameNum, cameraFrameDen), editorFrame(at, frameNum, frameDen));
            ++shown;
        }
        QVERIFY(shown > 0);

        // The flags file: each picture at the editor's frame of the camera where it stands on the
        // sequence.
        const auto titles =
            get(u"/export/markers"_s, u"fps=%1&format=fcpx-titles&story_id=%2"_s.arg(fps, storyId));
        QCOMPARE(titles.status, 200);
        QCOMPARE(Exact::of(attributeOf(titles.body, u"sequence"_s, u"tcStart"_s)).floorOf(frameNum, frameDen),
                 startFrame);
        int pictures = 0;
        for (const ReadElement &clip : readElements(titles.body)) {
            if (clip.name != u"asset-clip"_s)
                continue;
            const qint64 at = Exact::of(clip.attribute(u"offset"_s)).floorOf(frameNum, frameDen) - startFrame;
            QCOMPARE(cameraFrameOf(Exact::of(clip.attribute(u"start"_s))),
                     editorFrame(at, frameNum, frameDen));
            ++pictures;
        }
        QVERIFY(pictures > 0);

        // The edit list: record times from the start label; each picture event's source, read as the
        // camera's own label with its frames scaled, within half a frame of the list of the editor's.
        const QByteArray list =
            get(u"/export/markers"_s, u"fps=%1&format=edl&story_id=%2"_s.arg(fps, storyId)).body;
        QCOMPARE(tavlin::test::editListTrackFault(list, listRate(fps)), QString());
        const QStringList lines = QString::fromUtf8(list).split(u'\n');
        static const QRegularExpression event(
            uR"(^\d{3}  AX       (\S+) +C        (\S+) (\S+) (\S+) (\S+)$)"_s);
        QString firstRecord;
        int named = 0;
        for (const QString &line : lines) {
            const auto match = event.match(line);
            if (!match.hasMatch())
                continue;
            if (firstRecord.isEmpty())
                firstRecord = match.captured(4);
            if (!match.captured(1).endsWith(u"V"_s) && match.captured(1) != u"B"_s)
                continue;
            const QStringList record = match.captured(4).split(QRegularExpression(u"[:;]"_s));
            const qint64 at = SequenceTimecode::frameOf({record[0].toLongLong(), record[1].toLongLong(),
                                                         record[2].toLongLong(), record[3].toLongLong()},
                                                        base, dropFrame) -
                              startFrame;
            const QStringList source = match.captured(2).split(u':');
            QCOMPARE(source.size(), 4);
            const qint64 seconds =
                (source[0].toLongLong() * 60 + source[1].toLongLong()) * 60 + source[2].toLongLong();
            const double own = double(seconds * 24 - cameraOrigin) + source[3].toDouble() * 24 / double(base);
            const double exact = double(clipInTenths(at, frameNum, frameDen)) / 10 +
                                 double(at * frameNum) / double(frameDen) * 24000.0 / 1001.0;
            QVERIFY2(std::abs(own - exact) <= 0.5 * 24 / double(base) + 1e-6, qPrintable(line));
            ++named;
        }
        QVERIFY(named > 0);
        QCOMPARE(firstRecord, label(startFrame + first));

        // The plain text names the first beat at its place from the same label.
        const auto text = get(u"/export/markers"_s, u"fps=%1&format=text&story_id=%2"_s.arg(fps, storyId));
        QCOMPARE(text.status, 200);
        const QStringList textLines = QString::fromUtf8(text.body).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(textLines.size() > 1);
        QVERIFY2(textLines[1].startsWith(label(startFrame + first)), qPrintable(textLines[1]));
    }

    // An interlaced 1080i50 project over two takes of an interview camera (1080i50, upper field
    // first) and two progressive aerials: a story saved at the sequence's rate shows the editor's
    // upper field first, in either editor's words; one at 50 is progressive. The cameras keep their
    // field order at any rate, and again in a story read from a saved XMEML. So does a broadcast
    // piece in XMEML at 29.97 (1080, upper field first) over an interlaced camera, a DV tape whose
    // lower field comes first, a PAL archive and a progressive 59.94 camera; and a project's
    // progressive rough cut at 25 over an archive whose lower field comes first, slowed to 50 %.
    void interlacedPicturesKeepTheirFieldOrder_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("fps");
        QTest::addColumn<bool>("sequenceInterlaced");
        for (int row = 0; row < int(std::size(interlacedRows)); ++row) {
            const InterlacedRow &data = interlacedRows[row];
            QTest::newRow(qPrintable(data.fixture + u" at the sequence's rate"_s))
                << row << data.fps << data.interlacedSequence;
            QTest::newRow(qPrintable(data.fixture + u" at "_s + data.progressiveFps))
                << row << data.progressiveFps << false;
        }
    }

    void interlacedPicturesKeepTheirFieldOrder()
    {
        QFETCH(int, row);
        QFETCH(QString, fps);
        QFETCH(bool, sequenceInterlaced);
        const InterlacedRow &data = interlacedRows[row];
        uploadStructure(data.fixture, data.seconds, u"Interlaced"_s, data.transcript);
        if (QTest::currentTestFailed())
            return;
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        const QString uploaded = xmlId_;
        const auto query = [&](const QString &timeline) {
            return u"buffer=0.0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(fps, storyId, timeline);
        };
        const QHash<QString, QString> &cameras = data.cameras;
        // Final Cut: the field order of the sequence's format and of each medium's.
        const auto finalCutFields = [&](const QByteArray &document, bool withSequence) {
            const QList<ReadElement> elements = readElements(document);
            QHash<QString, QString> formats; // field order by format id
            for (const ReadElement &format : elements)
                if (format.name == u"format"_s)
                    formats.insert(format.attribute(u"id"_s), format.attribute(u"fieldOrder"_s));
            if (withSequence)
                QCOMPARE(formats.value(attributeOf(document, u"sequence"_s, u"format"_s)),
                         sequenceInterlaced ? u"upper first"_s : QString());
            QSet<QString> seen;
            for (const ReadElement &asset : elements)
                if (asset.name == u"asset"_s && asset.attribute(u"hasVideo"_s) == u"1"_s) {
                    const QString name = asset.attribute(u"name"_s);
                    QVERIFY2(cameras.contains(name), qPrintable(name));
                    QCOMPARE(formats.value(asset.attribute(u"format"_s)), cameras.value(name));
                    seen.insert(name);
                }
            QCOMPARE(seen.size(), cameras.size());
        };
        const auto fcpxml = get(u"/export/narrative-fcpxml"_s, query(uploaded));
        QCOMPARE(fcpxml.status, 200);
        finalCutFields(fcpxml.body, true);
        if (QTest::currentTestFailed())
            return;
        const auto titles =
            get(u"/export/markers"_s, u"fps=%1&format=fcpx-titles&story_id=%2"_s.arg(fps, storyId));
        QCOMPARE(titles.status, 200);
        QCOMPARE(attributeOf(titles.body, u"format"_s, u"fieldOrder"_s),
                 sequenceInterlaced ? u"upper first"_s : QString());

        // XMEML: the sequence's field dominance and each file's.
        const auto xmeml = get(u"/export/narrative-xml"_s, query(uploaded) + u"&nle_target=premiere"_s);
        QCOMPARE(xmeml.status, 200);
        QCOMPARE(elementText(xmeml.body,
                             u"xmeml/sequence/media/video/format/samplecharacteristics/fielddominance"_s),
                 sequenceInterlaced ? u"upper"_s : QString());
        const QList<ReadElement> items = readElements(xmeml.body);
        const QHash<QString, qsizetype> files = xmemlPictureSamples(items);
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            QVERIFY(*file >= 0);
            QCOMPARE(childText(items, *file, u"fielddominance"_s),
                     cameras.value(file.key()).section(u' ', 0, 0));
        }
        QCOMPARE(files.size(), cameras.size());

        // The saved XMEML uploaded as a timeline of its own: its cameras keep their fields.
        const QString saved =
            cloud_->uploadFile(token_, projectId_, u"story.xml"_s, u"application/xml"_s, xmeml.body);
        QVERIFY(!saved.isEmpty());
        const auto again = get(u"/export/narrative-fcpxml"_s, query(saved));
        QCOMPARE(again.status, 200);
        finalCutFields(again.body, false);
    }

    // The story timelines keep the sound the editor set the sequence to: a radio documentary cut
    // at 44.1 kHz with no picture, a Final Cut project set to 44.1 kHz, and one at 96 kHz are not
    // moved to 48 kHz; a sequence that names no rate comes back naming none in XMEML. A story read
    // from the saved XMEML keeps it again. A Final Cut project keeps its channel layout: a stereo
    // project of mono media stays stereo, one set to surround or mono stays so; an XMEML sequence,
    // which names none, is mono where every medium it plays is. The render format the editor chose
    // stays too.
    void storiesKeepTheSequencesSound_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<double>("seconds");
        // A Final Cut project's audioRate and audioLayout, rewritten to these where given.
        QTest::addColumn<QString>("setTo");
        QTest::addColumn<QString>("layoutSetTo");
        QTest::addColumn<QString>("renderFormat"); // written into the project where given
        QTest::addColumn<QString>("finalCut");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("samplerate"); // empty: the XMEML story names none
        QTest::addColumn<QString>("depth");
        QTest::newRow("XMEML at 44.1 kHz, sound alone")
            << u"xmeml-radio-doc-30-sound-only.xml"_s << 60.0 << QString() << QString() << QString()
            << u"44.1k"_s << u"stereo"_s << u"44100"_s << u"24"_s;
        QTest::newRow("XMEML at 48 kHz")
            << u"xmeml-zavod-interview-25.xml"_s << 52.0 << QString() << QString() << QString() << u"48k"_s
            << u"stereo"_s << u"48000"_s << u"16"_s;
        QTest::newRow("XMEML naming no rate, mono media")
            << u"levels-crossfade.xml"_s << 8.0 << QString() << QString() << QString() << u"48k"_s
            << u"mono"_s << QString() << QString();
        QTest::newRow("FCPXML at 48k") << u"radio-interview-44k.fcpxml"_s << 62.0 << QString() << QString()
                                       << QString() << u"48k"_s << u"stereo"_s << u"48000"_s << QString();
        QTest::newRow("FCPXML at 44.1k") << u"radio-interview-44k.fcpxml"_s << 62.0 << u"44.1k"_s << QString()
                                         << QString() << u"44.1k"_s << u"stereo"_s << u"44100"_s << QString();
        QTest::newRow("FCPXML at 96k") << u"radio-interview-44k.fcpxml"_s << 62.0 << u"96k"_s << QString()
                                       << QString() << u"96k"_s << u"stereo"_s << u"96000"_s << QString();
        QTest::newRow("FCPXML stereo over mono media")
            << u"levels-bed.fcpxml"_s << 12.0 << QString() << QString() << QString() << u"48k"_s
            << u"stereo"_s << u"48000"_s << QString();
        QTest::newRow("FCPXML set to surround, rendered in another codec")
            << u"levels-bed.fcpxml"_s << 12.0 << QString() << u"surround"_s << u"FFRenderFormatProRes422LT"_s
            << u"48k"_s << u"surround"_s << u"48000"_s << QString();
        QTest::newRow("FCPXML set to mono")
            << u"radio-interview-44k.fcpxml"_s << 62.0 << QString() << u"mono"_s << QString() << u"48k"_s
            << u"mono"_s << u"48000"_s << QString();
    }

    void storiesKeepTheSequencesSound()
    {
        QFETCH(QString, fixture);
        QFETCH(double, seconds);
        QFETCH(QString, setTo);
        QFETCH(QString, layoutSetTo);
        QFETCH(QString, renderFormat);
        QFETCH(QString, finalCut);
        QFETCH(QString, layout);
        QFETCH(QString, samplerate);
        QFETCH(QString, depth);
        if (setTo.isEmpty() && layoutSetTo.isEmpty() && renderFormat.isEmpty()) {
            uploadStructure(fixture, seconds, u"Sound rate"_s);
        } else {
            QFile original(fixturePath(u"timelines/structures/"_s + fixture));
            QVERIFY(original.open(QIODevice::ReadOnly));
            QByteArray document = original.readAll();
            const QByteArray written = "audioLayout=\"stereo\" audioRate=\"48k\">";
            QCOMPARE(document.count(written), 1);
            const auto given = [](const QString &value, const char *otherwise) {
                return value.isEmpty() ? QByteArray(otherwise) : value.toUtf8();
            };
            const QByteArray rendered =
                renderFormat.isEmpty() ? QByteArray() : "renderFormat=\"" + renderFormat.toUtf8() + "\" ";
            document.replace(written, rendered + "audioLayout=\"" + given(layoutSetTo, "stereo") +
                                          "\" audioRate=\"" + given(setTo, "48k") + "\">");
            QFile copy(media_.filePath(u"set-to-%1%2-"_s.arg(setTo, layoutSetTo) + fixture));
            QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(document) == document.size());
            copy.close();
            uploadTimelineAt(copy.fileName(), seconds, u"Sound rate"_s);
        }
        if (QTest::currentTestFailed())
            return;
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        const auto query = [&](const QString &timeline) {
            return u"buffer=0.0&fps=30&story_id=%1&xml_file_id=%2"_s.arg(storyId, timeline);
        };
        const auto fcpxml = get(u"/export/narrative-fcpxml"_s, query(xmlId_));
        QCOMPARE(fcpxml.status, 200);
        QCOMPARE(attributeOf(fcpxml.body, u"sequence"_s, u"audioRate"_s), finalCut);
        QCOMPARE(attributeOf(fcpxml.body, u"sequence"_s, u"audioLayout"_s), layout);
        QCOMPARE(attributeOf(fcpxml.body, u"sequence"_s, u"renderFormat"_s), renderFormat);
        const auto titles =
            get(u"/export/markers"_s, u"fps=30&format=fcpx-titles&story_id=%1"_s.arg(storyId));
        QCOMPARE(titles.status, 200);
        QCOMPARE(attributeOf(titles.body, u"sequence"_s, u"audioRate"_s), finalCut);
        QCOMPARE(attributeOf(titles.body, u"sequence"_s, u"audioLayout"_s), layout);
        QCOMPARE(attributeOf(titles.body, u"sequence"_s, u"renderFormat"_s), renderFormat);
        const auto xmeml = get(u"/export/narrative-xml"_s, query(xmlId_) + u"&nle_target=premiere"_s);
        QCOMPARE(xmeml.status, 200);
        const auto sound = [](const QByteArray &document, const QString &what) {
            return elementText(document,
                               u"xmeml/sequence/media/audio/format/samplecharacteristics/"_s + what);
        };
        QCOMPARE(sound(xmeml.body, u"samplerate"_s), samplerate);
        QCOMPARE(sound(xmeml.body, u"depth"_s), depth);

        const QString saved =
            cloud_->uploadFile(token_, projectId_, u"story.xml"_s, u"application/xml"_s, xmeml.body);
        QVERIFY(!saved.isEmpty());
        const auto again = get(u"/export/narrative-xml"_s, query(saved) + u"&nle_target=premiere"_s);
        QCOMPARE(again.status, 200);
        QCOMPARE(sound(again.body, u"samplerate"_s), samplerate);
        const auto againFinalCut = get(u"/export/narrative-fcpxml"_s, query(saved));
        QCOMPARE(againFinalCut.status, 200);
        QCOMPARE(attributeOf(againFinalCut.body, u"sequence"_s, u"audioRate"_s), finalCut);
    }

    // A PAL project of 720 by 576 over an archive's 4:3 and 16:9 cassettes and a square HD camera:
    // every story timeline shows the pixels in the editor's shape, at the sequence's rate or any
    // other (59 by 54 for 4:3, 118 by 81 for 16:9; PAL-601 in XMEML, anamorphic for the wide one),
    // and again in a story read from a saved XMEML; a Final Cut story keeps each colour space.
    void picturesKeepTheShapeOfTheirPixels_data()
    {
        QTest::addColumn<QString>("fps");
        QTest::newRow("at the sequence's rate") << u"25"_s;
        QTest::newRow("at 29.97") << u"29.97002997"_s;
    }

    void picturesKeepTheShapeOfTheirPixels()
    {
        QFETCH(QString, fps);
        uploadStructure(u"pal-dv-pixels-4x3-16x9.fcpxml"_s, 30, u"Pixels"_s);
        if (QTest::currentTestFailed())
            return;
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        const QString uploaded = xmlId_;
        const auto query = [&](const QString &timeline) {
            return u"buffer=0.0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(fps, storyId, timeline);
        };
        // By medium: paspH and paspV, XMEML's words (empty where the editor gave no shape) and the
        // colour space.
        struct Shape
        {
            QString pasp;
            QString words;
            QString anamorphic;
            QString space;
        };
        const QString pal = u"5-1-6 (Rec. 601 (PAL))"_s;
        const QHash<QString, Shape> media{
            {u"Архив_1998_кассета_07"_s, {u"59/54"_s, u"PAL-601"_s, u"FALSE"_s, pal}},
            {u"Архив_2003_широкий"_s, {u"118/81"_s, u"PAL-601"_s, u"TRUE"_s, pal}},
            {u"Рынок_сегодня"_s, {u"/"_s, QString(), QString(), u"1-1-1 (Rec. 709)"_s}}};
        const auto finalCutShapes = [&](const QByteArray &document, bool withSequence, bool fromFinalCut) {
            const QList<ReadElement> elements = readElements(document);
            QHash<QString, QString> formats; // pixel shape by format id
            QHash<QString, QString> spaces;  // colour space by format id
            for (const ReadElement &format : elements)
                if (format.name == u"format"_s) {
                    formats.insert(format.attribute(u"id"_s),
                                   format.attribute(u"paspH"_s) + u'/' + format.attribute(u"paspV"_s));
                    spaces.insert(format.attribute(u"id"_s), format.attribute(u"colorSpace"_s));
                }
            const QString sequenceFormat = attributeOf(document, u"sequence"_s, u"format"_s);
            if (withSequence)
                QCOMPARE(formats.value(sequenceFormat), u"59/54"_s);
            // Only Final Cut names colour spaces: a story read from XMEML has the default's.
            if (fromFinalCut)
                QCOMPARE(spaces.value(sequenceFormat), u"5-1-6 (Rec. 601 (PAL))"_s);
            QSet<QString> seen;
            for (const ReadElement &asset : elements)
                if (asset.name == u"asset"_s && asset.attribute(u"hasVideo"_s) == u"1"_s) {
                    const QString name = asset.attribute(u"name"_s);
                    QVERIFY2(media.contains(name), qPrintable(name));
                    QCOMPARE(formats.value(asset.attribute(u"format"_s)), media.value(name).pasp);
                    if (fromFinalCut)
                        QCOMPARE(spaces.value(asset.attribute(u"format"_s)), media.value(name).space);
                    seen.insert(name);
                }
            QCOMPARE(seen.size(), media.size());
        };
        const auto fcpxml = get(u"/export/narrative-fcpxml"_s, query(uploaded));
        QCOMPARE(fcpxml.status, 200);
        finalCutShapes(fcpxml.body, true, true);
        if (QTest::currentTestFailed())
            return;
        const auto titles =
            get(u"/export/markers"_s, u"fps=%1&format=fcpx-titles&story_id=%2"_s.arg(fps, storyId));
        QCOMPARE(titles.status, 200);
        QCOMPARE(attributeOf(titles.body, u"format"_s, u"paspH"_s), u"59"_s);
        QCOMPARE(attributeOf(titles.body, u"format"_s, u"paspV"_s), u"54"_s);

        const auto xmeml = get(u"/export/narrative-xml"_s, query(uploaded) + u"&nle_target=premiere"_s);
        QCOMPARE(xmeml.status, 200);
        const QString sequenceSample = u"xmeml/sequence/media/video/format/samplecharacteristics/"_s;
        QCOMPARE(elementText(xmeml.body, sequenceSample + u"pixelaspectratio"_s), u"PAL-601"_s);
        QCOMPARE(elementText(xmeml.body, sequenceSample + u"anamorphic"_s), u"FALSE"_s);
        const QList<ReadElement> items = readElements(xmeml.body);
        const QHash<QString, qsizetype> files = xmemlPictureSamples(items);
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            QVERIFY(*file >= 0);
            QCOMPARE(childText(items, *file, u"pixelaspectratio"_s), media.value(file.key()).words);
            QCOMPARE(childText(items, *file, u"anamorphic"_s), media.value(file.key()).anamorphic);
        }
        QCOMPARE(files.size(), media.size());

        // The saved XMEML uploaded as a timeline of its own: its pictures keep their shape.
        const QString saved =
            cloud_->uploadFile(token_, projectId_, u"story.xml"_s, u"application/xml"_s, xmeml.body);
        QVERIFY(!saved.isEmpty());
        const auto again = get(u"/export/narrative-fcpxml"_s, query(saved));
        QCOMPARE(again.status, 200);
        finalCutShapes(again.body, true, false);
    }

    // A 23.976 camera with its own sound conformed frame for frame into a 24 fps sequence, so played
    // 0.1 % fast: two clips from 1044 and 2265 of its frames into it (it starts at 10:00:00:00).
    // A promo graded in an HDR library: its story timeline and its flags file are libraries of the
    // editor's wide-gamut HDR processing, which alone can hold the HLG sequence, and every picture
    // keeps its own colour space, the 59.94 camera its Rec. 709. A library that does not say what
    // it processes stays silent about it. A 360° sequence of 360° cameras keeps its projection on
    // the sequence and every picture, so the editor opens it as the 360° project it is.
    void storiesKeepTheLibrarysColourProcessing_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("processing"); // empty: not written
        QTest::addColumn<QString>("sequenceSpace");
        QTest::addColumn<QHash<QString, QString>>("spaces"); // by camera
        // The sequence's and those cameras' projection and stereo layout, "/" between: "/" for none.
        QTest::addColumn<QString>("projection");
        const QString hlg = u"9-18-9 (Rec. 2020 HLG)"_s;
        const QString rec709 = u"1-1-1 (Rec. 709)"_s;
        QTest::newRow("HLG promo") << u"promo-2997ndf-hlg-surround-music.fcpxml"_s << u"wide-hdr"_s << hlg
                                   << QHash<QString, QString>{{u"A014_C007_0915HL"_s, hlg},
                                                              {u"C0118"_s, rec709}}
                                   << u"/"_s;
        QTest::newRow("library that does not say")
            << u"pal-dv-pixels-4x3-16x9.fcpxml"_s << QString() << u"5-1-6 (Rec. 601 (PAL))"_s
            << QHash<QString, QString>{{u"Рынок_сегодня"_s, rec709}} << u"/"_s;
        QTest::newRow("360° cameras")
            << u"CutSample.fcpxml"_s << QString() << rec709
            << QHash<QString, QString>{{u"meditate"_s, rec709},
                                       {u"Mojave desert sunrise_LYNDA_61316"_s, rec709}}
            << u"equirectangular/mono"_s;
    }

    void storiesKeepTheLibrarysColourProcessing()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, processing);
        QFETCH(QString, sequenceSpace);
        using Spaces = QHash<QString, QString>;
        QFETCH(Spaces, spaces);
        QFETCH(QString, projection);
        uploadStructure(fixture, 22, u"Colour"_s);
        if (QTest::currentTestFailed())
            return;
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        for (const QString &fps : {u"29.97002997"_s, u"25"_s}) {
            const auto fcpxml =
                get(u"/export/narrative-fcpxml"_s,
                    u"buffer=0.0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(fps, storyId, xmlId_));
            QCOMPARE(fcpxml.status, 200);
            const QList<ReadElement> elements = readElements(fcpxml.body);
            QHash<QString, QString> formats;     // colour space by format id
            QHash<QString, QString> projections; // projection and stereo layout by format id
            for (const ReadElement &element : elements)
                if (element.name == u"format"_s) {
                    formats.insert(element.attribute(u"id"_s), element.attribute(u"colorSpace"_s));
                    projections.insert(element.attribute(u"id"_s), element.attribute(u"projection"_s) + u'/' +
                                                                       element.attribute(u"stereoscopic"_s));
                }
            QCOMPARE(attributeOf(fcpxml.body, u"library"_s, u"colorProcessing"_s), processing);
            const QString sequenceFormat = attributeOf(fcpxml.body, u"sequence"_s, u"format"_s);
            QCOMPARE(formats.value(sequenceFormat), sequenceSpace);
            QCOMPARE(projections.value(sequenceFormat), projection);
            for (const ReadElement &asset : elements)
                if (asset.name == u"asset"_s && spaces.contains(asset.attribute(u"name"_s))) {
                    QCOMPARE(formats.value(asset.attribute(u"format"_s)),
                             spaces.value(asset.attribute(u"name"_s)));
                    QCOMPARE(projections.value(asset.attribute(u"format"_s)), projection);
                }
            const auto titles =
                get(u"/export/markers"_s, u"fps=%1&format=fcpx-titles&story_id=%2"_s.arg(fps, storyId));
            QCOMPARE(titles.status, 200);
            QCOMPARE(attributeOf(titles.body, u"library"_s, u"colorProcessing"_s), processing);
            QCOMPARE(attributeOf(titles.body, u"format"_s, u"colorSpace"_s), sequenceSpace);
            QCOMPARE(attributeOf(titles.body, u"format"_s, u"projection"_s) + u'/' +
                         attributeOf(titles.body, u"format"_s, u"stereoscopic"_s),
                     projection);
        }
    }

    // Each story timeline, at the sequence's rate and at 25, shows at every piece's first frame the
    // camera's frame the editor shows there. At 24 the export's frame nearest the editor's time lies
    // in the camera's frame before wherever 1.001 times that frame is less than half a frame over a
    // whole one, as at every beat here.
    void conformedCamerasShowTheEditorsFrame_data()
    {
        QTest::addColumn<QString>("fps");
        QTest::addColumn<qint64>("frameDen"); // the export's frames a second
        QTest::newRow("at the sequence's rate") << u"24"_s << 24LL;
        QTest::newRow("at 25") << u"25"_s << 25LL;
    }

    void conformedCamerasShowTheEditorsFrame()
    {
        QFETCH(QString, fps);
        QFETCH(qint64, frameDen);
        const QByteArray transcript = R"([
            {"start_time":1.0,"end_time":4.0,"text":"The ovens were lit at four.","speaker":"Baker"},
            {"start_time":6.5,"end_time":9.0,"text":"Nobody believed it would last a year.","speaker":"Baker"},
            {"start_time":12.25,"end_time":15.5,"text":"That winter we could not pay the rent.","speaker":"Baker"},
            {"start_time":17.0,"end_time":19.0,"text":"And then the street came to us.","speaker":"Baker"}])";
        uploadStructure(u"conform-2398-in-24.fcpxml"_s, 20, u"Conformed"_s, transcript);
        if (QTest::currentTestFailed())
            return;
        const auto detail = story();
        const auto beats = detail[u"beats"_s].toArray();
        QVERIFY(beats.size() >= 2);
        const QString storyId = detail[u"id"_s].toString();
        const double rate = double(frameDen);
        // The camera's frame the editor shows at frame `at` of the export on the sequence: each clip
        // shows one of the camera's frames a frame of the sequence.
        const auto editorFrame = [&](qint64 at) {
            const qint64 frame = Exact{at, frameDen}.floorOf(1, 24);
            return frame < 240 ? 1044 + frame : 2265 + frame - 240;
        };
        const QString query = u"buffer=0.0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(fps, storyId, xmlId_);

        // Final Cut: each piece from the camera's exact time.
        const auto fcpxml = get(u"/export/narrative-fcpxml"_s, query);
        QCOMPARE(fcpxml.status, 200);
        int shown = 0;
        for (const ReadElement &clip : readElements(fcpxml.body)) {
            if (clip.name != u"asset-clip"_s)
                continue;
            const qint64 at =
                sequenceFrameOf(beats, rate, Exact::of(clip.attribute(u"offset"_s)).floorOf(1, frameDen));
            QCOMPARE(Exact::of(clip.attribute(u"start"_s)).floorOf(cameraFrameNum, cameraFrameDen) - 864000,
                     editorFrame(at));
            ++shown;
        }
        QCOMPARE(shown, beats.size());

        // XMEML, in either editor's words: each picture item's in counts its retimed scale at the
        // item's rate, frames of which the camera plays its speed, and shows the camera's frame whose
        // span holds that time.
        for (const QString &target : {u"premiere"_s, u"davinci"_s}) {
            const auto xmeml = get(u"/export/narrative-xml"_s, query + u"&nle_target="_s + target);
            QCOMPARE(xmeml.status, 200);
            const auto items = readElements(xmeml.body);
            shown = 0;
            for (qsizetype k = 0; k < items.size(); ++k) {
                if (items[k].name != u"clipitem"_s || items[items[items[k].parent].parent].name != u"video"_s)
                    continue;
                QCOMPARE(childText(items, childNamed(items, k, u"rate"_s), u"timebase"_s), fps);
                const qint64 at = sequenceFrameOf(beats, rate, childText(items, k, u"start"_s).toLongLong());
                const qint64 in = childText(items, k, u"in"_s).toLongLong();
                const qint64 camera =
                    qint64(std::floor(xmemlMediumFrames(items, k, QString::number(in)) / double(frameDen) *
                                          cameraFrameDen / cameraFrameNum +
                                      1e-6));
                QVERIFY2(camera == editorFrame(at),
                         qPrintable(u"%1 at %2: in %3 shows %4, the editor %5"_s.arg(target)
                                        .arg(at)
                                        .arg(in)
                                        .arg(camera)
                                        .arg(editorFrame(at))));
                ++shown;
            }
            QCOMPARE(shown, beats.size());
        }
    }

    // A picture at another rate than the story connected above the interview (a phone's 29.97 over
    // an interview at 25), whose first frame there the story's nearest frame does not show: at every
    // frame of the story it shows the frame of the phone the editor shows there, not one that runs
    // part of a frame ahead from a whole frame of the story; the editor's marker on it stands on the
    // first frame that shows the marked one.
    void connectedPicturesShowTheEditorsFrames_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("medium"); // the connected picture's asset
        QTest::addColumn<QString>("clipAt"); // where it starts, from the sequence's first frame
        QTest::addColumn<QString>("in");     // its medium's time there, from its first frame
        QTest::addColumn<QString>("mediumFrame");
        QTest::addColumn<qint64>("marked"); // the medium's frame its one marker marks
        QTest::addColumn<QString>("fps");
        QTest::addColumn<qint64>("frameNum"); // the story's frame, in seconds
        QTest::addColumn<qint64>("frameDen");
        for (const auto &[fps, num, den] :
             {std::tuple{u"25"_s, 1LL, 25LL}, std::tuple{u"23.976"_s, 1001LL, 24000LL}})
            QTest::addRow("a 29.97 phone over an interview at 25, saved at %s", qPrintable(fps))
                << u"broll-phone-2997-over-interview-25.fcpxml"_s << u"Phone quay"_s << u"4s"_s
                << u"1001/7500s"_s << u"1001/30000s"_s << 41LL << fps << num << den;
    }

    void connectedPicturesShowTheEditorsFrames()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, medium);
        QFETCH(QString, clipAt);
        QFETCH(QString, in);
        QFETCH(QString, mediumFrame);
        QFETCH(qint64, marked);
        QFETCH(QString, fps);
        QFETCH(qint64, frameNum);
        QFETCH(qint64, frameDen);
        uploadStructure(
            fixture, 12, u"Connected"_s,
            R"([{"start_time":0.5,"end_time":11.5,"text":"The quay was empty at dawn.","speaker":"Anna"}])");
        if (QTest::currentTestFailed())
            return;
        const auto detail = story();
        const auto beats = detail[u"beats"_s].toArray();
        QVERIFY(!beats.isEmpty());
        const QString storyId = detail[u"id"_s].toString();
        const double rate = double(frameDen) / double(frameNum);
        const Exact own = Exact::of(mediumFrame), start = Exact::of(clipAt), editorIn = Exact::of(in);
        // The frame of the medium the editor shows at frame `at` of the export on the sequence.
        const auto editorFrame = [&](qint64 at) {
            return editorIn.plus(Exact{at * frameNum, frameDen}).plus(start, -1).floorOf(own.num, own.den);
        };
        const QString query = u"buffer=0.0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(fps, storyId, xmlId_);
        const auto fcpxml = get(u"/export/narrative-fcpxml"_s, query);
        QCOMPARE(fcpxml.status, 200);
        const QList<ReadElement> story = readElements(fcpxml.body);
        const Exact tcStart = Exact::of(attributeOf(fcpxml.body, u"sequence"_s, u"tcStart"_s));
        QString asset;
        Exact assetStart;
        for (const ReadElement &element : story)
            if (element.name == u"asset"_s && element.attribute(u"name"_s) == medium) {
                asset = element.attribute(u"id"_s);
                assetStart = Exact::of(element.attribute(u"start"_s));
            }
        QVERIFY(!asset.isEmpty());
        int shown = 0, markers = 0;
        for (const ReadElement &clip : story) {
            if (clip.name != u"asset-clip"_s || clip.attribute(u"ref"_s) != asset ||
                clip.attribute(u"lane"_s) != u"1"_s || clip.parent < 0 || story[clip.parent].parent < 0 ||
                story[story[clip.parent].parent].name != u"spine"_s)
                continue;
            // Placed on the story through its parent's time.
            const ReadElement &parent = story[clip.parent];
            const Exact at = Exact::of(parent.attribute(u"offset"_s))
                                 .plus(tcStart, -1)
                                 .plus(Exact::of(clip.attribute(u"offset"_s)))
                                 .plus(Exact::of(parent.attribute(u"start"_s)), -1);
            const qint64 first = at.floorOf(frameNum, frameDen);
            const qint64 length = Exact::of(clip.attribute(u"duration"_s)).floorOf(frameNum, frameDen);
            const Exact clipIn = Exact::of(clip.attribute(u"start"_s)).plus(assetStart, -1);
            QStringList wrong;
            for (qint64 k = 0; k < length && wrong.size() < 3; ++k) {
                const qint64 onSequence = sequenceFrameOf(beats, rate, first + k);
                const qint64 frame = clipIn.plus(Exact{k * frameNum, frameDen}).floorOf(own.num, own.den);
                if (onSequence < 0 || frame != editorFrame(onSequence))
                    wrong.append(u"story frame %1 shows %2 %3, the editor %4"_s.arg(first + k)
                                     .arg(medium)
                                     .arg(frame)
                                     .arg(onSequence < 0 ? -1 : editorFrame(onSequence)));
            }
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_s)));
            const auto shows = [&](qint64 k) {
                return clipIn.plus(Exact{k * frameNum, frameDen}).floorOf(own.num, own.den);
            };
            for (const qsizetype child : clip.children) {
                if (story[child].name != u"marker"_s)
                    continue;
                const Exact into = Exact::of(story[child].attribute(u"start"_s))
                                       .plus(Exact::of(clip.attribute(u"start"_s)), -1);
                const qint64 k = into.floorOf(frameNum, frameDen);
                QCOMPARE(Exact(into).plus(Exact{k * frameNum, frameDen}, -1).num, 0);
                QCOMPARE(shows(k), marked);
                QVERIFY(k == 0 || shows(k - 1) != marked);
                ++markers;
            }
            ++shown;
        }
        QVERIFY(shown > 0);
        QCOMPARE(markers, 1);
    }

    void picturesOfAnotherRateRunAtTheEditorsTime_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 0; row < int(std::size(otherRateRows)); ++row)
            QTest::newRow(qPrintable(otherRateRows[row].fixture + u" at "_s + otherRateRows[row].fps)) << row;
    }

    // A camera of another rate shown over its recorder's sound (a 25 fps camera in a sync clip of
    // a 29.97 sequence), cut on one of its frames: in the story's FCPXML at the sequence's rate,
    // every clip of it starts on the camera's frame the editor shows there and runs at the
    // editor's time to its end, whether the cut's frame starts just after a frame of the story
    // counted from the camera's first or just before one.
    void picturesOfAnotherRateRunAtTheEditorsTime()
    {
        QFETCH(int, row);
        const OtherRatePictureRow &expected = otherRateRows[row];
        const test::EditorPlays *plays = test::editorPlaysOf(expected.fixture);
        QVERIFY(plays);
        StructureExport saved;
        uploadStructure(*plays, saved, side_files::cutTranscript(*plays));
        if (QTest::currentTestFailed())
            return;
        const double rate = double(expected.frameDen) / double(expected.frameNum);
        const double storyFrame = 1 / rate;
        const auto reply =
            get(u"/export/narrative-fcpxml"_s, u"buffer=0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(
                                                   expected.fps, saved.detail[u"id"_s].toString(), xmlId_));
        QCOMPARE(reply.status, 200);
        const QList<ReadElement> story = readElements(reply.body);
        QHash<QString, qsizetype> byId;
        for (qsizetype k = 0; k < story.size(); ++k)
            if (const QString id = story[k].attribute(u"id"_s); !id.isEmpty())
                byId.insert(id, k);
        const qint64 startFrame = Exact::of(attributeOf(reply.body, u"sequence"_s, u"tcStart"_s))
                                      .floorOf(expected.frameNum, expected.frameDen);
        // The camera's frame a time of it (from its first frame) falls in.
        const auto frameAt = [&](double seconds) {
            return qint64(std::floor(seconds / expected.cameraFrame + 1e-6));
        };
        QStringList wrong;
        int shown = 0;
        for (const ReadElement &clip : story) {
            if (clip.name != u"asset-clip"_s || clip.attribute(u"srcEnable"_s) == u"audio"_s)
                continue;
            const ReadElement &asset = story[byId.value(clip.attribute(u"ref"_s), 0)];
            if (asset.attribute(u"hasVideo"_s) != u"1"_s || asset.attribute(u"name"_s) != expected.camera)
                continue;
            const auto start = rationalSeconds(clip.attribute(u"start"_s));
            const auto origin = rationalSeconds(asset.attribute(u"start"_s));
            QVERIFY(start && origin);
            const qint64 at = sequenceFrameOf(
                saved.beats, rate,
                Exact::of(clip.attribute(u"offset"_s)).floorOf(expected.frameNum, expected.frameDen) -
                    startFrame);
            const auto stretch = std::ranges::find_if(
                expected.shown, [&](const CameraStretch &s) { return s.from <= at && at < s.to; });
            QVERIFY2(stretch != expected.shown.end(), qPrintable(u"a clip at frame %1"_s.arg(at)));
            const double editors = stretch->cameraSeconds + double(at - stretch->from) * storyFrame;
            const double exported = *start - *origin;
            // Its first frame shows the editor's, and it runs within half a frame of the story of
            // the editor's time to its end: a clip that starts a frame of the story off the
            // editor's time shows the wrong frame of the camera all along.
            if (frameAt(exported) != frameAt(editors) || std::abs(exported - editors) > storyFrame / 2 + 1e-6)
                wrong.append(
                    u"the clip at frame %1 starts %2 s into the camera (its frame %3), the editor's %4 s "
                    u"(its frame %5)"_s.arg(at)
                        .arg(exported, 0, 'f', 5)
                        .arg(frameAt(exported))
                        .arg(editors, 0, 'f', 5)
                        .arg(frameAt(editors)));
            ++shown;
        }
        QVERIFY(shown > 0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_s)));
    }

private:
    // A 25 fps camera synced over its recorder in a 29.97 sequence, cut on its frame 996 (39.84 s
    // in, just after the story's frame 1194 counted from its first frame) and on its frame 50 (2 s
    // in, just before the story's frame 60).
    static inline const OtherRatePictureRow otherRateRows[] = {
        {u"sync-camera-25-over-recorder-2997.fcpxml"_s,
         u"29.97"_s,
         1001,
         30000,
         u"Cam 25"_s,
         0.04,
         {{0, 300, 39.84}, {300, 600, 2.0}}},
    };
    static inline const InterlacedRow interlacedRows[] = {
        {u"zavod-port-25i-secondary.fcpxml"_s,
         40,
         u"25"_s,
         u"50"_s,
         {{u"00003"_s, u"upper first"_s},
          {u"00004"_s, u"upper first"_s},
          {u"DJI_0042"_s, QString()},
          {u"DJI_0057"_s, QString()}}},
        {u"xmeml-broadcast-2997df-interlaced.xml"_s,
         1800 * 1001 / 30000.0,
         u"29.97"_s,
         u"59.94"_s,
         {{u"A017_C004_0905KT.mov"_s, u"upper first"_s},
          {u"Кассета 07 — набережная.mov"_s, u"lower first"_s},
          {u"Мост 1987 (PAL).mov"_s, u"upper first"_s},
          {u"C005_C011_0905HS.mov"_s, QString()}},
         R"([{"start_time":0.0,"end_time":60.06,"text":"The bridge opens on time.","speaker":"Guest"}])"},
        {u"xmeml-project-three-sequences-25.xml"_s,
         60,
         u"25"_s,
         u"50"_s,
         {{u"Интервью Капитан, камера А.mov"_s, QString()},
          {u"Архив 1979 «Порт» & док.mov"_s, u"lower first"_s}},
         R"([{"start_time":0.0,"end_time":60.0,"text":"The harbour froze that winter.","speaker":"Guest"}])",
         false},
    };
};

TAVLIN_TEST(DevCloudTimelineExportRateTest)

} // namespace dev_cloud_timeline_export_test

#include "DevCloudTimelineExportRateTest.moc"
