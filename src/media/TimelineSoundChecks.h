#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavlin {

// Why the local mix cannot sound a clip as the editor does.
enum class UnmixableSoundReason {
    playsBackwards,
    changesSpeed,          // a speed that follows a curve
    nestedSequenceAtSpeed, // a nested sequence played faster or slower
    // A level the mix cannot follow, which it leaves out: one set for a single role of a clip that
    // holds several.
    levelNotFollowed,
};

struct UnmixableSound
{
    QString clipName;
    UnmixableSoundReason reason = UnmixableSoundReason::playsBackwards;

    bool operator==(const UnmixableSound &) const = default;
};

// The clips of a timeline (FCPXML or XMEML, as read or as cleaned) that the editor sounds in a way
// the mix cannot, once each in reading order: the mix leaves their sound, or the level it cannot
// follow, out. Empty when the document cannot be read. Blocks while it reads.
QList<UnmixableSound> unmixableSounds(const QByteArray &xml);

} // namespace tavlin
