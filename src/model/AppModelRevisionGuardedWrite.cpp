// One cloud write of story material under the revision guard, and one read of content bound to
// the material revision.
#include "model/AppModelFlowStates.h"

#include "api/LostWriteReply.h"

#include <QPointer>

#include <limits>

namespace tavlin {

namespace {

// The revision after `revision`; the largest revision has none and stays where it is.
qint64 nextRevision(qint64 revision)
{
    // At the maximum, adding one would overflow a signed integer, which is undefined behaviour.
    return revision < std::numeric_limits<qint64>::max() ? revision + 1 : revision;
}

} // namespace

// Sends one write against the stored revision while holding the write token. Success needs a reply
// that fits that revision; a refused, lost or unexpected reply leads to a reload of the stories,
// and most other failures withdraw the guard.
QCoro::Task<std::expected<void, AudioStoryMutationFailure>>
AppModel::runRevisionGuardedWrite(QUuid fileID, std::optional<qint64> expectedRevision,
                                  bool allowsMissingRevision, ErasedRevisionGuardedWrite write,
                                  std::stop_token stop)
{
    using Failure = AudioStoryMutationFailure;
    using Result = std::expected<void, Failure>;

    // Admission and start happen in one step, so a second run finds the token taken.
    if (m_content.storyMutationOwner)
        co_return Result(std::unexpect, Failure::writeInProgress);
    const std::optional<QUuid> selected = m_projects.selectedProjectID;
    // A copy, because the stored evidence may be replaced or cleared while this run is suspended.
    const std::optional<AudioStoryRevisionEvidence> evidence = m_refresh.storyRevisionEvidence;
    if (!selected || !evidence || evidence->projectID != *selected)
        co_return Result(std::unexpect, Failure::guardUnavailable);
    const QUuid projectID = *selected;
    const qint64 revision = evidence->revision;
    // A caller that names a revision must name the stored one: with evidence at 7, an expected 6
    // is refused. The guard must also be open at that same revision, as stored evidence alone
    // isn't enough.
    if ((expectedRevision && *expectedRevision != revision) ||
        m_refresh.storyRevisionGuardState != AudioStoryRevisionGuardState::available(projectID, revision))
        co_return Result(std::unexpect, Failure::guardUnavailable);
    const std::optional<AudioStoryMutationMaterialOwner> found =
        currentStoryMutationMaterialOwner(projectID, fileID, revision);
    if (!found)
        co_return Result(std::unexpect, Failure::guardUnavailable);
    const AudioStoryMutationMaterialOwner materialOwner = *found;

    // The token is held from here on, so every later exit has to go through end, directly or by
    // way of recover, or further writes would keep being refused.
    const StoryMutationOwnership taken = takeStoryMutationOwner(revision, materialOwner);
    const QUuid owner = taken.owner;
    const Generation sessionGeneration = taken.sessionGeneration;
    const Generation epoch = taken.materialEpoch;

    QPointer<AppModel> self(this);
    // Tests the existence of the model first, since the call after it needs a living object.
    const auto isCurrent = [&] {
        return self &&
               isStoryMutationMaterialOwnerCurrent(owner, projectID, sessionGeneration, epoch, materialOwner);
    };
    // Adds the caller's stop request. The withdrawal of the guard uses isCurrent alone, so it
    // doesn't depend on that request.
    const auto isLive = [&] { return !stop.stop_requested() && isCurrent(); };
    const auto end = [&](std::optional<Failure> failure) -> Result {
        if (self)
            releaseStoryMutationOwner(owner);
        return failure ? Result(std::unexpect, *failure) : Result();
    };
    // An overtaken run must not erase evidence that now belongs to other material, so this does
    // nothing once the run is no longer current.
    const auto makeUnavailable = [&] {
        if (!isCurrent())
            return;
        m_refresh.storyRevisionEvidence.reset();
        publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::unavailable(projectID));
    };
    // After a refused or unconfirmed write the story state is read again while the token is held.
    QString sessionToken;
    // Never reports success. A reload that worked still ends as a conflict, so the caller has to
    // look at the story again; only missing authentication is told apart.
    const auto recover = [&](qint64 recoveryRevision) -> QCoro::Task<Result> {
        const std::optional<QUuid> storyID = selectedStoryID();
        const AudioStoryReloadOutcome outcome = co_await reloadStoriesAfterConflict(
            projectID, fileID, storyID, sessionToken, owner, sessionGeneration, epoch, materialOwner,
            recoveryRevision, true, stop);
        co_return end(outcome == AudioStoryReloadOutcome::authenticationRequired
                          ? Failure::authenticationRequired
                          : Failure::conflict);
    };

    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    const TokenStoreResult<std::optional<QString>> stored = co_await tokenStore->read();
    if (!isLive())
        co_return end(Failure::cancelled);
    // The write hasn't been sent at this point, yet the guard is still withdrawn until new
    // evidence is recorded.
    if (!stored) {
        makeUnavailable();
        co_return end(Failure::connectionUnavailable);
    }
    // Nothing was sent, so the revision still stands. It is recorded by force because this run
    // itself holds the token that would otherwise block publishing the guard.
    if (!stored->has_value() || (*stored)->isEmpty()) {
        recordMaterialRevisionEvidence(projectID, revision, true);
        co_return end(Failure::authenticationRequired);
    }
    sessionToken = **stored;

    QCoro::Task<APICallOutcome<MaterialRevisionEvidence>> sent =
        write(projectID, revision, sessionToken, stop);
    const APICallOutcome<MaterialRevisionEvidence> written = co_await std::move(sent);
    if (!written) {
        const APICallError &error = written.error();
        // Checked before the error is examined, so a late failure neither starts a reload nor
        // clears a session.
        if (!isLive())
            co_return end(Failure::cancelled);
        // The service names its current revision in the conflict, and the reload is run with that
        // one instead of the revision sent.
        if (const auto *conflict = error.get<MaterialRevisionConflict>())
            co_return co_await recover(conflict->currentRevision);
        // A cancelled call doesn't tell whether the service applied the write, so the stored
        // revision can't be relied on any longer.
        if (error.isCancelled()) {
            makeUnavailable();
            co_return end(Failure::cancelled);
        }
        // The session generation taken at the start goes along, so the clear is tied to the
        // session that sent this write.
        if (const APIError *api = error.apiError(); api && *api == APIError::unauthorized) {
            co_await scheduleUnauthorizedSessionClear(sessionGeneration, false);
            co_return end(Failure::authenticationRequired);
        }
        if (isLostWriteReply(error)) {
            // The service may have applied the write: the story state is read again so the guard
            // stands on the service's revision. One that moved on shows what was applied, as a
            // change to read; an unmoved one leaves the write to send again.
            const AudioStoryReloadOutcome outcome = co_await reloadStoriesAfterConflict(
                projectID, fileID, selectedStoryID(), sessionToken, owner, sessionGeneration, epoch,
                materialOwner, revision, false, stop);
            // Looked up after the reload, which may have stored newer evidence.
            const auto &known = m_refresh.storyRevisionEvidence;
            switch (outcome) {
            case AudioStoryReloadOutcome::reloaded:
                // For a write sent at 7, evidence of 8 after the reload means the material moved
                // on and ends as a conflict. Evidence still at 7 reports the failure of the call
                // itself.
                if (known && known->projectID == projectID && known->revision > revision)
                    co_return end(Failure::conflict);
                co_return end(*error.apiError() == APIError::transport ? Failure::connectionUnavailable
                                                                       : Failure::invalidServerState);
            case AudioStoryReloadOutcome::authenticationRequired:
                co_return end(Failure::authenticationRequired);
            // Leaves the switch for the shared ending below, which withdraws the guard because the
            // revision couldn't be confirmed.
            case AudioStoryReloadOutcome::unavailable:
                break;
            case AudioStoryReloadOutcome::cancelled:
                co_return end(Failure::cancelled);
            }
        }
        makeUnavailable();
        co_return end(Failure::connectionUnavailable);
    }
    if (!isLive())
        co_return end(Failure::cancelled);

    std::optional<qint64> accepted;
    const MaterialRevisionEvidence &reply = *written;
    // Only the direct successor counts: for a write at 7, a reply of 8 is accepted, while 7 or 9
    // is not. The comparison with the maximum comes first so that the addition can't overflow. A
    // reply without a revision is accepted as 7 if the caller allows it.
    if (reply.kind == MaterialRevisionEvidence::Kind::value &&
        revision < std::numeric_limits<qint64>::max() && reply.revision == revision + 1)
        accepted = reply.revision;
    else if (reply.kind == MaterialRevisionEvidence::Kind::missing && allowsMissingRevision)
        accepted = revision;
    // A reading during the write may have stored a newer revision than the reply's.
    const qint64 baseline =
        m_refresh.storyRevisionEvidence ? m_refresh.storyRevisionEvidence->revision : revision;
    // An accepted 8 is taken while the stored revision is 8 or lower. If 9 was stored meanwhile,
    // the reply is outdated and the stories are read again.
    if (accepted && *accepted >= baseline) {
        recordMaterialRevisionEvidence(projectID, *accepted, true);
        co_return end(std::nullopt);
    }
    // Also covers replies that carry no acceptable revision. The reload is given the revision the
    // write should have produced, 8 for a write at 7.
    co_return co_await recover(nextRevision(revision));
}

// Reads content for the revision known at the start without taking the write token, so it neither
// blocks a write nor is refused by one. An answer counts only if project, session, epoch, story
// and material still match when it arrives.
QCoro::Task<std::expected<void, RevisionGuardedReadError>>
AppModel::runRevisionGuardedRead(QUuid fileID, std::optional<QUuid> expectedStoryID,
                                 ErasedRevisionGuardedRead operation, std::stop_token stop)
{
    using Result = std::expected<void, RevisionGuardedReadError>;
    const std::optional<QUuid> selected = m_projects.selectedProjectID;
    if (!selected)
        co_return Result(std::unexpect, AudioStoryMutationFailure::guardUnavailable);
    const QUuid projectID = *selected;
    // The story evidence takes precedence; the committed materials supply the revision only when
    // there is no evidence for this project.
    std::optional<qint64> revision;
    if (const auto &evidence = m_refresh.storyRevisionEvidence; evidence && evidence->projectID == projectID)
        revision = evidence->revision;
    else if (const auto &materials = m_materials.committed.revision;
             materials && materials->projectID == projectID)
        revision = materials->revision;
    if (!revision)
        co_return Result(std::unexpect, AudioStoryMutationFailure::guardUnavailable);
    const qint64 readRevision = *revision;
    const std::optional<AudioStoryMutationMaterialOwner> materialOwner =
        currentStoryMutationMaterialOwner(projectID, fileID, readRevision);
    // A named story has to be the selected one. Without a named story, the selection isn't checked
    // here or later.
    if (!materialOwner || (expectedStoryID && selectedStoryID() != expectedStoryID))
        co_return Result(std::unexpect, AudioStoryMutationFailure::guardUnavailable);
    const Generation sessionGeneration = m_session.generation;
    const Generation epoch = m_refresh.storyMaterialEpoch;

    QPointer<AppModel> self(this);
    const auto isCurrent = [&] {
        if (!self || m_projects.selectedProjectID != projectID || m_session.generation != sessionGeneration ||
            m_refresh.storyMaterialEpoch != epoch)
            return false;
        if (expectedStoryID && selectedStoryID() != expectedStoryID)
            return false;
        // The evidence may have advanced during the read, so the owner is built from the current
        // revision; if the evidence was cleared, the read's own revision stands in.
        const auto &evidence = m_refresh.storyRevisionEvidence;
        return currentStoryMutationMaterialOwner(
                   projectID, fileID, evidence ? evidence->revision : readRevision) == materialOwner;
    };
    const APICallError cancellation{Cancelled{}};
    // Every failure after the start: a late one is a cancellation, an unauthorized one clears the
    // session of the read once.
    const auto fail = [&](RevisionGuardedReadError error) -> QCoro::Task<Result> {
        // Comes before the unauthorized check, so a reply to an earlier session can't clear the
        // one that followed it.
        if (!isCurrent())
            co_return Result(std::unexpect, cancellation);
        // Points into the error, which is why the error is moved out only at the end.
        const APICallError *call = error.callError();
        if (const APIError *api = call ? call->apiError() : nullptr; api && *api == APIError::unauthorized)
            co_await scheduleUnauthorizedSessionClear(sessionGeneration, false);
        co_return Result(std::unexpect, std::move(error));
    };

    // The failure, when there is one, is named before it is awaited on.
    std::optional<RevisionGuardedReadError> failure;
    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    const TokenStoreResult<std::optional<QString>> stored = co_await tokenStore->read();
    // The order decides what is reported: a store error comes first, then a lost context, then a
    // missing token, and a stop request last. No operation is started if any of them applies.
    if (!stored)
        failure.emplace(stored.error());
    else if (!isCurrent())
        failure.emplace(cancellation);
    else if (!stored->has_value() || (*stored)->isEmpty())
        failure.emplace(AudioStoryMutationFailure::authenticationRequired);
    else if (stop.stop_requested())
        failure.emplace(cancellation);
    if (failure)
        co_return co_await fail(std::move(*failure));

    QCoro::Task<APICallOutcome<void>> read = operation(projectID, **stored, stop);
    const APICallOutcome<void> answered = co_await std::move(read);
    // A call that failed keeps its own error even after a stop request, as long as the context is
    // current. A successful answer is discarded if a stop was requested or the context changed.
    if (!answered)
        failure.emplace(answered.error());
    else if (stop.stop_requested() || !isCurrent())
        failure.emplace(cancellation);
    if (failure)
        co_return co_await fail(std::move(*failure));
    // The only successful exit, reached after the operation has answered; the typed form relies on
    // this when it takes its value.
    co_return Result();
}

} // namespace tavlin
