/*
 * Answers the export stage's questions about readiness as pure functions of its values.
 * canPrepareExport builds on exportAvailability, and the payload target is compared with the
 * chosen editor to tell a usable timeline from one made for another editor.
 */
#include "ui/export/AudioExportAvailability.h"

namespace tavlin {

ExportFrameRate resolvedExportFrameRate(const AudioExportStageValues &values)
{
    return exportFrameRate(values.selectedExportFPS, values.previewFPS, values.loadedTimelineSummary,
                           values.selectedProjectID, values.selectedExportFPSHeld);
}

AudioExportAvailability exportAvailability(const AudioExportStageValues &values)
{
    // A payload for another editor does not count and falls through to the checks below. With a
    // loaded story and the service present, an unverified timeline then gives
    // timelineReconnectRequired.
    if (const FCPXMLDeliveryPayload *payload = values.readyPayload();
        payload && payload->target() == values.selectedDeliveryTarget)
        return AudioExportAvailability::available;
    if (!values.loadedDetail())
        return AudioExportAvailability::createStoryFirst;
    if (!values.hasNarrativeFCPXMLAPI)
        return AudioExportAvailability::capabilityUnavailable;
    if (!values.timelineVerifiedForExport)
        return AudioExportAvailability::timelineReconnectRequired;
    return AudioExportAvailability::available;
}

bool canPrepareExport(const AudioExportStageValues &values)
{
    return values.readiness.kind == AudioExportStoryReadiness::Kind::ready &&
           !values.requiresExplicitSelection() &&
           exportAvailability(values) == AudioExportAvailability::available;
}

bool isPreparedForAnotherEditor(const AudioExportStageValues &values)
{
    // With nothing prepared the answer is false, so this cannot stand in for a test that a payload
    // exists.
    const FCPXMLDeliveryPayload *payload = values.readyPayload();
    return payload && payload->target() != values.selectedDeliveryTarget;
}

} // namespace tavlin
