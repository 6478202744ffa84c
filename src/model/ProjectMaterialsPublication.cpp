/*
 * Turns mutations of the materials into checked commits, either directly or collected in a
 * transaction. A direct publish edits a copy of the committed value, prepares and checks it, and
 * returns the result for the caller to store. With a transaction open, mutations gather in its
 * draft and the invariants are checked once, when its owner commits. The committed value is never
 * written here, so a rejection leaves it as it was.
 */
#include "model/ProjectMaterialsPublication.h"

#include "model/MaterialsReadDisposition.h"
#include "platform/LogCategories.h"

namespace tavlin::ProjectMaterialsPublication {

namespace {

bool isOwner(const std::optional<PendingProjectMaterialsTransaction> &transaction, QUuid projectID,
             quint64 hydrationGeneration)
{
    // Both parts must match: a late finish or commit from an earlier hydration run of the same
    // project carries another generation and can't close the newer transaction.
    return transaction && transaction->projectID == projectID &&
           transaction->hydrationGeneration == hydrationGeneration;
}

// Availability states that the recheck is waiting for, or that keep its result meaningful.
bool keepsGeneratorRecheck(const ScenarioGenerationAvailabilityState &old,
                           const ScenarioGenerationAvailabilityState &now)
{
    using Kind = ScenarioGenerationAvailabilityState::Kind;
    return now == old || now.kind == Kind::loading || now.kind == Kind::missingApprovedSyncRun ||
           now.kind == Kind::missingApprovedAudioSelects;
}

} // namespace

void prepareDraft(ProjectMaterialsState::Draft &draft, const MaterialsPublicationContext &context)
{
    normalizeMaterialsDraft(draft);
    // Overwrites whatever a mutation may have put in this field, using the selection and session
    // passed with this call.
    draft.audioReadDisposition =
        deriveAudioReadDisposition(draft, context.selectedProjectID, context.sessionGeneration);
}

MaterialsCommit commitMaterialsState(const ProjectMaterialsState &committed,
                                     ProjectMaterialsState::Draft draft)
{
    MaterialsCommit result;
    result.resetsExportState =
        draft.resolvedAudio != committed.resolvedAudio || draft.revision != committed.revision;
    // An unchanged availability never resets the recheck; a changed one does unless it is loading
    // or reports a missing approved input.
    result.resetsGeneratorAvailabilityRecheck = !keepsGeneratorRecheck(
        committed.scenarioGenerationAvailability, draft.scenarioGenerationAvailability);
    result.resetsPortableXMLSession = draft.xml != committed.xml || draft.revision != committed.revision;
    // Moved last, because the comparisons above still read the draft.
    result.materials = std::move(draft);
    return result;
}

std::optional<MaterialsCommit> publish(const ProjectMaterialsState &committed,
                                       std::optional<PendingProjectMaterialsTransaction> &transaction,
                                       const MaterialsPublicationContext &context,
                                       const MaterialsMutation &mutation)
{
    if (transaction) {
        // Checked when the transaction commits.
        mutation(transaction->draft);
        // Preparing after each mutation lets the next one start from normalised facets, even
        // though the invariants may be broken in between.
        prepareDraft(transaction->draft, context);
        // Callers get nullopt both here and after a rejection, so it doesn't by itself mean
        // failure.
        return std::nullopt;
    }
    ProjectMaterialsState::Draft draft = committed;
    mutation(draft);
    prepareDraft(draft, context);
    if (const auto violation = materialsInvariantViolation(draft)) {
        qCCritical(lcApp, "materials publication rejected by project invariant: %s", name(*violation).data());
        return std::nullopt;
    }
    return commitMaterialsState(committed, std::move(draft));
}

bool begin(const ProjectMaterialsState &committed,
           std::optional<PendingProjectMaterialsTransaction> &transaction, QUuid projectID,
           quint64 hydrationGeneration)
{
    if (transaction) {
        qCCritical(lcApp, "materials transaction rejected because another owner is active");
        return false;
    }
    // The draft starts as a snapshot; the committed value stays visible unchanged until the
    // commit.
    transaction = PendingProjectMaterialsTransaction{projectID, hydrationGeneration, committed};
    return true;
}

std::optional<MaterialsCommit> commit(const ProjectMaterialsState &committed,
                                      std::optional<PendingProjectMaterialsTransaction> &transaction,
                                      QUuid projectID, quint64 hydrationGeneration,
                                      const MaterialsPublicationContext &context)
{
    if (!isOwner(transaction, projectID, hydrationGeneration))
        return std::nullopt;
    // Taken out before the reset destroys it. The transaction is closed ahead of the check, so a
    // rejected draft is discarded and a new transaction can begin.
    ProjectMaterialsState::Draft draft = std::move(transaction->draft);
    transaction.reset();
    // Prepared again, since the selected project or session may differ from those at the last
    // edit.
    prepareDraft(draft, context);
    if (const auto violation = materialsInvariantViolation(draft)) {
        qCCritical(lcApp, "materials transaction terminal rejected by project invariant: %s",
                   name(*violation).data());
        return std::nullopt;
    }
    return commitMaterialsState(committed, std::move(draft));
}

bool finish(std::optional<PendingProjectMaterialsTransaction> &transaction, QUuid projectID,
            quint64 hydrationGeneration)
{
    // A caller that isn't the owner leaves the open transaction untouched.
    if (!isOwner(transaction, projectID, hydrationGeneration))
        return false;
    transaction.reset();
    return true;
}

} // namespace tavlin::ProjectMaterialsPublication
