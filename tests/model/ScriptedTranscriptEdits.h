/*
 * Scripts the services behind a transcript edit and the refresh that follows it, and puts an
 * AppModel into the state where such an edit can start. TranscriptEditServices owns the scripted
 * services and hands the same objects to the model, so a test can change replies and read counters
 * while the model runs. arrangeTranscriptEdit() sets the model to revision 7, and the services
 * answer with revision 8, as after a successful write. Some held reads end when their stop is
 * requested; others wait for their gate alone.
 */
#pragma once

#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ScriptedCurrentMaterials.h"
#include "ScriptedStories.h"

#include "api/operations/MaterialSummaryOperations.h"
#include "api/operations/ProjectCurrentMaterials.h"
#include "api/operations/StoryOperations.h"
#include "api/operations/TranscriptOperations.h"
#include "content/InMemoryAudioTranscriptReviewReceiptStore.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <stop_token>

namespace tavlin::test {

// Waits for the gate, or for the read's own stop; true when it was stopped.
inline QCoro::Task<bool> passOrStop(std::shared_ptr<Gate> gate, std::stop_token stop)
{
    // Without a gate the answer is false even if a stop was already requested.
    if (!gate)
        co_return false;
    // A stop opens the gate, which lets the wait below finish. If the stop came earlier, the
    // callback runs right here in the constructor. The object must live across the wait, since its
    // destructor unregisters the callback.
    std::stop_callback onStop(stop, [gate] { gate->open(); });
    co_await gate->pass();
    // Both ways out of the wait look the same, so the token decides which one it was.
    co_return stop.stop_requested();
}

// Counts how a held read ended.
struct ReadEnding
{
    // A finished read adds to exactly one of the two. For transcripts the read before the write
    // counts as well, so one edit with a completed refresh gives ended = 2.
    int stopped = 0, ended = 0;
};

// The transcript service: the first read is the one just before the write, every later one the
// refreshed transcript.
class ScriptedTranscripts final : public AudioTranscriptAPI
{
public:
    APICallOutcome<AudioTranscript> preWrite, refreshed;
    std::shared_ptr<Gate> refreshGate;
    ReadEnding ending;
    int calls = 0;

    QCoro::Task<APICallOutcome<AudioTranscript>> transcript(QUuid, QUuid, QString,
                                                            std::stop_token stop) override
    {
        // The counter is raised before any wait, so overlapping reads keep their own roles: the
        // first sees 0, the next sees 1.
        const bool first = calls++ == 0;
        // The read before the write does not wait at the gate, so holding the refresh cannot block
        // the edit itself.
        if (!first && co_await passOrStop(refreshGate, stop)) {
            ++ending.stopped;
            co_return std::unexpected(APICallError{Cancelled{}});
        }
        ++ending.ended;
        APICallOutcome<AudioTranscript> copy = first ? preWrite : refreshed;
        co_return copy;
    }
};

class ScriptedTextEdits final : public AudioTranscriptTextEditAPI
{
public:
    std::optional<APICallError> failure;
    std::shared_ptr<Gate> gate;
    QList<std::pair<QUuid, QString>> requests;

    QCoro::Task<APICallOutcome<AudioTranscriptTextEditReceipt>>
    editSegmentText(QUuid, QUuid, QUuid segmentID, QString text, QString, std::stop_token) override
    {
        // Noted before the gate, so a test can see the edit while it is still held.
        requests << std::pair(segmentID, text);
        if (auto held = gate)
            co_await held->pass();
        // Read after the gate, so the outcome can be set during the wait.
        if (failure)
            co_return std::unexpected(*failure);
        co_return AudioTranscriptTextEditReceipt{segmentID, text, 1};
    }
};

class ScriptedSpeakerEdits final : public AudioTranscriptSpeakerEditAPI
{
public:
    std::optional<APICallError> failure;
    QList<std::pair<QList<QUuid>, QString>> requests;

    QCoro::Task<APICallOutcome<AudioTranscriptSpeakerReassignment>>
    reassignSpeaker(QUuid, QUuid, QList<QUuid> segmentIDs, QString targetSpeaker, QString,
                    std::stop_token) override
    {
        requests << std::pair(segmentIDs, targetSpeaker);
        if (failure)
            co_return std::unexpected(*failure);
        // The count is that of the requested segments: two IDs give a reassignment of 2.
        co_return AudioTranscriptSpeakerReassignment{targetSpeaker, segmentIDs.size(), 0};
    }
};

class ScriptedQuotes final : public AudioQuotesAPI
{
public:
    APICallOutcome<QList<AudioQuote>> reply = QList<AudioQuote>{};
    std::shared_ptr<Gate> gate;
    ReadEnding ending;

    QCoro::Task<APICallOutcome<QList<AudioQuote>>> fetchAudioQuotes(QUuid, QUuid, std::optional<QString>,
                                                                    std::stop_token stop) override
    {
        // A stop ends this read with a cancellation, unlike the summaries below, which ignore
        // their token.
        if (co_await passOrStop(gate, stop)) {
            ++ending.stopped;
            co_return std::unexpected(APICallError{Cancelled{}});
        }
        ++ending.ended;
        APICallOutcome<QList<AudioQuote>> copy = reply;
        co_return copy;
    }
};

class ScriptedSummaries final : public AudioMaterialSummaryAPI
{
public:
    // The default is a success that holds no summary, which is different from a failed read.
    APICallOutcome<std::optional<AudioMaterialSummary>> reply = std::optional<AudioMaterialSummary>{};
    std::shared_ptr<Gate> gate;
    int calls = 0;

    QCoro::Task<APICallOutcome<std::optional<AudioMaterialSummary>>> storySummary(QUuid, QUuid, QString,
                                                                                  std::stop_token) override
    {
        ++calls;
        if (auto held = gate)
            co_await held->pass();
        APICallOutcome<std::optional<AudioMaterialSummary>> copy = reply;
        co_return copy;
    }
    QCoro::Task<APICallOutcome<AudioStorySummaryAccepted>> requestStorySummary(QUuid, QUuid, QString, QString,
                                                                               std::stop_token) override
    {
        // Asking for a new summary is not scripted: both request calls fail at once and leave the
        // counter alone.
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<APICallOutcome<AudioStorySummaryRequestReceipt>>
    storySummaryRequest(QUuid, QUuid, QUuid, QString, std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
};

inline const QUuid segmentOne{QStringLiteral("{5e000000-0000-4000-8000-000000000001}")};
inline const QUuid segmentTwo{QStringLiteral("{5e000000-0000-4000-8000-000000000002}")};
inline const QUuid segmentThree{QStringLiteral("{5e000000-0000-4000-8000-000000000003}")};

inline AudioTranscriptSegment transcriptSegment(QUuid id, qint64 index, QString text,
                                                std::optional<QString> speaker)
{
    // Segments start every 4 seconds and last 3.5, so they do not overlap: index 1 runs from 4 to
    // 7.5.
    return AudioTranscriptSegment{
        id, index, 4.0 * index, 4.0 * index + 3.5, std::move(text), std::move(speaker)};
}

// File F: Anna, Boris, and a segment nobody was named for.
inline AudioTranscript editedTranscript()
{
    AudioTranscript transcript;
    transcript.fileID = fileF;
    transcript.segments = {
        transcriptSegment(segmentOne, 0, QStringLiteral("Hello there"), QStringLiteral("Anna")),
        transcriptSegment(segmentTwo, 1, QStringLiteral("We built it"), QStringLiteral("Boris")),
        transcriptSegment(segmentThree, 2, QStringLiteral("In a garage"), std::nullopt)};
    // Lists just the names used by the first two segments; the third has no speaker.
    transcript.speakers = {QStringLiteral("Anna"), QStringLiteral("Boris")};
    // Lies just past the end of the last segment, which runs from 8 to 11.5.
    transcript.durationSeconds = 12;
    return transcript;
}

// The audio is resolved and its file ready, so the revision and the two IDs are what a test
// varies.
inline ProjectCurrentMaterials currentMaterialsOf(qint64 revision, QUuid project = projectA,
                                                  QUuid file = fileF)
{
    ProjectCurrentMaterials current;
    current.projectID = project;
    current.revision = revision;
    current.audio = {CurrentMaterialIdentityState::resolved, file, FileLifecycleStatus::ready, std::nullopt};
    return current;
}

inline AudioQuote quoteOf(QUuid file = fileF)
{
    AudioQuote quote;
    quote.id = QUuid(QStringLiteral("{9a000000-0000-4000-8000-000000000001}"));
    quote.fileID = file;
    // The same words as segmentTwo in editedTranscript(), so the quote fits the transcript.
    quote.text = QStringLiteral("We built it");
    return quote;
}

// Every service a transcript edit and its refresh use, answering a successful edit of file F
// in project A that moves the material revision from 7 to 8.
struct TranscriptEditServices
{
    std::shared_ptr<ScriptedTokenStore> tokens = std::make_shared<ScriptedTokenStore>();
    std::shared_ptr<ScriptedTranscripts> transcripts = std::make_shared<ScriptedTranscripts>();
    std::shared_ptr<ScriptedTextEdits> textEdits = std::make_shared<ScriptedTextEdits>();
    std::shared_ptr<ScriptedSpeakerEdits> speakerEdits = std::make_shared<ScriptedSpeakerEdits>();
    std::shared_ptr<ScriptedCurrentMaterials> current = std::make_shared<ScriptedCurrentMaterials>();
    std::shared_ptr<ScriptedQuotes> quotes = std::make_shared<ScriptedQuotes>();
    std::shared_ptr<ScriptedStories> stories = std::make_shared<ScriptedStories>();
    std::shared_ptr<ScriptedSummaries> summaries = std::make_shared<ScriptedSummaries>();
    std::shared_ptr<AudioTranscriptReviewReceiptStore> receipts =
        std::make_shared<InMemoryAudioTranscriptReviewReceiptStore>();

    // Stories and summaries keep their empty default replies.
    TranscriptEditServices()
    {
        tokens->token = QStringLiteral("token");
        transcripts->preWrite = editedTranscript();
        // The refreshed transcript equals the one before the write. A test that expects the edit
        // to show after the refresh must set the new text here itself.
        transcripts->refreshed = editedTranscript();
        // One more than the revision 7 that arrangeTranscriptEdit() gives the model.
        current->reply = currentMaterialsOf(8);
        quotes->reply = QList<AudioQuote>{quoteOf()};
    }

    AppModelDependencies dependencies() const
    {
        // The API client is new on each call, but the scripted services are shared, so two models
        // built from one fixture use the same replies and counters.
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens);
        dependencies.audioTranscriptAPI = transcripts;
        dependencies.audioTranscriptTextEditAPI = textEdits;
        dependencies.audioTranscriptSpeakerEditAPI = speakerEdits;
        dependencies.projectCurrentMaterialsAPI = current;
        dependencies.audioQuotesAPI = quotes;
        dependencies.audioStoriesAPI = stories;
        dependencies.audioMaterialSummaryAPI = summaries;
        dependencies.transcriptReviewReceiptStore = receipts;
        return dependencies;
    }

    // Held gates would keep a finished test's tasks waiting.
    void openGates() const
    {
        // A gate that the test did not set is null and is skipped.
        for (const auto &gate :
             {transcripts->refreshGate, textEdits->gate, quotes->gate, summaries->gate, stories->listGate,
              stories->detailGate, stories->analysisGate, tokens->readGate})
            if (gate)
                gate->open();
    }
};

// Project A open at material revision 7, file F resolved, the guard available and the edited
// transcript shown.
inline void arrangeTranscriptEdit(AppModel &model)
{
    using Access = AppModelTestAccess;
    model.setSelectedProjectID(projectA);
    auto &materials = Access::materials(model);
    // Revision 7 is repeated in the resolved audio, the evidence and the guard below. They
    // describe one state, so a test that changes one of them should change the others too.
    materials.revision = ProjectMaterialsRevision{projectA, 7};
    // Takes the session generation at the time of this call, so the model must already be in the
    // session that the test uses.
    materials.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 7, model.sessionGeneration()};
    materials.cloudHydration = AudioCloudHydrationState::ready(fileF);
    Access::refresh(model).storyRevisionEvidence = AudioStoryRevisionEvidence{projectA, 7};
    Access::refresh(model).storyRevisionGuardState = AudioStoryRevisionGuardState::available(projectA, 7);
    // The same transcript that the read before the write returns, so that read finds no change
    // made by someone else.
    Access::content(model).transcriptState = AudioTranscriptState::loaded(editedTranscript());
}

} // namespace tavlin::test
