#include "content/AudioTranscriptTextEditorStore.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace tavlin {

AudioTranscriptTextEditorStore::AudioTranscriptTextEditorStore(QObject *parent)
    : QObject(parent), m_epoch(QUuid::createUuid())
{
}

void AudioTranscriptTextEditorStore::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT changed();
}

void AudioTranscriptTextEditorStore::setSaving(bool saving)
{
    m_isSaving = saving;
    Q_EMIT changed();
}

void AudioTranscriptTextEditorStore::setStale(bool stale)
{
    m_isStale = stale;
    Q_EMIT changed();
}

void AudioTranscriptTextEditorStore::setFailure(std::optional<AudioStoryMutationFailure> failure)
{
    m_failure = failure;
    Q_EMIT changed();
}

QVariant AudioTranscriptTextEditorStore::failureValue() const
{
    return m_failure ? QVariant(int(*m_failure)) : QVariant();
}

bool AudioTranscriptTextEditorStore::isTextValid() const
{
    return isAcceptableSegmentText(m_text);
}

bool AudioTranscriptTextEditorStore::hasChanges() const
{
    return !m_originalSegment || trimmedSegmentText(m_text) != m_originalSegment->text;
}

bool AudioTranscriptTextEditorStore::hasUnsavedChanges() const
{
    return m_originalSegment && hasChanges();
}

void AudioTranscriptTextEditorStore::reset()
{
    m_epoch = QUuid::createUuid();
    m_isSaving = false;
    m_isStale = false;
    m_failure.reset();
    m_originalTranscript.reset();
    m_originalSegment.reset();
    m_observedDuringSave.reset();
    m_text.clear();
    Q_EMIT changed();
}

void AudioTranscriptTextEditorStore::markStale()
{
    m_epoch = QUuid::createUuid();
    m_isSaving = false;
    m_isStale = true;
    m_observedDuringSave.reset();
    Q_EMIT changed();
}

void AudioTranscriptTextEditorStore::begin(const AudioTranscript &transcript, const QUuid &segmentID)
{
    reset();
    const auto found =
        std::find_if(transcript.segments.cbegin(), transcript.segments.cend(),
                     [&](const AudioTranscriptSegment &segment) { return segment.id == segmentID; });
    if (found == transcript.segments.cend())
        return;
    m_originalTranscript = transcript;
    m_originalSegment = *found;
    m_text = found->text;
    Q_EMIT changed();
}

void AudioTranscriptTextEditorStore::observe(const std::optional<AudioTranscript> &transcript)
{
    if (!m_originalTranscript)
        return;
    if (m_isSaving && transcript && transcript->fileID == m_originalTranscript->fileID) {
        m_observedDuringSave = transcript;
        return;
    }
    if (!transcript || !(*transcript == *m_originalTranscript))
        markStale();
}

QCoro::Task<bool> AudioTranscriptTextEditorStore::save(std::optional<AudioTranscript> transcript,
                                                       AudioStoryRevisionGuardState guard, Write write)
{
    // A second press while saving must not record the unchanged transcript as one seen during
    // the save: that would fail the running save's confirmation.
    if (m_isSaving)
        co_return false;
    observe(transcript);
    if (m_isStale || !isTextValid() || !hasChanges() || !m_originalTranscript || !m_originalSegment ||
        guard.kind != AudioStoryRevisionGuardState::Kind::available || !write)
        co_return false;

    const QUuid epoch = m_epoch;
    const QString sent = trimmedSegmentText(m_text);
    m_isSaving = true;
    m_failure.reset();
    m_observedDuringSave.reset();
    Q_EMIT changed();

    AudioTranscriptTextEditRequest request{m_originalTranscript->fileID, *m_originalSegment, sent,
                                           guard.revision};
    QPointer<AudioTranscriptTextEditorStore> self(this);
    auto pending = write(std::move(request));
    std::expected<AudioTranscript, AudioStoryMutationFailure> result = co_await std::move(pending);
    if (!self || m_epoch != epoch)
        co_return false;

    m_isSaving = false;
    const std::optional<AudioTranscript> observed = std::exchange(m_observedDuringSave, std::nullopt);

    if (!result) {
        m_failure = result.error();
        if (result.error() == AudioStoryMutationFailure::conflict ||
            (observed && !(*observed == *m_originalTranscript)))
            markStale();
        else
            Q_EMIT changed();
        co_return false;
    }

    const AudioTranscript &updated = *result;
    const AudioTranscriptSegment &before = *m_originalSegment;
    const auto found =
        std::find_if(updated.segments.cbegin(), updated.segments.cend(),
                     [&](const AudioTranscriptSegment &segment) { return segment.id == before.id; });
    const bool confirmed = updated.fileID == m_originalTranscript->fileID &&
                           found != updated.segments.cend() && found->text == sent &&
                           found->startTime == before.startTime && found->endTime == before.endTime &&
                           (!observed || *observed == updated);
    if (!confirmed) {
        m_failure = AudioStoryMutationFailure::invalidServerState;
        markStale();
        co_return false;
    }

    m_originalTranscript = updated;
    m_originalSegment = *found;
    m_text = found->text;
    Q_EMIT changed();
    co_return true;
}

} // namespace tavlin
