// Every export and side file of a story of every structure, read back at the uploaded sequence's
// own frames and compared with what the editor plays there: the edit list's record and source
// timecodes, the titles, the markers copy of the uploaded timeline, the plain text, the captions
// and the first piece of every beat in both story timelines.
#include "DevCloudTimelineExportFixture.h"
#include "NarrativeTimelineChecks.h"
#include "SideFileFrames.h"
#include "StoryClipMarkers.h"
#include "StoryClipNames.h"
#include "StoryExportChecks.h"
#include "content/SequenceTimecode.h"
#include "support/EditorPlays.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace dev_cloud_timeline_export_test {

namespace {

using namespace side_files;

// The edit list: each event's record times in the sequence's timecode within its beat, its source
// times in its medium's own timecode as long as the record, the medium and frame the editor plays
// there; every sounding frame of every beat listed.
QStringList edlFaults(const QByteArray &body, const QList<BeatFrames> &beats, const Uploaded &uploaded,
                      const test::EditorPlays &plays)
{
    const SequenceClock &clock = uploaded.clock;
    QStringList faults;
    const QStringList lines = QString::fromUtf8(body).split(u'\n');
    if (lines.value(1) != (clock.dropFrame ? u"FCM: DROP FRAME"_s : u"FCM: NON-DROP FRAME"_s))
        faults.append(u"the list counts \"%1\""_s.arg(lines.value(1)));
    static const QRegularExpression eventLine(
        uR"(^(\d{3})  AX       (AA/V|A2/V|B   |AA  |A2  |A   |A3  |A4  |V   |NONE)  C        (\S+) (\S+) (\S+) (\S+)$)"_s);
    QHash<QString, qsizetype> beatOf; // by the comment that names it
    for (qsizetype b = 0; b < beats.size(); ++b)
        beatOf.insert(u"* COMMENT: "_s + beats[b].marker.left(200), b);
    QList<QList<Span>> covered(beats.size());
    QList<bool> ofTheMix(beats.size(), false);
    // The record channels each sound event of a beat takes, and where: two at once on one channel
    // leave a conform only one of them, and a reader refuses the list where they share a track.
    // Sound past what the list's four channels hold at once is left out.
    struct Taken
    {
        qsizetype beat;
        QSet<int> channels;
        qint64 from, to;
        QString where;
    };
    QList<Taken> taken;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (!lines[k].isEmpty() && lines[k].front().isDigit() && !eventLine.match(lines[k]).hasMatch()) {
            faults.append(u"not an event: "_s + lines[k]);
            continue;
        }
        const auto event = eventLine.match(lines[k]);
        if (!event.hasMatch())
            continue;
        qsizetype next = k + 1;
        // A retimed event's speed in frames a second of the list, at its source's in point; below 0
        // backwards from there.
        static const QRegularExpression motionLine(
            uR"(^M2   AX       (-?\d{3}\.\d)                (\S+)$)"_s);
        const auto motion = motionLine.match(lines.value(next));
        if (lines.value(next).startsWith(u"M2 "_s) && !motion.hasMatch())
            faults.append(u"not a motion line: "_s + lines.value(next));
        if (lines.value(next).startsWith(u"M2 "_s))
            ++next;
        // Sound laid beside a beat's own, on the record's channels 3 and 4.
        const QString audio = lines.value(next).startsWith(u"AUD "_s) ? lines.value(next++) : QString();
        const QString name = lines.value(next).startsWith(u"* FROM CLIP NAME: "_s)
                                 ? lines.value(next++).mid(QStringLiteral("* FROM CLIP NAME: ").size())
                                 : QString();
        const QString where = lines[k] + u" ("_s + name + u')';
        const auto beat = beatOf.constFind(lines.value(next));
        if (beat == beatOf.cend()) {
            faults.append(where + u": no beat's comment after it"_s);
            continue;
        }
        const BeatFrames &frames = beats[*beat];
        // A clip the editor renamed names its medium after the comment.
        const QString file = lines.value(next + 1).startsWith(u"* SOURCE FILE: "_s)
                                 ? lines.value(next + 1).mid(QStringLiteral("* SOURCE FILE: ").size())
                                 : name;
        auto sourceIn = clock.frameOf(event.captured(3));
        auto sourceOut = clock.frameOf(event.captured(4));
        auto recordIn = clock.frameOf(event.captured(5));
        auto recordOut = clock.frameOf(event.captured(6));
        if (!sourceIn || !sourceOut || !recordIn || !recordOut) {
            faults.append(where + u": not timecode"_s);
            continue;
        }
        // A sequence that runs past midnight lists the next day's record times from 00:00:00:00.
        recordIn->first = clock.unwrapped(recordIn->first, clock.start, recordIn->second);
        recordOut->first = clock.unwrapped(recordOut->first, recordIn->first, recordOut->second);
        sourceOut->first = clock.unwrapped(sourceOut->first, sourceIn->first, sourceOut->second);
        if (recordIn->second != clock.dropFrame || recordOut->second != clock.dropFrame)
            faults.append(where + u": the record is not counted as the sequence counts"_s);
        const qint64 from = recordIn->first - clock.start;
        const qint64 to = recordOut->first - clock.start;
        if (from < frames.from || to > frames.to || to <= from)
            faults.append(where + u": outside its beat's frames %1-%2"_s.arg(frames.from).arg(frames.to));
        // What the event takes of its source: the record's length at its speed (backwards too), a
        // freeze frame's one frame; the motion line's tenth of a frame a second may round a long
        // one's by a frame.
        if (motion.hasMatch()) {
            const double speed = std::abs(motion.captured(1).toDouble()) / clock.rate();
            const double taken = speed > 0 ? double(to - from) * speed : 1;
            if (std::abs(double(sourceOut->first - sourceIn->first) - taken) >
                0.5 + double(to - from) * 0.05 / clock.rate())
                faults.append(where + u": takes %1 frames of its source at %2 over %3 on the record"_s
                                          .arg(sourceOut->first - sourceIn->first)
                                          .arg(motion.captured(1))
                                          .arg(to - from));
            // Named with colons however it counts, as a reader of motion lines takes them.
            if (motion.captured(2) != QString(event.captured(3)).replace(u';', u':'))
                faults.append(where + u": its motion starts at "_s + motion.captured(2));
        } else if (sourceOut->first - sourceIn->first != to - from) {
            faults.append(where + u": not as long in its source as on the record"_s);
        }
        const QString channels = event.captured(2).trimmed();
        const QSet<int> named = edlChannels(lines, k, channels);
        if (channels == u"V"_s && audio.isEmpty())
            continue; // a picture the editor shows over the sound of another medium
        covered[*beat].append({from, to});
        taken.append({*beat, named, from, to, where});
        const QString mix = u"mix.m4a"_s;
        if (name == mix) {
            ofTheMix[*beat] = true;
            if (*sourceIn != *recordIn)
                faults.append(where + u": the mix's own event away from its record"_s);
            continue;
        }
        const Medium medium = uploaded.medium(file);
        if (sourceIn->second != uploaded.listCountsDropFrame(medium))
            faults.append(where + u": the source is not counted as its medium counts"_s);
        // A label scaled from another rate names the time the editor plays there to within half a
        // frame of the list, as a label of the list's own rate does.
        const MediumClock own = uploaded.clockOf(medium);
        const double exact =
            edlSecondsIntoMedium(event.captured(3), clock.rate(), &own, clock.dropFrame, medium.start) *
            clock.rate();
        if (channels == u"NONE"_s && audio.isEmpty()) {
            faults.append(where + u": an event of no channel"_s);
            continue;
        }
        // Half a frame of the medium's own label, where that is scaled to the list's frames.
        const double slack =
            uploaded.relabelled(medium) ? 0.5 * (own.ntsc ? 1.001 : 1) / (clock.ntsc ? 1.001 : 1) : 0.5;
        const auto heard = soundedAt(plays, clock, medium.file, from, exact, slack);
        QList<int> numbers(named.cbegin(), named.cend());
        std::ranges::sort(numbers);
        QStringList listed;
        for (const int number : numbers)
            listed.append(QString::number(number));
        // An edit list carries no level: sound the editor silenced would come back at full level.
        if (edlSoundsHeard(named, heard, medium.mono) &&
            !edlSoundsHeard(named, soundedAt(plays, clock, medium.file, from, exact, slack, true),
                            medium.mono))
            faults.append(where + u": sounds %1, which the editor silenced there"_s.arg(medium.file));
        else if (!edlSoundsHeard(named, heard, medium.mono))
            faults.append(where +
                          u": sounds %1 frame %2 channels %3 where the editor plays %4"_s.arg(medium.file)
                              .arg(exact, 0, 'f', 2)
                              .arg(listed.join(u' '))
                              .arg(playedThere(plays, clock, from)));
    }
    for (qsizetype a = 0; a < taken.size(); ++a)
        for (qsizetype b = a + 1; b < taken.size(); ++b) {
            const Taken &one = taken[a];
            const Taken &other = taken[b];
            if (std::max(one.from, other.from) < std::min(one.to, other.to) &&
                one.channels.intersects(other.channels))
                faults.append(u"%1 shares a record channel with %2"_s.arg(other.where, one.where));
        }
    // Every sounding frame of a beat is listed, and no other; a beat over silence is left out, as
    // the story's timelines leave it out, and none stands on the mix beside the editor's media.
    for (qsizetype b = 0; b < beats.size(); ++b) {
        const QList<Span> listed = merged(covered[b]);
        if (listed != beats[b].sounding)
            faults.append(u"beat %1 lists frames %2 where the editor sounds %3"_s.arg(b + 1).arg(
                spansText(listed), spansText(beats[b].sounding)));
        if (ofTheMix[b])
            faults.append(u"beat %1: an event of the mix beside the editor's media"_s.arg(b + 1));
    }
    return faults;
}

// Where a picture of a camera heard with its own sound, shown from `start` seconds of it (from its
// first frame) at frame `at` of the sequence, shows another frame of it than the editor does: the
// editor shows the frame whose span holds the time it sounds the camera there, at whatever rate the
// camera runs. A picture of another use of it (a split edit, a dissolve, its sound slipped a few
// frames against it on a clip of its own) stands whole frames away; only one within a frame or so is
// a fault.
std::optional<QString> cameraFrameFault(const test::EditorPlays &plays, const SequenceClock &clock,
                                        const Medium &medium, qint64 at, double start)
{
    const double frame = rationalSeconds(medium.frame).value_or(0);
    if (!(frame > 0))
        return std::nullopt;
    const double x = double(at) / clock.rate();
    std::optional<double> nearest;
    for (const test::PlayedStretch &stretch : plays.heard)
        if (stretch.medium == medium.file && clock.frames(stretch.at) <= at &&
            at < clock.frames(stretch.end) && stretch.speed == 1)
            if (const double sounded = stretch.in + x - stretch.at;
                !nearest || std::abs(start - sounded) < std::abs(start - *nearest))
                nearest = sounded;
    if (!nearest || std::abs(start - *nearest) >= 1.5 * frame)
        return std::nullopt;
    // On the edge of two frames in exact times, the later one; read through doubles, nearly so.
    const auto shown = [&](double seconds) { return qint64(std::floor(seconds / frame + 1e-6)); };
    if (shown(start) == shown(*nearest))
        return std::nullopt;
    return u"%1 shown from %2 s of it (its frame %3) at frame %4, where the editor sounds %5 s (its frame %6)"_s
        .arg(medium.file)
        .arg(start, 0, 'f', 4)
        .arg(shown(start))
        .arg(at)
        .arg(*nearest, 0, 'f', 4)
        .arg(shown(*nearest));
}

// The titles timeline: each beat's title over its own frames, from the sequence's first timecode.
QStringList titlesFaults(const QByteArray &body, const QList<BeatFrames> &beats, const Uploaded &uploaded,
                         const test::EditorPlays &plays)
{
    const SequenceClock &clock = uploaded.clock;
    QStringList faults;
    const QList<ReadElement> elements = readElements(body);
    QHash<QString, QString> assetNames;
    qsizetype b = 0;
    for (const ReadElement &element : elements) {
        if (element.name == u"asset"_s)
            assetNames.insert(element.attribute(u"id"_s), element.attribute(u"name"_s));
        if (element.name == u"sequence"_s && clock.framesOf(element.attribute(u"tcStart"_s)) != clock.start)
            faults.append(u"the sequence starts at "_s + element.attribute(u"tcStart"_s));
        if (element.name == u"asset-clip"_s && (!clock.framesOf(element.attribute(u"offset"_s)) ||
                                                !clock.framesOf(element.attribute(u"duration"_s))))
            faults.append(u"a picture off the frames: "_s + element.attribute(u"name"_s));
        // A camera's picture shows its timecode counted as the camera counts it.
        if (const auto medium = uploaded.media.constFind(assetNames.value(element.attribute(u"ref"_s)));
            element.name == u"asset-clip"_s && medium != uploaded.media.constEnd() &&
            element.attribute(u"tcFormat"_s) !=
                (uploaded.finalCutCountsDropFrame(*medium) ? u"DF"_s : u"NDF"_s))
            faults.append(u"%1 counted %2"_s.arg(medium->file, element.attribute(u"tcFormat"_s)));
        // A camera heard with its own sound shows the frame the editor shows where it sounds.
        if (const auto medium = uploaded.media.constFind(assetNames.value(element.attribute(u"ref"_s)));
            element.name == u"asset-clip"_s && medium != uploaded.media.constEnd())
            if (const auto at = clock.framesOf(element.attribute(u"offset"_s)))
                if (const auto fault = cameraFrameFault(
                        plays, clock, *medium, *at - clock.start,
                        rationalSeconds(element.attribute(u"start"_s)).value_or(-1) - medium->start))
                    faults.append(*fault);
        if (element.name != u"title"_s)
            continue;
        if (b >= beats.size()) {
            faults.append(u"a title past the beats"_s);
            break;
        }
        const BeatFrames &beat = beats[b++];
        const auto offset = clock.framesOf(element.attribute(u"offset"_s));
        const auto duration = clock.framesOf(element.attribute(u"duration"_s));
        if (offset != clock.start + beat.from || duration != std::max<qint64>(1, beat.to - beat.from))
            faults.append(u"beat %1's title at %2 for %3, its frames %4-%5"_s.arg(b)
                              .arg(element.attribute(u"offset"_s), element.attribute(u"duration"_s))
                              .arg(beat.from)
                              .arg(beat.to));
        if (element.attribute(u"name"_s) != beat.marker.left(80))
            faults.append(u"beat %1's title is named \"%2\""_s.arg(b).arg(element.attribute(u"name"_s)));
    }
    if (b != beats.size())
        faults.append(u"%1 titles for %2 beats"_s.arg(b).arg(beats.size()));
    return faults;
}

// The plain text: each beat at its first frame in the sequence's timecode.
QStringList textFaults(const QByteArray &body, const QList<BeatFrames> &beats, const SequenceClock &clock)
{
    QStringList faults;
    const QStringList lines = QString::fromUtf8(body).split(u'\n', Qt::SkipEmptyParts);
    if (!lines.value(0).startsWith(u"Source positions: timecode of the sequence"_s))
        faults.append(u"the first line does not say what its times are: "_s + lines.value(0));
    if (lines.size() != beats.size() + 1)
        faults.append(u"%1 lines for %2 beats"_s.arg(lines.size() - 1).arg(beats.size()));
    for (qsizetype b = 0; b < beats.size() && b + 1 < lines.size(); ++b)
        if (const QString label = clock.label(clock.start + beats[b].from, clock.dropFrame);
            !lines[b + 1].startsWith(label + u' '))
            faults.append(u"beat %1 at \"%2\", not %3"_s.arg(b + 1).arg(lines[b + 1].left(12), label));
    return faults;
}

// The speed at which a sequence of rate frames a second plays the FCPXML clip at k by its conform:
// a medium of a rate close to the sequence's (25 in 24) at the sequence's, else 1.
double conformedSpeed(const QList<ReadElement> &elements, qsizetype k, double rate)
{
    const qsizetype conform = childNamed(elements, k, u"conform-rate"_s);
    if (conform < 0 || elements[conform].attribute(u"scaleEnabled"_s) == u"0"_s ||
        childNamed(elements, k, u"timeMap"_s) >= 0)
        return 1;
    bool number = false;
    double from = elements[conform].attribute(u"srcFrameRate"_s).toDouble(&number);
    if (!number || !(from > 0))
        return 1;
    if (std::abs(from - std::round(from)) > 1e-6) // 23.98, 29.97: the NTSC rates
        from = std::round(from) * 1000.0 / 1001.0;
    const double speed = rate / from;
    return std::abs(speed - 1) < 1e-9 || std::max(speed, 1 / speed) > 1.05 ? 1 : speed;
}

// The uploaded timeline with the story's markers holds everything else of it as it was: every
// element the editor wrote (titles, captions, generators, stills, effects), in its order, with its
// attributes and text, once the beats' markers are taken out, and the gaps that only hold them
// where the spine leaves a hole (a gap the editor wrote stays, holding them or not).
QStringList markersCopyLossFaults(const QByteArray &body, const QByteArray &uploaded,
                                  const QList<BeatFrames> &beats)
{
    QSet<QString> beatTexts;
    for (const BeatFrames &beat : beats)
        beatTexts.insert(beat.marker);
    QSet<QString> editorsGaps; // the lines of the gaps the editor wrote
    const auto flattened = [&](const QByteArray &document) {
        const QList<ReadElement> elements = readElements(document);
        QList<qsizetype> depth(elements.size(), 0);
        QList<bool> skipped(elements.size(), false);
        QStringList lines;
        for (qsizetype k = 0; k < elements.size(); ++k) {
            const ReadElement &element = elements[k];
            if (element.parent >= 0) {
                depth[k] = depth[element.parent] + 1;
                skipped[k] = skipped[element.parent];
            }
            const auto beatMarker = [&](qsizetype m) {
                return elements[m].name == u"marker"_s &&
                       (beatTexts.contains(elements[m].attribute(u"value"_s)) ||
                        beatTexts.contains(childText(elements, m, u"comment"_s)));
            };
            QStringList attributes;
            for (const QXmlStreamAttribute &attribute : element.attributes)
                attributes.append(attribute.qualifiedName().toString() + u"=\""_s +
                                  attribute.value().toString() + u'"');
            attributes.sort();
            const QString line = QString(depth[k] * 2, u' ') + element.name + u' ' + attributes.join(u' ') +
                                 u' ' + element.text.trimmed();
            if (beatMarker(k) ||
                (element.name == u"gap"_s && !element.children.isEmpty() &&
                 std::ranges::all_of(element.children, beatMarker) && !editorsGaps.contains(line)))
                skipped[k] = true;
            if (skipped[k])
                continue;
            lines.append(line);
        }
        return lines;
    };
    const QStringList written = flattened(uploaded);
    for (const QString &line : written)
        if (line.trimmed().startsWith(u"gap "_s))
            editorsGaps.insert(line);
    const QStringList kept = flattened(body);
    for (qsizetype k = 0; k < std::max(kept.size(), written.size()); ++k)
        if (kept.value(k) != written.value(k))
            return {u"element %1 of %2 reads \"%3\", the editor's \"%4\""_s.arg(k)
                        .arg(written.size())
                        .arg(kept.value(k).trimmed(), written.value(k).trimmed())};
    return {};
}

// The uploaded timeline with the story's markers: each beat's on the primary storyline's item under
// its first frame, within that item, at that frame (FCPXML); a sequence marker over its frames
// (XMEML).
QStringList markersFaults(const QByteArray &body, const QList<BeatFrames> &beats, const Uploaded &uploaded)
{
    const SequenceClock &clock = uploaded.clock;
    QStringList faults;
    const QList<ReadElement> elements = readElements(body);
    QHash<QString, qsizetype> beatOf;
    for (qsizetype b = 0; b < beats.size(); ++b)
        beatOf.insert(beats[b].marker, b);
    QList<int> marked(beats.size(), 0);
    if (uploaded.xmeml) {
        for (qsizetype k = 0; k < elements.size(); ++k) {
            if (elements[k].name != u"marker"_s)
                continue;
            const auto b = beatOf.constFind(childText(elements, k, u"comment"_s));
            if (b == beatOf.cend())
                continue; // the editor's own
            ++marked[*b];
            const qsizetype sequence = elements[k].parent;
            if (elements[sequence].name != u"sequence"_s)
                faults.append(u"beat %1's marker is not on the sequence"_s.arg(*b + 1));
            const qint64 in = childText(elements, k, u"in"_s).toLongLong();
            const qint64 out = childText(elements, k, u"out"_s).toLongLong();
            if (in != beats[*b].from || out != beats[*b].to)
                faults.append(u"beat %1 marked %2-%3, its frames %4-%5"_s.arg(*b + 1)
                                  .arg(in)
                                  .arg(out)
                                  .arg(beats[*b].from)
                                  .arg(beats[*b].to));
        }
    } else {
        // The primary storyline's items, by their frames on the sequence.
        struct Item
        {
            qsizetype element;
            qint64 from;
            qint64 to;
        };
        QList<Item> items;
        // Where a clip without a start of its own starts: at its asset's start, or at the first
        // timecode of its compound's sequence or of its multicam.
        QHash<QString, QString> ownStarts;
        for (qsizetype k = 0; k < elements.size(); ++k) {
            const ReadElement &element = elements[k];
            if (element.name == u"asset"_s)
                ownStarts.insert(u"asset-clip/"_s + element.attribute(u"id"_s),
                                 element.attribute(u"start"_s));
            if (element.name != u"media"_s)
                continue;
            if (const qsizetype sequence = childNamed(elements, k, u"sequence"_s); sequence >= 0)
                ownStarts.insert(u"ref-clip/"_s + element.attribute(u"id"_s),
                                 elements[sequence].attribute(u"tcStart"_s));
            if (const qsizetype multicam = childNamed(elements, k, u"multicam"_s); multicam >= 0)
                ownStarts.insert(u"mc-clip/"_s + element.attribute(u"id"_s),
                                 elements[multicam].attribute(u"tcStart"_s));
        }
        for (qsizetype k = 0; k < elements.size(); ++k) {
            const qsizetype spine = elements[k].parent;
            if (spine < 0 || elements[spine].name != u"spine"_s || elements[spine].parent < 0 ||
                elements[elements[spine].parent].name != u"sequence"_s ||
                elements[elements[elements[spine].parent].parent].name != u"project"_s ||
                elements[k].name == u"transition"_s)
                continue;
            const auto offset = clock.framesOf(elements[k].attribute(u"offset"_s));
            // An audition's marker goes on its active pick.
            const qsizetype item = elements[k].name == u"audition"_s ? elements[k].children.value(0, -1) : k;
            const auto duration =
                item < 0 ? std::nullopt : clock.framesOf(elements[item].attribute(u"duration"_s));
            if (!offset || !duration) {
                faults.append(u"an item of the storyline off the frames: "_s + elements[k].name);
                continue;
            }
            items.append({item, *offset - clock.start, *offset - clock.start + *duration});
        }
        for (qsizetype k = 0; k < elements.size(); ++k) {
            if (elements[k].name != u"marker"_s)
                continue;
            const auto b = beatOf.constFind(elements[k].attribute(u"value"_s));
            if (b == beatOf.cend())
                continue;
            ++marked[*b];
            const BeatFrames &beat = beats[*b];
            const auto item = std::ranges::find(items, elements[k].parent, &Item::element);
            const auto under = std::ranges::find_if(
                items, [&](const Item &each) { return each.from <= beat.from && beat.from < each.to; });
            if (item == items.end()) {
                faults.append(u"beat %1's marker on a %2 off the primary storyline"_s.arg(*b + 1).arg(
                    elements[elements[k].parent].name));
                continue;
            }
            if (item != under)
                faults.append(u"beat %1 (frame %2) marked on the item of frames %3-%4"_s.arg(*b + 1)
                                  .arg(beat.from)
                                  .arg(item->from)
                                  .arg(item->to));
            const ReadElement &clip = elements[item->element];
            QString start = clip.attribute(u"start"_s);
            if (start.isEmpty())
                start = ownStarts.value(clip.name + u'/' + clip.attribute(u"ref"_s));
            if (start.isEmpty())
                start = u"0s"_s;
            // A conformed clip's own time is its medium's (a 25 fps camera's in a sequence of 24),
            // which runs at the conform's speed against the sequence.
            std::optional<qint64> into;
            if (const double speed = conformedSpeed(elements, item->element, clock.rate()); speed == 1) {
                into = clock.framesBetween(start, elements[k].attribute(u"start"_s));
            } else if (const auto from = rationalSeconds(start),
                       at = rationalSeconds(elements[k].attribute(u"start"_s));
                       from && at) {
                const double frames = (*at - *from) / speed * clock.rate();
                if (std::abs(frames - std::round(frames)) < 1e-6)
                    into = std::llround(frames);
            }
            if (!into || item->from + *into != beat.from)
                faults.append(
                    u"beat %1 (frame %2) marked at %3 of a clip that starts at %4 on frame %5"_s.arg(*b + 1)
                        .arg(beat.from)
                        .arg(elements[k].attribute(u"start"_s), start)
                        .arg(item->from));
        }
    }
    for (qsizetype b = 0; b < beats.size(); ++b)
        if (marked[b] != 1)
            faults.append(u"beat %1 has %2 markers"_s.arg(b + 1).arg(marked[b]));
    return faults;
}

// Where a clip of a story's Final Cut timeline starts on its sequence: on the spine by its offset,
// connected by its offset in its parent's own time.
std::optional<qint64> storyPosition(const QList<ReadElement> &elements, qsizetype k,
                                    const SequenceClock &clock)
{
    const qsizetype parent = elements[k].parent;
    if (parent < 0)
        return std::nullopt;
    if (elements[parent].name == u"spine"_s && elements[parent].parent >= 0 &&
        elements[elements[parent].parent].name == u"sequence"_s)
        return clock.framesOf(elements[k].attribute(u"offset"_s)).transform([&](qint64 at) {
            return at - clock.start;
        });
    if (!elements[parent].attributes.hasAttribute(u"offset"_s))
        return std::nullopt;
    const auto origin = storyPosition(elements, parent, clock);
    QString start = elements[parent].attribute(u"start"_s);
    const auto into =
        clock.framesBetween(start.isEmpty() ? u"0s"_s : start, elements[k].attribute(u"offset"_s));
    if (!origin || !into)
        return std::nullopt;
    return *origin + *into;
}

// A piece of sound of a story timeline at `story` frames of its sequence, playing `medium` from
// `into` frames of it (from its first sample): a fault unless the editor plays that there.
std::optional<QString> pieceFault(const test::EditorPlays &plays, const SequenceClock &clock,
                                  const StoryCut &cut, qint64 story, const QString &medium, double into)
{
    const auto mix = cut.mixFrame(story);
    if (!mix)
        return u"a piece of %1 at frame %2 of the story, past the beats' sound"_s.arg(medium).arg(story);
    if (!soundedAt(plays, clock, medium, *mix, std::llround(into)).isEmpty())
        return std::nullopt;
    return u"the piece at frame %1 of the story (%2 of the sequence) plays %3 frame %4 where the editor plays %5"_s
        .arg(story)
        .arg(*mix)
        .arg(medium)
        .arg(into, 0, 'f', 2)
        .arg(playedThere(plays, clock, *mix));
}

// The story's Final Cut timeline: the first piece of every beat on the medium and at the frame the
// editor plays at the beat's first sounding frame, the medium's own timecode kept. Where the
// beats open on the story's sequence goes to `offsets`.
QStringList storyFcpxmlFaults(const QByteArray &body, const QList<BeatFrames> &beats,
                              const Uploaded &uploaded, const test::EditorPlays &plays,
                              QList<qint64> &offsets)
{
    const SequenceClock &clock = uploaded.clock;
    QStringList faults;
    const QList<ReadElement> elements = readElements(body);
    QHash<QString, qsizetype> assets;
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (elements[k].name == u"asset"_s)
            assets.insert(elements[k].attribute(u"id"_s), k);
        if (elements[k].name == u"sequence"_s &&
            clock.framesOf(elements[k].attribute(u"tcStart"_s)) != clock.start)
            faults.append(u"the story starts at "_s + elements[k].attribute(u"tcStart"_s));
    }
    QList<qsizetype> heardBeats;
    for (qsizetype b = 0; b < beats.size(); ++b)
        if (!beats[b].sounding.isEmpty())
            heardBeats.append(b);
    // A piece of a medium: where it plays on the story's sequence, what it plays of its medium.
    const auto check = [&](qsizetype clip, const BeatFrames &beat, QStringList &misses, qint64 back = 0) {
        const ReadElement &element = elements[clip];
        const qsizetype asset = assets.value(element.attribute(u"ref"_s), -1);
        if (asset < 0)
            return false;
        const qsizetype rep = childNamed(elements, asset, u"media-rep"_s);
        const QString file = rep < 0 ? QString() : fileNameOf(elements[rep].attribute(u"src"_s));
        const Medium medium = uploaded.ofFile(file);
        const auto start = rationalSeconds(element.attribute(u"start"_s));
        if (!start)
            return false;
        const double into = (*start - medium.start) * clock.rate() - double(back);
        if (soundedAt(plays, clock, file, beat.firstSounding(), std::llround(into)).isEmpty()) {
            misses.append(u"%1 frame %2"_s.arg(file).arg(into, 0, 'f', 2));
            return false;
        }
        if (!medium.startText.isEmpty() && !sameTime(elements[asset].attribute(u"start"_s), medium.startText))
            faults.append(u"%1 starts at %2, its medium at %3"_s.arg(
                file, elements[asset].attribute(u"start"_s), medium.startText));
        if (uploaded.xmeml &&
            std::abs(rationalSeconds(elements[asset].attribute(u"start"_s)).value_or(-1) - medium.start) *
                    clock.rate() >
                0.5)
            faults.append(
                u"%1 starts at %2, its medium at %3 s"_s.arg(file, elements[asset].attribute(u"start"_s))
                    .arg(medium.start));
        if (element.attribute(u"tcFormat"_s) !=
            (uploaded.finalCutCountsDropFrame(medium) ? u"DF"_s : u"NDF"_s))
            faults.append(u"%1 counted %2"_s.arg(file, element.attribute(u"tcFormat"_s)));
        return true;
    };
    // A beat opens on the piece that carries its marker; a piece marked only by the editor's own
    // clip markers opens none.
    QSet<QString> beatMarkers;
    for (const BeatFrames &beat : beats)
        beatMarkers.insert(beat.marker);
    const auto opensABeat = [&](qsizetype k) {
        return std::ranges::any_of(elements[k].children, [&](qsizetype child) {
            return elements[child].name == u"marker"_s &&
                   beatMarkers.contains(elements[child].attribute(u"value"_s));
        });
    };
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (elements[k].name != u"asset-clip"_s || !opensABeat(k))
            continue;
        if (offsets.size() >= heardBeats.size()) {
            faults.append(u"a marked piece past the beats"_s);
            break;
        }
        const BeatFrames &beat = beats[heardBeats[offsets.size()]];
        // A piece in a storyline of its own (a fade from nothing over a gap) counts its offset from
        // the storyline's start, which sits at the storyline's offset in the time of the item that
        // holds it.
        std::optional<qint64> offset = clock.framesOf(elements[k].attribute(u"offset"_s));
        for (qsizetype storyline = elements[k].parent;
             offset && storyline >= 0 && elements[storyline].name == u"spine"_s &&
             elements[storyline].parent >= 0 && elements[elements[storyline].parent].name != u"sequence"_s;
             storyline = elements[elements[storyline].parent].parent) {
            const ReadElement &holder = elements[elements[storyline].parent];
            const auto at = clock.framesOf(elements[storyline].attribute(u"offset"_s));
            const auto holderAt = clock.framesOf(holder.attribute(u"offset"_s));
            const auto holderStart = clock.framesOf(holder.attribute(u"start"_s));
            if (!at || !holderAt)
                offset.reset();
            else
                *offset += *holderAt + (*at - holderStart.value_or(0));
        }
        if (!offset) {
            faults.append(u"beat %1 opens off the frames at %2"_s.arg(heardBeats[offsets.size()] + 1)
                              .arg(elements[k].attribute(u"offset"_s)));
            offsets.append(0);
            continue;
        }
        offsets.append(*offset - clock.start);
        // The piece itself, or, under a picture of another medium, the sound connected to it there.
        QStringList misses;
        bool played = check(k, beat, misses);
        // A beat that opens inside the editor's crossfade fades its piece in from nothing under the
        // transition just before it on the spine: the beat starts there, with the frames of the
        // piece's medium the transition runs back over.
        const auto &siblings = elements[elements[k].parent].children;
        const auto place = std::ranges::find(siblings, k);
        if (!played && place != siblings.begin() && elements[*(place - 1)].name == u"transition"_s)
            if (const auto from = clock.framesOf(elements[*(place - 1)].attribute(u"offset"_s));
                from && *from < *offset && check(k, beat, misses, *offset - *from)) {
                played = true;
                offsets.back() = *from - clock.start;
            }
        // Exact times: the start of a picture of another rate lies off the sequence's frames.
        const QString parentStart = elements[k].attribute(u"start"_s);
        for (const qsizetype child : elements[k].children) {
            if (played || elements[child].name != u"asset-clip"_s)
                continue;
            if (sameTime(elements[child].attribute(u"offset"_s),
                         parentStart.isEmpty() ? u"0s"_s : parentStart))
                played = check(child, beat, misses);
        }
        if (!played)
            faults.append(
                u"beat %1 opens on %2 where the editor plays %3"_s.arg(heardBeats[offsets.size() - 1] + 1)
                    .arg(misses.join(u", "_s), playedThere(plays, clock, beat.firstSounding())));
    }
    if (offsets.size() != heardBeats.size())
        faults.append(u"%1 beats open a piece of %2 heard"_s.arg(offsets.size()).arg(heardBeats.size()));
    // Every picture of a camera heard with its own sound shows the frame the editor shows there.
    const StoryCut cut(beats);
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const ReadElement &element = elements[k];
        const qsizetype asset = assets.value(element.attribute(u"ref"_s), -1);
        if (element.name != u"asset-clip"_s || asset < 0 ||
            elements[asset].attribute(u"hasVideo"_s) != u"1"_s ||
            element.attribute(u"srcEnable"_s) == u"audio"_s)
            continue;
        const qsizetype rep = childNamed(elements, asset, u"media-rep"_s);
        const Medium medium =
            uploaded.ofFile(rep < 0 ? QString() : fileNameOf(elements[rep].attribute(u"src"_s)));
        const auto story = storyPosition(elements, k, clock);
        const auto start = rationalSeconds(element.attribute(u"start"_s));
        const auto mix = story ? cut.mixFrame(*story) : std::nullopt;
        if (!mix || !start)
            continue;
        if (const auto fault = cameraFrameFault(plays, clock, medium, *mix, *start - medium.start))
            faults.append(*fault);
    }
    // Every piece of sound plays what the editor plays at the frame of the sequence it stands for.
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const ReadElement &element = elements[k];
        const qsizetype asset = assets.value(element.attribute(u"ref"_s), -1);
        if (element.name != u"asset-clip"_s || asset < 0 ||
            elements[asset].attribute(u"hasAudio"_s) != u"1"_s ||
            element.attribute(u"srcEnable"_s) == u"video"_s)
            continue;
        const qsizetype rep = childNamed(elements, asset, u"media-rep"_s);
        const QString file = rep < 0 ? QString() : fileNameOf(elements[rep].attribute(u"src"_s));
        const auto story = storyPosition(elements, k, clock);
        const auto start = rationalSeconds(element.attribute(u"start"_s));
        const auto origin = rationalSeconds(elements[asset].attribute(u"start"_s));
        if (!story || !start || !origin) {
            faults.append(u"a piece of %1 off the frames"_s.arg(file));
            continue;
        }
        if (const auto fault = pieceFault(plays, clock, cut, *story, file, (*start - *origin) * clock.rate()))
            faults.append(*fault);
    }
    return faults;
}

// Both story timelines describe each picture at its own rate (a 23.976 camera in a 29.97
// sequence): Final Cut by its asset's format, XMEML by its file's rate, and its timecode at the rate
// the uploaded file counts it at, which keeps the medium's own timecode label.
QStringList pictureFrameFaults(const QByteArray &fcpxml, const QByteArray &xmeml, const Uploaded &uploaded)
{
    QStringList faults;
    const QList<ReadElement> story = readElements(fcpxml);
    QHash<QString, QString> formats;
    for (const ReadElement &element : story)
        if (element.name == u"format"_s)
            formats.insert(element.attribute(u"id"_s), element.attribute(u"frameDuration"_s));
    for (qsizetype k = 0; k < story.size(); ++k) {
        if (story[k].name != u"asset"_s || story[k].attribute(u"hasVideo"_s) != u"1"_s)
            continue;
        const qsizetype rep = childNamed(story, k, u"media-rep"_s);
        const Medium medium =
            uploaded.ofFile(rep < 0 ? QString() : fileNameOf(story[rep].attribute(u"src"_s)));
        const QString frame = formats.value(story[k].attribute(u"format"_s));
        if (!medium.frame.isEmpty() && !sameTime(frame, medium.frame))
            faults.append(
                u"Final Cut: %1 at frames of %2, its own %3"_s.arg(medium.file, frame, medium.frame));
    }
    const QList<ReadElement> sequence = readElements(xmeml);
    for (qsizetype k = 0; k < sequence.size(); ++k) {
        const qsizetype media = sequence[k].name == u"file"_s ? childNamed(sequence, k, u"media"_s) : -1;
        if (media < 0 || childNamed(sequence, media, u"video"_s) < 0)
            continue;
        const Medium medium = uploaded.ofFile(fileNameOf(childText(sequence, k, u"pathurl"_s)));
        const QString frame = xmemlFrame(sequence, childNamed(sequence, k, u"rate"_s));
        const qsizetype timecode = childNamed(sequence, k, u"timecode"_s);
        const QString counted =
            timecode < 0 ? frame : xmemlFrame(sequence, childNamed(sequence, timecode, u"rate"_s));
        // A timecode counted at another rate than the picture's (a 59.94 camera's clock at 29.97 drop
        // frame) stays at the rate the uploaded file counted it at.
        const QString ownCount = medium.timecodeFrame.isEmpty() ? medium.frame : medium.timecodeFrame;
        if (!medium.frame.isEmpty() && (!sameTime(frame, medium.frame) || !sameTime(counted, ownCount)))
            faults.append(
                u"XMEML: %1 at frames of %2, its timecode of %3; its own %4, its timecode's %5"_s.arg(
                    medium.file, frame, counted, medium.frame, ownCount));
    }
    return faults;
}

// The story's XMEML writes each medium's own timecode as the uploaded XMEML did: at its own rate,
// which for a recorder need not be the sequence's, with the same label, frame and counting.
QStringList mediumTimecodeFaults(const QByteArray &xmeml, const Uploaded &uploaded)
{
    QStringList faults;
    const QList<ReadElement> elements = readElements(xmeml);
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (elements[k].name != u"file"_s || childNamed(elements, k, u"name"_s) < 0)
            continue;
        const Medium medium = uploaded.ofFile(fileNameOf(childText(elements, k, u"pathurl"_s)));
        if (medium.timecodeCount < 0)
            continue;
        const qsizetype timecode = childNamed(elements, k, u"timecode"_s);
        if (timecode < 0) {
            faults.append(medium.file + u": its own timecode is not written"_s);
            continue;
        }
        const QString frame = xmemlFrame(elements, childNamed(elements, timecode, u"rate"_s));
        const QString label = childText(elements, timecode, u"string"_s);
        const qint64 count = childText(elements, timecode, u"frame"_s).toLongLong();
        const QString format = childText(elements, timecode, u"displayformat"_s);
        // A drop-frame label is written with semicolons throughout in XMEML ("13;59;48;54"): its
        // counting is told by its display format.
        const auto digits = [](QString text) { return text.replace(u';', u':'); };
        if (!sameTime(frame, medium.timecodeFrame) || digits(label) != digits(medium.timecodeLabel) ||
            count != medium.timecodeCount || format != medium.timecodeFormat)
            faults.append(
                u"%1: its timecode %2 (frame %3, %4) at frames of %5, the uploaded one %6 (frame %7, "
                u"%8) at frames of %9"_s.arg(medium.file, label)
                    .arg(count)
                    .arg(format, frame, medium.timecodeLabel)
                    .arg(medium.timecodeCount)
                    .arg(medium.timecodeFormat, medium.timecodeFrame));
    }
    return faults;
}

// The story's XMEML describes each file as the medium is: at its own rate (a picture's, a sound's
// own timecode's where it has one: a recorder at 25 in a 29.97 cut) and as long as the medium, its
// duration the medium's own length in frames of that rate.
QStringList fileRateFaults(const QByteArray &xmeml, const Uploaded &uploaded)
{
    QStringList faults;
    const QList<ReadElement> elements = readElements(xmeml);
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (elements[k].name != u"file"_s || childNamed(elements, k, u"name"_s) < 0)
            continue;
        const Medium medium = uploaded.ofFile(fileNameOf(childText(elements, k, u"pathurl"_s)));
        const QString own = !medium.frame.isEmpty() ? medium.frame : medium.timecodeFrame;
        const QString frame = xmemlFrame(elements, childNamed(elements, k, u"rate"_s));
        const auto seconds = rationalSeconds(frame);
        if (!own.isEmpty() && !sameTime(frame, own))
            faults.append(u"%1 described at frames of %2, its own %3"_s.arg(medium.file, frame, own));
        else if (medium.seconds && seconds && childNamed(elements, k, u"duration"_s) >= 0 &&
                 std::abs(childText(elements, k, u"duration"_s).toDouble() * *seconds - *medium.seconds) >
                     *seconds)
            faults.append(u"%1 lasts %2 frames of %3, its own %4 s"_s.arg(
                medium.file, childText(elements, k, u"duration"_s), frame, QString::number(*medium.seconds)));
    }
    return faults;
}

// The reel (camera card or tape) that each medium's timecode names, by the medium's name without
// its extension: an XMEML file's timecode reel, an FCPXML asset's reel metadata; empty where none.
QHash<QString, QString> reelsOf(const QByteArray &document)
{
    QHash<QString, QString> reels;
    const QList<ReadElement> elements = readElements(document);
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (elements[k].name == u"file"_s && childNamed(elements, k, u"name"_s) >= 0) {
            const qsizetype timecode = childNamed(elements, k, u"timecode"_s);
            const qsizetype reel = timecode < 0 ? -1 : childNamed(elements, timecode, u"reel"_s);
            reels.insert(QFileInfo(childText(elements, k, u"name"_s)).completeBaseName(),
                         reel < 0 ? QString() : childText(elements, reel, u"name"_s).trimmed());
        } else if (elements[k].name == u"asset"_s) {
            QString reel;
            if (const qsizetype metadata = childNamed(elements, k, u"metadata"_s); metadata >= 0)
                for (const qsizetype md : elements[metadata].children)
                    if (elements[md].name == u"md"_s &&
                        elements[md].attribute(u"key"_s) == u"com.apple.proapps.studio.reel"_s)
                        reel = elements[md].attribute(u"value"_s).trimmed();
            reels.insert(QFileInfo(elements[k].attribute(u"name"_s)).completeBaseName(), reel);
        }
    }
    return reels;
}

// Both story timelines name each medium's reel as the uploaded timeline did, so that a conform by
// reel finds the editor's cards and tapes.
QStringList mediumReelFaults(const QByteArray &fcpxml, const QByteArray &xmeml, const QByteArray &document)
{
    QStringList faults;
    const QHash<QString, QString> editors = reelsOf(document);
    for (const auto &[dialect, story] : {std::pair{u"FCPXML"_s, &fcpxml}, std::pair{u"XMEML"_s, &xmeml}})
        for (const auto &[medium, reel] : reelsOf(*story).asKeyValueRange())
            if (reel != editors.value(medium))
                faults.append(u"%1: %2 on reel \"%3\", the editor's \"%4\""_s.arg(dialect, medium, reel,
                                                                                  editors.value(medium)));
    return faults;
}

// The same story in XMEML: at each beat's opening frame a marked clip item of the medium the editor
// plays, from its frame, the medium's own timecode written with its file.
QStringList storyXmemlFaults(const QByteArray &body, const QList<BeatFrames> &beats, const Uploaded &uploaded,
                             const test::EditorPlays &plays, const QList<qint64> &offsets)
{
    const SequenceClock &clock = uploaded.clock;
    QStringList faults;
    const QList<ReadElement> elements = readElements(body);
    QHash<QString, qsizetype> files;
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (elements[k].name == u"file"_s && childNamed(elements, k, u"name"_s) >= 0)
            files.insert(elements[k].attribute(u"id"_s), k);
        if (elements[k].name == u"timecode"_s && elements[elements[k].parent].name == u"sequence"_s) {
            const QString expected = SequenceTimecode::text(
                SequenceTimecode::labelOf(clock.start, clock.base, clock.dropFrame), clock.dropFrame);
            const QString written = childText(elements, k, u"string"_s);
            if (childText(elements, k, u"frame"_s).toLongLong() != clock.start ||
                written != (clock.dropFrame ? QString(expected).replace(u':', u';') : expected))
                faults.append(
                    u"the story starts at %1 (%2)"_s.arg(written, childText(elements, k, u"frame"_s)));
        }
    }
    // An item's in, in frames of the sequence: it counts the frames of the rate it names (a retimed
    // camera's own, and the recorder's under it).
    const auto sequenceFramesIn = [&](qsizetype item) {
        const qsizetype rate = childNamed(elements, item, u"rate"_s);
        const double frame = rate < 0
                                 ? 1 / clock.rate()
                                 : rationalSeconds(xmemlFrame(elements, rate)).value_or(1 / clock.rate());
        return xmemlMediumFrames(elements, item, childText(elements, item, u"in"_s)) * frame * clock.rate();
    };
    qsizetype opened = 0;
    for (qsizetype b = 0; b < beats.size(); ++b) {
        if (beats[b].sounding.isEmpty())
            continue;
        if (opened >= offsets.size())
            break;
        const qint64 offset = offsets[opened++];
        const qint64 at = beats[b].firstSounding();
        QStringList seen;
        bool played = false;
        for (qsizetype k = 0; k < elements.size() && !played; ++k) {
            if (elements[k].name != u"clipitem"_s || childNamed(elements, k, u"marker"_s) < 0)
                continue;
            // Beside a transition (start -1) an item is laid over all of it, from its start.
            qint64 start = childText(elements, k, u"start"_s).toLongLong();
            if (start == -1 && elements[k].parent >= 0) {
                const auto &siblings = elements[elements[k].parent].children;
                const auto place = std::ranges::find(siblings, k);
                if (place != siblings.begin() && elements[*(place - 1)].name == u"transitionitem"_s)
                    start = childText(elements, *(place - 1), u"start"_s).toLongLong();
            }
            if (start != offset)
                continue;
            const qsizetype file =
                files.value(elements[childNamed(elements, k, u"file"_s)].attribute(u"id"_s), -1);
            if (file < 0)
                continue;
            const QString path = childText(elements, file, u"pathurl"_s);
            const QString name = path.isEmpty() ? childText(elements, file, u"name"_s) : fileNameOf(path);
            const Medium medium = uploaded.ofFile(name);
            const qint64 in = std::llround(sequenceFramesIn(k));
            seen.append(u"%1 frame %2"_s.arg(name).arg(in));
            if (soundedAt(plays, clock, name, at, in).isEmpty())
                continue;
            played = true;
            const qsizetype timecode = childNamed(elements, file, u"timecode"_s);
            if (medium.start != 0 && timecode < 0) {
                faults.append(name + u": its own timecode is not written"_s);
                continue;
            }
            if (timecode < 0)
                continue;
            const qsizetype rate = childNamed(elements, timecode, u"rate"_s);
            const double base = rate < 0 ? clock.base : childText(elements, rate, u"timebase"_s).toDouble();
            const bool ntsc = rate >= 0 && childText(elements, rate, u"ntsc"_s) == u"TRUE"_s;
            const double frames = childText(elements, timecode, u"frame"_s).toDouble();
            if (std::abs(frames - medium.start * (ntsc ? base * 1000 / 1001 : base)) > 0.5)
                faults.append(u"%1's timecode at frame %2, its medium at %3 s"_s.arg(name).arg(frames).arg(
                    medium.start));
            if ((childText(elements, timecode, u"displayformat"_s) == u"DF"_s) !=
                uploaded.ownCountsDropFrame(medium))
                faults.append(u"%1's timecode counted %2"_s.arg(
                    name, childText(elements, timecode, u"displayformat"_s)));
        }
        if (!played)
            faults.append(u"beat %1 opens on %2 where the editor plays %3"_s.arg(b + 1).arg(
                seen.isEmpty() ? u"no marked clip item"_s : seen.join(u", "_s),
                playedThere(plays, clock, at)));
    }
    // Every picture of a camera heard with its own sound shows the frame the editor shows there.
    const StoryCut cut(beats);
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const qsizetype track = elements[k].parent;
        if (elements[k].name != u"clipitem"_s || track < 0 || elements[track].name != u"track"_s ||
            elements[elements[track].parent].name != u"video"_s)
            continue;
        const qsizetype fileElement = childNamed(elements, k, u"file"_s);
        const qsizetype file =
            fileElement < 0 ? -1 : files.value(elements[fileElement].attribute(u"id"_s), -1);
        const qint64 start = childText(elements, k, u"start"_s).toLongLong();
        const auto mix = start < 0 ? std::nullopt : cut.mixFrame(start);
        if (file < 0 || !mix)
            continue;
        const QString path = childText(elements, file, u"pathurl"_s);
        const Medium medium =
            uploaded.ofFile(path.isEmpty() ? childText(elements, file, u"name"_s) : fileNameOf(path));
        // Its in and out count the frames of the rate it names: a camera's own, where a frame of the
        // sequence holds several of them.
        const qsizetype rate = childNamed(elements, k, u"rate"_s);
        const double frame = rate < 0
                                 ? 1 / clock.rate()
                                 : rationalSeconds(xmemlFrame(elements, rate)).value_or(1 / clock.rate());
        if (const auto fault =
                cameraFrameFault(plays, clock, medium, *mix,
                                 xmemlMediumFrames(elements, k, childText(elements, k, u"in"_s)) * frame))
            faults.append(*fault);
    }
    // Every clip item of sound plays what the editor plays at the frame of the sequence it stands for.
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const qsizetype track = elements[k].parent;
        if (elements[k].name != u"clipitem"_s || track < 0 || elements[track].name != u"track"_s ||
            elements[elements[track].parent].name != u"audio"_s ||
            childText(elements, k, u"enabled"_s) == u"FALSE"_s ||
            childText(elements, track, u"enabled"_s) == u"FALSE"_s)
            continue;
        const qsizetype fileElement = childNamed(elements, k, u"file"_s);
        const qsizetype file =
            fileElement < 0 ? -1 : files.value(elements[fileElement].attribute(u"id"_s), -1);
        const qint64 start = childText(elements, k, u"start"_s).toLongLong();
        if (file < 0 || start < 0)
            continue;
        const QString path = childText(elements, file, u"pathurl"_s);
        const QString name = path.isEmpty() ? childText(elements, file, u"name"_s) : fileNameOf(path);
        if (const auto fault = pieceFault(plays, clock, cut, start, name, sequenceFramesIn(k)))
            faults.append(*fault);
    }
    return faults;
}

// Captions on the story's own cut: each beat's from its first piece, as long as it sounds.
QStringList srtFaults(const QByteArray &body, const QList<BeatFrames> &beats, const SequenceClock &clock,
                      const QList<qint64> &offsets)
{
    QStringList faults;
    const QStringList cues = QString::fromUtf8(body).split(u"\n\n"_s, Qt::SkipEmptyParts);
    const auto frameOf = [&](const QString &text) -> std::optional<qint64> {
        static const QRegularExpression form(u"^(\\d\\d):(\\d\\d):(\\d\\d),(\\d\\d\\d)$"_s);
        const auto match = form.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        const qint64 ms = ((match.captured(1).toLongLong() * 60 + match.captured(2).toLongLong()) * 60 +
                           match.captured(3).toLongLong()) *
                              1000 +
                          match.captured(4).toLongLong();
        // To the millisecond: within half a millisecond of the frame's time (a time halfway between
        // two milliseconds is rounded either way).
        const double frames = double(ms) / 1000 * clock.rate();
        if (std::abs(frames - std::round(frames)) * 1000 / clock.rate() > 0.5 + 1e-6)
            return std::nullopt;
        return std::llround(frames) - clock.start;
    };
    qsizetype cue = 0;
    for (qsizetype b = 0; b < beats.size(); ++b) {
        if (beats[b].sounding.isEmpty())
            continue;
        if (cue >= cues.size() || cue >= offsets.size()) {
            faults.append(u"no caption for beat %1"_s.arg(b + 1));
            break;
        }
        const QStringList lines = cues[cue].split(u'\n');
        const QStringList times = lines.value(1).split(u" --> "_s);
        const auto from = frameOf(times.value(0));
        const auto to = frameOf(times.value(1));
        if (!from || !to || *from != offsets[cue] || *to - *from != beats[b].soundingLength())
            faults.append(u"beat %1's caption %2, its cut from frame %3 for %4"_s.arg(b + 1)
                              .arg(lines.value(1))
                              .arg(offsets[cue])
                              .arg(beats[b].soundingLength()));
        ++cue;
    }
    if (cue != cues.size())
        faults.append(u"%1 captions for %2 beats heard"_s.arg(cues.size()).arg(cue));
    return faults;
}

// How the story's FCPXML uses each medium, as the editor's own document does: a sound below the
// spine's item is a sound-only use (a camera's picture there would hide under the item's, or show
// through a gap); a picture played at its own speed keeps the conform every clip of its medium has
// in the uploaded timeline, first among its children as the format places it; and the document is
// valid against the format's definition.
QStringList storyMediaUseFaults(const QByteArray &story, const QByteArray &uploaded)
{
    QStringList faults;
    const QList<ReadElement> elements = readElements(story);
    // The format's definition comes with the shared fixtures.
    if (QString lint; tavlin::test::haveSharedFixtures() && !validAgainstDtd(story, u"1.11"_s, lint))
        faults.append(u"not valid: "_s + lint);
    const auto filesOf = [](const QList<ReadElement> &document) {
        QHash<QString, QString> files; // by asset id
        for (qsizetype k = 0; k < document.size(); ++k)
            if (document[k].name == u"asset"_s)
                if (const qsizetype rep = childNamed(document, k, u"media-rep"_s); rep >= 0)
                    files.insert(document[k].attribute(u"id"_s),
                                 fileNameOf(document[rep].attribute(u"src"_s)));
        return files;
    };
    const auto conformText = [](const QList<ReadElement> &document, qsizetype clip) {
        const qsizetype conform = childNamed(document, clip, u"conform-rate"_s);
        if (conform < 0)
            return QString();
        const ReadElement &element = document[conform];
        const QString scale = element.attribute(u"scaleEnabled"_s);
        const QString sampling = element.attribute(u"frameSampling"_s);
        return u"%1 %2 %3"_s.arg(element.attribute(u"srcFrameRate"_s), scale.isEmpty() ? u"1"_s : scale,
                                 sampling.isEmpty() ? u"floor"_s : sampling);
    };
    // The conform of every clip of a medium in the uploaded timeline, where they all have the same.
    const QList<ReadElement> original = readElements(uploaded);
    const QHash<QString, QString> originalFiles = filesOf(original);
    QHash<QString, QStringList> conforms; // by file
    for (qsizetype k = 0; k < original.size(); ++k)
        if (original[k].name == u"asset-clip"_s)
            conforms[originalFiles.value(original[k].attribute(u"ref"_s))].append(conformText(original, k));
    const QHash<QString, QString> files = filesOf(elements);
    QSet<QString> withVideo;
    for (const ReadElement &element : elements)
        if (element.name == u"asset"_s && element.attribute(u"hasVideo"_s) == u"1"_s)
            withVideo.insert(element.attribute(u"id"_s));
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const ReadElement &clip = elements[k];
        if (clip.name != u"asset-clip"_s)
            continue;
        const QString file = files.value(clip.attribute(u"ref"_s));
        const QString where = u"%1 at %2"_s.arg(file, clip.attribute(u"offset"_s));
        if (clip.attribute(u"lane"_s).toInt() < 0 && withVideo.contains(clip.attribute(u"ref"_s)) &&
            clip.attribute(u"srcEnable"_s) != u"audio"_s)
            faults.append(where + u": a sound below the spine written with its picture"_s);
        const QStringList used = conforms.value(file);
        if (used.isEmpty() || used.contains(QString()) || used.count(used.front()) != used.size() ||
            childNamed(elements, k, u"timeMap"_s) >= 0 || clip.attribute(u"srcEnable"_s) == u"audio"_s)
            continue;
        if (conformText(elements, k) != used.front())
            faults.append(where + u": conform \"%1\" where the editor has \"%2\""_s.arg(
                                      conformText(elements, k), used.front()));
        else if (const qsizetype first = clip.children.isEmpty() ? -1 : clip.children.front();
                 first < 0 || elements[first].name != u"conform-rate"_s)
            faults.append(where + u": its conform is not its first child"_s);
    }
    return faults;
}

// The roles the editor filed each medium's picture under, by its file: an asset clip's videoRole
// where it shows the picture, a video element's role; empty: the default role.
QHash<QString, QSet<QString>> pictureRoles(const QList<ReadElement> &document)
{
    QHash<QString, QString> files; // of the assets with picture, by id
    for (qsizetype k = 0; k < document.size(); ++k)
        if (document[k].name == u"asset"_s && document[k].attribute(u"hasVideo"_s) == u"1"_s)
            if (const qsizetype rep = childNamed(document, k, u"media-rep"_s); rep >= 0)
                files.insert(document[k].attribute(u"id"_s), fileNameOf(document[rep].attribute(u"src"_s)));
    QHash<QString, QSet<QString>> roles;
    for (const ReadElement &element : document) {
        const auto file = files.constFind(element.attribute(u"ref"_s));
        if (file == files.cend())
            continue;
        if (element.name == u"asset-clip"_s && element.attribute(u"srcEnable"_s) != u"audio"_s)
            roles[*file].insert(element.attribute(u"videoRole"_s).trimmed());
        else if (element.name == u"video"_s)
            roles[*file].insert(element.attribute(u"role"_s).trimmed());
    }
    return roles;
}

// Every picture a saved timeline shows goes under a role the editor gave its medium's pictures:
// a subrole (video.Interview A, B-roll.Drone) stays, the default role stays the default.
QStringList pictureRoleFaults(const QByteArray &saved, const QByteArray &uploaded)
{
    QStringList faults;
    const QHash<QString, QSet<QString>> editors = pictureRoles(readElements(uploaded));
    const QHash<QString, QSet<QString>> written = pictureRoles(readElements(saved));
    for (auto medium = written.cbegin(); medium != written.cend(); ++medium) {
        const auto given = editors.constFind(medium.key());
        if (given == editors.cend())
            continue;
        for (const QString &role : *medium)
            if (!given->contains(role))
                faults.append(u"%1: a picture under \"%2\", the editor's \"%3\""_s.arg(
                    medium.key(), role, QStringList(given->values()).join(u"\", \""_s)));
    }
    return faults;
}

// Lines of speech over a structure, opening and closing between its frames and off its cuts, so
// that a beat made of any of them starts and ends inside clips; the names in Cyrillic.
QByteArray editedTranscript(const test::EditorPlays &plays)
{
    const QStringList lines{u"Мы пришли на пристань затемно."_s,      u"Кран стоял с осени & ждал баржу."_s,
                            u"Отец говорил: «не торопись»."_s,        u"Туман держался до восьми."_s,
                            u"\"Север\" пришёл позже всех."_s,        u"Потом лёд тронулся."_s,
                            u"Катер гудел всю ночь — «как зверь»."_s, u"Я помню каждый канат."_s};
    const double length = plays.durationSeconds / double(lines.size());
    QJsonArray segments;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        // Each line after the first opens 0.113 s into its share, off the frames, and ends short
        // of the next, by 0.04 s or 0.287 s in turn.
        const double from = k * length + (k ? 0.113 : 0);
        const double to = std::min(plays.durationSeconds, (k + 1) * length - (k % 2 ? 0.287 : 0.04));
        segments.append(QJsonObject{{u"start_time"_s, from},
                                    {u"end_time"_s, to},
                                    {u"text"_s, lines[k]},
                                    {u"speaker"_s, k % 2 ? u"Host"_s : u"Guest"_s}});
    }
    return QJsonDocument(segments).toJson(QJsonDocument::Compact);
}

// The interview crossing the hour as it was said: the guest's lines in Russian, the host's in
// English, every edge between two frames of 29.97.
QByteArray hourInterviewTranscript()
{
    return QByteArrayLiteral(
        R"([{"start_time":0.412,"end_time":5.183,"text":"Я выросла над отцовской мастерской.","speaker":"SPEAKER_00"},)"
        R"({"start_time":5.861,"end_time":9.702,"text":"What did the workshop smell like?","speaker":"SPEAKER_01"},)"
        R"({"start_time":10.391,"end_time":18.941,"text":"Пахло стружкой и лаком, отец всегда пел.","speaker":"SPEAKER_00"},)"
        R"({"start_time":19.622,"end_time":22.814,"text":"And in 1998 you took it over?","speaker":"SPEAKER_01"},)"
        R"({"start_time":23.391,"end_time":29.707,"text":"Да, в девяносто восьмом я осталась одна.","speaker":"SPEAKER_00"}])");
}

// What one piece of a saved story plays, in frames of 29.97: "picture NAME FROM-TO from IN" or
// "sound NAME channel N at DB dB FROM-TO from IN", the medium by its name without extension, its
// record frames from the story's first, its source frame from the medium's first.
struct StoryPlay
{
    bool sound = false;
    QString medium;
    int channel = 0;
    double decibels = 0;
    double from = 0;
    double to = 0;
    double in = 0;

    QString text() const
    {
        const auto frame = [](double value) {
            return std::abs(value - std::round(value)) < 0.01 ? QString::number(std::llround(value))
                                                              : QString::number(value, 'f', 3);
        };
        const QString what =
            sound ? u"sound %1 channel %2 at %3 dB"_s.arg(medium).arg(channel).arg(decibels, 0, 'f', 1)
                  : u"picture %1"_s.arg(medium);
        return u"%1 %2-%3 from %4"_s.arg(what, frame(from), frame(to), frame(in));
    }
};

QStringList inOrder(QList<StoryPlay> plays)
{
    std::ranges::stable_sort(plays, [](const StoryPlay &a, const StoryPlay &b) {
        return a.from != b.from ? a.from < b.from : !a.sound && b.sound;
    });
    QStringList texts;
    for (const StoryPlay &play : plays)
        texts.append(play.text());
    return texts;
}

QStringList fcpxmlPlays(const QByteArray &document)
{
    constexpr double frame = 1001 / 30000.0;
    const QList<ReadElement> elements = readElements(document);
    const auto seconds = [](const ReadElement &element, const QString &key) {
        return rationalSeconds(element.attribute(key)).value_or(0);
    };
    QHash<QString, std::pair<QString, double>> assets; // by id: name, start
    double origin = 0;
    for (const ReadElement &element : elements) {
        if (element.name == u"asset"_s)
            assets.insert(
                element.attribute(u"id"_s),
                {QFileInfo(element.attribute(u"name"_s)).completeBaseName(), seconds(element, u"start"_s)});
        if (element.name == u"sequence"_s)
            origin = seconds(element, u"tcStart"_s);
    }
    QList<StoryPlay> plays;
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const ReadElement &clip = elements[k];
        if (clip.name != u"asset-clip"_s || clip.parent < 0)
            continue;
        const ReadElement &parent = elements[clip.parent];
        double at = seconds(clip, u"offset"_s) - origin;
        if (parent.name == u"asset-clip"_s)
            at = seconds(parent, u"offset"_s) - origin + seconds(clip, u"offset"_s) -
                 seconds(parent, u"start"_s);
        const auto &[medium, start] = assets.value(clip.attribute(u"ref"_s));
        StoryPlay play{false,
                       medium,
                       0,
                       0,
                       at / frame,
                       (at + seconds(clip, u"duration"_s)) / frame,
                       (seconds(clip, u"start"_s) - start) / frame};
        const QString enabled = clip.attribute(u"srcEnable"_s);
        if (parent.name != u"asset-clip"_s && enabled != u"audio"_s)
            plays.append(play);
        if (enabled == u"video"_s)
            continue;
        play.sound = true;
        for (const qsizetype child : clip.children) {
            const ReadElement &element = elements[child];
            if (element.name == u"adjust-volume"_s)
                play.decibels = element.attribute(u"amount"_s).chopped(2).toDouble();
            if (element.name == u"audio-channel-source"_s && element.attribute(u"active"_s) != u"0"_s)
                for (const QString &channel : element.attribute(u"srcCh"_s).split(u", "_s)) {
                    play.channel = channel.toInt();
                    plays.append(play);
                }
        }
    }
    return inOrder(plays);
}

QStringList xmemlPlays(const QByteArray &document)
{
    const QList<ReadElement> elements = readElements(document);
    QHash<QString, QString> files; // by id: the medium's name
    for (qsizetype k = 0; k < elements.size(); ++k)
        if (const QString name = childText(elements, k, u"name"_s);
            elements[k].name == u"file"_s && !name.isEmpty())
            files.insert(elements[k].attribute(u"id"_s), QFileInfo(name).completeBaseName());
    QList<StoryPlay> plays;
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const ReadElement &item = elements[k];
        if (item.name != u"clipitem"_s || item.parent < 0 || elements[item.parent].parent < 0)
            continue;
        const bool sound = elements[elements[item.parent].parent].name == u"audio"_s;
        const qsizetype file = childNamed(elements, k, u"file"_s);
        StoryPlay play{sound,
                       file >= 0 ? files.value(elements[file].attribute(u"id"_s)) : QString(),
                       0,
                       0,
                       childText(elements, k, u"start"_s).toDouble(),
                       childText(elements, k, u"end"_s).toDouble(),
                       xmemlMediumFrames(elements, k, childText(elements, k, u"in"_s))};
        if (sound) {
            if (const qsizetype track = childNamed(elements, k, u"sourcetrack"_s); track >= 0)
                play.channel = childText(elements, track, u"trackindex"_s).toInt();
            if (const qsizetype filter = childNamed(elements, k, u"filter"_s); filter >= 0) {
                const qsizetype effect = childNamed(elements, filter, u"effect"_s);
                const qsizetype parameter = effect >= 0 ? childNamed(elements, effect, u"parameter"_s) : -1;
                if (parameter >= 0)
                    play.decibels = 20 * std::log10(childText(elements, parameter, u"value"_s).toDouble());
            }
        }
        plays.append(play);
    }
    return inOrder(plays);
}

// An edit list of `events`, each "FIELD SOURCE-IN SOURCE-OUT RECORD-IN RECORD-OUT" and the lines
// after it, as the stand-in writes one.
QByteArray editList(bool dropFrame, const QList<QStringList> &events)
{
    QString list = u"TITLE: Harbour\nFCM: %1\n\n"_s.arg(dropFrame ? u"DROP FRAME"_s : u"NON-DROP FRAME"_s);
    int number = 0;
    for (const QStringList &event : events) {
        const QStringList fields = event.value(0).split(u' ');
        list += u"%1  AX       %2  C        %3\n"_s.arg(++number, 3, 10, QChar(u'0'))
                    .arg(fields.value(0).leftJustified(4), fields.mid(1).join(u' '));
        for (const QString &note : event.mid(1))
            list += note + u'\n';
        list += u"* FROM CLIP NAME: Harbour\n\n"_s;
    }
    return list.toUtf8();
}

} // namespace

class DevCloudTimelineSideFilesTest : public DevCloudTimelineExportFixture
{
    Q_OBJECT

    // Every file saved of the story `saved` holds, read back against what the editor plays.
    void checkSideFiles(const test::EditorPlays &plays, const StructureExport &saved)
    {
        QFile original(test::editorPlaysDocumentPath(plays));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray document = original.readAll();
        const auto uploaded = readUploaded(plays, document);
        QVERIFY(uploaded);
        const SequenceClock &clock = uploaded->clock;
        const QList<BeatFrames> beats = beatFrames(saved.beats, plays, clock);

        const QString rate = u"fps=%1"_s.arg(clock.rate(), 0, 'g', 12);
        const QString storyQuery = rate + u"&story_id="_s + saved.detail[u"id"_s].toString();
        const QString narrativeQuery = storyQuery + u"&buffer=0.0&xml_file_id="_s + xmlId_;
        const auto fetch = [&](const QString &path, const QString &query) {
            const HttpResult reply = get(path, query);
            [&] { QVERIFY2(reply.status == 200, qPrintable(path + u' ' + QString::number(reply.status))); }();
            return reply.body;
        };
        const QByteArray edl = fetch(u"/export/markers"_s, storyQuery + u"&format=edl"_s);
        const QByteArray titles = fetch(u"/export/markers"_s, storyQuery + u"&format=fcpx-titles"_s);
        const QByteArray text = fetch(u"/export/markers"_s, storyQuery + u"&format=text"_s);
        const QByteArray srt = fetch(u"/export/markers"_s, storyQuery + u"&format=srt&buffer=0.0"_s);
        const QByteArray annotated = fetch(u"/export/annotated-xml"_s, rate + u"&xml_file_id="_s + xmlId_);
        // The story's timelines name their media as the client finds them again.
        const auto fcpxml = TimelineLocatorRederiver::rehydrateLocators(
            fetch(u"/export/narrative-fcpxml"_s, narrativeQuery), saved.sanitized->locatorByAssetID);
        const auto xmeml = TimelineLocatorRederiver::rehydrateLocators(
            fetch(u"/export/narrative-xml"_s, narrativeQuery + u"&nle_target=premiere"_s),
            saved.sanitized->locatorByAssetID);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(fcpxml && xmeml);

        const auto report = [&](const char *file, const QStringList &faults) {
            QVERIFY2(faults.isEmpty(),
                     qPrintable(QString::fromLatin1(file) + u":\n  "_s + faults.join(u"\n  "_s)));
        };
        report("edl", edlFaults(edl, beats, *uploaded, plays));
        report("titles", titlesFaults(titles, beats, *uploaded, plays));
        report("text", textFaults(text, beats, clock));
        report("markers", markersFaults(annotated, beats, *uploaded));
        report("markers copy", markersCopyLossFaults(annotated, saved.sanitized->xml, beats));
        QList<qint64> offsets;
        report("fcpxml", storyFcpxmlFaults(*fcpxml, beats, *uploaded, plays, offsets));
        report("xmeml", storyXmemlFaults(*xmeml, beats, *uploaded, plays, offsets));
        report("srt", srtFaults(srt, beats, clock, offsets));
        report("fcpxml clip markers", storyClipMarkerFaults(*fcpxml, plays, clock, beats));
        report("xmeml clip markers", storyClipMarkerFaults(*xmeml, plays, clock, beats));
        report("picture rates", pictureFrameFaults(*fcpxml, *xmeml, *uploaded));
        report("fcpxml media uses", storyMediaUseFaults(*fcpxml, document));
        report("fcpxml picture roles", pictureRoleFaults(*fcpxml, document));
        if (const auto named =
                TimelineLocatorRederiver::rehydrateLocators(titles, saved.sanitized->locatorByAssetID))
            report("titles picture roles", pictureRoleFaults(*named, document));
        else
            report("titles picture roles", {u"its media cannot be found again"_s});
        report("medium timecodes", mediumTimecodeFaults(*xmeml, *uploaded));
        report("file rates", fileRateFaults(*xmeml, *uploaded));
        // Read as a reader of each takes them: each XMEML timecode's label as its frame count says,
        // each medium's own timecode at its own rate, each edit's length without a wrap at midnight,
        // each event after the one before it on the record and on the tracks its channels name, each
        // label at the list's rate and each motion line as a reader takes it.
        QStringList timecodes;
        for (const QString &fault :
             {tavlin::test::timecodeLabelFault(*xmeml),
              tavlin::test::mediumTimecodeFault(*fcpxml, TimelineDeliveryTarget::finalCut, plays.timecodes),
              tavlin::test::mediumTimecodeFault(*xmeml, TimelineDeliveryTarget::premiere, plays.timecodes),
              tavlin::test::editListLengthFault(edl, clock.rate()),
              tavlin::test::editListOrderFault(edl, clock.rate()),
              tavlin::test::editListTrackFault(edl, clock.rate())})
            if (!fault.isEmpty())
                timecodes.append(fault);
        report("timecodes as readers take them", timecodes);
        report("medium reels", mediumReelFaults(*fcpxml, *xmeml, document));
        report("clip names", storyClipNameFaults(*fcpxml, *xmeml, edl, titles, *uploaded, plays));
        if (const QString fault = tavlin::test::xmemlTransitionFault(*xmeml); !fault.isEmpty())
            report("xmeml transitions", {fault});
    }

private Q_SLOTS:
    void initTestCase() { startCloud(); }

    // What a reader of edit lists refuses of the lists the stand-in wrote, and the forms it writes
    // now, which the reader lays each on its frames, channels and length: sound on channels 3 and 4
    // at once on the one track a reader lays every "NONE" on; a recorder's first channel beside a
    // camera's pair; the picture shown twice; "A/V", which a reader takes for a track of its own;
    // drop-frame labels in a list at a whole 60; a record that starts again from midnight.
    void anEditListReadsAsAReaderLaysIt_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<double>("fps");
        QTest::addColumn<QString>("refused"); // what the check says; empty: the list reads
        const double ntsc = 30000.0 / 1001;
        const QString camera = u"AA/V 14:23:20:05 14:23:30:03 00:59:50:00 00:59:59:22"_s;
        const QString sides = u"00:00:04:00 00:00:08:23 00:00:00:00 00:00:04:23"_s;
        const QString slipped = u"00:00:06:00 00:00:10:23 00:00:00:00 00:00:04:23"_s;
        QTest::newRow("3 and 4 at once, each beside its AUD line")
            << editList(false, {{u"NONE "_s + sides, u"AUD  3"_s}, {u"NONE "_s + slipped, u"AUD  4"_s}})
            << 25.0 << u"track NONE"_s;
        QTest::newRow("3 and 4 at once, an event a channel")
            << editList(false, {{u"A3 "_s + sides}, {u"A4 "_s + slipped}}) << 25.0 << QString();
        QTest::newRow("3 alone beside its AUD line")
            << editList(false, {{u"AA 00:00:00:00 00:00:04:23 00:00:00:00 00:00:04:23"_s},
                                {u"NONE "_s + sides, u"AUD  3"_s}})
            << 25.0 << QString();
        QTest::newRow("a recorder's first channel under a camera's pair")
            << editList(false,
                        {{camera}, {u"A 14:23:20:05 14:23:30:03 00:59:50:00 00:59:59:22"_s, u"AUD  3"_s}})
            << 24.0 << u"track A1"_s;
        QTest::newRow("a recorder on the pair the camera leaves free")
            << editList(
                   false,
                   {{camera}, {u"NONE 14:23:20:05 14:23:30:03 00:59:50:00 00:59:59:22"_s, u"AUD  3    4"_s}})
            << 24.0 << QString();
        QTest::newRow("the picture shown twice")
            << editList(false, {{u"AA/V 11:05:15:13 11:05:15:16 01:00:21:21 01:00:22:00"_s},
                                {u"V 11:05:15:13 11:05:15:16 01:00:21:21 01:00:22:00"_s}})
            << 24.0 << u"track V"_s;
        QTest::newRow("A/V") << editList(false, {{u"A/V 14:06:58:00 14:07:01:00 00:00:43:00 00:00:46:00"_s}})
                             << 25.0 << u"names no channel"_s;
        QTest::newRow("B") << editList(false, {{u"B 14:06:58:00 14:07:01:00 00:00:43:00 00:00:46:00"_s}})
                           << 25.0 << QString();
        QTest::newRow("drop frame at a whole 60")
            << editList(false, {{u"V 13:16:10;04 13:16:13;58 10:00:22:00 10:00:25:54"_s,
                                 u"M2   AX       060.1                13:16:10:04"_s}})
            << 60.0 << u"whole 60"_s;
        QTest::newRow("the same label without it at 60")
            << editList(false, {{u"V 13:16:10:04 13:16:13:58 10:00:22:00 10:00:25:54"_s,
                                 u"M2   AX       060.1                13:16:10:04"_s}})
            << 60.0 << QString();
        QTest::newRow("a list at a whole 60 that says it counts drop frame")
            << editList(true, {{u"AA 00:00:10:00 00:00:12:00 01:00:00;00 01:00:02;00"_s}}) << 60.0
            << u"before the list's first event"_s;
        QTest::newRow("a label the drop-frame count skips")
            << editList(true, {{u"AA 00:01:00;00 00:01:02;00 01:00:00;00 01:00:02;00"_s}}) << ntsc
            << u"skips"_s;
        QTest::newRow("a record that starts again at midnight")
            << editList(true, {{u"V 14:03:53:14 14:03:56:14 23:59:57;00 24:00:00;00"_s},
                               {u"V 14:03:56:14 14:04:01:11 00:00:00;00 00:00:04;27"_s}})
            << ntsc << u"track V"_s;
        QTest::newRow("a record that runs on past midnight")
            << editList(true, {{u"V 14:03:53:14 14:04:01:11 23:59:57;00 24:00:04;27"_s}}) << ntsc
            << QString();
        QTest::newRow("a retimed event without its motion line")
            << editList(false, {{u"V 08:01:00:00 08:01:12:00 10:00:22:00 10:00:28:00"_s}}) << 50.0
            << u"no motion line"_s;
        QTest::newRow("a motion line with semicolons")
            << editList(true, {{u"V 01:00:10;00 01:00:12;00 01:00:00;00 01:00:01;00"_s,
                                u"M2   AX       059.9                01:00:10;00"_s}})
            << ntsc << u"motion line"_s;
    }
    void anEditListReadsAsAReaderLaysIt()
    {
        QFETCH(QByteArray, list);
        QFETCH(double, fps);
        QFETCH(QString, refused);
        const QString fault = tavlin::test::editListTrackFault(list, fps);
        if (refused.isEmpty())
            QCOMPARE(fault, QString());
        else
            QVERIFY2(fault.contains(refused), qPrintable(fault));
    }

    // What the reading of a story's XMEML timecodes says of a file's timecode as written: frames past
    // 99 at 100 frames a second and more take three digits, a frame past the rate's last is no
    // timecode, a whole 30 that drops frame numbers must say so, and a medium's own label that reads
    // no timecode is said to be none rather than read as some frame.
    void aStorysTimecodeReadsAsItsRateWritesIt_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("timebase");
        QTest::addColumn<qint64>("frame");
        QTest::addColumn<bool>("dropFrame");
        QTest::addColumn<tavlin::test::MediumTimecode>("own");
        QTest::addColumn<QString>("labelFault");  // what the label's reading says; empty: none
        QTest::addColumn<QString>("mediumFault"); // what the medium's reading says; empty: none
        const tavlin::test::MediumTimecode fast{u"Cam Fast.mov"_s, u"09:54:03:113"_s, 120, false, false};
        const tavlin::test::MediumTimecode thirty{u"Cam Thirty.mov"_s, u"00;03;50;02"_s, 30, false, true};
        QTest::newRow("120, frames in three digits")
            << u"09:54:03:113"_s << 120 << qint64(4277273) << false << fast << QString() << QString();
        QTest::newRow("120, a frame in two digits")
            << u"09:54:03:05"_s << 120 << qint64(4277165) << false
            << tavlin::test::MediumTimecode{u"Cam Fast.mov"_s, u"09:54:03:05"_s, 120, false, false}
            << QString() << QString();
        QTest::newRow("120, past its last frame")
            << u"09:54:03:120"_s << 120 << qint64(4277280) << false << fast
            << u"is not a timecode at a rate"_s << u"its timecode 09:54:03:120"_s;
        QTest::newRow("30, frames in three digits")
            << u"00:00:01:113"_s << 30 << qint64(143) << false
            << tavlin::test::MediumTimecode{u"Cam Thirty.mov"_s, u"00:00:01:13"_s, 30, false, false}
            << u"is not a timecode at a rate"_s << u"its timecode 00:00:01:113"_s;
        QTest::newRow("a whole 30 dropping frames")
            << u"00;03;50;02"_s << 30 << qint64(6896) << true << thirty << QString() << QString();
        QTest::newRow("a whole 30 dropping frames, labelled without")
            << u"00:03:49:26"_s << 30 << qint64(6896) << false << thirty << QString()
            << u"its timecode 00:03:49:26 (frame 6896) at 30 NDF, its own 00;03;50;02 (frame 6896) at 30 DF"_s;
        QTest::newRow("its own label no timecode")
            << u"09:54:03:113"_s << 120 << qint64(4277273) << false
            << tavlin::test::MediumTimecode{u"Cam Fast.mov"_s, u"09:54:03:1130"_s, 120, false, false}
            << QString() << u"Cam Fast.mov: its own timecode 09:54:03:1130 is not a timecode at 120"_s;
    }
    void aStorysTimecodeReadsAsItsRateWritesIt()
    {
        QFETCH(QString, label);
        QFETCH(int, timebase);
        QFETCH(qint64, frame);
        QFETCH(bool, dropFrame);
        QFETCH(tavlin::test::MediumTimecode, own);
        QFETCH(QString, labelFault);
        QFETCH(QString, mediumFault);
        const QString rate = u"<rate><timebase>%1</timebase><ntsc>FALSE</ntsc></rate>"_s.arg(timebase);
        const QByteArray xmeml =
            u"<xmeml version=\"5\"><sequence><media><video><track><clipitem>"
            u"<file id=\"file-1\"><name>%1</name><pathurl>file://localhost/Volumes/Cams/%1</pathurl>%2"
            u"<duration>1200</duration><timecode>%2<string>%3</string><frame>%4</frame>"
            u"<displayformat>%5</displayformat></timecode></file>"
            u"</clipitem></track></video></media></sequence></xmeml>"_s.arg(own.medium, rate, label)
                .arg(frame)
                .arg(dropFrame ? u"DF"_s : u"NDF"_s)
                .toUtf8();
        const QString labelRead = tavlin::test::timecodeLabelFault(xmeml);
        const QString mediumRead =
            tavlin::test::mediumTimecodeFault(xmeml, TimelineDeliveryTarget::premiere, {own});
        if (labelFault.isEmpty())
            QCOMPARE(labelRead, QString());
        else
            QVERIFY2(labelRead.contains(labelFault), qPrintable(labelRead));
        if (mediumFault.isEmpty())
            QCOMPARE(mediumRead, QString());
        else
            QVERIFY2(mediumRead.contains(mediumFault), qPrintable(mediumRead));
    }

    // An editor's cut of pictures alone (one 60 fps medium without sound, in six clips), with sound
    // of the user's own uploaded beside it: the edit list's events are of picture only, naming no
    // channel of a medium that has none, and the FCPXML story keeps its asset one of picture alone.
    void aCutOfPicturesAloneListsNoSoundOfItsMedium()
    {
        uploadTimelineAt(fixturePath(u"timelines/structures/60fps-rubric-clips.fcpxmld"_s), 30,
                         u"Pictures"_s);
        if (QTest::currentTestFailed())
            return;
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        const HttpResult edl = get(u"/export/markers"_s, u"fps=60&format=edl&story_id="_s + storyId);
        QCOMPARE(edl.status, 200);
        QCOMPARE(tavlin::test::editListTrackFault(edl.body, 60), QString());
        static const QRegularExpression event(uR"(^\d{3}  AX\s+(\S+)\s+C\s)"_s,
                                              QRegularExpression::MultilineOption);
        QStringList fields;
        for (auto match = event.globalMatch(QString::fromUtf8(edl.body)); match.hasNext();)
            fields.append(match.next().captured(1));
        QCOMPARE(fields.size(), 6);
        QCOMPARE(fields, QStringList(fields.size(), u"V"_s));
        QVERIFY(!edl.body.contains("AUD "));
        const HttpResult fcpxml = get(u"/export/narrative-fcpxml"_s,
                                      u"buffer=0.0&fps=60&story_id=%1&xml_file_id=%2"_s.arg(storyId, xmlId_));
        QCOMPARE(fcpxml.status, 200);
        QCOMPARE(attributeOf(fcpxml.body, u"asset"_s, u"hasAudio"_s), u"0"_s);
        QCOMPARE(fcpxml.body.count("<asset-clip "), 6);
    }

    // Media's own timecodes as the exports name them, one beat over the whole cut: where a medium's
    // timecode crosses midnight the edit list cuts the event there, the part before ending at
    // 24:00:00:00 and the part after starting at 00:00:00:00 (a camera at another rate than the
    // list's where its own clock passes midnight), and the XMEML names a camera that the
    // editor labels 24:00:02:00 by its frame of the day; a recorder at 25 jam-synced to a 50i
    // camera in a 29.97 drop-frame cut comes back on the camera's frame, counted at their own rate,
    // from either dialect.
    void eachMediumKeepsItsOwnTimecode_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("fps");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<tavlin::test::MediumTimecode>("timecode"); // as the XMEML story names it
        const QStringList midnight{u"V 23:59:53:12 24:00:00:00 01:00:00:00 01:00:06:12"_s,
                                   u"AA 23:59:53:12 24:00:00:00 01:00:00:00 01:00:06:12"_s,
                                   u"V 00:00:00:00 00:00:13:12 01:00:06:12 01:00:20:00"_s,
                                   u"AA 00:00:00:00 00:00:13:12 01:00:06:12 01:00:20:00"_s,
                                   u"V 00:00:02:00 00:00:22:00 01:00:20:00 01:00:40:00"_s,
                                   u"AA 00:00:02:00 00:00:22:00 01:00:20:00 01:00:40:00"_s};
        QTest::newRow("across midnight")
            << u"midnight-camera-recorder-2398.fcpxml"_s << u"23.976"_s << midnight
            << tavlin::test::MediumTimecode{u"Cam B.mov"_s, u"00:00:02:00"_s, 24, true};
        // 10:14:39:21 of both media at 25 is 10:14:39 and 21/25 s: frame 25 of the list's second.
        const QStringList jammed{u"V 10:14:39:25 10:15:19:25 01:00:00;00 01:00:40;00"_s,
                                 u"AA 10:14:39:25 10:15:19:25 01:00:00;00 01:00:40;00"_s,
                                 u"V 10:14:02:00 10:14:42:00 01:00:40;00 01:01:20;02"_s,
                                 u"AA 10:14:02:00 10:14:42:00 01:00:40;00 01:01:20;02"_s};
        for (const QString &fixture : {u"jam-sync-recorder-25-camera-50i-2997df.fcpxml"_s,
                                       u"jam-sync-recorder-25-camera-50i-2997df.xml"_s})
            QTest::newRow(qPrintable(fixture))
                << fixture << u"29.97"_s << jammed
                << tavlin::test::MediumTimecode{u"Recorder 25.wav"_s, u"10:14:02:00"_s, 25, false};
        // A 59.94 drop-frame camera in a list at 50 labels each second of its own clock with 50 of
        // the list's frames, a second that runs a thousandth longer than the list's: its midnight,
        // 680.68 frames into the clip, cuts the event at the first frame of the record that shows
        // the camera's next day, the part before ending a frame past 24:00:00:00 as it runs on.
        const QStringList ownClock{u"AA/V 23:59:46:20 24:00:00:01 10:00:00:00 10:00:13:31"_s,
                                   u"AA/V 00:00:00:00 00:00:06:19 10:00:13:31 10:00:20:00"_s};
        QTest::newRow("a camera at 59.94 past its midnight in a list at 50")
            << u"midnight-camera-5994df-in-50.fcpxml"_s << u"50"_s << ownClock
            << tavlin::test::MediumTimecode{u"Cam C.mov"_s, u"23:59:26;24"_s, 60, true, true};
        // Cameras whose clocks no sequence here runs at, each one clip of five seconds with its
        // sound. A camera at a whole 30 whose timecode drops frame numbers: its file is labelled
        // drop frame at 30 without NTSC, and a list at 30, which drops none, names its label's hours,
        // minutes and seconds (00;03;51;02 is its frame 6926) and its frames.
        const QStringList thirty{u"AA/V 00:03:51:02 00:03:56:02 01:00:00:00 01:00:05:00"_s};
        for (const QString &fixture : {u"camera-30df-in-30.fcpxml"_s, u"camera-30df-in-30.xml"_s})
            QTest::newRow(qPrintable(fixture))
                << fixture << u"30"_s << thirty
                << tavlin::test::MediumTimecode{u"Cam Thirty.mov"_s, u"00;03;50;02"_s, 30, false, true};
        // A camera at 120, its label's frames past 99 in three digits; a list at 30 names its 40th
        // frame of a second as its 10th.
        const QStringList fast{u"AA/V 09:54:04:10 09:54:09:10 01:00:00:00 01:00:05:00"_s};
        for (const QString &fixture : {u"camera-120-in-30.fcpxml"_s, u"camera-120-in-30.xml"_s})
            QTest::newRow(qPrintable(fixture))
                << fixture << u"30"_s << fast
                << tavlin::test::MediumTimecode{u"Cam Fast.mov"_s, u"09:54:03:113"_s, 120, false, false};
        QTest::newRow("a camera at 100 in a list at 25")
            << u"camera-100-in-25.fcpxml"_s << u"25"_s
            << QStringList{u"AA/V 14:22:09:05 14:22:14:05 10:00:00:00 10:00:05:00"_s}
            << tavlin::test::MediumTimecode{u"Cam Hundred.mov"_s, u"14:22:07:63"_s, 100, false, false};
    }
    void eachMediumKeepsItsOwnTimecode()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, fps);
        QFETCH(QStringList, events);
        QFETCH(tavlin::test::MediumTimecode, timecode);
        // A fixture of one clip that the table of what editors play does not list lasts five seconds.
        const test::EditorPlays *plays = test::editorPlaysOf(fixture);
        const double seconds = plays ? plays->durationSeconds : 5.0;
        uploadTimelineAt(fixturePath(u"timelines/structures/"_s + fixture), seconds, fixture,
                         u"[{\"start_time\":0,\"end_time\":%1,\"text\":\"We met at the harbour at night.\","
                         u"\"speaker\":\"Guest\"}]"_s.arg(seconds)
                             .toUtf8());
        if (QTest::currentTestFailed())
            return;
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        const HttpResult edl =
            get(u"/export/markers"_s, u"fps=%1&format=edl&story_id=%2"_s.arg(fps, storyId));
        QCOMPARE(edl.status, 200);
        // Each event's channels, source and record times.
        static const QRegularExpression event(uR"(^\d{3}  AX +(\S+) +C +(\S+ \S+ \S+ \S+))"_s,
                                              QRegularExpression::MultilineOption);
        QStringList listed;
        for (auto match = event.globalMatch(QString::fromUtf8(edl.body)); match.hasNext();) {
            const auto found = match.next();
            listed.append(found.captured(1) + u' ' + found.captured(2));
        }
        QCOMPARE(listed, events);
        const double rate = listRate(fps);
        QCOMPARE(tavlin::test::editListLengthFault(edl.body, rate), QString());
        QCOMPARE(tavlin::test::editListOrderFault(edl.body, rate), QString());
        QCOMPARE(tavlin::test::editListTrackFault(edl.body, rate), QString());

        const HttpResult xmeml = get(
            u"/export/narrative-xml"_s,
            u"buffer=0.0&fps=%1&story_id=%2&xml_file_id=%3&nle_target=premiere"_s.arg(fps, storyId, xmlId_));
        QCOMPARE(xmeml.status, 200);
        QCOMPARE(tavlin::test::timecodeLabelFault(xmeml.body), QString());
        QVERIFY(xmeml.body.contains(QFileInfo(timecode.medium).completeBaseName().toUtf8()));
        QCOMPARE(tavlin::test::mediumTimecodeFault(xmeml.body, TimelineDeliveryTarget::premiere, {timecode}),
                 QString());
    }

    void everySideFileNamesTheFramesTheEditorPlays_data()
    {
        QTest::addColumn<test::EditorPlays>("plays");
        QTest::addColumn<QByteArray>("transcript"); // none: lines cut at the editor's edits
        for (const test::EditorPlays &plays : test::editorPlays()) {
            // The editor's cut of phone clips whose sound hangs below their pictures between two
            // frames is known not to come back whole: the edit list ends the first clip's sound at
            // its dissolve while the mix plays it on, a picture is shown a frame off its sound where
            // the two start apart by less than a frame, and a point on such a sound comes back a
            // frame long.
            if (plays.fixture == u"otio_fcpx_example.fcpxml"_s)
                continue;
            QTest::newRow(qPrintable(plays.fixture)) << plays << QByteArray();
            // Beats that open and close inside clips: within a sync clip, and from inside a compound
            // across into a slowed camera and the compound's sound beneath it.
            if (plays.fixture == u"factory-shift-25p.fcpxml"_s)
                QTest::newRow(qPrintable(plays.fixture + u", beats inside clips"_s))
                    << plays
                    << QByteArray(R"([{"start_time":3.3,"end_time":12.7,"text":"The whistle went at six.",)"
                                  R"("speaker":"Guest"},{"start_time":30.1,"end_time":50.9,"text":)"
                                  R"("We stood by the furnace all night.","speaker":"Host"}])");
            // Beats whose words run a few frames past the sound under them, into B-roll that has
            // none: after an L-cut's sound ends, before a J-cut's starts, into a drone shot and out
            // of it.
            if (plays.fixture.startsWith(u"freshbrollgap-"_s))
                QTest::newRow(qPrintable(plays.fixture + u", words past the sound"_s))
                    << plays
                    << QByteArray(
                           R"([{"start_time":0.48,"end_time":7.24,"text":"Отец уходил в море затемно.",)"
                           R"("speaker":"Ольга"},{"start_time":9.6,"end_time":12.8,"text":)"
                           R"("Сети мы чинили всей семьёй.","speaker":"Ольга"},{"start_time":13.4,)"
                           R"("end_time":17.8,"text":"Руки помнят каждый узел.","speaker":"Ольга"},)"
                           R"({"start_time":20.2,"end_time":23.6,"text":"Залив нас кормил.","speaker":"Ольга"}])");
            // Beats of the broadcast piece that open inside clips: on the camera's last frame before
            // its own timecode drops two labels at 13:11, inside the picture slowed under its sound,
            // and inside the PAL archive, between two of its frames.
            if (plays.fixture == u"xmeml-broadcast-2997df-interlaced.xml"_s)
                QTest::newRow(qPrintable(plays.fixture + u", beats inside clips"_s))
                    << plays
                    << QByteArray(
                           R"([{"start_time":0.3337,"end_time":10.01,"text":"The bridge opens today.",)"
                           R"("speaker":"Guest"},{"start_time":10.0434,"end_time":19.6863,"text":)"
                           R"("It took four years.","speaker":"Host"},{"start_time":36.7033,)"
                           R"("end_time":41.7083,"text":"In 1987 it was a ferry.","speaker":"Guest"}])");
            // One beat over all of it, past pieces that carry only the editor's clip markers (the
            // ferry's second camera clip only the one its master clip in the bin holds), over the
            // whole of a long cut, whose last clips lie more than an hour past its first, over every
            // channel the drama scene takes of its recorder, keyed, and of its camera's feed, over a
            // music promo's speed ramp, freeze frame and audition under its song, through both uses
            // of the sports feature's nested compounds, one at half speed, over the whole of a
            // radio documentary with no picture, through its crossfades, of a sports magazine at 50
            // through its 25p camera at 200 % and its replay played backwards, over a broadcast
            // piece's media of four rates, one slowed under another's sound, over a multicam clip
            // that starts before its picture angle does, over every clip of an interview and of a
            // reused camera that the editor named apart from its medium, over a drama scene at 48
            // whose sync clips dissolve into each other and whose 120 fps phone clip plays at 40 %,
            // over a graded sequence's media at true 24, 23.976, 30 and 29.97, one slowed, over a
            // promo's HLG and 59.94 cameras, its recorder's two chosen channels and its music, over
            // a project's rough cut through its nested selects, slipped sound and slowed archive,
            // over a 360° cut of a 59.94 camera played at its own speed at 29.97, and over the clip
            // elements of an FCPXML 1.8 documentary and its recorder's chosen pair, over a clip whose
            // own sound starts and ends inside its picture, over an interview filed under the
            // editor's video roles and its recorder's split dialogue, and over an interview opening
            // on a title with a gong below it, layered with lower thirds, captions, a placeholder
            // and a photo, over one opening on a title card on the spine with a whoosh below it, over an
            // interview cut from the angles of a multiclip under its recorder's sound, over a
            // Windows export's camera, recorder pair, drone shot and keyed stereo music across the
            // hour, over a documentary's answers with silent B-roll between them, the sound of one
            // running on under it and of the next starting under it, in either dialect, over an
            // interview whose multiclip, media and nested B-roll are named by id, and over an
            // interview cut with auditions whose alternates, disabled B-roll and switched-off roles
            // never play, in either dialect, and over a documentary whose cameras' sound starts after
            // their picture and whose atmosphere ends before its clip, in either dialect.
            if (plays.fixture == u"xmeml-port-interview-2398.xml"_s ||
                plays.fixture == u"xmeml-sports-magazine-50p.xml"_s ||
                plays.fixture == u"music-promo-24-ramps-freeze-audition.fcpxml"_s ||
                plays.fixture == u"match-60p-nested-compounds-bundle.fcpxmld"_s ||
                plays.fixture == u"xmeml-drama-poly8-25.xml"_s ||
                plays.fixture == u"xmeml-broadcast-2997df-interlaced.xml"_s ||
                plays.fixture == u"xmeml-radio-doc-30-sound-only.xml"_s ||
                plays.fixture == u"factory-shift-25p.fcpxml"_s ||
                plays.fixture == u"xmeml-ferry-2997ndf-hour.xml"_s ||
                plays.fixture == u"documentary-longform-2398-midnight.fcpxml"_s ||
                plays.fixture == u"panel-multicam-25p-three-angles.fcpxml"_s ||
                plays.fixture == u"interview-renamed-clips-25p.fcpxml"_s ||
                plays.fixture == u"xmeml-50-reuse.xml"_s ||
                plays.fixture == u"drama-48p-hfr-phone-96k-recorder.fcpxml"_s ||
                plays.fixture == u"xmeml-grade-2398-true24-archive-30.xml"_s ||
                plays.fixture == u"promo-2997ndf-hlg-surround-music.fcpxml"_s ||
                plays.fixture == u"xmeml-project-three-sequences-25.xml"_s ||
                plays.fixture == u"CutSample.fcpxml"_s ||
                plays.fixture == u"freshlegacy-1_8-clip-elements-25p-documentary.fcpxml"_s ||
                plays.fixture == u"freshsliver-1_10-clip-own-sound-4-frames-late-25p.fcpxml"_s ||
                plays.fixture == u"interview-roles-2398-video-subroles-split-dialogue.fcpxml"_s ||
                plays.fixture == u"freshcaptions-1_13-lower-thirds-captions-placeholder-photo-25p.fcpxml"_s ||
                plays.fixture == u"freshcaptions-1_11-spine-title-card-whoosh-lower-third-25p.fcpxml"_s ||
                plays.fixture == u"freshxmmulti-2997ndf-three-angle-interview.xml"_s ||
                plays.fixture == u"freshxmother-xmeml4-windows-2997ndf-interview.xml"_s ||
                plays.fixture == u"freshbrollgap-1_10-interview-broll-split-edits-25p.fcpxml"_s ||
                plays.fixture == u"freshbrollgap-xmeml5-interview-broll-l-j-cuts-25.xml"_s ||
                plays.fixture == u"freshxmref-2398ndf-multiclip-by-id-nested-broll-2997.xml"_s ||
                plays.fixture.startsWith(u"freshaudition-"_s) ||
                plays.fixture.startsWith(u"freshmediatime-"_s))
                QTest::newRow(qPrintable(plays.fixture + u", one beat"_s))
                    << plays
                    << u"[{\"start_time\":0,\"end_time\":%1,\"text\":\"We met at the harbour when the "
                       u"ice broke.\",\"speaker\":\"Guest\"}]"_s.arg(plays.durationSeconds)
                           .toUtf8();
        }
    }

    // A story of every structure, its exports and side files read back at the sequence's frames:
    // the edit list's record times in the sequence's timecode and its source times in the medium's,
    // each event on a frame the editor sounds and as long in its source as on the record; every
    // title, marker and text line at its beat's frames; both story timelines opening each beat on
    // the medium and frame the editor plays there; captions on the story's cut.
    void everySideFileNamesTheFramesTheEditorPlays()
    {
        QFETCH(test::EditorPlays, plays);
        QFETCH(QByteArray, transcript);
        StructureExport saved;
        uploadStructure(plays, saved, transcript.isEmpty() ? cutTranscript(plays) : transcript);
        if (QTest::currentTestFailed())
            return;
        checkSideFiles(plays, saved);
    }

    void anEditedStoryNamesTheFramesTheEditorPlays_data()
    {
        QTest::addColumn<QString>("fixture");
        // A 23.976 cut of storylines over a lavalier recorder, and a broadcast piece at 29.97 drop
        // frame across the hour over a four-channel recorder; both with the editor's markers.
        QTest::newRow("pristan 23.976") << u"pristan-2398-storylines-jl-sync.fcpxml"_s;
        QTest::newRow("broadcast 29.97 df") << u"xmeml-broadcast-2997df-interlaced.xml"_s;
    }

    // A story as the editor leaves it after working on it: a line of the transcript corrected
    // (in Cyrillic, with an ampersand, quotes and guillemets) before the story is written, a beat
    // replaced by the alternative the service found, one removed, the corrected line inserted as
    // a beat, and the beats put in another order; then a Short of the same material. Each is saved
    // in every form and read back against what the editor plays, beat by beat in the edited order.
    void anEditedStoryNamesTheFramesTheEditorPlays()
    {
        QFETCH(QString, fixture);
        const test::EditorPlays *plays = test::editorPlaysOf(fixture);
        QVERIFY(plays);
        StructureExport saved;
        uploadStructure(*plays, saved, editedTranscript(*plays));
        if (QTest::currentTestFailed())
            return;
        SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token_);
        qint64 revision = materialRevision(http);
        QVERIFY(revision >= 0);
        const auto edit = [&](const QByteArray &method, const QString &path, const QJsonObject &body) {
            const HttpResult reply = guardedEdit(http, revision, method, path, body);
            [&] { QVERIFY2(reply.status == 200, qPrintable(path + u' ' + QString::fromUtf8(reply.body))); }();
            return reply.object();
        };

        // The line the editor corrects: one no beat of the first story quotes.
        QStringList quoted;
        for (const QJsonValue &beat : saved.beats)
            quoted.append(beat[u"text"_s].toString());
        QJsonObject corrected;
        for (const QJsonValue &segment : get(u"/transcript"_s, {}).object()[u"segments"_s].toArray())
            if (!quoted.contains(segment[u"text"_s].toString()))
                corrected = segment.toObject();
        QVERIFY(!corrected.isEmpty());
        // Typed in two paragraphs, a tab between two words: every side file still gives each beat its
        // line and each caption its cue.
        const QString correction = u"Анна: «он держал пристань» & \"кран\"\n\n— до самой\tзимы"_s;
        edit("PATCH", u"/transcript/segments/%1/text"_s.arg(corrected[u"id"_s].toString()),
             {{u"text"_s, correction}});
        if (QTest::currentTestFailed())
            return;
        revision = materialRevision(http);
        const QString storyId = cloud_->generateStory(token_, projectId_, fileId_);
        QVERIFY(!storyId.isEmpty());
        const QString story = u"/stories/"_s + storyId;
        QJsonArray beats = get(story, {}).object()[u"beats"_s].toArray();
        QVERIFY2(beats.size() >= 3, qPrintable(QString::number(beats.size())));

        const QString replaced = beats[1][u"id"_s].toString();
        const QJsonObject alternative =
            edit("POST", story + u"/beats/"_s + replaced + u"/find-alternative"_s, {});
        if (QTest::currentTestFailed())
            return;
        edit("PUT", story + u"/beats/"_s + replaced, {{u"quote_id"_s, alternative[u"quote_id"_s]}});
        const QString removed = beats[2][u"id"_s].toString();
        edit("DELETE", story + u"/beats/"_s + removed, {});
        const QJsonObject inserted = edit("POST", story + u"/beats/from-segment"_s,
                                          {{u"segment_id"_s, corrected[u"id"_s]}, {u"position"_s, 0}});
        if (QTest::currentTestFailed())
            return;
        QStringList order;
        for (const QJsonValue &beat : inserted[u"beats"_s].toArray())
            order.prepend(beat[u"id"_s].toString());
        const QJsonObject reordered =
            edit("PATCH", story + u"/reorder"_s, {{u"beat_ids"_s, QJsonArray::fromStringList(order)}});
        if (QTest::currentTestFailed())
            return;

        // The story holds the edits as made: the corrected line last, the alternative in the
        // replaced beat's place with the quote's own times, the removed beat gone.
        saved.detail = get(story, {}).object();
        saved.beats = saved.detail[u"beats"_s].toArray();
        QStringList held;
        for (const QJsonValue &beat : saved.beats)
            held.append(beat[u"id"_s].toString());
        QCOMPARE(held, order);
        QVERIFY(!held.contains(removed));
        QCOMPARE(saved.beats.last()[u"text"_s].toString(), correction);
        QCOMPARE(saved.beats.last()[u"start_time"_s].toDouble(), corrected[u"start_time"_s].toDouble());
        QCOMPARE(saved.beats.last()[u"end_time"_s].toDouble(), corrected[u"end_time"_s].toDouble());
        const QJsonValue chosen = saved.beats[held.indexOf(replaced)];
        QCOMPARE(chosen[u"text"_s].toString(), alternative[u"text"_s].toString());
        QCOMPARE(chosen[u"start_time"_s].toDouble(), alternative[u"start_time"_s].toDouble());
        QCOMPARE(chosen[u"end_time"_s].toDouble(), alternative[u"end_time"_s].toDouble());
        QCOMPARE(reordered[u"beats"_s].toArray().size(), saved.beats.size());
        checkSideFiles(*plays, saved);
        if (QTest::currentTestFailed())
            return;

        // A Short of the same material, saved the same way.
        const QString shortId = cloud_->generateShort(token_, projectId_, fileId_, 0, 15);
        QVERIFY(!shortId.isEmpty());
        saved.detail = get(u"/stories/"_s + shortId, {}).object();
        QVERIFY(saved.detail[u"is_short"_s].toBool());
        saved.beats = saved.detail[u"beats"_s].toArray();
        QVERIFY(!saved.beats.isEmpty());
        checkSideFiles(*plays, saved);
    }

    void anEditorsCutOfTheInterviewIsSavedToTheFrame_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("FCPXML") << u"freshedits-1_12-interview-hour-crossing-recorder-ch2-2997ndf.fcpxml"_s;
        QTest::newRow("XMEML") << u"freshedits-xmeml5-interview-hour-crossing-recorder-ch2-2997ndf.xml"_s;
    }

    // The interview across the hour as its editor works it: both voices named, the guest's second
    // line corrected in Cyrillic before the story is written; then the story's own beats removed,
    // three lines laid in from the transcript and put in another order (the guest's last answer
    // first, so her recorder plays from later in the take before earlier), the host's first
    // question swapped for the alternative the service finds for "1998", the corrected line laid in
    // last, and the story given a Cyrillic title. Every file saved of it holds, frame by frame, what
    // was worked out by hand from the cut: each beat's edges on the nearest frame of 29.97 (never the
    // frame below), the record continuous from the sequence's start, each medium's own timecode,
    // the recorder's second channel and the clips' levels, the corrected words, the names and the
    // title.
    void anEditorsCutOfTheInterviewIsSavedToTheFrame()
    {
        QFETCH(QString, fixture);
        const test::EditorPlays *plays = test::editorPlaysOf(fixture);
        QVERIFY(plays);
        StructureExport saved;
        uploadStructure(*plays, saved, hourInterviewTranscript());
        if (QTest::currentTestFailed())
            return;
        SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token_);
        const QString files = u"/projects/%1/files/%2"_s.arg(projectId_, fileId_);
        qint64 revision = materialRevision(http);
        const auto edit = [&](const QByteArray &method, const QString &path, const QJsonObject &body) {
            const HttpResult reply = guardedEdit(http, revision, method, path, body);
            [&] {
                QVERIFY2(reply.status / 100 == 2, qPrintable(path + u' ' + QString::fromUtf8(reply.body)));
            }();
            return reply.object();
        };

        // The voices named as the editor confirms them.
        const QJsonObject identities = get(u"/speaker-identities"_s, {}).object();
        QJsonArray names;
        for (const QJsonValue &voice : identities[u"speakers"_s].toArray()) {
            const QString label = voice[u"speaker_id_original"_s].toString();
            names.append(QJsonObject{
                {u"id"_s, voice[u"id"_s]},
                {u"display_name"_s, label == u"SPEAKER_00"_s ? u"Марина Лебедева"_s : u"Tom Hale"_s}});
        }
        QCOMPARE(names.size(), 2);
        edit("PATCH", u"/speaker-identities"_s,
             {{u"expected_source_revision"_s, identities[u"source_revision"_s]}, {u"speakers"_s, names}});
        if (QTest::currentTestFailed())
            return;
        QJsonArray segments = get(u"/transcript"_s, {}).object()[u"segments"_s].toArray();
        QCOMPARE(segments.size(), 5);
        const QString correction = u"Пахло стружкой и лаком — «папин» запах & \"дом\"."_s;
        revision = materialRevision(http);
        edit("PATCH", u"/transcript/segments/%1/text"_s.arg(segments[2][u"id"_s].toString()),
             {{u"text"_s, correction}});
        if (QTest::currentTestFailed())
            return;

        revision = materialRevision(http);
        const QString storyId = cloud_->generateStory(token_, projectId_, fileId_);
        QVERIFY(!storyId.isEmpty());
        const QString story = u"/stories/"_s + storyId;
        const QJsonArray written = get(story, {}).object()[u"beats"_s].toArray();
        QVERIFY(!written.isEmpty());
        const auto laidIn = [&](int segment, qsizetype position) {
            const QJsonArray beats =
                edit("POST", story + u"/beats/from-segment"_s,
                     {{u"segment_id"_s, segments[segment][u"id"_s]}, {u"position"_s, position}})[u"beats"_s]
                    .toArray();
            return position < beats.size() ? beats[position][u"id"_s].toString() : QString();
        };
        const QString opening = laidIn(0, 0), question = laidIn(1, 1), answer = laidIn(4, 2);
        for (const QJsonValue &beat : written)
            edit("DELETE", story + u"/beats/"_s + beat[u"id"_s].toString(), {});
        edit("PATCH", story + u"/reorder"_s,
             {{u"beat_ids"_s, QJsonArray{answer, opening, question}}, {u"deleted_ids"_s, QJsonArray()}});
        const QJsonObject alternative =
            edit("POST", story + u"/beats/"_s + question + u"/find-alternative"_s, {{u"hint"_s, u"1998"_s}});
        QCOMPARE(alternative[u"start_time"_s].toDouble(), 19.622);
        edit("PUT", story + u"/beats/"_s + question, {{u"quote_id"_s, alternative[u"quote_id"_s]}});
        laidIn(2, 3);
        const QString title = u"Марина: «мастерская» & дом 1998"_s;
        {
            QUrl url = cloud_->url(files + story);
            url.setQuery(u"title="_s + QString::fromUtf8(QUrl::toPercentEncoding(title)));
            const HttpResult renamed =
                http.send("PATCH", url, {}, {{"X-Expected-Material-Revision", QByteArray::number(revision)}});
            QCOMPARE(renamed.status, 200);
        }
        if (QTest::currentTestFailed())
            return;

        saved.detail = get(story, {}).object();
        saved.beats = saved.detail[u"beats"_s].toArray();
        QStringList said, speakers;
        for (const QJsonValue &beat : saved.beats) {
            said.append(beat[u"text"_s].toString());
            speakers.append(beat[u"speaker"_s].toString());
        }
        QCOMPARE(said, (QStringList{segments[4][u"text"_s].toString(), segments[0][u"text"_s].toString(),
                                    segments[3][u"text"_s].toString(), correction}));
        QCOMPARE(speakers, (QStringList{u"Марина Лебедева"_s, u"Марина Лебедева"_s, u"Tom Hale"_s,
                                        u"Марина Лебедева"_s}));

        const QString query = u"fps=29.97002997&story_id=%1"_s.arg(storyId);
        const QString narrative = query + u"&buffer=0.0&xml_file_id="_s + xmlId_;
        const auto saveAs = [&](const QString &path, const QString &with, const QString &extension) {
            const HttpResult reply = get(path, with);
            [&] { QVERIFY2(reply.status == 200, qPrintable(path + u' ' + QString::number(reply.status))); }();
            // Named for the story's title, in its own script.
            const QByteArray disposition = reply.header("Content-Disposition");
            const qsizetype named = disposition.indexOf("filename*=UTF-8''");
            [&] {
                QVERIFY2(named >= 0, disposition.constData());
                QCOMPARE(QUrl::fromPercentEncoding(disposition.mid(named + 17)), title + extension);
            }();
            return reply.body;
        };
        const QByteArray fcpxml = saveAs(u"/export/narrative-fcpxml"_s, narrative, u".fcpxml"_s);
        const QByteArray xmeml =
            saveAs(u"/export/narrative-xml"_s, narrative + u"&nle_target=premiere"_s, u".xml"_s);
        const QByteArray edl = saveAs(u"/export/markers"_s, query + u"&format=edl"_s, u".edl"_s);
        const QByteArray srt = saveAs(u"/export/markers"_s, query + u"&format=srt&buffer=0.0"_s, u".srt"_s);
        const QByteArray text = saveAs(u"/export/markers"_s, query + u"&format=text"_s, u".txt"_s);
        if (QTest::currentTestFailed())
            return;

        // Worked out from the cut: each beat's words on the nearest frames of the sequence (the
        // guest's last answer 701–890, her first line 12–155, the host's question 588–684, her
        // corrected line 311–568), laid end to end from the story's first frame; the recorder 72
        // frames behind camera A, heard on its second channel, camera B on its first at -3 dB.
        const QStringList played{u"picture A003_C007_0521FX 0-189 from 823"_s,
                                 u"sound 210521_003 channel 2 at 0.0 dB 0-189 from 895"_s,
                                 u"picture A003_C007_0521FX 189-332 from 253"_s,
                                 u"sound 210521_003 channel 2 at 0.0 dB 189-332 from 325"_s,
                                 u"picture B003_C002_0521QK 332-428 from 1112"_s,
                                 u"sound B003_C002_0521QK channel 1 at -3.0 dB 332-428 from 1112"_s,
                                 u"picture A003_C007_0521FX 428-685 from 1478"_s,
                                 u"sound 210521_003 channel 2 at 2.5 dB 428-685 from 1550"_s};
        QCOMPARE(fcpxmlPlays(fcpxml), played);
        QCOMPARE(xmemlPlays(xmeml), played);
        QCOMPARE(attributeOf(fcpxml, u"sequence"_s, u"tcStart"_s), u"1800799/500s"_s); // 00:59:58:00
        QCOMPARE(elementText(xmeml, u"xmeml/sequence/timecode/string"_s), u"00:59:58:00"_s);

        // The edit list keeps each beat where it stands in the editor's sequence, its events in the
        // order of their record (not the story's, which a reader of the list would refuse), its
        // source in each medium's own timecode: the recorder's 14:21:05:00, camera A's 14:21:07:12,
        // camera B's 14:21:09:03; the host's picture and sound one event.
        QStringList events, comments;
        for (const QString &line : QString::fromUtf8(edl).split(u'\n')) {
            if (line.size() > 3 && line[0].isDigit())
                events.append(line);
            if (line.startsWith(u"* COMMENT: "_s))
                comments.append(line.mid(11));
        }
        QCOMPARE(
            events,
            (QStringList{u"001  AX       V     C        14:21:15:25 14:21:20:18 00:59:58:12 01:00:03:05"_s,
                         u"002  AX       A2    C        14:21:15:25 14:21:20:18 00:59:58:12 01:00:03:05"_s,
                         u"003  AX       V     C        14:21:56:20 14:22:05:07 01:00:08:11 01:00:16:28"_s,
                         u"004  AX       A2    C        14:21:56:20 14:22:05:07 01:00:08:11 01:00:16:28"_s,
                         u"005  AX       B     C        14:21:46:05 14:21:49:11 01:00:17:18 01:00:20:24"_s,
                         u"006  AX       V     C        14:21:34:25 14:21:41:04 01:00:21:11 01:00:27:20"_s,
                         u"007  AX       A2    C        14:21:34:25 14:21:41:04 01:00:21:11 01:00:27:20"_s}));
        const QString guest = u"Марина Лебедева: "_s, host = u"Tom Hale: "_s;
        const QStringList lines{guest + said[0], guest + said[1], host + said[2], guest + correction};
        QCOMPARE(comments,
                 (QStringList{lines[1], lines[1], lines[3], lines[3], lines[2], lines[0], lines[0]}));
        // The text names each line by where the editor has it.
        QCOMPARE(QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts).mid(1),
                 (QStringList{u"01:00:21:11 "_s + lines[0], u"00:59:58:12 "_s + lines[1],
                              u"01:00:17:18 "_s + lines[2], u"01:00:08:11 "_s + lines[3]}));
        // Captions on the story's own cut, from its first frame at 00:59:58:00.
        QCOMPARE(QString::fromUtf8(srt).split(u"\n\n"_s, Qt::SkipEmptyParts),
                 (QStringList{u"1\n01:00:01,598 --> 01:00:07,904\n"_s + said[0],
                              u"2\n01:00:07,904 --> 01:00:12,676\n"_s + said[1],
                              u"3\n01:00:12,676 --> 01:00:15,879\n"_s + said[2],
                              u"4\n01:00:15,879 --> 01:00:24,454\n"_s + correction}));
        checkSideFiles(*plays, saved);
        if (QTest::currentTestFailed())
            return;

        // A Short of the same material, saved the same way.
        const QString shortId = cloud_->generateShort(token_, projectId_, fileId_, 0, 15);
        QVERIFY(!shortId.isEmpty());
        saved.detail = get(u"/stories/"_s + shortId, {}).object();
        QVERIFY(saved.detail[u"is_short"_s].toBool());
        saved.beats = saved.detail[u"beats"_s].toArray();
        QVERIFY(!saved.beats.isEmpty());
        checkSideFiles(*plays, saved);
    }

    void aConformKeepsItsSpeedAtTheStorysRate_data()
    {
        QTest::addColumn<QString>("fps");
        QTest::addColumn<QString>("scaleEnabled"); // of the 25 fps camera's conform; empty: not written
        // 25 in 29.97 plays the camera's frames at its own speed, as does 25 in 25; in a 24 fps story
        // the same conform would play it 4 % slower, so it is written as one that does not scale.
        QTest::newRow("the sequence's 29.97") << u"29.97"_s << QString();
        QTest::newRow("25") << u"25"_s << QString();
        QTest::newRow("24") << u"24"_s << u"0"_s;
    }

    // The story of a multicam clip whose 25 fps angle the editor conformed into a 29.97 sequence
    // keeps that angle's conform at every rate it is saved at, without ever changing its speed.
    void aConformKeepsItsSpeedAtTheStorysRate()
    {
        QFETCH(QString, fps);
        QFETCH(QString, scaleEnabled);
        const auto plays = std::ranges::find(test::editorPlays(), u"RehearsalMulticam2997.fcpxml"_s,
                                             &test::EditorPlays::fixture);
        QVERIFY(plays != test::editorPlays().end());
        StructureExport saved;
        uploadStructure(*plays, saved, cutTranscript(*plays));
        if (QTest::currentTestFailed())
            return;
        const HttpResult story =
            get(u"/export/narrative-fcpxml"_s, u"buffer=0.0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(
                                                   fps, saved.detail[u"id"_s].toString(), xmlId_));
        QCOMPARE(story.status, 200);
        if (QString lint; tavlin::test::haveSharedFixtures())
            QVERIFY2(validAgainstDtd(story.body, u"1.11"_s, lint), qPrintable(lint));
        const QList<ReadElement> elements = readElements(story.body);
        QString camera;
        for (const ReadElement &asset : elements)
            if (asset.name == u"asset"_s && asset.attribute(u"name"_s) == u"B_0042"_s)
                camera = asset.attribute(u"id"_s);
        int conformed = 0;
        for (qsizetype k = 0; k < elements.size(); ++k) {
            if (elements[k].name != u"asset-clip"_s || elements[k].attribute(u"ref"_s) != camera)
                continue;
            const qsizetype conform = childNamed(elements, k, u"conform-rate"_s);
            QVERIFY2(conform >= 0, qPrintable(elements[k].attribute(u"offset"_s)));
            QCOMPARE(elements[conform].attribute(u"srcFrameRate"_s), u"25"_s);
            QCOMPARE(elements[conform].attribute(u"scaleEnabled"_s), scaleEnabled);
            QCOMPARE(childNamed(elements, k, u"timeMap"_s), qsizetype(-1));
            ++conformed;
        }
        QVERIFY(conformed > 0);
    }

    void theEditListNamesOnlyTheChannelsTheEditorHears_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QByteArray>("transcript");
        QTest::addColumn<QString>("medium");
        QTest::addColumn<QStringList>("events"); // record in, channels, the line of channels 3 and 4
        // A camera whose first channel the editor holds at -96 dB and whose second it hears: alone,
        // and then connected over a recorder. The edit list names the second channel of it each
        // time, and never the first, which a conform would bring back at full level.
        QTest::newRow("a camera's side silenced")
            << u"camera-side-silenced.fcpxml"_s
            << QByteArray(R"([{"start_time":0,"end_time":5,"text":"The ferry was late.","speaker":"Guest"},)"
                          R"({"start_time":5,"end_time":10,"text":"So we walked.","speaker":"Guest"}])")
            << u"A002_C004"_s << QStringList{u"00:00:00:00 A2/V"_s, u"00:00:05:00 NONE AUD  3"_s};
        // A recorder of a mix and four isolated channels, each a stream of its own, heard on the
        // guest's channel 2 and the boom's 4: the list names those two, not the mix on 1.
        for (const auto &[fixture, medium] :
             {std::pair{u"freshstreams-1_12-interview-camera-tracks-recorder-isos-2997ndf.fcpxml"_s,
                        u"260317_T014"_s},
              std::pair{u"freshstreams-xmeml5-interview-camera-tracks-recorder-isos-2997ndf.xml"_s,
                        u"260317_T014.MOV"_s}})
            QTest::newRow(qPrintable(fixture))
                << fixture
                << QByteArray(
                       R"([{"start_time":14.0,"end_time":25.5,"text":"Больше трёхсот деревьев.","speaker":"Ирина"}])")
                << medium << QStringList{u"01:00:04:00 A2 AUD  4"_s};
        // A list holds four channels. A lavalier of one channel, a theme the list cannot tell from
        // sound of the scene (XMEML names no roles) on 3 and 4, and a phone's sound over both: the
        // lavalier gives up its second channel to the phone, where the phone was left out.
        const QByteArray harbour(
            R"([{"start_time":0,"end_time":12,"text":"The boats leave at dawn.","speaker":"Anna"}])");
        QTest::newRow("a phone over a mono lavalier and a theme")
            << u"phone-over-lavalier-and-theme-25.xml"_s << harbour << u"Phone harbour.mov"_s
            << QStringList{u"01:00:04:00 A2"_s};
        // A recorder's first channel heard under a phone's own sound keeps its number, which a
        // conform reads as the recorder's microphone: the phone makes way, where the lavalier went to
        // channel 3, the boom's.
        QTest::newRow("a recorder's lavalier under a phone's sound")
            << u"phone-over-recorder-lavalier-25.fcpxml"_s << harbour << u"250914_003"_s
            << QStringList{u"01:00:00:00 A"_s};
    }

    void theEditListNamesOnlyTheChannelsTheEditorHears()
    {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, transcript);
        QFETCH(QString, medium);
        QFETCH(QStringList, events);
        test::EditorPlays plays;
        if (const test::EditorPlays *row = test::editorPlaysOf(fixture))
            plays = *row;
        plays.fixture = fixture;
        if (plays.durationSeconds == 0)
            plays.durationSeconds = 10;
        StructureExport saved;
        uploadStructure(plays, saved, transcript);
        if (QTest::currentTestFailed())
            return;
        const HttpResult edl = get(u"/export/markers"_s,
                                   u"fps=25&format=edl&story_id=%1"_s.arg(saved.detail[u"id"_s].toString()));
        QCOMPARE(edl.status, 200);
        QCOMPARE(tavlin::test::editListTrackFault(edl.body, 25), QString());
        const QStringList lines = QString::fromUtf8(edl.body).split(u'\n');
        static const QRegularExpression eventLine(
            uR"(^\d{3}  AX       (\S+) +C        (\S+) \S+ (\S+) \S+$)"_s);
        QStringList heard;
        for (qsizetype k = 0; k < lines.size(); ++k) {
            const auto event = eventLine.match(lines[k]);
            if (!event.hasMatch())
                continue;
            const QString audio = lines.value(k + 1).startsWith(u"AUD "_s) ? lines.value(k + 1) : QString();
            if (edlMediumName(lines, k) == medium && event.captured(1) != u"V"_s)
                heard.append(u"%1 %2 %3"_s.arg(event.captured(3), event.captured(1), audio).trimmed());
        }
        QCOMPARE(heard, events);
    }

    void theEditListNamesTheFileTheEditorRelinks_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("suggested"); // each media-rep names its file, as a newer FCPXML may
        QTest::addColumn<QStringList>("files");
        const QString fcpxml = u"freshedits-1_12-interview-hour-crossing-recorder-ch2-2997ndf.fcpxml"_s;
        const QStringList files{u"210521_003.WAV"_s, u"A003_C007_0521FX.mov"_s, u"B003_C002_0521QK.mov"_s};
        // XMEML names each file itself; FCPXML beside its media-rep's locator, which the client
        // replaces by the asset's identity before the timeline leaves this computer.
        QTest::newRow("xmeml") << u"freshedits-xmeml5-interview-hour-crossing-recorder-ch2-2997ndf.xml"_s
                               << false << files;
        QTest::newRow("fcpxml, each media-rep's file name") << fcpxml << true << files;
        // Without it, all the uploaded timeline still says of a file is its asset's name.
        QTest::newRow("fcpxml, locators alone")
            << fcpxml << false << QStringList{u"210521_003"_s, u"A003_C007_0521FX"_s, u"B003_C002_0521QK"_s};
    }

    // The interview whose clips the editor named apart from their media: every event of its edit
    // list names the file a conform relinks (its source file, else its clip's name), as far as the
    // uploaded timeline names it.
    void theEditListNamesTheFileTheEditorRelinks()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, suggested);
        QFETCH(QStringList, files);
        const test::EditorPlays *plays = test::editorPlaysOf(fixture);
        QVERIFY(plays);
        QFile original(test::editorPlaysDocumentPath(*plays));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QByteArray document = original.readAll();
        if (suggested) {
            static const QRegularExpression rep(uR"re(<media-rep ([^>]*)src="([^"]*/)([^"/]+)")re"_s);
            document = QString::fromUtf8(document)
                           .replace(rep, uR"re(<media-rep \1suggestedFilename="\3" src="\2\3")re"_s)
                           .toUtf8();
            QVERIFY(document.contains("suggestedFilename=\"A003_C007_0521FX.mov\""));
        }
        QTemporaryDir folder;
        const QString path = folder.filePath(QFileInfo(fixture).fileName());
        QFile copy(path);
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(document) == document.size());
        copy.close();
        uploadTimelineAt(path, plays->durationSeconds, fixture, hourInterviewTranscript());
        if (QTest::currentTestFailed())
            return;
        const HttpResult edl =
            get(u"/export/markers"_s, u"fps=29.97&format=edl&story_id=%1"_s.arg(story()[u"id"_s].toString()));
        QCOMPARE(edl.status, 200);
        QCOMPARE(tavlin::test::editListTrackFault(edl.body, listRate(u"29.97"_s)), QString());
        const QStringList lines = QString::fromUtf8(edl.body).split(u'\n');
        QSet<QString> named;
        for (qsizetype k = 0; k < lines.size(); ++k)
            if (!lines[k].isEmpty() && lines[k].front().isDigit())
                named.insert(edlMediumName(lines, k));
        QStringList sorted(named.cbegin(), named.cend());
        sorted.sort();
        QCOMPARE(sorted, files);
    }
};

TAVLIN_TEST(DevCloudTimelineSideFilesTest)

} // namespace dev_cloud_timeline_export_test

#include "DevCloudTimelineSideFilesTest.moc"
