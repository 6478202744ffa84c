#pragma once

namespace tavlin {

enum class ProjectXMLUploadReceiptStoreError {
    invalidData,       // a receipt or file that breaks the receipt rules
    persistenceFailed, // the file system refused
};

} // namespace tavlin
