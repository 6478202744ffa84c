// Pictures the editor plays backwards, held or at a changing speed, kept so by every story export:
// each saved timeline read here with the test's own reading of its elements, never the stand-in's.
#include "DevCloudTimelineExportFixture.h"
#include "support/StoryFrames.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

namespace dev_cloud_timeline_export_test {

namespace {

// A FCPXML time ("52214s", "1001/30000s") in seconds; nothing for another text.
std::optional<double> fcpxmlSeconds(const QString &text)
{
    if (!text.endsWith(u's'))
        return std::nullopt;
    const QStringList parts = text.chopped(1).split(u'/');
    bool ok = false;
    const double numerator = parts.value(0).toDouble(&ok);
    if (!ok || parts.size() > 2)
        return std::nullopt;
    if (parts.size() == 1)
        return numerator;
    const double denominator = parts[1].toDouble(&ok);
    return ok && denominator > 0 ? std::optional(numerator / denominator) : std::nullopt;
}

// The points (time, value) of the time map of the FCPXML clip at `clip`, in seconds; none without one.
std::vector<std::pair<double, double>> timeMapPoints(const QList<ReadElement> &elements, qsizetype clip)
{
    std::vector<std::pair<double, double>> points;
    if (const qsizetype map = childNamed(elements, clip, u"timeMap"_s); map >= 0)
        for (const qsizetype point : elements[map].children)
            if (elements[point].name == u"timept"_s)
                points.emplace_back(fcpxmlSeconds(elements[point].attribute(u"time"_s)).value_or(0),
                                    fcpxmlSeconds(elements[point].attribute(u"value"_s)).value_or(0));
    return points;
}

// The medium frames a picture shows from the first frame of its clip to the last, counted from the
// medium's first frame at `fps`: a time map's value at a frame is the start of the frame it shows
// where the map rises or holds, and the end of it where the map falls (a reversed clip's map runs
// from the end of what it holds).
struct Shown
{
    qint64 first = -1;
    qint64 last = -1;
    double speed = 1; // of the medium against the sequence; below 0 backwards
    bool operator==(const Shown &) const = default;
};

QString describe(const Shown &shown)
{
    return u"%1..%2 at %3"_s.arg(shown.first).arg(shown.last).arg(shown.speed);
}

// The frame of a medium whose time (from its first frame) is `value`, on a map of that slope.
qint64 frameAt(double value, double slope, double fps)
{
    const double frames = value * fps;
    return slope < 0 ? qint64(std::ceil(frames - 1e-6)) - 1 : qint64(std::floor(frames + 1e-6));
}

// FCPXML: the asset clips named `name`, in the order they stand, as one picture, on a sequence at
// `fps` of a medium at `mediumFps` (0: the sequence's).
std::optional<Shown> fcpxmlShown(const QList<ReadElement> &elements, const QString &name, double fps,
                                 double mediumFps = 0)
{
    const double own = mediumFps > 0 ? mediumFps : fps;
    std::optional<Shown> shown;
    double lastEnd = -1;
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const ReadElement &clip = elements[k];
        if (clip.name != u"asset-clip"_s || clip.attribute(u"name"_s) != name ||
            clip.attribute(u"srcEnable"_s) == u"audio"_s)
            continue;
        const auto asset = std::ranges::find_if(elements, [&](const ReadElement &each) {
            return each.name == u"asset"_s && each.attribute(u"id"_s) == clip.attribute(u"ref"_s);
        });
        const auto start = fcpxmlSeconds(clip.attribute(u"start"_s));
        const auto duration = fcpxmlSeconds(clip.attribute(u"duration"_s));
        const auto offset = fcpxmlSeconds(clip.attribute(u"offset"_s));
        if (asset == elements.end() || !start || !duration || !offset)
            return std::nullopt;
        const double first = fcpxmlSeconds(asset->attribute(u"start"_s)).value_or(0);
        const std::vector<std::pair<double, double>> points = timeMapPoints(elements, k);
        // Straight between its points; without a map, the clip's own time.
        const auto valueAt = [&](double t) -> std::pair<double, double> {
            if (points.size() < 2)
                return {t, 1};
            std::size_t n = 0;
            while (n + 2 < points.size() && points[n + 1].first <= t)
                ++n;
            const double slope =
                (points[n + 1].second - points[n].second) / (points[n + 1].first - points[n].first);
            return {points[n].second + (t - points[n].first) * slope, slope};
        };
        const auto [from, slope] = valueAt(*start);
        const auto [to, endSlope] = valueAt(*start + *duration - 1 / fps);
        const qint64 firstFrame = frameAt(from - first, slope, own);
        const qint64 lastFrame = frameAt(to - first, endSlope, own);
        if (!shown)
            shown = Shown{firstFrame, lastFrame, std::round(slope * 1000) / 1000};
        else if (std::abs(*offset - lastEnd) < 1e-6)
            shown->last = lastFrame;
        lastEnd = *offset + *duration;
    }
    return shown;
}

// Where a story opens inside a camera: the camera's instant at the story's first frame in seconds,
// as far on as `step` at each frame after (below 0 backwards), for so many frames of the story, its
// frames `rate` a second; and whether a recorder sounds from that instant with it.
struct Opening
{
    tavlin::test::ExactTime first;
    tavlin::test::ExactTime step;
    tavlin::test::ExactTime rate;
    qint64 frames = 0;
    bool withRecorder = false;
};

// Whether element `e` lies inside element `k` (the list holds each element after its parent).
bool within(const QList<ReadElement> &elements, qsizetype e, qsizetype k)
{
    while (e > k)
        e = elements[e].parent;
    return e == k;
}

// An XMEML clip item as the editors write its time remap: its speed in percent, reverse on for a
// picture played backwards, a varying speed with its graph's keyframes, and its in and out on the
// item's retimed scale (out less in as long as the item) or in its medium's frames.
struct XmemlItem
{
    double percent = 100;
    bool reverse = false;
    bool varying = false;
    std::vector<std::pair<double, double>> graph;
    qint64 in = 0;
    qint64 out = 0;
    qint64 length = 0; // on the sequence
    double across = 1; // of its medium a frame of it, either way
    double scale = 1;  // of its medium a unit of its in and out
};

// The clip item at `k` where it is named `name` on a track of `kind` ("video", "audio").
std::optional<XmemlItem> xmemlItem(const QList<ReadElement> &elements, qsizetype k, const QString &name,
                                   const QString &kind)
{
    const ReadElement &element = elements[k];
    const qsizetype track = element.parent;
    const qsizetype media = track >= 0 ? elements[track].parent : -1;
    if (element.name != u"clipitem"_s || childText(elements, k, u"name"_s) != name || media < 0 ||
        elements[media].name != kind)
        return std::nullopt;
    XmemlItem item;
    for (qsizetype e = k + 1; e < elements.size() && within(elements, e, k); ++e) {
        if (elements[e].name == u"keyframe"_s)
            item.graph.emplace_back(childText(elements, e, u"when"_s).toDouble(),
                                    childText(elements, e, u"value"_s).toDouble());
        if (elements[e].name != u"parameter"_s)
            continue;
        const QString id = childText(elements, e, u"parameterid"_s);
        const QString value = childText(elements, e, u"value"_s);
        if (id == u"speed"_s)
            item.percent = value.toDouble();
        else if (id == u"reverse"_s)
            item.reverse = value == u"TRUE"_s;
        else if (id == u"variablespeed"_s)
            item.varying = value == u"1"_s || value == u"TRUE"_s;
    }
    item.in = childText(elements, k, u"in"_s).toLongLong();
    item.out = childText(elements, k, u"out"_s).toLongLong();
    item.length =
        childText(elements, k, u"end"_s).toLongLong() - childText(elements, k, u"start"_s).toLongLong();
    item.across = std::abs(item.percent) / 100;
    item.scale = item.across > 0 && item.across != 1 && item.out - item.in == item.length ? item.across : 1;
    return item;
}

// XMEML: the video clip items named `name`, in order, as one picture (see XmemlItem). Given the
// sequence's rate and the medium's, an item counted at its own rate (a 29.97 phone in a story at 25)
// is read through its time: the medium's frames shown at each of the sequence's.
std::optional<Shown> xmemlShown(const QList<ReadElement> &elements, const QString &name, double fps = 0,
                                double mediumFps = 0)
{
    std::optional<Shown> shown;
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const std::optional<XmemlItem> item = xmemlItem(elements, k, name, u"video"_s);
        if (!item)
            continue;
        const auto [percent, reverse, varying, graph, in, out, length, across, scale] = *item;
        const double speed = (reverse || percent < 0) ? -across : across;
        Shown piece;
        piece.speed = speed;
        if (across == 0 && mediumFps > 0) {
            const qsizetype rate = childNamed(elements, k, u"rate"_s);
            const double base = childText(elements, rate, u"timebase"_s).toDouble();
            const bool ntsc = childText(elements, rate, u"ntsc"_s) == u"TRUE"_s;
            const double itemFps = ntsc ? base * 1000 / 1001 : base;
            if (!(itemFps > 0))
                return std::nullopt;
            piece.first = piece.last = frameAt(double(in) / itemFps, 1, mediumFps);
        } else if (across == 0) {
            piece.first = piece.last = in;
        } else if (speed < 0 && mediumFps > 0 && fps > 0) {
            double itemFps = fps;
            for (qsizetype e = k + 1; e < elements.size() && within(elements, e, k); ++e)
                if (elements[e].parent == k && elements[e].name == u"rate"_s)
                    itemFps = childText(elements, e, u"timebase"_s).toDouble() *
                              (childText(elements, e, u"ntsc"_s) == u"TRUE"_s ? 1000.0 / 1001 : 1);
            const double end = double(out) * scale / itemFps;
            piece.first = frameAt(end, -1, mediumFps);
            piece.last = frameAt(end - double(length - 1) / fps * across, -1, mediumFps);
        } else if (speed < 0) {
            const double end = double(out) * scale;
            piece.first = frameAt(end, -1, 1);
            piece.last = frameAt(end - double(length - 1) * across, -1, 1);
        } else {
            piece.first = frameAt(double(in) * scale, 1, 1);
            piece.last = frameAt(double(in) * scale + double(length - 1) * across, 1, 1);
        }
        if (!shown)
            shown = piece;
        else
            shown->last = piece.last;
    }
    return shown;
}

// The medium frame a picture shows (or where `sound`, its sound plays) at each frame of its clips
// named `name`, in the order they stand: FCPXML asset clips through their time maps, straight
// between the points.
QList<qint64> fcpxmlFrames(const QList<ReadElement> &elements, const QString &name, double fps, bool sound)
{
    QList<std::pair<double, QList<qint64>>> clips; // by offset
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const ReadElement &clip = elements[k];
        if (clip.name != u"asset-clip"_s || clip.attribute(u"name"_s) != name ||
            clip.attribute(u"srcEnable"_s) == (sound ? u"video"_s : u"audio"_s))
            continue;
        const auto asset = std::ranges::find_if(elements, [&](const ReadElement &each) {
            return each.name == u"asset"_s && each.attribute(u"id"_s) == clip.attribute(u"ref"_s);
        });
        const double first =
            asset == elements.end() ? 0 : fcpxmlSeconds(asset->attribute(u"start"_s)).value_or(0);
        const double start = fcpxmlSeconds(clip.attribute(u"start"_s)).value_or(0);
        const qint64 length = std::llround(fcpxmlSeconds(clip.attribute(u"duration"_s)).value_or(0) * fps);
        const std::vector<std::pair<double, double>> points = timeMapPoints(elements, k);
        QList<qint64> shown;
        for (qint64 j = 0; j < length; ++j) {
            const double t = start + double(j) / fps;
            double value = t, slope = 1;
            if (points.size() >= 2) {
                std::size_t n = 0;
                while (n + 2 < points.size() && points[n + 1].first <= t + 1e-9)
                    ++n;
                slope = (points[n + 1].second - points[n].second) / (points[n + 1].first - points[n].first);
                value = points[n].second + (t - points[n].first) * slope;
            }
            shown.append(frameAt(value - first, slope, fps));
        }
        // Where it stands on the sequence: a connected clip's offset is in its parent's time.
        double at = fcpxmlSeconds(clip.attribute(u"offset"_s)).value_or(0);
        if (clip.parent >= 0 && elements[clip.parent].name != u"spine"_s) {
            const ReadElement &parent = elements[clip.parent];
            at = fcpxmlSeconds(parent.attribute(u"offset"_s)).value_or(0) + at -
                 fcpxmlSeconds(parent.attribute(u"start"_s)).value_or(0);
        }
        clips.append({at, shown});
    }
    std::ranges::stable_sort(clips, {}, &std::pair<double, QList<qint64>>::first);
    QList<qint64> all;
    for (const auto &[offset, shown] : clips)
        all += shown;
    return all;
}

// The same of XMEML clip items: each at its time remap's speed from its in point (on the item's
// retimed scale where out less in is as long as the item), or through its graph's keyframes (the
// item's own frames against its medium's) where its speed varies.
QList<qint64> xmemlFrames(const QList<ReadElement> &elements, const QString &name, bool sound)
{
    QList<std::pair<qint64, QList<qint64>>> items; // by start
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const std::optional<XmemlItem> item = xmemlItem(elements, k, name, sound ? u"audio"_s : u"video"_s);
        if (!item)
            continue;
        const auto &[percent, reverse, varying, graph, in, out, length, across, scale] = *item;
        QList<qint64> all;
        for (qint64 j = 0; j < length; ++j) {
            if (varying && graph.size() >= 2) {
                const double when = double(in + j);
                std::size_t n = 0;
                while (n + 2 < graph.size() && graph[n + 1].first <= when)
                    ++n;
                const double slope =
                    (graph[n + 1].second - graph[n].second) / (graph[n + 1].first - graph[n].first);
                all.append(frameAt(graph[n].second + (when - graph[n].first) * slope, slope, 1));
            } else if (across == 0) {
                all.append(in);
            } else if (reverse || percent < 0) {
                all.append(frameAt(double(out) * scale - double(j) * across, -1, 1));
            } else {
                all.append(frameAt(double(in) * scale + double(j) * across, 1, 1));
            }
        }
        items.append({childText(elements, k, u"start"_s).toLongLong(), all});
    }
    std::ranges::stable_sort(items, {}, &std::pair<qint64, QList<qint64>>::first);
    QList<qint64> all;
    for (const auto &[start, shown] : items)
        all += shown;
    return all;
}

} // namespace

} // namespace dev_cloud_timeline_export_test

Q_DECLARE_METATYPE(dev_cloud_timeline_export_test::Shown)
Q_DECLARE_METATYPE(dev_cloud_timeline_export_test::Opening)

namespace dev_cloud_timeline_export_test {

class DevCloudTimelineExportSpeedTest : public DevCloudTimelineExportFixture
{
    Q_OBJECT

    // The story of the fixture pair's one edit, a beat from 1 s to 11 s of it, saved in every form.
    struct Saved
    {
        QByteArray fcpxml;
        QByteArray xmeml;
        QStringList edl;
        QStringList edlAt5994; // the same list at 59.94, whose frames are shorter than a 29.97 phone's
    };
    QHash<QString, Saved> saved_;

    const Saved *savedStory(const QString &fixture)
    {
        if (const auto known = saved_.constFind(fixture); known != saved_.cend())
            return &*known;
        uploadTimelineAt(
            fixturePath(u"timelines/speeds/"_s + fixture), 12, u"Speeds"_s,
            R"([{"start_time":1.0,"end_time":11.0,"text":"The boats come back at dusk.","speaker":"Guest"}])");
        if (QTest::currentTestFailed())
            return nullptr;
        const QString storyId = story()[u"id"_s].toString();
        const QString query = u"buffer=0&fps=25&story_id=%1&xml_file_id=%2"_s.arg(storyId, xmlId_);
        const auto fcpxml = get(u"/export/narrative-fcpxml"_s, query);
        const auto xmeml = get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s);
        const auto edl = get(u"/export/markers"_s, u"fps=25.0&format=edl&story_id=%1"_s.arg(storyId));
        const auto edlAt5994 = get(u"/export/markers"_s, u"fps=59.94&format=edl&story_id=%1"_s.arg(storyId));
        if (fcpxml.status != 200 || xmeml.status != 200 || edl.status != 200 || edlAt5994.status != 200) {
            QTest::qFail("an export was refused", __FILE__, __LINE__);
            return nullptr;
        }
        return &*saved_.insert(fixture, {fcpxml.body, xmeml.body, QString::fromUtf8(edl.body).split(u'\n'),
                                         QString::fromUtf8(edlAt5994.body).split(u'\n')});
    }

    // The motion line after the edit list's picture event of a clip, and the event's source in.
    static std::pair<QString, QString> edlMotion(const QStringList &lines, const QString &clip)
    {
        for (qsizetype k = 0; k < lines.size(); ++k) {
            if (!lines[k].contains(u" V     C "_s) || edlNames(lines, k).clip != clip)
                continue;
            const QStringList fields = lines[k].split(u' ', Qt::SkipEmptyParts);
            const QString motion = lines.value(k + 1).startsWith(u"M2"_s) ? lines[k + 1] : QString();
            return {motion.split(u' ', Qt::SkipEmptyParts).value(2), fields.value(4)};
        }
        return {};
    }

    QList<qint64> ramp_; // the frames the editor shows of the ramp

    // A row for each dialect of the fixture pair `edit`.
    static void rowsOfBothDialects(const QString &edit)
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("fcpxml") << edit + u".fcpxml"_s;
        QTest::newRow("xmeml") << edit + u".xml"_s;
    }

private Q_SLOTS:
    void initTestCase() { startCloud(); }

    // A phone's B-roll over an interview at 25, as either dialect writes it (FCPXML a time map that
    // falls, spanning the asset, the clip's start inside it; XMEML the time remap with reverse on and
    // a negative speed): played backwards at -100 % and -50 %, and held on a frame after playing
    // backwards. Every export of a story over it shows the frames the editor shows, in the order
    // the editor shows them, and says it plays them backwards: FCPXML a falling map, XMEML the
    // editors' time remap, the edit list a negative motion from the frame it starts on.
    void reversedPicturesPlayBackwardsInEveryExport_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<Shown>("shown");
        QTest::addColumn<QString>("motion");
        QTest::addColumn<QString>("sourceIn");
        QTest::addColumn<double>("mediumFps"); // 0: the story's
        for (const QString &fixture : {u"reversed-broll-25.fcpxml"_s, u"reversed-broll-25.xml"_s}) {
            const QString dialect = fixture.endsWith(u".xml"_s) ? u"xmeml"_s : u"fcpxml"_s;
            QTest::addRow("%s -100 %%", qPrintable(dialect))
                << fixture << u"Phone back"_s << Shown{149, 100, -1} << u"-025.0"_s << u"14:30:05:24"_s
                << 0.0;
            // A 29.97 phone run back from its frame 480's start, which lies between two frames of
            // the story: it shows 479 first. The list labels it by the phone's own clock at the
            // list's 25 a second, from the label frame holding the instant before that start.
            QTest::addRow("%s -100 %%, its first frame ending between two of the story's",
                          qPrintable(dialect))
                << QString(fixture).replace(u"-25."_s, u"-2997-25."_s) << u"Phone back"_s
                << Shown{479, 421, -1} << u"-025.0"_s << u"14:30:15:24"_s << 30000.0 / 1001;
            QTest::addRow("%s -50 %%", qPrintable(dialect))
                << fixture << u"Phone back slow"_s << Shown{299, 275, -0.5} << u"-012.5"_s << u"14:30:11:24"_s
                << 0.0;
            QTest::addRow("%s reversed freeze", qPrintable(dialect))
                << fixture << u"Phone held"_s << Shown{300, 300, 0} << u"000.0"_s << u"14:30:12:00"_s << 0.0;
        }
    }

    void reversedPicturesPlayBackwardsInEveryExport()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, clip);
        QFETCH(Shown, shown);
        QFETCH(double, mediumFps);
        const Saved *saved = savedStory(fixture);
        QVERIFY(saved);

        const auto fcpxml = fcpxmlShown(readElements(saved->fcpxml), clip, 25, mediumFps);
        QVERIFY2(fcpxml, "no picture of the clip in the FCPXML");
        QVERIFY2(*fcpxml == shown, qPrintable(u"FCPXML shows "_s + describe(*fcpxml)));

        // Speeds kept in XMEML as the editors write them: percent, negative and reverse on.
        const auto xmeml = mediumFps > 0 ? xmemlShown(readElements(saved->xmeml), clip, 25, mediumFps)
                                         : xmemlShown(readElements(saved->xmeml), clip);
        QVERIFY2(xmeml, "no picture of the clip in the XMEML");
        QVERIFY2(*xmeml == shown, qPrintable(u"XMEML shows "_s + describe(*xmeml)));

        const auto [motion, sourceIn] = edlMotion(saved->edl, clip);
        QTEST(motion, "motion");
        QTEST(sourceIn, "sourceIn");
    }

    // The 29.97 phone run back from its frame 480's start, in an edit list at 59.94, two of whose
    // frames each of the phone's lasts: the event starts from the label frame that holds the instant
    // before that start (its frame 479 shows first), not from the one where frame 479 starts.
    void aReversedPictureIsListedFromWhereItsFirstFrameEnds_data()
    {
        rowsOfBothDialects(u"reversed-broll-2997-25"_s);
    }

    void aReversedPictureIsListedFromWhereItsFirstFrameEnds()
    {
        QFETCH(QString, fixture);
        const Saved *saved = savedStory(fixture);
        QVERIFY(saved);
        const auto [motion, sourceIn] = edlMotion(saved->edlAt5994, u"Phone back"_s);
        QCOMPARE(motion, u"-059.9"_s);
        QCOMPARE(sourceIn, u"14:30:15:59"_s);
    }

    // A phone's B-roll at 48 frozen on its frame 674 (14:30:14 and two of its frames), connected over
    // an interview at 25 for 2 s, as either dialect writes it (FCPXML a time map that holds the frame's
    // time from the clip's start there; XMEML the time remap at 0 % in an item at the phone's rate,
    // in and out in its frames): the frame lies between two of the story's, whose nearest shows the
    // phone's frame before. Every story timeline holds the editor's frame all through.
    void aFreezeOfAFasterCameraHoldsTheEditorsFrame_data() { rowsOfBothDialects(u"freeze-camera-48-25"_s); }

    void aFreezeOfAFasterCameraHoldsTheEditorsFrame()
    {
        QFETCH(QString, fixture);
        const Saved *saved = savedStory(fixture);
        QVERIFY(saved);
        const Shown held{674, 674, 0};
        const auto fcpxml = fcpxmlShown(readElements(saved->fcpxml), u"Phone held 48"_s, 25, 48);
        QVERIFY2(fcpxml, "no picture of the clip in the FCPXML");
        QVERIFY2(*fcpxml == held, qPrintable(u"FCPXML shows "_s + describe(*fcpxml)));
        const auto xmeml = xmemlShown(readElements(saved->xmeml), u"Phone held 48"_s, 25, 48);
        QVERIFY2(xmeml, "no picture of the clip in the XMEML");
        QVERIFY2(*xmeml == held, qPrintable(u"XMEML shows "_s + describe(*xmeml)));
    }

    // A phone's B-roll ramped 100 % -> 40 % -> 100 % inside one clip of 44 frames, as either dialect
    // writes it (FCPXML a time map of four points spanning the asset, the clip's start inside it;
    // XMEML the time remap at a varying speed with its graph's keyframes): every story export shows
    // at each of those frames the medium's frame the editor shows there, 10 frames at 100 % from the
    // phone's frame 290, 30 at 40 % from 300, 4 at 100 % from 312. The time map's points are
    // smooth2, read as straight lines between them as its two-point maps are.
    void aSpeedRampShowsTheEditorsFrameAtEveryFrame_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("finalCut");
        QTest::addColumn<bool>("sound");
        QList<qint64> shown;
        for (qint64 k = 0; k < 44; ++k)
            shown.append(k < 10 ? 290 + k : k < 40 ? 300 + (k - 10) * 2 / 5 : 312 + (k - 40));
        ramp_ = shown;
        // The same ramp again on a phone heard with its picture: its sound plays the same frames.
        for (const QString &fixture : {u"ramp-broll-25.fcpxml"_s, u"ramp-broll-25.xml"_s})
            for (const QString &clip : {u"Phone ramp"_s, u"Phone ramp heard"_s})
                for (const bool finalCut : {true, false})
                    for (const bool sound : {false, true})
                        if (!sound || clip == u"Phone ramp heard"_s)
                            QTest::addRow("%s, %s%s, saved as %s", qPrintable(fixture), qPrintable(clip),
                                          sound ? " sound" : "", finalCut ? "fcpxml" : "xmeml")
                                << fixture << clip << finalCut << sound;
    }

    void aSpeedRampShowsTheEditorsFrameAtEveryFrame()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, clip);
        QFETCH(bool, finalCut);
        QFETCH(bool, sound);
        const Saved *saved = savedStory(fixture);
        QVERIFY(saved);
        const QList<qint64> shown = finalCut ? fcpxmlFrames(readElements(saved->fcpxml), clip, 25, sound)
                                             : xmemlFrames(readElements(saved->xmeml), clip, sound);
        const auto text = [](const QList<qint64> &frames) {
            QStringList all;
            for (const qint64 frame : frames)
                all.append(QString::number(frame));
            return all.join(u' ');
        };
        QVERIFY2(shown == ramp_, qPrintable(u"shows "_s + text(shown) + u", the editor "_s + text(ramp_)));
    }

    // The same B-roll ramped from frames a steady item's own scale cannot start on: 100 % to 200 %
    // at the phone's odd frame 299 for 10 frames, and 100 % to 40 % at its frame 301 for 30 (a
    // steady item at 200 % counts the phone's even frames, at 40 % every 2.5th), each back to 100 %,
    // as either dialect writes it (FCPXML linear points of a time map spanning the asset; XMEML the
    // time remap at a varying speed with its graph's keyframes). Read by the test tree's own
    // reading, each saved story shows at every frame of both clips the frame the editor shows.
    void aRampStretchStartsOnTheEditorsFrame_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("finalCut");
        QTest::addColumn<qint64>("at"); // the clip's first frame in the story, whose beat opens at 1 s
        QTest::addColumn<QList<qint64>>("shown");
        QList<qint64> fast, slow;
        for (qint64 k = 0; k < 44; ++k) {
            fast.append(k < 9 ? 290 + k : k < 19 ? 299 + 2 * (k - 9) : 319 + (k - 19));
            slow.append(k < 11 ? 290 + k : k < 41 ? 301 + (k - 11) * 2 / 5 : 313 + (k - 41));
        }
        for (const QString &fixture : {u"ramp-odd-broll-25.fcpxml"_s, u"ramp-odd-broll-25.xml"_s})
            for (const bool finalCut : {true, false}) {
                const char *saved = finalCut ? "fcpxml" : "xmeml";
                QTest::addRow("%s, at 200 %% from an odd frame, saved as %s", qPrintable(fixture), saved)
                    << fixture << finalCut << qint64(25) << fast;
                QTest::addRow("%s, at 40 %% from a frame between its scale's, saved as %s",
                              qPrintable(fixture), saved)
                    << fixture << finalCut << qint64(100) << slow;
            }
    }

    void aRampStretchStartsOnTheEditorsFrame()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, finalCut);
        QFETCH(qint64, at);
        QFETCH(QList<qint64>, shown);
        const Saved *saved = savedStory(fixture);
        QVERIFY(saved);
        const tavlin::test::StoryReading reading = finalCut ? tavlin::test::readFcpxmlStory(saved->fcpxml)
                                                            : tavlin::test::readXmemlStory(saved->xmeml);
        QVERIFY2(reading.problem.isEmpty(), qPrintable(reading.problem));
        // The phone: the picture on top where the clip starts (a story names its media its own way).
        QString phoneMedium;
        QList<int> top;
        for (const tavlin::test::StoryRun &run : reading.runs)
            if (run.picture && run.from <= at && at < run.to && (phoneMedium.isEmpty() || top < run.layer))
                phoneMedium = run.medium, top = run.layer;
        QList<qint64> frames;
        QStringList text, editor;
        for (qint64 f = at; f < at + shown.size(); ++f) {
            const tavlin::test::StoryRun *phone = nullptr;
            for (const tavlin::test::StoryRun &run : reading.runs)
                if (run.picture && run.medium == phoneMedium && run.from <= f && f < run.to)
                    phone = &run;
            using tavlin::test::ExactTime;
            frames.append(phone ? tavlin::test::mediumFrameOf(*phone, reading.frame, f, ExactTime(25)) : -1);
            text.append(QString::number(frames.back()));
            editor.append(QString::number(shown[f - at]));
        }
        QVERIFY2(frames == shown,
                 qPrintable(u"shows "_s + text.join(u' ') + u", the editor "_s + editor.join(u' ')));
    }

    // Where a story's beat opens inside a camera at another rate than the story, every saved story
    // starts it at the editor's instant, and keeps to the editor's frame of it at every frame after.
    // Read with the test tree's own reading, which takes in and out as every editor does; an XMEML
    // whose frames cannot say the instant says it in its ticks.
    // - A 30 fps camera and its recorder at 200 % together in a 29.97 sequence, on the sequence's
    //   clock (from 6350 of the sequence's retimed frames in, the camera's 12712.7): a story at 29.97
    //   whose beat opens 31 frames into the shot starts both 0.762 of the camera's frame past its
    //   frame 12774, and sounds the recorder from the camera's instant.
    // - A 29.97 phone run back at -100 % over an interview at 25 from its frame 480's start: a story
    //   at 25 whose beat opens 0.52 s into it starts 0.416 into the phone's frame 464, which shows
    //   first; its out at the nearest of the phone's frames alone would show 463.
    void aCameraAtAnotherRateStartsAtTheEditorsInstantWhereTheBeatOpensInsideIt_data()
    {
        using tavlin::test::ExactTime;
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("finalCut");
        QTest::addColumn<double>("seconds"); // of the fixture's edit
        QTest::addColumn<QString>("fps");
        QTest::addColumn<QByteArray>("beat");
        QTest::addColumn<Opening>("opening");
        const Opening retimed{ExactTime(6381 * 2002, 30000), ExactTime(2002, 30000), ExactTime(30), 200,
                              true};
        const Opening reversed{ExactTime(480 * 1001, 30000) - ExactTime(52, 100), ExactTime(-1, 25),
                               ExactTime(30000, 1001), 37, false};
        for (const bool finalCut : {true, false}) {
            const char *saved = finalCut ? "fcpxml" : "xmeml";
            for (const QString &fixture :
                 {u"retimed-camera-30-in-2997.fcpxml"_s, u"retimed-camera-30-in-2997.xml"_s})
                QTest::addRow("%s, saved as %s", qPrintable(fixture), saved)
                    << fixture << finalCut << 10.0 << u"29.97"_s
                    << QByteArray(
                           R"([{"start_time":1.0344,"end_time":9.5,"text":"The boats come back at dusk.","speaker":"Guest"}])")
                    << retimed;
            for (const QString &fixture :
                 {u"reversed-broll-2997-25.fcpxml"_s, u"reversed-broll-2997-25.xml"_s})
                QTest::addRow("%s, saved as %s", qPrintable(fixture), saved)
                    << fixture << finalCut << 12.0 << u"25"_s
                    << QByteArray(
                           R"([{"start_time":2.52,"end_time":9.5,"text":"The boats come back at dusk.","speaker":"Guest"}])")
                    << reversed;
        }
    }

    void aCameraAtAnotherRateStartsAtTheEditorsInstantWhereTheBeatOpensInsideIt()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, finalCut);
        QFETCH(double, seconds);
        QFETCH(QString, fps);
        QFETCH(QByteArray, beat);
        QFETCH(Opening, opening);
        uploadTimelineAt(fixturePath(u"timelines/speeds/"_s + fixture), seconds, u"Speeds"_s, beat);
        if (QTest::currentTestFailed())
            return;
        const QString query =
            u"buffer=0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(fps, story()[u"id"_s].toString(), xmlId_);
        const auto saved = finalCut ? get(u"/export/narrative-fcpxml"_s, query)
                                    : get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s);
        QCOMPARE(saved.status, 200);
        using tavlin::test::ExactTime;
        const tavlin::test::StoryReading reading =
            finalCut ? tavlin::test::readFcpxmlStory(saved.body) : tavlin::test::readXmemlStory(saved.body);
        QVERIFY2(reading.problem.isEmpty(), qPrintable(reading.problem));
        // The camera: the picture on top from the story's first frame; the recorder: a sound from it.
        const tavlin::test::StoryRun *camera = nullptr, *recorder = nullptr;
        for (const tavlin::test::StoryRun &run : reading.runs) {
            if (run.from != 0)
                continue;
            if (run.picture && (!camera || camera->layer < run.layer))
                camera = &run;
            if (!run.picture && !recorder)
                recorder = &run;
        }
        QVERIFY(camera && recorder);
        QVERIFY(camera->to >= opening.frames && recorder->to >= opening.frames);
        QStringList off;
        for (qint64 k = 0; k < opening.frames; ++k) {
            const ExactTime instant = opening.first + opening.step * ExactTime(k);
            // The frame whose span holds the instant; backwards, on the edge of two, the one ending there.
            const ExactTime counted = instant * opening.rate;
            const qint64 shown = opening.step < ExactTime(0) && ExactTime(counted.floor()) == counted
                                     ? counted.floor() - 1
                                     : counted.floor();
            const qint64 frame = tavlin::test::mediumFrameOf(*camera, reading.frame, k, opening.rate);
            const ExactTime point = tavlin::test::mediumPointOf(*recorder, reading.frame, k);
            if (frame != shown || (opening.withRecorder && !(point == instant)))
                off.append(
                    u"%1: frame %2 (the editor's %3), sound from %4"_s.arg(k).arg(frame).arg(shown).arg(
                        point.text()));
        }
        QVERIFY2(off.isEmpty(), qPrintable(off.mid(0, 6).join(u"; "_s)));
    }
};

TAVLIN_TEST(DevCloudTimelineExportSpeedTest)

} // namespace dev_cloud_timeline_export_test

#include "DevCloudTimelineExportSpeedTest.moc"
