/*
 * Keeps the text being edited apart from the original segment, which the base class holds. begin()
 * resets, opens the segment it finds and then copies its text. save() hands the base class two
 * callbacks, one that sends the trimmed text and one that accepts the returned transcript only if
 * it shows that edit.
 */
#include "content/AudioTranscriptTextEditorStore.h"

#include <algorithm>

namespace tavlin {

AudioTranscriptTextEditorStore::AudioTranscriptTextEditorStore(QObject *parent)
    : AudioTranscriptEditorStore(parent)
{
}

void AudioTranscriptTextEditorStore::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    publishChanges();
}

bool AudioTranscriptTextEditorStore::isTextValid() const
{
    return isAcceptableSegmentText(m_text);
}

bool AudioTranscriptTextEditorStore::hasChanges() const
{
    // Spaces at the ends alone are no change: with "Hello" stored, " Hello " trims back to "Hello"
    // and gives false.
    return !originalSegment() || trimmedSegmentText(m_text) != originalSegment()->text;
}

void AudioTranscriptTextEditorStore::begin(const AudioTranscript &transcript, const QUuid &segmentID)
{
    reset();
    const auto found =
        std::find_if(transcript.segments.cbegin(), transcript.segments.cend(),
                     [&](const AudioTranscriptSegment &segment) { return segment.id == segmentID; });
    if (found == transcript.segments.cend())
        return;
    open(transcript, *found);
    m_text = found->text;
    publishChanges();
}

QCoro::Task<bool> AudioTranscriptTextEditorStore::save(std::optional<AudioTranscript> transcript,
                                                       AudioStoryRevisionGuardState guard, Write write)
{
    // Both callbacks hold their own copy of this text, so typing during the write alters neither
    // what is sent nor what the answer is compared with.
    const QString sent = trimmedSegmentText(m_text);
    auto send = [this, sent, write](qint64 revision) {
        return write(
            AudioTranscriptTextEditRequest{originalTranscript()->fileID, *originalSegment(), sent, revision});
    };
    auto adopt = [this, sent](const AudioTranscript &updated) -> std::optional<AudioTranscriptSegment> {
        const AudioTranscriptSegment &before = *originalSegment();
        const auto found =
            std::find_if(updated.segments.cbegin(), updated.segments.cend(),
                         [&](const AudioTranscriptSegment &segment) { return segment.id == before.id; });
        // The times must come back exactly as they were, because a text edit may not move the
        // segment.
        if (updated.fileID != originalTranscript()->fileID || found == updated.segments.cend() ||
            found->text != sent || found->startTime != before.startTime || found->endTime != before.endTime)
            return std::nullopt;
        m_text = found->text;
        return *found;
    };
    // An empty write function makes the condition false, just as invalid or unchanged text does.
    return saveEdit(std::move(transcript), guard, isTextValid() && hasChanges() && write, std::move(send),
                    std::move(adopt));
}

void AudioTranscriptTextEditorStore::publishChanges()
{
    // Each value is recomputed and checked on its own: adding a space after an unedited "Hello"
    // changes the text but neither of the two flags.
    if (m_published.text.update(text()))
        Q_EMIT textChanged();
    if (m_published.isTextValid.update(isTextValid()))
        Q_EMIT isTextValidChanged();
    if (m_published.hasChanges.update(hasChanges()))
        Q_EMIT hasChangesChanged();
    AudioTranscriptEditorStore::publishChanges();
}

} // namespace tavlin
