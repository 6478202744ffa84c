#pragma once

#include "media/TimelineSanitizerError.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <functional>
#include <stop_token>

namespace tavlin {

inline constexpr qint64 largestTimelineFileSize = 67'108'864;
inline constexpr qint64 timelineReadChunkSize = 1'048'576;
inline constexpr auto timelineBundleDocumentName = "Info.fcpxml";

// Called after every chunk with the path of the file being read and the bytes read so far; a
// failure stops the read and becomes its result.
using TimelineFileReadObserver =
    std::function<std::expected<void, TimelineReadObserverError>(const QString &path, qint64 bytesRead)>;

// The bytes of one timeline file: a private regular file of this user with one link, 1 byte to
// 64 MiB, that nothing changes, moves or replaces while it is read. A symbolic link is refused.
std::expected<QByteArray, TimelineSanitizerFailure>
readTimelineFile(const QString &path, std::stop_token stop, const TimelineFileReadObserver &observer = {});

// The bytes of the "Info.fcpxml" of a timeline bundle folder, under the same rules for the folder
// and the document.
std::expected<QByteArray, TimelineSanitizerFailure>
readTimelineBundle(const QString &path, std::stop_token stop, const TimelineFileReadObserver &observer = {});

} // namespace tavlin
