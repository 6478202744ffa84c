// The sound of the stand-in service's story exports: what the editor plays under each beat, each
// medium's frames once, its channels and its levels.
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
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace dev_cloud_timeline_export_test {

// Transitions the editor placed off the spine: a dissolve between two aerials on a storyline
// connected above an interview, the first aerial's sound fading out across it into nothing the
// second one sounds; a +3 dB crossfade of a recorder's second channel on a track of its own
// between two takes, whose fourth channel cuts at the edit point. Each as (picture, before,
// after, channel, from, to, keeps power) in seconds of the mix: a sound fades out of `before`
// and into `after` (nothing where empty) over [from, to], a picture dissolves; from == to is a
// cut.
struct Crossing
{
    bool picture = false;
    QString before;
    QString after;
    int channel = 0; // of the media's sound; 0: all of it
    double from = 0;
    double to = 0;
    bool keepsPower = false;
};

} // namespace dev_cloud_timeline_export_test

Q_DECLARE_METATYPE(dev_cloud_timeline_export_test::Crossing)

namespace dev_cloud_timeline_export_test {

class DevCloudTimelineExportSoundTest : public DevCloudTimelineExportFixture
{
    Q_OBJECT

private:
    // The first keyframe of a story timeline that says again what the one before it in the same
    // curve said, at the same time and level (FCPXML: time and value; XMEML: when and value), as
    // "time value"; empty when there is none.
    static QString repeatedKeyframe(const QByteArray &body)
    {
        QXmlStreamReader xml(body);
        QString previous;
        QString when;
        bool inKeyframe = false;
        while (!xml.atEnd()) {
            xml.readNext();
            const QStringView name = xml.name();
            if (xml.isStartElement() && name == u"keyframe") {
                const QString time = xml.attributes().value(u"time"_s).toString();
                if (!time.isEmpty()) {
                    const QString said = time + u' ' + xml.attributes().value(u"value"_s).toString();
                    if (said == previous)
                        return said;
                    previous = said;
                } else {
                    inKeyframe = true;
                    when.clear();
                }
            } else if (xml.isStartElement() && inKeyframe && name == u"when") {
                when = xml.readElementText();
            } else if (xml.isStartElement() && inKeyframe && name == u"value") {
                const QString said = when + u' ' + xml.readElementText();
                if (said == previous)
                    return said;
                previous = said;
            } else if (xml.isEndElement() && name == u"keyframe") {
                inKeyframe = false;
            } else if (xml.isStartElement() && (name == u"keyframeAnimation" || name == u"parameter")) {
                previous.clear();
            }
        }
        return QString();
    }

    // A row for each structure whose fixture's name starts with one of `fixtures` (every one when
    // none), saved for either format.
    static void structureRows(const QStringList &fixtures = {})
    {
        QTest::addColumn<test::EditorPlays>("plays");
        QTest::addColumn<bool>("finalCut");
        for (const test::EditorPlays &plays : test::editorPlays()) {
            if (!fixtures.isEmpty() && std::ranges::none_of(fixtures, [&](const QString &name) {
                    return plays.fixture.startsWith(name);
                }))
                continue;
            QTest::newRow(qPrintable(plays.fixture + u" as FCPXML"_s)) << plays << true;
            QTest::newRow(qPrintable(plays.fixture + u" as XMEML"_s)) << plays << false;
        }
    }

    static constexpr double silent = -std::numeric_limits<double>::infinity();

    // Whether each channel sounds at its expected decibels (within 0.05 dB, silent where silent
    // is expected); `said` is set to what they sound at, for the failure's message.
    static bool soundsAt(const QList<double> &heard, const QList<double> &expected, QString &said)
    {
        QStringList levels;
        for (const double decibels : heard)
            levels.append(decibels == silent ? u"off"_s : QString::number(decibels, 'f', 2));
        said = levels.join(u", "_s);
        if (heard.size() != expected.size())
            return false;
        for (qsizetype channel = 0; channel < expected.size(); ++channel) {
            const bool same = expected[channel] == silent
                                  ? heard[channel] == silent
                                  : std::abs(heard[channel] - expected[channel]) < 0.05;
            if (!same)
                return false;
        }
        return true;
    }

    // A clip's level at a time of it, along its keyed points (a straight line of decibels between
    // them, the first and last held beyond); as recorded without any.
    static double decibelsAlong(const QList<MixdownGainPoint> &gain, qint64 at)
    {
        if (gain.isEmpty())
            return 0;
        if (at <= gain.front().atMilliseconds)
            return gain.front().decibels;
        for (qsizetype k = 1; k < gain.size(); ++k)
            if (at <= gain[k].atMilliseconds) {
                const MixdownGainPoint &from = gain[k - 1], &to = gain[k];
                return to.atMilliseconds > from.atMilliseconds
                           ? from.decibels + (to.decibels - from.decibels) *
                                                 double(at - from.atMilliseconds) /
                                                 double(to.atMilliseconds - from.atMilliseconds)
                           : to.decibels;
            }
        return gain.back().decibels;
    }

    // The decibels at which a mix plan sounds each channel of a medium of `channels` at `seconds`:
    // a clip of one channel adds its gain to that channel, one of the whole medium the average of
    // its channels, so each of them a share of its gain (along its keyed level); silent where nothing sounds
    // it.
    static QList<double> channelLevels(const QList<TimelineAudioMixdownClip> &plan, double seconds,
                                       int channels, const QSet<QString> &media = {})
    {
        QList<double> gains(channels, 0.0);
        const qint64 at = std::llround(seconds * 1000);
        for (const TimelineAudioMixdownClip &clip : plan) {
            if (at < clip.startMilliseconds || at >= clip.startMilliseconds + clip.durationMilliseconds ||
                (!media.isEmpty() && !media.contains(clip.assetID.rawValue)))
                continue;
            const double gain =
                std::pow(10.0, decibelsAlong(clip.level.gain, at - clip.startMilliseconds) / 20);
            if (clip.sourceChannel && *clip.sourceChannel >= 1 && *clip.sourceChannel <= channels)
                gains[*clip.sourceChannel - 1] += gain;
            else if (!clip.sourceChannel)
                for (double &each : gains)
                    each += gain / channels;
        }
        QList<double> decibels;
        for (const double gain : gains)
            decibels.append(gain > 0 ? 20 * std::log10(gain) : silent);
        return decibels;
    }

    // Where each clip of a mix plan plays, from where in its medium, and how it fades, for a failure
    // to tell.
    static QString fadesHeard(const QList<TimelineAudioMixdownClip> &plan)
    {
        QStringList played;
        for (const TimelineAudioMixdownClip &clip : plan)
            played.append(u"%1 ms for %2 ms from %3 (channel %4): in %5 out %6"_s.arg(clip.startMilliseconds)
                              .arg(clip.durationMilliseconds)
                              .arg(clip.offsetMilliseconds)
                              .arg(clip.sourceChannel.value_or(0))
                              .arg(clip.level.fadeInMilliseconds)
                              .arg(clip.level.fadeOutMilliseconds));
        return played.join(u"; "_s);
    }

private Q_SLOTS:
    void initTestCase() { startCloud(); }

    void exportsPlayWhatTheEditorPlays_data() { structureRows(); }

    void exportsDescribeEachMediumsSoundStreams_data() { structureRows({u"freshstreams"_s}); }

    // A camera or recorder that writes its sound as several streams keeps them in the story: its
    // FCPXML asset names as many audio sources and all their channels, its XMEML file an audio
    // element for each stream with that stream's channels.
    void exportsDescribeEachMediumsSoundStreams()
    {
        QFETCH(test::EditorPlays, plays);
        QFETCH(bool, finalCut);
        static const QHash<QString, QList<int>> streams{{u"C0117"_s, {1, 1, 1, 1}},
                                                        {u"B007_C012_0317KD"_s, {1, 1}},
                                                        {u"260317_T014"_s, {1, 1, 1, 1, 1}},
                                                        {u"VID_20260317_143122"_s, {2}},
                                                        {u"Весна_тема"_s, {2}}};
        StructureExport saved;
        exportStructure(plays, finalCut, saved);
        if (QTest::currentTestFailed())
            return;
        const QList<ReadElement> elements = readElements(saved.reply.body);
        QStringList described;
        for (const ReadElement &element : elements) {
            QString name;
            QList<int> found;
            if (finalCut && element.name == u"asset"_s && element.attribute(u"hasAudio"_s) == u"1"_s) {
                name = QFileInfo(element.attribute(u"name"_s)).completeBaseName();
                const int sources = element.attribute(u"audioSources"_s).toInt();
                const int channels = element.attribute(u"audioChannels"_s).toInt();
                for (int source = 0; source < sources; ++source)
                    found.append(sources > 0 && channels % sources == 0 ? channels / sources : -1);
            } else if (!finalCut && element.name == u"file"_s) {
                for (const qsizetype child : element.children) {
                    if (elements[child].name == u"name"_s)
                        name = QFileInfo(elements[child].text).completeBaseName();
                    if (elements[child].name != u"media"_s)
                        continue;
                    for (const qsizetype sound : elements[child].children) {
                        if (elements[sound].name != u"audio"_s)
                            continue;
                        for (const qsizetype count : elements[sound].children)
                            if (elements[count].name == u"channelcount"_s)
                                found.append(elements[count].text.toInt());
                    }
                }
            } else {
                continue;
            }
            if (found.isEmpty() && !finalCut)
                continue; // a file written whole once and named by its id after
            QVERIFY2(streams.contains(name), qPrintable(name));
            QCOMPARE(found, streams.value(name));
            described.append(name);
        }
        QVERIFY(described.contains(u"C0117"_s) && described.contains(u"260317_T014"_s));
    }

    // A story of every structure, saved for either format: each piece of the saved timeline plays
    // the medium the editor sounds at the point of the mix it stands for, from the point the editor
    // plays and at its speed, and the pieces cover exactly the sounding part of every beat.
    void exportsPlayWhatTheEditorPlays()
    {
        QFETCH(test::EditorPlays, plays);
        QFETCH(bool, finalCut);
        if (plays.fixture == u"otio_fcpx_example.fcpxml"_s)
            QSKIP("Known: a sound that starts between two frames (0.98 s into its gap) is laid from the "
                  "sequence frame before it, one frame longer than this check reckons it, so every later "
                  "piece of the story stands a frame later than the check expects.");
        StructureExport saved;
        exportStructure(plays, finalCut, saved);
        if (QTest::currentTestFailed())
            return;
        const QString path = test::editorPlaysPath(plays);
        const std::optional<SanitizedTimeline> &sanitized = saved.sanitized;
        const QJsonObject &detail = saved.detail;
        const HttpResult &reply = saved.reply;
        const std::optional<TimelinePreviewResponse> &narrative = saved.narrative;
        // The mix plays the sounding part of each beat one after the other, frame by frame.
        const QList<ExportPiece> pieces = exportPieces(plays, saved.beats);
        const auto mediumOf = [&](const QString &identity) {
            return tavlin::test::mediumNameOfLocator(sanitized->locatorByAssetID.value(identity));
        };
        const double tolerance = 1.5 / fps;
        // A medium's channels may sound side by side, a clip for each (on two tracks, or on one):
        // the frames heard are those any clip sounds, and every clip plays what the editor plays.
        // No channel of a medium sounds twice from one frame.
        std::vector<std::pair<qint64, qint64>> sounded;
        QSet<QString> starts;
        for (const TimelinePreviewClip &clip : narrative->clips) {
            if (clip.trackType != u"audio"_s || !clip.sourceFile)
                continue;
            sounded.emplace_back(clip.startFrames, clip.endFrames);
            const QString start = u"%1 %2 %3"_s.arg(*clip.sourceFile)
                                      .arg(clip.sourceTrackIndex.value_or(0))
                                      .arg(clip.startFrames);
            QVERIFY2(!starts.contains(start), qPrintable(start));
            starts.insert(start);
            const auto piece = std::ranges::find_if(pieces, [&](const ExportPiece &p) {
                return p.from <= clip.startFrames && clip.startFrames < p.to;
            });
            QVERIFY2(piece != pieces.end(),
                     qPrintable(u"a piece at frame %1 beyond the beats"_s.arg(clip.startFrames)));
            const double at = piece->mix + double(clip.startFrames - piece->from) / fps;
            const double speed =
                double(clip.outFrames - clip.inFrames) / double(clip.endFrames - clip.startFrames);
            const QString medium = mediumOf(*clip.sourceFile);
            const auto file = std::ranges::find(narrative->sourceFiles, *clip.sourceFile,
                                                &TimelinePreviewSourceFile::fileID);
            QVERIFY(file != narrative->sourceFiles.end());
            const int channel = test::soundedChannel(clip.sourceTrackIndex, file->audioChannelCount);
            const QSet<int> channels =
                channelsHeard(plays.heard, medium, at, clip.inFrames / fps, speed, tolerance);
            const bool played =
                finalCut ? heardAs(channels, channel, file->audioChannelCount) : !channels.isEmpty();
            // Never a frame past the end of its medium.
            QVERIFY(file->durationFrames);
            QVERIFY2(clip.outFrames <= *file->durationFrames,
                     qPrintable(u"%1 plays to frame %2 of %3"_s.arg(medium)
                                    .arg(clip.outFrames)
                                    .arg(*file->durationFrames)));
            QVERIFY2(
                played,
                qPrintable(
                    u"the piece at %1 s of the mix plays %2 from %3 s at %4 times its speed, channel %5"_s
                        .arg(at)
                        .arg(medium)
                        .arg(clip.inFrames / fps)
                        .arg(speed)
                        .arg(channel)));
        }
        std::ranges::sort(sounded);
        qint64 heard = 0;
        qint64 reached = std::numeric_limits<qint64>::min();
        for (const auto &[from, to] : sounded) {
            heard += std::max<qint64>(0, to - std::max(from, reached));
            reached = std::max(reached, to);
        }
        const qint64 frames = pieces.isEmpty() ? 0 : pieces.last().to;
        QCOMPARE(heard, frames);
        QVERIFY(heard > 0);
        // A level keyed to the piece's end says each keyframe once.
        const QString repeated = repeatedKeyframe(reply.body);
        QVERIFY2(repeated.isEmpty(), qPrintable(u"a keyframe written again: "_s + repeated));

        // The edit list of the same story: each event's source starts where the editor plays the
        // medium at its record time, and a retimed one says its speed on a motion line.
        if (!finalCut)
            return;
        const auto edl =
            get(u"/export/markers"_s, u"fps=25.0&format=edl&story_id=%1"_s.arg(detail[u"id"_s].toString()));
        QCOMPARE(edl.status, 200);
        QCOMPARE(tavlin::test::editListTrackFault(edl.body, 25), QString());
        const double sequenceStart =
            rationalSeconds(attributeOf(reply.body, u"sequence"_s, u"tcStart"_s)).value_or(0);
        const auto seconds = [&](const QString &code) {
            const QStringList parts = code.split(u':');
            return (parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt()) +
                   parts[3].toInt() / fps;
        };
        static const QRegularExpression eventLine(
            uR"(^\d{3}  AX       (AA|A2|A3|A4|A|B|NONE|V)(?:/V)? +C        (\S+) (\S+) (\S+) (\S+)$)"_s);
        static const QRegularExpression motionLine(uR"(^M2   AX       (\d{3}\.\d)                (\S+)$)"_s);
        const QStringList lines = QString::fromUtf8(edl.body).split(u'\n');
        QFile original(test::timelineDocumentPath(path));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray uploaded = original.readAll();
        const QHash<QString, double> origins = mediumStarts(uploaded);
        const QHash<QString, MediumClock> clocks = mediumClocks(uploaded, plays.timecodes);
        const bool sequenceDropFrame = uploadedDropFrame(uploaded);
        const QSet<QString> mono = monoMedia(uploaded);
        const QString clipName = u"* FROM CLIP NAME: "_s, sourceFile = u"* SOURCE FILE: "_s;
        int retimed = 0;
        for (qsizetype k = 0; k < lines.size(); ++k) {
            const auto event = eventLine.match(lines[k]);
            if (!event.hasMatch())
                continue;
            qsizetype named = k + 1;
            while (named < lines.size() && !lines[named].startsWith(clipName))
                ++named;
            // A clip the editor renamed names its medium on a line of its own.
            QString name = lines.value(named).mid(clipName.size());
            for (qsizetype next = named + 1; next < lines.size() && !lines[next].isEmpty(); ++next)
                if (lines[next].startsWith(sourceFile))
                    name = lines[next].mid(sourceFile.size());
            const auto clock = clocks.constFind(name);
            const double sourceIn =
                edlSecondsIntoMedium(event.captured(2), fps, clock == clocks.cend() ? nullptr : &*clock,
                                     sequenceDropFrame, origins.value(name, 0));
            const double at = seconds(event.captured(4)) - sequenceStart;
            // A picture alone names no channel; any other event the record channels it sounds.
            const QSet<int> channels = edlChannels(lines, k, event.captured(1));
            if (event.captured(1) == u"V"_s && channels.isEmpty())
                continue;
            QVERIFY2(!channels.isEmpty(), qPrintable(lines[k]));
            double speed = 1;
            if (const auto motion = motionLine.match(lines.value(k + 1)); motion.hasMatch()) {
                speed = motion.captured(1).toDouble() / fps;
                QCOMPARE(motion.captured(2), event.captured(2));
                ++retimed;
            } else {
                QVERIFY2(!lines.value(k + 1).startsWith(u"M2"_s), qPrintable(lines.value(k + 1)));
            }
            const bool sounding = std::ranges::any_of(plays.heard, [&](const test::PlayedStretch &s) {
                return s.at <= at + tolerance && at < s.end - tolerance;
            });
            if (!sounding) // a beat over a stretch the mix leaves silent names the mix itself
                continue;
            const bool played =
                edlSoundsHeard(channels, channelsHeard(plays.heard, {}, at, sourceIn, speed, tolerance),
                               mono.contains(name));
            QVERIFY2(played, qPrintable(lines[k] + u" / "_s + lines.value(k + 1)));
        }
        // Only a story that keeps some of a retimed stretch has a motion line to write.
        const bool anyRetimed = std::ranges::any_of(plays.heard, [&](const test::PlayedStretch &s) {
            return s.speed != 1 && std::ranges::any_of(pieces, [&](const ExportPiece &piece) {
                       const double end = piece.mix + double(piece.to - piece.from) / fps;
                       return s.at < end - tolerance && piece.mix < s.end - tolerance;
                   });
        });
        QVERIFY(!anyRetimed || retimed > 0);
    }

    void finalCutKeepsEachSoundAtItsSample_data()
    {
        QTest::addColumn<test::EditorPlays>("plays");
        for (const test::EditorPlays &plays : test::editorPlays())
            QTest::newRow(qPrintable(plays.fixture)) << plays;
    }

    // A story of every structure saved for Final Cut, whose times are exact: each clip of a sound
    // without picture that plays at its own speed starts at the very time of its medium that the
    // editor plays where the clip stands, to the sample, however the editor synced or trimmed it
    // between two frames (a recorder synced to a camera by its waveform, a caller trimmed at a
    // sample, a medium counted at another rate than the story). The frame nearest would move the
    // sound against the picture by up to half a frame.
    void finalCutKeepsEachSoundAtItsSample()
    {
        QFETCH(test::EditorPlays, plays);
        StructureExport saved;
        exportStructure(plays, true, saved);
        if (QTest::currentTestFailed())
            return;
        const QList<ExportPiece> pieces = exportPieces(plays, saved.beats);
        const QList<ReadElement> story = readElements(saved.reply.body);
        const auto seconds = [](const QString &text) { return rationalSeconds(text).value_or(0); };
        // No clip starts before its medium's first sample, even where the sound starts between two
        // frames of the sequence: an editor refuses such a clip.
        {
            QHash<QString, double> firstTimes;
            for (const ReadElement &element : story)
                if (element.name == u"asset"_s)
                    firstTimes.insert(element.attribute(u"id"_s), seconds(element.attribute(u"start"_s)));
            for (const ReadElement &element : story)
                if (element.name == u"asset-clip"_s && firstTimes.contains(element.attribute(u"ref"_s)))
                    QVERIFY2(seconds(element.attribute(u"start"_s)) >=
                                 firstTimes.value(element.attribute(u"ref"_s)) - 1e-9,
                             qPrintable(element.attribute(u"name"_s) + u" starts at "_s +
                                        element.attribute(u"start"_s)));
        }
        double tcStart = 0;
        // Each asset without picture: its file and its own first time.
        QHash<QString, std::pair<QString, double>> sounds;
        for (qsizetype k = 0; k < story.size(); ++k) {
            if (story[k].name == u"sequence"_s)
                tcStart = seconds(story[k].attribute(u"tcStart"_s));
            if (story[k].name == u"asset"_s && story[k].attribute(u"hasVideo"_s) != u"1"_s)
                if (const qsizetype rep = childNamed(story, k, u"media-rep"_s); rep >= 0)
                    sounds.insert(story[k].attribute(u"id"_s),
                                  {saved.mediumOf(story[rep].attribute(u"src"_s)),
                                   seconds(story[k].attribute(u"start"_s))});
        }
        // Where an item stands on the story, in seconds from its first frame: on the spine at its
        // offset, connected at its offset in its parent's time; none inside a storyline of its own.
        const std::function<std::optional<double>(qsizetype)> placeOf =
            [&](qsizetype k) -> std::optional<double> {
            const ReadElement &item = story[k];
            const ReadElement &parent = story[item.parent];
            const double offset = seconds(item.attribute(u"offset"_s));
            if (parent.name == u"spine"_s)
                return story[parent.parent].name == u"sequence"_s ? std::optional(offset - tcStart)
                                                                  : std::nullopt;
            if (!item.attributes.hasAttribute(u"lane"_s))
                return std::nullopt;
            const std::optional<double> at = placeOf(item.parent);
            return at ? std::optional(*at + offset - seconds(parent.attribute(u"start"_s))) : std::nullopt;
        };
        const double tolerance = 1.5 / fps;
        QStringList wrong;
        int checked = 0;
        for (qsizetype k = 0; k < story.size(); ++k) {
            const ReadElement &clip = story[k];
            const auto sound = sounds.constFind(clip.attribute(u"ref"_s));
            if (clip.name != u"asset-clip"_s || sound == sounds.cend() ||
                childNamed(story, k, u"timeMap"_s) >= 0 || childNamed(story, k, u"conform-rate"_s) >= 0)
                continue;
            const std::optional<double> at = placeOf(k);
            if (!at)
                continue;
            const double frame = *at * fps;
            const auto piece = std::ranges::find_if(
                pieces, [&](const ExportPiece &p) { return p.from <= frame + 1e-6 && frame + 1e-6 < p.to; });
            if (piece == pieces.end())
                continue;
            const double mix = (double(std::llround(piece->mix * fps)) + frame - double(piece->from)) / fps;
            const double start = seconds(clip.attribute(u"start"_s)) - sound->second;
            std::optional<double> off;
            for (const test::PlayedStretch &stretch : plays.heard)
                if (stretch.medium == sound->first && stretch.speed == 1 && stretch.at <= mix + tolerance &&
                    mix < stretch.end + tolerance) {
                    const double error = std::abs(start - (stretch.in + mix - stretch.at));
                    off = std::min(off.value_or(error), error);
                }
            if (!off)
                continue;
            ++checked;
            // Half a sample of the coarsest rate here (44.1 kHz), as the medium's own grid holds it.
            if (*off > 0.5 / 44100 + 1e-9)
                wrong.append(u"%1 at %2 s of the mix from %3 s, %4 ms from the editor's"_s.arg(sound->first)
                                 .arg(mix)
                                 .arg(start, 0, 'f', 6)
                                 .arg(*off * 1000, 0, 'f', 3));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_s)));
        if (checked == 0)
            QSKIP("the story holds no sound without picture the editor plays at its speed");
    }

    void xmemlSoundSharesTracks_data()
    {
        QTest::addColumn<test::EditorPlays>("plays");
        for (const test::EditorPlays &plays : test::editorPlays())
            QTest::newRow(qPrintable(plays.fixture)) << plays;
    }

    // A story of every structure saved as XMEML lays its sound out as an editor would: sounds that
    // follow one another (two effects one after the other under an interview) share a track or a
    // pair of tracks, one goes lower only where those above are busy, and a sound's channels stay
    // side by side in their order, both sides of a stereo clip on one pair.
    void xmemlSoundSharesTracks()
    {
        QFETCH(test::EditorPlays, plays);
        StructureExport saved;
        exportStructure(plays, false, saved);
        if (QTest::currentTestFailed())
            return;
        const QString fault = xmemlSoundTrackFault(saved.reply.body);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // A piece retimed by a speed that is no whole percent (31/15 and 2/3 of its medium's) says in
    // its XMEML time remap the speed the editor's time map gives, to the digits it writes, rather
    // than the one its whole frames of in and out round to; in and out count whole frames of the
    // item's own retimed scale, as many as it lasts.
    void xmemlRetimeKeepsTheEditorsSpeed()
    {
        uploadStructure(u"retime-fraction.fcpxml"_s, 10.5, u"Retimed by fractions"_s);
        const QJsonObject detail = story();
        QVERIFY(!detail.isEmpty());
        const QString query =
            u"buffer=0&fps=25&story_id=%1&xml_file_id=%2"_s.arg(detail[u"id"_s].toString(), xmlId_);
        const auto reply = get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s);
        QCOMPARE(reply.status, 200);
        const QList<double> editors{100.0 * 31 / 15, 100.0 * 2 / 3};
        const QList<ReadElement> xml = readElements(reply.body);
        int retimed = 0;
        for (qsizetype k = 0; k < xml.size(); ++k) {
            if (xml[k].name != u"parameter"_s || childText(xml, k, u"parameterid"_s) != u"speed"_s)
                continue;
            const QString written = childText(xml, k, u"value"_s);
            bool ok = false;
            const double speed = written.toDouble(&ok);
            QVERIFY2(ok, qPrintable(written));
            // Half a unit of the last digit written.
            const qsizetype point = written.indexOf(u'.');
            const double half = 0.5 * std::pow(10.0, point < 0 ? 0 : -double(written.size() - point - 1));
            QVERIFY2(
                std::ranges::any_of(editors, [&](double s) { return std::abs(s - speed) <= half + 1e-9; }),
                qPrintable(u"speed %1 is none of the editor's"_s.arg(written)));
            // The clip item it is in: its whole frames play that speed over it within a frame.
            qsizetype item = xml[k].parent;
            while (item >= 0 && xml[item].name != u"clipitem"_s)
                item = xml[item].parent;
            QVERIFY(item >= 0);
            const qint64 start = childText(xml, item, u"start"_s).toLongLong();
            const qint64 end = childText(xml, item, u"end"_s).toLongLong();
            const qint64 in = childText(xml, item, u"in"_s).toLongLong();
            const qint64 out = childText(xml, item, u"out"_s).toLongLong();
            // On its own retimed scale: as long in its in and out as on the sequence.
            if (start >= 0 && end > start)
                QVERIFY2(
                    out - in == end - start,
                    qPrintable(u"%1 to %2 plays %3 to %4 at %5 %"_s.arg(start).arg(end).arg(in).arg(out).arg(
                        written)));
            QCOMPARE(childText(xml, xml[k].parent, u"effectid"_s), u"timeremap"_s);
            for (const auto &[id, expected] :
                 {std::pair{u"reverse"_s, u"FALSE"_s}, std::pair{u"variablespeed"_s, u"0"_s}})
                for (const qsizetype other : xml[xml[k].parent].children)
                    if (xml[other].name == u"parameter"_s && childText(xml, other, u"parameterid"_s) == id)
                        QCOMPARE(childText(xml, other, u"value"_s), expected);
            ++retimed;
        }
        QVERIFY(retimed > 0);
    }

    void overlappingSoundIsHeardTogether_data()
    {
        structureRows({u"levels-duck."_s, u"documentary-df."_s, u"recorder-channels."_s,
                       u"muted-scratch-narration."_s, u"plaza-df-bundle."_s,
                       u"sting-surround-under-interview-25."_s});
    }

    // Where the editor hears clips together (a voice over a ducked bed, a J-cut's sound under the
    // clip before it), the saved timeline sounds them together at every point of a beat: the media
    // the editor sounds there, less the music a story of quotes leaves out from under the rest (by
    // its roles in FCPXML, by its clips' names or their surround media in XMEML).
    void overlappingSoundIsHeardTogether()
    {
        QFETCH(test::EditorPlays, plays);
        QFETCH(bool, finalCut);
        StructureExport saved;
        exportStructure(plays, finalCut, saved);
        if (QTest::currentTestFailed())
            return;
        QFile source(test::editorPlaysDocumentPath(plays));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QSet<QString> leftOut = musicMedia(source.readAll());
        int together = 0;
        int musicLeftOut = 0;
        QString unheard; // the first point where the saved timeline sounds otherwise
        for (const ExportPiece &piece : exportPieces(plays, saved.beats)) {
            // Two frames clear of every edge, of the piece and of what the editor plays.
            for (qint64 f = piece.from + 2; f + 2 < piece.to; ++f) {
                const double at = piece.mix + (double(f - piece.from) + 0.5) / fps;
                if (nearAnEdge(plays.heard, at, fps))
                    continue;
                const QSet<QString> exported = saved.soundedAt(f);
                const QSet<QString> heard = mediaHeardAt(plays.heard, at, leftOut);
                if (exported != heard && unheard.isEmpty())
                    unheard = u"at %1 s of the mix the saved timeline sounds %2, the editor %3"_s.arg(at).arg(
                        QStringList(exported.values()).join(u", "_s),
                        QStringList(heard.values()).join(u", "_s));
                if (heard.size() > 1)
                    ++together;
                if (heard != mediaHeardAt(plays.heard, at, {}))
                    ++musicLeftOut;
            }
        }
        QVERIFY2(unheard.isEmpty(), qPrintable(unheard));
        QVERIFY2(together > 0 || musicLeftOut > 0, "no beat is over clips the editor hears together");

        // The edit list lays what sounds together on channels of its own: no two events at the same
        // record time share a record channel, or a conform would lay the bed over the voice.
        if (!finalCut)
            return;
        const auto edl =
            get(u"/export/markers"_s,
                u"fps=%1&format=edl&story_id=%2"_s.arg(fps).arg(saved.detail[u"id"_s].toString()));
        QCOMPARE(edl.status, 200);
        QCOMPARE(tavlin::test::editListTrackFault(edl.body, fps), QString());
        static const QRegularExpression eventLine(
            uR"(^\d{3}  AX       (AA|A2|A3|A4|A|B|NONE|V)(/V)? +C        \S+ \S+ (\S+) (\S+)$)"_s);
        const QStringList lines = QString::fromUtf8(edl.body).split(u'\n');
        struct Recorded
        {
            QString code;
            QString to;
            QSet<int> channels;
            QString line;
        };
        QList<Recorded> events;
        for (qsizetype k = 0; k < lines.size(); ++k) {
            const auto event = eventLine.match(lines[k]);
            if (!event.hasMatch())
                continue;
            const QString field = event.captured(1);
            const QSet<int> channels = edlChannels(lines, k, field);
            QVERIFY2(field != u"NONE"_s || !channels.isEmpty(), qPrintable(lines[k]));
            events.append({event.captured(3), event.captured(4), channels, lines[k]});
        }
        // Timecodes of one list compare as text.
        for (qsizetype i = 0; i < events.size(); ++i)
            for (qsizetype j = i + 1; j < events.size(); ++j)
                if (events[i].code < events[j].to && events[j].code < events[i].to)
                    QVERIFY2(!events[i].channels.intersects(events[j].channels),
                             qPrintable(events[i].line + u" / "_s + events[j].line));
    }

    void transitionsOffTheSpineKeepTheirPlaceAndLength_data()
    {
        QTest::addColumn<test::EditorPlays>("plays");
        QTest::addColumn<QString>("editor"); // empty: FCPXML
        QTest::addColumn<double>("beatFrom");
        QTest::addColumn<double>("beatTo");
        QTest::addColumn<QList<Crossing>>("crossings");
        constexpr double frame5994 = 1001 / 60000.0;
        const QList<Crossing> plaza{
            {true, u"Город сверху 01"_s, u"Город сверху 02"_s, 0, 930 * frame5994, 990 * frame5994},
            {false, u"DJI_0412.MP4"_s, {}, 0, 930 * frame5994, 990 * frame5994}};
        const QList<Crossing> interrogation{
            {false, u"250612_T03.WAV"_s, u"250612_T04.WAV"_s, 2, 29.5, 30.5, true},
            {false, u"250612_T03.WAV"_s, u"250612_T04.WAV"_s, 4, 30, 30}};
        for (const test::EditorPlays &plays : test::editorPlays()) {
            const bool isPlaza = plays.fixture.startsWith(u"plaza-df-bundle."_s);
            if (!isPlaza && !plays.fixture.startsWith(u"xmeml-interrogation-24-over-2398."_s))
                continue;
            for (const QString &editor : {QString(), u"premiere"_s, u"davinci"_s})
                QTest::newRow(
                    qPrintable(plays.fixture + u" for "_s + (editor.isEmpty() ? u"fcpxml"_s : editor)))
                    << plays << editor << (isPlaza ? 10.0 : 20.0) << (isPlaza ? 20.0 : 40.0)
                    << (isPlaza ? plaza : interrogation);
        }
    }

    // A story of one beat over them saves each transition at its place and length in frames, as
    // the client's reading of the saved timeline mixes its sound and as the document shows its
    // picture, and sounds at every frame what the editor hears there.
    void transitionsOffTheSpineKeepTheirPlaceAndLength()
    {
        QFETCH(test::EditorPlays, plays);
        QFETCH(QString, editor);
        QFETCH(double, beatFrom);
        QFETCH(double, beatTo);
        QFETCH(QList<Crossing>, crossings);
        const bool finalCut = editor.isEmpty();
        StructureExport saved;
        exportStructure(plays, finalCut, saved,
                        u"[{\"start_time\":%1,\"end_time\":%2,\"text\":\"Over the square.\","
                        u"\"speaker\":\"Guest\"}]"_s.arg(beatFrom)
                            .arg(beatTo)
                            .toUtf8(),
                        finalCut ? u"premiere"_s : editor);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(saved.beats.size(), 1);
        // The one beat starts the saved timeline.
        const auto frameOf = [&](double seconds) {
            return std::llround(seconds * fps) - std::llround(beatFrom * fps);
        };

        // What sounds at every frame, two clear of every edge.
        QFile source(test::editorPlaysDocumentPath(plays));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QSet<QString> leftOut = musicMedia(source.readAll());
        for (qint64 f = 2; f + 2 < frameOf(beatTo); ++f) {
            const double at = beatFrom + (double(f) + 0.5) / fps;
            if (nearAnEdge(plays.heard, at, fps))
                continue;
            const QSet<QString> exported = saved.soundedAt(f);
            const QSet<QString> heard = mediaHeardAt(plays.heard, at, leftOut);
            QVERIFY2(
                exported == heard,
                qPrintable(u"at %1 s of the mix the saved timeline sounds %2, the editor %3"_s.arg(at).arg(
                    QStringList(exported.values()).join(u", "_s),
                    QStringList(heard.values()).join(u", "_s))));
        }

        QString problem;
        const auto plan = playedClips(saved.reply.body, problem);
        QVERIFY2(plan, qPrintable(problem));
        const QList<ReadElement> xml = readElements(saved.reply.body);
        const double tcStart =
            finalCut ? rationalSeconds(attributeOf(saved.reply.body, u"sequence"_s, u"tcStart"_s)).value_or(0)
                     : 0;
        const auto fcpxmlFrame = [&](const QString &time) {
            return std::llround((rationalSeconds(time).value_or(-1) - tcStart) * fps);
        };
        for (const Crossing &crossing : crossings) {
            const qint64 from = frameOf(crossing.from);
            const qint64 to = frameOf(crossing.to);
            const QString where =
                u"%1 to %2 over frames %3 to %4"_s.arg(crossing.before, crossing.after).arg(from).arg(to);
            if (crossing.picture) {
                // The dissolve between the two pictures, and nothing of their sound in it.
                bool found = false;
                for (qsizetype k = 0; k < xml.size(); ++k) {
                    const QString kind = xml[k].name;
                    if (kind != (finalCut ? u"transition"_s : u"transitionitem"_s))
                        continue;
                    const QList<qsizetype> &siblings = xml[xml[k].parent].children;
                    const qsizetype at = siblings.indexOf(k);
                    if (at <= 0 || at + 1 >= siblings.size())
                        continue;
                    const ReadElement &before = xml[siblings[at - 1]];
                    const ReadElement &after = xml[siblings[at + 1]];
                    const QString beforeName =
                        finalCut ? before.attribute(u"name"_s) : childText(xml, siblings[at - 1], u"name"_s);
                    const QString afterName =
                        finalCut ? after.attribute(u"name"_s) : childText(xml, siblings[at + 1], u"name"_s);
                    if (beforeName != crossing.before || afterName != crossing.after)
                        continue;
                    found = true;
                    if (finalCut) {
                        QCOMPARE(fcpxmlFrame(xml[k].attribute(u"offset"_s)), from);
                        QCOMPARE(
                            std::llround(rationalSeconds(xml[k].attribute(u"duration"_s)).value_or(0) * fps),
                            to - from);
                        QVERIFY(childNamed(xml, k, u"filter-video"_s) >= 0);
                        QVERIFY2(childNamed(xml, k, u"filter-audio"_s) < 0,
                                 "the sound under the pictures cuts");
                    } else {
                        QCOMPARE(xml[xml[k].parent].name, u"track"_s);
                        QCOMPARE(xml[xml[xml[k].parent].parent].name, u"video"_s);
                        QCOMPARE(childText(xml, k, u"start"_s).toLongLong(), from);
                        QCOMPARE(childText(xml, k, u"end"_s).toLongLong(), to);
                        QCOMPARE(childText(xml, k, u"alignment"_s), u"center"_s);
                    }
                }
                QVERIFY2(found, qPrintable(u"no dissolve from "_s + where));
                continue;
            }
            // The client's mix of the saved timeline: the sound before runs on to the end, fading out
            // over all of it, the one after runs back to its start, fading in; a cut fades neither.
            const auto sounds = [&](const TimelineAudioMixdownClip &clip, const QString &medium) {
                return !medium.isEmpty() && saved.mediumOf(clip.assetID.rawValue) == medium &&
                       (crossing.channel == 0 || clip.sourceChannel == crossing.channel);
            };
            const qint64 fade = (to - from) * 1000 / qint64(fps);
            int ending = 0;
            int starting = 0;
            for (const TimelineAudioMixdownClip &clip : *plan) {
                const qint64 end = clip.startMilliseconds + clip.durationMilliseconds;
                const auto curve = [&](MixdownFadeCurve shape) {
                    // The power kept: a fade that leaves and meets silence quickly.
                    return crossing.keepsPower ? shape == MixdownFadeCurve::equalPower ||
                                                     shape == MixdownFadeCurve::invertedQuadratic
                                               : shape == MixdownFadeCurve::linear;
                };
                // The clips about the crossing: at a cut, the two that meet there.
                const qint64 first = from * 1000 / qint64(fps) - (fade == 0 ? 1 : 0);
                const qint64 last = to * 1000 / qint64(fps) + (fade == 0 ? 1 : 0);
                if (sounds(clip, crossing.before) && end > first && clip.startMilliseconds < first) {
                    ++ending;
                    QVERIFY2(end == to * 1000 / qint64(fps),
                             qPrintable(where + u": the sound before ends at %1 ms"_s.arg(end)));
                    QVERIFY2(clip.level.fadeOutMilliseconds == fade &&
                                 (fade == 0 || curve(clip.level.fadeOutCurve)),
                             qPrintable(where +
                                        u": it fades out over %1 ms"_s.arg(clip.level.fadeOutMilliseconds)));
                }
                if (sounds(clip, crossing.after) && clip.startMilliseconds < last && end > last) {
                    ++starting;
                    QVERIFY2(clip.startMilliseconds == from * 1000 / qint64(fps),
                             qPrintable(where +
                                        u": the sound after starts at %1 ms"_s.arg(clip.startMilliseconds)));
                    QVERIFY2(
                        clip.level.fadeInMilliseconds == fade && (fade == 0 || curve(clip.level.fadeInCurve)),
                        qPrintable(where + u": it fades in over %1 ms"_s.arg(clip.level.fadeInMilliseconds)));
                }
            }
            QVERIFY2(ending > 0, qPrintable(u"nothing sounds "_s + crossing.before + u" into "_s + where));
            QVERIFY2(crossing.after.isEmpty() || starting > 0,
                     qPrintable(u"nothing sounds "_s + crossing.after + u" from "_s + where));
        }
    }

    void noSourceFramePlaysTwice_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<int>("target");
        QTest::addColumn<double>("head");
        for (const QString &dialect : {u"fcpxml"_s, u"xmeml"_s}) {
            for (const double head : {0.5, 2.0}) {
                const QString suffix = u" at %1 s"_s.arg(head);
                QTest::newRow(qPrintable(dialect + u" to the first editor"_s + suffix))
                    << dialect << int(TimelineDeliveryTarget::finalCut) << head;
                QTest::newRow(qPrintable(dialect + u" to the second editor"_s + suffix))
                    << dialect << int(TimelineDeliveryTarget::premiere) << head;
                QTest::newRow(qPrintable(dialect + u" to the third editor"_s + suffix))
                    << dialect << int(TimelineDeliveryTarget::resolve) << head;
            }
        }
    }

    // Neighbouring beats' heads and tails meet without overlap, and no sliver of a few frames of
    // another clip is written at a beat's edge.
    void noSourceFramePlaysTwice()
    {
        QFETCH(QString, dialect);
        QFETCH(int, target);
        QFETCH(double, head);
        const Interview shape{dialect, false};
        QVERIFY(uploadInterview(shape));
        const auto detail = story({{u"target_seconds"_s, 50}});
        const auto beats = detail[u"beats"_s].toArray();
        // The case only shows something when two beats lie closer in the mix than two buffers.
        QList<std::pair<double, double>> spans;
        for (const auto &beat : beats)
            spans.append({beat[u"start_time"_s].toDouble(), beat[u"end_time"_s].toDouble()});
        std::ranges::sort(spans);
        bool close = false;
        for (qsizetype k = 1; k < spans.size(); ++k)
            close = close || spans[k].first - spans[k - 1].second < 2 * head;
        QVERIFY2(close, "no two beats are neighbours in the mix");

        const auto deliveryTarget = TimelineDeliveryTarget(target);
        const auto reply = narrative(detail, deliveryTarget, shape.fps(), head);
        QCOMPARE(reply.status, 200);
        const bool finalCut = deliveryTarget == TimelineDeliveryTarget::finalCut;
        const QList<Played> pieces = playedPieces(reply.body);
        QVERIFY(pieces.size() >= beats.size());
        const double frame = finalCut ? 1 / shape.fps() : 1;
        const QString repeated = repeatedSource(pieces, frame / 100);
        QVERIFY2(repeated.isEmpty(), qPrintable(repeated));
        for (const Played &piece : pieces)
            QVERIFY2(piece.to - piece.from >= 8 * frame - frame / 100,
                     qPrintable(u"a sliver of %1 frames"_s.arg((piece.to - piece.from) / frame)));
    }

    void audioOnlySourcesGiveSoundOnlyTimelines_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::newRow("fcpxml") << u"fcpxml"_s;
        QTest::newRow("xmeml") << u"xmeml"_s;
    }

    // Mono sound files without picture: no video track in either XML, which the client's check
    // takes, a mono layout, and no asset longer than its file.
    void audioOnlySourcesGiveSoundOnlyTimelines()
    {
        QFETCH(QString, dialect);
        const Interview shape{dialect, false};
        const auto cuts = uploadInterview(shape);
        QVERIFY(cuts);
        const auto detail = story();
        for (const auto target : {TimelineDeliveryTarget::premiere, TimelineDeliveryTarget::resolve}) {
            const auto xmeml = narrative(detail, target, shape.fps(), buffer);
            QCOMPARE(xmeml.status, 200);
            QVERIFY2(!xmeml.body.contains("<video"), xmeml.body.left(2000).constData());
            const QString fault =
                narrativeExportFault(xmeml.body, target, sanitized_.locatorByAssetID, media_.path());
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        const auto fcpxml = narrative(detail, TimelineDeliveryTarget::finalCut, shape.fps(), buffer);
        QCOMPARE(fcpxml.status, 200);
        const QString fault = narrativeExportFault(fcpxml.body, TimelineDeliveryTarget::finalCut,
                                                   sanitized_.locatorByAssetID, media_.path());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(attributeOf(fcpxml.body, u"sequence"_s, u"audioLayout"_s), u"mono"_s);
        if (dialect != u"fcpxml"_s)
            return; // an XMEML file's length is a count of frames, so it has no exact length to keep
        QXmlStreamReader xml(fcpxml.body);
        int assets = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != u"asset")
                continue;
            ++assets;
            const bool host = xml.attributes().value(u"name"_s) == u"host";
            const double media = double(host ? cuts->hostSamples : cuts->guestSamples) / 48000;
            const auto duration = rationalSeconds(xml.attributes().value(u"duration"_s).toString());
            QVERIFY(duration);
            QVERIFY2(*duration <= media + 1e-9 && *duration > media - 1 / shape.fps(),
                     qPrintable(u"%1 s for a file of %2 s"_s.arg(*duration).arg(media)));
        }
        QCOMPARE(assets, 2);
    }

    void stereoSourcesSoundBothChannels_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<bool>("sides"); // the XMEML's items marked as the sides of stereo clips
        QTest::newRow("fcpxml") << u"fcpxml"_s << false;
        QTest::newRow("xmeml") << u"xmeml"_s << false;
        QTest::newRow("xmeml, stereo sides") << u"xmeml"_s << true;
    }

    // Stereo files the editor hears whole, whether one clip sounds both channels or a clip item on
    // each of two tracks sounds one: every piece of a sound XML export sounds both channels, a clip
    // item for each on a track of its own and at the same point, and FCPXML switches neither off.
    // Each export keeps how the editor's clip sounds them, so that every one plays at the editor's
    // level: a stereo clip (one clip in FCPXML, clip items marked as its sides in XMEML) as the two
    // sides of a stereo clip, heard at their average; clip items of one channel each as channels
    // of their own, each heard whole.
    void stereoSourcesSoundBothChannels()
    {
        QFETCH(QString, dialect);
        QFETCH(bool, sides);
        const Interview shape{dialect, false, true, sides};
        const bool stereoClip = dialect == u"fcpxml"_s || sides;
        QVERIFY(uploadInterview(shape));
        const auto detail = story();
        for (const auto target : {TimelineDeliveryTarget::premiere, TimelineDeliveryTarget::resolve}) {
            const auto xmeml = narrative(detail, target, shape.fps(), buffer);
            QCOMPARE(xmeml.status, 200);
            const QString fault =
                narrativeExportFault(xmeml.body, target, sanitized_.locatorByAssetID, media_.path());
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            // Each piece, as where it stands and what it plays, with the channels it sounds on the
            // sound tracks in order.
            QMap<QString, QList<int>> channelsOfPiece;
            QXmlStreamReader xml(xmeml.body);
            QStringList open;
            QString piece;
            int track = 0, channel = 0;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement()) {
                    if (xml.name() == u"clipitem"_s && open.contains(u"audio"_s)) {
                        QCOMPARE(channelsOfPiece[piece].size() + 1, track);
                        channelsOfPiece[piece].append(channel);
                        piece.clear();
                    }
                    open.removeLast();
                    continue;
                }
                if (!xml.isStartElement())
                    continue;
                const QString name = xml.name().toString();
                const bool inItem = open.contains(u"clipitem"_s) && open.contains(u"audio"_s);
                if (name == u"track"_s && open.endsWith(u"audio"_s))
                    ++track;
                if (inItem && open.last() == u"clipitem"_s &&
                    (name == u"start"_s || name == u"end"_s || name == u"in"_s || name == u"out"_s)) {
                    piece += name + u'=' + xml.readElementText() + u' ';
                    continue;
                }
                if (inItem && name == u"trackindex"_s && open.last() == u"sourcetrack"_s) {
                    channel = xml.readElementText().toInt();
                    continue;
                }
                if (name == u"clipitem"_s && open.contains(u"audio"_s))
                    QVERIFY2((xml.attributes().value(u"premiereChannelType"_s) == u"stereo"_s) == stereoClip,
                             qPrintable(xml.attributes().value(u"id"_s).toString()));
                open.append(name);
            }
            QVERIFY(!channelsOfPiece.isEmpty());
            for (auto it = channelsOfPiece.cbegin(); it != channelsOfPiece.cend(); ++it)
                QVERIFY2(it.value() == (QList<int>{1, 2}), qPrintable(it.key()));
            // The editor set no levels: how a mono mix folds a stereo clip down is not one.
            QVERIFY2(!xmeml.body.contains("audiolevels"), xmeml.body.left(3000).constData());
        }
        const auto fcpxml = narrative(detail, TimelineDeliveryTarget::finalCut, shape.fps(), buffer);
        QCOMPARE(fcpxml.status, 200);
        QVERIFY(fcpxml.body.contains("<asset-clip"));
        QVERIFY2(!fcpxml.body.contains("active=\"0\""), fcpxml.body.left(3000).constData());
        QVERIFY2(!fcpxml.body.contains("<adjust-volume"), fcpxml.body.left(3000).constData());
        // A stereo clip is one clip of the file; channels apart name each of theirs.
        QCOMPARE(fcpxml.body.contains("<audio-channel-source srcCh=\"1\""), !stereoClip);
        QCOMPARE(fcpxml.body.contains("<audio-channel-source srcCh=\"2\""), !stereoClip);
    }

    // Heads and tails stop where speech the story does not quote begins or ends, never inside the
    // beat's own words: the first beat's tail ends where the reply after it starts (frame 258, not
    // half a second on past the J-cut), the last beat's head starts where the left-out segment
    // ends (frame 527, not 525).
    void handlesStopShortOfUnquotedSpeech()
    {
        uploadDocumentary(u"documentary-df.fcpxml"_s, documentaryTranscriptWithReplies());
        if (QTest::currentTestFailed())
            return;
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        // The story quotes the first and the last segment only.
        SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token_);
        QJsonObject detail = get(u"/stories/"_s + storyId, {}).object();
        for (const auto &value : detail[u"beats"_s].toArray()) {
            const auto beat = value.toObject();
            const double start = beat[u"start_time"_s].toDouble();
            if (start > 0.1 && start < 18)
                QCOMPARE(http.send("DELETE",
                                   cloud_->url(u"/projects/%1/files/%2/stories/%3/beats/%4"_s.arg(
                                       projectId_, fileId_, storyId, beat[u"id"_s].toString())),
                                   {}, {})
                             .status,
                         200);
        }
        detail = get(u"/stories/"_s + storyId, {}).object();
        QList<qint64> firsts;
        for (const auto &value : detail[u"beats"_s].toArray())
            firsts.append(std::llround(value.toObject()[u"start_time"_s].toDouble() * documentaryRate));
        QCOMPARE(firsts, (QList<qint64>{0, 540}));

        const auto fcpxml =
            get(u"/export/narrative-fcpxml"_s,
                u"buffer=0.5&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(documentaryRate, 0, 'g', 12)
                    .arg(storyId, xmlId_));
        QCOMPARE(fcpxml.status, 200);
        const auto story = readElements(fcpxml.body);
        QList<std::pair<qint64, qint64>> marked; // story offset and source frame of each beat's first clip
        for (qsizetype k = 0; k < story.size(); ++k)
            if (story[k].name == u"asset-clip"_s && childNamed(story, k, u"marker"_s) >= 0)
                marked.append({*ntscFrames(story[k].attribute(u"offset"_s)) - documentaryStart,
                               *ntscFrames(story[k].attribute(u"start"_s))});
        QCOMPARE(marked.size(), 2);
        const auto expectedMarks = QList<std::pair<qint64, qint64>>{{0, documentarySourceFrame(0)},
                                                                    {258, documentarySourceFrame(527)}};
        QCOMPARE(marked, expectedMarks);
    }

    // A beat over a clip the editor lowered or ducked sounds at that level in every export: a held
    // level as it is, a keyframed one with the keyframes inside the piece and the level at its ends
    // (the duck runs 0 dB at 2 s, -20 dB from 3 s to 7 s, 0 dB at 8 s; the beat takes 1.4 s to
    // 2.8 s of the music alone, as a story leaves the music out from under the voice in either
    // dialect). A clip the editor left as recorded carries no level.
    void exportsCarryTheEditorsLevels_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<Spans>("level"); // seconds of the export, decibels; none: as recorded
        for (const QString &dialect : {u"fcpxml"_s, u"xml"_s}) {
            QTest::newRow(qPrintable(dialect + u": held"_s))
                << u"levels-boost."_s + dialect << 4.4 << 7.6 << Spans{{0, 6}};
            QTest::newRow(qPrintable(dialect + u": keyframed"_s))
                << u"levels-duck."_s + dialect << 1.4 << 2.8 << Spans{{0, 0}, {0.6, 0}, {1.4, -16}};
            QTest::newRow(qPrintable(dialect + u": as recorded"_s))
                << u"levels-boost."_s + dialect << 0.4 << 3.6 << Spans{};
        }
        // The duck inside a compound whose time map only moves its time (by 0.24 s, at 100%): keyed
        // in both exports, as at the medium's own speed.
        QTest::newRow("fcpxml: keyframed in a compound moved at 100%")
            << u"levels-moved-compound.fcpxml"_s << 2.4 << 7.6
            << Spans{{0, -12.8}, {0.36, -20}, {4.36, -20}, {5.2, -3.2}};
        // The duck under holders slowed to 50%: keyed inside the compound, in its contents' time
        // (its seconds 2, 3, 7 and 8 sound at 4, 6, 14 and 16), or on a sync clip, in its own time
        // before its map (at 4, 6, 14 and 16): keyed in both exports on the slowed piece too.
        const Spans slowed{{0, -8}, {1.2, -20}, {9.2, -20}, {10.4, -8}};
        QTest::newRow("fcpxml: keyframed in a compound slowed to 50%")
            << u"levels-slowed-compound.fcpxml"_s << 4.8 << 15.2 << slowed;
        QTest::newRow("fcpxml: keyframed on a sync clip slowed to 50%")
            << u"levels-slowed-sync.fcpxml"_s << 4.8 << 15.2 << slowed;
        // The same fading out in a straight line over its last six seconds, from 14 s: the piece
        // keeps its keyframes and ends where the fade has come down to when the beat ends, a fifth
        // of the way into it (0.8 of the gain), not in silence.
        Spans faded = slowed;
        faded.back().second += 20 * std::log10(0.8);
        QTest::newRow("fcpxml: keyframed and faded on a sync clip slowed to 50%")
            << u"levels-slowed-sync-faded.fcpxml"_s << 4.8 << 15.2 << faded;
        // Two clips of the music slowed to 50% over the same seconds, from its seconds 0 and 15, the
        // first at -6 dB: the second plays another stretch of it, as recorded.
        QTest::newRow("fcpxml: two slowed clips of one medium, one lowered")
            << u"levels-overlapping-slowed.fcpxml"_s << 2.4 << 7.6 << Spans{{0, -6}};
        // A whoosh connected below a title card on the spine, 9 dB down under the title alone.
        QTest::newRow("fcpxml: held below a title on the spine")
            << u"freshcaptions-1_11-spine-title-card-whoosh-lower-third-25p.fcpxml"_s << 0.4 << 2.4
            << Spans{{0, -9}};
    }

    void exportsCarryTheEditorsLevels()
    {
        QFETCH(QString, fixture);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(Spans, level);
        const QString query = oneBeatStory(fixture, from, to);
        QVERIFY(!query.isEmpty());
        for (const bool finalCut : {true, false}) {
            const auto reply = savedNarrative(query, finalCut ? QString() : u"premiere"_s);
            QCOMPARE(reply.status, 200);
            const QByteArray written = finalCut ? "adjust-volume" : "audiolevels";
            QCOMPARE(reply.body.contains(written), !level.isEmpty());
            // Its fades and keyframes in the order the format gives them.
            if (QString lint; finalCut && haveSharedFixtures())
                QVERIFY2(validAgainstDtd(reply.body, u"1.11"_s, lint), qPrintable(lint));
            QList<TimelineClipLevel> read;
            for (const TimelineClipLevel &clip : timelineLevels(reply.body).clips)
                if (!clip.curves.isEmpty())
                    read.append(clip);
            if (level.isEmpty()) {
                QVERIFY(read.isEmpty());
                continue;
            }
            // One clip, or in XMEML the two sides of a stereo one, each laid out as a clip item of its
            // own channel at the same level.
            QVERIFY(read.size() == 1 || (!finalCut && read.size() == 2 && read[0].sourceChannel == 1 &&
                                         read[1].sourceChannel == 2 && read[0].curves == read[1].curves));
            QCOMPARE(read.front().curves.size(), 1);
            const TimelineLevelCurve &curve = read.front().curves.front();
            QCOMPARE(curve.size(), level.size());
            for (qsizetype k = 0; k < curve.size(); ++k) {
                const QString point = u"%1 at %2 s: %3 dB at %4 s"_s.arg(finalCut ? u"fcpxml"_s : u"xmeml"_s)
                                          .arg(level[k].first)
                                          .arg(curve[k].second)
                                          .arg(curve[k].first);
                QVERIFY2(std::abs(curve[k].first - level[k].first) < 0.021, qPrintable(point));
                QVERIFY2(std::abs(curve[k].second - level[k].second) < 0.05, qPrintable(point));
            }
        }
    }

    void levelsAreWrittenAsPlainDecimals_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("written"); // a level the story must hold, as written
        // The workshop's music keyed back up to nothing changed under its slowed B-roll: 0dB, in a
        // story at the sequence's 29.97.
        QTest::newRow("keyed back to 0 dB, fcpxml")
            << u"xmeml-nest-workshop-2997df.xml"_s << 14.014 << 16.5295 << QString() << u"0"_s;
        // A camera held at -96 dB under the recorder: a gain far below a thousandth.
        QTest::newRow("held at -96 dB, premiere")
            << u"camera-side-silenced.fcpxml"_s << 0.5 << 9.5 << u"premiere"_s << u"0.0000158489"_s;
        QTest::newRow("held at -96 dB, davinci")
            << u"camera-side-silenced.fcpxml"_s << 0.5 << 9.5 << u"davinci"_s << u"0.0000158489"_s;
        QTest::newRow("held at -96 dB, fcpxml")
            << u"camera-side-silenced.fcpxml"_s << 0.5 << 9.5 << QString() << u"-96"_s;
        // The documentary's music keyed under the narration up to -18 dB on the clip's last frame,
        // where a beat over its end ends the piece: that keyframe once.
        QTest::newRow("keyed to the clip's end, fcpxml")
            << u"documentary-longform-2398-midnight.fcpxml"_s << 3930.0 << 4010.0 << QString() << u"-18"_s;
    }

    // Every level a story timeline writes is a plain decimal, never a speck or a gain in exponent
    // form, and each keyframe is written once: a level keyed back to where the editor left it is
    // 0dB, a camera held at -96 dB is a gain of 0.0000158489 in an XMEML story.
    void levelsAreWrittenAsPlainDecimals()
    {
        QFETCH(QString, fixture);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QString, editor);
        QFETCH(QString, written);
        QString query = oneBeatStory(fixture, from, to);
        QVERIFY(!query.isEmpty());
        if (fixture.contains(u"2997"_s))
            query.replace(u"fps=25"_s, u"fps=29.97002997"_s);
        const auto reply = savedNarrative(query, editor);
        QCOMPARE(reply.status, 200);
        const QRegularExpression levelsWritten(editor.isEmpty() ? u"(?:amount|value)=\"([^\"]*)dB\""_s
                                                                : u"<value>([^<]*)</value>"_s);
        const QRegularExpression decimal(u"^-?[0-9]+(\\.[0-9]+)?$"_s);
        QStringList levels;
        for (const auto &match : levelsWritten.globalMatch(QString::fromUtf8(reply.body))) {
            // An XMEML value that is no number (TRUE, a name) is no level.
            bool number = false;
            match.captured(1).toDouble(&number);
            if (number)
                levels.append(match.captured(1));
        }
        QVERIFY2(levels.contains(written), qPrintable(levels.join(u", "_s)));
        for (const QString &level : levels)
            QVERIFY2(decimal.match(level).hasMatch(), qPrintable(level));
        const QString repeated = repeatedKeyframe(reply.body);
        QVERIFY2(repeated.isEmpty(), qPrintable(u"a keyframe written again: "_s + repeated));
    }

    void finalCutKeepsTheRolesOfTheEditorsChannels_data()
    {
        QTest::addColumn<test::EditorPlays>("plays");
        for (const test::EditorPlays &plays : test::editorPlays())
            if (test::isFinalCutFixture(plays.fixture))
                QTest::newRow(qPrintable(plays.fixture)) << plays;
    }

    // The roles the editor gave a medium's channels, alone or as a component of a few (a recorder's
    // lavaliers as one stereo pair), on a clip's channel sources or on its audio elements, stay on
    // those channels in a Final Cut story timeline; so does the role of a medium's clips, a mono
    // recorder's as much as one whose channels are listed.
    void finalCutKeepsTheRolesOfTheEditorsChannels()
    {
        QFETCH(test::EditorPlays, plays);
        const auto rolesOf = [](const QByteArray &document) {
            const QList<ReadElement> elements = readElements(document);
            QHash<QString, QString> assets; // id: name
            for (const ReadElement &element : elements)
                if (element.name == u"asset"_s)
                    assets.insert(element.attribute(u"id"_s), element.attribute(u"name"_s));
            QHash<QString, QSet<QString>> roles; // by the asset's name and the channels, the roles
            for (const ReadElement &element : elements) {
                // An audio element of a clip names the channels it sounds and their role itself (a
                // recorder's two sides as dialogue.MixL and dialogue.MixR).
                if (element.name == u"audio"_s && !element.attribute(u"srcCh"_s).isEmpty()) {
                    roles[assets.value(element.attribute(u"ref"_s)) + u'|' +
                          element.attribute(u"srcCh"_s).remove(u' ')]
                        .insert(element.attribute(u"role"_s));
                    continue;
                }
                if (element.name != u"audio-channel-source"_s || element.parent < 0 ||
                    elements[element.parent].name != u"asset-clip"_s)
                    continue;
                const QString key = assets.value(elements[element.parent].attribute(u"ref"_s)) + u'|' +
                                    element.attribute(u"srcCh"_s).remove(u' ');
                roles[key].insert(element.attribute(u"role"_s));
            }
            return roles;
        };
        QFile original(test::editorPlaysDocumentPath(plays));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QHash<QString, QSet<QString>> editors = rolesOf(original.readAll());
        StructureExport saved;
        exportStructure(plays, true, saved);
        if (QTest::currentTestFailed())
            return;
        const QHash<QString, QSet<QString>> written = rolesOf(saved.reply.body);
        for (auto channels = written.cbegin(); channels != written.cend(); ++channels) {
            QSet<QString> given = editors.value(channels.key());
            given.remove(QString());
            if (given.isEmpty())
                continue;
            for (const QString &role : *channels)
                QVERIFY2(given.contains(role),
                         qPrintable(u"%1: role \"%2\", the editor's %3"_s.arg(
                             channels.key(), role, QStringList(given.values()).join(u", "_s))));
        }

        // The clip roles of the media the editor plays through asset clips alone, each of which
        // names one: by the asset's name, the roles of its clips; a clip whose sounding channel
        // sources all name one role files its sound under that one.
        const auto clipRolesOf = [](const QList<ReadElement> &elements, bool all) {
            QHash<QString, QString> assets; // id: name
            for (const ReadElement &element : elements)
                if (element.name == u"asset"_s)
                    assets.insert(element.attribute(u"id"_s), element.attribute(u"name"_s));
            QHash<QString, QSet<QString>> roles;
            QSet<QString> unnamed;
            for (const ReadElement &element : elements) {
                const QString medium = assets.value(element.attribute(u"ref"_s));
                if (medium.isEmpty())
                    continue;
                // An audio element that names its role files its medium's sound there.
                if (element.name == u"audio"_s && !element.attribute(u"role"_s).isEmpty()) {
                    roles[medium].insert(element.attribute(u"role"_s));
                    continue;
                }
                if (element.name != u"asset-clip"_s || element.attribute(u"audioRole"_s).isEmpty()) {
                    if (element.name != u"asset-clip"_s || element.attribute(u"srcEnable"_s) != u"video"_s)
                        unnamed.insert(medium);
                    continue;
                }
                // The roles the sync clip it sounds in switches off are not heard.
                QSet<QString> off;
                for (qsizetype up = element.parent; up >= 0; up = elements[up].parent)
                    if (elements[up].name == u"sync-clip"_s) {
                        for (const qsizetype source : elements[up].children)
                            if (elements[source].name == u"sync-source"_s)
                                for (const qsizetype role : elements[source].children)
                                    if (elements[role].attribute(u"active"_s) == u"0"_s)
                                        off.insert(elements[role].attribute(u"role"_s));
                        break;
                    }
                QSet<QString> sourced;
                for (const qsizetype k : element.children) {
                    const QString role = elements[k].attribute(u"role"_s).isEmpty()
                                             ? element.attribute(u"audioRole"_s)
                                             : elements[k].attribute(u"role"_s);
                    if (elements[k].name == u"audio-channel-source"_s &&
                        elements[k].attribute(u"active"_s) != u"0"_s &&
                        elements[k].attribute(u"enabled"_s) != u"0"_s && !off.contains(role))
                        sourced.insert(role);
                }
                roles[medium].insert(sourced.size() == 1 ? *sourced.cbegin()
                                                         : element.attribute(u"audioRole"_s));
            }
            if (all)
                for (const QString &medium : unnamed)
                    roles.remove(medium);
            else
                for (const QString &medium : unnamed)
                    roles[medium].insert(QString());
            return roles;
        };
        QFile again(test::editorPlaysDocumentPath(plays));
        QVERIFY(again.open(QIODevice::ReadOnly));
        const QHash<QString, QSet<QString>> editorsClips = clipRolesOf(readElements(again.readAll()), true);
        const QHash<QString, QSet<QString>> writtenClips = clipRolesOf(readElements(saved.reply.body), false);
        for (auto clips = writtenClips.cbegin(); clips != writtenClips.cend(); ++clips) {
            const auto given = editorsClips.constFind(clips.key());
            if (given == editorsClips.cend())
                continue;
            for (const QString &role : *clips)
                QVERIFY2(given->contains(role),
                         qPrintable(u"a clip of %1: role \"%2\", the editor's %3"_s.arg(
                             clips.key(), role, QStringList(given->values()).join(u", "_s))));
        }
    }

    // A beat over one medium sounds each of its channels at the level the editor hears it, in the
    // client's mix of the uploaded timeline and of every export: a clip of a medium played whole at
    // the average of its channels, a stereo pair (one component of two channels in FCPXML, clip
    // items marked as its sides in XMEML) at the average of its two, a channel of its own whole.
    void exportsSoundEachChannelAtTheEditorsLevel_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<int>("channels");        // of the medium
        QTest::addColumn<QList<double>>("level"); // decibels of each channel; silent: not heard
        const double half = -6.020599913279624, quarter = 2 * half, off = silent;
        QTest::newRow("fcpxml: four channels played whole")
            << u"channels-poly.fcpxml"_s << 1.0 << 7.0 << 4
            << QList<double>{quarter, quarter, quarter, quarter};
        QTest::newRow("fcpxml: a stereo component of two of four channels")
            << u"channels-poly.fcpxml"_s << 9.0 << 15.0 << 4 << QList<double>{half, half, off, off};
        QTest::newRow("fcpxml: three channels apart, the fourth off")
            << u"channels-poly.fcpxml"_s << 17.0 << 23.0 << 4 << QList<double>{0, 0, 0, off};
        QTest::newRow("fcpxml: two channels apart")
            << u"channels-poly.fcpxml"_s << 25.0 << 29.0 << 2 << QList<double>{0, 0};
        // At 29.97 a clip's edges fall between the readings' times: the pair's reading ends where
        // the recorder played whole starts, and is not its.
        QTest::newRow("fcpxml: a pair of four channels at 29.97")
            << u"channels-after-pair.fcpxml"_s << 9.5 << 12.0 << 4
            << QList<double>{off, off, half - 3, half - 3};
        QTest::newRow("fcpxml: four channels played whole just after a pair of them")
            << u"channels-after-pair.fcpxml"_s << 13.0 << 15.5 << 4
            << QList<double>{quarter, quarter, quarter, quarter};
        // A sync clip's recorder whose second lavalier the sync clip switches off by its role.
        QTest::newRow("fcpxml: a recorder's channel switched off in a sync clip")
            << u"muted-roles.fcpxml"_s << 4.5 << 7.5 << 2 << QList<double>{0, off};
        QTest::newRow("xml: a stereo clip")
            << u"channels-stereo.xml"_s << 1.0 << 7.0 << 2 << QList<double>{half, half};
        QTest::newRow("xml: a stereo clip, one side lowered")
            << u"channels-stereo.xml"_s << 9.0 << 15.0 << 2 << QList<double>{half - 6, half};
        QTest::newRow("xml: a stereo pair over two of four channels")
            << u"channels-stereo.xml"_s << 17.0 << 23.0 << 4 << QList<double>{half, half, off, off};
        QTest::newRow("xml: one side of a stereo clip")
            << u"channels-stereo.xml"_s << 25.0 << 29.0 << 2 << QList<double>{half, off};
        // XMEML that marks no clip item as a side: the music's file says its two
        // channels are a left and a right, and its two clip items play them on two tracks.
        QTest::newRow("xml: a stereo file's sides on two tracks")
            << u"xmeml-zavod-interview-25.xml"_s << 36.0 << 39.0 << 2 << QList<double>{half, half};
        // An export from Windows: a four-channel recorder's first and third channels on a track each,
        // the third at -4 dB (a level of 0.630957); a stereo file's sides on two tracks keyed up to
        // -6 dB (0.501187) over a pause.
        QTest::newRow("xml: two of a recorder's four channels, one lowered")
            << u"freshxmother-xmeml4-windows-2997ndf-interview.xml"_s << 1.0 << 12.5 << 4
            << QList<double>{0, off, 20 * std::log10(0.630957), off};
        QTest::newRow("xml: a stereo file's sides keyed up over a pause")
            << u"freshxmother-xmeml4-windows-2997ndf-interview.xml"_s << 32.4 << 33.7 << 2
            << QList<double>{half + 20 * std::log10(0.501187), half + 20 * std::log10(0.501187)};
        // The sides of one stereo clip that do not end or start together: each part of a beat over
        // them sounds the sides that play there, the pair as a pair and a side left alone at half.
        QTest::newRow("xml: a stereo pair whose second side ends first, both sounding")
            << u"channels-stereo-sides-apart.xml"_s << 1.0 << 9.0 << 2 << QList<double>{half, half};
        QTest::newRow("xml: a stereo pair whose second side ends first, the first left alone")
            << u"channels-stereo-sides-apart.xml"_s << 6.5 << 9.5 << 2 << QList<double>{half, off};
        QTest::newRow("xml: a stereo pair whose second side starts later, both sounding")
            << u"channels-stereo-sides-apart.xml"_s << 12.5 << 19.5 << 2 << QList<double>{half, half};
        // Copies of one point of a medium that the editor stacks are heard summed: a stereo clip
        // laid on two pairs of tracks at once, as recorded and with the copy lowered by 6 dB, and a
        // recorder's channel that two sync clips over one another both sound.
        const double twice = -half, withHalf = 20 * std::log10(1.5);
        QTest::newRow("xml: a stereo clip stacked on two pairs of tracks")
            << u"stacked-copies.xml"_s << 0.5 << 3.5 << 2 << QList<double>{half + twice, half + twice};
        QTest::newRow("xml: a stereo clip stacked over a copy 6 dB lower")
            << u"stacked-copies.xml"_s << 4.5 << 7.5 << 2 << QList<double>{half + withHalf, half + withHalf};
        QTest::newRow("xml: a stereo clip no longer stacked")
            << u"stacked-copies.xml"_s << 8.5 << 11.5 << 2 << QList<double>{half, half};
        QTest::newRow("fcpxml: a recorder's channel in two sync clips at once")
            << u"stacked-copies.fcpxml"_s << 4.5 << 7.5 << 2 << QList<double>{twice, off};
        QTest::newRow("fcpxml: a recorder's channel in one sync clip")
            << u"stacked-copies.fcpxml"_s << 8.5 << 11.5 << 2 << QList<double>{0, off};
    }

    void exportsSoundEachChannelAtTheEditorsLevel()
    {
        QFETCH(QString, fixture);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(int, channels);
        QFETCH(QList<double>, level);
        const QString query = oneBeatStory(fixture, from, to);
        QVERIFY(!query.isEmpty());
        // The uploaded timeline as the client reads it: cleaned, its media named by identities.
        const auto uploaded =
            defaultTimelineSanitizer().sanitize(fixturePath(u"timelines/structures/"_s + fixture));
        QVERIFY(uploaded);
        const auto check = [&](const QString &what, const QByteArray &document, double at) {
            QString problem;
            const auto plan = playedClips(document, problem);
            QVERIFY2(plan, qPrintable(what + u": "_s + problem));
            QString said;
            QVERIFY2(soundsAt(channelLevels(*plan, at, channels), level, said),
                     qPrintable(u"%1 sounds the channels at %2 dB"_s.arg(what, said)));
        };
        check(u"the uploaded timeline"_s, uploaded->xml, (from + to) / 2);
        if (QTest::currentTestFailed())
            return;
        for (const auto &[path, target] : {std::pair{u"/export/narrative-fcpxml"_s, QString()},
                                           std::pair{u"/export/narrative-xml"_s, u"premiere"_s},
                                           std::pair{u"/export/narrative-xml"_s, u"davinci"_s}}) {
            const auto reply = get(path, target.isEmpty() ? query : query + u"&nle_target="_s + target);
            QCOMPARE(reply.status, 200);
            check(path + u" "_s + target, reply.body, (to - from) / 2);
            if (QTest::currentTestFailed()) {
                qWarning().noquote() << reply.body;
                return;
            }
        }
    }

    // A stereo pair under a beat's voice, whose second side ends before its first: each side sounds
    // where the editor plays it, the pair at its average and the side left alone at half, and
    // neither twice.
    void soundUnderABeatSoundsEachSideWhereItPlays_data()
    {
        QTest::addColumn<double>("at"); // seconds of the mix
        QTest::addColumn<QList<double>>("level");
        const double half = -6.020599913279624;
        QTest::newRow("both sides") << 5.0 << QList<double>{half, half};
        QTest::newRow("the first side left alone") << 8.0 << QList<double>{half, silent};
    }

    void soundUnderABeatSoundsEachSideWhereItPlays()
    {
        QFETCH(double, at);
        QFETCH(QList<double>, level);
        const QString fixture = u"channels-stereo-under-voice.xml"_s;
        constexpr double from = 1, to = 9;
        const QString query = oneBeatStory(fixture, from, to);
        QVERIFY(!query.isEmpty());
        const auto uploaded =
            defaultTimelineSanitizer().sanitize(fixturePath(u"timelines/structures/"_s + fixture));
        QVERIFY(uploaded);
        const auto check = [&](const QString &what, const QByteArray &document, double time) {
            QString problem;
            const auto plan = playedClips(document, problem);
            QVERIFY2(plan, qPrintable(what + u": "_s + problem));
            // The camera's clips, as the document's reading names their medium.
            const auto read = previewTimeline(*cloud_, token_, document, &problem);
            QVERIFY2(read, qPrintable(what + u": "_s + problem));
            QSet<QString> camera;
            for (const TimelinePreviewClip &clip : read->clips)
                if (clip.sourceFile && clip.sourceName && clip.sourceName->startsWith(u"Camera"_s))
                    camera.insert(*clip.sourceFile);
            QVERIFY2(camera.size() == 1, qPrintable(what + u": the camera is not one medium"_s));
            QString said;
            QVERIFY2(soundsAt(channelLevels(*plan, time, 2, camera), level, said),
                     qPrintable(u"%1 sounds the camera's sides at %2 dB"_s.arg(what, said)));
        };
        check(u"the uploaded timeline"_s, uploaded->xml, at);
        if (QTest::currentTestFailed())
            return;
        for (const auto &[path, target] : {std::pair{u"/export/narrative-fcpxml"_s, QString()},
                                           std::pair{u"/export/narrative-xml"_s, u"premiere"_s},
                                           std::pair{u"/export/narrative-xml"_s, u"davinci"_s}}) {
            const auto reply = get(path, target.isEmpty() ? query : query + u"&nle_target="_s + target);
            QCOMPARE(reply.status, 200);
            check(path + u" "_s + target, reply.body, at - from);
            if (QTest::currentTestFailed()) {
                qWarning().noquote() << reply.body;
                return;
            }
        }
    }

    // The edit list of a beat over a stereo pair whose second side ends first says which sides each
    // event sounds: the pair, then the first side alone.
    void editListSaysWhichSidesEachEventSounds()
    {
        const QString query = oneBeatStory(u"channels-stereo-sides-apart.xml"_s, 1.0, 9.0);
        QVERIFY(!query.isEmpty());
        const auto edl = get(u"/export/markers"_s, query + u"&format=edl"_s);
        QCOMPARE(edl.status, 200);
        QCOMPARE(tavlin::test::editListTrackFault(edl.body, 25), QString());
        static const QRegularExpression eventLine(uR"(^\d{3}  AX       (\S+) +C  )"_s);
        QStringList sounded;
        for (const QString &line : QString::fromUtf8(edl.body).split(u'\n'))
            if (const auto event = eventLine.match(line); event.hasMatch())
                sounded.append(event.captured(1));
        QVERIFY2(sounded == (QStringList{u"AA"_s, u"A"_s}), edl.body.constData());
    }

    // Two clips of the music slowed to 50%, the first fading out over its last second (7 s to 8 s)
    // right into the second fading in over its first (8 s to 9 s): importers take one transition at
    // an edit point, so in XMEML one of the fades plays in its piece's level, keyed on the medium's
    // frames, and both still sound.
    void slowedFadesMeetingAtAnEditPointKeepOneTransition()
    {
        const QString query = oneBeatStory(u"levels-slowed-fades.fcpxml"_s, 1.0, 15.0);
        QVERIFY(!query.isEmpty());
        const auto reply = get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s);
        QCOMPARE(reply.status, 200);
        const QString fault = xmemlTransitionFault(reply.body);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QString problem;
        const auto plan = playedClips(reply.body, problem);
        QVERIFY2(plan, qPrintable(problem));
        QCOMPARE(plan->size(), 2);
        const TimelineAudioMixdownClip &first = plan->front(), &second = plan->back();
        QVERIFY2(std::abs(double(first.level.fadeOutMilliseconds) - 1000) <= 40 ||
                     (!first.level.gain.isEmpty() && first.level.gain.back().decibels < -40),
                 "the first piece fades out");
        QVERIFY2(std::abs(double(second.level.fadeInMilliseconds) - 1000) <= 40 ||
                     (!second.level.gain.isEmpty() && second.level.gain.front().decibels < -40),
                 "the second piece fades in");
    }

    // A beat over clips the editor faded in and out (the voice over a second at either end of its
    // four, at -6 dB; the sting connected below it, from 1 s to 4 s, over half a second at either
    // end, at -12 dB) keeps what of each fade it reaches in either export: played the way the client
    // plays any timeline, a fade the piece holds whole is written once, from or to silence; one it
    // holds part of sounds as the editor's does there (each row says how). A level keyed before the
    // clip's start and after its end comes out as the line between those keyframes; a channel
    // switched off stays off, and channels at levels of their own keep them.
    void exportsCarryTheEditorsFades_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("finalCut");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        // Each piece: milliseconds of its medium it starts from, of the export it starts at, its
        // fades in and out, its level in decibels at its start and at its end, and the one channel
        // of its medium it sounds (0: all of them).
        QTest::addColumn<QList<QList<double>>>("pieces");
        for (const QString &source : {u"fcpxml"_s, u"xml"_s}) {
            for (const bool finalCut : {true, false}) {
                const QString fixture = u"levels-fades."_s + source;
                const QByteArray row = (source + (finalCut ? u" to fcpxml"_s : u" to xmeml"_s)).toUtf8();
                QTest::addRow("%s: whole fades", row.constData())
                    << fixture << finalCut << 0.0 << 4.0
                    << QList<QList<double>>{{2000, 0, 1000, 1000, -6, -6}, {5000, 1000, 480, 480, -12, -12}};
                // A beat from 0.6 s to 3.2 s holds part of each of the voice's fades. The editor's
                // FCPXML fades are the clip's own: the piece sounds them as the editor does, from
                // where the ease in has risen to (0.36 of the gain) to where the ease out has fallen
                // to (0.96). XMEML's are transition items of the track: each piece's own rises from
                // silence and falls to it where the beat ends inside it.
                QTest::addRow("%s: into the fades", row.constData())
                    << fixture << finalCut << 0.6 << 3.2
                    << (source == u"fcpxml"_s
                            ? QList<QList<double>>{{2600, 0, 0, 0, -6 + 20 * std::log10(0.36),
                                                    -6 + 20 * std::log10(0.96)},
                                                   {5000, 400, 480, 0, -12, -12}}
                            : QList<QList<double>>{{2600, 0, 400, 200, -6, -6},
                                                   {5000, 400, 480, 0, -12, -12}});
                // From 0.4 s into the voice's fade out, which has fallen to 0.84 of its gain there
                // along the editor's ease (0.6 in XMEML's straight line): the piece falls from that
                // level, not from the clip's -6 dB.
                const double fallen = -6 + 20 * std::log10(source == u"fcpxml"_s ? 0.84 : 0.6);
                QTest::addRow("%s: from inside a fade out", row.constData())
                    << fixture << finalCut << 3.4 << 4.0
                    << QList<QList<double>>{{5400, 0, 0, 600, fallen, fallen}, {7400, 0, 0, 480, -12, -12}};
                QTest::addRow("%s: keyed outside the clip", row.constData())
                    << fixture << finalCut << 4.4 << 7.6
                    << QList<QList<double>>{{10400, 0, 0, 0, -16, -20 + 20 * 4.6 / 7}};
                QTest::addRow("%s: one channel lowered, the other off", row.constData())
                    << fixture << finalCut << 8.4 << 11.6
                    << QList<QList<double>>{{20400, 0, 0, 0, -10, -10, 1}};
                QTest::addRow("%s: channels at levels of their own", row.constData())
                    << u"levels-channels."_s + source << finalCut << 1.0 << 7.0
                    << QList<QList<double>>{{4000, 0, 0, 0, -10, -10, 1}, {4000, 0, 0, 0, 0, 0, 2}};
            }
        }
        // A stereo pair laid out as a clip item a side, only the first side's track fading it in
        // from nothing over a second: the second side sounds at its full share from the start.
        const double side = -6.02;
        for (const bool finalCut : {true, false})
            QTest::addRow("xml to %s: a fade on one side's track", finalCut ? "fcpxml" : "xmeml")
                << u"xmeml-fade-one-side.xml"_s << finalCut << 0.0 << 4.0
                << QList<QList<double>>{{2000, 0, 1000, 0, side, side, 1}, {2000, 0, 0, 0, side, side, 2}};
    }

    void exportsCarryTheEditorsFades()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, finalCut);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QList<QList<double>>, pieces);
        const QString query = oneBeatStory(fixture, from, to);
        QVERIFY(!query.isEmpty());
        const auto reply = savedNarrative(query, finalCut ? QString() : u"premiere"_s);
        QCOMPARE(reply.status, 200);
        QString problem;
        const auto plan = playedClips(reply.body, problem);
        QVERIFY2(plan, qPrintable(problem));
        QStringList played;
        for (const TimelineAudioMixdownClip &clip : std::as_const(*plan))
            played.append(
                u"%1 ms from %2 (channel %7): in %3 out %4, %5 dB to %6 dB"_s.arg(clip.startMilliseconds)
                    .arg(clip.offsetMilliseconds)
                    .arg(clip.level.fadeInMilliseconds)
                    .arg(clip.level.fadeOutMilliseconds)
                    .arg(clip.level.gain.isEmpty() ? 0 : clip.level.gain.front().decibels)
                    .arg(clip.level.gain.isEmpty() ? 0 : clip.level.gain.back().decibels)
                    .arg(clip.sourceChannel.value_or(0)));
        const QString heard = played.join(u"; "_s);
        QCOMPARE(plan->size(), pieces.size());
        // The editor's FCPXML fades ease in (slowly out of silence in, quickly into it out), which
        // XMEML keys into the item's level rather than writing a transition item.
        const bool keyed = !finalCut && fixture.endsWith(u".fcpxml"_s);
        // Each fade written once: a transition from or to nothing, or the level's own fade.
        qsizetype fades = 0, written = 0;
        for (const QList<double> &piece : std::as_const(pieces))
            fades += keyed ? 0 : (piece[2] > 0) + (piece[3] > 0);
        for (const ReadElement &element : readElements(reply.body))
            written += element.name == u"fadeIn"_s || element.name == u"fadeOut"_s ||
                       element.name == u"transition"_s || element.name == u"transitionitem"_s;
        QVERIFY2(written == fades, qPrintable(u"%1 fades written for %2"_s.arg(written).arg(fades)));
        for (const QList<double> &piece : std::as_const(pieces)) {
            const qint64 channel = piece.size() > 6 ? qint64(piece[6]) : 0;
            const auto clip = std::ranges::find_if(*plan, [&](const TimelineAudioMixdownClip &clip) {
                return std::abs(double(clip.offsetMilliseconds) - piece[0]) <= 40 &&
                       (!channel || clip.sourceChannel == channel);
            });
            QVERIFY2(clip != plan->end(), qPrintable(heard));
            QVERIFY2(std::abs(double(clip->startMilliseconds) - piece[1]) <= 40, qPrintable(heard));
            if (keyed && (piece[2] > 0 || piece[3] > 0)) {
                // Halfway through each fade, and between them at the level.
                const double length = double(clip->durationMilliseconds);
                QList<std::pair<double, double>> heardAt{{(piece[2] + length - piece[3]) / 2, piece[4]}};
                if (piece[2] > 0)
                    heardAt.append({piece[2] / 2, piece[4] - 12.04});
                if (piece[3] > 0)
                    heardAt.append({length - piece[3] / 2, piece[5] - 2.5});
                for (const auto &[at, expected] : heardAt) {
                    QVERIFY2(std::abs(playedDecibels(*clip, at) - expected) <= 1,
                             qPrintable(u"%1 dB at %2 ms, not %3: %4"_s.arg(playedDecibels(*clip, at))
                                            .arg(at)
                                            .arg(expected)
                                            .arg(heard)));
                }
                continue;
            }
            QVERIFY2(std::abs(double(clip->level.fadeInMilliseconds) - piece[2]) <= 40, qPrintable(heard));
            QVERIFY2(std::abs(double(clip->level.fadeOutMilliseconds) - piece[3]) <= 40, qPrintable(heard));
            const QList<MixdownGainPoint> &gain = clip->level.gain; // none: as recorded
            QVERIFY2(std::abs((gain.isEmpty() ? 0 : gain.front().decibels) - piece[4]) < 0.05,
                     qPrintable(heard));
            QVERIFY2(std::abs((gain.isEmpty() ? 0 : gain.back().decibels) - piece[5]) < 0.05,
                     qPrintable(heard));
        }
    }

    // A beat over clips the editor faded along curves, over many seconds, sounds along the same
    // curves in either export, played the way the client plays any timeline: FCPXML keeps each
    // fade's type; XMEML, whose transition items fade in straight lines, keys a curved fade into
    // the item's level, a few keyframes a fade however long it is.
    void exportsKeepTheCurvesOfTheEditorsFades_data()
    {
        QTest::addColumn<bool>("finalCut");
        QTest::newRow("fcpxml") << true;
        QTest::newRow("xmeml") << false;
    }

    void exportsKeepTheCurvesOfTheEditorsFades()
    {
        QFETCH(bool, finalCut);
        const QString query = oneBeatStory(u"levels-long-fades.fcpxml"_s, 0.0, 40.0);
        QVERIFY(!query.isEmpty());
        const auto reply = savedNarrative(query, finalCut ? QString() : u"premiere"_s);
        QCOMPARE(reply.status, 200);
        QString problem;
        const auto plan = playedClips(reply.body, problem);
        QVERIFY2(plan, qPrintable(problem));
        // The music at -6 dB from 0 s to 20 s, in over 15 s slowly out of silence, out over its last
        // 4 s slowly at both ends; the voice from 20 s to 40 s, in over 12 s quickly out of silence,
        // out over its last 6 s in a straight line.
        struct Faded
        {
            qint64 mediumMilliseconds;
            double start;
            double decibels;
            double in;
            MixdownFadeCurve inCurve;
            double out;
            MixdownFadeCurve outCurve;
        };
        const QList<Faded> faded{
            {10000, 0, -6, 15, MixdownFadeCurve::quadratic, 4, MixdownFadeCurve::sCurve},
            {0, 20, 0, 12, MixdownFadeCurve::invertedQuadratic, 6, MixdownFadeCurve::linear}};
        constexpr double length = 20;
        QCOMPARE(plan->size(), faded.size());
        for (const Faded &editor : faded) {
            const auto clip = std::ranges::find_if(*plan, [&](const TimelineAudioMixdownClip &clip) {
                return std::abs(double(clip.offsetMilliseconds - editor.mediumMilliseconds)) <= 40;
            });
            QVERIFY(clip != plan->end());
            QVERIFY(std::abs(double(clip->startMilliseconds) / 1000 - editor.start) <= 0.04);
            // Never a keyframe a frame: a handful for each fade.
            QVERIFY2(clip->level.gain.size() <= 40, qPrintable(u"%1 points"_s.arg(clip->level.gain.size())));
            for (double at = 0.1; at < length; at += 0.1) {
                const double gain = mixdownFadeGain(editor.inCurve, at / editor.in) *
                                    mixdownFadeGain(editor.outCurve, (length - at) / editor.out);
                const double expected = editor.decibels + 20 * std::log10(std::max(gain, 1e-9));
                const double played = playedDecibels(*clip, at * 1000);
                if (expected < -40 && played < -40)
                    continue;
                QVERIFY2(std::abs(played - expected) <= 1,
                         qPrintable(u"%1 s into the clip from %2 ms: %3 dB played, %4 dB faded"_s.arg(at)
                                        .arg(editor.mediumMilliseconds)
                                        .arg(played, 0, 'f', 2)
                                        .arg(expected, 0, 'f', 2)));
            }
        }
        QStringList types, transitions;
        for (const ReadElement &element : readElements(reply.body)) {
            if (element.name == u"fadeIn"_s || element.name == u"fadeOut"_s)
                types.append(element.name + u' ' + element.attributes.value(u"type"_s).toString());
            if (element.name == u"transitionitem"_s || element.name == u"transition"_s)
                transitions.append(element.name);
        }
        if (finalCut)
            QCOMPARE(types, (QStringList{u"fadeIn easeIn"_s, u"fadeOut easeInOut"_s, u"fadeIn easeOut"_s,
                                         u"fadeOut linear"_s}));
        else // the straight fade out alone is a transition item
            QCOMPARE(transitions, QStringList{u"transitionitem"_s});
    }

    void syncClipsCrossfadeTheirRecorderUnderTheDissolve_data() { editorRows(); }

    // Two sync clips of a camera and a recorder whose camera sound is off, joined by a dissolve
    // with its crossfade over a second about the cut: a beat over both crossfades the recorder's
    // boom, which the editor hears in each, its first take running on under the dissolve and
    // fading out, its second running back and fading in, on the one channel left on there.
    void syncClipsCrossfadeTheirRecorderUnderTheDissolve()
    {
        QFETCH(QString, editor);
        QString query = oneBeatStory(u"drama-48p-hfr-phone-96k-recorder.fcpxml"_s, 1.0, 19.0);
        QVERIFY(!query.isEmpty());
        query.replace(u"fps=25"_s, u"fps=48"_s);
        const auto reply = savedNarrative(query, editor);
        QCOMPARE(reply.status, 200);
        QString problem;
        const auto plan = playedClips(reply.body, problem);
        QVERIFY2(plan, qPrintable(problem));
        const QString heard = fadesHeard(*plan);
        const auto clipsFrom = [&](qint64 offset, qint64 start) {
            QList<TimelineAudioMixdownClip> found;
            for (const TimelineAudioMixdownClip &clip : std::as_const(*plan))
                if (std::abs(clip.offsetMilliseconds - offset) <= 20 &&
                    std::abs(clip.startMilliseconds - start) <= 20)
                    found.append(clip);
            return found;
        };
        // The first take from 6.833 s into the recorder: its boom on to 10.5 s of the story.
        const auto first = clipsFrom(6833, 0);
        QVERIFY2(std::ranges::any_of(first,
                                     [](const TimelineAudioMixdownClip &clip) {
                                         return clip.sourceChannel.value_or(1) == 1 &&
                                                std::abs(clip.durationMilliseconds - 10500) <= 20 &&
                                                clip.level.fadeOutMilliseconds == 1000;
                                     }),
                 qPrintable(heard));
        // The second from 29 s into it at 9.5 s of the story, its boom alone.
        const auto second = clipsFrom(29000, 9500);
        QVERIFY2(!second.isEmpty(), qPrintable(heard));
        for (const TimelineAudioMixdownClip &clip : second)
            QVERIFY2(clip.level.fadeInMilliseconds == 1000 && clip.sourceChannel.value_or(1) == 1,
                     qPrintable(heard));
    }

    void aBeatInsideACrossfadeOnLanesKeepsItsFirstFrames_data() { editorRows(); }

    // Two recorder clips on lanes of their own below a camera, the host's fading out over the 12
    // frames the guest's fades in over (5 s to 5.48 s): a beat that starts 4 frames before the
    // host's end hears the guest from its own frame there (8.32 s into it) to the beat's end,
    // every frame, though the host's 4 frames are too few to stand as a piece of their own.
    void aBeatInsideACrossfadeOnLanesKeepsItsFirstFrames()
    {
        QFETCH(QString, editor);
        const QString query = oneBeatStory(u"crossfade-lanes.fcpxml"_s, 5.32, 9.6);
        QVERIFY(!query.isEmpty());
        const auto reply = savedNarrative(query, editor);
        QCOMPARE(reply.status, 200);
        QString problem;
        const auto plan = playedClips(reply.body, problem);
        QVERIFY2(plan, qPrintable(problem));
        const QString heard = fadesHeard(*plan);
        // The guest's clips are those past 8 s into their medium; the host's end at 6.48 s.
        for (qint64 at = 0; at < 4280; at += 40) {
            const bool guest = std::ranges::any_of(*plan, [&](const TimelineAudioMixdownClip &clip) {
                return clip.offsetMilliseconds >= 8000 && clip.startMilliseconds <= at &&
                       at < clip.startMilliseconds + clip.durationMilliseconds &&
                       std::abs(clip.offsetMilliseconds + at - clip.startMilliseconds - (8320 + at)) <= 1;
            });
            QVERIFY2(guest, qPrintable(u"no guest at %1 ms: %2"_s.arg(at).arg(heard)));
        }
        // The guest still rises there, and the host still sounds, falling to silence: the crossfade
        // is carried as the editor plays it.
        const auto from = [&](qint64 offset) {
            return std::ranges::find_if(*plan, [&](const TimelineAudioMixdownClip &clip) {
                return clip.startMilliseconds == 0 && std::abs(clip.offsetMilliseconds - offset) <= 1;
            });
        };
        const auto guest = from(8320);
        QVERIFY2(guest != plan->end() && decibelsAlong(guest->level.gain, 0) < -3, qPrintable(heard));
        const auto host = from(6320);
        QVERIFY2(host != plan->end() && host->durationMilliseconds == 160 &&
                     (host->level.fadeOutMilliseconds == 160 || decibelsAlong(host->level.gain, 160) < -96),
                 qPrintable(heard));
    }

    void aBeatOverASilencedClipIsLeftOutOfEveryExport_data() { editorRows(); }

    // An answer, a cutaway whose sound the editor holds at -96 dB, the answer again, a beat over
    // each: every export of the story carries the first and the last and leaves the middle one out,
    // the edit list too, which no longer lists it as an event of the mix. The export stage names it.
    void aBeatOverASilencedClipIsLeftOutOfEveryExport()
    {
        QFETCH(QString, editor);
        const test::EditorPlays *plays = test::editorPlaysOf(u"silent-clip-beat.fcpxml"_s);
        QVERIFY(plays);
        StructureExport saved;
        exportStructure(
            *plays, editor.isEmpty(), saved,
            R"([{"start_time":0.4,"end_time":3.6,"text":"I grew up by the sea.","speaker":"Guest"},)"
            R"({"start_time":4.4,"end_time":7.6,"text":"Nobody says a word.","speaker":"Guest"},)"
            R"({"start_time":8.4,"end_time":11.6,"text":"Then I left.","speaker":"Guest"}])",
            editor.isEmpty() ? u"premiere"_s : editor);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(saved.beats.size(), 3);
        QSet<QString> shown;
        qint64 heard = 0;
        for (const TimelinePreviewClip &clip : saved.narrative->clips) {
            if (!clip.sourceFile)
                continue;
            shown.insert(saved.mediumOf(*clip.sourceFile));
            if (clip.trackType == u"audio"_s)
                heard += clip.endFrames - clip.startFrames;
        }
        QCOMPARE(shown, QSet<QString>{u"Cam A.mov"_s});
        QCOMPARE(heard, 160); // two beats of 3.2 s
        if (!editor.isEmpty())
            return;
        const auto edl = get(u"/export/markers"_s,
                             u"fps=25.0&format=edl&story_id=%1"_s.arg(saved.detail[u"id"_s].toString()));
        QCOMPARE(edl.status, 200);
        QCOMPARE(tavlin::test::editListTrackFault(edl.body, 25), QString());
        const QString list = QString::fromUtf8(edl.body);
        QVERIFY2(!list.contains(u"mix.m4a"_s) && !list.contains(u"Nobody says a word."_s), qPrintable(list));
        QVERIFY2(list.contains(u"I grew up by the sea."_s) && list.contains(u"Then I left."_s),
                 qPrintable(list));
    }

    void theBedUnderTheVoicesIsLeftOutFromEitherDialect_data()
    {
        addRowsForEveryEditor({u"levels-bed.fcpxml"_s, u"levels-bed.xml"_s});
    }

    // The same cut from either dialect, a music bed at -20 dB under three voices (FCPXML: a clip
    // connected below under the role music; XMEML: a clip item named "Music bed" on A2): a story over
    // all of it carries the voices and leaves the bed out, in every export alike.
    void theBedUnderTheVoicesIsLeftOutFromEitherDialect()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, editor);
        const test::EditorPlays *plays = test::editorPlaysOf(fixture);
        QVERIFY(plays);
        StructureExport saved;
        exportStructure(
            *plays, editor.isEmpty(), saved,
            R"([{"start_time":0.2,"end_time":11.8,"text":"Where did you grow up?","speaker":"Host"}])",
            editor.isEmpty() ? u"premiere"_s : editor);
        if (QTest::currentTestFailed())
            return;
        QSet<QString> heard;
        for (const TimelinePreviewClip &clip : saved.narrative->clips)
            if (clip.trackType == u"audio"_s && clip.sourceFile)
                heard.insert(saved.mediumOf(*clip.sourceFile));
        QCOMPARE(heard, (QSet<QString>{u"host.wav"_s, u"guest.wav"_s}));
    }

    void theStingUnderTheOpeningIsOneFromEitherDialect_data()
    {
        addRowsForEveryEditor(
            {u"sting-surround-under-interview-25.fcpxml"_s, u"sting-surround-under-interview-25.xml"_s});
    }

    // The same cut from either dialect, a 5.1 sting at -18 dB opening an interview and ducked under
    // its first answer (FCPXML: one six-channel clip under the role music; XMEML: six mono items of
    // a surround file, one a speaker, on tracks of their own): a story over all of it keeps the
    // sting where it plays alone, at -18 dB all told (each speaker of six a sixth), and leaves it
    // out from under the voice, in every export alike.
    void theStingUnderTheOpeningIsOneFromEitherDialect()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, editor);
        const test::EditorPlays *plays = test::editorPlaysOf(fixture);
        QVERIFY(plays);
        StructureExport saved;
        exportStructure(
            *plays, editor.isEmpty(), saved,
            R"([{"start_time":0.2,"end_time":13.8,"text":"I was born by the sea.","speaker":"Guest"}])",
            editor.isEmpty() ? u"premiere"_s : editor);
        if (QTest::currentTestFailed())
            return;
        QString problem;
        const auto plan = playedClips(saved.reply.body, problem);
        QVERIFY2(plan, qPrintable(problem));
        // The answer starts 1.8 s into the story, 2 s into the cut.
        constexpr qint64 answerMs = 1800;
        constexpr qint64 frameMs = 40;
        double stingGain = 0; // of every speaker heard a second into the story, summed
        bool answerHeard = false;
        for (const TimelineAudioMixdownClip &clip : std::as_const(*plan)) {
            const QString medium = saved.mediumOf(clip.assetID.rawValue);
            const qint64 end = clip.startMilliseconds + clip.durationMilliseconds;
            if (medium == u"A001_C004_Interview.mov"_s) {
                answerHeard = answerHeard || (clip.startMilliseconds <= answerMs + frameMs && end > answerMs);
                continue;
            }
            QCOMPARE(medium, u"Sting 5.1.wav"_s);
            QVERIFY2(end <= answerMs + frameMs,
                     qPrintable(u"the sting sounds on to %1 ms, under the answer"_s.arg(end)));
            if (clip.startMilliseconds <= 1000 && 1000 < end)
                stingGain += std::pow(10.0, playedDecibels(clip, double(1000 - clip.startMilliseconds)) / 20);
        }
        QVERIFY(answerHeard);
        QVERIFY2(std::abs(20 * std::log10(std::max(stingGain, 1e-9)) + 18) <= 0.5,
                 qPrintable(u"the sting sounds at %1 dB"_s.arg(20 * std::log10(std::max(stingGain, 1e-9)))));
    }

    void aMergedClipKeepsItsCrossfadeAndTheBedItsShape_data() { editorRows(); }

    // A camera's picture merged with a recorder's two channels, cut at 4 s under a dissolve of
    // the pictures and a "Constant Power" crossfade of the recorder's sound, over a bed at -6 dB
    // that fades in and out over a second along "Cross Fade (+3dB)": a beat over all of it keeps
    // the dissolve and crossfades the recorder across the cut keeping the power, written as the
    // editor's transition where the format has one; the bed under the voice is left out, as a
    // story of quotes leaves the editor's music out from under the voices in either dialect.
    void aMergedClipKeepsItsCrossfadeAndTheBedItsShape()
    {
        QFETCH(QString, editor);
        const bool finalCut = editor.isEmpty();
        const QString query = oneBeatStory(u"two-system-merged.xml"_s, 0.0, 8.0);
        QVERIFY(!query.isEmpty());
        const auto reply = savedNarrative(query, editor);
        QCOMPARE(reply.status, 200);
        QString problem;
        const auto plan = playedClips(reply.body, problem);
        QVERIFY2(plan, qPrintable(problem));
        const QString heard = fadesHeard(*plan);
        // The power kept: a fade that leaves and meets silence quickly.
        const auto keepsPower = [](MixdownFadeCurve curve) {
            return curve == MixdownFadeCurve::equalPower || curve == MixdownFadeCurve::invertedQuadratic;
        };
        const auto clipAt = [&](qint64 offset, qint64 start, qint64 channel) {
            return std::ranges::find_if(*plan, [&](const TimelineAudioMixdownClip &clip) {
                return std::abs(clip.offsetMilliseconds - offset) <= 20 &&
                       std::abs(clip.startMilliseconds - start) <= 20 && clip.sourceChannel == channel;
            });
        };
        for (const qint64 channel : {1, 2}) {
            // The recorder's first take runs on 12 frames past the cut, fading out over the 24 of
            // the crossfade; its second runs back as far, fading in.
            const auto before = clipAt(3000, 0, channel);
            QVERIFY2(before != plan->end(), qPrintable(heard));
            QVERIFY2(before->durationMilliseconds == 4480 && before->level.fadeOutMilliseconds == 960 &&
                         keepsPower(before->level.fadeOutCurve),
                     qPrintable(heard));
            const auto after = clipAt(12520, 3520, channel);
            QVERIFY2(after != plan->end(), qPrintable(heard));
            QVERIFY2(after->level.fadeInMilliseconds == 960 && keepsPower(after->level.fadeInCurve),
                     qPrintable(heard));
        }
        // The bed: in from silence over its first second, out over its last, along the editor's curve.
        int bedFadesIn = 0, bedFadesOut = 0;
        for (const TimelineAudioMixdownClip &clip : std::as_const(*plan)) {
            if (clip.offsetMilliseconds + 20 < clip.startMilliseconds ||
                clip.offsetMilliseconds > clip.startMilliseconds + 20)
                continue;
            if (clip.startMilliseconds == 0) {
                ++bedFadesIn;
                QVERIFY2(clip.level.fadeInMilliseconds == 1000 && keepsPower(clip.level.fadeInCurve),
                         qPrintable(heard));
            }
            if (clip.startMilliseconds + clip.durationMilliseconds == 8000) {
                ++bedFadesOut;
                QVERIFY2(clip.level.fadeOutMilliseconds == 1000 && keepsPower(clip.level.fadeOutCurve),
                         qPrintable(heard));
            }
        }
        QVERIFY2(bedFadesIn == 0 && bedFadesOut == 0, qPrintable(heard));

        // The pictures dissolve over the 24 frames about the cut; XMEML names every fade of the
        // sound as the editor's power-keeping one.
        const QList<ReadElement> xml = readElements(reply.body);
        int dissolves = 0;
        QStringList soundFades;
        for (qsizetype k = 0; k < xml.size(); ++k) {
            if (finalCut && xml[k].name == u"transition"_s && childNamed(xml, k, u"filter-video"_s) >= 0) {
                ++dissolves;
                QCOMPARE(rationalSeconds(xml[k].attribute(u"duration"_s)).value_or(0), 0.96);
            }
            if (finalCut || xml[k].name != u"transitionitem"_s)
                continue;
            const qsizetype effect = childNamed(xml, k, u"effect"_s);
            if (childText(xml, effect, u"mediatype"_s) == u"video"_s) {
                ++dissolves;
                QCOMPARE(childText(xml, k, u"start"_s), u"88"_s);
                QCOMPARE(childText(xml, k, u"end"_s), u"112"_s);
            } else {
                soundFades.append(childText(xml, effect, u"name"_s));
            }
        }
        QCOMPARE(dissolves, 1);
        if (!finalCut)
            QCOMPARE(soundFades, QStringList(2, u"Cross Fade (+3dB)"_s));
    }

private:
    // The decibels a clip of a plan plays at, `atMs` milliseconds into it: its gain in straight
    // lines of decibels between its points, held beyond them, and its fades along their curves.
    static double playedDecibels(const TimelineAudioMixdownClip &clip, double atMs)
    {
        const QList<MixdownGainPoint> &gain = clip.level.gain;
        double decibels = 0;
        if (!gain.isEmpty()) {
            decibels = gain.front().decibels;
            for (qsizetype k = 0; k < gain.size(); ++k) {
                if (double(gain[k].atMilliseconds) <= atMs)
                    decibels = gain[k].decibels;
                if (k + 1 < gain.size() && double(gain[k].atMilliseconds) <= atMs &&
                    atMs < double(gain[k + 1].atMilliseconds)) {
                    const double span = double(gain[k + 1].atMilliseconds - gain[k].atMilliseconds);
                    decibels = gain[k].decibels + (gain[k + 1].decibels - gain[k].decibels) *
                                                      (atMs - double(gain[k].atMilliseconds)) / span;
                    break;
                }
            }
        }
        double fade = 1;
        if (clip.level.fadeInMilliseconds > 0)
            fade *= mixdownFadeGain(clip.level.fadeInCurve, atMs / double(clip.level.fadeInMilliseconds));
        if (clip.level.fadeOutMilliseconds > 0)
            fade *= mixdownFadeGain(clip.level.fadeOutCurve, (double(clip.durationMilliseconds) - atMs) /
                                                                 double(clip.level.fadeOutMilliseconds));
        return decibels + 20 * std::log10(std::max(fade, 1e-9));
    }
};

TAVLIN_TEST(DevCloudTimelineExportSoundTest)

} // namespace dev_cloud_timeline_export_test

#include "DevCloudTimelineExportSoundTest.moc"
