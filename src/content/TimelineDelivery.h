#pragma once

#include "core/Expected.h"

#include "content/FCPXMLDeliveryError.h"
#include "content/FCPXMLDeliveryPayload.h"
#include "content/FCPXMLFileOpening.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace tavlin {

// What a finished delivery achieved.
enum class TimelineDeliveryOutcome { saved, savedAndOpened };

// Makes a folder's entries durable; answers whether it did.
using TimelineDirectorySync = std::function<bool(const QUrl &folder)>;

// Opens the folder read-only as a directory and fsyncs it; false when either fails. Changes nothing.
bool syncDirectory(const QUrl &folder);

// Writes the payload to destination through an exclusive temporary file next to it, fsyncs it,
// renames it into place and syncs the folder (with the default sync when none is given).
// Blocking: call it off the GUI thread.
// invalidDestination (nothing created): not a local file, wrong extension for the target, "\" in
// the name, a folder path, or a parent that is not a folder. writeFailed (diskFull when the disk
// had no room left, fileTooLarge past the file-size limit): the temporary file is removed, except
// that after a failed folder sync the new file stays at destination.
std::expected<void, FCPXMLDeliveryError> writeTimelineFile(const FCPXMLDeliveryPayload &payload,
                                                           const QUrl &destination,
                                                           const TimelineDirectorySync &syncDirectory);

// Why a durable write failed: noSpace when the disk (or the user's quota) had no room left,
// tooLarge when the file would pass the file-size limit of the process (EFBIG), notWritable when
// the folder may not be written to (no permission, or a read-only disk), nameTooLong when the disk
// refuses the name for its length.
enum class DurableWriteFailure { failed, noSpace, tooLarge, notWritable, nameTooLong };

// The durable write under writeTimelineFile: bytes go to an exclusive temporary file in folder
// (the destination's parent), are fsynced, renamed over destinationPath and the folder is synced
// (with the default sync when none is given). Fails when any step failed; the temporary file is
// removed unless the rename already happened. Blocking: call it off the GUI thread.
std::expected<void, DurableWriteFailure> replaceFileDurably(const QByteArray &bytes,
                                                            const QString &destinationPath,
                                                            const QString &folder,
                                                            const TimelineDirectorySync &syncDirectory = {});

// Writes the payload off the GUI thread and, when openAfterSave, then opens it in the target's
// editor. Answers whether the editor was launched; an editor that cannot be found is no failure.
QCoro::Task<std::expected<bool, FCPXMLDeliveryError>>
deliverTimeline(FCPXMLDeliveryPayload payload, QUrl destination, bool openAfterSave,
                TimelineDirectorySync syncDirectory, std::shared_ptr<FCPXMLFileOpening> opener);

} // namespace tavlin
