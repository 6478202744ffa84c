#pragma once

#include "content/AudioExportAdditionalFile.h"

#include <QByteArray>
#include <QString>

namespace tavlin {

// One side file fetched from the service and waiting to be saved.
struct AudioExportDeliveryPayload
{
    QByteArray data;
    QString suggestedFilename;
    AudioExportAdditionalFile kind = AudioExportAdditionalFile::annotatedXML;

    bool operator==(const AudioExportDeliveryPayload &) const = default;
};

} // namespace tavlin
