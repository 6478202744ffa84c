/*
 * Builds a small two-clip editor timeline in either of two XML dialects and checks timeline
 * documents against rules about sources, transitions, sound tracks and validity. The functions
 * whose names end in Fault return an empty string when a document passes, and otherwise a text on
 * the first broken rule they meet. narrativeExportFault chains the checks that need only the
 * document and its locators, while sourcePointsFault also needs the expected beat starts and reads
 * the clips through firstSourcePoints. The fixture cuts 10 s into the first medium and 5 s into
 * the second, and sourcePointsFault has both offsets as constants, so the two must change
 * together. No state outlives a call: each check parses the document again.
 */
#include "NarrativeTimelineChecks.h"

#include "content/FCPXMLStructureValidator.h"
#include "media/TimelineLocatorRederiver.h"
#include "support/TestPaths.h"
#include "support/TestTime.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace tavlin::test {

namespace {

// The frame rate of the interchange timelines the editor timeline and the exports are made at.
constexpr double xmemlFps = 25;

} // namespace

// Reads a time written with a trailing "s", whole or as a fraction: "3610s" gives 3610 and "1/25s"
// gives 0.04. Text without the "s" or with a part that is not a number gives nullopt, so callers
// choose their own fallback.
std::optional<double> rationalSeconds(const QString &text)
{
    if (!text.endsWith(u's'))
        return std::nullopt;
    const QStringList parts = text.chopped(1).split(u'/');
    bool ok = false;
    double value = parts.value(0).toDouble(&ok);
    if (ok && parts.size() == 2)
        value /= parts[1].toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Gives the number of frames only when the time falls on a frame boundary. With a frame of 0.04 s,
// 0.2 s gives 5, while 0.05 s is 1.25 frames and gives nullopt.
std::optional<qint64> wholeFrameCount(double seconds, double frame)
{
    // A frame length of zero or less becomes a count of -1, which the next test rejects together
    // with negative times. The tolerance there is in frames, not seconds, and absorbs the rounding
    // of the division.
    const double count = frame > 0 ? seconds / frame : -1;
    if (count < 0 || std::abs(count - std::round(count)) > 1e-6)
        return std::nullopt;
    return std::llround(count);
}

// Makes a cut of two clips, each half seconds long, the second starting where the first ends. Both
// dialects describe the same edit: the first clip starts 10 s into interview-a and the second 5 s
// into interview-b.
QByteArray editorTimeline(const QString &dialect, const QString &folder, qint64 half)
{
    const QString a = folder + u"/interview-a.mov"_s;
    const QString b = folder + u"/interview-b.mov"_s;
    // The first asset's own time starts at 3600 s, so its clip start of 3610 s means 10 s into the
    // medium; a reader that forgets to subtract the asset start is found out by this. The two
    // paths fill %1 and %2 in one call, then each later arg fills the lowest place marker left: %3
    // is the clip length and %4 the total.
    if (dialect == u"fcpxml"_s)
        return uR"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="1.11"><resources><format id="r1" name="FFVideoFormat1080p25" frameDuration="1/25s" width="1920" height="1080"/>
<asset id="r2" name="interview-a" uid="5A1E0C2B9F3D4E7A8B6C1D2E3F4A5B6C" start="3600s" duration="20000s" hasVideo="1" hasAudio="1" format="r1" audioSources="1" audioChannels="2" audioRate="48000"><media-rep kind="original-media" src="%1"/></asset>
<asset id="r3" name="interview-b" start="0s" duration="20000s" hasVideo="1" hasAudio="1" format="r1" audioSources="1" audioChannels="2" audioRate="48000"><media-rep kind="original-media" src="%2"/></asset>
</resources><library><event name="Shoot"><project name="Interview"><sequence format="r1" duration="%4s" tcStart="0s" tcFormat="NDF">
<spine><asset-clip ref="r2" offset="0s" name="interview-a" start="3610s" duration="%3s"/><asset-clip ref="r3" offset="%3s" name="interview-b" start="5s" duration="%3s"/></spine>
</sequence></project></event></library></fcpxml>
)"_s.arg(u"file:"_s + u"//"_s + a, u"file:"_s + u"//"_s + b)
            .arg(half)
            .arg(2 * half)
            .toUtf8();
    // Writes one clip item with times in frames at 25 per second: with half = 60 the second item
    // runs from 1500 to 3000, and its in and out are 125 and 1625.
    const auto item = [&](const QString &id, const QString &file, const QString &path, qint64 start,
                          qint64 in, bool audio) {
        // The full file definition stands in the video item; the audio item refers to it by id
        // alone. The video track therefore has to come first in the document for readers that
        // resolve ids as they go, as firstSourcePoints does.
        const QString definition =
            audio ? u"<file id=\"%1\"/>"_s.arg(file)
                  : u"<file id=\"%1\"><name>%2</name><pathurl>file://localhost%3</pathurl>"
                    u"<duration>500000</duration><media><video/><audio><channelcount>2"
                    u"</channelcount></audio></media></file>"_s.arg(file, QFileInfo(path).fileName(), path);
        return u"<clipitem "
               u"id=\"%1\"><name>%2</name><start>%3</start><end>%4</end><in>%5</in><out>%6</out>%7%8"
               u"</clipitem>"_s.arg(id, QFileInfo(path).fileName())
                   .arg(start)
                   .arg(start + half * 25)
                   .arg(in)
                   .arg(in + half * 25)
                   .arg(
                       definition,
                       audio
                           ? u"<sourcetrack><mediatype>audio</mediatype><trackindex>1</trackindex></sourcetrack>"_s
                           : QString());
    };
    // The in points 250 and 125 are 10 s and 5 s at 25 frames per second, the same source offsets
    // as in the other dialect. Picture and sound of a clip share start and in, so they stay in
    // sync.
    return (uR"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xmeml>
<xmeml version="4"><sequence id="sequence-1"><name>Interview</name><rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>
<media><video><track>)"_s +
            item(u"v1"_s, u"f1"_s, a, 0, 250, false) + item(u"v2"_s, u"f2"_s, b, half * 25, 125, false) +
            u"</track></video><audio><track>"_s + item(u"a1"_s, u"f1"_s, a, 0, 250, true) +
            item(u"a2"_s, u"f2"_s, b, half * 25, 125, true) +
            u"</track></audio></media></sequence></xmeml>\n"_s)
        .toUtf8();
}

// Returns one entry per marker, in document order: the source of the clip that holds it and the
// seconds into that medium at which the clip starts. It is the clip's start that is reported, not
// the marker's own position. The reading is a single forward pass, so assets and files must be
// defined before the clips that use them.
QList<std::pair<QString, double>> firstSourcePoints(const QByteArray &document, const QString &dialect)
{
    QList<std::pair<QString, double>> points;
    QHash<QString, std::pair<QString, double>> assets; // id -> identity, start
    QXmlStreamReader xml(document);
    QString clipSource;
    double clipStart = 0;
    // The element whose text may come next. It is cleared at each end tag, so the white space
    // between elements is not taken for the value of the element just closed.
    QString element;
    QString pathurl;
    QHash<QString, QString> files;
    QString fileID;
    bool inAudio = false;
    qint64 in = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            element = xml.name().toString();
            const auto attributes = xml.attributes();
            if (dialect == u"fcpxml"_s) {
                if (element == u"asset"_s) {
                    // Kept beyond this element because the source is on the nested media-rep,
                    // which has no asset id of its own.
                    fileID = attributes.value(u"id"_s).toString();
                    assets[fileID].second =
                        rationalSeconds(attributes.value(u"start"_s).toString()).value_or(0);
                }
                if (element == u"media-rep"_s)
                    assets[fileID].first = attributes.value(u"src"_s).toString();
                if (element == u"asset-clip"_s) {
                    const auto asset = assets.value(attributes.value(u"ref"_s).toString());
                    clipSource = asset.first;
                    // Subtracting the asset's start turns its own time into seconds from the start
                    // of the medium: 3610 - 3600 = 10. A clip start that cannot be read counts as
                    // -1, which puts the point before the medium unless the asset start is
                    // negative.
                    clipStart =
                        rationalSeconds(attributes.value(u"start"_s).toString()).value_or(-1) - asset.second;
                }
                if (element == u"marker"_s)
                    points.append({clipSource, clipStart});
            } else {
                // Only markers in clip items whose id begins with "clipitem-a" count, so a beat
                // marked on other items as well is not counted again for them.
                if (element == u"clipitem"_s)
                    inAudio = attributes.value(u"id"_s).startsWith(u"clipitem-a"_s);
                if (element == u"file"_s)
                    fileID = attributes.value(u"id"_s).toString();
                // Uses the in point and file id read last, so both must precede the marker inside
                // its clip item. An in of 250 gives 10 s.
                if (element == u"marker"_s && inAudio)
                    points.append({files.value(fileID), double(in) / xmemlFps});
            }
        } else if (xml.isCharacters() && dialect == u"xmeml"_s) {
            if (element == u"pathurl"_s)
                files.insert(fileID, xml.text().toString().trimmed());
            if (element == u"in"_s && !xml.isWhitespace())
                in = xml.text().toLongLong();
        } else if (xml.isEndElement()) {
            element.clear();
        }
    }
    return points;
}

// Runs xmllint on a temporary copy of the document, with the DTD of the given version from the
// shared fixtures. The output receives at most 2000 characters of its error text.
bool validAgainstDtd(const QByteArray &document, const QString &version, QString &output)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(u"export.fcpxml"_s));
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size())
        return false;
    // Closing flushes the buffered bytes to disk; the other process would otherwise read an
    // incomplete file.
    file.close();
    QProcess lint;
    lint.start(u"xmllint"_s, {u"--noout"_s, u"--nonet"_s, u"--dtdvalid"_s,
                              sharedFixturesDir() + u"/dtd/fcpxml-%1.dtd"_s.arg(version), file.fileName()});
    lint.waitForFinished(tavlin::test::scaledMs(60'000));
    output = QString::fromUtf8(lint.readAllStandardError()).left(2000);
    return lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

// Looks the hash up backwards, from the end of a locator to its asset id. Hash order is
// unspecified, so the name should fit one locator only.
QString identityOf(const QHash<QString, QString> &locatorByAssetID, const QString &name)
{
    for (auto it = locatorByAssetID.cbegin(); it != locatorByAssetID.cend(); ++it) {
        if (it.value().endsWith(name))
            return it.key();
    }
    return {};
}

// Checks that each beat's first clip plays the right medium from the right place. The document
// must still carry asset ids as its sources, because they are compared with the keys of the
// locator hash, not with the paths.
QString sourcePointsFault(const QByteArray &body, const QString &dialect, const QList<double> &beatStarts,
                          double buffer, qint64 half, const QHash<QString, QString> &locatorByAssetID)
{
    const auto points = firstSourcePoints(body, dialect);
    // The loop below indexes the points by beat, so the counts have to agree first.
    if (points.size() != beatStarts.size())
        return u"%1 beats start a clip, expected %2"_s.arg(points.size()).arg(beatStarts.size());
    const QString a = identityOf(locatorByAssetID, u"interview-a.mov"_s);
    const QString b = identityOf(locatorByAssetID, u"interview-b.mov"_s);
    for (qsizetype k = 0; k < beatStarts.size(); ++k) {
        // Where the first clip starts, as a time in the mix: within the beat's head, which a
        // neighbouring beat's tail may have shortened, never before it nor after the words start.
        const auto &[medium, point] = points[k];
        if (medium != a && medium != b)
            return u"beat %1 starts in %2, which is neither medium"_s.arg(k).arg(medium);
        // Undoes the fixture's edit: the first medium enters the mix at 0 from its second 10, the
        // other at half from its second 5. With half = 60, point 14 of interview-b is 14 - 5 + 60
        // = 69 s of the mix.
        const double mix = medium == a ? point - 10 : point - 5 + double(half);
        // Each medium is heard in its own half only. The cut itself belongs to the second one, so
        // a time equal to half is right for interview-b and wrong for interview-a.
        if (medium == a ? mix >= double(half) : mix < double(half))
            return u"beat %1 starts in %2 at %3 s, which that medium does not play there"_s.arg(k)
                .arg(medium)
                .arg(point);
        // A beat nearer to the start than the buffer has a shorter head, since the mix has nothing
        // before 0. One frame, 0.04 s, is allowed either way for rounding to the frame grid: a
        // beat at 70 s with a 1 s buffer may start from 68.96 to 70.04 s.
        const double earliest = std::max(0.0, beatStarts[k] - buffer);
        if (mix < earliest - 1 / xmemlFps || mix > beatStarts[k] + 1 / xmemlFps)
            return u"beat %1 starts at %2 s of the mix, outside %3 to %4 s"_s.arg(k)
                .arg(mix)
                .arg(earliest)
                .arg(beatStarts[k]);
    }
    return {};
}

// Finds two transition items that follow each other on a track with no clip item between them and
// touch or overlap. Spans 100-110 and 110-120 are a fault, while 100-110 and 111-120 pass.
QString xmemlTransitionFault(const QByteArray &document)
{
    QXmlStreamReader xml(document);
    // The names of the open elements, outermost first. Reading it with value() yields an empty
    // name near the root, where an index would be out of range.
    QStringList path;
    QString kind; // "video" or "audio", of the track being read
    qint64 track = 0;
    // The last transition item of the track since its last clip item: its start and end.
    std::optional<std::pair<qint64, qint64>> last;
    std::optional<std::pair<qint64, qint64>> reading;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            const QString parent = path.value(path.size() - 1);
            if (name == u"track"_s && (parent == u"video"_s || parent == u"audio"_s) &&
                path.value(path.size() - 2) == u"media"_s && path.value(path.size() - 3) == u"sequence"_s) {
                // Track numbers count from 1 within each kind, so the count restarts when the
                // tracks change from video to audio.
                if (parent != kind)
                    track = 0;
                kind = parent;
                ++track;
                last.reset();
            } else if (parent == u"track"_s && name == u"clipitem"_s) {
                // A clip item separates the transitions on its two sides, so the one before it no
                // longer matters.
                last.reset();
            } else if (parent == u"track"_s && name == u"transitionitem"_s) {
                reading = std::pair<qint64, qint64>{-1, -1};
            } else if (reading && parent == u"transitionitem"_s && (name == u"start"_s || name == u"end"_s)) {
                bool ok = false;
                // readElementText also consumes the end tag. The name must therefore not be pushed
                // on the path, which is why the loop continues here; otherwise the path would keep
                // an entry that no end tag removes.
                const qint64 value = xml.readElementText().toLongLong(&ok);
                (name == u"start"_s ? reading->first : reading->second) = ok ? value : -1;
                continue;
            }
            path.append(name);
        } else if (token == QXmlStreamReader::EndElement) {
            if (reading && xml.name() == u"transitionitem"_s) {
                if (last && reading->first <= last->second)
                    return u"%1 track %2: transition items %3-%4 and %5-%6 meet at one edit point"_s.arg(kind)
                        .arg(track)
                        .arg(last->first)
                        .arg(last->second)
                        .arg(reading->first)
                        .arg(reading->second);
                last = reading;
                reading.reset();
            }
            path.removeLast();
        }
    }
    // The loop also ends on a parse error, so without this test a truncated document would pass on
    // the part that was read.
    if (xml.hasError())
        return u"not readable: "_s + xml.errorString();
    return {};
}

// Checks the layout of the sound tracks in three stages: collect the clip and transition items of
// each track, work out where each clip plays, then group the clips that are channels of one sound.
// Within a group the tracks must be adjacent, the channels ascending and the stereo marks equal,
// and the group must lie as low as other sounds allow.
QString xmemlSoundTrackFault(const QByteArray &document)
{
    // The children of the sequence's sound tracks that matter here, in document order.
    struct Child
    {
        bool clip = false;
        // A negative start or end means the edge has no position of its own and must be taken from
        // the transition beside it.
        qint64 start = -1;
        qint64 end = -1;
        qint64 in = 0;
        QString file;
        qint64 sourceTrack = 0;
        bool stereo = false;
        QString id;
    };
    QList<QList<Child>> tracks;
    {
        QXmlStreamReader xml(document);
        QStringList path;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QString name = xml.name().toString();
                const qsizetype depth = path.size();
                const bool inTrack = !tracks.isEmpty() && depth >= 5 && path[depth - 1] == u"track"_s &&
                                     path[depth - 2] == u"audio"_s && path[depth - 3] == u"media"_s &&
                                     path[depth - 4] == u"sequence"_s;
                // Only tracks of a sequence directly under the root open a new list. An empty
                // track gets one too, so that list positions remain track numbers.
                if (name == u"track"_s && depth >= 4 && path[depth - 1] == u"audio"_s &&
                    path[depth - 2] == u"media"_s && path[depth - 3] == u"sequence"_s &&
                    path[depth - 4] == u"xmeml"_s) {
                    tracks.append(QList<Child>());
                } else if (inTrack && (name == u"clipitem"_s || name == u"transitionitem"_s)) {
                    Child child;
                    child.clip = name == u"clipitem"_s;
                    child.id = xml.attributes().value(u"id"_s).toString();
                    child.stereo = xml.attributes()
                                       .value(u"premiereChannelType"_s)
                                       .compare(u"stereo"_s, Qt::CaseInsensitive) == 0;
                    // Transitions are kept among the clips because the next stage finds a clip's
                    // transitions by looking at its direct neighbours in this list.
                    tracks.last().append(child);
                } else if (!tracks.isEmpty() && !tracks.last().isEmpty() && depth >= 6 &&
                           (path[depth - 1] == u"clipitem"_s || path[depth - 1] == u"transitionitem"_s) &&
                           path[depth - 2] == u"track"_s && path[depth - 3] == u"audio"_s &&
                           path[depth - 5] == u"sequence"_s) {
                    Child &child = tracks.last().last();
                    if (name == u"file"_s)
                        child.file = xml.attributes().value(u"id"_s).toString();
                    if (name == u"start"_s || name == u"end"_s || name == u"in"_s) {
                        // The call consumes the end tag, so the path must not receive this name;
                        // the same holds for the track index below.
                        const qint64 value = xml.readElementText().toLongLong();
                        (name == u"start"_s ? child.start : name == u"end"_s ? child.end : child.in) = value;
                        continue;
                    }
                } else if (!tracks.isEmpty() && !tracks.last().isEmpty() && depth >= 7 &&
                           path[depth - 1] == u"sourcetrack"_s && path[depth - 2] == u"clipitem"_s &&
                           path[depth - 6] == u"sequence"_s && name == u"trackindex"_s) {
                    tracks.last().last().sourceTrack = xml.readElementText().toLongLong();
                    continue;
                }
                path.append(name);
            } else if (token == QXmlStreamReader::EndElement) {
                path.removeLast();
            }
        }
        if (xml.hasError())
            return u"the document does not read: "_s + xml.errorString();
    }
    // Each clip item where it plays: all of it, the transitions beside it included, and the part
    // no transition beside it shares with its neighbour.
    struct Item
    {
        qsizetype track = 0;
        qint64 from = 0;
        qint64 to = 0;
        qint64 coreFrom = 0;
        qint64 coreTo = 0;
        qint64 sync = 0; // the frame of its medium at the sequence's first frame
        QString file;
        qint64 sourceTrack = 0;
        bool stereo = false;
        QString id;
        qsizetype group = -1;
    };
    // Filled track by track, so items of one track lie together. The same-track comparison below
    // stops at the first item of another track and depends on this order.
    QList<Item> items;
    for (qsizetype t = 0; t < tracks.size(); ++t) {
        const QList<Child> &children = tracks[t];
        for (qsizetype k = 0; k < children.size(); ++k) {
            const Child &clip = children[k];
            if (!clip.clip)
                continue;
            // Only a direct neighbour counts, and only if it is a transition; null means a plain
            // cut or the end of the track.
            const Child *before = k > 0 && !children[k - 1].clip ? &children[k - 1] : nullptr;
            const Child *after =
                k + 1 < children.size() && !children[k + 1].clip ? &children[k + 1] : nullptr;
            if ((clip.start < 0 && !before) || (clip.end < 0 && !after))
                return u"%1 on A%2 has no place"_s.arg(clip.id).arg(t + 1);
            Item item;
            item.track = t;
            // With a transition at 90-110, a clip whose start is -1 plays from 90 but has its core
            // from 110, and a clip before it whose end is -1 plays to 110 with its core ending at
            // 90.
            item.from = clip.start >= 0 ? clip.start : before->start;
            item.to = clip.end >= 0 ? clip.end : after->end;
            item.coreFrom = clip.start >= 0 ? clip.start : before->end;
            item.coreTo = clip.end >= 0 ? clip.end : after->start;
            // A clip may state its edge and still have a transition over it. With a start of 100
            // and a transition at 90-110 it is heard from 90, while its core still begins at 100.
            if (before)
                item.from = std::min(item.from, before->start);
            if (after)
                item.to = std::max(item.to, after->end);
            // Equal values mean that two items play the medium in step wherever each is cut: in
            // 250 at 100 and in 300 at 150 both give 150. Without a start of its own, the clip
            // counts its in from the start of the transition.
            item.sync = clip.in - (clip.start >= 0 ? clip.start : before->start);
            item.file = clip.file;
            item.sourceTrack = clip.sourceTrack;
            item.stereo = clip.stereo;
            item.id = clip.id;
            items.append(item);
        }
    }
    // The ends are exclusive, so 0-100 and 100-200 do not overlap. The same-track test passes
    // cores, because neighbours in a crossfade rightly sound together during the transition.
    const auto overlap = [](qint64 aFrom, qint64 aTo, qint64 bFrom, qint64 bTo) {
        return aFrom < bTo && bFrom < aTo;
    };
    // No two items of a track at once.
    for (qsizetype a = 0; a < items.size(); ++a)
        for (qsizetype b = a + 1; b < items.size() && items[b].track == items[a].track; ++b)
            if (overlap(items[a].coreFrom, items[a].coreTo, items[b].coreFrom, items[b].coreTo))
                return u"%1 and %2 play at once on A%3"_s.arg(items[a].id, items[b].id)
                    .arg(items[a].track + 1);
    // The channels of one sound: items of one medium in the same sync on other tracks at once.
    QList<QList<qsizetype>> groups;
    // An item without a group opens one, then draws in later items that match it. A drawn-in item
    // does the same in its turn, so a group can hold items that do not overlap the first one. A
    // track appears at most once per group, which the neighbour checks below need.
    for (qsizetype a = 0; a < items.size(); ++a) {
        if (items[a].group < 0) {
            items[a].group = groups.size();
            groups.append(QList<qsizetype>{a});
        }
        for (qsizetype b = a + 1; b < items.size(); ++b)
            if (items[b].group < 0 && items[b].track != items[a].track && items[b].file == items[a].file &&
                items[b].sync == items[a].sync &&
                overlap(items[a].coreFrom, items[a].coreTo, items[b].coreFrom, items[b].coreTo) &&
                std::ranges::none_of(groups[items[a].group],
                                     [&](qsizetype c) { return items[c].track == items[b].track; })) {
                items[b].group = items[a].group;
                groups[items[a].group].append(b);
            }
    }
    for (QList<qsizetype> &group : groups) {
        // The loop below compares each item with the one before it, so the group has to be in
        // track order.
        std::ranges::sort(group, {}, [&](qsizetype k) { return items[k].track; });
        const Item &first = items[group.front()];
        qint64 from = first.from;
        qint64 to = first.to;
        for (qsizetype j = 1; j < group.size(); ++j) {
            const Item &side = items[group[j]], &above = items[group[j - 1]];
            if (side.track != above.track + 1)
                return u"%1 on A%2 is not beside %3 on A%4"_s.arg(side.id)
                    .arg(side.track + 1)
                    .arg(above.id)
                    .arg(above.track + 1);
            // Channels must rise strictly with the track number; the same source channel twice in
            // a group is a fault too.
            if (side.sourceTrack <= above.sourceTrack)
                return u"%1 on A%2 sounds channel %3 below channel %4"_s.arg(side.id)
                    .arg(side.track + 1)
                    .arg(side.sourceTrack)
                    .arg(above.sourceTrack);
            if (side.stereo != above.stereo)
                return u"%1 and %2 are sides of one sound marked apart"_s.arg(above.id, side.id);
            // Widens the span to everything heard of the group, transitions included, for the
            // search for free tracks.
            from = std::min(from, side.from);
            to = std::max(to, side.to);
        }
        // Each lower run of as many tracks is busy somewhere over it.
        const qsizetype width = group.size();
        // Tries each lower position the whole group could take. A pair on A3 and A4 needs another
        // sound over it somewhere on A1 to A2, and again on A2 to A3. The group's own items do not
        // count as busy, since they would move along with it. A sound that meets the span only in
        // a transition does count.
        for (qsizetype lower = 0; lower < first.track; ++lower) {
            const bool busy = std::ranges::any_of(items, [&](const Item &other) {
                return other.group != first.group && other.track >= lower && other.track < lower + width &&
                       overlap(other.from, other.to, from, to);
            });
            if (!busy)
                return u"%1 on A%2 while A%3 to A%4 are free over it"_s.arg(first.id)
                    .arg(first.track + 1)
                    .arg(lower + 1)
                    .arg(lower + width);
        }
    }
    return {};
}

// Runs the checks on a finished export and stops at the first that fails. The later ones replace
// the asset ids with local paths and look at the result, so they say whether the export can be
// linked to media again.
QString narrativeExportFault(const QByteArray &body, TimelineDeliveryTarget target,
                             const QHash<QString, QString> &locatorByAssetID, const QString &mediaFolder)
{
    if (!isDeliverableTimeline(body, QString::fromUtf8(body), target))
        return u"not deliverable: "_s + QString::fromUtf8(body.left(3000));
    // The two track checks read the xmeml structure, so the Final Cut target skips them.
    if (target != TimelineDeliveryTarget::finalCut)
        for (QString fault : {xmemlTransitionFault(body), xmemlSoundTrackFault(body)})
            if (!fault.isEmpty())
                return fault;
    const auto local = TimelineLocatorRederiver::rehydrateLocators(body, locatorByAssetID);
    if (!local)
        return u"the locators are not re-derived"_s;
    if (local->contains("asset://"))
        return u"an asset identity is left after re-derivation"_s;
    // The search runs over bytes, hence the folder in its encoded file-name form.
    if (!local->contains(QFile::encodeName(mediaFolder)))
        return u"the re-derived timeline does not point at the local media"_s;
    QString lint;
    // The DTD lies in the shared fixtures, so this check is left out where they are absent. It
    // validates the export as delivered, not the copy with local paths.
    if (target == TimelineDeliveryTarget::finalCut && haveSharedFixtures() &&
        !validAgainstDtd(body, u"1.11"_s, lint))
        return lint;
    return {};
}

} // namespace tavlin::test
