/*
 * Connects the export stage's view to the application: it gathers a snapshot of the stage's
 * values, derives the presentations from it and carries the user's commands back. Change signals
 * from the source and the owners lead to evaluate, which first reacts to a changed project, export
 * or task identity, then refreshes the presentations and publishes them. Commands check their
 * input and the context before acting, and their effects return to the view through those same
 * signals. Two background tasks, one for the story selection and one for the saved settings, are
 * restarted when the identity text describing their inputs changes.
 */
#include "ui/export/ExportHost.h"
#include "ui/export/AudioExportTexts.h"

#include "connectors/LocalConnectorWorkspace.h"
#include "ui/export/AudioExportAvailability.h"
#include "ui/export/AudioExportDeliveryAction.h"
#include "ui/export/AudioExportRecoveryPresentation.h"
#include "ui/export/AudioExportSettingsResolution.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/ProjectStoryMemory.h"
#include "ui/workspace/TimelineImportOwner.h"

#include <algorithm>

namespace tavlin {

namespace {

using ExportKind = NarrativeFCPXMLExportState::Kind;

// Value equality without comparing a large payload with itself byte by byte.
bool sameExportState(const NarrativeFCPXMLExportState &a, const NarrativeFCPXMLExportState &b)
{
    if (a.kind != b.kind || a.storyID != b.storyID || a.failure != b.failure ||
        a.payload.has_value() != b.payload.has_value())
        return false;
    // Both sides agree on having a payload by now, so checking one is enough before either is
    // dereferenced.
    if (!a.payload)
        return true;
    if (a.payload->target() != b.payload->target() ||
        a.payload->suggestedFilename() != b.payload->suggestedFilename())
        return false;
    const QByteArray &left = a.payload->data();
    const QByteArray &right = b.payload->data();
    // QByteArray copies share their buffer until one is modified, so equal pointers and sizes
    // prove equal content at once. Separate buffers are still compared in full, since the same
    // bytes may have been loaded twice.
    return left.constData() == right.constData() ? left.size() == right.size() : left == right;
}

// The story the user last worked on in the open project, while nothing is shown yet and the list
// holds it.
std::optional<QUuid> rememberedStoryToShow(const ExportSource &source)
{
    const std::optional<QUuid> projectID = source.selectedProjectID();
    // Any detail state other than idle means a story is already loading, shown or failed, and the
    // remembered one must not replace it.
    if (!projectID || source.audioStoryDetailState().kind != AudioStoryDetailState::Kind::idle)
        return std::nullopt;
    const AudioStoriesState stories = source.audioStoriesState();
    const std::optional<QUuid> remembered = ProjectStoryMemory::lastStory(*projectID);
    // The memory may name a story that is no longer in the list, and before the list is loaded
    // that cannot be told; both cases fall back to the default selection.
    if (stories.kind != AudioStoriesState::Kind::loaded || !remembered ||
        std::ranges::none_of(stories.stories,
                             [&](const AudioStorySummary &story) { return story.id == *remembered; }))
        return std::nullopt;
    return remembered;
}

QCoro::Task<void> runStoryTask(QPointer<ExportSource> source, StageActionsRef<ExportActions> actions,
                               std::stop_token stop)
{
    // The task may start after it was cancelled or after the source was destroyed, so both are
    // checked before the source is dereferenced.
    if (!source || stop.stop_requested())
        co_return;
    if (const std::optional<QUuid> remembered = rememberedStoryToShow(*source))
        actions.call(&ExportActions::selectAudioStory, *remembered);
    else
        actions.call(&ExportActions::ensureExportStorySelection, false);
}

AudioExportStageContext stageContext(ExportSource &source, ExportActions &actions, ExportOwners owners)
{
    AudioExportStageContext context;
    // Only the ExportOwners part of the context is assigned here; source and actions are separate
    // fields and are set next.
    static_cast<ExportOwners &>(context) = std::move(owners);
    context.source = &source;
    context.actions = StageActionsRef<ExportActions>(source, actions);
    return context.withDesktopDefaults();
}

} // namespace

ExportHost::ExportHost(ExportSource &source, ExportActions &actions, ExportOwners owners, QObject *parent)
    : QObject(parent), m_context(stageContext(source, actions, std::move(owners))),
      m_timecodeRows(new AudioExportTimecodeRowListModel(this)), m_pass(this, [this] { evaluate(); })
{
    // An owner may be absent, and connecting to a null sender would fail with a warning, so such
    // an owner is skipped.
    const auto follow = [this]<class Source, class Signal, class Slot>(Source *source, Signal signal,
                                                                       Slot slot) {
        if (source)
            connect(source, signal, this, slot);
    };
    // A turn's changes of the model and of the owners that follow it are taken in one evaluation.
    const auto request = &ExportHost::requestEvaluation;
    follow(m_context.source.data(), &ExportSource::changed, request);
    follow(m_context.state.data(), &AudioExportStageState::changed, request);
    follow(m_context.presentation.data(), &AudioWorkspacePresentationLifecycleOwner::changed, request);
    follow(m_context.connectors.data(), &LocalConnectorWorkspace::changed, request);
    follow(m_context.route.data(), &AudioWorkspaceRouteController::changed, request);
    follow(m_context.timelineImport.data(), &TimelineImportOwner::changed, request);
    // Locale and theme changes call evaluate directly instead of queueing a request, so the texts
    // and colours are rebuilt while the signal is being handled.
    follow(m_context.settings.data(), &TavlinPresentationSettings::localeChanged, &ExportHost::evaluate);
    follow(m_context.settings.data(), &TavlinPresentationSettings::themeChanged, &ExportHost::evaluate);

    // The change handlers react to changes only, never to the values the stage opens with.
    const AudioExportStageValues values = m_context.values();
    // These must be set before the first evaluate. Otherwise an export that was already ready when
    // the stage opened would look new and be delivered without the user asking.
    m_lastProjectID = values.selectedProjectID;
    m_lastNarrativeExport = values.narrativeExport;
    // The stage may open on another project than it was last shown for.
    if (m_context.state)
        m_context.state->showDeliveryMethodOf(values.selectedProjectID);
    evaluate();
}

ExportHost::~ExportHost()
{
    // Both tasks hold their own copies of what they use and do not need the host, so they are told
    // to stop rather than left to run on.
    m_storyTask.cancel();
    m_settingsTask.cancel();
}

TavlinTheme ExportHost::theme() const
{
    return m_context.settings ? m_context.settings->theme() : TavlinTheme::light;
}

bool ExportHost::isDark() const
{
    return theme() == TavlinTheme::dark;
}

void ExportHost::requestEvaluation()
{
    m_pass.request();
}

void ExportHost::evaluate()
{
    // A call during a pass sends it round again even once retired; outside one, a retired host or a
    // gone context reads nothing.
    const auto live = [this] { return !m_pass.isRetired() && m_context.isAlive(); };
    // Declared outside the pass so that the snapshot of its last round is the one the
    // presentations are built from.
    AudioExportStageValues values;
    const bool ran = m_pass.run(
        [&] {
            values = m_context.values();
            if (values.selectedProjectID != m_lastProjectID) {
                // The new value is stored before acting on it. If the reset causes another round,
                // that round no longer sees a project change and does not reset again.
                m_lastProjectID = values.selectedProjectID;
                resetExportForProjectChange(m_context, values.selectedProjectID);
                // The reset may have changed what the first snapshot holds, so the steps below
                // need a fresh one.
                values = m_context.values();
            }
            // This comes after the project check, so an export is compared and delivered against
            // the values left by a reset, not those of the previous project.
            if (!sameExportState(values.narrativeExport, m_lastNarrativeExport)) {
                m_lastNarrativeExport = values.narrativeExport;
                deliverReadyNarrativeExport(values);
            }
            // Most changes leave the identity as it was, and the running task then goes on
            // undisturbed. Only a different text cancels and restarts it.
            if (QString identity = exportStoryTaskIdentity(values); identity != m_storyTaskIdentity)
                restartStoryTask(std::move(identity));
            if (QString identity = exportTaskIdentity(m_context); identity != m_settingsTaskIdentity)
                restartSettingsTask(std::move(identity));
        },
        live);
    // No round ran, so values is still default-constructed and must not reach the presentations.
    if (!ran)
        return;
    refreshPresentation(values);
    publishChanges();
}

void ExportHost::retire()
{
    m_pass.retire();
}

void ExportHost::deliverReadyNarrativeExport(const AudioExportStageValues &values)
{
    // Delivery starts by itself only if the payload fits the current choice. A payload made for
    // Premiere while Resolve is selected is not sent, nor is one that arrives while the user still
    // has to choose explicitly.
    const FCPXMLDeliveryPayload *payload = values.readyPayload();
    const AudioStoryDetail *detail = values.loadedDetail();
    if (!payload || !detail || values.requiresExplicitSelection() ||
        payload->target() != values.selectedDeliveryTarget)
        return;
    // The delivery checks for itself that the payload belongs to what the workspace shows.
    startTimelineDelivery(m_context, *payload, *detail);
}

void ExportHost::restartStoryTask(QString identity)
{
    m_storyTaskIdentity = std::move(identity);
    // The old task is cancelled before its handle is replaced, because afterwards nothing here
    // could reach it and two selections might compete.
    m_storyTask.cancel();
    m_storyTask =
        startNamedTask(std::nullopt, TaskPriority::userInitiated,
                       [source = m_context.source, actions = m_context.actions](std::stop_token stop) {
                           return runStoryTask(source, actions, std::move(stop));
                       });
}

void ExportHost::restartSettingsTask(QString identity)
{
    m_settingsTaskIdentity = std::move(identity);
    m_settingsTask.cancel();
    // The task gets a copy of the whole context, since it outlasts this call; the story task needs
    // only the source and the actions.
    m_settingsTask = startNamedTask(std::nullopt, TaskPriority::userInitiated,
                                    [context = m_context](std::stop_token stop) {
                                        return resolveExportSettings(context, std::move(stop));
                                    });
}

void ExportHost::refreshPresentation(const AudioExportStageValues &values)
{
    const TavlinPresentationStrings &strings = m_context.strings();
    const bool russian = m_context.isRussian();
    const AudioExportStageState &state = *m_context.state;

    m_storySelection = exportStorySelection(values, state.exportMode(), strings.export_, russian);

    // Read once, so the flag and the section below are based on the same list.
    const QList<LocalMediaReference> sources = m_context.source->localMediaSources();
    m_showsSourceMedia = AudioExportSourceMediaCounts::of(sources).missing > 0;
    m_sourceMedia =
        exportSourceMedia(sources, m_context.source->localMediaSearchState(), strings.materials, russian);

    m_timecodes = exportTimecodesSection(values, state.copiedAllExportTimecodes(), strings.export_);
    const AudioStoryDetail *detail = values.loadedDetail();
    // Without a detail the empty list clears the rows. The model compares the arguments with what
    // it holds and signals by itself, which is why publishChanges does not mention it. The frame
    // rate is resolved as it is for the clipboard, so the table and the copied text agree.
    m_timecodeRows->update(detail ? detail->beats : QList<AudioStoryBeat>{},
                           resolvedExportFrameRate(values).framesPerSecond, values.sequenceStart,
                           state.copiedExportBeatID(), strings.export_.timecodeIn,
                           strings.export_.timecodeOut, values.speakerNames);
    m_musicBedNotice = exportMusicBedNotice(values.musicBedTracks, russian);
    m_silentFragmentsNotice = exportSilentFragmentsNotice(values.silentBeatPositions, russian);

    m_settingsPanel = exportSettingsPanel(values, strings.export_, russian, theme());

    AudioExportSummaryInputs inputs;
    inputs.sendsExportToConnector = state.sendsExportToConnector();
    inputs.connectorsBusy = m_context.connectors && m_context.connectors->busy();
    inputs.deliveryInFlight = m_context.presentation->activeDeliveryIdentity().has_value();
    inputs.deliveryMessage = m_context.presentation->deliveryMessage();
    inputs.deliveryReceipt = m_context.presentation->deliveryReceipt();
    // One reading serves both the summary and the side files, so the two cannot show different
    // stages of the same operation.
    const std::optional<ExportOperationReading> operation = m_context.source->exportOperation();
    if (operation)
        inputs.additionalFileOperation = operation->operation;
    inputs.canStartTimelineImport = m_context.canStartTimelineImport();
    // The summary is more than display: setSendsExportToConnector and deliverPreparedExport
    // consult it to decide whether a command is allowed.
    m_summary = exportSummary(values, inputs, strings.export_, russian);

    m_additionalFiles = operation ? additionalFilesSection(values, *operation, strings.export_, russian)
                                  : AudioExportAdditionalFilesPresentation{};
}

void ExportHost::setExportMode(const QString &mode)
{
    // A mode text that does not parse is ignored and the current mode stays.
    if (const std::optional<AudioExportMode> parsed = audioExportMode(mode); parsed && m_context.state)
        m_context.state->setExportMode(*parsed);
}

void ExportHost::selectExportStory(int index)
{
    // The qualification is needed because the member of the same name hides the free function.
    tavlin::selectExportStory(m_context, index);
}

void ExportHost::retryStoryLoading()
{
    if (ExportActions *actions = m_context.liveActions())
        actions->ensureExportStorySelection(true);
}

void ExportHost::createStory()
{
    if (m_context.route)
        m_context.route->selectExplicitly(AudioWorkspaceStage::compose);
}

void ExportHost::addMediaFolder()
{
    addExportMediaFolder(m_context);
}

void ExportHost::copyAllTimecodes()
{
    if (!m_context.isAlive())
        return;
    const AudioExportStageValues values = m_context.values();
    // An empty story is turned away here, so the clipboard keeps its contents instead of receiving
    // a table without beats.
    if (const AudioStoryDetail *detail = values.loadedDetail(); detail && !detail->beats.isEmpty())
        copyAllExportTimecodes(m_context, detail->beats);
}

void ExportHost::copyBeatTimecode(int row)
{
    // The row refers to what the view shows, so it is looked up in the model's beats and not in a
    // fresh detail, which could already hold another order.
    const QList<AudioStoryBeat> &beats = m_timecodeRows->beats();
    if (row >= 0 && row < beats.size())
        copyExportBeatTimecode(m_context, beats.at(row));
}

void ExportHost::selectExportTarget(const QString &target)
{
    if (const std::optional<TimelineDeliveryTarget> parsed = exportTargetFromRawValue(target))
        tavlin::selectExportTarget(m_context, *parsed);
}

void ExportHost::selectFrameRate(int index)
{
    // The sign is tested before the cast, because -1 as a size_t would become a huge number. The
    // index is a position in the standard rates, not a rate.
    if (index >= 0 && std::size_t(index) < standardExportFrameRates.size())
        selectExportFrameRate(m_context, standardExportFrameRates[std::size_t(index)]);
}

void ExportHost::selectBuffer(int index)
{
    const auto &buffers = AudioWorkspacePresentationLifecycleOwner::exportBuffers;
    if (m_context.presentation && index >= 0 && std::size_t(index) < buffers.size())
        m_context.presentation->selectExportBuffer(buffers[std::size_t(index)]);
}

void ExportHost::setSendsExportToConnector(bool sends)
{
    if (m_context.state && m_summary.deliveryMethodEnabled)
        m_context.state->setSendsExportToConnector(sends);
}

void ExportHost::prepareExport()
{
    if (!m_context.isAlive())
        return;
    const AudioExportStageValues values = m_context.values();
    const AudioStoryDetail *detail = values.loadedDetail();
    if (!detail || !canPrepareExport(values))
        return;
    const NarrativeFCPXMLExportState &state = values.narrativeExport;
    // Preparation starts from idle, over a payload made for another editor, or after a failure of
    // this same story. A failure recorded for story A does not let story B through.
    const bool preparable = state.kind == ExportKind::idle || isPreparedForAnotherEditor(values) ||
                            (state.kind == ExportKind::failed && state.storyID == detail->id);
    if (preparable)
        prepareStoryExport(m_context, detail->id, values.selectedDeliveryTarget);
}

void ExportHost::cancelPreparation()
{
    if (ExportActions *actions = m_context.liveActions())
        actions->resetNarrativeExport(true);
}

void ExportHost::deliverPreparedExport()
{
    // The summary dates from the last evaluation and may lag behind the source, so it serves as a
    // first gate. The payload, the detail and the story's id are then checked on current values.
    if (!m_context.isAlive() || !m_summary.primaryEnabled || m_summary.actionState != u"ready")
        return;
    const AudioExportStageValues values = m_context.values();
    const FCPXMLDeliveryPayload *payload = values.readyPayload();
    const AudioStoryDetail *detail = values.loadedDetail();
    if (payload && detail && values.narrativeExport.storyID == detail->id)
        startTimelineDelivery(m_context, *payload, *detail);
}

void ExportHost::reconnectTimeline()
{
    reconnectExportTimeline(m_context);
}

void ExportHost::retryRecovery()
{
    if (!m_context.isAlive())
        return;
    const NarrativeFCPXMLExportState state = m_context.source->narrativeFCPXMLExportState();
    // Other failures are not handled here; a failed export starts over through prepareExport.
    if (state.kind != ExportKind::recoveryRequired || !state.failure)
        return;
    const AudioExportRecoveryPresentation recovery =
        AudioExportRecoveryPresentation::of(*state.failure, m_context.isRussian());
    // An empty title means the recovery offers no button, hence nothing to retry. Otherwise the
    // presentation also decides whether the saved version is used and whether unmapped fragments
    // are left out.
    if (!recovery.buttonTitle.isEmpty())
        m_context.actions.call(&ExportActions::retryNarrativeExport, recovery.exportSavedVersion,
                               recovery.omitUnmappedFragments);
}

void ExportHost::deliverAdditionalFile(const QString &kind)
{
    if (const std::optional<AudioExportAdditionalFile> parsed = audioExportAdditionalFile(kind))
        startAdditionalFileDelivery(m_context, *parsed, false);
}

void ExportHost::exportSavedAdditionalVersion()
{
    if (!m_context.source)
        return;
    // Repeats the side file named by staleSourceKind, this time passing true where
    // deliverAdditionalFile passes false. Without such a kind there is nothing to confirm and the
    // call does nothing.
    if (const std::optional<ExportOperationReading> operation = m_context.source->exportOperation();
        operation && operation->staleSourceKind)
        startAdditionalFileDelivery(m_context, *operation->staleSourceKind, true);
}

void ExportHost::publishChanges()
{
    // A property's signal goes out only when update reports a change. refreshPresentation has
    // filled the fields before the first signal here, so a handler that reads another property
    // gets values of the same evaluation.
    if (m_published.isDark.update(isDark()))
        Q_EMIT isDarkChanged();
    if (m_published.storySelection.update(storySelection()))
        Q_EMIT storySelectionChanged();
    if (m_published.showsSourceMedia.update(showsSourceMedia()))
        Q_EMIT showsSourceMediaChanged();
    if (m_published.sourceMedia.update(sourceMedia()))
        Q_EMIT sourceMediaChanged();
    if (m_published.timecodes.update(timecodes()))
        Q_EMIT timecodesChanged();
    if (m_published.musicBedNotice.update(musicBedNotice()))
        Q_EMIT musicBedNoticeChanged();
    if (m_published.silentFragmentsNotice.update(silentFragmentsNotice()))
        Q_EMIT silentFragmentsNoticeChanged();
    if (m_published.settingsPanel.update(settingsPanel()))
        Q_EMIT settingsPanelChanged();
    if (m_published.summary.update(summary()))
        Q_EMIT summaryChanged();
    if (m_published.additionalFiles.update(additionalFiles()))
        Q_EMIT additionalFilesChanged();
    // Sent after each completed evaluation, even if none of the properties above changed.
    Q_EMIT changed();
}

} // namespace tavlin
