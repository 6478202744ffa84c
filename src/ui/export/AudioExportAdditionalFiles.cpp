/*
 * Builds the additional files block of the export stage and starts the delivery of one such file.
 * The block is derived from the stage values and the export operation's reading, without any state
 * of its own. A delivery starts from a button's kind, fixes the owner, frame rate, language and
 * project at that moment, and passes the export controller closures for the steps it cannot do
 * alone: naming the current owner, choosing a destination, writing, opening and rederiving
 * locators. Those closures own what they need, since the stage may go away while the controller
 * waits.
 */
#include "ui/export/AudioExportAdditionalFiles.h"

#include "content/AudioExportSideFileDelivery.h"
#include "core/TaskLauncher.h"
#include "ui/export/AudioExportAvailability.h"

namespace tavlin {

namespace {

// The closures handed to the controller call plain coroutines, so that nothing they await lives
// in a closure.
QCoro::Task<std::optional<QUrl>>
chooseAdditionalFileDestination(std::shared_ptr<AudioExportSavePanelPresenter> panel,
                                AudioExportDeliveryPayload payload, bool russian,
                                std::optional<QUuid> project)
{
    // A missing panel gives the same empty answer as having no destination.
    if (!panel)
        co_return std::nullopt;
    co_return co_await panel->choose(std::move(payload), russian, std::move(project));
}

QCoro::Task<std::expected<QByteArray, ExportLocatorRederivationFailure>>
rederiveAdditionalFileLocators(StageActionsRef<ExportActions> actions, QByteArray document,
                               std::stop_token stop)
{
    // The controller is looked up when the rederivation is requested, not when the delivery began,
    // because it may have gone in between. Its absence is then reported as an unavailable source.
    ExportActions *live = actions.get();
    if (!live)
        co_return std::unexpected(
            ExportLocatorRederivationFailure(TimelineLocatorRederivationError::sourceUnavailable));
    co_return co_await live->rederiveTimelineLocators(std::move(document), std::move(stop));
}

} // namespace

QString additionalFileHelp(AudioExportAdditionalFile kind)
{
    switch (kind) {
    case AudioExportAdditionalFile::annotatedXML:
        return QStringLiteral("Premiere Adjustment Layers");
    case AudioExportAdditionalFile::edl:
        return QStringLiteral("DaVinci Resolve EDL Markers");
    case AudioExportAdditionalFile::finalCutTitles:
        return QStringLiteral("Final Cut Pro Segment Flags");
    case AudioExportAdditionalFile::srt:
        return QStringLiteral("SRT Captions");
    case AudioExportAdditionalFile::text:
        // Plain text shares the return after the switch, which also covers a value outside the
        // enumeration.
        break;
    }
    return QStringLiteral("Plain Text");
}

bool isExportWorkInFlight(const AudioExportOperationState &operation,
                          const NarrativeFCPXMLExportState &narrative)
{
    using Kind = AudioExportOperationState::Kind;
    // For the narrative export only loading counts; in its other states the side files stay
    // available. The two operations are joined by or, so either one is enough to block.
    return operation.kind == Kind::loading || operation.kind == Kind::delivering ||
           narrative.kind == NarrativeFCPXMLExportState::Kind::loading;
}

std::optional<AudioExportDeliveryOwner> currentExportDeliveryOwner(const AudioExportStageValues &values)
{
    // All three conditions are needed before the dereferences below: a ready story, a selected
    // project and a loaded detail. The session generation is part of the result, so the same story
    // under another generation yields a different owner.
    const AudioStoryDetail *detail = values.loadedDetail();
    if (values.readiness.kind != AudioExportStoryReadiness::Kind::ready || !values.selectedProjectID ||
        !detail)
        return std::nullopt;
    return AudioExportDeliveryOwner{values.sessionGeneration, *values.selectedProjectID, detail->fileID,
                                    detail->id};
}

AudioExportAdditionalFilesPresentation additionalFilesSection(const AudioExportStageValues &values,
                                                              const ExportOperationReading &reading,
                                                              const TavlinExportCatalog &catalog,
                                                              bool russian)
{
    using Kind = AudioExportOperationState::Kind;
    const AudioExportOperationState &operation = reading.operation;
    // One value serves all five buttons, so work on one file disables the others as well.
    const bool enabled = values.readiness.kind == AudioExportStoryReadiness::Kind::ready &&
                         !isExportWorkInFlight(operation, values.narrativeExport);

    AudioExportAdditionalFilesPresentation section;
    section.title = catalog.additionalFiles;
    for (const AudioExportAdditionalFile kind : additionalFileOrder) {
        // Marks just the file being loaded. While the SRT file loads, its button has loading true,
        // the other four have it false, and all five are disabled. During the delivering state no
        // button shows loading.
        const bool loading = operation.kind == Kind::loading && operation.file == kind;
        section.files.append(QVariant::fromValue(AudioExportAdditionalFileButton{
            rawValue(kind), additionalFileTitle(kind, russian), additionalFileHelp(kind), loading, enabled}));
    }
    section.note = additionalFilesNote(russian);

    // The two notices exclude each other: a failure with a stale source kind shows the stale
    // notice, and one without it shows the plain failure. In any other state both stay hidden,
    // even if a stale source kind is set.
    if (operation.kind == Kind::failed) {
        section.showsStaleNotice = reading.staleSourceKind.has_value();
        section.showsFailure = !section.showsStaleNotice;
    }
    // These texts are filled in whether or not their notice shows; the flags above decide
    // visibility.
    section.failureText = catalog.additionalDownloadFailed;
    section.staleText = additionalFilesStaleText(russian);
    section.staleButtonTitle = exportSavedVersionTitle(russian);

    // Independent of the failure notices above. Without an outcome the flag stays false and the
    // text and identifier stay empty.
    if (const std::optional<AudioExportLocalDeliveryOutcome> outcome = reading.deliveryOutcome) {
        section.showsOutcome = true;
        // Both saved outcomes count as success, so a file that was saved but not opened is not
        // presented as a failure.
        section.outcomeSucceeded = *outcome == AudioExportLocalDeliveryOutcome::saved ||
                                   *outcome == AudioExportLocalDeliveryOutcome::savedAndOpened;
        switch (*outcome) {
        case AudioExportLocalDeliveryOutcome::saved:
            section.outcomeText = catalog.additionalSaved;
            break;
        case AudioExportLocalDeliveryOutcome::savedAndOpened:
            section.outcomeText = catalog.additionalSavedAndOpened;
            break;
        case AudioExportLocalDeliveryOutcome::writeFailed:
            section.outcomeText = catalog.additionalWriteFailed;
            break;
        case AudioExportLocalDeliveryOutcome::diskFull:
            section.outcomeText = catalog.additionalDiskFull;
            break;
        case AudioExportLocalDeliveryOutcome::fileTooLarge:
            section.outcomeText = catalog.additionalFileTooLarge;
            break;
        case AudioExportLocalDeliveryOutcome::unsuitableDestination:
            section.outcomeText = catalog.additionalUnsuitableDestination;
            break;
        case AudioExportLocalDeliveryOutcome::folderNotWritable:
            section.outcomeText = catalog.additionalFolderNotWritable;
            break;
        case AudioExportLocalDeliveryOutcome::nameTooLong:
            section.outcomeText = catalog.additionalNameTooLong;
            break;
        }
        // The six failing outcomes share one identifier and differ only in their text.
        section.outcomeIdentifier = section.outcomeSucceeded
                                        ? QStringLiteral("audio-export-additional-saved")
                                        : QStringLiteral("audio-export-additional-save-failed");
    }
    return section;
}

QCoro::Task<void> deliverAdditionalFile(AudioExportStageContext context, AudioExportAdditionalFile kind,
                                        bool allowStale)
{
    // The context must be alive before its values are read; the same test is repeated whenever the
    // owner is asked for later.
    if (!context.isAlive())
        co_return;
    // Owner, frame rate and project all come from this one copy, so they describe the same moment
    // even if the stage changes while the panel is open.
    const AudioExportStageValues values = context.values();
    const std::optional<AudioExportDeliveryOwner> owner = currentExportDeliveryOwner(values);
    ExportActions *actions = context.liveActions();
    if (!owner || !actions || !context.source->exportOperation())
        co_return;
    const double fps = resolvedExportFrameRate(values).framesPerSecond;

    // Reads the live values on each call, so its answer can differ from the owner fixed above, for
    // instance after another project is selected. It is empty once the stage is gone or its story
    // is no longer ready.
    const AudioExportOwnerSource currentOwner = [context]() -> std::optional<AudioExportDeliveryOwner> {
        if (!context.isAlive())
            return std::nullopt;
        return currentExportDeliveryOwner(context.values());
    };
    const std::shared_ptr<AudioExportSavePanelPresenter> panel = context.additionalFileSavePanel;
    const bool russian = context.isRussian();
    const std::optional<QUuid> project = values.selectedProjectID;
    // The panel is held by shared pointer, which keeps it alive for as long as the chooser exists.
    // Language and project are those of the start.
    const AudioExportDestinationChooser choose = [panel, russian,
                                                  project](AudioExportDeliveryPayload payload) {
        return chooseAdditionalFileDestination(panel, std::move(payload), russian, project);
    };
    const AudioExportPayloadWriter write = [](AudioExportDeliveryPayload payload, QUrl destination) {
        return writeDeliveryPayload(std::move(payload), std::move(destination), {});
    };
    // The reference is captured rather than the raw actions pointer above, so each rederivation
    // checks again whether the controller exists.
    const StageActionsRef<ExportActions> actionsRef = context.actions;
    const AudioExportLocatorRederivation rederive = [actionsRef](QByteArray document, std::stop_token stop) {
        return rederiveAdditionalFileLocators(actionsRef, std::move(document), std::move(stop));
    };
    const std::shared_ptr<SideFileOpening> opener = context.sideFileOpener;
    // Without an opener the answer is false, the same as for a file that could not be opened.
    const AudioExportFileOpener open = [opener](const QUrl &file) { return opener && opener->open(file); };
    // The closures are locals of this coroutine, so they stay valid until the controller finishes.
    co_await actions->deliverAdditionalFile(kind, *owner, allowStale, fps, currentOwner, choose, write, open,
                                            rederive);
}

void startAdditionalFileDelivery(const AudioExportStageContext &context, AudioExportAdditionalFile kind,
                                 bool allowStale)
{
    // The closure copies the context because the caller's reference may end before the task runs.
    // The coroutine takes its arguments by value, so it does not depend on the closure, and it
    // ignores the stop token.
    startNamedTask(std::nullopt, std::nullopt, [context, kind, allowStale](std::stop_token) {
        return deliverAdditionalFile(context, kind, allowStale);
    });
}

} // namespace tavlin
