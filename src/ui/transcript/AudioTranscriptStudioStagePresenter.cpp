/*
 * Turns the host's inputs, the playback owner's signals and the user's actions into the values
 * shown by the transcript stage. State lives in the inputs, the reading, the two editor stores and
 * their sheet slots; the getters compute from it on demand. Most changes end in publish(), which
 * rebuilds the feed and the filter rows and then signals the values that differ. Playback time
 * takes a shorter path that leaves the filter rows alone. The waveform item at the end repaints on
 * waveformChanged and asks the stage for its bars.
 */
#include "ui/transcript/AudioTranscriptStudioStagePresenter.h"

#include "content/AudioTranscriptSpeakerLabel.h"
#include "engine/AudioTranscriptPlaybackOwner.h"
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"
#include "ui/presentation/AudioStoryQuoteDiscoveryCopy.h"
#include "ui/presentation/SpeakerColor.h"
#include "ui/transcript/AudioTranscriptKeyboardShortcut.h"
#include "ui/workspace/StageWindow.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tavlin {

namespace {

using Phase = AudioTranscriptStudioPhase;
using StateKind = AudioTranscriptState::Kind;
using ApprovalKind = LegacyAudioApprovalState::Kind;

// Takes the colour by value, so the caller's own colour keeps its alpha.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

AudioTranscriptStudioStagePresenter::AudioTranscriptStudioStagePresenter(
    TavlinUpdateSafetyEnvironment *updateSafety, QObject *parent)
    : QObject(parent), m_updateSafety(updateSafety), m_feed(new AudioTranscriptSegmentListPresenter(this))
{
    // The editors' working copies decide the update blockers.
    connect(&m_textEditor, &AudioTranscriptTextEditorStore::changed, this,
            &AudioTranscriptStudioStagePresenter::publishChanges);
    connect(&m_speakerEditor, &AudioTranscriptSpeakerEditorStore::changed, this,
            &AudioTranscriptStudioStagePresenter::publishChanges);
    // The bars take their colours from the model's speaker samples, so a new model needs a repaint
    // even when playback reports nothing.
    connect(&m_modelStore, &AudioTranscriptStudioModelStore::modelChanged, this,
            &AudioTranscriptStudioStagePresenter::waveformChanged);
    publish();
    {
        // With signals blocked, this pass only records the values, so the state at construction
        // counts as already announced.
        const QSignalBlocker quiet(this);
        publishChanges();
    }
}

AudioTranscriptStudioStagePresenter::~AudioTranscriptStudioStagePresenter() = default;

// Sets the two ways out of the stage: transcript work goes through the actions, and presenting the
// speaker review or retrying playback through the window. The methods that use the window test it
// first, so they do nothing while it is null.
void AudioTranscriptStudioStagePresenter::bind(StageActionsRef<TranscriptActions> actions,
                                               StageWindow *window)
{
    m_actions = actions;
    m_window = window;
}

QCoro::Task<TranscriptEditResult>
AudioTranscriptStudioStagePresenter::editTranscriptText(AudioTranscriptTextEditRequest request) const
{
    // The namespace has to be spelled out: inside the class the plain name finds this member and
    // hides the free function.
    return tavlin::editTranscriptText(m_actions, std::move(request));
}

QCoro::Task<TranscriptEditResult> AudioTranscriptStudioStagePresenter::reassignTranscriptSpeaker(
    AudioTranscriptSpeakerEditRequest request) const
{
    return tavlin::reassignTranscriptSpeaker(m_actions, std::move(request));
}

// Replaces the inputs and brings the dependent state in line with them, in a fixed order:
// selection, file change, approval badge, display model, open sheets, then publishing. What is
// left of the reading and the sheets already matches the new inputs when the final publish() runs.
void AudioTranscriptStudioStagePresenter::setInputs(AudioTranscriptStudioStageInputs inputs)
{
    // currentTranscript() and isLoaded() read m_inputs, so the old answers have to be taken before
    // the move replaces it.
    const std::optional<AudioTranscript> previousCurrent = currentTranscript();
    const bool wasLoaded = isLoaded();
    const std::optional<QUuid> previousExpected = m_inputs.expectedFileID;
    const std::optional<AudioTranscript> previousTranscript = m_inputs.state.transcript;
    const ApprovalKind previousApproval = m_inputs.approvalState.kind;
    m_inputs = std::move(inputs);

    const std::optional<AudioTranscript> current = currentTranscript();
    // A selection refers to quotes of one particular transcript, so it is reconciled only when the
    // current transcript differs, not on a mere change of locale or approval.
    if (current != previousCurrent)
        m_reading.speakerSelection.reconcile(current);
    const bool fileChanged = previousExpected != m_inputs.expectedFileID;
    if (fileChanged)
        resetForFileChange();
    // Remembers an approval seen to happen on this file. Going from approving to approved sets the
    // flag, and further approved inputs keep it; going from checking straight to approved leaves
    // it unset, so a file that was approved beforehand shows no badge. Another file or another
    // approval state clears it.
    if (fileChanged || m_inputs.approvalState.kind != ApprovalKind::approved)
        m_approvedAfterReview = false;
    else if (previousApproval == ApprovalKind::approving)
        m_approvedAfterReview = true;
    // Inputs that change only the approval, the guard or the texts skip the model update. The file
    // test is needed besides the transcript test, because the expected file is also an argument of
    // that update.
    if (isLoaded() && (!wasLoaded || fileChanged || previousTranscript != m_inputs.state.transcript))
        synchronizeModel();
    updateSheets();
    publish();
}

// The file identity is stored with the reading so that restoreViewState() can tell whether it
// still applies. Without a model there is no identity to store, hence no state.
std::optional<AudioTranscriptStudioViewState> AudioTranscriptStudioStagePresenter::viewState() const
{
    if (!model())
        return std::nullopt;
    return AudioTranscriptStudioViewState{model()->fileID, m_reading};
}

// Takes up a saved reading only when the model now shown is of the same file; otherwise the
// present reading stays untouched.
void AudioTranscriptStudioStagePresenter::restoreViewState(const AudioTranscriptStudioViewState &state)
{
    if (!model() || model()->fileID != state.fileID)
        return;
    m_reading = state.reading;
    // The saved selection may have been made on an earlier state of the transcript, so it is
    // reconciled with the current one.
    m_reading.speakerSelection.reconcile(currentTranscript());
    // Passing the state's own file, just found equal to the model's, makes adoptRebuiltModel()
    // keep the reading: it drops a speaker or quote that no longer exists and derives the visible
    // quotes again.
    m_reading.adoptRebuiltModel(*model(), state.fileID);
    publish();
}

AudioTranscriptPlaybackOwner *AudioTranscriptStudioStagePresenter::playback() const
{
    return m_playback;
}

// Moves the stage to another playback owner, or to none. The same owner returns early, which also
// avoids connecting its signals twice.
void AudioTranscriptStudioStagePresenter::setPlayback(AudioTranscriptPlaybackOwner *playback)
{
    if (m_playback == playback)
        return;
    // Without this the former owner's signals would go on driving the stage beside the new one's.
    if (m_playback)
        disconnect(m_playback, nullptr, this, nullptr);
    m_playback = playback;
    if (m_playback) {
        connect(m_playback, &AudioTranscriptPlaybackOwner::changed, this,
                &AudioTranscriptStudioStagePresenter::playbackChanged);
        connect(m_playback, &AudioTranscriptPlaybackOwner::currentTimeChanged, this,
                &AudioTranscriptStudioStagePresenter::playbackTimeMoved);
    }
    // Called directly because the new owner need not signal anything itself: its duration may
    // differ from the last one observed, and the play state and waveform have to be shown at once.
    playbackChanged();
    holdPlaybackTime();
    Q_EMIT playbackTimeChanged();
}

// The feed and any open sheet keep a theme of their own, so the change is passed on to them as
// well as published here.
void AudioTranscriptStudioStagePresenter::setTheme(TavlinTheme theme)
{
    if (m_theme == theme)
        return;
    m_theme = theme;
    m_feed->setTheme(theme);
    if (m_textSheet.sheet)
        m_textSheet.sheet->setThemeRawValue(rawValue(theme));
    if (m_speakerSheet.sheet)
        m_speakerSheet.sheet->setThemeRawValue(rawValue(theme));
    publish();
    // The bars are not among the values publishChanges() compares, so their recolouring has to be
    // signalled separately.
    Q_EMIT waveformChanged();
}

// A change of size touches neither the feed nor the filter rows, so it skips publish(). The new
// geometry is recorded first and signalled once; the next publishChanges() then finds nothing new
// in it.
void AudioTranscriptStudioStagePresenter::setViewportHeight(qreal height)
{
    if (m_viewportHeight == height)
        return;
    m_viewportHeight = height;
    holdGeometry();
    Q_EMIT geometryChanged();
}

void AudioTranscriptStudioStagePresenter::setStageWidth(qreal width)
{
    if (m_stageWidth == width)
        return;
    m_stageWidth = width;
    holdGeometry();
    Q_EMIT geometryChanged();
}

// Needs a full publish(), unlike the size setters, because the feed's list carries this setting
// too.
void AudioTranscriptStudioStagePresenter::setReduceMotion(bool reduceMotion)
{
    if (m_reduceMotion == reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    publish();
}

// The transcript that editing and selection may work on: loaded and belonging to the expected
// file. A loaded transcript of another file gives none here, although isLoaded() is true for it.
std::optional<AudioTranscript> AudioTranscriptStudioStagePresenter::currentTranscript() const
{
    return currentStageTranscript(isLoaded() ? m_inputs.state.transcript : std::nullopt,
                                  m_inputs.expectedFileID);
}

// Tests the kind and the transcript together, because callers dereference the transcript on the
// strength of this answer.
bool AudioTranscriptStudioStagePresenter::isLoaded() const
{
    return m_inputs.state.kind == StateKind::loaded && m_inputs.state.transcript.has_value();
}

// Only the available state permits writes; any other state of the guard disables the controls that
// lead to an edit.
bool AudioTranscriptStudioStagePresenter::guardAllowsWrites() const
{
    return m_inputs.revisionGuardState.kind == AudioStoryRevisionGuardState::Kind::available;
}

const AudioTranscriptStudioStageCopy &AudioTranscriptStudioStagePresenter::copy() const
{
    return AudioTranscriptStudioStageCopy::copy(m_inputs.strings.locale);
}

// Display model

void AudioTranscriptStudioStagePresenter::synchronizeModel()
{
    if (!isLoaded())
        return;
    // Copied before the update, which may replace the model; adoptRebuiltModel() needs the earlier
    // file to choose between keeping and resetting the reading.
    const std::optional<QUuid> previousFileID =
        model() ? std::optional<QUuid>(model()->fileID) : std::optional<QUuid>();
    const std::optional<double> fallback =
        m_playback ? std::optional<double>(m_playback->duration()) : std::optional<double>();
    // The loaded transcript goes in unfiltered, together with the expected file, instead of
    // through currentTranscript(). When the store reports no update, the reading is left as it is.
    if (!m_modelStore.update(*m_inputs.state.transcript, m_inputs.expectedFileID, fallback) || !model())
        return;
    m_reading.adoptRebuiltModel(*model(), previousFileID);
}

// Closes both editors and drops the quote selection, since they refer to quotes of the former
// file. Search, filter and chosen quote are not cleared here; adoptRebuiltModel() resets them once
// a model of the new file arrives.
void AudioTranscriptStudioStagePresenter::resetForFileChange()
{
    dismissSheet(m_textSheet, m_textEditor);
    dismissSheet(m_speakerSheet, m_speakerEditor);
    m_reading.speakerSelection = {};
}

// Names the one view to show. The load state is judged first, then whether a model exists, then
// the model's phase, so a model left from before is not shown while the state is idle, loading or
// unavailable.
QString AudioTranscriptStudioStagePresenter::content() const
{
    switch (m_inputs.state.kind) {
    case StateKind::idle:
        return QStringLiteral("idle");
    case StateKind::loading:
        return QStringLiteral("loading");
    case StateKind::unavailable:
        return QStringLiteral("unavailable");
    case StateKind::loaded:
        break;
    }
    // The transcript is there but its display model is not, which is a different wait from loading
    // the transcript.
    if (!model())
        return QStringLiteral("modelLoading");
    switch (model()->phase) {
    case Phase::empty:
        return QStringLiteral("empty");
    case Phase::malformed:
        return QStringLiteral("malformed");
    case Phase::identityMismatch:
        return QStringLiteral("identityMismatch");
    // A partial transcript is laid out like a complete one; badgeKind() tells the user the
    // difference.
    case Phase::ready:
    case Phase::partial:
        break;
    }
    return QStringLiteral("layout");
}

// Covers only the views that consist of a message. The two loading views and the layout give an
// empty text.
QString AudioTranscriptStudioStagePresenter::messageText() const
{
    const QString shown = content();
    if (shown == u"idle" || shown == u"unavailable")
        return strings().noTranscript;
    if (shown == u"empty")
        return strings().noSegments;
    if (shown == u"malformed")
        return strings().malformedTranscript;
    if (shown == u"identityMismatch")
        return strings().identityMismatch;
    return {};
}

// Grouped differently from messageText(): idle shares its symbol with empty, but its text with
// unavailable.
QString AudioTranscriptStudioStagePresenter::messageSymbol() const
{
    const QString shown = content();
    if (shown == u"idle" || shown == u"empty")
        return QStringLiteral("text.quote");
    if (shown == u"unavailable")
        return QStringLiteral("doc.text.magnifyingglass");
    if (shown == u"malformed")
        return QStringLiteral("exclamationmark.triangle");
    if (shown == u"identityMismatch")
        return QStringLiteral("exclamationmark.arrow.triangle.2.circlepath");
    return {};
}

// Identifies the file of the model being shown, which can differ from the expected file until a
// new model has been built.
QString AudioTranscriptStudioStagePresenter::modelFileKey() const
{
    return model() ? model()->fileID.toString(QUuid::WithoutBraces) : QString();
}

// Colours

QColor AudioTranscriptStudioStagePresenter::quaternaryColor() const
{
    return withAlpha(colorFromHex(palette().primaryText), 0.1);
}

QColor AudioTranscriptStudioStagePresenter::controlBackgroundColor() const
{
    return colorFromHex(palette().surface);
}

QColor AudioTranscriptStudioStagePresenter::cautionColor() const
{
    // These two are fixed for each theme and do not come from the palette.
    return colorFromHex(m_theme == TavlinTheme::dark ? u"#ff9f0a" : u"#ff9500");
}

QColor AudioTranscriptStudioStagePresenter::cautionFillColor() const
{
    return withAlpha(cautionColor(), 0.06);
}

QColor AudioTranscriptStudioStagePresenter::selectionBarColor() const
{
    // Borrowed from a project type's colours, so a change to that palette entry also recolours the
    // selection bar.
    return colorFromHex(palette().projectTypes.wedding.background);
}

// Summary header and approval

QString AudioTranscriptStudioStagePresenter::summaryCounts() const
{
    // Counts the whole model, so a search or a speaker filter does not change this line.
    if (!model())
        return {};
    const TavlinPresentationLocale locale = strings().locale;
    const QString separator = QStringLiteral(" \u00B7 ");
    return countPhrase(model()->segments.size(), CountPhraseKind::segments, locale) + separator +
           countPhrase(model()->speakers.size(), CountPhraseKind::speakers, locale) + separator +
           formatMinutesSeconds(model()->duration);
}

// Partial takes precedence over approved, so a partial transcript approved just now still shows as
// partial. Approved additionally needs the flag kept by setInputs().
QString AudioTranscriptStudioStagePresenter::badgeKind() const
{
    if (model() && model()->phase == Phase::partial)
        return QStringLiteral("partial");
    if (m_inputs.approvalState.kind == ApprovalKind::approved && m_approvedAfterReview)
        return QStringLiteral("approved");
    return {};
}

QString AudioTranscriptStudioStagePresenter::badgeText() const
{
    const QString kind = badgeKind();
    if (kind == u"partial")
        return strings().partialTranscript;
    if (kind == u"approved")
        return copy().approvedBadge;
    return {};
}

QString AudioTranscriptStudioStagePresenter::badgeToolTip() const
{
    return badgeKind() == u"approved" ? m_inputs.approvalCopy.approved : QString();
}

// Checking and approving share one panel and differ only in approvalProgressText(). Approved and
// unavailable need no panel and give an empty string.
QString AudioTranscriptStudioStagePresenter::approvalPanel() const
{
    switch (m_inputs.approvalState.kind) {
    case ApprovalKind::checking:
    case ApprovalKind::approving:
        return QStringLiteral("progress");
    case ApprovalKind::blocked:
        return QStringLiteral("blocked");
    case ApprovalKind::reviewRequired:
        return QStringLiteral("review");
    case ApprovalKind::approved:
    case ApprovalKind::unavailable:
        break;
    }
    return {};
}

// Returns the approving text for each kind other than checking, so it has meaning only while the
// panel is "progress".
QString AudioTranscriptStudioStagePresenter::approvalProgressText() const
{
    return m_inputs.approvalState.kind == ApprovalKind::checking ? m_inputs.approvalCopy.checking
                                                                 : m_inputs.approvalCopy.approving;
}

// Both tests are needed: the kind says that the panel applies, and the error is optional even
// then.
QString AudioTranscriptStudioStagePresenter::approvalBlockedText() const
{
    const std::optional<LegacyAudioApprovalServiceError> &error = m_inputs.approvalState.error;
    if (m_inputs.approvalState.kind != ApprovalKind::blocked || !error)
        return {};
    return m_inputs.approvalCopy.message(*error);
}

// Disabled during a quote selection, so approval cannot be started halfway through a reassignment.
TextButtonControl AudioTranscriptStudioStagePresenter::approveControl() const
{
    return control(m_inputs.approvalCopy.approveAction, QStringLiteral("legacy-audio-approval-confirm"),
                   !isSelecting(), &AudioTranscriptStudioStagePresenter::approveLegacyAudio, true);
}

// Changes nothing in the stage itself: the approval state is part of the inputs, so the panel
// moves on only when setInputs() brings a new one.
void AudioTranscriptStudioStagePresenter::approveLegacyAudio()
{
    m_actions.call(&TranscriptActions::startLegacyAudioApproval);
}

void AudioTranscriptStudioStagePresenter::refreshLegacyAudioApproval()
{
    m_actions.call(&TranscriptActions::refreshLegacyAudioApprovalReview);
}

// Header actions, search and selection bar

TextButtonControl AudioTranscriptStudioStagePresenter::control(const QString &title,
                                                               const QString &identifier, bool enabled,
                                                               Action action, bool emphasized,
                                                               bool selected) const
{
    // The controls' actions reach the stage only while it exists.
    const QPointer<AudioTranscriptStudioStagePresenter> self(
        const_cast<AudioTranscriptStudioStagePresenter *>(this));
    TextButtonControl made;
    made.title = title;
    made.identifier = identifier;
    made.selected = selected;
    made.isEnabled = enabled;
    made.palette = palette();
    made.emphasized = emphasized;
    made.showsBorder = true;
    // Const getters build a fresh control each time, so the action holds only the guarded stage
    // and a member pointer. State is read when the button is pressed, not when the control was
    // made.
    made.action = [self, action] {
        if (self)
            (self.data()->*action)();
    };
    return made;
}

// Stores the text as typed and lets refreshVisibleSegments() trim it, so blanks at the end stay in
// the field. Equal text returns early, so a field echoing the published query does not cause
// another round.
void AudioTranscriptStudioStagePresenter::setSearchQuery(const QString &query)
{
    if (m_reading.searchQuery == query)
        return;
    m_reading.searchQuery = query;
    m_reading.refreshVisibleSegments(model() ? &*model() : nullptr);
    publish();
}

// Entry 0 stands for all speakers and entry n for speaker n - 1 of the model; speakerFilterIndex()
// and setSpeakerFilterIndex() rely on that order. The entries show display names, while the filter
// itself stores the model's label.
QStringList AudioTranscriptStudioStagePresenter::speakerFilterOptions() const
{
    QStringList options{strings().allSpeakers};
    if (model()) {
        const AudioSpeakerNames &names = m_inputs.speakerNames;
        for (const QString &speaker : model()->speakers)
            options.append(names.name(speaker));
    }
    return options;
}

int AudioTranscriptStudioStagePresenter::speakerFilterIndex() const
{
    if (!m_reading.selectedSpeaker || !model())
        return 0;
    // The offset skips the entry for all speakers: the second speaker has position 1 and gives 2.
    // A label not found gives -1 + 1 = 0, which is the entry for all speakers.
    return int(model()->speakers.indexOf(*m_reading.selectedSpeaker)) + 1;
}

// Accepts 0 up to the number of speakers: with two speakers, 0, 1 and 2 are valid, and 3 or a
// negative index changes nothing. Choosing the present index again also does nothing, whereas
// choosing a selected filter row clears the filter.
void AudioTranscriptStudioStagePresenter::setSpeakerFilterIndex(int index)
{
    if (index < 0 || index == speakerFilterIndex())
        return;
    if (index == 0) {
        m_reading.selectedSpeaker.reset();
    } else if (model() && index <= model()->speakers.size()) {
        m_reading.selectedSpeaker = model()->speakers.at(index - 1);
    } else {
        return;
    }
    m_reading.refreshVisibleSegments(model() ? &*model() : nullptr);
    publish();
}

QString AudioTranscriptStudioStagePresenter::speakerPickerToolTip() const
{
    if (!m_reading.selectedSpeaker)
        return strings().allSpeakers;
    return m_inputs.speakerNames.name(*m_reading.selectedSpeaker);
}

// Unavailable during a selection as well as when the guard forbids writes, so the review does not
// open over a half-made choice of quotes.
TextButtonControl AudioTranscriptStudioStagePresenter::reviewIdentitiesControl() const
{
    return control(copy().namesAndRoles, QStringLiteral("audio-transcript-review-identities"),
                   guardAllowsWrites() && !isSelecting(),
                   &AudioTranscriptStudioStagePresenter::reviewSpeakerIdentities);
}

// Stays enabled during a selection, because the same button ends it; the selected look comes from
// that state.
TextButtonControl AudioTranscriptStudioStagePresenter::selectSpeakersControl() const
{
    return control(copy().reassignSpeaker, QStringLiteral("audio-transcript-select-speakers"),
                   guardAllowsWrites(), &AudioTranscriptStudioStagePresenter::toggleSpeakerSelection, false,
                   isSelecting());
}

// The first number is what filter and query leave together, the second is the whole transcript: 3
// matches under a speaker with 40 of 120 quotes are reported as 3 of 120, not of 40.
QString AudioTranscriptStudioStagePresenter::searchSummaryText() const
{
    const QString &query = m_reading.searchQuery;
    if (m_reading.visibleSegments.isEmpty())
        return strings().searchNoMatchesText(query);
    return strings().searchShowingText(m_reading.visibleSegments.size(),
                                       model() ? model()->segments.size() : 0, query);
}

QString AudioTranscriptStudioStagePresenter::selectionCountText() const
{
    return copy().selectedQuotes + QString::number(m_reading.speakerSelection.ids.size());
}

TextButtonControl AudioTranscriptStudioStagePresenter::selectVisibleControl() const
{
    return control(copy().selectVisible, QStringLiteral("audio-transcript-select-visible"), true,
                   &AudioTranscriptStudioStagePresenter::selectVisible);
}

// Needs no permission from the guard, since cancelling only drops the local choice and writes
// nothing.
TextButtonControl AudioTranscriptStudioStagePresenter::selectionCancelControl() const
{
    return control(copy().cancelSelection, QStringLiteral("audio-transcript-selection-cancel"), true,
                   &AudioTranscriptStudioStagePresenter::cancelSelection);
}

// Needs at least one chosen quote and the guard's consent, because the next step opens an editor
// for exactly those quotes.
TextButtonControl AudioTranscriptStudioStagePresenter::selectionContinueControl() const
{
    return control(copy().chooseSpeaker, QStringLiteral("audio-transcript-selection-continue"),
                   !m_reading.speakerSelection.ids.isEmpty() && guardAllowsWrites(),
                   &AudioTranscriptStudioStagePresenter::chooseSpeaker, true);
}

QString AudioTranscriptStudioStagePresenter::speakerFiltersHint() const
{
    return m_reading.selectedSpeaker ? strings().filterPinned : strings().filterHint;
}

// Starting a selection needs a current transcript, while ending one does not. It also turns
// following off, and that reaches the feed through publish().
void AudioTranscriptStudioStagePresenter::toggleSpeakerSelection()
{
    m_reading.toggleSpeakerSelection(currentTranscript());
    publish();
}

// Tests the offer again when pressed, since the inputs may have changed after the button was
// built.
void AudioTranscriptStudioStagePresenter::reviewSpeakerIdentities()
{
    if (m_inputs.offersSpeakerIdentityReview && m_window)
        m_window->presentSpeakerIdentity();
}

// The row number refers to the rows last set by updateFilterRows(), so the label is taken from
// there and not from the model. The first row has no label and clears the filter; the row already
// selected clears it too.
void AudioTranscriptStudioStagePresenter::chooseSpeakerFilterRow(int row)
{
    const QList<AudioTranscriptSpeakerFilterRow> &rows = m_filterRows.rows();
    if (row < 0 || row >= rows.size())
        return;
    m_reading.chooseSpeakerFilter(rows.at(row).label);
    m_reading.refreshVisibleSegments(model() ? &*model() : nullptr);
    publish();
}

// Hands over the quotes that filter and search leave in the feed, so narrowing the feed first is a
// way to choose one speaker's quotes.
void AudioTranscriptStudioStagePresenter::selectVisible()
{
    m_reading.speakerSelection.selectVisible(m_reading.visibleSegments);
    publish();
}

void AudioTranscriptStudioStagePresenter::cancelSelection()
{
    m_reading.speakerSelection = {};
    publish();
}

void AudioTranscriptStudioStagePresenter::chooseSpeaker()
{
    const std::optional<AudioTranscript> current = currentTranscript();
    if (!current)
        return;
    // The selection keeps the transcript it was started on, and the comparison covers the whole
    // value, not just the file. Only on a match are the chosen identities passed to the editor;
    // presentSheet() then publishes, so this branch can return at once.
    if (m_reading.speakerSelection.source == current) {
        m_speakerEditor.begin(*current, m_reading.speakerSelection.ids);
        presentSheet(m_speakerSheet, m_speakerEditor,
                     &AudioTranscriptStudioStagePresenter::closeSpeakerEditor);
        return;
    }
    // The transcript changed since the quotes were chosen: the choice is dropped, not applied.
    m_reading.speakerSelection = {};
    publish();
}

// Feed

std::optional<AudioTranscriptSegment> AudioTranscriptStudioStagePresenter::activeSegment() const
{
    // The quote at the playback position, looked up in the whole model, so it may be one that the
    // filter hides.
    if (!model() || !m_playback)
        return std::nullopt;
    return activeStageSegment(*model(), m_playback->currentTime());
}

// Makes the quote the chosen one and then settles playback. If it is heard now and playing, play()
// alone is called, the same call the play/pause button makes. If it is heard but paused, playback
// goes back to its start and begins. If another quote is playing, only the position moves.
void AudioTranscriptStudioStagePresenter::playQuote(const AudioTranscriptSegment &segment)
{
    m_reading.selectedSegmentID = segment.id;
    if (m_playback) {
        const std::optional<AudioTranscriptSegment> active = activeSegment();
        if (active && active->id == segment.id && m_playback->isPlaying()) {
            m_playback->play();
        } else {
            m_playback->seek(segment.startTime);
            // play() is also what togglePlayback() calls to pause, so it must not be called when
            // sound is already running.
            if (!m_playback->isPlaying())
                m_playback->play();
        }
    }
    publish();
}

// The store is filled before the sheet is presented, because the sheet works on the store's copy
// from the moment it is built. Without a current transcript nothing opens.
void AudioTranscriptStudioStagePresenter::editQuote(const AudioTranscriptSegment &segment)
{
    const std::optional<AudioTranscript> current = currentTranscript();
    if (!current)
        return;
    m_textEditor.begin(*current, segment.id);
    presentSheet(m_textSheet, m_textEditor, &AudioTranscriptStudioStagePresenter::closeTextEditor);
}

void AudioTranscriptStudioStagePresenter::reassignQuote(const AudioTranscriptSegment &segment)
{
    const std::optional<AudioTranscript> current = currentTranscript();
    if (!current)
        return;
    // A single quote is passed directly, without going through the quote selection.
    m_speakerEditor.begin(*current, {segment.id});
    presentSheet(m_speakerSheet, m_speakerEditor, &AudioTranscriptStudioStagePresenter::closeSpeakerEditor);
}

void AudioTranscriptStudioStagePresenter::toggleQuote(const QUuid &id)
{
    m_reading.speakerSelection.toggle(id);
    publish();
}

// Manual scrolling can report many times in a row; after the first report the feed no longer
// follows and the rest return without publishing.
void AudioTranscriptStudioStagePresenter::stopFollowing()
{
    if (!m_reading.following.isFollowing)
        return;
    m_reading.stopFollowing();
    publish();
}

// Builds the whole list afresh from the reading, the playback and the inputs. It runs on each
// publish() and also whenever the playback time moves, because the quote being heard may then
// change.
void AudioTranscriptStudioStagePresenter::updateFeed()
{
    // The feed keeps these closures, so they hold a guarded pointer and do nothing once the stage
    // is gone.
    const auto self = QPointer(this);
    AudioTranscriptSegmentList list;
    list.segments = m_reading.visibleSegments;
    // The identity stays unset when no quote is heard, so none is marked as active.
    if (const std::optional<AudioTranscriptSegment> active = activeSegment())
        list.activeID = active->id;
    list.selectedID = m_reading.selectedSegmentID;
    list.isPlaying = isPlaying();
    list.isAvailable = isPlaybackAvailable();
    // Edits are withheld during a selection, when a quote is there to be checked and not opened.
    list.canEdit = offersEdits() && !isSelecting();
    list.canReassign = offersEdits() && !isSelecting();
    list.isSelecting = isSelecting();
    list.checkedIDs = m_reading.speakerSelection.ids;
    list.toggleSelection = [self](const QUuid &id) {
        if (self)
            self->toggleQuote(id);
    };
    list.locale = strings().locale;
    list.speakerPalette = speakerPalette();
    // Two separate facts: whether following is switched on, and whether the present reading allows
    // it. A search suspends following without switching it off, so clearing the search lets it
    // resume.
    list.following = m_reading.following;
    list.permitsFollowing = m_reading.permitsFollowing();
    list.manualScroll = [self] {
        if (self)
            self->stopFollowing();
    };
    list.play = [self](const AudioTranscriptSegment &segment) {
        if (self)
            self->playQuote(segment);
    };
    list.reassign = [self](const AudioTranscriptSegment &segment) {
        if (self)
            self->reassignQuote(segment);
    };
    list.edit = [self](const AudioTranscriptSegment &segment) {
        if (self)
            self->editQuote(segment);
    };
    list.reduceMotion = m_reduceMotion;
    m_feed->setList(list);
}

// Rebuilds the filter rows in the model's speaker order, led by a row without a label that counts
// all segments. Without a model the list is empty, not a lone first row.
void AudioTranscriptStudioStagePresenter::updateFilterRows()
{
    QList<AudioTranscriptSpeakerFilterRow> rows;
    if (const std::optional<AudioTranscriptStudioModel> &shown = model()) {
        const std::optional<QString> &selected = m_reading.selectedSpeaker;
        rows.reserve(shown->speakers.size() + 1);
        rows.append({std::nullopt, strings().allSpeakers, shown->segments.size(), {}, !selected});
        const SpeakerPalette speakers = speakerPalette();
        // The row keeps the raw label for filtering beside the name shown to the user. A speaker
        // without an entry in the counts is listed with 0.
        for (const QString &speaker : shown->speakers)
            rows.append({speaker, speakers.names().name(speaker),
                         shown->speakerSegmentCounts.value(speaker, 0), speakers.color(speaker, m_theme),
                         selected && speakerLabelsEqual(*selected, speaker)});
    }
    m_filterRows.setRows(std::move(rows));
}

// Player dock

bool AudioTranscriptStudioStagePresenter::isPlaybackAvailable() const
{
    return m_playback && m_playback->isAvailable();
}

bool AudioTranscriptStudioStagePresenter::isPlaying() const
{
    return m_playback && m_playback->isPlaying();
}

bool AudioTranscriptStudioStagePresenter::hasWaveformBars() const
{
    return m_playback && !m_playback->waveformPeaks().isEmpty();
}

// Measured against the playback owner's duration, whereas timeReadout() shows the model's as the
// total. The two may differ when the transcript declares its own duration.
double AudioTranscriptStudioStagePresenter::playbackProgress() const
{
    return m_playback ? AudioTranscriptPlayerDock::progress(m_playback->currentTime(), m_playback->duration())
                      : 0;
}

// Still gives a readout when something is missing: position 0 without playback, total 0 without a
// model.
QString AudioTranscriptStudioStagePresenter::timeReadout() const
{
    return AudioTranscriptPlayerDock::timeReadout(m_playback ? m_playback->currentTime() : 0,
                                                  model() ? model()->duration : 0);
}

QString AudioTranscriptStudioStagePresenter::playPauseTitle() const
{
    return isPlaying() ? strings().pause : strings().listen;
}

// Must test the same condition as playPauseFillColor(): canvas on primary text when available,
// primary text on surface otherwise. If the two disagreed, text and fill could get the same
// colour.
QColor AudioTranscriptStudioStagePresenter::playPauseTextColor() const
{
    return colorFromHex(isPlaybackAvailable() ? palette().canvas : palette().primaryText);
}

QColor AudioTranscriptStudioStagePresenter::playPauseFillColor() const
{
    return colorFromHex(isPlaybackAvailable() ? palette().primaryText : palette().surface);
}

QString AudioTranscriptStudioStagePresenter::speedTitle() const
{
    return AudioTranscriptPlayerDock::speedLabel(m_playback ? m_playback->speed() : 1.0f);
}

// Loading, interrupted and failed are reported as they are. Idle and available say too little by
// themselves, so isPlaybackAvailable() decides: an empty string when audio can play, "unavailable"
// otherwise. A missing owner counts as idle and so ends as "unavailable".
QString AudioTranscriptStudioStagePresenter::audioStatus() const
{
    using LoadState = AudioTranscriptPlaybackOwner::LoadState;
    const LoadState state = m_playback ? m_playback->loadState() : LoadState::idle;
    switch (state) {
    case LoadState::loading:
        return QStringLiteral("loading");
    case LoadState::interrupted:
        return QStringLiteral("interrupted");
    case LoadState::failed:
        return QStringLiteral("failed");
    case LoadState::idle:
    case LoadState::available:
        break;
    }
    return isPlaybackAvailable() ? QString() : QStringLiteral("unavailable");
}

QString AudioTranscriptStudioStagePresenter::audioStatusText() const
{
    const QString status = audioStatus();
    if (status == u"loading")
        return strings().loadingAudio;
    if (status == u"interrupted")
        return strings().audioInterrupted;
    if (status == u"failed")
        return strings().audioFailed;
    if (status == u"unavailable")
        return strings().audioUnavailable;
    return {};
}

// Off while a sheet is presented, so keys typed into an editor do not move the playback.
bool AudioTranscriptStudioStagePresenter::shortcutsEnabled() const
{
    return isPlaybackAvailable() && !m_textSheet.isPresented && !m_speakerSheet.isPresented;
}

// Computes the bars for one size; the waveform item calls it on each paint. The number of bars
// follows from the width, and the progress is read anew each time.
QList<AudioTranscriptPlayerDock::Bar> AudioTranscriptStudioStagePresenter::waveformLayout(QSizeF size) const
{
    if (!m_playback)
        return {};
    const QList<float> bars =
        AudioTranscriptPlayerDock::waveformBuckets(m_playback->waveformPeaks(), size.width());
    if (bars.isEmpty())
        return {};
    // Speaker samples are kept between paints, because a moving position changes neither their
    // number nor the model. Another bar count, say 120 after 90, or a higher build count from the
    // store makes them stale.
    if (!model()) {
        m_barSpeakers.clear();
    } else if (m_barSpeakersCount != bars.size() || m_barSpeakersBuild != m_modelStore.buildCount()) {
        m_barSpeakers = model()->speakerSamples(bars.size());
        m_barSpeakersCount = bars.size();
        m_barSpeakersBuild = m_modelStore.buildCount();
    }
    // Without a model the bars are still drawn, just with no speakers assigned to them.
    return AudioTranscriptPlayerDock::barLayout(
        bars, model() ? m_barSpeakers : QList<std::optional<QString>>(), size, playbackProgress(), m_theme,
        colorFromHex(palette().secondaryText), speakerPalette());
}

void AudioTranscriptStudioStagePresenter::skipBack()
{
    if (m_playback)
        m_playback->seek(m_playback->currentTime() - AudioTranscriptPlayerDock::skipSeconds);
}

// One call serves for both play and pause; the owner knows its own state.
void AudioTranscriptStudioStagePresenter::togglePlayback()
{
    if (m_playback)
        m_playback->play();
}

void AudioTranscriptStudioStagePresenter::skipForward()
{
    if (m_playback)
        m_playback->seek(m_playback->currentTime() + AudioTranscriptPlayerDock::skipSeconds);
}

void AudioTranscriptStudioStagePresenter::cycleSpeed()
{
    if (m_playback)
        m_playback->cycleSpeed();
}

// Clearing search and filter widens the feed, so the visible quotes are derived again before
// publishing. The feed thus receives the full list together with the raised request, and the quote
// to be shown is in it.
void AudioTranscriptStudioStagePresenter::returnToCurrentQuote()
{
    m_reading.returnToCurrentQuote();
    m_reading.refreshVisibleSegments(model() ? &*model() : nullptr);
    publish();
}

// Goes to the window and not to the playback owner, so it also works when there is no owner.
void AudioTranscriptStudioStagePresenter::retryPlayback()
{
    if (m_window)
        m_window->retryTranscriptPlayback();
}

// seekTime() may give no time for a fraction and duration; the position then stays where it is.
void AudioTranscriptStudioStagePresenter::seekToFraction(double fraction)
{
    if (!m_playback)
        return;
    if (const std::optional<double> time =
            AudioTranscriptPlayerDock::seekTime(fraction, m_playback->duration()))
        m_playback->seek(*time);
}

// The availability test also guarantees an owner, so the code below dereferences it without a
// check of its own. The first three keys need playback alone; the next-speaker jump leaves the
// switch because it needs the model as well.
void AudioTranscriptStudioStagePresenter::handleKeyboardShortcut(int shortcut)
{
    if (!isPlaybackAvailable())
        return;
    switch (AudioTranscriptKeyboardShortcut(shortcut)) {
    case AudioTranscriptKeyboardShortcut::togglePlayback:
        togglePlayback();
        return;
    case AudioTranscriptKeyboardShortcut::seekBackward:
        skipBack();
        return;
    case AudioTranscriptKeyboardShortcut::seekForward:
        skipForward();
        return;
    case AudioTranscriptKeyboardShortcut::nextSpeaker:
        break;
    }
    if (!model())
        return;
    const std::optional<AudioTranscriptSegment> next =
        nextSpeakerSegment(*model(), m_playback->currentTime());
    if (!next)
        return;
    // The jump chooses the quote and moves the position, but does not start playback that is
    // paused.
    m_reading.selectedSegmentID = next->id;
    m_playback->seek(next->startTime);
    publish();
}

// Handles a change of the owner's state other than its time. A new duration goes through
// synchronizeModel() before publishing, so the texts and the feed are built on the updated model.
void AudioTranscriptStudioStagePresenter::playbackChanged()
{
    const double duration = m_playback ? m_playback->duration() : 0;
    // The playback duration stands in for a transcript that declares none.
    if (duration != m_observedDuration && !(std::isnan(duration) && std::isnan(m_observedDuration))) {
        // NaN is unequal even to itself, so without the second test above an owner reporting NaN
        // would cause a model update on each of its signals.
        m_observedDuration = duration;
        synchronizeModel();
    }
    publish();
    Q_EMIT waveformChanged();
}

// The frequent path while audio plays. Only the feed, the time values and the waveform depend on
// the position, so the filter rows and the long comparison in publishChanges() are left out.
void AudioTranscriptStudioStagePresenter::playbackTimeMoved()
{
    updateFeed();
    // The signal below is sent in any case; recording the values first keeps the next
    // publishChanges() from sending it a second time for the same position.
    holdPlaybackTime();
    Q_EMIT playbackTimeChanged();
    Q_EMIT waveformChanged();
}

// Sheets and update blockers

template<class Sheet, class Store>
void AudioTranscriptStudioStagePresenter::presentSheet(SheetSlot<Sheet> &slot, Store &store, Action close)
{
    // Opens the slot's editor on a store that the caller has already begun. A sheet that is still
    // there is kept, since it works on the same store.
    slot.isPresented = true;
    if (offersEdits() && !slot.sheet) {
        // The sheet closed last has been kept until now; with a new one about to take its place it
        // can go.
        if (slot.retired)
            slot.retired->deleteLater();
        // The sheet starts with the present transcript, guard state and locale; later changes of
        // these reach it through updateSheets(), and the theme through setTheme().
        slot.sheet = new Sheet(&store, m_actions,
                               {currentTranscript(), m_inputs.revisionGuardState, strings().locale}, this);
        connect(slot.sheet, &AudioTranscriptEditorSheetPresenter::closeRequested, this, close);
        slot.sheet->setThemeRawValue(rawValue(m_theme));
        // The new pointer is recorded and announced here, so the publish() at the end does not
        // announce it again.
        holdSheets();
        Q_EMIT sheetsChanged();
    }
    publish();
}

template<class Sheet, class Store>
void AudioTranscriptStudioStagePresenter::dismissSheet(SheetSlot<Sheet> &slot, Store &store)
{
    // A second request to close, or a file change with no editor open, ends here without resetting
    // the store.
    if (!slot.isPresented)
        return;
    slot.isPresented = false;
    if (slot.sheet) {
        // Closing is often triggered by the sheet's own closeRequested signal, so the sheet must
        // not be destroyed on the spot. It is parked as retired, and the one parked before it is
        // released, so a slot holds on to at most one closed sheet.
        if (slot.retired)
            slot.retired->deleteLater();
        slot.retired = slot.sheet;
        slot.sheet = nullptr;
        holdSheets();
        Q_EMIT sheetsChanged();
    }
    // Comes after the pointer is cleared and announced, so the view has already been told to let
    // go of the sheet when its store is emptied.
    store.reset();
    publish();
}

template<class Sheet>
void AudioTranscriptStudioStagePresenter::updateSheet(Sheet *sheet,
                                                      const std::optional<AudioTranscript> &current)
{
    if (!sheet)
        return;
    // May be empty: the sheet then learns that its transcript is no longer the current one.
    sheet->setTranscript(current);
    sheet->setRevisionGuardState(m_inputs.revisionGuardState);
    sheet->setLocale(strings().locale);
}

void AudioTranscriptStudioStagePresenter::closeTextEditor()
{
    dismissSheet(m_textSheet, m_textEditor);
}

void AudioTranscriptStudioStagePresenter::closeSpeakerEditor()
{
    // Read before the dismissal empties the store: quotes whose new name was never saved stay chosen.
    const bool pending = m_speakerEditor.changesSpeaker();
    dismissSheet(m_speakerSheet, m_speakerEditor);
    if (!pending)
        m_reading.speakerSelection = {};
    // dismissSheet() published before the selection was cleared, so the feed and the selection bar
    // need another round.
    publish();
}

void AudioTranscriptStudioStagePresenter::updateSheets()
{
    const std::optional<AudioTranscript> current = currentTranscript();
    updateSheet(m_textSheet.sheet.data(), current);
    updateSheet(m_speakerSheet.sheet.data(), current);
}

// Unsaved text counts only while its sheet is presented.
bool AudioTranscriptStudioStagePresenter::blocksUnsavedEdits() const
{
    return (m_textSheet.isPresented && m_textEditor.hasUnsavedChanges()) ||
           (m_speakerSheet.isPresented && m_speakerEditor.hasUnsavedChanges());
}

// Unlike unsaved edits, a save counts whether or not its sheet is still presented, because the
// write may outlast the sheet.
bool AudioTranscriptStudioStagePresenter::blocksOperation() const
{
    return m_textEditor.isSaving() || m_speakerEditor.isSaving();
}

// The feed and the rows are refreshed before the signals go out, so a handler that reads them
// finds them in step with the values announced.
void AudioTranscriptStudioStagePresenter::publish()
{
    updateFeed();
    updateFilterRows();
    publishChanges();
}

// Waveform bars

AudioTranscriptWaveformBars::AudioTranscriptWaveformBars(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The gaps between the bars must let the background through.
    setOpaquePainting(false);
}

// The connection is kept in a member so that exactly this one is cut when the stage changes.
// Before the first stage it is empty, and disconnecting an empty connection does nothing.
void AudioTranscriptWaveformBars::setStage(AudioTranscriptStudioStagePresenter *stage)
{
    if (m_stage == stage)
        return;
    disconnect(m_waveformConnection);
    m_stage = stage;
    if (m_stage)
        m_waveformConnection = connect(m_stage, &AudioTranscriptStudioStagePresenter::waveformChanged, this,
                                       [this] { update(); });
    Q_EMIT stageChanged();
    // Repaints for a null stage too, which clears the bars of the previous one.
    update();
}

void AudioTranscriptWaveformBars::paint(QPainter *painter)
{
    if (!m_stage)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    for (const AudioTranscriptPlayerDock::Bar &bar : m_stage->waveformLayout(size())) {
        QPainterPath capsule;
        // Half the shorter side rounds the ends fully: a bar 3 wide and 20 high gets 1.5, and one
        // 3 wide and 2 high gets 1.
        const double radius = std::min(bar.rect.width(), bar.rect.height()) / 2;
        capsule.addRoundedRect(bar.rect, radius, radius);
        QColor color = bar.color;
        // Multiplied, not replaced, so a colour that is already translucent stays so: alpha 0.5
        // with opacity 0.4 gives 0.2.
        color.setAlphaF(float(color.alphaF() * bar.opacity));
        painter->fillPath(capsule, color);
    }
}

// Compares each value with the one last announced and signals only the differences. A value read
// through a getter but missing here would change without its bindings hearing of it.
void AudioTranscriptStudioStagePresenter::publishChanges()
{
    // The single bar is deliberate: it evaluates all the updates, where a short-circuiting "or"
    // would stop at the first difference, leave the rest unrecorded and signal them again next
    // time.
    if (m_published.viewportHeight.update(viewportHeight()) | m_published.stageWidth.update(stageWidth()) |
        m_published.isWide.update(isWide()) | m_published.searchFieldWidth.update(searchFieldWidth()) |
        m_published.waveformHeight.update(waveformHeight()))
        Q_EMIT geometryChanged();
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.reduceMotion.update(reduceMotion()))
        Q_EMIT reduceMotionChanged();
    if (m_published.quaternaryColor.update(quaternaryColor()))
        Q_EMIT quaternaryColorChanged();
    if (m_published.controlBackgroundColor.update(controlBackgroundColor()))
        Q_EMIT controlBackgroundColorChanged();
    if (m_published.cautionColor.update(cautionColor()))
        Q_EMIT cautionColorChanged();
    if (m_published.cautionFillColor.update(cautionFillColor()))
        Q_EMIT cautionFillColorChanged();
    if (m_published.selectionBarColor.update(selectionBarColor()))
        Q_EMIT selectionBarColorChanged();
    if (m_published.content.update(content()))
        Q_EMIT contentChanged();
    if (m_published.messageText.update(messageText()))
        Q_EMIT messageTextChanged();
    if (m_published.messageSymbol.update(messageSymbol()))
        Q_EMIT messageSymbolChanged();
    if (m_published.loadingText.update(loadingText()))
        Q_EMIT loadingTextChanged();
    if (m_published.buildingText.update(buildingText()))
        Q_EMIT buildingTextChanged();
    if (m_published.modelFileKey.update(modelFileKey()))
        Q_EMIT modelFileKeyChanged();
    if (m_published.summaryTitle.update(summaryTitle()))
        Q_EMIT summaryTitleChanged();
    if (m_published.summaryCounts.update(summaryCounts()))
        Q_EMIT summaryCountsChanged();
    if (m_published.badgeKind.update(badgeKind()))
        Q_EMIT badgeKindChanged();
    if (m_published.badgeText.update(badgeText()))
        Q_EMIT badgeTextChanged();
    if (m_published.badgeToolTip.update(badgeToolTip()))
        Q_EMIT badgeToolTipChanged();
    if (m_published.approvalPanel.update(approvalPanel()))
        Q_EMIT approvalPanelChanged();
    if (m_published.approvalProgressText.update(approvalProgressText()))
        Q_EMIT approvalProgressTextChanged();
    if (m_published.approvalBlockedText.update(approvalBlockedText()))
        Q_EMIT approvalBlockedTextChanged();
    if (m_published.approvalRefreshInProgress.update(approvalRefreshInProgress()))
        Q_EMIT approvalRefreshInProgressChanged();
    if (m_published.approvalRefreshTitle.update(approvalRefreshTitle()))
        Q_EMIT approvalRefreshTitleChanged();
    if (m_published.reviewTitle.update(reviewTitle()))
        Q_EMIT reviewTitleChanged();
    if (m_published.reviewExplanation.update(reviewExplanation()))
        Q_EMIT reviewExplanationChanged();
    if (m_published.approveControl.update(approveControl()))
        Q_EMIT approveControlChanged();
    if (m_published.approveControlWidth.update(approveControlWidth()))
        Q_EMIT approveControlWidthChanged();
    if (m_published.searchQuery.update(searchQuery()))
        Q_EMIT searchQueryChanged();
    if (m_published.searchPlaceholder.update(searchPlaceholder()))
        Q_EMIT searchPlaceholderChanged();
    if (m_published.speakersTitle.update(speakersTitle()))
        Q_EMIT speakersTitleChanged();
    if (m_published.speakerFilterOptions.update(speakerFilterOptions()))
        Q_EMIT speakerFilterOptionsChanged();
    if (m_published.speakerFilterIndex.update(speakerFilterIndex()))
        Q_EMIT speakerFilterIndexChanged();
    if (m_published.speakerPickerToolTip.update(speakerPickerToolTip()))
        Q_EMIT speakerPickerToolTipChanged();
    if (m_published.showsReviewIdentities.update(showsReviewIdentities()))
        Q_EMIT showsReviewIdentitiesChanged();
    if (m_published.reviewIdentitiesControl.update(reviewIdentitiesControl()))
        Q_EMIT reviewIdentitiesControlChanged();
    if (m_published.showsSelectSpeakers.update(showsSelectSpeakers()))
        Q_EMIT showsSelectSpeakersChanged();
    if (m_published.selectSpeakersControl.update(selectSpeakersControl()))
        Q_EMIT selectSpeakersControlChanged();
    if (m_published.selectSpeakersWidth.update(selectSpeakersWidth()))
        Q_EMIT selectSpeakersWidthChanged();
    if (m_published.showsSearchSummary.update(showsSearchSummary()))
        Q_EMIT showsSearchSummaryChanged();
    if (m_published.searchSummaryText.update(searchSummaryText()))
        Q_EMIT searchSummaryTextChanged();
    if (m_published.isSelecting.update(isSelecting()))
        Q_EMIT isSelectingChanged();
    if (m_published.selectionCountText.update(selectionCountText()))
        Q_EMIT selectionCountTextChanged();
    if (m_published.selectVisibleControl.update(selectVisibleControl()))
        Q_EMIT selectVisibleControlChanged();
    if (m_published.selectionCancelControl.update(selectionCancelControl()))
        Q_EMIT selectionCancelControlChanged();
    if (m_published.selectionContinueControl.update(selectionContinueControl()))
        Q_EMIT selectionContinueControlChanged();
    if (m_published.speakerFiltersHint.update(speakerFiltersHint()))
        Q_EMIT speakerFiltersHintChanged();
    if (m_published.hasWaveformBars.update(hasWaveformBars()))
        Q_EMIT hasWaveformBarsChanged();
    // The three time values share one signal, so again all of them are updated before the test.
    if (m_published.playbackProgress.update(playbackProgress()) |
        m_published.timeReadout.update(timeReadout()) |
        m_published.waveformValueDescription.update(waveformValueDescription()))
        Q_EMIT playbackTimeChanged();
    if (m_published.waveformSeekLabel.update(waveformSeekLabel()))
        Q_EMIT waveformSeekLabelChanged();
    if (m_published.isPlaybackAvailable.update(isPlaybackAvailable()))
        Q_EMIT isPlaybackAvailableChanged();
    if (m_published.playPauseTitle.update(playPauseTitle()))
        Q_EMIT playPauseTitleChanged();
    if (m_published.playPauseTextColor.update(playPauseTextColor()))
        Q_EMIT playPauseTextColorChanged();
    if (m_published.playPauseFillColor.update(playPauseFillColor()))
        Q_EMIT playPauseFillColorChanged();
    if (m_published.skipBackTitle.update(skipBackTitle()))
        Q_EMIT skipBackTitleChanged();
    if (m_published.skipBackToolTip.update(skipBackToolTip()))
        Q_EMIT skipBackToolTipChanged();
    if (m_published.skipForwardTitle.update(skipForwardTitle()))
        Q_EMIT skipForwardTitleChanged();
    if (m_published.skipForwardToolTip.update(skipForwardToolTip()))
        Q_EMIT skipForwardToolTipChanged();
    if (m_published.speedTitle.update(speedTitle()))
        Q_EMIT speedTitleChanged();
    if (m_published.showsReturnToCurrentQuote.update(showsReturnToCurrentQuote()))
        Q_EMIT showsReturnToCurrentQuoteChanged();
    if (m_published.returnTitle.update(returnTitle()))
        Q_EMIT returnTitleChanged();
    if (m_published.audioStatus.update(audioStatus()))
        Q_EMIT audioStatusChanged();
    if (m_published.audioStatusText.update(audioStatusText()))
        Q_EMIT audioStatusTextChanged();
    if (m_published.retryAudioTitle.update(retryAudioTitle()))
        Q_EMIT retryAudioTitleChanged();
    if (m_published.shortcutsHint.update(shortcutsHint()))
        Q_EMIT shortcutsHintChanged();
    if (m_published.shortcutsEnabled.update(shortcutsEnabled()))
        Q_EMIT shortcutsEnabledChanged();
    if (m_published.textEditorSheet.update(textEditorSheet()) |
        m_published.speakerEditorSheet.update(speakerEditorSheet()))
        Q_EMIT sheetsChanged();
    if (m_published.blocksUnsavedEdits.update(blocksUnsavedEdits()))
        Q_EMIT blocksUnsavedEditsChanged();
    if (m_published.blocksOperation.update(blocksOperation()))
        Q_EMIT blocksOperationChanged();
    // Sent on each call, even when no single value differed, for listeners that follow the stage
    // as a whole.
    Q_EMIT changed();
}

// Records the time values as announced without signalling. For callers that emit
// playbackTimeChanged themselves; a value added to that signal's group in publishChanges() belongs
// here too.
void AudioTranscriptStudioStagePresenter::holdPlaybackTime()
{
    m_published.playbackProgress.hold(playbackProgress());
    m_published.timeReadout.hold(timeReadout());
    m_published.waveformValueDescription.hold(waveformValueDescription());
}

// Has to list the same five values that publishChanges() groups under geometryChanged; one left
// out would cause a second signal after a resize.
void AudioTranscriptStudioStagePresenter::holdGeometry()
{
    m_published.viewportHeight.hold(viewportHeight());
    m_published.stageWidth.hold(stageWidth());
    m_published.isWide.hold(isWide());
    m_published.searchFieldWidth.hold(searchFieldWidth());
    m_published.waveformHeight.hold(waveformHeight());
}

// Both slots share sheetsChanged, so both pointers are recorded even though only one of them has
// changed.
void AudioTranscriptStudioStagePresenter::holdSheets()
{
    m_published.textEditorSheet.hold(textEditorSheet());
    m_published.speakerEditorSheet.hold(speakerEditorSheet());
}

} // namespace tavlin
