#pragma once

#include "core/Expected.h"

#include "content/AudioSpeakerIdentity.h"
#include "core/PublishedValue.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <functional>
#include <optional>
#include <stop_token>

namespace tavlin {

// The state behind the speaker identity sheet: the identities of one file, one editable draft per
// speaker, the held AI proposals, and one save of the fields the editor ticked. It knows neither
// the API nor the model; the sheet hands it the actions. Main thread only.
//
// Every load, identify and save takes a fresh operation token; a result is applied only while its
// token is still the current one, so reset() (and a load of another file) makes every running
// operation stale. Read and identify run in a task of their own that reset() cancels; a save runs
// in the caller's task and is only ever superseded. Every change of a published value emits
// changed().
class AudioSpeakerIdentityStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY canEditChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY hasUnsavedChangesChanged)
    Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY hasSnapshotChanged)
    Q_PROPERTY(bool hasProposals READ hasProposals NOTIFY hasProposalsChanged)
    // Null when absent, else the Failure's integer value.
    Q_PROPERTY(QVariant failure READ failureValue NOTIFY failureChanged)

public:
    // Why the last operation failed. writeInProgress and guardUnavailable are transient: editing
    // stays possible and the next edit or a discard clears them. The others block editing until
    // the next load.
    enum class Failure {
        sourceChanged,    // 409: the identities changed on the service, or the revision guard conflicted
        authentication,   // unauthorized, or the guard demands a new sign-in
        connection,       // transport
        unavailable,      // everything else, including a reply that fails the checks
        writeInProgress,  // another story write holds the revision guard
        guardUnavailable, // the revision guard does not allow writes now
    };
    Q_ENUM(Failure)

    enum class DraftFlag { confirmsName, confirmsRole, savesNote };
    Q_ENUM(DraftFlag)

    explicit AudioSpeakerIdentityStore(QObject *parent = nullptr);
    ~AudioSpeakerIdentityStore() override;

    static Failure failureFor(const AudioSpeakerIdentityActionError &error);
    // Name (or the voice label), role and note as stored; nothing ticked.
    static AudioSpeakerIdentityDraft baselineDraft(const AudioSpeakerIdentity &speaker);

    const std::optional<AudioSpeakerIdentityContext> &context() const { return m_context; }
    const std::optional<AudioSpeakerIdentityEnvelope> &snapshot() const { return m_snapshot; }
    const std::optional<AudioSpeakerIdentityProposals> &proposals() const { return m_proposals; }
    const QHash<QUuid, AudioSpeakerIdentityDraft> &drafts() const { return m_drafts; }
    std::optional<AudioSpeakerIdentityDraft> draft(const QUuid &speakerID) const;
    bool isBusy() const { return m_isBusy; }
    bool isSaving() const { return m_isSaving; }
    std::optional<Failure> failure() const { return m_failure; }
    QVariant failureValue() const;
    bool hasSnapshot() const { return m_snapshot.has_value(); }
    bool hasProposals() const { return m_proposals.has_value(); }

    // Derived, recomputed on every read.
    bool canEdit() const;
    // What a save would send: one change per speaker (in snapshot order) whose name is ticked,
    // or whose role or note is ticked; values as typed.
    QList<AudioSpeakerIdentityChange> pendingChanges() const;
    bool canSave() const;
    bool hasUnsavedChanges() const;

    // Never fail to the caller: every error ends in failure(). `stop` is the caller's task; once
    // it is cancelled a late result is dropped.
    QCoro::Task<> load(AudioSpeakerIdentityContext context, AudioSpeakerIdentityActions actions,
                       std::stop_token stop = {});
    QCoro::Task<> identify(AudioSpeakerIdentityActions actions, std::stop_token stop = {});
    // True only when the changes were saved and the returned identities applied.
    QCoro::Task<bool> save(AudioSpeakerIdentityActions::Save action);

    Q_INVOKABLE void discardChanges();
    Q_INVOKABLE void reset();

    // The edits act only while canEdit() holds and the speaker has a draft; each clears a
    // transient failure first.
    void updateDraft(const QUuid &speakerID, const std::function<void(AudioSpeakerIdentityDraft &)> &change);
    void setName(const QString &name, const QUuid &speakerID);
    void toggle(DraftFlag flag, const QUuid &speakerID);

    // The same edits for views that hold speaker ids as text.
    Q_INVOKABLE void setDraftName(const QString &speakerID, const QString &name);
    Q_INVOKABLE void setDraftRole(const QString &speakerID, const QString &role);
    Q_INVOKABLE void setDraftNote(const QString &speakerID, const QString &note);
    Q_INVOKABLE void toggleDraftFlag(const QString &speakerID, int flag);

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> isBusy;
        PublishedValue<bool> isSaving;
        PublishedValue<bool> canEdit;
        PublishedValue<bool> canSave;
        PublishedValue<bool> hasUnsavedChanges;
        PublishedValue<bool> hasSnapshot;
        PublishedValue<bool> hasProposals;
        PublishedValue<QVariant> failure;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void isBusyChanged();
    void isSavingChanged();
    void canEditChanged();
    void canSaveChanged();
    void hasUnsavedChangesChanged();
    void hasSnapshotChanged();
    void hasProposalsChanged();
    void failureChanged();

private:
    void finish(const QUuid &token);
    void applyEnvelope(AudioSpeakerIdentityEnvelope envelope);
    void setFailure(std::optional<Failure> failure);
    void clearTransientFailure();
    void cancelRunningRead();

    std::optional<AudioSpeakerIdentityContext> m_context;
    std::optional<AudioSpeakerIdentityEnvelope> m_snapshot;
    std::optional<AudioSpeakerIdentityProposals> m_proposals;
    QHash<QUuid, AudioSpeakerIdentityDraft> m_drafts;
    bool m_isBusy = false;
    bool m_isSaving = false;
    std::optional<Failure> m_failure;
    QUuid m_operation;
    std::optional<std::stop_source> m_cancelRead; // set only while a read or identify runs
};

} // namespace tavlin
