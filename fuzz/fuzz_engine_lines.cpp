// Lines from the audio engine on arbitrary bytes: no crash, and every message that decodes
// encodes to a line that decodes to the same message.

#include "engine/SidecarEventCoding.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView line(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto event = tavlin::decodeSidecarEvent(line);
    if (!event)
        return 0;
    (void)tavlin::sidecarProcessGroupID(*event);
    (void)tavlin::sidecarRemoteError(*event);
    (void)tavlin::sidecarEventName(*event);
    const auto encoded = tavlin::encodeSidecarEvent(*event);
    if (!encoded)
        return 0;
    const auto again = tavlin::decodeSidecarEvent(*encoded);
    if (!again || !(*again == *event))
        std::abort();
    return 0;
}
