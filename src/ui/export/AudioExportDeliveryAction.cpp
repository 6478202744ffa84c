/*
 * Delivers a prepared timeline either to a connected editor or to a file the user picks.
 * deliverTimeline first checks that the payload and story still match the workspace, then takes
 * one of the two routes with the identity it read. Each route suspends several times or for long,
 * and the workspace can change meanwhile, so the identity is compared with a fresh snapshot before
 * results are shown. The file route also holds a delivery slot in the presentation from
 * beginDelivery on.
 */
#include "ui/export/AudioExportDeliveryAction.h"

#include "connectors/LocalConnectorWorkspace.h"
#include "core/TaskLauncher.h"
#include "media/TimelineRunningTime.h"
#include "ui/export/AudioExportTexts.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace tavlin {

namespace {

using Identity = AudioWorkspaceExportOperationIdentity;

QCoro::Task<void> sendToConnector(AudioExportStageContext context, FCPXMLDeliveryPayload payload,
                                  Identity identity, bool russian)
{
    if (!context.connectors)
        co_return;
    context.connectors->loadConnectorState();
    // The digest ties the delivery to the project XML it was prepared from. Without one there is
    // nothing to compare against later, so a message is recorded and nothing is sent.
    const std::optional<QString> sourceDigest = context.source->currentPreparedProjectXMLInputSHA256();
    if (!sourceDigest) {
        context.presentation->recordDelivery(connectorSourceXMLMissingText(russian), std::nullopt);
        co_return;
    }
    // Handed to the connector workspace so that it can ask again during the send. It turns false
    // when the stage goes, the identity or source digest changes, or the destination needs an
    // explicit choice again. Everything is captured by copy, the digest as a plain value.
    const auto isCurrent = [context, identity, digest = *sourceDigest] {
        return context.isAlive() && identity.matches(context.currentSnapshot()) &&
               context.source->currentPreparedProjectXMLInputSHA256() == digest &&
               context.effectiveExportDestinationSelection().kind !=
                   AudioExportDestinationSelection::Kind::requiresExplicitSelection;
    };
    const QPointer<LocalConnectorWorkspace> connectors = context.connectors;
    co_await connectors->sendTimelineToEditor(payload, identity, *sourceDigest, isCurrent);
    // The connectors are presented only if the workspace still shows what was sent.
    if (context.isAlive() && identity.matches(context.currentSnapshot()))
        context.presentConnectors();
}

QCoro::Task<void> saveToFile(AudioExportStageContext context, FCPXMLDeliveryPayload payload,
                             Identity identity, TavlinExportCatalog catalog, bool russian)
{
    // The slot is taken before the panel opens; if it is refused, no panel appears.
    if (!context.presentation->beginDelivery(identity))
        co_return;
    const QPointer<AudioWorkspacePresentationLifecycleOwner> presentation = context.presentation;
    // A delivery that no longer describes the workspace gives its slot back and publishes nothing.
    const auto stillCurrent = [&context, &identity, &presentation] {
        // Tested first, because the lines below read the presentation and the current snapshot.
        if (!context.isAlive())
            return false;
        if (presentation->activeDeliveryIdentity() == identity && identity.matches(context.currentSnapshot()))
            return true;
        presentation->finishDelivery(identity);
        return false;
    };

    std::optional<QUrl> destination;
    if (context.timelineSavePanel)
        destination = co_await context.timelineSavePanel->choose(payload.suggestedFilename(), identity.target,
                                                                 context.selectedProjectID());
    // The panel can stay open for long, and the presentation may be destroyed by the time it
    // answers.
    if (!presentation)
        co_return;
    // No panel and no chosen file end alike: the slot is released without a message.
    if (!destination) {
        presentation->finishDelivery(identity);
        co_return;
    }
    if (!stillCurrent())
        co_return;

    // The arguments select another overload, the one that writes the file. Its result holds an
    // error if the save failed, otherwise whether the file was also opened.
    const auto written = co_await tavlin::deliverTimeline(payload, *destination, true, context.syncDirectory,
                                                          context.fileOpener);
    // The file may already be written here; if the workspace has moved on, only the message and
    // receipt are dropped.
    if (!stillCurrent())
        co_return;
    if (!written) {
        presentation->recordDelivery(catalog.deliverySaveFailedText(identity.target, written.error()),
                                     std::nullopt);
        co_return;
    }
    const TimelineDeliveryOutcome outcome =
        *written ? TimelineDeliveryOutcome::savedAndOpened : TimelineDeliveryOutcome::saved;
    // The story's card counts its quotes; the saved cuts also carry their buffers.
    const auto readLength = [data = payload.data()] { return timelineRunningSeconds(data); };
    // Measuring the length runs on a worker thread, so the calling thread is not blocked. The
    // closure holds its own copy of the data instead of a reference to the payload.
    const std::optional<double> runs = co_await QtConcurrent::run(readLength);
    if (!stillCurrent())
        co_return;
    QString message = outcome == TimelineDeliveryOutcome::savedAndOpened
                          ? catalog.deliverySavedAndOpenedText(identity.target)
                          : catalog.deliverySavedText(identity.target);
    // An unknown length is left out of the message, and the receipt then carries an empty value;
    // the save still counts as successful.
    if (runs)
        message += u' ' + savedTimelineLengthText(*runs, russian);
    presentation->recordDelivery(message, AudioWorkspaceDeliveryReceipt{identity.projectID, identity.audioFileID,
                                                                        identity.storyID, identity.target, outcome,
                                                                        runs});
}

} // namespace

QCoro::Task<void> deliverTimeline(AudioExportStageContext context, FCPXMLDeliveryPayload payload,
                                  AudioStoryDetail story)
{
    if (!context.isAlive())
        co_return;
    // Texts keep the language of the moment the delivery started.
    const TavlinExportCatalog catalog = context.strings().export_;
    const bool russian = context.isRussian();
    if (context.effectiveExportDestinationSelection().kind ==
        AudioExportDestinationSelection::Kind::requiresExplicitSelection)
        co_return;
    const std::optional<Identity> identity = Identity::of(context.currentSnapshot());
    // Story, audio file and target must all agree with the current snapshot. If the payload was
    // prepared for one editor and another has been chosen since, the delivery ends here without a
    // message.
    if (!identity || identity->storyID != story.id || identity->audioFileID != story.fileID ||
        identity->target != payload.target())
        co_return;

    // The two routes differ in bookkeeping: only saving to a file calls beginDelivery here.
    if (context.state->sendsExportToConnector())
        co_await sendToConnector(std::move(context), std::move(payload), *identity, russian);
    else
        co_await saveToFile(std::move(context), std::move(payload), *identity, catalog, russian);
}

void startTimelineDelivery(const AudioExportStageContext &context, FCPXMLDeliveryPayload payload,
                           AudioStoryDetail story)
{
    // The closure owns the payload and story, and calling it copies them into the coroutine's
    // parameters, so the delivery does not rely on the closure or the caller's context staying
    // alive.
    startNamedTask(std::nullopt, std::nullopt,
                   [context, payload = std::move(payload), story = std::move(story)](std::stop_token) {
                       return deliverTimeline(context, payload, story);
                   });
}

} // namespace tavlin
