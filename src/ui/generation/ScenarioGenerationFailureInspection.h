#pragma once

#include "content/ScenarioGenerationFailureDiagnostic.h"
#include "ui/generation/ScenarioGenerationOverlayPresenter.h"

#include <QString>

#include <optional>

namespace tavlin {

// A generation that ended in failure, as its host describes it: the overlay fixed in its settled
// form with the failure message, the support detail of the diagnostic and retry, without cancel.
struct ScenarioGenerationFailureInspection
{
    ScenarioGenerationProgress progress; // as it stood when the generation failed
    std::optional<TimelinePreview> timeline;
    std::optional<qint64> timelineClipCount;
    TavlinStudioCatalog strings;
    std::optional<ScenarioGenerationFailureDiagnostic> diagnostic;
    bool settlesThoughtsImmediately = false;
    QString message;
    std::optional<QString> retryTitle;
    QPointer<ScenarioGenerationThoughts> thoughts;
    bool retryEnabled = true;
    ScenarioGenerationOverlay::Action retry;

    // The settled overlay: timeline shown, no cancel, the support detail only with a diagnostic.
    ScenarioGenerationOverlay overlay() const;
};

} // namespace tavlin
