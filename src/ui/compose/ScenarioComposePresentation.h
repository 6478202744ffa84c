#pragma once

#include "content/ScenarioComposer.h"
#include "ui/presentation/TavlinStudioCatalog.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavlin {

enum class ScenarioComposePhase { idle, loading, ready, unavailable, conflict, failed, completed, cancelled };

// What the compose stage and its action bar say about the composer's state: the status line,
// whether progress and cancel are offered (always together), a ready preview's metrics,
// constraints and conflicts, a running generation's stage, note, beat count and warnings, and the
// four buttons' accessibility labels. A pure function of the state, the texts and whether a
// retry is possible.
struct ScenarioComposePresentation
{
    ScenarioComposePhase phase = ScenarioComposePhase::idle;
    std::optional<QString> message;
    bool showsProgress = false;
    bool showsCancel = false;
    std::optional<QString> previewMetrics;
    std::optional<QString> appliedConstraints;
    QList<QString> conflictMessages;
    std::optional<QString> progressStage;
    std::optional<QString> thinking;
    std::optional<QString> beatCount;
    std::optional<QString> retrying;
    std::optional<QString> poolWarning;
    QString previewAccessibilityLabel;
    QString generateAccessibilityLabel;
    QString retryAccessibilityLabel;
    QString cancelAccessibilityLabel;

    ScenarioComposePresentation(const ScenarioComposerState &state, const TavlinStudioCatalog &strings,
                                bool canRetry);

    bool operator==(const ScenarioComposePresentation &) const = default;

    // The status text of a generation stage; the starting text before any stage.
    static QString stageText(const std::optional<ScenarioGenerationProgressStage> &stage,
                             const TavlinStudioCatalog &strings);
    // One line per conflict: the catalog's text of a known code, the service's code itself when
    // it is a short plain line, nothing otherwise.
    static QList<QString> conflictLines(const QList<ScenarioPreviewConflict> &conflicts,
                                        const TavlinStudioCatalog &strings);
};

} // namespace tavlin
