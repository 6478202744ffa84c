// The tests by which the transcript and approval flows decide whether a result still applies.
#include "model/AppModelFlowStates.h"

namespace tavlin {

// Decides from the model's present state whether a transcript, content revision or approval still
// belongs to the given project and file. The approval test hands its own snapshot of the materials
// to the revision test, so both judge the same data. The tests are const; only the settling method
// at the end changes state.
bool AppModel::isAudioTranscriptLoaded(QUuid projectID, QUuid fileID) const
{
    const AudioTranscriptState &state = m_content.transcriptState;
    return m_projects.selectedProjectID == projectID && state.kind == AudioTranscriptState::Kind::loaded &&
           state.transcript && state.transcript->fileID == fileID;
}

bool AppModel::isContentRevisionCurrent(qint64 contentRevision, const ProjectMaterialsState &materials,
                                        QUuid projectID, QUuid fileID) const
{
    const auto identity = materials.audioReadDisposition.readableIdentity();
    if (!identity || identity->projectID != projectID || identity->fileID != fileID)
        return false;
    if (identity->materialRevision != contentRevision)
        return false;
    // A missing revision record is no objection, but a present one must agree. With content
    // revision 5 and a readable identity at 5, no record passes and a record at 6 fails.
    const auto &revision = materials.revision;
    return !revision || (revision->projectID == projectID && revision->revision == contentRevision);
}

// The approval and session generations, the project and the file must match. The hydration
// generation and content revision are tested only when given, so nullopt means no demand, not a
// mismatch.
bool AppModel::isLegacyAudioApprovalCurrent(QUuid projectID, QUuid fileID, Generation approvalGeneration,
                                            Generation sessionGeneration,
                                            std::optional<Generation> hydrationGeneration,
                                            std::optional<qint64> contentRevision,
                                            const std::stop_token &stop) const
{
    if (approvalGeneration != m_refresh.legacyApprovalGeneration || sessionGeneration != m_session.generation)
        return false;
    if (m_projects.selectedProjectID != projectID)
        return false;
    const ProjectMaterialsState materials = effectiveMaterials();
    const auto identity = materials.audioReadDisposition.readableIdentity();
    if (!identity || identity->projectID != projectID || identity->fileID != fileID)
        return false;
    if (hydrationGeneration && *hydrationGeneration != m_audio.cloudHydrationGeneration)
        return false;
    if (contentRevision && !isContentRevisionCurrent(*contentRevision, materials, projectID, fileID))
        return false;
    return !stop.stop_requested();
}

bool AppModel::matchesDegradedLegacyAudioApprovalContext(QUuid projectID, QUuid fileID) const
{
    const auto &context = m_pins.degradedLegacyApprovalContext;
    return context && context->projectID == projectID && context->fileID == fileID;
}

// Returns true only if it has set the approval to approved; on false nothing has been changed.
bool AppModel::settleLegacyAudioApprovalFromPins()
{
    if (sourceEditReviewAllowed())
        return false;
    const ProjectMaterialsState materials = effectiveMaterials();
    // Both conditions are needed: availability without pins would leave the approved state with
    // none to carry.
    if (materials.scenarioGenerationAvailability.kind !=
            ScenarioGenerationAvailabilityState::Kind::available ||
        !materials.scenarioGenerationPins)
        return false;
    // The block and the degraded context are cleared first, so that whatever runs under the two
    // calls below already finds them gone.
    m_pins.legacyApprovalRequiresScenarioGenerationBlock = false;
    m_pins.degradedLegacyApprovalContext.reset();
    LegacyAudioApprovalState approved =
        LegacyAudioApprovalState::of(LegacyAudioApprovalState::Kind::approved);
    approved.pins = materials.scenarioGenerationPins;
    setLegacyAudioApprovalState(std::move(approved));
    refreshAudioContentState(std::nullopt);
    return true;
}

} // namespace tavlin
