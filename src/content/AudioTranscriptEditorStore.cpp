/*
 * Guards an edit against its transcript changing underneath it. open() pins the transcript and
 * segment, observe() compares later transcripts with the pinned one, and saveEdit() sends the edit
 * and moves the pinned pair on to the service's answer, or marks the edit stale. The epoch links
 * them: reset() and markStale() renew it, which tells a suspended save that its result no longer
 * counts.
 */
#include "content/AudioTranscriptEditorStore.h"

#include <QPointer>

#include <utility>

namespace tavlin {

AudioTranscriptEditorStore::AudioTranscriptEditorStore(QObject *parent)
    : QObject(parent), m_epoch(QUuid::createUuid())
{
}

QVariant AudioTranscriptEditorStore::failureValue() const
{
    return m_failure ? QVariant(int(*m_failure)) : QVariant();
}

// The new epoch makes a save still waiting for its answer return false without touching the
// cleared state.
void AudioTranscriptEditorStore::reset()
{
    m_epoch = QUuid::createUuid();
    m_isSaving = false;
    m_isStale = false;
    m_failure.reset();
    m_originalTranscript.reset();
    m_originalSegment.reset();
    m_observedDuringSave.reset();
    clearEdit();
    publishChanges();
}

// Keeps the pinned transcript, the working copy and m_failure, so the edit can still be read;
// saveEdit() sets the failure before calling this. Only reset() lifts the stale state.
void AudioTranscriptEditorStore::markStale()
{
    m_epoch = QUuid::createUuid();
    m_isSaving = false;
    m_isStale = true;
    m_observedDuringSave.reset();
    publishChanges();
}

// Publishes nothing: the caller does so once its own working copy is filled in.
void AudioTranscriptEditorStore::open(const AudioTranscript &transcript,
                                      const AudioTranscriptSegment &segment)
{
    m_originalTranscript = transcript;
    m_originalSegment = segment;
}

void AudioTranscriptEditorStore::observe(const std::optional<AudioTranscript> &transcript)
{
    if (!m_originalTranscript)
        return;
    // The new transcript may already be the running write's effect, so it is kept for saveEdit()
    // to judge, the latest replacing earlier ones. An absent transcript or another file's goes on
    // to mark the edit stale at once.
    if (m_isSaving && transcript && transcript->fileID == m_originalTranscript->fileID) {
        m_observedDuringSave = transcript;
        return;
    }
    if (!transcript || !(*transcript == *m_originalTranscript))
        markStale();
}

QCoro::Task<bool> AudioTranscriptEditorStore::saveEdit(
    std::optional<AudioTranscript> transcript, AudioStoryRevisionGuardState guard, bool canSend,
    std::function<QCoro::Task<WriteResult>(qint64 revision)> send,
    std::function<std::optional<AudioTranscriptSegment>(const AudioTranscript &updated)> adopt)
{
    // A second press while saving must not record the unchanged transcript as one seen during
    // the save: that would fail the running save's confirmation.
    if (m_isSaving)
        co_return false;
    // Nothing is being saved here, so a differing or absent transcript marks the edit stale
    // directly and the next check refuses the save.
    observe(transcript);
    if (m_isStale || !canSend || !m_originalTranscript || !m_originalSegment ||
        guard.kind != AudioStoryRevisionGuardState::Kind::available || !send)
        co_return false;

    const QUuid epoch = m_epoch;
    m_isSaving = true;
    m_failure.reset();
    m_observedDuringSave.reset();
    publishChanges();

    // The store can be destroyed during the await, so the pointer is tested before m_epoch, a
    // member, is read.
    QPointer<AudioTranscriptEditorStore> self(this);
    auto pending = send(guard.revision);
    WriteResult result = co_await std::move(pending);
    if (!self || m_epoch != epoch)
        co_return false;

    m_isSaving = false;
    const std::optional<AudioTranscript> observed = std::exchange(m_observedDuringSave, std::nullopt);

    if (!result) {
        m_failure = result.error();
        // A conflict, or a differing transcript seen meanwhile, means the edit's basis is gone.
        // After other failures the edit stays open and can be sent again.
        if (result.error() == AudioStoryMutationFailure::conflict ||
            (observed && !(*observed == *m_originalTranscript)))
            markStale();
        else
            publishChanges();
        co_return false;
    }

    const AudioTranscript &updated = *result;
    std::optional<AudioTranscriptSegment> adopted;
    // A transcript seen during the save must equal the answer. Otherwise adopt is not called, the
    // working copy stays as it was, and the edit ends as stale.
    if (!observed || *observed == updated)
        adopted = adopt(updated);
    if (!adopted) {
        m_failure = AudioStoryMutationFailure::invalidServerState;
        markStale();
        co_return false;
    }
    // The next save and observe() now compare with the answer, not with the transcript first
    // opened.
    m_originalTranscript = updated;
    m_originalSegment = std::move(adopted);
    publishChanges();
    co_return true;
}

void AudioTranscriptEditorStore::publishChanges()
{
    if (m_published.isSaving.update(isSaving()))
        Q_EMIT isSavingChanged();
    if (m_published.isStale.update(isStale()))
        Q_EMIT isStaleChanged();
    if (m_published.failure.update(failureValue()))
        Q_EMIT failureChanged();
    if (m_published.hasUnsavedChanges.update(hasUnsavedChanges()))
        Q_EMIT hasUnsavedChangesChanged();
    Q_EMIT changed();
}

} // namespace tavlin
