/*
 * Fakes for four content services that add to one shared ContentReads and can pause each counted
 * read at a gate. A test keeps the ContentReads, hands it to provideCountingContentReads, and then
 * watches the counters or sets a gate while the model runs. A read is counted before it waits, so
 * a held read already shows in the count.
 */
#pragma once

#include "FakeSessionServices.h"

#include "model/AppModel.h"

#include "api/operations/MaterialSummaryOperations.h"
#include "api/operations/StoryOperations.h"
#include "api/operations/TranscriptOperations.h"
#include "api/operations/WorkspaceOperations.h"

#include <memory>

namespace tavlin::test {

// Counts the content reads; each may be held at its gate.
struct ContentReads
{
    // The counters start at zero and nothing here resets them. The workspace counter takes two
    // kinds of read: one workspaceSummary and one scenarioGenerationPins make 2.
    int transcripts = 0, summaries = 0, quotes = 0, workspace = 0;
    // A null gate lets reads straight through. When quotesGate is set it replaces gate for quotes,
    // so quotes can be held apart from the rest.
    std::shared_ptr<Gate> gate, quotesGate;
};

class CountingTranscripts final : public AudioTranscriptAPI
{
public:
    // Must be set before the first call, because the methods use it without a check.
    std::shared_ptr<ContentReads> reads;
    QCoro::Task<APICallOutcome<AudioTranscript>> transcript(QUuid, QUuid fileID, QString,
                                                            std::stop_token) override
    {
        ++reads->transcripts;
        // The local copy keeps this gate alive while the coroutine is suspended, even if the test
        // swaps or clears the shared one meanwhile.
        if (auto held = reads->gate)
            co_await held->pass();
        AudioTranscript transcript;
        // The requested id is echoed, so a caller can match the answer to its file.
        transcript.fileID = fileID;
        co_return transcript;
    }
};

class CountingSummaries final : public AudioMaterialSummaryAPI
{
public:
    std::shared_ptr<ContentReads> reads;
    QCoro::Task<APICallOutcome<std::optional<AudioMaterialSummary>>> storySummary(QUuid, QUuid, QString,
                                                                                  std::stop_token) override
    {
        ++reads->summaries;
        if (auto held = reads->gate)
            co_await held->pass();
        // A successful answer that holds no summary, as distinct from a failed read.
        co_return std::optional<AudioMaterialSummary>{};
    }
    QCoro::Task<APICallOutcome<AudioStorySummaryAccepted>> requestStorySummary(QUuid, QUuid, QString, QString,
                                                                               std::stop_token) override
    {
        // Requests for a summary are neither counted nor held; they fail at once.
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<APICallOutcome<AudioStorySummaryRequestReceipt>>
    storySummaryRequest(QUuid, QUuid, QUuid, QString, std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
};

class CountingQuotes final : public AudioQuotesAPI
{
public:
    std::shared_ptr<ContentReads> reads;
    QCoro::Task<APICallOutcome<QList<AudioQuote>>> fetchAudioQuotes(QUuid, QUuid, std::optional<QString>,
                                                                    std::stop_token) override
    {
        ++reads->quotes;
        if (auto held = reads->quotesGate ? reads->quotesGate : reads->gate)
            co_await held->pass();
        co_return QList<AudioQuote>{};
    }
};

class CountingWorkspace final : public ProjectWorkspaceSummaryAPI
{
public:
    std::shared_ptr<ContentReads> reads;
    QCoro::Task<APICallOutcome<GeneratedAPI::ProjectWorkspaceSummary>>
    workspaceSummary(QUuid, QString, std::stop_token) override
    {
        ++reads->workspace;
        if (auto held = reads->gate)
            co_await held->pass();
        // Fails only after being counted and held, so a test can still see the read happen.
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<ScenarioGenerationPinsOutcome<ScenarioGenerationPinReadiness>>
    scenarioGenerationPins(QUuid, QString, std::stop_token) override
    {
        ++reads->workspace;
        if (auto held = reads->gate)
            co_await held->pass();
        co_return std::unexpected(ScenarioGenerationPinsError{APIError::contractUnavailable});
    }
};

// Hands the model the four content services, all counting into reads.
inline void provideCountingContentReads(AppModelDependencies &dependencies,
                                        const std::shared_ptr<ContentReads> &reads)
{
    auto transcripts = std::make_shared<CountingTranscripts>();
    auto summaries = std::make_shared<CountingSummaries>();
    auto quotes = std::make_shared<CountingQuotes>();
    auto workspace = std::make_shared<CountingWorkspace>();
    // All four point at the same struct, so a gate set later by the test affects each service's
    // next read.
    transcripts->reads = summaries->reads = quotes->reads = workspace->reads = reads;
    dependencies.audioTranscriptAPI = transcripts;
    dependencies.audioMaterialSummaryAPI = summaries;
    dependencies.audioQuotesAPI = quotes;
    dependencies.projectWorkspaceSummaryAPI = workspace;
}

} // namespace tavlin::test
