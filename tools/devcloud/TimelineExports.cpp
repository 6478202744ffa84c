// Narrative timelines, edit lists, titles and the annotated upload, all from the uploaded timeline.
#include "TimelineExports.h"

#include "TimelineExportLevels.h"

#include <QHash>
#include <QXmlStreamWriter>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <ranges>
#include <set>
#include <span>

namespace tavlin::devcloud {

namespace {

// The export's frame and its counts of frames.
struct Frames
{
    double fps = 25;
    Rational frame{1, 25};

    explicit Frames(double rate) : fps(rate), frame(exportFrame(rate)) {}
    explicit Frames(const Rational &exact) : fps(1.0 / exact.seconds()), frame(exact) {}
    // The frame a time falls nearest to, and the whole frames a length holds.
    qint64 count(const Rational &time) const { return time.count(frame); }
    qint64 whole(const Rational &length) const { return length.wholeCount(frame); }
    QString time(qint64 frames) const { return frame.times(frames).text(); }
};

// How far into a medium a stretch of the sequence reaches, played at speed.
Rational playedLength(const Rational &elapsed, double speed)
{
    return speed == 1 ? elapsed : Rational::nearest(elapsed.seconds() * speed, Rational::of(1, 1'000'000));
}

bool isNtscRate(double fps)
{
    return std::abs(fps - std::round(fps)) > 0.001;
}

// Drop-frame timecode exists for the NTSC rates of 30 and 60 frames a second.
bool countsDropFrame(double fps)
{
    const qint64 base = std::lround(fps);
    return isNtscRate(fps) && (base == 30 || base == 60);
}

// A timecode as an editor reads it. A drop-frame count skips the first numbers of every minute
// but each tenth, so the label keeps pace with the clock.
struct Timecode
{
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
    qint64 frames = 0;

    static Timecode ofFrame(qint64 frame, double fps, bool dropFrame)
    {
        const qint64 base = std::max<qint64>(1, std::lround(fps));
        frame = std::max<qint64>(0, frame);
        if (dropFrame && countsDropFrame(fps)) {
            const qint64 dropped = base / 15;
            const qint64 perTenMinutes = base * 600 - dropped * 9;
            const qint64 perMinute = base * 60 - dropped;
            const qint64 tens = frame / perTenMinutes;
            const qint64 rest = frame % perTenMinutes;
            frame += dropped * 9 * tens + (rest > dropped ? dropped * ((rest - dropped) / perMinute) : 0);
        }
        return {frame / (base * 3600), frame / (base * 60) % 60, frame / base % 60, frame % base};
    }
    qint64 frame(double fps, bool dropFrame) const
    {
        const qint64 base = std::max<qint64>(1, std::lround(fps));
        const qint64 totalMinutes = hours * 60 + minutes;
        qint64 count = (totalMinutes * 60 + seconds) * base + std::min(frames, base - 1);
        if (dropFrame && countsDropFrame(fps))
            count -= base / 15 * (totalMinutes - totalMinutes / 10);
        return count;
    }
    // Hours wrap at a day, as a timecode does.
    QString text(bool dropFrame) const
    {
        return QString::asprintf("%02lld:%02lld:%02lld%c%02lld", hours % 24, minutes, seconds,
                                 dropFrame ? ';' : ':', frames);
    }
};

// Whether a medium's own timecode counts drop-frame at the export's rate: as the timeline says it
// does, else as the sequence counts.
bool mediumDropFrame(const TimelineSource &source, bool sequenceDropFrame, double fps)
{
    return countsDropFrame(fps) && source.dropFrame.value_or(sequenceDropFrame);
}

// A timecode as XMEML writes it: a drop-frame one with semicolons throughout ("10;00;00;00").
QString xmemlTimecodeText(qint64 frame, double fps, bool dropFrame)
{
    QString text = Timecode::ofFrame(frame, fps, dropFrame).text(dropFrame);
    if (dropFrame)
        text.replace(u':', u';');
    return text;
}

// Where an export's sequence starts: the uploaded sequence's first timecode, kept as the same
// label at the export's rate, and whether it counts drop-frame.
struct SequenceStart
{
    qint64 frame = 0; // at the export's rate
    bool dropFrame = false;

    SequenceStart(const Timeline &timeline, const Frames &frames)
        : dropFrame(timeline.dropFrame && countsDropFrame(frames.fps))
    {
        const bool sourceDrop = timeline.dropFrame && countsDropFrame(timeline.fps);
        Timecode label = Timecode::ofFrame(timeline.frames(timeline.origin), timeline.fps, sourceDrop);
        const qint64 from = std::max<qint64>(1, std::lround(timeline.fps));
        const qint64 to = std::max<qint64>(1, std::lround(frames.fps));
        if (from != to)
            label.frames = label.frames * to / from;
        frame = label.frame(frames.fps, dropFrame);
    }
    QString text(qint64 offset, double fps) const
    {
        return Timecode::ofFrame(frame + offset, fps, dropFrame).text(dropFrame);
    }
};

// The sequence's channel layout: mono when every medium it plays holds one channel.
QString audioLayout(const Timeline &timeline, const std::vector<qsizetype> &sources)
{
    bool any = false;
    for (const qsizetype index : sources) {
        const TimelineSource &source = timeline.sources[index];
        if (!source.hasAudio)
            continue;
        if (source.audioChannels != 1)
            return QStringLiteral("stereo");
        any = true;
    }
    return any ? QStringLiteral("mono") : QStringLiteral("stereo");
}

// A medium's length: as FCPXML declared it, else never past its end, in its own samples when it
// has sound, else in whole frames of the export.
QString mediaDuration(const Timeline &timeline, const TimelineSource &source, const Frames &frames)
{
    const Rational length = *source.duration;
    if (timeline.dialect == TimelineDialect::fcpxml || source.still)
        return length.text();
    if (source.hasAudio && source.audioRate > 0)
        return Rational::of(length.wholeCount(Rational::of(1, source.audioRate)), source.audioRate).text();
    return frames.time(frames.whole(length));
}

// One piece of the narrative: a stretch of one clip of the uploaded timeline, at its place.
struct Cut
{
    const ExportBeat *beat = nullptr;
    bool firstOfBeat = false;
    qsizetype source = -1;
    qint64 offset = 0; // frames on the narrative's sequence, from its first frame
    qint64 length = 0;
    qint64 in = 0;       // frames into the medium
    qint64 mixStart = 0; // frames into the mix
    double speed = 1;    // of the medium, as the uploaded timeline plays it
    // The channels of the medium the piece sounds, in order; none: the medium's sound as it is.
    QList<qint64> channels;
    // The picture the editor shows over the piece when it comes from another medium than its sound
    // (a camera over a recorder's sound): that medium and its frame at the piece's start.
    qsizetype picture = -1;
    qint64 pictureIn = 0;
    // A transition the editor plays into the piece: `fadeBefore` frames of it before the piece's
    // start, over the piece before it or over `lead` frames of nothing, and `fadeAfter` frames of
    // the piece; the media on either side run on under it.
    const TimelineTransition *transitionIn = nullptr;
    qint64 lead = 0;
    qint64 fadeBefore = 0;
    qint64 fadeAfter = 0;
    // One out of the piece into nothing: `tailBefore` frames of the piece, then `tail` of nothing.
    const TimelineTransition *transitionOut = nullptr;
    qint64 tailBefore = 0;
    qint64 tail = 0;

    qint64 end() const { return offset + length + tail; }

    // Frames of the medium the piece takes.
    qint64 sourceLength() const
    {
        return speed == 1 ? length : std::max<qint64>(1, std::llround(double(length) * speed));
    }
};

// What of the mix a beat plays, in frames: its words, and around them the head and tail that the
// neighbouring beats leave it.
struct BeatRange
{
    qint64 wordsFrom = 0;
    qint64 wordsTo = 0;
    qint64 from = 0;
    qint64 to = 0;
};

// The stretches of speech, in frames of the mix, that no beat quotes: the segments less every
// beat's words. A stretch never holds a frame of a beat's words, so one that starts before a beat's
// words also ends before them.
std::vector<std::pair<qint64, qint64>> unquotedSpeech(const NarrativeRequest &request, const Frames &frames,
                                                      const std::vector<BeatRange> &ranges)
{
    std::vector<std::pair<qint64, qint64>> quoted;
    for (const BeatRange &range : ranges) {
        if (range.wordsTo > range.wordsFrom)
            quoted.emplace_back(range.wordsFrom, range.wordsTo);
    }
    std::ranges::sort(quoted);
    std::vector<std::pair<qint64, qint64>> merged;
    for (const auto &span : quoted) {
        if (!merged.empty() && span.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    std::vector<std::pair<qint64, qint64>> left;
    for (const auto &[start, end] : request.speech) {
        qint64 from = frames.count(start);
        const qint64 to = frames.count(end);
        // The quoted spans that reach into the segment, in order.
        auto at = std::ranges::upper_bound(merged, from, {}, [](const auto &span) { return span.second; });
        for (; from < to && at != merged.end() && at->first < to; ++at) {
            if (at->first > from)
                left.emplace_back(from, at->first);
            from = std::max(from, at->second);
        }
        if (from < to)
            left.emplace_back(from, to);
    }
    return left;
}

// Buffers never make a frame of the mix play twice: where two beats' buffers would overlap, the
// two meet halfway between their words; words that overlap keep no buffer between them.
std::vector<BeatRange> beatRanges(const Timeline &timeline, const NarrativeRequest &request,
                                  const Frames &frames)
{
    std::vector<BeatRange> ranges;
    const Rational buffer = Rational::nearest(request.buffer, Rational::of(1, 1000));
    for (const ExportBeat &beat : request.beats) {
        BeatRange range;
        range.wordsFrom = std::max<qint64>(0, frames.count(beat.start));
        range.wordsTo = std::max(range.wordsFrom, frames.count(beat.end));
        const qint64 last = std::max(frames.count(timeline.duration), range.wordsTo);
        // Times first, then frames: a buffer that is no whole number of frames does not grow.
        range.from = std::min(range.wordsFrom, std::max<qint64>(0, frames.count(beat.start - buffer)));
        range.to = std::max(range.wordsTo, std::min(last, frames.count(beat.end + buffer)));
        ranges.push_back(range);
    }
    // Nor do they bring in words nobody chose: a head starts after the unquoted speech before the
    // beat's words, a tail ends where the next unquoted speech begins.
    const auto unquoted = unquotedSpeech(request, frames, ranges);
    std::vector<qint64> ends;
    std::vector<qint64> starts;
    for (const auto &[from, to] : unquoted) {
        starts.push_back(from);
        ends.push_back(to);
    }
    std::ranges::sort(starts);
    std::ranges::sort(ends);
    for (BeatRange &range : ranges) {
        if (auto end = std::ranges::upper_bound(ends, range.wordsFrom);
            end != ends.begin() && *--end > range.from)
            range.from = *end;
        if (auto start = std::ranges::lower_bound(starts, range.wordsTo);
            start != starts.end() && *start < range.to)
            range.to = *start;
    }
    // A head only ever shrinks from here on, so no range reaches further before its words than
    // the longest head now: a range whose words start that far past another's end cannot meet it,
    // nor can any after it in the order of words.
    qint64 longestHead = 0;
    for (const BeatRange &range : ranges)
        longestHead = std::max(longestHead, range.wordsFrom - range.from);
    std::vector<std::size_t> order(ranges.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, {}, [&](std::size_t k) { return ranges[k].wordsFrom; });
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            BeatRange &early = ranges[order[i]];
            BeatRange &late = ranges[order[j]];
            if (late.wordsFrom - longestHead >= early.to)
                break;
            if (early.to <= late.from || late.to <= early.from)
                continue;
            if (early.wordsTo <= late.wordsFrom) {
                const qint64 meet = (early.wordsTo + late.wordsFrom) / 2;
                early.to = std::min(early.to, meet);
                late.from = std::max(late.from, meet);
            } else {
                early.to = std::min(early.to, std::max(early.wordsTo, late.from));
                late.from = std::max(late.from, std::min(late.wordsFrom, early.to));
            }
        }
    }
    return ranges;
}

// A piece at a beat's edge shorter than this is a sliver of another clip, and is left out.
qint64 sliverFrames(const Frames &frames)
{
    return std::max<qint64>(3, qint64(std::ceil(frames.fps / 4)));
}

// The mixed clips of each medium, by track.
using MixedBySource = QHash<qsizetype, Lanes<Rational>>;

MixedBySource mixedBySource(const Timeline &timeline, const std::vector<qsizetype> &mixed)
{
    MixedBySource bySource;
    for (const qsizetype k : mixed) {
        const TimelineClip &clip = timeline.clips[k];
        bySource[clip.source].add(clip.trackIndex, clip.start, clip.end, k);
    }
    for (Lanes<Rational> &lanes : bySource)
        lanes.finish();
    return bySource;
}

constexpr qint64 firstLane = std::numeric_limits<qint64>::min();
constexpr qint64 lastLane = std::numeric_limits<qint64>::max();

// The channels of its medium a stretch sounds, in order: those of the clips that play the same
// point of the medium over it, each sounding one channel (a stereo file laid out as two tracks);
// none when one of them sounds the medium as it is.
QList<qint64> channelsHeard(const Timeline &timeline, const MixedBySource &bySource,
                            const SourceStretch &stretch)
{
    const auto lanes = bySource.constFind(timeline.clips[stretch.clip].source);
    if (lanes == bySource.cend())
        return {};
    QList<qint64> channels;
    bool whole = false;
    lanes->each(firstLane, lastLane, stretch.mixStart, stretch.mixEnd, false, [&](qint64, qsizetype k) {
        const TimelineClip &clip = timeline.clips[k];
        if (std::abs(
                (clip.sourceIn + playedLength(stretch.mixStart - clip.start, clip.speed) - stretch.sourceIn)
                    .seconds()) > 1e-3)
            return;
        if (!clip.sourceTrack)
            whole = true;
        else if (!channels.contains(*clip.sourceTrack))
            channels.append(*clip.sourceTrack);
    });
    if (whole)
        return {};
    std::ranges::sort(channels);
    return channels;
}

// The picture clips that can show over a sound, at their speed of one, in frames by track.
struct Pictures
{
    const Timeline &timeline;
    Rational frame;
    Lanes<qint64> tracks;

    Pictures(const Timeline &of, const Frames &frames) : timeline(of), frame(frames.frame)
    {
        for (qsizetype k = 0; k < timeline.clips.size(); ++k) {
            const TimelineClip &clip = timeline.clips[k];
            if (clip.trackType == u"video" && clip.source >= 0 && timeline.sources[clip.source].hasVideo &&
                clip.speed == 1)
                tracks.add(clip.trackIndex, frames.count(clip.start), frames.count(clip.end), k);
        }
        tracks.finish();
    }
};

// One stretch of frames of the mix and the picture clip the editor shows over it, if any.
struct PictureSpan
{
    qint64 from = 0;
    qint64 length = 0;
    const TimelineClip *shown = nullptr;
};

// The pictures of other media than the sound's that the editor shows over [from, from + length)
// frames of the mix, in time order and covering it whole: at each frame the picture clip on the
// lowest track, the first there; none where a gap shows nothing, and one span with none when the
// sound's medium has a picture of its own.
std::vector<PictureSpan> picturesOver(const Pictures &pictures, qsizetype sound, qint64 from, qint64 length)
{
    const qint64 to = from + length;
    std::vector<std::pair<qint64, qsizetype>> over; // track, clip
    if (!pictures.timeline.sources[sound].hasVideo)
        pictures.tracks.each(firstLane, lastLane, to, from, true,
                             [&](qint64 track, qsizetype k) { over.emplace_back(track, k); });
    if (over.empty())
        return {{from, length, nullptr}};
    std::ranges::sort(over);
    const Rational &frame = pictures.frame;
    const auto startOf = [&](qsizetype k) { return pictures.timeline.clips[k].start.count(frame); };
    const auto endOf = [&](qsizetype k) { return pictures.timeline.clips[k].end.count(frame); };
    std::vector<qint64> edges{from, to};
    for (const auto &[track, k] : over)
        for (const qint64 edge : {startOf(k), endOf(k)})
            if (edge > from && edge < to)
                edges.push_back(edge);
    std::ranges::sort(edges);
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<PictureSpan> spans;
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        const TimelineClip *shown = nullptr;
        for (const auto &[track, k] : over)
            if (startOf(k) <= edges[e] && endOf(k) >= edges[e + 1]) {
                shown = &pictures.timeline.clips[k];
                break;
            }
        if (!spans.empty() && spans.back().shown == shown)
            spans.back().length += edges[e + 1] - edges[e];
        else
            spans.push_back({edges[e], edges[e + 1] - edges[e], shown});
    }
    return spans;
}

// A piece cut where the picture over it changes, each part with the picture it shows.
void splitByPicture(const Pictures &pictures, const Frames &frames, const Cut &piece, std::vector<Cut> &out)
{
    for (const PictureSpan &span : picturesOver(pictures, piece.source, piece.mixStart, piece.length)) {
        Cut part = piece;
        const qint64 into = span.from - piece.mixStart;
        part.firstOfBeat = piece.firstOfBeat && into == 0;
        part.mixStart = span.from;
        part.length = span.length;
        part.in = piece.in + (piece.speed == 1 ? into : std::llround(double(into) * piece.speed));
        if (span.shown) {
            part.picture = span.shown->source;
            part.pictureIn = frames.count(span.shown->sourceIn) + span.from - frames.count(span.shown->start);
        }
        out.push_back(std::move(part));
    }
}

// Frames of a piece's medium left after the piece, as far as the medium is known to reach.
qint64 framesAfter(const Timeline &timeline, const Frames &frames, const Cut &piece, qint64 wanted)
{
    const TimelineSource &source = timeline.sources[piece.source];
    return source.duration ? std::min(wanted, frames.whole(*source.duration) - piece.in - piece.length)
                           : wanted;
}

// The transitions the editor plays inside a beat's pieces, each where the piece's medium is what
// its storyline's item plays: between two pieces, the media run on under it as far as they reach
// and the beat allows; from or to nothing heard, the stretch it fades from or to comes along.
void throughTransitions(const Timeline &timeline, const Frames &frames, const BeatRange &range,
                        std::vector<Cut> &pieces)
{
    const auto &transitions = timeline.transitions;
    if (transitions.isEmpty())
        return;
    const auto plain = [&](const Cut &piece) { return piece.speed == 1 && piece.picture < 0; };
    const auto keyOf = [&](const Cut &piece) { return timeline.sources[piece.source].key; };
    // Each transition with its sound whose edit point is that frame, until visit says it is the one.
    const auto eachAt = [&](qint64 edit, auto &&visit) {
        auto at = std::ranges::lower_bound(transitions, edit, {},
                                           [&](const TimelineTransition &t) { return frames.count(t.edit); });
        for (; at != transitions.end() && frames.count(at->edit) == edit; ++at)
            if (at->audio && visit(*at))
                return;
    };
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        Cut &piece = pieces[k];
        if (!plain(piece))
            continue;
        const qint64 start = piece.mixStart;
        const qint64 end = piece.mixStart + piece.length;
        Cut *before = k > 0 ? &pieces[k - 1] : nullptr;
        const bool adjacent = before && before->mixStart + before->length == start;
        // Nothing before the piece that the beat holds and the piece before does not fade into.
        const qint64 earliest = before ? before->mixStart + before->length + before->tail : range.from;
        const qint64 latest = k + 1 < pieces.size() ? pieces[k + 1].mixStart : range.to;
        eachAt(start, [&](const TimelineTransition &t) {
            if (!t.after.contains(keyOf(piece)))
                return false;
            const qint64 reach = std::min(frames.count(t.end) - start, piece.length);
            qint64 back = std::min(start - frames.count(t.start), piece.in);
            if (adjacent) {
                // Between two pieces of the storyline: the one before runs on under it.
                if (!plain(*before) || !t.before.contains(keyOf(*before)))
                    return false;
                const qint64 on = framesAfter(timeline, frames, *before, reach);
                // Never over the transition into the piece before.
                back = std::min(back, before->length - before->fadeAfter);
                if (back + on < 1)
                    return false;
                piece.fadeBefore = back;
                piece.fadeAfter = on;
            } else {
                // From nothing heard (a gap, a picture without sound, what the beat leaves out): the
                // stretch of it that the beat holds before the piece.
                back = std::min(back, start - earliest);
                if (back < 1 || reach < 1)
                    return false;
                piece.lead = back;
                piece.fadeBefore = back;
                piece.fadeAfter = reach;
            }
            piece.transitionIn = &t;
            return true;
        });
        if (latest == end && k + 1 < pieces.size())
            continue; // into the next piece, if at all, as that piece's transition
        eachAt(end, [&](const TimelineTransition &t) {
            if (!t.before.contains(keyOf(piece)))
                return false;
            const qint64 on =
                framesAfter(timeline, frames, piece, std::min(frames.count(t.end) - end, latest - end));
            const qint64 back = std::min(end - frames.count(t.start), piece.length - piece.fadeAfter);
            if (on < 1 || back < 0)
                return false;
            piece.transitionOut = &t;
            piece.tailBefore = back;
            piece.tail = on;
            return true;
        });
    }
}

std::vector<Cut> cutsOf(const Timeline &timeline, const NarrativeRequest &request, const Frames &frames)
{
    const std::vector<qsizetype> mixed = mixedClips(timeline);
    const MixedClips clips(timeline, mixed);
    const MixedBySource bySource = mixedBySource(timeline, mixed);
    const Pictures pictures(timeline, frames);
    const std::vector<BeatRange> ranges = beatRanges(timeline, request, frames);
    std::vector<Cut> cuts;
    qint64 offset = 0;
    for (qsizetype b = 0; b < request.beats.size(); ++b) {
        const ExportBeat &beat = request.beats[b];
        const BeatRange &range = ranges[std::size_t(b)];
        std::vector<Cut> pieces;
        for (const SourceStretch &stretch :
             clips.stretchesOf(frames.frame.times(range.from), frames.frame.times(range.to))) {
            const TimelineClip &clip = timeline.clips[stretch.clip];
            const qint64 start = frames.count(stretch.mixStart);
            qint64 length = frames.count(stretch.mixEnd) - start;
            // Counted from the clip's own frames, so that neighbouring pieces of one clip stay exact.
            const qint64 into = start - frames.count(clip.start);
            const qint64 in = frames.count(clip.sourceIn) +
                              (stretch.speed == 1 ? into : std::llround(double(into) * stretch.speed));
            // A piece stops at the medium's last whole frame rather than asking for one past it.
            const TimelineSource &source = timeline.sources[clip.source];
            if (source.duration) {
                const qint64 left = frames.whole(*source.duration) - in;
                length = std::min(
                    length, stretch.speed == 1 ? left : qint64(std::floor(double(left) / stretch.speed)));
            }
            if (length < 1 || in < 0)
                continue;
            pieces.push_back(Cut{&beat, false, clip.source, 0, length, in, start, stretch.speed,
                                 channelsHeard(timeline, bySource, stretch)});
        }
        // A sliver goes unless it holds most of the beat's words.
        const qint64 sliver = sliverFrames(frames);
        const auto isSliver = [&](const Cut &piece) {
            const qint64 words = std::min(piece.mixStart + piece.length, range.wordsTo) -
                                 std::max(piece.mixStart, range.wordsFrom);
            return piece.length < sliver && 2 * words <= range.wordsTo - range.wordsFrom;
        };
        while (pieces.size() > 1 && isSliver(pieces.back()))
            pieces.pop_back();
        while (pieces.size() > 1 && isSliver(pieces.front()))
            pieces.erase(pieces.begin());
        // Then each goes where the picture over it changes (a camera, a gap, a still), and the
        // transitions the editor plays are laid between the parts.
        std::vector<Cut> parts;
        for (Cut &piece : pieces) {
            piece.firstOfBeat = &piece == &pieces.front();
            splitByPicture(pictures, frames, piece, parts);
        }
        throughTransitions(timeline, frames, range, parts);
        for (Cut &part : parts) {
            offset += part.lead;
            part.offset = offset;
            offset += part.length + part.tail;
            cuts.push_back(std::move(part));
        }
    }
    return cuts;
}

// A piece played faster or slower than its medium keeps the uploaded timeline's speed: the clip's
// own time runs from its start, the medium's from the same point at that speed.
void writeTimeMap(QXmlStreamWriter &xml, const Cut &cut, const Rational &start, const Frames &frames)
{
    if (cut.speed == 1)
        return;
    xml.writeStartElement(QStringLiteral("timeMap"));
    for (const auto &[time, value] :
         {std::pair{start, start}, std::pair{start + frames.frame.times(cut.length),
                                             start + frames.frame.times(cut.sourceLength())}}) {
        xml.writeEmptyElement(QStringLiteral("timept"));
        xml.writeAttribute(QStringLiteral("time"), time.text());
        xml.writeAttribute(QStringLiteral("value"), value.text());
        xml.writeAttribute(QStringLiteral("interp"), QStringLiteral("linear"));
    }
    xml.writeEndElement();
}

// The same in XMEML: a time remap effect at the speed in percent; in and out are the medium's frames.
void writeSpeedEffect(QXmlStreamWriter &xml, const Cut &cut)
{
    if (cut.speed == 1)
        return;
    const auto parameter = [&](const QString &id, const QString &value) {
        xml.writeStartElement(QStringLiteral("parameter"));
        xml.writeAttribute(QStringLiteral("authoringApp"), QStringLiteral("PremierePro"));
        xml.writeTextElement(QStringLiteral("parameterid"), id);
        xml.writeTextElement(QStringLiteral("name"), id);
        xml.writeTextElement(QStringLiteral("value"), value);
        xml.writeEndElement();
    };
    xml.writeStartElement(QStringLiteral("filter"));
    xml.writeStartElement(QStringLiteral("effect"));
    xml.writeTextElement(QStringLiteral("name"), QStringLiteral("Time Remap"));
    xml.writeTextElement(QStringLiteral("effectid"), QStringLiteral("timeremap"));
    xml.writeTextElement(QStringLiteral("effectcategory"), QStringLiteral("motion"));
    xml.writeTextElement(QStringLiteral("effecttype"), QStringLiteral("motion"));
    xml.writeTextElement(QStringLiteral("mediatype"), QStringLiteral("video"));
    parameter(QStringLiteral("variablespeed"), QStringLiteral("0"));
    parameter(QStringLiteral("speed"),
              QString::number(100.0 * double(cut.sourceLength()) / double(cut.length), 'g', 10));
    parameter(QStringLiteral("reverse"), QStringLiteral("FALSE"));
    parameter(QStringLiteral("frameblending"), QStringLiteral("FALSE"));
    xml.writeEndElement(); // effect
    xml.writeEndElement(); // filter
}

QString markerText(const ExportBeat &beat)
{
    QString text = beat.text.simplified();
    if (!beat.speaker.isEmpty())
        text = beat.speaker + QStringLiteral(": ") + text;
    return text.left(1000);
}

void writeRate(QXmlStreamWriter &xml, double fps)
{
    xml.writeStartElement(QStringLiteral("rate"));
    xml.writeTextElement(QStringLiteral("timebase"), QString::number(std::lround(fps)));
    xml.writeTextElement(QStringLiteral("ntsc"),
                         isNtscRate(fps) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    xml.writeEndElement();
}

void startFcpxml(QXmlStreamWriter &xml)
{
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE fcpxml>"));
    xml.writeStartElement(QStringLiteral("fcpxml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.11"));
}

void writeFormat(QXmlStreamWriter &xml, const QString &id, const QString &name, const QString &frameDuration,
                 int width, int height)
{
    xml.writeEmptyElement(QStringLiteral("format"));
    xml.writeAttribute(QStringLiteral("id"), id);
    if (!name.isEmpty())
        xml.writeAttribute(QStringLiteral("name"), name);
    if (!frameDuration.isEmpty())
        xml.writeAttribute(QStringLiteral("frameDuration"), frameDuration);
    xml.writeAttribute(QStringLiteral("width"), QString::number(width));
    xml.writeAttribute(QStringLiteral("height"), QString::number(height));
}

// The sequence's format: the uploaded one when its rate is the export's, else one of that rate.
void writeSequenceFormat(QXmlStreamWriter &xml, const Timeline &timeline, const Frames &frames)
{
    const bool same = std::abs(timeline.fps - frames.fps) < 0.001 && !timeline.frameDuration.isEmpty();
    writeFormat(xml, QStringLiteral("r1"), same ? timeline.formatName : QString(),
                same ? timeline.frameDuration : frames.frame.text(), timeline.width, timeline.height);
}

// A medium as an FCPXML asset, with a format of its own.
void writeAsset(QXmlStreamWriter &xml, const Timeline &timeline, qsizetype index, const QString &format,
                const QString &id, const Frames &frames)
{
    const TimelineSource &source = timeline.sources[index];
    // A still keeps a format without frames.
    writeFormat(xml, format, source.formatName,
                source.still                     ? QString()
                : source.frameDuration.isEmpty() ? frames.frame.text()
                                                 : source.frameDuration,
                source.width.value_or(timeline.width), source.height.value_or(timeline.height));
    xml.writeStartElement(QStringLiteral("asset"));
    xml.writeAttribute(QStringLiteral("id"), id);
    xml.writeAttribute(QStringLiteral("name"), source.name);
    if (!source.uid.isEmpty())
        xml.writeAttribute(QStringLiteral("uid"), source.uid);
    xml.writeAttribute(QStringLiteral("start"), source.start.text());
    if (source.duration)
        xml.writeAttribute(QStringLiteral("duration"), mediaDuration(timeline, source, frames));
    xml.writeAttribute(QStringLiteral("hasVideo"),
                       source.hasVideo ? QStringLiteral("1") : QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("format"), format);
    xml.writeAttribute(QStringLiteral("hasAudio"),
                       source.hasAudio ? QStringLiteral("1") : QStringLiteral("0"));
    if (source.hasVideo)
        xml.writeAttribute(QStringLiteral("videoSources"), QStringLiteral("1"));
    if (source.hasAudio) {
        xml.writeAttribute(QStringLiteral("audioSources"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("audioChannels"),
                           QString::number(std::max(1, source.audioChannels)));
        xml.writeAttribute(QStringLiteral("audioRate"),
                           QString::number(source.audioRate > 0 ? source.audioRate : 48000));
    }
    xml.writeEmptyElement(QStringLiteral("media-rep"));
    xml.writeAttribute(QStringLiteral("kind"), QStringLiteral("original-media"));
    xml.writeAttribute(QStringLiteral("src"), source.identity);
    xml.writeEndElement(); // asset
}

void openProject(QXmlStreamWriter &xml, const QString &title, qint64 durationFrames, const Frames &frames,
                 const SequenceStart &start, const QString &layout)
{
    xml.writeStartElement(QStringLiteral("library"));
    xml.writeStartElement(QStringLiteral("event"));
    xml.writeAttribute(QStringLiteral("name"), title);
    xml.writeStartElement(QStringLiteral("project"));
    xml.writeAttribute(QStringLiteral("name"), title);
    xml.writeStartElement(QStringLiteral("sequence"));
    xml.writeAttribute(QStringLiteral("format"), QStringLiteral("r1"));
    xml.writeAttribute(QStringLiteral("duration"), frames.time(durationFrames));
    xml.writeAttribute(QStringLiteral("tcStart"), frames.time(start.frame));
    xml.writeAttribute(QStringLiteral("tcFormat"),
                       start.dropFrame ? QStringLiteral("DF") : QStringLiteral("NDF"));
    xml.writeAttribute(QStringLiteral("audioLayout"), layout);
    xml.writeAttribute(QStringLiteral("audioRate"), QStringLiteral("48k"));
    xml.writeStartElement(QStringLiteral("spine"));
}

void closeProject(QXmlStreamWriter &xml)
{
    for (int k = 0; k < 5; ++k) // spine, sequence, project, event, library
        xml.writeEndElement();
    xml.writeEndElement(); // fcpxml
    xml.writeEndDocument();
}

} // namespace

std::vector<qsizetype> mixedClips(const Timeline &timeline)
{
    std::vector<qsizetype> audio;
    std::vector<qsizetype> video;
    for (qsizetype k = 0; k < timeline.clips.size(); ++k) {
        const TimelineClip &clip = timeline.clips[k];
        if (clip.source < 0)
            continue;
        (clip.trackType == u"audio" ? audio : video).push_back(k);
    }
    return audio.empty() ? video : audio;
}

MixedClips::MixedClips(const Timeline &timeline, const std::vector<qsizetype> &mixed)
    : m_timeline(timeline), m_mixed(mixed)
{
    for (std::size_t place = 0; place < m_mixed.size(); ++place) {
        const TimelineClip &clip = timeline.clips[m_mixed[place]];
        m_tracks.add(clip.trackIndex, clip.start, clip.end, qsizetype(place));
    }
    m_tracks.finish();
}

std::vector<SourceStretch> MixedClips::stretchesOf(const Rational &from, const Rational &to) const
{
    const Timeline &timeline = m_timeline;
    // The clip boundaries inside the span cut it into pieces; each piece plays its lowest clip,
    // the first of the mix among those on one track.
    std::vector<qsizetype> overlapping; // places in the mix's clips
    m_tracks.each(firstLane, lastLane, to, from, true,
                  [&](qint64, qsizetype place) { overlapping.push_back(place); });
    std::ranges::sort(overlapping);
    const auto clipAt = [&](qsizetype place) -> const TimelineClip & {
        return timeline.clips[m_mixed[std::size_t(place)]];
    };
    std::vector<Rational> cuts{from, to};
    for (const qsizetype place : overlapping) {
        const TimelineClip &clip = clipAt(place);
        for (const Rational &edge : {clip.start, clip.end}) {
            if (edge > from && edge < to)
                cuts.push_back(edge);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    // No clip edge lies inside a piece: a clip under its start is under all of it. The pieces are
    // swept in order with the clips under each, lowest first; an empty clip is under none.
    std::vector<qsizetype> byStart;
    for (const qsizetype place : overlapping) {
        if (clipAt(place).start < clipAt(place).end)
            byStart.push_back(place);
    }
    std::vector<qsizetype> byEnd = byStart;
    std::ranges::stable_sort(byStart, {}, [&](qsizetype place) { return clipAt(place).start; });
    std::ranges::stable_sort(byEnd, {}, [&](qsizetype place) { return clipAt(place).end; });
    std::set<std::pair<qint64, qsizetype>> under; // track, place
    std::size_t started = 0;
    std::size_t ended = 0;
    std::vector<SourceStretch> stretches;
    for (std::size_t piece = 0; piece + 1 < cuts.size(); ++piece) {
        const Rational &start = cuts[piece];
        const Rational &end = cuts[piece + 1];
        for (; started < byStart.size() && clipAt(byStart[started]).start <= start; ++started)
            under.emplace(clipAt(byStart[started]).trackIndex, byStart[started]);
        for (; ended < byEnd.size() && clipAt(byEnd[ended]).end <= start; ++ended)
            under.erase({clipAt(byEnd[ended]).trackIndex, byEnd[ended]});
        if (under.empty())
            continue;
        const qsizetype chosen = m_mixed[std::size_t(under.begin()->second)];
        const TimelineClip &clip = timeline.clips[chosen];
        if (!stretches.empty() && stretches.back().clip == chosen && stretches.back().mixEnd == start) {
            stretches.back().mixEnd = end;
            continue;
        }
        stretches.push_back(
            {chosen, start, end, clip.sourceIn + playedLength(start - clip.start, clip.speed), clip.speed});
    }
    return stretches;
}

QString frameDurationText(double fps)
{
    const qint64 base = std::lround(fps);
    if (isNtscRate(fps) && std::abs(fps - double(base) * 1000.0 / 1001.0) < 0.01)
        return QStringLiteral("1001/%1s").arg(base * 1000);
    if (std::abs(fps - double(base)) < 0.001)
        return QStringLiteral("1/%1s").arg(base);
    return QStringLiteral("%1/%2s").arg(1000).arg(std::llround(fps * 1000));
}

Rational exportFrame(double fps)
{
    return Rational::parse(frameDurationText(fps)).value_or(Rational{1, 25});
}

QByteArray narrativeFcpxml(const Timeline &timeline, const NarrativeRequest &request)
{
    const Frames frames(request.fps);
    const SequenceStart start(timeline, frames);
    const std::vector<Cut> cuts = cutsOf(timeline, request, frames);
    const ClipLevels levels(timeline);
    QHash<qsizetype, QString> assetIds;
    std::vector<qsizetype> played;
    QByteArray out;
    QXmlStreamWriter xml(&out);
    startFcpxml(xml);
    xml.writeStartElement(QStringLiteral("resources"));
    writeSequenceFormat(xml, timeline, frames);
    const auto describe = [&](qsizetype index) {
        if (index < 0 || assetIds.contains(index))
            return;
        const QString id = QStringLiteral("r%1").arg(3 + 2 * assetIds.size());
        writeAsset(xml, timeline, index, QStringLiteral("r%1").arg(2 + 2 * assetIds.size()), id, frames);
        assetIds.insert(index, id);
        played.push_back(index);
    };
    for (const Cut &cut : cuts) {
        describe(cut.picture);
        describe(cut.source);
    }
    // The effects of the transitions the pieces keep, each once.
    QHash<QString, QString> effectIds; // by uid
    const auto describeEffect = [&](const std::optional<TimelineEffect> &effect) {
        if (!effect || effectIds.contains(effect->uid))
            return;
        const QString id = QStringLiteral("r%1").arg(2 + 2 * assetIds.size() + effectIds.size());
        effectIds.insert(effect->uid, id);
        xml.writeEmptyElement(QStringLiteral("effect"));
        xml.writeAttribute(QStringLiteral("id"), id);
        if (!effect->name.isEmpty())
            xml.writeAttribute(QStringLiteral("name"), effect->name);
        xml.writeAttribute(QStringLiteral("uid"), effect->uid);
    };
    for (const Cut &cut : cuts) {
        for (const TimelineTransition *transition : {cut.transitionIn, cut.transitionOut}) {
            if (transition) {
                describeEffect(transition->video);
                describeEffect(transition->audio);
            }
        }
    }
    xml.writeEndElement(); // resources

    const qint64 total = cuts.empty() ? 0 : cuts.back().end();
    openProject(xml, request.title, total, frames, start, audioLayout(timeline, played));
    const auto timecodeFormat = [&](const TimelineSource &source) {
        return mediumDropFrame(source, start.dropFrame, frames.fps) ? QStringLiteral("DF")
                                                                    : QStringLiteral("NDF");
    };
    const auto writeGap = [&](qint64 at, qint64 length) {
        xml.writeEmptyElement(QStringLiteral("gap"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Gap"));
        xml.writeAttribute(QStringLiteral("offset"), frames.time(start.frame + at));
        xml.writeAttribute(QStringLiteral("duration"), frames.time(length));
    };
    const auto writeTransition = [&](const TimelineTransition &transition, qint64 at, qint64 length) {
        xml.writeStartElement(QStringLiteral("transition"));
        const std::optional<TimelineEffect> &named = transition.video ? transition.video : transition.audio;
        if (!named->name.isEmpty())
            xml.writeAttribute(QStringLiteral("name"), named->name);
        xml.writeAttribute(QStringLiteral("offset"), frames.time(start.frame + at));
        xml.writeAttribute(QStringLiteral("duration"), frames.time(length));
        for (const auto &[element, effect] : {std::pair{QStringLiteral("filter-video"), &transition.video},
                                              std::pair{QStringLiteral("filter-audio"), &transition.audio}}) {
            if (!*effect)
                continue;
            xml.writeEmptyElement(element);
            xml.writeAttribute(QStringLiteral("ref"), effectIds.value((*effect)->uid));
            if (!(*effect)->name.isEmpty())
                xml.writeAttribute(QStringLiteral("name"), (*effect)->name);
        }
        xml.writeEndElement();
    };
    for (const Cut &cut : cuts) {
        const TimelineSource &source = timeline.sources[cut.source];
        const Rational in = source.start + frames.frame.times(cut.in);
        if (cut.transitionIn) {
            if (cut.lead > 0)
                writeGap(cut.offset - cut.lead, cut.lead);
            writeTransition(*cut.transitionIn, cut.offset - cut.fadeBefore, cut.fadeBefore + cut.fadeAfter);
        }
        // A piece whose picture comes from another medium: that medium's picture on the spine and
        // the sound connected below it at its sync, as the editor synced them.
        const TimelineSource *picture = cut.picture >= 0 ? &timeline.sources[cut.picture] : nullptr;
        const Rational pictureIn = picture ? picture->start + frames.frame.times(cut.pictureIn) : Rational{};
        const Rational markedIn = picture ? pictureIn : in;
        if (picture) {
            xml.writeStartElement(QStringLiteral("asset-clip"));
            xml.writeAttribute(QStringLiteral("ref"), assetIds.value(cut.picture));
            xml.writeAttribute(QStringLiteral("offset"), frames.time(start.frame + cut.offset));
            xml.writeAttribute(QStringLiteral("name"), picture->name);
            xml.writeAttribute(QStringLiteral("start"), pictureIn.text());
            xml.writeAttribute(QStringLiteral("duration"), frames.time(cut.length));
            xml.writeAttribute(QStringLiteral("srcEnable"), QStringLiteral("video"));
            xml.writeAttribute(QStringLiteral("tcFormat"), timecodeFormat(*picture));
        }
        xml.writeStartElement(QStringLiteral("asset-clip"));
        xml.writeAttribute(QStringLiteral("ref"), assetIds.value(cut.source));
        if (picture)
            xml.writeAttribute(QStringLiteral("lane"), QStringLiteral("-1"));
        // The spine counts from the sequence's first timecode; a connected clip from its parent's
        // start.
        xml.writeAttribute(QStringLiteral("offset"),
                           picture ? pictureIn.text() : frames.time(start.frame + cut.offset));
        xml.writeAttribute(QStringLiteral("name"), source.name);
        xml.writeAttribute(QStringLiteral("start"), in.text());
        xml.writeAttribute(QStringLiteral("duration"), frames.time(cut.length));
        xml.writeAttribute(QStringLiteral("tcFormat"), timecodeFormat(source));
        writeTimeMap(xml, cut, in, frames);
        if (const auto level = levels.over(cut.source, frames.frame.times(cut.mixStart).seconds(),
                                           frames.frame.times(cut.mixStart + cut.length).seconds()))
            writeFcpxmlLevel(xml, *level, in, cut.speed != 1);
        const auto marker = [&] {
            if (!cut.firstOfBeat)
                return;
            xml.writeEmptyElement(QStringLiteral("marker"));
            xml.writeAttribute(QStringLiteral("start"), markedIn.text());
            xml.writeAttribute(QStringLiteral("duration"), frames.frame.text());
            xml.writeAttribute(QStringLiteral("value"), markerText(*cut.beat));
        };
        if (!picture)
            marker();
        // A piece that sounds some channels of its medium keeps the others switched off.
        if (!cut.channels.isEmpty() && source.audioChannels > 1 &&
            !std::ranges::all_of(std::views::iota(1, source.audioChannels + 1),
                                 [&](int channel) { return cut.channels.contains(channel); })) {
            for (int channel = 1; channel <= source.audioChannels; ++channel) {
                xml.writeEmptyElement(QStringLiteral("audio-channel-source"));
                xml.writeAttribute(QStringLiteral("srcCh"), QString::number(channel));
                // Each channel keeps the role the editor gave it (a guest's microphone its own).
                if (const QString role = source.channelRoles.value(channel); !role.isEmpty())
                    xml.writeAttribute(QStringLiteral("role"), role);
                if (!cut.channels.contains(channel))
                    xml.writeAttribute(QStringLiteral("active"), QStringLiteral("0"));
            }
        }
        xml.writeEndElement();
        if (picture) {
            marker();
            xml.writeEndElement(); // the picture's asset-clip
        }
        if (cut.transitionOut) {
            writeTransition(*cut.transitionOut, cut.offset + cut.length - cut.tailBefore,
                            cut.tailBefore + cut.tail);
            writeGap(cut.offset + cut.length, cut.tail);
        }
    }
    closeProject(xml);
    return out;
}

QByteArray narrativeXmeml(const Timeline &timeline, const NarrativeRequest &request, bool premiere)
{
    const Frames frames(request.fps);
    const SequenceStart start(timeline, frames);
    const std::vector<Cut> cuts = cutsOf(timeline, request, frames);
    const ClipLevels levels(timeline);
    const qint64 total = cuts.empty() ? 0 : cuts.back().end();
    // Picture only for the media that hold it: an interview of sound files gives no video track.
    // A piece's picture: its own medium's, or another medium's that the editor shows over it.
    const auto shows = [&](const Cut &cut) {
        return cut.picture >= 0 || timeline.sources[cut.source].hasVideo;
    };
    const bool picture = std::ranges::any_of(cuts, shows);
    QHash<qsizetype, int> fileNumbers;
    for (const Cut &cut : cuts) {
        for (const qsizetype index : {cut.picture, cut.source})
            if (index >= 0 && !fileNumbers.contains(index))
                fileNumbers.insert(index, int(fileNumbers.size()) + 1);
    }
    // Each channel a piece sounds is a clip item of its own, the first channel's on the first sound
    // track, the second's on the second and so on, as the editor lays a stereo file out.
    constexpr qint64 mostSoundTracks = 16;
    std::vector<QList<qint64>> heard;
    heard.reserve(cuts.size());
    qsizetype soundTracks = 1;
    for (const Cut &cut : cuts) {
        QList<qint64> channels = cut.channels;
        if (channels.isEmpty()) {
            const qint64 all =
                std::clamp<qint64>(timeline.sources[cut.source].audioChannels, 1, mostSoundTracks);
            for (qint64 channel = 1; channel <= all; ++channel)
                channels.append(channel);
        }
        soundTracks = std::max(soundTracks, channels.size());
        heard.push_back(std::move(channels));
    }
    // Where each piece's clip item of a sound track stands among that track's items, from 1.
    std::vector<std::vector<qint64>> placeOnTrack(std::size_t(soundTracks), std::vector<qint64>(cuts.size()));
    for (std::size_t track = 0; track < placeOnTrack.size(); ++track) {
        qint64 place = 0;
        for (std::size_t k = 0; k < cuts.size(); ++k)
            placeOnTrack[track][k] = heard[k].size() > qsizetype(track) ? ++place : 0;
    }
    const auto soundItemID = [](std::size_t k, std::size_t track) {
        return track == 0 ? QStringLiteral("clipitem-a%1").arg(k + 1)
                          : QStringLiteral("clipitem-a%1-%2").arg(k + 1).arg(track + 1);
    };

    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE xmeml>"));
    xml.writeStartElement(QStringLiteral("xmeml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("4"));
    xml.writeStartElement(QStringLiteral("sequence"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("sequence-1"));
    xml.writeTextElement(QStringLiteral("name"), request.title);
    xml.writeTextElement(QStringLiteral("duration"), QString::number(total));
    writeRate(xml, frames.fps);
    xml.writeStartElement(QStringLiteral("media"));

    QHash<qsizetype, bool> described;
    const auto writeFile = [&](qsizetype sourceIndex) {
        const TimelineSource &source = timeline.sources[sourceIndex];
        xml.writeStartElement(QStringLiteral("file"));
        xml.writeAttribute(QStringLiteral("id"),
                           QStringLiteral("file-%1").arg(fileNumbers.value(sourceIndex)));
        if (!described.value(sourceIndex)) {
            described.insert(sourceIndex, true);
            xml.writeTextElement(QStringLiteral("name"), source.name);
            xml.writeTextElement(QStringLiteral("pathurl"), source.identity);
            writeRate(xml, frames.fps);
            if (source.duration)
                xml.writeTextElement(QStringLiteral("duration"),
                                     QString::number(frames.count(*source.duration)));
            // The medium's own timecode, so that a relink or a conform finds the same frames.
            if (source.start > Rational{} || source.timecodeFrame) {
                const bool drop = mediumDropFrame(source, start.dropFrame, frames.fps);
                const qint64 first = frames.count(source.start);
                xml.writeStartElement(QStringLiteral("timecode"));
                writeRate(xml, frames.fps);
                xml.writeTextElement(QStringLiteral("string"), xmemlTimecodeText(first, frames.fps, drop));
                xml.writeTextElement(QStringLiteral("frame"), QString::number(first));
                xml.writeTextElement(QStringLiteral("displayformat"),
                                     drop ? QStringLiteral("DF") : QStringLiteral("NDF"));
                xml.writeEndElement();
            }
            xml.writeStartElement(QStringLiteral("media"));
            if (source.hasVideo) {
                xml.writeStartElement(QStringLiteral("video"));
                xml.writeStartElement(QStringLiteral("samplecharacteristics"));
                writeRate(xml, frames.fps);
                xml.writeTextElement(QStringLiteral("width"),
                                     QString::number(source.width.value_or(timeline.width)));
                xml.writeTextElement(QStringLiteral("height"),
                                     QString::number(source.height.value_or(timeline.height)));
                xml.writeEndElement();
                xml.writeEndElement();
            }
            // A picture without sound (a still, a camera recorded silent) has no sound to link.
            if (source.hasAudio || !source.hasVideo) {
                xml.writeStartElement(QStringLiteral("audio"));
                xml.writeStartElement(QStringLiteral("samplecharacteristics"));
                xml.writeTextElement(QStringLiteral("depth"),
                                     QString::number(source.audioDepth > 0 ? source.audioDepth : 16));
                xml.writeTextElement(QStringLiteral("samplerate"),
                                     QString::number(source.audioRate > 0 ? source.audioRate : 48000));
                xml.writeEndElement();
                xml.writeTextElement(QStringLiteral("channelcount"),
                                     QString::number(std::max(1, source.audioChannels)));
                xml.writeEndElement(); // audio
            }
            xml.writeEndElement(); // media
        }
        xml.writeEndElement(); // file
    };
    // Whether a piece stands on a track: its picture (video) or one of its channels' sound.
    const auto onTrack = [&](std::size_t k, bool video, std::size_t track) {
        return video ? shows(cuts[k]) : heard[k].size() > qsizetype(track);
    };
    // Whether the transition into a piece plays on a track: one of the track's kind, between two
    // items of it or from nothing.
    const auto fadesIn = [&](std::size_t k, bool video, std::size_t track) {
        const Cut &cut = cuts[k];
        return cut.transitionIn && (video ? cut.transitionIn->video : cut.transitionIn->audio) &&
               onTrack(k, video, track) && (cut.lead > 0 || (k > 0 && onTrack(k - 1, video, track)));
    };
    const auto fadesOut = [&](std::size_t k, bool video, std::size_t track) {
        const Cut &cut = cuts[k];
        return cut.transitionOut && (video ? cut.transitionOut->video : cut.transitionOut->audio) &&
               onTrack(k, video, track);
    };
    // What of its medium an item plays on past its end under the transition after it.
    const auto runsOn = [&](std::size_t k, bool video, std::size_t track) -> qint64 {
        if (k + 1 < cuts.size() && cuts[k + 1].lead == 0 && fadesIn(k + 1, video, track))
            return cuts[k + 1].fadeAfter;
        return fadesOut(k, video, track) ? cuts[k].tail : 0;
    };
    const auto writeTransitionItem = [&](bool video, qint64 from, qint64 to, const QString &alignment) {
        xml.writeStartElement(QStringLiteral("transitionitem"));
        xml.writeTextElement(QStringLiteral("start"), QString::number(from));
        xml.writeTextElement(QStringLiteral("end"), QString::number(to));
        xml.writeTextElement(QStringLiteral("alignment"), alignment);
        writeRate(xml, frames.fps);
        xml.writeStartElement(QStringLiteral("effect"));
        xml.writeTextElement(QStringLiteral("name"),
                             video ? QStringLiteral("Cross Dissolve") : QStringLiteral("Cross Fade (0dB)"));
        xml.writeTextElement(QStringLiteral("effectid"), video ? QStringLiteral("Cross Dissolve")
                                                               : QStringLiteral("KGAudioTransCrossFade0dB"));
        xml.writeTextElement(QStringLiteral("effectcategory"), QStringLiteral("Dissolve"));
        xml.writeTextElement(QStringLiteral("effecttype"), QStringLiteral("transition"));
        xml.writeTextElement(QStringLiteral("mediatype"),
                             video ? QStringLiteral("video") : QStringLiteral("audio"));
        xml.writeEndElement(); // effect
        xml.writeEndElement(); // transitionitem
    };
    // A piece's clip item: its picture, or the sound of one of its channels (track counted from 0).
    // Beside a transition its start or end is -1, and its media run on under the transition.
    const auto writeItem = [&](std::size_t k, bool video, std::size_t track) {
        const Cut &cut = cuts[k];
        const bool apart = video && cut.picture >= 0;
        const qsizetype medium = apart ? cut.picture : cut.source;
        const TimelineSource &source = timeline.sources[medium];
        const qint64 back = fadesIn(k, video, track) ? cut.fadeBefore : 0;
        const qint64 on = runsOn(k, video, track);
        const qint64 first = apart ? cut.pictureIn : cut.in;
        const qint64 in = first - back;
        const qint64 out = (apart ? cut.pictureIn + cut.length : cut.in + cut.sourceLength()) + on;
        xml.writeStartElement(QStringLiteral("clipitem"));
        xml.writeAttribute(QStringLiteral("id"),
                           video ? QStringLiteral("clipitem-v%1").arg(k + 1) : soundItemID(k, track));
        // Picture and sound of two media that the editor synced are one merged master clip.
        xml.writeTextElement(QStringLiteral("masterclipid"),
                             cut.picture >= 0
                                 ? QStringLiteral("masterclip-%1-%2")
                                       .arg(fileNumbers.value(cut.picture))
                                       .arg(fileNumbers.value(cut.source))
                                 : QStringLiteral("masterclip-%1").arg(fileNumbers.value(medium)));
        xml.writeTextElement(QStringLiteral("name"), source.name);
        xml.writeTextElement(QStringLiteral("enabled"), QStringLiteral("TRUE"));
        // A still lasts as long as its clip item uses it.
        xml.writeTextElement(
            QStringLiteral("duration"),
            QString::number(source.duration && !source.still ? frames.count(*source.duration) : out));
        writeRate(xml, frames.fps);
        xml.writeTextElement(QStringLiteral("start"),
                             back > 0 ? QStringLiteral("-1") : QString::number(cut.offset));
        xml.writeTextElement(QStringLiteral("end"),
                             on > 0 ? QStringLiteral("-1") : QString::number(cut.offset + cut.length));
        xml.writeTextElement(QStringLiteral("in"), QString::number(in));
        xml.writeTextElement(QStringLiteral("out"), QString::number(out));
        if (source.still)
            xml.writeTextElement(QStringLiteral("stillframe"), QStringLiteral("TRUE"));
        writeFile(medium);
        if (video && premiere) {
            for (std::size_t sound = 0; sound < std::size_t(heard[k].size()); ++sound) {
                xml.writeStartElement(QStringLiteral("link"));
                xml.writeAttribute(QStringLiteral("linkclipref"), soundItemID(k, sound));
                xml.writeTextElement(QStringLiteral("mediatype"), QStringLiteral("audio"));
                xml.writeTextElement(QStringLiteral("trackindex"), QString::number(sound + 1));
                xml.writeTextElement(QStringLiteral("clipindex"), QString::number(placeOnTrack[sound][k]));
                xml.writeTextElement(QStringLiteral("groupindex"), QStringLiteral("1"));
                xml.writeEndElement();
            }
        }
        if (!video) {
            xml.writeStartElement(QStringLiteral("sourcetrack"));
            xml.writeTextElement(QStringLiteral("mediatype"), QStringLiteral("audio"));
            xml.writeTextElement(QStringLiteral("trackindex"), QString::number(heard[k][qsizetype(track)]));
            xml.writeEndElement();
        }
        if (!apart)
            writeSpeedEffect(xml, cut);
        if (!video)
            if (const auto level = levels.over(cut.source, frames.frame.times(cut.mixStart).seconds(),
                                               frames.frame.times(cut.mixStart + cut.length).seconds()))
                writeXmemlLevel(xml, *level, cut.in, frames.frame.seconds(), cut.speed != 1);
        // A beat's marker once, on its picture and on its first channel's sound.
        if (cut.firstOfBeat && track == 0) {
            xml.writeStartElement(QStringLiteral("marker"));
            xml.writeTextElement(QStringLiteral("name"),
                                 QStringLiteral("Beat %1").arg(cut.beat->position + 1));
            xml.writeTextElement(QStringLiteral("comment"), markerText(*cut.beat));
            xml.writeTextElement(QStringLiteral("in"), QString::number(first));
            xml.writeTextElement(QStringLiteral("out"), QStringLiteral("-1"));
            xml.writeEndElement();
        }
        xml.writeEndElement(); // clipitem
    };

    for (const bool video : {true, false}) {
        if (video && !picture)
            continue;
        xml.writeStartElement(video ? QStringLiteral("video") : QStringLiteral("audio"));
        if (video) {
            xml.writeStartElement(QStringLiteral("format"));
            xml.writeStartElement(QStringLiteral("samplecharacteristics"));
            writeRate(xml, frames.fps);
            xml.writeTextElement(QStringLiteral("width"), QString::number(timeline.width));
            xml.writeTextElement(QStringLiteral("height"), QString::number(timeline.height));
            xml.writeEndElement();
            xml.writeEndElement();
        }
        for (std::size_t track = 0; track < (video ? 1 : std::size_t(soundTracks)); ++track) {
            xml.writeStartElement(QStringLiteral("track"));
            for (std::size_t k = 0; k < cuts.size(); ++k) {
                if (!onTrack(k, video, track))
                    continue;
                const Cut &cut = cuts[k];
                if (fadesIn(k, video, track))
                    writeTransitionItem(video, cut.offset - cut.fadeBefore, cut.offset + cut.fadeAfter,
                                        cut.lead > 0 ? QStringLiteral("start-black")
                                                     : QStringLiteral("center"));
                writeItem(k, video, track);
                if (fadesOut(k, video, track))
                    writeTransitionItem(video, cut.offset + cut.length - cut.tailBefore,
                                        cut.offset + cut.length + cut.tail, QStringLiteral("end-black"));
            }
            xml.writeEndElement(); // track
        }
        xml.writeEndElement(); // video or audio
    }
    xml.writeEndElement(); // media
    xml.writeStartElement(QStringLiteral("timecode"));
    writeRate(xml, frames.fps);
    xml.writeTextElement(QStringLiteral("string"),
                         xmemlTimecodeText(start.frame, frames.fps, start.dropFrame));
    xml.writeTextElement(QStringLiteral("frame"), QString::number(start.frame));
    xml.writeTextElement(QStringLiteral("displayformat"),
                         start.dropFrame ? QStringLiteral("DF") : QStringLiteral("NDF"));
    xml.writeEndElement(); // timecode
    xml.writeEndElement(); // sequence
    xml.writeEndElement(); // xmeml
    xml.writeEndDocument();
    return out;
}

// The sound channels of an edit list event: "A" or "A2" where the stretch sounds only that channel
// of its medium (its other channels switched off, or listed apart as the same point of the medium on
// other tracks), else "AA".
namespace {
QString soundChannels(const Timeline &timeline, const MixedBySource &bySource, const SourceStretch &stretch)
{
    const int mediumChannels = timeline.sources[timeline.clips[stretch.clip].source].audioChannels;
    const QList<qint64> channels = channelsHeard(timeline, bySource, stretch);
    if (channels.size() != 1 || mediumChannels == 1)
        return QStringLiteral("AA");
    if (channels.front() == 1)
        return QStringLiteral("A");
    return channels.front() == 2 ? QStringLiteral("A2") : QStringLiteral("AA");
}
} // namespace

QByteArray markersEdl(const Timeline &timeline, const QString &title, const QList<ExportBeat> &beats,
                      double fps, const QString &mixName)
{
    // Record times are the uploaded sequence's own timecodes, each time read as its nearest frame,
    // as every other export reads it.
    const Frames frames(fps);
    const SequenceStart start(timeline, frames);
    const std::vector<qsizetype> mixed = mixedClips(timeline);
    const MixedClips clips(timeline, mixed);
    const MixedBySource bySource = mixedBySource(timeline, mixed);
    const Pictures pictures(timeline, frames);
    const auto code = [&](qint64 frame) {
        return Timecode::ofFrame(frame, fps, start.dropFrame).text(start.dropFrame);
    };
    QString out = QStringLiteral("TITLE: %1\nFCM: %2\n\n")
                      .arg(title.simplified().left(70),
                           start.dropFrame ? QStringLiteral("DROP FRAME") : QStringLiteral("NON-DROP FRAME"));
    int event = 0;
    const auto sourceCode = [&](qint64 frame, bool drop) {
        return Timecode::ofFrame(frame, fps, drop).text(drop);
    };
    // Source times in the medium's own timecode, counted as the medium counts it.
    const auto add = [&](qint64 sourceIn, bool sourceDrop, qint64 recordIn, qint64 length, bool picture,
                         const QString &name, const ExportBeat &beat, double speed, const QString &sound) {
        if (length < 1 || event >= 999)
            return;
        out += QStringLiteral("%1  AX       %2  C        %3 %4 %5 %6\n")
                   .arg(++event, 3, 10, QLatin1Char('0'))
                   .arg((!picture          ? sound
                         : sound.isEmpty() ? QStringLiteral("V")
                                           : sound + QStringLiteral("/V"))
                            .leftJustified(4))
                   .arg(sourceCode(sourceIn, sourceDrop), sourceCode(sourceIn + length, sourceDrop),
                        code(recordIn), code(recordIn + length));
        // A retimed stretch: its source runs at this many frames a second from its in point, while
        // the event's source times keep the record's length, as edit lists write motion.
        if (speed != 1)
            out += QStringLiteral("M2   AX       %1                %2\n")
                       .arg(QString::asprintf("%05.1f", speed * fps), sourceCode(sourceIn, sourceDrop));
        out += QStringLiteral("* FROM CLIP NAME: %1\n").arg(name);
        out += QStringLiteral("* COMMENT: %1\n\n").arg(markerText(beat).left(200));
    };
    for (const ExportBeat &beat : beats) {
        const auto stretches = clips.stretchesOf(beat.start, beat.end);
        if (stretches.empty()) {
            const qint64 record = start.frame + frames.count(beat.start);
            add(record, start.dropFrame, record, frames.count(beat.end) - frames.count(beat.start), false,
                mixName, beat, 1, QStringLiteral("AA"));
            continue;
        }
        for (const SourceStretch &stretch : stretches) {
            const qsizetype medium = timeline.clips[stretch.clip].source;
            const TimelineSource &source = timeline.sources[medium];
            // The picture of a sound that has none of its own: an event of the picture's reel.
            const qint64 from = frames.count(stretch.mixStart);
            const qint64 length = frames.count(stretch.mixEnd) - from;
            for (const PictureSpan &span : picturesOver(pictures, medium, from, length)) {
                if (!span.shown)
                    continue;
                const TimelineSource &picture = timeline.sources[span.shown->source];
                add(frames.count(picture.start + span.shown->sourceIn) + span.from -
                        frames.count(span.shown->start),
                    mediumDropFrame(picture, start.dropFrame, fps), start.frame + span.from, span.length,
                    true, picture.name, beat, 1, QString());
            }
            add(frames.count(source.start + stretch.sourceIn), mediumDropFrame(source, start.dropFrame, fps),
                start.frame + frames.count(stretch.mixStart),
                frames.count(stretch.mixEnd) - frames.count(stretch.mixStart), source.hasVideo, source.name,
                beat, stretch.speed, soundChannels(timeline, bySource, stretch));
        }
    }
    return out.toUtf8();
}

namespace {

// The picture the editor shows under the beats, in frames of the uploaded sequence: each stretch's
// own medium where it has picture, else the picture synced over its sound (a camera over a
// recorder), every frame once.
std::vector<Cut> picturesUnder(const Timeline &timeline, const QList<ExportBeat> &beats, const Frames &frames)
{
    const std::vector<qsizetype> mixed = mixedClips(timeline);
    const MixedClips clips(timeline, mixed);
    const Pictures pictures(timeline, frames);
    std::vector<Cut> shown;
    for (const ExportBeat &beat : beats) {
        for (const SourceStretch &stretch : clips.stretchesOf(beat.start, beat.end)) {
            const TimelineClip &clip = timeline.clips[stretch.clip];
            Cut piece;
            piece.offset = frames.count(stretch.mixStart);
            piece.length = frames.count(stretch.mixEnd) - piece.offset;
            if (timeline.sources[clip.source].hasVideo) {
                const qint64 into = piece.offset - frames.count(clip.start);
                piece.source = clip.source;
                piece.in = frames.count(clip.sourceIn) +
                           (stretch.speed == 1 ? into : std::llround(double(into) * stretch.speed));
                piece.speed = stretch.speed;
                if (piece.length > 0 && piece.in >= 0)
                    shown.push_back(piece);
                continue;
            }
            for (const PictureSpan &span : picturesOver(pictures, clip.source, piece.offset, piece.length)) {
                if (!span.shown)
                    continue;
                Cut picture;
                picture.source = span.shown->source;
                picture.offset = span.from;
                picture.length = span.length;
                picture.in = frames.count(span.shown->sourceIn) + span.from - frames.count(span.shown->start);
                if (picture.in >= 0)
                    shown.push_back(picture);
            }
        }
    }
    std::ranges::stable_sort(shown, {}, &Cut::offset);
    std::vector<Cut> kept;
    for (Cut piece : shown) {
        if (!kept.empty()) {
            const qint64 reached = kept.back().offset + kept.back().length;
            const qint64 seen = std::min(piece.length, reached - piece.offset);
            if (seen >= piece.length)
                continue;
            if (seen > 0) {
                piece.in += piece.speed == 1 ? seen : std::llround(double(seen) * piece.speed);
                piece.offset += seen;
                piece.length -= seen;
            }
        }
        kept.push_back(piece);
    }
    return kept;
}

} // namespace

QByteArray titlesFcpxml(const Timeline &timeline, const QString &title, const QList<ExportBeat> &beats,
                        double fps)
{
    const Frames frames(fps);
    const SequenceStart start(timeline, frames);
    qint64 total = frames.count(timeline.duration);
    for (const ExportBeat &beat : beats)
        total = std::max(total, frames.count(beat.end));
    std::vector<qsizetype> sources(std::size_t(timeline.sources.size()));
    std::iota(sources.begin(), sources.end(), 0);
    const std::vector<Cut> pictures = picturesUnder(timeline, beats, frames);
    QByteArray out;
    QXmlStreamWriter xml(&out);
    startFcpxml(xml);
    xml.writeStartElement(QStringLiteral("resources"));
    writeSequenceFormat(xml, timeline, frames);
    xml.writeEmptyElement(QStringLiteral("effect"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("r2"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Basic Title"));
    xml.writeAttribute(
        QStringLiteral("uid"),
        QStringLiteral(
            ".../Titles.localized/Bumper:Opener.localized/Basic Title.localized/Basic Title.moti"));
    QHash<qsizetype, QString> assetIds;
    for (const Cut &picture : pictures) {
        if (assetIds.contains(picture.source))
            continue;
        const QString id = QStringLiteral("r%1").arg(4 + 2 * assetIds.size());
        writeAsset(xml, timeline, picture.source, QStringLiteral("r%1").arg(3 + 2 * assetIds.size()), id,
                   frames);
        assetIds.insert(picture.source, id);
    }
    xml.writeEndElement(); // resources
    openProject(xml, title, std::max<qint64>(1, total), frames, start, audioLayout(timeline, sources));
    // The gap starts at the sequence's first timecode, and its titles in its own time.
    xml.writeStartElement(QStringLiteral("gap"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Gap"));
    xml.writeAttribute(QStringLiteral("offset"), frames.time(start.frame));
    xml.writeAttribute(QStringLiteral("start"), frames.time(start.frame));
    xml.writeAttribute(QStringLiteral("duration"), frames.time(std::max<qint64>(1, total)));
    // The titles lie over the picture under them, which is connected to the gap as the editor showed it.
    for (const Cut &picture : pictures) {
        const TimelineSource &source = timeline.sources[picture.source];
        const Rational in = source.start + frames.frame.times(picture.in);
        xml.writeStartElement(QStringLiteral("asset-clip"));
        xml.writeAttribute(QStringLiteral("ref"), assetIds.value(picture.source));
        xml.writeAttribute(QStringLiteral("lane"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("offset"), frames.time(start.frame + picture.offset));
        xml.writeAttribute(QStringLiteral("name"), source.name);
        xml.writeAttribute(QStringLiteral("start"), in.text());
        xml.writeAttribute(QStringLiteral("duration"), frames.time(picture.length));
        xml.writeAttribute(QStringLiteral("srcEnable"), QStringLiteral("video"));
        xml.writeAttribute(QStringLiteral("tcFormat"), mediumDropFrame(source, start.dropFrame, frames.fps)
                                                           ? QStringLiteral("DF")
                                                           : QStringLiteral("NDF"));
        writeTimeMap(xml, picture, in, frames);
        xml.writeEndElement();
    }
    const QString titleLane = pictures.empty() ? QStringLiteral("1") : QStringLiteral("2");
    int index = 0;
    for (const ExportBeat &beat : beats) {
        const qint64 from = frames.count(beat.start);
        const qint64 length = std::max<qint64>(1, frames.count(beat.end) - from);
        const QString style = QStringLiteral("ts%1").arg(++index);
        xml.writeStartElement(QStringLiteral("title"));
        xml.writeAttribute(QStringLiteral("ref"), QStringLiteral("r2"));
        xml.writeAttribute(QStringLiteral("lane"), titleLane);
        xml.writeAttribute(QStringLiteral("offset"), frames.time(start.frame + from));
        xml.writeAttribute(QStringLiteral("name"), markerText(beat).left(80));
        xml.writeAttribute(QStringLiteral("start"), QStringLiteral("0s"));
        xml.writeAttribute(QStringLiteral("duration"), frames.time(length));
        xml.writeStartElement(QStringLiteral("text"));
        xml.writeStartElement(QStringLiteral("text-style"));
        xml.writeAttribute(QStringLiteral("ref"), style);
        xml.writeCharacters(beat.text.simplified());
        xml.writeEndElement();
        xml.writeEndElement(); // text
        xml.writeStartElement(QStringLiteral("text-style-def"));
        xml.writeAttribute(QStringLiteral("id"), style);
        xml.writeEmptyElement(QStringLiteral("text-style"));
        xml.writeAttribute(QStringLiteral("font"), QStringLiteral("Helvetica"));
        xml.writeAttribute(QStringLiteral("fontSize"), QStringLiteral("63"));
        xml.writeAttribute(QStringLiteral("fontColor"), QStringLiteral("1 1 1 1"));
        xml.writeAttribute(QStringLiteral("alignment"), QStringLiteral("center"));
        xml.writeEndElement(); // text-style-def
        xml.writeEndElement(); // title
    }
    xml.writeEndElement(); // gap
    closeProject(xml);
    return out;
}

QByteArray narrativeSubtitles(const Timeline &timeline, const NarrativeRequest &request)
{
    const Frames frames(request.fps);
    const SequenceStart start(timeline, frames);
    const std::vector<Cut> cuts = cutsOf(timeline, request, frames);
    // A beat's pieces follow one another.
    QHash<const ExportBeat *, std::pair<std::size_t, std::size_t>> piecesOf;
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        auto &pieces = piecesOf[cuts[k].beat];
        if (pieces.second == 0)
            pieces.first = k;
        pieces.second = k + 1;
    }
    // Where a frame of the mix lands on the narrative, within the pieces of its own beat.
    const auto placed = [&](const ExportBeat &beat, qint64 mix, bool end) -> std::optional<qint64> {
        std::optional<qint64> found;
        const auto [first, last] = piecesOf.value(&beat);
        for (const Cut &cut : std::span(cuts).subspan(first, last - first)) {
            const qint64 from = cut.mixStart;
            const qint64 to = cut.mixStart + cut.length;
            if (end ? mix <= to : mix < to)
                return cut.offset + std::clamp(mix, from, to) - from;
            found = cut.offset + cut.length;
        }
        return found;
    };
    const auto clock = [&](qint64 frame) {
        const qint64 ms = std::llround(double(start.frame + frame) / frames.fps * 1000);
        return QString::asprintf("%02lld:%02lld:%02lld,%03lld", ms / 3'600'000, ms / 60'000 % 60,
                                 ms / 1000 % 60, ms % 1000);
    };
    QString out;
    int index = 0;
    for (const ExportBeat &beat : request.beats) {
        const auto from = placed(beat, frames.count(beat.start), false);
        const auto to = placed(beat, frames.count(beat.end), true);
        if (!from || !to || *to <= *from)
            continue;
        out += QStringLiteral("%1\n%2 --> %3\n%4\n\n").arg(++index).arg(clock(*from), clock(*to), beat.text);
    }
    return out.toUtf8();
}

QByteArray beatsText(const Timeline &timeline, const QList<ExportBeat> &beats, double fps)
{
    const Frames frames(fps);
    const SequenceStart start(timeline, frames);
    const QString rate = QString::number(std::round(fps * 100) / 100, 'g', 6);
    const QString counting =
        start.dropFrame ? QStringLiteral("drop frame") : QStringLiteral("non-drop frame");
    // Say what the times are: places on the uploaded sequence (the source), not on the story's cut.
    QString out =
        timeline.sequenceName
            ? QStringLiteral("Source positions: timecode of the sequence \"%1\" (%2 fps, %3)\n")
                  .arg(timeline.sequenceName->simplified(), rate, counting)
            : QStringLiteral("Source positions: timecode of the mix (%1 fps, %2)\n").arg(rate, counting);
    for (const ExportBeat &beat : beats)
        out += QStringLiteral("%1 %2: %3\n")
                   .arg(start.text(frames.count(beat.start), fps), beat.speaker, beat.text);
    return out.toUtf8();
}

Timeline mixTimeline(const QString &name, double duration, double fps)
{
    Timeline timeline;
    timeline.fps = fps;
    timeline.frame = exportFrame(fps);
    timeline.frameDuration = timeline.frame.text();
    timeline.duration = Rational::nearest(duration, timeline.frame);
    TimelineSource source;
    source.name = name;
    source.hasAudio = true;
    timeline.sources.append(source);
    TimelineClip clip;
    clip.name = name;
    clip.trackType = QStringLiteral("audio");
    clip.end = timeline.duration;
    clip.source = 0;
    timeline.clips.append(clip);
    return timeline;
}

namespace {

struct DocumentDeleter
{
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};

xmlNodePtr child(xmlNodePtr node, const char *name)
{
    for (xmlNodePtr each = node ? node->children : nullptr; each; each = each->next) {
        if (each->type == XML_ELEMENT_NODE && xmlStrEqual(each->name, BAD_CAST name))
            return each;
    }
    return nullptr;
}

xmlNodePtr firstDescendant(xmlNodePtr node, const char *name, const char *stopAt)
{
    for (xmlNodePtr each = node ? node->children : nullptr; each; each = each->next) {
        if (each->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrEqual(each->name, BAD_CAST name))
            return each;
        if (stopAt && xmlStrEqual(each->name, BAD_CAST stopAt))
            continue;
        if (xmlNodePtr found = firstDescendant(each, name, stopAt))
            return found;
    }
    return nullptr;
}

std::optional<QString> property(xmlNodePtr node, const char *name)
{
    xmlChar *value = xmlGetProp(node, BAD_CAST name);
    if (!value)
        return std::nullopt;
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Before the first child that must come after markers, so the document keeps to its grammar.
void insertMarker(xmlNodePtr item, xmlNodePtr marker)
{
    for (xmlNodePtr each = item->children; each; each = each->next) {
        if (each->type != XML_ELEMENT_NODE)
            continue;
        const QByteArray name(reinterpret_cast<const char *>(each->name));
        if (name.startsWith("filter-") || name == "metadata" || name == "audio-channel-source" ||
            name == "audio-role-source" || name == "sync-source") {
            xmlAddPrevSibling(each, marker);
            return;
        }
    }
    xmlAddChild(item, marker);
}

} // namespace

std::expected<QByteArray, QString> annotatedTimeline(const QByteArray &uploaded, const Timeline &timeline,
                                                     const QList<ExportBeat> &beats)
{
    // The bytes have passed the reader's screening; the tree is read the same way: no network,
    // no entities, no document type.
    std::unique_ptr<xmlDoc, DocumentDeleter> document(
        xmlReadMemory(uploaded.constData(), int(uploaded.size()), "timeline.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR));
    if (!document)
        return std::unexpected(QStringLiteral("The uploaded timeline cannot be read."));
    xmlNodePtr root = xmlDocGetRootElement(document.get());
    const Frames frames(timeline.frame);
    if (timeline.dialect == TimelineDialect::xmeml) {
        xmlNodePtr sequence = firstDescendant(root, "sequence", "clipitem");
        if (!sequence)
            return std::unexpected(QStringLiteral("The uploaded timeline has no sequence."));
        xmlNodePtr media = child(sequence, "media");
        for (const ExportBeat &beat : beats) {
            xmlNodePtr marker = xmlNewNode(nullptr, BAD_CAST "marker");
            xmlNewTextChild(marker, nullptr, BAD_CAST "name",
                            BAD_CAST utf8(QStringLiteral("Beat %1").arg(beat.position + 1)).constData());
            xmlNewTextChild(marker, nullptr, BAD_CAST "comment", BAD_CAST utf8(markerText(beat)).constData());
            xmlNewTextChild(marker, nullptr, BAD_CAST "in",
                            BAD_CAST QByteArray::number(frames.count(beat.start)).constData());
            xmlNewTextChild(marker, nullptr, BAD_CAST "out",
                            BAD_CAST QByteArray::number(frames.count(beat.end)).constData());
            if (media)
                xmlAddPrevSibling(media, marker);
            else
                xmlAddChild(sequence, marker);
        }
    } else {
        // A marker on the primary storyline's item under each beat's start, in that item's time.
        xmlNodePtr spine = nullptr;
        for (xmlNodePtr project = firstDescendant(root, "project", "resources"); project && !spine;
             project = nullptr)
            spine = child(child(project, "sequence"), "spine");
        if (!spine)
            return std::unexpected(QStringLiteral("The uploaded timeline has no sequence."));
        const Rational &frame = timeline.frame;
        struct Item
        {
            xmlNodePtr node;
            Rational from; // on the sequence, from its first frame
            Rational to;
            Rational start;
        };
        const auto time = [](const std::optional<QString> &text) {
            return text.and_then([](const QString &t) { return Rational::parse(t); });
        };
        // An asset clip without a start of its own starts where its asset does.
        QHash<QString, Rational> assetStarts;
        for (xmlNodePtr each = child(root, "resources") ? child(root, "resources")->children : nullptr; each;
             each = each->next) {
            if (each->type == XML_ELEMENT_NODE && xmlStrEqual(each->name, BAD_CAST "asset"))
                if (const auto id = property(each, "id"))
                    assetStarts.insert(*id, time(property(each, "start")).value_or(Rational{}));
        }
        std::vector<Item> items;
        Rational running = timeline.origin;
        for (xmlNodePtr each = spine->children; each; each = each->next) {
            if (each->type != XML_ELEMENT_NODE || xmlStrEqual(each->name, BAD_CAST "transition"))
                continue;
            // An audition plays its active pick, its first clip: the marker goes there.
            xmlNodePtr item = each;
            if (xmlStrEqual(each->name, BAD_CAST "audition"))
                for (item = each->children; item && item->type != XML_ELEMENT_NODE; item = item->next) {
                }
            if (!item)
                continue;
            const auto duration = time(property(item, "duration"));
            if (!duration)
                continue;
            const Rational offset = time(property(each, "offset"))
                                        .or_else([&] { return time(property(item, "offset")); })
                                        .value_or(running);
            const Rational start =
                time(property(item, "start"))
                    .value_or(xmlStrEqual(item->name, BAD_CAST "asset-clip")
                                  ? assetStarts.value(property(item, "ref").value_or(QString()))
                                  : Rational{});
            items.push_back({item, offset - timeline.origin, offset - timeline.origin + *duration, start});
            running = offset + *duration;
        }
        // The first item in the document's order under a time.
        Lanes<Rational> spans;
        for (std::size_t k = 0; k < items.size(); ++k)
            spans.add(0, items[k].from, items[k].to, qsizetype(k));
        spans.finish();
        for (const ExportBeat &beat : beats) {
            std::optional<std::size_t> under;
            spans.each(0, 0, beat.start, beat.start, false, [&](qint64, qsizetype k) {
                if (beat.start < items[std::size_t(k)].to)
                    under = std::min(under.value_or(std::size_t(k)), std::size_t(k));
            });
            if (!under)
                continue;
            const auto found = items.begin() + qsizetype(*under);
            // On the clip under the beat's first frame, and within it: a beat that runs on into the
            // next clip is marked up to this one's end.
            const qint64 into = frames.count(beat.start) - frames.count(found->from);
            const qint64 length = std::max<qint64>(
                1, std::min(frames.count(beat.end), frames.count(found->to)) - frames.count(beat.start));
            xmlNodePtr marker = xmlNewNode(nullptr, BAD_CAST "marker");
            xmlNewProp(marker, BAD_CAST "start",
                       BAD_CAST utf8((found->start + frame.times(into)).text()).constData());
            xmlNewProp(marker, BAD_CAST "duration", BAD_CAST utf8(frame.times(length).text()).constData());
            xmlNewProp(marker, BAD_CAST "value", BAD_CAST utf8(markerText(beat)).constData());
            insertMarker(found->node, marker);
        }
    }
    xmlChar *bytes = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(document.get(), &bytes, &size, "UTF-8");
    QByteArray result(reinterpret_cast<const char *>(bytes), size);
    xmlFree(bytes);
    return result;
}

} // namespace tavlin::devcloud
