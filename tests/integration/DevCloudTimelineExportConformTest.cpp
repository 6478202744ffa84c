// The stand-in service's story exports of cameras at another rate than the sequence's. One the editor
// conformed to the sequence's rate, one of its frames to each of the sequence's (film at 24 or 23.976
// in a sequence of 25, PAL at 25 in one of 24, video at 30 in one of 29.97), uploaded in either
// dialect, stays conformed in every story timeline: FCPXML names its conform-rate from the camera's
// own time (its time map, where one is written beside it, playing one of the camera's frames a
// frame), XMEML writes it as the other editor does, a clip item at the sequence's rate whose in and
// out count the camera's frames and whose ticks count them too, the only mark of them there. One
// retimed on a scale of its own rate keeps the editor's instant where a story's beat opens between
// two frames of that scale.
#include "DevCloudTimelineExportFixture.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <numeric>

namespace dev_cloud_timeline_export_test {

namespace {

// XMEML's ticks: 254016000000 to a second.
constexpr qint64 xmemlTicksPerSecond = 254'016'000'000;

// An exact time of an export ("1513531019/30000s", "3615s").
struct ExactTime
{
    qint64 num = 0;
    qint64 den = 0; // 0: not a time

    static ExactTime of(const QString &text)
    {
        static const QRegularExpression form(u"^(-?\\d+)(?:/(\\d+))?s$"_s);
        const auto match = form.match(text);
        if (!match.hasMatch())
            return {};
        return {match.captured(1).toLongLong(), match.hasCaptured(2) ? match.captured(2).toLongLong() : 1};
    }
    ExactTime minus(const ExactTime &other) const
    {
        const qint64 top = num * other.den - other.num * den, bottom = den * other.den;
        const qint64 common = std::gcd(top, bottom);
        return {top / common, bottom / common};
    }
    // How many frames of frameNum/frameDen seconds this time is; nothing unless a whole number.
    std::optional<qint64> frames(qint64 frameNum, qint64 frameDen) const
    {
        const __int128 top = __int128(num) * frameDen, bottom = __int128(den) * frameNum;
        if (den == 0 || top % bottom != 0)
            return std::nullopt;
        return qint64(top / bottom);
    }
};

// Where a frame of a saved story stands on the sequence, from its first frame: the beats one after
// the other, saved without a margin; -1 past the last.
qint64 storyFrameOnSequence(const QJsonArray &beats, double rate, qint64 storyFrame)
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

} // namespace

// An edit of one conformed camera, twelve seconds of the sequence from the camera's frame `in`.
struct ConformRow
{
    QString fixture; // under timelines/rates/, without its dialect's extension
    QString camera;
    QString sourceRate; // as FCPXML's conform-rate names it
    QString fps;        // the sequence's, as a story asks for it
    qint64 timebase;
    qint64 sequenceNum; // the sequence's frame, in seconds
    qint64 sequenceDen;
    qint64 cameraNum; // the camera's frame
    qint64 cameraDen;
    qint64 in;
    double seconds;
    // Where the camera's own sound is off and the recorder's lavalier connected below it is heard:
    // the lavalier's name and its frame at the clip's first, at the sequence's rate (real time).
    QString lav{};
    qint64 lavIn = 0;
};

class DevCloudTimelineExportConformTest : public DevCloudTimelineExportFixture
{
    Q_OBJECT

    // Uploads the fixture of rates/ over `seconds` with a transcript of two answers, and gives its
    // story's two beats and the query that exports that story at `fps`.
    void twoBeatStory(const QString &fixture, double seconds, const QString &name,
                      const QByteArray &transcript, const QString &fps, QJsonArray &beats, QString &query)
    {
        uploadTimelineAt(fixturePath(u"timelines/rates/"_s + fixture), seconds, name, transcript);
        if (QTest::currentTestFailed())
            return;
        const auto detail = story();
        beats = detail[u"beats"_s].toArray();
        QCOMPARE(beats.size(), 2);
        query =
            u"buffer=0.0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(fps, detail[u"id"_s].toString(), xmlId_);
    }

private Q_SLOTS:
    void initTestCase() { startCloud(); }

    void conformedCamerasStayConformedInEveryStory_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("extension");
        for (int row = 0; row < int(std::size(conformRows)); ++row)
            for (const QString &extension : {u".fcpxml"_s, u".xml"_s})
                QTest::addRow("%s%s", qPrintable(conformRows[row].fixture), qPrintable(extension))
                    << row << extension;
    }

    void conformedCamerasStayConformedInEveryStory()
    {
        QFETCH(int, row);
        QFETCH(QString, extension);
        const ConformRow &shape = conformRows[row];
        // Both beats open inside the clip, neither on a frame the camera's and the sequence's share.
        const QByteArray transcript = R"([
            {"start_time":2.0,"end_time":5.0,"text":"The first reel came back scratched.","speaker":"Archivist"},
            {"start_time":7.32,"end_time":10.0,"text":"We scanned it again frame by frame.","speaker":"Archivist"}])";
        QJsonArray beats;
        QString query;
        twoBeatStory(shape.fixture + extension, shape.seconds, u"Conform"_s, transcript, shape.fps, beats,
                     query);
        if (QTest::currentTestFailed())
            return;
        const double rate = double(shape.sequenceDen) / double(shape.sequenceNum);
        // The camera's frame, from its first, at a frame of the story: one of its frames a frame.
        const auto cameraFrame = [&](qint64 storyFrame) {
            const qint64 at = storyFrameOnSequence(beats, rate, storyFrame);
            return at < 0 ? -1 : shape.in + at;
        };

        // Final Cut: each piece conformed, from the camera's own time of that frame.
        const auto fcpxml = get(u"/export/narrative-fcpxml"_s, query);
        QCOMPARE(fcpxml.status, 200);
        const QList<ReadElement> elements = readElements(fcpxml.body);
        ExactTime cameraStart;
        QString cameraAsset;
        ExactTime sequenceStart;
        for (const ReadElement &element : elements) {
            // Named as the uploaded timeline names it: FCPXML its asset, XMEML its file.
            if (element.name == u"asset"_s &&
                element.attribute(u"name"_s).section(u'.', 0, 0) == shape.camera) {
                cameraStart = ExactTime::of(element.attribute(u"start"_s));
                cameraAsset = element.attribute(u"id"_s);
            }
            if (element.name == u"sequence"_s)
                sequenceStart = ExactTime::of(element.attribute(u"tcStart"_s));
        }
        QVERIFY(!cameraAsset.isEmpty());
        int pieces = 0;
        for (qsizetype k = 0; k < elements.size(); ++k) {
            const ReadElement &clip = elements[k];
            if (clip.name != u"asset-clip"_s || clip.attribute(u"ref"_s) != cameraAsset)
                continue;
            const auto storyFrame = ExactTime::of(clip.attribute(u"offset"_s))
                                        .minus(sequenceStart)
                                        .frames(shape.sequenceNum, shape.sequenceDen);
            QVERIFY2(storyFrame, qPrintable(clip.attribute(u"offset"_s)));
            const auto shown = ExactTime::of(clip.attribute(u"start"_s))
                                   .minus(cameraStart)
                                   .frames(shape.cameraNum, shape.cameraDen);
            QVERIFY2(shown == cameraFrame(*storyFrame),
                     qPrintable(u"the piece at %1 starts at %2, the camera's frame %3 is shown there"_s
                                    .arg(*storyFrame)
                                    .arg(clip.attribute(u"start"_s))
                                    .arg(cameraFrame(*storyFrame))));
            const qsizetype conform = childNamed(elements, k, u"conform-rate"_s);
            QVERIFY2(conform >= 0, "the piece is not conformed");
            QCOMPARE(elements[conform].attribute(u"srcFrameRate"_s), shape.sourceRate);
            QCOMPARE(elements[conform].attribute(u"scaleEnabled"_s), QString());
            // A time map beside it plays as much of the camera as the conform: one of its frames a
            // frame of the piece.
            if (const qsizetype map = childNamed(elements, k, u"timeMap"_s); map >= 0) {
                const QList<qsizetype> &points = elements[map].children;
                QCOMPARE(points.size(), 2);
                const auto length =
                    ExactTime::of(clip.attribute(u"duration"_s)).frames(shape.sequenceNum, shape.sequenceDen);
                const auto played = ExactTime::of(elements[points.back()].attribute(u"value"_s))
                                        .minus(ExactTime::of(elements[points.front()].attribute(u"value"_s)))
                                        .frames(shape.cameraNum, shape.cameraDen);
                QVERIFY(length);
                QVERIFY2(played == length,
                         qPrintable(u"a piece of %1 frames plays %2 of the camera's"_s.arg(*length).arg(
                             played.value_or(-1))));
            }
            ++pieces;
        }
        QCOMPARE(pieces, beats.size());

        // XMEML in either editor's words: every item of the camera, picture and sound, counts its
        // frames at the sequence's rate, and its ticks the camera's time of them; the lavalier under
        // it plays in real time from the sequence's frame.
        const qint64 ticksPerFrame = xmemlTicksPerSecond / shape.cameraDen * shape.cameraNum;
        for (const QString &target : {u"premiere"_s, u"davinci"_s}) {
            const auto xmeml = get(u"/export/narrative-xml"_s, query + u"&nle_target="_s + target);
            QCOMPARE(xmeml.status, 200);
            const auto items = readElements(xmeml.body);
            // A file's name where it is first written, by its id.
            QHash<QString, QString> fileNames;
            for (qsizetype k = 0; k < items.size(); ++k)
                if (items[k].name == u"file"_s && !childText(items, k, u"name"_s).isEmpty())
                    fileNames.insert(items[k].attribute(u"id"_s), childText(items, k, u"name"_s));
            int pictures = 0;
            int sounds = 0;
            int lavs = 0;
            for (qsizetype k = 0; k < items.size(); ++k) {
                if (items[k].name != u"clipitem"_s)
                    continue;
                const QString kind = items[items[items[k].parent].parent].name;
                const qint64 start = childText(items, k, u"start"_s).toLongLong();
                const qint64 end = childText(items, k, u"end"_s).toLongLong();
                const qint64 in = childText(items, k, u"in"_s).toLongLong();
                const qint64 out = childText(items, k, u"out"_s).toLongLong();
                const QString where = u"%1 %2 item at %3"_s.arg(target, kind).arg(start);
                QVERIFY2(start >= 0 && end > start, qPrintable(where));
                const qsizetype file = childNamed(items, k, u"file"_s);
                QVERIFY2(file >= 0, qPrintable(where));
                const QString fileName = fileNames.value(items[file].attribute(u"id"_s));
                if (!shape.lav.isEmpty() && fileName.section(u'.', 0, 0) == shape.lav) {
                    const qint64 at = storyFrameOnSequence(beats, rate, start);
                    QVERIFY2(
                        in == shape.lavIn + at,
                        qPrintable(
                            u"%1: the lavalier from %2, its frame %3 is heard there"_s.arg(where).arg(in).arg(
                                shape.lavIn + at)));
                    QCOMPARE(out - in, end - start);
                    ++lavs;
                    continue;
                }
                QCOMPARE(fileName.section(u'.', 0, 0), shape.camera);
                // Beside its ticks a time remap at the conform's speed, which readers of stories play
                // a camera near the sequence's rate by.
                double remapped = 0;
                for (qsizetype e = 0; e < items.size(); ++e) {
                    if (items[e].name != u"parameterid"_s || items[e].text.trimmed() != u"speed"_s)
                        continue;
                    qsizetype up = items[e].parent;
                    while (up >= 0 && items[up].name != u"clipitem"_s)
                        up = items[up].parent;
                    if (up == k)
                        remapped = childText(items, items[e].parent, u"value"_s).toDouble();
                }
                const double conformSpeed = 100.0 * double(shape.cameraNum) * double(shape.sequenceDen) /
                                            (double(shape.cameraDen) * double(shape.sequenceNum));
                QVERIFY2(
                    std::abs(remapped - conformSpeed) < 1e-4,
                    qPrintable(where + u": its time remap at %1 %, the conform's %2 %"_s.arg(remapped).arg(
                                           conformSpeed)));
                QCOMPARE(childText(items, childNamed(items, k, u"rate"_s), u"timebase"_s).toLongLong(),
                         shape.timebase);
                QVERIFY2(
                    in == cameraFrame(start),
                    qPrintable(u"%1: in %2, the camera's frame %3 is shown there"_s.arg(where).arg(in).arg(
                        cameraFrame(start))));
                QVERIFY2(out - in == end - start, qPrintable(where));
                QVERIFY2(childText(items, k, u"pproTicksIn"_s) == QString::number(in * ticksPerFrame) &&
                             childText(items, k, u"pproTicksOut"_s) == QString::number(out * ticksPerFrame),
                         qPrintable(u"%1: ticks %2 to %3 for the camera's frames %4 to %5"_s.arg(where)
                                        .arg(childText(items, k, u"pproTicksIn"_s),
                                             childText(items, k, u"pproTicksOut"_s))
                                        .arg(in)
                                        .arg(out)));
                ++(kind == u"video"_s ? pictures : sounds);
            }
            QCOMPARE(pictures, beats.size());
            if (shape.lav.isEmpty())
                QVERIFY(sounds >= pictures);
            else
                QVERIFY(lavs >= pictures);
        }
    }

    // A camera at 50 sped up to 200 % with its own sound in a sequence at 59.94, uploaded in either
    // dialect: a beat that opens inside the clip starts where no frame of the camera's retimed scale
    // lies (a frame of it two of the camera's). Each XMEML story's items of it, picture and sound,
    // start on the scale's frame nearest the editor's instant there, and their ticks keep the
    // camera's exact time of their in and out.
    void retimedCamerasAtAnotherRateKeepTheEditorsInstant_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("from fcpxml") << u"camera-50-at-200-in-5994.fcpxml"_s;
        QTest::newRow("from xmeml") << u"camera-50-at-200-in-5994.xml"_s;
    }

    void retimedCamerasAtAnotherRateKeepTheEditorsInstant()
    {
        QFETCH(QString, fixture);
        const QByteArray transcript = R"([
            {"start_time":2.0,"end_time":5.0,"text":"We walked the length of the pier.","speaker":"Guide"},
            {"start_time":7.3,"end_time":10.0,"text":"Nobody fished here after the storm.","speaker":"Guide"}])";
        QJsonArray beats;
        QString query;
        twoBeatStory(fixture, 20.02, u"Retimed"_s, transcript, u"59.94"_s, beats, query);
        if (QTest::currentTestFailed())
            return;
        const double rate = 60000.0 / 1001.0;
        // The camera's time at a frame of the sequence, in 60000ths of a second: from 20 s into it,
        // two of the sequence's frames of it a frame.
        const auto cameraAt = [](qint64 frame) { return 1'200'000 + 2002 * frame; };
        constexpr qint64 ticksPer60000th = xmemlTicksPerSecond / 60000;
        for (const QString &target : {u"premiere"_s, u"davinci"_s}) {
            const auto xmeml = get(u"/export/narrative-xml"_s, query + u"&nle_target="_s + target);
            QCOMPARE(xmeml.status, 200);
            const auto items = readElements(xmeml.body);
            int pieces = 0;
            for (qsizetype k = 0; k < items.size(); ++k) {
                if (items[k].name != u"clipitem"_s)
                    continue;
                const qint64 start = childText(items, k, u"start"_s).toLongLong();
                const qint64 end = childText(items, k, u"end"_s).toLongLong();
                const qint64 at = storyFrameOnSequence(beats, rate, start);
                const QString where =
                    u"%1 %2 item at %3"_s.arg(target, items[items[items[k].parent].parent].name).arg(start);
                QVERIFY2(at >= 0 && end > start, qPrintable(where));
                QCOMPARE(childText(items, childNamed(items, k, u"rate"_s), u"timebase"_s), u"50"_s);
                // In on the scale's frame nearest the instant: 0.04 s of the camera, 2400 60000ths.
                const qint64 in = childText(items, k, u"in"_s).toLongLong();
                QVERIFY2(std::abs(in * 2400 - cameraAt(at)) <= 1200,
                         qPrintable(u"%1: in %2 for the camera's %3/60000 s"_s.arg(where).arg(in).arg(
                             cameraAt(at))));
                QVERIFY2(childText(items, k, u"pproTicksIn"_s) ==
                                 QString::number(cameraAt(at) * ticksPer60000th) &&
                             childText(items, k, u"pproTicksOut"_s) ==
                                 QString::number((cameraAt(at) + 2002 * (end - start)) * ticksPer60000th),
                         qPrintable(u"%1: ticks %2 to %3 for the camera's %4/60000 s on"_s.arg(where)
                                        .arg(childText(items, k, u"pproTicksIn"_s),
                                             childText(items, k, u"pproTicksOut"_s))
                                        .arg(cameraAt(at))));
                ++pieces;
            }
            QCOMPARE(pieces, 3 * beats.size());
        }
    }

    // A phone at 29.97 in a sequence of 25, at its own speed from its frame 300 (10.01 s), with its
    // own sound or connected above an interview, uploaded in either dialect: each beat opens inside
    // it, where the phone's time lies between two frames of the story and of the phone. The story
    // FCPXML starts each clip of it at that time, and each XMEML story's items of it, picture and
    // sound, carry it in their ticks at their in and out, as the editor writes them on every item:
    // from the story's nearest frame its picture would show the frame beside the editor's now and
    // then and its sound start up to half a frame early or late.
    void camerasAtAnotherRateStartAtTheirOwnTime_data()
    {
        QTest::addColumn<QString>("fixture");
        for (const QString &edit : {u"camera-2997-own-sound-in-25"_s, u"broll-2997-over-interview-25"_s})
            for (const QString &extension : {u".fcpxml"_s, u".xml"_s})
                QTest::addRow("%s%s", qPrintable(edit), qPrintable(extension)) << edit + extension;
    }

    void camerasAtAnotherRateStartAtTheirOwnTime()
    {
        QFETCH(QString, fixture);
        const QByteArray transcript = R"([
            {"start_time":7.32,"end_time":10.0,"text":"The boards were wet from the night.","speaker":"Guide"},
            {"start_time":13.0,"end_time":16.0,"text":"Gulls stood on every post.","speaker":"Guide"}])";
        QJsonArray beats;
        QString query;
        twoBeatStory(fixture, 20, u"Phone"_s, transcript, u"25"_s, beats, query);
        if (QTest::currentTestFailed())
            return;
        // The phone's time at a frame of the sequence, in ticks: 10.01 s on, 0.04 s a frame.
        constexpr qint64 ticksPerFrame = xmemlTicksPerSecond / 25;
        const auto phoneAt = [](qint64 frame) { return 2'542'700'160'000 + ticksPerFrame * frame; };
        const QSet<qint64> beatStarts{phoneAt(storyFrameOnSequence(beats, 25, 0)),
                                      phoneAt(storyFrameOnSequence(beats, 25, 67))};

        // Final Cut: each clip of its picture from the phone's time there.
        const auto fcpxml = get(u"/export/narrative-fcpxml"_s, query);
        QCOMPARE(fcpxml.status, 200);
        const QList<ReadElement> elements = readElements(fcpxml.body);
        QSet<qint64> started;
        for (const ReadElement &element : elements) {
            if (element.name != u"asset-clip"_s || element.attribute(u"name"_s) != u"IMG_2311"_s ||
                element.attribute(u"srcEnable"_s) == u"audio"_s)
                continue;
            const ExactTime start = ExactTime::of(element.attribute(u"start"_s));
            const std::optional<qint64> ticks = start.frames(1, xmemlTicksPerSecond);
            QVERIFY2(ticks && beatStarts.contains(*ticks),
                     qPrintable(u"the phone's clip starts at %1"_s.arg(element.attribute(u"start"_s))));
            started.insert(*ticks);
        }
        QCOMPARE(started, beatStarts);

        for (const QString &target : {u"premiere"_s, u"davinci"_s}) {
            const auto xmeml = get(u"/export/narrative-xml"_s, query + u"&nle_target="_s + target);
            QCOMPARE(xmeml.status, 200);
            const auto items = readElements(xmeml.body);
            int pieces = 0;
            for (qsizetype k = 0; k < items.size(); ++k) {
                if (items[k].name != u"clipitem"_s || childText(items, k, u"name"_s) != u"IMG_2311"_s)
                    continue;
                const qint64 start = childText(items, k, u"start"_s).toLongLong();
                const qint64 at = storyFrameOnSequence(beats, 25, start);
                const QString where =
                    u"%1 %2 item at %3"_s.arg(target, items[items[items[k].parent].parent].name).arg(start);
                QVERIFY2(at >= 0, qPrintable(where));
                // Its ticks over its frames at its own rate.
                const qsizetype rate = childNamed(items, k, u"rate"_s);
                const bool ntsc = childText(items, rate, u"ntsc"_s) == u"TRUE"_s;
                const qint64 base = childText(items, rate, u"timebase"_s).toLongLong();
                QVERIFY2(base > 0, qPrintable(where));
                const qint64 perFrame =
                    ntsc ? xmemlTicksPerSecond / (base * 1000) * 1001 : xmemlTicksPerSecond / base;
                const qint64 frames =
                    childText(items, k, u"out"_s).toLongLong() - childText(items, k, u"in"_s).toLongLong();
                QVERIFY2(childText(items, k, u"pproTicksIn"_s) == QString::number(phoneAt(at)) &&
                             childText(items, k, u"pproTicksOut"_s) ==
                                 QString::number(phoneAt(at) + perFrame * frames),
                         qPrintable(u"%1: ticks %2 to %3 for the phone's %4 on"_s.arg(where)
                                        .arg(childText(items, k, u"pproTicksIn"_s),
                                             childText(items, k, u"pproTicksOut"_s))
                                        .arg(phoneAt(at))));
                ++pieces;
            }
            QVERIFY2(pieces >= beats.size(), qPrintable(u"%1: %2 items"_s.arg(target).arg(pieces)));
        }
    }

private:
    static inline const ConformRow conformRows[] = {
        {u"film-24-in-25"_s, u"A001_R1"_s, u"24"_s, u"25"_s, 25, 1, 25, 1, 24, 360, 12},
        {u"film-2398-in-25"_s, u"B014_C003"_s, u"23.98"_s, u"25"_s, 25, 1, 25, 1001, 24000, 360, 12},
        {u"film-2398-in-25-lav"_s, u"B014_C003"_s, u"23.98"_s, u"25"_s, 25, 1, 25, 1001, 24000, 360, 12,
         u"250914_003"_s, 750},
        {u"pal-25-in-24"_s, u"TAPE_0412"_s, u"25"_s, u"24"_s, 24, 1, 24, 1, 25, 400, 12},
        {u"video-30-in-2997"_s, u"IMG_3318"_s, u"30"_s, u"29.97"_s, 30, 1001, 30000, 1, 30, 900, 12.012},
    };
};

TAVLIN_TEST(DevCloudTimelineExportConformTest)

} // namespace dev_cloud_timeline_export_test

#include "DevCloudTimelineExportConformTest.moc"
