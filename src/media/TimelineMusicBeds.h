#pragma once

#include "api/TimelinePreviewResponse.h"

#include <QByteArray>
#include <QStringList>

namespace tavlin {

// The audio tracks of a timeline, as the local overview reads them, that carry the editor's music:
// clips that play with the role "music" or one of its subroles, or in an XMEML, which names no
// roles, sound clip items that are music by their names or by their media (xmemlClipIsMusic; the
// media are read from `document`, the timeline the overview was read from, where it is given).
// Labels such as "A2", once each, in track order; empty when the timeline names no music.
QStringList musicBedTracks(const TimelinePreviewResponse &overview, const QByteArray &document = {});

} // namespace tavlin
