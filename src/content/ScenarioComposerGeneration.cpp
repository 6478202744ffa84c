// Generation control: the request builder, generate, retry and cancel, and the operation tasks
// with their progress and their ends.
#include "content/ScenarioComposer.h"

#include "content/ScenarioDirectionPreset.h"
#include "core/Graphemes.h"

#include <algorithm>

namespace tavlin {

namespace {

using ComposerKind = ScenarioComposerState::Kind;
using FailureKind = ScenarioGenerationFailure::Kind;

// Both limits apply to trimmed text in makeGenerationRequest. A text over its limit gives no
// request; it is not cut short.
constexpr qsizetype maximumComposerTitleCharacters = 120;
constexpr qsizetype maximumWishesCharacters = 2000;

// A QSet has no defined iteration order. Sorting makes equal selections give equal lists, so
// requests built from the same settings do not differ by order.
QStringList sorted(const QSet<QString> &values)
{
    QStringList list(values.cbegin(), values.cend());
    std::ranges::stable_sort(list);
    return list;
}

// Reduces a stream error category to the failure shown to the user. Two categories have a kind of
// their own, and the rest fall through to incompatibleResponse.
ScenarioGenerationFailure failureOf(ScenarioGenerationEventErrorCategory category)
{
    using Category = ScenarioGenerationEventErrorCategory;
    switch (category) {
    case Category::handshakeTransportFailure:
        return ScenarioGenerationFailure::of(FailureKind::connection);
    case Category::generationHorizonExpired:
        return ScenarioGenerationFailure::of(FailureKind::unavailable);
    // These are listed instead of using a default label, so a compiler that checks enum switches
    // can point out a category added later.
    case Category::malformedEvent:
    case Category::eventAfterTerminal:
    case Category::missingTerminal:
    case Category::identityMismatch:
    case Category::transportInterruption:
    case Category::generationInProgress:
        break;
    }
    return ScenarioGenerationFailure::of(FailureKind::incompatibleResponse);
}

// The handler's result must be a task, so the publishing is wrapped in a coroutine. Its parameters
// are held by value in the coroutine frame, and progress that arrives after the composer is gone
// is dropped.
QCoro::Task<void> publishProgressOnMainThread(QPointer<ScenarioComposer> composer,
                                              std::function<void(ScenarioComposer &)> publish)
{
    if (composer)
        publish(*composer);
    co_return;
}

} // namespace

// Builds the request without changing the composer, which lets canGenerate use it as its readiness
// check. All refusals come first, and below them the request is filled from values known to be
// present. Selections are filtered again here although draft edits are normalised, since the draft
// can also change by other paths.
std::optional<ScenarioGenerationRequest> ScenarioComposer::makeGenerationRequest() const
{
    if (m_isAuthoritativeRefreshInProgress || m_transientReadinessBlocked ||
        !m_legacyAudioApprovalAllowsGeneration)
        return std::nullopt;
    // The pins are dereferenced at the end of the method, so a context without them has to be
    // refused here.
    if (!m_context || !m_context->generationPins || !m_context->hasTranscriptSegments)
        return std::nullopt;
    const QString title = m_draft.title.trimmed();
    if (exceedsGraphemes(title, maximumComposerTitleCharacters))
        return std::nullopt;
    const std::optional<ScenarioDirectionPreset> preset =
        ScenarioDirectionPreset::preset(m_draft.projectType, m_draft.directionID);
    if (!preset)
        return std::nullopt;
    const QString wishes = m_draft.wishes.trimmed();
    if (exceedsGraphemes(wishes, maximumWishesCharacters))
        return std::nullopt;
    if (!m_draft.filmLength)
        return std::nullopt;

    // A rising direction asks for chronological mode and keeps the order of events; every other
    // archetype asks for emotional mode without that constraint.
    const bool rising = preset->archetype == ScenarioDirectionArchetype::rising;
    ScenarioGenerationRequest request;
    request.projectID = m_context->projectID;
    request.fileID = m_context->fileID;
    request.title = title;
    request.projectType = m_draft.projectType;
    request.directionID = preset->id;
    request.direction = preset->backendDirection;
    request.mode = rising ? ScenarioMode::chronological : ScenarioMode::emotional;
    request.maintainsChronologicalOrder = rising;
    // Wishes made only of white space are trimmed to nothing and leave the field at its default.
    if (!wishes.isEmpty())
        request.wishes = wishes;
    request.filmLength = *m_draft.filmLength;
    request.density = m_draft.density;
    QSet<QString> speakers = m_draft.selectedSpeakers;
    // Drops names the current transcript does not have. An empty selection, which is how the draft
    // stores every speaker, stays an empty list.
    speakers.removeIf([&](const QString &speaker) { return !m_context->speakers.contains(speaker); });
    request.speakers = sorted(speakers);
    request.guaranteeSpeakers = m_draft.guaranteeSpeakers;
    request.themes = sorted(m_draft.selectedThemes);
    if (m_draft.primaryTheme && request.themes.contains(*m_draft.primaryTheme))
        request.primaryTheme = m_draft.primaryTheme;
    // Only subtle and strong are written. With selected themes A, B and C set to subtle, moderate
    // and strong, the map holds A and C, and B is left out.
    for (auto it = m_draft.themeEmphasis.cbegin(); it != m_draft.themeEmphasis.cend(); ++it) {
        if (!request.themes.contains(it.key()))
            continue;
        if (it.value() == ScenarioEmphasis::subtle)
            request.motifEmphasis.insert(it.key(), QStringLiteral("subtle"));
        else if (it.value() == ScenarioEmphasis::strong)
            request.motifEmphasis.insert(it.key(), QStringLiteral("strong"));
    }
    request.motifs = sorted(m_draft.selectedMotifs);
    // A moment that is both included and excluded is sent only as excluded: include {a, b} and
    // exclude {b} gives {a}. The opening and closing pins follow the same rule below.
    request.momentsInclude = sorted(m_draft.pinnedInclude - m_draft.pinnedExclude);
    request.momentsExclude = sorted(m_draft.pinnedExclude);
    if (m_draft.pinnedOpening && !m_draft.pinnedExclude.contains(*m_draft.pinnedOpening))
        request.momentStart = m_draft.pinnedOpening;
    if (m_draft.pinnedClosing && !m_draft.pinnedExclude.contains(*m_draft.pinnedClosing))
        request.momentEnd = m_draft.pinnedClosing;
    // Checked against the filtered list, so when exclusions remove every included moment the
    // request does not ask for manual selection alone.
    request.useOnlyManualSelection = m_draft.useOnlyManualSelection && !request.momentsInclude.isEmpty();
    request.focusAreas = sorted(m_draft.focusAreas);
    request.exclusions = sorted(m_draft.exclusions);
    request.focusStrength = m_draft.focusStrength;
    request.generationPins = *m_context->generationPins;
    return request;
}

// Builds a whole request just to see whether one is possible, so the answer always agrees with
// what generate would send.
bool ScenarioComposer::canGenerate() const
{
    return m_service && m_state.kind != ComposerKind::generating &&
           m_state.kind != ComposerKind::previewing && makeGenerationRequest().has_value();
}

// Answers by state: an interrupted generation is judged by the request inside its interruption, a
// cancelled or failed one by m_retryableRequest. Every other state answers no.
bool ScenarioComposer::canRetryGeneration() const
{
    if (!m_service)
        return false;
    const auto retryable = [this] { return m_retryableRequest && canRunRequest(*m_retryableRequest); };
    switch (m_state.kind) {
    case ComposerKind::interrupted:
        return m_state.interruption && canRunRequest(m_state.interruption->request);
    case ComposerKind::cancelled:
        return retryable();
    case ComposerKind::failed:
        if (m_state.failureReason) {
            switch (m_state.failureReason->kind) {
            // For these reasons the same request is not offered again. Any other reason, or a
            // failure without a known reason, depends on the stored request.
            case FailureKind::rangeRequirementsConflict:
            case FailureKind::rangeInsufficientMaterial:
            case FailureKind::rangeGenerationInvalid:
            case FailureKind::publicationFailed:
            case FailureKind::generationFailed:
                return false;
            default:
                break;
            }
        }
        return retryable();
    default:
        return false;
    }
}

void ScenarioComposer::generate()
{
    if (!m_service || !canGenerate())
        return;
    // The request is taken before the reset and the start handler run, so nothing they change can
    // alter what is sent.
    std::optional<ScenarioGenerationRequest> request = makeGenerationRequest();
    if (!request)
        return;
    // Must come before the new request is stored, because leaving an interrupted, failed or
    // cancelled state clears m_retryableRequest.
    resetTerminalState();
    // completeOperation compares this copy with the draft to decide which settings count as used.
    // A retry does not renew it.
    m_submittedUpdateDraft = m_draft;
    if (generationStartHandler)
        generationStartHandler();
    // resetTerminalState returns early from idle or completed, so the thoughts of an earlier
    // generation are cleared here as well.
    m_thoughtStore->reset();
    // Stored before the launch because cancelGeneration reads the running generation's request
    // from here.
    m_retryableRequest = request;
    m_lastGenerationProgress = ScenarioGenerationProgress::initial();
    m_lastGenerationFailureDiagnostic.reset();
    // The task holds the composer weakly, so it can outlive it, but it shares ownership of the
    // service.
    const QPointer<ScenarioComposer> self(this);
    launchOperation(
        ScenarioComposerState::generating(ScenarioGenerationProgress::initial()),
        [self, request = *request, service = m_service](std::uint64_t generation, std::stop_token stop) {
            return generationTask(self, request, service, generation, std::move(stop));
        });
}

// Takes one of two ways: an interrupted generation is continued from its interruption with its
// progress and thoughts kept, while a cancelled or failed one starts again from the beginning with
// the stored request.
void ScenarioComposer::retryGeneration()
{
    if (!m_service || !canRetryGeneration())
        return;
    if (generationStartHandler)
        generationStartHandler();
    const QPointer<ScenarioComposer> self(this);
    if (m_state.kind == ComposerKind::interrupted && m_state.interruption) {
        // A copy is needed because launching publishes a generating state, which replaces the
        // m_state that holds the interruption.
        ScenarioGenerationInterruption interruption = *m_state.interruption;
        // The thought queue was paused by interruptOperation and goes on from there; the restart
        // below resets it instead.
        m_thoughtStore->resumeTimeUpdates();
        m_retryableRequest = interruption.request;
        interruption.progress.markRetrying();
        m_lastGenerationProgress = interruption.progress;
        m_lastGenerationFailureDiagnostic.reset();
        launchOperation(
            ScenarioComposerState::generating(interruption.progress),
            [self, interruption, service = m_service](std::uint64_t generation, std::stop_token stop) {
                return resumeTask(self, interruption, service, generation, std::move(stop));
            });
        return;
    }
    // Checked again because the start handler has run since canRetryGeneration answered.
    if (!m_retryableRequest || !canRunRequest(*m_retryableRequest))
        return;
    m_thoughtStore->reset();
    m_lastGenerationProgress = ScenarioGenerationProgress::initial();
    m_lastGenerationFailureDiagnostic.reset();
    launchOperation(ScenarioComposerState::generating(ScenarioGenerationProgress::initial()),
                    [self, request = *m_retryableRequest, service = m_service](std::uint64_t generation,
                                                                               std::stop_token stop) {
                        return generationTask(self, request, service, generation, std::move(stop));
                    });
}

// Cancels in two steps. A running or interrupted generation becomes cancelled and keeps its
// request for a retry. Cancelling again, while that request could still run, drops the request and
// returns to idle.
void ScenarioComposer::cancelGeneration()
{
    // Noted before the operation is stopped, while the state still tells where the request is
    // kept.
    std::optional<ScenarioGenerationRequest> request;
    const bool wasActive =
        m_state.kind == ComposerKind::generating || m_state.kind == ComposerKind::interrupted;
    if (m_state.kind == ComposerKind::interrupted && m_state.interruption)
        request = m_state.interruption->request;
    else if (m_state.kind == ComposerKind::generating)
        request = m_retryableRequest;
    // An interrupted generation's continuation is forgotten by the service.
    stopOperationTask();
    // The cancelled state is published at once, without waiting for the task. Its late end carries
    // an outdated operation number and is ignored.
    if (wasActive && request) {
        m_thoughtStore->stopUpdates();
        m_retryableRequest = request;
        publishState(ScenarioComposerState::of(ComposerKind::cancelled));
        return;
    }
    if (m_state.kind == ComposerKind::previewing || m_state.kind == ComposerKind::generating ||
        canRetryGeneration()) {
        m_retryableRequest.reset();
        publishState(ScenarioComposerState::of(ComposerKind::idle));
    }
}

// A completed generation is not reset here, so its result stays published until something else
// changes the state.
void ScenarioComposer::resetTerminalState()
{
    if (m_state.kind != ComposerKind::interrupted && m_state.kind != ComposerKind::failed &&
        m_state.kind != ComposerKind::cancelled)
        return;
    cancelOperation();
    m_retryableRequest.reset();
    m_lastGenerationProgress.reset();
    m_lastGenerationFailureDiagnostic.reset();
    m_thoughtStore->reset();
    publishState(restingState());
}

void ScenarioComposer::launchOperation(ScenarioComposerState publishing, Operation operation)
{
    // The number identifies this operation in every later callback. If it goes from 4 to 5,
    // progress or an end that still carries 4 no longer matches and is dropped.
    const std::uint64_t generation = ++m_operationGeneration;
    // Published before the task starts, so observers see the generating state ahead of any
    // progress from it.
    publishState(std::move(publishing));
    // A previous handle is let go, not cancelled: operations launch only from resting states.
    m_operationTask = startNamedTask(std::nullopt, std::nullopt,
                                     [operation = std::move(operation), generation](std::stop_token stop) {
                                         return operation(generation, std::move(stop));
                                     });
}

ScenarioGenerationProgressHandler ScenarioComposer::progressHandler(QPointer<ScenarioComposer> composer,
                                                                    ScenarioGenerationRequest request,
                                                                    std::uint64_t generation)
{
    // The closure carries the request and operation number along with each progress value, which
    // lets publishProgress reject a report from an operation that has been replaced.
    return [composer, request = std::move(request), generation](ScenarioGenerationProgress progress) {
        return publishProgressOnMainThread(
            composer, [request, generation, progress = std::move(progress)](ScenarioComposer &c) {
                c.publishProgress(progress, request, generation);
            });
    };
}

// Static, with all parameters by value, so the coroutine never relies on a live composer across
// its suspension. The weak pointer is tested before the run and again after it.
QCoro::Task<void> ScenarioComposer::generationTask(QPointer<ScenarioComposer> composer,
                                                   ScenarioGenerationRequest request,
                                                   std::shared_ptr<ScenarioGenerationService> service,
                                                   std::uint64_t generation, std::stop_token stop)
{
    if (!composer)
        co_return;
    // The copy lives in the coroutine frame and stays valid if the composer is destroyed while the
    // run is awaited.
    const ScenarioGenerationEventConsumer consumer = composer->m_generationEventConsumer;
    auto run =
        consumer.generate(request, std::move(service), progressHandler(composer, request, generation), stop);
    ScenarioGenerationRunResult result = co_await std::move(run);
    if (composer)
        composer->finishOperation(std::move(result), request, generation);
}

QCoro::Task<void> ScenarioComposer::resumeTask(QPointer<ScenarioComposer> composer,
                                               ScenarioGenerationInterruption interruption,
                                               std::shared_ptr<ScenarioGenerationService> service,
                                               std::uint64_t generation, std::stop_token stop)
{
    if (!composer)
        co_return;
    const ScenarioGenerationEventConsumer consumer = composer->m_generationEventConsumer;
    // Copied out first, because the interruption is moved into the consumer on the next statement
    // while the request is still needed for progress and for the end.
    const ScenarioGenerationRequest request = interruption.request;
    auto run = consumer.continueGeneration(std::move(interruption), std::move(service),
                                           progressHandler(composer, request, generation), stop);
    ScenarioGenerationRunResult result = co_await std::move(run);
    if (composer)
        composer->finishOperation(std::move(result), request, generation);
}

// Sends the end of a run to the one method that handles it. An error type without a branch of its
// own is reported as a connection failure.
void ScenarioComposer::finishOperation(ScenarioGenerationRunResult result,
                                       const ScenarioGenerationRequest &request, std::uint64_t generation)
{
    if (result) {
        completeOperation(*result, request, generation);
        return;
    }
    std::visit(
        [&](auto &error) {
            using Error = std::decay_t<decltype(error)>;
            if constexpr (std::is_same_v<Error, Cancelled>)
                finishCancelledOperation(generation);
            else if constexpr (std::is_same_v<Error, ScenarioGenerationInterruption>)
                interruptOperation(std::move(error), generation);
            else if constexpr (std::is_same_v<Error, ScenarioGenerationFailure>)
                failOperation(generation, request, std::move(error));
            else if constexpr (std::is_same_v<Error, ScenarioGenerationEventError>)
                failOperation(generation, request, error);
            else
                failOperation(generation, request, ScenarioGenerationFailure::of(FailureKind::connection));
        },
        result.error());
}

// The number rules out replaced operations; the project, file and pins rule out a result for
// material that is no longer the context's.
bool ScenarioComposer::isCurrentOperation(const ScenarioGenerationRequest &request,
                                          std::uint64_t generation) const
{
    return m_operationGeneration == generation && m_context && m_context->projectID == request.projectID &&
           m_context->fileID == request.fileID && m_context->generationPins == request.generationPins;
}

void ScenarioComposer::publishProgress(ScenarioGenerationProgress progress,
                                       const ScenarioGenerationRequest &request, std::uint64_t generation)
{
    if (!isCurrentOperation(request, generation))
        return;
    // Compared before m_lastGenerationProgress is overwritten below, since afterwards both
    // revisions would be equal.
    if (m_lastGenerationProgress && m_lastGenerationProgress->snapshotRevision != progress.snapshotRevision)
        m_thoughtStore->reset(); // a new snapshot starts a new thought queue
    // Read before m_state is replaced. When the composer was already generating only the progress
    // moved; otherwise the kind changes too and needs the full signal.
    const bool onlyProgress = m_state.kind == ComposerKind::generating;
    m_lastGenerationProgress = progress;
    m_state = ScenarioComposerState::generating(std::move(progress));
    if (onlyProgress)
        Q_EMIT progressChanged();
    else
        Q_EMIT changed();
}

void ScenarioComposer::completeOperation(ScenarioGenerationResult result,
                                         const ScenarioGenerationRequest &request, std::uint64_t generation)
{
    if (!isCurrentOperation(request, generation))
        return;
    m_operationTask.reset();
    m_retryableRequest.reset();
    m_thoughtStore->settleAndStop();
    if (m_submittedUpdateDraft) {
        // If the draft is still what was submitted, no edit is unused and the baseline goes away.
        // Otherwise the submitted settings become the baseline, so a discard returns to those of
        // the finished generation.
        if (*m_submittedUpdateDraft == m_draft)
            m_updateDraftBaseline.reset();
        else
            m_updateDraftBaseline = m_submittedUpdateDraft;
    }
    publishState(ScenarioComposerState::completed(result));
    // Called last, when the state, task and baseline are already settled for a handler that reads
    // the composer.
    if (completionHandler)
        completionHandler(result);
}

void ScenarioComposer::interruptOperation(ScenarioGenerationInterruption interruption,
                                          std::uint64_t generation)
{
    if (!isCurrentOperation(interruption.request, generation))
        return;
    m_operationTask.reset();
    m_thoughtStore->pauseTimeUpdates();
    // The diagnostic and the progress are read here, before the interruption is moved into the
    // published state.
    const ScenarioGenerationFailureDiagnostic diagnostic =
        ScenarioGenerationFailureDiagnostic::fromInterruption(interruption);
    m_lastGenerationProgress = interruption.progress;
    m_lastGenerationFailureDiagnostic = diagnostic;
    publishState(ScenarioComposerState::interrupted(std::move(interruption)));
}

void ScenarioComposer::failOperation(std::uint64_t generation, const ScenarioGenerationRequest &request,
                                     ScenarioGenerationFailure failure)
{
    // Only the operation number is compared, not the context as for progress and completion.
    if (m_operationGeneration != generation)
        return;
    m_operationTask.reset();
    m_thoughtStore->settleAndStop();
    // Kept so that canRetryGeneration can offer it again, unless the failure's kind rules that
    // out.
    m_retryableRequest = request;
    publishState(ScenarioComposerState::failed(failure));
    if (generationFailureHandler)
        generationFailureHandler(std::move(failure));
}

void ScenarioComposer::failOperation(std::uint64_t generation, const ScenarioGenerationRequest &request,
                                     const ScenarioGenerationEventError &eventError)
{
    if (m_operationGeneration != generation)
        return;
    // A diagnostic already recorded is kept. Starting or retrying clears it, so what is found here
    // belongs to the current operation.
    if (!m_lastGenerationFailureDiagnostic) {
        // Published with the failure that follows.
        m_lastGenerationFailureDiagnostic = ScenarioGenerationFailureDiagnostic::fromError(
            eventError, m_lastGenerationProgress ? &*m_lastGenerationProgress : nullptr);
    }
    failOperation(generation, request, failureOf(eventError.category));
}

// Handles a run that ends as cancelled while its number is still current. After cancelGeneration
// the number has moved on, so this returns early and the state published there stays.
void ScenarioComposer::finishCancelledOperation(std::uint64_t generation)
{
    if (m_operationGeneration != generation)
        return;
    m_operationTask.reset();
    m_thoughtStore->stopUpdates();
    publishState(
        ScenarioComposerState::of(m_retryableRequest ? ComposerKind::cancelled : ComposerKind::idle));
}

} // namespace tavlin
