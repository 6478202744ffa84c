#pragma once

// States of the content flows (transcript, summary, stories, approval, export, recovery) as the
// model publishes them.

#include "api/operations/ExistingAudioRecoveryCandidate.h"
#include "api/operations/LegacyAudioApprovalContext.h"
#include "api/operations/LegacyAudioApprovalServiceError.h"
#include "api/operations/ScenarioGenerationPins.h"
#include "content/AudioExportRecoveryFailure.h"
#include "content/AudioMaterialSummary.h"
#include "content/AudioQuote.h"
#include "content/AudioStoryDetail.h"
#include "content/AudioStorySummary.h"
#include "content/AudioTranscript.h"
#include "content/FCPXMLDeliveryPayload.h"
#include "content/LegacyAudioApprovalState.h"
#include "content/ProjectMaterialsFacets.h"

#include <QByteArray>
#include <QList>
#include <QUuid>

#include <optional>

namespace tavlin {

struct AudioTranscriptState
{
    enum class Kind { idle, loading, loaded, unavailable };
    Kind kind = Kind::idle;
    std::optional<AudioTranscript> transcript; // loaded only

    static AudioTranscriptState loaded(AudioTranscript transcript)
    {
        return {Kind::loaded, std::move(transcript)};
    }
    // Only a loaded state's transcript takes part.
    bool operator==(const AudioTranscriptState &other) const
    {
        return kind == other.kind && (kind != Kind::loaded || transcript == other.transcript);
    }
};

struct AudioMaterialSummaryState
{
    enum class Kind { idle, loading, loaded, unavailable };
    Kind kind = Kind::idle;
    std::optional<AudioMaterialSummary> summary; // loaded, and then possibly none

    bool operator==(const AudioMaterialSummaryState &) const = default;
};

struct AudioQuotesState
{
    enum class Kind { idle, loading, loaded, unavailable };
    Kind kind = Kind::idle;
    QList<AudioQuote> quotes; // loaded only

    bool operator==(const AudioQuotesState &) const = default;
};

struct AudioStoriesState
{
    enum class Kind { idle, loading, loaded, unavailable };
    Kind kind = Kind::idle;
    QList<AudioStorySummary> stories; // loaded only

    bool operator==(const AudioStoriesState &) const = default;
};

struct AudioStoryDetailState
{
    enum class Kind { idle, loading, loaded, unavailable };
    Kind kind = Kind::idle;
    QUuid storyID;                          // loading, unavailable
    std::optional<AudioStoryDetail> detail; // loaded only

    bool operator==(const AudioStoryDetailState &) const = default;
};

// The name of a case in the transition log.
const char *logName(LegacyAudioApprovalState::Kind kind);

enum class ExistingAudioRecoveryFailure {
    authenticationRequired,
    connectionUnavailable,
    invalidServerState,
    staleSelection
};

struct ExistingAudioRecoveryState
{
    enum class Kind { unavailable, available, loading, empty, candidates, validating, failed };
    Kind kind = Kind::unavailable;
    QList<ExistingAudioRecoveryCandidate> candidates; // candidates
    QUuid fileID;                                     // validating
    ExistingAudioRecoveryFailure failure{};           // failed

    bool operator==(const ExistingAudioRecoveryState &) const = default;
};

// Outcome of the last manual materials refresh.
struct MaterialsRefreshReceipt
{
    enum class Kind { idle, active, changed, unchanged, superseded, failed };
    Kind kind = Kind::idle;
    QUuid attemptID;                      // every case but idle
    qint64 revision = 0;                  // changed
    AudioCloudHydrationFailure failure{}; // failed

    bool operator==(const MaterialsRefreshReceipt &) const = default;
};

// The fetch of a story's narrative timeline export.
struct NarrativeFCPXMLExportState
{
    enum class Kind { idle, loading, ready, reconnectRequired, failed, recoveryRequired };
    Kind kind = Kind::idle;
    QUuid storyID;                                     // every case but idle
    std::optional<FCPXMLDeliveryPayload> payload;      // ready
    std::optional<AudioExportRecoveryFailure> failure; // recoveryRequired

    bool operator==(const NarrativeFCPXMLExportState &) const = default;
};

// The request for a new list of Short candidates.
enum class AudioShortsGenerationState { idle, generating, failed };

} // namespace tavlin
