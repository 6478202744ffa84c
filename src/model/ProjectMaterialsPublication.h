#pragma once

#include "model/ProjectMaterialsInvariantViolation.h"
#include "model/ProjectMaterialsState.h"

#include <QUuid>

#include <functional>
#include <optional>

namespace tavlin {

// One change of the materials: it edits the draft it is given.
using MaterialsMutation = std::function<void(ProjectMaterialsState::Draft &)>;

// What the read disposition of a draft is derived against.
struct MaterialsPublicationContext
{
    std::optional<QUuid> selectedProjectID;
    quint64 sessionGeneration = 0;
};

// A checked draft turned into the new committed materials, with the resets the model runs around
// storing it: the export state and the generator-availability recheck before, the portable XML
// session after.
struct MaterialsCommit
{
    ProjectMaterialsState materials;
    bool resetsExportState = false;
    bool resetsGeneratorAvailabilityRecheck = false;
    bool resetsPortableXMLSession = false;
};

// The only writer of the committed materials and of an open transaction's draft. The model owns
// both fields and passes them in; the functions run without suspension on the main thread and
// log rejections with the category "app".
namespace ProjectMaterialsPublication {

// With a transaction open the mutation lands in its draft unchecked (nullopt). Otherwise the
// checked draft comes back to be committed, or nullopt when it broke an invariant (logged).
std::optional<MaterialsCommit> publish(const ProjectMaterialsState &committed,
                                       std::optional<PendingProjectMaterialsTransaction> &transaction,
                                       const MaterialsPublicationContext &context,
                                       const MaterialsMutation &mutation);

// Opens a transaction over a copy of the committed materials; refuses (and logs) while one is open.
bool begin(const ProjectMaterialsState &committed,
           std::optional<PendingProjectMaterialsTransaction> &transaction, QUuid projectID,
           quint64 hydrationGeneration);

// Closes the transaction of this project and hydration generation and checks its draft: the
// commit, or nullopt when nothing matched or the draft broke an invariant (logged).
std::optional<MaterialsCommit> commit(const ProjectMaterialsState &committed,
                                      std::optional<PendingProjectMaterialsTransaction> &transaction,
                                      QUuid projectID, quint64 hydrationGeneration,
                                      const MaterialsPublicationContext &context);

// Closes the transaction of this project and hydration generation without publishing it; returns
// whether one was closed.
bool finish(std::optional<PendingProjectMaterialsTransaction> &transaction, QUuid projectID,
            quint64 hydrationGeneration);

// Normalises the draft, then derives its read disposition.
void prepareDraft(ProjectMaterialsState::Draft &draft, const MaterialsPublicationContext &context);

// The commit of a checked draft over the committed materials.
MaterialsCommit commitMaterialsState(const ProjectMaterialsState &committed,
                                     ProjectMaterialsState::Draft draft);

} // namespace ProjectMaterialsPublication

} // namespace tavlin
