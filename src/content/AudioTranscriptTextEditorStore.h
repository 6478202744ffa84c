#pragma once

#include "core/Expected.h"

#include "content/AppModelRefreshStates.h"
#include "content/AudioStoryMutationFailure.h"
#include "content/AudioTranscript.h"
#include "content/AudioTranscriptTextEditRequest.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <expected>
#include <functional>
#include <optional>

namespace tavlin {

// The working copy behind the segment text sheet. Main thread only. `epoch` changes on reset()
// and markStale(); a save whose epoch changed while it ran drops its result.
class AudioTranscriptTextEditorStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)
    Q_PROPERTY(bool isStale READ isStale NOTIFY changed)
    // Null when absent, else the failure's integer value.
    Q_PROPERTY(QVariant failure READ failureValue NOTIFY changed)
    Q_PROPERTY(bool isTextValid READ isTextValid NOTIFY changed)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY changed)

public:
    using Write = std::function<QCoro::Task<std::expected<AudioTranscript, AudioStoryMutationFailure>>(
        AudioTranscriptTextEditRequest)>;

    explicit AudioTranscriptTextEditorStore(QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    bool isSaving() const { return m_isSaving; }
    bool isStale() const { return m_isStale; }
    std::optional<AudioStoryMutationFailure> failure() const { return m_failure; }
    QVariant failureValue() const;

    const std::optional<AudioTranscriptSegment> &originalSegment() const { return m_originalSegment; }
    const std::optional<AudioTranscript> &originalTranscript() const { return m_originalTranscript; }
    const std::optional<AudioTranscript> &observedDuringSave() const { return m_observedDuringSave; }
    QUuid epoch() const { return m_epoch; }

    bool isTextValid() const;
    // True without an open segment, else when the trimmed text differs from the stored one.
    bool hasChanges() const;
    // Only an open edit can hold unsaved changes.
    bool hasUnsavedChanges() const;

    // Always resets first, even while saving. A segment id the transcript lacks leaves the store
    // reset.
    void begin(const AudioTranscript &transcript, const QUuid &segmentID);
    void reset();
    void markStale();
    void observe(const std::optional<AudioTranscript> &transcript);

    // True only when the write's transcript confirms exactly this edit.
    QCoro::Task<bool> save(std::optional<AudioTranscript> transcript, AudioStoryRevisionGuardState guard,
                           Write write);

Q_SIGNALS:
    void changed();

private:
    void setSaving(bool saving);
    void setStale(bool stale);
    void setFailure(std::optional<AudioStoryMutationFailure> failure);

    QString m_text;
    bool m_isSaving = false;
    bool m_isStale = false;
    std::optional<AudioStoryMutationFailure> m_failure;
    std::optional<AudioTranscriptSegment> m_originalSegment;
    std::optional<AudioTranscript> m_originalTranscript;
    std::optional<AudioTranscript> m_observedDuringSave;
    QUuid m_epoch;
};

} // namespace tavlin
