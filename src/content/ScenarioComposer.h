#pragma once

#include "api/operations/ScenarioGenerationPins.h"
#include "content/AudioMaterialSummary.h"
#include "content/ScenarioPreferences.h"

#include <QObject>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>

namespace tavlin {

// The transcript a story generation would be composed from.
struct ScenarioTranscriptContext
{
    QUuid projectID;
    QUuid fileID;
    QStringList speakers; // trimmed, distinct, none empty
    bool hasTranscriptSegments = false;
    bool hasUnattributedTranscriptSegments = false; // a segment without a speaker, or a blank one
    bool hasExcludedDeclaredSpeakers = false;       // listed speakers that no segment uses
    ScenarioProjectType projectType = ScenarioProjectType::wedding;
    bool usesFallbackProjectType = false; // the project's type was missing or unknown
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
    enum class Kind {
        idle,
        previewing,
        previewReady,
        generating,
        interrupted,
        completed,
        failed,
        cancelled,
        unavailable
    };
    Kind kind = Kind::idle;
    double progress = 0;             // generating
    ScenarioGenerationResult result; // completed

    bool operator==(const ScenarioComposerState &) const = default;
};

// The story generation composer, as far as the central model drives it: the transcript
// context, the legacy approval gate, the authoritative refresh and the readiness to generate.
// Main thread only; changed() follows every published change.
class ScenarioComposer : public QObject
{
    Q_OBJECT

public:
    // What a refresh completion does when no refresh window is open.
    enum class MissingAuthoritativeRefreshCompletionPolicy { reject, publish };

    // The project file a transcript context describes.
    struct ContextIdentity
    {
        QUuid projectID;
        QUuid fileID;

        bool operator==(const ContextIdentity &) const = default;
    };

    explicit ScenarioComposer(bool hasGenerationService, QObject *parent = nullptr);

    const ScenarioComposerState &state() const { return m_state; }
    const std::optional<ScenarioTranscriptContext> &context() const { return m_context; }
    // Only ever a summary of the context's file.
    const std::optional<AudioMaterialSummary> &materialSummary() const { return m_materialSummary; }
    bool isAuthoritativeRefreshInProgress() const { return m_isAuthoritativeRefreshInProgress; }
    std::optional<std::uint64_t> authoritativeRefreshGeneration() const
    {
        return m_authoritativeRefreshGeneration;
    }
    bool legacyAudioApprovalAllowsGeneration() const { return m_legacyAudioApprovalAllowsGeneration; }

    bool isReadyToGenerate() const;
    void resetDraft();
    void updateContext(std::optional<ScenarioTranscriptContext> context);
    // Keeps the summary only when it describes the context's file.
    void updateMaterialSummary(std::optional<AudioMaterialSummary> summary);
    // Closes the open refresh window of `generation` with `context`, or, with none open, applies the context
    // when the policy allows it. Answers whether the context was applied.
    bool completeAuthoritativeRefresh(std::optional<ScenarioTranscriptContext> context,
                                      std::uint64_t generation,
                                      MissingAuthoritativeRefreshCompletionPolicy policy);
    // approved and unavailable allow generation; every other approval state does not.
    void updateLegacyAudioApproval(bool allowsGeneration);
    void setAuthoritativeRefresh(std::optional<std::uint64_t> generation, bool inProgress);
    void setState(ScenarioComposerState state);
    // An interrupted, failed or cancelled generation goes back to idle (unavailable without a
    // service); any other state stays.
    void resetTerminalState();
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
    std::optional<AudioMaterialSummary> m_materialSummary;
    bool m_isAuthoritativeRefreshInProgress = false;
    std::optional<std::uint64_t> m_authoritativeRefreshGeneration;
    bool m_legacyAudioApprovalAllowsGeneration = true;
    bool m_transientReadinessBlocked = false;
};

} // namespace tavlin
