// Ownership of the one revision-guarded write, and the queries that tell what a story-side read
// or write may stand on.
#include "model/AppModelFlowStates.h"

#include "api/operations/ProjectCurrentMaterials.h"

namespace tavlin {

namespace {

// Records which write owns the story side and answers whether that ownership still agrees with the
// session, the selected project and the committed audio. Taking ownership stores a new id with the
// material the write stands on, and returns the values that the currency check compares later;
// releasing it clears both stored parts. Where a project has no resolved audio, an empty cloud
// hydration is accepted in its place. The other queries build the material record for a write,
// derive the selected story and speaker context from loaded state, and match a materials reply to
// a file.
bool hasEmptyCloudHydration(const ProjectMaterialsState &materials)
{
    return materials.cloudHydration.kind == AudioCloudHydrationState::Kind::empty;
}

} // namespace

// Holds only while everything recorded for the write is unchanged. A missing committed revision is
// no disagreement, but missing audio is one unless the hydration is empty. For a write standing on
// revision 7, a committed revision of 8 gives false even though the owner id still matches.
bool AppModel::isStoryMutationMaterialOwnerCurrent(QUuid owner, QUuid projectID, Generation sessionGeneration,
                                                   Generation materialEpoch,
                                                   const AudioStoryMutationMaterialOwner &materialOwner) const
{
    const ProjectMaterialsState &materials = m_materials.committed;
    const bool revisionAgrees =
        !materials.revision || (materials.revision->projectID == materialOwner.projectID &&
                                materials.revision->revision == materialOwner.materialRevision);
    const auto &audio = materials.resolvedAudio;
    // The resolved audio's session is not compared: a re-resolution moves the epoch instead.
    const bool audioAgrees = audio ? audio->projectID == materialOwner.projectID &&
                                         audio->fileID == materialOwner.fileID &&
                                         audio->materialRevision == materialOwner.materialRevision
                                   : hasEmptyCloudHydration(materials);
    return revisionAgrees && audioAgrees && m_content.storyMutationOwner == owner &&
           m_content.storyMutationMaterialOwner == materialOwner &&
           m_projects.selectedProjectID == projectID && m_session.generation == sessionGeneration &&
           m_refresh.storyMaterialEpoch == materialEpoch;
}

AppModel::StoryMutationOwnership
AppModel::takeStoryMutationOwner(qint64 revision, AudioStoryMutationMaterialOwner materialOwner)
{
    // The session generation and material epoch are captured together with the new id. A later
    // change of either makes the ownership outdated without anyone having to clear it.
    const StoryMutationOwnership taken{QUuid::createUuid(), m_session.generation,
                                       m_refresh.storyMaterialEpoch};
    // Copied out before materialOwner is moved from, because the guard publication below still
    // needs it.
    const QUuid projectID = materialOwner.projectID;
    resetNarrativeExport(true);
    m_content.storyMutationOwner = taken.owner;
    m_content.storyMutationMaterialOwner = std::move(materialOwner);
    publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::writing(projectID, revision));
    return taken;
}

// A late release from a write that has been replaced does nothing, since its id no longer matches,
// and neither does a second release. The guard state is not touched here, so releasing alone does
// not end writing.
void AppModel::releaseStoryMutationOwner(QUuid owner)
{
    if (m_content.storyMutationOwner != owner)
        return;
    m_content.storyMutationOwner.reset();
    m_content.storyMutationMaterialOwner.reset();
}

// Lifts an acknowledged conflict without reading anything from the service. The evidence must
// still equal what the conflict was published with: a conflict at revision 12 becomes available at
// 12, but stays a conflict if the evidence was reset or has moved to 13.
void AppModel::restoreStoryRevisionGuard()
{
    const AudioStoryRevisionGuardState &guard = m_refresh.storyRevisionGuardState;
    if (guard.kind != AudioStoryRevisionGuardState::Kind::conflict)
        return;
    const AudioStoryRevisionEvidence acknowledged{guard.projectID, guard.revision};
    if (m_refresh.storyRevisionEvidence != acknowledged ||
        m_projects.selectedProjectID != acknowledged.projectID)
        return;
    publish(m_refresh.storyRevisionGuardState,
            AudioStoryRevisionGuardState::available(acknowledged.projectID, acknowledged.revision));
}

// Takes the revision from the committed materials first, then from the resolved audio, and from
// the caller only when the hydration is empty. In the first two cases expectedRevision is not
// compared, so the returned revision can differ from it.
std::optional<AudioStoryMutationMaterialOwner>
AppModel::currentStoryMutationMaterialOwner(QUuid projectID, QUuid fileID, qint64 expectedRevision) const
{
    const ProjectMaterialsState &materials = m_materials.committed;
    const auto &audio = materials.resolvedAudio;
    qint64 revision = 0;
    if (materials.revision) {
        if (materials.revision->projectID != projectID)
            return std::nullopt;
        revision = materials.revision->revision;
    } else if (audio) {
        if (audio->projectID != projectID)
            return std::nullopt;
        revision = audio->materialRevision;
    } else if (hasEmptyCloudHydration(materials)) {
        // A project without cloud audio: the caller's revision is all there is.
        revision = expectedRevision;
    } else {
        return std::nullopt;
    }
    // Resolved audio must agree with the revision chosen above: a committed revision of 5 with
    // audio at 4 yields no owner. Unlike in the currency check, the audio's session generation
    // counts here, so audio resolved in an earlier session yields none either.
    if (!audio) {
        if (!hasEmptyCloudHydration(materials))
            return std::nullopt;
    } else if (audio->projectID != projectID || audio->fileID != fileID ||
               audio->materialRevision != revision || audio->sessionGeneration != m_session.generation) {
        return std::nullopt;
    }
    return AudioStoryMutationMaterialOwner{projectID, fileID, revision};
}

// Gives nothing while a detail is loading or has failed, so callers then treat no story as shown.
std::optional<QUuid> AppModel::selectedStoryID() const
{
    const AudioStoryDetailState &detail = m_content.storyDetailState;
    if (detail.kind != AudioStoryDetailState::Kind::loaded || !detail.detail)
        return std::nullopt;
    return detail.detail->id;
}

std::optional<AudioSpeakerIdentityContext> AppModel::speakerIdentityContext() const
{
    const SessionState &session = m_session.state;
    if (!session.is<SessionState::Projects>() && !session.is<SessionState::Empty>())
        return std::nullopt;
    if (!m_storyGuard.speakerIdentityAPI || !m_projects.selectedProjectID)
        return std::nullopt;
    const AudioTranscriptState &transcript = m_content.transcriptState;
    if (transcript.kind != AudioTranscriptState::Kind::loaded || !transcript.transcript)
        return std::nullopt;
    const QUuid fileID = transcript.transcript->fileID;
    // The transcript and the workspace must name the same file; otherwise the context would pair
    // the project with a file the workspace does not present.
    if (makeAudioWorkspaceSnapshot().audioFileID != fileID)
        return std::nullopt;
    return AudioSpeakerIdentityContext{*m_projects.selectedProjectID, fileID, m_session.generation};
}

// Tells whether a materials reply describes the given file. Unresolved and invalid audio count as
// a mismatch, which reloadStoriesAfterConflict turns into an unavailable guard.
bool AppModel::currentMaterialsMatchAudioFile(const ProjectCurrentMaterials &current, QUuid projectID,
                                              QUuid fileID) const
{
    const ProjectAudioMaterialResolution resolution =
        ProjectAudioMaterialResolution::resolving(current.audio, projectID);
    switch (resolution.kind) {
    case ProjectAudioMaterialResolution::Kind::material:
        return resolution.material && resolution.material->fileID == fileID;
    case ProjectAudioMaterialResolution::Kind::empty:
        // The service reports no audio; so must the model.
        return !m_materials.committed.resolvedAudio.has_value();
    case ProjectAudioMaterialResolution::Kind::unresolved:
    case ProjectAudioMaterialResolution::Kind::invalid:
        break;
    }
    return false;
}

} // namespace tavlin
