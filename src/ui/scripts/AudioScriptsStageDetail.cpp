// The scripts stage's story detail: building it in steps, its arc model and chart, the header and
// tools, the beat rows and the panels beside them.

#include "ui/scripts/AudioScriptsStageViewPresenter.h"

#include "content/AudioBeatCardMetadata.h"
#include "engine/AudioTranscriptPlaybackOwner.h"
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"
#include "ui/presentation/TavlinLabelTexts.h"
#include "ui/scripts/AudioStoryVersionCard.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace tavlin {

namespace {

// A detail with up to 8 beats is materialized within the call; from 9 beats on it waits for a
// queued turn of the main loop.
constexpr qsizetype immediateBeatLimit = 8;

// QUuid::fromString gives the null UUID for text it can't parse, so a bad or null ID comes back as
// no value and the callers drop the request.
std::optional<QUuid> uuidArgument(const QString &text)
{
    const QUuid id = QUuid::fromString(text);
    if (id.isNull())
        return std::nullopt;
    return id;
}

// A title's trailing number in parentheses, "Garage (4)", stays on the line of the word before it.
QString keepingTrailingNumberWithItsWord(const QString &title)
{
    // The pattern wants a run of spaces, then digits in parentheses at the very end. "Garage (4)"
    // matches from index 6, and the space there becomes a no-break space; "Garage (four)" stays as
    // it is.
    static const QRegularExpression trailingNumber(QStringLiteral(" +(\\(\\d+\\))$"));
    QString shown = title;
    const QRegularExpressionMatch match = trailingNumber.match(shown);
    // A match at 0 means that no word stands before the number, so there is nothing to hold it to.
    // Several spaces before the number shrink to a single no-break space.
    if (match.hasMatch() && match.capturedStart() > 0)
        shown.replace(match.capturedStart(), match.capturedLength(), QString(QChar(0x00A0)) + match.captured(1));
    return shown;
}

} // namespace

// Brings the arc model in line with the detail state. The selection and the expanded rationales
// are revised only when the store's update returns true and leaves a model; a state without a
// loaded detail drops everything tied to its beats.
void AudioScriptsStageViewPresenter::syncArcModel(const AudioStoryDetailState &detailState)
{
    if (detailState.kind == AudioStoryDetailState::Kind::loaded && detailState.detail) {
        if (m_arcModelStore.update(*detailState.detail, m_inputs.expectedFileID) && m_arcModelStore.model()) {
            reconcileArcSelection(*m_arcModelStore.model());
            QSet<QUuid> shown;
            for (const AudioStoryBeat &beat : m_arcModelStore.model()->beats)
                shown.insert(beat.id);
            // Expanded IDs of beats that left the model are forgotten: {a, b, c} against the shown
            // {a, c, d} leaves {a, c}.
            m_expandedRationaleBeatIDs.intersect(shown);
        }
    } else {
        m_arcModelStore.clear();
        assignSelectedArcBeatID(std::nullopt);
        clearArcInteraction();
        m_expandedRationaleBeatIDs.clear();
    }
    publish();
}

// First of two steps that bring a detail on screen. It records which detail may be shown, at once
// for a short one and a main loop turn later for a long one; runDetailReactions then schedules the
// beat list as the second step.
void AudioScriptsStageViewPresenter::requestDetailMaterialization(const AudioStoryDetailState &detailState)
{
    const QUuid request = QUuid::createUuid();
    // The request ID is replaced on each call, also when the call returns early, so a callback
    // queued by an earlier call no longer matches and does nothing.
    m_detailMaterializationRequestID = request;
    if (detailState.kind != AudioStoryDetailState::Kind::loaded || !detailState.detail) {
        m_materializedDetailIdentity.reset();
        m_materializedBeatListIdentity.reset();
        publish();
        return;
    }
    const auto identity = AudioVersionsDetailMaterializationIdentity::of(*detailState.detail);
    // An equal identity means this detail is already materialized. Returning here keeps the beat
    // list's identity too, so the list is not taken down and built again.
    if (m_materializedDetailIdentity == identity)
        return;
    // The list belonged to the former detail. Until its identity matches again, beatsBlockState
    // reports listMaterializing for a story that has beats.
    m_materializedBeatListIdentity.reset();
    if (detailState.detail->beats.size() <= immediateBeatLimit) {
        m_materializedDetailIdentity = identity;
        publish();
        return;
    }
    // Publishing without an identity puts the section into its materializing state first; the
    // queued step below then lets the long content in.
    m_materializedDetailIdentity.reset();
    publish();
    queueOnMainLoop([this, request, identity] {
        // A newer request has taken over while this one waited in the queue, and its own path sets
        // the identity.
        if (m_detailMaterializationRequestID != request)
            return;
        m_materializedDetailIdentity = identity;
        publish();
    });
}

// Lets the model settle which beat is selected, given the current selection, and prunes the
// interaction sources against the same model.
void AudioScriptsStageViewPresenter::reconcileArcSelection(const AudioStoryArcModel &model)
{
    const std::optional<QUuid> chosen = model.labelBeatID(m_selectedArcBeatID);
    // This must be tested before the assignment below overwrites the old selection. Only going
    // from no selection to a chosen beat marks it as automatic; when one beat replaces another,
    // the flag keeps its value.
    if (chosen != m_selectedArcBeatID && !m_selectedArcBeatID)
        m_selectionIsAutomatic = true;
    assignSelectedArcBeatID(chosen);
    m_arcInteraction.pruneSources(model);
    publish();
}

// Second step of materialization: the list's identity is set in a later turn of the main loop,
// after the detail content has been let in. A call for a list that is already materialized queues
// nothing.
void AudioScriptsStageViewPresenter::scheduleBeatListMaterialization(
    const AudioVersionsDetailMaterializationIdentity &identity)
{
    if (m_materializedBeatListIdentity == identity)
        return;
    queueOnMainLoop([this, identity] {
        const std::optional<AudioStoryDetail> detail = loadedDetail();
        // The detail is read again when the callback runs, because another story or a changed one
        // may have loaded since it was queued.
        if (!detail || AudioVersionsDetailMaterializationIdentity::of(*detail) != identity)
            return;
        // The detail step may have been reset in the meantime. The list must not count as ready
        // before the content that holds it.
        if (m_materializedDetailIdentity != identity)
            return;
        m_materializedBeatListIdentity = identity;
        publish();
    });
}

void AudioScriptsStageViewPresenter::arcInteractionChanged(const QUuid &beatID, bool isActive,
                                                           AudioStoryArcInteractionStore::Slot slot)
{
    m_arcInteraction.setInteraction(slot, beatID, isActive);
}

void AudioScriptsStageViewPresenter::clearArcInteraction()
{
    m_arcInteraction.clearSources();
}

// The arc as the user sees it: while this story is being edited it is built from the draft on
// every call, otherwise it is the stored model. A draft that belongs to another story is ignored.
std::optional<AudioStoryArcModel> AudioScriptsStageViewPresenter::displayedArcModel() const
{
    const std::optional<AudioStoryDetail> detail = loadedDetail();
    if (detail && m_beatEditStoryID == detail->id && m_beatEditDraft) {
        AudioStoryDetail copy = *detail;
        copy.beats = *m_beatEditDraft;
        // Moves and removals change the order of the draft but not the beats' own position values.
        // With the middle one of three beats removed, the positions 0, 2 become 0, 1 here; the
        // draft itself stays untouched, since this works on a copy.
        for (qsizetype i = 0; i < copy.beats.size(); ++i)
            copy.beats[i].position = i;
        return AudioStoryArcModel::build(copy, m_inputs.expectedFileID);
    }
    return m_arcModelStore.model();
}

// The order of the checks matters: a detail that is not materialized yet reports materializing
// whatever its arc looks like, and a missing stored model is told apart from one that exists but
// can't be shown.
AudioScriptsStageViewPresenter::DetailSection AudioScriptsStageViewPresenter::detailSectionState() const
{
    const std::optional<AudioStoryDetail> detail = loadedDetail();
    // An identity that is not set compares unequal to a real one, so a detail still waiting in the
    // queue ends up here as well.
    if (!detail || m_materializedDetailIdentity != AudioVersionsDetailMaterializationIdentity::of(*detail))
        return DetailSection::materializing;
    if (!m_arcModelStore.model())
        return DetailSection::arcMissing;
    // The displayed model is judged rather than the stored one, so an open draft whose arc comes
    // out malformed also makes the section unavailable.
    const std::optional<AudioStoryArcModel> arc = displayedArcModel();
    if (!arc || arc->phase == AudioStoryArcPhase::malformed ||
        arc->phase == AudioStoryArcPhase::identityMismatch)
        return DetailSection::arcUnavailable;
    return DetailSection::content;
}

QString AudioScriptsStageViewPresenter::detailSection() const
{
    switch (detailSectionState()) {
    case DetailSection::materializing:
        return QStringLiteral("materializing");
    case DetailSection::arcMissing:
        return QStringLiteral("arcMissing");
    case DetailSection::arcUnavailable:
        return QStringLiteral("arcUnavailable");
    case DetailSection::content:
        break;
    }
    return QStringLiteral("content");
}

// Chooses what stands in place of the beats. An empty arc wins over a pending list, so a story
// without beats doesn't show a list being prepared.
AudioScriptsStageViewPresenter::BeatsBlock AudioScriptsStageViewPresenter::beatsBlockState() const
{
    const std::optional<AudioStoryDetail> detail = loadedDetail();
    const std::optional<AudioStoryArcModel> arc = displayedArcModel();
    if (!detail || !arc || arc->phase == AudioStoryArcPhase::empty)
        return BeatsBlock::noBeats;
    // This comes before the draft check, so the editor too waits until the list for this detail
    // has been materialized.
    if (m_materializedBeatListIdentity != AudioVersionsDetailMaterializationIdentity::of(*detail))
        return BeatsBlock::listMaterializing;
    if (m_beatEditDraft && m_beatEditStoryID == detail->id)
        return BeatsBlock::editor;
    return BeatsBlock::list;
}

QString AudioScriptsStageViewPresenter::beatsBlock() const
{
    switch (beatsBlockState()) {
    case BeatsBlock::noBeats:
        return QStringLiteral("noBeats");
    case BeatsBlock::listMaterializing:
        return QStringLiteral("listMaterializing");
    case BeatsBlock::list:
        return QStringLiteral("list");
    case BeatsBlock::editor:
        break;
    }
    return QStringLiteral("editor");
}

// Compares what is on screen now with what it last saw and reacts to the difference: new content
// reconciles the selection and schedules the list, a changed arc only reconciles. When neither has
// changed, the call does nothing.
void AudioScriptsStageViewPresenter::runDetailReactions()
{
    const std::optional<AudioStoryDetail> detail = loadedDetail();
    const bool shown = m_onScreen && mainArea() == MainArea::workArea &&
                       detailContent() == AudioVersionsDetailContent::storyDetail &&
                       detailSectionState() == DetailSection::content;
    if (!shown || !detail) {
        // Forgetting both while the content is hidden makes its return count as a new appearance,
        // which reconciles the selection again.
        m_shownContentIdentity.reset();
        m_shownArc.reset();
        return;
    }
    const auto identity = AudioVersionsDetailMaterializationIdentity::of(*detail);
    // The content state is reported only when displayedArcModel has a value, which is why the arc
    // is dereferenced below without a check.
    const std::optional<AudioStoryArcModel> arc = displayedArcModel();
    if (m_shownContentIdentity != identity) {
        // The detail content appeared.
        m_shownContentIdentity = identity;
        // The identity and the arc are stored before reconcileArcSelection, which publishes; a
        // nested run of this method would then find nothing new to react to.
        m_shownArc = arc;
        reconcileArcSelection(*arc);
        scheduleBeatListMaterialization(identity);
    } else if (m_shownArc != arc) {
        m_shownArc = arc;
        reconcileArcSelection(*arc);
    }
}

// The one path by which this file changes the selection. It asks for a scroll only when the
// selection really changes and the list is showing. It does not publish; that is left to the
// callers.
void AudioScriptsStageViewPresenter::assignSelectedArcBeatID(const std::optional<QUuid> &beatID)
{
    if (beatID == m_selectedArcBeatID)
        return;
    m_selectedArcBeatID = beatID;
    // There is no row to scroll to while the list is materializing or the editor is open. A list
    // that appears later makes up for it in beatListAppeared.
    if (beatsBlockState() != BeatsBlock::list)
        return;
    const std::optional<AudioStoryArcModel> arc = displayedArcModel();
    if (!arc)
        return;
    // The row is an index into the displayed arc's beats, the same order in which refreshBeatRows
    // fills the list. The signal is queued, so it does not go out in the middle of this change.
    if (const std::optional<qsizetype> row = beatIndexToRevealOnChange(beatID, arc->beats))
        queueOnMainLoop([this, row = int(*row)] { Q_EMIT scrollToBeatRequested(row); });
}

// A choice made through this method clears the automatic flag even if the beat is the one already
// selected: the assignment then changes nothing, but the selection now counts as chosen.
void AudioScriptsStageViewPresenter::setSelectedArcBeatID(const std::optional<QUuid> &beatID)
{
    m_selectionIsAutomatic = false;
    assignSelectedArcBeatID(beatID);
    publish();
}

// Covers a selection made before the list was there, for which assignSelectedArcBeatID asked for
// no scroll.
void AudioScriptsStageViewPresenter::beatListAppeared()
{
    const std::optional<AudioStoryArcModel> arc = displayedArcModel();
    if (!arc)
        return;
    if (const std::optional<qsizetype> row = beatIndexToRevealOnAppear(m_selectedArcBeatID, arc->beats))
        queueOnMainLoop([this, row = int(*row)] { Q_EMIT scrollToBeatRequested(row); });
}

QList<AudioStoryBeat> AudioScriptsStageViewPresenter::listedBeats() const
{
    const std::optional<AudioStoryArcModel> arc = displayedArcModel();
    return arc ? arc->beats : QList<AudioStoryBeat>();
}

// Rebuilds the list's rows from one context, so that all rows reflect the same selection,
// highlight, theme and permissions. In any state but the plain list the rows are emptied.
void AudioScriptsStageViewPresenter::refreshBeatRows(const std::optional<AudioStoryDetail> &detail,
                                                     const std::optional<AudioStoryArcModel> &arc)
{
    if (!detail || !arc || beatsBlockState() != BeatsBlock::list) {
        m_beatRows->setRows({}, {});
        return;
    }
    const AudioVersionsBeatNavigationIndex navigation = AudioVersionsBeatNavigationIndex::make(arc->beats);
    const QHash<QUuid, QString> roles = planRoles(m_beatCardPlan, *detail);
    // Designated initializers must follow the order in which the fields are declared. Only a focus
    // of the replace kind is passed on to the rows; an append focus gives them no beat to focus.
    AudioVersionsBeatRowContext context{
        .storyID = detail->id,
        .fileID = detail->fileID,
        .highlightedBeatID = m_arcInteraction.highlightedBeatID(),
        .selectedArcBeatID = m_selectedArcBeatID,
        .expandedRationaleBeatIDs = m_expandedRationaleBeatIDs,
        .replaceFocusBeatID = m_storyEditFocus && m_storyEditFocus->kind == StoryEditFocus::Kind::replace
                                  ? std::optional(m_storyEditFocus->beatID)
                                  : std::nullopt,
        .isCardsMode = m_viewMode == ViewMode::cards,
        .theme = m_theme,
        .writeControlsEnabled = canMutateStory(),
        .revisionGuardState = m_inputs.revisionGuardState,
        .strings = m_inputs.strings,
        .speakerNames = m_inputs.speakerNames,
    };
    QList<AudioVersionsBeatRow> rows;
    rows.reserve(arc->beats.size());
    for (const AudioStoryBeat &beat : arc->beats)
        rows.append(makeBeatRow(beat, navigation, roles, context));
    // The key covers the story, the file, the revision guard state and the locale. Selection,
    // hover and expanded rationales are not part of it, so they change rows without changing the
    // key.
    const AudioVersionsBeatBehaviorIdentity listIdentity{
        detail->id, detail->fileID, std::nullopt, m_inputs.revisionGuardState, m_inputs.strings.locale};
    m_beatRows->setRows(std::move(rows), listIdentity.key());
}

// Creates, updates or takes down the plan view to match the detail. A view is kept only while it
// is wanted and the story ID stays the same.
void AudioScriptsStageViewPresenter::refreshPlanView(const std::optional<AudioStoryDetail> &detail)
{
    ScriptsActions *actions = m_actions.get();
    const std::optional<AudioStoryPlanActions> planActions =
        actions ? actions->storyPlanActions() : std::nullopt;
    const bool wanted =
        detail && planActions && writesStories() && detailSectionState() == DetailSection::content;
    // The detail is dereferenced only when the view is wanted, and that already implies a loaded
    // detail. A change of story needs a new view, because the functions given to the old one are
    // bound to the former file and story IDs.
    if (m_planView && (!wanted || m_planView->story().id != detail->id)) {
        // Taken down: the view's disappearance cancels its reads.
        m_planView->disappear();
        retire("planView", m_planView);
        // With the pointer cleared, a view for the new story can be created further down in the
        // same call.
        m_planView = nullptr;
    }
    if (!wanted)
        return;
    // The segments stay empty unless the loaded transcript belongs to the expected file, so a
    // transcript left from another file does not feed this story's plan.
    QList<AudioTranscriptSegment> segments;
    if (m_inputs.transcriptState.kind == AudioTranscriptState::Kind::loaded &&
        m_inputs.transcriptState.transcript && m_inputs.expectedFileID &&
        m_inputs.transcriptState.transcript->fileID == *m_inputs.expectedFileID)
        segments = m_inputs.transcriptState.transcript->segments;
    // Plan inserts are held back during a beat edit: an added beat would change the stored order,
    // and saveBeatEdit would then treat the draft as stale.
    const bool writesEnabled = canMutateStory() && !m_beatEditDraft;
    if (!m_planView) {
        const QUuid fileID = detail->fileID;
        const QUuid storyID = detail->id;
        // Ties an insert to this file and story by value, so it can't land in a story opened
        // later. The failure is passed on, while the value of a successful write is dropped.
        auto insert = [mutate = storyWrite(), fileID, storyID](
                          QUuid segmentID, qint64 position, bool moment,
                          std::stop_token) -> QCoro::Task<std::expected<void, AudioStoryMutationFailure>> {
            auto writing = mutate(AudioStoryMutation{
                AudioStoryMutation::InsertBeatFromSegment{fileID, storyID, segmentID, position, moment}});
            const auto result = co_await std::move(writing);
            if (!result)
                co_return std::unexpected(result.error());
            co_return std::expected<void, AudioStoryMutationFailure>{};
        };
        // This copy goes with the callback, so planChanged can tell which story a plan was read
        // for.
        const AudioStoryDetail shown = *detail;
        m_planView = new AudioStoryPlanVersionViewPresenter(
            shown, m_inputs.strings.locale, segments, writesEnabled,
            AudioStoryPlanVersionFunctions::bound(*planActions, fileID, storyID, std::move(insert)),
            [this, shown](const std::optional<GeneratedAPI::StoryPlanResponse> &plan) {
                planChanged(shown, plan);
            },
            this);
        m_planView->setSpeakerNames(m_inputs.speakerNames);
    } else {
        // The story ID is the same but its content may have changed, so each input is handed over
        // again and the view itself stays.
        m_planView->setStory(*detail);
        m_planView->setSegments(segments);
        m_planView->setSpeakerNames(m_inputs.speakerNames);
        m_planView->setWritesEnabled(writesEnabled);
        m_planView->setLocale(m_inputs.strings.locale);
    }
}

// A plan can arrive after the user has moved on, so it counts only if both the story and the file
// are still the loaded ones. An empty plan is stored too and replaces the one from which
// refreshBeatRows derives the beat roles.
void AudioScriptsStageViewPresenter::planChanged(const AudioStoryDetail &shown,
                                                 const std::optional<GeneratedAPI::StoryPlanResponse> &plan)
{
    const std::optional<AudioStoryDetail> detail = loadedDetail();
    if (!detail || detail->id != shown.id || detail->fileID != shown.fileID)
        return;
    m_beatCardPlan = plan;
    publish();
}

// Keeps the preview panel in step with the detail. The panel exists only while the preview is
// presented, a playback owner is there and the section shows its content.
void AudioScriptsStageViewPresenter::refreshPreviewPanel(const std::optional<AudioStoryDetail> &detail)
{
    const bool wanted =
        detail && m_isAudioPreviewPresented && m_playback && detailSectionState() == DetailSection::content;
    if (m_previewPanel && (!wanted || m_previewPanel->story().id != detail->id)) {
        m_previewPanel->disappear();
        // The panel lets go of the playback owner before it is retired, so that it no longer
        // follows playback once it is off screen.
        m_previewPanel->followOwner(nullptr);
        retire("previewPanel", m_previewPanel);
        m_previewPanel = nullptr;
    }
    if (!wanted)
        return;
    if (!m_previewPanel) {
        m_previewPanel = new AudioStoryPreviewPanelPresenter(
            *detail, AudioStoryPreviewPlayback::of(m_playback), m_inputs.strings, this);
        connect(m_previewPanel, &AudioStoryPreviewPanelPresenter::closeRequested, this,
                [this] { setAudioPreviewPresented(false); });
        // The close signal is connected and the owner attached before the panel is told that it
        // appeared.
        m_previewPanel->followOwner(m_playback);
        m_previewPanel->appear();
    } else {
        m_previewPanel->setStory(*detail);
        m_previewPanel->setStrings(m_inputs.strings);
    }
    // Set outside the branches, so a new panel and a kept one both get the current theme.
    m_previewPanel->setThemeRawValue(rawValue(m_theme));
}

QString AudioScriptsStageViewPresenter::storyTitle() const
{
    const std::optional<AudioStoryDetail> detail = loadedDetail();
    return detail ? keepingTrailingNumberWithItsWord(detail->title) : QString();
}

QString AudioScriptsStageViewPresenter::storySubtitle() const
{
    const std::optional<AudioStoryDetail> detail = loadedDetail();
    return detail ? detailSubtitle(*detail) : QString();
}

// Collects only the parts that have a value and joins them afterwards, so a missing date or frame
// rate leaves no stray separator.
QString AudioScriptsStageViewPresenter::detailSubtitle(const AudioStoryDetail &detail) const
{
    const TavlinPresentationLocale locale = m_inputs.strings.locale;
    QStringList parts{countPhrase(detail.beats.size(), CountPhraseKind::segments, locale)};
    // The distant past stands for an unknown date and is left out like an invalid one. The day
    // shown is the local one: 23:30 UTC already belongs to the next day at UTC+3.
    if (detail.createdAt.isValid() && detail.createdAt != storyDistantPast()) {
        const QDate date = detail.createdAt.toLocalTime().date();
        const QString formatted =
            QLocale(locale == TavlinPresentationLocale::ru ? QLocale::Russian : QLocale::English)
                .toString(date, mediumDatePattern(locale));
        parts.append(texts().edited + u' ' + formatted);
    }
    // An absent, infinite, NaN, zero or negative rate adds nothing to the line.
    if (const std::optional<double> rate = m_inputs.targetFramerate;
        rate && std::isfinite(*rate) && *rate > 0)
        parts.append(generalNumberText(*rate, 5) + QStringLiteral(" fps"));
    return parts.join(QStringLiteral(" \u00B7 "));
}

bool AudioScriptsStageViewPresenter::audioPreviewEnabled() const
{
    const std::optional<AudioStoryDetail> detail = loadedDetail();
    return m_playback && detail && !detail->beats.isEmpty();
}

bool AudioScriptsStageViewPresenter::editEnabled() const
{
    const std::optional<AudioStoryDetail> detail = loadedDetail();
    return canMutateStory() && detail && !detail->beats.isEmpty();
}

// The toggle works only while a preview is possible, in both directions. The panel's own close
// request goes straight to setAudioPreviewPresented and does not depend on this check.
void AudioScriptsStageViewPresenter::toggleAudioPreview()
{
    if (!audioPreviewEnabled())
        return;
    setAudioPreviewPresented(!m_isAudioPreviewPresented);
}

void AudioScriptsStageViewPresenter::setAudioPreviewPresented(bool presented)
{
    if (presented == m_isAudioPreviewPresented)
        return;
    m_isAudioPreviewPresented = presented;
    publish();
}

void AudioScriptsStageViewPresenter::setAnalysisPresented(bool presented)
{
    if (presented == m_isAnalysisPresented)
        return;
    m_isAnalysisPresented = presented;
    publish();
}

void AudioScriptsStageViewPresenter::discoverMoreQuotes()
{
    if (const std::optional<AudioStoryDetail> detail = loadedDetail())
        openQuoteDiscovery(AudioStoryQuoteEditIntent::insert(detail->fileID, detail->id, std::nullopt),
                           *detail, StoryEditFocus::append());
}

// Shared by adding and replacing quotes; the return focus records which of the two the user came
// from.
void AudioScriptsStageViewPresenter::openQuoteDiscovery(const AudioStoryQuoteEditIntent &intent,
                                                        const AudioStoryDetail &story,
                                                        StoryEditFocus returnFocus)
{
    // Checked before anything is touched, so a refused request leaves the store and the return
    // focus as they were.
    if (!canMutateStory())
        return;
    m_quoteDiscoveryReturnFocus = returnFocus;
    // The store is emptied, started with the intent and given the current quotes and transcript
    // before the panel is presented, so the panel doesn't open on the former search.
    m_quoteDiscoveryStore.reset();
    m_quoteDiscoveryStore.begin(intent, story);
    m_quoteDiscoveryStore.refresh(m_inputs.quotesState, m_inputs.transcriptState, false);
    setQuoteDiscoveryPresented(true);
}

// Clears nothing but an append focus; a focus waiting on a row's replace control stays until
// clearReplaceFocusRequest names that row.
void AudioScriptsStageViewPresenter::clearAppendFocusRequest()
{
    if (m_storyEditFocus != StoryEditFocus::append())
        return;
    m_storyEditFocus.reset();
    publish();
}

// Searches the loaded detail and not the draft, so a beat removed only in an open edit is still
// found.
std::optional<AudioStoryBeat> AudioScriptsStageViewPresenter::shownBeat(const QUuid &beatID) const
{
    const std::optional<AudioStoryDetail> detail = loadedDetail();
    if (!detail)
        return std::nullopt;
    for (const AudioStoryBeat &beat : detail->beats)
        if (beat.id == beatID)
            return beat;
    return std::nullopt;
}

// Takes one of two routes to a new quote: the alternatives search if it is available, otherwise
// quote discovery. Both remember the beat's replace control as the place for the focus to return
// to.
void AudioScriptsStageViewPresenter::beginBeatReplacement(const AudioStoryBeat &beat,
                                                          const AudioStoryDetail &story)
{
    if (searchesAlternatives()) {
        m_quoteDiscoveryReturnFocus = StoryEditFocus::replace(beat.id);
        m_alternativeStore.reset();
        // The search starts only if the story still contains the beat; otherwise the alternatives
        // open on the store that was just reset.
        if (std::any_of(story.beats.begin(), story.beats.end(),
                        [&](const AudioStoryBeat &candidate) { return candidate.id == beat.id; }))
            m_alternativeStore.begin(story, beat.id);
        setAlternativePresented(true);
        return;
    }
    openQuoteDiscovery(AudioStoryQuoteEditIntent::replace(story.fileID, story.id, beat.id), story,
                       StoryEditFocus::replace(beat.id));
}

void AudioScriptsStageViewPresenter::beginBeatReplacement(const QString &beatID)
{
    const std::optional<QUuid> id = uuidArgument(beatID);
    const std::optional<AudioStoryDetail> detail = loadedDetail();
    if (!id || !detail)
        return;
    // The row shows the beat of the arc's list, which is the stored beat.
    for (const AudioStoryBeat &beat : listedBeats()) {
        if (beat.id == *id) {
            beginBeatReplacement(beat, *detail);
            return;
        }
    }
}

void AudioScriptsStageViewPresenter::clearReplaceFocusRequest(const QString &beatID)
{
    const std::optional<QUuid> id = uuidArgument(beatID);
    // The beat has to match as well: a late call from one row must not take away a focus meant for
    // another.
    if (!id || m_storyEditFocus != StoryEditFocus::replace(*id))
        return;
    m_storyEditFocus.reset();
    publish();
}

void AudioScriptsStageViewPresenter::selectBeat(const QString &beatID)
{
    if (const std::optional<QUuid> id = uuidArgument(beatID))
        setSelectedArcBeatID(*id);
}

// Row hover, control hover and control focus come through here, each with its own slot, so the
// store can tell them apart for the same beat.
void AudioScriptsStageViewPresenter::setRowInteraction(const QString &beatID, bool isActive,
                                                       AudioStoryArcInteractionStore::Slot slot)
{
    if (const std::optional<QUuid> id = uuidArgument(beatID))
        arcInteractionChanged(*id, isActive, slot);
}

void AudioScriptsStageViewPresenter::reportRowHover(const QString &beatID, bool isActive)
{
    setRowInteraction(beatID, isActive, AudioStoryArcInteractionStore::Slot::rowHover);
}

void AudioScriptsStageViewPresenter::reportRowControlHover(const QString &beatID, bool isActive)
{
    setRowInteraction(beatID, isActive, AudioStoryArcInteractionStore::Slot::rowControlHover);
}

void AudioScriptsStageViewPresenter::reportRowControlFocus(const QString &beatID, bool isActive)
{
    setRowInteraction(beatID, isActive, AudioStoryArcInteractionStore::Slot::rowControlFocus);
}

void AudioScriptsStageViewPresenter::toggleRationale(const QString &beatID)
{
    const std::optional<QUuid> id = uuidArgument(beatID);
    if (!id)
        return;
    // remove returns false when the ID was not in the set, which means the rationale was closed
    // and is now opened.
    if (!m_expandedRationaleBeatIDs.remove(*id))
        m_expandedRationaleBeatIDs.insert(*id);
    publish();
}

} // namespace tavlin
