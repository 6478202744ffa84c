#pragma once

namespace tavlin {

// A failed timeline delivery. It carries no text: callers word it. diskFull is a write that
// failed for want of space on the destination's disk, fileTooLarge one that passed the file-size
// limit the application runs under.
enum class FCPXMLDeliveryError {
    invalidPayload,
    invalidFilename,
    invalidDestination,
    writeFailed,
    diskFull,
    fileTooLarge,
    folderNotWritable // no permission in the folder, or a read-only disk
};

} // namespace tavlin
