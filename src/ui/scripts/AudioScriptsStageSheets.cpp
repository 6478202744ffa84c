// The scripts stage's sheets (analysis, quote discovery, find alternative, rename and delete) and
// the reset of every editing presentation.

#include "ui/scripts/AudioScriptsStageViewPresenter.h"

#include "ui/presentation/AudioStoryQuoteDiscoveryCopy.h"
#include "ui/presentation/TavlinLabelTexts.h"

#include <QTextBoundaryFinder>

namespace tavlin {

namespace {

// Counted in graphemes by graphemeCount() on the trimmed title, not in UTF-16 units: a title of
// 255 flags passes although its size() is far above 255.
constexpr qsizetype maximumTitleLength = 255;

// User-perceived characters, so a flag of two regional indicators counts once.
qsizetype graphemeCount(const QString &text)
{
    // The finder starts at position 0 and each step lands on the end of one grapheme, the end of
    // the text included. For "ab" it returns 1, 2 and then -1, which counts 2; an empty text
    // counts 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

std::optional<AudioStorySummary> AudioScriptsStageViewPresenter::listedStory(const QUuid &id) const
{
    // Stories are held by id and looked up here each time, so callers see the current title. While
    // the list is not loaded nothing is found, which makes an open rename unsavable until the list
    // is back.
    if (m_inputs.storiesState.kind != AudioStoriesState::Kind::loaded)
        return std::nullopt;
    for (const AudioStorySummary &story : m_inputs.storiesState.stories)
        if (story.id == id)
            return story;
    return std::nullopt;
}

void AudioScriptsStageViewPresenter::requestRename(const AudioStorySummary &story)
{
    if (!canMutateStory())
        return;
    // Asking for a rename withdraws a delete confirmation that is still open.
    m_storyDeleteConfirmationID.reset();
    m_storyBeingRenamedID = story.id;
    // The draft starts as the present title, so hasStoryTitleEdits() and canSaveStoryTitle() stay
    // false until the text differs from it.
    m_storyTitleDraft = story.title;
    m_mutationFailureMessage.reset();
    publish();
}

void AudioScriptsStageViewPresenter::requestDelete(const AudioStorySummary &story)
{
    // Only the id is kept; storyDeleteMessage() looks up the title whenever it is asked, so the
    // text follows the list while the dialog is open.
    m_storyDeleteConfirmationID = story.id;
    publish();
}

void AudioScriptsStageViewPresenter::clearDraftAndHistory()
{
    // The draft, its original ids, the revision snapshot and both undo stacks describe one edit of
    // one story and must go together. m_keptBeatEdit is not part of this and survives. Publishing
    // is left to the caller.
    m_beatEditStoryID.reset();
    m_beatEditOriginalIDs.clear();
    m_beatEditDraft.reset();
    m_beatEditRevisionSnapshot.reset();
    m_pendingBeatDeleteID.reset();
    m_beatUndoStack.clear();
    m_beatRedoStack.clear();
}

void AudioScriptsStageViewPresenter::resetTransientState()
{
    m_mutationPresentationID = QUuid::createUuid();
    // Returns at once when the sheet is already closed, which is why the alternative store is
    // reset separately on the next line.
    setAlternativePresented(false);
    m_alternativeStore.reset();
    m_storyBeingRenamedID.reset();
    m_storyTitleDraft.clear();
    m_storyDeleteConfirmationID.reset();
    clearDraftAndHistory();
    m_mutationFailureMessage.reset();
    publish();
}

void AudioScriptsStageViewPresenter::setQuoteDiscoveryPresented(bool presented)
{
    // Without this test a second close would run finishQuoteDiscovery() again. By then the return
    // focus is used up, so an empty focus would be queued and would overwrite the first.
    if (presented == m_isQuoteDiscoveryPresented)
        return;
    m_isQuoteDiscoveryPresented = presented;
    if (!presented)
        finishQuoteDiscovery();
    publish();
}

void AudioScriptsStageViewPresenter::setAlternativePresented(bool presented)
{
    if (presented == m_isAlternativePresented)
        return;
    m_isAlternativePresented = presented;
    if (!presented) {
        m_alternativeStore.reset();
        // The alternative sheet gives focus back by the same route as quote discovery, so the
        // quote discovery store is reset here as well.
        finishQuoteDiscovery();
    }
    publish();
}

void AudioScriptsStageViewPresenter::finishQuoteDiscovery()
{
    m_quoteDiscoveryStore.reset();
    // The exchange empties the member, so one return focus serves one closing; the queued closure
    // works on its own copy. With no focus stored, the closure clears m_storyEditFocus.
    const std::optional<StoryEditFocus> focus = std::exchange(m_quoteDiscoveryReturnFocus, std::nullopt);
    // The named control takes focus once the sheet has gone.
    queueOnMainLoop([this, focus] {
        m_storyEditFocus = focus;
        publish();
    });
}

// Brings the sheet presenters in line with the presented flags during a publish. Each one is
// retired when no longer wanted, created when wanted and missing, and otherwise fed through its
// setters.
void AudioScriptsStageViewPresenter::refreshSheets(const std::optional<AudioStoryDetail> &detail)
{
    const AudioStoryQuoteDiscoveryCopy copy{m_inputs.strings.locale};
    // Discovery and unavailable split the presented flag between two sheets, so they are not
    // wanted at the same time. With the flag set but no loaded detail, discovery is false and
    // unavailable is true.
    const bool discovery = m_isQuoteDiscoveryPresented && writesStories() && detail;
    if (m_quoteDiscoverySheet && !discovery) {
        // The sheet is parked, not deleted: its own cancel or commit signal may have led here
        // through close, and the object has to outlive that signal.
        retire("quoteDiscoverySheet", m_quoteDiscoverySheet);
        m_quoteDiscoverySheet = nullptr;
    }
    const bool unavailable = m_isQuoteDiscoveryPresented && !discovery;
    if (m_quoteDiscoveryUnavailableSheet && !unavailable) {
        retire("quoteDiscoveryUnavailableSheet", m_quoteDiscoveryUnavailableSheet);
        m_quoteDiscoveryUnavailableSheet = nullptr;
    }
    const auto close = [this] { setQuoteDiscoveryPresented(false); };
    if (discovery) {
        if (!m_quoteDiscoverySheet) {
            using Sheet = AudioStoryQuoteDiscoverySheetPresenter;
            m_quoteDiscoverySheet =
                new Sheet(&m_quoteDiscoveryStore, m_inputs.quotesState, m_inputs.transcriptState, *detail,
                          m_inputs.revisionGuardState, copy, storyWrite(), this);
            m_quoteDiscoverySheet->setSpeakerNames(m_inputs.speakerNames);
            connect(m_quoteDiscoverySheet, &Sheet::acknowledgeRevisionConflictRequested, this,
                    &AudioScriptsStageViewPresenter::acknowledgeRevisionConflict);
            connect(m_quoteDiscoverySheet, &Sheet::cancelRequested, this, close);
            connect(m_quoteDiscoverySheet, &Sheet::committed, this, close);
        } else {
            m_quoteDiscoverySheet->setQuotesState(m_inputs.quotesState);
            m_quoteDiscoverySheet->setTranscriptState(m_inputs.transcriptState);
            m_quoteDiscoverySheet->setSpeakerNames(m_inputs.speakerNames);
            m_quoteDiscoverySheet->setStory(*detail);
            m_quoteDiscoverySheet->setRevisionGuardState(m_inputs.revisionGuardState);
            m_quoteDiscoverySheet->setCopy(copy);
        }
    }
    if (unavailable) {
        if (!m_quoteDiscoveryUnavailableSheet) {
            m_quoteDiscoveryUnavailableSheet =
                new AudioStoryQuoteDiscoveryUnavailableSheetPresenter(copy, this);
            connect(m_quoteDiscoveryUnavailableSheet,
                    &AudioStoryQuoteDiscoveryUnavailableSheetPresenter::cancelRequested, this, close);
        } else
            m_quoteDiscoveryUnavailableSheet->setCopy(copy);
    }

    // This sheet has no unavailable counterpart. If a condition fails while the flag is set, the
    // sheet goes but the flag stays, and a later refresh builds a new one once the conditions hold
    // again.
    const bool alternative = m_isAlternativePresented && searchesAlternatives() && writesStories() && detail;
    if (m_alternativeSheet && !alternative) {
        retire("alternativeSheet", m_alternativeSheet);
        m_alternativeSheet = nullptr;
    }
    if (alternative) {
        if (!m_alternativeSheet) {
            m_alternativeSheet = new AudioStoryAlternativeSheetPresenter(
                &m_alternativeStore, *detail, m_inputs.strings.locale, m_inputs.revisionGuardState,
                alternativeSearch(), storyWrite(), this);
            connect(m_alternativeSheet, &AudioStoryAlternativeSheetPresenter::closeRequested, this,
                    [this] { setAlternativePresented(false); });
        } else {
            m_alternativeSheet->setStory(*detail);
            m_alternativeSheet->setRevisionGuardState(m_inputs.revisionGuardState);
            m_alternativeSheet->setLocale(m_inputs.strings.locale);
        }
        // Done for a new and an existing sheet alike, as the constructor call above passes no
        // speaker names.
        m_alternativeSheet->setSpeakerNames(m_inputs.speakerNames);
    }
}

void AudioScriptsStageViewPresenter::setRenameDialogPresented(bool presented)
{
    // A view can only close the dialog here; opening needs a story and goes through
    // requestRename(). The delete dialog works the same way.
    if (!presented)
        cancelStoryRename();
}

void AudioScriptsStageViewPresenter::setDeleteDialogPresented(bool presented)
{
    if (!presented)
        cancelStoryDelete();
}

void AudioScriptsStageViewPresenter::setStoryTitleDraft(const QString &draft)
{
    if (draft == m_storyTitleDraft)
        return;
    m_storyTitleDraft = draft;
    publish();
}

void AudioScriptsStageViewPresenter::cancelStoryRename()
{
    m_storyBeingRenamedID.reset();
    m_storyTitleDraft.clear();
    publish();
}

void AudioScriptsStageViewPresenter::cancelStoryDelete()
{
    m_storyDeleteConfirmationID.reset();
    publish();
}

bool AudioScriptsStageViewPresenter::hasStoryTitleEdits() const
{
    if (!m_storyBeingRenamedID)
        return false;
    const std::optional<AudioStorySummary> story = listedStory(*m_storyBeingRenamedID);
    // Compares the raw draft, so with the title "Intro" the draft "Intro " counts as an edit
    // although canSaveStoryTitle() refuses it after trimming. A story gone from the list has no
    // edits.
    return story && m_storyTitleDraft != story->title;
}

bool AudioScriptsStageViewPresenter::canSaveStoryTitle() const
{
    const QString trimmed = m_storyTitleDraft.trimmed();
    if (!m_storyBeingRenamedID)
        return false;
    const std::optional<AudioStorySummary> story = listedStory(*m_storyBeingRenamedID);
    if (!story || !canMutateStory())
        return false;
    if (trimmed.isEmpty() || graphemeCount(trimmed) > maximumTitleLength)
        return false;
    // Compared in composed form, so a draft that differs only in writing "é" as one code point or
    // as "e" plus an accent is no change.
    return trimmed.normalized(QString::NormalizationForm_C) !=
           story->title.normalized(QString::NormalizationForm_C);
}

void AudioScriptsStageViewPresenter::saveStoryTitle()
{
    // The last two tests are already implied by canSaveStoryTitle(), but they cover the
    // dereferences below.
    if (!canSaveStoryTitle() || !m_storyBeingRenamedID || !m_inputs.expectedFileID)
        return;
    // The title is sent trimmed but not normalized; the composed form serves only the comparison.
    runStoryMutation(AudioStoryMutation::rename(*m_inputs.expectedFileID, *m_storyBeingRenamedID,
                                                m_storyTitleDraft.trimmed()),
                     &AudioScriptsStageViewPresenter::cancelStoryRename);
}

QString AudioScriptsStageViewPresenter::storyDeleteMessage() const
{
    // The story may leave the list while the dialog is open; the generic text then replaces the
    // one with its title.
    if (m_storyDeleteConfirmationID)
        if (const std::optional<AudioStorySummary> story = listedStory(*m_storyDeleteConfirmationID))
            return deleteConfirmation(story->title, m_inputs.strings);
    return texts().deleteGeneric;
}

void AudioScriptsStageViewPresenter::confirmStoryDelete()
{
    if (!m_storyDeleteConfirmationID || !m_inputs.expectedFileID)
        return;
    runStoryMutation(AudioStoryMutation{AudioStoryMutation::DeleteStory{*m_inputs.expectedFileID,
                                                                        *m_storyDeleteConfirmationID}},
                     &AudioScriptsStageViewPresenter::cancelStoryDelete);
}

} // namespace tavlin
