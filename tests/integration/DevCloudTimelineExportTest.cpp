// The stand-in service's exports of a story, built from the timeline the client uploaded, through
// the client's own delivery check and locator re-derivation.
#include "DevCloudProcess.h"
#include "NarrativeTimelineChecks.h"
#include "SyncHttpClient.h"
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
#include <limits>

namespace dev_cloud_timeline_export_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

constexpr double fps = 25;
constexpr double buffer = 0.5;

// Stretches of the mix in time order.
using Spans = QList<std::pair<double, double>>;

// Where the mix sounds: the union of what the editor plays.
Spans soundingSpans(const QList<test::PlayedStretch> &heard)
{
    Spans spans;
    for (const test::PlayedStretch &stretch : heard)
        spans.append({stretch.at, stretch.end});
    std::ranges::sort(spans);
    Spans merged;
    for (const auto &span : spans) {
        if (!merged.isEmpty() && span.first <= merged.last().second)
            merged.last().second = std::max(merged.last().second, span.second);
        else
            merged.append(span);
    }
    return merged;
}

// An interview as an editor cuts it, the guest's file used twice: the guest from the start of the
// file, the host, then the guest again from 10 s into the same file. The sequence starts at
// 01:00:00:00, at 30 frames a second non-drop or at 29.97 drop-frame; the media are mono sound
// files without picture, the host's ending between two frames.
struct Interview
{
    QString dialect;
    bool dropFrame = false;
    // Stereo files: one clip sounding both channels in FCPXML; in XMEML the editor's layout of a
    // stereo file, a clip item for each channel on a track of its own.
    bool stereo = false;

    double fps() const { return dropFrame ? 30000.0 / 1001.0 : 30.0; }
    qint64 startFrame() const { return dropFrame ? 107892 : 108000; }
    QString time(qint64 frames) const
    {
        return dropFrame ? u"%1/30000s"_s.arg(frames * 1001) : u"%1/30s"_s.arg(frames);
    }
};

// Clip edges in frames of the sequence, for a mix whose speech ends at `end` seconds.
struct InterviewCuts
{
    qint64 hostFrom = 0;
    qint64 guestAgainFrom = 0;
    qint64 end = 0;
    qint64 guestAgainIn = 0;
    qint64 guestSamples = 0;
    qint64 hostSamples = 0;

    InterviewCuts(const Interview &shape, double speechEnd)
    {
        const double rate = shape.fps();
        const double total = std::ceil(speechEnd) + 1;
        // The guest's first clip ends where the second one starts in the file: no frame twice.
        hostFrom = std::llround(std::min(10.0, std::floor(total * 0.4)) * rate);
        guestAgainFrom = std::llround(std::floor(total * 0.75) * rate);
        end = std::llround(total * rate);
        guestAgainIn = std::llround(10 * rate);
        const auto samples = [&](qint64 frames) { return qint64(std::ceil(double(frames) / rate * 48000)); };
        guestSamples = samples(std::max(hostFrom, guestAgainIn + end - guestAgainFrom)) + 48000;
        hostSamples = samples(guestAgainFrom - hostFrom) + 48000 + 613; // not a whole frame
    }
};

QByteArray interviewTimeline(const Interview &shape, const InterviewCuts &cuts, const QString &folder)
{
    const QString guest = folder + u"/guest.wav"_s;
    const QString host = folder + u"/host.wav"_s;
    if (shape.dialect == u"fcpxml"_s) {
        const auto asset = [&](const QString &id, const QString &name, const QString &path, qint64 samples) {
            return u"<asset id=\"%1\" name=\"%2\" start=\"0s\" duration=\"%3/48000s\" hasVideo=\"0\" "
                   u"hasAudio=\"1\" audioSources=\"1\" audioChannels=\"%5\" audioRate=\"48000\">"
                   u"<media-rep kind=\"original-media\" src=\"file://%4\"/></asset>"_s.arg(id, name)
                       .arg(samples)
                       .arg(path)
                       .arg(shape.stereo ? 2 : 1);
        };
        const auto clip = [&](const QString &ref, const QString &name, qint64 from, qint64 to, qint64 in) {
            return u"<asset-clip ref=\"%1\" offset=\"%2\" name=\"%3\" start=\"%4\" duration=\"%5\"/>"_s.arg(
                ref, shape.time(shape.startFrame() + from), name, shape.time(in), shape.time(to - from));
        };
        return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\">"
                u"<resources><format id=\"r1\" name=\"FFVideoFormat1080p30\" frameDuration=\"%1\" "
                u"width=\"1920\" "
                u"height=\"1080\"/>"_s.arg(shape.dropFrame ? u"1001/30000s"_s : u"1/30s"_s) +
                asset(u"r2"_s, u"guest"_s, guest, cuts.guestSamples) +
                asset(u"r3"_s, u"host"_s, host, cuts.hostSamples) +
                u"</resources><library><event name=\"Interview\"><project name=\"Interview\"><sequence "
                u"format=\"r1\" duration=\"%1\" tcStart=\"%2\" tcFormat=\"%3\" audioLayout=\"mono\" "
                u"audioRate=\"48k\"><spine>"_s.arg(shape.time(cuts.end), shape.time(shape.startFrame()),
                                                   shape.dropFrame ? u"DF"_s : u"NDF"_s) +
                clip(u"r2"_s, u"guest"_s, 0, cuts.hostFrom, 0) +
                clip(u"r3"_s, u"host"_s, cuts.hostFrom, cuts.guestAgainFrom, 0) +
                clip(u"r2"_s, u"guest"_s, cuts.guestAgainFrom, cuts.end, cuts.guestAgainIn) +
                u"</spine></sequence></project></event></library></fcpxml>\n"_s)
            .toUtf8();
    }
    const QString rate = u"<rate><timebase>30</timebase><ntsc>%1</ntsc></rate>"_s.arg(
        shape.dropFrame ? u"TRUE"_s : u"FALSE"_s);
    const auto file = [&](int id, const QString &path, qint64 samples, bool described) {
        if (!described)
            return u"<file id=\"file-%1\"/>"_s.arg(id);
        return u"<file id=\"file-%1\"><name>%2</name><pathurl>file://localhost%3</pathurl>%4<duration>%5"
               u"</duration><media><audio><samplecharacteristics><depth>16</depth><samplerate>48000"
               u"</samplerate></samplecharacteristics><channelcount>%6</channelcount></audio></media></file>"_s
                   .arg(id)
                   .arg(QFileInfo(path).fileName(), path, rate)
                   .arg(qint64(std::ceil(double(samples) / 48000 * shape.fps())))
                   .arg(shape.stereo ? 2 : 1);
    };
    int items = 0;
    const auto clip = [&](int fileId, const QString &path, qint64 samples, bool described, qint64 from,
                          qint64 to, qint64 in, int channel) {
        return u"<clipitem id=\"clipitem-%1\"><name>%2</name>%3<start>%4</start><end>%5</end><in>%6</in>"
               u"<out>%7</out>%8<sourcetrack><mediatype>audio</mediatype><trackindex>%9</trackindex>"
               u"</sourcetrack></clipitem>"_s.arg(++items)
                   .arg(QFileInfo(path).fileName(), rate)
                   .arg(from)
                   .arg(to)
                   .arg(in)
                   .arg(in + to - from)
                   .arg(file(fileId, path, samples, described))
                   .arg(channel);
    };
    QString tracks;
    for (int channel = 1; channel <= (shape.stereo ? 2 : 1); ++channel)
        tracks +=
            u"<track>"_s + clip(1, guest, cuts.guestSamples, channel == 1, 0, cuts.hostFrom, 0, channel) +
            clip(2, host, cuts.hostSamples, channel == 1, cuts.hostFrom, cuts.guestAgainFrom, 0, channel) +
            clip(1, guest, cuts.guestSamples, false, cuts.guestAgainFrom, cuts.end, cuts.guestAgainIn,
                 channel) +
            u"</track>"_s;
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"5\"><sequence "
            u"id=\"sequence-1\"><name>Interview</name><duration>%1</duration>"_s.arg(cuts.end) +
            rate + u"<media><audio>"_s + tracks + u"</audio></media><timecode>"_s + rate +
            u"<string>%1</string><frame>%2</frame><displayformat>%3</displayformat></timecode></sequence>"
            u"</xmeml>\n"_s.arg(shape.dropFrame ? u"01:00:00;00"_s : u"01:00:00:00"_s)
                .arg(shape.startFrame())
                .arg(shape.dropFrame ? u"DF"_s : u"NDF"_s))
        .toUtf8();
}

// One piece of a narrative export: a stretch of one medium, in seconds from its first sample.
struct Played
{
    QString medium;
    double from = 0;
    double to = 0;
    bool opensBeat = false;
};

// The pieces of a narrative export that make its sound, in order: FCPXML asset clips in seconds,
// XMEML sound clip items in frames.
QList<Played> playedPieces(const QByteArray &document)
{
    QList<Played> pieces;
    QXmlStreamReader xml(document);
    QHash<QString, QString> mediumOf; // FCPXML asset id or XMEML file id to its locator
    QHash<QString, double> assetStart;
    QStringList open;
    QString asset;
    QString file;
    Played item;
    bool inItem = false;
    const auto under = [&](std::initializer_list<QString> tail) {
        if (open.size() < qsizetype(tail.size()))
            return false;
        qsizetype at = open.size() - qsizetype(tail.size());
        for (const QString &step : tail) {
            if (open[at++] != step)
                return false;
        }
        return true;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (xml.name() == u"clipitem" && inItem) {
                item.medium = mediumOf.value(file, file);
                pieces.append(item);
                inItem = false;
            }
            open.removeLast();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        const auto attributes = xml.attributes();
        if (name == u"asset") {
            asset = attributes.value(u"id"_s).toString();
            assetStart.insert(asset, rationalSeconds(attributes.value(u"start"_s).toString()).value_or(0));
        } else if (name == u"media-rep") {
            mediumOf.insert(asset, attributes.value(u"src"_s).toString());
        } else if (name == u"asset-clip") {
            const QString ref = attributes.value(u"ref"_s).toString();
            const double from =
                rationalSeconds(attributes.value(u"start"_s).toString()).value_or(0) - assetStart.value(ref);
            const double length = rationalSeconds(attributes.value(u"duration"_s).toString()).value_or(0);
            pieces.append({mediumOf.value(ref), from, from + length, false});
        } else if (name == u"marker" && !inItem && !pieces.isEmpty() && under({u"asset-clip"_s})) {
            pieces.last().opensBeat = true;
        } else if (name == u"clipitem" && under({u"sequence"_s, u"media"_s, u"audio"_s, u"track"_s})) {
            item = {};
            inItem = true;
        } else if (inItem && name == u"file" && under({u"clipitem"_s})) {
            file = attributes.value(u"id"_s).toString();
        } else if (inItem && name == u"pathurl") {
            mediumOf.insert(file, xml.readElementText());
            continue; // the reading closed the element
        } else if (inItem && (name == u"in" || name == u"out") && under({u"clipitem"_s})) {
            (name == u"in" ? item.from : item.to) = xml.readElementText().toDouble();
            continue;
        } else if (inItem && name == u"marker") {
            item.opensBeat = true;
        }
        open.append(name);
    }
    return pieces;
}

// Where two pieces of the same medium overlap; empty when no frame of a medium plays twice.
QString repeatedSource(const QList<Played> &pieces, double tolerance)
{
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        for (qsizetype j = i + 1; j < pieces.size(); ++j) {
            const Played &a = pieces[i];
            const Played &b = pieces[j];
            if (a.medium == b.medium && std::min(a.to, b.to) - std::max(a.from, b.from) > tolerance)
                return u"pieces %1 (%2-%3) and %4 (%5-%6) of %7 overlap"_s.arg(i)
                    .arg(a.from)
                    .arg(a.to)
                    .arg(j)
                    .arg(b.from)
                    .arg(b.to)
                    .arg(a.medium);
        }
    }
    return {};
}

QString elementText(const QByteArray &document, const QString &path)
{
    const QStringList steps = path.split(u'/');
    QXmlStreamReader xml(document);
    QStringList open;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            open.append(xml.name().toString());
            if (open == steps)
                return xml.readElementText();
        } else if (xml.isEndElement()) {
            open.removeLast();
        }
    }
    return {};
}

QString attributeOf(const QByteArray &document, const QString &element, const QString &attribute)
{
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == element)
            return xml.attributes().value(attribute).toString();
    }
    return {};
}

// The channels the editor sounds, at `at` seconds of the sequence, of a medium (any when empty)
// played from `in` seconds of it at `speed`; 0 for all of them.
QSet<int> channelsHeard(const QList<test::PlayedStretch> &heard, const QString &medium, double at, double in,
                        double speed, double tolerance)
{
    QSet<int> channels;
    for (const test::PlayedStretch &s : heard)
        if ((medium.isEmpty() || s.medium == medium) && s.at <= at + tolerance && at < s.end &&
            std::abs(s.in + (at - s.at) * s.speed - in) <= tolerance * std::max(1.0, s.speed) &&
            std::abs(s.speed - speed) <= 0.03 * s.speed)
            channels.insert(s.channel);
    return channels;
}

// Whether a piece that sounds `channel` (0: all) of a medium of that many channels sounds what the
// editor does: that channel, or all of them in one stretch or each on its own (a pair on two tracks).
bool heardAs(const QSet<int> &channels, int channel, qint64 channelsOfMedium)
{
    if (channel != 0)
        return channels.contains(channel);
    return channels.contains(0) || (channels.size() > 1 && channels.size() >= channelsOfMedium);
}

// The documentary of structures/documentary-df.* at 29.97 drop frame from 10:00:00;00: the sound
// each stretch of the sequence plays, in its frames, from a camera whose own timecode starts at
// `timecode` (a frame count at 29.97 drop frame), `in` frames into it.
struct DocumentarySound
{
    qint64 from = 0;
    qint64 to = 0;
    QString medium;
    qint64 timecode = 0;
    qint64 in = 0;
};

const QList<DocumentarySound> documentarySounds{
    {0, 264, u"Cam A"_s, 107892, 15}, {264, 540, u"Cam B"_s, 215784, 6}, {540, 900, u"Cam A"_s, 107892, 400}};
constexpr qint64 documentaryStart = 1078920; // 10:00:00;00
constexpr double documentaryRate = 30000.0 / 1001.0;

// The documentary's transcript: each segment starts on a cut of the sequence.
QByteArray documentaryTranscript()
{
    return R"([{"start_time":0,"end_time":8.5,"text":"We started before dawn, when the harbour was still dark.","speaker":"Guest"},
               {"start_time":9.009,"end_time":17.5,"text":"Nobody on the boats wanted to talk to us at first.","speaker":"Host"},
               {"start_time":18.018,"end_time":29.5,"text":"By the third week they were asking us to film them.","speaker":"Guest"}])";
}

// The same with a short reply after the first segment and the second segment running on later:
// words a story that leaves those two out does not quote, just after its first beat's words and
// just before its last one's.
QByteArray documentaryTranscriptWithReplies()
{
    return R"([{"start_time":0,"end_time":8.5,"text":"We started before dawn, when the harbour was still dark.","speaker":"Guest"},
               {"start_time":8.6,"end_time":8.95,"text":"Right.","speaker":"Host"},
               {"start_time":9.009,"end_time":17.6,"text":"Nobody on the boats wanted to talk to us at first.","speaker":"Host"},
               {"start_time":18.018,"end_time":29.5,"text":"By the third week they were asking us to film them.","speaker":"Guest"}])";
}

QString dropFrameLabel(qint64 frame)
{
    return SequenceTimecode::text(SequenceTimecode::labelOf(frame, 30, true), true);
}

const DocumentarySound &documentarySoundAt(qint64 frame)
{
    const auto found =
        std::ranges::find_if(documentarySounds, [&](const auto &sound) { return frame < sound.to; });
    return found == documentarySounds.end() ? documentarySounds.last() : *found;
}

// The frame of its medium, in the medium's own timecode, that a frame of the sequence sounds.
qint64 documentarySourceFrame(qint64 frame)
{
    const DocumentarySound &sound = documentarySoundAt(frame);
    return sound.timecode + sound.in + frame - sound.from;
}

// A FCPXML time in frames of 29.97; nothing when it is no whole number of them.
std::optional<qint64> ntscFrames(QStringView text)
{
    static const QRegularExpression rational(u"^(-?\\d+)(?:/(\\d+))?s$"_s);
    const auto match = rational.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const __int128 scaled = __int128(match.captured(1).toLongLong()) * 30000;
    const __int128 per = __int128(match.captured(2).isEmpty() ? 1 : match.captured(2).toLongLong()) * 1001;
    if (per == 0 || scaled % per != 0)
        return std::nullopt;
    return qint64(scaled / per);
}

// An element of a timeline as read: its name, attributes, text when it holds only text, and the
// element it sits in.
struct ReadElement
{
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    qsizetype parent = -1;
    QList<qsizetype> children;

    QString attribute(const QString &key) const { return attributes.value(key).toString(); }
};

QList<ReadElement> readElements(const QByteArray &document)
{
    QList<ReadElement> elements;
    QList<qsizetype> open;
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            elements.append(
                {xml.name().toString(), xml.attributes(), {}, open.isEmpty() ? -1 : open.last(), {}});
            if (!open.isEmpty())
                elements[open.last()].children.append(elements.size() - 1);
            open.append(elements.size() - 1);
        } else if (xml.isCharacters() && !open.isEmpty() && !xml.isWhitespace()) {
            elements[open.last()].text += xml.text();
        } else if (xml.isEndElement()) {
            open.removeLast();
        }
    }
    return elements;
}

// The text of the first child of `element` named `name`.
QString childText(const QList<ReadElement> &elements, qsizetype element, const QString &name)
{
    for (const qsizetype child : elements[element].children)
        if (elements[child].name == name)
            return elements[child].text;
    return {};
}

qsizetype childNamed(const QList<ReadElement> &elements, qsizetype element, const QString &name)
{
    for (const qsizetype child : elements[element].children)
        if (elements[child].name == name)
            return child;
    return -1;
}

// Where the time of each medium begins, by its name: a FCPXML asset's start, an XMEML file's own
// timecode. An edit list's source times are the medium's own.
QHash<QString, double> mediumStarts(const QByteArray &document)
{
    const QList<ReadElement> elements = readElements(document);
    QHash<QString, double> starts;
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const ReadElement &element = elements[k];
        if (element.name == u"asset"_s) {
            starts.insert(element.attribute(u"name"_s),
                          rationalSeconds(element.attribute(u"start"_s)).value_or(0));
        } else if (const qsizetype timecode =
                       element.name == u"file"_s ? childNamed(elements, k, u"timecode"_s) : -1;
                   timecode >= 0) {
            const qsizetype rate = childNamed(elements, timecode, u"rate"_s);
            const double base = rate < 0 ? 25 : childText(elements, rate, u"timebase"_s).toDouble();
            const bool ntsc = rate >= 0 && childText(elements, rate, u"ntsc"_s) == u"TRUE"_s;
            starts.insert(childText(elements, k, u"name"_s),
                          childText(elements, timecode, u"frame"_s).toDouble() /
                              (ntsc ? base * 1000 / 1001 : base));
        }
    }
    return starts;
}

// A few hours of interview as an editor leaves it, at 25 frames a second from 01:00:00:00: three
// stereo recorders cut over one another, each clip's two channels on two sound tracks; the picture
// of four cameras over them and, now and then, a cutaway above that. Clip lengths vary and every
// medium comes back again and again at other points of itself.
QByteArray longEdit(qint64 frames, const QString &folder)
{
    quint32 seed = 20261230;
    const auto next = [&](int from, int to) {
        seed = seed * 1664525u + 1013904223u;
        return from + int((seed >> 8) % quint32(to - from + 1));
    };
    const QString rate = u"<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>"_s;
    constexpr qint64 mediumFrames = 200000;
    QSet<int> described;
    const auto file = [&](int id, const QString &name, bool picture) {
        if (described.contains(id))
            return u"<file id=\"file-%1\"/>"_s.arg(id);
        described.insert(id);
        return u"<file id=\"file-%1\"><name>%2</name><pathurl>file://localhost%3/%2</pathurl>%4<duration>%5"
               u"</duration><media>%6<audio><samplecharacteristics><depth>16</depth><samplerate>48000"
               u"</samplerate></samplecharacteristics><channelcount>2</channelcount></audio></media></file>"_s
                   .arg(id)
                   .arg(name, folder, rate)
                   .arg(mediumFrames)
                   .arg(picture ? u"<video><samplecharacteristics><width>1920</width><height>1080</height>"
                                  u"</samplecharacteristics></video>"_s
                                : QString());
    };
    int items = 0;
    const auto clip = [&](int id, const QString &name, bool picture, qint64 from, qint64 to, qint64 in,
                          int channel) {
        return u"<clipitem id=\"clipitem-%1\"><name>%2</name>%3<start>%4</start><end>%5</end><in>%6</in>"
               u"<out>%7</out>%8%9</clipitem>"_s.arg(++items)
                   .arg(name, rate)
                   .arg(from)
                   .arg(to)
                   .arg(in)
                   .arg(in + to - from)
                   .arg(file(id, name, picture),
                        channel ? u"<sourcetrack><mediatype>audio</mediatype><trackindex>%1</trackindex>"
                                  u"</sourcetrack>"_s.arg(channel)
                                : QString());
    };
    QString cameras = u"<track>"_s;
    for (qint64 at = 0; at < frames;) {
        const qint64 to = std::min<qint64>(frames, at + next(40, 160));
        const int camera = next(1, 4);
        cameras += clip(camera, u"cam%1.mov"_s.arg(camera), true, at, to, next(0, 150000), 0);
        at = to;
    }
    QString cutaways = u"<track>"_s;
    for (qint64 at = next(50, 300); at + 150 < frames; at += next(50, 300)) {
        const qint64 to = at + next(50, 150);
        const int cutaway = next(5, 10);
        cutaways += clip(cutaway, u"broll%1.mov"_s.arg(cutaway), true, at, to, next(0, 150000), 0);
        at = to;
    }
    QString left = u"<track>"_s;
    QString right = u"<track>"_s;
    for (qint64 at = 0; at < frames;) {
        const qint64 to = std::min<qint64>(frames, at + next(12, 68));
        const int recorder = next(11, 13);
        const qint64 in = next(0, 150000);
        const QString name = u"rec%1.wav"_s.arg(recorder);
        left += clip(recorder, name, false, at, to, in, 1);
        right += clip(recorder, name, false, at, to, in, 2);
        at = to;
    }
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"5\"><sequence "
            u"id=\"sequence-1\"><name>Long interview</name><duration>%1</duration>"_s.arg(frames) +
            rate + u"<media><video>"_s + cameras + u"</track>"_s + cutaways + u"</track></video><audio>"_s +
            left + u"</track>"_s + right + u"</track></audio></media><timecode>"_s + rate +
            u"<string>01:00:00:00</string><frame>90000</frame><displayformat>NDF</displayformat>"
            u"</timecode></sequence></xmeml>\n"_s)
        .toUtf8();
}

} // namespace

class DevCloudTimelineExportTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DevCloudProcess> cloud_;
    QByteArray token_;
    QTemporaryDir media_;
    QString projectId_;
    QString fileId_;
    QString xmlId_;
    qint64 half_ = 0;
    SanitizedTimeline sanitized_;

    HttpResult get(const QString &path, const QString &query)
    {
        SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token_);
        QUrl url = cloud_->url(u"/projects/%1/files/%2"_s.arg(projectId_, fileId_) + path);
        url.setQuery(query);
        return http.get(url);
    }
    // A story generated for the project's file; a new file holds none of its own.
    QJsonObject story(const QJsonObject &changes = {})
    {
        if (!cloud_->waitForProcessing(token_, projectId_, fileId_))
            return {};
        const QString id = cloud_->generateStory(token_, projectId_, fileId_, changes);
        return id.isEmpty() ? QJsonObject() : get(u"/stories/"_s + id, {}).object();
    }
    double speechEnd()
    {
        double end = 0;
        for (const auto &segment : get(u"/transcript"_s, {}).object()[u"segments"_s].toArray())
            end = std::max(end, segment.toObject()[u"end_time"_s].toDouble());
        return end;
    }
    // The interview, sanitised and uploaded as the client does; its clip edges.
    std::optional<InterviewCuts> uploadInterview(const Interview &shape, const QString &language = u"en"_s)
    {
        projectId_ = cloud_->createProject(token_, u"Interview"_s);
        fileId_ = cloud_->uploadFile(token_, projectId_, u"mix.m4a"_s, u"audio/mp4"_s, QByteArray(4096, 'i'),
                                     {{u"language"_s, language}});
        if (fileId_.isEmpty() || !cloud_->waitForProcessing(token_, projectId_, fileId_))
            return std::nullopt;
        const InterviewCuts cuts(shape, speechEnd());
        const QString path =
            media_.filePath(u"Interview."_s + (shape.dialect == u"fcpxml"_s ? u"fcpxml"_s : u"xml"_s));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return std::nullopt;
        file.write(interviewTimeline(shape, cuts, media_.path()));
        file.close();
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        if (!sanitized)
            return std::nullopt;
        sanitized_ = *sanitized;
        xmlId_ = cloud_->uploadFile(token_, projectId_, QFileInfo(path).fileName(), u"application/xml"_s,
                                    sanitized_.xml);
        if (xmlId_.isEmpty())
            return std::nullopt;
        return cuts;
    }
    HttpResult narrative(const QJsonObject &detail, TimelineDeliveryTarget target, double rate, double head)
    {
        QString query = u"buffer=%1&fps=%2&story_id=%3&xml_file_id=%4"_s.arg(head)
                            .arg(rate, 0, 'g', 12)
                            .arg(detail[u"id"_s].toString(), xmlId_);
        if (target == TimelineDeliveryTarget::finalCut)
            return get(u"/export/narrative-fcpxml"_s, query);
        return get(u"/export/narrative-xml"_s,
                   query + (target == TimelineDeliveryTarget::premiere ? u"&nle_target=premiere"_s
                                                                       : u"&nle_target=davinci"_s));
    }
    // A project with a processed mix and the editor's timeline over it, uploaded as the client does.
    void uploadProject(const QString &dialect)
    {
        projectId_ = cloud_->createProject(token_, u"Exports"_s);
        fileId_ = cloud_->uploadFile(token_, projectId_, u"mix.m4a"_s, u"audio/mp4"_s, QByteArray(4096, 'e'));
        QVERIFY(!fileId_.isEmpty());
        double end = 0;
        for (const auto &segment : get(u"/transcript"_s, {}).object()[u"segments"_s].toArray())
            end = std::max(end, segment.toObject()[u"end_time"_s].toDouble());
        half_ = qint64(std::ceil(end / 2)) + 1;

        const QString path =
            media_.filePath(u"Interview."_s + (dialect == u"fcpxml"_s ? u"fcpxml"_s : u"xml"_s));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(editorTimeline(dialect, media_.path(), half_));
        file.close();
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY2(sanitized,
                 qPrintable(u"refused: %1"_s.arg(sanitized ? -1 : int(*sanitized.error().error()))));
        sanitized_ = *sanitized;
        QCOMPARE(sanitized_.locatorByAssetID.size(), 2);
        xmlId_ = cloud_->uploadFile(token_, projectId_, QFileInfo(path).fileName(), u"application/xml"_s,
                                    sanitized_.xml);
        QVERIFY(!xmlId_.isEmpty());
    }

    // The documentary of structures/ (fixture names its dialect) over a mix of its length whose
    // transcript is `transcript`, uploaded as the client does.
    void uploadDocumentary(const QString &fixture, const QByteArray &transcript)
    {
        const QString path = fixturePath(u"timelines/structures/"_s + fixture);
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        const QString mix = media_.filePath(u"mix-documentary.m4a"_s);
        if (!QFileInfo::exists(mix))
            QVERIFY(runBuiltFFmpeg(
                {u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=f=440:d=30.03"_s, u"-c:a"_s, u"aac"_s, mix}));
        QFile audio(mix);
        QVERIFY(audio.open(QIODevice::ReadOnly));
        QVERIFY(cloud_->writeStateFile(u"fixtures/transcript.json"_s, transcript));
        projectId_ = cloud_->createProject(token_, u"Documentary"_s);
        fileId_ = cloud_->uploadFile(token_, projectId_, u"mix.m4a"_s, u"audio/mp4"_s, audio.readAll());
        const bool processed = !fileId_.isEmpty() && cloud_->waitForProcessing(token_, projectId_, fileId_);
        QFile::remove(cloud_->stateDir() + u"/fixtures/transcript.json"_s);
        QVERIFY(processed);
        xmlId_ = cloud_->uploadFile(token_, projectId_, QFileInfo(path).fileName(), u"application/xml"_s,
                                    sanitized->xml);
        QVERIFY(!xmlId_.isEmpty());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(media_.isValid());
        DevCloudProcess::Options options;
        options.tls = true;
        options.jobReads = 0;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        token_ = cloud_->accessToken();
        QVERIFY(!token_.isEmpty());
    }

    void narrativeTimelinesAreDeliverable_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<int>("target");
        for (const QString &dialect : {u"fcpxml"_s, u"xmeml"_s}) {
            QTest::newRow(qPrintable(dialect + u" to the first editor"_s))
                << dialect << int(TimelineDeliveryTarget::finalCut);
            QTest::newRow(qPrintable(dialect + u" to the second editor"_s))
                << dialect << int(TimelineDeliveryTarget::premiere);
            QTest::newRow(qPrintable(dialect + u" to the third editor"_s))
                << dialect << int(TimelineDeliveryTarget::resolve);
        }
    }

    // The delivery check passes, the client's re-derivation gives back the editor's media, and
    // every beat starts in the medium, and at the point, that plays its time in the mix.
    void narrativeTimelinesAreDeliverable()
    {
        QFETCH(QString, dialect);
        QFETCH(int, target);
        uploadProject(dialect);
        const auto detail = story();
        const auto beats = detail[u"beats"_s].toArray();
        QVERIFY(!beats.isEmpty());
        const auto deliveryTarget = TimelineDeliveryTarget(target);
        const bool finalCut = deliveryTarget == TimelineDeliveryTarget::finalCut;
        QString query =
            u"buffer=0.5&fps=25.0&story_id=%1&xml_file_id=%2"_s.arg(detail[u"id"_s].toString(), xmlId_);
        if (!finalCut)
            query += deliveryTarget == TimelineDeliveryTarget::premiere ? u"&nle_target=premiere"_s
                                                                        : u"&nle_target=davinci"_s;
        const auto reply = get(finalCut ? u"/export/narrative-fcpxml"_s : u"/export/narrative-xml"_s, query);
        QCOMPARE(reply.status, 200);
        const QString fault =
            narrativeExportFault(reply.body, deliveryTarget, sanitized_.locatorByAssetID, media_.path());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The editor knows its own media again by the identity it gave it.
        if (finalCut && dialect == u"fcpxml"_s)
            QVERIFY(reply.body.contains("uid=\"5A1E0C2B9F3D4E7A8B6C1D2E3F4A5B6C\""));

        QList<double> starts;
        for (const auto &beat : beats)
            starts.append(beat.toObject()[u"start_time"_s].toDouble());
        const QString misplaced = sourcePointsFault(reply.body, finalCut ? u"fcpxml"_s : u"xmeml"_s, starts,
                                                    buffer, half_, sanitized_.locatorByAssetID);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    }

    void sideFilesComeFromTheUploadedTimeline_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::newRow("fcpxml") << u"fcpxml"_s;
        QTest::newRow("xmeml") << u"xmeml"_s;
    }

    void sideFilesComeFromTheUploadedTimeline()
    {
        QFETCH(QString, dialect);
        uploadProject(dialect);
        const auto detail = story();
        const auto beats = detail[u"beats"_s].toArray();
        const QString storyQuery = u"fps=25.0&story_id="_s + detail[u"id"_s].toString();

        // A CMX 3600 list: one event per stretch of a beat, source times in the medium's timecode, the
        // channels it sounds ("A": a clip that plays the first channel of its medium alone).
        const auto edl = get(u"/export/markers"_s, storyQuery + u"&format=edl"_s);
        QCOMPARE(edl.status, 200);
        const QStringList lines = QString::fromUtf8(edl.body).split(u'\n');
        QVERIFY(lines.value(0).startsWith(u"TITLE: "_s));
        QCOMPARE(lines.value(1), u"FCM: NON-DROP FRAME"_s);
        static const QRegularExpression event(
            uR"(^(\d{3})  AX       (AA/V|AA  |A/V |A   |A2/V|A2  )  C        (\d\d:\d\d:\d\d:\d\d) (\d\d:\d\d:\d\d:\d\d) (\d\d:\d\d:\d\d:\d\d) (\d\d:\d\d:\d\d:\d\d)$)"_s);
        QStringList sourceIns;
        for (const QString &line : lines) {
            if (line.isEmpty() || line.startsWith(u'*') || line.startsWith(u"TITLE"_s) ||
                line.startsWith(u"FCM"_s))
                continue;
            const auto match = event.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            sourceIns.append(match.captured(3));
        }
        QVERIFY(sourceIns.size() >= beats.size());
        const double first = beats[0].toObject()[u"start_time"_s].toDouble();
        const qint64 frames =
            std::llround((first < double(half_) ? (dialect == u"fcpxml"_s ? 3600 : 0) + 10 + first
                                                : 5 + first - double(half_)) *
                         fps);
        QCOMPARE(sourceIns.first(), QString::asprintf("%02lld:%02lld:%02lld:%02lld", frames / 90000,
                                                      frames / 1500 % 60, frames / 25 % 60, frames % 25));

        // A complete titles timeline: one title per beat, valid for its declared version.
        const auto titles = get(u"/export/markers"_s, storyQuery + u"&format=fcpx-titles"_s);
        QCOMPARE(titles.status, 200);
        QCOMPARE(titles.body.count("<title "), int(beats.size()));
        QString lint;
        if (haveSharedFixtures())
            QVERIFY2(validAgainstDtd(titles.body, u"1.11"_s, lint), qPrintable(lint));

        // The uploaded timeline itself, with a marker for every beat of a story of the file.
        const auto annotated = get(u"/export/annotated-xml"_s, u"fps=25.0&xml_file_id="_s + xmlId_);
        QCOMPARE(annotated.status, 200);
        QSet<int> beatCounts;
        for (const auto &summary : get(u"/stories"_s, {}).array())
            beatCounts.insert(summary.toObject()[u"beats_count"_s].toInt());
        const int markers = int(annotated.body.count(dialect == u"fcpxml"_s ? "<marker " : "<marker>"));
        QVERIFY2(beatCounts.contains(markers), qPrintable(QString::number(markers)));
        QCOMPARE(annotated.body.count("<asset-clip ") + annotated.body.count("<clipitem "),
                 sanitized_.xml.count("<asset-clip ") + sanitized_.xml.count("<clipitem "));
        const auto local =
            TimelineLocatorRederiver::rehydrateLocators(annotated.body, sanitized_.locatorByAssetID);
        QVERIFY(local);
        QVERIFY(local->contains(QFile::encodeName(media_.path())));
        if (dialect == u"fcpxml"_s && haveSharedFixtures())
            QVERIFY2(validAgainstDtd(annotated.body, u"1.11"_s, lint), qPrintable(lint));
    }

    void realExportsStayValid_data()
    {
        QTest::addColumn<QString>("path");
        if (!haveSharedFixtures())
            return;
        const QString root = sharedFixturesDir() + u"/timelines/"_s;
        for (const QString &name :
             QDir(root + u"fcpxml"_s).entryList({u"*.fcpxml"_s}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(name)) << root + u"fcpxml/"_s + name;
        for (const QString &name :
             QDir(root + u"fcpxmld"_s).entryList({u"*.fcpxmld"_s}, QDir::Dirs, QDir::Name))
            QTest::newRow(qPrintable(name)) << root + u"fcpxmld/"_s + name;
    }

    // Every shared export that is valid for its declared version stays valid once the story's
    // markers are added, and its narrative timeline is deliverable and valid, or refused when no
    // beat falls on a clip with sound.
    void realExportsStayValid()
    {
        if (!haveSharedFixtures())
            QSKIP("The shared editor exports are not beside this checkout (TAVLIN_SHARED_FIXTURES_DIR).");
        QFETCH(QString, path);
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        const auto version = QRegularExpression(u"<fcpxml version=\"([0-9.]+)\""_s)
                                 .match(QString::fromUtf8(sanitized->xml.left(4096)))
                                 .captured(1);
        QString lint;
        if (!validAgainstDtd(sanitized->xml, version, lint))
            QSKIP("This export is not valid for its declared version to begin with.");

        projectId_ = cloud_->createProject(token_, u"Fixture"_s);
        fileId_ = cloud_->uploadFile(token_, projectId_, u"mix.m4a"_s, u"audio/mp4"_s, QByteArray(4096, 'f'));
        xmlId_ = cloud_->uploadFile(token_, projectId_, u"timeline.fcpxml"_s, u"application/xml"_s,
                                    sanitized->xml);
        QVERIFY(!fileId_.isEmpty() && !xmlId_.isEmpty());

        const auto annotated = get(u"/export/annotated-xml"_s, u"fps=25.0&xml_file_id="_s + xmlId_);
        if (annotated.status == 422)
            QSKIP("The service does not read this timeline (it has no project).");
        QCOMPARE(annotated.status, 200);
        QVERIFY2(validAgainstDtd(annotated.body, version, lint), qPrintable(lint));

        const auto detail = story();
        const auto narrative =
            get(u"/export/narrative-fcpxml"_s,
                u"buffer=0.5&fps=25.0&story_id=%1&xml_file_id=%2"_s.arg(detail[u"id"_s].toString(), xmlId_));
        if (narrative.status == 422)
            return;
        QCOMPARE(narrative.status, 200);
        QVERIFY(isDeliverableTimeline(narrative.body, QString::fromUtf8(narrative.body),
                                      TimelineDeliveryTarget::finalCut));
        QVERIFY2(validAgainstDtd(narrative.body, u"1.11"_s, lint), qPrintable(lint));
        QVERIFY(TimelineLocatorRederiver::rehydrateLocators(narrative.body, sanitized->locatorByAssetID));

        // The same story for the editors that read XMEML is deliverable too.
        for (const auto &[nle, target] : {std::pair{u"premiere"_s, TimelineDeliveryTarget::premiere},
                                          std::pair{u"davinci"_s, TimelineDeliveryTarget::resolve}}) {
            const auto xmeml = get(u"/export/narrative-xml"_s,
                                   u"buffer=0.5&fps=25.0&story_id=%1&xml_file_id=%2&nle_target=%3"_s.arg(
                                       detail[u"id"_s].toString(), xmlId_, nle));
            QCOMPARE(xmeml.status, 200);
            QVERIFY2(isDeliverableTimeline(xmeml.body, QString::fromUtf8(xmeml.body), target),
                     qPrintable(nle));
        }
    }

    void exportsPlayWhatTheEditorPlays_data()
    {
        QTest::addColumn<test::EditorPlays>("plays");
        QTest::addColumn<bool>("finalCut");
        for (const test::EditorPlays &plays : test::editorPlays()) {
            QTest::newRow(qPrintable(plays.fixture + u" as FCPXML"_s)) << plays << true;
            QTest::newRow(qPrintable(plays.fixture + u" as XMEML"_s)) << plays << false;
        }
    }

    // A story of every structure, saved for either format: each piece of the saved timeline plays
    // the medium the editor sounds at the point of the mix it stands for, from the point the editor
    // plays and at its speed, and the pieces cover exactly the sounding part of every beat.
    void exportsPlayWhatTheEditorPlays()
    {
        QFETCH(test::EditorPlays, plays);
        QFETCH(bool, finalCut);
        const QString path = test::editorPlaysPath(plays);
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        const QString mix = media_.filePath(u"mix-%1.m4a"_s.arg(QFileInfo(path).completeBaseName()));
        if (!QFileInfo::exists(mix))
            QVERIFY(
                runBuiltFFmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=f=440:d=%1"_s.arg(plays.durationSeconds),
                                u"-c:a"_s, u"aac"_s, mix}));
        QFile audio(mix);
        QVERIFY(audio.open(QIODevice::ReadOnly));
        projectId_ = cloud_->createProject(token_, u"Structures"_s);
        fileId_ = cloud_->uploadFile(token_, projectId_, u"mix.m4a"_s, u"audio/mp4"_s, audio.readAll());
        QVERIFY(!fileId_.isEmpty());
        QVERIFY(cloud_->waitForProcessing(token_, projectId_, fileId_));
        xmlId_ = cloud_->uploadFile(token_, projectId_, QFileInfo(path).fileName(), u"application/xml"_s,
                                    sanitized->xml);
        QVERIFY(!xmlId_.isEmpty());
        const auto detail = story();
        const auto beats = detail[u"beats"_s].toArray();
        QVERIFY(!beats.isEmpty());

        const QString query =
            u"buffer=0.0&fps=25.0&story_id=%1&xml_file_id=%2"_s.arg(detail[u"id"_s].toString(), xmlId_);
        const auto reply = finalCut ? get(u"/export/narrative-fcpxml"_s, query)
                                    : get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s);
        QCOMPARE(reply.status, 200);
        const auto target = finalCut ? TimelineDeliveryTarget::finalCut : TimelineDeliveryTarget::premiere;
        QVERIFY(isDeliverableTimeline(reply.body, QString::fromUtf8(reply.body), target));
        QVERIFY(TimelineLocatorRederiver::rehydrateLocators(reply.body, sanitized->locatorByAssetID));

        // The saved timeline read back the way the client reads any timeline.
        QString problem;
        const auto narrative = previewTimeline(*cloud_, token_, reply.body, &problem);
        QVERIFY2(narrative, qPrintable(problem));

        // The mix plays the sounding part of each beat one after the other, frame by frame: where
        // a second of the saved timeline stands in the mix.
        struct Piece
        {
            qint64 from = 0; // frames of the saved timeline
            qint64 to = 0;
            double mix = 0; // seconds of the mix at from
        };
        QList<Piece> pieces;
        qint64 frames = 0;
        const Spans sounding = soundingSpans(plays.heard);
        for (const auto &value : beats) {
            const double start = value.toObject()[u"start_time"_s].toDouble();
            const double end = value.toObject()[u"end_time"_s].toDouble();
            for (const auto &[from, to] : sounding) {
                const double a = std::max(from, start), b = std::min(to, end);
                const qint64 length = std::llround(b * fps) - std::llround(a * fps);
                if (!(b > a) || length < 1)
                    continue;
                pieces.append({frames, frames + length, a});
                frames += length;
            }
        }
        const auto mediumOf = [&](const QString &identity) {
            return QFileInfo(QUrl(sanitized->locatorByAssetID.value(identity)).path()).fileName();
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
            const auto piece = std::ranges::find_if(pieces, [&](const Piece &p) {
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
        QCOMPARE(heard, frames);
        QVERIFY(heard > 0);

        // The edit list of the same story: each event's source starts where the editor plays the
        // medium at its record time, and a retimed one says its speed on a motion line.
        if (!finalCut)
            return;
        const auto edl =
            get(u"/export/markers"_s, u"fps=25.0&format=edl&story_id=%1"_s.arg(detail[u"id"_s].toString()));
        QCOMPARE(edl.status, 200);
        const double sequenceStart =
            rationalSeconds(attributeOf(reply.body, u"sequence"_s, u"tcStart"_s)).value_or(0);
        const auto seconds = [&](const QString &code) {
            const QStringList parts = code.split(u':');
            return (parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt()) +
                   parts[3].toInt() / fps;
        };
        static const QRegularExpression eventLine(
            uR"(^\d{3}  AX       (AA|A2|A)(?:/V)? +C        (\S+) (\S+) (\S+) (\S+)$)"_s);
        static const QRegularExpression motionLine(uR"(^M2   AX       (\d{3}\.\d)                (\S+)$)"_s);
        const QStringList lines = QString::fromUtf8(edl.body).split(u'\n');
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QHash<QString, double> origins = mediumStarts(original.readAll());
        const QString clipName = u"* FROM CLIP NAME: "_s;
        int retimed = 0;
        for (qsizetype k = 0; k < lines.size(); ++k) {
            const auto event = eventLine.match(lines[k]);
            if (!event.hasMatch())
                continue;
            const qsizetype named = lines.value(k + 1).startsWith(clipName) ? k + 1 : k + 2;
            const double sourceIn =
                seconds(event.captured(2)) - origins.value(lines.value(named).mid(clipName.size()), 0);
            const double at = seconds(event.captured(4)) - sequenceStart;
            // "AA": the medium's sound as it is; "A" or "A2": that channel alone.
            const int channel = event.captured(1) == u"AA"_s ? 0 : event.captured(1) == u"A"_s ? 1 : 2;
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
                heardAs(channelsHeard(plays.heard, {}, at, sourceIn, speed, tolerance), channel, 2);
            QVERIFY2(played, qPrintable(lines[k] + u" / "_s + lines.value(k + 1)));
        }
        const bool anyRetimed =
            std::ranges::any_of(plays.heard, [](const test::PlayedStretch &s) { return s.speed != 1; });
        QVERIFY(!anyRetimed || retimed > 0);
    }

    void exportsKeepTheSequenceStart_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<bool>("dropFrame");
        for (const QString &dialect : {u"fcpxml"_s, u"xmeml"_s}) {
            QTest::newRow(qPrintable(dialect + u" non-drop"_s)) << dialect << false;
            QTest::newRow(qPrintable(dialect + u" drop-frame"_s)) << dialect << true;
        }
    }

    // A sequence at 01:00:00:00 stays there in every export, and its side files and the client's
    // timecode list name the same frames for the same beat.
    void exportsKeepTheSequenceStart()
    {
        QFETCH(QString, dialect);
        QFETCH(bool, dropFrame);
        const Interview shape{dialect, dropFrame};
        const auto cuts = uploadInterview(shape);
        QVERIFY(cuts);
        const auto detail = story();
        const auto beats = detail[u"beats"_s].toArray();
        QVERIFY(beats.size() >= 2);
        const double rate = shape.fps();
        const double startSeconds = double(shape.startFrame()) / rate;
        const QString format = dropFrame ? u"DF"_s : u"NDF"_s;

        // The service's reading carries the start, as the client's timecode list reads it.
        SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token_);
        const QByteArray boundary = "interview-boundary";
        const auto preview =
            http.send("POST", cloud_->url(u"/xml/parse-preview"_s),
                      "--" + boundary +
                          "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"timeline.xml\"\r\n"
                          "Content-Type: application/xml\r\n\r\n" +
                          sanitized_.xml + "\r\n--" + boundary + "--\r\n",
                      {{"Content-Type", "multipart/form-data; boundary=" + boundary}});
        QCOMPARE(preview.status, 200);
        const auto wire = coding::decodeJSON<GeneratedAPI::XmlParsePreviewResponse>(preview.body);
        QVERIFY(wire);
        const auto converted = timelinePreviewResponse(*wire);
        QVERIFY(converted);
        const auto start = SequenceTimecode::of(*converted);
        QCOMPARE(start, (SequenceTimecode{shape.startFrame(), 30, dropFrame}));

        const auto fcpxml = narrative(detail, TimelineDeliveryTarget::finalCut, rate, buffer);
        QCOMPARE(fcpxml.status, 200);
        const auto tcStart = rationalSeconds(attributeOf(fcpxml.body, u"sequence"_s, u"tcStart"_s));
        QVERIFY(tcStart);
        QVERIFY2(std::abs(*tcStart - startSeconds) < 1e-6, qPrintable(QString::number(*tcStart, 'f', 6)));
        QCOMPARE(attributeOf(fcpxml.body, u"sequence"_s, u"tcFormat"_s), format);
        // The spine counts from the first timecode.
        QCOMPARE(rationalSeconds(attributeOf(fcpxml.body, u"asset-clip"_s, u"offset"_s)), tcStart);

        for (const auto target : {TimelineDeliveryTarget::premiere, TimelineDeliveryTarget::resolve}) {
            const auto xmeml = narrative(detail, target, rate, buffer);
            QCOMPARE(xmeml.status, 200);
            QCOMPARE(elementText(xmeml.body, u"xmeml/sequence/timecode/frame"_s),
                     QString::number(shape.startFrame()));
            QCOMPARE(elementText(xmeml.body, u"xmeml/sequence/timecode/string"_s),
                     dropFrame ? u"01;00;00;00"_s : u"01:00:00:00"_s);
            QCOMPARE(elementText(xmeml.body, u"xmeml/sequence/timecode/displayformat"_s), format);
        }

        const QString storyQuery =
            u"fps=%1&story_id=%2"_s.arg(rate, 0, 'g', 12).arg(detail[u"id"_s].toString());
        const auto titles = get(u"/export/markers"_s, storyQuery + u"&format=fcpx-titles"_s);
        QCOMPARE(titles.status, 200);
        QCOMPARE(rationalSeconds(attributeOf(titles.body, u"sequence"_s, u"tcStart"_s)), tcStart);
        QCOMPARE(rationalSeconds(attributeOf(titles.body, u"gap"_s, u"offset"_s)), tcStart);

        // The edit list's record times of the first beat are its times read as their nearest
        // frames, in the sequence's timecode.
        const auto edl = get(u"/export/markers"_s, storyQuery + u"&format=edl"_s);
        QCOMPARE(edl.status, 200);
        const QStringList lines = QString::fromUtf8(edl.body).split(u'\n');
        QCOMPARE(lines.value(1), dropFrame ? u"FCM: DROP FRAME"_s : u"FCM: NON-DROP FRAME"_s);
        QStringList records;
        QString firstComment;
        for (qsizetype k = 0; k < lines.size(); ++k) {
            const QStringList fields = lines[k].split(u' ', Qt::SkipEmptyParts);
            if (fields.size() != 8 || !lines.value(k + 2).startsWith(u"* COMMENT: "_s))
                continue;
            if (firstComment.isEmpty())
                firstComment = lines[k + 2];
            if (lines[k + 2] != firstComment)
                break;
            records << fields[6] << fields[7];
        }
        QVERIFY(!records.isEmpty());
        const auto firstBeat = beats[0].toObject();
        const auto nearest = [&](double seconds) {
            return SequenceTimecode::text(
                SequenceTimecode::labelOf(shape.startFrame() + std::llround(seconds * rate), 30, dropFrame),
                dropFrame);
        };
        QCOMPARE(records.first(), nearest(firstBeat[u"start_time"_s].toDouble()));
        QCOMPARE(records.last(), nearest(firstBeat[u"end_time"_s].toDouble()));

        // The plain text names the beats' places on the uploaded sequence, and says so.
        const auto text = get(u"/export/markers"_s, storyQuery + u"&format=text"_s);
        QCOMPARE(text.status, 200);
        const QStringList textLines = QString::fromUtf8(text.body).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(textLines.size(), beats.size() + 1);
        QVERIFY2(textLines.first().startsWith(u"Source positions: timecode of the sequence \"Interview\""_s),
                 qPrintable(textLines.first()));
        for (const QString &line : textLines.sliced(1))
            QVERIFY2(line.startsWith(u"01:0"_s), qPrintable(line));

        // Captions: every beat's words, in the story's order, on the story's own timeline from its
        // first timecode.
        const auto srt = get(u"/export/markers"_s, storyQuery + u"&format=srt"_s);
        QCOMPARE(srt.status, 200);
        const QStringList cues = QString::fromUtf8(srt.body).split(u"\n\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(cues.size(), beats.size());
        const auto clock = [](const QString &text) {
            const QStringList parts = text.split(QRegularExpression(u"[:,]"_s));
            return parts.value(0).toDouble() * 3600 + parts.value(1).toDouble() * 60 +
                   parts.value(2).toDouble() + parts.value(3).toDouble() / 1000;
        };
        double previousEnd = startSeconds - 0.001;
        for (qsizetype k = 0; k < cues.size(); ++k) {
            const QStringList cue = cues[k].split(u'\n');
            QCOMPARE(cue.value(0), QString::number(k + 1));
            const QStringList times = cue.value(1).split(u" --> "_s);
            QCOMPARE(cue.value(2), beats[k].toObject()[u"text"_s].toString());
            const double from = clock(times.value(0));
            const double to = clock(times.value(1));
            QVERIFY2(from >= previousEnd && to > from, qPrintable(cue.value(1)));
            previousEnd = to;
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
        QTest::newRow("fcpxml") << u"fcpxml"_s;
        QTest::newRow("xmeml") << u"xmeml"_s;
    }

    // Stereo files the editor hears whole, whether one clip sounds both channels or a clip item on
    // each of two tracks sounds one: every piece of a sound XML export sounds both channels, a clip
    // item for each on a track of its own and at the same point, and FCPXML switches neither off.
    void stereoSourcesSoundBothChannels()
    {
        QFETCH(QString, dialect);
        const Interview shape{dialect, false, true};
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
                open.append(name);
            }
            QVERIFY(!channelsOfPiece.isEmpty());
            for (auto it = channelsOfPiece.cbegin(); it != channelsOfPiece.cend(); ++it)
                QVERIFY2(it.value() == (QList<int>{1, 2}), qPrintable(it.key()));
        }
        const auto fcpxml = narrative(detail, TimelineDeliveryTarget::finalCut, shape.fps(), buffer);
        QCOMPARE(fcpxml.status, 200);
        QVERIFY(fcpxml.body.contains("<asset-clip"));
        QVERIFY2(!fcpxml.body.contains("active=\"0\""), fcpxml.body.left(3000).constData());
    }

    void everyExportNamesTheFramesTheEditorPlays_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("fcpxml") << u"documentary-df.fcpxml"_s;
        QTest::newRow("xmeml") << u"documentary-df.xml"_s;
    }

    // A documentary cut at 29.97 drop frame from 10:00:00;00 over cameras with their own
    // timecode, a J-cut and a music bed: every export and side file, read back, names for each beat
    // the frames the editor plays there, in the sequence's timecode and in the camera's.
    void everyExportNamesTheFramesTheEditorPlays()
    {
        QFETCH(QString, fixture);
        uploadDocumentary(fixture, documentaryTranscript());
        if (QTest::currentTestFailed())
            return;
        const auto detail = story();
        const auto beats = detail[u"beats"_s].toArray();
        QVERIFY(beats.size() >= 2);
        struct Beat
        {
            qint64 from = 0; // frames of the sequence
            qint64 to = 0;
            QString text;
        };
        QList<Beat> expected;
        for (const auto &value : beats) {
            const auto beat = value.toObject();
            expected.append({std::llround(beat[u"start_time"_s].toDouble() * documentaryRate),
                             std::llround(beat[u"end_time"_s].toDouble() * documentaryRate),
                             beat[u"text"_s].toString()});
        }
        // The beats that start on a cut are the ones whose frames a rounding would lose.
        QVERIFY(std::ranges::any_of(expected,
                                    [](const Beat &beat) { return beat.from == 270 || beat.from == 540; }));
        const QString rate = u"fps=%1"_s.arg(documentaryRate, 0, 'g', 12);
        const QString storyQuery = rate + u"&story_id="_s + detail[u"id"_s].toString();
        const auto frameOf = [](const QString &label) {
            const QStringList parts = label.split(QRegularExpression(u"[:;]"_s));
            return SequenceTimecode::frameOf({parts.value(0).toLongLong(), parts.value(1).toLongLong(),
                                              parts.value(2).toLongLong(), parts.value(3).toLongLong()},
                                             30, true);
        };

        // The edit list: record times in the sequence's timecode, source times in the camera's,
        // both drop frame, each event as long in its source as on the record.
        const auto edl = get(u"/export/markers"_s, storyQuery + u"&format=edl"_s);
        QCOMPARE(edl.status, 200);
        const QStringList lines = QString::fromUtf8(edl.body).split(u'\n');
        QCOMPARE(lines.value(1), u"FCM: DROP FRAME"_s);
        QHash<QString, QList<QStringList>> events; // by the beat's comment
        for (qsizetype k = 0; k + 2 < lines.size(); ++k) {
            QStringList fields = lines[k].split(u' ', Qt::SkipEmptyParts);
            if (fields.size() != 8 || !lines[k + 2].startsWith(u"* COMMENT: "_s))
                continue;
            QCOMPARE(frameOf(fields[5]) - frameOf(fields[4]), frameOf(fields[7]) - frameOf(fields[6]));
            events[lines[k + 2]].append(fields << lines[k + 1]);
        }
        for (const Beat &beat : expected) {
            QList<QStringList> list;
            for (auto it = events.cbegin(); it != events.cend(); ++it)
                if (it.key().contains(beat.text.left(30)))
                    list = it.value();
            QVERIFY2(!list.isEmpty(), qPrintable(beat.text));
            QCOMPARE(list.first()[6], dropFrameLabel(documentaryStart + beat.from));
            QCOMPARE(list.last()[7], dropFrameLabel(documentaryStart + beat.to));
            QCOMPARE(list.first()[4], dropFrameLabel(documentarySourceFrame(beat.from)));
            QVERIFY2(list.first()[8].contains(documentarySoundAt(beat.from).medium),
                     qPrintable(list.first()[8]));
        }

        // The titles timeline: each beat's title over its own frames.
        const auto titles =
            readElements(get(u"/export/markers"_s, storyQuery + u"&format=fcpx-titles"_s).body);
        qsizetype title = 0;
        for (const ReadElement &element : titles) {
            if (element.name != u"title"_s)
                continue;
            QVERIFY(title < expected.size());
            QCOMPARE(ntscFrames(element.attribute(u"offset"_s)), documentaryStart + expected[title].from);
            QCOMPARE(ntscFrames(element.attribute(u"duration"_s)), expected[title].to - expected[title].from);
            ++title;
        }
        QCOMPARE(title, expected.size());

        // The plain text says what its times are, and gives each beat's place in the sequence's
        // timecode.
        const QStringList text =
            QString::fromUtf8(get(u"/export/markers"_s, storyQuery + u"&format=text"_s).body)
                .split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(text.size(), expected.size() + 1);
        QVERIFY2(text[0].startsWith(u"Source positions: timecode of the sequence"_s), qPrintable(text[0]));
        for (qsizetype k = 0; k < expected.size(); ++k)
            QVERIFY2(text[k + 1].startsWith(dropFrameLabel(documentaryStart + expected[k].from) + u' '),
                     qPrintable(text[k + 1]));

        // The story's timelines: each beat opens on the camera frame the editor plays, in the
        // camera's own timecode, and on its own drop-frame clock.
        const QString narrativeQuery =
            u"buffer=0.0&"_s + rate +
            u"&story_id=%1&xml_file_id=%2"_s.arg(detail[u"id"_s].toString(), xmlId_);
        const auto fcpxml = get(u"/export/narrative-fcpxml"_s, narrativeQuery);
        QCOMPARE(fcpxml.status, 200);
        const auto story = readElements(fcpxml.body);
        QHash<QString, qsizetype> assets;
        std::optional<qint64> tcStart;
        for (qsizetype k = 0; k < story.size(); ++k) {
            if (story[k].name == u"asset"_s)
                assets.insert(story[k].attribute(u"id"_s), k);
            if (story[k].name == u"sequence"_s)
                tcStart = ntscFrames(story[k].attribute(u"tcStart"_s));
        }
        QCOMPARE(tcStart, documentaryStart);
        QList<qint64> beatOffsets; // where each beat starts on the story's sequence
        for (qsizetype k = 0; k < story.size(); ++k) {
            if (story[k].name != u"asset-clip"_s || childNamed(story, k, u"marker"_s) < 0)
                continue;
            const qsizetype b = beatOffsets.size();
            QVERIFY(b < expected.size());
            const DocumentarySound &sound = documentarySoundAt(expected[b].from);
            const ReadElement &asset = story[assets.value(story[k].attribute(u"ref"_s))];
            QCOMPARE(asset.attribute(u"name"_s).left(sound.medium.size()), sound.medium);
            QCOMPARE(ntscFrames(asset.attribute(u"start"_s)), sound.timecode);
            QCOMPARE(ntscFrames(story[k].attribute(u"start"_s)), documentarySourceFrame(expected[b].from));
            QCOMPARE(story[k].attribute(u"tcFormat"_s), u"DF"_s);
            beatOffsets.append(*ntscFrames(story[k].attribute(u"offset"_s)) - documentaryStart);
        }
        QCOMPARE(beatOffsets.size(), expected.size());

        const auto xmeml = get(u"/export/narrative-xml"_s, narrativeQuery + u"&nle_target=premiere"_s);
        QCOMPARE(xmeml.status, 200);
        const auto cut = readElements(xmeml.body);
        QHash<QString, qsizetype> files; // described files by id
        qsizetype marked = 0;
        for (qsizetype k = 0; k < cut.size(); ++k) {
            if (cut[k].name == u"file"_s && childNamed(cut, k, u"name"_s) >= 0)
                files.insert(cut[k].attribute(u"id"_s), k);
            if (cut[k].name == u"timecode"_s && cut[cut[k].parent].name == u"sequence"_s) {
                QCOMPARE(childText(cut, k, u"string"_s), u"10;00;00;00"_s);
                QCOMPARE(childText(cut, k, u"frame"_s), QString::number(documentaryStart));
            }
        }
        for (qsizetype k = 0; k < cut.size(); ++k) {
            const qsizetype track = cut[k].parent;
            if (cut[k].name != u"clipitem"_s || childNamed(cut, k, u"marker"_s) < 0 ||
                cut[cut[track].parent].name != u"video"_s)
                continue;
            QVERIFY(marked < expected.size());
            const DocumentarySound &sound = documentarySoundAt(expected[marked].from);
            const qsizetype file = files.value(cut[childNamed(cut, k, u"file"_s)].attribute(u"id"_s), -1);
            QVERIFY(file >= 0);
            QVERIFY2(childText(cut, file, u"name"_s).startsWith(sound.medium),
                     qPrintable(childText(cut, file, u"name"_s)));
            const qsizetype timecode = childNamed(cut, file, u"timecode"_s);
            QVERIFY2(timecode >= 0, "the camera's timecode is not written");
            QCOMPARE(childText(cut, timecode, u"frame"_s), QString::number(sound.timecode));
            QCOMPARE(childText(cut, timecode, u"displayformat"_s), u"DF"_s);
            QCOMPARE(childText(cut, k, u"in"_s),
                     QString::number(documentarySourceFrame(expected[marked].from) - sound.timecode));
            QCOMPARE(childText(cut, k, u"start"_s), QString::number(beatOffsets[marked]));
            ++marked;
        }
        QCOMPARE(marked, expected.size());

        // Captions open each beat where the story's timeline does.
        const QStringList cues =
            QString::fromUtf8(
                get(u"/export/markers"_s, u"buffer=0.0&"_s + storyQuery + u"&format=srt"_s).body)
                .split(u"\n\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(cues.size(), expected.size());
        for (qsizetype k = 0; k < cues.size(); ++k) {
            const QStringList parts =
                cues[k].split(u'\n').value(1).left(12).split(QRegularExpression(u"[:,]"_s));
            const double seconds = parts.value(0).toDouble() * 3600 + parts.value(1).toDouble() * 60 +
                                   parts.value(2).toDouble() + parts.value(3).toDouble() / 1000;
            QCOMPARE(std::llround(seconds * documentaryRate) - documentaryStart, beatOffsets[k]);
        }

        // The uploaded timeline with the story's markers: every beat's marker on the clip under its
        // first frame, within that clip.
        const auto annotated = get(u"/export/annotated-xml"_s, rate + u"&xml_file_id="_s + xmlId_);
        QCOMPARE(annotated.status, 200);
        const auto marks = readElements(annotated.body);
        QList<qint64> marker;
        for (qsizetype k = 0; k < marks.size(); ++k) {
            if (marks[k].name != u"marker"_s)
                continue;
            const ReadElement &clip = marks[marks[k].parent];
            if (fixture.endsWith(u".xml"_s)) {
                marker.append(childText(marks, k, u"in"_s).toLongLong());
                continue;
            }
            const auto at = ntscFrames(marks[k].attribute(u"start"_s));
            const auto start = ntscFrames(clip.attribute(u"start"_s));
            const auto duration = ntscFrames(clip.attribute(u"duration"_s));
            const auto offset = ntscFrames(clip.attribute(u"offset"_s));
            QVERIFY(at && start && duration && offset);
            QVERIFY2(*start <= *at && *at < *start + *duration, qPrintable(marks[k].attribute(u"value"_s)));
            marker.append(*offset - documentaryStart + *at - *start);
        }
        std::ranges::sort(marker);
        QList<qint64> froms;
        for (const Beat &beat : expected)
            froms.append(beat.from);
        std::ranges::sort(froms);
        QCOMPARE(marker, froms);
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
        const auto narrative = previewTimeline(*cloud_, token_, reply.body, &problem);
        QVERIFY2(narrative, qPrintable(problem));
        auto plan = audioMixdownClips(*narrative);
        QVERIFY(plan);
        *plan = withClipLevels(std::move(*plan), timelineLevels(reply.body));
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

    // A beat over a clip the editor lowered or ducked sounds at that level in every export: a held
    // level as it is, a keyframed one with the keyframes inside the piece and the level at its ends
    // (the duck runs 0 dB at 2 s, -20 dB from 3 s to 7 s, 0 dB at 8 s; the beat takes 2.4 s to
    // 7.6 s). A clip the editor left as recorded carries no level.
    void exportsCarryTheEditorsLevels_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<Spans>("level"); // seconds of the export, decibels; none: as recorded
        const Spans duck{{0, -8}, {0.6, -20}, {4.6, -20}, {5.2, -8}};
        for (const QString &dialect : {u"fcpxml"_s, u"xml"_s}) {
            QTest::newRow(qPrintable(dialect + u": held"_s))
                << u"levels-boost."_s + dialect << 4.4 << 7.6 << Spans{{0, 6}};
            QTest::newRow(qPrintable(dialect + u": keyframed"_s))
                << u"levels-duck."_s + dialect << 2.4 << 7.6 << duck;
            QTest::newRow(qPrintable(dialect + u": as recorded"_s))
                << u"levels-boost."_s + dialect << 0.4 << 3.6 << Spans{};
        }
    }

    void exportsCarryTheEditorsLevels()
    {
        QFETCH(QString, fixture);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(Spans, level);
        uploadDocumentary(fixture,
                          u"[{\"start_time\":%1,\"end_time\":%2,\"text\":\"The tide turns at noon.\","
                          u"\"speaker\":\"Guest\"}]"_s.arg(from)
                              .arg(to)
                              .toUtf8());
        if (QTest::currentTestFailed())
            return;
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        const QString query = u"buffer=0&fps=25&story_id=%1&xml_file_id=%2"_s.arg(storyId, xmlId_);
        for (const bool finalCut : {true, false}) {
            const auto reply = finalCut ? get(u"/export/narrative-fcpxml"_s, query)
                                        : get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s);
            QCOMPARE(reply.status, 200);
            const QByteArray written = finalCut ? "adjust-volume" : "audiolevels";
            QCOMPARE(reply.body.contains(written), !level.isEmpty());
            QList<TimelineClipLevel> read;
            for (const TimelineClipLevel &clip : timelineLevels(reply.body).clips)
                if (!clip.curves.isEmpty())
                    read.append(clip);
            if (level.isEmpty()) {
                QVERIFY(read.isEmpty());
                continue;
            }
            QCOMPARE(read.size(), 1);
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
        const QString mix = media_.filePath(u"mix-%1.m4a"_s.arg(QFileInfo(path).completeBaseName()));
        if (!QFileInfo::exists(mix))
            QVERIFY(runBuiltFFmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s,
                                    u"sine=f=440:d=%1"_s.arg(played->durationSeconds), u"-c:a"_s, u"aac"_s,
                                    mix}));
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
        const QStringList lines =
            QString::fromUtf8(
                get(u"/export/markers"_s, u"fps=%1&format=edl&story_id=%2"_s.arg(fps, storyId)).body)
                .split(u'\n');
        QHash<QString, QString> pictureSource; // record in to source in
        QHash<QString, QString> soundSource;
        for (qsizetype k = 0; k + 1 < lines.size(); ++k) {
            const QStringList fields = lines[k].split(u' ', Qt::SkipEmptyParts);
            if (fields.size() != 8)
                continue;
            const bool picture = fields[2] == u"V"_s;
            QVERIFY2(lines[k + 1].contains(picture ? u": Cam"_s : u": Lav"_s), qPrintable(lines[k + 1]));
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

        // Final Cut: each stretch of the recorder, on the spine or connected below its picture.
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
                    QCOMPARE(frames25(parent.attribute(u"duration"_s)), piece.to - piece.from);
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
                    if (name == u"Harbour photo"_s)
                        QCOMPARE(childText(xmeml, k, u"stillframe"_s), u"TRUE"_s);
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
            const auto frameOf = [](const QString &code) -> qint64 {
                const QStringList parts = code.split(u':');
                if (parts.size() != 4)
                    return -1;
                const qint64 seconds =
                    (parts[0].toLongLong() * 60 + parts[1].toLongLong()) * 60 + parts[2].toLongLong();
                return seconds * 25 + parts[3].toLongLong();
            };
            const QStringList lines =
                QString::fromUtf8(get(u"/export/markers"_s, u"fps=25&format=edl&story_id="_s + storyId).body)
                    .split(u'\n');
            QList<Shown> shown;
            for (qsizetype k = 0; k + 1 < lines.size(); ++k) {
                const QStringList fields = lines[k].split(u' ', Qt::SkipEmptyParts);
                if (fields.size() != 8 || fields[2] != u"V"_s)
                    continue;
                const qint64 from = frameOf(fields[6]) - sequenceStart;
                shown.append({from, frameOf(fields[7]) - sequenceStart,
                              medium(lines[k + 1].section(u": "_s, 1).trimmed()), frameOf(fields[4])});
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

    // Split edits of one camera, its picture and its sound cut at different frames: over the whole
    // story the saved XMEML shows the frame of the camera the editor shows at that point of the mix.
    void splitEditsKeepTheEditorsPicture()
    {
        const QString path = fixturePath(u"timelines/structures/xmeml-50-reuse.xml"_s);
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        const QString mix = media_.filePath(u"mix-xmeml-50-reuse.m4a"_s);
        if (!QFileInfo::exists(mix))
            QVERIFY(runBuiltFFmpeg(
                {u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=f=440:d=15"_s, u"-c:a"_s, u"aac"_s, mix}));
        QFile audio(mix);
        QVERIFY(audio.open(QIODevice::ReadOnly));
        projectId_ = cloud_->createProject(token_, u"Split edits"_s);
        fileId_ = cloud_->uploadFile(token_, projectId_, u"mix.m4a"_s, u"audio/mp4"_s, audio.readAll());
        QVERIFY(!fileId_.isEmpty() && cloud_->waitForProcessing(token_, projectId_, fileId_));
        xmlId_ = cloud_->uploadFile(token_, projectId_, QFileInfo(path).fileName(), u"application/xml"_s,
                                    sanitized->xml);
        QVERIFY(!xmlId_.isEmpty());
        const auto detail = story();
        const auto beats = detail[u"beats"_s].toArray();
        // The beats quote the whole mix, so the story's frames are the mix's.
        QVERIFY(!beats.isEmpty() && beats.first().toObject()[u"start_time"_s].toDouble() == 0);
        QCOMPARE(beats.last().toObject()[u"end_time"_s].toDouble(), 15.0);
        const auto reply = get(u"/export/narrative-xml"_s,
                               u"buffer=0.0&fps=50.0&story_id=%1&xml_file_id=%2&nle_target=premiere"_s.arg(
                                   detail[u"id"_s].toString(), xmlId_));
        QCOMPARE(reply.status, 200);

        // The picture the editor shows: [from, to) of the sequence from frame in of the camera.
        struct Shown
        {
            qint64 from, to, in;
        };
        const QList<Shown> shown{{0, 250, 500}, {250, 500, 1500}, {500, 750, 2600}};
        const auto editorFrame = [&](qint64 at) {
            const auto found = std::ranges::find_if(shown, [&](const Shown &s) { return at < s.to; });
            return found->in + at - found->from;
        };
        const auto xmeml = readElements(reply.body);
        QStringList wrong;
        qint64 covered = 0;
        for (qsizetype k = 0; k < xmeml.size(); ++k) {
            if (xmeml[k].name != u"clipitem"_s || xmeml[xmeml[xmeml[k].parent].parent].name != u"video"_s)
                continue;
            const qint64 start = childText(xmeml, k, u"start"_s).toLongLong();
            const qint64 end = childText(xmeml, k, u"end"_s).toLongLong();
            const qint64 in = childText(xmeml, k, u"in"_s).toLongLong();
            covered += end - start;
            for (const qint64 at : {start, end - 1})
                if (in + at - start != editorFrame(at))
                    wrong.append(u"frame %1 shows %2, the editor %3"_s.arg(at)
                                     .arg(in + at - start)
                                     .arg(editorFrame(at)));
        }
        QCOMPARE(covered, 750);
        QEXPECT_FAIL("",
                     "the story's pieces follow the sound's cuts, and a piece shows its sound's own picture",
                     Continue);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_s)));
    }

    // Thousands of beats over tens of thousands of clips: every export of the story takes no
    // longer than a few seconds.
    void longEditsExportQuickly()
    {
        quint32 seed = 7;
        const auto next = [&](int below) {
            seed = seed * 1664525u + 1013904223u;
            return int((seed >> 8) % quint32(below));
        };
        QJsonArray transcript;
        double at = 0;
        for (int k = 0; k < 3000; ++k) {
            const double length = 1.5 + next(300) / 100.0;
            transcript.append(
                QJsonObject{{u"start_time"_s, at},
                            {u"end_time"_s, at + length},
                            {u"text"_s, u"Line %1, about the winter of %2."_s.arg(k).arg(1950 + next(60))},
                            {u"speaker"_s, k % 3 ? u"Guest"_s : u"Host"_s}});
            at += length + 0.4 + next(150) / 100.0;
        }
        QVERIFY(cloud_->writeStateFile(u"fixtures/transcript.json"_s, QJsonDocument(transcript).toJson()));
        projectId_ = cloud_->createProject(token_, u"Long interview"_s);
        fileId_ = cloud_->uploadFile(token_, projectId_, u"mix.m4a"_s, u"audio/mp4"_s, QByteArray(4096, 'l'));
        const bool processed = !fileId_.isEmpty() && cloud_->waitForProcessing(token_, projectId_, fileId_);
        QFile::remove(cloud_->stateDir() + u"/fixtures/transcript.json"_s);
        QVERIFY(processed);

        const QString path = media_.filePath(u"Long interview.xml"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(longEdit(qint64(std::ceil(at * 25)) + 50, media_.path()));
        file.close();
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        xmlId_ = cloud_->uploadFile(token_, projectId_, QFileInfo(path).fileName(), u"application/xml"_s,
                                    sanitized->xml);
        QVERIFY(!xmlId_.isEmpty());
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        // A beat for every line, as an editor who keeps the whole interview leaves the story: no
        // generation writes one that long, so the stored story is given them while the service is
        // down.
        QVERIFY(cloud_->stop());
        const QString stored = u"content/"_s + fileId_.toLower() + u".json"_s;
        QFile storedFile(cloud_->stateDir() + u'/' + stored);
        QVERIFY(storedFile.open(QIODevice::ReadOnly));
        QJsonObject content = QJsonDocument::fromJson(storedFile.readAll()).object();
        storedFile.close();
        QJsonArray stories = content[u"stories"_s].toArray();
        qsizetype beats = 0;
        for (qsizetype k = 0; k < stories.size(); ++k) {
            QJsonObject each = stories[k].toObject();
            if (each[u"id"_s].toString() != storyId)
                continue;
            const QJsonObject shape = each[u"beats"_s].toArray().first().toObject();
            QJsonArray all;
            for (qsizetype line = 0; line < transcript.size(); ++line) {
                QJsonObject beat = shape;
                for (const QString &key : {u"start_time"_s, u"end_time"_s, u"text"_s, u"speaker"_s})
                    beat.insert(key, transcript[line].toObject()[key]);
                beat.insert(u"position"_s, int(line));
                beat.insert(u"id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces));
                all.append(beat);
            }
            beats = all.size();
            each.insert(u"beats"_s, all);
            stories[k] = each;
        }
        QCOMPARE(beats, transcript.size());
        content.insert(u"stories"_s, stories);
        QVERIFY(cloud_->writeStateFile(stored, QJsonDocument(content).toJson(QJsonDocument::Compact)));
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        token_ = cloud_->accessToken();

        const QString storyQuery = u"fps=25&story_id="_s + storyId;
        const QString narrativeQuery = storyQuery + u"&buffer=0.5&xml_file_id="_s + xmlId_;
        // Each export reads the uploaded timeline again and builds its story from it in a second or
        // two. The bodies come uncompressed: the time is the export's, not the transport's.
        QStringList took;
        const auto fetch = [&](const QString &path, const QString &query) {
            SyncHttpClient http(cloud_->sslConfiguration());
            http.setBearerToken(token_);
            QUrl url = cloud_->url(u"/projects/%1/files/%2"_s.arg(projectId_, fileId_) + path);
            url.setQuery(query);
            QElapsedTimer clock;
            clock.start();
            auto result = http.send("GET", url, {}, {{"Accept-Encoding", "identity"}});
            took.append(u"%1 %2 ms"_s.arg(path.section(u'/', -1)).arg(clock.elapsed()));
            // About a second and a half on an idle machine; a reading that meets every clip for
            // every beat takes well over ten.
            [&] { QVERIFY2(clock.elapsed() < 8000, qPrintable(took.last())); }();
            return result;
        };
        const auto fcpxml = fetch(u"/export/narrative-fcpxml"_s, narrativeQuery);
        QCOMPARE(fcpxml.status, 200);
        QCOMPARE(fcpxml.body.count("<marker "), beats);
        const auto xmeml = fetch(u"/export/narrative-xml"_s, narrativeQuery + u"&nle_target=premiere"_s);
        QCOMPARE(xmeml.status, 200);
        QVERIFY(xmeml.body.count("<marker>") >= beats);
        const auto edl = fetch(u"/export/markers"_s, storyQuery + u"&format=edl"_s);
        QCOMPARE(edl.status, 200);
        QCOMPARE(edl.body.count("* COMMENT: "), 999);
        const auto srt = fetch(u"/export/markers"_s, storyQuery + u"&format=srt"_s);
        QCOMPARE(srt.status, 200);
        QVERIFY(srt.body.count(" --> ") >= beats - 10);
        qInfo("%s", qPrintable(took.join(u", "_s)));
    }

    void exportsNeedTheUploadedTimeline()
    {
        uploadProject(u"fcpxml"_s);
        const auto detail = story();
        const QString base = u"buffer=0.0&fps=25.0&story_id="_s + detail[u"id"_s].toString();
        const QString missing = u"&xml_file_id=00000000-0000-4000-8000-000000000000"_s;
        QCOMPARE(get(u"/export/narrative-fcpxml"_s, base + missing).status, 404);
        QCOMPARE(get(u"/export/narrative-xml"_s, base + missing + u"&nle_target=premiere"_s).status, 404);
        // The audio file is no timeline.
        QCOMPARE(get(u"/export/narrative-fcpxml"_s, base + u"&xml_file_id="_s + fileId_).status, 404);
    }
};

TAVLIN_TEST(DevCloudTimelineExportTest)

} // namespace dev_cloud_timeline_export_test

#include "DevCloudTimelineExportTest.moc"
