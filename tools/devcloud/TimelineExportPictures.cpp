// The picture the editor shows over a story's pieces, and the transitions it plays between them.
#include "TimelineExportParts.h"

namespace tavlin::devcloud {

namespace exports {

std::vector<PictureSpan> picturesOver(const Pictures &pictures, qsizetype clip, const Rational &at,
                                      double speed, qint64 from, qint64 length)
{
    const Timeline &timeline = pictures.timeline;
    const qsizetype sound = timeline.clips[clip].source;
    const bool hasOwn = timeline.sources[sound].hasVideo;
    // Used for its sound alone, its own picture shows nowhere but where it is listed in sync.
    bool hidden = timeline.clips[clip].pictureHidden;
    const qint64 to = from + length;
    std::vector<std::pair<qint64, qsizetype>> over; // the layer upside down, clip: topmost first
    const auto collect = [&](qint64 lowest) {
        pictures.tracks.each(lowest, lastLane, to, from, true,
                             [&](qint64 layer, qsizetype k) { over.emplace_back(-layer, k); });
    };
    // Whether its own picture, not among those collected, shows beneath all of them.
    bool ownUnderAll = false;
    if (!hasOwn || ((timeline.picturesListed || timeline.clips[clip].splitEdit) && speed == 1) ||
        timeline.clips[clip].pictureHidden) {
        collect(firstLane);
        // Where every picture is listed (XMEML) and they were looked for, what is listed is all the
        // editor shows: a sound running past its linked picture (an L-cut) shows nothing there.
        hidden = hidden || timeline.picturesListed;
    } else if (!timeline.picturesListed) {
        // Its own picture shows where nothing on a lane above covers it.
        collect(timeline.clips[clip].layer + 1);
        ownUnderAll = true;
    }
    // Its own picture connected above another (a phone heard with its sound over the interview)
    // covers that one, which runs on beneath it as under any other picture connected above.
    std::vector<std::pair<qint64, qsizetype>> underOwn; // as `over`
    if (ownUnderAll && !hidden && timeline.clips[clip].layer > 0) {
        pictures.tracks.each(firstLane, timeline.clips[clip].layer - 1, to, from, true,
                             [&](qint64 layer, qsizetype k) { underOwn.emplace_back(-layer, k); });
        std::ranges::sort(underOwn);
    }
    if (over.empty() && underOwn.empty())
        return {{from, length, nullptr, hasOwn && !hidden}};
    std::ranges::sort(over);
    const Rational &frame = pictures.frame;
    const auto startOf = [&](qsizetype k) { return pictures.clip(k).start.count(frame); };
    const auto endOf = [&](qsizetype k) { return pictures.clip(k).end.count(frame); };
    std::vector<qint64> edges{from, to};
    for (const auto *list : {&over, &underOwn})
        for (const auto &[track, k] : *list)
            for (const qint64 edge : {startOf(k), endOf(k)})
                if (edge > from && edge < to)
                    edges.push_back(edge);
    std::ranges::sort(edges);
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<PictureSpan> spans;
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        qsizetype shown = -1;
        qsizetype below = -1; // the next picture down
        for (const auto &[track, k] : over)
            if (startOf(k) <= edges[e] && endOf(k) >= edges[e + 1]) {
                if (shown >= 0) {
                    below = k;
                    break;
                }
                shown = k;
            }
        // The sound's own medium at the sound's own time is no split: the two show as one. Times
        // less than half a frame apart are one frame of an edit.
        const auto inSync = [&](const TimelineClip &clip) {
            return clip.source == sound && clip.speed == speed &&
                   std::abs((clipTimeAt(frame, clip, from) - at).seconds()) * 2 < frame.seconds();
        };
        const bool own = hasOwn && (shown < 0 ? !hidden : inSync(pictures.clip(shown)));
        const TimelineClip *picture = own || shown < 0 ? nullptr : &pictures.clip(shown);
        const bool ownBeneath =
            picture && hasOwn && (below >= 0 ? inSync(pictures.clip(below)) : ownUnderAll);
        const TimelineClip *beneath = picture && below >= 0 && !ownBeneath ? &pictures.clip(below) : nullptr;
        // Its own picture on top, in sync, over another clip's.
        if (own && shown >= 0 && below >= 0 && !inSync(pictures.clip(below)))
            beneath = &pictures.clip(below);
        if (own && shown < 0)
            for (const auto &[track, k] : underOwn)
                if (startOf(k) <= edges[e] && endOf(k) >= edges[e + 1]) {
                    beneath = &pictures.clip(k);
                    break;
                }
        if (!spans.empty() && spans.back().shown == picture && spans.back().own == own &&
            spans.back().beneath == beneath && spans.back().ownBeneath == ownBeneath)
            spans.back().length += edges[e + 1] - edges[e];
        else
            spans.push_back({edges[e], edges[e + 1] - edges[e], picture, own, beneath, ownBeneath});
    }
    return spans;
}

namespace {

// A part shows the picture of another clip than its sound's: that clip's medium from its frame `in`
// at the part's first frame.
void showPictureOver(Cut &part, const Frames &frames, const TimelineClip &shown, qint64 in)
{
    part.picture = shown.source;
    part.pictureIn = in;
    part.pictureInTime = shownTimeAt(frames.frame, shown, part.mixStart);
    part.pictureSpeed = shown.speed;
    part.pictureConform = shown.conform;
    part.pictureName = shown.name;
    part.pictureRole = shown.videoRole;
}

} // namespace

void splitByPicture(const Pictures &pictures, const Frames &frames, const Cut &piece, std::vector<Cut> &out)
{
    for (const PictureSpan &span :
         picturesOver(pictures, piece.clip, piece.inTime, piece.speed, piece.mixStart, piece.length)) {
        Cut part = piece;
        const qint64 into = span.from - piece.mixStart;
        part.firstOfBeat = piece.firstOfBeat && into == 0;
        part.mixStart = span.from;
        part.length = span.length;
        part.in = piece.in + (piece.speed == 1 ? into : std::llround(double(into) * piece.speed));
        part.inTime = piece.inTime + playedLength(frames.frame.times(into), piece.speed);
        part.pictureUnseen = !span.own && !span.shown;
        // A picture over one beneath it stays above it, where each plays at its own speed; a
        // retimed one is shown as the only picture there.
        const auto plainPicture = [](const TimelineClip *clip) { return !clip || clip->speed == 1; };
        // So does the piece's own picture over another clip's, and the piece shows that one as a
        // picture apart from its sound.
        const TimelineClip *onTop = span.shown                 ? span.shown
                                    : span.own && span.beneath ? &pictures.timeline.clips[piece.clip]
                                                               : nullptr;
        const TimelineClip *shown = span.shown;
        if (const qint64 shownIn = onTop ? span.frameAt(pictures, frames, *onTop) : 0;
            onTop && (span.beneath || span.ownBeneath) && piece.speed == 1 && plainPicture(onTop) &&
            plainPicture(span.beneath) && shownIn >= 0) {
            part.above = onTop;
            part.aboveIn = shownIn;
            part.aboveInTime = shownTimeAt(frames.frame, *onTop, part.mixStart);
            shown = span.beneath;
        }
        if (shown)
            showPictureOver(part, frames, *shown, span.frameAt(pictures, frames, *shown));
        out.push_back(std::move(part));
    }
}

namespace {

// Frames of a piece's medium left after the piece, as far as the medium is known to reach.
qint64 framesAfter(const Timeline &timeline, const Frames &frames, const Cut &piece, qint64 wanted)
{
    const TimelineSource &source = timeline.sources[piece.source];
    return source.duration ? std::min(wanted, frames.whole(*source.duration) - piece.in - piece.length)
                           : wanted;
}

// The channels of its medium a piece sounds, in order.
QList<qint64> soundedChannels(const Timeline &timeline, const Cut &piece)
{
    QList<qint64> channels = piece.channels;
    if (channels.isEmpty())
        for (qint64 channel = 1; channel <= timeline.sources[piece.source].audioChannels; ++channel)
            channels.append(channel);
    return channels;
}

// The channels a piece sounds that a transition's sound leaves alone; none where it fades them all.
QList<qint64> channelsLeftAlone(const Timeline &timeline, const TimelineTransition &t, const Cut &piece)
{
    if (!t.soundChannels)
        return {};
    QList<qint64> left = soundedChannels(timeline, piece);
    left.removeIf([&](qint64 channel) { return t.soundChannels->contains(channel); });
    return left;
}

// The transitions whose edit point is a frame, in sequence order.
std::ranges::subrange<QList<TimelineTransition>::const_iterator>
transitionsAt(const Timeline &timeline, const Frames &frames, qint64 edit)
{
    const auto &transitions = timeline.transitions;
    const auto edited = [&](const TimelineTransition &t) { return frames.count(t.edit); };
    return {std::ranges::lower_bound(transitions, edit, {}, edited),
            std::ranges::upper_bound(transitions, edit, {}, edited)};
}

// Whether a sound that ends at `end` runs on under a transition there, as far as its medium, the
// transition and `latest` allow and never back over its own transition in; its transition out if so.
bool runsOutUnder(const Timeline &timeline, const Frames &frames, Cut &sound, const TimelineTransition &t,
                  qint64 end, qint64 latest)
{
    const qint64 on = framesAfter(timeline, frames, sound, std::min(frames.count(t.end) - end, latest - end));
    const qint64 back = std::min(end - frames.count(t.start), sound.length - sound.fadeAfter);
    if (on < 0 || back < 0 || on + back < 1)
        return false;
    sound.transitionOut = &t;
    sound.tailBefore = back;
    sound.tail = on;
    return true;
}

} // namespace

void throughTransitions(const Timeline &timeline, const Frames &frames, const BeatRange &range,
                        std::vector<Cut> &pieces)
{
    if (timeline.transitions.isEmpty())
        return;
    const auto plain = [&](const Cut &piece) { return piece.speed == 1 && piece.picture < 0; };
    const auto keyOf = [&](const Cut &piece) { return timeline.sources[piece.source].key; };
    // Each transition with its sound whose edit point is that frame, until visit says it is the one.
    const auto eachAt = [&](qint64 edit, auto &&visit) {
        for (const TimelineTransition &t : transitionsAt(timeline, frames, edit))
            if (t.audio && visit(t))
                return;
    };
    // Whether a transition's sound fades every channel a piece sounds. A fade from or to nothing of
    // some of them (one side's track of a stereo pair) is no transition of the piece's: those
    // channels keep it in their own levels.
    const auto fadesEveryChannel = [&](const TimelineTransition &t, const Cut &piece) {
        return channelsLeftAlone(timeline, t, piece).isEmpty();
    };
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        Cut &piece = pieces[k];
        if (piece.speed != 1)
            continue;
        const qint64 start = piece.mixStart;
        const qint64 end = piece.mixStart + piece.length;
        Cut *before = k > 0 ? &pieces[k - 1] : nullptr;
        const bool adjacent = before && before->mixStart + before->length == start;
        // Nothing before the piece that the beat holds and the piece before does not fade into.
        const qint64 earliest = before ? before->mixStart + before->length + before->tail : range.from;
        const qint64 latest = k + 1 < pieces.size() ? pieces[k + 1].mixStart : range.to;
        eachAt(start, [&](const TimelineTransition &t) {
            const bool between = adjacent && !t.before.isEmpty();
            // Between two pieces the crossfade also joins the sound of pieces whose picture comes
            // from another medium (a recorder's takes under their cameras): their pictures cut, or
            // dissolve where the editor's do (connectedTransitions).
            if (!t.after.contains(keyOf(piece)) ||
                (!between && (!fadesEveryChannel(t, piece) || !plain(piece))))
                return false;
            const qint64 reach = std::min(frames.count(t.end) - start, piece.length);
            qint64 back = std::min(start - frames.count(t.start), piece.in);
            if (between) {
                // Between two pieces of the storyline: the one before runs on under it, on the
                // channels of both that it crossfades where it crossfades some (a recorder's
                // channel on a track of its own), the others cut.
                if (before->speed != 1 || !t.before.contains(keyOf(*before)))
                    return false;
                QList<qint64> faded;
                if (!fadesEveryChannel(t, piece)) {
                    const QList<qint64> ours = soundedChannels(timeline, piece);
                    const QList<qint64> theirs = soundedChannels(timeline, *before);
                    for (const qint64 channel : *t.soundChannels)
                        if (ours.contains(channel) && theirs.contains(channel) && !faded.contains(channel))
                            faded.append(channel);
                    if (faded.isEmpty())
                        return false;
                    std::ranges::sort(faded);
                }
                const qint64 on = framesAfter(timeline, frames, *before, reach);
                // Never over the transition into the piece before.
                back = std::min(back, before->length - before->fadeAfter);
                if (back + on < 1)
                    return false;
                piece.fadedIn = std::move(faded);
                piece.fadeBefore = back;
                piece.fadeAfter = on;
            } else {
                // From nothing heard (a gap, a picture without sound, what the beat leaves out, a
                // storyline's start after a cut): the stretch of it that the beat holds before the
                // piece, none where the transition starts with the piece.
                back = std::min(back, start - earliest);
                if (back < 0 || back + reach < 1 || reach < 1)
                    return false;
                piece.fromNothing = true;
                piece.lead = back;
                piece.fadeBefore = back;
                piece.fadeAfter = reach;
            }
            piece.transitionIn = &t;
            return true;
        });
        // Into the next piece, if at all, as that piece's transition; into nothing before a cut to it.
        const bool intoNext = latest == end && k + 1 < pieces.size();
        if (!plain(piece))
            continue;
        eachAt(end, [&](const TimelineTransition &t) {
            if (!t.before.contains(keyOf(piece)) || (intoNext && !t.after.isEmpty()) ||
                !fadesEveryChannel(t, piece))
                return false;
            return runsOutUnder(timeline, frames, piece, t, end, latest);
        });
    }
}

void coversThatDissolve(const Timeline &timeline, const Frames &frames, std::vector<Cut> &parts)
{
    if (timeline.transitions.isEmpty())
        return;
    // The picture the editor shows on top over a part, by its medium.
    const auto topOf = [](const Cut &part) { return part.above ? part.above->source : part.picture; };
    const auto flatten = [&](Cut &part) {
        if (!part.above)
            return;
        showPictureOver(part, frames, *part.above, part.aboveIn);
        part.pictureUnseen = false;
        part.above = nullptr;
    };
    for (std::size_t k = 1; k < parts.size(); ++k) {
        Cut &before = parts[k - 1];
        Cut &part = parts[k];
        if ((!before.above && !part.above) || before.mixStart + before.length != part.mixStart ||
            topOf(before) < 0 || topOf(part) < 0)
            continue;
        const QString &from = timeline.sources[topOf(before)].key;
        const QString &to = timeline.sources[topOf(part)].key;
        for (const TimelineTransition &t : transitionsAt(timeline, frames, part.mixStart))
            if (t.video && t.before.contains(from) && t.after.contains(to)) {
                flatten(before);
                flatten(part);
                break;
            }
    }
}

void picturesOverFades(const Pictures &pictures, const Frames &frames, std::vector<Cut> &pieces)
{
    // The topmost picture over [from, from + length) of the mix where it stands over all of it,
    // played at its own speed.
    const auto shownOver = [&](qint64 from, qint64 length, qint64 &in) -> const TimelineClip * {
        const qint64 to = from + length;
        std::vector<std::pair<qint64, qsizetype>> over; // the layer upside down, clip
        pictures.tracks.each(firstLane, lastLane, to, from, true,
                             [&](qint64 layer, qsizetype k) { over.emplace_back(-layer, k); });
        std::ranges::sort(over);
        if (over.empty())
            return nullptr;
        const TimelineClip &clip = pictures.clip(over.front().second);
        if (clip.start.count(pictures.frame) > from || clip.end.count(pictures.frame) < to ||
            clip.speed != 1 || clip.conform)
            return nullptr;
        in = PictureSpan{from, length, &clip, false}.shownIn(pictures, frames);
        return in >= 0 ? &clip : nullptr;
    };
    for (Cut &piece : pieces) {
        if (piece.transitionIn && piece.lead > 0)
            piece.leadPicture = shownOver(piece.mixStart - piece.lead, piece.lead, piece.leadPictureIn);
        if (piece.transitionOut && piece.tail > 0)
            piece.tailPicture = shownOver(piece.mixStart + piece.length, piece.tail, piece.tailPictureIn);
    }
}

void connectedTransitions(const Timeline &timeline, const Frames &frames, std::vector<Cut> &parts)
{
    if (timeline.transitions.isEmpty() || parts.empty())
        return;
    const auto keyOf = [&](qsizetype source) { return timeline.sources[source].key; };
    // The stretch of the mix that the parts around each play on without a break (no gap of the mix
    // left out, no fade from or to nothing between them): what a sound over one of them may run
    // into.
    std::vector<qint64> blockStart(parts.size());
    std::vector<qint64> blockEnd(parts.size());
    const auto follows = [&](std::size_t k) {
        const Cut &before = parts[k - 1];
        return before.mixStart + before.length == parts[k].mixStart && before.tail == 0 && parts[k].lead == 0;
    };
    for (std::size_t k = 0; k < parts.size(); ++k)
        blockStart[k] = k > 0 && follows(k) ? blockStart[k - 1] : parts[k].mixStart;
    for (std::size_t k = parts.size(); k-- > 0;)
        blockEnd[k] =
            k + 1 < parts.size() && follows(k + 1) ? blockEnd[k + 1] : parts[k].mixStart + parts[k].length;

    for (std::size_t k = 0; k < parts.size(); ++k) {
        Cut &part = parts[k];
        // A sound heard over the part that starts or ends with its own clip, at the edit point of a
        // crossfade between two items of its storyline. A fade from or to nothing is the clip's own
        // and stays in its level.
        for (Cut &sound : part.under) {
            if (sound.speed != 1)
                continue;
            const TimelineClip &clip = timeline.clips[sound.clip];
            const QString key = keyOf(sound.source);
            const qint64 start = sound.mixStart;
            const qint64 end = sound.mixStart + sound.length;
            const auto crossfade = [&](const TimelineTransition &t) {
                return t.audio && !t.before.isEmpty() && !t.after.isEmpty() &&
                       channelsLeftAlone(timeline, t, sound).isEmpty();
            };
            if (start == frames.count(clip.start))
                for (const TimelineTransition &t : transitionsAt(timeline, frames, start)) {
                    if (!crossfade(t) || !t.after.contains(key))
                        continue;
                    const qint64 back =
                        std::min({start - frames.count(t.start), sound.in, start - blockStart[k]});
                    const qint64 reach = std::min(frames.count(t.end) - start, sound.length);
                    if (back < 0 || reach < 0 || back + reach < 1)
                        continue;
                    sound.transitionIn = &t;
                    sound.fromNothing = true;
                    sound.fadeBefore = back;
                    sound.fadeAfter = reach;
                    break;
                }
            if (end == frames.count(clip.end))
                for (const TimelineTransition &t : transitionsAt(timeline, frames, end)) {
                    if (crossfade(t) && t.before.contains(key) &&
                        runsOutUnder(timeline, frames, sound, t, end, blockEnd[k]))
                        break;
                }
        }
        // The pictures either side of an edit point between two parts that a dissolve of their
        // storyline joins: each shown apart from its sound, or a part's own where the dissolve is
        // not its sound's transition (XMEML's picture tracks dissolve on their own, over their own
        // frames, beside a crossfade of other frames or a straight cut of the sound).
        if (k == 0 || !follows(k))
            continue;
        Cut &before = parts[k - 1];
        if (part.picture < 0 && part.transitionIn && part.transitionIn->video)
            continue;
        const auto shown = [&](const Cut &cut) -> qsizetype {
            if (cut.picture >= 0)
                return cut.pictureSpeed == 1 ? cut.picture : -1;
            return !cut.above && cut.speed == 1 && !cut.pictureUnseen && timeline.sources[cut.source].hasVideo
                       ? cut.source
                       : -1;
        };
        const qsizetype from = shown(before);
        const qsizetype into = shown(part);
        if (from < 0 || into < 0)
            continue;
        const TimelineSource &earlier = timeline.sources[from];
        const TimelineSource &later = timeline.sources[into];
        const qint64 earlierIn = before.picture >= 0 ? before.pictureIn : before.in;
        const qint64 earlierLength = before.picture >= 0 ? before.pictureLength() : before.sourceLength();
        const qint64 laterIn = part.picture >= 0 ? part.pictureIn : part.in;
        for (const TimelineTransition &t : transitionsAt(timeline, frames, part.mixStart)) {
            if (!t.video || !t.before.contains(keyOf(from)) || !t.after.contains(keyOf(into)))
                continue;
            // As far as the media reach, a still as far as it is wanted, and never over the
            // dissolve into the part before.
            qint64 back =
                std::min(part.mixStart - frames.count(t.start), before.length - before.dissolveAfter);
            if (!later.still)
                back = std::min(back, laterIn);
            qint64 on = std::min(frames.count(t.end) - part.mixStart, part.length);
            if (!earlier.still && earlier.duration)
                on = std::min(on, frames.whole(*earlier.duration) - earlierIn - earlierLength);
            if (back < 0 || on < 0 || back + on < 1)
                continue;
            part.dissolveIn = &t;
            part.dissolveBefore = back;
            part.dissolveAfter = on;
            break;
        }
    }
}

} // namespace exports

} // namespace tavlin::devcloud
