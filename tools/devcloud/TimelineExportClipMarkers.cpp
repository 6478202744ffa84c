// The editor's own markers on the pieces of a story, from the media the pieces play.
#include "TimelineExportParts.h"

#include <algorithm>

namespace tavlin::devcloud::exports {

PlacedMarkers::PlacedMarkers(const Cut &cut, const Frames &frames) : m_frames(frames)
{
    if (cut.firstOfBeat && cut.beat) {
        m_beat = markerText(*cut.beat);
        m_beatAt = cut.offset;
    }
}

std::vector<PieceMarker> PlacedMarkers::take(const TimelineSource &source, qint64 offset, qint64 in,
                                             qint64 sourceLength, qint64 length,
                                             std::optional<std::pair<Rational, double>> played)
{
    std::vector<PieceMarker> placed;
    if (source.markers.isEmpty() || length <= 0 || sourceLength <= 0)
        return placed;
    // A marker's frame is the one of the medium it marks, counted from the medium's first sample as
    // the piece's own first frame is.
    const auto frameOf = [&](const TimelineMarker &marker) { return m_frames.count(marker.at); };
    const auto first = std::ranges::partition_point(
        source.markers, [&](const TimelineMarker &marker) { return frameOf(marker) < in; });
    for (auto marker = first; marker != source.markers.end() && frameOf(*marker) < in + sourceLength;
         ++marker) {
        const qint64 into = frameOf(*marker) - in;
        // A retimed piece plays its medium's frames faster or slower than its own.
        const qint64 at = std::clamp<qint64>(
            played && played->second > 0 ? std::llround((marker->at - played->first).seconds() /
                                                        played->second / m_frames.frame.seconds())
            : sourceLength == length     ? into
                                         : std::llround(double(into) * double(length) / double(sourceLength)),
            0, length - 1);
        if (!m_beat.isEmpty() && offset + at == m_beatAt && marker->kind == TimelineMarker::Kind::plain &&
            (marker->name == m_beat || marker->note == m_beat))
            continue;
        const QString key = QStringLiteral("%1\n%2\n%3\n%4\n%5")
                                .arg(offset + at)
                                .arg(int(marker->kind) * 2 + int(marker->completed))
                                .arg(marker->name.size())
                                .arg(marker->name, marker->note);
        if (m_taken.contains(key))
            continue;
        m_taken.insert(key);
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

} // namespace tavlin::devcloud::exports
