// Which stretches of which clips a story's beats are cut into.
#include "TimelineExportParts.h"

#include <numeric>
#include <ranges>
#include <set>

namespace tavlin::devcloud {

namespace exports {

namespace {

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

} // namespace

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

namespace {

// Whether a clip of a stretch's medium plays the point of it that the stretch does.
bool playsPointOf(const TimelineClip &clip, const SourceStretch &stretch)
{
    return std::abs(
               (clip.sourceIn + playedLength(stretch.mixStart - clip.start, clip.speed) - stretch.sourceIn)
                   .seconds()) <= 1e-3;
}

} // namespace

QList<qint64> channelsHeard(const Timeline &timeline, const MixedBySource &bySource,
                            const SourceStretch &stretch, int *component)
{
    if (component)
        *component = 1;
    const auto lanes = bySource.constFind(timeline.clips[stretch.clip].source);
    if (lanes == bySource.cend())
        return {};
    QList<qint64> channels;
    bool whole = false;
    std::optional<int> components;
    lanes->each(firstLane, lastLane, stretch.mixStart, stretch.mixEnd, false, [&](qint64, qsizetype k) {
        const TimelineClip &clip = timeline.clips[k];
        if (!playsPointOf(clip, stretch))
            return;
        if (!clip.sourceTrack)
            whole = true;
        else if (!channels.contains(*clip.sourceTrack))
            channels.append(*clip.sourceTrack);
        components = !components || *components == clip.componentChannels ? clip.componentChannels : 1;
    });
    if (whole)
        return {};
    std::ranges::sort(channels);
    if (component)
        *component = components.value_or(1);
    return channels;
}

std::vector<SourceStretch> byChannelsHeard(const Timeline &timeline, const MixedBySource &bySource,
                                           const SourceStretch &stretch)
{
    const TimelineClip &own = timeline.clips[stretch.clip];
    std::vector<Rational> edges;
    if (const auto lanes = bySource.constFind(own.source); lanes != bySource.cend())
        lanes->each(firstLane, lastLane, stretch.mixEnd, stretch.mixStart, true, [&](qint64, qsizetype k) {
            const TimelineClip &clip = timeline.clips[k];
            if (!playsPointOf(clip, stretch))
                return;
            for (const Rational &edge : {clip.start, clip.end})
                if (edge > stretch.mixStart && edge < stretch.mixEnd)
                    edges.push_back(edge);
        });
    if (edges.empty())
        return {stretch};
    std::ranges::sort(edges);
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    edges.push_back(stretch.mixEnd);
    std::vector<SourceStretch> parts;
    Rational from = stretch.mixStart;
    for (const Rational &to : edges) {
        parts.push_back({stretch.clip, from, to, own.sourceIn + playedLength(from - own.start, own.speed),
                         stretch.speed});
        from = to;
    }
    return parts;
}

std::vector<SourceStretch> soundsWith(const Timeline &timeline, const MixedClips &clips,
                                      const MixedBySource &bySource, qsizetype clip, const Rational &from,
                                      const Rational &to)
{
    std::vector<SourceStretch> sounds;
    for (const SourceStretch &with : clips.soundingWith(clip, from, to))
        for (const SourceStretch &part : byChannelsHeard(timeline, bySource, with)) {
            // The sides of one point of a medium over the same frames are one sound, whichever of
            // them it was found by.
            const qsizetype source = timeline.clips[part.clip].source;
            if (std::ranges::none_of(sounds, [&](const SourceStretch &other) {
                    return timeline.clips[other.clip].source == source && other.mixStart == part.mixStart &&
                           other.mixEnd == part.mixEnd && playsPointOf(timeline.clips[other.clip], part);
                }))
                sounds.push_back(part);
        }
    return sounds;
}

namespace {

// The piece of a beat that a stretch of the mix plays, in frames; nothing when it holds no frame.
std::optional<Cut> pieceOf(const Timeline &timeline, const Frames &frames, const MixedBySource &bySource,
                           const SourceStretch &stretch, const ExportBeat &beat)
{
    const TimelineClip &clip = timeline.clips[stretch.clip];
    const qint64 start = frames.count(stretch.mixStart);
    qint64 length = frames.count(stretch.mixEnd) - start;
    // The medium's time at the piece's first frame, exactly, and the export's frame nearest it: a
    // clip that starts between two of the export's frames (a camera at another rate, a sequence
    // saved at another) is not rounded at its start and then counted on in whole frames. Nearest
    // frames of one clip still follow on, each a whole number of frames after the last.
    const Rational inTime = clipTimeAt(frames.frame, clip, start);
    // Retimed, counted from the clip's own frames, so that neighbouring pieces of one clip stay
    // exact.
    const qint64 into = start - frames.count(clip.start);
    const qint64 in = stretch.speed == 1
                          ? inTime.count(frames.frame)
                          : frames.count(clip.sourceIn) + std::llround(double(into) * stretch.speed);
    // A piece stops at the medium's last whole frame rather than asking for one past it.
    const TimelineSource &source = timeline.sources[clip.source];
    if (source.duration) {
        // A retimed piece reaches the medium's end in frames of the record: what is left of the
        // medium after the exact point the piece starts from, over the speed, rather than what is
        // left after that point rounded to a frame and cut to whole frames.
        const qint64 left =
            stretch.speed == 1
                ? frames.whole(*source.duration) - in
                : qint64(std::floor((source.duration->seconds() / frames.frame.seconds() -
                                     double(frames.count(clip.sourceIn)) - double(into) * stretch.speed) /
                                        stretch.speed +
                                    1e-6));
        length = std::min(length, left);
    }
    if (length < 1 || in < 0)
        return std::nullopt;
    int component = 1;
    QList<qint64> channels = channelsHeard(timeline, bySource, stretch, &component);
    Cut piece{&beat, false, clip.source, 0, length, in, start, stretch.speed, std::move(channels), component};
    piece.clip = stretch.clip;
    piece.inTime = inTime;
    return piece;
}

} // namespace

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
             clips.stretchesOf(frames.frame.times(range.from), frames.frame.times(range.to)))
            for (const SourceStretch &part : byChannelsHeard(timeline, bySource, stretch))
                if (auto piece = pieceOf(timeline, frames, bySource, part, beat))
                    pieces.push_back(std::move(*piece));
        // A sliver goes unless it holds most of the beat's words: the pieces of one clip at an edge
        // of the beat, however many its channels cut it into.
        const qint64 sliver = sliverFrames(frames);
        const auto isSliver = [&](std::size_t first, std::size_t last) {
            qint64 length = 0;
            qint64 words = 0;
            for (std::size_t k = first; k <= last; ++k) {
                const Cut &piece = pieces[k];
                length += piece.length;
                words += std::max<qint64>(0, std::min(piece.mixStart + piece.length, range.wordsTo) -
                                                 std::max(piece.mixStart, range.wordsFrom));
            }
            return length < sliver && 2 * words <= range.wordsTo - range.wordsFrom;
        };
        // Nor is the picture of the clip heard beside them, where its own sound starts after it or
        // ends before it (a split edit inside one clip): the editor shows that clip there, in sync.
        const auto showsPictureOf = [&](std::size_t first, std::size_t last, const Cut &beside, qint64 edge) {
            const TimelineClip &own = timeline.clips[beside.clip];
            if (own.pictureHidden || !timeline.sources[own.source].hasVideo)
                return false;
            const Rational ownTime = clipTimeAt(frames.frame, own, edge);
            for (std::size_t k = first; k <= last; ++k) {
                const Cut &piece = pieces[k];
                for (const PictureSpan &span : picturesOver(pictures, piece.clip, piece.inTime, piece.speed,
                                                            piece.mixStart, piece.length))
                    if (!span.shown || span.shown->source != own.source ||
                        std::abs((clipTimeAt(frames.frame, *span.shown, edge) - ownTime).seconds()) > 1e-3)
                        return false;
            }
            return true;
        };
        // Nor where the clip beside it sounds on under all of it (clips on lanes of their own
        // crossfaded by their fades): the sliver goes with that clip's frames of the beat.
        const auto soundsUnder = [&](const Cut &beside, qint64 from, qint64 to) {
            const TimelineClip &own = timeline.clips[beside.clip];
            return own.start <= frames.frame.times(from) && own.end >= frames.frame.times(to);
        };
        while (pieces.size() > 1) {
            std::size_t first = pieces.size() - 1;
            while (first > 0 && pieces[first - 1].clip == pieces.back().clip)
                --first;
            if (first == 0 || !isSliver(first, pieces.size() - 1) ||
                showsPictureOf(first, pieces.size() - 1, pieces[first - 1], pieces[first].mixStart) ||
                soundsUnder(pieces[first - 1], pieces[first].mixStart,
                            pieces.back().mixStart + pieces.back().length))
                break;
            pieces.erase(pieces.begin() + std::ptrdiff_t(first), pieces.end());
        }
        while (pieces.size() > 1) {
            std::size_t last = 0;
            while (last + 1 < pieces.size() && pieces[last + 1].clip == pieces.front().clip)
                ++last;
            if (last + 1 == pieces.size() || !isSliver(0, last) ||
                showsPictureOf(0, last, pieces[last + 1], pieces[last + 1].mixStart) ||
                soundsUnder(pieces[last + 1], pieces.front().mixStart,
                            pieces[last].mixStart + pieces[last].length))
                break;
            pieces.erase(pieces.begin(), pieces.begin() + std::ptrdiff_t(last + 1));
        }
        // Then each goes where the picture over it changes (a camera, a gap, a still), and the
        // transitions the editor plays are laid between the parts.
        std::vector<Cut> parts;
        for (Cut &piece : pieces) {
            piece.firstOfBeat = &piece == &pieces.front();
            splitByPicture(pictures, frames, piece, parts);
        }
        coversThatDissolve(timeline, frames, parts);
        throughTransitions(timeline, frames, range, parts);
        picturesOverFades(pictures, frames, parts);
        // Each part sounds with the other clips the editor hears over it, and those run on under
        // the transitions of their own storylines as the pictures over the parts dissolve.
        for (Cut &part : parts)
            for (const SourceStretch &with :
                 soundsWith(timeline, clips, bySource, part.clip, frames.frame.times(part.mixStart),
                            frames.frame.times(part.mixStart + part.length)))
                if (auto sound = pieceOf(timeline, frames, bySource, with, beat))
                    part.under.push_back(std::move(*sound));
        connectedTransitions(timeline, frames, parts);
        for (Cut &part : parts) {
            offset += part.lead;
            part.offset = offset;
            for (Cut &sound : part.under)
                sound.offset = offset + sound.mixStart - part.mixStart;
            offset += part.length + part.tail;
            cuts.push_back(std::move(part));
        }
    }
    return cuts;
}

QString clipName(const Timeline &timeline, const Cut &cut)
{
    return cut.clip >= 0 ? timeline.clips[cut.clip].name : timeline.sources[cut.source].name;
}

} // namespace exports

using namespace exports;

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

namespace {

// The floor of the editors' level controls: a clip held there is one the editor silenced (a
// camera's scratch sound under a recorder's), though it still plays.
constexpr double silencedDecibels = -96;

} // namespace

bool exports::silencedThroughout(const TimelineClip &clip)
{
    return !clip.level.isEmpty() && std::ranges::all_of(clip.level, [](const auto &point) {
        return point.second <= silencedDecibels + 1e-6;
    });
}

bool exports::holdsNoSound(const Timeline &timeline, const TimelineSource &source)
{
    return timeline.dialect == TimelineDialect::fcpxml && !source.hasAudio;
}

MixedClips::MixedClips(const Timeline &timeline, const std::vector<qsizetype> &mixed, Music music)
    : m_timeline(timeline), m_mixed(mixed),
      m_leaveOutMusic(music == Music::leftOut && std::ranges::any_of(mixed, [&](qsizetype k) {
                          return !timeline.clips[k].music && !silencedThroughout(timeline.clips[k]);
                      }))
{
    for (std::size_t place = 0; place < m_mixed.size(); ++place) {
        const TimelineClip &clip = timeline.clips[m_mixed[place]];
        m_tracks.add(clip.trackIndex, clip.start, clip.end, qsizetype(place));
    }
    m_tracks.finish();
}

bool MixedClips::leftOut(qsizetype clip) const
{
    return m_leaveOutMusic && m_timeline.clips[clip].music;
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
        // What the editor hears over what a story leaves out, and the music alone over clips the
        // editor silenced; where all it plays is silenced, the mix is silent, as in a gap.
        const auto firstUnder = [&](bool orMusic) {
            return std::ranges::find_if(under, [&](const auto &entry) {
                const qsizetype k = m_mixed[std::size_t(entry.second)];
                return (orMusic || !leftOut(k)) && !silencedThroughout(timeline.clips[k]);
            });
        };
        auto heard = firstUnder(false);
        if (heard == under.end())
            heard = firstUnder(true);
        if (heard == under.end())
            continue;
        const qsizetype chosen = m_mixed[std::size_t(heard->second)];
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

std::vector<SourceStretch> MixedClips::soundingWith(qsizetype clip, const Rational &from,
                                                    const Rational &to) const
{
    const Timeline &timeline = m_timeline;
    const TimelineClip &own = timeline.clips[clip];
    std::vector<std::pair<qint64, qsizetype>> overlapping; // track, place
    m_tracks.each(firstLane, lastLane, to, from, true,
                  [&](qint64 track, qsizetype place) { overlapping.emplace_back(track, place); });
    std::ranges::sort(overlapping);
    const auto samePoint = [](const TimelineClip &a, const Rational &at, const TimelineClip &b) {
        return a.source == b.source && std::abs((a.sourceIn + playedLength(at - a.start, a.speed) -
                                                 (b.sourceIn + playedLength(at - b.start, b.speed)))
                                                    .seconds()) <= 1e-3;
    };
    std::vector<SourceStretch> found;
    for (const auto &[track, place] : overlapping) {
        const qsizetype k = m_mixed[std::size_t(place)];
        const TimelineClip &other = timeline.clips[k];
        const Rational start = std::max(from, other.start);
        const Rational end = std::min(to, other.end);
        if (k == clip || leftOut(k) || !(start < end) || samePoint(other, start, own))
            continue;
        // Channels of one point of a medium on tracks of their own are one sound.
        if (std::ranges::any_of(std::views::iota(std::size_t(0), found.size()), [&](std::size_t j) {
                return found[j].mixStart == start && found[j].mixEnd == end &&
                       samePoint(other, start, timeline.clips[found[j].clip]);
            }))
            continue;
        found.push_back(
            {k, start, end, other.sourceIn + playedLength(start - other.start, other.speed), other.speed});
    }
    return found;
}

} // namespace tavlin::devcloud
