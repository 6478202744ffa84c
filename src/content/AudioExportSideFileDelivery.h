#pragma once

#include "core/Expected.h"

#include "content/AudioExportAdditionalFile.h"
#include "content/AudioExportDeliveryError.h"
#include "content/AudioExportDeliveryPayload.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>

namespace tavlin {

// The most a side file may hold, the same as the download's reply limit.
inline constexpr qsizetype audioExportSideFileByteLimit = 67'108'864;

// The name "export_markers." plus the kind's extension, for a download that suggests none.
QString fallbackAdditionalFileName(AudioExportAdditionalFile kind);

// A safe name for a side file: the last path piece of suggested (backslashes count as slashes)
// without its last extension, every character other than a letter, mark, digit, " ", "-" or "_"
// made a space, runs of spaces collapsed, outer spaces and dots trimmed, at most 100 grapheme
// clusters (and at most 255 UTF-8 bytes with the ending), then "." and the kind's extension.
// invalidFilename when nothing is left.
std::expected<QString, AudioExportDeliveryError> additionalFileName(QStringView suggested,
                                                                    AudioExportAdditionalFile kind);

// The same with the given extension in place of the kind's.
std::expected<QString, AudioExportDeliveryError> additionalFileName(QStringView suggested,
                                                                    QLatin1StringView extension);

// The extension a side file is saved with: the kind's, except that the markers copy of an FCPXML
// timeline (its root element "fcpxml") keeps "fcpxml".
QLatin1StringView sideFileExtension(AudioExportAdditionalFile kind, const QByteArray &data);

// The extensions a side file may be saved with: sideFileExtension first, then the kind's own where
// that differs (an FCPXML markers copy is an XML file too, so ".xml" serves as well).
QList<QLatin1StringView> sideFileExtensions(AudioExportAdditionalFile kind, const QByteArray &data);

// Writes the payload to destination off the main thread, atomically and durably (temporary file,
// fsync, rename, folder sync). onWriteThread is told on the writing thread whether that thread is
// the main thread. invalidDestination (nothing written): not a local file, a folder, or an
// extension (in any letter case) that is none of the payload's sideFileExtensions; writeFailed for
// any failure of the write, diskFull when it failed for want of space, fileTooLarge past the
// file-size limit, folderNotWritable where the folder may not be written to, nameTooLong for a name
// the disk refuses.
QCoro::Task<std::expected<void, AudioExportDeliveryError>>
writeDeliveryPayload(AudioExportDeliveryPayload payload, QUrl destination,
                     std::function<void(bool isMainThread)> onWriteThread);

} // namespace tavlin
