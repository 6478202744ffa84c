// The speaker identity review's three calls: reads of the file's identities and of proposed names
// under the revision-guarded read, and the save as a transcript edit with a write of its own.
#include "model/AppModelFlowStates.h"

#include "api/operations/SpeakerIdentityOperations.h"
#include "content/AudioSpeakerIdentityAPIActions.h"
#include "model/AppModelRevisionGuardedOperations.h"

#include <QPointer>

namespace tavlin {

namespace {

using Failure = AudioStoryMutationFailure;
using Envelope = AudioSpeakerIdentityEnvelope;
using Proposals = AudioSpeakerIdentityProposals;
using ActionError = AudioSpeakerIdentityActionError;
template<class T> using ActionResult = AudioSpeakerIdentityActionResult<T>;

// The answer for a review whose model is gone or whose context is no longer the one on screen, and
// for an edit that ended without a more telling reason.
ActionError actionCancelled()
{
    return ActionError(Cancelled{});
}

// std::unexpect builds the error in place, so a failed result needs no T at all.
template<class T> ActionResult<T> failedWith(ActionError error)
{
    return ActionResult<T>(std::unexpect, std::move(error));
}

// The guarded read's refusals and the service's failures reach the review unchanged; a token store
// that cannot be read leaves the review without a connection to use.
ActionError actionError(const RevisionGuardedReadError &error)
{
    // The two kinds are asked for in turn; an error that holds neither falls through to the token
    // store's case at the end.
    if (const Failure *failure = error.failure())
        return *failure;
    if (const APICallError *call = error.callError())
        return *call;
    return Failure::connectionUnavailable;
}

// The speaker identity calls fail only with the service's errors.
APICallError callError(const ActionError &error)
{
    if (const auto *call = std::get_if<APICallError>(&error.value))
        return *call;
    return APIError::invalidResponse;
}

// The token is the one handed to the guarded operation, held by value in the lambda. The whole
// call therefore uses that token and does not read the token store again.
AudioSpeakerIdentityActions callsWithToken(std::shared_ptr<AudioSpeakerIdentityAPI> api, QString token)
{
    return makeAudioSpeakerIdentityAPIActions(std::move(api), [token] { return token; });
}

// Runs the read in the form the guarded read expects, with the action's result turned back into an
// API outcome. An empty token gives a validation error before a call is made.
QCoro::Task<APICallOutcome<Envelope>> readEnvelope(std::shared_ptr<AudioSpeakerIdentityAPI> api,
                                                   AudioSpeakerIdentityContext context, QString token,
                                                   std::stop_token stop)
{
    if (token.isEmpty())
        co_return APICallOutcome<Envelope>(std::unexpect, APIError::validation);
    // `calls` stays in the coroutine's frame until the answer is in, so the actions and the token
    // lambda handed to them last through the call.
    const AudioSpeakerIdentityActions calls = callsWithToken(std::move(api), std::move(token));
    QCoro::Task<ActionResult<Envelope>> read = calls.read(context, stop);
    ActionResult<Envelope> answered = co_await std::move(read);
    if (!answered)
        co_return APICallOutcome<Envelope>(std::unexpect, callError(answered.error()));
    co_return std::move(*answered);
}

// Works like readEnvelope, but also hands the service the source revision the proposals are asked
// for.
QCoro::Task<APICallOutcome<Proposals>> identifyProposals(std::shared_ptr<AudioSpeakerIdentityAPI> api,
                                                         AudioSpeakerIdentityContext context,
                                                         qint64 sourceRevision, QString token,
                                                         std::stop_token stop)
{
    if (token.isEmpty())
        co_return APICallOutcome<Proposals>(std::unexpect, APIError::validation);
    const AudioSpeakerIdentityActions calls = callsWithToken(std::move(api), std::move(token));
    QCoro::Task<ActionResult<Proposals>> identify = calls.identify(context, sourceRevision, stop);
    ActionResult<Proposals> answered = co_await std::move(identify);
    if (!answered)
        co_return APICallOutcome<Proposals>(std::unexpect, callError(answered.error()));
    co_return std::move(*answered);
}

// The save's write: the validated envelope goes to `saved`, the reason it was not sent or not
// confirmed to `refused`, so that the review learns more than the guarded write reports.
QCoro::Task<APICallOutcome<void>>
saveEnvelope(std::shared_ptr<AudioSpeakerIdentityAPI> api, AudioSpeakerIdentityContext context, QString token,
             qint64 sourceRevision, QList<AudioSpeakerIdentityChange> changes,
             std::optional<QString> sourceToken, std::shared_ptr<std::optional<Envelope>> saved,
             std::shared_ptr<std::optional<APICallError>> refused)
{
    // Whichever way a finished call went, one of `saved` and `refused` is filled and the returned
    // outcome agrees with it: success with an envelope in `saved`, failure with the same error in
    // `refused`.
    std::optional<APICallError> failure;
    if (token.isEmpty()) {
        failure = APIError::validation;
    } else {
        const AudioSpeakerIdentityActions calls = callsWithToken(std::move(api), std::move(token));
        // The changes and the source token are this coroutine's own copies, so moving them on
        // takes nothing from the closure that started the write.
        QCoro::Task<ActionResult<Envelope>> save =
            calls.save(context, sourceRevision, std::move(changes), std::move(sourceToken));
        ActionResult<Envelope> answered = co_await std::move(save);
        if (answered)
            saved->emplace(std::move(*answered));
        else
            failure = callError(answered.error());
    }
    if (!failure)
        co_return APICallOutcome<void>();
    *refused = failure;
    co_return APICallOutcome<void>(std::unexpect, *failure);
}

// Turns a null pointer into a cancelled result. The model is used before the suspension and not
// after it, so this coroutine needs no second check.
QCoro::Task<ActionResult<Envelope>> readThrough(QPointer<AppModel> model, AudioSpeakerIdentityContext context,
                                                std::stop_token stop)
{
    if (!model)
        co_return failedWith<Envelope>(actionCancelled());
    QCoro::Task<ActionResult<Envelope>> read = model->readSpeakerIdentities(context, stop);
    co_return co_await std::move(read);
}

QCoro::Task<ActionResult<Proposals>> identifyThrough(QPointer<AppModel> model,
                                                     AudioSpeakerIdentityContext context,
                                                     qint64 sourceRevision, std::stop_token stop)
{
    if (!model)
        co_return failedWith<Proposals>(actionCancelled());
    QCoro::Task<ActionResult<Proposals>> identify = model->identifySpeakers(context, sourceRevision, stop);
    co_return co_await std::move(identify);
}

// No stop token is taken, so the review has no means here to stop a save it has handed to the
// model.
QCoro::Task<ActionResult<Envelope>> saveThrough(QPointer<AppModel> model, AudioSpeakerIdentityContext context,
                                                qint64 sourceRevision,
                                                QList<AudioSpeakerIdentityChange> changes,
                                                std::optional<QString> sourceToken)
{
    if (!model)
        co_return failedWith<Envelope>(actionCancelled());
    QCoro::Task<ActionResult<Envelope>> save =
        model->saveSpeakerIdentities(context, sourceRevision, std::move(changes), std::move(sourceToken));
    co_return co_await std::move(save);
}

} // namespace

// Wraps the service's read in the revision-guarded read, which supplies the project and the token,
// and translates its errors back for the review. The model's members are used before the wait and
// not after it, so the model is not tested again once the answer is in.
QCoro::Task<ActionResult<Envelope>> AppModel::readSpeakerIdentities(AudioSpeakerIdentityContext context,
                                                                    std::stop_token stop)
{
    const std::shared_ptr<AudioSpeakerIdentityAPI> api = m_storyGuard.speakerIdentityAPI;
    // A request for what is no longer on screen never reaches the service.
    if (!api || speakerIdentityContext() != context)
        co_return failedWith<Envelope>(actionCancelled());
    // The closure holds the API and the context by value and is not a coroutine itself:
    // readEnvelope takes copies into its own frame, so the read does not depend on the closure
    // staying alive.
    RevisionGuardedReadOperation<Envelope> operation = [api, context](QUuid projectID, QString token,
                                                                      std::stop_token stop) {
        // The project comes from the guarded read and replaces the one in the context; the file
        // and the session generation stay as the review gave them.
        AudioSpeakerIdentityContext asked = context;
        asked.projectID = projectID;
        return readEnvelope(api, asked, std::move(token), stop);
    };
    QCoro::Task<std::expected<Envelope, RevisionGuardedReadError>> read =
        performRevisionGuardedRead<Envelope>(context.fileID, std::nullopt, std::move(operation), stop);
    std::expected<Envelope, RevisionGuardedReadError> answered = co_await std::move(read);
    if (!answered)
        co_return failedWith<Envelope>(actionError(answered.error()));
    co_return std::move(*answered);
}

// Follows the same path as readSpeakerIdentities. The source revision goes to the service with the
// request; the guarded read is given none, as its second argument shows.
QCoro::Task<ActionResult<Proposals>> AppModel::identifySpeakers(AudioSpeakerIdentityContext context,
                                                                qint64 sourceRevision, std::stop_token stop)
{
    const std::shared_ptr<AudioSpeakerIdentityAPI> api = m_storyGuard.speakerIdentityAPI;
    if (!api || speakerIdentityContext() != context)
        co_return failedWith<Proposals>(actionCancelled());
    RevisionGuardedReadOperation<Proposals> operation =
        [api, context, sourceRevision](QUuid projectID, QString token, std::stop_token stop) {
            AudioSpeakerIdentityContext asked = context;
            asked.projectID = projectID;
            return identifyProposals(api, asked, sourceRevision, std::move(token), stop);
        };
    QCoro::Task<std::expected<Proposals, RevisionGuardedReadError>> identify =
        performRevisionGuardedRead<Proposals>(context.fileID, std::nullopt, std::move(operation), stop);
    std::expected<Proposals, RevisionGuardedReadError> answered = co_await std::move(identify);
    if (!answered)
        co_return failedWith<Proposals>(actionError(answered.error()));
    co_return std::move(*answered);
}

// Submits the save as a transcript edit under the guard's revision, then reads the outcome from
// two places: the edit's own result and the two boxes the write fills. The order of the checks
// after the wait matters: a confirmed envelope comes first, then a gone model, then a changed
// session, and the edit's error last.
QCoro::Task<ActionResult<Envelope>> AppModel::saveSpeakerIdentities(AudioSpeakerIdentityContext context,
                                                                    qint64 sourceRevision,
                                                                    QList<AudioSpeakerIdentityChange> changes,
                                                                    std::optional<QString> sourceToken)
{
    const std::shared_ptr<AudioSpeakerIdentityAPI> api = m_storyGuard.speakerIdentityAPI;
    // Copied before the wait, so that the state tested here and the revision submitted below are
    // from the same moment.
    const AudioStoryRevisionGuardState guard = m_refresh.storyRevisionGuardState;
    if (speakerIdentityContext() != context || !api ||
        guard.kind != AudioStoryRevisionGuardState::Kind::available || guard.projectID != context.projectID) {
        // Still signed in to the same session: the guard refuses; otherwise the session is gone.
        const SessionState &session = m_session.state;
        // For example, a context of session generation 3 meeting a model at generation 4 is
        // answered with unauthorized, while a matching generation with projects on show or an
        // empty session is answered with guardUnavailable.
        const bool sameSession = context.sessionGeneration == m_session.generation &&
                                 (session.is<SessionState::Projects>() || session.is<SessionState::Empty>());
        co_return failedWith<Envelope>(sameSession ? ActionError(Failure::guardUnavailable)
                                                   : ActionError(APIError::unauthorized));
    }

    // Both boxes are shared between this coroutine and the write, so each side can still reach
    // them if the other ends first.
    auto saved = std::make_shared<std::optional<Envelope>>();
    auto refused = std::make_shared<std::optional<APICallError>>();
    // The write ignores its stop token and hands copies of the changes and the source token to
    // saveEnvelope, which leaves the closure's own values whole if it is called again.
    TranscriptEditWrite write = [api, context, sourceRevision, changes, sourceToken, saved,
                                 refused](QUuid projectID, QString token, std::stop_token) {
        AudioSpeakerIdentityContext asked = context;
        asked.projectID = projectID;
        return saveEnvelope(api, asked, std::move(token), sourceRevision, changes, sourceToken, saved,
                            refused);
    };
    QPointer<AppModel> self(this);
    // The edit runs against guard.revision, the transcript revision the guard held above. The
    // review's sourceRevision is a separate value and travels inside the write.
    QCoro::Task<TranscriptEditResult> edit = submitTranscriptEdit(
        context.fileID, guard.revision, std::nullopt, std::nullopt, std::nullopt, std::move(write));
    const TranscriptEditResult written = co_await std::move(edit);
    // A write the service confirmed is the review's success, whatever the refresh after it found;
    // its identities name the transcript's speakers now.
    if (*saved) {
        Envelope envelope = **saved;
        // The model may have gone during the wait, so `self` is tested before its members are
        // read. The names are set if the transcript now held is of the envelope's file; a
        // transcript of another file keeps its own.
        if (self && m_content.transcriptState.transcript &&
            m_content.transcriptState.transcript->fileID == envelope.fileID)
            setAudioSpeakerNames(AudioSpeakerNames(envelope));
        co_return envelope;
    }
    if (!self)
        co_return failedWith<Envelope>(actionCancelled());
    // Comes after the test of `saved`, so a save confirmed in a session that has since changed
    // still counts as a success.
    if (context.sessionGeneration != m_session.generation)
        co_return failedWith<Envelope>(APIError::unauthorized);
    // saveEnvelope reports success after filling `saved`, so a successful edit with `saved` empty
    // has no identities to hand back.
    if (written)
        co_return failedWith<Envelope>(APIError::invalidResponse);
    // The edit's reasons are turned into what the review tells apart: guard refusals pass
    // unchanged, and most of the others become errors of the kind the service gives.
    switch (written.error()) {
    case Failure::guardUnavailable:
    case Failure::writeInProgress:
        co_return failedWith<Envelope>(written.error());
    // 409 is the HTTP status for a conflict, so a conflict found by the guard looks to the review
    // like one answered by the service.
    case Failure::conflict:
        co_return failedWith<Envelope>(APIError::httpStatus(409));
    case Failure::authenticationRequired:
        co_return failedWith<Envelope>(APIError::unauthorized);
    case Failure::connectionUnavailable:
    case Failure::invalidServerState:
        // The edit's reason is broad here. If the write left its own error in `refused`, the
        // review gets that one, for instance the validation error of an empty token.
        if (*refused)
            co_return failedWith<Envelope>(**refused);
        co_return failedWith<Envelope>(APIError::invalidResponse);
    case Failure::cancelled:
    case Failure::noAlternative: // not a failure of a transcript edit
        break;
    }
    co_return failedWith<Envelope>(actionCancelled());
}

// Reads the names straight from the service with the caller's project and token, without the
// guarded read and without comparing contexts. Whatever goes wrong gives nullopt, so the caller
// learns that there are no names but not why.
QCoro::Task<std::optional<AudioSpeakerNames>>
AppModel::readAudioSpeakerNames(QUuid projectID, QUuid fileID, QString token, std::stop_token stop)
{
    const std::shared_ptr<AudioSpeakerIdentityAPI> api = m_storyGuard.speakerIdentityAPI;
    if (!api || token.isEmpty())
        co_return std::nullopt;
    QCoro::Task<APICallOutcome<Envelope>> read = api->read(projectID, fileID, std::move(token), stop);
    const APICallOutcome<Envelope> envelope = co_await std::move(read);
    // A reply that arrived is still validated against the file asked for before names are made of
    // it.
    if (!envelope || !envelope->validate(fileID))
        co_return std::nullopt;
    co_return AudioSpeakerNames(*envelope);
}

// Bundles the three calls behind a guarded pointer, so the review may keep them longer than the
// model lives; a call made after that is answered as cancelled.
AudioSpeakerIdentityActions AppModel::makeAudioSpeakerIdentityActions()
{
    const QPointer<AppModel> self(this);
    AudioSpeakerIdentityActions actions;
    // The lambdas here return the task of a free coroutine, which holds its own copy of the
    // pointer, so a running call does not need the actions object.
    actions.read = [self](AudioSpeakerIdentityContext context, std::stop_token stop) {
        return readThrough(self, context, std::move(stop));
    };
    actions.identify = [self](AudioSpeakerIdentityContext context, qint64 sourceRevision,
                              std::stop_token stop) {
        return identifyThrough(self, context, sourceRevision, std::move(stop));
    };
    actions.save = [self](AudioSpeakerIdentityContext context, qint64 sourceRevision,
                          QList<AudioSpeakerIdentityChange> changes, std::optional<QString> sourceToken) {
        return saveThrough(self, context, sourceRevision, std::move(changes), std::move(sourceToken));
    };
    return actions;
}

} // namespace tavlin
