// The resolved cloud audio that story writes stand on, and the material revision evidence of
// the story revision guard.
#include "model/AppModelFlowStates.h"

namespace tavlin {

// Makes a newly resolved audio the one story writes stand on. Adopting the identity already in
// effect changes nothing, so a repeated resolution doesn't disturb a write in flight.
void AppModel::adoptResolvedCloudAudioIdentity(ResolvedCloudAudioIdentity identity)
{
    if (effectiveMaterials().resolvedAudio == identity)
        return;
    // Guarded reads compare this epoch with the one they started under, so raising it turns those
    // still running into cancellations.
    ++m_refresh.storyMaterialEpoch;
    m_content.storyMutationOwner.reset();
    m_content.storyMutationMaterialOwner.reset();
    publishMaterials([identity](ProjectMaterialsState::Draft &draft) { draft.resolvedAudio = identity; });
    // The write owner was cleared above, so the evidence can publish the guard without being
    // forced.
    recordMaterialRevisionEvidence(identity.projectID, identity.materialRevision, false);
}

void AppModel::dropResolvedCloudAudioIdentity(QUuid projectID, bool keepsEvidence)
{
    // Has to be read before the owner is reset below, as it decides which guard state is published
    // at the end.
    const bool writing = m_content.storyMutationOwner.has_value();
    ++m_refresh.storyMaterialEpoch;
    m_content.storyMutationOwner.reset();
    m_content.storyMutationMaterialOwner.reset();
    // The processing of the dropped audio goes with it, or the publication would be refused.
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.resolvedAudio.reset();
        draft.releaseOrphanedProcessing();
    });
    // Without the evidence the guard returns to idle, and a guarded write is refused until a
    // revision is recorded again.
    if (!keepsEvidence) {
        m_refresh.storyRevisionEvidence.reset();
        publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::idle());
        return;
    }
    // Kept evidence reopens the guard only if no write was in flight. An interrupted write may
    // have moved the revision on, so the guard then becomes unavailable although the evidence
    // stays stored.
    const std::optional<AudioStoryRevisionEvidence> &evidence = m_refresh.storyRevisionEvidence;
    if (!writing && evidence && evidence->projectID == projectID)
        publish(m_refresh.storyRevisionGuardState,
                AudioStoryRevisionGuardState::available(projectID, evidence->revision));
    else
        publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::unavailable(projectID));
}

// Stores a reported revision for the selected project and opens the guard at it. Reports for
// another project are ignored, and a negative revision withdraws both evidence and guard, even
// during a write.
void AppModel::recordMaterialRevisionEvidence(QUuid projectID, qint64 revision, bool force)
{
    if (m_projects.selectedProjectID != projectID)
        return;
    if (revision < 0) {
        m_refresh.storyRevisionEvidence.reset();
        publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::unavailable(projectID));
        return;
    }
    // A story write in flight keeps its guard; the newer evidence waits for it.
    const bool mayPublish = !m_content.storyMutationOwner || force;
    std::optional<AudioStoryRevisionEvidence> &evidence = m_refresh.storyRevisionEvidence;
    // Evidence for one project doesn't go backwards: with 7 stored, a report of 5 leaves 7 in
    // place and the guard is published at 7.
    if (evidence && evidence->projectID == projectID && revision < evidence->revision) {
        if (mayPublish)
            publish(m_refresh.storyRevisionGuardState,
                    AudioStoryRevisionGuardState::available(projectID, evidence->revision));
        return;
    }
    evidence = AudioStoryRevisionEvidence{projectID, revision};
    if (mayPublish)
        publish(m_refresh.storyRevisionGuardState,
                AudioStoryRevisionGuardState::available(projectID, revision));
}

} // namespace tavlin
