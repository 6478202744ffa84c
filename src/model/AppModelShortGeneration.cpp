// The model's side of a Short generation: who a Short belongs to, the choice of its moment, and
// the three calls the Shorts store makes while it runs.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "api/operations/StoryOperations.h"
#include "content/AudioShortGenerationStore.h"
#include "content/AudioStorySummary.h"

#include <QPointer>

#include <algorithm>

namespace tavlin {

namespace {

// An error without an APIError inside gives null here and counts as not unauthorized, so it leaves
// the session alone.
bool isUnauthorized(const APICallError &error)
{
    const APIError *api = error.apiError();
    return api && *api == APIError::unauthorized;
}

// The store may outlive the model; a confirmation asked after that is refused.
QCoro::Task<bool> openGeneratedShortThrough(QPointer<AppModel> model, AudioShortGenerationOwner owner,
                                            QUuid storyID, std::stop_token stop)
{
    if (!model)
        co_return false;
    QCoro::Task<bool> opening = model->openGeneratedShort(std::move(owner), storyID, std::move(stop));
    co_return co_await std::move(opening);
}

} // namespace

// Builds the owner afresh from the model's current state, or gives nothing once one condition
// fails. Later checks use the same function: they compare an earlier owner with a new one, so a
// failed condition makes the earlier owner stale just as a changed value does. An empty optional
// is unequal to an owner, which lets one comparison cover both.
std::optional<AudioShortGenerationOwner> AppModel::makeShortGenerationOwner() const
{
    const SessionState &session = m_session.state;
    if (!session.is<SessionState::Projects>() && !session.is<SessionState::Empty>())
        return std::nullopt;
    if (!m_shortGeneration.store)
        return std::nullopt;
    // An owner taken before the composer starts to generate or preview stops being current while
    // it does so.
    const ScenarioComposerState::Kind composer = m_composer->state().kind;
    if (composer == ScenarioComposerState::Kind::generating ||
        composer == ScenarioComposerState::Kind::previewing)
        return std::nullopt;
    const std::optional<ScenarioTranscriptContext> &context = m_composer->context();
    if (!context || m_projects.selectedProjectID != context->projectID)
        return std::nullopt;
    if (!makeAudioWorkspaceSnapshot().materials.generator.executionReady)
        return std::nullopt;
    if (!context->generationPins)
        return std::nullopt;
    const AudioMaterialSummaryState &summaryState = m_content.materialSummaryState;
    if (summaryState.kind != AudioMaterialSummaryState::Kind::loaded || !summaryState.summary)
        return std::nullopt;
    const AudioMaterialSummary &summary = *summaryState.summary;
    // The summary and the composer's context are held apart and may name different files. A
    // missing candidate list and an empty one are treated alike, as nothing to choose from.
    if (summary.fileID != context->fileID || !summary.shortsCandidates || summary.shortsCandidates->isEmpty())
        return std::nullopt;
    // The generations stand beside the IDs because the IDs can stay the same while the session or
    // the content behind them is replaced.
    return AudioShortGenerationOwner{m_session.generation,
                                     context->projectID,
                                     context->fileID,
                                     summary.expectedSourceRevision,
                                     *context->generationPins,
                                     *summary.shortsCandidates,
                                     m_refresh.contentReadGeneration,
                                     m_content.shortSourceGeneration};
}

// Refuses without touching the store when no owner can be made. Otherwise the result tells whether
// the store holds a selection afterwards, read back from the store.
bool AppModel::selectShortCandidate(const AudioShortCandidate &candidate)
{
    // An owner implies a store, a context and a composer that is neither previewing nor generating.
    const std::optional<AudioShortGenerationOwner> owner = makeShortGenerationOwner();
    if (!owner)
        return false;
    const std::shared_ptr<AudioShortGenerationStore> store = m_shortGeneration.store;
    const ScenarioTranscriptContext &context = *m_composer->context();
    store->select(AudioShortGenerationSelection{*owner, candidate, QString(rawValue(context.projectType)),
                                                context.speakers});
    return store->selection().has_value();
}

bool AppModel::isShortGenerationOwnerCurrent(const AudioShortGenerationOwner &owner) const
{
    return makeShortGenerationOwner() == owner;
}

// Confirms a Short in three reads, of the token, the story detail and the story list, and
// publishes no stories until the last has passed its checks. The owner and the stop token are
// taken by value because they must live in the coroutine across its suspensions. A false result
// can still have scheduled a session clear.
QCoro::Task<bool> AppModel::openGeneratedShort(AudioShortGenerationOwner owner, QUuid storyID,
                                               std::stop_token stop)
{
    if (makeShortGenerationOwner() != owner)
        co_return false;
    const std::shared_ptr<AudioStoriesAPI> api = m_reads.storiesAPI;
    if (!api)
        co_return false;
    const QPointer<AppModel> self(this);
    // Tested after every suspension: a stopped task, a gone model or a stale owner ends the flow
    // with false before anything else, an unauthorized reply included.
    const auto isCurrent = [&self, &owner, &stop] {
        return self && !stop.stop_requested() && self->makeShortGenerationOwner() == owner;
    };

    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    QCoro::Task<TokenStoreResult<std::optional<QString>>> reading = tokenStore->read();
    const TokenStoreResult<std::optional<QString>> token = co_await std::move(reading);
    // A token store that cannot be read ends the attempt without a session clear. A read that
    // succeeds but finds no token, or an empty one, is handled below as unauthorized.
    if (!isCurrent() || !token)
        co_return false;
    if (!*token || (*token)->isEmpty()) {
        co_await scheduleUnauthorizedSessionClear(owner.sessionGeneration, false);
        co_return false;
    }
    const QString accessToken = **token;

    QCoro::Task<APICallOutcome<AudioStoryDetail>> fetching =
        api->storyDetail(owner.projectID, owner.fileID, storyID, accessToken, stop);
    const APICallOutcome<AudioStoryDetail> detail = co_await std::move(fetching);
    if (!isCurrent())
        co_return false;
    if (!detail) {
        if (isUnauthorized(detail.error()))
            co_await scheduleUnauthorizedSessionClear(owner.sessionGeneration, false);
        co_return false;
    }
    // A successful reply is still matched with the question: the story asked for, the owner's
    // file, a Short, and at least one beat.
    if (detail->id != storyID || detail->fileID != owner.fileID || !detail->isShort ||
        detail->beats.isEmpty())
        co_return false;

    QCoro::Task<APICallOutcome<QList<AudioStorySummary>>> listing =
        api->stories(owner.projectID, owner.fileID, accessToken, stop);
    APICallOutcome<QList<AudioStorySummary>> list = co_await std::move(listing);
    if (!isCurrent())
        co_return false;
    if (!list) {
        if (isUnauthorized(list.error()))
            co_await scheduleUnauthorizedSessionClear(owner.sessionGeneration, false);
        co_return false;
    }
    const QUuid fileID = owner.fileID;
    // all_of holds for an empty list, so an empty reply passes here and is turned down by the
    // search for the Short below.
    const bool sameFile = std::ranges::all_of(
        *list, [fileID](const AudioStorySummary &story) { return story.fileID == fileID; });
    const bool listsTheShort = std::ranges::any_of(
        *list, [storyID](const AudioStorySummary &story) { return story.id == storyID && story.isShort; });
    if (!sameFile || !listsTheShort)
        co_return false;

    // Nothing is awaited between the last isCurrent test and the end, so the coroutine does not
    // give up control before the stories are published.
    QList<AudioStorySummary> stories = std::move(*list);
    sortStorySummaries(stories);
    m_content.storiesProjectID = owner.projectID;
    publish(m_content.storiesState, AudioStoriesState{AudioStoriesState::Kind::loaded, std::move(stories)});
    // Selecting comes after publishing, so that the stories state already lists the Short when it
    // is selected.
    selectAudioStory(storyID);
    co_return true;
}

// The session clear is a coroutine, so it runs in a task of its own and this function returns
// without waiting for its result. A report for a stale owner is dropped.
void AppModel::reportShortGenerationUnauthorized(const AudioShortGenerationOwner &owner)
{
    if (makeShortGenerationOwner() != owner)
        return;
    const QPointer<AppModel> self(this);
    // Copied out because the owner is a reference and may be gone by the time the task runs.
    const Generation sessionGeneration = owner.sessionGeneration;
    startNamedTask(std::nullopt, std::nullopt,
                   [self, sessionGeneration](std::stop_token) -> QCoro::Task<void> {
                       if (self)
                           co_await self->scheduleUnauthorizedSessionClear(sessionGeneration, false);
                   });
}

// The callbacks hold a guarded pointer, which turns null when the model is destroyed. From then on
// an owner is reported as not current, a confirmation gives false and an unauthorized report does
// nothing.
AudioShortGenerationCallbacks AppModel::makeShortGenerationCallbacks()
{
    const QPointer<AppModel> self(this);
    AudioShortGenerationCallbacks callbacks;
    callbacks.isOwnerCurrent = [self](const AudioShortGenerationOwner &owner) {
        return self && self->isShortGenerationOwnerCurrent(owner);
    };
    // The lambda is not a coroutine itself. It passes its captures as arguments to one, whose
    // frame keeps its own copies, so the task does not depend on the callback object staying
    // alive.
    callbacks.confirmShort = [self](AudioShortGenerationOwner owner, QUuid storyID, std::stop_token stop) {
        return openGeneratedShortThrough(self, std::move(owner), storyID, std::move(stop));
    };
    callbacks.onUnauthorized = [self](const AudioShortGenerationOwner &owner) {
        if (self)
            self->reportShortGenerationUnauthorized(owner);
    };
    return callbacks;
}

} // namespace tavlin
