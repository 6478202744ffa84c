/*
 * Indexes the voices of one identity envelope at construction and answers every query through
 * find(), which tries labels before names. Both hashes hold positions in one voice list, so a
 * label and a name can lead to the same entry. Input that matches no voice comes back unchanged.
 */
#include "content/AudioSpeakerNames.h"

#include "content/AudioTranscriptSpeakerLabel.h"

namespace tavlin {

namespace {

// Indexing and lookup must share this key: a composed and a decomposed "é" then give the same one.
QString speakerKey(const QString &label)
{
    return trimmedSpeakerLabel(label).normalized(QString::NormalizationForm_C);
}

} // namespace

AudioSpeakerNames::AudioSpeakerNames(const AudioSpeakerIdentityEnvelope &envelope) : m_fileID(envelope.fileID)
{
    m_voices.reserve(envelope.speakers.size());
    for (const AudioSpeakerIdentity &speaker : envelope.speakers) {
        const QString label = speakerKey(speaker.speakerIDOriginal);
        // A blank label is dropped, and the first record of a repeated label wins.
        if (label.isEmpty() || m_byLabel.contains(label))
            continue;
        const QString name = trimmedSpeakerLabel(speaker.displayName.value_or(QString()));
        m_byLabel.insert(label, m_voices.size());
        m_voices.append({speaker.speakerIDOriginal, name});
    }
    // A name is looked up only after every voice's own label, so that a name written like another
    // voice's label never takes that voice over.
    for (qsizetype i = 0; i < m_voices.size(); ++i) {
        const QString name = speakerKey(m_voices[i].name);
        if (!name.isEmpty() && !m_byName.contains(name))
            m_byName.insert(name, i);
    }
}

const AudioSpeakerNames::Voice *AudioSpeakerNames::find(const QString &label) const
{
    if (m_voices.isEmpty())
        return nullptr;
    const QString key = speakerKey(label);
    if (const auto byLabel = m_byLabel.constFind(key); byLabel != m_byLabel.cend())
        return &m_voices[*byLabel];
    // With SPEAKER_00 named "Anna" as the first voice, "Anna" misses the labels and finds index 0
    // here.
    if (const auto byName = m_byName.constFind(key); byName != m_byName.cend())
        return &m_voices[*byName];
    return nullptr;
}

QString AudioSpeakerNames::name(const QString &label) const
{
    const Voice *voice = find(label);
    // An unnamed voice falls back to the argument exactly as passed, not to its trimmed form.
    return voice && !voice->name.isEmpty() ? voice->name : label;
}

std::optional<QString> AudioSpeakerNames::name(const std::optional<QString> &label) const
{
    if (!label)
        return std::nullopt;
    return name(*label);
}

QString AudioSpeakerNames::voice(const QString &label) const
{
    const Voice *voice = find(label);
    return voice ? voice->label : label;
}

} // namespace tavlin
