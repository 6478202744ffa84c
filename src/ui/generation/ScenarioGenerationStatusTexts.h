#pragma once

// The one-line texts of a running or failed story generation: the stage the service has reached and
// the support detail of a failure. Pure functions of their inputs and the catalog's language.

#include "content/ScenarioGenerationEventError.h"
#include "content/ScenarioGenerationFailureDiagnostic.h"
#include "content/ScenarioGenerationProgress.h"
#include "ui/presentation/TavlinStudioCatalog.h"

#include <QString>

namespace tavlin {

// The catalog's text of a stage; the starting text before the service reported one.
QString generationStageText(std::optional<ScenarioGenerationProgressStage> stage,
                            const TavlinStudioCatalog &strings);

// The stage text, with the attempt counter while excerpts are selected by range.
QString generationStatusText(const ScenarioGenerationProgress &progress, const TavlinStudioCatalog &strings);

// The word for a kind of stream event ("story beat", "heartbeat").
QString generationEventKindTitle(ScenarioGenerationEventKind kind, const TavlinStudioCatalog &strings);

// "Support detail: " and the category, the event kind when known, and the counters that matter for
// the category, joined with " · ".
QString generationSupportDetail(const ScenarioGenerationFailureDiagnostic &diagnostic,
                                const TavlinStudioCatalog &strings);

} // namespace tavlin
