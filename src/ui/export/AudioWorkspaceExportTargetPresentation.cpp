/*
 * Turns a delivery target into the texts, identifiers and availability that a card of the target
 * picker shows. The small mappings each take the enum and feed exportTargetCard, which combines
 * them with the stage's values, the catalog and the theme. The raw value goes out to the views in
 * a card and comes back through exportTargetFromRawValue, so the two functions must stay inverse.
 * Nothing here keeps state.
 */
#include "ui/export/AudioWorkspaceExportTargetPresentation.h"

namespace tavlin {

AudioWorkspaceExportTargetPresentation
AudioWorkspaceExportTargetPresentation::of(TimelineDeliveryTarget target)
{
    const QString title = deliveryTargetTitle(target);
    const bool finalCut = target == TimelineDeliveryTarget::finalCut;
    // This long text says XMEML where the card's badge, from exportFormatWord, says XML for the
    // same targets.
    const QString format = finalCut ? QStringLiteral("FCPXML") : QStringLiteral("XMEML");
    return {target, title,
            title + QStringLiteral(" · ") + format + QStringLiteral(" · .") + timelineFileExtension(target),
            QStringLiteral("Export editor: ") + title};
}

QString exportTargetIdentifierSuffix(TimelineDeliveryTarget target)
{
    switch (target) {
    case TimelineDeliveryTarget::premiere:
        return QStringLiteral("premiere");
    case TimelineDeliveryTarget::resolve:
        return QStringLiteral("resolve");
    case TimelineDeliveryTarget::finalCut:
        // Final Cut breaks out to the return below the switch, which also gives the function a
        // result for a value outside the enumerators.
        break;
    }
    return QStringLiteral("final-cut");
}

QString exportFormatWord(TimelineDeliveryTarget target)
{
    return target == TimelineDeliveryTarget::finalCut ? QStringLiteral("FCPXML") : QStringLiteral("XML");
}

QString exportTargetRawValue(TimelineDeliveryTarget target)
{
    switch (target) {
    case TimelineDeliveryTarget::premiere:
        return QStringLiteral("premiere");
    case TimelineDeliveryTarget::resolve:
        return QStringLiteral("resolve");
    case TimelineDeliveryTarget::finalCut:
        break;
    }
    return QStringLiteral("finalCut");
}

std::optional<TimelineDeliveryTarget> exportTargetFromRawValue(QStringView text)
{
    // Comparing with exportTargetRawValue keeps each spelling in one place. The match is exact:
    // "finalCut" is found, while the identifier suffix "final-cut" gives nullopt. A target left
    // out of exportTargetCardOrder could not be parsed back.
    for (const TimelineDeliveryTarget target : exportTargetCardOrder) {
        if (text == exportTargetRawValue(target))
            return target;
    }
    return std::nullopt;
}

LocalConnectorHost connectorHost(TimelineDeliveryTarget target)
{
    switch (target) {
    case TimelineDeliveryTarget::premiere:
        return LocalConnectorHost::premiere;
    case TimelineDeliveryTarget::resolve:
        return LocalConnectorHost::resolve;
    case TimelineDeliveryTarget::finalCut:
        break;
    }
    return LocalConnectorHost::finalCut;
}

bool isExportTargetAvailable(const AudioExportStageValues &values, TimelineDeliveryTarget target)
{
    // A payload counts only for its own target. With one ready for Premiere, the Resolve card
    // still depends on the two flags below.
    if (const FCPXMLDeliveryPayload *payload = values.readyPayload(); payload && payload->target() == target)
        return true;
    return values.hasNarrativeFCPXMLAPI && values.timelineVerifiedForExport;
}

AudioExportTargetCard exportTargetCard(const AudioExportStageValues &values, TimelineDeliveryTarget target,
                                       const TavlinExportCatalog &catalog, TavlinTheme theme)
{
    const AudioWorkspaceExportTargetPresentation presentation =
        AudioWorkspaceExportTargetPresentation::of(target);
    // The same base also forms unavailableIdentifier, so the two always share a prefix.
    const QString identifier = QStringLiteral("audio-export-target-") + exportTargetIdentifierSuffix(target);
    AudioExportTargetCard card;
    card.target = exportTargetRawValue(target);
    card.identifier = identifier;
    card.title = presentation.title;
    card.formatBadge = exportFormatWord(target);
    card.isAvailable = isExportTargetAvailable(values, target);
    card.unavailableText = catalog.unavailable;
    card.unavailableIdentifier = identifier + QStringLiteral("-unavailable");
    card.isSelected = values.destination == AudioExportDestinationSelection::selected(target);
    card.rowLabel = catalog.editingSoftware + QStringLiteral(": ") + presentation.title;
    card.icon = connectorEditorIconArt(connectorHost(target), theme);
    return card;
}

} // namespace tavlin
