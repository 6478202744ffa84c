#pragma once

namespace tavlin {

// Why a side file could not be offered or saved.
enum class AudioExportDeliveryError {
    invalidPayload,     // no bytes, or more than the download limit
    invalidFilename,    // the name rule left nothing to keep
    invalidDestination, // the chosen place is no file with the kind's extension
    writeFailed,
    diskFull,          // the write failed for want of space on the destination's disk
    fileTooLarge,      // the write passed the file-size limit the application runs under
    folderNotWritable, // the folder may not be written to: no permission, or a read-only disk
    nameTooLong,       // the destination's disk refuses the name for its length
};

} // namespace tavlin
