// The editor's own markers on the pieces of a story: those of the uses of media the pieces are cut
// from, and those of the uploaded sequence over them.
#include "TimelineExportParts.h"

#include <algorithm>
#include <cmath>

namespace tavlin::devcloud::exports {

PlacedMarkers::PlacedMarkers(const Cut &cut, const Frames &frames) : m_frames(frames)
{
    if (cut.firstOfBeat && cut.beat) {
        m_beat = markerText(*cut.beat);
        m_beatAt = cut.offset;
    }
}

Rational PlacedMarkers::middleOf(const Cut &piece, const Frames &frames)
{
    // In halves of the export's frame, so that a piece of one frame has a middle of its own.
    const Rational half = Rational::of(frames.frame.num, frames.frame.den * 2);
    return half.times(2 * piece.mixStart + piece.length);
}

namespace {

// Whether a marker belongs to the use of its medium that plays at a time of the sequence.
bool marksUseAt(const TimelineMarker &marker, const Rational &heardAt)
{
    if (marker.placements.isEmpty())
        return true;
    // The uses are in order and apart.
    const auto after = std::ranges::upper_bound(marker.placements, heardAt, {},
                                                [](const auto &placement) { return placement.first; });
    return after != marker.placements.begin() && heardAt < std::prev(after)->second;
}

} // namespace

bool PlacedMarkers::isBeatOrTaken(qint64 at, const TimelineMarker &marker, qint64 slack,
                                  const TimelineSource *medium)
{
    if (!m_beat.isEmpty() && std::abs(at - m_beatAt) <= slack && marker.kind == TimelineMarker::Kind::plain &&
        (marker.name == m_beat || marker.note == m_beat))
        return true;
    const auto keyAt = [&](qint64 frame) {
        return QStringLiteral("%1\n%2\n%3\n%4\n%5")
            .arg(frame)
            .arg(int(marker.kind) * 2 + int(marker.completed))
            .arg(marker.name.size())
            .arg(marker.name, marker.note);
    };
    if (m_taken.contains(keyAt(at)))
        return true;
    // One marker of a clip that plays two media in sync (a camera and its recorder) is found on
    // each; their frames of the piece may round a frame apart, and it is still the one marker.
    for (const qint64 beside : {at - 1, at + 1})
        if (const auto found = m_taken.constFind(keyAt(beside));
            medium && found != m_taken.cend() && *found && *found != medium)
            return true;
    m_taken.insert(keyAt(at), medium);
    return false;
}

std::vector<PieceMarker> PlacedMarkers::takePicture(const Timeline &timeline, const Cut &cut,
                                                    const Rational &heardAt, std::optional<qint64> heldFrom,
                                                    bool fromExactStart)
{
    const std::optional<std::pair<Rational, double>> retiming = pictureRetiming(cut, m_frames);
    const TimelineSource &picture = timeline.sources[cut.picture];
    return take(picture, heardAt, cut.offset, cut.pictureIn, cut.pictureLength(), cut.length, retiming,
                heldFrom, retiming || (cut.pictureSpeed == 1 && keepsEditorsRate(timeline, m_frames)), true,
                fromExactStart && cut.pictureSpeed == 1 && !heldFrom
                    ? ownTimePictureStart(m_frames, picture, cut.pictureInTime)
                    : std::nullopt);
}

std::vector<PieceMarker> PlacedMarkers::takeAbove(const Timeline &timeline, const Cut &cut,
                                                  const Rational &heardAt, bool fromExactStart)
{
    if (!cut.above)
        return {};
    const TimelineSource &shown = timeline.sources[cut.above->source];
    return take(shown, heardAt, cut.offset, cut.aboveIn, cut.length, cut.length, {}, {},
                keepsEditorsRate(timeline, m_frames), true,
                fromExactStart ? ownTimePictureStart(m_frames, shown, cut.aboveInTime) : std::nullopt);
}

std::vector<PieceMarker> PlacedMarkers::take(const TimelineSource &source, const Rational &heardAt,
                                             qint64 offset, qint64 in, qint64 sourceLength, qint64 length,
                                             std::optional<std::pair<Rational, double>> played,
                                             std::optional<qint64> heldFrom, bool shown, bool picture,
                                             std::optional<Rational> startsAt)
{
    std::vector<PieceMarker> placed;
    if (source.markers.isEmpty() || length <= 0 || sourceLength <= 0)
        return placed;
    // A marker's frame is the one of the medium it marks, counted from the medium's first sample as
    // the piece's own first frame is: of a picture shown, the frame that shows it.
    const bool retimedPicture = shown && played && played->second > 0;
    const bool showing = retimedPicture || (shown && picturesOtherNtscRate(m_frames, source));
    const auto frameOf = [&](const TimelineMarker &marker) {
        return markedFrame(m_frames, source, marker.at, showing);
    };
    // A marker read back from a medium of a slower rate (a 24 fps camera in a story at 48) stands on
    // one of the medium's own frames: less than one of them from the time it was put at.
    qint64 slack = 0;
    if (const auto frame = Rational::parse(source.frameDuration); frame && frame->seconds() > 0)
        slack =
            std::max<qint64>(0, qint64(std::ceil(frame->seconds() / m_frames.frame.seconds() - 1e-9)) - 1);
    // A picture's marker marks one of its own frames. The piece's first frame shows the frame its
    // time falls in, and a marker on that one may round to the story's frame before it (a camera of
    // another rate than the story's): it stands on the piece's first frame.
    const std::optional<Rational> ownFrame =
        picture && source.hasVideo && !source.still && !played && !heldFrom && sourceLength == length
            ? Rational::parse(source.frameDuration)
            : std::nullopt;
    const auto marksFirstShown = [&](const TimelineMarker &marker) {
        return ownFrame && ownFrame->num > 0 && !(marker.at < Rational{}) &&
               marker.at.wholeCount(*ownFrame) ==
                   (startsAt ? *startsAt : m_frames.frame.times(in)).wholeCount(*ownFrame);
    };
    const auto first = std::ranges::partition_point(
        source.markers, [&](const TimelineMarker &marker) { return frameOf(marker) < in - 1; });
    for (auto marker = first; marker != source.markers.end() && frameOf(*marker) < in + sourceLength;
         ++marker) {
        const bool before = frameOf(*marker) < in;
        if ((before && !marksFirstShown(*marker)) || !marksUseAt(*marker, heardAt))
            continue;
        const qint64 into = before ? 0 : frameOf(*marker) - in;
        // Every frame of a hold shows the marked one: the editor's place on the sequence says which
        // it is. A retimed piece plays its medium's frames faster or slower than its own.
        const qint64 held =
            heldFrom && marker->onSequence ? m_frames.count(*marker->onSequence) - *heldFrom : -1;
        // On a clip starting between two frames of the export: of its frames that show the marked
        // one, the nearest the marked time (on the frame's own start, the first; a mark between two
        // frames of a multicam angle at another rate than its multicam, nearer it); where none shows
        // it (a 50 fps camera's frame between two of a 23.976 story), the marked time's nearest frame
        // counted from the start's.
        const auto fromExactStart = [&]() -> std::optional<qint64> {
            if (!startsAt || !ownFrame || ownFrame->num <= 0 || marker->at < Rational{})
                return std::nullopt;
            const Rational marked = ownFrame->times(marker->at.wholeCount(*ownFrame));
            // The first of the piece's frames that starts at or after a time.
            const auto firstFrom = [&](const Rational &time) {
                return std::max<qint64>(0, -(*startsAt - time).wholeCount(m_frames.frame));
            };
            const qint64 first = firstFrom(marked);
            const qint64 last = firstFrom(marked + *ownFrame) - 1;
            if (last < first)
                return std::nullopt;
            return std::clamp((marker->at - *startsAt).count(m_frames.frame), first, last);
        };
        const std::optional<qint64> fromStart =
            startsAt && !(marker->at < Rational{})
                ? fromExactStart().value_or(marker->at.count(m_frames.frame) -
                                            startsAt->count(m_frames.frame))
                : std::optional<qint64>{};
        const qint64 at = std::clamp<qint64>(
            held >= 0 && held < length ? held
            : fromStart                ? *fromStart
            : retimedPicture ? playedFrameShowing(m_frames, source, played->first, played->second, marker->at)
            : played && played->second > 0 ? std::llround((marker->at - played->first).seconds() /
                                                          played->second / m_frames.frame.seconds())
            : sourceLength == length       ? into
                                     : std::llround(double(into) * double(length) / double(sourceLength)),
            0, length - 1);
        if (isBeatOrTaken(offset + at, *marker, slack, &source))
            continue;
        PieceMarker piece{&*marker, at, std::nullopt, in + into, std::nullopt};
        if (marker->length) {
            const qint64 frames = m_frames.count(*marker->length);
            const qint64 ownFrames =
                sourceLength == length ? frames
                                       : std::llround(double(frames) * double(length) / double(sourceLength));
            // Longer than a frame, within the piece.
            if (ownFrames > 1)
                piece.length = std::min(ownFrames, length - at);
            if (frames > 1)
                piece.sourceLength = std::min(frames, sourceLength - into);
        }
        placed.push_back(piece);
    }
    return placed;
}

std::vector<PieceMarker> PlacedMarkers::takeSequence(const Timeline &timeline, const Cut &piece,
                                                     qint64 unbroken)
{
    std::vector<PieceMarker> placed;
    if (piece.length <= 0)
        return placed;
    const qint64 reach = std::max(piece.length, unbroken);
    const auto frameOf = [&](const TimelineMarker &marker) { return m_frames.count(marker.at); };
    // Each marker of a list in time order over the piece's frames, not taken yet, where `takes`
    // says so.
    const auto takeFrom = [&](const auto &markers, auto markerOf, auto takes) {
        const auto first = std::ranges::partition_point(
            markers, [&](const auto &each) { return frameOf(markerOf(each)) < piece.mixStart; });
        for (auto each = first;
             each != markers.end() && frameOf(markerOf(*each)) < piece.mixStart + piece.length; ++each) {
            const TimelineMarker &marker = markerOf(*each);
            const qint64 at = frameOf(marker) - piece.mixStart;
            if (!takes(*each) || isBeatOrTaken(piece.offset + at, marker))
                continue;
            PieceMarker found{&marker, at, std::nullopt, at, std::nullopt};
            // Longer than a frame, as far as the narrative plays the sequence on.
            if (const qint64 frames = marker.length ? m_frames.count(*marker.length) : 0; frames > 1)
                found.length = found.sourceLength = std::min(frames, reach - at);
            placed.push_back(found);
        }
    };
    takeFrom(
        timeline.sequenceMarkers,
        [](const TimelineMarker &marker) -> const TimelineMarker & { return marker; },
        [](const TimelineMarker &) { return true; });
    // The markers of clips the piece plays the time of but not the medium of (the editor covered
    // the marked picture there with another), at that time.
    const auto plays = [&](qsizetype source) {
        return source == piece.source || source == piece.picture ||
               (piece.above && source == piece.above->source) ||
               std::ranges::any_of(piece.under, [&](const Cut &sound) { return sound.source == source; });
    };
    takeFrom(
        timeline.clipMarkersOnSequence,
        [](const Timeline::MarkerOnSequence &placed) -> const TimelineMarker & { return placed.marker; },
        [&](const Timeline::MarkerOnSequence &placed) { return !plays(placed.source); });
    std::ranges::stable_sort(placed, {}, &PieceMarker::at);
    return placed;
}

} // namespace tavlin::devcloud::exports
