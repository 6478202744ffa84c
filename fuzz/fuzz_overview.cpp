// The timeline overview reader on arbitrary documents: no crash, no runaway time, and a reading
// that stays within its bounds and gives the same answer twice.

#include "media/MaterialsLocalXMLOverviewParser.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace overview = tavlin::MaterialsLocalXMLOverviewParser;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto tree = overview::readBoundedTree(bytes);
    const auto preview = overview::parse(bytes);
    if (preview && !tree)
        std::abort(); // a preview is only ever read from a tree that passed
    if (preview.has_value() != overview::parse(bytes).has_value())
        std::abort();
    return 0;
}
