/*
 * Forwards test calls to four private coroutines of AppModel and hands back the tasks they return.
 * None of the wrappers is a coroutine or keeps state, so suspension, results and effects are those
 * of the model's own task. The model is taken by reference and has to outlive the task that runs
 * on it.
 */
#pragma once

#include "model/AppModelFlowStates.h"

namespace tavlin {

// The processing observation's and the job tracking's private operations.
struct AppModelProcessingObservationTestAccess
{
    using Generation = AppModel::Generation;

    // Upload, session and hydration generations share one type, so swapped arguments still
    // compile; the order here is upload, session, snapshot, hydration.
    static QCoro::Task<void> observe(AppModel &model, std::shared_ptr<AudioProcessingAPI> api,
                                     QUuid projectID, QUuid fileID, Generation uploadGeneration,
                                     Generation sessionGeneration,
                                     std::optional<AudioProcessingSnapshot> initialSnapshot,
                                     Generation hydrationGeneration, bool skipsContentReads,
                                     std::stop_token stop)
    {
        // The token text and the empty optional before the stop token are fixed here, so a test
        // cannot vary them.
        return model.observeAudioProcessing(std::move(api), projectID, fileID, QStringLiteral("tok"),
                                            uploadGeneration, sessionGeneration, std::move(initialSnapshot),
                                            hydrationGeneration, skipsContentReads, std::nullopt,
                                            std::move(stop));
    }
    static QCoro::Task<void> refreshContent(AppModel &model, QUuid projectID, QUuid fileID,
                                            Generation uploadGeneration, Generation sessionGeneration,
                                            Generation hydrationGeneration, qint64 materialRevision,
                                            bool hydratesScenarioIdentity, std::stop_token stop)
    {
        // materialRevision is handed on as given, with nothing compared or checked on the way.
        return model.refreshContentAfterMaterialsReady(
            projectID, fileID, QStringLiteral("tok"), uploadGeneration, sessionGeneration,
            hydrationGeneration, materialRevision, std::nullopt, hydratesScenarioIdentity, std::move(stop));
    }
    // Unlike the other three, this task yields a bool, passed through unchanged.
    static QCoro::Task<bool> track(AppModel &model, QUuid projectID, QUuid fileID,
                                   Generation uploadGeneration, Generation sessionGeneration,
                                   std::stop_token stop)
    {
        return model.trackAudioProcessing(projectID, fileID, QStringLiteral("tok"), uploadGeneration,
                                          sessionGeneration, std::move(stop));
    }
    static QCoro::Task<void> confirm(AppModel &model, QUuid operationID, Generation uploadGeneration,
                                     AudioProcessingIdentity identity, Generation sessionGeneration)
    {
        // The last argument is value-initialised, so a confirmation started here takes none from
        // the caller.
        return model.runProcessingConfirmation(operationID, uploadGeneration, std::move(identity),
                                               sessionGeneration, {});
    }
};

} // namespace tavlin
