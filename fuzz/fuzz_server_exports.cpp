// The checks of timelines exported by the service before they are saved for an editor: no
// crash, and what passes is within the size limit, UTF-8, and kept byte for byte.

#include "content/FCPXMLDeliveryPayload.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using tavlin::FCPXMLDeliveryPayload;
using tavlin::TimelineDeliveryTarget;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Up to the first NUL byte is the suggested name, the rest the document.
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QString name = QString::fromUtf8(split < 0 ? QByteArray("Story") : input.left(split));
    const QByteArray document = split < 0 ? input : input.mid(split + 1);
    for (const TimelineDeliveryTarget target :
         {TimelineDeliveryTarget::finalCut, TimelineDeliveryTarget::premiere,
          TimelineDeliveryTarget::resolve}) {
        const auto payload = FCPXMLDeliveryPayload::make(document, name, target);
        if (!payload)
            continue;
        if (payload->data() != document || document.isEmpty() ||
            document.size() > FCPXMLDeliveryPayload::maximumSize || !document.isValidUtf8() ||
            payload->suggestedFilename().isEmpty() || payload->suggestedFilename().contains(u'/'))
            std::abort();
    }
    return 0;
}
