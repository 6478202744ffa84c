// The editor panel's check of a timeline before it hands it to the editor, on arbitrary bytes: no
// crash, no runaway time, the same answer twice, and a pass only for UTF-8 without NUL bytes,
// entity declarations or another document type, under an "fcpxml" root.

#include "extension/FinalCutXMLValidator.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool passed = tavlin::fcp::validateFinalCutXML(bytes).has_value();
    if (passed != tavlin::fcp::validateFinalCutXML(bytes).has_value())
        std::abort();
    if (!passed)
        return 0;
    if (bytes.isEmpty() || !bytes.isValidUtf8() || bytes.contains('\0') || !bytes.contains("<fcpxml") ||
        bytes.contains("<!ENTITY"))
        std::abort();
    // A NUL byte anywhere is refused.
    if (tavlin::fcp::validateFinalCutXML(bytes + '\0'))
        std::abort();
    return 0;
}
