// What the tests of the stand-in's story exports share.
#include "DevCloudTimelineExportFixture.h"

#include "api/GeneratedAPITimeline.h"
#include "api/RecordCoding.h"
#include "api/operations/TimelineXMLOperations.h"
#include "content/FCPXMLStructureValidator.h"
#include "content/SequenceTimecode.h"
#include "media/TimelineClipLevels.h"
#include "media/TimelineLocatorRederiver.h"
#include "media/TimelineMusicNames.h"
#include "media/TimelinePreviewMixdown.h"
#include "media/TimelineSanitizer.h"
#include "support/TestPaths.h"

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
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>

namespace dev_cloud_timeline_export_test {

// Gives each fixture three rows, one per editor. The empty editor stands for plain FCPXML and is
// spelled out only in the row's name: a fixture "interview" yields "interview for fcpxml",
// "interview for premiere" and "interview for davinci", while the first row's editor column stays
// empty. It adds the columns itself, so a data function that calls it must not declare "fixture"
// or "editor" again.
void addRowsForEveryEditor(std::initializer_list<QString> fixtures)
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("editor");
    for (const QString &fixture : fixtures)
        for (const QString &editor : {QString(), u"premiere"_s, u"davinci"_s})
            QTest::newRow(qPrintable(fixture + u" for "_s + (editor.isEmpty() ? u"fcpxml"_s : editor)))
                << fixture << editor;
}

// The union of the stretches that sound, in order and without overlaps, whichever media or
// channels they come from. Stretches at 0-2, 1-3, 3-4 and 5-6 give 0-4 and 5-6. Nothing heard, or
// everything silenced, gives an empty list.
Spans soundingSpans(const QList<test::PlayedStretch> &heard)
{
    Spans spans;
    // What the editor silenced sounds nothing, as in a gap.
    for (const test::PlayedStretch &stretch : heard)
        if (!stretch.silenced())
            spans.append({stretch.at, stretch.end});
    // The merging below looks only at the last merged span, so the spans have to come in order of
    // their starts.
    std::ranges::sort(spans);
    Spans merged;
    for (const auto &span : spans) {
        // Spans that merely touch are joined too. The larger end is kept because a span can lie
        // wholly inside the one before it: 0-10 followed by 2-3 stays 0-10.
        if (!merged.isEmpty() && span.first <= merged.last().second)
            merged.last().second = std::max(merged.last().second, span.second);
        else
            merged.append(span);
    }
    return merged;
}

// Writes one cut of three pieces laid end to end: the guest up to hostFrom, the host up to
// guestAgainFrom, then the guest again from guestAgainIn up to the end. A dialect other than
// "fcpxml" yields XMEML. The cut points are frames of the sequence counted from its beginning,
// while the lengths of the media are samples at 48000 a second.
QByteArray interviewTimeline(const Interview &shape, const InterviewCuts &cuts, const QString &folder)
{
    const QString guest = folder + u"/guest.wav"_s;
    const QString host = folder + u"/host.wav"_s;
    if (shape.dialect == u"fcpxml"_s) {
        // The length is written as samples over 48000, an exact fraction, so it need not fall on a
        // frame. Each arg() fills the lowest placeholder still open, which is why the path (%4) is
        // given before the channel count (%5) although it stands later in the text.
        const auto asset = [&](const QString &id, const QString &name, const QString &path, qint64 samples) {
            return u"<asset id=\"%1\" name=\"%2\" start=\"0s\" duration=\"%3/48000s\" hasVideo=\"0\" "
                   u"hasAudio=\"1\" audioSources=\"1\" audioChannels=\"%5\" audioRate=\"48000\">"
                   u"<media-rep kind=\"original-media\" src=\"file://%4\"/></asset>"_s.arg(id, name)
                       .arg(samples)
                       .arg(path)
                       .arg(shape.stereo ? 2 : 1);
        };
        // The offset is a place on the sequence and so counts from its start timecode, while the
        // start is a place in the medium. A piece from 300 to 420 with an in of 0 gets the time of
        // startFrame() + 300 as offset, 0 as start and 120 frames as duration.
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
    // The timebase is 30 in both cases; the NTSC flag alone makes it 29.97.
    const QString rate = u"<rate><timebase>30</timebase><ntsc>%1</ntsc></rate>"_s.arg(
        shape.dropFrame ? u"TRUE"_s : u"FALSE"_s);
    // XMEML describes a file once and afterwards refers to it by its id alone, so exactly one clip
    // item per medium may ask for the description, and it has to be the first in the document. The
    // length is in whole frames, rounded up so that the last samples are covered: at 30 frames a
    // second 48000 samples are 30 frames and 48001 are 31.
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
    // Shared by every call of clip below, so that the ids of the clip items stay unique across
    // both tracks.
    int items = 0;
    // The out point is derived from the in point and the length on the sequence, so the piece
    // plays at normal speed: from 300 to 420 with an in of 50 gives an out of 170. The placeholder
    // %10 is read as number ten, not as %1 and a zero, and is filled last.
    const auto clip = [&](int fileId, const QString &path, qint64 samples, bool described, qint64 from,
                          qint64 to, qint64 in, int channel) {
        return u"<clipitem id=\"clipitem-%1\"%10><name>%2</name>%3<start>%4</start><end>%5</end><in>%6</in>"
               u"<out>%7</out>%8<sourcetrack><mediatype>audio</mediatype><trackindex>%9</trackindex>"
               u"</sourcetrack></clipitem>"_s.arg(++items)
                   .arg(QFileInfo(path).fileName(), rate)
                   .arg(from)
                   .arg(to)
                   .arg(in)
                   .arg(in + to - from)
                   .arg(file(fileId, path, samples, described))
                   .arg(channel)
                   .arg(shape.stereoSides ? u" premiereChannelType=\"stereo\""_s : QString());
    };
    QString tracks;
    // A stereo medium takes one track per channel, with the same three pieces on each. The files
    // are described on the first track only; the guest's second piece refers back to the
    // description even there.
    for (int channel = 1; channel <= (shape.stereo ? 2 : 1); ++channel)
        tracks +=
            u"<track>"_s + clip(1, guest, cuts.guestSamples, channel == 1, 0, cuts.hostFrom, 0, channel) +
            clip(2, host, cuts.hostSamples, channel == 1, cuts.hostFrom, cuts.guestAgainFrom, 0, channel) +
            clip(1, guest, cuts.guestSamples, false, cuts.guestAgainFrom, cuts.end, cuts.guestAgainIn,
                 channel) +
            u"</track>"_s;
    // The label is fixed at one hour, so startFrame() has to be the frame of that label: 108000
    // when counting 30 a second without drops, 107892 with drop frame. The last arg() calls apply
    // to the closing literal alone and leave the text of the tracks untouched.
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"5\"><sequence "
            u"id=\"sequence-1\"><name>Interview</name><duration>%1</duration>"_s.arg(cuts.end) +
            rate + u"<media><audio>"_s + tracks + u"</audio></media><timecode>"_s + rate +
            u"<string>%1</string><frame>%2</frame><displayformat>%3</displayformat></timecode></sequence>"
            u"</xmeml>\n"_s.arg(shape.dropFrame ? u"01:00:00;00"_s : u"01:00:00:00"_s)
                .arg(shape.startFrame())
                .arg(shape.dropFrame ? u"DF"_s : u"NDF"_s))
        .toUtf8();
}

// Reads the pieces of either dialect in document order. An FCPXML clip is added when its element
// opens, so its asset must stand earlier in the document; an XMEML clip item is added when it
// closes, once its file and its points are known. The ranges are seconds into the medium for
// FCPXML and frames for XMEML, so a tolerance used on them must be in the same unit.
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
    // Tells whether the innermost open elements are these, outermost first. The element being read
    // is not yet in the list, so the last step is its parent.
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
                // The locator is looked up only now because the file's pathurl is read inside the
                // item, after its id. An item that merely refers to a file finds the locator
                // stored by an earlier one, and a file without any is known by its id.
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
            // A clip's start counts in the asset's own time, which may begin at a timecode. With
            // an asset that starts at 3600 s, a clip that starts at 3610 s plays from 10 s into
            // the medium.
            const double from =
                rationalSeconds(attributes.value(u"start"_s).toString()).value_or(0) - assetStart.value(ref);
            const double length = rationalSeconds(attributes.value(u"duration"_s).toString()).value_or(0);
            pieces.append({mediumOf.value(ref), from, from + length, false});
        } else if (name == u"marker" && !inItem && !pieces.isEmpty() && under({u"asset-clip"_s})) {
            // The clip was added when its element opened, so a marker directly inside it belongs
            // to the last piece.
            pieces.last().opensBeat = true;
        } else if (name == u"clipitem" && under({u"sequence"_s, u"media"_s, u"audio"_s, u"track"_s})) {
            // A fresh item, so that neither points nor a marker carry over from the one before.
            item = {};
            inItem = true;
        } else if (inItem && name == u"file" && under({u"clipitem"_s})) {
            // The id is kept whether the file is described here or only referred to; it is the key
            // under which a pathurl is stored and later found.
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

// Compares every piece with each later one and words the first pair that plays more than the
// tolerance of the same medium twice; an empty string means there is none. Ranges 0-10 and 9-12
// share 1, which is reported at a tolerance of 0.5 but not at 1. Ranges apart from each other give
// a negative share and pass.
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

// The path runs from the root, as in "xmeml/sequence/name", and the first element at exactly that
// place gives its text. The element should hold text alone, since the reader treats a child inside
// it as an error. A missing element and an empty one both give an empty string.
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

// Only the first element of that name counts, wherever it stands. If it lacks the attribute the
// answer is empty, even where a later element has it.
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

// Collects the channels of the stretches that play source time "in" at timeline time "at". A
// stretch at 10 with in 5 and speed 2 is expected to play 7 at time 11. An empty medium matches
// any. The start of a stretch is allowed the tolerance but its end is not, so a time on a cut
// belongs to the stretch that begins there. Above normal speed the tolerance grows with the speed,
// since a slip on the timeline moves the source by that many times as much.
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

// Channel 0 means the whole medium, both in the question and in what was heard. Hearing the
// channels one by one counts as the whole once there are several and no fewer than the medium has:
// {1, 2} is all of a medium of two channels but not of one of four, and {1} alone does not count.
bool heardAs(const QSet<int> &channels, int channel, qint64 channelsOfMedium)
{
    // A single channel has to be heard as itself; the whole medium, 0, does not answer for it.
    if (channel != 0)
        return channels.contains(channel);
    return channels.contains(0) || (channels.size() > 1 && channels.size() >= channelsOfMedium);
}

// Reads the comment lines that follow an event, up to the next empty line or the end of the list.
// A name that is not given stays empty, and of several lines of one kind the last counts.
EdlNames edlNames(const QStringList &lines, qsizetype event)
{
    const QString clipLine = u"* FROM CLIP NAME: "_s, fileLine = u"* SOURCE FILE: "_s;
    EdlNames names;
    for (qsizetype k = event + 1; k < lines.size() && !lines[k].isEmpty(); ++k) {
        if (lines[k].startsWith(clipLine))
            names.clip = lines[k].mid(clipLine.size());
        else if (lines[k].startsWith(fileLine))
            names.file = lines[k].mid(fileLine.size());
    }
    return names;
}

// The source file's name is preferred; the clip's name serves only where the event gives no file.
QString edlMediumName(const QStringList &lines, qsizetype event)
{
    EdlNames names = edlNames(lines, event);
    return names.file.isEmpty() ? std::move(names.clip) : std::move(names.file);
}

// The field's part before a slash is read, so "AA/V" names channels 1 and 2, "B" names channel 1
// and "A12" names channel 12. A field without sound, such as "V", names nothing by itself and gets
// its channels, if any, from the AUD lines that follow.
QSet<int> edlChannels(const QStringList &lines, qsizetype event, const QString &field)
{
    const QString channels = field.section(u'/', 0, 0).trimmed();
    static const QRegularExpression aChannel(u"^A([3-9]|[1-9]\\d)$"_s);
    QSet<int> named = channels == u"A"_s || channels == u"B"_s ? QSet<int>{1}
                      : channels == u"A2"_s                    ? QSet<int>{2}
                      : channels == u"AA"_s                    ? QSet<int>{1, 2}
                                                               : QSet<int>{};
    if (const auto match = aChannel.match(channels); match.hasMatch())
        named.insert(match.captured(1).toInt());
    // Lines that belong to the event are read until an empty line, a comment or a line beginning
    // with a digit, which is the next event. "AUD  3   4" adds channels 3 and 4 to those of the
    // field.
    for (qsizetype n = event + 1;
         n < lines.size() && !lines[n].isEmpty() && !lines[n].startsWith(u'*') && !lines[n].front().isDigit();
         ++n)
        if (lines[n].startsWith(u"AUD "_s))
            for (const QString &number : lines[n].mid(3).split(u' ', Qt::SkipEmptyParts))
                named.insert(number.toInt());
    return named;
}

// Decides whether the channels an event names can stand for those heard, where a heard 0 means the
// whole medium. The match is looser than equality, because a list can place a sound on another
// channel than its own: named {1, 3} accepts heard {2, 4} by their number. The order of the checks
// matters: the two pairs are left out of the general rule for several channels and get rules of
// their own below.
bool edlSoundsHeard(const QSet<int> &named, const QSet<int> &heard, bool mono)
{
    const bool all = heard.contains(0);
    // The one channel of a medium that has one is all of it, on whichever channel of the record.
    if (mono && all && named.size() == 1)
        return true;
    // Channels of both pairs, each named: the very ones heard, or as many of the channels the others
    // leave free where neither pair is.
    if (named.size() > 1 && named != QSet<int>{1, 2} && named != QSet<int>{3, 4})
        return named == heard || (all && !named.isEmpty()) || named.size() == heard.size();
    // The first pair wants the whole medium or at least two channels, but not exactly the second
    // pair, which the list could have named itself.
    if (named == QSet<int>{1, 2})
        return all || (heard.size() > 1 && heard != QSet<int>{3, 4});
    // The second pair takes any two channels, the first pair included.
    if (named == QSet<int>{3, 4})
        return all || heard.size() > 1;
    // What is left here is either one channel or none, and an event that names none is never a
    // match.
    if (named.size() != 1)
        return false;
    // Each of the first four channels accepts itself or either channel of the other pair, but not
    // its own neighbour: named 1 accepts heard 3 and rejects heard 2. Higher channels accept only
    // themselves. A heard 0 alone is not enough here; the mono case above is the one way a single
    // name answers for a whole medium.
    switch (*named.begin()) {
    case 1:
        return heard.contains(1) || heard.contains(3) || heard.contains(4);
    case 2:
        return heard.contains(2) || heard.contains(3) || heard.contains(4);
    case 3:
        return heard.contains(3) || heard.contains(1) || heard.contains(2);
    case 4:
        return heard.contains(4) || heard.contains(1) || heard.contains(2);
    default:
        return heard.contains(*named.begin());
    }
}

// The three pieces cover frames 0 to 900 in order and without gaps, each ending before its second
// number, so frame 264 already belongs to Cam B. The lookup below depends on that order. Cam A
// starts at 107892, one hour in drop frame at 30, and Cam B at 215784, two hours.
const QList<DocumentarySound> documentarySounds{
    {0, 264, u"Cam A"_s, 107892, 15}, {264, 540, u"Cam B"_s, 215784, 6}, {540, 900, u"Cam A"_s, 107892, 400}};

// The lines are set against the cuts of documentarySounds at 29.97 frames a second. The second
// line starts at 9.009 s, frame 270, so the cut at frame 264 (about 8.81 s) falls in the pause
// before it. The third starts at 18.018 s, exactly the cut at frame 540.
QByteArray documentaryTranscript()
{
    return R"([{"start_time":0,"end_time":8.5,"text":"We started before dawn, when the harbour was still dark.","speaker":"Guest"},
               {"start_time":9.009,"end_time":17.5,"text":"Nobody on the boats wanted to talk to us at first.","speaker":"Host"},
               {"start_time":18.018,"end_time":29.5,"text":"By the third week they were asking us to film them.","speaker":"Guest"}])";
}

QByteArray documentaryTranscriptWithReplies()
{
    return R"([{"start_time":0,"end_time":8.5,"text":"We started before dawn, when the harbour was still dark.","speaker":"Guest"},
               {"start_time":8.6,"end_time":8.95,"text":"Right.","speaker":"Host"},
               {"start_time":9.009,"end_time":17.6,"text":"Nobody on the boats wanted to talk to us at first.","speaker":"Host"},
               {"start_time":18.018,"end_time":29.5,"text":"By the third week they were asking us to film them.","speaker":"Guest"}])";
}

// Counts at a base of 30 with drop frame, where the labels of frames 0 and 1 are skipped at each
// minute except every tenth. Frame 1800 is therefore labelled one minute and two frames.
QString dropFrameLabel(qint64 frame)
{
    return SequenceTimecode::text(SequenceTimecode::labelOf(frame, 30, true), true);
}

// Takes the first sound that ends after the frame. A frame past the last end gives the last sound
// and a negative one the first, so there is always an answer. The reference points into the
// constant list and stays valid.
const DocumentarySound &documentarySoundAt(qint64 frame)
{
    const auto found =
        std::ranges::find_if(documentarySounds, [&](const auto &sound) { return frame < sound.to; });
    return found == documentarySounds.end() ? documentarySounds.last() : *found;
}

// The medium's start, its in point and the distance into the piece added up. Frame 300 lies 36
// frames into Cam B's piece, which gives 215784 + 6 + 36 = 215826.
qint64 documentarySourceFrame(qint64 frame)
{
    const DocumentarySound &sound = documentarySoundAt(frame);
    return sound.timecode + sound.in + frame - sound.from;
}

// Counts a time in frames of 1001/30000 s, exactly. "9009/1000s" is 270 frames; "10s" is no whole
// number of them and gives nothing, as does text of another form. Whole fractions are used because
// floating point would hide a time that is slightly off the frame.
std::optional<qint64> ntscFrames(QStringView text)
{
    static const QRegularExpression rational(u"^(-?\\d+)(?:/(\\d+))?s$"_s);
    const auto match = rational.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    // A 64-bit numerator times 30000 may not fit in 64 bits, so both products are taken in 128.
    const __int128 scaled = __int128(match.captured(1).toLongLong()) * 30000;
    const __int128 per = __int128(match.captured(2).isEmpty() ? 1 : match.captured(2).toLongLong()) * 1001;
    // A denominator of 0 is turned away first, before it could divide.
    if (per == 0 || scaled % per != 0)
        return std::nullopt;
    return qint64(scaled / per);
}

// Flattens the document into one list in document order, where parents and children are indices
// into it. A parent always stands before its children, and the root's parent is -1. Indices are
// used because the list moves its elements as it grows, which would break pointers. A malformed
// document gives the elements read before the error.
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
            // Text can arrive in several pieces, around a child or an entity, so it is added up.
            // Runs of nothing but white space are dropped, which keeps indentation out.
            elements[open.last()].text += xml.text();
        } else if (xml.isEndElement()) {
            open.removeLast();
        }
    }
    return elements;
}

// Looks at direct children only and takes the first of that name. A missing child reads the same
// as an empty one, so a number read from it becomes 0; callers that must tell the two apart use
// childNamed.
QString childText(const QList<ReadElement> &elements, qsizetype element, const QString &name)
{
    for (const qsizetype child : elements[element].children)
        if (elements[child].name == name)
            return elements[child].text;
    return {};
}

// Gives an index into the whole list, or -1 where there is no such child. The -1 must be checked
// before the result is used as an element.
qsizetype childNamed(const QList<ReadElement> &elements, qsizetype element, const QString &name)
{
    for (const qsizetype child : elements[element].children)
        if (elements[child].name == name)
            return child;
    return -1;
}

// The speed is stored in percent, so a value of 200 gives 2. An item without a time remap gives
// nothing rather than 1, because xmemlMediumFrames treats an item without a remap differently from
// one remapped at normal speed.
std::optional<double> xmemlItemSpeed(const QList<ReadElement> &elements, qsizetype item)
{
    for (const qsizetype filter : elements[item].children) {
        const qsizetype effect =
            elements[filter].name == u"filter"_s ? childNamed(elements, filter, u"effect"_s) : -1;
        // Other filters may stand on the item in any order, so the search goes on past them.
        if (effect < 0 || childText(elements, effect, u"effectid"_s) != u"timeremap"_s)
            continue;
        for (const qsizetype parameter : elements[effect].children)
            if (elements[parameter].name == u"parameter"_s &&
                childText(elements, parameter, u"parameterid"_s) == u"speed"_s)
                return childText(elements, parameter, u"value"_s).toDouble() / 100;
    }
    return std::nullopt;
}

// Turns an in or out point of an item into frames of its medium, counted at the item's rate. With
// a remap the point is multiplied by the speed, so 50 at double speed is frame 100. Without a
// remap the ticks decide, where both are given, and otherwise the point stands as it is.
double xmemlMediumFrames(const QList<ReadElement> &elements, qsizetype item, const QString &point)
{
    const std::optional<double> speed = xmemlItemSpeed(elements, item);
    // A held frame shows its in point all along, so every point asked for gives that frame.
    // Multiplying by the speed would give 0.
    if (speed && *speed == 0)
        return childText(elements, item, u"in"_s).toDouble();
    // A conformed camera's item (no remap, its in and out the camera's frames): its ticks tell the
    // camera's time of them, 254016000000 a second, which is counted here in the item's frames.
    const QString ticksIn = childText(elements, item, u"pproTicksIn"_s);
    const QString ticksOut = childText(elements, item, u"pproTicksOut"_s);
    const double in = childText(elements, item, u"in"_s).toDouble();
    const double out = childText(elements, item, u"out"_s).toDouble();
    const qsizetype rate = childNamed(elements, item, u"rate"_s);
    // The out point must lie after the in point, as their distance is divided by below.
    if (!speed && !ticksIn.isEmpty() && !ticksOut.isEmpty() && out > in && rate >= 0) {
        const double base = childText(elements, rate, u"timebase"_s).toDouble();
        const double fps = childText(elements, rate, u"ntsc"_s) == u"TRUE"_s ? base * 1000 / 1001 : base;
        // The ticks that pass per frame of the item's points. In an item at 30 a second whose
        // points 0 to 60 span one second of ticks, point 60 comes out as one second, which is 30
        // frames at the item's rate.
        const double perPoint = (ticksOut.toDouble() - ticksIn.toDouble()) / (out - in);
        return point.toDouble() * perPoint / 254016000000.0 * fps;
    }
    return point.toDouble() * speed.value_or(1);
}

// Gives the start of each medium in seconds, by its name. An XMEML start is a frame and is divided
// by its rate: frame 107892 at 29.97 is 3599.9964 s, not 3600. A file without a timecode gets no
// entry, which also keeps bare references by id from overwriting a described file.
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
            // A timecode that gives no rate is counted at 25.
            const double base = rate < 0 ? 25 : childText(elements, rate, u"timebase"_s).toDouble();
            const bool ntsc = rate >= 0 && childText(elements, rate, u"ntsc"_s) == u"TRUE"_s;
            starts.insert(childText(elements, k, u"name"_s),
                          childText(elements, timecode, u"frame"_s).toDouble() /
                              (ntsc ? base * 1000 / 1001 : base));
        }
    }
    return starts;
}

// True only for a medium whose whole sound is a single channel. An XMEML file can carry several
// streams, and two mono streams do not count, since the list of their counts is then {1, 1}. A
// bare reference to a file has no media and gives false.
bool holdsOneSoundChannel(const QList<ReadElement> &elements, qsizetype k)
{
    const ReadElement &element = elements[k];
    if (element.name == u"asset"_s)
        return element.attribute(u"hasAudio"_s) == u"1"_s && element.attribute(u"audioChannels"_s) == u"1"_s;
    const qsizetype media = element.name == u"file"_s ? childNamed(elements, k, u"media"_s) : -1;
    if (media < 0)
        return false;
    QList<int> streams;
    for (const qsizetype audio : elements[media].children)
        if (elements[audio].name == u"audio"_s)
            streams.append(childText(elements, audio, u"channelcount"_s).toInt());
    return streams == QList<int>{1};
}

QSet<QString> monoMedia(const QByteArray &document)
{
    const QList<ReadElement> elements = readElements(document);
    QSet<QString> mono;
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (!holdsOneSoundChannel(elements, k))
            continue;
        const QString name = elements[k].name == u"asset"_s ? elements[k].attribute(u"name"_s)
                                                            : childText(elements, k, u"name"_s);
        // Both forms are kept, "host.wav" and "host", because a list may name a medium with or
        // without its extension.
        if (!name.isEmpty())
            mono << name << QFileInfo(name).completeBaseName();
    }
    return mono;
}

// The first sequence that states its counting decides, FCPXML by an attribute and XMEML by its
// timecode's display format. A sequence that states neither is passed over, and a document without
// any statement is taken as non-drop.
bool uploadedDropFrame(const QByteArray &document)
{
    const QList<ReadElement> elements = readElements(document);
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (elements[k].name != u"sequence"_s)
            continue;
        if (elements[k].attributes.hasAttribute(u"tcFormat"_s))
            return elements[k].attribute(u"tcFormat"_s) == u"DF"_s;
        if (const qsizetype timecode = childNamed(elements, k, u"timecode"_s); timecode >= 0)
            return childText(elements, timecode, u"displayformat"_s) == u"DF"_s;
    }
    return false;
}

// Gives by name the rate and counting of each medium's own timecode. A clock given from outside
// wins for an FCPXML asset without picture. A medium whose rate can't be told gets no entry, and
// one that does not state its counting leaves dropFrame unset, so edlSourceSeconds can fall back
// on the sequence's.
QHash<QString, MediumClock> mediumClocks(const QByteArray &document, const QList<test::MediumTimecode> &told)
{
    const QList<ReadElement> elements = readElements(document);
    QHash<QString, MediumClock> clocks;
    // Writes to the clock only when it succeeds, so that several places can be tried one after
    // another without leaving half a rate behind.
    const auto rateOf = [&](qsizetype rate, MediumClock &clock) {
        if (rate < 0 || childText(elements, rate, u"timebase"_s).toLongLong() < 1)
            return false;
        clock.base = childText(elements, rate, u"timebase"_s).toLongLong();
        clock.ntsc = childText(elements, rate, u"ntsc"_s) == u"TRUE"_s;
        return true;
    };
    QHash<QString, QString> formats, dropFormats; // by id: frame; by asset id: the first clip's counting
    // This pass comes first because an asset needs its format and the counting told by the clips
    // that play it, and those clips stand after it in the document.
    for (const ReadElement &element : elements) {
        if (element.name == u"format"_s)
            formats.insert(element.attribute(u"id"_s), element.attribute(u"frameDuration"_s));
        if (const QString ref = element.attribute(u"ref"_s);
            !ref.isEmpty() && element.attributes.hasAttribute(u"tcFormat"_s) && !dropFormats.contains(ref))
            dropFormats.insert(ref, element.attribute(u"tcFormat"_s));
    }
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const ReadElement &element = elements[k];
        MediumClock clock;
        if (element.name == u"asset"_s) {
            const qsizetype rep = childNamed(elements, k, u"media-rep"_s);
            // The locator is in the media-rep where there is one, else on the asset itself. Only
            // its file name is compared with the clocks given.
            const QString file =
                QUrl(rep < 0 ? element.attribute(u"src"_s) : elements[rep].attribute(u"src"_s)).fileName();
            const auto own = std::ranges::find(told, file, &test::MediumTimecode::medium);
            if (element.attribute(u"hasVideo"_s) != u"1"_s && own != told.end()) {
                clocks.insert(element.attribute(u"name"_s), {own->timebase, own->ntsc, own->dropFrame});
                continue;
            }
            // A frame as the editor writes it: "1001/30000s", "100/2500s", "1/25s".
            static const QRegularExpression form(u"^(\\d+)/(\\d+)s$"_s);
            const auto match = form.match(formats.value(element.attribute(u"format"_s)));
            // A frame of zero length would divide by zero in the next step.
            if (!match.hasMatch() || match.captured(1).toLongLong() < 1)
                continue;
            const double fps = match.captured(2).toDouble() / match.captured(1).toDouble();
            // A sound file counts its own timecode at its format's rate where it starts on a frame
            // of it (a recorder at 29.97 in a 30 fps cut).
            const std::optional<double> start = rationalSeconds(element.attribute(u"start"_s));
            if (element.attribute(u"hasVideo"_s) != u"1"_s && (!start || !wholeFrameCount(*start, 1 / fps)))
                continue;
            // A rate away from a whole number is an NTSC one, and its base is the whole rate above
            // it: 30000/1001 is about 29.97, which times 1.001 rounds to 30. A rate of 2500/100 is
            // 25 and is kept as it is.
            clock.ntsc = std::abs(fps - std::round(fps)) > 0.001;
            clock.base = std::lround(clock.ntsc ? fps * 1.001 : fps);
            if (const QString format = dropFormats.value(element.attribute(u"id"_s)); !format.isEmpty())
                clock.dropFrame = format == u"DF"_s;
            clocks.insert(element.attribute(u"name"_s), clock);
        } else if (element.name == u"file"_s && childNamed(elements, k, u"name"_s) >= 0) {
            const qsizetype timecode = childNamed(elements, k, u"timecode"_s);
            const qsizetype media = childNamed(elements, k, u"media"_s);
            const qsizetype video = media < 0 ? -1 : childNamed(elements, media, u"video"_s);
            const qsizetype samples =
                video < 0 ? -1 : childNamed(elements, video, u"samplecharacteristics"_s);
            // With a timecode its own rate comes first and the file's second. Without one, only a
            // file with picture is counted, by its picture's rate and then the file's. A sound
            // file without a timecode therefore gets no clock.
            const bool counted =
                timecode >= 0
                    ? rateOf(childNamed(elements, timecode, u"rate"_s), clock) ||
                          rateOf(childNamed(elements, k, u"rate"_s), clock)
                    : video >= 0 &&
                          (rateOf(samples < 0 ? -1 : childNamed(elements, samples, u"rate"_s), clock) ||
                           rateOf(childNamed(elements, k, u"rate"_s), clock));
            if (!counted)
                continue;
            if (timecode >= 0 && childNamed(elements, timecode, u"displayformat"_s) >= 0)
                clock.dropFrame = childText(elements, timecode, u"displayformat"_s) == u"DF"_s;
            clocks.insert(childText(elements, k, u"name"_s), clock);
        }
    }
    return clocks;
}

// Turns a source label of the list into seconds of the medium's time. Without a clock, or where
// medium and list count alike, the label is read at the list's rate. Otherwise hours, minutes and
// seconds are counted at the medium's rate and the frames are scaled: 01:00:10:15 in a list at 30,
// for a medium at 25, is frame 90250 plus 12.5, which is 3610.5 s.
double edlSourceSeconds(const QString &label, double fps, const MediumClock *clock, bool sequenceDropFrame)
{
    const QStringList parts = label.split(QRegularExpression(u"[:;]"_s));
    // A rate of 29.97 rounds to a base of 30 and differs from it by 0.03, which marks it as NTSC;
    // a whole rate does not differ.
    const qint64 base = std::lround(fps);
    const bool ntsc = std::abs(fps - double(base)) > 0.001;
    const std::optional<bool> says = clock ? clock->dropFrame : std::nullopt;
    // A medium's own label at a whole 30 or 60 counts drop frame only where it says so; the list
    // counts every label at its one rate, drop frame only where that rate counts it.
    const auto countsDrop = [&](qint64 timebase, bool isNtsc) {
        // An NTSC medium that does not state its counting follows the sequence; one at a whole
        // rate counts without drops unless it says otherwise.
        return (timebase == 30 || timebase == 60) &&
               (isNtsc ? says.value_or(sequenceDropFrame) : says.value_or(false));
    };
    const bool listDrop = ntsc && countsDrop(base, ntsc);
    const bool ownDrop = clock && countsDrop(clock->base, clock->ntsc);
    SequenceTimecode::Label read{parts.value(0).toLongLong(), parts.value(1).toLongLong(),
                                 parts.value(2).toLongLong(), parts.value(3).toLongLong()};
    if (!clock || (clock->ntsc == ntsc && ownDrop == listDrop))
        return double(SequenceTimecode::frameOf(read, base, listDrop)) / fps;
    // The frames are kept apart as a fraction, since they need not be whole at the other rate, and
    // are cleared in the label so that they are not counted twice.
    const double frames = double(read.frames) * double(clock->base) / double(base);
    read.frames = 0;
    return (double(SequenceTimecode::frameOf(read, clock->base, ownDrop)) + frames) /
           (clock->ntsc ? double(clock->base) * 1000 / 1001 : double(clock->base));
}

// The origin is the medium's start in seconds, such as mediumStarts gives.
double edlSecondsIntoMedium(const QString &label, double fps, const MediumClock *clock,
                            bool sequenceDropFrame, double origin)
{
    // For a medium that starts at 23:59:50 and a label of 00:00:05:00, both at 25, this is 5 -
    // 86390 = -86385. Adding the day's 86400 gives 15 s into the medium.
    const double into = edlSourceSeconds(label, fps, clock, sequenceDropFrame) - origin;
    // A label a frame or so early is rounding; one a day early has passed midnight.
    return into < -1 ? into + edlSourceSeconds(u"24:00:00:00"_s, fps, clock, sequenceDropFrame) : into;
}

// Lays the sounding parts of the beats end to end, as an export without the gaps would. At 25
// frames a second, a beat from 1 to 2 s over sound at 0-1.4 and 1.6-3 gives frames 0-10 taken from
// 1 s and 10-20 taken from 1.6 s. The beats keep the order they are given in, which may differ
// from the timeline's.
QList<ExportPiece> exportPieces(const test::EditorPlays &plays, const QJsonArray &beats)
{
    QList<ExportPiece> pieces;
    qint64 frames = 0;
    const Spans sounding = soundingSpans(plays.heard);
    for (const auto &value : beats) {
        const double start = value.toObject()[u"start_time"_s].toDouble();
        const double end = value.toObject()[u"end_time"_s].toDouble();
        for (const auto &[from, to] : sounding) {
            const double a = std::max(from, start), b = std::min(to, end);
            // Both ends are rounded and then subtracted, rather than the length rounded, so that
            // neighbouring parts agree on the frame they share and no error builds up.
            const qint64 length = std::llround(b * fps) - std::llround(a * fps);
            // A span outside the beat comes out with its end before its start, and a part that
            // rounds to no frame takes no place in the export.
            if (!(b > a) || length < 1)
                continue;
            pieces.append({frames, frames + length, a});
            frames += length;
        }
    }
    return pieces;
}

// Names the media that are played as music and nowhere as anything else. FCPXML tells it by the
// roles of its clips, XMEML by xmemlClipIsMusic. Media are named by the file name of their locator
// in both, so the results can be compared with what is heard.
QSet<QString> musicMedia(const QByteArray &document)
{
    const QList<ReadElement> elements = readElements(document);
    QHash<QString, QString> files; // asset id: file name
    for (qsizetype k = 0; k < elements.size(); ++k)
        if (elements[k].name == u"asset"_s)
            if (const qsizetype rep = childNamed(elements, k, u"media-rep"_s); rep >= 0)
                files.insert(elements[k].attribute(u"id"_s),
                             tavlin::test::mediumNameOfLocator(elements[rep].attribute(u"src"_s)));
    QSet<QString> music;
    QSet<QString> other;
    for (const ReadElement &element : elements) {
        if (element.name != u"asset-clip"_s)
            continue;
        // The roles its channels are given, where the editor gave them, else the clip's own.
        QStringList roles;
        for (const qsizetype child : element.children)
            if (elements[child].name == u"audio-channel-source"_s)
                roles.append(elements[child].attribute(u"role"_s));
        if (roles.isEmpty())
            roles.append(element.attribute(u"audioRole"_s));
        // Every role has to be music, so a clip with one channel of dialogue counts as other
        // sound. A role such as "Music.music-1" passes, by its beginning and in any case. A clip
        // without a role leaves one empty string here and is not music.
        const bool allMusic = std::ranges::all_of(
            roles, [](const QString &role) { return role.startsWith(u"music"_s, Qt::CaseInsensitive); });
        (allMusic ? music : other).insert(files.value(element.attribute(u"ref"_s)));
    }
    // XMEML names the clip items of its sound that are music, or plays music by its media, each
    // playing a file by its id.
    QHash<QString, QString> byId; // file id: file name
    QHash<QString, XmemlFileSound> sounds;
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (elements[k].name != u"file"_s)
            continue;
        // A bare reference to a file has neither a locator nor media, so it does not overwrite
        // what the described file left under the same id.
        if (const qsizetype path = childNamed(elements, k, u"pathurl"_s); path >= 0)
            byId.insert(elements[k].attribute(u"id"_s),
                        tavlin::test::mediumNameOfLocator(elements[path].text));
        const qsizetype media = childNamed(elements, k, u"media"_s);
        if (media < 0)
            continue;
        XmemlFileSound sound;
        sound.picture = childNamed(elements, media, u"video"_s) >= 0;
        sound.timecode = childNamed(elements, k, u"timecode"_s) >= 0;
        sound.name = childText(elements, k, u"name"_s);
        for (const qsizetype audio : elements[media].children) {
            if (elements[audio].name != u"audio"_s)
                continue;
            QStringList labels;
            for (const qsizetype channel : elements[audio].children)
                if (elements[channel].name == u"audiochannel"_s)
                    labels.append(childText(elements, channel, u"channellabel"_s));
            // Each audio element of a file is one stream, kept with its own layout and channel
            // labels.
            sound.streams.append({childText(elements, audio, u"channelcount"_s).toInt(),
                                  childText(elements, audio, u"layout"_s), labels});
        }
        sounds.insert(elements[k].attribute(u"id"_s), sound);
    }
    // The nearest audio or video element above the item decides which side of the sequence it is
    // on. An item under neither is not taken as sound.
    const auto inSound = [&](qsizetype k) {
        for (qsizetype up = elements[k].parent; up >= 0; up = elements[up].parent)
            if (elements[up].name == u"audio"_s || elements[up].name == u"video"_s)
                return elements[up].name == u"audio"_s;
        return false;
    };
    // A second pass, since a clip item may only refer to its file by id, and by now every
    // description has been collected.
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (elements[k].name != u"clipitem"_s || !inSound(k))
            continue;
        const qsizetype file = childNamed(elements, k, u"file"_s);
        if (file < 0)
            continue;
        const QString id = elements[file].attribute(u"id"_s);
        (xmemlClipIsMusic(childText(elements, k, u"name"_s), sounds.value(id)) ? music : other)
            .insert(byId.value(id));
    }
    // A medium played once as music and once as other sound is dropped, so only plain music is
    // left.
    return music - other;
}

// True within two and a half frames of the start or end of any stretch, silenced ones included; at
// 25 frames a second that is less than 0.1 s. Close to a cut, rounding can put a time on either
// side of it.
bool nearAnEdge(const QList<test::PlayedStretch> &heard, double at, double fps)
{
    return std::ranges::any_of(heard, [&](const test::PlayedStretch &s) {
        return std::abs(s.at - at) < 2.5 / fps || std::abs(s.end - at) < 2.5 / fps;
    });
}

// The media under a time, without those left out as long as something else sounds there. A stretch
// counts from its start up to but not including its end, so at a cut only the later one is taken.
QSet<QString> mediaHeardAt(const QList<test::PlayedStretch> &heard, double at, const QSet<QString> &leftOut)
{
    QSet<QString> media;
    QSet<QString> sounding; // of them, what the editor did not silence (held at -96 dB)
    for (const test::PlayedStretch &stretch : heard)
        if (stretch.at <= at && at < stretch.end) {
            media.insert(stretch.medium);
            if (!stretch.silenced())
                sounding.insert(stretch.medium);
        }
    // With a silenced voice over music that is to be left out, only the voice is kept, but it does
    // not sound, so both are returned. Where the music is silenced as well, the voice alone is.
    const QSet<QString> kept = media - leftOut;
    // The music sounds on where nothing else does, or where all else is silenced.
    return kept.isEmpty() || ((kept & sounding).isEmpty() && !sounding.isEmpty()) ? media : kept;
}

// Builds a long XMEML edit at 25 frames a second: cameras without gaps, cutaways above them and
// two tracks of recorded sound. The tracks are built in the order in which they stand in the
// document, because the first use of a file describes it and later ones refer back.
QByteArray longEdit(qint64 frames, const QString &folder)
{
    // The fixed seed makes each call with the same length and folder give the same document.
    // Adding, removing or moving a draw changes everything drawn after it.
    quint32 seed = 20261230;
    const auto next = [&](int from, int to) {
        // The product wraps at 32 bits by design of unsigned arithmetic. The lowest eight bits are
        // dropped, as they vary least in such a generator, and both ends of the range can be
        // drawn.
        seed = seed * 1664525u + 1013904223u;
        return from + int((seed >> 8) % quint32(to - from + 1));
    };
    const QString rate = u"<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>"_s;
    // Longer than any piece can reach: the in points go up to 150000 and the longest piece is 160
    // frames.
    constexpr qint64 mediumFrames = 200000;
    // The ids of the files written out so far. Cameras use 1 to 4, cutaways 5 to 10 and recorders
    // 11 to 13, so an id always stands for one name.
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
    // Channel 0 marks a picture item, which gets no source track.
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
    // The pieces follow each other directly, and the last is cut short at the end of the edit.
    for (qint64 at = 0; at < frames;) {
        const qint64 to = std::min<qint64>(frames, at + next(40, 160));
        const int camera = next(1, 4);
        cameras += clip(camera, u"cam%1.mov"_s.arg(camera), true, at, to, next(0, 150000), 0);
        at = to;
    }
    QString cutaways = u"<track>"_s;
    // Each cutaway starts after a gap of 50 to 300 frames. The loop stops unless even the longest,
    // 150 frames, would still fit, so none has to be cut short.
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
        // Drawn once for both channels, so that left and right play the same stretch of the
        // recorder and stay a pair.
        const qint64 in = next(0, 150000);
        const QString name = u"rec%1.wav"_s.arg(recorder);
        left += clip(recorder, name, false, at, to, in, 1);
        right += clip(recorder, name, false, at, to, in, 2);
        at = to;
    }
    // The start frame 90000 is the label's one hour at 25 frames a second.
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"5\"><sequence "
            u"id=\"sequence-1\"><name>Long interview</name><duration>%1</duration>"_s.arg(frames) +
            rate + u"<media><video>"_s + cameras + u"</track>"_s + cutaways + u"</track></video><audio>"_s +
            left + u"</track>"_s + right + u"</track></audio></media><timecode>"_s + rate +
            u"<string>01:00:00:00</string><frame>90000</frame><displayformat>NDF</displayformat>"
            u"</timecode></sequence></xmeml>\n"_s)
        .toUtf8();
}

QString DevCloudTimelineExportFixture::storyBeatsGiven(const QString &storyId, const QJsonArray &lines)
{
    const QString problem = cloud_->storyBeatsGiven(fileId_, storyId, lines);
    if (cloud_->isRunning())
        token_ = cloud_->accessToken();
    return problem;
}

// For tests that need the beats to be taken. A failed check leaves only this function: the test is
// marked as failed but its caller runs on, so a caller that must stop has to check for the failure
// itself.
void DevCloudTimelineExportFixture::giveStoryBeats(const QString &storyId, const QJsonArray &lines)
{
    const QString problem = storyBeatsGiven(storyId, lines);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

} // namespace dev_cloud_timeline_export_test
