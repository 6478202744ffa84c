#include "content/AudioTranscriptSpeakerEditorStore.h"

#include "content/AudioTranscriptSpeakerLabel.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace tavlin {

AudioTranscriptSpeakerEditorStore::AudioTranscriptSpeakerEditorStore(QObject *parent)
    : QObject(parent), m_epoch(QUuid::createUuid())
{
}

void AudioTranscriptSpeakerEditorStore::setTargetSpeaker(const QString &targetSpeaker)
{
    m_targetSpeaker = targetSpeaker;
    Q_EMIT changed();
}

void AudioTranscriptSpeakerEditorStore::setSaving(bool saving)
{
    m_isSaving = saving;
    Q_EMIT changed();
}

void AudioTranscriptSpeakerEditorStore::setStale(bool stale)
{
    m_isStale = stale;
    Q_EMIT changed();
}

void AudioTranscriptSpeakerEditorStore::setFailure(std::optional<AudioStoryMutationFailure> failure)
{
    m_failure = failure;
    Q_EMIT changed();
}

QVariant AudioTranscriptSpeakerEditorStore::failureValue() const
{
    return m_failure ? QVariant(int(*m_failure)) : QVariant();
}

bool AudioTranscriptSpeakerEditorStore::hasValidTargetName() const
{
    return isAcceptableSpeakerLabel(m_targetSpeaker);
}

bool AudioTranscriptSpeakerEditorStore::changesSpeaker() const
{
    const QString target = trimmedSpeakerLabel(m_targetSpeaker);
    for (const AudioTranscriptSegment &segment : m_originalSegments) {
        if (!segment.speaker || !speakerLabelsEqual(*segment.speaker, target))
            return true;
    }
    return false;
}

bool AudioTranscriptSpeakerEditorStore::hasUnsavedChanges() const
{
    return m_originalSegment && changesSpeaker();
}

void AudioTranscriptSpeakerEditorStore::reset()
{
    m_epoch = QUuid::createUuid();
    setSaving(false);
    setStale(false);
    setFailure(std::nullopt);
    m_originalTranscript.reset();
    m_originalSegment.reset();
    m_originalSegments.clear();
    m_observedDuringSave.reset();
    setTargetSpeaker(QString());
}

void AudioTranscriptSpeakerEditorStore::markStale()
{
    m_epoch = QUuid::createUuid();
    setSaving(false);
    setStale(true);
    m_observedDuringSave.reset();
}

void AudioTranscriptSpeakerEditorStore::begin(const AudioTranscript &transcript, const QSet<QUuid> &selection)
{
    if (m_isSaving)
        return;
    reset();
    QList<AudioTranscriptSegment> taken;
    for (const AudioTranscriptSegment &segment : transcript.segments) {
        if (selection.contains(segment.id))
            taken.append(segment);
    }
    if (taken.isEmpty() || taken.size() < selection.size())
        return;
    m_originalTranscript = transcript;
    m_originalSegments = std::move(taken);
    m_originalSegment = m_originalSegments.first();

    QList<QString> labels;
    for (const AudioTranscriptSegment &segment : std::as_const(m_originalSegments)) {
        if (!segment.speaker)
            continue;
        const bool seen = std::any_of(labels.cbegin(), labels.cend(), [&](const QString &label) {
            return speakerLabelsEqual(label, *segment.speaker);
        });
        if (!seen)
            labels.append(*segment.speaker);
        if (labels.size() > 1)
            break;
    }
    if (labels.size() == 1)
        setTargetSpeaker(labels.first());
    else
        Q_EMIT changed();
}

void AudioTranscriptSpeakerEditorStore::observe(const std::optional<AudioTranscript> &transcript)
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

QCoro::Task<bool> AudioTranscriptSpeakerEditorStore::save(std::optional<AudioTranscript> transcript,
                                                          AudioStoryRevisionGuardState guard, Write write)
{
    // A second press while saving must not record the unchanged transcript as a reload: that
    // would fail the running save's confirmation.
    if (m_isSaving)
        co_return false;
    observe(transcript);
    if (m_isStale || !hasValidTargetName() || !changesSpeaker() || !m_originalTranscript ||
        !m_originalSegment || guard.kind != AudioStoryRevisionGuardState::Kind::available || !write)
        co_return false;

    const QUuid epoch = m_epoch;
    const QString target = trimmedSpeakerLabel(m_targetSpeaker);
    setSaving(true);
    setFailure(std::nullopt);
    m_observedDuringSave.reset();

    AudioTranscriptSpeakerEditRequest request{m_originalTranscript->fileID, *m_originalSegment, target,
                                              guard.revision, m_originalSegments.mid(1)};
    QPointer<AudioTranscriptSpeakerEditorStore> self(this);
    auto pending = write(std::move(request));
    std::expected<AudioTranscript, AudioStoryMutationFailure> result = co_await std::move(pending);
    if (!self || m_epoch != epoch)
        co_return false;

    setSaving(false);
    const std::optional<AudioTranscript> observed = std::exchange(m_observedDuringSave, std::nullopt);

    if (!result) {
        setFailure(result.error());
        if (result.error() == AudioStoryMutationFailure::conflict ||
            (observed && !(*observed == *m_originalTranscript)))
            markStale();
        co_return false;
    }

    const AudioTranscript &updated = *result;
    QSet<QUuid> selectedIDs;
    selectedIDs.reserve(m_originalSegments.size());
    for (const AudioTranscriptSegment &segment : std::as_const(m_originalSegments))
        selectedIDs.insert(segment.id);
    const QUuid firstID = m_originalSegment->id;
    const auto first =
        std::find_if(updated.segments.cbegin(), updated.segments.cend(),
                     [&](const AudioTranscriptSegment &segment) { return segment.id == firstID; });
    const bool confirmed =
        speakerReassignmentConfirmed(updated, *m_originalTranscript, selectedIDs, target) &&
        first != updated.segments.cend() && (!observed || *observed == updated);
    if (!confirmed) {
        setFailure(AudioStoryMutationFailure::invalidServerState);
        markStale();
        co_return false;
    }

    m_originalTranscript = updated;
    m_originalSegment = *first;
    QList<AudioTranscriptSegment> segments;
    for (const AudioTranscriptSegment &segment : updated.segments) {
        if (selectedIDs.contains(segment.id))
            segments.append(segment);
    }
    m_originalSegments = std::move(segments);
    setTargetSpeaker(first->speaker.value_or(QString()));
    co_return true;
}

} // namespace tavlin
