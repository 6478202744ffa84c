#pragma once

#include "content/AudioSpeakerIdentity.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tavlin {

// Who the speaker labels of one transcribed file stand for, read from the file's speaker
// identities: the one rule by which every view names a speaker and keys her colour. A record may
// carry a voice by the label the transcription gave it ("SPEAKER_00") or, once the editor named
// her, by that name, which the service writes into the transcript and into what it makes from it
// afterwards; a version or plan made before the naming keeps the old label. Both lead to the same
// voice. Labels compare trimmed and by canonical equivalence, as they do in transcripts.
class AudioSpeakerNames
{
public:
    AudioSpeakerNames() = default;
    explicit AudioSpeakerNames(const AudioSpeakerIdentityEnvelope &envelope);

    // The file whose identities these are; null for no identities at all.
    QUuid fileID() const { return m_fileID; }
    bool isEmpty() const { return m_voices.isEmpty(); }

    // The name the editor gave the voice the label stands for, else the label as given.
    QString name(const QString &label) const;
    std::optional<QString> name(const std::optional<QString> &label) const;
    // The transcription's own label of that voice, else the label as given: what a speaker's colour
    // is keyed by, so that naming her keeps it.
    QString voice(const QString &label) const;

    friend bool operator==(const AudioSpeakerNames &, const AudioSpeakerNames &) = default;

private:
    struct Voice
    {
        QString label; // the transcription's, as the service sent it
        QString name;  // trimmed; empty while the voice has none

        friend bool operator==(const Voice &, const Voice &) = default;
    };

    const Voice *find(const QString &label) const;

    QUuid m_fileID;
    QList<Voice> m_voices;
    QHash<QString, qsizetype> m_byLabel; // by the trimmed NFC label
    QHash<QString, qsizetype> m_byName;  // by the trimmed NFC name, the first voice of a name
};

} // namespace tavlin
