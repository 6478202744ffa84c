#pragma once

#include "api/TimelinePreviewResponse.h"

#include <QStringList>

namespace tavlin {

// The audio tracks of a timeline, as the local overview reads them, that carry the editor's music:
// clips that play with the role "music" or one of its subroles. Labels such as "A2", once each, in
// track order; empty when the timeline names no music role (an XMEML names no roles).
QStringList musicBedTracks(const TimelinePreviewResponse &overview);

} // namespace tavlin
