// The audio engine's reading of ffprobe's JSON report on arbitrary text: no crash, never a
// negative channel count or sound length, a preroll of none or the one a compressed source takes,
// and a report of one stream gives its channel count back.

#include "MixdownPlan.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tavlin::engine;
    const QByteArray report(reinterpret_cast<const char *>(data), qsizetype(size));
    const ProbedSource probed = probedSource(report);
    const int channels = probed.sound.channels();
    if (channels < 0)
        std::abort();
    if (probed.soundMs && (!std::isfinite(*probed.soundMs) || *probed.soundMs < 0))
        std::abort();
    if (probed.seekPrerollMs != 0 && probed.seekPrerollMs != seekPrerollMs)
        std::abort();
    if (channels > 0 && probedSource("{\"streams\":[{\"channels\":" + QByteArray::number(channels) + "}]}")
                                .sound.channels() != channels)
        std::abort();
    return 0;
}
