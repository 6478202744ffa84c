#include "media/ProjectXMLUpload.h"

#include "api/TextPredicates.h"

namespace tavlin {

bool ProjectXMLUploadReceipt::isValid() const
{
    if (!isHexDigest(sha256))
        return false;
    if (schemaVersion == 1)
        return true;
    return schemaVersion == 2 && inputSHA256 && isHexDigest(*inputSHA256) && serverStorageSHA256
           && isHexDigest(*serverStorageSHA256);
}

} // namespace tavlin
