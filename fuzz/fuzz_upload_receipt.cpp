// The project XML upload receipt read back from arbitrary bytes: no crash, and a receipt read once
// writes out as a document that reads back as itself (digests a first schema does not keep aside).

#include "FuzzRequire.h"
#include "media/ProjectXMLUploadReceiptStore.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using tavlin::fuzz::require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray document(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto receipt = tavlin::decodeProjectXMLUploadReceipt(document);
    if (!receipt)
        return 0;
    const auto again = tavlin::decodeProjectXMLUploadReceipt(tavlin::encodeProjectXMLUploadReceipt(*receipt));
    require(again.has_value());
    require(again->schemaVersion == receipt->schemaVersion && again->projectID == receipt->projectID &&
            again->fileID == receipt->fileID && again->sha256 == receipt->sha256);
    if (receipt->schemaVersion >= 2)
        require(*again == *receipt);
    require(again->isValid() == receipt->isValid());
    return 0;
}
