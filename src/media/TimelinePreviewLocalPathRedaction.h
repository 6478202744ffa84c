#pragma once

#include "media/TimelinePreviewSnapshot.h"

#include <QString>
#include <QStringView>

namespace tavlin {

// What a local path fragment is replaced with.
inline constexpr QLatin1StringView redactedLocalPath{"[local-path-redacted]"};

// The text with every local path fragment replaced: from the start of the word that holds a
// path (as containsLocalPath finds one) or that begins with "~/", to the end of the text, since
// a path may hold spaces. Text without a path comes back unchanged.
QString redactLocalPaths(QStringView text);

// A copy in which every free text (sequence, clip, source and timecode names, parse warnings)
// is redacted. Asset references, the dialect and track types are left for the snapshot checks.
TimelinePreviewSnapshotResponse redactLocalPaths(const TimelinePreviewSnapshotResponse &response);

} // namespace tavlin
