#pragma once

#include "api/operations/ScenarioGenerationPins.h"
#include "api/operations/ScenarioGenerationService.h"
#include "content/AudioMaterialSummary.h"
#include "content/LegacyAudioApprovalState.h"
#include "content/ScenarioDraft.h"
#include "content/ScenarioDraftStore.h"
#include "content/ScenarioGenerationEventConsumer.h"
#include "content/ScenarioGenerationFailure.h"
#include "content/ScenarioGenerationFailureDiagnostic.h"
#include "content/ScenarioGenerationProgress.h"
#include "content/ScenarioGenerationRequest.h"
#include "content/ScenarioGenerationThoughtLifecycle.h"
#include "content/ScenarioPreferences.h"
#include "content/ScenarioPreview.h"
#include "content/ScenarioTranscriptContext.h"
#include "core/TaskLauncher.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace tavlin {

// What the composer is doing. Only the payload of the current kind is meaningful; the others
// keep their defaults, so two states compare by kind and payload.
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
    ScenarioGenerationProgress progress;                        // generating
    std::optional<ScenarioGenerationInterruption> interruption; // interrupted
    ScenarioGenerationResult result;                            // completed
    std::optional<ScenarioGenerationFailure> failureReason;     // failed, when the reason is known
    std::optional<ScenarioPreview> preview;                     // previewReady
    std::optional<ScenarioGenerationRequest> previewRequest;    // previewReady

    static ScenarioComposerState of(Kind kind)
    {
        ScenarioComposerState state;
        state.kind = kind;
        return state;
    }
    static ScenarioComposerState generating(ScenarioGenerationProgress progress);
    static ScenarioComposerState interrupted(ScenarioGenerationInterruption interruption);
    static ScenarioComposerState completed(ScenarioGenerationResult result);
    static ScenarioComposerState failed(std::optional<ScenarioGenerationFailure> reason);
    static ScenarioComposerState previewReady(ScenarioPreview preview, ScenarioGenerationRequest request);

    bool operator==(const ScenarioComposerState &) const = default;
};

// The story settings of the open project's transcript and the one story generation that may
// run from them: it follows the context the model feeds it, publishes its state, progress and
// draft, and starts, retries and cancels generations. Main thread only. A stream event that only
// moves a running generation's progress on (state().progress, lastGenerationProgress()) is told by
// progressChanged() alone, once; other published changes by changed(), once for a generation's
// start, end and each other event. A reader of the progress follows both.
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

    using DraftMutation = std::function<void(ScenarioDraft &)>;

    // Without a service generation is unavailable. The consumer carries the recovery policy;
    // every operation works on a copy of it.
    ScenarioComposer(std::shared_ptr<ScenarioGenerationService> service,
                     ScenarioGenerationEventConsumer generationEventConsumer, ScenarioDraft draft,
                     QObject *parent = nullptr);
    // Stops a running operation; its late end finds no composer.
    ~ScenarioComposer() override;

    // Published.
    const std::optional<ScenarioTranscriptContext> &context() const { return m_context; }
    // Only ever a summary of the context's file.
    const std::optional<AudioMaterialSummary> &materialSummary() const { return m_materialSummary; }
    const ScenarioDraft &draft() const { return m_draft; }
    const ScenarioComposerState &state() const { return m_state; }
    const std::optional<ScenarioGenerationProgress> &lastGenerationProgress() const
    {
        return m_lastGenerationProgress;
    }
    const std::optional<ScenarioGenerationFailureDiagnostic> &lastGenerationFailureDiagnostic() const
    {
        return m_lastGenerationFailureDiagnostic;
    }
    bool legacyAudioApprovalAllowsGeneration() const { return m_legacyAudioApprovalAllowsGeneration; }
    bool isAuthoritativeRefreshInProgress() const { return m_isAuthoritativeRefreshInProgress; }
    // Created with the composer and never replaced; the generation overlay draws it.
    ScenarioGenerationThoughtLifecycleStore &generationThoughtLifecycleStore() const
    {
        return *m_thoughtStore;
    }

    // Not published.
    std::optional<std::uint64_t> authoritativeRefreshGeneration() const
    {
        return m_authoritativeRefreshGeneration;
    }
    bool isTransientReadinessBlocked() const { return m_transientReadinessBlocked; }
    bool hasGenerationService() const { return bool(m_service); }
    std::uint64_t operationGeneration() const { return m_operationGeneration; }
    bool hasRunningOperation() const { return m_operationTask.has_value(); }
    const std::optional<ScenarioGenerationRequest> &retryableRequest() const { return m_retryableRequest; }
    bool themesTouched() const { return m_themesTouched; }
    // The settings before the edits that no generation has used yet.
    const std::optional<ScenarioDraft> &updateDraftBaseline() const { return m_updateDraftBaseline; }
    bool updateDraftBaselineThemesTouched() const { return m_updateDraftBaselineThemesTouched; }
    // The settings the last generation was started with.
    const std::optional<ScenarioDraft> &submittedUpdateDraft() const { return m_submittedUpdateDraft; }

    // Fed by the application model.
    void updateContext(std::optional<ScenarioTranscriptContext> context);
    // The model stores its generation number of an authoritative materials refresh and opens
    // the window; a context of the same file then waits for the refresh's completion.
    void openAuthoritativeRefreshWindow(std::uint64_t generation);
    // Closes the open window of `generation` and applies the context, or, with no window open,
    // applies it when the policy allows. Answers whether the context was applied.
    bool completeAuthoritativeRefresh(std::optional<ScenarioTranscriptContext> context,
                                      std::uint64_t generation,
                                      MissingAuthoritativeRefreshCompletionPolicy missingWindowPolicy);
    // A read of the context's transcript or identity failed for a passing reason: abandons an
    // open window of that file and blocks new generations until a context with pins, another
    // file or none arrives; a running generation shows it is retrying. Answers whether the
    // file is the context's.
    bool markTransientReadinessBlocked(QUuid projectID, QUuid fileID);
    bool isTransportAbandonedForCurrentContext() const;
    void updateLegacyAudioApprovalState(const LegacyAudioApprovalState &state);
    // Keeps the summary only when it describes the context's file and fits the draft to it.
    void updateMaterialSummary(std::optional<AudioMaterialSummary> summary);
    // After a sign-in of another user: no context and the default draft.
    void resetForAccountChange();
    // Where each project's settings are kept: a context of another project brings that project's
    // own settings back (the default ones for a project that has none), and every change of the
    // settings is kept for the project of the context. Without a store the settings of a project
    // last as long as its context.
    void setDraftStore(std::shared_ptr<ScenarioDraftStore> store);

    // Readiness.
    bool isGenerationReady() const;
    // True without a context.
    bool hasTranscriptSegments() const;
    // Whether a stored request may run again now.
    bool canRunRequest(const ScenarioGenerationRequest &request) const;
    std::optional<AudioMaterialSummary> summaryForCurrentFile(const AudioMaterialSummary &summary) const;

    // Generation control.
    // The request of a generation from the context and the draft; none when it may not run now.
    std::optional<ScenarioGenerationRequest> makeGenerationRequest() const;
    bool canGenerate() const;
    bool canRetryGeneration() const;
    void generate();
    void retryGeneration();
    void cancelGeneration();
    // An interrupted, failed or cancelled generation is forgotten (idle, or unavailable without
    // a service); any other state stays.
    void resetTerminalState();

    // Draft edits. The mutation works on a copy, which is fitted to the transcript and the
    // summary and published only when it differs; refused while generating.
    void updateDraft(const DraftMutation &mutation);
    // Back to the settings before the unused edits; refused while previewing or generating.
    void discardUpdateDraft();
    // Clears the pinned opening and closing and fits the rest of the draft again, as an edit;
    // refused while generating.
    void normalizeDraft();
    // Adds the focus area or exclusion when the draft lacks it and removes it otherwise, as an edit.
    void toggleFocusArea(const QString &id);
    void toggleExclusion(const QString &id);

    // Puts the composer in a state with no operation behind it. No operation enters previewing
    // or previewReady; tests stand the composer in any state with it.
    void setState(ScenarioComposerState state);

    // Main-thread callbacks, installed by the application model.
    std::function<void(ScenarioGenerationResult)> completionHandler;
    std::function<void()> generationStartHandler;
    std::function<void(ScenarioGenerationFailure)> generationFailureHandler;

Q_SIGNALS:
    void changed();
    void progressChanged();

private:
    using Operation = std::function<QCoro::Task<void>(std::uint64_t generation, std::stop_token stop)>;

    // State and context.
    void cancelOperation();
    // Advances the operation generation, cancels the task and forgets an interrupted
    // generation's continuation; the thought queue is left alone.
    void stopOperationTask();
    void discardContinuation(ScenarioGenerationContinuationHandle continuation,
                             std::shared_ptr<ScenarioGenerationService> service);
    bool abandonAuthoritativeRefresh(QUuid projectID, QUuid fileID);
    void alignToContext(ScenarioDraft &draft) const;
    ScenarioComposerState restingState() const;
    void publishState(ScenarioComposerState state);

    // Operations.
    void launchOperation(ScenarioComposerState publishing, Operation operation);
    static QCoro::Task<void> generationTask(QPointer<ScenarioComposer> composer,
                                            ScenarioGenerationRequest request,
                                            std::shared_ptr<ScenarioGenerationService> service,
                                            std::uint64_t generation, std::stop_token stop);
    static QCoro::Task<void> resumeTask(QPointer<ScenarioComposer> composer,
                                        ScenarioGenerationInterruption interruption,
                                        std::shared_ptr<ScenarioGenerationService> service,
                                        std::uint64_t generation, std::stop_token stop);
    static ScenarioGenerationProgressHandler progressHandler(QPointer<ScenarioComposer> composer,
                                                             ScenarioGenerationRequest request,
                                                             std::uint64_t generation);
    void finishOperation(ScenarioGenerationRunResult result, const ScenarioGenerationRequest &request,
                         std::uint64_t generation);
    bool isCurrentOperation(const ScenarioGenerationRequest &request, std::uint64_t generation) const;
    void publishProgress(ScenarioGenerationProgress progress, const ScenarioGenerationRequest &request,
                         std::uint64_t generation);
    void completeOperation(ScenarioGenerationResult result, const ScenarioGenerationRequest &request,
                           std::uint64_t generation);
    void interruptOperation(ScenarioGenerationInterruption interruption, std::uint64_t generation);
    void failOperation(std::uint64_t generation, const ScenarioGenerationRequest &request,
                       ScenarioGenerationFailure failure);
    void failOperation(std::uint64_t generation, const ScenarioGenerationRequest &request,
                       const ScenarioGenerationEventError &eventError);
    void finishCancelledOperation(std::uint64_t generation);

    // Draft.
    void normalizeDraft(ScenarioDraft &draft) const;
    void reconcileDraft(const std::optional<AudioMaterialSummary> &summary);
    void resetAfterDraftChange();
    // The settings of the context's project, as they were kept; the default ones when none were.
    // Answers whether none were.
    bool adoptProjectDraft();
    void persistDraft();

    std::optional<ScenarioTranscriptContext> m_context;
    std::optional<AudioMaterialSummary> m_materialSummary;
    ScenarioDraft m_draft;
    ScenarioComposerState m_state;
    std::optional<ScenarioGenerationProgress> m_lastGenerationProgress;
    std::optional<ScenarioGenerationFailureDiagnostic> m_lastGenerationFailureDiagnostic;
    bool m_legacyAudioApprovalAllowsGeneration = true;
    bool m_isAuthoritativeRefreshInProgress = false;
    ScenarioGenerationThoughtLifecycleStore *m_thoughtStore = nullptr; // child
    std::optional<std::uint64_t> m_authoritativeRefreshGeneration;
    std::optional<ContextIdentity> m_transportAbandonedContextIdentity;
    bool m_transientReadinessBlocked = false;
    std::shared_ptr<ScenarioGenerationService> m_service;
    ScenarioGenerationEventConsumer m_generationEventConsumer;
    std::optional<TaskHandle> m_operationTask;
    std::uint64_t m_operationGeneration = 0;
    std::optional<ScenarioGenerationRequest> m_retryableRequest;
    bool m_themesTouched = false;
    std::optional<ScenarioDraft> m_updateDraftBaseline;
    bool m_updateDraftBaselineThemesTouched = false;
    std::optional<ScenarioDraft> m_submittedUpdateDraft;
    std::shared_ptr<ScenarioDraftStore> m_draftStore = std::make_shared<VolatileScenarioDraftStore>();
};

} // namespace tavlin
