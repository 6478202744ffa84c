#pragma once

#include "core/Expected.h"

#include "content/AppModelRefreshStates.h"
#include "content/AudioStoryMutationFailure.h"
#include "content/AudioTranscript.h"
#include "core/PublishedValue.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUuid>
#include <QVariant>

#include <expected>
#include <functional>
#include <optional>

namespace tavlin {

// The working copy behind one of the transcript's editor sheets: the transcript and segment the
// edit began from, whether it is saving or stale, the last failure, and the save that checks the
// service's answer against the edit. Main thread only. `epoch` changes on reset() and
// markStale(); a save whose epoch changed while it ran drops its result.
class AudioTranscriptEditorStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool isStale READ isStale NOTIFY isStaleChanged)
    // Null when absent, else the failure's integer value.
    Q_PROPERTY(QVariant failure READ failureValue NOTIFY failureChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY hasUnsavedChangesChanged)

public:
    using WriteResult = std::expected<AudioTranscript, AudioStoryMutationFailure>;

    bool isSaving() const { return m_isSaving; }
    bool isStale() const { return m_isStale; }
    std::optional<AudioStoryMutationFailure> failure() const { return m_failure; }
    QVariant failureValue() const;

    const std::optional<AudioTranscriptSegment> &originalSegment() const { return m_originalSegment; }
    const std::optional<AudioTranscript> &originalTranscript() const { return m_originalTranscript; }
    const std::optional<AudioTranscript> &observedDuringSave() const { return m_observedDuringSave; }
    QUuid epoch() const { return m_epoch; }

    // Only an open edit can hold unsaved changes.
    bool hasUnsavedChanges() const { return m_originalSegment && hasEdits(); }

    void reset();
    void markStale();
    void observe(const std::optional<AudioTranscript> &transcript);

protected:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed(); a subclass publishes its own properties first.
    virtual void publishChanges();

private:
    struct PublishedValues
    {
        PublishedValue<bool> isSaving;
        PublishedValue<bool> isStale;
        PublishedValue<QVariant> failure;
        PublishedValue<bool> hasUnsavedChanges;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void isSavingChanged();
    void isStaleChanged();
    void failureChanged();
    void hasUnsavedChangesChanged();

protected:
    explicit AudioTranscriptEditorStore(QObject *parent);

    // Whether the working copy differs from what it began from.
    virtual bool hasEdits() const = 0;
    // Clears the working copy; reset() tells the observers.
    virtual void clearEdit() = 0;

    void open(const AudioTranscript &transcript, const AudioTranscriptSegment &segment);

    // Sends the edit unless a save runs, the transcript on screen is another than the edit began
    // from, the edit cannot be sent or the guard holds no revision. `adopt` checks the service's
    // transcript against the edit and takes it on, answering the segment the edit now stands on;
    // none leaves the edit stale. True only when the answer was adopted.
    QCoro::Task<bool>
    saveEdit(std::optional<AudioTranscript> transcript, AudioStoryRevisionGuardState guard, bool canSend,
             std::function<QCoro::Task<WriteResult>(qint64 revision)> send,
             std::function<std::optional<AudioTranscriptSegment>(const AudioTranscript &updated)> adopt);

private:
    bool m_isSaving = false;
    bool m_isStale = false;
    std::optional<AudioStoryMutationFailure> m_failure;
    std::optional<AudioTranscriptSegment> m_originalSegment;
    std::optional<AudioTranscript> m_originalTranscript;
    std::optional<AudioTranscript> m_observedDuringSave;
    QUuid m_epoch;
};

} // namespace tavlin
