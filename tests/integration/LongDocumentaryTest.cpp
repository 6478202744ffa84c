// A feature documentary of thousands of clips through every reader and writer of a whole timeline:
// each completes, and what it saves is right at the end of the film as at its start (how the local
// readers grow with the clips is bench-long-documentary's figure, how the stand-in's steps and the
// mix over its preview grow bench-devcloud-timelines's).
#include "support/LongDocumentary.h"
#include "DevCloudTimelineExportFixture.h"
#include "SideFileFrames.h"
#include "StoryExportChecks.h"
#include "TimelineMixing.h"
#include "api/GeneratedAPITimeline.h"
#include "api/RecordCoding.h"
#include "api/operations/TimelineXMLOperations.h"
#include "core/JSONValue.h"
#include "media/FoundationLocalMediaFileInspection.h"
#include "media/LocalAudioMixdownCoordinator.h"
#include "media/LocalMediaResolver.h"
#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/TimelineClipLevels.h"
#include "media/TimelinePreviewMixdown.h"
#include "media/TimelineSanitizer.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <QXmlStreamReader>

#include <chrono>
#include <ctime>
#include <functional>
#include <map>

namespace dev_cloud_timeline_export_test {

namespace {

constexpr double filmRate = 24000.0 / 1001.0;

std::chrono::microseconds threadTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::microseconds(now.tv_nsec / 1000);
}

// A FCPXML time in frames of 23.976; none off the frames.
std::optional<qint64> rationalFrames(const QString &time)
{
    const auto exact = side_files::exactTime(time);
    if (!exact)
        return std::nullopt;
    const __int128 scaled = __int128(exact->first) * 24000;
    const __int128 per = __int128(exact->second) * 1001;
    if (scaled % per != 0)
        return std::nullopt;
    return qint64(scaled / per);
}

// The time of each step at each size, by step.
using Timings = std::map<QString, std::map<int, std::chrono::microseconds>>;

// What is wrong with a story's FCPXML (cut without head or tail at 23.976) of the film: every clip
// plays the frames of its medium the film plays at the beat's frames of the sequence, to the
// frame; every marker of the editor is one the film has on that frame of that medium; and every
// marker the film has under a beat's frames is there.
QStringList storyFaults(const LongDocumentary &film, const QByteArray &document, const QJsonArray &beats,
                        bool fromFcpxml)
{
    QStringList faults;
    const auto frames = [](const QString &time) { return rationalFrames(time); };
    QHash<QString, int> mediumByName;
    // A story names a medium as its timeline did: a FCPXML asset without its file's extension, an
    // XMEML file with it.
    for (int k = 0; k < film.media.size(); ++k) {
        mediumByName.insert(film.media[k].name.section(u'.', 0, -2), k);
        mediumByName.insert(film.media[k].name, k);
    }
    QHash<QString, int> mediumOfAsset;
    struct Range
    {
        qint64 from, to;
    };
    QList<Range> beatFrames;
    for (const auto &value : beats) {
        const QJsonObject beat = value.toObject();
        beatFrames.append({std::llround(beat[u"start_time"_s].toDouble() * filmRate),
                           std::llround(beat[u"end_time"_s].toDouble() * filmRate)});
    }
    // Where a frame of the story stands on the film's sequence.
    const auto sequenceFrame = [&](qint64 storyFrame) -> std::optional<qint64> {
        for (const Range &beat : beatFrames) {
            if (storyFrame < beat.to - beat.from)
                return beat.from + storyFrame;
            storyFrame -= beat.to - beat.from;
        }
        return std::nullopt;
    };
    QXmlStreamReader xml(document);
    qint64 storyStart = 0;
    struct Open
    {
        int medium = -1;
        qint64 storyAt = 0; // the clip's first frame on the story
        qint64 start = 0;   // its own time at that frame, in frames
    };
    QList<Open> open;
    QSet<std::pair<int, qint64>> marked; // (medium, frame) of each editor's marker kept
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && !open.isEmpty() &&
            (xml.name() == u"asset-clip"_s || xml.name() == u"gap"_s))
            open.removeLast();
        if (!xml.isStartElement())
            continue;
        const auto attributes = xml.attributes();
        const QString name = xml.name().toString();
        if (name == u"asset"_s) {
            mediumOfAsset.insert(attributes.value(u"id"_s).toString(),
                                 mediumByName.value(attributes.value(u"name"_s).toString(), -1));
        } else if (name == u"sequence"_s) {
            storyStart = frames(attributes.value(u"tcStart"_s).toString()).value_or(-1);
        } else if (name == u"asset-clip"_s || name == u"gap"_s) {
            const auto offset = frames(attributes.value(u"offset"_s).toString());
            const auto start = attributes.hasAttribute(u"start"_s)
                                   ? frames(attributes.value(u"start"_s).toString())
                                   : std::optional<qint64>(*offset);
            const auto duration = frames(attributes.value(u"duration"_s).toString());
            if (!offset || !start || !duration) {
                faults.append(u"a clip off the frames: "_s + attributes.value(u"name"_s).toString());
                open.append(Open{});
                continue;
            }
            const qint64 storyAt =
                open.isEmpty() ? *offset - storyStart : open.last().storyAt + *offset - open.last().start;
            const int medium =
                name == u"gap"_s ? -1 : mediumOfAsset.value(attributes.value(u"ref"_s).toString(), -1);
            open.append({medium, storyAt, *start});
            if (name == u"gap"_s)
                continue;
            const auto at = sequenceFrame(storyAt);
            const auto last = sequenceFrame(storyAt + *duration - 1);
            if (medium < 0 || !at || !last || *last != *at + *duration - 1) {
                faults.append(u"%1 at %2 of the story is not within one beat"_s
                                  .arg(attributes.value(u"name"_s).toString())
                                  .arg(storyAt));
                continue;
            }
            const qint64 in = *start - film.media[medium].timecode;
            const bool played = std::ranges::any_of(film.pieces, [&](const LongDocumentaryPiece &piece) {
                return piece.medium == medium && piece.at <= *at &&
                       *at + *duration <= piece.at + piece.frames && piece.in - piece.at == in - *at;
            });
            if (!played)
                faults.append(
                    u"%1 plays from frame %2 of %3 at %4 of the sequence (%5), which the film does not"_s
                        .arg(attributes.value(u"name"_s).toString())
                        .arg(in)
                        .arg(film.media[medium].name,
                             longDocumentaryTimecode(LongDocumentary::startFrame + *at))
                        .arg(*at));
        } else if ((name == u"marker"_s || name == u"chapter-marker"_s) && !open.isEmpty() &&
                   open.last().medium >= 0) {
            const QString value = attributes.value(u"value"_s).toString();
            if (value.startsWith(u"Ковалёва: "_s))
                continue; // the story's own
            const auto start = frames(attributes.value(u"start"_s).toString());
            const int medium = open.last().medium;
            const qint64 frame = start.value_or(0) - film.media[medium].timecode;
            const auto kept = std::ranges::find_if(film.markers, [&](const LongDocumentaryMarker &marker) {
                return marker.medium == medium && marker.mediumFrame == frame;
            });
            const QString completed = attributes.value(u"completed"_s).toString();
            const LongDocumentaryMarker::Kind kind =
                name == u"chapter-marker"_s ? LongDocumentaryMarker::Kind::chapter
                : completed == u"0"_s       ? LongDocumentaryMarker::Kind::toDo
                : completed == u"1"_s       ? LongDocumentaryMarker::Kind::done
                                            : LongDocumentaryMarker::Kind::marker;
            // XMEML has no kinds of marker: the film writes the kind as the marker's comment, which
            // a story keeps as its note.
            const QString note = attributes.value(u"note"_s).toString();
            const QString comment = kept == film.markers.end()                           ? QString()
                                    : kept->kind == LongDocumentaryMarker::Kind::toDo    ? u"To do"_s
                                    : kept->kind == LongDocumentaryMarker::Kind::done    ? u"Done"_s
                                    : kept->kind == LongDocumentaryMarker::Kind::chapter ? u"Chapter"_s
                                                                                         : QString();
            if (!start || kept == film.markers.end() || kept->name != value ||
                (fromFcpxml ? kept->kind != kind : note != comment))
                faults.append(
                    u"a marker \"%1\" at %2 of %3 the film does not have"_s.arg(value).arg(frame).arg(
                        film.media[medium].name));
            else
                marked.insert({medium, frame});
        }
    }
    for (const LongDocumentaryMarker &marker : film.markers) {
        const bool underBeat = std::ranges::any_of(beatFrames, [&](const Range &beat) {
            return beat.from <= marker.sequenceFrame && marker.sequenceFrame < beat.to;
        });
        if (underBeat && !marked.contains({marker.medium, marker.mediumFrame}))
            faults.append(u"the marker \"%1\" at %2 is missing"_s.arg(
                marker.name, longDocumentaryTimecode(LongDocumentary::startFrame + marker.sequenceFrame)));
    }
    if (xml.hasError())
        faults.append(xml.errorString());
    return faults;
}

// Whether the film plays `frames` of a medium from its frame `in` at its sequence frame `at`.
bool filmPlays(const LongDocumentary &film, int medium, qint64 in, qint64 at, qint64 frames)
{
    return std::ranges::any_of(film.pieces, [&](const LongDocumentaryPiece &piece) {
        return piece.medium == medium && piece.at <= at && at + frames <= piece.at + piece.frames &&
               piece.in - piece.at == in - at;
    });
}

int mediumNamed(const LongDocumentary &film, const QString &name)
{
    for (int k = 0; k < film.media.size(); ++k)
        if (film.media[k].name == name || film.media[k].name.section(u'.', 0, -2) == name)
            return k;
    return -1;
}

// What is wrong with a story's XMEML at 23.976 (no head or tail): every clip item plays the frames
// of its file the film plays at the beat's frames of the sequence.
QStringList storyXmemlFaults(const LongDocumentary &film, const QByteArray &document, const QJsonArray &beats)
{
    QStringList faults;
    QList<std::pair<qint64, qint64>> beatFrames;
    for (const auto &value : beats) {
        const QJsonObject beat = value.toObject();
        beatFrames.append({std::llround(beat[u"start_time"_s].toDouble() * filmRate),
                           std::llround(beat[u"end_time"_s].toDouble() * filmRate)});
    }
    const QList<ReadElement> elements = readElements(document);
    QHash<QString, int> mediumOfFile;
    for (qsizetype k = 0; k < elements.size(); ++k)
        if (elements[k].name == u"file"_s && childNamed(elements, k, u"name"_s) >= 0)
            mediumOfFile.insert(elements[k].attribute(u"id"_s),
                                mediumNamed(film, childText(elements, k, u"name"_s)));
    qsizetype items = 0;
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (elements[k].name != u"clipitem"_s)
            continue;
        const qsizetype fileAt = childNamed(elements, k, u"file"_s);
        if (fileAt < 0)
            continue;
        ++items;
        const int medium = mediumOfFile.value(elements[fileAt].attribute(u"id"_s), -1);
        const qint64 start = childText(elements, k, u"start"_s).toLongLong();
        const qint64 end = childText(elements, k, u"end"_s).toLongLong();
        const qint64 in = childText(elements, k, u"in"_s).toLongLong();
        qint64 story = start;
        std::optional<qint64> at;
        for (const auto &[from, to] : beatFrames) {
            if (story < to - from) {
                if (end - start <= to - from - story)
                    at = from + story;
                break;
            }
            story -= to - from;
        }
        if (medium < 0 || !at || !filmPlays(film, medium, in, *at, end - start))
            faults.append(u"%1 from frame %2 at %3 of the story for %4: not what the film plays"_s
                              .arg(childText(elements, k, u"name"_s))
                              .arg(in)
                              .arg(start)
                              .arg(end - start));
    }
    if (items == 0)
        faults.append(u"no clip items"_s);
    return faults;
}

// What is wrong with a story's edit list: every event's source timecode is its medium's own at the
// frame the film plays at the event's record timecode, which is the film's sequence timecode.
QStringList storyEdlFaults(const LongDocumentary &film, const QByteArray &list)
{
    QStringList faults;
    const auto frameOf = [](const QString &label) {
        const QStringList parts = label.split(u':');
        if (parts.size() != 4)
            return qint64(-1);
        return ((parts[0].toLongLong() * 60 + parts[1].toLongLong()) * 60 + parts[2].toLongLong()) * 24 +
               parts[3].toLongLong();
    };
    const QStringList lines = QString::fromUtf8(list).split(u'\n');
    qsizetype events = 0;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QStringList fields = lines[k].simplified().split(u' ');
        if (fields.size() < 8 || fields[0].size() != 3 || !fields[0].front().isDigit())
            continue;
        ++events;
        const EdlNames names = edlNames(lines, k);
        const int medium = mediumNamed(film, names.file.isEmpty() ? names.clip : names.file);
        const qint64 sourceIn = frameOf(fields[fields.size() - 4]);
        const qint64 sourceOut = frameOf(fields[fields.size() - 3]);
        const qint64 recordIn = frameOf(fields[fields.size() - 2]);
        const qint64 recordOut = frameOf(fields[fields.size() - 1]);
        if (medium < 0 || sourceOut - sourceIn != recordOut - recordIn ||
            !filmPlays(film, medium, sourceIn - film.media[medium].timecode,
                       recordIn - LongDocumentary::startFrame, recordOut - recordIn))
            faults.append(u"event: "_s + lines[k]);
    }
    if (events == 0)
        faults.append(u"no events"_s);
    return faults;
}

// What is wrong with the markers copy of the film's own timeline: every marker the editor put is
// there as the editor put it, and each beat is marked once more.
QStringList markersCopyFaults(const LongDocumentary &film, const QByteArray &copy, const QJsonArray &beats,
                              bool fcpxml)
{
    QStringList faults;
    QSet<std::pair<QString, qint64>>
        found; // (name, the medium's own frame in FCPXML, from its first in XMEML)
    qsizetype beatMarkers = 0;
    const QList<ReadElement> elements = readElements(copy);
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const ReadElement &element = elements[k];
        if (fcpxml && (element.name == u"marker"_s || element.name == u"chapter-marker"_s)) {
            const QString value = element.attribute(u"value"_s);
            if (value.startsWith(u"Ковалёва: "_s))
                ++beatMarkers;
            else
                found.insert({value, rationalFrames(element.attribute(u"start"_s)).value_or(-1)});
        } else if (!fcpxml && element.name == u"marker"_s) {
            if (childText(elements, k, u"comment"_s).startsWith(u"Ковалёва: "_s))
                ++beatMarkers;
            else
                found.insert(
                    {childText(elements, k, u"name"_s), childText(elements, k, u"in"_s).toLongLong()});
        }
    }
    if (beatMarkers != beats.size())
        faults.append(u"%1 markers of beats for %2 beats"_s.arg(beatMarkers).arg(beats.size()));
    for (const LongDocumentaryMarker &marker : film.markers) {
        const qint64 frame = marker.mediumFrame + (fcpxml ? film.media[marker.medium].timecode : 0);
        if (!found.contains({marker.name, frame}) && faults.size() < 20)
            faults.append(u"the marker \"%1\" at %2 is not in the copy"_s.arg(
                marker.name, longDocumentaryTimecode(LongDocumentary::startFrame + marker.sequenceFrame)));
    }
    return faults;
}

// A frame some frames from any cut, so that no beat opens or closes on a sliver of a clip (which a
// story leaves out); the film's last frame stays.
qint64 awayFromCuts(const LongDocumentary &film, qint64 frame)
{
    for (bool moved = true; moved;) {
        moved = false;
        for (const LongDocumentaryPiece &piece : film.pieces)
            for (const qint64 edge : {piece.at, piece.at + piece.frames})
                if (std::abs(edge - frame) < 8 && edge != film.frames) {
                    frame = edge - 8;
                    moved = true;
                }
    }
    return frame;
}

// What is wrong with the mix the application plans from the stand-in's reading of the film: every
// stretch of every medium the editor placed is played, to the millisecond, past the hour and to the
// film's last frame: shots near the end of a long recording, the compounds' shots, the B-roll's and
// the music's.
QStringList mixFaults(const LongDocumentary &film, const SanitizedTimeline &sanitized,
                      const QList<TimelineAudioMixdownClip> &plan)
{
    // Each clip of the plan as (medium, start, in, length) in milliseconds, the channels of a clip
    // laid on two tracks taken as one.
    const auto ms = [](qint64 frames) { return qint64(std::llround(double(frames) * 1001.0 / 24.0)); };
    struct Heard
    {
        QString medium;
        qint64 start, in, length;
    };
    const auto order = [](const Heard &a, const Heard &b) {
        return std::tie(a.start, a.medium, a.in) < std::tie(b.start, b.medium, b.in);
    };
    QStringList faults;
    QList<Heard> planned;
    for (const TimelineAudioMixdownClip &clip : plan) {
        const auto locator = sanitized.locatorByAssetID.constFind(clip.assetID.rawValue);
        std::optional<QUrl> url;
        if (locator != sanitized.locatorByAssetID.constEnd())
            if (const auto resolved = LocalMediaResolver::fileURL(*locator, true))
                url = *resolved;
        if (!url) {
            faults.append(
                u"the plan plays %1, which the timeline does not name"_s.arg(clip.assetID.rawValue));
            continue;
        }
        const Heard heard{url->fileName(), clip.startMilliseconds, clip.offsetMilliseconds,
                          clip.durationMilliseconds};
        if (clip.sourceChannel.value_or(1) == 1)
            planned.append(heard);
    }
    QList<Heard> placed;
    for (const LongDocumentaryPiece &piece : film.pieces)
        placed.append({film.media[piece.medium].name, ms(piece.at), ms(piece.in), ms(piece.frames)});
    std::ranges::sort(planned, order);
    std::ranges::sort(placed, order);
    const auto describe = [](const Heard &h) {
        return u"%1 at %2 ms from %3 ms for %4 ms"_s.arg(h.medium).arg(h.start).arg(h.in).arg(h.length);
    };
    // A millisecond either way: both sides round frames of 23.976 to milliseconds.
    const auto near = [](const Heard &a, const Heard &b) {
        return a.medium == b.medium && std::abs(a.start - b.start) <= 1 && std::abs(a.in - b.in) <= 1 &&
               std::abs(a.length - b.length) <= 1;
    };
    if (planned.size() != placed.size())
        faults.append(u"the plan plays %1 stretches, the film %2"_s.arg(planned.size()).arg(placed.size()));
    for (qsizetype k = 0; k < std::min(placed.size(), planned.size()) && faults.size() < 20; ++k)
        if (!near(planned[k], placed[k]))
            faults.append(u"planned "_s + describe(planned[k]) + u", placed "_s + describe(placed[k]));
    return faults;
}

} // namespace

class LongDocumentaryTest : public DevCloudTimelineExportFixture
{
    Q_OBJECT

    Timings timings_;

    template<typename F> auto timed(const QString &step, int size, F &&work)
    {
        const auto before = threadTime();
        auto result = work();
        timings_[step][size] += std::chrono::duration_cast<std::chrono::microseconds>(threadTime() - before);
        return result;
    }

    void noteCloud(const QString &step, int size, std::chrono::milliseconds spent)
    {
        timings_[step][size] += spent;
    }

    // A project over a mix of the film's length with the film uploaded as the client does, and a
    // story of exactly `beats`, given to the stored story while the service is down (no generation
    // writes one that long), whose id is left in storyId.
    void tellStory(const QString &path, const SanitizedTimeline &sanitized, const QJsonArray &beats,
                   QString &storyId, const std::function<void(std::chrono::milliseconds)> &uploadTime = {})
    {
        uploadMixHeard(u"Верфь"_s, QByteArray(4096, 'v'), QJsonDocument(beats).toJson());
        if (QTest::currentTestFailed())
            return;
        {
            const auto uploadBefore = cloud_->processorTime();
            xmlId_ = cloud_->uploadFile(token_, projectId_, QFileInfo(path).fileName(), u"application/xml"_s,
                                        sanitized.xml);
            if (uploadTime)
                uploadTime(cloud_->processorTime() - uploadBefore);
        }
        QVERIFY(!xmlId_.isEmpty());
        storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        giveStoryBeats(storyId, beats);
    }

    // The film, cleaned, read, planned and exported at one size, every step timed.
    void runAt(int size, const QString &dialect, LongDocumentaryShape shape = {})
    {
        const LongDocumentary film = longDocumentary(size, 20270102, shape);
        const QByteArray &bytes = dialect == u"fcpxml"_s ? film.fcpxml : film.xmeml;
        const QString path =
            media_.filePath(u"Верфь-%1.%2"_s.arg(size).arg(dialect == u"fcpxml"_s ? u"fcpxml"_s : u"xml"_s));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();

        const auto sanitized =
            timed(dialect + u" sanitizer"_s, size, [&] { return defaultTimelineSanitizer().sanitize(path); });
        QVERIFY(sanitized);
        const auto overview = timed(dialect + u" local overview"_s, size,
                                    [&] { return MaterialsLocalXMLOverviewParser::parse(bytes); });
        // Files written whole take it past its bound of elements, where the service's preview is drawn.
        QVERIFY(overview ||
                (shape.filesWhole &&
                 overview.error().failure() == MaterialsLocalXMLOverviewParser::Failure::limitExceeded));
        const auto levels =
            timed(dialect + u" clip levels"_s, size, [&] { return timelineLevels(sanitized->xml); });

        const auto before = cloud_->processorTime();
        QString problem;
        const auto preview = previewTimeline(*cloud_, token_, sanitized->xml, &problem);
        noteCloud(dialect + u" stand-in preview"_s, size, cloud_->processorTime() - before);
        QVERIFY2(preview, qPrintable(problem));
        QCOMPARE(preview->clips.isEmpty(), false);

        const auto plan = timed(dialect + u" mix plan"_s, size, [&] {
            auto clips = audioMixdownClips(*preview);
            if (clips)
                *clips = withClipLevels(std::move(*clips), levels);
            return clips;
        });
        QVERIFY(plan);
        QVERIFY(!plan->isEmpty());
        timed(dialect + u" mix command"_s, size, [&] {
            QList<LocalMixdownInput> inputs;
            for (const TimelineAudioMixdownClip &clip : *plan)
                inputs.append({QUrl(u"file:///media/x.wav"_s), clip.startMilliseconds,
                               clip.offsetMilliseconds, clip.durationMilliseconds, clip.sourceChannel,
                               clip.sourceDurationMilliseconds, clip.level});
            const JSONValue payload(LocalAudioMixdownCoordinator::commandPayload(
                LocalAudioMixdownCoordinator::artifactText(QUuid::createUuid()), u"/tmp/mix.wav"_s, inputs));
            return payload.toJson().has_value();
        });

        // A story of a beat every eight shots or so over the whole film.
        const QJsonArray beats = longDocumentaryBeats(film, size / 8);
        QString storyId;
        tellStory(path, *sanitized, beats, storyId, [&](std::chrono::milliseconds spent) {
            noteCloud(dialect + u" stand-in upload"_s, size, spent);
        });
        if (QTest::currentTestFailed())
            return;

        const QString storyQuery = u"fps=23.976&story_id="_s + storyId;
        const QString narrativeQuery = storyQuery + u"&buffer=0.5&xml_file_id="_s + xmlId_;
        const auto fetch = [&](const QString &step, const QString &route, const QString &query) {
            SyncHttpClient http(cloud_->sslConfiguration());
            http.setBearerToken(token_);
            QUrl url = cloud_->url(u"/projects/%1/files/%2"_s.arg(projectId_, fileId_) + route);
            url.setQuery(query);
            const auto spentBefore = cloud_->processorTime();
            auto result = http.send("GET", url, {}, {{"Accept-Encoding", "identity"}});
            noteCloud(dialect + u' ' + step, size, cloud_->processorTime() - spentBefore);
            return result;
        };
        QCOMPARE(fetch(u"story FCPXML"_s, u"/export/narrative-fcpxml"_s, narrativeQuery).status, 200);
        QCOMPARE(
            fetch(u"story XMEML"_s, u"/export/narrative-xml"_s, narrativeQuery + u"&nle_target=premiere"_s)
                .status,
            200);
        QCOMPARE(fetch(u"story XMEML (other)"_s, u"/export/narrative-xml"_s,
                       narrativeQuery + u"&nle_target=davinci"_s)
                     .status,
                 200);
        for (const QString &format : {u"edl"_s, u"srt"_s, u"text"_s, u"csv"_s, u"fcpx-titles"_s})
            QCOMPARE(fetch(u"side file "_s + format, u"/export/markers"_s,
                           storyQuery + u"&format="_s + format + u"&xml_file_id="_s + xmlId_)
                         .status,
                     200);
        QCOMPARE(fetch(u"markers copy"_s, u"/export/annotated-xml"_s,
                       u"story_id="_s + storyId + u"&xml_file_id="_s + xmlId_)
                     .status,
                 200);
    }

    // The film written as the editor exports it in `dialect`, beside its media.
    QString writtenFilm(const LongDocumentary &film, const QString &dialect)
    {
        const QString path =
            media_.filePath(u"Верфь.%1"_s.arg(dialect == u"fcpxml"_s ? u"fcpxml"_s : u"xml"_s));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(dialect == u"fcpxml"_s ? film.fcpxml : film.xmeml);
        return path;
    }

    static void dialects()
    {
        QTest::addColumn<QString>("dialect");
        QTest::newRow("fcpxml") << u"fcpxml"_s;
        QTest::newRow("xmeml") << u"xmeml"_s;
    }

private slots:
    void initTestCase() { startCloud(); }

    // A story of a beat across the hour, one in the middle and two at the very end of the film.
    void theStoryKeepsTheFilmsEnd_data() { dialects(); }
    void theStoryKeepsTheFilmsEnd()
    {
        QFETCH(QString, dialect);
        const LongDocumentary film = longDocumentary(2500);
        const QString path = writtenFilm(film, dialect);
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        // The last beat ends a frame before the film does.
        const qint64 end = film.frames;
        QJsonArray beats;
        for (const auto &[from, to] : std::initializer_list<std::pair<qint64, qint64>>{
                 {190, 312}, {end / 2, end / 2 + 144}, {end - 720, end - 336}, {end - 288, end - 1}})
            beats.append(
                QJsonObject{{u"start_time"_s, double(awayFromCuts(film, from)) / filmRate},
                            {u"end_time"_s, double(to == end - 1 ? to : awayFromCuts(film, to)) / filmRate},
                            {u"text"_s, u"Реплика в кадре %1"_s.arg(from)},
                            {u"speaker"_s, u"Ковалёва"_s}});
        QString storyId;
        tellStory(path, *sanitized, beats, storyId);
        if (QTest::currentTestFailed())
            return;
        const QString query = u"fps=23.976&buffer=0&story_id="_s + storyId + u"&xml_file_id="_s + xmlId_;
        const auto fcpxml = get(u"/export/narrative-fcpxml"_s, query);
        QCOMPARE(fcpxml.status, 200);
        const auto xmeml = get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s);
        QCOMPARE(xmeml.status, 200);
        const auto edl = get(u"/export/markers"_s,
                             u"fps=23.976&format=edl&story_id="_s + storyId + u"&xml_file_id="_s + xmlId_);
        QCOMPARE(edl.status, 200);
        QCOMPARE(tavlin::test::editListTrackFault(edl.body, 24000.0 / 1001), QString());
        const auto copy =
            get(u"/export/annotated-xml"_s, u"story_id="_s + storyId + u"&xml_file_id="_s + xmlId_);
        QCOMPARE(copy.status, 200);
        QString lint;
        if (haveSharedFixtures())
            QVERIFY2(validAgainstDtd(fcpxml.body, u"1.11"_s, lint), qPrintable(lint));
        QStringList faults = storyFaults(film, fcpxml.body, beats, dialect == u"fcpxml"_s);
        faults += storyXmemlFaults(film, xmeml.body, beats);
        faults += storyEdlFaults(film, edl.body);
        faults += markersCopyFaults(film, copy.body, beats, dialect == u"fcpxml"_s);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
    }

    // Every step over the film at 2,500 clips (and beats) completes and is right, in FCPXML and in
    // XMEML, there also with every clip item's file written whole and twice the files. How each
    // local reader grows with the clips is bench-long-documentary's figure, how the stand-in's steps
    // and the mix over its preview grow bench-devcloud-timelines's; the run prints each step's
    // processor time here.
    void everyStepCompletesOverTheLongFilm_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<bool>("filesWhole");
        QTest::newRow("fcpxml") << u"fcpxml"_s << false;
        QTest::newRow("xmeml") << u"xmeml"_s << false;
        QTest::newRow("xmeml, files written whole") << u"xmeml"_s << true;
    }
    void everyStepCompletesOverTheLongFilm()
    {
        QFETCH(QString, dialect);
        QFETCH(bool, filesWhole);
        constexpr int size = 2500;
        timings_.clear();
        runAt(size, dialect, {.filesWhole = filesWhole, .mediaScale = filesWhole ? 2 : 1});
        if (QTest::currentTestFailed())
            return;
        for (const auto &[step, bySize] : timings_)
            qInfo("%-34s %8lld ms at %d", qPrintable(step),
                  static_cast<long long>(bySize.at(size).count() / 1000), size);
    }

    // The mix the application plans from the stand-in's reading plays every stretch of every
    // medium the editor placed, to the millisecond, past the hour and to the film's last frame:
    // shots near the end of a long recording, the compounds' shots, the B-roll's and the music's.
    void theMixPlaysEveryStretchToTheEnd_data() { dialects(); }
    void theMixPlaysEveryStretchToTheEnd()
    {
        QFETCH(QString, dialect);
        const LongDocumentary film = longDocumentary(2500);
        const QString path = writtenFilm(film, dialect);
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        QString problem;
        const auto preview = previewTimeline(*cloud_, token_, sanitized->xml, &problem);
        QVERIFY2(preview, qPrintable(problem));
        auto plan = audioMixdownClips(*preview);
        QVERIFY(plan);
        *plan = withClipLevels(std::move(*plan), timelineLevels(sanitized->xml));
        const QStringList faults = mixFaults(film, *sanitized, *plan);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
    }

    // A film of six hours and more, 3,096 shots whose clip items each carry their file whole as a
    // finishing application writes XMEML version 4: far more elements than the overview this
    // computer reads itself takes, which then draws the stand-in's preview. Cleaned, previewed,
    // planned, uploaded, told and exported over HTTPS like the same edit with each file written once,
    // to its last frame; the stand-in's time and memory for each step are printed.
    void aSixHourTimelineOfFilesWrittenWholeIsReadToTheEnd()
    {
        const LongDocumentary film = longDocumentary(3096, 20270102, {.shotScale = 3, .filesWhole = true});
        const LongDocumentary once = longDocumentary(3096, 20270102, {.shotScale = 3});
        QVERIFY(double(film.frames) / filmRate > 6 * 3600);
        const auto written = [&](const QByteArray &bytes, const QString &name) {
            const QString path = media_.filePath(name);
            QFile file(path);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
                       ? path
                       : QString();
        };
        const QString path = written(film.xmeml, u"Панель, шесть часов.xml"_s);
        const QString oncePath = written(once.xmeml, u"Панель, шесть часов (файлы один раз).xml"_s);
        QVERIFY(!path.isEmpty() && !oncePath.isEmpty());
        const TimelineSanitizer sanitizer = defaultTimelineSanitizer();
        const auto sanitized = sanitizer.sanitize(path);
        QVERIFY(sanitized);
        const auto sanitizedOnce = sanitizer.sanitize(oncePath);
        QVERIFY(sanitizedOnce);

        // This computer's own overview keeps its bound.
        const auto local = MaterialsLocalXMLOverviewParser::parse(sanitized->xml);
        QVERIFY(!local);
        QCOMPARE(local.error().failure(),
                 std::optional(MaterialsLocalXMLOverviewParser::Failure::limitExceeded));

        QList<std::pair<QString, std::chrono::milliseconds>> spent;
        const auto timedByCloud = [&](const QString &step, auto &&work) {
            const auto before = cloud_->processorTime();
            auto result = work();
            spent.append({step, cloud_->processorTime() - before});
            return result;
        };
        QString problem;
        const auto preview = timedByCloud(
            u"preview"_s, [&] { return previewTimeline(*cloud_, token_, sanitized->xml, &problem); });
        QVERIFY2(preview, qPrintable(problem));
        const auto previewOnce = previewTimeline(*cloud_, token_, sanitizedOnce->xml, &problem);
        QVERIFY2(previewOnce, qPrintable(problem));
        QCOMPARE(preview->clips.size(), previewOnce->clips.size());
        QVERIFY(*preview == *previewOnce);
        // The files stage draws the preview, and its card counts the clips drawn there.
        QVERIFY(MaterialsLocalXMLOverviewParser::overviewOverPreview(*preview, sanitized->xml) == *preview);
        QCOMPARE(MaterialsLocalXMLOverviewParser::drawnClipCount(*preview, sanitized->xml),
                 MaterialsLocalXMLOverviewParser::drawnClipCount(*preview));
        QVERIFY(MaterialsLocalXMLOverviewParser::drawnClipCount(*preview) > 10'000);

        auto plan = audioMixdownClips(*preview);
        QVERIFY(plan);
        *plan = withClipLevels(std::move(*plan), timelineLevels(sanitized->xml));
        const QStringList mixed = mixFaults(film, *sanitized, *plan);
        QVERIFY2(mixed.isEmpty(), qPrintable(mixed.join(u"\n"_s)));

        // A beat every quarter of an hour or so, and one that ends a frame before the film does.
        const qint64 end = film.frames;
        QJsonArray beats;
        constexpr int count = 24;
        for (int k = 0; k < count; ++k) {
            const qint64 from = awayFromCuts(film, end * k / count + 190);
            const qint64 to = k + 1 < count ? awayFromCuts(film, from + 300) : end - 1;
            beats.append(QJsonObject{{u"start_time"_s, double(k + 1 < count ? from : end - 288) / filmRate},
                                     {u"end_time"_s, double(to) / filmRate},
                                     {u"text"_s, u"Реплика в кадре %1"_s.arg(from)},
                                     {u"speaker"_s, u"Ковалёва"_s}});
        }
        QString storyId;
        tellStory(path, *sanitized, beats, storyId, [&](std::chrono::milliseconds upload) {
            spent.append({u"upload"_s, upload});
        });
        if (QTest::currentTestFailed())
            return;
        const QString story = u"story_id="_s + storyId + u"&xml_file_id="_s + xmlId_;
        const QString narrative = u"fps=23.976&buffer=0&"_s + story;
        const auto fetched = [&](const QString &step, const QString &route, const QString &query) {
            return timedByCloud(step, [&] { return get(route, query); });
        };
        const auto fcpxml = fetched(u"story FCPXML"_s, u"/export/narrative-fcpxml"_s, narrative);
        QCOMPARE(fcpxml.status, 200);
        const auto xmeml =
            fetched(u"story XMEML"_s, u"/export/narrative-xml"_s, narrative + u"&nle_target=premiere"_s);
        QCOMPARE(xmeml.status, 200);
        const auto edl = fetched(u"markers EDL"_s, u"/export/markers"_s, u"fps=23.976&format=edl&"_s + story);
        QCOMPARE(edl.status, 200);
        QCOMPARE(tavlin::test::editListTrackFault(edl.body, 24000.0 / 1001), QString());
        for (const QString &format : {u"srt"_s, u"text"_s, u"csv"_s, u"fcpx-titles"_s}) {
            const auto side = fetched(u"markers "_s + format, u"/export/markers"_s,
                                      u"fps=23.976&format="_s + format + u'&' + story);
            QCOMPARE(side.status, 200);
            QVERIFY(!side.body.isEmpty());
        }
        const auto copy = fetched(u"markers copy"_s, u"/export/annotated-xml"_s, story);
        QCOMPARE(copy.status, 200);
        QStringList faults = storyFaults(film, fcpxml.body, beats, false);
        faults += storyXmemlFaults(film, xmeml.body, beats);
        faults += storyEdlFaults(film, edl.body);
        faults += markersCopyFaults(film, copy.body, beats, false);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));

        qInfo("%lld bytes, %lld clips in the preview", static_cast<long long>(film.xmeml.size()),
              static_cast<long long>(preview->clips.size()));
        for (const auto &[step, time] : spent)
            qInfo("stand-in %-16s %6lld ms", qPrintable(step), static_cast<long long>(time.count()));
        // The reading holds little more than the document's nodes, and its tree is gone before the
        // levels are read.
        const qint64 peak = cloud_->peakMemory();
        qInfo("stand-in peak memory %lld MiB", static_cast<long long>(peak >> 20));
        QVERIFY2(peak < 32 * film.xmeml.size(), qPrintable(u"the stand-in held %1 MiB"_s.arg(peak >> 20)));
    }
};

TAVLIN_TEST(LongDocumentaryTest)

} // namespace dev_cloud_timeline_export_test

#include "LongDocumentaryTest.moc"
