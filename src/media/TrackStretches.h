#pragma once

#include <QtGlobal>

#include <algorithm>
#include <vector>

// What a sequence's clips cover on its tracks, as the overview and the stand-in's reading both ask
// of a nested sequence: whether it stacks pictures the way a multicam stacks its angles. Header
// only: the stand-in compiles it with its own readings.
namespace tavlin::track_stretches {

// A clip's frames [start, end) on the track numbered `track`.
struct Stretch
{
    qint64 start = 0;
    qint64 end = 0;
    qint64 track = 0;
};

// Whether clips of two different tracks play at once somewhere; clips of one track that overlap
// do not count. Linear after the sort.
inline bool playAtOnceOnTwoTracks(std::vector<Stretch> stretches)
{
    std::ranges::sort(stretches, {}, &Stretch::start);
    // The latest end reached, by the track that reaches it, and the latest of every other track's.
    qint64 latest = -1;
    qint64 latestTrack = 0;
    qint64 otherLatest = -1;
    for (const Stretch &stretch : stretches) {
        if (stretch.start < (stretch.track == latestTrack ? otherLatest : latest))
            return true;
        if (stretch.end > latest) {
            if (stretch.track != latestTrack)
                otherLatest = latest;
            latest = stretch.end;
            latestTrack = stretch.track;
        } else if (stretch.track != latestTrack) {
            otherLatest = std::max(otherLatest, stretch.end);
        }
    }
    return false;
}

} // namespace tavlin::track_stretches
