// The audio engine's reading of ffprobe's JSON report on arbitrary text: no crash, never a
// negative channel count, and a report of one stream gives its channel count back.

#include "MixdownPlan.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray report(reinterpret_cast<const char *>(data), qsizetype(size));
    const int channels = tavlin::engine::probedChannelCount(report);
    if (channels < 0)
        std::abort();
    if (channels > 0 && tavlin::engine::probedChannelCount("{\"streams\":[{\"channels\":" +
                                                           QByteArray::number(channels) + "}]}") != channels)
        std::abort();
    return 0;
}
