/*
 * Holds the state of one speaker identity review: the envelope last read or saved, an editable
 * draft per speaker, the AI proposals and the last failure. Load fills the snapshot and drafts,
 * identify overwrites drafts with proposals, and save sends the flagged fields and starts over
 * from the returned envelope. Each of these operations takes a fresh m_operation token, and after
 * its suspension it touches the state only if that token is still current; this is how reset() or
 * a newer load disowns running work. Changes of state end in publishChanges(), which tells the
 * observers.
 */
#include "content/AudioSpeakerIdentityStore.h"

#include "api/RecordCoding.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace tavlin {

namespace {

// Transient failures leave the snapshot editable and go away with the next edit or discard. With
// other failures canEdit() stays false until a reset() or a new load.
bool isTransient(AudioSpeakerIdentityStore::Failure failure)
{
    return failure == AudioSpeakerIdentityStore::Failure::writeInProgress ||
           failure == AudioSpeakerIdentityStore::Failure::guardUnavailable;
}

std::optional<QUuid> speakerIDFromText(const QString &text)
{
    return coding::uuidFromText(text);
}

} // namespace

AudioSpeakerIdentityStore::AudioSpeakerIdentityStore(QObject *parent)
    : QObject(parent), m_operation(QUuid::createUuid())
{
}

// QPointer is cleared only in ~QObject, after this body, so a coroutine resumed by the cancel
// below still sees a non-null `self`. The new token is what stops it from recording a failure or
// publishing.
AudioSpeakerIdentityStore::~AudioSpeakerIdentityStore()
{
    // A read that resumes while the store goes away must find its token stale.
    m_operation = QUuid::createUuid();
    cancelRunningRead();
}

AudioSpeakerIdentityStore::Failure
AudioSpeakerIdentityStore::failureFor(const AudioSpeakerIdentityActionError &error)
{
    // The variant holds either the guard's refusal or a call's failure, so once this branch is
    // passed the std::get below cannot throw.
    if (const auto *refusal = std::get_if<AudioStoryMutationFailure>(&error.value)) {
        switch (*refusal) {
        case AudioStoryMutationFailure::guardUnavailable:
            return Failure::guardUnavailable;
        case AudioStoryMutationFailure::writeInProgress:
            return Failure::writeInProgress;
        case AudioStoryMutationFailure::authenticationRequired:
            return Failure::authentication;
        default:
            return Failure::unavailable;
        }
    }
    // Null when the call failed without an API error, for example by cancellation.
    const APIError *apiError = std::get<APICallError>(error.value).apiError();
    if (!apiError)
        return Failure::unavailable;
    switch (apiError->kind) {
    case APIError::Kind::unauthorized:
        return Failure::authentication;
    case APIError::Kind::transport:
        return Failure::connection;
    case APIError::Kind::httpStatus:
        // 409 is the one status with its own failure: it gives sourceChanged, while a 500 gives
        // unavailable.
        return apiError->statusCode == 409 ? Failure::sourceChanged : Failure::unavailable;
    default:
        return Failure::unavailable;
    }
}

// The unedited state of a speaker, used both to fill drafts and to detect edits, so the two cannot
// drift apart. Without a display name the voice label stands in: label "S1" and no name give the
// draft name "S1". The three flags stay false.
AudioSpeakerIdentityDraft AudioSpeakerIdentityStore::baselineDraft(const AudioSpeakerIdentity &speaker)
{
    AudioSpeakerIdentityDraft draft;
    draft.name = speaker.displayName.value_or(speaker.speakerIDOriginal);
    draft.role = speaker.roleCode.value_or(QString());
    draft.note = speaker.context.value_or(QString());
    return draft;
}

std::optional<AudioSpeakerIdentityDraft> AudioSpeakerIdentityStore::draft(const QUuid &speakerID) const
{
    const auto found = m_drafts.constFind(speakerID);
    if (found == m_drafts.cend())
        return std::nullopt;
    return *found;
}

QVariant AudioSpeakerIdentityStore::failureValue() const
{
    return m_failure ? QVariant(int(*m_failure)) : QVariant();
}

bool AudioSpeakerIdentityStore::canEdit() const
{
    return !m_isBusy && m_snapshot && (!m_failure || isTransient(*m_failure));
}

// Collects what a save would send, in snapshot order. Only the flag decides: a name that was
// edited but not flagged is left out, and a flagged name that was never edited is sent.
QList<AudioSpeakerIdentityChange> AudioSpeakerIdentityStore::pendingChanges() const
{
    QList<AudioSpeakerIdentityChange> changes;
    if (!m_snapshot)
        return changes;
    for (const AudioSpeakerIdentity &speaker : m_snapshot->speakers) {
        const auto found = m_drafts.constFind(speaker.id);
        if (found == m_drafts.cend())
            continue;
        const AudioSpeakerIdentityDraft &draft = *found;
        if (!draft.confirmsName && !draft.confirmsRole && !draft.savesNote)
            continue;
        AudioSpeakerIdentityChange change;
        change.id = speaker.id;
        if (draft.confirmsName)
            change.displayName = draft.name;
        if (draft.confirmsRole)
            change.roleCode = draft.role;
        if (draft.savesNote)
            change.context = draft.note;
        changes.append(std::move(change));
    }
    return changes;
}

bool AudioSpeakerIdentityStore::canSave() const
{
    if (!canEdit() || !m_snapshot)
        return false;
    const QList<AudioSpeakerIdentityChange> changes = pendingChanges();
    if (changes.isEmpty() || changes.size() > speakerIdentityLimits::maximumChanges)
        return false;
    // Compares codes exactly, so the draft must hold the code as the envelope offers it;
    // lower-casing happens later, when the body is built. A speaker's stored role that is not
    // among the options cannot be confirmed again.
    const auto isOffered = [this](const QString &role) {
        return std::ranges::any_of(m_snapshot->roleOptions, [&role](const AudioSpeakerIdentityRole &option) {
            return option.code == role;
        });
    };
    // One bad change blocks the whole save. A flagged but empty role already fails the limits, as
    // a role must not be blank.
    return std::ranges::all_of(changes, [&isOffered](const AudioSpeakerIdentityChange &change) {
        return speakerIdentityChangeIsWithinLimits(change) &&
               (!change.roleCode || isOffered(*change.roleCode));
    });
}

bool AudioSpeakerIdentityStore::hasUnsavedChanges() const
{
    if (!m_snapshot)
        return false;
    for (const AudioSpeakerIdentity &speaker : m_snapshot->speakers) {
        const auto found = m_drafts.constFind(speaker.id);
        // Compares the whole draft, flags included: ticking a flag alone counts as unsaved, and
        // typing the old text back makes the draft clean again.
        if (found == m_drafts.cend() || *found != baselineDraft(speaker))
            return true;
    }
    return false;
}

QCoro::Task<> AudioSpeakerIdentityStore::load(AudioSpeakerIdentityContext context,
                                              AudioSpeakerIdentityActions actions, std::stop_token stop)
{
    // A running save for the same file is not disturbed.
    if (m_isSaving && m_context == context)
        co_return;
    // Makes any earlier operation stale and stops a running read. The token must be copied after
    // this call, since reset() replaces it.
    reset();
    m_context = context;
    const QUuid token = m_operation;
    m_isBusy = true;
    std::stop_source readStop;
    // The copy shares its stop state with `readStop`, so cancelRunningRead() reaches the token
    // given to the action.
    m_cancelRead = readStop;
    publishChanges();

    if (!actions.read) {
        setFailure(Failure::unavailable);
        finish(token);
        co_return;
    }
    QPointer<AudioSpeakerIdentityStore> self(this);
    auto pending = actions.read(context, readStop.get_token());
    auto result = co_await std::move(pending);
    // The store may have been destroyed during the wait; no member may be touched before this
    // test.
    if (!self)
        co_return;
    if (!result) {
        // A superseded read fails too, often because it was cancelled. Its error must not show up
        // in the review that replaced it.
        if (token == m_operation)
            setFailure(failureFor(result.error()));
        finish(token);
        co_return;
    }
    // If this load is stale, finish() does nothing; if it was only stopped, finish() clears the
    // busy state and the reply is dropped.
    if (token != m_operation || stop.stop_requested() || readStop.stop_requested()) {
        finish(token);
        co_return;
    }
    // Checked here as well because the actions are supplied from outside and need not have
    // validated their reply.
    if (auto valid = result->validate(context.fileID); !valid)
        setFailure(failureFor(valid.error()));
    else
        applyEnvelope(std::move(*result));
    finish(token);
}

QCoro::Task<> AudioSpeakerIdentityStore::identify(AudioSpeakerIdentityActions actions, std::stop_token stop)
{
    // Unsaved edits rule out identify, since proposals overwrite drafts. While it runs, m_isBusy
    // makes canEdit() false, so no edit can slip in before the reply.
    if (!canEdit() || hasUnsavedChanges() || !m_context || !m_snapshot)
        co_return;
    m_failure.reset();
    m_operation = QUuid::createUuid();
    const QUuid token = m_operation;
    m_isBusy = true;
    std::stop_source readStop;
    m_cancelRead = readStop;
    publishChanges();

    const AudioSpeakerIdentityContext context = *m_context;
    const qint64 sourceRevision = m_snapshot->sourceRevision;
    if (!actions.identify) {
        setFailure(Failure::unavailable);
        finish(token);
        co_return;
    }
    QPointer<AudioSpeakerIdentityStore> self(this);
    auto pending = actions.identify(context, sourceRevision, readStop.get_token());
    auto result = co_await std::move(pending);
    if (!self)
        co_return;
    if (!result) {
        if (token == m_operation)
            setFailure(failureFor(result.error()));
        finish(token);
        co_return;
    }
    if (token != m_operation || stop.stop_requested() || readStop.stop_requested()) {
        finish(token);
        co_return;
    }
    const AudioSpeakerIdentityProposals &proposals = *result;
    // Drafts exist for exactly the snapshot's speakers. Without this test, m_drafts[proposal.id]
    // below would silently create a draft for an unknown id.
    const bool namesKnownSpeakers =
        std::ranges::all_of(proposals.proposals, [this](const AudioSpeakerIdentityProposal &proposal) {
            return m_drafts.contains(proposal.id);
        });
    if (!proposals.validate(context.fileID, sourceRevision) || !namesKnownSpeakers) {
        setFailure(Failure::unavailable);
        finish(token);
        co_return;
    }
    // Proposals fill the drafts but confirm nothing: the flags stay as they are.
    for (const AudioSpeakerIdentityProposal &proposal : proposals.proposals) {
        AudioSpeakerIdentityDraft &draft = m_drafts[proposal.id];
        // An absent field keeps the draft's text. As the flags stay false, the filled drafts count
        // as unsaved, yet canSave() is false until the user confirms something.
        if (proposal.displayName)
            draft.name = *proposal.displayName;
        if (proposal.roleCode)
            draft.role = *proposal.roleCode;
        if (proposal.context)
            draft.note = *proposal.context;
    }
    // `proposals` refers into `result`, so the move has to come after the loop.
    m_proposals = std::move(*result);
    publishChanges();
    finish(token);
}

QCoro::Task<bool> AudioSpeakerIdentityStore::save(AudioSpeakerIdentityActions::Save action)
{
    if (!canSave() || !m_context || !m_snapshot)
        co_return false;
    m_operation = QUuid::createUuid();
    const QUuid token = m_operation;
    // Taken before the wait and kept, because the reply is later checked against exactly these
    // changes. The busy flag locks the drafts meanwhile.
    const QList<AudioSpeakerIdentityChange> changes = pendingChanges();
    // Present only when the drafts build on an identify reply; a discard, a reset or a successful
    // save drops it.
    const std::optional<QString> sourceToken =
        m_proposals ? std::optional<QString>(m_proposals->sourceToken) : std::nullopt;
    const AudioSpeakerIdentityContext context = *m_context;
    const qint64 sourceRevision = m_snapshot->sourceRevision;
    m_failure.reset();
    m_isBusy = true;
    m_isSaving = true;
    publishChanges();

    const auto end = [this](std::optional<Failure> failure) {
        m_failure = failure;
        m_isBusy = false;
        m_isSaving = false;
        publishChanges();
    };
    if (!action) {
        end(Failure::unavailable);
        co_return false;
    }
    QPointer<AudioSpeakerIdentityStore> self(this);
    auto pending = action(context, sourceRevision, changes, sourceToken);
    auto result = co_await std::move(pending);
    // No end() here: whoever replaced the token has already reset the busy and saving flags, and
    // they may now belong to a newer operation.
    if (!self || token != m_operation)
        co_return false;
    if (!result) {
        end(failureFor(result.error()));
        co_return false;
    }
    if (m_context != context) {
        end(m_failure);
        co_return false;
    }
    if (!validateSpeakerIdentityChanges(*result, context.fileID, sourceRevision, changes)) {
        end(Failure::unavailable);
        co_return false;
    }
    // Publishes while m_isBusy is still set, so canEdit and canSave stay false until end() below.
    applyEnvelope(std::move(*result));
    m_proposals.reset();
    end(std::nullopt);
    co_return true;
}

void AudioSpeakerIdentityStore::discardChanges()
{
    if (m_isBusy || !m_snapshot)
        return;
    // Only a transient failure is cleared; after sourceChanged, for instance, the drafts go back
    // to the baseline but editing stays blocked.
    if (m_failure && isTransient(*m_failure))
        m_failure.reset();
    m_drafts.clear();
    for (const AudioSpeakerIdentity &speaker : m_snapshot->speakers)
        m_drafts.insert(speaker.id, baselineDraft(speaker));
    m_proposals.reset();
    publishChanges();
}

void AudioSpeakerIdentityStore::reset()
{
    // Must precede the cancel: a read that resumes inside the stop request then finds its token
    // stale and leaves the state alone.
    m_operation = QUuid::createUuid();
    cancelRunningRead();
    m_isBusy = false;
    m_isSaving = false;
    m_context.reset();
    m_snapshot.reset();
    m_proposals.reset();
    m_drafts.clear();
    m_failure.reset();
    publishChanges();
}

// The single way for edits to reach a draft, so the canEdit() test and the publishing hold for all
// setters. Unknown ids are ignored rather than added.
void AudioSpeakerIdentityStore::updateDraft(const QUuid &speakerID,
                                            const std::function<void(AudioSpeakerIdentityDraft &)> &change)
{
    if (!canEdit() || !change)
        return;
    const auto found = m_drafts.find(speakerID);
    if (found == m_drafts.end())
        return;
    clearTransientFailure();
    AudioSpeakerIdentityDraft copy = *found;
    change(copy);
    *found = std::move(copy);
    publishChanges();
}

void AudioSpeakerIdentityStore::setName(const QString &name, const QUuid &speakerID)
{
    updateDraft(speakerID, [&name](AudioSpeakerIdentityDraft &draft) { draft.name = name; });
}

void AudioSpeakerIdentityStore::toggle(DraftFlag flag, const QUuid &speakerID)
{
    updateDraft(speakerID, [flag](AudioSpeakerIdentityDraft &draft) {
        switch (flag) {
        case DraftFlag::confirmsName:
            draft.confirmsName = !draft.confirmsName;
            break;
        case DraftFlag::confirmsRole:
            draft.confirmsRole = !draft.confirmsRole;
            break;
        case DraftFlag::savesNote:
            draft.savesNote = !draft.savesNote;
            break;
        }
    });
}

void AudioSpeakerIdentityStore::setDraftName(const QString &speakerID, const QString &name)
{
    if (const auto id = speakerIDFromText(speakerID))
        setName(name, *id);
}

void AudioSpeakerIdentityStore::setDraftRole(const QString &speakerID, const QString &role)
{
    if (const auto id = speakerIDFromText(speakerID))
        updateDraft(*id, [&role](AudioSpeakerIdentityDraft &draft) { draft.role = role; });
}

void AudioSpeakerIdentityStore::setDraftNote(const QString &speakerID, const QString &note)
{
    if (const auto id = speakerIDFromText(speakerID))
        updateDraft(*id, [&note](AudioSpeakerIdentityDraft &draft) { draft.note = note; });
}

void AudioSpeakerIdentityStore::toggleDraftFlag(const QString &speakerID, int flag)
{
    // Checked before the cast, as the number comes from the caller; text that is not a UUID is
    // ignored in the same way.
    if (flag < int(DraftFlag::confirmsName) || flag > int(DraftFlag::savesNote))
        return;
    if (const auto id = speakerIDFromText(speakerID))
        toggle(DraftFlag(flag), *id);
}

// Ends a load or identify. For a stale token it does nothing, as the busy flag and cancel handle
// may belong to a newer read.
void AudioSpeakerIdentityStore::finish(const QUuid &token)
{
    if (token != m_operation)
        return;
    m_isBusy = false;
    m_cancelRead.reset();
    publishChanges();
}

void AudioSpeakerIdentityStore::applyEnvelope(AudioSpeakerIdentityEnvelope envelope)
{
    m_drafts.clear();
    // Reads the speakers before the envelope is moved into the snapshot; the other way round there
    // would be none left to make drafts from.
    for (const AudioSpeakerIdentity &speaker : envelope.speakers)
        m_drafts.insert(speaker.id, baselineDraft(speaker));
    m_snapshot = std::move(envelope);
    publishChanges();
}

void AudioSpeakerIdentityStore::setFailure(std::optional<Failure> failure)
{
    m_failure = failure;
    publishChanges();
}

void AudioSpeakerIdentityStore::clearTransientFailure()
{
    if (m_failure && isTransient(*m_failure))
        m_failure.reset();
}

void AudioSpeakerIdentityStore::cancelRunningRead()
{
    // Dropped before the request: a read that resumes inside it sees no handle to cancel.
    if (auto source = std::exchange(m_cancelRead, std::nullopt))
        source->request_stop();
}

// Emits a property's signal only when update() reports a change, but changed() on each call.
// Directly connected slots run inside this function, so callers should bring the members into a
// consistent state first.
void AudioSpeakerIdentityStore::publishChanges()
{
    if (m_published.isBusy.update(isBusy()))
        Q_EMIT isBusyChanged();
    if (m_published.isSaving.update(isSaving()))
        Q_EMIT isSavingChanged();
    if (m_published.canEdit.update(canEdit()))
        Q_EMIT canEditChanged();
    if (m_published.canSave.update(canSave()))
        Q_EMIT canSaveChanged();
    if (m_published.hasUnsavedChanges.update(hasUnsavedChanges()))
        Q_EMIT hasUnsavedChangesChanged();
    if (m_published.hasSnapshot.update(hasSnapshot()))
        Q_EMIT hasSnapshotChanged();
    if (m_published.hasProposals.update(hasProposals()))
        Q_EMIT hasProposalsChanged();
    if (m_published.failure.update(failureValue()))
        Q_EMIT failureChanged();
    Q_EMIT changed();
}

} // namespace tavlin
