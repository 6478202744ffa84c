// The request for a new list of Short candidates of the selected project's audio.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "api/operations/MaterialSummaryOperations.h"

#include <chrono>

namespace tavlin {

namespace {

// Sent as the type of the request, then expected back in the acceptance and in the receipt of each
// poll.
const QString shortsType = QStringLiteral("shorts");
// Polls 0 to 59: a request still processing after the sixtieth poll has failed.
constexpr std::uint64_t lastShortsPoll = 59;

} // namespace

// True while the request still owns the Shorts state: project, file and both generations match
// what it was made with, and the state is still generating. For example, once request 4 has been
// followed by request 5, shortsGeneration is 5 and a late reply to request 4 is dropped.
bool AppModel::isAudioShortsGenerationCurrent(QUuid projectID, QUuid fileID, Generation generation,
                                              Generation sessionGeneration) const
{
    const AudioTranscriptState &transcript = m_content.transcriptState;
    return sessionGeneration == m_session.generation && m_projects.selectedProjectID == projectID &&
           generation == m_refresh.shortsGeneration &&
           m_pins.shortsState == AudioShortsGenerationState::generating &&
           transcript.kind == AudioTranscriptState::Kind::loaded && transcript.transcript &&
           transcript.transcript->fileID == fileID;
}

void AppModel::generateAudioShorts()
{
    const AudioTranscriptState &transcript = m_content.transcriptState;
    const auto &selected = m_projects.selectedProjectID;
    if (m_pins.shortsState == AudioShortsGenerationState::generating || !m_refresh.materialSummaryAPI ||
        !selected || transcript.kind != AudioTranscriptState::Kind::loaded || !transcript.transcript ||
        m_content.materialSummaryProjectID != selected) {
        // A running request finds itself no longer current at its next check.
        publish(m_pins.shortsState, AudioShortsGenerationState::failed);
        return;
    }
    m_refresh.shortsTask.cancel();
    m_refresh.shortsTask = {};
    // The pre-increment gives the model and the request the same new generation, which is what
    // later checks compare.
    const AudioShortsRequest request{*selected, transcript.transcript->fileID, ++m_refresh.shortsGeneration,
                                     m_session.generation, m_refresh.materialSummaryAPI};
    // Published before the task starts, because the task's own checks require the state to be
    // generating.
    publish(m_pins.shortsState, AudioShortsGenerationState::generating);
    QPointer<AppModel> self(this);
    m_refresh.shortsTask = startNamedTask(std::nullopt, std::nullopt,
                                          [self, request](std::stop_token stop) -> QCoro::Task<void> {
                                              if (!self)
                                                  co_return;
                                              co_await self->runAudioShortsGeneration(request, stop);
                                          });
}

// Asks for the candidates, then polls the accepted request until its receipt is no longer
// processing. The request may be outdated after a wait; the coroutine then returns without
// touching the state. Otherwise the outcome is left in `summary` or `error` and dealt with after
// the block.
QCoro::Task<void> AppModel::runAudioShortsGeneration(AudioShortsRequest request, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const auto live = [&self, &request, &stop] {
        return self && !stop.stop_requested() &&
               self->isAudioShortsGenerationCurrent(request.projectID, request.fileID, request.generation,
                                                    request.sessionGeneration);
    };
    const AttemptSleep sleep = m_clocks.audioShortsGenerationSleep;

    // Set on the way out: an API error, or another failure; neither when a summary arrived.
    std::optional<APICallError> error;
    std::optional<AudioMaterialSummary> summary;
    // A single pass: break leaves the block for the shared handling below. Inside the polling loop
    // a break ends that loop first and then arrives at the same place.
    do {
        auto stored = co_await m_tokenStore->read();
        if (!self)
            co_return;
        // A store that cannot be read is kept apart from a missing token: the first ends as a
        // failed generation, while a missing or empty token counts as unauthorized and leads to a
        // session clear. For both, live() is tested after the block.
        if (!stored) {
            error = APICallError(AudioStorySummaryRequestFailure::unavailable);
            break;
        }
        if (!*stored || (*stored)->isEmpty()) {
            error = APICallError(APIError::unauthorized);
            break;
        }
        const QString token = **stored;
        if (!live())
            co_return;

        auto accepted = co_await request.api->requestStorySummary(request.projectID, request.fileID,
                                                                  shortsType, token, stop);
        if (!live())
            co_return;
        if (!accepted) {
            error = accepted.error();
            break;
        }
        if (accepted->status.trimmed().isEmpty() || accepted->type != shortsType || !accepted->requestID) {
            error = APICallError(APIError::invalidResponse);
            break;
        }
        const QUuid requestID = *accepted->requestID;

        // The sleep comes before each poll, the first included, and receives the attempt number.
        for (std::uint64_t attempt = 0;; ++attempt) {
            const Cancellable<void> slept = co_await sleep(attempt, stop);
            if (!slept || !live())
                co_return;
            auto receipt = co_await request.api->storySummaryRequest(request.projectID, request.fileID,
                                                                     requestID, token, stop);
            if (!live())
                co_return;
            if (!receipt) {
                error = receipt.error();
                break;
            }
            if (receipt->requestID != requestID || receipt->type != shortsType) {
                error = APICallError(APIError::invalidResponse);
                break;
            }
            if (receipt->status == AudioStorySummaryRequestStatus::processing) {
                if (attempt == lastShortsPoll) {
                    failAudioShortsGeneration(request);
                    co_return;
                }
                continue;
            }
            // Past processing, the receipt is judged by its contents and not by its status. The
            // summary must be of the requested file and have a candidate list; an empty list
            // passes, a missing one does not.
            if (!receipt->summary || receipt->summary->fileID != request.fileID ||
                !receipt->summary->shortsCandidates) {
                error = APICallError(APIError::invalidResponse);
                break;
            }
            summary = std::move(receipt->summary);
            break;
        }
    } while (false);

    // live() held after the reply that brought the summary and nothing was awaited since, so the
    // merge needs no test of its own.
    if (summary) {
        mergeShortsCandidates(request, std::move(*summary));
        co_return;
    }
    if (!live() || (error && error->isCancelled()))
        co_return;
    // An error that is not an APIError gives null here and goes on to the plain failure at the
    // end.
    const APIError *apiError = error ? error->apiError() : nullptr;
    if (apiError && apiError->kind == APIError::Kind::unauthorized) {
        // The session reset clears the Shorts state along with the rest of the session.
        co_await scheduleUnauthorizedSessionClear(request.sessionGeneration, false);
        co_return;
    }
    failAudioShortsGeneration(request);
}

void AppModel::failAudioShortsGeneration(const AudioShortsRequest &request)
{
    // A replaced request must leave the task handle and the state alone, since both then belong to
    // its successor.
    if (!isAudioShortsGenerationCurrent(request.projectID, request.fileID, request.generation,
                                        request.sessionGeneration))
        return;
    m_refresh.shortsTask = {};
    publish(m_pins.shortsState, AudioShortsGenerationState::failed);
}

// Puts the new candidates into the summary on show and ends the generation. If no summary of the
// same project and file is loaded, the received one is stored whole.
void AppModel::mergeShortsCandidates(const AudioShortsRequest &request, AudioMaterialSummary summary)
{
    // The loaded summary of the same audio keeps every finding but the candidates.
    const AudioMaterialSummaryState &shown = m_content.materialSummaryState;
    if (m_content.materialSummaryProjectID == request.projectID &&
        shown.kind == AudioMaterialSummaryState::Kind::loaded && shown.summary &&
        shown.summary->fileID == request.fileID) {
        // A copy is changed and not the state itself, so that the change goes through publish
        // below. For example, a loaded summary without candidates and a received one with three
        // give the loaded summary with three, its own source revision included.
        AudioMaterialSummary kept = *shown.summary;
        kept.shortsCandidates = std::move(summary.shortsCandidates);
        summary = std::move(kept);
    }
    m_content.materialSummaryProjectID = request.projectID;
    publish(m_content.materialSummaryState,
            AudioMaterialSummaryState{AudioMaterialSummaryState::Kind::loaded, std::move(summary)});
    if (m_content.transcriptState.kind != AudioTranscriptState::Kind::loading &&
        !isComposerTransportAbandonedForCurrentContext())
        refreshAudioContentState(std::nullopt);
    m_refresh.shortsTask = {};
    // Once the state is idle, isAudioShortsGenerationCurrent is false for this request.
    publish(m_pins.shortsState, AudioShortsGenerationState::idle);
}

} // namespace tavlin
