#pragma once

// What story generation tells the user: notices that the service adapted the request, the preview's
// metrics and applied constraints, progress counters and one text per failure reason. Every builder is a
// pure function of its inputs and the language, taken directly or from the catalog it reads.

#include "content/ScenarioGenerationFailure.h"
#include "content/ScenarioPreview.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinStudioCatalog.h"
#include "ui/presentation/TavlinVersionsCatalog.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavlin {

// Below 60 seconds "45.0 s" / "45.0 с"; from 60 seconds on the minutes, "1.5 min" / "1.5 мин". One digit
// after the decimal point, so 59.96 seconds reads "60.0 s".
QString formatDuration(double seconds, TavlinPresentationLocale locale);

// The material's usable public speech was short: its share in whole percent and its minutes.
QString speechLimitNotice(qint64 usablePercent, double usableMinutes, const TavlinVersionsCatalog &strings);

// The speech target moved from `previousSeconds` to `newSeconds`. An increase is always for the required
// plan items (`materialLimited` is not read then); a decrease names the material when it was the limit.
QString speechTargetNotice(bool materialLimited, bool increased, double previousSeconds, double newSeconds,
                           const TavlinVersionsCatalog &strings);

QString segmentTargetNotice(qint64 previous, qint64 next, const TavlinVersionsCatalog &strings);

// Why most quotes were filtered, by the service's exact reason code; an unknown or absent code reads as a
// pool that fell short of the target.
QString filteredQuotesReason(const std::optional<QString> &code, const TavlinVersionsCatalog &strings);

// The preview's usable and candidate moments, usable seconds and mode in `previewMetricsFormat`.
QString previewMetricsText(const ScenarioPreview &preview, const TavlinStudioCatalog &strings);

// The applied constraints joined with ", " in `appliedConstraintsFormat`; nothing for an empty list. A
// constraint this build does not know shows the service's name for it when the server-text guard accepts
// that name and is left out otherwise; nothing when no constraint is left.
std::optional<QString> appliedConstraintsText(const QList<ScenarioPreviewConstraint> &constraints,
                                              const TavlinStudioCatalog &strings);

// A failed generation as the compose stage words it; no failure means the service gave no reason.
QString composeFailureText(const std::optional<ScenarioGenerationFailure> &failure,
                           const TavlinStudioCatalog &strings);

// A failed generation as the scripts stage words it.
QString scriptsFailureText(const std::optional<ScenarioGenerationFailure> &failure,
                           TavlinPresentationLocale locale);

// The detailed text of a failure, with the range failures' payload spelled out: the available and
// requested seconds, one line per distinct problem, one line per conflicting requirement.
QString failureDetailText(const ScenarioGenerationFailure &failure, TavlinPresentationLocale locale);

// One sentence per rejected range answer; several problems share a sentence.
QString rangeProblemText(ScenarioRangeProblem problem, bool russian);

// Progress counters: a fixed lead followed directly by the count.
QString beatsReceivedText(qint64 count, TavlinPresentationLocale locale);
QString clipsReadyText(qint64 count, TavlinPresentationLocale locale);
QString beatRangesOnClipsText(qint64 count, TavlinPresentationLocale locale);

} // namespace tavlin
