/*
 * Builds the value the export summary card shows, and starts the two operations that prepare an
 * export or reconnect the timeline. exportSummary fills the target and delivery texts first and
 * then picks one of three primary kinds; only "action" passes through fillAction, which turns the
 * state of the narrative export into titles, texts and an enabled flag. Fields that no branch sets
 * keep their defaults, so a disabled button or an absent text is often simply left alone. The two
 * operations work on the stage context instead and do nothing once it is no longer alive.
 */
#include "ui/export/AudioExportSummaryPresentation.h"

#include "ui/export/AudioExportAdditionalFiles.h"
#include "ui/export/AudioExportAvailability.h"
#include "ui/export/AudioExportRecoveryPresentation.h"
#include "ui/export/AudioExportTexts.h"
#include "ui/export/AudioWorkspaceExportTargetPresentation.h"
#include "ui/workspace/TimelineImportOwner.h"

namespace tavlin {

namespace {

using ExportKind = NarrativeFCPXMLExportState::Kind;

// Gives at most one text, the first that applies. There is none until the story is ready, and none
// once the export can be prepared, so this text never accompanies the "action" kind.
std::optional<QString> prerequisiteText(const AudioExportStageValues &values,
                                        const TavlinExportCatalog &catalog)
{
    if (values.readiness.kind != AudioExportStoryReadiness::Kind::ready || canPrepareExport(values))
        return std::nullopt;
    // Comes before the selection check, so that nobody is asked to choose an application while the
    // settings are still loading.
    if (values.settingsResolution.needsResolution(values.selectedProjectID))
        return catalog.loadingSettings;
    if (values.requiresExplicitSelection())
        return catalog.selectSoftwareDescription;
    switch (exportAvailability(values)) {
    case AudioExportAvailability::createStoryFirst:
        return catalog.createStoryFirst;
    case AudioExportAvailability::capabilityUnavailable:
        return catalog.capabilityUnavailable;
    case AudioExportAvailability::timelineReconnectRequired:
        return catalog.timelineReconnectRequired;
    // If availability names no obstacle although the export cannot be prepared, no text is given
    // and the card falls back to its "unavailable" button.
    case AudioExportAvailability::available:
        break;
    }
    return std::nullopt;
}

// Sending to the connector takes precedence over any receipt, so an earlier save does not change
// the title in that mode.
QString readyButtonTitle(const AudioExportStageValues &values, const AudioExportSummaryInputs &inputs,
                         const AudioStoryDetail &story, TimelineDeliveryTarget target,
                         const TavlinExportCatalog &catalog, bool russian)
{
    if (inputs.sendsExportToConnector)
        return exportSendToTitle(target, russian);
    // The receipt must match in project, file, story and target. After a save for one editor, a
    // timeline ready for another editor still gets the ordinary save title.
    const auto &receipt = inputs.deliveryReceipt;
    if (receipt && values.selectedProjectID == receipt->projectID && receipt->fileID == story.fileID &&
        receipt->storyID == story.id && receipt->target == target)
        return catalog.saveAnotherCopy;
    return catalog.deliverySaveAndOpenText(target);
}

// The longest message a delivery of a timeline for the target may leave: the card keeps its lines
// until one shows. The saved timeline's length is not known before the save; 9:59 stands for it.
QString longestDeliveryMessage(TimelineDeliveryTarget target, const TavlinExportCatalog &catalog,
                               bool russian)
{
    // Joined with the same leading space that fillAction uses, so the candidates are built like
    // the messages really shown.
    const QString length = u' ' + savedTimelineLengthText(599, russian);
    QString longest;
    // Length is compared in UTF-16 units, not in drawn width, and on a tie the earlier message
    // stays. A new delivery message has to be listed here too, or the reserved room may be too
    // small for it.
    for (const QString &message :
         {catalog.deliverySavedText(target) + length, catalog.deliverySavedAndOpenedText(target) + length,
          catalog.deliverySaveFailedText(target),
          catalog.deliverySaveFailedText(target, FCPXMLDeliveryError::diskFull),
          catalog.deliverySaveFailedText(target, FCPXMLDeliveryError::fileTooLarge),
          catalog.deliverySaveFailedText(target, FCPXMLDeliveryError::folderNotWritable),
          connectorSourceXMLMissingText(russian)})
        if (message.size() > longest.size())
            longest = message;
    return longest;
}

// Fills the fields of a story that can be exported. The delivery message is set before the export
// state is examined, so it stays on the card even when the state ends as "none" or "failed".
void fillAction(AudioExportSummaryPresentation &summary, const AudioExportStageValues &values,
                const AudioExportSummaryInputs &inputs, const AudioStoryDetail &story,
                const TavlinExportCatalog &catalog, bool russian)
{
    summary.primaryKind = QStringLiteral("action");
    summary.showsDeliveryMessage = inputs.deliveryMessage.has_value();
    summary.deliveryMessage = inputs.deliveryMessage.value_or(QString());
    // A saved timeline is told in the language shown now, not the one of the save.
    if (const auto &receipt = inputs.deliveryReceipt; receipt && inputs.deliveryMessage) {
        // A receipt counts only while there is a message; its text then replaces the one passed
        // in. Without a receipt the message is shown as given and deliverySucceeded stays false.
        summary.deliverySucceeded = true;
        summary.deliveryMessage = receipt->outcome == TimelineDeliveryOutcome::savedAndOpened
                                      ? catalog.deliverySavedAndOpenedText(receipt->target)
                                      : catalog.deliverySavedText(receipt->target);
        // The length is optional in the receipt. With 12 seconds the English message goes on with
        // "It runs 0:12"; without a value it ends after the saved sentence.
        if (receipt->timelineSeconds)
            summary.deliveryMessage += u' ' + savedTimelineLengthText(*receipt->timelineSeconds, russian);
    }
    const NarrativeFCPXMLExportState &state = values.narrativeExport;
    // An idle state passes whichever story it names, since there is no export to mix up. Any other
    // state of another story is hidden, so its progress or failure does not show on this story's
    // card.
    if (state.kind != ExportKind::idle && state.storyID != story.id) {
        summary.actionState = QStringLiteral("none");
        return;
    }
    // A timeline prepared for another editor than the chosen one cannot be delivered to it: the
    // chosen editor's own is offered instead.
    const ExportKind kind = isPreparedForAnotherEditor(values) ? ExportKind::idle : state.kind;
    // The adjusted kind may be idle while state.kind is not, so the cases branch on it and read
    // the state itself only for its payload or failure.
    switch (kind) {
    case ExportKind::idle:
        summary.actionState = QStringLiteral("idle");
        // The format word follows the target selected now, which may differ from that of a
        // timeline prepared earlier.
        summary.primaryTitle = exportPrepareTitle(exportFormatWord(values.selectedDeliveryTarget), russian);
        summary.primaryEnabled = true;
        return;
    case ExportKind::loading:
        summary.actionState = QStringLiteral("loading");
        return;
    case ExportKind::ready:
        summary.actionState = QStringLiteral("ready");
        if (state.payload) {
            // Taken from the prepared payload rather than the selection, so that the texts name
            // the editor this timeline was made for.
            const TimelineDeliveryTarget target = state.payload->target();
            summary.readyText = catalog.deliveryReadyText(target);
            summary.primaryTitle = readyButtonTitle(values, inputs, story, target, catalog, russian);
            // The reserve is whichever of the two save titles is not on the button. Sending has a
            // single title, so it needs no reserve.
            if (!inputs.sendsExportToConnector)
                summary.primaryTitleReserve = summary.primaryTitle == catalog.saveAnotherCopy
                                                  ? catalog.deliverySaveAndOpenText(target)
                                                  : catalog.saveAnotherCopy;
            summary.deliveryMessageReserve = longestDeliveryMessage(target, catalog, russian);
        }
        // Busy connectors block the button in save mode as well, not only when sending.
        summary.primaryEnabled = !inputs.connectorsBusy && !inputs.deliveryInFlight;
        return;
    case ExportKind::reconnectRequired:
        summary.actionState = QStringLiteral("reconnectRequired");
        return;
    case ExportKind::failed:
        summary.actionState = QStringLiteral("failed");
        return;
    case ExportKind::recoveryRequired:
        summary.actionState = QStringLiteral("recoveryRequired");
        // The failure decides both the explanation and the button offered with it.
        if (state.failure) {
            const AudioExportRecoveryPresentation recovery =
                AudioExportRecoveryPresentation::of(*state.failure, russian);
            summary.recoveryText = recovery.text;
            summary.recoveryButtonTitle = recovery.buttonTitle;
            summary.recoveryButtonIdentifier = recovery.buttonIdentifier;
        }
        return;
    }
}

} // namespace

AudioExportSummaryPresentation exportSummary(const AudioExportStageValues &values,
                                             const AudioExportSummaryInputs &inputs,
                                             const TavlinExportCatalog &catalog, bool russian)
{
    AudioExportSummaryPresentation summary;
    if (!values.requiresExplicitSelection()) {
        // Reading the optional target relies on requiresExplicitSelection() being false, so the
        // dereference must stay inside this check.
        const TimelineDeliveryTarget target = *values.destination.target;
        summary.showsTargetTitle = true;
        summary.targetTitle = AudioWorkspaceExportTargetPresentation::of(target).title +
                              QStringLiteral(" · ") + exportFormatWord(target);
        summary.targetIdentifier =
            QStringLiteral("audio-export-summary-target-") + exportTargetIdentifierSuffix(target);
    }
    summary.deliveryMethodLabel = exportDeliveryMethodLabel(russian);
    summary.saveFileTitle = exportSaveFileTitle(russian);
    summary.toEditorTitle = exportToEditorTitle(russian);
    summary.sendsExportToConnector = inputs.sendsExportToConnector;
    // Switching the method needs a chosen target and no running work: an additional file, the
    // narrative export, a delivery or busy connectors each lock it.
    summary.deliveryMethodEnabled =
        !values.requiresExplicitSelection() &&
        !isExportWorkInFlight(inputs.additionalFileOperation, values.narrativeExport) &&
        !inputs.deliveryInFlight && !inputs.connectorsBusy;
    summary.deliveryDescription = deliveryDescription(values, inputs.sendsExportToConnector, russian);
    if (const std::optional<QString> text = prerequisiteText(values, catalog)) {
        summary.showsPrerequisite = true;
        summary.prerequisiteText = *text;
    }

    // These texts are set for every primary kind and state; primaryKind and actionState tell the
    // card which of them apply.
    summary.creatingText = catalog.creating;
    summary.cancelTitle = catalog.cancel;
    summary.failedText = catalog.failed;
    summary.retryTitle = catalog.retry;
    summary.reconnectTitle = catalog.reconnectTimeline;
    summary.reconnectEnabled = inputs.canStartTimelineImport;

    const AudioStoryDetail *detail = values.loadedDetail();
    // The null check comes first because fillAction takes the story by reference.
    if (detail && canPrepareExport(values)) {
        fillAction(summary, values, inputs, *detail, catalog, russian);
    } else if (exportAvailability(values) == AudioExportAvailability::timelineReconnectRequired &&
               values.readiness.kind == AudioExportStoryReadiness::Kind::ready) {
        // Needs a ready story too; while one is still loading, the card shows the "unavailable"
        // button instead.
        summary.primaryKind = QStringLiteral("reconnect");
    } else {
        // primaryEnabled is left at its default of false, which keeps this button disabled.
        summary.primaryKind = QStringLiteral("unavailable");
        summary.primaryTitle = catalog.downloadXML;
    }
    return summary;
}

void prepareStoryExport(const AudioExportStageContext &context, QUuid storyID, TimelineDeliveryTarget target)
{
    if (!context.isAlive())
        return;
    // Clearing comes before the new request, so the message of an earlier delivery does not stand
    // beside the new preparation.
    context.presentation->clearDeliveryStatus();
    // Resolved from the values at the moment of the call, not from those the card was built with.
    const double fps = resolvedExportFrameRate(context.values()).framesPerSecond;
    context.actions.call(&ExportActions::exportNarrativeTimeline, storyID, target, fps,
                         context.presentation->selectedExportBuffer(), false, QList<qint64>{});
}

void reconnectExportTimeline(const AudioExportStageContext &context)
{
    // Being alive is tested first, before anything else in the context is used.
    if (!context.isAlive() || !context.timelineImport || !context.canStartTimelineImport())
        return;
    // The actions may be gone, and beginTimelineChoice may refuse. Both are settled before the
    // reconnect begins, so a refusal starts no reconnect and opens no picker.
    ExportActions *actions = context.liveActions();
    if (!actions || !actions->beginTimelineChoice())
        return;
    actions->beginMaterialsReconnect();
    context.timelineImport->presentPicker(TimelineImporterIntent::timeline(), true);
}

} // namespace tavlin
