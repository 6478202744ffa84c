/*
 * Static forwarders through which tests run steps of AppModel directly and edit the flow state
 * behind them. A test takes a snapshot with current(), may then change the model, and passes the
 * snapshot to apply, hydrateSummary or resume, so a step can run with live or with outdated
 * generations. The accessors return references, so a write through them lands in the model itself.
 */
#pragma once

#include "model/AppModelFlowStates.h"

namespace tavlin {

// Reaches the cloud audio lifecycle step and the hydration side steps with the model's current
// generations, and the flow state they read.
struct AppModelCloudAudioLifecycleTestAccess
{
    using Generation = AppModel::Generation;

    static auto &audio(AppModel &model) { return model.m_audio; }
    static auto &session(AppModel &model) { return model.m_session; }
    static auto &projects(AppModel &model) { return model.m_projects; }
    static auto &choice(AppModel &model) { return model.m_choice; }
    static auto &upload(AppModel &model) { return model.m_upload; }
    static auto &xml(AppModel &model) { return model.m_xml; }
    static auto &timeline(AppModel &model) { return model.m_timeline; }

    struct Generations
    {
        Generation upload = 0, hydration = 0, session = 0;
    };
    // Returns copies: a counter raised in the model afterwards leaves the snapshot behind, which
    // is how a caller gets a stale run.
    static Generations current(AppModel &model)
    {
        return {model.m_audio.uploadGeneration, model.m_audio.cloudHydrationGeneration,
                model.m_session.generation};
    }

    static QCoro::Task<bool> apply(AppModel &model, ProjectAudioMaterial material, qint64 revision,
                                   Generations g, std::stop_token stop = {})
    {
        // Material and stop token are moved on, so the caller's arguments are used up by the
        // wrapper's own parameters.
        return model.applyCloudAudioMaterial(std::move(material), revision, QStringLiteral("token"), g.upload,
                                             g.hydration, g.session, std::nullopt, std::move(stop));
    }
    static void settle(AppModel &model) { model.settleLoadingGeneratorAvailability(std::nullopt); }
    static QCoro::Task<void> hydrateSummary(AppModel &model, CurrentXMLMaterialIdentity xml, QUuid projectID,
                                            Generations g, std::stop_token stop = {})
    {
        // Takes the whole snapshot but passes on only hydration and session; a changed upload
        // generation has no effect here.
        return model.hydrateTimelineSummary(std::move(xml), projectID, QStringLiteral("token"), g.hydration,
                                            g.session, std::move(stop));
    }
    static QCoro::Task<void> resume(AppModel &model, AudioProcessingIdentity identity, Generations g,
                                    std::stop_token stop = {})
    {
        return model.resumeAudioProcessing(std::move(identity), QStringLiteral("token"), g.upload,
                                           g.hydration, g.session, std::move(stop));
    }
};

} // namespace tavlin
