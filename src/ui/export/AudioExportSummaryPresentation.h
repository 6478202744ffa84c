#pragma once

#include "content/AudioWorkspaceDeliveryReceipt.h"
#include "ui/export/AudioExportStageContext.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// What the summary reads besides the evaluation's values.
struct AudioExportSummaryInputs
{
    bool sendsExportToConnector = false;
    bool connectorsBusy = false;
    bool deliveryInFlight = false; // the presentation owner's delivery slot is taken
    std::optional<QString> deliveryMessage;
    std::optional<AudioWorkspaceDeliveryReceipt> deliveryReceipt;
    AudioExportOperationState additionalFileOperation;
    bool canStartTimelineImport = false;
};

// The export summary card: the target and its format, the delivery method, what is still missing
// and the one primary action, which follows the narrative export of the selected story.
struct AudioExportSummaryPresentation
{
    Q_GADGET
    QML_VALUE_TYPE(audioExportSummary)
    Q_PROPERTY(bool showsTargetTitle MEMBER showsTargetTitle CONSTANT)
    Q_PROPERTY(QString targetTitle MEMBER targetTitle CONSTANT)
    Q_PROPERTY(QString targetIdentifier MEMBER targetIdentifier CONSTANT)
    Q_PROPERTY(QString deliveryMethodLabel MEMBER deliveryMethodLabel CONSTANT)
    Q_PROPERTY(QString saveFileTitle MEMBER saveFileTitle CONSTANT)
    Q_PROPERTY(QString toEditorTitle MEMBER toEditorTitle CONSTANT)
    Q_PROPERTY(bool sendsExportToConnector MEMBER sendsExportToConnector CONSTANT)
    Q_PROPERTY(bool deliveryMethodEnabled MEMBER deliveryMethodEnabled CONSTANT)
    Q_PROPERTY(QString deliveryDescription MEMBER deliveryDescription CONSTANT)
    Q_PROPERTY(bool showsPrerequisite MEMBER showsPrerequisite CONSTANT)
    Q_PROPERTY(QString prerequisiteText MEMBER prerequisiteText CONSTANT)
    Q_PROPERTY(QString primaryKind MEMBER primaryKind CONSTANT)
    Q_PROPERTY(QString actionState MEMBER actionState CONSTANT)
    Q_PROPERTY(QString primaryTitle MEMBER primaryTitle CONSTANT)
    Q_PROPERTY(QString primaryTitleReserve MEMBER primaryTitleReserve CONSTANT)
    Q_PROPERTY(bool primaryEnabled MEMBER primaryEnabled CONSTANT)
    Q_PROPERTY(QString readyText MEMBER readyText CONSTANT)
    Q_PROPERTY(QString creatingText MEMBER creatingText CONSTANT)
    Q_PROPERTY(QString cancelTitle MEMBER cancelTitle CONSTANT)
    Q_PROPERTY(QString failedText MEMBER failedText CONSTANT)
    Q_PROPERTY(QString retryTitle MEMBER retryTitle CONSTANT)
    Q_PROPERTY(QString reconnectTitle MEMBER reconnectTitle CONSTANT)
    Q_PROPERTY(bool reconnectEnabled MEMBER reconnectEnabled CONSTANT)
    Q_PROPERTY(QString recoveryText MEMBER recoveryText CONSTANT)
    Q_PROPERTY(QString recoveryButtonTitle MEMBER recoveryButtonTitle CONSTANT)
    Q_PROPERTY(QString recoveryButtonIdentifier MEMBER recoveryButtonIdentifier CONSTANT)
    Q_PROPERTY(bool showsDeliveryMessage MEMBER showsDeliveryMessage CONSTANT)
    Q_PROPERTY(bool deliverySucceeded MEMBER deliverySucceeded CONSTANT)
    Q_PROPERTY(QString deliveryMessage MEMBER deliveryMessage CONSTANT)
    Q_PROPERTY(QString deliveryMessageReserve MEMBER deliveryMessageReserve CONSTANT)

public:
    bool showsTargetTitle = false;
    QString targetTitle;      // "Adobe Premiere Pro · XML"
    QString targetIdentifier; // "audio-export-summary-target-premiere"
    QString deliveryMethodLabel;
    QString saveFileTitle;
    QString toEditorTitle;
    bool sendsExportToConnector = false;
    bool deliveryMethodEnabled = false;
    QString deliveryDescription;
    bool showsPrerequisite = false;
    QString prerequisiteText;
    // "action": the state-dependent action of the selected story; "reconnect": the reconnect
    // button; "unavailable": the disabled primary button.
    QString primaryKind;
    // For "action": "none" (the export names another story), "idle", "loading", "ready",
    // "reconnectRequired", "failed" or "recoveryRequired".
    QString actionState;
    QString primaryTitle;
    // Ready to save a file: the title a save switches the button to or from, whose room the button
    // keeps.
    QString primaryTitleReserve;
    bool primaryEnabled = false;
    QString readyText;
    QString creatingText;
    QString cancelTitle;
    QString failedText;
    QString retryTitle;
    QString reconnectTitle;
    bool reconnectEnabled = false;
    QString recoveryText;
    QString recoveryButtonTitle; // empty: no button
    QString recoveryButtonIdentifier;
    bool showsDeliveryMessage = false;
    // The message tells of a timeline saved: it reads as done, not as a warning.
    bool deliverySucceeded = false;
    QString deliveryMessage;
    // Ready to deliver: the longest message the delivery may leave. While none shows, the card keeps
    // the lines it would take, so that the message moves nothing below it.
    QString deliveryMessageReserve;

    bool operator==(const AudioExportSummaryPresentation &) const = default;
};

AudioExportSummaryPresentation exportSummary(const AudioExportStageValues &values,
                                             const AudioExportSummaryInputs &inputs,
                                             const TavlinExportCatalog &catalog, bool russian);

// Asks the model to prepare the story's narrative timeline for the target at the resolved frame
// rate and the chosen buffer; the last delivery's status is cleared first.
void prepareStoryExport(const AudioExportStageContext &context, QUuid storyID, TimelineDeliveryTarget target);
// Opens the timeline picker to reconnect the exact timeline, when a timeline may be chosen now.
void reconnectExportTimeline(const AudioExportStageContext &context);

} // namespace tavlin
