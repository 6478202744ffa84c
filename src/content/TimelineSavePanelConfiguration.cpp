/*
 * Fills a save panel configuration from the suggested name, target and date; the folder-creation
 * and extension-visibility flags keep the defaults of the struct.
 */
#include "content/TimelineSavePanelConfiguration.h"

#include "content/FCPXMLDeliveryPayload.h"

namespace tavlin {

TimelineSavePanelConfiguration timelineSavePanelConfiguration(QStringView suggestedFilename,
                                                              TimelineDeliveryTarget target,
                                                              const QDateTime &date)
{
    return {.proposedName = timelineSaveName(suggestedFilename, target, date),
            .fileExtension = QString(timelineFileExtension(target))};
}

} // namespace tavlin
