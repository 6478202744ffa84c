#pragma once

#include "core/Expected.h"

#include "content/AppModelRefreshStates.h"
#include "content/AudioStoryMutationFailure.h"
#include "content/AudioTranscript.h"
#include "content/AudioTranscriptSpeakerEditRequest.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <expected>
#include <functional>
#include <optional>

namespace tavlin {

// The working copy behind the speaker reassignment sheet. Main thread only. `epoch` changes on
// reset() and markStale(); a save whose epoch changed while it ran drops its result.
class AudioTranscriptSpeakerEditorStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString targetSpeaker READ targetSpeaker WRITE setTargetSpeaker NOTIFY changed)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)
    Q_PROPERTY(bool isStale READ isStale NOTIFY changed)
    // Null when absent, else the failure's integer value.
    Q_PROPERTY(QVariant failure READ failureValue NOTIFY changed)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY changed)

public:
    using Write = std::function<QCoro::Task<std::expected<AudioTranscript, AudioStoryMutationFailure>>(
        AudioTranscriptSpeakerEditRequest)>;

    explicit AudioTranscriptSpeakerEditorStore(QObject *parent = nullptr);

    const QString &targetSpeaker() const { return m_targetSpeaker; }
    void setTargetSpeaker(const QString &targetSpeaker);
    bool isSaving() const { return m_isSaving; }
    bool isStale() const { return m_isStale; }
    std::optional<AudioStoryMutationFailure> failure() const { return m_failure; }
    QVariant failureValue() const;

    const std::optional<AudioTranscriptSegment> &originalSegment() const { return m_originalSegment; }
    const QList<AudioTranscriptSegment> &originalSegments() const { return m_originalSegments; }
    const std::optional<AudioTranscript> &originalTranscript() const { return m_originalTranscript; }
    const std::optional<AudioTranscript> &observedDuringSave() const { return m_observedDuringSave; }
    QUuid epoch() const { return m_epoch; }

    bool hasValidTargetName() const;
    bool changesSpeaker() const;
    // Only an open edit can hold unsaved changes.
    bool hasUnsavedChanges() const;

    // Refused while saving. A selection with an id the transcript lacks leaves the store reset.
    void begin(const AudioTranscript &transcript, const QSet<QUuid> &selection);
    void reset();
    void markStale();
    void observe(const std::optional<AudioTranscript> &transcript);

    // True only when the write's transcript confirms exactly this reassignment.
    QCoro::Task<bool> save(std::optional<AudioTranscript> transcript, AudioStoryRevisionGuardState guard,
                           Write write);

Q_SIGNALS:
    void changed();

private:
    void setSaving(bool saving);
    void setStale(bool stale);
    void setFailure(std::optional<AudioStoryMutationFailure> failure);

    QString m_targetSpeaker;
    bool m_isSaving = false;
    bool m_isStale = false;
    std::optional<AudioStoryMutationFailure> m_failure;
    std::optional<AudioTranscriptSegment> m_originalSegment;
    QList<AudioTranscriptSegment> m_originalSegments;
    std::optional<AudioTranscript> m_originalTranscript;
    std::optional<AudioTranscript> m_observedDuringSave;
    QUuid m_epoch;
};

} // namespace tavlin
