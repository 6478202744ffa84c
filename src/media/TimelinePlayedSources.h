#pragma once

#include "api/TimelinePreviewResponse.h"

#include <QHash>
#include <QString>

namespace tavlin {

// The locators of the media a timeline plays: those whose identity the preview names as a source
// file (by its identifier or its path). A medium the document only lists beside one that plays
// (an editor's proxy of a clip) is no source of the timeline. All of them when the preview names
// none, so a reading that identifies its sources otherwise loses no medium.
QHash<QString, QString> playedSourceLocators(const QHash<QString, QString> &locatorByAssetID,
                                             const TimelinePreviewResponse &preview);

} // namespace tavlin
