#pragma once

#include "api/operations/ScenarioGenerationPins.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

namespace tavlin {

// The transcript a story generation would be composed from.
struct ScenarioTranscriptContext
{
    QUuid projectID;
    QUuid fileID;
    std::optional<ScenarioGenerationPins> generationPins;

    bool operator==(const ScenarioTranscriptContext &) const = default;
};

struct ScenarioGenerationResult
{
    QUuid fileID;
    QUuid storyID;

    bool operator==(const ScenarioGenerationResult &) const = default;
};

struct ScenarioComposerState
{
    enum class Kind { idle, previewing, previewReady, generating, interrupted, completed, failed, cancelled, unavailable };
    Kind kind = Kind::idle;
    double progress = 0;               // generating
    ScenarioGenerationResult result;   // completed

    bool operator==(const ScenarioComposerState &) const = default;
};

// The story generation composer, as far as the central model drives it: the transcript
// context, the legacy approval gate, the authoritative refresh and the readiness to generate.
// Main thread only; changed() follows every published change.
class ScenarioComposer : public QObject
{
    Q_OBJECT

public:
    explicit ScenarioComposer(bool hasGenerationService, QObject *parent = nullptr);

    const ScenarioComposerState &state() const { return m_state; }
    const std::optional<ScenarioTranscriptContext> &context() const { return m_context; }
    bool isAuthoritativeRefreshInProgress() const { return m_isAuthoritativeRefreshInProgress; }
    std::optional<std::uint64_t> authoritativeRefreshGeneration() const { return m_authoritativeRefreshGeneration; }
    bool legacyAudioApprovalAllowsGeneration() const { return m_legacyAudioApprovalAllowsGeneration; }

    bool isReadyToGenerate() const;
    void resetDraft();
    void updateContext(std::optional<ScenarioTranscriptContext> context);
    // approved and unavailable allow generation; every other approval state does not.
    void updateLegacyAudioApproval(bool allowsGeneration);
    void setAuthoritativeRefresh(std::optional<std::uint64_t> generation, bool inProgress);
    void setState(ScenarioComposerState state);
    void setTransientReadinessBlocked(bool blocked);

    // Called on the main thread when a generation completes and when one starts.
    std::function<void(ScenarioGenerationResult)> completionHandler;
    std::function<void()> generationStartHandler;

Q_SIGNALS:
    void changed();

private:
    bool m_hasGenerationService = false;
    ScenarioComposerState m_state;
    std::optional<ScenarioTranscriptContext> m_context;
    bool m_isAuthoritativeRefreshInProgress = false;
    std::optional<std::uint64_t> m_authoritativeRefreshGeneration;
    bool m_legacyAudioApprovalAllowsGeneration = true;
    bool m_transientReadinessBlocked = false;
};

} // namespace tavlin
