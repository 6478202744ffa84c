// The scripts stage's beat edit mode (a local draft with undo and redo, saved as one reorder write)
// and the runner of the stage's own story writes.

#include "ui/scripts/AudioScriptsStageViewPresenter.h"

#include "core/TaskLauncher.h"

#include <QHash>
#include <QSet>

namespace tavlin {

namespace {

// The edit mode compares beat lists by these IDs alone: the same IDs in the same order count as
// unchanged, even if a beat's other fields differ.
QList<QUuid> beatIDs(const QList<AudioStoryBeat> &beats)
{
    QList<QUuid> ids;
    ids.reserve(beats.size());
    for (const AudioStoryBeat &beat : beats)
        ids.append(beat.id);
    return ids;
}

} // namespace

// Starts a fresh edit and records what it began from: the original order and the revision guard
// state. saveBeatEdit compares both with the current ones to find out whether the draft is still
// valid.
void AudioScriptsStageViewPresenter::beginBeatEdit(const AudioStoryDetail &detail)
{
    m_storyBeingRenamedID.reset();
    m_storyDeleteConfirmationID.reset();
    m_beatEditStoryID = detail.id;
    m_beatEditOriginalIDs = beatIDs(detail.beats);
    m_beatEditDraft = detail.beats;
    m_beatEditRevisionSnapshot = m_inputs.revisionGuardState;
    m_pendingBeatDeleteID.reset();
    m_beatUndoStack.clear();
    m_beatRedoStack.clear();
    m_mutationFailureMessage.reset();
    // A new edit of the version on screen replaces one that was not written.
    m_keptBeatEdit.reset();
    m_reappliesWhenAvailable = false;
    publish();
}

void AudioScriptsStageViewPresenter::beginBeatEdit()
{
    if (!editEnabled())
        return;
    if (const std::optional<AudioStoryDetail> detail = loadedDetail())
        beginBeatEdit(*detail);
}

// Must be called before the draft is changed. A new change also empties the redo stack, because
// its states came from a course the user has now left.
void AudioScriptsStageViewPresenter::pushBeatUndoSnapshot(const QList<AudioStoryBeat> &draft)
{
    m_beatUndoStack.append(draft);
    m_beatRedoStack.clear();
}

// Swaps a beat with the one `offset` places away: in [A, B, C], index 2 with offset -1 gives [A,
// C, B]. Index 0 with offset -1 aims at -1 and is ignored.
void AudioScriptsStageViewPresenter::moveBeat(qsizetype index, int offset)
{
    if (!m_beatEditDraft || m_mutationInFlight)
        return;
    const qsizetype target = index + offset;
    if (index < 0 || index >= m_beatEditDraft->size() || target < 0 || target >= m_beatEditDraft->size())
        return;
    // Taken only after the range check, so a refused move leaves no empty undo step.
    pushBeatUndoSnapshot(*m_beatEditDraft);
    m_beatEditDraft->swapItemsAt(index, target);
    m_pendingBeatDeleteID.reset();
    m_mutationFailureMessage.reset();
    publish();
}

// Only marks the beat as awaiting confirmation. The draft changes in confirmBeatRemoval.
void AudioScriptsStageViewPresenter::requestBeatRemoval(const QUuid &beatID)
{
    if (m_mutationInFlight)
        return;
    m_pendingBeatDeleteID = beatID;
    publish();
}

void AudioScriptsStageViewPresenter::requestBeatRemoval(const QString &beatID)
{
    const QUuid id = QUuid::fromString(beatID);
    if (!id.isNull())
        requestBeatRemoval(id);
}

void AudioScriptsStageViewPresenter::cancelBeatRemoval()
{
    m_pendingBeatDeleteID.reset();
    publish();
}

void AudioScriptsStageViewPresenter::confirmBeatRemoval(const QUuid &beatID)
{
    // The last beat can never be removed.
    if (!m_beatEditDraft || m_mutationInFlight || m_beatEditDraft->size() < 2)
        return;
    QList<AudioStoryBeat> remaining;
    remaining.reserve(m_beatEditDraft->size());
    for (const AudioStoryBeat &beat : *m_beatEditDraft)
        if (beat.id != beatID)
            remaining.append(beat);
    // Nothing was filtered out, so the ID is not in the draft and no undo step is recorded.
    if (remaining.size() == m_beatEditDraft->size())
        return;
    pushBeatUndoSnapshot(*m_beatEditDraft);
    m_beatEditDraft = std::move(remaining);
    m_pendingBeatDeleteID.reset();
    m_mutationFailureMessage.reset();
    publish();
}

void AudioScriptsStageViewPresenter::confirmBeatRemoval(const QString &beatID)
{
    const QUuid id = QUuid::fromString(beatID);
    if (!id.isNull())
        confirmBeatRemoval(id);
}

// The current draft goes onto the redo stack and the last snapshot takes its place, so a redo can
// bring back exactly this state.
void AudioScriptsStageViewPresenter::undoBeatEdit()
{
    if (!m_beatEditDraft || m_mutationInFlight || m_beatUndoStack.isEmpty())
        return;
    m_beatRedoStack.append(*m_beatEditDraft);
    m_beatEditDraft = m_beatUndoStack.takeLast();
    m_pendingBeatDeleteID.reset();
    m_mutationFailureMessage.reset();
    publish();
}

void AudioScriptsStageViewPresenter::redoBeatEdit()
{
    if (!m_beatEditDraft || m_mutationInFlight || m_beatRedoStack.isEmpty())
        return;
    // Appended directly, since pushBeatUndoSnapshot would clear the redo stack from which the next
    // line takes its state.
    m_beatUndoStack.append(*m_beatEditDraft);
    m_beatEditDraft = m_beatRedoStack.takeLast();
    m_pendingBeatDeleteID.reset();
    m_mutationFailureMessage.reset();
    publish();
}

bool AudioScriptsStageViewPresenter::canSaveBeatEdit() const
{
    if (!canMutateStory() || !m_beatEditDraft || m_beatEditDraft->isEmpty())
        return false;
    const QList<QUuid> ids = beatIDs(*m_beatEditDraft);
    // A repeated ID makes the set smaller than the list, say 2 against 3, and such an order can't
    // be saved.
    if (QSet<QUuid>(ids.begin(), ids.end()).size() != ids.size())
        return false;
    // An edit that was undone back to the original order has nothing to write.
    return ids != m_beatEditOriginalIDs;
}

bool AudioScriptsStageViewPresenter::hasBeatEdits() const
{
    return m_beatEditDraft && beatIDs(*m_beatEditDraft) != m_beatEditOriginalIDs;
}

// Writes the draft as one reorder, provided the story is still the one the edit began from.
// Success ends the edit; a failure other than a conflict leaves the draft open, so it can be saved
// again.
void AudioScriptsStageViewPresenter::saveBeatEdit(const AudioStoryDetail &detail)
{
    if (!m_beatEditStoryID || *m_beatEditStoryID != detail.id || !m_beatEditDraft)
        return;
    const bool current = m_beatEditRevisionSnapshot &&
                         *m_beatEditRevisionSnapshot == m_inputs.revisionGuardState &&
                         beatIDs(detail.beats) == m_beatEditOriginalIDs;
    if (!current) {
        // keepBeatEdit reads the draft, so it runs before the reset. The message is set after the
        // reset, so it stays whatever the reset clears.
        keepBeatEdit();
        resetTransientState();
        m_mutationFailureMessage = texts().staleDraft;
        publish();
        return;
    }
    // The write names both the new order and the beats left out. From the original [A, B, C, D]
    // and the draft [D, A, C] it sends the order D, A, C and the deleted B.
    const QList<QUuid> order = beatIDs(*m_beatEditDraft);
    const QSet<QUuid> kept(order.begin(), order.end());
    QList<QUuid> deleted;
    for (const QUuid &id : m_beatEditOriginalIDs)
        if (!kept.contains(id))
            deleted.append(id);
    runStoryMutation(AudioStoryMutation{AudioStoryMutation::ReorderBeats{detail.fileID, detail.id, order,
                                                                         std::move(deleted)}},
                     &AudioScriptsStageViewPresenter::endBeatEdit);
}

void AudioScriptsStageViewPresenter::saveBeatEdit()
{
    if (!canSaveBeatEdit())
        return;
    if (const std::optional<AudioStoryDetail> detail = loadedDetail())
        saveBeatEdit(*detail);
}

void AudioScriptsStageViewPresenter::cancelBeatEdit()
{
    // The draft must last until a running write ends, because a conflict still needs it for
    // keepBeatEdit.
    if (m_mutationInFlight)
        return;
    endBeatEdit();
}

void AudioScriptsStageViewPresenter::endBeatEdit()
{
    clearDraftAndHistory();
    publish();
}

void AudioScriptsStageViewPresenter::refreshEditorRows()
{
    const std::optional<AudioStoryDetail> detail = loadedDetail();
    if (!detail || !m_beatEditDraft || m_beatEditStoryID != detail->id) {
        m_editorRows->setRows({});
        return;
    }
    m_editorRows->setRows(
        beatEditorRows(*m_beatEditDraft, m_pendingBeatDeleteID, m_mutationInFlight, m_inputs.speakerNames));
}

// Runs one story write in the background and applies its result on return. While it runs,
// m_mutationInFlight blocks changes to the draft. `onSuccess` may be null.
void AudioScriptsStageViewPresenter::runStoryMutation(const AudioStoryMutation &mutation,
                                                      void (AudioScriptsStageViewPresenter::*onSuccess)())
{
    if (!canMutateStory())
        return;
    // Two IDs guard the result: the operation tells whether this is still the current write, the
    // presentation whether the user is still in the context it was started from.
    const QUuid operation = QUuid::createUuid();
    const QUuid presentation = m_mutationPresentationID;
    m_mutationOperationID = operation;
    m_mutationInFlight = true;
    m_mutationFailureMessage.reset();
    publish();
    // The presenter may be destroyed while the write runs. The QPointer then turns null and the
    // result is dropped, but the write itself is not called back.
    startNamedTask(std::nullopt, std::nullopt,
                   [self = QPointer<AudioScriptsStageViewPresenter>(this), mutate = storyWrite(), mutation,
                    operation, presentation, onSuccess,
                    locale = m_inputs.strings.locale](std::stop_token) -> QCoro::Task<void> {
                       auto writing = mutate(mutation);
                       const auto result = co_await std::move(writing);
                       if (!self || self->m_mutationOperationID != operation)
                           co_return;
                       // Cleared before the presentation check, so a write whose context is gone
                       // still releases the controls it had blocked.
                       self->m_mutationOperationID.reset();
                       self->m_mutationInFlight = false;
                       if (self->m_mutationPresentationID != presentation) {
                           self->publish();
                           co_return;
                       }
                       if (!result) {
                           // After a conflict the draft no longer fits the stored version, so its
                           // order is kept for reapplying and the edit closes. On other failures
                           // the draft stays and only a message appears.
                           if (result.error() == AudioStoryMutationFailure::conflict) {
                               self->keepBeatEdit();
                               self->resetTransientState();
                           } else
                               self->m_mutationFailureMessage =
                                   AudioVersionsStageCatalog::catalog(locale).notSaved;
                       } else {
                           // Runs before the signal, so receivers of storyWritten find the edit
                           // already ended.
                           if (onSuccess)
                               (self.data()->*onSuccess)();
                           Q_EMIT self->storyWritten();
                       }
                       // A receiver of the signal may have deleted the presenter, so the pointer
                       // is tested again.
                       if (self)
                           self->publish();
                   });
}

// Stores the order and the deletions as IDs only, so a later reapply uses the beats' current
// content. It has to run while the draft and the original order are still there.
void AudioScriptsStageViewPresenter::keepBeatEdit()
{
    if (!m_beatEditStoryID || !m_beatEditDraft)
        return;
    const QList<QUuid> order = beatIDs(*m_beatEditDraft);
    if (order == m_beatEditOriginalIDs)
        return; // nothing of the user's would be lost
    const QSet<QUuid> kept(order.begin(), order.end());
    QList<QUuid> deleted;
    for (const QUuid &id : std::as_const(m_beatEditOriginalIDs))
        if (!kept.contains(id))
            deleted.append(id);
    m_keptBeatEdit = KeptBeatEdit{*m_beatEditStoryID, order, std::move(deleted)};
    m_reappliesWhenAvailable = false;
}

// The offer is hidden while a draft is open and while another story is loaded, but the kept edit
// itself remains.
bool AudioScriptsStageViewPresenter::showsKeptBeatEdit() const
{
    if (!m_keptBeatEdit || m_beatEditDraft)
        return false;
    const std::optional<AudioStoryDetail> detail = loadedDetail();
    return detail && detail->id == m_keptBeatEdit->storyID;
}

// In a revision conflict this holds even when editing is disabled, since reapplying is then the
// way to accept the current version. Once a reapply is waiting, it can't be asked for twice.
bool AudioScriptsStageViewPresenter::canReapplyBeatEdit() const
{
    if (!showsKeptBeatEdit() || m_reappliesWhenAvailable)
        return false;
    return editEnabled() || m_inputs.revisionGuardState.kind == AudioStoryRevisionGuardState::Kind::conflict;
}

void AudioScriptsStageViewPresenter::reapplyBeatEdit()
{
    if (!canReapplyBeatEdit())
        return;
    if (m_inputs.revisionGuardState.kind == AudioStoryRevisionGuardState::Kind::conflict) {
        // The edit goes over the current version once the user has accepted it.
        m_reappliesWhenAvailable = true;
        // The flag is raised first, so it is already set if the acknowledgement changes the state
        // at once.
        acknowledgeRevisionConflict();
        publish();
        return;
    }
    if (const std::optional<AudioStoryDetail> detail = loadedDetail())
        applyKeptBeatEdit(*detail);
}

void AudioScriptsStageViewPresenter::discardKeptBeatEdit()
{
    m_keptBeatEdit.reset();
    m_reappliesWhenAvailable = false;
    publish();
}

// Expects a kept edit to exist. It opens a new edit on the given version and lays the kept changes
// over it as a draft, which the user still has to save.
void AudioScriptsStageViewPresenter::applyKeptBeatEdit(const AudioStoryDetail &detail)
{
    // Copied because beginBeatEdit clears m_keptBeatEdit.
    const KeptBeatEdit kept = *m_keptBeatEdit;
    beginBeatEdit(detail);
    // The kept order over the beats the version still has; beats it gained since go last, beats the
    // user removed stay removed.
    QHash<QUuid, AudioStoryBeat> byID;
    for (const AudioStoryBeat &beat : detail.beats)
        byID.insert(beat.id, beat);
    QList<AudioStoryBeat> draft;
    for (const QUuid &id : kept.order)
        if (const auto found = byID.constFind(id); found != byID.cend())
            draft.append(*found);
    // With the kept order [C, A], B deleted and a version of [A, B, C, D], the draft becomes [C,
    // A, D]. If the version has lost A, it becomes [C, D].
    const QSet<QUuid> placed(kept.order.begin(), kept.order.end());
    const QSet<QUuid> removed(kept.deleted.begin(), kept.deleted.end());
    for (const AudioStoryBeat &beat : detail.beats)
        if (!placed.contains(beat.id) && !removed.contains(beat.id))
            draft.append(beat);
    // The last beat can never be removed.
    if (draft.isEmpty() || beatIDs(draft) == beatIDs(detail.beats)) {
        // The edit stays open on the version's own order, with no undo step.
        publish();
        return;
    }
    // Makes the whole reapply a single undo step back to the version's own order.
    pushBeatUndoSnapshot(*m_beatEditDraft);
    m_beatEditDraft = std::move(draft);
    publish();
}

} // namespace tavlin
