#pragma once

#include "content/FCPXMLDeliveryError.h"
#include "content/TimelineDeliveryTarget.h"

#include <QString>
#include <QStringView>

#include <expected>
#include <optional>

namespace tavlin {

// A file name safe to propose for a timeline: the last path piece of name without a ".fcpxml"
// or ".xml" ending, every character other than a letter, mark, digit, " ", "-" or "_" made a
// space, runs of spaces collapsed, at most 100 grapheme clusters (and at most 255 UTF-8 bytes
// with the ending), then "." and the target's extension. invalidFilename when nothing is left.
std::expected<QString, FCPXMLDeliveryError> safeTimelineFilename(QStringView name,
                                                                 TimelineDeliveryTarget target);

// The last piece of a path, backslashes read as slashes and empty pieces skipped; none when
// there is no piece.
std::optional<QString> lastPathPiece(QStringView name);

// The words of a file name stem as a safe name keeps them: every character other than a letter,
// mark, digit, " ", "-" or "_" made a space, runs of spaces collapsed, at most 100 grapheme
// clusters, and at most 254 - extensionSize UTF-8 bytes so that "." and the extension still fit
// 255 bytes. Empty when nothing is left.
QString safeFilenameWords(QStringView stem, qsizetype extensionSize);

// stem followed by suffix (an ending such as "-Premiere.xml" or " 2.fcpxml"), the stem cut after a
// grapheme cluster, and of the spaces it then ends in, where the whole would pass 255 UTF-8 bytes,
// the longest file name most file systems take.
QString filenameWithin(QStringView stem, const QString &suffix);

} // namespace tavlin
