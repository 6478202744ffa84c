/*
 * Derives what the scripts stage shows from its inputs and the user's view state, and sends the
 * user's requests to ScriptsActions. Setters and setInputs() change members and then call
 * publish(), which lets dependent state settle in a few rounds, feeds the child presenters and
 * emits a signal for each exposed value that differs from the one last published. Children report
 * back through connections made in the constructor. The actions may go before this object does, so
 * they are looked up at each use, and closed sheets are parked in retire() until their slot is
 * needed again.
 */
#include "ui/scripts/AudioScriptsStageViewPresenter.h"
#include "ui/scripts/AudioStoryVersionCard.h"

#include "content/AudioTranscript.h"
#include "engine/AudioTranscriptPlaybackOwner.h"
#include "ui/scripts/AudioStoryQualityBanners.h"
#include "ui/scripts/AudioVersionsColors.h"
#include "ui/workspace/StageWindow.h"

#include <QMetaObject>

namespace tavlin {

// These names and the ones viewModeFromRawValue() accepts must stay in step, or a mode read from
// viewModeRawValue() could not be selected again.
QString rawValue(AudioScriptsStageViewPresenter::ViewMode mode)
{
    return mode == AudioScriptsStageViewPresenter::ViewMode::timeline ? QStringLiteral("timeline")
                                                                      : QStringLiteral("cards");
}

std::optional<AudioScriptsStageViewPresenter::ViewMode> viewModeFromRawValue(QStringView text)
{
    if (text == u"cards")
        return AudioScriptsStageViewPresenter::ViewMode::cards;
    if (text == u"timeline")
        return AudioScriptsStageViewPresenter::ViewMode::timeline;
    return std::nullopt;
}

size_t qHash(const AudioScriptsStageViewPresenter::StoryEditFocus &focus, size_t seed)
{
    using Kind = AudioScriptsStageViewPresenter::StoryEditFocus::Kind;
    // An append focus hashes only the tag 0 and leaves its beatID out, so two of them hash alike
    // whatever id they carry. Any other focus mixes the tag 1 into the seed first and then the
    // beat's id.
    if (focus.kind == Kind::append)
        return ::qHash(quint32(0), seed);
    return ::qHash(focus.beatID, ::qHash(quint32(1), seed));
}

namespace {

std::optional<QUuid> storyIDOf(const AudioStoryDetailState &state)
{
    switch (state.kind) {
    // Loading, unavailable and loaded give the same id for the same story. setInputs() relies on
    // this: when story A goes from loading to loaded the id stays A, and the user's transient
    // state is not reset.
    case AudioStoryDetailState::Kind::loading:
    case AudioStoryDetailState::Kind::unavailable:
        return state.storyID;
    case AudioStoryDetailState::Kind::loaded:
        if (state.detail)
            return state.detail->id;
        return std::nullopt;
    case AudioStoryDetailState::Kind::idle:
        break;
    }
    return std::nullopt;
}

// The write and the search take their arguments by value: the stores' copies of the closures that
// start them may go before they end.
QCoro::Task<ScriptsActions::WriteResult> writeStory(StageActionsRef<ScriptsActions> actions,
                                                    AudioStoryMutation mutation)
{
    // The actions are looked up when the write starts, not when the closure was made. If they have
    // gone by then, the caller gets the ordinary cancelled failure instead of a call through a
    // null pointer.
    ScriptsActions *reached = actions.get();
    if (!reached)
        co_return std::unexpected(AudioStoryMutationFailure::cancelled);
    co_return co_await reached->mutateStory(std::move(mutation));
}

QCoro::Task<ScriptsActions::SearchResult> searchAlternative(StageActionsRef<ScriptsActions> actions,
                                                            QUuid fileID, QUuid storyID, QUuid beatID,
                                                            QString hint)
{
    // Ends as cancelled under the same condition as writeStory().
    ScriptsActions *reached = actions.get();
    if (!reached)
        co_return std::unexpected(AudioStoryMutationFailure::cancelled);
    co_return co_await reached->findAlternative(fileID, storyID, beatID, std::move(hint));
}

} // namespace

// The parameter is moved into m_inputs, so all later code, the arc store's initializer included,
// has to read the member. Members are initialized in the order of their declaration, so m_inputs
// must stay declared before m_arcModelStore.
AudioScriptsStageViewPresenter::AudioScriptsStageViewPresenter(ScriptsSource *source,
                                                               StageActionsRef<ScriptsActions> actions,
                                                               AudioScriptsStageInputs inputs,
                                                               AudioScriptsStageOwners owners,
                                                               QObject *parent)
    : QObject(parent), m_source(source), m_actions(actions), m_inputs(std::move(inputs)), m_owners(owners),
      m_playback(owners.playback), m_arcModelStore(m_inputs.detailState, m_inputs.expectedFileID)
{
    // A small story is built at once; a larger one one turn of the main loop after it appears.
    if (const std::optional<AudioStoryDetail> detail = loadedDetail(); detail && detail->beats.size() <= 8)
        m_materializedDetailIdentity = AudioVersionsDetailMaterializationIdentity::of(*detail);

    using Rail = AudioStoryVersionsRailPresenter;
    // The rail starts without values; the publish() at the end of the constructor hands them over
    // once every child exists.
    m_rail = new Rail(std::nullopt, this);
    connect(m_rail, &Rail::createScriptRequested, this, &AudioScriptsStageViewPresenter::createScript);
    connect(m_rail, &Rail::storySelected, this,
            [this](QUuid storyID) { m_actions.call(&ScriptsActions::selectStory, storyID); });
    connect(m_rail, &Rail::renameRequested, this,
            [this](const AudioStorySummary &story) { requestRename(story); });
    connect(m_rail, &Rail::deleteRequested, this,
            [this](const AudioStorySummary &story) { requestDelete(story); });
    connect(m_rail, &Rail::queryWritten, this, &AudioScriptsStageViewPresenter::setSearchQuery);
    connect(m_rail, &Rail::kindFilterWritten, this, &AudioScriptsStageViewPresenter::setKindFilter);
    m_dock = new AudioVersionsGenerationDockPresenter(owners.thoughts, this);
    connect(m_dock, &AudioVersionsGenerationDockPresenter::cancelRequested, this,
            &AudioScriptsStageViewPresenter::cancelGeneration);
    connect(m_dock, &AudioVersionsGenerationDockPresenter::retryRequested, this,
            &AudioScriptsStageViewPresenter::retryGeneration);
    m_arcDeck = new AudioStoryArcDeckPresenter(this);
    connect(m_arcDeck, &AudioStoryArcDeckPresenter::selectionWritten, this,
            [this](const QUuid &beatID) { setSelectedArcBeatID(beatID); });
    connect(m_arcDeck, &AudioStoryArcDeckPresenter::chartHoverChanged, this,
            [this](const QUuid &beatID, bool isActive) {
                arcInteractionChanged(beatID, isActive, AudioStoryArcInteractionStore::Slot::chartHover);
            });
    connect(m_arcDeck, &AudioStoryArcDeckPresenter::chartFocusChanged, this,
            [this](const QUuid &beatID, bool isActive) {
                arcInteractionChanged(beatID, isActive, AudioStoryArcInteractionStore::Slot::chartFocus);
            });
    m_beatRows = new AudioVersionsBeatListModel(this);
    m_editorRows = new AudioStoryBeatEditorRowsModel(this);
    m_analysisPanel = new AudioStoryAnalysisPanelPresenter(
        m_inputs.analysisState, detailStoryID().value_or(QUuid()), m_inputs.strings, true, false, this);
    connect(m_analysisPanel, &AudioStoryAnalysisPanelPresenter::retryRequested, this,
            [this] { m_actions.call(&ScriptsActions::retryAnalysis); });
    // A highlight that changes during a publish comes back into publish(), where it only asks for
    // another round.
    connect(&m_arcInteraction, &AudioStoryArcInteractionStore::highlightedBeatIDChanged, this,
            &AudioScriptsStageViewPresenter::publish);
    publish();
    {
        const QSignalBlocker quiet(this);
        publishChanges();
    }
}

AudioScriptsStageViewPresenter::~AudioScriptsStageViewPresenter()
{
    // The sheets and panels observe stores that are members of this object: they go first.
    m_destroying = true;
    // With m_destroying set, a publish() set off by one of these deletions returns at once and
    // does not touch children that are already gone.
    delete m_quoteDiscoverySheet;
    delete m_quoteDiscoveryUnavailableSheet;
    delete m_alternativeSheet;
    delete m_previewPanel;
    delete m_planView;
    // Parked sheets may still point at the member stores. Left to the QObject base, which deletes
    // its children after the members are destroyed, they would outlive those stores.
    qDeleteAll(m_retired);
}

void AudioScriptsStageViewPresenter::retire(const char *slot, QObject *object)
{
    // Each slot parks one object. Closing sheet A parks it; closing the next sheet B of that slot
    // deletes A and parks B. The view thus has until then to let go of A. For an unused slot
    // take() gives null, and deleting null does nothing.
    delete m_retired.take(slot);
    m_retired.insert(slot, object);
}

std::optional<AudioStoryDetail> AudioScriptsStageViewPresenter::loadedDetail() const
{
    // A loaded state may still lack its detail, so callers test the optional and not the kind.
    if (m_inputs.detailState.kind == AudioStoryDetailState::Kind::loaded)
        return m_inputs.detailState.detail;
    return std::nullopt;
}

std::optional<QUuid> AudioScriptsStageViewPresenter::detailStoryID() const
{
    return storyIDOf(m_inputs.detailState);
}

bool AudioScriptsStageViewPresenter::canMutateStory() const
{
    // Only an available guard lets a write start; idle, writing, recovering, conflict and
    // unavailable refuse it. m_mutationInFlight holds off a second write from here whatever the
    // guard in the inputs says.
    return writesStories() && !m_mutationInFlight && m_inputs.expectedFileID &&
           m_inputs.revisionGuardState.kind == AudioStoryRevisionGuardState::Kind::available;
}

QString AudioScriptsStageViewPresenter::presentationAnimationKey() const
{
    // The key depends on the kind and the story's id only. One story going from loading to loaded
    // gets a new key, while new content in a loaded story keeps the old one.
    const AudioStoryDetailState &state = m_inputs.detailState;
    switch (state.kind) {
    case AudioStoryDetailState::Kind::loading:
        return QStringLiteral("loading-") + upperUUIDText(state.storyID);
    case AudioStoryDetailState::Kind::loaded:
        return QStringLiteral("loaded-") + upperUUIDText(state.detail ? state.detail->id : QUuid());
    case AudioStoryDetailState::Kind::unavailable:
        return QStringLiteral("unavailable-") + upperUUIDText(state.storyID);
    case AudioStoryDetailState::Kind::idle:
        break;
    }
    return QStringLiteral("idle");
}

bool AudioScriptsStageViewPresenter::animatesPresentation() const
{
    return m_inputs.generationState.kind == ScenarioComposerState::Kind::generating && !m_reduceMotion;
}

void AudioScriptsStageViewPresenter::setInputs(AudioScriptsStageInputs inputs)
{
    // The new inputs are in place before any reaction runs, so helpers such as loadedDetail() and
    // the publishes in the middle of this method see the new values; previous serves the
    // comparisons only.
    const AudioScriptsStageInputs previous = std::exchange(m_inputs, std::move(inputs));
    const std::optional<QUuid> previousStoryID = storyIDOf(previous.detailState);

    if (!(previous.detailState == m_inputs.detailState)) {
        syncArcModel(m_inputs.detailState);
        requestDetailMaterialization(m_inputs.detailState);
        // An open quote sheet follows the new detail, and closes when the detail is no longer
        // loaded, for example while it is being loaded again.
        if (m_isQuoteDiscoveryPresented) {
            if (const std::optional<AudioStoryDetail> detail = loadedDetail())
                m_quoteDiscoveryStore.update(m_inputs.quotesState, m_inputs.transcriptState, *detail);
            else
                setQuoteDiscoveryPresented(false);
        }
    }
    // The file can change while the detail state stays equal. The block above is then skipped, so
    // the arc model has to be synced here too.
    if (previous.expectedFileID != m_inputs.expectedFileID) {
        syncArcModel(m_inputs.detailState);
        resetTransientState();
        setAnalysisPresented(false);
    }
    // Compares ids and not whole states. New content for the shown story keeps a rename draft and
    // a beat edit; another story, or none, drops them and closes the preview and the analysis.
    if (previousStoryID != detailStoryID()) {
        resetTransientState();
        setAudioPreviewPresented(false);
        setAnalysisPresented(false);
    }
    if (!(previous.quotesState == m_inputs.quotesState) ||
        !(previous.transcriptState == m_inputs.transcriptState))
        quoteInputsChanged();
    // A pending wish to reapply the kept edit waits through a conflict. It runs once the guard is
    // available and the edit can be made; if the guard is available but editing is not yet
    // possible, it keeps waiting. Writing, recovering, unavailable and idle end the wait.
    if (m_reappliesWhenAvailable) {
        using Guard = AudioStoryRevisionGuardState::Kind;
        const Guard guard = m_inputs.revisionGuardState.kind;
        if (guard == Guard::available && showsKeptBeatEdit() && editEnabled()) {
            // Cleared before the edit is applied, so the wish is spent even if applying it leads
            // back into this object.
            m_reappliesWhenAvailable = false;
            applyKeptBeatEdit(*loadedDetail());
        } else if (guard != Guard::conflict && guard != Guard::available) {
            m_reappliesWhenAvailable = false; // the user asks again once editing is possible
        }
    }
    publish();
}

void AudioScriptsStageViewPresenter::quoteInputsChanged()
{
    if (!m_isQuoteDiscoveryPresented)
        return;
    // Without a loaded detail the store keeps what it has; closing the sheet is the job of the
    // detail branch in setInputs().
    if (const std::optional<AudioStoryDetail> detail = loadedDetail())
        m_quoteDiscoveryStore.update(m_inputs.quotesState, m_inputs.transcriptState, *detail);
}

void AudioScriptsStageViewPresenter::appear()
{
    m_onScreen = true;
    syncArcModel(m_inputs.detailState);
    // The constructor builds a story of up to 8 beats at once. For one of 9 or more it leaves the
    // beats out, so they are asked for here.
    requestDetailMaterialization(m_inputs.detailState);
    publish();
}

void AudioScriptsStageViewPresenter::disappear()
{
    m_onScreen = false;
    m_alternativeStore.reset();
    publish();
}

bool AudioScriptsStageViewPresenter::writesStories() const
{
    // Actions that have gone count as unable to write. Editing, the revision notices and the quote
    // sheet all depend on this answer.
    const ScriptsActions *actions = m_actions.get();
    return actions && actions->writesStories();
}

bool AudioScriptsStageViewPresenter::searchesAlternatives() const
{
    const ScriptsActions *actions = m_actions.get();
    return actions && actions->searchesAlternatives();
}

AudioStoryQuoteDiscoveryStore::Write AudioScriptsStageViewPresenter::storyWrite() const
{
    // An empty function tells the receiver that stories cannot be written. The closure copies the
    // reference to the actions and does not capture this presenter, so a call to it does not need
    // the presenter.
    if (!writesStories())
        return {};
    return [actions = m_actions](AudioStoryMutation mutation) {
        return writeStory(actions, std::move(mutation));
    };
}

AudioStoryAlternativeStore::Search AudioScriptsStageViewPresenter::alternativeSearch() const
{
    if (!searchesAlternatives())
        return {};
    return [actions = m_actions](QUuid fileID, QUuid storyID, QUuid beatID, QString hint) {
        return searchAlternative(actions, fileID, storyID, beatID, std::move(hint));
    };
}

QList<AudioStorySummary> AudioScriptsStageViewPresenter::visibleStories() const
{
    QList<AudioStorySummary> visible;
    // The list may still be that of another file. Filtering by the expected file then leaves it
    // empty instead of showing foreign stories, and without an expected file nothing is visible.
    if (m_inputs.storiesState.kind != AudioStoriesState::Kind::loaded || !m_inputs.expectedFileID)
        return visible;
    for (const AudioStorySummary &story : m_inputs.storiesState.stories)
        if (story.fileID == *m_inputs.expectedFileID)
            visible.append(story);
    return visible;
}

AudioScriptsStageViewPresenter::MainArea AudioScriptsStageViewPresenter::mainArea() const
{
    // A visible dock is reason enough for the work area, even without stories. With a loaded list,
    // no visible story and no dock, the page is empty only if the completion refresh is idle;
    // while it is refreshing or retryable the result is none, so "no scripts" is not claimed
    // beside the completion notice.
    const bool dock = showsGenerationDock(m_inputs.generationState);
    const bool completionIdle =
        m_inputs.completionRefreshState.kind == AudioStoryCompletionRefreshState::Kind::idle;
    switch (m_inputs.storiesState.kind) {
    // Both still use the work area; detailMode() tells them apart inside it.
    case AudioStoriesState::Kind::loading:
    case AudioStoriesState::Kind::unavailable:
        return MainArea::workArea;
    case AudioStoriesState::Kind::loaded:
        if (!visibleStories().isEmpty() || dock)
            return MainArea::workArea;
        return completionIdle ? MainArea::empty : MainArea::none;
    case AudioStoriesState::Kind::idle:
        break;
    }
    if (dock)
        return MainArea::workArea;
    return completionIdle ? MainArea::idle : MainArea::none;
}

QString AudioScriptsStageViewPresenter::mainAreaRawValue() const
{
    switch (mainArea()) {
    case MainArea::workArea:
        return QStringLiteral("workArea");
    case MainArea::empty:
        return QStringLiteral("empty");
    case MainArea::idle:
        return QStringLiteral("idle");
    case MainArea::none:
        break;
    }
    return QStringLiteral("none");
}

AudioVersionsDetailMode AudioScriptsStageViewPresenter::detailMode() const
{
    // This follows the state of the list, not of the selected story. Idle counts as detail because
    // mainArea() can show the work area for an idle list when the dock is visible.
    switch (m_inputs.storiesState.kind) {
    case AudioStoriesState::Kind::loading:
        return AudioVersionsDetailMode::loading;
    case AudioStoriesState::Kind::unavailable:
        return AudioVersionsDetailMode::unavailable;
    case AudioStoriesState::Kind::loaded:
    case AudioStoriesState::Kind::idle:
        break;
    }
    return AudioVersionsDetailMode::detail;
}

AudioVersionsDetailContent AudioScriptsStageViewPresenter::detailContent() const
{
    return detailColumnContent(m_inputs.generationState, detailMode(), m_inputs.detailState);
}

QString AudioScriptsStageViewPresenter::revisionNotice() const
{
    // Without the right to write, the guard's state does not concern the user and no notice
    // appears. A plain write gives none as well, so an ordinary save does not flash a notice.
    if (!m_inputs.allowsRevisionGuardMessaging || !writesStories())
        return QStringLiteral("none");
    switch (m_inputs.revisionGuardState.kind) {
    case AudioStoryRevisionGuardState::Kind::recovering:
        return QStringLiteral("recovering");
    case AudioStoryRevisionGuardState::Kind::conflict:
        return QStringLiteral("conflict");
    case AudioStoryRevisionGuardState::Kind::unavailable:
        return QStringLiteral("unavailable");
    case AudioStoryRevisionGuardState::Kind::available:
    case AudioStoryRevisionGuardState::Kind::writing:
    case AudioStoryRevisionGuardState::Kind::idle:
        break;
    }
    return QStringLiteral("none");
}

QString AudioScriptsStageViewPresenter::revisionNoticeIdentifier() const
{
    const QString notice = revisionNotice();
    if (notice == u"conflict")
        return QStringLiteral("audio-story-revision-conflict");
    if (notice == u"unavailable")
        return QStringLiteral("audio-story-revision-unavailable");
    // Recovering has no identifier, like none.
    return {};
}

QString AudioScriptsStageViewPresenter::revisionNoticeTitle() const
{
    // Everything but a conflict gets the unavailable text, even none and recovering. The title,
    // body and action therefore mean something only while revisionNotice() is conflict or
    // unavailable.
    return revisionNotice() == u"conflict" ? texts().conflictTitle : texts().guardUnavailableTitle;
}

QString AudioScriptsStageViewPresenter::revisionNoticeBody() const
{
    return revisionNotice() == u"conflict" ? texts().conflictBody : texts().guardUnavailableBody;
}

QString AudioScriptsStageViewPresenter::revisionNoticeAction() const
{
    return revisionNotice() == u"conflict" ? texts().conflictAction : texts().guardUnavailableAction;
}

QString AudioScriptsStageViewPresenter::completionNotice() const
{
    switch (m_inputs.completionRefreshState.kind) {
    case AudioStoryCompletionRefreshState::Kind::refreshing:
        return QStringLiteral("refreshing");
    case AudioStoryCompletionRefreshState::Kind::retryable:
        return QStringLiteral("retryable");
    case AudioStoryCompletionRefreshState::Kind::idle:
        break;
    }
    return QStringLiteral("none");
}

void AudioScriptsStageViewPresenter::createScript()
{
    // A new script is made on the compose stage.
    if (m_owners.window)
        m_owners.window->selectWorkspaceStage(AudioWorkspaceStage::compose);
}

void AudioScriptsStageViewPresenter::retryGeneration()
{
    // The rule is tested on a fresh reading, because m_inputs.retryGenerationEnabled may be out of
    // date by the time the dock asks. Without a source nothing is retried.
    if (m_source && scriptsRetryRuleHolds(m_source->reading()))
        m_actions.call(&ScriptsActions::retryComposerGeneration);
}

void AudioScriptsStageViewPresenter::cancelGeneration()
{
    m_actions.call(&ScriptsActions::cancelComposerGeneration);
}

void AudioScriptsStageViewPresenter::acknowledgeRevisionConflict()
{
    m_actions.call(&ScriptsActions::acknowledgeRevisionConflict);
}

void AudioScriptsStageViewPresenter::refreshRevision()
{
    m_actions.call(&ScriptsActions::refreshRevision);
}

void AudioScriptsStageViewPresenter::retryCompletionRefresh()
{
    m_actions.call(&ScriptsActions::retryCompletionRefresh);
}

void AudioScriptsStageViewPresenter::setSearchQuery(const QString &query)
{
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    // A hover or focus on a beat would otherwise carry over into the new search.
    clearArcInteraction();
    publish();
}

void AudioScriptsStageViewPresenter::setKindFilter(AudioStoryKindFilter filter)
{
    if (filter == m_kindFilter)
        return;
    m_kindFilter = filter;
    publish();
}

void AudioScriptsStageViewPresenter::setViewMode(ViewMode mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    clearArcInteraction();
    publish();
}

AudioScriptsStageViewPresenter::ViewState AudioScriptsStageViewPresenter::viewState() const
{
    // Quote discovery, the alternative sheet, the failure message and the edit focus are left out
    // and start afresh on a new stage. A member added here must be added to restoreViewState()
    // too, and designated initializers have to follow the declaration order of ViewState.
    return {
        .searchQuery = m_searchQuery,
        .kindFilter = m_kindFilter,
        .viewMode = m_viewMode,
        .expandedRationaleBeatIDs = m_expandedRationaleBeatIDs,
        .selectedArcBeatID = m_selectedArcBeatID,
        .selectionIsAutomatic = m_selectionIsAutomatic,
        .storyBeingRenamedID = m_storyBeingRenamedID,
        .storyTitleDraft = m_storyTitleDraft,
        .storyDeleteConfirmationID = m_storyDeleteConfirmationID,
        .isAnalysisPresented = m_isAnalysisPresented,
        .isAudioPreviewPresented = m_isAudioPreviewPresented,
        .beatEditStoryID = m_beatEditStoryID,
        .beatEditOriginalIDs = m_beatEditOriginalIDs,
        .beatEditDraft = m_beatEditDraft,
        .beatEditRevisionSnapshot = m_beatEditRevisionSnapshot,
        .pendingBeatDeleteID = m_pendingBeatDeleteID,
        .beatUndoStack = m_beatUndoStack,
        .beatRedoStack = m_beatRedoStack,
        .keptBeatEdit = m_keptBeatEdit,
        .reappliesWhenAvailable = m_reappliesWhenAvailable,
    };
}

void AudioScriptsStageViewPresenter::restoreViewState(const ViewState &state)
{
    // The members are written directly and published once at the end. The setters would publish
    // after each value and let the reactions run on a half-restored edit, for example a draft
    // without its revision snapshot. The state must belong to the same story;
    // AudioScriptsStageHost compares identities before it calls this.
    m_searchQuery = state.searchQuery;
    m_kindFilter = state.kindFilter;
    m_viewMode = state.viewMode;
    m_expandedRationaleBeatIDs = state.expandedRationaleBeatIDs;
    m_selectedArcBeatID = state.selectedArcBeatID;
    m_selectionIsAutomatic = state.selectionIsAutomatic;
    m_storyBeingRenamedID = state.storyBeingRenamedID;
    m_storyTitleDraft = state.storyTitleDraft;
    m_storyDeleteConfirmationID = state.storyDeleteConfirmationID;
    m_isAnalysisPresented = state.isAnalysisPresented;
    m_isAudioPreviewPresented = state.isAudioPreviewPresented;
    m_beatEditStoryID = state.beatEditStoryID;
    m_beatEditOriginalIDs = state.beatEditOriginalIDs;
    m_beatEditDraft = state.beatEditDraft;
    m_beatEditRevisionSnapshot = state.beatEditRevisionSnapshot;
    m_pendingBeatDeleteID = state.pendingBeatDeleteID;
    m_beatUndoStack = state.beatUndoStack;
    m_beatRedoStack = state.beatRedoStack;
    m_keptBeatEdit = state.keptBeatEdit;
    m_reappliesWhenAvailable = state.reappliesWhenAvailable;
    publish();
}

QString AudioScriptsStageViewPresenter::viewModeRawValue() const
{
    return rawValue(m_viewMode);
}

void AudioScriptsStageViewPresenter::selectViewMode(const QString &mode)
{
    // An unknown name is ignored and the mode stays as it is.
    if (const std::optional<ViewMode> value = viewModeFromRawValue(mode))
        setViewMode(*value);
}

void AudioScriptsStageViewPresenter::setThemeRawValue(const QString &theme)
{
    // An unknown name counts as light, so it does change a dark stage, unlike an unknown view
    // mode.
    const TavlinTheme value = themeFromRawValue(theme).value_or(TavlinTheme::light);
    if (value == m_theme)
        return;
    m_theme = value;
    publish();
}

void AudioScriptsStageViewPresenter::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion == m_reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    publish();
}

void AudioScriptsStageViewPresenter::setViewportHeight(qreal height)
{
    if (height == m_viewportHeight)
        return;
    m_viewportHeight = height;
    publish();
}

QColor AudioScriptsStageViewPresenter::inkColor() const
{
    return versionsInk(m_theme);
}

QColor AudioScriptsStageViewPresenter::accentColor() const
{
    return versionsAccent(m_theme);
}

QColor AudioScriptsStageViewPresenter::noticeColor() const
{
    // The platform's orange of the scheme.
    return m_theme == TavlinTheme::dark ? QColor(255, 159, 10) : QColor(255, 149, 0);
}

QVariantList AudioScriptsStageViewPresenter::qualityBanners() const
{
    const std::optional<AudioStoryDetail> detail = loadedDetail();
    if (!detail)
        return {};
    return audioStoryQualityBannerMaps(audioStoryQualityBanners(*detail, m_inputs.strings), m_inputs.strings);
}

QColor AudioScriptsStageViewPresenter::bannerForeground() const
{
    return qualityBannerForeground(m_theme);
}

QColor AudioScriptsStageViewPresenter::bannerFill() const
{
    return qualityBannerFill(m_theme);
}

void AudioScriptsStageViewPresenter::publish()
{
    if (m_destroying)
        return;
    // A call made from inside a round, by a reaction or a child's signal, only leaves a mark. The
    // outer call then runs another round, and signals go out once the state has settled.
    if (m_publishing) {
        m_republish = true;
        return;
    }
    m_publishing = true;
    // A reaction may change state again; the few rounds settle it (each reaction is idempotent).
    for (int round = 0; round < 4; ++round) {
        // Cleared at the start of a round so that it reports this round alone. If a reaction in
        // the first round changes state and publishes, the mark starts a second; if that one
        // changes nothing, the loop ends. After the fourth round it ends in any case.
        m_republish = false;
        // Reactions come before the children so that these are fed state already adjusted to the
        // new detail.
        runDetailReactions();
        refreshChildren();
        if (!m_republish)
            break;
    }
    // Cleared before the signals go out. A slot that writes a value back then gets a full publish
    // of its own; with the flag still set it would only leave a mark that no loop reads any more.
    m_publishing = false;
    publishChanges();
}

void AudioScriptsStageViewPresenter::refreshChildren()
{
    // Read once per round and shared, so the beat rows, plan, preview and sheets work from the
    // same detail.
    const std::optional<AudioStoryDetail> detail = loadedDetail();
    const std::optional<AudioStoryArcModel> arc = displayedArcModel();

    m_rail->setThemeRawValue(rawValue(m_theme));
    m_rail->setValues({
        .stories = visibleStories(),
        .selectedStoryID = detailStoryID(),
        .isGenerating = m_inputs.generationState.kind == ScenarioComposerState::Kind::generating,
        .generationProgressLabel = m_inputs.generationState.kind == ScenarioComposerState::Kind::generating
                                       ? std::optional(generationProgressText(
                                             m_inputs.generationState.progress, m_inputs.strings.locale))
                                       : std::nullopt,
        .writeControlsEnabled = canMutateStory(),
        .strings = m_inputs.strings,
        .equalityQuery = m_searchQuery,
        .equalityKindFilterRawValue = rawValue(m_kindFilter),
    });

    m_dock->setThemeRawValue(rawValue(m_theme));
    m_dock->setReduceMotion(m_reduceMotion);
    m_dock->setValues({
        .generationState = m_inputs.generationState,
        .failureProgress = m_inputs.generationFailureProgress,
        .failureDiagnostic = m_inputs.generationFailureDiagnostic,
        .timeline = m_inputs.generationTimeline,
        .timelineClipCount = m_inputs.generationTimelineClipCount,
        .generationStrings = m_inputs.generationStrings,
        .canRetryGeneration = m_inputs.canRetryGeneration,
        .retryGenerationEnabled = m_inputs.retryGenerationEnabled,
        .transcriptState = m_inputs.transcriptState,
        .speakerNames = m_inputs.speakerNames,
        .expectedFileID = m_inputs.expectedFileID,
        .locale = m_inputs.strings.locale,
        .storyArcTitle = m_inputs.strings.storyArc,
    });

    m_arcDeck->setThemeRawValue(rawValue(m_theme));
    m_arcDeck->setReduceMotion(m_reduceMotion);
    m_arcDeck->setStrings(m_inputs.strings);
    // Without an arc the deck gets an empty model, which clears the curve of the previous story.
    m_arcDeck->setModel(arc.value_or(AudioStoryArcModel{}));
    // The palette is built from the speakers used in the transcript together with the inputs'
    // speaker names. Without a transcript there is none.
    m_arcDeck->setSpeakerPalette(
        m_inputs.transcriptState.transcript
            ? std::optional(
                  SpeakerPalette(transcriptSpeakerNames(*m_inputs.transcriptState.transcript).usedSpeakers,
                                 m_inputs.speakerNames))
            : std::nullopt);
    m_arcDeck->setSelectedBeatID(m_selectedArcBeatID);
    m_arcDeck->setHighlightedBeatID(m_arcInteraction.highlightedBeatID());

    m_analysisPanel->setThemeRawValue(rawValue(m_theme));
    m_analysisPanel->setState(m_inputs.analysisState);
    m_analysisPanel->setStoryID(detailStoryID().value_or(QUuid()));
    m_analysisPanel->setStrings(m_inputs.strings);

    refreshBeatRows(detail, arc);
    refreshEditorRows();
    refreshPlanView(detail);
    refreshPreviewPanel(detail);
    refreshSheets(detail);
}

void AudioScriptsStageViewPresenter::publishChanges()
{
    // Every entry compares a getter's present value with the last published one and signals a
    // difference. The getters run on each publish, so they must be cheap and free of side effects.
    // A property with its own signal needs an entry here, or the view keeps its old value. If a
    // slot changes state midway, the publish it causes runs through the whole list first, and this
    // one then goes on with the remaining entries.
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.locale.update(localeRawValue()))
        Q_EMIT localeChanged();
    if (m_published.reduceMotion.update(reduceMotion()))
        Q_EMIT reduceMotionChanged();
    if (m_published.viewportHeight.update(viewportHeight()))
        Q_EMIT viewportHeightChanged();
    // The colours follow the theme but have signals of their own, so a change of theme has to be
    // noticed here for each of them, and again for the banner colours further down.
    if (m_published.inkColor.update(inkColor()))
        Q_EMIT inkColorChanged();
    if (m_published.accentColor.update(accentColor()))
        Q_EMIT accentColorChanged();
    if (m_published.noticeColor.update(noticeColor()))
        Q_EMIT noticeColorChanged();
    if (m_published.blocksUnsavedEdits.update(blocksUnsavedEdits()))
        Q_EMIT blocksUnsavedEditsChanged();
    if (m_published.blocksOperation.update(blocksOperation()))
        Q_EMIT blocksOperationChanged();
    if (m_published.showsDescription.update(showsDescription()))
        Q_EMIT showsDescriptionChanged();
    if (m_published.descriptionText.update(descriptionText()))
        Q_EMIT descriptionTextChanged();
    if (m_published.mainArea.update(mainAreaRawValue()))
        Q_EMIT mainAreaChanged();
    if (m_published.detailContent.update(detailContentRawValue()))
        Q_EMIT detailContentChanged();
    if (m_published.animationKey.update(presentationAnimationKey()))
        Q_EMIT animationKeyChanged();
    if (m_published.animatesPresentation.update(animatesPresentation()))
        Q_EMIT animatesPresentationChanged();
    if (m_published.revealsSelectedBeat.update(revealsSelectedBeat()))
        Q_EMIT revealsSelectedBeatChanged();
    if (m_published.idleText.update(idleText()))
        Q_EMIT idleTextChanged();
    if (m_published.createScriptText.update(createScriptText()))
        Q_EMIT createScriptTextChanged();
    if (m_published.noScriptsText.update(noScriptsText()))
        Q_EMIT noScriptsTextChanged();
    if (m_published.noScriptsDescription.update(noScriptsDescription()))
        Q_EMIT noScriptsDescriptionChanged();
    if (m_published.loadingScriptsText.update(loadingScriptsText()))
        Q_EMIT loadingScriptsTextChanged();
    if (m_published.unavailableText.update(unavailableText()))
        Q_EMIT unavailableTextChanged();
    if (m_published.loadingBeatsText.update(loadingBeatsText()))
        Q_EMIT loadingBeatsTextChanged();
    if (m_published.selectScriptText.update(selectScriptText()))
        Q_EMIT selectScriptTextChanged();
    if (m_published.noBeatsText.update(noBeatsText()))
        Q_EMIT noBeatsTextChanged();
    if (m_published.revisionNotice.update(revisionNotice()))
        Q_EMIT revisionNoticeChanged();
    if (m_published.revisionNoticeIdentifier.update(revisionNoticeIdentifier()))
        Q_EMIT revisionNoticeIdentifierChanged();
    // Compared apart from the notice itself: when unavailable turns into none the title text stays
    // the same, so only the notice and its identifier are signalled.
    if (m_published.revisionNoticeTitle.update(revisionNoticeTitle()))
        Q_EMIT revisionNoticeTitleChanged();
    if (m_published.revisionNoticeBody.update(revisionNoticeBody()))
        Q_EMIT revisionNoticeBodyChanged();
    if (m_published.revisionNoticeAction.update(revisionNoticeAction()))
        Q_EMIT revisionNoticeActionChanged();
    if (m_published.recoveringText.update(recoveringText()))
        Q_EMIT recoveringTextChanged();
    if (m_published.mutationFailureMessage.update(mutationFailureMessageText()))
        Q_EMIT mutationFailureMessageChanged();
    if (m_published.showsKeptBeatEdit.update(showsKeptBeatEdit()))
        Q_EMIT showsKeptBeatEditChanged();
    if (m_published.canReapplyBeatEdit.update(canReapplyBeatEdit()))
        Q_EMIT canReapplyBeatEditChanged();
    if (m_published.keptEditTitle.update(keptEditTitle()))
        Q_EMIT keptEditTitleChanged();
    if (m_published.keptEditBody.update(keptEditBody()))
        Q_EMIT keptEditBodyChanged();
    if (m_published.reapplyEditText.update(reapplyEditText()))
        Q_EMIT reapplyEditTextChanged();
    if (m_published.discardKeptEditText.update(discardKeptEditText()))
        Q_EMIT discardKeptEditTextChanged();
    if (m_published.completionNotice.update(completionNotice()))
        Q_EMIT completionNoticeChanged();
    if (m_published.completionRefreshingText.update(completionRefreshingText()))
        Q_EMIT completionRefreshingTextChanged();
    if (m_published.completionRetryableTitle.update(completionRetryableTitle()))
        Q_EMIT completionRetryableTitleChanged();
    if (m_published.completionRetryableBody.update(completionRetryableBody()))
        Q_EMIT completionRetryableBodyChanged();
    if (m_published.completionRetryableAction.update(completionRetryableAction()))
        Q_EMIT completionRetryableActionChanged();
    if (m_published.planView.update(planView()))
        Q_EMIT planViewChanged();
    if (m_published.previewPanel.update(previewPanel()))
        Q_EMIT previewPanelChanged();
    if (m_published.detailSection.update(detailSection()))
        Q_EMIT detailSectionChanged();
    if (m_published.beatsBlock.update(beatsBlock()))
        Q_EMIT beatsBlockChanged();
    if (m_published.storyTitle.update(storyTitle()))
        Q_EMIT storyTitleChanged();
    if (m_published.storySubtitle.update(storySubtitle()))
        Q_EMIT storySubtitleChanged();
    if (m_published.audioPreviewText.update(audioPreviewText()))
        Q_EMIT audioPreviewTextChanged();
    if (m_published.audioPreviewEnabled.update(audioPreviewEnabled()))
        Q_EMIT audioPreviewEnabledChanged();
    if (m_published.isAudioPreviewPresented.update(isAudioPreviewPresented()))
        Q_EMIT isAudioPreviewPresentedChanged();
    if (m_published.viewMode.update(viewModeRawValue()))
        Q_EMIT viewModeChanged();
    if (m_published.cardsText.update(cardsText()))
        Q_EMIT cardsTextChanged();
    if (m_published.timelineText.update(timelineText()))
        Q_EMIT timelineTextChanged();
    if (m_published.showsEditEntry.update(showsEditEntry()))
        Q_EMIT showsEditEntryChanged();
    if (m_published.editText.update(editText()))
        Q_EMIT editTextChanged();
    if (m_published.editEnabled.update(editEnabled()))
        Q_EMIT editEnabledChanged();
    if (m_published.mutationInFlight.update(mutationInFlight()))
        Q_EMIT mutationInFlightChanged();
    if (m_published.canMutateStory.update(canMutateStory()))
        Q_EMIT canMutateStoryChanged();
    if (m_published.discoverMoreText.update(discoverMoreText()))
        Q_EMIT discoverMoreTextChanged();
    if (m_published.discoverMoreRequestsFocus.update(discoverMoreRequestsFocus()))
        Q_EMIT discoverMoreRequestsFocusChanged();
    if (m_published.showsAnalysisButton.update(canShowAnalysis()))
        Q_EMIT showsAnalysisButtonChanged();
    if (m_published.analysisButtonText.update(analysisButtonText()))
        Q_EMIT analysisButtonTextChanged();
    if (m_published.showsPlanView.update(showsPlanView()))
        Q_EMIT showsPlanViewChanged();
    if (m_published.showsPreviewPanel.update(showsPreviewPanel()))
        Q_EMIT showsPreviewPanelChanged();
    // The list is built anew on each publish but compared by content, so an equal one causes no
    // signal.
    if (m_published.qualityBanners.update(qualityBanners()))
        Q_EMIT qualityBannersChanged();
    if (m_published.bannerForeground.update(bannerForeground()))
        Q_EMIT bannerForegroundChanged();
    if (m_published.bannerFill.update(bannerFill()))
        Q_EMIT bannerFillChanged();
    if (m_published.beatListHeight.update(beatListHeightValue()))
        Q_EMIT beatListHeightChanged();
    if (m_published.editHint.update(editHint()))
        Q_EMIT editHintChanged();
    if (m_published.moveUpText.update(moveUpText()))
        Q_EMIT moveUpTextChanged();
    if (m_published.moveDownText.update(moveDownText()))
        Q_EMIT moveDownTextChanged();
    if (m_published.removeSegmentText.update(removeSegmentText()))
        Q_EMIT removeSegmentTextChanged();
    if (m_published.undoText.update(undoText()))
        Q_EMIT undoTextChanged();
    if (m_published.redoText.update(redoText()))
        Q_EMIT redoTextChanged();
    if (m_published.saveChangesText.update(saveChangesText()))
        Q_EMIT saveChangesTextChanged();
    if (m_published.cancelText.update(cancelText()))
        Q_EMIT cancelTextChanged();
    if (m_published.canUndo.update(canUndo()))
        Q_EMIT canUndoChanged();
    if (m_published.canRedo.update(canRedo()))
        Q_EMIT canRedoChanged();
    if (m_published.canSaveBeatEdit.update(canSaveBeatEdit()))
        Q_EMIT canSaveBeatEditChanged();
    if (m_published.hasBeatEdits.update(hasBeatEdits()))
        Q_EMIT hasBeatEditsChanged();
    if (m_published.isAnalysisPresented.update(isAnalysisPresented()))
        Q_EMIT isAnalysisPresentedChanged();
    if (m_published.analysisHasStory.update(analysisHasStory()))
        Q_EMIT analysisHasStoryChanged();
    if (m_published.analysisSheetTitle.update(analysisSheetTitle()))
        Q_EMIT analysisSheetTitleChanged();
    if (m_published.closeText.update(closeText()))
        Q_EMIT closeTextChanged();
    if (m_published.isQuoteDiscoveryPresented.update(isQuoteDiscoveryPresented()))
        Q_EMIT isQuoteDiscoveryPresentedChanged();
    // The pointer is the value here. refreshSheets() has already parked the old sheet and set the
    // member to null or to a new one, so this signal lets the view drop the old object while it
    // still exists.
    if (m_published.quoteDiscoverySheet.update(quoteDiscoverySheet()))
        Q_EMIT quoteDiscoverySheetChanged();
    if (m_published.quoteDiscoveryUnavailableSheet.update(quoteDiscoveryUnavailableSheet()))
        Q_EMIT quoteDiscoveryUnavailableSheetChanged();
    if (m_published.isAlternativePresented.update(isAlternativePresented()))
        Q_EMIT isAlternativePresentedChanged();
    if (m_published.alternativeSheet.update(alternativeSheet()))
        Q_EMIT alternativeSheetChanged();
    if (m_published.isRenamePresented.update(isRenameDialogPresented()))
        Q_EMIT isRenamePresentedChanged();
    if (m_published.renameTitle.update(renameTitle()))
        Q_EMIT renameTitleChanged();
    if (m_published.storyTitleDraft.update(storyTitleDraft()))
        Q_EMIT storyTitleDraftChanged();
    if (m_published.titlePlaceholder.update(titlePlaceholder()))
        Q_EMIT titlePlaceholderChanged();
    // Depends on the draft, the story list, the guard and a running mutation, so it is tested on
    // each publish and not only when the draft is written.
    if (m_published.canSaveStoryTitle.update(canSaveStoryTitle()))
        Q_EMIT canSaveStoryTitleChanged();
    if (m_published.hasStoryTitleEdits.update(hasStoryTitleEdits()))
        Q_EMIT hasStoryTitleEditsChanged();
    if (m_published.isDeletePresented.update(isDeleteDialogPresented()))
        Q_EMIT isDeletePresentedChanged();
    if (m_published.deleteTitle.update(deleteTitle()))
        Q_EMIT deleteTitleChanged();
    // Follows the story list too: the text changes if the story gets another title or leaves the
    // list while the dialog is open.
    if (m_published.deleteMessage.update(storyDeleteMessage()))
        Q_EMIT deleteMessageChanged();
    if (m_published.deleteText.update(deleteText()))
        Q_EMIT deleteTextChanged();
    if (m_published.deleteCancelEnabled.update(deleteCancelEnabled()))
        Q_EMIT deleteCancelEnabledChanged();
    // Sent last and on every pass, even when no single value differed, so its listeners find all
    // the values above already published.
    Q_EMIT changed();
}

} // namespace tavlin
