/*
 * Keeps the selected segments and the typed target label for a speaker reassignment, on top of the
 * base store's save and stale handling. begin() fills the working copy from a selection, and
 * save() hands saveEdit() two callbacks: one builds the request, the other checks the answer and
 * replaces the working copy with it. The label is stored as typed and trimmed where it is checked
 * or sent.
 */
#include "content/AudioTranscriptSpeakerEditorStore.h"

#include "content/AudioTranscriptSpeakerLabel.h"

#include <algorithm>
#include <utility>

namespace tavlin {

AudioTranscriptSpeakerEditorStore::AudioTranscriptSpeakerEditorStore(QObject *parent)
    : AudioTranscriptEditorStore(parent)
{
}

void AudioTranscriptSpeakerEditorStore::setTargetSpeaker(const QString &targetSpeaker)
{
    m_targetSpeaker = targetSpeaker;
    publishChanges();
}

bool AudioTranscriptSpeakerEditorStore::hasValidTargetName() const
{
    return isAcceptableSpeakerLabel(m_targetSpeaker);
}

// One differing segment is enough, and an unlabelled one counts as differing. With segments
// labelled "A" and "B", the target " A " gives true because of "B"; without segments the result is
// false.
bool AudioTranscriptSpeakerEditorStore::changesSpeaker() const
{
    const QString target = trimmedSpeakerLabel(m_targetSpeaker);
    for (const AudioTranscriptSegment &segment : m_originalSegments) {
        if (!segment.speaker || !speakerLabelsEqual(*segment.speaker, target))
            return true;
    }
    return false;
}

void AudioTranscriptSpeakerEditorStore::clearEdit()
{
    m_originalSegments.clear();
    m_targetSpeaker.clear();
}

void AudioTranscriptSpeakerEditorStore::begin(const AudioTranscript &transcript, const QSet<QUuid> &selection)
{
    // A reset now would renew the epoch and drop the running save's result.
    if (isSaving())
        return;
    reset();
    QList<AudioTranscriptSegment> taken;
    // Walking the transcript, not the unordered set, gives transcript order, which makes first()
    // the original segment and mid(1) the additional ones in save().
    for (const AudioTranscriptSegment &segment : transcript.segments) {
        if (selection.contains(segment.id))
            taken.append(segment);
    }
    // Fewer segments than ids means some id is missing: 3 selected and 2 found leaves the store
    // reset, with nothing open.
    if (taken.isEmpty() || taken.size() < selection.size())
        return;
    open(transcript, taken.first());
    m_originalSegments = std::move(taken);

    // The target is prefilled only when the labelled segments share one speaker: "A", none, "A"
    // gives "A", while "A", "B" leaves it empty. Two distinct labels settle the matter, so the
    // loop stops there.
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
    // setTargetSpeaker() publishes by itself, so either branch publishes once.
    if (labels.size() == 1)
        setTargetSpeaker(labels.first());
    else
        publishChanges();
}

QCoro::Task<bool> AudioTranscriptSpeakerEditorStore::save(std::optional<AudioTranscript> transcript,
                                                          AudioStoryRevisionGuardState guard, Write write)
{
    // Fixed at the start, so text typed during the save alters neither the request nor the check
    // of its answer.
    const QString target = trimmedSpeakerLabel(m_targetSpeaker);
    auto send = [this, target, write](qint64 revision) {
        return write(AudioTranscriptSpeakerEditRequest{originalTranscript()->fileID, *originalSegment(),
                                                       target, revision, m_originalSegments.mid(1)});
    };
    // Capturing `this` relies on saveEdit(), which calls adopt only after finding the store alive
    // and its epoch unchanged.
    auto adopt = [this, target](const AudioTranscript &updated) -> std::optional<AudioTranscriptSegment> {
        QSet<QUuid> selectedIDs;
        selectedIDs.reserve(m_originalSegments.size());
        for (const AudioTranscriptSegment &segment : std::as_const(m_originalSegments))
            selectedIDs.insert(segment.id);
        const QUuid firstID = originalSegment()->id;
        const auto first =
            std::find_if(updated.segments.cbegin(), updated.segments.cend(),
                         [&](const AudioTranscriptSegment &segment) { return segment.id == firstID; });
        // Tested before any member is assigned, so a refused answer leaves the working copy
        // intact.
        if (!speakerReassignmentConfirmed(updated, *originalTranscript(), selectedIDs, target) ||
            first == updated.segments.cend())
            return std::nullopt;
        QList<AudioTranscriptSegment> segments;
        for (const AudioTranscriptSegment &segment : updated.segments) {
            if (selectedIDs.contains(segment.id))
                segments.append(segment);
        }
        // With segments and target both taken from the answer, changesSpeaker() turns false and no
        // unsaved change remains.
        m_originalSegments = std::move(segments);
        m_targetSpeaker = first->speaker.value_or(QString());
        return *first;
    };
    // An empty `write` must be caught here: the lambda around it makes `send` non-empty, so
    // saveEdit() could not notice.
    return saveEdit(std::move(transcript), guard, hasValidTargetName() && changesSpeaker() && write,
                    std::move(send), std::move(adopt));
}

// The base goes last because it ends with changed(), which thus follows the property's own signal.
void AudioTranscriptSpeakerEditorStore::publishChanges()
{
    if (m_published.targetSpeaker.update(targetSpeaker()))
        Q_EMIT targetSpeakerChanged();
    AudioTranscriptEditorStore::publishChanges();
}

} // namespace tavlin
