// The picture of the stand-in service's story exports: transitions, a camera over a recorder,
// stills and gaps, and split edits, as the editor shows them.
#include "DevCloudTimelineExportFixture.h"
#include "NarrativeTimelineChecks.h"
#include "StoryExportChecks.h"
#include "TimelineMixing.h"
#include "api/GeneratedAPITimeline.h"
#include "api/RecordCoding.h"
#include "api/operations/TimelineXMLOperations.h"
#include "content/FCPXMLStructureValidator.h"
#include "content/SequenceTimecode.h"
#include "media/TimelineClipLevels.h"
#include "media/TimelineLocatorRederiver.h"
#include "media/TimelinePreviewMixdown.h"
#include "media/TimelineSanitizer.h"
#include "support/EditorPlays.h"
#include "support/StoryFrames.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>

namespace dev_cloud_timeline_export_test {

namespace {

// The frame a timecode names ("01:02:03:04", or "01:02:03;04" counted drop-frame); -1 when it is
// none.
qint64 timecodeFrame(const QString &code, qint64 fps)
{
    const QStringList parts = code.split(QRegularExpression(u"[:;]"_s));
    if (parts.size() != 4)
        return -1;
    return SequenceTimecode::frameOf(
        {parts[0].toLongLong(), parts[1].toLongLong(), parts[2].toLongLong(), parts[3].toLongLong()}, fps,
        code.contains(u';'));
}

} // namespace

struct SplitEditShown
{
    qint64 from, to;
    QString medium;
    qint64 in;
};
// A stretch of a medium's frames the editor shows, at its own rate, half open; a picture above
// covering it before or after it rather than the in or out point of its clip.
struct ShownStretch
{
    QString medium;
    qint64 from = 0;
    qint64 to = 0;
    bool coveredBefore = false;
    bool coveredAfter = false;
};

} // namespace dev_cloud_timeline_export_test

Q_DECLARE_METATYPE(dev_cloud_timeline_export_test::ShownStretch)

namespace dev_cloud_timeline_export_test {
struct SplitEditRow
{
    QString fixture;
    int fps; // rounded: 30 for 29.97
    double seconds;
    qint64 sequenceStart;             // the sequence's first timecode, in frames
    QHash<QString, qint64> timecodes; // each camera's own first timecode, in frames
    QList<SplitEditShown> editor;
    qint64 blank = 0; // frames where the editor shows no picture
    // The spine's own pictures where a picture connected above covers them, as `editor`.
    QList<SplitEditShown> spine{};
    bool ntsc = false; // fps × 1000/1001
    // The transcript the story's beats follow, one beat a segment; none: the stand-in's own.
    QByteArray transcript{};
    // Stretches [from, to) of the sequence where nothing sounds: a story is cut from what is heard,
    // so a beat whose words run past the sound under them into a silent picture leaves those
    // frames out, and its pieces either side of one meet.
    QList<std::pair<qint64, qint64>> unheard{};
    // The media above the spine that the exports show as the only picture there, for `spine`
    // beneath them: a cover played at another speed than its own, or one of a storyline that
    // dissolves between its shots.
    QSet<QString> shownAlone{};
};

// A clip of a preview as the tests here list it: its frames on the sequence, and of its medium.
QString stretchOf(const TimelinePreviewClip &clip)
{
    return u"%1..%2 from %3 to %4"_s.arg(clip.startFrames)
        .arg(clip.endFrames)
        .arg(clip.inFrames)
        .arg(clip.outFrames);
}

// What a story of one beat of a replay saves, from either dialect of its cut: the beat, the rate the
// story is saved at, and the camera's frames a second, which the saved FCPXML's starts are counted
// in; the pictures it shows read back ("start..end from in to out" in frames of the story), the
// saved FCPXML's clips (each "name from" its start in the camera's frames from its asset's first)
// and the saved XMEML's clip items ("start..end in in..out at speed").
struct ReplayStory
{
    QString cut; // the fixtures' name, less the dialect's extension
    QByteArray beats;
    QString fps;
    double cameraFps;
    QStringList shown;
    QStringList finalCutClips;
    QStringList xmemlItems;
    QString camera;
    QString recorder; // as the uploaded FCPXML names it, by its asset's name
};

const QList<ReplayStory> &replayStories()
{
    static const QList<ReplayStory> stories{
        // Half speed at 59.94 drop frame: a beat 100 frames into the replay starts on camera A's
        // frame 18738, the one the editor shows there.
        {u"panel-replay-5994df"_s,
         R"([{"start_time":6.6733,"end_time":10.01,"text":"Watch the ball once more.","speaker":"Guest"}])",
         u"59.94"_s,
         60000 / 1001.0,
         {u"0..200 from 18738 to 18838"_s},
         {u"Камера A — повтор from 18738.000"_s, u"250914_003 from 17580.000"_s},
         {u"0..200 in 37476..37676 at 50"_s, u"0..200 in 17580..17780 at 100"_s,
          u"0..200 in 17580..17780 at 100"_s},
         u"A012_C010_0914XY.MOV"_s,
         u"250914_003"_s},
        // A quarter speed at 30, the recorder cutting 23 frames into the replay (an L cut from the
        // shot before): the replay's part from there starts 5.75 of the camera's frames in, between
        // two of them, where the editor shows it (its frame 2705 for the story's frame 143 alone,
        // 2706 from the next), on the time map's own scale and, in XMEML, on the item's retimed
        // scale of four counts to the camera's frame.
        {u"panel-replay-quarter-30"_s,
         R"([{"start_time":0,"end_time":8,"text":"Watch the ball once more.","speaker":"Guest"}])",
         u"30"_s,
         30,
         {u"0..120 from 3000 to 3120"_s, u"120..143 from 2700 to 2706"_s, u"143..240 from 2706 to 2730"_s},
         {u"Камера A from 3000.000"_s, u"250914_003 from 12000.000"_s, u"Камера A — повтор from 2700.000"_s,
          u"250914_003 from 12120.000"_s, u"Камера A — повтор from 2705.750"_s,
          u"250914_003 from 12623.000"_s},
         {u"0..120 in 3000..3120 at 100"_s, u"120..143 in 10800..10823 at 25"_s,
          u"143..240 in 10823..10920 at 25"_s, u"0..120 in 12000..12120 at 100"_s,
          u"120..143 in 12120..12143 at 100"_s, u"143..240 in 12623..12720 at 100"_s},
         u"A012_C001_0914XY.MOV"_s,
         u"250914_003"_s},
    };
    return stories;
}

class DevCloudTimelineExportPictureTest : public DevCloudTimelineExportFixture
{
    Q_OBJECT

private:
    // The story of the uploaded timeline (its transcript's one beat) saved for either editor at 25
    // frames a second without head or tail; its id in storyId.
    HttpResult savedStory(bool finalCut, QString &storyId)
    {
        storyId = story()[u"id"_s].toString();
        if (storyId.isEmpty())
            return {};
        const QString query = u"buffer=0&fps=25&story_id=%1&xml_file_id=%2"_s.arg(storyId, xmlId_);
        return finalCut ? get(u"/export/narrative-fcpxml"_s, query)
                        : get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s);
    }

    // What the client's mix of a saved timeline plays, clip by clip in milliseconds: its stretch of
    // the timeline, the point of its medium it starts from, and its fades.
    QStringList mixOf(const QByteArray &document, QString &problem)
    {
        const auto plan = playedClips(document, problem);
        if (!plan)
            return {};
        QStringList played;
        for (const TimelineAudioMixdownClip &clip : *plan)
            played.append(u"%1..%2 from %3, in %4 out %5"_s.arg(clip.startMilliseconds)
                              .arg(clip.startMilliseconds + clip.durationMilliseconds)
                              .arg(clip.offsetMilliseconds)
                              .arg(clip.level.fadeInMilliseconds)
                              .arg(clip.level.fadeOutMilliseconds));
        return played;
    }

    // A story of one beat of a structure, uploaded with a mix of `seconds` and saved at `fps` for
    // either editor without head or tail: the saved timeline, and the pictures it shows as the client
    // reads it, each "start..end from in to out" in frames of `fps`.
    void storyPictures(const QString &fixture, double seconds, const QByteArray &transcript, int fps,
                       bool finalCut, QByteArray &saved, QStringList &shown)
    {
        uploadStructure(fixture, seconds, u"One beat"_s, transcript);
        if (QTest::currentTestFailed())
            return;
        const QString query =
            u"buffer=0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(fps).arg(story()[u"id"_s].toString(), xmlId_);
        const auto reply = finalCut ? get(u"/export/narrative-fcpxml"_s, query)
                                    : get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s);
        QCOMPARE(reply.status, 200);
        saved = reply.body;
        QString problem;
        const auto narrative = previewTimeline(*cloud_, token_, saved, &problem);
        QVERIFY2(narrative, qPrintable(problem));
        for (const TimelinePreviewClip &clip : narrative->clips)
            if (clip.trackType == u"video"_s)
                shown.append(stretchOf(clip));
    }

private Q_SLOTS:
    void initTestCase() { startCloud(); }

    // A beat across a cross dissolve of 23.98 media in a 59.94 sequence (a second, centred on the
    // edit point 5.005 s into the sequence): either export keeps the transition, and played the way
    // the client plays any timeline, the first clip sounds on under it to its end, fading out, and
    // the second from its start, 30 frames before its own first one, fading in.
    void transitionsPlayOnUnderTheExports_data()
    {
        QTest::addColumn<bool>("finalCut");
        QTest::newRow("fcpxml") << true;
        QTest::newRow("xmeml") << false;
    }

    void transitionsPlayOnUnderTheExports()
    {
        QFETCH(bool, finalCut);
        uploadDocumentary(
            u"conform-dissolves.fcpxml"_s,
            R"([{"start_time":3.0,"end_time":7.0,"text":"The first boats came in at six.","speaker":"Guest"},
               {"start_time":21.0,"end_time":24.0,"text":"By noon the market was empty.","speaker":"Guest"}])");
        if (QTest::currentTestFailed())
            return;
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        const QString query = u"buffer=0&fps=59.94&story_id=%1&xml_file_id=%2"_s.arg(storyId, xmlId_);
        const auto reply = finalCut ? get(u"/export/narrative-fcpxml"_s, query)
                                    : get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s);
        QCOMPARE(reply.status, 200);
        const auto elements = readElements(reply.body);
        if (finalCut) {
            const auto transition = std::ranges::find(elements, u"transition"_s, &ReadElement::name);
            QVERIFY(transition != elements.end());
            const qsizetype audio = childNamed(elements, transition - elements.begin(), u"filter-audio"_s);
            QVERIFY(audio >= 0);
            QVERIFY(std::ranges::any_of(elements, [&](const ReadElement &effect) {
                return effect.name == u"effect"_s &&
                       effect.attribute(u"id"_s) == elements[audio].attribute(u"ref"_s) &&
                       effect.attribute(u"uid"_s) == u"FFAudioTransition"_s;
            }));
        } else {
            QVERIFY(std::ranges::any_of(elements, [&](const ReadElement &item) {
                return item.name == u"transitionitem"_s && elements[item.parent].name == u"track"_s &&
                       elements[elements[item.parent].parent].name == u"audio"_s;
            }));
        }

        QString problem;
        const auto plan = playedClips(reply.body, problem);
        QVERIFY2(plan, qPrintable(problem));
        const double frame = 1001 / 60000.0;
        // The beat starts on frame 180 of the sequence, 3.003 s, so the edit is 120 frames into it.
        const auto near = [&](qint64 milliseconds, double seconds) {
            return std::abs(double(milliseconds) / 1000 - seconds) <= 1.5 * frame;
        };
        const auto first = std::ranges::find_if(*plan, [&](const TimelineAudioMixdownClip &clip) {
            return near(clip.offsetMilliseconds, 13.013);
        });
        const auto second = std::ranges::find_if(*plan, [&](const TimelineAudioMixdownClip &clip) {
            return near(clip.offsetMilliseconds, 30.03 - 30 * frame);
        });
        QVERIFY(first != plan->end() && second != plan->end());
        QVERIFY(near(first->startMilliseconds, 0));
        QVERIFY2(near(first->startMilliseconds + first->durationMilliseconds, 150 * frame),
                 qPrintable(QString::number(first->durationMilliseconds)));
        QVERIFY2(near(second->startMilliseconds, 90 * frame),
                 qPrintable(QString::number(second->startMilliseconds)));
        QVERIFY(near(first->level.fadeOutMilliseconds, 60 * frame));
        QVERIFY(near(second->level.fadeInMilliseconds, 60 * frame));
        QCOMPARE(first->assetID, second->assetID);
    }

    // A beat across a crossfade (2 s, centred on the edit point at 4 s): from either dialect of the
    // same cut each export keeps the transition, and played back the first clip sounds on to its end
    // (5 s of the sequence, 10 s of its medium) fading out, the second from its start (3 s, 9 s of
    // its medium) fading in. XMEML lays both clips over all of the transition and says where they
    // meet by its alignment.
    void crossfadesOfEitherDialectPlayOnUnderTheExports_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("finalCut");
        // xmeml-dissolve.xml: the same cut of two cameras, a dissolve on V1 beside the crossfade on
        // A1; the exports keep both as one transition.
        for (const QString &fixture :
             {u"levels-crossfade.fcpxml"_s, u"levels-crossfade.xml"_s, u"xmeml-dissolve.xml"_s})
            for (const bool finalCut : {true, false})
                QTest::newRow(qPrintable(fixture + (finalCut ? u" to fcpxml"_s : u" to xmeml"_s)))
                    << fixture << finalCut;
    }

    void crossfadesOfEitherDialectPlayOnUnderTheExports()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, finalCut);
        uploadDocumentary(
            fixture,
            R"([{"start_time":2.0,"end_time":6.0,"text":"The nets came in at dawn.","speaker":"Guest"}])");
        if (QTest::currentTestFailed())
            return;
        QString storyId;
        const auto reply = savedStory(finalCut, storyId);
        QCOMPARE(reply.status, 200);
        const auto elements = readElements(reply.body);
        const auto transitionOf = [&](const QString &kind) {
            return std::ranges::any_of(elements, [&](const ReadElement &element) {
                if (finalCut)
                    return element.name == u"filter-"_s + kind &&
                           elements[element.parent].name == u"transition"_s;
                return element.name == u"transitionitem"_s && elements[element.parent].name == u"track"_s &&
                       elements[elements[element.parent].parent].name == kind;
            });
        };
        QVERIFY(transitionOf(u"audio"_s));
        if (fixture == u"xmeml-dissolve.xml"_s)
            QVERIFY(transitionOf(u"video"_s));
        if (finalCut)
            QCOMPARE(std::ranges::count(elements, u"transition"_s, &ReadElement::name), 1);

        QString problem;
        const QStringList played = mixOf(reply.body, problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(played, (QStringList{u"0..3000 from 7000, in 0 out 2000"_s,
                                      u"1000..4000 from 9000, in 2000 out 0"_s}));
    }

    // The forms of XMEML's older transition items over two answers of an interview at 24 (the
    // dissolve and crossfade of structures/interview-dissolve-24.xml, at its edit 528), and a beat
    // across them (frames 432 to 624, its edit at 96): where a clip item beside a transition says
    // -1, the transition places it, by its alignment, whatever its in and out give; the picture's
    // dissolve and the sound's crossfade each keep their own frames in the story's XMEML, laid on the
    // edit as they lie, and the story's FCPXML takes both in its one transition. Each export, mixed as
    // the client mixes a timeline, sounds what the editor's cut does there.
    void xmemlTransitionItemsKeepTheirFrames_data()
    {
        // Replacements in the picture tracks and in the sound tracks, each a text and what takes
        // its place; "TRANSITION" takes the tracks' transition items out.
        QTest::addColumn<QStringList>("pictureEdits");
        QTest::addColumn<QStringList>("soundEdits");
        QTest::addColumn<QStringList>("xmemlTransitions"); // "video 93..99 center"
        QTest::addColumn<QString>("fcpxmlTransition");     // "93..99 video audio"
        QTest::addColumn<QStringList>("xmemlMix");
        QTest::addColumn<QStringList>("fcpxmlMix");
        using Edits = QStringList;
        const auto spaced = [](QStringList lines) { return lines.join(u"\n            "_s); };
        const QString outgoing = spaced({u"<end>-1</end>"_s, u"<in>1000</in>"_s, u"<out>1531</out>"_s});
        const QString incoming = spaced({u"<start>-1</start>"_s, u"<end>1008</end>"_s, u"<in>1997</in>"_s});
        const QString centred =
            spaced({u"<start>525</start>"_s, u"<end>531</end>"_s, u"<alignment>center</alignment>"_s});
        const QStringList centredMix{u"0..4125 from 59667, in 0 out 250"_s,
                                     u"3875..8000 from 83208, in 250 out 0"_s};
        QTest::newRow("centred, the clip items laid over all of it")
            << Edits{} << Edits{}
            << QStringList{u"video 93..99 center"_s, u"audio 93..99 center"_s, u"audio 93..99 center"_s}
            << u"93..99 video audio"_s << centredMix << centredMix;
        // In and out that stop at the edit: the second answer still starts at the transition's
        // start with its in point there, 3 frames of it before the edit.
        const Edits atTheEdit{
            outgoing, spaced({u"<end>-1</end>"_s, u"<in>1000</in>"_s, u"<out>1528</out>"_s}), incoming,
            spaced({u"<start>-1</start>"_s, u"<end>1008</end>"_s, u"<in>2000</in>"_s})};
        const QStringList laterMix{u"0..4125 from 59667, in 0 out 250"_s,
                                   u"3875..8000 from 83333, in 250 out 0"_s};
        QTest::newRow("in and out at the edit")
            << atTheEdit << atTheEdit
            << QStringList{u"video 93..99 center"_s, u"audio 93..99 center"_s, u"audio 93..99 center"_s}
            << u"93..99 video audio"_s << laterMix << laterMix;
        // The picture dissolves alone; the sound cuts straight at the edit.
        const QStringList straightMix{u"0..4000 from 59667, in 0 out 0"_s,
                                      u"4000..8000 from 83333, in 0 out 0"_s};
        QTest::newRow("the picture alone")
            << Edits{} << Edits{u"TRANSITION"_s,
                                QString(),
                                outgoing,
                                spaced({u"<end>528</end>"_s, u"<in>1000</in>"_s, u"<out>1528</out>"_s}),
                                incoming,
                                spaced({u"<start>528</start>"_s, u"<end>1008</end>"_s, u"<in>2000</in>"_s})}
            << QStringList{u"video 93..99 center"_s} << u"93..99 video"_s << straightMix << straightMix;
        // The crossfade starts on the edit and runs 6 frames into the second answer.
        QTest::newRow("the crossfade from the edit")
            << Edits{}
            << Edits{centred,
                     spaced({u"<start>528</start>"_s, u"<end>534</end>"_s, u"<alignment>start</alignment>"_s}),
                     outgoing,
                     spaced({u"<end>-1</end>"_s, u"<in>1000</in>"_s, u"<out>1534</out>"_s}),
                     incoming,
                     spaced({u"<start>-1</start>"_s, u"<end>1008</end>"_s, u"<in>2000</in>"_s})}
            << QStringList{u"video 93..99 center"_s, u"audio 96..102 start"_s, u"audio 96..102 start"_s}
            << u"93..102 video audio"_s
            << QStringList{u"0..4250 from 59667, in 0 out 250"_s, u"4000..8000 from 83333, in 250 out 0"_s}
            << QStringList{u"0..4250 from 59667, in 0 out 375"_s, u"3875..8000 from 83208, in 375 out 0"_s};
        // The crossfade twice as long as the dissolve about the same edit.
        const QStringList longerMix{u"0..4250 from 59667, in 0 out 500"_s,
                                    u"3750..8000 from 83083, in 500 out 0"_s};
        QTest::newRow("the crossfade longer")
            << Edits{}
            << Edits{centred,
                     spaced({u"<start>522</start>"_s, u"<end>534</end>"_s, u"<alignment>center</alignment>"_s}),
                     outgoing,
                     spaced({u"<end>-1</end>"_s, u"<in>1000</in>"_s, u"<out>1534</out>"_s}),
                     incoming,
                     spaced({u"<start>-1</start>"_s, u"<end>1008</end>"_s, u"<in>1994</in>"_s})}
            << QStringList{u"video 93..99 center"_s, u"audio 90..102 center"_s, u"audio 90..102 center"_s}
            << u"90..102 video audio"_s << longerMix << longerMix;
    }

    void xmemlTransitionItemsKeepTheirFrames()
    {
        QFETCH(QStringList, pictureEdits);
        QFETCH(QStringList, soundEdits);
        QFETCH(QStringList, xmemlTransitions);
        QFETCH(QString, fcpxmlTransition);
        QFETCH(QStringList, xmemlMix);
        QFETCH(QStringList, fcpxmlMix);
        QFile fixture(fixturePath(u"timelines/structures/interview-dissolve-24.xml"_s));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QString document = QString::fromUtf8(fixture.readAll());
        // The picture tracks come before the sound's.
        const qsizetype sound = document.indexOf(u"<numOutputChannels>"_s);
        QVERIFY(sound > 0);
        const auto edited = [](QString part, const QStringList &edits) {
            for (qsizetype k = 0; k + 1 < edits.size(); k += 2) {
                const QString &from = edits[k];
                const QString &to = edits[k + 1];
                if (from == u"TRANSITION"_s) {
                    part.remove(QRegularExpression(u"<transitionitem>.*?</transitionitem>\\s*"_s,
                                                   QRegularExpression::DotMatchesEverythingOption));
                    continue;
                }
                if (!part.contains(from))
                    return QString();
                part.replace(from, to);
            }
            return part;
        };
        const QString pictures = edited(document.left(sound), pictureEdits);
        const QString sounds = edited(document.mid(sound), soundEdits);
        QVERIFY(!pictures.isEmpty() && !sounds.isEmpty());
        const QString path = media_.filePath(u"Interview dissolve %1.xml"_s.arg(QTest::currentDataTag()));
        QFile written(path);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write((pictures + sounds).toUtf8());
        written.close();
        uploadTimelineAt(
            path, 42.1, u"Transition items"_s,
            R"([{"start_time":18.0,"end_time":26.0,"text":"We moved to the coast the winter after.","speaker":"Lena"}])");
        if (QTest::currentTestFailed())
            return;
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        const QString query = u"buffer=0&fps=24&story_id=%1&xml_file_id=%2"_s.arg(storyId, xmlId_);
        const auto frames24 = [](const QString &text) {
            return std::llround(rationalSeconds(text).value_or(-1) * 24);
        };
        for (const bool finalCut : {false, true}) {
            const auto reply = finalCut ? get(u"/export/narrative-fcpxml"_s, query)
                                        : get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s);
            QCOMPARE(reply.status, 200);
            const auto elements = readElements(reply.body);
            if (finalCut) {
                QStringList transitions;
                for (qsizetype k = 0; k < elements.size(); ++k) {
                    if (elements[k].name != u"transition"_s)
                        continue;
                    const qint64 at =
                        frames24(elements[k].attribute(u"offset"_s)) -
                        frames24(elements[elements[elements[k].parent].parent].attribute(u"tcStart"_s));
                    QString described =
                        u"%1..%2"_s.arg(at).arg(at + frames24(elements[k].attribute(u"duration"_s)));
                    for (const QString &filter : {u"filter-video"_s, u"filter-audio"_s})
                        if (childNamed(elements, k, filter) >= 0)
                            described += u' ' + filter.mid(7);
                    transitions.append(described);
                }
                QCOMPARE(transitions, QStringList{fcpxmlTransition});
            } else {
                QStringList transitions;
                for (qsizetype k = 0; k < elements.size(); ++k)
                    if (elements[k].name == u"transitionitem"_s)
                        transitions.append(u"%1 %2..%3 %4"_s.arg(
                            elements[elements[elements[k].parent].parent].name,
                            childText(elements, k, u"start"_s), childText(elements, k, u"end"_s),
                            childText(elements, k, u"alignment"_s)));
                QCOMPARE(transitions, xmemlTransitions);
            }
            QString problem;
            const QStringList played = mixOf(reply.body, problem);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            QStringList heard = played;
            heard.removeDuplicates(); // one clip for each of a stereo pair's sides in XMEML
            QCOMPARE(heard, finalCut ? fcpxmlMix : xmemlMix);
        }
    }

    // A story over the editor's crossfade saves it in XMEML as the editor's own kind: a "+3dB" one
    // keeps the power of the two sounds (and is mixed so from the saved story), a "0dB" one adds
    // their amplitudes up.
    void xmemlKeepsTheKindOfCrossfade_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("effect");
        QTest::addColumn<MixdownFadeCurve>("curve");
        QTest::addColumn<QByteArray>("transcript"); // its one beat over the crossfade
        const QByteArray nets =
            R"([{"start_time":2.0,"end_time":6.0,"text":"The nets came in at dawn.","speaker":"Guest"}])";
        QTest::newRow("+3dB") << u"levels-crossfade-power.xml"_s << u"KGAudioTransCrossFade3dB"_s
                              << MixdownFadeCurve::equalPower << nets;
        QTest::newRow("0dB") << u"levels-crossfade.xml"_s << u"KGAudioTransCrossFade0dB"_s
                             << MixdownFadeCurve::linear << nets;
        // The other editor's name for the crossfade that keeps the power.
        QTest::newRow("constant power")
            << u"xmeml-zavod-interview-25.xml"_s << u"KGAudioTransCrossFade3dB"_s
            << MixdownFadeCurve::equalPower
            << QByteArray(
                   R"([{"start_time":18.0,"end_time":22.0,"text":"Мы пришли на завод в восемнадцать.","speaker":"Ольга"}])");
    }

    void xmemlKeepsTheKindOfCrossfade()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, effect);
        QFETCH(MixdownFadeCurve, curve);
        QFETCH(QByteArray, transcript);
        uploadDocumentary(fixture, transcript);
        if (QTest::currentTestFailed())
            return;
        QString storyId;
        const auto reply = savedStory(false, storyId);
        QCOMPARE(reply.status, 200);
        const auto elements = readElements(reply.body);
        QStringList effects;
        for (qsizetype k = 0; k < elements.size(); ++k)
            if (elements[k].name == u"effect"_s && elements[elements[k].parent].name == u"transitionitem"_s &&
                childText(elements, k, u"mediatype"_s) == u"audio"_s)
                effects.append(childText(elements, k, u"effectid"_s));
        QCOMPARE(effects, QStringList{effect});
        const TimelineLevels levels = timelineLevels(reply.body);
        QCOMPARE(levels.crossfades.size(), 1);
        QCOMPARE(levels.crossfades.front().curve, curve);
    }

    // A beat over all of a storyline that fades in from nothing at its start and out to nothing at
    // its end, over a cut to a clip that fades in from nothing, and over a compound whose own spine
    // crossfades two voices: from either dialect
    // each export keeps the transitions where the editor plays them, and played back the pieces
    // fade from and to nothing, or sound on under the crossfade, frame for frame.
    void fadesAndCompoundTransitionsPlayUnderTheExports_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("finalCut");
        QTest::addColumn<QByteArray>("transcript");
        QTest::addColumn<QStringList>("played");
        const QByteArray whole =
            R"([{"start_time":0.0,"end_time":10.0,"text":"The nets came in at dawn.","speaker":"Guest"}])";
        const QStringList fades{u"0..6000 from 5000, in 1000 out 0"_s,
                                u"6000..10000 from 12000, in 0 out 1000"_s};
        const QStringList cutToFade{u"0..6000 from 5000, in 0 out 0"_s,
                                    u"6000..10000 from 12000, in 1000 out 0"_s};
        const QByteArray compound =
            R"([{"start_time":0.0,"end_time":7.0,"text":"The nets came in at dawn.","speaker":"Guest"}])";
        const QStringList crossfaded{u"0..4000 from 6000, in 0 out 2000"_s,
                                     u"2000..7000 from 9000, in 2000 out 0"_s};
        for (const bool finalCut : {true, false}) {
            const QString to = finalCut ? u" to fcpxml"_s : u" to xmeml"_s;
            for (const QString &fixture : {u"fade-start.fcpxml"_s, u"fade-start.xml"_s})
                QTest::newRow(qPrintable(fixture + to)) << fixture << finalCut << whole << fades;
            // After a cut from another clip: the FCPXML export lays the second in a storyline of its
            // own over a gap, as the editor does.
            for (const QString &fixture : {u"storyline-fade.fcpxml"_s, u"storyline-fade.xml"_s})
                QTest::newRow(qPrintable(fixture + to)) << fixture << finalCut << whole << cutToFade;
            QTest::newRow(qPrintable(u"compound-crossfade.fcpxml"_s + to))
                << u"compound-crossfade.fcpxml"_s << finalCut << compound << crossfaded;
        }
    }

    void fadesAndCompoundTransitionsPlayUnderTheExports()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, finalCut);
        QFETCH(QByteArray, transcript);
        QFETCH(QStringList, played);
        uploadDocumentary(fixture, transcript);
        if (QTest::currentTestFailed())
            return;
        QString storyId;
        const auto reply = savedStory(finalCut, storyId);
        QCOMPARE(reply.status, 200);
        QVERIFY(isDeliverableTimeline(reply.body, QString::fromUtf8(reply.body),
                                      finalCut ? TimelineDeliveryTarget::finalCut
                                               : TimelineDeliveryTarget::premiere));
        QString problem;
        const QStringList heard = mixOf(reply.body, problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(heard, played);
    }

    // A camera slowed to half speed over a voice: each export shows the camera at the editor's speed
    // over the voice, 10 s to 14 s of it over the beat's 8 s, and the edit list's picture event
    // says so on a motion line, its source the 4 s it takes (a freeze frame's its one frame). A
    // camera slowed to half speed with its own sound, over a compound used for its sound alone, in a
    // documentary cut at 25 from 10:00:00:00: 20 s to 27.26 s of the camera over the beat's 14.52 s,
    // both heard, 35 s to 45 s of the compound from 2 s into it.
    void retimedPicturesKeepTheirSpeed_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("finalCut");
        QTest::addColumn<double>("seconds"); // of the mix; 0: the documentary's
        QTest::addColumn<QByteArray>("transcript");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("heard");
        QTest::addColumn<QString>("pictureEvent");
        QTest::addColumn<QString>("motion");
        const QByteArray nets =
            R"([{"start_time":0.0,"end_time":8.0,"text":"The nets came in at dawn.","speaker":"Guest"}])";
        for (const QString &fixture : {u"retimed-picture.fcpxml"_s, u"retimed-picture.xml"_s})
            for (const bool finalCut : {true, false})
                QTest::newRow(qPrintable(fixture + (finalCut ? u" to fcpxml"_s : u" to xmeml"_s)))
                    << fixture << finalCut << 0.0 << nets << QStringList{u"0..200 from 250 to 350"_s}
                    << QStringList{u"0..200 from 500 to 700"_s}
                    << u"001  AX       V     C        00:00:10:00 00:00:14:00 00:00:00:00 00:00:08:00"_s
                    << u"M2   AX       012.5                00:00:10:00"_s;
        // A camera at 25 from 14:00:00:00 slowed to 50 % with its own linked sound, in a sequence
        // from 10:00:00:00: its own picture at its own speed under its sound, though nothing else is
        // listed over it.
        const QByteArray dawn =
            R"([{"start_time":0.4,"end_time":7.6,"text":"Мы пришли на берег до рассвета.","speaker":"Ирина"}])";
        for (const bool finalCut : {true, false})
            QTest::newRow(finalCut ? "xmeml-slowed-camera-own-sound-25.xml to fcpxml"
                                   : "xmeml-slowed-camera-own-sound-25.xml to xmeml")
                << u"xmeml-slowed-camera-own-sound-25.xml"_s << finalCut << 12.0 << dawn
                << QStringList{u"0..180 from 255 to 345"_s} << QStringList{u"0..180 from 255 to 345"_s}
                << u"001  AX       AA/V  C        14:00:10:05 14:00:13:20 10:00:00:10 10:00:07:15"_s
                << u"M2   AX       012.5                14:00:10:05"_s;
        // B-roll at 50 % over a camera in a 59.94 drop-frame sequence from 00:09:58;00, both counted
        // 29.97 drop frame: 3.003 s to 8.008 s of the B-roll (11:04:30;00) over 15.015 s to 25.025 s
        // of the sequence, the first camera around it, the recorder (23:59:52:00) and the camera's
        // sound under all of it.
        const QByteArray harbour =
            R"([{"start_time":14.0,"end_time":27.0,"text":"The harbour never sleeps.","speaker":"Guest"}])";
        // Both heard under each piece of the picture: Final Cut lists them piece by piece, XMEML track
        // by track. The slowed B-roll starts between two frames of the story and ends on half a
        // frame of its own, which XMEML's whole frames round up; XMEML starts it on the first frame
        // of its retimed scale that shows the B-roll's frame the editor shows. Read back, either
        // lists it from that frame, 75, for the 125.5 of its frames it plays, rounded.
        const QStringList recorder{u"0..25 from 600 to 625"_s, u"25..276 from 625 to 876"_s,
                                   u"276..325 from 876 to 925"_s};
        const QStringList camera{u"0..25 from 550 to 575"_s, u"25..276 from 575 to 826"_s,
                                 u"276..325 from 826 to 875"_s};
        for (const bool finalCut : {true, false})
            QTest::newRow(finalCut ? "xmeml-5994-midnight-recorder.xml to fcpxml"
                                   : "xmeml-5994-midnight-recorder.xml to xmeml")
                << u"xmeml-5994-midnight-recorder.xml"_s << finalCut << 4800 * 1001 / 60000.0 << harbour
                << QStringList{u"0..25 from 550 to 575"_s, u"25..276 from 75 to 201"_s,
                               u"276..325 from 826 to 875"_s}
                << (finalCut
                        ? QStringList{recorder[0], camera[0], recorder[1], camera[1], recorder[2], camera[2]}
                        : recorder + camera)
                << u"004  AX       V     C        11:04:33:00 11:04:38:01 00:10:13:00 00:10:23:01"_s
                << u"M2   AX       012.5                11:04:33:00"_s;
        const QByteArray shift =
            R"([{"start_time":45.48,"end_time":60.0,"text":"The furnace went cold.","speaker":"Guest"}])";
        for (const bool finalCut : {true, false})
            QTest::newRow(finalCut ? "factory-shift-25p.fcpxml to fcpxml"
                                   : "factory-shift-25p.fcpxml to xmeml")
                << u"factory-shift-25p.fcpxml"_s << finalCut << 85.0 << shift
                << QStringList{u"0..363 from 500 to 682"_s}
                << QStringList{u"0..363 from 500 to 682"_s, u"50..300 from 875 to 1125"_s}
                << u"001  AX       AA/V  C        09:15:20:00 09:15:27:07 10:00:45:12 10:01:00:00"_s
                << u"M2   AX       012.5                09:15:20:00"_s;
        // B-roll slowed to 50 % with its own sound (10 s to 12 s of it over 4 s to 8 s of a 25p
        // sequence from 0) connected over an interview: the slowed picture covers the interview's
        // there, both sounds under it.
        const QByteArray slowed =
            R"([{"start_time":3.0,"end_time":9.0,"text":"The ferry was late again.","speaker":"Guest"}])";
        for (const bool finalCut : {true, false})
            QTest::newRow(finalCut ? "retimed-broll-heard-over-camera.fcpxml to fcpxml"
                                   : "retimed-broll-heard-over-camera.fcpxml to xmeml")
                << u"retimed-broll-heard-over-camera.fcpxml"_s << finalCut << 12.0 << slowed
                << QStringList{u"0..25 from 575 to 600"_s, u"25..125 from 250 to 300"_s,
                               u"125..150 from 700 to 725"_s}
                << (finalCut ? QStringList{u"0..25 from 575 to 600"_s, u"25..125 from 600 to 700"_s,
                                           u"25..125 from 250 to 300"_s, u"125..150 from 700 to 725"_s}
                             : QStringList{u"0..25 from 575 to 600"_s, u"25..125 from 600 to 700"_s,
                                           u"125..150 from 700 to 725"_s, u"25..125 from 250 to 300"_s})
                << u"002  AX       V     C        00:00:10:00 00:00:12:00 00:00:04:00 00:00:08:00"_s
                << u"M2   AX       012.5                00:00:10:00"_s;
        // A freeze frame connected above a camera at 29.97 non-drop: its one frame of the second
        // camera (09:14:20:00) held from 16.016 s to 17.5175 s of the sequence, the first camera's
        // picture around it and its sound under all of it.
        const QByteArray freeze =
            R"([{"start_time":15.0,"end_time":18.5,"text":"The engine coughed twice.","speaker":"Guest"}])";
        for (const bool finalCut : {true, false})
            QTest::newRow(finalCut ? "prichal-ndf-hour-bundle.fcpxmld to fcpxml"
                                   : "prichal-ndf-hour-bundle.fcpxmld to xmeml")
                << u"prichal-ndf-hour-bundle.fcpxmld"_s << finalCut << 735 * 1001 / 30000.0 << freeze
                << QStringList{u"0..25 from 1026 to 1051"_s, u"25..63 from 1001 to 1001"_s,
                               u"63..88 from 1089 to 1114"_s}
                << QStringList{u"0..25 from 1026 to 1051"_s, u"25..63 from 1051 to 1089"_s,
                               u"63..88 from 1089 to 1114"_s}
                << u"002  AX       V     C        09:14:20:00 09:14:20:01 01:00:06:00 01:00:07:13"_s
                << u"M2   AX       000.0                09:14:20:00"_s;
        // B-roll at 50 % (03:15:10:00) connected over a compound used for its sound alone, in a cut at
        // 30 from 01:00:00:00: 2 s to 6 s of the B-roll over the beat's 8 s, the compound's camera
        // heard under it from 22 s into it, and nothing of the compound's picture.
        const QByteArray port =
            R"([{"start_time":22.0,"end_time":30.0,"text":"The cranes just stand there.","speaker":"Guest"}])";
        for (const bool finalCut : {true, false})
            QTest::newRow(finalCut ? "port-interview-30p-split-sources.fcpxml to fcpxml"
                                   : "port-interview-30p-split-sources.fcpxml to xmeml")
                << u"port-interview-30p-split-sources.fcpxml"_s << finalCut << 45.0 << port
                << QStringList{u"0..200 from 50 to 150"_s} << QStringList{u"0..200 from 550 to 750"_s}
                << u"001  AX       V     C        03:15:12:00 03:15:16:00 01:00:22:00 01:00:30:00"_s
                << u"M2   AX       012.5                03:15:12:00"_s;
        // A 25p camera (08:00:00:00) at 200 % in a sports magazine at 50 from 09:59:50:00: 60 s to
        // 72 s of it, its own frames 1500 to 1800, over 32 s to 38 s of the sequence, the
        // commentary's second bite and the crowd's front pair heard under it; the edit list's speed
        // counts frames of the story's rate.
        const QByteArray replay =
            R"([{"start_time":32.0,"end_time":38.0,"text":"Трибуны в ускоренном повторе.","speaker":"Комментатор"}])";
        for (const bool finalCut : {true, false})
            QTest::newRow(finalCut ? "xmeml-sports-magazine-50p.xml to fcpxml"
                                   : "xmeml-sports-magazine-50p.xml to xmeml")
                << u"xmeml-sports-magazine-50p.xml"_s << finalCut << 60.0 << replay
                << QStringList{u"0..150 from 1500 to 1800"_s}
                << QStringList{u"0..150 from 5050 to 5200"_s, u"0..150 from 1300 to 1450"_s}
                << u"001  AX       V     C        08:01:00:00 08:01:12:00 10:00:22:00 10:00:28:00"_s
                << u"M2   AX       050.0                08:01:00:00"_s;
    }

    void retimedPicturesKeepTheirSpeed()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, finalCut);
        QFETCH(double, seconds);
        QFETCH(QByteArray, transcript);
        if (seconds > 0) {
            uploadStructure(fixture, seconds, u"Retimed"_s, transcript);
        } else {
            uploadDocumentary(fixture, transcript);
        }
        if (QTest::currentTestFailed())
            return;
        QString storyId;
        const auto reply = savedStory(finalCut, storyId);
        QCOMPARE(reply.status, 200);
        QString problem;
        const auto narrative = previewTimeline(*cloud_, token_, reply.body, &problem);
        QVERIFY2(narrative, qPrintable(problem));
        QStringList shown;
        QStringList heard;
        for (const TimelinePreviewClip &clip : narrative->clips)
            (clip.trackType == u"video"_s ? shown : heard).append(stretchOf(clip));
        heard.removeDuplicates(); // a medium's channels side by side
        // Every picture in the order it shows: a picture listed beside its own sound comes after the
        // pictures shown apart from theirs.
        std::ranges::stable_sort(shown, {},
                                 [](const QString &line) { return line.section(u'.', 0, 0).toLongLong(); });
        QTEST(shown, "shown");
        QTEST(heard, "heard");

        const auto edl = get(u"/export/markers"_s, u"fps=25.0&format=edl&story_id=%1"_s.arg(storyId));
        QCOMPARE(edl.status, 200);
        QCOMPARE(tavlin::test::editListTrackFault(edl.body, 25), QString());
        const QStringList lines = QString::fromUtf8(edl.body).split(u'\n');
        QFETCH(QString, pictureEvent);
        const qsizetype picture = lines.indexOf(pictureEvent);
        QVERIFY2(picture >= 0, edl.body.constData());
        QTEST(lines.value(picture + 1), "motion");
    }

    // A replay the editor plays backwards, the sports magazine's 50p camera (17:44:12:37) from 126 s
    // back to 120 s of it over 26 s to 32 s of the sequence from 09:59:50:00: a story of it, saved
    // at the sequence's rate, shows those six seconds played backwards from the last frame they
    // hold, each export saying so (FCPXML a falling time map, XMEML the time remap with reverse on),
    // and the edit list plays each event back from the frame it starts on.
    void aReversedPictureStaysReversed_data()
    {
        QTest::addColumn<bool>("finalCut");
        QTest::newRow("fcpxml") << true;
        QTest::newRow("xmeml") << false;
    }

    void aReversedPictureStaysReversed()
    {
        QFETCH(bool, finalCut);
        QByteArray saved;
        QStringList shown;
        storyPictures(
            u"xmeml-sports-magazine-50p.xml"_s, 60,
            R"([{"start_time":26.0,"end_time":32.0,"text":"Мяч возвращается назад.","speaker":"Комментатор"}])",
            50, finalCut, saved, shown);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(shown.join(u", "_s), u"0..200 from 6299 to 6099, 200..300 from 6099 to 5999"_s);
        QVERIFY(saved.contains(finalCut ? "timeMap" : "<value>TRUE</value>"));

        const auto edl =
            get(u"/export/markers"_s, u"fps=50.0&format=edl&story_id=%1"_s.arg(story()[u"id"_s].toString()));
        QCOMPARE(edl.status, 200);
        QCOMPARE(tavlin::test::editListTrackFault(edl.body, 50), QString());
        const QStringList lines = QString::fromUtf8(edl.body).split(u'\n');
        QStringList pictures;
        for (qsizetype k = 0; k < lines.size(); ++k)
            if (lines[k].contains(u" V     C "_s))
                pictures << lines[k] << lines.value(k + 1) << lines.value(k + 2) << edlMediumName(lines, k);
        // Named as the editor named the replay's clip, its camera's file after it; each event from
        // the frame it starts on, at 50 frames a second backwards.
        QCOMPARE(
            pictures,
            (QStringList{u"001  AX       V     C        17:46:18:36 17:46:22:36 10:00:16:00 10:00:20:00"_s,
                         u"M2   AX       -050.0                17:46:18:36"_s,
                         u"* FROM CLIP NAME: Стадион, камера 1 (назад)"_s, u"Стадион, камера 1.mov"_s,
                         u"004  AX       V     C        17:46:14:36 17:46:16:36 10:00:20:00 10:00:22:00"_s,
                         u"M2   AX       -050.0                17:46:14:36"_s,
                         u"* FROM CLIP NAME: Стадион, камера 1 (назад)"_s, u"Стадион, камера 1.mov"_s}));
    }

    // A music promo at 24 from 01:00:00:00 under its song: a story of 4 s to 16 s of it, saved at
    // the sequence's rate, shows at each frame the frame of the medium the editor shows there: the
    // speed ramp at 100 %, 40 % and 200 % (camera A from 14:20:30:00), camera B's 23.976 conformed
    // to 24 (from the first of the story's frames that shows its frame 240), the freeze frame held
    // for two seconds, and nothing of the clip the editor switched off after it.
    void aSpeedRampAndAFreezeShowTheEditorsFrames_data()
    {
        QTest::addColumn<bool>("finalCut");
        QTest::newRow("fcpxml") << true;
        QTest::newRow("xmeml") << false;
    }

    void aSpeedRampAndAFreezeShowTheEditorsFrames()
    {
        QFETCH(bool, finalCut);
        QByteArray saved;
        QStringList shown;
        storyPictures(
            u"music-promo-24-ramps-freeze-audition.fcpxml"_s, 30,
            R"([{"start_time":4.0,"end_time":16.0,"text":"The night the river came up.","speaker":"Guest"}])",
            24, finalCut, saved, shown);
        if (QTest::currentTestFailed())
            return;
        // Both dialects play the conformed camera one of its frames to each of the story's from its
        // frame 240, the one the editor shows there: XMEML on its retimed scale, FCPXML from that
        // frame's own time.
        QCOMPARE(shown, (QStringList{u"0..36 from 720 to 756"_s, u"36..96 from 756 to 780"_s,
                                     u"96..120 from 780 to 828"_s, u"120..216 from 240 to 336"_s,
                                     u"216..264 from 2400 to 2400"_s}));
    }

    // A camera and its recorder slowed to 50 % together, then sped up to 200 %, and a freeze frame
    // of the camera over the recorder, at true 24 in either dialect: a story of one beat that opens
    // 25 frames into the slowed shot, 252.5 frames into both media, starts the camera's picture and
    // the recorder's sound at one instant, rounded once. XMEML counts each retimed item on its own
    // scale, as editors write it: in at the medium's frame over the speed (505 at 50 %, rounded
    // there once for the picture and the sound), out less in as long as the item, its duration the
    // medium's over the speed; a freeze frame holds its in point. FCPXML starts the camera at the
    // instant itself, half way through its frame 252, and the recorder below it from the same
    // instant, as far from it as the editor synced them (none here): started on the frame that holds
    // the instant, every other frame of the story would show the camera's frame before the editor's,
    // and half a frame of the media apart, at 50 % the two would be a frame of the story out of sync.
    // Read with the test tree's own reading, each saved story shows the editor's frame of the camera
    // and sounds the recorder from the editor's instant at every frame of the slowed shot. The
    // stand-in reads each back frame for frame, and the edit list takes of each source what the
    // event consumes at its speed, its events in the order of their record.
    void aRetimedCutStartsItsPictureAndSoundAtOneInstant_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("finalCut");
        for (const QString &fixture : {u"retimed-speeds-24.fcpxml"_s, u"retimed-speeds-24.xml"_s})
            for (const bool finalCut : {true, false})
                QTest::newRow(qPrintable(fixture + (finalCut ? u" to fcpxml"_s : u" to xmeml"_s)))
                    << fixture << finalCut;
    }

    void aRetimedCutStartsItsPictureAndSoundAtOneInstant()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, finalCut);
        QByteArray saved;
        QStringList shown;
        storyPictures(
            fixture, 10,
            R"([{"start_time":1.0417,"end_time":9.5,"text":"We waited for the tide to turn.","speaker":"Guest"}])",
            24, finalCut, saved, shown);
        if (QTest::currentTestFailed())
            return;
        // Either shows the slowed camera from the instant itself, its frame 252 first and 287 last,
        // read back alike.
        QCOMPARE(shown, (QStringList{u"0..71 from 252 to 288"_s, u"71..119 from 480 to 576"_s,
                                     u"143..191 from 1080 to 1080"_s}));
        // At the story's frame k of the slowed shot the editor shows the camera's frame that holds
        // (505 + k) / 2 of them and sounds the recorder from that instant.
        const tavlin::test::StoryReading reading =
            finalCut ? tavlin::test::readFcpxmlStory(saved) : tavlin::test::readXmemlStory(saved);
        QVERIFY2(reading.problem.isEmpty(), qPrintable(reading.problem));
        const auto slowed = [&](bool picture) -> const tavlin::test::StoryRun * {
            const auto run = std::ranges::find_if(reading.runs, [&](const tavlin::test::StoryRun &r) {
                return r.picture == picture && r.from == 0;
            });
            return run == reading.runs.end() ? nullptr : &*run;
        };
        const tavlin::test::StoryRun *camera = slowed(true), *recorder = slowed(false);
        QVERIFY(camera && recorder);
        QStringList off;
        for (qint64 k = 0; k < 71; ++k) {
            const qint64 frame =
                tavlin::test::mediumFrameOf(*camera, reading.frame, k, tavlin::test::ExactTime(24));
            const tavlin::test::ExactTime point = tavlin::test::mediumPointOf(*recorder, reading.frame, k);
            if (frame != (505 + k) / 2 || !(point == tavlin::test::ExactTime(505 + k, 48)))
                off.append(u"%1: frame %2, sound from %3"_s.arg(k).arg(frame).arg(point.text()));
        }
        QVERIFY2(off.isEmpty(), qPrintable(off.join(u"; "_s)));
        const QList<ReadElement> elements = readElements(saved);
        QStringList items;
        if (finalCut) {
            // Each asset clip's medium and start, in frames of the medium's 24 from its first.
            for (qsizetype k = 0; k < elements.size(); ++k)
                if (elements[k].name == u"asset-clip"_s)
                    items.append(
                        u"%1 from %2"_s.arg(elements[k].attribute(u"name"_s))
                            .arg(rationalSeconds(elements[k].attribute(u"start"_s)).value_or(-1) * 24));
            QCOMPARE(items,
                     (QStringList{u"Camera half speed from 252.5"_s, u"Recorder half speed from 252.5"_s,
                                  u"Camera double speed from 480"_s, u"Recorder double speed from 480"_s,
                                  u"Recorder from 720"_s, u"Camera freeze frame from 1080"_s,
                                  u"Recorder from 744"_s, u"Recorder from 792"_s}));
        } else {
            // Each clip item's place, in and out, duration and speed.
            for (qsizetype k = 0; k < elements.size(); ++k)
                if (elements[k].name == u"clipitem"_s)
                    items.append(u"%1..%2 in %3..%4 of %5 at %6"_s
                                     .arg(childText(elements, k, u"start"_s),
                                          childText(elements, k, u"end"_s), childText(elements, k, u"in"_s),
                                          childText(elements, k, u"out"_s),
                                          childText(elements, k, u"duration"_s))
                                     .arg(xmemlItemSpeed(elements, k).value_or(1) * 100));
            QCOMPARE(
                items,
                (QStringList{u"0..71 in 505..576 of 2880 at 50"_s, u"71..119 in 240..288 of 720 at 200"_s,
                             u"143..191 in 1080..1128 of 1440 at 0"_s, u"0..71 in 505..576 of 2880 at 50"_s,
                             u"71..119 in 240..288 of 720 at 200"_s, u"119..143 in 720..744 of 1440 at 100"_s,
                             u"143..191 in 744..792 of 1440 at 100"_s,
                             u"191..203 in 792..804 of 1440 at 100"_s}));
        }
        const auto edl =
            get(u"/export/markers"_s, u"fps=24.0&format=edl&story_id=%1"_s.arg(story()[u"id"_s].toString()));
        QCOMPARE(edl.status, 200);
        QCOMPARE(tavlin::test::editListTrackFault(edl.body, 24), QString());
        QStringList events;
        const QStringList lines = QString::fromUtf8(edl.body).split(u'\n');
        for (const QString &line : lines)
            if (!line.isEmpty() && (line.front().isDigit() || line.startsWith(u"M2 "_s)))
                events.append(line);
        QCOMPARE(
            events,
            (QStringList{u"001  AX       V     C        00:00:10:13 00:00:12:01 00:00:01:01 00:00:04:00"_s,
                         u"M2   AX       012.0                00:00:10:13"_s,
                         u"002  AX       AA    C        00:00:10:13 00:00:12:01 00:00:01:01 00:00:04:00"_s,
                         u"M2   AX       012.0                00:00:10:13"_s,
                         u"003  AX       V     C        00:00:20:00 00:00:24:00 00:00:04:00 00:00:06:00"_s,
                         u"M2   AX       048.0                00:00:20:00"_s,
                         u"004  AX       AA    C        00:00:20:00 00:00:24:00 00:00:04:00 00:00:06:00"_s,
                         u"M2   AX       048.0                00:00:20:00"_s,
                         u"005  AX       AA    C        00:00:30:00 00:00:33:12 00:00:06:00 00:00:09:12"_s,
                         u"006  AX       V     C        00:00:45:00 00:00:45:01 00:00:07:00 00:00:09:00"_s,
                         u"M2   AX       000.0                00:00:45:00"_s}));
    }

    // A two-system interview: the camera's picture over the recorder's sound. Every export holds
    // both, in sync by their own timecodes (the recorder rolled before the camera), and each piece
    // of a recorder whose channels the editor split sounds one channel of it.
    void twoSystemExportsKeepThePicture_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("fps");
        QTest::addColumn<qint64>("cameraTimecode");
        QTest::addColumn<qint64>("recorderTimecode");
        QTest::addColumn<bool>("splitChannels");
        // 11:22:33:00 and 11:22:32:00 at 25 fps.
        QTest::newRow("fcpxml") << u"two-system.fcpxml"_s << u"25"_s << qint64(1023825) << qint64(1023800)
                                << true;
        QTest::newRow("xmeml") << u"two-system.xml"_s << u"25"_s << qint64(1023825) << qint64(1023800)
                               << true;
        // A sync clip inside a compound used twice, at 29.97 over media counted drop-frame:
        // 10:00:00;00 and two seconds before it.
        QTest::newRow("fcpxml, sync clip in a compound")
            << u"compound-sync-ndf.fcpxml"_s << u"29.97"_s << qint64(1078920) << qint64(1078860) << false;
    }

    void twoSystemExportsKeepThePicture()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, fps);
        QFETCH(qint64, cameraTimecode);
        QFETCH(qint64, recorderTimecode);
        QFETCH(bool, splitChannels);
        const QString path = fixturePath(u"timelines/structures/"_s + fixture);
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        const auto played = std::ranges::find(test::editorPlays(), fixture, &test::EditorPlays::fixture);
        QVERIFY(played != test::editorPlays().end());
        const QString mix = toneMix(played->durationSeconds);
        QVERIFY(!mix.isEmpty());
        QFile audio(mix);
        QVERIFY(audio.open(QIODevice::ReadOnly));
        projectId_ = cloud_->createProject(token_, u"Two system"_s);
        fileId_ = cloud_->uploadFile(token_, projectId_, u"mix.m4a"_s, u"audio/mp4"_s, audio.readAll());
        QVERIFY(!fileId_.isEmpty() && cloud_->waitForProcessing(token_, projectId_, fileId_));
        xmlId_ = cloud_->uploadFile(token_, projectId_, QFileInfo(path).fileName(), u"application/xml"_s,
                                    sanitized->xml);
        QVERIFY(!xmlId_.isEmpty());
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        const QString query = u"buffer=0.5&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(fps, storyId, xmlId_);
        const double rate = played->timebase / (played->ntsc ? 1.001 : 1.0);
        const bool twoSystem = fixture.startsWith(u"two-system"_s);
        const auto framesOf = [&](const QString &text) {
            return std::llround(rationalSeconds(text).value_or(-1) * rate);
        };

        // Final Cut: the camera's picture on the spine, its sound off, the recorder connected at the
        // same timecode with one channel on.
        const auto fcpxml = readElements(get(u"/export/narrative-fcpxml"_s, query).body);
        QHash<QString, qsizetype> assets;
        for (qsizetype k = 0; k < fcpxml.size(); ++k)
            if (fcpxml[k].name == u"asset"_s)
                assets.insert(fcpxml[k].attribute(u"id"_s), k);
        int recorded = 0;
        int compound = 0;
        for (qsizetype k = 0; k < fcpxml.size(); ++k) {
            const ReadElement &clip = fcpxml[k];
            if (clip.name != u"asset-clip"_s)
                continue;
            const ReadElement &asset = fcpxml[assets.value(clip.attribute(u"ref"_s))];
            if (asset.attribute(u"name"_s).startsWith(u"Cam"_s)) {
                QCOMPARE(framesOf(asset.attribute(u"start"_s)), cameraTimecode);
                QCOMPARE(clip.attribute(u"srcEnable"_s), u"video"_s);
                QCOMPARE(fcpxml[clip.parent].name, u"spine"_s);
                continue;
            }
            QVERIFY2(asset.attribute(u"name"_s).startsWith(u"Lav"_s), qPrintable(asset.attribute(u"name"_s)));
            QCOMPARE(framesOf(asset.attribute(u"start"_s)), recorderTimecode);
            const ReadElement &picture = fcpxml[clip.parent];
            QCOMPARE(picture.name, u"asset-clip"_s);
            QCOMPARE(clip.attribute(u"lane"_s), u"-1"_s);
            QCOMPARE(framesOf(clip.attribute(u"offset"_s)), framesOf(picture.attribute(u"start"_s)));
            QCOMPARE(framesOf(clip.attribute(u"start"_s)), framesOf(picture.attribute(u"start"_s)));
            // One channel on; from Final Cut each with the role the editor gave it.
            QStringList active;
            for (const qsizetype channel : clip.children)
                if (fcpxml[channel].name == u"audio-channel-source"_s &&
                    fcpxml[channel].attribute(u"active"_s) != u"0"_s)
                    active.append(fcpxml[channel].attribute(u"srcCh"_s) + u' ' +
                                  fcpxml[channel].attribute(u"role"_s));
            QCOMPARE(active.size(), splitChannels ? 1 : 0);
            if (splitChannels && fixture.endsWith(u".fcpxml"_s))
                QVERIFY2(active.front() == u"1 dialogue.interviewer"_s ||
                             active.front() == u"2 dialogue.guest"_s,
                         qPrintable(active.front()));
            // The two-system interview's compound, trimmed at both ends, plays from the recorder's
            // 47th second on: the guest alone, under the camera at the same timecode.
            if (twoSystem && framesOf(clip.attribute(u"start"_s)) >= recorderTimecode + 47 * 25) {
                QVERIFY2(active.front().startsWith(u"2"_s), qPrintable(active.front()));
                ++compound;
            }
            ++recorded;
        }
        QVERIFY(recorded > 0);
        QVERIFY(!twoSystem || compound > 0);

        // XMEML: the camera on V1, each picture at the timecode of the sound it is linked to.
        const auto xmeml =
            readElements(get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s).body);
        QHash<QString, qint64> timecodes; // file id to its own timecode
        QHash<QString, QString> names;
        for (qsizetype k = 0; k < xmeml.size(); ++k)
            if (xmeml[k].name == u"file"_s && childNamed(xmeml, k, u"name"_s) >= 0) {
                const qsizetype timecode = childNamed(xmeml, k, u"timecode"_s);
                QVERIFY(timecode >= 0);
                timecodes.insert(xmeml[k].attribute(u"id"_s),
                                 childText(xmeml, timecode, u"frame"_s).toLongLong());
                names.insert(xmeml[k].attribute(u"id"_s), childText(xmeml, k, u"name"_s));
            }
        QHash<QString, qint64> pictureAt; // by start on the sequence
        QHash<QString, qint64> soundAt;
        for (qsizetype k = 0; k < xmeml.size(); ++k) {
            if (xmeml[k].name != u"clipitem"_s)
                continue;
            const QString file = xmeml[childNamed(xmeml, k, u"file"_s)].attribute(u"id"_s);
            const bool video = xmeml[xmeml[xmeml[k].parent].parent].name == u"video"_s;
            QVERIFY(names.value(file).startsWith(video ? u"Cam"_s : u"Lav"_s));
            (video ? pictureAt : soundAt)
                .insert(childText(xmeml, k, u"start"_s),
                        timecodes.value(file) + childText(xmeml, k, u"in"_s).toLongLong());
        }
        QVERIFY(!pictureAt.isEmpty());
        for (auto it = pictureAt.cbegin(); it != pictureAt.cend(); ++it)
            QCOMPARE(soundAt.value(it.key(), -1), it.value());

        // The edit list: a picture event of the camera beside each sound event of the recorder, at
        // the same source timecode.
        const QByteArray list =
            get(u"/export/markers"_s, u"fps=%1&format=edl&story_id=%2"_s.arg(fps, storyId)).body;
        QCOMPARE(tavlin::test::editListTrackFault(list, listRate(fps)), QString());
        const QStringList lines = QString::fromUtf8(list).split(u'\n');
        QHash<QString, QString> pictureSource; // record in to source in
        QHash<QString, QString> soundSource;
        for (qsizetype k = 0; k + 1 < lines.size(); ++k) {
            const QStringList fields = lines[k].split(u' ', Qt::SkipEmptyParts);
            if (fields.size() != 8)
                continue;
            const bool picture = fields[2] == u"V"_s;
            const QString medium = edlMediumName(lines, k);
            QVERIFY2(medium.startsWith(picture ? u"Cam"_s : u"Lav"_s), qPrintable(lines[k] + u' ' + medium));
            (picture ? pictureSource : soundSource).insert(fields[6], fields[4]);
        }
        QVERIFY(!pictureSource.isEmpty());
        QCOMPARE(pictureSource, soundSource);

        // The two-system interview's flags file: every title lies over the camera's picture at the
        // frame the editor showed under it (the question, the answer, the trimmed compound), the
        // recorder nowhere.
        if (!twoSystem)
            return;
        const auto flags =
            readElements(get(u"/export/markers"_s, u"fps=25&format=fcpx-titles&story_id="_s + storyId).body);
        QHash<QString, QString> flagAssets;
        for (const ReadElement &element : flags)
            if (element.name == u"asset"_s)
                flagAssets.insert(element.attribute(u"id"_s), element.attribute(u"name"_s));
        constexpr qint64 sequenceStart = 89750; // 00:59:50:00
        const auto cameraAt = [](qint64 frame) {
            return frame + (frame < 250 ? 1023925 : frame < 500 ? 1024175 : 1024475);
        };
        QList<std::pair<qint64, qint64>> shown;
        for (const ReadElement &element : flags) {
            if (element.name != u"asset-clip"_s)
                continue;
            QVERIFY(flagAssets.value(element.attribute(u"ref"_s)).startsWith(u"Cam"_s));
            QCOMPARE(element.attribute(u"srcEnable"_s), u"video"_s);
            QCOMPARE(element.attribute(u"lane"_s), u"1"_s);
            const qint64 from = framesOf(element.attribute(u"offset"_s)) - sequenceStart;
            const qint64 to = from + framesOf(element.attribute(u"duration"_s));
            QVERIFY2(from >= 0 && (from < 250) == (to <= 250) && (from < 500) == (to <= 500),
                     qPrintable(u"%1..%2"_s.arg(from).arg(to)));
            QCOMPARE(framesOf(element.attribute(u"start"_s)), cameraAt(from));
            shown.append({from, to});
        }
        std::ranges::sort(shown);
        int titles = 0;
        for (const ReadElement &element : flags) {
            if (element.name != u"title"_s)
                continue;
            ++titles;
            QCOMPARE(element.attribute(u"lane"_s), u"2"_s);
            qint64 covered = framesOf(element.attribute(u"offset"_s)) - sequenceStart;
            const qint64 end = covered + framesOf(element.attribute(u"duration"_s));
            for (const auto &[from, to] : shown)
                if (from <= covered && to > covered)
                    covered = to;
            QVERIFY2(covered >= end, qPrintable(element.attribute(u"name"_s)));
        }
        QVERIFY(titles > 0);
    }

    // A beat's picture as the editor had it over the recorder's guest channel: the camera synced to
    // it, then a gap, then a still photo, with one beat across the gap and the photo. Every export
    // shows the same picture over each stretch of sound: nothing over the gap, the photo over the
    // rest, never the camera or another stretch's picture in their place.
    void stillsAndGapsKeepTheirPicture_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("fcpxml") << u"two-system-stills.fcpxml"_s;
        QTest::newRow("xmeml") << u"two-system-stills.xml"_s;
    }

    void stillsAndGapsKeepTheirPicture()
    {
        QFETCH(QString, fixture);
        uploadDocumentary(fixture,
                          R"([{"start_time":1,"end_time":9,"text":"We met at the harbour.","speaker":"Host"},
            {"start_time":10.5,"end_time":12.5,"text":"It was before dawn.","speaker":"Guest"},
            {"start_time":13,"end_time":17,"text":"The boats were still out at sea.","speaker":"Guest"},
            {"start_time":17.5,"end_time":19.5,"text":"This is the only photo of it.","speaker":"Guest"}])");
        if (QTest::currentTestFailed())
            return;
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        const QString query = u"buffer=0&fps=25&story_id=%1&xml_file_id=%2"_s.arg(storyId, xmlId_);
        const auto frames25 = [](const QString &text) {
            return std::llround(rationalSeconds(text).value_or(-1) * 25);
        };
        // A medium by its name without the file's extension, as either dialect names it.
        const auto medium = [](const QString &name) { return QFileInfo(name).completeBaseName(); };
        // What the editor shows from each frame of the sequence: the camera at its own timecode,
        // nothing, the photo.
        const auto expected = [](qint64 frame) {
            return frame < 250 ? u"Cam"_s : frame < 375 ? QString() : u"Harbour photo"_s;
        };
        constexpr qint64 cameraOffset = 1023925; // the camera's own timecode at the sequence's first frame
        // The frame of the sequence that a frame of the recorder's own timecode sounds.
        const auto recorded = [](qint64 timecode) {
            return timecode < 1024175 ? timecode - 1023925 : timecode - 1024175;
        };
        struct Shown
        {
            qint64 from = 0; // frames of the sequence
            qint64 to = 0;
            QString medium; // empty: nothing shown
            qint64 timecode = 0;
        };
        const auto check = [&](const QList<Shown> &shown, bool gapsListed, const QString &what) {
            QSet<QString> seen;
            for (const Shown &piece : shown) {
                const QString where =
                    u"%1: %2..%3 %4"_s.arg(what).arg(piece.from).arg(piece.to).arg(piece.medium);
                QVERIFY2(piece.from >= 0 && piece.to <= 500 && piece.to > piece.from, qPrintable(where));
                QVERIFY2(expected(piece.from) == piece.medium && expected(piece.to - 1) == piece.medium,
                         qPrintable(where));
                if (piece.medium == u"Cam"_s)
                    QVERIFY2(piece.timecode == cameraOffset + piece.from, qPrintable(where));
                seen.insert(piece.medium);
            }
            QVERIFY2(seen.contains(u"Cam"_s) && seen.contains(u"Harbour photo"_s), qPrintable(what));
            QVERIFY2(seen.contains(QString()) == gapsListed, qPrintable(what));
        };

        // Final Cut: each stretch of the recorder connected below its picture, or below a gap where
        // nothing shows, as the editor lays a sound over nothing seen.
        {
            const auto fcpxml = readElements(get(u"/export/narrative-fcpxml"_s, query).body);
            QHash<QString, QString> assets;
            for (const ReadElement &element : fcpxml)
                if (element.name == u"asset"_s)
                    assets.insert(element.attribute(u"id"_s), medium(element.attribute(u"name"_s)));
            QList<Shown> shown;
            for (const ReadElement &clip : fcpxml) {
                if (clip.name != u"asset-clip"_s || assets.value(clip.attribute(u"ref"_s)) != u"Lav"_s)
                    continue;
                const qint64 from = recorded(frames25(clip.attribute(u"start"_s)));
                Shown piece{from, from + frames25(clip.attribute(u"duration"_s)), {}, 0};
                const ReadElement &parent = fcpxml[clip.parent];
                if (parent.name == u"asset-clip"_s) {
                    piece.medium = assets.value(parent.attribute(u"ref"_s));
                    piece.timecode = frames25(parent.attribute(u"start"_s));
                    if (piece.medium == u"Harbour photo"_s)
                        QCOMPARE(piece.timecode, 0);
                    QCOMPARE(frames25(parent.attribute(u"duration"_s)), piece.to - piece.from);
                } else {
                    QCOMPARE(parent.name, u"gap"_s);
                    QCOMPARE(frames25(parent.attribute(u"duration"_s)), piece.to - piece.from);
                    QCOMPARE(clip.attribute(u"offset"_s), parent.attribute(u"start"_s));
                }
                shown.append(piece);
            }
            check(shown, true, u"FCPXML"_s);
            // The still keeps a format without frames of its own.
            for (const ReadElement &element : fcpxml)
                if (element.name == u"asset"_s && medium(element.attribute(u"name"_s)) == u"Harbour photo"_s)
                    for (const ReadElement &format : fcpxml)
                        if (format.name == u"format"_s &&
                            format.attribute(u"id"_s) == element.attribute(u"format"_s))
                            QVERIFY(format.attribute(u"frameDuration"_s).isEmpty());
        }
        // XMEML: each sound clip item, and the picture clip item beside it on V1.
        {
            const auto xmeml =
                readElements(get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s).body);
            QHash<QString, std::pair<QString, qint64>> files; // id to name and own timecode
            for (qsizetype k = 0; k < xmeml.size(); ++k)
                if (xmeml[k].name == u"file"_s && childNamed(xmeml, k, u"name"_s) >= 0) {
                    const qsizetype timecode = childNamed(xmeml, k, u"timecode"_s);
                    files.insert(xmeml[k].attribute(u"id"_s),
                                 {medium(childText(xmeml, k, u"name"_s)),
                                  timecode < 0 ? 0 : childText(xmeml, timecode, u"frame"_s).toLongLong()});
                }
            QHash<QString, std::tuple<QString, qint64, qint64>> pictures; // by start: name, timecode, length
            QList<std::tuple<QString, qint64, qint64>> sounds;            // start, timecode, length
            for (qsizetype k = 0; k < xmeml.size(); ++k) {
                if (xmeml[k].name != u"clipitem"_s)
                    continue;
                const auto [name, timecode] =
                    files.value(xmeml[childNamed(xmeml, k, u"file"_s)].attribute(u"id"_s));
                const qint64 at = timecode + childText(xmeml, k, u"in"_s).toLongLong();
                const qint64 length =
                    childText(xmeml, k, u"end"_s).toLongLong() - childText(xmeml, k, u"start"_s).toLongLong();
                if (xmeml[xmeml[xmeml[k].parent].parent].name == u"video"_s) {
                    pictures.insert(childText(xmeml, k, u"start"_s), {name, at, length});
                    // A still shows its one picture from its first frame, however late its use starts.
                    if (name == u"Harbour photo"_s) {
                        QCOMPARE(childText(xmeml, k, u"stillframe"_s), u"TRUE"_s);
                        QCOMPARE(childText(xmeml, k, u"in"_s), u"0"_s);
                    }
                } else {
                    QCOMPARE(name, u"Lav"_s);
                    sounds.append({childText(xmeml, k, u"start"_s), at, length});
                }
            }
            QList<Shown> shown;
            for (const auto &[start, timecode, length] : sounds) {
                Shown piece{recorded(timecode), recorded(timecode) + length, {}, 0};
                if (const auto picture = pictures.constFind(start); picture != pictures.cend()) {
                    piece.medium = std::get<0>(*picture);
                    piece.timecode = std::get<1>(*picture);
                    QCOMPARE(std::get<2>(*picture), length);
                }
                shown.append(piece);
            }
            check(shown, true, u"XMEML"_s);
        }
        // The edit list's picture events and the flags file's pictures, at their places on the
        // sequence; neither shows anything over the gap.
        {
            constexpr qint64 sequenceStart = 89750; // 00:59:50:00
            const auto frameOf = [](const QString &code) { return timecodeFrame(code, 25); };
            const QByteArray list =
                get(u"/export/markers"_s, u"fps=25&format=edl&story_id="_s + storyId).body;
            QCOMPARE(tavlin::test::editListTrackFault(list, 25), QString());
            const QStringList lines = QString::fromUtf8(list).split(u'\n');
            QList<Shown> shown;
            for (qsizetype k = 0; k + 1 < lines.size(); ++k) {
                const QStringList fields = lines[k].split(u' ', Qt::SkipEmptyParts);
                if (fields.size() != 8 || fields[2] != u"V"_s)
                    continue;
                const qint64 from = frameOf(fields[6]) - sequenceStart;
                shown.append({from, frameOf(fields[7]) - sequenceStart, medium(edlMediumName(lines, k)),
                              frameOf(fields[4])});
            }
            check(shown, false, u"EDL"_s);

            const auto flags = readElements(
                get(u"/export/markers"_s, u"fps=25&format=fcpx-titles&story_id="_s + storyId).body);
            QHash<QString, QString> assets;
            for (const ReadElement &element : flags)
                if (element.name == u"asset"_s)
                    assets.insert(element.attribute(u"id"_s), medium(element.attribute(u"name"_s)));
            shown.clear();
            for (const ReadElement &clip : flags)
                if (clip.name == u"asset-clip"_s) {
                    const qint64 from = frames25(clip.attribute(u"offset"_s)) - sequenceStart;
                    shown.append({from, from + frames25(clip.attribute(u"duration"_s)),
                                  assets.value(clip.attribute(u"ref"_s)),
                                  frames25(clip.attribute(u"start"_s))});
                }
            check(shown, false, u"flags"_s);
        }
    }

    // A camera cut to a photo and back at 59.94 drop frame, the photo's asset written as FCPXML
    // writes every still (no length of its own): the preview lists the photo on its own frames, and
    // every story timeline saved from either dialect shows the camera up to the photo's first frame,
    // the photo over all of its frames and the camera again after it, each read back as the client
    // reads a timeline and in the saved document's own times.
    void aStillShowsOnItsOwnFrames_data()
    {
        addRowsForEveryEditor({u"panel-still-5994df.fcpxml"_s, u"panel-still-5994df.xml"_s});
    }

    void aStillShowsOnItsOwnFrames()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, editor);
        const test::EditorPlays *plays = test::editorPlaysOf(fixture);
        QVERIFY(plays);
        const auto sanitized = defaultTimelineSanitizer().sanitize(test::editorPlaysPath(*plays));
        QVERIFY(sanitized);
        const auto pictures = [](const TimelinePreviewResponse &read) {
            QStringList shown;
            for (const TimelinePreviewClip &clip : read.clips)
                if (clip.trackType == u"video"_s)
                    shown.append(u"%1 %2..%3 from %4"_s.arg(clip.name)
                                     .arg(clip.startFrames)
                                     .arg(clip.endFrames)
                                     .arg(clip.inFrames));
            return shown;
        };
        QString problem;
        const auto uploaded = previewTimeline(*cloud_, token_, sanitized->xml, &problem);
        QVERIFY2(uploaded, qPrintable(problem));
        QCOMPARE(pictures(*uploaded),
                 (QStringList{u"C0031 0..600 from 1200"_s, u"Harbour 1987 600..900 from 0"_s,
                              u"C0031 900..1500 from 2100"_s}));

        // One beat from 8 s to 18 s, the photo 2 s into it: frames 480 to 1079 of the sequence.
        StructureExport saved;
        uploadStructure(
            *plays, saved,
            R"([{"start_time":8.0,"end_time":18.0,"text":"The harbour was full of boats that year.","speaker":"Guest"}])");
        if (QTest::currentTestFailed())
            return;
        const QString query =
            u"buffer=0&fps=59.94&story_id=%1&xml_file_id=%2"_s.arg(saved.detail[u"id"_s].toString(), xmlId_);
        const HttpResult reply = savedNarrative(query, editor);
        QCOMPARE(reply.status, 200);
        const auto story = previewTimeline(*cloud_, token_, reply.body, &problem);
        QVERIFY2(story, qPrintable(problem));
        const QStringList shown{u"C0031 0..120 from 1680"_s, u"Harbour 1987 120..420 from 0"_s,
                                u"C0031 420..599 from 2100"_s};
        QCOMPARE(pictures(*story), shown);

        // The saved document's own places of the pictures, in frames of 59.94 from its first.
        const auto elements = readElements(reply.body);
        const auto frames = [](const QString &text) {
            const double counted = rationalSeconds(text).value_or(-1) * 60000 / 1001;
            return std::abs(counted - std::round(counted)) < 1e-6 ? std::llround(counted) : qint64(-1);
        };
        QStringList placed;
        for (qsizetype k = 0; k < elements.size(); ++k) {
            if (editor.isEmpty()) {
                if (elements[k].name != u"spine"_s)
                    continue;
                const qint64 origin = frames(elements[elements[k].parent].attribute(u"tcStart"_s));
                for (const qsizetype child : elements[k].children) {
                    const qint64 at = frames(elements[child].attribute(u"offset"_s)) - origin;
                    placed.append(u"%1 %2..%3"_s.arg(elements[child].attribute(u"name"_s))
                                      .arg(at)
                                      .arg(at + frames(elements[child].attribute(u"duration"_s))));
                }
            } else if (elements[k].name == u"clipitem"_s &&
                       elements[elements[elements[k].parent].parent].name == u"video"_s) {
                placed.append(u"%1 %2..%3"_s.arg(childText(elements, k, u"name"_s),
                                                 childText(elements, k, u"start"_s),
                                                 childText(elements, k, u"end"_s)));
            }
        }
        QCOMPARE(placed, (QStringList{u"C0031 0..120"_s, u"Harbour 1987 120..420"_s, u"C0031 420..599"_s}));
    }

    // A replay in a panel, uploaded as FCPXML (a time map from the clip's time 0, each camera's
    // media-rep naming its file) or as XMEML (a clip item at its speed counting its own frames), saved
    // for every editor: each piece of the replay in the story's one beat starts on the camera's
    // frame the editor shows there, in the saved document's own terms and read back, from either
    // dialect alike, also where it starts between the camera's frames; and each saved document
    // names the camera's file as the editor's relink finds it, with its extension.
    void aReplayStartsOnTheEditorsFrameFromEitherDialect_data()
    {
        addRowsForEveryEditor({u"panel-replay-5994df.fcpxml"_s, u"panel-replay-5994df.xml"_s,
                               u"panel-replay-quarter-30.fcpxml"_s, u"panel-replay-quarter-30.xml"_s});
    }

    void aReplayStartsOnTheEditorsFrameFromEitherDialect()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, editor);
        const test::EditorPlays *plays = test::editorPlaysOf(fixture);
        QVERIFY(plays);
        const auto replay = std::ranges::find_if(replayStories(), [&](const ReplayStory &r) {
            return QFileInfo(fixture).completeBaseName() == r.cut;
        });
        QVERIFY(replay != replayStories().end());
        StructureExport saved;
        uploadStructure(*plays, saved, replay->beats);
        if (QTest::currentTestFailed())
            return;
        const QString query = u"buffer=0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(
            replay->fps, saved.detail[u"id"_s].toString(), xmlId_);
        const HttpResult reply = savedNarrative(query, editor);
        QVERIFY2(reply.status == 200, reply.body.constData());
        QString problem;
        const auto story = previewTimeline(*cloud_, token_, reply.body, &problem);
        QVERIFY2(story, qPrintable(problem));
        QStringList shown;
        for (const TimelinePreviewClip &clip : story->clips)
            if (clip.trackType == u"video"_s)
                shown.append(stretchOf(clip));
        QCOMPARE(shown, replay->shown);

        const auto elements = readElements(reply.body);
        // The FCPXML names the camera's file beside its locator, not the recorder's: the recorder goes
        // by its asset's name there, all that the upload says of it.
        const bool finalCut = fixture.endsWith(u".fcpxml"_s);
        const QString recorder = finalCut ? replay->recorder : replay->recorder + u".WAV"_s;
        QStringList placed, named;
        if (editor.isEmpty()) {
            // Each clip's start, in frames of the camera from its asset's first; the file the
            // uploaded FCPXML named beside its locator.
            QHash<QString, double> assetStart;
            for (const ReadElement &element : elements)
                if (element.name == u"asset"_s)
                    assetStart.insert(element.attribute(u"id"_s),
                                      rationalSeconds(element.attribute(u"start"_s)).value_or(0));
            for (const ReadElement &element : elements) {
                if (element.name == u"asset-clip"_s) {
                    const double start = rationalSeconds(element.attribute(u"start"_s)).value_or(-1) -
                                         assetStart.value(element.attribute(u"ref"_s));
                    placed.append(u"%1 from %2"_s.arg(element.attribute(u"name"_s))
                                      .arg(start * replay->cameraFps, 0, 'f', 3));
                }
                if (element.name == u"media-rep"_s && !element.attribute(u"suggestedFilename"_s).isEmpty())
                    named.append(element.attribute(u"suggestedFilename"_s));
            }
            named.sort();
            QCOMPARE(placed, replay->finalCutClips);
            QCOMPARE(named, finalCut ? QStringList{replay->camera} : QStringList{});
        } else {
            for (qsizetype k = 0; k < elements.size(); ++k) {
                if (elements[k].name == u"clipitem"_s)
                    placed.append(u"%1..%2 in %3..%4 at %5"_s
                                      .arg(childText(elements, k, u"start"_s),
                                           childText(elements, k, u"end"_s), childText(elements, k, u"in"_s),
                                           childText(elements, k, u"out"_s))
                                      .arg(xmemlItemSpeed(elements, k).value_or(1) * 100));
                if (elements[k].name == u"file"_s && !childText(elements, k, u"name"_s).isEmpty())
                    named.append(childText(elements, k, u"name"_s));
            }
            named.sort();
            QCOMPARE(placed, replay->xmemlItems);
            QCOMPARE(named, (QStringList{recorder, replay->camera}));
        }
    }

    // Cameras retimed at other rates than the 29.97 story, in either dialect: a 59.94 camera at
    // 400 % from its frame 1204, which on the story's own retimed scale (four of its frames to each
    // of the story's) falls half way between two of them, over its recorder retimed with it; then
    // a 25 fps camera at 50 % from 4.04 s in, between two of the story's frames, over the recorder
    // at its own speed. Every story, read back, shows each camera from the editor's instant (602
    // frames of the story into the first, 121 into the second, the frame that holds 4.04 s), and
    // sounds the recorder from where the editor synced it to the camera; its XMEML counts each
    // retimed item on the camera's own scale, in at the camera's frame over its speed.
    void aRetimedCameraAtAnotherRateStartsAtTheEditorsInstant_data()
    {
        addRowsForEveryEditor(
            {u"retimed-cameras-5994-25-in-2997.fcpxml"_s, u"retimed-cameras-5994-25-in-2997.xml"_s});
    }

    void aRetimedCameraAtAnotherRateStartsAtTheEditorsInstant()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, editor);
        const test::EditorPlays *plays = test::editorPlaysOf(fixture);
        QVERIFY(plays);
        StructureExport saved;
        uploadStructure(
            *plays, saved,
            R"([{"start_time":0,"end_time":7.007,"text":"The tide turned at noon.","speaker":"Guest"}])");
        if (QTest::currentTestFailed())
            return;
        const QString query =
            u"buffer=0&fps=29.97&story_id=%1&xml_file_id=%2"_s.arg(saved.detail[u"id"_s].toString(), xmlId_);
        const HttpResult reply = savedNarrative(query, editor);
        QVERIFY2(reply.status == 200, reply.body.constData());
        QString problem;
        const auto story = previewTimeline(*cloud_, token_, reply.body, &problem);
        QVERIFY2(story, qPrintable(problem));
        QStringList shown, heard;
        for (const TimelinePreviewClip &clip : story->clips)
            (clip.trackType == u"video"_s ? shown : heard).append(stretchOf(clip));
        QCOMPARE(shown, (QStringList{u"0..90 from 602 to 962"_s, u"90..210 from 121 to 181"_s}));
        QCOMPARE(heard, (QStringList{u"0..90 from 904 to 1264"_s, u"90..210 from 1200 to 1320"_s}));
        if (editor.isEmpty())
            return;
        const auto elements = readElements(reply.body);
        QStringList items;
        for (qsizetype k = 0; k < elements.size(); ++k)
            if (elements[k].name == u"clipitem"_s)
                items.append(
                    u"%1..%2 in %3..%4 at %5 of %6"_s
                        .arg(childText(elements, k, u"start"_s), childText(elements, k, u"end"_s),
                             childText(elements, k, u"in"_s), childText(elements, k, u"out"_s))
                        .arg(xmemlItemSpeed(elements, k).value_or(1) * 100)
                        .arg(childText(elements, childNamed(elements, k, u"rate"_s), u"timebase"_s)));
        QCOMPARE(items,
                 (QStringList{u"0..90 in 301..481 at 400 of 60"_s, u"90..210 in 202..302 at 50 of 25"_s,
                              u"0..90 in 452..632 at 400 of 60"_s, u"90..210 in 1200..1320 at 100 of 30"_s}));
    }

    // Saved at a rate other than the editor's, a story's pictures start between the medium's own
    // frames: each clip of the Final Cut timeline shows, from its first frame to its last, only
    // frames of its medium the editor shows in one stretch; never one before the in point the editor
    // cut where a beat or a cut falls a moment before the story's frame, nor, at the story's own
    // rate, past the out point (a 23.976 interview with 29.97 B-roll saved at 25 and 29.97). Where a
    // picture above covers the stretch, the story's frame over the edge may show the one frame the
    // cover hides.
    void storyPicturesShowOnlyTheEditorsFrames_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QList<ShownStretch>>("shown");
        const QString a = u"A007_C012_1104QX"_s, b = u"B004_C031_1104RT"_s, broll = u"C0117"_s;
        QTest::newRow("freshxmref-2398ndf-multiclip-by-id-nested-broll-2997.xml")
            << u"freshxmref-2398ndf-multiclip-by-id-nested-broll-2997.xml"_s << 1105 * 1001 / 24000.0
            << QList<ShownStretch>{{a, 1475, 1784},
                                   {a, 2259, 2338, false, true},
                                   {a, 2414, 2502, true},
                                   {a, 2545, 2674},
                                   {a, 3104, 3124},
                                   {a, 3158, 3248},
                                   {a, 3348, 3460, false, true},
                                   {a, 3550, 3585, true},
                                   {b, 1733, 1826, false, true},
                                   {b, 1894, 1920, true},
                                   {broll, 611, 696},
                                   {broll, 955, 1025}};
    }

    void storyPicturesShowOnlyTheEditorsFrames()
    {
        QFETCH(QString, fixture);
        QFETCH(double, seconds);
        QFETCH(QList<ShownStretch>, shown);
        // Under the picture that covers a stretch's end and the next one's start, its camera runs on
        // beneath it, as the editor's clip does.
        for (qsizetype k = 0, count = shown.size(); k < count; ++k)
            for (qsizetype n = 0; n < count; ++n)
                if (shown[k].coveredAfter && shown[n].coveredBefore && shown[n].medium == shown[k].medium &&
                    shown[n].from > shown[k].to &&
                    std::ranges::none_of(shown, [&](const ShownStretch &between) {
                        return between.medium == shown[k].medium && between.from >= shown[k].to &&
                               between.from < shown[n].from;
                    }))
                    shown.append(ShownStretch{shown[k].medium, shown[k].from, shown[n].to,
                                              shown[k].coveredBefore, shown[n].coveredAfter});
        uploadStructure(fixture, seconds, u"Pictures"_s);
        if (QTest::currentTestFailed())
            return;
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        for (const QString &fps : {u"25.0"_s, u"29.97"_s}) {
            const auto reply = get(u"/export/narrative-fcpxml"_s,
                                   u"buffer=0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(fps, storyId, xmlId_));
            QCOMPARE(reply.status, 200);
            const auto elements = readElements(reply.body);
            QHash<QString, qsizetype> byId;
            for (qsizetype k = 0; k < elements.size(); ++k)
                if (const QString id = elements[k].attribute(u"id"_s); !id.isEmpty())
                    byId.insert(id, k);
            const double storyFrame = fps == u"25.0"_s ? 1 / 25.0 : 1001 / 30000.0;
            QStringList wrong;
            qsizetype pictures = 0;
            for (qsizetype k = 0; k < elements.size(); ++k) {
                const ReadElement &clip = elements[k];
                if (clip.name != u"asset-clip"_s || clip.attribute(u"srcEnable"_s) == u"audio"_s)
                    continue;
                const ReadElement &asset = elements[byId.value(clip.attribute(u"ref"_s))];
                if (asset.attribute(u"hasVideo"_s) != u"1"_s)
                    continue;
                const QString medium = QFileInfo(asset.attribute(u"name"_s)).completeBaseName();
                const double own =
                    rationalSeconds(
                        elements[byId.value(asset.attribute(u"format"_s))].attribute(u"frameDuration"_s))
                        .value_or(0);
                const auto start = rationalSeconds(clip.attribute(u"start"_s));
                const auto duration = rationalSeconds(clip.attribute(u"duration"_s));
                const auto origin = rationalSeconds(asset.attribute(u"start"_s));
                QVERIFY(own > 0 && start && duration && origin);
                ++pictures;
                // The frame of the medium each story frame shows is the one its start falls in.
                const double into = *start - *origin;
                const auto frameAt = [&](double time) { return qint64(std::floor(time / own + 1e-6)); };
                const qint64 first = frameAt(into);
                const qint64 last = frameAt(into + *duration - storyFrame);
                // A medium whose frames are longer than the story's (23.976 in 29.97) cannot always fit
                // a piece whose end the story's cut rounds half a frame past the editor's: its last
                // story frame may show the frame after.
                const qint64 overrun = own > storyFrame + 1e-9 ? 1 : 0;
                if (std::ranges::none_of(shown, [&](const ShownStretch &stretch) {
                        return stretch.medium == medium &&
                               first >= stretch.from - (stretch.coveredBefore ? 1 : 0) &&
                               last < stretch.to + (stretch.coveredAfter ? 1 : overrun);
                    }))
                    wrong.append(u"%1 frames %2 to %3"_s.arg(medium).arg(first).arg(last));
            }
            QVERIFY(pictures > 0);
            QVERIFY2(wrong.isEmpty(), qPrintable(u"at %1 the story shows "_s.arg(fps) + wrong.join(u", "_s) +
                                                 u", which the editor never shows so"_s));
        }
    }

    // Split edits, a picture and its sound cut at different frames: over the whole story every
    // export (both XMEMLs, the Final Cut timeline, the edit list's picture events and the flags
    // file) shows the frame of the camera the editor shows at that point of the mix, at the
    // camera's own timecode. XMEML lists the two apart; FCPXML writes the split on one clip, a J- or
    // L-cut whose sound runs under its neighbour's picture, also on a sync clip whose recorder
    // starts before its camera's picture, and multicam clips that show another angle than they sound.
    // Pictures connected above the spine show over it there, as B-roll over an interview, and so
    // do those connected inside a compound clip, within the compound's place among the lanes; a
    // compound shown for its picture alone shows its camera though no clip sounds it.
    void splitEditsKeepTheEditorsPicture_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 0; row < int(std::size(splitEditRows)); ++row)
            QTest::newRow(qPrintable(splitEditRows[row].fixture)) << row;
    }

    void splitEditsKeepTheEditorsPicture()
    {
        QFETCH(int, row);
        const SplitEditRow &data = splitEditRows[row];
        uploadStructure(data.fixture, data.seconds, u"Split edits"_s, data.transcript);
        if (QTest::currentTestFailed())
            return;
        const auto detail = story();
        const auto beats = detail[u"beats"_s].toArray();
        QVERIFY(!beats.isEmpty());
        const QString storyId = detail[u"id"_s].toString();
        const double rate = data.ntsc ? data.fps * 1000.0 / 1001.0 : data.fps;
        const QString fps = data.ntsc ? QString::number(rate, 'f', 2) : QString::number(data.fps) + u".0"_s;
        const QString query = u"buffer=0.0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(fps, storyId, xmlId_);
        // Without head or tail the story lays its beats end to end: each story frame is a frame of
        // the mix, in the beat that holds it.
        struct Laid
        {
            qint64 story, mix, length;
            qsizetype beat;
        };
        QList<Laid> laid;
        qint64 total = 0;
        for (qsizetype k = 0; k < beats.size(); ++k) {
            qint64 from = std::llround(beats[k].toObject()[u"start_time"_s].toDouble() * rate);
            const qint64 to = std::llround(beats[k].toObject()[u"end_time"_s].toDouble() * rate);
            const auto lay = [&](qint64 until) {
                if (until > from) {
                    laid.append({total, from, until - from, k});
                    total += until - from;
                }
            };
            for (const auto &[silentFrom, silentTo] : data.unheard) {
                if (silentTo <= from || silentFrom >= to)
                    continue;
                lay(silentFrom);
                from = std::max(from, silentTo);
            }
            lay(to);
        }
        const auto mixFrame = [&](qint64 at) {
            for (const Laid &each : laid)
                if (at < each.story + each.length)
                    return each.mix + at - each.story;
            return laid.last().mix + at - laid.last().story;
        };

        // A medium by its name without the file's extension, as every export names it.
        const auto medium = [](const QString &name) { return QFileInfo(name).completeBaseName(); };
        const auto shownAt = [](const QList<SplitEditShown> &shown, qint64 at) -> const SplitEditShown * {
            const auto found =
                std::ranges::find_if(shown, [&](const SplitEditShown &s) { return at < s.to; });
            return found == shown.end() || at < found->from ? nullptr : &*found;
        };
        const auto editorAt = [&](qint64 at) { return shownAt(data.editor, at); };
        // What an export's picture layers show, lowest first: at each frame the topmost, as an
        // editor composites them.
        const auto composite = [&](const QList<QList<SplitEditShown>> &layers) {
            QList<SplitEditShown> shown;
            qint64 end = 0;
            for (const QList<SplitEditShown> &layer : layers)
                for (const SplitEditShown &piece : layer)
                    end = std::max(end, piece.to);
            for (qint64 at = 0; at < end; ++at) {
                const SplitEditShown *top = nullptr;
                for (auto layer = layers.crbegin(); !top && layer != layers.crend(); ++layer)
                    top = shownAt(*layer, at);
                if (!top)
                    continue;
                const qint64 in = top->in + at - top->from;
                if (!shown.isEmpty() && shown.last().to == at && shown.last().medium == top->medium &&
                    shown.last().in + at - shown.last().from == in)
                    ++shown.last().to;
                else
                    shown.append({at, at + 1, top->medium, in});
            }
            return shown;
        };
        // A picture above another keeps the one beneath it: wherever a higher layer shows, the
        // lowest shows too, and where the row names the spine's own picture under a cover, the
        // export shows that one beneath a picture above it.
        const auto checkBeneath = [&](const QList<QList<SplitEditShown>> &layers, bool timecode,
                                      const QString &what) {
            QStringList wrong;
            const auto covered = [&](qint64 at) {
                for (qsizetype layer = 1; layer < layers.size(); ++layer)
                    if (const SplitEditShown *piece = shownAt(layers[layer], at))
                        return piece;
                return static_cast<const SplitEditShown *>(nullptr);
            };
            for (qint64 at = 0; at < total && wrong.isEmpty(); ++at) {
                const SplitEditShown *beneath = layers.isEmpty() ? nullptr : shownAt(layers.first(), at);
                const SplitEditShown *above = covered(at);
                const SplitEditShown *spine = shownAt(data.spine, mixFrame(at));
                if (above && !beneath)
                    wrong.append(u"frame %1 shows %2 above nothing"_s.arg(at).arg(above->medium));
                if (!spine || (!above && beneath && data.shownAlone.contains(beneath->medium)))
                    continue;
                const qint64 origin = beneath && timecode ? data.timecodes.value(beneath->medium, -1) : 0;
                const qint64 frame = beneath ? beneath->in - origin + at - beneath->from : -1;
                if (!above || !beneath || spine->medium != beneath->medium ||
                    spine->in + mixFrame(at) - spine->from != frame)
                    wrong.append(u"frame %1 shows %2 %3 beneath %4, the editor %5 %6"_s.arg(at)
                                     .arg(beneath ? beneath->medium : QString())
                                     .arg(frame)
                                     .arg(above ? above->medium : u"nothing"_s)
                                     .arg(spine->medium)
                                     .arg(spine->in + mixFrame(at) - spine->from));
            }
            QVERIFY2(wrong.isEmpty(), qPrintable(what + u": "_s + wrong.join(u"; "_s)));
        };
        // Each export's pictures cover the story once, each frame the editor's: `in` counted from
        // the medium's first frame, or its own timecode when `timecode` says so; placed on the
        // story, or on the mix when `onMix` says so (the edit list's record times).
        const auto check = [&](const QList<SplitEditShown> &shown, bool timecode, const QString &what,
                               bool onMix = false) {
            QStringList wrong;
            qint64 covered = 0;
            for (const SplitEditShown &piece : shown) {
                covered += piece.to - piece.from;
                const qint64 origin = timecode ? data.timecodes.value(piece.medium, -1) : 0;
                // Every frame of the piece, so that a picture the editor shows inside it is not
                // missed; the first wrong one of each piece is told.
                for (qint64 at = piece.from; at < piece.to; ++at) {
                    const qint64 mixAt = onMix ? at : mixFrame(at);
                    const SplitEditShown *editor = editorAt(mixAt);
                    const qint64 frame = piece.in - origin + at - piece.from;
                    if (!editor || editor->medium != piece.medium ||
                        editor->in + mixAt - editor->from != frame) {
                        wrong.append(u"frame %1 shows %2 %3, the editor %4 %5"_s.arg(at)
                                         .arg(piece.medium)
                                         .arg(frame)
                                         .arg(editor ? editor->medium : QString())
                                         .arg(editor ? editor->in + mixAt - editor->from : -1));
                        break;
                    }
                }
            }
            QVERIFY2(wrong.isEmpty(), qPrintable(what + u": "_s + wrong.join(u"; "_s)));
            QVERIFY2(covered == total - data.blank,
                     qPrintable(u"%1 covers %2 frames, the editor %3"_s.arg(what).arg(covered).arg(
                         total - data.blank)));
        };
        const auto framesOf = [&](const QString &text) {
            return std::llround(rationalSeconds(text).value_or(-1) * rate);
        };
        const auto assetNames = [&](const QList<ReadElement> &elements) {
            QHash<QString, QString> names;
            for (const ReadElement &element : elements)
                if (element.name == u"asset"_s)
                    names.insert(element.attribute(u"id"_s), medium(element.attribute(u"name"_s)));
            return names;
        };

        for (const QString &target : {u"premiere"_s, u"davinci"_s}) {
            const auto reply = get(u"/export/narrative-xml"_s, query + u"&nle_target="_s + target);
            QCOMPARE(reply.status, 200);
            const auto xmeml = readElements(reply.body);
            QHash<QString, QString> files;
            for (qsizetype k = 0; k < xmeml.size(); ++k)
                if (xmeml[k].name == u"file"_s && childNamed(xmeml, k, u"name"_s) >= 0)
                    files.insert(xmeml[k].attribute(u"id"_s), medium(childText(xmeml, k, u"name"_s)));
            // A clip item that runs into a transition leaves that end to it (-1): the picture cuts
            // at the transition's middle, where the editor's cut lies.
            const auto cutOf = [&](qsizetype transition) {
                const qint64 from = childText(xmeml, transition, u"start"_s).toLongLong();
                return from + (childText(xmeml, transition, u"end"_s).toLongLong() - from) / 2;
            };
            QList<QList<SplitEditShown>> layers;
            for (qsizetype k = 0; k < xmeml.size(); ++k) {
                if (xmeml[k].name != u"clipitem"_s || xmeml[xmeml[xmeml[k].parent].parent].name != u"video"_s)
                    continue;
                qsizetype track = 0;
                for (const qsizetype each : xmeml[xmeml[xmeml[k].parent].parent].children)
                    if (each == xmeml[k].parent)
                        break;
                    else if (xmeml[each].name == u"track"_s)
                        ++track;
                while (layers.size() <= track)
                    layers.append(QList<SplitEditShown>{});
                QList<SplitEditShown> &shown = layers[track];
                const auto &siblings = xmeml[xmeml[k].parent].children;
                const qsizetype at = siblings.indexOf(k);
                qint64 from = childText(xmeml, k, u"start"_s).toLongLong();
                qint64 to = childText(xmeml, k, u"end"_s).toLongLong();
                qint64 in = childText(xmeml, k, u"in"_s).toLongLong();
                if (from < 0 && at > 0 && xmeml[siblings[at - 1]].name == u"transitionitem"_s) {
                    from = cutOf(siblings[at - 1]);
                    in += from - childText(xmeml, siblings[at - 1], u"start"_s).toLongLong();
                }
                if (to < 0 && at + 1 < siblings.size() && xmeml[siblings[at + 1]].name == u"transitionitem"_s)
                    to = cutOf(siblings[at + 1]);
                // A retimed item counts on its own scale.
                in = std::llround(xmemlMediumFrames(xmeml, k, QString::number(in)));
                shown.append(
                    {from, to, files.value(xmeml[childNamed(xmeml, k, u"file"_s)].attribute(u"id"_s)), in});
            }
            check(composite(layers), false, u"XMEML for "_s + target);
            if (QTest::currentTestFailed())
                return;
            checkBeneath(layers, false, u"XMEML for "_s + target);
            if (QTest::currentTestFailed())
                return;
        }
        // Final Cut: the camera on the spine, its picture alone where the sound is another frame.
        {
            const auto reply = get(u"/export/narrative-fcpxml"_s, query);
            QCOMPARE(reply.status, 200);
            const auto fcpxml = readElements(reply.body);
            const auto assets = assetNames(fcpxml);
            // A medium of sound alone shows nothing where it stands on the spine.
            QSet<QString> soundOnly;
            for (const ReadElement &element : fcpxml)
                if (element.name == u"asset"_s && element.attribute(u"hasVideo"_s) != u"1"_s)
                    soundOnly.insert(element.attribute(u"id"_s));
            // The spine's pictures, and above them those connected to its items on the first lane
            // up, placed on the story through their parent's time.
            QList<QList<SplitEditShown>> layers{{}, {}};
            for (const ReadElement &clip : fcpxml) {
                if (clip.name != u"asset-clip"_s || clip.parent < 0 ||
                    soundOnly.contains(clip.attribute(u"ref"_s)))
                    continue;
                const ReadElement &parent = fcpxml[clip.parent];
                const bool onSpine = parent.name == u"spine"_s;
                const bool connected = clip.attribute(u"lane"_s) == u"1"_s && parent.parent >= 0 &&
                                       fcpxml[parent.parent].name == u"spine"_s &&
                                       clip.attribute(u"srcEnable"_s) != u"audio"_s;
                if (!onSpine && !connected)
                    continue;
                const qint64 from = framesOf(clip.attribute(u"offset"_s)) - data.sequenceStart +
                                    (connected ? framesOf(parent.attribute(u"offset"_s)) -
                                                     framesOf(parent.attribute(u"start"_s))
                                               : 0);
                layers[connected ? 1 : 0].append(SplitEditShown{
                    from, from + framesOf(clip.attribute(u"duration"_s)),
                    assets.value(clip.attribute(u"ref"_s)), framesOf(clip.attribute(u"start"_s))});
            }
            if (layers[1].isEmpty())
                layers.removeLast();
            for (QList<SplitEditShown> &layer : layers)
                std::ranges::sort(layer, {}, &SplitEditShown::from);
            check(composite(layers), true, u"FCPXML"_s);
            if (QTest::currentTestFailed())
                return;
            checkBeneath(layers, true, u"FCPXML"_s);
            if (QTest::currentTestFailed())
                return;
            // The sound connected below one spine item takes the lanes from the first down, as the
            // editor stacks it: no two clips on one lane at once, and one on a lower lane only where
            // one on the lane above it plays too, so sounds that follow one another share a lane.
            QStringList stacked;
            for (const ReadElement &item : fcpxml) {
                if (item.parent < 0 || fcpxml[item.parent].name != u"spine"_s)
                    continue;
                QMap<int, QList<std::pair<qint64, qint64>>> lanes;
                for (const qsizetype k : item.children) {
                    const int lane = fcpxml[k].attribute(u"lane"_s).toInt();
                    if (fcpxml[k].name != u"asset-clip"_s || lane >= 0)
                        continue;
                    const qint64 from = framesOf(fcpxml[k].attribute(u"offset"_s));
                    lanes[lane].append({from, from + framesOf(fcpxml[k].attribute(u"duration"_s))});
                }
                const auto overlaps = [](const auto &a, const auto &b) {
                    return a.first < b.second && b.first < a.second;
                };
                for (auto lane = lanes.cbegin(); lane != lanes.cend(); ++lane)
                    for (qsizetype a = 0; a < lane->size(); ++a) {
                        for (qsizetype b = a + 1; b < lane->size(); ++b)
                            if (overlaps((*lane)[a], (*lane)[b]))
                                stacked.append(u"two clips at once on lane %1 of %2"_s.arg(lane.key())
                                                   .arg(item.attribute(u"name"_s)));
                        if (lane.key() == lanes.lastKey())
                            continue;
                        const auto above = lanes.value(lane.key() + 1);
                        if (std::ranges::none_of(above,
                                                 [&](const auto &b) { return overlaps((*lane)[a], b); }))
                            stacked.append(
                                u"a clip on lane %1 of %2 under nothing on the lane above"_s.arg(lane.key())
                                    .arg(item.attribute(u"name"_s)));
                    }
            }
            QVERIFY2(stacked.isEmpty(), qPrintable(stacked.join(u"; "_s)));
        }
        // The edit list's picture events and the flags file's pictures.
        {
            const auto frameOf = [&](const QString &code) { return timecodeFrame(code, data.fps); };
            const QByteArray list =
                get(u"/export/markers"_s, u"fps=%1&format=edl&story_id=%2"_s.arg(fps, storyId)).body;
            QCOMPARE(tavlin::test::editListTrackFault(list, listRate(fps)), QString());
            const QStringList lines = QString::fromUtf8(list).split(u'\n');
            // A camera counted at another rate than the list's is named by its own label, its frames
            // scaled: read back as the time it names, at the sequence's frames.
            QFile uploaded(
                test::timelineDocumentPath(fixturePath(u"timelines/structures/"_s + data.fixture)));
            QVERIFY(uploaded.open(QIODevice::ReadOnly));
            const QByteArray document = uploaded.readAll();
            QHash<QString, MediumClock> clocks;
            for (const auto &[name, clock] : mediumClocks(document).asKeyValueRange())
                clocks.insert(medium(name), clock);
            const bool uploadedDrop = uploadedDropFrame(document);
            QList<SplitEditShown> shown;
            for (qsizetype k = 0; k + 1 < lines.size(); ++k) {
                const QStringList fields = lines[k].split(u' ', Qt::SkipEmptyParts);
                if (fields.size() != 8 || !(fields[2].endsWith(u'V') || fields[2] == u"B"_s))
                    continue;
                const QString name = medium(edlMediumName(lines, k));
                const auto clock = clocks.constFind(name);
                const double source = edlSourceSeconds(
                    fields[4], rate, clock == clocks.cend() ? nullptr : &*clock, uploadedDrop);
                shown.append({frameOf(fields[6]) - data.sequenceStart,
                              frameOf(fields[7]) - data.sequenceStart, name, std::llround(source * rate)});
            }
            check(shown, true, u"EDL"_s, true);

            const auto flags = readElements(
                get(u"/export/markers"_s, u"fps=%1&format=fcpx-titles&story_id=%2"_s.arg(fps, storyId)).body);
            const auto assets = assetNames(flags);
            shown.clear();
            for (const ReadElement &clip : flags)
                if (clip.name == u"asset-clip"_s) {
                    const qint64 from = framesOf(clip.attribute(u"offset"_s)) - data.sequenceStart;
                    shown.append({from, from + framesOf(clip.attribute(u"duration"_s)),
                                  assets.value(clip.attribute(u"ref"_s)),
                                  framesOf(clip.attribute(u"start"_s))});
                }
            check(shown, true, u"flags"_s, true);
        }
        // Captions open each beat where the story's timeline does: with no head or tail, at the
        // beat's own frame of the mix.
        {
            const QStringList cues =
                QString::fromUtf8(
                    get(u"/export/markers"_s, u"buffer=0.0&fps=%1&format=srt&story_id=%2"_s.arg(fps, storyId))
                        .body)
                    .split(u"\n\n"_s, Qt::SkipEmptyParts);
            QCOMPARE(cues.size(), beats.size());
            for (qsizetype k = 0; k < cues.size(); ++k) {
                const QStringList parts =
                    cues[k].split(u'\n').value(1).left(12).split(QRegularExpression(u"[:,]"_s));
                const qint64 ms = ((parts.value(0).toLongLong() * 60 + parts.value(1).toLongLong()) * 60 +
                                   parts.value(2).toLongLong()) *
                                      1000 +
                                  parts.value(3).toLongLong();
                const auto first = std::ranges::find(laid, k, &Laid::beat);
                QVERIFY(first != laid.end());
                QCOMPARE(std::llround(double(ms) * rate / 1000) - data.sequenceStart, first->story);
            }
        }
        // The source timeline with the story's markers: every beat's marker on the spine clip whose
        // picture the editor shows at the beat's first frame (under what is connected above it), at
        // that frame.
        if (test::isFinalCutFixture(data.fixture)) {
            const auto annotated = readElements(
                get(u"/export/annotated-xml"_s, u"fps=%1&xml_file_id=%2"_s.arg(fps, xmlId_)).body);
            const auto assets = assetNames(annotated);
            QList<qint64> starts;
            for (const auto &beat : beats)
                starts.append(std::llround(beat.toObject()[u"start_time"_s].toDouble() * rate));
            // The editor's own markers stay as they were; the story's are those the source lacks.
            QSet<QString> editorsOwn;
            {
                QFile source(
                    test::timelineDocumentPath(fixturePath(u"timelines/structures/"_s + data.fixture)));
                QVERIFY(source.open(QIODevice::ReadOnly));
                for (const ReadElement &element : readElements(source.readAll()))
                    if (element.name == u"marker"_s)
                        editorsOwn.insert(element.attribute(u"value"_s));
            }
            QList<qint64> marked;
            for (const ReadElement &marker : annotated) {
                if (marker.name != u"marker"_s || editorsOwn.contains(marker.attribute(u"value"_s)))
                    continue;
                const ReadElement &item = annotated[marker.parent];
                // An audition's marker stands on its active pick, the first clip it holds, which
                // plays where the audition stands.
                const bool picked = annotated[item.parent].name == u"audition"_s;
                const ReadElement &placed = picked ? annotated[item.parent] : item;
                if (picked)
                    QCOMPARE(placed.children.value(0), marker.parent);
                QCOMPARE(annotated[placed.parent].name, u"spine"_s);
                // A clip without a start of its own starts at its contents' first frame.
                const QString itemStart = item.attribute(u"start"_s);
                const qint64 at = framesOf(placed.attribute(u"offset"_s)) - data.sequenceStart +
                                  framesOf(marker.attribute(u"start"_s)) -
                                  (itemStart.isEmpty() ? 0 : framesOf(itemStart));
                // A sync clip shows the camera of its own storyline, a multicam clip that of the
                // angle it shows, a compound that of its storyline's first clip (an audition's
                // pick), or of any clip of its storyline where it nests compounds (its clips
                // connected to the spine item are not its picture).
                QString shows = assets.value(item.attribute(u"ref"_s));
                QSet<QString> nested;
                const auto storylineOf = [&](const QString &ref, int depth, auto &&self) -> void {
                    for (const ReadElement &media : annotated)
                        if (media.name == u"media"_s && media.attribute(u"id"_s) == ref)
                            for (const qsizetype sequence : media.children)
                                for (const qsizetype spine : annotated[sequence].children)
                                    for (qsizetype clip : annotated[spine].children) {
                                        if (annotated[spine].name != u"spine"_s)
                                            continue;
                                        // An audition in there shows its pick, its first clip.
                                        if (annotated[clip].name == u"audition"_s) {
                                            if (annotated[clip].children.isEmpty())
                                                continue;
                                            clip = annotated[clip].children.front();
                                        }
                                        if (annotated[clip].name == u"asset-clip"_s) {
                                            if (depth == 0 && shows.isEmpty())
                                                shows = assets.value(annotated[clip].attribute(u"ref"_s));
                                            nested.insert(assets.value(annotated[clip].attribute(u"ref"_s)));
                                        } else if (annotated[clip].name == u"ref-clip"_s && depth < 4) {
                                            nested.insert(u"ref-clip"_s);
                                            self(annotated[clip].attribute(u"ref"_s), depth + 1, self);
                                        }
                                    }
                };
                if (item.name == u"ref-clip"_s)
                    storylineOf(item.attribute(u"ref"_s), 0, storylineOf);
                if (!nested.contains(u"ref-clip"_s))
                    nested.clear();
                // A clip written as its media's elements shows its video element's; what is connected
                // to it on a lane of its own is not its picture.
                for (const qsizetype k : item.children)
                    if (shows.isEmpty() && !annotated[k].attributes.hasAttribute(u"lane"_s) &&
                        (annotated[k].name == u"asset-clip"_s ||
                         (item.name == u"clip"_s && annotated[k].name == u"video"_s)))
                        shows = assets.value(annotated[k].attribute(u"ref"_s));
                for (const qsizetype k : item.children) {
                    const QString enable = annotated[k].attribute(u"srcEnable"_s);
                    if (!shows.isEmpty() || annotated[k].name != u"mc-source"_s || enable == u"audio"_s)
                        continue;
                    for (const ReadElement &angle : annotated)
                        if (angle.name == u"mc-angle"_s &&
                            angle.attribute(u"angleID"_s) == annotated[k].attribute(u"angleID"_s))
                            for (const qsizetype clip : angle.children)
                                if (shows.isEmpty() && annotated[clip].name == u"asset-clip"_s)
                                    shows = assets.value(annotated[clip].attribute(u"ref"_s));
                }
                const SplitEditShown *editor = shownAt(data.spine, at);
                if (!editor)
                    editor = editorAt(at);
                // Where the editor shows no picture, the spine item that stands there holds it; so
                // does a gap under a picture connected above it.
                const qint64 from = framesOf(placed.attribute(u"offset"_s)) - data.sequenceStart;
                const bool standsThere = from <= at && at < from + framesOf(item.attribute(u"duration"_s));
                const bool underneath = !editor || (item.name == u"gap"_s && !shownAt(data.spine, at));
                QVERIFY2((underneath && standsThere) ||
                             (editor && (editor->medium == shows || nested.contains(editor->medium))),
                         qPrintable(u"the marker at %1 is on %2"_s.arg(at).arg(item.attribute(u"name"_s))));
                marked.append(at);
            }
            QCOMPARE(marked, starts);
        }
    }

private:
    // The documentary of B-roll between answers, in either dialect: what the editor shows, and
    // the quoted words of each answer, which run past the sound under them.
    static inline const QHash<QString, qint64> brollgapTimecodes{{u"A014_C007_1103RT"_s, 1240819},
                                                                 {u"B009_C021_1103RT"_s, 1354011},
                                                                 {u"B009_C034_1103RT"_s, 1387628},
                                                                 {u"DJI_0412"_s, 0}};
    static inline const QList<SplitEditShown> brollgapShown{
        {0, 156, u"A014_C007_1103RT"_s, 2311},   {156, 259, u"B009_C021_1103RT"_s, 403},
        {259, 327, u"A014_C007_1103RT"_s, 4077}, {327, 380, u"B009_C034_1103RT"_s, 211},
        {380, 439, u"A014_C007_1103RT"_s, 4198}, {439, 508, u"DJI_0412"_s, 612},
        {508, 600, u"A014_C007_1103RT"_s, 6530}};
    // Nothing sounds between the first answer's L-cut and the second's J-cut, nor over the drone
    // shot.
    static inline const QList<std::pair<qint64, qint64>> brollgapUnheard{{175, 245}, {439, 508}};
    static inline const QByteArray brollgapTranscript =
        R"([{"start_time":0.48,"end_time":7.24,"text":"Отец уходил в море затемно, на старом баркасе.","speaker":"Ольга"},
            {"start_time":9.6,"end_time":12.8,"text":"Сети мы чинили всей семьёй.","speaker":"Ольга"},
            {"start_time":13.4,"end_time":17.8,"text":"Руки помнят каждый узел, даже сейчас.","speaker":"Ольга"},
            {"start_time":20.2,"end_time":23.6,"text":"Залив нас кормил и забирал.","speaker":"Ольга"}])";
    // A row of that documentary: 24 s at 25 from 10:00:00:00, the close-up connected over the
    // second answer covering camera A's 4145 on, nothing heard over `unheard`.
    static SplitEditRow brollgapRow(const QString &fixture, const QList<std::pair<qint64, qint64>> &unheard)
    {
        return {fixture,
                25,
                24,
                900000,
                brollgapTimecodes,
                brollgapShown,
                0,
                {{327, 380, u"A014_C007_1103RT"_s, 4145}},
                false,
                brollgapTranscript,
                unheard};
    }

    // The interview cut with auditions, 34.44 s at 25 from 01:00:00:00: only the picks, the
    // multicam clip's angle shown and the compound's pick are seen; nothing sounds over the
    // listening shot, whose roles are switched off.
    static SplitEditRow freshmediatimeRow(const QString &fixture)
    {
        return {
            fixture,
            25,
            39,
            899500,
            {{u"00012"_s, 1264783},
             {u"A014_C022_0315NX"_s, 1053190},
             {u"B003_C008_0315NX"_s, 921555},
             {u"IMG_5731"_s, 0}},
            {{0, 100, u"00012"_s, 0},
             {100, 234, u"A014_C022_0315NX"_s, 0},
             {234, 384, u"00012"_s, 536},
             {384, 522, u"B003_C008_0315NX"_s, 78},
             {522, 650, u"A014_C022_0315NX"_s, 369},
             {650, 776, u"IMG_5731"_s, 157}},
            // The last beat's 155 frames, over the recorder and the anthem.
            155,
            {},
            false,
            R"([{"start_time":0.6,"end_time":8.0,"text":"Порт просыпается раньше города.","speaker":"Смотритель"},
                {"start_time":10.0,"end_time":18.4,"text":"Краны молчат, пока не придёт «Норд».","speaker":"Смотритель"},
                {"start_time":21.6,"end_time":29.6,"text":"В шторм маяк — единственный свет.","speaker":"Смотритель"},
                {"start_time":32.0,"end_time":38.2,"text":"А вечером над заливом поют гимн.","speaker":"Голос"}])"};
    }

    static SplitEditRow streamsRow(const QString &fixture)
    {
        return {
            fixture,
            30,
            1220 * 1001 / 30000.0,
            107700,
            {{u"C0117"_s, 1156011}, {u"B007_C012_0317KD"_s, 1156057}, {u"VID_20260317_143122"_s, 0}},
            {{0, 187, u"C0117"_s, 113},
             {187, 402, u"B007_C012_0317KD"_s, 61},
             {402, 779, u"C0117"_s, 331},
             {779, 901, u"VID_20260317_143122"_s, 212},
             {901, 1007, u"C0117"_s, 871},
             {1007, 1220, u"B007_C012_0317KD"_s, 415}},
            0,
            {},
            true,
            R"([{"start_time":0.6,"end_time":5.9,"text":"Этот сад посадил ещё мой дед.","speaker":"Ирина"},
                    {"start_time":6.7,"end_time":13.0,"text":"А сколько здесь сейчас деревьев?","speaker":"Дмитрий"},
                    {"start_time":13.9,"end_time":25.6,"text":"Больше трёхсот, и каждое я знаю по имени.","speaker":"Ирина"},
                    {"start_time":34.1,"end_time":40.3,"text":"Спасибо, Ирина, это было прекрасно.","speaker":"Дмитрий"}])"};
    }

    static SplitEditRow freshEditsRow(const QString &fixture)
    {
        return {
            fixture,
            30,
            903 * 1001 / 30000.0,
            107940,
            {{u"A003_C007_0521FX"_s, 1550022}, {u"B003_C002_0521QK"_s, 1550073}},
            {{0, 163, u"A003_C007_0521FX"_s, 241},
             {163, 301, u"B003_C002_0521QK"_s, 187},
             {301, 578, u"A003_C007_0521FX"_s, 1468},
             {578, 690, u"B003_C002_0521QK"_s, 1102},
             {690, 903, u"A003_C007_0521FX"_s, 812}},
            0,
            {},
            true,
            R"([{"start_time":0.412,"end_time":5.183,"text":"Я выросла над отцовской мастерской.","speaker":"Марина"},
                    {"start_time":5.861,"end_time":9.702,"text":"What did the workshop smell like?","speaker":"Tom"},
                    {"start_time":10.391,"end_time":18.941,"text":"Пахло стружкой и лаком.","speaker":"Марина"},
                    {"start_time":19.622,"end_time":22.814,"text":"And in 1998 you took it over?","speaker":"Tom"},
                    {"start_time":23.391,"end_time":29.707,"text":"Да, в девяносто восьмом.","speaker":"Марина"}])"};
    }

    static SplitEditRow hardNamesRow(const QString &fixture)
    {
        const QString cameraA = u"Ксения #2 [крупно]"_s, cameraB = u"Камера Б — 100% план"_s,
                      phone = u"Συνέντευξη 🎤 τηλέφωνο"_s, broll = u"\u0418\u0306ошкар-Ола — причал"_s,
                      drone = u"DJI_0412%20(1)"_s;
        return {fixture,
                25,
                30,
                90000,
                {{cameraA, 1293136}, {cameraB, 1293178}, {phone, 0}, {broll, 828117}, {drone, 0}},
                {{0, 163, cameraA, 1117},
                 {163, 301, cameraB, 845},
                 {301, 412, phone, 212},
                 {412, 487, broll, 90},
                 {487, 561, drone, 303},
                 {561, 750, cameraA, 2409}},
                0,
                {},
                false,
                R"([{"start_time":0.4,"end_time":6.2,"text":"Мой отец чинил здесь лодки.","speaker":"Ксения"},
                    {"start_time":6.9,"end_time":11.8,"text":"А вы сами выходили в море?","speaker":"Олег"},
                    {"start_time":12.3,"end_time":16.2,"text":"Каждое лето, с двенадцати лет.","speaker":"Ксения"},
                    {"start_time":19.7,"end_time":22.2,"text":"Утром причал пустеет.","speaker":"Ирина"},
                    {"start_time":22.8,"end_time":29.6,"text":"Теперь я прихожу сюда одна и слушаю чаек.","speaker":"Ксения"}])"};
    }

    static SplitEditRow auditionRow(const QString &fixture)
    {
        return {
            fixture,
            25,
            34.44,
            90000,
            {{u"A017_C004_0521KD"_s, 1278782},
             {u"B008_C011_0521KD"_s, 1278827},
             {u"C0093"_s, 831190},
             {u"C0101"_s, 889004}},
            {{0, 163, u"A017_C004_0521KD"_s, 2117},
             {163, 301, u"B008_C011_0521KD"_s, 2640},
             {301, 517, u"B008_C011_0521KD"_s, 5185},
             {517, 565, u"C0093"_s, 151},
             {565, 642, u"C0101"_s, 346},
             {642, 699, u"B008_C011_0521KD"_s, 7133},
             {699, 861, u"A017_C004_0521KD"_s, 4390}},
            0,
            {},
            false,
            R"([{"start_time":0.4,"end_time":6.2,"text":"Сорок лет я хожу через эту проходную.","speaker":"Кравченко"},
                    {"start_time":6.8,"end_time":11.8,"text":"Работали в три смены, без выходных.","speaker":"Кравченко"},
                    {"start_time":12.4,"end_time":20.4,"text":"Завод — это люди, а не станки.","speaker":"Кравченко"},
                    {"start_time":20.9,"end_time":25.4,"text":"Станки.","speaker":"Цех"},
                    {"start_time":28.2,"end_time":34.2,"text":"Завод стоит, пока мы здесь.","speaker":"Кравченко"}])",
            {{642, 699}}};
    }

    // A two-angle multicam at 25 from 10:00:00:00 over cameras synced at their own timecodes
    // (14:00:00:00, 15:30:00:00), as a nest of camera A on V1 under camera B on V2 or as multicam
    // clips: either shows camera B over camera A's sound, camera A only where the nest's V2 leaves
    // a gap.
    // A phone clip above the interview for four seconds, its sound off, in either dialect: 12 s at
    // 25 from 01:00:00:00, the interview from its 125th frame (10:00:00:00 on), the phone's from its
    // 50th (14:30:00:00 on) over the interview's 225th to 325th, which run on beneath it.
    static SplitEditRow phoneBroll(const QString &fixture)
    {
        return {
            fixture,
            25,
            12,
            90000,
            {{u"Interview"_s, 900000}, {u"Phone harbour"_s, 1305000}},
            {{0, 100, u"Interview"_s, 125},
             {100, 200, u"Phone harbour"_s, 50},
             {200, 300, u"Interview"_s, 325}},
            0,
            {{100, 200, u"Interview"_s, 225}},
            false,
            R"([{"start_time":0.5,"end_time":11.5,"text":"The harbour was busy from dawn, every boat out before six.","speaker":"Anna"}])"};
    }
    static SplitEditRow twoAngles(const QString &fixture)
    {
        return {fixture,
                25,
                16,
                900000,
                {{u"Cam A"_s, 1260000}, {u"Cam B"_s, 1395000}},
                {{0, 200, u"Cam B"_s, 250}, {200, 300, u"Cam A"_s, 600}, {300, 400, u"Cam B"_s, 700}}};
    }

    // The picture the editor shows: [from, to) of the sequence from frame `in` of the medium,
    // counted from its first frame.
    static inline const SplitEditRow splitEditRows[] = {
        // One camera at 50 from 20:00:00:00, its own timecode 07:15:22:31.
        {u"xmeml-50-reuse.xml"_s,
         50,
         15,
         3600000,
         {{u"Камера 1"_s, 1306131}},
         {{0, 250, u"Камера 1"_s, 500}, {250, 500, u"Камера 1"_s, 1500}, {500, 750, u"Камера 1"_s, 2600}}},
        // Cameras at 25 from 10:00:00:00 with their own timecodes (14:00:00:00, 15:30:00:00,
        // 11:00:00:00): the first camera's sound runs 15 frames into the second's picture, whose
        // own starts 15 frames late and stops 10 before the sync clip's picture, where the
        // recorder synced to the third camera is heard from.
        {u"split-edits-timecode.fcpxml"_s,
         25,
         16,
         900000,
         {{u"Cam A"_s, 1260000}, {u"Cam B"_s, 1395000}, {u"Cam C"_s, 990000}},
         {{0, 100, u"Cam A"_s, 250},
          {100, 200, u"Cam B"_s, 500},
          {200, 300, u"Cam C"_s, 500},
          {300, 400, u"Cam A"_s, 1000}}},
        // Multicam clips at 25 from 10:00:00:00 over cameras with their own timecodes (14:00:00:00,
        // 15:30:00:00): the angle shown over the recorder's sound, which leads the second clip's
        // picture by 15 frames, and a clip that shows the camera it sounds.
        {u"multicam-switch.fcpxml"_s,
         25,
         16,
         900000,
         {{u"Cam A"_s, 1260000}, {u"Cam B"_s, 1395000}},
         {{0, 100, u"Cam A"_s, 250},
          {100, 200, u"Cam B"_s, 350},
          {200, 300, u"Cam B"_s, 750},
          {300, 400, u"Cam A"_s, 850}}},
        twoAngles(u"xmeml-multicam-nest-two-angles-25.xml"_s),
        twoAngles(u"multicam-two-angles-25.fcpxml"_s),
        // Pictures connected above an interview at 25 from 10:00:00:00 (cameras 14:00:00:00,
        // 15:30:00:00): B-roll heard low, with a title over it, then a connected storyline of the
        // other camera and of the interview's own camera at an earlier frame, and a compound of
        // the wide shot (11:00:00:00) show over its sound; the wide shot beneath, a disabled clip
        // and a clip used for its sound alone show nothing.
        {u"connected-broll.fcpxml"_s,
         25,
         16,
         900000,
         {{u"Cam A"_s, 1260000}, {u"Cam B"_s, 1395000}, {u"Cam C"_s, 990000}},
         {{0, 75, u"Cam A"_s, 250},
          {75, 150, u"Cam B"_s, 500},
          {150, 200, u"Cam A"_s, 400},
          {200, 225, u"Cam B"_s, 1000},
          {225, 275, u"Cam A"_s, 0},
          {275, 375, u"Cam A"_s, 525},
          {375, 400, u"Cam C"_s, 1025}},
         0,
         {{75, 150, u"Cam A"_s, 325}, {200, 275, u"Cam A"_s, 450}, {375, 400, u"Cam A"_s, 625}}},
        // An interview compound at 25 from 10:00:00:00 (cameras 14:00:00:00, 15:30:00:00), used from
        // its second second: the B-roll connected above the interview inside it shows over the
        // interview, silent and then heard under a title, and the B-roll beneath stays hidden; then
        // a compound of a camera (11:00:00:00) that no clip sounds shows for its picture alone over
        // the interview's sound connected below it, with its sound off and then its role off; a
        // compound connected above it shows the B-roll its own storyline holds beneath a gap.
        phoneBroll(u"broll-phone-over-interview-25.fcpxml"_s),
        phoneBroll(u"broll-phone-over-interview-25.xml"_s),
        {u"compound-broll.fcpxml"_s,
         25,
         14,
         900000,
         {{u"Cam A"_s, 1260000}, {u"Cam B"_s, 1395000}, {u"Cam C"_s, 990000}},
         {{0, 50, u"Cam A"_s, 275},
          {50, 100, u"Cam B"_s, 500},
          {100, 125, u"Cam A"_s, 375},
          {125, 150, u"Cam B"_s, 1000},
          {150, 200, u"Cam A"_s, 425},
          {200, 225, u"Cam C"_s, 1050},
          {225, 250, u"Cam B"_s, 2500},
          {250, 300, u"Cam C"_s, 1100},
          {300, 350, u"Cam C"_s, 1150}},
         0,
         {{50, 100, u"Cam A"_s, 325}, {125, 150, u"Cam A"_s, 400}, {225, 250, u"Cam C"_s, 1075}}},
        // A camera at 25 from 10:00:00:00 (its own timecode 14:00:00:00) cut in ten frames before
        // it rolled (in -10): no picture until its first frame, which stands at frame 10.
        {u"xmeml-early-in.xml"_s,
         25,
         10,
         900000,
         {{u"Cam A"_s, 1260000}},
         {{10, 125, u"Cam A"_s, 0}, {125, 250, u"Cam A"_s, 400}},
         10},
        // A 29.97 drop-frame sequence from 01:00:00;00 over cameras counted drop-frame (07:58:59;28,
        // 08:03:12;10) and two counted from zero: a sync clip shows its camera over its recorder,
        // and multicam clips show their picture angle, not the angle they sound, which has a
        // picture of its own; the two swap at the cut between them.
        {u"harbour-df-multicam.fcpxml"_s,
         30,
         1800 * 1001 / 30000.0,
         107892,
         {{u"A001_C004_1207QX"_s, 861336},
          {u"A001_C007_1207RB"_s, 868900},
          {u"B_CAM_0012"_s, 0},
          {u"C_CAM_0031"_s, 0}},
         {{0, 300, u"A001_C004_1207QX"_s, 0},
          {300, 750, u"A001_C007_1207RB"_s, 120},
          {750, 1110, u"B_CAM_0012"_s, 300},
          {1110, 1500, u"C_CAM_0031"_s, 630},
          {1500, 1800, u"A001_C004_1207QX"_s, 1200}},
         0,
         {},
         true},
        // Clips of picture and sound at 25 from 10:00:00:00, a camera at 23:10:04:12 dissolving to
        // another counted from zero, its cut 12 frames into the transition, then a compound whose
        // second clip is sound alone.
        {u"pier-morning-clips.fcpxml"_s,
         25,
         44,
         900000,
         {{u"A001_C003"_s, 2085112}, {u"B002_C011"_s, 0}},
         {{0, 300, u"A001_C003"_s, 125},
          {300, 550, u"B002_C011"_s, 125},
          {550, 725, u"A001_C003"_s, 525},
          {900, 1100, u"B002_C011"_s, 500}},
         // The story keeps 33 s to 36 s of the recorder's stretch without a picture.
         75},
        // Verbose XMEML 5 at 23.976 non-drop from 00:59:58:00 over cameras with their own timecodes
        // (B-roll 09:00:00:00, 14:10:00:00, 13:05:20:00): the B-roll with no sound under it, the
        // interview twice, then the camera whose picture runs three frames ahead of its slipped sound.
        {u"slipped-sound-hour-2398.xml"_s,
         24,
         1440 * 1001 / 24000.0,
         86352,
         {{u"Мост вечер"_s, 777600}, {u"Интервью Анна"_s, 1224000}, {u"A001_C004"_s, 1130880}},
         {{0, 240, u"Мост вечер"_s, 100},
          {240, 720, u"Интервью Анна"_s, 2000},
          {720, 1080, u"Интервью Анна"_s, 3000},
          {1080, 1440, u"A001_C004"_s, 1000}},
         0,
         {},
         true,
         // Beats across the crossfade and the cut between the interview's clips, over the cough and
         // over the slipped camera; none over the B-roll, under which nothing sounds.
         R"([{"start_time":20.0,"end_time":31.0,"text":"The first answer took a while.","speaker":"Guest"},
             {"start_time":34.0,"end_time":44.0,"text":"Sorry, let me say that again.","speaker":"Guest"},
             {"start_time":46.0,"end_time":59.5,"text":"We rolled before the light came up.","speaker":"Guest"}])"},
        // XMEML 4 at 29.97 drop frame from 00;59;50;00 over a camera counted drop frame (14;22;10;08):
        // a nested sequence of it used from its start and again from its frame 150, then the camera
        // alone. Neither the switched-off clip above the first use nor the B-roll on the nest's
        // switched-off track shows; the beats leave out the slowed B-roll between the uses.
        {u"xmeml-nest-workshop-2997df.xml"_s,
         30,
         1050 * 1001 / 30000.0,
         107592,
         {{u"Мастер, камера А"_s, 1550356}},
         {{0, 420, u"Мастер, камера А"_s, 900},
          {570, 870, u"Мастер, камера А"_s, 1050},
          {870, 1050, u"Мастер, камера А"_s, 2400}},
         0,
         {},
         true,
         R"([{"start_time":2.0,"end_time":13.5,"text":"The master keeps the chisel low.","speaker":"Guest"},
             {"start_time":19.5,"end_time":34.5,"text":"Then he lets the boy try.","speaker":"Guest"}])"},
        // Two cameras at 23.976 from 00:59:50:00 non-drop (their own timecodes 14:23:10:05 and
        // 09:02:44:12): the first, a dissolve into the second (counted here from its edit point),
        // the first again switched off (no picture there while the recorder under it plays on;
        // the story's beat from 30.03 s to 40.04 s holds 48 frames of it), then the second once
        // more.
        {u"xmeml-port-interview-2398.xml"_s,
         24,
         1440 * 1001 / 24000.0,
         86160,
         {{u"A001_C003_0412XY"_s, 1242965}, {u"B002_C011_0412KQ"_s, 781548}},
         {{0, 480, u"A001_C003_0412XY"_s, 240},
          {480, 912, u"B002_C011_0412KQ"_s, 120},
          {1200, 1440, u"B002_C011_0412KQ"_s, 900}},
         48,
         {},
         true},
        // An interview at 25 from 10:00:00:00 (its camera's own timecode 09:58:40:12) dissolving at
        // 20 s into a later answer, under a nested sequence of B-roll (14:22:10:00) on V2 from 2 s
        // into it; the nest again on V1 for its picture alone from 5 s into it, then the interview
        // once more, and two seconds of music over no picture at the end.
        {u"xmeml-zavod-interview-25.xml"_s,
         25,
         52,
         900000,
         {{u"Интервью Ольга, камера А"_s, 898012}, {u"Цех, общий план"_s, 1293250}},
         {{0, 200, u"Интервью Ольга, камера А"_s, 1500},
          {200, 275, u"Цех, общий план"_s, 550},
          {275, 300, u"Цех, общий план"_s, 1000},
          {300, 500, u"Интервью Ольга, камера А"_s, 1800},
          {500, 875, u"Интервью Ольга, камера А"_s, 3200},
          {875, 1000, u"Цех, общий план"_s, 1000},
          {1000, 1250, u"Интервью Ольга, камера А"_s, 6000}}},
        // A drama scene at 25 from 10:00:00:00 over two camera files (18:42:09:00, 18:47:28:00), the
        // recorder's takes under them synced by hand: the first camera twice, the second, the first
        // once more.
        {u"xmeml-drama-poly8-25.xml"_s,
         25,
         60,
         900000,
         {{u"A003_C012_0705TR"_s, 1683225}, {u"A003_C013_0705TR"_s, 1691200}},
         {{0, 375, u"A003_C012_0705TR"_s, 500},
          {375, 875, u"A003_C012_0705TR"_s, 1250},
          {875, 1375, u"A003_C013_0705TR"_s, 300},
          {1375, 1500, u"A003_C012_0705TR"_s, 2200}}},
        // A bundle at 59.94 drop frame from 00:58:58;00 over cameras counted drop-frame (13:20:50;00,
        // 10:00:00;00) and takes and aerials counted from zero: the interview's picture 90 frames
        // after its sound, two aerials over it on a secondary storyline, dissolving at the edit
        // between them, and the second take of an audition.
        {u"plaza-df-bundle.fcpxmld"_s,
         60,
         2700 * 1001 / 60000.0,
         212068,
         {{u"A001C003_Площадь"_s, 2880120},
          {u"B002C011_Интервью"_s, 2157840},
          {u"Подводка дубль 2"_s, 0},
          {u"Город сверху 01"_s, 0},
          {u"Город сверху 02"_s, 0}},
         {{0, 600, u"A001C003_Площадь"_s, 420},
          {600, 720, u"B002C011_Интервью"_s, 1800},
          {720, 960, u"Город сверху 01"_s, 60},
          {960, 1260, u"Город сверху 02"_s, 150},
          {1260, 1500, u"B002C011_Интервью"_s, 2460},
          {1500, 2100, u"Подводка дубль 2"_s, 120},
          {2100, 2700, u"A001C003_Площадь"_s, 4800}},
         0,
         {{720, 1260, u"B002C011_Интервью"_s, 1920}},
         true,
         {},
         {},
         {u"Город сверху 01"_s, u"Город сверху 02"_s}},
        // A 59.94 drop-frame sequence from 00:09:58;00 over cameras at 29.97 drop frame (14:22:10;12,
        // 09:41:03;20, B-roll 11:04:30;00; their timecodes here in frames of the sequence): the first
        // camera's picture a second after its sound, from 00:10:00;00, under B-roll at 50 % (the
        // story's beats leave it out: retimed pictures have a test of their own), then the second
        // camera. The first beat opens 90 frames before the first camera's picture.
        {u"xmeml-5994-midnight-recorder.xml"_s,
         60,
         4800 * 1001 / 60000.0,
         35844,
         {{u"A001_C003_0612XY"_s, 3100720},
          {u"B002_C011_0612AB"_s, 2089728},
          {u"C004_C007_0612QR"_s, 2389808}},
         {{120, 900, u"A001_C003_0612XY"_s, 600},
          {1500, 2520, u"A001_C003_0612XY"_s, 1980},
          {2520, 4800, u"B002_C011_0612AB"_s, 240}},
         90,
         {{900, 1500, u"A001_C003_0612XY"_s, 1380}},
         true,
         R"([{"start_time":0.5,"end_time":14.5,"text":"We moved the boats at night.","speaker":"Guest"},
             {"start_time":26.0,"end_time":60.0,"text":"The harbour never sleeps.","speaker":"Guest"},
             {"start_time":61.0,"end_time":79.0,"text":"Then the master came.","speaker":"Guest"}])"},
        // A documentary cut at 25 from 10:00:00:00: a sync clip shows its camera (14:22:10:00) from
        // 2 s into it, then a compound of an interview (11:40:00:00) from 5 s, a camera slowed to half
        // speed (the story's beats leave it out: retimed pictures have a test of their own), a gap
        // under a title, the first camera again. The story's last beat opens in the gap, 16 frames
        // before the camera.
        {u"factory-shift-25p.fcpxml"_s,
         25,
         85,
         900000,
         {{u"A001_C014"_s, 1293250}, {u"Petrov_Interview"_s, 1050000}, {u"B017_C003"_s, 832500}},
         {{0, 512, u"A001_C014"_s, 50},
          {512, 1137, u"Petrov_Interview"_s, 125},
          {1875, 2125, u"A001_C014"_s, 1750}},
         16},
        // A multicam clip at 29.97 non-drop from 00:00:00:00 over camera A (10:12:30:15) and
        // camera B, shot at 25 fps from 14:03:10:05 of its own, two and three seconds into the
        // recorder they sound over: camera A from its 240th frame, under B-roll (01:00:00:00) connected
        // above it from its 150th, then camera B at the cut, from 810 frames of the sequence into it.
        {u"RehearsalMulticam2997.fcpxml"_s,
         30,
         1500 * 1001 / 30000.0,
         0,
         {{u"A001_C003"_s, 1102515}, {u"B_0042"_s, 1516190}, {u"Broll_Street"_s, 108000}},
         {{0, 150, u"A001_C003"_s, 240},
          {150, 390, u"Broll_Street"_s, 150},
          {390, 600, u"A001_C003"_s, 630},
          {600, 1500, u"B_0042"_s, 810}},
         0,
         {{150, 390, u"A001_C003"_s, 390}},
         true},
        // An interview at 23.976 non-drop from 00:00:00:00 (camera 14:20:00:00, B-roll 09:41:10:00,
        // 09:44:02:00 and 10:02:30:00): the first answer dissolving into B-roll (counted from its
        // edit point), a gap with B-roll connected inside it 12 frames from either end, the second
        // answer with two B-roll clips over it on a secondary storyline. The story's beats leave the
        // gap's black frames out.
        {u"harbourmaster-poly-2398.fcpxml"_s,
         24,
         1176 * 1001 / 24000.0,
         0,
         {{u"A012_C004_0612XK"_s, 1238400},
          {u"B007_C012_0612QT"_s, 836880},
          {u"B007_C015_0612QT"_s, 841008},
          {u"B008_C002_0613QT"_s, 867600}},
         {{0, 456, u"A012_C004_0612XK"_s, 1680},
          {456, 600, u"B007_C012_0612QT"_s, 48},
          {612, 684, u"B008_C002_0613QT"_s, 24},
          {696, 792, u"A012_C004_0612XK"_s, 4452},
          {792, 864, u"B007_C015_0612QT"_s, 72},
          {864, 960, u"B007_C012_0612QT"_s, 240},
          {960, 1176, u"A012_C004_0612XK"_s, 4716}},
         0,
         {{792, 960, u"A012_C004_0612XK"_s, 4548}},
         true},
        // A bundle at 29.97 non-drop from 00:59:50:00 over cameras at 14:22:10:00 and 09:13:40:00: a
        // sync clip shows the first camera over its recorder, the second camera's picture comes in
        // 30 frames after its sound and runs across the hour, a compound of both is used twice, the
        // first camera again with its sound on 30 frames into the second's picture. The story's beats
        // leave out the freeze frame over the first camera (retimed pictures have a test of their
        // own).
        {u"prichal-ndf-hour-bundle.fcpxmld"_s,
         30,
         735 * 1001 / 30000.0,
         107700,
         {{u"A001C003_220714"_s, 1551900}, {u"B002C011_220714"_s, 996600}},
         {{0, 180, u"A001C003_220714"_s, 180},
          {180, 330, u"B002C011_220714"_s, 300},
          {330, 420, u"B002C011_220714"_s, 900},
          {420, 480, u"A001C003_220714"_s, 1200},
          {525, 570, u"A001C003_220714"_s, 1305},
          {570, 660, u"B002C011_220714"_s, 1500},
          {660, 705, u"B002C011_220714"_s, 945},
          {705, 735, u"A001C003_220714"_s, 900}},
         0,
         {{480, 525, u"A001C003_220714"_s, 1260}},
         true,
         R"([{"start_time":0.5,"end_time":15.8,"text":"The boats came in before the hour.","speaker":"Guest"},
             {"start_time":17.8,"end_time":24.3,"text":"The engine coughed twice.","speaker":"Host"}])"},
        // A 29.97 non-drop sequence from 00:59:50:00 over a 23.976 camera (14:22:10:00, here in
        // frames of the sequence) faded in from black, from its 480th frame of its own, then from
        // its 1800th; a clip on a switched-off track above shows nothing. The story's beats leave
        // out the reversed B-roll over it from 10.01 s to 15.015 s.
        {u"xmeml-ferry-2997ndf-hour.xml"_s,
         30,
         1500 * 1001 / 30000.0,
         107700,
         {{u"A014_C007_0612XK"_s, 1551900}},
         {{0, 300, u"A014_C007_0612XK"_s, 600},
          {450, 900, u"A014_C007_0612XK"_s, 1050},
          {900, 1500, u"A014_C007_0612XK"_s, 2250}},
         0,
         {},
         true,
         R"([{"start_time":0.5,"end_time":9.5,"text":"The ferry left at six.","speaker":"Guest"},
             {"start_time":16.0,"end_time":49.0,"text":"Nobody waited for the last one.","speaker":"Guest"}])"},
        // A radio interview in sound alone, at 25 from 00:00:00:00: no export shows a picture, the
        // beats (the end of the guest's first answer, the outtake switched off, the gap and the
        // host's next question; the guest's last words under the host's J cut) nothing but black.
        {u"radio-interview-44k.fcpxml"_s,
         25,
         62,
         0,
         {},
         {},
         425,
         {},
         false,
         R"([{"start_time":28.0,"end_time":37.0,"text":"The school budget was cut twice.","speaker":"Guest"},
             {"start_time":52.0,"end_time":60.0,"text":"Thank you for coming in this morning.","speaker":"Host"}])"},
        // An interview at 30 from 01:00:00:00 over a camera at 14:20:00:00 whose picture alone
        // stands on the spine, its sound a clip of its own below it: the camera from its 300th frame,
        // then black under a compound heard but not seen (the B-roll slowed to half speed over most
        // of it is left out of the beats), the camera again from its 1800th.
        {u"port-interview-30p-split-sources.fcpxml"_s,
         30,
         45,
         108000,
         {{u"A001_C003_0612KX"_s, 1548000}, {u"C004_C007_0612LM"_s, 351300}},
         {{0, 600, u"A001_C003_0612KX"_s, 300}, {900, 1350, u"A001_C003_0612KX"_s, 1800}},
         45,
         {},
         false,
         R"([{"start_time":0.5,"end_time":21.5,"text":"Ships stopped coming here in the spring.","speaker":"Guest"},
             {"start_time":31.0,"end_time":44.0,"text":"Now the cranes just stand there.","speaker":"Guest"}])"},
        // An interlaced 1080i50 project from 09:59:40:00 over two takes of an interview camera
        // (14:22:10:00, 14:31:02:12) and two aerials counted from zero: a gap, the first take, two
        // aerials over it on a secondary storyline dissolving at the edit between them, then a clip
        // switched off that shows nothing over the first take and the cut to the second, whose
        // picture comes in under the first take's sound (an L cut). The story's beats leave the gap
        // out; the second runs over the clip switched off and into the L cut.
        {u"zavod-port-25i-secondary.fcpxml"_s,
         25,
         40,
         899500,
         {{u"00003"_s, 1293250}, {u"00004"_s, 1306562}, {u"DJI_0042"_s, 0}, {u"DJI_0057"_s, 0}},
         {{50, 125, u"00003"_s, 300},
          {125, 275, u"DJI_0042"_s, 200},
          {275, 400, u"DJI_0057"_s, 75},
          {400, 450, u"00003"_s, 650},
          {450, 1000, u"00004"_s, 500}},
         0,
         {{125, 400, u"00003"_s, 375}},
         false,
         R"([{"start_time":2.5,"end_time":9.5,"text":"Я пришла на завод в девяносто восьмом.","speaker":"Ольга"},
             {"start_time":12.0,"end_time":19.5,"text":"Порт тогда стоял почти пустой.","speaker":"Ольга"},
             {"start_time":21.0,"end_time":38.0,"text":"Мы держим порт, пока держим смену.","speaker":"Ольга"}])"},
        // A podcast at 29.97 from 00:59:58:00 over a camera whose own timecode counts drop frame
        // (14;09;56;00, its frame 1528350) in two sync clips, and 23.976 B-roll (09:12:40:00, at the
        // sequence's frames 994800) conformed at its own speed: over the first sync clip from the
        // B-roll's 120th frame, then on the spine from its 480th between the two.
        {u"podcast-subframe-audio-2997.fcpxml"_s,
         30,
         900 * 1001 / 30000.0,
         107940,
         {{u"A003_C012_0101DF"_s, 1528350}, {u"B014_C003_0101BR"_s, 994800}},
         {{0, 120, u"A003_C012_0101DF"_s, 300},
          {120, 210, u"B014_C003_0101BR"_s, 150},
          {210, 300, u"A003_C012_0101DF"_s, 510},
          {300, 420, u"B014_C003_0101BR"_s, 600},
          {420, 900, u"A003_C012_0101DF"_s, 2100}},
         0,
         {{120, 210, u"A003_C012_0101DF"_s, 420}},
         true,
         R"([{"start_time":1.0,"end_time":13.5,"text":"Welcome back to the harbour hour.","speaker":"Host"},
             {"start_time":16.0,"end_time":29.0,"text":"The port was the whole town once.","speaker":"Guest"}])"},
        // A wedding film at 25 from 00:00:00:00 over two cameras (14:04:50:00, 14:04:55:00) and two
        // B-roll clips (15:10:00:00, 15:12:00:00): B-roll on the lead-in's gap, a generator after it
        // that the story's beats leave out, the vows on camera A's sync clip and camera B's, the
        // guests on camera B, then camera A's first dance under a storyline of the two B-roll clips
        // above it dissolving at the edit between them. The beats cross the cut between the sync
        // clips and the dissolve.
        {u"wedding-1_14-vows-lavalier-25p.fcpxml"_s,
         25,
         60,
         0,
         {{u"A001_C012_0814WD"_s, 1267250},
          {u"B002_C007_0814WD"_s, 1267375},
          {u"C003_C021_0814WD"_s, 1365000},
          {u"C003_C024_0814WD"_s, 1368000}},
         {{0, 125, u"C003_C021_0814WD"_s, 250},
          {200, 700, u"A001_C012_0814WD"_s, 562},
          {700, 1000, u"B002_C007_0814WD"_s, 993},
          {1000, 1150, u"B002_C007_0814WD"_s, 3000},
          {1150, 1200, u"A001_C012_0814WD"_s, 10000},
          {1200, 1350, u"C003_C021_0814WD"_s, 750},
          {1350, 1450, u"C003_C024_0814WD"_s, 125},
          {1450, 1500, u"A001_C012_0814WD"_s, 10300}},
         0,
         {{1200, 1450, u"A001_C012_0814WD"_s, 10050}},
         false,
         R"([{"start_time":0.2,"end_time":4.8,"text":"Всё началось с одной свечи.","speaker":"Ведущий"},
             {"start_time":12.5,"end_time":20.5,"text":"Я обещаю быть рядом всегда.","speaker":"Анна"},
             {"start_time":26.0,"end_time":32.0,"text":"И я обещаю, Аня.","speaker":"Михаил"},
             {"start_time":49.5,"end_time":57.5,"text":"Горько! За молодых!","speaker":"Гости"}])",
         {},
         {u"C003_C021_0814WD"_s, u"C003_C024_0814WD"_s}},
        // A sports feature at exactly 60 from 10:00:00:00 over a game camera at 60 (14:30:00:00), a
        // 59.94 camera counted drop-frame (13:15:20;00, its frame 2860336) conformed frame for frame,
        // and an interview camera at 30 (09:05:00:00) conformed with its frames doubled (the 59.94
        // camera's timecode and frames here counted in the sequence's frames of its seconds, each
        // shown frame 1.001 of them on from the last): the sync
        // clip's camera, the episode compound's game camera and the replay compound's two cameras
        // inside it, the interview under the 59.94 camera above it, the game camera after the
        // dissolve, the 59.94 camera on the spine. The story's beats leave out the episode's use at
        // half speed (retimed pictures have a test of their own). Conformed frame for frame, the
        // 59.94 camera plays a little faster than its own speed: over the interview it is the only
        // picture in the exports.
        {u"match-60p-nested-compounds-bundle.fcpxmld"_s,
         60,
         60,
         2160000,
         {{u"A001_C007_0301GM"_s, 3132000},
          {u"B002_C014_0301DF"_s, 2863196},
          {u"C003_C002_0301IV"_s, 1962000}},
         {{0, 600, u"A001_C007_0301GM"_s, 600},
          {600, 780, u"A001_C007_0301GM"_s, 36060},
          {780, 900, u"A001_C007_0301GM"_s, 43200},
          {900, 1200, u"B002_C014_0301DF"_s, 601},
          {1200, 1320, u"C003_C002_0301IV"_s, 9000},
          {1320, 1560, u"B002_C014_0301DF"_s, 3003},
          {1560, 1800, u"C003_C002_0301IV"_s, 9360},
          {1800, 2400, u"A001_C007_0301GM"_s, 18000},
          {3000, 3600, u"B002_C014_0301DF"_s, 6006}},
         0,
         {{1320, 1560, u"C003_C002_0301IV"_s, 9240}},
         false,
         R"([{"start_time":0.5,"end_time":14.5,"text":"Стадион полон, команды на поле.","speaker":"Комментатор"},
             {"start_time":15.5,"end_time":28.5,"text":"Мы готовились к этому матчу всю неделю.","speaker":"Тренер"},
             {"start_time":31.0,"end_time":39.0,"text":"Пенальти! Мяч в девятке!","speaker":"Комментатор"},
             {"start_time":51.0,"end_time":59.0,"text":"Замена в составе хозяев.","speaker":"Комментатор"}])",
         {},
         {u"B002_C014_0301DF"_s}},
        // A documentary scene at 23.976 from 00:59:30:00 over an interview camera (11:21:04:12),
        // B-roll (14:02:10:05) and two drone shots: the first drone shot above the opening gap, the
        // camera in the first sync clip, then alone, under a storyline above it from its 48th frame
        // of the B-roll dissolving at frame 600 into the second drone shot, then the camera in the
        // second sync clip; the storyline's B-roll switched off after the drone shot is not seen.
        {u"pristan-2398-storylines-jl-sync.fcpxml"_s,
         24,
         1080 * 1001 / 24000.0,
         85680,
         {{u"A014_C003_1112AN"_s, 980748},
          {u"B007_C021_1112KL"_s, 1212725},
          {u"DJI_0213"_s, 0},
          {u"DJI_0217"_s, 0}},
         {{0, 96, u"DJI_0217"_s, 240},
          {96, 456, u"A014_C003_1112AN"_s, 1200},
          {456, 504, u"A014_C003_1112AN"_s, 2752},
          {504, 600, u"B007_C021_1112KL"_s, 480},
          {600, 720, u"DJI_0213"_s, 600},
          {720, 1080, u"A014_C003_1112AN"_s, 5252}},
         0,
         {{504, 720, u"A014_C003_1112AN"_s, 2800}},
         true,
         R"([{"start_time":3.6,"end_time":18.5,"text":"Отец держал эту пристань тридцать лет.","speaker":"Анна"},
             {"start_time":20.5,"end_time":29.0,"text":"Каждое утро он встречал баржу.","speaker":"Анна"},
             {"start_time":30.5,"end_time":44.5,"text":"А потом пристань закрыли.","speaker":"Анна"}])",
         {},
         {u"B007_C021_1112KL"_s, u"DJI_0213"_s}},
        // A documentary at 25 from 10:00:00:00 in FCPXML 1.8's clip elements: camera A (11:42:17:08)
        // under B-roll (09:15:00:00) connected above from 6 s to 9 s, then camera B (12:05:40:00).
        {u"freshlegacy-1_8-clip-elements-25p-documentary.fcpxml"_s,
         25,
         18,
         900000,
         {{u"A014_C003_0611KM"_s, 1053433}, {u"B007_C011_0611KM"_s, 1088500}, {u"C022_0611KM"_s, 832500}},
         {{0, 150, u"A014_C003_0611KM"_s, 250},
          {150, 225, u"C022_0611KM"_s, 100},
          {225, 250, u"A014_C003_0611KM"_s, 475},
          {250, 450, u"B007_C011_0611KM"_s, 500}},
         0,
         {{150, 225, u"A014_C003_0611KM"_s, 400}}},
        // Phones at 30 whose sound is detached below their picture in the older clip elements: the
        // first phone's picture over its own sound, the second phone's sound alone in a gap (its
        // picture never shown), the third phone's picture from its first frame over its sound from
        // its sixth second, two seconds in.
        {u"clip-sound-detached-in-gap.fcpxml"_s,
         30,
         20,
         0,
         {{u"Телефон 1"_s, 0}, {u"Phone 3"_s, 0}},
         {{0, 300, u"Телефон 1"_s, 0}, {450, 600, u"Phone 3"_s, 0}},
         66,
         {},
         false,
         R"([{"start_time":1.0,"end_time":4.0,"text":"Снег лёг рано.","speaker":"Анна"},
             {"start_time":11.8,"end_time":14.0,"text":"Грузовик стоял у причала.","speaker":"Анна"},
             {"start_time":17.5,"end_time":19.5,"text":"Мы ждали до утра.","speaker":"Анна"}])"},
        // An interview at 23.976 from 01:00:00:00 filed under the editor's video roles: camera A
        // (10:12:00:00) from its frame 480, camera B (10:14:30:00) from its frame 600 under the
        // drone's B-roll (counted from zero) connected above from 5 s to 9 s, camera A again from
        // its frame 1800.
        {u"interview-roles-2398-video-subroles-split-dialogue.fcpxml"_s,
         24,
         840 * 1001 / 24000.0,
         86400,
         {{u"Камера_А_0012"_s, 881280}, {u"Камера_Б_0007"_s, 884880}, {u"DJI_0031"_s, 0}},
         {{0, 240, u"Камера_А_0012"_s, 480},
          {240, 360, u"Камера_Б_0007"_s, 600},
          {360, 456, u"DJI_0031"_s, 240},
          {456, 600, u"Камера_Б_0007"_s, 816},
          {600, 840, u"Камера_А_0012"_s, 1800}},
         0,
         {{360, 456, u"Камера_Б_0007"_s, 720}},
         true,
         R"([{"start_time":1.0,"end_time":9.0,"text":"Почему именно набережная?","speaker":"Анна"},
             {"start_time":11.0,"end_time":24.0,"text":"Здесь я вырос, здесь всё и началось.","speaker":"Борис"},
             {"start_time":26.0,"end_time":34.0,"text":"Спасибо, Борис.","speaker":"Анна"}])"},
        // A sports magazine at 50 progressive from 09:59:50:00 over a 50p camera (17:44:12:37), a
        // 25p camera (08:00:00:00) and a 59.94 phone clip counted drop frame from 00:00:00;00, each
        // counted here in the sequence's frames of its seconds: the 50p camera, the 25p camera from
        // the middle of the dissolve, the phone from its frame 4800, the 50p camera again. The
        // story's beats leave out the reversed replay and the 25p camera at 200 % (retimed pictures
        // have a test of their own).
        {u"xmeml-sports-magazine-50p.xml"_s,
         50,
         60,
         1799500,
         {{u"Стадион, камера 1"_s, 3192637}, {u"Трибуны камера 2"_s, 1440000}, {u"Телефон болельщика"_s, 0}},
         {{0, 500, u"Стадион, камера 1"_s, 1500},
          {500, 1000, u"Трибуны камера 2"_s, 500},
          {1000, 1300, u"Телефон болельщика"_s, 4004},
          {1900, 3000, u"Стадион, камера 1"_s, 9000}},
         0,
         {},
         false,
         R"([{"start_time":0.5,"end_time":14.5,"text":"Иванов бьёт с лёта — гол!","speaker":"Комментатор"},
             {"start_time":15.5,"end_time":25.5,"text":"Трибуны ревут, болельщики снимают.","speaker":"Комментатор"},
             {"start_time":39.0,"end_time":59.0,"text":"Спасибо, Саша, какой матч!","speaker":"Комментатор"}])"},
        // A drama scene at 48 from 01:00:00:00 over camera A at 48 (16:20:11:40), camera B at 24
        // (16:19:58:12) conformed into 48 and a phone clip at 120 (16:22:05, its frame 60), each
        // counted here in the sequence's frames of its seconds: camera A to the middle of the
        // dissolve, camera B, camera A again, the phone at its own speed. The story's beats leave out
        // the black and the phone slowed to 40 % (retimed pictures have a test of their own).
        {u"drama-48p-hfr-phone-96k-recorder.fcpxml"_s,
         48,
         37,
         172800,
         {{u"A017_C004_0612DR"_s, 2822968}, {u"B009_C012_0612DR"_s, 2822328}, {u"IMG_4471"_s, 2828424}},
         {{48, 528, u"A017_C004_0612DR"_s, 192},
          {528, 912, u"B009_C012_0612DR"_s, 1920},
          {1152, 1488, u"A017_C004_0612DR"_s, 2880},
          {1488, 1776, u"IMG_4471"_s, 960}},
         0,
         {},
         false,
         R"([{"start_time":1.5,"end_time":10.5,"text":"Я не вернусь. Не жди.","speaker":"Вера"},
             {"start_time":11.5,"end_time":18.5,"text":"Ты уже ушла, давно.","speaker":"Олег"},
             {"start_time":24.5,"end_time":30.5,"text":"Ключи на столе.","speaker":"Вера"},
             {"start_time":31.5,"end_time":36.5,"text":"Дождь не кончается.","speaker":"Вера"}])"},
        // A promo at 29.97 non-drop from 00:59:50:00 over an HLG camera at 29.97 (14:21:07:12) and a
        // 59.94 camera (08:00:59:50 at 60, its frame 0 at frame 865795 of 29.97) conformed into the
        // sequence at its own speed, after a second of black: camera A from its frame 300, camera B
        // from its 480th frame of 59.94, camera A again from its frame 1500.
        {u"promo-2997ndf-hlg-surround-music.fcpxml"_s,
         30,
         660 * 1001 / 30000.0,
         107700,
         {{u"A014_C007_0915HL"_s, 1550022}, {u"C0118"_s, 865795}},
         {{30, 270, u"A014_C007_0915HL"_s, 300},
          {270, 450, u"C0118"_s, 240},
          {450, 660, u"A014_C007_0915HL"_s, 1500}},
         0,
         {},
         true,
         R"([{"start_time":1.5,"end_time":8.5,"text":"Север зовёт, и свет другой.","speaker":"Ирина"},
             {"start_time":9.5,"end_time":14.5,"text":"Мы на месте, причал пуст.","speaker":"Дмитрий"},
             {"start_time":15.5,"end_time":21.5,"text":"Свет над водой — как в первый раз.","speaker":"Ирина"}])"},
        // Camera B's own sound starts four frames after its picture and ends four frames before it:
        // a beat over all of B opens and closes on B's own picture over the waltz, the frames the
        // editor shows, not on its first and last frames with sound.
        {u"freshsliver-1_10-clip-own-sound-4-frames-late-25p.fcpxml"_s,
         25,
         18,
         90000,
         {{u"A021_C004_0815LX"_s, 1275505}, {u"B012_C009_0815LX"_s, 1278092}},
         {{0, 200, u"A021_C004_0815LX"_s, 250}, {200, 450, u"B012_C009_0815LX"_s, 500}},
         0,
         {},
         false,
         R"([{"start_time":1.0,"end_time":6.0,"text":"Я выросла у этой пристани.","speaker":"Лена"},
             {"start_time":8.0,"end_time":18.0,"text":"Здесь я вырос, у самой воды.","speaker":"Игорь"}])"},
        // A spine that opens two seconds after the sequence does, under a voice-over, and a gap under
        // the voice-over again: the beats that start over no picture keep their markers in the
        // annotated copy, where nothing of the spine stood before.
        {u"freshsliver-1_11-spine-opens-late-voiceover-gap-25p.fcpxml"_s,
         25,
         15,
         900000,
         {{u"C003_0902PR"_s, 871685}, {u"D008_0902PR"_s, 994395}},
         {{50, 200, u"C003_0902PR"_s, 750}, {250, 375, u"D008_0902PR"_s, 300}},
         70,
         {},
         false,
         R"([{"start_time":0.4,"end_time":1.92,"text":"Каждое утро начиналось с моря.","speaker":"Голос"},
             {"start_time":2.4,"end_time":7.6,"text":"Улов кормил всю деревню.","speaker":"Марина"},
             {"start_time":8.32,"end_time":9.6,"text":"А потом пришла зима.","speaker":"Голос"},
             {"start_time":10.4,"end_time":14.6,"text":"Лёд держал лодки до апреля.","speaker":"Степан"}])"},
        // A 25 fps sequence from 10:00:00:00: camera A (14:00:00:00) from its frame 250, its linked
        // sound running two seconds past its picture into black (an L-cut where nothing is under
        // it), then camera B (15:30:00:00) from its frame 100.
        {u"xmeml-lcut-into-black-25.xml"_s,
         25,
         12,
         900000,
         {{u"Интервью А"_s, 1260000}, {u"Берег B"_s, 1395000}},
         {{0, 200, u"Интервью А"_s, 250}, {250, 300, u"Берег B"_s, 100}},
         40,
         {},
         false,
         R"([{"start_time":0.4,"end_time":3.0,"text":"Мы пришли на берег до рассвета.","speaker":"Ирина"},
             {"start_time":6.8,"end_time":9.6,"text":"Лодки уже ушли.","speaker":"Ирина"},
             {"start_time":10.4,"end_time":11.6,"text":"Тишина.","speaker":"Олег"}])"},
        // A 25 fps interview from 10:00:00:00 (camera A, 14:00:00:00, from its frame 500) with two
        // shots of B-roll above it (09:12:40:05 from frame 100, 09:31:02:17 from frame 200) that
        // dissolve into each other over 140–160, where the picture's cut lies at the middle.
        {u"xmeml-broll-dissolve-over-interview-25.xml"_s,
         25,
         12,
         900000,
         {{u"Интервью А"_s, 1260000}, {u"Лодки X"_s, 829005}, {u"Сети Y"_s, 856567}},
         {{0, 50, u"Интервью А"_s, 500},
          {50, 150, u"Лодки X"_s, 100},
          {150, 250, u"Сети Y"_s, 200},
          {250, 300, u"Интервью А"_s, 750}},
         0,
         {},
         false,
         R"([{"start_time":0.4,"end_time":11.6,"text":"Лодки уходили затемно, а сети сушили днём.","speaker":"Ирина"}])"},
        // A documentary at 25 from 10:00:00:00 with B-roll between its interview's answers (camera A,
        // 13:47:12:19): each beat's words run a few frames past the sound under them into a picture
        // without sound of its own. The first answer's words end six frames after its L-cut sound
        // does (175), over the dawn shot whose own sound is off; the second's start five frames
        // before its J-cut sound (245) over the same shot, and the third's end six frames into the
        // silent drone shot; the last starts three frames before the last answer, over the drone
        // shot. Nothing is heard over those frames, so the story leaves them out; every frame it
        // keeps shows the editor's picture there: the dawn shot under both split edits' sound, the
        // close-up connected over the second answer.
        brollgapRow(u"freshbrollgap-1_10-interview-broll-split-edits-25p.fcpxml"_s, brollgapUnheard),
        // The same edit with cross dissolves into and out of the drone shot (434–444 and 502–514,
        // each with an audio crossfade): the second answer's sound fades out under the drone shot
        // to 444 and the last one's fades in under it from 502, where the editor shows the drone
        // shot dissolving, not black.
        brollgapRow(u"freshbrollgap-1_10-drone-dissolves-between-answers-25p.fcpxml"_s,
                    {{175, 245}, {444, 502}}),
        // The same edit in XMEML, its linked picture and sound on tracks of their own.
        brollgapRow(u"freshbrollgap-xmeml5-interview-broll-l-j-cuts-25.xml"_s, brollgapUnheard),
        // Two interview answers under lower thirds and captions, a placeholder between them and a
        // photo connected over the second answer: the beats quote each camera at its own frames,
        // the photo over the second answer's middle, and never a title, a caption or the
        // placeholder for a camera's picture.
        {u"freshcaptions-1_13-lower-thirds-captions-placeholder-photo-25p.fcpxml"_s,
         25,
         41.24,
         900000,
         {{u"A014_C007_0311RT"_s, 1025538}, {u"B009_C003_0311RT"_s, 1036696}, {u"IMG_4471"_s, 0}},
         {{87, 405, u"A014_C007_0311RT"_s, 1463},
          {468, 640, u"B009_C003_0311RT"_s, 2214},
          {640, 765, u"IMG_4471"_s, 0},
          {765, 869, u"B009_C003_0311RT"_s, 2511},
          {869, 1031, u"A014_C007_0311RT"_s, 2977}},
         0,
         {{640, 765, u"B009_C003_0311RT"_s, 2386}},
         false,
         R"([{"start_time":4.0,"end_time":15.0,"text":"Мы строили его одну зиму, без выходных.","speaker":"Ирина"},
             {"start_time":20.0,"end_time":33.0,"text":"Вот он, наш мост, в восемьдесят седьмом.","speaker":"Пётр"},
             {"start_time":35.5,"end_time":40.5,"text":"Он стоит, и я каждый день по нему хожу.","speaker":"Ирина"}])"},
        // A title card on the spine with a whoosh below it, then two cameras under a caption that
        // runs over the cut: the beat over the whoosh shows no picture, the title being no camera's.
        {u"freshcaptions-1_11-spine-title-card-whoosh-lower-third-25p.fcpxml"_s,
         25,
         28,
         89750,
         {{u"C001_C014_0520MK"_s, 1501719}, {u"C002_C031_0520MK"_s, 1518754}},
         {{79, 416, u"C001_C014_0520MK"_s, 1311}, {416, 700, u"C002_C031_0520MK"_s, 867}},
         50,
         {},
         false,
         R"([{"start_time":0.4,"end_time":2.4,"text":"Гудок.","speaker":"Цех"},
             {"start_time":4.0,"end_time":16.0,"text":"Здесь всё гудело круглые сутки.","speaker":"Анна"},
             {"start_time":17.0,"end_time":27.0,"text":"Смена начиналась в шесть, и никто не опаздывал.","speaker":"Анна"}])"},
        // A three-angle interview at 29.97 non-drop from 01:00:00:00 cut from a multiclip: each
        // clip item shows its active video angle's camera (A from 01:00:00:00, B from 01:00:02:11)
        // from where that angle's clip stands at the item's in point, a jump cut on camera B between.
        {u"freshxmmulti-2997ndf-three-angle-interview.xml"_s,
         30,
         1229 * 1001 / 30000.0,
         108000,
         {{u"A003_C017_0914ML"_s, 108000}, {u"B002_C009_0914PK"_s, 108071}},
         {{0, 317, u"A003_C017_0914ML"_s, 1803},
          {317, 529, u"B002_C009_0914PK"_s, 2049},
          {529, 761, u"A003_C017_0914ML"_s, 2332},
          {761, 887, u"B002_C009_0914PK"_s, 2493},
          {887, 1163, u"B002_C009_0914PK"_s, 3200},
          {1163, 1229, u"A003_C017_0914ML"_s, 3547}},
         0,
         {},
         true,
         R"([{"start_time":1.5,"end_time":12.0,"text":"Мы переехали сюда в девяносто восьмом.","speaker":"Марина"},
             {"start_time":14.0,"end_time":27.0,"text":"Сначала было тяжело: ни работы, ни знакомых.","speaker":"Марина"},
             {"start_time":30.5,"end_time":40.0,"text":"Но мы остались — и не жалеем.","speaker":"Марина"}])"},
        // An export from Windows at 29.97 non-drop from 00:59:58:00: the interview camera (its own
        // 14:31:07:12) cut three times on V1, a drone shot from a network share on V2 over the end
        // of the second answer, the hole after it and the start of the third; a switched-off take
        // on V2 over the first answer shows nothing.
        {u"freshxmother-xmeml4-windows-2997ndf-interview.xml"_s,
         30,
         1387 * 1001 / 30000.0,
         107940,
         {{u"C0042"_s, 1568022}, {u"DJI_0153"_s, 994923}},
         {{0, 412, u"C0042"_s, 1603},
          {412, 861, u"C0042"_s, 3377},
          {861, 1049, u"DJI_0153"_s, 317},
          {1049, 1387, u"C0042"_s, 5168}},
         0,
         {},
         true,
         R"([{"start_time":0.5,"end_time":13.2,"text":"Я пришла на причал в девятнадцать лет.","speaker":"Ксения"},
             {"start_time":14.1,"end_time":31.7,"text":"Склад тогда стоял прямо у воды, и всё пахло рыбой.","speaker":"Ксения"},
             {"start_time":34.4,"end_time":45.9,"text":"Теперь здесь тихо, только чайки.","speaker":"Ксения"}])"},
        // An interview cut with auditions, a multicam clip, a compound holding an audition and a
        // disabled clip connected over it: every beat shows the picks the editor plays, never an
        // alternate, the disabled B-roll or the multicam clip's other angles.
        auditionRow(u"freshaudition-1_11-interview-auditions-multicam-compound-25p.fcpxml"_s),
        // The same edit in XMEML, the alternates switched off on a track of their own and the
        // disabled B-roll on a track switched off.
        auditionRow(u"freshaudition-xmeml5-interview-alternates-locked-muted-tracks-25.xml"_s),
        // A documentary at 25 from 09:59:40:00 whose cameras' sound starts after their picture (an
        // AVCHD stream, a QuickTime two frames late, one with a timecode track): each beat shows the
        // camera's own frames, which their sound's late start does not move, and no picture over
        // the recorder and the anthem at the end.
        freshmediatimeRow(u"freshmediatime-1_11-documentary-late-streams-vbr-cues-25p.fcpxml"_s),
        freshmediatimeRow(u"freshmediatime-xmeml4-documentary-late-streams-vbr-cues-25.xml"_s),
        // An interview at 29.97 from 00:59:50:00 whose cameras write their sound as several tracks:
        // camera A (10:42:13:21) heard on its lavalier's track alone, camera B (10:42:15:07) on
        // both its tracks as a pair, A's picture over the recorder's isolated channels, the phone
        // under the music, A on all four tracks, B on its second alone. Every beat shows the
        // camera the editor shows.
        streamsRow(u"freshstreams-1_12-interview-camera-tracks-recorder-isos-2997ndf.fcpxml"_s),
        // The same edit in XMEML, each channel an item of its own track.
        streamsRow(u"freshstreams-xmeml5-interview-camera-tracks-recorder-isos-2997ndf.xml"_s),
        // A two-person interview at 29.97 non-drop from 00:59:58:00 across the hour: camera A
        // (14:21:07:12) on the guest, whose sound is the recorder's second channel below it,
        // camera B (14:21:09:03) on the host, the guest's last answer from earlier in her take than
        // the one before. Every beat shows the camera the editor shows.
        freshEditsRow(u"freshedits-1_12-interview-hour-crossing-recorder-ch2-2997ndf.fcpxml"_s),
        freshEditsRow(u"freshedits-xmeml5-interview-hour-crossing-recorder-ch2-2997ndf.xml"_s),
        // An interview at 25 from 01:00:00:00 whose media carry names that URLs escape, from a Mac
        // and as XMEML from Windows: camera A (14:22:05:11), camera B (14:22:07:03), the phone, the
        // B-roll (09:12:04:17) with its decomposed letter, the drone shot over the voice-over, and
        // camera A's picture again over the recorder.
        hardNamesRow(u"freshpaths-1_12-interview-mac-volumes-bookmarks-proxy-hard-names-25p.fcpxml"_s),
        hardNamesRow(u"freshpaths-xmeml5-interview-windows-drives-unc-hard-names-25.xml"_s),
        // The phone connected above the interview, heard 12 dB down on a lane as near the spine as
        // the lavalier's below, whose camera's own sound is off: the story plays the phone's sound
        // as its piece there, and the interview's camera still runs on beneath the phone's picture.
        phoneBroll(u"broll-phone-heard-over-lavalier-25.fcpxml"_s),
    };
};

TAVLIN_TEST(DevCloudTimelineExportPictureTest)

} // namespace dev_cloud_timeline_export_test

#include "DevCloudTimelineExportPictureTest.moc"
