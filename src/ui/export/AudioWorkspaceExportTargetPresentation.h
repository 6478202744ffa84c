#pragma once

#include "content/TimelineDeliveryTarget.h"
#include "ui/common/ConnectorEditorIcon.h"
#include "ui/export/AudioExportStageValues.h"
#include "ui/presentation/TavlinExportCatalog.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <array>

namespace tavlin {

// The texts of an editor as an export target, the same in both languages.
struct AudioWorkspaceExportTargetPresentation
{
    TimelineDeliveryTarget target = TimelineDeliveryTarget::finalCut;
    QString title;              // "Adobe Premiere Pro"
    QString formatCopy;         // "Adobe Premiere Pro · XMEML · .xml"
    QString accessibilityLabel; // "Export editor: Adobe Premiere Pro"

    static AudioWorkspaceExportTargetPresentation of(TimelineDeliveryTarget target);

    bool operator==(const AudioWorkspaceExportTargetPresentation &) const = default;
};

// The cards of the target picker, in this order.
inline constexpr std::array<TimelineDeliveryTarget, 3> exportTargetCardOrder{
    TimelineDeliveryTarget::premiere, TimelineDeliveryTarget::resolve, TimelineDeliveryTarget::finalCut};

// "premiere", "resolve" or "final-cut", for the cards' identifiers.
QString exportTargetIdentifierSuffix(TimelineDeliveryTarget target);
// "FCPXML" for Final Cut Pro, "XML" for the others.
QString exportFormatWord(TimelineDeliveryTarget target);
// The raw value the views pass back: "finalCut", "premiere" or "resolve".
QString exportTargetRawValue(TimelineDeliveryTarget target);
std::optional<TimelineDeliveryTarget> exportTargetFromRawValue(QStringView text);
LocalConnectorHost connectorHost(TimelineDeliveryTarget target);

// A narrative export ready for the target makes it available; otherwise the export service and
// the timeline check decide. The answer never disables the card.
bool isExportTargetAvailable(const AudioExportStageValues &values, TimelineDeliveryTarget target);

// One card of the target picker.
struct AudioExportTargetCard
{
    Q_GADGET
    QML_VALUE_TYPE(audioExportTargetCard)
    Q_PROPERTY(QString target MEMBER target CONSTANT)
    Q_PROPERTY(QString identifier MEMBER identifier CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString formatBadge MEMBER formatBadge CONSTANT)
    Q_PROPERTY(bool isAvailable MEMBER isAvailable CONSTANT)
    Q_PROPERTY(QString unavailableText MEMBER unavailableText CONSTANT)
    Q_PROPERTY(QString unavailableIdentifier MEMBER unavailableIdentifier CONSTANT)
    Q_PROPERTY(bool isSelected MEMBER isSelected CONSTANT)
    Q_PROPERTY(QString rowLabel MEMBER rowLabel CONSTANT)
    Q_PROPERTY(tavlin::ConnectorEditorIconArt icon MEMBER icon CONSTANT)

public:
    QString target;
    QString identifier; // "audio-export-target-premiere"
    QString title;
    QString formatBadge;
    bool isAvailable = false;
    QString unavailableText;       // the catalog's `unavailable`
    QString unavailableIdentifier; // "audio-export-target-premiere-unavailable"
    bool isSelected = false;
    QString rowLabel; // "Editing software: Adobe Premiere Pro"
    ConnectorEditorIconArt icon;

    bool operator==(const AudioExportTargetCard &) const = default;
};

AudioExportTargetCard exportTargetCard(const AudioExportStageValues &values, TimelineDeliveryTarget target,
                                       const TavlinExportCatalog &catalog, TavlinTheme theme);

} // namespace tavlin
