#pragma once

#include "api/TimelinePreviewResponse.h"

#include <QStringList>

namespace tavlin {

// The audio tracks of a timeline, as the local overview reads them, that carry the editor's music:
// clips that play with the role "music" or one of its subroles, or in an XMEML, which names no
// roles, clips whose names say they are music (xmemlClipNamesMusic). Labels such as "A2", once
// each, in track order; empty when the timeline names no music.
QStringList musicBedTracks(const TimelinePreviewResponse &overview);

} // namespace tavlin
