#pragma once

#include "content/AudioStoryDetail.h"
#include "content/FCPXMLDeliveryPayload.h"
#include "ui/export/AudioExportStageContext.h"
#include "ui/export/AudioExportTexts.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace tavlin {

// Hands a narrative timeline the service prepared for `story` to the editor: through the editor's
// connector when the export state says so (the connector sheet then shows the outcome), otherwise
// to a file chosen in a save panel, which is then opened in the editor and reported on the
// presentation owner with a receipt. Nothing happens unless an editor is chosen for the open
// project and the workspace's export identity names this story, its audio file and the payload's
// editor; a result is applied only while that identity still matches the workspace.
QCoro::Task<void> deliverTimeline(AudioExportStageContext context, FCPXMLDeliveryPayload payload,
                                  AudioStoryDetail story);

// Starts deliverTimeline on the main thread; nothing keeps or cancels the task.
void startTimelineDelivery(const AudioExportStageContext &context, FCPXMLDeliveryPayload payload,
                           AudioStoryDetail story);

} // namespace tavlin
