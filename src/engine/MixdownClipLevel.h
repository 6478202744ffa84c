#pragma once

#include <QList>
#include <QtGlobal>

namespace tavlin {

// A point of a clip's level: its gain in decibels at a time of the clip, in milliseconds from its
// start; between points the level runs in a straight line of decibels.
struct MixdownGainPoint
{
    qint64 atMilliseconds = 0;
    double decibels = 0;

    bool operator==(const MixdownGainPoint &) const = default;
};

// The level the editor plays a clip at: no points play it as recorded, one holds it, more follow a
// curve; the fades raise it from silence over its first and lower it to silence over its last
// milliseconds.
struct MixdownClipLevel
{
    QList<MixdownGainPoint> gain;
    qint64 fadeInMilliseconds = 0;
    qint64 fadeOutMilliseconds = 0;

    bool isPlain() const { return gain.isEmpty() && fadeInMilliseconds == 0 && fadeOutMilliseconds == 0; }
    bool operator==(const MixdownClipLevel &) const = default;
};

} // namespace tavlin
