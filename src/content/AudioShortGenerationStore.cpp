/*
 * Carries one chosen moment from selection through sending, streaming and confirmation, and
 * records each request it sends. select() loads a moment, the setters adjust its settings, and
 * generate() freezes both into a Run for the coroutine runGeneration(). The coroutine and the
 * public methods share the store's fields, so after a wait the run compares its captured epoch
 * with m_epoch before it touches them. reset() and invalidate() replace the epoch, which ends a
 * waiting run at its next check. Property signals go out through publishChanges(), so a change to
 * a published field has to end there.
 */
#include "content/AudioShortGenerationStore.h"

#include "api/RecordCoding.h"
#include "api/TokenStore.h"
#include "api/operations/AudioShortGenerationOperations.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace tavlin {

namespace {

using FailureKind = ScenarioGenerationFailure::Kind;

// Anything a run can fail with that the failure table does not name.
struct OtherRunError
{
};

using RunError = std::variant<APIError, ScenarioEventStreamError, ScenarioGenerationFailure, OtherRunError>;

// Folds the error variants of the API call and the event stream into one RunError, so that fail()
// needs a single path. Alternatives RunError cannot hold, and Cancelled in any case, become
// OtherRunError, which failureFrom() shows as a connection failure.
template<class Variant> RunError runError(const Variant &error)
{
    return std::visit(
        [](const auto &value) -> RunError {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_constructible_v<RunError, T> && !std::is_same_v<T, Cancelled>)
                return value;
            else
                return OtherRunError{};
        },
        error);
}

// A failure the service described itself passes through unchanged; the other errors are reduced to
// the few kinds the sheet can show.
ScenarioGenerationFailure failureFrom(const RunError &error)
{
    if (const auto *failure = std::get_if<ScenarioGenerationFailure>(&error))
        return *failure;
    if (std::holds_alternative<ScenarioEventStreamError>(error))
        return ScenarioGenerationFailure::of(FailureKind::incompatibleResponse);
    if (const auto *api = std::get_if<APIError>(&error)) {
        switch (api->kind) {
        case APIError::Kind::unauthorized:
        case APIError::Kind::forbidden:
            return ScenarioGenerationFailure::of(FailureKind::authorization);
        case APIError::Kind::validation:
            return ScenarioGenerationFailure::of(FailureKind::invalidRequest);
        case APIError::Kind::invalidResponse:
        case APIError::Kind::decoding:
        case APIError::Kind::contractUnavailable:
            return ScenarioGenerationFailure::of(FailureKind::incompatibleResponse);
        // These leave the switch for the connection failure below, together with OtherRunError.
        case APIError::Kind::rateLimited:
        case APIError::Kind::transport:
        case APIError::Kind::httpStatus:
            break;
        }
    }
    return ScenarioGenerationFailure::of(FailureKind::connection);
}

// Replies that prove the service refused the request, so the moment may be sent again.
bool provesRefusal(const RunError &error)
{
    // A transport error, for instance, proves nothing: the request may have arrived before the
    // line broke. Its attempt record therefore stays and keeps the moment from being sent again.
    const auto *api = std::get_if<APIError>(&error);
    return api &&
           (*api == APIError::unauthorized || *api == APIError::forbidden || *api == APIError::validation);
}

// Two selections denote the same moment when their material and candidate agree; the rest of
// the owner (its candidate list, read generations) and of the selection plays no part.
bool sameMoment(const AudioShortGenerationSelection &a, const AudioShortGenerationSelection &b)
{
    // Leaving out the read generations matters: reading the same material again must still find
    // the old attempt, or the moment could be sent a second time. The candidate is compared in
    // full, its id and text included.
    return a.owner.sessionGeneration == b.owner.sessionGeneration && a.owner.projectID == b.owner.projectID &&
           a.owner.fileID == b.owner.fileID && a.owner.sourceRevision == b.owner.sourceRevision &&
           a.owner.generationPins == b.owner.generationPins && a.candidate == b.candidate;
}

} // namespace

// What a run captured when it started; it works on these, not on the store's current fields.
struct AudioShortGenerationStore::Run
{
    QUuid epoch;
    AudioShortGenerationSelection selection;
    AudioShortGenerationRequest request;
    AudioShortGenerationCallbacks callbacks;
    // Shared ownership keeps the API and the token store alive for a waiting run even after the
    // store itself is destroyed.
    std::shared_ptr<AudioShortGenerationAPI> api;
    std::shared_ptr<TokenStore> tokenStore;
};

AudioShortGenerationStore::AudioShortGenerationStore(std::shared_ptr<AudioShortGenerationAPI> api,
                                                     std::shared_ptr<TokenStore> tokenStore, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_tokenStore(std::move(tokenStore))
{
}

AudioShortGenerationStore::~AudioShortGenerationStore()
{
    m_task.cancel();
}

void AudioShortGenerationStore::setDurationSeconds(qint64 seconds)
{
    // Writing the same value again emits nothing. The range is not enforced here: 5 is stored as
    // given, and canGenerate() then answers false.
    if (m_durationSeconds == seconds)
        return;
    m_durationSeconds = seconds;
    publishChanges();
}

void AudioShortGenerationStore::setExcludedSpeakers(QSet<QString> speakers)
{
    // The names are not compared with the selection's speakers here; validate() does that when
    // generate() builds the request.
    if (m_excludedSpeakers == speakers)
        return;
    m_excludedSpeakers = std::move(speakers);
    publishChanges();
}

void AudioShortGenerationStore::setDirection(const QString &direction)
{
    if (m_direction == direction)
        return;
    m_direction = direction;
    publishChanges();
}

void AudioShortGenerationStore::setState(State state)
{
    // Directly connected slots run before this returns, so other fields that belong to the new
    // state must be set first. reset() and select() assign m_state themselves to publish several
    // fields at once.
    m_state = std::move(state);
    publishChanges();
}

bool AudioShortGenerationStore::isGenerating() const
{
    // Verifying counts as running, so a second generate() cannot start while the model is still
    // being asked.
    return m_state.kind == State::Kind::generating || m_state.kind == State::Kind::verifying;
}

bool AudioShortGenerationStore::hasUnknownOutcome() const
{
    if (!m_selection)
        return false;
    // This is also true during a normal run, from the moment the attempt is recorded until a done
    // event supplies the id.
    const std::optional<qsizetype> index = attemptIndex(*m_selection);
    return index && !m_attempts[*index].storyID;
}

bool AudioShortGenerationStore::canGenerate() const
{
    // A failed state does not block by itself. If confirmation failed but the story id is known,
    // this is true and the next run only confirms. The direction is measured untrimmed in UTF-8:
    // 4000 two-byte characters make 8000 bytes and pass, 4001 do not.
    return m_state.kind != State::Kind::created && m_selection && !isGenerating() &&
           m_state.kind != State::Kind::invalidated && !hasUnknownOutcome() &&
           m_durationSeconds >= AudioShortCandidate::minimumDuration &&
           m_durationSeconds <= AudioShortCandidate::maximumDuration &&
           m_direction.toUtf8().size() <= AudioShortGenerationRequest::maximumDirectionBytes;
}

std::optional<qsizetype>
AudioShortGenerationStore::attemptIndex(const AudioShortGenerationSelection &selection) const
{
    // A moment has at most one record, because a new one is appended only when none exists for it.
    // The index holds only until the list changes, so callers look it up again instead of keeping
    // it across a wait.
    const auto found = std::ranges::find_if(m_attempts, [&selection](const Attempt &attempt) {
        return sameMoment(attempt.selection, selection);
    });
    if (found == m_attempts.end())
        return std::nullopt;
    return found - m_attempts.begin();
}

void AudioShortGenerationStore::reset()
{
    // The epoch changes before the cancel, so a run that wakes up because of the cancel already
    // finds itself disowned and leaves m_task alone.
    m_epoch = QUuid::createUuid();
    m_task.cancel();
    m_task = {};
    m_selection.reset();
    m_state = State::idle();
    // Only the shortcut to the selected moment's story is cleared; the id stays in m_attempts,
    // where select() finds it again.
    m_completedStoryID.reset();
    m_receivedBeats = 0;
    m_excludedSpeakers.clear();
    m_direction.clear();
    publishChanges();
}

void AudioShortGenerationStore::invalidate()
{
    // Unlike reset(), this keeps the selection and the settings. The invalidated state blocks
    // canGenerate() until select() or reset() is called.
    m_epoch = QUuid::createUuid();
    m_task.cancel();
    m_task = {};
    setState(State::invalidated());
}

void AudioShortGenerationStore::select(const AudioShortGenerationSelection &selection)
{
    // This publishes an empty store first, and a selection refused below leaves it that way.
    reset();
    // A selection whose moment its own material does not offer is never worked on.
    if (!AudioShortCandidate::candidates(selection.owner.candidates).contains(selection.candidate))
        return;
    // Records of earlier sessions are dropped here and nowhere else.
    const std::uint64_t session = selection.owner.sessionGeneration;
    m_attempts.removeIf(
        [session](const Attempt &attempt) { return attempt.selection.owner.sessionGeneration != session; });
    m_selection = selection;
    if (const std::optional<qsizetype> index = attemptIndex(selection)) {
        // Sent before: the sheet shows the known story or the unknown outcome.
        m_completedStoryID = m_attempts[*index].storyID;
        // Both cases show the same failure but differ in what is allowed next: with a story id
        // generate() may run and only confirms, without one hasUnknownOutcome() blocks it.
        m_state = State::failed(FailureKind::incompatibleResponse);
    }
    m_durationSeconds = selection.candidate.suggestedDuration;
    publishChanges();
}

void AudioShortGenerationStore::reconcile(const std::optional<AudioShortGenerationOwner> &owner)
{
    // The whole owner is compared here, more strictly than in sameMoment(). A higher
    // transcriptGeneration therefore invalidates the selection, yet selecting the moment again
    // still finds its attempt.
    if (m_selection && (!owner || !(m_selection->owner == *owner)))
        invalidate();
}

void AudioShortGenerationStore::generate(AudioShortGenerationCallbacks callbacks)
{
    if (!canGenerate())
        return;
    // An empty callback counts as an owner that is no longer current, since calling an empty
    // std::function would throw.
    if (!callbacks.isOwnerCurrent || !callbacks.isOwnerCurrent(m_selection->owner)) {
        invalidate();
        return;
    }

    AudioShortGenerationRequest request;
    request.selection = *m_selection;
    request.durationSeconds = m_durationSeconds;
    request.excludedSpeakers = QStringList(m_excludedSpeakers.begin(), m_excludedSpeakers.end());
    // QSet has no defined order; sorting makes the same choice of speakers produce the same
    // request.
    request.excludedSpeakers.sort();
    // A direction of nothing but white space is left out of the request instead of being sent as
    // an empty text.
    if (const QString direction = m_direction.trimmed(); !direction.isEmpty())
        request.direction = direction;
    // This catches what canGenerate() does not look at, such as an excluded name that is not among
    // the speakers. Nothing has been recorded as sent yet, so corrected settings can be tried at
    // once.
    if (!request.validate()) {
        setState(State::failed(FailureKind::invalidRequest));
        return;
    }

    // The epoch is captured before setState() notifies anyone, so a listener that resets the store
    // makes this run stale before its first step.
    auto run = std::make_shared<Run>(
        Run{m_epoch, *m_selection, std::move(request), std::move(callbacks), m_api, m_tokenStore});
    setState(m_completedStoryID ? State::verifying() : State::generating());
    const QPointer<AudioShortGenerationStore> self(this);
    m_task = startNamedTask(std::nullopt, std::nullopt, [self, run](std::stop_token stop) {
        return runGeneration(self, run, std::move(stop));
    });
}

QCoro::Task<void> AudioShortGenerationStore::runGeneration(QPointer<AudioShortGenerationStore> self,
                                                           std::shared_ptr<Run> run, std::stop_token stop)
{
    // Clears the task handle however the run ends, unless a newer run context owns it.
    struct ClearTaskOnExit
    {
        QPointer<AudioShortGenerationStore> &self;
        const QUuid epoch;
        ~ClearTaskOnExit()
        {
            // After reset() or invalidate() the epochs differ, and the handle is no longer this
            // run's to clear.
            if (self && self->m_epoch == epoch)
                self->m_task = {};
        }
    } clearTask{self, run->epoch};

    // The order counts: self must be tested before its epoch is read, because the store may be
    // gone after a wait.
    const auto isCurrent = [&] { return self && self->m_epoch == run->epoch && !stop.stop_requested(); };
    // Both checks made after every suspension: false when the run must end.
    const auto checks = [&] {
        if (!isCurrent())
            return false;
        // A changed owner invalidates the store instead of just ending the run, otherwise the
        // sheet would stay in the generating state.
        if (!run->callbacks.isOwnerCurrent || !run->callbacks.isOwnerCurrent(run->selection.owner)) {
            self->invalidate();
            return false;
        }
        return true;
    };
    const auto fail = [&](const RunError &error) {
        if (!checks())
            return;
        // The record is removed before setState() publishes, so canGenerate is already up to date
        // when the failure is announced. A record that holds a story id is kept.
        if (provesRefusal(error))
            if (const std::optional<qsizetype> index = self->attemptIndex(run->selection);
                index && !self->m_attempts[*index].storyID)
                self->m_attempts.removeAt(*index);
        self->setState(State::failed(failureFrom(error)));
        // The model is told last, because it may clear the session in response. The callback comes
        // from the run, so it works even if a listener has destroyed the store.
        if (const auto *api = std::get_if<APIError>(&error);
            api && *api == APIError::unauthorized && run->callbacks.onUnauthorized)
            run->callbacks.onUnauthorized(run->selection.owner);
    };
    // This lambda is a coroutine that captures by reference. That holds because the closure lives
    // in the frame of runGeneration(), which awaits it to the end.
    const auto confirm = [&](QUuid storyID) -> QCoro::Task<void> {
        bool confirmed = false;
        if (run->callbacks.confirmShort) {
            QCoro::Task<bool> asking = run->callbacks.confirmShort(run->selection.owner, storyID, stop);
            confirmed = co_await std::move(asking);
        }
        if (!checks())
            co_return;
        // When the answer is no, m_completedStoryID stays set, so another generate() asks again
        // without sending a request.
        self->setState(confirmed ? State::created(storyID)
                                 : State::failed(FailureKind::incompatibleResponse));
    };

    // The service already named the moment's story: only confirm it, send nothing.
    if (isCurrent() && self->m_completedStoryID) {
        if (!checks())
            co_return;
        const QUuid storyID = *self->m_completedStoryID;
        self->setState(State::verifying());
        QCoro::Task<void> confirming = confirm(storyID);
        co_await std::move(confirming);
        co_return;
    }
    if (!isCurrent())
        co_return;
    // No attempt exists yet, so this failure leaves the moment free to be tried again.
    if (!run->api || !run->tokenStore) {
        fail(OtherRunError{});
        co_return;
    }

    QCoro::Task<TokenStoreResult<std::optional<QString>>> reading = run->tokenStore->read();
    const TokenStoreResult<std::optional<QString>> token = co_await std::move(reading);
    // A token that could not be read ends as a connection failure and does not call
    // onUnauthorized; only a missing or empty token does.
    if (!token) {
        fail(OtherRunError{});
        co_return;
    }
    if (!*token || (*token)->isEmpty()) {
        fail(APIError::unauthorized);
        co_return;
    }
    // Reading the token was a wait, so the owner is asked once more before anything is sent for
    // it.
    if (!checks())
        co_return;

    // From here the moment counts as sent.
    self->m_attempts.append(Attempt{run->selection, std::nullopt});
    // The record goes in before the request opens. If reset() cuts the run off during the call,
    // the moment still counts as sent with an unknown outcome.
    self->publishChanges();

    std::optional<QUuid> learned;
    {
        QCoro::Task<AudioShortGenerationStreamResult> opening =
            run->api->generateShortStream(run->request, **token, stop);
        AudioShortGenerationStreamResult opened = co_await std::move(opening);
        if (!opened) {
            fail(runError(opened.error()));
            co_return;
        }
        ScenarioGenerationEventStream stream = std::move(*opened);
        for (;;) {
            QCoro::Task<ScenarioGenerationEventStream::Next> reading = stream.next(stop);
            const ScenarioGenerationEventStream::Next next = co_await std::move(reading);
            // A run that went stale while it waited ends without handling what arrived.
            if (!checks())
                co_return;
            if (!next) {
                fail(runError(next.error()));
                co_return;
            }
            // An empty value without an error is the regular end of the stream.
            if (!*next)
                break;
            const ScenarioGenerationEvent &event = **next;
            if (const auto *beat = event.as<ScenarioGenerationEvent::Beat>()) {
                // Positions count from zero, so position 4 means five beats. A later event with
                // position 2 gives 3 and leaves the count at 5, so progress never moves backwards
                // within a run.
                const qint64 received = qint64(beat->position) + 1;
                if (received > self->m_receivedBeats) {
                    self->m_receivedBeats = received;
                    self->publishChanges();
                }
            } else if (const auto *error = event.as<ScenarioGenerationEvent::Error>()) {
                // These records are removed here because provesRefusal() recognises only APIError
                // values, not failures reported inside the stream.
                const FailureKind kind = error->failure.kind;
                // Refused before generating: the moment is free again.
                if (kind == FailureKind::rangeRequirementsConflict ||
                    kind == FailureKind::rangeInsufficientMaterial)
                    if (const std::optional<qsizetype> index = self->attemptIndex(run->selection);
                        index && !self->m_attempts[*index].storyID)
                        self->m_attempts.removeAt(*index);
                fail(error->failure);
                co_return;
            } else if (const auto *done = event.as<ScenarioGenerationEvent::Done>()) {
                // A second done event yields no id and fails the run, but the first id stays
                // recorded. An unreadable id in the first one leaves the outcome unknown.
                const std::optional<QUuid> storyID =
                    learned ? std::nullopt : coding::uuidFromText(done->storyID);
                if (!storyID) {
                    fail(ScenarioGenerationFailure::of(FailureKind::incompatibleResponse));
                    co_return;
                }
                // The outcome is known from here, whatever follows.
                learned = storyID;
                self->m_completedStoryID = storyID;
                if (const std::optional<qsizetype> index = self->attemptIndex(run->selection))
                    self->m_attempts[*index].storyID = storyID;
                self->publishChanges();
                // The id was stored first on purpose of order: a story without beats fails here,
                // yet the next generate() only confirms it and does not send the moment again.
                if (done->beatsCount <= 0) {
                    fail(ScenarioGenerationFailure::of(FailureKind::incompatibleResponse));
                    co_return;
                }
            }
        }
    } // the stream is released before the confirmation

    // The stream ended without a done event. The attempt keeps no id, so the moment stays blocked.
    // Nothing has been awaited since the last checks(), so self is still valid.
    if (!learned) {
        self->setState(State::failed(FailureKind::incompatibleResponse));
        co_return;
    }
    self->m_completedStoryID = learned;
    if (!checks())
        co_return;
    self->setState(State::verifying());
    QCoro::Task<void> confirming = confirm(*learned);
    co_await std::move(confirming);
}

void AudioShortGenerationStore::publishChanges()
{
    if (m_published.hasSelection.update(hasSelection()))
        Q_EMIT hasSelectionChanged();
    if (m_published.durationSeconds.update(durationSeconds()))
        Q_EMIT durationSecondsChanged();
    if (m_published.direction.update(direction()))
        Q_EMIT directionChanged();
    if (m_published.receivedBeats.update(receivedBeats()))
        Q_EMIT receivedBeatsChanged();
    if (m_published.isGenerating.update(isGenerating()))
        Q_EMIT isGeneratingChanged();
    if (m_published.hasUnknownOutcome.update(hasUnknownOutcome()))
        Q_EMIT hasUnknownOutcomeChanged();
    if (m_published.canGenerate.update(canGenerate()))
        Q_EMIT canGenerateChanged();
    // Sent even when no property differs, because the state, the attempts and the excluded
    // speakers have no notify signal of their own.
    Q_EMIT changed();
}

} // namespace tavlin
