#pragma once

#include "content/AudioTranscriptEditorStore.h"
#include "content/AudioTranscriptSpeakerEditRequest.h"
#include "core/PublishedValue.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>

namespace tavlin {

// The working copy behind the speaker reassignment sheet.
class AudioTranscriptSpeakerEditorStore : public AudioTranscriptEditorStore
{
    Q_OBJECT
    Q_PROPERTY(QString targetSpeaker READ targetSpeaker WRITE setTargetSpeaker NOTIFY targetSpeakerChanged)

public:
    using Write = std::function<QCoro::Task<WriteResult>(AudioTranscriptSpeakerEditRequest)>;

    explicit AudioTranscriptSpeakerEditorStore(QObject *parent = nullptr);

    const QString &targetSpeaker() const { return m_targetSpeaker; }
    void setTargetSpeaker(const QString &targetSpeaker);

    const QList<AudioTranscriptSegment> &originalSegments() const { return m_originalSegments; }

    bool hasValidTargetName() const;
    bool changesSpeaker() const;

    // Refused while saving. A selection with an id the transcript lacks leaves the store reset.
    void begin(const AudioTranscript &transcript, const QSet<QUuid> &selection);

    // True only when the write's transcript confirms exactly this reassignment.
    QCoro::Task<bool> save(std::optional<AudioTranscript> transcript, AudioStoryRevisionGuardState guard,
                           Write write);

protected:
    bool hasEdits() const override { return changesSpeaker(); }
    void clearEdit() override;

private:
    QString m_targetSpeaker;
    QList<AudioTranscriptSegment> m_originalSegments;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges() override;
    struct PublishedValues
    {
        PublishedValue<QString> targetSpeaker;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void targetSpeakerChanged();
};

} // namespace tavlin
